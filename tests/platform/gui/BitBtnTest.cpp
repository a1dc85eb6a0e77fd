// TBitBtn: Layout, Margin and Spacing place the glyph and the caption.
#include "Buttons.h"
#include "ControlFixtures.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QRgb GlyphColour = qRgb(255, 0, 0);

// An 8 x 8 red glyph; its bottom-left pixel, green, is the transparent colour.
std::unique_ptr<TBitmap> RedGlyph()
{
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(8, 8);
    glyph->GetCanvas()->GetBrush()->SetColor(clRed);
    glyph->GetCanvas()->FillRect(Rect(0, 0, 8, 8));
    glyph->GetCanvas()->SetPixel(0, 7, clLime);
    return glyph;
}

// The smallest rectangle holding the pixels that pass, inside the button's frame.
template <class Test>
QRect Bounds(const QImage& image, Test passes)
{
    QRect r;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if (passes(image.pixel(x, y)))
                r |= QRect(x, y, 1, 1);
    return r;
}

bool IsInk(QRgb p)
{
    return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
}

} // namespace

TEST(BitBtn, LayoutMarginAndSpacingPlaceGlyphAndCaption)
{
    // Expected glyph origin and caption box origin for a 100 x 40 button,
    // given the caption's size t x h.
    struct Case {
        TButtonLayout Layout;
        Integer Margin;
        Integer Spacing;
        std::function<QPoint(int t, int h)> Glyph;
        std::function<QPoint(int t, int h)> Text;
    } cases[] = {
        {blGlyphLeft, 5, 6, [](int, int) { return QPoint(5, 16); }, [](int, int h) { return QPoint(19, (40 - h) / 2); }},
        {blGlyphRight, 5, 6, [](int, int) { return QPoint(87, 16); },
         [](int t, int h) { return QPoint(81 - t, (40 - h) / 2); }},
        {blGlyphTop, 4, 2, [](int, int) { return QPoint(46, 4); }, [](int t, int) { return QPoint((100 - t) / 2, 14); }},
        {blGlyphBottom, 4, 2, [](int, int) { return QPoint(46, 28); },
         [](int t, int h) { return QPoint((100 - t) / 2, 26 - h); }},
        // Margin -1: glyph, spacing and caption centred as one block.
        {blGlyphLeft, -1, 4, [](int t, int) { return QPoint((88 - t) / 2, 16); },
         [](int t, int h) { return QPoint((88 - t) / 2 + 12, (40 - h) / 2); }},
        // Both -1: three equal gaps.
        {blGlyphLeft, -1, -1, [](int t, int) { return QPoint((92 - t) / 3, 16); },
         [](int t, int h) { return QPoint(2 * ((92 - t) / 3) + 8, (40 - h) / 2); }},
        // Spacing -1: the caption centred in the room right of the glyph.
        {blGlyphLeft, 5, -1, [](int, int) { return QPoint(5, 16); },
         [](int t, int h) { return QPoint(13 + (87 - t) / 2, (40 - h) / 2); }},
    };
    FormFixture f;
    auto* button = f.Add<TBitBtn>(8, 8, 100, 40);
    button->SetCaption(u"Ab"_qs);
    button->SetGlyph(RedGlyph().get());
    auto* other = f.Add<TTestEdit>(8, 60, 100, 21);
    f.ShowForm();
    other->SetFocus(); // the button's own focus frame is no part of its layout
    const QSize text = button->Widget()->fontMetrics().size(Qt::TextShowMnemonic, u"Ab"_qs);
    for (const Case& c : cases) {
        button->SetLayout(c.Layout);
        button->SetMargin(c.Margin);
        button->SetSpacing(c.Spacing);
        const QImage image = f.Driver.Grab(button);
        const QPoint glyphAt = c.Glyph(text.width(), text.height());
        const QRect textBox(c.Text(text.width(), text.height()), text);
        const QRect glyph = Bounds(image, [](QRgb p) { return p == GlyphColour; });
        const QRect ink = Bounds(image, IsInk);
        const std::string where = "layout " + std::to_string(c.Layout) + " margin " + std::to_string(c.Margin) +
                                  " spacing " + std::to_string(c.Spacing);
        EXPECT_EQ(glyph, QRect(glyphAt, QSize(8, 8))) << where;
        ASSERT_FALSE(ink.isEmpty()) << where;
        EXPECT_TRUE(textBox.adjusted(-1, -1, 1, 1).contains(ink)) << where;
        EXPECT_LE(ink.left(), textBox.left() + 3) << where;
    }
}
