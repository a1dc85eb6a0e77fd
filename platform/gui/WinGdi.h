// The GDI-style drawing API: geometry types, colours, device contexts and
// drawing objects. Every handle is an id checked against the live objects;
// a call on an unknown or freed handle does nothing and reports failure.
#pragma once

#include "SysUtils.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

class QImage;

// ---- Geometry ----------------------------------------------------------

// Value as an Integer; values beyond the range stop at its ends, so that
// coordinate arithmetic on any input cannot overflow.
constexpr Integer ClampToInteger(Int64 Value)
{
    return Integer(std::clamp<Int64>(Value, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

struct TPoint {
    Integer X = 0;
    Integer Y = 0;
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    Integer cx = 0;
    Integer cy = 0;
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;
    constexpr Integer Width() const { return ClampToInteger(Int64(Right) - Left); }
    constexpr Integer Height() const { return ClampToInteger(Int64(Bottom) - Top); }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(Integer x, Integer y) { return {x, y}; }
constexpr TRect Rect(Integer left, Integer top, Integer right, Integer bottom) { return {left, top, right, bottom}; }
constexpr TRect Bounds(Integer left, Integer top, Integer width, Integer height)
{
    return {left, top, ClampToInteger(Int64(left) + width), ClampToInteger(Int64(top) + height)};
}

bool IsRectEmpty(const TRect& r);
bool PtInRect(const TRect& r, const TPoint& p);
// False (and an empty result) when the rectangles do not overlap.
bool IntersectRect(TRect& dest, const TRect& a, const TRect& b);
bool UnionRect(TRect& dest, const TRect& a, const TRect& b);
void InflateRect(TRect& r, Integer dx, Integer dy);
void OffsetRect(TRect& r, Integer dx, Integer dy);
bool EqualRect(const TRect& a, const TRect& b);

// ---- Handles -----------------------------------------------------------

using HANDLE = NativeUInt;
using HWND = NativeUInt;
using HDC = NativeUInt;
using HGDIOBJ = NativeUInt;
using HFONT = HGDIOBJ;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HRGN = HGDIOBJ;
using HPALETTE = HGDIOBJ;
using HINSTANCE = NativeUInt;
using COLORREF = Cardinal; // $00BBGGRR
using UINT = Cardinal;
using DWORD = Cardinal;

constexpr COLORREF RGB(Byte r, Byte g, Byte b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr Byte GetRValue(COLORREF c) { return Byte(c & 0xFF); }
constexpr Byte GetGValue(COLORREF c) { return Byte((c >> 8) & 0xFF); }
constexpr Byte GetBValue(COLORREF c) { return Byte((c >> 16) & 0xFF); }

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- System colours (classic palette) -----------------------------------

enum : Integer {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
    COLOR_3DFACE = COLOR_BTNFACE,
    COLOR_3DSHADOW = COLOR_BTNSHADOW,
    COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT,
};

// The colour of a system-colour index from the fixed classic palette; black
// for an index outside it.
COLORREF GetSysColor(Integer index);
// A stock brush of that system colour (never deleted).
HBRUSH GetSysColorBrush(Integer index);

// ---- Fonts ---------------------------------------------------------------

enum : Integer {
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_BOLD = 700,
    FW_HEAVY = 900,
};

enum : Byte {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    GB2312_CHARSET = 134,
    OEM_CHARSET = 255,
};

enum : Byte {
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    OUT_DEFAULT_PRECIS = 0,
    OUT_TT_ONLY_PRECIS = 7,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_QUALITY = 0,
};

struct LOGFONT {
    Integer lfHeight = 0;      // < 0: character height in pixels; > 0: cell height
    Integer lfWidth = 0;
    Integer lfEscapement = 0;  // tenths of a degree, counter-clockwise
    Integer lfOrientation = 0;
    Integer lfWeight = FW_NORMAL;
    Byte lfItalic = 0;
    Byte lfUnderline = 0;
    Byte lfStrikeOut = 0;
    Byte lfCharSet = DEFAULT_CHARSET;
    Byte lfOutPrecision = OUT_DEFAULT_PRECIS;
    Byte lfClipPrecision = CLIP_DEFAULT_PRECIS;
    Byte lfQuality = DEFAULT_QUALITY;
    Byte lfPitchAndFamily = DEFAULT_PITCH;
    String lfFaceName;
    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

// tmPitchAndFamily bits (TMPF_FIXED_PITCH set means a variable-pitch font).
enum : Byte { TMPF_FIXED_PITCH = 1, TMPF_VECTOR = 2, TMPF_TRUETYPE = 4 };

struct TEXTMETRIC {
    Integer tmHeight = 0;
    Integer tmAscent = 0;
    Integer tmDescent = 0;
    Integer tmInternalLeading = 0;
    Integer tmExternalLeading = 0;
    Integer tmAveCharWidth = 0;
    Integer tmMaxCharWidth = 0;
    Integer tmWeight = 0;
    Integer tmOverhang = 0;
    Integer tmDigitizedAspectX = 96;
    Integer tmDigitizedAspectY = 96;
    Char tmFirstChar = u' ';
    Char tmLastChar = Char(0xFFFC);
    Char tmDefaultChar = u'?';
    Char tmBreakChar = u' ';
    Byte tmItalic = 0;
    Byte tmUnderlined = 0;
    Byte tmStruckOut = 0;
    Byte tmPitchAndFamily = 0;
    Byte tmCharSet = 0;
};

struct OUTLINETEXTMETRIC {
    TEXTMETRIC otmTextMetrics;
    Integer otmsCharSlopeRise = 1; // italic slope: run / rise
    Integer otmsCharSlopeRun = 0;
    Integer otmItalicAngle = 0;    // tenths of a degree
    Cardinal otmEMSquare = 0;
    Integer otmAscent = 0;
    Integer otmDescent = 0;
};

// A new font handle for the description; the caller deletes it.
HFONT CreateFontIndirect(const LOGFONT& font);
// The description of a font handle; false for a handle that is not a font.
bool GetFontData(HFONT font, LOGFONT& data);
// The installed face a font name maps to (宋体 -> AR PL SungtiL GB, ...).
String MapFontFace(const String& name);

// ---- Pens and brushes ----------------------------------------------------

enum : Integer { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6 };
enum : Integer { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_HATCHED = 2, BS_DITHERED = 3 };
enum : Integer { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };

HPEN CreatePen(Integer style, Integer width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(Integer hatch, COLORREF color);
// A brush of the given style (BS_SOLID, BS_NULL, BS_HATCHED with hatch).
HBRUSH CreateBrush(Integer style, COLORREF color, Integer hatch);
// A checkerboard of single pixels, foreground where x + y is even (in the
// surface's pixels), background elsewhere: the dithered face of a button
// latched down.
HBRUSH CreateDitherBrush(COLORREF foreground, COLORREF background);

enum : Integer {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17,
};
// Stock objects live for the whole run; deleting one does nothing.
HGDIOBJ GetStockObject(Integer index);

// Frees a pen, brush, font, bitmap or region. Objects selected into a
// device context are released from it first.
bool DeleteObject(HGDIOBJ obj);

// ---- Bitmaps -------------------------------------------------------------

// A 32-bit bitmap (cleared to black); 0 for a size that is negative or over
// the layer's limit.
HBITMAP CreateBitmap32(Integer width, Integer height);
HBITMAP CreateCompatibleBitmap(HDC dc, Integer width, Integer height);
// The image of a bitmap handle (nullptr when it is not a live bitmap).
QImage* BitmapImage(HBITMAP bitmap);

enum : Integer { OBM_CHECKBOXES = 32759 };
// OBM_CHECKBOXES: the 4 x 3 sheet of 13 x 13 check boxes (a new bitmap).
HBITMAP LoadBitmap(HINSTANCE instance, Integer id);

// ---- Device contexts -----------------------------------------------------

// A device context drawing on an image owned by the caller, who deletes the
// context before the image. Used for the backing image of a window.
HDC CreateImageDC(QImage* image);
// A memory context with a 1 x 1 bitmap selected until another one is.
HDC CreateCompatibleDC(HDC dc);
bool DeleteDC(HDC dc);
// Called with the device rectangle each drawing call changed.
void SetDCDirtyCallback(HDC dc, std::function<void(const TRect&)> callback);
// Between these two calls (which nest) the drawing calls on a context share
// one painter kept open on its image, and the changed area is reported once,
// at the end. Used while a window paints. The painter is ended first by
// anything else that reads or draws on the same image through this layer
// (BitBlt, GetPixel, BitmapImage, another context).
void BeginBatchedDrawing(HDC dc);
void EndBatchedDrawing(HDC dc);

// GetDC(0) is a screen context for measuring; drawing on it shows nowhere.
// For a window, the provider installed by the windowing layer answers with
// the window's own context; ReleaseDC leaves that context to the window.
HDC GetDC(HWND window);
Integer ReleaseDC(HWND window, HDC dc);
void SetWindowDCProvider(std::function<HDC(HWND)> provider);

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
enum : Integer { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_FONT = 6, OBJ_BITMAP = 7, OBJ_REGION = 8 };
HGDIOBJ GetCurrentObject(HDC dc, Integer type);
// The kind of a live handle (OBJ_*; 0 for none).
Integer GetObjectType(HGDIOBJ obj);

Integer SaveDC(HDC dc);
// Negative levels count back from the latest save (-1 = the latest).
bool RestoreDC(HDC dc, Integer savedLevel);

enum : Integer { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24, RASTERCAPS = 38, LOGPIXELSX = 88, LOGPIXELSY = 90 };
// LOGPIXELSX and LOGPIXELSY answer the resolution of the image drawn on
// when the image was given one (QImage::setDotsPerMeterX/Y), else 96.
Integer GetDeviceCaps(HDC dc, Integer index);

enum : Integer { TRANSPARENT = 1, OPAQUE = 2 };
Integer SetBkMode(HDC dc, Integer mode);
Integer GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
// Identity: every context is true-colour.
COLORREF GetNearestColor(HDC dc, COLORREF color);

enum : Integer {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};
Integer SetROP2(HDC dc, Integer mode);
Integer GetROP2(HDC dc);

// ---- Coordinate mapping --------------------------------------------------

enum : Integer { MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
Integer SetMapMode(HDC dc, Integer mode);
Integer GetMapMode(HDC dc);
bool SetWindowOrgEx(HDC dc, Integer x, Integer y, TPoint* old = nullptr);
bool SetViewportOrgEx(HDC dc, Integer x, Integer y, TPoint* old = nullptr);
bool SetWindowExtEx(HDC dc, Integer x, Integer y, TSize* old = nullptr);
bool SetViewportExtEx(HDC dc, Integer x, Integer y, TSize* old = nullptr);
bool GetWindowOrgEx(HDC dc, TPoint& org);
bool GetViewportOrgEx(HDC dc, TPoint& org);
bool LPtoDP(HDC dc, TPoint* points, Integer count);
bool DPtoLP(HDC dc, TPoint* points, Integer count);

// ---- Regions and clipping ------------------------------------------------

HRGN CreateRectRgn(Integer left, Integer top, Integer right, Integer bottom);
HRGN CreateRectRgnIndirect(const TRect& r);
enum : Integer { ALTERNATE = 1, WINDING = 2 };
HRGN CreatePolygonRgn(const TPoint* points, Integer count, Integer fillMode);
enum : Integer { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
enum : Integer { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
Integer CombineRgn(HRGN dest, HRGN src1, HRGN src2, Integer mode);
bool PtInRegion(HRGN rgn, Integer x, Integer y);
Integer GetRgnBox(HRGN rgn, TRect& box);
bool OffsetRgn(HRGN rgn, Integer dx, Integer dy);

// The clip region is kept in device coordinates; the rectangle calls take
// logical ones.
Integer SelectClipRgn(HDC dc, HRGN rgn); // 0 removes clipping; the region is copied
Integer ExtSelectClipRgn(HDC dc, HRGN rgn, Integer mode);
// 1 and a copy of the clip in rgn; 0 when there is no clip; -1 on error.
Integer GetClipRgn(HDC dc, HRGN rgn);
Integer IntersectClipRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom);
Integer ExcludeClipRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom);
// The logical bounds of the drawable area (the clip, or the whole surface).
Integer GetClipBox(HDC dc, TRect& box);
// Whether any part of the logical rectangle lies in the clip region and on
// the surface.
bool RectVisible(HDC dc, const TRect& rect);

// ---- Lines and shapes ----------------------------------------------------

bool MoveToEx(HDC dc, Integer x, Integer y, TPoint* old = nullptr);
bool GetCurrentPositionEx(HDC dc, TPoint* pos);
// Draws to (x, y), leaving out the end point.
bool LineTo(HDC dc, Integer x, Integer y);
bool Polyline(HDC dc, const TPoint* points, Integer count);
bool PolyPolyline(HDC dc, const TPoint* points, const DWORD* counts, Integer polylines);
bool Polygon(HDC dc, const TPoint* points, Integer count);
bool Rectangle(HDC dc, Integer left, Integer top, Integer right, Integer bottom);
bool Ellipse(HDC dc, Integer left, Integer top, Integer right, Integer bottom);
bool RoundRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom, Integer width, Integer height);
Integer FillRect(HDC dc, const TRect& r, HBRUSH brush);
Integer FrameRect(HDC dc, const TRect& r, HBRUSH brush);
bool InvertRect(HDC dc, const TRect& r);
// A dotted rectangle drawn by XOR: drawing it twice removes it.
bool DrawFocusRect(HDC dc, const TRect& r);
COLORREF SetPixel(HDC dc, Integer x, Integer y, COLORREF color);
// CLR_INVALID outside the surface or the clip.
COLORREF GetPixel(HDC dc, Integer x, Integer y);

// ---- Raster operations ---------------------------------------------------

enum : DWORD {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    NOTSRCCOPY = 0x00330008,
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};
bool PatBlt(HDC dc, Integer x, Integer y, Integer width, Integer height, DWORD rop);
// PatBlt over each rectangle in turn, with one painter: overlapping ones
// take the operation again.
bool PolyPatBlt(HDC dc, std::span<const TRect> rects, DWORD rop);
bool BitBlt(HDC dest, Integer x, Integer y, Integer width, Integer height, HDC src, Integer srcX, Integer srcY, DWORD rop);
bool StretchBlt(HDC dest, Integer x, Integer y, Integer width, Integer height, HDC src, Integer srcX, Integer srcY,
                Integer srcWidth, Integer srcHeight, DWORD rop);
// Copies the source, scaled, leaving out the pixels of the transparent colour.
bool TransparentBlt(HDC dest, Integer x, Integer y, Integer width, Integer height, HDC src, Integer srcX, Integer srcY,
                    Integer srcWidth, Integer srcHeight, COLORREF transparent);

// ---- Text ----------------------------------------------------------------

bool GetTextMetrics(HDC dc, TEXTMETRIC& tm);
// Size of the structure on success, 0 otherwise.
UINT GetOutlineTextMetrics(HDC dc, UINT size, OUTLINETEXTMETRIC* otm);
bool GetTextExtentPoint32(HDC dc, const String& text, Integer count, TSize& size);
// Every character's cumulative width goes to dx (count entries, when dx is
// given); fit receives how many characters fit within maxExtent.
bool GetTextExtentExPoint(HDC dc, const String& text, Integer count, Integer maxExtent, Integer* fit, Integer* dx,
                          TSize& size);
bool TextOut(HDC dc, Integer x, Integer y, const String& text, Integer count);

enum : UINT { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004, ETO_RTLREADING = 0x0080 };
// dx, when given, holds the advance of each character (in reading order).
// ETO_RTLREADING makes right to left the base direction: the characters are
// placed from x in the order the bidirectional rules give them.
bool ExtTextOut(HDC dc, Integer x, Integer y, UINT options, const TRect* rect, const String& text, Integer count,
                const Integer* dx);

enum : UINT {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_TABSTOP = 0x0080,
    DT_NOCLIP = 0x0100,
    DT_EXTERNALLEADING = 0x0200,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
    DT_INTERNAL = 0x1000,
    DT_EDITCONTROL = 0x2000,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
    DT_MODIFYSTRING = 0x10000,
    DT_RTLREADING = 0x20000,
    DT_WORD_ELLIPSIS = 0x40000,
};

struct DRAWTEXTPARAMS {
    UINT cbSize = 20;
    Integer iTabLength = 0;
    Integer iLeftMargin = 0;
    Integer iRightMargin = 0;
    UINT uiLengthDrawn = 0;
};

// Returns the height of the text; with DT_CALCRECT only measures, setting
// the rectangle's right and bottom. count -1 takes the whole text.
Integer DrawText(HDC dc, const String& text, Integer count, TRect& rect, UINT format);
Integer DrawTextEx(HDC dc, const String& text, Integer count, TRect& rect, UINT format, DRAWTEXTPARAMS* params);

// ---- Recording the drawing calls (tests) ----------------------------------

// One recorded call, in logical coordinates: a text run (TextOut,
// ExtTextOut), a line (LineTo) or a rectangle (Rectangle, FillRect).
struct TGdiCall {
    enum TKind { TextRun, LineCall, RectCall };
    TKind Kind = TextRun;
    HDC DC = 0;
    TPoint From;                   // text origin, line start, rectangle's top-left
    TPoint To;                     // line end, rectangle's bottom-right
    String Text;
    std::vector<Integer> Advances; // as the call gave them; empty when none
    UINT Options = 0;
    std::optional<TRect> Clip;     // ExtTextOut's rectangle
    LOGFONT Font;                  // selected when the text was written
    COLORREF Color = 0;            // text colour, or the pen's or brush's
};

// While a recorder lives, the calls above are appended to Calls on every
// context (and still drawn). One recorder at a time.
class TGdiCallRecorder {
public:
    TGdiCallRecorder();
    ~TGdiCallRecorder();
    TGdiCallRecorder(const TGdiCallRecorder&) = delete;
    TGdiCallRecorder& operator=(const TGdiCallRecorder&) = delete;
    // The calls of one kind, in order.
    std::vector<TGdiCall> Of(TGdiCall::TKind Kind) const;

    std::vector<TGdiCall> Calls;
};

// ---- Classic 3-D pictures --------------------------------------------------

enum : UINT {
    BDR_RAISEDOUTER = 0x0001,
    BDR_SUNKENOUTER = 0x0002,
    BDR_RAISEDINNER = 0x0004,
    BDR_SUNKENINNER = 0x0008,
    BDR_OUTER = 0x0003,
    BDR_INNER = 0x000C,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
};

enum : UINT {
    BF_LEFT = 0x0001,
    BF_TOP = 0x0002,
    BF_RIGHT = 0x0004,
    BF_BOTTOM = 0x0008,
    BF_TOPLEFT = BF_TOP | BF_LEFT,
    BF_TOPRIGHT = BF_TOP | BF_RIGHT,
    BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT,
    BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
    BF_MIDDLE = 0x0800,
    BF_SOFT = 0x1000,
    BF_ADJUST = 0x2000,
    BF_FLAT = 0x4000,
    BF_MONO = 0x8000,
};

// Draws the edges on the flagged sides; BF_ADJUST shrinks rect to the inside.
bool DrawEdge(HDC dc, TRect& rect, UINT edge, UINT flags);

enum : UINT { DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4 };
enum : UINT {
    DFCS_CAPTIONCLOSE = 0x0000,
    DFCS_SCROLLUP = 0x0000,
    DFCS_SCROLLDOWN = 0x0001,
    DFCS_SCROLLLEFT = 0x0002,
    DFCS_SCROLLRIGHT = 0x0003,
    DFCS_SCROLLCOMBOBOX = 0x0005,
    DFCS_SCROLLSIZEGRIP = 0x0008,
    DFCS_SCROLLSIZEGRIPRIGHT = 0x0010,
    DFCS_BUTTONCHECK = 0x0000,
    DFCS_BUTTONRADIO = 0x0004,
    DFCS_BUTTON3STATE = 0x0008,
    DFCS_BUTTONPUSH = 0x0010,
    DFCS_INACTIVE = 0x0100,
    DFCS_PUSHED = 0x0200,
    DFCS_CHECKED = 0x0400,
    DFCS_HOT = 0x1000,
    DFCS_ADJUSTRECT = 0x2000,
    DFCS_FLAT = 0x4000,
    DFCS_MONO = 0x8000,
};
bool DrawFrameControl(HDC dc, TRect& rect, UINT type, UINT state);

// Side of the classic check box picture.
constexpr Integer ClassicCheckBoxSize = 13;
