// Scrolling a data grid page by page through 100,000 records grouped on
// two levels (a text key with 20 values, an integer key with 10, every
// group expanded), interleaved round by round in the same run with the same
// records ungrouped. Each page is a move of the current row by the visible
// row count and a repaint. The table is the grid tests' memory table that
// offers the grouping interface. Prints medians per page and the ratio:
// grid_grouped_scroll_bench [--rounds=N] [--pages=N]
#include "BenchTiming.h"
#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "Forms.h"
#include "GridLibraryQz.h"
#include "MemTableFixtures.h"

#include <QImage>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

constexpr int Records = 100000;

struct TScrollGrid {
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<FakeMemTable> Data{new FakeMemTable(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());

    explicit TScrollGrid(bool Grouped)
    {
        Data->AddColumn("CAT", ftString, 20);
        Data->AddColumn("QTY", ftInteger);
        Data->AddColumn("AMOUNT", ftFloat);
        for (int i = 0; i < Records; ++i)
            Data->AddRow({Variant(QStringLiteral("类别%1").arg((i * 7) % 20)), Variant((i / 20) % 10),
                          Variant((i % 1000) / 10.0)});
        Data->Open();
        Source->SetDataSet(Data.get());
        for (const char* field : {"CAT", "QTY", "AMOUNT"})
            Grid->GetColumns()->Add()->SetFieldName(field);
        Form->SetBounds(0, 0, 520, 420);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 500, 400);
        Grid->SetDataSource(Source.get());
        Form->Show();
        if (Grouped) {
            TDBGridQzDataGroupsQz* grouping = Grid->GetDataGrouping();
            for (int c = 0; c < 2; ++c)
                grouping->GetGroupLevels()->Add()->SetColumnName(
                    Grid->GetColumns()->GetColumn(c)->GetDesignName());
            grouping->SetDefaultStateExpanded(true);
            grouping->SetActive(true);
        } else {
            Data->NotifyClients(-1, 4);
        }
        Application->ProcessMessages();
    }

    // Pages down (up once the end is reached) and renders the grid; the
    // time per page.
    double ScrollPages(int Pages, int& Direction)
    {
        QImage image(Grid->GetWidth(), Grid->GetHeight(), QImage::Format_RGB32);
        const auto start = TBenchClock::now();
        const Integer page = std::max(Grid->GetVisibleRowCount(), 1);
        for (int i = 0; i < Pages; ++i) {
            if (Grid->DataMoveBy(Direction * page) == 0)
                Direction = -Direction;
            Grid->Widget()->render(&image);
        }
        return BenchMilliseconds(start, TBenchClock::now()) / Pages;
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rounds = BenchCount(argc, argv, "--rounds=", 7);
    const int pages = BenchCount(argc, argv, "--pages=", 50);
    Application->Initialize();
    InitializeGridLibraryQz();
    {
        TScrollGrid grouped(true);
        TScrollGrid plain(false);
        std::printf("grid rows: grouped %d, ungrouped %d\n", grouped.Grid->GetRowCount(), plain.Grid->GetRowCount());
        std::vector<double> groupedTimes, plainTimes;
        int groupedDirection = 1, plainDirection = 1;
        for (int r = 0; r < rounds; ++r) {
            groupedTimes.push_back(grouped.ScrollPages(pages, groupedDirection));
            plainTimes.push_back(plain.ScrollPages(pages, plainDirection));
        }
        std::printf("current rows at the end: grouped %d, ungrouped %d\n", grouped.Grid->GetRow(), plain.Grid->GetRow());
        const double g = BenchMedian(groupedTimes), p = BenchMedian(plainTimes);
        std::printf("page scroll over %d records: grouped on two levels %.3f ms/page, ungrouped %.3f ms/page, "
                    "ratio %.2f\n",
                    Records, g, p, g / p);
    }
    FinalizeGridLibraryQz();
    return 0;
}
