// The data grid's grouping panel, whose operations its view object does:
// the top area paints the panel and a column move that ends a chip's drag
// out of the panel ungroups it.
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "IDBGridGroupPanelViewQz.h"

// The top area, with the grouping panel below the search panel.
void TCustomDBGridQz::DrawOutBoundaryTop(const TRect& Rect)
{
    TCustomDBAxisGridQz::DrawOutBoundaryTop(Rect);
    FPrivate->GroupPanelView->PaintGroupPanelInTopArea(Rect);
}

void TCustomDBGridQz::UpdateGroupPanelHeight()
{
    FPrivate->GroupPanelView->UpdateGroupPanelHeight();
}

void TCustomDBGridQz::PaintGroupPanel(const TRect& Rect)
{
    FPrivate->GroupPanelView->PaintGroupPanel(Rect);
}

void TCustomDBGridQz::PaintGroupPanelLevel(const TRect& Rect, Integer Level)
{
    FPrivate->GroupPanelView->PaintGroupPanelLevel(Rect, Level);
}

void TCustomDBGridQz::GroupPanelMouseDown(TShiftState Shift, Integer X, Integer Y)
{
    FPrivate->GroupPanelView->GroupPanelMouseDown(Shift, X, Y);
}

void TCustomDBGridQz::StartGroupLevelMove(TShiftState Shift, Integer X, Integer Y)
{
    FPrivate->GroupPanelView->StartGroupLevelMove(Shift, X, Y);
}

void TCustomDBGridQz::GroupPanelDragMove(TShiftState Shift, Integer X, Integer Y)
{
    FPrivate->GroupPanelView->GroupPanelDragMove(Shift, X, Y);
}

void TCustomDBGridQz::EndGroupPanelDrag(Integer X, bool Drop, Integer Y)
{
    FPrivate->GroupPanelView->EndGroupPanelDrag(X, Drop, Y);
}

Integer TCustomDBGridQz::GetGroupPanelDropPosition(Integer X, TPoint& Marker, Integer& MarkerHeight)
{
    return FPrivate->GroupPanelView->GetGroupPanelDropPosition(X, Marker, MarkerHeight);
}

// A grouping chip dragged out and dropped as a column move shows its
// column again and ungroups it.
bool TCustomDBGridQz::CheckColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt)
{
    FPrivate->GroupPanelView->RemoveDraggedOutGroupLevel(MousePt);
    return TCustomDBAxisGridQz::CheckColumnDrag(Origin, Destination, MousePt);
}
