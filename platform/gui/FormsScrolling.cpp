// Scrolling windows: the bevels of a frame, the two scroll bars of a
// scrolling control, the control that moves its children under its client
// area, and the scroll box.
#include "Forms.h"

#include <QScopeGuard>

#include <algorithm>

// ---------------------------------------------------------------------------
// TBevelFrame

namespace {

// Width on each chosen edge, 0 on the others.
TRect OnEdges(TBevelEdges Edges, Integer Width)
{
    // The result is four border widths packed in a TRect, not a position: beLeft and beTop with
    // Width 2 give {2, 2, 0, 0}.
    return {Edges.Contains(beLeft) ? Width : 0, Edges.Contains(beTop) ? Width : 0,
            Edges.Contains(beRight) ? Width : 0, Edges.Contains(beBottom) ? Width : 0};
}

// Maps the edge set to the BF_ bits of DrawEdge, one bit per edge, so that what is painted and
// what OnEdges reserves come from the same set.
UINT EdgeFlags(TBevelEdges Edges)
{
    return (Edges.Contains(beLeft) ? UINT(BF_LEFT) : 0u) | (Edges.Contains(beTop) ? UINT(BF_TOP) : 0u) |
           (Edges.Contains(beRight) ? UINT(BF_RIGHT) : 0u) | (Edges.Contains(beBottom) ? UINT(BF_BOTTOM) : 0u);
}

} // namespace

TRect TBevelFrame::KindBorders() const
{
    // These widths mirror what PaintKind draws: the flat kind is a single sunken line, while an
    // etched edge is made of two lines, an outer and an inner one. Change one and the other must
    // follow.
    return OnEdges(Edges, Kind == bkNone ? 0 : Kind == bkFlat ? 1 : 2);
}

TRect TBevelFrame::EdgeBorders() const
{
    // Each cut other than bvNone takes Width pixels, and bvSpace counts although it draws nothing.
    // With Width 2 and both cuts set, each chosen edge is 4 wide, which is how far PaintEdges
    // moves inwards.
    const Integer cuts = (Outer != bvNone ? Width : 0) + (Inner != bvNone ? Width : 0);
    return OnEdges(Edges, Kind == bkNone ? 0 : cuts);
}

void TBevelFrame::PaintEdges(HDC DC, TRect Rect) const
{
    if (Kind == bkNone)
        return;
    const UINT flags =
        EdgeFlags(Edges) | (Kind == bkFlat ? UINT(BF_FLAT) : 0u) | (Kind == bkSoft ? UINT(BF_SOFT) : 0u);
    // Rect is this method's own copy and both cuts shrink it, so the inner cut starts where the
    // outer one stopped.
    auto cut = [&](TBevelCut Cut, UINT Sunken, UINT Raised) {
        if (Cut == bvNone)
            return;
        for (Integer i = 0; i < Width; ++i) {
            if (Cut == bvSpace) {
                // An empty cut draws nothing but still moves the chosen edges in by one pixel, the
                // same step BF_ADJUST makes for a drawn one.
                Rect = ::Rect(Rect.Left + ((flags & BF_LEFT) ? 1 : 0), Rect.Top + ((flags & BF_TOP) ? 1 : 0),
                              Rect.Right - ((flags & BF_RIGHT) ? 1 : 0), Rect.Bottom - ((flags & BF_BOTTOM) ? 1 : 0));
                continue;
            }
            // One call draws a line one pixel wide; BF_ADJUST then moves Rect inside it, so Width
            // calls give a bevel Width pixels thick.
            DrawEdge(DC, Rect, Cut == bvLowered ? Sunken : Raised, flags | BF_ADJUST);
        }
    };
    cut(Outer, BDR_SUNKENOUTER, BDR_RAISEDOUTER);
    cut(Inner, BDR_SUNKENINNER, BDR_RAISEDINNER);
}

void TBevelFrame::PaintKind(HDC DC, const TRect& Rect) const
{
    if (Kind == bkNone)
        return;
    const UINT edges = EdgeFlags(Edges);
    // DrawEdge takes a rectangle it may change, so it gets a copy and the caller's stays as it
    // was.
    TRect r = Rect;
    if (Kind == bkFlat)
        DrawEdge(DC, r, BDR_SUNKENOUTER, edges | BF_FLAT);
    else
        DrawEdge(DC, r, EDGE_ETCHED, edges | (Kind == bkSoft ? UINT(BF_SOFT) : 0u));
}

TRect TBevelFrame::PaintCuts(HDC DC, TRect Rect) const
{
    // Unlike PaintEdges this goes round all four sides and looks at neither Edges nor Kind. The
    // caller gets back what is left inside: with Width 1 and two cuts, 100 x 50 becomes 96 x 46.
    auto cut = [&](TBevelCut Cut) {
        if (Cut == bvNone)
            return;
        // bvSpace maps to 0, which skips the drawing below but not the shrinking.
        const UINT edge = Cut == bvLowered ? UINT(BDR_SUNKENOUTER) : Cut == bvRaised ? UINT(BDR_RAISEDINNER) : 0u;
        for (Integer i = 0; i < Width; ++i) {
            if (edge)
                DrawEdge(DC, Rect, edge, BF_RECT);
            InflateRect(Rect, -1, -1);
        }
    };
    cut(Outer);
    cut(Inner);
    return Rect;
}

// ---------------------------------------------------------------------------
// TControlScrollBar

TControlScrollBar::TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind)
    : FControl(Control), FKind(Kind)
{
}

TControlScrollBar::~TControlScrollBar() = default;

void TControlScrollBar::PublishProperties(TPropPublisher& p)
{
    p.Add("Increment", &TControlScrollBar::GetIncrement, &TControlScrollBar::SetIncrement).Default(8);
    p.Add("Range", &TControlScrollBar::GetRange, &TControlScrollBar::SetRange).Default(0);
    p.Add("Position", &TControlScrollBar::GetPosition, &TControlScrollBar::SetPosition).Default(0);
    p.Add("Tracking", &TControlScrollBar::GetTracking, &TControlScrollBar::SetTracking).Default(false);
    p.Add("Visible", &TControlScrollBar::GetVisible, &TControlScrollBar::SetVisible).Default(true);
}

void TControlScrollBar::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TControlScrollBar*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    // The plain fields are set directly, and SetRange then brings the bars up to date once for all
    // of them. The position comes last because SetPosition clamps against the range and against
    // whether the bar shows.
    FIncrement = source->FIncrement;
    FTracking = source->FTracking;
    FVisible = source->FVisible;
    SetRange(source->FRange);
    SetPosition(source->FPosition);
}

void TControlScrollBar::SetIncrement(Integer Value)
{
    // Zero and negative steps become 1, so a click on an arrow still moves the contents.
    FIncrement = std::max(1, Value);
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetRange(Integer Value)
{
    // With FAutoScroll on, the update that follows measures the children and replaces this value.
    FRange = std::max(0, Value);
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value)
{
    FVisible = Value;
    FControl->UpdateScrollBars();
}

Integer TControlScrollBar::ClientExtent() const
{
    return FKind == sbHorizontal ? FControl->GetClientWidth() : FControl->GetClientHeight();
}

void TControlScrollBar::SetPosition(Integer Value)
{
    // A bar that is not shown allows only position 0. Otherwise the last position leaves the
    // client area just filled: range 500 in an extent of 200 gives 300, and a request for 400 ends
    // there.
    const Integer last = FShown ? std::max(0, FRange - ClientExtent()) : 0;
    const Integer position = std::clamp(Value, 0, last);
    if (position == FPosition)
        return;
    // Children move against the position: going from 0 to 30 gives -30, which shifts them left or
    // up.
    const Integer delta = FPosition - position;
    FPosition = position;
    if (FKind == sbHorizontal)
        FControl->ScrollBy(delta, 0);
    else
        FControl->ScrollBy(0, delta);
    // There may be no bar control yet, as PlaceBar makes it only once the bar has to show.
    if (FBar)
        FBar->SetPosition(FPosition);
}

// The bar control follows the range, the page (the client extent) and the
// position; it is made on first use and stands in the frame beside the
// client area.
void TControlScrollBar::PlaceBar(const TRect& Bounds)
{
    // A bar that was never shown gets no control. One that exists must still reach SetVisible
    // below, so that it can be hidden.
    if (!FShown && !FBar)
        return;
    if (!FBar) {
        // It has no owner component; FBar holds it until the scrolling control's destructor lets
        // it go.
        FBar = std::make_unique<TScrollBar>(nullptr);
        FBar->SetKind(FKind);
        FBar->SetTabStop(false);
        FBar->OnScroll = [this](TObject*, TScrollCode Code, Integer& Pos) { BarScrolled(Code, Pos); };
        FBar->SetParent(FControl);
    }
    FBar->SetVisible(FShown);
    if (!FShown)
        return;
    FBar->SetBoundsRect(Bounds);
    const Integer page = std::max(1, ClientExtent());
    // The page drops to 0 while the limits change, so the old page never meets the new range; the
    // real page follows once the limits are in place.
    FBar->SetPageSize(0);
    // The maximum is inclusive and the thumb stops at maximum - page + 1. Range 500 with page 200
    // gives 499 and a last thumb position of 300, the same limit SetPosition uses.
    FBar->SetParams(FPosition, 0, std::max(0, FRange - 1));
    FBar->SetPageSize(page);
    FBar->SetSmallChange(FIncrement);
    FBar->SetLargeChange(page);
}

// Every code but a thumb drag scrolls at once; the drag scrolls with
// Tracking, otherwise the release does.
void TControlScrollBar::BarScrolled(TScrollCode Code, Integer Pos)
{
    if (Code == scEndScroll || (Code == scTrack && !FTracking))
        return;
    SetPosition(Pos);
}

// ---------------------------------------------------------------------------
// TScrollingWinControl

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical))
{
}

// The bar controls go first, while both bar objects still answer for the
// frame.
TScrollingWinControl::~TScrollingWinControl()
{
    // The flag stays on for good: if taking a bar away sets off ArrangeControls, UpdateScrollBars
    // returns at once instead of placing bars again.
    FUpdatingBars = true;
    FHorzScrollBar->FBar.reset();
    FVertScrollBar->FBar.reset();
}

void TScrollingWinControl::SetAutoScroll(bool Value)
{
    FAutoScroll = Value;
    UpdateScrollBars();
}

bool TScrollingWinControl::IsBar(const TControl* Control) const
{
    // Null is ruled out first, as it would otherwise equal a bar that has not been made yet.
    return Control && (Control == FHorzScrollBar->GetBar() || Control == FVertScrollBar->GetBar());
}

void TScrollingWinControl::ScrollBy(Integer DeltaX, Integer DeltaY)
{
    if (DeltaX == 0 && DeltaY == 0)
        return;
    // The former value is restored rather than false, because UpdateScrollBars calls this with the
    // flag on and still has bars to place afterwards. Without the flag, moving a child could lead
    // back to UpdateScrollBars while only some children have moved.
    const bool updating = FUpdatingBars;
    FUpdatingBars = true;
    const auto done = qScopeGuard([&] { FUpdatingBars = updating; });
    // The children are listed before any of them moves, so the walk does not depend on the control
    // order staying the same. The bars are left out because they stand in the frame and do not
    // scroll.
    std::vector<TControl*> children;
    for (Integer i = 0; i < ControlCount(); ++i)
        if (!IsBar(Controls(i)))
            children.push_back(Controls(i));
    // Without a window there are no pixels to move, but the children still get their new places
    // below.
    if (HandleAllocated()) {
        const TRect client = GetClientRect();
        // A child window's pixels move with the child: scrolled with the
        // client area they would move twice, so the area is drawn anew.
        const bool windows = std::any_of(children.begin(), children.end(), [](TControl* c) {
            return dynamic_cast<TWinControl*>(c) && c->GetVisible();
        });
        if (windows)
            InvalidateRect(GetHandle(), &client, false);
        else
            ScrollWindowEx(GetHandle(), DeltaX, DeltaY, &client, &client, 0, nullptr, SW_INVALIDATE);
    }
    for (TControl* c : children)
            c->SetBounds(c->GetLeft() + DeltaX, c->GetTop() + DeltaY, c->GetWidth(), c->GetHeight());
}

// A range reaches the far edge of the farthest child, measured from the
// unscrolled origin.
void TScrollingWinControl::MeasureRanges()
{
    Integer right = 0;
    Integer bottom = 0;
    for (Integer i = 0; i < ControlCount(); ++i)
        if (const TControl* c = Controls(i); !IsBar(c) && c->GetVisible()) {
            // Adding the position undoes the scrolling: a child at Left -30, 100 wide, with
            // position 50 reaches 120, wherever the contents stand at the moment.
            right = std::max(right, c->GetLeft() + c->GetWidth() + FHorzScrollBar->FPosition);
            bottom = std::max(bottom, c->GetTop() + c->GetHeight() + FVertScrollBar->FPosition);
        }
    FHorzScrollBar->FRange = right;
    FVertScrollBar->FRange = bottom;
}

TRect TScrollingWinControl::FrameBorders() const
{
    // The base version is named on purpose: the override in this class calls FrameBorders, so a
    // virtual call would never end.
    const TRect border = TWinControl::NonClientBorders();
    const TRect bevels = FBevels.EdgeBorders();
    return {border.Left + bevels.Left, border.Top + bevels.Top, border.Right + bevels.Right,
            border.Bottom + bevels.Bottom};
}

TSize TScrollingWinControl::InnerSize() const
{
    // Measured from the full size without any bar, so the choice of bars does not depend on which
    // ones show now.
    const TRect frame = FrameBorders();
    return {std::max(0, GetWidth() - frame.Left - frame.Right), std::max(0, GetHeight() - frame.Top - frame.Bottom)};
}

void TScrollingWinControl::UpdateScrollBars()
{
    // FrameChanged, ScrollBy and PlaceBar may lead back here through ArrangeControls; the nested
    // call has to do nothing.
    if (FUpdatingBars)
        return;
    FUpdatingBars = true;
    const auto done = qScopeGuard([this] { FUpdatingBars = false; });
    TControlScrollBar& horz = *FHorzScrollBar;
    TControlScrollBar& vert = *FVertScrollBar;
    if (FAutoScroll)
        MeasureRanges();

    // A bar that shows takes room from the other axis, which may then need
    // its bar too.
    const TSize inner = InnerSize();
    const Integer barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const Integer barHeight = GetSystemMetrics(SM_CYHSCROLL);
    bool showVert = vert.FVisible && vert.FRange > inner.cy;
    // With 200 x 100 inside, bars of 17 and ranges 190 x 150, the vertical bar shows first; 190 is
    // then more than the 183 left, so the horizontal one shows too.
    const bool showHorz = horz.FVisible && horz.FRange > inner.cx - (showVert ? barWidth : 0);
    // The other way round: ranges 250 x 90 need only the horizontal bar at first, but it leaves a
    // height of 83, which 90 exceeds. No third check is needed, as both bars then show.
    if (showHorz && !showVert)
        showVert = vert.FVisible && vert.FRange > inner.cy - barHeight;
    if (showHorz != horz.FShown || showVert != vert.FShown) {
        // Stored before FrameChanged, since NonClientBorders reads these flags to work out the new
        // client area.
        horz.FShown = showHorz;
        vert.FShown = showVert;
        FrameChanged();
    }

    // Positions stay where the contents still fill the client area.
    const Integer lastX = showHorz ? std::max(0, horz.FRange - GetClientWidth()) : 0;
    const Integer lastY = showVert ? std::max(0, vert.FRange - GetClientHeight()) : 0;
    // A position is only ever pulled back here. With range 300 and a client height grown from 100
    // to 250, position 150 becomes 50 and the children move down by 100.
    const Integer x = std::min(horz.FPosition, lastX);
    const Integer y = std::min(vert.FPosition, lastY);
    const Integer dx = horz.FPosition - x;
    const Integer dy = vert.FPosition - y;
    horz.FPosition = x;
    vert.FPosition = y;
    ScrollBy(dx, dy);

    const TRect client = GetClientRect();
    // Both rectangles lie just outside the client area, in the room NonClientBorders keeps for
    // them, and leave the corner free.
    horz.PlaceBar(Rect(0, client.Bottom, client.Right, client.Bottom + barHeight));
    vert.PlaceBar(Rect(client.Right, 0, client.Right + barWidth, client.Bottom));
}

void TScrollingWinControl::ArrangeControls()
{
    // Children are arranged first, so that the ranges are measured from their final places.
    inherited::ArrangeControls();
    UpdateScrollBars();
}

// The frame, then the room of the bars that show.
TRect TScrollingWinControl::NonClientBorders() const
{
    TRect borders = FrameBorders();
    if (FVertScrollBar->FShown)
        borders.Right += GetSystemMetrics(SM_CXVSCROLL);
    if (FHorzScrollBar->FShown)
        borders.Bottom += GetSystemMetrics(SM_CYHSCROLL);
    return borders;
}

// The square where both bars meet is filled in the face colour.
void TScrollingWinControl::PaintNonClient(HDC DC)
{
    inherited::PaintNonClient(DC);
    const TRect border = TWinControl::NonClientBorders();
    // The bevels lie inside the window's own border and outside the bars, in the order
    // FrameBorders and NonClientBorders add the widths up.
    FBevels.PaintEdges(DC, Rect(border.Left, border.Top, GetWidth() - border.Right, GetHeight() - border.Bottom));
    if (!FVertScrollBar->FShown || !FHorzScrollBar->FShown)
        return;
    const TRect borders = NonClientBorders();
    const TRect corner = Rect(GetWidth() - borders.Right, GetHeight() - borders.Bottom,
                              GetWidth() - borders.Right + GetSystemMetrics(SM_CXVSCROLL),
                              GetHeight() - borders.Bottom + GetSystemMetrics(SM_CYHSCROLL));
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(DC, corner, face);
    DeleteObject(face);
}

// ---------------------------------------------------------------------------
// TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    SetBounds(GetLeft(), GetTop(), 185, 41);
}

void TScrollBox::PublishProperties(TPropPublisher& p)
{
    p.Add("AutoScroll", &TScrollBox::GetAutoScroll, &TScrollBox::SetAutoScroll).Default(true);
    p.Add("BorderStyle", &TScrollBox::GetBorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
    p.Add("HorzScrollBar", &TScrollBox::GetHorzScrollBar, &TScrollBox::SetHorzScrollBar);
    p.Add("VertScrollBar", &TScrollBox::GetVertScrollBar, &TScrollBox::SetVertScrollBar);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // CreateParams reads the border style only while a window is being made, so a new window is
    // needed; the bars follow because the border changes the room inside.
    RecreateWnd();
    UpdateScrollBars();
}

void TScrollBox::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        AddSingleBorder(Params);
}
