/*
 * Checks what views take in when they fetch their data: expressions in tags and links, pictures
 * from files or blob fields, and the hand-over of a picture to the prepared pages. The fixture
 * prepares the script without running the report, so GetData can be called directly on a view.
 * Test pictures differ in size, and their width tells which one was loaded.
 */
#include "fakes/ReportFakes.h"

#include "GuiDriver.h"
#include "MemDataSet.h"
#include "kv_iinterpreter.h"
#include "zmoDataSets.h"
#include "zmoReportLibrary.h"
#include "zmorcClass.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Saving through TBitmap gives bytes in the format the picture view has to read. The returned
// array copies them, so it outlives the stream.
QByteArray BmpOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    TBitmap bitmap;
    bitmap.SetImage(image);
    TMemoryStream out;
    bitmap.SaveToStream(&out);
    return QByteArray(static_cast<const char*>(out.GetMemory()), qsizetype(out.GetSize()));
}

// A failed ASSERT leaves this helper but not the calling test, which goes on and fails later for
// lack of the file.
void WriteFile(const String& Name, const QByteArray& Data)
{
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Data);
}

class ViewData : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvscriptInitialization();
        zmorcClassInitialization();
        report = std::make_unique<TzmoReport>(nullptr);
        auto* page = new TzmoReportPage(report.get());
        page->SetName(QStringLiteral("Page1"));
        shape = new TzmoShapeView(page);
        shape->SetName(QStringLiteral("Shape1"));
        picture = new TzmoPictureView(page);
        picture->SetName(QStringLiteral("Picture1"));
        // The value is itself an expression, hence the inner quotes: <Who> yields the name without
        // them.
        report->Variables()->SetVariable(QStringLiteral("Who"), QStringLiteral("'张三'"));
        ASSERT_TRUE(report->PrepareScript());
    }

    TFakeServices services;
    std::unique_ptr<TzmoReport> report;
    TzmoShapeView* shape = nullptr;
    TzmoPictureView* picture = nullptr;
};

} // namespace

TEST_F(ViewData, TagAndLinkExpressionsExpandAndUnmatchedBracketsStay)
{
    const struct {
        const char* Text;
        const char* Expanded;
    } cases[] = {
        {"金额[1 + 2]元", "金额3元"},
        {"[<Who>]付[2 * 5]", "张三付10"},
        {"前[1 + 2", "前[1 + 2"},
        {"[1 + 1]后[", "2后["},
        {"无括号", "无括号"},
    };
    // GetData replaces the texts in place, so both are set afresh for each case. A bracket without
    // its partner stays as written, even after an earlier pair was expanded: \"[1 + 1]后[\" gives
    // \"2后[\".
    for (const auto& c : cases) {
        shape->SetTagStr(QString::fromUtf8(c.Text));
        shape->SetURL(QString::fromUtf8(c.Text));
        shape->GetData();
        EXPECT_EQ(shape->GetTagStr().toStdString(), c.Expanded);
        EXPECT_EQ(shape->GetURL().toStdString(), c.Expanded);
    }
    EXPECT_EQ(report->ExpandExpressions(QStringLiteral("a<%1 + 1%>b"), QStringLiteral("<%"), QStringLiteral("%>")),
              QStringLiteral("a2b"));
}

TEST_F(ViewData, FileLinksResolveBesideTheTemplateAndMissingFilesClear)
{
    QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("图.bmp")), BmpOf(4, 3));
    QDir(folder.path()).mkdir(QStringLiteral("other"));
    WriteFile(folder.filePath(QStringLiteral("other/wide.bmp")), BmpOf(6, 2));
    WriteFile(folder.filePath(QStringLiteral("broken.bmp")), QByteArray("BM not a picture at all"));
    // No template is written under this name; its folder is what relative links are resolved
    // against.
    report->FileName = folder.filePath(QStringLiteral("report.zmo"));

    // The expression is expanded before the path is resolved, giving 图.bmp beside the template.
    picture->FileLink = QStringLiteral("[IIF(True, '图', 'x')].bmp");
    picture->GetData();
    EXPECT_EQ(picture->GetPicture()->GetWidth(), 4);

    picture->FileLink = folder.filePath(QStringLiteral("other/wide.bmp"));
    picture->GetData();
    EXPECT_EQ(picture->GetPicture()->GetWidth(), 6);

    // The picture loaded above must not linger when the new link fails. The broken file exists and
    // starts like a bitmap, so it fails in decoding rather than in opening.
    for (const char* link : {"missing.bmp", "broken.bmp"}) {
        picture->FileLink = QString::fromLatin1(link);
        picture->GetData();
        EXPECT_EQ(picture->GetPicture()->GetGraphic(), nullptr) << link;
    }
}

TEST_F(ViewData, BlobFieldsGivePictures)
{
    TMemDataSet rows(nullptr);
    rows.AddColumn(QStringLiteral("photo"), ftBlob);
    // Latin-1 maps each byte to one character, so the binary data passes through the string
    // unchanged.
    rows.AddRow({Variant(String::fromLatin1(BmpOf(5, 5)))});
    TzmoDBDataset dataSet(nullptr);
    dataSet.SetDataSet(&rows);
    dataSet.SetUserName(QStringLiteral("Photos"));
    picture->SetDataSet(&dataSet);
    picture->SetDataField(QStringLiteral("photo"));
    dataSet.First();
    picture->GetData();
    EXPECT_EQ(picture->GetPicture()->GetWidth(), 5);
    // The data set is a local and the picture belongs to the fixture, so the link is cut before
    // the data set goes.
    picture->SetDataSet(nullptr);
}

TEST_F(ViewData, AChangedPictureEntersThePreparedPagesOnce)
{
    EXPECT_TRUE(picture->PictureChanged); // set by the script preparation
    TzmoPictureView source(nullptr);
    FakeLog().clear();
    // The first Diff adds the picture to the pages and clears PictureChanged. The second finds the
    // flag clear and writes the same index without adding the picture again.
    const String first = picture->Diff(&source);
    const String second = picture->Diff(&source);
    EXPECT_EQ(FakeLog(), QStringList{QStringLiteral("Pages.AddPicture(Picture1)")});
    EXPECT_FALSE(picture->PictureChanged);
    EXPECT_TRUE(first.contains(QStringLiteral("ImageIndex=\"7\""))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("ImageIndex=\"7\"")));
}

TEST(ReportModelStart, LoadsItsCursors)
{
    TGuiDriver driver;
    InitializeReportLibrary();
    // Comparing with the default cursor shows that each number got a cursor of its own.
    for (TCursor cursor : {crHand, crZoom, crFormat})
        EXPECT_NE(Screen->Cursors(cursor), Screen->Cursors(crDefault)) << cursor;
}
