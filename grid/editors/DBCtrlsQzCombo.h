// The data-aware combo box: an edit with a drop-down list of texts. With
// key items the data holds a key and the edit shows the text at the same
// index; with LimitTextToListValues typing searches the list and only its
// texts can be entered.
#pragma once

#include "DBCtrlsQz.h"

// The settings of a combo box's drop-down list.
class TDropDownBoxQz : public TPersistent {
    T_CLASS(TDropDownBoxQz, TPersistent)
public:
    TDropDownBoxQz() = default;
    static void PublishProperties(TPropPublisher& p);
    // Align, Rows, Width and Sizable of another drop-down box.
    void Assign(TPersistent* Source) override;

    TDropDownAlign GetAlign() const { return FAlign; }
    void SetAlign(TDropDownAlign Value) { FAlign = Value; }
    bool GetAutoDrop() const { return FAutoDrop; }
    void SetAutoDrop(bool Value) { FAutoDrop = Value; }
    Integer GetRows() const { return FRows; }
    void SetRows(Integer Value) { FRows = Value; }
    bool GetSizable() const { return FSizable; }
    void SetSizable(bool Value) { FSizable = Value; }
    // -1 fits the widest item, 0 (or less) takes the combo's width.
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }

private:
    TDropDownAlign FAlign = daLeft;
    bool FAutoDrop = false;
    Integer FRows = 7;
    bool FSizable = false;
    Integer FWidth = 0;
};

using TNotInListEventQz = std::function<void(TObject* Sender, const String& NewText, bool& RecheckInList)>;
using TCloseUpEventQz = std::function<void(TObject* Sender, bool Accept)>;

class TCustomDBComboBoxQz : public TCustomDBEditQz {
    T_CLASS(TCustomDBComboBoxQz, TCustomDBEditQz)
public:
    explicit TCustomDBComboBoxQz(TComponent* AOwner);
    ~TCustomDBComboBoxQz() override;

    TDropDownBoxQz* GetDropDownBox();
    void SetDropDownBox(TDropDownBoxQz* Value) { GetDropDownBox()->Assign(Value); }
    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    TStrings* GetKeyItems() const { return FKeyItems.get(); }
    void SetKeyItems(TStrings* Value) { FKeyItems->Assign(Value); }
    Integer GetItemIndex() const { return FItemIndex; }
    // Puts the dataset into edit state, selects the item and writes it.
    void SetItemIndex(Integer Value);
    bool GetLimitTextToListValues() const;
    void SetLimitTextToListValues(bool Value);
    bool GetLimitTextToListValuesStored() const { return FLimitStored; }
    void SetLimitTextToListValuesStored(bool Value);
    bool GetCaseInsensitiveTextSearch() const { return FCaseInsensitiveTextSearch; }
    void SetCaseInsensitiveTextSearch(bool Value);
    // The list box class made instead of TPopupListboxQz (nil: that one).
    void SetListClass(TClass Value) { FListClass = Value; }
    TCustomListboxQz* GetListBox() const { return FListBox; }
    // The grip of a Sizable list, once made.
    TSizeGripQz* GetSizeGrip() const { return FSizeGrip; }
    bool GetDroppedDown() const { return FDroppedDown; }
    bool GetKeyMode() const { return FKeyMode; }
    // Key mode: Value := Null; otherwise the text is cleared.
    void Clear();

    void CloseUp(bool Accept) override;

    TNotInListEventQz OnNotInList;
    TCloseUpEventQz OnCloseUp;
    TNotifyEvent OnDropDown;
    TListGetImageIndexEventQz OnGetItemImageIndex;
    // Installed by descendants: before an accepted close-up, and the count
    // of items while Items is empty.
    std::function<void(TObject* Sender, bool& Accept)> CloseUpHook;
    std::function<Integer(TObject* Sender)> ItemCountHook;

    // The slots added, in their order.
    virtual TDropDownBoxQz* CreateDropDownBox();
    // Selects the first item equal to Text (Partial: beginning with it);
    // True when the selection changed.
    virtual bool LocateItemByText(const String& Text, bool Partial);
    // The incremental search of a pick list: Typed is the character typed
    // (Backspace gives one back).
    virtual void TypeSearchText(const String& Typed);
    virtual Integer GetItemCount();
    virtual void SetItemIndexInternal(Integer Index);
    virtual void UpdateItemIndex();
    virtual void SyncListIndex();
    virtual TColor GetListColor() { return GetColor(); }
    virtual TFont* GetListFont() { return TControl::GetFont(); }
    virtual void DropDown(TEditButtonQz* Button = nullptr);
    virtual void SelectNextItem(bool Up);

    // Overrides of the edit's slots.
    TEditButtonQz* CreateEditButton() override;
    TAlignment DefaultAlignment() override;
    Variant GetValue() override;
    bool IsValidChar(Char InputChar) override;
    void UpdateMaxLength() override;
    void UpdateReadOnlyState() override;
    void SetControlText(const String& Value) override;
    void InternalSetValue(const Variant& Value) override;
    void WriteDataText() override;
    void UpdateData() override;
    void DataChanged() override;
    String GetDisplayText() override;
    Integer DefaultImageIndex() override { return FItemImageIndex; }
    void UpdateImageIndex() override;
    void DropDownFormAccepted(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled,
                              bool TopButton) override;
    void DropDownFormCancelled(TEditButtonQz*, TEditButtonControlQz*, bool&) override {}
    void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) override;
    void ButtonNotification(TObject* Sender, TShiftState Shift, Integer X, Integer Y) override;

protected:
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
    void WndProc(TMessage& Message) override;

public:
    void DefaultHandler(TMessage& Message) override;

private:
    void ItemsChanged();
    void KeyItemsChanged();
    // Key mode and the item count from the two lists.
    void RecalcKeyMode();
    bool UnboundOrHasField();
    void ShowItemText(const String& Text);
    TCustomListboxQz* ListBox();
    void PlaceList();
    // Shows the grip in the list's bottom corner, or its top one when the
    // list opened above the combo.
    void ShowSizeGrip();
    Integer FittingListWidth();
    // True when the message was one of the open list's.
    bool HandleListMessage(TMessage& Message);
    // True when a button of the edit has the key as its short-cut.
    bool IsButtonShortCut(Word Key);
    void PressOnEdit(TMessage& Message);
    // A press on the combo or its button dragged into the open list.
    void DragIntoList(TControl* Mover, Integer X, Integer Y);
    void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void PasteSearch();

    std::unique_ptr<TDropDownBoxQz> FDropDownBox;
    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TStringListQz> FKeyItems;
    TCustomListboxQz* FListBox = nullptr;
    TSizeGripQz* FSizeGrip = nullptr;
    TClass FListClass = nullptr;
    Integer FItemIndex = -1;
    Integer FItemCount = 0;
    Integer FItemImageIndex = -1;
    Variant FKeyValue;
    bool FKeyMode = false;
    bool FCaseInsensitiveTextSearch = true;
    bool FLimit = false;
    bool FLimitStored = false;
    bool FDroppedDown = false;
    bool FPlacingList = false;
    bool FListResized = false;
    // A press on the pick list opened it: the click that follows keeps it.
    bool FSkipListClick = false;
    // The last WM_CHAR went on to the window.
    bool FCharPassed = false;
};

class TDBComboBoxQz : public TCustomDBComboBoxQz {
    T_CLASS(TDBComboBoxQz, TCustomDBComboBoxQz)
public:
    using TCustomDBComboBoxQz::TCustomDBComboBoxQz;
    static void PublishProperties(TPropPublisher& p);
};
