// Icons, the graphic registry's extensions and filters, the picture file
// dialogs and pictures on the clipboard.
#include "Clipbrd.h"
#include "ExtDlgs.h"
#include "GraphicFormats.h"
#include "GuiDriver.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 4 x 4 icon of 32-bit pixels: red on the left half, blue on the right.
QByteArray SeedIcon()
{
    QByteArray image;
    QDataStream out(&image, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The mask has one bit per pixel and each row is padded to four bytes, so four rows take 16
    // bytes; the pixels take 64.
    const quint32 pixelBytes = 4 * 4 * 4, maskBytes = 4 * 4;
    // The height is given as 8, twice the real 4, because an icon's header counts the colour rows
    // and the mask rows together.
    out << quint32(40) << qint32(4) << qint32(8) << quint16(1) << quint16(32) << quint32(0)
        << quint32(pixelBytes + maskBytes) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    // Bitmap rows run from the bottom up, but as all four are alike the order makes no difference
    // here.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            out << (x < 2 ? quint32(0xFFFF0000) : quint32(0xFF0000FF)); // BGRA in memory
    // A mask bit of zero leaves the pixel opaque.
    for (quint32 i = 0; i < maskBytes; ++i)
        out << quint8(0);
    QByteArray icon;
    QDataStream head(&icon, QIODevice::WriteOnly);
    head.setByteOrder(QDataStream::LittleEndian);
    // The image must be finished first, as its size goes in here: 40 + 64 + 16 = 120. The last
    // field is where it starts, after 6 bytes of header and one directory entry of 16, which is
    // 22.
    head << quint16(0) << quint16(1) << quint16(1) << quint8(4) << quint8(4) << quint8(0) << quint8(0)
         << quint16(1) << quint16(32) << quint32(image.size()) << quint32(22);
    return icon + image;
}

void Load(TGraphic& Graphic, const QByteArray& Data)
{
    TMemoryStream stream;
    stream.WriteBuffer(Data.constData(), Integer(Data.size()));
    // Writing leaves the position at the end, and loading starts from the current position.
    stream.SetPosition(0);
    Graphic.LoadFromStream(&stream);
}

} // namespace

TEST(Icon, LoadsDrawsAndSavesItsData)
{
    TGuiDriver driver;
    const QByteArray data = SeedIcon();
    ASSERT_FALSE(data.isEmpty());
    TIcon icon;
    Load(icon, data);
    EXPECT_EQ(icon.GetWidth(), 4);
    EXPECT_EQ(icon.GetHeight(), 4);
    TBitmap target;
    target.SetSize(8, 4);
    // Stretched to twice the width, red covers x 0 to 3 and blue 4 to 7. The points tested, 1 and
    // 6, keep away from the seam.
    icon.Draw(target.GetCanvas(), Rect(0, 0, 8, 4));
    EXPECT_EQ(target.Image().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(target.Image().pixelColor(6, 1), QColor(Qt::blue));

    TMemoryStream saved;
    icon.SaveToStream(&saved);
    // Saving must give back the very bytes that were loaded, not a new encoding of the picture.
    EXPECT_EQ(QByteArray(static_cast<const char*>(saved.GetMemory()), qsizetype(saved.GetSize())), data);
    EXPECT_THROW(icon.SetWidth(8), EInvalidGraphicOperation);

    // Thirty bytes hold the whole directory but only the first 8 of the image. The failed load
    // must also drop the earlier icon, as the next check shows.
    EXPECT_THROW(Load(icon, data.left(30)), EInvalidGraphic);
    EXPECT_TRUE(icon.GetEmpty());

    QTemporaryDir dir;
    QFile file(dir.filePath("a.ico"));
    file.open(QIODevice::WriteOnly);
    file.write(data);
    // Closing writes out what is buffered before the picture reads the file.
    file.close();
    TPicture picture;
    picture.LoadFromFile(file.fileName());
    EXPECT_NE(dynamic_cast<TIcon*>(picture.GetGraphic()), nullptr);
}

// The header's count of sizes is not trusted: a small file claiming 65,535
// of them is read as far as its directory reaches.
TEST(Icon, ACountBeyondTheDirectoryIsNotRead)
{
    TGuiDriver driver;
    QByteArray data = SeedIcon();
    // Bytes 4 and 5 are the count, low byte first, so it becomes 0xFFFF.
    data[4] = char(0xFF);
    data[5] = char(0xFF);
    // Static because the message handler is a plain function pointer and its lambda can capture
    // nothing; it is set to 0 apart so that a repeated run starts afresh.
    static int messages;
    messages = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {
        ++messages;
    });
    TIcon icon;
    Load(icon, data);
    // The handler is global to Qt, so the previous one goes back before anything is checked.
    qInstallMessageHandler(previous);
    EXPECT_EQ(icon.GetWidth(), 4);
    // One message for each claimed entry would run to tens of thousands; the limit leaves room for
    // a few.
    EXPECT_LT(messages, 16);
}

TEST(GraphicRegistry, ExtensionsAndFiltersOfAClass)
{
    EXPECT_EQ(GraphicExtension(TIcon::StaticClass()), "ico");
    EXPECT_EQ(GraphicExtension(TBitmap::StaticClass()), "bmp");
    EXPECT_EQ(GraphicExtension(TGraphic::StaticClass()), "");
    EXPECT_EQ(GraphicFilter(TIcon::StaticClass()), "All (*.ico)|*.ico|Icons (*.ico)|*.ico");
    const String all = GraphicFilter(TGraphic::StaticClass());
    EXPECT_TRUE(all.startsWith("All (*.bmp;*.jpg;*.jpeg;*.jpe;*.ico;*.emf;*.wmf)|*.bmp;*.jpg;*.jpeg;*.jpe;*.ico;*.emf;"
                               "*.wmf|Bitmaps (*.bmp)|"))
        << all.toStdString();

    TOpenPictureDialog open(nullptr);
    EXPECT_EQ(open.GetFilter(), all);
    TSavePictureDialog save(nullptr);
    EXPECT_EQ(save.GetFilter(), all);
    EXPECT_TRUE(save.GetOptions().Contains(ofOverwritePrompt));
}

TEST(Clipboard, TakesAndGivesPictures)
{
    TGuiDriver driver;
    // Puts the clipboard in a known state, as it could hold a picture from elsewhere.
    Clipboard()->SetAsText("text");
    EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));

    TPicture picture;
    QImage green(3, 2, QImage::Format_RGB32);
    green.fill(Qt::green);
    picture.GetBitmap()->SetImage(green);
    Clipboard()->Assign(&picture);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    TBitmap back;
    Clipboard()->GetBitmap(&back);
    EXPECT_EQ(back.GetWidth(), 3);
    // The far corner of the 3 x 2 picture, so the whole of it must have come across.
    EXPECT_EQ(back.Image().pixelColor(2, 1), QColor(Qt::green));

    TIcon icon;
    Load(icon, SeedIcon());
    Clipboard()->Assign(&icon);
    Clipboard()->GetBitmap(&back);
    EXPECT_EQ(back.GetWidth(), 4) << "any graphic goes as a bitmap";
    // A font is no picture, so Assign refuses it.
    EXPECT_THROW(Clipboard()->Assign(back.GetCanvas()->GetFont()), Exception);
}
