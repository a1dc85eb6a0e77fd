// The small routines the axis grid's bars, editor, data link and drawing
// share, and the grid library's shared tooltip window, button bitmap and
// cursors. Private to the grid library.
#pragma once

#include "DBAxisGridsQzBars.h"

#include <vector>

// A font's attributes, kept to be put back later.
struct TFontDataQz {
    Integer Height = 0;
    TFontPitch Pitch = fpDefault;
    TFontStyles Style;
    TFontCharset Charset = DEFAULT_CHARSET;
    String Name;
    TColor Color = clWindowText;
};

// The mean of the two colours moved 60 % towards 225 per channel; with
// Contrast each channel then moves a quarter further away from 122.
TColor MixLightColor(TColor Color1, TColor Color2, bool Contrast);
void AssignFontToFontData(TFont* Font, TFontDataQz& Data);
// Sets only the attributes that differ, so an equal font fires no change.
void AssignFontDataToFont(const TFontDataQz& Data, TFont* Font);
// Switches the canvas to MM_ANISOTROPIC; with Mirror, logical x runs from
// the right edge leftwards.
void MirrorCanvasForRightToLeft(TCanvas* Canvas, bool Mirror, Integer Width, Integer Height);
// The field's value as an Integer, or Default for other types and values
// out of the Integer range.
Integer FieldIntegerValue(TField* Field, Integer Default);
inline TGridRect MakeGridRect(Integer Left, Integer Top, Integer Right, Integer Bottom)
{
    return {Left, Top, Right, Bottom};
}
inline Integer MinInt(Integer A, Integer B) { return A < B ? A : B; }
[[noreturn]] void RaiseGridError(const String& Message);
// Removes one queued Msg of Wnd; a removed WM_QUIT is posted again with its
// exit code.
void KillMessage(HWND Wnd, UINT Msg);
// True when Text does not fit in Rect less its margins; NeededWidth and
// NeededHeight receive the measured size.
bool TextExceedsRect(UINT DrawTextFlags, TCanvas* Canvas, Integer HorzMargin, bool EndEllipsis,
                     TAlignment Alignment, Integer& NeededHeight, Integer& NeededWidth, bool SingleLine,
                     bool WordWrap, const TRect& Rect, const String& Text, Integer VertMargin);
// ReadOnly, or a lookup field whose key fields are all read-only (or that
// has no dataset).
bool IsFieldReadOnly(TField* Field);
// The font's tmHeight on the canvas, or on the screen without one.
Integer GetFontTextHeight(TCanvas* Canvas, TFont* Font);

// The named cursor of the program; a missing one raises EOutOfResources
// "Cannot load cursor resource".
HCURSOR LoadGridCursorQz(const String& Name);

// The hint window of data-cell tooltips: the hint data is the cell's font
// (a TFont), which the window writes and measures with in the window-text
// colour.
class TGridToolTipsWindowQz : public THintWindow {
    T_CLASS(TGridToolTipsWindowQz, THintWindow)
public:
    using THintWindow::THintWindow;
    void ActivateHintData(const TRect& Rect, const String& Hint, void* Data) override;
    TRect CalcHintRect(Integer MaxWidth, const String& Hint, void* Data) override;

protected:
    void Paint() override;

private:
    void TakeFont(void* Data);
};

// The picture of a graphic blob field: the graphic providers choose the
// class, asked again past an 8-byte header when none answers; else the
// field's plain picture. Errors pass on; the caller owns the result.
TPicture* LoadBlobPicture(TField* Field);

// One off-screen bitmap for every transparent edit button of the program:
// made on first use, grown to at least Width x Height, never shrunk, freed
// at library shut-down.
TBitmap* GetSharedButtonBitmap(Integer Width, Integer Height);
void FreeSharedButtonBitmap();

// How high a bar's in-cell edit buttons stand from the top of a cell
// CellHeight high: the height the grid stored in the bar's cache, never
// more than the cell; the whole cell while the grid stored none.
Integer CellEditButtonsHeight(TAxisBarQz* Bar, Integer CellHeight);

// One in-cell edit button in the order of the strip, left to right: its
// part (0 the main button, n the n-th visible extra one), the button (nil
// for the main one) and its width with the flat separator pixel.
struct TCellEditButtonSlotQz {
    Integer Part;
    TEditButtonQz* Button;
    Integer Width;
};
// The main button when WithMain, then every visible extra button.
std::vector<TCellEditButtonSlotQz> CellEditButtonSlots(TAxisBarQz* Bar, bool WithMain, bool Flat,
                                                       Integer FlatPixel);

// Every line break (CR LF, CR or LF) as CR LF.
String WithCrLf(String Text);
