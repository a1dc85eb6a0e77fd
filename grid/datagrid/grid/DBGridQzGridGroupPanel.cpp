// The data grid's grouping panel, whose operations its view object does:
// the top area paints the panel and a column move that ends a chip's drag
// out of the panel ungroups it.
#include "DBGridQzGrid.h"
#include "IDBGridGroupPanelViewQz.h"

// The top area, with the grouping panel below the search panel.
void TCustomDBGridQz::DrawOutBoundaryTop(const TRect& Rect)
{
    TCustomDBAxisGridQz::DrawOutBoundaryTop(Rect);
    FGroupPanelView->PaintGroupPanelInTopArea(Rect);
}

void TCustomDBGridQz::UpdateGroupPanelHeight()
{
    FGroupPanelView->UpdateGroupPanelHeight();
}

void TCustomDBGridQz::PaintGroupPanel(const TRect& Rect)
{
    FGroupPanelView->PaintGroupPanel(Rect);
}

void TCustomDBGridQz::PaintGroupPanelLevel(const TRect& Rect, Integer Level)
{
    FGroupPanelView->PaintGroupPanelLevel(Rect, Level);
}

void TCustomDBGridQz::GroupPanelMouseDown(TShiftState Shift, Integer X, Integer Y)
{
    FGroupPanelView->GroupPanelMouseDown(Shift, X, Y);
}

void TCustomDBGridQz::StartGroupLevelMove(TShiftState Shift, Integer X, Integer Y)
{
    FGroupPanelView->StartGroupLevelMove(Shift, X, Y);
}

void TCustomDBGridQz::GroupPanelDragMove(TShiftState Shift, Integer X, Integer Y)
{
    FGroupPanelView->GroupPanelDragMove(Shift, X, Y);
}

void TCustomDBGridQz::EndGroupPanelDrag(Integer X, bool Drop, Integer Y)
{
    FGroupPanelView->EndGroupPanelDrag(X, Drop, Y);
}

Integer TCustomDBGridQz::GetGroupPanelDropPosition(Integer X, TPoint& Marker, Integer& MarkerHeight)
{
    return FGroupPanelView->GetGroupPanelDropPosition(X, Marker, MarkerHeight);
}

// A grouping chip dragged out and dropped as a column move shows its
// column again and ungroups it.
bool TCustomDBGridQz::CheckColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt)
{
    FGroupPanelView->RemoveDraggedOutGroupLevel(MousePt);
    return TCustomDBAxisGridQz::CheckColumnDrag(Origin, Destination, MousePt);
}
