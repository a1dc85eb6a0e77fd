/*
 * Drives the mouse through xdotool and reads window properties over Qt's own xcb connection. The
 * window queries go through WindowValues, those about the whole desktop by way of the root window,
 * and give empty results when there is no X connection. ClickOn builds on XDoTool and XDoTool on
 * WaitFor, which keeps the program's events running so that it can react while the tool works.
 */
#include "X11Desktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QWidget>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <memory>

namespace X11Desktop {

namespace {

// Null before the application exists or when Qt runs on another platform than xcb. Qt owns the
// connection, so callers must not close it.
xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

using Reply = std::unique_ptr<void, decltype(&free)>;

// Asks only for an atom that already exists: a name nobody has interned on the server gives
// XCB_ATOM_NONE instead of creating it.
xcb_atom_t Atom(xcb_connection_t* C, const char* Name)
{
    Reply atom(xcb_intern_atom_reply(C, xcb_intern_atom(C, true, uint16_t(strlen(Name)), Name), nullptr), &free);
    const auto* reply = static_cast<xcb_intern_atom_reply_t*>(atom.get());
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

std::vector<uint32_t> WindowValues(WId Window, const char* Name)
{
    xcb_connection_t* c = Connection();
    const xcb_atom_t name = c ? Atom(c, Name) : xcb_atom_t(XCB_ATOM_NONE);
    if (name == XCB_ATOM_NONE)
        return {};
    // The length limit counts 32-bit units, so at most 4096 values are fetched.
    Reply property(xcb_get_property_reply(c,
                                          xcb_get_property(c, false, xcb_window_t(Window), name,
                                                           XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                          nullptr),
                   &free);
    auto* reply = static_cast<xcb_get_property_reply_t*>(property.get());
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes: 12 bytes make 3 values. They are copied out before the reply that
    // holds them is freed.
    return {values, values + xcb_get_property_value_length(reply) / 4};
}

namespace {

// The windows a property of the root window lists.
std::vector<WId> RootWindows(const char* Name)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::vector<uint32_t> ids = WindowValues(root, Name);
    return {ids.begin(), ids.end()};
}

} // namespace

TSpontaneousEvents::TSpontaneousEvents(const QWidget& Window, QEvent::Type Type) : FWindow(Window), FType(Type)
{
    // Qt calls the filter installed last first, so the counter must be made after the program's
    // own application filters to see events before them.
    qApp->installEventFilter(this);
}

bool TSpontaneousEvents::eventFilter(QObject* Watched, QEvent* Event)
{
    // Events the program sends itself are not spontaneous and do not count. Child widgets count
    // too, as window() gives their top-level window.
    if (Event->type() == FType && Event->spontaneous() && Watched->isWidgetType() &&
        static_cast<QWidget*>(Watched)->window() == &FWindow)
        ++Count;
    return false;
}

bool OnX11()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

bool WindowManagerRuns()
{
    return !RootWindows("_NET_SUPPORTING_WM_CHECK").empty();
}

bool WaitFor(const std::function<bool()>& Done, int TimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!Done() && timer.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met by the last batch of events still counts
    // when the time is up.
    return Done();
}

bool XDoTool(const QStringList& Arguments, const std::function<bool()>& Done, int TimeoutMs)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), Arguments);
    process.waitForStarted(5000);
    // Done is not asked while xdotool runs. If the tool could not start, the state is NotRunning
    // as well, and Done alone decides.
    const bool done =
        WaitFor([&] { return process.state() == QProcess::NotRunning && Done(); }, TimeoutMs);
    // Gives a tool that outlived the timeout another second to end before QProcess is destroyed,
    // which kills it.
    process.waitForFinished(1000);
    return done;
}

QStringList MoveTo(int X, int Y)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(X), QString::number(Y)};
}

bool ClickOn(const QWidget& Window, const QPoint& At, int TimeoutMs, int Button)
{
    // Counting starts before xdotool does, so a release that arrives while the tool is still
    // running is not missed.
    const TSpontaneousEvents releases(Window, QEvent::MouseButtonRelease);
    return XDoTool(MoveTo(At.x(), At.y()) + QStringList{QStringLiteral("click"), QString::number(Button)},
                   [&] { return releases.Count > 0; }, TimeoutMs);
}

QPoint Uncovered(const QWidget& Window, const QWidget& Cover)
{
    const QRect client(Window.mapToGlobal(QPoint(0, 0)), Window.size());
    const QRect covered = Cover.frameGeometry();
    const QRect inner = client.adjusted(10, 10, -10, -10);
    // Tries just the four corners, 10 pixels inside the client area. For a 200 by 100 client at
    // (100, 100) and a cover over (0, 0) to (199, 199), the corner (110, 110) is covered and (289,
    // 110) is returned.
    for (const QPoint& p : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
        if (!covered.contains(p))
            return p;
    return {};
}

std::vector<WId> StackingOrder()
{
    return RootWindows("_NET_CLIENT_LIST_STACKING");
}

WId ActiveWindow()
{
    const std::vector<WId> active = RootWindows("_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

QStringList WindowAtoms(WId Window, const char* Property)
{
    xcb_connection_t* c = Connection();
    QStringList names;
    // Without a connection WindowValues returns nothing, so the loop body never uses a null one.
    for (const uint32_t atom : WindowValues(Window, Property)) {
        Reply name(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr), &free);
        if (auto* reply = static_cast<xcb_get_atom_name_reply_t*>(name.get()))
            names << QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    }
    return names;
}

bool StackedAbove(WId Upper, WId Lower)
{
    const std::vector<WId> order = StackingOrder();
    const auto upper = std::find(order.begin(), order.end(), Upper);
    const auto lower = std::find(order.begin(), order.end(), Lower);
    // The list runs bottom first, so the later position is the higher window: in 5, 9, 7 window 7
    // is above 5. A window missing from the list gives false, as does comparing a window with
    // itself.
    return upper != order.end() && lower != order.end() && upper > lower;
}

} // namespace X11Desktop
