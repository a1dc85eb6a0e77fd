/*
 * Pins down the arithmetic of the colour helpers with exact values, then checks gradients,
 * gradient segments and clipping through the pixels they leave. The colour tests call plain
 * functions and need no surface. The gradient tests draw on the white bitmap of DrawTest, so a
 * pixel still white beside a shape shows that nothing spilled over.
 */
#include "DrawFixtures.h"

namespace {

TEST(DrawColorTest, LuminanceAndGray)
{
    // The weights 77, 150 and 29 add up to 256, so white keeps 255. Red gives 255 * 77 = 19635,
    // which shifted right by 8 is 76 with the fraction dropped.
    EXPECT_EQ(ColorLuminance(clRed), 76);
    EXPECT_EQ(ColorLuminance(clWhite), 255);
    EXPECT_EQ(ColorLuminance(clBlack), 0);
    // A system colour has no fixed value, so the expected luminance is worked out from the current
    // one.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(ColorLuminance(clBtnFace),
              Integer((GetRValue(face) * 77 + GetGValue(face) * 150 + GetBValue(face) * 29) >> 8));
    EXPECT_EQ(ColorToGray(clRed), TColor(RGB(76, 76, 76)));
}

TEST(DrawColorTest, DarkerColorKeepsAAtEqualLuminance)
{
    EXPECT_EQ(DarkerColor(clWhite, clBlack), clBlack);
    EXPECT_EQ(DarkerColor(clBlack, clWhite), clBlack);
    // (1, 0, 0) has luminance 0, as black has.
    EXPECT_EQ(DarkerColor(TColor(RGB(1, 0, 0)), clBlack), TColor(RGB(1, 0, 0)));
    // 1 * 77 >> 8 is 0, so the two colours tie and the first argument wins; swapping them swaps
    // the result.
    EXPECT_EQ(DarkerColor(clBlack, TColor(RGB(1, 0, 0))), clBlack);
}

TEST(DrawColorTest, BlendColorsTruncatesAndClamps)
{
    struct Case {
        TColor A, B;
        double Weight;
        // One number serves all three channels, as both inputs are grey. Weight runs from 0 to
        // 255, not to 100: between black and white the step is 255 * 128 / 255 = 128.
        Integer Channel;
    } cases[] = {
        {clBlack, clWhite, 128, 128},
        {clWhite, clBlack, 128, 127},  // 255 + Trunc(-128): towards zero
        {clBlack, clWhite, 0.9, 0},    // Trunc(0.9)
        {clBlack, clWhite, 0, 0},
        {clBlack, clWhite, 300, 255},  // clamped above
        {clBlack, clWhite, -10, 0},    // clamped below
        {clWhite, clBlack, -10, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendColors(c.A, c.B, c.Weight), TColor(RGB(c.Channel, c.Channel, c.Channel))) << c.Weight;
}

TEST(DrawColorTest, BlendColorsByPercentRoundsTiesToEven)
{
    auto gray = [](Integer v) { return TColor(RGB(Byte(v), Byte(v), Byte(v))); };
    // The percentage is the share of the second colour: 100 moves 30% of the way to 0.
    EXPECT_EQ(BlendColorsByPercent(gray(100), clBlack, 30), gray(70));
    EXPECT_EQ(BlendColorsByPercent(gray(0), gray(1), 50), gray(0));   // 0.5
    EXPECT_EQ(BlendColorsByPercent(gray(0), gray(3), 50), gray(2));   // 1.5
    EXPECT_EQ(BlendColorsByPercent(gray(0), gray(5), 50), gray(2));   // 2.5
    // The percentage itself may leave 0 to 100; the channel is what must stay in range. 100 + 200%
    // of 100 would be 300 and becomes 255, and -200% would give -100 and becomes 0.
    EXPECT_EQ(BlendColorsByPercent(gray(100), gray(200), 200), gray(255));
    EXPECT_EQ(BlendColorsByPercent(gray(100), gray(200), -200), gray(0));
}

TEST(DrawColorTest, ColorToRGBOrNoneKeepsTheMarkers)
{
    // The two markers stand for no colour and for the default, so they must map to their CLR_
    // counterparts and not be resolved like the system colour below.
    EXPECT_EQ(ColorToRGBOrNone(clNone), CLR_NONE);
    EXPECT_EQ(ColorToRGBOrNone(clDefault), CLR_DEFAULT);
    EXPECT_EQ(ColorToRGBOrNone(clBtnFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGBOrNone(clRed), COLORREF(RGB(255, 0, 0)));
}

TEST(DrawColorTest, NoThemesAndNoCustomStyle)
{
    EXPECT_FALSE(ThemesEnabledQz());
    EXPECT_FALSE(CustomStyleActiveQz());
}

class DrawGradientTest : public DrawTest {};

TEST_F(DrawGradientTest, RowsFollowTheRoundingFormula)
{
    const TColor top = TColor(RGB(0, 10, 200)), bottom = TColor(RGB(255, 10, 0));
    // With a single row there is no distance between first and last row to divide by; the row
    // takes the top colour.
    FillGradientVert(Canvas(), Rect(2, 0, 12, 1), top, bottom);
    EXPECT_EQ(Pixel(5, 0), COLORREF(top));

    // Two rows are the shortest full gradient: both end colours must appear unmixed.
    FillGradientVert(Canvas(), Rect(2, 10, 12, 12), top, bottom);
    EXPECT_EQ(Pixel(2, 10), COLORREF(top));
    EXPECT_EQ(Pixel(11, 11), COLORREF(bottom));

    // Five rows: red 0, 63.75, 127.5, 191.25, 255 and blue 200, 150, ...
    FillGradientVert(Canvas(), Rect(2, 20, 12, 25), top, bottom);
    // Row i lies i/4 of the way down and each channel is rounded by itself. Green is 10 at both
    // ends and must not drift.
    const COLORREF expected[] = {RGB(0, 10, 200), RGB(64, 10, 150), RGB(128, 10, 100), RGB(191, 10, 50),
                                 RGB(255, 10, 0)};
    for (Integer i = 0; i < 5; ++i) {
        EXPECT_EQ(Pixel(2, 20 + i), expected[i]) << i;
        EXPECT_EQ(Pixel(11, 20 + i), expected[i]) << i;
    }
    // Columns 1 and 12 are the direct neighbours of the rectangle, whose right edge is exclusive.
    EXPECT_EQ(Pixel(1, 22), COLORREF(RGB(255, 255, 255)));
    EXPECT_EQ(Pixel(12, 22), COLORREF(RGB(255, 255, 255)));
}

// Ten rows over three colours: red 2i/9 rounded, so each colour spans
// several rows, every row still its own step.
TEST_F(DrawGradientTest, RowsOfOneColourChangeWhereTheirStepDoes)
{
    FillGradientVert(Canvas(), Rect(2, 0, 12, 10), TColor(RGB(0, 0, 0)), TColor(RGB(2, 0, 0)));
    // The colour changes where 2i/9 passes a half: 4/9 gives 0 and 6/9 gives 1, then 12/9 gives 1
    // and 14/9 gives 2.
    const Integer red[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
    for (Integer i = 0; i < 10; ++i)
        EXPECT_EQ(Pixel(7, i), COLORREF(RGB(red[i], 0, 0))) << i;
    EXPECT_EQ(Pixel(7, 10), COLORREF(RGB(255, 255, 255)));
}

TEST_F(DrawGradientTest, OneColumnGradient)
{
    FillGradientVert(Canvas(), Rect(3, 0, 4, 3), clBlack, clWhite);
    // The middle of three rows is 127.5, rounded to 128.
    EXPECT_EQ(Pixel(3, 1), COLORREF(RGB(128, 128, 128)));
    EXPECT_EQ(Pixel(4, 1), COLORREF(RGB(255, 255, 255)));
}

TEST_F(DrawGradientTest, SegmentsStepTheirPenColour)
{
    Canvas()->GetPen()->SetColor(clLime);
    // Points are taken in pairs, start and end, and are relative to the origin passed with them:
    // the second pair runs from (10, 6) to (14, 6).
    const TPoint segments[] = {Point(0, 0), Point(4, 0), Point(0, 1), Point(4, 1), Point(0, 2), Point(4, 2)};
    DrawGradientSegments(Canvas(), Point(10, 5), segments, clBlack, TColor(RGB(100, 0, 200)));
    EXPECT_EQ(Pixel(10, 5), COLORREF(RGB(0, 0, 0)));
    // Three segments make two steps, so the middle one has half of each channel: 50 and 100.
    EXPECT_EQ(Pixel(13, 6), COLORREF(RGB(50, 0, 100)));
    EXPECT_EQ(Pixel(11, 7), COLORREF(RGB(100, 0, 200)));
    EXPECT_EQ(Pixel(14, 7), COLORREF(RGB(255, 255, 255))); // end point left out
    EXPECT_EQ(Canvas()->GetPen()->GetColor(), clLime);
}

TEST_F(DrawGradientTest, ClipIntersectsAndRestores)
{
    Canvas()->GetBrush()->SetColor(clRed);
    const TSavedClipQz outer = IntersectCanvasClip(Canvas(), Rect(0, 0, 20, 20));
    // Narrows the clip already set rather than replacing it: only 10 to 20 both ways is common to
    // the two rectangles.
    const TSavedClipQz inner = IntersectCanvasClip(Canvas(), Rect(10, 10, 30, 30));
    Canvas()->FillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(InkBounds(WholeArea()), Rect(10, 10, 20, 20));
    // Clips are undone in reverse order. Restoring the inner one brings back the outer clip, not
    // the whole canvas.
    RestoreCanvasClip(Canvas(), inner);
    Canvas()->GetBrush()->SetColor(clBlue);
    Canvas()->FillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(PixelsOf(clBlue, WholeArea()), PixelsOfRects({Rect(0, 0, 20, 20)}));
    RestoreCanvasClip(Canvas(), outer);
    Canvas()->FillRect(Rect(0, 0, 40, 40));
    // This point is outside both clip rectangles, so blue here means that no clip is left.
    EXPECT_EQ(Pixel(30, 30), COLORREF(RGB(0, 0, 255)));
}

} // namespace
