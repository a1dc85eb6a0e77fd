/*
 * Checks that a picture view recognises the format of a picture from its bytes and draws it in
 * proportion. The helpers build bitmap and icon files in memory, and Load feeds such bytes to the
 * view through a stream. The loading test runs many inputs through one view, so each load also has
 * to replace or clear what the one before it left. The drawing test paints onto a white bitmap and
 * samples single pixels around the expected edges.
 */
#include "zmoClass.h"

#include "GraphicFormats.h"
#include "GuiDriver.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>

#include <gtest/gtest.h>

namespace {

// A small grey JPEG picture.
const QByteArray GreyJpeg(
    "\xFF\xD8\xFF\xE0\x00\x10\x4A\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB\x00\x43"
    "\x00\x03\x02\x02\x02\x02\x02\x03\x02\x02\x02\x03\x03\x03\x03\x04\x06\x04\x04\x04\x04\x04\x08\x06"
    "\x06\x05\x06\x09\x08\x0A\x0A\x09\x08\x09\x09\x0A\x0C\x0F\x0C\x0A\x0B\x0E\x0B\x09\x09\x0D\x11\x0D"
    "\x0E\x0F\x10\x10\x11\x10\x0A\x0C\x12\x13\x12\x10\x13\x0F\x10\x10\x10\xFF\xC0\x00\x0B\x08\x00\x05"
    "\x00\x05\x01\x01\x11\x00\xFF\xC4\x00\x14\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x08\xFF\xC4\x00\x1A\x10\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x02\x08\x19\x54\xA4\xD2\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x3F\x3A\xE2\x8E\x95\x70"
    "\xF9\x1F\xFF\xD9",
    172);

QByteArray BmpOf(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    TBitmap bitmap;
    bitmap.SetImage(image);
    TMemoryStream out;
    bitmap.SaveToStream(&out);
    // The byte array copies the memory, so the result outlives the stream.
    return QByteArray(static_cast<const char*>(out.GetMemory()), qsizetype(out.GetSize()));
}

// Puts eight bytes before the data: four fixed ones and then the length, lowest byte first. A
// length of 300 (0x12C) is written as 2C 01 00 00.
QByteArray WithBlobHeader(const QByteArray& data)
{
    QByteArray header("\x01\x00\x00\x01", 4);
    const quint32 n = quint32(data.size());
    for (int shift : {0, 8, 16, 24})
        header += char(n >> shift & 0xFF);
    return header + data;
}

// A 2 x 2 icon of 32-bit red pixels.
QByteArray RedIcon()
{
    QByteArray image;
    QDataStream out(&image, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The height is given as 4 for a picture 2 high because an icon counts its colour rows and
    // mask rows together. The data size is 16 bytes for four 32-bit pixels plus 8 for two mask
    // rows, each padded to 4 bytes.
    out << quint32(40) << qint32(2) << qint32(4) << quint16(1) << quint16(32) << quint32(0) << quint32(16 + 8)
        << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int pixel = 0; pixel < 4; ++pixel)
        out << quint32(0xFFFF0000);
    for (int mask = 0; mask < 8; ++mask)
        out << quint8(0);
    QByteArray icon;
    QDataStream head(&icon, QIODevice::WriteOnly);
    head.setByteOrder(QDataStream::LittleEndian);
    // The 6-byte header and one 16-byte directory entry make 22, the offset at which the image
    // data starts.
    head << quint16(0) << quint16(1) << quint16(1) << quint8(2) << quint8(2) << quint8(0) << quint8(0) << quint16(1)
         << quint16(32) << quint32(image.size()) << quint32(22);
    return icon + image;
}

// The stream is left at its end after writing, so LoadPictureFromStream has to go back to the
// start itself.
HRESULT Load(TzmoPictureView& view, const QByteArray& bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    return view.LoadPictureFromStream(&stream);
}

} // namespace

TEST(ReportPicture, LoadsBySignature)
{
    TGuiDriver driver;
    TzmoPictureView view(nullptr);
    const QByteArray bmp = BmpOf(4, 3, Qt::red);
    EXPECT_EQ(Load(view, bmp), S_OK);
    EXPECT_TRUE(view.GetPicture()->GetGraphic()->InheritsFrom(TBitmap::StaticClass()));
    EXPECT_EQ(view.GetPicture()->GetWidth(), 4);
    EXPECT_TRUE(view.PictureChanged);

    // The width differs from the 4 of the bitmap before, which shows that the new picture has
    // replaced it.
    EXPECT_EQ(Load(view, WithBlobHeader(BmpOf(5, 2, Qt::blue))), S_OK);
    EXPECT_EQ(view.GetPicture()->GetWidth(), 5);

    EXPECT_EQ(Load(view, GreyJpeg), S_OK);
    EXPECT_TRUE(view.GetPicture()->GetGraphic()->InheritsFrom(TJPEGImage::StaticClass()));

    for (const char* name : {"metafile_wmf/shapes_placeable.wmf", "metafile_emf/shapes.emf"}) {
        QFile file(QStringLiteral(CJ_METAFILE_SAMPLES "/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray metafile = file.readAll();
        EXPECT_EQ(Load(view, WithBlobHeader(metafile)), S_OK) << name;
        EXPECT_TRUE(view.GetPicture()->GetGraphic()->InheritsFrom(TMetafile::StaticClass()));
        EXPECT_EQ(view.GetPicture()->GetWidth(), 192);
        // The metafile must come out byte for byte as it was in the sample, with only the blob
        // header removed.
        TMemoryStream kept;
        view.GetPicture()->GetGraphic()->SaveToStream(&kept);
        EXPECT_EQ(QByteArray(static_cast<const char*>(kept.GetMemory()), qsizetype(kept.GetSize())), metafile);
    }
    // A known signature alone is not enough: the rest is filler, so the load must fail and also
    // drop the metafile loaded before it.
    QByteArray malformed(64, '\x07');
    malformed.replace(0, 4, QByteArray("\xD7\xCD\xC6\x9A", 4));
    EXPECT_EQ(Load(view, malformed), E_INVALIDARG);
    EXPECT_EQ(view.GetPicture()->GetGraphic(), nullptr);

    EXPECT_EQ(Load(view, RedIcon()), S_OK);
    EXPECT_TRUE(view.GetPicture()->GetGraphic()->InheritsFrom(TIcon::StaticClass()));
    EXPECT_EQ(view.GetPicture()->GetWidth(), 2);

    // An unknown signature, no data at all, and a bitmap and an icon that are cut short. The first
    // of them also has to clear the icon loaded above.
    for (const QByteArray& bad :
         {QByteArray("\x01\x02\x03\x04", 4), QByteArray(), bmp.left(30), RedIcon().left(12)}) {
        EXPECT_EQ(Load(view, bad), E_INVALIDARG);
        EXPECT_EQ(view.GetPicture()->GetGraphic(), nullptr);
    }
}

TEST(ReportPicture, DrawsKeepingItsProportions)
{
    TGuiDriver driver;
    TBitmap paper;
    paper.SetSize(120, 120);
    paper.GetCanvas()->GetBrush()->SetColor(clWhite);
    paper.GetCanvas()->FillRect(Rect(0, 0, 120, 120));
    TzmoPictureView view(nullptr);
    view.SetBounds(10, 10, 100, 100);
    view.Center = true;
    ASSERT_EQ(Load(view, BmpOf(200, 100, Qt::blue)), S_OK);
    // Leaves the area the picture does not cover unpainted, so the white paper shows there.
    view.SetColor(clTransparent);
    view.Draw(paper.GetCanvas(), 1, 1, 0, 0);
    TCanvas* c = paper.GetCanvas();
    // The 200 x 100 picture is halved to 100 x 50 to fit the view. Centred in a height of 100, it
    // starts 25 below the view's top at 10 and so covers y from 35 to 85. The samples lie one
    // pixel to either side of these edges, and the one at x = 11 shows that the full width is
    // used.
    EXPECT_EQ(c->GetPixel(60, 34), clWhite);
    EXPECT_EQ(c->GetPixel(60, 36), clBlue);
    EXPECT_EQ(c->GetPixel(60, 84), clBlue);
    EXPECT_EQ(c->GetPixel(60, 86), clWhite);
    EXPECT_EQ(c->GetPixel(11, 60), clBlue);

    // AutoSize gives the view the picture's own size in place of the 100 x 100 set above.
    view.SetAutoSize(true);
    EXPECT_EQ(view.GetWidth(), 200);
    EXPECT_EQ(view.GetHeight(), 100);
    // Diff writes ImageIndex even when the view is compared with itself, although IsStoredProp
    // does not count it as stored.
    EXPECT_NE(view.Diff(&view).indexOf(QStringLiteral("ImageIndex=\"0\"")), -1);
    EXPECT_FALSE(IsStoredProp(&view, QStringLiteral("ImageIndex")));
    EXPECT_TRUE(IsStoredProp(&view, QStringLiteral("Picture")));
}
