// The posted-message queue, timers and the clock, key and cursor state,
// system metrics, message boxes and the window functions.
#include "Windows.h"
#include "Controls.h"
#include "ControlsWidget_p.h"
#include "Dialogs_p.h"
#include "Forms.h"
#include "UtilityWindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <map>

namespace {

// ---- Clock -----------------------------------------------------------------

// The tick count never goes back: the real clock goes on from where the
// manual clock stopped (a value kept from earlier, such as the time a popup
// closed, stays in the past).
struct Clock {
    // Started by the first call of Now(), so the tick count begins at 0 then, not at program
    // start.
    QElapsedTimer Real;
    DWORD RealStart = 0; // the tick count when Real started
    bool Manual = false;
    DWORD ManualNow = 0;
    DWORD Now()
    {
        if (Manual)
            return ManualNow;
        if (!Real.isValid())
            Real.start();
        return RealStart + DWORD(Real.elapsed());
    }
};

Clock& TheClock()
{
    static Clock clock;
    return clock;
}

// ---- Timers ----------------------------------------------------------------

struct TimerEntry {
    HWND Window = 0;
    UINT_PTR Id = 0;
    UINT Interval = USER_TIMER_MINIMUM;
    // An absolute tick count, not a delay; it is compared directly with Clock::Now().
    DWORD Due = 0;
    UInt64 Order = 0; // ties fire in the order the timers were set
    // When empty, the timer is delivered as WM_TIMER to the window's control instead.
    TIMERPROC Proc;
};

class MessagePump;
MessagePump& Pump();

struct Timers {
    // Keyed by window and id together, so two windows may use the same id. Timers without a window
    // are stored under window 0.
    std::map<std::pair<HWND, UINT_PTR>, TimerEntry> Entries;
    UInt64 NextOrder = 1;
    UINT_PTR NextCallbackId = 1;

    // Returns the entry with the smallest Due not after limit, or null. Of two entries due at 50
    // with Order 3 and 1, the one with Order 1 wins. The pointer leads into the map and holds
    // until that entry is erased.
    TimerEntry* NextDue(DWORD limit)
    {
        TimerEntry* best = nullptr;
        for (auto& [key, e] : Entries)
            if (Int64(e.Due) <= Int64(limit) &&
                (!best || e.Due < best->Due || (e.Due == best->Due && e.Order < best->Order)))
                best = &e;
        return best;
    }
    std::optional<DWORD> EarliestDue() const
    {
        std::optional<DWORD> due;
        for (auto& [key, e] : Entries)
            if (!due || e.Due < *due)
                due = e.Due;
        return due;
    }
};

Timers& TheTimers()
{
    static Timers timers;
    return timers;
}

// Everything the callback needs is copied out first, because the callback may kill its own timer
// and so destroy entry. The next due time is also set beforehand, so a SetTimer call made inside
// the callback is not overwritten afterwards.
void FireTimer(TimerEntry& entry)
{
    const HWND wnd = entry.Window;
    const UINT_PTR id = entry.Id;
    const TIMERPROC proc = entry.Proc;
    // Counted from the old due time, not from now, so small delays do not add up: a 50 ms timer
    // due at 100 but fired at 103 is next due at 150.
    entry.Due += entry.Interval;
    // A fresh number puts this timer behind others due at the same tick, so they take turns.
    entry.Order = TheTimers().NextOrder++;
    const DWORD now = TheClock().Now();
    RunGuarded([&] {
        if (proc)
            proc(wnd, WM_TIMER, id, now);
        else if (TWinControl* control = FindControl(wnd))
            control->Perform(WM_TIMER, id, 0);
    });
}

// Fires every timer due by now, earliest first.
void FireDueTimers()
{
    // Read once for the whole round, so slow callbacks do not keep extending it. NextDue() is
    // asked again after each timer because a callback may add or remove entries.
    const DWORD now = TheClock().Now();
    while (TimerEntry* e = TheTimers().NextDue(now)) {
        // With an interval of 100, a due time of 200 and now at 450, Due becomes 450: the timer
        // fires once and is next due at 550. One that is late by less than its interval keeps its
        // rhythm.
        if (Int64(e->Due) < Int64(now) - Int64(e->Interval))
            e->Due = now; // a late timer fires once, not once per missed tick
        FireTimer(*e);
    }
}

// ---- Posted messages ---------------------------------------------------------

std::deque<TMsg>& Queue()
{
    static std::deque<TMsg> queue;
    return queue;
}

// Input waiting for delivery, filled by HoldInput(). It is kept apart from Queue() because it goes
// out through DeliverHeldInput() rather than Perform(), and only once Queue() is empty.
std::deque<TMsg>& Held()
{
    static std::deque<TMsg> held;
    return held;
}

// Window 0 accepts messages of every window, and a range of 0 to 0 accepts every message.
// Otherwise both ends of the range are included.
bool Matches(const TMsg& m, HWND wnd, UINT first, UINT last)
{
    if (wnd && m.hwnd != wnd)
        return false;
    if (first == 0 && last == 0)
        return true;
    return m.message >= first && m.message <= last;
}

// Wakes the Qt loop to dispatch queued messages and run due timers.
class MessagePump : public QObject {
public:
    MessagePump()
    {
        // Single shot, as each timeout arms the timer anew for whichever entry is due next.
        FTimer.setSingleShot(true);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            FireDueTimers();
            ScheduleTimers();
        });
    }
    void Wake()
    {
        // At most one wake event is under way, however many messages are posted before it arrives.
        if (FWakePending)
            return;
        FWakePending = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    // Has to run after a change that could bring the earliest due time forward. Under the manual
    // clock the Qt timer stays off and timers fire from AdvanceManualClock() instead.
    void ScheduleTimers()
    {
        if (TheClock().Manual) {
            FTimer.stop();
            return;
        }
        const auto due = TheTimers().EarliestDue();
        if (!due) {
            FTimer.stop();
            return;
        }
        // The subtraction is signed, so an overdue timer gives a negative number and not a huge
        // unsigned one: due 480 at 450 waits 30 ms, due 480 at 500 gives -20 and waits 0.
        const Int64 wait = std::max<Int64>(0, Int64(*due) - Int64(TheClock().Now()));
        FTimer.start(int(wait));
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // Cleared before the dispatch, since the handler may run an event loop of its own, as
        // MessageBox() does. With the flag still set, Wake() would do nothing and messages posted
        // inside that loop would wait until it ended.
        FWakePending = false;
        DispatchNextPostedMessage();
        // One event dispatches one message, so another event is requested while either queue still
        // holds something.
        if (!Queue().empty() || !Held().empty())
            Wake();
        return true;
    }

private:
    QTimer FTimer;
    bool FWakePending = false;
};

MessagePump& Pump()
{
    // Runs before the pump, with its QTimer, is first built, so callers of Pump() need not set up
    // the application themselves.
    Application->Initialize();
    static MessagePump* pump = new MessagePump; // lives as long as the GUI
    return *pump;
}

// ---- Input state -----------------------------------------------------------

struct InputState {
    // Both tables are indexed by virtual key code, 0 to 255, and are changed through
    // SetKeyDownState().
    bool Down[256] = {};
    bool Toggled[256] = {};
    // The position GetCursorPos() reports and posted messages are stamped with; SetCursorPos()
    // sets it.
    TPoint Cursor;
    // The time stamp of the message being dispatched, or 0 outside a dispatch.
    DWORD LastMessageTime = 0;
};

InputState& Input()
{
    static InputState state;
    return state;
}

TWinControl* Live(HWND wnd)
{
    return FindControl(wnd);
}

} // namespace

// ---- Clock -------------------------------------------------------------------

DWORD GetTickCount()
{
    return TheClock().Now();
}

// While a queued message is handled this is the time it was posted, which can lie well before the
// current tick.
DWORD GetMessageTime()
{
    return Input().LastMessageTime ? Input().LastMessageTime : TheClock().Now();
}

// Time is continuous in both directions: switching at tick 5000 freezes the clock there, and after
// an advance of 200 the real clock goes on from 5200.
void UseManualClock(bool manual)
{
    Clock& c = TheClock();
    // Without this check, a repeated call with false would restart the real clock from an old
    // ManualNow and turn time back.
    if (manual == c.Manual)
        return;
    // Must be read before Manual is set, because Now() would then return the stale ManualNow.
    if (manual)
        c.ManualNow = c.Now();
    c.Manual = manual;
    if (!manual) {
        c.Real.restart();
        c.RealStart = c.ManualNow;
        // The real clock takes over at the manual time: the pending timers
        // fire an interval from now.
        for (auto& [key, e] : TheTimers().Entries)
            e.Due = c.RealStart + e.Interval;
    }
    Pump().ScheduleTimers();
}

bool ManualClockActive()
{
    return TheClock().Manual;
}

// Steps the clock to each due time in turn, so a callback sees the tick at which it was due. From
// 1000, an advance of 100 fires a 30 ms timer due at 1030 three times, at 1030, 1060 and 1090, and
// leaves the clock at 1100. Missed ticks are not merged here as they are in FireDueTimers().
void AdvanceManualClock(DWORD ms)
{
    Clock& c = TheClock();
    const DWORD target = c.ManualNow + ms;
    while (TimerEntry* e = TheTimers().NextDue(target)) {
        // A timer that is already overdue fires at the current time; the clock is not set back to
        // its due time.
        c.ManualNow = std::max(c.ManualNow, e->Due);
        FireTimer(*e);
    }
    c.ManualNow = target;
}

// ---- Timers ------------------------------------------------------------------

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    // A window handle that belongs to no control sets no timer, and the result 0 reports that.
    if (wnd && !Live(wnd))
        return 0;
    // A timer without window or id gets a new id, which the caller needs for KillTimer(wnd = 0).
    if (!wnd && !id)
        id = TheTimers().NextCallbackId++;
    // Finds or creates the entry: setting a timer that already exists replaces its interval and
    // callback and starts its wait again, rather than adding a second one.
    TimerEntry& e = TheTimers().Entries[{wnd, id}];
    e.Window = wnd;
    e.Id = id;
    // Short requests, 0 included, are raised to the minimum. A positive interval is also what lets
    // the firing loops end, as each firing must move Due forward.
    e.Interval = std::max(elapse, UINT(USER_TIMER_MINIMUM));
    e.Due = TheClock().Now() + e.Interval;
    e.Order = TheTimers().NextOrder++;
    e.Proc = std::move(proc);
    Pump().ScheduleTimers();
    return id;
}

BOOL KillTimer(HWND wnd, UINT_PTR id)
{
    const bool removed = TheTimers().Entries.erase({wnd, id}) > 0;
    if (removed)
        Pump().ScheduleTimers();
    return removed;
}

// The pump is not rescheduled. At worst its timer goes off early, finds nothing due and arms
// itself for the remaining entries.
void KillWindowTimers(HWND wnd)
{
    std::erase_if(TheTimers().Entries, [wnd](const auto& item) { return item.first.first == wnd; });
}

// ---- Posted messages -----------------------------------------------------------

BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Window 0 is accepted; PeekMessage() can find such a message when it is called without a
    // window filter.
    if (wnd && !Live(wnd) && !IsUtilityWindow(wnd))
        return false;
    Queue().push_back({wnd, msg, wParam, lParam, TheClock().Now(), Input().Cursor});
    Pump().Wake();
    return true;
}

void PostQuitMessage(Integer exitCode)
{
    // Queued behind earlier messages, so those are dispatched before the application is told to
    // terminate.
    Queue().push_back({0, WM_QUIT, WPARAM(exitCode), 0, TheClock().Now(), Input().Cursor});
    Pump().Wake();
}

// Bypasses the queue: the handler has finished when this returns. Utility windows are tried first,
// then controls, and an unknown handle gives 0.
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage message{msg, wParam, lParam, 0};
    if (DispatchUtilityMessage(wnd, message))
        return message.Result;
    TWinControl* control = Live(wnd);
    return control ? control->Perform(msg, wParam, lParam) : 0;
}

BOOL PeekMessage(TMsg& msg, HWND wnd, UINT first, UINT last, UINT removeFlags)
{
    // True when the requested range overlaps the key messages, or when there is no filter. Only
    // then is key input gathered from Qt, so a search for other messages leaves it where it is.
    const bool keys = (first == 0 && last == 0) || (first <= WM_KEYLAST && last >= WM_KEYFIRST);
    if (keys)
        HoldPendingKeyInput();
    // The same order as in DispatchNextPostedMessage(): posted messages come before held input.
    for (std::deque<TMsg>* q : {&Queue(), &Held()}) {
        auto it = std::find_if(q->begin(), q->end(), [&](const TMsg& m) { return Matches(m, wnd, first, last); });
        if (it == q->end())
            continue;
        msg = *it;
        if (removeFlags & PM_REMOVE)
            q->erase(it);
        return true;
    }
    return false;
}

// All four values must be equal; window 0 is no wildcard here, unlike in Matches(). A wake event
// already under way does no harm if this empties the queues, as the dispatch then just returns
// false.
Integer RemovePostedMessages(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Integer removed = 0;
    for (std::deque<TMsg>* q : {&Queue(), &Held()})
        removed += Integer(std::erase_if(*q, [&](const TMsg& m) {
            return m.hwnd == wnd && m.message == msg && m.wParam == wParam && m.lParam == lParam;
        }));
    return removed;
}

// Callers ask this once per item of a long loop: Qt's queue is gathered
// once, then both queues are searched for either message.
bool KeyPressWaiting(HWND wnd)
{
    HoldPendingKeyInput();
    // Tested as two separate messages, because a range from WM_KEYDOWN to WM_CHAR would include
    // WM_KEYUP and count a key release as a press.
    const auto pressed = [wnd](const TMsg& m) {
        return Matches(m, wnd, WM_KEYDOWN, WM_KEYDOWN) || Matches(m, wnd, WM_CHAR, WM_CHAR);
    };
    return std::ranges::any_of(Queue(), pressed) || std::ranges::any_of(Held(), pressed);
}

void HoldInput(const TMsg& msg)
{
    Held().push_back(msg);
    Pump().Wake();
}

// Takes one message and returns false only if both queues were empty. Held input waits until no
// posted message is left.
bool DispatchNextPostedMessage()
{
    auto& q = Queue();
    if (q.empty()) {
        if (Held().empty())
            return false;
        const TMsg m = Held().front();
        Held().pop_front();
        Input().LastMessageTime = m.time;
        RunGuarded([&] { DeliverHeldInput(m); });
        Input().LastMessageTime = 0;
        return true;
    }
    // Copied and removed before the handler runs, since the handler may itself post, peek at or
    // remove messages.
    const TMsg m = q.front();
    q.pop_front();
    Input().LastMessageTime = m.time;
    // Input that comes straight from the window system is stamped now.
    const auto unstamp = qScopeGuard([] { Input().LastMessageTime = 0; });
    // Only a WM_QUIT without a window ends the application; one posted to a window is handled like
    // any other message.
    if (m.message == WM_QUIT && !m.hwnd) {
        Application->Terminate();
        return true;
    }
    // The window may have gone since the message was posted. The message is then dropped, but the
    // result is still true because one was taken from the queue.
    if (TWinControl* control = Live(m.hwnd))
        RunGuarded([&] { control->Perform(m.message, m.wParam, m.lParam); });
    else if (IsUtilityWindow(m.hwnd))
        RunGuarded([&] {
            TMessage message{m.message, m.wParam, m.lParam, 0};
            DispatchUtilityMessage(m.hwnd, message);
        });
    return true;
}

// ---- Key and cursor state --------------------------------------------------------

void SetKeyDownState(Word virtKey, bool down)
{
    if (virtKey > 255)
        return;
    InputState& s = Input();
    // The toggle flips only when the key goes from up to down, so the repeated presses of a key
    // held down count once.
    if (down && !s.Down[virtKey])
        s.Toggled[virtKey] = !s.Toggled[virtKey];
    s.Down[virtKey] = down;
}

SHORT GetKeyState(Integer virtKey)
{
    if (virtKey < 0 || virtKey > 255)
        return 0;
    const InputState& s = Input();
    // The high bit says the key is down, which makes the SHORT negative, and the low bit is the
    // toggle: a key both down and toggled gives 0x8001.
    return SHORT((s.Down[virtKey] ? 0x8000 : 0) | (s.Toggled[virtKey] ? 1 : 0));
}

SHORT GetAsyncKeyState(Integer virtKey)
{
    // Uses the same stored state but drops the toggle bit.
    return SHORT(GetKeyState(virtKey) & 0x8000);
}

BOOL GetCursorPos(TPoint& point)
{
    point = Input().Cursor;
    return true;
}

BOOL SetCursorPos(Integer x, Integer y)
{
    Input().Cursor = Point(x, y);
    return true;
}

// ---- System metrics ------------------------------------------------------------

bool AdjustWindowRectEx(TRect& Rect, DWORD Style, bool, DWORD ExStyle)
{
    // Each side grows by the sum of the edges: with both styles b is 3, and a rectangle from 0,0
    // to 100,50 becomes -3,-3 to 103,53.
    Integer b = 0;
    if (Style & WS_BORDER)
        b += 1;
    if (ExStyle & WS_EX_CLIENTEDGE)
        b += 2;
    Rect = ::Rect(Rect.Left - b, Rect.Top - b, Rect.Right + b, Rect.Bottom + b);
    return true;
}

Integer GetSystemMetrics(Integer index)
{
    // The screen size is asked for on each call; the other metrics are fixed pixel values, and an
    // unknown index gives 0.
    switch (index) {
    case SM_CXSCREEN: return Screen->GetWidth();
    case SM_CYSCREEN: return Screen->GetHeight();
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CYSMCAPTION: return 16;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 15;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    default: return 0;
    }
}

UINT GetDoubleClickTime()
{
    return 500;
}

// ---- Window functions ------------------------------------------------------------

BOOL IsWindow(HWND wnd)
{
    return Live(wnd) != nullptr || IsUtilityWindow(wnd);
}

BOOL IsWindowVisible(HWND wnd)
{
    TWinControl* c = Live(wnd);
    return c && c->Showing();
}

BOOL IsWindowEnabled(HWND wnd)
{
    TWinControl* c = Live(wnd);
    // A control that is enabled itself still counts as disabled while its input is blocked.
    return c && c->GetEnabled() && !InputBlocked(c);
}

BOOL ShowWindow(HWND wnd, Integer cmdShow)
{
    TWinControl* c = Live(wnd);
    if (!c)
        return false;
    // The result is the earlier visibility, not success, so false may also mean that the window
    // was hidden and is now shown.
    const bool was = c->GetVisible();
    c->SetVisible(cmdShow != SW_HIDE);
    return was;
}

namespace {

// A window is shown without taking the activation. A frameless top-level
// window becomes one that never takes it (a tool-tip window in Qt's terms),
// as some window systems activate every other window they show.
void ShowWithoutActivation(TWinControl* c)
{
    QWidget* w = c->Widget();
    // The window type is replaced before the window is shown, because changing the flags hides a
    // widget that is on screen. A window that is already a tool tip is left alone for the same
    // reason.
    if (w->isWindow() && (w->windowFlags() & Qt::FramelessWindowHint) && w->windowType() != Qt::ToolTip)
        w->setWindowFlags((w->windowFlags() & ~Qt::WindowType_Mask) | Qt::ToolTip | Qt::WindowDoesNotAcceptFocus);
    // The attribute is meant for this one showing, so its former value is put back at the end.
    const bool had = w->testAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    // A control that already counts as visible may have had its widget hidden by the flag change
    // above, so the widget is shown directly.
    if (c->GetVisible())
        w->show();
    else
        c->SetVisible(true);
    w->setAttribute(Qt::WA_ShowWithoutActivating, had);
}

// The stay-on-top flag of a top-level window. A window on screen is told
// directly, as Qt's own flag change would hide it and show it again (and
// some window systems then activate it).
void SetStaysOnTop(TWinControl* c, bool On)
{
    QWidget* w = c->Widget();
    // Nothing to change, so a window on screen is left undisturbed.
    if (bool(w->windowFlags() & Qt::WindowStaysOnTopHint) == On)
        return;
    const Qt::WindowFlags flags = On ? w->windowFlags() | Qt::WindowStaysOnTopHint
                                     : w->windowFlags() & ~Qt::WindowStaysOnTopHint;
    if (QWindow* window = w->windowHandle(); window && w->isVisible()) {
        // This only records the flags in the widget, so that windowFlags() stays true to the
        // window; the next call makes the actual change.
        w->overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        w->setWindowFlags(flags);
    }
}

void PlaceInZOrder(TWinControl* c, HWND insertAfter)
{
    QWidget* w = c->Widget();
    // Only a top-level window can stay on top. Making it topmost also raises it, while taking the
    // flag away leaves it where it is in the order.
    if ((insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) && w->isWindow()) {
        SetStaysOnTop(c, insertAfter == HWND_TOPMOST);
        if (insertAfter == HWND_NOTOPMOST)
            return;
    }
    w->raise();
}

} // namespace

BOOL SetWindowPos(HWND wnd, HWND insertAfter, Integer x, Integer y, Integer cx, Integer cy, UINT flags)
{
    TWinControl* c = Live(wnd);
    if (!c || !c->Widget())
        return false;
    // Saved before anything changes, since the steps below may add to the regions waiting for
    // repaint and SWP_NOREDRAW has to undo that.
    const QRegion pending = c->Bridge()->Invalid;
    TWinControl* parent = c->GetParent();
    const bool parentPaints = parent && parent->Bridge();
    const QRegion parentPending = parentPaints ? parent->Bridge()->Invalid : QRegion();
    if (flags & SWP_FRAMECHANGED)
        c->FrameChanged();
    // Supplies whichever half the flags say to keep: with SWP_NOSIZE, a 100 by 50 window moved to
    // 10,20 stays 100 by 50.
    const TRect r = c->GetBoundsRect();
    c->SetBounds(flags & SWP_NOMOVE ? r.Left : x, flags & SWP_NOMOVE ? r.Top : y,
                 flags & SWP_NOSIZE ? r.Width() : cx, flags & SWP_NOSIZE ? r.Height() : cy);
    if (!(flags & SWP_NOZORDER))
        PlaceInZOrder(c, insertAfter);
    if (flags & SWP_HIDEWINDOW)
        c->SetVisible(false);
    if (flags & SWP_SHOWWINDOW) {
        if (flags & SWP_NOACTIVATE)
            ShowWithoutActivation(c);
        else if (auto* form = dynamic_cast<TCustomForm*>(c))
            form->Show();
        else {
            c->SetVisible(true);
            if (c->Widget()->isWindow())
                c->Widget()->activateWindow();
        }
    }
    // Neither the window nor what it uncovered in its parent is repainted.
    if (flags & SWP_NOREDRAW) {
        // The earlier region is put back rather than cleared, so a repaint that was due before
        // this call still happens.
        c->Bridge()->Invalid = pending;
        // The bridge is checked again because the calls above may have changed the parent.
        if (parentPaints && parent->Bridge())
            parent->Bridge()->Invalid = parentPending;
    }
    return true;
}

HWND GetFocus()
{
    TWinControl* c = ControlOfWidget(QApplication::focusWidget());
    return c ? c->GetHandle() : 0;
}

HWND SetFocus(HWND wnd)
{
    // The previous focus is returned even when wnd is unknown, in which case the focus does not
    // move.
    const HWND old = GetFocus();
    if (TWinControl* c = Live(wnd))
        c->SetFocus();
    return old;
}

HWND GetCapture()
{
    TControl* c = GetCaptureControl();
    if (auto* win = dynamic_cast<TWinControl*>(c))
        return win->GetHandle();
    // A captured control without a window of its own is reported by its parent's handle.
    return c && c->GetParent() ? c->GetParent()->GetHandle() : 0;
}

HWND SetCapture(HWND wnd)
{
    const HWND old = GetCapture();
    if (TWinControl* c = Live(wnd))
        c->SetMouseCapture(true);
    return old;
}

BOOL ReleaseCapture()
{
    if (TWinControl* c = Live(GetCapture()))
        c->SetMouseCapture(false);
    return true;
}

HWND GetParent(HWND wnd)
{
    TWinControl* c = Live(wnd);
    TWinControl* host = c ? c->HostWindow() : nullptr;
    return host ? host->GetHandle() : 0;
}

BOOL GetClientRect(HWND wnd, TRect& rect)
{
    TWinControl* c = Live(wnd);
    if (!c)
        return false;
    rect = c->GetClientRect();
    return true;
}

BOOL GetWindowRect(HWND wnd, TRect& rect)
{
    TWinControl* c = Live(wnd);
    if (!c)
        return false;
    // Left and Top are relative to the host's client area if there is a host. With that area at
    // 300,200 on screen, an 80 by 25 control at 10,20 gives 310,220 to 390,245.
    TPoint topLeft = Point(c->GetLeft(), c->GetTop());
    if (TWinControl* host = c->HostWindow())
        topLeft = host->ClientToScreen(topLeft);
    rect = Bounds(topLeft.X, topLeft.Y, c->GetWidth(), c->GetHeight());
    return true;
}

BOOL GetWindowPlacement(HWND wnd, WINDOWPLACEMENT* placement)
{
    auto* form = dynamic_cast<TCustomForm*>(Live(wnd));
    if (!form || !placement)
        return false;
    // Indexed by the form's window state, so the order has to follow that type: normal, minimized,
    // maximized.
    static constexpr UINT showCommands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    placement->showCmd = showCommands[form->GetWindowState()];
    placement->rcNormalPosition = form->GetNormalBounds();
    return true;
}

BOOL SetWindowPlacement(HWND wnd, const WINDOWPLACEMENT* placement)
{
    auto* form = dynamic_cast<TCustomForm*>(Live(wnd));
    if (!form || !placement)
        return false;
    form->SetNormalBounds(placement->rcNormalPosition);
    return true;
}

BOOL ClientToScreen(HWND wnd, TPoint& point)
{
    TWinControl* c = Live(wnd);
    if (!c)
        return false;
    point = c->ClientToScreen(point);
    return true;
}

BOOL ScreenToClient(HWND wnd, TPoint& point)
{
    TWinControl* c = Live(wnd);
    if (!c)
        return false;
    point = c->ScreenToClient(point);
    return true;
}

BOOL SystemParametersInfo(UINT action, UINT, TRect* rect, UINT)
{
    if (action != SPI_GETWORKAREA || !rect)
        return false;
    *rect = Screen->GetWorkAreaRect();
    return true;
}

// ---- Message boxes -------------------------------------------------------------

namespace {

TMessageBoxHook& BoxHook()
{
    static TMessageBoxHook hook;
    return hook;
}

String ButtonText(Integer id)
{
    switch (id) {
    case IDOK: return QStringLiteral(u"确定");
    case IDCANCEL: return QStringLiteral(u"取消");
    case IDABORT: return QStringLiteral(u"中止");
    case IDRETRY: return QStringLiteral(u"重试");
    case IDIGNORE: return QStringLiteral(u"忽略");
    case IDYES: return QStringLiteral(u"是");
    case IDNO: return QStringLiteral(u"否");
    default: return {};
    }
}

} // namespace

// An empty hook brings the Qt message box back.
void SetMessageBoxHook(TMessageBoxHook hook)
{
    BoxHook() = std::move(hook);
}

// Works out the content and the button rules without showing anything, so a hook and the Qt box
// get the same description.
TMessageBoxInfo DescribeMessageBox(const String& text, const String& caption, UINT flags)
{
    TMessageBoxInfo info;
    info.Text = text;
    // The pair is replaced before the single return; the other way round, each "\r\n" would become
    // two line breaks.
    info.Text.replace(QStringLiteral(u"\r\n"), QStringLiteral(u"\n")).replace(u'\r', u'\n');
    info.Caption = caption;
    info.Flags = flags;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: info.ButtonIds = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: info.ButtonIds = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: info.ButtonIds = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: info.ButtonIds = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: info.ButtonIds = {IDRETRY, IDCANCEL}; break;
    default: info.ButtonIds = {IDOK}; break;
    }
    for (Integer id : info.ButtonIds)
        info.ButtonTexts.push_back(ButtonText(id));
    // The default-button bits count in steps of 0x100, so MB_DEFBUTTON2 gives index 1. An index
    // past the end falls back to the last button: MB_DEFBUTTON3 with Yes and No selects No.
    const size_t defIndex = std::min<size_t>((flags & MB_DEFMASK) >> 8, info.ButtonIds.size() - 1);
    info.DefaultId = info.ButtonIds[defIndex];
    auto has = [&](Integer id) { return std::ranges::find(info.ButtonIds, id) != info.ButtonIds.end(); };
    // Escape means Cancel if there is one, else No, else the lone OK. Abort, Retry and Ignore
    // leave EscapeId unset.
    if (has(IDCANCEL))
        info.EscapeId = IDCANCEL;
    else if (has(IDNO))
        info.EscapeId = IDNO;
    else if (info.ButtonIds.size() == 1)
        info.EscapeId = IDOK;
    return info;
}

void SendCancelMode()
{
    // Capture and focus are both read before any message is sent, as handling the first
    // WM_CANCELMODE may change either.
    TControl* capture = GetCaptureControl();
    TWinControl* focused = Live(GetFocus());
    if (capture)
        capture->Perform(WM_CANCELMODE);
    // A control that has both capture and focus gets the message just once.
    if (focused && focused != capture)
        focused->Perform(WM_CANCELMODE);
}

Integer MessageBox(HWND wnd, const String& text, const String& caption, UINT flags)
{
    const TMessageBoxInfo info = DescribeMessageBox(text, caption, flags);
    // Ends a drag or similar mode before the modal box takes over the input; this happens with a
    // hook too.
    SendCancelMode();
    // The hook stands in for the whole box, and its result is returned as the chosen button.
    if (BoxHook())
        return BoxHook()(info);
    Application->Initialize();
    TMessageBoxQt box;
    UseProgramPalette(box);
    box.setWindowTitle(info.Caption);
    box.setTextFormat(Qt::PlainText); // as the text is: no markup, no picture it could name
    box.setText(info.Text);
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    if (flags & (MB_TOPMOST | MB_SYSTEMMODAL))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The buttons are custom ones, so the id to return is looked up by the button that was
    // clicked.
    std::map<QAbstractButton*, Integer> ids;
    for (size_t i = 0; i < info.ButtonIds.size(); ++i) {
        QPushButton* b = box.addButton(info.ButtonTexts[i], QMessageBox::ActionRole);
        ids[b] = info.ButtonIds[i];
        if (info.ButtonIds[i] == info.DefaultId)
            box.setDefaultButton(b);
        // Every button has ActionRole, which does not tell Qt which one Escape stands for, so it
        // is named here.
        if (info.ButtonIds[i] == info.EscapeId)
            box.setEscapeButton(b);
    }
    // Blocks in a nested event loop, in which the pump goes on dispatching messages and timers.
    box.exec();
    auto it = ids.find(box.clickedButton());
    // If no known button was clicked, the result is the escape choice, or IDCANCEL for a box that
    // has none.
    return it != ids.end() ? it->second : (info.EscapeId ? info.EscapeId : IDCANCEL);
}

namespace {

TBeepHook& BeepHook()
{
    static TBeepHook hook;
    return hook;
}

} // namespace

void MessageBeep(UINT)
{
    // A hook replaces the sound entirely; the beep type passed in is not used either way.
    if (BeepHook())
        BeepHook()();
    else
        QApplication::beep();
}

void SetBeepHook(TBeepHook Hook)
{
    BeepHook() = std::move(Hook);
}
