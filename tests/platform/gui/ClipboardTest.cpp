// The clipboard's text formats and pictures, and the frame the style bits add.
#include "Clipbrd.h"
#include "Windows.h"
#include "GuiDriver.h"
#include "Graphics.h"
#include "LinkedPictureProbe.h"
#include "PictureFixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

TEST(Clipboard, TextRoundTripsAndAnswersTheTextFormats)
{
    TGuiDriver driver;
    Clipboard()->SetAsText(u"金额 12.5"_qs);
    EXPECT_EQ(Clipboard()->GetAsText(), u"金额 12.5"_qs);
    // One text put on the clipboard answers all three text formats.
    for (Word format : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
        EXPECT_TRUE(Clipboard()->HasFormat(format)) << format;
    EXPECT_FALSE(Clipboard()->HasFormat(2)); // a bitmap
}

TEST(AdjustWindowRectEx, GrowsByTheFrameOfTheStyleBits)
{
    // Frame is the number of pixels added on each side. The two styles add up: 1 for the border
    // and 2 for the client edge make 3.
    struct Case {
        DWORD Style;
        DWORD ExStyle;
        Integer Frame;
    } cases[] = {{0, 0, 0}, {WS_BORDER, 0, 1}, {0, WS_EX_CLIENTEDGE, 2}, {WS_BORDER, WS_EX_CLIENTEDGE, 3}};
    for (const Case& c : cases) {
        // The call changes the rectangle in place, so each case starts from a new one. With a
        // frame of 3, (10, 10, 20, 30) becomes (7, 7, 23, 33).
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
    // Names are compared without regard to case, so this spelling gets the number already given
    // out.
    EXPECT_EQ(RegisterClipboardFormat(u"cjtestformat"_qs), format);
    EXPECT_NE(RegisterClipboardFormat(u"CJOtherFormat"_qs), format);
    EXPECT_EQ(RegisterClipboardFormat(String()), 0);

    Clipboard()->SetBuffer(format, QByteArray("\x01\x02rows", 6));
    EXPECT_TRUE(Clipboard()->HasFormat(format));
    EXPECT_EQ(Clipboard()->GetBuffer(format), QByteArray("\x01\x02rows", 6));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_FALSE(Clipboard()->HasFormat(RegisterClipboardFormat(u"CJOtherFormat"_qs)));

    Clipboard()->SetAsText(u"text"_qs);
    // New text replaces the whole contents, the registered format included. Reading a format that
    // is not there gives empty bytes and does not raise.
    EXPECT_FALSE(Clipboard()->HasFormat(format));
    EXPECT_TRUE(Clipboard()->GetBuffer(format).isEmpty());
    // One below 0xC000, where registered formats begin, so the number is refused.
    EXPECT_THROW(Clipboard()->SetBuffer(0xBFFF, QByteArray("x")), Exception);
}

namespace {

// The text's UTF-16 bytes, two for each code unit, without a terminator; callers that need one
// append two zero bytes.
QByteArray Wide(const QString& Text)
{
    return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

// What Qt's clipboard offers to other programs. The object belongs to the clipboard and may go
// when the contents change, so it is fetched anew for each check and not kept.
const QMimeData* Published()
{
    return QGuiApplication::clipboard()->mimeData();
}

} // namespace

TEST(Clipboard, OpenAndCloseNestAndPublishTheFormatsTogether)
{
    TGuiDriver driver;
    const Word format = RegisterClipboardFormat(u"CJTestFormat"_qs);
    Clipboard()->SetAsText(u"old"_qs);
    Clipboard()->Open();
    Clipboard()->Open();
    // The length of 2 includes the terminating zero. GetBuffer returns it with the rest, while
    // GetAsText stops before it.
    Clipboard()->SetBuffer(CF_TEXT, QByteArray("a\0", 2));
    Clipboard()->SetBuffer(format, QByteArray("x"));
    Clipboard()->Close();
    EXPECT_EQ(Clipboard()->GetAsText(), u"old"_qs) << "published before the outermost Close";
    Clipboard()->Close();
    EXPECT_EQ(Clipboard()->GetBuffer(CF_TEXT), QByteArray("a\0", 2));
    EXPECT_EQ(Clipboard()->GetBuffer(format), QByteArray("x"));
    EXPECT_EQ(Clipboard()->GetAsText(), u"a"_qs);
    Clipboard()->Close(); // an extra Close changes nothing
    EXPECT_TRUE(Clipboard()->HasFormat(format));
}

TEST(Clipboard, OtherProgramsReadTheTextFormatsWithoutTheirTerminators)
{
    TGuiDriver driver;
    const Word csv = RegisterClipboardFormat(u"Csv"_qs);
    const Word rtf = RegisterClipboardFormat(u"Rich Text Format"_qs);
    Clipboard()->Open();
    Clipboard()->SetBuffer(CF_UNICODETEXT, Wide(u"金额\t1"_qs) + QByteArray(2, 0));
    // Put as ANSI bytes with a zero at the end, but published as UTF-8 without it. RTF is
    // published unconverted, under two MIME names.
    Clipboard()->SetBuffer(csv, StringToAnsi(u"\"金额\";\"1\""_qs) + '\0');
    Clipboard()->SetBuffer(rtf, QByteArray("{\\rtf1 x}") + '\0');
    Clipboard()->Close();
    EXPECT_EQ(Published()->data(u"text/plain"_qs), u"金额\t1"_qs.toUtf8());
    EXPECT_EQ(Published()->data(u"text/csv"_qs), u"\"金额\";\"1\""_qs.toUtf8());
    EXPECT_EQ(Published()->data(u"text/rtf"_qs), QByteArray("{\\rtf1 x}"));
    EXPECT_EQ(Published()->data(u"application/rtf"_qs), QByteArray("{\\rtf1 x}"));
    // Within the program the bytes come back as they were put.
    EXPECT_EQ(Clipboard()->GetBuffer(rtf), QByteArray("{\\rtf1 x}") + '\0');
}

TEST(Clipboard, PlainTextOfAnotherProgramAnswersBothTextFormatsWithCrLf)
{
    TGuiDriver driver;
    auto* offer = new QMimeData();
    // Mixes both line ends on purpose: the lone LF must become CR LF, while the existing CR LF
    // must not gain a second CR.
    offer->setData(u"text/plain"_qs, u"a\t北\nb\r\nc"_qs.toUtf8());
    // The clipboard takes ownership of the offer, so the test does not delete it.
    QGuiApplication::clipboard()->setMimeData(offer);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->GetBuffer(CF_UNICODETEXT), Wide(u"a\t北\r\nb\r\nc"_qs) + QByteArray(2, 0));
    EXPECT_EQ(Clipboard()->GetBuffer(CF_TEXT), StringToAnsi(u"a\t北\r\nb\r\nc"_qs) + '\0');

    EXPECT_EQ(ClipboardReadLimit(), 64 * 1024 * 1024);
    // The offered text is 10 bytes of UTF-8, the Chinese character counting 3, so a limit of 4
    // makes the read raise. The limit is not tied to the driver and must be put back for the tests
    // that follow.
    SetClipboardReadLimit(4);
    EXPECT_THROW(Clipboard()->GetBuffer(CF_TEXT), Exception);
    SetClipboardReadLimit(64 * 1024 * 1024);
}

TEST(Clipboard, AFormatPutLaterIsMadeOnceAtItsFirstReadWithTheFormsOthersRead)
{
    TGuiDriver driver;
    const Word csv = RegisterClipboardFormat(u"Csv"_qs);
    int renders = 0;
    Clipboard()->Open();
    Clipboard()->SetBufferLater(CF_UNICODETEXT, [&] {
        ++renders;
        return Wide(u"金额\t1"_qs) + QByteArray(2, 0);
    });
    Clipboard()->SetBufferLater(csv, []() -> QByteArray { throw Exception("gone"); });
    Clipboard()->Close();
    EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_TRUE(Clipboard()->HasFormat(csv));
    // Asking whether a format is there must not make its data. The first read, by way of Qt's
    // clipboard, does, and the two reads after it use the same result, so the count stops at 1.
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(Published()->data(u"text/plain"_qs), u"金额\t1"_qs.toUtf8());
    EXPECT_EQ(Clipboard()->GetBuffer(CF_UNICODETEXT), Wide(u"金额\t1"_qs) + QByteArray(2, 0));
    EXPECT_EQ(Clipboard()->GetAsText(), u"金额\t1"_qs);
    EXPECT_EQ(renders, 1);
    // A render that raises gives no data, to this program and to others.
    EXPECT_TRUE(Clipboard()->GetBuffer(csv).isEmpty());
    EXPECT_TRUE(Published()->data(u"text/csv"_qs).isEmpty());
}

// A picture this program put comes back as it was; another program's is
// read as PNG, JPEG or BMP alone: an SVG naming the probe's picture and
// FIFO is not read, and a clipboard offering nothing else gives no picture.
TEST(Clipboard, AnotherProgramsPictureIsReadAsPngJpegOrBmpAlone)
{
    TGuiDriver driver;
    TLinkedPictureProbe probe;
    QImage green(4, 2, QImage::Format_RGB32);
    green.fill(Qt::green);
    TBitmap own;
    own.SetImage(green);
    Clipboard()->Assign(&own);
    TBitmap pasted;
    Clipboard()->GetBitmap(&pasted);
    EXPECT_EQ(pasted.Image().pixelColor(1, 1), QColor(Qt::green));

    const QByteArray png = EncodedPicture(Qt::green, QSize(4, 2), "PNG");
    // The round without a PNG comes second on purpose: pasted still holds the 4-pixel-wide picture
    // of the first, so the test also shows that it is emptied.
    for (const bool withPng : {true, false}) {
        auto* foreign = new QMimeData;
        foreign->setData(u"image/svg+xml"_qs, probe.LinkingSvg());
        if (withPng)
            foreign->setData(u"image/png"_qs, png);
        QGuiApplication::clipboard()->setMimeData(foreign);
        Clipboard()->GetBitmap(&pasted);
        EXPECT_EQ(pasted.GetEmpty(), !withPng);
        EXPECT_EQ(pasted.GetWidth(), withPng ? 4 : 0);
    }
    EXPECT_FALSE(probe.PictureOpened());
}
