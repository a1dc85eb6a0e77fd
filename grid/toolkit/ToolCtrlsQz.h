// The shared vocabulary of the grid library (value, event and interface
// types) and its helpers on Variants, string lists, dataset fields and the
// mouse and keyboard state, with the list of recently entered texts; the
// drawing routines every control shares (colours, gradients, buttons,
// images, tree glyphs) and the cell text writers.
#pragma once

#include "ActnList.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrlsTimer.h"
#include "IDropDownFormQz.h"
#include "ImgList.h"
#include "KestrumVCL.h"
#include "Menus.h"
#include "StdCtrls.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

// ---------------------------------------------------------------------------
// Types

using TVariantArrayQz = std::vector<Variant>;
using TFieldsArrQz = std::vector<TField*>;

// A string list that adds nothing (the combo box keeps its key list in one).
class TStringListQz : public TStringList {
    T_CLASS(TStringListQz, TStringList)
};

enum TSortOrderQz { soAscQz, soDescQz };

// How a drop-down list filters its items by the typed text.
enum TLSAutoFilterTypeQz { lsftBeginsWithQz, lsftContainsQz };
DECLARE_ENUM_TYPEINFO(TLSAutoFilterTypeQz, lsftBeginsWithQz, lsftContainsQz)

// Where a picture goes in its rectangle.
enum TImagePlacementQz {
    ipTopLeftQz, ipTopCenterQz, ipTopRightQz,
    ipCenterLeftQz, ipCenterCenterQz, ipCenterRightQz,
    ipBottomLeftQz, ipBottomCenterQz, ipBottomRightQz,
    ipFillQz, ipReduceFitQz, ipFitQz, ipStretchQz, ipTileQz
};
DECLARE_ENUM_TYPEINFO(TImagePlacementQz,
    ipTopLeftQz, ipTopCenterQz, ipTopRightQz,
    ipCenterLeftQz, ipCenterCenterQz, ipCenterRightQz,
    ipBottomLeftQz, ipBottomCenterQz, ipBottomRightQz,
    ipFillQz, ipReduceFitQz, ipFitQz, ipStretchQz, ipTileQz)

// How tree glyphs are drawn.
enum TTreeViewGlyphStyleQz { tvgsDefaultQz, tvgsClassicQz, tvgsThemedQz, tvgsExplorerThemedQz };
DECLARE_ENUM_TYPEINFO(TTreeViewGlyphStyleQz, tvgsDefaultQz, tvgsClassicQz, tvgsThemedQz, tvgsExplorerThemedQz)

class TEditButtonControlQz;
// The button controls an owner made from its button descriptions.
using TEditButtonControlList = std::vector<TEditButtonControlQz*>;

// Events.
using TButtonClickEventQz = std::function<void(TObject* Sender, bool& Handled)>;
using TButtonDownEventQz = std::function<void(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)>;
using TCloseUpEventQz = std::function<void(TObject* Sender, bool Accept)>;
using TNotInListEventQz = std::function<void(TObject* Sender, const String& NewText, bool& RecheckInList)>;
using TUpdateDataEventQz = std::function<void(TObject* Sender, bool& Handled)>;
using TGetFieldDataEventQz = std::function<void(TObject* Sender, Variant& Value, bool& Handled)>;
using TListGetImageIndexEventQz = std::function<void(TObject* Sender, Integer ItemIndex, Integer& ImageIndex)>;
class TEditButtonQz;
// An edit control is about to open DropDownForm with DynParams; the handler
// may replace the form or change the bag.
using TEditControlShowDropDownFormEventQz = std::function<void(TControl* EditControl, TEditButtonQz* Button,
                                                               TCustomForm*& DropDownForm, TDynVarsQz* DynParams)>;
// A drop-down form opened by an edit control closed.
using TEditControlCloseDropDownFormEventQz = std::function<void(
    TControl* EditControl, TEditButtonQz* Button, bool Accept, TCustomForm* DropDownForm, TDynVarsQz* DynParams)>;

// Interfaces, found with Supports / dynamic_cast.
// The owner of a popup (calendar, calculator): the popup asks it to close,
// accepting the popup's value or not.
class IPopupOwnerQz {
public:
    virtual ~IPopupOwnerQz() = default;
    virtual void CloseUp(bool Accept) = 0;
};
// A popup's own frame of BorderWidth pixels, added to the frame widths that
// WM_NCCALCSIZE answers (its LParam points at them).
void AddPopupFrameQz(TMessageView& Message, Integer BorderWidth);
// The raised two-line frame of a popup with Ctl3D, drawn over its window.
void DrawPopupRaisedFrameQz(TWinControl* Popup);
// The aggregates an in-memory table keeps per field, in the order of the
// values GetAggregatesValues fills.
enum TMemTableAggrKindQz { makSumQz, makCountQz, makAvgQz, makMinQz, makMaxQz };
using TMemTableAggrKindsQz = Set<TMemTableAggrKindQz>;

class IMemTableDataFieldValueListQz;

// An in-memory table; no class of this system offers it yet.
class IMemTableQz {
public:
    virtual ~IMemTableQz() = default;
    // Recomputes the kept aggregates; Level -1 for every level.
    virtual void RecalcAggregates(Integer Level) = 0;
    // Fills Values at the index of each asked kind for FieldName under Node
    // (nil for the whole table) at Level; Null where there is no value.
    virtual void GetAggregatesValues(Pointer Node, Integer Level, TMemTableAggrKindsQz Kinds, Variant (&Values)[5],
                                     const String& FieldName) = 0;
    // The five aggregates of FieldName over the records from FromBookmark to
    // ToBookmark (both empty: every record); Null where there is no value.
    virtual void GetRangeAggregatesValues(const String& FieldName, const String& FromBookmark,
                                          const String& ToBookmark, Variant (&Values)[5]) = 0;
    // The distinct values of a field for a title-filter list.
    virtual std::shared_ptr<IMemTableDataFieldValueListQz> GetFieldValueList(const String& FieldName) = 0;
    // The wildcard for several characters in the table's LIKE patterns.
    virtual String GetLikeWildcard() = 0;
    // The view shows a tree of records rather than plain rows.
    virtual bool GetTreeViewMode() = 0;
    // The current record's index in the plain view; -1 for a new record.
    virtual Integer GetCurrentRecordIndex() = 0;
    // The number of records in the view.
    virtual Integer GetViewRecordCount() = 0;
    // Makes the record at a view index the current one.
    virtual void MoveToViewIndex(Integer Index) = 0;
    // Asks the view to make Count more rows ready to show.
    virtual void RequestMoreViewRows(Integer Count) = 0;
    // The grid scrolled its first visible row to view index Index: the
    // view follows.
    virtual void ViewScrolledTo(Integer Index) = 0;
    // The grids that show the table.
    virtual void RegisterClientGrid(TObject* Grid) = 0;
    virtual void UnregisterClientGrid(TObject* Grid) = 0;
    // The object that stands for the current record.
    virtual TObject* GetCurrentRecordObject() = 0;
    // The expansion of the tree node of the view's record Index.
    virtual bool GetViewNodeExpanded(Integer Index) = 0;
    virtual void SetViewNodeExpanded(Integer Index, bool Value) = 0;
    // Bracket a change of what the table's clients show; EndChange(True)
    // lets them refresh.
    virtual void BeginChange() = 0;
    virtual void EndChange(bool Refresh) = 0;
    // Makes record Index the one field reads answer, without moving the
    // cursor or firing data events; always paired with LeaveRecordReading.
    virtual void EnterRecordReading(Integer Index) = 0;
    virtual void LeaveRecordReading() = 0;
};
// What a registered client grid is told of a table's records: Kind 0
// inserted, 1 changed, 2 deleted, 3 moved (to OtherIndex), 4 all changed.
// The table finds it on the client with dynamic_cast.
class IGridDataRowsNotificationQz {
public:
    virtual ~IGridDataRowsNotificationQz() = default;
    virtual void DataRowsChanged(Integer Index, Integer Kind, Integer OtherIndex) = 0;
};
// A component owned from the side; declared, not offered by any class.
class ISideOwnedComponentQz {
public:
    virtual ~ISideOwnedComponentQz() = default;
};

// ---------------------------------------------------------------------------
// Variants

// Arrays element by element over dimension 1 (equal bounds needed, two
// empty arrays are unequal); an array never equals a scalar; Unassigned
// equals only Unassigned; a comparison that raises gives False.
bool VarValuesEqual(const Variant& A, const Variant& B);
// Null equals Null and sorts before every other value.
TVariantRelationship CompareVariantsNullFirst(const Variant& A, const Variant& B);
// vrNotEqual for an array against a scalar; two arrays of the same shape
// are decided by their first unequal element pair (vrNotEqual when empty);
// arrays of different shapes go to VarCompareValue, which raises.
TVariantRelationship CompareVarValues(const Variant& A, const Variant& B);
// The elements' texts joined by ", " for an array, else VarToStr.
String VarArrayToDisplayText(const Variant& V);

// Inserts Amount elements at StartIndex by shifting the later ones up; the
// slots StartIndex .. StartIndex + Amount - 1 keep their old values until
// the caller sets them, and new slots at the end are default values.
// Raises before changing anything when a bound is wrong.
template <class T>
void ArrayInsertRange(std::vector<T>& Values, Integer StartIndex, Integer Amount)
{
    if (Amount < 0)
        throw Exception(QStringLiteral("ArrayInsertRange: (Amount < 0)"));
    if (StartIndex < 0)
        throw Exception(QStringLiteral("ArrayInsertRange: (StartIndex < 0)"));
    if (StartIndex > Integer(Values.size()))
        throw Exception(QStringLiteral("ArrayInsertRange: StartIndex > Length(Extents)"));
    const auto oldEnd = Values.size();
    Values.resize(oldEnd + std::size_t(Amount));
    std::copy_backward(Values.begin() + StartIndex, Values.begin() + oldEnd, Values.end());
}

// Removes Amount elements at StartIndex. Raises before changing anything
// when a bound is wrong.
template <class T>
void ArrayDeleteRange(std::vector<T>& Values, Integer StartIndex, Integer Amount)
{
    if (Amount < 0)
        throw Exception(QStringLiteral("ArrayDeleteRange: (Amount < 0)"));
    if (StartIndex < 0)
        throw Exception(QStringLiteral("ArrayDeleteRange: (StartIndex < 0)"));
    if (Int64(StartIndex) + Amount > Int64(Values.size()))
        throw Exception(QStringLiteral("ArrayDeleteRange: StartIndex + Amount > Length(Extents)"));
    Values.erase(Values.begin() + StartIndex, Values.begin() + StartIndex + Amount);
}

// ---------------------------------------------------------------------------
// Fields and values

// The text of Value as Field would show it: Format first, then the field's
// display format (not for date and time fields), then the default form.
// Unassigned and Null give "".
String FormatValueAsFieldText(const Variant& Value, TField* Field, const String& Format);
// The small integer, float, currency and BCD types (not ftAutoInc and
// ftLargeint).
bool IsNumericDataType(TFieldType DataType);
// True when every field can be modified (True for none).
bool AllFieldsArrCanModify(const TFieldsArrQz& Fields);
// The same test under the name the lookup code uses.
inline bool AllFieldsCanModify(const std::vector<TField*>& Fields) { return AllFieldsArrCanModify(Fields); }

// ---------------------------------------------------------------------------
// Strings

// Option bits of FindStringInStrings.
constexpr Integer fsoIgnoreCaseQz = 1; // locale comparison ignoring case, else exact
constexpr Integer fsoPrefixQz = 2;     // an item matches when it begins with Text
// The index of the first item that matches Text, or -1.
Integer FindStringInStrings(TStrings* Strings, const String& Text, Integer Options);

// ---------------------------------------------------------------------------
// Input state

// Shift, Alt and Ctrl as they are down now.
TShiftState CurrentShiftState();
// The second click counts as a double click: within the double-click time
// and distance of the first.
bool IsDoubleClickAt(const TPoint& FirstPos, const TPoint& SecondPos, DWORD Interval);
// Takes a waiting left press or double click off the queue of Control's
// window when it lies over Control; True when it did.
bool PeekClickOnControl(TControl* Control);
// The same, for a press inside Control's client rectangle (Control may be
// the window itself).
bool PeekClickInControlRect(TControl* Control);

// ---------------------------------------------------------------------------
// The library's text-editing routine: edits Text in a modal window, True
// and the new text on OK. Empty until the memo editor's module installs it.
using TEditTextRoutineQz = bool (*)(String& Text, bool ReadOnly);
extern TEditTextRoutineQz EditTextRoutineQz;

// ---------------------------------------------------------------------------
// Small routines

// Values must hold at least one number.
Integer MaxOfInts(std::initializer_list<Integer> Values);
Integer MinOfInts(std::initializer_list<Integer> Values);
inline Integer IfThenIntQz(bool Flag, Integer A, Integer B) { return Flag ? A : B; }
inline void SwapIntegers(Integer& A, Integer& B) { std::swap(A, B); }
inline TSize RectExtent(const TRect& R) { return {R.Width(), R.Height()}; }
// The right and bottom edges count as inside.
inline bool PointInRectInclusive(const TPoint& P, const TRect& R)
{
    return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}
// Asked by the data grid before it chooses how to draw a title; always False.
inline bool StringTestStubQz(const String&) { return false; }

// ---------------------------------------------------------------------------
// Recently entered texts of an edit control or a grid column, oldest first.
// The owner shows the drop-down list and decides when a text is added.

class TMRUListQz : public TPersistent {
    T_CLASS(TMRUListQz, TPersistent)
public:
    explicit TMRUListQz(TPersistent* AOwner);
    ~TMRUListQz() override;
    static void PublishProperties(TPropPublisher& p);

    // Copies Active, Items, Limit, Rows and CaseSensitive (not AutoAdd).
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override { return FOwner; }

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    bool GetAutoAdd() const { return FAutoAdd; }
    void SetAutoAdd(bool Value) { FAutoAdd = Value; }
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value);
    Integer GetLimit() const { return FLimit; }
    void SetLimit(Integer Value);
    Integer GetRows() const { return FRows; }
    void SetRows(Integer Value) { FRows = Value; }
    // Width of the drop-down list as the user sized it; 0 until then.
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }

    // Moves a known text to the end, else appends it; blank texts are
    // ignored.
    void AddItem(const String& Text);
    // Fills Target with the texts that begin with Typed and pass the filter
    // event. False when it gave up because a key press is waiting.
    bool SelectMatchingItems(TStrings* Target, const String& Typed);
    // Deletes the oldest texts down to Limit.
    void TrimToLimit();

    virtual void NotifyCloseUp(bool Accept);
    virtual void NotifyDropDown();

    TCloseUpEventQz OnCloseUp;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnActiveChanged;
    std::function<void(TObject* Sender, bool& Accept)> OnFilterItem;

private:
    bool Matches(const String& Item, const String& Typed) const;

    TPersistent* FOwner;
    std::unique_ptr<TStringList> FItems;
    Integer FLimit = 100;
    bool FCaseSensitive = false;
    bool FActive = false;
    bool FAutoAdd = true;
    Integer FRows = 7;
    Integer FWidth = 0;
};

// ===========================================================================
// Shared drawing: colours, gradients, clipping, buttons, images, tree glyphs.
// Every system colour passes through StyleServicesProxyQz before it is used.

// ---------------------------------------------------------------------------
// Colours

// (R * 77 + G * 150 + B * 29) shr 8 of the RGB value.
Integer ColorLuminance(TColor Color);
// The luminance in all three channels.
TColor ColorToGray(TColor Color);
// B when it is darker than A, else A (equal luminance answers A).
TColor DarkerColor(TColor A, TColor B);
// Per channel A + Trunc((B - A) / 255 * Weight), clamped to 0..255.
TColor BlendColors(TColor A, TColor B, double Weight);
// Per channel Round(A + Percent * (B - A) / 100), halves to even, clamped.
TColor BlendColorsByPercent(TColor A, TColor B, Integer Percent);
// ColorToRGB, except clNone gives CLR_NONE and clDefault CLR_DEFAULT.
COLORREF ColorToRGBOrNone(TColor Color);
// True while the platform's theme services report themes enabled.
bool ThemesEnabledQz();
// No custom visual style exists here: always False.
inline bool CustomStyleActiveQz() { return false; }

// ---------------------------------------------------------------------------
// Gradients

// One line per pixel row, stepping from TopColor (first row) to
// BottomColor (last row).
void FillGradientVert(TCanvas* Canvas, const TRect& Rect, TColor TopColor, TColor BottomColor);
// Segments holds point pairs relative to Origin (end points excluded); the
// pen colour of pair i steps from StartColor (first) to EndColor (last).
void DrawGradientSegments(TCanvas* Canvas, const TPoint& Origin, std::span<const TPoint> Segments, TColor StartColor,
                          TColor EndColor);

// ---------------------------------------------------------------------------
// Clipping. A saved clip is the region the canvas had before an
// intersection (none: no clipping); restoring selects it back and frees it.

struct TSavedClipQz {
    HRGN Region = 0;
};
TSavedClipQz IntersectCanvasClip(TCanvas* Canvas, const TRect& Rect);
void RestoreCanvasClip(TCanvas* Canvas, TSavedClipQz Saved);
inline void PushClipRect(TCanvas* Canvas, const TRect& Rect, TSavedClipQz& Saved)
{
    Saved = IntersectCanvasClip(Canvas, Rect);
}
inline void PopClipRect(TCanvas* Canvas, TSavedClipQz Saved) { RestoreCanvasClip(Canvas, Saved); }

// ---------------------------------------------------------------------------
// Buttons

enum TButtonDrawKindQz {
    bdkDropDownQz, bdkEllipsisQz, bdkUpDownQz, bdkCheckBoxQz,
    bdkPlusQz, bdkMinusQz, bdkAltDropDownQz, bdkAltUpDownQz
};
DECLARE_ENUM_TYPEINFO(TButtonDrawKindQz, bdkDropDownQz, bdkEllipsisQz, bdkUpDownQz, bdkCheckBoxQz,
                      bdkPlusQz, bdkMinusQz, bdkAltDropDownQz, bdkAltUpDownQz)

// Check states of the check-box picture.
constexpr Integer cbUncheckedQz = 0;
constexpr Integer cbCheckedQz = 1;
constexpr Integer cbGrayedQz = 2;

// The face only; Rect becomes the content rectangle.
void DrawButtonFace(TCanvas* Canvas, TRect& Rect, TColor BackColor, bool Pressed, bool Flat, bool Hot, bool Enabled);
// The face of an image button; Rect becomes the content rectangle.
void DrawButtonBackground(TCanvas* Canvas, TRect& Rect, TColor BackColor, bool Pressed, bool Flat, bool Hot,
                          bool Enabled);
// One button picture of any kind, through the bitmap cache while
// UseButtonsBitmapCacheQz is set. PressedHalf: 0 none, 1 the top (or the
// whole button), 2 the bottom half of a spin pair.
void DrawButtonControl(TCanvas* Canvas, const TRect& Rect, TColor BackColor, TButtonDrawKindQz Kind,
                       Integer PressedHalf, bool Flat, bool Hot, bool Enabled, Integer CheckState);
// One picture without the cache; Half chooses the half of a spin pair.
void PaintSingleButton(TCanvas* Canvas, TButtonDrawKindQz Kind, const TRect& Rect, Integer Half, bool Pressed,
                       bool Hot, bool Flat, bool Enabled);

void PaintDropDownArrowButton(HDC DC, const TRect& Rect, bool Enabled, bool Pressed, bool Hot, bool Flat);
void PaintUpDownHalfButton(TCanvas* Canvas, const TRect& Rect, bool Enabled, Integer Half, bool Pressed, bool Hot,
                           bool Flat);
void PaintEllipsisButton(TCanvas* Canvas, const TRect& Rect, bool Enabled, bool Pressed, bool Flat, bool Hot);
void PaintPlusMinusButton(TCanvas* Canvas, const TRect& Rect, bool Enabled, bool Pressed, bool Hot, bool Flat,
                          bool IsPlus);
void PaintTriangleArrowButton(TCanvas* Canvas, TButtonDrawKindQz Kind, const TRect& Rect, bool Down, bool Pressed,
                              bool Flat, bool Hot, bool Enabled);
void PaintCheckBox(HDC DC, const TRect& Rect, Integer CheckState, bool Enabled, bool Flat, bool Pressed, bool Hot);

// The DefaultCheckBoxSizeQz box placed in a cell by alignment and layout.
TRect CalcCheckBoxRect(const TRect& Rect, TAlignment Alignment, TTextLayout Layout);
// Two thirds of the screen font's height, odd (even under themes), at most
// the scroll-bar width.
Integer CalcDefaultEditButtonWidth();
// Round(Width * 4 / 3) when Flat, else Width.
Integer FlatButtonWidth(Integer Width, bool Flat);

// ---------------------------------------------------------------------------
// The cache of rendered button pictures.

struct TButtonBitmapKeyQz {
    TSize Size;
    Byte Kind = 0;
    bool Flat = false;
    bool Pressed = false;
    bool Hot = false;
    bool Enabled = true;
    Byte Half = 0; // 0 the top or whole picture, 1 the bottom half
    Byte CheckState = 0;
    friend bool operator==(const TButtonBitmapKeyQz&, const TButtonBitmapKeyQz&) = default;
};

class TButtonsBitmapCache : public TObject {
    T_CLASS(TButtonsBitmapCache, TObject)
public:
    // The picture of Key (negative sizes count as 0), rendered on first use.
    TBitmap* GetButtonBitmap(TButtonBitmapKeyQz Key);
    Integer Count() const { return Integer(FEntries.size()); }
    // Frees every entry.
    void Clear() { FEntries.clear(); }

private:
    struct Entry {
        TButtonBitmapKeyQz Key;
        std::unique_ptr<TBitmap> Bitmap;
    };
    std::vector<Entry> FEntries;
};

// True at start-up: DrawButtonControl renders through the cache.
extern bool UseButtonsBitmapCacheQz;
TButtonsBitmapCache* ButtonsBitmapCache();
// Frees every cached picture (after the system colours changed).
void ResetButtonsBitmapCache();
// CalcDefaultEditButtonWidth as it was when the module started.
Integer DefaultEditButtonWidthQz();
// A quarter of the width and a third of the height of the system
// check-box sheet.
TSize DefaultCheckBoxSizeQz();

// ---------------------------------------------------------------------------
// Images

// One image of the list at (X, Y); selected images blend 50 % with the
// highlight colour. Nothing when the list has no handle.
void DrawImageListImage(HDC DC, Integer X, Integer Y, TCustomImageList* Images, Integer ImageIndex, bool Selected);
// The image centred in Rect, clipped to Rect when it does not fit.
void DrawImageCentered(HDC DC, const TRect& Rect, TCustomImageList* Images, bool Selected, Integer ImageIndex);
// An image of the list (or, without a list, Graphic) placed in Rect by
// Alignment and shifted by DX; nothing when Rect misses VisibleRect.
void DrawClippedImage(TCustomImageList* ImageList, TGraphic* Graphic, TCanvas* Canvas, const TRect& VisibleRect,
                      TAlignment Alignment, Integer DX, Integer ImageIndex, const TRect& Rect);

// ---------------------------------------------------------------------------
// Tree glyphs

// Dots one pixel long, one every 2 x pen width pixels; Parity moves the
// start so that dots of neighbouring rows form a checkerboard.
void PaintDottedSegment(TCanvas* Canvas, const TPoint& Start, Integer Length, bool Parity, bool Horizontal);
// LineKind 0-3 an expanded glyph, 4-7 a collapsed one, 8-11 lines only
// (11 the pass-through line).
void DrawTreeElement(TCanvas* Canvas, const TRect& Rect, Integer LineKind, TTreeViewGlyphStyleQz GlyphStyle,
                     bool UseSystemColors, bool ShiftBox, double ScaleX, double ScaleY, bool DotParity);

// ===========================================================================
// Cell text. Each routine takes a canvas whose font and brush are set and
// leaves the brush as it found it. Positions count UTF-16 units.

// Horizontal text with alignment, layout, margins, wrapping and ellipsis.
void WriteCellText(TCanvas* Canvas, const TRect& Rect, bool FillRect, Integer DX, Integer DY, const String& Text,
                   TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMargin,
                   Integer RightMargin, bool RightToLeft, bool SingleLine);
// The DrawTextEx path of WriteCellText.
void DrawTextInCell(TCanvas* Canvas, const TRect& Rect, bool FillRect, Integer DX, Integer DY, const String& Text,
                    TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMargin,
                    Integer RightMargin, bool RightToLeft, bool SingleLine);
// WriteCellText for a brush colour the display would dither: drawn on the
// shared off-screen bitmap, then copied to Rect.
void WriteCellTextOffscreen(TCanvas* Canvas, const TRect& Rect, Integer DX, Integer DY, const String& Text,
                            TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis,
                            Integer LeftMargin, Integer RightMargin, bool RightToLeft, bool SingleLine);
// Text rotated by 90 degrees, running bottom-up; returns the text width
// plus the italic overhang. CalcOnly measures without drawing.
Integer WriteVerticalText(TCanvas* Canvas, const TRect& Rect, bool FillRect, Integer DX, Integer DY,
                          const String& Text, TAlignment Alignment, TTextLayout Layout, bool EndEllipsis,
                          bool CalcOnly);
// WriteVerticalText's drawing for a dithered brush colour.
void WriteVerticalTextOffscreen(TCanvas* Canvas, const TRect& Rect, Integer DX, Integer DY, const String& Text,
                                TAlignment Alignment);
// A new font handle like Font, rotated by 90 degrees; the caller frees it.
HFONT CreateRotatedFontHandle(TFont* Font);
// Paints the occurrences of SearchText over a text drawn before.
void DrawFoundTextHighlights(TCanvas* Canvas, const TRect& Rect, Integer DX, Integer DY, const String& Text,
                             TAlignment Alignment, bool VCenter, bool WordWrap, const String& SearchText,
                             bool CaseInsensitive, TColor HighlightColor);
// The width DrawText measures for Text on one line.
Integer TextWidthByDrawText(TCanvas* Canvas, const String& Text);
// 0-based starts of every occurrence, overlapping ones included.
bool FindAllSubstrings(const String& Text, const String& SearchText, std::vector<Integer>& Positions,
                       bool CaseInsensitive);

// Line breaking over the advance of every character of a text.
class TCharWidthsQz {
public:
    explicit TCharWidthsQz(std::vector<Integer> Widths) : FWidths(std::move(Widths)) {}
    // The index of the last character of the line that starts at Start,
    // and its width. Every line takes at least one character.
    Integer NextLineBreakPos(const String& Text, Integer Start, Integer MaxWidth, bool WordWrap,
                             Integer& LineWidth) const;
    Integer SumCharWidths(Integer Start, Integer Count) const;

private:
    std::vector<Integer> FWidths;
};

// ===========================================================================
// Sets of records kept as bookmark strings in the dataset's record order.

class TBMListQz;
// Compares the entries at two indexes; Data is the caller's.
using TBMListSortCompareQz = std::function<Integer(TBMListQz* List, Pointer Data, Integer Index1, Integer Index2)>;

// A sorted list of the bookmarks of selected records. The base knows no
// dataset: a descendant supplies it and reacts to changes. A one-entry
// cache answers repeated questions about the same bookmark until the list
// changes.
class TBMListQz : public TObject {
    T_CLASS(TBMListQz, TObject)
public:
    TBMListQz();
    ~TBMListQz() override;

    Integer GetCount() const { return FStrings->GetCount(); }
    String GetItem(Integer Index) const { return FStrings->GetStrings(Index); }
    // The position of Bookmark, or -1.
    Integer IndexOf(const String& Bookmark);
    // Binary search: True with the entry's index, else False with the index
    // where it would go.
    bool FindBookmark(const String& Bookmark, Integer& Index);
    // Raises "Cannot perform this operation on a closed dataset" while the
    // link is inactive.
    String GetCurrentBookmark();
    bool GetCurrentRowSelected();
    bool GetLinkActive() const { return FLinkActive; }
    // Every change of the link's state empties the list.
    void SetLinkActive(bool Value);
    Integer CompareBookmarkStrings(const String& A, const String& B);

    void DeleteItem(Integer Index) { FStrings->Delete(Index); }
    void InsertItem(Integer Index, const String& Bookmark) { FStrings->Insert(Index, Bookmark); }
    // At the end, without a search: for owners adding records in record order.
    void AppendItem(const String& Bookmark) { FStrings->Add(Bookmark); }

    // Deletes every listed record from the dataset, last first.
    void DeleteRecords();
    // Drops the bookmarks the dataset no longer accepts; True when it did.
    bool Refresh();
    // Lists every record; nothing while the link is inactive.
    void SelectAll();

    virtual TDataSet* GetDataSet() { return nullptr; }
    virtual void InvalidateOwner() {}
    [[noreturn]] virtual void RaiseListError(const String& Message);
    virtual void SetCurrentRowSelected(bool Value);
    // Forgets the cache; every change of the strings calls it.
    virtual void StringsChanged(TObject* Sender);
    virtual void UpdateSelectionState() {}
    virtual void Clear();
    // Quicksort of the whole list by Compare.
    virtual void CustomSort(Pointer Data, const TBMListSortCompareQz& Compare);

private:
    void QuickSort(Pointer Data, const TBMListSortCompareQz& Compare, Integer L, Integer R);
    void Exchange(Integer Index1, Integer Index2);

    std::unique_ptr<TStringList> FStrings;
    String FCacheBookmark;
    Integer FCacheIndex = -1;
    bool FCacheFound = false;
    bool FLinkActive = false;
};

// ===========================================================================
// The special row of a lookup list: an extra first row with its own texts,
// key value, colour and font.

// Splits Text at ";" into Strings; an item in double quotes may hold ";"
// and doubled quotes.
void SplitCellsText(TStrings* Strings, const String& Text);

class TSpecRowQz : public TPersistent {
    T_CLASS(TSpecRowQz, TPersistent)
public:
    explicit TSpecRowQz(TPersistent* AOwner);
    ~TSpecRowQz() override;
    static void PublishProperties(TPropPublisher& p);

    // Copies everything but Selected inside one change lock; the font only
    // when the source's font is assigned.
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override { return FOwner; }

    const String& GetCellsText() const { return FCellsText; }
    void SetCellsText(const String& Value);
    // The assigned colour, else the owner control's colour.
    TColor GetColor() const;
    void SetColor(TColor Value);
    bool IsColorStored() const { return FColorAssigned; }
    // The own font once assigned, else a copy of the owner's font.
    TFont* GetFont() const;
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool IsFontStored() const { return FFontAssigned; }
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    bool GetShowIfNotInKeyList() const { return FShowIfNotInKeyList; }
    void SetShowIfNotInKeyList(bool Value);
    const Variant& GetValue() const { return FValue; }
    void SetValue(const Variant& Value);
    bool IsValueStored() const { return !VarIsNull(FValue); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // Set by the lookup list while the row is its current one; run-time only.
    bool GetSelected() const { return FSelected; }
    void SetSelected(bool Value) { FSelected = Value; }

    // The text of one cell; "" outside the cells.
    String CellTextByIndex(Integer Index) const;
    Integer CellCount() const { return FCells->GetCount(); }

    void LockChanges() { ++FLockCount; }
    // Ends one lock and notifies.
    void UnlockChanges();
    void NotifyChange();

    // Called on each change while changes are not locked.
    std::function<void(TSpecRowQz* Sender)> OnChange;

private:
    void FontChanged(TObject* Sender);
    TControl* OwnerControl() const;

    TPersistent* FOwner;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TStringList> FCells;
    String FCellsText;
    TColor FColor = clWindow;
    bool FColorAssigned = false;
    bool FFontAssigned = false;
    TShortCut FShortCut = 32814; // Alt+Del
    bool FShowIfNotInKeyList = true;
    Variant FValue = Null();
    bool FVisible = false;
    bool FSelected = false;
    Integer FLockCount = 0;
};

// ===========================================================================
// The distinct values of one dataset field, and field helpers.

// A data link that reports every data event after handling it.
class TDataLinkQz : public TDataLink {
    T_CLASS(TDataLinkQz, TDataLink)
public:
    std::function<void(TDataEvent Event, NativeInt Info)> OnDataEvent;

protected:
    void DataEvent(TDataEvent Event, NativeInt Info) override;
};

// The values of a field for a filter drop-down.
class IMemTableDataFieldValueListQz {
public:
    virtual ~IMemTableDataFieldValueListQz() = default;
    virtual TStringList* GetValues() = 0;
    // Accepted and ignored: the values are never restricted.
    virtual void SetFilterText(const String& Value) = 0;
};

// The sorted distinct display texts of one field, rebuilt on request after
// the dataset changed. Shared through std::shared_ptr: the last owner frees
// it, which detaches its data source.
class TDatasetFieldValueListQz : public TObject, public IMemTableDataFieldValueListQz {
    T_CLASS(TDatasetFieldValueListQz, TObject)
public:
    TDatasetFieldValueListQz();
    ~TDatasetFieldValueListQz() override;

    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    // Links to an outside data source.
    void SetDataSource(TDataSource* Value);
    // Links to DataSet through the list's own data source.
    void SetDataSet(TDataSet* DataSet);
    bool GetCaseSensitive() const { return FValues->GetCaseSensitive(); }
    void SetCaseSensitive(bool Value) { FValues->SetCaseSensitive(Value); }
    bool GetOutOfDate() const { return FOutOfDate; }

    TStringList* GetValues() override;
    void SetFilterText(const String&) override {}

protected:
    virtual void DataLinkEvent(TDataEvent Event, NativeInt Info);

private:
    void RefreshValues();
    void AddInListOrder(const std::vector<String>& Texts);

    std::unique_ptr<TStringList> FValues;
    std::unique_ptr<TDataSource> FDataSource;
    std::unique_ptr<TDataLinkQz> FDataLink;
    String FFieldName;
    bool FOutOfDate = false;
};

// Adds the fields named in the ";"-separated Names to List (nil: only
// checks them); a missing one raises "Field '%s' not found" for Component.
void CollectFieldsByNames(TFieldsArrQz* List, TDataSet* DataSet, TComponent* Component, const String& Names);
TFieldsArrQz GetFieldsArrayByNames(TDataSet* DataSet, TComponent* Component, const String& Names);
// One field's Value, or a 0-based Variant array of the Values in order.
Variant GetFieldValuesAsVariant(TDataSet* DataSet, const TFieldsArrQz& Fields);
// Null clears every named field; anything else is written through
// FieldValues[Names].
void AssignFieldValuesFromVariant(TDataSet* DataSet, const String& Names, const Variant& Value);

// ===========================================================================
// Pictures from blob fields.

// Names the graphic class that can load a block of data. Providers are
// asked through a temporary instance of their class.
class TGraphicProviderQz : public TPersistent {
    T_CLASS(TGraphicProviderQz, TPersistent)
public:
    // nil here.
    virtual TClass GetGraphicClass(const QByteArray& Data) const { return nullptr; }
};

// TBitmap for data that begins with "BM".
class TBMPGraphicProviderQz : public TGraphicProviderQz {
    T_CLASS(TBMPGraphicProviderQz, TGraphicProviderQz)
public:
    TClass GetGraphicClass(const QByteArray& Data) const override;
};

// Made with the bitmap provider at library start-up, freed at shutdown;
// without it nothing is registered or found.
void CreateGraphicProviderRegistryQz();
void FreeGraphicProviderRegistryQz();
// Puts ProviderClass first unless it is registered already.
void RegisterGraphicProvider(TClass ProviderClass);
Integer GraphicProviderCount();
// The first answer of the providers, newest first; nil when none knows it.
TClass FindGraphicClassForData(const QByteArray& Data);

// The 8-byte header some programs put before graphic data: count 1, type
// $0100 and the size of the rest, little-endian.
constexpr Integer GraphicHeaderSize = 8;
bool HasGraphicHeader(const QByteArray& Data);

// The picture of a blob field, or nil for a field that holds no blob. Bad
// data gives an empty graphic; any other error propagates. The caller owns
// the result.
TGraphic* LoadGraphicFromBlobField(TField* Field);
// Picture takes a copy of the field's graphic (nil clears it).
void AssignBlobFieldToPicture(TField* Field, TPicture* Picture);
// A blob field takes the graphic in its own format; nil or an empty graphic
// clears it. Other fields are left alone.
void AssignGraphicToField(TField* Field, TGraphic* Graphic);

// The picture editor dialog: edits Picture, True when accepted. Installed
// by the picture control's module; empty until then.
extern std::function<bool(TPicture* Picture)> ShowPictureEditorHookQz;

// A picture that places itself in a rectangle.
class TPictureQz : public TPicture {
    T_CLASS(TPictureQz, TPicture)
public:
    virtual void CalcPlacementRect(const TRect& Rect, TImagePlacementQz Placement, TRect& Dest) const;
    // Tiles from the top-left of the placed rectangle (the caller clips),
    // or stretches the graphic into it.
    virtual void DrawPlaced(TCanvas* Canvas, const TRect& Rect, TImagePlacementQz Placement) const;
};

// ===========================================================================
// Edit buttons: the published description of a button at the right edge of
// an edit control or a grid cell, and the small button control an owner
// makes from it.

enum TEditButtonStyleQz {
    ebsDropDownQz, ebsEllipsisQz, ebsGlyphQz, ebsUpDownQz,
    ebsPlusQz, ebsMinusQz, ebsAltDropDownQz, ebsAltUpDownQz
};
DECLARE_ENUM_TYPEINFO(TEditButtonStyleQz, ebsDropDownQz, ebsEllipsisQz, ebsGlyphQz, ebsUpDownQz,
                      ebsPlusQz, ebsMinusQz, ebsAltDropDownQz, ebsAltUpDownQz)

// The picture drawn for a style (not used for ebsGlyphQz).
TButtonDrawKindQz EditButtonDrawKind(TEditButtonStyleQz Style);
// ebsUpDownQz and ebsAltUpDownQz.
bool IsSpinStyle(TEditButtonStyleQz Style);

// Image states of a button control.
constexpr Integer ebisNormalQz = 0;
constexpr Integer ebisHotQz = 2;
constexpr Integer ebisPressedQz = 3;
constexpr Integer ebisDisabledQz = 4;

class TDropDownFormCallParamsQz;
class TEditButtonsQz;

using TEditButtonChangedEventQz = std::function<void(TEditButtonQz* Button)>;
using TEditButtonImagesChangedEventQz = std::function<void(TEditButtonQz* Button, TCustomImageList* Images)>;

// The image lists and indexes of a glyph-style button per state.
class TEditButtonImagesQz : public TPersistent {
    T_CLASS(TEditButtonImagesQz, TPersistent)
public:
    explicit TEditButtonImagesQz(TEditButtonQz* Owner) : FOwner(Owner) {}
    static void PublishProperties(TPropPublisher& p);
    // The four lists, then the four indexes, through the setters.
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    TCustomImageList* GetNormalImages() const { return FNormalImages; }
    void SetNormalImages(TCustomImageList* Value) { SetList(FNormalImages, Value); }
    TCustomImageList* GetHotImages() const { return FHotImages; }
    void SetHotImages(TCustomImageList* Value) { SetList(FHotImages, Value); }
    TCustomImageList* GetPressedImages() const { return FPressedImages; }
    void SetPressedImages(TCustomImageList* Value) { SetList(FPressedImages, Value); }
    TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TCustomImageList* Value) { SetList(FDisabledImages, Value); }
    Integer GetNormalIndex() const { return FNormalIndex; }
    void SetNormalIndex(Integer Value) { SetIndex(FNormalIndex, Value); }
    Integer GetHotIndex() const { return FHotIndex; }
    void SetHotIndex(Integer Value) { SetIndex(FHotIndex, Value); }
    Integer GetPressedIndex() const { return FPressedIndex; }
    void SetPressedIndex(Integer Value) { SetIndex(FPressedIndex, Value); }
    Integer GetDisabledIndex() const { return FDisabledIndex; }
    void SetDisabledIndex(Integer Value) { SetIndex(FDisabledIndex, Value); }

    // The list of an image state; a state without its own list takes the
    // normal one. nil for an unknown state.
    TCustomImageList* GetImagesForState(Integer State) const;
    // The index of an image state, -1 for an unknown one.
    Integer GetIndexForState(Integer State) const;

private:
    void SetList(TCustomImageList*& Field, TCustomImageList* Value);
    void SetIndex(Integer& Field, Integer Value);

    TEditButtonQz* FOwner;
    TCustomImageList* FNormalImages = nullptr;
    TCustomImageList* FHotImages = nullptr;
    TCustomImageList* FPressedImages = nullptr;
    TCustomImageList* FDisabledImages = nullptr;
    Integer FNormalIndex = 0;
    Integer FHotIndex = 0;
    Integer FPressedIndex = 0;
    Integer FDisabledIndex = 0;
};

// The link between a button description and its action: Enabled, Hint,
// ShortCut and Visible follow the action while they show its values.
class TEditButtonActionLinkQz : public TActionLink {
    T_CLASS(TEditButtonActionLinkQz, TActionLink)
public:
    explicit TEditButtonActionLinkQz(TObject* AClient);
    // Made through GetActionLinkClass with the button as client.
    template <class T>
    static TObject* ConstructInstance(TObject* Client)
    {
        if constexpr (std::is_constructible_v<T, TObject*>)
            return new T(Client);
        else
            return nullptr;
    }

    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsShortCutLinked() override;
    bool IsVisibleLinked() override;
    void SetEnabled(bool Value) override;
    void SetHint(const String& Value) override;
    void SetShortCut(TShortCut Value) override;
    void SetVisible(bool Value) override;

protected:
    TEditButtonQz* FClient;
};

class TEditButtonQz : public TCollectionItem {
    T_CLASS(TEditButtonQz, TCollectionItem)
public:
    explicit TEditButtonQz(TCollection* Collection);
    // A stand-alone button of Control, in no collection.
    static TEditButtonQz* CreateForControl(TControl* Control);
    ~TEditButtonQz() override;
    static void PublishProperties(TPropPublisher& p);

    // Action, DropdownMenu, Enabled, Glyph, Hint, NumGlyphs, ShortCut,
    // Style, Visible, Width, OnClick, OnDown and Images of another button;
    // its drop-down form parameters and DefaultAction stay.
    void Assign(TPersistent* Source) override;

    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    // The assigned value once one was assigned, else the owner's default.
    bool GetDefaultAction() const { return FDefaultActionAssigned ? FDefaultAction : FComputedDefaultAction; }
    void SetDefaultAction(bool Value);
    bool IsDefaultActionStored() const { return FDefaultActionAssigned; }
    // Written by the owner: the default for a button without an assigned one.
    void SetComputedDefaultAction(bool Value) { FComputedDefaultAction = Value; }
    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value);
    TDropDownFormCallParamsQz* GetDropDownFormParams() const { return FDropDownFormParams.get(); }
    void SetDropDownFormParams(TDropDownFormCallParamsQz* Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    String GetHint() const { return FHint; }
    void SetHint(const String& Value);
    TEditButtonImagesQz* GetImages() const { return FImages.get(); }
    void SetImages(TEditButtonImagesQz* Value);
    Integer GetNumGlyphs() const { return FNumGlyphs; }
    // Clamped to 1..4.
    void SetNumGlyphs(Integer Value);
    TShortCut GetShortCut() const { return FShortCut; }
    // Stored without a notification.
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    TEditButtonStyleQz GetStyle() const { return FStyle; }
    void SetStyle(TEditButtonStyleQz Value);
    virtual bool GetVisible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);

    // Stored tests: a property the action supplies is not stored.
    bool IsEnabledStored() const;
    bool IsHintStored() const;
    bool IsShortCutStored() const;
    bool IsVisibleStored() const;

    // A new control for this button: owned by and placed on the owner
    // control (none for an item of a collection; its owner places it).
    virtual TEditButtonControlQz* CreateEditButtonControl();
    // OnClick alone when assigned; else a linked action runs with the owner
    // as target and Handled becomes True.
    virtual void Click(TObject* Sender, bool& Handled);
    // Updates the action link.
    virtual void InitiateAction();

    // The owner's change callback, or the collection item's Changed(False).
    void NotifyChanged();
    // The button's images callback, else the collection's.
    void NotifyImagesChanged(TCustomImageList* ImageList);

    TControl* GetOwnerControl() const { return FOwnerControl; }
    TEditButtonActionLinkQz* GetActionLink() const { return FActionLink.get(); }

    TButtonClickEventQz OnClick;
    TButtonDownEventQz OnDown;
    TEditButtonChangedEventQz OnChanged;
    TEditButtonImagesChangedEventQz OnImagesChanged;

protected:
    virtual TClass GetActionLinkClass() const { return TEditButtonActionLinkQz::StaticClass(); }
    // Takes Enabled, Hint, ShortCut and Visible from a TCustomAction; with
    // CheckDefaults only those still at their defaults.
    virtual void ActionChange(TBasicAction* Sender, bool CheckDefaults);

    void SetOwnerControl(TControl* Control) { FOwnerControl = Control; }

    // Defaults of a descendant, set before any notification is wired.
    TShortCut FShortCut = 0;
    bool FVisible = false;

private:
    friend class TEditButtonActionLinkQz;
    TComponent* ActionTarget() const;
    template <class T>
    void SetAndNotify(T& Field, const T& Value);

    std::unique_ptr<TEditButtonActionLinkQz> FActionLink;
    TControl* FOwnerControl = nullptr;
    bool FDefaultAction = false;
    bool FDefaultActionAssigned = false;
    bool FComputedDefaultAction = false;
    TPopupMenu* FDropdownMenu = nullptr;
    std::unique_ptr<TDropDownFormCallParamsQz> FDropDownFormParams;
    bool FEnabled = true;
    std::unique_ptr<TBitmap> FGlyph;
    String FHint;
    std::unique_ptr<TEditButtonImagesQz> FImages;
    Integer FNumGlyphs = 1;
    TEditButtonStyleQz FStyle = ebsDropDownQz;
    Integer FWidth = 0;
};

// A button whose short-cut defaults to Alt+Down.
class TDropDownEditButtonQz : public TEditButtonQz {
    T_CLASS(TDropDownEditButtonQz, TEditButtonQz)
public:
    explicit TDropDownEditButtonQz(TCollection* Collection);
    static TDropDownEditButtonQz* CreateForControl(TControl* Control);
    static void PublishProperties(TPropPublisher& p);
};

// A drop-down button that is visible by default.
class TVisibleEditButtonQz : public TDropDownEditButtonQz {
    T_CLASS(TVisibleEditButtonQz, TDropDownEditButtonQz)
public:
    explicit TVisibleEditButtonQz(TCollection* Collection);
    static TVisibleEditButtonQz* CreateForControl(TControl* Control);
    static void PublishProperties(TPropPublisher& p);
};

// The additional buttons of an edit control or a grid column.
class TEditButtonsQz : public TCollection {
    T_CLASS(TEditButtonsQz, TCollection)
public:
    TEditButtonsQz(TPersistent* Owner, TClass ItemClass) : TCollection(ItemClass), FOwner(Owner) {}
    TPersistent* GetOwner() const override { return FOwner; }

    TEditButtonQz* Add() { return static_cast<TEditButtonQz*>(TCollection::Add()); }
    TEditButtonQz* GetItem(Integer Index) const { return static_cast<TEditButtonQz*>(TCollection::GetItem(Index)); }

    // An item changed (nil: all of them).
    std::function<void(TCollectionItem* Item)> OnItemsChanged;
    TEditButtonImagesChangedEventQz OnImagesChanged;

protected:
    void Update(TCollectionItem* Item) override;

private:
    TPersistent* FOwner;
};

// The small speed button an owner places for a button description. It
// paints the style, tracks which half of a spin pair is pressed and repeats
// the down notification while a spin half is held (400 ms, then 100 ms).
class TEditButtonControlQz : public TSpeedButton {
    T_CLASS(TEditButtonControlQz, TSpeedButton)
public:
    explicit TEditButtonControlQz(TComponent* AOwner);
    ~TEditButtonControlQz() override;

    // The hot look when themes are off.
    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    TEditButtonStyleQz GetStyle() const { return FStyle; }
    void SetStyle(TEditButtonStyleQz Value);
    TEditButtonImagesQz* GetImages() const { return FImages; }
    void SetImages(TEditButtonImagesQz* Value) { FImages = Value; }
    // 0 none, 1 the top half or the whole button, 2 the bottom half.
    Integer GetPressedHalf() const { return FPressedHalf; }
    bool GetAlwaysDown() const { return FAlwaysDown; }
    // Latches the button down while a drop-down opened from it is open.
    void SetAlwaysDown(bool Value);
    // The repeat timer, once a press made it.
    TTimer* GetRepeatTimer() const { return FTimer.get(); }

    void Click() override;
    void DefaultPaint();
    void DrawCaptionText(TCanvas* Canvas, const String& Text, UINT Flags, TButtonState State, TRect Rect);
    virtual Integer GetImageState();
    virtual void DrawButtonImage(const TRect& Rect);

    TButtonDownEventQz OnButtonDown;
    std::function<void(TEditButtonControlQz* Control)> OnPaint;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DoButtonDown(bool TopButton, bool& AutoRepeat);
    void UpdatePressedHalf(Integer X, Integer Y);

    bool FActive = false;

private:
    void TimerTick(TObject*);
    void StartRepeat();
    bool StateDown() const;

    bool FAlwaysDown = false;
    Integer FPressedHalf = 0;
    bool FNoClick = false;
    TEditButtonStyleQz FStyle = ebsDropDownQz;
    std::unique_ptr<TTimer> FTimer;
    TEditButtonImagesQz* FImages = nullptr;
};

// The published button control; the close cross of drop-down forms.
class TSpeedButtonQz : public TEditButtonControlQz {
    T_CLASS(TSpeedButtonQz, TEditButtonControlQz)
public:
    using TEditButtonControlQz::TEditButtonControlQz;
    static void PublishProperties(TPropPublisher& p);
};

// ===========================================================================
// Drop-down form call parameters: which form a button opens, how the form
// is aligned, which values go into its bag and where the results go; and
// the protocol of one asynchronous call.

enum TDropDownPassParamsQz { pspByFieldNamesQz, pspFieldValueQz, pspRecordValuesQz, pspCustomValuesQz };
DECLARE_ENUM_TYPEINFO(TDropDownPassParamsQz, pspByFieldNamesQz, pspFieldValueQz, pspRecordValuesQz,
                      pspCustomValuesQz)

class TDropDownFormCallParamsQz : public TPersistent {
    T_CLASS(TDropDownFormCallParamsQz, TPersistent)
public:
    TDropDownFormCallParamsQz();
    ~TDropDownFormCallParamsQz() override;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    TCustomForm* GetDropDownForm() const { return FDropDownForm; }
    void SetDropDownForm(TCustomForm* Value);
    String GetDropDownFormClassName() const { return FDropDownFormClassName; }
    void SetDropDownFormClassName(const String& Value);
    TDropDownAlign GetAlign() const { return FAlign; }
    void SetAlign(TDropDownAlign Value) { FAlign = Value; }
    TDropDownPassParamsQz GetPassParams() const { return FPassParams; }
    void SetPassParams(TDropDownPassParamsQz Value) { FPassParams = Value; }
    String GetPassFieldNames() const { return FPassFieldNames; }
    void SetPassFieldNames(const String& Value) { FPassFieldNames = Value; }
    String GetAssignBackFieldNames() const { return FAssignBackFieldNames; }
    void SetAssignBackFieldNames(const String& Value) { FAssignBackFieldNames = Value; }
    Integer GetFormWidth() const { return FFormWidth; }
    void SetFormWidth(Integer Value) { FFormWidth = Value; }
    Integer GetFormHeight() const { return FFormHeight; }
    void SetFormHeight(Integer Value) { FFormHeight = Value; }
    bool GetSaveFormSize() const { return FSaveFormSize; }
    void SetSaveFormSize(bool Value) { FSaveFormSize = Value; }

    // The owner's change callback.
    void NotifyChanged();

    // The call context the owner fills in before a call.
    TEditButtonQz* EditButton = nullptr;
    TEditButtonControlQz* EditButtonControl = nullptr;
    TWinControl* EditControl = nullptr;
    TEditControlShowDropDownFormEventQz OnOpenDropDownForm;
    TEditControlCloseDropDownFormEventQz OnCloseDropDownForm;
    // Releases the owner's button controls when the form closes, before the
    // result is written back.
    std::function<void()> OnReleaseButtonControls;
    TDataLink* DataLink = nullptr;
    TField* Field = nullptr;
    std::function<void(const Variant& Value)> ValueSetter;
    std::function<Variant()> ValueGetter;
    std::function<void(TCustomForm*& Form, bool& FreeFormOnClose)> OnGetDropDownForm;
    // The owner's change callback and its read-only adjustment.
    std::function<void(TDropDownFormCallParamsQz* Sender)> OnChanged;
    std::function<void(bool& ReadOnly)> OnAdjustReadOnly;

    virtual TWinControl* GetEditControl() { return EditControl; }
    virtual TEditButtonQz* GetEditButton() { return EditButton; }
    virtual TEditButtonControlQz* GetEditButtonControl() { return EditButtonControl; }
    // The form to open: the owner's getter alone when set, else
    // DropDownForm, else a form of the registered class DropDownFormClassName
    // (its shared instance, or a new one freed after the call), else nil.
    virtual TCustomForm* GetDropDownForm(bool& FreeFormOnClose);
    virtual TEditControlShowDropDownFormEventQz GetOnOpenDropDownForm() { return OnOpenDropDownForm; }
    virtual TEditControlCloseDropDownFormEventQz GetOnCloseDropDownForm() { return OnCloseDropDownForm; }
    virtual std::function<void(const Variant&)> GetValueSetterEvent() { return ValueSetter; }
    virtual std::function<Variant()> GetValueGetterEvent() { return ValueGetter; }
    virtual TDataLink* GetDataLink() { return DataLink; }
    virtual TField* GetField() { return Field; }
    // The getter's value, or Unassigned.
    virtual Variant GetEditValue();
    // True for a read-only field, then as the owner adjusts it.
    virtual bool GetDropDownReadOnly();
    virtual void FillDynParams(TDynVarsQz* DynParams);
    virtual void AssignBackDynParams(TDynVarsQz* DynParams);
    // Opens the form for the call context; Handled becomes True when a form
    // opened or the click only closed one.
    virtual void ShowDropDownForm(bool& Handled);
    // The close callback handed to the form.
    virtual void DropDownFormClosed(TCustomForm* Form, bool Accept, TDropDownFormSysParams* SysParams,
                                    TDynVarsQz* DynParams);
    virtual void SetEditValue(const Variant& Value);

private:
    // The dataset of the data link, or nil.
    TDataSet* LinkedDataSet();

    TCustomForm* FDropDownForm = nullptr;
    String FDropDownFormClassName;
    TDropDownAlign FAlign = daCenter;
    TDropDownPassParamsQz FPassParams = pspFieldValueQz;
    String FPassFieldNames;
    String FAssignBackFieldNames;
    Integer FFormWidth = -1;
    Integer FFormHeight = -1;
    bool FSaveFormSize = true;
    Integer FSavedFormWidth = -1;
    Integer FSavedFormHeight = -1;
};

// ===========================================================================
// The popup month calendar and the keep-open popup menu.

// Closes the popup calendar without accepting (posted to itself when the
// focus leaves it).
constexpr Cardinal PopupCalendarCancelMessage = WM_USER + 101;

class TPopupMonthCalendarQz : public TMonthCalendar {
    T_CLASS(TPopupMonthCalendarQz, TMonthCalendar)
public:
    explicit TPopupMonthCalendarQz(TComponent* AOwner);

    // The selected day without time; today without a window.
    TDateTime GetCalendarDate();
    void SetCalendarDate(TDateTime Value);
    virtual void DrawBorder();
    Integer GetBorderWidth() const { return FBorderWidth; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_KILLFOCUS, TWMKillFocus, WMKillFocus)
        MESSAGE_HANDLER(PopupCalendarCancelMessage, TMessageView, WMPopupCancel)
        MESSAGE_HANDLER(CM_WANTSPECIALKEY, TMessageView, CMWantSpecialKey)
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(WM_NCCALCSIZE, TMessageView, WMNCCalcSize)
        MESSAGE_HANDLER(WM_NCPAINT, TWMNCPaint, WMNCPaint)
        MESSAGE_HANDLER(CM_CTL3DCHANGED, TMessageView, CMCtl3DChanged)
    END_MESSAGE_MAP
    void WMKillFocus(TWMKillFocus& Message);
    void WMPopupCancel(TMessageView& Message);
    void CMWantSpecialKey(TMessageView& Message);
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMNCCalcSize(TMessageView& Message);
    void WMNCPaint(TWMNCPaint& Message);
    void CMCtl3DChanged(TMessageView& Message);

private:
    void CloseUp(bool Accept);

    Integer FBorderWidth = 2;
    Integer FViewAtMouseDown = MCMV_MONTH;
};

class TPopupMenuQz;

// A menu item that may leave its menu open when clicked.
class TMenuItemQz : public TMenuItem {
    T_CLASS(TMenuItemQz, TMenuItem)
public:
    explicit TMenuItemQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    bool GetCloseMenuOnClick() const { return FCloseMenuOnClick; }
    void SetCloseMenuOnClick(bool Value) { FCloseMenuOnClick = Value; }

private:
    bool FCloseMenuOnClick = true;
};

// One shown menu window: its menu (the item whose sub-items it shows), the
// window, and the command of the item highlighted last (-1: none).
class TPopupMenuWinQz : public TObject {
    T_CLASS(TPopupMenuWinQz, TObject)
public:
    TMenuItem* Menu = nullptr;
    HWND MenuWindow = 0;
    Integer SelectedItem = -1;
};

// The popup list in force while a TPopupMenuQz is shown: it keeps the menus
// made, a record per shown menu window, and runs a keep-open item's click
// without letting the menu close.
class TPopupListQz : public TPopupList {
    T_CLASS(TPopupListQz, TPopupList)
public:
    ~TPopupListQz() override;
    void Add(TPopupMenuQz* Menu);
    void Remove(TPopupMenuQz* Menu);

    TPopupMenuWinQz* FindMenuWindow(TMenuItem* Menu);
    // The record of Menu, made unless one exists.
    TPopupMenuWinQz* AddMenuWindow(TMenuItem* Menu);
    void RemoveMenuWindow(HWND MenuWindow);
    Integer GetMenuWindowCount() const { return Integer(FRecords.size()); }
    // The first item with the command among the menus in the order they
    // were made: a TMenuItemQz with CloseMenuOnClick False is clicked and
    // PassOn becomes False; otherwise PassOn stays True.
    void ClickItemKeepOpen(Integer Command, bool& PassOn);
    // The same for the item at Position of Menu; nothing for a submenu.
    void ClickItemAtPos(TMenuItem* Menu, Integer Position, bool& PassOn);

    bool ItemClicked(TMenuItem* Item) override;
    void MenuWindowShown(TMenuItem* Menu, HWND Window) override;
    void ItemHighlighted(TMenuItem* Menu, TMenuItem* Item) override;
    void MenuWindowClosed(HWND Window) override;

private:
    std::vector<TPopupMenuQz*> FMenus;
    std::vector<std::unique_ptr<TPopupMenuWinQz>> FRecords;
};

// Made when the library starts.
extern TPopupListQz* PopupListQz;

class TPopupMenuQz : public TPopupMenu {
    T_CLASS(TPopupMenuQz, TPopupMenu)
public:
    explicit TPopupMenuQz(TComponent* AOwner);
    ~TPopupMenuQz() override;
    // The platform's popup with PopupListQz in force; the previous list
    // comes back on every path.
    void Popup(Integer X, Integer Y) override;
};

void InitializePopupListQz();
void FinalizePopupListQz();
