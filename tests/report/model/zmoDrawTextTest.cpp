#include "FakeTextMeasurer.h"
#include "GuiDriver.h"
#include "zmoDrawText.h"

#include <gtest/gtest.h>

namespace {

// A layout at 12 points: the measuring font is 100 pixels high at 600 per
// inch, a line 16 pixels at 96. With the fake measurer a 96-pixel wide
// rectangle (600 at 600 per inch) takes 12 ASCII characters or 6 others.
class TextLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        Font.SetName(QStringLiteral("Arial"));
        Font.SetSize(12);
        Font.SetColor(clBlack);
    }
    void Lay(const QStringList& Text, TRect Bounds = {0, 0, 96, 200})
    {
        Layout.SetFont(&Font);
        Layout.SetOptions(WordWrap, Tags, Rotation, true, true, WordBreak, false);
        Layout.SetGaps(LineSpacing, CharSpacing, ParagraphGap);
        Layout.SetDimensions(Bounds, Bounds, 1, 1, 1);
        Source.Clear();
        for (const String& line : Text)
            Source.Add(line);
        Layout.SetText(&Source);
    }
    QStringList Lines() const
    {
        QStringList lines;
        for (Integer i = 0; i < Layout.Lines->GetCount(); ++i)
            lines << Layout.Lines->GetStrings(i);
        return lines;
    }
    const TzmoHTMLTags& Records(Integer Line = 0) const { return Layout.Tags.Lines[size_t(Line)]; }

    TGuiDriver Driver;
    TzmoDrawText Layout{FakeMeasurers()};
    TFont Font;
    TWideStrings Source;
    bool WordWrap = true;
    bool Tags = true;
    bool WordBreak = false;
    Integer Rotation = 0;
    Extended LineSpacing = 0;
    Extended CharSpacing = 0;
    Extended ParagraphGap = 0;
};

// Each record is compared with the one just before it: after "a<b>b</b>c"
// the c is not bold and not Default, so a new run starts there.
TEST_F(TextLayout, TagsBecomeOneRecordPerCharacter)
{
    Lay({QStringLiteral("a<b>b</b>c")});
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("abc")});
    ASSERT_EQ(Records().size(), 3u);
    EXPECT_FALSE(Records()[0].Style.Contains(fsBold));
    EXPECT_TRUE(Records()[1].Style.Contains(fsBold));
    EXPECT_FALSE(Records()[2].Style.Contains(fsBold));
    EXPECT_TRUE(Records()[0].Default);
    EXPECT_FALSE(Records()[1].Default);
    EXPECT_FALSE(Records()[2].Default);
    // Positions count the tags: a, <b>, b, </b>, c.
    EXPECT_EQ(Records()[1].Position, 5);
    EXPECT_EQ(Records()[2].Position, 10);

    Lay({QStringLiteral("H<sub>2</sub>O")});
    ASSERT_EQ(Records().size(), 3u);
    EXPECT_EQ(Records()[1].SubscriptShift, 1);
    EXPECT_TRUE(Records()[1].Small);
    EXPECT_EQ(Records()[1].Size, 8);
    EXPECT_FALSE(Records()[2].Small);
    EXPECT_FALSE(Records()[2].Default); // three runs: H, 2, O
    // A small character's advance is divided by 1.5; one measuring call
    // per run.
    std::vector<Integer> widths;
    TFakeTextMeasurer::Calls = 0;
    Layout.MeasureLine(widths, QStringLiteral("H2O"), false, 0, 0, Layout.MeasuringFont(), Layout.Measurer());
    EXPECT_EQ(widths, (std::vector<Integer>{50, 33, 50}));
    EXPECT_EQ(TFakeTextMeasurer::Calls, 3);
}

// A line without tags goes on in the style the line before it left open;
// its first record is compared with the last record before it.
TEST_F(TextLayout, LinesWithoutTagsContinueTheStyleInForce)
{
    Lay({QStringLiteral("a<b>b"), QStringLiteral("cd"), QStringLiteral("e</b>f"), QStringLiteral("gh")},
        {0, 0, 960, 100});
    ASSERT_EQ(Lines(), (QStringList{"ab", "cd", "ef", "gh"}));
    // a=1, <b>, b=5, CR LF, c=8, d=9, CR LF, e=12, </b>, f=17, CR LF, g=20.
    ASSERT_EQ(Records(1).size(), 2u);
    EXPECT_EQ(Records(1)[0].Position, 8);
    EXPECT_EQ(Records(1)[1].Position, 9);
    EXPECT_TRUE(Records(1)[0].Style.Contains(fsBold));
    EXPECT_TRUE(Records(1)[1].Style.Contains(fsBold));
    EXPECT_TRUE(Records(1)[0].Default) << "bold like the b before it";
    EXPECT_EQ(Records(3)[0].Position, 20);
    EXPECT_FALSE(Records(3)[0].Style.Contains(fsBold));
    EXPECT_TRUE(Records(3)[0].Default) << "plain like the f before it";
    EXPECT_TRUE(Records(3)[1].Default);

    Lay({QStringLiteral("a<b>b</b>"), QStringLiteral("cd")}, {0, 0, 960, 100});
    EXPECT_FALSE(Records(1)[0].Default) << "plain after a bold b: a new run";
    EXPECT_TRUE(Records(1)[1].Default);
}

TEST_F(TextLayout, WhatStaysText)
{
    const struct {
        const char16_t* Line;
        const char16_t* Shown;
        bool Tags;
        TColor Color;
    } cases[] = {
        {u"<b>x", u"<b>x", false, clBlack},
        {u"<xyz>x", u"<xyz>x", true, clBlack},
        {u"<font color=\"#FF0000\">x", u"x", true, TColor(0x0000FF)},
        {u"<FONT COLOR= Red>x", u"x", true, clRed},
        {u"<font color=Nothing>x", u"<font color=Nothing>x", true, clBlack},
        // Not hexadecimal: ordinary text, never an error from the layout.
        {u"<font color=\"#GG0000\">x", u"<font color=\"#GG0000\">x", true, clBlack},
        {u"<font color=\"#FF0000\"", u"<font color=\"#FF0000\"", true, clBlack},
    };
    for (const auto& c : cases) {
        Tags = c.Tags;
        Lay({QString::fromUtf16(c.Line)}, {0, 0, 960, 100});
        ASSERT_EQ(Lines().size(), 1) << QString::fromUtf16(c.Line).toStdString();
        EXPECT_EQ(Lines()[0], QString::fromUtf16(c.Shown));
        EXPECT_EQ(Records().size(), size_t(Lines()[0].size()));
        EXPECT_EQ(Records().back().Color, c.Color) << QString::fromUtf16(c.Line).toStdString();
    }
}

TEST_F(TextLayout, EmptyLineIsOneBlankParagraph)
{
    Lay({QString(), QStringLiteral("<b></b>")});
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral(" "), QStringLiteral(" ")}));
    EXPECT_EQ(Layout.Lines->GetObjects(0), 3);
    EXPECT_EQ(Layout.Lines->GetObjects(1), 3);
    EXPECT_EQ(Records(1).size(), 1u);
}

TEST_F(TextLayout, WrapsAtBlanksAndInsideLongWords)
{
    const struct {
        const char16_t* Line;
        Extended ParagraphGap;
        Extended CharSpacing;
        bool WordBreak;
        QStringList Expected;
    } cases[] = {
        {u"aaa bbb ccc ddd", 0, 0, false, {"aaa bbb ccc", "ddd"}},
        // The first line is narrower by the paragraph gap (16 = 100 at 600).
        {u"aaa bbb ccc ddd", 16, 0, false, {"aaa bbb", "ccc ddd"}},
        // 1.6 pixels of spacing makes every character 60 wide.
        {u"aaa bbb ccc ddd", 0, 1.6, false, {"aaa bbb", "ccc ddd"}},
        {u"abcdefghijklmnop", 0, 0, false, {"abcdefghijkl", "mnop"}},
        {u"abcdefghijklmnop", 0, 0, true, {"abcdefghijkl", "mnop"}},
        {u"aaaaaaaaaaaaa", 0, 0, false, {"aaaaaaaaaaaa", "a"}},
        {u"он молоко", 0, 0, false, {QString::fromUtf16(u"он"), QString::fromUtf16(u"молоко")}},
        // Hyphenated after a syllable; the letter case is kept.
        {u"он молоко", 0, 0, true, {QString::fromUtf16(u"он мо-"), QString::fromUtf16(u"локо")}},
        {u"молокомолоко", 0, 0, true, {QString::fromUtf16(u"моло-"), QString::fromUtf16(u"комо-"), QString::fromUtf16(u"локо")}},
    };
    for (const auto& c : cases) {
        ParagraphGap = c.ParagraphGap;
        CharSpacing = c.CharSpacing;
        WordBreak = c.WordBreak;
        Lay({QString::fromUtf16(c.Line)});
        EXPECT_EQ(Lines(), c.Expected) << QString::fromUtf16(c.Line).toStdString() << " gap " << c.ParagraphGap
                                       << " spacing " << c.CharSpacing << " break " << c.WordBreak;
        for (Integer i = 0; i < Layout.Lines->GetCount(); ++i)
            EXPECT_EQ(Records(i).size(), size_t(Layout.Lines->GetStrings(i).size()));
    }
    // A character wider than the line is a line of its own.
    Lay({QString::fromUtf16(u"中文")}, {0, 0, 12, 100});
    EXPECT_EQ(Lines(), (QStringList{QString::fromUtf16(u"中"), QString::fromUtf16(u"文")}));
    WordWrap = false;
    Lay({QStringLiteral("aaa bbb ccc ddd")});
    EXPECT_EQ(Lines().size(), 1);
}

TEST_F(TextLayout, SyllableBreaks)
{
    const struct {
        const char16_t* Word;
        std::vector<Integer> Breaks;
    } cases[] = {
        {u"МОЛОКО", {2, 4}},
        {u"КОШКА", {2, 3}},
        {u"ДОМ", {}}, // three letters or fewer: never
        {u"ПОДЪЕЗД", {2}}, // the sign keeps Д with Ъ; "ЗД" has no vowel
        {u"MILK", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TzmoDrawText::BreakWordSyllables(QString::fromUtf16(c.Word)), c.Breaks)
            << QString::fromUtf16(c.Word).toStdString();
}

// The wrapped line after a cut starts a new run when its first character
// looks different from the last kept one.
TEST_F(TextLayout, CutLinesKeepTheirStyles)
{
    Lay({QStringLiteral("<b>aaaa</b> bbbb cccc")});
    EXPECT_EQ(Lines(), (QStringList{"aaaa bbbb", "cccc"}));
    EXPECT_TRUE(Records(1)[0].Default);
    Lay({QStringLiteral("aaaa bbbb <b>cccc</b>")});
    EXPECT_FALSE(Records(1)[0].Default);
    EXPECT_TRUE(Records(1)[0].Style.Contains(fsBold));
}

TEST_F(TextLayout, SplitReopensTheStylesInForce)
{
    Lay({QStringLiteral("<font color=\"#00FF00\"><u><i><b>aaaa bbbb cccc</b></i></u></font>")}, {0, 0, 96, 16});
    ASSERT_EQ(Lines(), (QStringList{"aaaa bbbb", "cccc"}));
    bool paraBreak = false;
    String rest = Layout.SplitAtFit(paraBreak);
    EXPECT_TRUE(paraBreak);
    EXPECT_EQ(rest, QStringLiteral("<font color=\"#00FF00\"><u><i><b>cccc</b></i></u></font>\r\n"));
    EXPECT_EQ(Layout.GetText(), QStringLiteral("<font color=\"#00FF00\"><u><i><b>aaaa bbbb"));
    EXPECT_EQ(Lines(), QStringList{"aaaa bbbb"});

    // Cut at a paragraph's end: no paragraph break.
    Tags = false;
    Lay({QStringLiteral("aaa"), QStringLiteral("bbb")}, {0, 0, 96, 16});
    rest = Layout.SplitAtFit(paraBreak);
    EXPECT_FALSE(paraBreak);
    EXPECT_EQ(rest, QStringLiteral("bbb\r\n"));
    EXPECT_EQ(Layout.GetText(), QStringLiteral("aaa"));

    // A word longer than the line: nothing is lost or doubled at the cut.
    Lay({QStringLiteral("abcdefghijklmnop")}, {0, 0, 96, 16});
    rest = Layout.SplitAtFit(paraBreak);
    EXPECT_EQ(Layout.GetText() + rest, QStringLiteral("abcdefghijklmnop\r\n"));

    Lay({QStringLiteral("aaa")}, {0, 0, 96, 16});
    EXPECT_EQ(Layout.SplitAtFit(paraBreak), String());
    EXPECT_FALSE(paraBreak);
}

TEST_F(TextLayout, HeightsAndWidthsByHand)
{
    LineSpacing = 2;
    ParagraphGap = 16;
    Lay({QStringLiteral("aaa bbb ccc ddd"), QStringLiteral("xy")}, {0, 0, 96, 47});
    ASSERT_EQ(Lines(), (QStringList{"aaa bbb", "ccc ddd", "xy"}));
    EXPECT_DOUBLE_EQ(double(Layout.LineHeight()), 18);
    EXPECT_DOUBLE_EQ(double(Layout.CalcHeight()), 54);
    // The widest line: 7 characters (350) plus the gap (100) at 600.
    EXPECT_DOUBLE_EQ(double(Layout.CalcWidth()), 72);
    // 48 / 18 = 2 lines, 12 left.
    EXPECT_DOUBLE_EQ(double(Layout.RemainderHeight()), 12);
    Lay({QStringLiteral("x")}, {0, 0, 96, 53});
    EXPECT_DOUBLE_EQ(double(Layout.RemainderHeight()), 0.0001);
    Lay({QStringLiteral("x")}, {0, 0, 96, 10});
    EXPECT_DOUBLE_EQ(double(Layout.RemainderHeight()), 0);
    Lay({});
    EXPECT_EQ(Layout.CalcHeight(), 0);
    EXPECT_EQ(Layout.CalcWidth(), 0);
}

TEST_F(TextLayout, LinesLongerThan32768Characters)
{
    Lay({QStringLiteral("abcd ").repeated(8000).trimmed()});
    EXPECT_EQ(Layout.Lines->GetCount(), 4000);
    EXPECT_DOUBLE_EQ(double(Layout.CalcWidth()), 72);
    WordWrap = false;
    Lay({QStringLiteral("a").repeated(40000)});
    EXPECT_DOUBLE_EQ(double(Layout.CalcWidth()), 40000 * 50 / 6.25);
}

// A nested user does not wait for the holder above it on the stack: it gets
// a layout object of its own.
TEST_F(TextLayout, NestedUserGetsItsOwnLayout)
{
    {
        TzmoDrawTextUser outer(&Layout);
        EXPECT_EQ(outer.Get(), &Layout);
        TzmoDrawTextUser inner(&Layout);
        EXPECT_NE(inner.Get(), &Layout);
        EXPECT_TRUE(Layout.Busy);
    }
    EXPECT_FALSE(Layout.Busy);
}

// Measured with the installed fonts: wider text wraps into more lines.
TEST(TextLayoutFonts, RealFontsMeasure)
{
    TGuiDriver driver;
    TzmoDrawText layout;
    TFont font;
    font.SetName(QStringLiteral("宋体"));
    font.SetSize(10);
    layout.SetFont(&font);
    layout.SetOptions(true, false, 0, true, true, false, false);
    layout.SetGaps(0, 0, 0);
    layout.SetDimensions({0, 0, 100, 100}, {0, 0, 100, 100}, 1, 1, 1);
    TWideStrings text;
    text.Add(QString::fromUtf16(u"现金日记帐现金日记帐现金日记帐"));
    layout.SetText(&text);
    EXPECT_GT(layout.Lines->GetCount(), 1);
    EXPECT_GT(layout.CalcWidth(), 50);
    EXPECT_LE(layout.CalcWidth(), 100);
    EXPECT_NEAR(double(layout.LineHeight()), 83 / 6.25, 1e-9);
}

} // namespace
