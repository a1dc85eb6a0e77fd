// The data rows following the data link: the rectangles of the current row
// and of the data rows, scrolling the rows' pixels, following a memory
// table's view or grouping rows, and sizing the view to the rows.
#pragma once

#include "DBGridQzTypes.h"

class TDBGridScrollingQz {
public:
    explicit TDBGridScrollingQz(TCustomDBGridQz& Grid) : Grid(Grid) { }
    // The current row across the whole client width; empty below the
    // full rows.
    TRect CurrentRowRect();
    // False when the whole grid was invalidated instead.
    bool ScrollDataRows(Integer Distance);
    void FollowGroupRecord(Integer Distance);
    void FollowMemTableView(IMemTableQz* Table);
    void SyncMemTableViewSize();

private:
    TRect DataRowsBand();

    TCustomDBGridQz& Grid;
    bool FSizingMemTableView = false;
};
