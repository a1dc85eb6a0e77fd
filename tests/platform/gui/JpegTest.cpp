/*
 * Checks that JPEG data loads, draws, saves and is refused when damaged, and that the graphic
 * class follows from a file extension or from the leading bytes. JpegOf encodes a one-colour image
 * in memory and Load passes bytes through a stream, so just the extension test needs files, which
 * it writes to a temporary directory. Pixels are compared with limits because JPEG is lossy.
 */
#include "Forms.h"
#include "Graphics.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class JpegTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }

    static QByteArray JpegOf(Integer width, Integer height, QColor color)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 95);
        return data;
    }
    static void Load(TGraphic& graphic, const QByteArray& data)
    {
        TMemoryStream stream;
        stream.WriteBuffer(data.constData(), Integer(data.size()));
        // Writing leaves the position at the end, so it is moved back for the load to start at the
        // first byte.
        stream.SetPosition(0);
        graphic.LoadFromStream(&stream);
    }
};

TEST_F(JpegTest, LoadsAndDrawsAPicture)
{
    TJPEGImage jpeg;
    Load(jpeg, JpegOf(20, 10, Qt::red));
    EXPECT_EQ(jpeg.GetWidth(), 20);
    EXPECT_EQ(jpeg.GetHeight(), 10);
    QRgb pixel = jpeg.GetBitmap()->Image().pixel(5, 5);
    EXPECT_GT(qRed(pixel), 240);
    EXPECT_LT(qGreen(pixel), 16);

    TBitmap target;
    target.SetSize(40, 20);
    target.GetCanvas()->StretchDraw(Rect(0, 0, 40, 20), &jpeg);
    // The last pixel of the target shows that the 20 x 10 picture was stretched over the whole 40
    // x 20 rectangle.
    EXPECT_GT(qRed(target.Image().pixel(39, 19)), 240);

    TMemoryStream saved;
    jpeg.SaveToStream(&saved);
    EXPECT_EQ(saved.GetSize(), JpegOf(20, 10, Qt::red).size());
}

TEST_F(JpegTest, BadDataRaisesInvalidGraphicAndLeavesItEmpty)
{
    const QByteArray good = JpegOf(32, 32, Qt::blue);
    QByteArray hugeFrame = good;
    // Claim 65000 x 65000 pixels in the frame header.
    qsizetype sof = hugeFrame.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // After the two marker bytes come a two-byte length and one precision byte, so height is at
    // offsets 5 and 6 and width at 7 and 8, high byte first: 0xFDE8 is 65000.
    hugeFrame[sof + 5] = char(0xFD);
    hugeFrame[sof + 6] = char(0xE8);
    hugeFrame[sof + 7] = char(0xFD);
    hugeFrame[sof + 8] = char(0xE8);
    QByteArray garbled = good;
    // Overwrites the second half but spares the last two bytes, so the end marker stays in place
    // and the damage lies within the data.
    for (qsizetype i = good.size() / 2; i < good.size() - 2; ++i)
        garbled[i] = char(i * 7);
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\xFF\xD8\xFF\xE0 not really a picture", 26),
        good.left(good.size() / 2),
        hugeFrame,
        garbled,
    };
    for (const QByteArray& data : cases) {
        TJPEGImage jpeg;
        // A good picture is loaded first, so the checks below prove that a failed load drops the
        // old 32 x 32 image instead of keeping it.
        Load(jpeg, good);
        EXPECT_THROW(Load(jpeg, data), EInvalidGraphic) << data.size();
        EXPECT_TRUE(jpeg.GetEmpty());
        EXPECT_EQ(jpeg.GetWidth(), 0);
    }
}

TEST_F(JpegTest, PictureChoosesTheClassByExtension)
{
    QTemporaryDir dir;
    auto write = [&](const String& name, const QByteArray& data) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(data);
        // The file is closed when it goes out of scope here, so its data is written out before the
        // caller loads it.
        return file.fileName();
    };
    TPicture picture;
    picture.LoadFromFile(write("a.JPG", JpegOf(8, 6, Qt::green)));
    ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.GetGraphic()), nullptr);
    EXPECT_EQ(picture.GetWidth(), 8);

    EXPECT_THROW(picture.LoadFromFile(write("b.jpg", "\xFF\xD8 broken")), EInvalidGraphic);
    // The green picture loaded before is gone as well: a failed load leaves no graphic behind.
    EXPECT_EQ(picture.GetGraphic(), nullptr);
    EXPECT_THROW(picture.LoadFromFile(write("c.xyz", "data")), EInvalidGraphic);

    EXPECT_EQ(GraphicClassForHeader(JpegOf(2, 2, Qt::red)), TJPEGImage::StaticClass());
    EXPECT_EQ(GraphicClassForHeader("BM...."), TBitmap::StaticClass());
    EXPECT_EQ(GraphicClassForHeader("\x89PNG\r\n\x1A\n...."), TBitmap::StaticClass());
    EXPECT_EQ(GraphicClassForHeader("GIF89a"), nullptr);
    EXPECT_EQ(GraphicClassForExtension("bmp"), TBitmap::StaticClass());
}

} // namespace
