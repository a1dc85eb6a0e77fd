#include "DBCtrlsQzRichEdit.h"

#include "ClassesFiler.h"
#include "RichText.h"
#include "Themes.h"

#include <QScopeGuard>

// Called for a button with the default action once nothing else has handled its press or click;
// while it is empty, such a button does nothing more.
TRichButtonActionHookQz RichButtonActionHookQz;
// While null, the drop-down gets no form from here and an ellipsis click opens nothing, though the
// click still counts as handled.
TClass RichDropDownFormClassQz = nullptr;

namespace {

// Memo fields hold formatted text as blobs do, though the data layer keeps
// them as strings.
bool IsBlobField(TField* Field)
{
    // A null field gives false, so callers pass GetField() unchecked.
    return Field && (Field->IsBlob() || dynamic_cast<TMemoField*>(Field));
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TCustomDBRichEditQz::TCustomDBRichEditQz(TComponent* AOwner) : inherited(AOwner)
{
    // Read-only until RichEditingChange or CMEnter finds that the data may be changed.
    TCustomRichEdit::SetReadOnly(true);
    FDataLink->OnDataChange = [this](TObject* Sender) { RichDataChange(Sender); };
    FDataLink->OnEditingChange = [this](TObject* Sender) { RichEditingChange(Sender); };
    FDataLink->OnUpdateData = [this](TObject* Sender) { RichUpdateData(Sender); };
    FButtonsBox = new TEditButtonsBoxQz(this);
    // Empty and hidden until LayoutButtonsBox finds that the buttons need some width.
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
    FEditButtons.reset(CreateEditButtons());
    FEditButtons->OnItemsChanged = [this](TCollectionItem*) { UpdateButtons(); };
    // Asks each image list to announce its destruction, so that Notification can pass it to
    // ForgetButtonComponent before a button uses a dead list.
    FEditButtons->OnImagesChanged = [this](TEditButtonQz*, TCustomImageList*) {
        for (Integer i = 0; i < FEditButtons->GetCount(); ++i) {
            TEditButtonImagesQz* images = FEditButtons->GetItem(i)->GetImages();
            for (TCustomImageList* list : {images->GetNormalImages(), images->GetHotImages(),
                                           images->GetPressedImages(), images->GetDisabledImages()})
                if (list)
                    list->FreeNotification(this);
        }
        Invalidate();
    };
    FAttachedLabel.Attach(this);
}

TCustomDBRichEditQz::~TCustomDBRichEditQz()
{
    // Set first, so that removals announced during the teardown no longer reach the buttons in
    // Notification. The link goes next, ending data callbacks, and the box goes before
    // FEditButtons because its entries point to those buttons.
    FDestroying = true;
    FDataLink.reset();
    delete FButtonsBox;
    FButtonsBox = nullptr;
    FEditButtons.reset();
    FAttachedLabel.Free();
}

TEditButtonsQz* TCustomDBRichEditQz::CreateEditButtons()
{
    return new TEditButtonsQz(this, TVisibleEditButtonQz::StaticClass());
}

void TCustomDBRichEditQz::CreateButtonControl(TEditButtonControlQz*& Control)
{
    Control = new TEditButtonControlQz(this);
    // csReplicatable allows the button to be drawn as a paint copy; csOpaque promises that it
    // fills its whole area, so nothing behind it needs painting.
    Control->ControlStyle().Include(csReplicatable);
    Control->SetBounds(0, 0, 10, 17);
    Control->SetVisible(true);
    Control->ControlStyle().Include(csOpaque);
}

void TCustomDBRichEditQz::CreateParams(TCreateParams& Params)
{
    TCustomRichEdit::CreateParams(Params);
    // The buttons box is a child window; without this style the edit would paint its text over it.
    Params.Style |= WS_CLIPCHILDREN;
}

void TCustomDBRichEditQz::CreateWnd()
{
    {
        // EMSetCharFormat reads this counter: a format message sent while the window is being made
        // must not put the record into edit state. The guard lowers it even when creation throws.
        ++FCreatingWnd;
        const auto done = qScopeGuard([this] { --FCreatingWnd; });
        TCustomRichEdit::CreateWnd();
    }
    UpdateButtons();
    // The pending text is taken out before it is loaded, so a later window creation cannot load it
    // a second time.
    if (FHasPendingRtf) {
        FHasPendingRtf = false;
        LoadRtf(std::exchange(FPendingRtf, String()));
    }
}

void TCustomDBRichEditQz::DestroyWnd()
{
    // Must run before the inherited call, while the window still has the text. Saving it as RTF
    // carries the formatting over to the next window.
    FPendingRtf = GetRtfText();
    FHasPendingRtf = true;
    TCustomRichEdit::DestroyWnd();
}

void TCustomDBRichEditQz::DefineProperties(TFiler* Filer)
{
    TCustomRichEdit::DefineProperties(Filer);
    // Only an unbound edit stores its text with the form; a bound one gets it from the field. Text
    // read back before the window exists waits in FPendingRtf.
    const bool stored = HandleAllocated() && GetLines()->GetCount() > 0 && IsDataIndependent();
    Filer->DefineProperty(
        "RtfText", [this](TReader* Reader) { SetRtfText(Reader->ReadString()); },
        [this](TWriter* Writer) { Writer->WriteString(GetRtfText()); }, stored);
}

// ---------------------------------------------------------------------------
// Properties

void TCustomDBRichEditQz::SetAutoDisplay(bool Value)
{
    if (FAutoDisplay == Value)
        return;
    // Turning it on loads a memo that shows just its caption; turning it off leaves the text
    // already shown.
    FAutoDisplay = Value;
    if (Value)
        LoadMemo();
}

bool TCustomDBRichEditQz::IsDataIndependent()
{
    return FDataLink->GetDataIndependent();
}

void TCustomDBRichEditQz::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // Removals can arrive before FEditButtons is made or while the control is being destroyed;
    // both are skipped.
    if (Operation != opRemove || FDestroying || !FEditButtons)
        return;
    for (Integer i = 0; i < FEditButtons->GetCount(); ++i)
        ForgetButtonComponent(FEditButtons->GetItem(i), AComponent);
}

// ---------------------------------------------------------------------------
// Reading and writing

String TCustomDBRichEditQz::GetRtfText()
{
    TMemoryStream stream;
    GetLines()->SaveToStream(&stream);
    // Latin-1 maps each byte to one character and LoadRtf maps it back, so the RTF bytes survive
    // the round trip through String.
    return QString::fromLatin1(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

void TCustomDBRichEditQz::LoadRtf(const String& S)
{
    // Text that is not RTF, such as a memo filled by a plain editor, is shown as it stands.
    if (!IsRtfText(S)) {
        SetText(S);
        return;
    }
    const QByteArray bytes = S.toLatin1();
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    // Writing leaves the position at the end, where a load would find nothing to read.
    stream.SetPosition(0);
    GetLines()->LoadFromStream(&stream);
}

void TCustomDBRichEditQz::SetRtfText(const String& S)
{
    const bool independent = IsDataIndependent();
    // A bound edit changes only in edit state; when the dataset refuses it, both text and field
    // stay as they were.
    if (!independent && !BeginEditing())
        return;
    if (HandleAllocated()) {
        LoadRtf(S);
    } else {
        FPendingRtf = S;
        FHasPendingRtf = true;
    }
    if (!independent) {
        // Only marks the change: the field gets the text later, when the link asks RichUpdateData
        // for it.
        FDataLink->Modified();
        return;
    }
    try {
        RichUpdateData(this);
    } catch (...) {
        FDataLink->Reset();
        throw;
    }
}

void TCustomDBRichEditQz::RichDataChange(TObject*)
{
    TField* field = GetField();
    if (field && !IsBlobField(field)) {
        // The focused, modifiable edit shows the text to be edited, otherwise the formatted one:
        // 1234.5 against 1,234.50, for example.
        SetText(FFocused && FDataLink->CanModify() ? field->GetText() : field->GetDisplayText());
        FMemoLoaded = true;
    } else if (field) {
        // A blob is loaded when AutoDisplay asks for it, or when it was already loaded and the
        // record is being edited.
        if (FAutoDisplay || (FDataLink->GetEditing() && FMemoLoaded)) {
            // This change comes from BeginEditing itself and the value is the same; loading it
            // again would lose the caret and selection just as the user starts typing.
            if (FEditStarting && FEditStartText == field->GetAsString())
                return;
            // Cleared first: LoadMemo skips a loaded memo, and Change would take the loading for
            // an edit and mark the link modified.
            FMemoLoaded = false;
            LoadMemo();
        } else {
            // A field labelled Notes shows as (Notes) until Enter or a double click loads it. The
            // flag is cleared after SetText because Change sets it.
            SetText(QStringLiteral("(%1)").arg(field->GetDisplayLabel()));
            FMemoLoaded = false;
        }
    } else if (!IsDataIndependent()) {
        // A bound edit without a field shows its name at design time and nothing at run time. An
        // unbound edit keeps its text.
        SetText(GetComponentState().Contains(csDesigning) ? GetName() : String());
        FMemoLoaded = false;
    }
    // RDW_FRAME repaints the border too, which a plain invalidation leaves out.
    if (HandleAllocated())
        RedrawWindow(GetHandle(), nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    FAttachedLabel.Refresh();
}

void TCustomDBRichEditQz::LoadMemo()
{
    TField* field = GetField();
    if (!FMemoLoaded && IsBlobField(field)) {
        try {
            LoadRtf(field->GetAsString());
            FMemoLoaded = true;
        } catch (const EOutOfResources& e) {
            // The error text takes the place of the content. As the memo stays unloaded, this text
            // cannot be edited, and Enter or a double click tries again.
            SetText("(" + e.Message() + ")");
            FMemoLoaded = false;
        }
    }
    // Read-only depends on FMemoLoaded, so it is worked out again after each attempt.
    RichEditingChange(this);
}

void TCustomDBRichEditQz::RichEditingChange(TObject*)
{
    // An unbound edit follows the link's ReadOnly alone. A bound one also needs edit state and
    // loaded content, so that a caption is never typed into.
    if (IsDataIndependent())
        TCustomRichEdit::SetReadOnly(FDataLink->GetReadOnly());
    else
        TCustomRichEdit::SetReadOnly(!(FDataLink->GetEditing() && FMemoLoaded));
}

// The reload that entering edit state causes keeps the text being edited.
bool TCustomDBRichEditQz::BeginEditing()
{
    if (FDataLink->GetEditing())
        return true;
    TField* field = GetField();
    if (!IsBlobField(field))
        return FDataLink->Edit();
    // RichDataChange compares the field with this copy while Edit runs: an equal value keeps the
    // text on screen, a different one is loaded. The guard ends the comparison even when Edit
    // throws.
    FEditStartText = field->GetAsString();
    FEditStarting = true;
    const auto done = qScopeGuard([this] {
        FEditStarting = false;
        FEditStartText.clear();
    });
    return FDataLink->Edit();
}

void TCustomDBRichEditQz::RichUpdateData(TObject*)
{
    if (IsDataIndependent())
        return;
    TField* field = GetField();
    // Blob and memo fields receive the RTF with its formatting, other fields the bare text.
    if (IsBlobField(field))
        field->SetAsString(GetRtfText());
    else if (field)
        field->SetAsString(GetText());
}

// ---------------------------------------------------------------------------
// Input

void TCustomDBRichEditQz::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomRichEdit::KeyDown(Key, Shift);
    if (!FMemoLoaded)
        return;
    // Keys that change the text. The shift state is compared exactly, so Shift+Insert counts as a
    // paste while Insert alone passes. When editing cannot start, the key is dropped.
    const bool changes = Key == VK_DELETE || Key == VK_BACK || (Key == VK_INSERT && Shift == TShiftState{ssShift}) ||
                         ((Key == 'V' || Key == 'X') && Shift == TShiftState{ssCtrl});
    if (changes && !BeginEditing())
        Key = 0;
}

void TCustomDBRichEditQz::KeyPress(Char& Key)
{
    TCustomRichEdit::KeyPress(Key);
    const ushort code = Key.unicode();
    // Only a caption is shown: Enter loads the content, and this and other characters are
    // swallowed.
    if (!FMemoLoaded) {
        if (code == 13)
            LoadMemo();
        Key = Char();
        return;
    }
    TField* field = GetField();
    // From the space up, the field decides: a letter typed for a numeric field beeps and is
    // dropped. Control codes skip this test.
    if (code >= 32 && field && !field->IsValidChar(Key)) {
        MessageBeep(0);
        Key = Char();
        return;
    }
    // Backspace, Tab, line feed, Enter, Ctrl+V, Ctrl+X and printable characters need edit state
    // first. Escape (27) is not among them and resets the link instead.
    const bool changes = code == 8 || code == 9 || code == 10 || code == 13 || code == 22 || code == 24 || code >= 32;
    if (changes && !BeginEditing())
        Key = Char();
    else if (code == 27)
        FDataLink->Reset();
}

void TCustomDBRichEditQz::Change()
{
    // Without the ENM_CHANGE bit the change is ignored, as during a mouse press in WndProc.
    if (!(FEventMask & ENM_CHANGE))
        return;
    // A change while the memo is unloaded comes from filling the window, not from the user, so the
    // link is not marked. Code that puts in a caption clears the flag again afterwards.
    if (FMemoLoaded)
        FDataLink->Modified();
    FMemoLoaded = true;
    TCustomRichEdit::Change();
}

void TCustomDBRichEditQz::WMEditCommand(TMessageView& Message)
{
    // The command is dropped when the record cannot enter edit state.
    if (BeginEditing())
        TCustomRichEdit::Dispatch(Message.Message);
}

void TCustomDBRichEditQz::EMSetCharFormat(TMessageView& Message)
{
    // Formatting counts as an edit, except for the format messages sent while CreateWnd is
    // running. The message is passed on in both cases.
    if (FCreatingWnd == 0)
        BeginEditing();
    TCustomRichEdit::Dispatch(Message.Message);
}

void TCustomDBRichEditQz::EMSetParaFormat(TMessageView& Message)
{
    BeginEditing();
    TCustomRichEdit::Dispatch(Message.Message);
}

void TCustomDBRichEditQz::EMGetEventMask(TMessageView& Message)
{
    // The mask lives in FEventMask, where Change tests it, and not in the window.
    Message.Message.Result = LRESULT(FEventMask);
}

void TCustomDBRichEditQz::EMSetEventMask(TMessageView& Message)
{
    // The sender gets the previous mask back, as EM_SETEVENTMASK defines.
    Message.Message.Result = LRESULT(std::exchange(FEventMask, DWORD(Message.Message.LParam)));
}

void TCustomDBRichEditQz::SetChangeNotify(bool Value)
{
    DWORD mask = DWORD(Perform(EM_GETEVENTMASK, 0, 0));
    // Only the ENM_CHANGE bit (1) is touched: turning it off makes 0x80001 into 0x80000, and the
    // other notifications stay.
    mask = Value ? mask | ENM_CHANGE : mask & ~DWORD(ENM_CHANGE);
    Perform(EM_SETEVENTMASK, 0, LPARAM(mask));
}

void TCustomDBRichEditQz::WMLButtonDblClk(TMessageView& Message)
{
    // On a caption the double click loads the content; on loaded text it selects as usual.
    if (!FMemoLoaded)
        LoadMemo();
    else
        TCustomRichEdit::Dispatch(Message.Message);
}

// A press selects or places the caret: no change to notify.
void TCustomDBRichEditQz::WndProc(TMessage& Message)
{
    if (Message.Msg != WM_LBUTTONDOWN && Message.Msg != WM_RBUTTONDOWN && Message.Msg != WM_MBUTTONDOWN) {
        TCustomRichEdit::WndProc(Message);
        return;
    }
    // The mask messages sent here come back through WndProc and leave by the branch above, so they
    // do not recurse.
    SetChangeNotify(false);
    const auto restore = qScopeGuard([this] { SetChangeNotify(true); });
    TCustomRichEdit::WndProc(Message);
}

void TCustomDBRichEditQz::CMEnter(TMessageView& Message)
{
    if (!FFocused) {
        // Set before the reset, because RichDataChange then picks the field's edit text in place
        // of its display text.
        FFocused = true;
        FDataLink->Reset();
    }
    TCustomRichEdit::Dispatch(Message.Message);
    // Opened before edit state begins, so that the first key reaches the control and BeginEditing
    // can start the edit.
    if (FDataLink->CanModify())
        TCustomRichEdit::SetReadOnly(false);
}

void TCustomDBRichEditQz::CMExit(TMessageView& Message)
{
    // Writes pending text to the field. When the field refuses it, the focus comes back and
    // FFocused stays set, so the user can correct the text.
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        SetFocus();
        throw;
    }
    FFocused = false;
    TCustomRichEdit::Dispatch(Message.Message);
}

// ---------------------------------------------------------------------------
// Layout

TRect TCustomDBRichEditQz::GetButtonsBoxRect()
{
    TRect r = GetClientRect();
    const Integer width = FButtonsBox->GetTotalWidth();
    // This border is drawn inside the client area, so the box keeps one pixel away from it. With a
    // client of 200 by 100 and buttons 17 wide, the box spans 182 to 199 across and 1 to 99 down.
    if (!GetCtl3D() && GetBorderStyle() == bsSingle) {
        r.Top += 1;
        r.Bottom -= 1;
        r.Right -= 1;
    }
    if (UseRightToLeftAlignment())
        r.Right = r.Left + width;
    else
        r.Left = r.Right - width;
    return r;
}

TRect TCustomDBRichEditQz::GetEditRect()
{
    TRect r = GetClientRect();
    // A hidden box takes no room, whatever width it last had.
    const Integer width = FButtonsBox->GetVisible() ? FButtonsBox->GetWidth() : 0;
    if (UseRightToLeftAlignment())
        r.Left += width;
    else
        r.Right -= width;
    if (ThemeServices()->ThemesEnabled() && !GetCtl3D() && GetBorderStyle() == bsSingle) {
        // The low word is the left margin and the high word the right one, each reduced by a
        // pixel: margins of 3 and 5 move the left edge in by 2 and the right edge by 4.
        const DWORD margins = DWORD(Perform(EM_GETMARGINS, 0, 0));
        r.Left += Integer(margins & 0xFFFF) - 1;
        r.Right += 1 - Integer(margins >> 16);
    }
    return r;
}

void TCustomDBRichEditQz::UpdateEditRect()
{
    TRect r = GetEditRect();
    // Keeps the text out from under the buttons. EM_SETRECTNP does not redraw; UpdateButtons
    // invalidates afterwards.
    Perform(EM_SETRECTNP, 0, LPARAM(&r));
    Perform(WM_USER + 49, 0, 0);
}

void TCustomDBRichEditQz::LayoutButtonsBox()
{
    FButtonsBox->BeginLayout();
    {
        const auto unlock = qScopeGuard([this] { FButtonsBox->EndLayout(); });
        FButtonsBox->SetButtonCount(FEditButtons->GetCount());
        FButtonsBox->SetHeightLimit(GetButtonsBoxRect().Height());
        for (Integer i = 0; i < FEditButtons->GetCount(); ++i)
            FButtonsBox->SetButton(i, FEditButtons->GetItem(i));
    }
    // Measured after the guard has ended the layout. Without any width the box is hidden, and
    // GetEditRect gives its room back to the text.
    if (FButtonsBox->GetTotalWidth() <= 0) {
        FButtonsBox->SetVisible(false);
        return;
    }
    FButtonsBox->SetBoundsRect(GetButtonsBoxRect());
    FButtonsBox->SetVisible(true);
}

// Only the first passive button takes the default action: every button
// after a passive one counts as not passive.
void TCustomDBRichEditQz::UpdateButtonStates()
{
    FButtonsBox->SetActive(true);
    FButtonsBox->UpdateButtonsState();
    bool passiveSeen = false;
    for (Integer i = 0; i < FEditButtons->GetCount(); ++i) {
        TEditButtonQz* button = FEditButtons->GetItem(i);
        TDropDownFormCallParamsQz* params = button->GetDropDownFormParams();
        // Passive means no click or down handler and no form, given directly or by class name. Of
        // three buttons where only the first has OnClick, the second gets the default action and
        // the third does not.
        const bool passive = !passiveSeen && !button->OnClick && !button->OnDown && !params->GetDropDownForm() &&
                             params->GetDropDownFormClassName().isEmpty();
        passiveSeen = passiveSeen || passive;
        button->SetComputedDefaultAction(passive);
    }
}

void TCustomDBRichEditQz::UpdateButtons()
{
    // Without a window there is no client area to lay out; CreateWnd calls this again.
    if (!HandleAllocated() || !FEditButtons)
        return;
    // The box is placed first because UpdateEditRect reads its width and visibility.
    LayoutButtonsBox();
    UpdateButtonStates();
    UpdateEditRect();
    Invalidate();
}

void TCustomDBRichEditQz::WMSize(TMessageView& Message)
{
    // The inherited handling comes first, so that the layout works with the new client size.
    TCustomRichEdit::Dispatch(Message.Message);
    UpdateButtons();
}

// ---------------------------------------------------------------------------
// Buttons

TEditButtonQz* TCustomDBRichEditQz::ButtonOfControl(TObject* Control)
{
    // Finds the button by the control that sent the event; null means the sender is not in the
    // box.
    for (Integer i = 0; i < FButtonsBox->GetButtonCount(); ++i)
        if (FButtonsBox->Entry(i).Control == Control)
            return FButtonsBox->Entry(i).Button;
    return nullptr;
}

void TCustomDBRichEditQz::ShowDropDownForm(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)
{
    // Takes the focus before the press is handled, so that CMEnter has prepared the link when a
    // form opens. Then OnDown, the button's own form, its menu and the default action are tried in
    // turn until one sets Handled.
    if (CanFocus())
        SetFocus();
    Handled = false;
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    TEditButtonQz* button = ButtonOfControl(Sender);
    if (!button || !control)
        return;
    if (button->OnDown)
        button->OnDown(this, TopButton, AutoRepeat, Handled);
    if (!Handled)
        RunButtonDropDown(button, control, Handled);
    if (!Handled && button->GetDropdownMenu()) {
        TPopupMenu* menu = button->GetDropdownMenu();
        // The menu opens under the button, from its right edge when right-aligned: at (17, 20)
        // within a button 17 wide and 20 high.
        const TPoint at = control->ClientToScreen(
            Point(menu->GetAlignment() == paRight ? control->GetWidth() : 0, control->GetHeight()));
        menu->Popup(at.X, at.Y);
        PeekClickOnControl(control);
        // The menu's own message loop took the mouse release, so the button is sent one; otherwise
        // it would stay pressed.
        control->Perform(WM_LBUTTONUP);
        Handled = true;
    }
    if (!Handled && button->GetDefaultAction() && RichButtonActionHookQz)
        RichButtonActionHookQz(this, button, control, Handled, true);
}

void TCustomDBRichEditQz::FillCallContext(TEditButtonQz* Button, TEditButtonControlQz* Control)
{
    // The parameters belong to the button, so they are filled with this control's data before each
    // opening.
    TDropDownFormCallParamsQz* params = Button->GetDropDownFormParams();
    params->EditButton = Button;
    params->EditButtonControl = Control;
    params->EditControl = this;
    params->OnOpenDropDownForm = OnOpenDropDownForm;
    // The buttons are released before the result is written back, so that
    // a result the field refuses leaves them working.
    params->OnReleaseButtonControls = [this] { ReleaseButtonControls(); };
    params->OnCloseDropDownForm = [this](TControl* EditControl, TEditButtonQz* Button, bool Accept,
                                         TCustomForm* Form, TDynVarsQz* DynParams) {
        RichDropDownClosed(EditControl, Button, Accept, Form, DynParams);
    };
    params->DataLink = FDataLink.get();
    params->Field = GetField();
    // An accepted result goes through SetRtfText, and so needs edit state and marks the link
    // modified like typed text.
    params->ValueSetter = [this](const Variant& Value) { SetRtfText(VarToStr(Value)); };
    params->ValueGetter = [this] { return Variant(GetRtfText()); };
    // Cleared on each call; RichButtonActionHook sets its own source of the form afterwards, and
    // would lose it if it came before.
    params->OnGetDropDownForm = nullptr;
}

void TCustomDBRichEditQz::RunButtonDropDown(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled)
{
    FillCallContext(Button, Control);
    Button->GetDropDownFormParams()->ShowDropDownForm(Handled);
}

void TCustomDBRichEditQz::ReleaseButtonControls()
{
    for (Integer i = 0; i < FButtonsBox->GetButtonCount(); ++i)
        if (TEditButtonControlQz* control = FButtonsBox->Entry(i).Control)
            control->SetAlwaysDown(false);
}

void TCustomDBRichEditQz::RichDropDownClosed(TControl* EditControl, TEditButtonQz* Button, bool Accept,
                                             TCustomForm* Form, TDynVarsQz* DynParams)
{
    // The buttons are up again before the user's handler runs, even if that handler throws.
    ReleaseButtonControls();
    if (OnCloseDropDownForm)
        OnCloseDropDownForm(EditControl, Button, Accept, Form, DynParams);
}

void TCustomDBRichEditQz::ReleaseMainButton()
{
    if (FButtonsBox->GetButtonCount() > 0 && FButtonsBox->Entry(0).Control)
        FButtonsBox->Entry(0).Control->SetAlwaysDown(false);
}

void TCustomDBRichEditQz::EditButtonClick(TObject* Sender)
{
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    TEditButtonQz* button = ButtonOfControl(Sender);
    if (button) {
        bool handled = false;
        // The button's own click comes first; the default action follows only if it was left
        // unhandled.
        button->Click(Sender, handled);
        if (!handled && RichButtonActionHookQz && button->GetDefaultAction())
            RichButtonActionHookQz(this, button, control, handled, false);
    }
    FSkipNextClick = false;
}

void TCustomDBRichEditQz::EditButtonMouseMove(TObject* Sender, TMouseButton, TShiftState, Integer X, Integer Y)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    if (control && !PtInRect(control->GetClientRect(), Point(X, Y)))
        FSkipNextClick = false;
}

void TCustomDBRichEditQz::CreateRichDropDownForm(TCustomForm*& Form, bool& FreeFormOnClose)
{
    Form = RichDropDownFormClassQz ? TCustomDropDownFormQz::GetSharedInstance(RichDropDownFormClassQz) : nullptr;
    // The instance is shared with other edits, so closing must not free it. Without a form the
    // caller's choice stands.
    if (Form)
        FreeFormOnClose = false;
}

void RichButtonActionHook(TCustomDBRichEditQz* RichEdit, TEditButtonQz* Button, TEditButtonControlQz* Control,
                          bool& Handled, bool Down)
{
    const TEditButtonStyleQz style = Button->GetStyle();
    // A press opens the drop-down styles, while the ellipsis waits for the full click and opens
    // the editor modally.
    if (Down && (style == ebsDropDownQz || style == ebsAltDropDownQz)) {
        RichEdit->FillCallContext(Button, Control);
        TDropDownFormCallParamsQz* params = Button->GetDropDownFormParams();
        params->OnGetDropDownForm = [RichEdit](TCustomForm*& Form, bool& FreeFormOnClose) {
            RichEdit->CreateRichDropDownForm(Form, FreeFormOnClose);
        };
        params->ShowDropDownForm(Handled);
    } else if (!Down && style == ebsEllipsisQz) {
        auto* form = RichDropDownFormClassQz ? TCustomDropDownFormQz::GetSharedInstance(RichDropDownFormClassQz)
                                             : nullptr;
        // The cast gives null both for a missing form and for one that takes no parameters, so one
        // test covers the two.
        auto* holder = dynamic_cast<IDynParamsHolderQz*>(form);
        if (holder) {
            // The editor is shared: its read-only state is this control's,
            // not the one the previous caller left.
            TFieldDataLinkQz* link = RichEdit->GetDataLink();
            form->SetReadOnly(link->GetReadOnly() || !link->CanModify());
            TDynVarsQz bag(nullptr);
            bag.AddDynVar(String(), Variant(RichEdit->GetRtfText()));
            holder->SetDynParams(&bag);
            // The form outlives this local bag. The guard, declared after it, detaches the bag
            // before it is destroyed, also when ShowModal or the write-back throws.
            const auto detach = qScopeGuard([holder] { holder->SetDynParams(nullptr); });
            if (form->ShowModal() == mrOk) {
                // Read while the form still holds its parameters; a result other than mrOk leaves
                // the text unchanged.
                TDynVarsQz* result = holder->GetDynParams();
                RichEdit->SetRtfText(VarToStr(result->GetItem(0)->GetValue()));
            }
        }
        // Set even when the editor was cancelled or there was none to open.
        Handled = true;
    }
}

// ---------------------------------------------------------------------------
// The attached label

String TCustomDBRichEditQz::GetDisplayName()
{
    TField* field = GetField();
    // The attached label follows the field's caption; RichDataChange refreshes it when the data
    // changes.
    return field ? field->GetDisplayLabel() : GetName();
}

