// Small top-level windows that float above every form while something is
// dragged in a grid: the translucent drag box and the red move line that
// marks where a moved column or row lands. One of each serves the whole
// process; they are shown without being activated.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"

// A popup window with constant opacity (Alpha, 255 opaque) and an optional
// colour key (TransparentColor, 0 none). Points are client points of
// Control.
class TGridDragWinQz : public TWinControl {
    T_CLASS(TGridDragWinQz, TWinControl)
public:
    explicit TGridDragWinQz(TComponent* AOwner);

    Byte GetAlpha() const { return FAlpha; }
    void SetAlpha(Byte Value);
    TColor GetTransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor Value);
    bool IsShown() const { return GetVisible(); }

    virtual void MoveToPoint(TWinControl* Control, const TPoint& Pt);
    virtual void SetBoundsAtPoint(TWinControl* Control, const TPoint& Pt, Integer AWidth, Integer AHeight);
    // Shown at the top of the z-order, never activated.
    virtual void ShowAtPoint(TWinControl* Control, const TPoint& Pt, Integer AWidth, Integer AHeight);
    virtual void ShowAtPointWithExtent(TWinControl* Control, const TPoint& Pt, Integer AHeight);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    QWidget* CreateWidget(const TCreateParams& Params) override;
    // Applies Alpha and TransparentColor to the window, or takes the
    // layering off when both are at rest.
    void UpdateLayeredAttributes();

private:
    Byte FAlpha = 200;
    TColor FTransparentColor = 0;
};

// The box the data grid drags along with the pointer.
class TGridDragBoxQz : public TGridDragWinQz {
    T_CLASS(TGridDragBoxQz, TGridDragWinQz)
public:
    using TGridDragWinQz::TGridDragWinQz;
};

// The red mark at the drop place: a line with a small triangle pointing
// inwards at each end, vertical for columns and horizontal for rows. The
// white background is keyed out.
class TGridMoveLineQz : public TGridDragWinQz {
    T_CLASS(TGridMoveLineQz, TGridDragWinQz)
public:
    explicit TGridMoveLineQz(TComponent* AOwner);

    bool GetVertical() const { return FVertical; }
    // Shows the mark with its line starting at Pt: Length + 8 long, 7 wide.
    virtual void ShowMoveLine(TWinControl* Control, const TPoint& Pt, Integer Length, bool Vertical);
    // Moves the shown mark to Pt; size and orientation stay.
    void MoveToPoint(TWinControl* Control, const TPoint& Pt) override;

protected:
    // The shapes follow their anchors.
    void Resize() override;

private:
    void AddShape(const char* Name, const TRect& Bounds, TAnchors Anchors, bool Vertical);

    bool FVertical = true;
};

// The process-wide windows, made on the first call and owned by the
// application object.
TGridDragBoxQz* GridDragBoxQz();
TGridMoveLineQz* GridMoveLineQz();
