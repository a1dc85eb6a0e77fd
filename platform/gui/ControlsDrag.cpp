// Dragging one control onto another within a window: the dragged control
// keeps the mouse, the control under the pointer is asked whether it takes
// the drop, and the cursor says so. A dkDock control's drag docks it
// instead (DockingDrag.cpp).
#include "ControlsWidget_p.h"
#include "Docking_p.h"
#include "Forms.h"

#include <cstdlib>

namespace {

struct TDragRecord {
    TControl* Source = nullptr;
    TPoint Start;
    Integer Threshold = 0;
    bool Started = false;
    TControl* Target = nullptr;
    bool Accepted = false;
    TPoint Last;
};

TDragRecord Drag;

} // namespace

void TDragSession::Begin(TControl* Source, bool Immediate, Integer Threshold)
{
    if (Drag.Source)
        return;
    Drag = TDragRecord{};
    Drag.Source = Source;
    GetCursorPos(Drag.Start);
    Drag.Last = Drag.Start;
    Drag.Threshold = Threshold < 0 ? GetSystemMetrics(SM_CXDRAG) : Threshold;
    Source->SetMouseCapture(true);
    if (Immediate)
        Start();
}

bool TDragSession::IsSource(const TControl* Control)
{
    return Control && Drag.Source == Control;
}

void TDragSession::Start()
{
    Drag.Started = true;
    Drag.Source->DoStartDrag();
    if (Drag.Source)
        MoveTo(Drag.Last);
}

// The deepest control of the source's window under a screen point.
TControl* TDragSession::TargetAt(const TPoint& ScreenPos)
{
    TControl* top = Drag.Source;
    while (top->GetParent())
        top = top->GetParent();
    if (!PtInRect(top->GetClientRect(), top->ScreenToClient(ScreenPos)))
        return nullptr;
    auto* window = dynamic_cast<TWinControl*>(top);
    if (!window)
        return top;
    for (;;) {
        TControl* child = window->ControlAtPos(window->ScreenToClient(ScreenPos), false, true);
        if (!child)
            return window;
        auto* childWindow = dynamic_cast<TWinControl*>(child);
        if (!childWindow)
            return child;
        window = childWindow;
    }
}

void TDragSession::MoveTo(const TPoint& ScreenPos)
{
    Drag.Last = ScreenPos;
    TControl* target = TargetAt(ScreenPos);
    const bool entered = target != Drag.Target;
    if (entered && Drag.Target) {
        bool ignored = false;
        const TPoint p = Drag.Target->ScreenToClient(ScreenPos);
        Drag.Target->DragOver(Drag.Source, p.X, p.Y, dsDragLeave, ignored);
    }
    Drag.Target = target;
    Drag.Accepted = false;
    if (target) {
        const TPoint p = target->ScreenToClient(ScreenPos);
        target->DragOver(Drag.Source, p.X, p.Y, entered ? dsDragEnter : dsDragMove, Drag.Accepted);
    }
    if (Drag.Source)
        Screen->SetCursor(Drag.Accepted ? Drag.Source->GetDragCursor() : TCursor(crNoDrop));
}

// A drop goes to the target that accepted it; otherwise the target hears
// that the drag left it. The source hears of the end either way, with the
// target's client point, or its own when nothing took the drop.
void TDragSession::End(bool Drop)
{
    const TDragRecord d = Drag;
    Drag = TDragRecord{};
    if (!d.Source)
        return;
    d.Source->SetMouseCapture(false);
    if (!d.Started)
        return;
    Screen->SetCursor(crDefault);
    TControl* dropTarget = Drop && d.Accepted ? d.Target : nullptr;
    if (dropTarget) {
        const TPoint p = dropTarget->ScreenToClient(d.Last);
        dropTarget->DragDrop(d.Source, p.X, p.Y);
    } else if (d.Target) {
        bool ignored = false;
        const TPoint p = d.Target->ScreenToClient(d.Last);
        d.Target->DragOver(d.Source, p.X, p.Y, dsDragLeave, ignored);
    }
    const TPoint p = (dropTarget ? dropTarget : d.Source)->ScreenToClient(d.Last);
    d.Source->DoEndDrag(dropTarget, p.X, p.Y);
}

// The pending drag starts once the mouse has moved Threshold pixels; until
// then the moves are the drag's and a release ends it unseen.
bool TDragSession::TakesMessage(TControl* Control, TMessage& Message)
{
    if (Control != Drag.Source)
        return false;
    switch (Message.Msg) {
    case WM_MOUSEMOVE: {
        const TSmallPoint sp = LParamToSmallPoint(Message.LParam);
        const TPoint at = Control->ClientToScreen(Point(sp.x, sp.y));
        if (!Drag.Started) {
            Drag.Last = at;
            if (std::abs(at.X - Drag.Start.X) >= Drag.Threshold || std::abs(at.Y - Drag.Start.Y) >= Drag.Threshold)
                Start();
        } else {
            MoveTo(at);
        }
        return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const bool started = Drag.Started;
        if (started) {
            const TSmallPoint sp = LParamToSmallPoint(Message.LParam);
            MoveTo(Control->ClientToScreen(Point(sp.x, sp.y)));
        }
        End(true);
        return started;
    }
    case WM_CANCELMODE:
        End(false);
        return false;
    default:
        return false;
    }
}

void TDragSession::Forget(TControl* Control)
{
    if (Drag.Source == Control)
        Drag = TDragRecord{};
    else if (Drag.Target == Control)
        Drag.Target = nullptr;
}

// ---------------------------------------------------------------------------
// TControl

void TControl::BeginDrag(bool Immediate, Integer Threshold)
{
    if (FDragKind == dkDock)
        TDockDrag::Begin(this, Immediate, Threshold);
    else
        TDragSession::Begin(this, Immediate, Threshold);
}

bool TControl::Dragging() const
{
    return TDragSession::IsSource(this) || TDockDrag::IsSource(this);
}

void TControl::EndDrag(bool Drop)
{
    if (TDragSession::IsSource(this))
        TDragSession::End(Drop);
    else if (TDockDrag::IsSource(this))
        TDockDrag::End(Drop);
}

void TControl::DoStartDrag()
{
    if (OnStartDrag)
        OnStartDrag(this);
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    Accept = bool(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y)
{
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y)
{
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

void TControl::DoStartDock()
{
    if (OnStartDock)
        OnStartDock(this);
}

void TControl::DoEndDock(TObject* Target, Integer X, Integer Y)
{
    if (OnEndDock)
        OnEndDock(this, Target, X, Y);
}
