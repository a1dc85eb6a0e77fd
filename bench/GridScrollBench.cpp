// Scrolling a 40 x 60-cell view of the base grid through the scroll codes
// its vertical bar sends (a line, a page, and a thumb track of ten rows)
// and painting what the scroll left invalid, beside a QTableView with the
// same texts and cell sizes scrolled through its own vertical scroll bar.
// The grid runs once as it is and once with a visible background picture,
// which makes every scroll repaint the whole grid. The data grid, the grid
// the program's windows scroll, runs over a journal of 20,000 rows with
// the journal entry window's columns and options, its bar's actions moving
// the current record, beside a QTableView of the same texts and cell sizes
// whose current row moves with the view the same way. Besides the time
// per step each benchmark reports the repainted area per step (pixels) and
// the view's area. Compare CPU times of a run with
// --benchmark_enable_random_interleaving=true.
#include "BenchJournal.h"
#include "DBGridQz.h"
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
#include <iterator>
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
    double ViewArea() const { return double(Width) * Height; }
    void Rewind()
    {
        Grid->SetTopRow(1);
        PaintPending();
    }
};

// A QTableView over a model of Rows x Cols items, PageRows of them in view.
struct ShownTable {
    QStandardItemModel Model;
    QTableView View;
    int PageRows;
    // The current row moves with the view, as the data grid's current
    // record does, from the view's last row.
    bool CurrentKeepsItsPlace = false;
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

    ShownTable(int ModelRows, int ModelCols, int PageRows) : Model(ModelRows, ModelCols), PageRows(PageRows)
    {
        View.setModel(&Model);
        View.setShowGrid(true);
        View.setFrameShape(QFrame::NoFrame);
        View.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        View.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        View.horizontalHeader()->setMinimumSectionSize(1);
        View.verticalHeader()->setMinimumSectionSize(1);
    }

    // The headers' sizes: the top header's height and the side header's
    // width, and the default cell extents.
    void SetHeaders(int TopHeight, int SideWidth, int DefaultColWidth, int DefaultRowHeight)
    {
        QHeaderView* top = View.horizontalHeader();
        QHeaderView* side = View.verticalHeader();
        top->setDefaultSectionSize(DefaultColWidth);
        side->setDefaultSectionSize(DefaultRowHeight);
        top->setFixedHeight(TopHeight);
        side->setFixedWidth(SideWidth);
    }

    void Show(int ViewWidth, int ViewHeight)
    {
        View.resize(ViewWidth, ViewHeight);
        View.show();
        PaintPending();
        View.viewport()->installEventFilter(&Counter);
    }

    void Step(TStep Kind)
    {
        QScrollBar* bar = View.verticalScrollBar();
        const int currentOffset = View.currentIndex().row() - bar->value();
        switch (Kind) {
        case LineStep: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case PageStep: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case ThumbStep:
            bar->setSliderDown(true);
            bar->setSliderPosition(bar->sliderPosition() + ThumbRows);
            bar->setSliderDown(false);
            break;
        }
        if (CurrentKeepsItsPlace)
            View.setCurrentIndex(Model.index(bar->value() + currentOffset, 0));
        PaintPending();
    }
    bool AtEnd() const { return View.verticalScrollBar()->value() + 2 * PageRows >= Model.rowCount(); }
    void Rewind()
    {
        View.verticalScrollBar()->setValue(0);
        if (CurrentKeepsItsPlace)
            View.setCurrentIndex(Model.index(PageRows - 1, 0));
        PaintPending();
    }
    double ViewArea() const { return double(View.width()) * View.height(); }
};

// The base grid's texts and cell sizes: its fixed row and column as the
// headers.
std::unique_ptr<ShownTable> MakeBaseTable()
{
    auto shown = std::make_unique<ShownTable>(AllRows - 1, Cols - 1, Rows);
    QStandardItemModel& model = shown->Model;
    for (int c = 1; c < Cols; ++c)
        model.setHorizontalHeaderItem(c - 1, new QStandardItem(CellText(c, 0)));
    for (int r = 1; r < AllRows; ++r) {
        model.setVerticalHeaderItem(r - 1, new QStandardItem(CellText(0, r)));
        for (int c = 1; c < Cols; ++c)
            model.setItem(r - 1, c - 1, new QStandardItem(CellText(c, r)));
    }
    shown->SetHeaders(RowHeight, ColWidth, ColWidth, RowHeight);
    shown->Show(Width, Height);
    return shown;
}

// A journal of AllRows rows, made once.
QString JournalFile()
{
    static const QString file = [] {
        QString name = PrivateTempFileName("gsb") + ".mdb";
        MakeBenchJournal(name, DatabasePassword(), AllRows);
        return name;
    }();
    return file;
}

// The journal entry window's columns: field, width and alignment.
struct TJournalColumn {
    const char* Field;
    int Width;
    TAlignment Alignment;
};
constexpr TJournalColumn JournalColumns[] = {{"日期", 88, taLeftJustify},   {"摘要", 336, taLeftJustify},
                                             {"收入金额", 111, taRightJustify}, {"支出金额", 95, taRightJustify},
                                             {"余额", 99, taRightJustify},   {"经办人", 96, taLeftJustify}};
constexpr int JournalRows = 30;

// The data grid over the journal query with the entry window's columns and
// options, JournalRows data rows in view, its bars hidden like the table
// view's.
struct ShownDataGrid {
    TADOConnection Connection{nullptr};
    TADOQuery Query{nullptr};
    TDataSource Source{nullptr};
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());
    double Painted = 0;

    ShownDataGrid()
    {
        Connection.SetConnectionString(JournalConnectionString(JournalFile()));
        Query.SetConnection(&Connection);
        Query.SQL()->Add("select 日期, 摘要, 收入金额, 支出金额, 余额, 经办人 from xianjing order by 序号");
        Query.Open();
        Source.SetDataSet(&Query);
        Grid->SetBorderStyle(bsNone);
        Grid->SetFlat(true);
        Grid->SetOptions({dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                          dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit});
        Grid->SetOptionsQz({dghFixed3D, dghHighlightFocus, dghClearSelection, dghDblClickOptimizeColWidth,
                            dghDialogFind, dghColumnResize, dghColumnMove});
        Grid->SetIndicatorOptions({gioShowRowIndicatorQz});
        Grid->SetOddRowColor(TColor(0x00FEFDC9));
        Grid->GetFooterParams()->SetColor(clWindow);
        Grid->GetGridLineParams()->SetVertEmptySpaceStyle(dessNonQz);
        Grid->GetHorzScrollBar()->SetVisible(false);
        Grid->GetVertScrollBar()->SetVisible(false);
        for (const TJournalColumn& c : JournalColumns) {
            TDBGridColumnQz* column = Grid->GetColumns()->Add();
            column->SetFieldName(QString::fromUtf8(c.Field));
            column->SetWidth(c.Width);
            column->SetAlignment(c.Alignment);
            column->GetTitle()->SetAlignment(taCenter);
        }
        Grid->SetParent(Form.get());
        Grid->SetDataSource(&Source);
        Form->SetClientSize(Width, Height);
        Grid->SetBounds(0, 0, Width, Height);
        Form->Show();
        PaintPending();
        int width = Grid->GetColWidths(0);
        for (const TJournalColumn& c : JournalColumns)
            width += c.Width;
        const int height = Grid->GetRowHeights(0) + JournalRows * Grid->GetRowHeights(1);
        Form->SetClientSize(width, height);
        Grid->SetBounds(0, 0, width, height);
        Query.First();
        PaintPending();
        SetPaintHook([this](HWND Wnd, const std::vector<TRect>& Rects) {
            if (Wnd == Grid->GetHandle())
                for (const TRect& r : Rects)
                    Painted += double(r.Width()) * r.Height();
        });
    }
    ~ShownDataGrid() { SetPaintHook(nullptr); }

    int DataRows() { return Grid->GetRowCount() - Grid->GetTopDataOffset(); }

    // The bar's actions move the current record: a line down to the record
    // after the view's last, a page on, the thumb ThumbRows records on.
    void Step(TStep Kind)
    {
        switch (Kind) {
        case LineStep: Grid->VertScrollBarMessage(ScrollLineDown, 0); break;
        case PageStep: Grid->VertScrollBarMessage(ScrollPageDown, 0); break;
        case ThumbStep: {
            Int64 pos = 0, min = 0, max = 0, page = 0;
            Grid->GetVertScrollParams(pos, min, max, page);
            Grid->VertScrollBarMessage(ScrollThumbPosition, Integer(pos) + ThumbRows);
            break;
        }
        }
        PaintPending();
    }
    bool AtEnd() { return Query.GetRecNo() + 2 * DataRows() >= AllRows; }
    double ViewArea() { return double(Grid->GetWidth()) * Grid->GetHeight(); }
    void Rewind()
    {
        Query.First();
        PaintPending();
    }
};

// The data grid's texts and cell sizes: its titles as the top header, its
// indicator as the side header, odd rows coloured, whole rows selected.
std::unique_ptr<ShownTable> MakeJournalTable()
{
    ShownDataGrid grid;
    TDBGridQz* g = grid.Grid;
    const int columns = int(std::size(JournalColumns));
    auto shown = std::make_unique<ShownTable>(AllRows, columns, grid.DataRows());
    QStandardItemModel& model = shown->Model;
    TADOQuery& query = grid.Query;
    query.DisableControls();
    query.First();
    for (int r = 0; r < AllRows && !query.GetEof(); ++r, query.Next())
        for (int c = 0; c < columns; ++c)
            model.setItem(r, c, new QStandardItem(query.Fields().GetField(c)->GetDisplayText()));
    for (int c = 0; c < columns; ++c)
        model.setHorizontalHeaderItem(c, new QStandardItem(query.Fields().GetField(c)->GetFieldName()));
    shown->SetHeaders(g->GetRowHeights(0), g->GetColWidths(0), ColWidth, g->GetRowHeights(1));
    for (int c = 0; c < columns; ++c)
        shown->View.setColumnWidth(c, JournalColumns[c].Width);
    shown->View.setAlternatingRowColors(true);
    shown->View.setSelectionBehavior(QAbstractItemView::SelectRows);
    shown->CurrentKeepsItsPlace = true;
    shown->Show(g->GetWidth(), g->GetHeight());
    return shown;
}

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
    State.counters["view_px"] = Shown.ViewArea();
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

void BM_DataGridScroll(benchmark::State& State)
{
    ShownDataGrid shown;
    RunSteps(State, shown, TStep(State.range(0)));
}

// Built once, as building their items is not what is measured; main frees
// them while Qt still runs.
std::unique_ptr<ShownTable> BaseTable;
std::unique_ptr<ShownTable> JournalTable;

void RunTableSteps(benchmark::State& State, std::unique_ptr<ShownTable>& Table, std::unique_ptr<ShownTable> (*Make)())
{
    if (!Table)
        Table = Make();
    Table->Rewind();
    RunSteps(State, *Table, TStep(State.range(0)));
}

void BM_QTableViewScroll(benchmark::State& State) { RunTableSteps(State, BaseTable, MakeBaseTable); }
void BM_QTableViewJournalScroll(benchmark::State& State) { RunTableSteps(State, JournalTable, MakeJournalTable); }

void StepArgs(benchmark::internal::Benchmark* B)
{
    B->ArgName("step")->Arg(LineStep)->Arg(PageStep)->Arg(ThumbStep);
    B->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_GridScroll)->Apply(StepArgs);
BENCHMARK(BM_GridScrollWithBackground)->Apply(StepArgs);
BENCHMARK(BM_QTableViewScroll)->Apply(StepArgs);
BENCHMARK(BM_DataGridScroll)->Apply(StepArgs);
BENCHMARK(BM_QTableViewJournalScroll)->Apply(StepArgs);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitializeGridLibraryQz();
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BaseTable.reset();
    JournalTable.reset();
    return 0;
}
