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

private:
    Integer BufferedRowOffset();
    void ScrollCurrentRowTo(Integer Offset);
    void CentreActiveRecord();

    TCustomDBGridQz& Grid;
    String FSavedBookmark;
    Integer FSavedRowOffset = 0;
    Variant FSavedKeyValues;
};
