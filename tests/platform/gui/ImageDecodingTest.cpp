// Images from data: decoded only as the PNG, JPEG or BMP their signature
// names, never as an SVG; and the converters' SVG with no image but one
// decoded here, so that no picture can open a file or wait on a FIFO.
#include "Forms.h"
#include "Graphics.h"
#include "ImageDecoding_p.h"
#include "LinkedPictureProbe.h"
#include "MetafileReaders_p.h"
#include "PictureFixtures.h"

#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

class ImageDecodingTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
    TLinkedPictureProbe Probe;
};

QByteArray Encoded(QColor Colour, const char* Format) { return EncodedPicture(Colour, QSize(8, 8), Format); }

// An SVG of one image element, 8 x 8, linking to Link.
QByteArray SvgWithImage(const QByteArray& Link)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8\" "
           "height=\"8\"><rect width=\"8\" height=\"8\" fill=\"#0000ff\"/><image width=\"8\" height=\"8\" xlink:href=\""
        + Link + "\"/></svg>";
}

// What Qt SVG draws of the checked SVG, in the middle of the picture.
QColor DrawnCentre(const QByteArray& Svg)
{
    QSvgRenderer renderer(CheckedSvg(Svg));
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    renderer.render(&painter);
    painter.end();
    return target.pixelColor(4, 4);
}

} // namespace

TEST_F(ImageDecodingTest, EachFormatDecodesAsItsSignatureNames)
{
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
        SCOPED_TRACE(format);
        const QImage image = DecodeImage(Encoded(Qt::red, format));
        ASSERT_EQ(image.size(), QSize(8, 8));
        EXPECT_GT(image.pixelColor(4, 4).red(), 240);
    }
}

// Data of any other format is refused before a reader sees it: an SVG that
// links the probe's picture and FIFO above all, whatever it is called.
TEST_F(ImageDecodingTest, DataOfAnyOtherFormatIsRefused)
{
    const QByteArray svg = Probe.LinkingSvg();
    const QByteArray cases[] = {
        svg,
        "<?xml version=\"1.0\"?>" + svg,
        "\x89PNG\r\n\x1A\n" + svg,
        QByteArray("GIF89a\x08\x00\x08\x00"),
        Encoded(Qt::red, "XPM"),
        QByteArray("BM"),
        QByteArray(),
    };
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.left(24).toStdString());
        EXPECT_THROW(DecodeImage(data), EInvalidGraphic);
    }
    EXPECT_FALSE(Probe.PictureOpened());
}

// An image in the converters' SVG is drawn only from a picture decoded
// here and handed to Qt as a plain PNG; a link that names a file, an SVG,
// another scheme, or hides a second "base64," is left out with its image.
TEST_F(ImageDecodingTest, AnSvgKeepsOnlyImagesDecodedHere)
{
    const auto dataLink = [](const char* type, const QByteArray& data) {
        return "data:" + QByteArray(type) + ";base64," + data.toBase64();
    };
    const QByteArray green = Encoded(Qt::green, "PNG");
    const QByteArray linkingSvg = Probe.LinkingSvg();
    const QByteArray picture = Probe.Linking(QByteArray(48, 'L')), fifo = Probe.Linking(QByteArray(48, 'F'));
    const struct {
        QByteArray Link;
        bool Drawn;
    } cases[] = {
        {dataLink("image/png", green), true},
        {dataLink("image/bmp", Encoded(Qt::green, "BMP")), true},
        {dataLink("image/jpeg", Encoded(Qt::green, "JPEG")), true},
        {"data:image/png;base64," + green.left(12).toBase64() + ",base64," + linkingSvg.toBase64(), false},
        {dataLink("image/png", green) + ",base64," + linkingSvg.toBase64(), false},
        {dataLink("image/svg+xml", linkingSvg), false},
        {dataLink("image/png", linkingSvg), false},
        {"data:image/png," + green.toPercentEncoding(), false},
        {picture, false},
        {"file://" + picture, false},
        {fifo, false},
        {"http://127.0.0.1:9/probe.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link.left(60).toStdString());
        const QColor drawn = DrawnCentre(SvgWithImage(c.Link));
        if (c.Drawn)
            EXPECT_GT(drawn.green(), 200) << drawn.name().toStdString();
        else
            EXPECT_EQ(drawn, QColor(Qt::blue)) << drawn.name().toStdString();
    }
    EXPECT_FALSE(Probe.PictureOpened());
}

// Only an image element links: any other link, to a file or within the
// drawing, goes; the stand-ins of a record's markup characters come back
// as text, escaped.
TEST_F(ImageDecodingTest, AnSvgKeepsNoOtherLinkAndGetsItsTextBack)
{
    const QString standIns = QString(QChar(metafile::FirstMarkupStandIn)) + QChar(metafile::FirstMarkupStandIn + 1)
        + QChar(metafile::FirstMarkupStandIn + 2) + QChar(metafile::FirstMarkupStandIn + 3);
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                           "<use xlink:href=\""
        + Probe.Linking(QByteArray(48, 'L')) + "\"/><text font-family=\"" + standIns.toUtf8()
        + "\"><![CDATA[a" + standIns.toUtf8() + "b]]></text></svg>";
    const QByteArray checked = CheckedSvg(svg);
    EXPECT_FALSE(checked.contains("href")) << checked.constData();
    EXPECT_TRUE(checked.contains("font-family=\"&lt;&gt;&amp;&quot;\"")) << checked.constData();
    EXPECT_TRUE(checked.contains("a<>&\"b")) << checked.constData();
    EXPECT_TRUE(CheckedSvg("<svg><text>").isEmpty()) << "not well formed";
    EXPECT_FALSE(Probe.PictureOpened());
}

