// The journal entry window without a display, on a journal of --rows=N
// (or JOURNAL_ROWS) rows, 100,000 by default: recording one income row
// through 保存记录 (to the status totals), and editing the amount of the
// first amount row through 保存修改, which walks every later balance. Only
// the click or the save is timed.

#include "AppFolder.h"
#include "BenchJournal.h"
#include "Forms.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit4.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

int JournalRows = 100000;

// The program's windows over a generated journal in a private folder that
// stands in for the program's and the configuration folder; the entry
// window shown. Made once for the run.
TForm4& EntryWindow()
{
    static QTemporaryDir folder;
    static TForm4* entry = [] {
        SetUserConfigDirForTesting(folder.path());
        SetAppFolderForTesting(folder.path());
        MakeBenchJournal(folder.path() + QStringLiteral("/wvk.mdb"), DatabasePassword(), JournalRows);
        CreateApplicationForms();
        Form1->Show();
        Form4->Show();
        return Form4;
    }();
    return *entry;
}

template <class F>
double SecondsOf(F&& Work)
{
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 保存记录 with an income of 123.45. Each click adds its row, so the
// journal grows by one row an iteration, which is nothing beside its size.
void BM_RecordIncome(benchmark::State& state)
{
    TForm4& entry = EntryWindow();
    entry.FormShow(&entry);
    for (auto _ : state) {
        const Integer rows = entry.ADOQuery1->GetRecordCount();
        entry.Edit1->SetText(QStringLiteral("123.45"));
        entry.Edit2->Clear();
        entry.ComboBox1->SetText(QStringLiteral(u"基准收入"));
        state.SetIterationTime(SecondsOf([&] { entry.ToolButton1Click(entry.ToolButton1); }));
        if (entry.ADOQuery1->GetRecordCount() != rows + 1 || !entry.Edit1->GetText().isEmpty())
            state.SkipWithError("the income row was not recorded");
    }
}
BENCHMARK(BM_RecordIncome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 保存修改 on the row after the opening row, its expense alternating
// between two amounts, so that every save changes every later balance.
void BM_EditFirstAmountRow(benchmark::State& state)
{
    TForm4& entry = EntryWindow();
    entry.FormShow(&entry);
    entry.ADOQuery1->First();
    entry.ADOQuery1->Next();
    entry.ToolButton7Click(entry.ToolButton7);
    const String stored = entry.Edit2->GetText();
    const String amounts[] = {QStringLiteral("1011.25"), stored};
    int round = 0;
    for (auto _ : state) {
        entry.Edit1->Clear();
        entry.Edit2->SetText(amounts[round++ % 2]);
        entry.ComboBox1->SetText(String());
        state.SetIterationTime(SecondsOf([&] { entry.SaveEdit(); }));
        if (!entry.Edit2->GetText().isEmpty())
            state.SkipWithError("the edit was not saved");
    }
}
BENCHMARK(BM_EditFirstAmountRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InitializeLibraries();
    Application->Initialize();
    JournalRows = BenchRows(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
