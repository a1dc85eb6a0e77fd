// Loading 100,000 records into an in-memory table with a unique integer
// index, once inside an update bracket (one index rebuild at the end) and
// once record by record with shuffled keys, then finding 100,000 keys by
// the index; each step beside SQLite's in-memory database doing the same
// (a table with a unique index, the inserts in one transaction through a
// prepared statement, then the lookups through a prepared statement).
// The runs of all the benchmarks are interleaved in a random order, so the
// machine's load falls on both sides alike; mean, median and spread are
// reported.
#include "MemTableDataQz.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

constexpr Integer RecordCount = 100000;

std::vector<Integer> Keys(bool shuffled)
{
    std::vector<Integer> keys(RecordCount);
    std::iota(keys.begin(), keys.end(), 1);
    if (shuffled)
        std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

// A container with a key and a text column and a unique index on the key.
struct TTable {
    TTable()
    {
        auto* key = Data.GetDataStruct()->CreateField<TMTNumericDataFieldQz>();
        key->SetNumericDataType(fdtIntegerQz);
        key->SetFieldName(QStringLiteral("Key"));
        Data.GetDataStruct()->CreateField<TMTStringDataFieldQz>()->SetFieldName(QStringLiteral("Text"));
        Index = Data.GetRecordsList()->GetIndexes()->Add();
        Index->Fields = QStringLiteral("Key");
        Index->Unique = true;
        Index->Active = true;
    }
    void Load(const std::vector<Integer>& keys)
    {
        TRecordsListQz* list = Data.GetRecordsList();
        const Variant text(QStringLiteral("row"));
        for (Integer key : keys) {
            TMemoryRecordQz* record = list->NewRecord();
            record->SetValue(0, rvkCurrent, Variant(key));
            record->SetValue(1, rvkCurrent, text);
            list->AddRecord(record);
        }
    }
    TMemTableDataQz Data{nullptr};
    TMTIndexQz* Index;
};

void MemTableLoad(benchmark::State& state, bool bracket)
{
    const std::vector<Integer> keys = Keys(!bracket);
    for (auto _ : state) {
        TTable table;
        if (bracket)
            table.Data.GetRecordsList()->BeginUpdate();
        table.Load(keys);
        if (bracket)
            table.Data.GetRecordsList()->EndUpdate();
        if (Integer(table.Index->GetItems().size()) != RecordCount)
            state.SkipWithError("index incomplete");
        state.PauseTiming();
        table.Data.ClearRecords();
        state.ResumeTiming();
    }
}

struct TSqlite {
    TSqlite()
    {
        sqlite3_open(":memory:", &Db);
        sqlite3_exec(Db, "CREATE TABLE t (key INTEGER, text TEXT); CREATE UNIQUE INDEX t_key ON t (key);", nullptr,
                     nullptr, nullptr);
    }
    ~TSqlite() { sqlite3_close(Db); }
    void Load(const std::vector<Integer>& keys)
    {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(Db, "INSERT INTO t VALUES (?, 'row')", -1, &insert, nullptr);
        sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr);
        for (Integer key : keys) {
            sqlite3_bind_int(insert, 1, key);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
    }
    sqlite3* Db = nullptr;
};

void SqliteLoad(benchmark::State& state, bool shuffled)
{
    const std::vector<Integer> keys = Keys(shuffled);
    for (auto _ : state) {
        TSqlite sqlite;
        sqlite.Load(keys);
    }
}

void BM_MemTableLoadInUpdate(benchmark::State& state) { MemTableLoad(state, true); }
void BM_SqliteLoadInTransaction(benchmark::State& state) { SqliteLoad(state, false); }
void BM_MemTableLoadShuffledOneByOne(benchmark::State& state) { MemTableLoad(state, false); }
void BM_SqliteLoadShuffled(benchmark::State& state) { SqliteLoad(state, true); }

void BM_MemTableFindKeys(benchmark::State& state)
{
    TTable table;
    table.Data.GetRecordsList()->BeginUpdate();
    table.Load(Keys(false));
    table.Data.GetRecordsList()->EndUpdate();
    const std::vector<Integer> keys = Keys(true);
    for (auto _ : state) {
        Integer found = 0;
        for (Integer key : keys) {
            Integer position;
            found += table.Index->FindKeyValueIndex(Variant(key), position);
        }
        if (found != RecordCount)
            state.SkipWithError("keys missing");
    }
}

void BM_SqliteFindKeys(benchmark::State& state)
{
    TSqlite sqlite;
    sqlite.Load(Keys(false));
    const std::vector<Integer> keys = Keys(true);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(sqlite.Db, "SELECT rowid FROM t WHERE key = ?", -1, &select, nullptr);
    for (auto _ : state) {
        Integer found = 0;
        for (Integer key : keys) {
            sqlite3_bind_int(select, 1, key);
            found += sqlite3_step(select) == SQLITE_ROW;
            sqlite3_reset(select);
        }
        if (found != RecordCount)
            state.SkipWithError("keys missing");
    }
    sqlite3_finalize(select);
}

// One load or search per run, nine runs each.
void Runs(benchmark::internal::Benchmark* Bench)
{
    Bench->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_MemTableLoadInUpdate)->Apply(Runs);
BENCHMARK(BM_SqliteLoadInTransaction)->Apply(Runs);
BENCHMARK(BM_MemTableLoadShuffledOneByOne)->Apply(Runs);
BENCHMARK(BM_SqliteLoadShuffled)->Apply(Runs);
BENCHMARK(BM_MemTableFindKeys)->Apply(Runs);
BENCHMARK(BM_SqliteFindKeys)->Apply(Runs);

// The runs interleaved unless the command line says otherwise.
int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
