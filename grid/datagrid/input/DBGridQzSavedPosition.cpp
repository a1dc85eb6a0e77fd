// Keeping the current record's screen row across a repositioning: by its
// bookmark or by its key fields, with the row's offset in the buffer (or,
// over a memory table, from the top row).
#include "DBGridQzGrid.h"
#include "DBGridQzSavedPosition.h"

// The offset of the buffered record standing where the active record
// stands in the middle of the buffer.
Integer TDBGridSavedPositionQz::BufferedRowOffset()
{
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    const Integer active = link->GetActiveRecord();
    const Integer count = link->GetRecordCount();
    return active + ((count + 1) % 2) - count / 2;
}

// Scrolls the buffer so that the active record stands in its middle row,
// where a data set that centres on a jump leaves it; this one's jumps
// scroll only as far as needed.
void TDBGridSavedPositionQz::CentreActiveRecord()
{
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    const Integer count = link->GetRecordCount();
    const Integer middle = count / 2 - (count + 1) % 2;
    const Integer row = link->GetActiveRecord();
    if (row > middle)
        Grid.DataMoveBy(-Grid.DataMoveBy(count - 1 - middle));
    else if (row < middle)
        Grid.DataMoveBy(-Grid.DataMoveBy(-middle));
}

void TDBGridSavedPositionQz::ScrollCurrentRowTo(Integer Offset)
{
    Grid.LockPainting();
    try {
        Grid.SafeSetTopRow(std::max(Grid.GetFixedRowCount(), Grid.GetRow() - Offset));
    } catch (...) {
        Grid.UnlockPainting();
        Grid.LayoutChanged();
        throw;
    }
    Grid.UnlockPainting();
    Grid.Invalidate();
}

void TDBGridSavedPositionQz::SavePositionByBookmark()
{
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    if (Grid.MemTableSupported()) {
        FSavedBookmark = BookmarkToString(dataSet->GetBookmark());
        FSavedRowOffset = Grid.GetRow() - Grid.GetTopRow();
        return;
    }
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    const Integer active = link->GetActiveRecord();
    Integer offset = BufferedRowOffset();
    if (active - offset >= 1 && active - offset <= link->GetRecordCount() - 1)
        link->SetActiveRecord(active - offset);
    else
        offset = 0;
    FSavedBookmark = BookmarkToString(dataSet->GetBookmark());
    FSavedRowOffset = offset;
    link->SetActiveRecord(active);
}

void TDBGridSavedPositionQz::RestorePositionByBookmark()
{
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    const TBookmark bookmark = StringToBookmark(FSavedBookmark);
    // An empty data set saved no record to come back to.
    if (FSavedBookmark.isEmpty() || !dataSet->BookmarkValid(bookmark))
        return;
    if (Grid.MemTableSupported()) {
        dataSet->GotoBookmark(bookmark);
        ScrollCurrentRowTo(FSavedRowOffset);
        return;
    }
    dataSet->GotoBookmark(bookmark);
    CentreActiveRecord();
    Grid.DataMoveBy(FSavedRowOffset);
}

void TDBGridSavedPositionQz::SavePositionByKeyFields(const String& KeyFields)
{
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    if (Grid.MemTableSupported()) {
        FSavedKeyValues = dataSet->GetFieldValues(KeyFields);
        FSavedRowOffset = Grid.GetRow() - Grid.GetTopRow();
        return;
    }
    const Integer offset = BufferedRowOffset();
    Grid.DataMoveBy(-offset);
    FSavedKeyValues = dataSet->GetFieldValues(KeyFields);
    Grid.DataMoveBy(offset);
    FSavedRowOffset = offset;
}

void TDBGridSavedPositionQz::RestorePositionByKeyFields(const String& KeyFields)
{
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    if (!dataSet->Locate(KeyFields, FSavedKeyValues, {}))
        return;
    if (Grid.MemTableSupported()) {
        ScrollCurrentRowTo(FSavedRowOffset);
        return;
    }
    CentreActiveRecord();
    Grid.DataMoveBy(FSavedRowOffset);
}

Integer TDBGridSavedPositionQz::MiddleRecNo(Integer& Offset)
{
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    Offset = 0;
    if (link->GetRecordCount() == 0)
        return dataSet->GetRecNo();
    const Integer active = link->GetActiveRecord();
    Offset = BufferedRowOffset();
    link->SetActiveRecord(active - Offset);
    const Integer recNo = dataSet->GetRecNo();
    link->SetActiveRecord(active);
    return recNo;
}

void TDBGridSavedPositionQz::ReturnToMiddleRecNo(Integer RecNo, Integer Offset)
{
    Grid.GetDataLink()->GetDataSet()->SetRecNo(RecNo);
    CentreActiveRecord();
    Grid.DataMoveBy(Offset);
}
