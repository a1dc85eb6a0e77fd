/*
 * Implements borderless layered popups that are placed by client points of some control and shown
 * without taking the focus. The show methods convert the point to screen coordinates, set the
 * bounds, make the handle and only then show the window and raise it. Opacity and colour key are
 * stored in fields and applied again to every new handle. The move line builds on this with two
 * sets of red shapes, one of them visible at a time, which are laid out again at each resize. Two
 * accessor functions create the shared instances on demand.
 */
#include "GridToolCtrlsQz.h"

#include <QWidget>

// ---------------------------------------------------------------------------
// TGridDragWinQz

TGridDragWinQz::TGridDragWinQz(TComponent* AOwner) : TWinControl(AOwner)
{
    SetColor(cl3DDkShadow);
    SetVisible(false);
    // The application's window serves as parent window, so a handle can be made without placing
    // the control on a form.
    SetParentWindow(Application->GetHandle());
}

void TGridDragWinQz::SetAlpha(Byte Value)
{
    if (Value == FAlpha)
        return;
    FAlpha = Value;
    UpdateLayeredAttributes();
}

void TGridDragWinQz::SetTransparentColor(TColor Value)
{
    if (Value == FTransparentColor)
        return;
    // Zero stands for no key, so black cannot be keyed out.
    FTransparentColor = Value;
    UpdateLayeredAttributes();
}

void TGridDragWinQz::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // Assigned rather than combined, which drops the child style that the inherited call may have
    // set.
    Params.Style = WS_POPUP;
    Params.WindowClassStyle |= CS_SAVEBITS;
    // The layered style is what lets SetLayeredWindowAttributes work on this window, and the tool
    // window style keeps it off the taskbar.
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_LAYERED;
}

// A frameless window above the others that is never activated and never
// takes the focus (a tool-tip window in Qt's terms: some window systems
// activate every other window they show).
QWidget* TGridDragWinQz::CreateWidget(const TCreateParams& Params)
{
    QWidget* widget = inherited::CreateWidget(Params);
    widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

void TGridDragWinQz::CreateWnd()
{
    inherited::CreateWnd();
    // Values set before the handle existed were only stored, so they take effect here.
    UpdateLayeredAttributes();
}

void TGridDragWinQz::UpdateLayeredAttributes()
{
    if (GetComponentState().Contains(csDesigning) || !HandleAllocated())
        return;
    if (FAlpha == 255 && FTransparentColor == 0) {
        SetLayeredWindowAttributes(GetHandle(), 0, 255, 0);
        RedrawWindow(GetHandle(), nullptr, 0, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    // Only settings away from rest get a flag. The default alpha of 200 without a key gives
    // LWA_ALPHA alone; the move line, with alpha 255 and a white key, gives LWA_COLORKEY alone.
    const DWORD flags = (FAlpha != 255 ? LWA_ALPHA : 0) | (FTransparentColor != 0 ? LWA_COLORKEY : 0);
    SetLayeredWindowAttributes(GetHandle(), ColorToRGB(FTransparentColor), FAlpha, flags);
}

void TGridDragWinQz::MoveToPoint(TWinControl* Control, const TPoint& Pt)
{
    SetBoundsAtPoint(Control, Pt, GetWidth(), GetHeight());
}

void TGridDragWinQz::SetBoundsAtPoint(TWinControl* Control, const TPoint& Pt, Integer AWidth, Integer AHeight)
{
    // The popup is not a child of Control, so its bounds have to be in screen coordinates.
    const TPoint p = Control->ClientToScreen(Pt);
    SetBounds(p.X, p.Y, AWidth, AHeight);
}

void TGridDragWinQz::ShowAtPoint(TWinControl* Control, const TPoint& Pt, Integer AWidth, Integer AHeight)
{
    // The bounds are set while the window is still hidden, so it does not appear at its old place
    // first.
    SetBoundsAtPoint(Control, Pt, AWidth, AHeight);
    HandleNeeded(); // a popup's window made while hidden stays hidden
    SetVisible(true);
    // The zero position and size are ignored because of the flags; the call only raises the
    // window, without activating it.
    SetWindowPos(GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TGridDragWinQz::ShowAtPointWithExtent(TWinControl* Control, const TPoint& Pt, Integer AHeight)
{
    ShowAtPoint(Control, Pt, GetWidth(), AHeight);
}

// ---------------------------------------------------------------------------
// TGridMoveLineQz

namespace {

// The shapes' places in the 7 x 7 window they are laid out for; anchored
// sides keep their distance to the window's sides when it is stretched.
constexpr Integer MoveLineSize = 7;

class TMoveLineShape : public TShape {
public:
    TMoveLineShape(TComponent* AOwner, const TRect& DesignBounds, bool Vertical)
        : TShape(AOwner), DesignBounds(DesignBounds), Vertical(Vertical)
    {
    }
    void FollowAnchors(Integer WindowWidth, Integer WindowHeight)
    {
        const Integer dw = WindowWidth - MoveLineSize;
        const Integer dh = WindowHeight - MoveLineSize;
        const TAnchors a = GetAnchors();
        // Each layout starts from the design bounds, so repeated resizes do not add up. For a
        // window 108 high dh is 101: sLine, anchored top and bottom, stretches from 3..4 to
        // 3..105, and sLow3, anchored only to the bottom, moves from 4..5 to 105..106.
        TRect r = DesignBounds;
        if (a.Contains(akRight)) {
            r.Right += dw;
            if (!a.Contains(akLeft))
                r.Left += dw;
        }
        if (a.Contains(akBottom)) {
            r.Bottom += dh;
            if (!a.Contains(akTop))
                r.Top += dh;
        }
        SetBoundsRect(r);
    }
    const TRect DesignBounds;
    const bool Vertical; // of the vertical set
};

} // namespace

TGridMoveLineQz::TGridMoveLineQz(TComponent* AOwner) : TGridDragWinQz(AOwner)
{
    SetColor(TColor(0xFFFFFF));
    SetBounds(0, 0, MoveLineSize, MoveLineSize);
    SetAlpha(255);
    // The key equals the background colour set above, so only the red shapes remain visible.
    SetTransparentColor(TColor(0xFFFFFF));
    // Rows 7, 5 and 3 wide narrow towards the line and form the triangle at one end; the sLow
    // shapes mirror it at the other. The h shapes are the same figure turned on its side.
    AddShape("sHigh7", Rect(0, 0, 7, 1), {akLeft, akTop}, true);
    AddShape("sHigh5", Rect(1, 1, 6, 2), {akLeft, akTop}, true);
    AddShape("sHigh3", Rect(2, 2, 5, 3), {akLeft, akTop}, true);
    AddShape("sLine", Rect(3, 3, 4, 4), {akLeft, akTop, akBottom}, true);
    AddShape("sLow3", Rect(2, 4, 5, 5), {akLeft, akBottom}, true);
    AddShape("sLow5", Rect(1, 5, 6, 6), {akLeft, akBottom}, true);
    AddShape("sLow7", Rect(0, 6, 7, 7), {akLeft, akBottom}, true);
    AddShape("hLeft7", Rect(0, 0, 1, 7), {akLeft, akTop}, false);
    AddShape("hLeft5", Rect(1, 1, 2, 6), {akLeft, akTop}, false);
    AddShape("hLeft3", Rect(2, 2, 3, 5), {akLeft, akTop}, false);
    AddShape("hLine", Rect(3, 3, 4, 4), {akLeft, akTop, akRight}, false);
    AddShape("hRight3", Rect(4, 2, 5, 5), {akTop, akRight}, false);
    AddShape("hRight5", Rect(5, 1, 6, 6), {akTop, akRight}, false);
    AddShape("hRight7", Rect(6, 0, 7, 7), {akTop, akRight}, false);
}

void TGridMoveLineQz::AddShape(const char* Name, const TRect& Bounds, TAnchors Anchors, bool Vertical)
{
    auto* shape = new TMoveLineShape(this, Bounds, Vertical);
    shape->SetName(QString::fromLatin1(Name));
    shape->GetPen()->SetColor(clRed);
    shape->SetBoundsRect(Bounds);
    shape->SetAnchors(Anchors);
    // Both sets are always created, and only the one matching the current orientation starts
    // visible.
    shape->SetVisible(Vertical == FVertical);
    shape->SetParent(this);
}

void TGridMoveLineQz::ShowMoveLine(TWinControl* Control, const TPoint& Pt, Integer Length, bool Vertical)
{
    FVertical = Vertical;
    for (Integer i = 0; i < ControlCount(); ++i)
        if (auto* shape = dynamic_cast<TMoveLineShape*>(Controls(i)))
            shape->SetVisible(shape->Vertical == Vertical);
    // The offset of 3 centres a vertical mark on Pt.X. At (50, 20) with Length 100 it covers X 47
    // to 53 and Y 16 to 123, with the line on column 50. A horizontal mark there covers X 47 to
    // 154 and Y 16 to 22, with its line on row 19.
    const TPoint at = Point(Pt.X - 3, Pt.Y - 4);
    if (Vertical)
        ShowAtPoint(Control, at, MoveLineSize, Length + 8);
    else
        ShowAtPoint(Control, at, Length + 8, MoveLineSize);
}

void TGridMoveLineQz::MoveToPoint(TWinControl* Control, const TPoint& Pt)
{
    // Must use the same offset as ShowMoveLine, or the mark would jump on its first move.
    inherited::MoveToPoint(Control, Point(Pt.X - 3, Pt.Y - 4));
}

void TGridMoveLineQz::Resize()
{
    inherited::Resize();
    // During construction the window is sized before any shape exists, and the loop then finds
    // nothing to lay out.
    for (Integer i = 0; i < ControlCount(); ++i)
        if (auto* shape = dynamic_cast<TMoveLineShape*>(Controls(i)))
            shape->FollowAnchors(GetWidth(), GetHeight());
}

// ---------------------------------------------------------------------------
// The process-wide windows

namespace {

template <class T>
T* SharedDragWindow(T*& Instance)
{
    // Instance refers to the caller's static pointer, so the window made here is kept for later
    // calls. Application owns it, and callers must not delete it.
    if (!Instance)
        Instance = new T(Application);
    return Instance;
}

} // namespace

TGridDragBoxQz* GridDragBoxQz()
{
    static TGridDragBoxQz* box = nullptr;
    return SharedDragWindow(box);
}

TGridMoveLineQz* GridMoveLineQz()
{
    static TGridMoveLineQz* line = nullptr;
    return SharedDragWindow(line);
}
