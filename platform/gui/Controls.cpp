// TControl and TWinControl: geometry, parents, windows, messages, painting.
#include "ControlsWidget_p.h"

#include "Cleanup.h"
#include "Docking_p.h"
#include "DropShadow.h"
#include "Forms.h"
#include "Math.h"
#include "Menus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

// The paints running now, one inside another's handler at most: Qt is
// painting widgets until the outermost returns.
int& PaintsRunning()
{
    static int running = 0;
    return running;
}

std::unordered_map<HWND, TWinControl*>& LiveWindows()
{
    static std::unordered_map<HWND, TWinControl*> windows;
    return windows;
}

HWND NextWindowId()
{
    static HWND next = 0x1000;
    return next++;
}

TControl* CaptureControl = nullptr;

// A backing image's size: its widget's, at least a pixel.
QSize BackingSizeOf(const TRect& geometry)
{
    return QSize(std::max(1, geometry.Width()), std::max(1, geometry.Height()));
}

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualSize() : QSize(1024, 768);
}

// The part of a widget of size Whole that its backing image keeps: all of
// it when it is no larger than the screen (or than what shows of it);
// otherwise that size of it around what shows, grown to take in Request,
// a paint asked for beyond it (a grab of the whole widget).
QRect BackingArea(const QSize& Whole, const QRegion& Showing, const QRect& Request)
{
    const QRect whole(QPoint(0, 0), Whole);
    const QRect shows = Showing.boundingRect() & whole;
    const QSize limit = ScreenSize().expandedTo(shows.size());
    if (Whole.width() <= limit.width() && Whole.height() <= limit.height())
        return whole;
    QRect area(QPoint(0, 0), Whole.boundedTo(limit));
    if (!shows.isEmpty())
        area.moveCenter(shows.center());
    area.moveTo(std::clamp(area.left(), 0, Whole.width() - area.width()),
                std::clamp(area.top(), 0, Whole.height() - area.height()));
    return area | (Request & whole);
}

QRect HeldArea(const TWidgetBridge& Bridge)
{
    return QRect(Bridge.BackingOrigin, Bridge.Backing.size());
}

// The backing image takes Area of the widget. A first image starts white
// (a new size invalidated the whole widget); a moved one keeps the pixels
// the old one held of Area, and the rest of Area is invalid.
void PlaceBacking(TWidgetBridge& Bridge, const QRect& Area)
{
    QImage image(Area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!Bridge.Backing.isNull()) {
        const QRect held = HeldArea(Bridge);
        QPainter painter(&image);
        painter.drawImage(held.topLeft() - Area.topLeft(), Bridge.Backing);
        Bridge.Invalid += QRegion(Area) - held;
    }
    Bridge.ScrollRows = {};
    Bridge.Backing = std::move(image);
    Bridge.BackingOrigin = Area.topLeft();
}

} // namespace

TWinControl* FindControl(HWND Handle)
{
    auto it = LiveWindows().find(Handle);
    return it == LiveWindows().end() ? nullptr : it->second;
}

TCustomForm* GetParentForm(const TControl* Control)
{
    const TControl* c = Control;
    while (c && c->GetParent())
        c = c->GetParent();
    auto* form = dynamic_cast<const TCustomForm*>(c);
    return const_cast<TCustomForm*>(form);
}

TWinControl* ControlOfWidget(QWidget* w)
{
    for (; w; w = w->parentWidget())
        for (auto& [handle, control] : LiveWindows())
            if (control->Widget() == w)
                return control;
    return nullptr;
}

TWinControl* FindVCLWindow(const TPoint& Pos)
{
    return ControlOfWidget(QApplication::widgetAt(Pos.X, Pos.Y));
}

TControl* GetCaptureControl()
{
    return CaptureControl;
}

namespace {

// A press on a control ends the modes (an open list, a drag) of its form's
// active control, which learns from the sender (LParam) who was pressed.
void SendFormCancelMode(TControl* Sender)
{
    TCustomForm* form = GetParentForm(Sender);
    if (TWinControl* active = form ? form->GetActiveControl() : nullptr)
        active->Perform(CM_CANCELMODE, 0, LPARAM(ObjectToHandle(Sender)));
}

// A child's WM_COMMAND goes back to the child first, as CN_COMMAND; its
// answer is the message's.
bool ReflectCommand(TWinControl* Parent, TMessage& Message)
{
    TWinControl* child = Message.LParam ? FindControl(HWND(Message.LParam)) : nullptr;
    if (!child || child == Parent)
        return false;
    Message.Result = child->Perform(CN_COMMAND, Message.WParam, Message.LParam);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::PublishProperties(TPropPublisher& p)
{
    p.Add("MaxHeight", &TSizeConstraints::GetMaxHeight, &TSizeConstraints::SetMaxHeight).Default(0).Range(0, MaxControlSize);
    p.Add("MaxWidth", &TSizeConstraints::GetMaxWidth, &TSizeConstraints::SetMaxWidth).Default(0).Range(0, MaxControlSize);
    p.Add("MinHeight", &TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight).Default(0).Range(0, MaxControlSize);
    p.Add("MinWidth", &TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth).Default(0).Range(0, MaxControlSize);
}

void TSizeConstraints::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TSizeConstraints*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    SetLimits(source->FMinWidth, source->FMinHeight, source->FMaxWidth, source->FMaxHeight);
}

void TSizeConstraints::SetMaxHeight(Integer Value)
{
    SetLimits(FMinWidth, Value > 0 ? std::min(FMinHeight, Value) : FMinHeight, FMaxWidth, Value);
}

void TSizeConstraints::SetMaxWidth(Integer Value)
{
    SetLimits(Value > 0 ? std::min(FMinWidth, Value) : FMinWidth, FMinHeight, Value, FMaxHeight);
}

void TSizeConstraints::SetMinHeight(Integer Value)
{
    SetLimits(FMinWidth, Value, FMaxWidth, FMaxHeight > 0 ? std::max(FMaxHeight, Value) : FMaxHeight);
}

void TSizeConstraints::SetMinWidth(Integer Value)
{
    SetLimits(Value, FMinHeight, FMaxWidth > 0 ? std::max(FMaxWidth, Value) : FMaxWidth, FMaxHeight);
}

void TSizeConstraints::SetLimits(Integer MinWidth, Integer MinHeight, Integer MaxWidth, Integer MaxHeight)
{
    if (MinWidth == FMinWidth && MinHeight == FMinHeight && MaxWidth == FMaxWidth && MaxHeight == FMaxHeight)
        return;
    FMinWidth = MinWidth;
    FMinHeight = MinHeight;
    FMaxWidth = MaxWidth;
    FMaxHeight = MaxHeight;
    if (OnChange)
        OnChange(this);
}

void TSizeConstraints::Constrain(Integer& Width, Integer& Height) const
{
    if (FMaxWidth > 0)
        Width = std::min(Width, FMaxWidth);
    if (FMaxHeight > 0)
        Height = std::min(Height, FMaxHeight);
    Width = std::max(Width, FMinWidth);
    Height = std::max(Height, FMinHeight);
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>())
{
    FFont->OnChange = [this](TObject*) {
        FParentFont = false;
        Perform(CM_FONTCHANGED);
        Invalidate();
    };
    FConstraints->OnChange = [this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); };
    FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

TControl::~TControl()
{
    TDragSession::Forget(this);
    TDockDrag::Forget(this);
    if (CaptureControl == this)
        CaptureControl = nullptr;
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::PublishProperties(TPropPublisher& p)
{
    p.Add("Action", &TControl::GetAction, &TControl::SetAction);
    p.Add("Align", &TControl::GetAlign, &TControl::SetAlign).Default(alNone);
    p.Add("Anchors", &TControl::GetAnchors, &TControl::SetAnchors);
    p.Add("Color", &TControl::GetColor, &TControl::SetColor).TypeName("TColor");
    p.Add("Constraints", &TControl::GetConstraints, &TControl::SetConstraints);
    p.Add("Ctl3D", &TControl::GetCtl3D, &TControl::SetCtl3D).Default(true);
    p.Add("Cursor", &TControl::GetCursor, &TControl::SetCursor).TypeName("TCursor").Default(crDefault);
    p.Add("Enabled", &TControl::GetEnabled, &TControl::SetEnabled).Default(true);
    p.Add("Font", &TControl::GetFont, &TControl::SetFont);
    p.Add("Height", &TControl::GetHeight, &TControl::SetHeight).Range(0, MaxControlSize);
    p.Add("Hint", &TControl::GetHint, &TControl::SetHint);
    p.Add("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint).Default(true);
    p.Add("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored);
    p.Add("Left", &TControl::GetLeft, &TControl::SetLeft).Range(MinControlPosition, MaxControlPosition);
    p.Add("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false);
    p.Add("ParentCtl3D", &TControl::GetParentCtl3D, &TControl::SetParentCtl3D).Default(true);
    p.Add("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont).Default(true);
    p.Add("Top", &TControl::GetTop, &TControl::SetTop).Range(MinControlPosition, MaxControlPosition);
    p.Add("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
    p.Add("Width", &TControl::GetWidth, &TControl::SetWidth).Range(0, MaxControlSize);
    p.Event("OnCanResize", "TCanResizeEvent", &TControl::OnCanResize);
    p.Event("OnClick", "TNotifyEvent", &TControl::OnClick);
    p.Event("OnDblClick", "TNotifyEvent", &TControl::OnDblClick);
    p.Event("OnMouseDown", "TMouseEvent", &TControl::OnMouseDown);
    p.Event("OnMouseMove", "TMouseMoveEvent", &TControl::OnMouseMove);
    p.Event("OnMouseUp", "TMouseEvent", &TControl::OnMouseUp);
    p.Event("OnMouseWheel", "TMouseWheelEvent", &TControl::OnMouseWheel);
    p.Event("OnResize", "TNotifyEvent", &TControl::OnResize);
}

bool TControl::GetShowHint() const
{
    return FParentShowHint && FParent ? FParent->GetShowHint() : FShowHint;
}

void TControl::SetShowHint(bool Value)
{
    FShowHint = Value;
    FParentShowHint = false;
}

LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage m{Msg, WParam, LParam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message)
{
    if (TDragSession::TakesMessage(this, Message))
        return;
    const bool leftPress = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    if (leftPress && FDragMode == dmAutomatic && !GetComponentState().Contains(csDesigning)) {
        BeginDrag(false);
        return;
    }
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL)
        HandleMouseMessage(Message);
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message)
{
    DefaultHandler(Message);
}

void TControl::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
        Message.Result = FText.size();
        break;
    case WM_MOUSEWHEEL:
        Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
        break;
    case CM_CHILDKEY: // a key a child got, offered to each parent in turn
        if (FParent)
            Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
        break;
    case CM_MOUSEWHEEL: {
        TWMMouseWheel w(Message);
        if (DoMouseWheel(KeysToShiftState(w.Keys()), w.WheelDelta(), Point(w.XPos(), w.YPos())))
            Message.Result = 1;
        else if (FParent)
            Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
        break;
    }
    case WM_PAINT: // a non-windowed control drawn into the given device context
        if (Message.WParam)
            PaintControl(HDC(Message.WParam));
        break;
    case WM_CANCELMODE:
        if (CaptureControl == this)
            SetMouseCapture(false);
        break;
    case WM_CONTEXTMENU:
        DefaultContextMenu(Message);
        break;
    case CM_PARENTCTL3DCHANGED:
        if (FParentCtl3D && FParent) {
            SetCtl3D(FParent->GetCtl3D());
            FParentCtl3D = true;
        }
        break;
    case CM_BIDIMODECHANGED:
        Invalidate();
        break;
    case CM_PARENTBIDIMODECHANGED:
        if (FParentBiDiMode && FParent)
            InheritBiDiMode(FParent->GetBiDiMode());
        break;
    default:
        break;
    }
}

// WM_CONTEXTMENU carries a screen point ((-1, -1) from the keyboard). A
// window lets the windowless child under the point answer first, then
// DoContextPopup, then opens its own PopupMenu, and otherwise passes the
// message on to its parent.
void TControl::DefaultContextMenu(TMessage& Message)
{
    const TSmallPoint p = LParamToSmallPoint(Message.LParam);
    const TPoint pos = Point(p.x, p.y);
    const bool fromKeyboard = pos.X == -1 && pos.Y == -1;
    auto* window = dynamic_cast<TWinControl*>(this);
    if (window && !fromKeyboard)
        if (TControl* child = window->ControlAtPos(ScreenToClient(pos), false, false))
            Message.Result = child->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
    if (Message.Result == 0) {
        bool handled = false;
        DoContextPopup(fromKeyboard ? pos : ScreenToClient(pos), handled);
        if (handled)
            Message.Result = 1;
    }
    if (Message.Result == 0 && ShowControlPopupMenu(this, pos))
        Message.Result = 1;
    if (Message.Result == 0 && window && FParent)
        Message.Result = FParent->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
}

void TControl::DoContextPopup(const TPoint& MousePos, bool& Handled)
{
    if (OnContextPopup)
        OnContextPopup(this, MousePos, Handled);
}

void TControl::HandleMouseMessage(TMessage& Message)
{
    TWMMouse m(Message);
    TShiftState shift = KeysToShiftState(m.Keys());
    const Integer x = m.XPos(), y = m.YPos();
    auto down = [&](TMouseButton button, bool dbl) {
        SendFormCancelMode(this);
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(true);
        // A double click raises DblClick instead of a later Click.
        if (button == mbLeft && !dbl && FControlStyle.Contains(csClickEvents))
            FControlState.Include(csClicked);
        if (dbl) {
            shift.Include(ssDouble);
            if (button == mbLeft && FControlStyle.Contains(csClickEvents))
                DblClick();
        }
        MouseDown(button, shift, x, y);
    };
    // The capture ends before Click, so a click handler that raises leaves
    // no control holding the mouse.
    auto up = [&](TMouseButton button) {
        if (CaptureControl == this)
            SetMouseCapture(false);
        if (button == mbLeft && FControlState.Contains(csClicked)) {
            FControlState.Exclude(csClicked);
            if (PtInRect(GetClientRect(), Point(x, y)))
                Click();
        }
        MouseUp(button, shift, x, y);
    };
    // Without csDoubleClicks a double click is a plain press.
    const bool dbl = FControlStyle.Contains(csDoubleClicks);
    switch (Message.Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    case WM_LBUTTONDOWN: down(mbLeft, false); break;
    case WM_LBUTTONDBLCLK: down(mbLeft, dbl); break;
    case WM_RBUTTONDOWN: down(mbRight, false); break;
    case WM_RBUTTONDBLCLK: down(mbRight, dbl); break;
    case WM_MBUTTONDOWN: down(mbMiddle, false); break;
    case WM_MBUTTONDBLCLK: down(mbMiddle, dbl); break;
    case WM_LBUTTONUP: up(mbLeft); break;
    case WM_RBUTTONUP: up(mbRight); break;
    case WM_MBUTTONUP: up(mbMiddle); break;
    default: break;
    }
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight))
        return;
    FConstraints->Constrain(AWidth, AHeight);
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    if (FParent)
        FParent->Invalidate();
    UpdateBoundsRect(Bounds(ALeft, ATop, AWidth, AHeight));
    if (FParent) {
        FParent->Invalidate();
        FParent->AlignControls();
    }
    if (resized)
        Resize();
}

bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight)
{
    bool resize = true;
    if (OnCanResize)
        OnCanResize(this, NewWidth, NewHeight, resize);
    return resize;
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

TRect TControl::GetClientRect() const
{
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(Integer Value)
{
    SetClientSize(Value, GetClientHeight());
}

void TControl::SetClientHeight(Integer Value)
{
    SetClientSize(GetClientWidth(), Value);
}

void TControl::SetClientSize(Integer AWidth, Integer AHeight)
{
    const TRect client = GetClientRect();
    SetBounds(FLeft, FTop, FWidth - client.Width() + AWidth, FHeight - client.Height() + AHeight);
}

TPoint TControl::GetClientOrigin() const
{
    if (!FParent)
        return Point(FLeft, FTop);
    const TPoint origin = FParent->GetClientOrigin();
    return Point(origin.X + FLeft, origin.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& P) const
{
    const TPoint origin = GetClientOrigin();
    return Point(P.X + origin.X, P.Y + origin.Y);
}

TPoint TControl::ScreenToClient(const TPoint& P) const
{
    const TPoint origin = GetClientOrigin();
    return Point(P.X - origin.X, P.Y - origin.Y);
}

void TControl::SetParentComponent(TComponent* Value)
{
    if (auto* parent = dynamic_cast<TWinControl*>(Value))
        SetParent(parent);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value);
    if (FParent) {
        FParent->Invalidate();
        FParent->AlignControls();
    }
}

bool TControl::Showing() const
{
    return FVisible && (!FParent || FParent->Showing());
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED);
    Invalidate();
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    FAlign = Value;
    if (FParent)
        FParent->AlignControls();
}

void TControl::SetText(const String& Value)
{
    if (FText == Value)
        return;
    FText = Value;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetColor(TColor Value)
{
    FParentColor = false;
    if (FColor == Value)
        return;
    FColor = Value;
    Perform(CM_COLORCHANGED);
    Invalidate();
}

void TControl::SetParentColor(bool Value)
{
    FParentColor = Value;
    if (Value && FParent) {
        FColor = FParent->GetColor();
        Invalidate();
    }
}

void TControl::ScaleBy(Integer M, Integer D)
{
    ChangeScale(M, D);
}

void TControl::ChangeScale(Integer M, Integer D)
{
    if (M == D)
        return;
    const TScalingFlags flags = GetComponentState().Contains(csLoading)
                                    ? FScalingFlags
                                    : TScalingFlags{sfLeft, sfTop, sfWidth, sfHeight, sfFont};
    auto scaled = [&](TScalingFlag Flag, Integer Value) { return flags.Contains(Flag) ? MulDiv(Value, M, D) : Value; };
    SetBounds(scaled(sfLeft, FLeft), scaled(sfTop, FTop), scaled(sfWidth, FWidth), scaled(sfHeight, FHeight));
    if (flags.Contains(sfFont) && !FParentFont)
        FFont->SetSize(MulDiv(FFont->GetSize(), M, D));
    FScalingFlags = {};
}

void TControl::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (Value && FParent) {
        FFont->Assign(FParent->GetFont());
        FParentFont = true;
    }
}

void TControl::SetCtl3D(bool Value)
{
    FParentCtl3D = false;
    if (FCtl3D == Value)
        return;
    FCtl3D = Value;
    Perform(CM_CTL3DCHANGED);
}

void TControl::SetParentCtl3D(bool Value)
{
    if (FParentCtl3D == Value)
        return;
    FParentCtl3D = Value;
    Perform(CM_PARENTCTL3DCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode Value)
{
    if (FBiDiMode == Value)
        return;
    FBiDiMode = Value;
    FParentBiDiMode = false;
    Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value)
{
    if (FParentBiDiMode == Value)
        return;
    FParentBiDiMode = Value;
    Perform(CM_PARENTBIDIMODECHANGED);
}

void TControl::InheritBiDiMode(TBiDiMode Value)
{
    SetBiDiMode(Value);
    FParentBiDiMode = true;
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

bool TControl::GetMouseCapture() const
{
    return CaptureControl == this;
}

void TControl::SetMouseCapture(bool Value)
{
    if (Value)
        CaptureControl = this;
    else if (CaptureControl == this)
        CaptureControl = nullptr;
}

// Marks only the control's own place in its parent: the parent paints
// that part again, this control and whatever overlaps it.
void TControl::Invalidate()
{
    if (FParent && FVisible && FParent->HandleAllocated()) {
        const TRect bounds = GetBoundsRect();
        InvalidateRect(FParent->GetHandle(), &bounds, true);
    }
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::BringToFront()
{
    if (auto* win = dynamic_cast<TWinControl*>(this); win && win->Widget())
        win->Widget()->raise();
    Invalidate();
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
    else if (FActionLink)
        FActionLink->Execute(this);
}

TBasicAction* TControl::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

// A new action gives the control its properties; while loading only those
// the control still has at their defaults.
void TControl::SetAction(TBasicAction* Value)
{
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink)
        FActionLink = std::make_unique<TControlActionLink>(this);
    FActionLink->SetAction(Value);
    FActionLink->ActionChange(Value->GetComponentState().Contains(csLoading));
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    if (!handled && WheelDelta < 0)
        handled = DoMouseWheelDown(Shift, MousePos);
    else if (!handled && WheelDelta > 0)
        handled = DoMouseWheelUp(Shift, MousePos);
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos)
{
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos)
{
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

// ---------------------------------------------------------------------------
// TWinControl: children, focus, layout

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner)
{
}

void TWinControl::PublishProperties(TPropPublisher& p)
{
    p.Add("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder).Default(-1);
    p.Add("DoubleBuffered", &TWinControl::GetDoubleBuffered, &TWinControl::SetDoubleBuffered).Default(false);
    p.Add("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(false);
    p.Event("OnEnter", "TNotifyEvent", &TWinControl::OnEnter);
    p.Event("OnExit", "TNotifyEvent", &TWinControl::OnExit);
    p.Event("OnKeyDown", "TKeyEvent", &TWinControl::OnKeyDown);
    p.Event("OnKeyPress", "TKeyPressEvent", &TWinControl::OnKeyPress);
    p.Event("OnKeyUp", "TKeyEvent", &TWinControl::OnKeyUp);
}

TWinControl::~TWinControl()
{
    Destroying();
    // Leave the parent while still a windowed control (its tab list).
    SetParent(nullptr);
    // Children that are not owned by this control lose their parent now.
    while (!FControls.empty())
        FControls.back()->SetParent(nullptr);
    DestroyHandle();
}

void TWinControl::InsertControl(TControl* Control)
{
    FControls.push_back(Control);
    Control->FParent = this;
    if (auto* win = dynamic_cast<TWinControl*>(Control)) {
        FTabList.push_back(win);
        if (HandleAllocated())
            win->CreateHandle();
    }
    if (Control->FParentColor)
        Control->FColor = GetColor();
    if (Control->FParentFont) {
        Control->FFont->Assign(GetFont());
        Control->FParentFont = true;
    }
    if (Control->FParentCtl3D)
        Control->FCtl3D = GetCtl3D();
    Control->Perform(CM_PARENTBIDIMODECHANGED);
    AlignControls();
    Invalidate();
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    for (TControl* control : FControls)
        if (control->GetOwner() == Root)
            Proc(control);
}

void TWinControl::RemoveControl(TControl* Control)
{
    if (auto* win = dynamic_cast<TWinControl*>(Control)) {
        if (auto* form = GetParentForm(this))
            form->ControlRemoved(win);
        std::erase(FTabList, win);
        win->DestroyHandle();
    }
    std::erase(FControls, Control);
    Control->FParent = nullptr;
    if (FMouseControl == Control)
        FMouseControl = nullptr;
    if (!GetComponentState().Contains(csDestroying))
        AlignControls();
    Invalidate();
}

bool TWinControl::ContainsControl(const TControl* Control) const
{
    for (const TControl* c = Control; c; c = c->GetParent())
        if (c == this)
            return true;
    return false;
}

void TWinControl::Broadcast(TMessage& Message)
{
    for (size_t i = 0; i < FControls.size(); ++i) {
        FControls[i]->WndProc(Message);
        if (Message.Result != 0)
            return;
    }
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) const
{
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!AllowWinControls && dynamic_cast<TWinControl*>(c))
            continue;
        if (c->GetVisible() && (AllowDisabled || c->GetEnabled()) && PtInRect(c->GetBoundsRect(), Pos))
            return c;
    }
    return nullptr;
}

Integer TWinControl::GetTabOrder() const
{
    if (!GetParent())
        return -1;
    const auto& list = GetParent()->FTabList;
    return Integer(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(Integer Value)
{
    if (!GetParent())
        return;
    auto& list = GetParent()->FTabList;
    std::erase(list, this);
    Value = std::clamp<Integer>(Value, 0, Integer(list.size()));
    list.insert(list.begin() + Value, this);
}

std::vector<TWinControl*> TWinControl::TabList() const
{
    return FTabList;
}

namespace {
void CollectTabOrder(const TWinControl* parent, std::vector<TWinControl*>& out)
{
    for (TWinControl* c : parent->TabList()) {
        out.push_back(c);
        CollectTabOrder(c, out);
    }
}
} // namespace

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const
{
    std::vector<TWinControl*> order;
    CollectTabOrder(this, order);
    if (order.empty())
        return nullptr;
    const Integer n = Integer(order.size());
    Integer start = Integer(std::find(order.begin(), order.end(), CurControl) - order.begin());
    if (start == n)
        start = GoForward ? n - 1 : 0;
    for (Integer step = 1; step <= n; ++step) {
        const Integer i = ((GoForward ? start + step : start - step) % n + n) % n;
        TWinControl* c = order[i];
        if ((!CheckTabStop || c->GetTabStop()) && c->CanFocus())
            return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, false))
        next->SetFocus();
}

bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->GetParent())
        if (!c->GetVisible() || !c->GetEnabled())
            return false;
    return true;
}

bool TWinControl::Focused() const
{
    return FWidget && FWidget->hasFocus();
}

void TWinControl::SetFocus()
{
    // A popup with a Parent stands on the screen: its own window takes the
    // focus.
    if (GetParent() && FWidget && IsPopupWindow()) {
        FWidget->activateWindow();
        FWidget->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (TCustomForm* form = GetParentForm(this); form && form != static_cast<TControl*>(this))
        form->FocusControl(this);
    else if (FWidget)
        FWidget->setFocus(Qt::OtherFocusReason);
}

void TWinControl::AlignControls()
{
    if (FAligning)
        return;
    FAligning = true;
    const auto done = qScopeGuard([this] { FAligning = false; });
    ArrangeControls();
}

void TWinControl::ArrangeControls()
{
    TRect rest = GetClientRect();
    auto place = [&](TAlign align) {
        for (TControl* c : FControls) {
            if (c->GetAlign() != align || !c->GetVisible())
                continue;
            TRect r = c->GetBoundsRect();
            switch (align) {
            case alTop: r = Bounds(rest.Left, rest.Top, rest.Width(), r.Height()); rest.Top += r.Height(); break;
            case alBottom: r = Bounds(rest.Left, rest.Bottom - r.Height(), rest.Width(), r.Height()); rest.Bottom -= r.Height(); break;
            case alLeft: r = Bounds(rest.Left, rest.Top, r.Width(), rest.Height()); rest.Left += r.Width(); break;
            case alRight: r = Bounds(rest.Right - r.Width(), rest.Top, r.Width(), rest.Height()); rest.Right -= r.Width(); break;
            case alClient: r = rest; break;
            default: break;
            }
            if (r != c->GetBoundsRect())
                c->SetBoundsRect(r);
        }
    };
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
        place(a);
}

// A window that moved or changed size hears of it through
// WM_WINDOWPOSCHANGED, whose default handling sends WM_MOVE and WM_SIZE.
void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    const TRect before = GetBoundsRect();
    if (HandleAllocated() && Bounds(ALeft, ATop, AWidth, AHeight) != before) {
        // The window may change the place or size it is asked for.
        const bool move = ALeft != before.Left || ATop != before.Top;
        const bool size = AWidth != before.Width() || AHeight != before.Height();
        TWindowPos pos{FHandle, 0, ALeft, ATop, AWidth, AHeight,
                       UINT(SWP_NOZORDER | SWP_NOACTIVATE | (move ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE))};
        Perform(WM_WINDOWPOSCHANGING, 0, LPARAM(&pos));
        if (move) {
            ALeft = pos.x;
            ATop = pos.y;
        }
        if (size) {
            AWidth = pos.cx;
            AHeight = pos.cy;
        }
    }
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    const TRect after = GetBoundsRect();
    if (after == before)
        return;
    const bool resized = after.Width() != before.Width() || after.Height() != before.Height();
    const bool moved = after.TopLeft() != before.TopLeft();
    if (FWidget) {
        const TRect g = WidgetGeometry();
        FWidget->setGeometry(g.Left, g.Top, g.Width(), g.Height());
    }
    if (resized) {
        ResizeBackingImage();
        AlignControls();
    }
    if (HandleAllocated()) {
        TWindowPos pos{FHandle, 0, after.Left, after.Top, after.Width(), after.Height(),
                       UINT(SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0 : SWP_NOMOVE) | (resized ? 0 : SWP_NOSIZE))};
        Perform(WM_WINDOWPOSCHANGED, 0, LPARAM(&pos));
    }
}

// The frame widths: those the window was made with, or before it exists
// those its style asks for.
TRect TWinControl::ClientInset() const
{
    if (FHandle)
        return FClientInset;
    auto* self = const_cast<TWinControl*>(this);
    TCreateParams params;
    self->CreateParams(params);
    std::swap(self->FCreateParams, params);
    const TRect inset = self->CalcClientInset();
    std::swap(self->FCreateParams, params);
    return inset;
}

TRect TWinControl::CalcClientInset()
{
    TRect inset = NonClientBorders();
    TMessage calc{WM_NCCALCSIZE, 0, LPARAM(&inset), 0};
    WndProc(calc);
    return inset;
}

void TWinControl::FrameChanged()
{
    if (!FHandle)
        return;
    FClientInset = CalcClientInset();
    const TRect g = WidgetGeometry();
    FWidget->setGeometry(g.Left, g.Top, g.Width(), g.Height());
    ResizeBackingImage(); // made again with the new client offset
    AlignControls();
    Invalidate();
}

TRect TWinControl::GetClientRect() const
{
    const TRect inset = ClientInset();
    return Rect(0, 0, std::max(0, GetWidth() - inset.Left - inset.Right),
                std::max(0, GetHeight() - inset.Top - inset.Bottom));
}

TWinControl* TWinControl::HostWindow() const
{
    // A popup stands on the screen, also when it has a Parent: its window
    // is owned by the parent's, never its child.
    if (IsPopupWindow())
        return nullptr;
    if (GetParent())
        return GetParent();
    if (!FHandle)
        return FindControl(FParentWindow);
    // A popup's owner does not place it: a popup stands on the screen.
    return FCreateParams.Style & WS_POPUP ? nullptr : FindControl(FCreateParams.WndParent);
}

bool TWinControl::IsPopupWindow() const
{
    if (FHandle)
        return FCreateParams.Style & WS_POPUP;
    TCreateParams params;
    const_cast<TWinControl*>(this)->CreateParams(params);
    return params.Style & WS_POPUP;
}

TPoint TWinControl::GetClientOrigin() const
{
    TPoint origin;
    if (TWinControl* host = HostWindow())
        origin = host->GetClientOrigin();
    const TRect inset = ClientInset();
    return Point(origin.X + GetLeft() + inset.Left, origin.Y + GetTop() + inset.Top);
}

void TWinControl::SetParentWindow(HWND Value)
{
    if (FParentWindow == Value)
        return;
    FParentWindow = Value;
    if (HandleAllocated())
        RecreateWnd();
}

// ---------------------------------------------------------------------------
// TWinControl: the window

HWND TWinControl::GetHandle()
{
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

void TWinControl::CreateHandle()
{
    if (FHandle)
        return;
    if (GetParent())
        GetParent()->HandleNeeded(); // which may have made this window too
    if (FHandle)
        return;
    CreateWnd();
    for (TWinControl* child : FTabList)
        child->CreateHandle();
    ApplyWindowState();
}

void TWinControl::AddSingleBorder(TCreateParams& Params) const
{
    if (NewStyleControls() && GetCtl3D()) {
        Params.Style &= ~DWORD(WS_BORDER);
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else
        Params.Style |= WS_BORDER;
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    Params = {};
    Params.Caption = GetText();
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FControlStyle.Contains(csAcceptsControls))
        Params.Style |= WS_CLIPCHILDREN;
    if (!GetEnabled())
        Params.Style |= WS_DISABLED;
    if (FTabStop)
        Params.Style |= WS_TABSTOP;
    Params.X = GetLeft();
    Params.Y = GetTop();
    Params.Width = GetWidth();
    Params.Height = GetHeight();
    Params.WndParent = GetParent() ? GetParent()->FHandle : FParentWindow;
    Params.WindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    if (UseRightToLeftAlignment() && GetControlsAlignment() == taLeftJustify)
        Params.ExStyle |= WS_EX_RIGHT;
}

QWidget* TWinControl::CreateWidget(const TCreateParams& Params)
{
    QWidget* parentWidget = nullptr;
    if (TWinControl* p = FindControl(Params.WndParent))
        parentWidget = p->Widget();
    Qt::WindowFlags flags;
    if (!parentWidget || (Params.Style & WS_POPUP)) {
        flags = Qt::Window | Qt::FramelessWindowHint;
        if (Params.Style & WS_POPUP)
            flags |= Qt::Tool;
    }
    // A child stays a child whatever window styles it asks for (a docked
    // tool window).
    if ((Params.ExStyle & WS_EX_TOPMOST) && (flags & Qt::Window))
        flags |= Qt::WindowStaysOnTopHint;
    if ((Params.ExStyle & WS_EX_TOOLWINDOW) && (flags & Qt::Window))
        flags |= Qt::Tool;
    // A window that never takes the activation is a tool-tip window to Qt:
    // some window systems activate every other window they show.
    if ((Params.ExStyle & WS_EX_NOACTIVATE) && (flags & Qt::Window))
        flags = (flags & ~Qt::WindowType_Mask) | Qt::ToolTip | Qt::WindowDoesNotAcceptFocus;
    auto* widget = new TCustomDrawnWidget(this, parentWidget, flags);
    if (Params.ExStyle & WS_EX_NOACTIVATE)
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
    return widget;
}

TRect TWinControl::NonClientBorders() const
{
    TRect frame;
    AdjustWindowRectEx(frame, FCreateParams.Style, false, FCreateParams.ExStyle);
    return Rect(-frame.Left, -frame.Top, frame.Right, frame.Bottom);
}

// A child's widget sits at its bounds in the parent's client area; a
// floating window (ParentWindow) at its bounds in the host's client area.
TRect TWinControl::WidgetGeometry() const
{
    TRect r = GetBoundsRect();
    if (TWinControl* host = HostWindow()) {
        const TPoint offset = host->ClientOffsetInWidget();
        OffsetRect(r, offset.X, offset.Y);
    }
    return r;
}

void TWinControl::CreateWnd()
{
    static const bool dcProvider = [] {
        SetWindowDCProvider([](HWND h) {
            TWinControl* c = FindControl(h);
            return c ? c->BackingDC() : HDC(0);
        });
        return true;
    }();
    (void)dcProvider;
    Application->Initialize();
    CreateParams(FCreateParams);
    FClientInset = CalcClientInset();
    FWidget = CreateWidget(FCreateParams);
    if ((FCreateParams.WindowClassStyle & CS_DROPSHADOW) && FWidget->isWindow())
        CastDropShadow(FWidget);
    FHandle = NextWindowId();
    LiveWindows()[FHandle] = this;
    FBridge = new TWidgetBridge(this);
    FBridge->ClassCursor = FWidget->testAttribute(Qt::WA_SetCursor) ? HandleOfCursorShape(FWidget->cursor().shape())
                                                                      : LoadCursor(0, IDC_ARROW);
    FWidget->installEventFilter(FBridge);
    FWidget->setMouseTracking(true);
    FWidget->setAttribute(Qt::WA_InputMethodEnabled, InputMethodEnabled());
    if (GetCursor() != crDefault)
        FWidget->setCursor(CursorOfHandle(Screen->Cursors(GetCursor())));
    const TRect g = WidgetGeometry();
    FWidget->setGeometry(g.Left, g.Top, g.Width(), g.Height());
    ResizeBackingImage();
    Perform(WM_CREATE);
}

void TWinControl::ApplyWindowState()
{
    if (!FWidget)
        return;
    FWidget->setEnabled(GetEnabled());
    // A top-level window shows when asked to; a popup with a Parent shows
    // with its Visible as a child does.
    FWidget->setVisible(GetVisible() && (HostWindow() || GetParent()));
}

// A new size or frame lets go of the backing image and invalidates the
// window; the image of the new size is made at its first use, so that a
// window laid out many times before it paints allocates one image.
void TWinControl::ResizeBackingImage()
{
    if (!FWidget || !CustomDrawn())
        return;
    ReleaseBackingDC();
    FBridge->Backing = QImage();
    FBridge->BackingOrigin = QPoint();
    FBridge->ScrollRows = {}; // given again on the next scroll, for the new size
    const QSize size = BackingSizeOf(WidgetGeometry());
    FBridge->Invalid = QRegion(0, 0, size.width(), size.height());
}

// A canvas still bound to the backing image's context lets go of it, to
// take the window's next one on its next use; then the context goes.
void TWinControl::ReleaseBackingDC()
{
    if (!FBackingDC)
        return;
    auto* custom = dynamic_cast<TCustomControl*>(this);
    if (custom && custom->GetCanvas()->HandleAllocated() && custom->GetCanvas()->GetHandle() == FBackingDC)
        custom->GetCanvas()->SetHandle(0);
    DeleteDC(FBackingDC);
    FBackingDC = 0;
}

// The image is placed by the first paint after a resize, where that paint
// asks, or anew where a paint asks for more than it holds (PaintHandler),
// or here by a drawing outside a paint; the context draws into it in
// widget coordinates all the same.
void TWinControl::MakeBackingImage()
{
    if (FBackingDC || !FWidget || !CustomDrawn())
        return;
    if (FBridge->Backing.isNull())
        PlaceBacking(*FBridge, BackingArea(BackingSizeOf(WidgetGeometry()), ShowingRegion(), QRect()));
    const QPoint origin = FBridge->BackingOrigin;
    FBackingDC = CreateImageDC(&FBridge->Backing);
    SetViewportOrgEx(FBackingDC, ClientOffsetInWidget().X - origin.x(), ClientOffsetInWidget().Y - origin.y());
    SetDCDirtyCallback(FBackingDC, [this](const TRect& r) {
        RequestPaint(QRect(r.Left, r.Top, r.Width(), r.Height()).translated(FBridge->BackingOrigin));
    });
}

QImage* TWinControl::BackingImage()
{
    if (!FBridge || !CustomDrawn())
        return nullptr;
    MakeBackingImage();
    return &FBridge->Backing;
}

HDC TWinControl::BackingDC()
{
    MakeBackingImage();
    return FBackingDC;
}

// Windows floating over this one go with it, as child windows do.
void TWinControl::DestroyFloatingWindows()
{
    std::vector<TWinControl*> floating;
    for (auto& [handle, control] : LiveWindows())
        if (!control->GetParent() && control->HostWindow() == this)
            floating.push_back(control);
    for (TWinControl* control : floating)
        control->DestroyHandle();
}

void TWinControl::DestroyWnd()
{
    Perform(WM_DESTROY);
    DestroyFloatingWindows();
    FMouseControl = nullptr;
    KillWindowTimers(FHandle);
    LiveWindows().erase(FHandle);
    FHandle = 0;
    ReleaseBackingDC();
    QWidget* widget = FWidget;
    FWidget = nullptr;
    const bool painting = PaintsRunning() > 0;
    if (FBridge && (FBridge->CurrentKey || FBridge->CurrentMouse || painting)) {
        // The window goes while it handles its own input (a key that
        // changes a form's border) or while a paint runs (a paint handler
        // that takes it away): Qt and the bridge still use both until the
        // event returns.
        // The bridge hears no later event, and the widget paints no more
        // of its control: the control may be gone by then.
        widget->removeEventFilter(FBridge);
        if (auto* drawn = dynamic_cast<TCustomDrawnWidget*>(widget))
            drawn->Control = nullptr;
        widget->hide();
        // Qt maps the widgets it paints into their window when the paint
        // ends.
        if (!painting)
            widget->setParent(nullptr);
        FBridge->deleteLater();
        widget->deleteLater();
    } else {
        delete FBridge;
        delete widget;
    }
    FBridge = nullptr;
}

void TWinControl::DestroyHandle()
{
    if (!FHandle)
        return;
    for (TWinControl* child : FTabList)
        child->DestroyHandle();
    FControlState.Include(csDestroyingHandle);
    DestroyWnd();
    FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::RecreateWnd()
{
    if (!FHandle)
        return;
    // A paint handler may recreate its window or a child of it (a drawing
    // handler that changes a border): Qt still paints the widgets then, so
    // the window is recreated once the paint is over.
    if (PaintsRunning() > 0) {
        const HWND handle = FHandle;
        QMetaObject::invokeMethod(
            FWidget,
            [handle] {
                if (TWinControl* control = FindControl(handle))
                    RunGuarded([control] { control->RecreateWnd(); });
            },
            Qt::QueuedConnection);
        return;
    }
    const bool hadFocus = Focused();
    // A shown top-level window shows again in its new frame.
    const bool wasShown = FWidget && FWidget->isVisible();
    DestroyHandle();
    CreateHandle();
    if (wasShown && !FWidget->isVisible())
        FWidget->show();
    if (hadFocus)
        SetFocus();
}

// ---------------------------------------------------------------------------
// TWinControl: painting

void TWinControl::Invalidate()
{
    if (!FWidget || !FBridge)
        return;
    FBridge->Invalid = QRegion(FWidget->rect());
    RequestPaint(FWidget->rect());
}

namespace {

// What a paint left invalid where the window does not show is painted once
// the queued events are handled: what shows paints first, and the whole
// image is current again before the next input.
void QueueHiddenPaint(TWinControl* Control)
{
    TWidgetBridge* bridge = Control->Bridge();
    if (bridge->HiddenPaintDue)
        return;
    bridge->HiddenPaintDue = true;
    const HWND handle = Control->GetHandle();
    QMetaObject::invokeMethod(
        Control->Widget(),
        [handle] {
            if (TWinControl* control = FindControl(handle)) {
                control->Bridge()->HiddenPaintDue = false;
                RunGuarded([control] { control->PaintHiddenInvalid(); });
            }
        },
        Qt::QueuedConnection);
}

} // namespace

// Paints at once what is invalid of what shows.
void TWinControl::Update()
{
    if (!FWidget || !FBridge)
        return;
    const QRegion due = FBridge->Invalid & ShowingRegion();
    if (!due.isEmpty())
        FWidget->repaint(due);
}

// What shows of the window: what Qt shows of its widget, less what lies
// outside the parent's client area, under the parent's frame and scroll
// bars (Qt would repaint those with it).
QRegion TWinControl::ShowingRegion() const
{
    QRegion shows = FWidget->visibleRegion();
    const TWinControl* parent = GetParent();
    if (parent && parent->FWidget && parent->FWidget == FWidget->parentWidget()) {
        const TPoint offset = parent->ClientOffsetInWidget();
        const QRect client(offset.X, offset.Y, parent->GetClientWidth(), parent->GetClientHeight());
        shows &= client.translated(-FWidget->pos());
    }
    return shows;
}

void TWinControl::RequestPaint(const QRegion& Area)
{
    const QRegion due = Area & ShowingRegion();
    if (!due.isEmpty())
        FWidget->update(due);
}

// Repaints the invalid region of the backing image where Qt asks for it,
// clipped to it: the frame, then the erased client area and its contents.
// Qt asks for what shows of the window; the hidden part of a page in a
// scroll box follows once the queued events are handled.
void TWinControl::PaintHandler(const TRect& UpdateRect)
{
    const QRect request = QRect(UpdateRect.Left, UpdateRect.Top, UpdateRect.Width(), UpdateRect.Height()) &
                          QRect(QPoint(0, 0), BackingSizeOf(WidgetGeometry()));
    if (!request.isEmpty() && (FBridge->Backing.isNull() || !HeldArea(*FBridge).contains(request))) {
        ReleaseBackingDC();
        PlaceBacking(*FBridge, BackingArea(BackingSizeOf(WidgetGeometry()), ShowingRegion(), request));
    }
    const QRegion due = FBridge->Invalid & request;
    if (due.isEmpty() || !BackingDC())
        return;
    const QPoint origin = FBridge->BackingOrigin;
    // A paint handler may destroy the window: DestroyWnd then leaves this
    // bridge to the event loop, and the paint ends with the message that
    // did it.
    TWidgetBridge* bridge = FBridge;
    const HDC dc = FBackingDC;
    bridge->Painting = true;
    ++PaintsRunning();
    const auto painted = qScopeGuard([bridge] {
        bridge->Painting = false;
        --PaintsRunning();
    });
    ReportPaint(this, due);
    const HRGN invalid = CreateRegion(due.translated(-origin));
    bridge->Invalid -= due;
    const Integer saved = SaveDC(dc);
    {
        // One painter serves the whole paint and the changes are reported
        // once; the batch ends before the saved state comes back.
        BeginBatchedDrawing(dc);
        const auto endBatch = qScopeGuard([dc] { EndBatchedDrawing(dc); });
        SetViewportOrgEx(dc, -origin.x(), -origin.y());
        SelectClipRgn(dc, invalid);
        DeleteObject(invalid);
        Perform(WM_NCPAINT, WPARAM(dc));
        if (FBridge == bridge) {
            SetViewportOrgEx(dc, ClientOffsetInWidget().X - origin.x(), ClientOffsetInWidget().Y - origin.y());
            const TRect client = GetClientRect();
            IntersectClipRect(dc, client.Left, client.Top, client.Right, client.Bottom);
            Perform(WM_ERASEBKGND, WPARAM(dc));
        }
        if (FBridge == bridge)
            Perform(WM_PAINT, WPARAM(dc));
    }
    if (FBridge != bridge)
        return;
    RestoreDC(dc, saved);
    ApplyColorKey(this);
    if (!((FBridge->Invalid & HeldArea(*FBridge)) - ShowingRegion()).isEmpty())
        QueueHiddenPaint(this);
}

// Only what the backing image holds is painted ahead: the rest of a widget
// larger than the screen is painted as it comes into view.
QRegion TWinControl::HiddenInvalid() const
{
    if (!FBridge || FBridge->Painting || FBridge->Invalid.isEmpty() || !FWidget->isVisible())
        return QRegion();
    const QRect held = FBridge->Backing.isNull()
                           ? BackingArea(BackingSizeOf(WidgetGeometry()), ShowingRegion(), QRect())
                           : HeldArea(*FBridge);
    return (FBridge->Invalid & held) - ShowingRegion();
}

bool TWinControl::HasHiddenInvalid() const { return !HiddenInvalid().isEmpty(); }

void TWinControl::PaintHiddenInvalid()
{
    const QRect hidden = HiddenInvalid().boundingRect();
    if (!hidden.isEmpty())
        PaintHandler(Rect(hidden.left(), hidden.top(), hidden.right() + 1, hidden.bottom() + 1));
}

void TWinControl::WMPaint(TWMPaint& Message)
{
    const HDC dc = Message.DC();
    PaintWindow(dc);
    // Graphic children draw over the client area in their own origins; one
    // wholly outside the area being painted is left alone.
    for (TControl* c : FControls) {
        if (dynamic_cast<TWinControl*>(c) || !c->GetVisible() || !RectVisible(dc, c->GetBoundsRect()))
            continue;
        const Integer saved = SaveDC(dc);
        TPoint org;
        GetViewportOrgEx(dc, org);
        IntersectClipRect(dc, c->GetLeft(), c->GetTop(), c->GetLeft() + c->GetWidth(), c->GetTop() + c->GetHeight());
        SetViewportOrgEx(dc, org.X + c->GetLeft(), org.Y + c->GetTop());
        c->PaintControl(dc);
        RestoreDC(dc, saved);
    }
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message)
{
    const TColor color = GetColor();
    const COLORREF rgb = (Cardinal(color) & 0xFF000000) == 0xFF000000 ? GetSysColor(color & 0xFF) : COLORREF(color);
    HBRUSH brush = CreateSolidBrush(rgb);
    FillRect(Message.DC(), GetClientRect(), brush);
    DeleteObject(brush);
    Message.Result = 1;
}

void TWinControl::WMNCPaint(TWMNCPaint& Message)
{
    PaintNonClient(Message.DC());
}

void TWinControl::PaintNonClient(HDC DC)
{
    TRect r = Rect(0, 0, GetWidth(), GetHeight());
    if (FCreateParams.Style & WS_BORDER) {
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(DC, r, frame);
        DeleteObject(frame);
        InflateRect(r, -1, -1);
    }
    if (FCreateParams.ExStyle & WS_EX_CLIENTEDGE)
        DrawEdge(DC, r, EDGE_SUNKEN, BF_RECT);
}

void TWinControl::WMSize(TWMSize& Message)
{
    Invalidate();
}

// ---------------------------------------------------------------------------
// TWinControl: keys and focus

void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

// The form that sees this control's keys first (KeyPreview), or nil.
static TCustomForm* KeyPreviewForm(TWinControl* Control)
{
    TCustomForm* form = GetParentForm(Control);
    return form && form != static_cast<TControl*>(Control) && form->GetKeyPreview() ? form : nullptr;
}

namespace {
// A dialog key the preview form has already seen (PreProcessKey), with the
// key the form left: the key-down that follows is not shown to it again.
struct TPreviewedKey {
    const TWinControl* Control = nullptr;
    Word Key = 0;
} PreviewedKey;

bool TakePreviewedKey(const TWinControl* Control, TWMKey& Message)
{
    if (PreviewedKey.Control != Control)
        return false;
    Message.SetCharCode(PreviewedKey.Key);
    PreviewedKey = {};
    return true;
}
} // namespace

// With KeyPreview the form sees the key first; a key it zeroes stops here.
bool TWinControl::DoKeyDown(TWMKey& Message)
{
    TCustomForm* form = KeyPreviewForm(this);
    if (form && !TakePreviewedKey(this, Message) && form->DoKeyDown(Message))
        return true;
    Word key = Message.CharCode();
    KeyDown(key, KeyboardStateToShiftState());
    Message.SetCharCode(key);
    return key == 0;
}

bool TWinControl::DoKeyUp(TWMKey& Message)
{
    TCustomForm* form = KeyPreviewForm(this);
    if (form && form->DoKeyUp(Message))
        return true;
    Word key = Message.CharCode();
    KeyUp(key, KeyboardStateToShiftState());
    Message.SetCharCode(key);
    return key == 0;
}

bool TWinControl::DoKeyPress(TWMKey& Message)
{
    TCustomForm* form = KeyPreviewForm(this);
    if (form && form->DoKeyPress(Message))
        return true;
    Char key(char16_t(Message.CharCode()));
    KeyPress(key);
    Message.SetCharCode(key.unicode());
    return key.unicode() == 0;
}

void TWinControl::WMKeyDown(TWMKey& Message)
{
    if (!DoKeyDown(Message))
        DefaultHandler(Message.Message);
}

void TWinControl::WMKeyUp(TWMKey& Message)
{
    if (!DoKeyUp(Message))
        DefaultHandler(Message.Message);
}

void TWinControl::WMChar(TWMKey& Message)
{
    if (!DoKeyPress(Message))
        DefaultHandler(Message.Message);
}

void TWinControl::WMSetFocus(TWMSetFocus& Message)
{
    if (TCustomForm* form = GetParentForm(this))
        form->SetFocusedControl(this);
    DefaultHandler(Message.Message);
}

void TWinControl::WMKillFocus(TWMKillFocus& Message)
{
    DefaultHandler(Message.Message);
}

void TWinControl::ChangeScale(Integer M, Integer D)
{
    inherited::ChangeScale(M, D);
    if (M == D)
        return;
    for (size_t i = 0; i < FControls.size(); ++i)
        FControls[i]->ChangeScale(M, D);
}

void TWinControl::SetImeMode(TImeMode Value)
{
    FImeMode = Value;
    if (FWidget)
        FWidget->setAttribute(Qt::WA_InputMethodEnabled, InputMethodEnabled());
}

void TWinControl::WMSysColorChange(TMessageView&)
{
    Perform(CM_SYSCOLORCHANGE);
}

void TWinControl::CMSysColorChange(TMessageView& Message)
{
    Broadcast(Message.Message);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::CMEnter(TMessageView&)
{
    DoEnter();
}

void TWinControl::CMExit(TMessageView&)
{
    DoExit();
}

// Dialog keys go to every child until one takes them (default and cancel
// buttons answer Enter and Esc).
void TWinControl::CMDialogKey(TCMDialogKey& Message)
{
    Broadcast(Message.Message);
}

// ---------------------------------------------------------------------------
// TCustomControl, TGraphicControl

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this))
{
}

void TCustomControl::PaintWindow(HDC DC)
{
    auto* canvas = static_cast<TControlCanvas*>(FCanvas.get());
    canvas->BeginPaint(DC);
    auto end = qScopeGuard([canvas] { canvas->EndPaint(); });
    Paint();
}

void TCustomControl::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this))
{
}

void TGraphicControl::PaintControl(HDC DC)
{
    auto* canvas = static_cast<TControlCanvas*>(FCanvas.get());
    canvas->BeginPaint(DC);
    auto end = qScopeGuard([canvas] { canvas->EndPaint(); });
    Paint();
}

void TControlCanvas::BeginPaint(HDC DC)
{
    SetHandle(DC);
    FInPaint = true;
}

void TControlCanvas::EndPaint()
{
    SetHandle(0);
    FInPaint = false;
}

void TControlCanvas::Changing()
{
    auto* win = ObjectCast<TWinControl>(FControl);
    if (!FInPaint && win && win->HasHiddenInvalid()) {
        // The paint draws with this canvas too: its tools and pen position
        // come back after it.
        TPen pen;
        TBrush brush;
        TFont font;
        pen.Assign(GetPen());
        brush.Assign(GetBrush());
        font.Assign(GetFont());
        const TPoint at = GetPenPos();
        // A paint's error is the paint's, as in a paint Qt asks for.
        RunGuarded([win] { win->PaintHiddenInvalid(); });
        GetPen()->Assign(&pen);
        GetBrush()->Assign(&brush);
        GetFont()->Assign(&font);
        MoveTo(at.X, at.Y);
    }
    TCanvas::Changing();
}

// Outside painting a windowed control draws on its backing image; before
// its window exists, on a screen context that only measures.
void TControlCanvas::CreateHandle()
{
    auto* win = dynamic_cast<TWinControl*>(FControl);
    SetHandle(win && win->HandleAllocated() && win->BackingDC() ? win->BackingDC() : GetDC(0));
}

// ---------------------------------------------------------------------------
// TWinControl: visibility, mouse routing, dialog keys and the native
// handling of Qt's own controls

void TWinControl::CMVisibleChanged(TMessageView&)
{
    if (FWidget)
        FWidget->setVisible(GetVisible());
}

// A window being disabled ends its mouse modes (WM_CANCELMODE).
void TWinControl::CMEnabledChanged(TMessageView&)
{
    if (!FWidget)
        return;
    FWidget->setEnabled(GetEnabled());
    if (!GetEnabled())
        Perform(WM_CANCELMODE);
    // A window hears that it was enabled or disabled.
    if (FWidget->isWindow())
        Perform(WM_ENABLE, GetEnabled());
}

// The frame follows the new look; children with ParentCtl3D follow too.
void TWinControl::CMCtl3DChanged(TMessageView&)
{
    RecreateWnd();
    for (size_t i = 0; i < FControls.size(); ++i)
        FControls[i]->Perform(CM_PARENTCTL3DCHANGED);
}

// Repaints; children with ParentBiDiMode follow.
void TWinControl::CMBiDiModeChanged(TMessageView&)
{
    Invalidate();
    for (size_t i = 0; i < FControls.size(); ++i)
        FControls[i]->Perform(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::FlipChildren(bool AllLevels)
{
    const Integer width = GetClientWidth();
    for (TControl* control : FControls) {
        control->SetLeft(width - control->GetLeft() - control->GetWidth());
        if (control->FAlign == alLeft || control->FAlign == alRight)
            control->FAlign = control->FAlign == alLeft ? alRight : alLeft;
    }
    AlignControls();
    if (!AllLevels)
        return;
    for (TControl* control : FControls)
        if (auto* window = dynamic_cast<TWinControl*>(control))
            window->FlipChildren(true);
}

void TWinControl::CMCursorChanged(TMessageView&)
{
    if (!FWidget)
        return;
    FWidget->setCursor(CursorOfHandle(GetCursor() != crDefault ? Screen->Cursors(GetCursor()) : FBridge->ClassCursor));
}

// Mouse messages over a windowless child (or to the one holding the
// capture) go to that child in its own coordinates.
void TWinControl::WndProc(TMessage& Message)
{
    const bool mouse = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL;
    if (mouse) {
        const TSmallPoint p = LParamToSmallPoint(Message.LParam);
        const bool childCaptured = CaptureControl && CaptureControl->GetParent() == this &&
                                   !dynamic_cast<TWinControl*>(CaptureControl);
        TControl* target = childCaptured ? CaptureControl : ControlAtPos(Point(p.x, p.y), false, false);
        if (Message.Msg == WM_MOUSEMOVE)
            SetMouseControl(target);
        if (target) {
            TMessage forwarded = Message;
            forwarded.LParam = PointToLParam(p.x - target->GetLeft(), p.y - target->GetTop());
            target->WndProc(forwarded);
            Message.Result = forwarded.Result;
            return;
        }
    }
    TControl::WndProc(Message);
}

// A key an edit box uses on its text: select all, copy, paste, cut and
// undo with Ctrl, Delete, the arrows, Home and End.
static bool IsTextEditingKey(Word Key, TShiftState Shift)
{
    if (Shift.Contains(ssAlt))
        return false;
    switch (Key) {
    case 'A': case 'C': case 'V': case 'X': case 'Z':
        return Shift * TShiftState{ssCtrl, ssShift} == TShiftState{ssCtrl};
    case VK_DELETE: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
        return true;
    default:
        return false;
    }
}

bool TWinControl::PreProcessKey(Word Key)
{
    PreviewedKey = {};
    // A focused edit box's own keys reach it before any short-cut.
    if (IsTextEditingKey(Key, KeyboardStateToShiftState()) && (Perform(WM_GETDLGCODE) & DLGC_HASSETSEL) != 0)
        return false;
    // The popup menus of the focused control and its parents come before
    // the form's menu.
    for (TControl* control = this; control; control = control->GetParent())
        if (TPopupMenu* menu = control->GetPopupMenu(); menu && menu->IsShortCut(Key, KeyboardStateToShiftState()))
            return true;
    TCustomForm* parentForm = GetParentForm(this);
    if (parentForm && parentForm->IsShortCut(Key, KeyboardStateToShiftState()))
        return true;
    // Alt with a letter or digit is an accelerator the form's controls may own.
    const bool alnum = (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z');
    if (alnum && parentForm && KeyboardStateToShiftState().Contains(ssAlt) && parentForm->Perform(CM_DIALOGCHAR, Key) != 0)
        return true;
    DWORD mask = 0;
    switch (Key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: return false;
    }
    if (Perform(CM_WANTSPECIALKEY, Key) != 0 || (Perform(WM_GETDLGCODE) & mask) != 0)
        return false;
    if (!parentForm)
        return false;
    // A form with KeyPreview sees the key before the dialog uses it, and may
    // take it or change it.
    if (TCustomForm* preview = KeyPreviewForm(this)) {
        TMessage message{WM_KEYDOWN, Key, 0, 0};
        TWMKey keyDown(message);
        if (preview->DoKeyDown(keyDown))
            return true;
        Key = keyDown.CharCode();
        PreviewedKey = {this, Key};
    }
    if (parentForm->Perform(CM_DIALOGKEY, Key) == 0)
        return false;
    PreviewedKey = {};
    return true;
}

namespace {

int QtKeyForChar(Char ch, const QKeyEvent* original)
{
    switch (ch.unicode()) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: break;
    }
    if (ch.unicode() >= 1 && ch.unicode() <= 26)
        return Qt::Key_A + ch.unicode() - 1;
    if (original && original->text() == QString(ch))
        return original->key();
    return Qt::Key_unknown;
}

bool IsCtrlLetter(Char ch)
{
    const ushort c = ch.unicode();
    return c >= 1 && c <= 26 && c != 8 && c != 9 && c != 13;
}

} // namespace

// The native handling of a Qt control: keys that type no character act at
// key-down, typed characters (as KeyPress left them) at WM_CHAR.
void TWinControl::DefaultHandler(TMessage& Message)
{
    if (WindowDefault(Message))
        return;
    if (Message.Msg == WM_COMMAND && ReflectCommand(this, Message))
        return;
    if (Message.Msg == CM_DIALOGCHAR) {
        Broadcast(Message);
        return;
    }
    if (FWidget && FBridge && !CustomDrawn()) {
        const bool mouse = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST;
        if (mouse && FBridge->CurrentMouse) {
            FBridge->SendNative(FBridge->CurrentMouse);
            return;
        }
        QKeyEvent* original = FBridge->CurrentKey;
        const Qt::KeyboardModifiers mods = original ? original->modifiers() : Qt::NoModifier;
        const Word vk = Word(Message.WParam);
        switch (Message.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (!original || !KeyPressChar(vk, original->text(), KeyboardStateToShiftState()).unicode()) {
                QKeyEvent e(QEvent::KeyPress, VirtualKeyToQtKey(vk), mods);
                FBridge->SendNative(&e);
            }
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            QKeyEvent e(QEvent::KeyRelease, VirtualKeyToQtKey(vk), mods, original ? original->text() : QString());
            FBridge->SendNative(&e);
            return;
        }
        case WM_CHAR: {
            const Char ch(char16_t(Message.WParam));
            // The two halves of a surrogate pair reach the Qt control as one
            // character: it refuses a half on its own.
            const Char high = std::exchange(FBridge->PendingHighSurrogate, Char());
            if (ch.isHighSurrogate()) {
                FBridge->PendingHighSurrogate = ch;
                return;
            }
            const String text = ch.isLowSurrogate() && high.isHighSurrogate() ? String(high) + ch : String(ch);
            const Qt::KeyboardModifiers charMods = IsCtrlLetter(ch) ? Qt::ControlModifier : (mods & Qt::ShiftModifier);
            QKeyEvent e(QEvent::KeyPress, QtKeyForChar(ch, original), charMods, text);
            FBridge->SendNative(&e);
            return;
        }
        default:
            break;
        }
    }
    TControl::DefaultHandler(Message);
}
