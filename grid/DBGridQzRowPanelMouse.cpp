// The data grid's mouse in the row-panel layout: a column's cell of the
// panel is sized by dragging its right or bottom border (the cells that end
// with it follow unless Shift is held), fitted by a double click on its
// right border, and moved to another place by dragging its title.
#include "DBGridQz.h"

#include <QScopeGuard>

#include <cmath>

namespace {

// How near a border the pointer sizes the cell.
constexpr Integer PanelBorderGrab = 3;
// How near another cell's right edge a sized edge snaps to it.
constexpr Integer PanelSnapDistance = 4;
constexpr Integer TitleMoveThreshold = 3;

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

TColumnQz* TCustomDBGridQz::RowPanelColumnAt(const TPoint& Point)
{
    const TPoint origin = RowPanelOrigin();
    const Integer x = UseRightToLeftAlignment() ? origin.X - Point.X : Point.X - origin.X;
    const Integer y = Point.Y - origin.Y;
    for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
        TColumnQz* column = GetColumns()->GetColumn(i);
        const TColumnQz::TRowPanelCellQz cell = CellOf(column);
        if (column->GetVisible() && x >= cell.Left && x < cell.Left + cell.Width && y >= cell.Top &&
            y < cell.Top + cell.Height)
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
    FPanelMovingCol = -1;
    FPanelTargetCol = -1;
    FPanelMoveStarted = false;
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

// Once the pointer has moved more than 3 pixels with dghColumnMove the
// pressed cell moves: the target is the cell on the pointer's line whose
// left edge is the nearest one left of it.
void TCustomDBGridQz::RowPanelTrackMove(Integer X, Integer Y)
{
    if (!FPanelMoveStarted) {
        const bool moved = std::abs(X - FMouseDownPos.X) > TitleMoveThreshold ||
                           std::abs(Y - FMouseDownPos.Y) > TitleMoveThreshold;
        if (!moved || !FOptionsQz.Contains(dghColumnMove))
            return;
        FPanelMoveStarted = true;
        FTitleButtonHeld = false;
        TrackTitleButton(-1, -1);
        HideEditor();
    }
    const TPoint origin = RowPanelOrigin();
    const Integer x = UseRightToLeftAlignment() ? origin.X - X : X - origin.X;
    const Integer lineHeight = std::max(1, GetRowPanel()->GetLineHeight());
    const Integer y = std::max(0, Y - origin.Y);
    FPanelTargetLine = y / lineHeight;
    Integer best = -1;
    for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
        TColumnQz* column = GetColumns()->GetColumn(i);
        if (column->GetVisible() && SharesLine(column, FPanelTargetLine) && CellOf(column).Left <= x &&
            (best < 0 || CellOf(column).Left > CellOf(GetColumns()->GetColumn(best)).Left))
            best = i;
    }
    FPanelTargetCol = best;
    if (best >= 0)
        FPanelTargetLine = GetColumns()->GetColumn(best)->GetInRowLinePos();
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
