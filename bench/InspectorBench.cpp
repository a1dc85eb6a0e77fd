// The object inspector's rebuild for a new selection beside the property
// list it is built on, interleaved round by round: SetSelectedObjects and
// zmoCreatePropertyList alone, for one memo and for 1,000 mixed objects
// (memos, shapes, pictures and lines).
// inspector_bench [--rounds=N]
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoClassMemo.h"
#include "zmoClassRoot.h"
#include "zmoInsp.h"
#include "zmoReportLibrary.h"

#include "BenchDesigner.h"
#include "BenchReport.h"
#include "BenchTiming.h"

#include <cstdio>

namespace {

// Builds one object whose kind cycles with Index % 4 and whose place comes from a grid of 20
// columns. Index 45 gives a shape (45 % 4 = 1) named Object46 at x = 10 + 5 * 30 = 160 and y = 10
// + 2 * 22 = 54. The steps of 30 and 22 exceed the size of 28 by 20, so neighbours never overlap.
TzmoView* MixedObject(TzmoComponent* Parent, Integer Index)
{
    TzmoView* view = nullptr;
    switch (Index % 4) {
    case 0: view = new TzmoMemoView(Parent); break;
    case 1: view = new TzmoShapeView(Parent); break;
    case 2: view = new TzmoPictureView(Parent); break;
    default: view = new TzmoLineView(Parent); break;
    }
    view->SetName(QStringLiteral("Object%1").arg(Index + 1));
    view->SetBounds(10 + Index % 20 * 30, 10 + Index / 20 * 22, 28, 20);
    return view;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = BenchCount(argc, argv, "--rounds=", 15);
    StartReportBench();

    TzmoReport report(nullptr);
    auto* page = new TzmoReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    TBenchDesigner designer(nullptr, &report, false);
    for (Integer i = 0; i < 1000; ++i)
        designer.Objects()->Add(MixedObject(page, i));
    auto* inspector = new TzmoObjectInspector(&designer);
    inspector->SetBounds(0, 0, 260, 600);
    inspector->SetObjects(designer.Objects());
    inspector->Show();

    // The first pass selects only Object1, a memo because 0 % 4 = 0; the second selects all 1,000
    // objects, 250 of each kind.
    for (const Integer count : {1, 1000}) {
        TList selection;
        std::vector<TObject*> objects;
        // Both containers get the same objects in the same order, filled before the timing starts.
        for (Integer i = 0; i < count; ++i) {
            selection.Add(designer.Objects()->GetItems(i));
            objects.push_back(static_cast<TObject*>(designer.Objects()->GetItems(i)));
        }
        std::vector<double> ours;
        std::vector<double> theirs;
        for (int round = 0; round < rounds; ++round) {
            ours.push_back(BenchTime([&] { inspector->SetSelectedObjects(&selection); }));
            theirs.push_back(BenchTime([&] { zmoCreatePropertyList(objects, &designer); }));
        }
        const double a = BenchMedian(ours);
        const double b = BenchMedian(theirs);
        // A ratio above 1 is the inspector's cost on top of the list: 3 ms against 2 ms prints
        // 1.50. The row count is read after the last round, so it belongs to this selection.
        std::printf("SetSelectedObjects, %4d objects %9.3f ms   zmoCreatePropertyList %9.3f ms   ratio %.2f   (%d rows)\n",
                    int(count), a, b, a / b, int(inspector->Rows.RowCount()));
    }
    // Deleted by hand while the designer and the report, both locals of main, still exist.
    delete inspector;
    return 0;
}
