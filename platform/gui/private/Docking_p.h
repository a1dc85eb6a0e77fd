// The docking drag inside the layer: BeginDrag of a dkDock control starts
// it, the window bridge hands it presses on captions.
#pragma once

#include "Controls.h"

class TDockSiteNotices;

// The one docking drag at a time. Until the mouse has moved past the
// threshold it only watches; then it holds the mouse and the keyboard,
// shows an outline where the control would land and drops it on the
// release (Esc cancels).
class TDockDrag {
public:
    static void Begin(TControl* Source, bool Immediate, Integer Threshold);
    static bool IsSource(const TControl* Control);
    static void End(bool Drop);
    // A control going away leaves the drag.
    static void Forget(TControl* Control);
    // The control hears that its drag started and where it ended.
    static void Started(TControl* Source) { Source->DoStartDock(); }
    static void Ended(TControl* Source, TObject* Target, const TPoint& P) { Source->DoEndDock(Target, P.X, P.Y); }
};

// A left press (Double: the second of a double click) on a window's frame
// at Hit: a docked or floating dkDock control's caption starts its docking
// drag, a double click on a floating window's caption docks it back, the
// close button of a floating window or a docked form hides the control.
// True when the press was taken.
bool DockCaptionPress(TWinControl* Window, Integer Hit, bool Double);

// Docks Control into Target at DockRect (screen coordinates): the old
// site hears UnDock, Target DockOver and DockDrop. A site may refuse to
// let the control go (OnUnDock): nothing moves and the result is False.
bool DockInto(TControl* Control, TWinControl* Target, const TRect& DockRect);
