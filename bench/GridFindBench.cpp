// grid_find_bench [--rows=N] [--runs=N]: one "下一个" press of the find
// dialog for a text that is in no cell, over a data grid on a journal of
// 100,000 rows (or --rows / JOURNAL_ROWS) opened through the provider's
// query: "<All>", any part, case ignored, display text; a full scan with
// its wrap and the return to the starting record. Beside it, interleaved
// in the same run, a plain loop over the same data set (First/Next with
// its controls disabled) that upper-cases the same columns' display texts
// and looks for the text. Prints the median of each and their ratio.

#include "ADODB.h"
#include "BenchJournal.h"
#include "DBGridQz.h"
#include "DbUtilsQz.h"
#include "Forms.h"
#include "GridLibraryQz.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const String Absent = QStringLiteral(u"不在任何格中");

double FindPress(TDBGridQz* Grid)
{
    const auto start = TBenchClock::now();
    const bool found = Grid->LocateText(nullptr, Absent, tsoCaseInsensitiveQz | tsoAllColumnsQz | tsoDisplayTextQz,
                                        tsdDownQz, tsmAnyPartQz, tsrAllNodesQz, 0);
    const double ms = BenchMilliseconds(start, TBenchClock::now());
    if (found) {
        std::fprintf(stderr, "the absent text was found\n");
        std::exit(1);
    }
    return ms;
}

// The same columns' display texts, upper-cased, record by record.
double PlainLoop(TDataSet* DataSet, const std::vector<TField*>& Fields)
{
    const auto start = TBenchClock::now();
    const String searched = AnsiUpperCase(Absent);
    DataSet->DisableControls();
    Integer matches = 0;
    for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
        for (TField* field : Fields)
            matches += AnsiUpperCase(field->GetDisplayText()).contains(searched);
    DataSet->First();
    DataSet->EnableControls();
    const double ms = BenchMilliseconds(start, TBenchClock::now());
    if (matches) {
        std::fprintf(stderr, "the absent text was found\n");
        std::exit(1);
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InitializeGridLibraryQz();
    Application->Initialize();
    const int rows = BenchRows(argc, argv);
    const int runs = BenchRuns(argc, argv, 5);

    QTemporaryDir folder;
    const String journal = folder.path() + QStringLiteral("/wvk.mdb");
    MakeBenchJournal(journal, DatabasePassword(), rows);
    TADOConnection connection(nullptr);
    connection.SetConnectionString(JournalConnectionString(journal));
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL()->Add(QStringLiteral(u"select * from xianjing order by 序号"));
    query.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&query);
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 900, 600);
    auto* grid = new TDBGridQz(form.get());
    grid->SetParent(form.get());
    grid->SetAlign(alClient);
    grid->SetOptions(grid->GetOptions() + TDBGridOptions{dgRowSelect});
    grid->SetDataSource(&source);
    form->Show();
    // A row in the middle, as a bookkeeper would stand somewhere.
    query.SetRecNo(rows / 2);

    std::vector<TField*> fields;
    for (Integer i = 0; i < grid->GetVisibleColumns()->GetCount(); ++i)
        if (TField* field = grid->GetVisibleColumns()->GetColumn(i)->GetField())
            fields.push_back(field);

    std::vector<double> presses, loops;
    for (int run = 0; run < runs; ++run) {
        presses.push_back(FindPress(grid));
        if (query.GetRecNo() != rows / 2) {
            std::fprintf(stderr, "the search did not return to its record\n");
            return 1;
        }
        loops.push_back(PlainLoop(&query, fields));
        query.SetRecNo(rows / 2);
    }
    const double press = BenchMedian(presses);
    const double loop = BenchMedian(loops);
    std::printf("rows %d, columns %zu, runs %d: find press %.1f ms, plain loop %.1f ms, ratio %.2f\n", rows,
                fields.size(), runs, press, loop, press / loop);
    return 0;
}
