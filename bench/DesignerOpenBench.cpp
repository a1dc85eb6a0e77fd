// The preview's Edit button on a prepared page of 1,000 memos: from the
// click to the designer window's first paint of the page (the copy into a
// temporary report, the window's construction and show, the workspace's
// paint); beside it, in the same run and interleaved round by round, the
// preview window opening on the same prepared page and painting it.
// Prints both medians in ms and their ratio: designer_open_bench [--rounds=N]
#include "BenchReport.h"
#include "BenchTiming.h"
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoClass.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoPreview.h"
#include "zmoPreviewForm.h"
#include "zmoPreviewPages.h"
#include "zmoReportLibrary.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A report whose title band holds 40 rows of 25 memos, prepared into one
// page.
std::unique_ptr<TzmoReport> PreparedReport()
{
    auto report = std::make_unique<TzmoReport>(nullptr);
    report->GetEngineOptions()->NewSilentMode = simSilent;
    report->ShowProgress = false;
    auto* page = new TzmoReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    page->SetPaperSize(9);
    page->LeftMargin = page->TopMargin = page->RightMargin = page->BottomMargin = 10;
    auto* title = new TzmoReportTitle(page);
    title->SetName(QStringLiteral("Title"));
    title->SetBounds(0, 0, 718, 40 * 24);
    for (int i = 0; i < 1000; ++i) {
        auto* memo = new TzmoMemoView(title);
        memo->SetName(QStringLiteral("Memo%1").arg(i + 1));
        memo->SetBounds((i % 25) * 28, (i / 25) * 24, 26, 20);
        memo->SetText(QString::number(i + 1));
    }
    if (!report->PrepareReport() || report->PreviewPages()->Count() != 1) {
        std::fprintf(stderr, "the report prepared %d pages: %s\n", int(report->PreviewPages()->Count()),
                     qPrintable(report->Errors()->GetText()));
        std::exit(1);
    }
    return report;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = BenchCount(argc, argv, "--rounds=", 15);
    StartReportBench();
    {
        std::unique_ptr<TzmoReport> report = PreparedReport();
        TForm host(nullptr);
        host.SetBounds(0, 0, 900, 700);
        auto* control = new TzmoPreview(&host);
        control->SetAlign(alClient);
        control->SetParent(&host);
        host.Show();
        report->SetPreview(control);
        Application->ProcessMessages();
        control->SetPageNo(1);

        // The designer's first paint ends its round; it then closes
        // without changes.
        QElapsedTimer timer;
        double painted = 0;
        Integer objects = 0;
        SetShowModalHook([&](TCustomForm& Form) {
            auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form);
            if (!designer)
                return;
            designer->Workspace()->Repaint();
            painted = timer.nsecsElapsed() / 1e6;
            objects = designer->Objects()->GetCount();
        });
        std::vector<double> designerTimes, previewTimes;
        for (int r = 0; r < rounds; ++r) {
            timer.start();
            control->Edit();
            if (objects < 1000) {
                std::fprintf(stderr, "the designer showed %d objects\n", int(objects));
                return 1;
            }
            designerTimes.push_back(painted);
            Application->ProcessMessages();

            timer.start();
            {
                TzmoPreviewForm form(nullptr);
                TzmoPreview* preview = form.PreviewControl();
                preview->Report = report.get();
                preview->PreviewPages = report->PreviewPages();
                form.Init();
                form.Show();
                Application->ProcessMessages();
                preview->SetPageNo(1);
                preview->Workspace()->Repaint();
                previewTimes.push_back(timer.nsecsElapsed() / 1e6);
            }
            Application->ProcessMessages();
        }
        SetShowModalHook(nullptr);
        report->SetPreview(nullptr);
        const double d = BenchMedian(designerTimes), p = BenchMedian(previewTimes);
        std::printf("Edit on a prepared page of 1,000 memos to the designer's first paint: %.3f ms; "
                    "the preview window opening and painting the same page: %.3f ms; ratio %.2f\n",
                    d, p, d / p);
    }
    FinalizeReportLibrary();
    return 0;
}
