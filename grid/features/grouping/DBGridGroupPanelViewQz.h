// The data grid's grouping panel view: it lays the chips of the active
// grouping levels out as a staircase, paints the strip with them or with
// its hint, and takes the mouse there: a title dropped in groups by its
// column, a chip dragged moves its level or, dragged out of the strip,
// ungroups it, a chip pressed as a title button reverses its level's
// order. Chips are stored in panel coordinates, left to right; hit tests
// mirror them right to left. The grid owns one and forwards its
// operations of the same names to it.
#pragma once

#include "IDBGridGroupPanelViewQz.h"
#include "ObjectRef.h"

#include <vector>

class TDBGridQzDataGroupLevelQz;

class TDBGridGroupPanelViewQz : public IDBGridGroupPanelViewQz {
public:
    explicit TDBGridGroupPanelViewQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}

    Integer GetGroupPanelTop() override;
    Integer GetGroupPanelHeight() override;
    // Lays the chips of the active levels out (only with a window).
    void UpdateGroupPanelHeight() override;
    // The chip of an active level moved down by the panel's top, left to
    // right; empty for another level.
    TRect GetGroupLevelChipRect(Integer Level) override;
    // The active level whose chip holds the client point, -1 when none.
    Integer GroupLevelChipAt(Integer X, Integer Y) override;
    bool IsInGroupPanel(Integer X, Integer Y) override;

    void PaintGroupPanelInTopArea(const TRect& Rect) override;
    void PaintGroupPanel(const TRect& Rect) override;
    // One chip, like its column's title cell.
    void PaintGroupPanelLevel(const TRect& Rect, Integer Level) override;

    // On a chip's filter button its drop-down opens or closes; a chip
    // whose title is a button is held, another starts its level's move.
    void GroupPanelMouseDown(TShiftState Shift, Integer X, Integer Y) override;
    // The panel drag (tracking state 9) starts: the marker shows at the
    // drop place.
    void StartGroupLevelMove(TShiftState Shift, Integer X, Integer Y) override;
    void StartColumnLevelMove(TColumnQz* Column, TShiftState Shift, Integer X, Integer Y) override;
    // Over the panel the marker follows; below it the drag goes on as a
    // move of the column.
    void GroupPanelDragMove(TShiftState Shift, Integer X, Integer Y) override;
    // Ends the panel drag; with Drop the level is added or moved.
    void EndGroupPanelDrag(Integer X, bool Drop, Integer Y) override;
    // The active position a drop at X takes, and the marker's top and
    // height.
    Integer GetGroupPanelDropPosition(Integer X, TPoint& Marker, Integer& MarkerHeight) override;
    bool GroupPanelMouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void TrackHeldGroupLevelChip(Integer X, Integer Y) override;
    // Tracking ends; released over the held chip, its column's title
    // button is clicked, the level's groups reverse their order and the
    // current node's row follows it.
    void EndGroupLevelChipClick() override;
    void UpdateGroupPanelHot(Integer X, Integer Y) override;
    void CancelGroupPanelMouseState() override;
    void RemoveDraggedOutGroupLevel(const TPoint& MousePt) override;

private:
    bool IsGroupPanelShown();
    // The chip as it shows on screen, mirrored right to left.
    TRect MirroredChipRect(Integer Level);
    bool IsOnChipFilterButton(Integer Level, Integer X, Integer Y);
    TColumnQz* GroupLevelColumn(Integer Level);
    // The sort buttons of a chip's filter list order its level.
    void SortGroupLevel(Integer Level, bool Descending);
    void InvalidateGroupLevelChip(Integer Level);
    // The grid holds the chip with the mouse captured (tracking state 10).
    void HoldGroupLevelChip(Integer Level);
    // The chips are measured again and the grid laid out below them.
    void GroupPanelChanged();
    void DropColumnOnGroupPanel(TColumnQz* Column, Integer Position);
    void MoveGroupLevel(Integer Level, Integer Position);

    TCustomDBGridQz* FGrid;
    std::vector<TRect> FChipRects;
    // The active level whose chip is dragged, -1 for a dragged title, and
    // that title's column.
    Integer FLevelMoveIndex = -1;
    TObjectRef<TColumnQz> FMoveColumn;
    // The level whose chip left the panel as a column move. Both are kept
    // from event to event, while the grid's code may free them.
    TObjectRef<TDBGridQzDataGroupLevelQz> FDraggedOutLevel;
    bool FHotChipOnFilterButton = false;
    // The level of the held chip.
    Integer FHeldLevel = -1;
};
