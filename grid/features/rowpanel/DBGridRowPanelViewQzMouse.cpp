// The row panel view's mouse: a press on a record's panel cell makes its
// column current; a column's cell of the title panel is sized by dragging
// its right or bottom border (the cells that end with it follow unless
// Shift is held), fitted by a double click on its right border, and moved
// to another place by dragging its title, with the drag box following the
// pointer, the move line at the drop place and the panel scrolling past
// the grid's edges.
#include "DBGridQzGrid_p.h"
#include "DBGridRowPanelViewQz.h"

#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "DBGridQzMouse.h"
#include "GridToolCtrlsQz.h"
#include "IDBGridGroupPanelViewQz.h"
#include "IDBGridRowDetailViewQz.h"

#include <QScopeGuard>

#include <cmath>

namespace {

// How near a border the pointer sizes the cell.
constexpr Integer PanelBorderGrab = 3;
// How near another cell's right edge a sized edge snaps to it.
constexpr Integer PanelSnapDistance = 4;
constexpr Integer PanelScrollInterval = 60;

TColumnQz::TRowPanelCellQz CellOf(TColumnQz* Column)
{
    return Column->GetRowPanelCell();
}

Integer RightEdge(TColumnQz* Column)
{
    return CellOf(Column).Left + CellOf(Column).Width;
}

Integer LastLine(TColumnQz* Column)
{
    return Column->GetInRowLinePos() + Column->GetInRowLineHeight() - 1;
}

bool SharesLine(TColumnQz* Column, Integer Line)
{
    return Line >= Column->GetInRowLinePos() && Line <= LastLine(Column);
}

// The column's width changes by as much as its cell's: the cell of the
// first on a line holds the data indent too.
void SetCellWidth(TColumnQz* Column, Integer Width)
{
    TColumnQz::TRowPanelCellQz cell = CellOf(Column);
    const Integer change = Width - cell.Width;
    cell.Width = Width;
    Column->SetRowPanelCell(cell);
    Column->SetWidth(Column->GetWidth() + change);
}

} // namespace

// A cell's right border within 3 pixels sizes its width, its bottom border
// its lines. The base grid mirrors a column border's position and offset
// right to left, as its own hit test gives them mirrored.
bool TDBGridRowPanelViewQz::RowPanelSizingHit(Integer X, Integer Y, TGridState& State, Integer& Index,
                                              Integer& SizingPos, Integer& SizingOffset)
{
    if (!FGrid->IsRowPanelActive() || FGrid->MouseCoord(X, Y).Row != 0)
        return false;
    const TPoint origin = RowPanelOrigin();
    const Integer x = FGrid->UseRightToLeftAlignment() ? origin.X - X : X - origin.X;
    const Integer y = Y - origin.Y;
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        const TColumnQz::TRowPanelCellQz cell = CellOf(column);
        if (!column->GetVisible())
            continue;
        const bool acrossX = x >= cell.Left && x <= cell.Left + cell.Width + PanelBorderGrab;
        const bool acrossY = y >= cell.Top && y <= cell.Top + cell.Height + PanelBorderGrab;
        if (acrossY && std::abs(x - (cell.Left + cell.Width)) <= PanelBorderGrab) {
            const bool rightToLeft = FGrid->UseRightToLeftAlignment();
            const Integer border = rightToLeft ? origin.X - cell.Left - cell.Width : origin.X + cell.Left + cell.Width;
            State = gsColSizing;
            Index = i;
            SizingPos = rightToLeft ? FGrid->GetClientWidth() - border : border;
            SizingOffset = rightToLeft ? X - border : border - X;
            return true;
        }
        if (acrossX && std::abs(y - (cell.Top + cell.Height)) <= PanelBorderGrab) {
            State = gsRowSizing;
            Index = i;
            SizingPos = origin.Y + cell.Top + cell.Height;
            SizingOffset = SizingPos - Y;
            return true;
        }
    }
    return false;
}

void TDBGridRowPanelViewQz::RowPanelAutoFitCellWidth(Integer Index)
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    TColumnQz* column = columns->GetColumn(Index);
    const Integer right = RightEdge(column) + (FGrid->GetOptions().Contains(dgColLines) ? 1 : 0);
    const Integer panelWidth = FGrid->GetRowPanel()->GetWidth();
    Integer limit = panelWidth;
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* other = columns->GetColumn(i);
        if (other == column || !other->GetVisible())
            continue;
        bool overlaps = false;
        for (Integer line = column->GetInRowLinePos(); line <= LastLine(column) && !overlaps; ++line)
            overlaps = SharesLine(other, line);
        if (overlaps && CellOf(other).Left >= right && CellOf(other).Left < limit)
            limit = CellOf(other).Left;
    }
    if (right < limit)
        SetCellWidth(column, CellOf(column).Width + limit - right + (limit == panelWidth ? 1 : 0));
}

void TDBGridRowPanelViewQz::RowPanelSizeCellWidth(TColumnQz* Column, Integer Delta, TShiftState Shift)
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    const Integer oldRight = RightEdge(Column);
    Integer width = CellOf(Column).Width + Delta;
    if (!Shift.Contains(ssCtrl)) {
        const Integer newRight = CellOf(Column).Left + width;
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            TColumnQz* other = columns->GetColumn(i);
            if (other != Column && std::abs(RightEdge(other) - newRight) <= PanelSnapDistance) {
                width = RightEdge(other) - CellOf(Column).Left;
                break;
            }
        }
    }
    if (width <= 1)
        return;
    const Integer change = width - CellOf(Column).Width;
    if (!Shift.Contains(ssShift))
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            TColumnQz* other = columns->GetColumn(i);
            if (other != Column && RightEdge(other) == oldRight && CellOf(other).Width + change > 1)
                SetCellWidth(other, CellOf(other).Width + change);
        }
    SetCellWidth(Column, width);
    FGrid->DesignerModified();
}

void TDBGridRowPanelViewQz::RowPanelSizeCellLines(TColumnQz* Column, Integer Delta, TShiftState Shift)
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    const Integer lineHeight = std::max(1, FGrid->GetRowPanel()->GetLineHeight());
    const Integer lines = Column->GetInRowLineHeight();
    const Integer count = Integer(std::lround(double(lineHeight * lines + Delta) / lineHeight));
    if (count <= 0)
        return;
    const Integer change = count - lines;
    if (!Shift.Contains(ssShift))
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            TColumnQz* other = columns->GetColumn(i);
            if (other != Column && LastLine(other) == LastLine(Column) && other->GetInRowLineHeight() + change > 0)
                other->SetInRowLineHeight(other->GetInRowLineHeight() + change);
        }
    Column->SetInRowLineHeight(count);
    FGrid->UpdateRowHeights();
    FGrid->DesignerModified();
}

void TDBGridRowPanelViewQz::EndColumnDragToGroupPanel(bool Accept)
{
    TColumnQz* moving = FMovingColumn;
    TColumnQz* target = FTargetColumn;
    const bool started = FMoveStarted;
    FMovingColumn = nullptr;
    FTargetColumn = nullptr;
    FMoveStarted = false;
    if (started) {
        FGrid->StopTimer();
        GridMoveLineQz()->Hide();
        GridDragBoxQz()->Hide();
    }
    if (!Accept)
        return;
    if (target && moving && target != moving)
        PlaceMovedCell(moving, target);
    FGrid->Private().GroupPanelView->RemoveDraggedOutGroupLevel(FLastPoint);
}

// The drop index is the highest column whose cell ends at or before the
// target's right edge (the target at least); a column moving backward
// goes after it.
void TDBGridRowPanelViewQz::PlaceMovedCell(TColumnQz* Moving, TColumnQz* Target)
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    const Integer targetRight = RightEdge(Target);
    Integer drop = Target->GetIndex();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        if (RightEdge(columns->GetColumn(i)) <= targetRight && i > drop)
            drop = i;
    if (drop < Moving->GetIndex() && drop < columns->GetCount() - 1)
        ++drop;
    columns->BeginUpdate();
    const auto endUpdate = qScopeGuard([columns] { columns->EndUpdate(); });
    Moving->SetInRowLinePos(FTargetLine);
    Moving->SetIndex(drop);
}

void TDBGridRowPanelViewQz::CancelRowPanelMouseState()
{
    if (FMoveStarted || FMovingColumn)
        EndColumnDragToGroupPanel(false);
}

// A title press of the panel: a double click on a right border fits the
// cell; any other press on a border starts the base grid's sizing, whose
// dotted line follows the pointer; otherwise the cell's title button is
// held.
void TDBGridRowPanelViewQz::RowPanelTitleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGridState state = gsNormal;
    Integer index = -1, pos = 0, offset = 0;
    if (RowPanelSizingHit(X, Y, state, index, pos, offset)) {
        if (Shift.Contains(ssDouble) && state == gsColSizing) {
            RowPanelAutoFitCellWidth(index);
            return;
        }
        FSizedColumn = FGrid->GetColumns()->GetColumn(index);
        FGrid->DefaultMouseDown(Button, Shift, X, Y);
        return;
    }
    const TObjectRef<TColumnQz> column(RowPanelColumnAt(Point(X, Y)));
    if (!column || Button != mbLeft)
        return;
    if (FGrid->TitleFilterButtonHit(X, Y) != 0) {
        if (FGrid->IsFilterDropDownShown())
            FGrid->CloseFilterDropDown(false);
        else
            FGrid->ShowFilterDropDown(column->GetIndex());
        FGrid->InvalidateTitle();
        return;
    }
    FMovingColumn = column;
    bool enabled = column->GetTitle()->GetTitleButton();
    // OnCheckButton may free the column.
    if (enabled)
        FGrid->CheckButton(column->GetIndex(), enabled);
    if (!column) {
        FMovingColumn = nullptr;
        return;
    }
    if (enabled && FGrid->GetMouseCapture()) {
        FGrid->Private().Mouse->GetHeldButton()->HoldTitleButton(FGrid->GetIndicatorColCount(), column->GetIndex());
        FGrid->Private().Mouse->GetHeldButton()->TrackTitleButton(X, Y);
    }
}

// Past 3 pixels from the press with dghColumnMove the pressed cell starts
// moving; until then a held title button follows the pointer.
bool TDBGridRowPanelViewQz::RowPanelMouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TColumnQz* moving = FMovingColumn;
    if (!moving && !FMoveStarted)
        return false;
    const bool moved = FGrid->Private().Mouse->MovedFromMouseDown(X, Y);
    if (!FMoveStarted && moved && FGrid->GetOptionsQz().Contains(dghColumnMove))
        BeginRowPanelCellSizing(Shift, X, moving->GetIndex(), Y);
    if (FMoveStarted)
        TrackRowPanelCellSizing(Shift, X, Y);
    else if (FGrid->Private().Mouse->GetHeldButton()->IsTitleButtonHeld())
        FGrid->Private().Mouse->GetHeldButton()->TrackTitleButton(X, Y);
    return true;
}

// The pressed title cell starts moving: the drag box shows at the pointer
// with the cell's size, the point pressed keeping its place in it.
void TDBGridRowPanelViewQz::BeginRowPanelCellSizing(TShiftState Shift, Integer X, Integer Index, Integer Y)
{
    TRect box = RowPanelTitleCellRect(FGrid->GetColumns()->GetColumn(Index));
    const TPoint pressed = FGrid->Private().Mouse->GetMouseDownPos();
    OffsetRect(box, X - pressed.X, Y - pressed.Y);
    // The first move's direction is taken from the press.
    FLastPoint = pressed;
    ColumnDragOverGroupPanel(box, Index);
}

// The move is the panel's own: the base grid's state stays normal, as its
// column move would follow the pointer too.
void TDBGridRowPanelViewQz::ColumnDragOverGroupPanel(const TRect& CellRect, Integer Index)
{
    FMovingColumn = FGrid->GetColumns()->GetColumn(Index);
    FMoveStarted = true;
    FGrid->Private().Mouse->GetHeldButton()->DropTitleButton();
    FGrid->Private().Mouse->GetHeldButton()->TrackTitleButton(-1, -1);
    FGrid->HideEditor();
    const TPoint pointer = FGrid->Private().Mouse->GetLastPointerPos();
    FMouseOffset = Point(pointer.X - CellRect.Left, pointer.Y - CellRect.Top);
    FDragRect = CellRect;
    FScrollDirection = 0;
    ShowRowPanelMoveIndicator(true);
    GridDragBoxQz()->ShowAtPoint(FGrid, FDragRect.TopLeft(), CellRect.Width(), CellRect.Height());
}

// Over the grouping panel the move becomes the move of a group level for
// the column. Otherwise the target is the cell on the dragged box's line
// whose left edge is the nearest one left of the pointer; over the moving
// cell itself the move line goes, and a drop there changes nothing. Past
// the grid's left or right edge, in the direction the pointer goes, the
// panel scrolls by half a scroll step, and the timer goes on scrolling
// while that changes the position. A move whose column was freed ends.
void TDBGridRowPanelViewQz::TrackRowPanelCellSizing(TShiftState Shift, Integer X, Integer Y)
{
    TColumnQz* moving = FMovingColumn;
    if (!moving) {
        EndColumnDragToGroupPanel(false);
        return;
    }
    if (FGrid->Private().GroupPanelView->IsInGroupPanel(X, Y)) {
        FGrid->Private().GroupPanelView->StartColumnLevelMove(moving, Shift, X, Y);
        return;
    }
    const TPoint origin = RowPanelOrigin();
    const Integer x = FGrid->UseRightToLeftAlignment() ? origin.X - X : X - origin.X;
    const Integer top = std::max(0, Y - FMouseOffset.Y);
    const Integer lineHeight = std::max(1, FGrid->GetRowPanel()->GetLineHeight());
    const Integer panelLines = FGrid->CellRect(FGrid->GetIndicatorColCount(), 0).Height() / lineHeight;
    Integer line = std::min(std::max(0, top - origin.Y) / lineHeight, panelLines);
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    TColumnQz* best = nullptr;
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (column->GetVisible() && SharesLine(column, line) && CellOf(column).Left <= x &&
            (!best || CellOf(column).Left > CellOf(best).Left))
            best = column;
    }
    if (best)
        line = best->GetInRowLinePos();

    OffsetRect(FDragRect, X - FMouseOffset.X - FDragRect.Left, top - FDragRect.Top);
    if (X != FLastPoint.X)
        FScrollDirection = X < FLastPoint.X ? -1 : 1;
    FLastPoint = Point(X, Y);
    const bool pastLeft = FDragRect.Left < 0 && FScrollDirection < 0;
    const bool pastRight = FDragRect.Right > FGrid->GetClientWidth() && FScrollDirection > 0;
    if ((pastLeft || pastRight) && ScrollRowPanelBy(FScrollDirection * std::max(1, FGrid->GetHorzScrollStep() / 2)))
        FGrid->StartTimer(PanelScrollInterval);
    else
        FGrid->StopTimer();
    GridDragBoxQz()->MoveToPoint(FGrid, FDragRect.TopLeft());

    if (best == FTargetColumn.Get() && line == FTargetLine)
        return;
    FTargetColumn = best;
    FTargetLine = line;
    ShowRowPanelMoveIndicator(false);
    if (best != moving)
        ShowRowPanelMoveIndicator(true);
}

// Right to left the panel scrolls the other way. True when the position
// changed.
bool TDBGridRowPanelViewQz::ScrollRowPanelBy(Integer Delta)
{
    Int64 pos = 0, min = 0, max = 0, page = 0;
    FGrid->GetHorzScrollParams(pos, min, max, page);
    const Int64 old = FGrid->GetColsStartVisPos();
    const Int64 step = FGrid->UseRightToLeftAlignment() ? -Delta : Delta;
    const Int64 wanted = std::clamp(old + step, min, std::max(min, max - page + 1));
    if (wanted == old)
        return false;
    FGrid->SetColsStartVisPos(wanted);
    FGrid->Invalidate();
    return FGrid->GetColsStartVisPos() != old;
}

// The move line, as tall as the moving cell, at the right edge of the
// target cell (one pixel left of the panel without a target) on the top
// of the target line.
void TDBGridRowPanelViewQz::ShowRowPanelMoveIndicator(bool Show)
{
    TColumnQz* moving = FMovingColumn;
    if (!Show || !moving) {
        GridMoveLineQz()->Hide();
        return;
    }
    const TPoint origin = RowPanelOrigin();
    // A line's pitch holds its grid line already.
    const Integer y = origin.Y + FTargetLine * FGrid->GetRowPanel()->GetLineHeight();
    TColumnQz* target = FTargetColumn;
    const Integer edge = target ? RightEdge(target) : -1;
    const Integer x = FGrid->UseRightToLeftAlignment() ? origin.X - edge : origin.X + edge;
    const Integer height = CellOf(moving).Height;
    GridMoveLineQz()->ShowMoveLine(FGrid, Point(x, y), height, true);
}

// A press outside the cells does nothing.
void TDBGridRowPanelViewQz::RowPanelDataMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                                  const TGridCoord& Cell)
{
    if (TColumnQz* column = RowPanelCellColumnAt(X, Y, Cell.Row))
        RowPanelCellMouseDown(Button, Shift, X, Y, Cell, column);
}

// The record and the column become current; under multi-select with row
// select the row is selected (Ctrl toggles it); a press on the row detail
// button then opens or closes the detail panel and ends there; otherwise
// the editor shows for a press on the current cell, on the main edit
// button or always with dgAlwaysShowEditor, and a left press on an edit
// button the editor does not cover holds it. The data set's and the
// column's events on the way may free the column: the press ends there.
void TDBGridRowPanelViewQz::RowPanelCellMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                                  const TGridCoord& Cell, TColumnQz* Column)
{
    const TObjectRef<TColumnQz> column(Column);
    const bool wasCurrent = Cell.Row == FGrid->GetRow() && Column->GetIndex() == FGrid->GetSelectedIndex();
    FPressedColumn = Column;
    FGrid->GetDataLink()->UpdateData();
    FGrid->HideEditor();
    if (column && Cell.Row >= FGrid->GetTopDataOffset() && Cell.Row != FGrid->GetRow())
        FGrid->DataMoveBy(Cell.Row - FGrid->GetRow());
    if (column)
        FGrid->SelectColumnIndex(column->GetIndex(), 0, false);
    if (!column)
        return;
    if (Button == mbLeft && FGrid->GetOptions().Contains(dgMultiSelect) && FGrid->GetOptions().Contains(dgRowSelect) &&
        FGrid->GetDataLink()->GetActive()) {
        TBookmarkListQz* rows = FGrid->GetSelectedRows();
        if (Shift.Contains(ssCtrl)) {
            rows->SetCurrentRowSelected(!rows->GetCurrentRowSelected());
        } else {
            rows->Clear();
            rows->SetCurrentRowSelected(true);
        }
    }
    if (Button == mbLeft && FGrid->Private().RowDetailView->IsRowDetailButtonHit(X, Y)) {
        FGrid->Private().RowDetailView->RowDetailButtonClick(X, Y);
        return;
    }
    if (!column)
        return;
    // The cell's edit buttons lie in its panel cell.
    TDBGridMouseQz* mouse = FGrid->Private().Mouse.get();
    const TGridCoord panelCell = FGrid->EditButtonCellOf(column, Cell.Col, Cell.Row);
    const bool onButton = Button == mbLeft && mouse->EditButtonPartAt(panelCell, X, Y) == 0;
    const bool showEditor = wasCurrent || onButton || FGrid->GetOptions().Contains(dgAlwaysShowEditor);
    mouse->ShowEditorForPress(Button == mbLeft && showEditor, onButton, X, Y);
    mouse->HoldEditButtonOnPress(Button, X, Y, panelCell);
    mouse->SetMouseDownCell(column && TDBGridMouseQz::IsSteppedCellKind(column) ? Cell : GridCoord(-1, -1));
    if (FGrid->OnMouseDown)
        FGrid->OnMouseDown(FGrid, Button, Shift, X, Y);
}

// The releases of the panel's title row: sizing ends (its line goes and
// the base grid's state returns to normal), a cell move drops, a held
// title button clicks as an ordinary title. True when handled.
bool TDBGridRowPanelViewQz::RowPanelMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    const TGridState state = FGrid->GetGridState();
    if (state == gsColSizing || state == gsRowSizing) {
        TColumnQz* sized = std::exchange(FSizedColumn, nullptr);
        FGrid->CancelMouseState();
        const TPoint pressed = FGrid->Private().Mouse->GetMouseDownPos();
        if (!sized)
            return true;
        if (state == gsColSizing) {
            const Integer dx = FGrid->UseRightToLeftAlignment() ? pressed.X - X : X - pressed.X;
            RowPanelSizeCellWidth(sized, dx, Shift);
        } else {
            RowPanelSizeCellLines(sized, Y - pressed.Y, Shift);
        }
        return true;
    }
    if (FMoveStarted) {
        EndColumnDragToGroupPanel(true);
        return true;
    }
    FMovingColumn = nullptr;
    if (!FGrid->Private().Mouse->GetHeldButton()->IsTitleButtonHeld())
        return false;
    TColumnQz* column = RowPanelColumnAt(Point(X, Y));
    const bool click = column && column->GetIndex() == FGrid->Private().Mouse->GetHeldButton()->GetHeldDataCol();
    if (!click) {
        FGrid->StopTracking();
        return true;
    }
    FGrid->Private().Mouse->GetHeldButton()->ReleaseTitleButton(Shift, X, Y);
    return true;
}
