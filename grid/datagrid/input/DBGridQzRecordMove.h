// Moving records by dragging their indicator cell (the grid's tracking
// state 7): the source and target rows with their tree levels, the dragged
// record, the drop position and the move line.
#pragma once

#include "DBGridQzTypes.h"

class TDBGridRecordMoveQz {
public:
    explicit TDBGridRecordMoveQz(TCustomDBGridQz& Grid) : Grid(Grid) { }
    bool CheckStartRecordMoving(Integer X, Integer Y, bool TestOnly);
    Integer GetRecordMoveDropPos(Integer Row, const TPoint& Point, Integer& Level);
    Integer CalcRecordMoveTarget(Integer Row, const TPoint& Point, bool NoMirror);
    void StopRecordMoving(Integer X, Integer Y, bool Drop);
    bool MoveSelectedRecords(Integer TargetDataRow, Integer Level, bool CheckOnly);
    void DrawMoveLine(Integer X, Integer RightEnd);
    void HideMoveLine();
    Integer GetTargetRow() const { return FMoveTargetRow; }

private:
    Integer RecordMoveLineEnd();
    bool CalcMemTableMoveCandidate(Integer Row, const TPoint& Point, Integer DropPos, Integer& Candidate);
    bool CalcDataSetMoveCandidate(Integer Row, const TPoint& Point, Integer& Candidate);

    TCustomDBGridQz& Grid;
    Integer FMoveSourceRow = -1;
    Integer FMoveSourceLevel = -1;
    Integer FMoveTargetRow = -1;
    Integer FMoveTargetLevel = -1;
    String FMoveBookmark;
    Integer FMoveDropPos = 0;
    bool FMoveLineShown = false;
};
