// The axis grid's control border: an extended frame drawn by the grid in
// its non-client area instead of the window's own edge.
#include "DBAxisGridsQzBorder.h"
#include "DBAxisGridsQzGrid.h"

// Keeps the frame settings of an axis grid and applies them when its window is made, measured and
// painted. Ctl3D and the border style live in the grid and are passed through, while colour, edges
// and the draw setting are held here. CreateParams turns them into FBorderWidth, WMNCCalcSize
// takes that width off the client area, and PaintBorder draws in the strip left free. WMNCPaint
// lends its device context to PaintBorder through FNonClientDC for one message only.
TControlBorderQz::TControlBorderQz(TCustomDBAxisGridQz* Grid) : FGrid(Grid)
{
}

TPersistent* TControlBorderQz::GetOwner() const
{
    return FGrid;
}

bool TControlBorderQz::GetCtl3D() const { return FGrid->GetCtl3D(); }
void TControlBorderQz::SetCtl3D(bool Value) { FGrid->SetCtl3D(Value); }
TBorderStyle TControlBorderQz::GetStyle() const { return FGrid->GetBorderStyle(); }
void TControlBorderQz::SetStyle(TBorderStyle Value) { FGrid->SetBorderStyle(Value); }

bool TControlBorderQz::GetDefaultExtendedDraw() const
{
    return FGrid->GetFlat() && (FGrid->GetCtl3D() || FColor != clDefault || FEdgeBorders != AllEdgeBordersQz);
}

bool TControlBorderQz::GetExtendedDraw() const
{
    return FExtendedDrawStored ? FExtendedDraw : GetDefaultExtendedDraw();
}

void TControlBorderQz::SetExtendedDraw(bool Value)
{
    FExtendedDrawStored = true;
    FExtendedDraw = Value;
    FGrid->RecreateWnd();
}

void TControlBorderQz::SetExtendedDrawStored(bool Value)
{
    if (FExtendedDrawStored == Value)
        return;
    FExtendedDrawStored = Value;
    // When storing is turned on, the present default becomes the stored value, so GetExtendedDraw
    // returns the same as before.
    FExtendedDraw = GetDefaultExtendedDraw();
    FGrid->Invalidate();
}

void TControlBorderQz::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    ChangeFrame([&] { FColor = Value; });
}

void TControlBorderQz::SetEdgeBorders(TEdgeBorders Value)
{
    if (FEdgeBorders == Value)
        return;
    ChangeFrame([&] { FEdgeBorders = Value; });
}

// Stores a value that shapes the frame: the frame is measured again, and
// the window made again when the default of ExtendedDraw changed with it.
void TControlBorderQz::ChangeFrame(const std::function<void()>& Store)
{
    // Has to be read before Store runs, since the default depends on the values being stored. On a
    // flat grid without Ctl3D and with all edges, going from clDefault to red turns it from false
    // to true and remakes the window; red to blue only measures the frame again.
    FOldDefaultExtendedDraw = GetDefaultExtendedDraw();
    Store();
    FGrid->FrameChanged();
    if (GetDefaultExtendedDraw() != FOldDefaultExtendedDraw)
        FGrid->RecreateWnd();
}

// ---------------------------------------------------------------------------
// The grid's side of the border

void TCustomDBAxisGridQz::CreateParams(TCreateParams& Params)
{
    TCustomGridQz::CreateParams(Params);
    FBorderWidth = 0;
    if (FBorder->GetExtendedDraw()) {
        // Both system borders are removed, or they would appear beside the frame the grid draws
        // itself.
        Params.Style &= ~DWORD(WS_BORDER);
        Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
        FBorderWidth = GetBorderStyle() == bsSingle ? 1 : 0;
    }
    Params.Style |= WS_CLIPCHILDREN;
}

void TCustomDBAxisGridQz::WMNCCalcSize(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // The base class has already put the client rectangle here, and the sides are taken off that
    // result. LParam points at a rectangle in both forms of the message, as NCCALCSIZE_PARAMS
    // begins with one.
    auto& inset = *reinterpret_cast<TRect*>(Message.Message.LParam);
    const TEdgeBorders sides = FBorder->GetEdgeBorders();
    if (sides.Contains(ebLeft))
        inset.Left += FBorderWidth;
    if (sides.Contains(ebTop))
        inset.Top += FBorderWidth;
    if (sides.Contains(ebRight))
        inset.Right += FBorderWidth;
    if (sides.Contains(ebBottom))
        inset.Bottom += FBorderWidth;
}

void TCustomDBAxisGridQz::WMNCPaint(TWMNCPaint& Message)
{
    inherited::Dispatch(Message.Message);
    FNonClientDC = HDC(Message.Message.WParam);
    PaintBorder();
    FNonClientDC = 0;
}

void TCustomDBAxisGridQz::PaintBorder()
{
    // Outside WMNCPaint the device context is 0, so a call from elsewhere draws nothing.
    if (FBorderWidth != 1 || !FNonClientDC)
        return;
    TRect r(0, 0, GetWidth(), GetHeight());
    const TEdgeBorders sides = FBorder->GetEdgeBorders();
    if (FBorder->GetColor() == clDefault) {
        UINT flags = 0;
        if (sides.Contains(ebLeft))
            flags |= BF_LEFT;
        if (sides.Contains(ebTop))
            flags |= BF_TOP;
        if (sides.Contains(ebRight))
            flags |= BF_RIGHT;
        if (sides.Contains(ebBottom))
            flags |= BF_BOTTOM;
        if (!GetCtl3D())
            flags |= BF_MONO;
        DrawEdge(FNonClientDC, r, BDR_SUNKENOUTER, flags);
        return;
    }
    const HPEN pen = CreatePen(PS_SOLID, 1, COLORREF(ColorToRGB(FBorder->GetColor())));
    const HGDIOBJ old = SelectObject(FNonClientDC, pen);
    auto line = [this](Integer X1, Integer Y1, Integer X2, Integer Y2) {
        MoveToEx(FNonClientDC, X1, Y1, nullptr);
        LineTo(FNonClientDC, X2, Y2);
    };
    // LineTo leaves out its end point, so each line runs one pixel past the last one wanted. With
    // a height of 20 this goes from y = 19 to -1 and paints rows 19 to 0.
    if (sides.Contains(ebLeft))
        line(r.Left, r.Bottom - 1, r.Left, r.Top - 1);
    if (sides.Contains(ebTop))
        line(r.Left, r.Top, r.Right, r.Top);
    if (sides.Contains(ebRight))
        line(r.Right - 1, r.Top, r.Right - 1, r.Bottom);
    if (sides.Contains(ebBottom))
        line(r.Right - 1, r.Bottom - 1, r.Left - 1, r.Bottom - 1);
    // The old pen goes back first, because GDI must not delete a pen that is still selected.
    SelectObject(FNonClientDC, old);
    DeleteObject(pen);
}
