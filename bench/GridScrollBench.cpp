// Scrolling a 40 x 60-cell view of the base grid through the scroll codes
// its vertical bar sends (a line, a page, and a thumb track of ten rows)
// and painting what the scroll left invalid, beside a QTableView with the
// same texts and cell sizes scrolled through its own vertical scroll bar.
// The grid runs once as it is and once with a visible background picture,
// which makes every scroll repaint the whole grid. Besides the time per
// step each benchmark reports the repainted area per step (pixels) and
// the view's area.
#include "Forms.h"
#include "GridLibraryQz.h"
#include "GridsQz.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdlib>
#include <memory>

namespace {

constexpr int Cols = 40;
constexpr int Rows = 60;
constexpr int AllRows = 20000;
constexpr int ColWidth = 50;
constexpr int RowHeight = 20;
constexpr int Width = Cols * ColWidth;
constexpr int Height = Rows * RowHeight;
constexpr int ThumbRows = 10;

enum TStep { LineStep, PageStep, ThumbStep };

QString CellText(int Col, int Row) { return QString::number(Col) + ":" + QString::number(Row); }

// Paints everything pending: the grid and Qt's view alike.
void PaintPending()
{
    QApplication::processEvents();
}

class TScrollGrid : public TCustomGridQz {
public:
    using TCustomGridQz::TCustomGridQz;
    using TCustomGridQz::HandleScrollBarEvent;
};

struct ShownGrid {
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TScrollGrid* Grid = new TScrollGrid(Form.get());
    double Painted = 0;

    explicit ShownGrid(bool Background)
    {
        // The grid shows whole, as the program's grids and the table view
        // do: a part under the form's frame would be painted in a pass of
        // its own after every scroll.
        Form->SetClientSize(Width, Height);
        Grid->SetBorderStyle(bsNone);
        Grid->GetHorzScrollBar()->SetVisible(false);
        Grid->GetVertScrollBar()->SetVisible(false);
        Grid->SetParent(Form.get());
        Grid->SetDefaultColWidth(ColWidth);
        Grid->SetDefaultRowHeight(RowHeight);
        Grid->SetColCount(Cols);
        Grid->SetRowCount(AllRows);
        Grid->SetBounds(0, 0, Width, Height);
        if (Background) {
            TBitmap bitmap;
            bitmap.SetSize(300, 200);
            TPicture picture;
            picture.SetGraphic(&bitmap);
            Grid->GetBackgroundData()->SetPicture(&picture);
            Grid->GetBackgroundData()->SetVisible(true);
        }
        Form->Show();
        PaintPending();
        SetPaintHook([this](HWND Wnd, const std::vector<TRect>& Rects) {
            if (Wnd == Grid->GetHandle())
                for (const TRect& r : Rects)
                    Painted += double(r.Width()) * r.Height();
        });
    }
    ~ShownGrid() { SetPaintHook(nullptr); }

    void Step(TStep Kind)
    {
        switch (Kind) {
        case LineStep: Grid->HandleScrollBarEvent(true, ScrollLineDown, false, 0); break;
        case PageStep: Grid->HandleScrollBarEvent(true, ScrollPageDown, false, 0); break;
        case ThumbStep:
            Grid->HandleScrollBarEvent(true, ScrollThumbTrack, false,
                                       Integer(Grid->GetRowsStartVisPos()) + ThumbRows * RowHeight);
            break;
        }
        PaintPending();
    }
    bool AtEnd() const { return Grid->GetTopRow() + 2 * Rows >= AllRows; }
    void Rewind()
    {
        Grid->SetTopRow(1);
        PaintPending();
    }
};

struct ShownTable {
    QStandardItemModel Model{AllRows - 1, Cols - 1};
    QTableView View;
    double Painted = 0;

    // Adds up the areas of the viewport's paint events.
    class TAreaCounter : public QObject {
    public:
        explicit TAreaCounter(double& Painted) : FPainted(Painted) {}
        bool eventFilter(QObject*, QEvent* Event) override
        {
            if (Event->type() == QEvent::Paint)
                for (const QRect& r : static_cast<QPaintEvent*>(Event)->region())
                    FPainted += double(r.width()) * r.height();
            return false;
        }

    private:
        double& FPainted;
    } Counter{Painted};

    ShownTable()
    {
        for (int c = 1; c < Cols; ++c)
            Model.setHorizontalHeaderItem(c - 1, new QStandardItem(CellText(c, 0)));
        for (int r = 1; r < AllRows; ++r) {
            Model.setVerticalHeaderItem(r - 1, new QStandardItem(CellText(0, r)));
            for (int c = 1; c < Cols; ++c)
                Model.setItem(r - 1, c - 1, new QStandardItem(CellText(c, r)));
        }
        View.setModel(&Model);
        View.setShowGrid(true);
        View.setFrameShape(QFrame::NoFrame);
        View.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        View.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QHeaderView* top = View.horizontalHeader();
        QHeaderView* side = View.verticalHeader();
        top->setMinimumSectionSize(1);
        side->setMinimumSectionSize(1);
        top->setDefaultSectionSize(ColWidth);
        side->setDefaultSectionSize(RowHeight);
        top->setFixedHeight(RowHeight);
        side->setFixedWidth(ColWidth);
        View.resize(Width, Height);
        View.show();
        PaintPending();
        View.viewport()->installEventFilter(&Counter);
    }

    void Step(TStep Kind)
    {
        QScrollBar* bar = View.verticalScrollBar();
        switch (Kind) {
        case LineStep: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case PageStep: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case ThumbStep:
            bar->setSliderDown(true);
            bar->setSliderPosition(bar->sliderPosition() + ThumbRows);
            bar->setSliderDown(false);
            break;
        }
        PaintPending();
    }
    bool AtEnd() const { return View.verticalScrollBar()->value() + 2 * Rows >= AllRows; }
    void Rewind()
    {
        View.verticalScrollBar()->setValue(0);
        PaintPending();
    }
};

template <class TShown>
void RunSteps(benchmark::State& State, TShown& Shown, TStep Kind)
{
    int64_t steps = 0;
    Shown.Painted = 0;
    for (auto _ : State) {
        if (Shown.AtEnd()) {
            State.PauseTiming();
            const double painted = Shown.Painted;
            Shown.Rewind();
            Shown.Painted = painted;
            State.ResumeTiming();
        }
        Shown.Step(Kind);
        ++steps;
    }
    State.counters["px_per_step"] = steps ? Shown.Painted / double(steps) : 0;
    State.counters["view_px"] = double(Width) * Height;
}

void BM_GridScroll(benchmark::State& State)
{
    ShownGrid shown(false);
    RunSteps(State, shown, TStep(State.range(0)));
}

void BM_GridScrollWithBackground(benchmark::State& State)
{
    ShownGrid shown(true);
    RunSteps(State, shown, TStep(State.range(0)));
}

// Built once, as building 800,000 items is not what is measured; main
// frees it while Qt still runs.
std::unique_ptr<ShownTable> SharedTable;

void BM_QTableViewScroll(benchmark::State& State)
{
    if (!SharedTable)
        SharedTable = std::make_unique<ShownTable>();
    SharedTable->Rewind();
    RunSteps(State, *SharedTable, TStep(State.range(0)));
}

void StepArgs(benchmark::internal::Benchmark* B)
{
    B->ArgName("step")->Arg(LineStep)->Arg(PageStep)->Arg(ThumbStep);
    B->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_GridScroll)->Apply(StepArgs);
BENCHMARK(BM_GridScrollWithBackground)->Apply(StepArgs);
BENCHMARK(BM_QTableViewScroll)->Apply(StepArgs);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitializeGridLibraryQz();
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SharedTable.reset();
    return 0;
}
