// The axis grid: the data-aware middle layer of the grid stack, with its
// bars (columns), their titles, the data link that maps bars to fields, and
// the small routines its bars, editor, data link and drawing share.
#pragma once

#include "DBLookupGridsQz.h"
#include "DBLookupUtilsQz.h"
#include "DynVarsQz.h"
#include "GridsQz.h"
#include "HintWindow.h"
#include "ToolCtrlsQz.h"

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

// ===========================================================================
// Bars (columns), their titles, the data link and the axis grid.
class TAxisBarQz;
class TCustomDBAxisGridQz;
class TDBAxisGridInplaceEdit;
class TEditButtonsBoxQz;
class TPopupCalculatorQz;
class TPopupListboxQz;
class TMRUListboxQz;
class TGridAxisBarsQz;
class TAxisBarDefValuesQz;

enum TTextOrientationQz : Byte { tohHorizontal, tohVertical };

// Sides of a control's frame.
enum TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
using TEdgeBorders = Set<TEdgeBorder>;
constexpr TEdgeBorders AllEdgeBordersQz{ebLeft, ebTop, ebRight, ebBottom};

enum TCellButtonStyleQz { cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown, cbsAltUpDown, cbsAltDropDown };
DECLARE_ENUM_TYPEINFO(TCellButtonStyleQz, cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown, cbsAltUpDown,
                      cbsAltDropDown)

// How the in-place editor edits a cell.
enum TAxisEditStyleQz : Byte {
    aesSimple, aesEllipsis, aesPickList, aesLookup, aesDateCalendar, aesUpDown, aesDropDown, aesAltUpDown,
    aesAltDropDown, aesAltDateCalendar, aesAltPickList, aesAltLookup, aesDataList, aesAltDataList
};

// The bar properties set explicitly; bits 5-12 belong to the title.
enum TAxisBarAssignedValueQz {
    abvColorQz, abvWidthQz, abvFontQz, abvAlignmentQz, abvReadOnlyQz,
    abvTitleColorQz, abvTitleCaptionQz, abvTitleAlignmentQz, abvTitleFontQz, abvTitleTitleButtonQz,
    abvTitleEndEllipsisQz, abvTitleToolTipsQz, abvTitleOrientationQz,
    abvImeModeQz, abvImeNameQz, abvWordWrapQz, abvLookupDisplayFieldsQz, abvCheckboxesQz,
    abvAlwaysShowEditButtonQz, abvEndEllipsisQz, abvAutoDropDownQz, abvDblClickNextValQz, abvToolTipsQz,
    abvDropDownSizingQz, abvDropDownShowTitlesQz, abvLayoutQz, abvHighlightRequiredQz, abvBiDiModeQz,
    abvTextEditingQz
};
using TAxisBarAssignedValuesQz = Set<TAxisBarAssignedValueQz>;

// Per-column events.
using TAxisBarUpdateDataEventQz =
    std::function<void(TObject* Sender, String& Text, Variant& Value, bool& UseText, bool& Handled)>;
using TAxisBarNotInListEventQz = std::function<void(TAxisBarQz* Bar, const String& Text, bool& Accept)>;
using TAxisBarOpenDropDownFormEventQz =
    std::function<void(TCustomDBAxisGridQz* Grid, TAxisBarQz* Column, TEditButtonQz* Button,
                       TCustomForm*& DropDownForm, TDynVarsQz* DynParams)>;
using TAxisBarCloseDropDownFormEventQz =
    std::function<void(TCustomDBAxisGridQz* Grid, TAxisBarQz* Column, TEditButtonQz* Button, bool Accept,
                       TCustomForm* DropDownForm, TDynVarsQz* DynParams)>;

// The cell-parameter object handed to the cell-parameter events.
class TAxisColCellParamsQz : public TObject {
    T_CLASS(TAxisColCellParamsQz, TObject)
public:
    TAlignment Alignment = taLeftJustify;
    bool Blank = false;
    TColor Background = clWindow;
    bool SuppressActiveCellColors = false;
    Byte CheckboxState = 0; // 0 unchecked, 1 checked, 2 grayed
    Integer Col = 0;
    TFont* Font = nullptr;
    Integer ImageIndex = -1;
    bool ReadOnly = false;
    Integer Row = 0;
    TGridDrawState State;
    String Text;
    bool TextEditing = false;
    // Set by the painting grid: the cell is painted with a theme frame.
    bool ThemedCell = false;
};

// ---------------------------------------------------------------------------
// Grid-level defaults of the bars, and the settings of a bar's drop-down
// box list.

// Title defaults. Alignment and Color answer the grid's defaults while they
// are not assigned.
class TAxisBarCaptionDefValuesQz : public TPersistent {
    T_CLASS(TAxisBarCaptionDefValuesQz, TPersistent)
public:
    explicit TAxisBarCaptionDefValuesQz(TAxisBarDefValuesQz* Owner) : FOwner(Owner) {}
    TPersistent* GetOwner() const override;
    // Alignment and Color where the source has them assigned; EndEllipsis
    // and Orientation through their setters; TitleButton and ToolTips.
    void Assign(TPersistent* Source) override;

    TCustomDBAxisGridQz* GetGrid() const;
    // Alignment relayouts the grid, Color repaints it; an equal assigned
    // value does nothing.
    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    bool IsAlignmentStored() const;
    bool IsColorStored() const;
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    TTextOrientationQz GetOrientation() const { return FOrientation; }
    void SetOrientation(TTextOrientationQz Value);
    bool GetTitleButton() const { return FTitleButton; }
    void SetTitleButton(bool Value) { FTitleButton = Value; }
    bool GetToolTips() const { return FToolTips; }
    void SetToolTips(bool Value) { FToolTips = Value; }
    TAlignment GetDefaultAlignment() const;
    TColor GetDefaultColor() const;

protected:
    TAlignment FAlignment = taLeftJustify;
    Byte FAssignedValues = 0; // bit 1: Alignment, bit 0: Color
    TColor FColor = clBtnFace;
    TAxisBarDefValuesQz* FOwner;
    bool FEndEllipsis = false;
    TTextOrientationQz FOrientation = tohHorizontal;
    bool FTitleButton = false;
    bool FToolTips = false;
};

class TAxisBarDefValuesQz : public TPersistent {
    T_CLASS(TAxisBarDefValuesQz, TPersistent)
public:
    explicit TAxisBarDefValuesQz(TCustomDBAxisGridQz* Grid);
    ~TAxisBarDefValuesQz() override;
    TPersistent* GetOwner() const override;
    // The title defaults, AlwaysShowEditButton and EndEllipsis through their
    // setters, AutoDropDown, DblClickNextVal, ToolTips, DropDownSizing and
    // DropDownShowTitles; not Layout and HighlightRequired.
    void Assign(TPersistent* Source) override;

    TCustomDBAxisGridQz* GetGrid() const { return FGrid; }
    // Made by CreateTitleDefValues on first use.
    TAxisBarCaptionDefValuesQz* GetTitle();
    void SetTitle(TAxisBarCaptionDefValuesQz* Value) { GetTitle()->Assign(Value); }
    // AlwaysShowEditButton, EndEllipsis, HighlightRequired and Layout
    // repaint the grid; the others only store.
    bool GetAlwaysShowEditButton() const { return FAlwaysShowEditButton; }
    void SetAlwaysShowEditButton(bool Value);
    bool GetAutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
    bool GetDblClickNextVal() const { return FDblClickNextVal; }
    void SetDblClickNextVal(bool Value) { FDblClickNextVal = Value; }
    bool GetDropDownShowTitles() const { return FDropDownShowTitles; }
    void SetDropDownShowTitles(bool Value) { FDropDownShowTitles = Value; }
    bool GetDropDownSizing() const { return FDropDownSizing; }
    void SetDropDownSizing(bool Value) { FDropDownSizing = Value; }
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool GetHighlightRequired() const { return FHighlightRequired; }
    void SetHighlightRequired(bool Value);
    bool GetToolTips() const { return FToolTips; }
    void SetToolTips(bool Value) { FToolTips = Value; }

    virtual TAxisBarCaptionDefValuesQz* CreateTitleDefValues();

protected:
    bool FAlwaysShowEditButton = false;
    bool FAutoDropDown = false;
    bool FDblClickNextVal = false;
    bool FDropDownShowTitles = false;
    bool FDropDownSizing = false;
    bool FEndEllipsis = false;
    TTextLayout FLayout = tlTop;
    bool FHighlightRequired = false;
    TCustomDBAxisGridQz* FGrid;
    std::unique_ptr<TAxisBarCaptionDefValuesQz> FTitle;
    bool FToolTips = false;
};

// The base of the data grid's column defaults.
class TCustomColumnDefValuesQz : public TAxisBarDefValuesQz {
    T_CLASS(TCustomColumnDefValuesQz, TAxisBarDefValuesQz)
public:
    using TAxisBarDefValuesQz::TAxisBarDefValuesQz;
};

class IColumnDropDownBoxOwnerQz;

// The settings of a bar's drop-down box list. Options and SortLocal live in
// the bar's drop-down grid, reached through the bar's drop-down-box
// interface; without it they answer [] and False and ignore writes.
class TColumnDropDownBoxQz : public TPersistent {
    T_CLASS(TColumnDropDownBoxQz, TPersistent)
public:
    explicit TColumnDropDownBoxQz(TAxisBarQz* Bar);
    ~TColumnDropDownBoxQz() override;
    TPersistent* GetOwner() const override;
    // AutoFitColWidths, Options, UseMultiTitle and ListSource of another
    // box; not ListFieldNames, the auto filter settings or SortLocal.
    void Assign(TPersistent* Source) override;

    TAxisBarQz* GetBar() const { return FBar; }
    bool GetAutoFitColWidths() const { return FAutoFitColWidths; }
    void SetAutoFitColWidths(bool Value) { FAutoFitColWidths = Value; }
    TDataSource* GetListSource() const { return FListSource; }
    // A changed source goes to the drop-down grid too, and the grid hears
    // when it is freed.
    void SetListSource(TDataSource* Value);
    // Cleared by the grid when the source is freed.
    void ClearListSource() { FListSource = nullptr; }
    const String& GetListFieldNames() const { return FListFieldNames; }
    void SetListFieldNames(const String& Value) { FListFieldNames = Value; }
    // The first name in ListFieldNames.
    String GetListField() const;
    bool GetListSourceAutoFilter() const { return FListSourceAutoFilter; }
    void SetListSourceAutoFilter(bool Value) { FListSourceAutoFilter = Value; }
    TLSAutoFilterTypeQz GetListSourceAutoFilterType() const { return FListSourceAutoFilterType; }
    void SetListSourceAutoFilterType(TLSAutoFilterTypeQz Value) { FListSourceAutoFilterType = Value; }
    bool GetUseMultiTitle() const { return FUseMultiTitle; }
    void SetUseMultiTitle(bool Value) { FUseMultiTitle = Value; }
    TDBLookupGridQzOptions GetOptions() const;
    void SetOptions(TDBLookupGridQzOptions Value);
    bool GetSortLocal() const;
    void SetSortLocal(bool Value);
    TSpecRowQz* GetSpecRow() const { return FSpecRow.get(); }
    // The LIKE wildcard of the list's text filter: "*" (no in-memory table
    // or dataset features exist to supply another).
    void GetLikeWildcard(String& Text) const;

private:
    IColumnDropDownBoxOwnerQz* BoxOwner() const;

    bool FAutoFitColWidths = true;
    TDataSource* FListSource = nullptr;
    TAxisBarQz* FBar;
    std::unique_ptr<TSpecRowQz> FSpecRow;
    bool FUseMultiTitle = false;
    bool FListSourceAutoFilter = false;
    TLSAutoFilterTypeQz FListSourceAutoFilterType = lsftBeginsWithQz;
    String FListFieldNames;
};

// ---------------------------------------------------------------------------
// What a drop-down box reaches of its bar.

class IColumnDropDownBoxOwnerQz {
public:
    virtual ~IColumnDropDownBoxOwnerQz() = default;
    // Registers the grid for Component's free notification (nil: nothing).
    virtual void FreeNotification(TComponent* Component) = 0;
    virtual TPopupDataGridQz* GetDataList() = 0;
    virtual TDBLookupGridQzOptions GetLookupOptions() = 0;
    virtual void SetLookupOptions(TDBLookupGridQzOptions Value) = 0;
};

// ---------------------------------------------------------------------------
// The title of a bar. Its assigned flags live in the bar.

class TAxisBarTitleQz : public TPersistent {
    T_CLASS(TAxisBarTitleQz, TPersistent)
public:
    explicit TAxisBarTitleQz(TAxisBarQz* Bar);
    ~TAxisBarTitleQz() override;
    TPersistent* GetOwner() const override;
    // Alignment, Color, Caption and Font where the source has them
    // assigned; always Hint, Orientation, PopupMenu, ImageIndex,
    // TitleButton, EndEllipsis and ToolTips.
    void Assign(TPersistent* Source) override;

    TAxisBarQz* GetBar() const { return FBar; }
    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    String GetCaption() const;
    TColor GetColor() const;
    void SetColor(TColor Value);
    TFont* GetFont() const;
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetEndEllipsis() const;
    void SetEndEllipsis(bool Value);
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    TTextOrientationQz GetOrientation() const;
    void SetOrientation(TTextOrientationQz Value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    bool GetTitleButton() const;
    void SetTitleButton(bool Value);
    bool GetToolTips() const;
    void SetToolTips(bool Value);

    TAlignment DefaultAlignment() const;
    String DefaultCaption() const;
    TColor DefaultColor() const;
    TFont* DefaultFont() const;
    bool DefaultEndEllipsis() const;
    TTextOrientationQz DefaultOrientation() const;
    bool DefaultTitleButton() const;
    bool DefaultToolTips() const;

    bool IsAlignmentStored() const;
    bool IsCaptionStored() const;
    bool IsColorStored() const;
    bool IsFontStored() const;
    bool IsEndEllipsisStored() const;
    bool IsOrientationStored() const;
    bool IsTitleButtonStored() const;
    bool IsToolTipsStored() const;

    // Copies the default font in while the font is not assigned.
    void RefreshDefaultFont() const;

    virtual void SetCaption(const String& Value);
    virtual void RestoreDefaults();

private:
    friend class TCustomDBAxisGridQz;
    void FontChanged(TObject* Sender);

    TAlignment FAlignment = taLeftJustify;
    String FCaption;
    TColor FColor = clBtnFace;
    TAxisBarQz* FBar;
    bool FEndEllipsis = false;
    std::unique_ptr<TFont> FFont;
    String FHint;
    Integer FImageIndex = -1;
    TTextOrientationQz FOrientation = tohHorizontal;
    TPopupMenu* FPopupMenu = nullptr;
    bool FToolTips = false;
    bool FTitleButton = false;
};

// The bar's main edit button: visible by default where the cell calls for
// a button.
class TAxisBarMainEditButtonQz : public TEditButtonQz {
    T_CLASS(TAxisBarMainEditButtonQz, TEditButtonQz)
public:
    explicit TAxisBarMainEditButtonQz(TAxisBarQz* Bar);

    TAxisBarQz* GetBar() const { return FBar; }
    bool GetVisible() const override;
    void SetVisible(bool Value) override;
    bool GetVisibleStored() const { return FVisibleStored; }
    void SetVisibleStored(bool Value);
    virtual bool DefaultVisible() const;

private:
    TAxisBarQz* FBar;
    bool FVisibleStored = false;
};

// ---------------------------------------------------------------------------
// A bar: one grid column bound to one field. The parts made by virtual
// factories (title, edit buttons, lookup definition) are made on first use,
// after construction, so that a descendant's factory is the one called.

class TAxisBarQz : public TCollectionItem, public IColumnDropDownBoxOwnerQz, public ILookupColumnQz {
    T_CLASS(TAxisBarQz, TCollectionItem)
public:
    explicit TAxisBarQz(TCollection* Collection);
    ~TAxisBarQz() override;
    void Assign(TPersistent* Source) override;
    String GetDisplayName() const override;
    void SetIndex(Integer Value) override;

    TCustomDBAxisGridQz* GetGrid() const { return FGrid; }
    TAxisBarAssignedValuesQz GetAssignedValues() const { return FAssignedValues; }
    // "Column_<Index>_<FieldName>".
    String GetDesignName() const;

    // Inheritable properties: the stored value while assigned, else the
    // inherited one.
    TAlignment GetAlignment() const;
    bool GetAlwaysShowEditButton() const;
    void SetAlwaysShowEditButton(bool Value);
    bool GetAutoDropDown() const;
    void SetAutoDropDown(bool Value);
    TBiDiMode GetBiDiMode() const;
    void SetBiDiMode(TBiDiMode Value);
    bool GetCheckboxes() const;
    void SetCheckboxes(bool Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    bool GetDblClickNextVal() const;
    void SetDblClickNextVal(bool Value);
    bool GetDropDownShowTitles() const;
    void SetDropDownShowTitles(bool Value);
    bool GetDropDownSizing() const;
    void SetDropDownSizing(bool Value);
    bool GetEndEllipsis() const;
    void SetEndEllipsis(bool Value);
    TFont* GetFont() const;
    void SetFont(TFont* Value);
    bool GetHighlightRequired() const;
    TImeMode GetImeMode() const;
    String GetImeName() const;
    TTextLayout GetLayout() const;
    void SetLayout(TTextLayout Value);
    bool GetLimitTextToListValues() const;
    void SetLimitTextToListValues(bool Value);
    bool GetLimitTextToListValuesStored() const { return FLimitTextToListValuesStored; }
    void SetLimitTextToListValuesStored(bool Value);
    String GetLookupDisplayFields() const;
    bool GetReadOnly() const;
    bool GetTextEditing() const;
    void SetTextEditing(bool Value);
    bool GetToolTips() const;
    void SetToolTips(bool Value);
    bool GetWordWrap() const;

    bool IsAlignmentStored() const;
    bool IsAlwaysShowEditButtonStored() const;
    bool IsAutoDropDownStored() const;
    bool IsBiDiModeStored() const;
    bool IsCheckboxesStored() const;
    bool IsColorStored() const;
    bool IsDblClickNextValStored() const;
    bool IsDropDownShowTitlesStored() const;
    bool IsDropDownSizingStored() const;
    bool IsEndEllipsisStored() const;
    bool IsFontStored() const;
    bool IsHighlightRequiredStored() const;
    bool IsImeModeStored() const;
    bool IsImeNameStored() const;
    bool IsIncrementStored() const { return FIncrement != 1.0L; }
    bool IsLayoutStored() const;
    bool IsLookupDisplayFieldsStored() const;
    bool IsReadOnlyStored() const;
    bool IsTextEditingStored() const;
    bool IsToolTipsStored() const;
    bool IsWordWrapStored() const;

    // Plain and owned properties.
    TCellButtonStyleQz GetButtonStyle() const;
    void SetButtonStyle(TCellButtonStyleQz Value);
    bool GetCaseInsensitiveTextSearch() const { return FCaseInsensitiveTextSearch; }
    void SetCaseInsensitiveTextSearch(bool Value) { FCaseInsensitiveTextSearch = Value; }
    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value);
    const String& GetEditMask() const { return FEditMask; }
    void SetEditMask(const String& Value);
    TColumnDropDownBoxQz* GetDropDownBox() const { return FDropDownBox.get(); }
    TDropDownFormCallParamsQz* GetDropDownFormParams() const { return FDropDownFormParams.get(); }
    Cardinal GetDropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(Cardinal Value) { FDropDownRows = Value; }
    TSpecRowQz* GetDropDownSpecRow() const { return FDropDownSpecRow.get(); }
    Integer GetDropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(Integer Value);
    TDynVarsQz* GetDynProps() const { return FDynProps.get(); }
    TAxisBarMainEditButtonQz* GetEditButton() const;
    TEditButtonsQz* GetEditButtons() const;
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    TCustomImageList* GetImageList() const { return FImageList; }
    void SetImageList(TCustomImageList* Value);
    Extended GetIncrement() const { return FIncrement; }
    void SetIncrement(Extended Value) { FIncrement = Value; }
    // Made on first read; nil frees the list.
    TStrings* GetKeyList() const;
    void SetKeyList(TStrings* Value);
    TStrings* GetPickList() const;
    void SetPickList(TStrings* Value);
    TDBLookupDataQz* GetLookupData() const;
    // The lookup definition's view of the grid.
    TDataSource* GetLookupGridDataSource() override;
    TComponent* GetLookupGrid() override;
    TMRUListQz* GetMRUList() const { return FMRUList.get(); }
    Integer GetNotInKeyListIndex() const { return FNotInKeyListIndex; }
    void SetNotInKeyListIndex(Integer Value);
    TPopupMenu* GetAssignedPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    bool GetShowImageAndText() const { return FShowImageAndText; }
    void SetShowImageAndText(bool Value);
    bool GetStored() const { return FStored; }
    void SetStored(bool Value) { FStored = Value; }
    Integer GetTag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }
    TAxisBarTitleQz* GetTitle() const;
    void SetTitle(TAxisBarTitleQz* Value) { GetTitle()->Assign(Value); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    TAxisColCellParamsQz* GetColCellParams() const { return FColCellParams.get(); }
    Integer GetEditButtonsWidthCache() const { return FEditButtonsWidthCache; }
    void SetEditButtonsWidthCache(Integer Value) { FEditButtonsWidthCache = Value; }
    // The lookup drop-down grid, made on first use.
    TPopupDataGridQz* GetDataList() override;
    bool HasDataList() const { return FDataList != nullptr; }

    // The drop-down box events live in DataList (reading them makes it).
    TCheckTitleQzBtnEvent& OnDropDownBoxCheckButton() { return GetDataList()->OnCheckButton; }
    TDrawColumnQzCellEvent& OnDropDownBoxDrawColumnCell() { return GetDataList()->OnDrawColumnCell; }
    TGetCellQzParamsEvent& OnDropDownBoxGetCellParams() { return GetDataList()->OnGetCellParams; }
    TNotifyEvent& OnDropDownBoxSortMarkingChanged() { return GetDataList()->OnSortMarkingChanged; }
    TTitleQzClickEvent& OnDropDownBoxTitleBtnClick() { return GetDataList()->OnTitleBtnClick; }

    // Cell content for the grid's current record.
    TAxisEditStyleQz GetBarEditStyle();
    // 0 unchecked, 1 checked, 2 grayed (Null).
    Byte GetCheckboxState();
    void SetCheckboxState(Byte State);
    // Whether the cell may be edited; with StartEdit the dataset goes into
    // edit and the link is marked Modified.
    bool CanModify(bool StartEdit);
    bool CanFocusForEdit();
    // One step of the value: Delta 1 forward, anything else backward.
    void StepValue(Extended Delta);
    // The one path of every edit: OnUpdateData first, then the field.
    void WriteCellData(const String& Text, const Variant& Value, bool UseText);
    void SetDataText(const String& Text);
    void SetDataValue(const Variant& Value);
    void FillColCellParams(TAxisColCellParamsQz* Params);
    // The editor's starting text; also sets the grid's editor text and value.
    String GetEditorText();
    void SetEditorText(const String& Text);
    bool GetEditorTextEditing();
    String GetEditMaskText();
    bool IsValidChar(Char Ch);
    String RemoveInvalidChars(const String& Text);
    Integer FindPickListIndex(const String& Text, bool Prefix);
    TDataSet* GetListDataSet();

    // The drop-down box's way to the bar.
    void FreeNotification(TComponent* Component) override;
    TDBLookupGridQzOptions GetLookupOptions() override;
    void SetLookupOptions(TDBLookupGridQzOptions Value) override;

    TButtonClickEventQz OnEditButtonClick;
    TButtonDownEventQz OnEditButtonDown;
    TAxisBarCloseDropDownFormEventQz OnCloseDropDownForm;
    TAxisBarNotInListEventQz OnNotInList;
    TAxisBarOpenDropDownFormEventQz OnOpenDropDownForm;
    TAxisBarUpdateDataEventQz OnUpdateData;

    // The virtual operations, in their fixed order.
    /*  1 */ virtual void AdjustCellRect(TRect& Rect);
    /*  2 */ virtual Integer CalcEditButtonsWidth();
    /*  3 */ virtual TEditButtonQz* CreateEditButton();
    /*  4 */ virtual TEditButtonsQz* CreateEditButtons();
    /*  5 */ virtual TAxisBarMainEditButtonQz* CreateMainEditButton();
    /*  6 */ virtual TDBLookupDataQz* CreateLookupData();
    /*  7 */ virtual TAxisBarTitleQz* CreateTitle();
    /*  8 */ TField* GetField() override;
    /*  9 */ virtual Integer GetEditButtonsWidth();
    /* 10 */ virtual Integer GetEditButtonDefaultWidth();
    /* 11 */ virtual bool IsAlwaysShowEditButton();
    /* 12 */ virtual bool ShowsGraphicData();
    /* 13 */ virtual bool IsDefaultBar() const;
    /* 14 */ virtual void SetImeMode(TImeMode Value);
    /* 15 */ virtual void SetImeName(const String& Value);
    /* 16 */ virtual void BarChanged(bool AllItems);
    /* 17 */ virtual void GetEditReadOnly(bool& ReadOnly);
    /* 18 */ virtual void EditButtonClick(TObject* Sender, bool& Handled);
    /* 19 */ virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
    /* 20 */ virtual void EditButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    /* 21 */ virtual void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                            Integer Y);
    /* 22 */ virtual void FontChanged(TObject* Sender);
    /* 23 */ void NotifyLookupChanged() override;
    /* 24 */ virtual void SyncLookupValue(TField* Field);
    /* 25 */ virtual void SetAlignment(TAlignment Value);
    /* 26 */ virtual void SetField(TField* Value);
    /* 27 */ virtual void SetHighlightRequired(bool Value);
    /* 28 */ virtual void SetLookupDisplayFields(const String& Value);
    /* 29 */ virtual void SetReadOnly(bool Value);
    /* 30 */ virtual void SetTextArea(TRect& Rect); // narrows Rect to the text area
    /* 31 */ virtual void SetWordWrap(bool Value);
    /* 32 */ virtual void DropDownSpecRowChanged(TObject* Sender);
    // Loads the box with the bar's buttons and places it flush with the
    // right edge of CellRect, hidden when it has no width.
    /* 33 */ virtual void FillEditButtonsBox(TEditButtonsBoxQz* Box, const TRect& CellRect);
    /* 34 */ virtual void UpdateEditButtonsState(TEditButtonsBoxQz* Box);
    // Picture cells only: the box's handlers become the bar's.
    /* 35 */ virtual void AssignEditButtonHandlers(TEditButtonsBoxQz* Box, const TRect& CellRect);
    // 36: interface look-ups go through dynamic_cast (Supports).
    /* 37 */ virtual TImeMode DefaultImeMode() const;
    /* 38 */ virtual String DefaultImeName() const;
    /* 39 */ virtual Integer GetAutoFitRowHeight();
    /* 40 */ virtual bool CanWordWrap(Integer CellHeight);
    /* 41 */ virtual TAlignment DefaultAlignment() const;
    /* 42 */ virtual TColor DefaultColor() const;
    /* 43 */ virtual TFont* DefaultFont() const;
    /* 44 */ virtual bool DefaultReadOnly() const;
    /* 45 */ virtual String GetPickListText();
    /* 46 */ virtual Integer GetMainEditButtonWidth();
    /* 47 */ virtual String GetDisplayText();
    /* 48 */ virtual Variant GetKeyListValue();
    /* 49 */ virtual Integer GetCellKind();
    /* 50 */ virtual Integer GetFrameInset();
    /* 51 */ virtual String GetLookupDisplayFieldName() const;
    /* 52 */ virtual Integer GetKeyIndex();
    /* 53 */ virtual TPopupMenu* GetPopupMenu();
    /* 54 */ virtual TPopupMenu* GetDefaultPopupMenu();
    /* 55 */ virtual bool UseRightToLeftAlignment() const;
    /* 56 */ virtual bool UseRightToLeftReading() const;
    /* 57 */ virtual bool UseRightToLeftScrollBar() const;
    /* 58 */ virtual void FindBarField();
    /* 59 */ virtual void ClearData();
    /* 60 */ virtual void CopyData();
    /* 61 */ virtual void CutData();
    /* 62 */ virtual void DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, const String& Text,
                                                     TLSAutoFilterTypeQz FilterType);
    /* 63 */ virtual void FillPopupMenu(TPopupMenu* Menu);
    /* 64 */ virtual void GetColCellParams(bool Editing, TAxisColCellParamsQz* Params);
    /* 65 */ virtual void LoadFromFileData();
    /* 66 */ virtual void PasteData();
    /* 67 */ virtual void RestoreDefaults();
    /* 68 */ virtual void SaveDataToFile();

protected:
    // Pattern A: an equal assigned value does nothing; otherwise store,
    // mark assigned and BarChanged(False). Pattern B: store and mark
    // assigned, no notification.
    template <class T>
    void SetPatternA(T& Stored, const T& Value, TAxisBarAssignedValueQz Bit);
    template <class T>
    void SetPatternB(T& Stored, const T& Value, TAxisBarAssignedValueQz Bit);
    // Stored in the form when assigned and, unless WhenAssigned, different
    // from the inherited value.
    template <class T>
    bool IsStoredByRule(TAxisBarAssignedValueQz Bit, const T& Stored, const T& Inherited,
                        bool WhenAssigned = false) const;
    bool IsAssigned(TAxisBarAssignedValueQz Bit) const { return FAssignedValues.Contains(Bit); }
    void MarkAssigned(TAxisBarAssignedValueQz Bit) { FAssignedValues.Include(Bit); }
    TAxisBarDefValuesQz* GridDefaults() const;
    TDataLink* GridDataLink() const;
    bool GridLinkActive() const;
    // GetField from a const getter: a lookup by name may bind the field.
    TField* BoundField() const;
    void RefreshDefaultFont() const;
    void ImageListChange(TObject* Sender);
    bool DefaultLimitTextToListValues() const;
    bool DefaultTextEditing() const;
    bool DefaultWordWrap() const;

private:
    void CreateParts();
    void AssignFrom(TAxisBarQz* Source);
    String FormatWithDisplayFormat(TField* Field) const;
    bool ShowsMemoAsText(TField* Field) const;
    bool SpecRowStandsForKey(bool KeyMissing);
    bool FieldAcceptsEdit(TField* Field) const;
    void WriteToField(String Text, Variant Value, bool UseText);
    void WriteValue(const String& Text, const Variant& Value, bool UseText);
    TField* SteppableField();
    void StepLookupValue(TField* Field, const String& Text, bool Forward);

private:
    friend class TAxisBarTitleQz;
    friend class TCustomDBAxisGridQz;

    TAlignment FAlignment = taLeftJustify;
    TAxisBarAssignedValuesQz FAssignedValues;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FCaseInsensitiveTextSearch = true;
    bool FCheckboxes = false;
    TColor FColor = clWindow;
    bool FDblClickNextVal = false;
    String FDisplayFormat;
    std::unique_ptr<TColumnDropDownBoxQz> FDropDownBox;
    std::unique_ptr<TDropDownFormCallParamsQz> FDropDownFormParams;
    Cardinal FDropDownRows = 7;
    bool FDropDownShowTitles = false;
    bool FDropDownSizing = false;
    std::unique_ptr<TSpecRowQz> FDropDownSpecRow;
    std::unique_ptr<TDynVarsQz> FDynProps;
    mutable std::unique_ptr<TAxisBarMainEditButtonQz> FEditButton;
    mutable std::unique_ptr<TEditButtonsQz> FEditButtons;
    String FEditMask;
    String FFieldName;
    std::unique_ptr<TFont> FFont;
    bool FHighlightRequired = false;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    TCustomImageList* FImageList = nullptr;
    Extended FIncrement = 1.0L;
    TImeMode FImeMode = imDontCare;
    String FImeName;
    mutable std::unique_ptr<TStringList> FKeyList;
    TTextLayout FLayout = tlTop;
    bool FLimitTextToListValues = false;
    bool FLimitTextToListValuesStored = false;
    mutable std::unique_ptr<TDBLookupDataQz> FLookupData;
    std::unique_ptr<TMRUListQz> FMRUList;
    Integer FNotInKeyListIndex = -1;
    mutable std::unique_ptr<TStringList> FPickList;
    TPopupMenu* FPopupMenu = nullptr;
    bool FReadOnly = false;
    bool FShowImageAndText = false;
    bool FStored = true;
    std::unique_ptr<TPopupMenu> FDefaultPopupMenu;
    Integer FTag = 0;
    bool FTextEditing = true;
    mutable std::unique_ptr<TAxisBarTitleQz> FTitle;
    bool FToolTips = false;
    bool FVisible = true;
    bool FAlwaysShowEditButton = false;
    bool FAutoDropDown = false;
    std::unique_ptr<TAxisColCellParamsQz> FColCellParams;
    TPopupDataGridQz* FDataList = nullptr;
    Integer FDropDownWidth = 0;
    bool FEndEllipsis = false;
    Integer FEditButtonsWidthCache = 0;
    String FLookupDisplayFields;
    bool FWordWrap = false;
    TField* FField = nullptr;
    TCustomDBAxisGridQz* FGrid = nullptr;
};

template <class T>
inline void TAxisBarQz::SetPatternA(T& Stored, const T& Value, TAxisBarAssignedValueQz Bit)
{
    if (IsAssigned(Bit) && Stored == Value)
        return;
    Stored = Value;
    FAssignedValues.Include(Bit);
    BarChanged(false);
}

template <class T>
inline void TAxisBarQz::SetPatternB(T& Stored, const T& Value, TAxisBarAssignedValueQz Bit)
{
    if (!IsAssigned(Bit) || Stored != Value) {
        Stored = Value;
        FAssignedValues.Include(Bit);
    }
}

template <class T>
inline bool TAxisBarQz::IsStoredByRule(TAxisBarAssignedValueQz Bit, const T& Stored, const T& Inherited,
                                bool WhenAssigned) const
{
    return IsAssigned(Bit) && (WhenAssigned || Stored != Inherited);
}

// A bar that is a grid column; the column class implements six of these.
class TBaseColumnQz : public TAxisBarQz {
    T_CLASS(TBaseColumnQz, TAxisBarQz)
public:
    using TAxisBarQz::TAxisBarQz;

    virtual bool GetAutoFitColWidth();
    virtual Integer GetWidth();
    virtual Integer ReservedColumnOperation1();
    virtual void ReservedColumnOperation2();
    virtual void SetAutoFitColWidth(bool Value);
    virtual void SetMaxWidth(Integer Value);
    virtual void SetMinWidth(Integer Value);
    virtual void SetWidth(Integer Value);
};

// ---------------------------------------------------------------------------
// The bar collection.

class TGridAxisBarsQz : public TCollection {
    T_CLASS(TGridAxisBarsQz, TCollection)
public:
    TGridAxisBarsQz(TCustomDBAxisGridQz* Grid, TClass ItemClass);
    TPersistent* GetOwner() const override;
    // Inside the grid's BeginUpdate and EndUpdate.
    void Assign(TPersistent* Source) override;

    TCustomDBAxisGridQz* GetGrid() const { return FGrid; }
    TAxisBarQz* Add() { return static_cast<TAxisBarQz*>(TCollection::Add()); }
    TAxisBarQz* GetItem(Integer Index) const { return static_cast<TAxisBarQz*>(TCollection::GetItem(Index)); }
    // A bar generated from a field (Stored False).
    TAxisBarQz* AddNonStored();
    // Bars exist and the first one is user-defined.
    bool IsCustomized() const;
    bool HasItem(const TAxisBarQz* Bar) const;
    // Compared case-sensitively.
    TAxisBarQz* FindByDesignName(const String& Name) const;

    virtual bool IsAxisBarsCollection() const { return true; }
    virtual bool CanUseDefaultBars() const { return !IsCustomized(); }
    // Action 0 added, 1 deleted, 2 moved. An added item is still being
    // constructed, so it comes as a collection item.
    virtual void ItemChanged(TCollectionItem* Item, Integer Action) {}
    virtual void DataFieldsChanged();

protected:
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    TCustomDBAxisGridQz* FGrid;
};

class TBaseColumnsQz : public TGridAxisBarsQz {
    T_CLASS(TBaseColumnsQz, TGridAxisBarsQz)
public:
    using TGridAxisBarsQz::TGridAxisBarsQz;
};

// Bars gathered during a layout; it never frees them.
class TAxisBarsQzList : public TObjectList {
    T_CLASS(TAxisBarsQzList, TObjectList)
public:
    TAxisBarsQzList() : TObjectList(false) {}
    TAxisBarQz* GetItems(Integer Index) const { return static_cast<TAxisBarQz*>(TObjectList::GetItems(Index)); }
};

// ---------------------------------------------------------------------------
// The data link: maps bars to fields and hands the dataset's notifications
// to the grid.

class TAxisGridDataLinkQz : public TDataLink {
    T_CLASS(TAxisGridDataLinkQz, TDataLink)
public:
    static constexpr Integer MaxMapCount = 0x0FFFFFFF;

    explicit TAxisGridDataLinkQz(TCustomDBAxisGridQz* Grid) : FGrid(Grid) {}
    ~TAxisGridDataLinkQz() override;

    TCustomDBAxisGridQz* GetGrid() const { return FGrid; }
    // Appends the field's index (-1 for a missing field in sparse mode).
    bool AddMapping(const String& FieldName);
    void ClearMapping();
    TField* GetFields(Integer Index) const;
    bool GetDefaultFields() const;
    Integer GetMapCount() const { return FMapCount; }
    Integer GetMapCapacity() const { return FMapCapacity; }
    bool GetSparseMap() const { return FSparseMap; }
    void SetSparseMap(bool Value) { FSparseMap = Value; }
    bool GetInUpdateData() const { return FInUpdateData; }
    void SetInUpdateData(bool Value) { FInUpdateData = Value; }
    bool GetModified() const { return FModified; }
    void SetModified() { FModified = true; }
    const String& GetLastBookmark() const { return FLastBookmark; }
    TDataSetState GetSavedState() const { return FSavedState; }
    // With pending editor changes reloads the cell; else cancels the edit.
    void Reset();

    // Public so that tests and the grid can run them as the dataset would.
    void ActiveChanged() override;
    void CheckBrowseMode() override;
    void DataEvent(TDataEvent Event, NativeInt Info) override;
    void DataSetChanged() override;
    void DataSetScrolled(Integer Distance) override;
    void EditingChanged() override;
    void FocusControl(TField*& Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;

private:
    void TakeBookmark();

    Integer FMapCount = 0;
    std::vector<Integer> FFieldMap;
    Integer FMapCapacity = 0;
    TCustomDBAxisGridQz* FGrid;
    bool FInUpdateData = false;
    bool FSparseMap = false;
    bool FModified = false;
    String FLastBookmark;
    TDataSetState FSavedState = dsInactive;
};

// ---------------------------------------------------------------------------
// Line parameters of the axis grid. The data grid's class answers the two
// line defaults and the actual colour scheme; here they raise.

enum TDBGridLinesColorSchemeQz : Byte { glcsDefaultQz, glcsClassicQz, glcsFlatQz, glcsThemedQz };
enum TDrawEmptySpaceStyle : Byte { dessNonQz, dessSolidQz, dessGradiendQz };

// "No colour": no line is drawn.
constexpr TColor clNoneQz = TColor(0x1FFFFFFF);

class TDBAxisGridLineParamsQz : public TGridLineColorsQz {
    T_CLASS(TDBAxisGridLineParamsQz, TGridLineColorsQz)
public:
    explicit TDBAxisGridLineParamsQz(TCustomDBAxisGridQz* Grid);

    // The stored value when stored, else the default.
    bool GetDataHorzLines();
    bool GetDataHorzLinesStored() const { return FDataHorzLinesStored; }
    bool GetDataVertLines();
    bool GetDataVertLinesStored() const { return FDataVertLinesStored; }
    bool GetGridBoundaries() const { return FGridBoundaries; }
    TDBGridLinesColorSchemeQz GetColorScheme() const { return FColorScheme; }
    TDrawEmptySpaceStyle GetVertEmptySpaceStyle() const { return FVertEmptySpaceStyle; }
    TColor GetStoredDataBoundaryColor() const { return FDataBoundaryColor; }
    void SetDataBoundaryColor(TColor Value);

    // The virtual operations, in their fixed order. Every setter stores a
    // changed value and repaints the grid; a stored-flag change copies the
    // default into the value.
    virtual bool DefaultDataHorzLines();
    virtual bool DefaultDataVertLines();
    virtual void SetDataHorzLines(bool Value);
    virtual void SetDataHorzLinesStored(bool Value);
    virtual void SetDataVertLines(bool Value);
    virtual void SetDataVertLinesStored(bool Value);
    virtual void SetGridBoundaries(bool Value);
    virtual void SetColorScheme(TDBGridLinesColorSchemeQz Value);
    virtual void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value);
    virtual TDBGridLinesColorSchemeQz GetActualColorScheme();
    // DataBoundaryColor when assigned; else the dark colour when the data
    // line colours agree (and are a colour), else the darker of the two.
    virtual TColor GetDataBoundaryColor();

    TColor GetDarkColor() override;
    TColor GetBrightColor() override;
    TColor GetContraRowsAreaColor() override;

private:
    void SetStoredLines(bool& Lines, bool& Stored, bool Value);
    void SetLinesStored(bool& Lines, bool& Stored, bool Value, bool (TDBAxisGridLineParamsQz::*Default)());
    template <class T>
    void SetAndRepaint(T& Field, const T& Value);

    TCustomDBAxisGridQz* FAxisGrid;
    TDBGridLinesColorSchemeQz FColorScheme = glcsDefaultQz;
    TColor FDataBoundaryColor = clDefault;
    bool FDataHorzLines = false;
    bool FDataHorzLinesStored = false;
    bool FDataVertLines = false;
    bool FDataVertLinesStored = false;
    bool FGridBoundaries = false;
    TDrawEmptySpaceStyle FVertEmptySpaceStyle = dessGradiendQz;
};

// ---------------------------------------------------------------------------
// The grid's border: with ExtendedDraw the grid draws a one-pixel frame on
// the EdgeBorders sides itself, sunken (clDefault) or in Color.

class TControlBorderQz : public TPersistent {
    T_CLASS(TControlBorderQz, TPersistent)
public:
    explicit TControlBorderQz(TCustomDBAxisGridQz* Grid);
    TPersistent* GetOwner() const override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetCtl3D() const;
    void SetCtl3D(bool Value);
    TEdgeBorders GetEdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders Value);
    // The stored value when stored, else the default; setting it stores it
    // and makes the grid's window again.
    bool GetExtendedDraw() const;
    void SetExtendedDraw(bool Value);
    bool GetExtendedDrawStored() const { return FExtendedDrawStored; }
    void SetExtendedDrawStored(bool Value);
    TBorderStyle GetStyle() const;
    void SetStyle(TBorderStyle Value);
    // A flat grid with Ctl3D, a colour or not all four edges.
    bool GetDefaultExtendedDraw() const;

private:
    void ChangeFrame(const std::function<void()>& Store);

    TCustomDBAxisGridQz* FGrid;
    TEdgeBorders FEdgeBorders = AllEdgeBordersQz;
    bool FExtendedDraw = false;
    bool FExtendedDrawStored = false;
    TColor FColor = clDefault;
    bool FOldDefaultExtendedDraw = false;
};

// ---------------------------------------------------------------------------
// The cell-action centre: the default actions of in-cell edit buttons and
// the popup menu of picture cells, one object for every axis grid.

// An item of a cell menu; it carries its bar.
class TAxisBarQzMenuItem : public TMenuItemQz {
    T_CLASS(TAxisBarQzMenuItem, TMenuItemQz)
public:
    TAxisBarQzMenuItem(TComponent* AOwner, TAxisBarQz* Bar);
    TAxisBarQz* GetBar() const { return FBar; }

private:
    TAxisBarQz* FBar;
};

class TDBAxisGridQzCenter : public TPersistent {
    T_CLASS(TDBAxisGridQzCenter, TPersistent)
public:
    // The virtual operations, in their fixed order; the first one is empty.
    virtual void Reserved();
    // A picture cell without TextEditing, or a text cell of a string type.
    virtual void ExecuteEditButtonAction(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TEditButtonQz* Button,
                                         TEditButtonControlQz* Control, bool Down, bool& Handled);
    // A drop-down press pops up the bar's menu under the button; an ellipsis
    // click edits the picture in the picture editor.
    virtual void GraphicCellButtonAction(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TEditButtonQz* Button,
                                         TEditButtonControlQz* Control, bool Down, bool& Handled);
    // A drop-down press runs the button's drop-down form on the editor's
    // value; an ellipsis click edits the editor's text in the memo editor.
    virtual void TextCellButtonAction(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TEditButtonQz* Button,
                                      TEditButtonControlQz* Control, bool Down, bool& Handled);
    // Cut, Copy, Paste, Delete, -, Load..., Save..., each under its condition.
    virtual void FillBarPopupMenu(TCustomDBAxisGridQz* Grid, TAxisBarQz* Bar, TPopupMenu* Menu);
    virtual void CopyMenuClick(TObject* Sender);
    virtual void CutMenuClick(TObject* Sender);
    virtual void PasteMenuClick(TObject* Sender);
    virtual void DeleteMenuClick(TObject* Sender);
    virtual void LoadMenuClick(TObject* Sender);
    virtual void SaveMenuClick(TObject* Sender);
};

// Made at library start-up, freed at shut-down.
extern TDBAxisGridQzCenter* DBAxisGridQzCenter;
// The data grid's cursors: DOWNCURQZ, RIGHTCURQZ and LEFTCURQZ.
extern HCURSOR DownCursorQz;
extern HCURSOR RightCursorQz;
extern HCURSOR LeftCursorQz;

// The named cursor of the program; a missing one raises EOutOfResources
// "Cannot load cursor resource".
HCURSOR LoadGridCursorQz(const String& Name);
void InitializeDBAxisGridsQz();
void FinalizeDBAxisGridsQz();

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

// Every line break (CR LF, CR or LF) as CR LF.
String WithCrLf(String Text);

// ---------------------------------------------------------------------------
// The axis grid.

enum TAllowedOperationQz { alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz };
using TAllowedOperationsQz = Set<TAllowedOperationQz>;
enum TIncludeImageModuleQz { iimJpegImageModuleQz };
using TIncludeImageModulesQz = Set<TIncludeImageModuleQz>;

class TCustomDBAxisGridQz : public TCustomGridQz {
    T_CLASS(TCustomDBAxisGridQz, TCustomGridQz)
public:
    explicit TCustomDBAxisGridQz(TComponent* AOwner);
    ~TCustomDBAxisGridQz() override;

    // Owned objects, made by their factories on first use, in the order
    // defaults, bars, bar list, data link, cell parameters, DynProps.
    TAxisBarDefValuesQz* GetAxisBarDefValues();
    TGridAxisBarsQz* GetAxisBars();
    TAxisBarsQzList* GetBarsList();
    TAxisGridDataLinkQz* GetDataLink();
    TAxisColCellParamsQz* GetColCellParams();
    TDynVarsQz* GetDynProps();
    TControlBorderQz* GetBorder() const { return FBorder.get(); }
    // 1 while the extended border is drawn with a single border style.
    Integer GetBorderWidth() const { return FBorderWidth; }
    // The window context while the border paints, else 0.
    HDC GetNonClientDC() const { return FNonClientDC; }

    TDataSource* GetDataSource();
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TAllowedOperationsQz GetAllowedOperations() const { return FAllowedOperations; }
    void SetAllowedOperations(TAllowedOperationsQz Value);
    // The owned objects take a copy.
    void SetAxisBarDefValues(TAxisBarDefValuesQz* Value) { GetAxisBarDefValues()->Assign(Value); }
    void SetDynProps(TDynVarsQz* Value) { GetDynProps()->Assign(Value); }
    bool GetDefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
    bool GetDrawGraphicData() const { return FDrawGraphicData; }
    void SetDrawGraphicData(bool Value);
    bool GetDrawMemoText() const { return FDrawMemoText; }
    void SetDrawMemoText(bool Value);
    TIncludeImageModulesQz GetIncludeImageModules() const { return FIncludeImageModules; }
    void SetIncludeImageModules(TIncludeImageModulesQz Value) { FIncludeImageModules = Value; }
    const String& GetEditText() const { return FEditText; }
    void SetEditText(const String& Value) { FEditText = Value; }
    // The editor exists and is shown.
    bool IsInplaceEditorVisible() const { return GetInplaceEditor() && GetEditorMode(); }
    const Variant& GetEditValue() const { return FEditValue; }
    void SetEditValue(const Variant& Value) { FEditValue = Value; }
    Integer GetHintTextMargin() const { return FHintTextMargin; }
    // True while a layout runs at the data link's request.
    bool GetLayoutFromDataLink() const { return FLayoutFromDataLink; }

    // Locks: any number of changes under BeginUpdate end in one layout.
    void BeginLayout();
    void EndLayout();
    void BeginUpdate();
    void EndUpdate();
    bool AcquireLayoutLock();
    void ReleaseUpdateLock();
    bool IsUpdateLocked() const { return FUpdateLock > 0; }
    bool IsLayoutLocked() const { return FLayoutLock > 0; }
    // Ends a BeginUpdate bracket and lays out later, from the window's
    // queue: at most one deferred-layout message waits per window.
    void DeferLayout();
    // Posts the deferred-layout message unless one waits already.
    void PostDeferredLayout();
    static constexpr Cardinal DeferredLayoutMessage = WM_USER + 100;

    // While the editor-update lock is held the data grid leaves its editor
    // alone; with NoImmediateUpdate scrolling does not repaint at once.
    void LockEditorUpdate() { ++FEditorUpdateLock; }
    void UnlockEditorUpdate();
    Integer GetEditorUpdateLock() const { return FEditorUpdateLock; }
    bool GetNoImmediateUpdate() const { return FNoImmediateUpdate; }
    void SetNoImmediateUpdate(bool Value) { FNoImmediateUpdate = Value; }

    // Window timer 1.
    void StartTimer(Integer Interval);
    void StopTimer();
    bool GetTimerActive() const { return FTimerActive; }
    // -1 while stopped.
    Integer GetTimerInterval() const { return FTimerInterval; }

    // Cell geometry: Visible gives the visible part of the cell, else the
    // whole cell.
    void GetCellRect(Integer ACol, Integer ARow, TRect& Rect, bool Visible = true);
    void GetBoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom, TRect& Rect);
    bool IsCellBorderVisible(Integer ACol, Integer ARow, Integer Side);
    // The cursor lies in Rect (client coordinates).
    bool IsMouseInRect(const TRect& Rect);
    // The edit-button width taken when the window is made.
    Integer GetEditButtonWidth() const { return FEditButtonWidth; }
    void SetEditButtonWidth(Integer Value) { FEditButtonWidth = Value; }
    // A lookup field can be modified when all its key fields can.
    static bool FieldCanModify(TField* Field);
    // The key fields of the bar's lookup exist and can all be modified.
    bool LookupKeysModifiable(TAxisBarQz* Bar);
    bool IsFirstVisibleBar(TAxisBarQz* Bar);
    // Runs the inherited reload with the editor's change notice suppressed.
    void InvalidateEditor() override;

    // Drawing helpers of the data cells. Right to left they draw in device
    // coordinates with the canvas mirroring off.
    void DrawCellText(TAxisBarQz* Bar, bool Fill, bool SingleLine, Integer LeftMargin, Integer RightMargin,
                      bool EndEllipsis, bool WordWrap, TTextLayout Layout, TAlignment Alignment, const String& Text,
                      Integer DX, Integer DY, const TRect& Rect);
    void DrawCellEdges(TCanvas* Canvas, const TRect& Rect, bool Flat, bool RightBottom, bool LeftTop, bool Sunken);
    // An in-cell button; with Transparency above 0 painted into the shared
    // bitmap and blended onto Canvas. Drawn inside ClipRect only.
    void DrawEditButton(TAxisBarQz* Bar, TCanvas* Canvas, Integer ImageIndex, TCustomImageList* ImageList,
                        Integer Transparency, TBitmap* Glyph, TColor Color, bool DataLinkActive, bool Flat, bool Hot,
                        bool Pressed, const TRect& ClipRect, const TRect& ButtonRect, TEditButtonStyleQz ButtonStyle);
    void DrawCheckBox(TCanvas* Canvas, const TRect& Rect, Integer CheckState, bool Enabled, bool Flat, TColor Color);
    // The text a cell's hint shows for the current record.
    String GetCellHintText(TAxisBarQz* Bar);
    // A right-to-left locale and a right-to-left mode.
    bool UseRightToLeftReading() const;

    // Bars and fields.
    TField* GetSelectedField();
    // Ignores case; nil when none.
    TAxisBarQz* FindBarByFieldName(const String& Name);
    // Raises the grid error "字段名 '%s' 没有找到" when none.
    TAxisBarQz* BarByFieldName(const String& Name);
    void SelectBarByField(TField* Field);
    bool IsFieldMapped(TField* Field);
    bool IsDataSetActive();
    bool MemTableSupported() const { return FMemTable != nullptr; }
    TDBAxisGridQzCenter* GetCenter() const { return DBAxisGridQzCenter; }
    IMemTableQz* GetMemTable() const { return FMemTable; }
    void SetMemTable(IMemTableQz* Value) { FMemTable = Value; }

    TNotifyEvent OnEditButtonClick;

    // The virtual operations, in their fixed order.
    /*  1 */ virtual bool InplaceEditCanModify();
    /*  2 */ virtual void GetMouseDownInfo(TPoint& Pos, DWORD& Time);
    /*  3 */ virtual void InplaceEditWndProc(TMessage& Message);
    /*  4 */ virtual void InplaceEditKeyDown(Word& Key, TShiftState Shift);
    /*  5 */ virtual void InplaceEditKeyPress(Char& Key);
    /*  6 */ virtual void InplaceEditKeyUp(Word& Key, TShiftState Shift);
    /*  7 */ virtual bool AcquireFocus();
    /*  8 */ virtual bool DataCanModify();
    /*  9 */ virtual bool CanEditBar(TAxisBarQz* Bar);
    /* 10 */ virtual bool BeginEditData();
    /* 11 */ virtual bool AlwaysShowEditor();
    /* 12 */ virtual bool IsDrawCell3D(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect);
    /* 13 */ virtual TAxisBarDefValuesQz* CreateAxisBarDefValues();
    /* 14 */ virtual TGridAxisBarsQz* CreateAxisBars();
    /* 15 */ virtual Integer GetCellButtonStyle();
    /* 16 */ virtual Integer GetSortMarkerStyle();
    /* 17 */ virtual bool ContainsFocus();
    /* 18 */ virtual void GetBarsPropertyName(String& Name);
    /* 19 */ virtual TAxisColCellParamsQz* CreateColCellParams();
    /* 20 */ virtual TAxisGridDataLinkQz* CreateDataLink();
    /* 21 */ virtual TAlignment GetDefaultTitleAlignment();
    /* 22 */ virtual TColor GetFixedColor();
    /* 23 */ virtual TAxisBarQz* GetTitleBarAt(Integer ACol, Integer ARow);
    /* 24 */ virtual TAxisColCellParamsQz* GetColCellParamsObject();
    /* 25 */ virtual Integer GetEditTextLeftMargin();
    /* 26 */ virtual Integer GetEditButtonTransparency(Integer ACol, Integer ARow, TAxisColCellParamsQz* Params,
                                                       const TRect& Rect);
    /* 27 */ virtual TEditButtonsBoxQz* GetEditButtonsBox();
    /* 28 */ virtual WPARAM GetDeferredLayoutParam();
    /* 29 */ virtual Integer GetSelectedIndex();
    /* 30 */ virtual TColor GetGrayHighlightColor();
    /* 31 */ virtual TFont* GetTitleFont();
    /* 32 */ virtual bool IsCustomStyleElementColors();
    /* 33 */ virtual bool IsEditButtonsBoxShowing();
    /* 34 */ virtual bool IsFixed3D();
    /* 35 */ virtual void BarRemoved(TAxisBarQz* Bar);
    /* 36 */ virtual void DataChanged();
    /* 37 */ virtual void DefineFieldMap();
    /* 38 */ virtual void PaintBorder();
    /* 39 */ virtual void DrawThemedElement(Integer Style, const TRect& Rect, TColor Color, bool Flag1, bool Flag2,
                                            const TRect& OuterRect, bool Pressed, bool Hot);
    /* 40 */ virtual void DrawGraphicCell(TField* Field, const TRect& Rect, bool Fill, TColor Color);
    /* 41 */ virtual void EditButtonClick();
    /* 42 */ virtual void GetCellParams(TAxisBarQz* Bar, TFont* AFont, TGridDrawState State, TColor& Background);
    /* 43 */ virtual void FillFieldList(TStrings* List);
    /* 44 */ virtual void LayoutChanged();
    /* 45 */ virtual void LinkActive(bool Value);
    /* 46 */ virtual void FocusChanged();
    /* 47 */ virtual void Scroll(Integer Distance);
    /* 48 */ virtual void SetColumnAttributes();
    /* 49 */ virtual void UpdateActive();
    /* 50 */ virtual void CreateEditButtonControl(TEditButtonControlQz*& Control);
    /* 51 */ virtual void ExecuteEditButtonAction(TEditButtonQz* Button, bool& Handled, bool Down,
                                                  TEditButtonControlQz* Control);
    /* 52 */ virtual void EditingChanged();
    /* 53 */ virtual void DrawCellButtonFace(const TRect& Rect, bool Highlighted, TAxisColCellParamsQz* Params,
                                             bool Flag);
    /* 54 */ virtual void FillBarPopupMenu(TAxisBarQz* Bar, TPopupMenu* Menu);
    /* 55 */ virtual void GetBarCell(TAxisBarQz* Bar, Integer& ACol, Integer& ARow);
    /* 56 */ virtual bool GetStyleElementColors(TColor& Color1, TColor& Color2, TColor& Color3, TColor& Color4,
                                                Integer ElementKind, Integer Flags);
    /* 57 */ virtual void GetStyleFillColors(TColor& Color1, TColor& Color2, bool Flag1, bool Flag2);
    /* 58 */ virtual void AdjustFrameRect(TRect& Rect, bool WidenRight, bool WidenBottom);
    /* 59 */ virtual void HideEditButtonsBox();
    /* 60 */ virtual void InternalLayout();
    /* 61 */ virtual void BarLookupChanged(TAxisBarQz* Bar);
    /* 62 */ virtual void RecordChanged(TField* Field);
    /* 63 */ virtual void SetDataSource(TDataSource* Value);
    /* 64 */ virtual void UpdateImeSettings();
    /* 65 */ virtual void SetSelectedIndex(Integer Value);
    /* 66 */ virtual void SetTitleFont(TFont* Value);
    /* 67 */ virtual void UpdateEditButtonsBox();
    /* 68 */ virtual void UpdateIme();
    /* 69 */ virtual bool DrawCell3DFrame(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow,
                                          TAxisColCellParamsQz* Params, const TRect& Rect, TAxisBarQz* Bar);
    /* 70 */ virtual Integer GetCellTreeIndent();
    /* 71 */ virtual bool HighlightCell(Integer DataCol, Integer DataRow, TFont* AFont, TColor& Background,
                                        TGridDrawState State);
    /* 72 */ virtual void CancelEdit();
    /* 73 */ virtual bool DrawDataCellContent(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow,
                                              TAxisColCellParamsQz* Params, const TRect& Rect, TAxisBarQz* Bar);
    /* 74 */ virtual void FillCellHintParams(const TPoint& Point, THintInfo& Params, TAxisBarQz* Bar);
    /* 75 */ virtual void UpdateData();

protected:
    // Paints over the text just drawn in a data cell (Rect, DX and DY as
    // the text had them); the data grid highlights found texts here.
    virtual void DrawCellTextHighlights(TAxisBarQz* Bar, const String& Text, Integer DX, Integer DY,
                                        TAlignment Alignment, bool WordWrap, const TRect& Rect)
    {
    }
    // Remembers whether the focus lies in the grid.
    void StoreFocusContained() { FFocusContained = ContainsFocus(); }
    // Overrides of the base grid.
    bool UseDoubleBuffering() override { return true; }
    TGridLineColorsQz* CreateGridLineColors() override;
    void CreateParams(TCreateParams& Params) override;
    void FlatChanged() override;
    void GetEditMask(Integer ACol, Integer ARow, String& Mask) override;
    void GetEditText(Integer ACol, Integer ARow, String& Text) override;
    void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
    bool CanEditModify() override { return false; }
    bool CanEditAcceptKey(Char Key) override;
    bool CanEditShow() override;
    Integer GetEditLimit() override;
    void StartVisPosChanged(Int64 OldColPos, Int64 OldRowPos) override;
    void CurrentCellMoved(const TGridCoord& OldCell) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void DefineProperties(TFiler* Filer) override;
    void CreateWnd() override;
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void ChangeScale(Integer M, Integer D) override;
    TInplaceEdit* CreateEditor() override;

public:
    // Also repaints the child windows.
    void Invalidate() override;
    // Whether a data cell draws its edit buttons: the bar's
    // AlwaysShowEditButton; the data grid adds its conditions.
    virtual bool ShowEditButtonsInCell(TAxisBarQz* Bar, Integer ACol, Integer ARow)
    {
        return Bar->IsAlwaysShowEditButton();
    }

private:
    friend class TAxisGridDataLinkQz;
    friend class TDBAxisGridInplaceEdit;
    void CreateOwnedObjects();
    void WMNCCalcSize(TMessageView& Message);
    void WMNCPaint(TWMNCPaint& Message);
    void WMEraseBkgnd(TWMEraseBkgnd& Message);
    void WMSetFocus(TWMSetFocus& Message);
    void WMKillFocus(TWMKillFocus& Message);
    void WMImeStartComposition(TMessageView& Message);
    void CMWantSpecialKey(TCMWantSpecialKey& Message);
    void CMSysColorChange(TMessageView& Message);
    void CMFontChanged(TMessageView& Message);
    void WMDeferredLayout(TMessageView& Message);
    void WMCommand(TMessageView& Message);
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_NCCALCSIZE, TMessageView, WMNCCalcSize)
        MESSAGE_HANDLER(WM_NCPAINT, TWMNCPaint, WMNCPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
        MESSAGE_HANDLER(WM_SETFOCUS, TWMSetFocus, WMSetFocus)
        MESSAGE_HANDLER(WM_KILLFOCUS, TWMKillFocus, WMKillFocus)
        MESSAGE_HANDLER(WM_IME_STARTCOMPOSITION, TMessageView, WMImeStartComposition)
        MESSAGE_HANDLER(CM_WANTSPECIALKEY, TCMWantSpecialKey, CMWantSpecialKey)
        MESSAGE_HANDLER(CM_SYSCOLORCHANGE, TMessageView, CMSysColorChange)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMFontChanged)
        MESSAGE_HANDLER(DeferredLayoutMessage, TMessageView, WMDeferredLayout)
        MESSAGE_HANDLER(WM_COMMAND, TMessageView, WMCommand)
    END_MESSAGE_MAP
    void ForEachBar(const std::function<void(TAxisBarQz*)>& Action);
    // Cell drawing steps.
    void DrawCellInside(Integer ACol, Integer ARow, TAxisColCellParamsQz* Params, const TRect& TextRect, TRect& Rect,
                        Integer Margin, Integer Inset, bool Highlighted, bool Filled, TAxisBarQz* Bar);
    void DrawCellEditButtons(Integer ACol, Integer ARow, TAxisColCellParamsQz* Params, const TRect& FullRect,
                             const TRect& Rect, bool Is3D, Integer OnePixel, TAxisEditStyleQz MainKind,
                             TAxisBarQz* Bar);
    void PaintEditButtonFace(TCanvas* Canvas, TRect Rect, Integer ImageIndex, TCustomImageList* ImageList,
                             TBitmap* Glyph, TColor Color, bool DataLinkActive, bool Flat, bool Hot, bool Pressed,
                             TEditButtonStyleQz ButtonStyle);
    TAxisBarQz* SelectedBar();
    // Layout steps.
    void RemoveDeferredLayoutMessages();
    bool DeferredLayoutQueued();
    void FreeGeneratedBarsBeforeStored();
    void BindGeneratedBars();
    // Editing steps.
    bool SelectedBarFieldEditable(TAxisBarQz* Bar);
    void UpdateLookupBarData(TAxisBarQz* Bar);
    void UpdateKeyListBarData(TAxisBarQz* Bar);
    bool NotInListAccepted(TAxisBarQz* Bar, const String& Text);
    String FieldTextForEditor(TAxisBarQz* Bar, TField* Field);
    void CheckFocusChange();
    void UnbindFreedField(TComponent* Field);

    std::unique_ptr<TAxisBarDefValuesQz> FAxisBarDefValues;
    std::unique_ptr<TGridAxisBarsQz> FAxisBars;
    std::unique_ptr<TAxisBarsQzList> FBarsList;
    std::unique_ptr<TAxisGridDataLinkQz> FDataLink;
    std::unique_ptr<TAxisColCellParamsQz> FColCellParams;
    std::unique_ptr<TDynVarsQz> FDynProps;
    std::unique_ptr<TControlBorderQz> FBorder;
    Integer FBorderWidth = 0;
    HDC FNonClientDC = 0;

    TAllowedOperationsQz FAllowedOperations{alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz};
    bool FDefaultDrawing = true;
    bool FReadOnly = false;
    bool FDrawGraphicData = false;
    bool FDrawMemoText = false;
    TIncludeImageModulesQz FIncludeImageModules;
    Byte FLayoutLock = 0;
    Byte FUpdateLock = 0;
    bool FLayoutPending = false;
    String FEditText;
    Variant FEditValue;
    IMemTableQz* FMemTable = nullptr;
    Integer FHintTextMargin = 4;
    bool FLayoutFromDataLink = false;
    TPoint FMouseDownPos;
    DWORD FMouseDownTime = 0;
    String FSavedImeName;
    TImeMode FSavedImeMode = imDontCare;
    bool FFocusContained = false;
    bool FTimerActive = false;
    Integer FTimerInterval = -1;
    Integer FEditButtonWidth = 0;
    Integer FEditorUpdateLock = 0;
    bool FNoImmediateUpdate = false;
    TEditButtonsBoxQz* FEditButtonsBox = nullptr; // owned as a component
    bool FEditorChangeSuppressed = false;
};

// ---------------------------------------------------------------------------
// The cell editor of the axis grid: takes its text, font, colour, read-only
// state and mask from the current bar and the cell-parameter events, shows
// the bar's buttons in a box inside its right edge, completes typed text
// against pick lists and lookup lists, and filters pasted text.

class TDBAxisGridInplaceEdit : public TInplaceEdit, public IPopupOwnerQz {
    T_CLASS(TDBAxisGridInplaceEdit, TInplaceEdit)
public:
    explicit TDBAxisGridInplaceEdit(TComponent* AOwner);

    TCustomDBAxisGridQz* GetAxisGrid() const;
    // The grid's current bar; nil without one.
    TAxisBarQz* GetBar() const;
    TEditButtonsBoxQz* GetButtonsBox() const { return FButtonsBox; }
    TAxisEditStyleQz GetEditStyle() const { return FEditStyle; }
    void SetEditStyle(TAxisEditStyleQz Value);
    TAxisEditStyleQz GetForcedEditStyle() const { return FForcedEditStyle; }
    void SetForcedEditStyle(TAxisEditStyleQz Value);
    Integer GetImageIndex() const { return FImageIndex; }
    bool GetWordWrapMode() const { return FWordWrapMode; }
    // A change makes the window again.
    void SetWordWrapMode(bool Value);
    bool GetListVisible() const { return FListVisible; }
    bool GetReadOnlyByParams() const { return FReadOnlyByParams; }
    // -1 after UpdateContents.
    Integer GetFormShownMarker() const { return FFormShownMarker; }

    // The style of the bar, else of the first visible button; aesSimple in
    // every other case.
    void UpdateEditStyle();
    void UpdateEditButtonsBox();
    void UpdateEditButtonsState();
    TEditButtonQz* FindEditButtonByShortCut(TShortCut ShortCut);
    // The text without the selection.
    String DeleteSelectedText();
    // The first visible control of the box, -1 when none.
    Integer GetMainButtonIndex();
    // Latches control 0 pressed, or releases it.
    void SetMainButtonDown(bool Down);

    void BoundsChanged() override;
    void UpdateContents() override;

    // The virtual operations, in their fixed order.
    virtual void UpdateImageIndex();
    virtual void MainButtonDown(bool DownState, bool& Handled);
    virtual void GetEditTextRect(TRect& Rect);
    virtual void CreateEditButtonControl(TEditButtonControlQz*& Control);
    virtual void ProcessTypedText(String& Text);
    virtual void EditButtonClick(TObject* Control);
    virtual void EditButtonDown(TObject* Control, bool TopButton, bool& AutoRepeat, bool& Handled);
    virtual void EditButtonMouseMove(TObject* Control, TShiftState Shift, Integer X, Integer Y);
    virtual void EditButtonMouseUp(TObject* Control, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    // Runs the drop-down form of an extra button, or of the bar for the main
    // button (Button nil), on the editor's value.
    virtual void ShowDropDownForm(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled);
    // No form for a picture cell; else the shared memo editor, kept after
    // the call.
    virtual void CreateMemoDropDownForm(TCustomForm*& Form, bool& FreeFormOnClose);
    virtual void GetEditValue(Variant& Value);
    virtual void SetEditValue(const Variant& Value);
    virtual void TextChanged();
    // The bar's open and close events of a drop-down form run through
    // these; closing also releases the buttons.
    void OpenFormForwarder(TControl* EditControl, TEditButtonQz* Button, TCustomForm*& Form, TDynVarsQz* DynParams);
    void CloseFormForwarder(TControl* EditControl, TEditButtonQz* Button, bool Accept, TCustomForm* Form,
                            TDynVarsQz* DynParams);
    // One spin step of the cell value: the top half up on text cells.
    void SpinStep(bool Down);

    // The drop-down of the style: the pick list, the calendar, or the
    // calculator of a numeric field.
    virtual void DropDown();
    // Closes it, writing the chosen value when Accept.
    void CloseUp(bool Accept) override;
    TWinControl* GetActiveList() const { return FActiveList; }
    // Made on first use, owned by the editor.
    TPopupListboxQz* GetPickListBox();
    TPopupMonthCalendarQz* GetCalendar();
    virtual TPopupCalculatorQz* GetPopupCalculator();
    bool IsCalculatorStyle();

    // The recent-entries list of the bar: the entries that begin with the
    // editor's text, shown under it while typing.
    virtual TMRUListboxQz* CreateMRUListBox();
    void ShowMRUList();
    void CloseMRUList(bool Accept);
    virtual void MRUListResized();
    bool GetMRUListVisible() const { return FMRUDroppedDown; }

    // The bar's lookup grid while the editor uses it.
    TPopupDataGridQz* GetLookupList() const { return FLookupList; }
    // Filters the list data set by Text as the drop-down box says.
    void ApplyListFilter(const String& Text);
    // The key of the editor's text in the list, Null when not there.
    void UpdateLookupKeyFromText();
    TMRUListboxQz* GetMRUListBox() const { return FMRUListBox; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateParams(TCreateParams& Params) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Releasing Ctrl reaches an open lookup list.
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // The bar's image is painted beside the text, over the edit's own
    // painting.
    bool PaintsEdit() const override { return true; }
    TEditPaintKind EditPaintKind() override { return epkOverWidget; }
    void PaintWindow(HDC DC) override;

private:
    bool ChooseSpecRowByShortCut(TAxisBarQz* Bar, TShortCut Key);
    void DeleteOnListCell(TAxisBarQz* Bar);
    void BackspaceOnListCell(TAxisBarQz* Bar);
    void Resynchronise(TAxisBarQz* Bar);
    bool ProcessLookupText(TAxisBarQz* Bar, String& Text);
    bool ProcessPickListText(TAxisBarQz* Bar, String& Text);
    // Locates Prefix on the list's display field, ignoring case when asked.
    bool LocateInList(TAxisBarQz* Bar, const String& Text, bool PartialKey, bool IgnoreCase);
    Variant ListKeyValue(TAxisBarQz* Bar);
    void ShowCompletedText(const String& Text, Integer TypedLength);
    void Paste(TMessage& Message);
    TAxisEditStyleQz DropDownButtonStyle(TAxisBarQz* Bar);
    bool IsListCell(TAxisBarQz* Bar);
    bool IsWholeTextSelected();
    Integer ControlIndex(TObject* Control);
    void PrepareActiveList();
    void FillPickList(TAxisBarQz* Bar);
    void FillCalendar(TAxisBarQz* Bar);
    void FillCalculator();
    void UseLookupList(TAxisBarQz* Bar);
    void FillLookupList(TAxisBarQz* Bar);
    Variant LookupListValue(TAxisBarQz* Bar, bool& Found);
    void AcceptLookupValue(TAxisBarQz* Bar, const Variant& Value, bool Found);
    bool ListAutoFiltered(TAxisBarQz* Bar);
    void FollowTextWithLookupList(TAxisBarQz* Bar);
    Variant PickListValue(TAxisBarQz* Bar);
    void AcceptListValue(TAxisBarQz* Bar, const Variant& Value);
    bool HasListKeys();
    bool ListKeyDown(Word Key, TShiftState Shift);
    bool ForwardKeyToList(Word Key, TShiftState Shift);
    bool HandleListMessage(TMessage& Message);
    bool HandleMRUListMessage(TMessage& Message);
    void FollowTextWithMRUList();
    void SetLoadedText(const String& Text);

    TEditButtonsBoxQz* FButtonsBox = nullptr;
    TAxisEditStyleQz FForcedEditStyle = aesSimple;
    TAxisEditStyleQz FEditStyle = aesSimple;
    Integer FImageIndex = -1;
    bool FListVisible = false;
    bool FDroppedByButton = false;
    bool FOpenedByButton = false;
    bool FWordWrapMode = false;
    bool FReadOnlyByParams = false;
    Integer FFormShownMarker = -1;
    TMRUListQz* FMRUSettings = nullptr;
    // A high surrogate typed alone, held until its low surrogate arrives.
    Char FPendingHighSurrogate;
    TWinControl* FActiveList = nullptr;
    TPopupListboxQz* FPickListBox = nullptr;
    TPopupMonthCalendarQz* FCalendar = nullptr;
    TPopupCalculatorQz* FCalculator = nullptr;
    TPopupDataGridQz* FLookupList = nullptr;
    TDataSource* FListDataSource = nullptr;
    bool FListColumnsMoved = false;
    bool FLookupFound = false;
    // What the list showed when it closed.
    String FLookupText;
    // The character of a key that opened or closed a list.
    Word FSwallowedChar = 0;
    TMRUListboxQz* FMRUListBox = nullptr;
    bool FMRUDroppedDown = false;
    bool FPlacingMRUList = false;
    bool FTextChangedPending = false;
    bool FBackspaceTyped = false;
    bool FLoadingText = false;
};

