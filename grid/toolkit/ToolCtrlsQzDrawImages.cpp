// Images of image lists and graphics placed in rectangles, and the tree
// glyphs and dotted lines of tree views.
#include "ToolCtrlsQzDrawHelpers_p.h"
#include "Math.h"
#include "Themes.h"

using namespace drawqz;

// ---------------------------------------------------------------------------
// Images

void DrawImageListImage(HDC DC, Integer X, Integer Y, TCustomImageList* Images, Integer ImageIndex, bool Selected)
{
    // A list whose handle has not been allocated draws nothing, just like a missing list.
    if (!Images || !Images->HandleAllocated())
        return;
    UINT style = Images->GetImageType() == itMask ? ILD_MASK : ILD_NORMAL;
    if (Selected)
        style |= ILD_SELECTED;
    // ILD_SELECTED blends the image with this colour, so a selected image takes on the highlight
    // colour; the list's own blend colour is passed otherwise.
    const COLORREF blend = ColorToRGBOrNone(Selected ? SysColor(clHighlight) : Images->GetBlendColor());
    // Zero for both width and height makes ImageList_DrawEx draw the image at its full size.
    ImageList_DrawEx(Images->GetHandle(), ImageIndex, DC, X, Y, 0, 0, ColorToRGBOrNone(Images->GetBkColor()), blend,
                     style);
}

namespace {

// Shared edges count as inside, so an image that exactly fills its rectangle needs no clipping.
bool RectInside(const TRect& Inner, const TRect& Outer)
{
    return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
           Inner.Bottom <= Outer.Bottom;
}

} // namespace

// Centres by halving the space left over, which may be negative. In a rectangle from 0 to 20 an
// image 16 wide starts at 2, while one 24 wide starts at -2, sticks out on both sides and has to
// be clipped.
void DrawImageCentered(HDC DC, const TRect& Rect, TCustomImageList* Images, bool Selected, Integer ImageIndex)
{
    if (!Images)
        return;
    const Integer w = Images->GetWidth(), h = Images->GetHeight();
    const TRect image = Bounds((Rect.Left + Rect.Right - w) / 2, (Rect.Top + Rect.Bottom - h) / 2, w, h);
    const bool clip = !RectInside(image, Rect);
    // The clip region is touched only when the image sticks out; the same flag guards the restore
    // below, so the two calls must stay paired.
    const HRGN saved = clip ? IntersectDCClip(DC, Rect) : 0;
    DrawImageListImage(DC, image.Left, image.Top, Images, ImageIndex, Selected);
    if (clip)
        RestoreDCClip(DC, saved);
}

// VisibleRect only decides whether anything is drawn at all; the clipping further down is against
// Rect.
void DrawClippedImage(TCustomImageList* ImageList, TGraphic* Graphic, TCanvas* Canvas, const TRect& VisibleRect,
                      TAlignment Alignment, Integer DX, Integer ImageIndex, const TRect& Rect)
{
    TRect visible;
    if (!IntersectRect(visible, Rect, VisibleRect))
        return;
    if (!ImageList && !Graphic)
        return;
    // The image list wins when both sources are given, and the size must come from the one that is
    // drawn below.
    const Integer w = ImageList ? ImageList->GetWidth() : Graphic->GetWidth();
    const Integer h = ImageList ? ImageList->GetHeight() : Graphic->GetHeight();
    // DX moves the image to the right under every alignment. With Rect from 0 to 100, an image 16
    // wide and DX 2, x is 2 for left, 86 for right and 44 for centred; the right-aligned one then
    // ends at 102 and is clipped.
    const Integer x = Alignment == taLeftJustify    ? Rect.Left + DX
                      : Alignment == taRightJustify ? Rect.Right - w + DX
                                                    : (Rect.Left + Rect.Right - w) / 2 + DX;
    const Integer y = (Rect.Top + Rect.Bottom - h) / 2;
    const bool clip = !RectInside(Bounds(x, y, w, h), Rect);
    TSavedClipQz saved;
    if (clip)
        saved = IntersectCanvasClip(Canvas, Rect);
    if (ImageList)
        DrawImageListImage(Canvas->GetHandle(), x, y, ImageList, ImageIndex, false);
    else
        Canvas->Draw(x, y, Graphic);
    if (clip)
        RestoreCanvasClip(Canvas, saved);
}

// ---------------------------------------------------------------------------
// Tree glyphs

void PaintDottedSegment(TCanvas* Canvas, const TPoint& Start, Integer Length, bool Parity, bool Horizontal)
{
    // Dots lie two pen widths apart, so a pen one pixel wide marks every second pixel.
    const Integer step = 2 * std::max(Canvas->GetPen()->GetWidth(), 1);
    TPoint start = Start;
    Integer length = Length;
    // Starts only on a pixel whose coordinate sum has the wanted parity, moving one pixel along
    // the line if needed. Segments drawn separately thus fall on one common checkerboard and their
    // dots meet without doubling or gaps.
    if (((start.X + start.Y) & 1) != Integer(Parity)) {
        (Horizontal ? start.X : start.Y) += 1;
        length -= 1;
    }
    if (length <= 0)
        return;
    // With step 2 an odd length needs one more dot: length 5 gives dots at 0, 2 and 4, length 4
    // gives them at 0 and 2.
    const Integer count = length / step + length % 2;
    std::vector<TPoint> points;
    for (Integer i = 0; i < count; ++i) {
        const TPoint dot = Horizontal ? Point(start.X + i * step, start.Y) : Point(start.X, start.Y + i * step);
        // GDI leaves out the end point of a line, so a line to the next pixel paints a single dot.
        points.insert(points.end(), {dot, Horizontal ? Point(dot.X + 1, dot.Y) : Point(dot.X, dot.Y + 1)});
    }
    // Each polyline has two points, and one call draws the whole segment.
    const std::vector<DWORD> counts(size_t(count), 2);
    Canvas->PolyPolyline(points, counts);
}

namespace {

// The centre of the cell, the whole-number scale units and the glyph box, shared by the glyph and
// line routines so that their parts line up.
struct TreeGeometry {
    Integer cx, cy, ux, uy;
    TRect Box;
};

TreeGeometry TreeGeometryOf(const TRect& Rect, double ScaleX, double ScaleY)
{
    TreeGeometry g;
    g.cx = (Rect.Left + Rect.Right) / 2;
    g.cy = (Rect.Top + Rect.Bottom) / 2;
    // Scales are truncated, so 1.5 still draws at unit 1.
    g.ux = Integer(Trunc(ScaleX));
    g.uy = Integer(Trunc(ScaleY));
    // The extra 1 makes the size odd and leaves a true middle pixel. A cell from 0 to 20 at unit 1
    // has its centre at 10 and a box from 6 to 15, nine pixels wide with 10 in the middle.
    g.Box = {g.cx - 4 * g.ux, g.cy - 4 * g.uy, g.cx + 4 * g.ux + 1, g.cy + 4 * g.uy + 1};
    return g;
}

bool KindIn(Integer Kind, std::initializer_list<Integer> Kinds)
{
    return std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end();
}

// The lines of kinds 8 to 11, which have no glyph.
void DrawTreeLines(TCanvas* Canvas, const TRect& Rect, const TreeGeometry& G, Integer Kind, bool DotParity)
{
    // Kind 8 is a full vertical with a branch to the right, 9 a vertical from the top to the
    // centre with the branch, 10 the branch with a vertical down from the centre, and 11 the
    // vertical alone.
    if (KindIn(Kind, {8, 11}))
        PaintDottedSegment(Canvas, Point(G.cx, Rect.Top), Rect.Height(), DotParity, false);
    if (KindIn(Kind, {8, 9, 10}))
        PaintDottedSegment(Canvas, Point(G.cx, G.cy), Rect.Right - G.cx, DotParity, true);
    if (Kind == 10)
        PaintDottedSegment(Canvas, Point(G.cx, G.cy), Rect.Bottom - G.cy, DotParity, false);
    if (Kind == 9)
        PaintDottedSegment(Canvas, Point(G.cx, Rect.Top), G.cy - Rect.Top, DotParity, false);
}

// The lines that join a glyph of kinds 0 to 7 to its neighbours.
void DrawGlyphLines(TCanvas* Canvas, const TRect& Rect, const TreeGeometry& G, Integer Kind, bool DotParity)
{
    const TRect& box = G.Box;
    // Kinds 4 to 7 repeat the lines of 0 to 3: the first of each four joins up and down, the
    // second up, the third down, and the last has no lines at all. The others also have the line
    // to the right.
    if (!KindIn(Kind, {3, 7})) {
        // Starts one unit beyond the box; the line below the box keeps the same gap, while the one
        // above runs right up to it.
        const Integer from = box.Right + G.ux;
        PaintDottedSegment(Canvas, Point(from, G.cy), Rect.Right - from, DotParity, true);
    }
    if (KindIn(Kind, {0, 1, 4, 5}))
        PaintDottedSegment(Canvas, Point(G.cx, Rect.Top), box.Top - Rect.Top, DotParity, false);
    if (KindIn(Kind, {0, 2, 4, 6})) {
        const Integer from = box.Bottom + G.uy;
        PaintDottedSegment(Canvas, Point(G.cx, from), Rect.Bottom - from, DotParity, false);
    }
}

// The themed glyph of the explorer style: in the largest square centred in
// Rect, enlarged to 17 pixels when smaller than 16, clipped to Rect. It
// draws the same theme element as the themed style; only the size differs.
void DrawExplorerGlyph(TCanvas* Canvas, const TRect& Rect, bool Collapsed)
{
    const Integer w = Rect.Width(), h = Rect.Height();
    const Integer side = std::min(w, h);
    TRect square = Bounds(Rect.Left + (w - side) / 2, Rect.Top + (h - side) / 2, side, side);
    if (side < 16) {
        // A side of 12 gives grow 2, so the 17 pixel square sticks out by 2 at the left and top
        // and 3 at the right and bottom; the clip to Rect cuts that off.
        const Integer grow = (17 - side) / 2;
        square = Bounds(square.Left - grow, square.Top - grow, 17, 17);
    }
    const TSavedClipQz saved = IntersectCanvasClip(Canvas, Rect);
    ThemeServices()->DrawElement(Canvas->GetHandle(), Collapsed ? teTreeGlyphClosed : teTreeGlyphOpened, tsNormal,
                                 square);
    RestoreCanvasClip(Canvas, saved);
}

void DrawGlyph(TCanvas* Canvas, const TRect& Rect, const TreeGeometry& G, bool Collapsed,
               TTreeViewGlyphStyleQz GlyphStyle, bool UseSystemColors, bool ShiftBox)
{
    if (ThemesEnabledQz() && GlyphStyle == tvgsThemedQz) {
        ThemeServices()->DrawElement(Canvas->GetHandle(), Collapsed ? teTreeGlyphClosed : teTreeGlyphOpened,
                                     tsNormal, G.Box);
        return;
    }
    if (ThemesEnabledQz() && GlyphStyle == tvgsExplorerThemedQz) {
        DrawExplorerGlyph(Canvas, Rect, Collapsed);
        return;
    }
    TPen* pen = Canvas->GetPen();
    const TRect& box = G.Box;
    if (GlyphStyle == tvgsClassicQz) {
        TRect outline = box;
        // Only the outline moves; the sign inside and the joining lines keep their place.
        if (ShiftBox)
            OffsetRect(outline, -1, 0);
        Canvas->Rectangle(outline);
    }
    // The outline has already been drawn in the line colour, so the pen changes only now, for the
    // sign. The caller must set the line colour again before it draws the lines.
    if (UseSystemColors)
        pen->SetColor(SysColor(clWindowText));
    // With a box from 6 to 15 at unit 1 the stroke covers pixels 8 to 12, centred on 10. A
    // collapsed node gets the vertical stroke too, which turns the minus into a plus.
    Canvas->MoveTo(box.Left + 2 * G.ux, G.cy);
    Canvas->LineTo(box.Right - 2 * G.ux, G.cy);
    if (Collapsed) {
        Canvas->MoveTo(G.cx, box.Top + 2 * G.uy);
        Canvas->LineTo(G.cx, box.Bottom - 2 * G.uy);
    }
}

} // namespace

// Without themes the themed glyph styles draw the classic sign; only the
// classic style outlines the box.
void DrawTreeElement(TCanvas* Canvas, const TRect& Rect, Integer LineKind, TTreeViewGlyphStyleQz GlyphStyle,
                     bool UseSystemColors, bool ShiftBox, double ScaleX, double ScaleY, bool DotParity)
{
    TPen* pen = Canvas->GetPen();
    TBrush* brush = Canvas->GetBrush();
    const TColor oldPenColor = pen->GetColor(), oldBrushColor = brush->GetColor();
    const TPenStyle oldPenStyle = pen->GetStyle();
    const TBrushStyle oldBrushStyle = brush->GetStyle();
    // Runs twice, because DrawGlyph may leave the pen in the text colour. Without system colours
    // the caller's pen is used as it is.
    auto useLineColors = [&] {
        if (!UseSystemColors)
            return;
        pen->SetStyle(psSolid);
        pen->SetColor(SysColor(clBtnShadow));
    };

    const TreeGeometry g = TreeGeometryOf(Rect, ScaleX, ScaleY);
    useLineColors();
    // Kinds from 8 up are lines only, 0 to 3 an expanded glyph, 4 to 7 a collapsed one; a negative
    // kind draws nothing.
    if (LineKind >= 8) {
        DrawTreeLines(Canvas, Rect, g, LineKind, DotParity);
    } else if (LineKind >= 0) {
        if (UseSystemColors)
            brush->SetColor(SysColor(clWindow));
        DrawGlyph(Canvas, Rect, g, LineKind >= 4, GlyphStyle, UseSystemColors, ShiftBox);
        useLineColors();
        DrawGlyphLines(Canvas, Rect, g, LineKind, DotParity);
    }
    // The canvas belongs to the caller, so the pen and brush get back the colours and styles read
    // at the start.
    pen->SetColor(oldPenColor);
    pen->SetStyle(oldPenStyle);
    brush->SetColor(oldBrushColor);
    brush->SetStyle(oldBrushStyle);
}
