// The data grid's held button: a title button, a title filter button
// (tracking state 8), the indicator title (state 5) or a grouping chip
// (state 10) held with the mouse captured shows pressed only while the
// pointer stays over it; released over its column the title button is
// clicked. The mouse object owns it and shares its tracking state.
#pragma once

#include "DBGridQzTypes.h"

class TDBGridMouseQz;

class TDBGridHeldButtonQz {
public:
    TDBGridHeldButtonQz(TCustomDBGridQz& Grid, TDBGridMouseQz& Mouse) : Grid(Grid), Mouse(Mouse) { }
    // The row panel holds a title cell's button; the release clicks it.
    void HoldTitleButton(Integer Col, Integer DataCol);
    // The filter list and the grouping panel hold a title's filter button
    // (grid column Col) or a grouping level's chip with the mouse captured.
    void HoldTitleFilterButton(Integer Col);
    void HoldElement(Byte State, Integer Col, Integer DataCol);
    void TrackTitleButton(Integer X, Integer Y);
    bool IsTitleButtonHeld() const { return FTitleButtonHeld; }
    void DropTitleButton() { FTitleButtonHeld = false; }
    // A new press forgets the column held before.
    void ForgetColumn();
    // The end of tracking: the button shows up, nothing is held.
    void Release();
    Integer GetHeldDataCol() const { return FHeldDataCol; }
    bool IsHeldElementPressed() const { return FHeldPressed; }
    void SetHeldElementPressed(bool Value) { FHeldPressed = Value; }
    // The title cell that shows pressed, (-1, -1) when none.
    TGridCoord GetPressedTitleCell() const { return FPressedTitleCell; }
    void SetPressedTitleCell(const TGridCoord& Value) { FPressedTitleCell = Value; }
    bool IsPressedTitleCell(Integer Col, Integer Row) const
    {
        return FPressedTitleCell.Col == Col && FPressedTitleCell.Row == Row;
    }
    // The column's title filter button is held with the pointer on it.
    bool IsTitleFilterButtonPressed(TColumnQz* Column) const;
    // Released over its column in the title row the held title button is
    // clicked: it sorts by the column, or with Ctrl marks it for a sorting
    // that waits for Ctrl's release.
    void ReleaseTitleButton(TShiftState Shift, Integer X, Integer Y);

private:
    bool IsOnHeldTitleButton(Integer X, Integer Y);
    bool IsOnHeldFilterButton(Integer X, Integer Y);

    TCustomDBGridQz& Grid;
    TDBGridMouseQz& Mouse;
    bool FTitleButtonHeld = false;
    Integer FHeldCol = -1;
    Integer FHeldDataCol = -1;
    bool FHeldPressed = false;
    TGridCoord FPressedTitleCell{-1, -1};
};
