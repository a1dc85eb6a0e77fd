// The axis grid's in-place editor: contents and style from the current bar,
// the buttons box inside its edge, the text rectangle, keys with list
// completion, paste filtering and the buttons' clicks and presses.
#include "DBAxisGridsQzInplace.h"
#include "DBAxisGridsQzHelpers_p.h"

#include "CalculatorQz.h"
#include "Clipbrd.h"
#include "DBCtrlsQz.h"
#include "DBLookupGridsQz.h"
#include "DropDownFormQz.h"
#include "ListboxesQz.h"
#include "MaskUtils.h"

#include <QScopeGuard>
#include "Menus.h"

namespace {

// BoundsChanged passes this private message to KillMessage before it rebuilds the buttons and
// style for the new place.
constexpr Cardinal PopupClosedMessage = WM_USER + 102;

// These four styles hold a key found through the bar's list data set, so typing, deleting and
// shortcuts in them go through LocateInList and keep FLookupList on the same key.
bool IsLookupStyle(TAxisEditStyleQz Style)
{
    return Style == aesLookup || Style == aesAltLookup || Style == aesDataList || Style == aesAltDataList;
}

// Kinds 1 and 3 complete typed text from the bar's pick list, once ProcessTypedText has ruled out
// a lookup style.
bool IsPickListKind(Integer Kind) { return Kind == 1 || Kind == 3; }

bool IsNumericField(TField* Field) { return dynamic_cast<TNumericField*>(Field) != nullptr; }

} // namespace

TDBAxisGridInplaceEdit::TDBAxisGridInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner)
{
    SetDoubleBuffered(false);
    FListDataSource = new TDataSource(this);
    FButtonsBox = new TEditButtonsBoxQz(this);
    // The box stays hidden and without size until UpdateEditButtonsBox has a current bar to fill
    // it from.
    FButtonsBox->SetVisible(false);
    FButtonsBox->SetBounds(0, 0, 0, 0);
    FButtonsBox->SetParent(this);
    FButtonsBox->OnButtonDown = [this](TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
        EditButtonDown(Sender, TopButton, AutoRepeat, Handled);
    };
    FButtonsBox->OnButtonClick = [this](TObject* Sender) { EditButtonClick(Sender); };
    FButtonsBox->OnButtonMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
        EditButtonMouseMove(Sender, Shift, X, Y);
    };
    FButtonsBox->OnButtonMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                          Integer Y) { EditButtonMouseUp(Sender, Button, Shift, X, Y); };
    FButtonsBox->OnCreateButtonControl = [this](TEditButtonControlQz*& Control) { CreateEditButtonControl(Control); };
}

TCustomDBAxisGridQz* TDBAxisGridInplaceEdit::GetAxisGrid() const
{
    // The cast is unchecked, so the editor must belong to an axis grid. The result is null while
    // GetGrid gives null.
    return static_cast<TCustomDBAxisGridQz*>(GetGrid());
}

// Finds the bar through the grid's selected index at each call, so nothing here holds on to a bar
// after the selection moves. It returns null without a grid or with an index out of range (index 3
// of 3 bars, say), and callers must test for that.
TAxisBarQz* TDBAxisGridInplaceEdit::GetBar() const
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    if (!grid)
        return nullptr;
    const Integer index = grid->GetSelectedIndex();
    TGridAxisBarsQz* bars = grid->GetAxisBars();
    return index >= 0 && index < bars->GetCount() ? bars->GetItem(index) : nullptr;
}

void TDBAxisGridInplaceEdit::SetEditStyle(TAxisEditStyleQz Value)
{
    FEditStyle = Value;
    Invalidate();
}

// aesSimple as the forced style means that nothing is forced: UpdateEditStyle then works the style
// out from the main button. Another value is taken as it is.
void TDBAxisGridInplaceEdit::SetForcedEditStyle(TAxisEditStyleQz Value)
{
    FForcedEditStyle = Value;
    UpdateEditStyle();
    Invalidate();
}

void TDBAxisGridInplaceEdit::SetWordWrapMode(bool Value)
{
    // Leaving early matters because UpdateContents calls this for each cell it loads, and a change
    // of mode costs a new window.
    if (FWordWrapMode == Value)
        return;
    FWordWrapMode = Value;
    RecreateWnd();
}

void TDBAxisGridInplaceEdit::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // A multi-line edit wraps its lines only without automatic horizontal scrolling, so one style
    // bit goes as the other comes. The window reads both when it is created, which is why
    // SetWordWrapMode recreates it.
    if (FWordWrapMode) {
        Params.Style &= ~DWORD(ES_AUTOHSCROLL);
        Params.Style |= ES_MULTILINE;
    }
    // The button controls are child windows inside the editor. Clipping them out keeps the edit
    // from painting over them.
    Params.Style |= WS_CLIPCHILDREN;
}

// ---------------------------------------------------------------------------
// Contents and style

void TDBAxisGridInplaceEdit::UpdateContents()
{
    // Each newly loaded cell starts with the marker at -1; ShowDropDownForm sets it to 0 once a
    // form call was handled.
    FFormShownMarker = -1;
    TAxisBarQz* bar = GetBar();
    if (!bar)
        return;
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    SetForcedEditStyle(bar->GetBarEditStyle());
    // The bar's font is copied into the editor's own font, and that object is then handed to
    // GetCellParams, so a change made there shows in the editor without another assignment.
    GetFont()->Assign(bar->GetFont());
    const bool readOnly = !bar->CanModify(false);

    TAxisColCellParamsQz* params = grid->GetColCellParamsObject();
    bar->FillColCellParams(params);
    params->Background = bar->GetColor();
    params->Font = GetFont();
    params->State = TGridDrawState{gdFocused};
    params->Text = bar->GetEditorText();
    params->ReadOnly = readOnly;
    grid->GetCellParams(bar, GetFont(), params->State, params->Background);
    // The bar's own parameter step is skipped while the grid is still loading; the values filled
    // in above then stand.
    if (!grid->GetComponentState().Contains(csLoading))
        bar->GetColCellParams(true, params);

    SetColor(params->Background);
    FImageIndex = params->ImageIndex;
    // True only when the cell parameters disagree with the bar. A modifiable bar whose parameters
    // come back read-only gives true, and the editor is locked below. A read-only bar with
    // unchanged parameters gives false, and the editor's own read-only flag stays off.
    FReadOnlyByParams = params->ReadOnly != readOnly;
    // The editor moves from cell to cell: a cell the parameters made
    // read-only must not leave the next one read-only.
    SetReadOnly(FReadOnlyByParams && params->ReadOnly);
    SetWordWrapMode(bar->CanWordWrap(grid->GetRowHeights(grid->GetRow())));

    const TGridCoord cell = grid->GetCurrentCell();
    String mask;
    grid->GetEditMask(cell.Col, cell.Row, mask);
    // The old cell's text is emptied before the mask changes, so it never meets the new cell's
    // mask. Both loads go through SetLoadedText and so do not count as typing.
    SetLoadedText(String());
    SetEditMask(mask);
    SetLoadedText(params->Text);
    SetMaxLength(grid->GetEditLimit());
    FMRUSettings = bar->GetMRUList();
    SetMainButtonDown(false);
}

void TDBAxisGridInplaceEdit::UpdateEditStyle()
{
    // A forced style skips the look at the buttons. PrepareActiveList still runs, and in both
    // branches it runs after the new style is set.
    if (FForcedEditStyle != aesSimple) {
        SetEditStyle(FForcedEditStyle);
        PrepareActiveList();
        return;
    }
    TAxisEditStyleQz style = aesSimple;
    TAxisBarQz* bar = GetBar();
    const Integer main = GetMainButtonIndex();
    // With no bar or no visible button the style stays aesSimple, as it does for a button style
    // the switch does not name.
    if (bar && main >= 0) {
        switch (FButtonsBox->Entry(main).Button->GetStyle()) {
        case ebsEllipsisQz: style = aesEllipsis; break;
        case ebsUpDownQz: style = aesUpDown; break;
        case ebsAltUpDownQz: style = aesAltUpDown; break;
        case ebsDropDownQz:
        case ebsAltDropDownQz: style = DropDownButtonStyle(bar); break;
        default: break;
        }
    }
    SetEditStyle(style);
    PrepareActiveList();
}

// The style a drop-down button gives the bar's field: a lookup whose keys
// may change, a pick list, or a calendar for dates.
TAxisEditStyleQz TDBAxisGridInplaceEdit::DropDownButtonStyle(TAxisBarQz* Bar)
{
    TField* field = Bar->GetField();
    if (!field)
        return aesSimple;
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    TDBLookupDataQz* lookup = Bar->GetLookupData();
    // A defined lookup decides the matter here: when its keys cannot be changed the result is
    // aesSimple, and neither the pick list nor the date test below is tried.
    if (lookup->GetLookupDefined()) {
        TAxisGridDataLinkQz* link = grid->GetDataLink();
        // A read-only state counts against the lookup only when it is stored on the bar itself.
        // One that GetReadOnly merely reports, without IsReadOnlyStored, does not block the list.
        const bool readOnlyAssigned = Bar->IsReadOnlyStored() && Bar->GetReadOnly();
        if (grid->LookupKeysModifiable(Bar) && !readOnlyAssigned && !grid->GetReadOnly() && link->GetActive() &&
            !link->GetReadOnly())
            return aesLookup;
        return aesSimple;
    }
    // The pick list goes before the calendar, so a date field with pick entries gets the list. If
    // the bar is read-only, the date test below still runs and asks the field, not the bar.
    if (Bar->GetPickList()->GetCount() > 0 && !Bar->GetReadOnly())
        return aesPickList;
    const TFieldType type = field->GetDataType();
    if ((type == ftDate || type == ftDateTime || type == ftTimeStamp) && !field->GetReadOnly())
        return aesDateCalendar;
    return aesSimple;
}

void TDBAxisGridInplaceEdit::UpdateEditButtonsBox()
{
    TAxisBarQz* bar = GetBar();
    if (!bar) {
        FButtonsBox->SetVisible(false);
        return;
    }
    bar->FillEditButtonsBox(FButtonsBox, Rect(0, 0, GetWidth(), GetHeight()));
    // Right to left, the buttons belong at the left edge. GetEditTextRect makes the same choice
    // when it takes the box's width off the text.
    if (FButtonsBox->GetVisible() && UseRightToLeftAlignment())
        FButtonsBox->SetLeft(0);
}

void TDBAxisGridInplaceEdit::UpdateEditButtonsState()
{
    if (TAxisBarQz* bar = GetBar())
        bar->UpdateEditButtonsState(FButtonsBox);
}

// Looks only through the bar's extra buttons; the main button is not among them. The first match
// wins. A shortcut of 0 means none and is refused at once, or it would match the first button that
// has no shortcut.
TEditButtonQz* TDBAxisGridInplaceEdit::FindEditButtonByShortCut(TShortCut ShortCut)
{
    TAxisBarQz* bar = GetBar();
    if (!bar || ShortCut == 0)
        return nullptr;
    TEditButtonsQz* buttons = bar->GetEditButtons();
    for (Integer i = 0; i < buttons->GetCount(); ++i)
        if (buttons->GetItem(i)->GetShortCut() == ShortCut)
            return buttons->GetItem(i);
    return nullptr;
}

// Returns the text without its selection and leaves the editor as it is; the callers put the
// result in with SetText. With "Berlin" and "lin" selected it returns "Ber", and without a
// selection it returns the whole text.
String TDBAxisGridInplaceEdit::DeleteSelectedText()
{
    String text = GetText();
    text.remove(GetSelStart(), GetSelLength());
    return text;
}

// The main button is the first one with a visible control, which need not be entry 0: when the
// bar's own button is hidden, the next visible one takes over its drop-down. The result is -1 when
// none is visible.
Integer TDBAxisGridInplaceEdit::GetMainButtonIndex()
{
    for (Integer i = 0; i < FButtonsBox->GetButtonCount(); ++i) {
        TEditButtonControlQz* control = FButtonsBox->Entry(i).Control;
        if (control && control->GetVisible())
            return i;
    }
    return -1;
}

// Acts on entry 0, the bar's own button, whichever index GetMainButtonIndex gives.
// ReleaseButtonControls is the one that reaches the other entries too.
void TDBAxisGridInplaceEdit::SetMainButtonDown(bool Down)
{
    if (FButtonsBox->GetButtonCount() > 0)
        if (TEditButtonControlQz* control = FButtonsBox->Entry(0).Control)
            control->SetAlwaysDown(Down);
}

// ---------------------------------------------------------------------------
// Geometry

void TDBAxisGridInplaceEdit::BoundsChanged()
{
    // The order of these steps matters. The box is filled first, because UpdateEditStyle reads the
    // main button's style from it and GetEditTextRect takes off its width.
    KillMessage(GetHandle(), PopupClosedMessage);
    UpdateEditButtonsBox();
    UpdateEditButtonsState();
    UpdateEditStyle();
    TRect r;
    GetEditTextRect(r);
    // The rectangle is set without a repaint. The mouse filter, the cursor choice and the
    // recent-entries list later read it back from the window with EM_GETRECT.
    SendMessage(GetHandle(), EM_SETRECTNP, 0, LPARAM(&r));
    SendMessage(GetHandle(), EM_SCROLLCARET, 0, 0);
}

void TDBAxisGridInplaceEdit::GetEditTextRect(TRect& Rect)
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    const bool flat = grid->GetFlat();
    const Integer height = GetHeight();
    // In a flat grid with left margin 3, an editor of 100 by 20 starts with left 3, top 1, right
    // 98 and bottom 19. A visible buttons box 17 wide, read left to right, moves the right side to
    // 81.
    Rect = TRect{grid->GetEditTextLeftMargin(), flat ? 1 : 2, GetWidth() - 2, flat ? height - 1 : height};
    const Integer fontHeight = GetFontTextHeight(nullptr, GetFont());
    // A tall font gets room one pixel at a time, first at the top and then at the bottom, but not
    // below the editor. With a rectangle 18 high, a font of 19 moves the top from 1 to 0; a font
    // of 20 also moves the bottom from 19 to 20.
    if (fontHeight - 1 >= Rect.Height())
        --Rect.Top;
    if (Rect.Height() < fontHeight && Rect.Bottom < height)
        ++Rect.Bottom;
    const bool rightToLeft = UseRightToLeftAlignment();
    // The image and the tree indent stand where reading starts, so they take their width from the
    // left, or from the right when reading right to left. The buttons take theirs from the
    // opposite side.
    auto takeFromStart = [&](Integer Width) {
        if (rightToLeft)
            Rect.Right -= Width;
        else
            Rect.Left += Width;
    };
    if (FButtonsBox->GetVisible()) {
        if (rightToLeft)
            Rect.Left += FButtonsBox->GetWidth();
        else
            Rect.Right -= FButtonsBox->GetWidth();
    }
    TAxisBarQz* bar = GetBar();
    if (!bar)
        return;
    // PaintWindow draws the image 2 pixels in. With left margin 3 and a 16-pixel list, the image
    // covers 2 to 18 and the text starts at 24.
    if (bar->GetImageList() && bar->GetShowImageAndText())
        takeFromStart(bar->GetImageList()->GetWidth() + 5);
    if (grid->GetCellTreeIndent() > 0 && grid->IsFirstVisibleBar(bar))
        takeFromStart(grid->GetCellTreeIndent());
}

// Finds the image for the current content. With a pick list it is the position of the editor's
// text; otherwise a numeric field gives its own value, not the typed text. An index of -1, which
// is also what other fields get, is replaced by the bar's index for values not in the list.
void TDBAxisGridInplaceEdit::UpdateImageIndex()
{
    TAxisBarQz* bar = GetBar();
    if (!bar || !bar->GetImageList())
        return;
    Integer index = -1;
    if (bar->GetPickList()->GetCount() > 0)
        index = bar->GetPickList()->IndexOf(GetText());
    else if (IsNumericField(bar->GetField()))
        index = FieldIntegerValue(bar->GetField(), -1);
    if (index == -1)
        index = bar->GetNotInKeyListIndex();
    // This runs on each text change, so the editor is repainted only when the image really
    // differs.
    if (index != FImageIndex) {
        FImageIndex = index;
        Invalidate();
    }
}

// The image sits 2 pixels after the tree indent (2 pixels before the right
// edge when reading right to left), as wide as the list, the full height.
void TDBAxisGridInplaceEdit::PaintWindow(HDC DC)
{
    TAxisBarQz* bar = GetBar();
    TCustomImageList* images = bar ? bar->GetImageList() : nullptr;
    if (!images || !bar->GetShowImageAndText() || FImageIndex < 0 || !GetVisible())
        return;
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    Integer left = 2;
    if (UseRightToLeftAlignment())
        left = GetClientWidth() - images->GetWidth() - 2;
    else if (grid->GetCellTreeIndent() > 0 && grid->IsFirstVisibleBar(bar))
        left += grid->GetCellTreeIndent();
    DrawImageCentered(DC, Rect(left, 0, left + images->GetWidth(), GetClientHeight()), images, false, FImageIndex);
}

void TDBAxisGridInplaceEdit::TextChanged()
{
    // The flag only gathers here: a loaded text neither raises it nor clears an earlier change.
    // FollowTextWithMRUList takes it after the message is done, and losing the focus drops it.
    FTextChangedPending = FTextChangedPending || !FLoadingText;
    UpdateImageIndex();
}

// A text the grid or a chosen entry puts in is not a text to search the
// recent entries with.
void TDBAxisGridInplaceEdit::SetLoadedText(const String& Text)
{
    FLoadingText = true;
    // The guard lowers the flag even if SetText throws. Left up, it would keep later typing from
    // being followed by the recent entries.
    const auto done = qScopeGuard([this] { FLoadingText = false; });
    SetText(Text);
}

void TDBAxisGridInplaceEdit::CreateMemoDropDownForm(TCustomForm*& Form, bool& FreeFormOnClose)
{
    TAxisBarQz* bar = GetBar();
    // Form stays null when the bar takes no memo form: without a bar, for kind 6, or when no form
    // class is registered.
    Form = nullptr;
    if (!bar || bar->GetCellKind() == 6 || !MemoDropDownFormClassQz)
        return;
    Form = TCustomDropDownFormQz::GetSharedInstance(MemoDropDownFormClassQz);
    // The instance is shared between calls, so the caller must not free it when it closes.
    FreeFormOnClose = false;
}

void TDBAxisGridInplaceEdit::OpenFormForwarder(TControl*, TEditButtonQz* Button, TCustomForm*& Form,
                                               TDynVarsQz* DynParams)
{
    TAxisBarQz* bar = GetBar();
    // The event belongs to the bar and gets the grid as its sender. Without a handler, Form is
    // left as it came in.
    if (bar && bar->OnOpenDropDownForm)
        bar->OnOpenDropDownForm(GetAxisGrid(), bar, Button, Form, DynParams);
}

void TDBAxisGridInplaceEdit::ReleaseButtonControls()
{
    for (Integer i = 0; i < FButtonsBox->GetButtonCount(); ++i)
        if (TEditButtonControlQz* control = FButtonsBox->Entry(i).Control)
            control->SetAlwaysDown(false);
}

void TDBAxisGridInplaceEdit::CloseFormForwarder(TControl*, TEditButtonQz* Button, bool Accept, TCustomForm* Form,
                                                TDynVarsQz* DynParams)
{
    TAxisBarQz* bar = GetBar();
    if (bar && bar->OnCloseDropDownForm)
        bar->OnCloseDropDownForm(GetAxisGrid(), bar, Button, Accept, Form, DynParams);
}

void TDBAxisGridInplaceEdit::GetEditValue(Variant& Value) { Value = Variant(GetText()); }

void TDBAxisGridInplaceEdit::SetEditValue(const Variant& Value)
{
    // The value goes through the editor and is read back from it, so the bar stores the text that
    // the editor holds and not the raw variant.
    SetText(VarToStr(Value));
    if (TAxisBarQz* bar = GetBar())
        bar->SetDataText(GetText());
}

void TDBAxisGridInplaceEdit::CreateEditButtonControl(TEditButtonControlQz*& Control)
{
    // The new control is created with the editor as its owner, not the buttons box that asked for
    // it.
    Control = new TEditButtonControlQz(this);
    Control->ControlStyle().Include(csReplicatable);
    Control->SetBounds(0, 0, 10, 17);
    Control->SetVisible(true);
    Control->SetTransparent(false);
}

// ---------------------------------------------------------------------------
// Keys

bool TDBAxisGridInplaceEdit::IsListCell(TAxisBarQz* Bar)
{
    // A kind 1 cell counts only when its text is limited to the list. Otherwise Delete goes on to
    // the edit and removes characters as in free text.
    const Integer kind = Bar->GetCellKind();
    return kind == 2 || kind == 3 || (kind == 1 && Bar->GetLimitTextToListValues());
}

bool TDBAxisGridInplaceEdit::IsWholeTextSelected()
{
    // An empty text with the caret at 0 also counts as wholly selected, since 0 equals 0.
    return GetSelStart() == 0 && GetSelLength() == GetText().size();
}

void TDBAxisGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    TAxisBarQz* bar = GetBar();
    if (!bar) {
        inherited::KeyDown(Key, Shift);
        return;
    }
    // Ctrl+Enter works as a click on the button. The key has already queued its character, so that
    // is removed first, or it would arrive in the editor after the click.
    if (Key == VK_RETURN && Shift == TShiftState{ssCtrl} &&
        (FEditStyle == aesEllipsis || FEditStyle == aesDropDown)) {
        KillMessage(GetHandle(), WM_CHAR);
        GetAxisGrid()->EditButtonClick();
        Key = 0;
        return;
    }
    // Only a plain Delete is taken here; Shift+Delete, the cut key, goes on to the later steps.
    if (Key == VK_DELETE && Shift == TShiftState() && IsListCell(bar) && bar->CanModify(false)) {
        DeleteOnListCell(bar);
        Key = 0;
        return;
    }
    const Integer kind = bar->GetCellKind();
    // Cleared at each key that gets this far, so that KeyPress sees only the flag of the key press
    // it belongs to.
    FBackspaceApplied = false;
    if (Key == VK_BACK && (kind == 1 || kind == 2 || kind == 3 || kind == 7)) {
        // A pick list with keys (kind 3) deletes nothing: its text is one
        // of the list's; the typed-text step swallows its Backspace.
        if (bar->GetLimitTextToListValues())
            Key = VK_LEFT;
        else if (kind == 2) {
            BackspaceOnListCell(bar);
            Key = 0;
            return;
        }
    }
    // Without a grid option that lets them leave, Up and Down stay in a
    // wrapping editor and move the caret.
    if (FWordWrapMode && (Key == VK_UP || Key == VK_DOWN)) {
        // Calls past the direct base class, so the in-place editor's own handling of the arrow
        // keys is not reached.
        TCustomMaskEdit::KeyDown(Key, Shift);
        return;
    }
    // The special row's shortcut is tried before those of the extra buttons, so it wins when both
    // use the same key.
    if (IsLookupStyle(FEditStyle) && ChooseSpecRowByShortCut(bar, ShortCut(Key, Shift))) {
        Key = 0;
        return;
    }
    if (TEditButtonQz* button = FindEditButtonByShortCut(ShortCut(Key, Shift))) {
        PressAndClick(button);
        Key = 0;
        return;
    }
    inherited::KeyDown(Key, Shift);
}

// An extra button's shortcut goes down and clicks on its control, as a
// press of the mouse does.
void TDBAxisGridInplaceEdit::PressAndClick(TEditButtonQz* Button)
{
    // Starts at 1 because entry 0 is the bar's own button. A button without a control in the box
    // does nothing.
    for (Integer i = 1; i < FButtonsBox->GetButtonCount(); ++i) {
        TEditButtonControlQz* control = FButtonsBox->Entry(i).Control;
        if (FButtonsBox->Entry(i).Button != Button || !control)
            continue;
        bool autoRepeat = false;
        bool handled = false;
        // The click follows whatever the press reports in handled, as these two flags are not
        // looked at afterwards.
        EditButtonDown(control, false, autoRepeat, handled);
        EditButtonClick(control);
        return;
    }
}

// The special row's shortcut puts its first cell's text and its value into
// the cell.
bool TDBAxisGridInplaceEdit::ChooseSpecRowByShortCut(TAxisBarQz* Bar, TShortCut Key)
{
    TSpecRowQz* row = Bar->GetDropDownSpecRow();
    // A False result lets KeyDown go on, so the same key can still reach an extra button or the
    // inherited handling.
    if (!row->GetVisible() || row->GetShortCut() != Key || !Bar->CanModify(true))
        return false;
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    const String text = row->CellTextByIndex(0);
    SetText(text);
    grid->SetEditText(text);
    grid->SetEditValue(row->GetValue());
    // The list may not exist yet. If it does, its key must follow the grid's value, or it would
    // show another row as chosen.
    if (FLookupList)
        FLookupList->SetKeyValue(row->GetValue());
    SelectAll();
    return true;
}

void TDBAxisGridInplaceEdit::KeyUp(Word& Key, TShiftState Shift)
{
    inherited::KeyUp(Key, Shift);
    // HandleListMessage hands on key presses but no releases, so an open lookup list learns that
    // Ctrl was released only from here.
    if (Key == VK_CONTROL && IsLookupStyle(FEditStyle) && FListVisible && FActiveList == FLookupList)
        FLookupList->Perform(WM_KEYUP, VK_CONTROL, 0);
}

// Delete on a list cell: the whole text clears the value; a part is deleted
// only when the bar takes texts outside its list.
void TDBAxisGridInplaceEdit::DeleteOnListCell(TAxisBarQz* Bar)
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    if (IsWholeTextSelected()) {
        if (!Bar->CanModify(true))
            return;
        if (IsLookupStyle(FEditStyle)) {
            if (!grid->LookupKeysModifiable(Bar))
                return;
            // The data set is put into edit state and marked as modified before the value and the
            // text are emptied.
            grid->GetDataLink()->Edit();
            grid->GetDataLink()->SetModified();
            grid->SetEditValue(Null());
            grid->SetEditText(String());
            SetText(String());
            if (FLookupList)
                FLookupList->SetKeyValue(Null());
            // An open list still filtered by the deleted text would keep hiding rows, so its
            // filter is emptied as well.
            if (FListVisible && FActiveList == FLookupList && ListAutoFiltered(Bar))
                ApplyListFilter(String());
        } else if (Bar->GetCellKind() == 3) {
            SetText(String());
            grid->SetEditText(String());
        }
        return;
    }
    // A handler for texts not in the list is what shows that the bar takes them. Without one,
    // deleting a part does nothing.
    if (!Bar->OnNotInList)
        return;
    // The caret position is read before SetText, which moves it, and is put back afterwards.
    const Integer start = GetSelStart();
    if (Bar->CanModify(true))
        SetText(DeleteSelectedText());
    SetSelStart(start);
    Resynchronise(Bar);
}

// Backspace on a lookup cell deletes the selection (the completed part of
// a typed text) and the character before it.
void TDBAxisGridInplaceEdit::BackspaceOnListCell(TAxisBarQz* Bar)
{
    if (!Bar->CanModify(true))
        return;
    // Say "Ber" was typed and completed to "Berlin" with "lin" selected. Removing the selection
    // gives "Ber" with the caret at 3, and the character before it goes too: the editor ends with
    // "Be" and the caret at 2.
    String text = DeleteSelectedText();
    Integer caret = GetSelStart();
    if (caret > 0) {
        text.remove(caret - 1, 1);
        --caret;
    }
    SetText(text);
    SetSelStart(caret);
    Resynchronise(Bar);
    // The Backspace character still arrives after this key press. KeyPress sees the flag and drops
    // it, or a second character would be deleted.
    FBackspaceApplied = true;
}

// After a deletion the grid's texts and key follow the editor text.
void TDBAxisGridInplaceEdit::Resynchronise(TAxisBarQz* Bar)
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    grid->SetEditText(GetText());
    if (IsLookupStyle(FEditStyle)) {
        // The whole text must match an entry, in any case of letters. A hit moves the list to that
        // record, and ListKeyValue reads the key from there, so the search has to come first.
        // Without a match the value becomes Null while the text stays.
        const bool found = LocateInList(Bar, GetText(), false, true);
        grid->SetEditValue(found ? ListKeyValue(Bar) : Null());
        if (FLookupList)
            FLookupList->SetKeyValue(grid->GetEditValue());
    } else if (FPickListBox)
        FPickListBox->SetItemIndex(Bar->FindPickListIndex(grid->GetEditText(), false));
}

void TDBAxisGridInplaceEdit::KeyPress(Char& Key)
{
    TAxisBarQz* bar = GetBar();
    // Either sign enters the local decimal separator in a numeric field: where that is a comma,
    // typing "." gives ",".
    if (bar && IsNumericField(bar->GetField()) && (Key == u',' || Key == u'.'))
        Key = FormatSettings.DecimalSeparator;
    // A surrogate pair is one character: the high half waits for the low.
    if (Key.isHighSurrogate()) {
        FPendingHighSurrogate = Key;
        Key = Char();
        return;
    }
    String typed(Key);
    if (FPendingHighSurrogate.unicode()) {
        typed.prepend(FPendingHighSurrogate);
        FPendingHighSurrogate = Char();
    }
    // The list steps empty the text when they have dealt with the character. What is left over is
    // for the edit itself to insert.
    ProcessTypedText(typed);
    // The flag is read and lowered only for a Backspace character; other characters do not touch
    // it.
    if (Key.unicode() == VK_BACK && std::exchange(FBackspaceApplied, false))
        typed.clear();
    if (typed.isEmpty()) {
        Key = Char();
        return;
    }
    // Key holds a single unit, so a pair cannot go on through the inherited handler and replaces
    // the selection directly.
    if (typed.size() == 2) { // a whole pair that no list took
        if (GetAxisGrid()->CanEditModify())
            SetSelText(typed);
        Key = Char();
        return;
    }
    // Character 10 with Ctrl held is a line feed, which only a wrapping editor has a use for.
    if (Key.unicode() == 10 && !FWordWrapMode && KeyboardStateToShiftState() == TShiftState{ssCtrl}) {
        Key = Char();
        return;
    }
    // Kept for FollowTextWithMRUList, which treats a text emptied by Backspace differently from
    // one emptied in another way.
    FBackspaceTyped = Key.unicode() == VK_BACK;
    inherited::KeyPress(Key);
}

void TDBAxisGridInplaceEdit::ProcessTypedText(String& Text)
{
    // Control characters such as Enter and Esc pass by unchanged; Backspace alone goes on to the
    // list steps. The size test lets a surrogate pair through.
    if (Text.size() == 1 && Text[0].unicode() < 32 && Text[0].unicode() != VK_BACK)
        return;
    TAxisBarQz* bar = GetBar();
    if (!bar)
        return;
    if (IsLookupStyle(FEditStyle))
        ProcessLookupText(bar, Text);
    else if (IsPickListKind(bar->GetCellKind()))
        ProcessPickListText(bar, Text);
}

// A hit makes the found row the list's current record, and callers read its text or key right
// afterwards. Without a list data set the result is False.
bool TDBAxisGridInplaceEdit::LocateInList(TAxisBarQz* Bar, const String& Text, bool PartialKey, bool IgnoreCase)
{
    TDataSet* list = Bar->GetListDataSet();
    if (!list)
        return false;
    TLocateOptions options;
    if (PartialKey)
        options.Include(loPartialKey);
    if (IgnoreCase)
        options.Include(loCaseInsensitive);
    return list->Locate(Bar->GetLookupDisplayFieldName(), Variant(Text), options);
}

// The key of the list's current record: the list field's value for a
// data-list cell, else the lookup key fields' values.
Variant TDBAxisGridInplaceEdit::ListKeyValue(TAxisBarQz* Bar)
{
    TDataSet* list = Bar->GetListDataSet();
    if (Bar->GetCellKind() == 7)
        return list->FieldByName(Bar->GetLookupDisplayFieldName())->GetValue();
    // Several key fields give one array value, so a compound key travels as a single variant.
    return list->GetFieldValues(Bar->GetLookupData()->GetLookupKeyFieldNames());
}

// The editor shows Text with what follows the typed prefix selected: the
// anchor at the end, the caret after the prefix.
void TDBAxisGridInplaceEdit::ShowCompletedText(const String& Text, Integer TypedLength)
{
    // With "Be" typed and "Berlin" found, the anchor is at 6 and the caret at 2, so "rlin" is
    // selected. The selection then starts at 2, and the next character is joined to "Be" and
    // replaces the completed part.
    SetText(Text);
    Perform(EM_SETSEL, WPARAM(Text.size()), LPARAM(TypedLength));
    GetAxisGrid()->SetEditText(GetText());
}

bool TDBAxisGridInplaceEdit::ProcessLookupText(TAxisBarQz* Bar, String& Text)
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    // Returning here leaves Text as typed, so KeyPress still offers the character to the edit.
    if (!grid->BeginEditData() || !grid->DataCanModify() || !Bar->GetListDataSet())
        return false;
    const bool limit = Bar->GetLimitTextToListValues();
    // For a lookup cell open to other texts, BackspaceOnListCell has already shortened the text,
    // so the list is filtered by what now stands before the caret.
    if (Text == String(QChar(VK_BACK))) {
        if (FListVisible && ListAutoFiltered(Bar))
            ApplyListFilter(GetText().left(GetSelStart()));
        if (limit)
            Text.clear();
        return true;
    }
    // The search text is what stands before the selection plus the new character: "Be" and "r"
    // give "Ber". Whatever was selected or stood after the caret plays no part.
    const String prefix = GetText().left(GetSelStart()) + Text;
    Text.clear();
    // An exact match of letter case is tried first, and the looser search only runs when the bar
    // allows it.
    bool found = LocateInList(Bar, prefix, true, false);
    if (!found && Bar->GetCaseInsensitiveTextSearch())
        found = LocateInList(Bar, prefix, true, true);
    // In a cell limited to its list, a character that fits no entry is swallowed: Text is already
    // empty and the editor keeps what it showed.
    if (!found && limit)
        return true;
    // The found record's text and key, read before the list's filter moves it.
    const String text =
        found ? Bar->GetListDataSet()->FieldByName(Bar->GetLookupDisplayFieldName())->GetText() : prefix;
    const Variant key = found ? ListKeyValue(Bar) : Null();
    TAxisGridDataLinkQz* link = grid->GetDataLink();
    link->Edit();
    // The data set may refuse to go into edit state. The character is then dropped and nothing
    // changes.
    if (link->GetEditing())
        TakeTypedLookupText(Bar, text, prefix.size(), key);
    return true;
}

bool TDBAxisGridInplaceEdit::ProcessPickListText(TAxisBarQz* Bar, String& Text)
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    if (!grid->BeginEditData())
        return false;
    const bool limit = Bar->GetLimitTextToListValues();
    if (Text == String(QChar(VK_BACK))) {
        // Even a pick list cell open to other texts swallows Backspace when it is of kind 3.
        if (limit || Bar->GetCellKind() == 3)
            Text.clear();
        return true;
    }
    const String prefix = GetText().left(GetSelStart()) + Text;
    Text.clear();
    const Integer index = Bar->FindPickListIndex(prefix, true);
    if (index >= 0) {
        // The entry replaces the typed text in its own spelling, with the part after the prefix
        // selected.
        ShowCompletedText(Bar->GetPickList()->GetStrings(index), prefix.size());
        grid->GetDataLink()->Edit();
        grid->GetDataLink()->SetModified();
    } else if (!limit) {
        // No entry fits, so the text stays as typed with nothing selected, and the value becomes
        // Null. The index is then -1, which also clears the choice in an existing list box.
        ShowCompletedText(prefix, prefix.size());
        grid->SetEditValue(Null());
    } else {
        return true;
    }
    // An open list shows the entry the text now names.
    if (FPickListBox)
        FPickListBox->SetItemIndex(index);
    return true;
}

// Settles the key for the text as it stands, matching it whole and in any case of letters. A text
// without a match still goes to the grid, but with Null as its value.
void TDBAxisGridInplaceEdit::UpdateLookupKeyFromText()
{
    TAxisBarQz* bar = GetBar();
    if (!bar || !bar->CanModify(true))
        return;
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    grid->SetEditText(GetText());
    const bool found = IsLookupStyle(FEditStyle) && bar->GetListDataSet() && LocateInList(bar, GetText(), false, true);
    grid->SetEditValue(found ? ListKeyValue(bar) : Null());
}

// The editor and the grid take a typed lookup text, completed after its
// first TypedLength characters, and its key; an open lookup list shows the
// key. An open auto-filtered list meanwhile has its filter cleared, with
// its controls off, and is filtered again by the text before the caret.
void TDBAxisGridInplaceEdit::TakeTypedLookupText(TAxisBarQz* Bar, const String& Text, Integer TypedLength,
                                                 const Variant& Key)
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    const bool listOpen = FListVisible && FActiveList == FLookupList;
    const bool refilter = listOpen && ListAutoFiltered(Bar);
    TDataSet* list = Bar->GetListDataSet();
    if (refilter) {
        list->DisableControls();
        ApplyListFilter(String());
    }
    // The guard runs as the method ends, after the list is filtered again, and also if a step
    // between throws. Controls left off would stop the list from showing its records.
    const auto enable = qScopeGuard([list, refilter] {
        if (refilter)
            list->EnableControls();
    });
    grid->GetDataLink()->SetModified();
    ShowCompletedText(Text, TypedLength);
    grid->SetEditValue(Key);
    if (listOpen)
        FLookupList->SetKeyValue(Key);
    if (refilter)
        ApplyListFilter(GetText().left(GetSelStart()));
}

// ---------------------------------------------------------------------------
// Mouse, focus and clipboard messages

void TDBAxisGridInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TAxisBarQz* bar = GetBar();
    // A double click steps the value forward, with Shift backward, and still goes on to the
    // inherited handling.
    if (bar && Button == mbLeft && Shift.Contains(ssDouble) && bar->GetDblClickNextVal())
        bar->StepValue(Shift.Contains(ssShift) ? -1 : 1);
    inherited::MouseDown(Button, Shift, X, Y);
}

bool TDBAxisGridInplaceEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    // With a drop-down open the wheel counts as taken and does not reach the inherited handler.
    if (FListVisible)
        return true;
    return inherited::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// Presses outside the text rectangle (on the image or the buttons) do not
// reach the edit, so they do not move the caret. The layer takes the mouse
// before it hands on a press, so only releases look at the capture.
void TDBAxisGridInplaceEdit::DefaultHandler(TMessage& Message)
{
    const bool release = Message.Msg == WM_LBUTTONUP || Message.Msg == WM_RBUTTONUP || Message.Msg == WM_MBUTTONUP;
    // The range runs from the first button message to the last, which leaves out mouse moves and
    // the wheel. A release while the edit holds the capture goes through wherever it lands, so a
    // selection dragged out of the rectangle can end.
    if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK && !(release && GetMouseCapture())) {
        TRect r;
        SendMessage(GetHandle(), EM_GETRECT, 0, LPARAM(&r));
        // The coordinates are signed: a point just left of the editor arrives as 65535 and must be
        // read as -1.
        const TPoint at{SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi())};
        if (!PtInRect(r, at))
            return;
    }
    inherited::DefaultHandler(Message);
}

// The keys and characters of the drop-downs; True when taken.
bool TDBAxisGridInplaceEdit::HandleListMessage(TMessage& Message)
{
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) {
        const Word key = Word(Message.WParam);
        const TShiftState shift = KeyboardStateToShiftState();
        // The editor's own list keys are tried first, and only a key they leave is forwarded to
        // the list.
        return HasListKeys() && (ListKeyDown(key, shift) || ForwardKeyToList(key, shift));
    }
    if (Message.Msg != WM_CHAR)
        return false;
    const Word ch = Word(Message.WParam);
    // The character that belongs to a key already taken, such as the Enter that closed the recent
    // entries, is dropped once. The mark stays until that character comes.
    if (FSwallowedChar && ch == FSwallowedChar) {
        FSwallowedChar = 0;
        return true;
    }
    TAxisBarQz* bar = GetBar();
    // The character that opens the drop-down is not used up. It goes on into the edit, or into the
    // calculator if that is what opened, since the next test looks at FListVisible again.
    if (ch >= 32 && !FListVisible && bar && bar->GetAutoDropDown() && HasListKeys())
        DropDown();
    if (FListVisible && FActiveList == FCalculator &&
        ((ch >= 32 && ch <= 126) || ch == VK_BACK || ch == VK_RETURN || ch == VK_ESCAPE)) {
        FCalculator->Perform(WM_CHAR, ch, 0);
        return true;
    }
    return false;
}

void TDBAxisGridInplaceEdit::WndProc(TMessage& Message)
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    // The recent entries come before the other drop-downs, so paging keys, Enter and Esc reach
    // them first while they are open.
    if (HandleMRUListMessage(Message) || HandleListMessage(Message))
        return;
    switch (Message.Msg) {
    case WM_KILLFOCUS: {
        // The grid hears of the focus change first, with its drop-downs as
        // they are; focus going into the open popup keeps it open.
        if (grid)
            grid->CheckFocusChange();
        const HWND to = HWND(Message.WParam);
        TWinControl* target = FindControl(to);
        if (FListVisible && target != FActiveList && !(target && FActiveList->ContainsControl(target)))
            CloseUp(false);
        if (target != FMRUListBox) {
            FTextChangedPending = false; // nothing to follow once the focus has gone
            CloseMRUList(false);
        }
        break;
    }
    case WM_SETFOCUS:
        if (grid)
            grid->CheckFocusChange();
        break;
    case WM_SETCURSOR: {
        // The arrow outside the text rectangle, the edit's own cursor inside.
        TRect r;
        SendMessage(GetHandle(), EM_GETRECT, 0, LPARAM(&r));
        TPoint at;
        GetCursorPos(at);
        if (!PtInRect(r, ScreenToClient(at))) {
            ::SetCursor(Screen->Cursors(crArrow));
            // A nonzero result tells Windows that the cursor is settled, so the edit's own cursor
            // does not replace it.
            Message.Result = 1;
            return;
        }
        break;
    }
    case WM_PASTE:
        Paste(Message);
        return;
    case WM_CUT:
    case WM_CLEAR:
        // Cutting or clearing a part could leave a text outside the list, so a limited cell lets
        // only the whole text go.
        if (TAxisBarQz* bar = GetBar(); bar && bar->GetLimitTextToListValues() && !IsWholeTextSelected())
            return;
        break;
    default:
        break;
    }
    inherited::WndProc(Message);
    FollowTextWithMRUList();
}

// Free text takes the clipboard text less the characters the bar refuses,
// within MaxLength; a list cell takes the text only as a list entry, or as
// typed when the bar allows texts outside its list.
void TDBAxisGridInplaceEdit::Paste(TMessage& Message)
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    TAxisBarQz* bar = GetBar();
    if (!bar || !grid->DataCanModify() || !bar->CanModify(false))
        return;
    const Integer kind = bar->GetCellKind();
    const bool limit = bar->GetLimitTextToListValues();
    // Kinds 2 and 3 never count as free text, even where other texts are allowed; kinds 1 and 7 do
    // so only without the limit.
    const bool freeText = !(kind == 2 || kind == 3 || ((kind == 1 || kind == 7) && limit));
    const String before = GetText().left(GetSelStart());
    const String after = GetText().mid(GetSelStart() + GetSelLength());
    TAxisGridDataLinkQz* link = grid->GetDataLink();
    if (freeText) {
        if (!EditCanModify() || !Clipboard()->HasFormat(CF_TEXT)) {
            inherited::WndProc(Message);
            return;
        }
        // Refused characters go out before the length is cut, so they use up no room. With a
        // maximum of 10, 4 characters before and 3 after the selection, 3 pasted ones remain.
        String pasted = bar->RemoveInvalidChars(Clipboard()->GetAsText());
        // A maximum of 0 means no limit. The floor of 0 is needed because left() with a negative
        // count returns the whole string.
        if (GetMaxLength() > 0)
            pasted = pasted.left(std::max<Integer>(0, GetMaxLength() - before.size() - after.size()));
        link->Edit();
        if (!link->GetEditing())
            return;
        link->SetModified();
        SetText(before + pasted + after);
        SetSelStart(before.size() + pasted.size());
        grid->SetEditText(GetText());
        SendMessage(GetHandle(), EM_SCROLLCARET, 0, 0);
        return;
    }
    if (!Clipboard()->HasFormat(CF_TEXT))
        return;
    // The match is made with the text as it would read after the paste, not with the clipboard's
    // part alone.
    const String candidate = before + Clipboard()->GetAsText() + after;
    String text = candidate;
    Variant key = Null();
    bool matched = false;
    if ((kind == 2 || kind == 7) && bar->GetListDataSet()) {
        matched = LocateInList(bar, candidate, true, false) ||
                  (bar->GetCaseInsensitiveTextSearch() && LocateInList(bar, candidate, true, true));
        if (matched) {
            text = bar->GetListDataSet()->FieldByName(bar->GetLookupDisplayFieldName())->GetText();
            key = ListKeyValue(bar);
        }
    } else if (grid->BeginEditData()) {
        const Integer index = bar->FindPickListIndex(candidate, true);
        matched = index >= 0;
        if (matched)
            text = bar->GetPickList()->GetStrings(index);
    }
    // The refusal comes before the data set is put into edit state, so a paste that fits no entry
    // leaves the record alone.
    if (!matched && limit)
        return;
    link->Edit();
    if (!link->GetEditing())
        return;
    link->SetModified();
    // After a match the completed rest is selected, as when typing. An unmatched text is shown
    // with the caret at its end and nothing selected.
    ShowCompletedText(text, matched ? candidate.size() : text.size());
    if (kind == 2 || kind == 7) {
        grid->SetEditValue(key);
        if (FLookupList)
            FLookupList->SetKeyValue(key);
    } else if (FPickListBox) {
        FPickListBox->SetItemIndex(bar->FindPickListIndex(text, false));
    }
}

// ---------------------------------------------------------------------------
// Buttons

Integer TDBAxisGridInplaceEdit::ControlIndex(TObject* Control)
{
    // The entries and the bar's buttons are one apart: entry 0 is the bar's own button and entry 1
    // is item 0 of its extra buttons. The result is -1 for an object that is not in the box.
    for (Integer i = 0; i < FButtonsBox->GetButtonCount(); ++i)
        if (FButtonsBox->Entry(i).Control == Control)
            return i;
    return -1;
}

void TDBAxisGridInplaceEdit::EditButtonClick(TObject* Control)
{
    TAxisBarQz* bar = GetBar();
    if (!bar)
        return;
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    const Integer index = ControlIndex(Control);
    auto* control = dynamic_cast<TEditButtonControlQz*>(Control);
    if (index == 0 && (FEditStyle == aesEllipsis || FEditStyle == aesDropDown || FEditStyle == aesAltDropDown))
        grid->EditButtonClick();
    bool handled = false;
    TEditButtonsQz* buttons = bar->GetEditButtons();
    if (index == 0) {
        if (bar->OnEditButtonClick)
            bar->OnEditButtonClick(Control, handled);
        // The default action runs only if the event left the click open. The False passed here
        // marks the click; EditButtonDown passes True for the press.
        if (!handled && bar->GetEditButton()->GetDefaultAction())
            grid->ExecuteEditButtonAction(bar->GetEditButton(), handled, false, control);
    } else if (index > 0 && index <= buttons->GetCount()) {
        TEditButtonQz* button = buttons->GetItem(index - 1);
        button->Click(Control, handled);
        if (!handled && button->GetDefaultAction())
            grid->ExecuteEditButtonAction(button, handled, false, control);
    }
    // A click on the button closes an open list, but the click that ends the press which opened it
    // must not. FOpenedByButton tells them apart and is used up below.
    if (!handled && FListVisible && !FOpenedByButton && (index == 0 || index == GetMainButtonIndex()))
        CloseUp(false);
    FOpenedByButton = false;
}

void TDBAxisGridInplaceEdit::EditButtonDown(TObject* Control, bool TopButton, bool& AutoRepeat, bool& Handled)
{
    SetFocus();
    Handled = false;
    TAxisBarQz* bar = GetBar();
    if (!bar)
        return;
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    const Integer index = ControlIndex(Control);
    auto* control = dynamic_cast<TEditButtonControlQz*>(Control);
    TEditButtonsQz* buttons = bar->GetEditButtons();
    if (index == 0) {
        TEditButtonQz* main = bar->GetEditButton();
        // The steps for the main button go from the particular to the general: the bar's event, a
        // drop-down form, the built-in drop-down, then the default action. Each runs only while
        // Handled is still False, so a new step has to respect that flag.
        if (bar->OnEditButtonDown)
            bar->OnEditButtonDown(Control, TopButton, AutoRepeat, Handled);
        if (!Handled)
            ShowDropDownForm(nullptr, control, Handled);
        if (!Handled && main->GetDefaultAction())
            MainButtonDown(!TopButton, Handled);
        if (!Handled && main->GetDefaultAction())
            grid->ExecuteEditButtonAction(main, Handled, true, control);
        return;
    }
    if (index < 1 || index > buttons->GetCount())
        return;
    TEditButtonQz* button = buttons->GetItem(index - 1);
    if (button->OnDown)
        button->OnDown(Control, TopButton, AutoRepeat, Handled);
    if (!Handled)
        ShowDropDownForm(button, control, Handled);
    if (Handled || !control)
        return;
    if (TPopupMenu* menu = button->GetDropdownMenu()) {
        // A right-aligned menu hangs from the button's right edge, any other from its left.
        const Integer x = menu->GetAlignment() == paRight ? control->GetWidth() : 0;
        const TPoint at = control->ClientToScreen(TPoint(x, control->GetHeight()));
        menu->Popup(at.X, at.Y);
        PeekClickOnControl(control);
        // The menu takes over the mouse while it is open, so the control is sent a release by
        // hand; otherwise it could stay pressed.
        control->Perform(WM_LBUTTONUP, 0, 0);
    } else if (index == GetMainButtonIndex()) {
        // An extra button opens the built-in drop-down only when it is the first visible one, as
        // when the bar's own button is hidden.
        MainButtonDown(!TopButton, Handled);
    }
}

// The call runs through the parameters' own protocol: the registry, the
// close marker that keeps the closing click from opening it again, and the
// write-back on accepting.
void TDBAxisGridInplaceEdit::ShowDropDownForm(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled)
{
    TAxisBarQz* bar = GetBar();
    if (!bar)
        return;
    // The parameters belong to the button or the bar and outlast the call, so the fields below are
    // set again for each opening. The functions stored in them capture this editor.
    TDropDownFormCallParamsQz* params = Button ? Button->GetDropDownFormParams() : bar->GetDropDownFormParams();
    params->EditButton = Button ? Button : bar->GetEditButton();
    params->EditButtonControl = Control;
    params->EditControl = this;
    params->DataLink = GetAxisGrid()->GetDataLink();
    params->Field = bar->GetField();
    params->ValueGetter = [this] {
        Variant value;
        GetEditValue(value);
        return value;
    };
    params->ValueSetter = [this](const Variant& Value) { SetEditValue(Value); };
    params->OnGetDropDownForm = nullptr;
    // A result the field refuses leaves the buttons working.
    params->OnReleaseButtonControls = [this] { ReleaseButtonControls(); };
    params->OnOpenDropDownForm = [this](TControl* EditControl, TEditButtonQz* Button, TCustomForm*& Form,
                                        TDynVarsQz* DynParams) { OpenFormForwarder(EditControl, Button, Form, DynParams); };
    // The toolkit's close names no button; the column's event gets the
    // one whose form closed (nil for the main button).
    params->OnCloseDropDownForm = [this, Button](TControl* EditControl, TEditButtonQz*, bool Accept,
                                                 TCustomForm* Form, TDynVarsQz* DynParams) {
        CloseFormForwarder(EditControl, Button, Accept, Form, DynParams);
    };
    params->ShowDropDownForm(Handled);
    // The counterpart of the -1 that UpdateContents sets when a cell is loaded.
    if (Handled)
        FFormShownMarker = 0;
}

// Pressing the main button and dragging into the open list presses the
// list there.
void TDBAxisGridInplaceEdit::EditButtonMouseMove(TObject* Control, TShiftState, Integer X, Integer Y)
{
    auto* control = dynamic_cast<TControl*>(Control);
    if (!FListVisible || !control || ControlIndex(Control) != 0 || !control->GetMouseCapture())
        return;
    const TPoint at = FActiveList->ScreenToClient(control->ClientToScreen(TPoint(X, Y)));
    // In the lookup list only the data rows count as a target; in another list it is the whole
    // client area.
    const TRect area = FActiveList == FLookupList ? FLookupList->GetDataRowsRect() : FActiveList->GetClientRect();
    if (!PtInRect(area, at))
        return;
    // The button has to give up the mouse capture first, or it would go on receiving the moves
    // meant for the list.
    control->Perform(WM_CANCELMODE, 0, 0);
    SendMessage(FActiveList->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(at.X, at.Y));
}

void TDBAxisGridInplaceEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != FLookupList)
        return;
    // Both pointers may name the list being freed, so both are emptied before anything can use
    // them again.
    if (FActiveList == FLookupList)
        FActiveList = nullptr;
    FLookupList = nullptr;
    if (!GetComponentState().Contains(csDestroying))
        FEditStyle = aesSimple;
}

void TDBAxisGridInplaceEdit::EditButtonMouseUp(TObject* Control, TMouseButton, TShiftState, Integer X, Integer Y)
{
    auto* control = dynamic_cast<TControl*>(Control);
    // A release outside the button brings no click, so the mark that EditButtonClick would have
    // used up is cleared here. Left set, it would keep the next click from closing the list.
    if (control && !PtInRect(control->GetClientRect(), TPoint(X, Y)))
        FOpenedByButton = false;
}

void TDBAxisGridInplaceEdit::SpinStep(bool Down)
{
    TAxisBarQz* bar = GetBar();
    if (!bar || !bar->CanModify(true))
        return;
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    // A typed text that is not stored yet goes to the grid first, so that the step starts from
    // what the user sees.
    if (GetText() != bar->GetEditorText()) {
        grid->SetEditText(GetText());
        grid->UpdateData();
    }
    const Extended increment = bar->GetIncrement();
    // In a kind 0 cell the upper half adds the increment. In the other kinds the lower half does,
    // so with increment 1 pressing down steps by +1.
    const bool up = bar->GetCellKind() == 0 ? !Down : Down;
    bar->StepValue(up ? increment : -increment);
}

// ---------------------------------------------------------------------------
// The recent-entries list

TMRUListboxQz* TDBAxisGridInplaceEdit::CreateMRUListBox()
{
    auto* list = new TMRUListboxQz(this);
    list->SetVisible(false);
    list->SetCtl3D(false);
    list->SetParentCtl3D(false);
    list->SetParent(this);
    list->OnMouseUp = [this, list](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
        // Only a left release inside the list takes the entry; any other release closes the list
        // without a choice.
        CloseMRUList(Button == mbLeft && PtInRect(list->GetClientRect(), TPoint(X, Y)));
    };
    list->OnResize = [this](TObject*) {
        // A resize is remembered only while the list is open and ShowMRUList is not placing it, so
        // the program's own sizing does not overwrite the stored size.
        if (FMRUDroppedDown && !FPlacingMRUList)
            MRUListResized();
    };
    return list;
}

// The entries that begin with the editor's text, under its text rectangle.
void TDBAxisGridInplaceEdit::ShowMRUList()
{
    if (!FMRUSettings)
        return;
    if (!FMRUListBox)
        FMRUListBox = CreateMRUListBox();
    TStrings* items = FMRUListBox->GetItems();
    const bool complete = FMRUSettings->SelectMatchingItems(items, GetText());
    FMRUListBox->ItemsChanged();
    // When the search for matching entries does not complete, the settings are told of a close
    // without a choice and nothing more is shown.
    if (!complete) {
        FMRUSettings->NotifyCloseUp(false);
        return;
    }
    TRect text;
    SendMessage(GetHandle(), EM_GETRECT, 0, LPARAM(&text));
    const TPoint topLeft = ClientToScreen(TPoint(text.Left, 0));
    // The rectangle has the text's width but the editor's full height, so the list lines up with
    // the text and clears the editor's edge.
    const TRect screenRect = Bounds(topLeft.X, topLeft.Y, text.Width(), GetClientHeight());
    FPlacingMRUList = true;
    const auto placed = qScopeGuard([this] { FPlacingMRUList = false; });
    // A list already open is only moved to its place, or closed when no entry matches any more.
    // The setup below is for opening it.
    if (FMRUDroppedDown) {
        if (items->GetCount() == 0)
            CloseMRUList(false);
        else
            PlaceDropDownAtRect(screenRect, FMRUListBox, daLeft);
        return;
    }
    if (items->GetCount() == 0)
        return;
    FMRUListBox->SetColor(GetColor());
    FMRUListBox->SetFont(GetFont());
    FMRUListBox->SetItemHeight(FMRUListBox->GetFontHeight());
    FMRUListBox->SetItemIndex(-1);
    // The stored width counts only when it is wider than the text: for a text 81 wide, a stored 60
    // gives 81 and a stored 120 gives 120.
    FMRUListBox->SetWidth(FMRUSettings->GetWidth() > text.Width() ? FMRUSettings->GetWidth() : text.Width());
    FMRUListBox->SetRowCount(std::min(items->GetCount(), FMRUSettings->GetRows()));
    const TPoint at = PlaceDropDownAtRect(screenRect, FMRUListBox, daLeft);
    // The list appears without being activated, so the focus stays in the editor and typing can go
    // on.
    SetWindowPos(FMRUListBox->GetHandle(), HWND_TOP, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FMRUDroppedDown = true;
    FMRUSettings->NotifyDropDown();
}

void TDBAxisGridInplaceEdit::CloseMRUList(bool Accept)
{
    if (!FMRUDroppedDown)
        return;
    if (TControl* capture = GetCaptureControl())
        capture->Perform(WM_CANCELMODE);
    // Read before the window is hidden, because hiding it takes the focus away; afterwards it
    // could not be told whether to bring the focus back.
    const bool listFocused = FMRUListBox->Focused();
    SetWindowPos(FMRUListBox->GetHandle(), 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FMRUListBox->SetVisible(false);
    if (listFocused)
        SetFocus();
    FMRUDroppedDown = false;
    FMRUSettings->NotifyCloseUp(Accept);
    const Integer index = FMRUListBox->GetItemIndex();
    TAxisGridDataLinkQz* link = GetAxisGrid()->GetDataLink();
    // Edit comes last in the test, so the data set goes into edit state only when there is an
    // entry to take.
    if (!Accept || GetReadOnly() || index < 0 || index >= FMRUListBox->GetItems()->GetCount() || !link->Edit())
        return;
    SetLoadedText(FMRUListBox->GetItems()->GetStrings(index));
    GetAxisGrid()->SetEditText(GetText());
    if (Focused())
        SelectAll();
}

void TDBAxisGridInplaceEdit::MRUListResized()
{
    FMRUSettings->SetRows(FMRUListBox->GetVisibleRowCount());
    FMRUSettings->SetWidth(FMRUListBox->GetWidth());
}

// After a message that changed the text: an emptied text closes the list
// (a Backspace that emptied it shows every entry), another one shows the
// matching entries.
void TDBAxisGridInplaceEdit::FollowTextWithMRUList()
{
    if (!FTextChangedPending)
        return;
    // Lowered before anything is shown, because showing or closing the list can send messages that
    // come back through WndProc to this method.
    FTextChangedPending = false;
    const bool backspace = FBackspaceTyped;
    FBackspaceTyped = false;
    const bool canShow = FMRUSettings && FMRUSettings->GetActive() && Showing() && Focused() && !FListVisible;
    // In a masked editor an emptied text still holds the mask's literals and blanks, so that is
    // what counts as empty.
    const String empty = IsMasked() ? FormatMaskText(GetEditMask(), String()) : String();
    if (GetText() != empty) {
        if (canShow && !GetText().isEmpty())
            ShowMRUList();
    } else if (backspace && canShow) {
        ShowMRUList(); // every entry matches the emptied text
    } else {
        CloseMRUList(false);
    }
}

// While the list is open its paging keys go to it and Enter and Esc close
// it; True when the message was taken.
bool TDBAxisGridInplaceEdit::HandleMRUListMessage(TMessage& Message)
{
    if (!FMRUDroppedDown)
        return false;
    const Word key = Word(Message.WParam);
    const TShiftState shift = KeyboardStateToShiftState();
    if (Message.Msg == WM_KEYDOWN) {
        // Alt with Up or Down is not a paging key here, and Home and End are taken only with Ctrl,
        // so plain Home and End still move the caret.
        const bool paging = ((key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) &&
                             !shift.Contains(ssAlt)) ||
                            ((key == VK_HOME || key == VK_END) && shift.Contains(ssCtrl));
        if (paging) {
            FMRUListBox->Perform(Message.Msg, Message.WParam, Message.LParam);
            return true;
        }
        if (key == VK_RETURN || key == VK_ESCAPE) {
            // Closing the list uses up the key press, but its character is still to come.
            // HandleListMessage drops it by this mark, so the same Enter or Esc does not act on
            // the editor as well.
            FSwallowedChar = key;
            CloseMRUList(key == VK_RETURN);
            return true;
        }
    }
    return false;
}
