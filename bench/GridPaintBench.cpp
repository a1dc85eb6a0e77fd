// A full offscreen repaint of a base grid, 40 columns by 60 rows visible
// (one fixed column and row, the base "Col:Row" texts), beside a
// QTableView with the same texts in the same cell sizes, grid lines on and
// its headers standing for the fixed column and row. Both are rendered
// into an image of the same size; the figure is ms per repaint. The same
// view with 10 and with 1,000,000 fixed columns shows that fixed cells past
// the view cost nothing. The data grid repaints a journal the same way: 40
// columns repeating the journal's fields over 60 visible rows, flat, with
// odd-row colour, indicator and titles, beside a QTableView of the same
// texts and cell sizes.
#include "BenchJournal.h"
#include "DBGridQz.h"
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

// A journal of 1,000 rows, made once.
const QString JournalPassword = QStringLiteral("273915");

QString JournalFile()
{
    static const QString file = [] {
        QString name = PrivateTempFileName("gpb") + ".mdb";
        MakeBenchJournal(name, JournalPassword, 1000);
        return name;
    }();
    return file;
}

// The journal query and a shown data grid over it: 40 columns repeating
// the journal's fields, ColWidth wide, as many rows as fit in Height.
struct ShownJournalGrid {
    TADOConnection Connection{nullptr};
    TADOQuery Query{nullptr};
    TDataSource Source{nullptr};
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());

    ShownJournalGrid()
    {
        Connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + JournalFile() +
                                       ";Jet OLEDB:Database Password=" + JournalPassword);
        Query.SetConnection(&Connection);
        Query.SQL()->Add("select 日期, 摘要, 收入金额, 支出金额, 余额, 经办人 from xianjing order by 序号");
        Query.Open();
        Source.SetDataSet(&Query);
        Form->SetBounds(0, 0, Width + ColWidth + 20, Height + 100);
        Grid->SetBorderStyle(bsNone);
        Grid->SetFlat(true);
        Grid->SetRowHeight(RowHeight);
        Grid->GetHorzScrollBar()->SetVisible(false);
        Grid->GetVertScrollBar()->SetVisible(false);
        Grid->SetOddRowColor(TColor(0x00FEFDC9));
        for (int c = 0; c < Cols; ++c)
            Grid->GetColumns()->Add()->SetFieldName(Query.Fields().GetField(c % 6)->GetFieldName());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, Width, Height);
        Grid->SetDataSource(&Source);
        Form->Show();
        Application->ProcessMessages();
        Grid->SetColCount(Cols + 1);
        Grid->SetColWidths(0, ColWidth);
        for (int c = 1; c <= Cols; ++c)
            Grid->SetColWidths(c, ColWidth);
        // The indicator and Cols columns, the title row and Rows data rows.
        Grid->SetBounds(0, 0, Width + ColWidth, Grid->GetRowHeights(0) + Rows * Grid->GetRowHeights(1));
        Application->ProcessMessages();
    }
    int DataRows() { return Grid->GetRowCount() - Grid->GetTopDataOffset(); }
    QImage Image() { return QImage(Grid->GetWidth(), Grid->GetHeight(), QImage::Format_RGB32); }
};

void BM_DataGridJournalRepaint(benchmark::State& State)
{
    ShownJournalGrid shown;
    QImage image = shown.Image();
    State.counters["rows"] = shown.DataRows();
    for (auto _ : State) {
        shown.Grid->InvalidateGrid();
        shown.Grid->Widget()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The same texts and cell sizes in a QTableView: the titles as its top
// header, the indicator as its side header.
void BM_QTableViewJournalRepaint(benchmark::State& State)
{
    ShownJournalGrid shown;
    TDBGridQz* grid = shown.Grid;
    const int rows = shown.DataRows();
    const int rowHeight = grid->GetRowHeights(grid->GetTopDataOffset());
    QStandardItemModel model(rows, Cols);
    TADOQuery& query = shown.Query;
    query.First();
    for (int r = 0; r < rows && !query.GetEof(); ++r, query.Next())
        for (int c = 0; c < Cols; ++c)
            model.setItem(r, c, new QStandardItem(query.Fields().GetField(c % 6)->GetDisplayText()));
    for (int c = 0; c < Cols; ++c)
        model.setHorizontalHeaderItem(c, new QStandardItem(query.Fields().GetField(c % 6)->GetFieldName()));
    QTableView view;
    view.setModel(&model);
    view.setShowGrid(true);
    view.setAlternatingRowColors(true);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* top = view.horizontalHeader();
    QHeaderView* side = view.verticalHeader();
    top->setMinimumSectionSize(1);
    side->setMinimumSectionSize(1);
    top->setDefaultSectionSize(ColWidth);
    side->setDefaultSectionSize(rowHeight);
    top->setFixedHeight(grid->GetRowHeights(0));
    side->setFixedWidth(ColWidth);
    view.resize(grid->GetWidth(), grid->GetHeight());
    view.show();
    Application->ProcessMessages();
    QImage image = shown.Image();
    for (auto _ : State) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_DataGridJournalRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QTableViewJournalRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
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
