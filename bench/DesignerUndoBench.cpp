// The designer's undo snapshot and object clipboard beside the template
// calls under them, interleaved round by round: a snapshot (what every
// change adds) beside SaveToStream on reports of 100, 1,000 and 5,000
// memos; Undo beside LoadFromStream of the same template; Copy and Paste of
// 1,000 selected memos beside saving and loading them as a template; and
// the bytes the snapshots hold after 1,000 changes of a 1,000-memo report.
// designer_undo_bench [--rounds=N]
#include "Clipbrd.h"
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoClassMemo.h"
#include "zmoClipboard.h"
#include "zmoDesgn.h"
#include "zmoPreviewPages.h"
#include "zmoReportLibrary.h"

#include "BenchDesigner.h"
#include "BenchReport.h"
#include "BenchTiming.h"

#include <cstdio>
#include <cstring>

namespace {

// Sets the cost of undo snapshots and of the object clipboard against saving and loading the same
// report as a template. MemoReport supplies reports of a chosen size, 20 memos to a row. The main
// function works in three stages: snapshots at three sizes, undo together with the memory that
// many snapshots hold, then copy and paste through a bench designer. The last two stages share one
// report, which is reloaded again and again, so pointers to its objects are looked up anew after a
// load.
std::unique_ptr<TzmoReport> MemoReport(Integer Count)
{
    auto report = std::make_unique<TzmoReport>(nullptr);
    report->GetEngineOptions()->NewSilentMode = simSilent;
    auto* page = new TzmoReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    for (Integer i = 0; i < Count; ++i) {
        auto* memo = new TzmoMemoView(page);
        memo->SetName(QStringLiteral("Memo%1").arg(i + 1));
        memo->SetBounds(10 + i % 20 * 30, 10 + i / 20 * 22, 28, 20);
        memo->GetMemo()->SetText(QStringLiteral("金额 %1").arg(i));
    }
    return report;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = BenchCount(argc, argv, "--rounds=", 15);
    StartReportBench();
    // Shared by the undo buffers and the clipboard, which are given its address; declared first,
    // it outlives them all.
    TzmoPictureCache cache;

    for (Integer count : {100, 1000, 5000}) {
        auto report = MemoReport(count);
        TzmoUndoBuffer buffer(&cache);
        std::vector<double> snapshot, save;
        for (int r = 0; r < rounds; ++r) {
            snapshot.push_back(BenchTime([&] { buffer.AddUndo(report.get()); }));
            save.push_back(BenchTime([&] {
                TMemoryStream stream;
                report->SaveToStream(&stream);
            }));
            // Emptied outside the timing, so that each round's snapshot goes into an empty buffer.
            buffer.ClearUndo();
        }
        const std::string what = "snapshot, " + std::to_string(count) + " memos";
        BenchCompare(what.c_str(), snapshot, "SaveToStream", save);
    }

    auto report = MemoReport(1000);
    {
        TzmoUndoBuffer buffer(&cache);
        TMemoryStream saved;
        report->SaveToStream(&saved);
        std::vector<double> undo, load;
        for (int r = 0; r < rounds; ++r) {
            // Both snapshots are taken before the clock starts; the timing covers GetUndo alone.
            buffer.AddUndo(report.get());
            buffer.AddUndo(report.get());
            undo.push_back(BenchTime([&] { buffer.GetUndo(report.get()); }));
            buffer.ClearUndo();
            // The stream stands at its end after the save, and after each load, so it has to be
            // rewound before it can be read again.
            saved.SetPosition(0);
            load.push_back(BenchTime([&] { report->LoadFromStream(&saved); }));
        }
        BenchCompare("undo, 1000 memos", undo, "LoadFromStream", load);

        // Looked up only after the rounds above, because each of them loads the report anew and an
        // earlier pointer might no longer be valid.
        TzmoComponent* memo = report->FindObject(QStringLiteral("Memo1"));
        for (Integer change = 0; change < 1000; ++change) {
            // Left runs through 0 to 299 and starts over, so change 301 sets it to 1. Neighbouring
            // snapshots always differ in this one value, and the buffer is not cleared in between.
            memo->SetLeft(change % 300);
            buffer.AddUndo(report.get());
        }
        std::printf("snapshots after 1000 changes of 1000 memos: %.1f MB (one template %.1f KB)\n",
                    double(buffer.SnapshotBytes()) / (1024 * 1024), double(saved.GetSize()) / 1024);
    }

    TBenchDesigner designer(nullptr, report.get(), false);
    TzmoPage* page = ObjectCast<TzmoPage>(report->FindObject(QStringLiteral("Page1")));
    designer.Page = page;
    TzmoClipboard clipboard(&designer, &cache);
    std::vector<double> copy, paste, save, load;
    for (int r = 0; r < rounds; ++r) {
        // The selection is filled afresh each round, since the load at the end of the previous one
        // replaced the page and its memos.
        designer.SelectedObjects()->Clear();
        for (TzmoComponent* object : page->Objects())
            designer.SelectedObjects()->Add(object);
        copy.push_back(BenchTime([&] { clipboard.Copy(); }));
        // A copy of the list, kept to tell the pasted objects from those that were there before.
        std::vector<TzmoComponent*> before = page->Objects();
        paste.push_back(BenchTime([&] { clipboard.Paste(); }));
        if (r == 0)
            std::printf("copied %d objects, %lld characters; pasted %d\n", designer.SelectedObjects()->GetCount(),
                        (long long)Clipboard()->GetAsText().size(), page->ObjectCount() - Integer(before.size()));
        // Deletes what was pasted, so that each round copies 1,000 memos again and the save below
        // writes the same amount. It walks a copy of the list because deleting an object can
        // change the page's own.
        for (TzmoComponent* object : std::vector<TzmoComponent*>(page->Objects()))
            if (std::find(before.begin(), before.end(), object) == before.end())
                delete object;
        // Both lists may still point to objects just deleted or about to be replaced by the load,
        // so they are emptied first.
        designer.Objects()->Clear();
        designer.SelectedObjects()->Clear();
        // Lives outside the timed calls because the load reads back what the save has just
        // written.
        TMemoryStream stream;
        save.push_back(BenchTime([&] { report->SaveToStream(&stream); }));
        stream.SetPosition(0);
        load.push_back(BenchTime([&] { report->LoadFromStream(&stream); }));
        page = ObjectCast<TzmoPage>(report->FindObject(QStringLiteral("Page1")));
        designer.Page = page;
    }
    BenchCompare("copy, 1000 memos", copy, "save as template", save);
    BenchCompare("paste, 1000 memos", paste, "load as template", load);
    return 0;
}
