// Moving records by dragging their indicator cell: where a drag may start,
// the target following the pointer, scrolling below the rows, vetoes and
// drops.
#include "MouseGridFixture.h"

#include <gtest/gtest.h>

namespace {

// A mouse grid with record moving switched on. Column 0 holds the indicator cells, so Indicator
// gives the middle of the one beside record RecNo.
struct MoveGrid : MouseGrid {
    explicit MoveGrid(Integer Rows = 40) : MouseGrid(Rows) { AddOptionsQz({dghRecordMoving}); }
    TPoint Indicator(Integer RecNo) { return Center(0, DataRow(RecNo)); }
};

} // namespace

// Tracking state 7 is a running record drag and 0 is none. A text cell of the same row and the
// title row's indicator cell both leave the state at something other than 7.
TEST(DBGridRecordMove, DragStartsOnlyFromTheIndicatorOfADataRow)
{
    MoveGrid f;
    const struct {
        TPoint At;
        bool Starts;
    } cases[] = {{f.Indicator(3), true}, {f.Center(1, f.DataRow(3)), false}, {f.Center(0, 0), false}};
    for (const auto& c : cases) {
        f.Driver.MouseDown(f.Grid, c.At);
        EXPECT_EQ(f.Grid->GetTrackingState() == 7, c.Starts);
        f.Driver.MouseUp(f.Grid, c.At);
        EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    }
    EXPECT_TRUE(f.Centre->Moves.empty()) << "a drop at the source moves nothing";

    // The point lies five pixels under the title row, where the first record would be, but with no
    // records there is nothing to drag.
    MoveGrid empty(0);
    EXPECT_FALSE(empty.Grid->CheckStartRecordMoving(5, empty.Grid->CellRect(0, 0).Bottom + 5, true));
}

// The same point is refused first and accepted after a Ctrl+click has selected its row, so the
// selection alone makes the difference.
TEST(DBGridRecordMove, UnderMultiSelectOnlyASelectedRowDrags)
{
    MoveGrid f;
    f.AddOptions({dgMultiSelect});
    const TPoint at = f.Indicator(4);
    EXPECT_FALSE(f.Grid->CheckStartRecordMoving(at.X, at.Y, true));
    f.Driver.MouseDown(f.Grid, at, mbLeft, {ssCtrl});
    f.Driver.MouseUp(f.Grid, at, mbLeft, {ssCtrl});
    ASSERT_TRUE(f.Grid->GetSelectedRows()->GetCurrentRowSelected());
    f.Driver.MouseMove(f.Grid, at); // Ctrl is up again
    EXPECT_TRUE(f.Grid->CheckStartRecordMoving(at.X, at.Y, true));
}

TEST(DBGridRecordMove, DropMovesTheRecordToTheTargetRow)
{
    MoveGrid f;
    f.Driver.MouseDown(f.Grid, f.Indicator(2));
    f.Driver.MouseMove(f.Grid, f.Indicator(5), {ssLeft});
    EXPECT_EQ(f.Grid->GetRecordMoveTargetRow(), f.DataRow(5));
    f.Driver.MouseUp(f.Grid, f.Indicator(5));
    // The whole log is compared, so a repeated check, or a move made before its check, would fail
    // here.
    EXPECT_EQ(f.Centre->Moves, (std::vector<String>{u"1 to 5 check"_qs, u"1 to 5 move"_qs}));
}

TEST(DBGridRecordMove, VetoDuringTheCheckKeepsTheTarget)
{
    MoveGrid f;
    bool allow = true;
    // Only the calls with CheckOnly set depend on allow; a real move would be let through.
    f.Grid->OnMoveRecords = [&](TObject*, TBMListQz*, Integer, Integer, bool CheckOnly) { return allow || !CheckOnly; };
    f.Driver.MouseDown(f.Grid, f.Indicator(2));
    f.Driver.MouseMove(f.Grid, f.Indicator(4), {ssLeft});
    allow = false;
    // The check for record 6 is refused, so the target stays at record 4, the last row accepted.
    f.Driver.MouseMove(f.Grid, f.Indicator(6), {ssLeft});
    EXPECT_EQ(f.Grid->GetRecordMoveTargetRow(), f.DataRow(4));
    f.Grid->CancelMouseState();
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    EXPECT_FALSE(f.Grid->GetTimerActive());
}

// The buffer's first record moves on by one with each 60 ms tick.
TEST(DBGridRecordMove, BelowTheRowsTheDataSetMovesOneRecordPerTick)
{
    MoveGrid f;
    // ActiveRecord counts from 0 within the buffer, so the difference is the number of the
    // buffer's first record: record 2 in slot 1 gives 1.
    auto topRecord = [&] { return f.Data->GetRecNo() - f.Grid->GetDataLink()->GetActiveRecord(); };
    f.Driver.MouseDown(f.Grid, f.Indicator(2));
    const Integer lastRow = f.Grid->GetRowCount() - 1;
    const TPoint below = Point(f.Indicator(1).X, f.Grid->CellRect(0, lastRow).Bottom + 10);
    f.Driver.MouseMove(f.Grid, below, {ssLeft});
    // The mouse move by itself scrolls nothing; the timer does, so the three ticks bring the top
    // record to 2, 3 and 4.
    EXPECT_EQ(topRecord(), 1);
    for (int tick = 1; tick <= 3; ++tick) {
        f.Driver.Advance(60);
        EXPECT_EQ(topRecord(), 1 + tick);
    }
    f.Driver.MouseUp(f.Grid, below);
}

// Right to left the target row still follows the pointer's height.
TEST(DBGridRecordMove, RightToLeftTargetFollowsTheHeight)
{
    MoveGrid f;
    f.Grid->SetBiDiMode(bdRightToLeft);
    f.Driver.ProcessEvents();
    f.Driver.MouseDown(f.Grid, f.Indicator(2));
    // The press has to hit the mirrored indicator cell; without a running drag the target row
    // below would mean nothing.
    ASSERT_EQ(f.Grid->GetTrackingState(), 7);
    f.Driver.MouseMove(f.Grid, f.Indicator(6), {ssLeft});
    EXPECT_EQ(f.Grid->GetRecordMoveTargetRow(), f.DataRow(6));
    f.Driver.MouseUp(f.Grid, f.Indicator(6));
}
