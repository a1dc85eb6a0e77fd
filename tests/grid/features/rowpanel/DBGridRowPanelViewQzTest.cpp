// The row-panel layout: cells arranged on their lines, scaled, sorted, hit
// by a point in either layout, scrolled into view when focused; beside it
// the filter-button hit tests, the ends of the data and Esc on an insert
// inside a group.
#include "DBGridQzFilter.h"
#include "DBGridQzFilterEdit.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "GroupTreeFixture.h"
#include "GuiDriver.h"
#include "IDBGridRowPanelViewQz.h"
#include "MemTableFixtures.h"
#include "Themes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// A grid whose data indent (the grouping's) the test sets.
class TIndentGridQz : public TDBGridQz {
    T_CLASS(TIndentGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    Integer Indent = 0;
    Integer GetGroupingIndent() override { return Indent; }
    // The grid cells painted since the set was last cleared.
    std::set<std::pair<Integer, Integer>> Painted;
    void DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override
    {
        Painted.insert({ACol, ARow});
        TDBGridQz::DrawCell(ACol, ARow, State, Rect);
    }
};

struct Place {
    Integer Width, Line, Lines;
    bool Visible = true;
};

// Columns A, B, C, D over an open data set on a shown form; the row panel
// switched on. The layout puts the columns in the order of their places:
// Column (i) is the one placed i-th, Index (i) its place in the collection.
template <class TData = TMemDataSet>
struct PanelGrid {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TData> Data{new TData(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TIndentGridQz* Grid = new TIndentGridQz(Form.get());

    PanelGrid()
    {
        for (const char* name : {"A", "B", "C", "D"})
            Data->AddColumn(name, ftInteger);
        for (int n = 1; n <= 20; ++n)
            Data->AddRow({Variant(n), Variant(n * 10), Variant(n * 100), Variant(n * 1000)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 420, 340);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetDataSource(Source.get());
        Form->Show();
        Driver.ProcessEvents();
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            Placed.push_back(Grid->GetColumns()->GetColumn(i));
    }
    std::vector<TColumnQz*> Placed;
    TColumnQz* Column(Integer I) { return Placed[std::size_t(I)]; }
    Integer Index(Integer I) { return Column(I)->GetIndex(); }
    // The field names in the collection's order, of every or of the visible
    // columns.
    std::vector<String> Order()
    {
        std::vector<String> names;
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            names.push_back(Grid->GetColumns()->GetColumn(i)->GetFieldName());
        return names;
    }
    std::vector<String> VisibleOrder()
    {
        std::vector<String> names;
        for (Integer i = 0; i < Grid->GetVisibleColumns()->GetCount(); ++i)
            names.push_back(Grid->GetVisibleColumns()->GetColumn(i)->GetFieldName());
        return names;
    }
    // Places the first columns; the rest go hidden.
    void Arrange(const std::vector<Place>& Places, Integer Indent = 0)
    {
        Grid->Indent = Indent;
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i) {
            TColumnQz* column = Column(i);
            const bool placed = i < Integer(Places.size());
            const Place place = placed ? Places[std::size_t(i)] : Place{10, 0, 1, false};
            column->SetWidth(place.Width);
            column->SetInRowLinePos(place.Line);
            column->SetInRowLineHeight(place.Lines);
            column->SetVisible(place.Visible);
        }
        Grid->GetRowPanel()->SetActive(true);
        Grid->GetColumns()->ArrangeRowPanelCells();
        Driver.ProcessEvents();
    }
    TColumnQz::TRowPanelCellQz Cell(Integer I) { return Column(I)->GetRowPanelCell(); }
    Integer Pitch() { return Grid->GetDefaultTitleHeight() + Grid->GetGridLineWidth(); }
};

} // namespace

// Cells sit right of the cells before them on any of their lines; the
// first cell of a line gets the data indent on its title width and its
// data left; hidden cells take no room; the panel is as wide and as high
// as its visible cells.
TEST(RowPanelLayout, CellsOnTheirLines)
{
    const struct {
        const char* Name;
        std::vector<Place> Places;
        Integer Indent;
        // Left, top line, title width, data left of each placed column.
        std::vector<std::array<Integer, 4>> Cells;
        Integer PanelWidth, PanelLines;
    } cases[] = {
        {"one per line, indented", {{100, 0, 1}, {50, 1, 1}}, 5, {{0, 0, 105, 5}, {0, 1, 55, 5}}, 105, 2},
        {"a two-line cell pushes the next line's cell",
         {{100, 0, 2}, {50, 1, 1}},
         0,
         {{0, 0, 100, 0}, {101, 1, 50, 101}},
         151,
         2},
        {"a hidden cell takes no room",
         {{80, 0, 1}, {50, 0, 1, false}, {40, 0, 1}},
         0,
         {{0, 0, 80, 0}, {81, 0, 0, 81}, {81, 0, 40, 81}},
         121,
         1},
        {"negative line read as 0, no lines as 1",
         {{60, -3, 0}, {30, 0, 1}},
         0,
         {{0, 0, 60, 0}, {61, 0, 30, 61}},
         91,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PanelGrid<> f;
        f.Arrange(c.Places, c.Indent);
        const Integer pitch = f.Pitch();
        for (std::size_t i = 0; i < c.Cells.size(); ++i) {
            SCOPED_TRACE(i);
            const TColumnQz::TRowPanelCellQz cell = f.Cell(Integer(i));
            EXPECT_EQ(cell.Left, c.Cells[i][0]);
            EXPECT_EQ(cell.Top, c.Cells[i][1] * pitch);
            EXPECT_EQ(cell.Width, c.Cells[i][2]);
            EXPECT_EQ(cell.DataLeft, c.Cells[i][3]);
            EXPECT_EQ(cell.Height, f.Column(Integer(i))->GetInRowLineHeight() * pitch - 1);
        }
        EXPECT_EQ(f.Grid->GetRowPanel()->GetWidth(), c.PanelWidth);
        EXPECT_EQ(f.Grid->GetRowPanel()->GetHeight(), c.PanelLines * pitch - 1);
    }
}

// The data rows and the title row are as tall as the panel; it scrolls
// sideways by pixels.
TEST(RowPanelLayout, TheGridTakesThePanelsSize)
{
    PanelGrid<> f;
    f.Arrange({{100, 0, 1}, {50, 1, 2}});
    const Integer height = f.Grid->GetRowPanel()->GetHeight();
    EXPECT_EQ(f.Grid->GetRowContentHeight(0), height);
    EXPECT_EQ(f.Grid->GetRowContentHeight(f.Grid->GetTopDataOffset()), height);
    EXPECT_EQ(f.Grid->GetColCount(), f.Grid->GetIndicatorColCount() + f.Grid->GetColumns()->GetCount());
    EXPECT_TRUE(f.Grid->IsHorzSmoothScroll()) << "the panel scrolls by pixels";
}

// Scaling moves both edges of every cell: its left and its right edge
// with the grid line double from 100 to 200.
TEST(RowPanelLayout, ScalingMovesBothEdges)
{
    PanelGrid<> f;
    f.Arrange({{100, 0, 1}, {50, 0, 1}, {30, 1, 1}});
    std::vector<std::pair<Integer, Integer>> before;
    const Integer line = f.Grid->GetGridLineWidth();
    for (Integer i = 0; i < 3; ++i)
        before.emplace_back(f.Cell(i).Left, f.Cell(i).Left + f.Cell(i).Width + line);
    f.Grid->GetColumns()->ScaleRowPanelCells(100, 200);
    for (Integer i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.Cell(i).Left, 2 * before[std::size_t(i)].first);
        EXPECT_EQ(f.Cell(i).Left + f.Cell(i).Width + line, 2 * before[std::size_t(i)].second);
    }
}

// Sorted by left, then top, hidden first among equal places.
TEST(RowPanelLayout, ColumnsSortByPlace)
{
    PanelGrid<> f;
    f.Arrange({{50, 1, 1}, {60, 0, 1}, {40, 0, 1}, {10, 0, 1, false}});
    // D, hidden, stands where C does.
    TColumnQz::TRowPanelCellQz cell = f.Cell(2);
    cell.Width = 0;
    f.Column(3)->SetRowPanelCell(cell);
    f.Grid->Private().RowPanelView->SortRowPanelColumns();
    EXPECT_EQ(f.Order(), (std::vector<String>{u"B"_qs, u"A"_qs, u"D"_qs, u"C"_qs}));
}

// The layout itself puts the columns in the order of their places, and
// the visible columns follow.
TEST(RowPanelLayout, TheLayoutOrdersTheColumnsByPlace)
{
    PanelGrid<> f;
    f.Arrange({{50, 1, 1}, {60, 0, 1}, {40, 0, 1}});
    EXPECT_EQ(f.Order(), (std::vector<String>{u"B"_qs, u"A"_qs, u"C"_qs, u"D"_qs}));
    EXPECT_EQ(f.VisibleOrder(), (std::vector<String>{u"B"_qs, u"A"_qs, u"C"_qs}));
}

// A point hits the cell of the title layout or of the data layout (which
// starts after the data indent); a cell reaches one grid line further; right
// to left the client point is mirrored.
TEST(RowPanelLayout, ColumnAtAPointInEitherLayout)
{
    PanelGrid<> f;
    f.Arrange({{100, 0, 1}, {50, 0, 1}}, 6);
    EXPECT_EQ(f.Grid->Private().RowPanelView->RowPanelColumnAt(Point(2, 3), true), f.Column(0));
    EXPECT_EQ(f.Grid->Private().RowPanelView->RowPanelColumnAt(Point(2, 3), false), nullptr)
        << "the data cell starts at 6";
    EXPECT_EQ(f.Grid->Private().RowPanelView->RowPanelColumnAt(Point(106, 3), true), f.Column(0)) << "on the line";
    EXPECT_EQ(f.Grid->Private().RowPanelView->RowPanelColumnAt(Point(107, 3), true), f.Column(1));
    EXPECT_EQ(f.Grid->Private().RowPanelView->RowPanelColumnAt(Point(200, 3), true), nullptr);
    TRect cell;
    EXPECT_EQ(f.Grid->Private().RowPanelView->RowPanelColumnAt(Point(120, 3), cell), f.Column(1));
    EXPECT_EQ(cell, (TRect{107, 0, 157, f.Cell(1).Height}));

    const TRect first = f.Grid->CellRect(f.Grid->GetIndicatorColCount(), 0);
    EXPECT_EQ(f.Grid->Private().RowPanelView->RowPanelColumnAt(Point(first.Left + 120, first.Top + 3)), f.Column(1));
    f.Grid->SetBiDiMode(bdRightToLeft);
    f.Driver.ProcessEvents();
    const TRect mirrored = f.Grid->CellRect(f.Grid->GetIndicatorColCount(), 0);
    EXPECT_EQ(f.Grid->Private().RowPanelView->RowPanelColumnAt(Point(mirrored.Right - 120, mirrored.Top + 3)),
              f.Column(1));
}

// Focus on a cell beyond the view scrolls the panel until the cell shows;
// back on the first cell it scrolls back.
TEST(RowPanelLayout, FocusScrollsTheCellIntoView)
{
    PanelGrid<> f;
    f.Arrange({{250, 0, 1}, {250, 0, 1}, {100, 1, 1}});
    ASSERT_EQ(f.Grid->GetColsStartVisPos(), 0);
    f.Grid->Private().RowPanelView->SetRowPanelFocusColumn(f.Index(1));
    EXPECT_EQ(f.Grid->GetSelectedIndex(), f.Index(1));
    const TRect cell = f.Grid->GetRowPanelCellRect(f.Column(1));
    const Int64 pos = f.Grid->GetColsStartVisPos();
    const Integer view = f.Grid->GetClientWidth() - f.Grid->GetColWidths(0);
    EXPECT_GT(pos, 0);
    EXPECT_LE(cell.Right - pos, view);
    EXPECT_GE(cell.Left - pos, 0);
    f.Grid->Private().RowPanelView->SetRowPanelFocusColumn(f.Index(2));
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), 0);

    // Showing the editor brings a focused cell scrolled out of view back.
    f.Grid->Private().RowPanelView->SetRowPanelFocusColumn(f.Index(1));
    f.Grid->SetColsStartVisPos(0);
    f.Grid->SetOptions(f.Grid->GetOptions() + TDBGridOptions{dgEditing});
    f.Grid->ShowEditor();
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), pos);
}

// A column chosen by its index is the panel's focused cell, scrolled into
// view as a focus by the keys is.
TEST(RowPanelLayout, TheSelectedIndexIsThePanelsFocusedCell)
{
    PanelGrid<> f;
    f.Arrange({{250, 0, 1}, {250, 0, 1}, {100, 1, 1}});
    f.Grid->SetSelectedIndex(f.Index(1));
    EXPECT_EQ(f.Grid->Private().RowPanelView->GetRowPanelFocusColumn(), f.Index(1));
    EXPECT_EQ(f.Grid->GetSelectedIndex(), f.Index(1));
    EXPECT_GT(f.Grid->GetColsStartVisPos(), 0);
}

// Moving to another record keeps the focused cell in view: the panel does
// not scroll back to its start.
TEST(RowPanelLayout, AnotherRecordKeepsTheFocusedCellInView)
{
    PanelGrid<> f;
    f.Arrange({{250, 0, 1}, {250, 0, 1}, {100, 1, 1}});
    f.Grid->SetFocus();
    f.Grid->Private().RowPanelView->SetRowPanelFocusColumn(f.Index(1));
    const Int64 pos = f.Grid->GetColsStartVisPos();
    ASSERT_GT(pos, 0);
    f.Driver.PressKey(VK_DOWN);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Data->GetRecNo(), 2);
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), pos);
    f.Grid->SetRow(f.Grid->GetRow() + 1);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), pos);
}

// The focus and the editor stay with their column when the cells' places
// put the columns in another order, before it or after it: what is typed
// then goes into that column's field alone.
TEST(RowPanelLayout, TheFocusAndTheEditorStayWithTheirColumn)
{
    const struct {
        const char* Name;
        std::function<void(PanelGrid<>&)> Reorder;
    } cases[] = {
        {"the first cell placed on the next line", [](PanelGrid<>& f) { f.Column(0)->SetInRowLinePos(1); }},
        {"the last cell placed on the next line", [](PanelGrid<>& f) { f.Column(2)->SetInRowLinePos(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PanelGrid<> f;
        f.Arrange({{100, 0, 1}, {100, 0, 1}, {100, 0, 1}});
        TColumnQz* b = f.Column(1);
        const TRect cell = f.Grid->Private().RowPanelView->RowPanelDataCellRect(b, f.Grid->GetTopDataOffset());
        const TPoint at = Point(cell.Left + 10, (cell.Top + cell.Bottom) / 2);
        f.Driver.Click(f.Grid, at);
        f.Driver.Click(f.Grid, at);
        ASSERT_TRUE(f.Grid->IsInplaceEditorVisible());
        const Integer index = b->GetIndex();
        c.Reorder(f);
        f.Driver.ProcessEvents();
        ASSERT_NE(b->GetIndex(), index) << "the columns moved";
        EXPECT_EQ(f.Grid->SelectedColumn(), b);
        ASSERT_TRUE(f.Grid->IsInplaceEditorVisible());
        EXPECT_EQ(f.Grid->GetInplaceEditor()->GetText(), QStringLiteral("10"));
        f.Driver.PressKey(VK_HOME);
        f.Driver.PressKey(VK_END, {ssShift});
        f.Driver.TypeText(QStringLiteral("77"));
        f.Driver.PressKey(VK_RETURN);
        f.Driver.ProcessEvents();
        EXPECT_EQ(f.Data->FieldByName("B")->GetAsInteger(), 77);
        EXPECT_EQ(f.Data->FieldByName("A")->GetAsInteger(), 1);
        EXPECT_EQ(f.Data->FieldByName("C")->GetAsInteger(), 100);
    }
}

// Scrolled sideways, a title cell is found where it is painted: above its
// data cell, which scrolls with it.
TEST(RowPanelLayout, TitleCellsScrollWithTheirRecords)
{
    PanelGrid<> f;
    f.Arrange({{250, 0, 1}, {250, 0, 1}, {100, 1, 1}});
    f.Grid->Private().RowPanelView->SetRowPanelFocusColumn(f.Index(1));
    ASSERT_GT(f.Grid->GetColsStartVisPos(), 0);
    IDBGridRowPanelViewQz* view = f.Grid->Private().RowPanelView.get();
    const TRect title = view->RowPanelTitleCellRect(f.Column(1));
    const TRect data = view->RowPanelDataCellRect(f.Column(1), f.Grid->GetRow());
    EXPECT_EQ(title.Left, data.Left);
    EXPECT_EQ(title.Right, data.Right);
    EXPECT_EQ(view->RowPanelColumnAt(Point(title.Left + 3, title.Top + 3)), f.Column(1));
    TRect found;
    EXPECT_EQ(view->RowPanelTitleCellAt(title.Left + 3, title.Top + 3, found), f.Column(1));
    EXPECT_EQ(found, title);
}

// The filter editor scrolls the panel to its column, either way, and
// opens over the column, in line with its cells in the records below.
TEST(RowPanelLayout, TheFilterEditorOpensOverItsScrolledColumn)
{
    PanelGrid<> f;
    f.Grid->GetSTFilter()->SetVisible(true);
    f.Arrange({{250, 0, 1}, {250, 0, 1}, {100, 1, 1}});
    IDBGridRowPanelViewQz* view = f.Grid->Private().RowPanelView.get();
    f.Grid->SetFocus();
    for (const Integer dataCol : {1, 0, 1}) {
        f.Grid->ShowFilterEdit(f.Index(dataCol));
        f.Driver.ProcessEvents();
        EXPECT_EQ(f.Grid->GetColsStartVisPos() > 0, dataCol == 1) << dataCol;
        TInplaceFilterEditQz* editor = f.Grid->GetFilterEditor();
        ASSERT_TRUE(editor && editor->GetVisible());
        const TRect data = view->RowPanelDataCellRect(f.Column(dataCol), f.Grid->GetRow());
        EXPECT_EQ(editor->GetLeft(), data.Left + 1) << dataCol;
        EXPECT_EQ(editor->GetLeft() + editor->GetWidth(), data.Right) << dataCol;
        EXPECT_LE(editor->GetLeft() + editor->GetWidth(), f.Grid->GetClientWidth()) << dataCol;
        EXPECT_EQ(editor->GetTop(), f.Grid->CellRect(f.Grid->GetIndicatorColCount(), f.Grid->GetTitleRowCount()).Top);
    }
}

// The hot cell is the cell of the column under the mouse, by the title
// layout in the title row, column -1 on the line between two cells; moving
// from cell to cell repaints the record's panel. A cell's edit buttons lie
// at the end of its panel cell.
TEST(RowPanelLayout, TheHotCellIsThePanelCellUnderTheMouse)
{
    PanelGrid<> f;
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghHotTrack});
    f.Arrange({{100, 0, 1}, {100, 0, 1}, {100, 1, 1}});
    IDBGridRowPanelViewQz* view = f.Grid->Private().RowPanelView.get();
    const Integer row = f.Grid->GetTopDataOffset() + 1;
    auto raw = [&](Integer I) { return f.Index(I) + f.Grid->GetIndicatorColCount(); };
    const TRect first = view->RowPanelDataCellRect(f.Column(0), row);
    const TRect second = view->RowPanelDataCellRect(f.Column(1), row);
    const TRect third = view->RowPanelDataCellRect(f.Column(2), row);
    const TRect title = view->RowPanelTitleCellRect(f.Column(1));
    const struct {
        const char* Name;
        TPoint At;
        TGridCoord Hot;
    } cases[] = {
        {"the first cell", Point(first.Left + 5, first.Top + 3), GridCoord(raw(0), row)},
        {"the second cell", Point(second.Left + 5, second.Top + 3), GridCoord(raw(1), row)},
        {"the third cell, on the next line", Point(third.Left + 5, third.Top + 3), GridCoord(raw(2), row)},
        {"the line between the first two", Point(first.Right, first.Top + 3), GridCoord(-1, row)},
        {"the second title", Point(title.Left + 5, title.Top + 3), GridCoord(raw(1), 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        f.Driver.MouseMove(f.Grid, c.At);
        f.Driver.ProcessEvents();
        EXPECT_EQ(f.Grid->GetHotTrackCell(), c.Hot);
    }

    f.Driver.MouseMove(f.Grid, Point(first.Left + 5, first.Top + 3));
    f.Driver.ProcessEvents();
    f.Grid->Painted.clear();
    f.Driver.MouseMove(f.Grid, Point(second.Left + 5, second.Top + 3));
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Grid->Painted.count({f.Grid->GetIndicatorColCount(), row})) << "the panel's grid cell";

    TEditButtonQz* button = f.Column(1)->GetEditButtons()->Add();
    button->SetVisible(true);
    f.Driver.ProcessEvents();
    const TRect cell = view->RowPanelDataCellRect(f.Column(1), row);
    EXPECT_EQ(f.Grid->GetCellHotPart(raw(1), row, 3, cell.Width() - 3, f.Column(1)), 1);
    EXPECT_EQ(f.Grid->GetCellHotPart(raw(1), row, 3, 3, f.Column(1)), -1);
}

// Edit buttons shown only for the current cell show in the selected
// column's panel cell of the current record alone, not in the other cells
// of its panel (all of them in the panel's one grid cell).
TEST(RowPanelLayout, EditButtonsOfTheCurrentCellOnly)
{
    PanelGrid<> f;
    f.Arrange({{100, 0, 1}, {100, 0, 1}, {100, 1, 1}});
    for (Integer i = 0; i < 3; ++i)
        f.Column(i)->SetAlwaysShowEditButton(true);
    f.Grid->SetEditButtonsShowOptions(TEditButtonsShowOptionsQz{sebShowOnlyForCurCellQz});
    f.Grid->Private().RowPanelView->SetRowPanelFocusColumn(f.Index(1));
    const Integer col = f.Grid->GetIndicatorColCount();
    const Integer row = f.Grid->GetRow();
    ASSERT_EQ(f.Grid->GetCol(), col);
    for (Integer i = 0; i < 3; ++i)
        EXPECT_EQ(f.Grid->ShowEditButtonsInCell(f.Column(i), col, row), i == 1) << i;
    EXPECT_FALSE(f.Grid->ShowEditButtonsInCell(f.Column(1), col, row + 1)) << "another record";
}

// The button takes the scroll-bar width (flat: the flat width, one more
// without themes) at the cell's right end, the cell inset by one pixel
// with dghFixed3D.
TEST(RowPanelLayout, FilterButtonRectHit)
{
    PanelGrid<> f;
    const TRect cell{0, 0, 100, 20};
    const Integer bar = GetSystemMetrics(SM_CXVSCROLL);
    const Integer flat = FlatButtonWidth(bar, true);
    const struct {
        const char* Name;
        bool Fixed3D, Flat, Themes;
        Integer FirstX, LastX;
    } cases[] = {
        {"plain", false, false, false, 100 - bar, 99},
        {"3D", true, false, false, 99 - bar, 98},
        {"flat", false, true, false, 100 - flat - 1, 99},
        {"flat themed", false, true, true, 100 - flat, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDBGridQzOptions options = f.Grid->GetOptionsQz();
        if (c.Fixed3D)
            options.Include(dghFixed3D);
        else
            options.Exclude(dghFixed3D);
        f.Grid->SetOptionsQz(options);
        f.Grid->SetFlat(c.Flat);
        ThemeServices()->SetEnabledForTesting(c.Themes);
        const Integer y = 10;
        EXPECT_TRUE(f.Grid->FilterButtonRectHit(cell, Point(c.FirstX, y)));
        EXPECT_FALSE(f.Grid->FilterButtonRectHit(cell, Point(c.FirstX - 1, y)));
        EXPECT_TRUE(f.Grid->FilterButtonRectHit(cell, Point(c.LastX, y)));
        EXPECT_FALSE(f.Grid->FilterButtonRectHit(cell, Point(c.LastX + 1, y)));
    }
    ThemeServices()->SetEnabledForTesting(false);
    EXPECT_FALSE(f.Grid->FilterButtonRectHit(TRect{0, 0, 10, 20}, Point(4, 10))) << "at most half the cell";
    EXPECT_TRUE(f.Grid->FilterButtonRectHit(TRect{0, 0, 10, 20}, Point(5, 10)));
}

// Only with the filter row in the title and the column's filter shown;
// with multi-line titles only the column's own (lowest) title part.
TEST(RowPanelLayout, TitleFilterButtonHit)
{
    PanelGrid<> f;
    const Integer col = f.Grid->GetIndicatorColCount() + 1;
    const TRect title = f.Grid->CellRect(col, 0);
    const TPoint onButton = Point(title.Right - 3, (title.Top + title.Bottom) / 2);
    EXPECT_EQ(f.Grid->TitleFilterButtonHit(onButton.X, onButton.Y), 0) << "no filter row";
    TSTDBGridQzFilter* filter = f.Grid->GetSTFilter();
    filter->SetVisible(true);
    filter->SetLocation(stflInTitleFilterQz);
    f.Column(1)->GetSTFilter()->SetVisible(true);
    f.Driver.ProcessEvents();
    const TRect shown = f.Grid->CellRect(col, 0);
    EXPECT_EQ(f.Grid->TitleFilterButtonHit(shown.Right - 3, (shown.Top + shown.Bottom) / 2), 8);
    EXPECT_EQ(f.Grid->TitleFilterButtonHit(shown.Left + 3, (shown.Top + shown.Bottom) / 2), 0);
    f.Column(1)->GetSTFilter()->SetVisible(false);
    EXPECT_EQ(f.Grid->TitleFilterButtonHit(shown.Right - 3, (shown.Top + shown.Bottom) / 2), 0);

    f.Column(1)->GetSTFilter()->SetVisible(true);
    f.Column(1)->GetTitle()->SetCaption(u"上层|下层"_qs);
    f.Grid->GetTitleParams()->SetMultiTitle(true);
    f.Driver.ProcessEvents();
    const TRect multi = f.Grid->CellRect(col, 0);
    ASSERT_TRUE(f.Grid->IsMultiTitleActive());
    EXPECT_EQ(f.Grid->TitleFilterButtonHit(multi.Right - 3, multi.Bottom - 4), 8) << "the lower title";
    EXPECT_EQ(f.Grid->TitleFilterButtonHit(multi.Right - 3, multi.Top + 2), 0) << "the upper title";
}

// Without grouping the data link's ends; with it the flat rows of the
// group tree: no record row before or after the current one.
TEST(RowPanelLayout, EndsOfTheData)
{
    {
        PanelGrid<> f;
        EXPECT_TRUE(f.Grid->GetDataBOF());
        f.Data->Next();
        EXPECT_FALSE(f.Grid->GetDataBOF());
        EXPECT_FALSE(f.Grid->GetDataEOF());
        f.Data->Last();
        EXPECT_TRUE(f.Grid->GetDataEOF());
    }
    PanelGrid<FakeMemTable> f;
    f.Grid->SetMemTable(f.Data.get());
    TDBGridQzDataGroupsQz* grouping = f.Grid->GetDataGrouping();
    grouping->SetActive(true);
    BuildGroupTree(grouping, {{dntDataGroupQz, -1},
                              {dntDataRecordQz, 0},
                              {dntDataRecordQz, 1},
                              {dntDataGroupFooterQz, -1},
                              {dntDataGroupQz, -1},
                              {dntDataRecordQz, 2},
                              {dntDataGroupFooterQz, -1}});
    const Integer offset = f.Grid->GetTopDataOffset();
    f.Grid->SetRowCount(offset + 7);
    f.Driver.ProcessEvents();
    const struct {
        Integer FlatRow;
        bool Bof, Eof;
    } cases[] = {{1, true, false}, {2, false, false}, {5, false, true}, {0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FlatRow);
        f.Grid->SetRow(offset + c.FlatRow);
        EXPECT_EQ(f.Grid->GetDataBOF(), c.Bof);
        EXPECT_EQ(f.Grid->GetDataEOF(), c.Eof);
    }
}

// Esc on a record inserted inside a group (it carries the group's keys,
// so it is modified) cancels it: nothing is posted, the record count stays
// and the record before the inserted row is current, in the data set and
// in the group tree. Without grouping Esc just cancels.
TEST(RowPanelLayout, EscOnAnInsertInsideAGroupCancelsIt)
{
    PanelGrid<FakeMemTable> f;
    f.Grid->SetMemTable(f.Data.get());
    TDBGridQzDataGroupsQz* grouping = f.Grid->GetDataGrouping();
    grouping->SetActive(true);
    GroupTreeRows rows;
    for (Integer record = 0; record < 6; record += 2)
        rows.insert(rows.end(), {{dntDataGroupQz, -1},
                                 {dntDataRecordQz, record},
                                 {dntDataRecordQz, record + 1},
                                 {dntDataGroupFooterQz, -1}});
    BuildGroupTree(grouping, rows);
    const Integer offset = f.Grid->GetTopDataOffset();
    f.Grid->SetRowCount(offset + Integer(rows.size()));
    f.Driver.ProcessEvents();
    f.Grid->SetFocus();
    f.Data->SetRecNo(4); // record 3, the second of the second group
    f.Grid->Scroll(0);
    const Integer count = f.Data->GetRecordCount();
    f.Data->Insert();
    f.Data->FieldByName("A")->SetAsInteger(99); // the group's key
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(f.Data->GetState(), dsBrowse);
    EXPECT_EQ(f.Data->GetRecordCount(), count) << "nothing posted";
    EXPECT_EQ(f.Data->GetRecNo(), 3) << "the record before the inserted row";
    EXPECT_EQ(f.Grid->GetRow(), offset + 5) << "its row in the group tree";

    PanelGrid<> plain;
    plain.Grid->SetFocus();
    plain.Data->SetRecNo(4);
    plain.Data->Insert();
    plain.Data->FieldByName("A")->SetAsInteger(99);
    plain.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(plain.Data->GetState(), dsBrowse);
    EXPECT_EQ(plain.Data->GetRecordCount(), 20);
    EXPECT_EQ(plain.Data->GetRecNo(), 4);
}
