// The line rules of the data grid's cells: which side of which cell gets a
// line, in which colour, from the line settings of the titles, indicator,
// filter row, data rows and footers, and the boundary of the data area.
#pragma once

#include "DBGridQzTypes.h"

// One cell side as the line rules see it.
struct TDBGridCellLineQz {
    Integer Col = 0;
    Integer Row = 0;
    Integer Side = 0;
    bool Vertical = false;
    TGridCellTypeQz Type;
    Integer DataRow = 0;
    bool& Extends;
    TColor& Color;
    bool& Visible;
};

class TDBGridLineRulesQz {
public:
    explicit TDBGridLineRulesQz(TCustomDBGridQz& Grid) : Grid(Grid) {}
    // Applies the rule of the line's band, then the boundary rule, then
    // on grouped data rows the group rule.
    void Apply(TDBGridCellLineQz& Line);
    // The first data column and the last grid column and row whose size
    // is not 0.
    Integer FirstVisibleCol();
    Integer LastVisibleCol();
    Integer LastVisibleRow();

private:
    void ApplyTitle(TDBGridCellLineQz& Line);
    void ApplyFilter(TDBGridCellLineQz& Line);
    void ApplyIndicator(TDBGridCellLineQz& Line);
    void ApplyData(TDBGridCellLineQz& Line);
    void ApplyFooter(TDBGridCellLineQz& Line);
    void ApplyGroup(TDBGridCellLineQz& Line);
    // True when the line is drawn as the boundary of the data area.
    bool ApplyBoundary(TDBGridCellLineQz& Line);
    TColor DataBoundaryColor();

    TCustomDBGridQz& Grid;
};
