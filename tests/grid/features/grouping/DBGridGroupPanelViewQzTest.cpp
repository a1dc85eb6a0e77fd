// The grouping panel: its chips and height, dragging titles in, chips
// around and out, the refusal of a column that cannot be grouped, the
// chip's filter button, and the mirrored panel of a right-to-left grid.
#include "DBGridFilterDropDownFormsQz.h"
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzMouse.h"
#include "GridFormFixture.h"
#include "GridToolCtrlsQz.h"
#include "GroupPanelFixture.h"
#include "IDBGridRowPanelViewQz.h"

#include <gtest/gtest.h>

namespace {

// The sizes the panel is laid out with: the width of "o" in the grid's
// font and the height of "Wg".
struct Metrics {
    Integer O = 0;
    Integer TextHeight = 0;
};

// The grid's font is assigned to its canvas first, because TextWidth and TextHeight measure with
// whatever font the canvas holds. The numbers hold only for the font the grid has at the time of
// the call.
Metrics Measure(TDBGridQz* Grid)
{
    Metrics m;
    TCanvas* canvas = Grid->GetCanvas();
    canvas->GetFont()->Assign(Grid->GetFont());
    m.O = canvas->TextWidth(QStringLiteral("o"));
    m.TextHeight = canvas->TextHeight(QStringLiteral("Wg"));
    return m;
}

} // namespace

// Expected positions are worked out from the measured font instead of fixed pixels, so the checks
// hold for other fonts. The panel's height is checked first with no level, then with two.
TEST(GroupPanel, HeightAndChipStaircase)
{
    PanelGrid f;
    const Metrics m = Measure(f.Grid);
    // The gap above the first chip and between chips, in whole pixels: an "o" 7 wide gives 14 / 3
    // = 4.
    const Integer s = m.O * 2 / 3;
    const Integer padding = 4;
    // With no level the panel still has the height of one line. A gap of 4 and a text height of 16
    // give 4 + 16 + 4 + 8 = 32.
    EXPECT_EQ(f.Grid->GetOutBoundaryData()->TopMargin, s + m.TextHeight + padding + 8);
    const TRect firstTitle = f.Grid->CellRect(f.Grid->DataToRawColumn(0), 0);
    EXPECT_GE(firstTitle.Top, f.Grid->GetOutBoundaryData()->TopMargin) << "the titles start below the panel";

    f.AddLevel("CAT");
    f.AddLevel("NAME");
    EXPECT_EQ(f.Levels(), "CAT NAME");
    const TRect first = f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(0);
    const TRect second = f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(1);
    EXPECT_EQ(first.TopLeft(), Point(m.O, s));
    EXPECT_EQ(second.Left, first.Right + s);
    // Half a chip is rounded down: with a first top of 4 and a height of 23 the second chip starts
    // at 4 + 11 = 15 and ends at 38, which makes the panel 43 high.
    EXPECT_EQ(second.Top, first.Top + first.Height() / 2) << "half a chip lower";
    EXPECT_EQ(second.Height(), first.Height());
    EXPECT_EQ(f.Grid->GetOutBoundaryData()->TopMargin, second.Bottom + 5);
    // Index 2 is one past the last level; asking for it gives an empty rectangle and is no error.
    EXPECT_TRUE(IsRectEmpty(f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(2)));

    // A longer caption makes a wider chip.
    const Integer width = first.Width();
    // The old width was copied beforehand, since the chip's rectangle is asked for anew after the
    // layout change.
    f.Column("CAT")->GetTitle()->SetCaption(QStringLiteral("Category of the record"));
    f.Grid->LayoutChanged();
    f.Driver.ProcessEvents();
    EXPECT_GT(f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(0).Width(), width);
}

// The picture is judged by counting pixels that differ from the panel's background, so no
// reference image or exact glyph shape is needed.
TEST(GroupPanel, EmptyPanelShowsTheHintAndChipsLookLikeTitles)
{
    PanelGrid f;
    const Integer panelBottom = f.Grid->GetOutBoundaryData()->TopMargin;
    QImage image = f.Driver.Grab(f.Grid);
    // The background sample is taken near the right edge, which has to be clear of the hint for
    // the counts to mean anything.
    const QRgb panel = image.pixel(f.Grid->GetClientWidth() - 3, 3);
    // The area's right and bottom edges are exclusive. The background colour is captured from the
    // first grab, so the later grab is judged by the same colour.
    auto inkIn = [&](const QImage& Image, const TRect& Area) {
        int ink = 0;
        for (int y = Area.Top; y < Area.Bottom; ++y)
            for (int x = Area.Left; x < Area.Right; ++x)
                ink += Image.pixel(x, y) != panel;
        return ink;
    };
    EXPECT_GT(inkIn(image, TRect{0, 0, 200, panelBottom - 1}), 20) << "the hint";

    f.AddLevel("NAME");
    image = f.Driver.Grab(f.Grid);
    // Looks only at the top four pixel rows to the right of the chip, where a single differing
    // pixel fails. The chip has to end before x 298, or the strip holds no pixels.
    EXPECT_EQ(inkIn(image, TRect{f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(0).Right + 2, 0, 300, 4}), 0)
        << "no hint any more";
    const TRect chip = f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(0);
    EXPECT_EQ(image.pixel(chip.Left, chip.Top + 2), Rgb(f.Grid->GetGridLineParams()->GetDarkColor())) << "the frame";
    EXPECT_GT(inkIn(image, chip), chip.Width() * 2) << "the caption and the sort marker";
}

// The drop position is the number of chips whose middle lies at or left of the pointer. The table
// takes the pixels on both sides of each middle, and a point near either end.
TEST(GroupPanel, DropPositionByTheChipsMiddles)
{
    PanelGrid f;
    f.AddLevel("CAT");
    f.AddLevel("NAME");
    const Metrics m = Measure(f.Grid);
    const TRect first = f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(0);
    const TRect second = f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(1);
    // The middle itself already belongs to the next position: for a chip from 7 to 60 it is 33, so
    // x 32 drops before the chip and x 33 behind it.
    const Integer firstMiddle = (first.Left + first.Right) / 2;
    const Integer secondMiddle = (second.Left + second.Right) / 2;
    const struct {
        Integer X;
        Integer Position;
        // The top of the insertion line: half an "o" before the chip that would follow, or half an
        // "o" behind the last chip when none follows.
        TPoint Marker;
    } cases[] = {
        {2, 0, Point(m.O - m.O / 2, m.O * 2 / 3)},
        {firstMiddle - 1, 0, Point(m.O - m.O / 2, m.O * 2 / 3)},
        {firstMiddle, 1, Point(second.Left - m.O / 2, second.Top)},
        {secondMiddle - 1, 1, Point(second.Left - m.O / 2, second.Top)},
        {secondMiddle, 2, Point(second.Right + m.O / 2, second.Top)},
        {400, 2, Point(second.Right + m.O / 2, second.Top)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.X);
        // Both are filled in by the call; the line's height is the same at each position, for
        // example 16 + 4 + 3 = 23.
        TPoint marker;
        Integer height = 0;
        EXPECT_EQ(f.Grid->GetGroupPanelDropPosition(c.X, marker, height), c.Position);
        EXPECT_EQ(marker, c.Marker);
        EXPECT_EQ(height, m.TextHeight + 4 + 3);
    }
}

// Two titles are dropped on the panel, one before all chips and one between two. The place of the
// drop decides the level's place in the nesting, and each grouped column leaves the grid.
TEST(GroupPanel, TitleDroppedOnThePanelGroupsAndHidesItsColumn)
{
    PanelGrid f;
    f.AddLevel("NAME");
    EXPECT_FALSE(f.Column("NAME")->GetVisible());

    // Left of the first chip's middle: the outermost level.
    f.Grid->GetRowDetailPanel()->SetActive(true);
    f.Grid->GetRowDetailPanel()->SetVisible(true);
    // Stops here if the detail panel did not open, since the check that the drag closed it would
    // otherwise pass without proving anything.
    ASSERT_TRUE(f.Grid->GetRowDetailPanel()->GetVisible());
    f.Drag(f.Title("CAT"), Point(2, f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(0).Top + 2));
    EXPECT_EQ(f.Levels(), "CAT NAME");
    EXPECT_FALSE(f.Column("CAT")->GetVisible());
    EXPECT_FALSE(f.Grid->GetRowDetailPanel()->GetVisible()) << "closed before the level was added";
    // The insertion line, the tracking state and the grid state are all checked, because a drag
    // that ends in the panel has to leave none of them behind.
    EXPECT_FALSE(GridMoveLineQz()->IsShown());
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    EXPECT_EQ(f.Grid->GetGridState(), gsNormal);

    // Between the chips' middles.
    const TRect second = f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(1);
    // Three pixels into the second chip is past the first chip's middle but before the second's,
    // so the position is 1 and AMOUNT goes between CAT and NAME.
    f.Drag(f.Title("AMOUNT"), Point(second.Left + 3, second.Top + 3));
    EXPECT_EQ(f.Levels(), "CAT AMOUNT NAME");
    EXPECT_EQ(f.Grid->GetVisibleColumns()->GetCount(), 1);
}

// In the row panel a title cell dragged onto the panel groups by its
// column: the cell's drag box and move line go when it reaches the panel.
TEST(GroupPanel, RowPanelCellDroppedOnThePanelGroups)
{
    PanelGrid f;
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghColumnMove});
    f.Grid->GetRowPanel()->SetActive(true);
    f.Driver.ProcessEvents();
    const TRect cell = f.Grid->Private().RowPanelView->RowPanelTitleCellRect(f.Column("NAME"));
    const TPoint from{cell.Left + 10, cell.Top + 3};
    const TPoint panel{f.Grid->GetClientWidth() - 5, f.Grid->Private().GroupPanelView->GetGroupPanelTop() + 4};
    f.Driver.MouseDown(f.Grid, from);
    // The first move stays in the row of titles and starts the cell's own drag. Without the
    // assertion after it, the later check that the cell is no longer moving would pass even if no
    // drag had begun.
    f.Driver.MouseMove(f.Grid, Point(from.X + 20, from.Y), {ssLeft});
    ASSERT_TRUE(f.Grid->Private().RowPanelView->IsRowPanelCellMoving());
    f.Driver.MouseMove(f.Grid, panel, {ssLeft});
    EXPECT_FALSE(f.Grid->Private().RowPanelView->IsRowPanelCellMoving());
    EXPECT_FALSE(GridDragBoxQz()->IsShown());
    // The same tracking state a chip has while it is dragged, so from here on the panel handles
    // the drag and the release adds the level.
    EXPECT_EQ(f.Grid->GetTrackingState(), 9);
    f.Driver.MouseUp(f.Grid, panel);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Levels(), "NAME");
    EXPECT_FALSE(f.Column("NAME")->GetVisible());
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
}

// Hiding a grouped column has one exception: the last visible one stays, as the grid would have no
// column left. This also leaves a title that can be dragged although its column already has a
// level.
TEST(GroupPanel, OnlyVisibleColumnIsNotHidden)
{
    PanelGrid f;
    f.Column("NAME")->SetVisible(false);
    f.Column("AMOUNT")->SetVisible(false);
    f.Column("PIC")->SetVisible(false);
    f.Driver.ProcessEvents();
    f.AddLevel("CAT");
    EXPECT_EQ(f.Levels(), "CAT");
    EXPECT_TRUE(f.Column("CAT")->GetVisible());

    // Its title dropped again moves the level it already has.
    f.Drag(f.Title("CAT"), Point(2, f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(0).Top + 2));
    EXPECT_EQ(f.Levels(), "CAT");
    // The collection is counted too, because a level can stay in it without being active. A second
    // level for the same column would show here.
    EXPECT_EQ(f.Grouping()->GetGroupLevels()->GetCount(), 1);
}

// A press on any margin around the cells is the grouping panel's; a press
// on the cells is not.
TEST(GroupPanel, PressesOnTheMarginsGoToThePanel)
{
    PanelGrid f;
    // Gives the grid a margin below the cells as well; a click 6 pixels above the client's bottom
    // falls in the middle of its 12.
    f.Grid->GetOutBoundaryData()->BottomMargin = 12;
    const struct {
        const char* Name;
        TPoint At;
        int Presses;
    } cases[] = {
        {"grouping panel", Point(20, f.Grid->Private().GroupPanelView->GetGroupPanelTop() + 4), 1},
        {"bottom margin", Point(20, f.Grid->GetClientHeight() - 6), 1},
        {"a title", f.Title("NAME"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The counter adds up over the grid's life, so it is reset to make each expected number
        // that of one click.
        f.Grid->PanelPresses = 0;
        f.Driver.Click(f.Grid, c.At);
        f.Driver.ProcessEvents();
        EXPECT_EQ(f.Grid->PanelPresses, c.Presses);
    }
}

// The cases run one after another on the same grid, and each starts from the order the one before
// it left. Moving or removing a row changes what the later ones test.
TEST(GroupPanel, ChipsMoveBetweenPlacesAndStayOnTheirOwn)
{
    PanelGrid f;
    f.AddLevel("CAT");
    f.AddLevel("NAME");
    f.AddLevel("AMOUNT");
    const struct {
        // A place in the order at the start of the case, not a fixed level: in the fourth case
        // chip 2 is AMOUNT, in the last one chip 0 is.
        Integer Chip;
        Integer DropRightOf; // -1: left of the first chip
        const char* Levels;
    } cases[] = {
        {0, 0, "CAT NAME AMOUNT"},     // onto its own place
        {1, 0, "CAT NAME AMOUNT"},     // just right of the one before it
        {0, 1, "NAME CAT AMOUNT"},     // one on
        {2, -1, "AMOUNT NAME CAT"},    // to the front
        {0, 2, "NAME CAT AMOUNT"},     // to the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Levels);
        const TRect chip = f.Chip(c.Chip);
        // For -1 a made-up target ends at x 4, so the drop at x 2 comes before all chips.
        // Otherwise the drop is two pixels inside the target's right edge, past its middle.
        const TRect target = c.DropRightOf < 0 ? TRect{0, chip.Top, 4, chip.Bottom} : f.Chip(c.DropRightOf);
        f.Drag(Point(chip.Left + 5, chip.Top + 3), Point(target.Right - 2, target.Top + 3));
        // The drop position still counts the dragged chip. Chip 0 dropped behind chip 1 has
        // position 2 but ends at index 1, and chip 0 dropped on itself has position 1 and stays.
        EXPECT_EQ(f.Levels(), c.Levels);
    }
    EXPECT_EQ(f.Grouping()->GetGroupLevels()->GetCount(), 3);
    EXPECT_EQ(f.Grid->GetVisibleColumns()->GetCount(), 1);
    // Each chip press and drag went through the grid's own operations.
    EXPECT_EQ(f.Grid->PanelPresses, 5);
    EXPECT_EQ(f.Grid->LevelMoves, 5 + 3);
}

// A drag that starts on a chip changes hands at the panel's edge: inside, the panel tracks it;
// over the cells it is a column move. The level is given up on release outside, not on leaving the
// panel.
TEST(GroupPanel, ChipDraggedOutOverTheGridUngroupsAndShowsItsColumn)
{
    PanelGrid f;
    f.AddLevel("CAT");
    f.AddLevel("NAME");
    const TRect chip = f.Chip(0);
    const TRect amountTitle = f.Grid->CellRect(f.Grid->DataToRawColumn(f.Index("AMOUNT")), 0);
    // Thirty pixels under the title's bottom edge, so the pointer is over the data and not over
    // the titles.
    const TPoint overData = Point(amountTitle.Left + 5, amountTitle.Bottom + 30);
    f.Driver.MouseDown(f.Grid, Point(chip.Left + 5, chip.Top + 3));
    // Without a title button a press on the chip starts the drag at once, before any movement.
    EXPECT_EQ(f.Grid->GetTrackingState(), 9);
    EXPECT_TRUE(GridMoveLineQz()->IsShown());
    f.Driver.MouseMove(f.Grid, overData, {ssLeft});
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    EXPECT_EQ(f.Grid->GetGridState(), gsColMoving) << "the drag goes on as a column move";
    f.Driver.MouseUp(f.Grid, overData);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Levels(), "NAME");
    EXPECT_EQ(f.Grouping()->GetGroupLevels()->GetCount(), 1);
    EXPECT_TRUE(f.Column("CAT")->GetVisible());
    EXPECT_FALSE(GridMoveLineQz()->IsShown());

    // Out and back into the panel: the level only moves.
    const TRect name = f.Chip(0);
    f.Driver.MouseDown(f.Grid, Point(name.Left + 5, name.Top + 3));
    f.Driver.MouseMove(f.Grid, overData, {ssLeft});
    f.Driver.MouseMove(f.Grid, Point(name.Left + 5, name.Top + 3), {ssLeft});
    // Coming back turns the column move into a panel drag again. The level was never removed on
    // the way, so its column is still hidden after the release.
    EXPECT_EQ(f.Grid->GetTrackingState(), 9);
    f.Driver.MouseUp(f.Grid, Point(name.Left + 5, name.Top + 3));
    EXPECT_EQ(f.Levels(), "NAME");
    EXPECT_FALSE(f.Column("NAME")->GetVisible());
}

// In the row panel a chip dragged out over the titles moves its column's
// cell: dropped behind a cell, the column shows there and the level goes.
TEST(GroupPanel, ChipDraggedBackIntoTheRowPanelPlacesItsCell)
{
    PanelGrid f;
    f.AddLevel("CAT");
    f.Grid->GetRowPanel()->SetActive(true);
    f.Driver.ProcessEvents();
    // The column has to be hidden beforehand, or its being visible after the drop would prove
    // nothing.
    ASSERT_FALSE(f.Column("CAT")->GetVisible());
    const TRect amount = f.Grid->Private().RowPanelView->RowPanelTitleCellRect(f.Column("AMOUNT"));
    const TPoint over{amount.Left + 5, amount.Top + 3};
    const TRect chip = f.Chip(0);
    f.Driver.MouseDown(f.Grid, Point(chip.Left + 5, chip.Top + 3));
    f.Driver.MouseMove(f.Grid, over, {ssLeft});
    EXPECT_TRUE(f.Grid->Private().RowPanelView->IsRowPanelCellMoving());
    EXPECT_TRUE(GridDragBoxQz()->IsShown());
    EXPECT_EQ(f.Grid->GetGridState(), gsNormal) << "no column move of the base grid";
    f.Driver.MouseUp(f.Grid, over);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Levels(), "");
    // An empty collection shows that the level was removed and not merely left without its column.
    EXPECT_EQ(f.Grouping()->GetGroupLevels()->GetCount(), 0);
    EXPECT_TRUE(f.Column("CAT")->GetVisible());
    // The drop was near AMOUNT's left edge, yet the cell goes behind it. Both indexes are read
    // after the drop, because the move can shift AMOUNT too: if it is now at 1, CAT is at 2.
    EXPECT_EQ(f.Index("CAT"), f.Index("AMOUNT") + 1);
    EXPECT_FALSE(GridDragBoxQz()->IsShown());
    EXPECT_FALSE(GridMoveLineQz()->IsShown());
}

// The title is dropped where a groupable column would become the outermost level, so the refusal
// comes from the column. The error must leave the levels, the column and the drag state as if
// nothing had been dropped.
TEST(GroupPanel, ColumnThatCannotBeGroupedIsRefused)
{
    PanelGrid f;
    f.AddLevel("CAT");
    f.Drag(f.Title("PIC"), Point(2, f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(0).Top + 2));
    // The driver collects the exceptions raised while it handles input. Comparing the whole list
    // also fails on a second error or another text.
    EXPECT_EQ(f.Driver.Exceptions, (std::vector<String>{u"Grouping by this column is not possible"_qs}));
    EXPECT_EQ(f.Levels(), "CAT");
    EXPECT_EQ(f.Grouping()->GetGroupLevels()->GetCount(), 1);
    EXPECT_TRUE(f.Column("PIC")->GetVisible());
    EXPECT_FALSE(GridMoveLineQz()->IsShown());
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
}

// With a title button a press may become a click, so the chip is first held (10) and turns into a
// drag (9) only when the pointer has moved far enough.
TEST(GroupPanel, HeldChipWithTitleButtonDragsOnlyPastTheThreshold)
{
    PanelGrid f;
    f.AddLevel("CAT");
    f.AddLevel("NAME");
    f.Column("CAT")->GetTitle()->SetTitleButton(true);
    const TRect chip = f.Chip(0);
    // Two pixels inside the left edge, so that a move of three to the left leaves the chip while
    // still being too short for a drag.
    const TPoint press = Point(chip.Left + 2, chip.Top + 3);
    f.Driver.MouseDown(f.Grid, press);
    EXPECT_EQ(f.Grid->GetTrackingState(), 10);
    EXPECT_TRUE(f.Grid->Private().Mouse->GetHeldButton()->IsHeldElementPressed());
    // Within three pixels the chip stays held, pressed only while under the
    // pointer.
    f.Driver.MouseMove(f.Grid, Point(chip.Left - 1, press.Y), {ssLeft});
    EXPECT_EQ(f.Grid->GetTrackingState(), 10);
    EXPECT_FALSE(f.Grid->Private().Mouse->GetHeldButton()->IsHeldElementPressed());
    f.Driver.MouseMove(f.Grid, press, {ssLeft});
    EXPECT_TRUE(f.Grid->Private().Mouse->GetHeldButton()->IsHeldElementPressed());
    f.Driver.MouseMove(f.Grid, Point(f.Chip(1).Right - 2, press.Y), {ssLeft});
    // The pointer is now far past the threshold and behind the second chip's middle, so the
    // release puts CAT after NAME.
    EXPECT_EQ(f.Grid->GetTrackingState(), 9);
    f.Driver.MouseUp(f.Grid, Point(f.Chip(1).Right - 2, press.Y));
    EXPECT_EQ(f.Levels(), "NAME CAT");
}

// A click counts only when it is released on the chip. It calls the title's click handler,
// reverses the level's order and moves the grid's row along with the current record.
TEST(GroupPanel, ChipClickReversesTheLevelAndKeepsTheCurrentRecord)
{
    PanelGrid f;
    f.AddLevel("CAT");
    f.Column("CAT")->GetTitle()->SetTitleButton(true);
    std::vector<Integer> clicks;
    f.Grid->OnTitleBtnClick = [&](TObject*, Integer Col, TAxisBarQz*) { clicks.push_back(Col); };
    // The record "C", "Bus" is current: its group is the last one.
    f.Grid->GotoGroupDataRecord(5);
    // The node's address is kept and compared after each click, so reversing the order must
    // rearrange the existing nodes and not build new ones.
    TGroupDataTreeNodeQz* current = f.Grid->GetCurrentGroupNode();
    ASSERT_EQ(current->GetRecordIndex(), 5);
    TGridGroupDataTreeQz* tree = f.Grouping()->GetGroupDataTree();
    const Integer rowBefore = f.Grid->GetRow();
    const TRect chip = f.Chip(0);
    // Only two pixels separate this point from the one outside, fewer than a drag needs.
    const TPoint inside = Point(chip.Left + 1, chip.Top + 3);
    const TPoint outside = Point(chip.Left - 1, inside.Y);

    // Released off the chip, too near to start a drag: no click.
    f.Driver.MouseDown(f.Grid, inside);
    f.Driver.MouseMove(f.Grid, outside, {ssLeft});
    EXPECT_EQ(f.Grid->GetTrackingState(), 10);
    f.Driver.MouseUp(f.Grid, outside);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(f.Grouping()->GetActiveLevel(0)->GetSortOrder(), soAscQz);
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);

    // The level starts ascending, so the first click makes it descending and the second ascending
    // again.
    for (TSortOrderQz order : {soDescQz, soAscQz}) {
        f.Driver.Click(f.Grid, inside);
        f.Driver.ProcessEvents();
        EXPECT_EQ(f.Grouping()->GetActiveLevel(0)->GetSortOrder(), order);
        // The first flat node is the first group, which shows that the tree itself was reordered:
        // "C" comes first when descending, "A" when ascending.
        EXPECT_EQ(tree->GetFlatVisibleNode(0)->GetKeyValueAsText(), order == soDescQz ? "C" : "A");
        EXPECT_EQ(f.Grid->GetCurrentGroupNode(), current);
        // Grid rows count the fixed rows above the data, flat nodes do not: with an offset of 1,
        // row 8 is flat node 7.
        EXPECT_EQ(tree->GetFlatVisibleNode(f.Grid->GetRow() - f.Grid->GetTopDataOffset()), current)
            << "the current row follows its record";
        EXPECT_EQ(f.Data->FieldByName("NAME")->GetAsString(), "Bus");
        EXPECT_EQ(f.Grid->GetTrackingState(), 0);
        EXPECT_FALSE(f.Grid->Private().Mouse->GetHeldButton()->IsHeldElementPressed());
    }
    // One entry for each full click, holding the column's index. The press released off the chip
    // added none.
    EXPECT_EQ(clicks, (std::vector<Integer>{f.Index("CAT"), f.Index("CAT")}));
    // Two reversals cancel out, so the record is back on the row it started from.
    EXPECT_EQ(f.Grid->GetRow(), rowBefore);
}

// OnTitleBtnClick frees the chip's column: the level goes unbound and the
// click reverses no order.
TEST(GroupPanel, AChipClickWhoseHandlerFreesTheColumnReversesNothing)
{
    PanelGrid f;
    f.AddLevel("CAT");
    f.Column("CAT")->GetTitle()->SetTitleButton(true);
    // The column is destroyed in the middle of the click. What runs after the handler must not use
    // the column, or take for granted that the level still has one.
    f.Grid->OnTitleBtnClick = [&](TObject*, Integer, TAxisBarQz*) { delete f.Column("CAT"); };
    const TRect chip = f.Chip(0);
    f.Driver.Click(f.Grid, Point(chip.Left + 1, chip.Top + 3));
    f.Driver.ProcessEvents();
    // The level is no longer active but stays in the collection, which is why its order can still
    // be read there.
    EXPECT_EQ(f.Grouping()->GetActiveLevelCount(), 0);
    EXPECT_EQ(f.Grouping()->GetGroupLevels()->GetItem(0)->GetSortOrder(), soAscQz);
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    EXPECT_TRUE(f.Driver.Exceptions.empty());
}

// The chip has the filter button of its column's title. A press on it opens the drop-down instead
// of holding or dragging the chip, and the form then works on the level.
TEST(GroupPanel, ChipFilterButtonDropsTheColumnsFilterDown)
{
    PanelGrid f;
    f.Grid->GetSTFilter()->SetLocation(stflInTitleFilterQz);
    f.Grid->GetSTFilter()->SetVisible(true);
    f.AddLevel("CAT");
    const Integer button = f.Column("CAT")->GetTitle()->GetFilterButtonWidth();
    // The width is used to aim the click, so a title without a button stops the test here.
    ASSERT_GT(button, 0);
    const TRect chip = f.Chip(0);
    // The button's centre, moved two pixels in from the chip's right edge: for a chip ending at
    // 100 and a button 16 wide that is x 90. The form is already open before the release.
    f.Driver.MouseDown(f.Grid, Point(chip.Right - button / 2 - 2, (chip.Top + chip.Bottom) / 2));
    EXPECT_TRUE(f.Grid->IsFilterDropDownShown());
    EXPECT_EQ(f.Grid->GetTrackingState(), 0) << "no drag";
    f.Driver.MouseUp(f.Grid, Point(chip.Right - button / 2 - 2, (chip.Top + chip.Bottom) / 2));
    TCustomDropDownFormQz* form = DBGridQzFilterDropDownFormProc()->GetForm();
    const TPoint corner = f.Grid->ClientToScreen(Point(chip.Left, chip.Bottom));
    EXPECT_EQ(form->GetLeft(), corner.X);
    EXPECT_NEAR(form->GetTop(), corner.Y, 1) << "dropped down under the chip";

    // Its sort buttons order the level, not the column's title.
    TDBGridMenuButtonQz* descending = static_cast<TDBGridFilterDropDownForm*>(form)->MenuButton(0);
    f.Driver.Click(descending, Point(10, descending->GetHeight() / 2));
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Grid->GetDataGrouping()->GetActiveLevel(0)->GetSortOrder(), soDescQz);
    EXPECT_EQ(f.Column("CAT")->GetTitle()->GetSortMarker(), smNoneQz);
    // The form may have closed itself after the sort button's click, so it is closed only if it is
    // still showing.
    if (form->GetVisible())
        form->Close();
    f.Driver.ProcessEvents();
    EXPECT_FALSE(f.Grid->IsFilterDropDownShown());
}

TEST(GroupPanel, GridFreedWithItsFilterDropDownOpenClosesItFirst)
{
    PanelGrid f;
    f.Grid->GetSTFilter()->SetLocation(stflInTitleFilterQz);
    f.Grid->GetSTFilter()->SetVisible(true);
    f.AddLevel("CAT");
    const TRect chip = f.Chip(0);
    f.Driver.Click(f.Grid, Point(chip.Right - 4, (chip.Top + chip.Bottom) / 2));
    ASSERT_TRUE(f.Grid->IsFilterDropDownShown());
    // The fixture's grid pointer is not valid after this, so what follows uses only the form and
    // the driver.
    delete f.Grid;
    // The form is reached through a function that needs no grid, and it still exists after the
    // grid is gone; it must only be hidden.
    EXPECT_FALSE(DBGridQzFilterDropDownFormProc()->GetForm()->GetVisible());
    // Runs what is still queued, where an event that refers to the freed grid would show itself.
    f.Driver.ProcessEvents();
}

// Chip rectangles from the panel view are logical, measured from the left as in a left-to-right
// grid, while hit tests, drop positions and the marker use client coordinates. The checks convert
// with the client width.
TEST(GroupPanel, RightToLeftMirrorsChipsHitTestsAndMarker)
{
    // Declared before the grid, so it is in force when the grid is created and is undone only
    // after the grid is destroyed.
    RightToLeftLocale locale;
    PanelGrid f(bdRightToLeft);
    ASSERT_TRUE(f.Grid->UseRightToLeftAlignment());
    f.AddLevel("CAT");
    f.AddLevel("NAME");
    EXPECT_EQ(f.Levels(), "CAT NAME");
    const Integer width = f.Grid->GetClientWidth();
    const TRect first = f.Chip(0);
    const TRect second = f.Chip(1);
    EXPECT_GT(first.Left, second.Left) << "the staircase runs from the right";
    // In a client 400 wide, a logical left edge of 7 becomes a right edge of 393.
    EXPECT_EQ(first.Right, width - f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(0).Left);
    EXPECT_EQ(f.Grid->Private().GroupPanelView->GroupLevelChipAt(first.Right - 3, first.Top + 3), 0);
    EXPECT_EQ(f.Grid->Private().GroupPanelView->GroupLevelChipAt(second.Left + 3, second.Top + 3), 1);
    // The same point as in the check before, worked out from the logical rectangle: a logical
    // right edge of 130 in a width of 400 mirrors to a left edge of 270, and the point is at 273.
    EXPECT_EQ(f.Grid->Private().GroupPanelView->GroupLevelChipAt(
                  width - f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(1).Right + 3, second.Top + 3),
              1);

    TPoint marker;
    Integer height = 0;
    // Near the first chip's left edge the pointer is already past its middle when read from the
    // right, so the position is 1 and not 0.
    EXPECT_EQ(f.Grid->Private().GroupPanelView->GetGroupPanelDropPosition(first.Left + 2, marker, height), 1);
    const TRect logicalSecond = f.Grid->Private().GroupPanelView->GetGroupLevelChipRect(1);
    // The marker is placed logically, then mirrored: a logical left of 70 less half of 7 is 67,
    // which becomes 333 in a width of 400.
    EXPECT_EQ(marker, Point(width - (logicalSecond.Left - Measure(f.Grid).O / 2), logicalSecond.Top));

    // The second chip dragged to the right end becomes the outermost.
    f.Drag(Point(second.Left + 5, second.Top + 3), Point(width - 2, second.Top + 3));
    EXPECT_EQ(f.Levels(), "NAME CAT");

    // The picture mirrors too: the frame of the first chip at its right.
    const QImage image = f.Driver.Grab(f.Grid);
    // Asked for again because the drag changed which chip is the outermost.
    const TRect outer = f.Chip(0);
    // The right edge is exclusive, so the frame's last pixel column is one to the left of it.
    EXPECT_EQ(image.pixel(outer.Right - 1, outer.Top + 3), Rgb(f.Grid->GetGridLineParams()->GetDarkColor()));
}
