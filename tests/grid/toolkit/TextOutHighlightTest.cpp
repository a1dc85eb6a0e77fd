/*
 * Checks how found text is located, split into lines and marked in a cell. The search and
 * line-break tests run on plain data: one yields start indexes, the other works from a table of
 * character widths. The drawing tests paint with DrawFoundTextHighlights, read the highlight's
 * bounding box back from the pixels and compare it with positions computed from TextWidth and
 * TextHeight. Expected and painted positions therefore have to come from the same font, which the
 * fixture sets once; two tests measure before they call Reset, so the font must outlast it.
 */
#include "DrawFixtures.h"

namespace {

TEST(TextOutHighlightTest, FindAllSubstrings)
{
    struct Case {
        const char16_t* Text;
        const char16_t* Search;
        bool CaseInsensitive;
        // Zero-based start indexes in ascending order. Matches may overlap: "aa" is found in "aaa"
        // at 0 and again at 1.
        std::vector<Integer> Expected;
    } cases[] = {
        {u"aaa", u"aa", false, {0, 1}},
        {u"abcABCabc", u"abc", false, {0, 6}},
        {u"abcABCabc", u"ABC", true, {0, 3, 6}},
        {u"现金现金", u"现金", false, {0, 2}},
        {u"abc", u"x", false, {}},
        {u"abc", u"", false, {}},
        {u"ab", u"abc", false, {}},
    };
    for (const Case& c : cases) {
        // The stale 99 shows that the list is replaced, not appended to, and that it is emptied
        // even when nothing is found or the search text is empty.
        std::vector<Integer> found{99};
        const bool any = FindAllSubstrings(QString::fromUtf16(c.Text), QString::fromUtf16(c.Search), found,
                                           c.CaseInsensitive);
        EXPECT_EQ(found, c.Expected) << QString::fromUtf16(c.Text).toStdString();
        EXPECT_EQ(any, !c.Expected.empty());
    }
}

TEST(TextOutHighlightTest, NextLineBreakPos)
{
    // Every character 10 pixels wide.
    struct Case {
        const char16_t* Text;
        // Start is the first character of the line. The following line starts at Last + 1, which
        // is why the second case begins at 4 after the first ended at 3.
        Integer Start, MaxWidth;
        bool WordWrap;
        // Last is inclusive and takes in the blank or line break that ends the line, while Width
        // leaves it out: "aaa " ends at 3 but measures 30. Without WordWrap the character that
        // crosses the limit still counts, so a limit of 50 gives six characters and 60.
        Integer Last, Width;
    } cases[] = {
        {u"aaa bbb", 0, 50, true, 3, 30},     // breaks at the blank
        {u"aaa bbb", 4, 50, true, 6, 30},
        {u"aaaaaaa", 0, 50, true, 6, 70},     // no blank: one long line
        {u"ab\rcd", 0, 100, true, 2, 20},     // CR
        {u"ab\ncd", 0, 100, true, 2, 20},     // LF
        {u"ab\r\ncd", 0, 100, true, 3, 20},   // CR LF is one break
        {u"ab\r\ncd", 4, 100, true, 5, 20},
        {u"ab\rcd", 0, 100, false, 4, 50},    // no WordWrap: no line breaks
        {u"aaa bbb", 0, 50, false, 5, 60},    // ...and ends at the current character
        {u"aaa bbbbbb", 3, 30, true, 3, 0},   // a blank at the line start
        {u"abc", 0, 5, true, 2, 30},          // wider characters than the line
        {u" ", 0, 5, true, 0, 0},
    };
    for (const Case& c : cases) {
        const String text = QString::fromUtf16(c.Text);
        // One width per UTF-16 unit, so the table has the same indexes as the text.
        const TCharWidthsQz widths(std::vector<Integer>(size_t(text.size()), 10));
        // Starts at -1 so that a result of 0, as for a single blank, must really have been
        // written.
        Integer width = -1;
        EXPECT_EQ(widths.NextLineBreakPos(text, c.Start, c.MaxWidth, c.WordWrap, width), c.Last)
            << text.toStdString() << " from " << c.Start;
        EXPECT_EQ(width, c.Width) << text.toStdString() << " from " << c.Start;
    }
    // Indexes 1 and 2 add up to 2 + 3 = 5. The second call reaches beyond the four entries and
    // stops at the last one: 3 + 4 = 7.
    const TCharWidthsQz widths({1, 2, 3, 4});
    EXPECT_EQ(widths.SumCharWidths(1, 2), 5);
    EXPECT_EQ(widths.SumCharWidths(2, 5), 7);
}

class TextOutHighlightDrawTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        Canvas()->GetFont()->SetName(QStringLiteral("Arial"));
        Canvas()->GetFont()->SetHeight(-12);
    }
    // Bounds of the highlight colour's pixels.
    TRect HighlightBounds() const
    {
        // The box starts inside out, so the first pixel sets all four edges. Right and Bottom are
        // exclusive, hence the + 1. With no highlight at all the result is an empty rectangle
        // rather than the INT_MAX and INT_MIN start values.
        const PixelSet pixels = PixelsOf(clYellow, WholeArea());
        TRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const auto& [x, y] : pixels)
            r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
        return pixels.empty() ? TRect{} : r;
    }
};

TEST_F(TextOutHighlightDrawTest, HighlightsSitOverTheFoundCharacters)
{
    Reset(200, 40);
    const String text = QStringLiteral("Cash and cash");
    const TRect cell = Rect(10, 5, 190, 35);
    DrawFoundTextHighlights(Canvas(), cell, 2, 1, text, taLeftJustify, false, false, QStringLiteral("CASH"), true,
                            clYellow);
    const Integer lineHeight = Canvas()->TextHeight(text);
    // The text origin is the cell corner plus the offsets: x 10 + 2 = 12, y 5 + 1 = 6. The first
    // nine characters, "Cash and ", lie before the second match.
    const Integer second = 12 + Canvas()->TextWidth(text.left(9));
    const TRect bounds = HighlightBounds();
    EXPECT_EQ(bounds, Rect(12, 6, second + Canvas()->TextWidth(QStringLiteral("cash")), 6 + lineHeight));
    // The bounds span both matches and would look the same for one solid bar, so a pixel just
    // after "Cash " has to be still white.
    EXPECT_EQ(Pixel(12 + Canvas()->TextWidth(QStringLiteral("Cash ")), 10), COLORREF(RGB(255, 255, 255)));
    EXPECT_EQ(Pixel(second, 10), COLORREF(RGB(255, 255, 0)));
}

TEST_F(TextOutHighlightDrawTest, RightAndCentredLinesTakeTheirOrigin)
{
    const String text = QStringLiteral("abc");
    const Integer width = Canvas()->TextWidth(text);
    for (TAlignment alignment : {taRightJustify, taCenter}) {
        // A new surface for each alignment: yellow left from the right-aligned pass would widen
        // the bounds of the centred one.
        Reset(100, 30);
        DrawFoundTextHighlights(Canvas(), Rect(0, 0, 100, 30), 3, 0, text, alignment, false, false, text, false,
                                clYellow);
        // The offset of 3 is taken from the right edge for right alignment and plays no part in
        // centring. A text 20 wide would start at 77 and at 40.
        const Integer left = alignment == taRightJustify ? 100 - width - 3 : (100 - width) / 2;
        EXPECT_EQ(HighlightBounds().Left, left) << alignment;
        EXPECT_EQ(HighlightBounds().Right, left + width) << alignment;
    }
}

TEST_F(TextOutHighlightDrawTest, AMatchAcrossAWrapIsHighlightedOnItsFirstLineOnly)
{
    Reset(200, 60);
    const String text = QStringLiteral("aaaa bbbb");
    const Integer lineWidth = Canvas()->TextWidth(QStringLiteral("aaaa "));
    // Room for "aaaa " plus 2 pixels on either side, so "bbbb" has to move to the second line.
    const TRect cell = Rect(0, 0, lineWidth + 4, 60);
    DrawFoundTextHighlights(Canvas(), cell, 2, 0, text, taLeftJustify, false, true, QStringLiteral("a b"), false,
                            clYellow);
    const Integer lineHeight = Canvas()->TextHeight(text);
    const TRect bounds = HighlightBounds();
    EXPECT_EQ(bounds.Top, 0);
    EXPECT_EQ(bounds.Bottom, lineHeight);
    EXPECT_EQ(bounds.Left, 2 + Canvas()->TextWidth(QStringLiteral("aaa")));
    // The match starts at index 3, on the first line, and keeps the width of all three characters.
    // It is neither cut at the wrap nor continued below, although its "b" belongs to the second
    // line.
    EXPECT_EQ(bounds.Width(), Canvas()->TextWidth(QStringLiteral("a b")));
}

TEST_F(TextOutHighlightDrawTest, VCenterCentresTheWrappedText)
{
    Reset(100, 60);
    DrawFoundTextHighlights(Canvas(), Rect(0, 0, 100, 60), 2, 0, QStringLiteral("abc"), taLeftJustify, true, true,
                            QStringLiteral("b"), false, clYellow);
    const Integer lineHeight = Canvas()->TextHeight(QStringLiteral("abc"));
    // Half the line height is rounded before it is subtracted from the middle of the cell: a
    // height of 15 gives 30 - 7 = 23, where (60 - 15) / 2 would give 22.
    EXPECT_EQ(HighlightBounds().Top, 30 - lineHeight / 2);
}

// Longer than the 10000-pixel extent the widths were once measured to.
TEST_F(TextOutHighlightDrawTest, LongLineHighlightsTheCharactersDrawnThere)
{
    const String text = QString(1400, u'W') + QStringLiteral("xyz") + QString(5, u'W');
    const Integer textWidth = Canvas()->TextWidth(text);
    // Guards the premise: in a narrower font the searched characters might not lie past 10000, and
    // the test would prove nothing.
    ASSERT_GT(textWidth, 10000);
    Reset(textWidth + 40, 20);
    const TRect cell = Rect(0, 0, textWidth + 40, 20);
    const Integer at = text.indexOf(QStringLiteral("xyz"));
    WriteCellText(Canvas(), cell, false, 2, 0, text, taLeftJustify, tlTop, false, false, 0, 0, false, true);
    const Integer start = 2 + Canvas()->TextWidth(text.left(at));
    const Integer end = start + Canvas()->TextWidth(QStringLiteral("xyz"));
    // Has to be taken before the highlight is painted, so that it measures the text from
    // WriteCellText alone.
    const TRect drawnXYZ = InkBounds(Rect(start, 0, end, 20));
    ASSERT_NE(drawnXYZ, TRect{});
    DrawFoundTextHighlights(Canvas(), cell, 2, 0, text, taLeftJustify, false, false, QStringLiteral("xyz"), false,
                            clYellow);
    const TRect bounds = HighlightBounds();
    EXPECT_EQ(bounds.Left, start);
    EXPECT_EQ(bounds.Right, end);
    // The characters the normal drawing put there lie under the highlight.
    EXPECT_GE(drawnXYZ.Left, bounds.Left);
    EXPECT_LE(drawnXYZ.Right, bounds.Right);
}

TEST_F(TextOutHighlightDrawTest, SurrogatePairsCountAsTwoUnits)
{
    Reset(200, 30);
    const String text = QString::fromUtf16(u"a\U0001F600b");
    DrawFoundTextHighlights(Canvas(), Rect(0, 0, 200, 30), 0, 0, text, taLeftJustify, false, false,
                            QStringLiteral("b"), false, clYellow);
    // The emoji takes units 1 and 2, so "b" is at index 3 and the text before it is left(3).
    EXPECT_EQ(HighlightBounds().Left, Canvas()->TextWidth(text.left(3)));
}

} // namespace
