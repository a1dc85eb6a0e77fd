// The furniture of drop-down forms: the close cross, the sizing bar and the
// corner size grips.
#include "DropDownFormQz.h"

#include "Themes.h"

// ---------------------------------------------------------------------------
// TDDFCloseButtonQz

TDDFCloseButtonQz::TDDFCloseButtonQz(TComponent* AOwner) : TWinControl(AOwner)
{
    // The unthemed cross is a square as high as a small caption button, while the themed one has a
    // fixed size of 17 by 16.
    const Integer side = GetSystemMetrics(SM_CYSMSIZE);
    if (ThemesEnabledQz())
        SetBounds(0, 0, 17, 16);
    else
        SetBounds(0, 0, side, side);
    FButton = new TSpeedButtonQz(this);
    FButton->SetParent(this);
    FButton->SetAlign(alClient);
    // The form is looked up at the click rather than stored, so the button closes whichever form
    // holds it at that moment.
    FButton->OnClick = [this](TObject*) {
        if (TCustomForm* form = GetParentForm(this))
            form->Close();
    };
    FButton->OnPaint = [this](TEditButtonControlQz* Control) { PaintCross(Control); };
}

void TDDFCloseButtonQz::PaintCross(TEditButtonControlQz* Control)
{
    TCanvas* canvas = Control->GetCanvas();
    const TRect r = Control->GetClientRect();
    const bool pushed = Control->State() == bsDown;
    const bool hot = Control->MouseInControl();
    if (ThemesEnabledQz()) {
        // Pressed wins over hot, so a button held down under the pointer is drawn as pressed.
        ThemeServices()->DrawElement(canvas->GetHandle(), teWindowSmallCloseButton,
                                     pushed ? tsPressed : hot ? tsHot : tsNormal, r);
        return;
    }
    const Integer side = GetSystemMetrics(SM_CYSMSIZE);
    // The button fills the whole control, which may have been resized, so the frame keeps its
    // system size and is centred in the client area.
    TRect box = CenterRectInRect(r, Rect(0, 0, side, side));
    UINT state = DFCS_CAPTIONCLOSE | DFCS_FLAT;
    if (pushed)
        state |= DFCS_CHECKED;
    if (hot)
        state |= DFCS_HOT;
    DrawFrameControl(canvas->GetHandle(), box, DFC_CAPTION, state);
}

// ---------------------------------------------------------------------------
// TDDFSizingBarQz

TDDFSizingBarQz::TDDFSizingBarQz(TComponent* AOwner) : TCustomPanel(AOwner)
{
    FControlStyle.Include(csCaptureMouse);
    SetBevelOuter(bvNone);
    SetBevelKind(bkTile);
    SetBevelEdges({beTop});
}

void TDDFSizingBarQz::Resize()
{
    // The grab zone is 10 pixels deep, or half the height when the bar is lower than 10, so a bar
    // 7 high gets a zone of 3. InGrabZone relies on this being refreshed at each resize.
    FGrabZone = GetHeight() >= 10 ? 10 : GetHeight() / 2;
    TCustomPanel::Resize();
}

bool TDDFSizingBarQz::InGrabZone(Integer Y) const
{
    // The zone lies along the bar's outer edge. With a height of 24 and a zone of 10, a top bar
    // answers to rows 0 to 9 and any other bar to rows 15 to 23.
    return GetAlign() == alTop ? Y < FGrabZone : Y > GetHeight() - FGrabZone;
}

void TDDFSizingBarQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    // A press outside the zone stores -1, which MouseMove reads as no drag. A real press has X of
    // 0 or more, so testing X alone is enough there.
    FDragStart = InGrabZone(Y) ? Point(X, Y) : Point(-1, -1);
}

void TDDFSizingBarQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseMove(Shift, X, Y);
    // A drag runs from a press in the zone to the release, with the left
    // button held.
    if (FDragStart.X < 0 || !DropDownForm || !Shift.Contains(ssLeft) || !GetMouseCapture())
        return;
    TCustomDropDownFormQz* form = DropDownForm;
    if (GetAlign() == alTop) {
        // Moving the top up by the amount the height grows keeps the bottom edge still. From a
        // press at Y 5, a pointer at Y -3 gives d = 8, so the top rises by 8 and the height gains
        // 8.
        const Integer d = FDragStart.Y - Y;
        form->SetBounds(form->GetLeft(), form->GetTop() - d, form->GetWidth(), form->GetHeight() + d);
    } else {
        // FDragStart stays unchanged during the drag because the bar travels with the form's edge.
        // A press at 15 and a move to 20 add 5 to the height; the bar then sits 5 lower, and the
        // same pointer position reads 15 again.
        form->SetHeight(form->GetHeight() + (Y - FDragStart.Y));
    }
}

void TDDFSizingBarQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    FDragStart = Point(-1, -1);
}

void TDDFSizingBarQz::WMSetCursor(TWMSetCursor& Message)
{
    TPoint p;
    GetCursorPos(p);
    // The message carries no pointer position in client terms, so it is read from the system and
    // converted. Outside the zone the message goes on to the inherited handling, which picks the
    // usual cursor.
    if (Message.HitTest() == HTCLIENT && InGrabZone(ScreenToClient(p).Y)) {
        ::SetCursor(Screen->Cursors(crSizeNS));
        // A nonzero result tells Windows that the cursor is set, which stops further processing
        // from replacing it.
        Message.Result = 1;
        return;
    }
    inherited::Dispatch(Message.Message);
}

// ---------------------------------------------------------------------------
// TSizeGripQz

TSizeGripQz::TSizeGripQz(TComponent* AOwner) : TCustomControlQz(AOwner)
{
    // Capture keeps the mouse moves coming to the grip when the pointer leaves its small area
    // during a drag.
    FControlStyle.Include(csCaptureMouse);
    FControlStyle.Include(csReplicatable);
    FControlStyle.Include(csParentBackground);
    SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL));
    SetColor(clBtnFace);
    SetCursor(crSizeNWSE);
}

TWinControl* TSizeGripQz::Target() const
{
    // The control being resized is the explicit target if there is one, else the parent. It can be
    // null when neither is set, so callers test it.
    return FTarget ? FTarget : GetParent();
}

void TSizeGripQz::SetTargetControl(TWinControl* Value)
{
    // CreateParams reads the target while a window is being made, so a new target becomes the
    // window's parent only with the next handle.
    FTarget = Value;
}

// A grip with a target floats over the target's window.
void TSizeGripQz::CreateParams(TCreateParams& Params)
{
    TCustomControlQz::CreateParams(Params);
    if (FTarget)
        Params.WndParent = FTarget->GetHandle();
}

void TSizeGripQz::CreateWnd()
{
    TCustomControlQz::CreateWnd();
    // A window region belongs to one handle, so it has to be set again for every handle that is
    // made.
    ApplyGripRegion();
}

// Brings the window's shape, place and cursor in line with FCorner and FTriangleWindow. Corners
// are numbered clockwise: 0 top left, 1 top right, 2 bottom right, 3 bottom left. Without a handle
// it does nothing, since CreateWnd calls it later.
void TSizeGripQz::ApplyGripRegion()
{
    if (!HandleAllocated())
        return;
    const Integer w = GetWidth();
    const Integer h = GetHeight();
    // A null region removes any earlier one, so the grip becomes a full rectangle again when
    // FTriangleWindow is off.
    HRGN region = 0;
    if (FTriangleWindow) {
        TPoint points[3];
        switch (FCorner) {
        case 0: points[0] = Point(w - 1, 0); points[1] = Point(0, 0); points[2] = Point(0, h - 1); break;
        case 1: points[0] = Point(w, h - 1); points[1] = Point(w, 0); points[2] = Point(1, 0); break;
        case 3: points[0] = Point(w, h); points[1] = Point(0, h); points[2] = Point(0, 0); break;
        default: points[0] = Point(0, h); points[1] = Point(w, h); points[2] = Point(w, 0); break;
        }
        region = CreatePolygonRgn(points, 3, WINDING);
    }
    UpdatePosition();
    // After a successful call the system owns the region, so it must not be deleted or used again
    // here.
    SetWindowRgn(GetHandle(), region, true);
    SetCursor(FCorner == 0 || FCorner == 2 ? crSizeNWSE : crSizeNESW);
}

void TSizeGripQz::UpdatePosition()
{
    TWinControl* target = Target();
    if (!HandleAllocated() || !target)
        return;
    const Integer cw = target->GetClientWidth();
    const Integer ch = target->GetClientHeight();
    // The places are in the target's client coordinates and are indexed by FCorner, which must be
    // 0 to 3. For a client area of 200 by 100 and a grip of 17 by 17, corner 2 lies at (183, 83).
    const TPoint corners[4] = {Point(0, 0), Point(cw - GetWidth(), 0), Point(cw - GetWidth(), ch - GetHeight()),
                               Point(0, ch - GetHeight())};
    // SetBounds causes a move message, and WMMove would call this method again. The flag breaks
    // that loop and also makes MouseMove ignore moves that arrive meanwhile.
    FRepositioning = true;
    SetBounds(corners[FCorner].X, corners[FCorner].Y, GetWidth(), GetHeight());
    FRepositioning = false;
}

void TSizeGripQz::WMMove(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // A move that did not come from UpdatePosition is undone by putting the grip back in its
    // corner.
    if (!FRepositioning)
        UpdatePosition();
}

void TSizeGripQz::SetGripCorner(Integer Value)
{
    if (FCorner == Value)
        return;
    FCorner = Value;
    // The new window passes through CreateWnd and so ApplyGripRegion, which sets the region, place
    // and cursor for the new corner.
    if (HandleAllocated())
        RecreateWnd();
}

void TSizeGripQz::SetTriangleWindow(bool Value)
{
    if (FTriangleWindow == Value)
        return;
    FTriangleWindow = Value;
    ApplyGripRegion();
}

bool TSizeGripQz::GetWindowShowing()
{
    // Asks the window itself, because SetWindowShowing changes an existing window directly and
    // leaves the Visible property as it was.
    return HandleAllocated() && IsWindowVisible(GetHandle());
}

void TSizeGripQz::SetWindowShowing(bool Value)
{
    if (HandleAllocated())
        ShowWindow(GetHandle(), Value ? SW_SHOW : SW_HIDE);
    else
        SetVisible(Value);
}

// Lines parallel to the cut diagonal, from it toward the corner, in the
// repeating colours highlight, shadow, shadow, face.
void TSizeGripQz::Paint()
{
    TCanvas* canvas = GetCanvas();
    const Integer w = GetWidth();
    const Integer h = GetHeight();
    canvas->GetBrush()->SetColor(StyleServicesProxyQz()->GetSystemColor(clBtnFace));
    canvas->FillRect(Rect(0, 0, w, h));
    const TColor colors[4] = {clBtnHighlight, clBtnShadow, clBtnShadow, clBtnFace};
    // Rounding down to a multiple of four draws only whole colour cycles: a width of 17 gives 16
    // lines.
    const Integer lines = (w / 4) * 4;
    for (Integer i = 0; i < lines; ++i) {
        canvas->GetPen()->SetColor(StyleServicesProxyQz()->GetSystemColor(colors[i % 4]));
        const Integer d = i + 1; // distance of the line from the diagonal
        switch (FCorner) {
        // LineTo leaves out its end pixel, hence the end at -1. In a 17 by 17 grip the line with d
        // = 1 runs from (15, 0) to (-1, 16) and its last drawn pixel is (0, 15).
        case 0: canvas->MoveTo(w - 1 - d, 0); canvas->LineTo(-1, h - d); break;
        case 1: canvas->MoveTo(d, 0); canvas->LineTo(w, h - d); break;
        case 3: canvas->MoveTo(0, d); canvas->LineTo(w - d, h); break;
        default: canvas->MoveTo(w, d); canvas->LineTo(d - 1, h + 1); break;
        }
    }
}

void TSizeGripQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControlQz::MouseDown(Button, Shift, X, Y);
    TWinControl* target = Target();
    if (!target)
        return;
    // Kept in screen coordinates because the grip itself moves during the drag, which would shift
    // its client coordinates.
    FDragStart = ClientToScreen(Point(X, Y));
    FStartWidth = target->GetWidth();
    FStartHeight = target->GetHeight();
    // Both outer and client sizes are kept: MouseMove sizes the right and bottom edges by client
    // size and the left and top edges by outer size.
    FStartClientWidth = target->GetClientWidth();
    FStartClientHeight = target->GetClientHeight();
    // Clears the point left by the previous drag, against which MouseMove compares.
    FLastPoint = Point(-1, -1);
    FDragging = Button == mbLeft;
}

void TSizeGripQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControlQz::MouseUp(Button, Shift, X, Y);
    FDragging = false;
}

void TSizeGripQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControlQz::MouseMove(Shift, X, Y);
    TWinControl* target = Target();
    if (!target || !FDragging || FRepositioning)
        return;
    const TPoint p = ClientToScreen(Point(X, Y));
    // Resizing moves the grip, which can bring further mouse moves with the pointer at rest; these
    // are dropped.
    if (p == FLastPoint)
        return;
    const TPoint origin = target->GetClientOrigin();
    const TRect wa = Screen->WorkAreaNear(Bounds(origin.X, origin.Y, target->GetWidth(), target->GetHeight()));
    const Integer oldClientWidth = target->GetClientWidth();
    const Integer oldClientHeight = target->GetClientHeight();
    const Integer frameX = target->GetWidth() - target->GetClientWidth();
    const Integer frameY = target->GetHeight() - target->GetClientHeight();
    if (FCorner == 1 || FCorner == 2) {
        // Sizes are reckoned from the start of the drag, not from the last step, so a clamped step
        // leaves no lasting offset. With a start of 300 and a move of 40 to the right the wish is
        // 340; a work area ending at 1920, an origin of 1600 and a frame of 16 limit it to 304.
        const Integer width = std::min(FStartClientWidth + (p.X - FDragStart.X), wa.Right - origin.X - frameX);
        target->SetClientWidth(width);
    } else {
        // The right edge is the fixed side here. A target at left 100 and 300 wide has it at 400;
        // dragging 20 to the left gives a width of 320 and a left of 80.
        const Integer right = target->GetLeft() + target->GetWidth();
        const Integer width = std::min(FStartWidth + (FDragStart.X - p.X), right - wa.Left);
        target->SetBounds(right - width, target->GetTop(), width, target->GetHeight());
    }
    if (FCorner == 0 || FCorner == 1) {
        const Integer bottom = target->GetTop() + target->GetHeight();
        const Integer height = std::min(FStartHeight + (FDragStart.Y - p.Y), bottom - wa.Top);
        // Left and width are read afresh, since the horizontal step above may just have changed
        // them.
        target->SetBounds(target->GetLeft(), bottom - height, target->GetWidth(), height);
    } else {
        const Integer height = std::min(FStartClientHeight + (p.Y - FDragStart.Y), wa.Bottom - origin.Y - frameY);
        target->SetClientHeight(height);
    }
    FLastPoint = p;
    // The target may refuse or limit a size, so the event depends on the client size it really has
    // now, not on the size asked for.
    if ((target->GetClientWidth() != oldClientWidth || target->GetClientHeight() != oldClientHeight) &&
        OnTargetResized)
        OnTargetResized(this);
    UpdatePosition();
}
