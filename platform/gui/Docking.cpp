#include "Docking.h"

#include <memory>

namespace {

constexpr Cardinal LayoutSignature = 0x4B434F44; // "DOCK"
constexpr Integer LayoutVersion = 1;
constexpr Integer MaxNameLength = 1024;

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

[[noreturn]] void BadLayout()
{
    throw EReadError(QStringLiteral("Invalid dock layout"));
}

} // namespace

TControlBar::TControlBar(TComponent* AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 100, 50);
}

void TControlBar::ArrangeControls()
{
    inherited::ArrangeControls();
    if (!AutoSize)
        return;
    Integer bottom = 0;
    for (Integer i = 0; i < ControlCount(); ++i)
        if (TControl* c = Controls(i); c->GetVisible())
            bottom = std::max(bottom, c->GetTop() + c->GetHeight());
    if (bottom != GetClientHeight())
        SetHeight(GetHeight() - GetClientHeight() + bottom);
}

TFloatingDockForm::TFloatingDockForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsToolWindow);
}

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

// Takes Control out of its site or floating window; returns the floating
// window left empty (to be freed once the control stands elsewhere).
std::unique_ptr<TFloatingDockForm> LeaveHost(TControl* Control, TWinControl* NewTarget)
{
    TWinControl* old = Control->GetParent();
    if (auto* notices = dynamic_cast<TDockSiteNotices*>(old); notices && Control->ControlState().Contains(csDocking))
        notices->UnDock(Control, NewTarget);
    Control->ControlState().Exclude(csDocking);
    if (auto* floating = FloatingDockHost(Control))
        return std::unique_ptr<TFloatingDockForm>(floating);
    return nullptr;
}

} // namespace

void ManualDock(TControl* Control, TWinControl* Target)
{
    if (Control->GetParent() == Target)
        return;
    const std::unique_ptr<TFloatingDockForm> emptied = LeaveHost(Control, Target);
    auto* notices = dynamic_cast<TDockSiteNotices*>(Target);
    if (notices)
        notices->DockOver(Control, Bounds(0, 0, Control->GetWidth(), Control->GetHeight()));
    Control->SetAlign(alNone);
    Control->SetParent(Target);
    Control->ControlState().Include(csDocking);
    if (notices)
        notices->DockDrop(Control);
}

void ManualFloat(TControl* Control, const TRect& ScreenRect)
{
    if (TFloatingDockForm* host = FloatingDockHost(Control)) {
        host->SetBounds(ScreenRect.Left, ScreenRect.Top, host->GetWidth(), host->GetHeight());
        host->SetClientSize(ScreenRect.Width(), ScreenRect.Height());
        return;
    }
    const std::unique_ptr<TFloatingDockForm> emptied = LeaveHost(Control, nullptr);
    auto* host = new TFloatingDockForm(Control);
    host->SetBounds(ScreenRect.Left, ScreenRect.Top, host->GetWidth(), host->GetHeight());
    host->SetClientSize(ScreenRect.Width(), ScreenRect.Height());
    Control->SetParent(host);
    Control->SetAlign(alClient);
    host->SetVisible(Control->GetVisible());
}

void SaveDockLayout(TWinControl* Site, TStream* Stream)
{
    std::vector<TDockLayoutEntry> entries;
    for (TControl* c : DockClients(Site))
        entries.push_back({c->GetName(), c->GetBoundsRect(), c->GetVisible()});
    WriteDockLayout(Stream, entries);
}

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

// A short stream raises EReadError from ReadBuffer.
void LoadDockLayout(TWinControl* Site, TStream* Stream, const std::function<TControl*(const String&)>& Resolve)
{
    if (Cardinal(ReadInt(Stream)) != LayoutSignature || ReadInt(Stream) != LayoutVersion)
        BadLayout();
    const Integer count = ReadInt(Stream);
    if (count < 0)
        BadLayout();
    for (Integer i = 0; i < count; ++i) {
        const Integer length = ReadInt(Stream);
        if (length < 0 || length > MaxNameLength)
            BadLayout();
        String name(length, QChar());
        Stream->ReadBuffer(name.data(), Integer(length * sizeof(char16_t)));
        Integer bounds[5];
        for (Integer& value : bounds)
            value = ReadInt(Stream);
        TControl* control = Resolve(name);
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (!control || control == Site || (windowed && windowed->ContainsControl(Site)))
            continue;
        ManualDock(control, Site);
        control->SetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
        control->SetVisible(bounds[4] != 0);
    }
}

TComponent* FindGlobalComponent(const String& Name)
{
    for (Integer i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->GetName().compare(Name, Qt::CaseInsensitive) == 0)
            return Screen->Forms(i);
    return Application ? Application->FindComponent(Name) : nullptr;
}
