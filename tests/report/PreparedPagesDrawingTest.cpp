// Drawing prepared pages: which views reach which canvas, and what they
// are told while they draw.
#include "fakes/ReportFakes.h"

#include "GuiDriver.h"
#include "zmoClass.h"
#include "zmoPreviewPages.h"
#include "zmoPrinter.h"
#include "zmorcClass.h"

#include <gtest/gtest.h>

namespace {

// One list shared by the views and the tests. It outlives a single test, so SetUp empties it.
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
        // The margin is read while the view draws, since a swap of the margins lasts no longer
        // than that.
        const auto* page = dynamic_cast<TzmoReportPage*>(Page());
        DrawLog() << QStringLiteral("%1 %2 %3").arg(GetName()).arg(InPrinting).arg(double(page->LeftMargin));
    }
};

class PreparedPagesDrawing : public ::testing::Test {
protected:
    // The classes are registered before the report exists, and the pages are prepared in full
    // here, so that a test has nothing to do but draw.
    void SetUp() override
    {
        zmorcClassInitialization();
        zmoClassInitialization();
        RegisterClass(TProbeView::StaticClass());
        // The fake engine class is in force just while the report is constructed, then the global
        // is cleared so that later reports do not pick it up.
        zmoEngineClass = TFakeEngine::StaticClass();
        report = std::make_unique<TzmoReport>(nullptr);
        zmoEngineClass = nullptr;
        pages = dynamic_cast<TzmoPreviewPages*>(report->PreviewPages());
        page = new TzmoReportPage(report.get());
        page->SetName("Page1");
        page->SetPaperSize(9); // 210 x 297 mm: 794 pixels across
        page->LeftMargin = 10;  // 38 pixels
        page->RightMargin = 30;
        // Page numbers that are even swap the two margins, 10 and 30, which makes the swap visible
        // in the log.
        page->MirrorMargins = true;
        auto* band = new TzmoMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 100, 700, 40);
        Probe(band, "Near", 10);
        // Edge starts at 770 - 20 + 38 = 788, short of the 794 pixels of the paper; Far starts at
        // 790 - 20 + 38 = 808, beyond them.
        Probe(band, "Edge", 770)->SetWidth(10);  // left - 20 + 38 lies inside the paper
        Probe(band, "Far", 790)->SetWidth(10);   // just outside it
        // Not printable: drawn on the screen and in a metafile, left out on the printer.
        Probe(band, "Hidden", 100)->SetPrintable(false);
        memo = new TzmoMemoView(band);
        memo->SetName("Memo1");
        memo->SetBounds(200, 5, 300, 30);
        pages->Initialize();
        pages->AddSourceObjects(page);
        // The source objects are added before the pass starts, and the same page and band go in
        // three times, which gives three prepared pages.
        pages->BeginPass();
        for (int i = 0; i < 3; ++i) {
            pages->AddPage(page);
            pages->AddObject(band);
        }
        pages->Finish();
        // Drops whatever was logged while preparing, so the tests see their own drawing alone.
        DrawLog().clear();
    }
    // Returns the view so that the caller can narrow it or make it unprintable.
    TProbeView* Probe(TzmoBand* Band, const char* Name, Extended Left)
    {
        auto* view = new TProbeView(Band);
        view->SetName(Name);
        view->SetBounds(Left, 5, 50, 30);
        return view;
    }

    // Declared first, so it is there before the report and destroyed after it.
    TGuiDriver driver;
    std::unique_ptr<TzmoReport> report;
    TzmoPreviewPages* pages = nullptr;
    TzmoReportPage* page = nullptr;
    TzmoMemoView* memo = nullptr;
};

} // namespace

TEST_F(PreparedPagesDrawing, EachCanvasGetsItsViews)
{
    TBitmap screen;
    screen.SetSize(1000, 1200);
    // The bitmap is 1000 pixels wide and would have room for Far at 808. Far is missing because it
    // lies off the paper, not off the canvas.
    pages->DrawPage(0, screen.GetCanvas(), 1, 1, 0, 0);
    EXPECT_EQ(DrawLog(), (QStringList{"Near 0 10", "Edge 0 10", "Hidden 0 10"}));

    DrawLog().clear();
    TMetafile metafile;
    metafile.SetWidth(100); // a small recording: every view is drawn all the same
    metafile.SetHeight(100);
    {
        // The inner block ends the recording canvas before the log is checked.
        TMetafileCanvas recording(&metafile, 0);
        pages->DrawPage(0, &recording, 1, 1, 0, 0);
    }
    EXPECT_EQ(DrawLog(), (QStringList{"Near 0 10", "Edge 0 10", "Far 0 10", "Hidden 0 10"}));

    DrawLog().clear();
    TzmoPrinterCanvas printer;
    QImage sheet(1000, 1200, QImage::Format_RGB32);
    printer.SetPage(&sheet);
    // Copy number and scale must be set before DrawPage, which hands them to the views.
    pages->CopyNo = 2;
    pages->PrintScale = 0.5;
    // Index 2 is page number 3, which is odd, so the left margin stays 10.
    pages->DrawPage(2, &printer, 1, 1, 0, 0);
    EXPECT_EQ(DrawLog(), (QStringList{"Near 1 10", "Edge 1 10", "Far 1 10"}));
    // The prepared page has its own memo, so it is looked up by name and not taken from the source
    // page.
    auto* printedMemo = dynamic_cast<TzmoMemoView*>(pages->GetPage(2)->FindObject(memo->GetName()));
    ASSERT_NE(printedMemo, nullptr);
    EXPECT_EQ((std::tuple{printedMemo->TotalPages, printedMemo->CopyNo, printedMemo->PrintScale}),
              (std::tuple{3, 2, 0.5}));
    // The log showed 1 during printing; afterwards the flag has to be cleared on each object of
    // the page.
    for (TzmoComponent* object : pages->GetPage(2)->AllObjects())
        EXPECT_FALSE(object->InPrinting) << object->GetName().toStdString();
    // The printer still points to the sheet, which is destroyed before it, so the link is cut
    // here.
    printer.SetPage(nullptr);
}

TEST_F(PreparedPagesDrawing, MirroredMarginsSwapOnEvenPageNumbers)
{
    TBitmap screen;
    screen.SetSize(1000, 1200);
    // Index 1 is page number 2, so the left margin reads 30 while drawing.
    pages->DrawPage(1, screen.GetCanvas(), 1, 1, 0, 0);
    ASSERT_FALSE(DrawLog().isEmpty());
    EXPECT_EQ(DrawLog().front(), "Near 0 30");
    const auto* drawn = dynamic_cast<TzmoReportPage*>(pages->GetPage(1));
    // After drawing, the page has its own margins again.
    EXPECT_EQ((std::tuple{drawn->LeftMargin, drawn->RightMargin}), (std::tuple{10.0, 30.0}));

    // The clip region of the canvas comes back as it was.
    HDC dc = screen.GetCanvas()->GetHandle();
    TRect before, after;
    GetClipBox(dc, before);
    pages->DrawPage(0, screen.GetCanvas(), 1, 1, 0, 0);
    GetClipBox(dc, after);
    EXPECT_EQ(before, after);
}
