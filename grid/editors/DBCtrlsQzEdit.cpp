// The edit-control base: construction, reading and writing the data, the
// two modes, keys, focus, the read-only state, heights and the window.
#include "DBCtrlsQz.h"

#include "ActnList.h"
#include "ClassesFiler.h"
#include "Forms.h"

#include <QScopeGuard>

// Keeps a masked Windows edit in step with a field, or with a value of its own when it is
// data-independent. Data comes in through the link's change callback and shows as display text, or
// as editable text while the control is entered and may be changed. It goes out through
// UpdateData, after validation and an optional handler. Flags tell text set from data apart from
// other changes and keep a write from starting another. Leaving the control must write before it
// switches the mode, because the switch reloads the text from the data.
Integer FontTextHeight(TFont* Font)
{
    const HDC dc = GetDC(0);
    const HGDIOBJ old = SelectObject(dc, Font->GetHandle());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, tm);
    // The old font goes back into the device context before the release, so the context does not
    // keep hold of the control's font.
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return tm.tmHeight;
}

// A key sent to the popup always ends the message, whatever the popup answers. A wheel message
// ends only when the popup returns a result other than 0; otherwise the caller may go on with it.
bool RouteToPopup(TControl* Popup, TMessage& Message, bool WantsKey)
{
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
        if (!WantsKey)
            return false;
        Message.Result = Popup->Perform(Message.Msg, Message.WParam, Message.LParam);
        return true;
    case WM_MOUSEWHEEL:
        Message.Result = Popup->Perform(Message.Msg, Message.WParam, Message.LParam);
        return Message.Result != 0;
    default: return false;
    }
}

namespace {

// A Variant as the text an edit shows; an array or a value without a text
// gives the empty text.
String VariantToEditText(const Variant& Value)
{
    if (VarIsArray(Value))
        return String();
    // VarToStr raises for a value it cannot convert; showing data must not fail for that, so the
    // text is empty instead.
    try {
        return VarToStr(Value);
    } catch (const Exception&) {
        return String();
    }
}

bool IsStringField(TField* Field)
{
    return Field->GetDataType() == ftString || Field->GetDataType() == ftWideString;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TCustomDBEditQz::TCustomDBEditQz(TComponent* AOwner) : inherited(AOwner)
{
    FControlStyle.Include(csCaptureMouse);
    FControlStyle.Include(csReplicatable);
    // Only parts that need no factory method are made here. Their callbacks hold a bare pointer to
    // this edit, so they must not outlive it; the destructor frees them itself.
    FMRUList = std::make_unique<TMRUListQz>(this);
    FMRUList->OnDropDown = [this](TObject*) { DropDownMRUList(); };
    FMRUList->OnCloseUp = [this](TObject*, bool Accept) { CloseMRUList(Accept); };
    FDynProps = std::make_unique<TDynVarsQz>(this);
    FEmptyDataInfo = std::make_unique<TControlEmptyDataInfoQz>(this);
    FButtonsBox = new TEditButtonsBoxQz(this);
    FButtonsBox->SetBounds(0, 0, 0, 0);
    FButtonsBox->SetVisible(false);
    FButtonsBox->SetParent(this);
    FButtonsBox->OnButtonDown = [this](TObject* Sender, bool Top, bool& AutoRepeat, bool& Handled) {
        ShowDropDownForm(Sender, Top, AutoRepeat, Handled);
    };
    FButtonsBox->OnButtonClick = [this](TObject* Sender) { EditButtonClick(Sender); };
    FButtonsBox->OnButtonMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
        ButtonNotification(Sender, Shift, X, Y);
    };
    FButtonsBox->OnButtonMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                          Integer Y) { EditButtonMouseMove(Sender, Button, Shift, X, Y); };
    FButtonsBox->OnCreateButtonControl = [this](TEditButtonControlQz*& Control) { CreateButtonControl(Control); };
    FAttachedLabel.Attach(this);
    FCanvas = std::make_unique<TControlCanvas>(this);
}

TCustomDBEditQz::~TCustomDBEditQz()
{
    // Set before anything is freed, because freeing parts can still reach Notification and
    // UpdateBorderShown, which check this flag before touching the buttons.
    FDestroying = true;
    FEditImage.reset();
    FEditButton.reset();
    FEditButtons.reset();
    FDataLink.reset();
    FMRUList.reset();
    FEmptyDataInfo.reset();
    delete FButtonsBox;
    FButtonsBox = nullptr;
    FDynProps.reset();
    FAttachedLabel.Free();
}

// The owned parts made by the factories come on first use, after
// construction, so that a descendant's factory is the one called.
TFieldDataLinkQz* TCustomDBEditQz::GetDataLink()
{
    if (!FDataLink) {
        FDataLink.reset(CreateDataLink());
        FDataLink->Control = this;
        // The link's callbacks are the way in and out: a data change reaches the virtual
        // DataChanged, and a request for the data reaches UpdateData.
        FDataLink->OnDataChange = [this](TObject* Sender) { LinkDataChange(Sender); };
        FDataLink->OnEditingChange = [this](TObject*) { EditingChanged(); };
        FDataLink->OnUpdateData = [this](TObject* Sender) { LinkUpdateData(Sender); };
        FDataLink->OnActiveChange = [this](TObject*) { DataActiveChanged(); };
    }
    return FDataLink.get();
}

TEditButtonQz* TCustomDBEditQz::GetEditButton()
{
    if (!FEditButton) {
        FEditButton.reset(CreateEditButton());
        FEditButton->OnChanged = [this](TEditButtonQz*) { ButtonsChanged(); };
        FEditButton->OnImagesChanged = [this](TEditButtonQz*, TCustomImageList*) { Invalidate(); };
    }
    return FEditButton.get();
}

TEditButtonsQz* TCustomDBEditQz::GetEditButtons()
{
    if (!FEditButtons) {
        FEditButtons.reset(CreateEditButtons());
        FEditButtons->OnItemsChanged = [this](TCollectionItem*) { ButtonsChanged(); };
        FEditButtons->OnImagesChanged = [this](TEditButtonQz*, TCustomImageList*) { Invalidate(); };
    }
    return FEditButtons.get();
}

TEditImageQz* TCustomDBEditQz::GetEditImage()
{
    if (!FEditImage)
        FEditImage.reset(CreateEditImage());
    return FEditImage.get();
}

bool TCustomDBEditQz::GetDataActive()
{
    return GetEnabled() && GetDataLink()->GetActive();
}

TFieldDataLinkQz* TCustomDBEditQz::CreateDataLink()
{
    return new TFieldDataLinkQz();
}

TEditButtonQz* TCustomDBEditQz::CreateEditButton()
{
    return TEditButtonQz::CreateForControl(this);
}

TEditButtonsQz* TCustomDBEditQz::CreateEditButtons()
{
    return new TEditButtonsQz(this, TVisibleEditButtonQz::StaticClass());
}

TEditImageQz* TCustomDBEditQz::CreateEditImage()
{
    return new TEditImageQz(this);
}

bool TCustomDBEditQz::IsDataIndependent()
{
    return GetDataLink()->GetDataIndependent();
}

TAlignment TCustomDBEditQz::DefaultAlignment()
{
    TField* field = GetField();
    return field ? field->GetAlignment() : taLeftJustify;
}

// Like the alignment and the display name, the mask falls back on the field, and without a field
// on a neutral default.
String TCustomDBEditQz::DefaultEditMask()
{
    TField* field = GetField();
    return field ? field->GetEditMask() : String();
}

String TCustomDBEditQz::GetDisplayName()
{
    TField* field = GetField();
    return field ? field->GetDisplayLabel() : GetName();
}

String TCustomDBEditQz::GetDataField()
{
    return GetDataLink()->GetFieldName();
}

TDataSource* TCustomDBEditQz::GetDataSource()
{
    return GetDataLink()->GetDataSource();
}

// The plain edit has its text as its value; a descendant with a typed value overrides this.
Variant TCustomDBEditQz::GetValue()
{
    return Variant(GetText());
}

bool TCustomDBEditQz::IsValidChar(Char InputChar)
{
    TField* field = GetField();
    return !field || field->IsValidChar(InputChar);
}

void TCustomDBEditQz::DataActiveChanged()
{
    UpdateMaxLength();
    UpdateEditButtonsState();
}

// ---------------------------------------------------------------------------
// Properties

void TCustomDBEditQz::SetText(const String& Value)
{
    // Unlike typing, an assignment from code writes to the data at once, through the same path as
    // ChangeValue.
    WriteThrough([&] { SetControlText(Value); });
}

void TCustomDBEditQz::ChangeValue(const Variant& Value)
{
    WriteThrough([&] { InternalSetValue(Value); });
}

// A bound edit without a dataset cannot go into edit state: nothing is
// written and the text returns to the data.
void TCustomDBEditQz::WriteThrough(const std::function<void()>& Show)
{
    TFieldDataLinkQz* link = GetDataLink();
    if (!link->GetDataIndependent()) {
        TDataSet* dataSet = LinkedDataSet();
        if (!dataSet) {
            link->Reset();
            return;
        }
        // The dataset goes into edit state before the text changes, because showing the text runs
        // Change, which reports a modification to the link.
        dataSet->Edit();
    }
    Show();
    // An assignment made inside an OnUpdateData handler only changes the text. The write already
    // under way goes on with it, and starting a second one would recurse.
    if (FInUpdateData)
        return;
    try {
        UpdateData();
    } catch (...) {
        // A failed write puts the data's text back before the exception goes on, so the edit does
        // not show a value that was not stored.
        link->Reset();
        throw;
    }
}

void TCustomDBEditQz::SetDataSource(TDataSource* Value)
{
    TFieldDataLinkQz* link = GetDataLink();
    // While the form loads, a link whose source is fixed keeps it, and the streamed value is not
    // handed on.
    if (!(link->GetDataSourceFixed() && GetComponentState().Contains(csLoading)))
        link->SetDataSource(Value);
    // Asks for a notice when the source is freed; Notification compares the component with
    // FDataSource and detaches the link.
    if (Value)
        Value->FreeNotification(this);
    LinkDataChange(link);
    Invalidate();
    FDataSource = Value;
    link->UpdateDataIndependent();
}

void TCustomDBEditQz::SetDataField(const String& Value)
{
    // Must run before the field name changes, since it looks up the old field. If the limit of 20
    // came from a field of size 20, it returns to 0, and a new field of size 50 can then set its
    // own.
    UpdateMaxLength();
    GetDataLink()->SetFieldName(Value);
    UpdateEditButtonsState();
    Invalidate();
}

void TCustomDBEditQz::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    EditingChanged();
}

void TCustomDBEditQz::SetAlignment(TAlignment Value)
{
    if (FAlignmentStored && FAlignment == Value)
        return;
    // The stored flag marks the alignment as set by hand, even when it equals the current value.
    // The window is made anew because CreateParams turns the alignment into a window style.
    FAlignment = Value;
    FAlignmentStored = true;
    if (!GetComponentState().Contains(csLoading))
        RecreateWnd();
}

void TCustomDBEditQz::SetEditMask(const String& Value)
{
    if (FEditMaskStored && GetEditMask() == Value)
        return;
    const bool loading = GetComponentState().Contains(csLoading);
    String kept;
    // During loading the text of an independent edit may arrive before its mask, and changing the
    // mask can disturb it, so it is kept and put in again under the new mask.
    if (loading && IsDataIndependent())
        kept = GetText();
    TCustomMaskEdit::SetEditMask(Value);
    // From here on DataChanged no longer replaces the mask with the field's.
    FEditMaskStored = true;
    if (loading && !kept.isEmpty())
        SetControlText(kept);
    // An independent edit stores its text as it reads under the new mask; a bound one fetches the
    // data again instead, so a change of mask does not write to the field.
    if (IsDataIndependent())
        WriteDataText();
    else
        DataChanged();
}

void TCustomDBEditQz::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    UpdateFixedHeight();
}

void TCustomDBEditQz::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    RecreateWnd();
}

void TCustomDBEditQz::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    RecreateWnd();
}

void TCustomDBEditQz::SetPasswordChar(Char Value)
{
    if (GetPasswordChar() == Value)
        return;
    TCustomEdit::SetPasswordChar(Value);
    // CreateParams gives a password edit a single-line window and others a multi-line one, so the
    // window has to be made anew.
    RecreateWnd();
}

void TCustomDBEditQz::SetTooltips(bool Value)
{
    FTooltips = Value;
    UpdateShowHint();
}

void TCustomDBEditQz::SetOwnShowHint(bool Value)
{
    FShowHint = Value;
    UpdateShowHint();
}

void TCustomDBEditQz::UpdateShowHint()
{
    // The control's real ShowHint combines both wishes; each is kept in its own field so that
    // switching one off does not lose the other.
    SetShowHint(FTooltips || FShowHint);
}

void TCustomDBEditQz::Reset()
{
    GetDataLink()->Reset();
    SelectAll();
}

bool TCustomDBEditQz::ExecuteAction(TBasicAction* Action)
{
    return GetDataLink()->ExecuteAction(Action);
}

bool TCustomDBEditQz::UpdateAction(TBasicAction* Action)
{
    return GetDataLink()->UpdateAction(Action);
}

bool TCustomDBEditQz::EditCanModify()
{
    // Asking has an effect: the link is told to start editing. FReadOnly is tested first so that a
    // read-only edit does not put the dataset into edit state.
    return !FReadOnly && GetDataLink()->Edit();
}

// ---------------------------------------------------------------------------
// Reading and writing

void TCustomDBEditQz::LinkDataChange(TObject*)
{
    Invalidate();
    DataChanged();
    UpdateEditButtonsState();
    FAttachedLabel.Refresh();
}

void TCustomDBEditQz::LinkUpdateData(TObject*)
{
    // The link may ask for the data while an OnUpdateData handler is running; that request is
    // dropped, as the outer UpdateData finishes the write.
    if (!FInUpdateData)
        UpdateData();
}

void TCustomDBEditQz::DataChanged()
{
    TFieldDataLinkQz* link = GetDataLink();
    // Setting the text runs Change, which marks the edit modified. This guard clears the mark on
    // every way out, exceptions included, since text loaded from the data is no user change.
    const auto settle = qScopeGuard([this] {
        UpdateReadOnlyState();
        SetModified(false);
    });
    // The field's editable text is shown only while the control is entered and the link may be
    // changed; otherwise its display text is. A formatted amount can thus show as 1,234.50 and be
    // edited as 1234.5.
    const bool editText = FFocusedMode && link->CanModify();
    TField* field = GetField();
    if (!field) {
        if (!FEditMaskStored)
            TCustomMaskEdit::SetEditMask(String());
        // While this is set, Change does not count the new text as typed, so loading data does not
        // start a search in the MRU list.
        FSettingText = true;
        const auto done = qScopeGuard([this] { FSettingText = false; });
        if (link->GetDataIndependent())
            InternalSetValue(link->GetOwnValue());
        else
            SetEditText(String());
        return;
    }
    bool handled = false;
    Variant value;
    // A handler that sets handled supplies the text alone; the field's mask and size limit are
    // then not taken over.
    if (OnGetFieldData)
        OnGetFieldData(this, value, handled);
    if (!handled) {
        // The display text of a memo field is usually a placeholder rather than its content, so
        // the content is read as a string.
        if (dynamic_cast<TMemoField*>(field))
            value = Variant(field->GetAsString());
        else
            value = Variant(editText ? field->GetText() : field->GetDisplayText());
        if (field->GetAlignment() != FAlignment)
            Invalidate();
        if (!FEditMaskStored)
            TCustomMaskEdit::SetEditMask(field->GetEditMask());
        // The field's size serves as the limit only when none is set. UpdateMaxLength recognises
        // such a limit later by its equality with the field's size.
        if (IsStringField(field) && GetMaxLength() == 0)
            SetMaxLength(field->GetSize());
    }
    FSettingText = true;
    const auto done = qScopeGuard([this] { FSettingText = false; });
    if (editText)
        SetControlText(VariantToEditText(value));
    else
        SetEditText(VariantToEditText(value));
}

// The counterpart of DataChanged for edits that hold a typed value: the field is read as a
// Variant, not as text, and passed to InternalSetValue. A bound edit without a field gets Null.
void TCustomDBEditQz::LoadDataValue()
{
    TFieldDataLinkQz* link = GetDataLink();
    if (TField* field = GetField()) {
        bool handled = false;
        Variant value;
        if (OnGetFieldData)
            OnGetFieldData(this, value, handled);
        if (!handled) {
            value = field->GetAsVariant();
            TakeFieldAlignment();
        }
        InternalSetValue(value);
    } else {
        InternalSetValue(link->GetDataIndependent() ? link->GetOwnValue() : Null());
    }
    UpdateReadOnlyState();
    SetModified(false);
}

void TCustomDBEditQz::UpdateMaxLength()
{
    TDataSet* dataSet = LinkedDataSet();
    if (GetMaxLength() <= 0 || !dataSet)
        return;
    TField* field = dataSet->FindField(GetDataField());
    if (field && IsStringField(field) && field->GetSize() == GetMaxLength())
        SetMaxLength(0);
}

// Validation comes first, so when it raises nothing is written and the edit stays modified. An
// OnUpdateData handler that sets handled replaces the write, not the steps after it.
void TCustomDBEditQz::UpdateData()
{
    if (FFocusedMode)
        ValidateEdit();
    bool handled = false;
    if (OnUpdateData) {
        FInUpdateData = true;
        const auto done = qScopeGuard([this] { FInUpdateData = false; });
        OnUpdateData(this, handled);
    }
    if (!handled)
        WriteDataText();
    SetModified(false);
    // The text joins the MRU list only after a successful write, and a password is kept out of it.
    if (FMRUList->GetAutoAdd() && FMRUList->GetActive() && Showing() && !IsPassword())
        FMRUList->AddItem(GetText());
}

void TCustomDBEditQz::SetControlText(const String& Value)
{
    TCustomMaskEdit::SetText(Value);
}

void TCustomDBEditQz::InternalSetValue(const Variant& Value)
{
    SetControlText(VariantToEditText(Value));
}

void TCustomDBEditQz::WriteDataText()
{
    TFieldDataLinkQz* link = GetDataLink();
    // An independent edit stores the text as shown, with the mask's literals. A bound one writes
    // Text, from which the mask may have dropped them.
    link->SetFieldText(link->GetDataIndependent() ? GetEditText() : GetText());
}

void TCustomDBEditQz::EditingChanged()
{
    Invalidate();
    UpdateReadOnlyState();
}

void TCustomDBEditQz::UpdateReadOnlyState()
{
    bool readOnly = FReadOnly;
    if (!readOnly) {
        // The native control is read-only until the link is editing, so the keys that change text
        // must call Edit on the link first. With an OnUpdateData handler, a dataset in dsEdit is
        // enough.
        readOnly = !GetDataLink()->GetEditing();
        TDataSet* dataSet = LinkedDataSet();
        if (readOnly && OnUpdateData && dataSet && dataSet->GetState() == dsEdit)
            readOnly = false;
    }
    // In a holder, the holder has the last word: it is asked only when the edit would be
    // read-only, and its consent lifts that.
    if (readOnly && FHolderIntf)
        readOnly = !FHolderIntf->InplaceEditCanModify(this);
    TCustomEdit::SetReadOnly(readOnly);
}

void TCustomDBEditQz::UpdateFocusedMode(bool Value)
{
    // Without this test a repeated switch would reset the link and throw away what was typed.
    if (FFocusedMode == Value)
        return;
    FFocusedMode = Value;
    if (FAlignment != taLeftJustify && !IsMasked())
        Invalidate();
    // The reset loads the data again, which is what swaps display text for editable text and back.
    GetDataLink()->Reset();
}

void TCustomDBEditQz::Change()
{
    GetDataLink()->Modified();
    SetModified(true);
    // Only noted here. WndProc acts on it after the message is done, when the text has its final
    // state.
    if (!FSettingText)
        FUserTextChanged = true;
    UpdateImageIndex();
    TCustomMaskEdit::Change();
}

// ---------------------------------------------------------------------------
// Keys

namespace {

// The button of Buttons (main button first) whose short-cut is the key.
TEditButtonQz* ButtonWithShortCut(TEditButtonQz* Main, TEditButtonsQz* Buttons, TShortCut Key)
{
    // A disabled button does not claim its short-cut, so an enabled one later in the list with the
    // same short-cut still answers.
    if (Main->GetShortCut() == Key && Main->GetEnabled())
        return Main;
    for (Integer i = 0; i < Buttons->GetCount(); ++i) {
        TEditButtonQz* button = Buttons->GetItem(i);
        if (button->GetShortCut() == Key && button->GetEnabled())
            return button;
    }
    return nullptr;
}

} // namespace

void TCustomDBEditQz::KeyDown(Word& Key, TShiftState Shift)
{
    if (FHolderIntf) {
        // The holder sees the key before the edit does, and a key it sets to 0 is used up. The
        // same holds for KeyPress and KeyUp.
        FHolderIntf->InplaceEditKeyDown(this, Key, Shift);
        if (!Key)
            return;
    }
    TCustomMaskEdit::KeyDown(Key, Shift);
    if (!Key)
        return;
    if (TEditButtonQz* button = ButtonWithShortCut(GetEditButton(), GetEditButtons(), ShortCut(Key, Shift))) {
        for (Integer i = 0; i < FButtonsBox->GetButtonCount(); ++i)
            if (FButtonsBox->Entry(i).Button == button && FButtonsBox->Entry(i).Control)
                ClickButtonControl(button, FButtonsBox->Entry(i).Control);
        // The short-cut is used up even when the button has no control in the box and nothing was
        // clicked.
        Key = 0;
        return;
    }
    if (Key == 'A' && Shift == TShiftState{ssCtrl})
        SelectAll();
    // These keys change the text without passing a printable character through KeyPress, so
    // editing is started here. Enter and Tab count only when the edit wants them as text.
    const bool editKey = Key == VK_DELETE || (Key == VK_INSERT && Shift == TShiftState{ssShift}) ||
                         (Key == VK_RETURN && FWantReturns) || (Key == VK_TAB && FWantTabs);
    if (editKey && !FReadOnly)
        GetDataLink()->Edit();
}

void TCustomDBEditQz::KeyPress(Char& Key)
{
    if (FHolderIntf) {
        FHolderIntf->InplaceEditKeyPress(this, Key);
        if (!Key.unicode())
            return;
    }
    TCustomMaskEdit::KeyPress(Key);
    const char16_t key = Key.unicode();
    // The field judges printable characters only; control characters pass, so editing keys keep
    // working in a numeric field, for example.
    if (GetField() && key >= 32 && !IsValidChar(Key)) {
        MessageBeep(0);
        Key = Char(0);
        return;
    }
    // Every printable character starts editing, not only the 8-bit ones.
    if ((key == 8 || key == 22 || key == 24 || key >= 32) && !FReadOnly)
        GetDataLink()->Edit();
    // Escape drops the typed text for the data's and is then used up.
    if (key == VK_ESCAPE) {
        GetDataLink()->Reset();
        SelectAll();
        Key = Char(0);
    } else if (key == 8 && GetText().isEmpty() && FMRUList->GetActive() && Showing() && !FButtonPressed &&
               !IsPassword()) {
        // Reached only when the text was already empty before the key, so deleting the last
        // character does not open the list at once.
        FMRUList->NotifyDropDown();
    }
}

void TCustomDBEditQz::KeyUp(Word& Key, TShiftState Shift)
{
    if (FHolderIntf)
        FHolderIntf->InplaceEditKeyUp(this, Key, Shift);
    if (Key)
        TCustomMaskEdit::KeyUp(Key, Shift);
}

// A high surrogate whose low half is queued next is one character with
// it; when the handlers refuse the character, the queued half goes too.
void TCustomDBEditQz::WMChar(TWMKey& Message)
{
    // FLastTypedChar holds the whole character while the message is handled. A character such as
    // U+1F600 arrives as D83D and then DE00, so the queued second half is looked at without being
    // removed.
    const Char ch(char16_t(Message.CharCode()));
    FLastTypedChar = String(ch);
    TMsg next;
    const bool pair = ch.isHighSurrogate() && HandleAllocated() &&
                      PeekMessage(next, GetHandle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
                      Char(char16_t(next.wParam)).isLowSurrogate();
    if (pair)
        FLastTypedChar += Char(char16_t(next.wParam));
    const auto done = qScopeGuard([this] { FLastTypedChar.clear(); });
    TCustomMaskEdit::Dispatch(Message.Message);
    if (pair && Message.CharCode() == 0)
        PeekMessage(next, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
}

void TCustomDBEditQz::CMWantSpecialKey(TWMKey& Message)
{
    const Word key = Message.CharCode();
    // With an item chosen in the open MRU list, Enter and Escape belong to the list; claiming them
    // keeps the form's default or cancel button from firing.
    if ((key == VK_RETURN || key == VK_ESCAPE) && FMRUDroppedDown && FMRUListBox &&
        FMRUListBox->GetItemIndex() >= 0) {
        Message.Message.Result = 1;
        return;
    }
    TCustomMaskEdit::Dispatch(Message.Message);
    // The first Escape after a change undoes the text, and only a later one may close the dialog.
    // Enter is claimed for a holder, which receives it in KeyDown.
    if ((key == VK_ESCAPE && GetModified()) || (key == VK_RETURN && FHolderIntf))
        Message.Message.Result = 1;
}

void TCustomDBEditQz::WMGetDlgCode(TWMGetDlgCode& Message)
{
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    if (FWantTabs)
        code |= DLGC_WANTTAB;
    if (FWantReturns)
        code |= DLGC_WANTALLKEYS;
    // A holder that uses Tab itself, to move between cells for instance, needs the edit to claim
    // the key, or the dialog would move the focus away.
    if (auto* holder = dynamic_cast<TWinControl*>(FInplaceEditHolder);
        FHolderIntf && holder && (holder->Perform(WM_GETDLGCODE) & DLGC_WANTTAB))
        code |= DLGC_WANTTAB;
    Message.Message.Result = code;
}

// Cut, paste, clear and undo change the text only when the edit may.
void TCustomDBEditQz::WMEditCommand(TMessageView& Message)
{
    // EditCanModify also starts editing, so the native control is writable by the time the command
    // arrives. When it refuses, the message ends here.
    if (EditCanModify())
        TCustomMaskEdit::Dispatch(Message.Message);
}

void TCustomDBEditQz::CMGetDataLink(TMessageView& Message)
{
    Message.Message.Result = LRESULT(ObjectToHandle(GetDataLink()));
}

void TCustomDBEditQz::DefaultHandler(TMessage& Message)
{
    if (Message.Msg == WM_CHAR) {
        const Word ch = Word(Message.WParam);
        // The window is multi-line unless it holds a password, so the native control would insert
        // these characters as line breaks or tabs.
        if ((ch == VK_RETURN && !FWantReturns) || (ch == VK_TAB && !FWantTabs) || ch == 10)
            return;
    }
    // A press over the buttons or the image must not move the caret. The coordinates go through
    // SmallInt because they are signed and may be negative.
    if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK && !GetMouseCapture() &&
        PointOverButtonsOrImage(TPoint{SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi())}))
        return;
    TCustomMaskEdit::DefaultHandler(Message);
}

void TCustomDBEditQz::WndProc(TMessage& Message)
{
    // The order gives precedence: the holder first, then the open MRU list, then the edit itself.
    if (FHolderIntf && HostedMessage(Message))
        return;
    if (FMRUDroppedDown && HandleMRUListMessage(Message))
        return;
    // The character of the Enter or Escape that closed the list.
    if (Message.Msg == WM_CHAR && FSwallowedChar && Word(Message.WParam) == FSwallowedChar) {
        FSwallowedChar = 0;
        return;
    }
    // A new key press ends the wait for the swallowed character; otherwise a later character with
    // the same code would be lost.
    if (Message.Msg == WM_KEYDOWN)
        FSwallowedChar = 0;
    TCustomMaskEdit::WndProc(Message);
    if (FUserTextChanged) {
        FUserTextChanged = false;
        GetMRUSearchText();
    }
}

// ---------------------------------------------------------------------------
// Focus

void TCustomDBEditQz::CMEnter(TMessageView& Message)
{
    // The mode changes first because it reloads the text; selecting before that would select text
    // about to be replaced.
    UpdateFocusedMode(true);
    TCustomMaskEdit::Dispatch(Message.Message);
    // Bit 0 is the button's toggle state, not a press: only the high bit
    // tells that the focus comes with a press.
    if (GetAutoSelect() && GetKeyState(VK_LBUTTON) >= 0)
        SelectAll();
    // On these locales the native control is made writable on entry, without waiting for the link
    // to be editing as UpdateReadOnlyState does.
    if (SysLocale.FarEast && GetDataLink()->CanModify())
        TCustomEdit::SetReadOnly(FReadOnly);
}

// A write that fails on leaving keeps the user in the edit with the text
// selected; the error is reported.
void TCustomDBEditQz::CMExit(TMessageView& Message)
{
    auto fixCaret = [this] {
        // Without a selection the caret moves back two places, stopping at 0: from 5 to 3, from 1
        // to 0.
        if (IsMasked() && HandleAllocated() && GetSelLength() == 0)
            SetSelStart(std::max(0, GetSelStart() - 2));
    };
    try {
        if (IsMasked()) {
            ValidateEdit();
            fixCaret();
        }
        TCustomMaskEdit::Dispatch(Message.Message);
        // The record is updated while the control is still in focused mode, since UpdateData
        // validates only then, and UpdateFocusedMode(false) resets the link and would drop
        // unwritten text.
        GetDataLink()->UpdateRecord();
    } catch (...) {
        SelectAll();
        SetFocus();
        Application->HandleException(this);
        return;
    }
    UpdateFocusedMode(false);
    fixCaret();
}

void TCustomDBEditQz::WMLButtonDown(TMessageView& Message)
{
    TCustomMaskEdit::Dispatch(Message.Message);
    // A click can capture the mouse although the focus did not come, for instance when another
    // control refused to give it up. The capture is then released.
    if (GetMouseCapture() && !Focused())
        SetMouseCapture(false);
}

// Hosted, the holder stays the form's focused control.
void TCustomDBEditQz::WMSetFocus(TWMSetFocus& Message)
{
    if (FHolderIntf)
        DefaultHandler(Message.Message);
    else
        TCustomMaskEdit::Dispatch(Message.Message);
    UpdateBorderShown();
    Invalidate();
}

void TCustomDBEditQz::WMKillFocus(TWMKillFocus& Message)
{
    TCustomMaskEdit::Dispatch(Message.Message);
    // WParam is the window receiving the focus. The list stays open when that is the list itself,
    // or a click into it would close it.
    if (FMRUDroppedDown && (!FMRUListBox || HWND(Message.Message.WParam) != FMRUListBox->GetHandle()))
        CloseMRUList(false);
    UpdateBorderShown();
}

void TCustomDBEditQz::CMMouseEnter(TMessageView& Message)
{
    TCustomMaskEdit::Dispatch(Message.Message);
    FMouseOver = true;
    UpdateBorderShown();
}

void TCustomDBEditQz::CMMouseLeave(TMessageView& Message)
{
    TCustomMaskEdit::Dispatch(Message.Message);
    FMouseOver = false;
    UpdateBorderShown();
}

void TCustomDBEditQz::UpdateBorderShown()
{
    if (GetComponentState().Contains(csLoading) || FDestroying)
        return;
    const bool shown = Focused() || FMouseOver || FAlwaysShowBorder;
    // Only a flat frame looks different with the border shown, so other frames save the repaint.
    if (shown != FBorderShown && FlatFrame())
        Invalidate();
    FBorderShown = shown;
    UpdateEditButtonsState(); // the buttons' look follows the border
}

// ---------------------------------------------------------------------------
// Heights and the window

void TCustomDBEditQz::AdjustHeight()
{
    // With a system border of 1 and a text height of 13, a 3D edit becomes 8 + 13 = 21 high, and
    // 19 when flat.
    const Integer border = GetSystemMetrics(SM_CYBORDER) * ((GetCtl3D() ? 8 : 6) - (FFlat ? 2 : 0));
    Integer content = FontTextHeight(TControl::GetFont());
    TEditImageQz* image = GetEditImage();
    if (image->GetImages() && image->GetUseImageHeight() && image->GetImages()->GetHeight() > content)
        content = image->GetImages()->GetHeight();
    TCustomMaskEdit::SetBounds(GetLeft(), GetTop(), GetWidth(), border + content);
}

Integer TCustomDBEditQz::GetDefaultHeight()
{
    const Integer frame = GetCtl3D() && !FFlat ? 2 * GetSystemMetrics(SM_CYBORDER) + 1 : 0;
    return FontTextHeight(TControl::GetFont()) + frame;
}

void TCustomDBEditQz::UpdateFixedHeight()
{
    // Only a bordered edit with AutoSize has its height fixed. CMFontChanged goes by the style
    // flag set here, so flag and height have to change together.
    if (FAutoSize && GetBorderStyle() == bsSingle) {
        FControlStyle.Include(csFixedHeight);
        AdjustHeight();
    } else {
        FControlStyle.Exclude(csFixedHeight);
    }
}

void TCustomDBEditQz::CMFontChanged(TMessageView& Message)
{
    TCustomMaskEdit::Dispatch(Message.Message);
    if (FControlStyle.Contains(csFixedHeight))
        AdjustHeight();
    SetTextRect();
    FEmptyDataInfo->RefreshDefaultFont();
    PlaceControlLabel();
}

void TCustomDBEditQz::CreateParams(TCreateParams& Params)
{
    TCustomMaskEdit::CreateParams(Params);
    // SetTextRect needs a multi-line window, because a single-line one ignores its message. A
    // multi-line window in turn cannot hide its text behind a password character.
    if (!IsPassword())
        Params.Style |= ES_MULTILINE;
    // Keeps the edit's own painting off the buttons box, which is a child window.
    Params.Style |= WS_CLIPCHILDREN;
    Params.Style &= ~(ES_LEFT | ES_RIGHT | ES_CENTER);
    const bool rightToLeftReading = UseRightToLeftAlignment();
    if (FWordWrap) {
        Params.Style &= ~ES_AUTOHSCROLL;
        TAlignment alignment = GetAlignment();
        // In right-to-left reading left and right change places, so a left-aligned edit gets
        // ES_RIGHT; centred text stays centred.
        if (rightToLeftReading && alignment != taCenter)
            alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
        Params.Style |= alignment == taRightJustify ? ES_RIGHT : alignment == taCenter ? ES_CENTER : ES_LEFT;
    } else if (rightToLeftReading) {
        Params.Style |= ES_RIGHT;
    }
}

void TCustomDBEditQz::CreateWnd()
{
    TCustomMaskEdit::CreateWnd();
    // This runs again after each RecreateWnd, and a new window knows nothing of the old one's
    // layout, text rectangle or read-only state, so all of them are applied anew. Buttons and
    // image are arranged before the text rectangle is set.
    UpdateFixedHeight();
    UpdateBorderShown();
    LayoutEditButtons();
    UpdateEditButtonsState();
    UpdateImageWidth();
    UpdateImageIndex();
    SetTextRect();
    UpdateReadOnlyState();
}

void TCustomDBEditQz::WMSize(TWMSize& Message)
{
    TCustomMaskEdit::Dispatch(Message.Message);
    LayoutEditButtons();
    SetTextRect();
}

void TCustomDBEditQz::SetTextRect()
{
    // Without a window there is nothing to tell; CreateWnd calls this again once there is one.
    if (!HandleAllocated())
        return;
    TRect rect = GetEditRect();
    Perform(EM_SETRECTNP, 0, LPARAM(&rect));
}

void TCustomDBEditQz::WMRecreateWindow(TMessageView&)
{
    RecreateWnd();
}

// ---------------------------------------------------------------------------
// Life cycle and notifications

void TCustomDBEditQz::Loaded()
{
    TCustomMaskEdit::Loaded();
    UpdateMaxLength();
    // UpdateBorderShown does nothing during loading, so the border state is caught up here.
    UpdateBorderShown();
}

void TCustomDBEditQz::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FDataSource) {
        // Cleared first, so that the freed source is no longer remembered when SetDataSource
        // detaches the link.
        FDataSource = nullptr;
        SetDataSource(nullptr);
    }
    if (FEditImage && AComponent == FEditImage->GetImages())
        FEditImage->SetImages(nullptr);
    if (FDestroying)
        return;
    // The fields are tested directly because the getters would create the missing buttons just to
    // find nothing in them.
    if (FEditButton)
        ForgetButtonComponent(FEditButton.get(), AComponent);
    if (FEditButtons)
        for (Integer i = 0; i < FEditButtons->GetCount(); ++i)
            ForgetButtonComponent(FEditButtons->GetItem(i), AComponent);
}

void TCustomDBEditQz::DefineProperties(TFiler* Filer)
{
    TCustomMaskEdit::DefineProperties(Filer);
    // The mask is written to the form only when it was set by hand; one taken over from the field
    // is left out. Reading goes through SetEditMask, which sets that mark again.
    Filer->DefineProperty(
        "EditMask", [this](TReader* Reader) { SetEditMask(Reader->ReadString()); },
        [this](TWriter* Writer) { Writer->WriteString(GetEditMask()); }, FEditMaskStored);
}

// ---------------------------------------------------------------------------
// Publishing

void TDBEditQz::PublishProperties(TPropPublisher& p)
{
    using E = TDBEditQz;
    // A property equal to its Default is not written to the form, so a default must match what a
    // new control holds. Alignment has no fixed default and is written only when set by hand.
    p.Add("Alignment", &E::GetAlignment, &E::SetAlignment).Stored(&E::IsAlignmentStored);
    p.Add("AlwaysShowBorder", &E::GetAlwaysShowBorder, &E::SetAlwaysShowBorder).Default(false);
    p.Add("AutoSize", &E::GetAutoSize, &E::SetAutoSize).Default(true);
    p.Add("BorderStyle", &E::GetBorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
    p.Add("ControlLabel", &E::GetControlLabel, &E::SetControlLabel);
    p.Add("ControlLabelLocation", &E::GetControlLabelLocation, &E::SetControlLabelLocation);
    p.Add("DataField", &E::GetDataFieldProp, &E::SetDataFieldProp);
    p.Add("DataSource", &E::GetDataSourceProp, &E::SetDataSourceProp);
    p.Add("DynProps", &E::GetDynProps, &E::SetDynProps);
    p.Add("EditButtons", &E::GetEditButtons, &E::SetEditButtons);
    p.Add("EmptyDataInfo", &E::GetEmptyDataInfo, &E::SetEmptyDataInfo);
    p.Add("Flat", &E::GetFlat, &E::SetFlat).Default(false);
    p.Add("HighlightRequired", &E::GetHighlightRequired, &E::SetHighlightRequired).Default(false);
    p.Add("Images", &E::GetImages, &E::SetImages);
    p.Add("MRUList", &E::GetMRUList, &E::SetMRUList);
    p.Add("PasswordChar", &E::GetPasswordChar, &E::SetPasswordChar).Default(0);
    p.Add("ReadOnly", &E::GetReadOnly, &E::SetReadOnly).Default(false);
    // Publishes the edit's own wish, not the combined state, so that Tooltips alone does not get
    // ShowHint stored as True.
    p.Add("ShowHint", &E::GetOwnShowHint, &E::SetOwnShowHint).Default(false);
    p.Add("Text", &E::GetText, &E::SetText).Stored(&E::IsTextStored);
    p.Add("Tooltips", &E::GetTooltips, &E::SetTooltips).Default(false);
    p.Add("WantReturns", &E::GetWantReturns, &E::SetWantReturns).Default(false);
    p.Add("WantTabs", &E::GetWantTabs, &E::SetWantTabs).Default(false);
    p.Add("WordWrap", &E::GetWordWrap, &E::SetWordWrap).Default(false);
    p.Event("OnCheckDrawRequiredState", "TCheckDrawRequiredStateEventQz", &E::OnCheckDrawRequiredState);
    p.Event("OnCloseDropDownForm", "TEditControlCloseDropDownFormEventQz", &E::OnCloseDropDownForm);
    p.Event("OnGetFieldData", "TGetFieldDataEventQz", &E::OnGetFieldData);
    p.Event("OnGetImageIndex", "TGetImageIndexEventQz", &E::OnGetImageIndex);
    p.Event("OnOpenDropDownForm", "TEditControlShowDropDownFormEventQz", &E::OnOpenDropDownForm);
    p.Event("OnUpdateData", "TUpdateDataEventQz", &E::OnUpdateData);
}
