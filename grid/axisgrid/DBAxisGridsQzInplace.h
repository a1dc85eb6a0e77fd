// The axis grid's cell editor.
#pragma once

#include "DBAxisGridsQzGrid.h"

// The cell editor of the axis grid: takes its text, font, colour, read-only
// state and mask from the current bar and the cell-parameter events, shows
// the bar's buttons in a box inside its right edge, completes typed text
// against pick lists and lookup lists, and filters pasted text.

class TDBAxisGridInplaceEdit : public TInplaceEdit, public IPopupOwnerQz {
    T_CLASS(TDBAxisGridInplaceEdit, TInplaceEdit)
public:
    explicit TDBAxisGridInplaceEdit(TComponent* AOwner);

    TCustomDBAxisGridQz* GetAxisGrid() const;
    // The grid's current bar; nil without one.
    TAxisBarQz* GetBar() const;
    TEditButtonsBoxQz* GetButtonsBox() const { return FButtonsBox; }
    TAxisEditStyleQz GetEditStyle() const { return FEditStyle; }
    void SetEditStyle(TAxisEditStyleQz Value);
    TAxisEditStyleQz GetForcedEditStyle() const { return FForcedEditStyle; }
    void SetForcedEditStyle(TAxisEditStyleQz Value);
    Integer GetImageIndex() const { return FImageIndex; }
    bool GetWordWrapMode() const { return FWordWrapMode; }
    // A change makes the window again.
    void SetWordWrapMode(bool Value);
    bool GetListVisible() const { return FListVisible; }
    // Set while the grid reloads the editor: the open list stays open.
    bool GetKeepListOpen() const { return FKeepListOpen; }
    void SetKeepListOpen(bool Value) { FKeepListOpen = Value; }
    bool GetReadOnlyByParams() const { return FReadOnlyByParams; }
    // -1 after UpdateContents.
    Integer GetFormShownMarker() const { return FFormShownMarker; }

    // The style of the bar, else of the first visible button; aesSimple in
    // every other case.
    void UpdateEditStyle();
    void UpdateEditButtonsBox();
    void UpdateEditButtonsState();
    TEditButtonQz* FindEditButtonByShortCut(TShortCut ShortCut);
    // The text without the selection.
    String DeleteSelectedText();
    // The first visible control of the box, -1 when none.
    Integer GetMainButtonIndex();
    // Latches control 0 pressed, or releases it.
    void SetMainButtonDown(bool Down);

    void BoundsChanged() override;
    void UpdateContents() override;

    // The virtual operations, in their fixed order.
    virtual void UpdateImageIndex();
    virtual void MainButtonDown(bool DownState, bool& Handled);
    virtual void GetEditTextRect(TRect& Rect);
    virtual void CreateEditButtonControl(TEditButtonControlQz*& Control);
    virtual void ProcessTypedText(String& Text);
    virtual void EditButtonClick(TObject* Control);
    virtual void EditButtonDown(TObject* Control, bool TopButton, bool& AutoRepeat, bool& Handled);
    virtual void EditButtonMouseMove(TObject* Control, TShiftState Shift, Integer X, Integer Y);
    virtual void EditButtonMouseUp(TObject* Control, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    // Runs the drop-down form of an extra button, or of the bar for the main
    // button (Button nil), on the editor's value.
    virtual void ShowDropDownForm(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled);
    // No form for a picture cell; else the shared memo editor, kept after
    // the call.
    virtual void CreateMemoDropDownForm(TCustomForm*& Form, bool& FreeFormOnClose);
    virtual void GetEditValue(Variant& Value);
    virtual void SetEditValue(const Variant& Value);
    virtual void TextChanged();
    // The bar's open and close events of a drop-down form run through
    // these. A closing form's buttons are released before its result is
    // written back.
    void OpenFormForwarder(TControl* EditControl, TEditButtonQz* Button, TCustomForm*& Form, TDynVarsQz* DynParams);
    void CloseFormForwarder(TControl* EditControl, TEditButtonQz* Button, bool Accept, TCustomForm* Form,
                            TDynVarsQz* DynParams);
    void ReleaseButtonControls();
    // One spin step of the cell value: the top half up on text cells.
    void SpinStep(bool Down);

    // The drop-down of the style: the pick list, the calendar, or the
    // calculator of a numeric field.
    virtual void DropDown();
    // Closes it, writing the chosen value when Accept.
    void CloseUp(bool Accept) override;
    TWinControl* GetActiveList() const { return FActiveList; }
    // Made on first use, owned by the editor.
    TPopupListboxQz* GetPickListBox();
    TPopupMonthCalendarQz* GetCalendar();
    virtual TPopupCalculatorQz* GetPopupCalculator();
    bool IsCalculatorStyle();

    // The recent-entries list of the bar: the entries that begin with the
    // editor's text, shown under it while typing.
    virtual TMRUListboxQz* CreateMRUListBox();
    void ShowMRUList();
    void CloseMRUList(bool Accept);
    virtual void MRUListResized();
    bool GetMRUListVisible() const { return FMRUDroppedDown; }

    // The bar's lookup grid while the editor uses it.
    TPopupDataGridQz* GetLookupList() const { return FLookupList; }
    // Filters the list data set by Text as the drop-down box says.
    void ApplyListFilter(const String& Text);
    // The key of the editor's text in the list, Null when not there.
    void UpdateLookupKeyFromText();
    TMRUListboxQz* GetMRUListBox() const { return FMRUListBox; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateParams(TCreateParams& Params) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Releasing Ctrl reaches an open lookup list.
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // The bar's image is painted beside the text, over the edit's own
    // painting.
    bool PaintsEdit() const override { return true; }
    TEditPaintKind EditPaintKind() override { return epkOverWidget; }
    void PaintWindow(HDC DC) override;

private:
    bool ChooseSpecRowByShortCut(TAxisBarQz* Bar, TShortCut Key);
    void PressAndClick(TEditButtonQz* Button);
    void DeleteOnListCell(TAxisBarQz* Bar);
    void BackspaceOnListCell(TAxisBarQz* Bar);
    void Resynchronise(TAxisBarQz* Bar);
    bool ProcessLookupText(TAxisBarQz* Bar, String& Text);
    bool ProcessPickListText(TAxisBarQz* Bar, String& Text);
    // Locates Prefix on the list's display field, ignoring case when asked.
    bool LocateInList(TAxisBarQz* Bar, const String& Text, bool PartialKey, bool IgnoreCase);
    Variant ListKeyValue(TAxisBarQz* Bar);
    void ShowCompletedText(const String& Text, Integer TypedLength);
    void Paste(TMessage& Message);
    TAxisEditStyleQz DropDownButtonStyle(TAxisBarQz* Bar);
    bool IsListCell(TAxisBarQz* Bar);
    bool IsWholeTextSelected();
    Integer ControlIndex(TObject* Control);
    void PrepareActiveList();
    void FillPickList(TAxisBarQz* Bar);
    void FillCalendar(TAxisBarQz* Bar);
    void FillCalculator();
    void UseLookupList(TAxisBarQz* Bar);
    void FillLookupList(TAxisBarQz* Bar);
    Variant LookupListValue(TAxisBarQz* Bar, bool& Found);
    void AcceptLookupValue(TAxisBarQz* Bar, const Variant& Value, bool Found);
    bool ListAutoFiltered(TAxisBarQz* Bar);
    void TakeTypedLookupText(TAxisBarQz* Bar, const String& Text, Integer TypedLength, const Variant& Key);
    Variant PickListValue(TAxisBarQz* Bar);
    void AcceptListValue(TAxisBarQz* Bar, const Variant& Value);
    bool HasListKeys();
    bool ListKeyDown(Word Key, TShiftState Shift);
    bool TypedTextLeftForNotInList();
    bool ForwardKeyToList(Word Key, TShiftState Shift);
    bool HandleListMessage(TMessage& Message);
    bool HandleMRUListMessage(TMessage& Message);
    void FollowTextWithMRUList();
    void SetLoadedText(const String& Text);

    TEditButtonsBoxQz* FButtonsBox = nullptr;
    TAxisEditStyleQz FForcedEditStyle = aesSimple;
    TAxisEditStyleQz FEditStyle = aesSimple;
    Integer FImageIndex = -1;
    bool FListVisible = false;
    bool FDroppedByButton = false;
    bool FOpenedByButton = false;
    bool FWordWrapMode = false;
    bool FReadOnlyByParams = false;
    bool FKeepListOpen = false;
    Integer FFormShownMarker = -1;
    TMRUListQz* FMRUSettings = nullptr;
    // A high surrogate typed alone, held until its low surrogate arrives.
    Char FPendingHighSurrogate;
    TWinControl* FActiveList = nullptr;
    TPopupListboxQz* FPickListBox = nullptr;
    TPopupMonthCalendarQz* FCalendar = nullptr;
    TPopupCalculatorQz* FCalculator = nullptr;
    TPopupDataGridQz* FLookupList = nullptr;
    TDataSource* FListDataSource = nullptr;
    bool FListColumnsMoved = false;
    bool FLookupFound = false;
    // What the list showed when it closed.
    String FLookupText;
    // The character of a key that opened or closed a list.
    Word FSwallowedChar = 0;
    TMRUListboxQz* FMRUListBox = nullptr;
    bool FMRUDroppedDown = false;
    bool FPlacingMRUList = false;
    bool FTextChangedPending = false;
    bool FBackspaceTyped = false;
    // The key-down handling of a list cell already deleted for a Backspace.
    bool FBackspaceApplied = false;
    bool FLoadingText = false;
};
