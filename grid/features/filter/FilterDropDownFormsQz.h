// The value-list filter form: a search box, a check list of values with
// "(Select All)" and OK / Cancel, dropped down under a rectangle.
#pragma once

#include "DBCtrlsQz.h"
#include "DropDownFormQz.h"
#include "ListboxesQz.h"
#include "StdCtrls.h"

class TFilterDropDownForm : public TCustomDropDownFormQz {
    T_CLASS(TFilterDropDownForm, TCustomDropDownFormQz)
public:
    explicit TFilterDropDownForm(TComponent* AOwner);
    ~TFilterDropDownForm() override;

    void CustomDropDownFormQzCreate(TObject* Sender);
    void CustomDropDownFormQzDestroy(TObject* Sender) {}
    void CustomDropDownFormQzInitForm(TObject* Sender);
    void bOkClick(TObject* Sender);
    void bCancelClick(TObject* Sender);

    // The operations added to the drop-down form's, in their order.
    // Lists "(Select All)" and the values that contain the search text;
    // stops when a key waits in the search box (its change rebuilds).
    virtual void RebuildValueList();
    virtual void ClearSearchText();
    // Space runs the current line keeping the other values; it is always
    // taken.
    virtual void ListKeyPress(TObject* Sender, Char& Key);
    virtual void FocusValueList();
    virtual void PrepareCheckStates();
    virtual void LayoutControls();

    void InitForm(TDynVarsQz* DynParams) override;

    TStringList* GetValues() const { return FValues.get(); }
    std::vector<Byte>& CheckStates() { return FCheckStates; }
    // The value of each list line; -1 for "(Select All)".
    const std::vector<Integer>& GetRowMap() const { return FRowMap; }
    // 0 no listed value checked, 1 all, 2 some.
    Integer GetSelectAllState() const { return FSelectAllState; }
    void UpdateSelectAllState();
    // Checks every listed value when none is checked, else unchecks them.
    void ToggleSelectAll();
    // Toggles the value of a line (alone unless keeping the others).
    void ToggleLine(Integer Line);
    // Gives the values of the lines First..Last the opposite of the value
    // of line First.
    void SetRangeOpposite(Integer First, Integer Last);
    Integer GetMouseDownRow() const { return FMouseDownRow; }
    void SetMouseDownRow(Integer Value) { FMouseDownRow = Value; }
    Integer GetRangeEnd() const { return FRangeEnd; }
    void SetRangeEnd(Integer Value) { FRangeEnd = Value; }
    Integer GetHotRow() const { return FHotRow; }
    bool GetKeepOthers() const { return FKeepOthers; }
    void SetKeepOthers(bool Value) { FKeepOthers = Value; }
    // The system menu height and 2 pixels: the indent of the search box,
    // the list and the menu captions.
    Integer GetMenuMargin() const;

    TDBEditQz* SearchBox = nullptr;
    TCustomListboxQz* ValueList = nullptr;
    TPanel* Panel1 = nullptr;
    TButton* bOk = nullptr;
    TButton* bCancel = nullptr;

protected:
    void PaintNonClientBorder() override;
    // The top of the search box.
    virtual Integer SearchBoxTop() { return 5; }

private:
    void SearchTextChanged();
    void ListMouseMove(TShiftState Shift, Integer X, Integer Y);
    // The texts of the values, taken again after the values change: a
    // rebuild reads them without copying each one.
    const std::vector<String>& ValueTexts();

    std::unique_ptr<TStringList> FValues;
    std::vector<String> FValueTexts;
    bool FValueTextsStale = true;
    std::vector<Byte> FCheckStates;
    std::vector<Integer> FRowMap;
    Integer FSelectAllState = 0;
    Integer FMouseDownRow = -1;
    Integer FRangeEnd = -1;
    Integer FHotRow = -1;
    bool FKeepOthers = false;
    bool FPanelMirrored = false;
};

// A value line of the form's list.
class TDDFormListboxItemQzData : public TPopupListboxItemQz {
    T_CLASS(TDDFormListboxItemQzData, TPopupListboxItemQz)
public:
    void DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState State, const TRect& Rect) override;
    void MouseDown(TCustomListboxQz* Listbox, Integer Index, TShiftState Shift, TMouseButton Button,
                   const TPoint& Point) override;
    void MouseMove(TCustomListboxQz* Listbox, Integer Index, TShiftState Shift, const TPoint& Point) override;
    void MouseUp(TCustomListboxQz* Listbox, Integer Index, TShiftState Shift, TMouseButton Button,
                 const TPoint& Point) override;
    void Execute(TCustomListboxQz* Listbox, Integer Index, const TPoint& Point) override;
};

// The "(Select All)" line.
class TDDFormListboxItemQzSelectAll : public TPopupListboxItemQz {
    T_CLASS(TDDFormListboxItemQzSelectAll, TPopupListboxItemQz)
public:
    bool IsValueItem() override { return false; }
    void DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState State, const TRect& Rect) override;
    void MouseUp(TCustomListboxQz* Listbox, Integer Index, TShiftState Shift, TMouseButton Button,
                 const TPoint& Point) override;
    void Execute(TCustomListboxQz* Listbox, Integer Index, const TPoint& Point) override;
};

TDDFormListboxItemQzData* GetDDFormListboxItemQzData();
TDDFormListboxItemQzSelectAll* GetDDFormListboxItemQzSelectAll();

// The shared plain value-list form (no reader in the library).
TFilterDropDownForm* GetFilterDropDownForm();
extern TFilterDropDownForm* (*FilterDropDownFormProc)();

void InitializeFilterDropDownFormsQz();
void FinalizeFilterDropDownFormsQz();
