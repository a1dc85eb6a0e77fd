// A device context over a caller's painter: it draws what an image context
// draws, answers its device's geometry, and keeps text and lines as such on
// a vector device.
#include "GdiFixtures.h"
#include "WinGdiBlend.h"
#include "WinGdiPainter.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Mapping, clipping, saved states, figures, text, blits and a pixel: the
// drawing a printed page uses. Clipped text, a raster operation and a blend
// come before calls they must not leak into.
void DrawSample(HDC dc)
{
    HBITMAP bitmap = CreateBitmap32(6, 6);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    FillRect(memory, Rect(0, 0, 6, 3), GetSysColorBrush(COLOR_HIGHLIGHT));
    LOGFONT data;
    data.lfHeight = -11;
    data.lfFaceName = QStringLiteral("Liberation Sans");
    HFONT font = CreateFontIndirect(data);
    HPEN pen = CreatePen(PS_DASH, 1, RGB(200, 0, 0));

    SetViewportOrgEx(dc, 3, 2, nullptr);
    const Integer saved = SaveDC(dc);
    IntersectClipRect(dc, 0, 0, 40, 30);
    FillRect(dc, Rect(-5, -5, 80, 10), GetSysColorBrush(COLOR_BTNFACE));
    SelectObject(dc, pen);
    MoveToEx(dc, 0, 20);
    LineTo(dc, 60, 25);
    RestoreDC(dc, saved);
    Rectangle(dc, 30, 20, 55, 40);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 160));
    TRect box = Rect(2, 28, 40, 44);
    DrawText(dc, QStringLiteral("Abc xyz"), -1, box, DT_LEFT | DT_SINGLELINE);
    const TRect clip = Rect(42, 2, 50, 16);
    ExtTextOut(dc, 40, 2, ETO_CLIPPED, &clip, QStringLiteral("WWW"), -1, nullptr);
    const TRect lower = Rect(42, 28, 50, 40);
    const Integer placed[] = {6, 6, 6};
    ExtTextOut(dc, 40, 28, ETO_CLIPPED, &lower, QStringLiteral("WWW"), -1, placed);
    BitBlt(dc, 52, 2, 6, 6, memory, 0, 0, SRCCOPY);
    SetROP2(dc, R2_XORPEN);
    Rectangle(dc, 4, 36, 12, 44);
    SetROP2(dc, R2_COPYPEN);
    BLENDFUNCTION half;
    half.SourceConstantAlpha = 128;
    AlphaBlend(dc, 14, 36, 6, 6, memory, 0, 0, 6, 6, half);
    TransparentBlt(dc, 22, 36, 6, 6, memory, 0, 0, 6, 6, RGB(1, 2, 3));
    SetPixel(dc, 1, 1, RGB(0, 128, 0));

    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteObject(pen);
}

TEST_F(GdiImageTest, PainterContextDrawsWhatAnImageContextDraws)
{
    DrawSample(DC);
    ASSERT_NE(Image, QImage(Width, Height, QImage::Format_RGB32)) << "the sample draws something";

    QImage painted(Width, Height, QImage::Format_RGB32);
    painted.fill(Qt::white);
    painted.setDotsPerMeterX(qRound(300 / 0.0254));
    painted.setDotsPerMeterY(qRound(150 / 0.0254));
    QPainter painter(&painted);
    painter.translate(7, 9); // the context draws in device pixels all the same
    HDC dc = CreatePainterDC(&painter);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_FALSE(BitBlt(DC, 0, 0, 4, 4, dc, 0, 0, SRCCOPY)) << "nothing is read back";
    DrawSample(dc);

    EXPECT_EQ((std::vector<Integer>{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                                    GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)}),
              (std::vector<Integer>{Width, Height, 300, 150}));
    SetViewportOrgEx(dc, 0, 0, nullptr);
    IntersectClipRect(dc, 10, 10, 100, 20);
    TRect box;
    EXPECT_EQ(GetClipBox(dc, box), SIMPLEREGION);
    EXPECT_EQ(box, Rect(10, 10, Width, 20)) << "the clip lies within the device";
    DeleteDC(dc);
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(7, 9)) << "the painter's own state is restored";
    painter.end();
    EXPECT_EQ(painted, Image);
}

TEST(GdiPainterContext, PdfKeepsTextAsText)
{
    Application->Initialize();
    QTemporaryDir folder;
    const String file = folder.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(file);
        writer.setResolution(600);
        QPainter painter(&writer);
        HDC dc = CreatePainterDC(&painter);
        LOGFONT data;
        data.lfHeight = -100;
        data.lfFaceName = QStringLiteral("Arial"); // Chinese from the CJK font
        HFONT font = CreateFontIndirect(data);
        SelectObject(dc, font);
        TextOut(dc, 300, 300, QStringLiteral(u"现金日记帐 Cash 123.45"), -1);
        MoveToEx(dc, 300, 450);
        LineTo(dc, 3000, 450);
        DeleteDC(dc);
        DeleteObject(font);
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    // Compatibility forms: the CJK font maps some glyphs to radicals.
    const String read = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(read.contains(QStringLiteral(u"现金日记帐 Cash 123.45"))) << read.toStdString();
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    ASSERT_TRUE(images.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(images.readAllStandardOutput()).trimmed().count(u'\n'), 1)
        << "a header and no picture";
}

// On paper 宋体 keeps its own face for Latin letters and digits too: the
// screen's hinted Latin face does not go into a printed page.
TEST(GdiPainterContext, PdfWritesSongTextInTheSongFaceOnly)
{
    Application->Initialize();
    QTemporaryDir folder;
    const String file = folder.filePath(QStringLiteral("song.pdf"));
    {
        QPdfWriter writer(file);
        writer.setResolution(600);
        QPainter painter(&writer);
        HDC dc = CreatePainterDC(&painter);
        LOGFONT data;
        data.lfHeight = -100;
        data.lfFaceName = QStringLiteral(u"宋体");
        HFONT font = CreateFontIndirect(data);
        SelectObject(dc, font);
        TextOut(dc, 300, 300, QStringLiteral(u"余额 2827.5 Cash"), -1);
        DeleteDC(dc);
        DeleteObject(font);
    }
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {file});
    ASSERT_TRUE(fonts.waitForFinished(20000));
    // A header of two lines, then one line per font: the Song face's.
    const QStringList listed = QString::fromUtf8(fonts.readAllStandardOutput()).trimmed().split(u'\n');
    ASSERT_EQ(listed.size(), 3) << listed.join(u'\n').toStdString();
    EXPECT_TRUE(listed[2].startsWith(QStringLiteral("BousungEG"))) << listed[2].toStdString();
}

} // namespace
