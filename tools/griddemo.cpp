// Shows a base grid on a form, for a person to look at: one fixed column
// and row, rolling cells scrolled so that the first visible ones are half
// hidden, one contra column and one contra row behind their separating
// lines, a top margin, and both scroll bars with the size grip in the
// corner between them. "griddemo top-right" puts the grip at the top
// right instead; "griddemo edit" opens the in-place editor on cell 3:4;
// "griddemo drag" lets columns be dragged by their titles; "griddemo
// datagrid" shows a data grid over a journal-like table instead, and
// "griddemo grouping" that table grouped by handler under the grouping
// panel; both write the grid to a file through their menu 导出 (CSV, text,
// Unicode text, RTF or the interchange stream); "griddemo lookup" shows a
// data grid whose customer cell has its lookup list dropped down.
#include "DBAxisGridsQzInplace.h"
#include "DataGridDemo.h"
#include "Forms.h"
#include "GridLibraryQz.h"
#include "GridsQz.h"

#include <QTimer>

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

// Orders with a customer looked up among 30 customers; the customer cell's
// editor open with its list dropped down, a special row above the list.
void ShowLookupDemo(TForm* Form)
{
    auto* customers = new TMemDataSet(Form);
    customers->AddColumn("编号", ftInteger);
    customers->AddColumn("客户", ftWideString, 20);
    customers->AddColumn("城市", ftWideString, 10);
    const char* const cities[] = {"北京", "上海", "广州", "成都"};
    for (int id = 1; id <= 30; ++id)
        customers->AddRow({Variant(id), Variant(QStringLiteral("客户%1").arg(id)),
                           Variant(QString::fromUtf8(cities[id % 4]))});
    customers->Open();
    auto* orders = new TMemDataSet(Form);
    orders->AddColumn("单号", ftInteger);
    orders->AddColumn("客户编号", ftInteger);
    auto* number = new TIntegerField(orders);
    number->SetFieldName("单号");
    number->SetDataSet(orders);
    auto* key = new TIntegerField(orders);
    key->SetFieldName("客户编号");
    key->SetVisible(false);
    key->SetDataSet(orders);
    auto* customer = new TWideStringField(orders);
    customer->SetFieldName("客户");
    customer->SetFieldKind(fkLookup);
    customer->SetKeyFields("客户编号");
    customer->SetLookupDataSet(customers);
    customer->SetLookupKeyFields("编号");
    customer->SetLookupResultField("客户");
    customer->SetDataSet(orders);
    for (int n = 1; n <= 12; ++n)
        orders->AddRow({Variant(1000 + n), Variant(n * 2)});
    orders->Open();
    auto* source = new TDataSource(Form);
    source->SetDataSet(orders);
    auto* grid = new TDBGridQz(Form);
    grid->SetParent(Form);
    grid->SetBounds(10, 10, 480, 300);
    grid->SetDataSource(source);
    grid->SetOptions(grid->GetOptions() + TDBGridOptions{dgEditing});
    TColumnQz* column = grid->GetColumns()->GetColumn(1);
    column->SetWidth(160);
    column->SetDropDownShowTitles(true);
    column->SetDropDownRows(8);
    column->SetDropDownWidth(-1);
    column->SetLookupDisplayFields("客户;城市");
    TSpecRowQz* row = column->GetDropDownSpecRow();
    row->SetCellsText("（无）");
    row->SetVisible(true);
    Form->SetActiveControl(grid);
    Form->Show();
    orders->MoveBy(2);
    grid->SetSelectedIndex(1);
    grid->ShowEditor();
    // Dropped down once the window is up, as a click on the cell's button does.
    QTimer::singleShot(300, [grid] {
        if (auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(grid->GetInplaceEditor()))
            editor->DropDown();
    });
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
    if (Mode(argc, argv, "lookup")) {
        ShowLookupDemo(form);
        Application->Run();
        return 0;
    }
    if (Mode(argc, argv, "datagrid") || Mode(argc, argv, "grouping")) {
        TDBGridQz* dataGrid = Mode(argc, argv, "grouping") ? BuildGroupingDemo(form) : BuildDataGridDemo(form);
        dataGrid->SetBounds(10, 10, 480, 300);
        AddDemoExportMenu(form, dataGrid);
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
