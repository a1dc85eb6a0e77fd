// grid_export_bench [--rows=N] [--runs=N]: the data grid's CSV export of a
// journal of 100,000 rows (or --rows / JOURNAL_ROWS) beside the sqlite3
// shell writing the same rows and columns of the same file as CSV. Each
// run, interleaved: the connection and query opened, a grid over them and
// its whole-grid CSV export into a temporary file; then `sqlite3 -csv`
// into another. Both files are checked to hold every record. Prints the
// median export time, open-plus-export time (opening checks the journal's
// password), sqlite3 wall time and the ratios of open-plus-export and of
// the export alone to sqlite3.

#include "ADODB.h"
#include "AppFolder.h"
#include "BenchJournal.h"
#include "DBGridQz.h"
#include "DBGridQzImpExp.h"
#include "Forms.h"
#include "Startup.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

qsizetype LineCount(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    return bytes.count('\n') + (bytes.endsWith('\n') || bytes.isEmpty() ? 0 : 1);
}

struct TExportTimes {
    double Export = 0;
    double OpenAndExport = 0;
    QStringList FieldNames;
};

// Opens the journal as the program does and writes the grid over it as CSV,
// without titles so that the file holds one line per record.
TExportTimes ExportOnce(const String& Journal, const String& Output)
{
    TExportTimes times;
    const auto start = TBenchClock::now();
    TADOConnection connection(nullptr);
    connection.SetConnectionString(JournalConnectionString(Journal));
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL()->Add(QStringLiteral(u"select * from xianjing order by 序号"));
    query.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&query);
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* grid = new TDBGridQz(form.get());
    grid->SetParent(form.get());
    TDBGridOptions options = grid->GetOptions();
    options.Exclude(dgTitles);
    grid->SetOptions(options);
    grid->SetDataSource(&source);
    const auto exportStart = TBenchClock::now();
    TDBGridQzExportAsCSV writer;
    writer.SetGrid(grid);
    writer.WriteToFile(Output, true);
    const auto end = TBenchClock::now();
    times.Export = BenchMilliseconds(exportStart, end);
    times.OpenAndExport = BenchMilliseconds(start, end);
    for (Integer i = 0; i < grid->GetVisibleColumns()->GetCount(); ++i)
        times.FieldNames << grid->GetVisibleColumns()->GetColumn(i)->GetFieldName();
    return times;
}

double SqliteOnce(const String& Journal, const QStringList& FieldNames, const String& Output)
{
    QProcess sqlite;
    sqlite.setStandardOutputFile(Output);
    const auto start = TBenchClock::now();
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-csv"), Journal,
                  QStringLiteral("select %1 from xianjing order by 序号").arg(FieldNames.join(u','))});
    if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", sqlite.readAllStandardError().constData());
        std::exit(1);
    }
    return BenchMilliseconds(start, TBenchClock::now());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InitializeLibraries();
    Application->Initialize();
    const int rows = BenchRows(argc, argv);
    const int runs = BenchRuns(argc, argv, 5);

    QTemporaryDir folder;
    const String journal = folder.path() + QStringLiteral("/wvk.mdb");
    const String gridFile = folder.path() + QStringLiteral("/grid.csv");
    const String sqliteFile = folder.path() + QStringLiteral("/sqlite.csv");
    MakeBenchJournal(journal, DatabasePassword(), rows);

    std::vector<double> exports, opensAndExports, sqlites;
    for (int run = 0; run < runs; ++run) {
        const TExportTimes times = ExportOnce(journal, gridFile);
        exports.push_back(times.Export);
        opensAndExports.push_back(times.OpenAndExport);
        sqlites.push_back(SqliteOnce(journal, times.FieldNames, sqliteFile));
        if (LineCount(gridFile) != rows || LineCount(sqliteFile) != rows) {
            std::fprintf(stderr, "a file does not hold %d records: grid %lld, sqlite3 %lld lines\n", rows,
                         (long long)LineCount(gridFile), (long long)LineCount(sqliteFile));
            return 1;
        }
    }
    const double sqlite = BenchMedian(sqlites);
    std::printf("rows %d, runs %d: export %.1f ms, open+export %.1f ms, sqlite3 -csv %.1f ms, ratio %.2f "
                "(export alone %.2f)\n",
                rows, runs, BenchMedian(exports), BenchMedian(opensAndExports), sqlite,
                BenchMedian(opensAndExports) / sqlite, BenchMedian(exports) / sqlite);
    return 0;
}
