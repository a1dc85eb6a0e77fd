// Reading and rewriting a 100,000-row journal through the provider, with the
// sqlite3 shell reading the same file as the yardstick for reading.

#include "BenchJournal.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

const QString Password = QStringLiteral("273915");
const QString OrderedJournal = QStringLiteral("select * from xianjing order by 序号");

QString JournalFile()
{
    static const QString file = [] {
        // The private temporary folder goes when the program ends.
        QString name = PrivateTempFileName("wvk") + ".mdb";
        MakeBenchJournal(name, Password, 100000);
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

// The yardstick of (a): the sqlite3 shell on the same file and query.
void BM_Sqlite3Shell(benchmark::State& state)
{
    QString command = "sqlite3 '" + JournalFile() + "' '" + OrderedJournal + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.toUtf8().constData()) != 0)
            state.SkipWithError("the sqlite3 shell failed");
}
BENCHMARK(BM_Sqlite3Shell)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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

BENCHMARK_MAIN();
