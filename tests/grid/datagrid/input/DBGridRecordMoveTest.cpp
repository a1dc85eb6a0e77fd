// Moving records by dragging their indicator cell: where a drag may start,
// the target following the pointer, scrolling below the rows, vetoes and
// drops.
#include "MouseGridFixture.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzRecordMove.h"
#include "SearchGridFixture.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

namespace {

struct MoveGrid : MouseGrid {
    explicit MoveGrid(Integer Rows = 40) : MouseGrid(Rows) { AddOptionsQz({dghRecordMoving}); }
    TPoint Indicator(Integer RecNo) { return Center(0, DataRow(RecNo)); }
};

} // namespace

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

    MoveGrid empty(0);
    EXPECT_FALSE(empty.Grid->CheckStartRecordMoving(5, empty.Grid->CellRect(0, 0).Bottom + 5, true));
}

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
    EXPECT_EQ(f.Grid->Private().RecordMove->GetTargetRow(), f.DataRow(5));
    f.Driver.MouseUp(f.Grid, f.Indicator(5));
    EXPECT_EQ(f.Centre->Moves, (std::vector<String>{u"1 to 5 check"_qs, u"1 to 5 move"_qs}));
}

TEST(DBGridRecordMove, VetoDuringTheCheckKeepsTheTarget)
{
    MoveGrid f;
    bool allow = true;
    f.Grid->OnMoveRecords = [&](TObject*, TBMListQz*, Integer, Integer, bool CheckOnly) { return allow || !CheckOnly; };
    f.Driver.MouseDown(f.Grid, f.Indicator(2));
    f.Driver.MouseMove(f.Grid, f.Indicator(4), {ssLeft});
    allow = false;
    f.Driver.MouseMove(f.Grid, f.Indicator(6), {ssLeft});
    EXPECT_EQ(f.Grid->Private().RecordMove->GetTargetRow(), f.DataRow(4));
    f.Grid->CancelMouseState();
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    EXPECT_FALSE(f.Grid->GetTimerActive());
}

// After a drop the record the user clicked stays current on its row, on
// the buffer's first, middle and last row alike.
TEST(DBGridRecordMove, ADropKeepsTheUsersRecordOnItsRow)
{
    MoveGrid f;
    TAxisGridDataLinkQz* link = f.Grid->GetDataLink();
    f.Data->SetRecNo(20);
    f.Driver.ProcessEvents();
    const Integer rows = link->GetRecordCount();
    ASSERT_GT(rows, 6);
    for (const Integer row : {0, rows / 2, rows - 2}) {
        SCOPED_TRACE(row);
        f.Driver.Click(f.Grid, f.Center(1, f.Grid->GetTopDataOffset() + row));
        ASSERT_EQ(link->GetActiveRecord(), row);
        const Integer recNo = f.Data->GetRecNo();
        f.Drag(f.Center(0, f.Grid->GetTopDataOffset() + 1), f.Center(0, f.Grid->GetTopDataOffset() + 4));
        ASSERT_FALSE(f.Centre->Moves.empty());
        EXPECT_EQ(f.Centre->Moves.back(), u"1 to %1 move"_qs.arg(recNo - row + 4));
        EXPECT_EQ(f.Data->GetRecNo(), recNo);
        EXPECT_EQ(link->GetActiveRecord(), row);
    }
}

// The buffer's first record moves on by one with each 60 ms tick.
TEST(DBGridRecordMove, BelowTheRowsTheDataSetMovesOneRecordPerTick)
{
    MoveGrid f;
    auto topRecord = [&] { return f.Data->GetRecNo() - f.Grid->GetDataLink()->GetActiveRecord(); };
    f.Driver.MouseDown(f.Grid, f.Indicator(2));
    const Integer lastRow = f.Grid->GetRowCount() - 1;
    const TPoint below = Point(f.Indicator(1).X, f.Grid->CellRect(0, lastRow).Bottom + 10);
    f.Driver.MouseMove(f.Grid, below, {ssLeft});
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
    ASSERT_EQ(f.Grid->GetTrackingState(), 7);
    f.Driver.MouseMove(f.Grid, f.Indicator(6), {ssLeft});
    EXPECT_EQ(f.Grid->Private().RecordMove->GetTargetRow(), f.DataRow(6));
    f.Driver.MouseUp(f.Grid, f.Indicator(6));
}

// ---------------------------------------------------------------------------
// Over a memory table that shows a tree: the table moves the records itself
// and the drop takes a tree level.

namespace {

struct TreeMoveGrid : SearchGrid<TreeMemTable, TMouseGridQz> {
    explicit TreeMoveGrid(const std::vector<Integer>& Levels)
        : SearchGrid<TreeMemTable, TMouseGridQz>(std::vector<String>(Levels.size(), QStringLiteral("node")))
    {
        Data->Levels = Levels;
        Data->TreeView = true;
        Grid->SetOptionsQz(Grid->GetOptionsQz() + TDBGridQzOptions{dghRecordMoving});
        Grid->UpdateRowCount();
        Driver.ProcessEvents();
    }
    Integer GridRow(Integer RecNo) { return Grid->GetTopDataOffset() + RecNo - 1; }
    // A point on the row of record RecNo: on its indicator, or Indent
    // pixels right of the first data column's left edge.
    TPoint At(Integer RecNo, Integer Indent = -1)
    {
        const TRect indicator = Grid->CellRect(0, GridRow(RecNo));
        const Integer y = (indicator.Top + indicator.Bottom) / 2;
        if (Indent < 0)
            return Point((indicator.Left + indicator.Right) / 2, y);
        const TRect first = Grid->CellRect(1, GridRow(RecNo));
        return Point(Grid->UseRightToLeftAlignment() ? first.Right - 1 - Indent : first.Left + Indent, y);
    }
    String Drag(Integer From, const TPoint& To)
    {
        Data->Moves.clear();
        Driver.MouseDown(Grid, At(From));
        Driver.MouseMove(Grid, To, {ssLeft});
        Driver.MouseUp(Grid, To);
        return Data->Moves.empty() ? String() : Data->Moves.back();
    }
};

} // namespace

// Levels 0, 1, 1, 0, 1: a drop takes the row's node level above the
// source, its child level below it, and the pointer further right deepens
// it to a child of the row's node at most.
TEST(DBGridRecordMove, TreeDropTakesALevelFromTheRowAndThePointer)
{
    const struct {
        const char* Name;
        Integer From;
        Integer To;
        Integer Indent; // -1: over the indicator
        const char* Move;
    } cases[] = {
        {"above, at the row's level", 3, 1, -1, "1 to 1 level 0 move"},
        {"above, one level deeper", 3, 1, 18 + 5, "1 to 1 level 1 move"},
        {"above, never deeper than a child", 3, 1, 4 * 18, "1 to 1 level 1 move"},
        {"below, at the child level", 2, 4, -1, "1 to 4 level 1 move"},
        {"below a deeper node", 2, 5, -1, "1 to 5 level 2 move"},
        {"the source row one level deeper", 3, 3, 2 * 18 + 5, "1 to 3 level 2 move"},
        {"the source row at its level", 3, 3, 18 + 5, ""},
    };
    for (const auto& c : cases) {
        TreeMoveGrid g({0, 1, 1, 0, 1});
        EXPECT_EQ(g.Drag(c.From, g.At(c.To, c.Indent)), String(c.Move)) << c.Name;
        EXPECT_EQ(g.Data->Moves.size(), std::size_t(*c.Move ? 2 : 0)) << c.Name << ": one check, one move";
    }
}

// Right to left the level is read from the pointer's distance to the
// first data column's right edge.
TEST(DBGridRecordMove, RightToLeftTreeLevelFollowsTheMirroredPointer)
{
    TreeMoveGrid g({0, 1, 1});
    g.Grid->SetBiDiMode(bdRightToLeft);
    g.Driver.ProcessEvents();
    EXPECT_EQ(g.Drag(3, g.At(1, 18 + 5)), "1 to 1 level 1 move");
}

TEST(DBGridRecordMove, AMemoryTableThatRefusesKeepsTheTarget)
{
    TreeMoveGrid g({0, 0, 0, 0});
    g.Driver.MouseDown(g.Grid, g.At(1));
    g.Driver.MouseMove(g.Grid, g.At(2), {ssLeft});
    g.Data->MoveAllowed = false;
    g.Driver.MouseMove(g.Grid, g.At(4), {ssLeft});
    EXPECT_EQ(g.Grid->Private().RecordMove->GetTargetRow(), g.GridRow(2));
    g.Data->MoveAllowed = true;
    g.Data->Moves.clear();
    g.Driver.MouseUp(g.Grid, g.At(4));
    EXPECT_EQ(g.Data->Moves, std::vector<String>{"1 to 2 level 1 move"});
}

// Past the last fully visible row the view scrolls down one row a tick;
// above the rows it scrolls back up one row a tick until its first row
// shows.
TEST(DBGridRecordMove, PastTheRowsTheMemoryTableViewScrollsOneRowPerTick)
{
    TreeMoveGrid g(std::vector<Integer>(40, 0));
    const Integer first = g.Grid->GetFixedRowCount();
    ASSERT_EQ(g.Grid->GetTopRow(), first);
    g.Driver.MouseDown(g.Grid, g.At(2));
    const TPoint below = Point(g.At(1).X, g.Grid->CellRect(0, g.Grid->GetLastFullVisibleRow()).Bottom + 2);
    g.Driver.MouseMove(g.Grid, below, {ssLeft});
    const Integer top = g.Grid->GetTopRow();
    EXPECT_LE(top, first + 1);
    for (int tick = 1; tick <= 2; ++tick) {
        g.Driver.Advance(60);
        EXPECT_EQ(g.Grid->GetTopRow(), top + tick);
    }
    EXPECT_EQ(g.Grid->Private().RecordMove->GetTargetRow(), g.Grid->GetLastFullVisibleRow());

    const TPoint above = Point(g.At(1).X, g.Grid->CellRect(0, g.Grid->GetTopRow()).Top - 2);
    g.Driver.MouseMove(g.Grid, above, {ssLeft});
    for (int tick = 0; tick < 4; ++tick)
        g.Driver.Advance(60);
    EXPECT_EQ(g.Grid->GetTopRow(), first);
    EXPECT_EQ(g.Grid->Private().RecordMove->GetTargetRow(), first);
    g.Driver.MouseUp(g.Grid, above);
}

TEST(DBGridRecordMove, AGridWithoutEditingDragsNoRecord)
{
    MoveGrid f;
    f.Grid->SetOptions(f.Grid->GetOptions() - TDBGridOptions{dgEditing});
    f.Driver.MouseDown(f.Grid, f.Indicator(2));
    EXPECT_NE(f.Grid->GetTrackingState(), 7);
    f.Driver.MouseMove(f.Grid, f.Indicator(5), {ssLeft});
    f.Driver.MouseUp(f.Grid, f.Indicator(5));
    EXPECT_TRUE(f.Centre->Moves.empty());
}
