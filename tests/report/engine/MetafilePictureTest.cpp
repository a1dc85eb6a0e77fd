// Metafile pictures in reports: from a blob field and from the template,
// kept byte for byte, and printed to a PDF as they were drawn.
#include "EngineFixture.h"

#include "IniFiles.h"
#include "LinkedPictureProbe.h"
#include "MemDataSet.h"
#include "zmoClass.h"
#include "zmoPreviewPages.h"
#include "zmoPrinter.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>

namespace {

// The samples of tools/make-metafile-samples.py: a blue square and a red
// circle on a frame of 192 x 96 pixels.
QByteArray Sample(const char* Folder, const char* Name)
{
    QFile file(QStringLiteral(CJ_METAFILE_SAMPLES "/%1/%2").arg(QLatin1String(Folder), QLatin1String(Name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Saved(TGraphic* Graphic)
{
    TMemoryStream stream;
    Graphic->SaveToStream(&stream);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

class MetafilePicture : public TEngineFixture {
protected:
    void SetUp() override
    {
        TEngineFixture::SetUp();
        emf = Sample("metafile_emf", "shapes.emf");
        wmf = Sample("metafile_wmf", "shapes_placeable.wmf");
        ASSERT_FALSE(emf.isEmpty());
        // A memory table holds the blob: the SQLite query reads a BLOB
        // column as a number.
        pics.AddColumn("pic", ftBlob);
        pics.AddRow({Variant(QString::fromLatin1(emf))});
        auto* dataSet = new TzmoDBDataset(owner.get());
        dataSet->SetName("Pics");
        dataSet->SetDataSet(&pics);
        report->DataSets()->Add(dataSet);
        TzmoReportPage* page = AddPage("Page1");
        TzmoDataBand* band = AddMaster(page, "MasterData1", 0, 120, dataSet);
        fromBlob = AddPicture(band, "BlobPicture", 0);
        fromBlob->SetDataSet(band->GetDataSet());
        fromBlob->SetDataField("pic");
        fromTemplate = AddPicture(band, "TemplatePicture", 400);
        TMemoryStream stream;
        stream.WriteBuffer(wmf.constData(), Integer(wmf.size()));
        ASSERT_EQ(fromTemplate->LoadPictureFromStream(&stream), S_OK);
    }
    void TearDown() override
    {
        zmoFreePrinters();
        TEngineFixture::TearDown();
    }
    // The report saved with Bytes as the template picture and read back.
    std::unique_ptr<TzmoReport> SavedWithTemplatePicture(const QByteArray& Bytes)
    {
        TMemoryStream source;
        source.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
        EXPECT_EQ(fromTemplate->LoadPictureFromStream(&source), S_OK);
        TMemoryStream stream;
        report->SaveToStream(&stream);
        stream.SetPosition(0);
        auto copy = std::make_unique<TzmoReport>(nullptr);
        copy->GetEngineOptions()->NewSilentMode = simSilent; // the copy lacks the fixture's dataset
        copy->LoadFromStream(&stream);
        return copy;
    }
    TzmoPictureView* AddPicture(TzmoComponent* Band, const String& Name, Extended Left)
    {
        auto* view = new TzmoPictureView(Band);
        view->SetName(Name);
        view->SetBounds(Left, 10, 192, 96);
        return view;
    }
    // The printed first page at 96 dots an inch.
    QImage PrintedPage()
    {
        SetUserConfigDirForTesting(folder.path());
        {
            TIniFile settings(folder.filePath("printing.ini"));
            settings.WriteString("Printing", "PdfFile", folder.filePath("pictures.pdf"));
            settings.WriteString("Printing", "Default", "PDF");
        }
        zmoFreePrinters();
        auto restore = qScopeGuard([] { SetUserConfigDirForTesting(""); });
        report->GetPrintOptions()->ShowDialog = false;
        auto* pages = dynamic_cast<TzmoPreviewPages*>(report->PreviewPages());
        if (!pages || !pages->Print())
            return {};
        QProcess pdftoppm;
        pdftoppm.start("pdftoppm", {"-r", "96", "-png", "-singlefile", "-f", "1", "-l", "1",
                                    folder.filePath("pictures.pdf"), folder.filePath("page")});
        pdftoppm.waitForFinished();
        return QImage(folder.filePath("page.png"));
    }

    TMemDataSet pics{nullptr};
    QByteArray emf, wmf;
    TzmoPictureView* fromBlob = nullptr;
    TzmoPictureView* fromTemplate = nullptr;
};

} // namespace

// A placeable or plain WMF, or the layer's own recording, is saved and
// read back as the same metafile, in the template and in the prepared
// pages' picture cache.
TEST_F(MetafilePicture, ATemplateKeepsTheBytes)
{
    TMetafile recorded;
    recorded.SetWidth(192);
    recorded.SetHeight(96);
    delete new TMetafileCanvas(&recorded, 0);
    for (const QByteArray& bytes : {wmf, Sample("metafile_wmf", "shapes_plain.wmf"), Saved(&recorded)}) {
        SCOPED_TRACE(bytes.left(4).toHex().toStdString());
        const auto copy = SavedWithTemplatePicture(bytes);
        auto* picture = dynamic_cast<TzmoPictureView*>(copy->FindObject("TemplatePicture"));
        ASSERT_TRUE(picture);
        ASSERT_TRUE(picture->GetPicture()->GetGraphic());
        EXPECT_EQ(Saved(picture->GetPicture()->GetGraphic()), bytes);
        EXPECT_EQ(picture->GetPicture()->GetWidth(), 192);

        TzmoPictureCache cache;
        cache.AddPicture(picture);
        picture->GetPicture()->SetGraphic(nullptr);
        cache.GetPicture(picture);
        ASSERT_TRUE(picture->GetPicture()->GetGraphic());
        EXPECT_EQ(Saved(picture->GetPicture()->GetGraphic()), bytes);
    }
}

// A template's metafile picture whose text would link a picture file, or a
// PNG whose data is an SVG naming a file and a FIFO, into the SVG it is
// drawn through shows its shapes and opens no file.
TEST_F(MetafilePicture, ATemplatePictureOpensNoFileItsTextNames)
{
    for (const auto& [folder, name] :
         {std::pair("metafile_emf", "text_link.emf"), std::pair("metafile_emf", "text_nested_link.emf"),
          std::pair("metafile_wmf", "text_link.wmf"), std::pair("metafile_wmf", "text_nested_link.wmf")}) {
        SCOPED_TRACE(name);
        TLinkedPictureProbe probe;
        const auto copy = SavedWithTemplatePicture(probe.Linking(Sample(folder, name)));
        auto* picture = dynamic_cast<TzmoPictureView*>(copy->FindObject("TemplatePicture"));
        ASSERT_TRUE(picture);
        picture->SetBounds(0, 0, 192, 96);
        TBitmap paper;
        paper.SetSize(192, 96);
        picture->Draw(paper.GetCanvas(), 1, 1, 0, 0);
        EXPECT_EQ(paper.GetCanvas()->GetPixel(40, 40), clBlue);
        EXPECT_FALSE(probe.PictureOpened());
    }
}

// A template's metafile picture too costly to draw is refused: the view
// draws nothing of it.
TEST_F(MetafilePicture, ATemplatePictureTooCostlyToDrawIsRefused)
{
    for (const auto& [folder, name] : {std::pair("metafile_emf", "bitmaps_stretched_often.emf"),
                                       std::pair("metafile_wmf", "bitmaps_stretched_often.wmf")}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = Sample(folder, name);
        TMemoryStream stream;
        stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
        TzmoPictureView view(nullptr);
        view.SetBounds(0, 0, 192, 96);
        EXPECT_NE(view.LoadPictureFromStream(&stream), S_OK);
        TBitmap paper;
        paper.SetSize(192, 96);
        view.Draw(paper.GetCanvas(), 1, 1, 0, 0);
        EXPECT_NE(paper.GetCanvas()->GetPixel(40, 40), clBlue);
    }
}

// Older templates name a metafile picture's class TzmoMetafileData.
TEST_F(MetafilePicture, ATemplateOfTheOlderMetafileClassKeepsItsPicture)
{
    TClass older = GetClass(QStringLiteral("TzmoMetafileData"));
    ASSERT_TRUE(older);
    std::unique_ptr<TGraphic> graphic(dynamic_cast<TGraphic*>(CreateInstance(older)));
    ASSERT_TRUE(graphic);
    TMemoryStream bytes;
    bytes.WriteBuffer(emf.constData(), Integer(emf.size()));
    bytes.SetPosition(0);
    graphic->LoadFromStream(&bytes);
    fromTemplate->GetPicture()->SetGraphic(graphic.get());
    TMemoryStream stream;
    report->SaveToStream(&stream);
    stream.SetPosition(0);
    auto copy = std::make_unique<TzmoReport>(nullptr);
    copy->GetEngineOptions()->NewSilentMode = simSilent;
    copy->LoadFromStream(&stream);
    auto* picture = dynamic_cast<TzmoPictureView*>(copy->FindObject("TemplatePicture"));
    ASSERT_TRUE(picture && picture->GetPicture()->GetGraphic());
    EXPECT_EQ(picture->GetPicture()->GetGraphic()->ClassName(), QStringLiteral("TzmoMetafileData"));
    EXPECT_EQ(Saved(picture->GetPicture()->GetGraphic()), emf);
    EXPECT_EQ(picture->GetPicture()->GetWidth(), 192);
}

TEST_F(MetafilePicture, BlobAndTemplatePicturesPrintAsDrawn)
{
    ASSERT_TRUE(Prepare());
    const QImage page = PrintedPage();
    ASSERT_FALSE(page.isNull());
    // The band starts at the 10 mm margins (38 pixels); each picture's
    // square and circle lie 8 .. 88 and 104 .. 184 pixels into its frame.
    const QPoint band(38, 38 + 10);
    for (const Integer left : {0, 400}) {
        SCOPED_TRACE(left);
        const QPoint frame = band + QPoint(left, 0);
        EXPECT_EQ(page.pixelColor(frame + QPoint(12, 12)), QColor(Qt::blue));
        EXPECT_EQ(page.pixelColor(frame + QPoint(84, 84)), QColor(Qt::blue));
        EXPECT_EQ(page.pixelColor(frame + QPoint(144, 48)), QColor(Qt::red));
        EXPECT_EQ(page.pixelColor(frame + QPoint(96, 48)), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(frame + QPoint(4, 4)), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(frame + QPoint(108, 12)), QColor(Qt::white)) << "outside the circle";
    }
}
