// Metafiles: EMF and WMF files drawn as they were drawn, kept byte for
// byte and refused when malformed; and the recorded picture.
#include "Forms.h"
#include "Graphics.h"
#include "WinGdiPainter.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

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
    const struct {
        const char* Name;
        QByteArray Data;
        const char* Reason;
    } cases[] = {
        {"cut short", SampleBytes("truncated.emf"), "is truncated"},
        {"no last record", SampleBytes("no_eof.emf"), "is truncated"},
        {"frame too large", SampleBytes("frame_too_large.emf"), "too large"},
        {"WMF record past the end", SampleBytes("record_past_end.wmf"), "reaches past the data"},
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

TEST_F(MetafileTest, APdfGetsTheDrawingAsVectors)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(file);
        writer.setResolution(96);
        QPainter painter(&writer);
        TCanvas canvas;
        canvas.SetHandle(CreatePainterDC(&painter));
        Integer top = 0;
        for (const char* name : {"text_polygon.emf", "text_placeable.wmf"}) {
            TMetafile metafile;
            metafile.LoadFromBytes(SampleBytes(name));
            canvas.StretchDraw(Bounds(0, top, 384, 192), &metafile);
            top += 200;
        }
        HDC dc = canvas.GetHandle();
        canvas.SetHandle(0);
        DeleteDC(dc);
    }
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    ASSERT_TRUE(images.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(images.readAllStandardOutput()).trimmed().count(u'\n'), 1) << "a header and no picture";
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
