// Reading and rewriting a journal through the provider, on a journal of
// --rows=N (or JOURNAL_ROWS) rows, 100,000 by default. SQLite's own reading
// of the same file and query in this process is the yardstick for reading:
// both are warm, and both exclude the open and its password check. The
// whole-process comparison with the sqlite3 shell is readjournal's.

#include "BenchJournal.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QString Password = QStringLiteral("273915");
const QString OrderedJournal = QStringLiteral("select * from xianjing order by 序号");
int JournalRows = 100000;

QString JournalFile()
{
    static const QString file = [] {
        // The private temporary folder goes when the program ends.
        QString name = PrivateTempFileName("wvk") + ".mdb";
        MakeBenchJournal(name, Password, JournalRows);
        return name;
    }();
    return file;
}

struct TOpenJournal {
    TADOConnection Connection{nullptr};
    TADOQuery Query{nullptr};
    TOpenJournal()
    {
        Connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + JournalFile()
                                       + ";Jet OLEDB:Database Password=" + Password);
        Connection.Open(); // the password check is not part of the reading
        Query.SetConnection(&Connection);
        Query.SQL()->Add(OrderedJournal);
    }
};

// (a) Open the ordered journal and read every field as text to the end.
void BM_ReadJournalAsStrings(benchmark::State& state)
{
    TOpenJournal journal;
    for (auto _ : state) {
        journal.Query.Close();
        journal.Query.Open();
        qsizetype characters = 0;
        const TFields& fields = journal.Query.Fields();
        for (; !journal.Query.GetEof(); journal.Query.Next())
            for (TField* field : fields)
                characters += field->GetAsString().size();
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_ReadJournalAsStrings)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The yardstick of (a): SQLite steps through the same query on its own open
// connection and gives every column as text.
void BM_SqliteReadAsText(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(JournalFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = OrderedJournal.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        state.SkipWithError("the query cannot be prepared");
    for (auto _ : state) {
        size_t bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
                bytes += size_t(sqlite3_column_bytes(stmt, i));
            }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteReadAsText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The fixed cost of every open: checking the database password against its
// hash, which is slow on purpose.
void BM_PasswordCheck(benchmark::State& state)
{
    const String hash = PasswordHash(Password);
    for (auto _ : state)
        if (!PasswordMatches(hash, Password))
            state.SkipWithError("the password does not match");
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// (b) Set 余额 on every row with Edit and Post in one transaction.
void BM_EditPostEveryBalance(benchmark::State& state)
{
    TOpenJournal journal;
    journal.Query.Open();
    int round = 0;
    for (auto _ : state) {
        ++round;
        journal.Query.First();
        journal.Connection.BeginTrans();
        for (; !journal.Query.GetEof(); journal.Query.Next()) {
            journal.Query.Edit();
            journal.Query.FieldByName("余额")->SetAsString(FloatToStr(round * 1000.5));
            journal.Query.Post();
        }
        journal.Connection.CommitTrans();
    }
}
BENCHMARK(BM_EditPostEveryBalance)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    JournalRows = BenchRows(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
