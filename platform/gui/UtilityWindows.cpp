/*
 * Routes messages for handles that have no control behind them: a table maps each handle to the
 * method that takes its messages. Allocation adds an entry, deallocation drops it along with the
 * handle's timers, and dispatch looks it up. When the application's event filter sees a palette
 * change, the colour message goes out through that same dispatch.
 */
#include "UtilityWindows.h"
#include "Controls.h"

#include <QApplication>
#include <QEvent>

#include <map>

namespace {

std::map<HWND, TWndMethod>& UtilityWindows()
{
    static std::map<HWND, TWndMethod> windows;
    return windows;
}

// Utility handles live far above the controls' handles.
HWND NextUtilityHandle()
{
    static HWND next = HWND(0x40000000);
    return next++;
}

class UtilityWindowWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            NotifyUtilityWindowsOfColorChange();
        return false;
    }
};

bool PaletteDisplay = false;

} // namespace

HWND AllocateHWnd(TWndMethod Method)
{
    const HWND wnd = NextUtilityHandle();
    UtilityWindows()[wnd] = std::move(Method);
    return wnd;
}

void DeallocateHWnd(HWND Wnd)
{
    UtilityWindows().erase(Wnd);
    KillWindowTimers(Wnd);
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

bool IsUtilityWindow(HWND Wnd)
{
    return UtilityWindows().contains(Wnd);
}

bool DispatchUtilityMessage(HWND Wnd, TMessage& Message)
{
    auto it = UtilityWindows().find(Wnd);
    if (it == UtilityWindows().end())
        return false;
    const TWndMethod method = it->second; // the method may deallocate its window
    method(Message);
    return true;
}

void NotifyUtilityWindowsOfColorChange()
{
    std::vector<HWND> handles;
    // The handles are copied first because a method may allocate or deallocate windows, which
    // would change the map under the loop. A handle freed meanwhile finds no entry and is passed
    // over.
    for (const auto& [wnd, method] : UtilityWindows())
        handles.push_back(wnd);
    for (HWND wnd : handles)
        RunGuarded([wnd] {
            TMessage message{WM_SYSCOLORCHANGE, 0, 0, 0};
            DispatchUtilityMessage(wnd, message);
        });
}

void InstallUtilityWindowWatcher()
{
qApp->installEventFilter(new UtilityWindowWatcher(qApp));
}

void SetPaletteDisplay(bool On)
{
    PaletteDisplay = On;
}

bool IsPaletteDisplay()
{
    return PaletteDisplay;
}
