// The designer's page workspace on a page of 50 bands of 20 memos each:
// a rubber band around the 1,000 memos and a drag of them by 10 mm in ten
// moves, ending with the mouse-up and its band layout, all through the
// workspace's mouse messages; beside it, in the same run and interleaved
// round by round, a QGraphicsScene of 1,000 QGraphicsRectItems selected by
// setSelectionArea over the same rectangle and moved in ten moveBy steps.
// The workspace's round is measured shown (each drag step repaints it) and
// not shown (the same work without painting). Then the band layout alone
// on 50 bands of 40 views. Prints the medians in ms and the ratios:
// workspace_bench [--rounds=N]
#include "BenchTiming.h"
#include "Forms.h"
#include "Math.h"
#include "zmoClassRoot.h"
#include "zmoDesgnWorkspace.h"
#include "zmoReportLibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainterPath>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int Bands = 50;
constexpr Extended BandHeight = 40;
constexpr Extended MemoWidth = 30;
constexpr Extended MemoHeight = 20;
constexpr Extended MemoStep = 35;

// A shown workspace over a report page of Bands bands with Memos memos
// each, the lists filled as the designer fills them.
struct TBenchPage {
    std::unique_ptr<TzmoReport> Report = std::make_unique<TzmoReport>(nullptr);
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TzmoDesignerWorkspace* Workspace = new TzmoDesignerWorkspace(Form.get());
    TzmoReportPage* Page = new TzmoReportPage(Report.get());
    TList Objects;
    TList Selected;
    std::vector<TzmoComponent*> Memos;

    // A workspace that is not shown does the same work without painting.
    TBenchPage(int Memos, bool Shown)
    {
        Form->SetBounds(0, 0, 900, 700);
        Workspace->SetParent(Form.get());
        Workspace->Objects = &Objects;
        Workspace->SelectedObjects = &Selected;
        Workspace->Page = Page;
        for (int b = 0; b < Bands; ++b) {
            auto* band = new TzmoMasterData(Page);
            band->SetBounds(0, b * 100, 718, BandHeight);
            for (int m = 0; m < Memos; ++m) {
                auto* memo = new TzmoMemoView(band);
                memo->SetBounds(10 + (m % 20) * MemoStep, m < 20 ? 5 : 15, MemoWidth, MemoHeight);
                this->Memos.push_back(memo);
            }
        }
        for (TzmoComponent* o : Page->AllObjects()) {
            o->InDesigner = true;
            Objects.Add(o);
        }
        Objects.Add(Report.get());
        Objects.Add(Page);
        Selected.Add(Page);
        Workspace->SetShowBandCaptions(true);
        Workspace->SetPageDimensions(794, int(Bands * 80 + 200), Rect(38, 38, 38, 38));
        if (Shown)
            Form->Show();
        Application->ProcessMessages();
    }
    void Mouse(Cardinal Message, WPARAM Keys, Extended X, Extended Y)
    {
        Workspace->Perform(Message, Keys, PointToLParam(Integer(Round(X)), Integer(Round(Y))));
    }
    // The rectangle around every memo, page pixels.
    QRectF MemoArea() const
    {
        Extended left = 1e10, top = 1e10, right = -1e10, bottom = -1e10;
        for (TzmoComponent* m : Memos) {
            left = std::min(left, m->AbsLeft());
            top = std::min(top, m->AbsTop());
            right = std::max(right, m->AbsLeft() + m->GetWidth());
            bottom = std::max(bottom, m->AbsTop() + m->GetHeight());
        }
        return QRectF(QPointF(left - 2, top - 2), QPointF(right + 2, bottom + 2));
    }
};

// A rubber band around the memos, then a drag of them by 10 mm.
double WorkspaceRound(TBenchPage& Page, const QRectF& Area)
{
    std::vector<Extended> lefts;
    for (TzmoComponent* m : Page.Memos)
        lefts.push_back(m->GetLeft());
    QElapsedTimer timer;
    timer.start();
    Page.Mouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, Area.left(), Area.top());
    Page.Mouse(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, Area.right(), Area.bottom());
    Page.Mouse(WM_LBUTTONUP, MK_CONTROL, Area.right(), Area.bottom());
    TzmoComponent* first = Page.Memos.front();
    const Extended x = first->AbsLeft() + 5, y = first->AbsTop() + 5;
    Page.Mouse(WM_MOUSEMOVE, 0, x, y);
    Page.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    for (int step = 1; step <= 10; ++step)
        Page.Mouse(WM_MOUSEMOVE, MK_LBUTTON, x + 4 * step, y);
    Page.Mouse(WM_LBUTTONUP, 0, x + 40, y);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (Page.Selected.GetCount() != int(Page.Memos.size()) || first->GetLeft() - lefts.front() < 37) {
        std::fprintf(stderr, "workspace round did not select and move the memos\n");
        std::exit(1);
    }
    for (size_t i = 0; i < Page.Memos.size(); ++i)
        Page.Memos[i]->SetLeft(lefts[i]);
    return ms;
}

double SceneRound(QGraphicsScene& Scene, const QRectF& Area)
{
    QElapsedTimer timer;
    timer.start();
    QPainterPath path;
    path.addRect(Area);
    Scene.setSelectionArea(path, Qt::ItemSelectionOperation::ReplaceSelection, Qt::IntersectsItemShape);
    const QList<QGraphicsItem*> selected = Scene.selectedItems();
    for (int step = 0; step < 10; ++step)
        for (QGraphicsItem* item : selected)
            item->moveBy(jq01cm, 0);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (selected.size() != Bands * 20) {
        std::fprintf(stderr, "scene round selected %d items\n", int(selected.size()));
        std::exit(1);
    }
    for (QGraphicsItem* item : selected)
        item->moveBy(-10 * jq01cm, 0);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rounds = BenchCount(argc, argv, "--rounds=", 21);
    Application->Initialize();
    InitializeReportLibrary();

    {
        TBenchPage page(20, true);
        TBenchPage unshown(20, false);
        const QRectF area = page.MemoArea();
        QGraphicsScene scene;
        for (TzmoComponent* m : page.Memos) {
            auto* item = scene.addRect(0, 0, m->GetWidth(), m->GetHeight());
            item->setPos(m->AbsLeft(), m->AbsTop());
            item->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
        }
        std::vector<double> workspace, graphics, unpainted;
        for (int r = 0; r < rounds; ++r) {
            workspace.push_back(WorkspaceRound(page, area));
            graphics.push_back(SceneRound(scene, area));
            unpainted.push_back(WorkspaceRound(unshown, area));
        }
        const double w = BenchMedian(workspace), g = BenchMedian(graphics), u = BenchMedian(unpainted);
        std::printf("select 1,000 memos and drag them 10 mm: workspace %.3f ms, QGraphicsScene %.3f ms, ratio %.2f\n",
                    w, g, w / g);
        std::printf("the same without painting (workspace not shown): %.3f ms, ratio %.2f\n", u, u / g);
    }
    {
        TBenchPage page(40, false);
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer timer;
            timer.start();
            page.Workspace->AdjustBands();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("band layout of 50 bands x 40 views: %.3f ms\n", BenchMedian(times));
    }
    FinalizeReportLibrary();
    return 0;
}
