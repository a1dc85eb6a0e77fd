// Colour arithmetic, gradients and clipping shared by every painter of the
// library, and the module's drawing globals.
#include "ToolCtrlsQzDrawHelpers_p.h"
#include "Math.h"
#include "Themes.h"
#include "Windows.h"

namespace {

// Mixes colours channel by channel, clamps each result to 0..255 and packs it again. The painting
// helpers first pass their colours through the style services and only then turn them into RGB.
// Clipping works as a strict pair: the region returned by the intersect call belongs to the caller
// until the matching restore call selects and deletes it, so each saved clip is restored exactly
// once, the innermost first. The picture cache and the shared bitmap live in one object built on
// first use.
Integer ClampChannel(Extended Value) { return Integer(std::clamp<Extended>(Value, 0, 255)); }

TColor MakeColor(Integer R, Integer G, Integer B) { return TColor(RGB(Byte(R), Byte(G), Byte(B))); }

// Applies Channel to the three channel pairs of A and B.
template <class F>
TColor MixChannels(TColor A, TColor B, F Channel)
{
    // A system colour constant holds an index, not channels, so it must be resolved before the
    // channels are read.
    const COLORREF a = COLORREF(ColorToRGB(A)), b = COLORREF(ColorToRGB(B));
    return MakeColor(Channel(GetRValue(a), GetRValue(b)), Channel(GetGValue(a), GetGValue(b)),
                     Channel(GetBValue(a), GetBValue(b)));
}

// Made on first use, after the layer's drawing objects exist, so that it
// is freed before them at exit.
struct DrawingGlobals {
    TButtonsBitmapCache Cache;
    TBitmap SharedBitmap;
};

DrawingGlobals& Globals()
{
    static DrawingGlobals globals;
    return globals;
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers of the drawing sources

namespace drawqz {

TColor SysColor(TColor Color) { return StyleServicesProxyQz()->GetSystemColor(Color); }

COLORREF PaintRGB(TColor Color) { return COLORREF(ColorToRGB(SysColor(Color))); }

// FillRect leaves out the right and bottom edges, so rectangles that share a coordinate meet
// without overlap. FillGradientVert relies on this for its bands.
void FillSolid(HDC DC, const TRect& Rect, TColor Color)
{
    HBRUSH brush = CreateSolidBrush(PaintRGB(Color));
    ::FillRect(DC, Rect, brush);
    DeleteObject(brush);
}

void FrameSolid(HDC DC, const TRect& Rect, TColor Color)
{
    HBRUSH brush = CreateSolidBrush(PaintRGB(Color));
    ::FrameRect(DC, Rect, brush);
    DeleteObject(brush);
}

// Rect is a copy, so the caller's rectangle stays as it was; negative amounts shrink it.
TRect Inflated(TRect Rect, Integer DX, Integer DY)
{
    InflateRect(Rect, DX, DY);
    return Rect;
}

HRGN IntersectDCClip(HDC DC, const TRect& Rect)
{
    // GetClipRgn needs an existing region to write into. It returns 1 only when the context has a
    // clip region; otherwise the region is dropped and 0 stands for "no clip".
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(DC, saved) != 1) {
        DeleteObject(saved);
        saved = 0;
    }
    IntersectClipRect(DC, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    return saved;
}

void RestoreDCClip(HDC DC, HRGN Saved)
{
    // A null region removes the clip, which is the right state for a context that had none.
    // SelectClipRgn works on a copy, so the saved region can be deleted straight after.
    SelectClipRgn(DC, Saved);
    if (Saved)
        DeleteObject(Saved);
}

TBitmap* SharedBitmap() { return &Globals().SharedBitmap; }

} // namespace drawqz

using namespace drawqz;

// ---------------------------------------------------------------------------
// Colours

Integer ColorLuminance(TColor Color)
{
    const COLORREF c = COLORREF(ColorToRGB(Color));
    // The weights add up to 256, so the shift by 8 maps white to exactly 255.
    return (GetRValue(c) * 77 + GetGValue(c) * 150 + GetBValue(c) * 29) >> 8;
}

// The multiplication copies the luminance into all three channel bytes: 0x80 becomes 0x808080.
TColor ColorToGray(TColor Color) { return TColor(ColorLuminance(Color) * 0x010101); }

// On equal luminance A is kept.
TColor DarkerColor(TColor A, TColor B) { return ColorLuminance(B) < ColorLuminance(A) ? B : A; }

TColor BlendColors(TColor A, TColor B, double Weight)
{
    return MixChannels(A, B, [Weight](Integer a, Integer b) {
        // Weight runs from 0 (A) to 255 (B). From 200 to 100 at 128 the change is -50.2, cut to
        // -50, which gives 150.
        return ClampChannel(a + Trunc(Extended(b - a) / 255 * Weight));
    });
}

TColor BlendColorsByPercent(TColor A, TColor B, Integer Percent)
{
    return MixChannels(A, B, [Percent](Integer a, Integer b) {
        // Percent 0 gives A and 100 gives B; from 100 to 200 at 30 the result is 130. Values
        // beyond that range extrapolate until the clamp stops them.
        return ClampChannel(Round(a + Extended(Percent) * (b - a) / 100));
    });
}

COLORREF ColorToRGBOrNone(TColor Color)
{
    // clNone and clDefault are markers, not colours, so they are caught before ColorToRGB.
    if (Color == clNone)
        return CLR_NONE;
    if (Color == clDefault)
        return CLR_DEFAULT;
    return COLORREF(ColorToRGB(Color));
}

bool ThemesEnabledQz() { return ThemeServices()->ThemesEnabled(); }

// ---------------------------------------------------------------------------
// Gradients

namespace {

// Step I of Count from Start to End, per channel.
TColor GradientStep(COLORREF Start, COLORREF End, Integer I, Integer Count)
{
    // Dividing by Count - 1 makes the last step land exactly on End; the lower bound of 1 avoids a
    // division by zero for a single step. From 200 to 100 in 5 steps, step 1 gives 175 and step 4
    // gives 100.
    const Extended steps = std::max(Count - 1, 1);
    auto channel = [&](Integer s, Integer e) { return ClampChannel(Round(s - (s - e) / steps * I)); };
    return MakeColor(channel(GetRValue(Start), GetRValue(End)), channel(GetGValue(Start), GetGValue(End)),
                     channel(GetBValue(Start), GetBValue(End)));
}

} // namespace

void FillGradientVert(TCanvas* Canvas, const TRect& Rect, TColor TopColor, TColor BottomColor)
{
    const HDC dc = Canvas->GetHandle();
    const COLORREF top = PaintRGB(TopColor), bottom = PaintRGB(BottomColor);
    const Integer rows = Rect.Height();
    // Neighbouring rows of one colour are filled as one rectangle: a tall
    // gradient has far fewer colours than rows.
    for (Integer first = 0; first < rows;) {
        const TColor color = GradientStep(top, bottom, first, rows);
        // The run starts with one row, so the loop always advances; an empty or negative height
        // draws nothing.
        Integer last = first + 1;
        while (last < rows && GradientStep(top, bottom, last, rows) == color)
            ++last;
        FillSolid(dc, {Rect.Left, Rect.Top + first, Rect.Right, Rect.Top + last}, color);
        first = last;
    }
}

void DrawGradientSegments(TCanvas* Canvas, const TPoint& Origin, std::span<const TPoint> Segments, TColor StartColor,
                          TColor EndColor)
{
    TPen* pen = Canvas->GetPen();
    const TColor oldColor = pen->GetColor();
    const COLORREF start = PaintRGB(StartColor), end = PaintRGB(EndColor);
    // Points are read in pairs, a start and an end for each line.
    const Integer count = Integer(Segments.size() / 2);
    for (Integer i = 0; i < count; ++i) {
        const TPoint a = Segments[size_t(2 * i)], b = Segments[size_t(2 * i + 1)];
        pen->SetColor(GradientStep(start, end, i, count));
        Canvas->MoveTo(Origin.X + a.X, Origin.Y + a.Y);
        // LineTo does not paint its end point, so a line from 0 to n covers n pixels. The glyph
        // painters give their ends on that basis.
        Canvas->LineTo(Origin.X + b.X, Origin.Y + b.Y);
    }
    pen->SetColor(oldColor);
}

// ---------------------------------------------------------------------------
// Clipping

TSavedClipQz IntersectCanvasClip(TCanvas* Canvas, const TRect& Rect)
{
    return {IntersectDCClip(Canvas->GetHandle(), Rect)};
}

void RestoreCanvasClip(TCanvas* Canvas, TSavedClipQz Saved) { RestoreDCClip(Canvas->GetHandle(), Saved.Region); }

// ---------------------------------------------------------------------------
// Module globals

bool UseButtonsBitmapCacheQz = true;

TButtonsBitmapCache* ButtonsBitmapCache() { return &Globals().Cache; }

// Cached pictures keep the theme and system colours they were painted with, and DrawPicture puts
// neither into the key. After such a change the cache has to be cleared for new pictures to
// appear.
void ResetButtonsBitmapCache() { ButtonsBitmapCache()->Clear(); }

Integer DefaultEditButtonWidthQz()
{
    // Calculated once, so later font or theme changes do not alter the result;
    // CalcDefaultEditButtonWidth gives a fresh one.
    static const Integer width = CalcDefaultEditButtonWidth();
    return width;
}

TSize DefaultCheckBoxSizeQz()
{
    static const TSize size = [] {
        // The sheet's size is the drawable area of a context it is selected in.
        const HBITMAP sheet = LoadBitmapQz(0, OBM_CHECKBOXES);
        const HDC dc = CreateCompatibleDC(0);
        SelectObject(dc, sheet);
        TRect area;
        GetClipBox(dc, area);
        // The context goes first, because a bitmap cannot be deleted while it is selected into
        // one.
        DeleteDC(dc);
        DeleteObject(sheet);
        // The sheet is a grid of 4 columns and 3 rows, so a 52 by 39 sheet gives a 13 by 13 box.
        return TSize{area.Width() / 4, area.Height() / 3};
    }();
    return size;
}
