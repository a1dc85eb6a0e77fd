// The axis grid's border.
#pragma once

#include "DBAxisGridsQzBars.h"

// The grid's border: with ExtendedDraw the grid draws a one-pixel frame on
// the EdgeBorders sides itself, sunken (clDefault) or in Color.

class TControlBorderQz : public TPersistent {
    T_CLASS(TControlBorderQz, TPersistent)
public:
    explicit TControlBorderQz(TCustomDBAxisGridQz* Grid);
    TPersistent* GetOwner() const override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetCtl3D() const;
    void SetCtl3D(bool Value);
    TEdgeBorders GetEdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders Value);
    // The stored value when stored, else the default; setting it stores it
    // and makes the grid's window again.
    bool GetExtendedDraw() const;
    void SetExtendedDraw(bool Value);
    bool GetExtendedDrawStored() const { return FExtendedDrawStored; }
    void SetExtendedDrawStored(bool Value);
    TBorderStyle GetStyle() const;
    void SetStyle(TBorderStyle Value);
    // A flat grid with Ctl3D, a colour or not all four edges.
    bool GetDefaultExtendedDraw() const;

private:
    void ChangeFrame(const std::function<void()>& Store);

    TCustomDBAxisGridQz* FGrid;
    TEdgeBorders FEdgeBorders = AllEdgeBordersQz;
    bool FExtendedDraw = false;
    bool FExtendedDrawStored = false;
    TColor FColor = clDefault;
    bool FOldDefaultExtendedDraw = false;
};
