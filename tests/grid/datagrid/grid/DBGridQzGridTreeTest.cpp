// Tree-view node cells over a memory table that shows a tree: the indent,
// its strips and the node button.
#include "SearchGridFixture.h"

#include <gtest/gtest.h>

namespace {

// A grid whose double-click test the tests reach.
class TTreeGridQz : public TDBGridQz {
    T_CLASS(TTreeGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    using TDBGridQz::CanCellDblClick;
};

// A shown grid over a tree memory table with one record per entry of Levels, all with the text
// "node". Record numbers count from 1, while Levels and the view indexes count from 0, so record 3
// has Levels[2].
struct TreeGrid : SearchGrid<TreeMemTable, TTreeGridQz> {
    explicit TreeGrid(const std::vector<Integer>& Levels)
        : SearchGrid<TreeMemTable, TTreeGridQz>(std::vector<String>(Levels.size(), QStringLiteral("node")))
    {
        // The levels and the tree switch have to be in place before the rows are counted. The
        // events processed last let the grid settle before a test asks for cell rectangles.
        Data->Levels = Levels;
        Data->TreeView = true;
        // 120 pixels hold the deepest indent used here, 4 * 18 = 72, and still leave room for text
        // to click on.
        Grid->GetColumns()->GetColumn(0)->SetWidth(120);
        Grid->UpdateRowCount();
        Driver.ProcessEvents();
    }
    // The client rectangle of the first column's cell of record RecNo.
    TRect Cell(Integer RecNo) { return Grid->CellRect(Grid->DataToRawColumn(0), Grid->GetTopDataOffset() + RecNo - 1); }
    // X counts from the cell's left edge, so a test can name a spot in the indent whatever the
    // indicator's width. The point lies 2 pixels below the cell's top. TestOnly asks for the
    // answer without toggling.
    bool Click(Integer RecNo, Integer X, bool TestOnly = false)
    {
        const TRect cell = Cell(RecNo);
        return Grid->CheckTreeNodeButtonClick(cell.Left + X, cell.Top + 2, TestOnly);
    }
};

} // namespace

TEST(GridTree, TheIndentIsTheLevelTimes18)
{
    TreeGrid g({1, 2, 3, 1});
    for (Integer recNo = 1; recNo <= 4; ++recNo) {
        // The indent is asked for without naming a record, so the record has to be made current
        // first. The levels 1, 2, 3, 1 give 18, 36, 54 and 18 pixels.
        g.Data->SetRecNo(recNo);
        EXPECT_EQ(g.Grid->GetCellTreeIndent(), g.Data->Levels[recNo - 1] * 18) << recNo;
    }
}

TEST(GridTree, OnlyTheLast18PixelsToggleTheNode)
{
    TreeGrid g({1, 2, 3, 4});
    // The current record stays at level 1 while record 3 is clicked, so the answers must come from
    // the clicked record's level. Its indent is 3 * 18 = 54 pixels wide: the button covers 36 to
    // 53, and 60 lies in the text.
    g.Data->SetRecNo(1);
    EXPECT_TRUE(g.Click(3, 10)) << "the indent answers";
    EXPECT_TRUE(g.Click(3, 30));
    EXPECT_TRUE(g.Data->Toggles.empty());
    EXPECT_FALSE(g.Click(3, 60)) << "the text is no button";
    EXPECT_TRUE(g.Click(3, 40));
    ASSERT_EQ(g.Data->Toggles.size(), 1u);
    // A toggle is recorded as the zero-based view index, 2 for record 3, with the state the node
    // changes to: true here, false for the next toggle.
    EXPECT_EQ(g.Data->Toggles[0], std::make_pair(Integer(2), true));
    // The three are the clicks at 10, 30 and 40; the one at 60 lies past the indent and adds none.
    EXPECT_EQ(g.Data->Refreshes, 3) << "every click on the indent puts the view back on the record";
    EXPECT_TRUE(g.Click(3, 50, true));
    EXPECT_EQ(g.Data->Toggles.size(), 1u) << "a test only toggles nothing";
    g.Data->ToggleAnswer = 4;
    EXPECT_TRUE(g.Click(3, 40));
    EXPECT_EQ(g.Data->Toggles.back(), std::make_pair(Integer(2), false));
    EXPECT_EQ(g.Data->GetRecNo(), 4) << "the record the view answers becomes current";
}

// Through the mouse: a press on a node's button toggles the node and its
// release clicks no cell; a press on the text moves to the record and
// clicks the cell.
TEST(GridTree, APressOnTheNodeButtonTogglesItAndClicksNoCell)
{
    TreeGrid g({1, 2, 1});
    g.Data->SetRecNo(1);
    std::vector<Integer> cellClicks;
    // Noting the current record number at the moment of the click shows that the move to the
    // record comes before the event.
    g.Grid->OnCellClick = [&](TColumnQz*) { cellClicks.push_back(g.Data->GetRecNo()); };
    const TRect cell = g.Cell(2);
    // Record 2 has level 2, so its indent is 36 pixels wide and its button covers 18 to 35. Offset
    // 28 hits the button, 10 the strip before it and 80 the text.
    g.Driver.Click(g.Grid, Point(cell.Left + 28, cell.Top + 2));
    ASSERT_EQ(g.Data->Toggles.size(), 1u);
    EXPECT_EQ(g.Data->Toggles[0], std::make_pair(Integer(1), true));
    EXPECT_TRUE(cellClicks.empty());
    g.Driver.Click(g.Grid, Point(cell.Left + 10, cell.Top + 2));
    EXPECT_EQ(g.Data->Toggles.size(), 1u) << "the indent before the button toggles nothing";
    EXPECT_TRUE(cellClicks.empty());
    g.Driver.Click(g.Grid, Point(cell.Left + 80, cell.Top + 2));
    EXPECT_EQ(g.Data->Toggles.size(), 1u);
    EXPECT_EQ(cellClicks, std::vector<Integer>{2});
}

TEST(GridTree, NoDoubleClickOnTheIndent)
{
    TreeGrid g({2, 1});
    g.Data->SetRecNo(1);
    // The point is passed twice, in the grid's client coordinates and relative to the cell. With
    // level 2 the indent ends at 36, so 20 lies inside it and 60 in the text.
    auto canDoubleClick = [&](Integer X) {
        const TRect cell = g.Cell(1);
        const TPoint point{cell.Left + X, cell.Top + 2};
        const TGridCoord coord = g.Grid->MouseCoord(point.X, point.Y);
        return g.Grid->CanCellDblClick(coord, mbLeft, {}, point, TPoint{X, 2});
    };
    EXPECT_FALSE(canDoubleClick(20));
    EXPECT_TRUE(canDoubleClick(60));
}

TEST(GridTree, ADataSetThatIsNoTreeShowsNoIndentAndIgnoresClicks)
{
    TreeGrid g({3, 3});
    // The levels stay at 3, so in a tree offset 45 would hit the button at 36 to 53. Only the
    // switch makes the difference.
    g.Data->TreeView = false;
    EXPECT_EQ(g.Grid->GetCellTreeIndent(), 0);
    EXPECT_FALSE(g.Click(1, 45));
    EXPECT_TRUE(g.Data->Toggles.empty());
}

namespace {

// The indent of record RecNo painted into a white bitmap.
QImage PaintedIndent(TreeGrid& g, Integer RecNo, const TRect& Rect, Integer Width = 80)
{
    TBitmap bitmap;
    // Two pixel rows more than the 18 high rectangles the tests pass, so that painting below the
    // rectangle shows up.
    bitmap.SetSize(Width, 20);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(TRect{0, 0, Width, 20});
    // The strips are filled with the brush the canvas has on entry, so yellow tells them from the
    // untouched white.
    canvas->GetBrush()->SetColor(clYellow);
    g.Data->SetRecNo(RecNo);
    g.Grid->PaintTreeIndent(canvas, Rect, false, false);
    // The bitmap ends with this function, so the caller gets a deep copy of its pixels.
    return bitmap.Image().copy();
}

} // namespace

TEST(GridTree, StripsAreClippedInANarrowColumn)
{
    TreeGrid g({3, 3});
    // Level 3 needs 54 pixels but the rectangle has 30: the second strip, 18 to 35, is cut and the
    // third, from 36, falls outside. Everything from x = 31 on must stay white.
    const QImage image = PaintedIndent(g, 1, TRect{0, 0, 30, 18});
    for (int y = 0; y < 20; ++y)
        for (int x = 31; x < 80; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 0)) << "the first strip is filled";
}

TEST(GridTree, TheNodeStripShowsTheElementOfItsKind)
{
    struct Case {
        const char* Name;
        std::vector<Integer> Levels;
        bool Expanded;
        bool ShowLines;
        Integer Kind; // -1: only filled
    };
    // The levels alone make the node's kind: a deeper next record is a child, a later record of
    // the same level a sibling. In {1, 2, 1} record 1 has both, in {1, 2} only a child, in {1, 1}
    // only a sibling.
    for (const Case& c : {Case{"expanded with sibling", {1, 2, 1}, true, true, 0},
                          Case{"expanded last", {1, 2}, true, true, 1},
                          Case{"expanded, no lines", {1, 2}, true, false, 3},
                          Case{"collapsed with sibling", {1, 2, 1}, false, true, 4},
                          Case{"collapsed last", {1, 2}, false, true, 5},
                          Case{"collapsed, no lines", {1, 2, 1}, false, false, 7},
                          Case{"leaf with sibling", {1, 1}, false, true, 8},
                          Case{"last leaf", {1}, false, true, 9},
                          Case{"leaf, no lines", {1, 1}, false, false, -1}}) {
        TreeGrid g(c.Levels);
        g.Data->SetViewNodeExpanded(0, c.Expanded);
        g.Grid->GetTreeViewParams()->SetShowTreeLines(c.ShowLines);
        // At level 1 the indent is a single strip, so an 18 pixel wide bitmap holds nothing but
        // the node's own element.
        const QImage painted = PaintedIndent(g, 1, TRect{0, 0, 18, 18}, 18);
        TBitmap expected;
        expected.SetSize(18, 20);
        TCanvas* canvas = expected.GetCanvas();
        canvas->GetBrush()->SetColor(clWhite);
        canvas->FillRect(TRect{0, 0, 18, 20});
        canvas->GetBrush()->SetColor(clYellow);
        // The fill comes before the element, which is drawn over it. The two rows below stay
        // white, as in the painted bitmap.
        canvas->FillRect(TRect{0, 0, 18, 18});
        // Has to match what the grid passes when it paints. It is true only when the row height
        // and the top row are both odd; with an even height the top row doesn't matter.
        const bool parity = g.Grid->GetDataRowHeight() % 2 == 1 && g.Grid->GetTopRow() % 2 == 1;
        if (c.Kind >= 0)
            DrawTreeElement(canvas, TRect{0, 0, 18, 18}, c.Kind,
                            g.Grid->GetTreeViewParams()->GetActualGlyphStyle(), false, false, 1, 1, parity);
        EXPECT_EQ(painted, expected.Image()) << c.Name;
    }
}

// The text of the first column starts after the node's strip.
TEST(GridTree, TheTextStartsAfterTheIndent)
{
    TreeGrid g({1, 2});
    g.Grid->Invalidate();
    const QImage image = g.Driver.Grab(g.Grid);
    // Record 2 has level 2, so its text can start at 36 at the earliest. One dark pixel to the
    // right of that is enough, and the yellow or white of a background is too light to count.
    const TRect cell = g.Cell(2);
    bool text = false;
    for (Integer y = cell.Top; y < cell.Bottom; ++y)
        for (Integer x = cell.Left + 36; x < cell.Right; ++x)
            text = text || qGray(image.pixel(x, y)) < 80;
    EXPECT_TRUE(text);
}
