// The frame time of the designer's workspace while one memo is dragged: a
// page of 25 bands holding 1,000 memos of two lines each, and each frame a
// mouse move of the drag with the full repaint it brings, into the
// workspace's offscreen image. Beside it, interleaved frame by frame in the
// same run, a QGraphicsScene holding the same rectangles and texts, one
// item moved and the whole scene rendered into a QImage of the same size.
// At scale 1 and 2, after ten frames not counted; prints p50 and p95 in ms
// and the ratios:
// workspace_paint_bench [--frames=N]
#include "BenchTiming.h"
#include "Forms.h"
#include "Math.h"
#include "zmoClassMemo.h"
#include "zmoClassRoot.h"
#include "zmoDesgnWorkspace.h"
#include "zmoReportLibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int Bands = 25;
constexpr int MemosPerRow = 20;
constexpr Extended BandPitch = 42;
constexpr Extended BandHeight = 36;
constexpr Extended MemoWidth = 34;
constexpr Extended MemoHeight = 17;
const String MemoText = QStringLiteral("收入 12\r\n支出 34");

struct TBenchPage {
    std::unique_ptr<TzmoReport> Report = std::make_unique<TzmoReport>(nullptr);
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TzmoDesignerWorkspace* Workspace = new TzmoDesignerWorkspace(Form.get());
    TzmoReportPage* Page = new TzmoReportPage(Report.get());
    TList Objects;
    TList Selected;
    std::vector<TzmoMemoView*> Memos;

    explicit TBenchPage(Extended Scale)
    {
        Form->SetBounds(0, 0, 1600, 2200);
        Workspace->SetParent(Form.get());
        Workspace->Objects = &Objects;
        Workspace->SelectedObjects = &Selected;
        Workspace->Page = Page;
        Workspace->GridAlign = false;
        Page->LeftMargin = Page->RightMargin = Page->TopMargin = Page->BottomMargin = 10;
        for (int b = 0; b < Bands; ++b) {
            auto* band = new TzmoMasterData(Page);
            band->SetBounds(0, b * BandPitch, 718, BandHeight);
            for (int m = 0; m < 2 * MemosPerRow; ++m) {
                auto* memo = new TzmoMemoView(band);
                memo->SetBounds(2 + (m % MemosPerRow) * (MemoWidth + 1), m < MemosPerRow ? 1 : 18, MemoWidth,
                                MemoHeight);
                memo->GetFont()->SetName(QStringLiteral("Arial"));
                memo->GetFont()->SetSize(5);
                memo->SetText(MemoText);
                Memos.push_back(memo);
            }
        }
        for (TzmoComponent* o : Page->AllObjects()) {
            o->InDesigner = true;
            Objects.Add(o);
        }
        Objects.Add(Report.get());
        Objects.Add(Page);
        Selected.Add(Page);
        Workspace->SetScale(Scale);
        Workspace->SetPageDimensions(794, 1123, Rect(38, 38, 38, 38));
        Form->Show();
        Application->ProcessMessages();
    }
    void Mouse(Cardinal Message, WPARAM Keys, Extended X, Extended Y)
    {
        Workspace->Perform(Message, Keys, PointToLParam(Integer(Round(X)), Integer(Round(Y))));
    }
};

// The same rectangles and texts as the page's memos, at their places.
struct TBenchScene {
    QGraphicsScene Scene;
    QGraphicsRectItem* Dragged = nullptr;
    QImage Image;

    TBenchScene(const TBenchPage& Page, QSize Size, Extended Scale) : Image(Size, QImage::Format_RGB32)
    {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(5);
        const QString text = QString(MemoText).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (TzmoComponent* m : Page.Memos) {
            auto* item = Scene.addRect(0, 0, m->GetWidth(), m->GetHeight(), QPen(Qt::NoPen));
            item->setPos(m->AbsLeft(), m->AbsTop());
            auto* label = new QGraphicsSimpleTextItem(text, item);
            label->setFont(font);
            if (!Dragged)
                Dragged = item;
        }
        Scene.setSceneRect(0, 0, Size.width() / Scale, Size.height() / Scale);
    }
    void Frame(qreal DX)
    {
        Dragged->moveBy(DX, 0);
        Image.fill(Qt::white);
        QPainter painter(&Image);
        Scene.render(&painter, QRectF(QPointF(0, 0), Image.size()), Scene.sceneRect());
    }
};

void Measure(Extended Scale, int Frames)
{
    TBenchPage page(Scale);
    TzmoDesignerWorkspace* ws = page.Workspace;
    TBenchScene scene(page, QSize(ws->GetWidth(), ws->GetHeight()), Scale);
    TzmoMemoView* first = page.Memos.front();
    const Extended x = (first->AbsLeft() + 5) * Scale, y = (first->AbsTop() + 5) * Scale;
    page.Mouse(WM_MOUSEMOVE, 0, x, y);
    page.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    std::vector<double> workspace, graphics;
    // The first frames fill the font and glyph caches; they are not counted.
    constexpr int WarmUp = 10;
    for (int f = -WarmUp; f < Frames; ++f) {
        // Back and forth by 4 pixels: the memo stays near its place.
        const Extended dx = (f + WarmUp) % 2 == 0 ? 4 : 0;
        QElapsedTimer timer;
        timer.start();
        page.Mouse(WM_MOUSEMOVE, MK_LBUTTON, x + dx, y);
        const double workspaceMs = timer.nsecsElapsed() / 1e6;
        timer.start();
        scene.Frame((f + WarmUp) % 2 == 0 ? 4 / Scale : -4 / Scale);
        const double graphicsMs = timer.nsecsElapsed() / 1e6;
        if (f >= 0) {
            workspace.push_back(workspaceMs);
            graphics.push_back(graphicsMs);
        }
    }
    page.Mouse(WM_LBUTTONUP, 0, x, y);
    if (page.Memos.size() != 1000 || std::abs(first->GetLeft() - 2) > 5) {
        std::fprintf(stderr, "the drag did not move the memo back and forth\n");
        std::exit(1);
    }
    const double w50 = BenchPercentile(workspace, 0.5), w95 = BenchPercentile(workspace, 0.95);
    const double g50 = BenchPercentile(graphics, 0.5), g95 = BenchPercentile(graphics, 0.95);
    std::printf("scale %.0f, %dx%d pixels: workspace p50 %.2f ms p95 %.2f ms; QGraphicsScene p50 %.2f ms p95 %.2f ms;"
                " ratio p50 %.2f p95 %.2f\n",
                double(Scale), ws->GetWidth(), ws->GetHeight(), w50, w95, g50, g95, w50 / g50, w95 / g95);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int frames = BenchCount(argc, argv, "--frames=", 200, 2);
    Application->Initialize();
    InitializeReportLibrary();
    Measure(1, frames);
    Measure(2, frames);
    FinalizeReportLibrary();
    return 0;
}
