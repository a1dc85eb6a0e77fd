// The data grid's held title button, title filter button, indicator title
// and grouping chip: their pressed look under the pointer, and the click
// of the title button on its release.
#include "DBGridQzGrid_p.h"
#include "DBGridQzHeldButton.h"

#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzMouse.h"
#include "IDBGridGroupPanelViewQz.h"
#include "IDBGridRowPanelViewQz.h"
#include "ObjectRef.h"

// Updates the pressed look of the held title button (pressed while the
// point is over its column in row 0), title filter button (tracking
// state 8) or grouping-panel chip (state 10).
void TDBGridHeldButtonQz::TrackTitleButton(Integer X, Integer Y)
{
    const Byte state = Mouse.GetTrackingState();
    if (state == 10) {
        Grid.Private().GroupPanelView->TrackHeldGroupLevelChip(X, Y);
        return;
    }
    const bool pressed = state == 8 ? IsOnHeldFilterButton(X, Y) : IsOnHeldTitleButton(X, Y);
    if (pressed == FHeldPressed)
        return;
    FHeldPressed = pressed;
    if (state != 8)
        SetPressedTitleCell(pressed ? GridCoord(FHeldCol, 0) : GridCoord(-1, -1));
    Grid.InvalidateTitle();
}

// In the title row over the held column (the indicator title's cell in
// state 5), on a multi-level title over the column's own band; in the row
// panel over the held column's cell.
bool TDBGridHeldButtonQz::IsOnHeldTitleButton(Integer X, Integer Y)
{
    const bool indicatorTitle = Mouse.GetTrackingState() == 5;
    if (!(FTitleButtonHeld || indicatorTitle) || !PtInRect(Grid.GetClientRect(), Point(X, Y)))
        return false;
    const TGridCoord cell = Grid.MouseCoord(X, Y);
    if (cell.Col != FHeldCol || cell.Row != 0)
        return false;
    if (indicatorTitle)
        return true;
    if (!Grid.IsRowPanelActive())
        return Y >= Grid.TitleLeafRect(FHeldDataCol, Grid.CellRect(cell.Col, cell.Row)).Top;
    TColumnQz* column = Grid.Private().RowPanelView->RowPanelColumnAt(Point(X, Y));
    return column && column->GetIndex() == FHeldDataCol;
}

bool TDBGridHeldButtonQz::IsOnHeldFilterButton(Integer X, Integer Y)
{
    const TGridCoord cell = Grid.MouseCoord(X, Y);
    if (cell.Col != FHeldCol || cell.Row != 0)
        return false;
    const TRect rect = Grid.HotTrackCellRect(cell.Col, cell.Row);
    TColumnQz* column = Grid.GetColumns()->GetColumn(FHeldDataCol);
    return Grid.GetCellHotPart(cell.Col, cell.Row, Y - rect.Top, X - rect.Left, column) == 0;
}

void TDBGridHeldButtonQz::HoldTitleButton(Integer Col, Integer DataCol)
{
    FTitleButtonHeld = true;
    FHeldCol = Col;
    FHeldDataCol = DataCol;
}

// The pressed look then follows the pointer until the release.
void TDBGridHeldButtonQz::HoldTitleFilterButton(Integer Col) { HoldElement(8, Col, Grid.RawToDataColumn(Col)); }

void TDBGridHeldButtonQz::HoldElement(Byte State, Integer Col, Integer DataCol)
{
    Mouse.SetTrackingState(State);
    FHeldCol = Col;
    FHeldDataCol = DataCol;
    FHeldPressed = false;
    Grid.SetMouseCapture(true);
    TPoint pointer;
    GetCursorPos(pointer);
    pointer = Grid.ScreenToClient(pointer);
    TrackTitleButton(pointer.X, pointer.Y);
}

void TDBGridHeldButtonQz::ForgetColumn()
{
    FHeldCol = -1;
    FHeldDataCol = -1;
}

void TDBGridHeldButtonQz::Release()
{
    TrackTitleButton(-1, -1);
    FTitleButtonHeld = false;
    ForgetColumn();
}

bool TDBGridHeldButtonQz::IsTitleFilterButtonPressed(TColumnQz* Column) const
{
    return Mouse.GetTrackingState() == 8 && FHeldPressed && Column->GetIndex() == FHeldDataCol;
}

void TDBGridHeldButtonQz::ReleaseTitleButton(TShiftState Shift, Integer X, Integer Y)
{
    const bool click = IsOnHeldTitleButton(X, Y);
    const Integer dataCol = FHeldDataCol;
    Mouse.StopTracking();
    if (!click)
        return;
    const TObjectRef<TColumnQz> column(Grid.GetColumns()->GetColumn(dataCol));
    Grid.TitleBtnClick(dataCol, column);
    // The handler may have freed the column (a sorting by a new query
    // replaces the default columns): it sorts by nothing.
    if (!column)
        return;
    const bool multi = Shift.Contains(ssCtrl);
    TDBGridQzCenter* centre = Grid.GetDBGridCenter();
    if (centre && !centre->IsColumnSortable(&Grid, column))
        throw Exception(QStringLiteral("Sorting by this column is not possible"));
    if (Grid.GetOptionsQz().Contains(dghAutoSortMarking))
        column->GetTitle()->SetNextSortMarker(multi);
    if (multi)
        Mouse.SetMultiSortPending(true);
    else
        Grid.SortMarkingChanged();
}
