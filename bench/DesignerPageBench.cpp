// Showing a report page of 1,000 memos in the designer window (the page
// reloaded into the window's lists, the bands stacked and the workspace's
// first paint), interleaved round by round with a QGraphicsScene that adds
// 1,000 rectangles with texts and renders once at the workspace's size; and
// a zoom-tool click on that page (scale 1 to 2 and back, each to its
// paint), beside the scene rendered at the same scale.
// Prints medians in ms and ratios: designer_page_bench [--rounds=N]
#include "BenchReport.h"
#include "BenchTiming.h"
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoClass.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspaceTools.h"
#include "zmoReportLibrary.h"

#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>

#include <cstdio>
#include <vector>

namespace {

// Times how long the designer takes to show a large page and to zoom it, against a QGraphicsScene
// drawing similar content. PageReport builds the page and SceneRound the rival drawing; both lay
// out the same grid from the constants here, so the two sides stay comparable when a count
// changes. Each round in main goes through show, scene, zoom in, zoom out and scene at double
// scale, in that order. The zoom steps depend on each other: the second click has to start from
// the scale the first one left.
constexpr int Rows = 40;
constexpr int Columns = 25;

// A title band holding 40 rows of 25 memos.
std::unique_ptr<TzmoReport> PageReport()
{
    auto report = std::make_unique<TzmoReport>(nullptr);
    report->GetEngineOptions()->NewSilentMode = simSilent;
    auto* page = new TzmoReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    page->SetSizeAndDimensions(256, 210, 297);
    page->LeftMargin = page->TopMargin = page->RightMargin = page->BottomMargin = 10;
    auto* title = new TzmoReportTitle(page);
    title->SetName(QStringLiteral("Title"));
    title->SetBounds(0, 0, 718, Rows * 24);
    for (int i = 0; i < Rows * Columns; ++i) {
        auto* memo = new TzmoMemoView(title);
        memo->SetName(QStringLiteral("Memo%1").arg(i + 1));
        // Column is the remainder and row the quotient: memo 27 sits in column 2 of row 1, at left
        // 56 and top 24. The last column ends at 698 and the last row at 956, inside the band's
        // 718 by 960.
        memo->SetBounds((i % Columns) * 28, (i / Columns) * 24, 26, 20);
        memo->SetText(QString::number(i + 1));
    }
    return report;
}

// The same rectangles and texts, added and rendered once.
double SceneRound(QSize Size, qreal Scale)
{
    QElapsedTimer timer;
    timer.start();
    QGraphicsScene scene;
    for (int i = 0; i < Rows * Columns; ++i) {
        auto* item = scene.addRect(0, 0, 26, 20);
        item->setPos((i % Columns) * 28, 18.9 + (i / Columns) * 24);
        auto* label = new QGraphicsSimpleTextItem(QString::number(i + 1), item);
        label->setFont(QFont(QStringLiteral("Arial"), 10));
    }
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The source area is the image size divided by the scale. With a size of 800 by 600 doubled to
    // 1600 by 1200 and a scale of 2, the source is again 800 by 600, so the same part of the scene
    // is drawn over four times the pixels.
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(Size)),
                 QRectF(0, 0, Size.width() / Scale, Size.height() / Scale));
    return timer.nsecsElapsed() / 1e6;
}

// Plays a whole click through the workspace's message handling: a move to the point, the press
// with its button flag, and the release with no button held. Any press other than WM_LBUTTONDOWN
// is sent with the right-button flag, so Down and Up must be a matching left or right pair. The
// closing Repaint puts the drawing inside the caller's timing.
void Click(TDesignerWorkspace* Workspace, Cardinal Down, Cardinal Up, Integer X, Integer Y)
{
    const LPARAM at = PointToLParam(X, Y);
    Workspace->Perform(WM_MOUSEMOVE, 0, at);
    Workspace->Perform(Down, Down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, at);
    Workspace->Perform(Up, 0, at);
    Workspace->Repaint();
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = BenchCount(argc, argv, "--rounds=", 15);
    StartReportBench();
    {
        std::unique_ptr<TzmoReport> report = PageReport();
        TzmoDesignerForm designer(nullptr, report.get(), false);
        designer.Show();
        Application->ProcessMessages();
        auto* workspace = dynamic_cast<TDesignerWorkspace*>(designer.Workspace());
        const QSize size(workspace->GetWidth(), workspace->GetHeight());
        Integer pageIndex = 0;
        // Finds the page by name instead of assuming index 0. The loop has no upper bound and
        // relies on PageReport having named a page Page1.
        while (report->Pages(pageIndex)->GetName() != QStringLiteral("Page1"))
            ++pageIndex;

        std::vector<double> show, scene, zoomIn, zoomOut, sceneZoomed;
        // Starts at -1 to run one extra round whose times are dropped further down; the checks on
        // object count and scale apply to it as well.
        for (int r = -1; r < rounds; ++r) {
            QElapsedTimer timer;
            timer.start();
            designer.ReloadPages(pageIndex);
            workspace->Repaint();
            const double shown = timer.nsecsElapsed() / 1e6;
            if (designer.Objects()->GetCount() < Rows * Columns) {
                std::fprintf(stderr, "the page showed %d objects\n", int(designer.Objects()->GetCount()));
                return 1;
            }
            const double sceneShown = SceneRound(size, 1);

            // The tool is chosen before the timer restarts, so only the click and its paint are
            // measured.
            workspace->SetTool(wtZoom);
            timer.start();
            Click(workspace, WM_LBUTTONDOWN, WM_LBUTTONUP, 300, 300);
            const double in = timer.nsecsElapsed() / 1e6;
            // Confirms that the click really zoomed, and with it that the next click starts from
            // scale 2. It runs between two timings and adds to neither.
            if (designer.Scale != 2) {
                std::fprintf(stderr, "the zoom click gave scale %g\n", double(designer.Scale));
                return 1;
            }
            timer.start();
            Click(workspace, WM_RBUTTONDOWN, WM_RBUTTONUP, 600, 600);
            const double out = timer.nsecsElapsed() / 1e6;
            // Puts the selection tool back so that the next round's page reload is not timed with
            // the zoom tool active.
            workspace->SetTool(wtSelect);
            const double sceneTwice = SceneRound(size * 2, 2);
            Application->ProcessMessages();
            if (r < 0)
                continue; // the first round fills the caches
            show.push_back(shown);
            scene.push_back(sceneShown);
            zoomIn.push_back(in);
            zoomOut.push_back(out);
            sceneZoomed.push_back(sceneTwice);
        }
        const double s = BenchMedian(show), g = BenchMedian(scene);
        std::printf("showing a page of 1,000 memos to its first paint: %.3f ms; QGraphicsScene adding 1,000 items "
                    "and rendering once: %.3f ms; ratio %.2f\n",
                    s, g, s / g);
        const double i = BenchMedian(zoomIn), o = BenchMedian(zoomOut), z = BenchMedian(sceneZoomed);
        std::printf("zoom-tool click to the paint: in (1 to 2) %.3f ms, out (2 to 1) %.3f ms; the scene rendered "
                    "at scale 2: %.3f ms; ratio in/scene %.2f\n",
                    i, o, z, i / z);
        designer.Hide();
    }
    // The block above has ended by now, so the designer and then the report are destroyed before
    // the library is finalized.
    FinalizeReportLibrary();
    return 0;
}
