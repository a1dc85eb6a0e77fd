// Toolbar panels and dock sites of the report engine's windows, and the
// routines that keep the arrangement of toolbars, dock sites and forms in
// a settings store between runs.
#pragma once

#include "Docking.h"
#include "IniFiles.h"

// A plain panel for a toolbar. Placed into a panel, it lies along the
// panel's length: on top when the panel's parent is aligned left or
// right, else at the left.
class TzmoTBPanel : public TPanel {
    T_CLASS(TzmoTBPanel, TPanel)
public:
    explicit TzmoTBPanel(TComponent* AOwner);
    void SetParent(TWinControl* AParent) override;

protected:
    void Paint() override;
};

class TzmoDockSite;

// The splitter beside a dock site: dragging resizes the site, a click on
// its grip collapses the site and a second click restores it.
class TDockSplitter : public TGraphicControl {
    T_CLASS(TDockSplitter, TGraphicControl)
public:
    explicit TDockSplitter(TComponent* AOwner);

    TzmoDockSite* DockSite = nullptr;
    bool SplitterDrag = false;

    bool Horizontal() const;
    // Within 20 pixels of the middle along the splitter.
    bool OverGrip(Integer X, Integer Y) const;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    void ToggleSite();
};

// A panel that takes docked windows, with its collapsible splitter in the
// same parent.
class TzmoDockSite : public TPanel, public TDockSiteNotices {
    T_CLASS(TzmoDockSite, TPanel)
public:
    explicit TzmoDockSite(TComponent* AOwner);

    void SetParent(TWinControl* AParent) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    // The window of that name that the site's owner owns; nil for none.
    TControl* ReloadDockedControl(const String& AControlName);
    TDockSplitter* Splitter() const { return FSplitter; }
    // Width for sites aligned left or right, else height.
    Integer SiteSize() const;
    void SetSiteSize(Integer Value);
    // Places the splitter next to the site by their alignment.
    void PlaceSplitter();

    // Only kept: the site does not size itself to its clients.
    bool AutoSize = true;
    Integer DockSize = 0;
    Integer Size = 0;

    void DockOver(TControl* Source, const TRect& DockRect) override;
    // The control fills what the other clients leave; when one of them
    // fills the site already, the control takes its far half (below in a
    // site aligned left or right, else to the right).
    void DockDrop(TControl* Source) override;
    // The last client left fills the site; a site left empty collapses.
    void UnDock(TControl* Client, TWinControl* NewTarget) override;
    // Along the site's edge, as wide (or high) as the control; the far half
    // when the site has other clients.
    TRect PositionDockRect(TControl* Source, const TRect& FloatRect) override;

protected:
    // As a dock manager gives a hidden window's space to the others: while
    // the client that fills the site is hidden, the last one shown fills
    // it, and takes its own alignment and size again when that one is back.
    void ArrangeControls() override;

private:
    TDockSplitter* FSplitter;
    TControl* FStandIn = nullptr;
    TAlign FStandInAlign = alNone;
    Integer FStandInSize = 0;
};

// The restoring routines check what they read first: bounds beyond the
// displays' range (FitsScreenRange), a form docked into itself, into a
// control of its own or into another window's, or a dock site's window
// that the site's owner does not own, raise EReadError before anything
// moves.
void zmoSaveToolbarState(TCustomIniFile* Store, TControl* Toolbar);
void zmoRestoreToolbarState(TCustomIniFile* Store, TControl* Toolbar);
void zmoSaveDockState(TCustomIniFile* Store, TzmoDockSite* Site);
void zmoRestoreDockState(TCustomIniFile* Store, TzmoDockSite* Site);
void zmoSaveFormState(TCustomIniFile* Store, TCustomForm* Form);
void zmoRestoreFormState(TCustomIniFile* Store, TCustomForm* Form);
// A dialog's place from the store; a broken entry is dropped and the dialog
// keeps its own place.
void zmoRestoreDialogState(TCustomIniFile* Store, TCustomForm* Form);
