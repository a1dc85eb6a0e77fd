/*
 * Stateless helpers for the axis grid's drawing, editing and field handling, with no required
 * order of calls. MixLightColor resolves both colours to RGB and blends them channel by channel,
 * and a pair of functions copies a font to a plain record and back. Others measure text, read a
 * field as a range-checked integer or decide whether it may be edited. CellEditButtonSlots turns a
 * bar's buttons into numbered slots with widths.
 */
#include "DBAxisGridsQzHelpers_p.h"

#include "ToolCtrlsQz.h"

#include <algorithm>
#include <cmath>

namespace {

// Averages the two, moves 60% of the way to 225 and, for contrast, a quarter further away from
// 122. Two zeros give 135, or 138 with contrast; two 255s give 237, or 266, which the clamp cuts
// to 255.
Integer MixChannel(Integer C1, Integer C2, bool Contrast)
{
    double m = C1 + (C2 - C1) * 0.5;
    m += (225 - m) * 0.6;
    if (Contrast)
        m -= (122 - m) * 0.25;
    return std::clamp(Integer(std::nearbyint(m)), 0, 255);
}

COLORREF ResolvedRGB(TColor Color)
{
    return COLORREF(ColorToRGB(StyleServicesProxyQz()->GetSystemColor(Color)));
}

bool FitsInteger(Int64 Value) { return Value >= INT32_MIN && Value <= INT32_MAX; }

} // namespace

TColor MixLightColor(TColor Color1, TColor Color2, bool Contrast)
{
    const COLORREF a = ResolvedRGB(Color1);
    const COLORREF b = ResolvedRGB(Color2);
    return TColor(RGB(Byte(MixChannel(GetRValue(a), GetRValue(b), Contrast)),
                      Byte(MixChannel(GetGValue(a), GetGValue(b), Contrast)),
                      Byte(MixChannel(GetBValue(a), GetBValue(b), Contrast))));
}

void AssignFontToFontData(TFont* Font, TFontDataQz& Data)
{
    Data.Height = Font->GetHeight();
    Data.Pitch = Font->GetPitch();
    Data.Style = Font->GetStyle();
    Data.Charset = Font->GetCharset();
    Data.Name = Font->GetName();
    Data.Color = Font->GetColor();
}

void AssignFontDataToFont(const TFontDataQz& Data, TFont* Font)
{
    // Each value is set only when it differs, so a font that already matches sees no setter call.
    if (Font->GetHeight() != Data.Height)
        Font->SetHeight(Data.Height);
    if (Font->GetPitch() != Data.Pitch)
        Font->SetPitch(Data.Pitch);
    if (Font->GetStyle() != Data.Style)
        Font->SetStyle(Data.Style);
    if (Font->GetCharset() != Data.Charset)
        Font->SetCharset(Data.Charset);
    if (Font->GetName().compare(Data.Name, Qt::CaseSensitive) != 0)
        Font->SetName(Data.Name);
    if (Font->GetColor() != Data.Color)
        Font->SetColor(Data.Color);
}

void MirrorCanvasForRightToLeft(TCanvas* Canvas, bool Mirror, Integer Width, Integer Height)
{
    HDC dc = Canvas->GetHandle();
    // The mapping mode comes first, since the extents have no effect in the fixed modes. Mirrored,
    // x becomes Width - x: at width 200, 50 lands on 150.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, Mirror ? Width : 0, 0);
    SetViewportExtEx(dc, Width, Height);
    SetWindowExtEx(dc, Mirror ? -Width : Width, Height);
}

Integer FieldIntegerValue(TField* Field, Integer Default)
{
    switch (Field->GetDataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
        return Field->GetAsInteger();
    case ftLargeint: {
        const Int64 value = Field->GetAsLargeInt();
        return FitsInteger(value) ? Integer(value) : Default;
    }
    case ftFloat: {
        const double value = Field->GetAsFloat();
        // NaN fails the comparison and gives Default, as does 2147483647.5.
        return value >= -2147483648.0 && value <= 2147483647.0 ? Field->GetAsInteger() : Default;
    }
    case ftCurrency: {
        const Int64 units = Field->GetAsCurrency().Value;
        // The value is held in scaled units, so the limits are scaled too, in Int64 to keep the
        // products from overflowing.
        return units >= Int64(INT32_MIN) * Currency::Scale && units <= Int64(INT32_MAX) * Currency::Scale
                   ? Field->GetAsInteger()
                   : Default;
    }
    case ftBCD:
    case ftFMTBcd: {
        const Variant value = Field->GetValue();
        if (VarIsNull(value) || value < Variant(INT32_MIN) || value > Variant(INT32_MAX))
            return Default;
        return Field->GetAsInteger();
    }
    default:
        return Default;
    }
}

void RaiseGridError(const String& Message)
{
    throw EInvalidGridOperationQz(Message);
}

void KillMessage(HWND Wnd, UINT Msg)
{
    TMsg message;
    // PeekMessage can return WM_QUIT whatever the filter, so a quit taken here is posted again
    // with its exit code; otherwise the message loop would miss it.
    if (PeekMessage(message, Wnd, Msg, Msg, PM_REMOVE) && message.message == WM_QUIT)
        PostQuitMessage(Integer(message.wParam));
}

bool TextExceedsRect(UINT DrawTextFlags, TCanvas* Canvas, Integer HorzMargin, bool EndEllipsis,
                     TAlignment Alignment, Integer& NeededHeight, Integer& NeededWidth, bool SingleLine,
                     bool WordWrap, const TRect& Rect, const String& Text, Integer VertMargin)
{
    UINT flags = DrawTextFlags | DT_CALCRECT | DT_NOPREFIX;
    if (WordWrap)
        flags |= DT_WORDBREAK;
    else if (SingleLine)
        flags |= DT_SINGLELINE;
    const Integer available = Rect.Width() - HorzMargin - 4;
    TRect measured{0, 0, std::max(available, 1), 0};
    DrawText(Canvas->GetHandle(), Text, -1, measured, flags);
    NeededWidth = measured.Width();
    NeededHeight = measured.Height();
    // A rectangle 100 wide with a margin of 6 leaves 90, or 87 with an ellipsis on text not
    // aligned left. Text 88 wide then fits when left-aligned but not when centred.
    const Integer width = EndEllipsis && Alignment != taLeftJustify ? available - 3 : available;
    return width < NeededWidth || Rect.Height() - VertMargin + 1 < NeededHeight;
}

bool IsFieldReadOnly(TField* Field)
{
    if (Field->GetReadOnly())
        return true;
    if (Field->GetFieldKind() != fkLookup || Field->GetKeyFields().isEmpty())
        return false;
    TDataSet* dataSet = Field->GetDataSet();
    if (!dataSet)
        return true;
    std::vector<TField*> keys;
    dataSet->GetFieldList(keys, Field->GetKeyFields());
    // A lookup field is changed through its key fields, so one writable key keeps it editable.
    return std::ranges::all_of(keys, [](TField* key) { return key->GetReadOnly(); });
}

Integer GetFontTextHeight(TCanvas* Canvas, TFont* Font)
{
    HDC dc = Canvas ? Canvas->GetHandle() : GetDC(0);
    HGDIOBJ old = SelectObject(dc, Font->GetHandle());
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, metrics);
    SelectObject(dc, old);
    if (!Canvas)
        ReleaseDC(0, dc);
    return metrics.tmHeight;
}

Integer CellEditButtonsHeight(TAxisBarQz* Bar, Integer CellHeight)
{
    const Integer height = Bar->GetEditButtonsWidth();
    // The buttons are as high as they are wide, up to the cell's height: a width of 17 gives 17 in
    // a cell of 40 and 12 in one of 12. Without a width they fill the cell.
    return height > 0 ? std::min(height, CellHeight) : CellHeight;
}

namespace {

// The width of a visible extra in-cell button: its own Width, else the
// standard button width of a flat or classic grid.
Integer ExtraEditButtonWidth(TEditButtonQz* Button, bool Flat)
{
    if (Button->GetWidth() >= 1)
        return Button->GetWidth();
    return Flat ? DefaultEditButtonWidthQz() : GetSystemMetrics(SM_CXVSCROLL);
}

} // namespace

std::vector<TCellEditButtonSlotQz> CellEditButtonSlots(TAxisBarQz* Bar, bool WithMain, bool Flat,
                                                       Integer FlatPixel)
{
    std::vector<TCellEditButtonSlotQz> places;
    if (WithMain)
        places.push_back({0, nullptr, Bar->GetEditButtonDefaultWidth() + FlatPixel});
    TEditButtonsQz* extra = Bar->GetEditButtons();
    // Part 0 is the main button; visible extras count from 1, even without a main one. With the
    // second of three hidden, the first and third become parts 1 and 2, so a part is not an item
    // index.
    Integer part = 0;
    for (Integer i = 0; i < extra->GetCount(); ++i) {
        TEditButtonQz* button = extra->GetItem(i);
        if (button->GetVisible())
            places.push_back({++part, button, ExtraEditButtonWidth(button, Flat) + FlatPixel});
    }
    return places;
}
