// Moving records by dragging their indicator cell to another row (tracking
// state 7), with the move line showing the drop place.
#include "DBGridQzRecordMove.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "DBGridQzMouse.h"
#include "DBGridQzSearch.h"
#include "GridToolCtrlsQz.h"
#include "DBGridQzGrid_p.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

constexpr Integer RecordMoveInterval = 60;
// The indent of one tree level.
constexpr Integer TreeDropStep = 18;

} // namespace

bool TDBGridRecordMoveQz::CheckStartRecordMoving(Integer X, Integer Y, bool TestOnly)
{
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    if (!Grid.GetOptionsQz().Contains(dghRecordMoving) || !Grid.CanWriteData())
        return false;
    const TGridCoord cell = Grid.MouseCoord(X, Y);
    if (cell.Col < 0 || cell.Row < 0 || cell.Col >= Grid.GetIndicatorColCount())
        return false;
    Integer dataCol = 0, dataRow = 0;
    TDataSet* dataSet = link->GetDataSet();
    if (Grid.GetCellType(cell.Col, cell.Row, dataCol, dataRow).Kind != 2 || dataRow >= Grid.GetDataRowCount() ||
        (dataSet->GetBof() && dataSet->GetEof()))
        return false;
    String bookmark;
    bool allowed = true;
    {
        Grid.SelectDrawRecord(dataRow);
        const auto restore = qScopeGuard([this] { Grid.RestoreDrawRecord(); });
        bookmark = Grid.GetSelectedRows()->GetCurrentBookmark();
        if (Grid.CanSelectType(gstRecordBookmarks) && Grid.GetOptions().Contains(dgMultiSelect)) {
            const TShiftState shift = KeyboardStateToShiftState();
            allowed = Grid.GetSelectedRows()->GetCurrentRowSelected() && !shift.Contains(ssShift) &&
                      !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
        }
    }
    if (!allowed || TestOnly)
        return allowed;
    Integer source = cell.Row, target = cell.Row;
    if (!Grid.CanStartRecordMoving(source, target, Point(X, Y)))
        return false;
    FMoveSourceRow = source;
    FMoveTargetRow = target;
    IMemTreeViewQz* tree = Grid.TreeView();
    FMoveSourceLevel = tree ? tree->GetViewNodeLevel(source - Grid.GetTopDataOffset()) : -1;
    FMoveBookmark = bookmark;
    Grid.Private().Mouse->SetTrackingState(7);
    Grid.Update();
    FMoveDropPos = Grid.GetRecordMoveDropPos(cell.Row, Point(X, Y), FMoveTargetLevel);
    DrawMoveLine(FMoveDropPos, RecordMoveLineEnd());
    Grid.StartTimer(RecordMoveInterval);
    Grid.SetMouseCapture(true);
    return true;
}

// Outside a tree every row drops at the left edge, on no level. In a tree
// the drop goes to the row's node level (below the source: its child
// level), indented by 18 pixels a level from the first data column; the
// pointer further right deepens it, at most to a child of the row's node.
// X is read from the reading side: the caller mirrors it right to left.
Integer TDBGridRecordMoveQz::GetRecordMoveDropPos(Integer Row, const TPoint& Point, Integer& Level)
{
    Level = -1;
    IMemTreeViewQz* tree = Grid.TreeView();
    const Integer count = Grid.GetDataRowCount();
    if (!tree || count == 0)
        return 0;
    const TRect cells = Grid.Private().Mouse->DataCellsRect();
    const Integer left = Grid.UseRightToLeftAlignment() ? Grid.GetClientWidth() - cells.Right : cells.Left;
    const Integer row = std::clamp(Row - Grid.GetTopDataOffset(), 0, count - 1);
    const Integer nodeLevel = tree->GetViewNodeLevel(row);
    Level = row > FMoveSourceRow - Grid.GetTopDataOffset() ? nodeLevel + 1 : nodeLevel;
    if (Point.X > left + Level * TreeDropStep)
        Level = std::min((Point.X - left) / TreeDropStep, nodeLevel + 1);
    return left + Level * TreeDropStep;
}

// The right end of the scrollable columns, read from the reading side.
Integer TDBGridRecordMoveQz::RecordMoveLineEnd()
{
    const TRect cells = Grid.Private().Mouse->DataCellsRect();
    return Grid.UseRightToLeftAlignment() ? Grid.GetClientWidth() - cells.Left : cells.Right;
}

// X and RightEnd are read from the reading side; right to left the line
// runs from the mirrored right end. Its length is set when it shows.
void TDBGridRecordMoveQz::DrawMoveLine(Integer X, Integer RightEnd)
{
    if (Grid.Private().Mouse->GetTrackingState() != 7 || FMoveTargetRow < 0)
        return;
    const TRect indicator = Grid.CellRect(0, FMoveTargetRow);
    const bool down = FMoveTargetRow > FMoveSourceRow ||
                      (FMoveTargetRow == FMoveSourceRow && FMoveTargetLevel < FMoveSourceLevel);
    const Integer x = Grid.UseRightToLeftAlignment() ? Grid.GetClientWidth() - RightEnd : X;
    const TPoint at = Point(x, down ? indicator.Bottom : indicator.Top);
    TGridMoveLineQz* line = GridMoveLineQz();
    if (FMoveLineShown && line->IsShown())
        line->MoveToPoint(&Grid, at);
    else
        line->ShowMoveLine(&Grid, at, RightEnd - X, false);
    FMoveLineShown = true;
}

void TDBGridRecordMoveQz::HideMoveLine()
{
    if (FMoveLineShown)
        GridMoveLineQz()->Hide();
    FMoveLineShown = false;
}

// A target the moving refuses keeps the old one. The vertical coordinate
// is never mirrored.
Integer TDBGridRecordMoveQz::CalcRecordMoveTarget(Integer Row, const TPoint& Point, bool NoMirror)
{
    Integer level = -1;
    const TPoint at = Grid.UseRightToLeftAlignment() && !NoMirror ? ::Point(Grid.GetClientWidth() - Point.X, Point.Y)
                                                                  : Point;
    const Integer result = Grid.GetRecordMoveDropPos(Row, at, level);
    Integer candidate = FMoveTargetRow;
    const bool moved = Grid.MemTableSupported() ? CalcMemTableMoveCandidate(Row, Point, result, candidate)
                                                : CalcDataSetMoveCandidate(Row, Point, candidate);
    if (!moved)
        return result;
    if (!Grid.MoveSelectedRecords(candidate - Grid.GetTopDataOffset(), level, true))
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
bool TDBGridRecordMoveQz::CalcMemTableMoveCandidate(Integer Row, const TPoint& Point, Integer DropPos,
                                                    Integer& Candidate)
{
    const Integer firstRow = Grid.GetFixedRowCount();
    const Integer lastRow = Grid.GetRowCount() - 1;
    const bool above = Point.Y < Grid.CellRect(0, Grid.GetTopRow()).Top;
    const bool below = Point.Y >= Grid.CellRect(0, Grid.GetLastFullVisibleRow()).Bottom;
    if (DropPos == FMoveDropPos &&
        (Row == FMoveTargetRow || (above && FMoveTargetRow == firstRow) || (below && FMoveTargetRow == lastRow)))
        return false;
    if (above) {
        if (FMoveTargetRow > firstRow && Grid.GetTopRow() > firstRow) {
            Grid.SetTopRow(Grid.GetTopRow() - 1);
            Grid.Update();
        }
        Candidate = Grid.GetTopRow();
    } else if (below) {
        if (Grid.GetTopRow() + Grid.GetVisibleRowCount() <= lastRow) {
            Grid.SetTopRow(Grid.GetTopRow() + 1);
            Grid.Update();
        }
        Candidate = Grid.GetLastFullVisibleRow();
    } else if (Row >= firstRow && Row <= lastRow) {
        Candidate = Row;
    }
    return true;
}

// Below the buffered rows the data set moves one record on, above them
// one back. False when nothing changes.
bool TDBGridRecordMoveQz::CalcDataSetMoveCandidate(Integer Row, const TPoint& Point, Integer& Candidate)
{
    if (Row == FMoveTargetRow)
        return false;
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    const TRect cells = Grid.Private().Mouse->DataCellsRect();
    const Integer firstData = Grid.GetTopDataOffset();
    if (Row >= firstData + link->GetRecordCount() || Point.Y >= cells.Bottom) {
        Grid.DataMoveBy(link->GetRecordCount() - 1 - link->GetActiveRecord());
        Grid.DataMoveBy(1);
        Grid.Update();
        Candidate = firstData + link->GetRecordCount() - 1;
    } else if (Point.Y < cells.Top) {
        Grid.DataMoveBy(-link->GetActiveRecord());
        Grid.DataMoveBy(-1);
        Grid.Update();
        Candidate = firstData;
    } else if (Row >= firstData) {
        Candidate = Row;
    }
    return true;
}

void TDBGridRecordMoveQz::StopRecordMoving(Integer X, Integer Y, bool Drop)
{
    Grid.StopTimer();
    HideMoveLine();
    Grid.Private().Mouse->SetTrackingState(0);
    Integer origin = FMoveSourceRow, destination = FMoveTargetRow;
    if (!Drop || !Grid.CheckRowDrag(origin, destination, Point(X, Y)))
        return;
    if (FMoveTargetRow != FMoveSourceRow || FMoveTargetLevel != FMoveSourceLevel)
        Grid.MoveSelectedRecords(FMoveTargetRow - Grid.GetTopDataOffset(), FMoveTargetLevel, false);
}

bool TDBGridRecordMoveQz::MoveSelectedRecords(Integer TargetDataRow, Integer Level, bool CheckOnly)
{
    TBookmarkListQz* selected = Grid.GetSelectedRows();
    if (selected->GetCount() > 0)
        return Grid.MoveRecords(selected, TargetDataRow, CheckOnly, Level);
    TBMListQz dragged;
    dragged.AppendItem(FMoveBookmark);
    return Grid.MoveRecords(&dragged, TargetDataRow, CheckOnly, Level);
}
