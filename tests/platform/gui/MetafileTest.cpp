// Metafiles: EMF and WMF files drawn as they were drawn, kept byte for
// byte and refused when malformed; and the recorded picture.
#include "Forms.h"
#include "Graphics.h"
#include "LinkedPictureProbe.h"
#include "MetafileChecks.h"
#include "MetafileReaders_p.h"
#include "MetafileSvgCost_p.h"
#include "WinGdiPainter.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <dlfcn.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

class MetafileTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
};

// What a metafile shows when drawn scaled on a white 40 x 40 bitmap.
TColor DrawnAt(TMetafile& Metafile, Integer X, Integer Y)
{
    TBitmap target;
    target.SetSize(40, 40);
    target.GetCanvas()->StretchDraw(Rect(0, 0, 40, 40), &Metafile);
    return target.GetCanvas()->GetPixel(X, Y);
}

// The samples of tools/make-metafile-samples.py.
QString Sample(const char* Name)
{
    const QString name = QString::fromLatin1(Name);
    return QStringLiteral(CJ_METAFILE_SAMPLES "/metafile_%1/").arg(name.section(u'.', -1)) + name;
}

QByteArray SampleBytes(const char* Name)
{
    QFile file(Sample(Name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Saved(TGraphic& Graphic)
{
    TMemoryStream stream;
    Graphic.SaveToStream(&stream);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// What the sound samples draw on their 192 x 96 frame, at Scale from Origin.
QImage ExpectedShapes(QSize Size, QPoint Origin, double Scale)
{
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.translate(Origin);
    painter.scale(Scale, Scale);
    painter.setBrush(Qt::blue);
    painter.drawRect(QRectF(8, 8, 80, 80));
    painter.setBrush(Qt::red);
    painter.drawEllipse(QRectF(104, 8, 80, 80));
    return image;
}

// The share of pixels whose colour is off by more than anti-aliasing
// makes: outside the range of the expected colours within Reach pixels of
// theirs. (libemf2svg outlines a shape drawn without a pen, half a unit of
// the drawing wide.)
double DifferingShare(const QImage& Actual, const QImage& Expected, int Reach)
{
    const QRect inside = Expected.rect();
    Integer differing = 0;
    for (int y = 0; y < Expected.height(); ++y)
        for (int x = 0; x < Expected.width(); ++x) {
            const QRgb actual = Actual.pixel(x, y);
            bool off = false;
            for (const int shift : {16, 8, 0}) { // red, green, blue
                const auto channel = [shift](QRgb colour) { return int(colour >> shift & 0xFF); };
                int low = 255, high = 0;
                for (int dy = -Reach; dy <= Reach; ++dy)
                    for (int dx = -Reach; dx <= Reach; ++dx)
                        if (inside.contains(x + dx, y + dy)) {
                            low = std::min(low, channel(Expected.pixel(x + dx, y + dy)));
                            high = std::max(high, channel(Expected.pixel(x + dx, y + dy)));
                        }
                off = off || channel(actual) < low - 32 || channel(actual) > high + 32;
            }
            differing += off ? 1 : 0;
        }
    return double(differing) / (Expected.width() * Expected.height());
}

// A sample with Record added Count times before its last record.
QByteArray WithRecords(const QByteArray& Sample, const QByteArray& Record, qsizetype Count)
{
    const bool enhanced = Sample.mid(40, 4) == " EMF";
    const qsizetype last = Sample.size() - (enhanced ? 20 : 6);
    QByteArray data = Sample.left(last) + Record.repeated(Count) + Sample.mid(last);
    if (enhanced) {
        const quint32 bytes = quint32(data.size()), records = qFromLittleEndian<quint32>(data.constData() + 52);
        qToLittleEndian(bytes, data.data() + 48);
        qToLittleEndian(quint32(records + Count), data.data() + 52);
    } else {
        qToLittleEndian(quint32(data.size() / 2), data.data() + 6);
    }
    return data;
}

std::string_view ViewOf(const QByteArray& Data) { return {Data.constData(), std::size_t(Data.size())}; }

// A PDF page of Resolution dots an inch, drawn on through a canvas.
void WritePdf(const QString& File, int Resolution, const std::function<void(TCanvas&)>& Draw)
{
    QPdfWriter writer(File);
    writer.setResolution(Resolution);
    QPainter painter(&writer);
    TCanvas canvas;
    canvas.SetHandle(CreatePainterDC(&painter));
    Draw(canvas);
    HDC dc = canvas.GetHandle();
    canvas.SetHandle(0);
    DeleteDC(dc);
}

// The pictures in a PDF, as pdfimages lists them (not their masks); -1
// when it cannot tell.
int PdfPictures(const QString& File)
{
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), File});
    if (!images.waitForFinished(20000))
        return -1;
    int pictures = 0;
    for (const QString& line : QString::fromUtf8(images.readAllStandardOutput()).split(u'\n'))
        pictures += line.simplified().section(u' ', 2, 2) == u"image" ? 1 : 0;
    return pictures;
}

// The pictures in a PDF at 1200 dots an inch on whose page a metafile is
// drawn at Size.
int PdfPictures(QSize Size, TMetafile& Metafile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.pdf"));
    WritePdf(file, 1200, [&](TCanvas& canvas) {
        canvas.StretchDraw(Bounds(0, 0, Size.width(), Size.height()), &Metafile);
    });
    return PdfPictures(file);
}

} // namespace

TEST_F(MetafileTest, EachFormatDrawsItsPictureAtAnyScale)
{
    for (const char* name : {"shapes.emf", "shapes_placeable.wmf", "shapes_plain.wmf"}) {
        SCOPED_TRACE(name);
        TPicture picture;
        picture.LoadFromFile(Sample(name));
        ASSERT_TRUE(picture.GetGraphic()->InheritsFrom(TMetafile::StaticClass()));
        EXPECT_EQ(picture.GetWidth(), 192);
        EXPECT_EQ(picture.GetHeight(), 96);
        for (const double scale : {1.0, 2.5}) {
            SCOPED_TRACE(scale);
            const QPoint origin(10, 6);
            const QSize size(int(192 * scale) + 20, int(96 * scale) + 12);
            TBitmap target;
            target.SetSize(size.width(), size.height());
            target.GetCanvas()->StretchDraw(Bounds(origin.x(), origin.y(), Integer(192 * scale), Integer(96 * scale)),
                                            picture.GetGraphic());
            const QImage drawn = target.Image();
            const int reach = int(std::ceil(scale / 2));
            EXPECT_LT(DifferingShare(drawn, ExpectedShapes(size, origin, scale), reach), 0.002);
            const QPoint square = origin + QPoint(int(48 * scale), int(48 * scale));
            const QPoint circle = origin + QPoint(int(144 * scale), int(48 * scale));
            EXPECT_EQ(drawn.pixelColor(square), QColor(Qt::blue));
            EXPECT_EQ(drawn.pixelColor(circle), QColor(Qt::red));
            EXPECT_EQ(drawn.pixelColor(origin + QPoint(int(96 * scale), int(48 * scale))), QColor(Qt::white));
        }
    }
}

// An office suite's WMF of an SVG drawing (shapes, an outline, and text
// with markup characters, Chinese and an accented letter, aligned on its
// baseline and drawn among saved states) draws as the SVG does, placeable
// and plain. Its frame, 5986 x 2811 hundredths of a millimetre, starts 182
// of them into the SVG's canvas.
TEST_F(MetafileTest, AnOfficeSuitesMetafileDrawsAsItsSvg)
{
    const QSize size(226, 106); // in pixels: the frame starts 7 pixels in
    QImageReader svg(QStringLiteral(CJ_METAFILE_SAMPLES "/metafile_wmf/office_drawing.svg"));
    svg.setClipRect(QRect(QPoint(7, 7), size));
    const QImage expected = svg.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), size) << svg.errorString().toStdString();
    for (const char* name : {"office_placeable.wmf", "office_plain.wmf"}) {
        SCOPED_TRACE(name);
        TMetafile metafile;
        metafile.LoadFromBytes(SampleBytes(name));
        TBitmap target;
        target.SetSize(size.width(), size.height());
        target.GetCanvas()->StretchDraw(Rect(0, 0, size.width(), size.height()), &metafile);
        EXPECT_LT(DifferingShare(target.Image(), expected, 1), 0.01);
    }
}

TEST_F(MetafileTest, LoadedDataIsSavedAndCopiedByteForByte)
{
    QTemporaryDir folder;
    for (const char* name : {"shapes.emf", "text_polygon.emf", "shapes_placeable.wmf", "shapes_plain.wmf"}) {
        SCOPED_TRACE(name);
        const QByteArray original = SampleBytes(name);
        ASSERT_FALSE(original.isEmpty());
        TPicture picture;
        picture.LoadFromFile(Sample(name));
        const QString copyName = folder.filePath(QString::fromLatin1(name));
        picture.SaveToFile(copyName);
        QFile copy(copyName);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), original);

        TPicture assigned;
        assigned.Assign(&picture);
        EXPECT_EQ(Saved(*assigned.GetGraphic()), original);
        EXPECT_EQ(GraphicClassForHeader(original), TMetafile::StaticClass());
        TMetafile fromBytes;
        fromBytes.LoadFromBytes(original);
        EXPECT_EQ(fromBytes.Data(), original);
        EXPECT_EQ(Saved(fromBytes), original);
    }
}

TEST_F(MetafileTest, MalformedOrHugeMetafilesAreRefused)
{
    QByteArray huge = SampleBytes("shapes.emf");
    huge.resize(33 << 20);
    const QByteArray shortHeader = SampleBytes("header_past_end.emf");
    const struct {
        const char* Name;
        QByteArray Data;
        const char* Reason;
    } cases[] = {
        {"cut short", SampleBytes("truncated.emf"), "is truncated"},
        {"EMF header past the data", QByteArray(shortHeader.constData(), shortHeader.size()), "is truncated"},
        {"WMF largest record past the data", SampleBytes("largest_record_huge.wmf"), "larger than the data"},
        {"WMF header of 3 words", SampleBytes("header_words_short.wmf"), "header is missing"},
        {"no last record", SampleBytes("no_eof.emf"), "is truncated"},
        {"frame too large", SampleBytes("frame_too_large.emf"), "too large"},
        {"WMF record past the end", SampleBytes("record_past_end.wmf"), "reaches past the data"},
        {"WMF bitmap header larger than its record", SampleBytes("bitmap_header_size_huge.wmf"),
         "bitmap header reaches past its record"},
        {"WMF bitmap naming more colours than its record holds", SampleBytes("bitmap_colours_huge.wmf"),
         "colour table reaches past its record"},
        {"WMF bitmap header of no known size", SampleBytes("bitmap_header_size_zero.wmf"), "header has an unknown size"},
        {"no units per inch", SampleBytes("no_units_per_inch.wmf"), "no units per inch"},
        {"over 32 MB", huge, "larger than 32 MB"},
        {"not a metafile", QByteArray("GIF89a and more bytes than a header"), "header is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMetafile metafile;
        metafile.LoadFromBytes(SampleBytes("shapes.emf"));
        try {
            metafile.LoadFromBytes(c.Data);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& error) {
            EXPECT_TRUE(error.Message().contains(QString::fromLatin1(c.Reason))) << error.Message().toStdString();
        }
        EXPECT_TRUE(metafile.GetEmpty());
        EXPECT_TRUE(Saved(metafile).startsWith("CJMF1")) << "nothing of the refused data is kept";
    }

    // An EMF's records are checked when it is first drawn: one reaching
    // past the data draws nothing.
    TMetafile metafile;
    metafile.LoadFromBytes(SampleBytes("record_past_end.emf"));
    TBitmap target;
    target.SetSize(192, 96);
    target.GetCanvas()->Draw(0, 0, &metafile);
    QImage white(192, 96, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(target.Image(), white);
}

TEST_F(MetafileTest, MetafilesTooCostlyToDrawAreRefused)
{
    auto fields = [](std::initializer_list<qint32> Values) {
        QByteArray record;
        for (const qint32 value : Values)
            record += QByteArray(reinterpret_cast<const char*>(&value), 4);
        return record;
    };
    auto rectangle = [&](std::initializer_list<qint32> Box) { return fields({0x2B, 0x18}) + fields(Box); };
    // Shapes and one EXTTEXTOUTW of Count characters with their advances,
    // its glyphs made tiny by a window 100,000 times the viewport: laying
    // out the characters is what it costs.
    auto withTinyTextLine = [&](qint32 Count) {
        QByteArray data = SampleBytes("shapes.emf");
        for (const QByteArray& record :
             {fields({17, 12, 8}), fields({9, 16, 100000, 100000}), fields({11, 16, 1, 1}),
              fields({84, 76 + 6 * Count, 20, 44, 120, 64, 1, 0, 0, 20, 60, Count, 76, 0, 0, 0, -1, -1, 76 + 2 * Count})
                  + QByteArray("C\0", 2).repeated(Count) + QByteArray("\x09\0\0\0", 4).repeated(Count)})
            data = WithRecords(data, record, 1);
        return data;
    };
    const QByteArray savedState("\x03\0\0\0\x1E\0", 6), restored("\x04\0\0\0\x27\x01\xFF\xFF", 8),
        restoredNone("\x04\0\0\0\x27\x01\0\0", 8);
    const struct {
        const char* Name;
        QByteArray Data;
    } cases[] = {
        {"31 MB of EMF rectangles", WithRecords(SampleBytes("shapes.emf"), rectangle({8, 8, 88, 88}), (31 << 20) / 24)},
        {"an EMF line of 120,000 characters", withTinyTextLine(120000)},
        {"100,000 WMF states saved", WithRecords(SampleBytes("shapes_plain.wmf"), savedState, 100000)},
        {"EMF states saved 300 deep", SampleBytes("saved_states_deep.emf")},
        {"WMF states saved 300 deep", SampleBytes("saved_states_deep.wmf")},
        {"WMF states saved 400 deep, restoring none half way",
         WithRecords(SampleBytes("shapes_plain.wmf"), savedState.repeated(200) + restoredNone, 2)},
        {"25,000 WMF states saved and restored in turn",
         WithRecords(SampleBytes("shapes_plain.wmf"), savedState + restored, 25000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMetafile metafile;
        try {
            metafile.LoadFromBytes(c.Data);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Picture is too complex"));
        }
    }
    // Many records that draw quickly are drawn, and so are a line of
    // 2,000 characters and states saved and restored in turn, 10,000 times.
    for (const QByteArray& data : {WithRecords(SampleBytes("shapes.emf"), rectangle({8, 8, 10, 10}), 20000),
                                   withTinyTextLine(2000),
                                   WithRecords(SampleBytes("shapes_plain.wmf"), savedState + restored, 10000)}) {
        TMetafile metafile;
        metafile.LoadFromBytes(data);
        EXPECT_EQ(DrawnAt(metafile, 30, 20), clRed);
    }
}

// What a record draws costs its share of the frame: a drawing that fills
// the frame too often (with shapes, a wide pen's lines, a polygon's edges
// from top to bottom, tall glyphs, a bitmap's pixels, bitmaps stretched
// over it or gradients) is refused, and the same drawing made small is
// drawn.
TEST_F(MetafileTest, MetafilesThatFillTheFrameTooOftenAreRefused)
{
    const struct {
        const char* Costly;
        const char* Cheap;
    } cases[] = {
        {"fills_frame_often.emf", "fills_corner_often.emf"},
        {"fills_frame_often.wmf", "fills_corner_often.wmf"},
        {"wide_pen_lines.emf", "thin_pen_lines.emf"},
        {"zigzag_polygon.emf", "zigzag_polygon_flat.emf"},
        {"text_tall_font.emf", "text_lines.emf"},
        {"bitmap_declared_huge.emf", "bitmap_small.emf"},
        {"bitmaps_stretched_often.emf", "bitmaps_stretched_small.emf"},
        {"bitmaps_stretched_often.wmf", "bitmaps_stretched_small.wmf"},
        {"gradients_fill_frame.emf", "gradients_fill_corner.emf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Costly);
        TMetafile metafile;
        try {
            metafile.LoadFromBytes(SampleBytes(c.Costly));
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Picture is too complex"));
        }
        metafile.LoadFromBytes(SampleBytes(c.Cheap));
        EXPECT_EQ(DrawnAt(metafile, 30, 20), clRed);
    }
}

// Text is copied into the SVG the converters make: text of any length,
// text that would end the converter's text element and link a picture
// file or a PNG whose data is an SVG naming a file and a FIFO, or a font's
// face that would end its attribute, draws as text and makes no file open.
TEST_F(MetafileTest, TextDrawsAsTextAndLinksNoFile)
{
    for (const char* name : {"text_long.wmf", "text_link.wmf", "text_nested_link.wmf", "text_link.emf",
                             "text_nested_link.emf", "text_ansi_link.emf", "face_markup.emf"}) {
        SCOPED_TRACE(name);
        TLinkedPictureProbe probe;
        TMetafile metafile;
        metafile.LoadFromBytes(probe.Linking(SampleBytes(name)));
        TBitmap target;
        target.SetSize(192, 96);
        target.GetCanvas()->Draw(0, 0, &metafile);
        EXPECT_EQ(target.GetCanvas()->GetPixel(10, 10), clBlue);
        EXPECT_EQ(target.GetCanvas()->GetPixel(150, 15), clRed);
        EXPECT_FALSE(probe.PictureOpened());
    }
}

// The SVG's elements cost what they fill, whatever made them: a shape its
// box's share of the frame, at a bitmap's rate when it is a picture or
// painted with a gradient or translucency, the whole frame when its box
// cannot be told or a transform scales it. Paths cost what their records
// were counted.
TEST(MetafileSvgCost, ElementsCostTheShareOfTheFrameTheyFill)
{
    using metafile::FrameFill, metafile::ImageFill;
    const struct {
        const char* Name;
        const char* Svg;
        double Cost;
    } cases[] = {
        {"a rectangle filling the frame", "<rect width='192' height='96' fill='red'/>", FrameFill},
        {"a rectangle larger than the frame", "<rect width='2000' height='96.0px'/>", FrameFill},
        {"a quarter of it", "<rect x='9' width='96' height='48'/>", FrameFill / 4},
        {"a circle and an ellipse", "<circle r='48'/><ellipse rx='48' ry='24'/>", FrameFill / 2 + FrameFill / 4},
        {"a rectangle of a percentage", "<rect width='50%' height='10'/>", FrameFill},
        {"a plain path", "<path d='M0 0L192 96'/><polygon points='0,0 192,96 0,96'/>", 0},
        {"at half opacity", "<rect width='96' height='96' opacity='0.5'/>", ImageFill / 2},
        {"with a gradient in its style", "<rect width='192' height='96' style='stroke:none;fill: url(#g)'/>",
         ImageFill},
        {"within a translucent group", "<g fill-opacity='.5'><rect width='192' height='96'/><path d=''/></g>",
         2 * ImageFill},
        {"scaled by a transform", "<g transform='scale(100)'><rect width='2' height='1'/></g>", FrameFill},
        {"a picture a matrix scales", "<image width='8' height='8' transform='matrix(8 0 0 8 8 8)'/>",
         ImageFill * (64.0 / 192) * (64.0 / 96)},
        {"a transform that cannot be read", "<g transform='skewX(30)'><rect width='1' height='1'/></g>", FrameFill},
        {"moved by a transform", "<g transform='translate(10, 10)'><rect width='96' height='96'/></g>", FrameFill / 2},
        {"a picture", "<image width='48' height='96'/>", ImageFill / 4},
        {"definitions and clip paths", "<defs><rect width='192' height='96' fill='url(#g)'/></defs>"
                                       "<clipPath><rect width='192' height='96' opacity='0'/></clipPath>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray svg = QByteArray("<svg width='192' height='96'>") + c.Svg + "</svg>";
        EXPECT_DOUBLE_EQ(metafile::SvgFillCost(svg, QSizeF(192, 96)), c.Cost);
    }
}

// Text that ends the converter's text element and adds 300 rectangles
// filled with a gradient at half opacity makes the picture cost what they
// fill: it is not drawn.
TEST_F(MetafileTest, ElementsTextAddsCostWhatTheyFill)
{
    TMetafile metafile;
    metafile.LoadFromBytes(SampleBytes("text_gradient_rects.emf"));
    TBitmap target;
    target.SetSize(192, 96);
    target.GetCanvas()->Draw(0, 0, &metafile);
    EXPECT_EQ(target.GetCanvas()->GetPixel(100, 92), clWhite);
}

// A picture that a page's size of it draws within the budget may cost more
// drawn larger: it is drawn on as many pixels as the budget allows and
// stretched over the rest, on a bitmap (its edges blur) and in a PDF
// (as a picture). Rectangles with neither brush nor pen are costed as
// filled and draw quickly.
TEST_F(MetafileTest, APictureCostlierAtItsSizeIsDrawnOnFewerPixels)
{
    TMetafile metafile;
    metafile.LoadFromBytes(SampleBytes("outlines_frame_often.emf"));
    const metafile::Cost work = metafile::ReadHeader(ViewOf(metafile.Data())).Work;
    EXPECT_EQ(metafile::FittingScale(work, 680 * 454), 1);
    EXPECT_LT(metafile::FittingScale(work, 4096.0 * 4096), 0.25);
    for (const auto& [scale, blurred] : {std::pair(2, false), std::pair(16, true)}) {
        SCOPED_TRACE(scale);
        TBitmap target;
        target.SetSize(192 * scale, 96 * scale);
        target.GetCanvas()->StretchDraw(Rect(0, 0, 192 * scale, 96 * scale), &metafile);
        EXPECT_EQ(BlendedPixels(target.Image(), 8 * scale - 8, 48 * scale, 16) > 2, blurred);
    }
    EXPECT_EQ(PdfPictures(QSize(2400, 1200), metafile), 1);
    TMetafile cheap;
    cheap.LoadFromBytes(SampleBytes("shapes.emf"));
    EXPECT_EQ(PdfPictures(QSize(2400, 1200), cheap), 0);
}

// A picture embedded in a metafile is drawn: the one link the SVG keeps.
// The office suite's EMF frames the drawing 7 pixels into its SVG.
TEST_F(MetafileTest, AnEmbeddedPictureIsDrawn)
{
    TMetafile metafile;
    metafile.LoadFromBytes(SampleBytes("office_picture.emf"));
    TBitmap target;
    target.SetSize(metafile.GetWidth(), metafile.GetHeight());
    target.GetCanvas()->Draw(0, 0, &metafile);
    EXPECT_EQ(target.GetCanvas()->GetPixel(48 - 7, 48 - 7), clBlue);
    EXPECT_EQ(target.GetCanvas()->GetPixel(144 - 7, 48 - 7), RGB(0, 160, 0));
}

// The header's description, which draws nothing, is not read: one that
// reaches past the data leaves the picture as it is.
TEST_F(MetafileTest, AHeadersDescriptionIsNotRead)
{
    TMetafile metafile;
    metafile.LoadFromBytes(SampleBytes("description_past_end.emf"));
    EXPECT_EQ(DrawnAt(metafile, 10, 20), clBlue);
    EXPECT_EQ(DrawnAt(metafile, 30, 20), clRed);
}

// libemf2svg finalizes fontconfig after matching the font of some texts:
// Qt's fontconfig configuration must outlive it.
TEST_F(MetafileTest, ConvertingTextLeavesFontconfigToQt)
{
    auto currentConfig = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "FcConfigGetCurrent"));
    ASSERT_TRUE(currentConfig);
    void* config = currentConfig();
    TMetafile metafile;
    metafile.LoadFromBytes(SampleBytes("fontconfig_finalized.emf"));
    TBitmap target;
    target.SetSize(192, 96);
    target.GetCanvas()->Draw(0, 0, &metafile);
    EXPECT_EQ(target.GetCanvas()->GetPixel(150, 15), clRed);
    EXPECT_EQ(currentConfig(), config);
}

TEST_F(MetafileTest, APdfGetsTheDrawingAsVectors)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.pdf"));
    WritePdf(file, 96, [&](TCanvas& canvas) {
        Integer top = 0;
        for (const char* name : {"text_polygon.emf", "text_placeable.wmf"}) {
            TMetafile metafile;
            metafile.LoadFromBytes(SampleBytes(name));
            canvas.StretchDraw(Bounds(0, top, 384, 192), &metafile);
            top += 200;
        }
    });
    EXPECT_EQ(PdfPictures(file), 0);
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), file, folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(20000));
    const QImage page(folder.filePath(QStringLiteral("page.png")));
    for (const Integer top : {0, 200}) {
        EXPECT_EQ(page.pixelColor(96, top + 40), QColor(Qt::blue)) << top;
        EXPECT_EQ(page.pixelColor(288, top + 96), QColor(Qt::red)) << top;
    }
}

TEST_F(MetafileTest, RecordsUntilTheCanvasIsFreedAndDrawsScaled)
{
    TMetafile metafile;
    metafile.SetWidth(20);
    metafile.SetHeight(20);
    Integer changes = 0;
    metafile.OnChange = [&](TObject*) { ++changes; };
    {
        TMetafileCanvas canvas(&metafile, 0);
        canvas.GetBrush()->SetColor(clRed);
        canvas.GetPen()->SetColor(clRed);
        canvas.Rectangle(5, 5, 15, 15);
        EXPECT_EQ(changes, 0);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(DrawnAt(metafile, 20, 20), clRed);
    EXPECT_EQ(DrawnAt(metafile, 2, 2), clWhite); // nothing recorded there

    TMemoryStream stream;
    metafile.SaveToStream(&stream);
    stream.SetPosition(0);
    TMetafile copy;
    copy.LoadFromStream(&stream);
    EXPECT_EQ(copy.GetWidth(), 20);
    EXPECT_EQ(DrawnAt(copy, 20, 20), clRed);
    EXPECT_EQ(DrawnAt(copy, 2, 2), clWhite);

    TMemoryStream bad;
    bad.WriteBuffer("BM", 2);
    bad.SetPosition(0);
    EXPECT_THROW(copy.LoadFromStream(&bad), EInvalidGraphic);

    copy.LoadFromBytes(SampleBytes("shapes.emf"));
    {
        TMetafileCanvas canvas(&copy, 0);
    }
    EXPECT_TRUE(copy.Data().isEmpty()) << "a recording replaces loaded data";
}

TEST_F(MetafileTest, ACanvasOutlivingItsMetafileIsHarmless)
{
    auto* metafile = new TMetafile;
    metafile->SetWidth(10);
    metafile->SetHeight(10);
    TMetafileCanvas canvas(metafile, 0);
    delete metafile;
    canvas.Rectangle(1, 1, 5, 5);
}

TEST_F(MetafileTest, AnEmptyMetafileGivesACanvasThatCannotDraw)
{
    TMetafile metafile;
    TMetafileCanvas canvas(&metafile, 0);
    EXPECT_THROW(canvas.Rectangle(1, 1, 5, 5), EInvalidGraphicOperation);
}
