// The data grid's short answers to the axis grid and the base grid, one
// rule a row, and its small operations.
#include "SearchGridFixture.h"
#include "DBGridQzEdit.h"
#include "IDBGridRowPanelViewQz.h"
#include "DBGridQzStyle.h"
#include "Themes.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

namespace {

// Checks the data grid's overridden answers on real grid forms. The main test walks a table of
// named lambdas and gives each one a freshly built form, so a lambda may change options, columns
// and title settings without undoing them. Two further tests build longer scenes: tab stops on
// calculated and lookup columns, and themed frame painting. The grid subclass re-exports
// GetTabStops so that the tests can call it. The theme switch reached through ThemeServices() lies
// outside the forms, so code that turns it on must turn it off again.
class TOverridesGridQz : public TDBGridQz {
    T_CLASS(TOverridesGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    using TDBGridQz::GetTabStops;
};

// NAME, AMOUNT, a calculated TWICE and a lookup-defined fourth column.
struct OverridesGrid : SearchGrid<TMemDataSet, TOverridesGridQz> {
    // The record-number rule needs at least three records here: it expects buffer row 2 to be
    // record 3.
    OverridesGrid() : SearchGrid<TMemDataSet, TOverridesGridQz>({"pen", "ink", "pad"}) {}
    TColumnQz* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    // Cell calls count the indicator as grid column 0, while column calls count from the first
    // data column; this converts the second kind of index to the first.
    Integer Raw(Integer DataCol) { return Grid->DataToRawColumn(DataCol); }
};

} // namespace

TEST(GridSmallOverrides, OneRuleARow)
{
    // Holds gets a mutable grid, since most rules change a setting and ask again; Rule is the text
    // printed when it returns false.
    struct Case {
        const char* Rule;
        std::function<bool(OverridesGrid&)> Holds;
    };
    const Case cases[] = {
        {"sort marker style from the title settings",
         [](OverridesGrid& g) {
             g.Grid->GetTitleParams()->SetSortMarkerStyle(smstSolidQz);
             return g.Grid->GetSortMarkerStyle() == Integer(g.Grid->GetTitleParams()->GetSortMarkerStyle());
         }},
        {"bars property name",
         [](OverridesGrid& g) {
             String name;
             g.Grid->GetBarsPropertyName(name);
             return name == "Columns";
         }},
        {"column cell parameters",
         [](OverridesGrid& g) { return dynamic_cast<TColCellParamsQz*>(g.Grid->GetColCellParamsObject()) != nullptr; }},
        {"data link",
         [](OverridesGrid& g) { return dynamic_cast<TGridDataLinkQz*>(g.Grid->GetDataLink()) != nullptr; }},
        {"titles centred under multi-titles",
         [](OverridesGrid& g) {
             // Read before multi-titles go on, so the row proves the change from left to centre
             // and not just the final value.
             const bool plain = g.Grid->GetDefaultTitleAlignment() == taLeftJustify;
             g.Grid->GetTitleParams()->SetMultiTitle(true);
             return plain && g.Grid->GetDefaultTitleAlignment() == taCenter;
         }},
        {"fixed colour from the title settings",
         [](OverridesGrid& g) {
             g.Grid->GetTitleParams()->SetColor(clAqua);
             return g.Grid->GetFixedColor() == clAqua;
         }},
        {"title bar of persistent columns only, at a point of row 0 outside the indicator; in the row panel "
         "the column whose title cell holds the point",
         [](OverridesGrid& g) {
             // Probes the horizontal middle of a rectangle, two pixels below its top.
             auto at = [&](const TRect& R) { return g.Grid->GetTitleBarAt((R.Left + R.Right) / 2, R.Top + 2); };
             // Three probes: the title cell of data column 1 gives that column, while the
             // indicator's title cell and the same column one row lower give null.
             const bool grid = at(g.Grid->CellRect(g.Raw(1), 0)) == g.Column(1) && !at(g.Grid->CellRect(0, 0)) &&
                               !at(g.Grid->CellRect(g.Raw(1), 1));
             // The panel lays out its own title cells, so events are processed before a rectangle
             // is read from its view.
             g.Grid->GetRowPanel()->SetActive(true);
             g.Driver.ProcessEvents();
             const TRect second = g.Grid->Private().RowPanelView->RowPanelTitleCellRect(g.Column(1));
             // With the panel active, MouseCoord gives the first data column even for a point in
             // the title of column 1. The grid column therefore cannot tell the titles apart, and
             // the answer has to come from the title cell's rectangle.
             return grid && at(second) == g.Column(1) && g.Grid->MouseCoord(second.Left + 2, second.Top + 2).Col ==
                                                             g.Raw(0);
         }},
        {"fixed 3D follows dghFixed3D",
         [](OverridesGrid& g) {
             const bool on = g.Grid->IsFixed3D();
             // The set difference drops this one flag and keeps the grid's other options.
             g.Grid->SetOptionsQz(g.Grid->GetOptionsQz() - TDBGridQzOptions{dghFixed3D});
             return on && !g.Grid->IsFixed3D();
         }},
        {"bar cell: the column's grid column in the current row",
         [](OverridesGrid& g) {
             // Starting at -1 makes a call that leaves the arguments unwritten fail the
             // comparison.
             Integer col = -1;
             Integer row = -1;
             g.Grid->GetBarCell(g.Column(1), col, row);
             return col == g.Raw(1) && row == g.Grid->GetRow();
         }},
        {"edit-button transparency: 0 focused, 30 hot, else 80",
         [](OverridesGrid& g) {
             TColCellParamsQz focused;
             focused.State = {gdFocused};
             TColCellParamsQz plain;
             // A row other than the current one, so the grid's own focus does not enter into the
             // answer.
             const Integer row = g.Grid->GetRow() + 1;
             const bool cold = g.Grid->GetEditButtonTransparency(1, row, &plain, TRect()) == 80;
             // The hot state is taken from the grid's own column cell parameters, not from the
             // argument: the same plain object gives 80 before this line and 30 after it.
             g.Grid->GetColumnCellParams()->State = {gdHotTrack};
             const bool hot = g.Grid->GetEditButtonTransparency(1, row, &plain, TRect()) == 30;
             // Cleared again so that the 0 below comes from the focused state passed in, with no
             // hot state left over.
             g.Grid->GetColumnCellParams()->State = {};
             return cold && hot && g.Grid->GetEditButtonTransparency(1, row, &focused, TRect()) == 0;
         }},
        {"tab stops: visible, writable, linked",
         [](OverridesGrid& g) {
             const bool plain = g.Grid->GetTabStops(g.Raw(0));
             g.Column(1)->SetReadOnly(true);
             const bool readOnly = g.Grid->GetTabStops(g.Raw(1));
             // Grid column 0 is the indicator, which has no column behind it and must not be a tab
             // stop.
             return plain && !readOnly && !g.Grid->GetTabStops(0);
         }},
        {"rows below the titles",
         [](OverridesGrid& g) {
             return g.Grid->GetRowCountBelowTitle() == g.Grid->GetRowCount() - g.Grid->GetTopDataOffset();
         }},
        {"record number of a buffered row",
         [](OverridesGrid& g) {
             g.Data->SetRecNo(2);
             // Kept for comparison: asking for another row's record number must leave the link's
             // active record where it was.
             const Integer active = g.Grid->GetDataLink()->GetActiveRecord();
             // Buffer rows count from 0, so with record 1 at the top of the buffer row 2 holds
             // record 3.
             return g.Grid->GetDataRowRecNo(2) == 3 && g.Grid->GetDataLink()->GetActiveRecord() == active;
         }},
        {"sort-marked list with gaps",
         [](OverridesGrid& g) {
             // Both sort indexes are set inside one update, so the columns' change handling sees
             // them together.
             g.Grid->GetColumns()->BeginUpdate();
             g.Column(0)->GetTitle()->SetSortIndex(1);
             g.Column(1)->GetTitle()->SetSortIndex(3);
             g.Grid->GetColumns()->EndUpdate();
             g.Grid->BuildSortMarkedList();
             TColumnsQzList* list = g.Grid->GetSortMarkedColumns();
             // Sort indexes count from 1 and list positions from 0: indexes 1 and 3 fill positions
             // 0 and 2. The unused index 2 leaves a null at position 1, so code walking this list
             // must expect null entries.
             return list->GetCount() == 3 && list->GetColumn(0) == g.Column(0) && !list->GetColumn(1) &&
                    list->GetColumn(2) == g.Column(1);
         }},
        {"themed selection state as the base grid decides it",
         [](OverridesGrid& g) {
             ThemeServices()->SetEnabledForTesting(true);
             g.Grid->GetSelectionDrawParams()->SetSelectionStyle(gsdsGridThemedQz);
             const bool focused = g.Grid->IsThemedSelectionState(1, 1, {gdFocused}, 0, 0);
             // Does two jobs: the same call must now give false, and the rows after this one start
             // with themes off.
             ThemeServices()->SetEnabledForTesting(false);
             return focused && !g.Grid->IsThemedSelectionState(1, 1, {gdFocused}, 0, 0);
         }},
        {"frame adjustment by the style: the split button's element grows all round",
         [](OverridesGrid& g) {
             TDBGridQzStyle* style = g.Grid->GetStyle();
             const TGridThemeTitleFillElementQz element = style->GetThemeTitleFillElement();
             // Puts the style's own element back when the lambda returns, whatever the comparison
             // gives.
             const auto restore = qScopeGuard([&] { style->SetThemeTitleFillElement(element); });
             TRect plain(10, 10, 20, 20);
             style->SetThemeTitleFillElement(gtfeHeaderItemQz);
             g.Grid->AdjustFrameRect(plain, true, true);
             TRect split(10, 10, 20, 20);
             style->SetThemeTitleFillElement(gtfeSplitButtonQz);
             g.Grid->AdjustFrameRect(split, true, true);
             // The header element adds 2 to the right and bottom edges, 20 to 22. The split button
             // moves each edge out by 1, 10 to 9 and 20 to 21. Both end up 12 wide, but placed
             // differently.
             return plain == TRect(10, 10, 22, 22) && split == TRect(9, 9, 21, 21);
         }},
        {"indicator-title press fires the event",
         [](OverridesGrid& g) {
             bool fired = false;
             // The handler holds fired by reference, so it may run only while this lambda does;
             // the direct call below keeps to that.
             g.Grid->OnIndicatorTitleMouseDown = [&](TCustomDBGridQz*, const TGridCoord&, TMouseButton,
                                                     TShiftState, Integer, Integer, bool& Processed) {
                 fired = true;
                 Processed = true;
             };
             g.Grid->DoIndicatorTitleMouseDown(TGridCoord{0, 0}, mbLeft, {}, 2, 2);
             return fired;
         }},
    };
    for (const Case& c : cases) {
        // Built inside the loop so that no setting carries over from one rule to the next.
        OverridesGrid g;
        EXPECT_TRUE(c.Holds(g)) << c.Rule;
    }
}

TEST(GridSmallOverrides, CalculatedAndLookupColumnsAsTabStops)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> data{new TMemDataSet(nullptr)};
    data->AddColumn("NAME", ftString, 20);
    data->AddColumn("AMOUNT", ftFloat);
    data->AddRow({Variant("pen"), Variant(1.0)});
    // Persistent fields, one of them calculated.
    auto* name = new TStringField(data.get());
    name->SetFieldName("NAME");
    name->SetSize(20);
    name->SetDataSet(data.get());
    auto* amount = new TFloatField(data.get());
    amount->SetFieldName("AMOUNT");
    amount->SetDataSet(data.get());
    auto* twice = new TFloatField(data.get());
    twice->SetFieldName("TWICE");
    twice->SetFieldKind(fkCalculated);
    twice->SetDataSet(data.get());
    data->Open();
    std::unique_ptr<TDataSource> source{new TDataSource(nullptr)};
    source->SetDataSet(data.get());
    // Owned by the form, which is declared before the data sets and the source and so is destroyed
    // after them.
    auto* grid = new TOverridesGridQz(form.get());
    // This order matters below: data column 1 is the calculated TWICE and data column 2 is AMOUNT.
    for (const char* field : {"NAME", "TWICE", "AMOUNT"})
        grid->GetColumns()->Add()->SetFieldName(field);
    grid->SetParent(form.get());
    grid->SetDataSource(source.get());
    form->Show();
    driver.ProcessEvents();
    EXPECT_FALSE(grid->GetTabStops(grid->DataToRawColumn(1))) << "calculated";
    std::unique_ptr<TMemDataSet> titles{new TMemDataSet(nullptr)};
    titles->AddColumn("ID", ftFloat);
    titles->AddColumn("TITLE", ftString, 20);
    // ID 1.0 matches the AMOUNT of the single record, so the lookup has a row to find.
    titles->AddRow({Variant(1.0), Variant("one")});
    titles->Open();
    TColumnQz* lookup = grid->GetColumns()->GetColumn(2);
    lookup->GetLookupParams()->SetKeyFieldNames("AMOUNT");
    lookup->GetLookupParams()->SetLookupDataSet(titles.get());
    lookup->GetLookupParams()->SetLookupKeyFieldNames("ID");
    lookup->GetLookupParams()->SetLookupDisplayFieldName("TITLE");
    // Stops the test here if the lookup is incomplete, since the checks below would then be about
    // an ordinary column.
    ASSERT_TRUE(lookup->GetLookupData()->GetLookupDefined());
    EXPECT_TRUE(grid->GetTabStops(grid->DataToRawColumn(2))) << "lookup";
    // Being a lookup does not outweigh read-only: the same column stops being a tab stop.
    lookup->SetReadOnly(true);
    EXPECT_FALSE(grid->GetTabStops(grid->DataToRawColumn(2))) << "read-only lookup";
}

TEST(GridSmallOverrides, ThemedCellFrameWithThemesOn)
{
    // There is no expectation on pixels: the test passes when all six calls, three styles each as
    // cell and as row, return normally.
    OverridesGrid g;
    ThemeServices()->SetEnabledForTesting(true);
    for (TGridSelectionDrawStyleQz style : {gsdsGridThemedQz, gsdsListViewThemedQz, gsdsClassicQz}) {
        g.Grid->GetSelectionDrawParams()->SetSelectionStyle(style);
        const TRect cell = g.Grid->CellRect(g.Raw(0), g.Grid->GetTopDataOffset());
        for (bool asRow : {false, true})
            g.Grid->PaintThemedCellFrame(g.Raw(0), g.Grid->GetTopDataOffset(), {gdSelected}, asRow, cell);
    }
    ThemeServices()->SetEnabledForTesting(false);
}
