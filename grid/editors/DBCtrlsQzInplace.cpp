// Hosting an edit inside a grid as its in-place editor: the holder, showing
// and hiding in the grid, and the messages the holder sees first.
#include "DBCtrlsQz.h"

#include "Forms.h"

// While FHolderIntf is set, showing, hiding, focusing and asking for visibility act on the window
// itself; without a holder they fall back to the ordinary control behaviour. SetInplaceEditHolder
// comes first, because it sets FInplaceEditHolder and FHolderIntf as a pair and later calls choose
// their path by them. ShowInplaceAt and HideInplace pass the focus between holder and edit, and
// HostedMessage offers messages to the holder before the edit acts on them.
void TCustomDBEditQz::SetInplaceEditHolder(TPersistent* Holder)
{
    if (Holder == FInplaceEditHolder)
        return;
    IInplaceEditHolderQz* intf = nullptr;
    if (Holder) {
        // The interface is checked before either member changes, so a refused holder leaves the
        // edit with the one it had; a null holder clears both.
        intf = dynamic_cast<IInplaceEditHolderQz*>(Holder);
        if (!intf)
            throw Exception(QStringLiteral("InplaceEditHolder have to support IInplaceEditHolderQz interface"));
    }
    FInplaceEditHolder = Holder;
    FHolderIntf = intf;
    UpdateReadOnlyState();
}

TWinControl* TCustomDBEditQz::HolderWindow() const
{
    return dynamic_cast<TWinControl*>(FInplaceEditHolder);
}

void TCustomDBEditQz::ShowInplaceAt(const TRect& Rect, bool Redraw)
{
    if (Rect.Width() <= 0 || Rect.Height() <= 0) {
        HideInplace();
        return;
    }
    const HWND handle = GetHandle();
    // Must be read before SetWindowPos shows the window, after which the old state is lost.
    const bool repaint = Redraw || !IsWindowVisible(handle);
    Invalidate();
    // With the holder as sender, a popup still open on the edit closes, as in
    // TCustomDBNumberEditQz::CMCancelMode.
    Perform(CM_CANCELMODE, 0, LPARAM(ObjectToHandle(FInplaceEditHolder)));
    SetWindowPos(handle, HWND_TOP, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), SWP_SHOWWINDOW);
    if (repaint)
        Invalidate();
    if (TWinControl* holder = HolderWindow(); holder && holder->Focused())
        ::SetFocus(handle);
}

void TCustomDBEditQz::HideInplace()
{
    if (!FHolderIntf) {
        TControl::SetVisible(false);
        return;
    }
    if (!HandleAllocated() || !IsWindowVisible(GetHandle()))
        return;
    Invalidate();
    // Read before the window is hidden, since hiding can take the focus away.
    const bool hadFocus = Focused();
    SetWindowPos(GetHandle(), 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE);
    if (TWinControl* holder = HolderWindow(); hadFocus && holder && holder->HandleAllocated())
        ::SetFocus(holder->GetHandle());
}

void TCustomDBEditQz::PlaceInRect(const TRect& Rect)
{
    if (FHolderIntf)
        ShowInplaceAt(Rect, true);
    else
        SetBoundsRect(Rect);
}

void TCustomDBEditQz::SetFocus()
{
    if (!FHolderIntf)
        TCustomMaskEdit::SetFocus();
    else if (HandleAllocated() && IsWindowVisible(GetHandle()))
        TCustomMaskEdit::SetFocus();
}

bool TCustomDBEditQz::GetVisible() const
{
    // ShowInplaceAt and HideInplace bypass the Visible property while hosted, so only the window
    // knows the answer.
    if (FHolderIntf)
        return const_cast<TCustomDBEditQz*>(this)->HandleAllocated() &&
               IsWindowVisible(const_cast<TCustomDBEditQz*>(this)->GetHandle());
    return TControl::GetVisible();
}

void TCustomDBEditQz::SetVisible(bool Value)
{
    if (FHolderIntf && !Value)
        HideInplace();
    else
        TControl::SetVisible(Value);
}

// While hosted: the holder sees every message first; the focus comes only
// when the form takes the holder as its focused control; a press close to
// the holder's last one is a double click.
bool TCustomDBEditQz::HostedMessage(TMessage& Message)
{
    if (FHolderIntf->InplaceEditWndProc(this, Message))
        return true;
    if (Message.Msg == WM_SETFOCUS) {
        TCustomForm* form = GetParentForm(this);
        TWinControl* holder = HolderWindow();
        if (form && holder && !form->SetFocusedControl(holder))
            return true;
        // Dispatched here and reported as done, so the caller need not handle it again.
        Dispatch(Message);
        return true;
    }
    if (Message.Msg == WM_LBUTTONDOWN) {
        TPoint pos;
        DWORD time = 0;
        FHolderIntf->GetMouseDownInfo(pos, time);
        const TPoint here = ClientToScreen(Point(SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi())));
        // A time of 0 means there is no earlier press to pair with. The rewritten message still
        // goes on to the edit, because the method returns false.
        if (time && IsDoubleClickAt(pos, here, GetMessageTime() - time))
            Message.Msg = WM_LBUTTONDBLCLK;
    }
    return false;
}
