// The filter-row editor: a data-aware combo box over a column's filter
// cell, hosted by the data grid, which sees its keys first. It edits the
// filter text only; the filter row's parsing and applying come later.
#pragma once

#include "DBCtrlsQzCombo.h"

class TCustomDBGridQz;

class TInplaceFilterEditQz : public TDBComboBoxQz {
    T_CLASS(TInplaceFilterEditQz, TDBComboBoxQz)
public:
    explicit TInplaceFilterEditQz(TCustomDBGridQz* Grid);
    ~TInplaceFilterEditQz() override;
    TCustomDBGridQz* GetGrid() const { return FGrid; }
    // The selection (caret at SelStart when SelLength is 0); False when
    // the caret cannot be told.
    virtual bool GetCaret(Integer& SelStart, Integer& SelLength);
    // For an editor whose caret cannot be told.
    void SetCaretKnown(bool Value) { FCaretKnown = Value; }

private:
    TCustomDBGridQz* FGrid;
    bool FCaretKnown = true;
};
