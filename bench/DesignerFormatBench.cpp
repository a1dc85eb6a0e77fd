// A Bold click on 1,000 selected memos in the designer, end to end (the
// formatting, the undo snapshot SetModified takes and the command state),
// beside SaveToStream of the same report, interleaved round by round.
// designer_format_bench [--rounds=N]
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoClassMemo.h"
#include "zmoDesgn.h"
#include "zmoReportLibrary.h"

#include "BenchReport.h"
#include "BenchTiming.h"

#include <cstdio>

// Measures what one formatting command costs on a large selection, taking a plain save of the same
// report as the yardstick. The report is built in memory and opened in its own designer, and all
// 1,000 memos go into the selection before the first round. Each round then times one Bold click
// and one SaveToStream, so both medians come from the same state of the process.
int main(int argc, char** argv)
{
    const int rounds = BenchCount(argc, argv, "--rounds=", 15);
    StartReportBench();

    TzmoReport report(nullptr);
    report.GetEngineOptions()->NewSilentMode = simSilent;
    auto* page = new TzmoReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    std::vector<TzmoMemoView*> memos;
    for (Integer i = 0; i < 1000; ++i) {
        auto* memo = new TzmoMemoView(page);
        memo->SetName(QStringLiteral("Memo%1").arg(i + 1));
        // Twenty memos to a row: memo 25 lands in column 5 of row 1, at left 160 and top 32.
        memo->SetBounds(10 + i % 20 * 30, 10 + i / 20 * 22, 28, 20);
        memo->SetText(QStringLiteral("金额 %1").arg(i));
        memos.push_back(memo);
    }
    report.DesignReport(false);
    auto* designer = dynamic_cast<TzmoDesignerForm*>(report.Designer);
    Application->ProcessMessages();
    designer->SelectedObjects()->Clear();
    for (TzmoMemoView* memo : memos)
        designer->SelectedObjects()->Add(memo);
    designer->SelectionChanged(nullptr);

    std::vector<double> bold, save;
    for (int round = 0; round < rounds; ++round) {
        bold.push_back(BenchTime([&] {
            // The handler is called directly, so the button is flipped by hand first; successive
            // rounds therefore switch the style back and forth, and each click has a change to
            // make.
            designer->BoldB->SetDown(!designer->BoldB->GetDown());
            designer->ToolButtonClick(designer->BoldB);
        }));
        save.push_back(BenchTime([&] {
            // Made inside the timed call, so each save starts from an empty stream.
            TMemoryStream stream;
            report.SaveToStream(&stream);
        }));
    }
    const double a = BenchMedian(bold), b = BenchMedian(save);
    std::printf("Bold on 1,000 memos %9.3f ms   SaveToStream %9.3f ms   ratio %.2f\n", a, b, a / b);
    designer->SetModified(false);
    designer->Close();
    Application->ProcessMessages();
    return 0;
}
