// The data-aware combo box: key mode, the item index, the incremental
// search of a pick list, completion, keys and the mouse, and the drop-down
// list.
#include "DBCtrlsQzCombo.h"

#include "Clipbrd.h"
#include "Menus.h"

#include <QScopeGuard>

namespace {

// Runs a combo box over a data-aware edit, keeping the item index, the shown text, the key value
// and the open list in step. Data comes in through DataChanged and InternalSetValue and goes out
// through UpdateData and WriteDataText, as the item's text or, once KeyItems has entries, as the
// key at the same index. A combo limited to its list turns typing, pasting and deleting into
// searches or value changes, because its edit window is read-only. DropDown creates, fills and
// places the list, HandleListMessage routes messages while it is open, and CloseUp hides it and
// takes over the chosen index.
String VariantText(const Variant& Value)
{
    try {
        return VarToStr(Value);
    } catch (const Exception&) {
        // A value that has no text form counts as empty text, so looking up a key or writing a
        // value does not stop on a conversion error.
        return String();
    }
}

// Home and End page the list only together with Ctrl; alone they stay with the edit, where they
// move the caret.
bool IsPagingKey(Word Key, TShiftState Shift)
{
    return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN ||
           ((Key == VK_HOME || Key == VK_END) && Shift.Contains(ssCtrl));
}

} // namespace

// ---------------------------------------------------------------------------
// TDropDownBoxQz

void TDropDownBoxQz::PublishProperties(TPropPublisher& p)
{
    using B = TDropDownBoxQz;
    p.Add("Align", &B::GetAlign, &B::SetAlign).Default(daLeft);
    p.Add("AutoDrop", &B::GetAutoDrop, &B::SetAutoDrop).Default(false);
    // The default has to agree with the 7 rows GetDropDownBox gives a new box, since a value equal
    // to its default is not written to the stream.
    p.Add("Rows", &B::GetRows, &B::SetRows).Default(7);
    p.Add("Sizable", &B::GetSizable, &B::SetSizable).Default(false);
    p.Add("Width", &B::GetWidth, &B::SetWidth).Default(0);
}

void TDropDownBoxQz::Assign(TPersistent* Source)
{
    auto* box = dynamic_cast<TDropDownBoxQz*>(Source);
    if (!box) {
        // The inherited Assign raises the usual conversion error for a source of a foreign class.
        TPersistent::Assign(Source);
        return;
    }
    FAlign = box->FAlign;
    FRows = box->FRows;
    FWidth = box->FWidth;
    FSizable = box->FSizable;
}

// ---------------------------------------------------------------------------
// Construction and properties

TCustomDBComboBoxQz::TCustomDBComboBoxQz(TComponent* AOwner)
    : TCustomDBEditQz(AOwner), FItems(std::make_unique<TStringList>()), FKeyItems(std::make_unique<TStringListQz>())
{
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
    // Keys are identifiers, so "a" and "A" may stand for different items. The lookup of texts has
    // its own setting.
    FKeyItems->SetCaseSensitive(true);
    FKeyItems->OnChange = [this](TObject*) { KeyItemsChanged(); };
}

// The lists are destroyed after this body has run. Their handlers capture this, so they are cut
// first and cannot call into a combo that is partly gone.
TCustomDBComboBoxQz::~TCustomDBComboBoxQz()
{
    FItems->OnChange = nullptr;
    FKeyItems->OnChange = nullptr;
}

// Made on first use through the virtual CreateDropDownBox, which a constructor could not dispatch
// to a derived class.
TDropDownBoxQz* TCustomDBComboBoxQz::GetDropDownBox()
{
    if (!FDropDownBox) {
        FDropDownBox.reset(CreateDropDownBox());
        FDropDownBox->SetRows(7);
    }
    return FDropDownBox.get();
}

TDropDownBoxQz* TCustomDBComboBoxQz::CreateDropDownBox()
{
    return new TDropDownBoxQz();
}

TEditButtonQz* TCustomDBComboBoxQz::CreateEditButton()
{
    return TVisibleEditButtonQz::CreateForControl(this);
}

// Until a value is set explicitly the answer is derived: a combo with keys and no OnNotInList
// handler is limited to its list, and assigning the handler lifts the limit. An explicit value
// overrides both conditions.
bool TCustomDBComboBoxQz::GetLimitTextToListValues() const
{
    return FLimitStored ? FLimit : FKeyItems->GetCount() > 0 && !OnNotInList;
}

void TCustomDBComboBoxQz::SetLimitTextToListValues(bool Value)
{
    if (FLimitStored && FLimit == Value)
        return;
    FLimitStored = true;
    FLimit = Value;
    UpdateReadOnlyState();
}

void TCustomDBComboBoxQz::SetLimitTextToListValuesStored(bool Value)
{
    if (Value && !FLimitStored) {
        // The derived value is frozen before the flag is set; in the other order the getter would
        // just return the old FLimit.
        FLimit = GetLimitTextToListValues();
        FLimitStored = true;
    } else if (!Value) {
        FLimitStored = false;
    }
    UpdateReadOnlyState();
}

void TCustomDBComboBoxQz::SetCaseInsensitiveTextSearch(bool Value)
{
    if (FCaseInsensitiveTextSearch == Value)
        return;
    FCaseInsensitiveTextSearch = Value;
    // Only the exact lookups by IndexOf depend on this; LocateItemByText makes its own second pass
    // that ignores case.
    FItems->SetCaseSensitive(!Value);
}

// A combo naming a field without a data source has no dataset to edit:
// nothing is written and the selection returns to the data.
void TCustomDBComboBoxQz::SetItemIndex(Integer Value)
{
    TFieldDataLinkQz* link = GetDataLink();
    if (!link->GetDataIndependent()) {
        TDataSet* dataSet = link->GetDataSet();
        if (!dataSet) {
            link->Reset();
            return;
        }
        dataSet->Edit();
    }
    // The dataset is in edit state by now, so the new index can be written at once. If the write
    // fails, the link is reset to show the field's data again and the error goes on to the caller.
    SetItemIndexInternal(Value);
    try {
        UpdateData();
    } catch (...) {
        link->Reset();
        throw;
    }
}

void TCustomDBComboBoxQz::Clear()
{
    if (FKeyMode)
        SetValue(Null());
    else
        TCustomDBEditQz::Clear();
}

// Has to run after each change of either list, as FKeyMode and FItemCount are cached here. Only
// items having both a text and a key count in key mode: 5 texts with 3 keys give 3 usable items.
void TCustomDBComboBoxQz::RecalcKeyMode()
{
    FKeyMode = FKeyItems->GetCount() > 0;
    FItemCount = FKeyMode ? std::min(FItems->GetCount(), FKeyItems->GetCount()) : FItems->GetCount();
    if (FKeyMode)
        ShowItemText(String());
    UpdateReadOnlyState();
}

void TCustomDBComboBoxQz::ItemsChanged()
{
    RecalcKeyMode();
    UpdateItemIndex();
    UpdateMaxLength();
}

void TCustomDBComboBoxQz::KeyItemsChanged()
{
    ItemsChanged();
    // The value held was matched against the old keys, so the data is read again and looked up in
    // the new ones.
    GetDataLink()->Reset();
}

// ---------------------------------------------------------------------------
// The item index

Integer TCustomDBComboBoxQz::GetItemCount()
{
    if (FKeyMode)
        return FItemCount;
    // The hook is asked only when there are no keys and no texts; texts that are present always
    // win over it.
    if (FItems->GetCount() == 0 && ItemCountHook)
        return ItemCountHook(this);
    return FItems->GetCount();
}

// Calls the edit's own SetControlText on purpose. The override in this class looks the text up
// and, in key mode, calls back here, which would never end.
void TCustomDBComboBoxQz::ShowItemText(const String& Text)
{
    FSettingText = true;
    const auto done = qScopeGuard([this] { FSettingText = false; });
    TCustomDBEditQz::SetControlText(Text);
}

// Moves index, key, image, list and text together without touching the dataset; callers see to the
// edit state themselves. An index out of range means no selection: -1, a Null key and an empty
// text. Setting the current index again does nothing, so the text stays as it is.
void TCustomDBComboBoxQz::SetItemIndexInternal(Integer Index)
{
    if (Index == FItemIndex)
        return;
    if (Index < 0 || Index >= GetItemCount()) {
        FItemIndex = -1;
        FKeyValue = Null();
    } else {
        FItemIndex = Index;
        if (FKeyMode)
            FKeyValue = Variant(FKeyItems->GetStrings(Index));
    }
    UpdateImageIndex();
    SyncListIndex();
    // The index is checked against FItems once more because GetItemCount may come from the hook
    // and exceed the texts held.
    ShowItemText(FItemIndex >= 0 && FItemIndex < FItems->GetCount() ? FItems->GetStrings(FItemIndex) : String());
}

void TCustomDBComboBoxQz::UpdateItemIndex()
{
    // The index follows the text here, the reverse of SetItemIndexInternal; a text that is not in
    // the list gives -1.
    FItemIndex = FItems->IndexOf(GetText());
    SyncListIndex();
    UpdateImageIndex();
}

void TCustomDBComboBoxQz::SyncListIndex()
{
    if (FDroppedDown && FListBox)
        FListBox->SetItemIndex(FItemIndex);
}

void TCustomDBComboBoxQz::UpdateImageIndex()
{
    // The item's own index is the default image, and the handler may replace it. It is also called
    // with -1 when nothing is selected.
    FItemImageIndex = FItemIndex;
    if (OnGetItemImageIndex)
        OnGetItemImageIndex(this, FItemIndex, FItemImageIndex);
    TCustomDBEditQz::UpdateImageIndex();
}

// ---------------------------------------------------------------------------
// Searching

bool TCustomDBComboBoxQz::LocateItemByText(const String& Text, bool Partial)
{
    if (!EditCanModify())
        return false;
    const Integer remembered = FItemIndex;
    const Variant rememberedKey = FKeyValue;
    try {
        const Integer prefix = Partial ? fsoPrefixQz : 0;
        Integer found = FindStringInStrings(FItems.get(), Text, prefix);
        if (found < 0 && FCaseInsensitiveTextSearch)
            found = FindStringInStrings(FItems.get(), Text, prefix | fsoIgnoreCaseQz);
        if (found >= 0) {
            SetItemIndexInternal(found);
            const String item = FItems->GetStrings(found);
            ShowItemText(item);
            // The anchor goes to the end of the item and the caret behind the searched part. After
            // "Ber" finds "Berlin" the selection runs from 6 back to 3, so "lin" is selected and
            // the next character continues the search from "Ber".
            Perform(EM_SETSEL, item.length(), Text.length());
        } else if (!GetLimitTextToListValues()) {
            SetItemIndexInternal(-1);
        }
    } catch (...) {
        // A failure midway puts back the index and key that belong together, and the method then
        // reports no change.
        FItemIndex = remembered;
        FKeyValue = rememberedKey;
    }
    return FItemIndex != remembered;
}

bool TCustomDBComboBoxQz::UnboundOrHasField()
{
    TFieldDataLinkQz* link = GetDataLink();
    return link->GetDataIndependent() || GetField();
}

// The text before the selection is the search so far, and Typed is added to it. An empty Typed
// just completes what is there. Nothing happens for a bound combo without a field or one that may
// not be modified.
void TCustomDBComboBoxQz::TypeSearchText(const String& Typed)
{
    if (!UnboundOrHasField() || !EditCanModify())
        return;
    const Integer length = GetText().length();
    // Backspace shortens the search without changing the text. With "Berlin" showing and "lin"
    // selected, the caret goes from 3 to 2, and the next character is added to "Be".
    if (Typed == String(Char(8))) {
        if (GetSelLength() == length)
            Perform(EM_SETSEL, length, length - 1);
        else
            Perform(EM_SETSEL, length, std::max(0, GetSelStart() - 1));
        return;
    }
    const String search = GetText().left(GetSelStart()) + Typed;
    // The count itself is not needed; the call lets ItemCountHook run for an empty list before the
    // texts are searched.
    GetItemCount();
    if (!search.isEmpty())
        LocateItemByText(search, true);
}

void TCustomDBComboBoxQz::PasteSearch()
{
    if (Clipboard()->HasFormat(CF_TEXT))
        TypeSearchText(Clipboard()->GetAsText());
}

void TCustomDBComboBoxQz::SelectNextItem(bool Up)
{
    if (!EditCanModify())
        return;
    const Integer old = FItemIndex;
    const Integer last = GetItemCount() - 1;
    // Up from no selection goes to the last item and stops at the first; down from no selection
    // goes to the first and stops at the last. An empty list has last = -1, so neither direction
    // moves.
    if (Up)
        SetItemIndexInternal(FItemIndex > 0 ? FItemIndex - 1 : FItemIndex < 0 ? last : 0);
    else if (FItemIndex < last)
        SetItemIndexInternal(FItemIndex + 1);
    if (FItemIndex != old)
        SelectAll();
}

// ---------------------------------------------------------------------------
// The edit's slots

TAlignment TCustomDBComboBoxQz::DefaultAlignment()
{
    return FKeyMode ? taLeftJustify : TCustomDBEditQz::DefaultAlignment();
}

Variant TCustomDBComboBoxQz::GetValue()
{
    return FKeyMode ? FKeyValue : TCustomDBEditQz::GetValue();
}

bool TCustomDBComboBoxQz::IsValidChar(Char InputChar)
{
    // In key mode the characters search the item texts and are not part of the stored key, so the
    // edit's check does not apply.
    return FKeyMode || TCustomDBEditQz::IsValidChar(InputChar);
}

void TCustomDBComboBoxQz::UpdateMaxLength()
{
    if (GetMaxLength() > 0 && FKeyMode)
        SetMaxLength(0);
    else
        TCustomDBEditQz::UpdateMaxLength();
}

// A pick list is searched, never typed into.
void TCustomDBComboBoxQz::UpdateReadOnlyState()
{
    if (GetLimitTextToListValues())
        TCustomEdit::SetReadOnly(true);
    else
        TCustomDBEditQz::UpdateReadOnlyState();
}

void TCustomDBComboBoxQz::SetControlText(const String& Value)
{
    if (!FKeyMode) {
        TCustomDBEditQz::SetControlText(Value);
        UpdateItemIndex();
        return;
    }
    const Integer index = FItems->IndexOf(Value);
    // A text without an item, or whose item has no key, is ignored: index, key and shown text all
    // stay as they were.
    if (index < 0 || index >= FItemCount)
        return;
    FItemIndex = index;
    FKeyValue = Variant(FKeyItems->GetStrings(index));
    UpdateImageIndex();
    SyncListIndex();
    ShowItemText(Value);
}

void TCustomDBComboBoxQz::InternalSetValue(const Variant& Value)
{
    if (!FKeyMode) {
        TCustomDBEditQz::InternalSetValue(Value);
        UpdateItemIndex();
        return;
    }
    // The key is kept even if no item has it. The text is then empty and the index -1, but
    // GetValue still returns the key, so an unknown key is not lost by being shown.
    FKeyValue = Value;
    if (VarIsNull(Value) || VarIsEmpty(Value)) {
        FItemIndex = -1;
        ShowItemText(String());
    } else {
        // With keys 1, 2, 3 and a value of 2 the text "2" is found at index 1, and the second
        // item's text is shown.
        FItemIndex = FKeyItems->IndexOf(VariantText(Value));
        ShowItemText(FItemIndex >= 0 && FItemIndex < FItemCount ? FItems->GetStrings(FItemIndex) : String());
    }
    UpdateImageIndex();
    SyncListIndex();
}

void TCustomDBComboBoxQz::WriteDataText()
{
    TFieldDataLinkQz* link = GetDataLink();
    // In key mode this passes on the key and not the visible text, for an unbound combo too. A
    // Null value goes out as empty text.
    if (!link->GetDataIndependent() || FKeyMode)
        link->SetFieldText(VariantText(GetValue()));
    else
        TCustomDBEditQz::WriteDataText();
}

void TCustomDBComboBoxQz::UpdateData()
{
    if (OnNotInList && FItemIndex == -1) {
        bool recheck = false;
        OnNotInList(this, GetText(), recheck);
    }
    TCustomDBEditQz::UpdateData();
}

// Key mode shows the key of the field (or its own value) through the value.
void TCustomDBComboBoxQz::DataChanged()
{
    if (!FKeyMode) {
        TCustomDBEditQz::DataChanged();
        return;
    }
    TFieldDataLinkQz* link = GetDataLink();
    // Runs on each way out, so showing data never counts as a change by the user.
    const auto settle = qScopeGuard([this] { SetModified(false); });
    TField* field = GetField();
    if (!field) {
        InternalSetValue(link->GetDataIndependent() ? link->GetOwnValue() : Null());
        return;
    }
    bool handled = false;
    Variant value;
    if (OnGetFieldData)
        OnGetFieldData(this, value, handled);
    if (!handled)
        value = field->IsNull() ? Null() : Variant(field->GetText());
    InternalSetValue(value);
}

String TCustomDBComboBoxQz::GetDisplayText()
{
    TField* field = GetField();
    // A paint copy draws the field's value for a record that need not be the one the control
    // holds, so the item is looked up from the field and FItemIndex is left out.
    if (!ControlState().Contains(csPaintCopy) || !field)
        return TCustomDBEditQz::GetDisplayText();
    String text;
    if (FKeyMode) {
        const Integer index = FKeyItems->IndexOf(field->GetText());
        if (index >= 0 && index < FItemCount)
            text = FItems->GetStrings(index);
    } else {
        text = field->GetDisplayText();
    }
    // The text did not pass through the edit window, so its letter case is applied by hand.
    if (GetCharCase() == ecUpperCase)
        return text.toUpper();
    if (GetCharCase() == ecLowerCase)
        return text.toLower();
    return text;
}

void TCustomDBComboBoxQz::Change()
{
    TCustomDBEditQz::Change();
    // In key mode the index belongs to the key and must not follow the characters in the window.
    if (!FKeyMode)
        UpdateItemIndex();
}

// ---------------------------------------------------------------------------
// Buttons

void TCustomDBComboBoxQz::DropDownFormAccepted(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled,
                                               bool TopButton)
{
    const TEditButtonStyleQz style = Button->GetStyle();
    // Up-down buttons step through the items and never open the list; they count as handled even
    // if the dataset refuses the edit.
    if (style == ebsUpDownQz || style == ebsAltUpDownQz) {
        if (!GetReadOnly() && GetDataLink()->Edit())
            SelectNextItem(TopButton);
        Handled = true;
        return;
    }
    if (GetButtonPressed())
        return;
    bool autoRepeat = false;
    EditButtonDown(Control, TopButton, autoRepeat, Handled);
    FSkipNextClick = true;
}

void TCustomDBComboBoxQz::EditButtonDown(TObject* Sender, bool, bool&, bool& Handled)
{
    Handled = true;
    if (FDroppedDown)
        return;
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    // The press is registered before DropDown, which registers one itself only if none is active.
    BeginButtonPress(0, control);
    CloseMRUList(false);
    DropDown(ButtonOfControl(Sender));
}

void TCustomDBComboBoxQz::ButtonNotification(TObject* Sender, TShiftState, Integer X, Integer Y)
{
    if (auto* control = dynamic_cast<TControl*>(Sender))
        DragIntoList(control, X, Y);
}

// Lets the user press on the edit or a button, drag into the open list and release on an item. It
// acts only while Mover holds the mouse capture, that is, during such a drag.
void TCustomDBComboBoxQz::DragIntoList(TControl* Mover, Integer X, Integer Y)
{
    if (!FDroppedDown || !FListBox || !Mover->GetMouseCapture())
        return;
    const TPoint inList = FListBox->ScreenToClient(Mover->ClientToScreen(Point(X, Y)));
    if (!PtInRect(FListBox->GetClientRect(), inList))
        return;
    // The capture is given up first, so that the list can take it when it handles the simulated
    // press.
    Mover->SetMouseCapture(false);
    FListBox->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(Word(inList.X), Word(inList.Y)));
}

bool TCustomDBComboBoxQz::IsButtonShortCut(Word Key)
{
    const TShortCut shortCut = ShortCut(Key, KeyboardStateToShiftState());
    if (GetEditButton()->GetShortCut() == shortCut)
        return true;
    TEditButtonsQz* buttons = GetEditButtons();
    for (Integer i = 0; i < buttons->GetCount(); ++i)
        if (buttons->GetItem(i)->GetShortCut() == shortCut)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Keys

void TCustomDBComboBoxQz::KeyPress(Char& Key)
{
    if (FDroppedDown && (Key == u'\r' || Key == Char(27))) {
        // Enter accepts the list's item and Escape drops it. The key is cleared so that it has no
        // further effect.
        CloseUp(Key == u'\r');
        Key = Char(0);
        return;
    }
    TCustomDBEditQz::KeyPress(Key);
    // Read after the inherited handler, which may have cleared the key; zero matches none of the
    // branches.
    const char16_t key = Key.unicode();
    const bool limit = GetLimitTextToListValues() && !GetReadOnly();
    if (key == 8 && limit) {
        TypeSearchText(String(Key));
        Key = Char(0);
    } else if (key == 22 && limit) {
        Key = Char(0); // pasted at the key's press
    } else if (key > 31) {
        if (GetDropDownBox()->GetAutoDrop() && !FDroppedDown)
            DropDown();
        if (limit) {
            TypeSearchText(FLastTypedChar.isEmpty() ? String(Key) : FLastTypedChar);
            Key = Char(0);
        }
    }
    // Tells WndProc that the character survived to reach the edit, which is its condition for
    // completing the text.
    FCharPassed = Key.unicode() != 0;
}

void TCustomDBComboBoxQz::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomDBEditQz::KeyDown(Key, Shift);
    const bool limit = GetLimitTextToListValues();
    if ((Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssAlt)) {
        const bool wholeSelected = GetSelLength() == GetText().length();
        // In a word-wrapped edit the arrows move the caret between lines, so they change the item
        // only when the whole text is selected.
        if (!GetReadOnly() && !FDroppedDown && (!GetWordWrap() || wholeSelected)) {
            SelectNextItem(Key == VK_UP);
            Key = 0;
        }
    } else if (Key == VK_DELETE && limit) {
        TField* field = GetField();
        if ((!field || !field->GetRequired()) && !GetReadOnly() && EditCanModify())
            SetValue(Null());
        // The key is consumed even when a required field or a read-only combo keeps its value.
        Key = 0;
    } else if (Key == 'V' && Shift == TShiftState{ssCtrl} && limit && !GetReadOnly()) {
        // Comes back through WndProc as a search for the clipboard's text; the control character
        // that follows the key is swallowed in KeyPress.
        Perform(WM_PASTE);
        Key = 0;
    }
}

bool TCustomDBComboBoxQz::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    if (TCustomDBEditQz::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // The wheel steps through the items only without modifier keys and once the dataset accepts
    // the edit.
    if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || GetReadOnly() ||
        !GetDataLink()->Edit())
        return false;
    SelectNextItem(WheelDelta > 0);
    return true;
}

// ---------------------------------------------------------------------------
// The window procedure

void TCustomDBComboBoxQz::WndProc(TMessage& Message)
{
    if (FDroppedDown && HandleListMessage(Message))
        return;
    const bool limit = GetLimitTextToListValues();
    switch (Message.Msg) {
    case WM_PASTE:
        if (limit) {
            if (!GetReadOnly())
                PasteSearch();
            return;
        }
        break;
    case WM_LBUTTONDOWN:
        if (limit)
            PressOnEdit(Message);
        break;
    case WM_LBUTTONUP:
        if (limit) {
            // The release that ends the opening press must not close the list again, so
            // PressOnEdit sets FSkipListClick and this release clears it. The next click on the
            // edit closes the list.
            if (FDroppedDown && !FSkipListClick)
                CloseUp(false);
            FSkipListClick = false;
        }
        break;
    case WM_MOUSEMOVE:
        // The cast to SmallInt keeps the sign: with the mouse captured, positions left of or above
        // the edit are negative.
        DragIntoList(this, SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi()));
        break;
    case WM_SETCURSOR:
        if (limit) {
            SetCursor(LoadCursor(0, IDC_ARROW));
            Message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    const Char typed(char16_t(Message.WParam));
    const bool isChar = Message.Msg == WM_CHAR;
    // Cleared before the inherited call, in which KeyPress may set it. A character that never gets
    // to the end of KeyPress thus starts no completion.
    if (isChar)
        FCharPassed = false;
    TCustomDBEditQz::WndProc(Message);
    if (Message.Msg == CM_ENTER || Message.Msg == WM_SETFOCUS)
        UpdateReadOnlyState();
    if (Message.Msg == WM_KILLFOCUS && FDroppedDown &&
        (!FListBox || HWND(Message.WParam) != FListBox->GetHandle()))
        CloseUp(false);
    if (!isChar || !FCharPassed || limit || typed == u'.' || GetKeyState(VK_CONTROL) < 0)
        return;
    // Completion of a typed text from the list.
    if (GetSelLength() == 0 && GetSelStart() == GetText().length() && typed != Char(8)) {
        TypeSearchText(String());
        return;
    }
    const Integer caret = GetSelStart();
    GetItemCount();
    if (LocateItemByText(GetText(), false))
        Perform(EM_SETSEL, GetText().length(), caret);
}

// Presses on a pick list open it; the window itself gets no mouse buttons.
void TCustomDBComboBoxQz::PressOnEdit(TMessage& Message)
{
    if (!GetDataActive() || GetButtonPressed() || FDroppedDown)
        return;
    if (!GetFocusedMode() && CanFocus())
        SetFocus();
    FSkipListClick = true;
    DropDown();
}

void TCustomDBComboBoxQz::DefaultHandler(TMessage& Message)
{
    // The range covers the left, right and middle buttons. The edit window would start its own
    // selection and caret handling, so these messages end here.
    if (GetLimitTextToListValues() && Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK) {
        if (Message.Msg == WM_RBUTTONUP) {
            // Swallowing the right button's release also stops the system from asking for the
            // context menu, so the request is sent by hand, in screen coordinates as that message
            // expects.
            const TPoint at = ClientToScreen(Point(SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi())));
            Perform(WM_CONTEXTMENU, WPARAM(GetHandle()), MakeLParam(Word(at.X), Word(at.Y)));
        }
        return;
    }
    TCustomDBEditQz::DefaultHandler(Message);
}

// While the list is open the paging keys go to it, Enter and Escape are
// the combo's, the wheel scrolls it and losing the focus or a cancelled
// mode elsewhere closes it.
bool TCustomDBComboBoxQz::HandleListMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const Word key = Word(Message.WParam);
        // A button's shortcut takes precedence over paging, so a key assigned to a button still
        // gets to it while the list is open.
        if (!IsButtonShortCut(key) && IsPagingKey(key, KeyboardStateToShiftState())) {
            FListBox->Perform(WM_KEYDOWN, Message.WParam, Message.LParam);
            return true;
        }
        return false;
    }
    case CM_WANTSPECIALKEY: {
        const Word key = Word(Message.WParam);
        if (key == VK_RETURN || key == VK_ESCAPE) {
            // Claims the key for the combo, so that the form does not use it for its default or
            // cancel button and KeyPress can close the list.
            Message.Result = 1;
            return true;
        }
        return false;
    }
    case WM_MOUSEWHEEL:
        FListBox->Perform(Message.Msg, Message.WParam, Message.LParam);
        return true;
    case CM_CANCELMODE: {
        auto* sender = dynamic_cast<TControl*>(TryHandleToObject(Integer(Message.LParam)));
        const bool ours = sender == this || sender == FListBox ||
                          (sender && (ContainsControl(sender) || FListBox->ContainsControl(sender)));
        if (!ours)
            CloseUp(false);
        // The message is passed on in either case; closing the list does not use it up.
        return false;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// The list

TCustomListboxQz* TCustomDBComboBoxQz::ListBox()
{
    if (FListBox)
        return FListBox;
    TObject* made = FListClass ? FListClass->Construct(this) : new TPopupListboxQz(this);
    FListBox = dynamic_cast<TCustomListboxQz*>(made);
    FListBox->SetVisible(false);
    FListBox->SetCtl3D(true);
    FListBox->SetHostedInEdit(true);
    FListBox->SetParent(this);
    FListBox->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        ListMouseUp(Sender, Button, Shift, X, Y);
    };
    FListBox->OnResize = [this](TObject*) {
        // Only a resize while the list is open and not being placed comes from the user; CloseUp
        // then remembers the new size.
        if (FDroppedDown && !FPlacingList)
            FListResized = true;
        if (FSizeGrip && FSizeGrip->GetWindowShowing())
            FSizeGrip->UpdatePosition();
    };
    FListBox->OnGetItemImageIndex = [this](TObject*, Integer Index, Integer& ImageIndex) {
        if (OnGetItemImageIndex)
            OnGetItemImageIndex(this, Index, ImageIndex);
    };
    return FListBox;
}

void TCustomDBComboBoxQz::ListMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y)
{
    // An item that stays open on execution (a check line) keeps the list.
    if (auto* popup = dynamic_cast<TPopupListboxQz*>(FListBox); popup && !popup->GetCloseUpRequested())
        return;
    // A release of the left button inside the list accepts the item; another button or a release
    // outside closes the list without a choice.
    CloseUp(Button == mbLeft && PtInRect(FListBox->GetClientRect(), Point(X, Y)));
}

Integer TCustomDBComboBoxQz::FittingListWidth()
{
    const HDC dc = GetDC(0);
    Integer widest = 0;
    {
        TCanvas canvas;
        canvas.SetHandle(dc);
        canvas.SetFont(TControl::GetFont());
        for (Integer i = 0; i < FItems->GetCount(); ++i)
            widest = std::max(widest, canvas.TextWidth(FItems->GetStrings(i)));
        // The canvas lets go of the handle before the DC is released below, so it never holds a
        // dead one.
        canvas.SetHandle(0);
    }
    ReleaseDC(0, dc);
    Integer width = widest + 5;
    if (GetImages())
        width += GetImages()->GetWidth() + 4;
    // Adds what the list's frame takes up. A widest text of 100, images 16 wide and a frame of 2
    // give 100 + 5 + 16 + 4 + 2 = 127.
    return width + FListBox->GetWidth() - FListBox->GetClientWidth();
}

void TCustomDBComboBoxQz::PlaceList()
{
    TDropDownBoxQz* box = GetDropDownBox();
    const Integer count = GetItemCount();
    FListBox->SetColor(GetListColor());
    FListBox->SetFont(GetListFont());
    FListBox->SetImages(GetImages());
    Integer rowHeight = FListBox->GetFontHeight();
    TCustomImageList* images = GetImages();
    // Rows grow to the images plus one pixel: a font height of 13 with images 16 high gives rows
    // of 17.
    if (images && GetEditImage()->GetUseImageHeight() && rowHeight < images->GetHeight() + 1)
        rowHeight = images->GetHeight() + 1;
    FListBox->SetItemHeight(rowHeight);
    if (auto* popup = dynamic_cast<TPopupListboxQz*>(FListBox)) {
        popup->SetItemsList(FItems.get());
        popup->SetCount(FItems->GetCount());
        // Three items with Rows at 7 show three rows; an empty list still shows one.
        popup->SetRowCount(std::min(box->GetRows(), std::max(count, 1)));
    }
    FListBox->SetItemIndex(FItemIndex < count ? FItemIndex : -1);
    // -1 fits the widest item, 0 and other negative values take the combo's width, and a positive
    // value is used as it is. The next line never lets the list be narrower than the combo: 80
    // under a combo of 120 becomes 120.
    Integer width = box->GetWidth() == -1 ? FittingListWidth() : box->GetWidth() <= 0 ? GetWidth() : box->GetWidth();
    FListBox->SetWidth(std::max(width, GetWidth()));
    TDropDownAlign align = box->GetAlign();
    // Right-to-left alignment mirrors left and right; a centred list has no side to swap.
    if (UseRightToLeftAlignment() && align != daCenter)
        align = align == daLeft ? daRight : daLeft;
    const TPoint at = PlaceDropDownUnderControl(this, FListBox, align);
    // Shown without being activated, so the focus stays in the edit and typing goes on there. The
    // size grip comes after this, since it compares the list's position with the combo's.
    SetWindowPos(FListBox->GetHandle(), HWND_TOP, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (box->GetSizable())
        ShowSizeGrip();
}

void TCustomDBComboBoxQz::ShowSizeGrip()
{
    if (!FSizeGrip) {
        FSizeGrip = new TSizeGripQz(this);
        FSizeGrip->SetTargetControl(FListBox);
    }
    // Both origins are in screen coordinates. The grip belongs at the edge away from the combo, so
    // its corner depends on whether the list opened above or below.
    const bool above = FListBox->GetClientOrigin().Y < GetClientOrigin().Y;
    FSizeGrip->SetGripCorner(above ? 1 : 2);
    FSizeGrip->HandleNeeded();
    FSizeGrip->UpdatePosition();
    FSizeGrip->SetWindowShowing(true);
    FSizeGrip->BringToFront();
}

void TCustomDBComboBoxQz::DropDown(TEditButtonQz* Button)
{
    if (FDroppedDown)
        return;
    // Without a given button, as on typing or a press on the edit, the first visible one with a
    // default action is shown pressed, the main button being tried first.
    if (!Button) {
        TEditButtonQz* main = GetEditButton();
        if (main->GetDefaultAction() && main->GetVisible()) {
            Button = main;
        } else {
            TEditButtonsQz* buttons = GetEditButtons();
            for (Integer i = 0; i < buttons->GetCount() && !Button; ++i)
                if (buttons->GetItem(i)->GetDefaultAction() && buttons->GetItem(i)->GetVisible())
                    Button = buttons->GetItem(i);
        }
        TEditButtonsBoxQz* buttonsBox = GetButtonsBox();
        for (Integer i = 0; Button && i < buttonsBox->GetButtonCount(); ++i)
            if (buttonsBox->Entry(i).Button == Button)
                BeginButtonPress(i, buttonsBox->Entry(i).Control);
    }
    // Fired before the list is built, so items the handler adds or changes are in it when it
    // opens.
    if (OnDropDown)
        OnDropDown(this);
    ListBox();
    FPlacingList = true;
    const auto placed = qScopeGuard([this] { FPlacingList = false; });
    PlaceList();
    // Set only after placing, so resizing the list above does not count as the user's, and index
    // changes are not passed to a list still being set up.
    FDroppedDown = true;
    FListResized = false;
    if (!GetButtonPressed())
        BeginButtonPress(0, nullptr);
}

void TCustomDBComboBoxQz::CloseUp(bool Accept)
{
    if (!FDroppedDown)
        return;
    // A drag still going on, in the list or elsewhere, is ended before its window disappears.
    if (TControl* capture = GetCaptureControl())
        capture->Perform(WM_CANCELMODE);
    // Has to be read before hiding, which takes the focus away from the list; the focus then
    // returns to the edit.
    const bool listFocused = FListBox->Focused();
    SetWindowPos(FListBox->GetHandle(), 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FListBox->SetVisible(false);
    if (FSizeGrip)
        FSizeGrip->SetWindowShowing(false);
    if (FListResized) {
        TDropDownBoxQz* box = GetDropDownBox();
        // The user's size is put into the drop-down box, so the next drop uses it again.
        if (auto* popup = dynamic_cast<TPopupListboxQz*>(FListBox))
            box->SetRows(popup->GetVisibleRowCount());
        box->SetWidth(FListBox->GetWidth());
    }
    if (listFocused)
        SetFocus();
    // Cleared before the item is taken over, so SetItemIndexInternal no longer writes to the
    // hidden list.
    FDroppedDown = false;
    {
        // A data set that refuses the edit must not leave the button latched.
        const auto release = qScopeGuard([this] { EndButtonPress(); });
        if (CloseUpHook)
            CloseUpHook(this, Accept);
        // A read-only combo or a dataset that refuses the edit keeps its old item. The choice
        // changes only the control here; unlike SetItemIndex, it does not call UpdateData.
        if (Accept && !GetReadOnly() && GetDataLink()->Edit()) {
            SetItemIndexInternal(FListBox->GetItemIndex());
            if (GetFocusedMode())
                SelectAll();
        }
    }
    // Fired last, when the list is hidden, the button released and the new item already in place.
    if (OnCloseUp)
        OnCloseUp(this, Accept);
}

// ---------------------------------------------------------------------------
// Publishing

void TDBComboBoxQz::PublishProperties(TPropPublisher& p)
{
    using C = TDBComboBoxQz;
    TDBEditQz::PublishProperties(p);
    p.Add("CaseInsensitiveTextSearch", &C::GetCaseInsensitiveTextSearch, &C::SetCaseInsensitiveTextSearch)
        .Default(true);
    p.Add("DropDownBox", &C::GetDropDownBox, &C::SetDropDownBox);
    p.Add("EditButton", &C::GetEditButton, &C::SetEditButton);
    p.Add("Items", &C::GetItems, &C::SetItems);
    p.Add("KeyItems", &C::GetKeyItems, &C::SetKeyItems);
    // Streamed only when set explicitly; otherwise the value goes on being derived from KeyItems
    // and OnNotInList after loading.
    p.Add("LimitTextToListValues", &C::GetLimitTextToListValues, &C::SetLimitTextToListValues)
        .Stored(&C::GetLimitTextToListValuesStored);
    p.Event("OnButtonClick", "TButtonClickEventQz", &C::OnButtonClick);
    p.Event("OnButtonDown", "TButtonDownEventQz", &C::OnButtonDown);
    p.Event("OnCloseUp", "TCloseUpEventQz", &C::OnCloseUp);
    p.Event("OnDropDown", "TNotifyEvent", &C::OnDropDown);
    p.Event("OnGetItemImageIndex", "TListGetImageIndexEventQz", &C::OnGetItemImageIndex);
    p.Event("OnNotInList", "TNotInListEventQz", &C::OnNotInList);
}
