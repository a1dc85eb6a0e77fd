// The mouse in the row-panel layout, on cells the panel arranges from the
// widths and lines the test gives: presses on a record's cells, sizing a
// cell's width and lines by its borders, fitting by a double click, and
// moving a cell by its title with the drag box, the move line and
// scrolling.
#include "GridToolCtrlsQz.h"
#include "HeldEditButtonChecks.h"
#include "DBGridFilterDropDownFormsQz.h"
#include "DBGridQzBookmarks.h"
#include "IDBGridRowDetailViewQz.h"
#include "IDBGridRowPanelViewQz.h"
#include "MouseGridFixture.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct PanelCell {
    Integer Width, Line, Lines;
};

// N on line 0 from 0 to 80, T beside it from 81 to 181, B on line 1 from
// 0 to 60 (unless the test gives others), as the panel's layout arranges
// them. The layout puts the columns in the order of their places: Column
// (i) is the one placed i-th, Index (i) its place in the collection.
struct PanelGrid : MouseGrid {
    explicit PanelGrid(std::vector<PanelCell> Cells = {{80, 0, 1}, {100, 0, 1}, {60, 1, 1}})
    {
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            Placed.push_back(Grid->GetColumns()->GetColumn(i));
        for (size_t i = 0; i < Cells.size(); ++i) {
            TColumnQz* column = Column(Integer(i));
            column->SetWidth(Cells[i].Width);
            column->SetInRowLinePos(Cells[i].Line);
            column->SetInRowLineHeight(Cells[i].Lines);
        }
        Grid->GetRowPanel()->SetActive(true);
        Driver.ProcessEvents();
    }
    std::vector<TColumnQz*> Placed;
    TColumnQz* Column(Integer I) { return Placed[size_t(I)]; }
    Integer Index(Integer I) { return Column(I)->GetIndex(); }
    // The field names in the collection's order.
    std::vector<String> Order()
    {
        std::vector<String> names;
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            names.push_back(Grid->GetColumns()->GetColumn(i)->GetFieldName());
        return names;
    }
    // The pitch of one line of the panel.
    Integer Line() { return Grid->GetRowPanel()->GetLineHeight(); }
    // A client point at panel pixel (X, Y) of the title row, or of the row
    // of record RecNo.
    TPoint At(Integer X, Integer Y, Integer RecNo = 0)
    {
        const Integer row = RecNo > 0 ? DataRow(RecNo) : 0;
        const TRect first = Grid->CellRect(Grid->GetIndicatorColCount(), row);
        return Point(first.Left + X, first.Top + Y);
    }
    Integer Width(Integer I) { return Column(I)->GetRowPanelCell().Width; }
    std::vector<Integer> Widths() { return {Width(0), Width(1), Width(2)}; }
    std::vector<Integer> Lines()
    {
        return {Column(0)->GetInRowLineHeight(), Column(1)->GetInRowLineHeight(), Column(2)->GetInRowLineHeight()};
    }
};

} // namespace

// N's right border dragged by Delta: a right edge within 4 pixels of
// another cell's (T's at 181, B's at 60) snaps to it unless Ctrl is held;
// a width of 1 or less changes nothing.
TEST(DBGridRowPanelMouse, WidthSizingSnapsToOtherCells)
{
    const struct {
        Integer Delta;
        TShiftState Shift;
        Integer Width;
    } cases[] = {{110, {}, 190}, {98, {}, 181}, {98, {ssCtrl}, 178}, {-18, {}, 60}, {-18, {ssCtrl}, 62}, {-79, {}, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Delta);
        PanelGrid f;
        const TPoint from = f.At(80, 9);
        f.Driver.MouseDown(f.Grid, from, mbLeft, c.Shift);
        f.Driver.MouseUp(f.Grid, Point(from.X + c.Delta, from.Y), mbLeft, c.Shift);
        EXPECT_EQ(f.Widths(), (std::vector<Integer>{c.Width, 100, 60}));
    }
}

TEST(DBGridRowPanelMouse, WidthSizingCarriesTheCellsEndingAtTheSameEdge)
{
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        PanelGrid f({{80, 0, 1}, {100, 0, 1}, {80, 1, 1}});
        const TShiftState state = shift ? TShiftState{ssShift} : TShiftState{};
        const TPoint from = f.At(80, 9);
        f.Driver.MouseDown(f.Grid, from, mbLeft, state);
        f.Driver.MouseUp(f.Grid, Point(from.X + 10, from.Y), mbLeft, state);
        EXPECT_EQ(f.Widths(), (std::vector<Integer>{90, 100, shift ? 80 : 90}));
    }
}

// N's bottom border dragged down one line: T, whose last line is N's,
// follows unless Shift is held; B does not.
TEST(DBGridRowPanelMouse, LineCountSizing)
{
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        PanelGrid f;
        const TShiftState state = shift ? TShiftState{ssShift} : TShiftState{};
        const TPoint from = f.At(40, f.Line());
        f.Driver.MouseDown(f.Grid, from, mbLeft, state);
        f.Driver.MouseUp(f.Grid, Point(from.X, from.Y + 20), mbLeft, state);
        EXPECT_EQ(f.Lines(), (std::vector<Integer>{2, shift ? 1 : 2, 1}));
    }
}

// A press on N's right or bottom border starts the grid's sizing: the
// sizing line stands on the border and follows the pointer; the release
// takes it away and sizes the cell.
TEST(DBGridRowPanelMouse, SizingACellShowsTheSizingLineOnItsBorder)
{
    const struct {
        const char* Name;
        TGridState State;
        // The border's panel point (Y -1: N's bottom), the move.
        Integer X, Y, DX, DY;
    } cases[] = {
        {"width", gsColSizing, 80, 9, 10, 0},
        {"lines", gsRowSizing, 40, -1, 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PanelGrid f;
        const TPoint border = f.At(c.X, c.Y < 0 ? f.Line() - 1 : c.Y);
        const TPoint from{border.X - (c.DX ? 1 : 0), border.Y + (c.DY ? 1 : 0)};
        auto along = [&](const TPoint& P) { return c.DX ? P.X : P.Y; };
        f.Driver.MouseDown(f.Grid, from);
        EXPECT_EQ(f.Grid->GetGridState(), c.State);
        EXPECT_EQ(f.Grid->GetSizingPos(), along(border));
        const TPoint to{from.X + c.DX, from.Y + c.DY};
        f.Driver.MouseMove(f.Grid, to, {ssLeft});
        EXPECT_EQ(f.Grid->GetSizingPos(), along(border) + c.DX + c.DY);
        f.Driver.MouseUp(f.Grid, to);
        EXPECT_EQ(f.Grid->GetGridState(), gsNormal);
        EXPECT_EQ(c.DX ? f.Width(0) : f.Lines()[0], c.DX ? 90 : 2);
    }
}

// Under a data indent of 10 the first cells of their lines are 10 wider
// than their columns: sizing N's border by 10 and fitting B to the panel
// edge change the columns' widths by the cells' change only.
TEST(DBGridRowPanelMouse, SizingAFirstCellKeepsTheIndentOutOfItsColumnsWidth)
{
    PanelGrid f;
    f.Grid->DataIndent = 10;
    f.Grid->LayoutChanged();
    f.Driver.ProcessEvents();
    ASSERT_EQ(f.Widths(), (std::vector<Integer>{90, 100, 70}));
    const TPoint from = f.At(90, 9);
    f.Driver.MouseDown(f.Grid, from);
    f.Driver.MouseUp(f.Grid, Point(from.X + 10, from.Y));
    EXPECT_EQ(f.Column(0)->GetWidth(), 90);
    EXPECT_EQ(f.Widths(), (std::vector<Integer>{100, 100, 70}));
    f.Driver.DoubleClick(f.Grid, f.At(70, f.Line() + 9));
    EXPECT_EQ(f.Width(2), 201) << "to the panel's edge and one pixel more";
    EXPECT_EQ(f.Column(2)->GetWidth(), 191);
}

// N, alone on line 0 left of B (pushed right by T below), widens with its
// grid line up to B's left edge; B of the first layout, alone on its line,
// to the panel's edge and one pixel more.
TEST(DBGridRowPanelMouse, DoubleClickFitsTheWidth)
{
    {
        PanelGrid f({{40, 0, 1}, {100, 1, 1}, {50, 0, 2}});
        ASSERT_EQ(f.Column(2)->GetRowPanelCell().Left, 101);
        f.Driver.DoubleClick(f.Grid, f.At(40, 9));
        EXPECT_EQ(f.Width(0), 100);
        EXPECT_EQ(f.Grid->DblClicks, 0);
    }
    PanelGrid f;
    f.Driver.DoubleClick(f.Grid, f.At(60, f.Line() + 9));
    EXPECT_EQ(f.Width(2), 181);
}

TEST(DBGridRowPanelMouse, DroppingACellOnItselfChangesNothing)
{
    PanelGrid f;
    const std::vector<String> order = f.Order();
    f.Driver.MouseDown(f.Grid, f.At(120, 9));
    f.Driver.MouseMove(f.Grid, f.At(140, 9), {ssLeft});
    EXPECT_TRUE(f.Grid->Private().RowPanelView->IsRowPanelCellMoving());
    f.Driver.MouseUp(f.Grid, f.At(140, 9));
    EXPECT_EQ(f.Order(), order);
    EXPECT_EQ(f.Column(1)->GetInRowLinePos(), 0);
}

// The drop index is the highest column whose cell ends at or before the
// target's right edge: B and T (index 2) end there, so N dropped on T
// moves forward to index 2; B dropped on N's line moves back after it.
TEST(DBGridRowPanelMouse, DropIndexRule)
{
    {
        PanelGrid f;
        f.Driver.MouseDown(f.Grid, f.At(40, 9));
        f.Driver.MouseMove(f.Grid, f.At(150, 9), {ssLeft});
        f.Driver.MouseUp(f.Grid, f.At(150, 9));
        EXPECT_EQ(f.Grid->GetColumns()->GetColumn(2)->GetFieldName(), u"N"_qs);
        EXPECT_EQ(f.Grid->GetColumns()->GetColumn(2)->GetInRowLinePos(), 0);
    }
    {
        PanelGrid f({{80, 0, 1}, {100, 0, 1}, {220, 1, 1}});
        f.Driver.MouseDown(f.Grid, f.At(40, f.Line() + 9));
        f.Driver.MouseMove(f.Grid, f.At(40, 9), {ssLeft});
        f.Driver.MouseUp(f.Grid, f.At(40, 9));
        EXPECT_EQ(f.Grid->GetColumns()->GetColumn(1)->GetFieldName(), u"B"_qs);
        EXPECT_EQ(f.Grid->GetColumns()->GetColumn(1)->GetInRowLinePos(), 0);
    }
}

// A held title button of T's title cell paints that cell pressed, not
// N's beside it in the same grid cell.
TEST(DBGridRowPanelMouse, AHeldTitleButtonPaintsItsCellPressedOnly)
{
    PanelGrid f;
    f.Column(1)->GetTitle()->SetTitleButton(true);
    IDBGridRowPanelViewQz* view = f.Grid->Private().RowPanelView.get();
    auto title = [&](Integer Index) {
        const TRect cell = view->RowPanelTitleCellRect(f.Column(Index));
        return f.Driver.Grab(f.Grid).copy(QRect(cell.Left, cell.Top, cell.Width(), cell.Height()));
    };
    const QImage n = title(0), t = title(1);
    const TPoint onT = f.At(130, 9);
    f.Driver.MouseDown(f.Grid, onT);
    EXPECT_NE(title(1), t) << "T pressed";
    EXPECT_EQ(title(0), n) << "N as it was";
    f.Driver.MouseUp(f.Grid, onT);
    EXPECT_EQ(title(1), t);
}

// A data indent of 10: N's data cell lies from 10 to 90, T's from 91. A
// press on a record's panel makes that record and the column of the data
// cell under the pointer current; a second press on the current cell shows
// the editor. Between the cells nothing happens.
TEST(DBGridRowPanelMouse, APressOnARecordsCellMakesItsColumnCurrent)
{
    PanelGrid f;
    f.Grid->DataIndent = 10;
    f.Grid->LayoutChanged();
    f.Driver.ProcessEvents();
    f.Driver.Click(f.Grid, f.At(85, 9, 3));
    EXPECT_EQ(f.Data->GetRecNo(), 3);
    EXPECT_EQ(f.Grid->GetSelectedIndex(), f.Index(0)) << "N's data cell reaches 90";
    f.Driver.Click(f.Grid, f.At(120, 9, 3));
    EXPECT_EQ(f.Grid->GetSelectedIndex(), f.Index(1));
    EXPECT_FALSE(f.Grid->IsInplaceEditorVisible());
    f.Driver.Click(f.Grid, f.At(130, 9, 3));
    EXPECT_TRUE(f.Grid->IsInplaceEditorVisible()) << "the current cell pressed again edits";
    f.Driver.Click(f.Grid, f.At(90, 9, 2));
    EXPECT_EQ(f.Data->GetRecNo(), 3);
    EXPECT_EQ(f.Grid->GetSelectedIndex(), f.Index(1));
}

// Under multi-select with row select a press selects the record alone;
// Ctrl adds or removes it.
TEST(DBGridRowPanelMouse, APressSelectsTheRecordUnderMultiSelect)
{
    PanelGrid f;
    f.AddOptions({dgMultiSelect, dgRowSelect});
    f.Driver.Click(f.Grid, f.At(40, 9, 2));
    f.Driver.MouseDown(f.Grid, f.At(40, 9, 4), mbLeft, {ssCtrl});
    f.Driver.MouseUp(f.Grid, f.At(40, 9, 4), mbLeft, {ssCtrl});
    EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 2);
    f.Driver.Click(f.Grid, f.At(40, 9, 3));
    EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 1);
    EXPECT_TRUE(f.Grid->GetSelectedRows()->GetCurrentRowSelected());
}

// A press on another record's row detail button first makes that record
// and the pressed cell's column current, then opens the detail panel and
// ends there, without the editor.
TEST(DBGridRowPanelMouse, APressOnTheDetailButtonMakesTheCellCurrentThenOpensThePanel)
{
    PanelGrid f;
    f.Grid->SetSelectedIndex(f.Index(1));
    f.Grid->GetRowDetailPanel()->SetActive(true);
    f.Driver.ProcessEvents();
    const TPoint button = f.At(5, 9, 3);
    ASSERT_TRUE(f.Grid->Private().RowDetailView->IsRowDetailButtonHit(button.X, button.Y));
    f.Driver.Click(f.Grid, button);
    EXPECT_EQ(f.Data->GetRecNo(), 3);
    EXPECT_EQ(f.Grid->GetSelectedIndex(), f.Index(0));
    EXPECT_TRUE(f.Grid->GetRowDetailPanel()->GetVisible());
    EXPECT_FALSE(f.Grid->IsInplaceEditorVisible());
}

// B's check box steps on a release on the cell that was pressed, not on
// another cell of the panel.
TEST(DBGridRowPanelMouse, ACheckBoxCellStepsOnlyWhereItWasPressed)
{
    PanelGrid f;
    const Variant before = f.Data->FieldByName("B")->GetValue();
    f.Driver.MouseDown(f.Grid, f.At(40, f.Line() + 9, 1));
    f.Driver.MouseUp(f.Grid, f.At(40, 9, 1));
    EXPECT_EQ(f.Data->FieldByName("B")->GetValue(), before);
    f.Driver.Click(f.Grid, f.At(40, f.Line() + 9, 1));
    EXPECT_NE(f.Data->FieldByName("B")->GetValue(), before);
}

// While N moves the drag box follows the pointer with N's size and the
// move line stands at the right edge of the target cell on its line;
// back over N itself the line goes and a drop changes nothing.
TEST(DBGridRowPanelMouse, AMovingCellShowsTheDragBoxAndTheMoveLine)
{
    PanelGrid f;
    f.AddOptionsQz({dghColumnMove});
    TGridDragBoxQz* box = GridDragBoxQz();
    TGridMoveLineQz* line = GridMoveLineQz();
    f.Driver.MouseDown(f.Grid, f.At(40, 9));
    f.Driver.MouseMove(f.Grid, f.At(150, 9), {ssLeft});
    ASSERT_TRUE(box->IsShown());
    EXPECT_EQ(box->GetWidth(), 80);
    EXPECT_EQ(box->GetHeight(), f.Line() - 1);
    EXPECT_EQ(box->ScreenToClient(f.Grid->ClientToScreen(f.At(110, 0))), Point(0, 0))
        << "N's point 40 under the pointer";
    ASSERT_TRUE(line->IsShown());
    EXPECT_TRUE(line->GetVertical());
    const TPoint lineAt = f.Grid->ScreenToClient(line->ClientToScreen(Point(0, 0)));
    const TPoint edge = f.At(181, 0);
    EXPECT_LE(std::abs(lineAt.X - edge.X), 8) << "at T's right edge";
    EXPECT_LE(std::abs(lineAt.Y - edge.Y), 8);

    f.Driver.MouseMove(f.Grid, f.At(40, f.Line() + 9), {ssLeft});
    ASSERT_TRUE(line->IsShown());
    const TPoint onB = f.Grid->ScreenToClient(line->ClientToScreen(Point(0, 0)));
    EXPECT_EQ(Point(onB.X - lineAt.X, onB.Y - lineAt.Y), Point(60 - 181, f.Line()))
        << "at B's right edge, one line lower";

    f.Driver.MouseMove(f.Grid, f.At(30, 9), {ssLeft});
    EXPECT_FALSE(line->IsShown());
    f.Driver.MouseUp(f.Grid, f.At(30, 9));
    EXPECT_FALSE(box->IsShown());
    EXPECT_EQ(f.Column(0)->GetFieldName(), u"N"_qs);
}

// A panel wider than the grid: the box dragged past the right edge
// scrolls it by half a scroll step and goes on every 60 ms while the
// pointer stays; back inside the scrolling stops.
TEST(DBGridRowPanelMouse, DraggingPastTheEdgeScrollsThePanelEvery60ms)
{
    PanelGrid f({{80, 0, 1}, {1100, 0, 1}, {60, 1, 1}});
    f.AddOptionsQz({dghColumnMove});
    const Integer half = std::max(1, f.Grid->GetHorzScrollStep() / 2);
    f.Driver.MouseDown(f.Grid, f.At(150, 9));
    f.Driver.MouseMove(f.Grid, Point(f.Grid->GetClientWidth() - 20, 9), {ssLeft});
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), half);
    f.Driver.Advance(60);
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), 2 * half);
    f.Driver.Advance(60);
    EXPECT_EQ(f.Grid->GetColsStartVisPos(), 3 * half);
    f.Driver.MouseMove(f.Grid, Point(150, 9), {ssLeft});
    EXPECT_FALSE(f.Grid->GetTimerActive());
    f.Driver.MouseUp(f.Grid, Point(150, 9));
}

// With the filters in the titles, a press on the filter button of a
// panel title cell asks for that column's list (the fixture's grid holds
// the button instead); the list drops down under the column's panel cell.
TEST(DBGridRowPanelMouse, ATitleFilterButtonDropsItsListUnderThePanelCell)
{
    PanelGrid f;
    f.Grid->GetSTFilter()->SetVisible(true);
    f.Grid->GetSTFilter()->SetLocation(stflInTitleFilterQz);
    f.Driver.ProcessEvents();
    // T's title cell runs from 81 to 181 on line 0; its button is at its
    // right, clear of the border that sizes the cell.
    const TPoint button = f.At(181 - 10, f.Line() / 2);
    ASSERT_EQ(f.Grid->TitleFilterButtonHit(button.X, button.Y), 8);
    f.Driver.MouseDown(f.Grid, button);
    EXPECT_EQ(f.Grid->GetTrackingState(), 8) << "the filter button is held";
    f.Driver.MouseUp(f.Grid, button);
    f.Driver.MouseDown(f.Grid, f.At(90, f.Line() / 2));
    EXPECT_NE(f.Grid->GetTrackingState(), 8) << "beside the button the press is the title's own";
    f.Driver.MouseUp(f.Grid, f.At(90, f.Line() / 2));

    f.Grid->TDBGridQz::ShowFilterDropDown(f.Index(1));
    f.Driver.ProcessEvents();
    TDBGridFilterDropDownForm* form = GetDBGridFilterDropDownForm();
    ASSERT_TRUE(f.Grid->IsFilterDropDownShown());
    EXPECT_EQ(form->GetColumn(), f.Column(1));
    EXPECT_EQ(form->GetLeft(), f.Grid->ClientToScreen(f.At(81, 0)).X);
    EXPECT_GE(form->GetTop(), f.Grid->ClientToScreen(f.At(0, f.Line() - 1)).Y);
    form->Close();
    f.Driver.ProcessEvents();
}

// T as a pick list whose main button and one extra button always show at
// the end of its panel cell: a held one shows pressed only over T's cell,
// not over N's cell of the same record (the same grid cell). A cancelled
// mouse state lets it go.
TEST(DBGridRowPanelMouse, AHeldEditButtonPaintsPressedInItsPanelCell)
{
    PanelGrid f;
    TColumnQz* text = f.Column(1);
    text->GetPickList()->SetText(QStringLiteral("pen\nink"));
    text->SetAlwaysShowEditButton(true);
    text->GetEditButtons()->Add()->SetVisible(true);
    f.Grid->LayoutChanged();
    f.Driver.ProcessEvents();
    IDBGridRowPanelViewQz* view = f.Grid->Private().RowPanelView.get();
    auto cellOf = [&](Integer RecNo) { return view->RowPanelDataCellRect(text, f.DataRow(RecNo)); };
    auto offOf = [&](Integer RecNo) { return f.At(40, 9, RecNo); };
    ASSERT_EQ(f.Grid->MouseCoord(offOf(2).X, offOf(2).Y), f.Grid->MouseCoord(cellOf(2).Right - 3, cellOf(2).Top + 4));
    ExpectHeldEditButtonsPaintPressed(f.Driver, f.Grid, text, cellOf, offOf);

    const TRect cell = cellOf(4);
    const TPoint onExtra{cell.Right - text->GetMainEditButtonWidth() + text->GetEditButtonDefaultWidth() + 3,
                         cell.Top + 4};
    f.Driver.MouseDown(f.Grid, onExtra);
    ASSERT_TRUE(f.Grid->IsCellEditButtonHeld());
    f.Grid->CancelMouseState();
    EXPECT_FALSE(f.Grid->IsCellEditButtonHeld());
    f.Driver.MouseUp(f.Grid, onExtra);
}

// A handler or the program frees the pressed column while the mouse is
// on it: the press or the cell's move ends without touching the column,
// the drag box and the move line go.
TEST(DBGridRowPanelMouse, TheColumnFreedUnderAPressEndsIt)
{
    const struct {
        const char* Name;
        bool Title;
        // Arms the grid or its data set to free N during the press, or frees
        // it itself while N's cell moves.
        std::function<void(PanelGrid&)> Arm;
        std::function<void(PanelGrid&)> DuringMove;
    } cases[] = {
        {"OnCheckButton of N's title", true,
         [](PanelGrid& f) {
             f.Grid->GetColumnDefValues()->GetTitle()->SetTitleButton(true);
             f.Grid->OnCheckButton = [&f](TObject*, Integer, TAxisBarQz* Column, bool&) {
                 f.Grid->OnCheckButton = nullptr;
                 delete Column;
             };
         },
         nullptr},
        {"the program while N's cell moves", true, nullptr, [](PanelGrid& f) { delete f.Column(0); }},
        {"the data set's scroll of a press on N in another record", false,
         [](PanelGrid& f) {
             f.Data->AfterScroll = [&f](TDataSet*) {
                 f.Data->AfterScroll = nullptr;
                 delete f.Column(0);
             };
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PanelGrid f;
        f.AddOptionsQz({dghColumnMove});
        if (c.Arm)
            c.Arm(f);
        const TPoint press = c.Title ? f.At(40, 9) : f.At(40, 9, 3);
        f.Driver.MouseDown(f.Grid, press);
        f.Driver.MouseMove(f.Grid, Point(press.X + 110, press.Y), {ssLeft});
        if (c.DuringMove) {
            ASSERT_TRUE(f.Grid->Private().RowPanelView->IsRowPanelCellMoving());
            c.DuringMove(f);
            f.Driver.MouseMove(f.Grid, Point(press.X + 120, press.Y), {ssLeft});
        }
        EXPECT_FALSE(f.Grid->Private().RowPanelView->IsRowPanelCellMoving());
        EXPECT_FALSE(GridDragBoxQz()->IsShown());
        EXPECT_FALSE(GridMoveLineQz()->IsShown());
        f.Driver.MouseUp(f.Grid, Point(press.X + 120, press.Y));
        f.Grid->Repaint();
        f.Driver.ProcessEvents();
    }
}
