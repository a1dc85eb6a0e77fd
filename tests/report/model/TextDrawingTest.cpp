#include "FakeTextMeasurer.h"
#include "GuiDriver.h"
#include "Math.h"
#include "zmoDrawText.h"
#include "zmoPrinter.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <numeric>

namespace {

Integer Sum(const std::vector<Integer>& Values) { return std::accumulate(Values.begin(), Values.end(), 0); }

// Lays out and draws with the fake measurer on a 96 dpi bitmap (or another
// canvas), recording the text runs. At 12 points a line is 16 pixels high
// at scale 1 and an ASCII character 8 pixels wide.
class TextDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        Font.SetName(QStringLiteral("Arial"));
        Font.SetSize(12);
        Font.SetColor(clBlack);
        Bitmap.SetSize(400, 400);
    }
    std::vector<TGdiCall> Draw(const QStringList& Text, TRect Rect, TzmoHAlign HAlign = haLeft,
                               TzmoVAlign VAlign = vaTop, TCanvas* Canvas = nullptr)
    {
        Canvas = Canvas ? Canvas : Bitmap.GetCanvas();
        Layout.SetFont(&Font);
        Layout.SetOptions(true, true, Rotation, Wysiwyg, Clipped, false, false);
        Layout.SetGaps(LineSpacing, 0, ParagraphGap);
        TRect device{Integer(Round(Rect.Left * Scale)), Integer(Round(Rect.Top * Scale)),
                     Integer(Round(Rect.Right * Scale)), Integer(Round(Rect.Bottom * Scale))};
        Layout.SetDimensions(Rect, device, PrintScale, Scale, Scale);
        TWideStrings source;
        for (const String& line : Text)
            source.Add(line);
        Layout.SetText(&source);
        TGdiCallRecorder recorder;
        Layout.DrawText(Canvas, HAlign, VAlign);
        return recorder.Of(TGdiCall::TextRun);
    }

    TGuiDriver Driver;
    TzmoDrawText Layout{FakeMeasurers()};
    TFont Font;
    TBitmap Bitmap;
    Integer Rotation = 0;
    bool Wysiwyg = true;
    bool Clipped = true;
    Extended LineSpacing = 0;
    Extended ParagraphGap = 0;
    Extended Scale = 1;
    Extended PrintScale = 1;
};

TEST_F(TextDrawing, SpreadIncrements)
{
    const struct {
        Integer Size, First, Last, Step, Count;
        std::vector<Integer> Expected;
    } cases[] = {
        {5, 0, 4, 1, 0, {0, 0, 0, 0, 0}},
        {5, 0, 4, 1, 1, {0, 1, 0, 0, 0}},
        {5, 0, 4, 1, 2, {1, 0, 1, 0, 0}},
        {5, 0, 4, 1, 5, {1, 1, 1, 1, 1}},
        {4, 0, 3, -1, 3, {-1, 0, -1, -1}},
        {6, 1, 4, 1, 2, {0, 1, 0, 1, 0, 0}},
        {1, 0, 0, 1, 1, {1}},
    };
    for (const auto& c : cases) {
        std::vector<Integer> values(size_t(c.Size), 0);
        TzmoDrawText::SpreadIncrements(values, c.First, c.Last, c.Step, c.Count);
        EXPECT_EQ(values, c.Expected) << c.First << ".." << c.Last << " x" << c.Count;
    }
}

TEST_F(TextDrawing, OriginAndVerticalAlignment)
{
    auto runs = Draw({QStringLiteral("abc")}, {10, 20, 110, 120});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].From, Point(10, 20));
    EXPECT_EQ(runs[0].Clip, Rect(10, 20, 110, 120));
    EXPECT_EQ(runs[0].Options, UINT(ETO_CLIPPED));
    EXPECT_EQ(runs[0].Font.lfHeight, -16);
    runs = Draw({QStringLiteral("abc")}, {10, 20, 110, 120}, haLeft, vaBottom);
    EXPECT_EQ(runs[0].From, Point(10, 120 - 16));
    runs = Draw({QStringLiteral("abc")}, {10, 20, 110, 120}, haLeft, vaCenter);
    EXPECT_EQ(runs[0].From, Point(10, 20 + 42));
}

// With Wysiwyg the advances add up to the width the layout measured,
// whatever the device's own glyph widths; the line heights absorb the
// rounding of the exact block height.
TEST_F(TextDrawing, WysiwygAdvancesMatchTheLayout)
{
    Scale = 1.5;
    LineSpacing = 1;
    auto runs = Draw({QStringLiteral("abcdefg"), QStringLiteral("xyz")}, {0, 0, 200, 200});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(Sum(runs[0].Advances), Integer(Round(7 * 50 / 6.25 * 1.5)));
    EXPECT_EQ(Sum(runs[1].Advances), Integer(Round(3 * 50 / 6.25 * 1.5)));
    // The block is Round(2 x (1 + 16) x 1.5) = 51 high, one less than two
    // device lines of 24 + Round(1.5): the gap loses that pixel.
    EXPECT_EQ(runs[1].From.Y - runs[0].From.Y, 25);

    Wysiwyg = false;
    runs = Draw({QStringLiteral("abcdefg"), QStringLiteral("xyz")}, {0, 0, 200, 200});
    EXPECT_TRUE(runs[0].Advances.empty());
    EXPECT_EQ(runs[1].From.Y - runs[0].From.Y, 24 + Integer(Round(1.5))); // the device heights
}

TEST_F(TextDrawing, HorizontalAlignment)
{
    auto runs = Draw({QStringLiteral("abc")}, {10, 0, 110, 50}, haRight);
    EXPECT_EQ(runs[0].From.X + Sum(runs[0].Advances), 110);
    runs = Draw({QStringLiteral("abc")}, {10, 0, 110, 50}, haCenter);
    EXPECT_EQ(runs[0].From.X, 10 + (100 - 24) / 2);
    Font.SetStyle(TFontStyles{fsBold});
    runs = Draw({QStringLiteral("abc")}, {10, 0, 110, 50}, haRight);
    EXPECT_EQ(runs[0].From.X + Sum(runs[0].Advances), 109);
}

// Justified: the blanks and no-break spaces of inner lines take up the
// width; the paragraph's last line and a line without blanks are left
// aligned with the ordinary correction.
TEST_F(TextDrawing, Justification)
{
    const String text = QString::fromUtf16(u"aa bb\u00A0cc dd ee ff");
    auto runs = Draw({text}, {0, 0, 96, 100}, haBlock);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Text, QString::fromUtf16(u"aa bb\u00A0cc dd"));
    EXPECT_EQ(Sum(runs[0].Advances), 96);
    EXPECT_EQ(Sum(runs[1].Advances), Integer(Round(5 * 50 / 6.25)));
    Wysiwyg = false;
    auto plain = Draw({text}, {0, 0, 96, 100}, haBlock);
    Wysiwyg = true;
    // Only the blanks grew.
    runs = Draw({text}, {0, 0, 96, 100}, haBlock);
    TzmoCanvasMeasurer device(Bitmap.GetCanvas());
    std::vector<Integer> extents;
    device.PrefixExtents(runs[0].Text, extents);
    for (qsizetype i = 0; i < runs[0].Text.size(); ++i) {
        Integer deviceAdvance = extents[size_t(i)] - (i > 0 ? extents[size_t(i - 1)] : 0);
        Char c = runs[0].Text[i];
        if (c == u' ' || c == Char(0x00A0))
            EXPECT_GT(runs[0].Advances[size_t(i)], deviceAdvance) << i;
        else
            EXPECT_EQ(runs[0].Advances[size_t(i)], deviceAdvance) << i;
    }
    EXPECT_TRUE(plain[0].Advances.empty());

    runs = Draw({QStringLiteral("abcdefghijklmnop")}, {0, 0, 96, 100}, haBlock);
    EXPECT_EQ(runs[0].From.X, 0);
    EXPECT_EQ(Sum(runs[0].Advances), Integer(Round(12 * 50 / 6.25)));
}

TEST_F(TextDrawing, ParagraphIndent)
{
    ParagraphGap = 16;
    auto runs = Draw({QStringLiteral("aaa bbb ccc ddd")}, {0, 0, 96, 100});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].From.X, 16);
    EXPECT_EQ(runs[1].From.X, 0);
}

// A clipped text leaves out the lines its rectangle cannot hold whole,
// keeping the first; the spacing under the last line drawn need not fit.
// The lines drawn are placed as a block of their own.
TEST_F(TextDrawing, ClippedTextDrawsOnlyTheLinesThatFit)
{
    const QStringList text{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("six")};
    const struct {
        Integer Height;
        Extended Spacing;
        bool Clipped;
        Integer Rotation;
        size_t Lines;
    } cases[] = {
        {20, 0, true, 0, 1}, // the second line would show only its top
        {31, 0, true, 0, 2}, // 31 + 1 holds two 16-pixel lines
        {30, 0, true, 0, 1},   {35, 4, true, 0, 2},   {34, 4, true, 0, 1},
        {8, 0, true, 0, 1},    {20, 0, false, 0, 3},  {20, 0, true, 180, 3},
    };
    for (const auto& c : cases) {
        LineSpacing = c.Spacing;
        Clipped = c.Clipped;
        Rotation = c.Rotation;
        auto runs = Draw(text, {0, 0, 200, c.Height});
        EXPECT_EQ(runs.size(), c.Lines) << c.Height << " " << c.Spacing << " " << c.Clipped << " " << c.Rotation;
    }
    LineSpacing = 0;
    Clipped = true;
    Rotation = 0;
    auto runs = Draw(text, {0, 0, 200, 20}, haLeft, vaCenter);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].From.Y, 2);
}

// Every row of the placement table, on the rectangle (10, 20, 210, 120)
// with one 16-pixel line; -90 draws as 270.
TEST_F(TextDrawing, OriginByRotation)
{
    const struct {
        Integer Rotation;
        TPoint Origin;
    } cases[] = {
        {0, {10, 20}},     {45, {10, 209}},    {90, {10, 120}},  {135, {199, 120}}, {180, {210, 120}},
        {225, {210, -69}}, {270, {210, 20}},   {315, {21, 20}},  {-90, {210, 20}},  {450, {10, 120}},
    };
    for (const auto& c : cases) {
        Rotation = c.Rotation;
        auto runs = Draw({QStringLiteral("ab")}, {10, 20, 210, 120});
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].From, c.Origin) << c.Rotation;
        EXPECT_EQ(runs[0].Font.lfEscapement, ((c.Rotation % 360 + 360) % 360) * 10) << c.Rotation;
    }
}

// At 90 degrees the wrap width is the rectangle's height and the lines
// stack to the right.
TEST_F(TextDrawing, QuarterTurnStacksLinesToTheRight)
{
    Rotation = 90;
    auto runs = Draw({QStringLiteral("aaa bbb ccc ddd")}, {0, 0, 50, 96});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Text, QStringLiteral("aaa bbb ccc"));
    EXPECT_EQ(runs[0].From, Point(0, 96));
    EXPECT_EQ(runs[1].From, Point(16, 96));
}

TEST_F(TextDrawing, StyleRuns)
{
    auto runs = Draw({QStringLiteral("H<sub>2</sub>O x<sup>2</sup>")}, {0, 0, 200, 50});
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].Text, QStringLiteral("2"));
    EXPECT_EQ(runs[1].From.Y - runs[0].From.Y, 8); // a subscript is lower by its size
    EXPECT_EQ(runs[1].Font.lfHeight, -11);         // 8 points
    EXPECT_EQ(runs[2].Text, QStringLiteral("O x"));
    EXPECT_EQ(runs[3].From.Y, runs[0].From.Y);     // a superscript is only smaller
    EXPECT_EQ(runs[1].From.X, runs[0].From.X + Sum(runs[0].Advances));

    // A line that starts in a new style is drawn in it.
    runs = Draw({QStringLiteral("a"), QStringLiteral("<b>b</b>")}, {0, 0, 200, 50});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].Font.lfWeight, FW_BOLD);

    runs = Draw({QStringLiteral("a<b>b</b>c <font color=\"#FF0000\">d</font>")}, {0, 0, 200, 50});
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].Font.lfWeight, FW_BOLD);
    EXPECT_EQ(runs[2].Text, QStringLiteral("c "));
    EXPECT_EQ(runs[2].Font.lfWeight, FW_NORMAL);
    EXPECT_EQ(runs[3].Color, RGB(255, 0, 0));
}

// A printer canvas at 600 dpi places a line where the screen does, six and
// a quarter times as far.
TEST_F(TextDrawing, PrinterAndScreenPlaceProportionally)
{
    auto screen = Draw({QStringLiteral("abc")}, {10, 10, 110, 60}, haRight);
    QImage page(800, 500, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(qRound(600 / 0.0254));
    page.setDotsPerMeterY(qRound(600 / 0.0254));
    TzmoPrinterCanvas printer;
    QPainter pagePainter(&page);
    printer.SetPage(&pagePainter);
    Scale = 6.25;
    auto printed = Draw({QStringLiteral("abc")}, {10, 10, 110, 60}, haRight, vaTop, &printer);
    printer.SetPage(nullptr);
    pagePainter.end();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].Font.lfHeight, -100);
    EXPECT_EQ(Sum(printed[0].Advances), 150);
    EXPECT_EQ(printed[0].From.X + 150, Round(110 * 6.25));
    EXPECT_NEAR(printed[0].From.X, screen[0].From.X * 6.25, 7);
    Integer ink = 0;
    for (int y = 60; y < 170; ++y)
        for (int x = 530; x < 700; ++x)
            ink += page.pixel(x, y) != page.pixel(0, 0);
    EXPECT_GT(ink, 100); // drawn on the page

}

TEST_F(TextDrawing, NothingWithoutLines)
{
    auto runs = Draw({}, {0, 0, 100, 100});
    EXPECT_TRUE(runs.empty());
}

} // namespace
