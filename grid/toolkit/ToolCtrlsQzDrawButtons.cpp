// Button faces and pictures (drop-down, ellipsis, spin, plus/minus,
// triangle, check box), their bitmap cache and the button sizes.
//
// With themes on, faces, drop-down and spin buttons and check boxes are the
// theme services' elements; glyphs drawn over a face step their colours.
#include "ToolCtrlsQzDrawHelpers_p.h"
#include "Math.h"
#include "Themes.h"
#include "Windows.h"

using namespace drawqz;

namespace {

// Draws buttons in layers. DrawButtonControl settles the layout and calls DrawPicture, which
// either blits a cached bitmap or paints directly; the cache fills its bitmaps through the same
// PaintSingleButton and PaintCheckBox. Flat buttons without themes hide their 3-D border by
// painting the picture oversized, so that the canvas edge or a clip cuts the border off, and then
// put a frame in its place. Face painting shrinks the rectangle it is given to the content area,
// which the ellipsis and plus/minus painters use to place their glyphs.
bool FlatClassic(bool Flat) { return Flat && !ThemesEnabledQz(); }

TThemedState ThemedState(bool Enabled, bool Pressed, bool Hot)
{
    // Disabled wins over pressed, and pressed over hot.
    return !Enabled ? tsDisabled : Pressed ? tsPressed : Hot ? tsHot : tsNormal;
}

void DrawThemed(HDC DC, TThemedElement Element, TThemedState State, const TRect& Rect)
{
    ThemeServices()->DrawElement(DC, Element, State, Rect);
}

// The largest square in Rect, trimmed equally from the longer side; the
// odd pixel comes off the right or the bottom.
TRect SquareIn(const TRect& Rect)
{
    const Integer w = Rect.Width(), h = Rect.Height();
    // For 20 by 13 the difference is 7: 3 pixels come off the left and 4 off the right.
    if (w > h)
        return Bounds(Rect.Left + (w - h) / 2, Rect.Top, h, h);
    return Bounds(Rect.Left, Rect.Top + (h - w) / 2, w, w);
}

UINT FrameControlFlags(bool Pressed, bool Flat, bool Enabled)
{
    return (Pressed ? UINT(DFCS_PUSHED) : 0u) | (Flat ? UINT(DFCS_FLAT) : 0u) | (Enabled ? 0u : UINT(DFCS_INACTIVE));
}

void DrawRaisedFrame(HDC DC, TRect Rect, bool Pressed)
{
    DrawEdge(DC, Rect, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

// The glyph's filled shapes: row by row as colour steps under themes;
// classic in button text, or, disabled, embossed (highlight one pixel
// right and down, then shadow).
void PaintGlyphShapes(TCanvas* Canvas, std::span<const TRect> Shapes, bool Enabled)
{
    const HDC dc = Canvas->GetHandle();
    if (ThemesEnabledQz()) {
        const TColor from = Enabled ? BlendColorsByPercent(cl3DDkShadow, clBlack, 30) : clGrayText;
        const TColor to = Enabled ? cl3DDkShadow : BlendColorsByPercent(clGrayText, clWhite, 30);
        for (const TRect& shape : Shapes) {
            std::vector<TPoint> rows;
            // Each row is a pair of points whose end lies one past the last pixel. Every shape
            // gets a gradient of its own, from its first row to its last.
            for (Integer y = 0; y < shape.Height(); ++y)
                rows.insert(rows.end(), {Point(0, y), Point(shape.Width(), y)});
            DrawGradientSegments(Canvas, shape.TopLeft(), rows, from, to);
        }
        return;
    }
    // All highlights are painted before any shadow. The two bars of a plus overlap, and a
    // highlight painted later would cut into the other bar.
    if (!Enabled)
        for (const TRect& shape : Shapes) {
            TRect moved = shape;
            OffsetRect(moved, 1, 1);
            FillSolid(dc, moved, clBtnHighlight);
        }
    for (const TRect& shape : Shapes)
        FillSolid(dc, shape, Enabled ? clBtnText : clBtnShadow);
}

// Draws a picture at Rect: a blit of the cached bitmap, or drawn directly.
void DrawPicture(TCanvas* Canvas, const TRect& Rect, TButtonDrawKindQz Kind, Integer Half, bool Pressed, bool Flat,
                 bool Hot, bool Enabled, Integer CheckState)
{
    if (!UseButtonsBitmapCacheQz) {
        if (Kind == bdkCheckBoxQz)
            PaintCheckBox(Canvas->GetHandle(), Rect, CheckState, Enabled, Flat, Pressed, Hot);
        else
            PaintSingleButton(Canvas, Kind, Rect, Half, Pressed, Hot, Flat, Enabled);
        return;
    }
    // The key holds every argument that the painters receive. BackColor is not among them, so a
    // picture must not depend on it, and callers paint their background parts themselves after the
    // blit.
    TButtonBitmapKeyQz key;
    key.Size = {Rect.Width(), Rect.Height()};
    key.Kind = Byte(Kind);
    key.Flat = Flat;
    key.Pressed = Pressed;
    key.Hot = Hot;
    key.Enabled = Enabled;
    key.Half = Byte(Half);
    key.CheckState = Byte(CheckState);
    TBitmap* bitmap = ButtonsBitmapCache()->GetButtonBitmap(key);
    StretchBlt(Canvas->GetHandle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
               bitmap->GetCanvas()->GetHandle(), 0, 0, bitmap->GetWidth(), bitmap->GetHeight(), SRCCOPY);
}

void DrawCheckBoxControl(TCanvas* Canvas, const TRect& Rect, TColor BackColor, bool Pressed, bool Flat, bool Hot,
                         bool Enabled, Integer CheckState)
{
    TRect box = SquareIn(Rect);
    // One pixel on each side is left free here for the frame drawn below, where the box is grown
    // back.
    if (FlatClassic(Flat))
        InflateRect(box, -1, -1);
    DrawPicture(Canvas, box, bdkCheckBoxQz, 0, Pressed, Flat, Hot, Enabled, CheckState);
    if (!Flat)
        return;
    const HDC dc = Canvas->GetHandle();
    if (FlatClassic(Flat))
        InflateRect(box, 1, 1);
    // A hot box without themes gets a sunken edge instead of the BackColor frame. With themes the
    // box was not shrunk, and the frame covers the outermost ring, which PaintCheckBox leaves
    // unpainted.
    if (Hot && FlatClassic(Flat))
        DrawEdge(dc, box, BDR_SUNKENOUTER, BF_RECT);
    else
        FrameSolid(dc, box, BackColor);
}

// The two halves of a spin pair, equal in height. The rows between them
// (the middle row of an odd height; one more on each side when flat
// classic) take BackColor, drawn last over the halves' oversized borders.
void DrawSpinPair(TCanvas* Canvas, const TRect& Rect, TColor BackColor, TButtonDrawKindQz Kind, Integer PressedHalf,
                  bool Flat, bool Hot, bool Enabled, bool FlatClassicLook)
{
    // For height 21 each half has 10 rows and row 10 is left between them. In the flat classic
    // look the halves lose one row each, so three rows are left.
    const Integer half = Rect.Height() / 2;
    TRect top{Rect.Left, Rect.Top, Rect.Right, Rect.Top + half};
    TRect bottom{Rect.Left, Rect.Bottom - half, Rect.Right, Rect.Bottom};
    if (FlatClassicLook) {
        top.Bottom -= 1;
        bottom.Top += 1;
    }
    // Two numberings meet here: PressedHalf is 0 for none, 1 for the top and 2 for the bottom,
    // while the Half passed on is 0 for the top and 1 for the bottom.
    DrawPicture(Canvas, top, Kind, 0, PressedHalf == 1, Flat, Hot, Enabled, 0);
    DrawPicture(Canvas, bottom, Kind, 1, PressedHalf == 2, Flat, Hot, Enabled, 0);
    const TRect middle{Rect.Left, top.Bottom, Rect.Right, bottom.Top};
    if (middle.Height() > 0)
        FillSolid(Canvas->GetHandle(), middle, BackColor);
}

} // namespace

// ---------------------------------------------------------------------------
// Faces

// Hot and Enabled choose the theme element's state; the classic face
// does not show them. A flat themed face is a toolbar button, drawn hot
// when it is neither pressed nor disabled.
void DrawButtonFace(TCanvas* Canvas, TRect& Rect, TColor BackColor, bool Pressed, bool Flat, bool Hot, bool Enabled)
{
    // Rect goes in as the button and comes out as its content area: 2 pixels smaller per side, or
    // 1 for the flat classic face.
    const HDC dc = Canvas->GetHandle();
    if (ThemesEnabledQz()) {
        // clNone leaves whatever is already on the canvas beneath the theme element.
        if (BackColor != clNone)
            FillSolid(dc, Rect, BackColor);
        if (Flat)
            DrawThemed(dc, teToolBarButton, ThemedState(Enabled, Pressed, true), Rect);
        else
            DrawThemed(dc, teButton, ThemedState(Enabled, Pressed, Hot), Rect);
        InflateRect(Rect, -2, -2);
        return;
    }
    if (Flat) {
        FillSolid(dc, Rect, clBtnFace);
        InflateRect(Rect, -1, -1);
        return;
    }
    TRect edge = Rect;
    // BF_MIDDLE also fills the interior, so BackColor plays no part in the classic face.
    DrawEdge(dc, edge, Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    InflateRect(Rect, -2, -2);
}

void DrawButtonBackground(TCanvas* Canvas, TRect& Rect, TColor BackColor, bool Pressed, bool Flat, bool Hot,
                          bool Enabled)
{
    if (!FlatClassic(Flat)) {
        DrawButtonFace(Canvas, Rect, BackColor, Pressed, Flat, Hot, Enabled);
        return;
    }
    // The face is drawn larger so that its border falls outside the clip;
    // the clip keeps it inside the button.
    const TRect button = Rect;
    const Integer grow = Hot ? 1 : 2;
    const TSavedClipQz saved = IntersectCanvasClip(Canvas, Hot ? Inflated(button, -1, -1) : button);
    // Rect still ends up one pixel smaller on each side, as after a plain flat face. With 0..20
    // and not hot it grows to -2..22, the face takes it to -1..21, and the last step gives 1..19.
    // A hot button passes through -1..21 and 0..20 to the same 1..19.
    InflateRect(Rect, grow, grow);
    DrawButtonFace(Canvas, Rect, BackColor, Pressed, Flat, Hot, Enabled);
    InflateRect(Rect, -grow, -grow);
    RestoreCanvasClip(Canvas, saved);
    // Drawn after the clip is restored, because this ring lies outside the clip. The saved copy is
    // used since Rect has shrunk by now.
    if (Hot)
        DrawRaisedFrame(Canvas->GetHandle(), button, Pressed);
}

// ---------------------------------------------------------------------------
// Whole buttons

void DrawButtonControl(TCanvas* Canvas, const TRect& Rect, TColor BackColor, TButtonDrawKindQz Kind,
                       Integer PressedHalf, bool Flat, bool Hot, bool Enabled, Integer CheckState)
{
    // For a check box or a single button any PressedHalf other than 0 means pressed; only the spin
    // kinds tell 1 from 2.
    if (Kind == bdkCheckBoxQz) {
        DrawCheckBoxControl(Canvas, Rect, BackColor, PressedHalf != 0, Flat, Hot, Enabled, CheckState);
        return;
    }
    // A hot button is left out: it keeps the full rectangle, and PaintSingleButton draws a raised
    // edge around its pictures.
    const bool flatClassic = FlatClassic(Flat) && !Hot;
    TRect inner = Rect;
    TSavedClipQz saved;
    if (flatClassic) {
        InflateRect(inner, -1, -1);
        // A cached blit stays within its target, but direct painting grows the picture by 2 pixels
        // and needs this clip. The flag must keep its value until the restore below, which tests
        // it again.
        if (!UseButtonsBitmapCacheQz)
            saved = IntersectCanvasClip(Canvas, inner);
    }
    if (Kind == bdkUpDownQz || Kind == bdkAltUpDownQz)
        DrawSpinPair(Canvas, inner, BackColor, Kind, PressedHalf, Flat, Hot, Enabled, flatClassic);
    else
        DrawPicture(Canvas, inner, Kind, 0, PressedHalf != 0, Flat, Hot, Enabled, 0);
    if (flatClassic) {
        if (!UseButtonsBitmapCacheQz)
            RestoreCanvasClip(Canvas, saved);
        // The frame lies on the ring outside inner, so it can be drawn only after the clip is
        // gone.
        FrameSolid(Canvas->GetHandle(), Rect, BackColor);
    }
}

void PaintSingleButton(TCanvas* Canvas, TButtonDrawKindQz Kind, const TRect& Rect, Integer Half, bool Pressed,
                       bool Hot, bool Flat, bool Enabled)
{
    // A flat classic picture is drawn larger so that its 3-D border falls
    // outside the button (outside the clip when hot).
    const bool flatClassic = FlatClassic(Flat);
    const bool clipped = flatClassic && Hot;
    TSavedClipQz saved;
    if (clipped)
        saved = IntersectCanvasClip(Canvas, Inflated(Rect, -1, -1));
    // A 20 by 20 button is painted as 24 by 24, or as 22 by 22 when hot. The overhang is cut off
    // by the edge of the cache bitmap, by the clip set in DrawButtonControl or, when hot, by the
    // clip above.
    const Integer grow = flatClassic ? (Hot ? 1 : 2) : 0;
    const TRect r = Inflated(Rect, grow, grow);
    switch (Kind) {
    case bdkDropDownQz: PaintDropDownArrowButton(Canvas->GetHandle(), r, Enabled, Pressed, Hot, Flat); break;
    case bdkEllipsisQz: PaintEllipsisButton(Canvas, r, Enabled, Pressed, Flat, Hot); break;
    case bdkUpDownQz: PaintUpDownHalfButton(Canvas, r, Enabled, Half, Pressed, Hot, Flat); break;
    case bdkPlusQz:
    case bdkMinusQz: PaintPlusMinusButton(Canvas, r, Enabled, Pressed, Hot, Flat, Kind == bdkPlusQz); break;
    // The drop-down triangle points down whatever Half says; for the spin kind Half 1 is the
    // downward one.
    case bdkAltDropDownQz: PaintTriangleArrowButton(Canvas, Kind, r, true, Pressed, Flat, Hot, Enabled); break;
    case bdkAltUpDownQz: PaintTriangleArrowButton(Canvas, Kind, r, Half == 1, Pressed, Flat, Hot, Enabled); break;
    // Nothing is drawn for this kind: check boxes go to PaintCheckBox, chosen by DrawPicture and
    // by the cache.
    case bdkCheckBoxQz: break;
    }
    if (clipped) {
        RestoreCanvasClip(Canvas, saved);
        // The edge lies on the ring that the clip shut out, so it has to follow the restore.
        DrawRaisedFrame(Canvas->GetHandle(), Rect, Pressed);
    }
}

// ---------------------------------------------------------------------------
// Pictures

void PaintDropDownArrowButton(HDC DC, const TRect& Rect, bool Enabled, bool Pressed, bool Hot, bool Flat)
{
    if (ThemesEnabledQz()) {
        DrawThemed(DC, teComboDropDown, ThemedState(Enabled, Pressed, Hot), Rect);
        return;
    }
    TRect r = Rect;
    DrawFrameControl(DC, r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | FrameControlFlags(Pressed, Flat, Enabled));
}

void PaintUpDownHalfButton(TCanvas* Canvas, const TRect& Rect, bool Enabled, Integer Half, bool Pressed, bool Hot,
                           bool Flat)
{
    if (ThemesEnabledQz()) {
        DrawThemed(Canvas->GetHandle(), Half == 0 ? teSpinUp : teSpinDown, ThemedState(Enabled, Pressed, Hot), Rect);
        return;
    }
    TRect r = Rect;
    DrawFrameControl(Canvas->GetHandle(), r, DFC_SCROLL,
                     (Half == 0 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) | FrameControlFlags(Pressed, Flat, Enabled));
}

void PaintEllipsisButton(TCanvas* Canvas, const TRect& Rect, bool Enabled, bool Pressed, bool Flat, bool Hot)
{
    TRect c = Rect;
    // From here on c is the content area, and the dots are sized and centred by it.
    DrawButtonFace(Canvas, c, clBtnFace, Pressed, Flat, Hot, Enabled);
    const Integer w = c.Width(), h = c.Height();
    const Integer size = w > 7 ? 2 : 1;
    const Integer gap = w < 12 ? 1 : 2;
    const Integer shift = Pressed ? 1 : 0;
    // x is the left side of the middle dot. A content width of 14 from 0 gives size 2, gap 2 and x
    // = 6, so the dots start at 2, 6 and 10, with 2 pixels free at both ends. A pressed button
    // moves them one pixel right and down.
    const Integer x = c.Left + w / 2 + shift - size / 2;
    const Integer y = c.Top + h / 2 + shift - size / 2;
    const Integer step = gap + size;
    const TRect dots[] = {Bounds(x - step, y, size, size), Bounds(x, y, size, size), Bounds(x + step, y, size, size)};
    PaintGlyphShapes(Canvas, dots, Enabled);
}

void PaintPlusMinusButton(TCanvas* Canvas, const TRect& Rect, bool Enabled, bool Pressed, bool Hot, bool Flat,
                          bool IsPlus)
{
    TRect c = Rect;
    DrawButtonFace(Canvas, c, clBtnFace, Pressed, Flat, Hot, Enabled);
    const Integer w0 = c.Width(), h0 = c.Height();
    const Integer m = std::min(w0, h0);
    Integer w = std::max(m * 4 / 7, 1);
    const Integer h = std::max(w / 3, 1);
    if (Flat)
        w -= 1;
    // Bar length and content side need the same parity, or the bar could not be centred exactly.
    if (w % 2 != m % 2)
        w += 1;
    // For a plus, parity with the thickness matters more, so that the upright bar crosses the
    // exact middle. With m = 13, not flat, w is 7 and h is 2; w becomes 6, which leaves 2 pixels
    // on either side of the upright bar.
    if (IsPlus && w % 2 != h % 2)
        w += m < 12 ? 1 : -1;
    const Integer shift = Pressed ? 1 : 0;
    const TRect bar = Bounds(c.Left + (w0 - w) / 2 + shift, c.Top + (h0 - h) / 2 + shift, w, h);
    const Integer d = w / 2 - h / 2;
    // The second shape is the first turned by 90 degrees about the same centre; d is the distance
    // from the bar's end to the upright bar. A minus passes only the first shape on.
    const TRect shapes[] = {bar, Bounds(bar.Left + d, bar.Top - d, h, w)};
    PaintGlyphShapes(Canvas, std::span<const TRect>(shapes, IsPlus ? 2 : 1), Enabled);
}

void PaintTriangleArrowButton(TCanvas* Canvas, TButtonDrawKindQz Kind, const TRect& Rect, bool Down, bool Pressed,
                              bool Flat, bool Hot, bool Enabled)
{
    const bool themed = ThemesEnabledQz();
    TRect r = Rect;
    // Each half of a themed pair grows one pixel towards the other. The triangle is centred in the
    // grown rectangle too.
    if (themed && Kind == bdkAltUpDownQz) {
        if (Down)
            r.Top -= 1;
        else
            r.Bottom += 1;
    }
    TRect face = r;
    DrawButtonFace(Canvas, face, clBtnFace, Pressed, Flat, Hot, Enabled);

    const Integer c = std::min(r.Width(), r.Height());
    // The width d is always odd, so the tip is a single pixel, and e rows lead to it. For c = 17,
    // d is 7 and e is 4, with rows of 7, 5, 3 and 1 pixels.
    const Integer d = c >= 19 ? 9 : c >= 16 ? 7 : (c > 11 || themed) ? 5 : 3;
    const Integer e = d / 2 + 1;
    const Integer shift = Pressed ? 1 : 0;
    // The shift rounds down for negative sums as well, where a division would round towards zero
    // and move the glyph. Grown rectangles can have negative coordinates.
    const TPoint origin{((r.Left + r.Right - d) >> 1) + shift, ((r.Top + r.Bottom - e) >> 1) + shift};
    std::vector<TPoint> rows;
    for (Integer i = 0; i < e; ++i) {
        if (Down)
            rows.insert(rows.end(), {Point(i, i), Point(d - i, i)});
        else
            rows.insert(rows.end(), {Point(d / 2 - i, i), Point(d / 2 + i + 1, i)});
    }
    TColor first, last;
    if (themed) {
        first = Enabled ? BlendColorsByPercent(cl3DDkShadow, clBlack, 30) : clGrayText;
        last = Enabled ? cl3DDkShadow : BlendColorsByPercent(clGrayText, clWhite, 30);
        // Rows run from top to bottom, so an upward triangle starts at its tip. The swap keeps the
        // first colour on the wide base in both directions.
        if (!Down)
            std::swap(first, last);
    } else {
        first = last = Enabled ? clWindowText : clGrayText;
    }
    DrawGradientSegments(Canvas, origin, rows, first, last);
}

namespace {

// The check-box picture in Square: the theme element, or the classic frame
// control, drawn one pixel larger on every side when flat classic.
void DrawCheckBoxPicture(HDC DC, const TRect& Square, Integer CheckState, bool Enabled, bool Flat, bool Pressed,
                         bool Hot)
{
    if (ThemesEnabledQz()) {
        const TThemedElement element = CheckState == cbCheckedQz  ? teCheckBoxChecked
                                       : CheckState == cbGrayedQz ? teCheckBoxMixed
                                                                  : teCheckBoxUnchecked;
        DrawThemed(DC, element, ThemedState(Enabled, Pressed, Hot), Square);
        return;
    }
    // The mixed state is the three-state style combined with the checked flag.
    const UINT checked = CheckState == cbCheckedQz  ? UINT(DFCS_CHECKED)
                         : CheckState == cbGrayedQz ? UINT(DFCS_CHECKED | DFCS_BUTTON3STATE)
                                                    : 0u;
    const UINT state =
        DFCS_BUTTONCHECK | checked | (Enabled ? 0u : UINT(DFCS_INACTIVE)) | (Pressed ? UINT(DFCS_PUSHED) : 0u);
    // The extra pixel pushes the border outside the clip that PaintCheckBox has set.
    TRect picture = Flat ? Inflated(Square, 1, 1) : Square;
    DrawFrameControl(DC, picture, DFC_BUTTON, state);
}

} // namespace

void PaintCheckBox(HDC DC, const TRect& Rect, Integer CheckState, bool Enabled, bool Flat, bool Pressed, bool Hot)
{
    const TRect square = SquareIn(Rect);
    if (!Flat) {
        DrawCheckBoxPicture(DC, square, CheckState, Enabled, Flat, Pressed, Hot);
        return;
    }
    // Flat: the picture's border is drawn outside the clip and a one-pixel
    // frame takes its place.
    const bool classic = !ThemesEnabledQz();
    // For a square 0..13 the clip is 1..12 without themes and 2..11 with them.
    const Integer inset = classic ? -1 : -2;
    const HRGN saved = IntersectDCClip(DC, Inflated(square, inset, inset));
    DrawCheckBoxPicture(DC, square, CheckState, Enabled, Flat, Pressed, Hot);
    RestoreDCClip(DC, saved);
    // The frame runs along the edge of 1..12 in that example. With themes this ring lies outside
    // the clip, so the clip must be restored first; without them the frame paints over the
    // picture's outer ring.
    FrameSolid(DC, Inflated(square, -1, -1), classic && Hot ? clBtnFace : clBtnShadow);
}

// ---------------------------------------------------------------------------
// The picture cache

TBitmap* TButtonsBitmapCache::GetButtonBitmap(TButtonBitmapKeyQz Key)
{
    // Negative sizes become 0 before the search, so they share one entry and the bitmap never gets
    // a negative size.
    Key.Size = {std::max(Key.Size.cx, 0), std::max(Key.Size.cy, 0)};
    // The search is linear, and nothing is removed here: each new combination of size and state
    // adds a bitmap that stays until the cache is cleared.
    for (const Entry& entry : FEntries)
        if (entry.Key == Key)
            return entry.Bitmap.get();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Key.Size.cx, Key.Size.cy);
    const TRect r{0, 0, Key.Size.cx, Key.Size.cy};
    const auto kind = TButtonDrawKindQz(Key.Kind);
    if (kind == bdkCheckBoxQz)
        PaintCheckBox(bitmap->GetCanvas()->GetHandle(), r, Key.CheckState, Key.Enabled, Key.Flat, Key.Pressed,
                      Key.Hot);
    else
        PaintSingleButton(bitmap->GetCanvas(), kind, r, Key.Half, Key.Pressed, Key.Hot, Key.Flat, Key.Enabled);
    // The entry is added only after painting has finished, so an exception leaves no half-painted
    // picture behind. The bitmap is allocated on its own, so pointers handed out earlier outlive
    // growth of the list; callers must not delete them.
    FEntries.push_back({Key, std::move(bitmap)});
    return FEntries.back().Bitmap.get();
}

// ---------------------------------------------------------------------------
// Sizes

TRect CalcCheckBoxRect(const TRect& Rect, TAlignment Alignment, TTextLayout Layout)
{
    const TSize box = DefaultCheckBoxSizeQz();
    const Integer cellW = Rect.Width(), cellH = Rect.Height();
    // The box is cut down to the cell when the cell is smaller, and a negative cell size counts as
    // 0.
    const Integer w = std::max(0, std::min(box.cx, cellW));
    const Integer h = std::max(0, std::min(box.cy, cellH));
    Integer left = Rect.Left, top = Rect.Top;
    // Left alignment, or a box as wide as the cell, keeps the cell's left side. Centring 13 in 20
    // gives 10 - 6, so 4 pixels stay free on the left and 3 on the right.
    if (cellW > w) {
        if (Alignment == taRightJustify)
            left = Rect.Right - w;
        else if (Alignment == taCenter)
            left = Rect.Left + cellW / 2 - w / 2;
    }
    if (cellH > h) {
        if (Layout == tlCenter)
            top = Rect.Top + cellH / 2 - h / 2;
        else if (Layout == tlBottom)
            top = Rect.Bottom - h;
    }
    return Bounds(left, top, w, h);
}

Integer CalcDefaultEditButtonWidth()
{
    // The text height is that of the font selected in the screen's context, which must be released
    // after use.
    const HDC dc = GetDC(0);
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    ReleaseDC(0, dc);
    // Two thirds of the text height: 16 gives 10.67, rounded to 11. With themes the width is made
    // even, here 12; without them it is made odd and stays 11.
    Integer width = Integer(Round(tm.tmHeight * 2 / Extended(3)));
    const bool wantEven = ThemesEnabledQz();
    if ((width % 2 == 0) != wantEven)
        width += 1;
    // The cap comes last, so a narrow scroll bar width wins over the parity chosen above.
    return std::min(width, GetSystemMetrics(SM_CXVSCROLL));
}

// A flat button is a third wider: 12 becomes 16.
Integer FlatButtonWidth(Integer Width, bool Flat) { return Flat ? Integer(Round(Width * 4 / Extended(3))) : Width; }
