// The docking drag: a dkDock control taken by the mouse from its site or
// its floating window, an outline showing where it would land, a drop on a
// dock site or into a floating window of its own, Esc cancelling. It
// watches Qt's input for the whole application, so that the drag goes on
// whichever window the mouse is over. On an X server it also asks the
// server where the mouse is and whether its button is still down: when
// the press that closed a popup menu starts the drag, the moves and the
// release the server sent to the menu's window before the menu let the
// mouse go reach no one, as Qt destroys a closed popup's window.
#include "Docking.h"
#include "ControlsWidget_p.h"
#include "Docking_p.h"
#include "Windows.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <optional>

namespace {

// A site takes the drop this near its edge: a collapsed one too.
constexpr Integer SiteMargin = 8;
// How often the X server is asked, and how many answers in a row with the
// button up end the drag: a release on its way is handled first.
constexpr int PollInterval = 20;
constexpr Integer ReleasePolls = 3;

// The frame around where the control would land. While the drag is under
// way it holds the mouse and the keyboard.
class TDockOutline : public QWidget {
public:
    TDockOutline() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("DockOutline"));
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    void Place(const TRect& R)
    {
        setGeometry(R.Left, R.Top, std::max(1, R.Width()), std::max(1, R.Height()));
        const QRect all(0, 0, width(), height());
        setMask(QRegion(all).subtracted(QRegion(all.adjusted(Thickness, Thickness, -Thickness, -Thickness))));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkGray); }

private:
    static constexpr int Thickness = 3;
};

class TDockInputFilter : public QObject {
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

struct TDockRecord {
    TControl* Source = nullptr;
    TPoint Start;
    // The start point from the top-left of the control or of its floating
    // window, which keeps that distance from the mouse.
    TPoint Grab;
    // The floating window's size and its client area's.
    TSize FloatSize;
    TSize ClientSize;
    Integer Threshold = 0;
    bool Started = false;
    TWinControl* Target = nullptr;
    bool Accepted = false;
    TDragDockObject Object;
    TRect FloatRect;
    TPoint Last;
    Integer UpPolls = 0;
};

TDockRecord Dock;
// Made in Start, handed to deleteLater at the end: the drop may come in an
// event for its own window.
TDockOutline* Outline = nullptr;

TDockInputFilter& InputFilter()
{
    static TDockInputFilter filter;
    return filter;
}

TPoint ScreenTopLeft(const TControl* Control)
{
    TWinControl* parent = Control->GetParent();
    const TPoint p = Point(Control->GetLeft(), Control->GetTop());
    return parent ? parent->ClientToScreen(p) : p;
}

TDockSiteNotices* AcceptingSite(TWinControl* Control)
{
    auto* site = dynamic_cast<TDockSiteNotices*>(Control);
    return site && site->DockSite && Control->Showing() ? site : nullptr;
}

// The innermost site near P within Window, outside the dragged control.
void FindSite(TWinControl* Window, const TPoint& P, TWinControl*& Found)
{
    if (Window == Dock.Source || !Window->Showing())
        return;
    if (AcceptingSite(Window)) {
        const TPoint origin = Window->ClientToScreen(Point(0, 0));
        TRect r = Bounds(origin.X, origin.Y, Window->GetClientWidth(), Window->GetClientHeight());
        InflateRect(r, SiteMargin, SiteMargin);
        if (PtInRect(r, P))
            Found = Window;
    }
    for (Integer i = 0; i < Window->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(Window->Controls(i)))
            FindSite(child, P, Found);
}

TWinControl* SiteAt(const TPoint& P)
{
    TWinControl* found = nullptr;
    const TFloatingDockForm* own = FloatingDockHost(Dock.Source);
    for (Integer i = 0; i < Screen->FormCount(); ++i)
        if (TCustomForm* form = Screen->Forms(i); form != own && !form->GetParent())
            FindSite(form, P, found);
    return found;
}

void Leave(TWinControl* Site, const TPoint& P, TDragDockObject Object)
{
    auto* site = dynamic_cast<TDockSiteNotices*>(Site);
    if (!site || !site->OnDockOver)
        return;
    bool ignored = false;
    const TPoint c = Site->ScreenToClient(P);
    site->OnDockOver(Site, &Object, c.X, c.Y, dsDragLeave, ignored);
}

void MoveTo(const TPoint& P)
{
    Dock.Last = P;
    Dock.FloatRect = Bounds(P.X - Dock.Grab.X, P.Y - Dock.Grab.Y, Dock.FloatSize.cx, Dock.FloatSize.cy);
    TWinControl* target = SiteAt(P);
    const bool entered = target != Dock.Target;
    if (entered && Dock.Target)
        Leave(Dock.Target, P, Dock.Object);
    Dock.Target = target;
    Dock.Accepted = false;
    if (auto* site = dynamic_cast<TDockSiteNotices*>(target)) {
        Dock.Object.DockRect = site->PositionDockRect(Dock.Source, Dock.FloatRect);
        Dock.Accepted = true;
        if (site->OnDockOver) {
            const TPoint c = target->ScreenToClient(P);
            site->OnDockOver(target, &Dock.Object, c.X, c.Y, entered ? dsDragEnter : dsDragMove, Dock.Accepted);
        }
        if (Dock.Accepted && Dock.Source)
            site->DockOver(Dock.Source, Dock.Object.DockRect);
    }
    if (Outline)
        Outline->Place(Dock.Accepted ? Dock.Object.DockRect : Dock.FloatRect);
}

void Start(const TPoint& P)
{
    TControl* source = Dock.Source;
    Dock.Started = true;
    const TFloatingDockForm* host = FloatingDockHost(source);
    const TRect frame = TFloatingDockForm::FrameInsets();
    Dock.ClientSize = host ? TSize{host->GetClientWidth(), host->GetClientHeight()}
                           : TSize{source->GetWidth(), source->GetHeight()};
    Dock.FloatSize = host ? TSize{host->GetWidth(), host->GetHeight()}
                          : TSize{Dock.ClientSize.cx + frame.Left + frame.Right,
                                  Dock.ClientSize.cy + frame.Top + frame.Bottom};
    const TPoint topLeft = host ? Point(host->GetLeft(), host->GetTop()) : ScreenTopLeft(source);
    Dock.Grab = Point(Dock.Start.X - topLeft.X, Dock.Start.Y - topLeft.Y);
    Dock.Object.Control = source;
    if (TControl* capture = GetCaptureControl())
        capture->SetMouseCapture(false);
    TDockDrag::Started(source);
    if (Dock.Source != source)
        return;
    Outline = new TDockOutline;
    MoveTo(P);
    Outline->show();
    Outline->grabMouse();
    Outline->grabKeyboard();
}

bool Beyond(const TPoint& P)
{
    return std::abs(P.X - Dock.Start.X) >= Dock.Threshold || std::abs(P.Y - Dock.Start.Y) >= Dock.Threshold;
}

// Until the mouse has gone past the threshold the drag only watches.
void Follow(const TPoint& P)
{
    if (!Dock.Started) {
        if (Beyond(P))
            Start(P);
    } else if (P != Dock.Last) {
        MoveTo(P);
    }
}

void Poll()
{
    const std::optional<bool> down = ServerButtonDown(Qt::LeftButton);
    if (!down)
        return;
    const QPoint p = QCursor::pos();
    Follow(Point(p.x(), p.y()));
    if (!Dock.Source)
        return;
    Dock.UpPolls = *down ? 0 : Dock.UpPolls + 1;
    if (Dock.UpPolls >= ReleasePolls)
        TDockDrag::End(Dock.Started);
}

QTimer& Poller()
{
    static QTimer* timer = [] {
        auto* t = new QTimer; // lives as long as the GUI
        t->setInterval(PollInterval);
        QObject::connect(t, &QTimer::timeout, [] { RunGuarded(Poll); });
        return t;
    }();
    return *timer;
}

void TearDown()
{
    Poller().stop();
    QApplication::instance()->removeEventFilter(&InputFilter());
    if (Outline) {
        Outline->releaseKeyboard();
        Outline->releaseMouse();
        Outline->hide();
        Outline->deleteLater();
        Outline = nullptr;
    }
}

// Docks the control where the drag left it, or lets it float there; the
// place it went, nullptr when it stayed.
TObject* Drop(const TDockRecord& D)
{
    if (D.Target && D.Accepted) {
        if (!DockInto(D.Source, D.Target, D.Object.DockRect))
            return nullptr;
        if (auto* site = dynamic_cast<TDockSiteNotices*>(D.Target); site && site->OnDockDrop) {
            TDragDockObject object = D.Object;
            const TPoint c = D.Target->ScreenToClient(D.Last);
            site->OnDockDrop(D.Target, &object, c.X, c.Y);
        }
        return D.Target;
    }
    ManualFloat(D.Source, Bounds(D.FloatRect.Left, D.FloatRect.Top, D.ClientSize.cx, D.ClientSize.cy));
    return FloatingDockHost(D.Source);
}

// Until the drag starts the input goes on as usual; then the drag takes it.
bool TakeInput(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::MouseMove: {
        const QPoint g = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
        Follow(Point(g.x(), g.y()));
        return Dock.Started;
    }
    case QEvent::MouseButtonRelease: {
        const bool started = Dock.Started;
        const QPoint g = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
        if (started && Point(g.x(), g.y()) != Dock.Last)
            MoveTo(Point(g.x(), g.y()));
        TDockDrag::End(started);
        return started;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return Dock.Started;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
            Event->accept();
            if (Event->type() == QEvent::KeyPress)
                TDockDrag::End(false);
            return true;
        }
        return Dock.Started;
    case QEvent::KeyRelease:
        return Dock.Started;
    default:
        return false;
    }
}

bool TDockInputFilter::eventFilter(QObject*, QEvent* Event)
{
    bool taken = false;
    if (Dock.Source)
        RunGuarded([&] { taken = TakeInput(Event); });
    return taken;
}

} // namespace

void TDockDrag::Begin(TControl* Source, bool Immediate, Integer Threshold)
{
    if (Dock.Source)
        return;
    Dock = TDockRecord{};
    Dock.Source = Source;
    GetCursorPos(Dock.Start);
    Dock.Last = Dock.Start;
    Dock.Threshold = Threshold < 0 ? QApplication::startDragDistance() : Threshold;
    QApplication::instance()->installEventFilter(&InputFilter());
    if (ServerButtonDown(Qt::LeftButton).has_value())
        Poller().start();
    if (Immediate)
        Start(Dock.Start);
}

bool TDockDrag::IsSource(const TControl* Control)
{
    return Control && Dock.Source == Control;
}

// A drop docks or floats the control; a cancel leaves it where it was. The
// control hears of the end with the place it went.
void TDockDrag::End(bool Drop)
{
    const TDockRecord d = Dock;
    Dock = TDockRecord{};
    TearDown();
    if (!d.Source || !d.Started)
        return;
    if (!Drop && d.Target)
        Leave(d.Target, d.Last, d.Object);
    TObject* landed = Drop ? ::Drop(d) : nullptr;
    TPoint p = d.Last;
    if (auto* place = dynamic_cast<TControl*>(landed))
        p = place->ScreenToClient(d.Last);
    Ended(d.Source, landed, p);
}

void TDockDrag::Forget(TControl* Control)
{
    if (Dock.Source == Control) {
        Dock = TDockRecord{};
        TearDown();
    } else if (Dock.Target == Control) {
        Dock.Target = nullptr;
        Dock.Accepted = false;
    }
}

// ---------------------------------------------------------------------------

bool DockCaptionPress(TWinControl* Window, Integer Hit, bool Double)
{
    auto* host = dynamic_cast<TFloatingDockForm*>(Window);
    TControl* client = host ? host->Client() : Window;
    if (client && Hit == HTCLOSE && (host || client->ControlState().Contains(csDocking))) {
        client->Hide();
        return true;
    }
    if (Hit != HTCAPTION || !client || client->GetDragKind() != dkDock)
        return false;
    if (host && Double) {
        host->DockBackLater();
        return true;
    }
    if (!host && !client->ControlState().Contains(csDocking))
        return false;
    client->BeginDrag(false);
    return true;
}
