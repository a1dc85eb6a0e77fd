// The data grid's tracking state, which the mouse object keeps, and the
// moving of records by dragging their indicator, which the record-move
// object keeps.
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzMouse.h"
#include "DBGridQzRecordMove.h"
#include "DBGridQzSavedPosition.h"
#include "DBGridQzSearch.h"
#include "GridToolCtrlsQz.h"

Byte TCustomDBGridQz::GetTrackingState() const { return FPrivate->Mouse->GetTrackingState(); }

void TCustomDBGridQz::StopTracking() { FPrivate->Mouse->StopTracking(); }

// ---------------------------------------------------------------------------
// Record moving: a record (or the selected ones) dragged by its indicator
// cell to another row; the record-move object keeps the drag.

// Record moving by the indicator with dghRecordMoving: whether a drag
// may start at a point of a data row's indicator, starting it unless
// TestOnly.
bool TCustomDBGridQz::CheckStartRecordMoving(Integer X, Integer Y, bool TestOnly)
{
    return FPrivate->RecordMove->CheckStartRecordMoving(X, Y, TestOnly);
}

// The drop x and tree level for a row; 0 and -1 outside a tree. The
// x is read from the reading side.
Integer TCustomDBGridQz::GetRecordMoveDropPos(Integer Row, const TPoint& Point, Integer& Level)
{
    return FPrivate->RecordMove->GetRecordMoveDropPos(Row, Point, Level);
}

// Follows the pointer: scrolls past the rows, chooses the target row
// and moves the line; answers the drop position.
Integer TCustomDBGridQz::CalcRecordMoveTarget(Integer Row, const TPoint& Point, bool NoMirror)
{
    return FPrivate->RecordMove->CalcRecordMoveTarget(Row, Point, NoMirror);
}

// Ends the drag; with Drop the records move to the target.
void TCustomDBGridQz::StopRecordMoving(Integer X, Integer Y, bool Drop)
{
    FPrivate->RecordMove->StopRecordMoving(X, Y, Drop);
}

// The selected records, else the dragged one, to a data row.
bool TCustomDBGridQz::MoveSelectedRecords(Integer TargetDataRow, Integer Level, bool CheckOnly)
{
    return FPrivate->RecordMove->MoveSelectedRecords(TargetDataRow, Level, CheckOnly);
}

// OnMoveRecords when assigned, else DefaultMoveRecords.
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
// them; afterwards the data set returns through the record that stood in
// the buffer's middle row to the row the user was on.
bool TCustomDBGridQz::DefaultMoveRecords(TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly, Integer Level)
{
    if (MemTableSupported()) {
        auto* table = dynamic_cast<IMemTableRecordsMoveQz*>(GetMemTable());
        return table && table->MoveRecords(BookmarkList, ToRecNo, CheckOnly, Level);
    }
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSource() ? link->GetDataSet() : nullptr;
    TDBGridQzCenter* centre = GetDBGridCenter();
    if (!dataSet || !centre)
        return false;
    Integer shift = 0;
    const Integer recNo = FPrivate->SavedPosition->MiddleRecNo(shift);
    const bool moved = centre->MoveRecords(this, BookmarkList, ToRecNo, CheckOnly, Level);
    if (CheckOnly)
        return moved;
    FPrivate->SavedPosition->ReturnToMiddleRecNo(recNo, shift);
    return moved;
}
