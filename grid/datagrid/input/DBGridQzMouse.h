// The data grid's mouse in the ordinary layout: where a press lands (a
// double click, a sizing border, the column-select zone, a title, a data
// row), the moves while a button is held, the release's clicks, and the
// auto-scroll while a selection is dragged past an edge of the data cells,
// and the timer, wheel and cursor messages the grid hands on. It keeps the
// tracking state, the held button and the press the row panel and the
// grouping panel share.
#pragma once

#include "DBGridQzHeldButton.h"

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

    // Tracking states: 0 none, 1 selecting records by dragging, 2 selecting
    // columns along the titles, 3 selecting a cell rectangle, 5 the
    // indicator title held, 6 sizing a frozen column, 7 moving records,
    // 8 a title filter button held, 9 moving a group level, 10 a grouping
    // chip held.
    Byte GetTrackingState() const { return FTrackingState; }
    void SetTrackingState(Byte Value) { FTrackingState = Value; }
    // Ends any tracking state: the timer stops, the mouse is released.
    void StopTracking();
    // A Ctrl+click on a title marked a sort column: the sorting waits for
    // Ctrl's release or the focus leaving.
    bool GetMultiSortPending() const { return FMultiSortPending; }
    void SetMultiSortPending(bool Value) { FMultiSortPending = Value; }
    // Ctrl's release or the focus leaving: the waiting sorting is done.
    void ApplyPendingMultiSort();
    // A cancelled press: the frozen-column sizing line goes before the base
    // grid cancels its state, every tracking after.
    void CancelFrozenColSizing();
    void CancelTracking();

    // The messages the grid hands on. A tick of timer 1 steps what is
    // tracked (True when something was); the wheel after the base grid's
    // answer Handled; an open drop-down list of the editor takes the wheel
    // message first (True when it did); the cursor by the grid's rules
    // (True when one was set).
    bool ScrollTimerTick();
    bool Wheel(bool Down, TShiftState Shift, bool Handled);
    bool WheelToEditorList(TMessage& Message);
    bool SetCursorByRules(TMessage& Message);
    // A press under dmAutomatic is handled while this is set.
    void SetAutoDragPending(bool Value) { FAutoDragPending = Value; }
    // Live sizing draws no line; the line of a frozen column's sizing.
    bool IsLiveSizing() const { return FLiveSizing; }
    Integer GetFrozenSizingPos() const { return FFrozenSizingPos; }
    // The title filter button last pressed.
    const TRect& GetFilterButtonRect() const { return FFilterButtonRect; }

    // The press: its point, the cell a stepped cell kind steps on release,
    // and whether the pointer moved more than 3 pixels from it.
    const TPoint& GetMouseDownPos() const { return FMouseDownPos; }
    const TPoint& GetLastPointerPos() const { return FLastPointerPos; }
    void SetMouseDownCell(const TGridCoord& Cell) { FMouseDownCell = Cell; }
    bool MovedFromMouseDown(Integer X, Integer Y) const;
    static bool IsSteppedCellKind(TColumnQz* Column);
    // Shows the editor, or only refreshes it; a press on the edit button
    // is passed on to the shown editor.
    void ShowEditorForPress(bool Show, bool OnButton, Integer X, Integer Y);
    // The edit button under (X, Y) of the data cell Cell, named as the hot
    // tracking names it (in the row panel the column's panel cell): 0 the
    // main one, n the n-th visible extra one, -1 none.
    Integer EditButtonPartAt(const TGridCoord& Cell, Integer X, Integer Y);
    // A left press on a cell's edit button holds it pressed, unless the
    // in-place editor lies there and took the press on its own button.
    void HoldEditButtonOnPress(TMouseButton Button, Integer X, Integer Y, const TGridCoord& Cell);

    // The held title button, title filter button or grouping chip.
    TDBGridHeldButtonQz* GetHeldButton() { return &FHeldButton; }
    // From the first data column and data row to the last column and the
    // last data row, in client pixels.
    TRect DataCellsRect();

private:
    // dghTraceColSizing, no active row panel, not designing.
    bool IsTraceColSizing();
    // The point lies in one of the four margins around the cells (the
    // grouping panel's among them).
    bool IsInMargins(Integer X, Integer Y);
    void PressOnDoubleClick(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void PressOnSizingBorder(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void PressColumnSelectZone(TShiftState Shift, Integer X, Integer Y);
    bool PressOnTitle(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, const TGridCoord& Cell);
    void PressOnDataRow(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, const TGridCoord& Cell);
    void SelectOnPress(TMouseButton Button, TShiftState Shift, const TGridCoord& Cell, TColumnQz* Column,
                       const String& OldBookmark, const TGridCoord& OldCell);
    void ShowEditorOnPress(TMouseButton Button, Integer X, Integer Y, const TGridCoord& Cell,
                           const TGridCoord& OldCell);
    void TrackEditButton(Integer X, Integer Y);
    void StepCellValue(TColumnQz* Column, bool Backward);
    void DragSelectionTo(Integer X, Integer Y);
    void TraceColSizingTo(Integer X);
    void ReleaseClicks(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void EndFrozenColSizing(Integer X, bool Apply);

    TCustomDBGridQz& Grid;
    Byte FTrackingState = 0;
    bool FMultiSortPending = false;
    // The press; the last one found the grid unable to take the focus.
    TShiftState FMouseDownShift;
    bool FPressIgnored = false;
    TPoint FMouseDownPos;
    TGridCoord FMouseDownCell{-1, -1};
    // The press expanded or collapsed a tree node: its release clicks no cell.
    bool FTreeButtonClicked = false;
    // A selection dragged along the rows or the titles; a press under
    // dmAutomatic arms the drag of a selection.
    bool FRowTracking = false;
    bool FColTracking = false;
    bool FAutoDragPending = false;
    bool FSelectionDragArmed = false;
    // The pointer the timer's steps follow.
    TPoint FLastPointerPos;
    TShiftState FLastShift;
    // Live sizing: the column itself follows the pointer. Frozen-column
    // sizing (tracking state 6): the grid column, the line's position and
    // the pointer's distance from the border.
    bool FLiveSizing = false;
    Integer FFrozenSizingCol = -1;
    Integer FFrozenSizingPos = 0;
    Integer FFrozenSizingOffset = 0;
    // The title filter button last pressed, which a cancel of the open
    // drop-down from the grid spares.
    TRect FFilterButtonRect;
    TDBGridHeldButtonQz FHeldButton{Grid, *this};
};
