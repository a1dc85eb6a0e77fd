// The base grid's own scroll bars: the panels that host them at the grid's
// edges, the corner and size-grip panels, their layout, and the size grip
// that resizes the top-level window.
#include "GridsQz.h"

namespace {

// The resizable-border style of a top-level window: a form with a sizable
// border.
bool IsWindowSizable(TWinControl* Window)
{
    // A window that is no form, such as a drop-down list, gives a null cast and so counts as not
    // sizable; a null Window does too.
    auto* form = dynamic_cast<TCustomForm*>(Window);
    return form && (form->GetBorderStyle() == bsSizeable || form->GetBorderStyle() == bsSizeToolWin);
}

} // namespace

// ---------------------------------------------------------------------------
// TControlScrollBarQz

TControlScrollBarQz::TControlScrollBarQz(TComponent* AOwner) : TScrollBar(AOwner)
{
    SetCtl3D(false);
    SetParentCtl3D(false);
    // The keyboard focus belongs to the grid, so the bar is left out of the tab order.
    SetTabStop(false);
    SetDoubleBuffered(false);
}

// Null when the bar sits in some other parent; WndProc then lets mouse presses through without
// asking.
TGridScrollBarPanelControlQz* TControlScrollBarQz::GetPanel() const
{
    return dynamic_cast<TGridScrollBarPanelControlQz*>(GetParent());
}

void TControlScrollBarQz::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
        // The panel first tries to move the focus to the grid. When that is refused the press is
        // swallowed here, so the bar neither scrolls nor starts dragging its thumb.
        if (TGridScrollBarPanelControlQz* panel = GetPanel(); panel && !panel->ScrollBarMouseDownAllowed(this))
            return;
        break;
    case WM_MOUSEACTIVATE:
        // Keeps a click on the bar from activating the window, while the click itself still
        // arrives as a message.
        Message.Result = MA_NOACTIVATE;
        return;
    case CM_DESIGNHITTEST:
        // A nonzero answer lets the bar work with the mouse at design time instead of the designer
        // selecting it.
        Message.Result = 1;
        return;
    default:
        break;
    }
    inherited::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TGridScrollBarPanelControlQz

TGridScrollBarPanelControlQz::TGridScrollBarPanelControlQz(TCustomGridQz* Grid, TScrollBarKind Kind)
    : TCustomPanel(Grid), FGrid(Grid), FIsVertical(Kind == sbVertical)
{
    // With csSetCaption left in, the names given in MakePanels would also become the panels'
    // captions and be painted.
    FControlStyle.Exclude(csSetCaption);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentBackground(false);
    // The panel is both owner and parent of the bar, so the bar is freed along with it.
    FScrollBar = new TControlScrollBarQz(this);
    FScrollBar->SetParent(this);
    FScrollBar->SetKind(Kind);
    FScrollBar->OnScroll = [this](TObject* Sender, TScrollCode Code, Integer& Pos) { ScrollBarScroll(Sender, Code, Pos); };
}

bool TGridScrollBarPanelControlQz::ScrollBarMouseDownAllowed(TControlScrollBarQz*)
{
    return FGrid->TryFocusGrid();
}

// The grid decides; the bar only moves when the grid's scroll parameters
// are handed to it.
void TGridScrollBarPanelControlQz::ScrollBarScroll(TObject*, TScrollCode ScrollCode, Integer& ScrollPos)
{
    // The end of a scroll carries no new position, so the grid isn't asked again.
    if (ScrollCode == scEndScroll)
        return;
    Integer pos = ScrollPos;
    // Right to left the position is counted from the bar's other end: with a Max of 999, a
    // ScrollPos of 300 goes on as 699. The true passed below lets HandleScrollBarEvent mirror the
    // scroll codes as well.
    if (!FIsVertical && FGrid->UseRightToLeftAlignment())
        pos = FScrollBar->GetMax() - pos;
    FGrid->HandleScrollBarEvent(FIsVertical, Integer(ScrollCode), true, pos);
    // ScrollPos is a reference, so this replaces the position the bar proposed with the one it
    // holds now. A scroll that went through StartVisPosChanged has already set that one by way of
    // SetScrollParams.
    ScrollPos = FScrollBar->GetPosition();
}

void TGridScrollBarPanelControlQz::SetScrollParams(Integer Position, Integer Min, Integer Max, Integer Page)
{
    // The bar is enabled up front and disabled again at the end if there is nothing to scroll, so
    // an earlier disabled state can't linger.
    FScrollBar->SetEnabled(true);
    // The old page must not exceed the new Max while the range changes: going from a page of 200
    // to a Max of 150, the page drops to 0 first. The new page is set after the new range for the
    // same reason.
    if (Max < FScrollBar->GetPageSize())
        FScrollBar->SetPageSize(0);
    // An inverted range collapses to an empty one, which the last test then disables.
    Max = std::max(Max, Min);
    FScrollBar->SetParams(Position, Min, Max);
    FScrollBar->SetPageSize(Page);
    // Max is itself a position, so 0 to 99 stands for 100 units: with a page of 100, 99 < 100
    // disables the bar, whereas a Max of 100 leaves it enabled.
    if (Min >= Max || Max - Min < Page)
        FScrollBar->SetEnabled(false);
}

void TGridScrollBarPanelControlQz::GetScrollParams(Integer& Position, Integer& Min, Integer& Max, Integer& Page) const
{
    Position = FScrollBar->GetPosition();
    Min = FScrollBar->GetMin();
    Max = FScrollBar->GetMax();
    Page = FScrollBar->GetPageSize();
}

// Lays out the bar even when the flag stays the same. PlaceScrollBarPanels relies on this after
// setting the bounds: a changed bar thickness takes effect although the panel kept its size.
void TGridScrollBarPanelControlQz::SetSizeLimited(bool Value)
{
    FSizeLimited = Value;
    Resize();
}

// The bar at the panel's far edge, as thick as the grid's settings say.
void TGridScrollBarPanelControlQz::Resize()
{
    inherited::Resize();
    TGridScrollBarQz* settings = FIsVertical ? FGrid->GetVertScrollBar() : FGrid->GetHorzScrollBar();
    const Integer size = settings->GetActualSize();
    const Integer w = GetClientWidth();
    const Integer h = GetClientHeight();
    // The panel can be thicker than the bar: in a panel 20 wide, a bar of 16 starts at 4. In a
    // panel of no width, as for a hidden bar, it starts at -16 and is clipped away entirely.
    if (FIsVertical)
        FScrollBar->SetBounds(w - size, 0, size, h);
    else
        FScrollBar->SetBounds(0, h - size, w, size);
}

void TGridScrollBarPanelControlQz::Invalidate()
{
    inherited::Invalidate();
    // The bar is a control of its own, so the request to repaint is passed on to it explicitly.
    for (Integer i = 0; i < ControlCount(); ++i)
        Controls(i)->Invalidate();
}

// ---------------------------------------------------------------------------
// TSizeGripPanelQz

TSizeGripPanelQz::TSizeGripPanelQz(TComponent* AOwner) : TCustomPanel(AOwner)
{
    FControlStyle.Exclude(csSetCaption);
    // Sizing needs the mouse captured from press to release, since the pointer easily leaves so
    // small a panel. MouseDown and MouseMove both test for the capture.
    FControlStyle.Include(csCaptureMouse);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentBackground(false);
}

// Runs in full even for an unchanged value: in mode 1 the cursor depends on where the panel and
// its window lie, and that can change while the mode doesn't.
void TSizeGripPanelQz::SetGripMode(Byte Value)
{
    FGripMode = Value;
    UpdateGripCursor();
    Invalidate();
}

// Corners count clockwise: 0 top left, 1 top right, 2 bottom right, 3 bottom left. Painting,
// cursor, region and dragging all rely on this numbering.
void TSizeGripPanelQz::SetGripCorner(Byte Value)
{
    if (Value == FGripCorner)
        return;
    FGripCorner = Value;
    ApplyGripRegion();
    Invalidate();
}

void TSizeGripPanelQz::SetTriangleWindow(bool Value)
{
    if (Value == FTriangleWindow)
        return;
    FTriangleWindow = Value;
    ApplyGripRegion();
}

// From the parent upwards, the first control whose window is no child
// window: a form, or a popup such as a drop-down list.
TWinControl* TSizeGripPanelQz::GetSizedWindow() const
{
    for (TWinControl* c = GetParent(); c; c = c->GetParent())
        if (!c->HostWindow())
            return c;
    return nullptr;
}

// Compares the panel's bottom corner with that of the window's client area, both in screen
// coordinates; right to left it is the left corner. Up to 3 pixels off still counts: 800 against
// 803 passes, 800 against 804 doesn't.
bool TSizeGripPanelQz::IsAtSizableCorner() const
{
    TWinControl* window = GetSizedWindow();
    if (!window || !IsWindowSizable(window))
        return false;
    const bool rightToLeft = UseRightToLeftAlignment();
    const TPoint panelCorner = ClientToScreen(Point(rightToLeft ? 0 : GetClientWidth(), GetClientHeight()));
    const TPoint windowCorner =
        window->ClientToScreen(Point(rightToLeft ? 0 : window->GetClientWidth(), window->GetClientHeight()));
    return std::abs(panelCorner.X - windowCorner.X) < 4 && std::abs(panelCorner.Y - windowCorner.Y) < 4;
}

bool TSizeGripPanelQz::IsGripActive() const
{
    // Mode 1 shows the grip just where the window could be sized by its own corner, mode 2 shows
    // it regardless of border and place, and other values switch it off.
    switch (FGripMode) {
    case 1: return IsAtSizableCorner();
    case 2: return true;
    default: return false;
    }
}

void TSizeGripPanelQz::UpdateGripCursor()
{
    if (!IsGripActive())
        SetCursor(crDefault);
    else
        SetCursor(FGripCorner == 0 || FGripCorner == 2 ? crSizeNWSE : crSizeNESW);
}

// A triangle covering the corner's side of the square.
void TSizeGripPanelQz::ApplyGripRegion()
{
    // The cursor needs no window handle, so it is updated before the early return. The region has
    // to wait, and CreateWnd calls here again once the handle exists.
    UpdateGripCursor();
    if (!HandleAllocated())
        return;
    if (!FTriangleWindow) {
        // A null region gives the window back its full rectangle.
        SetWindowRgn(GetHandle(), 0, true);
        return;
    }
    const Integer w = GetWidth();
    const Integer h = GetHeight();
    TPoint points[3];
    // In a 16 by 16 panel, corner 0 gives (15,0), (0,0), (0,15) and corner 2 gives (0,16),
    // (16,16), (16,0): the right angle sits in the named corner.
    switch (FGripCorner) {
    case 0: points[0] = Point(w - 1, 0); points[1] = Point(0, 0); points[2] = Point(0, h - 1); break;
    case 1: points[0] = Point(w, h - 1); points[1] = Point(w, 0); points[2] = Point(1, 0); break;
    case 3: points[0] = Point(w, h); points[1] = Point(0, h); points[2] = Point(0, 0); break;
    default: points[0] = Point(0, h); points[1] = Point(w, h); points[2] = Point(w, 0); break;
    }
    // The system owns the region once it is set, so it must not be deleted or reused here.
    SetWindowRgn(GetHandle(), CreatePolygonRgn(points, 3, WINDING), true);
}

// The region belongs to the window handle and is lost with it, so each newly created window gets
// it anew.
void TSizeGripPanelQz::CreateWnd()
{
    inherited::CreateWnd();
    ApplyGripRegion();
}

// The triangle is built from the panel's width and height and would keep the old size otherwise.
void TSizeGripPanelQz::Resize()
{
    inherited::Resize();
    ApplyGripRegion();
}

// The grip glyph of the corner; top corners are drawn into a bitmap and
// copied upside down, so the glyph points up.
void TSizeGripPanelQz::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(GetClientRect());
    if (!IsGripActive())
        return;
    TRect r = GetClientRect();
    // Despite its name, the RIGHT glyph is the one for a lower left corner, hence its use for the
    // two left corners.
    const UINT glyph = FGripCorner == 0 || FGripCorner == 3 ? DFCS_SCROLLSIZEGRIPRIGHT : DFCS_SCROLLSIZEGRIP;
    if (FGripCorner >= 2) {
        DrawFrameControl(canvas->GetHandle(), r, DFC_SCROLL, glyph);
        return;
    }
    std::unique_ptr<TBitmap> bitmap(new TBitmap());
    bitmap->SetSize(r.Width(), r.Height());
    bitmap->GetCanvas()->GetBrush()->SetColor(GetColor());
    bitmap->GetCanvas()->FillRect(r);
    DrawFrameControl(bitmap->GetCanvas()->GetHandle(), r, DFC_SCROLL, glyph);
    // A negative height starting from the bottom edge reverses the rows: with 16 rows, the
    // bitmap's top row lands at the bottom.
    StretchBlt(canvas->GetHandle(), 0, r.Height(), r.Width(), -r.Height(), bitmap->GetCanvas()->GetHandle(), 0, 0,
               r.Width(), r.Height(), SRCCOPY);
}

void TSizeGripPanelQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    TWinControl* window = GetSizedWindow();
    // When one of these fails, FPressPoint keeps the (-1, -1) that MouseUp leaves behind, and
    // MouseMove takes that as no drag.
    if (Button != mbLeft || !GetMouseCapture() || !IsGripActive() || !window)
        return;
    FStartBounds = window->GetBoundsRect();
    // Kept in screen coordinates because sizing can move the panel under the pointer, which would
    // shift client coordinates in the middle of the drag.
    FPressPoint = ClientToScreen(Point(X, Y));
}

void TSizeGripPanelQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    TWinControl* window = GetSizedWindow();
    if (!GetMouseCapture() || FPressPoint == Point(-1, -1) || !window)
        return;
    const TPoint p = ClientToScreen(Point(X, Y));
    const Integer dx = p.X - FPressPoint.X;
    const Integer dy = p.Y - FPressPoint.Y;
    // Each move starts again from the bounds at the press, so rounding or limits of earlier moves
    // don't add up. From (100,100)-(500,400), dragging corner 0 by (20,10) gives
    // (120,110)-(500,400): the opposite corner stays put.
    TRect r = FStartBounds;
    const bool left = FGripCorner == 0 || FGripCorner == 3;
    const bool top = FGripCorner == 0 || FGripCorner == 1;
    if (left)
        r.Left += dx;
    else
        r.Right += dx;
    if (top)
        r.Top += dy;
    else
        r.Bottom += dy;
    window->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // Paints the window at once, so its contents keep up with the drag.
    window->Update();
}

void TSizeGripPanelQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FPressPoint = Point(-1, -1);
    inherited::MouseUp(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------
// The grid's panels

TGridScrollBarPanelControlQz* TCustomGridQz::CreateHorzScrollBarPanel()
{
    return new TGridScrollBarPanelControlQz(this, sbHorizontal);
}

TGridScrollBarPanelControlQz* TCustomGridQz::CreateVertScrollBarPanel()
{
    return new TGridScrollBarPanelControlQz(this, sbVertical);
}

TSizeGripPanelQz* TCustomGridQz::CreateCornerScrollBarPanel()
{
    return new TSizeGripPanelQz(this);
}

// Made on first use, like the other owned parts, so that a descendant's
// factories are the ones called.
void TCustomGridQz::MakePanels()
{
    // The horizontal panel's pointer stands for all four, which are made together below.
    if (FHorzScrollBarPanel)
        return;
    const auto place = [this](TCustomPanel* Panel, const char* Name) {
        if (Name)
            Panel->SetName(QString::fromLatin1(Name));
        Panel->SetParent(this);
        Panel->SetVisible(false);
        // Hidden and empty until PlaceScrollBarPanels gives the panels their bounds.
        Panel->SetBounds(0, 0, 0, 0);
    };
    FHorzScrollBarPanel = CreateHorzScrollBarPanel();
    place(FHorzScrollBarPanel, "HorzScrollBarPanelControl");
    FVertScrollBarPanel = CreateVertScrollBarPanel();
    place(FVertScrollBarPanel, "VertScrollBarPanelControl");
    FCornerPanel = CreateCornerScrollBarPanel();
    place(FCornerPanel, "CornerScrollBarPanelControl");
    FSizeGripPanel = new TSizeGripPanelQz(this);
    place(FSizeGripPanel, nullptr);
    FSizeGripPanel->SetGripMode(0);
}

// The panels are the grid's own parts, not children a stream carries.
void TCustomGridQz::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    inherited::GetChildren(
        [&](TComponent* Child) {
            if (Child != FHorzScrollBarPanel && Child != FVertScrollBarPanel && Child != FCornerPanel
                && Child != FSizeGripPanel && Child != FInplaceEditor)
                Proc(Child);
        },
        Root);
}

TGridScrollBarPanelControlQz* TCustomGridQz::GetHorzScrollBarPanel()
{
    MakePanels();
    return FHorzScrollBarPanel;
}

TGridScrollBarPanelControlQz* TCustomGridQz::GetVertScrollBarPanel()
{
    MakePanels();
    return FVertScrollBarPanel;
}

TSizeGripPanelQz* TCustomGridQz::GetCornerPanel()
{
    MakePanels();
    return FCornerPanel;
}

TSizeGripPanelQz* TCustomGridQz::GetSizeGripPanel()
{
    MakePanels();
    return FSizeGripPanel;
}

namespace {

// A 64-bit scroll value within the 32-bit bar.
Integer BarValue(Int64 Value) { return ClampToClientQz(Value); }

} // namespace

void TCustomGridQz::UpdateScrollBars()
{
    Int64 pos = 0, min = 0, max = 0, page = 0;
    GetHorzScrollParams(pos, min, max, page);
    // The bars get their values even before the grid has a window handle; only the placing waits
    // for one.
    GetHorzScrollBarPanel()->SetScrollParams(BarValue(pos), BarValue(min), BarValue(max), BarValue(page));
    GetVertScrollParams(pos, min, max, page);
    GetVertScrollBarPanel()->SetScrollParams(BarValue(pos), BarValue(min), BarValue(max), BarValue(page));
    PlaceScrollBarPanels();
}

// The bars change sides with the reading direction, and the horizontal
// bar's position is counted from the other end.
void TCustomGridQz::CMBiDiModeChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    if (HandleAllocated())
        UpdateScrollBars();
}

// Works out the room for the bars, the corner and the grip, then sets the bounds and finally
// reports a change in which bars are shown. A hidden bar keeps a visible panel of zero thickness,
// so the layout needs no separate case for it.
void TCustomGridQz::PlaceScrollBarPanels()
{
    if (!HandleAllocated())
        return;
    MakePanels();
    TGridScrollBarQz* horz = GetHorzScrollBar();
    TGridScrollBarQz* vert = GetVertScrollBar();
    const bool horzShown = horz->IsShown();
    const bool vertShown = vert->IsShown();
    const Integer vw = vertShown ? vert->GetSize() : 0;
    const Integer hh = horzShown ? horz->GetSize() : 0;
    const bool rightToLeft = UseRightToLeftAlignment();
    const Integer w = GetClientWidth();
    const Integer h = GetClientHeight();
    const bool bothOrAlways = (horzShown && vertShown) || FSizeGripAlwaysShow;

    // The corner between the bars, and the grip square of another corner.
    Integer cornerW = 0, cornerH = 0;
    Integer gripTop = 0, gripLeft = 0;
    // At the bottom right the corner panel itself serves as the grip and the separate grip panel
    // is hidden. At the other positions the roles change: the corner is plain and the grip panel
    // gets a square of its own.
    if (FSizeGripPosition == 2) {
        FSizeGripPanel->SetVisible(false);
        FCornerPanel->SetGripMode(FSizeGripAlwaysShow ? 2 : 1);
        // The vertical bar's size even when that bar is hidden: a grip
        // always shown without bars still needs a corner to show in.
        if (!rightToLeft && bothOrAlways) {
            cornerW = vert->GetSize();
            cornerH = horz->GetActualSize();
        }
    } else {
        FCornerPanel->SetGripMode(0);
        const Integer gw = vert->GetSize();
        const Integer gh = horz->GetSize();
        TRect grip;
        bool triangle = false;
        switch (FSizeGripPosition) {
        case 0:
            grip = Bounds(0, 0, gw, gh);
            triangle = true;
            break;
        case 1:
            grip = Bounds(w - gw, 0, gw, gh);
            // The vertical bar starts below the grip square. Without that bar nothing fills the
            // rest of the square, so the grip shrinks to a triangle.
            gripTop = gh;
            triangle = !vertShown;
            break;
        default:
            grip = Bounds(0, h - gh, gw, gh);
            gripLeft = gw;
            triangle = !horzShown;
            // Right to left the bars meet at the bottom left, the very place of this grip.
            if (rightToLeft && bothOrAlways) {
                cornerW = vw;
                cornerH = horz->GetActualSize();
                triangle = !vertShown;
            }
            break;
        }
        FSizeGripPanel->SetGripMode(2);
        FSizeGripPanel->SetGripCorner(FSizeGripPosition);
        FSizeGripPanel->SetBoundsRect(grip);
        FSizeGripPanel->SetTriangleWindow(triangle);
        FSizeGripPanel->SetVisible(true);
    }

    if (!rightToLeft) {
        // In a 400 by 300 client with both bars 17 thick and the grip at position 2, the vertical
        // panel becomes (383,0)-(400,283), the horizontal one (0,283)-(383,300) and the corner
        // (383,283)-(400,300).
        FVertScrollBarPanel->SetBoundsRect(Rect(w - vw, gripTop, w, h - std::max(cornerH, hh)));
        FHorzScrollBarPanel->SetBoundsRect(Rect(gripLeft, h - hh, w - std::max(cornerW, vw), h));
        FCornerPanel->SetBoundsRect(Rect(w - cornerW, h - cornerH, w, h));
    } else {
        FVertScrollBarPanel->SetBoundsRect(Rect(0, 0, vw, h - cornerH - hh));
        FHorzScrollBarPanel->SetBoundsRect(Rect(vw, h - hh, w, h));
        FCornerPanel->SetBoundsRect(Rect(0, h - hh, vw, h));
    }
    FVertScrollBarPanel->SetSizeLimited(vert->IsSizeLimited());
    FHorzScrollBarPanel->SetSizeLimited(horz->IsSizeLimited());
    FVertScrollBarPanel->SetVisible(true);
    FHorzScrollBarPanel->SetVisible(true);
    FCornerPanel->SetVisible(true);
    // With no bars beside it, a full square would cover cells for nothing, so the corner is cut to
    // a triangle.
    FCornerPanel->SetTriangleWindow(!horzShown && !vertShown && FSizeGripAlwaysShow);

    if (horzShown != FHorzScrollBarShown || vertShown != FVertScrollBarShown) {
        // The new state is stored before the notification, so a layout started from within it
        // finds no difference and doesn't notify again.
        FHorzScrollBarShown = horzShown;
        FVertScrollBarShown = vertShown;
        ScrollBarsVisibilityChanged();
    }
}
