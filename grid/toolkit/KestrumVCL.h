// The grid library's thin layer over the platform: the common control base,
// the locale and style proxies, a memory stream with a settable growth step,
// small geometry and Variant helpers, dataset helpers and one-call wrappers.
// The rest of the library reaches these platform services only through here.
#pragma once

#include "Classes.h"
#include "Controls.h"
#include "DB.h"
#include "Graphics.h"
#include "Messages.h"
#include "TypInfo.h"
#include "Variants.h"

#include <bitset>

// Common base of the library's custom-drawn windowed controls; it adds
// nothing, so that the whole library can change its base in one place.
class TCustomControlQz : public TCustomControl {
    T_CLASS(TCustomControlQz, TCustomControl)
public:
    using TCustomControl::TCustomControl;
};

// ---------------------------------------------------------------------------
// Proxies. Both are made on first use and live until FreeProxySingletons.

// Read-only view of the layer's format-settings record, read at every call.
class TFormatSettingsProxyQz : public TObject {
    T_CLASS(TFormatSettingsProxyQz, TObject)
public:
    Char GetDecimalSeparator() const;
    Char GetDateSeparator() const;
    Char GetTimeSeparator() const;
    Char GetThousandSeparator() const;
    String GetShortDateFormat() const;
    String GetLongTimeFormat() const;
    // Digits after the decimal point of currency values.
    Byte GetCurrencyDecimals() const;
};

// The colour mapping of the style layer: colours pass unchanged here.
class TCustomStyleServicesProxyQz : public TObject {
    T_CLASS(TCustomStyleServicesProxyQz, TObject)
public:
    TColor GetSystemColor(TColor Color) const;
};

TFormatSettingsProxyQz* FormatSettingsProxyQz();
TCustomStyleServicesProxyQz* StyleServicesProxyQz();
// Frees both proxies; the next call of either getter makes a fresh one.
void FreeProxySingletons();

// ---------------------------------------------------------------------------
// A memory stream whose capacity grows in steps of twice HalfMemoryDelta
// (4096 at creation: steps of 8192 bytes). A request equal to the current
// Size is kept exactly, which trims the block to the data.

class TMemoryStreamQz : public TMemoryStream {
    T_CLASS(TMemoryStreamQz, TMemoryStream)
public:
    Integer GetHalfMemoryDelta() const { return FHalfMemoryDelta; }
    void SetHalfMemoryDelta(Integer Value) { FHalfMemoryDelta = Value; }

protected:
    // Rounds the request up to the step; raises EStreamError "Out of memory
    // while expanding memory stream" when the rounding would overflow or
    // the allocation fails, leaving the stream as it was.
    Pointer Realloc(Int64& NewCapacity) override;

private:
    Integer FHalfMemoryDelta = 4096;
};

// ---------------------------------------------------------------------------
// Geometry and values.

// A packed small point is a 32-bit value: X in the low 16 bits, Y in the
// high 16 bits, both signed (the layout of a mouse message's LParam). In an
// LParam it sits in the low 32 bits.
TPoint SmallPointToPointQz(Cardinal Packed);
LPARAM SmallPointToLParamQz(Cardinal Packed);
Cardinal LParamToSmallPointQz(LPARAM Value);
// A handle passed whole as a message's WParam.
WPARAM HandleToWParamQz(NativeUInt Handle);

// A rectangle of Inner's size centred on Outer; an odd extent puts the extra
// pixel on the right or bottom half.
TRect CenterRectInRect(const TRect& Outer, const TRect& Inner);
TRect EmptyRectQz();
// False only when Left < Right and Top < Bottom.
bool IsRectEmptyQz(const TRect& R);

// Releases what V owns and leaves it Null.
void VarSetNullQz(Variant& V);

// A set of the character codes 0..255.
using TCharSetQz = std::bitset<256>;
// A code above 255 is no member.
bool CharInSetQz(Char C, const TCharSetQz& Set);

// Called by the edit-image settings before they tell their control of a
// change; does nothing.
void PersistentChangedHookQz(TPersistent* Persistent);

// ---------------------------------------------------------------------------
// Dataset helpers. Bookmark strings are the lossless string form of the
// dataset's bookmarks (BookmarkToString).

// Negative, 0 or positive as the dataset orders the two bookmarks.
Integer DataSetCompareBookmarksQz(TDataSet* DataSet, const String& Bookmark1, const String& Bookmark2);
bool DataSetBookmarkValidQz(TDataSet* DataSet, const String& Bookmark);
// The dataset of the data source a class-typed published property holds;
// nil, without raising, in every other case.
TDataSet* GetDataSetFromSourcePropQz(TObject* Instance, PPropInfo PropInfo);

// ---------------------------------------------------------------------------
// Wrappers: each forwards to one platform call and never raises itself.

LRESULT SendMessageQz(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Rect nil means the whole client area.
BOOL InvalidateRectQz(HWND Wnd, const TRect* Rect, BOOL Erase);
BOOL ValidateRectQz(HWND Wnd, const TRect* Rect);
// Moves the pixels of Scroll (nil: the client area) by DX, DY within Clip;
// the uncovered part goes into Update when given.
Integer ScrollWindowExQz(HWND Wnd, Integer DX, Integer DY, const TRect* Scroll, const TRect* Clip, HRGN Update,
                         UINT Flags);
// The message record behind a typed view, all four fields whole.
TMessage GetMessageRecordQz(const TMessageView& View);
void CopyMessageRecordQz(const TMessage& Source, TMessage& Dest);
String AnsiUpperCaseQz(const String& S);
String AnsiLowerCaseQz(const String& S);
Integer AnsiCompareStrQz(const String& S1, const String& S2);
Integer AnsiCompareTextQz(const String& S1, const String& S2);
void VarArrayRedimQz(Variant& A, Integer HighBound);
// (0, 0) when the position cannot be read.
TPoint GetCursorPosQz();
void RecreateWndQz(TWinControl* Control);
// The font's size in points; the canvas is not used.
Integer GetFontSizeForCanvasQz(TFont* Font, TCanvas* Canvas);

// Text and bitmap wrappers of the drawing routines.
Integer DrawTextQz(HDC DC, const String& Text, Integer Count, TRect& Rect, UINT Format);
// Params is copied, so the caller's record is never changed.
Integer DrawTextExQz(HDC DC, const String& Text, Integer Count, TRect& Rect, UINT Format, const DRAWTEXTPARAMS& Params);
// Count -1 takes the whole text; no spacing array.
BOOL ExtTextOutQz(HDC DC, Integer X, Integer Y, UINT Options, const TRect* Rect, const String& Text, Integer Count);
UINT GetOutlineTextMetricsQz(HDC DC, UINT Size, OUTLINETEXTMETRIC* Metrics);
// Both corners of Rect from logical to device units.
BOOL LPtoDPRectQz(HDC DC, TRect& Rect);
// A system bitmap by id (OBM_CHECKBOXES); the caller deletes it.
HBITMAP LoadBitmapQz(HINSTANCE Instance, Integer Id);
// Raises EResNotFound when the program has no bitmap of that name.
void LoadBitmapFromResourceNameQz(TBitmap* Bitmap, HINSTANCE Instance, const String& Name);
