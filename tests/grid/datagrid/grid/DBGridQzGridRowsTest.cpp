// The data grid's row model: bands, cell kinds, row counts and heights,
// draw records, indicator widths, and the in-memory table's branches.
#include "GroupTreeFixture.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSearch.h"
#include "GuiDriver.h"
#include "MemDataSet.h"
#include "MemTableFixtures.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A shown data grid over an ID column with Records rows.
template <class TData = TMemDataSet>
struct RowsForm {
    // Members are destroyed in reverse order, so Source and Data go first, then Form with the grid
    // it owns, and Driver last. Keep Driver on top so that it outlives the widgets.
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TData> Data{new TData(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TDBGridQz* Grid = nullptr;

    // Opens the data and attaches it to Source before the grid exists, then gives the grid its
    // column before its data source. Grid is a raw pointer because it is created with Form as its
    // owner.
    explicit RowsForm(Integer Records = 3, Integer Height = 200)
    {
        Data->AddColumn("ID", ftInteger);
        // IDs start at 1, so the record at index n holds ID n + 1. Tests below rely on this, for
        // example by expecting ID 3 after selecting data row 2.
        for (Integer i = 0; i < Records; ++i)
            Data->AddRow({Variant(i + 1)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 400, Height + 40);
        Grid = new TDBGridQz(Form.get());
        Grid->SetBorderStyle(bsNone);
        Grid->GetColumns()->Add()->SetFieldName("ID");
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 300, Height);
        Grid->SetDataSource(Source.get());
        Form->Show();
        Driver.ProcessEvents();
    }
    Integer Line() { return Grid->GetGridLineWidth(); }
};

// Its data starts one row further down than its bands say.
class TGapGridQz : public TDBGridQz {
    T_CLASS(TGapGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    // The extra row belongs to no band: with one title row the bands end at row 0 while data is
    // said to start at row 2, which leaves row 1 unclaimed.
    Integer GetTopDataOffset() override { return TDBGridQz::GetTopDataOffset() + 1; }
};

} // namespace

TEST(DBGridRows, CellTypesOverTheBands)
{
    RowsForm<> f;
    f.Grid->GetSTFilter()->SetVisible(true);
    f.Grid->SetFooterRowCount(2);
    f.Grid->UpdateRowCount();
    // One title row plus one filter row put the first data row at 2. Three records then give a row
    // count of 5, and the two footer rows appear only in the full count of 7.
    ASSERT_EQ(f.Grid->GetTopDataOffset(), 2);
    ASSERT_EQ(f.Grid->GetRowCount(), 5);
    ASSERT_EQ(f.Grid->GetFullRowCount(), 7);
    // Area is 0 for the indicator column and 1 for data columns. Kind is 0 for titles, 1 for the
    // filter row, 2 for data and 4 for footers. DataCol and DataRow count within their own band:
    // grid row 4 less the offset 2 is data row 2, and grid row 6 less the row count 5 is footer
    // row 1.
    struct Case {
        Integer Col, Row;
        Byte Area, Kind;
        Integer DataCol, DataRow;
    } cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0}, {0, 2, 0, 2, 0, 0},
        {1, 4, 1, 2, 0, 2}, {1, 5, 1, 4, 0, 0}, {0, 6, 0, 4, 0, 1},
    };
    for (const Case& c : cases) {
        // No case expects -9, so an output that GetCellType leaves unset shows up as a failure.
        Integer dataCol = -9, dataRow = -9;
        const TGridCellTypeQz type = f.Grid->GetCellType(c.Col, c.Row, dataCol, dataRow);
        EXPECT_EQ(type.Area, c.Area) << c.Col << "," << c.Row;
        EXPECT_EQ(type.Kind, c.Kind) << c.Col << "," << c.Row;
        EXPECT_EQ(dataCol, c.DataCol) << c.Col << "," << c.Row;
        EXPECT_EQ(dataRow, c.DataRow) << c.Col << "," << c.Row;
    }

    // Without the indicator, grid column 0 is the first data column; without
    // titles and with the filter row in the titles, row 0 is the first data row.
    f.Grid->SetOptions({dgEditing, dgColLines, dgRowLines});
    f.Grid->GetSTFilter()->SetLocation(stflInTitleFilterQz);
    EXPECT_EQ(f.Grid->GetTopDataOffset(), 0);
    Integer dataCol = -9, dataRow = -9;
    const TGridCellTypeQz type = f.Grid->GetCellType(0, 0, dataCol, dataRow);
    EXPECT_EQ(type.Area, 1);
    EXPECT_EQ(type.Kind, 2);
    EXPECT_EQ(dataCol, 0);
    EXPECT_EQ(dataRow, 0);
}

TEST(DBGridRows, ARowOfNoBandRaises)
{
    TGapGridQz grid(nullptr);
    Integer dataCol = 0, dataRow = 0;
    try {
        // Row 1 lies past the titles but before the overridden data offset, so no band matches and
        // the lookup has to raise.
        grid.GetCellType(1, 1, dataCol, dataRow);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Algorithm error in TCustomDBGridQz.GetCellType"));
    }
}

TEST(DBGridRows, TheBufferHoldsTheRowsThatFitAndAtLeastOne)
{
    RowsForm<> f(40, 200);
    // A data row takes up its content height plus one grid line. The title row is measured the
    // same way and taken off the client height before dividing.
    const Integer extent = f.Grid->GetDataRowHeight() + f.Line();
    const Integer titles = f.Grid->GetRowContentHeight(0) + f.Line();
    TAxisGridDataLinkQz* link = f.Grid->GetDataLink();
    // Integer division drops the remainder, so a row that fits only in part is not buffered.
    EXPECT_EQ(link->GetBufferCount(), (f.Grid->GetGridClientHeight() - titles) / extent);
    EXPECT_EQ(f.Grid->GetRowCount(), link->GetRecordCount() + 1);
    EXPECT_EQ(f.Grid->GetFixedRowCount(), 1);
    EXPECT_EQ(f.Grid->GetDataRowCount(), link->GetRecordCount());

    // Five pixels leave no space for a whole data row, yet the buffer stays at one record, which
    // with the title row makes a row count of 2.
    f.Grid->SetHeight(5);
    f.Grid->UpdateRowCount();
    EXPECT_EQ(link->GetBufferCount(), 1);
    EXPECT_EQ(f.Grid->GetRowCount(), 2);
}

TEST(DBGridRows, AClosedOrEmptyDataSetGetsOneDataRow)
{
    // With no records the count is still 2, the title row and one blank data row. The closed table
    // below must end up the same although it held three records while open.
    RowsForm<> f(0);
    EXPECT_EQ(f.Grid->GetRowCount(), 2);
    RowsForm<> g(3);
    g.Data->Close();
    g.Grid->UpdateRowCount();
    EXPECT_EQ(g.Grid->GetRowCount(), 2);
    EXPECT_EQ(g.Grid->GetContraRowCount(), 0);
}

TEST(DBGridRows, FooterAndGroupFooterRowsAreContraRowsWithTheirHeights)
{
    RowsForm<> f;
    f.Grid->SetFooterRowCount(2);
    // Only the first of the two footer rows gets a height of its own. The second has no entry in
    // the list and falls back to the data row height, as the check on first + 3 shows.
    f.Grid->GetFooterParams()->RowHeights = {30};
    for (Integer height : {25, 35}) {
        TGridDataGroupFooterQz* footer = f.Grid->GetDataGrouping()->GetFooters()->Add();
        footer->SetVisible(true);
        footer->SetRowHeight(height);
    }
    f.Grid->UpdateRowCount();
    // GetRowCount leaves out the contra rows, so its value is also the grid index of the first of
    // them.
    const Integer first = f.Grid->GetRowCount();
    ASSERT_EQ(f.Grid->GetContraRowCount(), 4);
    // The group footers' rows come first, then the grid's own.
    EXPECT_EQ(f.Grid->GetRowContentHeight(first), 25);
    EXPECT_EQ(f.Grid->GetRowContentHeight(first + 1), 35);
    EXPECT_EQ(f.Grid->GetRowContentHeight(first + 2), 30);
    EXPECT_EQ(f.Grid->GetRowContentHeight(first + 3), f.Grid->GetDataRowHeight());
    Integer dataCol = 0, dataRow = 0;
    EXPECT_EQ(f.Grid->GetCellType(1, first + 3, dataCol, dataRow).Kind, 4);
    // Footer rows are numbered through both groups: two group footer rows take 0 and 1, so the
    // grid's second own footer row is 3 and not 1.
    EXPECT_EQ(dataRow, 3);
}

TEST(DBGridRows, ContentHeightsLeaveOutTheRowLine)
{
    TDBGridQz grid(nullptr);
    const Integer line = grid.GetGridLineWidth();
    // With a zero line width the content and full sizes would be equal and the checks below would
    // prove nothing.
    ASSERT_GT(line, 0);
    grid.SetRowContentHeight(1, 20);
    EXPECT_EQ(grid.GetRowContentHeight(1), 20);
    EXPECT_EQ(grid.GetRowHeights(1), 20 + line);
    // Setting the default also overwrites the height given to row 1 alone, which goes from 20 to
    // 17.
    grid.SetDefaultRowContentHeight(17);
    EXPECT_EQ(grid.GetRowHeights(0), 17 + line);
    EXPECT_EQ(grid.GetRowHeights(1), 17 + line);
    grid.SetColContentWidth(1, 40);
    EXPECT_EQ(grid.GetColWidths(1), 40 + line);
    EXPECT_EQ(grid.GetColContentWidth(1), 40);

    // These options contain neither dgRowLines nor dgColLines, so nothing is added and the full
    // sizes equal the content sizes.
    grid.SetOptions({dgTitles, dgIndicator});
    grid.SetRowContentHeight(1, 20);
    EXPECT_EQ(grid.GetRowHeights(1), 20);
    grid.SetColContentWidth(1, 40);
    EXPECT_EQ(grid.GetColWidths(1), 40);
}

TEST(DBGridRows, IndicatorWidthPerOption)
{
    RowsForm<> f;
    TDBGridQz* grid = f.Grid;
    TCanvas* canvas = grid->GetCanvas();
    // The expected widths are measured with the grid's font one size smaller. The canvas must be
    // set up before TextWidth is called, or the figures would belong to another font.
    canvas->GetFont()->Assign(grid->GetFont());
    canvas->GetFont()->SetSize(grid->GetFont()->GetSize() - 1);
    const Integer zero = canvas->TextWidth(QStringLiteral("0"));
    const Integer recNo = grid->CalcRecNoWidth();
    const Integer checkBoxes = zero + DefaultCheckBoxSizeQz().cx;
    // The width is a sum of independent parts: 11 for the row indicator, recNo for record numbers
    // and checkBoxes for the selection boxes. The fourth case shows that check boxes get their
    // width even without dgIndicator.
    struct Case {
        TDBGridOptions Options;
        TDBGridQzOptions OptionsQz;
        TDBGridQzIndicatorOptions Indicator;
        Integer Width;
    } cases[] = {
        {{dgIndicator}, {}, {gioShowRowIndicatorQz}, 11},
        {{}, {}, {}, 0},
        {{dgIndicator}, {dghShowRecNo}, {gioShowRowIndicatorQz, gioShowRecNoQz}, 11 + recNo},
        {{}, {}, {gioShowRowselCheckboxesQz}, checkBoxes},
        {{dgIndicator}, {dghShowRecNo}, {gioShowRowIndicatorQz, gioShowRecNoQz, gioShowRowselCheckboxesQz},
         11 + recNo + checkBoxes},
    };
    for (const Case& c : cases) {
        grid->SetOptions(c.Options);
        grid->SetOptionsQz(c.OptionsQz);
        grid->SetIndicatorOptions(c.Indicator);
        EXPECT_EQ(grid->GetIndicatorWidth(), c.Width) << c.Width;
        EXPECT_EQ(grid->Private().IndicatorCheckBoxWidth,
                  c.Indicator.Contains(gioShowRowselCheckboxesQz) ? checkBoxes : 0);
    }
    // The indicator options' setter keeps the width current.
    grid->Private().IndicatorWidthChanged = false;
    EXPECT_FALSE(grid->UpdateIndicatorWidth());
}

TEST(DBGridRows, RecordNumberWidthOfASixDigitCount)
{
    // The width follows the record count, not the few rows that fit into a height of 60: 123456
    // has six digits, so six zeros are measured.
    RowsForm<> f(123456, 60);
    TCanvas* canvas = f.Grid->GetCanvas();
    canvas->GetFont()->Assign(f.Grid->GetFont());
    canvas->GetFont()->SetSize(f.Grid->GetFont()->GetSize() - 1);
    const Integer six = canvas->TextWidth(QStringLiteral("000000"));
    EXPECT_EQ(f.Grid->CalcRecNoWidth(), std::max(six + 2, 11));
    // With the options cut down to dgTitles the padding around the digits is 4 instead of 2. In
    // both cases 11 is the lower limit.
    f.Grid->SetOptions({dgTitles});
    EXPECT_EQ(f.Grid->CalcRecNoWidth(), std::max(six + 4, 11));
    f.Data->Close();
    EXPECT_EQ(f.Grid->CalcRecNoWidth(), 11); // one digit of an inactive data set
}

TEST(DBGridRows, ADrawRecordIsRestoredAlsoWhenTheReaderRaises)
{
    RowsForm<> f;
    TAxisGridDataLinkQz* link = f.Grid->GetDataLink();
    ASSERT_EQ(link->GetActiveRecord(), 0);
    TField* id = f.Data->FieldByName("ID");
    // Selecting a draw record makes the fields read from data row 2, hence ID 3, while the current
    // row still counts as row 0. Each selection needs a matching RestoreDrawRecord.
    f.Grid->SelectDrawRecord(2);
    EXPECT_EQ(id->GetAsInteger(), 3);
    EXPECT_FALSE(f.Grid->IsCurrentDataRow(2));
    EXPECT_TRUE(f.Grid->IsCurrentDataRow(0));
    f.Grid->RestoreDrawRecord();
    EXPECT_EQ(id->GetAsInteger(), 1);
    EXPECT_TRUE(f.Grid->IsCurrentDataRow(0));

    try {
        f.Grid->SelectDrawRecord(1);
        // The guard's destructor runs while the stack unwinds, so the record is already restored
        // when the catch block is entered.
        const auto restore = qScopeGuard([&] { f.Grid->RestoreDrawRecord(); });
        throw Exception(QStringLiteral("reader failed"));
    } catch (const Exception&) {
    }
    EXPECT_EQ(link->GetActiveRecord(), 0);
    EXPECT_EQ(id->GetAsInteger(), 1);
}

TEST(DBGridRows, GetFieldColumnRaisesWithTheUnknownName)
{
    RowsForm<> f;
    // The lookup ignores case: "id" finds the column of field "ID".
    EXPECT_EQ(f.Grid->GetFieldColumn("id"), f.Grid->GetColumns()->GetColumn(0));
    try {
        f.Grid->GetFieldColumn(QStringLiteral("金额"));
        FAIL() << "no exception";
    } catch (const EInvalidGridOperationQz& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("字段名 '金额' 没有找到"));
    }
}

TEST(DBGridRows, AMemoryTableGivesTheViewRowsAndMovesItsViewForDrawing)
{
    RowsForm<FakeMemTable> f(4);
    TDBGridQz* grid = f.Grid;
    ASSERT_TRUE(grid->MemTableSupported());
    EXPECT_EQ(f.Data->ClientGrids, std::vector<TObject*>{grid});
    EXPECT_EQ(grid->GetDataRowCount(), 4);
    EXPECT_EQ(grid->GetRowCount(), 4 + grid->GetTopDataOffset());

    // Record number 2 is view row 1. The log is cleared afterwards so that it holds only the moves
    // made for drawing: to row 3 on selecting and back to row 1 on restoring.
    f.Data->SetRecNo(2);
    f.Data->ViewMoves.clear();
    grid->SelectDrawRecord(3);
    EXPECT_EQ(f.Data->FieldByName("ID")->GetAsInteger(), 4);
    grid->RestoreDrawRecord();
    EXPECT_EQ(f.Data->ViewMoves, (std::vector<Integer>{3, 1}));
    EXPECT_TRUE(grid->IsCurrentDataRow(1));
    EXPECT_FALSE(grid->IsCurrentDataRow(0));

    // Tree view: as many data rows as the view holds.
    f.Data->TreeView = true;
    grid->UpdateRowCount();
    EXPECT_EQ(grid->GetRowCount(), 4 + grid->GetTopDataOffset());

    // Closing the table also takes the grid off its list of client grids, so the table keeps no
    // reference to it.
    f.Data->Close();
    EXPECT_FALSE(grid->MemTableSupported());
    EXPECT_TRUE(f.Data->ClientGrids.empty());
}

namespace {

// A memory table that keeps the record filters registered with it.
class FilteringMemTable : public FakeMemTable, public IMemTableFilterQz {
public:
    using FakeMemTable::FakeMemTable;
    // Holds the handles now registered. An empty set means that each registered filter was removed
    // again.
    std::set<Integer> Filters;
    Integer RegisterRecordFilter(const TFilterRecordEvent&) override
    {
        // One fixed handle is enough for a single grid, and registering twice would still leave
        // one entry in the set.
        Filters.insert(7);
        return 7;
    }
    void ReapplyRecordFilter(Integer) override {}
    void RemoveRecordFilter(Integer Handle) override { Filters.erase(Handle); }
};

} // namespace

// The table the grid leaves loses the grid and the grid's search filter.
TEST(DBGridRows, AMemoryTableLeftLosesTheGridAndItsSearchFilter)
{
    RowsForm<FilteringMemTable> f(5);
    TDBGridQz* grid = f.Grid;
    grid->Private().IncSearch->ApplySearchFilter("3");
    ASSERT_EQ(f.Data->Filters, std::set<Integer>{7});

    FilteringMemTable empty(nullptr);
    empty.AddColumn("ID", ftInteger);
    empty.Open();
    // Switching the source makes the grid sign off from the old table, drop its filter there and
    // sign on with the new one.
    f.Source->SetDataSet(&empty);
    EXPECT_TRUE(f.Data->ClientGrids.empty());
    EXPECT_TRUE(f.Data->Filters.empty());
    EXPECT_EQ(empty.ClientGrids, std::vector<TObject*>{grid});
    // The local table is destroyed before the fixture, so the source must point back to the
    // fixture's own table first.
    f.Source->SetDataSet(f.Data.get());
}

// The data set the sum list reads leaves the form: the memory table's
// rows are counted anew, also those it added without a notice.
TEST(DBGridRows, ASumListDataSetRemovedRecountsTheMemoryTableRows)
{
    RowsForm<FakeMemTable> f(3);
    TDBGridQz* grid = f.Grid;
    TMemDataSet other(f.Form.get());
    grid->GetSumList()->AttachDataSet(&other);
    for (Integer id : {4, 5}) {
        f.Data->Append();
        f.Data->FieldByName("ID")->SetValue(Variant(id));
        f.Data->Post();
    }
    // The two posted records are not yet counted, which makes the removal below the only cause of
    // the change from 3 to 5.
    ASSERT_EQ(grid->GetRowCount(), 3 + grid->GetTopDataOffset());

    // Removing the component from the form is what tells the grid that the data set is leaving.
    f.Form->RemoveComponent(&other);
    EXPECT_EQ(grid->GetRowCount(), 5 + grid->GetTopDataOffset());
    // Detaches the sum list before the local data set goes out of scope.
    grid->GetSumList()->AttachDataSet(nullptr);
}

TEST(DBGridRows, GroupRowsSelectTheirNodesOnTheDrawStack)
{
    RowsForm<FakeMemTable> f(3);
    TDBGridQz* grid = f.Grid;
    TDBGridQzDataGroupsQz* grouping = grid->GetDataGrouping();
    grouping->SetActive(true);
    // Each pair is a node type and a record index, with -1 for nodes without a record. The flat
    // rows are the group at 0, record 0 at 1, record 2 at 2 and the footer at 3.
    BuildGroupTree(grouping,
                   {{dntDataGroupQz, -1}, {dntDataRecordQz, 0}, {dntDataRecordQz, 2}, {dntDataGroupFooterQz, -1}});
    EXPECT_EQ(grid->GetDataRowCount(), 4);
    EXPECT_EQ(grid->GetDrawGroupNode(), nullptr);

    f.Data->ViewMoves.clear();
    grid->SelectDrawRecord(2);
    EXPECT_EQ(grid->GetDrawGroupNode(), grouping->GetFlatNode(2));
    grid->SelectDrawRecord(3); // a footer moves no view
    EXPECT_EQ(grid->GetDrawGroupNode(), grouping->GetFlatNode(3));
    // Selections nest: the first restore brings back the node of row 2, the second empties the
    // stack.
    grid->RestoreDrawRecord();
    EXPECT_EQ(grid->GetDrawGroupNode(), grouping->GetFlatNode(2));
    grid->RestoreDrawRecord();
    EXPECT_EQ(grid->GetDrawGroupNode(), nullptr);
    EXPECT_TRUE(grid->Private().DrawNodeStack.empty());
    // Two selections and two restores cause only two view moves, to record 2 and back to 0,
    // because the footer's pair moves nothing.
    EXPECT_EQ(f.Data->ViewMoves, (std::vector<Integer>{2, 0}));

    // Only a record row holding the current record, on the current grid row
    // (grouping keeps the grid's rows).
    grid->SetRowCount(grid->GetTopDataOffset() + 4);
    // Record number 1 is record index 0, the one held by the node at data row 1. The grid row must
    // be moved there as well, since both have to agree. Row 0 is a group without a record, and row
    // 2 holds another record.
    f.Data->SetRecNo(1);
    grid->MoveColRow(1, grid->GetTopDataOffset() + 1, false, false);
    EXPECT_TRUE(grid->IsCurrentDataRow(1));
    EXPECT_FALSE(grid->IsCurrentDataRow(0));
    EXPECT_FALSE(grid->IsCurrentDataRow(2));
}
