// The base grid's input and scrolling through the real input path: keys,
// presses, drags, the cell click chain, hot tracking, scroll codes, the
// wheel, and its scroll-bar panels.
#include "GridFormFixture.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// A descendant that records the virtual calls the tests look at and
// answers the questions a test sets.
class TRecordingGrid : public TCustomGridQz {
    T_CLASS(TRecordingGrid, TCustomGridQz)
public:
    using TCustomGridQz::TCustomGridQz;
    using TCustomGridQz::HandleScrollBarEvent;
    using TCustomGridQz::SetAnchorCell;

    // Makes SelectCell answer false, which refuses each move of the current cell that asks it.
    bool VetoSelect = false;
    // The default of -1 matches no column, so each column has a tab stop until a test names one.
    Integer NoTabStopCol = -1;
    bool HotTrack = false;
    bool RefuseDblClick = false;
    // Holds the chain in call order: "down 1:1", "click 1:1", "default click". A " dbl" suffix
    // marks calls whose shift state contains ssDouble, so a comparison with the plain text also
    // proves that the call was not a double click.
    std::vector<String> Calls;
    // One point is added per down and per click, but none for "default click", so the indexes here
    // do not run parallel to those of Calls.
    std::vector<TPoint> CellPoints;
    int VisibilityChanges = 0;

protected:
    bool SelectCell(Integer, Integer) override { return !VetoSelect; }
    bool GetTabStops(Integer ACol) override { return ACol != NoTabStopCol; }
    // Negative indexes are turned down, so a position outside the cells can't become hot even when
    // a test has switched hot tracking on.
    bool CellHasHotTrack(Integer ACol, Integer ARow) override { return HotTrack && ACol >= 0 && ARow >= 0; }
    bool CanCellDblClick(const TGridCoord&, TMouseButton, TShiftState, const TPoint&, const TPoint&) override
    {
        return !RefuseDblClick;
    }
    void CellMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, const TRect& CellRect,
                       const TPoint& ClientPt, const TPoint& CellPt) override
    {
        Calls.push_back(Format("down %d:%d", {Cell.Col, Cell.Row}) + (Shift.Contains(ssDouble) ? " dbl" : ""));
        CellPoints.push_back(CellPt);
        inherited::CellMouseDown(Cell, Button, Shift, CellRect, ClientPt, CellPt);
    }
    void CellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, const TRect& CellRect,
                        const TPoint& ClientPt, const TPoint& CellPt) override
    {
        Calls.push_back(Format("click %d:%d", {Cell.Col, Cell.Row}) + (Shift.Contains(ssDouble) ? " dbl" : ""));
        CellPoints.push_back(CellPt);
        // The inherited call continues the chain: OnCellMouseClick and, unless it sets Processed,
        // DefaultCellMouseClick come after it. Without this call "default click" would not be
        // recorded.
        inherited::CellMouseClick(Cell, Button, Shift, CellRect, ClientPt, CellPt);
    }
    // Records and stops. The inherited default action is not run, so a click in these tests has no
    // effect beyond the entry in Calls.
    void DefaultCellMouseClick(const TGridCoord&, TMouseButton, TShiftState, const TRect&, const TPoint&,
                               const TPoint&) override
    {
        Calls.push_back("default click");
    }
    void ScrollBarsVisibilityChanged() override { ++VisibilityChanges; }
};

// A 300 x 140 borderless grid on a form, without scroll bars unless a test
// turns them on, focused.
struct InputGrid : GridOnForm<TRecordingGrid> {
    InputGrid()
    {
        // goTabs is needed for the Tab cases; without it Tab would not be a moving key of the
        // grid.
        Grid->SetOptions(Grid->GetOptions() + TGridOptions{goTabs});
        Grid->SetFocus();
        Driver.ProcessEvents();
    }
    TGridCoord Cell() const { return Grid->GetCurrentCell(); }
    void Key(Word K, TShiftState Shift = {}) { Driver.PressKey(K, Shift); }
    // The button stays down until Release is called, so a test can put moves or timer ticks
    // between the two. Coordinates are client pixels of the grid: with columns of 50 and rows of
    // 20, (125, 45) is cell (2, 2).
    void Press(Integer X, Integer Y, TMouseButton B = mbLeft, TShiftState Shift = {})
    {
        Driver.MouseDown(Grid, Point(X, Y), B, Shift);
    }
    void Release(Integer X, Integer Y, TMouseButton B = mbLeft) { Driver.MouseUp(Grid, Point(X, Y), B); }
};

// ---------------------------------------------------------------------------
// Keys

TEST(GridKeysTest, TargetsOfTheMovingKeys)
{
    struct Case {
        const char* Name;
        TGridCoord From;
        Word Key;
        TShiftState Shift;
        bool RightToLeft;
        TGridCoord To;
    };
    // The default grid has six columns and six rows with index 0 fixed, so the reachable cells run
    // from (1, 1) to (5, 5). That is why Tab from (5, 5) wraps to (1, 1) and Shift+Tab goes the
    // other way.
    const Case cases[] = {
        {"Left at the first data column", {1, 1}, VK_LEFT, {}, false, {1, 1}},
        {"Right", {1, 1}, VK_RIGHT, {}, false, {2, 1}},
        {"Down", {1, 1}, VK_DOWN, {}, false, {1, 2}},
        {"Home", {3, 2}, VK_HOME, {}, false, {1, 2}},
        {"End", {3, 2}, VK_END, {}, false, {5, 2}},
        {"Ctrl+End", {1, 1}, VK_END, {ssCtrl}, false, {5, 5}},
        {"Ctrl+Home", {3, 3}, VK_HOME, {ssCtrl}, false, {1, 1}},
        {"Tab wraps to the next row", {5, 1}, VK_TAB, {}, false, {1, 2}},
        {"Tab wraps to the first row", {5, 5}, VK_TAB, {}, false, {1, 1}},
        {"Shift+Tab wraps back", {1, 1}, VK_TAB, {ssShift}, false, {5, 5}},
        {"Tab skips a column without tab stop", {2, 1}, VK_TAB, {}, false, {4, 1}},
        {"Left mirrored", {2, 1}, VK_LEFT, {}, true, {3, 1}},
        {"Right mirrored", {2, 1}, VK_RIGHT, {}, true, {1, 1}},
        {"Ctrl+End mirrored", {1, 1}, VK_END, {ssCtrl}, true, {5, 5}},
    };
    for (const Case& c : cases) {
        InputGrid f;
        // Set for all cases but felt by Tab alone: from column 2 it passes over 3 and lands on 4,
        // while the arrow case Left mirrored still stops on column 3.
        f.Grid->NoTabStopCol = 3;
        if (c.RightToLeft)
            f.Grid->SetBiDiMode(bdRightToLeft);
        // The last two arguments ask for scrolling the cell into view, across and down. Both are
        // off here, because the test concerns the cell and not the scroll position.
        f.Grid->MoveCurrent(c.From.Col, c.From.Row, false, false);
        f.Key(c.Key, c.Shift);
        EXPECT_EQ(f.Cell(), c.To) << c.Name;
        // A plain move takes the anchor along, so no range is left behind between the old and the
        // new cell.
        EXPECT_EQ(f.Grid->GetAnchorCell(), c.To) << c.Name;
    }
}

// Rows of 20 except grid rows 3 (30) and 6 (50), under one fixed row, in
// a view of 120 pixels. Rolling rows start at 0, 20, 40, 70, 90, 110, 160,
// 180, 200, 220, 240, ...
TEST(GridKeysTest, PageKeysFollowThePageRuleWithUnevenRows)
{
    InputGrid f;
    f.Grid->SetRowCount(20);
    // One fixed row shifts the numbering by one: grid row 3 is rolling row 2 and takes 40 to 70,
    // grid row 6 is rolling row 5 and takes 110 to 160.
    f.Grid->SetRowHeights(3, 30);
    f.Grid->SetRowHeights(6, 50);
    // PgDn from the top: E = 120 lies in rolling row 5; the rows ending
    // within 240 run up to rolling row 9, grid row 10. Scrolled into view
    // its end 240 - 120 = 120 snaps forward to 160.
    f.Key(VK_NEXT);
    // The key moves the current cell and the view by different rules, so both are checked: the row
    // comes from the page target, the start position from the snapping to a row start.
    EXPECT_EQ(f.Cell().Row, 10);
    EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 160);
    // PgUp: S = 160 - 120 = 40 starts rolling row 2, grid row 3.
    f.Key(VK_PRIOR);
    EXPECT_EQ(f.Cell().Row, 3);
    // Row 19 is the last of the 20 rows, so PgDn has no row to go to beyond it.
    f.Grid->MoveCurrent(1, 19, true, true);
    f.Key(VK_NEXT);
    EXPECT_EQ(f.Cell().Row, 19) << "at the end PgDn stays";
}

TEST(GridKeysTest, FrozenColumnsAreReachedByArrowNotByHome)
{
    InputGrid f;
    // Columns 0 and 1 are fixed, and freezing one of them makes column 1 reachable. Home stops at
    // column 2, the first that scrolls; an arrow can go one further to 1, but not to 0.
    f.Grid->SetFixedColCount(2);
    f.Grid->SetFrozenColCount(1);
    f.Grid->MoveCurrent(3, 1, false, false);
    f.Key(VK_HOME);
    EXPECT_EQ(f.Cell(), GridCoord(2, 1));
    f.Key(VK_LEFT);
    EXPECT_EQ(f.Cell(), GridCoord(1, 1));
    f.Key(VK_LEFT);
    EXPECT_EQ(f.Cell(), GridCoord(1, 1)) << "the non-frozen fixed column is out of reach";
}

TEST(GridKeysTest, ShiftWithRangeSelectMovesOnlyTheAnchor)
{
    InputGrid f;
    f.Grid->SetOptions(f.Grid->GetOptions() + TGridOptions{goRangeSelect});
    // The current cell stays at (1, 1) and the anchor goes to (1, 2). The selection is the
    // rectangle between them, given as left, top, right, bottom.
    f.Key(VK_DOWN, {ssShift});
    EXPECT_EQ(f.Cell(), GridCoord(1, 1));
    EXPECT_EQ(f.Grid->GetSelection(), (TGridRect{1, 1, 1, 2}));
    f.Key(VK_TAB, {ssShift});
    f.Key(VK_NEXT, {ssShift});
    EXPECT_EQ(f.Grid->GetSelection(), (TGridRect{1, 1, 1, 2})) << "Tab and PgDn do nothing";
    // The anchor is at row 2, so the first Up brings it back to 1 and the other four push against
    // the fixed row. Five unchecked steps would have taken it to row -3.
    for (int i = 0; i < 5; ++i)
        f.Key(VK_UP, {ssShift});
    EXPECT_EQ(f.Grid->GetAnchorCell(), GridCoord(1, 1)) << "limited to the selectable rows";
    // Down without Shift moves the current cell itself and drops the range: the selection shrinks
    // to the single cell (1, 2).
    f.Key(VK_DOWN);
    EXPECT_EQ(f.Cell(), GridCoord(1, 2));
    EXPECT_EQ(f.Grid->GetSelection(), (TGridRect{1, 2, 1, 2}));
}

TEST(GridKeysTest, SelectCellVetoChangesNothing)
{
    InputGrid f;
    // With 30 rows PgDn would have scrolled if the move had been accepted, so the unchanged start
    // position shows that a refusal also stops the scrolling.
    f.Grid->SetRowCount(30);
    f.Grid->VetoSelect = true;
    f.Key(VK_NEXT);
    f.Key(VK_RIGHT);
    EXPECT_EQ(f.Cell(), GridCoord(1, 1));
    EXPECT_EQ(f.Grid->GetAnchorCell(), GridCoord(1, 1));
    EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 0);
}

TEST(GridKeysTest, AnchorOutsideTheFullCountsRaises)
{
    InputGrid f;
    try {
        // Six columns are numbered 0 to 5, so 6 is the first index past the end. FAIL covers the
        // case where the call returns without raising.
        f.Grid->SetAnchorCell(6, 1, true);
        FAIL();
    } catch (const EInvalidGridOperationQz& e) {
        // The exception is caught by hand instead of with EXPECT_THROW because its text is checked
        // too, including the method name at the front.
        EXPECT_EQ(e.Message(), "TCustomGridQz.SetAnchorCell: Grid index out of range");
    }
}

// ---------------------------------------------------------------------------
// Mouse and selection

TEST(GridMouseTest, PressMakesACellCurrentAndDragMovesTheAnchor)
{
    InputGrid f;
    f.Grid->SetOptions(f.Grid->GetOptions() + TGridOptions{goRangeSelect});
    // The press makes (2, 2) the current cell, and from then on it is the fixed end of the
    // selection. The moves that follow change the other end, the anchor.
    f.Press(125, 45); // cell (2, 2)
    EXPECT_EQ(f.Cell(), GridCoord(2, 2));
    EXPECT_EQ(f.Grid->GetGridState(), gsSelecting);
    f.Driver.MouseMove(f.Grid, Point(175, 85)); // (3, 4)
    EXPECT_EQ(f.Grid->GetAnchorCell(), GridCoord(3, 4));
    // The row still follows the pointer, y 65 being row 3, while column 0 cannot be selected and
    // the last column, 3, is kept.
    f.Driver.MouseMove(f.Grid, Point(20, 65)); // over the fixed column: the anchor keeps its column
    EXPECT_EQ(f.Grid->GetAnchorCell(), GridCoord(3, 3));
    f.Release(20, 65);
    EXPECT_EQ(f.Grid->GetGridState(), gsNormal);
    EXPECT_EQ(f.Grid->GetSelection(), (TGridRect{2, 2, 3, 3}));
}

TEST(GridMouseTest, PointerBeyondAnEdgeGrowsTheSelectionPerTick)
{
    InputGrid f;
    f.Grid->SetOptions(f.Grid->GetOptions() + TGridOptions{goRangeSelect});
    f.Grid->SetRowCount(40);
    f.Press(75, 45); // (1, 2)
    // The move itself may already change the anchor, so the row to count from is read after it and
    // not after the press.
    f.Driver.MouseMove(f.Grid, Point(75, 200)); // below the grid
    const Integer before = f.Grid->GetAnchorCell().Row;
    // Each 60 advanced brings one step: the first 60 gives one row, and 120 more give two, three
    // in total. The pointer does not move meanwhile, so the timer alone drives the growth.
    f.Driver.Advance(60);
    EXPECT_EQ(f.Grid->GetAnchorCell().Row, before + 1);
    f.Driver.Advance(120);
    EXPECT_EQ(f.Grid->GetAnchorCell().Row, before + 3);
    f.Release(75, 200);
    // Read again after the release, so that a change made by the release itself is not taken for a
    // further tick.
    const Integer released = f.Grid->GetAnchorCell().Row;
    f.Driver.Advance(120);
    EXPECT_EQ(f.Grid->GetAnchorCell().Row, released) << "the timer stops on release";
}

TEST(GridMouseTest, RightAndMiddlePressesOnlyFocusAndReport)
{
    for (TMouseButton b : {mbRight, mbMiddle}) {
        InputGrid f;
        int downs = 0;
        f.Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++downs; };
        // The press lands on cell (2, 2), away from the current cell, so an unchanged (1, 1)
        // proves that these buttons do not select.
        f.Press(125, 45, b);
        f.Release(125, 45, b);
        EXPECT_EQ(f.Cell(), GridCoord(1, 1));
        EXPECT_EQ(downs, 1);
        EXPECT_TRUE(f.Grid->Focused());
    }
}

TEST(GridMouseTest, RaisingOnMouseDownIsSwallowed)
{
    InputGrid f;
    // Captured by reference, so the handler can be calmed later without being replaced.
    bool raise = true;
    f.Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        if (raise)
            throw Exception("refused");
    };
    f.Press(125, 45);
    f.Release(125, 45);
    EXPECT_TRUE(f.Driver.Exceptions.empty());
    EXPECT_TRUE(f.Driver.MessageBoxes.empty());
    // A press that failed halfway must not leave the grid in its selecting state. The second
    // press, with the handler quiet, shows that it still works: (175, 65) is cell (3, 3).
    EXPECT_EQ(f.Grid->GetGridState(), gsNormal);
    raise = false;
    f.Press(175, 65);
    f.Release(175, 65);
    EXPECT_EQ(f.Cell(), GridCoord(3, 3));
}

// ---------------------------------------------------------------------------
// Cell click chain

TEST(GridClickChainTest, DownAndClickGetCellRelativePoints)
{
    InputGrid f;
    // Cell (1, 1) starts at (50, 20), so the press at (57, 23) is (7, 3) inside the cell and the
    // release at (58, 24) is (8, 4). The two points differ so that a click reporting the press
    // position would be noticed.
    f.Press(57, 23);
    f.Release(58, 24);
    EXPECT_EQ(f.Grid->Calls, (std::vector<String>{"down 1:1", "click 1:1", "default click"}));
    EXPECT_EQ(f.Grid->CellPoints, (std::vector<TPoint>{{7, 3}, {8, 4}}));
}

TEST(GridClickChainTest, ReleaseOverAnotherCellGivesNoClick)
{
    InputGrid f;
    f.Press(57, 23);
    // The release falls in cell (2, 2). A click needs press and release over the same cell, so the
    // chain ends after the down.
    f.Release(125, 45);
    EXPECT_EQ(f.Grid->Calls, (std::vector<String>{"down 1:1"}));
}

TEST(GridClickChainTest, ProcessedSuppressesTheDefault)
{
    InputGrid f;
    // The handler sets Processed and does nothing else. The click is still recorded, since the
    // recording comes before the event, but the default step is left out.
    f.Grid->OnCellMouseClick = [](TCustomGridQz*, TGridCoord, TMouseButton, TShiftState, Integer, Integer,
                                  bool& Processed) { Processed = true; };
    f.Press(57, 23);
    f.Release(57, 23);
    EXPECT_EQ(f.Grid->Calls, (std::vector<String>{"down 1:1", "click 1:1"}));
}

TEST(GridClickChainTest, RefusedDoubleClickArrivesAsASecondPress)
{
    InputGrid f;
    f.Grid->RefuseDblClick = true;
    int presses = 0, doubles = 0;
    // Counts the presses and, apart from them, those flagged as double; the bool adds 0 or 1.
    f.Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, Integer, Integer) {
        ++presses;
        doubles += Shift.Contains(ssDouble);
    };
    f.Driver.DoubleClick(f.Grid, Point(57, 23));
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(doubles, 0);
    // Calls with a " dbl" suffix would not match this text, so the count of 2 says that both
    // presses arrived as ordinary ones.
    EXPECT_EQ(std::count(f.Grid->Calls.begin(), f.Grid->Calls.end(), String("down 1:1")), 2);
    // A refusal concerns the click at hand: the control must still have its double-click style
    // afterwards, or later double clicks would be lost too.
    EXPECT_TRUE(f.Grid->ControlStyle().Contains(csDoubleClicks));

    // The counterpart with the default answer: without a refusal the same input ends in a click
    // marked as double.
    InputGrid g;
    g.Driver.DoubleClick(g.Grid, Point(57, 23));
    EXPECT_NE(std::find(g.Grid->Calls.begin(), g.Grid->Calls.end(), String("click 1:1 dbl")), g.Grid->Calls.end());
}

// ---------------------------------------------------------------------------
// Hot tracking

TEST(GridHotTrackTest, TracksTheCellAndTheSpotInTheWholeCell)
{
    InputGrid f;
    f.Grid->HotTrack = true;
    f.Grid->SetColCount(20);
    f.Driver.MouseMove(f.Grid, Point(125, 45));
    EXPECT_EQ(f.Grid->GetHotTrackCell(), GridCoord(2, 2));
    // Cell (2, 2) starts at (100, 40), so the pointer at (125, 45) is 25 across and 5 down inside
    // it.
    EXPECT_EQ(f.Grid->GetHotTrackOffset(), Point(25, 5));
    // Column 1 scrolled 10 pixels out of view: the spot counts them.
    f.Grid->SetColsStartVisPos(10);
    // The pointer is 10 pixels right of the fixed column's edge at 50; with the 10 hidden pixels
    // of column 1 that makes 20 from the cell's true left side.
    f.Driver.MouseMove(f.Grid, Point(60, 45));
    EXPECT_EQ(f.Grid->GetHotTrackCell(), GridCoord(1, 2));
    EXPECT_EQ(f.Grid->GetHotTrackSpot()->InCellX, 20);
    // Scrolling under the resting pointer moves the hot cell.
    f.Grid->SetColsStartVisPos(50);
    // Column 1 is now scrolled away completely, so the resting pointer at x 60 is over column 2.
    // No mouse move was sent between the scroll and this check.
    EXPECT_EQ(f.Grid->GetHotTrackCell(), GridCoord(2, 2));
    f.Driver.MouseMove(f.Grid, Point(20, 45));
    // The leave message alone does not clear the hot cell here: the pointer was last moved to (20,
    // 45), and the fixed cell under it, (0, 2), stays hot.
    f.Grid->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(f.Grid->GetHotTrackCell(), GridCoord(0, 2));
}

// A move onto the grid's border arrives as a non-client move, and no cell
// stays hot.
TEST(GridHotTrackTest, MovingOntoTheBorderLeavesNoCellHot)
{
    InputGrid f;
    f.Grid->HotTrack = true;
    f.Grid->SetBorderStyle(bsSingle);
    // First a cell is made hot, as otherwise (-1, -1) after the next move would prove nothing.
    // With the border on, x -1 is just outside the client area.
    f.Driver.MouseMove(f.Grid, Point(10, 45));
    EXPECT_EQ(f.Grid->GetHotTrackCell(), GridCoord(0, 2));
    f.Driver.MouseMove(f.Grid, Point(-1, 45));
    EXPECT_EQ(f.Grid->GetHotTrackCell(), GridCoord(-1, -1));
}

// ---------------------------------------------------------------------------
// Scrolling

// 30 rows of 20 and 20 columns of 50, so both axes scroll.
struct ScrollGrid : InputGrid {
    ScrollGrid()
    {
        // One row is fixed, so 29 rolling rows give 580 pixels against a view of 120. Across, 19
        // rolling columns give 950 against 250.
        Grid->SetRowCount(30);
        Grid->SetColCount(20);
    }
    TGridAxisDataQz* Rows() { return Grid->GetRowsAxis(); }
};

TEST(GridScrollTest, CellModeTargetsPerScrollCode)
{
    struct Case {
        const char* Name;
        Int64 Start;
        Integer Code;
        // Matters for the thumb codes 4 and 5. The page up case passes a value as well, but its
        // result follows from the start position.
        Integer Pos;
        Int64 Expected;
    };
    // View 120 pixels of rows of 20; RolLen 580, last start 460.
    const Case cases[] = {
        {"line down", 0, 1, 0, 20},
        {"line up from a half-hidden row", 50, 0, 0, 40},
        {"line up from a row start", 60, 0, 0, 40},
        {"page down", 0, 3, 0, 120},
        {"page down with a cut-off row", 10, 3, 0, 120},
        {"page up", 200, 2, 200, 80},
        {"top", 200, 6, 0, 0},
        {"bottom", 0, 7, 0, 460},
        {"thumb before half a row", 0, 4, 49, 40},
        {"thumb past half a row", 0, 4, 51, 60},
        {"thumb at the end", 0, 4, 460, 460},
        {"thumb track", 0, 5, 100, 100},
    };
    for (const Case& c : cases) {
        ScrollGrid f;
        // The start is set directly and may lie inside a row, which the half-hidden and cut-off
        // cases need.
        f.Grid->SetRowsStartVisPos(c.Start);
        f.Grid->HandleScrollBarEvent(true, c.Code, true, c.Pos);
        // Line up from 50 first completes the row that starts at 40; from 60, already a row start,
        // it goes to the one before. Page down from 10 shows up to 130, so the row from 120 is cut
        // off and becomes the first. The row from 40 to 60 has its middle at 50, so 49 rounds to
        // 40 and 51 to 60.
        EXPECT_EQ(f.Grid->GetRowsStartVisPos(), c.Expected) << c.Name;
    }
    ScrollGrid f;
    // Code 5 arrives while the thumb is being dragged. With Tracking off it is ignored, although
    // the same call scrolled to 100 in the table.
    f.Grid->GetVertScrollBar()->SetTracking(false);
    f.Grid->HandleScrollBarEvent(true, 5, true, 100);
    EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 0) << "no tracking without Tracking";
}

TEST(GridScrollTest, PixelModeDeltasPerScrollCode)
{
    // Pairs of code and expected start, counted from 100. A line is 120 / 20 = 6 pixels, giving 94
    // and 106. A page is the whole view of 120: down gives 220, up would give -20 and is held at
    // 0. The thumb position 30 is taken as it is, without rounding to a row.
    const std::pair<Integer, Int64> cases[] = {{0, 94}, {1, 106}, {2, 0}, {3, 220}, {5, 30}, {6, 0}, {7, 460}};
    for (const auto& [code, expected] : cases) {
        ScrollGrid f;
        f.Grid->GetVertScrollBar()->SetSmoothStep(true);
        f.Grid->SetRowsStartVisPos(100);
        f.Grid->HandleScrollBarEvent(true, code, true, 30);
        EXPECT_EQ(f.Grid->GetRowsStartVisPos(), expected) << "code " << code;
    }
}

TEST(GridScrollTest, RightToLeftMirrorsCodesAndThumbPositions)
{
    ScrollGrid f;
    f.Grid->SetBiDiMode(bdRightToLeft);
    f.Grid->HandleScrollBarEvent(false, 0, true, 0); // line "up" means right to left: forward
    // One step forward is one column of 50, although the code passed was the one for backward.
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), 50);
    // Max 949, page 250: a thumb at 949 - 250 + 1 - 100 = 600 stands for 100.
    f.Grid->HandleScrollBarEvent(false, 4, true, 600);
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), 100);
}

TEST(GridScrollTest, CellsIntoView)
{
    ScrollGrid f;
    // Vertical snap goes forward: row 8 (140 .. 160) at the bottom of a
    // 120-pixel view needs 40, a row start.
    f.Grid->MoveCurrent(1, 8, false, true);
    // Grid row 8 is rolling row 7 because of the one fixed row.
    EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 40);
    // A row taller than the view is aligned at its top.
    f.Grid->SetRowHeights(20, 300);
    // Twenty rows of 300 would not fit into 120 pixels even alone, and aligning the end would hide
    // the beginning of row 20.
    f.Grid->MoveCurrent(1, 20, false, true);
    // GetRolLocCelPos counts rolling rows from 0, so grid row 20 is asked for as 19.
    EXPECT_EQ(f.Grid->GetRowsStartVisPos(), f.Rows()->GetRolLocCelPos(19));
    // Horizontal snap goes back: columns of 50 in a 250 view, one of 70
    // makes the end fall inside a column.
    f.Grid->SetColWidths(6, 70);
    // Columns 1 to 5 take 0 to 250, the widened column 6 takes 250 to 320 and column 7 takes 320
    // to 370. This time the scrolling flag is set for the horizontal direction.
    f.Grid->MoveCurrent(7, 1, true, false);
    // Column 7 ends at 370; 370 - 250 = 120 lies in column 3 (100 .. 150).
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), 100);
}

TEST(GridScrollTest, VerticalLineScrollRepaintsLikeAFullPaint)
{
    ScrollGrid f;
    f.Grab();
    f.Grid->HandleScrollBarEvent(true, 1, true, 0);
    // Kept in a variable so that the picture left by the scroll is fixed before f.Grab() produces
    // the one it is compared with.
    const QImage scrolled = f.Driver.Grab(f.Grid);
    EXPECT_EQ(scrolled, f.Grab());
    f.Grid->HandleScrollBarEvent(false, 1, true, 0);
    EXPECT_EQ(f.Driver.Grab(f.Grid), f.Grab());
}

TEST(GridScrollTest, WheelScrollsRows)
{
    ScrollGrid f;
    // A delta of -120 is one notch towards the user and moves one row of 20 down.
    f.Driver.Wheel(f.Grid, Point(100, 50), -120);
    EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 20);
    f.Driver.Wheel(f.Grid, Point(100, 50), 120);
    EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 0);
    // The handler claims the wheel with Alt held and lets other turns pass. The next turn has no
    // Alt, so the grid itself must still scroll.
    f.Grid->OnMouseWheel = [](TObject*, TShiftState Shift, Integer, const TPoint&, bool& Handled) {
        Handled = Shift.Contains(ssAlt);
    };
    f.Driver.Wheel(f.Grid, Point(100, 50), -120);
    EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 20);
    f.Grid->GetVertScrollBar()->SetSmoothStep(true);
    f.Driver.Wheel(f.Grid, Point(100, 50), -120);
    EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 26) << "120 / 20 pixels";
}

// Rows of 30000 pixels, 100000 of them: 3e9 pixels.
TEST(GridScrollTest, RowsBeyondTwoToThe31stPixels)
{
    InputGrid f;
    f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    f.Grid->SetDefaultRowHeight(30000);
    f.Grid->SetRowCount(100000);
    // The fixed row took the new default height too and would cover the whole 140-pixel grid.
    // Setting it back to 20 leaves a view for the rolling rows.
    f.Grid->SetRowHeights(0, 20);
    f.Key(VK_END, {ssCtrl});
    EXPECT_EQ(f.Cell().Row, 99999);
    // The 99999 rolling rows make 2999970000 pixels, past the 2147483648 that a signed 32-bit
    // number cannot hold, so the position has to be an Int64.
    EXPECT_GT(f.Grid->GetRowsStartVisPos(), Int64(1) << 31);
    Integer pos = 0, min = 0, max = 0, page = 0;
    // The bar works with Integer values while the grid's position does not fit into one. The
    // checks ask that the values handed over stay in order and that the maximum has not wrapped to
    // a negative number.
    f.Grid->GetVertScrollBarPanel()->GetScrollParams(pos, min, max, page);
    EXPECT_GE(pos, min);
    EXPECT_LE(pos, max);
    EXPECT_GE(max, 0);
    // Up and PgDn are taken near the very end, where page arithmetic is at its largest; they have
    // to lead back to the last row.
    f.Key(VK_UP);
    f.Key(VK_NEXT);
    EXPECT_EQ(f.Cell().Row, 99999);
    f.Driver.Wheel(f.Grid, Point(100, 50), -120);
    EXPECT_EQ(f.Grid->GetTopRow(), 99999);
}

// ---------------------------------------------------------------------------
// Bars and panels

TEST(GridPanelTest, AutoBarAppearsOnePixelPastAnExactFit)
{
    InputGrid f;
    f.Grid->GetVertScrollBar()->SetVisibleMode(sbAutoShowQz);
    f.Grid->GetHorzScrollBar()->SetVisibleMode(sbAutoShowQz);
    // Rows: 1 fixed + 6 rolling of 20 fill 140 exactly.
    f.Grid->SetRowCount(7);
    // The horizontal direction fits exactly as well, six columns of 50 in 300 pixels, so neither
    // bar has a reason to show yet.
    EXPECT_FALSE(f.Grid->GetVertScrollBar()->IsShown());
    // One more pixel makes the rows 141 high in a grid of 140.
    f.Grid->SetRowHeights(6, 21);
    EXPECT_TRUE(f.Grid->GetVertScrollBar()->IsShown());
    // The data area must give up the width of the new bar: its end moves from 300 to 300 less the
    // bar's size.
    EXPECT_EQ(f.Grid->GetColsAxis()->GetContraStart(), 300 - f.Grid->GetVertScrollBar()->GetSize());
    // Counted since the grid was made: the exact fit reported nothing, and the step past it
    // reported once.
    EXPECT_EQ(f.Grid->VisibilityChanges, 1);
}

TEST(GridPanelTest, AlwaysShowsADisabledBarAndNeverShowsNone)
{
    InputGrid f;
    // The default six rows take 120 of the 140 pixels, so there is nothing to scroll and the bar
    // is shown but disabled.
    f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    TControlScrollBarQz* bar = f.Grid->GetVertScrollBarPanel()->GetScrollBar();
    EXPECT_TRUE(f.Grid->GetVertScrollBarPanel()->GetWidth() > 0);
    EXPECT_FALSE(bar->GetEnabled());
    f.Grid->GetVertScrollBar()->SetVisibleMode(sbNeverShowQz);
    // Thirty rows would call for a bar, which makes the panel width of 0 a result of the mode and
    // not of a lack of rows.
    f.Grid->SetRowCount(30);
    EXPECT_EQ(f.Grid->GetVertScrollBarPanel()->GetWidth(), 0);
    f.Key(VK_NEXT);
    EXPECT_GT(f.Grid->GetRowsStartVisPos(), 0) << "the keys still scroll";
}

TEST(GridPanelTest, PanelsPerGripCornerLeftToRight)
{
    struct Case {
        // As the rectangles below show, 2 is the bottom right corner, 1 the top right and 3 the
        // bottom left.
        Byte Corner;
        TRect Vert, Horz, Grip;
    };
    // The bar thickness depends on the system, so the expected rectangles are built from it. With
    // a thickness of 17 the first vertical bar would be (283, 0) to (300, 123).
    const Integer s = GetSystemMetrics(SM_CYHSCROLL);
    const Case cases[] = {
        {2, Rect(300 - s, 0, 300, 140 - s), Rect(0, 140 - s, 300 - s, 140), Rect(300 - s, 140 - s, 300, 140)},
        {1, Rect(300 - s, s, 300, 140 - s), Rect(0, 140 - s, 300 - s, 140), Rect(300 - s, 0, 300, s)},
        {3, Rect(300 - s, 0, 300, 140 - s), Rect(s, 140 - s, 300 - s, 140), Rect(0, 140 - s, s, 140)},
    };
    for (const Case& c : cases) {
        InputGrid f;
        f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
        f.Grid->GetHorzScrollBar()->SetVisibleMode(sbAlwaysShowQz);
        f.Grid->SetSizeGripPosition(c.Corner);
        EXPECT_EQ(f.Grid->GetVertScrollBarPanel()->GetBoundsRect(), c.Vert) << int(c.Corner);
        EXPECT_EQ(f.Grid->GetHorzScrollBarPanel()->GetBoundsRect(), c.Horz) << int(c.Corner);
        // The bottom right grip sits in the panel between the two bars. For the other corners a
        // separate size grip panel is used.
        TSizeGripPanelQz* grip = c.Corner == 2 ? f.Grid->GetCornerPanel() : f.Grid->GetSizeGripPanel();
        EXPECT_EQ(grip->GetBoundsRect(), c.Grip) << int(c.Corner);
        EXPECT_TRUE(grip->GetVisible());
    }
}

TEST(GridPanelTest, CornerIsATriangleWhenTheGripShowsWithoutBars)
{
    InputGrid f;
    // The fixture shows no scroll bars, so this setting alone has to bring up the corner panel.
    f.Grid->SetSizeGripAlwaysShow(true);
    EXPECT_TRUE(f.Grid->GetCornerPanel()->GetTriangleWindow());
    EXPECT_EQ(f.Grid->GetCornerPanel()->GetGripMode(), 2);
    EXPECT_GT(f.Grid->GetCornerPanel()->GetWidth(), 0) << "the grip has a corner to show in";
}

namespace {

// A horizontal bar no thicker than the system's, as the data grid's can be.
class TLimitedBar : public TGridScrollBarQz {
public:
    using TGridScrollBarQz::TGridScrollBarQz;
    bool IsSizeLimited() override { return true; }
};

class TLimitedHorzBarGrid : public TCustomGridQz {
    T_CLASS(TLimitedHorzBarGrid, TCustomGridQz)
public:
    using TCustomGridQz::TCustomGridQz;

protected:
    TGridScrollBarQz* CreateScrollBar(Byte Kind) override
    {
        // Kind 0 is the horizontal bar. The vertical one comes from the inherited method, so the
        // two bars of one grid differ in their answer to IsSizeLimited.
        return Kind == 0 ? new TLimitedBar(this, Kind) : inherited::CreateScrollBar(Kind);
    }
};

} // namespace

TEST(GridPanelTest, EachPanelTakesTheSizeLimitOfItsOwnBar)
{
    GridOnForm<TLimitedHorzBarGrid> f;
    f.Grid->GetHorzScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    // The answers must differ. A panel that asked the wrong bar, or a limit shared by both panels,
    // would fail one of the two checks.
    EXPECT_TRUE(f.Grid->GetHorzScrollBarPanel()->GetSizeLimited());
    EXPECT_FALSE(f.Grid->GetVertScrollBarPanel()->GetSizeLimited());
}

// The bar proposes a thumb position; the grid takes the row under it, and
// the bar shows the grid's position, not its own proposal.
TEST(GridPanelTest, BarNeverMovesByItself)
{
    ScrollGrid f;
    f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    TControlScrollBarQz* bar = f.Grid->GetVertScrollBarPanel()->GetScrollBar();
    // 57 lies in the row from 40 to 60, past its middle at 50, so the grid goes to 60.
    Integer pos = 57;
    // The event is called by hand, as the bar would during a drag. pos goes in by reference and
    // comes back as the place the grid really took.
    bar->OnScroll(bar, scTrack, pos);
    EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 60);
    EXPECT_EQ(pos, 60);
    EXPECT_EQ(bar->GetPosition(), 60);
}

// ---------------------------------------------------------------------------
// Size grip

TEST(GridSizeGripTest, ActiveGripResizesItsFormKeepingTheOppositeEdges)
{
    // Corner 2 is the bottom right, where the top left edges stay put. Corner 0 is the top left,
    // where the right and bottom edges must stay.
    for (Byte corner : {Byte(2), Byte(0)}) {
        InputGrid f;
        f.Form->SetBorderStyle(bsSizeable);
        f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
        f.Grid->GetHorzScrollBar()->SetVisibleMode(sbAlwaysShowQz);
        f.Grid->SetSizeGripAlwaysShow(true);
        f.Grid->SetSizeGripPosition(corner);
        TSizeGripPanelQz* grip = corner == 2 ? f.Grid->GetCornerPanel() : f.Grid->GetSizeGripPanel();
        // An inactive grip would ignore the drag, so the test stops here instead of reporting
        // misleading sizes.
        ASSERT_TRUE(grip->IsGripActive());
        const TRect before = f.Form->GetBoundsRect();
        f.Driver.MouseDown(grip, Point(2, 2));
        // The drag runs from (2, 2) to (12, 7), 10 across and 5 down. For corner 2 these are added
        // to the right and bottom edges, for corner 0 to the left and top ones.
        f.Driver.MouseMove(grip, Point(12, 7));
        f.Driver.MouseUp(grip, Point(12, 7));
        const TRect after = f.Form->GetBoundsRect();
        if (corner == 2)
            EXPECT_EQ(after, Rect(before.Left, before.Top, before.Right + 10, before.Bottom + 5));
        else
            EXPECT_EQ(after, Rect(before.Left + 10, before.Top + 5, before.Right, before.Bottom));
    }
}

TEST(GridSizeGripTest, InactiveGripDoesNothing)
{
    InputGrid f;
    f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    f.Grid->GetHorzScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    TSizeGripPanelQz* grip = f.Grid->GetCornerPanel();
    // Mode 0 switches the grip off while the panel stays between the two bars, so the presses
    // still reach it.
    grip->SetGripMode(0);
    const TRect before = f.Form->GetBoundsRect();
    f.Driver.MouseDown(grip, Point(2, 2));
    f.Driver.MouseMove(grip, Point(12, 7));
    f.Driver.MouseUp(grip, Point(12, 7));
    EXPECT_EQ(f.Form->GetBoundsRect(), before);
}

// ---------------------------------------------------------------------------
// Repaint economy, seen through the paint hook

// The client rectangles of the grid's paints while Body runs.
QRegion GridPaints(InputGrid& f, const std::function<void()>& Body)
{
    // Nothing pending before: the first paint may lay the grid out, which
    // asks for another.
    f.Driver.Grab(f.Grid);
    f.Driver.Grab(f.Grid);
    QRegion painted;
    SetPaintHook([&](HWND Wnd, const std::vector<TRect>& Rects) {
        if (Wnd == f.Grid->GetHandle())
            for (const TRect& r : Rects)
                painted += QRect(r.Left, r.Top, r.Width(), r.Height());
    });
    // Declared after painted, so the hook is taken away before the region it writes to is
    // destroyed.
    const auto unhook = qScopeGuard([] { SetPaintHook(nullptr); });
    Body();
    // Body mostly just invalidates. This grab makes the grid carry out its pending paints while
    // the hook is still listening.
    f.Driver.Grab(f.Grid);
    return painted;
}

TEST(GridRepaintTest, ALineScrollPaintsOnlyTheUncoveredStrip)
{
    ScrollGrid f;
    TGridAxisDataQz* cols = f.Grid->GetColsAxis();
    TGridAxisDataQz* rows = f.Rows();
    const QRegion down = GridPaints(f, [&] { f.Grid->HandleScrollBarEvent(true, ScrollLineDown, false, 0); });
    // The strip is the bottom 20 pixels over the full client width, fixed column included. QRect
    // built from two points counts the second as inside, hence the -1 on both ends.
    EXPECT_EQ(down, QRegion(QRect(QPoint(cols->GetGridClientStart(), rows->GetContraStart() - 20),
                                  QPoint(cols->GetGridClientStop() - 1, rows->GetContraStart() - 1))));
    // Across, the uncovered strip is one column of 50 at the right end, over the full client
    // height with the fixed row included.
    const QRegion right = GridPaints(f, [&] { f.Grid->HandleScrollBarEvent(false, ScrollLineDown, false, 0); });
    EXPECT_EQ(right, QRegion(QRect(QPoint(cols->GetRolStopPos() - 50, rows->GetGridClientStart()),
                                   QPoint(cols->GetRolStopPos() - 1, rows->GetGridClientStop() - 1))));
}

TEST(GridRepaintTest, AVisibleBackgroundPictureRepaintsEverythingOnAScroll)
{
    ScrollGrid f;
    TBitmap bitmap;
    bitmap.SetSize(40, 30);
    TPicture picture;
    picture.SetGraphic(&bitmap);
    f.Grid->GetBackgroundData()->SetPicture(&picture);
    // With the picture visible the same line scroll must repaint the whole 300 x 140 and not just
    // the 20-pixel strip of the test above.
    f.Grid->GetBackgroundData()->SetVisible(true);
    const QRegion painted = GridPaints(f, [&] { f.Grid->HandleScrollBarEvent(true, ScrollLineDown, false, 0); });
    EXPECT_EQ(painted.boundingRect(), QRect(0, 0, 300, 140));
    EXPECT_EQ(f.Driver.Grab(f.Grid), f.Grab()) << "and looks like a fresh paint";
}

TEST(GridRepaintTest, HotTrackingRepaintsTheTwoCellsItMovesBetween)
{
    InputGrid f;
    f.Grid->HotTrack = true;
    f.Driver.MouseMove(f.Grid, Point(125, 45)); // (2, 2): 100 .. 150, 40 .. 60
    const QRegion painted = GridPaints(f, [&] { f.Driver.MouseMove(f.Grid, Point(175, 45)); });
    // Old cell 100 to 150 and new cell 150 to 200 lie side by side in row 2, so together they are
    // one rectangle 100 wide and 20 high.
    EXPECT_EQ(painted, QRegion(QRect(100, 40, 100, 20)));
    // (180, 50) is still in cell (3, 2), which spans 150 to 200 and 40 to 60.
    EXPECT_TRUE(GridPaints(f, [&] { f.Driver.MouseMove(f.Grid, Point(180, 50)); }).isEmpty())
        << "moving inside the cell repaints nothing";
}

TEST(GridMouseTest, MirroredPointerBeyondAnEdgeGrowsTheSelectionPerTick)
{
    InputGrid f;
    f.Grid->SetBiDiMode(bdRightToLeft);
    f.Grid->SetOptions(f.Grid->GetOptions() + TGridOptions{goRangeSelect});
    f.Grid->SetColCount(20);
    // Mirrored columns are counted from the right edge, so w less the usual x finds the same cell:
    // w - 125 is column 2.
    const Integer w = f.Grid->GetClientWidth();
    f.Press(w - 125, 45); // (2, 2), mirrored
    ASSERT_EQ(f.Cell(), GridCoord(2, 2));
    // On the left side the column numbers rise in this direction, so waiting there makes the
    // anchor column grow by one per tick.
    f.Driver.MouseMove(f.Grid, Point(-40, 45)); // beyond the far (left) edge
    const Integer before = f.Grid->GetAnchorCell().Col;
    f.Driver.Advance(60);
    EXPECT_EQ(f.Grid->GetAnchorCell().Col, before + 1);
    f.Driver.MouseMove(f.Grid, Point(w - 20, 45)); // over the fixed column, on the right
    // Read anew after the move, since the move may have changed the anchor. Over the fixed column
    // the ticks run backward, one column less each time.
    const Integer back = f.Grid->GetAnchorCell().Col;
    f.Driver.Advance(60);
    EXPECT_EQ(f.Grid->GetAnchorCell().Col, back - 1);
    f.Release(w - 20, 45);
}

TEST(GridSizeGripTest, ModeOneIsActiveOnlyAtTheSizableCornerOfItsForm)
{
    InputGrid f;
    f.Form->SetBorderStyle(bsSizeable);
    f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    f.Grid->GetHorzScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    TSizeGripPanelQz* grip = f.Grid->GetCornerPanel();
    grip->SetGripMode(1);
    EXPECT_FALSE(grip->IsGripActive()) << "the grid does not reach the form's corner";
    // Filling the client area brings the grid's bottom right corner to that of the form. The size
    // is read after the border style was set, because the border affects the client area.
    f.Grid->SetBounds(0, 0, f.Form->GetClientWidth(), f.Form->GetClientHeight());
    EXPECT_TRUE(grip->IsGripActive());
    f.Form->SetBorderStyle(bsSingle);
    EXPECT_FALSE(grip->IsGripActive()) << "a form of fixed size";
}

// A top corner's glyph is the bottom corner's turned upside down.
TEST(GridSizeGripTest, TheTopRightGripShowsTheGlyphUpsideDown)
{
    // Declared outside the loop because each grid and its grip are gone at the end of their round,
    // while the pictures are compared afterwards.
    QImage bottom, top;
    for (const Byte corner : {Byte(2), Byte(1)}) {
        InputGrid f;
        f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
        f.Grid->GetHorzScrollBar()->SetVisibleMode(sbAlwaysShowQz);
        f.Grid->SetSizeGripAlwaysShow(true);
        f.Grid->SetSizeGripPosition(corner);
        TSizeGripPanelQz* grip = corner == 2 ? f.Grid->GetCornerPanel() : f.Grid->GetSizeGripPanel();
        grip->Invalidate();
        (corner == 2 ? bottom : top) = f.Driver.Grab(grip);
    }
    ASSERT_EQ(bottom.size(), top.size());
    // If the glyph looked the same upside down, the last check would pass even for a grip that was
    // not turned. The arguments of mirrored are horizontal, then vertical.
    EXPECT_NE(bottom, bottom.mirrored(false, true)) << "the glyph is not symmetric";
    EXPECT_EQ(top, bottom.mirrored(false, true));
}

TEST(GridPanelTest, PanelsRightToLeftMirrorTheBars)
{
    const Integer s = GetSystemMetrics(SM_CYHSCROLL);
    InputGrid f;
    f.Grid->SetBiDiMode(bdRightToLeft);
    f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    f.Grid->GetHorzScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    f.Grid->PlaceScrollBarPanels();
    // The vertical bar moves to the left edge, the horizontal one starts after it, and the corner
    // between them goes to the bottom left without a new grip position being set.
    EXPECT_EQ(f.Grid->GetVertScrollBarPanel()->GetBoundsRect(), Rect(0, 0, s, 140 - s));
    EXPECT_EQ(f.Grid->GetHorzScrollBarPanel()->GetBoundsRect(), Rect(s, 140 - s, 300, 140));
    EXPECT_EQ(f.Grid->GetCornerPanel()->GetBoundsRect(), Rect(0, 140 - s, s, 140));
}

// Changing the reading direction moves the bars at once, not at the next
// scroll.
TEST(GridPanelTest, TheBarsChangeSidesWithTheReadingDirection)
{
    const Integer s = GetSystemMetrics(SM_CYHSCROLL);
    InputGrid f;
    f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    f.Grid->GetHorzScrollBar()->SetVisibleMode(sbAlwaysShowQz);
    f.Grid->SetBiDiMode(bdRightToLeft);
    // Here no PlaceScrollBarPanels is called: changing the direction has to place the panels
    // itself, and changing it back has to restore the right side.
    EXPECT_EQ(f.Grid->GetVertScrollBarPanel()->GetBoundsRect(), Rect(0, 0, s, 140 - s));
    f.Grid->SetBiDiMode(bdLeftToRight);
    EXPECT_EQ(f.Grid->GetVertScrollBarPanel()->GetBoundsRect(), Rect(300 - s, 0, 300, 140 - s));
}

} // namespace

// The thumb of the grid's own vertical bar dragged with the mouse: with
// Tracking the rows follow the drag, without it they move when the thumb
// is let go.
TEST(GridScrollTest, DraggingTheThumbTracksOnlyWithTracking)
{
    for (bool tracking : {true, false}) {
        SCOPED_TRACE(tracking ? "tracking" : "not tracking");
        ScrollGrid f;
        f.Grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowQz);
        f.Grid->GetVertScrollBar()->SetTracking(tracking);
        TControlScrollBarQz* bar = f.Grid->GetVertScrollBarPanel()->GetScrollBar();
        // Events are run first so that the bar is laid out before the centre of its thumb is asked
        // for.
        f.Driver.ProcessEvents();
        const TPoint from = f.Driver.ScrollThumbCenter(bar);
        const TPoint to = Point(from.X, from.Y + 30);
        f.Driver.MouseDown(bar, from);
        // The left button is passed as held, which makes this move part of a drag.
        f.Driver.MouseMove(bar, to, {ssLeft});
        if (tracking)
            EXPECT_GT(f.Grid->GetRowsStartVisPos(), 0);
        else
            EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 0);
        // Remembered before the release. How far 30 pixels of thumb travel scroll depends on the
        // bar's size, so the test compares positions and names no exact row.
        const Int64 during = f.Grid->GetRowsStartVisPos();
        f.Driver.MouseUp(bar, to);
        EXPECT_GT(f.Grid->GetRowsStartVisPos(), 0);
        if (tracking)
            EXPECT_EQ(f.Grid->GetRowsStartVisPos(), during) << "the release keeps the tracked place";
    }
}
