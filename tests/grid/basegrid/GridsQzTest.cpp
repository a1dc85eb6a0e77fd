// The base grid: defaults, counts, current cell, locks, layout, scroll-bar
// settings, streamed extents and the overridable operations.
#include "GridsQz.h"

#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A grid whose protected operations the tests reach, and which records a
// few overridden slots.
class TTestGrid : public TCustomGridQz {
    T_CLASS(TTestGrid, TCustomGridQz)
public:
    using TCustomGridQz::TCustomGridQz;
    using TCustomGridQz::CreateParams;
    using TCustomGridQz::SetAnchorCell;
    using TCustomGridQz::CheckColumnDrag;
    using TCustomGridQz::IsGridLinesVisible;
    using TCustomGridQz::GetVertScrollParams;

    // Makes SelectCell refuse the move without asking the inherited version.
    bool VetoSelect = false;
    int Selects = 0;
    int CountChanges = 0;
    int LayoutChanges = 0;
    int ScrollBarsMade = 0;
    int Clicks = 0;

protected:
    bool SelectCell(Integer ACol, Integer ARow) override
    {
        // Counted before the veto is looked at, so a refused attempt still adds one, and a count
        // of zero means that the grid gave up before asking.
        ++Selects;
        return !VetoSelect && inherited::SelectCell(ACol, ARow);
    }
    void CelCountChanged() override
    {
        ++CountChanges;
        inherited::CelCountChanged();
    }
public:
    void GridLayoutChanged() override
    {
        // Counts the notifications themselves, not the layouts done, so the tests can tell which
        // setters report a change.
        ++LayoutChanges;
        inherited::GridLayoutChanged();
    }

protected:
    TGridScrollBarQz* CreateScrollBar(Byte Kind) override
    {
        ++ScrollBarsMade;
        return inherited::CreateScrollBar(Kind);
    }
    void Click() override
    {
        ++Clicks;
        inherited::Click();
    }
};

// A scroll bar whose size is limited to the system height.
class TLimitedScrollBar : public TGridScrollBarQz {
    T_CLASS(TLimitedScrollBar, TGridScrollBarQz)
public:
    using TGridScrollBarQz::TGridScrollBarQz;
    bool IsSizeLimited() override { return true; }
};

// Driver is declared before Grid, so it is built first and destroyed last; the grid lives entirely
// within the driver's lifetime. Keep this order when adding members.
struct BaseGridTest : ::testing::Test {
    TGuiDriver Driver;
    std::unique_ptr<TTestGrid> Grid{new TTestGrid(nullptr)};

    TGridAxisDataQz* Cols() const { return Grid->GetColsAxis(); }
    TGridAxisDataQz* Rows() const { return Grid->GetRowsAxis(); }
    // Lays the grid out now, as the first read of the layout does.
    void Layout() { Grid->UpdateLayout(); }
};

// Runs Call and returns the message of the E it raises. An exception of another type is not caught
// here and fails the test, and a call that raises nothing yields a placeholder text that matches
// no expected message.
template <class E>
String MessageOf(const std::function<void()>& Call)
{
    try {
        Call();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

} // namespace

// ---------------------------------------------------------------------------
// Defaults and counts

TEST_F(BaseGridTest, NewGridDefaults)
{
    EXPECT_EQ(Grid->GetColCount(), 6);
    EXPECT_EQ(Grid->GetRowCount(), 6);
    EXPECT_EQ(Grid->GetFixedColCount(), 1);
    EXPECT_EQ(Grid->GetFixedRowCount(), 1);
    EXPECT_EQ(Grid->GetFullColCount(), 6);
    for (Integer i = 0; i < 6; ++i) {
        EXPECT_EQ(Grid->GetColWidths(i), 50);
        EXPECT_EQ(Grid->GetRowHeights(i), 20);
    }
    // The default size just holds the default cells: 6 columns of 50 make 300 and 6 rows of 20
    // make 120. Many layout tests below start from this exact fit.
    EXPECT_EQ(Grid->GetWidth(), 300);
    EXPECT_EQ(Grid->GetHeight(), 120);
    EXPECT_EQ(Grid->GetOptions().Mask(), 0x183FFu);
    EXPECT_EQ(Grid->GetDesignTimeOptions().Mask(), 0x160u);
    EXPECT_EQ(Grid->GetCurrentCell(), GridCoord(1, 1));
    EXPECT_EQ(Grid->GetAnchorCell(), GridCoord(1, 1));
    EXPECT_EQ(Grid->GetGridLineWidth(), 1);
    EXPECT_EQ(Grid->GetFixedColor(), clBtnFace);
    EXPECT_EQ(Grid->GetBorderStyle(), bsSingle);
    EXPECT_FALSE(Grid->GetEditorMode());
    EXPECT_FALSE(Grid->GetFlat());
    EXPECT_EQ(Grid->GetFlatLineColor(), 0);
    EXPECT_EQ(Grid->GetColor(), clWindow);
    EXPECT_FALSE(Grid->GetParentColor());
    EXPECT_TRUE(Grid->GetTabStop());
    // (-1, -1) is the value for "no cell" in the hot-track, pressed and editor cells, since 0 is a
    // valid index.
    EXPECT_EQ(Grid->GetHotTrackCell(), GridCoord(-1, -1));
    EXPECT_EQ(Grid->GetPressedCell(), GridCoord(-1, -1));
    EXPECT_EQ(Grid->GetEditorCell(), GridCoord(-1, -1));
    EXPECT_EQ(Grid->GetSizeGripPosition(), 2);
    EXPECT_EQ(Grid->GetDefaultScrollBarSize(), GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_FALSE(Grid->GetStoreCelExtents());
    EXPECT_EQ(Grid->GetInplaceEditor(), nullptr);
    EXPECT_EQ(Grid->GetHorzScrollBarPanel()->GetName(), "HorzScrollBarPanelControl");
    EXPECT_EQ(Grid->GetVertScrollBarPanel()->GetName(), "VertScrollBarPanelControl");
    EXPECT_EQ(Grid->GetCornerPanel()->GetName(), "CornerScrollBarPanelControl");
    EXPECT_EQ(Grid->GetSizeGripPanel()->GetGripMode(), 0);
    EXPECT_EQ(Grid->GetHotTrackSpot()->Col, -1);
    EXPECT_EQ(Grid->GetSelectionDrawParams()->GetSelectionStyle(), gsdsDefaultQz);

    const TControlStyle style = Grid->ControlStyle();
    for (TControlStyleItem item : {csCaptureMouse, csOpaque, csDoubleClicks, csNeedsBorderPaint})
        EXPECT_TRUE(style.Contains(item)) << item;
    EXPECT_FALSE(style.Contains(csFramed));
    EXPECT_FALSE(style.Contains(csClickEvents));
}

TEST_F(BaseGridTest, PublishedPropertiesAndTheirDefaults)
{
    PPropInfo tabStop = GetPropInfo(Grid.get(), "TabStop");
    ASSERT_NE(tabStop, nullptr);
    EXPECT_EQ(tabStop->Default, 1);
    // Col can be set in code but has no published property information, so the lookup gives null.
    EXPECT_EQ(GetPropInfo(Grid.get(), "Col"), nullptr);
    TGridScrollBarQz* bar = Grid->GetVertScrollBar();
    for (const char* name : {"Tracking", "Visible"}) {
        PPropInfo info = GetPropInfo(bar, name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->Default, 1) << name;
    }
}

TEST_F(BaseGridTest, FirstReadOfTheLayoutLaysTheGridOut)
{
    // Layout() is deliberately not called here: the getter itself has to bring the layout up to
    // date. With no contra rows, the contra area starts at the very end of the client area, 120.
    EXPECT_EQ(Grid->GetGridClientWidth(), 300);
    EXPECT_EQ(Grid->GetGridClientHeight(), 120);
    EXPECT_EQ(Cols()->GetFixedBoundary(), 50);
    EXPECT_EQ(Rows()->GetContraStart(), 120);
    EXPECT_EQ(Grid->GetVisibleColCount(), 5);
    EXPECT_EQ(Grid->GetLastFullVisibleRow(), 5);
}

TEST_F(BaseGridTest, TheRollingAreaCannotBeEmptied)
{
    // One column in total, less the one fixed column, would leave 0 rolling columns. The setter
    // raises and the old count of 6 stays.
    EXPECT_EQ(MessageOf<Exception>([&] { Grid->SetColCount(1); }), "RolCelCount can't be less then 1");
    EXPECT_EQ(Grid->GetColCount(), 6);
}

TEST_F(BaseGridTest, NegativeFixedCountsKeepTheirMessages)
{
    // The expected texts are compared word for word, so they must follow the grid's wording
    // exactly. A refused value leaves the counts at 1.
    EXPECT_EQ(MessageOf<Exception>([&] { Grid->SetFixedColCount(-1); }), "RolColCount can be less then 0");
    EXPECT_EQ(MessageOf<Exception>([&] { Grid->SetFixedRowCount(-1); }), "RolRowCount can be less then 0");
    EXPECT_EQ(Grid->GetFixedColCount(), 1);
    EXPECT_EQ(Grid->GetFixedRowCount(), 1);
}

TEST_F(BaseGridTest, MoreFixedColumnsShiftTheRollingOnesAndClampTheCurrentCell)
{
    // The explicit width 77 marks the first rolling column so that it can be followed, and it
    // survives the change of the default width.
    Grid->SetColWidths(1, 77);
    Grid->SetDefaultColWidth(33);
    // The 5 rolling columns are kept and 2 fixed ones are added before them, giving 3 + 5 = 8. New
    // columns 1 and 2 take the default 33, the marked column goes from index 1 to 3, and the
    // current cell and its anchor are clamped to the first rolling column, 3.
    Grid->SetFixedColCount(3);
    EXPECT_EQ(Grid->GetColCount(), 8);
    EXPECT_EQ(Grid->GetColWidths(1), 33);
    EXPECT_EQ(Grid->GetColWidths(2), 33);
    EXPECT_EQ(Grid->GetColWidths(3), 77);
    EXPECT_EQ(Grid->GetCurrentCell(), GridCoord(3, 1));
    EXPECT_EQ(Grid->GetAnchorCell(), GridCoord(3, 1));
}

TEST_F(BaseGridTest, CountChangesClampTheCurrentCellIntoTheFrozenInclusiveRange)
{
    // The lowest column that can be current is the fixed count less the frozen count. Here that is
    // 2 - 1 = 1; with 3 fixed columns it becomes 2, which pushes the current column from 1 to 2.
    Grid->SetFixedColCount(2);
    Grid->SetFrozenColCount(1);
    Grid->SetCol(1); // a frozen column can be current
    EXPECT_EQ(Grid->GetCol(), 1);
    Grid->SetFixedColCount(3); // frozen column now 2
    EXPECT_EQ(Grid->GetCol(), 2);

    // A frozen count above the 3 fixed columns acts as 3, so the lower limit drops to column 0.
    Grid->SetFrozenColCount(9); // more than there are: counts the fixed ones
    Grid->SetRowCount(3);
    Grid->SetCol(0);
    EXPECT_EQ(Grid->GetCol(), 0);

    // Row 2 is the last of 3 rows. With 2 rows left the cell and its anchor are clamped to row 1,
    // while the column stays at 0.
    Grid->SetRow(2);
    Grid->SetRowCount(2);
    EXPECT_EQ(Grid->GetCurrentCell(), GridCoord(0, 1));
    EXPECT_EQ(Grid->GetAnchorCell(), GridCoord(0, 1));
}

// ---------------------------------------------------------------------------
// Current cell

TEST_F(BaseGridTest, FocusCellMovesTheCurrentCellAndClicks)
{
    // Both setters change the cell, so they give one click apiece. Setting column 3 a second time
    // changes nothing and must not click.
    Grid->SetCol(3);
    Grid->SetRow(4);
    EXPECT_EQ(Grid->GetCurrentCell(), GridCoord(3, 4));
    EXPECT_EQ(Grid->GetSelection(), (TGridRect{3, 4, 3, 4}));
    EXPECT_EQ(Grid->Clicks, 2);
    Grid->SetCol(3);
    EXPECT_EQ(Grid->Clicks, 2);
}

TEST_F(BaseGridTest, MoveCurrentOutOfRangeChangesNothing)
{
    // The contra column has index 6, directly after the 6 ordinary columns. It exists in the grid
    // but cannot be current, so column 6 is refused just like -1.
    Grid->SetContraColCount(1);
    for (auto [col, row] : {std::pair{-1, 1}, std::pair{6, 1}, std::pair{1, -1}, std::pair{1, 6}}) {
        EXPECT_EQ(MessageOf<EInvalidGridOperationQz>([&] { Grid->MoveCurrent(col, row, true, true); }),
                  "Grid index out of range");
        EXPECT_EQ(Grid->GetCurrentCell(), GridCoord(1, 1));
    }
    // The range is checked before SelectCell is called, so the override has seen none of the four
    // attempts.
    EXPECT_EQ(Grid->Selects, 0);
}

TEST_F(BaseGridTest, SelectCellVetoKeepsTheCell)
{
    Grid->VetoSelect = true;
    // The target is in range, so the move gets as far as SelectCell. The veto then ends it
    // silently, without an exception.
    Grid->MoveCurrent(4, 4, true, true);
    EXPECT_EQ(Grid->GetCurrentCell(), GridCoord(1, 1));
    EXPECT_EQ(Grid->Selects, 1);
}

TEST_F(BaseGridTest, MoveCurrentCollapsesARange)
{
    // The anchor moves alone and the current cell stays at (1, 1), so the selection spans both
    // corners.
    Grid->SetAnchorCell(3, 3, true);
    EXPECT_EQ(Grid->GetSelection(), (TGridRect{1, 1, 3, 3}));
    // An ordinary move takes the anchor along, which turns the range back into the single cell (2,
    // 5).
    Grid->MoveCurrent(2, 5, false, false);
    EXPECT_EQ(Grid->GetAnchorCell(), GridCoord(2, 5));
    // With 6 columns the valid indexes end at 5. This message carries the method's name, unlike
    // the one from MoveCurrent.
    EXPECT_EQ(MessageOf<EInvalidGridOperationQz>([&] { Grid->SetAnchorCell(6, 0, true); }),
              "TCustomGridQz.SetAnchorCell: Grid index out of range");
}

TEST_F(BaseGridTest, ColumnMovedKeepsTheCurrentColumnOnItsColumn)
{
    struct Case { Integer Current, From, To, Expected; };
    // The current column keeps its identity, not its index. Moving 2 to 5 shifts column 4 down to
    // 3, and moving 5 to 2 shifts it up to 5. Moving column 4 itself to 1 takes the cell along.
    // Columns 1 and 5 in the last two cases lie outside the moved span and keep their index.
    for (const Case& c : {Case{4, 2, 5, 3}, Case{4, 5, 2, 5}, Case{4, 4, 1, 1}, Case{1, 2, 5, 1}, Case{5, 2, 4, 5}}) {
        Grid->MoveCurrent(c.Current, 1, false, false);
        Grid->MoveColumn(c.From, c.To);
        EXPECT_EQ(Grid->GetCol(), c.Expected) << c.From << "->" << c.To;
        EXPECT_EQ(Grid->GetAnchorCell(), Grid->GetCurrentCell());
    }
    // A range's anchor stays where it is.
    Grid->MoveCurrent(4, 1, false, false);
    Grid->SetAnchorCell(5, 3, true);
    Grid->MoveColumn(2, 5);
    EXPECT_EQ(Grid->GetCol(), 3);
    EXPECT_EQ(Grid->GetAnchorCell(), GridCoord(5, 3));
}

TEST_F(BaseGridTest, DeleteColumnRemovesThatColumn)
{
    // The rolling columns get the widths 11 to 15, so the list of widths shows which column went.
    // Deleting index 2 must remove 12 and nothing else.
    for (Integer i = 1; i < 6; ++i)
        Grid->SetColWidths(i, 10 + i);
    Grid->MoveCurrent(5, 1, false, false);
    Grid->DeleteColumn(2);
    EXPECT_EQ(Grid->GetColCount(), 5);
    std::vector<Integer> widths;
    for (Integer i = 0; i < 5; ++i)
        widths.push_back(Grid->GetColWidths(i));
    EXPECT_EQ(widths, (std::vector<Integer>{50, 11, 13, 14, 15}));
    EXPECT_EQ(Grid->GetCol(), 4); // the column the cell was on moved down one
}

TEST_F(BaseGridTest, SetOptionsRowSelectDropsAlwaysShowEditor)
{
    TGridOptions options = Grid->GetOptions();
    // The option alone turns editor mode on, with no separate call.
    options.Include(goAlwaysShowEditor);
    Grid->SetOptions(options);
    EXPECT_TRUE(Grid->GetEditorMode());

    // The two options exclude each other. Row selection wins although the set passed in still
    // holds both, and editor mode ends with the dropped option.
    options.Include(goRowSelect);
    Grid->SetOptions(options);
    EXPECT_TRUE(Grid->GetOptions().Contains(goRowSelect));
    EXPECT_FALSE(Grid->GetOptions().Contains(goAlwaysShowEditor));
    EXPECT_FALSE(Grid->GetEditorMode());
}

TEST_F(BaseGridTest, GridLinesVisibleByDirection)
{
    EXPECT_TRUE(Grid->IsGridLinesVisible(true));
    // The new set replaces the old one, so a vertical line is the one thing left. The argument
    // true therefore asks about horizontal lines and false about vertical ones.
    Grid->SetOptions(TGridOptions{goFixedVertLine});
    EXPECT_FALSE(Grid->IsGridLinesVisible(true));
    EXPECT_TRUE(Grid->IsGridLinesVisible(false));
}

TEST_F(BaseGridTest, CheckColumnDragMovesTheDropBeforeTheTargetWhenMovingRight)
{
    // The destination is passed by reference and adjusted in place. Moving right from 2 to 5, the
    // drop lands before column 5, which is index 4 once column 2 has left its place. Moving left
    // from 5 to 2 needs no correction.
    Integer origin = 2, destination = 5;
    EXPECT_TRUE(Grid->CheckColumnDrag(origin, destination, Point(0, 0)));
    EXPECT_EQ(destination, 4);
    origin = 5;
    destination = 2;
    Grid->CheckColumnDrag(origin, destination, Point(0, 0));
    EXPECT_EQ(destination, 2);
}

TEST_F(BaseGridTest, FlatSetsTheFlatLineColour)
{
    Grid->SetFlat(true);
    EXPECT_EQ(Grid->GetFlatLineColor(), 0x808080);
    Grid->SetFlat(false);
    EXPECT_EQ(Grid->GetFlatLineColor(), 0);
}

// ---------------------------------------------------------------------------
// Locks

TEST_F(BaseGridTest, LockLayoutSuppressesTheLayoutAndLocksNeverGoBelowZero)
{
    // Lays out once before locking, so that the start of 0 read below is a finished layout and not
    // an initial value.
    Layout();
    Grid->LockLayout();
    Grid->GetOutBoundaryData()->LeftMargin = 10;
    // Setting LeftMargin does not report a change, so it is reported by hand. While the lock is
    // held the report has no effect on the positions.
    Grid->GridLayoutChanged();
    EXPECT_EQ(Cols()->GetGridClientStart(), 0);
    Grid->UnlockLayout();
    Layout();
    EXPECT_EQ(Cols()->GetGridClientStart(), 10);

    // Two unlocks without a matching lock. If they took the counters to -1, the locks that follow
    // would reach just 0 and the grid would not count as locked.
    Grid->UnlockLayout();
    Grid->UnlockPainting();
    Grid->LockLayout();
    Grid->LockPainting();
    EXPECT_TRUE(Grid->IsLayoutLocked());
    EXPECT_TRUE(Grid->IsPaintingLocked());
    Grid->UnlockLayout();
    Grid->UnlockPainting();
    EXPECT_FALSE(Grid->IsLayoutLocked());
    EXPECT_FALSE(Grid->IsPaintingLocked());
}

TEST_F(BaseGridTest, LoadingDefersTheLayoutToLoaded)
{
    Layout();
    Grid->BeginLoad();
    // While loading, even reading the layout leaves the old positions in place: the contra start
    // stays at 300 although the grid is now 400 wide. EndLoad then brings it to 400.
    Grid->SetBounds(0, 0, 400, 200);
    EXPECT_EQ(Cols()->GetContraStart(), 300);
    Grid->EndLoad();
    EXPECT_EQ(Cols()->GetContraStart(), 400);
}

TEST_F(BaseGridTest, AxesUpToDateFollowsStalePositions)
{
    Layout();
    EXPECT_TRUE(Grid->AxesUpToDate());
    // A changed extent marks the positions stale without recalculating them at once. After the
    // recalculation the rolling rows add up to 4 * 20 + 5 = 85.
    Grid->SetRowHeights(3, 5);
    EXPECT_FALSE(Grid->AxesUpToDate());
    Grid->CheckRecalcAxes();
    EXPECT_TRUE(Grid->AxesUpToDate());
    EXPECT_EQ(Rows()->RolLen(), 85);
}

// ---------------------------------------------------------------------------
// Layout

TEST_F(BaseGridTest, MarginsMoveTheCellArea)
{
    Grid->SetBounds(0, 0, 400, 200);
    TGridOutBoundaryDataQz* margins = Grid->GetOutBoundaryData();
    margins->LeftMargin = 10;
    margins->RightMargin = 5;
    margins->BottomMargin = 3;
    // The top margin has to be set last: its setter reports the layout change, which the three
    // assignments before it do not. That is why the count is 1 after four margins.
    margins->SetTopMargin(7);
    EXPECT_EQ(Grid->LayoutChanges, 1);
    EXPECT_EQ(Cols()->GetGridClientStart(), 10);
    EXPECT_EQ(Cols()->GetGridClientStop(), 395);
    // The 50 pixels of the fixed column start after the left margin, 10 + 50. The client area ends
    // at 400 - 5 = 395, and the rows run from 7 to 200 - 3 = 197.
    EXPECT_EQ(Cols()->GetFixedBoundary(), 60);
    EXPECT_EQ(Rows()->GetGridClientStart(), 7);
    EXPECT_EQ(Rows()->GetGridClientStop(), 197);
    EXPECT_EQ(Grid->GetGridClientWidth(), 385);
    // The mirror stop is the full width of the grid; the right margin is not taken off.
    EXPECT_EQ(Cols()->GetMirrorStop(), 400);
}

TEST_F(BaseGridTest, ContraLenCountsTheLineOnlyWithItsOptionAndAContraCell)
{
    struct Case { Integer ContraCols; bool Line; Integer ContraLen; };
    // With 40-pixel columns, two contra columns take 80, and the line adds one pixel. With no
    // contra column the option adds nothing, so the length is 0 and not 1.
    for (const Case& c : {Case{0, true, 0}, Case{2, false, 80}, Case{2, true, 81}}) {
        Grid->SetBounds(0, 0, 600, 200);
        TGridOptions options = Grid->GetOptions();
        if (c.Line)
            options.Include(goContraColsLine);
        else
            options.Exclude(goContraColsLine);
        Grid->SetOptions(options);
        Grid->SetDefaultColWidth(40);
        Grid->SetContraColCount(c.ContraCols);
        Layout();
        EXPECT_EQ(Cols()->GetContraLen(), c.ContraLen);
        EXPECT_EQ(Cols()->GetContraStart(), 600 - c.ContraLen);
        // Clears the contra columns because the cases share one grid.
        Grid->SetContraColCount(0);
    }
}

TEST_F(BaseGridTest, ContraColumnsBesideAShownVerticalBar)
{
    Grid->SetDefaultColWidth(40);
    // The columns need 6 * 40 + 81 = 321 of 300 pixels, so the horizontal bar appears. It leaves
    // 104 pixels of height for 120 pixels of rows, which brings up the vertical bar too. The
    // contra columns then end where that bar starts.
    Grid->SetContraColCount(2); // leaves too little room: both bars appear
    Layout();
    EXPECT_EQ(Cols()->GetContraLen(), 81);
    EXPECT_EQ(Cols()->GetGridClientStop(), 300 - 16);
    EXPECT_EQ(Cols()->GetContraStart(), 300 - 16 - 81);
}

TEST_F(BaseGridTest, FrozenLenSumsTheLastFixedCells)
{
    // Frozen columns are counted back from the last fixed one: two of them give 20 + 30 = 50. A
    // count of 5 is more than the three fixed columns, so all of them count and give 60.
    Grid->SetFixedColCount(3);
    Grid->SetColWidths(0, 10);
    Grid->SetColWidths(1, 20);
    Grid->SetColWidths(2, 30);
    Grid->SetFrozenColCount(2);
    EXPECT_EQ(Cols()->GetFrozenLen(), 50);
    Grid->SetFrozenColCount(5);
    EXPECT_EQ(Cols()->GetFrozenLen(), 60);
}

TEST_F(BaseGridTest, ShownHorizontalBarShortensTheRows)
{
    Grid->SetRowCount(3);
    // Ten columns need 500 of 300 pixels. The bar takes 16 pixels from the height, 120 - 16 = 104,
    // which still holds the 60 pixels of rows.
    Grid->SetColCount(10);
    Layout();
    EXPECT_EQ(Rows()->GetGridClientStop(), 104);
    EXPECT_EQ(Rows()->GetContraStart(), 104);
    EXPECT_EQ(Cols()->GetGridClientStop(), 300); // rows still fit: no vertical bar
}

TEST_F(BaseGridTest, HorizontalBarIsAskedAgainAfterTheVerticalOneNarrowsTheView)
{
    // The rows need 200 of 120 pixels, so the vertical bar appears and cuts the width to 284. The
    // 300 pixels of columns no longer fit, so one pass over the horizontal bar before the vertical
    // one would miss it.
    Grid->SetRowCount(10); // columns fit exactly; rows do not
    Layout();
    EXPECT_EQ(Cols()->GetGridClientStop(), 284);
    EXPECT_EQ(Rows()->GetGridClientStop(), 104);
}

TEST_F(BaseGridTest, GrowingPullsTheScrollPositionBackToTheNewMaximum)
{
    struct Case { bool Smooth; Int64 Expected; };
    for (const Case& c : {Case{false, 80}, Case{true, 70}}) {
        // A fresh grid for each case, since the first one has already moved the scroll position
        // and the size.
        std::unique_ptr<TTestGrid> grid(new TTestGrid(nullptr));
        // Two columns are 100 pixels wide, which keeps the horizontal bar away and the height of
        // the view plain.
        grid->SetColCount(2);
        grid->SetRowCount(11); // 200 pixels of rows in a 100-pixel view
        grid->GetVertScrollBar()->SetSmoothStep(c.Smooth);
        grid->UpdateLayout();
        grid->SetRowsStartVisPos(100);
        // Without smooth steps the position must fall on a row start, and it is rounded up to 80
        // because 60 would leave the last row cut off. With smooth steps the maximum of 70 is used
        // as it is.
        grid->SetBounds(0, 0, 300, 150); // view 130: the maximum 70 lies inside row 3 (60..80)
        EXPECT_EQ(grid->GetRowsStartVisPos(), c.Expected) << c.Smooth;
    }
}

TEST_F(BaseGridTest, ScrollParamsAreSixtyFourBit)
{
    Grid->SetRowCount(4);
    // Three rolling rows of 2,000,000,000 pixels make 6,000,000,000, which does not fit in 32
    // bits, so a narrowed value anywhere on the way would show.
    for (Integer row = 1; row < 4; ++row)
        Grid->SetRowHeights(row, 2000000000);
    Grid->SetRowsStartVisPos(5000000000LL);
    Grid->UpdateLayout();
    Int64 pos = -1, min = -1, max = -1, page = -1;
    Grid->GetVertScrollParams(pos, min, max, page);
    EXPECT_EQ(pos, 5000000000LL);
    EXPECT_EQ(min, 0);
    // The maximum is the last pixel, hence one less than the total length.
    EXPECT_EQ(max, 6000000000LL - 1);
    EXPECT_EQ(page, Rows()->GetRolClientLen());
    // Rolling cells are counted from 0. Position 5,000,000,000 lies in the third one, which covers
    // 4,000,000,000 to 6,000,000,000 and so also fills the view to its end.
    EXPECT_EQ(Rows()->GetFirstVisRolCel(), 2);
    EXPECT_EQ(Rows()->GetRolStopPos(), Rows()->GetContraStart());
}

// ---------------------------------------------------------------------------
// Scroll-bar settings

TEST_F(BaseGridTest, ScrollBarVisibleAndVisibleModeMapBothWays)
{
    TGridScrollBarQz* bar = Grid->GetHorzScrollBar();
    EXPECT_TRUE(bar->GetTracking());
    EXPECT_EQ(bar->GetVisibleMode(), sbAutoShowQz);
    // Visible is a two-way view of the three-way mode: false maps to never, true to automatic. In
    // the other direction both automatic and always read as visible.
    bar->SetVisible(false);
    EXPECT_EQ(bar->GetVisibleMode(), sbNeverShowQz);
    bar->SetVisible(true);
    EXPECT_EQ(bar->GetVisibleMode(), sbAutoShowQz);
    bar->SetVisibleMode(sbAlwaysShowQz);
    EXPECT_TRUE(bar->GetVisible());
    // The columns fit exactly here, so the bar is shown because of its mode and not because of an
    // overflow.
    EXPECT_TRUE(bar->IsShown());
    bar->SetVisibleMode(sbNeverShowQz);
    EXPECT_FALSE(bar->GetVisible());
    EXPECT_FALSE(bar->IsShown());
}

TEST_F(BaseGridTest, ScrollBarShowsOnlyWhenTheCellsOverflow)
{
    Layout();
    EXPECT_FALSE(Grid->GetHorzScrollBar()->IsShown()); // 250 pixels in a 250-pixel view
    // One more pixel makes 251 in a view of 250, so the exact fit above is the limit. No explicit
    // layout is needed before asking again.
    Grid->SetColWidths(5, 51);
    EXPECT_TRUE(Grid->GetHorzScrollBar()->IsShown());
}

TEST_F(BaseGridTest, ActualSizeIsCappedOnlyWhenLimited)
{
    TGridScrollBarQz plain(Grid.get(), 0);
    TLimitedScrollBar limited(Grid.get(), 0);
    EXPECT_EQ(plain.GetSize(), 16);
    plain.SetSize(30);
    limited.SetSize(30);
    EXPECT_EQ(plain.GetActualSize(), 30);
    // The limit works as a minimum of the two sizes: 30 is cut to the system height, while 10 lies
    // below it and is kept.
    EXPECT_EQ(limited.GetActualSize(), GetSystemMetrics(SM_CYHSCROLL));
    limited.SetSize(10);
    EXPECT_EQ(limited.GetActualSize(), 10);
}

TEST_F(BaseGridTest, ScrollBarSizeRelaysTheGrid)
{
    // Ten rows overflow the height, so the vertical bar is shown and its size counts. The columns
    // then end at 300 - 30 = 270.
    Grid->SetRowCount(10);
    Grid->GetVertScrollBar()->SetSize(30);
    EXPECT_EQ(Cols()->GetGridClientStop(), 270);
}

TEST_F(BaseGridTest, ScrollBarAssignCopiesOnlyTracking)
{
    // Every setting of the source differs from the target's default, so anything copied besides
    // Tracking would be noticed. The kinds differ too, and the target must stay a horizontal bar,
    // kind 0.
    TGridScrollBarQz source(Grid.get(), 1);
    source.SetTracking(false);
    source.SetVisibleMode(sbNeverShowQz);
    source.SetSmoothStep(true);
    source.SetSize(30);
    // The setter copies from the source and does not put it in place of the grid's own bar, which
    // keeps its mode, size and kind.
    Grid->SetHorzScrollBar(&source);
    TGridScrollBarQz* bar = Grid->GetHorzScrollBar();
    EXPECT_FALSE(bar->GetTracking());
    EXPECT_EQ(bar->GetVisibleMode(), sbAutoShowQz);
    EXPECT_FALSE(bar->GetSmoothStep());
    EXPECT_EQ(bar->GetStoredSize(), 0);
    EXPECT_EQ(bar->GetKind(), 0);

    TGridHotTrackSpotQz other;
    EXPECT_THROW(bar->Assign(&other), EConvertError);
}

// ---------------------------------------------------------------------------
// Streamed extents

// The stored form of Source, compared with Ancestor when given.
QByteArray StoreGrid(TCustomGridQz* Source, TCustomGridQz* Ancestor = nullptr)
{
    TMemoryStream stream;
    stream.WriteDescendent(Source, Ancestor);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

void ReadGrid(const QByteArray& Bytes, TCustomGridQz* Target)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
    // Writing leaves the position at the end, so it has to go back to the start before the
    // component can be read.
    stream.SetPosition(0);
    stream.ReadComponent(Target);
}

TEST_F(BaseGridTest, CelExtentsRoundTripThroughAStoredFormOnlyWhenStored)
{
    Grid->SetContraColCount(1);
    Grid->SetColWidths(2, 71);
    Grid->SetColWidths(6, 33); // the contra column
    Grid->SetRowHeights(4, 9);
    const QByteArray byDefault = StoreGrid(Grid.get());
    EXPECT_FALSE(byDefault.contains("ColWidths"));
    EXPECT_FALSE(byDefault.contains("RowHeights"));

    Grid->SetStoreCelExtents(true);
    std::unique_ptr<TTestGrid> loaded(new TTestGrid(nullptr));
    // The contra column must exist before its width can be read at index 6. That width is noted
    // before loading so that it can be shown to be untouched.
    loaded->SetContraColCount(1);
    const Integer contraWidth = loaded->GetColWidths(6);
    ReadGrid(StoreGrid(Grid.get()), loaded.get());
    EXPECT_EQ(loaded->GetColWidths(2), 71);
    EXPECT_EQ(loaded->GetRowHeights(4), 9);
    EXPECT_EQ(loaded->GetColWidths(6), contraWidth); // contra column excluded

    // An ancestor with the same extents stores nothing; one that differs does.
    std::unique_ptr<TTestGrid> ancestor(new TTestGrid(nullptr));
    ancestor->SetContraColCount(1);
    ancestor->SetColWidths(2, 71);
    ancestor->SetColWidths(6, 33);
    ancestor->SetRowHeights(4, 9);
    const QByteArray same = StoreGrid(Grid.get(), ancestor.get());
    EXPECT_FALSE(same.contains("ColWidths"));
    EXPECT_FALSE(same.contains("RowHeights"));
    // The comparison with the ancestor does include the contra column, although its width is not
    // restored on loading. This one difference is enough to store the column widths, while the
    // equal row heights stay out.
    ancestor->SetColWidths(6, 1); // only the contra column differs
    const QByteArray differs = StoreGrid(Grid.get(), ancestor.get());
    EXPECT_TRUE(differs.contains("ColWidths"));
    EXPECT_FALSE(differs.contains("RowHeights"));
}

// ---------------------------------------------------------------------------
// Overrides and the platform

TEST_F(BaseGridTest, OverriddenSlotsAreCalledByTheBaseGrid)
{
    // The bars are made by the first layout. A virtual call from the base constructor would not
    // reach this class's override.
    EXPECT_EQ(Grid->ScrollBarsMade, 0); // not during construction
    Layout();
    EXPECT_EQ(Grid->ScrollBarsMade, 2);
    Grid->SetRowCount(8);
    // A lower bound, because the number of notifications for one change of the count is not part
    // of what is tested.
    EXPECT_GE(Grid->CountChanges, 1);
    Grid->GetOutBoundaryData()->SetTopMargin(4);
    EXPECT_EQ(Grid->LayoutChanges, 1);
    Grid->SetCol(2);
    EXPECT_EQ(Grid->Selects, 1);
}

TEST_F(BaseGridTest, WindowStyleAndClientArea)
{
    TCreateParams params;
    Grid->CreateParams(params);
    EXPECT_TRUE(params.Style & WS_TABSTOP);
    EXPECT_TRUE(params.Style & WS_CLIPCHILDREN);
    EXPECT_FALSE(params.Style & WS_BORDER);
    EXPECT_TRUE(params.ExStyle & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(params.WindowClassStyle & CS_DBLCLKS);

    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 400, 300);
    // The form owns this grid, so it is held as a plain pointer and goes away with the form.
    TTestGrid* grid = new TTestGrid(form.get());
    grid->SetParent(form.get());
    form->Show();
    Driver.ProcessEvents();
    ASSERT_TRUE(grid->HandleAllocated());
    EXPECT_EQ(grid->GetClientWidth(), 296); // the sunken edge takes 2 pixels a side
    grid->UpdateLayout();
    // The default 300 x 120 loses 2 pixels on each side, which leaves 296 x 116, and the layout
    // uses that smaller area.
    EXPECT_EQ(grid->GetLayoutClientRect(), Rect(0, 0, 296, 116));

    grid->SetBorderStyle(bsNone);
    EXPECT_EQ(grid->GetClientWidth(), 300);
    // The same params object is passed again, so the missing edge bit also shows that CreateParams
    // starts from fresh styles instead of adding to what it was given.
    grid->CreateParams(params);
    EXPECT_FALSE(params.ExStyle & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(params.Style & WS_BORDER);

    form->SetActiveControl(grid);
    EXPECT_TRUE(grid->IsActiveControl());
}

// A single border is a two-pixel sunken edge with Ctl3D, else a one-pixel
// frame; the recreated window is laid out for its own client area.
TEST_F(BaseGridTest, SingleBorderFollowsCtl3D)
{
    struct Case {
        bool Ctl3D;
        bool Border;
        bool ClientEdge;
        Integer ClientWidth;
        Integer ClientHeight;
    };
    // A two-pixel edge takes 4 from each dimension, 300 - 4 and 120 - 4. The one-pixel frame takes
    // 2, giving 298 x 118.
    const Case cases[] = {{true, false, true, 296, 116}, {false, true, false, 298, 118}};
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 400, 300);
    TTestGrid* grid = new TTestGrid(form.get());
    grid->SetParent(form.get());
    form->Show();
    Driver.ProcessEvents();
    for (const Case& c : cases) {
        grid->SetCtl3D(c.Ctl3D);
        TCreateParams params;
        grid->CreateParams(params);
        // The masked style is a number with one bit set, so it is turned into a bool before it is
        // compared with the flag.
        EXPECT_EQ(bool(params.Style & WS_BORDER), c.Border) << c.Ctl3D;
        EXPECT_EQ(bool(params.ExStyle & WS_EX_CLIENTEDGE), c.ClientEdge) << c.Ctl3D;
        ASSERT_TRUE(grid->HandleAllocated());
        EXPECT_EQ(grid->GetClientWidth(), c.ClientWidth) << c.Ctl3D;
        EXPECT_EQ(grid->GetClientHeight(), c.ClientHeight) << c.Ctl3D;
        EXPECT_EQ(grid->GetLayoutClientRect(), Rect(0, 0, c.ClientWidth, c.ClientHeight)) << c.Ctl3D;
    }
}
