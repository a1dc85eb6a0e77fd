/*
 * Checks the cell text routines by drawing on a small bitmap and reading the pixels back:
 * alignment, layout, clipping to the cell, wrapped, vertical and offscreen drawing, and the brush
 * left behind. The fixture puts one fixed font on the white canvas, Write fills in the arguments
 * that seldom vary, and ExpectUnchangedOutside compares the surface with a snapshot taken before
 * drawing. Tests that draw twice call Reset in between; it whitens the pixels and the brush but
 * keeps the font, so a font change lasts to the end of its test. The last test needs no canvas and
 * reads rotated fonts back through GetFontData.
 */
#include "DrawFixtures.h"

namespace {

class CellTextTest : public DrawTest {
protected:
    void SetUp() override
    {
        // Has to come first: it creates the bitmap whose canvas the font lines below use.
        DrawTest::SetUp();
        Reset(120, 60);
        Canvas()->GetFont()->SetName(QStringLiteral("Arial"));
        // Negative as in a LOGFONT: 12 pixels of character height, not of line height.
        Canvas()->GetFont()->SetHeight(-12);
        Canvas()->GetFont()->SetColor(clBlack);
    }
    void Write(const TRect& R, const String& Text, TAlignment Alignment, TTextLayout Layout, bool FillRect = false,
               Integer DX = 2, Integer DY = 1, bool WordWrap = false)
    {
        WriteCellText(Canvas(), R, FillRect, DX, DY, Text, Alignment, Layout, WordWrap, false, 0, 0, false, true);
    }
    // Every pixel outside Cell is as in Before.
    void ExpectUnchangedOutside(const QImage& Before, const TRect& Cell)
    {
        // Copied once, as each call of Image() copies the whole bitmap. Before must have the same
        // size, so no Reset to other dimensions may lie between the two pictures.
        const QImage after = Image();
        for (Integer y = 0; y < after.height(); ++y)
            for (Integer x = 0; x < after.width(); ++x)
                if (!PtInRect(Cell, Point(x, y))) {
                    // An ASSERT leaves only this helper: the first differing pixel is reported and
                    // the calling test goes on.
                    ASSERT_EQ(after.pixel(x, y), Before.pixel(x, y)) << x << "," << y;
                }
    }
};

TEST_F(CellTextTest, RightAlignedTextEndsThreePixelsBeforeTheEdge)
{
    QImage images[2];
    // A right-aligned text has to ignore DX, so a margin of 0 and one of 5 are drawn and compared
    // at the end.
    for (Integer dx : {0, 5}) {
        Reset(120, 60);
        Write(Rect(10, 10, 90, 30), QStringLiteral("HH"), taRightJustify, tlTop, false, dx);
        const TRect ink = InkBounds(WholeArea());
        // An H has no side bearing beyond a pixel or so.
        EXPECT_LE(ink.Right, 87);
        // InkBounds gives an exclusive right edge. The cell ends at 90 and the text at 90 - 3 =
        // 87, so the last inked column is at most 86; the two pixels of slack are for the side
        // bearing.
        EXPECT_GE(ink.Right, 85);
        images[dx == 5] = Image();
    }
    EXPECT_EQ(images[0], images[1]);
}

TEST_F(CellTextTest, LayoutsPlaceASingleLine)
{
    const TRect cell = Rect(10, 5, 110, 55);
    // Measured rather than written as a number, since the line height depends on the font actually
    // found.
    const Integer height = Canvas()->TextHeight(QStringLiteral("H"));
    Write(cell, QStringLiteral("H"), taLeftJustify, tlTop);
    const TRect top = InkBounds(WholeArea());
    Reset(120, 60);
    Write(cell, QStringLiteral("H"), taLeftJustify, tlBottom);
    const TRect bottom = InkBounds(WholeArea());
    // Top: Top + DY; bottom: Bottom - height - 2 DY + DY.
    EXPECT_EQ(bottom.Top - top.Top, (55 - height - 1) - (5 + 1));
    // The blank rows above the H are the same in both draws and cancel out, so the ink moves
    // exactly as far as the line. With a height of 15, for example, that is 39 - 6 = 33 rows. The
    // layout must not move the text sideways.
    EXPECT_EQ(top.Left, bottom.Left);
}

TEST_F(CellTextTest, TooTallCentredTextStaysInItsCell)
{
    // A 40-pixel font in a cell 10 pixels high would spill over both above and below if it were
    // not clipped.
    Canvas()->GetFont()->SetHeight(-40);
    const TRect cell = Rect(20, 20, 100, 30);
    for (bool wrap : {false, true}) {
        Reset(120, 60);
        const QImage before = Image();
        Write(cell, QStringLiteral("Hgjq"), taCenter, tlCenter, true, 2, 1, wrap);
        ExpectUnchangedOutside(before, cell);
        // Reset left the brush white, so a fill in that colour adds no ink and what is found here
        // is text. Without this check a routine that draws nothing would pass.
        EXPECT_NE(InkBounds(WholeArea()), TRect{});
    }
}

TEST_F(CellTextTest, RoutinesLeaveTheBrushAsTheyFoundIt)
{
    // Two styles are tried so that a routine which merely ends by setting one fixed style fails
    // with the other.
    for (TBrushStyle style : {bsSolid, bsClear}) {
        // Sets the brush anew before each routine, so that one that spoils it cannot affect the
        // next check; what names the routine in the failure message.
        auto check = [&](const char* what, const std::function<void()>& routine) {
            Canvas()->GetBrush()->SetColor(clAqua);
            Canvas()->GetBrush()->SetStyle(style);
            routine();
            EXPECT_EQ(Canvas()->GetBrush()->GetColor(), clAqua) << what;
            EXPECT_EQ(Canvas()->GetBrush()->GetStyle(), style) << what;
        };
        const TRect cell = Rect(0, 0, 100, 40);
        // Mixes Latin and Chinese characters, and ends in a lower-case cash so that the highlight
        // search below has an exact match.
        const String text = QStringLiteral("Cash 现金 cash");
        for (bool fill : {false, true}) {
            check("plain", [&] { Write(cell, text, taRightJustify, tlCenter, fill); });
            check("wrapped", [&] { Write(cell, text, taCenter, tlBottom, fill, 2, 1, true); });
            check("vertical", [&] {
                WriteVerticalText(Canvas(), cell, fill, 2, 1, text, taLeftJustify, tlBottom, false, false);
            });
        }
        // Outside the fill loop, as the remaining routines take no fill argument.
        check("offscreen", [&] {
            WriteCellTextOffscreen(Canvas(), cell, 2, 1, text, taLeftJustify, tlTop, true, false, 0, 0, false, true);
        });
        check("highlights", [&] {
            DrawFoundTextHighlights(Canvas(), cell, 2, 1, text, taLeftJustify, false, false, QStringLiteral("cash"),
                                    true, clYellow);
        });
        check("width", [&] { TextWidthByDrawText(Canvas(), text); });
    }
}

TEST_F(CellTextTest, OffscreenPathGivesTheSamePixels)
{
    const TRect cell = Rect(10, 5, 70, 55);
    const String text = QStringLiteral("现金日记帐 cash journal text");
    Canvas()->GetBrush()->SetColor(clInfoBk);
    // Filling is asked for here because the offscreen routine paints the cell background without
    // being told to.
    WriteCellText(Canvas(), cell, true, 2, 1, text, taCenter, tlCenter, true, false, 0, 0, false, true);
    const QImage direct = Image();
    Reset(120, 60);
    // Reset made the brush white, so the colour must be set again or the two backgrounds would
    // differ.
    Canvas()->GetBrush()->SetColor(clInfoBk);
    WriteCellTextOffscreen(Canvas(), cell, 2, 1, text, taCenter, tlCenter, true, false, 0, 0, false, true);
    EXPECT_EQ(Image(), direct);
}

TEST_F(CellTextTest, VerticalCalcOnlyMeasuresWithoutDrawing)
{
    const String text = QStringLiteral("Amount");
    const Integer width = Canvas()->TextWidth(text);
    const QImage before = Image();
    // The final true asks for measuring only: the extent along the text is returned and nothing
    // may be painted, even though filling is requested. Zero margins make the result comparable
    // with TextWidth.
    EXPECT_EQ(WriteVerticalText(Canvas(), Rect(0, 0, 30, 60), true, 0, 0, text, taLeftJustify, tlTop, false, true),
              width);
    EXPECT_EQ(Image(), before);

    Canvas()->GetFont()->SetStyle(TFontStyles{fsItalic});
    // Measured again, because the first width belongs to the upright font.
    const Integer italicWidth = Canvas()->TextWidth(text);
    const Integer extent =
        WriteVerticalText(Canvas(), Rect(0, 0, 30, 60), true, 0, 0, text, taLeftJustify, tlTop, false, true);
    // Slanted glyphs can reach past their advance width, so the extent must leave more room than
    // TextWidth reports.
    EXPECT_GT(extent, italicWidth);
    EXPECT_EQ(Image(), before);
}

TEST_F(CellTextTest, RotatedTextRunsBottomUpInsideTheCell)
{
    const TRect cell = Rect(40, 2, 60, 58);
    // A single character marks where the text starts; the longer string below must start at the
    // same place and grow upwards from it.
    WriteVerticalText(Canvas(), cell, false, 2, 2, QStringLiteral("I"), taLeftJustify, tlBottom, false, false);
    const TRect first = InkBounds(WholeArea());
    Reset(120, 60);
    WriteVerticalText(Canvas(), cell, false, 2, 2, QStringLiteral("IIIIIIIIII"), taLeftJustify, tlBottom, false,
                      false);
    const TRect all = InkBounds(WholeArea());
    ASSERT_NE(first, TRect{});
    EXPECT_TRUE(all.Left >= cell.Left && all.Right <= cell.Right && all.Top >= cell.Top && all.Bottom <= cell.Bottom);
    EXPECT_GT(all.Height(), all.Width());
    // The first character is the lowest one.
    EXPECT_EQ(all.Bottom, first.Bottom);
    EXPECT_LT(all.Top, first.Top);
    // The font has its own handle again.
    LOGFONT data;
    ASSERT_TRUE(GetFontData(Canvas()->GetFont()->GetHandle(), data));
    // Escapement is in tenths of a degree: 0 is horizontal, while the rotated fonts have 900.
    EXPECT_EQ(data.lfEscapement, 0);
}

TEST_F(CellTextTest, VerticalOffscreenDrawsInsideTheCell)
{
    const TRect cell = Rect(40, 2, 60, 58);
    Canvas()->GetBrush()->SetColor(clInfoBk);
    const QImage before = Image();
    TFont* font = Canvas()->GetFont();
    // Here the caller supplies the rotation: the test creates the handle, puts it into the canvas
    // font and has to delete it itself.
    const HFONT rotated = CreateRotatedFontHandle(font);
    font->SetHandle(rotated);
    WriteVerticalTextOffscreen(Canvas(), cell, 2, 2, QStringLiteral("IIII"), taLeftJustify);
    // Must precede DeleteObject: assigning the height, though unchanged, makes the font let go of
    // the rotated handle, which it would otherwise still hold after the deletion.
    font->SetHeight(font->GetHeight());
    DeleteObject(rotated);
    ExpectUnchangedOutside(before, cell);
    EXPECT_EQ(Pixel(cell.Right - 1, cell.Top), GetSysColor(COLOR_INFOBK));
    // The text starts at the bottom of the cell.
    const PixelSet background = PixelsOf(clInfoBk, cell);
    const PixelSet lowerBackground = PixelsOf(clInfoBk, Rect(cell.Left, 40, cell.Right, cell.Bottom));
    // Rows 2 to 39 must be pure background, 20 * 38 = 760 pixels, so the text lies wholly in the
    // 18 rows below. There the background must fall short of 20 * 18 = 360, which proves that
    // something was written.
    EXPECT_EQ(background.size() - lowerBackground.size(), size_t(cell.Width() * (40 - cell.Top)));
    EXPECT_LT(lowerBackground.size(), size_t(cell.Width() * (cell.Bottom - 40)));
}

TEST(CellTextFontTest, RotatedFontAndFaceSubstitution)
{
    // This test has no DrawTest fixture to do it.
    Application->Initialize();
    TFont font;
    font.SetHeight(-15);
    font.SetStyle(TFontStyles{fsBold, fsUnderline});
    font.SetPitch(fpFixed);
    struct Case {
        const char16_t* Name;
        const char16_t* Face;
    } cases[] = {{u"Default", u"MS Sans Serif"}, {u"dEfAuLt", u"MS Sans Serif"}, {u"宋体", u"宋体"}};
    // The name Default, in any mix of case, becomes MS Sans Serif; another name passes through
    // unchanged. The remaining font properties must survive the rotation.
    for (const Case& c : cases) {
        font.SetName(QString::fromUtf16(c.Name));
        const HFONT handle = CreateRotatedFontHandle(&font);
        LOGFONT data;
        ASSERT_TRUE(GetFontData(handle, data));
        EXPECT_EQ(data.lfFaceName, QString::fromUtf16(c.Face));
        // 900 tenths of a degree is a quarter turn counter-clockwise, so text runs from bottom to
        // top.
        EXPECT_EQ(data.lfEscapement, 900);
        EXPECT_EQ(data.lfOrientation, 900);
        EXPECT_EQ(data.lfHeight, -15);
        EXPECT_EQ(data.lfWeight, FW_BOLD);
        EXPECT_EQ(data.lfUnderline, 1);
        EXPECT_EQ(data.lfItalic, 0);
        EXPECT_EQ(data.lfPitchAndFamily, FIXED_PITCH);
        EXPECT_EQ(data.lfOutPrecision, OUT_TT_ONLY_PRECIS);
        // The caller owns each handle, so it is released before the next one is made.
        DeleteObject(handle);
    }
    // Compares two mapped names with each other, so the test does not depend on which face they
    // end up as.
    EXPECT_EQ(MapFontFace(QStringLiteral("MS Sans Serif")), MapFontFace(QStringLiteral("Arial")));
}

} // namespace
