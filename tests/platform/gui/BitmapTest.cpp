/*
 * Checks that bitmaps and pictures draw, copy, save and load correctly, and that bad input leaves
 * them empty. Most tests pass data through a memory stream, which has a single position for
 * writing and reading, so it is set back to 0 before each load. Pixels that were never painted are
 * expected to be white. The failure cases first give the target some content, so that an empty
 * result proves the old graphic was dropped.
 */
#include "ClassesFiler.h"
#include "Forms.h"
#include "Graphics.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

class BitmapTest : public ::testing::Test {
protected:
    // Runs before each test, so Initialize is called repeatedly in one process and has to allow
    // that.
    void SetUp() override { Application->Initialize(); }
};

TEST_F(BitmapTest, CanvasDrawsOnTheBitmapAndBmpRoundTrips)
{
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.GetEmpty());
    bitmap.SetSize(6, 4);
    bitmap.GetCanvas()->GetBrush()->SetColor(clBlue);
    // The right and bottom edges are exclusive: columns 0 to 2 turn blue, so pixel (4, 1) keeps
    // its white background.
    bitmap.GetCanvas()->FillRect(Rect(0, 0, 3, 4));
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(1, 1), clBlue);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(4, 1), clWhite);

    TMemoryStream stream;
    bitmap.SaveToStream(&stream);
    stream.SetPosition(0);
    TBitmap copy;
    copy.LoadFromStream(&stream);
    EXPECT_EQ(copy.GetWidth(), 6);
    EXPECT_EQ(copy.Image(), bitmap.Image());

    // Widening from 6 to 8 adds columns 6 and 7, which must come out white like a new bitmap.
    bitmap.SetWidth(8); // keeps the top-left part
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(1, 1), clBlue);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(7, 1), clWhite);
}

TEST_F(BitmapTest, BadDataRaisesInvalidGraphic)
{
    // 54 bytes are a 14-byte file header and a 40-byte info header; here all fields after the "BM"
    // mark are zero.
    QByteArray header("BM", 2);
    header.append(QByteArray(52, '\0'));
    // A header claiming 100000 x 100000 pixels.
    QByteArray huge = header;
    // The fields are little-endian: pixel data at offset 54, info header of 40 bytes, width at 18,
    // height at 22, one plane, 24 bits per pixel. The bytes A0 86 01 give 160 + 134 * 256 + 65536
    // = 100000.
    huge[10] = 54;
    huge[14] = 40;
    huge[18] = char(0xA0); huge[19] = char(0x86); huge[20] = 0x01;
    huge[22] = char(0xA0); huge[23] = char(0x86); huge[24] = 0x01;
    huge[26] = 1;
    huge[28] = 24;
    // A header claiming 7 x 3997711 pixels, within the size limit, and
    // hardly any of their rows.
    const QByteArray tall = QByteArray::fromHex("424dae000000000000003600000028000000070000000f003d0001001800000000007800"
                                                "0000ca000000bf0040bf0040bf40008000800800");
    // A PNG whose text chunk claims 1.8 GB.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000100000001080000000"
                                         "03a7e9b550000000a49444154789c636000000002000148afa471");
    png += QByteArray::fromHex("6f64696674455874") + QByteArray(16, 'x') + QByteArray::fromHex("0000000049454e44ae426082");
    for (const QByteArray& data : {QByteArray("not a bitmap"), header, huge, tall, png}) {
        TBitmap bitmap;
        bitmap.SetSize(2, 2);
        TMemoryStream stream;
        stream.WriteBuffer(data.constData(), Integer(data.size()));
        stream.SetPosition(0);
        EXPECT_THROW(bitmap.LoadFromStream(&stream), EInvalidGraphic);
        EXPECT_TRUE(bitmap.GetEmpty());
    }
    TBitmap bitmap;
    // A missing resource is reported by its own exception type, not as an invalid graphic.
    EXPECT_THROW(bitmap.LoadFromResourceName(0, "NOSUCHBITMAP"), EResNotFound);
}

TEST_F(BitmapTest, TransparentColourIsLeftOut)
{
    TBitmap sprite;
    sprite.SetSize(4, 4);
    sprite.GetCanvas()->GetBrush()->SetColor(clFuchsia);
    sprite.GetCanvas()->FillRect(Rect(0, 0, 4, 4));
    sprite.GetCanvas()->SetPixel(1, 1, clBlack);
    sprite.SetTransparent(true);
    EXPECT_EQ(sprite.GetTransparentColor(), clFuchsia); // bottom-left pixel

    TBitmap target;
    target.SetSize(4, 4);
    // The black pixel is copied, while the fuchsia at (2, 2) is skipped and leaves the target's
    // white showing.
    target.GetCanvas()->Draw(0, 0, &sprite);
    EXPECT_EQ(target.GetCanvas()->GetPixel(1, 1), clBlack);
    EXPECT_EQ(target.GetCanvas()->GetPixel(2, 2), clWhite);
}

TEST_F(BitmapTest, PictureCopiesTheGraphicItIsGiven)
{
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    TPicture picture;
    Integer changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.SetGraphic(&bitmap);
    // The picture must hold a copy: widening its bitmap to 5 below leaves the source at 3.
    ASSERT_NE(picture.GetGraphic(), &bitmap);
    EXPECT_EQ(picture.GetWidth(), 3);
    picture.GetBitmap()->SetWidth(5);
    EXPECT_EQ(picture.GetWidth(), 5);
    EXPECT_EQ(bitmap.GetWidth(), 3);
    // Setting the graphic and resizing it each notify; more notifications than these two are
    // allowed.
    EXPECT_GE(changes, 2);
    picture.Assign(nullptr);
    EXPECT_EQ(picture.GetGraphic(), nullptr);
}

// A picture stores itself as "Data": its graphic's class name and file
// bytes. An unknown class or cut data clear the picture being read.
TEST_F(BitmapTest, PictureDataRoundTripsAndBadDataClears)
{
    TPicture picture;
    picture.GetBitmap()->SetSize(4, 3);
    TMemoryStream stream;
    {
        // The inner block destroys the writer before the stream's memory is read, so nothing it
        // may still buffer is missed.
        TWriter writer(&stream);
        writer.WriteDefinedProperties(&picture);
    }
    const QByteArray bytes(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    // Name "Data", a binary value: length byte and "TBitmap", 32-bit length, "BM...".
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x04" "Data\x0A", 6)));
    // The name takes bytes 0 to 4, the value type byte 5 and the value's length bytes 6 to 9. The
    // class name follows at 10 to 17, the graphic's own length at 18 to 21, and the file bytes
    // start at 22.
    EXPECT_EQ(bytes.mid(10, 8), QByteArray("\x07TBitmap"));
    EXPECT_EQ(bytes.mid(22, 2), QByteArray("BM"));

    auto read = [](const QByteArray& data, TPicture& target) {
        TMemoryStream in;
        in.WriteBuffer(data.constData(), Integer(data.size()));
        in.SetPosition(0);
        TReader reader(&in);
        reader.ReadProperty(&target);
    };
    TPicture copy;
    read(bytes, copy);
    ASSERT_NE(dynamic_cast<TBitmap*>(copy.GetGraphic()), nullptr);
    EXPECT_EQ(copy.GetWidth(), 4);
    EXPECT_EQ(copy.GetHeight(), 3);

    QByteArray unknown = bytes;
    // The new name also has seven letters, so the length byte before it and all later offsets stay
    // valid and only the class is unknown.
    unknown.replace(11, 7, "TWidget");
    read(unknown, copy);
    EXPECT_EQ(copy.GetGraphic(), nullptr);

    // Gives the picture a graphic again, so that the null below comes from the cut data and not
    // from the previous step.
    read(bytes, copy);
    QByteArray cut = bytes.left(bytes.size() - 5);
    // The outer length is corrected to the shortened value, so the property itself reads as
    // complete. Only the graphic's inner length still promises the five bytes that were cut.
    const quint32 length = quint32(cut.size() - 10);
    cut.replace(6, 4, QByteArray(reinterpret_cast<const char*>(&length), 4));
    read(cut, copy);
    EXPECT_EQ(copy.GetGraphic(), nullptr);
}

} // namespace
