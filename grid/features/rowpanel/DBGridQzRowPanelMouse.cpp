// The data grid's mouse in the row-panel layout: a press on a record's
// panel cell makes its column current; a column's cell of the title panel
// is sized by dragging its right or bottom border (the cells that end with
// it follow unless Shift is held), fitted by a double click on its right
// border, and moved to another place by dragging its title, with the drag
// box following the pointer, the move line at the drop place and the panel
// scrolling past the grid's edges.
#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "GridToolCtrlsQz.h"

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

void SetCellWidth(TColumnQz* Column, Integer Width)
{
    TColumnQz::TRowPanelCellQz cell = CellOf(Column);
    cell.Width = Width;
    Column->SetRowPanelCell(cell);
    Column->SetWidth(Width);
}

} // namespace

// The client point of the panel's top-left corner in the title row.
TPoint TCustomDBGridQz::RowPanelOrigin()
{
    const TRect first = CellRect(GetIndicatorColCount(), 0);
    return UseRightToLeftAlignment() ? Point(first.Right, first.Top) : first.TopLeft();
}

// A rectangle of panel pixels placed at a client point of the panel's
// corner, mirrored right to left.
TRect TCustomDBGridQz::RowPanelToClient(const TRect& Rect, const TPoint& Origin)
{
    if (UseRightToLeftAlignment())
        return TRect{Origin.X - Rect.Right, Origin.Y + Rect.Top, Origin.X - Rect.Left, Origin.Y + Rect.Bottom};
    TRect result = Rect;
    OffsetRect(result, Origin.X, Origin.Y);
    return result;
}

// The client rectangle of a column's cell in the title panel.
TRect TCustomDBGridQz::RowPanelTitleCellRect(TColumnQz* Column)
{
    const TColumnQz::TRowPanelCellQz cell = CellOf(Column);
    return RowPanelToClient(TRect{cell.Left, cell.Top, cell.Left + cell.Width, cell.Top + cell.Height},
                            RowPanelOrigin());
}

// The client rectangle of a column's cell in the panel of grid row Row:
// the layout's data cell moved by the horizontal scrolling.
TRect TCustomDBGridQz::RowPanelDataCellRect(TColumnQz* Column, Integer Row)
{
    const TRect cell = CellRect(GetIndicatorColCount(), Row);
    const Integer scroll = Integer(GetColsStartVisPos());
    const bool rightToLeft = UseRightToLeftAlignment();
    return RowPanelToClient(GetRowPanelCellRect(Column),
                            Point(rightToLeft ? cell.Right + scroll : cell.Left - scroll, cell.Top));
}

TColumnQz* TCustomDBGridQz::RowPanelDataColumnAt(Integer X, Integer Y, Integer Row)
{
    for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
        TColumnQz* column = GetColumns()->GetColumn(i);
        if (column->GetVisible() && PtInRect(RowPanelDataCellRect(column, Row), Point(X, Y)))
            return column;
    }
    return nullptr;
}

// A cell's right border within 3 pixels sizes its width, its bottom border
// its lines.
bool TCustomDBGridQz::RowPanelSizingHit(Integer X, Integer Y, TGridState& State, Integer& Index)
{
    if (!IsRowPanelActive() || MouseCoord(X, Y).Row != 0)
        return false;
    const TPoint origin = RowPanelOrigin();
    const Integer x = UseRightToLeftAlignment() ? origin.X - X : X - origin.X;
    const Integer y = Y - origin.Y;
    for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
        TColumnQz* column = GetColumns()->GetColumn(i);
        const TColumnQz::TRowPanelCellQz cell = CellOf(column);
        if (!column->GetVisible())
            continue;
        const bool acrossX = x >= cell.Left && x <= cell.Left + cell.Width + PanelBorderGrab;
        const bool acrossY = y >= cell.Top && y <= cell.Top + cell.Height + PanelBorderGrab;
        if (acrossY && std::abs(x - (cell.Left + cell.Width)) <= PanelBorderGrab) {
            State = gsColSizing;
            Index = i;
            return true;
        }
        if (acrossX && std::abs(y - (cell.Top + cell.Height)) <= PanelBorderGrab) {
            State = gsRowSizing;
            Index = i;
            return true;
        }
    }
    return false;
}

void TCustomDBGridQz::RowPanelAutoFitCellWidth(Integer Index)
{
    TColumnQz* column = GetColumns()->GetColumn(Index);
    const Integer right = RightEdge(column) + (FOptions.Contains(dgColLines) ? 1 : 0);
    const Integer panelWidth = GetRowPanel()->GetWidth();
    Integer limit = panelWidth;
    for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
        TColumnQz* other = GetColumns()->GetColumn(i);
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

void TCustomDBGridQz::RowPanelSizeCellWidth(Integer Index, Integer Delta, TShiftState Shift)
{
    TColumnQz* column = GetColumns()->GetColumn(Index);
    const Integer oldRight = RightEdge(column);
    Integer width = CellOf(column).Width + Delta;
    if (!Shift.Contains(ssCtrl)) {
        const Integer newRight = CellOf(column).Left + width;
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
            TColumnQz* other = GetColumns()->GetColumn(i);
            if (other != column && std::abs(RightEdge(other) - newRight) <= PanelSnapDistance) {
                width = RightEdge(other) - CellOf(column).Left;
                break;
            }
        }
    }
    if (width <= 1)
        return;
    const Integer change = width - CellOf(column).Width;
    if (!Shift.Contains(ssShift))
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
            TColumnQz* other = GetColumns()->GetColumn(i);
            if (other != column && RightEdge(other) == oldRight && CellOf(other).Width + change > 1)
                SetCellWidth(other, CellOf(other).Width + change);
        }
    SetCellWidth(column, width);
}

void TCustomDBGridQz::RowPanelSizeCellLines(Integer Index, Integer Delta, TShiftState Shift)
{
    TColumnQz* column = GetColumns()->GetColumn(Index);
    const Integer lineHeight = std::max(1, GetRowPanel()->GetLineHeight());
    const Integer lines = column->GetInRowLineHeight();
    const Integer count = Integer(std::lround(double(lineHeight * lines + Delta) / lineHeight));
    if (count <= 0)
        return;
    const Integer change = count - lines;
    if (!Shift.Contains(ssShift))
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
            TColumnQz* other = GetColumns()->GetColumn(i);
            if (other != column && LastLine(other) == LastLine(column) && other->GetInRowLineHeight() + change > 0)
                other->SetInRowLineHeight(other->GetInRowLineHeight() + change);
        }
    column->SetInRowLineHeight(count);
}

// The drop index is the highest column whose cell ends at or before the
// target's right edge (the target at least); a column moving backward
// goes after it.
void TCustomDBGridQz::EndColumnDragToGroupPanel(bool Accept)
{
    const Integer moving = FPanelMovingCol, target = FPanelTargetCol;
    const bool started = FPanelMoveStarted;
    FPanelMovingCol = -1;
    FPanelTargetCol = -1;
    FPanelMoveStarted = false;
    if (started) {
        StopTimer();
        GridMoveLineQz()->Hide();
        GridDragBoxQz()->Hide();
    }
    if (!Accept || target < 0 || moving < 0 || target == moving)
        return;
    TDBGridColumnsQz* columns = GetColumns();
    const Integer targetRight = RightEdge(columns->GetColumn(target));
    Integer drop = target;
    for (Integer i = 0; i < columns->GetCount(); ++i)
        if (RightEdge(columns->GetColumn(i)) <= targetRight && i > drop)
            drop = i;
    if (drop < moving && drop < columns->GetCount() - 1)
        ++drop;
    columns->BeginUpdate();
    const auto endUpdate = qScopeGuard([columns] { columns->EndUpdate(); });
    TColumnQz* column = columns->GetColumn(moving);
    column->SetInRowLinePos(FPanelTargetLine);
    column->SetIndex(drop);
}

// A title press of the panel: a border sizes or (double click) fits the
// cell; otherwise the cell's title button is held.
void TCustomDBGridQz::RowPanelTitleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGridState state = gsNormal;
    Integer index = -1;
    if (RowPanelSizingHit(X, Y, state, index)) {
        if (Shift.Contains(ssDouble) && state == gsColSizing)
            RowPanelAutoFitCellWidth(index);
        else if (Button == mbLeft) {
            FPanelSizingState = state;
            FPanelSizingCol = index;
        }
        return;
    }
    TColumnQz* column = RowPanelColumnAt(Point(X, Y));
    if (!column || Button != mbLeft)
        return;
    FPanelMovingCol = column->GetIndex();
    bool enabled = column->GetTitle()->GetTitleButton();
    if (enabled)
        CheckButton(column->GetIndex(), enabled);
    if (enabled && GetMouseCapture()) {
        FTitleButtonHeld = true;
        FHeldCol = GetIndicatorColCount();
        FHeldDataCol = column->GetIndex();
        TrackTitleButton(X, Y);
    }
}

// The pressed title cell starts moving: the drag box shows at the pointer
// with the cell's size, the move line at the cell's own place.
void TCustomDBGridQz::BeginRowPanelCellSizing(TShiftState Shift, Integer X, Integer Index, Integer Y)
{
    const TRect cell = RowPanelTitleCellRect(GetColumns()->GetColumn(Index));
    FPanelMoveStarted = true;
    FTitleButtonHeld = false;
    TrackTitleButton(-1, -1);
    HideEditor();
    // The point pressed keeps its place in the box.
    FPanelMouseOffset = Point(FMouseDownPos.X - cell.Left, FMouseDownPos.Y - cell.Top);
    FPanelDragRect = cell;
    OffsetRect(FPanelDragRect, X - FMouseDownPos.X, Y - FMouseDownPos.Y);
    // The first move's direction is taken from the press.
    FPanelLastX = FMouseDownPos.X;
    FPanelScrollDirection = 0;
    ShowRowPanelMoveIndicator(true);
    GridDragBoxQz()->ShowAtPoint(this, FPanelDragRect.TopLeft(), cell.Width(), cell.Height());
}

// The target is the cell on the dragged box's line whose left edge is the
// nearest one left of the pointer; over the moving cell itself the move
// line goes, and a drop there changes nothing. Past the grid's left or
// right edge, in the direction the pointer goes, the panel scrolls by half
// a scroll step, and the timer goes on scrolling while that changes the
// position.
void TCustomDBGridQz::TrackRowPanelCellSizing(TShiftState Shift, Integer X, Integer Y)
{
    const TPoint origin = RowPanelOrigin();
    const Integer x = UseRightToLeftAlignment() ? origin.X - X : X - origin.X;
    const Integer top = std::max(0, Y - FPanelMouseOffset.Y);
    const Integer lineHeight = std::max(1, GetRowPanel()->GetLineHeight());
    const Integer panelLines = CellRect(GetIndicatorColCount(), 0).Height() / lineHeight;
    Integer line = std::min(std::max(0, top - origin.Y) / lineHeight, panelLines);
    Integer best = -1;
    for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
        TColumnQz* column = GetColumns()->GetColumn(i);
        if (column->GetVisible() && SharesLine(column, line) && CellOf(column).Left <= x &&
            (best < 0 || CellOf(column).Left > CellOf(GetColumns()->GetColumn(best)).Left))
            best = i;
    }
    if (best >= 0)
        line = GetColumns()->GetColumn(best)->GetInRowLinePos();

    OffsetRect(FPanelDragRect, X - FPanelMouseOffset.X - FPanelDragRect.Left, top - FPanelDragRect.Top);
    if (X != FPanelLastX)
        FPanelScrollDirection = X < FPanelLastX ? -1 : 1;
    FPanelLastX = X;
    const bool pastLeft = FPanelDragRect.Left < 0 && FPanelScrollDirection < 0;
    const bool pastRight = FPanelDragRect.Right > GetClientWidth() && FPanelScrollDirection > 0;
    if ((pastLeft || pastRight) && ScrollRowPanelBy(FPanelScrollDirection * std::max(1, GetHorzScrollStep() / 2)))
        StartTimer(PanelScrollInterval);
    else
        StopTimer();
    GridDragBoxQz()->MoveToPoint(this, FPanelDragRect.TopLeft());

    if (best == FPanelTargetCol && line == FPanelTargetLine)
        return;
    FPanelTargetCol = best;
    FPanelTargetLine = line;
    ShowRowPanelMoveIndicator(false);
    if (best != FPanelMovingCol)
        ShowRowPanelMoveIndicator(true);
}

// Right to left the panel scrolls the other way. True when the position
// changed.
bool TCustomDBGridQz::ScrollRowPanelBy(Integer Delta)
{
    Int64 pos = 0, min = 0, max = 0, page = 0;
    GetHorzScrollParams(pos, min, max, page);
    const Int64 old = GetColsStartVisPos();
    const Int64 step = UseRightToLeftAlignment() ? -Delta : Delta;
    const Int64 wanted = std::clamp(old + step, min, std::max(min, max - page + 1));
    if (wanted == old)
        return false;
    SetColsStartVisPos(wanted);
    Invalidate();
    return GetColsStartVisPos() != old;
}

// The move line, as tall as the moving cell, at the right edge of the
// target cell (one pixel left of the panel without a target) on the top
// of the target line.
void TCustomDBGridQz::ShowRowPanelMoveIndicator(bool Show)
{
    if (!Show) {
        GridMoveLineQz()->Hide();
        return;
    }
    const TPoint origin = RowPanelOrigin();
    const Integer lineHeight = GetRowPanel()->GetLineHeight() + (FOptions.Contains(dgColLines) ? 1 : 0);
    const Integer y = origin.Y + FPanelTargetLine * lineHeight;
    const Integer edge = FPanelTargetCol >= 0 ? RightEdge(GetColumns()->GetColumn(FPanelTargetCol)) : -1;
    const Integer x = UseRightToLeftAlignment() ? origin.X - edge : origin.X + edge;
    const Integer height = CellOf(GetColumns()->GetColumn(FPanelMovingCol)).Height;
    GridMoveLineQz()->ShowMoveLine(this, Point(x, y), height, true);
}

// A press on a record's panel: the column whose data cell holds the point
// gets it; outside the cells nothing happens.
void TCustomDBGridQz::RowPanelDataMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                            const TGridCoord& Cell)
{
    if (TColumnQz* column = RowPanelDataColumnAt(X, Y, Cell.Row))
        RowPanelCellMouseDown(Button, Shift, X, Y, Cell, column);
}

// The record and the column become current; under multi-select with row
// select the row is selected (Ctrl toggles it); the editor shows for a
// press on the current cell, on the main edit button or always with
// dgAlwaysShowEditor.
void TCustomDBGridQz::RowPanelCellMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                            const TGridCoord& Cell, TColumnQz* Column)
{
    const bool wasCurrent = Cell.Row == GetRow() && Column->GetIndex() == GetSelectedIndex();
    GetDataLink()->UpdateData();
    HideEditor();
    FPanelPressedCol = Column->GetIndex();
    if (Cell.Row >= GetTopDataOffset() && Cell.Row != GetRow())
        DataMoveBy(Cell.Row - GetRow());
    SelectColumnIndex(Column->GetIndex(), 0, false);
    if (Button == mbLeft && FOptions.Contains(dgMultiSelect) && FOptions.Contains(dgRowSelect) &&
        GetDataLink()->GetActive()) {
        TBookmarkListQz* rows = GetSelectedRows();
        if (Shift.Contains(ssCtrl)) {
            rows->SetCurrentRowSelected(!rows->GetCurrentRowSelected());
        } else {
            rows->Clear();
            rows->SetCurrentRowSelected(true);
        }
    }
    const bool onButton = Button == mbLeft && RowPanelEditButtonHit(Column, Cell.Row, X, Y);
    ShowEditorForPress(Button == mbLeft && (wasCurrent || onButton || FOptions.Contains(dgAlwaysShowEditor)),
                       onButton, X, Y);
    FMouseDownCell = IsSteppedCellKind(Column) ? Cell : GridCoord(-1, -1);
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

// The main edit button takes the end of the panel cell: its right end, its
// left end right to left.
bool TCustomDBGridQz::RowPanelEditButtonHit(TColumnQz* Column, Integer Row, Integer X, Integer Y)
{
    if (Column->GetBarEditStyle() == aesSimple)
        return false;
    const TRect cell = RowPanelDataCellRect(Column, Row);
    const Integer width = Column->GetEditButtonDefaultWidth() + (GetFlat() ? 1 : 0);
    if (!PtInRect(cell, Point(X, Y)))
        return false;
    return UseRightToLeftAlignment() ? X < cell.Left + width : X >= cell.Right - width;
}

// The releases of the panel's title row: sizing ends, a cell move drops,
// a held title button clicks as an ordinary title. True when handled.
bool TCustomDBGridQz::RowPanelMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (FPanelSizingState != gsNormal) {
        const TGridState state = FPanelSizingState;
        FPanelSizingState = gsNormal;
        if (state == gsColSizing) {
            const Integer dx = UseRightToLeftAlignment() ? FMouseDownPos.X - X : X - FMouseDownPos.X;
            RowPanelSizeCellWidth(FPanelSizingCol, dx, Shift);
        } else {
            RowPanelSizeCellLines(FPanelSizingCol, Y - FMouseDownPos.Y, Shift);
        }
        return true;
    }
    if (FPanelMoveStarted) {
        EndColumnDragToGroupPanel(true);
        return true;
    }
    FPanelMovingCol = -1;
    if (!FTitleButtonHeld)
        return false;
    TColumnQz* column = RowPanelColumnAt(Point(X, Y));
    const bool click = column && column->GetIndex() == FHeldDataCol;
    if (!click) {
        StopTracking();
        return true;
    }
    ReleaseTitleButton(Shift, X, Y);
    return true;
}
