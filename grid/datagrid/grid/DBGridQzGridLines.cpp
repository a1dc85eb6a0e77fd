// The data grid's cell lines: the grid's defaults for a cell side, then
// the line rules of the cell's band.
#include "DBGridQzGrid.h"
#include "DBGridQzLineRules.h"

void TCustomDBGridQz::GetCellBorderParams(Integer ACol, Integer ARow, bool& Extends, TColor& Color, bool& Visible,
                                          Integer Side)
{
    const bool vertical = Side == GridSideLeftQz || Side == GridSideRightQz;
    if (vertical && ACol < GetFullColCount() && GetColWidths(ACol) == 0) {
        Visible = false;
        return;
    }
    Visible = GetOptions().Contains(vertical ? dgColLines : dgRowLines);
    Extends = true;
    const bool fixed = ACol < GetFixedColCount() || ARow < GetFixedRowCount();
    Color = fixed ? GetGridLineParams()->GetDarkColor() : GetGridLineParams()->GetBrightColor();
    Integer dataCol = 0;
    TDBGridCellLineQz line{ACol, ARow, Side, vertical, {}, 0, Extends, Color, Visible};
    line.Type = GetCellType(ACol, ARow, dataCol, line.DataRow);
    TDBGridLineRulesQz(*this).Apply(line);
}
