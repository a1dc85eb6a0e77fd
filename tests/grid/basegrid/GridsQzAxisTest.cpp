// The per-axis cell model against a fake grid that records its callbacks.
#include "GridsQz.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lays its one axis out over the client extent 0 .. ViewStop and counts
// every call the axis makes.
struct TFakeAxisGrid : IGridAxisOwnerQz {
    TGridAxisDataQz Axis{this};
    // With cells of 20, a view of 45 shows cells 0 and 1 whole and 5 pixels of cell 2, so the last
    // visible and the last fully visible cell differ.
    Integer ViewStop = 45;
    int CelLenChanges = 0;
    int CountChanges = 0;
    int Layouts = 0;
    int Moves = 0;
    int Recalcs = 0;
    int Scrolls = 0;
    Integer LastIndex = -1;
    Integer LastOldLen = -1;
    Int64 LastOldPos = -1;

    // A new axis as the grid makes it: F fixed and R rolling cells of Len.
    explicit TFakeAxisGrid(Integer Fixed = 0, Integer Rolling = 5, Integer Len = 20)
    {
        // The default extent has to come first, because cells take it at the moment they are
        // created.
        Axis.SetDefaultCelLen(Len);
        Axis.SetFixedCelCount(Fixed);
        // SetRolCelCount refuses anything below 1, so an axis without rolling cells is made by not
        // calling it.
        if (Rolling > 0)
            Axis.SetRolCelCount(Rolling);
        UpdateLayout();
        Axis.RolLen(); // brings positions and visible cells up to date
        // Building the axis raises callbacks too; clearing them lets a test count only what its
        // own calls cause.
        Reset();
    }
    // Clears the counters only. The Last... values and the axis, including its stale flag, stay as
    // they are.
    void Reset() { CelLenChanges = CountChanges = Layouts = Moves = Recalcs = Scrolls = 0; }
    // RecalcAxes has no counter, so a call to it does not show in this sum.
    int Callbacks() const { return CelLenChanges + CountChanges + Layouts + Moves + Recalcs + Scrolls; }

    void CelLenChanged(TGridAxisDataQz*, Integer Index, Integer OldLen) override
    {
        ++CelLenChanges;
        LastIndex = Index;
        LastOldLen = OldLen;
    }
    // Only counts and does not lay out, so a layout seen after a count change was asked for by the
    // axis itself.
    void CelCountChanged() override { ++CountChanges; }
    void UpdateLayout() override
    {
        ++Layouts;
        Axis.LayoutArea(0, ViewStop, 0, 0, 0);
    }
    void CelsMoved(TGridAxisDataQz*, Integer FromIndex, Integer) override
    {
        ++Moves;
        LastIndex = FromIndex;
    }
    // New positions can change which cells are visible, so the layout is run again. This is why
    // one recalculation shows up as one Recalcs and one Layouts.
    void AxisPositionsRecalculated() override
    {
        ++Recalcs;
        UpdateLayout();
    }
    void RecalcAxes() override { Axis.CheckRecalcRolPositions(); }
    void AxisStartVisPosChanged(TGridAxisDataQz*, Int64 OldPos) override
    {
        ++Scrolls;
        LastOldPos = OldPos;
    }
};

// Collects the start of each rolling cell, counted from the start of the first: extents 7, 20, 20
// read as 0, 7, 27. The total length, 47, is not part of the list.
std::vector<Int64> Positions(TGridAxisDataQz& Axis)
{
    std::vector<Int64> result;
    for (Integer i = 0; i < Axis.GetRolCelCount(); ++i)
        result.push_back(Axis.GetRolLocCelPos(i));
    return result;
}

// Reads the cells by grid index, which runs through the fixed, then the rolling, then the contra
// cells.
std::vector<Integer> Extents(const TGridAxisDataQz& Axis)
{
    std::vector<Integer> result;
    for (Integer i = 0; i < Axis.GetFullCelCount(); ++i)
        result.push_back(Axis.GetCelLen(i));
    return result;
}

// Returns the text of the exception the call raises. An exception of a type other than E passes
// through and fails the test, while the fallback text makes a call that raises nothing fail with a
// readable difference.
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

TEST(GridAxisTest, NewAxisHasPrefixPositionsAndLength)
{
    TFakeAxisGrid grid;
    EXPECT_EQ(Positions(grid.Axis), (std::vector<Int64>{0, 20, 40, 60, 80}));
    EXPECT_EQ(grid.Axis.RolLen(), 100);
}

TEST(GridAxisTest, AxisWithoutRollingCellsReadsAsEmpty)
{
    TFakeAxisGrid grid(0, 0);
    EXPECT_EQ(grid.Axis.RolLen(), 0);
    // The limit is the length itself, here 0, so 1 is already too far.
    EXPECT_EQ(MessageOf<Exception>([&] { grid.Axis.SetRolStartVisPos(1); }), "RolStartVisPos can't be > RolLen");
}

TEST(GridAxisTest, LocateFindsTheCellAtOrBeforeAPosition)
{
    TFakeAxisGrid grid;
    struct Case { Int64 Pos; Integer Index; Int64 Offset; };
    // The starts are 0, 20, 40, 60 and 80. The index is held within the cells but the offset is
    // not: -5 gives cell 0 with offset -5, and 150 gives cell 4 with 150 - 80 = 70, more than the
    // cell's extent of 20.
    for (const Case& c : {Case{40, 2, 0}, Case{39, 1, 19}, Case{-5, 0, -5}, Case{150, 4, 70}, Case{0, 0, 0},
                          Case{80, 4, 0}, Case{61, 3, 1}}) {
        // No case expects -1, so a search that leaves either result unset fails.
        Integer index = -1;
        Int64 offset = -1;
        grid.Axis.FindRolCelAtPos(index, offset, c.Pos);
        EXPECT_EQ(index, c.Index) << c.Pos;
        EXPECT_EQ(offset, c.Offset) << c.Pos;
    }
}

// With zero-extent cells several starts are equal; the search steps, not the
// first or last of the equal run, decide which cell answers.
TEST(GridAxisTest, LocateWithEqualStartsFollowsTheSearchSteps)
{
    struct Case { TGridPositionsQz Positions; Int64 Pos; Integer Index; Int64 Offset; };
    const Case cases[] = {
        // mid 2 holds 10: found at once.
        {{0, 10, 10, 10, 20}, 10, 2, 0},
        // mid 3 (20) > 10, hi 3, mid 1 (10) found: not cell 2 or 3.
        {{0, 10, 10, 20, 20, 30, 40}, 10, 1, 0},
        // 15 > mid 2 (10): lo 2, mid 3 (10): lo 3, mid 3 again: cell 3 offset 5.
        {{0, 10, 10, 10, 20}, 15, 3, 5},
        // 25 between the equal 20s and 30: mid 3 (20) lo 3, mid 4 (20) lo 4, mid 5 (30) hi 5, mid 4.
        {{0, 10, 10, 20, 20, 30, 40}, 25, 4, 5},
        // Before the first and beyond the last start.
        {{5, 5, 5}, 5, 0, 0},
        {{0, 0, 0, 7}, 7, 3, 0},
    };
    for (const Case& c : cases) {
        Integer index = -1;
        Int64 offset = -1;
        LocateInPosArray(c.Positions, index, offset, c.Pos);
        EXPECT_EQ(index, c.Index) << c.Pos;
        EXPECT_EQ(offset, c.Offset) << c.Pos;
    }
}

TEST(GridAxisTest, VisibleCellsOfA45PixelView)
{
    TFakeAxisGrid grid;
    // Cell 1 ends at 40, inside the view of 45, while cell 2 runs from 40 to 60 and is cut off.
    EXPECT_EQ(grid.Axis.GetFirstVisRolCel(), 0);
    EXPECT_EQ(grid.Axis.GetLastVisRolCel(), 2);
    EXPECT_EQ(grid.Axis.GetLastFullVisRolCel(), 1);
    EXPECT_EQ(grid.Axis.GetRolClientLen(), 45);
    EXPECT_EQ(grid.Axis.GetRolStopPos(), 45);

    // The view now covers 25 up to 70. Cell 1 starts at 20, hence the offset of 5; cell 2 ends at
    // 60 and fits, and cell 3 ends at 80 and does not.
    grid.Axis.SetRolStartVisPos(25);
    EXPECT_EQ(grid.Axis.GetFirstVisRolCel(), 1);
    EXPECT_EQ(grid.Axis.GetFirstVisRolCelOffset(), 5);
    EXPECT_EQ(grid.Axis.GetLastVisRolCel(), 3); // pixel 69 in cell 3 at offset 9
    EXPECT_EQ(grid.Axis.GetLastFullVisRolCel(), 2);
}

TEST(GridAxisTest, FixedCellsFillingTheViewGiveTheLastVisibleCells)
{
    struct Case { Integer ViewStop; Integer LastVis; Integer LastFullVis; };
    // Three fixed cells of 30: running sums 30, 60, 90.
    for (const Case& c : {Case{30, 0, 0}, Case{45, 2, 1}, Case{60, 1, 1}, Case{75, 2, 2}, Case{0, 1, 0}}) {
        TFakeAxisGrid grid(3, 5, 30);
        grid.ViewStop = c.ViewStop;
        grid.UpdateLayout();
        Integer lastVis = 0;
        Integer lastFullVis = 0;
        grid.Axis.CalcLastVisRolCels(lastVis, lastFullVis);
        EXPECT_EQ(lastVis, c.LastVis) << c.ViewStop;
        EXPECT_EQ(lastFullVis, c.LastFullVis) << c.ViewStop;
    }
    // The fixed cells' sum never reaches the contra start behind a margin.
    TFakeAxisGrid grid(3, 5, 30);
    grid.Axis.LayoutArea(0, 100, 20, 0, 0); // fixed boundary 110, contra start 100
    Integer lastVis = 0;
    Integer lastFullVis = 0;
    grid.Axis.CalcLastVisRolCels(lastVis, lastFullVis);
    // The extents add up to 90, short of 100. The margin of 20 moves the boundary to 110 but is
    // not part of the sum, so no cell is found and both results are -1.
    EXPECT_EQ(lastVis, -1);
    EXPECT_EQ(lastFullVis, -1);
    grid.Axis.LayoutArea(0, 200, 0, 0, 0);
    grid.Axis.ShrinkCellArea(200); // contra start 0: reached at once
    grid.Axis.CalcLastVisRolCels(lastVis, lastFullVis);
    EXPECT_EQ(lastVis, 1);
    EXPECT_EQ(lastFullVis, 0);
}

TEST(GridAxisTest, RolCelCountGrowsAndShrinksAtTheEnd)
{
    TFakeAxisGrid grid;
    // The odd extent marks cell 0, so the lists below show that cells are removed and added at the
    // other end.
    grid.Axis.SetRolCelLen(0, 7);
    EXPECT_EQ(MessageOf<Exception>([&] { grid.Axis.SetRolCelCount(0); }), "RolCelCount can't be less then 1");
    EXPECT_EQ(grid.Axis.GetRolCelCount(), 5);

    grid.Axis.SetRolCelCount(3);
    EXPECT_EQ(Extents(grid.Axis), (std::vector<Integer>{7, 20, 20}));
    EXPECT_EQ(grid.Axis.RolLen(), 47);

    // A new default reaches only the cells made after it: the two old cells keep 20 and the two
    // new ones get 9, starting at 47 and 56.
    grid.Axis.SetDefaultCelLen(9);
    grid.Axis.SetRolCelCount(5);
    EXPECT_EQ(Extents(grid.Axis), (std::vector<Integer>{7, 20, 20, 9, 9}));
    EXPECT_EQ(Positions(grid.Axis), (std::vector<Int64>{0, 7, 27, 47, 56}));
}

TEST(GridAxisTest, InsertAndDeleteInTheMiddle)
{
    TFakeAxisGrid grid;
    grid.Axis.SetRolCelLen(1, 5);
    grid.Reset();
    // The extents 5 and 3 tell the cells apart. Inserting at 1 pushes the marked cell from index 1
    // to 3, and deleting three cells from 0 then makes it the first.
    grid.Axis.SetDefaultCelLen(3);
    grid.Axis.InsertRolCels(1, 2);
    EXPECT_EQ(Extents(grid.Axis), (std::vector<Integer>{20, 3, 3, 5, 20, 20, 20}));
    EXPECT_EQ(grid.CountChanges, 1);
    grid.Axis.DeleteRolCels(0, 3);
    EXPECT_EQ(Extents(grid.Axis), (std::vector<Integer>{5, 20, 20, 20}));
    EXPECT_EQ(Positions(grid.Axis), (std::vector<Int64>{0, 5, 25, 45}));
}

TEST(GridAxisTest, ContraCellsGetTheDefaultExtentAndRelayout)
{
    TFakeAxisGrid grid(1);
    grid.Axis.SetContraCelCount(2);
    EXPECT_EQ(grid.CountChanges, 1);
    // Contra cells take space from the view, and the layout follows at once; changed rolling
    // extents wait until the positions are next read.
    EXPECT_EQ(grid.Layouts, 1);
    EXPECT_EQ(Extents(grid.Axis), (std::vector<Integer>{20, 20, 20, 20, 20, 20, 20, 20}));
    EXPECT_EQ(grid.Axis.GetFullCelCount(), 8);
    EXPECT_EQ(MessageOf<Exception>([&] { grid.Axis.SetContraCelCount(-1); }),
              "ContraCelCount can't be less then 0");
    EXPECT_EQ(grid.Axis.GetContraCelCount(), 2);
}

TEST(GridAxisTest, ExtentSettersReportTheGridIndexAndOldExtent)
{
    TFakeAxisGrid grid(2);
    grid.Axis.SetContraCelCount(1);
    struct Case { Integer GridIndex; int CountChanges; };
    // fixed, rolling (also a count change and stale positions), contra
    for (const Case& c : {Case{1, 0}, Case{7, 0}, Case{3, 1}}) {
        grid.Reset();
        grid.Axis.SetCelLen(c.GridIndex, 33);
        EXPECT_EQ(grid.CelLenChanges, 1);
        EXPECT_EQ(grid.LastIndex, c.GridIndex);
        EXPECT_EQ(grid.LastOldLen, 20);
        EXPECT_EQ(grid.CountChanges, c.CountChanges);
        EXPECT_EQ(grid.Axis.GetPositionsStale(), c.CountChanges == 1);
        EXPECT_EQ(grid.Axis.GetCelLen(c.GridIndex), 33);
    }
}

TEST(GridAxisTest, SettingAnEqualValueRaisesNoCallback)
{
    TFakeAxisGrid grid(1);
    grid.Axis.SetContraCelCount(1);
    grid.Axis.SetFrozenCelCount(1);
    grid.Reset();
    // Each call repeats a value the axis already holds: 20 from the constructor, the counts set
    // above and the initial scroll position 0.
    const std::vector<std::function<void()>> calls = {
        [&] { grid.Axis.SetCelLen(0, 20); },
        [&] { grid.Axis.SetFixedCelLen(0, 20); },
        [&] { grid.Axis.SetRolCelLen(2, 20); },
        [&] { grid.Axis.SetContraCelLen(0, 20); },
        [&] { grid.Axis.SetRolCelCount(5); },
        [&] { grid.Axis.SetContraCelCount(1); },
        [&] { grid.Axis.SetFrozenCelCount(1); },
        [&] { grid.Axis.SetRolStartVisPos(0); },
    };
    for (const auto& call : calls)
        call();
    EXPECT_EQ(grid.Callbacks(), 0);
    EXPECT_FALSE(grid.Axis.GetPositionsStale());
}

TEST(GridAxisTest, ManyExtentChangesCostOneRecalculationAndOneLayout)
{
    TFakeAxisGrid grid(0, 1000);
    // The new extents run from 10 to 16 and never equal the old 20, so each of the 1000 calls is a
    // real change.
    for (Integer i = 0; i < 1000; ++i)
        grid.Axis.SetRolCelLen(i, 10 + i % 7);
    EXPECT_EQ(grid.Recalcs, 0);
    EXPECT_EQ(grid.Layouts, 0);
    EXPECT_TRUE(grid.Axis.GetPositionsStale());

    Int64 expected = 0;
    for (Integer i = 0; i < 1000; ++i)
        expected += 10 + i % 7;
    // The first read recalculates and clears the stale flag; the second finds it clear, which
    // keeps the count of recalculations at 1.
    EXPECT_EQ(grid.Axis.RolLen(), expected);
    EXPECT_EQ(grid.Axis.RolLen(), expected);
    EXPECT_EQ(grid.Recalcs, 1);
    EXPECT_EQ(grid.Layouts, 1);
}

TEST(GridAxisTest, PositionsStayExactBeyond32Bits)
{
    // Each extent of 2,000,000,000 still fits in 32 bits, but the sum of two does not, so starts
    // and length need 64.
    TFakeAxisGrid grid(0, 3, 2000000000);
    EXPECT_EQ(grid.Axis.RolLen(), 6000000000LL);
    EXPECT_EQ(grid.Axis.GetRolLocCelPos(2), 4000000000LL);
    grid.Axis.SetRolStartVisPos(5000000000LL);
    EXPECT_EQ(grid.Axis.GetFirstVisRolCel(), 2);
    // Cell 2 starts at 4,000,000,000, which leaves 1,000,000,000 of it scrolled away.
    EXPECT_EQ(grid.Axis.GetFirstVisRolCelOffset(), 1000000000);
    EXPECT_EQ(grid.Axis.GetRolStopPos(), 45);
}

TEST(GridAxisTest, SetRolStartVisCelSnapsOrStopsAtTheEnd)
{
    struct Case { Integer Index; bool Snap; Int64 Pos; };
    // The furthest useful scroll is 100 - 45 = 55. Cell 4 starts at 80, so without snapping the
    // position stops at 55; with snapping it moves on to the next cell start, 60. Indexes outside
    // the cells are brought to the nearest one: -3 acts as 0 and 99 as 4.
    for (const Case& c : {Case{4, true, 60}, Case{4, false, 55}, Case{1, false, 20}, Case{-3, true, 0},
                          Case{99, true, 60}}) {
        TFakeAxisGrid grid;
        grid.Axis.SetRolStartVisCel(c.Index, c.Snap);
        EXPECT_EQ(grid.Axis.GetRolStartVisPos(), c.Pos) << c.Index << c.Snap;
    }
    TFakeAxisGrid grid;
    // Cell 4 ends at 100, so the view must start at 55 or later, and the first cell to do so is 3,
    // at 60.
    EXPECT_EQ(grid.Axis.GetFirstCelToShowLast(4), 3);
    EXPECT_EQ(grid.Axis.GetFirstCelToShowLast(0), 0);
    grid.Axis.SetRolCelLen(4, 60); // longer than the view
    // No start shows 60 pixels in a view of 45, so the cell itself comes first.
    EXPECT_EQ(grid.Axis.GetFirstCelToShowLast(4), 4);
}

TEST(GridAxisTest, RolStartVisPosAcceptsRolLenAndRefusesBeyond)
{
    TFakeAxisGrid grid;
    // The setter checks against the length only and does not clamp to 55. At 100 the last cell is
    // still reported as the first visible one, with its whole extent of 20 as the offset.
    grid.Axis.SetRolStartVisPos(100);
    EXPECT_EQ(grid.Scrolls, 1);
    EXPECT_EQ(grid.LastOldPos, 0);
    EXPECT_EQ(grid.Axis.GetFirstVisRolCel(), 4);
    EXPECT_EQ(grid.Axis.GetFirstVisRolCelOffset(), 20);

    EXPECT_EQ(MessageOf<Exception>([&] { grid.Axis.SetRolStartVisPos(101); }), "RolStartVisPos can't be > RolLen");
    // The check comes before the change: a refused position leaves the old one in place and
    // reports no scroll.
    EXPECT_EQ(grid.Axis.GetRolStartVisPos(), 100);
    EXPECT_EQ(grid.Scrolls, 1);

    // The clamp is stricter than the setter: it stops at 100 - 45 = 55, where the last cell ends
    // at the view's edge.
    EXPECT_EQ(grid.Axis.ClampRolStartVisPos(100), 55);
    EXPECT_EQ(grid.Axis.ClampRolStartVisPos(-4), 0);
}

TEST(GridAxisTest, MoveCelWithinEachAreaAndNotAcross)
{
    TFakeAxisGrid grid(2);
    grid.Axis.SetContraCelCount(2);
    // Extents 1, 2 and 3 mark the first cell of each area, at grid indexes 0, 2 and 7, so each
    // move can be followed in the final list.
    grid.Axis.SetFixedCelLen(0, 1);
    grid.Axis.SetRolCelLen(0, 2);
    grid.Axis.SetContraCelLen(0, 3);
    // Reading the length clears the stale flag, so finding it set later proves that the rolling
    // move set it.
    grid.Axis.RolLen();
    grid.Reset();

    grid.Axis.MoveCel(0, 1);
    grid.Axis.MoveCel(2, 6);
    EXPECT_TRUE(grid.Axis.GetPositionsStale());
    grid.Axis.MoveCel(7, 8);
    EXPECT_EQ(Extents(grid.Axis), (std::vector<Integer>{20, 1, 20, 20, 20, 20, 2, 20, 3}));
    EXPECT_EQ(grid.Moves, 3);
    EXPECT_EQ(grid.Axis.RolLen(), 82);

    TFakeAxisGrid one(1);
    one.Reset();
    // With one fixed cell, index 1 is already a rolling cell. The move is refused before the owner
    // is told of it.
    EXPECT_EQ(MessageOf<Exception>([&] { one.Axis.MoveCel(0, 1); }),
              "MoveCel in different areas[FromIndex:0, ToIndex:1");
    EXPECT_EQ(one.Moves, 0);
}

TEST(GridAxisTest, LineScrollStepIsATwentiethOfTheView)
{
    // The division drops the remainder, 45 / 20 = 2, and the step never falls below 1: 15 / 20
    // would give 0, and a line scroll would not move.
    for (auto [view, step] : {std::pair{400, 20}, std::pair{15, 1}, std::pair{45, 2}}) {
        TFakeAxisGrid grid;
        grid.ViewStop = view;
        grid.UpdateLayout();
        EXPECT_EQ(grid.Axis.GetLineScrollStep(), step) << view;
    }
}

TEST(GridAxisTest, MirrorRectSwapsTheSides)
{
    TFakeAxisGrid grid;
    grid.Axis.LayoutArea(10, 110, 0, 0, 0);
    TRect r = Rect(20, 5, 50, 9);
    // A position x becomes 100 - x, where 100 is the width 110 - 10; the start of 10 is not added.
    // The old right side 50 gives the new left side 50, and the old left side 20 gives the new
    // right side 80, so left stays below right.
    grid.Axis.MirrorRect(r);
    EXPECT_EQ(r, Rect(50, 5, 80, 9));
    EXPECT_EQ(grid.Axis.MirrorPos(30), 70);
}

TEST(GridAxisTest, LayoutAreaPlacesTheAreas)
{
    TFakeAxisGrid grid(2);
    grid.Axis.SetContraCelCount(2);
    grid.Axis.SetContraCelLen(1, 30);
    grid.Axis.SetFixedCelLen(0, 7);
    grid.Axis.SetFrozenCelCount(1);
    grid.Axis.LayoutArea(0, 300, 5, 8, 1);
    // The contra extents 20 and 30 make 50, and the last argument of LayoutArea adds 1.
    EXPECT_EQ(grid.Axis.GetContraLen(), 51);
    EXPECT_EQ(grid.Axis.GetContraStart(), 300 - 8 - 51);
    EXPECT_EQ(grid.Axis.GetFixedBoundary(), 5 + 27);
    // Frozen cells are counted from the end of the fixed area: one frozen cell is the second fixed
    // cell with 20, not the first with 7.
    EXPECT_EQ(grid.Axis.GetFrozenLen(), 20);
    grid.Axis.SetFrozenCelCount(5); // more than the fixed cells: counts those that exist
    EXPECT_EQ(grid.Axis.GetFrozenLen(), 27);
}

TEST(GridAxisTest, SameAxisCelLensComparesEveryCell)
{
    TFakeAxisGrid a(1);
    TFakeAxisGrid b(1);
    EXPECT_TRUE(SameAxisCelLens(&a.Axis, &b.Axis));
    b.Axis.SetContraCelCount(1);
    EXPECT_FALSE(SameAxisCelLens(&a.Axis, &b.Axis));
    a.Axis.SetContraCelCount(1);
    // After one fixed and five rolling cells, index 6 is the contra cell. The counts now agree, so
    // only this last extent can make the result false.
    a.Axis.SetCelLen(6, 5);
    EXPECT_FALSE(SameAxisCelLens(&a.Axis, &b.Axis));
}

TEST(GridAxisTest, MoveArrayItemShiftsTheElementsBetween)
{
    std::vector<Integer> values{1, 2, 3, 4};
    // The target is the index in the finished list: 1 is taken out, 2 and 3 move down one place,
    // and 1 lands at index 2.
    MoveArrayItem(values, 0, 2);
    EXPECT_EQ(values, (std::vector<Integer>{2, 3, 1, 4}));
    MoveArrayItem(values, 3, 0);
    EXPECT_EQ(values, (std::vector<Integer>{4, 2, 3, 1}));
    std::vector<Integer> empty;
    // Index 0 does not exist in an empty list; the call has to return without touching an element.
    MoveArrayItem(empty, 0, 0);
    EXPECT_TRUE(empty.empty());
}
