// The axis grid's bars (columns): the cell parameters, the grid-level
// defaults, the drop-down box settings, the title, the bar and the bar
// collections.
#pragma once

#include "DBLookupUtilsQz.h"
#include "DynVarsQz.h"
#include "GridsQz.h"
#include "HintWindow.h"
#include "ToolCtrlsQz.h"

class TAxisBarQz;
class TCustomDBAxisGridQz;
class TDBAxisGridInplaceEdit;
class TEditButtonsBoxQz;
class TPopupCalculatorQz;
class TPopupListboxQz;
class TMRUListboxQz;
class TGridAxisBarsQz;
class TAxisBarDefValuesQz;
class TPopupDataGridQz;

// Events of the columns and titles of the grids built on the axis grid.
using TCheckTitleQzBtnEvent = std::function<void(TObject* Sender, Integer ACol, TAxisBarQz* Column, bool& Enabled)>;
using TTitleQzClickEvent = std::function<void(TObject* Sender, Integer ACol, TAxisBarQz* Column)>;
class TColumnQz;
using TDrawColumnQzCellEvent = std::function<void(TObject* Sender, const TRect& Rect, Integer DataCol,
                                                  TColumnQz* Column, TGridDrawState State)>;
using TGetCellQzParamsEvent =
    std::function<void(TObject* Sender, TColumnQz* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;

enum TTextOrientationQz : Byte { tohHorizontal, tohVertical };
DECLARE_ENUM_TYPEINFO(TTextOrientationQz, tohHorizontal, tohVertical)
// The platform keeps these two control settings without publishing them;
// the bars and the data grid publish them.
DECLARE_ENUM_TYPEINFO(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly)
DECLARE_ENUM_TYPEINFO(TImeMode, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata,
                      imChinese, imSHanguel, imHanguel)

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
    static void PublishProperties(TPropPublisher& p);
    TPersistent* GetOwner() const override;
    // AutoFitColWidths, ColumnDefValues, the persistent Columns (else the
    // own columns are cleared), Options, UseMultiTitle and ListSource of
    // another box; not ListFieldNames, the auto filter settings or
    // SortLocal.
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
    // The drop-down grid's column defaults and columns; nil without it.
    // The setters copy.
    TAxisBarDefValuesQz* GetColumnDefValues() const;
    void SetColumnDefValues(TAxisBarDefValuesQz* Value);
    TGridAxisBarsQz* GetColumns() const;
    void SetColumns(TGridAxisBarsQz* Value);
    // Stored only while the drop-down grid's columns are persistent.
    bool IsColumnsStored() const;
    TSpecRowQz* GetSpecRow() const { return FSpecRow.get(); }
    // The LIKE wildcard of the list's text filter: "*", unless the list
    // source's data set supplies another, as an in-memory table or through
    // DataSetLikeWildcardHookQz.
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

// Sets Wildcard to the LIKE wildcard a data set's class is known to use and
// leaves it alone otherwise; the data grid installs it at start-up.
extern std::function<void(TDataSet* DataSet, String& Wildcard)> DataSetLikeWildcardHookQz;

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
    TCheckTitleQzBtnEvent& OnDropDownBoxCheckButton();
    TDrawColumnQzCellEvent& OnDropDownBoxDrawColumnCell();
    TGetCellQzParamsEvent& OnDropDownBoxGetCellParams();
    TNotifyEvent& OnDropDownBoxSortMarkingChanged();
    TTitleQzClickEvent& OnDropDownBoxTitleBtnClick();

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
