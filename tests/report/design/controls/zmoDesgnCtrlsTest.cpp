// The designer's rulers (their layout, pixels and dragging) and the scroll
// box that passes its keys on to the page workspace.
#include "zmoDesgnCtrls.h"

#include "GuiDriver.h"
#include "Math.h"
#include "zmoClassComponent.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace {

// Numbers measured as if each digit were DigitWidth wide and 8 high.
std::function<TSize(const String&)> FixedExtent(Integer DigitWidth)
{
    // A made-up measure keeps the expected positions independent of the fonts installed: at a
    // DigitWidth of 10, "100" is 30 by 8. DigitWidth is captured by value because the function
    // outlives this call.
    return [DigitWidth](const String& Text) { return TSize{Integer(Text.size()) * DigitWidth, 8}; };
}

TzmoRulerGeometry Horizontal(TzmoRulerUnits Units, Extended Scale, Integer Width = 600)
{
    // Offset, Start and Position keep their defaults; a test that needs them sets them on the
    // result.
    TzmoRulerGeometry g;
    g.Units = Units;
    g.Scale = Scale;
    g.Width = Width;
    g.Height = 20;
    return g;
}

std::set<Integer> TickLengths(const TzmoRulerLayout& Layout)
{
    // A set, because the tests ask which kinds of tick occur and not how many: 2 is a minor tick,
    // 4 a middle one and 6 a major one.
    std::set<Integer> lengths;
    for (const TzmoRulerTick& t : Layout.Ticks)
        lengths.insert(t.Length);
    return lengths;
}

std::vector<String> LabelTexts(const TzmoRulerLayout& Layout)
{
    std::vector<String> texts;
    for (const TzmoRulerLabel& l : Layout.Labels)
        texts.push_back(l.Text);
    return texts;
}

bool Dark(const QImage& Image, Integer X, Integer Y)
{
    // The limit has to let both the white strip and the face colour left of the offset pass as
    // light, so that only ticks and numbers count as ink.
    return qGray(Image.pixel(X, Y)) < 128;
}

} // namespace

TEST(Ruler, CentimetreTicksThinOutAsTheScaleShrinks)
{
    struct Case {
        Extended Scale;
        std::set<Integer> Lengths; // besides the major ticks that numbers replace
    } cases[] = {
        {0.5, {}},         // a centimetre is 18.9 pixels: majors only
        {1, {4}},          // 37.8: middle ticks, no minor ones
        {2, {2, 4}},       // 75.6: every millimetre
    };
    for (const Case& c : cases) {
        const TzmoRulerLayout layout = zmoLayOutRuler(Horizontal(ruCM, c.Scale), FixedExtent(5));
        std::set<Integer> lengths = TickLengths(layout);
        // A major tick is laid out only where no number takes its place, so whether length 6
        // occurs depends on the labels and is left out of the comparison.
        lengths.erase(6);
        EXPECT_EQ(lengths, c.Lengths) << c.Scale;
        EXPECT_FALSE(layout.Labels.empty()) << c.Scale;
    }
    const TzmoRulerLayout layout = zmoLayOutRuler(Horizontal(ruCM, 1), FixedExtent(5));
    ASSERT_GE(layout.Labels.size(), 2u);
    EXPECT_EQ(layout.Labels[0].Text, u"1"_qs);
    // Ten steps of jq01cm are 37.8 pixels, rounded to 38. The origin below is then 38 - 2 + 1 =
    // 37, as 5 / 2 is an integer division.
    EXPECT_EQ(layout.Labels[0].At, Integer(Round(10 * jq01cm)));
    EXPECT_EQ(layout.Labels[0].Origin, Point(38 - 5 / 2 + 1, 4)) << "centred on the tick it replaces";
    // Half a centimetre is 18.9 pixels, rounded to 19. No minor ticks come before it at this
    // scale, so the middle tick is the first in the list.
    EXPECT_EQ(layout.Ticks[0].At, Integer(Round(5 * jq01cm)));
    // The integer division matters: 9 / 2 gives 4, and 3 more puts the start of the tick at 7.
    EXPECT_EQ(layout.Ticks[0].Across, (13 - 4) / 2 + 3);
}

TEST(Ruler, PixelLabelsSpreadOutWhenTheyAreWide)
{
    struct Case {
        Integer DigitWidth; // the widest number has three or four digits
        // The strip is 600 pixels long and its end gets no number, so steps of 100 stop at 500. At
        // steps of 400 the next number, 800, would be past the end.
        std::vector<String> Labels;
    } cases[] = {
        {10, {u"100"_qs, u"200"_qs, u"300"_qs, u"400"_qs, u"500"_qs}}, // 30 <= 70
        {25, {u"200"_qs, u"400"_qs}},                                   // 75 > 70
        {60, {u"400"_qs}},                                              // 180 > 150
    };
    for (const Case& c : cases) {
        const TzmoRulerLayout layout = zmoLayOutRuler(Horizontal(ruPixels, 1), FixedExtent(c.DigitWidth));
        EXPECT_EQ(LabelTexts(layout), c.Labels) << c.DigitWidth;
        EXPECT_FALSE(TickLengths(layout).contains(2)) << "pixels have no minor ticks";
        EXPECT_TRUE(TickLengths(layout).contains(4)) << "a middle tick every 50";
    }
    const TzmoRulerLayout wide = zmoLayOutRuler(Horizontal(ruPixels, 1), FixedExtent(25));
    // Index 0 is the middle tick at 50, so the tick at 100 comes second.
    EXPECT_EQ(wide.Ticks[1].At, 100) << "an unlabelled hundred keeps its major tick";
    EXPECT_EQ(wide.Ticks[1].Length, 6);
}

TEST(Ruler, NothingLeftOfTheOffsetAndStartScrollsTheNumbers)
{
    TzmoRulerGeometry g = Horizontal(ruPixels, 1, 400);
    // A place on the page is drawn at Offset + place - Start. With Start at 0 the number 100 is at
    // 140, the middle tick of 50 at 90 and the marker at 40 + 10 = 50.
    g.Offset = 40;
    g.Position = 10;
    TzmoRulerLayout layout = zmoLayOutRuler(g, FixedExtent(5));
    // The scale is the control's width long and starts at the offset.
    EXPECT_EQ(LabelTexts(layout), (std::vector<String>{u"100"_qs, u"200"_qs, u"300"_qs}));
    EXPECT_EQ(layout.Labels[0].At, 140);
    EXPECT_EQ(layout.Ticks.front().At, 90);
    EXPECT_EQ(layout.Marker, 50);

    // The 400 pixels now show the page from 150 to 550, hence the numbers 200 to 500. The marker
    // would be at 40 + 10 - 150 = -100, before the offset, so the layout has none.
    g.Start = 150;
    layout = zmoLayOutRuler(g, FixedExtent(5));
    for (const TzmoRulerTick& t : layout.Ticks)
        EXPECT_GE(t.At, 40);
    EXPECT_EQ(LabelTexts(layout), (std::vector<String>{u"200"_qs, u"300"_qs, u"400"_qs, u"500"_qs}));
    EXPECT_EQ(layout.Labels[0].At, 90) << "200 pixels into the page, scrolled by 150";
    EXPECT_EQ(layout.Ticks.front().At, 40) << "the middle tick of 150 sits at the offset itself";
    EXPECT_FALSE(layout.Marker) << "the marker at 10 is scrolled out of sight";
}

TEST(Ruler, VerticalRulersTurnTheirNumbersAndCountCharacterRows)
{
    TzmoRulerGeometry g;
    // The scale now runs along Height, and Width is the thickness of the strip.
    g.Vertical = true;
    g.Width = 20;
    g.Height = 400;
    g.Units = ruChars;
    g.Scale = 2;
    const TzmoRulerLayout layout = zmoLayOutRuler(g, FixedExtent(5));
    // A row is 34 pixels at this scale; ticks sit between rows, half a row down.
    const Integer origin = 17;
    ASSERT_FALSE(layout.Labels.empty());
    ASSERT_FALSE(layout.Ticks.empty());
    EXPECT_EQ(layout.Labels[0].Text, u"1"_qs);
    // Row 1 ends at 34 and the half row brings it to 51; the middle tick below is at 17 + 17 = 34.
    EXPECT_EQ(layout.Labels[0].At, 34 + origin);
    // The turned text uses its height of 8 across the strip, giving 20 - 8 - 6 = 6. It runs
    // upwards from its origin, so half its width is added and not subtracted: 51 + 2 + 1 = 54.
    EXPECT_EQ(layout.Labels[0].Origin, Point(20 - 8 - 6, 34 + origin + 5 / 2 + 1));
    EXPECT_EQ(layout.Ticks[0].At, 17 + origin);
    EXPECT_EQ(layout.Ticks[0].Length, 4);
}

TEST(Ruler, AZeroScaleDrawsNoScaleInsteadOfLoopingForever)
{
    // At scale 0 each step is 0 pixels long, so a loop that adds steps until it reaches the end of
    // the strip would never get there.
    const TzmoRulerLayout layout = zmoLayOutRuler(Horizontal(ruCM, 0), FixedExtent(5));
    EXPECT_TRUE(layout.Ticks.empty());
    EXPECT_TRUE(layout.Labels.empty());
}

namespace {

struct RulerFixture {
    TGuiDriver Driver;
    TForm Form{nullptr};
    TzmoRuler* Top = new TzmoRuler(&Form);
    TzmoRuler* Left = new TzmoRuler(&Form);
    RulerFixture()
    {
        Form.SetBorderStyle(bsNone);
        Form.SetBounds(0, 0, 400, 300);
        Top->SetParent(&Form);
        // The top ruler takes the full width of the form and the left one the height that remains
        // below it. Neither is told its direction here; the painting test asserts that Left is
        // vertical.
        Top->SetAlign(alTop);
        Top->SetHeight(20);
        Left->SetParent(&Form);
        Left->SetAlign(alLeft);
        Left->SetWidth(20);
        Form.Show();
        Driver.ProcessEvents();
    }
};

// The layout a ruler paints, measured in its font.
TzmoRulerLayout PaintedLayout(TzmoRuler* Ruler)
{
    // Nothing is drawn on this bitmap; it only supplies a canvas to measure text with. Name and
    // size must match the font the ruler paints with, or the labels found here would not be where
    // the ink is.
    TBitmap bitmap;
    bitmap.SetSize(1, 1);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetFont()->SetName(u"Arial"_qs);
    canvas->GetFont()->SetSize(7);
    return zmoLayOutRuler(Ruler->Geometry(), [canvas](const String& Text) { return canvas->TextExtent(Text); });
}

bool InkIn(const QImage& Image, const TRect& R)
{
    // Right and Bottom are exclusive, so Rect(0, 0, 30, 20) stops at column 29, just before an
    // offset of 30.
    for (Integer x = R.Left; x < R.Right; ++x)
        for (Integer y = R.Top; y < R.Bottom; ++y)
            if (Dark(Image, x, y))
                return true;
    return false;
}

} // namespace

TEST(Ruler, PaintsItsLayoutOnTheStrip)
{
    RulerFixture f;
    // An offset leaves an empty stretch at the start of each strip, which the checks for missing
    // ink need.
    f.Top->SetOffset(30);
    f.Left->SetOffset(30);

    const QImage top = f.Driver.Grab(f.Top);
    const TzmoRulerLayout across = PaintedLayout(f.Top);
    const TzmoRulerTick& tick = across.Ticks[0]; // the middle tick of the first centimetre
    EXPECT_TRUE(Dark(top, tick.At, tick.Across));
    // A middle tick is 4 pixels long, so its last pixel is at Across + 3.
    EXPECT_TRUE(Dark(top, tick.At, tick.Across + 3));
    EXPECT_FALSE(Dark(top, tick.At + 2, tick.Across + 1)) << "the strip is white between ticks";
    EXPECT_EQ(QColor(top.pixel(tick.At + 2, tick.Across + 1)), QColor(Qt::white));
    EXPECT_NE(QColor(top.pixel(10, 10)), QColor(Qt::white)) << "left of the offset lies the face colour";
    EXPECT_FALSE(InkIn(top, Rect(0, 0, 30, 20)));
    const Integer one = across.Labels[0].At;
    EXPECT_TRUE(InkIn(top, Rect(one - 4, 4, one + 5, 14))) << "the number 1 stands in place of its tick";

    // Has to hold before the checks below, which swap the coordinates: for a vertical ruler Across
    // is the x and At the y.
    ASSERT_TRUE(f.Left->Geometry().Vertical);
    const QImage left = f.Driver.Grab(f.Left);
    const TzmoRulerLayout down = PaintedLayout(f.Left);
    const TzmoRulerTick& level = down.Ticks[0];
    EXPECT_TRUE(Dark(left, level.Across, level.At));
    EXPECT_TRUE(Dark(left, level.Across + 3, level.At));
    EXPECT_FALSE(Dark(left, level.Across + 1, level.At + 2));
    EXPECT_FALSE(InkIn(left, Rect(0, 0, 20, 30)));
    const Integer turned = down.Labels[0].At;
    EXPECT_TRUE(InkIn(left, Rect(4, turned - 4, 16, turned + 5))) << "the turned number 1 beside its place";
    EXPECT_FALSE(InkIn(left, Rect(4, turned + 8, 16, turned + 16))) << "turned, it is no wider than a digit";
}

TEST(Ruler, DragsOutAsTheSourceOfANewGuide)
{
    RulerFixture f;
    auto* page = new TPanel(&f.Form);
    page->SetParent(&f.Form);
    page->SetBounds(100, 100, 200, 150);
    TObject* source = nullptr;
    // A control receives the drop only if it accepted the drag over it.
    page->OnDragOver = [](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) { Accept = true; };
    page->OnDragDrop = [&](TObject*, TObject* Source, Integer, Integer) { source = Source; };
    f.Driver.MouseDown(f.Top, Point(150, 10));
    // The ruler sits at the form's origin, so its coordinates are also the form's. The moves pass
    // from the 20 pixel strip over the bare form to the page, which covers y from 100 to 250.
    for (Integer y : {14, 40, 150})
        f.Driver.MouseMove(f.Top, Point(150, y), TShiftState{ssLeft});
    f.Driver.MouseUp(f.Top, Point(150, 150));
    EXPECT_EQ(source, f.Top);
}

namespace {

// A workspace stand-in that records the keys it is handed.
class TKeyRecorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<Word> Down, Up;
    String Pressed;

protected:
    // The three overrides record the key and leave it unchanged, without calling the inherited
    // handler.
    void KeyDown(Word& Key, TShiftState) override { Down.push_back(Key); }
    void KeyUp(Word& Key, TShiftState) override { Up.push_back(Key); }
    void KeyPress(Char& Key) override { Pressed += Key; }
};

} // namespace

TEST(ScrollBox, ArrowsTabAndCharactersReachTheWorkspaceOnIt)
{
    TGuiDriver driver;
    TForm form(nullptr);
    auto* box = new TzmoScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 300, 200);
    auto* other = new TzmoScrollBox(&form); // a second stop Tab could move to
    other->SetParent(&form);
    other->SetBounds(0, 210, 50, 20);
    other->SetTabStop(true);
    box->SetTabStop(true);
    auto* workspace = new TKeyRecorder(&form);
    // The form owns the workspace but the box is its parent. It never gets the focus here, so any
    // key it records was passed on by the box.
    workspace->SetParent(box);
    workspace->SetBounds(10, 10, 500, 500);
    form.Show();
    driver.ProcessEvents();
    box->SetFocus();
    // Without DLGC_WANTTAB the Tab key would be used to move the focus to the other box and would
    // not arrive as a key.
    EXPECT_EQ(box->Perform(WM_GETDLGCODE), LRESULT(DLGC_WANTARROWS | DLGC_WANTTAB));
    for (Word key : {VK_LEFT, VK_DOWN, VK_TAB})
        driver.PressKey(key);
    driver.TypeText(u"a"_qs);
    // A letter's key code is that of the capital, so typing "a" is recorded as 'A' here and as the
    // character "a" in Pressed. The arrows bring no character.
    EXPECT_EQ(workspace->Down, (std::vector<Word>{VK_LEFT, VK_DOWN, VK_TAB, Word('A')}));
    EXPECT_EQ(workspace->Up, (std::vector<Word>{VK_LEFT, VK_DOWN, VK_TAB, Word('A')}));
    EXPECT_EQ(workspace->Pressed, u"\ta"_qs) << "Tab brings its character too";
    EXPECT_TRUE(box->Focused()) << "Tab stays with the box";
}
