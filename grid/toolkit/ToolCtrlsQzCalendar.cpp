// The popup month calendar: a borderless tool window under a date edit or a
// date cell that closes on Enter, Esc, a click on a day, a press outside or
// the loss of the focus, and tells its owner through IPopupOwnerQz.
#include "ToolCtrlsQz.h"

#include "Forms.h"
#include "Math.h"

namespace {

// A click on these closes the calendar, accepting (the days and the
// calendar's other parts) unless it is the day-name row or a month button.
bool HitClosesCalendar(DWORD Code)
{
    // Either bit makes the code a candidate. The day-name row and the two month buttons carry one
    // of these bits as well, so they have to be ruled out by exact value.
    const bool candidate = (Code & 0x1) || (Code & 0x20000);
    return candidate && Code != MCHT_CALENDARDAY && Code != MCHT_TITLEBTNNEXT && Code != MCHT_TITLEBTNPREV;
}

} // namespace

// Starts as a 3D window with its own Ctl3D setting, sized to the smallest full month plus the
// border on both sides: with a border of 2, four pixels more each way.
TPopupMonthCalendarQz::TPopupMonthCalendarQz(TComponent* AOwner) : TMonthCalendar(AOwner)
{
    ControlStyle().Include(csReplicatable);
    SetCtl3D(true);
    SetParentCtl3D(false);
    FBorderWidth = 2;
    const TSize size = GetMinReqSize();
    SetBounds(GetLeft(), GetTop(), size.cx + 2 * FBorderWidth, size.cy + 2 * FBorderWidth);
}

void TPopupMonthCalendarQz::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // A popup window is not clipped to its parent, so the calendar can extend past the edges of
    // the form or grid.
    Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
    // Without the 3D look the frame drawing does nothing, so a plain system border takes its
    // place.
    if (!GetCtl3D())
        Params.Style |= WS_BORDER;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    Params.WindowClassStyle = CS_SAVEBITS | CS_DROPSHADOW;
}

void TPopupMonthCalendarQz::CreateWnd()
{
    inherited::CreateWnd();
    // The size is set again now that the window exists. CreateParams is called a second time only
    // to learn the final styles, from which AdjustWindowRectEx works out the system frame to add.
    const TSize size = GetMinReqSize();
    TCreateParams params;
    CreateParams(params);
    TRect frame;
    AdjustWindowRectEx(frame, params.Style, false, params.ExStyle);
    SetBounds(GetLeft(), GetTop(), size.cx + frame.Width() + 2 * FBorderWidth,
              size.cy + frame.Height() + 2 * FBorderWidth);
}

TDateTime TPopupMonthCalendarQz::GetCalendarDate()
{
    TDateTime day = 0;
    // Without a window or a selection the answer is today's date. Trunc drops the time of day, so
    // 45000.75 becomes 45000.
    if (HandleAllocated() && GetCurSel(day))
        return Trunc(day);
    return Date();
}

void TPopupMonthCalendarQz::SetCalendarDate(TDateTime Value)
{
    SetDate(Value);
}

void TPopupMonthCalendarQz::CloseUp(bool Accept)
{
    // The calendar does not hide itself; it only tells the owner whether the date was accepted.
    // With an owner that lacks the interface, nothing happens.
    if (auto* owner = dynamic_cast<IPopupOwnerQz*>(GetOwner()))
        owner->CloseUp(Accept);
}

void TPopupMonthCalendarQz::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
        CloseUp(Key == VK_RETURN);
        // Cleared so that the key that closed the calendar is not processed further.
        Key = 0;
        return;
    }
    inherited::KeyDown(Key, Shift);
}

void TPopupMonthCalendarQz::CMWantSpecialKey(TMessageView& Message)
{
    const Word key = Word(Message.Message.WParam);
    if (key != VK_RETURN && key != VK_ESCAPE) {
        inherited::Dispatch(Message.Message);
        return;
    }
    Message.Result = 1; // wanted: the key comes on to KeyDown, which closes
}

void TPopupMonthCalendarQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Recorded before the inherited handling, because the click itself can switch the calendar to
    // another view.
    FViewAtMouseDown = GetCurrentView();
    if (!PtInRect(GetClientRect(), Point(X, Y))) {
        CloseUp(false);
        return;
    }
    inherited::MouseDown(Button, Shift, X, Y);
}

void TPopupMonthCalendarQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseUp(Button, Shift, X, Y);
    // The view at the press decides, not the current one: a click in the year view that zooms into
    // a month must not also accept a date.
    if (PtInRect(GetClientRect(), Point(X, Y)) && HitClosesCalendar(HitTest(Point(X, Y))) &&
        FViewAtMouseDown == MCMV_MONTH)
        CloseUp(true);
}

bool TPopupMonthCalendarQz::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // Used only when the inherited handler declines the wheel. Each message moves one day whatever
    // the size of the delta: -120 goes to the next day, 120 to the previous one.
    SetDate(GetDate() + (WheelDelta < 0 ? 1 : -1));
    return true;
}

void TPopupMonthCalendarQz::WMKillFocus(TWMKillFocus& Message)
{
    inherited::Dispatch(Message.Message);
    TWinControl* next = FindControl(Message.FocusedWnd());
    // Focus moving to the calendar itself or a control inside it keeps it open. FindControl gives
    // null for a window that belongs to no control here, which counts as leaving. The cancel is
    // posted, not sent, so that closing starts after the focus change has been handled.
    if (!next || !ContainsControl(next))
        PostMessage(GetHandle(), PopupCalendarCancelMessage, 0, 0);
}

void TPopupMonthCalendarQz::WMPopupCancel(TMessageView&)
{
    CloseUp(false);
}

void TPopupMonthCalendarQz::WMGetDlgCode(TWMGetDlgCode& Message)
{
    inherited::Dispatch(Message.Message);
    // Asks for arrows, Tab and characters, which dialog navigation would otherwise take. The flags
    // are added to the inherited ones, not put in their place.
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void TPopupMonthCalendarQz::WMNCCalcSize(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    AddPopupFrameQz(Message, FBorderWidth);
}

void TPopupMonthCalendarQz::WMNCPaint(TWMNCPaint& Message)
{
    inherited::Dispatch(Message.Message);
    DrawBorder();
}

void TPopupMonthCalendarQz::CMCtl3DChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // Set before the window is recreated, since CreateWnd uses the width for the new size and
    // CreateParams picks the border style from the same Ctl3D setting.
    FBorderWidth = GetCtl3D() ? 2 : 0;
    if (HandleAllocated())
        RecreateWnd();
}

void TPopupMonthCalendarQz::DrawBorder() { DrawPopupRaisedFrameQz(this); }

void AddPopupFrameQz(TMessageView& Message, Integer BorderWidth)
{
    auto* inset = reinterpret_cast<TRect*>(Message.Message.LParam);
    *inset = Rect(inset->Left + BorderWidth, inset->Top + BorderWidth, inset->Right + BorderWidth,
                  inset->Bottom + BorderWidth);
}

void DrawPopupRaisedFrameQz(TWinControl* Popup)
{
    if (!Popup->GetCtl3D() || !Popup->HandleAllocated())
        return;
    const HDC dc = GetDC(Popup->GetHandle());
    if (!dc)
        return;
    // The saved state is restored before the DC is released, which undoes the change of origin
    // below.
    const Integer saved = SaveDC(dc);
    SetViewportOrgEx(dc, 0, 0);
    TRect r = Rect(0, 0, Popup->GetWidth(), Popup->GetHeight());
    DrawEdge(dc, r, BDR_RAISEDOUTER, BF_RECT);
    // Each edge is one pixel thick, so the second goes just inside the first; together they make
    // the two pixels of a 3D calendar's FBorderWidth.
    InflateRect(r, -1, -1);
    DrawEdge(dc, r, BDR_RAISEDINNER, BF_RECT);
    RestoreDC(dc, saved);
    ReleaseDC(Popup->GetHandle(), dc);
}
