// The journal entry window without a display, on a journal of --rows=N
// (or JOURNAL_ROWS) rows, 100,000 by default, or on a copy of the journal
// file JOURNAL_FILE names: showing the window (the journal read and the
// status totals) with the resident memory it adds per row, recording one
// income row through 保存记录 (to the status totals), and editing the
// amount of the first amount row through 保存修改, which walks every later
// balance, beside the sqlite3 shell rewriting the same balances. Only the
// show, the click or the save is timed.

#include "AppFolder.h"
#include "BenchJournal.h"
#include "Forms.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit4.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

int JournalRows = 100000;
long long ResidentBeforeShow = 0;

// The program's windows over a generated journal in a private folder that
// stands in for the program's and the configuration folder; the entry
// window shown. Made once for the run.
TForm4& EntryWindow()
{
    static QTemporaryDir folder;
    static TForm4* entry = [] {
        SetUserConfigDirForTesting(folder.path());
        SetAppFolderForTesting(folder.path());
        const String journal = folder.path() + QStringLiteral("/wvk.mdb");
        if (const char* file = std::getenv("JOURNAL_FILE"))
            QFile::copy(QString::fromLocal8Bit(file), journal);
        else
            MakeBenchJournal(journal, DatabasePassword(), JournalRows);
        CreateApplicationForms();
        Form1->Show();
        ResidentBeforeShow = ResidentBytes();
        Form4->Show();
        return Form4;
    }();
    return *entry;
}

// The process's processor time so far.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The processor time, user and system, of the finished child processes so far.
double ChildCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

template <class F>
double SecondsOf(F&& Work)
{
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The entry window's show: the journal read again, its last balance and
// the status totals. The counter is the resident memory the first show
// added, per journal row, as it stands after the last.
void BM_ShowEntryWindow(benchmark::State& state)
{
    TForm4& entry = EntryWindow();
    for (auto _ : state)
        state.SetIterationTime(SecondsOf([&] { entry.FormShow(&entry); }));
    const Integer rows = entry.ADOQuery1->GetRecordCount();
    state.counters["resident_B_per_row"] = double(ResidentBytes() - ResidentBeforeShow) / std::max(rows, 1);
}
BENCHMARK(BM_ShowEntryWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 保存记录 with an income of 123.45. Each click adds its row, so the
// journal grows by one row an iteration, which is nothing beside its size.
// The counter is the processor time of a click.
void BM_RecordIncome(benchmark::State& state)
{
    TForm4& entry = EntryWindow();
    entry.FormShow(&entry);
    double cpu = 0;
    for (auto _ : state) {
        const Integer rows = entry.ADOQuery1->GetRecordCount();
        entry.Edit1->SetText(QStringLiteral("123.45"));
        entry.Edit2->Clear();
        entry.ComboBox1->SetText(QStringLiteral(u"基准收入"));
        const double cpuBefore = CpuSeconds();
        state.SetIterationTime(SecondsOf([&] { entry.ToolButton1Click(entry.ToolButton1); }));
        cpu += CpuSeconds() - cpuBefore;
        if (entry.ADOQuery1->GetRecordCount() != rows + 1 || !entry.Edit1->GetText().isEmpty())
            state.SkipWithError("the income row was not recorded");
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RecordIncome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The yardstick of 保存记录: SQLite's own insert of the same row into the
// same journal, each a transaction of its own, on a connection with the
// program's settings and the statement prepared once.
void BM_SqliteInsertRow(benchmark::State& state)
{
    TForm4& entry = EntryWindow();
    const QByteArray file = (entry.ADOQuery1->GetConnection()->Database().FileName()).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "pragma synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    const QByteArray sql = QStringLiteral(u"insert into xianjing(序号, 日期, 摘要, 收入金额, 余额, 经办人) "
                                          u"values(?, '2016-05-01', '基准收入', '123.45', '1123.45', '')")
                               .toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &insert, nullptr) != SQLITE_OK)
        state.SkipWithError("the insert cannot be prepared");
    Int64 number = 900000000;
    for (auto _ : state) {
        sqlite3_bind_int64(insert, 1, ++number);
        state.SetIterationTime(SecondsOf([&] {
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError("the insert failed");
            sqlite3_reset(insert);
        }));
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteInsertRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 保存修改 on the row after the opening row, its expense alternating
// between two amounts, so that every save changes every later balance.
// The counter is the processor time of a save, which waits for no disk.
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
    double cpu = 0;
    for (auto _ : state) {
        entry.Edit1->Clear();
        entry.Edit2->SetText(amounts[round++ % 2]);
        entry.ComboBox1->SetText(String());
        const double cpuBefore = CpuSeconds();
        state.SetIterationTime(SecondsOf([&] { entry.SaveEdit(); }));
        cpu += CpuSeconds() - cpuBefore;
        if (!entry.Edit2->GetText().isEmpty())
            state.SkipWithError("the edit was not saved");
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditFirstAmountRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The yardstick of 保存修改: the sqlite3 shell making the same change on a
// copy of the journal made before the first save, with the program's
// settings, in one transaction: the second row's expense set, then every
// balance after the first row rewritten by one UPDATE ... FROM over a
// running sum. Run with --benchmark_enable_random_interleaving=true so
// that its repetitions alternate with BM_EditFirstAmountRow's. The counter
// is the processor time of the shell's run.
void BM_SqliteShellBalanceUpdate(benchmark::State& state)
{
    TForm4& entry = EntryWindow();
    static QTemporaryDir folder;
    const String copy = folder.path() + QStringLiteral("/shell.mdb");
    if (!QFile::exists(copy))
        QFile::copy(entry.ADOQuery1->GetConnection()->Database().FileName(), copy);
    const String amounts[] = {QStringLiteral("1011.25"), QStringLiteral("23.5")};
    int round = 0;
    double cpu = 0;
    for (auto _ : state) {
        const String script =
            QStringLiteral(u"pragma synchronous=FULL; pragma cache_size=-65536; begin;"
                           u" update xianjing set 支出金额='%1', 收入金额=''"
                           u"  where rowid=(select rowid from xianjing order by 序号 limit 1 offset 1);"
                           u" update xianjing set 余额=w.b from (select rowid as r, sum(case when 序号=0 then 余额"
                           u"  else coalesce(收入金额, 0) - coalesce(支出金额, 0) end)"
                           u"  over (order by 序号 rows unbounded preceding) as b from xianjing) as w"
                           u"  where xianjing.rowid=w.r and xianjing.序号<>0;"
                           u" commit;")
                .arg(amounts[round++ % 2]);
        QProcess shell;
        const double cpuBefore = ChildCpuSeconds();
        state.SetIterationTime(SecondsOf([&] {
            shell.start(QStringLiteral("sqlite3"), {copy, script});
            shell.waitForFinished(-1);
        }));
        cpu += ChildCpuSeconds() - cpuBefore;
        if (shell.exitCode() != 0 || !shell.readAllStandardError().isEmpty())
            state.SkipWithError("the sqlite3 shell failed");
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SqliteShellBalanceUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Repetitions(5)->ReportAggregatesOnly(true);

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
