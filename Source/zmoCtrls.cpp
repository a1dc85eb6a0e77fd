/*
 * Keeps a range, page and position for each axis and mirrors them into two child scroll bars that
 * stand outside the client area. A move on a bar becomes a WM_HSCROLL or WM_VSCROLL message to the
 * control, Scroll turns the message into a wanted position, and the position setter clamps it,
 * moves the bar and calls HorzScrolled or VertScrolled. The range and page setters go through
 * ShowRange, which shows a bar only while there is something to scroll. The control's own fields
 * decide the position, and the bars follow them.
 */
#include "zmoCtrls.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TzmoScrollWin

TzmoScrollWin::TzmoScrollWin(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    FHorzBar = NewScrollBar(sbHorizontal);
    FVertBar = NewScrollBar(sbVertical);
}

void TzmoScrollWin::PublishProperties(TPropPublisher& p)
{
    p.Add("BorderStyle", &TzmoScrollWin::GetBorderStyle, &TzmoScrollWin::SetBorderStyle).Default(bsSingle);
    p.Add("HScrollPage", &TzmoScrollWin::GetHScrollPage, &TzmoScrollWin::SetHScrollPage).Default(0);
    p.Add("HScrollPos", &TzmoScrollWin::GetHScrollPos, &TzmoScrollWin::SetHScrollPos).Default(0);
    p.Add("HScrollRange", &TzmoScrollWin::GetHScrollRange, &TzmoScrollWin::SetHScrollRange).Default(0);
    p.Add("LargeChange", &TzmoScrollWin::GetLargeChange, &TzmoScrollWin::SetLargeChange).Default(10);
    p.Add("SmallChange", &TzmoScrollWin::GetSmallChange, &TzmoScrollWin::SetSmallChange).Default(1);
    p.Add("VScrollPage", &TzmoScrollWin::GetVScrollPage, &TzmoScrollWin::SetVScrollPage).Default(0);
    p.Add("VScrollPos", &TzmoScrollWin::GetVScrollPos, &TzmoScrollWin::SetVScrollPos).Default(0);
    p.Add("VScrollRange", &TzmoScrollWin::GetVScrollRange, &TzmoScrollWin::SetVScrollRange).Default(0);
}

TScrollBar* TzmoScrollWin::NewScrollBar(TScrollBarKind Kind)
{
    // The control owns the bar, which starts hidden until ShowRange finds a range larger than the
    // page.
    auto* bar = new TScrollBar(this);
    bar->SetKind(Kind);
    bar->SetTabStop(false);
    bar->SetVisible(false);
    bar->SetParent(this);
    // The bar's own move is undone: the message decides the position.
    bar->OnScroll = [this, Kind](TObject*, TScrollCode Code, Integer& Pos) {
        if (Code == scEndScroll)
            return;
        // The message has only 16 bits for the position, so the full value is left here for Scroll
        // to pick up while Perform runs. A Pos of 70000 would arrive as 4464 in the high word.
        FTrackPos = Pos;
        Perform(Kind == sbHorizontal ? WM_HSCROLL : WM_VSCROLL, WPARAM(Code) | (WPARAM(Word(Pos)) << 16),
                LPARAM(Bar(Kind)));
        Pos = Kind == sbHorizontal ? FHScrollPos : FVScrollPos;
    };
    return bar;
}

void TzmoScrollWin::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    Params.Style |= WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
    if (FBorderStyle == bsSingle)
        AddSingleBorder(Params);
}

TRect TzmoScrollWin::NonClientBorders() const
{
    TRect r = inherited::NonClientBorders();
    // The rectangle holds a border width for each side, so a shown bar adds its thickness to its
    // own side.
    if (FVertBar->GetVisible())
        r.Right += GetSystemMetrics(SM_CXVSCROLL);
    if (FHorzBar->GetVisible())
        r.Bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

void TzmoScrollWin::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    // The border is part of the window's creation parameters, so CreateParams has to run again for
    // it to change.
    RecreateWnd();
}

void TzmoScrollWin::Paint()
{
    GetCanvas()->GetBrush()->SetColor(GetColor());
    GetCanvas()->FillRect(GetClientRect());
}

void TzmoScrollWin::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Arrows, Tab and the other keys come to the control instead of moving the focus in a dialog.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void TzmoScrollWin::WMSize(TWMSize& Message)
{
    inherited::Dispatch(Message.Message);
    PlaceScrollBars();
}

// The bars stand in the strips that NonClientBorders keeps free, right of
// and below the client area.
void TzmoScrollWin::PlaceScrollBars()
{
    const TRect client = GetClientRect();
    FVertBar->SetBounds(client.Right, 0, GetSystemMetrics(SM_CXVSCROLL), client.Bottom);
    FHorzBar->SetBounds(0, client.Bottom, client.Right, GetSystemMetrics(SM_CYHSCROLL));
}

void TzmoScrollWin::ShowRange(TScrollBarKind Kind)
{
    const bool horz = Kind == sbHorizontal;
    const Integer range = horz ? FHScrollRange : FVScrollRange;
    const Integer page = horz ? FHScrollPage : FVScrollPage;
    TScrollBar* bar = Bar(Kind);
    bar->SetPageSize(page);
    // A range shorter than the page gives the bar a maximum of 0, as with range 80 and page 100.
    // An equal range keeps its value, but the bar is hidden all the same because shown asks for
    // more than one page.
    bar->SetParams(horz ? FHScrollPos : FVScrollPos, 0, range < page ? 0 : range);
    const bool shown = range > page;
    if (shown != bar->GetVisible()) {
        bar->SetVisible(shown);
        // The frame is worked out anew first, since NonClientBorders depends on which bars are
        // visible and PlaceScrollBars reads the client area that results.
        FrameChanged();
        PlaceScrollBars();
    }
}

void TzmoScrollWin::SetHScrollRange(Integer Value)
{
    FHScrollRange = Value;
    ShowRange(sbHorizontal);
}

void TzmoScrollWin::SetVScrollRange(Integer Value)
{
    FVScrollRange = Value;
    ShowRange(sbVertical);
}

void TzmoScrollWin::SetHScrollPage(Integer Value)
{
    FHScrollPage = Value;
    ShowRange(sbHorizontal);
}

void TzmoScrollWin::SetVScrollPage(Integer Value)
{
    FVScrollPage = Value;
    ShowRange(sbVertical);
}

void TzmoScrollWin::SetHScrollPos(Integer Value)
{
    // With range 300 and page 100, a Value of 250 becomes 200. With range 50 and page 100 the
    // upper bound is -50, and the outer max turns it into 0.
    Value = std::max(0, std::min(Value, FHScrollRange - FHScrollPage));
    if (Value == FHScrollPos)
        return;
    // The field changes before the hook runs, so a descendant that reads the position in
    // HorzScrolled sees the new one.
    FHScrollPos = Value;
    FHorzBar->SetPosition(Value);
    HorzScrolled();
}

void TzmoScrollWin::SetVScrollPos(Integer Value)
{
    Value = std::max(0, std::min(Value, FVScrollRange - FVScrollPage));
    if (Value == FVScrollPos)
        return;
    FVScrollPos = Value;
    FVertBar->SetPosition(Value);
    VertScrolled();
}

void TzmoScrollWin::Scroll(TScrollBarKind Kind, TMessageView& Message)
{
    const bool horz = Kind == sbHorizontal;
    const Integer pos = horz ? FHScrollPos : FVScrollPos;
    // The cast relies on TScrollCode having the values of the Win32 scroll codes.
    const auto code = TScrollCode(Message.Message.WParamLo());
    // The control's own bar is known by its pointer in LParam, and then FTrackPos gives the full
    // position. Messages from elsewhere offer just the high word.
    const Integer track = Message.Message.LParam == LPARAM(Bar(Kind)) ? FTrackPos : Message.Message.WParamHi();
    Integer next;
    switch (code) {
    case scLineUp: next = pos - FSmallChange; break;
    case scLineDown: next = pos + FSmallChange; break;
    case scPageUp: next = pos - FLargeChange; break;
    case scPageDown: next = pos + FLargeChange; break;
    case scPosition:
    case scTrack: next = track; break;
    case scTop: next = 0; break;
    // The whole range is more than the setter allows and is clamped there: range 1000 with page
    // 200 ends at 800.
    case scBottom: next = horz ? FHScrollRange : FVScrollRange; break;
    default: return;
    }
    if (horz)
        SetHScrollPos(next);
    else
        SetVScrollPos(next);
}
