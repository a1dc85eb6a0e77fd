// Docking: controls docked into sites and floated into tool windows of
// their own, by code or by a person dragging them (a control whose
// DragKind is dkDock: a docked tool window by its caption, a toolbar by
// its handle in a control bar), control bars that hold toolbars, and the
// layout of a site saved to and loaded from a stream.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"

// What a docking drag carries to the sites it passes: the control and the
// rectangle (screen coordinates) it would take there, which OnDockOver may
// change.
struct TDragDockObject {
    TControl* Control = nullptr;
    TRect DockRect;
};
// X and Y are the site's client point under the mouse.
using TDockOverEvent = std::function<void(TObject* Sender, TDragDockObject* Source, Integer X, Integer Y,
                                          TDragState State, bool& Accept)>;
using TDockDropEvent = std::function<void(TObject* Sender, TDragDockObject* Source, Integer X, Integer Y)>;
// NewTarget is where the client goes, nullptr when it floats; Allow False
// keeps it in the site.
using TUnDockEvent = std::function<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;

// A dock site: a windowed control that takes docked controls. It hears a
// control about to be dropped on it (DockRect: where it lands, in screen
// coordinates), the drop, and a docked control leaving (NewTarget: where
// it goes, nullptr when it floats). While DockSite is False a person's
// drag passes it by.
class TDockSiteNotices {
public:
    virtual ~TDockSiteNotices() = default;
    virtual void DockOver(TControl* Source, const TRect& DockRect) = 0;
    virtual void DockDrop(TControl* Source) = 0;
    virtual void UnDock(TControl* Client, TWinControl* NewTarget) = 0;
    // Where Source would land when dropped on the site, given where it
    // would float (FloatRect, screen coordinates): by default there.
    virtual TRect PositionDockRect(TControl* Source, const TRect& FloatRect);

    bool DockSite = true;
    // During a person's drag over the site (Accept starts True), on the
    // drop, and when a docked control is about to leave.
    TDockOverEvent OnDockOver;
    TDockDropEvent OnDockDrop;
    TUnDockEvent OnUnDock;
};

// A bar that holds toolbars; a toolbar is docked into it. Left of each
// toolbar it draws a handle by which a dkDock toolbar is dragged; toolbars
// of one row stand side by side after their handles. With AutoSize it is
// as high as its visible toolbars reach.
class TControlBar : public TCustomPanel, public TDockSiteNotices {
    T_CLASS(TControlBar, TCustomPanel)
public:
    explicit TControlBar(TComponent* AOwner);
    bool AutoSize = false;
    // The handle's width left of each toolbar.
    static constexpr Integer HandleWidth = 9;

    void DockOver(TControl* Source, const TRect& DockRect) override;
    void DockDrop(TControl* Source) override;
    void UnDock(TControl* Client, TWinControl* NewTarget) override {}
    // At the pointer, on the nearest row (or a new one below the others).
    TRect PositionDockRect(TControl* Source, const TRect& FloatRect) override;

protected:
    void ArrangeControls() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

private:
    // The control whose handle is at the client point; nullptr when none.
    TControl* HandleAt(Integer X, Integer Y) const;
    TPoint FDropPoint;
};

// The tool window a floating control stands in. It draws its own frame,
// caption (the control's) and close button, so that it looks and works
// alike with or without a window manager: dragging the caption drags a
// dkDock control on, a double click docks it back to the site it came
// from, the close button hides the control. It shows while the control
// is visible, belongs to the control and goes when the control docks
// again. A form floats without its own frame.
class TFloatingDockForm : public TForm {
    T_CLASS(TFloatingDockForm, TForm)
public:
    explicit TFloatingDockForm(TComponent* AOwner);
    ~TFloatingDockForm() override;

    // The control standing in the window; nullptr when none.
    TControl* Client() const;
    // Where the client was docked before it floated.
    TWinControl* LastDockSite() const { return FLastDockSite; }
    // Docks the client back into LastDockSite (once the events now queued
    // are handled: the window goes with it).
    void DockBackLater();
    // The frame's widths; the caption is in its top.
    static TRect FrameInsets();

    // Used by ManualFloat and the docking code.
    void TakeClient(TControl* Control, TWinControl* LastSite);
    void ReleaseClient();

protected:
    QWidget* CreateWidget(const TCreateParams& Params) override;
    TRect NonClientBorders() const override;
    TPoint ClientOffsetInWidget() const override;
    void PaintNonClient(HDC DC) override;
    void ArrangeControls() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_NCHITTEST, TMessageView, WMNCHitTest)
    END_MESSAGE_MAP
    void WMNCHitTest(TMessageView& Message);

private:
    TWinControl* FLastDockSite = nullptr;
    bool FFormFrame = false;
    TFormBorderStyle FClientBorder = bsNone;
};

// The controls docked into Site, in z-order (its other children are not).
std::vector<TControl*> DockClients(TWinControl* Site);
// Moves Control into Target: the old site hears UnDock (and may refuse),
// Target DockOver and DockDrop. A floating window the control leaves is
// freed.
void ManualDock(TControl* Control, TWinControl* Target);
// Makes Control float in a tool window at ScreenRect's top-left whose
// client area has ScreenRect's size (the old site may refuse).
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
// name that finds no control is skipped). Raises EReadError, docking
// nothing, for a stream that is no layout: one that is cut short, has
// bounds out of the displays' range (FitsScreenRange), or docks the site
// into itself (the site, or a window that holds it).
void LoadDockLayout(TWinControl* Site, TStream* Stream, const std::function<TControl*(const String&)>& Resolve);

// Whether a place read from a store can be a window's: within the span of
// all displays grown by its own width and height on every side, no side
// longer than that and the corner inside it. Windows somewhat larger than
// the displays, or left off them, pass; sizes no person made do not.
bool FitsScreenRange(Integer Left, Integer Top, Integer Width, Integer Height);

// The form or data module of that name (ignoring case); nullptr when none.
TComponent* FindGlobalComponent(const String& Name);
