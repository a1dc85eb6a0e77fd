// The static controls: TLabel's caption, alignment, wrapping and
// transparency; TPanel's bevels; TBevel's shapes; TShape's pen and brush;
// TPaintBox's paint event.
#include "ControlFixtures.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// ColorToRGB turns system colours such as clBtnFace into real ones. A COLORREF keeps red in its
// lowest byte while qRgb takes red first, so the bytes are picked from the bottom up: clYellow,
// 0x00FFFF, gives red 255, green 255, blue 0.
QRgb RgbOf(TColor Color)
{
    const COLORREF c = ColorToRGB(Color);
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A shown white form whose pixels the tests read.
struct StaticFixture : FormFixture {
    StaticFixture() { Form->SetColor(clWhite); }
    // Takes a new picture of the whole form on each call, so it sees changes made since the last
    // one. The coordinates are the form's, not the control's.
    QRgb At(Integer x, Integer y) { return Driver.Grab(Form.get()).pixel(x, y); }
    // The smallest rectangle of dark (text) pixels inside Area of the form.
    QRect InkIn(const TRect& Area)
    {
        const QImage image = Driver.Grab(Form.get());
        // Starts as a null rectangle, which uniting ignores, so the first dark pixel sets it and
        // later ones widen it. With no dark pixel it is returned empty.
        QRect r;
        for (Integer y = Area.Top; y < Area.Bottom; ++y)
            for (Integer x = Area.Left; x < Area.Right; ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
};

} // namespace

TEST(Label, CaptionKeepsItsBlanks)
{
    StaticFixture f;
    auto* bare = f.Add<TLabel>(10, 10, 0, 0);
    bare->SetCaption(u"右"_qs);
    auto* padded = f.Add<TLabel>(10, 40, 0, 0);
    padded->SetCaption(u"  右  "_qs);
    f.ShowForm();
    EXPECT_EQ(padded->GetCaption(), u"  右  "_qs);
    // The padded caption has two blanks on each side, and their width together must come to more
    // than 8 pixels.
    EXPECT_GT(padded->GetWidth(), bare->GetWidth() + 8) << "AutoSize counts the blanks";
    const QRect bareInk = f.InkIn(bare->GetBoundsRect());
    const QRect paddedInk = f.InkIn(padded->GetBoundsRect());
    // Both labels start at x = 10, so their ink can be compared directly. Width alone would not
    // show on which side the blanks were drawn.
    EXPECT_GT(paddedInk.left(), bareInk.left() + 4) << "the leading blanks are drawn";
}

// "&n" marks the accelerator and is not drawn; "&&" draws one ampersand.
TEST(Label, AmpersandsMarkTheAcceleratorAndAreNotDrawn)
{
    StaticFixture f;
    auto* plain = f.Add<TLabel>(10, 10, 0, 0);
    plain->SetCaption(u"查找内容n"_qs);
    auto* marked = f.Add<TLabel>(10, 40, 0, 0);
    marked->SetCaption(u"查找内容&n"_qs);
    auto* doubled = f.Add<TLabel>(10, 70, 0, 0);
    doubled->SetCaption(u"A&&B"_qs);
    auto* single = f.Add<TLabel>(10, 100, 0, 0);
    single->SetCaption(u"A&B"_qs);
    f.ShowForm();
    // Equal widths mean the single ampersand takes no room when AutoSize measures the caption.
    EXPECT_EQ(marked->GetWidth(), plain->GetWidth());
    // "A&B" shows as AB with B as the accelerator, while "A&&B" shows as A&B and must be wider by
    // the ampersand.
    EXPECT_GT(doubled->GetWidth(), single->GetWidth()) << "&& keeps one ampersand";
}

// The label covers x from 10 to 110, so its middle is 60. The limits are ranges because the exact
// place of the ink depends on the font: near 10 for left, around 60 for centre, near 110 for
// right.
TEST(Label, AlignmentPlacesTheCaptionInAFixedWidth)
{
    struct Case {
        TAlignment Alignment;
        Integer InkCentreFrom;
        Integer InkCentreTo;
    } cases[] = {
        {taLeftJustify, 10, 25},
        {taCenter, 55, 65},
        {taRightJustify, 95, 110},
    };
    for (const Case& c : cases) {
        StaticFixture f;
        auto* label = f.Add<TLabel>(10, 10, 100, 20);
        // With AutoSize on, the label would shrink to its caption and leave no spare width to
        // align in.
        label->SetAutoSize(false);
        label->SetAlignment(c.Alignment);
        label->SetCaption(u"右"_qs);
        f.ShowForm();
        const QRect ink = f.InkIn(label->GetBoundsRect());
        // An empty rectangle has no meaningful centre, so missing ink stops the case here.
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.center().x(), c.InkCentreFrom) << int(c.Alignment);
        EXPECT_LE(ink.center().x(), c.InkCentreTo) << int(c.Alignment);
    }
}

TEST(Label, WordWrapBreaksAtBlanksAndAutoSizeGrowsDownwards)
{
    StaticFixture f;
    auto* label = f.Add<TLabel>(10, 10, 40, 0);
    label->SetCaption(u"aa bb cc dd"_qs);
    // AutoSize has already replaced the height of 0 with that of one line, which is the measure
    // for the wrapped label below.
    const Integer oneLine = label->GetHeight();
    EXPECT_GT(label->GetWidth(), 40) << "without WordWrap one line, as wide as the text";
    // The unwrapped caption has widened the label, so the width is put back to 40 first; wrapping
    // breaks the text at the width the label has.
    label->SetWidth(40);
    label->SetWordWrap(true);
    EXPECT_LE(label->GetWidth(), 40);
    EXPECT_GE(label->GetHeight(), 2 * oneLine);
    f.ShowForm();
    // The label's height alone would not prove that the text is spread over it, so the ink itself
    // must be at least one line high.
    EXPECT_GE(f.InkIn(label->GetBoundsRect()).height(), oneLine) << "the lines are drawn below each other";
}

TEST(Label, TransparentShowsTheParentBehind)
{
    StaticFixture f;
    auto* label = f.Add<TLabel>(10, 10, 60, 20);
    label->SetAutoSize(false);
    // Right alignment keeps the character away from the left end, so the pixel read at (12, 12),
    // two pixels inside the label, shows background and not text.
    label->SetAlignment(taRightJustify);
    label->SetCaption(u"右"_qs);
    label->SetColor(clYellow);
    f.ShowForm();
    EXPECT_EQ(f.At(12, 12), RgbOf(clYellow));
    label->SetTransparent(true);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.At(12, 12), RgbOf(clWhite));
}

// Light comes from the top left: a raised edge is highlight at the top left and shadow at the
// bottom right, a lowered one the reverse. The pixel at (Width, Width) is the first past the outer
// bevel, so it shows the inner bevel if there is one and the face otherwise. Raised around lowered
// at width 1 gives highlight at (0, 0) and shadow at (1, 1).
TEST(Panel, OuterBevelFramesTheInnerOne)
{
    struct Case {
        TBevelCut Outer;
        TBevelCut Inner;
        TBevelWidth Width;
        TColor Corner;  // pixel (0, 0)
        TColor Inside;  // pixel (Width, Width)
        TColor Far;     // the bottom-right pixel
    } cases[] = {
        {bvRaised, bvNone, 1, clBtnHighlight, clBtnFace, clBtnShadow},
        {bvLowered, bvNone, 1, clBtnShadow, clBtnFace, clBtnHighlight},
        {bvRaised, bvLowered, 1, clBtnHighlight, clBtnShadow, clBtnShadow},
        {bvRaised, bvNone, 2, clBtnHighlight, clBtnFace, clBtnShadow},
        {bvNone, bvNone, 1, clBtnFace, clBtnFace, clBtnFace},
    };
    for (const Case& c : cases) {
        StaticFixture f;
        auto* panel = f.Add<TPanel>(10, 10, 60, 40);
        panel->SetColor(clBtnFace);
        panel->SetBevelOuter(c.Outer);
        panel->SetBevelInner(c.Inner);
        panel->SetBevelWidth(c.Width);
        f.ShowForm();
        // The panel is grabbed by itself, so (0, 0) is its own corner and (59, 39) the last pixel
        // of its 60 x 40.
        const QImage image = f.Driver.Grab(panel);
        EXPECT_EQ(image.pixel(0, 0), RgbOf(c.Corner)) << int(c.Outer) << int(c.Inner) << c.Width;
        EXPECT_EQ(image.pixel(c.Width, c.Width), RgbOf(c.Inside)) << int(c.Outer) << int(c.Inner) << c.Width;
        EXPECT_EQ(image.pixel(59, 39), RgbOf(c.Far)) << int(c.Outer) << int(c.Inner) << c.Width;
    }
}

// The bevel is 40 x 30, so its last pixel is (39, 29). The line shapes are two pixels thick with
// the shadow first when lowered: the top line uses rows 0 and 1, the bottom line starts at row 28
// and the right line at column 38. White is the form showing where nothing is drawn, as for the
// spacer.
TEST(Bevel, ShapeAndStyleChooseTheLines)
{
    struct Case {
        TBevelShape Shape;
        TBevelStyle Style;
        TPoint Probe;  // in the bevel
        TColor Expected;
    } cases[] = {
        {bsBox, bsLowered, {0, 0}, clBtnShadow},
        {bsBox, bsLowered, {39, 29}, clBtnHighlight},
        {bsBox, bsRaised, {0, 0}, clBtnHighlight},
        {bsBox, bsRaised, {39, 29}, clBtnShadow},
        {bsTopLine, bsLowered, {20, 0}, clBtnShadow},
        {bsTopLine, bsLowered, {20, 1}, clBtnHighlight},
        {bsTopLine, bsLowered, {20, 29}, clWhite},
        {bsBottomLine, bsLowered, {20, 28}, clBtnShadow},
        {bsBottomLine, bsLowered, {20, 0}, clWhite},
        {bsLeftLine, bsLowered, {0, 15}, clBtnShadow},
        {bsRightLine, bsLowered, {38, 15}, clBtnShadow},
        {bsSpacer, bsLowered, {0, 0}, clWhite},
    };
    for (const Case& c : cases) {
        StaticFixture f;
        auto* bevel = f.Add<TBevel>(10, 10, 40, 30);
        bevel->SetShape(c.Shape);
        bevel->SetStyle(c.Style);
        f.ShowForm();
        // The probe is relative to the bevel, which stands at (10, 10) on the form.
        EXPECT_EQ(f.At(10 + c.Probe.X, 10 + c.Probe.Y), RgbOf(c.Expected))
            << int(c.Shape) << " " << int(c.Style) << " at " << c.Probe.X << "," << c.Probe.Y;
    }
}

// The corner tells the outlines apart: a rectangle's pen covers it, while the rounded shapes leave
// it to the white form. The centre shows the brush, or the form again when the brush is clear.
TEST(Shape, PenOutlinesAndBrushFills)
{
    struct Case {
        TShapeType Shape;
        TBrushStyle BrushStyle;
        TColor Corner;  // pixel (0, 0) of the shape
        TColor Centre;
    } cases[] = {
        {stRectangle, bsSolid, clBlue, clYellow},
        {stRectangle, bsClear, clBlue, clWhite},
        {stRoundRect, bsSolid, clWhite, clYellow},
        {stEllipse, bsSolid, clWhite, clYellow},
        {stCircle, bsSolid, clWhite, clYellow},
    };
    for (const Case& c : cases) {
        StaticFixture f;
        auto* shape = f.Add<TShape>(10, 10, 40, 30);
        shape->SetShape(c.Shape);
        shape->GetPen()->SetColor(clBlue);
        shape->GetBrush()->SetColor(clYellow);
        shape->GetBrush()->SetStyle(c.BrushStyle);
        f.ShowForm();
        EXPECT_EQ(f.At(10, 10), RgbOf(c.Corner)) << int(c.Shape);
        // (30, 25) is the middle of a 40 x 30 shape placed at (10, 10).
        EXPECT_EQ(f.At(30, 25), RgbOf(c.Centre)) << int(c.Shape);
    }
    // A circle is as wide as the shorter side, centred: left of it stays empty.
    StaticFixture f;
    // The diameter is 30, centred in a width of 40, so the circle runs from x = 15 to 45. At mid
    // height 13 lies outside it, and 42 lies inside, 12 from the centre with a radius of 15.
    auto* circle = f.Add<TShape>(10, 10, 40, 30);
    circle->SetShape(stCircle);
    circle->GetBrush()->SetColor(clYellow);
    f.ShowForm();
    EXPECT_EQ(f.At(13, 25), RgbOf(clWhite));
    EXPECT_EQ(f.At(42, 25), RgbOf(clYellow));
}

// OnPaint draws with the box's colour and font; the rest of the box shows
// what lies behind it.
TEST(PaintBox, OnPaintDrawsWithTheBoxsColourAndFont)
{
    StaticFixture f;
    auto* box = f.Add<TPaintBox>(10, 10, 40, 30);
    box->SetColor(clYellow);
    box->GetFont()->SetName(u"Tahoma"_qs);
    String fontName;
    // The handler sets neither brush nor font, so the colour it fills with and the name it records
    // must have been put on the canvas from the box beforehand.
    box->OnPaint = [&](TObject* Sender) {
        TCanvas* canvas = static_cast<TPaintBox*>(Sender)->GetCanvas();
        fontName = canvas->GetFont()->GetName();
        // Half of the 40 pixel width is filled, which is x from 10 to 30 on the form: 15 falls in
        // the filled half and 35 in the untouched one.
        canvas->FillRect(Rect(0, 0, 20, 30));
    };
    f.ShowForm();
    EXPECT_EQ(f.At(15, 15), RgbOf(clYellow));
    EXPECT_EQ(f.At(35, 15), RgbOf(clWhite));
    EXPECT_EQ(fontName, u"Tahoma"_qs);
    // The next grab must run the handler with the new colour, so the canvas has to take the box's
    // colour again for a later paint.
    box->SetColor(clRed);
    box->Invalidate();
    EXPECT_EQ(f.At(15, 15), RgbOf(clRed));
}
