/*
 * Moves controls between dock sites and floating windows, and saves and restores a site's
 * arrangement. A move first asks the old site's OnUnDock, then LeaveHost detaches the control, and
 * a new parent takes it: a target through DockInto, or a TFloatingDockForm through TakeClient. The
 * csDocking state marks a docked control: DockInto sets it, LeaveHost clears it, SiteOf and
 * DockClients read it. A control bar takes part by answering DockOver before the new parent is set
 * and DockDrop after it. Loading a layout docks through ManualDock, so OnUnDock is asked there
 * too.
 */
#include "Docking.h"

#include "Docking_p.h"
#include "Forms_p.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

constexpr Cardinal LayoutSignature = 0x4B434F44; // "DOCK"
constexpr Integer LayoutVersion = 1;
// Checked before the name's buffer is allocated, so a damaged length cannot demand a huge string.
constexpr Integer MaxNameLength = 1024;

// Writes the value's bytes as they lie in memory, so a layout has the byte order and Integer size
// of the machine that wrote it. ReadInt is its exact counterpart.
void WriteInt(TStream* Stream, Integer Value)
{
    Stream->WriteBuffer(&Value, sizeof Value);
}

Integer ReadInt(TStream* Stream)
{
    Integer value = 0;
    Stream->ReadBuffer(&value, sizeof value);
    return value;
}

// Throws the same exception type as a stream that ends early, so a caller handles both kinds of
// bad layout in one place.
[[noreturn]] void BadLayout()
{
    throw EReadError(QStringLiteral("Invalid dock layout"));
}

} // namespace

TRect TDockSiteNotices::PositionDockRect(TControl*, const TRect& FloatRect)
{
    return FloatRect;
}

// ---------------------------------------------------------------------------
// TControlBar

TControlBar::TControlBar(TComponent* AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 100, 50);
}

namespace {

// Returns a separate list of pointers, which callers can sort and walk while they move the
// controls. Except leaves out a toolbar that is itself being placed.
std::vector<TControl*> VisibleControls(const TWinControl* Bar, const TControl* Except = nullptr)
{
    std::vector<TControl*> controls;
    for (Integer i = 0; i < Bar->ControlCount(); ++i)
        if (TControl* c = Bar->Controls(i); c->GetVisible() && c != Except)
            controls.push_back(c);
    return controls;
}

} // namespace

// Toolbars of one row (one top) keep their order; each stands after its
// handle and clear of the one before.
void TControlBar::ArrangeControls()
{
    inherited::ArrangeControls();
    std::vector<TControl*> controls = VisibleControls(this);
    // Sorting by top and then left brings the toolbars of a row together, which the single pass
    // below relies on. Being stable, it keeps toolbars at the same spot in their child order.
    std::ranges::stable_sort(controls, [](const TControl* a, const TControl* b) {
        return a->GetTop() != b->GetTop() ? a->GetTop() < b->GetTop() : a->GetLeft() < b->GetLeft();
    });
    Integer row = -1;
    Integer right = 0;
    for (TControl* c : controls) {
        if (c->GetTop() != row) {
            row = c->GetTop();
            right = 0;
        }
        // Toolbars are pushed right, never pulled left, so gaps the user left remain. With a
        // handle of 10, two toolbars 60 wide at lefts 0 and 50 go to 10 and 80: the first ends at
        // 70 and the second needs room for its handle.
        const Integer left = std::max(c->GetLeft(), right + HandleWidth);
        if (left != c->GetLeft())
            c->SetLeft(left);
        right = left + c->GetWidth();
    }
    if (!AutoSize)
        return;
    Integer bottom = 0;
    for (TControl* c : controls)
        bottom = std::max(bottom, c->GetTop() + c->GetHeight());
    // The difference between full and client height is the bar's own border and is kept. At height
    // 54 with a client height of 50, toolbars ending at 30 give a height of 34.
    if (bottom != GetClientHeight())
        SetHeight(GetHeight() - GetClientHeight() + bottom);
}

void TControlBar::Paint()
{
    inherited::Paint();
    const HDC dc = GetCanvas()->GetHandle();
    for (TControl* c : VisibleControls(this)) {
        // The grip is drawn on the bar itself, in the gap that ArrangeControls keeps left of each
        // toolbar: two raised ridges 3 pixels wide, side by side, the first starting 2 pixels into
        // the handle.
        TRect grip = Rect(c->GetLeft() - HandleWidth + 2, c->GetTop() + 2, c->GetLeft() - HandleWidth + 5,
                          c->GetTop() + c->GetHeight() - 2);
        DrawEdge(dc, grip, BDR_RAISEDINNER, BF_RECT);
        OffsetRect(grip, 3, 0);
        DrawEdge(dc, grip, BDR_RAISEDINNER, BF_RECT);
    }
}

// A handle is the strip of HandleWidth pixels just left of a toolbar and as high as it. The
// toolbar's own first column is excluded; null means no handle is there.
TControl* TControlBar::HandleAt(Integer X, Integer Y) const
{
    for (TControl* c : VisibleControls(this))
        if (X >= c->GetLeft() - HandleWidth && X < c->GetLeft() && Y >= c->GetTop() && Y < c->GetTop() + c->GetHeight())
            return c;
    return nullptr;
}

void TControlBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    TControl* c = HandleAt(X, Y);
    if (Button == mbLeft && c && c->GetDragKind() == dkDock)
        c->BeginDrag(false);
}

void TControlBar::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    TControl* c = HandleAt(X, Y);
    SetCursor(c && c->GetDragKind() == dkDock ? crSizeAll : crDefault);
}

// Snaps the drop to rows as high as Source. For a height of 26 over one toolbar of 26 at the top,
// rows is 1, so rows 0 and 1 are allowed, the latter being a new row below. A drop at y 20 gives
// (20 + 13) / 26 = 1, and one at y 100 is clamped to 1. Source is left out of the count, so its
// present place opens no extra row.
TRect TControlBar::PositionDockRect(TControl* Source, const TRect& FloatRect)
{
    const Integer height = std::max(1, Source->GetHeight());
    Integer rows = 0;
    for (TControl* c : VisibleControls(this, Source))
        rows = std::max(rows, (c->GetTop() + c->GetHeight() + height - 1) / height);
    const TPoint at = ScreenToClient(FloatRect.TopLeft());
    const Integer row = std::clamp((at.Y + height / 2) / height, 0, rows);
    // The inner max keeps the upper limit from falling below HandleWidth when the toolbar is wider
    // than the bar; std::clamp requires ordered limits.
    const Integer left = std::clamp(at.X, HandleWidth, std::max(HandleWidth, GetClientWidth() - Source->GetWidth()));
    return Bounds(ClientToScreen(Point(left, row * height)).X, ClientToScreen(Point(left, row * height)).Y,
                  Source->GetWidth(), Source->GetHeight());
}

// The drop point is kept in client coordinates: a bar aligned to the
// bottom moves up as it grows to take the toolbar.
void TControlBar::DockOver(TControl*, const TRect& DockRect)
{
    FDropPoint = ScreenToClient(DockRect.TopLeft());
}

void TControlBar::DockDrop(TControl* Source)
{
    // Relies on FDropPoint from the DockOver just before, and on Source already being a child,
    // since the point is in this bar's client coordinates.
    Source->SetBounds(FDropPoint.X, FDropPoint.Y, Source->GetWidth(), Source->GetHeight());
    AlignControls();
}

// ---------------------------------------------------------------------------
// TFloatingDockForm

TFloatingDockForm::TFloatingDockForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
}

// Withdraws the request made in TakeClient, so the site does not later notify a window that is
// gone.
TFloatingDockForm::~TFloatingDockForm()
{
    if (FLastDockSite)
        FLastDockSite->RemoveFreeNotification(this);
}

TControl* TFloatingDockForm::Client() const
{
    return ControlCount() > 0 ? Controls(0) : nullptr;
}

TRect TFloatingDockForm::FrameInsets()
{
    return FormFrameInsets(bsToolWindow);
}

// LastSite is null when the control was not docked in a site; DockBackLater then has nowhere to
// return it. The free notification lets Notification clear the pointer if the site is destroyed
// first.
void TFloatingDockForm::TakeClient(TControl* Control, TWinControl* LastSite)
{
    if (LastSite) {
        FLastDockSite = LastSite;
        LastSite->FreeNotification(this);
    }
    SetCaption(Control->GetCaption());
    // A form floats without its own frame: the window's caption is its.
    if (auto* form = dynamic_cast<TCustomForm*>(Control)) {
        FFormFrame = true;
        FClientBorder = form->GetBorderStyle();
        form->SetBorderStyle(bsNone);
    }
    Control->SetParent(this);
    Control->SetAlign(alClient);
}

// Must run while the control is still a child, because Client() looks it up among the children.
// FFormFrame limits the restoring to a form whose border TakeClient really took away.
void TFloatingDockForm::ReleaseClient()
{
    if (auto* form = dynamic_cast<TCustomForm*>(Client()); form && FFormFrame)
        form->SetBorderStyle(FClientBorder);
    FFormFrame = false;
}

// Docking back destroys this window through LeaveHost, so it is queued instead of being done
// inside a call that may still be using the window. The QPointer turns null if the window goes
// before the queued call runs, and it is tested before anything touches this. Client and site are
// looked up afresh then, as either may have gone.
void TFloatingDockForm::DockBackLater()
{
    if (!HandleAllocated())
        return;
    const QPointer<QWidget> window = Widget();
    QMetaObject::invokeMethod(
        qApp,
        [this, window] {
            if (!window)
                return;
            RunGuarded([this] {
                if (TControl* client = Client(); client && FLastDockSite)
                    ManualDock(client, FLastDockSite);
            });
        },
        Qt::QueuedConnection);
}

void TFloatingDockForm::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLastDockSite)
        FLastDockSite = nullptr;
}

// A borderless top-level form, its frame drawn here; a tool window, not on
// the task bar.
QWidget* TFloatingDockForm::CreateWidget(const TCreateParams& Params)
{
    QWidget* widget = inherited::CreateWidget(Params);
    widget->setWindowFlag(Qt::Tool);
    return widget;
}

// Layout, painting and hit testing all take their measures from FrameInsets; changing one of them
// alone would shift the caption or client area against the others.
TRect TFloatingDockForm::NonClientBorders() const
{
    return FrameInsets();
}

TPoint TFloatingDockForm::ClientOffsetInWidget() const
{
    return FrameInsets().TopLeft();
}

void TFloatingDockForm::PaintNonClient(HDC DC)
{
    const TControl* client = Client();
    PaintFrameAndCaption(DC, TSize{GetWidth(), GetHeight()}, FrameInsets(), client ? client->GetCaption() : GetCaption(),
                         true);
}

void TFloatingDockForm::WMNCHitTest(TMessageView& Message)
{
    const TSmallPoint screen = LParamToSmallPoint(Message.Message.LParam);
    const TPoint p = Point(screen.x - GetLeft(), screen.y - GetTop());
    const TRect frame = FrameInsets();
    // The close button lies within the caption band, so it must be tested first. The band starts
    // below a top border as thick as the left one: with insets of 3 at the left and 20 at the top,
    // y 0 to 2 is border and y 3 to 19 is caption.
    if (PtInRect(CaptionCloseRect(GetWidth(), frame), p))
        Message.Message.Result = HTCLOSE;
    else if (p.Y >= frame.Left && p.Y < frame.Top)
        Message.Message.Result = HTCAPTION;
    else if (PtInRect(Rect(frame.Left, frame.Top, GetWidth() - frame.Right, GetHeight() - frame.Bottom), p))
        Message.Message.Result = HTCLIENT;
    else
        Message.Message.Result = HTBORDER;
}

// The window shows while its control is visible.
void TFloatingDockForm::ArrangeControls()
{
    inherited::ArrangeControls();
    if (GetComponentState().Contains(csDestroying))
        return;
    if (TControl* client = Client(); client && client->GetVisible() != GetVisible())
        SetVisible(client->GetVisible());
}

// Ordinary children of the site lack csDocking and are left out. Hidden docked controls are
// included, so a saved layout remembers them as well.
std::vector<TControl*> DockClients(TWinControl* Site)
{
    std::vector<TControl*> clients;
    for (Integer i = 0; i < Site->ControlCount(); ++i)
        if (Site->Controls(i)->ControlState().Contains(csDocking))
            clients.push_back(Site->Controls(i));
    return clients;
}

TFloatingDockForm* FloatingDockHost(const TControl* Control)
{
    return dynamic_cast<TFloatingDockForm*>(Control->GetParent());
}

namespace {

// Null has two meanings here: the control is not docked, or its parent does not take dock notices.
// Callers treat both as having no one to notify.
TDockSiteNotices* SiteOf(TControl* Control)
{
    return Control->ControlState().Contains(csDocking) ? dynamic_cast<TDockSiteNotices*>(Control->GetParent())
                                                       : nullptr;
}

// The site's OnUnDock decides whether Control may go to NewTarget.
bool MayLeave(TControl* Control, TWinControl* NewTarget)
{
    TDockSiteNotices* site = SiteOf(Control);
    bool allow = true;
    if (site && site->OnUnDock)
        site->OnUnDock(Control->GetParent(), Control, NewTarget, allow);
    return allow;
}

// Takes Control out of its site or floating window; returns the floating
// window left empty (to be freed once the control stands elsewhere).
std::unique_ptr<TFloatingDockForm> LeaveHost(TControl* Control, TWinControl* NewTarget)
{
    // The site is told while the control is still its child and still marked as docked. The
    // floating window comes back as an owner pointer because it is still the control's parent
    // here: it must outlive the coming SetParent, or the control would lose its parent under it.
    if (TDockSiteNotices* site = SiteOf(Control))
        site->UnDock(Control, NewTarget);
    Control->ControlState().Exclude(csDocking);
    if (auto* floating = FloatingDockHost(Control)) {
        floating->ReleaseClient();
        return std::unique_ptr<TFloatingDockForm>(floating);
    }
    return nullptr;
}

} // namespace

// Also serves a move within the same site, where nothing is asked or detached and just DockOver
// and DockDrop run. Returns false when OnUnDock refuses, before anything has changed.
bool DockInto(TControl* Control, TWinControl* Target, const TRect& DockRect)
{
    const bool moving = Control->GetParent() != Target;
    if (moving && !MayLeave(Control, Target))
        return false;
    // Held until the function returns, so the emptied window is freed after the control has its
    // new parent.
    const std::unique_ptr<TFloatingDockForm> emptied = moving ? LeaveHost(Control, Target) : nullptr;
    auto* notices = dynamic_cast<TDockSiteNotices*>(Target);
    if (notices)
        notices->DockOver(Control, DockRect);
    if (moving) {
        // Undoes the alClient set by TakeClient; otherwise the control would fill its new site.
        Control->SetAlign(alNone);
        Control->SetParent(Target);
        Control->ControlState().Include(csDocking);
    }
    if (notices)
        notices->DockDrop(Control);
    return true;
}

// Does nothing for a control already in Target. Otherwise it drops the control at the client
// origin in its present size, given in screen coordinates as DockOver expects.
void ManualDock(TControl* Control, TWinControl* Target)
{
    if (Control->GetParent() == Target)
        return;
    const TPoint origin = Target->ClientToScreen(Point(0, 0));
    DockInto(Control, Target, Bounds(origin.X, origin.Y, Control->GetWidth(), Control->GetHeight()));
}

void ManualFloat(TControl* Control, const TRect& ScreenRect)
{
    TFloatingDockForm* host = FloatingDockHost(Control);
    if (!host) {
        if (!MayLeave(Control, nullptr))
            return;
        // Read before LeaveHost, which clears csDocking and would make SiteOf return null.
        TWinControl* site = SiteOf(Control) ? Control->GetParent() : nullptr;
        const std::unique_ptr<TFloatingDockForm> emptied = LeaveHost(Control, nullptr);
        // The control owns its floating window, so destroying the control also frees the window.
        host = new TFloatingDockForm(Control);
        host->TakeClient(Control, site);
    }
    // ScreenRect gives the window's corner but the client area's size, so the frame comes on top:
    // a rectangle of 200 by 100 with insets of 3, 20, 3 and 3 makes a window of 206 by 123. A
    // control that already floats is just moved and resized here.
    host->SetBounds(ScreenRect.Left, ScreenRect.Top, host->GetWidth(), host->GetHeight());
    host->SetClientSize(ScreenRect.Width(), ScreenRect.Height());
    host->SetVisible(Control->GetVisible());
}

void SaveDockLayout(TWinControl* Site, TStream* Stream)
{
    std::vector<TDockLayoutEntry> entries;
    for (TControl* c : DockClients(Site))
        entries.push_back({c->GetName(), c->GetBoundsRect(), c->GetVisible()});
    WriteDockLayout(Stream, entries);
}

// Signature, version and count come first, then for each entry the name's length in UTF-16 units,
// the name without a terminator, and five integers. With 4-byte integers, an entry named "Bar1"
// takes 4 + 8 + 20 = 32 bytes. Any change here needs the same change in ReadDockLayout, and a new
// LayoutVersion so that old data is refused.
void WriteDockLayout(TStream* Stream, const std::vector<TDockLayoutEntry>& Entries)
{
    WriteInt(Stream, Integer(LayoutSignature));
    WriteInt(Stream, LayoutVersion);
    WriteInt(Stream, Integer(Entries.size()));
    for (const TDockLayoutEntry& entry : Entries) {
        WriteInt(Stream, Integer(entry.Name.size()));
        Stream->WriteBuffer(entry.Name.utf16(), Integer(entry.Name.size() * sizeof(char16_t)));
        const TRect& r = entry.Bounds;
        for (Integer v : {r.Left, r.Top, r.Width(), r.Height(), Integer(entry.Visible)})
            WriteInt(Stream, v);
    }
}

namespace {

std::vector<TDockLayoutEntry> ReadDockLayout(TStream* Stream)
{
    if (Cardinal(ReadInt(Stream)) != LayoutSignature || ReadInt(Stream) != LayoutVersion)
        BadLayout();
    const Integer count = ReadInt(Stream);
    if (count < 0)
        BadLayout();
    // No space is reserved from count: a false, huge count simply runs into the end of the stream
    // and raises there.
    std::vector<TDockLayoutEntry> entries;
    for (Integer i = 0; i < count; ++i) {
        const Integer length = ReadInt(Stream);
        if (length < 0 || length > MaxNameLength)
            BadLayout();
        String name(length, QChar());
        Stream->ReadBuffer(name.data(), Integer(length * sizeof(char16_t)));
        Integer bounds[5];
        for (Integer& value : bounds)
            value = ReadInt(Stream);
        if (!FitsScreenRange(bounds[0], bounds[1], bounds[2], bounds[3]))
            BadLayout();
        entries.push_back({name, Bounds(bounds[0], bounds[1], bounds[2], bounds[3]), bounds[4] != 0});
    }
    return entries;
}

} // namespace

// A short stream raises EReadError from ReadBuffer. The whole layout is
// read and its windows found before any of them moves.
void LoadDockLayout(TWinControl* Site, TStream* Stream, const std::function<TControl*(const String&)>& Resolve)
{
    std::vector<std::pair<TControl*, TDockLayoutEntry>> docked;
    for (const TDockLayoutEntry& entry : ReadDockLayout(Stream)) {
        // A name that Resolve does not know is skipped, so a layout still loads after a control
        // has been removed from the program.
        TControl* control = Resolve(entry.Name);
        if (!control)
            continue;
        auto* windowed = dynamic_cast<TWinControl*>(control);
        // Docking the site into itself, or a control that contains the site, would make a loop of
        // parents.
        if (control == Site || (windowed && windowed->ContainsControl(Site)))
            BadLayout();
        docked.emplace_back(control, entry);
    }
    for (const auto& [control, entry] : docked) {
        // ManualDock puts a newly docked control at the origin, so the saved bounds must be set
        // after it. A control already in the site just gets its bounds and visibility.
        ManualDock(control, Site);
        control->SetBoundsRect(entry.Bounds);
        control->SetVisible(entry.Visible);
    }
}

// Allows the rectangle around all monitors, widened by its own width and height on every side. One
// monitor of 1920 by 1080 at the origin allows lefts from -1920 to 3840, tops from -1080 to 2160,
// and sizes up to 5760 by 3240. Negative sizes fail.
bool FitsScreenRange(Integer Left, Integer Top, Integer Width, Integer Height)
{
    const std::vector<TMonitorInfo> monitors = Monitors();
    TRect range = monitors.front().Bounds;
    for (const TMonitorInfo& monitor : monitors)
        UnionRect(range, range, monitor.Bounds);
    InflateRect(range, range.Width(), range.Height());
    const auto within = [](Integer Value, Integer Low, Integer High) { return Value >= Low && Value <= High; };
    return within(Width, 0, range.Width()) && within(Height, 0, range.Height()) &&
           within(Left, range.Left, range.Right) && within(Top, range.Top, range.Bottom);
}

// Forms on the screen win over components owned by the application, and their names are compared
// without regard to case. The result is null when neither has the name, which LoadDockLayout
// accepts from its Resolve.
TComponent* FindGlobalComponent(const String& Name)
{
    for (Integer i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->GetName().compare(Name, Qt::CaseInsensitive) == 0)
            return Screen->Forms(i);
    return Application ? Application->FindComponent(Name) : nullptr;
}
