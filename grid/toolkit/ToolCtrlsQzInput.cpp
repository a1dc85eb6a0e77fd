// Input helpers: modifier state, double-click test and waiting clicks.
#include "ToolCtrlsQz.h"

#include <cstdlib>

TShiftState CurrentShiftState()
{
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0)
        shift.Include(ssShift);
    if (GetKeyState(VK_MENU) < 0)
        shift.Include(ssAlt);
    if (GetKeyState(VK_CONTROL) < 0)
        shift.Include(ssCtrl);
    return shift;
}

bool IsDoubleClickAt(const TPoint& FirstPos, const TPoint& SecondPos, DWORD Interval)
{
    return Interval <= GetDoubleClickTime() &&
           std::abs(SecondPos.X - FirstPos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
           std::abs(SecondPos.Y - FirstPos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

namespace {

// The window whose queue receives Control's mouse messages: its own for a
// windowed control, else its parent's.
TWinControl* MouseWindowOf(TControl* Control)
{
    if (auto* window = dynamic_cast<TWinControl*>(Control))
        return window;
    return Control->GetParent();
}

// Removes the left press or double click waiting first in Window's queue
// when Accept agrees with its client position.
bool TakeWaitingClick(TWinControl* Window, const std::function<bool(const TPoint& Pos)>& Accept)
{
    if (!Window || !Window->HandleAllocated())
        return false;
    const HWND wnd = Window->GetHandle();
    TMsg msg;
    if (!PeekMessage(msg, wnd, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE))
        return false;
    if (msg.message != WM_LBUTTONDOWN && msg.message != WM_LBUTTONDBLCLK)
        return false;
    const TSmallPoint p = LParamToSmallPoint(msg.lParam);
    if (!Accept(Point(p.x, p.y)))
        return false;
    PeekMessage(msg, wnd, msg.message, msg.message, PM_REMOVE);
    return true;
}

} // namespace

bool PeekClickOnControl(TControl* Control)
{
    TWinControl* window = MouseWindowOf(Control);
    return TakeWaitingClick(window, [&](const TPoint& pos) { return window->ControlAtPos(pos, true) == Control; });
}

bool PeekClickInControlRect(TControl* Control)
{
    TWinControl* window = MouseWindowOf(Control);
    return TakeWaitingClick(window, [&](const TPoint& pos) {
        if (window != Control && window->ControlAtPos(pos, true) != Control)
            return false;
        return PtInRect(Control->GetClientRect(), Control->ScreenToClient(window->ClientToScreen(pos)));
    });
}
