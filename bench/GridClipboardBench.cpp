// grid_clipboard_bench [--rows=N] [--runs=N]: the data grid's clipboard and
// import over a journal of 100,000 rows (or --rows / JOURNAL_ROWS), each
// run interleaved with its comparison:
// - CopyGridToClipboard of the whole grid (offscreen, so the clipboard stays
//   in the process), and each of its five formats written alone with its
//   size, beside `sqlite3 -csv` selecting the same rows and columns;
// - ReadFromFile of the same number of rows of tab-separated text (four
//   columns) into a fresh empty journal, inside one transaction as the
//   journal's own bulk writes run, beside the sqlite3 shell's `.mode tabs`
//   and `.import` of the same file into another fresh journal.
// Prints the medians and the ratios.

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
#include <map>
#include <vector>

namespace {

// A grid over Sql on the journal, as the program opens it.
struct TJournalGrid {
    TADOConnection Connection{nullptr};
    TADOQuery Query{nullptr};
    TDataSource Source{nullptr};
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());

    TJournalGrid(const String& Journal, const String& Sql)
    {
        Connection.SetConnectionString(JournalConnectionString(Journal));
        Query.SetConnection(&Connection);
        Query.SQL()->Add(Sql);
        Query.Open();
        Source.SetDataSet(&Query);
        Grid->SetParent(Form.get());
        Grid->SetDataSource(&Source);
    }
};

const char* const FormatNames[] = {"text", "Unicode text", "CSV", "RTF", "interchange"};

struct TCopyTimes {
    double Copy = 0;
    std::vector<double> FormatTimes;
    std::vector<qint64> FormatSizes;
    QStringList FieldNames;
};

TCopyTimes CopyOnce(const String& Journal)
{
    TCopyTimes times;
    TJournalGrid view(Journal, QStringLiteral(u"select * from xianjing order by 序号"));
    auto start = TBenchClock::now();
    CopyGridToClipboard(view.Grid, true);
    times.Copy = BenchMilliseconds(start, TBenchClock::now());
    const TClass writers[] = {TDBGridQzExportAsText::StaticClass(), TDBGridQzExportAsUnicodeText::StaticClass(),
                              TDBGridQzExportAsCSV::StaticClass(), TDBGridQzExportAsRTF::StaticClass(),
                              TDBGridQzExportAsQZDBIF::StaticClass()};
    for (TClass writer : writers) {
        TMemoryStream stream;
        start = TBenchClock::now();
        WriteGridAs(writer, view.Grid, &stream, true);
        times.FormatTimes.push_back(BenchMilliseconds(start, TBenchClock::now()));
        times.FormatSizes.push_back(stream.GetSize());
    }
    for (Integer i = 0; i < view.Grid->GetVisibleColumns()->GetCount(); ++i)
        times.FieldNames << view.Grid->GetVisibleColumns()->GetColumn(i)->GetFieldName();
    return times;
}

double RunSqlite(const QStringList& Arguments, const QByteArray& Input, const String& Output)
{
    QProcess sqlite;
    sqlite.setStandardOutputFile(Output);
    sqlite.setStandardErrorFile(QProcess::nullDevice());
    const auto start = TBenchClock::now();
    sqlite.start(QStringLiteral("sqlite3"), Arguments);
    sqlite.write(Input);
    sqlite.closeWriteChannel();
    if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed\n");
        std::exit(1);
    }
    return BenchMilliseconds(start, TBenchClock::now());
}

// The grid's import of File into the empty journal Journal, timed from
// the open grid: opening the journal checks its password, which takes
// longer than the import and which the sqlite3 shell does not do.
double ImportOnce(const String& Journal, const String& File)
{
    TJournalGrid view(Journal, QStringLiteral(u"select * from xianjing"));
    for (const char* field : {"序号", "日期", "摘要", "收入金额"})
        view.Grid->GetColumns()->Add()->SetFieldName(QString::fromUtf8(field));
    const auto start = TBenchClock::now();
    view.Connection.BeginTrans();
    TDBGridQzImportAsText reader;
    reader.SetGrid(view.Grid);
    reader.ReadFromFile(File, false);
    view.Connection.CommitTrans();
    return BenchMilliseconds(start, TBenchClock::now());
}

qint64 JournalRows(const String& Journal)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {Journal, QStringLiteral("select count(*) from xianjing")});
    sqlite.waitForFinished(-1);
    return sqlite.readAllStandardOutput().trimmed().toLongLong();
}

} // namespace

int Run(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InitializeLibraries();
    Application->Initialize();
    const int rows = BenchRows(argc, argv);
    const int runs = BenchRuns(argc, argv, 5);

    QTemporaryDir folder;
    const String journal = folder.path() + QStringLiteral("/wvk.mdb");
    const String csv = folder.path() + QStringLiteral("/sqlite.csv");
    MakeBenchJournal(journal, DatabasePassword(), rows);

    std::vector<double> copies, sqliteCopies;
    std::vector<std::vector<double>> formatTimes(5);
    std::vector<qint64> sizes;
    for (int run = 0; run < runs; ++run) {
        const TCopyTimes times = CopyOnce(journal);
        copies.push_back(times.Copy);
        for (size_t f = 0; f < 5; ++f)
            formatTimes[f].push_back(times.FormatTimes[f]);
        sizes = times.FormatSizes;
        sqliteCopies.push_back(RunSqlite(
            {QStringLiteral("-csv"), journal,
             QStringLiteral("select %1 from xianjing order by 序号").arg(times.FieldNames.join(u','))},
            {}, csv));
    }
    std::printf("rows %d, runs %d: copy of the whole grid %.1f ms, sqlite3 -csv %.1f ms, ratio %.2f\n", rows, runs,
                BenchMedian(copies), BenchMedian(sqliteCopies), BenchMedian(copies) / BenchMedian(sqliteCopies));
    for (size_t f = 0; f < 5; ++f)
        std::printf("  %-13s %8.1f ms %10lld bytes\n", FormatNames[f], BenchMedian(formatTimes[f]), (long long)sizes[f]);
    std::fflush(stdout);

    // Tab-separated text of four columns, one line per record.
    const String text = folder.path() + QStringLiteral("/rows.txt");
    {
        QByteArray bytes;
        for (int i = 0; i < rows; ++i)
            bytes += StringToAnsi(QStringLiteral(u"%1\t2016-05-%2\t摘要第%1笔现金往来\t%3\r\n")
                                      .arg(i)
                                      .arg(1 + i % 28, 2, 10, QChar(u'0'))
                                      .arg(10 + i % 97 + (i % 4) * 0.25));
        QFile file(text);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    std::vector<double> imports, sqliteImports;
    for (int run = 0; run < runs; ++run) {
        const String gridJournal = folder.path() + QStringLiteral("/grid%1.mdb").arg(run);
        const String shellJournal = folder.path() + QStringLiteral("/shell%1.mdb").arg(run);
        MakeBenchJournal(gridJournal, DatabasePassword(), 0);
        MakeBenchJournal(shellJournal, DatabasePassword(), 0);
        imports.push_back(ImportOnce(gridJournal, text));
        sqliteImports.push_back(RunSqlite(
            {shellJournal},
            QStringLiteral(".mode tabs\n.import '%1' xianjing\n").arg(text).toUtf8(), QProcess::nullDevice()));
        if (JournalRows(gridJournal) != rows || JournalRows(shellJournal) != rows) {
            std::fprintf(stderr, "an import does not hold %d rows: grid %lld, sqlite3 %lld\n", rows,
                         (long long)JournalRows(gridJournal), (long long)JournalRows(shellJournal));
            return 1;
        }
    }
    std::printf("import of %d rows: grid %.1f ms, sqlite3 .import %.1f ms, ratio %.2f\n", rows, BenchMedian(imports),
                BenchMedian(sqliteImports), BenchMedian(imports) / BenchMedian(sqliteImports));
    return 0;
}

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
}
