// Drawing helpers of the axis grid's data cells, checked pixel by pixel on
// the grid's canvas: edges, gradients, pictures, right-to-left text, the
// selection highlight and the texts of cell hints.
#include "AxisGridFixtures.h"
#include "GridFormFixture.h"
#include "ImgList.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// Members are initialised in order of declaration: Grid refers into Form and Canvas comes from
// Grid, so the order must stay.
struct PaintGrid {
    TItemsFixture Items;
    GridOnForm<TLiveAxisGrid> Form;
    TLiveAxisGrid& Grid = *Form.Grid;
    TCanvas* Canvas = Grid.GetCanvas();

    PaintGrid() { Grid.SetDataSource(Items.Source.get()); }
    // Fills Rect with a colour the helpers never draw.
    void Clear(const TRect& Rect)
    {
        // The brush keeps the sentinel colour afterwards, so a test that draws with the brush sets
        // its own colour after calling this.
        Canvas->GetBrush()->SetColor(Sentinel);
        Canvas->FillRect(Rect);
    }
    // Reads the backing image by its own coordinates, without mirroring, even in the right-to-left
    // tests.
    QRgb Pixel(Integer X, Integer Y) { return Grid.BackingImage()->pixel(X, Y); }
    bool Painted(Integer X, Integer Y) { return Pixel(X, Y) != Rgb(Sentinel); }
    // Some pixel of the row range [Left, Right) at Y is not the sentinel.
    bool AnyPainted(Integer Left, Integer Right, Integer Top, Integer Bottom)
    {
        for (Integer y = Top; y < Bottom; ++y)
            for (Integer x = Left; x < Right; ++x)
                if (Painted(x, y))
                    return true;
        return false;
    }
};

// Changes the global locale for one scope. The destructor puts back a default one, so later tests
// run left to right even if this one leaves early.
struct RightToLeftLocale {
    RightToLeftLocale() { SysLocale.MiddleEast = true; }
    ~RightToLeftLocale() { SysLocale = TSysLocale(); }
};

// A bitmap whose left half is Left and right half Right.
QByteArray TwoColourBitmapBytes(Integer Width, Integer Height, TColor Left, TColor Right)
{
    TBitmap bitmap;
    bitmap.SetSize(Width, Height);
    // The halves meet at Width / 2: a width of 12 gives columns 0 to 5 and 6 to 11. An odd width
    // gives the extra column to the right half.
    bitmap.GetCanvas()->GetBrush()->SetColor(Left);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, Width / 2, Height));
    bitmap.GetCanvas()->GetBrush()->SetColor(Right);
    bitmap.GetCanvas()->FillRect(Rect(Width / 2, 0, Width, Height));
    TMemoryStream stream;
    bitmap.SaveToStream(&stream);
    // The byte array copies the stream's memory, which is gone once the function returns.
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

QByteArray FilledBitmapBytes(Integer Width, Integer Height, TColor Color)
{
    return TwoColourBitmapBytes(Width, Height, Color, Color);
}

} // namespace

TEST(AxisGridPaint, CellEdgesBySide)
{
    PaintGrid g;
    const TRect cell = Rect(10, 10, 50, 40);
    // In these rows the left line follows LeftTop and the right line follows RightBottom, while
    // the top and bottom lines are drawn whatever the flags say.
    const struct {
        bool Flat, RightBottom, LeftTop, Sunken;
        bool Left, Top, Right, Bottom;
    } cases[] = {
        {false, true, true, false, true, true, true, true},
        {false, false, false, false, false, true, false, true},
        {false, true, false, true, false, true, true, true},
        {true, true, true, false, true, true, true, true},
        {true, false, true, false, true, true, false, true},
    };
    for (const auto& c : cases) {
        g.Clear(Rect(0, 0, 60, 50));
        g.Canvas->GetBrush()->SetColor(clRed);
        g.Grid.DrawCellEdges(g.Canvas, cell, c.Flat, c.RightBottom, c.LeftTop, c.Sunken);
        const std::string name = QStringLiteral("flat %1 rb %2 lt %3").arg(c.Flat).arg(c.RightBottom).arg(c.LeftTop).toStdString();
        // One pixel is probed in the middle of each side. Right and Bottom are exclusive, so the
        // cell ending at 50 and 40 has its last lines at 49 and 39.
        EXPECT_EQ(g.Painted(10, 25), c.Left) << name;
        EXPECT_EQ(g.Painted(30, 10), c.Top) << name;
        EXPECT_EQ(g.Painted(49, 25), c.Right) << name;
        EXPECT_EQ(g.Painted(30, 39), c.Bottom) << name;
        if (c.Flat) {
            EXPECT_EQ(g.Pixel(30, 39), Rgb(clRed)) << "a flat cell's bottom line is in the brush colour";
        }
    }
    // Raised and sunken edges differ in the colour of the top line.
    g.Grid.DrawCellEdges(g.Canvas, cell, false, true, true, false);
    // No clearing is needed between the two calls, as the second draws over the same top line.
    const QRgb raised = g.Pixel(30, 10);
    g.Grid.DrawCellEdges(g.Canvas, cell, false, true, true, true);
    EXPECT_NE(g.Pixel(30, 10), raised);

    // Right to left the left/top edge is drawn at the mirrored right side.
    RightToLeftLocale locale;
    g.Grid.SetBiDiMode(bdRightToLeft);
    g.Grid.SetRightToLeftCanvas(true);
    const Integer width = g.Grid.GetClientWidth();
    // Mirroring is switched off before clearing, so that the rectangle is taken in plain
    // coordinates. It covers the mirrored cell, which runs from width - 50 to width - 10.
    g.Grid.SetRightToLeftCanvas(false);
    g.Clear(Rect(width - 60, 0, width, 50));
    g.Grid.SetRightToLeftCanvas(true);
    g.Grid.DrawCellEdges(g.Canvas, cell, false, false, true, false);
    g.Grid.SetRightToLeftCanvas(false);
    // Column x lands at width - 1 - x, so the cell's left line at 10 shows at width - 11. The
    // right line at 49 would show at width - 50 and must be absent, since only LeftTop was asked
    // for.
    EXPECT_TRUE(g.Painted(width - 11, 25)) << "the leading side";
    EXPECT_FALSE(g.Painted(width - 50, 25));
}

TEST(AxisGridPaint, GradientAndPlainBackgrounds)
{
    PaintGrid g;
    const TRect r = Rect(0, 0, 20, 30);
    // The gradient runs from the given colour in the top row to the brush colour in the bottom
    // row. The brush is set again before each call, so no case depends on what the last one left
    // in it.
    g.Canvas->GetBrush()->SetColor(clRed);
    g.Grid.DrawThemedElement(3, r, clBlue, false, false, TRect(), false, false);
    EXPECT_EQ(g.Pixel(5, 0), Rgb(clBlue));
    EXPECT_EQ(g.Pixel(5, 29), Rgb(clRed));
    g.Canvas->GetBrush()->SetColor(clRed);
    g.Grid.DrawThemedElement(3, r, clBlue, false, false, TRect(), true, false);
    EXPECT_EQ(g.Pixel(5, 0), Rgb(BlendColors(clRed, clWindow, 127))) << "pressed";
    g.Canvas->GetBrush()->SetColor(clRed);
    // With clDefault the top colour is worked out from the brush and the grid's own colour, then
    // turned to grey.
    g.Grid.DrawThemedElement(3, r, clDefault, false, false, TRect(), false, false);
    EXPECT_EQ(g.Pixel(5, 0), Rgb(ColorToGray(BlendColors(clRed, g.Grid.GetColor(), 240))));
    g.Canvas->GetBrush()->SetColor(clYellow);
    // With 2 as the first argument the given blue is ignored and the brush fills the whole
    // rectangle.
    g.Grid.DrawThemedElement(2, r, clBlue, false, false, TRect(), false, false);
    EXPECT_EQ(g.Pixel(5, 0), Rgb(clYellow));
    EXPECT_EQ(g.Pixel(19, 29), Rgb(clYellow));

    TRect frame = r;
    g.Grid.AdjustFrameRect(frame, true, false);
    // Only the right side moves, by two pixels from 20 to 22.
    EXPECT_EQ(frame, Rect(0, 0, 22, 30));
    // Preset to red, so that clNoneQz below proves the call wrote the colour although it returned
    // false.
    TColor colors[4] = {clRed, clRed, clRed, clRed};
    EXPECT_FALSE(g.Grid.GetStyleElementColors(colors[0], colors[1], colors[2], colors[3], 3, 0));
    EXPECT_EQ(colors[3], clNoneQz);
}

TEST(AxisGridPaint, PicturesKeepTheirProportionsAndBadOnesShowTheirError)
{
    PaintGrid g;
    g.Grid.SetDrawGraphicData(true);
    TBlobField* photo = static_cast<TBlobField*>(g.Items.Field("PHOTO"));
    const TRect cell = Rect(0, 0, 40, 30);
    // The field can only be given new bytes while the dataset is in edit. The Cancel at the end
    // drops them again.
    g.Items.Items->Edit();

    // A picture smaller than the cell is not enlarged. In 40 by 30 a 10 by 6 picture starts at (40
    // - 10) / 2 = 15 and (30 - 6) / 2 = 12, so it covers columns 15 to 24 and rows 12 to 17.
    photo->SetAsBytes(FilledBitmapBytes(10, 6, clRed));
    g.Grid.DrawGraphicCell(photo, cell, true, clWhite);
    EXPECT_EQ(g.Pixel(15, 12), Rgb(clRed)) << "own size, centred";
    EXPECT_EQ(g.Pixel(24, 17), Rgb(clRed));
    EXPECT_EQ(g.Pixel(14, 12), Rgb(clWhite));
    EXPECT_EQ(g.Pixel(25, 17), Rgb(clWhite));

    // 80 by 20 is halved to fit the width of 40, which makes it 10 high. Centred in 30 rows it
    // covers rows 10 to 19, with background in rows 9 and 20.
    photo->SetAsBytes(FilledBitmapBytes(80, 20, clBlue));
    g.Grid.DrawGraphicCell(photo, cell, true, clWhite);
    EXPECT_EQ(g.Pixel(0, 10), Rgb(clBlue)) << "as wide as the cell, half as high";
    EXPECT_EQ(g.Pixel(39, 19), Rgb(clBlue));
    EXPECT_EQ(g.Pixel(20, 9), Rgb(clWhite));
    EXPECT_EQ(g.Pixel(20, 20), Rgb(clWhite));

    // The data starts like a bitmap file but has no valid header after that, so loading fails. The
    // error must stay inside the call and leave something drawn over the sentinel.
    photo->SetAsBytes(QByteArray("BM") + QByteArray(40, '\x7f'));
    g.Clear(cell);
    EXPECT_NO_THROW(g.Grid.DrawGraphicCell(photo, cell, true, clWhite));
    EXPECT_TRUE(g.AnyPainted(0, 40, 0, 30));
    g.Items.Items->Cancel();
}

// Right to left a graphic cell shows its picture or text as it is, at the
// mirrored place: what the mirrored canvas shows in a cell equals what the
// plain canvas shows at the cell's mirror image.
TEST(AxisGridPaint, RightToLeftGraphicCellsAreNotMirrored)
{
    PaintGrid g;
    TBlobField* photo = static_cast<TBlobField*>(g.Items.Field("PHOTO"));
    g.Items.Items->Edit();
    // The two halves differ in colour, so a flipped picture would not equal the plain one.
    photo->SetAsBytes(TwoColourBitmapBytes(12, 6, clRed, clBlue));
    const Integer width = g.Grid.GetClientWidth();
    const TRect cell = Rect(10, 5, 60, 35);
    const TRect mirrored = Rect(width - cell.Right, cell.Top, width - cell.Left, cell.Bottom);
    // Clearing and copying use plain coordinates, so the mirrored canvas is on only while the cell
    // is drawn. Both runs copy the same area, and the copy is separate from the backing image, so
    // the next drawing cannot change it.
    const auto shown = [&](bool RightToLeft, const TRect& Where, TField* Field) {
        g.Clear(mirrored);
        g.Grid.SetRightToLeftCanvas(RightToLeft);
        g.Grid.DrawGraphicCell(Field, Where, true, clWhite);
        g.Grid.SetRightToLeftCanvas(false);
        return g.Grid.BackingImage()->copy(mirrored.Left, mirrored.Top, mirrored.Width(), mirrored.Height());
    };
    const struct {
        const char* Name;
        bool GraphicData;
        TField* Field;
    } cases[] = {
        {"picture", true, photo},
        {"display text", false, g.Items.Field("NAME")},
    };
    for (const auto& c : cases) {
        g.Grid.SetDrawGraphicData(c.GraphicData);
        const QImage plain = shown(false, mirrored, c.Field);
        // The mirrored run gets the original cell and the canvas moves it, while the plain run was
        // given the mirrored place directly.
        EXPECT_EQ(shown(true, cell, c.Field), plain) << c.Name;
        // Guards the comparison above: symmetric content would pass it even when flipped.
        EXPECT_NE(plain, plain.mirrored(true, false)) << c.Name << ": the content is asymmetric";
    }
    g.Items.Items->Cancel();
}

TEST(AxisGridPaint, RightToLeftTextMirrorsItsAlignment)
{
    PaintGrid g;
    const TRect cell = Rect(0, 0, 200, 20);
    // True only if the left half has text and the right half is still all sentinel, so the text
    // call may not fill the cell's background here.
    auto drawnAtLeft = [&] {
        g.Clear(cell);
        g.Canvas->GetBrush()->SetColor(clWhite);
        g.Canvas->GetFont()->SetColor(clBlack);
        g.Grid.DrawCellText(nullptr, false, true, 0, 0, false, false, tlTop, taLeftJustify, "WWW", 2, 2, cell);
        return g.AnyPainted(0, 100, 0, 20) && !g.AnyPainted(100, 200, 0, 20);
    };
    EXPECT_TRUE(drawnAtLeft());
    RightToLeftLocale locale;
    g.Grid.SetBiDiMode(bdRightToLeft);
    EXPECT_FALSE(drawnAtLeft());
    // The failed check above would also hold for an empty cell, so this one proves that the text
    // was drawn on the right.
    EXPECT_TRUE(g.AnyPainted(100, 200, 0, 20));
}

TEST(AxisGridPaint, SelectedCellsOfTheFocusedGridAreHighlighted)
{
    PaintGrid g;
    // The form owns the edit and frees it. Its only use is to take the focus away from the grid.
    auto* edit = new TEdit(g.Form.Form.get());
    edit->SetParent(g.Form.Form.get());
    edit->SetBounds(0, 150, 60, 20);
    edit->SetFocus();
    TFont font;
    TColor background = clWindow;
    EXPECT_FALSE(g.Grid.HighlightCell(0, 0, &font, background, {gdSelected})) << "not focused";
    g.Grid.SetFocus();
    // Focus on the grid is not enough: the cell's state must include gdSelected, and otherwise the
    // background is left alone.
    EXPECT_FALSE(g.Grid.HighlightCell(0, 0, &font, background, {gdFocused}));
    EXPECT_EQ(background, clWindow);
    EXPECT_TRUE(g.Grid.HighlightCell(0, 0, &font, background, {gdSelected}));
    EXPECT_EQ(background, clHighlight);
    EXPECT_EQ(font.GetColor(), clHighlightText);
}

TEST(AxisGridPaint, HintTextsOfTheCellKinds)
{
    TItemsFixture f;
    TLiveAxisGrid grid;
    grid.SetDataSource(f.Source.get());
    TImageList images(nullptr);
    TTestBar* active = grid.Bar(3);
    active->SetCheckboxes(true);
    // The lines stand for unchecked, checked and undecided in that order, so record 1 gets the
    // second line, record 2 the first and record 3 the third.
    active->GetPickList()->SetText("否\n是\n未知");
    TTestBar* custId = grid.Bar(5);
    custId->SetImageList(&images);
    // The keys are out of order on purpose: key 1 is on the second line, so record 1 must find
    // "one" there and not take the first text.
    custId->GetKeyList()->SetText("2\n1");
    custId->GetPickList()->SetText("two\none");
    const struct {
        TTestBar* Bar;
        Integer Record;
        const char* Text;
    } cases[] = {
        {active, 1, "是"}, {active, 2, "否"}, {active, 3, "未知"},
        {custId, 1, "one"}, {custId, 2, "two"}, {custId, 3, ""},
        {grid.Bar(1), 1, "pen"},
    };
    for (const auto& c : cases) {
        // The hint is built from the current record, so the dataset has to be moved first.
        f.Items->SetRecNo(c.Record);
        EXPECT_EQ(grid.GetCellHintText(c.Bar), c.Text) << c.Text;
    }
    // The image list is declared after the grid and so destroyed before it. The bar has to let go
    // of it while both still exist.
    custId->SetImageList(nullptr);
}
