// Exporting prepared pages through a filter that records what it is given.
#include "fakes/ReportFakes.h"

#include "GuiDriver.h"
#include "zmoClass.h"
#include "zmoExportFilter.h"
#include "zmoPreviewPages.h"
#include "zmoReportLibrary.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a real export filter: each call from the exporter becomes one line of Log, in the
// order it arrives, so a test can compare a whole export as one string list. The dialog answers
// with DialogResult instead of opening, and Start succeeds without making a file.
class TRecordingFilter : public TzmoExportFilter {
    T_CLASS(TRecordingFilter, TzmoExportFilter)
public:
    using TzmoExportFilter::TzmoExportFilter;
    TModalResult ShowModal() override
    {
        Log << QStringLiteral("Dialog");
        return DialogResult;
    }
    bool Start() override
    {
        Log << QStringLiteral("Start");
        return true;
    }
    void StartPage(TzmoPage*, Integer Index) override { Log << QStringLiteral("StartPage %1").arg(Index); }
    // An entry is the object's name, and a memo adds a space and its trimmed text, as in "Memo of
    // 3".
    void ExportObject(TzmoComponent* Object) override
    {
        String entry = Object->GetName();
        if (auto* memo = dynamic_cast<TzmoMemoView*>(Object))
            entry += u' ' + memo->GetText().trimmed();
        // Logged before the throw, so the object that fails still shows in the log.
        Log << entry;
        // The whole entry is compared, so a memo is picked by name and text together: "Memo of 3",
        // not "Memo".
        if (entry == FailOn)
            throw Exception(QStringLiteral("disk full"));
    }
    void FinishPage(TzmoPage*, Integer Index) override { Log << QStringLiteral("FinishPage %1").arg(Index); }
    void Finish() override { Log << QStringLiteral("Finish"); }

    QStringList Log;
    TModalResult DialogResult = mrOk;
    String FailOn;
};

// Prepares three pages from one template page, each with a header, a data band holding a memo, and
// a footer.
class PreparedPagesExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeReportLibrary();
        // The engine class is set just while the report is constructed, so that reports made later
        // do not get the fake engine.
        zmoEngineClass = TFakeEngine::StaticClass();
        report = std::make_unique<TzmoReport>(nullptr);
        zmoEngineClass = nullptr;
        pages = dynamic_cast<TzmoPreviewPages*>(report->PreviewPages());
        auto* page = new TzmoReportPage(report.get());
        page->SetName("Page1");
        auto* header = new TzmoPageHeader(page);
        header->SetName("Header");
        header->SetBounds(0, 0, 700, 20);
        auto* band = new TzmoMasterData(page);
        band->SetName("Data");
        band->SetBounds(0, 40, 700, 20);
        auto* memo = new TzmoMemoView(band);
        memo->SetName("Memo");
        memo->SetBounds(10, 40, 100, 20);
        // The total is known once all pages are prepared; with three pages the memo reads "of 3".
        memo->SetText("of [TotalPages#]");
        auto* footer = new TzmoPageFooter(page);
        footer->SetName("Footer");
        footer->SetBounds(0, 900, 700, 20);
        // The template page is handed over before the pass begins, because the pages and objects
        // added afterwards refer to it.
        pages->Initialize();
        pages->AddSourceObjects(page);
        pages->BeginPass();
        for (int i = 0; i < 3; ++i) {
            pages->AddPage(page);
            for (TzmoComponent* object : {static_cast<TzmoComponent*>(header), static_cast<TzmoComponent*>(band),
                                          static_cast<TzmoComponent*>(footer)})
                pages->AddObject(dynamic_cast<TzmoReportComponent*>(object));
        }
        pages->Finish();
        filter.ShowDialog = false;
    }
    // The expected log of one exported page. Index counts from 0, and the page background comes
    // before the page's own objects.
    static QStringList Page(Integer Index, QStringList Objects)
    {
        return QStringList{QStringLiteral("StartPage %1").arg(Index), "_pagebackground"} + Objects
               + QStringList{QStringLiteral("FinishPage %1").arg(Index)};
    }

    // Declared before the report, so it is destroyed after it.
    TGuiDriver driver;
    std::unique_ptr<TzmoReport> report;
    TzmoPreviewPages* pages = nullptr;
    TRecordingFilter filter{nullptr};
};

} // namespace

TEST_F(PreparedPagesExport, PagesReachTheFilterInOrder)
{
    const QStringList all{"Header", "Data", "Memo of 3", "Footer"};
    struct Case {
        const char* Name;
        std::function<void(TRecordingFilter&)> Setup;
        QStringList Log;
    };
    // PageNumbers counts from 1 and the log from 0, so "2-3" gives pages 1 and 2. Suppressing
    // keeps the header on the first page and the footer on the last. Without a preview the current
    // page is the first one.
    const Case cases[] = {
        {"all", [](TRecordingFilter&) {}, QStringList{"Start"} + Page(0, all) + Page(1, all) + Page(2, all) + QStringList{"Finish"}},
        {"page list", [](TRecordingFilter& f) { f.PageNumbers = "2-3"; },
         QStringList{"Start"} + Page(1, all) + Page(2, all) + QStringList{"Finish"}},
        {"no repeated headers and footers", [](TRecordingFilter& f) { f.SuppressPageHeadersFooters = true; },
         QStringList{"Start"} + Page(0, {"Header", "Data", "Memo of 3"}) + Page(1, {"Data", "Memo of 3"})
             + Page(2, {"Data", "Memo of 3", "Footer"}) + QStringList{"Finish"}},
        {"current page without a preview", [](TRecordingFilter& f) { f.CurPage = true; },
         QStringList{"Start"} + Page(0, all) + QStringList{"Finish"}},
        {"dialog cancelled",
         [](TRecordingFilter& f) {
             // The loop turns the dialog off before Setup runs, so this case has to turn it on
             // again. Cancelling ends the export before Start.
             f.ShowDialog = true;
             f.DialogResult = mrCancel;
         },
         {"Dialog"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new filter for each case keeps the settings and the log of one case out of the next.
        TRecordingFilter recording(nullptr);
        recording.ShowDialog = false;
        c.Setup(recording);
        EXPECT_EQ(pages->Export(&recording), recording.DialogResult == mrOk);
        EXPECT_EQ(recording.Log, c.Log);
        // The filter is tied to the report even when its dialog was cancelled.
        EXPECT_EQ(recording.Report.Get(), report.get());
    }
    EXPECT_FALSE(pages->Export(nullptr));
}

// A progress handler that draws the other pages drops the page to export
// from a cache of one page: the page is taken after the progress.
TEST_F(PreparedPagesExport, AProgressHandlerThatDrawsOtherPagesLeavesThePageToExport)
{
    // With room for one page, each page the handler draws pushes out the one before.
    report->GetPreviewOptions()->PagesInCache = 1;
    report->OnProgress = [this](TzmoReport*, TzmoProgressType Type, Integer) {
        if (Type == ptExporting)
            for (Integer i = 0; i < pages->Count(); ++i)
                pages->GetPage(i);
    };
    filter.ShowProgress = true;
    const QStringList all{"Header", "Data", "Memo of 3", "Footer"};
    EXPECT_TRUE(pages->Export(&filter));
    report->OnProgress = nullptr;
    EXPECT_EQ(filter.Log, QStringList{"Start"} + Page(0, all) + Page(1, all) + Page(2, all) + QStringList{"Finish"});
}

// An exception from ExportObject does not leave Export: the footer is skipped, but FinishPage and
// Finish still run, and Export returns false.
TEST_F(PreparedPagesExport, AFilterErrorIsReported)
{
    filter.FailOn = "Memo of 3";
    filter.PageNumbers = "2";
    EXPECT_FALSE(pages->Export(&filter));
    EXPECT_EQ(filter.Log, (QStringList{"Start", "StartPage 1", "_pagebackground", "Header", "Data", "Memo of 3",
                                       "FinishPage 1", "Finish"}));
    EXPECT_TRUE(report->Errors()->IndexOf("disk full") >= 0);
    // Fatal on failure, because the next line reads the first box.
    ASSERT_EQ(driver.MessageBoxes.size(), 1u);
    EXPECT_TRUE(driver.MessageBoxes[0].Text.contains("disk full")) << driver.MessageBoxes[0].Text.toStdString();
}
