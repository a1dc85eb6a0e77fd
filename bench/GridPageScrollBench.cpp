// The data grid paging through a journal of --rows=N (or JOURNAL_ROWS)
// rows, 100,000 by default: an offscreen grid of fixed size over the query
// the program's windows use, moved from the first record to the last one
// page at a time through its vertical bar's page-down action, each page
// repainted at once. Prints the page count and the median and p95 time per
// page in milliseconds.

#include "ADODB.h"
#include "AppFolder.h"
#include "BenchJournal.h"
#include "DBGridQz.h"
#include "Forms.h"
#include "GridLibraryQz.h"
#include "Startup.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

class TPagingGridQz : public TDBGridQz {
    T_CLASS(TPagingGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    void PageDown() { VertScrollBarMessage(ScrollPageDown, 0); }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InitializeLibraries();
    Application->Initialize();
    const int rows = BenchRows(argc, argv);

    QTemporaryDir folder;
    const String fileName = folder.path() + QStringLiteral("/wvk.mdb");
    MakeBenchJournal(fileName, DatabasePassword(), rows);
    TADOConnection connection(nullptr);
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + fileName +
                                   ";Jet OLEDB:Database Password=\"" + DatabasePassword() + "\"");
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL()->Add("select * from xianjing order by 序号");
    query.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&query);

    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 1000, 640);
    auto* grid = new TPagingGridQz(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 960, 600);
    grid->SetDataSource(&source);
    form->Show();
    QApplication::processEvents();

    std::vector<double> pages;
    query.First();
    while (!query.GetEof()) {
        const auto start = std::chrono::steady_clock::now();
        grid->PageDown();
        grid->Update();
        pages.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (pages.size() > std::size_t(rows))
            break;
    }
    std::printf("rows %d, pages %zu, median %.3f ms, p95 %.3f ms per page\n", rows, pages.size(),
                BenchPercentile(pages, 0.5), BenchPercentile(pages, 0.95));
    return pages.empty() ? 1 : 0;
}
