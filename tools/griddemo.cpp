// Shows a base grid on a form, for a person to look at: one fixed column
// and row, rolling cells scrolled so that the first visible ones are half
// hidden, one contra column and one contra row behind their separating
// lines, and a top margin. The scroll bars stay hidden.
#include "Forms.h"
#include "GridLibraryQz.h"
#include "GridsQz.h"

namespace {

void SetUpGrid(TCustomGridQz* Grid)
{
    Grid->GetHorzScrollBar()->SetVisible(false);
    Grid->GetVertScrollBar()->SetVisible(false);
    Grid->SetColCount(12);
    Grid->SetRowCount(30);
    Grid->SetContraColCount(1);
    Grid->SetContraRowCount(1);
    Grid->GetOutBoundaryData()->SetTopMargin(12);
    Grid->SetColsStartVisPos(Grid->GetDefaultColWidth() / 2);
    Grid->SetRowsStartVisPos(Grid->GetDefaultRowHeight() / 2);
}

} // namespace

int main()
{
    InitializeGridLibraryQz();
    Application->Initialize();
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("griddemo");
    form->SetBounds(40, 40, 520, 360);
    auto* grid = new TCustomGridQz(form);
    grid->SetParent(form);
    grid->SetBounds(10, 10, 480, 300);
    SetUpGrid(grid);
    Application->Run();
    return 0;
}
