// The base grid at the edges of its ranges: scroll positions below 0,
// fixed counts far beyond the view or beyond memory, and queries with
// indexes outside the grid.
#include "GridFormFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

TEST(GridLimitsTest, NegativeScrollPositionsBecomeZero)
{
    GridOnForm f;
    f.Grid->SetRowCount(30);
    f.Grid->SetColCount(30);
    for (const Int64 pos : {Int64(-5), std::numeric_limits<Int64>::min()}) {
        f.Grid->SetRowsStartVisPos(40);
        f.Grid->SetRowsStartVisPos(pos);
        f.Grid->SetColsStartVisPos(pos);
        EXPECT_EQ(f.Grid->GetRowsStartVisPos(), 0) << pos;
        EXPECT_EQ(f.Grid->GetColsStartVisPos(), 0) << pos;
        EXPECT_EQ(f.Grid->GetRowsAxis()->GetFirstVisRolCelOffset(), 0) << pos;
        EXPECT_FALSE(HasColor(f.GrabOverSentinel(), Rgb(Sentinel))) << "every pixel under the fixed row, " << pos;
    }
}

// The view holds only fixed cells either way, so a million fixed columns
// must look exactly like ten.
TEST(GridLimitsTest, FixedCellsFarBeyondTheViewAreNotPainted)
{
    GridOnForm few;
    few.Grid->SetFixedColCount(10);
    GridOnForm many;
    many.Grid->SetFixedColCount(1000000);
    EXPECT_EQ(many.Grab(), few.Grab());
}

TEST(GridLimitsTest, FixedCountBeyondMemoryRaisesAndChangesNothing)
{
    GridOnForm f;
    for (auto setter : {&TCustomGridQz::SetFixedColCount, &TCustomGridQz::SetFixedRowCount}) {
        EXPECT_THROW((f.Grid->*setter)(INT_MAX / 2), EOutOfMemory);
        EXPECT_EQ(f.Grid->GetFixedColCount(), 1);
        EXPECT_EQ(f.Grid->GetFixedRowCount(), 1);
        EXPECT_EQ(f.Grid->GetColsAxis()->GetFixedBoundary(), 50);
        EXPECT_EQ(f.Grid->GetRowsAxis()->GetFixedBoundary(), 20);
    }
    EXPECT_THROW(f.Grid->SetRowCount(INT_MAX / 2), EOutOfMemory);
    EXPECT_THROW(f.Grid->SetContraColCount(INT_MAX / 2), EOutOfMemory);
    EXPECT_EQ(f.Grid->GetRowCount(), 6);
    EXPECT_EQ(f.Grid->GetContraColCount(), 0);
    EXPECT_EQ(f.Grid->CellRect(1, 1), Rect(50, 20, 100, 40));
}

// Every public query that takes cell indexes, with a bad column and with a
// bad row. The grid has 6 x 6 cells plus one contra column and row, so the
// full counts are 7.
TEST(GridLimitsTest, QueriesRejectIndexesOutsideTheGrid)
{
    GridOnForm f;
    f.Grid->SetContraColCount(1);
    f.Grid->SetContraRowCount(1);
    TCustomGridQz* g = f.Grid;
    struct Query {
        const char* Name;
        bool ReadsCol;
        bool ReadsRow;
        std::function<void(Integer, Integer)> Call;
    };
    const std::vector<Query> queries = {
        {"CellRect", true, true, [g](Integer c, Integer r) { g->CellRect(c, r); }},
        {"BoxRect", true, true, [g](Integer c, Integer r) { g->BoxRect(c, r, c, r); }},
        {"GridRectToScreenRect", true, true,
         [g](Integer c, Integer r) {
             TRect rect;
             g->GridRectToScreenRect(TGridRect{c, r, c, r}, rect, false);
         }},
        {"IsCellLineVisible", true, true, [g](Integer c, Integer r) { g->IsCellLineVisible(c, r, GridSideRightQz); }},
        {"InvalidateCell", true, true, [g](Integer c, Integer r) { g->InvalidateCell(c, r); }},
        {"InvalidateGridRect", true, true, [g](Integer c, Integer r) { g->InvalidateGridRect(TGridRect{c, r, c, r}); }},
        {"InvalidateCol", true, false, [g](Integer c, Integer) { g->InvalidateCol(c); }},
        {"InvalidateRow", false, true, [g](Integer, Integer r) { g->InvalidateRow(r); }},
        {"ColWidths", true, false, [g](Integer c, Integer) { g->GetColWidths(c); }},
        {"RowHeights", false, true, [g](Integer, Integer r) { g->GetRowHeights(r); }},
    };
    auto expectRaises = [](const Query& q, Integer Col, Integer Row) {
        try {
            q.Call(Col, Row);
            ADD_FAILURE() << q.Name << "(" << Col << ", " << Row << ") returned";
        } catch (const EInvalidGridOperationQz& e) {
            EXPECT_EQ(e.Message(), "Grid index out of range") << q.Name;
        }
    };
    for (const Query& q : queries) {
        EXPECT_NO_THROW(q.Call(6, 6)) << q.Name << ": the last contra cell";
        for (const Integer bad : {-1, 7, INT_MIN}) {
            if (q.ReadsCol)
                expectRaises(q, bad, 1);
            if (q.ReadsRow)
                expectRaises(q, 1, bad);
        }
    }
    // An inverted range stays the empty rectangle.
    EXPECT_EQ(g->BoxRect(3, 3, 2, 2), TRect{});
}

} // namespace
