// The grid's in-place editor and the grid's side of editing: when the
// editor shows, where it goes, what it holds, which keys pressed in it
// belong to the grid, and the grid's focus messages.
#include "GridsQz.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    SetParentCtl3D(false);
    SetCtl3D(false);
    // Tab should not stop at the editor as a control of its own.
    SetTabStop(false);
    SetBorderStyle(bsNone);
    SetDoubleBuffered(false);
    // Window positioning alone shows it.
    SetVisible(false);
}

// Insets the text by 2 pixels at the left, top and right; a 100 by 20 editor gets 2, 2, 98, 20.
// EM_SETRECTNP does not repaint, which leaves painting to InternalMove, and the caret is then
// scrolled back into view.
void TInplaceEdit::BoundsChanged()
{
    TRect r = Rect(2, 2, GetWidth() - 2, GetHeight());
    SendMessage(GetHandle(), EM_SETRECTNP, 0, LPARAM(&r));
    SendMessage(GetHandle(), EM_SCROLLCARET, 0, 0);
}

void TInplaceEdit::UpdateContents()
{
    const TGridCoord cell = FGrid->GetCurrentCell();
    String mask;
    // The mask goes in before the text, so that the text is taken under the new cell's mask and
    // not the previous one's.
    FGrid->GetEditMask(cell.Col, cell.Row, mask);
    SetEditMask(mask);
    String text;
    FGrid->GetEditText(cell.Col, cell.Row, text);
    SetText(text);
    SetMaxLength(FGrid->GetEditLimit());
}

// An empty rectangle means the cell has no place on screen and hides the editor.
void TInplaceEdit::InternalMove(const TRect& Loc, bool Redraw)
{
    if (IsRectEmpty(Loc)) {
        Hide();
        return;
    }
    HandleNeeded();
    Redraw = Redraw || !GetVisible();
    // Called before the move, this marks the grid area at the old place for painting. SWP_NOREDRAW
    // suppresses the system's own repaint, so the old and the new place each need their own call.
    Invalidate();
    SetWindowPos(GetHandle(), HWND_TOP, Loc.Left, Loc.Top, Loc.Width(), Loc.Height(), SWP_SHOWWINDOW | SWP_NOREDRAW);
    BoundsChanged();
    if (Redraw)
        Invalidate();
    // The focus follows only if the grid has it; a grid that is updated in the background does not
    // pull the focus to its editor.
    if (FGrid->Focused())
        TWinControl::SetFocus();
}

// The grid takes the focus before the window goes, so that the focus
// comes to the grid from the editor.
void TInplaceEdit::Hide()
{
    if (!HandleAllocated() || !GetVisible())
        return;
    Invalidate();
    const bool hadFocus = Focused();
    // The focus change reaches the grid's WMSetFocus, which recognises the editor as the source
    // and returns early. Otherwise it would call UpdateEdit while the editor is being hidden.
    if (hadFocus)
        FGrid->SetFocus();
    SetWindowPos(GetHandle(), 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
}

void TInplaceEdit::Deselect()
{
    // A start far beyond the text with an end of -1 selects nothing and leaves the caret after the
    // last character.
    SendMessage(GetHandle(), EM_SETSEL, 0x7FFFFFFF, LPARAM(-1));
}

// The form keeps the grid as its active control, also when the editor
// already had the focus and no WM_SETFOCUS follows.
void TInplaceEdit::SetFocus()
{
    if (!HandleAllocated() || !GetVisible())
        return;
    TWinControl::SetFocus();
    TCustomForm* form = GetParentForm(this);
    if (form && form->GetActiveControl() == this)
        form->SetFocusedControl(FGrid);
}

void TInplaceEdit::Invalidate()
{
    if (!HandleAllocated())
        return;
    ValidateRect(GetHandle(), nullptr);
    InvalidateRect(GetHandle(), nullptr, true);
    if (!FGrid || !FGrid->HandleAllocated())
        return;
    // The grid is the editor's parent, so these bounds are already in the grid's client
    // coordinates and can serve as its update rectangle.
    const TRect under = GetBoundsRect();
    ValidateRect(FGrid->GetHandle(), &under);
    InvalidateRect(FGrid->GetHandle(), &under, false);
}

void TInplaceEdit::Change()
{
    inherited::Change();
    // Each change in a visible editor goes to the cell at once. While the editor is hidden, as
    // when it is being filled, nothing is written back.
    if (FGrid && GetVisible())
        FGrid->UpdateText();
}

bool TInplaceEdit::EditCanModify()
{
    return FGrid->CanEditModify();
}

void TInplaceEdit::DblClick()
{
    FGrid->DblClick();
}

bool TInplaceEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    return FGrid->DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TInplaceEdit::KeyUp(Word& Key, TShiftState Shift)
{
    FGrid->KeyUp(Key, Shift);
}

void TInplaceEdit::PassKeyToGrid(Word& Key, TShiftState Shift)
{
    FGrid->KeyDown(Key, Shift);
    // A zero key tells the callers that nothing is left to handle, so the editor does not act on
    // the same key as well.
    Key = 0;
}

// Keys that belong to the grid leave first. Of the rest, Shift+Insert and Delete are dropped when
// the cell cannot be modified, and what remains goes to the grid's OnKeyDown handler and then to
// the edit control.
void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (FGrid->IsEditorKeyForGrid(Key, Shift)) {
        PassKeyToGrid(Key, Shift);
        return;
    }
    const bool readOnly = !FGrid->CanEditModify();
    if ((Key == VK_INSERT && Shift == TShiftState{ssShift} && readOnly) || (Key == VK_DELETE && readOnly))
        Key = 0;
    else if (Key == 'A' && Shift == TShiftState{ssCtrl})
        SelectAll();
    else if (Key == VK_F2) {
        if (FGrid->OnKeyDown)
            FGrid->OnKeyDown(FGrid, Key, Shift);
        // The handler receives the key by reference and can cancel F2 by clearing it. If it leaves
        // F2 alone, the selection is dropped and the caret goes to the end.
        if (Key == VK_F2) {
            Deselect();
            return;
        }
    }
    if (Key == 0)
        return;
    if (FGrid->OnKeyDown)
        FGrid->OnKeyDown(FGrid, Key, Shift);
    inherited::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(Char& Key)
{
    // The grid sees the character first and may replace or clear it; c is read afterwards, so the
    // tests below judge the grid's result.
    FGrid->KeyPress(Key);
    const char16_t c = Key.unicode();
    if (c > 31 && !FGrid->CanEditAcceptKey(Key)) {
        Key = Char();
        MessageBeep(0);
    }
    // These are the characters that change text: backspace, 22 from Ctrl+V, 24 from Ctrl+X and
    // everything printable. Ctrl+C arrives as 3 and passes, so an unmodifiable cell can still be
    // copied.
    if ((c == VK_BACK || c == 22 || c == 24 || c >= 32) && !FGrid->CanEditModify())
        Key = Char();
    switch (Key.unicode()) {
    case VK_RETURN: {
        const Integer start = GetSelStart();
        // Return toggles the selection: fully selected text is deselected, anything else becomes
        // fully selected. Empty text takes the first branch, since 0 equals 0.
        if (start == 0 && start + GetSelLength() == GetEditText().size())
            Deselect();
        else
            SelectAll();
        Key = Char();
        break;
    }
    case VK_TAB:
    case VK_ESCAPE:
        // Tab and Escape are acted on as key presses in KeyDown; their characters must not reach
        // the edit control.
        Key = Char();
        break;
    default:
        break;
    }
    if (Key.unicode() != 0)
        inherited::KeyPress(Key);
}

void TInplaceEdit::WMGetDlgCode(TWMGetDlgCode& Message)
{
    inherited::Dispatch(Message.Message);
    // Without this flag the dialog handling would use Tab to move between controls, and the key
    // would not arrive at KeyDown to be passed to the grid.
    if (FGrid->GetOptions().Contains(goTabs))
        Message.Result |= DLGC_WANTTAB;
}

// The form keeps the grid, not the editor, as its focused control.
void TInplaceEdit::WMSetFocus(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && !form->SetFocusedControl(FGrid))
        return;
    DefaultHandler(Message);
}

// A press on the editor soon after a press on the grid completes a double
// click that started on the grid.
void TInplaceEdit::WMLButtonDown(TMessage& Message)
{
    // A grid press at 10000 ms and an editor press at 10300 are 300 apart; with a limit of 500 the
    // second becomes a double click and reaches the grid through DblClick.
    if (GetMessageTime() - FGridClickTime < GetDoubleClickTime())
        Message.Msg = WM_LBUTTONDBLCLK;
    // The time is used up by one press, so a further press is not paired with the same grid click.
    FGridClickTime = 0;
    inherited::WndProc(Message);
}

void TInplaceEdit::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
        WMSetFocus(Message);
        return;
    case WM_LBUTTONDOWN:
        WMLButtonDown(Message);
        return;
    case WM_GETDLGCODE: {
        TWMGetDlgCode code(Message);
        WMGetDlgCode(code);
        return;
    }
    // These messages can come from the context menu or other code without any key press, so the
    // key filters alone would not stop them.
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
        if (EditCanModify())
            inherited::WndProc(Message);
        return;
    // The inherited handler would show or hide the window from the control's own Visible property,
    // against the state set through SetWindowPos.
    case CM_SHOWINGCHANGED:
        return;
    default:
        inherited::WndProc(Message);
    }
}

// ---------------------------------------------------------------------------
// The grid's side

TInplaceEdit* TCustomGridQz::CreateEditor() { return new TInplaceEdit(this); }

// Returns true only when it has just made the editor, which tells UpdateEdit that the contents
// still have to be loaded.
bool TCustomGridQz::CreateEditorIfNone()
{
    if (FInplaceEditor)
        return false;
    FInplaceEditor = CreateEditor();
    // The grid comes before the parent, because with a parent a window can exist and handlers such
    // as WMGetDlgCode use FGrid without testing it.
    FInplaceEditor->SetGrid(this);
    FInplaceEditor->SetParent(this);
    return true;
}

void TCustomGridQz::FillEditor()
{
    FEditorCell = FCurrentCell;
    FInplaceEditor->UpdateContents();
    // A length limit of -1 marks the cell as one that cannot be modified. UpdateContents must run
    // first, since it sets the limit.
    FEditorCanModify = FInplaceEditor->GetMaxLength() != -1;
    FInplaceEditor->SelectAll();
}

void TCustomGridQz::UpdateEdit()
{
    if (CanEditShow()) {
        if (CreateEditorIfNone()) {
            FillEditor();
        } else if (FEditorCell != FCurrentCell) {
            // Hiding writes the text back to the old cell; it must happen before FillEditor
            // replaces both the text and FEditorCell.
            HideEdit();
            FillEditor();
        }
    }
    // Asked again because hiding and filling run the grid's text hooks, which may change the
    // answer.
    if (CanEditShow()) {
        TRect r;
        GetEditRect(FCurrentCell.Col, FCurrentCell.Row, r);
        FInplaceEditor->Move(r);
    } else {
        HideEdit();
    }
}

void TCustomGridQz::HideEdit()
{
    if (!FInplaceEditor)
        return;
    // The guard hides the editor even if storing the text throws. The cell is reset before Hide,
    // so an UpdateText reached from there writes nothing, and the next UpdateEdit sees a different
    // cell and reloads it.
    const auto hide = qScopeGuard([this] {
        FEditorCell = GridCoord(-1, -1);
        FInplaceEditor->Hide();
    });
    UpdateText();
}

void TCustomGridQz::UpdateText()
{
    // Negative coordinates mean that the editor holds no cell.
    if (FInplaceEditor && FEditorCell.Col >= 0 && FEditorCell.Row >= 0)
        SetEditText(FEditorCell.Col, FEditorCell.Row, FInplaceEditor->GetText());
}

void TCustomGridQz::SetEditorMode(bool Value)
{
    if (!Value) {
        HideEditor();
        return;
    }
    ShowEditor();
    // Filling selects the whole text; here the caret goes to the end instead, so typing adds to
    // the text and does not replace it.
    if (FInplaceEditor)
        FInplaceEditor->Deselect();
}

void TCustomGridQz::ShowEditorChar(Char Ch)
{
    ShowEditor();
    // Posted, so the character is handled after the current message and by the editor's own
    // KeyPress checks. When the cell has just been loaded its text is fully selected, and the
    // character replaces it.
    if (FInplaceEditor && FInplaceEditor->HandleAllocated() && FInplaceEditor->GetVisible())
        PostMessage(FInplaceEditor->GetHandle(), WM_CHAR, Ch.unicode(), 0);
}

void TCustomGridQz::GetEditRect(Integer ACol, Integer ARow, TRect& Rect)
{
    SpanRect(TGridRect{ACol, ARow, ACol, ARow}, Rect, true);
    const bool rightToLeft = UseRightToLeftAlignment();
    // The grid line stays uncovered only where it is on screen: a column of 64 pixels cut to 40
    // shows no right line, so the editor keeps all 40. In right-to-left layout the line is on the
    // left.
    if (IsCellLineVisible(ACol, ARow, GridSideRightQz) && Rect.Width() >= GetColWidths(ACol)) {
        if (rightToLeft)
            Rect.Left += FGridLineWidth;
        else
            Rect.Right -= FGridLineWidth;
    }
    if (IsCellLineVisible(ACol, ARow, GridSideBottomQz))
        Rect.Bottom -= FGridLineWidth;
}

namespace {

// The caret stands after the text with nothing or everything selected.
bool CaretAtEnd(TInplaceEdit* Editor)
{
    const Integer length = Editor->GetEditText().size();
    const Integer start = Editor->GetSelStart();
    const Integer end = start + Editor->GetSelLength();
    return Editor->GetCaretPos() == length && end == length && (start == 0 || start == end);
}

// Fully selected text counts as the start even with the caret at its end. CaretAtEnd accepts that
// state too, so in a freshly filled editor both Left and Right can leave the cell.
bool CaretAtStart(TInplaceEdit* Editor)
{
    const Integer length = Editor->GetEditText().size();
    const Integer start = Editor->GetSelStart();
    const Integer end = start + Editor->GetSelLength();
    const Integer caret = Editor->GetCaretPos();
    return (caret == 0 && start == 0 && (end == 0 || end == length))
        || (caret == length && start == 0 && end == length);
}

} // namespace

// Home, End, Left and Right go to the grid only with goAlwaysShowEditor, and then with Ctrl or
// when the caret cannot move further that way. The caret tests need an existing editor.
bool TCustomGridQz::IsEditorKeyForGrid(Word Key, TShiftState Shift)
{
    const bool always = FGridOptions.Contains(goAlwaysShowEditor);
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_TAB: return !Shift.Contains(ssAlt);
    case VK_ESCAPE: case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN: return true;
    case VK_HOME: case VK_LEFT: return always && (ctrl || CaretAtStart(FInplaceEditor));
    case VK_END: case VK_RIGHT: return always && (ctrl || CaretAtEnd(FInplaceEditor));
    // Only a bare Insert goes to the grid; Shift+Insert and Ctrl+Insert stay with the editor for
    // the clipboard.
    case VK_INSERT: return Shift.Mask() == 0;
    case VK_DELETE: return ctrl;
    default: return false;
    }
}

// The press's message time starts the editor's double-click timing.
void TCustomGridQz::SetEditorClickTime(TMessage&)
{
    if (FInplaceEditor)
        FInplaceEditor->SetGridClickTime(GetMessageTime());
}

void TCustomGridQz::WMSetFocus(TWMSetFocus& Message)
{
    inherited::Dispatch(Message.Message);
    // For this message FocusedWnd is the window that lost the focus.
    const bool fromEditor = FInplaceEditor && FInplaceEditor->HandleAllocated()
                            && Message.FocusedWnd() == FInplaceEditor->GetHandle();
    if (fromEditor)
        return;
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGridQz::WMKillFocus(TWMKillFocus& Message)
{
    inherited::Dispatch(Message.Message);
    InvalidateGrid();
    const bool toEditor = FInplaceEditor && FInplaceEditor->HandleAllocated()
                          && Message.FocusedWnd() == FInplaceEditor->GetHandle();
    // Here FocusedWnd is the window gaining the focus. A move to the editor is part of editing and
    // must leave it open; any other loss stores the text and hides it.
    if (!toEditor)
        HideEdit();
}

void TCustomGridQz::DoExit()
{
    inherited::DoExit();
    // With goAlwaysShowEditor the mode is left alone, and UpdateEdit can show the editor again
    // when the focus returns.
    if (!FGridOptions.Contains(goAlwaysShowEditor))
        HideEditor();
}

void TCustomGridQz::CMFontChanged(TMessageView& Message)
{
    if (FInplaceEditor)
        FInplaceEditor->GetFont()->Assign(GetFont());
    inherited::Dispatch(Message.Message);
}

void TCustomGridQz::CMCancelMode(TMessageView& Message)
{
    // The editor gets the message as well, so it can end a state of its own before the grid drops
    // its mouse state.
    if (FInplaceEditor)
        FInplaceEditor->Perform(CM_CANCELMODE, Message.Message.WParam, Message.Message.LParam);
    inherited::Dispatch(Message.Message);
    CancelMouseState();
}

// Windows sends this, for example, when a dialog opens during a drag; the grid must then give up
// its mouse operation, as no button release may follow.
void TCustomGridQz::WMCancelMode(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    CancelMouseState();
}
