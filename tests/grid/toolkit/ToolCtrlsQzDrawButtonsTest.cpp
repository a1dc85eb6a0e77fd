/*
 * Paints button controls and their glyphs on the fixture's canvas and compares the result, pixel
 * by pixel, with sets of points worked out by hand or by formula. Draw passes its arguments on to
 * DrawButtonControl with red as the usual BackColor, so background pixels can be found by their
 * colour. A test that paints more than once calls Reset in between, because ink left from one
 * painting would be counted with the next. The bitmap cache is a global switch, off at the start
 * of each fixture test and on again after it. The last tests check calculated rectangles and
 * widths and paint nothing.
 */
#include "DrawFixtures.h"

namespace {

class DrawButtonTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        UseButtonsBitmapCacheQz = false;
    }
    void TearDown() override { UseButtonsBitmapCacheQz = true; }
    void Draw(TButtonDrawKindQz Kind, const TRect& R, Integer PressedHalf = 0, bool Flat = false, bool Hot = false,
              bool Enabled = true, TColor BackColor = clRed)
    {
        DrawButtonControl(Canvas(), R, BackColor, Kind, PressedHalf, Flat, Hot, Enabled, 0);
    }
};

TEST_F(DrawButtonTest, SpinHalvesAreEqualAndAnOddMiddleRowTakesBackColor)
{
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
    // Height 17 splits into rows 0 to 7, row 8 and rows 9 to 16. The comparison below is of whole
    // sets, so a red pixel anywhere but in row 8 fails it too.
    Draw(bdkUpDownQz, Rect(0, 0, 16, 17));
    EXPECT_EQ(PixelsOf(clRed, WholeArea()), PixelsOfRects({Rect(0, 8, 16, 9)}));
    // Each half has its own raised edge: 8 rows above and below the middle.
    EXPECT_EQ(Pixel(3, 0), light);
    EXPECT_EQ(Pixel(3, 7), dark);
    EXPECT_EQ(Pixel(3, 9), light);
    EXPECT_EQ(Pixel(3, 16), dark);

    Reset(64, 48);
    // With height 16 the halves are rows 0 to 7 and 8 to 15, so no row is left for BackColor.
    Draw(bdkUpDownQz, Rect(0, 0, 16, 16));
    EXPECT_TRUE(PixelsOf(clRed, WholeArea()).empty());
    EXPECT_EQ(Pixel(3, 7), dark);
    EXPECT_EQ(Pixel(3, 8), light);
    EXPECT_EQ(Pixel(3, 15), dark);
}

TEST_F(DrawButtonTest, FlatClassicButtonsAreFramedInBackColor)
{
    for (TButtonDrawKindQz kind : {bdkDropDownQz, bdkEllipsisQz, bdkUpDownQz, bdkPlusQz, bdkAltDropDownQz}) {
        for (bool cache : {false, true}) {
            Reset(64, 48);
            // Both paths must give the same frame. TearDown sets the switch back to true whichever
            // value the loop ends with.
            UseButtonsBitmapCacheQz = cache;
            Draw(kind, Rect(4, 4, 20, 21), 0, true, false);
            const PixelSet red = PixelsOf(clRed, WholeArea());
            // The right and bottom of a TRect are exclusive, so the frame of (4, 4, 20, 21) has
            // its last column at 19 and its last row at 20.
            for (Integer x = 4; x < 20; ++x) {
                EXPECT_TRUE(red.count({x, 4}) && red.count({x, 20})) << kind << " " << x;
            }
            for (Integer y = 4; y < 21; ++y) {
                EXPECT_TRUE(red.count({4, y}) && red.count({19, y})) << kind << " " << y;
            }
            // Equal bounds show that nothing was painted outside the rectangle handed in.
            EXPECT_EQ(InkBounds(WholeArea()), Rect(4, 4, 20, 21)) << kind;
        }
    }
}

// The ink of a glyph drawn in Color inside the content of a classic
// raised button.
TEST_F(DrawButtonTest, TriangleBaseAndOrigin)
{
    // The base is always odd, so the triangle can end in a single pixel. It grows with the
    // content, which is Side less 4: content 8 gives 5, content 12 gives 7, content 15 gives 9.
    struct Case {
        Integer Side, Base;
    } cases[] = {{11, 3}, {12, 5}, {15, 5}, {16, 7}, {18, 7}, {19, 9}, {24, 9}};
    for (const Case& c : cases)
        for (bool pressed : {false, true}) {
            Reset(64, 48);
            Draw(bdkAltDropDownQz, Rect(0, 0, c.Side, c.Side), pressed ? 1 : 0);
            // Searching only inside the two-pixel edge keeps the edge's own colours out of the
            // glyph's set.
            const TRect content = Rect(2, 2, c.Side - 2, c.Side - 2);
            const PixelSet ink = PixelsOf(clWindowText, content);
            ASSERT_FALSE(ink.empty()) << c.Side;
            // Each row is two pixels shorter than the one above. Base 7 gives 4 rows of 7, 5, 3
            // and 1 pixels.
            const Integer rows = c.Base / 2 + 1;
            // For Side 16 and Base 7 the origin is (9 >> 1, 12 >> 1) = (4, 6), and (5, 7) when
            // pressed.
            const Integer left = ((c.Side - c.Base) >> 1) + (pressed ? 1 : 0);
            const Integer top = ((c.Side - rows) >> 1) + (pressed ? 1 : 0);
            PixelSet expected;
            for (Integer i = 0; i < rows; ++i)
                for (Integer x = i; x < c.Base - i; ++x)
                    expected.insert({left + x, top + i});
            EXPECT_EQ(ink, expected) << c.Side << (pressed ? " pressed" : "");
        }
}

TEST_F(DrawButtonTest, EllipsisDotsSizeGapAndPlace)
{
    // Content width W = button width - 4: dots of 1 up to W 7, else 2; gap 1
    // below W 12, else 2.
    struct Case {
        Integer Width, Size, Gap;
    } cases[] = {{11, 1, 1}, {12, 2, 1}, {15, 2, 1}, {16, 2, 2}, {20, 2, 2}};
    for (const Case& c : cases) {
        Reset(64, 48);
        const Integer height = 14;
        Draw(bdkEllipsisQz, Rect(0, 0, c.Width, height));
        const Integer w = c.Width - 4, h = height - 4;
        // Only the middle dot is centred; the others lie one step to each side. Width 11 gives w
        // 7, x 2 + 3 - 0 = 5 and step 2, so the dots start at 3, 5 and 7.
        const Integer x = 2 + w / 2 - c.Size / 2, y = 2 + h / 2 - c.Size / 2, step = c.Gap + c.Size;
        EXPECT_EQ(PixelsOf(clBtnText, Rect(2, 2, c.Width - 2, height - 2)),
                  PixelsOfRects({Bounds(x - step, y, c.Size, c.Size), Bounds(x, y, c.Size, c.Size),
                                 Bounds(x + step, y, c.Size, c.Size)}))
            << c.Width;
    }
}

TEST_F(DrawButtonTest, DisabledEllipsisIsEmbossed)
{
    Draw(bdkEllipsisQz, Rect(0, 0, 16, 14), 0, false, false, false);
    // W 12, H 10: dots of 2, gap 2, the middle one at (2 + 6 - 1, 2 + 5 - 1).
    const TRect dots[] = {Bounds(3, 6, 2, 2), Bounds(7, 6, 2, 2), Bounds(11, 6, 2, 2)};
    // The highlight is the same dot moved by (1, 1) and painted beneath the shadow. The dot at (3,
    // 6) moves to (4, 7), where one pixel is hidden by the dot itself and three stay visible. With
    // a gap of 2 a moved dot cannot reach its neighbour, so checking against its own dot is
    // enough.
    PixelSet shadow, highlight;
    for (const TRect& d : dots) {
        const PixelSet own = PixelsOfRects({d});
        shadow.insert(own.begin(), own.end());
        TRect moved = d;
        OffsetRect(moved, 1, 1);
        for (const auto& p : PixelsOfRects({moved}))
            if (!own.count(p))
                highlight.insert(p);
    }
    EXPECT_EQ(PixelsOf(clBtnShadow, Rect(2, 2, 14, 12)), shadow);
    EXPECT_EQ(PixelsOf(clBtnHighlight, Rect(2, 2, 14, 12)), highlight);
    EXPECT_TRUE(PixelsOf(clBtnText, Rect(2, 2, 14, 12)).empty());
}

TEST_F(DrawButtonTest, PlusMinusBars)
{
    struct Case {
        Integer Side;
        bool Flat, Plus;
        PixelSet Expected;
    } cases[] = {
        // Content 12: bar 6 x 2 at (5, 7); the plus adds 2 x 6 at (7, 5).
        {16, false, false, PixelsOfRects({Bounds(5, 7, 6, 2)})},
        {16, false, true, PixelsOfRects({Bounds(5, 7, 6, 2), Bounds(7, 5, 2, 6)})},
        // Content 11: 6 gains 1 for parity; the plus, 7 x 2 of unequal
        // parities below 12, gains 1 more: 8 x 2 at (3, 6), 2 x 8 at (6, 3).
        {15, false, false, PixelsOfRects({Bounds(4, 6, 7, 2)})},
        {15, false, true, PixelsOfRects({Bounds(3, 6, 8, 2), Bounds(6, 3, 2, 8)})},
        // Flat content 14 (inset 1): 8 loses 1, then gains 1 for parity.
        {16, true, false, PixelsOfRects({Bounds(4, 7, 8, 2)})},
    };
    for (const Case& c : cases) {
        Reset(64, 48);
        PaintPlusMinusButton(Canvas(), Rect(0, 0, c.Side, c.Side), true, false, false, c.Flat, c.Plus);
        EXPECT_EQ(PixelsOf(clBtnText, WholeArea()), c.Expected) << c.Side << c.Flat << c.Plus;
    }
}

TEST_F(DrawButtonTest, PressedGlyphMovesByOnePixel)
{
    // The second flag is the pressed one. The bar that lies at (5, 7) in the raised button of this
    // size must appear at (6, 8).
    PaintPlusMinusButton(Canvas(), Rect(0, 0, 16, 16), true, true, false, false, false);
    EXPECT_EQ(PixelsOf(clBtnText, WholeArea()), PixelsOfRects({Bounds(6, 8, 6, 2)}));
}

TEST_F(DrawButtonTest, FlatBackgroundStaysInsideItsButton)
{
    for (bool hot : {false, true}) {
        Reset(64, 48);
        TRect r = Rect(10, 10, 30, 26);
        // The rectangle is passed by reference and comes back as the content area, one pixel
        // smaller on each side, while the painting still covers the full button.
        DrawButtonBackground(Canvas(), r, clRed, false, true, hot, true);
        EXPECT_EQ(r, Rect(11, 11, 29, 25)) << hot;
        EXPECT_EQ(InkBounds(WholeArea()), Rect(10, 10, 30, 26)) << hot;
        EXPECT_EQ(Pixel(20, 18), GetSysColor(COLOR_BTNFACE));
        // The outermost corner tells the states apart: a hot flat button gets a raised edge, an
        // idle one has plain face colour there.
        EXPECT_EQ(Pixel(10, 10), hot ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
    }
}

TEST_F(DrawButtonTest, CheckBoxRectByAlignmentAndLayout)
{
    // The expected rectangles below hold only for a 13 x 13 box, so any other size ends the test
    // here.
    ASSERT_EQ(DefaultCheckBoxSizeQz(), (TSize{13, 13}));
    // When the spare space is odd, a centred box has the extra pixel on its left and top: 27 spare
    // columns split into 14 and 13, so the box starts at 24. Each dimension shrinks on its own, as
    // in the last case, where the width drops to 8 but the height stays 13.
    struct Case {
        TRect Cell;
        TAlignment Alignment;
        TTextLayout Layout;
        TRect Expected;
    } cases[] = {
        {Rect(10, 20, 50, 40), taLeftJustify, tlTop, Rect(10, 20, 23, 33)},
        {Rect(10, 20, 50, 40), taRightJustify, tlTop, Rect(37, 20, 50, 33)},
        {Rect(10, 20, 50, 40), taCenter, tlCenter, Rect(24, 24, 37, 37)},
        {Rect(10, 20, 50, 40), taCenter, tlBottom, Rect(24, 27, 37, 40)},
        {Rect(10, 20, 23, 33), taRightJustify, tlBottom, Rect(10, 20, 23, 33)},
        // A cell smaller than the box: the box shrinks to the cell.
        {Rect(10, 20, 18, 25), taCenter, tlCenter, Rect(10, 20, 18, 25)},
        {Rect(10, 20, 18, 40), taRightJustify, tlBottom, Rect(10, 27, 18, 40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcCheckBoxRect(c.Cell, c.Alignment, c.Layout), c.Expected) << c.Alignment << " " << c.Layout;
}

TEST(DrawButtonSizeTest, DefaultEditButtonWidth)
{
    Application->Initialize();
    const Integer width = CalcDefaultEditButtonWidth();
    const Integer cap = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_LE(width, cap);
    // The width is odd unless the scroll bar's width has capped it.
    EXPECT_TRUE(width % 2 == 1 || width == cap) << width;
    EXPECT_EQ(DefaultEditButtonWidthQz(), width);
}

TEST(DrawButtonSizeTest, FlatButtonWidthRounds)
{
    // A flat button is wider by a third, rounded to the nearest whole pixel; any other keeps its
    // width.
    EXPECT_EQ(FlatButtonWidth(15, true), 20);
    EXPECT_EQ(FlatButtonWidth(16, true), 21); // 21.33
    EXPECT_EQ(FlatButtonWidth(17, true), 23); // 22.67
    EXPECT_EQ(FlatButtonWidth(17, false), 17);
}

} // namespace
