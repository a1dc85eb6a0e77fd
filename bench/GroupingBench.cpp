// Grouping a data grid's records: the group data tree rebuilt over 100,000
// records with two levels (a text key with 20 values, an integer key with
// 10) and one sum footer, and one record's key changed at 10,000, 100,000
// and 300,000 records; beside each, in the same run and interleaved round by
// round, a std::map group-by of the same rows (the sums per group, and the
// one row moved between two groups). The table is the grid tests' memory
// table that offers the grouping interface. Prints medians and ratios;
// --records=N times only the changed key at N records (for a profiler):
// grouping_bench [--rounds=N] [--records=N]
#include "BenchTiming.h"
#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "Forms.h"
#include "GridLibraryQz.h"
#include "MemTableFixtures.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

struct TRow {
    String Category;
    int Quantity;
    double Amount;
};

std::vector<TRow> MakeRows(int Count)
{
    std::vector<TRow> rows;
    rows.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i)
        rows.push_back({QStringLiteral("类别%1").arg((i * 7) % 20), (i / 20) % 10, (i % 1000) / 10.0});
    return rows;
}

// A grid over the rows, grouped by category then quantity, with a sum
// footer on the amount.
struct TGroupedGrid {
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<FakeMemTable> Data{new FakeMemTable(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());

    explicit TGroupedGrid(const std::vector<TRow>& Rows)
    {
        Data->AddColumn("CAT", ftString, 20);
        Data->AddColumn("QTY", ftInteger);
        Data->AddColumn("AMOUNT", ftFloat);
        for (const TRow& row : Rows)
            Data->AddRow({Variant(row.Category), Variant(row.Quantity), Variant(row.Amount)});
        Data->Open();
        Source->SetDataSet(Data.get());
        for (const char* field : {"CAT", "QTY", "AMOUNT"})
            Grid->GetColumns()->Add()->SetFieldName(field);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetDataSource(Source.get());
        TDBGridQzDataGroupsQz* grouping = Grid->GetDataGrouping();
        for (int c = 0; c < 2; ++c)
            grouping->GetGroupLevels()->Add()->SetColumnName(Grid->GetColumns()->GetColumn(c)->GetDesignName());
        TGridDataGroupFooterQz* footer = grouping->GetFooters()->Add();
        footer->GetColumnItems()->FindColumnItem(Grid->GetColumns()->GetColumn(2))->SetValueType(gfvSumQz);
        grouping->SetDefaultStateExpanded(true);
        grouping->SetActive(true);
    }
    TGridGroupDataTreeQz* Tree() { return Grid->GetDataGrouping()->GetGroupDataTree(); }
};

using TGroupSums = std::map<std::pair<String, int>, double>;

TGroupSums GroupBy(const std::vector<TRow>& Rows)
{
    TGroupSums sums;
    for (const TRow& row : Rows)
        sums[{row.Category, row.Quantity}] += row.Amount;
    return sums;
}

template <typename F>
double TimeMs(F&& Work)
{
    QElapsedTimer timer;
    timer.start();
    Work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void Rebuild(int Rounds)
{
    const std::vector<TRow> rows = MakeRows(100000);
    TGroupedGrid grid(rows);
    std::vector<double> tree, map;
    for (int r = 0; r < Rounds; ++r) {
        tree.push_back(TimeMs([&] { grid.Tree()->RebuildFromTable(grid.Data.get()); }));
        TGroupSums sums;
        map.push_back(TimeMs([&] { sums = GroupBy(rows); }));
        if (sums.size() != 200u)
            std::fprintf(stderr, "the group-by found %d groups\n", int(sums.size()));
    }
    const double t = BenchMedian(tree), m = BenchMedian(map);
    std::printf("rebuild over 100,000 records, two levels, one sum footer: tree %.2f ms, std::map %.2f ms, "
                "ratio %.1f\n",
                t, m, t / m);
}

// One record's category changes back and forth; only the tree's update (and
// the map's move of the row between two sums) is timed.
void Change(int Records, int Rounds)
{
    std::vector<TRow> rows = MakeRows(Records);
    TGroupedGrid grid(rows);
    TGroupSums sums = GroupBy(rows);
    TField* category = grid.Data->FieldByName("CAT");
    std::vector<double> tree, map;
    for (int r = 0; r < Rounds; ++r) {
        const int index = (r * 7919) % Records;
        TRow& row = rows[size_t(index)];
        const String moved = row.Category == QStringLiteral("类别0") ? QStringLiteral("类别1") : QStringLiteral("类别0");
        grid.Data->SetRecNo(index + 1);
        grid.Data->Edit();
        category->SetAsString(moved);
        grid.Data->Post();
        tree.push_back(TimeMs([&] { grid.Tree()->RecordChanged(index); }) * 1000);
        map.push_back(TimeMs([&] {
                          double& from = sums[{row.Category, row.Quantity}];
                          from -= row.Amount;
                          if (from == 0)
                              sums.erase({row.Category, row.Quantity});
                          sums[{moved, row.Quantity}] += row.Amount;
                      }) *
                      1000);
        row.Category = moved;
    }
    const double t = BenchMedian(tree), m = BenchMedian(map);
    std::printf("one changed key at %d records: tree %.1f us, std::map %.3f us, ratio %.0f\n", Records, t, m, t / m);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rounds = BenchCount(argc, argv, "--rounds=", 11);
    const int records = BenchCount(argc, argv, "--records=", 0, 0);
    Application->Initialize();
    InitializeGridLibraryQz();
    if (records > 0) {
        Change(records, rounds);
    } else {
        Rebuild(rounds);
        Change(10000, rounds);
        Change(100000, rounds);
        Change(300000, rounds);
    }
    FinalizeGridLibraryQz();
    return 0;
}
