// The data grid's mouse in the ordinary layout: where a press lands (a
// double click, a sizing border, the column-select zone, a title, a data
// row), the moves while a button is held, the release's clicks, and the
// auto-scroll while a selection is dragged past an edge of the data cells.
#pragma once

#include "DBGridQzTypes.h"

class TDBGridMouseQz {
public:
    explicit TDBGridMouseQz(TCustomDBGridQz& Grid) : Grid(Grid) { }
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void MouseMove(TShiftState Shift, Integer X, Integer Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    bool IsColumnSelectZone(Integer X, Integer Y);
    // One auto-scroll step along the titles, or over the data rows.
    void TimerScrollColumns();
    void TimerScrollRecords();

private:
    void PressOnDoubleClick(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void PressOnSizingBorder(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void PressColumnSelectZone(TShiftState Shift, Integer X, Integer Y);
    bool PressOnTitle(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, const TGridCoord& Cell);
    void PressOnDataRow(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, const TGridCoord& Cell);
    void SelectOnPress(TMouseButton Button, TShiftState Shift, const TGridCoord& Cell, TColumnQz* Column,
                       const String& OldBookmark, const TGridCoord& OldCell);
    void ShowEditorOnPress(TMouseButton Button, Integer X, Integer Y, const TGridCoord& Cell,
                           const TGridCoord& OldCell);
    void StepCellValue(TColumnQz* Column, bool Backward);
    void DragSelectionTo(Integer X, Integer Y);
    void TraceColSizingTo(Integer X);
    void ReleaseClicks(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void EndFrozenColSizing(Integer X, bool Apply);
    void DragRecordsBy(Integer Distance, bool Select);

    TCustomDBGridQz& Grid;
    TShiftState FMouseDownShift;
    // The last press found the grid unable to take the focus.
    bool FPressIgnored = false;
    // Frozen-column sizing: the pointer's distance from the border.
    Integer FFrozenSizingOffset = 0;
};
