// The designer window's edit commands end to end, interleaved round by
// round with what they are compared to:
// - Undo (the snapshot restored and the pages reloaded) on reports of 100,
//   1,000 and 5,000 memos, beside loading the same report from its
//   template file;
// - Select All and Delete of 1,000 memos, and Align Left of them, beside
//   loading the same template and beside a QGraphicsScene removing and
//   moving 1,000 items;
// - a one-memo nudge by Ctrl+arrow in the workspace and a one-memo Left
//   typed into the inspector, on every size, beside loading the template,
//   and then side by side across the sizes: a small edit should cost the
//   same whatever the page holds, so its growth from 100 to 5,000 memos
//   is printed with it.
// Each command is timed with the paint it asks for; what set it up is
// painted before.
// Prints medians in ms and their ratios: designer_edit_bench [--rounds=N]
// [--memos=N], the last to run one of the sizes alone (for a profile).
#include "BenchReport.h"
#include "BenchTiming.h"
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoClassMemo.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoInsp.h"
#include "zmoReportLibrary.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

// The median ms of each small edit, by the page's memo count.
std::map<std::string, std::map<Integer, double>> SmallEditMedians;

// The milliseconds of a designer command and of the paint it asks for.
template <class F>
double CommandTime(F&& Command)
{
    return BenchTime([&] {
        Command();
        Application->ProcessMessages();
    });
}

// A page of one data band holding Count memos.
void FillReport(TzmoReport* Report, Integer Count)
{
    Report->Clear();
    Report->GetEngineOptions()->NewSilentMode = simSilent;
    auto* page = new TzmoReportPage(Report);
    page->SetName(QStringLiteral("Page1"));
    auto* band = new TzmoMasterData(page);
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 20, 718, 22 * (Count / 25 + 1));
    for (Integer i = 0; i < Count; ++i) {
        auto* memo = new TzmoMemoView(band);
        memo->SetName(QStringLiteral("Memo%1").arg(i + 1));
        memo->SetBounds(i % 25 * 28, i / 25 * 22, 26, 20);
        memo->SetText(QStringLiteral("金额 %1").arg(i));
    }
}

// The memos selected in the designer: the data band's children.
void SelectMemos(TzmoDesignerForm& Designer)
{
    Designer.SelectedObjects()->Clear();
    Designer.SelectedObjects()->Add(Designer.Report->FindObject(QStringLiteral("MasterData1")));
    Designer.SelectAllCmdExecute();
}

void UndoRounds(TzmoDesignerForm& Designer, const String& File, Integer Count, int Rounds)
{
    TzmoReport loaded(nullptr);
    loaded.GetEngineOptions()->NewSilentMode = simSilent;
    std::vector<double> undo, load;
    for (int r = 0; r < Rounds; ++r) {
        Designer.Report->FindObject(QStringLiteral("Memo1"))->SetLeft(100 + r);
        Designer.SetModified(true);
        Application->ProcessMessages();
        undo.push_back(CommandTime([&] { Designer.UndoCmdExecute(); }));
        load.push_back(BenchTime([&] { loaded.LoadFromFile(File); }));
    }
    if (Designer.Report->FindObject(QStringLiteral("Memo1"))->GetLeft() != 0 || loaded.AllObjects().size() < size_t(Count)) {
        std::fprintf(stderr, "undo or load went wrong\n");
        std::exit(1);
    }
    BenchCompare("Undo, " + std::to_string(Count) + " memos", undo, "LoadFromFile of the template", load);
}

// Memo1 alone selected, as a click on it leaves it.
void SelectMemo1(TzmoDesignerForm& Designer)
{
    Designer.SelectedObjects()->Clear();
    Designer.SelectedObjects()->Add(Designer.Report->FindObject(QStringLiteral("Memo1")));
    Designer.SelectionChanged(nullptr);
}

Extended Memo1Left(TzmoDesignerForm& Designer)
{
    return Designer.Report->FindObject(QStringLiteral("Memo1"))->GetLeft();
}

// Ctrl+Right on the workspace, pressed and released.
void Nudge(TzmoDesignerForm& Designer)
{
    Word key = VK_RIGHT;
    Designer.Workspace()->KeyDown(key, TShiftState{ssCtrl});
    key = VK_RIGHT;
    Designer.Workspace()->KeyUp(key, TShiftState{ssCtrl});
}

// Text typed over the Left row of the inspector and Enter pressed.
void TypeLeft(TzmoDesignerForm& Designer, const String& Text)
{
    auto* inspector = static_cast<TzmoObjectInspector*>(Designer.Inspector);
    inspector->SetItemIndex(inspector->Rows.FindRow(QStringLiteral("Left")));
    inspector->Edit1->SetText(Text);
    inspector->Edit1->SetModified(true);
    Char enter = u'\r';
    inspector->Edit1->OnKeyPress(inspector->Edit1, enter);
}

void SmallEditRounds(TzmoDesignerForm& Designer, const String& File, Integer Count, int Rounds)
{
    TzmoReport loaded(nullptr);
    loaded.GetEngineOptions()->NewSilentMode = simSilent;
    std::vector<double> nudged, typed, load;
    SelectMemo1(Designer);
    for (int r = 0; r < Rounds; ++r) {
        const Extended before = Memo1Left(Designer);
        nudged.push_back(CommandTime([&] { Nudge(Designer); }));
        const bool nudgedOne = Memo1Left(Designer) == before + 1;
        // The inspector shows Left in the designer's units.
        typed.push_back(CommandTime([&] { TypeLeft(Designer, QString::number(r % 2 + 1)); }));
        load.push_back(BenchTime([&] { loaded.LoadFromFile(File); }));
        if (!nudgedOne || Memo1Left(Designer) == before + 1) {
            std::fprintf(stderr, "the nudge or the inspector change went wrong\n");
            std::exit(1);
        }
    }
    const std::string memos = ", " + std::to_string(Count) + " memos";
    BenchCompare("Nudge of one memo" + memos, nudged, "LoadFromFile of the template", load);
    BenchCompare("Inspector Left of one memo" + memos, typed, "LoadFromFile of the template", load);
    SmallEditMedians["Nudge of one memo"][Count] = BenchMedian(nudged);
    SmallEditMedians["Inspector Left of one memo"][Count] = BenchMedian(typed);
}

// Each small edit's medians side by side by page size, with the growth
// from the smallest page to the largest: flat when under 1.5 times for
// 50 times the memos.
void PrintSmallEditGrowth()
{
    if (SmallEditMedians.empty())
        return;
    std::printf("\nSmall edits by the page's size (median ms)\n%-28s", "");
    for (const auto& [count, ms] : SmallEditMedians.begin()->second)
        std::printf(" %7d memos", int(count));
    std::printf("   growth\n");
    for (const auto& [what, medians] : SmallEditMedians) {
        std::printf("%-28s", what.c_str());
        for (const auto& [count, ms] : medians)
            std::printf(" %10.3f ms", ms);
        const double growth = medians.rbegin()->second / medians.begin()->second;
        std::printf("   x%.1f %s\n", growth, medians.size() < 2 ? "" : growth < 1.5 ? "flat" : "grows with the page");
    }
}

void EditRounds(TzmoDesignerForm& Designer, const String& File, int Rounds)
{
    TzmoReport loaded(nullptr);
    loaded.GetEngineOptions()->NewSilentMode = simSilent;
    std::vector<double> deleted, aligned, load, sceneRemoved, sceneMoved;
    for (int r = 0; r < Rounds; ++r) {
        deleted.push_back(CommandTime([&] {
            SelectMemos(Designer);
            Designer.DeleteCmdExecute();
        }));
        if (Designer.Report->FindObject(QStringLiteral("Memo1"))) {
            std::fprintf(stderr, "the memos were not deleted\n");
            std::exit(1);
        }
        Designer.UndoCmdExecute();
        SelectMemos(Designer);
        Application->ProcessMessages();
        aligned.push_back(CommandTime([&] { Designer.AlignLeftsBClick(); }));
        if (Designer.Report->FindObject(QStringLiteral("Memo1000"))->GetLeft() != 0) {
            std::fprintf(stderr, "the memos were not aligned\n");
            std::exit(1);
        }
        Designer.UndoCmdExecute();
        Application->ProcessMessages();
        load.push_back(BenchTime([&] { loaded.LoadFromFile(File); }));

        QGraphicsScene scene;
        std::vector<QGraphicsRectItem*> items;
        for (int i = 0; i < 1000; ++i)
            items.push_back(scene.addRect(i % 25 * 28, i / 25 * 22, 26, 20));
        sceneMoved.push_back(BenchTime([&] {
            for (QGraphicsRectItem* item : items)
                item->setX(-item->rect().x());
        }));
        sceneRemoved.push_back(BenchTime([&] {
            for (QGraphicsRectItem* item : items) {
                scene.removeItem(item);
                delete item;
            }
        }));
    }
    BenchCompare("Select All and Delete, 1000 memos", deleted, "LoadFromFile of the template", load);
    BenchCompare("Align Left, 1000 memos", aligned, "LoadFromFile of the template", load);
    BenchCompare("Select All and Delete, 1000 memos", deleted, "QGraphicsScene removing 1000 items", sceneRemoved);
    BenchCompare("Align Left, 1000 memos", aligned, "QGraphicsScene moving 1000 items", sceneMoved);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = BenchCount(argc, argv, "--rounds=", 15);
    const int memos = BenchCount(argc, argv, "--memos=", 0, 0);
    StartReportBench();
    QTemporaryDir folder;
    {
        TzmoReport report(nullptr);
        for (Integer count : {100, 1000, 5000}) {
            if (memos != 0 && memos != count)
                continue;
            const String file = folder.filePath(QStringLiteral("memos%1.zmt").arg(count));
            FillReport(&report, count);
            report.SaveToFile(file);
            SetShowModalHook([&](TCustomForm& Form) {
                auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form);
                if (!designer)
                    return;
                UndoRounds(*designer, file, count, rounds);
                if (count == 1000)
                    EditRounds(*designer, file, rounds);
                SmallEditRounds(*designer, file, count, rounds);
                designer->SetModified(false);
            });
            report.DesignReport();
        }
        SetShowModalHook(nullptr);
    }
    PrintSmallEditGrowth();
    FinalizeReportLibrary();
    return 0;
}
