#include "GdiFixtures.h"
#include "Graphics.h"

#include <cmath>
#include <limits>
#include <map>

namespace {

class GdiTextTest : public GdiImageTest {
protected:
    HFONT SelectFont(const String& face, Integer height, Integer escapement = 0)
    {
        LOGFONT lf;
        lf.lfFaceName = face;
        lf.lfHeight = height;
        lf.lfEscapement = escapement;
        HFONT font = CreateFontIndirect(lf);
        SelectObject(DC, font);
        Fonts.push_back(font);
        return font;
    }
    void TearDown() override
    {
        GdiImageTest::TearDown();
        for (HFONT f : Fonts)
            DeleteObject(f);
    }
    Integer LineHeight()
    {
        TEXTMETRIC tm;
        GetTextMetrics(DC, tm);
        return tm.tmHeight;
    }
    // Lines DT_CALCRECT gives the text at the width.
    Integer LinesAt(const String& text, Integer width, UINT format = DT_WORDBREAK | DT_NOPREFIX)
    {
        TRect r{0, 0, width, 0};
        DrawText(DC, text, -1, r, format | DT_CALCRECT);
        return r.Height() / LineHeight();
    }
    std::vector<HFONT> Fonts;
};

TEST_F(GdiTextTest, NegativeHeightIsTheCharacterHeight)
{
    for (const char16_t* face : {u"宋体", u"Arial", u"Times New Roman"}) {
        SelectFont(QString::fromUtf16(face), -12);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(DC, tm));
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12) << QString::fromUtf16(face).toStdString();
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_EQ(tm.tmOverhang, 0);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    }
    SelectFont(QStringLiteral("Arial"), 20); // positive: the cell height
    EXPECT_NEAR(LineHeight(), 20, 1);
}

// The Chinese face's cell is one em, as the windows were designed: a height
// of -N gives an N-pixel line with the ink of a character inside it, and
// +N (the cell) the same em. Latin faces keep their own line, and write
// Chinese in the Chinese face.
TEST_F(GdiTextTest, ChineseFaceHasAOneEmCell)
{
    for (Integer em : {9, 12, 14, 15, 16, 24}) {
        SCOPED_TRACE(em);
        SelectFont(u"宋体"_qs, -em);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(DC, tm));
        EXPECT_EQ(tm.tmHeight, em);
        EXPECT_EQ(tm.tmInternalLeading, 0);
        SelectFont(u"宋体"_qs, em);
        EXPECT_EQ(LineHeight(), em) << "the cell height";
    }
    SelectFont(u"Arial"_qs, -12);
    EXPECT_EQ(LineHeight(), 14) << "Liberation Sans' own line";

    // The glyphs alone, wherever each face puts its baseline.
    const auto inkOf = [&](const String& face) {
        Image.fill(Qt::white);
        SelectFont(face, -24);
        TextOut(DC, 4, 4, u"西南"_qs, -1);
        const TRect ink = InkBounds();
        return Image.copy(ink.Left, ink.Top, ink.Width(), ink.Height());
    };
    const QImage song = inkOf(u"宋体"_qs);
    EXPECT_LE(song.height(), 24) << "the characters' ink is one em high";
    EXPECT_EQ(inkOf(u"Arial"_qs), song) << "Chinese in a Latin face is the Chinese face's";
}

// A damaged stream may carry any height: the font is made at most 32767
// pixels high and its text has a width.
TEST_F(GdiTextTest, ExtremeHeightsGiveAFontAndAFiniteWidth)
{
    const Integer heights[] = {std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::min() + 1,
                               -32768, 1175057666, std::numeric_limits<Integer>::max(), 32768};
    for (Integer height : heights) {
        ASSERT_NE(SelectFont(QStringLiteral("Arial"), height), HFONT(0)) << height;
        TSize size;
        ASSERT_TRUE(GetTextExtentPoint32(DC, QStringLiteral("现金"), 2, size)) << height;
        EXPECT_GT(size.cx, 0) << height;
        EXPECT_LE(size.cx, 4 * 32767) << height;
        EXPECT_LE(LineHeight(), 2 * 32767) << height;
    }
}

TEST_F(GdiTextTest, FontNamesMapToInstalledFaces)
{
    const struct {
        const char16_t* Name;
        const char16_t* Face;
    } table[] = {
        {u"宋体", u"AR PL SungtiL GB"},       {u"新宋体", u"AR PL SungtiL GB"},
        {u"Arial", u"Liberation Sans"},       {u"tahoma", u"Liberation Sans"},
        {u"MS Sans Serif", u"Liberation Sans"}, {u"Default", u"Liberation Sans"},
        {u"Times New Roman", u"Liberation Serif"}, {u"Courier New", u"Liberation Mono"},
        {u"Some Face", u"Some Face"},
    };
    for (const auto& row : table)
        EXPECT_EQ(MapFontFace(QString::fromUtf16(row.Name)), QString::fromUtf16(row.Face));
}

TEST_F(GdiTextTest, ExtentExPointGivesEveryCharactersWidth)
{
    SelectFont(QStringLiteral("宋体"), -12);
    const String text = QStringLiteral("现金ab 12");
    std::vector<Integer> dx(size_t(text.size()), -1);
    Integer fit = -1;
    TSize size;
    ASSERT_TRUE(GetTextExtentExPoint(DC, text, Integer(text.size()), 15, &fit, dx.data(), size));
    TSize whole;
    GetTextExtentPoint32(DC, text, Integer(text.size()), whole);
    EXPECT_EQ(dx.back(), whole.cx);
    EXPECT_EQ(size, whole);
    for (size_t i = 1; i < dx.size(); ++i)
        EXPECT_GT(dx[i], dx[i - 1]);
    EXPECT_EQ(fit, 1); // one 12-pixel ideograph fits in 15 pixels
    TSize first;
    GetTextExtentPoint32(DC, text, 1, first);
    EXPECT_EQ(dx[0], first.cx);
}

TEST_F(GdiTextTest, WordBreakPlacesLinesWhereTheyFit)
{
    SelectFont(QStringLiteral("Arial"), -12);
    TSize word;
    GetTextExtentPoint32(DC, QStringLiteral("aaaa bbbb"), -1, word);
    EXPECT_EQ(LinesAt(QStringLiteral("aaaa bbbb"), word.cx), 1);
    EXPECT_EQ(LinesAt(QStringLiteral("aaaa bbbb"), word.cx - 1), 2);
    EXPECT_EQ(LinesAt(QStringLiteral("aaaa\r\nbbbb"), 500), 2);
    EXPECT_EQ(LinesAt(QStringLiteral("aaaa\r\nbbbb"), 500, DT_SINGLELINE), 1);
    TSize a;
    GetTextExtentPoint32(DC, QStringLiteral("aaaa"), -1, a);
    EXPECT_EQ(LinesAt(QStringLiteral("aaaaaaaa"), a.cx), 2); // an over-long word is broken

    SelectFont(QStringLiteral("宋体"), -12);
    TSize two;
    GetTextExtentPoint32(DC, QStringLiteral("现金"), -1, two);
    EXPECT_EQ(LinesAt(QStringLiteral("现金日记帐"), two.cx), 3); // ideographs break anywhere
}

TEST_F(GdiTextTest, CalcRectMatchesTheDrawnLines)
{
    SelectFont(QStringLiteral("宋体"), -12);
    const String text = QStringLiteral("现金日记帐 cash");
    TRect calc{2, 2, 50, 2};
    Integer measured = DrawText(DC, text, -1, calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(measured, 2 * LineHeight());
    EXPECT_EQ(calc.Height(), measured);
    EXPECT_LE(calc.Width(), 48);

    TRect box{2, 2, 50, Height};
    SetBkMode(DC, TRANSPARENT);
    Integer drawn = DrawText(DC, text, -1, box, DT_WORDBREAK);
    EXPECT_EQ(drawn, measured);
    TRect ink = InkBounds();
    // The cell is one em: the antialiased edge of a character that fills
    // the em may touch the row below.
    EXPECT_LE(ink.Bottom, calc.Bottom + 1);
    EXPECT_GT(ink.Bottom, calc.Bottom - LineHeight());
    EXPECT_LE(ink.Right, 50);
}

TEST_F(GdiTextTest, MarginsAlignmentAndEllipsis)
{
    SelectFont(QStringLiteral("Arial"), -12);
    SetBkMode(DC, TRANSPARENT);
    DRAWTEXTPARAMS params;
    params.iLeftMargin = 5;
    params.iRightMargin = 7;
    TRect calc{0, 0, 100, 0};
    DrawTextEx(DC, QStringLiteral("abc"), -1, calc, DT_CALCRECT | DT_SINGLELINE, &params);
    TSize abc;
    GetTextExtentPoint32(DC, QStringLiteral("abc"), -1, abc);
    EXPECT_EQ(calc.Width(), 5 + abc.cx + 7);

    TRect cell{0, 0, 60, 20};
    DrawTextEx(DC, QStringLiteral("abc"), -1, cell, DT_SINGLELINE | DT_RIGHT, &params);
    EXPECT_LE(InkBounds().Right, 60 - 7);
    EXPECT_GE(InkBounds().Right, 60 - 7 - 2);

    TRect narrow{0, 0, 30, 0};
    DrawText(DC, QStringLiteral("a rather long text"), -1, narrow, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(narrow.Width(), 30);
}

TEST_F(GdiTextTest, ExtTextOutFillsAndClips)
{
    SelectFont(QStringLiteral("Arial"), -16);
    SetBkColor(DC, RGB(0, 0, 255));
    TRect r{10, 10, 30, 20};
    ExtTextOut(DC, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, QStringLiteral("WWWWWW"), -1, nullptr);
    EXPECT_EQ(InkBounds(), r);
    EXPECT_EQ(Pixel(29, 19), RGB(0, 0, 255));
}

// A text run is recorded with its origin, advances, options, clip and font.
TEST_F(GdiTextTest, RecorderListsTextRuns)
{
    SelectFont(QStringLiteral("Arial"), -20);
    TGdiCallRecorder recorder;
    const Integer dx[] = {10, 12};
    TRect clip{1, 2, 50, 40};
    ExtTextOut(DC, 3, 4, ETO_CLIPPED, &clip, QStringLiteral("ab"), 2, dx);
    TextOut(DC, 5, 6, QStringLiteral("c"), 1);
    ASSERT_EQ(recorder.Calls.size(), 2u);
    const TGdiCall& run = recorder.Calls[0];
    EXPECT_EQ(run.Kind, TGdiCall::TextRun);
    EXPECT_EQ(run.From, Point(3, 4));
    EXPECT_EQ(run.Text, QStringLiteral("ab"));
    EXPECT_EQ(run.Advances, (std::vector<Integer>{10, 12}));
    EXPECT_EQ(run.Options, UINT(ETO_CLIPPED));
    EXPECT_EQ(run.Clip, clip);
    EXPECT_EQ(run.Font.lfHeight, -20);
    EXPECT_TRUE(recorder.Calls[1].Advances.empty());
    EXPECT_FALSE(recorder.Calls[1].Clip.has_value());
}

// Right-to-left reading: a neutral mark after a left-to-right letter goes
// to its left, left-to-right letters keep their order, and right-to-left
// letters are placed from right to left.
TEST_F(GdiTextTest, RightToLeftReadingOrdersTheCharacters)
{
    SelectFont(QStringLiteral("Arial"), -28);
    SetBkMode(DC, TRANSPARENT);
    const Integer dx[] = {32, 32};
    // The ink of the left half of a two-cell run.
    auto leftInk = [&](const String& text, UINT options) {
        Image.fill(Qt::white);
        ExtTextOut(DC, 0, 0, options, nullptr, text, 2, dx);
        Integer ink = 0;
        for (Integer y = 0; y < Height; ++y)
            for (Integer x = 0; x < 32; ++x)
                ink += Image.pixel(x, y) != 0xFFFFFFFF;
        return ink;
    };
    const String mark = QStringLiteral("W.");
    EXPECT_GT(leftInk(mark, 0), 3 * leftInk(mark, ETO_RTLREADING));
    EXPECT_EQ(leftInk(QStringLiteral("W."), ETO_RTLREADING), leftInk(QStringLiteral(".W"), 0));
    EXPECT_EQ(leftInk(QStringLiteral("Wi"), ETO_RTLREADING), leftInk(QStringLiteral("Wi"), 0));
    const String hebrew = QString::fromUtf16(u"\u05D0\u05E9");
    const String reversed = QString::fromUtf16(u"\u05E9\u05D0");
    EXPECT_EQ(leftInk(hebrew, ETO_RTLREADING), leftInk(reversed, 0));
}

// Explicit advances put each character where drawing it alone at the sum
// of the advances before it would: Latin and Chinese (another font), a
// right-to-left letter inside left-to-right text, letters a font may
// join, and a Thai letter among Latin and Chinese (the text shaped whole,
// its glyphs from more than one face).
TEST_F(GdiTextTest, ExplicitAdvancesPlaceEachCharacterAsDrawnAlone)
{
    const Integer dx[] = {17, 21, 9, 15};
    for (const char16_t* text : {u"W现i字", u"ab\u05D0c", u"ffil", u"第 1 笔", u"W\u0E01现i"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        SelectFont(QStringLiteral("Arial"), -16);
        SetBkMode(DC, TRANSPARENT);
        Image.fill(Qt::white);
        ExtTextOut(DC, 2, 10, 0, nullptr, QString::fromUtf16(text), 4, dx);
        const QImage together = Image.copy();
        Image.fill(Qt::white);
        Integer x = 2;
        for (Integer i = 0; i < 4; ++i) {
            TextOut(DC, x, 10, QString::fromUtf16(text).mid(i, 1), 1);
            x += dx[i];
        }
        EXPECT_EQ(together, Image);
        EXPECT_FALSE(IsRectEmpty(InkBounds()));
    }
}

// Placed text under ETO_CLIPPED: a clip the glyphs lie within changes
// nothing, one they reach out of (at the side, the top or the bottom)
// cuts them at its edge.
TEST_F(GdiTextTest, ExplicitAdvancesAreCutAtTheClipOnly)
{
    SelectFont(QStringLiteral("Arial"), -16);
    SetBkMode(DC, TRANSPARENT);
    const String text = QString::fromUtf16(u"Wg现j");
    const Integer dx[] = {16, 10, 17, 9};
    ExtTextOut(DC, 4, 6, 0, nullptr, text, 4, dx);
    const QImage unclipped = Image.copy();
    const TRect ink = InkBounds();
    const struct {
        TRect Clip;
        bool Cuts;
    } cases[] = {
        {{0, 0, Width, Height}, false},
        {ink, false},
        {{ink.Left, ink.Top, ink.Right - 8, ink.Bottom}, true},
        {{ink.Left, ink.Top + 3, ink.Right, ink.Bottom}, true},
        {{ink.Left, ink.Top, ink.Right, ink.Bottom - 3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Clip.Left << ' ' << c.Clip.Top << ' ' << c.Clip.Right << ' '
                                        << c.Clip.Bottom);
        Image.fill(Qt::white);
        ExtTextOut(DC, 4, 6, ETO_CLIPPED, &c.Clip, text, 4, dx);
        EXPECT_EQ(Image == unclipped, !c.Cuts);
        const TRect cut = InkBounds();
        EXPECT_TRUE(cut.Left >= c.Clip.Left && cut.Top >= c.Clip.Top && cut.Right <= c.Clip.Right
                    && cut.Bottom <= c.Clip.Bottom);
    }
}

TEST_F(GdiTextTest, EscapementTurnsTextUpwards)
{
    SelectFont(QStringLiteral("Arial"), -12, 900);
    SetBkMode(DC, TRANSPARENT);
    TextOut(DC, 10, 46, QStringLiteral("MMMMMM"), -1);
    TRect ink = InkBounds();
    EXPECT_GT(ink.Height(), 2 * ink.Width());
    EXPECT_LE(ink.Bottom, 46);
    EXPECT_GE(ink.Left, 10);
}

// Explicit advances follow a turned baseline: at 90 degrees each character
// stands above the one before.
TEST_F(GdiTextTest, AdvancesFollowTheEscapement)
{
    SelectFont(QStringLiteral("Arial"), -16, 900);
    SetBkMode(DC, TRANSPARENT);
    const Integer dx[] = {20, 20};
    ExtTextOut(DC, 10, 44, 0, nullptr, QStringLiteral("ll"), 2, dx);
    const TRect ink = InkBounds();
    EXPECT_LT(ink.Right, 10 + 20);   // not spread to the right
    EXPECT_LT(ink.Top, 44 - 20 - 2); // the second one 20 pixels higher
}

TEST_F(GdiTextTest, ItalicFontsReportTheirSlope)
{
    LOGFONT lf;
    lf.lfFaceName = QStringLiteral("Arial");
    lf.lfHeight = -16;
    lf.lfItalic = 1;
    HFONT italic = CreateFontIndirect(lf);
    Fonts.push_back(italic);
    SelectObject(DC, italic);
    OUTLINETEXTMETRIC otm;
    ASSERT_NE(GetOutlineTextMetrics(DC, sizeof otm, &otm), 0u);
    EXPECT_GT(otm.otmsCharSlopeRun, 0);
    EXPECT_GT(otm.otmsCharSlopeRise, otm.otmsCharSlopeRun);

    SelectFont(QStringLiteral("Arial"), -16);
    GetOutlineTextMetrics(DC, sizeof otm, &otm);
    EXPECT_EQ(otm.otmsCharSlopeRun, 0);
}

} // namespace

// Digits in 宋体 read at a glance at the sizes of the windows: each stroke
// of every digit holds a dark pixel, and at the smallest size neighbouring
// digits keep a blank column between them. Regions are fractions of a
// digit's ink box: the diagonal of 2 and 7, the bowls of 0, 6, 8 and 9, and
// a band across every digit's top, middle and foot.
class SongDigitsTest : public ::testing::Test {
protected:
    struct Region {
        double Left, Top, Right, Bottom;
    };
    static constexpr Integer Dark = 100;
    static constexpr Integer Blank = 200;

    void SetUp() override
    {
        Application->Initialize();
        Image = QImage(240, 32, QImage::Format_RGB32);
        Image.fill(Qt::white);
        DC = CreateImageDC(&Image);
    }
    void TearDown() override
    {
        DeleteDC(DC);
        DeleteObject(Font);
    }
    // Draws the text at (2, 4), on its own white background when opaque
    // (the path of the opaque runs), and answers each character's left edge.
    std::vector<Integer> Draw(const String& text, Integer em, Integer mode)
    {
        LOGFONT lf;
        lf.lfFaceName = u"宋体"_qs;
        lf.lfHeight = -em;
        DeleteObject(Font);
        Font = CreateFontIndirect(lf);
        SelectObject(DC, Font);
        Image.fill(Qt::white);
        SetBkMode(DC, mode);
        SetBkColor(DC, RGB(255, 255, 255));
        TextOut(DC, 2, 4, text, -1);
        std::vector<Integer> extents(size_t(text.size()));
        TSize size;
        GetTextExtentExPoint(DC, text, Integer(text.size()), 0, nullptr, extents.data(), size);
        std::vector<Integer> lefts{2};
        for (Integer extent : extents)
            lefts.push_back(2 + extent);
        return lefts;
    }
    Integer Gray(Integer x, Integer y) const { return qGray(Image.pixel(x, y)); }
    // The box of the pixels darker than Blank between two columns.
    TRect Ink(Integer left, Integer right) const
    {
        TRect r{right, Image.height(), left, 0};
        for (Integer y = 0; y < Image.height(); ++y)
            for (Integer x = left; x < right; ++x)
                if (Gray(x, y) < Blank)
                    r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
        return r;
    }
    bool DarkIn(const TRect& ink, const Region& part) const
    {
        const auto at = [](Integer from, Integer size, double f) { return from + Integer(std::floor(size * f)); };
        const Integer right = std::max(at(ink.Left, ink.Width(), part.Right), at(ink.Left, ink.Width(), part.Left) + 1);
        const Integer bottom = std::max(at(ink.Top, ink.Height(), part.Bottom), at(ink.Top, ink.Height(), part.Top) + 1);
        for (Integer y = at(ink.Top, ink.Height(), part.Top); y < bottom; ++y)
            for (Integer x = at(ink.Left, ink.Width(), part.Left); x < right; ++x)
                if (Gray(x, y) < Dark)
                    return true;
        return false;
    }
    bool BlankColumn(Integer x) const
    {
        for (Integer y = 0; y < Image.height(); ++y)
            if (Gray(x, y) < Blank)
                return false;
        return true;
    }

    QImage Image;
    HDC DC = 0;
    HFONT Font = 0;
};

TEST_F(SongDigitsTest, EveryStrokeIsDarkAndDigitsStandApart)
{
    const std::vector<Region> bands = {{0, 0, 1, 0.25}, {0, 0.35, 1, 0.65}, {0, 0.75, 1, 1}};
    const std::map<QChar, std::vector<Region>> strokes = {
        {u'0', {{0, 0.3, 0.4, 0.7}, {0.6, 0.3, 1, 0.7}}},
        {u'2', {{0.2, 0.45, 0.8, 0.8}}},
        {u'6', {{0, 0.55, 0.4, 0.85}, {0.6, 0.55, 1, 0.85}}},
        {u'7', {{0.1, 0.3, 0.9, 0.6}, {0, 0.6, 0.7, 1}}},
        {u'8', {{0, 0.1, 0.4, 0.4}, {0.6, 0.1, 1, 0.4}, {0, 0.6, 0.4, 0.9}, {0.6, 0.6, 1, 0.9}}},
        {u'9', {{0, 0.15, 0.4, 0.45}, {0.6, 0.15, 1, 0.45}}},
    };
    for (const String& text : {u"0123456789"_qs, u"2026-12-15 2827.5"_qs, u"13800000000"_qs}) {
        for (const auto& [em, mode] : {std::pair{12, TRANSPARENT}, {12, OPAQUE}, {13, TRANSPARENT}, {14, TRANSPARENT},
                                      {15, TRANSPARENT}}) {
            const std::vector<Integer> lefts = Draw(text, em, mode);
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                if (!c.isDigit())
                    continue;
                SCOPED_TRACE(testing::Message() << text.toStdString() << " at " << em << " px"
                                                << (mode == OPAQUE ? " opaque" : "") << ", digit " << char(c.unicode()));
                const TRect ink = Ink(lefts[size_t(i)], lefts[size_t(i) + 1]);
                ASSERT_FALSE(IsRectEmpty(ink));
                std::vector<Region> parts = bands;
                if (auto it = strokes.find(c); it != strokes.end())
                    parts.insert(parts.end(), it->second.begin(), it->second.end());
                for (const Region& part : parts)
                    EXPECT_TRUE(DarkIn(ink, part)) << "no dark pixel in " << part.Left << "," << part.Top << " - "
                                                   << part.Right << "," << part.Bottom;
                const bool nextIsDigit = i + 1 < text.size() && text[i + 1].isDigit();
                if (em == 12 && nextIsDigit) {
                    const TRect next = Ink(lefts[size_t(i) + 1], lefts[size_t(i) + 2]);
                    bool apart = false;
                    for (Integer x = ink.Left; x <= next.Left && !apart; ++x)
                        apart = BlankColumn(x);
                    EXPECT_TRUE(apart) << "touches the next digit";
                }
            }
        }
    }
}
