// The grid library's record sets on large data:
// - membership of a bookmark that is not in a list of 100,000 selected
//   records (every other record of 200,000), beside std::set::find of the
//   same keys;
// - the rebuild of a field's distinct values over the 100,000-row bench
//   journal read through the provider, beside SQLite's own
//   SELECT DISTINCT ... ORDER BY on the same file.
#include "BenchJournal.h"
#include "MemDataSet.h"
#include "ToolCtrlsQz.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <set>

namespace {

constexpr int SelectedCount = 100000;

// The shared keys of both lookup benchmarks. IDs run from 0 to 199,999, and the walk sorts the
// bookmarks by the parity of the record number, 100,000 to each side. The keys in Others are
// therefore real bookmarks of the same data set that a list of Selected does not hold.
struct TSelection {
    TMemDataSet DataSet{nullptr};
    std::vector<String> Selected;
    std::vector<String> Others; // the records between the selected ones
    TSelection()
    {
        DataSet.AddColumn("ID", ftInteger);
        for (int i = 0; i < 2 * SelectedCount; ++i)
            DataSet.AddRow({Variant(i)});
        DataSet.Open();
        for (; !DataSet.GetEof(); DataSet.Next())
            (DataSet.GetRecNo() % 2 ? Selected : Others).push_back(BookmarkToString(DataSet.GetBookmark()));
    }
};

// Built on the first call and kept for the run, so both benchmarks search the same keys and the
// data set is filled only once.
TSelection& Selection()
{
    static TSelection selection;
    return selection;
}

class TBenchBMList : public TBMListQz {
public:
    explicit TBenchBMList(TDataSet* DataSet) : FDataSet(DataSet) {}
    TDataSet* GetDataSet() override { return FDataSet; }

private:
    TDataSet* FDataSet;
};

void BM_BMListFindNewBookmark(benchmark::State& State)
{
    TSelection& selection = Selection();
    TBenchBMList list(&selection.DataSet);
    // Filled before the timed loop, so only the searches are measured.
    for (const String& bookmark : selection.Selected)
        list.AppendItem(bookmark);
    size_t next = 0;
    Integer index = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(list.FindBookmark(selection.Others[next], index));
        // 7919 shares no factor with 100,000, so the walk reaches each key before it repeats one.
        // It wraps for the first time at the 13th step: 13 * 7919 = 102,947 becomes 2,947.
        next = (next + 7919) % selection.Others.size(); // each search misses the cache
    }
}
BENCHMARK(BM_BMListFindNewBookmark)->Unit(benchmark::kMicrosecond);

void BM_StdSetFindNewKey(benchmark::State& State)
{
    TSelection& selection = Selection();
    // The set holds the same keys as the list above, and the same stride picks the missing ones,
    // so the two timings differ only in the container.
    const std::set<String> set(selection.Selected.begin(), selection.Selected.end());
    size_t next = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(set.find(selection.Others[next]));
        next = (next + 7919) % selection.Others.size();
    }
}
BENCHMARK(BM_StdSetFindNewKey)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Distinct values

const QString Password = QStringLiteral("273915");

// The journal is made on the first call and its name kept. Later calls must reuse it, since
// MakeBenchJournal needs a name that does not exist yet.
QString JournalFile()
{
    static const QString file = [] {
        QString name = PrivateTempFileName("wvk") + ".mdb";
        MakeBenchJournal(name, Password, 100000);
        return name;
    }();
    return file;
}

// 日期 has 2,000 distinct values, 摘要 100,000.
const char* const ColumnNames[] = {"日期", "摘要"};

void BM_FieldValueListRebuild(benchmark::State& State)
{
    TADOConnection connection(nullptr);
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + JournalFile()
                                   + ";Jet OLEDB:Database Password=" + Password);
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL()->Add("select * from xianjing");
    query.Open();
    const String column = QString::fromUtf8(ColumnNames[State.range(0)]);
    TDatasetFieldValueListQz list;
    list.SetDataSet(&query);
    for (auto _ : State) {
        // The column is the same in every round; going through the empty name makes the next call
        // a change of name again.
        list.SetFieldName(String());
        list.SetFieldName(column); // out of date: the next request walks
        benchmark::DoNotOptimize(list.GetValues()->GetCount());
    }
    State.SetLabel(QString("%1 distinct").arg(list.GetValues()->GetCount()).toStdString());
}
// The argument is an index into ColumnNames. MakeBenchJournal moves the date on every 50 rows, so
// 0 gives 100,000 / 50 = 2,000 values; the text at 1 carries the row number and never repeats.
BENCHMARK(BM_FieldValueListRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SqliteSelectDistinct(benchmark::State& State)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(JournalFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        State.SkipWithError("cannot open the journal");
        // SQLite may hand out a handle even when opening fails, so it is closed here too; closing
        // a null handle does nothing.
        sqlite3_close(db);
        return;
    }
    // A column name cannot be a bound parameter, so it is put into the text; it comes from the
    // fixed table above.
    const QByteArray sql = QString("SELECT DISTINCT %1 FROM xianjing ORDER BY %1")
                               .arg(QString::fromUtf8(ColumnNames[State.range(0)]))
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    int rows = 0;
    for (auto _ : State) {
        // Counted afresh in each pass, so the label shows the rows of one pass and can be checked
        // against the label of the list benchmark.
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
            ++rows;
        }
        // Rewinds the statement so that the next pass runs the whole query again without preparing
        // it.
        sqlite3_reset(statement);
    }
    State.SetLabel(std::to_string(rows) + " distinct");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteSelectDistinct)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
