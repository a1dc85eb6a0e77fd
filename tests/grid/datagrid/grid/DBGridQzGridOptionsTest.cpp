// The data grid's option sets: their translation into the base grid's
// options, the options that follow each other, the property setters with
// their checks, the legacy stream properties and the components the grid
// forgets when they are freed.
#include "DBGridQzGrid.h"
#include "GridFixtures.h"

#include <gtest/gtest.h>

namespace {

// A data grid that counts relayouts, row-height updates and selection
// clearings.
class TOptionsGridQz : public TDBGridQz {
    T_CLASS(TOptionsGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    int Relayouts = 0;
    int SelectionClears = 0;
    int RowHeightUpdates = 0;
    void LayoutChanged() override
    {
        // The flag marks a relayout in progress: a LayoutChanged that arrives while it is set, as
        // when the inherited method calls back into this one, is not counted again.
        if (!FInLayout)
            ++Relayouts;
        FInLayout = true;
        TDBGridQz::LayoutChanged();
        FInLayout = false;
    }
    void ClearSelection() override
    {
        ++SelectionClears;
        TDBGridQz::ClearSelection();
    }
    void UpdateRowHeights() override
    {
        ++RowHeightUpdates;
        TDBGridQz::UpdateRowHeights();
    }
    // The qualified call reaches the base grid's own set of TGridOptions; the data grid's
    // GetOptions hides that name and returns TDBGridOptions instead.
    TGridOptions BaseOptions() const { return TCustomGridQz::GetOptions(); }

private:
    bool FInLayout = false;
};

// These two bits are named by position. The translation table expects bit 13 in each of its cases
// and bit 14 just in the one that has dghExtendVertLines.
constexpr TGridOption goBit13 = TGridOption(13);
constexpr TGridOption goBit14 = TGridOption(14);

} // namespace

// Each case sets up a fresh grid and compares the base grid's whole option set with Expected, so a
// bit too many fails as surely as a missing one. In "row select" dgEditing is given too, yet
// goEditing is not expected.
TEST(GridOptions, TranslationIntoTheBaseGrid)
{
    constexpr bool T = true, F = false;
    struct Case {
        const char* Name;
        TDBGridOptions Options;
        TDBGridQzOptions OptionsQz;
        bool RowSizing, Boundaries;
        TGridOptions Expected;
    } cases[] = {
        {"nothing", {}, {}, F, F, {goBit13}},
        {"lines", {dgRowLines, dgColLines}, {}, F, F, {goBit13, goContraRowsLine, goContraColsLine}},
        {"boundaries", {}, {}, F, T, {goBit13, goContraRowsLine, goContraColsLine}},
        {"row sizing", {}, {}, T, F, {goBit13, goRowSizing}},
        {"extend lines", {}, {dghExtendVertLines}, F, F, {goBit13, goBit14}},
        {"editing", {dgEditing, dgAlwaysShowEditor, dgTabs}, {}, F, F,
         {goBit13, goEditing, goAlwaysShowEditor, goTabs}},
        {"row select", {dgRowSelect, dgEditing}, {}, F, F, {goBit13, goRowSelect}},
        {"sizing and moving", {dgColumnResize}, {}, F, F, {goBit13, goColSizing, goColMoving}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TOptionsGridQz grid(nullptr);
        // Row sizing, boundaries and OptionsQz all feed the translation besides the options
        // themselves, so they are in place before the last SetOptions computes the set that is
        // compared.
        grid.SetRowSizingAllowed(c.RowSizing);
        grid.GetGridLineParams()->SetGridBoundaries(c.Boundaries);
        grid.SetOptionsQz(c.OptionsQz);
        grid.SetOptions(c.Options);
        // The second call differs from the first by dgConfirmDelete, so it changes the set even
        // when c.Options equals what the grid already held. That option has no counterpart in
        // Expected.
        grid.SetOptions(c.Options + TDBGridOptions{dgConfirmDelete}); // always a change
        // The base grid's own line options are never set.
        EXPECT_EQ(grid.BaseOptions(), c.Expected) << grid.BaseOptions().Mask();
    }
}

TEST(GridOptions, RowSelectDropsEditing)
{
    TOptionsGridQz grid(nullptr);
    grid.SetOptions({dgRowSelect, dgEditing, dgAlwaysShowEditor, dgTitles});
    EXPECT_EQ(grid.GetOptions(), (TDBGridOptions{dgRowSelect, dgTitles}));
}

TEST(GridOptions, IndicatorOptionsFollowTheOptions)
{
    TOptionsGridQz grid(nullptr);
    grid.SetOptions(grid.GetOptions() - TDBGridOptions{dgIndicator});
    EXPECT_FALSE(grid.GetIndicatorOptions().Contains(gioShowRowIndicatorQz));
    grid.SetOptionsQz(grid.GetOptionsQz() + TDBGridQzOptions{dghShowRecNo});
    EXPECT_TRUE(grid.GetIndicatorOptions().Contains(gioShowRecNoQz));
    // The setter replaces the whole set. Naming the row indicator brings dgIndicator back, and
    // leaving out gioShowRecNoQz takes dghShowRecNo away again.
    grid.SetIndicatorOptions({gioShowRowIndicatorQz});
    EXPECT_TRUE(grid.GetOptions().Contains(dgIndicator));
    EXPECT_FALSE(grid.GetOptionsQz().Contains(dghShowRecNo));
}

// One option on one side stands for two on the other: dgColumnResize goes with dghColumnResize and
// dghColumnMove together, and the base grid's sizing and moving bits follow.
TEST(GridOptions, ColumnResizeOptionsFollowEachOther)
{
    TOptionsGridQz grid(nullptr);
    const TDBGridQzOptions both{dghColumnResize, dghColumnMove};
    ASSERT_TRUE(grid.GetOptions().Contains(dgColumnResize));

    grid.SetOptions(grid.GetOptions() - TDBGridOptions{dgColumnResize});
    EXPECT_EQ((grid.GetOptionsQz() * both).Mask(), 0u);
    EXPECT_FALSE(grid.BaseOptions().Contains(goColSizing));

    grid.SetOptions(grid.GetOptions() + TDBGridOptions{dgColumnResize});
    EXPECT_EQ(grid.GetOptionsQz() * both, both);
    EXPECT_TRUE(grid.BaseOptions().Contains(goColSizing));
    EXPECT_TRUE(grid.BaseOptions().Contains(goColMoving));

    // Losing either of the two is enough to drop dgColumnResize. Adding both back at the end of a
    // turn restores the starting point for the next one.
    for (TDBGridQzOption removed : {dghColumnResize, dghColumnMove}) {
        grid.SetOptionsQz(grid.GetOptionsQz() - TDBGridQzOptions{removed});
        EXPECT_FALSE(grid.GetOptions().Contains(dgColumnResize));
        grid.SetOptionsQz(grid.GetOptionsQz() + both);
        EXPECT_TRUE(grid.GetOptions().Contains(dgColumnResize));
    }
}

TEST(GridOptions, RemovingMultiSortKeepsTheFirstMarker)
{
    TOptionsGridQz grid(nullptr);
    grid.SetOptionsQz(grid.GetOptionsQz() + TDBGridQzOptions{dghMultiSortMarking});
    TDBGridColumnsQz* columns = grid.GetColumns();
    for (const char* name : {"A", "B", "C"})
        columns->Add()->SetFieldName(QString::fromLatin1(name));
    // The markers are set in the order third, first, second column. The one that survives is
    // therefore the first set, not the leftmost: column 2 keeps smDownQz and the others go to
    // smNoneQz.
    columns->GetColumn(2)->GetTitle()->SetSortMarker(smDownQz);
    columns->GetColumn(0)->GetTitle()->SetSortMarker(smUpQz);
    columns->GetColumn(1)->GetTitle()->SetSortMarker(smDownQz);

    grid.SetOptionsQz(grid.GetOptionsQz() - TDBGridQzOptions{dghMultiSortMarking});
    EXPECT_EQ(columns->GetColumn(2)->GetTitle()->GetSortMarker(), smDownQz);
    EXPECT_EQ(columns->GetColumn(0)->GetTitle()->GetSortMarker(), smNoneQz);
    EXPECT_EQ(columns->GetColumn(1)->GetTitle()->GetSortMarker(), smNoneQz);
}

TEST(GridOptions, ExtendVertLinesAndEmptySpaceStyleFollowEachOther)
{
    TOptionsGridQz grid(nullptr);
    TDBGridLineParamsQz* lines = grid.GetGridLineParams();
    ASSERT_TRUE(grid.GetOptionsQz().Contains(dghExtendVertLines));
    ASSERT_EQ(lines->GetVertEmptySpaceStyle(), dessGradiendQz);

    grid.SetOptionsQz(grid.GetOptionsQz() - TDBGridQzOptions{dghExtendVertLines});
    EXPECT_EQ(lines->GetVertEmptySpaceStyle(), dessNonQz);
    EXPECT_FALSE(grid.BaseOptions().Contains(goBit14));
    grid.SetOptionsQz(grid.GetOptionsQz() + TDBGridQzOptions{dghExtendVertLines});
    EXPECT_EQ(lines->GetVertEmptySpaceStyle(), dessGradiendQz);

    lines->SetVertEmptySpaceStyle(dessNonQz);
    EXPECT_FALSE(grid.GetOptionsQz().Contains(dghExtendVertLines));
    EXPECT_FALSE(grid.BaseOptions().Contains(goBit14));
    // Any style but dessNonQz counts as extended lines, so a solid style switches the option on
    // just as the gradient did.
    lines->SetVertEmptySpaceStyle(dessSolidQz);
    EXPECT_TRUE(grid.GetOptionsQz().Contains(dghExtendVertLines));
    EXPECT_TRUE(grid.BaseOptions().Contains(goBit14));

    // While loading only a gradient is switched off with the option.
    grid.BeginLoad();
    grid.SetOptionsQz(grid.GetOptionsQz() - TDBGridQzOptions{dghExtendVertLines});
    EXPECT_EQ(lines->GetVertEmptySpaceStyle(), dessSolidQz);
    // The loader's setter puts a gradient in place so that the next two calls can show it being
    // switched off, where the solid style above stayed.
    lines->StoreVertEmptySpaceStyle(dessGradiendQz);
    grid.SetOptionsQz(grid.GetOptionsQz() + TDBGridQzOptions{dghExtendVertLines});
    grid.SetOptionsQz(grid.GetOptionsQz() - TDBGridQzOptions{dghExtendVertLines});
    EXPECT_EQ(lines->GetVertEmptySpaceStyle(), dessNonQz);
    // Outside loading, switching the option on brought the gradient back. While loading it must
    // not, or it would overwrite a style of none that the stream has just stored.
    lines->StoreVertEmptySpaceStyle(dessNonQz);
    grid.SetOptionsQz(grid.GetOptionsQz() + TDBGridQzOptions{dghExtendVertLines});
    EXPECT_EQ(lines->GetVertEmptySpaceStyle(), dessNonQz);
    grid.EndLoad();
}

TEST(GridOptions, GridBoundariesReapplyTheOptions)
{
    TOptionsGridQz grid(nullptr);
    grid.SetOptions(grid.GetOptions() - TDBGridOptions{dgRowLines, dgColLines});
    EXPECT_FALSE(grid.BaseOptions().Contains(goContraRowsLine));
    grid.GetGridLineParams()->SetGridBoundaries(true);
    EXPECT_TRUE(grid.BaseOptions().Contains(goContraRowsLine));
    EXPECT_TRUE(grid.BaseOptions().Contains(goContraColsLine));
}

TEST(GridOptions, ChangesRelayoutAndUpdateRowHeights)
{
    TOptionsGridQz grid(nullptr);
    // Counts left over from construction are dropped here. SelectionClears is not reset, so the 1
    // expected below also says that nothing cleared the selection before.
    grid.Relayouts = grid.RowHeightUpdates = 0;
    grid.SetOptions(grid.GetOptions() + TDBGridOptions{dgConfirmDelete, dgMultiSelect}); // no layout option
    EXPECT_EQ(grid.Relayouts, 0);
    // One call removes a layout option and dgMultiSelect together, and still leads to a single
    // relayout, a single row-height update and a single clearing.
    grid.SetOptions(grid.GetOptions() - TDBGridOptions{dgRowLines, dgMultiSelect});
    EXPECT_EQ(grid.Relayouts, 1);
    EXPECT_EQ(grid.RowHeightUpdates, 1);
    EXPECT_EQ(grid.SelectionClears, 1);

    grid.SetOptionsQz(grid.GetOptionsQz() + TDBGridQzOptions{dghAutoFitRowHeight});
    EXPECT_EQ(grid.Relayouts, 2);
    EXPECT_EQ(grid.RowHeightUpdates, 2);

    // A negative value is stored as 0, so -5 reads back as 0 and 20 as 20. The loop makes four
    // setter calls, yet the update count rises only from 2 to 4.
    for (Integer value : {-5, 20}) {
        grid.SetRowHeight(value);
        EXPECT_EQ(grid.GetRowHeight(), std::max(value, 0));
        grid.SetRowLines(value);
        EXPECT_EQ(grid.GetRowLines(), std::max(value, 0));
    }
    EXPECT_EQ(grid.RowHeightUpdates, 4);
}

TEST(GridOptions, FrozenColsChecksOnlyAtRunTime)
{
    auto data = MakeThreeRecords();
    TDataSource source(nullptr);
    source.SetDataSet(data.get());
    TOptionsGridQz grid(nullptr);

    // Default columns and no data: anything goes.
    grid.SetFrozenCols(10);
    EXPECT_EQ(grid.GetFrozenCols(), 10);
    // A negative count is ignored without an error and leaves the 10 in place, unlike the negative
    // row height, which becomes 0.
    grid.SetFrozenCols(-1);
    EXPECT_EQ(grid.GetFrozenCols(), 10);
    grid.SetFrozenCols(0);

    grid.SetDataSource(&source);
    // The indicator does not count as scrollable. At least one data column has to stay unfrozen,
    // so scrollable - 1 is the largest count accepted and scrollable itself raises the error.
    const Integer scrollable = grid.GetColCount() - grid.GetIndicatorColCount();
    ASSERT_GE(scrollable, 1);
    grid.SetFrozenCols(scrollable - 1);
    EXPECT_EQ(grid.GetFrozenCols(), scrollable - 1);
    try {
        grid.SetFrozenCols(scrollable);
        FAIL() << "no error";
    } catch (const EInvalidGridOperationQz& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Frozen column count must be less than scrollable column count"));
    }
    EXPECT_EQ(grid.GetFrozenCols(), scrollable - 1);

    // While loading the limit is not applied, as the columns a stored count refers to may not be
    // there yet; 99 is taken as it is.
    grid.BeginLoad();
    grid.SetFrozenCols(99);
    EXPECT_EQ(grid.GetFrozenCols(), 99);
    grid.EndLoad();
}

TEST(GridOptions, DataSourceReachesTheSumListAndClearsTheSelection)
{
    auto data = MakeThreeRecords();
    TDataSource source(nullptr);
    source.SetDataSet(data.get());
    TOptionsGridQz grid(nullptr);
    grid.SetDataSource(&source);
    EXPECT_EQ(grid.GetSumList()->GetDataSet(), data.get());
    EXPECT_EQ(grid.SelectionClears, 1);
    // Setting the source that is already set is no change and must not cost the user the
    // selection; the count stays at 1 until the source is really taken away.
    grid.SetDataSource(&source);
    EXPECT_EQ(grid.SelectionClears, 1);
    grid.SetDataSource(nullptr);
    EXPECT_EQ(grid.GetSumList()->GetDataSet(), nullptr);
    EXPECT_EQ(grid.SelectionClears, 2);
}
