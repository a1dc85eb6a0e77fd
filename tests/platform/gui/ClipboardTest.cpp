// The clipboard's text formats, and the frame the style bits add.
#include "Clipbrd.h"
#include "Windows.h"
#include "GuiDriver.h"

#include <gtest/gtest.h>

TEST(Clipboard, TextRoundTripsAndAnswersTheTextFormats)
{
    TGuiDriver driver;
    Clipboard()->SetAsText(u"金额 12.5"_qs);
    EXPECT_EQ(Clipboard()->GetAsText(), u"金额 12.5"_qs);
    for (Word format : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
        EXPECT_TRUE(Clipboard()->HasFormat(format)) << format;
    EXPECT_FALSE(Clipboard()->HasFormat(2)); // a bitmap
}

TEST(AdjustWindowRectEx, GrowsByTheFrameOfTheStyleBits)
{
    struct Case {
        DWORD Style;
        DWORD ExStyle;
        Integer Frame;
    } cases[] = {{0, 0, 0}, {WS_BORDER, 0, 1}, {0, WS_EX_CLIENTEDGE, 2}, {WS_BORDER, WS_EX_CLIENTEDGE, 3}};
    for (const Case& c : cases) {
        TRect r = Rect(10, 10, 20, 30);
        EXPECT_TRUE(AdjustWindowRectEx(r, c.Style, false, c.ExStyle));
        EXPECT_EQ(r, Rect(10 - c.Frame, 10 - c.Frame, 20 + c.Frame, 30 + c.Frame)) << c.Style << ' ' << c.ExStyle;
    }
}

TEST(Clipboard, RegisteredFormatsAreNamedAndHeldApartFromText)
{
    TGuiDriver driver;
    const Word format = RegisterClipboardFormat(u"CJTestFormat"_qs);
    EXPECT_GE(format, 0xC000);
    EXPECT_EQ(RegisterClipboardFormat(u"cjtestformat"_qs), format);
    EXPECT_NE(RegisterClipboardFormat(u"CJOtherFormat"_qs), format);
    EXPECT_EQ(RegisterClipboardFormat(String()), 0);

    Clipboard()->SetBuffer(format, QByteArray("\x01\x02rows", 6));
    EXPECT_TRUE(Clipboard()->HasFormat(format));
    EXPECT_EQ(Clipboard()->GetBuffer(format), QByteArray("\x01\x02rows", 6));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_FALSE(Clipboard()->HasFormat(RegisterClipboardFormat(u"CJOtherFormat"_qs)));

    Clipboard()->SetAsText(u"text"_qs);
    EXPECT_FALSE(Clipboard()->HasFormat(format));
    EXPECT_TRUE(Clipboard()->GetBuffer(format).isEmpty());
    EXPECT_THROW(Clipboard()->SetBuffer(0xBFFF, QByteArray("x")), Exception);
}
