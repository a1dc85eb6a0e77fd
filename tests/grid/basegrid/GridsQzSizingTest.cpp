// Column and row sizing and moving through the real input path: the border
// hit test, the XOR sizing line, column and row drags under the shared
// move line, the drag questions, scrolling while the pointer stays beyond
// an edge, and cancelling.
#include "GridFormFixture.h"
#include "GridToolCtrlsQz.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// Records the moves and can refuse each drag question.
class TDragGrid : public TCustomGridQz {
    T_CLASS(TDragGrid, TCustomGridQz)
public:
    using TCustomGridQz::TCustomGridQz;
    using TCustomGridQz::GetMoveDropAfter;
    using TCustomGridQz::StartColMoving;

    // These flags are off by default. RefuseBegin answers for columns and rows alike, the other
    // two for columns only.
    bool RefuseBegin = false;
    bool RefuseEnd = false;
    bool RefuseCheck = false;
    // One entry per completed move, in order, such as "col 2>4". Comparing the whole list also
    // catches a move reported twice.
    std::vector<String> Moves;

protected:
    // The overrides for beginning and ending a drag leave both indexes as they came and do not ask
    // the base class.
    bool BeginColumnDrag(Integer&, Integer&, const TPoint&) override { return !RefuseBegin; }
    bool BeginRowDrag(Integer&, Integer&, const TPoint&) override { return !RefuseBegin; }
    bool EndColumnDrag(Integer&, Integer&, const TPoint&) override { return !RefuseEnd; }
    bool CheckColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt) override
    {
        // The inherited check runs first, so the base class still does its work when RefuseCheck
        // turns the answer into a refusal.
        return inherited::CheckColumnDrag(Origin, Destination, MousePt) && !RefuseCheck;
    }
    void ColumnMoved(Integer FromIndex, Integer ToIndex) override
    {
        // Recorded before the inherited handling, so the entry is there even if that handling
        // raises.
        Moves.push_back(Format("col %d>%d", {FromIndex, ToIndex}));
        inherited::ColumnMoved(FromIndex, ToIndex);
    }
    void RowMoved(Integer FromIndex, Integer ToIndex) override
    {
        Moves.push_back(Format("row %d>%d", {FromIndex, ToIndex}));
    }
};

// A 400 x 200 grid: two fixed (title) rows of 20, the fixed column 0 (30
// wide) and the frozen column 1 (40 wide), rolling columns 2 .. 7 of 50,
// two contra columns of 40 at the far side; rows of 20. So the fixed
// boundary lies at X 70 and Y 40, the frozen column starts at X 30.
struct DragGrid : GridOnForm<TDragGrid> {
    explicit DragGrid(TGridOptions Options = DefaultGridOptionsQz + TGridOptions{goColSizing, goRowSizing, goColMoving, goRowMoving})
        : GridOnForm<TDragGrid>(400, 200)
    {
        // The frozen column counts as one of these two, which makes column 2 the first rolling
        // one.
        Grid->SetFixedColCount(2);
        Grid->SetFrozenColCount(1);
        Grid->SetFixedRowCount(2);
        // Contra columns are not part of this count: 8 gives the rolling columns 2 to 7, and the
        // contra columns follow as 8 and 9.
        Grid->SetColCount(8);
        Grid->SetRowCount(9);
        Grid->SetContraColCount(2);
        Grid->SetColWidths(0, 30);
        Grid->SetColWidths(1, 40);
        // The six rolling columns need 300 pixels, while at most 400 - 70 - 80 = 250 are left
        // between the fixed and contra columns. They therefore fill the view, which some tests
        // rely on.
        for (Integer c = 2; c < 10; ++c)
            Grid->SetColWidths(c, c < 8 ? 50 : 40);
        Grid->SetOptions(Options);
        Grid->SetFocus();
        // Runs the events the setup has queued, so that they do not fall into the middle of a
        // test.
        Driver.ProcessEvents();
    }
    TGridAxisDataQz* Cols() const { return Grid->GetColsAxis(); }
    void Press(Integer X, Integer Y) { Driver.MouseDown(Grid, Point(X, Y)); }
    void Move(Integer X, Integer Y) { Driver.MouseMove(Grid, Point(X, Y)); }
    void Release(Integer X, Integer Y) { Driver.MouseUp(Grid, Point(X, Y)); }
    // Paints of the grid while Body runs.
    int GridPaints(const std::function<void()>& Body)
    {
        int paints = 0;
        const auto unhook = qScopeGuard([] { SetPaintHook(nullptr); });
        Body();
        Driver.ProcessEvents();
        return paints;
    }
    // In screen coordinates, so compare it with a point that went through Screen().
    TRect MarkBounds() const { return GridMoveLineQz()->GetBoundsRect(); }
    // Inside this struct the name hides the global Screen, which the tests use for the cursors.
    TPoint Screen(Integer X, Integer Y) const { return Grid->ClientToScreen(Point(X, Y)); }
};

// ---------------------------------------------------------------------------
// Sizing

TEST(GridSizingTest, TheHitTestFindsTheBorderUnderThePress)
{
    DragGrid f;
    const Integer contra = f.Cols()->GetContraStart();
    ASSERT_EQ(f.Cols()->GetFixedBoundary(), 70);
    // The cases at the contra start need a rolling column that ends exactly there. With a gap the
    // border would lie elsewhere.
    ASSERT_EQ(f.Cols()->GetRolStopPos(), contra) << "the rolling columns fill the view";
    // GetLastVisRolCel counts from the first rolling column, so the two fixed columns are added to
    // get a grid index.
    const Integer lastVisible = 2 + f.Cols()->GetLastVisRolCel();
    struct Case {
        const char* Name;
        Integer X, Y;
        TGridState State;
        // Checked only for the sizing states. The -1 and 0 of the other cases are fillers.
        Integer Index, Pos;
    };
    // A column border is hit from 3 pixels before it to 4 after: column 2 ends at 70 + 50 = 120,
    // so 117 to 124 hit. A row border reaches from 2 before to 3 after: row 2 ends at 60, so 58 to
    // 63 hit. At the contra start the zone is split: up to the border itself the last visible
    // rolling column is sized, and the 3 pixels after it size contra column 8.
    const Case cases[] = {
        {"title border of column 2, first pixel", 117, 10, gsColSizing, 2, 120},
        {"title border of column 2, last pixel", 124, 30, gsColSizing, 2, 120},
        {"before the zone", 116, 10, gsNormal, -1, 0},
        {"after the zone", 125, 10, gsNormal, -1, 0},
        {"column borders only in the title rows", 120, 50, gsNormal, -1, 0},
        {"row border over the fixed column, first pixel", 10, 58, gsRowSizing, 2, 60},
        {"row border, last pixel", 10, 63, gsRowSizing, 2, 60},
        {"before the row zone", 10, 57, gsNormal, -1, 0},
        {"after the row zone", 10, 64, gsNormal, -1, 0},
        {"row borders not over the frozen column", 50, 60, gsNormal, -1, 0},
        {"frozen border, first pixel", 67, 10, gsColSizing, 1, 70},
        {"frozen border, last pixel", 74, 10, gsColSizing, 1, 70},
        {"before the frozen zone", 66, 10, gsNormal, -1, 0},
        {"the border before the frozen column", 30, 10, gsNormal, -1, 0},
        {"end of the rolling columns", contra - 3, 10, gsColSizing, lastVisible, contra},
        {"at the contra start", contra, 10, gsColSizing, lastVisible, contra},
        {"just after the contra start", contra + 1, 10, gsColSizing, 8, contra},
        {"3 after the contra start", contra + 3, 10, gsColSizing, 8, contra},
        {"4 after the contra start", contra + 4, 10, gsNormal, -1, 0},
        {"between contra columns sizes the later", contra + 37, 10, gsColSizing, 9, contra + 40},
        {"after that zone", contra + 45, 10, gsNormal, -1, 0},
    };
    for (const Case& c : cases) {
        f.Press(c.X, c.Y);
        const TGridState state = f.Grid->GetGridState();
        // A press outside the zones may start something else, such as a column move. Those states
        // count as gsNormal, because only sizing matters here.
        EXPECT_EQ(state == gsColSizing || state == gsRowSizing ? state : gsNormal, c.State) << c.Name;
        if (c.State != gsNormal) {
            EXPECT_EQ(f.Grid->GetSizingIndex(), c.Index) << c.Name;
            EXPECT_EQ(f.Grid->GetSizingPos(), c.Pos) << c.Name;
            // The offset is the border minus the press point: 3 for a press at 117, -4 for one at
            // 124.
            EXPECT_EQ(f.Grid->GetSizingOffset(), c.Pos - (c.State == gsColSizing ? c.X : c.Y)) << c.Name;
        }
        // Cancelling before the release keeps the extents as they are, so the next case finds its
        // borders at the same places.
        f.Grid->Perform(WM_CANCELMODE);
        f.Release(c.X, c.Y);
    }
}

TEST(GridSizingTest, WithoutTheSizingOptionsNoBorderAndNoCursor)
{
    DragGrid sizing;
    // No button is pressed: the cursor already changes when the pointer rests over a border.
    sizing.Move(120, 10);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crHSplit));
    sizing.Move(10, 60);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crVSplit));

    DragGrid f(DefaultGridOptionsQz - TGridOptions{goColSizing, goRowSizing});
    // The borders of column 2, of row 2 and of the frozen column, each of which the hit test finds
    // when the options are on.
    for (const TPoint p : {Point(120, 10), Point(10, 60), Point(70, 10)}) {
        f.Move(p.X, p.Y);
        EXPECT_NE(GetCursor(), Screen->Cursors(crHSplit));
        EXPECT_NE(GetCursor(), Screen->Cursors(crVSplit));
        f.Press(p.X, p.Y);
        EXPECT_NE(f.Grid->GetGridState(), gsColSizing);
        EXPECT_NE(f.Grid->GetGridState(), gsRowSizing);
        f.Release(p.X, p.Y);
    }
}

TEST(GridSizingTest, TheXorLineFollowsThePointerWithoutRepaintAndLeavesNoTrace)
{
    DragGrid f;
    const QImage before = f.Grab();
    f.Press(120, 10);
    const QImage pressed = f.Driver.Grab(f.Grid);
    EXPECT_NE(pressed.pixel(120, 100), before.pixel(120, 100)) << "the line is drawn";
    const int paints = f.GridPaints([&] {
        f.Move(150, 12);
        f.Move(180, 12);
    });
    EXPECT_EQ(paints, 0);
    const QImage moved = f.Driver.Grab(f.Grid);
    // Drawing an XOR line a second time at the same place restores the pixels, so the old position
    // must match the first image again.
    EXPECT_EQ(moved.pixel(120, 100), before.pixel(120, 100)) << "erased at the old place";
    EXPECT_NE(moved.pixel(180, 100), before.pixel(180, 100)) << "drawn at the new one";
    // Back to the border before releasing, so the width stays 50 and the whole image can be
    // compared with the first one.
    f.Move(120, 10);
    f.Release(120, 10);
    EXPECT_EQ(f.Grid->GetColWidths(2), 50);
    EXPECT_EQ(f.Driver.Grab(f.Grid), before);
}

TEST(GridSizingTest, AReleaseGivingLessThanTwoPixelsKeepsTheExtent)
{
    struct Case {
        Integer ReleaseX;
        Integer Width;
    };
    // The new width is the release point minus the left edge of column 2 at 70. Releasing at 71
    // would give 1, which is too small, so 50 stays; 72 gives 2, the smallest width accepted.
    for (const Case c : {Case{71, 50}, Case{72, 2}, Case{95, 25}, Case{200, 130}}) {
        DragGrid f;
        f.Press(120, 10);
        f.Move(c.ReleaseX, 10);
        f.Release(c.ReleaseX, 10);
        EXPECT_EQ(f.Grid->GetColWidths(2), c.Width) << c.ReleaseX;
        EXPECT_EQ(f.Grid->GetGridState(), gsNormal);
    }
    DragGrid rows;
    // Row 2 spans 40 to 60 and the press is one pixel below its border. A release at 71 therefore
    // puts the border at 70 and the height at 30; without the offset it would be 31.
    rows.Press(10, 61);
    rows.Move(10, 71);
    rows.Release(10, 71);
    EXPECT_EQ(rows.Grid->GetRowHeights(2), 30) << "the offset of the press is kept";
}

TEST(GridSizingTest, SizingWorksMirroredRightToLeft)
{
    DragGrid f;
    f.Grid->SetBiDiMode(bdRightToLeft);
    const Integer w = f.Grid->GetClientWidth();
    f.Press(w - 121, 10);
    ASSERT_EQ(f.Grid->GetGridState(), gsColSizing);
    EXPECT_EQ(f.Grid->GetSizingIndex(), 2);
    EXPECT_EQ(f.Grid->GetSizingPos(), w - 120) << "held unmirrored while sizing";
    // Columns run from the right edge here, so moving the pointer 20 pixels to the right narrows
    // column 2 from 50 to 30.
    f.Move(w - 101, 10);
    f.Release(w - 101, 10);
    EXPECT_EQ(f.Grid->GetColWidths(2), 30);
}

TEST(GridSizingTest, CancelModeErasesTheLineAndKeepsTheExtent)
{
    DragGrid f;
    const QImage before = f.Grab();
    f.Press(120, 10);
    f.Move(160, 10);
    f.Grid->Perform(WM_CANCELMODE);
    EXPECT_EQ(f.Grid->GetGridState(), gsNormal);
    // The button is still down after the cancel, and its release must not apply the size. Had
    // sizing gone on, the width would be 160 - 70 = 90.
    f.Release(160, 10);
    EXPECT_EQ(f.Grid->GetColWidths(2), 50);
    EXPECT_EQ(f.Driver.Grab(f.Grid), before);
}

// ---------------------------------------------------------------------------
// Moving

TEST(GridMovingTest, MarksAndDropsFollowTheDragDirection)
{
    struct Case {
        const char* Name;
        TPoint From, Over;
        bool Rows;
        TPoint Mark; // client point of the mark's line
        const char* Move;
    };
    // The mark lies on the far side of the target in the drag direction. Column 4 spans 170 to
    // 220, so dragging right onto it marks 220, while dragging left onto column 2 marks 69, just
    // before its edge at 70. Likewise row 5 ends at 120 and row 3 starts at 60.
    const Case cases[] = {
        {"column right", {95, 10}, {195, 10}, false, {220, 0}, "col 2>4"},
        {"column left", {195, 10}, {95, 10}, false, {69, 0}, "col 4>2"},
        {"row down", {10, 70}, {10, 110}, true, {0, 120}, "row 3>5"},
        {"row up", {10, 110}, {10, 70}, true, {0, 60}, "row 5>3"},
    };
    for (const Case& c : cases) {
        // A fresh grid for each case, since a drop changes the order of the columns or rows and
        // adds to Moves.
        DragGrid f;
        f.Press(c.From.X, c.From.Y);
        ASSERT_EQ(f.Grid->GetGridState(), c.Rows ? gsRowMoving : gsColMoving) << c.Name;
        f.Move(c.Over.X, c.Over.Y);
        ASSERT_TRUE(GridMoveLineQz()->IsShown()) << c.Name;
        EXPECT_EQ(GridMoveLineQz()->GetVertical(), !c.Rows) << c.Name;
        // The mark's window starts 3 pixels left of and 4 above the point of its line, for both
        // directions.
        const TPoint at = f.Screen(c.Mark.X - 3, c.Mark.Y - 4);
        EXPECT_EQ(f.MarkBounds().TopLeft(), at) << c.Name;
        f.Release(c.Over.X, c.Over.Y);
        EXPECT_FALSE(GridMoveLineQz()->IsShown()) << c.Name;
        EXPECT_EQ(f.Grid->Moves, std::vector<String>{c.Move}) << c.Name;
        EXPECT_EQ(f.Grid->GetGridState(), gsNormal) << c.Name;
    }
}

TEST(GridMovingTest, ReleasingOverTheStartMovesNothing)
{
    DragGrid f;
    f.Press(95, 10);
    f.Move(195, 10);
    // The pointer is over column 2 again, so origin and destination are the same and ColumnMoved
    // must not be called.
    f.Move(96, 10);
    f.Release(96, 10);
    EXPECT_TRUE(f.Grid->Moves.empty());
}

TEST(GridMovingTest, ReleasingAfterTheLastColumnMovesToTheLastPlace)
{
    DragGrid f;
    f.Grid->SetColCount(6); // rolling columns 2 .. 5 end at 270
    // Makes sure that 290 lies in empty space between the last rolling column and the contra
    // columns.
    ASSERT_LT(f.Cols()->GetRolStopPos(), f.Cols()->GetContraStart());
    f.Press(95, 10);
    f.Move(290, 10);
    f.Driver.Advance(60); // the timer takes the empty space as it is
    EXPECT_EQ(f.Grid->GetMoveToIndex(), 5);
    f.Release(290, 10);
    EXPECT_EQ(f.Grid->Moves, std::vector<String>{"col 2>5"});
}

TEST(GridMovingTest, AHiddenColumnDroppedInTheLeftHalfOfTheNextStaysBeforeIt)
{
    for (const bool leftHalf : {true, false}) {
        DragGrid f;
        f.Grid->SetColWidths(3, 0); // column 4 now spans 120 .. 170
        f.Press(95, 10);
        // A column of width 0 cannot be hit with the pointer. The press starts an ordinary drag of
        // column 2, and this call then makes the hidden column 3 the one being moved.
        f.Grid->StartColMoving(3, 95, 10);
        // The middle of column 4 is at 145, so 130 is in its left half and 160 in its right half.
        f.Move(leftHalf ? 130 : 160, 10);
        EXPECT_EQ(f.Grid->GetMoveToIndex(), 4);
        // The target index is 4 in both halves, so only this flag tells a drop before column 4
        // from one after it.
        EXPECT_EQ(f.Grid->GetMoveDropAfter(), !leftHalf);
        f.Release(leftHalf ? 130 : 160, 10);
        // Before column 4 is where column 3 already stands, so that drop records no move.
        EXPECT_EQ(f.Grid->Moves, leftHalf ? std::vector<String>{} : std::vector<String>{"col 3>4"}) << leftHalf;
    }
}

TEST(GridMovingTest, RefusedDragQuestionsKeepWhatTheyGuard)
{
    DragGrid begin;
    begin.Grid->RefuseBegin = true;
    begin.Press(95, 10);
    EXPECT_EQ(begin.Grid->GetGridState(), gsNormal);
    EXPECT_FALSE(GridMoveLineQz()->IsShown());
    begin.Release(95, 10);

    DragGrid end;
    end.Grid->RefuseEnd = true;
    end.Press(95, 10);
    end.Move(195, 10);
    EXPECT_EQ(end.Grid->GetMoveToIndex(), 2) << "the old drop place stays";
    // The mark stays just before column 2, at 69, although the pointer is over column 4.
    EXPECT_EQ(end.MarkBounds().TopLeft(), end.Screen(69 - 3, -4));
    end.Release(195, 10);
    EXPECT_TRUE(end.Grid->Moves.empty());

    DragGrid check;
    check.Grid->RefuseCheck = true;
    check.Press(95, 10);
    check.Move(195, 10);
    check.Release(195, 10);
    EXPECT_TRUE(check.Grid->Moves.empty());
    // A refused check must still take the mark away, not only suppress the move.
    EXPECT_FALSE(GridMoveLineQz()->IsShown());
}

TEST(GridMovingTest, OnlyTheMarkMovesWhileDragging)
{
    DragGrid f;
    f.Press(95, 10);
    f.Driver.Grab(f.Grid);
    const int paints = f.GridPaints([&] {
        f.Move(145, 10);
        f.Move(195, 10);
        f.Move(245, 10);
    });
    EXPECT_EQ(paints, 0);
    // 245 lies within column 5, which spans 220 to 270.
    EXPECT_EQ(f.Grid->GetMoveToIndex(), 5);
    // The move line is shared by the grids, so the drag is ended here rather than left for the
    // next test.
    f.Release(245, 10);
}

// The first tick comes 60 ms after the press; each tick then sets the
// next interval from the pointer's distance beyond the fixed boundary.
TEST(GridMovingTest, TheAutoScrollIntervalShrinksWithTheDistance)
{
    struct Case {
        const char* Name;
        Integer FormLeft;
        Integer Beyond;
        DWORD Interval;
    };
    // With room beside the form the interval falls from 360 at 10 pixels to 90 at 20 and 66 at 60.
    // With the form pushed to -200 the same 20 pixels give 60 instead of 90.
    const Case cases[] = {
        {"20 pixels with room", 300, 20, 90},
        {"10 pixels with room", 300, 10, 360},
        {"60 pixels with room", 300, 60, 66},
        {"no room at the screen edge", -200, 20, 60},
    };
    for (const Case& c : cases) {
        DragGrid f;
        f.Form->SetLeft(c.FormLeft);
        // Thirty columns and a start at column 20 leave enough columns to the left for the three
        // steps back to 17.
        f.Grid->SetColCount(30);
        f.Grid->SetLeftCol(20);
        f.Driver.ProcessEvents();
        f.Press(95, 10);
        f.Move(70 - c.Beyond, 50); // one line back at once
        ASSERT_EQ(f.Grid->GetLeftCol(), 19) << c.Name;
        f.Driver.Advance(60);
        ASSERT_EQ(f.Grid->GetLeftCol(), 18) << c.Name << ": the first tick";
        // One millisecond short of the interval nothing may scroll, and the next one must bring
        // the tick. The two steps together pin the interval exactly.
        f.Driver.Advance(c.Interval - 1);
        EXPECT_EQ(f.Grid->GetLeftCol(), 18) << c.Name;
        f.Driver.Advance(1);
        EXPECT_EQ(f.Grid->GetLeftCol(), 17) << c.Name;
        f.Release(70 - c.Beyond, 50);
    }
}

TEST(GridMovingTest, OptionBit14ShortensTheColumnMark)
{
    for (const bool shortMark : {false, true}) {
        TGridOptions options = DefaultGridOptionsQz + TGridOptions{goColMoving};
        // Built from a raw mask, so the option is picked by its bit position and not by a name.
        if (shortMark)
            options = options + TGridOptions::FromMask(1u << 14);
        DragGrid f(options);
        f.Grid->SetRowCount(5); // rows end at 100
        f.Press(95, 10);
        const Integer rows = f.Grid->GetRowsAxis()->GetRolStopPos();
        ASSERT_EQ(rows, 100);
        // The extra 8 are the 4 pixels by which the mark sticks out at each end, so the short mark
        // is 108 high.
        EXPECT_EQ(f.MarkBounds().Height(), (shortMark ? 100 : f.Grid->GetRowsAxis()->GetGridClientStop()) + 8);
        f.Release(95, 10);
    }
}

TEST(GridMovingTest, CancelModeHidesTheMarkAndMovesNothing)
{
    DragGrid f;
    f.Press(95, 10);
    f.Move(195, 10);
    f.Grid->Perform(WM_CANCELMODE);
    EXPECT_FALSE(GridMoveLineQz()->IsShown());
    EXPECT_EQ(f.Grid->GetGridState(), gsNormal);
    // Without the cancel this release would have recorded "col 2>4".
    f.Release(195, 10);
    EXPECT_TRUE(f.Grid->Moves.empty());
}

TEST(GridMovingTest, ARaisingOnMouseDownAfterARowMoveStartsIsSwallowed)
{
    DragGrid f;
    // Raises once the press has already put the grid into row moving, which the state check below
    // confirms.
    f.Grid->OnMouseDown = [](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        throw Exception(QStringLiteral("refused"));
    };
    f.Press(10, 70);
    EXPECT_FALSE(GridMoveLineQz()->IsShown());
    EXPECT_EQ(f.Grid->GetGridState(), gsRowMoving);
    // The exception does not reach the driver. Only the mark is lost: the drag goes on, and the
    // release below still moves row 3 to 5.
    EXPECT_TRUE(f.Driver.Exceptions.empty());
    f.Move(10, 110);
    f.Release(10, 110);
    EXPECT_EQ(f.Grid->Moves, std::vector<String>{"row 3>5"});
}

TEST(GridMovingTest, APointerOverTheContraColumnsDropsAtTheLastRollingPlace)
{
    DragGrid f;
    const Integer contra = f.Cols()->GetContraStart();
    f.Press(95, 10);
    // The first contra column is 40 wide, so 20 pixels in is about its middle.
    f.Move(contra + 20, 10);
    f.Driver.Advance(60); // the timer takes the contra column under the pointer
    // Column 8 is under the pointer, but the target is held at 7, the last rolling column. Moving
    // a cell into another area raises an exception, which is why the driver's list is checked at
    // the end.
    EXPECT_EQ(f.Grid->GetMoveToIndex(), 7);
    f.Release(contra + 20, 10);
    EXPECT_EQ(f.Grid->Moves, std::vector<String>{"col 2>7"});
    EXPECT_TRUE(f.Driver.Exceptions.empty());
}

} // namespace
