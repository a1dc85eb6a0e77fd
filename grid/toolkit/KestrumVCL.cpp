/*
 * Passes the grid's requests on to the platform layer and adds logic where the plain call is not
 * enough, such as rounding a stream's capacity or turning a bookmark string back into a bookmark.
 * The state shared between calls is the pair of proxies: pointers private to this file own them,
 * the first call of a getter makes them, and callers get them on loan as raw pointers. Such a
 * pointer must not be deleted, nor used after FreeProxySingletons. The stream picks its capacity
 * in Realloc and leaves the allocation to ResizeMemory.
 */
#include "KestrumVCL.h"

#include <algorithm>
#include <limits>
#include <memory>

// ---------------------------------------------------------------------------
// Proxies

namespace {

std::unique_ptr<TFormatSettingsProxyQz> FormatSettingsProxy;
std::unique_ptr<TCustomStyleServicesProxyQz> StyleServicesProxy;

} // namespace

Char TFormatSettingsProxyQz::GetDecimalSeparator() const { return FormatSettings.DecimalSeparator; }
Char TFormatSettingsProxyQz::GetDateSeparator() const { return FormatSettings.DateSeparator; }
Char TFormatSettingsProxyQz::GetTimeSeparator() const { return FormatSettings.TimeSeparator; }
Char TFormatSettingsProxyQz::GetThousandSeparator() const { return FormatSettings.ThousandSeparator; }
String TFormatSettingsProxyQz::GetShortDateFormat() const { return FormatSettings.ShortDateFormat; }
String TFormatSettingsProxyQz::GetLongTimeFormat() const { return FormatSettings.LongTimeFormat; }
Byte TFormatSettingsProxyQz::GetCurrencyDecimals() const { return FormatSettings.CurrencyDecimals; }

TColor TCustomStyleServicesProxyQz::GetSystemColor(TColor Color) const { return Color; }

TFormatSettingsProxyQz* FormatSettingsProxyQz()
{
    if (!FormatSettingsProxy)
        FormatSettingsProxy = std::make_unique<TFormatSettingsProxyQz>();
    return FormatSettingsProxy.get();
}

TCustomStyleServicesProxyQz* StyleServicesProxyQz()
{
    if (!StyleServicesProxy)
        StyleServicesProxy = std::make_unique<TCustomStyleServicesProxyQz>();
    return StyleServicesProxy.get();
}

void FreeProxySingletons()
{
    FormatSettingsProxy.reset();
    StyleServicesProxy.reset();
}

// ---------------------------------------------------------------------------
// TMemoryStreamQz

Pointer TMemoryStreamQz::Realloc(Int64& NewCapacity)
{
    // With the default step of 8192, a stream of capacity 8192 that is asked for 8193 bytes first
    // goes to 12288, half as much again, and is then rounded up to 16384.
    Int64 capacity = NewCapacity;
    // A stream written piece by piece grows by at least half its capacity,
    // so a large export is not copied over at every step.
    if (capacity > GetCapacity() && GetCapacity() <= std::numeric_limits<Int64>::max() / 2)
        capacity = std::max(capacity, GetCapacity() + GetCapacity() / 2);
    if (capacity > 0 && capacity != GetSize()) {
        // Widening to Int64 before the doubling keeps a large delta from overflowing Integer; the
        // floor of 1 keeps a zero or negative delta from becoming the divisor below.
        const Int64 step = std::max<Int64>(2 * Int64(FHalfMemoryDelta), 1);
        // Tested before the addition, because signed overflow is undefined in C++ and cannot be
        // detected afterwards.
        if (capacity > std::numeric_limits<Int64>::max() - (step - 1))
            throw EStreamError(QStringLiteral("Out of memory while expanding memory stream"));
        capacity = (capacity + step - 1) / step * step;
    }
    Pointer block = ResizeMemory(capacity);
    // Written back after ResizeMemory has returned: if that raises, the caller's variable still
    // holds its own request.
    NewCapacity = capacity;
    return block;
}

// ---------------------------------------------------------------------------
// Geometry and values

TPoint SmallPointToPointQz(Cardinal Packed)
{
    // The cut to Word and then SmallInt restores the sign: 0xFFFE0003 gives X = 3 and Y = -2,
    // where the bare shift would give 65534.
    return Point(SmallInt(Word(Packed & 0xFFFF)), SmallInt(Word(Packed >> 16)));
}

LPARAM SmallPointToLParamQz(Cardinal Packed) { return LPARAM(Packed); }

// The mask drops the upper half of a 64-bit LPARAM, so a sign-extended value gives the same packed
// point as a zero-extended one.
Cardinal LParamToSmallPointQz(LPARAM Value) { return Cardinal(NativeUInt(Value) & 0xFFFFFFFFu); }

WPARAM HandleToWParamQz(NativeUInt Handle) { return WPARAM(Handle); }

TRect CenterRectInRect(const TRect& Outer, const TRect& Inner)
{
    // Inner counts by its size, not its position. With Outer from 0 to 10 and a width of 5, cx is
    // 5 and the result runs from 3 to 8. An Inner larger than Outer sticks out on both sides;
    // nothing is clipped.
    const Integer cx = (Outer.Left + Outer.Right) / 2;
    const Integer cy = (Outer.Top + Outer.Bottom) / 2;
    const Integer w = Inner.Right - Inner.Left;
    const Integer h = Inner.Bottom - Inner.Top;
    return Rect(cx - w / 2, cy - h / 2, cx + (w + 1) / 2, cy + (h + 1) / 2);
}

TRect EmptyRectQz() { return Rect(0, 0, 0, 0); }

bool IsRectEmptyQz(const TRect& R) { return !(R.Left < R.Right && R.Top < R.Bottom); }

void VarSetNullQz(Variant& V) { V = Null(); }

// The size test must come first: bitset::test throws std::out_of_range for a code of 256 or more,
// and the && keeps such a code away from it.
bool CharInSetQz(Char C, const TCharSetQz& Set) { return C.unicode() < Set.size() && Set.test(C.unicode()); }

void PersistentChangedHookQz(TPersistent*) {}

// ---------------------------------------------------------------------------
// Dataset helpers

Integer DataSetCompareBookmarksQz(TDataSet* DataSet, const String& Bookmark1, const String& Bookmark2)
{
    return DataSet->CompareBookmarks(StringToBookmark(Bookmark1), StringToBookmark(Bookmark2));
}

bool DataSetBookmarkValidQz(TDataSet* DataSet, const String& Bookmark)
{
    return DataSet->BookmarkValid(StringToBookmark(Bookmark));
}

TDataSet* GetDataSetFromSourcePropQz(TObject* Instance, PPropInfo PropInfo)
{
    if (!PropInfo || !PropInfo->PropType || PropInfo->PropType->Kind != tkClass)
        return nullptr;
    // A property getter that raises counts as having no dataset. An object that is not a
    // TDataSource, or a nil one, fails the cast and ends at the same nullptr.
    try {
        if (auto* source = dynamic_cast<TDataSource*>(GetObjectProp(Instance, PropInfo)))
            return source->GetDataSet();
    } catch (const Exception&) {
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Wrappers

LRESULT SendMessageQz(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return SendMessage(Wnd, Msg, WParam, LParam);
}

BOOL InvalidateRectQz(HWND Wnd, const TRect* Rect, BOOL Erase) { return InvalidateRect(Wnd, Rect, Erase); }

BOOL ValidateRectQz(HWND Wnd, const TRect* Rect) { return ValidateRect(Wnd, Rect); }

Integer ScrollWindowExQz(HWND Wnd, Integer DX, Integer DY, const TRect* Scroll, const TRect* Clip, HRGN Update,
                         UINT Flags)
{
    return ScrollWindowEx(Wnd, DX, DY, Scroll, Clip, Update, nullptr, Flags);
}

TMessage GetMessageRecordQz(const TMessageView& View) { return View.Message; }

void CopyMessageRecordQz(const TMessage& Source, TMessage& Dest) { Dest = Source; }

String AnsiUpperCaseQz(const String& S) { return AnsiUpperCase(S); }
String AnsiLowerCaseQz(const String& S) { return AnsiLowerCase(S); }
Integer AnsiCompareStrQz(const String& S1, const String& S2) { return AnsiCompareStr(S1, S2); }
Integer AnsiCompareTextQz(const String& S1, const String& S2) { return AnsiCompareText(S1, S2); }

// HighBound is the new upper index, not a count: with a lower bound of 0, passing 4 leaves five
// elements.
void VarArrayRedimQz(Variant& A, Integer HighBound) { VarArrayRedim(A, HighBound); }

TPoint GetCursorPosQz()
{
    TPoint p;
    if (!GetCursorPos(p))
        return Point(0, 0);
    return p;
}

void RecreateWndQz(TWinControl* Control) { Control->RecreateWnd(); }

Integer GetFontSizeForCanvasQz(TFont* Font, TCanvas*) { return Font->GetSize(); }

Integer DrawTextQz(HDC DC, const String& Text, Integer Count, TRect& Rect, UINT Format)
{
    return DrawText(DC, Text, Count, Rect, Format);
}

Integer DrawTextExQz(HDC DC, const String& Text, Integer Count, TRect& Rect, UINT Format, const DRAWTEXTPARAMS& Params)
{
    // DrawTextEx writes the number of characters it processed into its record; that lands in the
    // copy, so callers do not receive it.
    DRAWTEXTPARAMS copy = Params;
    return DrawTextEx(DC, Text, Count, Rect, Format, &copy);
}

BOOL ExtTextOutQz(HDC DC, Integer X, Integer Y, UINT Options, const TRect* Rect, const String& Text, Integer Count)
{
    return ExtTextOut(DC, X, Y, Options, Rect, Text, Count, nullptr);
}

UINT GetOutlineTextMetricsQz(HDC DC, UINT Size, OUTLINETEXTMETRIC* Metrics)
{
    return GetOutlineTextMetrics(DC, Size, Metrics);
}

BOOL LPtoDPRectQz(HDC DC, TRect& Rect)
{
    // The corners are written back as mapped, without reordering: under a mapping that flips the Y
    // axis, Top can end up greater than Bottom.
    TPoint corners[2] = {Rect.TopLeft(), Rect.BottomRight()};
    const bool done = LPtoDP(DC, corners, 2);
    Rect = {corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
    return done;
}

HBITMAP LoadBitmapQz(HINSTANCE Instance, Integer Id) { return LoadBitmap(Instance, Id); }

void LoadBitmapFromResourceNameQz(TBitmap* Bitmap, HINSTANCE Instance, const String& Name)
{
    Bitmap->LoadFromResourceName(Instance, Name);
}
