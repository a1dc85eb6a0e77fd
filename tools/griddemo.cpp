// Shows a base grid on a form, for a person to look at: one fixed column
// and row, rolling cells scrolled so that the first visible ones are half
// hidden, one contra column and one contra row behind their separating
// lines, a top margin, and both scroll bars with the size grip in the
// corner between them; "griddemo top-right" puts the grip at the top
// right instead.
#include "Forms.h"
#include "GridLibraryQz.h"
#include "GridsQz.h"

#include <cstring>

namespace {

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

} // namespace

int main(int argc, char** argv)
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
    grid->SetSizeGripAlwaysShow(true);
    if (argc > 1 && std::strcmp(argv[1], "top-right") == 0)
        grid->SetSizeGripPosition(1);
    Application->Run();
    return 0;
}
