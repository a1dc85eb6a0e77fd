// The data grid's row panel and row detail panel, whose operations their
// view objects do: the row panel's cell geometry and smooth sideways
// scrolling, the detail panel's placing, the editor kept off it, and the
// record moves that close it first.
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "IDBGridGroupedRowsQz.h"
#include "IDBGridRowDetailViewQz.h"
#include "IDBGridRowPanelViewQz.h"

// The row panel scrolls sideways pixel by pixel.
bool TCustomDBGridQz::IsHorzSmoothScroll()
{
    return IsRowPanelActive() || TCustomDBAxisGridQz::IsHorzSmoothScroll();
}

// In the row panel the current cell moves without showing the panel's one
// grid column, which would scroll to the panel's start: the focused cell
// is kept in view instead.
void TCustomDBGridQz::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor)
{
    if (!IsRowPanelActive()) {
        TCustomDBAxisGridQz::FocusCell(ACol, ARow, MoveAnchor);
        return;
    }
    MoveCurrent(ACol, ARow, false, true);
    FPrivate->RowPanelView->MakeColumnVisible(SelectedColumn());
    UpdateEdit();
    Click();
}

TRect TCustomDBGridQz::GetRowPanelCellRect(TColumnQz* Column)
{
    const TColumnQz::TRowPanelCellQz& cell = Column->GetRowPanelCell();
    return TRect{cell.DataLeft, cell.Top, cell.DataLeft + cell.DataWidth, cell.Top + cell.Height};
}

// Places the row detail panel under the current row, or hides it, and
// sizes the current row to hold it.
void TCustomDBGridQz::UpdateRowDetailPanelBounds()
{
    FPrivate->RowDetailView->UpdateRowDetailPanelBounds();
}

// The editor leaves the detail panel's button and, on the open row, the
// panel.
void TCustomDBGridQz::GetEditRect(Integer ACol, Integer ARow, TRect& Rect)
{
    TCustomDBAxisGridQz::GetEditRect(ACol, ARow, Rect);
    FPrivate->RowDetailView->LeaveRowDetailInEditRect(ACol, ARow, Rect);
}

// Moves the current record by Distance, closing the detail panel
// first; the number of records moved, 0 when the panel stays open.
Integer TCustomDBGridQz::DataMoveBy(Integer Distance)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive())
        return 0;
    if (FPrivate->RowDetailPanel->GetVisible()) {
        FPrivate->RowDetailPanel->SetVisible(false);
        if (FPrivate->RowDetailPanel->GetVisible())
            return 0;
    }
    if (IsGroupingActive())
        return FPrivate->GroupedRows->GroupTreeMoveBy(Distance, false);
    return link->MoveBy(Distance);
}
