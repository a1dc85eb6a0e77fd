// The designer's two trees filled from scratch: the data tree over 100
// datasets of 50 fields, and the report tree over a report of 1,000
// objects; beside each, in the same run and interleaved round by round, a
// QTreeWidget given the same nodes and expanded. Prints the medians in ms
// and their ratios: designer_trees_bench [--rounds=N]
#include "BenchReport.h"
#include "BenchTiming.h"
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoClass.h"
#include "zmoClassDataSets.h"
#include "zmoDataTree.h"
#include "zmoDesgn.h"
#include "zmoReportLibrary.h"
#include "zmoReportTree.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Compares filling the designer's data and report trees with filling a QTreeWidget from the same
// source. BenchReport creates one report that feeds both trees, and FillWidget walks either its
// datasets or its objects. Each round in main rebuilds all four fillings one after the other, so a
// slow spell of the machine touches both sides of a ratio. Only the totals of nodes are read from
// the designer's trees, after the last round.
constexpr int DataSets = 100;
constexpr int Fields = 50;
constexpr int Bands = 10;
// A band and its 99 memos make 100 objects, so ten bands give the 1,000; the two pages come on
// top.
constexpr int MemosPerBand = 99;

// 100 datasets of 50 fields on the data page, and a report page of 10
// bands holding 99 memos each: 1,000 objects under the report.
std::unique_ptr<TzmoReport> BenchReport()
{
    auto report = std::make_unique<TzmoReport>(nullptr);
    auto* data = new TzmoDataPage(report.get());
    data->SetName(QStringLiteral("Data"));
    for (int i = 0; i < DataSets; ++i) {
        auto* dataset = new TzmoUserDataSet(data);
        dataset->SetName(QStringLiteral("DataSet%1").arg(i + 1));
        dataset->SetUserName(dataset->GetName());
        for (int f = 0; f < Fields; ++f)
            dataset->GetFields()->Add(QStringLiteral("Field%1").arg(f + 1));
        report->DataSets()->Add(dataset);
    }
    auto* page = new TzmoReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    for (int b = 0; b < Bands; ++b) {
        auto* band = new TzmoMasterData(page);
        band->SetName(QStringLiteral("MasterData%1").arg(b + 1));
        for (int m = 0; m < MemosPerBand; ++m) {
            auto* memo = new TzmoMemoView(band);
            // Numbering runs on across the bands to keep names unique: band 0 ends with Memo99,
            // band 1 starts with Memo100, and the last is Memo990.
            memo->SetName(QStringLiteral("Memo%1").arg(b * MemosPerBand + m + 1));
        }
    }
    return report;
}

// The same nodes in a QTreeWidget, everything expanded.
void FillWidget(QTreeWidget& Tree, TzmoComponent* Root, const std::vector<TzmoDataSet*>& Sets)
{
    Tree.clear();
    if (Sets.empty()) {
        // Held in a std::function captured by reference so that the lambda can call itself. A null
        // Parent makes a top-level item, which happens just once, for Root.
        std::function<void(QTreeWidgetItem*, TzmoComponent*)> add = [&](QTreeWidgetItem* Parent,
                                                                       TzmoComponent* Object) {
            auto* item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(&Tree);
            item->setText(0, Object->GetName());
            for (TzmoComponent* child : Object->Objects())
                add(item, child);
        };
        add(nullptr, Root);
    } else {
        // One root, 100 datasets and 5,000 fields give 5,101 nodes when all the sets are listed.
        auto* root = new QTreeWidgetItem(&Tree, QStringList(QStringLiteral("Data")));
        TStringList fields;
        for (TzmoDataSet* set : Sets) {
            auto* node = new QTreeWidgetItem(root, QStringList(set->GetUserName()));
            set->GetFieldList(&fields);
            for (int f = 0; f < fields.GetCount(); ++f)
                new QTreeWidgetItem(node, QStringList(fields.GetStrings(f)));
        }
    }
    Tree.expandAll();
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = BenchCount(argc, argv, "--rounds=", 15);
    StartReportBench();
    {
        std::unique_ptr<TzmoReport> report = BenchReport();
        std::vector<TzmoDataSet*> sets;
        TStringList list;
        report->GetDatasetList(&list, false);
        // The cast is unchecked and relies on the list carrying datasets as its objects. The
        // result must not be empty either, since FillWidget would then take the object branch with
        // the null root it is given below.
        for (int i = 0; i < list.GetCount(); ++i)
            sets.push_back(static_cast<TzmoDataSet*>(list.GetObjects(i)));

        TzmoDesignerForm designer(nullptr, report.get(), false);
        auto* dataTree = new TzmoDataTreeForm(&designer);
        dataTree->Report = report.get();
        auto* reportTree = new TzmoReportTreeForm(&designer);
        QTreeWidget widget;
        widget.resize(200, 600);
        widget.show();
        // Lets the widget's first showing be handled before any timing starts.
        Application->ProcessMessages();

        // Index 0 is the data tree and index 1 the report tree, here and in the nodes and names
        // arrays below.
        std::vector<double> ours[2], qt[2];
        for (int r = 0; r < rounds; ++r) {
            // The same start variable is reset before each step, so the time spent storing a
            // result is not charged to the next one.
            auto start = TBenchClock::now();
            dataTree->UpdateItems();
            ours[0].push_back(BenchMilliseconds(start, TBenchClock::now()));
            start = TBenchClock::now();
            FillWidget(widget, nullptr, sets);
            qt[0].push_back(BenchMilliseconds(start, TBenchClock::now()));
            start = TBenchClock::now();
            reportTree->UpdateItems();
            ours[1].push_back(BenchMilliseconds(start, TBenchClock::now()));
            start = TBenchClock::now();
            // The empty list of sets is what switches FillWidget to the report's objects.
            FillWidget(widget, report.get(), {});
            qt[1].push_back(BenchMilliseconds(start, TBenchClock::now()));
        }
        const int nodes[2] = {dataTree->DataTree->Items()->Count(), reportTree->Tree->Items()->Count()};
        const char* names[2] = {"data tree", "report tree"};
        std::printf("tree,nodes,ours_ms,qtreewidget_ms,ratio\n");
        for (int i = 0; i < 2; ++i) {
            const double a = BenchMedian(ours[i]);
            const double b = BenchMedian(qt[i]);
            std::printf("%s,%d,%.2f,%.2f,%.2f\n", names[i], nodes[i], a, b, a / b);
        }
    }
    return 0;
}
