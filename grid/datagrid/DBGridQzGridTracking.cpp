// The data grid's pressed-button tracking (a held title button, title
// filter button or grouping-panel chip shows pressed only while the
// pointer stays over it) and the moving of records by dragging their
// indicator, which the record-move object keeps.
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGroupPanelView.h"
#include "DBGridQzRecordMove.h"
#include "DBGridQzSearch.h"
#include "GridToolCtrlsQz.h"

// Updates the pressed look of the held title button (pressed while the
// point is over its column in row 0), title filter button (tracking
// state 8) or grouping-panel chip (state 10).
void TCustomDBGridQz::TrackTitleButton(Integer X, Integer Y)
{
    if (FTrackingState == 10) {
        FGroupPanelView->TrackHeldGroupLevelChip(X, Y);
        return;
    }
    const bool pressed = FTrackingState == 8 ? IsOnHeldFilterButton(X, Y) : IsOnHeldTitleButton(X, Y);
    if (pressed == FHeldPressed)
        return;
    FHeldPressed = pressed;
    if (FTrackingState != 8)
        SetPressedTitleCell(pressed ? GridCoord(FHeldCol, 0) : GridCoord(-1, -1));
    InvalidateTitle();
}

// In the title row over the held column (the indicator title's cell in
// state 5); in the row panel over the held column's cell.
bool TCustomDBGridQz::IsOnHeldTitleButton(Integer X, Integer Y)
{
    const bool indicatorTitle = FTrackingState == 5;
    if (!(FTitleButtonHeld || indicatorTitle) || !PtInRect(GetClientRect(), Point(X, Y)))
        return false;
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.Col != FHeldCol || cell.Row != 0)
        return false;
    if (indicatorTitle || !IsRowPanelActive())
        return true;
    TColumnQz* column = RowPanelColumnAt(Point(X, Y));
    return column && column->GetIndex() == FHeldDataCol;
}

bool TCustomDBGridQz::IsOnHeldFilterButton(Integer X, Integer Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.Col != FHeldCol || cell.Row != 0)
        return false;
    const TRect rect = CellRect(cell.Col, cell.Row);
    TColumnQz* column = GetColumns()->GetColumn(FHeldDataCol);
    return GetCellHotPart(cell.Col, cell.Row, Y - rect.Top, X - rect.Left, column) == 0;
}

// The filter list and the grouping panel hold a title's filter button
// (grid column Col) or a grouping level's chip with the mouse captured;
// the pressed look then follows the pointer until the release.
void TCustomDBGridQz::HoldTitleFilterButton(Integer Col)
{
    HoldElement(8, Col, RawToDataColumn(Col));
}

void TCustomDBGridQz::HoldElement(Byte State, Integer Col, Integer DataCol)
{
    FTrackingState = State;
    FHeldCol = Col;
    FHeldDataCol = DataCol;
    FHeldPressed = false;
    SetMouseCapture(true);
    TPoint pointer;
    GetCursorPos(pointer);
    pointer = ScreenToClient(pointer);
    TrackTitleButton(pointer.X, pointer.Y);
}

bool TCustomDBGridQz::IsTitleFilterButtonPressed(TColumnQz* Column) const
{
    return FTrackingState == 8 && FHeldPressed && Column->GetIndex() == FHeldDataCol;
}

void TCustomDBGridQz::StopTracking()
{
    if (FTrackingState == 7)
        StopRecordMoving(-1, -1, false);
    StopTimer();
    TrackTitleButton(-1, -1);
    FTitleButtonHeld = false;
    SetMouseCapture(false);
    FHeldCol = -1;
    FHeldDataCol = -1;
    FRowTracking = false;
    FColTracking = false;
    FTrackingState = 0;
}

// ---------------------------------------------------------------------------
// Record moving: a record (or the selected ones) dragged by its indicator
// cell to another row; the record-move object keeps the drag.

bool TCustomDBGridQz::CheckStartRecordMoving(Integer X, Integer Y, bool TestOnly)
{
    return FRecordMove->CheckStartRecordMoving(X, Y, TestOnly);
}

Integer TCustomDBGridQz::GetRecordMoveDropPos(Integer Row, const TPoint& Point, Integer& Level)
{
    return FRecordMove->GetRecordMoveDropPos(Row, Point, Level);
}

void TCustomDBGridQz::DrawMoveLine(Integer X, Integer RightEnd) { FRecordMove->DrawMoveLine(X, RightEnd); }

void TCustomDBGridQz::HideMoveLine() { FRecordMove->HideMoveLine(); }

Integer TCustomDBGridQz::GetRecordMoveTargetRow() const { return FRecordMove->GetTargetRow(); }

Integer TCustomDBGridQz::CalcRecordMoveTarget(Integer Row, const TPoint& Point, bool NoMirror)
{
    return FRecordMove->CalcRecordMoveTarget(Row, Point, NoMirror);
}

void TCustomDBGridQz::StopRecordMoving(Integer X, Integer Y, bool Drop) { FRecordMove->StopRecordMoving(X, Y, Drop); }

bool TCustomDBGridQz::MoveSelectedRecords(Integer TargetDataRow, Integer Level, bool CheckOnly)
{
    return FRecordMove->MoveSelectedRecords(TargetDataRow, Level, CheckOnly);
}

bool TCustomDBGridQz::MoveRecords(TBMListQz* BookmarkList, Integer TargetDataRow, bool CheckOnly, Integer Level)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    Integer toRecNo = 0;
    if (link->GetActive() && MemTableSupported()) {
        toRecNo = TargetDataRow + 1;
    } else if (link->GetActive()) {
        const Integer active = link->GetActiveRecord();
        link->SetActiveRecord(TargetDataRow);
        toRecNo = link->GetDataSet()->GetRecNo();
        link->SetActiveRecord(active);
    }
    if (OnMoveRecords)
        return OnMoveRecords(this, BookmarkList, toRecNo, Level, CheckOnly);
    return DefaultMoveRecords(BookmarkList, toRecNo, CheckOnly, Level);
}

// A memory table moves the records itself. Otherwise the centre moves
// them; afterwards the data set returns to the record it was on and
// re-centres the buffer.
bool TCustomDBGridQz::DefaultMoveRecords(TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly, Integer Level)
{
    if (MemTableSupported()) {
        auto* table = dynamic_cast<IMemTableRecordsMoveQz*>(GetMemTable());
        return table && table->MoveRecords(BookmarkList, ToRecNo, CheckOnly, Level);
    }
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSource() ? link->GetDataSet() : nullptr;
    if (!dataSet)
        return false;
    const Integer recNo = dataSet->GetRecNo();
    const Integer count = link->GetRecordCount();
    const Integer shift = link->GetActiveRecord() + (count + 1) % 2 - count / 2;
    const bool moved = GetDBGridCenter()->MoveRecords(this, BookmarkList, ToRecNo, CheckOnly, Level);
    if (CheckOnly)
        return moved;
    dataSet->SetRecNo(recNo);
    DataMoveBy(shift);
    return moved;
}
