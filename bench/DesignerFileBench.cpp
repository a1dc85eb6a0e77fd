// The designer's Open and Save of a template of 1,000 objects: Open from
// the command to the workspace's first paint of the loaded page (the load,
// the designer's reload of its pages and lists, the paint), Save to the
// file written; beside them, interleaved round by round, TzmoReport's own
// LoadFromFile and SaveToFile of the same file.
// Prints the medians in ms and their ratios: designer_file_bench [--rounds=N]
#include "BenchReport.h"
#include "BenchTiming.h"
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoClassMemo.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoReportLibrary.h"

#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// One page: a title band of 40 rows of 25 memos (1,001 objects and the page).
void WriteTemplate(const String& Path)
{
    TzmoReport report(nullptr);
    auto* page = new TzmoReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    auto* title = new TzmoReportTitle(page);
    title->SetName(QStringLiteral("Title"));
    title->SetBounds(0, 20, 718, 40 * 24);
    for (int i = 0; i < 1000; ++i) {
        auto* memo = new TzmoMemoView(title);
        memo->SetName(QStringLiteral("Memo%1").arg(i + 1));
        memo->SetBounds((i % 25) * 28, 20 + (i / 25) * 24, 26, 20);
        memo->SetText(QStringLiteral("金额 %1").arg(i + 1));
    }
    report.SaveToFile(Path);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = BenchCount(argc, argv, "--rounds=", 15);
    StartReportBench();
    QTemporaryDir dir;
    const String path = dir.filePath(QStringLiteral("bench.zmt"));
    const String copy = dir.filePath(QStringLiteral("copy.zmt"));
    WriteTemplate(path);
    std::vector<double> open, load, save, saveToFile;
    {
        TzmoReport report(nullptr);
        report.GetEngineOptions()->NewSilentMode = simSilent;
        SetShowModalHook([&](TCustomForm& Form) {
            auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form);
            if (!designer)
                return;
            TzmoReport plain(nullptr);
            for (int r = 0; r < rounds; ++r) {
                open.push_back(BenchTime([&] {
                    designer->OpenReport(path, false);
                    designer->Workspace()->Repaint();
                }));
                if (r == 0 && designer->Objects()->GetCount() < 1000) {
                    std::fprintf(stderr, "the designer shows %d objects\n", int(designer->Objects()->GetCount()));
                    std::exit(1);
                }
                load.push_back(BenchTime([&] { plain.LoadFromFile(path); }));
                designer->SetModified(true);
                save.push_back(BenchTime([&] { designer->SaveReport(false, false); }));
                saveToFile.push_back(BenchTime([&] { plain.SaveToFile(copy); }));
            }
            designer->Close();
        });
        report.DesignReport();
        SetShowModalHook(nullptr);
    }
    BenchCompare("Open, 1,000 memos", open, "LoadFromFile", load);
    BenchCompare("Save, 1,000 memos", save, "SaveToFile", saveToFile);
    FinalizeReportLibrary();
    return 0;
}
