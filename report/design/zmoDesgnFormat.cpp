// The designer window's view settings: grid, rulers, guides and colours.
#include "zmoDesgn.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"

// The value is kept on the window and also handed to the workspace, so both must change together.
void TzmoDesignerForm::SetShowGrid(bool Value)
{
    ShowGrid = Value;
    FWorkspace->SetShowGrid(Value);
}

void TzmoDesignerForm::SetGridAlign(bool Value)
{
    GridAlign = Value;
    FWorkspace->GridAlign = Value;
}

void TzmoDesignerForm::SetShowRulers(bool Value)
{
    ShowRulers = Value;
    TopRuler->SetVisible(Value);
    LeftRuler->SetVisible(Value);
}

void TzmoDesignerForm::SetShowGuides(bool Value)
{
    ShowGuides = Value;
    // Unlike the grid flag, this one is not passed to the workspace, which is only told to
    // repaint.
    FWorkspace->Invalidate();
}

void TzmoDesignerForm::SetToolsColor(TColor C)
{
    ToolsColor = C;
    // A tool window whose pointer is null is skipped; the colour stays in ToolsColor.
    for (TForm* window : {Inspector, DataTree, ReportTree})
        if (window)
            window->SetColor(C);
}

// A dialog page keeps its own colour.
void TzmoDesignerForm::SetWorkspaceColor(TColor C)
{
    WorkspaceColor = C;
    if (!ObjectCast<TzmoDialogPage>(Page))
        FWorkspace->SetColor(C);
}
