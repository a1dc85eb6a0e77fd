// The data grid's keyboard: a key's way through the shortcuts, the
// incremental search and the key table, the Shift selection of records by
// key, and the typed characters with a surrogate pair taken as one.
#pragma once

#include "DBGridQzTypes.h"

class TDBGridKeyboardQz {
public:
    explicit TDBGridKeyboardQz(TCustomDBGridQz& Grid) : Grid(Grid) { }
    void KeyDown(Word& Key, TShiftState Shift);
    void KeyPress(Char& Key);
    void WMChar(TWMChar& Message);
    // One step of a Shift selection of records by Step records.
    void StepSelectingRecord(Integer Step);
    // A record selection dragged with the mouse starts its range at the
    // current record, which was AnchorSelected before the press, in toggle
    // mode or not; the next Shift selection of records starts a new range.
    void StartRange(bool AnchorSelected, bool ToggleMode);
    void EndRange() { FRangeStarted = false; }
    // Esc: the data link's changes are undone, the selection cleared and
    // the mouse state cancelled.
    void CancelByEscape();
    // The character WMChar is processing, a surrogate pair as one.
    const String& GetProcessedCharText() const { return FProcessedCharText; }
    // Ctrl held, or OptionsQz without dghClearSelection, at the last key.
    bool GetToggleSelectionMode() const { return FToggleSelectionMode; }

private:
    void RunShortcut(Word Key, TShiftState Shift);
    void RunIncSearchKey(Word Key, TShiftState Shift);
    void RunCtrlKey(Word& Key, TShiftState Shift);
    void RunPlainKey(Word& Key, TShiftState Shift);
    void ClearCheckBoxByDelete(Word Key, TShiftState Shift);
    void MoveDownBehaviour(TShiftState Shift);
    void MoveUpBehaviour(TShiftState Shift);
    void TabToColumn(bool Backward, TShiftState Shift);
    bool CellToCellPanel();
    void MoveToPanelCell(TColumnQz* Column);
    void MoveToPanelCellVertically(bool Down, TShiftState Shift);
    void DeleteRecordsByKey();
    void SelectAllByKey();
    void PasteByKey();
    void InsertRecordByKey();
    void ToggleTreeOrDetail(Word Key);
    bool SelectionMayExtend(TShiftState Shift);

    TCustomDBGridQz& Grid;
    // A Shift selection of records has its anchor.
    bool FRangeStarted = false;
    String FRangeAnchor;
    bool FRangeAnchorSelected = false;
    bool FToggleSelectionMode = false;
    String FProcessedCharText;
    Char FPendingHighSurrogate;
};
