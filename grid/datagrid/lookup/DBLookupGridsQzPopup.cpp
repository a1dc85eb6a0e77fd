// The lookup list as a drop-down window: it floats over the desktop, never
// takes the activation or the focus, follows the pointer and tells its
// owner when a click ended the choice.
#include "DBGridQzGrid_p.h"
#include "DBLookupGridsQz.h"

#include "DropDownFormQz.h"

#include <QScopeGuard>

namespace {

constexpr TColor SearchHighlightColor = 9895935; // RGB(255, 255, 150)

} // namespace

TPopupDataGridQz::TPopupDataGridQz(TComponent* AOwner) : TDBLookupGridQz(AOwner)
{
    ControlStyle().Include(csNoDesignVisible);
    ControlStyle().Include(csReplicatable);
    // Makes the inherited MouseDown skip SetFocus, so a press chooses a row while the focus stays
    // where it was.
    FPopup = true;
    SetShowHint(true);
    SetSizeGripAlwaysShow(true);
}

void TPopupDataGridQz::CreateParams(TCreateParams& Params)
{
    TDBLookupGridQz::CreateParams(Params);
    // A child window would be clipped to its parent, so the child style gives way to the popup
    // style. The flat look gets its line from the window style, the 3D look from PaintBorder.
    Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
    if (!GetCtl3D())
        Params.Style |= WS_BORDER;
    // Assigned rather than added, so extended styles set by the base class do not survive.
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WindowClassStyle = CS_SAVEBITS | CS_HREDRAW | CS_DROPSHADOW;
    Params.WndParent = 0; // the desktop
    SetBorderWidth(GetCtl3D() ? 1 : 0);
}

void TPopupDataGridQz::PaintBorder()
{
    // Draws only in the 3D look, inside the one-pixel border that CreateParams and CM_CTL3DCHANGED
    // set aside for it.
    if (!GetCtl3D() || !GetNonClientDC())
        return;
    TRect r(0, 0, GetWidth(), GetHeight());
    DrawEdge(GetNonClientDC(), r, BDR_RAISEDOUTER, BF_RECT);
}

// Looks up the grip's new corner for a placement. A pair that is not in the table keeps its
// corner, so repeating a placement changes nothing: placement 0 turns corner 1 into 0, and corner
// 0 then stays.
Byte TPopupDataGridQz::GripCornerAfterPlacement(Byte Corner, WPARAM Placement)
{
    struct Move {
        WPARAM Placement;
        Byte Before;
        Byte After;
    };
    static constexpr Move moves[] = {{0, 1, 0}, {0, 2, 3}, {1, 0, 1}, {1, 3, 2},
                                     {2, 2, 1}, {2, 3, 0}, {3, 1, 2}, {3, 0, 3}};
    for (const Move& move : moves)
        if (move.Placement == Placement && move.Before == Corner)
            return move.After;
    return Corner;
}

void TPopupDataGridQz::WMWindowPosChanging(TMessage& Message)
{
    const TComponentState state = GetComponentState();
    auto* pos = reinterpret_cast<TWindowPos*>(Message.LParam);
    // The lower limits apply only when the size really changes and the component is neither
    // loading nor being destroyed. They are written into the message before the base class sees
    // it.
    if (pos && !state.Contains(csReading) && !state.Contains(csDestroying) && !(pos->flags & SWP_NOSIZE)) {
        pos->cx = std::max(pos->cx, Integer(2 * GetSystemMetrics(SM_CXVSCROLL)));
        const Integer specialRow = GetSpecRow()->GetVisible() ? GetSpecRowHeight() : 0;
        // At least one data row stays visible, plus the special row if it is shown.
        pos->cy = std::max(pos->cy, GetBorderHeight() + GetListRowHeight() + specialRow);
    }
    TDBLookupGridQz::WndProc(Message);
}

void TPopupDataGridQz::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
        // The click is still delivered, but the window that was active remains so.
        Message.Result = MA_NOACTIVATE;
        return;
    case WM_WINDOWPOSCHANGING:
        WMWindowPosChanging(Message);
        return;
    case WM_SIZE:
        TDBLookupGridQz::WndProc(Message);
        SetSizedByUser(true);
        Invalidate();
        return;
    case CM_CTL3DCHANGED:
        TDBLookupGridQz::WndProc(Message);
        SetBorderWidth(GetCtl3D() ? 1 : 0);
        // The window style depends on the 3D setting and is only read on creation, so an existing
        // window has to be built again.
        if (HandleAllocated())
            RecreateWnd();
        return;
    case DropDownPlacedMessage:
        SetSizeGripPosition(GripCornerAfterPlacement(GetSizeGripPosition(), Message.WParam));
        return;
    default:
        break;
    }
    TDBLookupGridQz::WndProc(Message);
}

void TPopupDataGridQz::KeyValueChanged()
{
    TDBLookupGridQz::KeyValueChanged();
    // A key set by code changes the list silently. The event is raised only while one of the input
    // handlers below has the flag set.
    if (OnUserKeyValueChange && FInUserAction)
        OnUserKeyValueChange(this);
}

void TPopupDataGridQz::KeyDown(Word& Key, TShiftState Shift)
{
    FInUserAction = true;
    // The flag is also cleared when the handler throws. Otherwise later changes made by code would
    // pass for the user's.
    const auto done = qScopeGuard([this] { FInUserAction = false; });
    TDBLookupGridQz::KeyDown(Key, Shift);
}

void TPopupDataGridQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FInUserAction = true;
    // Remembers that the press began in this window, because MouseUp ends the choice only for such
    // a press.
    FMouseDownInside = true;
    {
        const auto done = qScopeGuard([this] { FInUserAction = false; });
        TDBLookupGridQz::MouseDown(Button, Shift, X, Y);
    }
    // Opening or closing a tree node is no choice, so its release must not close the list.
    if (CheckTreeNodeButtonClick(X, Y, true))
        FMouseDownInside = false;
}

void TPopupDataGridQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    FInUserAction = true;
    const auto done = qScopeGuard([this] { FInUserAction = false; });
    TDBLookupGridQz::MouseMove(Shift, X, Y);
    const bool buttonHeld = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
    // Without a button the selection follows the pointer. With one held, the inherited tracking
    // already selects the rows.
    if (!buttonHeld && !GetDataLink()->GetReadOnly())
        SelectRowAt(X, Y);
}

void TPopupDataGridQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Read before the base call, which may end the state. The release that finishes a column
    // resize is thus still known as such and does not close the list.
    const TGridState before = GetGridState();
    TDBLookupGridQz::MouseUp(Button, Shift, X, Y);
    if (before != gsNormal || !FMouseDownInside || !OnMouseCloseUp)
        return;
    FMouseDownInside = false;
    // A release outside reports false and one on a data row or the special row reports true.
    // Titles, indicator cells and footers raise no event, so the list stays open.
    if (!PtInRect(TRect(0, 0, GetWidth(), GetHeight()), Point(X, Y))) {
        OnMouseCloseUp(this, false);
        return;
    }
    const TGridCoord cell = MouseCoord(X, Y);
    const Integer lastDataRow = TCustomGridQz::GetRowCount() - GetAllFooterRowCount() - 1;
    const bool onData = cell.Col >= GetIndicatorColCount() && cell.Row >= GetTopDataOffset() &&
                        cell.Row <= lastDataRow;
    const bool onSpecRow = GetSpecRow()->GetVisible() && cell.Col >= GetIndicatorColCount() &&
                           cell.Row == GetTopDataOffset() - 1;
    if (onData || onSpecRow)
        OnMouseCloseUp(this, true);
}

void TPopupDataGridQz::SetSearchHighlightText(const String& Value)
{
    TDBLookupGridQz::SetSearchHighlightText(Value);
    TGridHighlightTextParamsQz* params = GetHighlightParams();
    // The parameters are taken out of the search before they change and put back once complete.
    // With an empty text they stay out, which removes the highlight.
    Private().IncSearch->RemoveHighlightTextParams(params);
    params->GetColumns()->Clear();
    if (Value.isEmpty())
        return;
    params->Active = true;
    params->Text = Value;
    params->Color = SearchHighlightColor;
    // Only the first column is marked.
    if (GetColumns()->GetCount() > 0)
        params->GetColumns()->Add(GetColumns()->GetColumn(0));
    Private().IncSearch->AddHighlightTextParams(params);
}
