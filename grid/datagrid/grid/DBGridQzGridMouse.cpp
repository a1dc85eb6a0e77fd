// The data grid's mouse: the presses, moves and releases go to the mouse
// object.
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzMouse.h"

// Passes the grid's presses, moves and releases unchanged to its mouse object, and holds two
// helpers: one finds the column under a raw grid index, the other hands a cell's default click to
// the grid centre, doing nothing when there is none.
void TCustomDBGridQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FPrivate->Mouse->MouseDown(Button, Shift, X, Y);
}

void TCustomDBGridQz::MouseMove(TShiftState Shift, Integer X, Integer Y) { FPrivate->Mouse->MouseMove(Shift, X, Y); }

void TCustomDBGridQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FPrivate->Mouse->MouseUp(Button, Shift, X, Y);
}

// Null for indicator columns and for any index outside the column list, so callers must test the
// result.
TColumnQz* TCustomDBGridQz::DataColumnAt(Integer ACol)
{
    const Integer index = RawToDataColumn(ACol);
    if (ACol < GetIndicatorColCount() || index < 0 || index >= GetColumns()->GetCount())
        return nullptr;
    return GetColumns()->GetColumn(index);
}

void TCustomDBGridQz::DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                            const TRect& CellRect, const TPoint& ClientPt, const TPoint& CellPt)
{
    if (TDBGridQzCenter* centre = GetDBGridCenter())
        centre->CellMouseClick(this, Cell, Button, Shift, CellPt.X, CellPt.Y);
}
