// Every index-taking entry point of the grid and its axes refuses an index
// outside its range before anything changes.
#include "GridsQz.h"

#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Cases in the table below with an empty Message are compared with this text.
const char* const OutOfRange = "Grid index out of range";

// Everything an index mistake could corrupt.
struct AxisState {
    Integer Fixed, Rolling, Contra, Frozen;
    // One entry for each cell of the full count, so fixed, rolling and contra cells are covered:
    // seven per axis in the fixture's layout.
    std::vector<Integer> Extents;
    // Positions exist for rolling cells only, so this list is shorter than Extents: five entries
    // against seven.
    std::vector<Int64> Positions;
    Int64 StartVisPos;
    // Vectors of different length compare unequal, so an added or removed cell shows up even when
    // the other extents stay the same.
    bool operator==(const AxisState&) const = default;
};

AxisState StateOf(TGridAxisDataQz* Axis)
{
    // The initialisers follow the order of the fields. The two empty braces keep the places of
    // Extents and Positions, which the loops below fill, so reordering the fields means reordering
    // this list.
    AxisState s{Axis->GetFixedCelCount(), Axis->GetRolCelCount(), Axis->GetContraCelCount(),
                Axis->GetFrozenCelCount(), {}, {}, Axis->GetRolStartVisPos()};
    // The getters raise on a bad index themselves, so each loop stops at the count that belongs to
    // its getter: the full count here, the rolling count below.
    for (Integer i = 0; i < Axis->GetFullCelCount(); ++i)
        s.Extents.push_back(Axis->GetCelLen(i));
    for (Integer i = 0; i < Axis->GetRolCelCount(); ++i)
        s.Positions.push_back(Axis->GetRolLocCelPos(i));
    return s;
}

struct GridsQzRangeTest : ::testing::Test {
    // Declared before Grid, so the driver is constructed first and still exists while the grid is
    // destroyed.
    TGuiDriver Driver;
    std::unique_ptr<TCustomGridQz> Grid{new TCustomGridQz(nullptr)};

    // One fixed, five rolling and one contra cell on each axis: full count 7.
    GridsQzRangeTest()
    {
        Grid->SetContraColCount(1);
        Grid->SetContraRowCount(1);
        // One column and one row get an extent of their own. A cell inserted, deleted or moved by
        // mistake then shifts 31 or 17 to another index, which equal extents would hide.
        Grid->SetColWidths(3, 31);
        Grid->SetRowHeights(2, 17);
        Grid->UpdateLayout();
    }

    struct Snapshot {
        AxisState Cols, Rows;
        TGridCoord Current, Anchor;
        bool operator==(const Snapshot&) const = default;
    };
    // Returns values, not references into the grid, so a snapshot taken earlier keeps the old
    // state for comparison.
    Snapshot Take()
    {
        return {StateOf(Grid->GetColsAxis()), StateOf(Grid->GetRowsAxis()), Grid->GetCurrentCell(),
                Grid->GetAnchorCell()};
    }
};

struct RangeCase {
    const char* Name;
    // A std::function and not a plain function pointer, because many of the lambdas capture the
    // axis helpers of the test.
    std::function<void(TCustomGridQz*, Integer)> Call;
    std::vector<Integer> BadIndexes; // -1 and the first index past the end
    String Message;                  // "" for the out-of-range message
    bool GridException = true;       // EInvalidGridOperationQz, else the general class
};

} // namespace

TEST_F(GridsQzRangeTest, EveryEntryPointRefusesABadIndexAndChangesNothing)
{
    // The table's lambdas hold these two helpers by reference, so they must be declared outside
    // the table and outlive its last call.
    auto cols = [](TCustomGridQz* g) { return g->GetColsAxis(); };
    auto rows = [](TCustomGridQz* g) { return g->GetRowsAxis(); };
    // The upper bad index depends on how an entry point counts: 7 for the whole axis, 1 within the
    // fixed or contra cells, 5 within the rolling cells. Inserting may also append at 5, so its
    // first bad index is 6. DeleteRow takes a grid row and accepts rolling rows 1 to 5, so the
    // fixed row 0 and the contra row 6 are refused too. A move past the end fails the area check
    // instead and has its own message.
    const std::vector<RangeCase> cases = {
        {"ColWidths get", [](TCustomGridQz* g, Integer i) { g->GetColWidths(i); }, {-1, 7}, ""},
        {"ColWidths set", [](TCustomGridQz* g, Integer i) { g->SetColWidths(i, 5); }, {-1, 7}, ""},
        {"RowHeights get", [](TCustomGridQz* g, Integer i) { g->GetRowHeights(i); }, {-1, 7}, ""},
        {"RowHeights set", [](TCustomGridQz* g, Integer i) { g->SetRowHeights(i, 5); }, {-1, 7}, ""},
        {"GetCelLen", [&](TCustomGridQz* g, Integer i) { cols(g)->GetCelLen(i); }, {-1, 7}, ""},
        {"SetCelLen", [&](TCustomGridQz* g, Integer i) { rows(g)->SetCelLen(i, 5); }, {-1, 7}, ""},
        {"GetFixedCelLen", [&](TCustomGridQz* g, Integer i) { cols(g)->GetFixedCelLen(i); }, {-1, 1}, ""},
        {"SetFixedCelLen", [&](TCustomGridQz* g, Integer i) { cols(g)->SetFixedCelLen(i, 5); }, {-1, 1}, ""},
        {"GetRolCelLen", [&](TCustomGridQz* g, Integer i) { cols(g)->GetRolCelLen(i); }, {-1, 5}, ""},
        {"SetRolCelLen", [&](TCustomGridQz* g, Integer i) { cols(g)->SetRolCelLen(i, 5); }, {-1, 5}, ""},
        {"GetContraCelLen", [&](TCustomGridQz* g, Integer i) { rows(g)->GetContraCelLen(i); }, {-1, 1}, ""},
        {"SetContraCelLen", [&](TCustomGridQz* g, Integer i) { rows(g)->SetContraCelLen(i, 5); }, {-1, 1}, ""},
        {"GetRolLocCelPos", [&](TCustomGridQz* g, Integer i) { rows(g)->GetRolLocCelPos(i); }, {-1, 5}, ""},
        {"GetFirstCelToShowLast", [&](TCustomGridQz* g, Integer i) { rows(g)->GetFirstCelToShowLast(i); },
         {-1, 5}, ""},
        {"InsertRolCels", [&](TCustomGridQz* g, Integer i) { rows(g)->InsertRolCels(i, 1); }, {-1, 6}, ""},
        {"DeleteRolCels", [&](TCustomGridQz* g, Integer i) { rows(g)->DeleteRolCels(i, 1); }, {-1, 5}, ""},
        {"DeleteRow", [](TCustomGridQz* g, Integer i) { g->DeleteRow(i); }, {-1, 0, 6}, ""},
        {"MoveCel from", [&](TCustomGridQz* g, Integer i) { cols(g)->MoveCel(i, 2); }, {-1}, ""},
        {"MoveCel to", [&](TCustomGridQz* g, Integer i) { cols(g)->MoveCel(2, i); }, {-1}, ""},
        {"MoveColumn", [](TCustomGridQz* g, Integer i) { g->MoveColumn(i, 2); }, {-1}, ""},
        {"MoveRow", [](TCustomGridQz* g, Integer i) { g->MoveRow(2, i); }, {-1}, ""},
        {"DeleteColumn", [](TCustomGridQz* g, Integer i) { g->DeleteColumn(i); }, {-1}, ""},
        {"MoveCel past the end", [&](TCustomGridQz* g, Integer i) { cols(g)->MoveCel(i, 2); }, {7},
         "MoveCel in different areas[FromIndex:7, ToIndex:2", false},
        {"MoveRow past the end", [](TCustomGridQz* g, Integer i) { g->MoveRow(2, i); }, {7},
         "MoveCel in different areas[FromIndex:2, ToIndex:7", false},
        {"DeleteColumn past the end", [](TCustomGridQz* g, Integer i) { g->DeleteColumn(i); }, {7},
         "MoveCel in different areas[FromIndex:7, ToIndex:5", false},
        {"SetFrozenCelCount", [&](TCustomGridQz* g, Integer i) { cols(g)->SetFrozenCelCount(i); }, {-1}, ""},
        {"SetFrozenRowCount", [](TCustomGridQz* g, Integer i) { g->SetFrozenRowCount(i); }, {-1}, ""},
        {"SetFixedCelCount", [&](TCustomGridQz* g, Integer i) { rows(g)->SetFixedCelCount(i); }, {-1}, ""},
    };

    // Taken once for the whole table. A call that did change something would also fail the
    // comparisons of the cases after it, so look at the first failure.
    const Snapshot before = Take();
    for (const RangeCase& c : cases) {
        for (Integer index : c.BadIndexes) {
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(index));
            bool raised = false;
            try {
                c.Call(Grid.get(), index);
            } catch (const Exception& e) {
                // Without this flag a call that returned normally would skip the handler and its
                // checks unnoticed.
                raised = true;
                EXPECT_EQ(e.Message(), c.Message.isEmpty() ? String(OutOfRange) : c.Message);
                // Compares in both directions: a general exception where the grid's class is
                // expected fails, and so does the reverse.
                EXPECT_EQ(dynamic_cast<const EInvalidGridOperationQz*>(&e) != nullptr, c.GridException);
            }
            EXPECT_TRUE(raised);
            EXPECT_TRUE(Take() == before);
        }
    }
}

TEST_F(GridsQzRangeTest, ArrayHelpersRefuseANegativeStart)
{
    std::vector<Integer> values{1, 2, 3};
    try {
        ArrayInsertRange(values, -1, 1);
        // Reached only when the helper did not raise. It records a failure without throwing, so
        // the handler below is not entered by it.
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "ArrayInsertRange: (StartIndex < 0)");
    }
    try {
        ArrayDeleteRange(values, -1, 1);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "ArrayDeleteRange: (StartIndex < 0)");
    }
    // The refusal has to come before the vector is touched.
    EXPECT_EQ(values, (std::vector<Integer>{1, 2, 3}));
}

TEST_F(GridsQzRangeTest, DeletingTheOnlyRollingRowIsRefused)
{
    // The count covers fixed and rolling rows but not the contra row, so 2 leaves row 0 fixed and
    // row 1 as the only rolling one.
    Grid->SetRowCount(2);
    const Snapshot before = Take();
    try {
        Grid->DeleteRow(1);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "RolCelCount can't be less then 1");
    }
    EXPECT_TRUE(Take() == before);
    // A paint lock left behind by the exception would show here.
    EXPECT_FALSE(Grid->IsPaintingLocked());

    // With two rolling rows one can go.
    Grid->SetRowCount(3);
    Grid->DeleteRow(1);
    EXPECT_EQ(Grid->GetRowCount(), 2);
}
