// A full offscreen repaint of a base grid, 40 columns by 60 rows visible
// (one fixed column and row, the base "Col:Row" texts), beside a
// QTableView with the same texts in the same cell sizes, grid lines on and
// its headers standing for the fixed column and row. Both are rendered
// into an image of the same size; the figure is ms per repaint. The same
// view with 10 and with 1,000,000 fixed columns shows that fixed cells past
// the view cost nothing.
#include "Forms.h"
#include "GridLibraryQz.h"
#include "GridsQz.h"

#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdlib>

namespace {

constexpr int Cols = 40;
constexpr int Rows = 60;
constexpr int ColWidth = 50;
constexpr int RowHeight = 20;
constexpr int Width = Cols * ColWidth;
constexpr int Height = Rows * RowHeight;

QString CellText(int Col, int Row) { return QString::number(Col) + ":" + QString::number(Row); }

// The view's grid, shown on a form of its own.
struct ShownGrid {
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TCustomGridQz* Grid = new TCustomGridQz(Form.get());
    ShownGrid();
    void Repaint(QImage& Image)
    {
        Grid->InvalidateGrid();
        Grid->Widget()->render(&Image);
        benchmark::DoNotOptimize(Image.constBits());
    }
};

ShownGrid::ShownGrid()
{
    TForm* form = Form.get();
    TCustomGridQz* grid = Grid;
    form->SetBounds(0, 0, Width + 20, Height + 20);
    grid->SetBorderStyle(bsNone);
    grid->GetHorzScrollBar()->SetVisible(false);
    grid->GetVertScrollBar()->SetVisible(false);
    grid->SetParent(form);
    grid->SetDefaultColWidth(ColWidth);
    grid->SetDefaultRowHeight(RowHeight);
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    grid->SetBounds(0, 0, Width, Height);
    form->Show();
    Application->ProcessMessages();
}

void BM_BaseGridRepaint(benchmark::State& State)
{
    ShownGrid shown;
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : State)
        shown.Repaint(image);
}

// The same view with State.range(0) fixed columns: the fixed columns past
// the view must cost nothing.
void BM_FixedColsRepaint(benchmark::State& State)
{
    ShownGrid shown;
    shown.Grid->SetFixedColCount(Integer(State.range(0)));
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : State)
        shown.Repaint(image);
}

void BM_QTableViewRepaint(benchmark::State& State)
{
    QStandardItemModel model(Rows - 1, Cols - 1);
    for (int c = 1; c < Cols; ++c)
        model.setHorizontalHeaderItem(c - 1, new QStandardItem(CellText(c, 0)));
    for (int r = 1; r < Rows; ++r) {
        model.setVerticalHeaderItem(r - 1, new QStandardItem(CellText(0, r)));
        for (int c = 1; c < Cols; ++c)
            model.setItem(r - 1, c - 1, new QStandardItem(CellText(c, r)));
    }
    QTableView view;
    view.setModel(&model);
    view.setShowGrid(true);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* top = view.horizontalHeader();
    QHeaderView* side = view.verticalHeader();
    top->setMinimumSectionSize(1);
    side->setMinimumSectionSize(1);
    top->setDefaultSectionSize(ColWidth);
    side->setDefaultSectionSize(RowHeight);
    top->setFixedHeight(RowHeight);
    side->setFixedWidth(ColWidth);
    view.resize(Width, Height);
    view.show();
    Application->ProcessMessages();

    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : State) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_BaseGridRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FixedColsRepaint)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QTableViewRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitializeGridLibraryQz();
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
