// The base grid's painting, checked on grabbed pixels: cell lines and the
// shared corner, base fills and the current cell, contra separating lines,
// empty space, margins, cell geometry, the right-to-left mirror, the
// paint lock and what a scroll leaves on the screen.
#include "GridsQz.h"

#include "GridFormFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>

namespace {

// ---------------------------------------------------------------------------
// Lines and fills of a default grid: 50 x 20 cells, one fixed column and row.

TEST(GridPaintTest, CellLinesLieOnTheLastPixelInTheirColours)
{
    GridOnForm f;
    const QImage image = f.Grab();
    const QRgb bright = Rgb(0xC0C0C0);
    const QRgb dark = Rgb(0x808080);
    // Data cell (2, 2) covers (100, 40) - (150, 60).
    EXPECT_EQ(image.pixel(149, 45), bright);
    EXPECT_EQ(image.pixel(120, 59), bright);
    EXPECT_NE(image.pixel(148, 45), bright);
    EXPECT_NE(image.pixel(120, 58), bright);
    // Fixed cells: dark lines, also the last fixed column's right line
    // and the last fixed row's bottom line beside data cells.
    EXPECT_EQ(image.pixel(49, 5), dark);
    EXPECT_EQ(image.pixel(20, 19), dark);
    EXPECT_EQ(image.pixel(49, 45), dark);
    EXPECT_EQ(image.pixel(120, 19), dark);
}

TEST(GridPaintTest, FixedAndDataCellsUseTheirBaseColours)
{
    GridOnForm f;
    const QImage image = f.Grab();
    EXPECT_EQ(image.pixel(1, 1), Rgb(0xC0DCC0));   // (0, 0)
    EXPECT_EQ(image.pixel(101, 1), Rgb(0xC0DCC0)); // (2, 0)
    EXPECT_EQ(image.pixel(101, 41), Rgb(clWindow)); // (2, 2)
}

TEST(GridPaintTest, CurrentCellIsHighlightedOnlyWhileTheGridIsActive)
{
    GridOnForm f;
    auto* other = new TPaintGrid(f.Form.get());
    other->SetParent(f.Form.get());
    other->SetBounds(0, 150, 50, 10);
    ASSERT_EQ(f.Grid->GetCurrentCell(), GridCoord(1, 1));
    f.Grid->SetFocus();
    f.Driver.ProcessEvents();
    ASSERT_TRUE(f.Grid->IsActiveControl());
    EXPECT_EQ(f.Grab().pixel(51, 21), Rgb(clHighlight));
    other->SetFocus();
    f.Driver.ProcessEvents();
    ASSERT_FALSE(f.Grid->IsActiveControl());
    EXPECT_EQ(f.Grab().pixel(51, 21), Rgb(clBtnShadow));
}

TEST(GridPaintTest, WithoutVerticalLinesDataCellsKeepTheirWidth)
{
    GridOnForm f;
    TGridOptions options = f.Grid->GetOptions();
    options.Exclude(goVertLine);
    f.Grid->SetOptions(options);
    const QImage image = f.Grab();
    EXPECT_EQ(image.pixel(149, 45), Rgb(clWindow));
    EXPECT_EQ(image.pixel(149, 59), Rgb(0xC0C0C0));
}

TEST(GridPaintTest, SilverGridTurnsTheBrightDefaultDark)
{
    GridOnForm f;
    f.Grid->SetColor(TColor(0xC0C0C0));
    EXPECT_EQ(f.Grid->GetGridLineColors()->GetBrightColor(), TColor(0x808080));
    EXPECT_EQ(f.Grab().pixel(149, 45), Rgb(0x808080));
}

TEST(GridPaintTest, NoClientPixelIsLeftUnpainted)
{
    GridOnForm f;
    EXPECT_FALSE(HasColor(f.GrabOverSentinel(), Rgb(Sentinel)));

    GridOnForm g;
    TGridOutBoundaryDataQz* margins = g.Grid->GetOutBoundaryData();
    margins->LeftMargin = 4;
    margins->RightMargin = 6;
    margins->BottomMargin = 3;
    margins->SetTopMargin(10);
    EXPECT_FALSE(HasColor(g.GrabOverSentinel(), Rgb(Sentinel)));
}

// Cell (0, 0) with the right and bottom line colours the test sets; their
// corner is (49, 19).
class TCornerGrid : public TPaintGrid {
    T_CLASS(TCornerGrid, TPaintGrid)
public:
    using TPaintGrid::TPaintGrid;
    TColor Right = clBlack;
    TColor Bottom = clSilver;

protected:
    void GetCellBorderParams(Integer ACol, Integer ARow, bool& Extends, TColor& Color, bool& Visible,
                             Integer Side) override
    {
        inherited::GetCellBorderParams(ACol, ARow, Extends, Color, Visible, Side);
        if (ACol == 0 && ARow == 0)
            Color = Side == GridSideRightQz ? Right : Bottom;
    }
};

TEST(GridPaintTest, DarkerLineKeepsTheSharedCorner)
{
    // Pure red and the green $008200 have the same luminance (76).
    ASSERT_EQ(ColorLuminance(TColor(0x0000FF)), ColorLuminance(TColor(0x008200)));
    struct Case {
        TColor Right;
        TColor Bottom;
        TColor Corner;
    };
    const Case cases[] = {
        {clBlack, clSilver, clBlack},
        {clSilver, clBlack, clBlack},
        {TColor(0x0000FF), TColor(0x008200), TColor(0x0000FF)},
    };
    for (const Case& c : cases) {
        GridOnForm<TCornerGrid> f;
        f.Grid->Right = c.Right;
        f.Grid->Bottom = c.Bottom;
        const QImage image = f.Grab();
        EXPECT_EQ(image.pixel(49, 19), Rgb(c.Corner)) << std::hex << c.Right << " / " << c.Bottom;
        EXPECT_EQ(image.pixel(49, 18), Rgb(c.Right));
        EXPECT_EQ(image.pixel(48, 19), Rgb(c.Bottom));
    }
}

// ---------------------------------------------------------------------------
// Contra cells: two contra columns and one contra row.

void AddContraCells(TCustomGridQz* Grid)
{
    Grid->SetContraColCount(2);
    Grid->SetContraRowCount(1);
}

TEST(GridPaintTest, SeparatingLinesRunAtContraStartAcrossEveryBand)
{
    GridOnForm f;
    AddContraCells(f.Grid);
    const QImage image = f.Grab();
    const Integer x = f.Grid->GetColsAxis()->GetContraStart();
    const Integer y = f.Grid->GetRowsAxis()->GetContraStart();
    const QRgb dark = Rgb(0x808080);
    // Over the fixed row, the rolling rows, the empty band and the contra row.
    for (int row : {5, 25, 45, 95, y + 5})
        EXPECT_EQ(image.pixel(x, row), dark) << "vertical line at y " << row;
    for (int col : {5, 75, 130, x + 5})
        EXPECT_EQ(image.pixel(col, y), dark) << "horizontal line at x " << col;
    EXPECT_EQ(image.pixel(x, y), dark);
    // The contra cells start after the line.
    EXPECT_EQ(image.pixel(x + 1, 25), Rgb(clWindow));
}

// The first contra cell's left and top sides in their own colours.
class TContraSideGrid : public TPaintGrid {
    T_CLASS(TContraSideGrid, TPaintGrid)
public:
    using TPaintGrid::TPaintGrid;

protected:
    void GetCellBorderParams(Integer ACol, Integer ARow, bool& Extends, TColor& Color, bool& Visible,
                             Integer Side) override
    {
        inherited::GetCellBorderParams(ACol, ARow, Extends, Color, Visible, Side);
        if (ACol == GetColCount() && Side == GridSideLeftQz)
            Color = clRed;
        if (ARow == GetRowCount() && Side == GridSideTopQz)
            Color = clBlue;
    }
};

TEST(GridPaintTest, SeparatingLinesTakeTheFirstContraCellsSides)
{
    GridOnForm<TContraSideGrid> f;
    AddContraCells(f.Grid);
    const QImage image = f.Grab();
    const Integer x = f.Grid->GetColsAxis()->GetContraStart();
    const Integer y = f.Grid->GetRowsAxis()->GetContraStart();
    EXPECT_EQ(image.pixel(x, 25), Rgb(clRed));
    EXPECT_EQ(image.pixel(75, y), Rgb(clBlue));
    EXPECT_EQ(image.pixel(x, y), Rgb(clBlue)) << "the crossing takes side 0 of the first contra cell";
}

TEST(GridPaintTest, SeparatingLineNeedsItsOption)
{
    GridOnForm f;
    AddContraCells(f.Grid);
    TGridOptions options = f.Grid->GetOptions();
    options.Exclude(goContraColsLine);
    f.Grid->SetOptions(options);
    const QImage image = f.Grab();
    const Integer x = f.Grid->GetColsAxis()->GetContraStart();
    EXPECT_EQ(image.pixel(x, 25), Rgb(clWindow)) << "the first contra column starts at ContraStart";
    EXPECT_EQ(image.pixel(75, f.Grid->GetRowsAxis()->GetContraStart()), Rgb(0x808080));
}

// ---------------------------------------------------------------------------
// Empty space

class TEmptySpaceRecorder : public TPaintGrid {
    T_CLASS(TEmptySpaceRecorder, TPaintGrid)
public:
    using TPaintGrid::TPaintGrid;
    std::vector<TGridCoord> Bands;

protected:
    void DrawEmptySpace(Integer ACol, Integer ARow, const TRect& Rect) override
    {
        Bands.push_back(GridCoord(ACol, ARow));
        inherited::DrawEmptySpace(ACol, ARow, Rect);
    }
};

TEST(GridPaintTest, EmptySpaceIsHandedOverPerRowPerColumnAndCorner)
{
    GridOnForm<TEmptySpaceRecorder> f(500, 240);
    AddContraCells(f.Grid);
    f.Grab();
    f.Grid->Bands.clear();
    f.Grab();
    // Rows 0 .. 5 and contra row 6 beside the band after the last rolling
    // column; columns 0 .. 5 and contra columns 6, 7 above the band under
    // the last rolling row.
    std::vector<TGridCoord> expected;
    for (Integer row : {0, 1, 2, 3, 4, 5})
        expected.push_back(GridCoord(-1, row));
    expected.push_back(GridCoord(-1, -1));
    expected.push_back(GridCoord(-1, 6));
    for (Integer col : {0, 1, 2, 3, 4, 5, 6, 7})
        expected.push_back(GridCoord(col, -1));
    EXPECT_EQ(f.Grid->Bands, expected);
}

// ---------------------------------------------------------------------------
// Margins

TEST(GridPaintTest, MarginsAreFilledAndMoveTheCells)
{
    GridOnForm f;
    f.Grid->SetFixedColor(TColor(0x4080C0));
    TGridOutBoundaryDataQz* margins = f.Grid->GetOutBoundaryData();
    margins->LeftMargin = 5;
    margins->SetTopMargin(10);
    EXPECT_EQ(f.Grid->CellRect(0, 0), Rect(5, 10, 55, 30));
    const QImage image = f.Grab();
    EXPECT_EQ(image.pixel(100, 5), Rgb(0x4080C0));
    EXPECT_EQ(image.pixel(2, 50), Rgb(0x4080C0));
    EXPECT_EQ(image.pixel(6, 11), Rgb(0xC0DCC0));
}

TEST(GridPaintTest, CornerSquaresGoToTheirOwners)
{
    struct Case {
        bool LeftOwnsTopLeft;
        TRect Top;
        TRect Left;
    };
    const Case cases[] = {
        {false, Rect(0, 0, 300, 10), Rect(0, 10, 5, 140)},
        {true, Rect(5, 0, 300, 10), Rect(0, 0, 5, 140)},
    };
    for (const Case& c : cases) {
        GridOnForm f;
        TGridOutBoundaryDataQz* margins = f.Grid->GetOutBoundaryData();
        margins->LeftMargin = 5;
        margins->LeftOwnsTopLeft = c.LeftOwnsTopLeft;
        margins->SetTopMargin(10);
        TRect r;
        ASSERT_TRUE(margins->GetOutBoundaryRect(r, GridSideTopQz));
        EXPECT_EQ(r, c.Top);
        ASSERT_TRUE(margins->GetOutBoundaryRect(r, GridSideLeftQz));
        EXPECT_EQ(r, c.Left);
        EXPECT_FALSE(margins->GetOutBoundaryRect(r, GridSideBottomQz)) << "no bottom margin";
    }
}

// ---------------------------------------------------------------------------
// Geometry

TEST(GridPaintTest, CellRectOfScrolledColumns)
{
    GridOnForm f;
    f.Grid->SetColCount(20);
    f.Grid->SetColsStartVisPos(75); // column 2 half out of view
    EXPECT_EQ(f.Grid->CellRect(2, 1), Rect(50, 20, 75, 40));
    EXPECT_EQ(f.Grid->CellRect(1, 1), TRect{}) << "wholly left of the view";
    EXPECT_EQ(f.Grid->BoxRect(3, 1, 2, 1), TRect{}) << "inverted range";
}

TEST(GridPaintTest, FarRowsDoNotWrapIntoTheView)
{
    GridOnForm f;
    f.Grid->SetDefaultRowHeight(10000);
    f.Grid->SetRolRowCount(500000); // 5e9 pixels
    const Int64 start = (Int64(1) << 32) + 50;
    f.Grid->SetRowsStartVisPos(start);
    ASSERT_EQ(f.Grid->GetRowsStartVisPos(), start);
    EXPECT_EQ(f.Grid->CellRect(1, 1), TRect{});
    const TRect visible = f.Grid->CellRect(1, f.Grid->GetTopRow());
    EXPECT_EQ(visible.Top, f.Grid->GetRowsAxis()->GetFixedBoundary());
}

// ---------------------------------------------------------------------------
// Right to left

// Fills each cell in a colour of its own, without text.
class TSolidCellsGrid : public TPaintGrid {
    T_CLASS(TSolidCellsGrid, TPaintGrid)
public:
    using TPaintGrid::TPaintGrid;

protected:
    void DrawCell(Integer ACol, Integer ARow, TGridDrawState, const TRect& Rect) override
    {
        GetCanvas()->GetBrush()->SetColor(TColor(0x101010 * (ACol + 1) + 0x000700 * ARow));
        GetCanvas()->FillRect(Rect);
    }
};

TEST(GridPaintTest, RightToLeftPaintsTheExactMirror)
{
    GridOnForm<TSolidCellsGrid> f;
    AddContraCells(f.Grid);
    f.Grid->SetColsStartVisPos(10);
    const QImage leftToRight = f.Grab();
    f.Grid->SetBiDiMode(bdRightToLeft);
    const QImage rightToLeft = f.GrabOverSentinel();
    EXPECT_EQ(rightToLeft, leftToRight.mirrored(true, false));
    EXPECT_EQ(f.Grid->CellRect(0, 0), Rect(250, 0, 300, 20));
    EXPECT_EQ(f.Grid->CellRect(1, 0), Rect(210, 0, 250, 20)) << "next to the fixed cell, scrolled by 10";
}

// Laid out while it has no window, a bordered grid still ends its contra
// column and row on the last client pixel once the window is made.
TEST(GridPaintTest, GridLaidOutBeforeItsWindowFillsTheClientArea)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 340, 180);
    auto* grid = new TPaintGrid(form.get());
    grid->GetHorzScrollBar()->SetVisible(false);
    grid->GetVertScrollBar()->SetVisible(false);
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 300, 140);
    AddContraCells(grid);
    ASSERT_FALSE(grid->HandleAllocated());
    form->Show();
    driver.ProcessEvents();

    grid->InvalidateGrid();
    const QImage image = driver.Grab(grid); // the whole window, edge included
    const TPoint origin = grid->ClientOffset();
    const Integer lastX = grid->GetClientWidth() - 1;
    const Integer lastY = grid->GetClientHeight() - 1;
    ASSERT_EQ(lastX, 295);
    const QRgb bright = Rgb(0xC0C0C0);
    EXPECT_EQ(image.pixel(origin.X + lastX, origin.Y + 30), bright) << "contra column's right line";
    EXPECT_NE(image.pixel(origin.X + lastX - 1, origin.Y + 30), bright);
    EXPECT_EQ(image.pixel(origin.X + 75, origin.Y + lastY), bright) << "contra row's bottom line";
    EXPECT_NE(image.pixel(origin.X + 75, origin.Y + lastY - 1), bright);
}

// ---------------------------------------------------------------------------
// Paint lock

TEST(GridPaintTest, NothingIsPaintedWhilePaintingIsLocked)
{
    GridOnForm f;
    f.Grid->LockPainting();
    EXPECT_EQ(f.GrabOverSentinel().pixel(120, 50), Rgb(Sentinel));
    f.Grid->UnlockPainting();
    EXPECT_EQ(f.Grab().pixel(120, 50), Rgb(clWindow));
}

// ---------------------------------------------------------------------------
// Buffered painting

class TBufferedGrid : public TPaintGrid {
    T_CLASS(TBufferedGrid, TPaintGrid)
public:
    using TPaintGrid::TPaintGrid;
    bool WantBuffer = false;

protected:
    bool UseDoubleBuffering() override { return WantBuffer; }
};

TEST(GridPaintTest, PaintBufferedStaysOnOnceAskedFor)
{
    GridOnForm<TBufferedGrid> f;
    f.Grab();
    EXPECT_FALSE(f.Grid->GetPaintBuffered());
    f.Grid->WantBuffer = true;
    f.Grab();
    EXPECT_TRUE(f.Grid->GetPaintBuffered());
    f.Grid->WantBuffer = false;
    EXPECT_EQ(f.Grab().pixel(120, 50), Rgb(clWindow));
    EXPECT_TRUE(f.Grid->GetPaintBuffered());
}

TEST(GridPaintTest, DoubleBufferedAsksForBufferedPaintingToo)
{
    GridOnForm f;
    f.Grab();
    EXPECT_FALSE(f.Grid->GetPaintBuffered());
    f.Grid->SetDoubleBuffered(true);
    f.Grab();
    EXPECT_TRUE(f.Grid->GetPaintBuffered());
    f.Grid->SetDoubleBuffered(false);
    f.Grab();
    EXPECT_TRUE(f.Grid->GetPaintBuffered());
}

// ---------------------------------------------------------------------------
// Scrolling

class TScrollPaintGrid : public TPaintGrid {
    T_CLASS(TScrollPaintGrid, TPaintGrid)
public:
    using TPaintGrid::TPaintGrid;
    using TCustomGridQz::HandleScrollBarEvent;
};

// A scroll moves the pixels still in view and paints only what it
// uncovered; the result is the grid painted afresh, left to right and
// mirrored, with contra cells below and beside the rolling ones.
TEST(GridPaintTest, ScrolledGridEqualsTheRepaintedGrid)
{
    struct Case {
        const char* Name;
        Integer Code;
        Integer StartRow;
        bool Strip; // only a strip of the view is painted again
    };
    const Case cases[] = {
        {"line down", ScrollLineDown, 1, true},
        {"line up", ScrollLineUp, 10, true},
        {"page down", ScrollPageDown, 1, false},
        {"page up", ScrollPageUp, 10, false},
    };
    for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (mode == bdRightToLeft ? ", right to left" : ""));
            GridOnForm<TScrollPaintGrid> f(300, 180);
            f.Grid->SetRowCount(60);
            f.Grid->SetColCount(9);
            AddContraCells(f.Grid);
            f.Grid->SetBiDiMode(mode);
            f.Grid->SetTopRow(c.StartRow);
            f.Grab();
            double painted = 0;
            // The grid's own paints: the form may still paint the part of
            // its image that the grid covers, left from its first paint.
            SetPaintHook([&](HWND Wnd, const std::vector<TRect>& Rects) {
                if (Wnd != f.Grid->GetHandle())
                    return;
                for (const TRect& r : Rects)
                    painted += double(r.Width()) * r.Height();
            });
            f.Grid->HandleScrollBarEvent(true, c.Code, false, 0);
            f.Driver.ProcessEvents();
            const QImage scrolled = f.Driver.Grab(f.Grid);
            SetPaintHook(nullptr);
            EXPECT_NE(f.Grid->GetTopRow(), c.StartRow);
            if (c.Strip)
                EXPECT_LT(painted, 300.0 * 180 / 4);
            EXPECT_EQ(scrolled, f.Grab());
        }
}

} // namespace
