// The edit's buttons: layout, states, button down and click, drop-down
// forms and menus, the default action, and the recently-entered list.
#include "DBCtrlsQz.h"

#include "Forms.h"
#include "DBCtrlsQzDBImage.h"
#include "DBCtrlsQzRichEdit.h"
#include "MemoEditFormsQz.h"
#include "Menus.h"
#include "RichEditFormsQz.h"

#include <QScopeGuard>

// Runs the buttons of an edit and the drop-down list of earlier entries. A layout hands the edit's
// button objects to the box, whose controls report back presses and clicks. A press passes through
// the event handler, the button's form, its menu and the default action, each tried only while
// Handled is false; a click has a similar chain. The press in progress is shared state that a
// closing form releases, and the list has its own open flag. InitializeDBCtrlsQz must run first,
// or the default action and the shared memo form stay null and are skipped.
TEditButtonDefaultActionQz EditButtonDefaultActionQz;
// While this is null there is no shared memo editor: the drop-down gets no form from
// CreateMemoDropDownForm, and an ellipsis button's default action returns without effect.
TClass MemoDropDownFormClassQz = nullptr;

// Clears the button's references to a component that is going away. Every slot is tested by
// itself, because one image list may serve several states.
void ForgetButtonComponent(TEditButtonQz* Button, TComponent* AComponent)
{
    if (AComponent == Button->GetDropdownMenu())
        Button->SetDropdownMenu(nullptr);
    TEditButtonImagesQz* images = Button->GetImages();
    if (AComponent == images->GetNormalImages())
        images->SetNormalImages(nullptr);
    if (AComponent == images->GetHotImages())
        images->SetHotImages(nullptr);
    if (AComponent == images->GetPressedImages())
        images->SetPressedImages(nullptr);
    if (AComponent == images->GetDisabledImages())
        images->SetDisabledImages(nullptr);
}

// ---------------------------------------------------------------------------
// Layout and states

void TCustomDBEditQz::ButtonsChanged()
{
    LayoutEditButtons();
    UpdateEditButtonsState();
    // The text rectangle comes last, when the box already has its new width and visibility.
    SetTextRect();
}

TRect TCustomDBEditQz::ButtonsRect()
{
    const Integer width = GetClientWidth();
    const Integer height = GetClientHeight();
    const Integer box = FButtonsBox->GetTotalWidth();
    // Without Ctl3D a single border takes one pixel inside the client area, so the box keeps clear
    // of it. A client of 121 × 21 and a box 18 wide give (102, 1, 120, 20), and (103, 0, 121, 21)
    // in the other case.
    TRect rect = !GetCtl3D() && GetBorderStyle() == bsSingle ? Rect(width - box - 1, 1, width - 1, height - 1)
                                                             : Rect(width - box, 0, width, height);
    if (UseRightToLeftAlignment())
        rect = Rect(width - rect.Right, rect.Top, width - rect.Left, rect.Bottom);
    return rect;
}

// Passes the edit's buttons to the box as entries, then sizes and shows the box by the width that
// results. Entry 0 is the edit's main button, and item i of the collection becomes entry i + 1.
void TCustomDBEditQz::LayoutEditButtons()
{
    TEditButtonsQz* buttons = GetEditButtons();
    FButtonsBox->BeginLayout();
    {
        // The guard ends the lock when this block is left, also by an exception. The box lays
        // itself out at that point, so its total width is up to date only after the block.
        const auto unlock = qScopeGuard([this] { FButtonsBox->EndLayout(); });
        FButtonsBox->SetButtonCount(buttons->GetCount() + 1);
        FButtonsBox->SetFlat(FFlat);
        // The rectangle's height does not depend on the width of the box, so it can be used before
        // the new width is known.
        FButtonsBox->SetHeightLimit(ButtonsRect().Height());
        FButtonsBox->SetButton(0, GetEditButton());
        for (Integer i = 0; i < buttons->GetCount(); ++i)
            FButtonsBox->SetButton(i + 1, buttons->GetItem(i));
    }
    // With no width to show, the box is hidden and keeps its old bounds.
    if (FButtonsBox->GetTotalWidth() <= 0) {
        FButtonsBox->SetVisible(false);
        return;
    }
    FButtonsBox->SetBoundsRect(ButtonsRect());
    FButtonsBox->SetVisible(true);
}

// The box's colour and enabled state are its own and follow neither the
// edit's colour nor its enabling, so those changes do not run this: it
// would change nothing.
void TCustomDBEditQz::UpdateEditButtonsState()
{
    // The active flag must be set first, since UpdateButtonsState hands it on to the controls.
    FButtonsBox->SetActive(FBorderShown);
    FButtonsBox->UpdateButtonsState();
    GetEditButton()->SetComputedDefaultAction(IsButtonPassive(GetEditButton()));
    TEditButtonsQz* buttons = GetEditButtons();
    for (Integer i = 0; i < buttons->GetCount(); ++i)
        buttons->GetItem(i)->SetComputedDefaultAction(IsButtonPassive(buttons->GetItem(i)));
}

// Tells whether a button should fall back on the default action. The main button does so whenever
// it is visible; another one only if it has no handler, form, form class or menu of its own.
bool TCustomDBEditQz::IsButtonPassive(TEditButtonQz* Button)
{
    if (Button == GetEditButton())
        return Button->GetVisible();
    return !Button->OnClick && !Button->OnDown && !Button->GetDropDownFormParams()->GetDropDownForm() &&
           Button->GetDropDownFormParams()->GetDropDownFormClassName().isEmpty() && !Button->GetDropdownMenu();
}

void TCustomDBEditQz::CreateButtonControl(TEditButtonControlQz*& Control)
{
    // The edit owns the control, while the box becomes its parent and deletes it when the number
    // of buttons shrinks. The size set here is provisional, as the layout replaces it for a
    // visible button.
    Control = new TEditButtonControlQz(this);
    Control->ControlStyle().Include(csReplicatable);
    Control->SetBounds(0, 0, 10, 17);
    Control->SetVisible(true);
    Control->SetTransparent(false);
}

// Handlers receive only the control as sender, and this leads back to its button. The result is
// null when no entry holds that control.
TEditButtonQz* TCustomDBEditQz::ButtonOfControl(TObject* Control)
{
    for (Integer i = 0; i < FButtonsBox->GetButtonCount(); ++i)
        if (FButtonsBox->Entry(i).Control == Control)
            return FButtonsBox->Entry(i).Button;
    return nullptr;
}

// Goes through all controls and not just FPressedControl, so none stays down after a form has
// closed.
void TCustomDBEditQz::ReleaseButtonControls()
{
    for (Integer i = 0; i < FButtonsBox->GetButtonCount(); ++i)
        if (TEditButtonControlQz* control = FButtonsBox->Entry(i).Control)
            control->SetAlwaysDown(false);
}

// ---------------------------------------------------------------------------
// Button down and click

void TCustomDBEditQz::ClickButtonControl(TEditButtonQz*, TEditButtonControlQz* Control)
{
    // Performs a press and a click from code. The click follows whether or not the press was
    // handled, and both flags are dropped.
    bool autoRepeat = false;
    bool handled = false;
    ShowDropDownForm(Control, false, autoRepeat, handled);
    Control->Click();
}

// Handles a press on a button. The event handler, the button's form, its menu and the default
// action are tried in this order, and the first to set Handled ends the chain.
void TCustomDBEditQz::ShowDropDownForm(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)
{
    // The edit takes the focus before any handler or form runs.
    if (CanFocus() && !Focused())
        SetFocus();
    Handled = false;
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    TEditButtonQz* button = ButtonOfControl(Sender);
    if (!control || !button)
        return;
    const bool main = button == GetEditButton();
    if (main && !control->GetEnabled())
        return;
    // The main button reports through the edit's own event, the others through the event of their
    // button object.
    const TButtonDownEventQz& down = main ? OnButtonDown : button->OnDown;
    if (down)
        down(Sender, TopButton, AutoRepeat, Handled);
    // The form receives the text as it stands at this moment, after the handler above may have
    // changed it.
    if (!Handled)
        RunButtonDropDownForm(this, GetDataLink(), GetField(), Handled, OnOpenDropDownForm, control, button,
                              Variant(GetText()));
    if (!Handled && button->GetDropdownMenu()) {
        TPopupMenu* menu = button->GetDropdownMenu();
        // The menu opens under the button, from its right edge when the menu is right-aligned and
        // from its left edge otherwise.
        const TPoint corner = control->ClientToScreen(
            Point(menu->GetAlignment() == paRight ? control->GetWidth() : 0, control->GetHeight()));
        menu->Popup(corner.X, corner.Y);
        PeekClickOnControl(control);
        // Popup returns after the menu has closed, and the menu has taken the mouse release, so
        // the control is sent one to leave its pressed state.
        control->Perform(WM_LBUTTONUP);
        Handled = true;
    }
    // A main button with an action leaves the press to that action; the other buttons go on to the
    // default action if it is switched on.
    if (!Handled && (!main || !button->GetAction()) && button->GetDefaultAction())
        DropDownFormAccepted(button, control, Handled, TopButton);
}

void TCustomDBEditQz::EditButtonDown(TObject*, bool, bool&, bool&)
{
    // A press on a button closes the list of entries without taking one.
    if (FMRUDroppedDown)
        CloseMRUList(false);
}

void TCustomDBEditQz::EditButtonClick(TObject* Sender)
{
    auto* control = dynamic_cast<TEditButtonControlQz*>(Sender);
    TEditButtonQz* button = ButtonOfControl(Sender);
    if (!button)
        return;
    bool handled = false;
    // The button object has the first say, then the edit's click event for the main button, then
    // the default action. What is left over can close an open drop-down.
    button->Click(Sender, handled);
    const bool main = button == GetEditButton();
    if (!handled && main && OnButtonClick)
        OnButtonClick(this, handled);
    if (!handled && button->GetDefaultAction() && EditButtonDefaultActionQz)
        DropDownFormCancelled(button, control, handled);
    // A second click on the button that opened the drop-down closes it. FSkipNextClick holds this
    // back for one click and is then cleared.
    if (!handled && FButtonPressed && !FSkipNextClick && control == FPressedControl)
        CloseUp(false);
    FSkipNextClick = false;
}

// Despite the two names, this method and DropDownFormCancelled differ only in the last argument:
// true is passed for a press and false for a click.
void TCustomDBEditQz::DropDownFormAccepted(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled,
                                           bool)
{
    if (EditButtonDefaultActionQz)
        EditButtonDefaultActionQz(this, Button, Control, Handled, true);
}

void TCustomDBEditQz::DropDownFormCancelled(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled)
{
    if (EditButtonDefaultActionQz)
        EditButtonDefaultActionQz(this, Button, Control, Handled, false);
}

void TCustomDBEditQz::EditButtonMouseMove(TObject* Sender, TMouseButton, TShiftState, Integer X, Integer Y)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    // Once the mouse has left the button, the next click counts in full again.
    if (control && !PtInRect(control->GetClientRect(), Point(X, Y)))
        FSkipNextClick = false;
}

// Marks a drop-down as open and keeps its button down until EndButtonPress. Control may be null if
// no button started it.
void TCustomDBEditQz::BeginButtonPress(Integer Value, TEditButtonControlQz* Control)
{
    FButtonPressed = true;
    FPressedValue = Value;
    FPressedControl = Control;
    if (Control)
        Control->SetAlwaysDown(true);
}

void TCustomDBEditQz::EndButtonPress()
{
    // The control must be released before the pointer to it is cleared.
    if (FPressedControl)
        FPressedControl->SetAlwaysDown(false);
    FButtonPressed = false;
    FPressedValue = 0;
    FPressedControl = nullptr;
}

void TCustomDBEditQz::PrepareDropDownForm(TControl* EditControl, TEditButtonQz* Button, TCustomForm*& DropDownForm,
                                          TDynVarsQz* DynParams)
{
    // The read-only state is set before the event, so a handler can still change it. A null form
    // passes the cast as null and is left for the handler to supply.
    if (auto* form = dynamic_cast<TCustomDropDownFormQz*>(DropDownForm))
        form->SetReadOnly(FReadOnly || !GetDataLink()->CanModify());
    if (OnOpenDropDownForm)
        OnOpenDropDownForm(EditControl, Button, DropDownForm, DynParams);
}

void TCustomDBEditQz::CreateMemoDropDownForm(TCustomForm*& Form, bool& FreeFormOnClose)
{
    Form = MemoDropDownFormClassQz ? TCustomDropDownFormQz::GetSharedInstance(MemoDropDownFormClassQz) : nullptr;
    // The shared instance serves later calls too, so it must outlive this one. Without a form the
    // flag keeps the caller's value.
    if (Form)
        FreeFormOnClose = false;
}

// ---------------------------------------------------------------------------
// Drop-down forms

namespace {

// The call context of an edit's button: the edit's value goes in, every
// button control of the edit is released when the form closes, and then
// the result comes back through the edit's value setter.
void FillCallContext(TDropDownFormCallParamsQz* Params, TCustomDBEditQz* Edit, TEditButtonQz* Button,
                     TEditButtonControlQz* Control, TFieldDataLinkQz* DataLink, TField* Field)
{
    Params->EditButton = Button;
    Params->EditButtonControl = Control;
    Params->EditControl = Edit;
    Params->DataLink = DataLink;
    Params->Field = Field;
    // The callbacks stored here hold plain pointers to the edit and the parameters, so both must
    // exist for as long as a form can call them.
    Params->ValueSetter = [Edit](const Variant& Value) { Edit->IntfSetValue(Value); };
    // The edit's handler is told the form its parameters name (none when a
    // registered class or the shared memo editor supplied it).
    Params->OnReleaseButtonControls = [Edit] {
        // EndButtonPress clears the press state first; the second call then releases any other
        // control that is still down.
        Edit->EndButtonPress();
        Edit->ReleaseButtonControls();
    };
    Params->OnCloseDropDownForm = [Edit, Params](TControl* EditControl, TEditButtonQz* Button, bool Accept,
                                                 TCustomForm*, TDynVarsQz* DynParams) {
        if (Edit->OnCloseDropDownForm)
            Edit->OnCloseDropDownForm(EditControl, Button, Accept, Params->GetDropDownForm(), DynParams);
    };
}

} // namespace

void RunButtonDropDownForm(TCustomDBEditQz* EditControl, TFieldDataLinkQz* DataLink, TField* Field, bool& Handled,
                           const TEditControlShowDropDownFormEventQz& OpenEvent, TEditButtonControlQz* ButtonControl,
                           TEditButtonQz* Button, const Variant& Value)
{
    TDropDownFormCallParamsQz* params = Button->GetDropDownFormParams();
    // The parameters belong to the button and keep their callbacks between calls, so everything is
    // filled in anew each time.
    FillCallContext(params, EditControl, Button, ButtonControl, DataLink, Field);
    // This getter returns the value passed in, whenever it is asked. The one in
    // DefaultEditButtonAction reads the edit at the time of the call.
    params->ValueGetter = [Value] { return Value; };
    params->OnOpenDropDownForm = OpenEvent;
    // Clears the callback that DefaultEditButtonAction may have left in the same parameters, so
    // the memo form is not supplied here.
    params->OnGetDropDownForm = nullptr;
    params->ShowDropDownForm(Handled);
}

// Drop-down styles act on the press, ellipsis and glyph styles on the click. Any other pairing
// leaves Handled as it was, so the caller's chain goes on.
void DefaultEditButtonAction(TCustomDBEditQz* EditControl, TEditButtonQz* Button, TEditButtonControlQz* Control,
                             bool& Handled, bool Down)
{
    const TEditButtonStyleQz style = Button->GetStyle();
    if (Down && (style == ebsDropDownQz || style == ebsAltDropDownQz)) {
        TDropDownFormCallParamsQz* params = Button->GetDropDownFormParams();
        FillCallContext(params, EditControl, Button, Control, EditControl->GetDataLink(), EditControl->GetField());
        params->ValueGetter = [EditControl] { return EditControl->IntfGetValue(); };
        params->OnOpenDropDownForm = [EditControl](TControl* Edit, TEditButtonQz* Button, TCustomForm*& Form,
                                                   TDynVarsQz* DynParams) {
            EditControl->PrepareDropDownForm(Edit, Button, Form, DynParams);
        };
        params->OnGetDropDownForm = [EditControl](TCustomForm*& Form, bool& FreeFormOnClose) {
            EditControl->CreateMemoDropDownForm(Form, FreeFormOnClose);
        };
        params->ShowDropDownForm(Handled);
    } else if (!Down && (style == ebsEllipsisQz || style == ebsGlyphQz)) {
        auto* form = MemoDropDownFormClassQz ? TCustomDropDownFormQz::GetSharedInstance(MemoDropDownFormClassQz)
                                             : nullptr;
        // The cast also gives null when there is no form, so one test covers both a missing form
        // and one that takes no parameters.
        auto* holder = dynamic_cast<IDynParamsHolderQz*>(form);
        if (!holder)
            return;
        // The editor is shared: its read-only state is this edit's, not the
        // one the previous caller left.
        form->SetReadOnly(EditControl->GetReadOnly() || !EditControl->GetDataLink()->CanModify());
        TDynVarsQz bag(nullptr);
        bag.AddDynVar(String(), Variant(EditControl->GetText()));
        holder->SetDynParams(&bag);
        // The form must let go of the bag before the bag is destroyed. Locals are destroyed in
        // reverse order, so the guard has to be declared after the bag.
        const auto detach = qScopeGuard([holder] { holder->SetDynParams(nullptr); });
        // Only mrOk writes the text back, but the click counts as handled either way.
        if (form->ShowModal() == mrOk)
            EditControl->SetText(VarToStr(bag.GetItem(0)->GetValue()));
        Handled = true;
    }
}

// ---------------------------------------------------------------------------
// The recently-entered list

TMRUListboxQz* TCustomDBEditQz::CreateMRUListBox()
{
    auto* list = new TMRUListboxQz(this);
    list->SetVisible(false);
    list->SetCtl3D(false);
    list->SetParentCtl3D(false);
    list->SetHostedInEdit(true);
    list->SetParent(this);
    list->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        MRUListBoxMouseUp(Sender, Button, Shift, X, Y);
    };
    list->OnResize = [this](TObject*) {
        // Size changes made while DropDownMRUList places the list are left out, so only later ones
        // are stored as the new size.
        if (FMRUDroppedDown && !FPlacingMRUList)
            MRUListResized();
    };
    return list;
}

void TCustomDBEditQz::MRUListBoxMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y)
{
    // Only a left release inside the list takes the entry; every other release just closes it.
    CloseMRUList(Button == mbLeft && PtInRect(FMRUListBox->GetClientRect(), Point(X, Y)));
}

void TCustomDBEditQz::IsMRUItemMatching(const String& Item, bool& Accept)
{
    const String text = GetText();
    // Compares the start of the item with the typed text. For "ab" the item "Abc" gives the head
    // "Ab", which matches only when case is ignored; the item "a" is too short to match. The
    // filter event sees the result and may reverse it.
    const String head = Item.left(text.length());
    Accept = FMRUList->GetCaseSensitive() ? AnsiCompareStr(head, text) == 0 : AnsiCompareText(head, text) == 0;
    if (FMRUList->OnFilterItem)
        FMRUList->OnFilterItem(this, Accept);
}

// With a mask, a text with nothing typed in counts as empty: the mask's
// blank text, with its literals or (save-literals off) without them.
void TCustomDBEditQz::GetMRUSearchText()
{
    const String text = GetText();
    const bool empty = IsMasked() ? text == FormatMaskText(GetEditMask(), String()) || text.trimmed().isEmpty()
                                  : text.isEmpty();
    // Emptying the text closes an open list, and an empty text never opens one from here.
    if (FMRUDroppedDown && empty) {
        FMRUList->NotifyCloseUp(false);
        return;
    }
    if (FMRUList->GetActive() && Showing() && !FButtonPressed && !empty && FFocusedMode && !IsPassword())
        FMRUList->NotifyDropDown();
}

// Fills the list with the entries that match the text and shows, moves or closes it to suit. The
// list box is made at the first use and then kept.
void TCustomDBEditQz::DropDownMRUList()
{
    if (IsPassword())
        return;
    if (!FMRUListBox)
        FMRUListBox = CreateMRUListBox();
    TStrings* items = FMRUListBox->GetItems();
    items->BeginUpdate();
    items->Clear();
    const bool complete = FMRUList->SelectMatchingItems(items, GetText());
    items->EndUpdate();
    FMRUListBox->ItemsChanged();
    // A key typed meanwhile will filter again: show what was found so far.
    if (!complete)
        CloseMRUList(false);
    // Three matches with eight rows allowed give a list of three rows.
    const Integer rows = std::min(items->GetCount(), FMRUList->GetRows());
    TRect formatting;
    // The formatting rectangle covers the text only, so the list is as wide as the text area.
    Perform(EM_GETRECT, 0, LPARAM(&formatting));
    const TPoint topLeft = ClientToScreen(formatting.TopLeft());
    const TRect screenRect = Bounds(topLeft.X, topLeft.Y, formatting.Width(), GetClientHeight());
    FPlacingMRUList = true;
    const auto placed = qScopeGuard([this] { FPlacingMRUList = false; });
    // An open list is only moved and keeps its size; it closes when nothing matches any more.
    if (FMRUDroppedDown) {
        if (items->GetCount() == 0) {
            CloseMRUList(false);
            return;
        }
        PlaceDropDownAtRect(screenRect, FMRUListBox, daLeft);
        return;
    }
    if (items->GetCount() == 0)
        return;
    FMRUListBox->SetColor(GetColor());
    FMRUListBox->SetFont(TControl::GetFont());
    FMRUListBox->SetItemHeight(FMRUListBox->GetFontHeight());
    // Nothing is selected at first, so Enter closes the list without changing the text until an
    // entry has been chosen.
    FMRUListBox->SetItemIndex(-1);
    FMRUListBox->SetWidth(formatting.Width());
    FMRUListBox->SetRowCount(rows);
    const TPoint at = PlaceDropDownAtRect(screenRect, FMRUListBox, daLeft);
    // SWP_NOACTIVATE leaves the focus in the edit, so typing goes on while the list is open. The
    // zero sizes are ignored because of SWP_NOSIZE.
    SetWindowPos(FMRUListBox->GetHandle(), HWND_TOP, at.X, at.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FMRUDroppedDown = true;
}

// Hides the list and, if Accept is set, puts the selected entry into the edit.
void TCustomDBEditQz::CloseMRUList(bool Accept)
{
    if (!FMRUDroppedDown)
        return;
    if (TControl* capture = GetCaptureControl())
        capture->Perform(WM_CANCELMODE);
    // The focus has to be looked up before hiding, because a hidden window cannot keep it.
    const bool listFocused = FMRUListBox->Focused();
    SetWindowPos(FMRUListBox->GetHandle(), 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FMRUListBox->SetVisible(false);
    if (listFocused)
        SetFocus();
    FMRUDroppedDown = false;
    const Integer index = FMRUListBox->GetItemIndex();
    // Edit is tested last, so the dataset enters edit mode only when there is an entry to write.
    if (!Accept || FReadOnly || index < 0 || index >= FMRUListBox->GetItems()->GetCount() || !GetDataLink()->Edit())
        return;
    {
        FSettingText = true; // a chosen entry is not a text to search with
        const auto done = qScopeGuard([this] { FSettingText = false; });
        SetControlText(FMRUListBox->GetItems()->GetStrings(index));
    }
    if (FFocusedMode)
        SelectAll();
}

void TCustomDBEditQz::MRUListResized()
{
    // The new size goes into the list's settings, where the next opening reads the number of rows.
    FMRUList->SetRows(FMRUListBox->GetVisibleRowCount());
    FMRUList->SetWidth(FMRUListBox->GetWidth());
}

// While the list is open the paging keys go to it, Enter and Escape close
// it, the wheel scrolls it and a mouse press anywhere on the edit closes it.
bool TCustomDBEditQz::HandleMRUListMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        CloseMRUList(false);
        // The result false lets the press go on to the edit after the list has closed.
        return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR: {
        const Word key = Word(Message.WParam);
        const TShiftState shift = KeyboardStateToShiftState();
        // Characters share their codes with the paging keys ('!' is Page
        // Up, '(' is Down): a typed character stays the edit's.
        const bool paging = (Message.Msg != WM_CHAR) && (((key == VK_PRIOR || key == VK_NEXT || key == VK_UP ||
                                                           key == VK_DOWN) && !shift.Contains(ssAlt)) ||
                                                         ((key == VK_HOME || key == VK_END) && shift.Contains(ssCtrl)));
        if (paging) {
            FMRUListBox->Perform(Message.Msg, Message.WParam, Message.LParam);
            return true;
        }
        if (Message.Msg == WM_KEYDOWN && (key == VK_RETURN || key == VK_ESCAPE)) {
            // The character message that follows carries the same code as the key, 13 or 27, and
            // this remembers which one to expect.
            FSwallowedChar = key;
            CloseMRUList(key == VK_RETURN);
            return true;
        }
        return false;
    }
    case WM_MOUSEWHEEL:
        Message.Result = FMRUListBox->Perform(Message.Msg, Message.WParam, Message.LParam);
        return Message.Result != 0;
    default:
        return false;
    }
}

void TCustomDBEditQz::CMCancelMode(TMessageView& Message)
{
    TCustomMaskEdit::Dispatch(Message.Message);
    auto* sender = dynamic_cast<TControl*>(TryHandleToObject(Integer(Message.Message.LParam)));
    if (!FMRUDroppedDown || sender == this || sender == FMRUListBox)
        return;
    // A sender inside the edit or the list keeps the list open. A sender that is not a known
    // control is null, passes both tests and closes it.
    if (sender && (ContainsControl(sender) || FMRUListBox->ContainsControl(sender)))
        return;
    CloseMRUList(false);
}

// ---------------------------------------------------------------------------
// Start-up

void InitializeDBCtrlsQz()
{
    // Connects the default action, the form classes and the image and rich text hooks. Until then
    // a button's default action does nothing.
    EditButtonDefaultActionQz = DefaultEditButtonAction;
    MemoDropDownFormClassQz = TMemoEditWinQz::StaticClass();
    ImageMenuHookQz = ImageMenuHook;
    ImageButtonActionHookQz = ImageButtonActionHook;
    RichButtonActionHookQz = RichButtonActionHook;
    RichDropDownFormClassQz = TRichEditWinQz::StaticClass();
}

void FinalizeDBCtrlsQz()
{
    // Null takes the default action out of use again, because its callers test the pointer before
    // each call.
    EditButtonDefaultActionQz = nullptr;
    MemoDropDownFormClassQz = nullptr;
    ImageMenuHookQz = nullptr;
    ImageButtonActionHookQz = nullptr;
    RichButtonActionHookQz = nullptr;
    RichDropDownFormClassQz = nullptr;
}
