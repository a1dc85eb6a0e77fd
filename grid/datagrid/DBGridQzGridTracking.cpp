// The data grid's pressed-button tracking (a held title button, title
// filter button or grouping-panel chip shows pressed only while the
// pointer stays over it) and the moving of records by dragging their
// indicator.
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGroupPanelView.h"
#include "DBGridQzSearch.h"
#include "GridToolCtrlsQz.h"

#include <QScopeGuard>

#include <algorithm>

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
// cell to another row, with the move line showing the drop place.

namespace {

constexpr Integer RecordMoveInterval = 60;
// The indent of one tree level.
constexpr Integer TreeDropStep = 18;

} // namespace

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
    if (GetCellType(cell.Col, cell.Row, dataCol, dataRow).Kind != 2 || dataRow >= GetDataRowCount() ||
        (dataSet->GetBof() && dataSet->GetEof()))
        return false;
    String bookmark;
    bool allowed = true;
    {
        SelectDrawRecord(dataRow);
        const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
        bookmark = GetSelectedRows()->GetCurrentBookmark();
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
    IMemTreeViewQz* tree = TreeView();
    FMoveSourceLevel = tree ? tree->GetViewNodeLevel(source - GetTopDataOffset()) : -1;
    FMoveBookmark = bookmark;
    FTrackingState = 7;
    Update();
    FMoveDropPos = GetRecordMoveDropPos(cell.Row, Point(X, Y), FMoveTargetLevel);
    DrawMoveLine(FMoveDropPos, RecordMoveLineEnd());
    StartTimer(RecordMoveInterval);
    SetMouseCapture(true);
    return true;
}

// Outside a tree every row drops at the left edge, on no level. In a tree
// the drop goes to the row's node level (below the source: its child
// level), indented by 18 pixels a level from the first data column; the
// pointer further right deepens it, at most to a child of the row's node.
// X is read from the reading side: the caller mirrors it right to left.
Integer TCustomDBGridQz::GetRecordMoveDropPos(Integer Row, const TPoint& Point, Integer& Level)
{
    Level = -1;
    IMemTreeViewQz* tree = TreeView();
    const Integer count = GetDataRowCount();
    if (!tree || count == 0)
        return 0;
    const TRect cells = DataCellsRect();
    const Integer left = UseRightToLeftAlignment() ? GetClientWidth() - cells.Right : cells.Left;
    const Integer row = std::clamp(Row - GetTopDataOffset(), 0, count - 1);
    const Integer nodeLevel = tree->GetViewNodeLevel(row);
    Level = row > FMoveSourceRow - GetTopDataOffset() ? nodeLevel + 1 : nodeLevel;
    if (Point.X > left + Level * TreeDropStep)
        Level = std::min((Point.X - left) / TreeDropStep, nodeLevel + 1);
    return left + Level * TreeDropStep;
}

// The right end of the scrollable columns, read from the reading side.
Integer TCustomDBGridQz::RecordMoveLineEnd()
{
    const TRect cells = DataCellsRect();
    return UseRightToLeftAlignment() ? GetClientWidth() - cells.Left : cells.Right;
}

// X and RightEnd are read from the reading side; right to left the line
// runs from the mirrored right end. Its length is set when it shows.
void TCustomDBGridQz::DrawMoveLine(Integer X, Integer RightEnd)
{
    if (FTrackingState != 7 || FMoveTargetRow < 0)
        return;
    const TRect indicator = CellRect(0, FMoveTargetRow);
    const bool down = FMoveTargetRow > FMoveSourceRow ||
                      (FMoveTargetRow == FMoveSourceRow && FMoveTargetLevel < FMoveSourceLevel);
    const Integer x = UseRightToLeftAlignment() ? GetClientWidth() - RightEnd : X;
    const TPoint at = Point(x, down ? indicator.Bottom : indicator.Top);
    TGridMoveLineQz* line = GridMoveLineQz();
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

// A target the moving refuses keeps the old one. The vertical coordinate
// is never mirrored.
Integer TCustomDBGridQz::CalcRecordMoveTarget(Integer Row, const TPoint& Point, bool NoMirror)
{
    Integer level = -1;
    const TPoint at = UseRightToLeftAlignment() && !NoMirror ? ::Point(GetClientWidth() - Point.X, Point.Y) : Point;
    const Integer result = GetRecordMoveDropPos(Row, at, level);
    Integer candidate = FMoveTargetRow;
    const bool moved = MemTableSupported() ? CalcMemTableMoveCandidate(Row, Point, result, candidate)
                                           : CalcDataSetMoveCandidate(Row, Point, candidate);
    if (!moved)
        return result;
    if (!MoveSelectedRecords(candidate - GetTopDataOffset(), level, true))
        return FMoveDropPos;
    FMoveTargetRow = candidate;
    FMoveTargetLevel = level;
    DrawMoveLine(result, RecordMoveLineEnd());
    FMoveDropPos = result;
    return result;
}

// A memory table shows all its rows: above them the view scrolls up one
// row while its first visible row is not the first, below them down one
// row while it can. False when nothing changes.
bool TCustomDBGridQz::CalcMemTableMoveCandidate(Integer Row, const TPoint& Point, Integer DropPos,
                                                Integer& Candidate)
{
    const Integer firstRow = GetFixedRowCount();
    const Integer lastRow = GetRowCount() - 1;
    const bool above = Point.Y < CellRect(0, GetTopRow()).Top;
    const bool below = Point.Y >= CellRect(0, GetLastFullVisibleRow()).Bottom;
    if (DropPos == FMoveDropPos &&
        (Row == FMoveTargetRow || (above && FMoveTargetRow == firstRow) || (below && FMoveTargetRow == lastRow)))
        return false;
    if (above) {
        if (FMoveTargetRow > firstRow && GetTopRow() > firstRow) {
            SetTopRow(GetTopRow() - 1);
            Update();
        }
        Candidate = GetTopRow();
    } else if (below) {
        if (GetTopRow() + GetVisibleRowCount() <= lastRow) {
            SetTopRow(GetTopRow() + 1);
            Update();
        }
        Candidate = GetLastFullVisibleRow();
    } else if (Row >= firstRow && Row <= lastRow) {
        Candidate = Row;
    }
    return true;
}

// Below the buffered rows the data set moves one record on, above them
// one back. False when nothing changes.
bool TCustomDBGridQz::CalcDataSetMoveCandidate(Integer Row, const TPoint& Point, Integer& Candidate)
{
    if (Row == FMoveTargetRow)
        return false;
    TAxisGridDataLinkQz* link = GetDataLink();
    const TRect cells = DataCellsRect();
    const Integer firstData = GetTopDataOffset();
    if (Row >= firstData + link->GetRecordCount() || Point.Y >= cells.Bottom) {
        DataMoveBy(link->GetRecordCount() - 1 - link->GetActiveRecord());
        DataMoveBy(1);
        Update();
        Candidate = firstData + link->GetRecordCount() - 1;
    } else if (Point.Y < cells.Top) {
        DataMoveBy(-link->GetActiveRecord());
        DataMoveBy(-1);
        Update();
        Candidate = firstData;
    } else if (Row >= firstData) {
        Candidate = Row;
    }
    return true;
}

void TCustomDBGridQz::StopRecordMoving(Integer X, Integer Y, bool Drop)
{
    StopTimer();
    HideMoveLine();
    FTrackingState = 0;
    Integer origin = FMoveSourceRow, destination = FMoveTargetRow;
    if (!Drop || !CheckRowDrag(origin, destination, Point(X, Y)))
        return;
    if (FMoveTargetRow != FMoveSourceRow || FMoveTargetLevel != FMoveSourceLevel)
        MoveSelectedRecords(FMoveTargetRow - GetTopDataOffset(), FMoveTargetLevel, false);
}

bool TCustomDBGridQz::MoveSelectedRecords(Integer TargetDataRow, Integer Level, bool CheckOnly)
{
    TBookmarkListQz* selected = GetSelectedRows();
    if (selected->GetCount() > 0)
        return MoveRecords(selected, TargetDataRow, CheckOnly, Level);
    TBMListQz dragged;
    dragged.AppendItem(FMoveBookmark);
    return MoveRecords(&dragged, TargetDataRow, CheckOnly, Level);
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
