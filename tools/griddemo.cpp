// Shows a base grid on a form, for a person to look at: one fixed column
// and row, rolling cells scrolled so that the first visible ones are half
// hidden, one contra column and one contra row behind their separating
// lines, a top margin, and both scroll bars with the size grip in the
// corner between them. "griddemo top-right" puts the grip at the top
// right instead; "griddemo edit" opens the in-place editor on cell 3:4;
// "griddemo drag" lets columns be dragged by their titles; "griddemo
// datagrid" shows a data grid over a journal-like table instead, whose
// rows the grid writes as text, CSV, RTF or its interchange stream.
#include "DataGridDemo.h"
#include "Forms.h"
#include "GridLibraryQz.h"
#include "GridsQz.h"

#include <cstring>

namespace {

// Edits the text each cell shows.
class TDemoGrid : public TCustomGridQz {
public:
    using TCustomGridQz::TCustomGridQz;

protected:
    void GetEditText(Integer ACol, Integer ARow, String& Text) override
    {
        Text = QString::number(ACol) + ":" + QString::number(ARow);
    }
};

void SetUpGrid(TCustomGridQz* Grid)
{
    Grid->SetColCount(12);
    Grid->SetRowCount(30);
    Grid->SetContraColCount(1);
    Grid->SetContraRowCount(1);
    Grid->GetOutBoundaryData()->SetTopMargin(12);
    Grid->SetColsStartVisPos(Grid->GetDefaultColWidth() / 2);
    Grid->SetRowsStartVisPos(Grid->GetDefaultRowHeight() / 2);
}

bool Mode(int argc, char** argv, const char* Name) { return argc > 1 && std::strcmp(argv[1], Name) == 0; }

} // namespace

int main(int argc, char** argv)
{
    InitializeGridLibraryQz();
    Application->Initialize();
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("griddemo");
    form->SetBounds(40, 40, 520, 360);
    if (Mode(argc, argv, "datagrid")) {
        TDBGridQz* dataGrid = BuildDataGridDemo(form);
        dataGrid->SetBounds(10, 10, 480, 300);
        form->SetActiveControl(dataGrid);
        Application->Run();
        return 0;
    }
    auto* grid = new TDemoGrid(form);
    grid->SetParent(form);
    grid->SetBounds(10, 10, 480, 300);
    SetUpGrid(grid);
    grid->SetSizeGripAlwaysShow(true);
    if (Mode(argc, argv, "top-right"))
        grid->SetSizeGripPosition(1);
    if (Mode(argc, argv, "drag"))
        grid->SetOptions(grid->GetOptions() + TGridOptions{goColMoving});
    if (Mode(argc, argv, "edit")) {
        grid->SetOptions(grid->GetOptions() + TGridOptions{goEditing, goAlwaysShowEditor});
        grid->MoveCurrent(3, 4, true, true);
        grid->SetEditorMode(true);
    }
    form->SetActiveControl(grid);
    Application->Run();
    return 0;
}
