// Drawing and printing prepared pages: which views reach which canvas,
// what they are told while they draw, and which sheets a print job makes
// on a recording printer.
#include "fakes/ReportFakes.h"

#include "GuiDriver.h"
#include "zmoClass.h"
#include "zmoPreviewPages.h"
#include "zmoPrinter.h"
#include "zmoReportLibrary.h"
#include "zmoRes.h"

#include "IniFiles.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList& DrawLog()
{
    static QStringList log;
    return log;
}

// Logs its name, whether it was printing and its page's left margin.
class TProbeView : public TzmoShapeView {
    T_CLASS(TProbeView, TzmoShapeView)
public:
    using TzmoShapeView::TzmoShapeView;
    void Draw(TCanvas*, Extended, Extended, Extended, Extended) override
    {
        const auto* page = dynamic_cast<TzmoReportPage*>(Page());
        DrawLog() << QStringLiteral("%1 %2 %3").arg(GetName()).arg(InPrinting).arg(double(page->LeftMargin));
        if (!GetTagStr().isEmpty())
            PrintedTags() << GetTagStr();
    }
    // The page numbers that "Near" carries, in the order drawn.
    static QStringList& PrintedTags()
    {
        static QStringList tags;
        return tags;
    }
};

class PreparedPagesDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeReportLibrary();
        RegisterClass(TProbeView::StaticClass());
        zmoEngineClass = TFakeEngine::StaticClass();
        report = std::make_unique<TzmoReport>(nullptr);
        zmoEngineClass = nullptr;
        pages = dynamic_cast<TzmoPreviewPages*>(report->PreviewPages());
        page = new TzmoReportPage(report.get());
        page->SetName("Page1");
        page->LeftMargin = 10; // 38 pixels
        page->RightMargin = 30;
        page->MirrorMargins = true;
        band = new TzmoMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 100, 700, 40);
        near = Probe(band, "Near", 10);
        Probe(band, "Edge", 770)->SetWidth(10); // left - 20 + 38 lies inside the paper
        Probe(band, "Far", 790)->SetWidth(10);  // just outside it
        Probe(band, "Hidden", 100)->SetPrintable(false);
        memo = new TzmoMemoView(band);
        memo->SetName("Memo1");
        memo->SetBounds(200, 5, 300, 30);
        Prepare(9, 3); // A4, 210 x 297 mm: 794 pixels across
    }
    void TearDown() override
    {
        SetPrinterDevicesForTesting(nullptr);
        zmoFreePrinters();
        zmoExecutePrintDialog = nullptr;
    }
    // Count pages on Paper; "Near" carries each page's number.
    void Prepare(Integer Paper, Integer Count)
    {
        page->SetPaperSize(Paper);
        pages->Clear();
        pages->Initialize();
        pages->AddSourceObjects(page);
        pages->BeginPass();
        for (int i = 0; i < Count; ++i) {
            near->SetTagStr(QString::number(i + 1));
            pages->AddPage(page);
            pages->AddObject(band);
        }
        near->SetTagStr("");
        pages->Finish();
        DrawLog().clear();
        TProbeView::PrintedTags().clear();
    }
    TProbeView* Probe(TzmoBand* Band, const char* Name, Extended Left)
    {
        auto* view = new TProbeView(Band);
        view->SetName(Name);
        view->SetBounds(Left, 5, 50, 30);
        return view;
    }

    TGuiDriver driver;
    std::unique_ptr<TzmoReport> report;
    TzmoPreviewPages* pages = nullptr;
    TzmoReportPage* page = nullptr;
    TzmoMemoView* memo = nullptr;
    TzmoBand* band = nullptr;
    TProbeView* near = nullptr;
};

} // namespace

TEST_F(PreparedPagesDrawing, EachCanvasGetsItsViews)
{
    TBitmap screen;
    screen.SetSize(1000, 1200);
    pages->DrawPage(0, screen.GetCanvas(), 1, 1, 0, 0);
    EXPECT_EQ(DrawLog(), (QStringList{"Near 0 10", "Edge 0 10", "Hidden 0 10"}));

    // Only the parts of the clip count, not the box around them: "Near"
    // (28..118 with the 20-pixel margin) and "Hidden" (118..208) lie between.
    DrawLog().clear();
    HRGN strips = CreateRectRgn(0, 0, 20, 1200);
    HRGN right = CreateRectRgn(300, 0, 1000, 1200);
    CombineRgn(strips, strips, right, RGN_OR);
    SelectClipRgn(screen.GetCanvas()->GetHandle(), strips);
    DeleteObject(strips);
    DeleteObject(right);
    pages->DrawPage(0, screen.GetCanvas(), 1, 1, 0, 0);
    EXPECT_EQ(DrawLog(), (QStringList{"Edge 0 10"}));
    SelectClipRgn(screen.GetCanvas()->GetHandle(), 0);

    DrawLog().clear();
    TMetafile metafile;
    metafile.SetWidth(100); // a small recording: every view is drawn all the same
    metafile.SetHeight(100);
    {
        TMetafileCanvas recording(&metafile, 0);
        pages->DrawPage(0, &recording, 1, 1, 0, 0);
    }
    EXPECT_EQ(DrawLog(), (QStringList{"Near 0 10", "Edge 0 10", "Far 0 10", "Hidden 0 10"}));

    DrawLog().clear();
    TzmoPrinterCanvas printer;
    QImage sheet(1000, 1200, QImage::Format_RGB32);
    QPainter sheetPainter(&sheet);
    printer.SetPage(&sheetPainter);
    pages->CopyNo = 2;
    pages->PrintScale = 0.5;
    pages->DrawPage(2, &printer, 1, 1, 0, 0);
    EXPECT_EQ(DrawLog(), (QStringList{"Near 1 10", "Edge 1 10", "Far 1 10"}));
    auto* printedMemo = dynamic_cast<TzmoMemoView*>(pages->GetPage(2)->FindObject(memo->GetName()));
    ASSERT_NE(printedMemo, nullptr);
    EXPECT_EQ((std::tuple{printedMemo->TotalPages, printedMemo->CopyNo, printedMemo->PrintScale}),
              (std::tuple{3, 2, 0.5}));
    for (TzmoComponent* object : pages->GetPage(2)->AllObjects())
        EXPECT_FALSE(object->InPrinting) << object->GetName().toStdString();
    printer.SetPage(nullptr);
}

TEST_F(PreparedPagesDrawing, MirroredMarginsSwapOnEvenPageNumbers)
{
    TBitmap screen;
    screen.SetSize(1000, 1200);
    pages->DrawPage(1, screen.GetCanvas(), 1, 1, 0, 0);
    ASSERT_FALSE(DrawLog().isEmpty());
    EXPECT_EQ(DrawLog().front(), "Near 0 30");
    const auto* drawn = dynamic_cast<TzmoReportPage*>(pages->GetPage(1));
    EXPECT_EQ((std::tuple{drawn->LeftMargin, drawn->RightMargin}), (std::tuple{10.0, 30.0}));

    // The clip region of the canvas comes back as it was.
    HDC dc = screen.GetCanvas()->GetHandle();
    TRect before, after;
    GetClipBox(dc, before);
    pages->DrawPage(0, screen.GetCanvas(), 1, 1, 0, 0);
    GetClipBox(dc, after);
    EXPECT_EQ(before, after);
}

namespace {

// A printer that records, at one pixel a millimetre.
std::shared_ptr<TPrintRecord> UseRecordingPrinter()
{
    TPrinterDeviceInfo device;
    device.Name = "Desk";
    device.Papers = {{1, "Letter", 215.9, 279.4}, {8, "A3", 297, 420}, {9, "A4", 210, 297}, {11, "A5", 148, 210}};
    device.DefaultPaper = 9;
    device.DpiX = device.DpiY = 25;
    device.MarginLeft = device.MarginTop = device.MarginRight = device.MarginBottom = 5;
    device.Record = std::make_shared<TPrintRecord>();
    SetPrinterDevicesForTesting([device] { return TPrinterDeviceList{{device}, "Desk"}; });
    zmoFreePrinters();
    return device.Record;
}

QStringList Sheets(const TPrintRecord& Record)
{
    QStringList sheets;
    for (const TPrintRecord::Page& sheet : Record.Pages)
        sheets << QStringLiteral("%1%2").arg(sheet.Paper).arg(sheet.Orientation == poLandscape ? "L" : "P");
    return sheets;
}

} // namespace

TEST_F(PreparedPagesDrawing, PrintJobsOnARecordingPrinter)
{
    struct Case {
        const char* Name;
        Integer Paper;  // of the 3 prepared pages
        std::function<void(TzmoPrintOptions*, TzmoReportPage*)> Options;
        QStringList Printed; // page numbers in the order drawn
        QStringList Sheets;  // paper number and orientation of each sheet
        QStringList Progress = {}; // the pages the progress names, when given
    };
    const Case cases[] = {
        {"2-3 reversed", 9, [](TzmoPrintOptions* o, TzmoReportPage*) { o->PageNumbers = "2-3"; o->Reverse = true; },
         {"3", "2"}, {"9P", "9P"}},
        {"even", 9, [](TzmoPrintOptions* o, TzmoReportPage*) { o->PrintPages = ppEven; }, {"2"}, {"9P"}},
        {"odd", 9, [](TzmoPrintOptions* o, TzmoReportPage*) { o->PrintPages = ppOdd; }, {"1", "3"}, {"9P", "9P"}},
        {"huge range", 9, [](TzmoPrintOptions* o, TzmoReportPage*) { o->PageNumbers = "1-2000000000"; },
         {"1", "2", "3"}, {"9P", "9P", "9P"}},
        {"collated duplex copies", 9,
         [](TzmoPrintOptions* o, TzmoReportPage* p) {
             o->Copies = 2;
             p->Duplex = dmVertical;
         },
         {"1", "2", "3", "1", "2", "3"}, {"9P", "9P", "9P", "9P", "9P", "9P", "9P", "9P"}}, // a blank after each copy
        {"split A3 on A4", 8,
         [](TzmoPrintOptions* o, TzmoReportPage*) {
             o->PageNumbers = "1";
             o->PrintMode = pmSplit;
             o->PrintOnSheet = 9;
         },
         {"1"}, {"9L", "9L"}}, // "Near" lies on the left sheet only
        {"join A5 on A4", 11,
         [](TzmoPrintOptions* o, TzmoReportPage*) {
             o->PrintMode = pmJoin;
             o->PrintOnSheet = 9;
         },
         {"1", "2", "3"}, {"9L", "9L"}, {"2", "3"}},
        {"join collated duplex copies", 11,
         [](TzmoPrintOptions* o, TzmoReportPage* p) {
             o->PrintMode = pmJoin;
             o->PrintOnSheet = 9;
             o->Copies = 2;
             p->Duplex = dmVertical;
         },
         {"1", "1", "2", "2", "3", "3", "1", "1", "2", "2", "3", "3"},
         {"9L", "9L", "9L", "9L", "9L", "9L", "9L", "9L"}, // a blank after each copy's three sheets
         {"1", "2", "3", "1", "2", "3"}},
        {"join Letter on A3", 1,
         [](TzmoPrintOptions* o, TzmoReportPage*) {
             o->PrintMode = pmJoin;
             o->PrintOnSheet = 8;
         },
         {"1", "2", "3"}, {"8P", "8P", "8P"}, {"1", "2", "3"}}, // one whole page a sheet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::shared_ptr<TPrintRecord> record = UseRecordingPrinter();
        page->Duplex = dmNone;
        TzmoPrintOptions* options = report->GetPrintOptions();
        options->Clear();
        options->ShowDialog = false;
        c.Options(options, page);
        Prepare(c.Paper, 3);
        page->Duplex = dmNone;
        const String pageNumbers = options->PageNumbers;
        QStringList progress;
        report->OnProgress = [&](TzmoReport*, TzmoProgressType Type, Integer Page) {
            if (Type == ptPrinting)
                progress << QString::number(Page);
        };
        EXPECT_TRUE(pages->Print());
        report->OnProgress = nullptr;
        if (!c.Progress.isEmpty())
            EXPECT_EQ(progress, c.Progress);
        EXPECT_EQ(TProbeView::PrintedTags(), c.Printed);
        EXPECT_EQ(Sheets(*record), c.Sheets);
        EXPECT_EQ(record->Events, QStringList({"BeginDoc ", "EndDoc"}));
        EXPECT_EQ(options->PageNumbers, pageNumbers);
        EXPECT_EQ(pages->CopyNo, 0);
    }
}

// A print-page handler that draws the other pages drops the page being
// printed from a cache of one page: the job takes it again and prints it.
TEST_F(PreparedPagesDrawing, APrintPageHandlerThatDrawsOtherPagesLeavesThePageToPrint)
{
    std::shared_ptr<TPrintRecord> record = UseRecordingPrinter();
    report->GetPrintOptions()->ShowDialog = false;
    report->GetPreviewOptions()->PagesInCache = 1;
    report->OnPrintPage = [this](TzmoReportPage*, Integer) {
        for (Integer i = 0; i < pages->Count(); ++i)
            pages->GetPage(i);
    };
    EXPECT_TRUE(pages->Print());
    report->OnPrintPage = nullptr;
    EXPECT_EQ(record->Pages.size(), 3u);
    EXPECT_EQ(TProbeView::PrintedTags(), (QStringList{"1", "2", "3"}));
}

TEST_F(PreparedPagesDrawing, PrintScalesCancelsAndRestoresOptions)
{
    std::shared_ptr<TPrintRecord> record = UseRecordingPrinter();
    TzmoPrintOptions* options = report->GetPrintOptions();
    options->ShowDialog = false;
    options->PrintMode = pmScale;
    options->PrintOnSheet = 11; // A4 pages on A5 sheets
    EXPECT_TRUE(pages->Print());
    EXPECT_NEAR(double(pages->PrintScale), 148.0 / 210, 1e-6);
    EXPECT_EQ(Sheets(*record), (QStringList{"11P", "11P", "11P"}));

    // Cancel in the progress window aborts the job.
    record = UseRecordingPrinter();
    options->PrintMode = pmDefault;
    report->OnPrintPage = [this](TzmoReportPage*, Integer) { report->SetTerminated(true); };
    EXPECT_TRUE(pages->Print());
    EXPECT_EQ(record->Events, (QStringList{"BeginDoc ", "Abort"}));
    report->OnPrintPage = nullptr;

    // The dialog's choices last for one print; a cancelled dialog prints nothing.
    record = UseRecordingPrinter();
    options->ShowDialog = true;
    zmoExecutePrintDialog = [](TzmoReport* Report, TzmoDuplexMode& Duplex) {
        Report->GetPrintOptions()->PageNumbers = "2";
        Duplex = dmSimplex;
        return true;
    };
    EXPECT_TRUE(pages->Print());
    EXPECT_EQ(TProbeView::PrintedTags().last(), "2");
    EXPECT_EQ(record->Pages.size(), 1u);
    EXPECT_EQ(record->Pages[0].Duplex, pdSimplex);
    EXPECT_EQ(options->PageNumbers, "");
    EXPECT_TRUE(options->ShowDialog);
    zmoExecutePrintDialog = [](TzmoReport*, TzmoDuplexMode&) { return false; };
    EXPECT_FALSE(pages->Print());
    EXPECT_EQ(record->Pages.size(), 1u);
}

// The report's silent mode is for loading and preparing; the user who asks
// to print is always told that there is no printer.
TEST_F(PreparedPagesDrawing, WithoutAPrinterTheUserIsToldAndNothingPrints)
{
    SetPrinterDevicesForTesting([] { return TPrinterDeviceList{}; });
    zmoFreePrinters();
    for (TzmoSilentMode mode : {simMessageBoxes, simSilent, simReThrow}) {
        SCOPED_TRACE(int(mode));
        driver.MessageBoxes.clear();
        report->GetEngineOptions()->NewSilentMode = mode;
        EXPECT_FALSE(pages->Print());
        ASSERT_EQ(driver.MessageBoxes.size(), 1u);
        EXPECT_EQ(driver.MessageBoxes[0].Text, "No printers installed on your system");
        EXPECT_EQ(driver.MessageBoxes[0].Caption, zmoResources()->Get("mbError"));
    }
}

// Makes the PDF printer, writing into Dir, the report's printer.
void UsePdfPrinter(const QTemporaryDir& Dir)
{
    SetUserConfigDirForTesting(Dir.path());
    {
        TIniFile settings(Dir.filePath("printing.ini"));
        settings.WriteString("Printing", "PdfFile", Dir.filePath("journal.pdf"));
        settings.WriteString("Printing", "Default", "PDF");
    }
    zmoFreePrinters();
    ASSERT_EQ(zmoPrinters()->Printer()->Name, "PDF");
    SetUserConfigDirForTesting("");
}

String PdfText(const String& FileName)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {FileName, "-"});
    EXPECT_TRUE(pdftotext.waitForFinished());
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// 500 common characters, among them those that share a glyph with a radical
// in some CJK faces (西 with ⻄).
const String CommonCharacters = QStringLiteral(
    u"的一是在不了有和人这中大为上个国我以要他时来用们生"
    u"到作地于出就分对成会可主发年动同工也能下过子说产种"
    u"面而方后多定行学法所民得经十三之进着等部度家电力里"
    u"如水化高自二理起小物现实加量都两体制机当使点从业本"
    u"去把性好应开它合还因由其些然前外天政四日那社义事平"
    u"形相全表间样与关各重新线内数正心反你明看原又么利比"
    u"或但质气第向道命此变条只没结解问意建月公无系军很情"
    u"者最立代想已通并提直题党程展五果料象员革位入常文总"
    u"次品式活设及管特件长求老头基资边流路级少图山统接知"
    u"较将组见计别她手角期根论运农指几九区强放决西被干做"
    u"必战先回则任取据处府研越族增候世造律交王非单才北南"
    u"东销售报告价格市场营财务金收支余额初摘凭证编号科目"
    u"借贷账细记录查询打印预览导保存闭确消帮助户密码登退"
    u"修改删除添选择置库复压缩备份恢名称类型址话注姓门职"
    u"奖费差旅办招待讯福险税息租维采购输包装广宣传培训咨"
    u"审评估诉讼罚款捐赠今早晚春夏秋冬风雨雪云花草树木森"
    u"林河海湖江田土石银铜铁钢米油盐糖茶酒肉鱼鸡鸭牛羊马"
    u"猪狗猫鸟虫红黄蓝绿白黑色光火热冷温暖清楚快慢短远近"
    u"左右低旧坏真假美丑难易忙闲胖瘦男女幼父母兄弟姐妹儿"
    u"朋友师医护士商警察司厨书纸笔墨桌椅窗房屋楼梯床灯车");

TEST_F(PreparedPagesDrawing, PrintedChineseReadsBackAsWritten)
{
    ASSERT_EQ(CommonCharacters.size(), 500);
    QTemporaryDir dir;
    UsePdfPrinter(dir);
    band->SetBounds(0, 100, 700, 900);
    memo->SetBounds(0, 5, 700, 880);
    String text;
    for (qsizetype i = 0; i < CommonCharacters.size(); i += 25)
        text += CommonCharacters.mid(i, 25) + u'\n';
    memo->SetText(text);
    report->GetPrintOptions()->ShowDialog = false;
    for (const char* face : {"Arial", "宋体"}) {
        SCOPED_TRACE(face);
        memo->GetFont()->SetName(QString::fromUtf8(face));
        Prepare(9, 1);
        ASSERT_TRUE(pages->Print());
        String read = PdfText(dir.filePath("journal.pdf"));
        read.remove(QRegularExpression(R"(\s)"));
        EXPECT_EQ(read, CommonCharacters);
    }
}

TEST_F(PreparedPagesDrawing, APrintedPageReachesThePdfPrinter)
{
    QTemporaryDir dir;
    UsePdfPrinter(dir);
    memo->SetText("现金日记帐");
    Prepare(9, 1);
    report->GetPrintOptions()->ShowDialog = false;
    ASSERT_TRUE(pages->Print());

    // The memo's text leaves ink where the memo lies on the sheet.
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm", {"-r", "50", "-png", "-singlefile", dir.filePath("journal.pdf"), dir.filePath("page")});
    ASSERT_TRUE(pdftoppm.waitForFinished());
    const QImage sheet(dir.filePath("page.png"));
    ASSERT_EQ(sheet.size(), QSize(414, 585)); // A4 at 50 dpi
    auto darkIn = [&](QRect Area) {
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            for (int x = Area.left(); x <= Area.right(); ++x)
                if (qGray(sheet.pixel(x, y)) < 200)
                    return true;
        return false;
    };
    // Memo: 10 mm margin + 200..500 pixels across, 105..135 down (96 dpi).
    const double perPixel = 50.0 / 96;
    const QRect memoArea(int((37.8 + 200) * perPixel), int(105 * perPixel), int(300 * perPixel), int(30 * perPixel));
    EXPECT_TRUE(darkIn(memoArea));
    EXPECT_FALSE(darkIn(QRect(0, 300, 413, 280)));

    // The page goes to the printer as text, in the memo's point size: a
    // reader of the file finds it, as one word whose box is the line of a
    // 10 point font: one em, in the Chinese face.
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", dir.filePath("journal.pdf"), "-"});
    ASSERT_TRUE(pdftotext.waitForFinished());
    const String text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QRegularExpression word(R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
    QStringList words;
    double height = 0;
    for (const auto& match : word.globalMatch(text)) {
        words << match.captured(3);
        height = match.captured(2).toDouble() - match.captured(1).toDouble();
    }
    EXPECT_EQ(words, QStringList{"现金日记帐"});
    EXPECT_NEAR(height, 10, 1);
}
