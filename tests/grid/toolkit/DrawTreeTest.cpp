/*
 * Checks the drawing of tree lines and expand boxes, and the placing of images in a rectangle, by
 * comparing pixels on a white bitmap. Lines and box outline are read as clBtnShadow and the plus
 * or minus sign as clWindowText, so one draw can be taken apart by colour. Dots follow a
 * checkerboard tied to canvas coordinates, which is why the expected sets depend on absolute
 * position and a parity flag. The image tests draw a small red picture and look at where its ink
 * falls.
 */
#include "DrawFixtures.h"

namespace {

class DrawTreeTest : public DrawTest {
protected:
    // Tree lines are dotted, so a test cannot insist on one pixel; a line counts as present if one
    // of several neighbours is inked.
    bool InkAt(const PixelSet& Ink, std::initializer_list<std::pair<Integer, Integer>> Any) const
    {
        for (const auto& p : Any)
            if (Ink.count(p))
                return true;
        return false;
    }
};

TEST_F(DrawTreeTest, DottedSegmentCountAndParity)
{
    struct Case {
        TPoint Start;
        Integer Length;
        bool Parity;
        PixelSet Expected;
    } cases[] = {
        {Point(0, 0), 5, false, {{0, 0}, {2, 0}, {4, 0}}},
        {Point(0, 0), 4, false, {{0, 0}, {2, 0}}},
        // (1 + 0) is odd, Parity is not: start one further, one shorter.
        {Point(1, 0), 4, false, {{2, 0}, {4, 0}}},
        {Point(1, 0), 4, true, {{1, 0}, {3, 0}}},
        {Point(0, 0), 1, true, {}},
    };
    for (const Case& c : cases) {
        Reset(16, 4);
        Canvas()->GetPen()->SetColor(clBlack);
        // Length counts pixels, not dots: 5 from x = 0 covers 0 to 4 and gives three dots. In the
        // last case the start moves on to x = 1 to suit the parity, which uses up the length of 1,
        // so nothing is drawn.
        PaintDottedSegment(Canvas(), c.Start, c.Length, c.Parity, true);
        EXPECT_EQ(PixelsOf(clBlack, WholeArea()), c.Expected) << c.Start.X << " " << c.Length;
    }
}

// Stacked rows of odd height keep one checkerboard: every dot lies where
// (x + y) is odd exactly when DotParity is set, and the column alternates.
TEST_F(DrawTreeTest, NeighbouringRowsFormACheckerboard)
{
    for (bool parity : {false, true}) {
        Reset(16, 40);
        // With a height of 9 each row starts on the other parity than the one before, so dots
        // counted from the row's own top would break the pattern at each seam.
        for (Integer row = 0; row < 4; ++row)
            DrawTreeElement(Canvas(), Rect(0, row * 9, 15, row * 9 + 9), 11, tvgsClassicQz, true, false, 1, 1, parity);
        const PixelSet ink = PixelsOf(clBtnShadow, WholeArea());
        // Kind 11 is the vertical line alone. Four rows of 9 make 36 pixels, of which every second
        // one is a dot.
        ASSERT_EQ(ink.size(), 18u);
        for (const auto& [x, y] : ink) {
            EXPECT_EQ(x, 7);
            EXPECT_EQ((x + y) % 2 == 1, parity) << y;
        }
    }
}

TEST_F(DrawTreeTest, LineKindsDrawTheirSegments)
{
    // Rect 19 x 19: centre (9, 9), glyph box (5, 5, 14, 14).
    struct Case {
        // Kinds 0 to 3 have a minus box and 4 to 7 a plus box, with the same four line patterns. 8
        // to 10 repeat the first three patterns without a box, and 11 is the bare vertical line.
        Integer Kind;
        bool Top, Bottom, Right, Glyph, Plus;
    } cases[] = {
        {0, true, true, true, true, false},   {1, true, false, true, true, false},
        {2, false, true, true, true, false},  {3, false, false, false, true, false},
        {4, true, true, true, true, true},    {5, true, false, true, true, true},
        {6, false, true, true, true, true},   {7, false, false, false, true, true},
        {8, true, true, true, false, false},  {9, true, false, true, false, false},
        {10, false, true, true, false, false}, {11, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        Reset(19, 19);
        DrawTreeElement(Canvas(), Rect(0, 0, 19, 19), c.Kind, tvgsClassicQz, true, false, 1, 1, false);
        const PixelSet lines = PixelsOf(clBtnShadow, WholeArea());
        const PixelSet sign = PixelsOf(clWindowText, WholeArea());
        // The probes stay outside the box, which covers 5 to 13 both ways, so its outline cannot
        // pass for a line.
        EXPECT_EQ(InkAt(lines, {{9, 0}, {9, 1}, {9, 2}, {9, 3}, {9, 4}}), c.Top) << c.Kind;
        EXPECT_EQ(InkAt(lines, {{9, 15}, {9, 16}, {9, 17}, {9, 18}}), c.Bottom) << c.Kind;
        EXPECT_EQ(InkAt(lines, {{15, 9}, {16, 9}, {17, 9}, {18, 9}}), c.Right) << c.Kind;
        EXPECT_EQ(lines.count({5, 5}) && lines.count({13, 13}), c.Glyph) << c.Kind;
        if (c.Glyph) {
            PixelSet expected = PixelsOfRects({Rect(7, 9, 12, 10)});
            // The two bars share the centre (9, 9). The set keeps it once, so a plus has 5 + 5 - 1
            // = 9 pixels.
            if (c.Plus)
                expected.merge(PixelsOfRects({Rect(9, 7, 10, 12)}));
            EXPECT_EQ(sign, expected) << c.Kind;
        } else {
            EXPECT_TRUE(sign.empty()) << c.Kind;
        }
    }
}

TEST_F(DrawTreeTest, ScaleTwoDoublesTheUnits)
{
    Reset(37, 37);
    // Kind 7 has no lines, so all clBtnShadow pixels belong to the box. At scale 1 the box reaches
    // 4 pixels from the centre and the sign 2; here it is 8 and 4, the 2.5 counting as 2.
    DrawTreeElement(Canvas(), Rect(0, 0, 37, 37), 7, tvgsClassicQz, true, false, 2, 2.5, false);
    // Centre (18, 18); units 2 and 2: box (10, 10, 27, 27), sign from 14
    // to 22.
    const PixelSet box = PixelsOf(clBtnShadow, WholeArea());
    EXPECT_TRUE(box.count({10, 10}) && box.count({26, 26}) && box.count({10, 26}));
    EXPECT_FALSE(box.count({9, 18}) || box.count({27, 18}));
    EXPECT_EQ(PixelsOf(clWindowText, WholeArea()), PixelsOfRects({Rect(14, 18, 23, 19), Rect(18, 14, 19, 23)}));
}

TEST_F(DrawTreeTest, ColoursComeBack)
{
    // Lime and aqua are not used by the tree itself, so a pen or brush that is not put back is
    // noticed.
    Canvas()->GetPen()->SetColor(clLime);
    Canvas()->GetBrush()->SetColor(clAqua);
    DrawTreeElement(Canvas(), Rect(0, 0, 19, 19), 0, tvgsClassicQz, true, true, 1, 1, false);
    EXPECT_EQ(Canvas()->GetPen()->GetColor(), clLime);
    EXPECT_EQ(Canvas()->GetBrush()->GetColor(), clAqua);
    // ShiftBox moves the outline one pixel left.
    EXPECT_TRUE(PixelsOf(clBtnShadow, WholeArea()).count({4, 9}));
}

class DrawImageTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        Picture.SetSize(6, 4);
        // Red, since InkBounds cannot see white.
        Picture.GetCanvas()->GetBrush()->SetColor(clRed);
        Picture.GetCanvas()->FillRect(Rect(0, 0, 6, 4));
    }
    TBitmap Picture;
};

TEST_F(DrawImageTest, ClippedImagePlacement)
{
    struct Case {
        TAlignment Alignment;
        Integer DX;
        TRect Expected;
    } cases[] = {
        {taLeftJustify, 2, Bounds(12, 13, 6, 4)},
        {taRightJustify, -1, Bounds(23, 13, 6, 4)},
        {taCenter, 0, Bounds(17, 13, 6, 4)},
    };
    for (const Case& c : cases) {
        Reset(64, 48);
        // The rectangle is 20 x 10 and the picture 6 x 4. Left gives 10 + 2 = 12, right 30 - 6 - 1
        // = 23, centre 10 + (20 - 6) / 2 = 17; the top is 10 + (10 - 4) / 2 = 13 in each case.
        DrawClippedImage(nullptr, &Picture, Canvas(), WholeArea(), c.Alignment, c.DX, 0, Rect(10, 10, 30, 20));
        EXPECT_EQ(InkBounds(WholeArea()), c.Expected) << c.Alignment;
    }
}

TEST_F(DrawImageTest, ImageIsClippedToItsRectangle)
{
    // DX pushes the picture to 30 - 6 + 3 = 27, so three of its six columns would pass the right
    // edge, and the rectangle has room for only three of its four rows.
    DrawClippedImage(nullptr, &Picture, Canvas(), WholeArea(), taRightJustify, 3, 0, Rect(10, 10, 30, 13));
    EXPECT_EQ(InkBounds(WholeArea()), Rect(27, 10, 30, 13));
    Canvas()->GetBrush()->SetColor(clBlue);
    // Paints outside the image rectangle, which works only if the clip has been lifted again.
    Canvas()->FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(Pixel(0, 0), COLORREF(RGB(0, 0, 255)));
}

TEST_F(DrawImageTest, NothingOutsideTheVisibleRect)
{
    // The visible area and the image rectangle do not overlap, so the draw must leave no trace.
    DrawClippedImage(nullptr, &Picture, Canvas(), Rect(40, 0, 60, 10), taCenter, 0, 0, Rect(10, 10, 30, 20));
    EXPECT_EQ(InkBounds(WholeArea()), TRect{});
}

TEST_F(DrawImageTest, ImageListImagesCentredAndSelected)
{
    TCustomImageList images(nullptr);
    images.SetWidth(6);
    images.SetHeight(4);
    images.AddMasked(&Picture, clNone);
    DrawImageCentered(Canvas()->GetHandle(), Rect(0, 0, 20, 10), &images, false, 0);
    // (20 - 6) / 2 = 7 across and (10 - 4) / 2 = 3 down.
    EXPECT_EQ(InkBounds(WholeArea()), Bounds(7, 3, 6, 4));
    EXPECT_EQ(Pixel(7, 3), COLORREF(RGB(255, 0, 0)));
    DrawImageListImage(Canvas()->GetHandle(), 30, 30, &images, 0, true);
    // The exact selected colour is left open: it has to differ from the plain red, and from white
    // to prove that the image was drawn at all.
    EXPECT_NE(Pixel(30, 30), COLORREF(RGB(255, 0, 0)));
    EXPECT_NE(Pixel(30, 30), COLORREF(RGB(255, 255, 255)));
}

} // namespace
