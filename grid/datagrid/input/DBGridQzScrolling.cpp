// The data rows following the data link: the current row's and the data
// rows' rectangles, scrolling the rows' pixels, and following a memory
// table's view or its grouping rows.
#include "Cleanup.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzScrolling.h"
#include "IDBGridGroupedRowsQz.h"
#include "IDBGridRowPanelViewQz.h"

#include <QScopeGuard>

TRect TDBGridScrollingQz::CurrentRowRect()
{
    if (Grid.GetRow() >= Grid.GetFullRowCount())
        return TRect();
    TRect rect;
    Grid.GridRectToScreenRect(TGridRect{0, Grid.GetRow(), Grid.GetColCount() - 1, Grid.GetRow()}, rect, true);
    rect.Left = 0;
    rect.Right = Grid.GetClientWidth();
    return rect;
}

// The rows that hold records, across the whole client width.
TRect TDBGridScrollingQz::DataRowsBand()
{
    const Integer first = Grid.GetFixedRowCount();
    const Integer last = Grid.GetRowCount() - 1;
    if (last < first)
        return TRect();
    TRect band;
    Grid.GridRectToScreenRect(TGridRect{0, first, Grid.GetColCount() - 1, last}, band, true);
    band.Left = 0;
    band.Right = Grid.GetClientWidth();
    return band;
}

bool TDBGridScrollingQz::ScrollDataRows(Integer Distance)
{
    Grid.HideEditor();
    // The editor comes back however the scroll ends.
    return RunThen(
        [&] {
            if (std::abs(Distance) > Grid.GetVisibleRowCount()) {
                Grid.Invalidate();
                return false;
            }
            const Integer step = Grid.GetDataRowHeight() +
                                 (Grid.GetOptions().Contains(dgRowLines) ? Grid.GetGridLineWidth() : 0);
            // The data grid names no row here (-1): its marker is drawn on
            // the current row only, the grid's Scroll invalidates the row
            // the current record leaves before it comes here, and
            // ScrollWindowEx moves what is invalid with the pixels, so the
            // old marker repaints where the scroll takes it.
            const Integer glyphRow = Grid.GetIndicatorGlyphRow();
            if (Grid.IsIndicatorVisible() && glyphRow >= Grid.GetFixedRowCount() && glyphRow < Grid.GetRowCount())
                Grid.InvalidateRow(glyphRow);
            const TRect band = DataRowsBand();
            ScrollWindowExQz(Grid.GetHandle(), 0, -Distance * step, &band, &band, 0, SW_INVALIDATE);
            if (Grid.IsIndicatorVisible())
                Grid.InvalidateRow(Grid.GetRow());
            if (Grid.GetOptionsQz().Contains(dghHotTrack)) {
                Grid.GetHotTrackSpot()->Row -= Distance;
                const TPoint cursor = Grid.ScreenToClient(GetCursorPosQz());
                Grid.UpdateHotTrackAt(cursor.X, cursor.Y);
            }
            if (Grid.HasHideDuplicatesColumns() && Grid.GetFixedRowCount() < Grid.GetRowCount())
                Grid.InvalidateRow(Grid.GetFixedRowCount());
            return true;
        },
        [this] { Grid.ShowEditorIfAlways(); });
}

// The rows of the current record and of the record Distance before it
// repaint; the grid moves to the current record's grouping row.
void TDBGridScrollingQz::FollowGroupRecord(Integer Distance)
{
    const Integer current = Grid.GetMemTable()->GetCurrentRecordIndex();
    if (Distance != 0) {
        for (Integer record : {current, current - Distance}) {
            const Integer flat = Grid.Private().GroupedRows->GetFlatIndexOfRecord(record);
            if (flat >= 0 && flat + Grid.GetTopDataOffset() < Grid.GetRowCount())
                Grid.InvalidateRow(flat + Grid.GetTopDataOffset());
        }
    }
    if (Grid.Private().PositioningGroupRecord)
        return;
    Grid.Private().PositioningGroupRecord = true;
    const auto done = qScopeGuard([this] { Grid.Private().PositioningGroupRecord = false; });
    Grid.GotoGroupDataRecord(current);
}

void TDBGridScrollingQz::FollowMemTableView(IMemTableQz* Table)
{
    Grid.InvalidateRow(std::min(Grid.GetRow(), Grid.GetFullRowCount() - 1));
    if (!Grid.HandleAllocated() || Grid.GetComponentState().Contains(csLoading))
        return;
    const Integer oldTopRow = Grid.GetTopRow();
    Integer target = Table->GetCurrentRecordIndex() + Grid.GetTopDataOffset();
    if (target < Grid.GetTopDataOffset() || target >= Grid.GetRowCount())
        target = Grid.GetTopDataOffset();
    if (target != Grid.GetRow() && target < Grid.GetRowCount()) {
        if (!Grid.GetOptions().Contains(dgAlwaysShowEditor))
            Grid.HideEditor();
        const bool show = !Grid.IsRowPanelActive() && !Grid.Private().ChangingTreeNode;
        Grid.MoveCurrent(std::max(Grid.GetCol(), Grid.GetFixedColCount()), target, show, show, true);
        // The panel's focused cell comes into view in its place.
        if (Grid.IsRowPanelActive())
            Grid.Private().RowPanelView->MakeColumnVisible(Grid.SelectedColumn());
        Grid.InvalidateEditor();
        Grid.InvalidateRow(target);
    } else if (!FSizingMemTableView) {
        Grid.ScrollCellIntoView(Grid.GetCurrentCell(), false, true);
    }
    Grid.ReloadEditorIfFieldChanged();
    if (Grid.HasHideDuplicatesColumns() && Grid.GetTopRow() != oldTopRow) {
        Grid.InvalidateRow(oldTopRow);
        Grid.InvalidateRow(Grid.GetTopRow());
    }
}

// Rows that end above the footers leave room for more; rows that end
// exactly there with the last one fully shown want one more to scroll to.
void TDBGridScrollingQz::SyncMemTableViewSize()
{
    IMemTableQz* table = Grid.GetMemTable();
    if (FSizingMemTableView || !table || !Grid.HandleAllocated())
        return;
    FSizingMemTableView = true;
    const auto done = qScopeGuard([this] { FSizingMemTableView = false; });
    TGridAxisDataQz* rows = Grid.GetRowsAxis();
    const Int64 rowsEnd = rows->GetFixedBoundary() + rows->RolLen() - rows->GetRolStartVisPos();
    const Int64 areaEnd = rows->GetContraStart();
    if (rowsEnd < areaEnd)
        table->RequestMoreViewRows(Integer((areaEnd - rowsEnd) / std::max(Grid.GetDataRowHeight(), 1)) + 1);
    else if (rowsEnd == areaEnd && rows->GetLastFullVisRolCel() == rows->GetRolCelCount() - 1)
        table->RequestMoreViewRows(1);
}
