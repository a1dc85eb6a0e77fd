// The classic 3-D look: DrawEdge and DrawFrameControl, drawn from the
// system colours with filled rectangles.
#include "WinGdi.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

void Fill(HDC dc, const TRect& r, Integer sysColor)
{
    if (!IsRectEmpty(r))
        FillRect(dc, r, GetSysColorBrush(sysColor));
}

void FillColor(HDC dc, const TRect& r, COLORREF color)
{
    if (IsRectEmpty(r))
        return;
    // The brush is made for this one fill and must be deleted here, unlike the system-owned brush
    // that Fill uses.
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, r, brush);
    DeleteObject(brush);
}

// Both members are system colour indices, not COLORREFs; Fill looks up their brushes.
struct RingColors {
    Integer TopLeft;
    Integer BottomRight;
};

// One ring of an edge on the flagged sides; the bottom and right side own
// the corners they share with the others.
void DrawRing(HDC dc, TRect& r, RingColors colors, UINT flags)
{
    // With all four sides flagged and r = {0, 0, 10, 10}, the left strip is {0, 0, 1, 9} and the
    // top {0, 0, 9, 1}, while right and bottom run the full 0 to 10.
    if (flags & BF_LEFT)
        Fill(dc, {r.Left, r.Top, r.Left + 1, r.Bottom - ((flags & BF_BOTTOM) ? 1 : 0)}, colors.TopLeft);
    if (flags & BF_TOP)
        Fill(dc, {r.Left, r.Top, r.Right - ((flags & BF_RIGHT) ? 1 : 0), r.Top + 1}, colors.TopLeft);
    if (flags & BF_RIGHT)
        Fill(dc, {r.Right - 1, r.Top, r.Right, r.Bottom}, colors.BottomRight);
    if (flags & BF_BOTTOM)
        Fill(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, colors.BottomRight);
    // r shrinks only after all four strips are drawn from its old bounds, and only on flagged
    // sides, so the next ring or the middle fill starts just inside this one.
    if (flags & BF_LEFT)
        ++r.Left;
    if (flags & BF_TOP)
        ++r.Top;
    if (flags & BF_RIGHT)
        --r.Right;
    if (flags & BF_BOTTOM)
        --r.Bottom;
}

RingColors OuterColors(UINT edge, UINT flags)
{
    if (flags & BF_MONO)
        return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
    if (flags & BF_FLAT)
        return {COLOR_BTNSHADOW, COLOR_BTNSHADOW};
    // DrawEdge asks for these colours only when an outer bit is set, so an edge that is not raised
    // here is sunken. BF_SOFT swaps the top-left colours of the outer and inner rings and leaves
    // the bottom-right ones alone.
    if (edge & BDR_RAISEDOUTER)
        return {(flags & BF_SOFT) ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    return {(flags & BF_SOFT) ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
}

RingColors InnerColors(UINT edge, UINT flags)
{
    if (flags & BF_MONO)
        return {COLOR_WINDOW, COLOR_WINDOW};
    if (flags & BF_FLAT)
        return {COLOR_BTNFACE, COLOR_BTNFACE};
    if (edge & BDR_RAISEDINNER)
        return {(flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    return {(flags & BF_SOFT) ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// The largest square centred in r.
TRect CenteredSquare(const TRect& r)
{
    // An odd remainder goes to the right or bottom: a 20 x 13 rectangle gives side 13, set 3
    // pixels from the left and 4 from the right.
    Integer side = std::min(r.Width(), r.Height());
    Integer left = r.Left + (r.Width() - side) / 2;
    Integer top = r.Top + (r.Height() - side) / 2;
    return Bounds(left, top, side, side);
}

// The classic check mark on a 9 x 9 grid (columns 1..7), scaled to inner.
void DrawCheckMark(HDC dc, const TRect& inner, COLORREF color)
{
    // Top row of each column's three-row bar; the stroke falls to its lowest point in the third
    // column, then climbs.
    static const Integer firstRow[7] = {3, 4, 5, 4, 3, 2, 1};
    Integer side = inner.Width();
    // Neighbouring cells compute their shared edge with the same rounding, so no gaps open between
    // columns. Side 9 gives one pixel per grid cell; at a very small side a cell can come out
    // empty and FillColor skips it.
    auto scale = [side](Integer v) { return v * side / 9; };
    for (Integer col = 0; col < 7; ++col) {
        TRect cell{inner.Left + scale(col + 1), inner.Top + scale(firstRow[col]), inner.Left + scale(col + 2),
                   inner.Top + scale(firstRow[col] + 3)};
        FillColor(dc, cell, color);
    }
}

void DrawCheckBox(HDC dc, const TRect& rect, UINT state)
{
    TRect box = CenteredSquare(rect);
    bool inactive = state & DFCS_INACTIVE;
    // The third state needs both flags; DFCS_BUTTON3STATE without DFCS_CHECKED draws as an
    // ordinary unchecked box.
    bool grayed = (state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED);
    UINT frame = (state & (DFCS_FLAT | DFCS_MONO)) ? (BF_RECT | BF_FLAT | BF_MONO) : BF_RECT;
    TRect inner = box;
    if (frame & BF_FLAT) {
        FrameRect(dc, inner, GetSysColorBrush((state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW));
        InflateRect(inner, -1, -1);
    } else {
        // BF_ADJUST hands back the area inside both rings, two pixels in on each side: a 13-pixel
        // box leaves 9, exactly the check mark's grid.
        DrawEdge(dc, inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    bool faceFill = inactive || (state & DFCS_PUSHED) || grayed;
    Fill(dc, inner, faceFill ? COLOR_BTNFACE : COLOR_WINDOW);
    if (state & DFCS_CHECKED)
        DrawCheckMark(dc, inner, GetSysColor(inactive || grayed ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
}

void DrawRadio(HDC dc, const TRect& rect, UINT state)
{
    TRect box = CenteredSquare(rect);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HBRUSH brush = CreateSolidBrush(GetSysColor((state & (DFCS_INACTIVE | DFCS_PUSHED)) ? COLOR_BTNFACE : COLOR_WINDOW));
    // The state is saved before anything is selected, so that RestoreDC takes the pen and brushes
    // out of the context; GDI objects must not be deleted while selected.
    Integer saved = SaveDC(dc);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    Ellipse(dc, box.Left, box.Top, box.Right, box.Bottom);
    if (state & DFCS_CHECKED) {
        HBRUSH dot = CreateSolidBrush(GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        SelectObject(dc, dot);
        SelectObject(dc, GetStockObject(NULL_PEN));
        // For a box from 0 to 13, d is 4 and the centre 6, so the dot spans 4 to 8. Adding d to
        // the left edge, not d / 2 to the centre, keeps an odd d at full width.
        Integer d = std::max(box.Width() / 3, 2);
        Integer cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
        Ellipse(dc, cx - d / 2, cy - d / 2, cx - d / 2 + d, cy - d / 2 + d);
        RestoreDC(dc, saved);
        DeleteObject(dot);
    } else {
        RestoreDC(dc, saved);
    }
    DeleteObject(pen);
    DeleteObject(brush);
}

// Face of a push, scroll or caption button.
void DrawButtonFace(HDC dc, TRect r, UINT state)
{
    // Flat wins over pushed and checked, which then leave the face unchanged.
    if (state & DFCS_FLAT) {
        Fill(dc, r, COLOR_BTNFACE);
        FrameRect(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
        DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
    } else {
        DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

enum class Direction { Up, Down, Left, Right };

// A filled triangle centred in r, pointing in dir.
void DrawArrow(HDC dc, const TRect& r, Direction dir, COLORREF color)
{
    Integer side = std::min(r.Width(), r.Height());
    // A side of 16 gives 4 rows and a base of 7, so the rows are 7, 5, 3 and 1 pixels long; the
    // odd base makes the tip a single pixel.
    Integer rows = std::max(1, (side + 1) / 4);
    Integer base = 2 * rows - 1;
    bool vertical = dir == Direction::Up || dir == Direction::Down;
    Integer x0 = r.Left + (r.Width() - (vertical ? base : rows)) / 2;
    Integer y0 = r.Top + (r.Height() - (vertical ? rows : base)) / 2;
    for (Integer i = 0; i < rows; ++i) {
        // i = 0 is the widest line. It lies first for Down and Right and last for Up and Left,
        // which puts the tip on the side pointed to.
        Integer row = (dir == Direction::Down || dir == Direction::Right) ? i : rows - 1 - i;
        TRect line = vertical ? TRect{x0 + i, y0 + row, x0 + base - i, y0 + row + 1}
                              : TRect{x0 + row, y0 + i, x0 + row + 1, y0 + base - i};
        FillColor(dc, line, color);
    }
}

void DrawGlyph(HDC dc, const TRect& r, UINT state, const std::function<void(const TRect&, COLORREF)>& glyph)
{
    TRect area = r;
    if (state & DFCS_PUSHED)
        OffsetRect(area, 1, 1);
    if (state & DFCS_INACTIVE) {
        // The highlight copy goes first, one pixel down and right, so the shadow copy covers all
        // but its rim and the glyph looks engraved.
        TRect light = area;
        OffsetRect(light, 1, 1);
        glyph(light, GetSysColor(COLOR_BTNHIGHLIGHT));
        glyph(area, GetSysColor(COLOR_BTNSHADOW));
    } else {
        glyph(area, GetSysColor(COLOR_BTNTEXT));
    }
}

// Three diagonal ridges from the bottom-right corner (bottom-left when
// mirrored): a light line followed by two shadow lines each, set pixel by
// pixel so that the mirrored grip is the exact mirror image.
void DrawSizeGrip(HDC dc, const TRect& r, bool Mirrored)
{
    Fill(dc, r, COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    Integer side = std::min(r.Width(), r.Height());
    for (Integer d = 1; d < side; ++d) {
        // d counts diagonals out from the corner, each d pixels long: 1 is light, 2 and 3 shadow,
        // 4 is left as face colour, then the pattern repeats.
        Integer phase = d % 4;
        if (phase == 0)
            continue;
        for (Integer i = 0; i < d; ++i) {
            const Integer x = Mirrored ? r.Left + d - 1 - i : r.Right - d + i;
            SetPixel(dc, x, r.Bottom - 1 - i, phase == 1 ? light : shadow);
        }
    }
}

void DrawCloseCross(HDC dc, const TRect& r, COLORREF color)
{
    Integer side = std::min(r.Width(), r.Height());
    Integer size = std::max(side / 2 - 1, 3);
    Integer x0 = r.Left + (r.Width() - size) / 2, y0 = r.Top + (r.Height() - size) / 2;
    for (Integer i = 0; i < size; ++i) {
        // Each row has two pixels of either stroke: at size 7 the first row fills columns 0-1 and
        // 6-7, the middle row only 3-4.
        FillColor(dc, {x0 + i, y0 + i, x0 + i + 2, y0 + i + 1}, color);
        FillColor(dc, {x0 + size - 2 - i + 1, y0 + i, x0 + size - i + 1, y0 + i + 1}, color);
    }
}

} // namespace

bool DrawEdge(HDC dc, TRect& rect, UINT edge, UINT flags)
{
    // Drawing works on a copy, so the caller's rect changes only with BF_ADJUST; the outer ring
    // must come first because it shrinks r for the inner one.
    TRect r = rect;
    if (edge & BDR_OUTER)
        DrawRing(dc, r, OuterColors(edge, flags), flags);
    if (edge & BDR_INNER)
        DrawRing(dc, r, InnerColors(edge, flags), flags);
    if (flags & BF_MIDDLE)
        Fill(dc, r, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
    if (flags & BF_ADJUST)
        rect = r;
    return true;
}

bool DrawFrameControl(HDC dc, TRect& rect, UINT type, UINT state)
{
    switch (type) {
    case DFC_BUTTON:
        if (state & DFCS_BUTTONPUSH)
            DrawButtonFace(dc, rect, state);
        else if (state & DFCS_BUTTONRADIO)
            DrawRadio(dc, rect, state);
        else
            DrawCheckBox(dc, rect, state);
        break;
    case DFC_SCROLL: {
        // The low byte holds the kind of scroll control; masking off the flags above it, such as
        // DFCS_PUSHED, lets the kinds be compared for equality.
        UINT kind = state & 0xFF;
        if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
            DrawSizeGrip(dc, rect, kind == DFCS_SCROLLSIZEGRIPRIGHT);
            break;
        }
        DrawButtonFace(dc, rect, state);
        // Down is also the fallback for a kind not tested here.
        Direction dir = kind == DFCS_SCROLLUP     ? Direction::Up
                        : kind == DFCS_SCROLLLEFT ? Direction::Left
                        : kind == DFCS_SCROLLRIGHT ? Direction::Right
                                                   : Direction::Down;
        DrawGlyph(dc, rect, state, [&](const TRect& r, COLORREF c) { DrawArrow(dc, r, dir, c); });
        break;
    }
    case DFC_CAPTION:
        DrawButtonFace(dc, rect, state);
        DrawGlyph(dc, rect, state, [&](const TRect& r, COLORREF c) { DrawCloseCross(dc, r, c); });
        break;
    default:
        return false;
    }
    // Done after drawing, so the control fills the whole rectangle and the caller gets back the
    // area two pixels inside it.
    if ((state & DFCS_ADJUSTRECT) && type == DFC_BUTTON)
        InflateRect(rect, -2, -2);
    return true;
}
