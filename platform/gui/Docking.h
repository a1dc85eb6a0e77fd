// Docking: controls docked into sites and floated into tool windows of
// their own, control bars that hold toolbars, and the layout of a site
// saved to and loaded from a stream.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"

// What a dock site hears: a control about to be dropped on it (DockRect
// has the control's size), the drop, and a docked control leaving
// (NewTarget: where it goes, nullptr when it floats).
class TDockSiteNotices {
public:
    virtual ~TDockSiteNotices() = default;
    virtual void DockOver(TControl* Source, const TRect& DockRect) = 0;
    virtual void DockDrop(TControl* Source) = 0;
    virtual void UnDock(TControl* Client, TWinControl* NewTarget) = 0;
};

// A bar that holds toolbars; a toolbar is docked into it. With AutoSize
// it is as high as its visible toolbars reach.
class TControlBar : public TCustomPanel {
    T_CLASS(TControlBar, TCustomPanel)
public:
    explicit TControlBar(TComponent* AOwner);
    bool AutoSize = false;

protected:
    void ArrangeControls() override;
};

// The tool window a floating control stands in. It belongs to the control
// and goes when the control docks again.
class TFloatingDockForm : public TForm {
    T_CLASS(TFloatingDockForm, TForm)
public:
    explicit TFloatingDockForm(TComponent* AOwner);
};

// The controls docked into Site, in z-order (its other children are not).
std::vector<TControl*> DockClients(TWinControl* Site);
// Moves Control into Target: the old site hears UnDock, Target DockOver
// and DockDrop. A floating window the control leaves is freed.
void ManualDock(TControl* Control, TWinControl* Target);
// Makes Control float in a tool window whose client area is ScreenRect.
void ManualFloat(TControl* Control, const TRect& ScreenRect);
// The tool window Control floats in; nullptr when it is docked.
TFloatingDockForm* FloatingDockHost(const TControl* Control);

// One docked control of a saved layout.
struct TDockLayoutEntry {
    String Name;
    TRect Bounds;
    bool Visible = true;
};

// The layout of a site: each docked control's name, bounds and visibility.
void SaveDockLayout(TWinControl* Site, TStream* Stream);
// Writes a layout of the given controls, as SaveDockLayout writes a site's.
void WriteDockLayout(TStream* Stream, const std::vector<TDockLayoutEntry>& Entries);
// Docks each control of a saved layout into Site, found by Resolve (a
// name that finds no control is skipped). Raises EReadError for a stream
// that is no layout.
void LoadDockLayout(TWinControl* Site, TStream* Stream, const std::function<TControl*(const String&)>& Resolve);

// The form or data module of that name (ignoring case); nullptr when none.
TComponent* FindGlobalComponent(const String& Name);
