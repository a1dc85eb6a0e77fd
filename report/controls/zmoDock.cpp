/*
 * Gives a window collapsible dock sites along its edges and keeps the arrangement of toolbars,
 * sites and forms in a settings store. A site sizes and aligns windows as they arrive in DockDrop,
 * closes up after them in UnDock and covers for hidden ones in ArrangeControls. Its splitter, a
 * sibling in the same parent, resizes or collapses it through SetSiteSize, Size and AutoSize,
 * which both classes change. The save and restore routines pair up by section and key names, and
 * the restoring ones check stored places before they move a control, since a bad one raises
 * EReadError.
 */
#include "zmoDock.h"

#include "zmoUtils.h"

#include <algorithm>

namespace {

// TDockSplitter::Paint draws its grip 6 pixels deep with the number written out, so the two have
// to change together.
constexpr Integer SplitterThickness = 6;
// Used for a section without a Size entry, so that the grip has a size to open a collapsed site
// to.
constexpr Integer DefaultCollapsedSize = 100;

// Every other alignment counts as horizontal, alNone and alClient included. Code that needs a real
// edge has to switch on the alignment itself.
bool Vertical(TAlign Align)
{
    return Align == alLeft || Align == alRight;
}

// The component a dotted name leads to from Start: each part an owned
// component of the one before; the first may also be a global one.
TComponent* FindQualified(TComponent* Start, const String& Name)
{
    // Splitting an empty name still gives one empty part, so first() below is valid for any name.
    const QStringList parts = Name.split(u'.');
    TComponent* found = Start ? Start->FindComponent(parts.first()) : nullptr;
    if (!found)
        found = FindGlobalComponent(parts.first());
    // The loop ends at the first part that is not found, so a broken path gives null and not the
    // last component reached. For "A.B.C", B is looked up in A and C in B.
    for (qsizetype i = 1; found && i < parts.size(); ++i)
        found = found->FindComponent(parts[i]);
    return found;
}

// The window a component belongs to: the last of its owners below the
// application, or the component itself.
const TComponent* OwningWindow(const TComponent* Component)
{
    // Component must not be null. Stopping below Application matters: otherwise all windows it
    // owns would seem to belong together, and the comparison in zmoRestoreFormState could not tell
    // them apart.
    while (Component->GetOwner() && Component->GetOwner() != Application)
        Component = Component->GetOwner();
    return Component;
}

String ToolbarSection(TControl* Toolbar)
{
    // The name is the whole key, so two toolbars of the same name share one entry and the last one
    // saved wins.
    return QStringLiteral("ToolBar4.") + Toolbar->GetName();
}

String DockSection(TzmoDockSite* Site)
{
    return QStringLiteral("Dock4.") + Site->GetName();
}

String FormSection(TCustomForm* Form)
{
    // Keyed by class and not by name: all forms of one class share a single stored place.
    return QStringLiteral("Form4.") + Form->ClassName();
}

// Being noreturn, it lets callers go on after the call as if the value were good, as the lambda in
// zmoRestoreDockState does with its control.
[[noreturn]] void BadEntry(const String& Section)
{
    throw EReadError(QStringLiteral("Invalid window layout in [%1]").arg(Section));
}

// The values index the array in ReadPlace, which is passed on as left, top, width and height, so
// their order is fixed.
enum TPlacePart { PlaceLeft, PlaceTop, PlaceWidth, PlaceHeight };

// The stored value of Key, Current when none is stored. A stored one out
// of the displays' range, as the Part of a window's place, is no place of
// a window.
Integer ReadPlace(TCustomIniFile* Store, const String& Section, const char* Key, TPlacePart Part, Integer Current)
{
    const String key = QString::fromLatin1(Key);
    if (!Store->ValueExists(Section, key))
        return Current;
    // Only a stored value is checked; Current is returned unchecked above, so a control that is
    // already out of range does not make its own restore fail.
    const Integer value = Store->ReadInteger(Section, key, Current);
    // The other three parts stay 0, so each value is judged alone. A stored width of 500 is tested
    // as the place 0, 0, 500, 0.
    Integer place[4] = {};
    place[Part] = value;
    if (!FitsScreenRange(place[PlaceLeft], place[PlaceTop], place[PlaceWidth], place[PlaceHeight]))
        BadEntry(Section);
    return value;
}

TRect ReadBounds(TCustomIniFile* Store, const String& Section, const TRect& Current)
{
    // Each part falls back by itself. With only Left=40 stored and a control at 10, 20 of 300 by
    // 200, the result is 40, 20 of 300 by 200.
    const Integer left = ReadPlace(Store, Section, "Left", PlaceLeft, Current.Left);
    const Integer top = ReadPlace(Store, Section, "Top", PlaceTop, Current.Top);
    const Integer width = ReadPlace(Store, Section, "Width", PlaceWidth, Current.Width());
    const Integer height = ReadPlace(Store, Section, "Height", PlaceHeight, Current.Height());
    return Bounds(left, top, width, height);
}

} // namespace

// ---------------------------------------------------------------------------
// TzmoTBPanel

TzmoTBPanel::TzmoTBPanel(TComponent* AOwner) : TPanel(AOwner)
{
    SetAlign(alLeft);
    SetBounds(0, 0, 8, 8);
    SetBevelOuter(bvNone);
    // An opaque control promises to cover its whole area, so Paint has to keep filling the full
    // client rectangle.
    FControlStyle.Include(csOpaque);
}

void TzmoTBPanel::SetParent(TWinControl* AParent)
{
    inherited::SetParent(AParent);
    // A null parent, as on removal, fails the cast and leaves the alignment alone. The grandparent
    // decides because the panel's own parent is the one lying along the edge.
    if (dynamic_cast<TCustomPanel*>(AParent) && AParent->GetParent())
        SetAlign(Vertical(AParent->GetParent()->GetAlign()) ? alTop : alLeft);
}

void TzmoTBPanel::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(GetClientRect());
    // The dotted frame is for the designer only; the brush is cleared first so that Rectangle does
    // not fill over the background.
    if (GetComponentState().Contains(csDesigning)) {
        canvas->GetPen()->SetColor(clBtnShadow);
        canvas->GetPen()->SetStyle(psDot);
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->Rectangle(GetClientRect());
    }
}

// ---------------------------------------------------------------------------
// TDockSplitter

TDockSplitter::TDockSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // Stays hidden until DockDrop puts a first window into the site.
    SetVisible(false);
}

bool TDockSplitter::Horizontal() const
{
    return !Vertical(GetAlign());
}

bool TDockSplitter::OverGrip(Integer X, Integer Y) const
{
    // Both ends count: on a splitter 200 wide the grip reaches from 80 to 120. That is wider than
    // the grip drawn in Paint, which covers 86 to 114.
    return Horizontal() ? std::abs(X - GetWidth() / 2) <= 20 : std::abs(Y - GetHeight() / 2) <= 20;
}

void TDockSplitter::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(GetClientRect());
    const Integer w = GetWidth() / 2;
    const Integer h = GetHeight() / 2;
    const bool horizontal = Horizontal();
    canvas->GetBrush()->SetColor(TColor(RGB(208, 208, 192)));
    // The right and bottom edges of a filled rectangle are exclusive, so + 15 makes the grip 29
    // pixels long with the middle pixel in its centre.
    canvas->FillRect(horizontal ? Rect(w - 14, 0, w + 15, 6) : Rect(0, h - 14, 6, h + 15));
    const TPoint start = horizontal ? Point(w - 9, 2) : Point(2, h - 9);
    const TColor grey = TColor(RGB(128, 128, 128));
    // Seven dots of 2 by 2 pixels, 3 apart, each with a white upper left pixel. With the middle at
    // 100 they start at 91 and the last one ends at 110.
    for (Integer i = 0; i < 7; ++i) {
        const Integer x = start.X + (horizontal ? 3 * i : 0);
        const Integer y = start.Y + (horizontal ? 0 : 3 * i);
        canvas->SetPixel(x, y, clWhite);
        canvas->SetPixel(x + 1, y, grey);
        canvas->SetPixel(x, y + 1, grey);
        canvas->SetPixel(x + 1, y + 1, grey);
    }
}

void TDockSplitter::ToggleSite()
{
    TzmoDockSite* site = DockSite;
    site->AutoSize = false;
    // A size of 0 is the only mark of a collapsed site. A site 150 wide stores 150 in Size and
    // goes to 0; the next click finds 0 and sets 150 again.
    if (site->SiteSize() != 0) {
        site->Size = site->SiteSize();
        site->SetSiteSize(0);
    } else {
        site->SetSiteSize(site->Size);
        // Opening moves the site's inner edge, so the splitter is put beyond it again to keep its
        // order after the site.
        site->PlaceSplitter();
        site->AutoSize = true;
    }
    // The click has done its work; without this the next mouse move would drag the site that was
    // just collapsed or opened.
    SplitterDrag = false;
}

void TDockSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    // Has to come before ToggleSite, which clears the flag again for a click on the grip.
    SplitterDrag = true;
    if (OverGrip(X, Y))
        ToggleSite();
}

void TDockSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    // The cursor follows the mouse without a drag too, so this stands before the test of the flag.
    SetCursor(OverGrip(X, Y) ? crHandPoint : Horizontal() ? crVSplit : crHSplit);
    if (!SplitterDrag)
        return;
    TzmoDockSite* site = DockSite;
    site->AutoSize = false;
    // X and Y are relative to the splitter, so they are the change in size. A top site 100 high
    // becomes 105 at Y = 5, while a bottom site shrinks to 95, as its inner edge is the upper one.
    switch (site->GetAlign()) {
    case alTop: site->SetHeight(Y + site->GetHeight()); break;
    case alBottom: site->SetHeight(site->GetHeight() - Y); break;
    case alLeft: site->SetWidth(X + site->GetWidth()); break;
    case alRight: site->SetWidth(site->GetWidth() - X); break;
    default: break;
    }
    site->AutoSize = true;
}

void TDockSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseUp(Button, Shift, X, Y);
    SplitterDrag = false;
}

// ---------------------------------------------------------------------------
// TzmoDockSite

TzmoDockSite::TzmoDockSite(TComponent* AOwner) : TPanel(AOwner), FSplitter(new TDockSplitter(this))
{
    // The mouse handlers use DockSite without a null test, so it is set before anything else.
    FSplitter->DockSite = this;
    SetAlign(alLeft);
    SetCaption(QStringLiteral(" "));
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 10, 10);
}

void TzmoDockSite::SetParent(TWinControl* AParent)
{
    inherited::SetParent(AParent);
    // The splitter is owned by the site but is a child of the site's parent, so it has to follow
    // each change of parent.
    FSplitter->SetParent(AParent);
}

Integer TzmoDockSite::SiteSize() const
{
    return Vertical(GetAlign()) ? GetWidth() : GetHeight();
}

void TzmoDockSite::SetSiteSize(Integer Value)
{
    if (Vertical(GetAlign()))
        SetWidth(Value);
    else
        SetHeight(Value);
}

void TzmoDockSite::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Alignment is compared, not position: PlaceSplitter copies the site's alignment to the
    // splitter, so ordinary resizing does not come back here until the site is aligned to another
    // edge.
    if (FSplitter && FSplitter->GetAlign() != GetAlign())
        PlaceSplitter();
}

// The splitter lies beyond the site's inner edge, so that aligning puts it
// right after the site.
void TzmoDockSite::PlaceSplitter()
{
    const TRect r = GetBoundsRect();
    const Integer t = SplitterThickness;
    switch (GetAlign()) {
    case alTop: FSplitter->SetBounds(r.Left, r.Bottom + t, r.Width(), t); break;
    case alBottom: FSplitter->SetBounds(r.Left, r.Top - t, r.Width(), t); break;
    case alLeft: FSplitter->SetBounds(r.Right + t, r.Top, t, r.Height()); break;
    case alRight: FSplitter->SetBounds(r.Left - t, r.Top, t, r.Height()); break;
    // A site that lies at no edge leaves the splitter's place and alignment as they were.
    default: return;
    }
    FSplitter->SetAlign(GetAlign());
}

// Among the windows of the site's owner only: a second designer open over
// the first has tool windows of the same names.
TControl* TzmoDockSite::ReloadDockedControl(const String& AControlName)
{
    TComponent* owner = GetOwner();
    return dynamic_cast<TCustomForm*>(owner ? owner->FindComponent(AControlName) : nullptr);
}

void TzmoDockSite::DockOver(TControl*, const TRect& DockRect)
{
    // Remembers how deep the dragged window would lie across the site; DockDrop reads it later to
    // open a site that is too small.
    DockSize = Vertical(GetAlign()) ? DockRect.Width() : DockRect.Height();
}

namespace {

std::vector<TControl*> OtherClients(TWinControl* Site, const TControl* Client)
{
    // Works whether or not Client is already, or still, among the clients, so docking and
    // undocking can both count the others with it.
    std::vector<TControl*> others = DockClients(Site);
    std::erase(others, Client);
    return others;
}

} // namespace

void TzmoDockSite::DockDrop(TControl* Source)
{
    const bool vertical = Vertical(GetAlign());
    // The site only grows here. With DockSize 180, a collapsed site and the window both get 180,
    // while a site already 250 wide keeps its width.
    if (SiteSize() < DockSize) {
        if (vertical)
            Source->SetWidth(DockSize);
        else
            Source->SetHeight(DockSize);
        SetSiteSize(DockSize);
    }
    const std::vector<TControl*> others = OtherClients(this, Source);
    // Only one client may fill the site, so the newcomer gets alClient only when no other has it.
    const bool filled = std::ranges::any_of(others, [](const TControl* c) { return c->GetAlign() == alClient; });
    if (!filled) {
        Source->SetAlign(alClient);
    } else if (vertical) {
        // The size is set before the alignment, which keeps it: in a site 400 high the newcomer
        // takes the lower 200 and the filling client is left with the rest.
        Source->SetHeight(GetClientHeight() / 2);
        Source->SetAlign(alBottom);
    } else {
        Source->SetWidth(GetClientWidth() / 2);
        Source->SetAlign(alRight);
    }
    FSplitter->Show();
}

void TzmoDockSite::ArrangeControls()
{
    const std::vector<TControl*> clients = DockClients(this);
    const auto filler = [this](const TControl* c) { return c != FStandIn && c->GetAlign() == alClient; };
    const bool fillerShown = std::ranges::any_of(clients, [&](const TControl* c) { return filler(c) && c->GetVisible(); });
    const bool fillerHidden = std::ranges::any_of(clients, [&](const TControl* c) { return filler(c) && !c->GetVisible(); });
    if (FStandIn) {
        // One aligned anew by its owner, or left alone in the site, keeps
        // what it has.
        const bool standing = std::ranges::find(clients, FStandIn) != clients.end() && FStandIn->GetAlign() == alClient;
        const bool needed = standing && FStandIn->GetVisible() && fillerHidden && !fillerShown;
        if (standing && !needed && (fillerShown || fillerHidden)) {
            FStandIn->SetAlign(FStandInAlign);
            if (Vertical(GetAlign()))
                FStandIn->SetHeight(FStandInSize);
            else
                FStandIn->SetWidth(FStandInSize);
        }
        if (!needed)
            FStandIn = nullptr;
    }
    // Example: A fills the site and B lies at the bottom, 200 high. Hiding A stores alBottom and
    // 200 and lets B fill; showing A again runs the block above and B returns to 200 at the
    // bottom.
    if (!FStandIn && fillerHidden && !fillerShown) {
        const auto shown = std::ranges::find_if(clients.rbegin(), clients.rend(), [](const TControl* c) {
            return c->GetVisible() && c->GetAlign() != alNone;
        });
        if (shown != clients.rend()) {
            FStandIn = *shown;
            // Alignment and size have to be read before SetAlign, which changes both.
            FStandInAlign = FStandIn->GetAlign();
            FStandInSize = Vertical(GetAlign()) ? FStandIn->GetHeight() : FStandIn->GetWidth();
            FStandIn->SetAlign(alClient);
        }
    }
    inherited::ArrangeControls();
}

// "Undocking leaves at most one client" counts the clients while the
// undock is heard, the leaving one still among them, as a dock manager
// counts them then: the splitter goes with the last window. A site that
// still shows a window keeps the splitter that sizes it.
void TzmoDockSite::UnDock(TControl* Client, TWinControl*)
{
    const std::vector<TControl*> others = OtherClients(this, Client);
    // With two clients this gives 2, so the splitter stays and the remaining window fills the
    // site. With one it gives 1: the splitter goes, and the site closes if AutoSize is set.
    const size_t clientsWhileLeaving = others.size() + 1;
    if (clientsWhileLeaving <= 1)
        FSplitter->Hide();
    if (others.size() == 1)
        others.front()->SetAlign(alClient);
    else if (others.empty() && AutoSize)
        SetSiteSize(0);
}

TRect TzmoDockSite::PositionDockRect(TControl* Source, const TRect& FloatRect)
{
    const TPoint o = ClientToScreen(Point(0, 0));
    const Integer w = GetClientWidth();
    const Integer h = GetClientHeight();
    // The window being dragged may already be docked here; it does not count as company for
    // itself.
    const bool shared = !OtherClients(this, Source).empty();
    switch (GetAlign()) {
    case alLeft:
    case alRight: {
        const Integer width = shared ? w : Source->GetWidth();
        // A right site grows to the left. Collapsed at 800 with a window 150 wide, the rectangle
        // starts at 800 + 0 - 150 = 650 and so lies inside the parent.
        const Integer left = GetAlign() == alLeft ? o.X : o.X + w - width;
        // The half shown is the one DockDrop gives the newcomer: a site at 10, 20 of 200 by 600
        // yields 10, 320 to 210, 620.
        return shared ? Rect(left, o.Y + h / 2, left + width, o.Y + h) : Bounds(left, o.Y, width, h);
    }
    case alTop:
    case alBottom: {
        const Integer height = shared ? h : Source->GetHeight();
        const Integer top = GetAlign() == alTop ? o.Y : o.Y + h - height;
        return shared ? Rect(o.X + w / 2, top, o.X + w, top + height) : Bounds(o.X, top, w, height);
    }
    default: return FloatRect;
    }
}

// ---------------------------------------------------------------------------
// Saving and restoring

void zmoSaveToolbarState(TCustomIniFile* Store, TControl* Toolbar)
{
    const String section = ToolbarSection(Toolbar);
    TFloatingDockForm* host = FloatingDockHost(Toolbar);
    // A floating toolbar's position is that of its floating window, while the size is still the
    // toolbar's own.
    TControl* placed = host ? static_cast<TControl*>(host) : Toolbar;
    Store->WriteBool(section, QStringLiteral("Float"), host != nullptr);
    Store->WriteBool(section, QStringLiteral("Visible"), Toolbar->GetVisible());
    Store->WriteInteger(section, QStringLiteral("Left"), placed->GetLeft());
    Store->WriteInteger(section, QStringLiteral("Top"), placed->GetTop());
    Store->WriteInteger(section, QStringLiteral("Width"), Toolbar->GetWidth());
    Store->WriteInteger(section, QStringLiteral("Height"), Toolbar->GetHeight());
    if (auto* bar = dynamic_cast<TControlBar*>(Toolbar->GetParent()))
        Store->WriteString(section, QStringLiteral("Dock4"), bar->GetName());
}

void zmoRestoreToolbarState(TCustomIniFile* Store, TControl* Toolbar)
{
    const String section = ToolbarSection(Toolbar);
    // Read before Hide, so that a bad entry raises while the toolbar is still shown where it was.
    const TRect bounds = ReadBounds(Store, section, Toolbar->GetBoundsRect());
    Toolbar->Hide();
    if (Store->ReadBool(section, QStringLiteral("Float"), false)) {
        ManualFloat(Toolbar, bounds);
    } else {
        TWinControl* parent = Toolbar->GetParent();
        // Without a stored bar the present parent's name is used, so the toolbar stays where it
        // is.
        const String name =
            Store->ReadString(section, QStringLiteral("Dock4"), parent ? parent->GetName() : String());
        TComponent* owner = Toolbar->GetOwner();
        auto* bar = dynamic_cast<TControlBar*>(owner ? owner->FindComponent(name) : nullptr);
        if (bar && bar != parent)
            ManualDock(Toolbar, bar);
        // Comes after docking, so the stored place wins over the one docking gave.
        Toolbar->SetBoundsRect(bounds);
    }
    const bool visible = Store->ReadBool(section, QStringLiteral("Visible"), true);
    Toolbar->SetVisible(visible);
    // The floating window has a visibility of its own; left shown, it would stand empty around a
    // hidden toolbar.
    if (TFloatingDockForm* host = FloatingDockHost(Toolbar))
        host->SetVisible(visible);
}

void zmoSaveDockState(TCustomIniFile* Store, TzmoDockSite* Site)
{
    const String section = DockSection(Site);
    TMemoryStream layout;
    SaveDockLayout(Site, &layout);
    Store->WriteString(section, QStringLiteral("Data"), zmoStreamToHex(&layout));
    Store->WriteInteger(section, QStringLiteral("Width"), Site->GetWidth());
    Store->WriteInteger(section, QStringLiteral("Height"), Site->GetHeight());
    // A site saved while collapsed has a width or height of 0, and only Size still tells how far
    // the grip should open it.
    Store->WriteInteger(section, QStringLiteral("Size"), Site->Size);
}

// The sizes are checked before the layout docks anything.
void zmoRestoreDockState(TCustomIniFile* Store, TzmoDockSite* Site)
{
    const String section = DockSection(Site);
    const Integer width = ReadPlace(Store, section, "Width", PlaceWidth, Site->GetWidth());
    const Integer height = ReadPlace(Store, section, "Height", PlaceHeight, Site->GetHeight());
    // Size is a width or a height depending on the site's edge, so it is checked as that part.
    const TPlacePart sized = Vertical(Site->GetAlign()) ? PlaceWidth : PlaceHeight;
    const Integer size = ReadPlace(Store, section, "Size", sized, DefaultCollapsedSize);
    TMemoryStream layout;
    zmoHexToStream(Store->ReadString(section, QStringLiteral("Data"), String()), &layout);
    // Without stored data the site keeps the clients it has and only the sizes are applied.
    if (layout.GetSize() > 0) {
        layout.SetPosition(0);
        LoadDockLayout(Site, &layout, [Site, &section](const String& Name) {
            TControl* control = Site->ReloadDockedControl(Name);
            if (!control)
                BadEntry(section); // no window of the site's owner
            return control;
        });
    }
    Site->AutoSize = false;
    // Set after the layout is loaded, so the stored sizes win over whatever docking made of them.
    Site->SetWidth(width);
    Site->SetHeight(height);
    Site->Size = size;
    Site->AutoSize = true;
}

void zmoSaveFormState(TCustomIniFile* Store, TCustomForm* Form)
{
    const String section = FormSection(Form);
    TFloatingDockForm* floating = FloatingDockHost(Form);
    TControl* placed = floating ? static_cast<TControl*>(floating) : Form;
    Store->WriteInteger(section, QStringLiteral("Left"), placed->GetLeft());
    Store->WriteInteger(section, QStringLiteral("Top"), placed->GetTop());
    Store->WriteInteger(section, QStringLiteral("Width"), Form->GetWidth());
    Store->WriteInteger(section, QStringLiteral("Height"), Form->GetHeight());
    Store->WriteBool(section, QStringLiteral("Maximized"), Form->GetWindowState() == wsMaximized);
    Store->WriteBool(section, QStringLiteral("Visible"), Form->GetVisible());
    auto* site = dynamic_cast<TzmoDockSite*>(Form->GetParent());
    // Written for undocked forms too: zmoRestoreFormState takes a present but empty entry as
    // floating, and a missing one as nothing known.
    Store->WriteString(section, QStringLiteral("Dock4"), site ? site->GetName() : String());
}

// Every entry is checked before the form moves: the bounds it reads lie
// in the displays' range, and the host it docks into is neither the form
// nor a control inside it (the form would hold itself), and belongs to the
// form's own window (a second designer's sites are not the first one's).
void zmoRestoreFormState(TCustomIniFile* Store, TCustomForm* Form)
{
    const String section = FormSection(Form);
    // An MDI child is neither moved nor maximized from the store.
    const bool placed = Form->GetFormStyle() != fsMDIChild;
    const bool maximized = placed && Store->ReadBool(section, QStringLiteral("Maximized"), false);
    const String hostName = Store->ReadString(section, QStringLiteral("Dock4"), String());
    // A host that no longer exists gives null. The form then neither docks nor floats and only
    // gets its bounds.
    auto* host = hostName.isEmpty() ? nullptr : dynamic_cast<TWinControl*>(FindQualified(Form->GetOwner(), hostName));
    if (host && (Form->ContainsControl(host) || OwningWindow(host) != OwningWindow(Form)))
        BadEntry(section);
    // Stored as floating: it floats where it stood, as large as it was.
    const bool floats = hostName.isEmpty() && Store->ValueExists(section, QStringLiteral("Dock4")) && Form->GetParent();
    // Bounds are read only when they will be used, so a bad place stored for a maximized form that
    // does not float raises nothing.
    const TRect bounds = (placed && !maximized) || floats ? ReadBounds(Store, section, Form->GetBoundsRect()) : TRect();
    if (maximized)
        Form->SetWindowState(wsMaximized);
    else if (placed)
        Form->SetBoundsRect(bounds);
    if (host)
        ManualDock(Form, host);
    else if (floats)
        ManualFloat(Form, bounds);
    // The designer form's visibility is left to others; any other form is shown unless the store
    // says it was hidden.
    if (Form->ClassName() != QStringLiteral("TzmoDesignerForm"))
        Form->SetVisible(Store->ReadBool(section, QStringLiteral("Visible"), true));
}

void zmoRestoreDialogState(TCustomIniFile* Store, TCustomForm* Form)
{
    // Relies on zmoRestoreFormState raising before it moves the form. Only EReadError is dropped;
    // other exceptions pass through.
    try {
        zmoRestoreFormState(Store, Form);
    } catch (const EReadError&) {
    }
}
