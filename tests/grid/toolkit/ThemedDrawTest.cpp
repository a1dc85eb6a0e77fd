// The drawing routines with themes switched on: every themed part stays
// inside its rectangle and comes from the style, and the arithmetic that
// themes change (glyph colour steps, even button width, the smallest
// triangle, spin halves reaching into each other) follows its rules.
#include "DrawFixtures.h"
#include "Themes.h"

#include <functional>

namespace {

// A colour no part paints with: shows the pixels a routine left alone.
constexpr TColor Sentinel = clFuchsia;

void SwitchThemes(bool On)
{
    ThemeServices()->SetEnabledForTesting(On);
    ResetButtonsBitmapCache(); // cached pictures belong to one look
}

class ThemedDrawTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        SwitchThemes(true);
        FillSentinel();
    }
    void TearDown() override
    {
        SwitchThemes(false);
        UseButtonsBitmapCacheQz = true;
    }

    void FillSentinel()
    {
        Canvas()->GetBrush()->SetColor(Sentinel);
        Canvas()->FillRect(WholeArea());
    }
    // Draws on a fresh sentinel surface; some pixels inside R must change,
    // none outside. One pass over a copy of the image: the tests draw
    // hundreds of pictures.
    void ExpectInside(const TRect& R, const std::function<void()>& Draw, const std::string& What)
    {
        FillSentinel();
        Draw();
        const QImage image = Image();
        const COLORREF sentinel = COLORREF(ColorToRGB(Sentinel));
        Integer inside = 0, outside = 0;
        for (Integer y = 0; y < image.height(); ++y)
            for (Integer x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (RGB(Byte(c.red()), Byte(c.green()), Byte(c.blue())) == sentinel)
                    continue;
                const bool inR = x >= R.Left && x < R.Right && y >= R.Top && y < R.Bottom;
                ++(inR ? inside : outside);
            }
        EXPECT_GT(inside, 0) << What;
        EXPECT_EQ(outside, 0) << What << ": pixels changed outside the rectangle";
    }
    QImage DrawnImage(const std::function<void()>& Draw)
    {
        FillSentinel();
        Draw();
        return Image();
    }
};

std::string Describe(const char* What, std::initializer_list<Integer> Values)
{
    std::string text = What;
    for (Integer v : Values)
        text += " " + std::to_string(v);
    return text;
}

// ---------------------------------------------------------------------------
// Every themed part inside its rectangle

TEST_F(ThemedDrawTest, FacesDrawInsideTheirRectangle)
{
    const TRect r = Rect(6, 5, 30, 21);
    for (bool flat : {false, true})
        for (bool pressed : {false, true})
            for (bool hot : {false, true})
                for (bool enabled : {false, true}) {
                    const auto what = Describe("flat pressed hot enabled", {flat, pressed, hot, enabled});
                    ExpectInside(r, [&] {
                        TRect content = r;
                        DrawButtonFace(Canvas(), content, clBtnFace, pressed, flat, hot, enabled);
                        EXPECT_EQ(content, Rect(8, 7, 28, 19));
                    }, "face " + what);
                    ExpectInside(r, [&] {
                        TRect content = r;
                        DrawButtonBackground(Canvas(), content, clNone, pressed, flat, hot, enabled);
                    }, "background " + what);
                }
}

TEST_F(ThemedDrawTest, ButtonPicturesDrawInsideTheirRectangle)
{
    const TRect r = Rect(6, 5, 26, 22);
    for (Integer kind = bdkDropDownQz; kind <= bdkAltUpDownQz; ++kind)
        for (bool cache : {false, true})
            for (Integer pressedHalf : {0, 1, 2})
                for (bool flat : {false, true})
                    for (bool hot : {false, true})
                        for (bool enabled : {false, true})
                            for (Integer checkState : {cbUncheckedQz, cbCheckedQz, cbGrayedQz}) {
                                if (kind != bdkCheckBoxQz && checkState != cbUncheckedQz)
                                    continue;
                                UseButtonsBitmapCacheQz = cache;
                                ExpectInside(r, [&] {
                                    DrawButtonControl(Canvas(), r, clBtnFace, TButtonDrawKindQz(kind), pressedHalf,
                                                      flat, hot, enabled, checkState);
                                }, Describe("kind cache pressed flat hot enabled check",
                                            {kind, cache, pressedHalf, flat, hot, enabled, checkState}));
                            }
}

TEST_F(ThemedDrawTest, TreeGlyphsDrawInsideTheirRectangle)
{
    // The explorer glyph grows to 17 pixels in a small cell and is clipped.
    for (const TRect& r : {Rect(4, 4, 16, 16), Rect(4, 4, 28, 24)})
        for (TTreeViewGlyphStyleQz style : {tvgsThemedQz, tvgsExplorerThemedQz})
            for (Integer kind = 0; kind < 8; ++kind)
                ExpectInside(r, [&] {
                    DrawTreeElement(Canvas(), r, kind, style, true, false, 1, 1, false);
                }, Describe("style kind width", {style, kind, r.Width()}));
}

TEST_F(ThemedDrawTest, ThemedPicturesComeFromTheStyle)
{
    const TRect r = Rect(4, 4, 20, 20);
    const std::pair<const char*, std::function<void()>> parts[] = {
        {"face", [&] { TRect c = r; DrawButtonFace(Canvas(), c, clBtnFace, false, false, false, true); }},
        {"drop-down", [&] { PaintDropDownArrowButton(Canvas()->GetHandle(), r, true, false, false, false); }},
        {"spin", [&] { PaintUpDownHalfButton(Canvas(), r, true, 0, false, false, false); }},
        {"check box", [&] { PaintCheckBox(Canvas()->GetHandle(), r, cbCheckedQz, true, false, false, false); }},
        {"tree glyph", [&] { DrawTreeElement(Canvas(), r, 4, tvgsThemedQz, true, false, 1, 1, false); }},
    };
    for (const auto& [what, draw] : parts) {
        const QImage themed = DrawnImage(draw);
        SwitchThemes(false);
        const QImage classic = DrawnImage(draw);
        SwitchThemes(true);
        EXPECT_NE(themed, classic) << what;
    }
}

// ---------------------------------------------------------------------------
// Arithmetic under themes

TEST_F(ThemedDrawTest, ButtonWidthIsEvenUnlessCapped)
{
    const Integer cap = GetSystemMetrics(SM_CXVSCROLL);
    const Integer themed = CalcDefaultEditButtonWidth();
    SwitchThemes(false);
    const Integer classic = CalcDefaultEditButtonWidth();
    EXPECT_LE(themed, cap);
    EXPECT_TRUE(themed % 2 == 0 || themed == cap) << themed;
    EXPECT_TRUE(std::abs(themed - classic) == 1 || themed == cap) << themed << " " << classic;
}

// The first-row colour of a themed arrow marks its base: a down triangle's
// first row is the full base.
TEST_F(ThemedDrawTest, TriangleBaseIsAtLeastFive)
{
    struct Case {
        Integer Side, Base;
    } cases[] = {{8, 5}, {11, 5}, {15, 5}, {16, 7}, {19, 9}};
    const TColor firstRow = BlendColorsByPercent(cl3DDkShadow, clBlack, 30);
    for (const Case& c : cases) {
        FillSentinel();
        PaintTriangleArrowButton(Canvas(), bdkAltDropDownQz, Rect(0, 0, c.Side, c.Side), true, false, false, false,
                                 true);
        const Integer rows = c.Base / 2 + 1;
        const Integer left = (c.Side - c.Base) >> 1, top = (c.Side - rows) >> 1;
        EXPECT_EQ(PixelsOf(firstRow, WholeArea()), PixelsOfRects({Bounds(left, top, c.Base, 1)})) << c.Side;
    }
}

// Colours of the rows of a 5-pixel triangle (3 rows) in an 11 x 11 button,
// read down its middle column at x 5, rows 4 to 6.
TEST_F(ThemedDrawTest, TriangleRowsStepTheirColours)
{
    struct Case {
        bool Down, Enabled;
        Byte Rows[3];
    } cases[] = {
        {true, true, {45, 54, 64}},     // from the darkened 3-D shadow to the shadow
        {false, true, {64, 54, 45}},    // an up arrow swaps the ends
        {true, false, {128, 147, 166}}, // gray text to its lightened form
        {false, false, {166, 147, 128}},
    };
    for (const Case& c : cases) {
        FillSentinel();
        PaintTriangleArrowButton(Canvas(), bdkAltDropDownQz, Rect(0, 0, 11, 11), c.Down, false, false, false,
                                 c.Enabled);
        for (Integer i = 0; i < 3; ++i)
            EXPECT_EQ(Pixel(5, 4 + i), RGB(c.Rows[i], c.Rows[i], c.Rows[i])) << c.Down << c.Enabled << i;
    }
}

TEST_F(ThemedDrawTest, EllipsisAndMinusRowsStepTheirColours)
{
    // A 16 x 14 ellipsis: 2-pixel dots at x 3, 7 and 11, rows 6 and 7.
    for (bool enabled : {true, false}) {
        FillSentinel();
        PaintEllipsisButton(Canvas(), Rect(0, 0, 16, 14), enabled, false, false, false);
        const Byte first = enabled ? 45 : 128, last = enabled ? 64 : 166;
        for (Integer x : {3, 4, 7, 8, 11, 12}) {
            EXPECT_EQ(Pixel(x, 6), RGB(first, first, first)) << enabled << " " << x;
            EXPECT_EQ(Pixel(x, 7), RGB(last, last, last)) << enabled << " " << x;
        }
    }
    // A 16 x 16 minus: the 6 x 2 bar at (5, 7).
    FillSentinel();
    PaintPlusMinusButton(Canvas(), Rect(0, 0, 16, 16), true, false, false, false, false);
    EXPECT_EQ(PixelsOf(TColor(RGB(45, 45, 45)), WholeArea()), PixelsOfRects({Bounds(5, 7, 6, 1)}));
    EXPECT_EQ(PixelsOf(TColor(RGB(64, 64, 64)), WholeArea()), PixelsOfRects({Bounds(5, 8, 6, 1)}));
}

// A themed triangle spin half draws its face one row into the other half,
// so that the two halves share the row between them.
TEST_F(ThemedDrawTest, SpinHalfReachesOneRowIntoTheOtherHalf)
{
    struct Case {
        bool Themed;
        TButtonDrawKindQz Kind;
        bool Down;
        TRect Half;
        Integer OutsideRow;
        bool Reached;
    } cases[] = {
        {true, bdkAltUpDownQz, false, Rect(0, 10, 16, 18), 18, true},
        {true, bdkAltUpDownQz, true, Rect(0, 18, 16, 26), 17, true},
        {true, bdkAltDropDownQz, true, Rect(0, 10, 16, 18), 18, false},
        {false, bdkAltUpDownQz, false, Rect(0, 10, 16, 18), 18, false},
    };
    for (const Case& c : cases) {
        SwitchThemes(c.Themed);
        FillSentinel();
        PaintTriangleArrowButton(Canvas(), c.Kind, c.Half, c.Down, false, false, false, true);
        const TRect row = Rect(0, c.OutsideRow, 64, c.OutsideRow + 1);
        const TRect beside = Rect(c.Half.Right, c.OutsideRow, 64, c.OutsideRow + 1);
        EXPECT_EQ(PixelsOf(Sentinel, row), PixelsOfRects({c.Reached ? beside : row})) << c.Themed << c.Kind << c.Down;
    }
}

} // namespace
