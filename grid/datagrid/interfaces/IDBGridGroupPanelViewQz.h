// What the data grid knows of its grouping panel's view object: the strip
// in the top area, below the search panel, with a chip for each active
// grouping level; its layout and painting, the presses, drags and drops
// that group, regroup and ungroup, the held chip's pressed look and the
// chip under the mouse.
#pragma once

#include "DBGridQzColumns.h"

#include <memory>

// The grid keeps it as Private().GroupPanelView.
class IDBGridGroupPanelViewQz {
public:
    virtual ~IDBGridGroupPanelViewQz() = default;

    // The search panel's height above the panel, 0 without one.
    virtual Integer GetGroupPanelTop() = 0;
    // The panel's own height, 0 while it is hidden.
    virtual Integer GetGroupPanelHeight() = 0;
    virtual void UpdateGroupPanelHeight() = 0;
    // The chip of an active level (empty for another), left to right,
    // moved down by the panel's top.
    virtual TRect GetGroupLevelChipRect(Integer Level) = 0;
    // The active level whose chip holds the client point, -1 when none.
    virtual Integer GroupLevelChipAt(Integer X, Integer Y) = 0;
    // The client point lies in the shown panel.
    virtual bool IsInGroupPanel(Integer X, Integer Y) = 0;

    // The panel in its part of the grid's top area Rect, when shown.
    virtual void PaintGroupPanelInTopArea(const TRect& Rect) = 0;
    virtual void PaintGroupPanel(const TRect& Rect) = 0;
    virtual void PaintGroupPanelLevel(const TRect& Rect, Integer Level) = 0;

    virtual void GroupPanelMouseDown(TShiftState Shift, Integer X, Integer Y) = 0;
    virtual void StartGroupLevelMove(TShiftState Shift, Integer X, Integer Y) = 0;
    // A column moved into the panel (its title, or its cell of the row
    // panel) goes on as the move of a new level for it.
    virtual void StartColumnLevelMove(TColumnQz* Column, TShiftState Shift, Integer X, Integer Y) = 0;
    virtual void GroupPanelDragMove(TShiftState Shift, Integer X, Integer Y) = 0;
    virtual void EndGroupPanelDrag(Integer X, bool Drop, Integer Y) = 0;
    virtual Integer GetGroupPanelDropPosition(Integer X, TPoint& Marker, Integer& MarkerHeight) = 0;
    // Mouse moves of the panel drag, of a held chip and of a title moved
    // into the panel; True when they took the move.
    virtual bool GroupPanelMouseMove(TShiftState Shift, Integer X, Integer Y) = 0;
    // The held chip (tracking state 10) shows pressed while the point lies
    // on it.
    virtual void TrackHeldGroupLevelChip(Integer X, Integer Y) = 0;
    // The release of a held chip: released over it, its column's title
    // button is clicked and the level's groups reverse their order.
    virtual void EndGroupLevelChipClick() = 0;
    // The hot chip, and whether the point lies on its filter button,
    // follow the point.
    virtual void UpdateGroupPanelHot(Integer X, Integer Y) = 0;
    // The grid's mouse state is cancelled: a panel drag ends without a
    // drop and a chip dragged out is forgotten.
    virtual void CancelGroupPanelMouseState() = 0;
    // A column move ends at MousePt: a chip dragged out of the panel as
    // that move shows its column again and ungroups it, inside the grid.
    virtual void RemoveDraggedOutGroupLevel(const TPoint& MousePt) = 0;
};

// Made by the grouping's module for each grid.
std::unique_ptr<IDBGridGroupPanelViewQz> NewDBGridGroupPanelViewQz(TCustomDBGridQz* Grid);
