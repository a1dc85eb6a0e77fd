// The filter-row editor: a data-aware combo box over a column's filter
// cell, hosted by the data grid, which sees its keys first. Its list holds
// the filter commands and the column's values with check boxes.
#pragma once

#include "DBCtrlsQzCombo.h"
#include "DBGridQzFilter.h"

class TCustomDBGridQz;

class TInplaceFilterEditQz : public TDBComboBoxQz, public IDBGridFilterListOwnerQz {
    T_CLASS(TInplaceFilterEditQz, TDBComboBoxQz)
public:
    explicit TInplaceFilterEditQz(TCustomDBGridQz* Grid);
    ~TInplaceFilterEditQz() override;
    TCustomDBGridQz* GetGrid() const { return FGrid; }
    TCustomDBGridQz* GetFilterGrid() const override { return FGrid; }
    TStrings* GetFilterValues() const override { return GetItems(); }
    bool ShowCustomFilterDialog(TColumnQz* Column) override;
    // The selection (caret at SelStart when SelLength is 0); False when
    // the caret cannot be told.
    virtual bool GetCaret(Integer& SelStart, Integer& SelLength);
    // For an editor whose caret cannot be told.
    void SetCaretKnown(bool Value) { FCaretKnown = Value; }

    // The list's lines act through their item objects.
    void DropDown(TEditButtonQz* Button = nullptr) override;
    // Closes only while no list item of the column is at work.
    void CloseUp(bool Accept) override;
    // Moves to the next or previous value line, past the command lines.
    void SelectNextItem(bool Up) override;
    void SyncListIndex() override {}
    TColor GetListColor() override;
    TFont* GetListFont() override;
    // One pixel in from the top and the far side.
    TRect GetEditRect() override;

private:
    TCustomDBGridQz* FGrid;
    bool FCaretKnown = true;
};
