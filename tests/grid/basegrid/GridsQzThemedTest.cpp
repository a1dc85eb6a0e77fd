// The grid's themed selection with themes switched on: the highlight of the
// current cell, or of the current row as one band, stays inside its cells.
#include "GridsQz.h"

#include "GuiDriver.h"
#include "Themes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <set>

namespace {

// Cells are plain white; a cell whose selection is themed gets the themed
// highlight on top, as the data grid's painters do.
class TThemedGrid : public TCustomGridQz {
    T_CLASS(TThemedGrid, TCustomGridQz)
public:
    using TCustomGridQz::TCustomGridQz;

protected:
    void DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override
    {
        GetCanvas()->GetBrush()->SetColor(clWhite);
        GetCanvas()->FillRect(Rect);
        if (!State.Contains(gdFixed) && UseThemedSelection(State))
            DrawThemedCellHighlight(ACol, ARow, State, Rect);
    }
};

class GridThemedSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.reset(new TForm(nullptr));
        Form->SetBounds(0, 0, 320, 200);
        Grid = new TThemedGrid(Form.get());
        Grid->SetBorderStyle(bsNone);
        Grid->GetHorzScrollBar()->SetVisible(false);
        Grid->GetVertScrollBar()->SetVisible(false);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 300, 140);
        Other = new TThemedGrid(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(0, 150, 50, 10);
        Form->Show();
        Grid->SetFocus();
        Driver.ProcessEvents();
        ThemeServices()->SetEnabledForTesting(true);
    }
    void TearDown() override { ThemeServices()->SetEnabledForTesting(false); }

    void Use(TGridSelectionDrawStyleQz Style, bool RowSelect)
    {
        Grid->GetSelectionDrawParams()->SetSelectionStyle(Style);
        TGridOptions options = Grid->GetOptions();
        if (RowSelect)
            options.Include(goRowSelect);
        else
            options.Exclude(goRowSelect);
        Grid->SetOptions(options);
    }

    // The pixels that are neither the white cells nor a grid line.
    std::set<std::pair<int, int>> Highlighted()
    {
        Grid->InvalidateGrid();
        const QImage image = Driver.Grab(Grid);
        const std::set<QRgb> plain = {qRgb(255, 255, 255), qRgb(0xC0, 0xC0, 0xC0), qRgb(0x80, 0x80, 0x80)};
        std::set<std::pair<int, int>> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!plain.count(image.pixel(x, y)))
                    pixels.insert({x, y});
        return pixels;
    }

    static std::set<std::pair<int, int>> PixelsOf(const TRect& R)
    {
        std::set<std::pair<int, int>> pixels;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                pixels.insert({x, y});
        return pixels;
    }

    TGuiDriver Driver;
    std::unique_ptr<TForm> Form;
    TThemedGrid* Grid = nullptr;
    TThemedGrid* Other = nullptr;
};

// Default grid: cells of 50 x 20 with one fixed column and row, five
// rolling columns; the current cell (1, 1) covers (50, 20) - (100, 40) with its
// lines on x 99 and y 39.
TEST_F(GridThemedSelectionTest, FocusedCellIsHighlightedInsideItself)
{
    ASSERT_TRUE(Grid->Focused());
    ASSERT_EQ(Grid->GetCurrentCell(), GridCoord(1, 1));
    for (TGridSelectionDrawStyleQz style : {gsdsGridThemedQz, gsdsListViewThemedQz}) {
        Use(style, false);
        EXPECT_EQ(Highlighted(), PixelsOf(Rect(50, 20, 99, 39))) << style;
    }
}

TEST_F(GridThemedSelectionTest, ListViewStyleKeepsTheCurrentCellWithoutFocus)
{
    Use(gsdsListViewThemedQz, false);
    Other->SetFocus();
    Driver.ProcessEvents();
    ASSERT_FALSE(Grid->Focused());
    EXPECT_EQ(Highlighted(), PixelsOf(Rect(50, 20, 99, 39)));

    Use(gsdsGridThemedQz, false);
    EXPECT_TRUE(Highlighted().empty()) << "the grid style shows only a focused cell";
}

// The row's highlighted cells join into one band over the lines between
// them; the last column keeps its right line. The grid style highlights
// every cell of the row; the list-view style only selected or current ones,
// here the current cell, which reaches over its right line.
TEST_F(GridThemedSelectionTest, SelectedRowIsOneBandAcrossItsCells)
{
    struct Case {
        TGridSelectionDrawStyleQz Style;
        TRect Band;
    } cases[] = {{gsdsGridThemedQz, Rect(50, 20, 299, 39)}, {gsdsListViewThemedQz, Rect(50, 20, 100, 39)}};
    for (const Case& c : cases) {
        Use(c.Style, true);
        EXPECT_EQ(Highlighted(), PixelsOf(c.Band)) << c.Style;
    }
}

TEST_F(GridThemedSelectionTest, ClassicStyleDrawsNoThemedHighlight)
{
    Use(gsdsClassicQz, true);
    EXPECT_TRUE(Highlighted().empty());
}

} // namespace
