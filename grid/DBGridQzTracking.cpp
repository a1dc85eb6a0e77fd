// The data grid's pressed-button tracking (a held title button shows
// pressed only while the pointer stays over its column in the title row)
// and the moving of records by dragging their indicator.
#include "DBGridQz.h"
#include "GridToolCtrlsQz.h"

#include <QScopeGuard>

// Works out whether the held title should look pressed with the pointer at X, Y, and touches the
// display only when the answer differs from FHeldPressed. Coordinates outside the client
// rectangle, such as the -1, -1 that StopTracking passes, count as not pressed.
void TCustomDBGridQz::TrackTitleButton(Integer X, Integer Y)
{
    bool pressed = false;
    if (FTitleButtonHeld && PtInRect(GetClientRect(), Point(X, Y))) {
        const TGridCoord cell = MouseCoord(X, Y);
        pressed = cell.Col == FHeldCol && cell.Row == 0;
        // With the row panel active, matching the grid cell is not enough: the column found at the
        // point must also be the held data column. A point over no column counts as released.
        if (pressed && IsRowPanelActive()) {
            TColumnQz* column = RowPanelColumnAt(Point(X, Y));
            pressed = column && column->GetIndex() == FHeldDataCol;
        }
    }
    if (pressed == FHeldPressed)
        return;
    FHeldPressed = pressed;
    SetPressedTitleCell(pressed ? GridCoord(FHeldCol, 0) : GridCoord(-1, -1));
    InvalidateTitle();
}

void TCustomDBGridQz::StopTracking()
{
    // State 7 is the one CheckStartRecordMoving sets. With Drop false the move is cancelled and
    // the coordinates are not used.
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
// cell to another row, with the move line showing the drop place.

namespace {

constexpr Integer RecordMoveInterval = 60;

} // namespace

// With TestOnly it only tells whether a drag could begin here and changes no move state.
// CanStartRecordMoving is not asked in that case, so a true answer can still be followed by a
// refused start.
bool TCustomDBGridQz::CheckStartRecordMoving(Integer X, Integer Y, bool TestOnly)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive() || !FOptionsQz.Contains(dghRecordMoving))
        return false;
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.Col < 0 || cell.Row < 0 || cell.Col >= GetIndicatorColCount())
        return false;
    Integer dataCol = 0, dataRow = 0;
    TDataSet* dataSet = link->GetDataSet();
    // Rows past the last record are left out, and so is an empty data set, which reports Bof and
    // Eof together.
    if (GetCellType(cell.Col, cell.Row, dataCol, dataRow).Kind != 2 || dataRow >= link->GetRecordCount() ||
        (dataSet->GetBof() && dataSet->GetEof()))
        return false;
    String bookmark;
    bool allowed = true;
    {
        // The bookmark and the selection test must refer to the row under the pointer. The guard
        // restores the draw record when the block is left, by an exception too.
        SelectDrawRecord(dataRow);
        const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
        bookmark = GetSelectedRows()->GetCurrentBookmark();
        // With multi-select only a row that is already selected can be dragged, and only without
        // Shift, Ctrl or Alt.
        if (CanSelectType(gstRecordBookmarks) && FOptions.Contains(dgMultiSelect)) {
            const TShiftState shift = KeyboardStateToShiftState();
            allowed = GetSelectedRows()->GetCurrentRowSelected() && !shift.Contains(ssShift) &&
                      !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
        }
    }
    if (!allowed || TestOnly)
        return allowed;
    Integer source = cell.Row, target = cell.Row;
    if (!CanStartRecordMoving(source, target, Point(X, Y)))
        return false;
    FMoveSourceRow = source;
    FMoveTargetRow = target;
    FMoveBookmark = bookmark;
    // State and target row must be set before DrawMoveLine, which returns at once without them.
    FTrackingState = 7;
    Update();
    FMoveDropPos = GetRecordMoveDropPos(cell.Row, Point(X, Y), FMoveTargetLevel);
    DrawMoveLine(FMoveDropPos, DataCellsRect().Right);
    StartTimer(RecordMoveInterval);
    SetMouseCapture(true);
    return true;
}

// Outside a tree every row drops at the left edge, on no level.
Integer TCustomDBGridQz::GetRecordMoveDropPos(Integer Row, const TPoint& Point, Integer& Level)
{
    Level = -1;
    return 0;
}

// The line lies on the edge of the target row that faces away from the source: dragging row 3 to
// row 5 draws it below row 5, dragging it to row 1 draws it above row 1. On the source row itself
// it is drawn above, unless the level is below -1.
void TCustomDBGridQz::DrawMoveLine(Integer X, Integer RightEnd)
{
    if (FTrackingState != 7 || FMoveTargetRow < 0)
        return;
    const TRect indicator = CellRect(0, FMoveTargetRow);
    const bool down = FMoveTargetRow > FMoveSourceRow || (FMoveTargetRow == FMoveSourceRow && FMoveTargetLevel < -1);
    const TPoint at = Point(X, down ? indicator.Bottom : indicator.Top);
    TGridMoveLineQz* line = GridMoveLineQz();
    // A line already on screen only changes place; its length, RightEnd - X, is given when it is
    // shown anew.
    if (FMoveLineShown && line->IsShown())
        line->MoveToPoint(this, at);
    else
        line->ShowMoveLine(this, at, RightEnd - X, false);
    FMoveLineShown = true;
}

void TCustomDBGridQz::HideMoveLine()
{
    if (FMoveLineShown)
        GridMoveLineQz()->Hide();
    FMoveLineShown = false;
}

// Below the rows the data set moves one record on, above them one back;
// a target the moving refuses keeps the old one. The vertical coordinate
// is never mirrored.
Integer TCustomDBGridQz::CalcRecordMoveTarget(Integer Row, const TPoint& Point, bool NoMirror)
{
    Integer level = -1;
    // At a client width of 400, X 30 becomes 370. The leading :: reaches the Point function, which
    // the parameter of that name hides here.
    const TPoint at = UseRightToLeftAlignment() && !NoMirror ? ::Point(GetClientWidth() - Point.X, Point.Y) : Point;
    const Integer result = GetRecordMoveDropPos(Row, at, level);
    if (Row == FMoveTargetRow)
        return result;
    TAxisGridDataLinkQz* link = GetDataLink();
    const TRect cells = DataCellsRect();
    const Integer firstData = GetTopDataOffset();
    Integer candidate = FMoveTargetRow;
    // Two steps are needed to scroll: with 10 records and active record 4, the first moves 5 on to
    // the last row of the buffer, the second goes one record beyond it.
    if (Row >= firstData + link->GetRecordCount() || Point.Y >= cells.Bottom) {
        DataMoveBy(link->GetRecordCount() - 1 - link->GetActiveRecord());
        DataMoveBy(1);
        Update();
        candidate = firstData + link->GetRecordCount() - 1;
    } else if (Point.Y < cells.Top) {
        // The same upwards: from active record 4 it moves back 4 to the first row, then one more.
        DataMoveBy(-link->GetActiveRecord());
        DataMoveBy(-1);
        Update();
        candidate = firstData;
    } else if (Row >= firstData) {
        candidate = Row;
    }
    // Only a check. The new row and level are stored after it agrees and before DrawMoveLine,
    // which reads them.
    if (!MoveSelectedRecords(candidate - firstData, level, true))
        return FMoveDropPos;
    FMoveTargetRow = candidate;
    FMoveTargetLevel = level;
    DrawMoveLine(result, cells.Right);
    FMoveDropPos = result;
    return result;
}

// Ends the move in either case; records change place only when Drop is true and CheckRowDrag
// agrees.
void TCustomDBGridQz::StopRecordMoving(Integer X, Integer Y, bool Drop)
{
    StopTimer();
    HideMoveLine();
    FTrackingState = 0;
    Integer origin = FMoveSourceRow, destination = FMoveTargetRow;
    if (!Drop || !CheckRowDrag(origin, destination, Point(X, Y)))
        return;
    // A drop on the source row with level -1 changes nothing. The grid row becomes a data row
    // first: with a top offset of 1, row 4 is data row 3.
    if (FMoveTargetRow != FMoveSourceRow || FMoveTargetLevel != -1)
        MoveSelectedRecords(FMoveTargetRow - GetTopDataOffset(), FMoveTargetLevel, false);
}

// Selected records go together; without a selection, a temporary list carries the one bookmark
// taken when the drag began.
bool TCustomDBGridQz::MoveSelectedRecords(Integer TargetDataRow, Integer Level, bool CheckOnly)
{
    TBookmarkListQz* selected = GetSelectedRows();
    if (selected->GetCount() > 0)
        return MoveRecords(selected, TargetDataRow, CheckOnly, Level);
    TBMListQz dragged;
    dragged.AppendItem(FMoveBookmark);
    return MoveRecords(&dragged, TargetDataRow, CheckOnly, Level);
}

// Turns the target row into a record number and hands it on. An OnMoveRecords handler replaces the
// default move completely, its checks included.
bool TCustomDBGridQz::MoveRecords(TBMListQz* BookmarkList, Integer TargetDataRow, bool CheckOnly, Integer Level)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    Integer toRecNo = 0;
    if (link->GetActive() && MemTableSupported()) {
        // Data rows count from 0 and record numbers from 1, so row 3 gives 4.
        toRecNo = TargetDataRow + 1;
    } else if (link->GetActive()) {
        const Integer active = link->GetActiveRecord();
        // The target row is made active just long enough to read its record number.
        link->SetActiveRecord(TargetDataRow);
        toRecNo = link->GetDataSet()->GetRecNo();
        link->SetActiveRecord(active);
    }
    if (OnMoveRecords)
        return OnMoveRecords(this, BookmarkList, toRecNo, Level, CheckOnly);
    return DefaultMoveRecords(BookmarkList, toRecNo, CheckOnly, Level);
}

// The centre moves the records; afterwards the data set returns to the
// record it was on and re-centres the buffer.
bool TCustomDBGridQz::DefaultMoveRecords(TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly, Integer Level)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSource() ? link->GetDataSet() : nullptr;
    if (!dataSet)
        return false;
    const Integer recNo = dataSet->GetRecNo();
    const Integer count = link->GetRecordCount();
    // The distance of the active record from the middle row, taken before the move can disturb it.
    // With active record 7, 10 rows give 7 + 1 - 5 = 3 and 9 rows give 7 + 0 - 4 = 3; row 4 gives
    // 0 in both.
    const Integer shift = link->GetActiveRecord() + (count + 1) % 2 - count / 2;
    const bool moved = GetDBGridCenter()->MoveRecords(this, BookmarkList, ToRecNo, CheckOnly, Level);
    if (CheckOnly)
        return moved;
    dataSet->SetRecNo(recNo);
    DataMoveBy(shift);
    return moved;
}
