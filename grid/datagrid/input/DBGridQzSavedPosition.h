// Keeping the current record's screen row across a repositioning: the
// record, by its bookmark or its key values, and the row's offset.
#pragma once

#include "DBGridQzTypes.h"

class TDBGridSavedPositionQz {
public:
    explicit TDBGridSavedPositionQz(TCustomDBGridQz& Grid) : Grid(Grid) { }
    void SavePositionByBookmark();
    void RestorePositionByBookmark();
    void SavePositionByKeyFields(const String& KeyFields);
    void RestorePositionByKeyFields(const String& KeyFields);
    // The record number of the buffer's middle row, where a jump leaves
    // the active record, and in Offset the active record's distance from
    // it; and the way back: to that record in the middle row, then Offset
    // records on.
    Integer MiddleRecNo(Integer& Offset);
    void ReturnToMiddleRecNo(Integer RecNo, Integer Offset);

private:
    Integer BufferedRowOffset();
    void ScrollCurrentRowTo(Integer Offset);
    void CentreActiveRecord();

    TCustomDBGridQz& Grid;
    String FSavedBookmark;
    Integer FSavedRowOffset = 0;
    Variant FSavedKeyValues;
};
