// The data grid's hover state: the hot part of the hot cell, the mouse over
// the parent levels of a multi-level title, the title row under the mouse,
// and what their changes repaint.
#pragma once

#include "DBGridQzTypes.h"

class TDBGridHoverQz {
public:
    explicit TDBGridHoverQz(TCustomDBGridQz& Grid) : Grid(Grid) {}
    // The hot cell moved from Previous to the grid's hot-track cell with
    // the mouse at (X, Y).
    void HotCellMoved(const TGridCoord& Previous, Integer X, Integer Y);
    // Over a row panel's cells the hot cell is the cell of the column under
    // the mouse, column -1 between the cells. False elsewhere, where the
    // base grid tracks the hot cell.
    bool TrackRowPanelCell(Integer X, Integer Y);
    Integer GetHotPart() const { return FHotPart; }
    bool IsMouseOverParentPart() const { return FMouseOverParentPart; }
    bool IsTitleRowHot() const { return FTitleRowHot; }
    // The grid cell, in the row panel the column's panel cell.
    void RepaintCell(const TGridCoord& Cell);

private:
    void UpdateIndicatorPart(const TGridCoord& Hot, Integer X, Integer Y, bool SameCell);
    void UpdateDataColumnPart(const TGridCoord& Hot, Integer X, Integer Y);
    void UpdateTitleRow(const TGridCoord& Hot, const TGridCoord& Previous);

    TCustomDBGridQz& Grid;
    Integer FHotPart = -1;
    bool FMouseOverParentPart = false;
    bool FTitleRowHot = false;
};
