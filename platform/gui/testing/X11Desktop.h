// A real X server's desktop as the tests meet it (run under xvfb-run with
// the xcb platform, see tests/CMakeLists.txt): xdotool's mouse and keys
// while the program serves its events, and what the window manager says
// about the windows it manages.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <vector>

namespace X11Desktop {

// Counts the events of one type the window system sends to one window's
// widgets; it sees them before the program's own filters, which may drop
// them.
class TSpontaneousEvents : public QObject {
public:
    TSpontaneousEvents(const QWidget& Window, QEvent::Type Type);
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    int Count = 0;

private:
    const QWidget& FWindow;
    const QEvent::Type FType;
};

// The program runs on an X server (Qt's xcb platform).
bool OnX11();
// A window manager runs on the server (it names itself on the root window).
bool WindowManagerRuns();

// Serves events until Done holds or TimeoutMs have passed; Done's last
// answer.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 5000);
// Runs xdotool with Arguments while serving events, until it has ended and
// Done holds, or TimeoutMs have passed; Done's last answer.
bool XDoTool(const QStringList& Arguments, const std::function<bool()>& Done = [] { return true; },
             int TimeoutMs = 5000);
// xdotool's arguments that move the mouse to a screen point.
QStringList MoveTo(int X, int Y);
// Clicks Button (1 left, 3 right) at a screen point with xdotool and serves
// events until Window has been sent the click's release (also when the
// program then drops it, as for a disabled window); false if it was not
// within the timeout.
bool ClickOn(const QWidget& Window, const QPoint& At, int TimeoutMs = 5000, int Button = 1);
// A point of Window (screen coordinates, inside its client area) that
// Cover's frame does not cover; a null point when there is none.
QPoint Uncovered(const QWidget& Window, const QWidget& Cover);

// The windows the window manager manages, bottom first
// (_NET_CLIENT_LIST_STACKING); empty without a window manager.
std::vector<WId> StackingOrder();
// The window the window manager has activated (_NET_ACTIVE_WINDOW), 0 for
// none.
WId ActiveWindow();
// The 32-bit values of a window's property (_MOTIF_WM_HINTS: flags,
// functions, decorations, ...); empty without it.
std::vector<uint32_t> WindowValues(WId Window, const char* Property);
// The names of the atoms a window's property lists (_NET_WM_WINDOW_TYPE,
// _NET_WM_ALLOWED_ACTIONS, which the window manager sets once it manages
// the window); empty without the property.
QStringList WindowAtoms(WId Window, const char* Property);
// Whether Upper is stacked above Lower (both managed).
bool StackedAbove(WId Upper, WId Lower);

} // namespace X11Desktop
