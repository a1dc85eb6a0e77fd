// The data grid: TCustomDBGridQz on the axis grid, its columns with titles,
// sort markers and footers, the column list, the line parameters and
// column defaults it owns, and the published TDBGridQz the application's
// windows place. The state that the drawing style and the behaviour
// centre ask the grid about comes as virtual operations with neutral
// answers until the features that own that state exist.
//
// Other names of the same operations: BuildSortMarkedList is
// RebuildSortMarkedColumns; CanCutSelection, CanCopySelection and
// CanPasteSelection are CanCut, CanCopy and CanPaste; OptimizeColumnsWidth
// is OptimizeColWidth, and OptimizeColsWidth's RecordLimit and TimeBudget
// are its UpToRecNo and TimeLimit.
#pragma once

#include "DBAxisGridsQz.h"
#include "DBCtrlsQz.h"
#include "DBGridQzFeatures.h"
#include "DBSumLst.h"
#include "DbUtilsQz.h"
#include "ListboxesQz.h"

#include <array>

#include <memory>
#include <vector>

// Options, members in bit order (the stored integer forms depend on it).
enum TDBGridOption {
    dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
    dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect
};
using TDBGridOptions = Set<TDBGridOption>;

enum TDBGridQzOption {
    dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D, dghResizeWholeRightPart, dghHighlightFocus,
    dghClearSelection, dghFitRowHeightToText, dghAutoSortMarking, dghMultiSortMarking, dghEnterAsTab,
    dghTraceColSizing, dghIncSearch, dghPreferIncSearch, dghRowHighlight, dghDblClickOptimizeColWidth,
    dghDialogFind, dghRecordMoving, dghShowRecNo, dghColumnResize, dghColumnMove, dghAutoFitRowHeight,
    dghHotTrack, dghExtendVertLines
};
using TDBGridQzOptions = Set<TDBGridQzOption>;

enum TDBGridQzIndicatorOption { gioShowRowIndicatorQz, gioShowRecNoQz, gioShowRowselCheckboxesQz };
using TDBGridQzIndicatorOptions = Set<TDBGridQzIndicatorOption>;

using TDBGridQzAllowedOperations = TAllowedOperationsQz;

enum TDBGridQzSelectionType : Byte { gstRecordBookmarks, gstRectangle, gstColumns, gstAll, gstNon };
using TDBGridQzAllowedSelections = Set<TDBGridQzSelectionType>;

DECLARE_ENUM_TYPEINFO(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize,
                      dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete,
                      dgCancelOnExit, dgMultiSelect)
DECLARE_SET_TYPEINFO(TDBGridOptions, TDBGridOption)
DECLARE_ENUM_TYPEINFO(TDBGridQzOption, dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D, dghResizeWholeRightPart,
                      dghHighlightFocus, dghClearSelection, dghFitRowHeightToText, dghAutoSortMarking,
                      dghMultiSortMarking, dghEnterAsTab, dghTraceColSizing, dghIncSearch, dghPreferIncSearch,
                      dghRowHighlight, dghDblClickOptimizeColWidth, dghDialogFind, dghRecordMoving, dghShowRecNo,
                      dghColumnResize, dghColumnMove, dghAutoFitRowHeight, dghHotTrack, dghExtendVertLines)
DECLARE_SET_TYPEINFO(TDBGridQzOptions, TDBGridQzOption)
DECLARE_ENUM_TYPEINFO(TDBGridQzIndicatorOption, gioShowRowIndicatorQz, gioShowRecNoQz, gioShowRowselCheckboxesQz)
DECLARE_SET_TYPEINFO(TDBGridQzIndicatorOptions, TDBGridQzIndicatorOption)
DECLARE_ENUM_TYPEINFO(TDBGridQzSelectionType, gstRecordBookmarks, gstRectangle, gstColumns, gstAll, gstNon)
DECLARE_SET_TYPEINFO(TDBGridQzAllowedSelections, TDBGridQzSelectionType)
DECLARE_ENUM_TYPEINFO(TAllowedOperationQz, alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz)
DECLARE_SET_TYPEINFO(TAllowedOperationsQz, TAllowedOperationQz)
DECLARE_ENUM_TYPEINFO(TIncludeImageModuleQz, iimJpegImageModuleQz)
DECLARE_SET_TYPEINFO(TIncludeImageModulesQz, TIncludeImageModuleQz)

enum TGridEditActionQz { geaCutQz, geaCopyQz, geaPasteQz, geaDeleteQz, geaSelectAllQz };
using TGridEditActionsQz = Set<TGridEditActionQz>;
DECLARE_ENUM_TYPEINFO(TGridEditActionQz, geaCutQz, geaCopyQz, geaPasteQz, geaDeleteQz, geaSelectAllQz)
DECLARE_SET_TYPEINFO(TGridEditActionsQz, TGridEditActionQz)

// When the edit buttons of a cell show besides AlwaysShowEditButton: only in
// the current cell, only in the current row, only while the grid has the
// focus, only while the data set edits or inserts.
enum TEditButtonsShowOptionQz {
    sebShowOnlyForCurCellQz, sebShowOnlyForCurRowQz, sebShowOnlyWhenGridActiveQz, sebShowOnlyWhenDataEditingQz
};
using TEditButtonsShowOptionsQz = Set<TEditButtonsShowOptionQz>;
DECLARE_ENUM_TYPEINFO(TEditButtonsShowOptionQz, sebShowOnlyForCurCellQz, sebShowOnlyForCurRowQz,
                      sebShowOnlyWhenGridActiveQz, sebShowOnlyWhenDataEditingQz)
DECLARE_SET_TYPEINFO(TEditButtonsShowOptionsQz, TEditButtonsShowOptionQz)

enum TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };
DECLARE_ENUM_TYPEINFO(TFooterValueType, fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText)

enum TSortMarkerQz : Byte { smNoneQz, smDownQz, smUpQz };
enum TSortMarkerStyleQz : Byte {
    smstDefaultQz, smstClassicQz, smst3DFrameQz, smstFrameQz, smstSolidQz, smstThemeDefinedQz
};
enum TGridCellFillStyleQz : Byte { cfstDefaultQz, cfstThemedQz, cfstSolidQz, cfstGradientQz };
enum TSTFilterLocationQz : Byte { stflUnderTitleFilterQz, stflInTitleFilterQz };
// When the title filter button shows.
enum TDBGridFilterButtonDrawTimeQz : Byte { fbdtAlwaysQz, fbdtWhenRowHotQz, fbdtWhenCellHotQz };
// How Tab moves through the cells of the row panel.
enum TRowPanelTabNavigationQz : Byte { rpntUpToDownPriorityQz, rpntLeftToRightPriorityQz };

class TColumnQz;
class TCustomDBGridQz;
class TDBGridQzSelection;
class TInplaceFilterEditQz;

// Where a grid cell lies: Area 0 indicator, 1 data; Kind 0 title, 1 filter
// row, 2 data, 4 footer.
struct TGridCellTypeQz {
    Byte Area = 0;
    Byte Kind = 0;
};

// What a context menu is asked for: the cell (-1, -1 outside the cells),
// the point relative to its top-left corner, its area and kind, its column
// (data area) and, on a data row while grouping works, its group node.
struct TDBGridCellContextQz {
    TGridCoord Cell{-1, -1};
    TPoint CellPoint{-1, -1};
    TGridCellTypeQz CellType;
    TColumnQz* Column = nullptr;
    TGroupDataTreeNodeQz* GroupNode = nullptr;
};
class TDBGridColumnsQz;
class TDBGridQzStyle;
class TDBGridQzCenter;
class TSTDBGridQzFilter;
class TSTColumnFilterQz;

using TDBGridClickEventQz = std::function<void(TColumnQz* Column)>;
// Painting events.
class TColCellParamsQz;
using TDBGridAdvDrawDataCellEventQz =
    std::function<void(TCustomDBGridQz* Sender, const TGridCoord& Cell, const TGridCoord& AreaCell,
                       TColumnQz* Column, const TRect& ARect, TColCellParamsQz* Params, bool& Processed)>;
using TDBGridDrawDataCellEventQz =
    std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TDBGridDrawColumnCellEventQz = std::function<void(TObject* Sender, const TRect& Rect, Integer DataCol,
                                                        TColumnQz* Column, TGridDrawState State)>;
using TDBGridGetCellParamsEventQz =
    std::function<void(TObject* Sender, TColumnQz* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;
using TDBGridDrawFooterCellEventQz = std::function<void(TObject* Sender, Integer DataCol, Integer Row,
                                                        TColumnQz* Column, const TRect& Rect, TGridDrawState State)>;
using TDBGridGetBtnParamsEventQz = std::function<void(TObject* Sender, TColumnQz* Column, TFont* AFont,
                                                      TColor& Background, TSortMarkerQz& SortMarker, bool IsDown)>;
using TGetHideDuplicatesValueEventQz = std::function<void(TColumnQz* Column, Variant& Value)>;
struct TDBGirdDrawTitleStateQz;
struct TDBGridCellFrameParamsQz;
using TGetFooterParamsEvent =
    std::function<void(TObject* Sender, Integer DataCol, Integer Row, TColumnQz* Column, TFont* AFont,
                       TColor& Background, TAlignment& Alignment, TGridDrawState State, String& Text)>;
// What a data-cell hint shows; made for one hint, handlers may change any
// field. HintPos is in the grid's client coordinates.
class TDBGridQzDataHintParams : public TObject {
    T_CLASS(TDBGridQzDataHintParams, TObject)
public:
    TPoint HintPos;
    Integer HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TFont* CellHintFont = nullptr; // the grid's, not owned
    TRect CursorRect;
    Integer ReshowTimeout = 0;
    Integer HideTimeout = 0;
    String HintStr;
};
using TDBGridQzIndicatorTitleMouseDownEvent =
    std::function<void(TCustomDBGridQz* Grid, const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                       Integer X, Integer Y, bool& Processed)>;
// Hint events of the grid and its columns; the grid's runs first.
using TDBGridQzHintShowPauseEvent =
    std::function<void(TCustomDBGridQz* Grid, const TPoint& MousePos, bool& Processed, Integer& HintPause,
                       TColumnQz* Column, const TPoint& PosInCell, const TGridCoord& Cell)>;
using TDBGridQzDataHintShowEvent =
    std::function<void(TCustomDBGridQz* Grid, const TPoint& MousePos, bool& Processed,
                       TDBGridQzDataHintParams*& Params, TColumnQz* Column, const TPoint& PosInCell,
                       const TGridCoord& Cell)>;

// ---------------------------------------------------------------------------
// Column footers: what a footer row shows under a column (a sum, average or
// count kept by the grid's sum list, a field's value or a fixed text) and
// how. Alignment, Font, Color and ToolTips follow their defaults until
// assigned.

enum TColumnFooterValueQz : Byte { cfvAlignmentQz, cfvFontQz, cfvColorQz, cfvToolTipsQz };
using TColumnFooterValuesQz = Set<TColumnFooterValueQz>;

class TColumnFooterQz : public TCollectionItem {
    T_CLASS(TColumnFooterQz, TCollectionItem)
public:
    // An item of a column's Footers: takes the collection's column and
    // repaints the grid's footer rows.
    explicit TColumnFooterQz(TCollection* Collection);
    // The single Footer of Column (no collection, no repaint).
    static TColumnFooterQz* CreateForColumn(TColumnQz* Column);
    // Repaints the footer rows; the aggregate leaves the sum list.
    ~TColumnFooterQz() override;
    static void PublishProperties(TPropPublisher& p);

    // From another footer: Alignment, Color and Font where the source has
    // them assigned, then the other values (ToolTips becomes assigned).
    void Assign(TPersistent* Source) override;
    // Clears the assigned values and takes the default font again.
    virtual void RestoreDefaults();

    TColumnQz* GetColumn() const { return FColumn; }
    TCustomDBGridQz* GetGrid() const;
    TColumnFooterValuesQz GetAssignedValues() const { return FAssignedValues; }

    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    // The own font, refreshed from the default while not assigned.
    TFont* GetFont() const;
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetToolTips() const;
    void SetToolTips(bool Value);
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    String GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value);
    String GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    String GetValue() const { return FValue; }
    void SetValue(const String& Value);
    TFooterValueType GetValueType() const { return FValueType; }
    void SetValueType(TFooterValueType Value);

    // The defaults: the column field's alignment, the grid's footer colour
    // and font, the grid's column defaults for tooltips.
    TAlignment DefaultAlignment() const;
    TColor DefaultColor() const;
    TFont* DefaultFont() const;
    bool DefaultToolTips() const;
    bool IsAlignmentStored() const;
    bool IsColorStored() const;
    bool IsFontStored() const { return FAssignedValues.Contains(cfvFontQz); }
    bool IsToolTipsStored() const;

    // The aggregate this footer keeps in the grid's sum list, or nil.
    TDBSum* GetDBSum() const;
    // Adds, updates or frees the aggregate to match ValueType and
    // FieldName; nothing without a column in a grid.
    void EnsureSumValue();

private:
    TColumnFooterQz(TCollection* Collection, TColumnQz* Column);
    void FontChanged();
    void RefreshDefaultFont() const;
    void Changed(bool AllColumns);
    void InvalidateGridFooter();
    void SetUpSum(TDBSum* Sum) const;

    TColumnQz* FColumn;
    std::unique_ptr<TFont> FFont;
    TColumnFooterValuesQz FAssignedValues;
    TAlignment FAlignment = taLeftJustify;
    TColor FColor = clWindow;
    bool FToolTips = false;
    bool FEndEllipsis = false;
    bool FWordWrap = false;
    String FDisplayFormat;
    String FFieldName;
    String FValue;
    TFooterValueType FValueType = fvtNon;
    TDBSum* FDBSum = nullptr;
};

// A column's footers, one per footer row.
class TColumnFootersQz : public TCollection {
    T_CLASS(TColumnFootersQz, TCollection)
public:
    TColumnFootersQz(TColumnQz* Column, TClass ItemClass) : TCollection(ItemClass), FColumn(Column) {}
    TPersistent* GetOwner() const override;
    TColumnQz* GetColumn() const { return FColumn; }
    TColumnFooterQz* Add() { return static_cast<TColumnFooterQz*>(TCollection::Add()); }
    TColumnFooterQz* GetItem(Integer Index) const { return static_cast<TColumnFooterQz*>(TCollection::GetItem(Index)); }

private:
    TColumnQz* FColumn;
};

// The lookup definition of a data grid column: it also caches the display
// value of each record of an in-memory table.
class TDBGridColumnLookupDataQz : public TDBLookupDataQz {
    T_CLASS(TDBGridColumnLookupDataQz, TDBLookupDataQz)
public:
    using TDBLookupDataQz::TDBLookupDataQz;
    // One slot per record of the table's plain view; Unassigned until the
    // value is computed.
    std::vector<Variant>& GetValues() { return FValues; }

private:
    std::vector<Variant> FValues;
};

// The cell-parameter object of the data grid.
class TColCellParamsQz : public TAxisColCellParamsQz {
    T_CLASS(TColCellParamsQz, TAxisColCellParamsQz)
};

// ---------------------------------------------------------------------------
// Columns.

// A list of columns that does not own them; entries may be nil.
class TColumnsQzList : public TObjectList {
    T_CLASS(TColumnsQzList, TObjectList)
public:
    TColumnsQzList() : TObjectList(false) {}
    TColumnQz* GetColumn(Integer Index) const;
};

class TColumnTitleQz : public TAxisBarTitleQz {
    T_CLASS(TColumnTitleQz, TAxisBarTitleQz)
public:
    using TAxisBarTitleQz::TAxisBarTitleQz;
    // The bar title, then SortIndex and SortMarker of another column title.
    void Assign(TPersistent* Source) override;

    TColumnQz* GetColumn() const;
    TSortMarkerQz GetSortMarker() const { return FSortMarker; }
    // Keeps SortIndex and SortMarkedColumns in step with the markers of
    // the other columns (inside a collection update only stores).
    void SetSortMarker(TSortMarkerQz Value);
    Integer GetSortIndex() const { return FSortIndex; }
    // Exchanges places with the column that holds Value.
    void SetSortIndex(Integer Value);
    // The next marker of a title click; Multi (Ctrl) keeps the other
    // columns' markers and cycles through no marker.
    void SetNextSortMarker(bool Multi);
    bool GetShowImageAndText() const;
    void SetShowImageAndText(bool Value);
    bool IsShowImageAndTextStored() const { return FShowImageAndTextAssigned; }
    // Widths of the marker area, the filter button and the title image.
    Integer GetSortMarkerWidth();
    Integer GetFilterButtonWidth();
    Integer GetImageWidth();

private:
    void MarkWithMultiSort(TSortMarkerQz Value);
    void MarkAlone(TSortMarkerQz Value);

    Integer FSortIndex = 0;
    TSortMarkerQz FSortMarker = smNoneQz;
    bool FShowImageAndText = false;
    bool FShowImageAndTextAssigned = false;
};

using TGetColCellParamsEventQz =
    std::function<void(TColumnQz* Column, bool EditMode, TAxisColCellParamsQz* Params)>;
// Asked by the in-place editor with its text whether to mark an empty
// required field; may change DrawState.
using TColCheckDrawRequiredStateEventQz =
    std::function<void(TObject* Sender, const String& Text, bool& DrawState)>;
using TDropDownBoxApplyTextFilterEventQz =
    std::function<void(TCustomDBGridQz* Grid, TColumnQz* Column, const String& Operation, bool Flag,
                       const String& Text, TDataSet* DataSet)>;

class TColumnQz : public TBaseColumnQz {
    T_CLASS(TColumnQz, TBaseColumnQz)
public:
    explicit TColumnQz(TCollection* Collection);
    ~TColumnQz() override;
    // A column: the bar part, then its width settings, footers and events.
    void Assign(TPersistent* Source) override;

    TCustomDBGridQz* GetGrid() const;
    TColumnTitleQz* GetTitle() const { return static_cast<TColumnTitleQz*>(TAxisBarQz::GetTitle()); }
    // Owned parts, made by their factories; the setters copy.
    TColumnFooterQz* GetFooter() const { return FFooter.get(); }
    void SetFooter(TColumnFooterQz* Value) { FFooter->Assign(Value); }
    TColumnFootersQz* GetFooters() const { return FFooters.get(); }
    void SetFooters(TColumnFootersQz* Value) { FFooters->Assign(Value); }
    TSTColumnFilterQz* GetSTFilter() const { return FSTFilter.get(); }
    void SetSTFilter(TSTColumnFilterQz* Value);
    TDBGridColumnLookupDataQz* GetLookupParams() const
    {
        return static_cast<TDBGridColumnLookupDataQz*>(GetLookupData());
    }
    // Footer i of Footers while in range, else Footer.
    TColumnFooterQz* UsedFooter(Integer Index) const;
    // Re-binds the aggregates of Footer and of each item of Footers.
    void EnsureSumValues();

    bool GetAutoFitColWidth() override { return FAutoFitColWidth; }
    void SetAutoFitColWidth(bool Value) override;
    // The assigned width, else DefaultWidth.
    Integer GetWidth() override;
    void SetWidth(Integer Value) override;
    bool IsWidthStored();
    Integer GetMaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(Integer Value) override;
    Integer GetMinWidth() const { return FMinWidth; }
    void SetMinWidth(Integer Value) override;
    bool GetHideDuplicates() const { return FHideDuplicates; }
    // W kept within MinWidth and MaxWidth (MinWidth wins).
    Integer ClampWidth(Integer W) const;
    // 64 without a grid; a field's DisplayWidth characters of "0" in the
    // column font; else the grid's default column width.
    Integer DefaultWidth();
    // Width, plus the grouping indent for the first visible column.
    Integer GetGridColumnWidth();
    // The proportion auto-fitting keeps, and the width remembered while
    // the grid auto-fits.
    Integer GetInitialWidth() const { return FInitialWidth; }
    void SetInitialWidth(Integer Value) { FInitialWidth = Value; }
    Integer GetAutoFitRememberedWidth() const { return FAutoFitRememberedWidth; }
    void SetAutoFitRememberedWidth(Integer Value) { FAutoFitRememberedWidth = Value; }

    // The cell of the column in the row-panel layout.
    struct TRowPanelCellQz {
        Integer Left = 0, Top = 0, Width = 0, Height = 0;
        Integer LabelLeft = 0, LabelWidth = 0;
    };
    const TRowPanelCellQz& GetRowPanelCell() const { return FRowPanelCell; }
    void SetRowPanelCell(const TRowPanelCellQz& Value) { FRowPanelCell = Value; }
    // The line of the cell in the row panel (not below 0) and the lines it
    // spans (at least 1); a change relayouts the grid.
    Integer GetInRowLinePos() const { return FInRowLinePos; }
    void SetInRowLinePos(Integer Value);
    Integer GetInRowLineHeight() const { return FInRowLineHeight; }
    void SetInRowLineHeight(Integer Value);

    // The value list of the title filter, kept by the filter: from its
    // ListSource, else the in-memory table's list of the field.
    std::shared_ptr<IMemTableDataFieldValueListQz> GetFieldValueList();
    // The display value of a lookup column for the current record, the
    // special row's text where it stands for the key.
    void GetLookupValue(Variant& Value);

    TGetColCellParamsEventQz OnGetCellParams;
    TColCheckDrawRequiredStateEventQz OnCheckDrawRequiredState;
    TDropDownBoxApplyTextFilterEventQz OnDropDownBoxApplyTextFilter;
    // Painting events.
    TDBGridAdvDrawDataCellEventQz OnAdvDrawDataCell;
    TGetHideDuplicatesValueEventQz OnGetHideDuplicatesValue;
    // Hint events, asked after the grid's.
    TDBGridQzHintShowPauseEvent OnHintShowPause;
    TDBGridQzDataHintShowEvent OnDataHintShow;
    // Group-footer value events, asked before the grid's.
    TGridDataGroupFooterItemAggregateValueEvent OnDataGroupFooterAggregateValue;
    TGridDataGroupFooterItemFinalizeValueEvent OnDataGroupFooterFinalizeValue;
    TGridDataGroupFooterItemToDisplayTextEvent OnDataGroupFooterToDisplayText;

    // Overrides of the bar.
    void SetField(TField* Value) override;
    TAxisBarTitleQz* CreateTitle() override;
    TDBLookupDataQz* CreateLookupData() override;
    void SetTextArea(TRect& Rect) override;
    void GetColCellParams(bool Editing, TAxisColCellParamsQz* Params) override;
    Integer GetAutoFitRowHeight() override;
    bool CanWordWrap(Integer CellHeight) override;
    TAlignment DefaultAlignment() const override;
    String GetPickListText() override;
    void SyncLookupValue(TField* Field) override;
    void DropDownSpecRowChanged(TObject* Sender) override;
    void DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, const String& Text,
                                    TLSAutoFilterTypeQz FilterType) override;
    void DefineProperties(TFiler* Filer) override;

    // The virtual operations the column adds, in their fixed order.
    virtual TColumnFooterQz* CreateFooter();
    virtual TColumnFootersQz* CreateFooters();
    virtual TSTColumnFilterQz* CreateSTFilter();
    virtual void SetHideDuplicates(bool Value);
    virtual void OptimizeWidth();

private:
    TDataSet* GridDataSet() const;
    IMemTableQz* GridMemTable() const;
    // The lookup value cache is used: a plain view of an in-memory table
    // that is browsing, editing, inserting or calculating.
    bool CachesLookupValues() const;
    Integer MeasureTextHeight(TCanvas* Canvas, Integer RowHeight);
    Integer PictureHeight(Integer RowHeight);

    std::unique_ptr<TColumnFooterQz> FFooter;
    std::unique_ptr<TColumnFootersQz> FFooters;
    std::unique_ptr<TSTColumnFilterQz> FSTFilter;
    bool FAutoFitColWidth = true;
    bool FHideDuplicates = false;
    Integer FMaxWidth = 0;
    Integer FMinWidth = 0;
    Integer FWidth = 0;
    Integer FInitialWidth = 0;
    Integer FAutoFitRememberedWidth = 0;
    Integer FInRowLinePos = 0;
    Integer FInRowLineHeight = 1;
    TRowPanelCellQz FRowPanelCell;
};

// The published column of the data grid.
class TDBGridColumnQz : public TColumnQz {
    T_CLASS(TDBGridColumnQz, TColumnQz)
public:
    using TColumnQz::TColumnQz;
    // The in-memory table's records changed at Index: Kind 0 inserted, 1
    // changed, 2 deleted, 4 the lookup changed as a whole.
    void LookupDataChanged(Integer Index, Integer Kind);
};

// Whether an aggregate Kind (1 sum, 2 average, 3 to 7 the others) can be
// kept over Field.
bool ColumnSupportsAggregate(TField* Field, Integer Kind);

// The grid's Columns.
class TDBGridColumnsQz : public TBaseColumnsQz {
    T_CLASS(TDBGridColumnsQz, TBaseColumnsQz)
public:
    TDBGridColumnsQz(TCustomDBGridQz* Grid, TClass ItemClass);

    TCustomDBGridQz* GetGrid() const;
    TDBGridColumnQz* Add() { return static_cast<TDBGridColumnQz*>(TCollection::Add()); }
    // A column still being made is not yet a TDBGridColumnQz.
    TColumnQz* GetColumn(Integer Index) const { return static_cast<TColumnQz*>(TCollection::GetItem(Index)); }
    void DataFieldsChanged() override;
    // An added column keeps whole-collection changes waiting until its
    // constructor ends.
    void ItemChanged(TCollectionItem* Item, Integer Action) override;
    void ItemConstructed(TColumnQz* Column);
    // A column is still being made: it is not yet a TColumnQz.
    bool IsConstructingColumn() const { return FConstructingItem != nullptr; }

    // Column navigation; a column can take focus when it is visible and
    // CanFocusForEdit holds.
    TColumnQz* GetNextTabColumn(TColumnQz* Column, bool Forward);
    TColumnQz* FindRowPanelNeighbour(TColumnQz* Column, bool Forward, bool OnlyFocusable, bool Wrap);
    TColumnQz* FindVerticalNeighbour(TColumnQz* Column, bool Down);
    TColumnQz* GetTopmostNeighbour(TColumnQz* Column);
    TColumnQz* GetBottommostNeighbour(TColumnQz* Column);
    TColumnQz* GetFirstTabColumn();
    TColumnQz* GetLastTabColumn();
    TColumnQz* FindColumnByDesignName(const String& Name);

    // References the grid's layout keeps here.
    TColumnQz* GetVertNavigationAnchor() const { return FVertNavigationAnchor; }
    void SetVertNavigationAnchor(TColumnQz* Value) { FVertNavigationAnchor = Value; }
    TColumnQz* GetFirstVisibleScrollColumn() const { return FFirstVisibleScrollColumn; }
    void SetFirstVisibleScrollColumn(TColumnQz* Value) { FFirstVisibleScrollColumn = Value; }
    TColumnQz* GetLastVisibleScrollColumn() const { return FLastVisibleScrollColumn; }
    void SetLastVisibleScrollColumn(TColumnQz* Value) { FLastVisibleScrollColumn = Value; }
    // A column leaves the references as it goes.
    void ForgetColumn(TColumnQz* Column);

protected:
    void Update(TCollectionItem* Item) override;

private:
    bool CanTakeFocus(TColumnQz* Column);
    bool LeftToRightRowPanel();
    void UpdateGridColumnWidth(TColumnQz* Column);
    void RescaleInitialWidths(TColumnQz* Column);
    void FixSelectedIndex();

    TCollectionItem* FConstructingItem = nullptr;
    TColumnQz* FVertNavigationAnchor = nullptr;
    TColumnQz* FFirstVisibleScrollColumn = nullptr;
    TColumnQz* FLastVisibleScrollColumn = nullptr;
};

// The grid-level title defaults.
class TColumnTitleDefValuesQz : public TAxisBarCaptionDefValuesQz {
    T_CLASS(TColumnTitleDefValuesQz, TAxisBarCaptionDefValuesQz)
public:
    using TAxisBarCaptionDefValuesQz::TAxisBarCaptionDefValuesQz;
    bool GetShowImageAndText() const { return FShowImageAndText; }
    // Repaints the grid.
    void SetShowImageAndText(bool Value);

private:
    bool FShowImageAndText = false;
};

// The grid-level footer defaults.
class TColumnFooterDefValuesQz : public TPersistent {
    T_CLASS(TColumnFooterDefValuesQz, TPersistent)
public:
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    bool GetToolTips() const { return FToolTips; }
    void SetToolTips(bool Value) { FToolTips = Value; }

private:
    bool FToolTips = false;
};

// The grid-level column defaults.
class TColumnDefValuesQz : public TCustomColumnDefValuesQz {
    T_CLASS(TColumnDefValuesQz, TCustomColumnDefValuesQz)
public:
    using TCustomColumnDefValuesQz::TCustomColumnDefValuesQz;
    TColumnTitleDefValuesQz* GetTitle() { return static_cast<TColumnTitleDefValuesQz*>(TAxisBarDefValuesQz::GetTitle()); }
    TAxisBarCaptionDefValuesQz* CreateTitleDefValues() override;
    // The footer defaults; the setter copies.
    TColumnFooterDefValuesQz* GetFooter() const { return FFooter.get(); }
    void SetFooter(TColumnFooterDefValuesQz* Value) { FFooter->Assign(Value); }

private:
    std::unique_ptr<TColumnFooterDefValuesQz> FFooter = std::make_unique<TColumnFooterDefValuesQz>();
};

// ---------------------------------------------------------------------------
// The objects every data grid shares, made by InitializeDBGridQz when the
// grid library starts and freed by FinalizeDBGridQz when it ends (a
// nesting count makes repeated calls return at once).

// The font of the sort index beside a marker: Arial, 1 pixel shorter than
// the sort-marker glyph (Height -8).
extern TFont* SortMarkerFont;
// The indicator glyphs: 0 current row, 1 editing, 2 inserting, 3 selected,
// 4 current selected, 5 searching, 6 searching on IncSearchHighlightColor.
extern TCustomImageList* IndicatorImages;
// The title glyphs: 0 down, 1 up, 2 drop-down sign, 3 and 4 the second
// shade of down and up.
extern TCustomImageList* SortMarkerImages;
// The cell-parameter object for measuring.
extern TColCellParamsQz* ColCellParamsQz;
extern TShortCut IncSearchShortCut;        // Ctrl+F
extern TShortCut IncSearchNextShortCut;    // Ctrl+Enter
extern TShortCut IncSearchPriorShortCut;   // Ctrl+Shift+Enter
extern TShortCut CopyFromPriorRowShortCut; // Ctrl+'
extern TShortCut FindDialogShortCut;       // Ctrl+F
extern TShortCut FilterDropDownShortCut;   // Ctrl+T
extern Integer IncSearchTimeoutDefault;    // 1500 ms
extern TColor IncSearchHighlightColor;     // yellow
extern TColor IncSearchHighlightFontColor; // black

void InitializeDBGridQz();
void FinalizeDBGridQz();
// Makes the searching arrow on IncSearchHighlightColor the seventh
// indicator glyph, replacing one made before.
void BuildIncSearchIndicatorGlyph();

// ---------------------------------------------------------------------------
// Settings objects of the grid.

// The line parameters: data lines follow the grid's dgRowLines and
// dgColLines unless stored.
class TDBGridLineParamsQz : public TDBAxisGridLineParamsQz {
    T_CLASS(TDBGridLineParamsQz, TDBAxisGridLineParamsQz)
public:
    explicit TDBGridLineParamsQz(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);

    bool DefaultDataHorzLines() override;
    bool DefaultDataVertLines() override;
    // The set scheme; for glcsDefaultQz themed titles give glcsThemedQz,
    // else themes or a flat grid give glcsFlatQz, else glcsClassicQz.
    TDBGridLinesColorSchemeQz GetActualColorScheme() override;
    // The line above the footer: the set colour, else the bright colour
    // for a flat footer in clWindow, else the dark colour.
    TColor GetContraRowsLineColor() override;
    // A change applies the grid's Options again.
    void SetGridBoundaries(bool Value) override;
    // Leaving dessNonQz sets dghExtendVertLines, entering it clears it.
    void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value) override;
    // Stores the style without touching the grid's options.
    void StoreVertEmptySpaceStyle(TDrawEmptySpaceStyle Value);

private:
    TCustomDBGridQz* FGrid;
};

// ---------------------------------------------------------------------------
// Settings objects: titles, indicator, footer, tree view, indicator title
// and menus. A value with a Stored companion follows its source (the
// grid's options, colours, font or the global style) until it is set.

DECLARE_ENUM_TYPEINFO(TGridCellFillStyleQz, cfstDefaultQz, cfstThemedQz, cfstSolidQz, cfstGradientQz)
DECLARE_ENUM_TYPEINFO(TDBGridLinesColorSchemeQz, glcsDefaultQz, glcsClassicQz, glcsFlatQz, glcsThemedQz)
DECLARE_ENUM_TYPEINFO(TDrawEmptySpaceStyle, dessNonQz, dessSolidQz, dessGradiendQz)

// A value that follows its source until it is set: reading gives the set
// value while Stored, else the source; setting the companion freezes the
// source's value (True) or follows it again (False).
template <class T>
class TStoredValueQz {
public:
    explicit TStoredValueQz(T Initial = T()) : FValue(Initial) {}
    T Get(const T& Source) const { return FStored ? FValue : Source; }
    bool IsStored() const { return FStored; }
    void Set(const T& Value)
    {
        FValue = Value;
        FStored = true;
    }
    // Answers whether the companion changed.
    bool SetStored(bool Value, const T& Source)
    {
        if (FStored == Value)
            return false;
        FStored = Value;
        FValue = Source;
        return true;
    }

private:
    T FValue;
    bool FStored = false;
};

// The fill style painted for a set one; Draw3D is dghFixed3D for titles
// and indicator, dghFooter3D for the footer; TitleRule turns a themed fill
// without themes into a gradient or solid one.
TGridCellFillStyleQz ResolveFillStyleQz(TGridCellFillStyleQz FillStyle, bool Flat, bool Draw3D, bool ThemesEnabled,
                                        bool GradientInClassicTheme, bool TitleRule);

// A font that is a copy of the grid's while ParentFont; a change by the
// user clears ParentFont.
class TDBGridParamsFontQz {
public:
    TDBGridParamsFontQz(TCustomDBGridQz* Grid, std::function<void()> UserChanged);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetParentFont() const { return FParentFont; }
    // True copies the grid's font.
    void SetParentFont(bool Value);
    // Copies the grid's font while ParentFont.
    void Refresh();

private:
    void FontChanged();

    TCustomDBGridQz* FGrid;
    std::function<void()> FUserChanged;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FRefreshing = false;
};

class TDBGridTitleParamsQz : public TPersistent {
    T_CLASS(TDBGridTitleParamsQz, TPersistent)
public:
    explicit TDBGridTitleParamsQz(TCustomDBGridQz* Grid);
    ~TDBGridTitleParamsQz() override;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;
    TCustomDBGridQz* GetGrid() const { return FGrid; }

    // The virtual operations the object adds, in their fixed order.
    virtual TColor GetActualVertLineColor();
    virtual TColor GetActualHorzLineColor();
    virtual TColor DefaultHorzLineColor();
    virtual TColor DefaultVertLineColor();
    virtual TGridCellFillStyleQz GetActualFillStyle();
    virtual TColor DefaultSecondColor();

    bool GetBorderInFillStyle() const { return FBorderInFillStyle; }
    void SetBorderInFillStyle(bool Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    bool GetColorStored() const { return FColor.IsStored(); }
    void SetColorStored(bool Value);
    TGridCellFillStyleQz GetFillStyle() const { return FFillStyle; }
    void SetFillStyle(TGridCellFillStyleQz Value);
    TFont* GetFont() const { return FFont.GetFont(); }
    void SetFont(TFont* Value) { FFont.SetFont(Value); }
    bool GetParentFont() const { return FFont.GetParentFont(); }
    void SetParentFont(bool Value);
    bool IsFontStored() const { return !GetParentFont(); }
    void RefreshDefaultFont() { FFont.Refresh(); }
    TColor GetHorzLineColor() const { return FHorzLineColor; }
    void SetHorzLineColor(TColor Value);
    bool GetHorzLines() const;
    void SetHorzLines(bool Value);
    bool GetHorzLinesStored() const { return FHorzLines.IsStored(); }
    void SetHorzLinesStored(bool Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetMultiTitle() const { return FMultiTitle; }
    void SetMultiTitle(bool Value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    Integer GetRowHeight() const { return FRowHeight; }
    void SetRowHeight(Integer Value);
    Integer GetRowLines() const { return FRowLines; }
    void SetRowLines(Integer Value);
    TColor GetSecondColor();
    void SetSecondColor(TColor Value);
    bool GetSecondColorStored() const { return FSecondColor.IsStored(); }
    void SetSecondColorStored(bool Value);
    TSortMarkerStyleQz GetSortMarkerStyle() const;
    void SetSortMarkerStyle(TSortMarkerStyleQz Value);
    bool GetSortMarkerStyleStored() const { return FSortMarkerStyle.IsStored(); }
    void SetSortMarkerStyleStored(bool Value);
    TColor GetVertLineColor() const { return FVertLineColor; }
    void SetVertLineColor(TColor Value);
    bool GetVertLines() const;
    void SetVertLines(bool Value);
    bool GetVertLinesStored() const { return FVertLines.IsStored(); }
    void SetVertLinesStored(bool Value);
    Integer GetVTitleMargin() const { return FVTitleMargin; }
    void SetVTitleMargin(Integer Value);

    // Forgets a freed image list or menu.
    void ComponentRemoved(TComponent* AComponent);

private:
    TColor DefaultColor() const;
    bool DefaultHorzLines() const;
    bool DefaultVertLines() const;
    TSortMarkerStyleQz DefaultSortMarkerStyle() const;
    // The title lines relayout multi-titles, else repaint.
    void LinesChanged();

    TCustomDBGridQz* FGrid;
    bool FBorderInFillStyle = false;
    TStoredValueQz<TColor> FColor{clBtnFace};
    TGridCellFillStyleQz FFillStyle = cfstDefaultQz;
    TDBGridParamsFontQz FFont;
    TColor FHorzLineColor = clDefault;
    TStoredValueQz<bool> FHorzLines;
    TCustomImageList* FImages = nullptr;
    bool FMultiTitle = false;
    TPopupMenu* FPopupMenu = nullptr;
    Integer FRowHeight = 0;
    Integer FRowLines = 0;
    TStoredValueQz<TColor> FSecondColor{clWindow};
    TStoredValueQz<TSortMarkerStyleQz> FSortMarkerStyle{smstDefaultQz};
    TColor FVertLineColor = clDefault;
    TStoredValueQz<bool> FVertLines;
    Integer FVTitleMargin = 10;
};

class TDBGridIndicatorParamsQz : public TPersistent {
    T_CLASS(TDBGridIndicatorParamsQz, TPersistent)
public:
    explicit TDBGridIndicatorParamsQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    // The virtual operations the object adds, in their fixed order.
    virtual TColor GetActualVertLineColor();
    virtual TColor GetActualHorzLineColor();
    virtual TColor DefaultHorzLineColor();
    virtual TColor DefaultVertLineColor();
    virtual TGridCellFillStyleQz GetActualFillStyle();

    TColor GetColor() const;
    void SetColor(TColor Value);
    bool GetColorStored() const { return FColor.IsStored(); }
    void SetColorStored(bool Value);
    TGridCellFillStyleQz GetFillStyle() const { return FFillStyle; }
    void SetFillStyle(TGridCellFillStyleQz Value);
    TColor GetHorzLineColor() const { return FHorzLineColor; }
    void SetHorzLineColor(TColor Value);
    bool GetHorzLines() const;
    void SetHorzLines(bool Value);
    bool GetHorzLinesStored() const { return FHorzLines.IsStored(); }
    void SetHorzLinesStored(bool Value);
    TColor GetVertLineColor() const { return FVertLineColor; }
    void SetVertLineColor(TColor Value);
    bool GetVertLines() const;
    void SetVertLines(bool Value);
    bool GetVertLinesStored() const { return FVertLines.IsStored(); }
    void SetVertLinesStored(bool Value);
    Integer GetRecNoShowStep() const { return FRecNoShowStep; }
    void SetRecNoShowStep(Integer Value);

private:
    TCustomDBGridQz* FGrid;
    TStoredValueQz<TColor> FColor{clBtnFace};
    TGridCellFillStyleQz FFillStyle = cfstDefaultQz;
    TColor FHorzLineColor = clDefault;
    TStoredValueQz<bool> FHorzLines;
    TColor FVertLineColor = clDefault;
    TStoredValueQz<bool> FVertLines;
    Integer FRecNoShowStep = 1;
};

class TDBGridFooterParamsQz : public TPersistent {
    T_CLASS(TDBGridFooterParamsQz, TPersistent)
public:
    explicit TDBGridFooterParamsQz(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    // The virtual operations the object adds, in their fixed order.
    virtual TColor DefaultHorzLineColor();
    virtual TColor DefaultVertLineColor();
    virtual TGridCellFillStyleQz GetActualFillStyle();
    // Color, or the grid's Color for clDefault.
    virtual TColor GetActualColor();
    virtual TColor GetActualHorzLineColor();
    virtual TColor GetActualVertLineColor();

    // clDefault until set.
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TGridCellFillStyleQz GetFillStyle() const { return FFillStyle; }
    void SetFillStyle(TGridCellFillStyleQz Value);
    TFont* GetFont() const { return FFont.GetFont(); }
    void SetFont(TFont* Value) { FFont.SetFont(Value); }
    bool GetParentFont() const { return FFont.GetParentFont(); }
    void SetParentFont(bool Value);
    bool IsFontStored() const { return !GetParentFont(); }
    void RefreshDefaultFont() { FFont.Refresh(); }
    TColor GetHorzLineColor() const { return FHorzLineColor; }
    void SetHorzLineColor(TColor Value);
    bool GetHorzLines() const;
    void SetHorzLines(bool Value);
    bool GetHorzLinesStored() const { return FHorzLines.IsStored(); }
    void SetHorzLinesStored(bool Value);
    TColor GetVertLineColor() const { return FVertLineColor; }
    void SetVertLineColor(TColor Value);
    bool GetVertLines() const;
    void SetVertLines(bool Value);
    bool GetVertLinesStored() const { return FVertLines.IsStored(); }
    void SetVertLinesStored(bool Value);
    Integer GetRowHeight() const { return FRowHeight; }
    void SetRowHeight(Integer Value);
    Integer GetRowLines() const { return FRowLines; }
    void SetRowLines(Integer Value);
    // The content heights of the footer rows, one entry per row; empty
    // until the grid's footer layout computes them.
    std::vector<Integer> RowHeights;

private:
    TCustomDBGridQz* FGrid;
    TColor FColor = clDefault;
    TGridCellFillStyleQz FFillStyle = cfstDefaultQz;
    TDBGridParamsFontQz FFont;
    TColor FHorzLineColor = clDefault;
    TStoredValueQz<bool> FHorzLines;
    TColor FVertLineColor = clDefault;
    TStoredValueQz<bool> FVertLines;
    Integer FRowHeight = 0;
    Integer FRowLines = 0;
};

class TGridTreeViewParamsQz : public TPersistent {
    T_CLASS(TGridTreeViewParamsQz, TPersistent)
public:
    explicit TGridTreeViewParamsQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    TTreeViewGlyphStyleQz GetGlyphStyle() const { return FGlyphStyle; }
    void SetGlyphStyle(TTreeViewGlyphStyleQz Value);
    // The global style's default for tvgsDefaultQz.
    TTreeViewGlyphStyleQz GetActualGlyphStyle() const;
    bool GetShowTreeLines() const { return FShowTreeLines; }
    void SetShowTreeLines(bool Value);

private:
    TCustomDBGridQz* FGrid;
    TTreeViewGlyphStyleQz FGlyphStyle = tvgsDefaultQz;
    bool FShowTreeLines = true;
};

class TDBGridQzIndicatorTitle : public TPersistent {
    T_CLASS(TDBGridQzIndicatorTitle, TPersistent)
public:
    explicit TDBGridQzIndicatorTitle(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value);
    // A change repaints the top-left cell.
    bool GetShowDropDownSign() const { return FShowDropDownSign; }
    void SetShowDropDownSign(bool Value);
    bool GetTitleButton() const { return FTitleButton; }
    void SetTitleButton(bool Value) { FTitleButton = Value; }
    bool GetUseGlobalMenu() const { return FUseGlobalMenu; }
    void SetUseGlobalMenu(bool Value) { FUseGlobalMenu = Value; }

    // Forgets a freed menu.
    void ComponentRemoved(TComponent* AComponent);

private:
    TCustomDBGridQz* FGrid;
    TPopupMenu* FDropdownMenu = nullptr;
    bool FShowDropDownSign = false;
    bool FTitleButton = false;
    bool FUseGlobalMenu = true;
};

class TDBGridQzPopupMenuParams : public TPersistent {
    T_CLASS(TDBGridQzPopupMenuParams, TPersistent)
public:
    explicit TDBGridQzPopupMenuParams(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    bool BuildMenuOnPopup = false;
    bool UseGlobalMenu = false;
    bool UseIndicatorMenu = false;

private:
    TCustomDBGridQz* FGrid;
};

// ---------------------------------------------------------------------------
// The grid's footer sum list: inactive until switched on; it recomputes
// only for a grid that is not loading.

class TDBGridQzSumList : public TDBSumListProducer {
    T_CLASS(TDBGridQzSumList, TDBSumListProducer)
public:
    explicit TDBGridQzSumList(TCustomDBGridQz* Grid);
    void SetActive(bool Value) { ChangeActive(Value); }
    void RecomputeSums() override;

private:
    TCustomDBGridQz* FGrid;
};

// ---------------------------------------------------------------------------
// The text an open, empty data set shows in the middle of the grid.

class TGridEmptyDataInfoQz : public TPersistent {
    T_CLASS(TGridEmptyDataInfoQz, TPersistent)
public:
    // A copy of the grid's font in clGray.
    explicit TGridEmptyDataInfoQz(TCustomDBGridQz* Grid);
    ~TGridEmptyDataInfoQz() override;
    static void PublishProperties(TPropPublisher& p);
    TPersistent* GetOwner() const override;
    void Assign(TPersistent* Source) override;

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    TFont* GetFont() const { return FFont.get(); }
    // A font set here stops following the grid's: ParentFont becomes False.
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool IsFontStored() const { return !FParentFont; }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    String GetText() const { return FText; }
    void SetText(const String& Value);

    // With ParentFont: the grid font's size, name and character set.
    void RefreshDefaultFont();
    // Text, else "<No Records>".
    String GetDisplayText() const;
    // Active, a display text, and an active, empty data set.
    bool IsShowing();
    // The text in a box centred in the grid's cells.
    void Paint();

private:
    void FontChanged(TObject* Sender);

    TCustomDBGridQz* FGrid;
    bool FActive = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    String FText;
    bool FRefreshingFont = false;
};

using TDBGridColumnMovedEventQz = std::function<void(TObject* Grid, Integer FromIndex, Integer ToIndex)>;

// ---------------------------------------------------------------------------
// Scroll bars: the data grid's bar settings, the extra panel beside the
// horizontal bar and the panel controls that host the bars.

enum TNavigateBtnQz {
    nbFirstQz, nbPriorQz, nbNextQz, nbLastQz, nbInsertQz, nbDeleteQz, nbEditQz, nbPostQz, nbCancelQz, nbRefreshQz
};
using TNavButtonSetQz = Set<TNavigateBtnQz>;
enum TGridSBItemQz { gsbiRecordsInfoQz, gsbiNavigator, gsbiSelAggregationInfoQz };
using TGridSBItemsQz = Set<TGridSBItemQz>;

// The navigator inside the horizontal panel control: until the panel's own
// feature exists it keeps what the grid tells it.
class TDBGridQzNavigatorPanel : public TObject {
    T_CLASS(TDBGridQzNavigatorPanel, TObject)
public:
    bool GetShown() const { return FShown; }
    void SetShown(bool Value) { FShown = Value; }
    TDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value) { FDataSource = Value; }
    TColor GetLineColor() const { return FLineColor; }
    void SetLineColor(TColor Value) { FLineColor = Value; }
    TNavButtonSetQz GetNavigatorButtons() const { return FNavigatorButtons; }
    void SetNavigatorButtons(TNavButtonSetQz Value) { FNavigatorButtons = Value; }
    TGridSBItemsQz GetVisibleItems() const { return FVisibleItems; }
    void SetVisibleItems(TGridSBItemsQz Value) { FVisibleItems = Value; }

private:
    bool FShown = false;
    TDataSource* FDataSource = nullptr;
    TColor FLineColor = clNone;
    TNavButtonSetQz FNavigatorButtons{nbFirstQz, nbPriorQz, nbNextQz, nbLastQz, nbInsertQz,
                                      nbDeleteQz, nbEditQz, nbPostQz, nbCancelQz, nbRefreshQz};
    TGridSBItemsQz FVisibleItems{gsbiRecordsInfoQz, gsbiNavigator, gsbiSelAggregationInfoQz};
};

// The control hosting one of the grid's bars (Orientation 0 horizontal,
// 1 vertical); the horizontal one also holds the navigator.
class TDBGridQzScrollBarPanelControl : public TGridScrollBarPanelControlQz {
    T_CLASS(TDBGridQzScrollBarPanelControl, TGridScrollBarPanelControlQz)
public:
    TDBGridQzScrollBarPanelControl(TCustomDBGridQz* Grid, Integer Orientation);
    ~TDBGridQzScrollBarPanelControl() override;
    TDBGridQzNavigatorPanel* GetNavigator() const { return FNavigator.get(); }
    virtual void NavigatorChanged() {}

private:
    std::unique_ptr<TDBGridQzNavigatorPanel> FNavigator;
};

class THorzDBGridQzScrollBar;

// What shows beside the horizontal bar. NavigatorButtons and VisibleItems
// live in the navigator of the grid's horizontal panel control.
class TDBGridQzScrollBarPanel : public TPersistent {
    T_CLASS(TDBGridQzScrollBarPanel, TPersistent)
public:
    explicit TDBGridQzScrollBarPanel(THorzDBGridQzScrollBar* ScrollBar) : FScrollBar(ScrollBar) {}
    static void PublishProperties(TPropPublisher& p);

    THorzDBGridQzScrollBar* GetScrollBar() const { return FScrollBar; }
    TCustomDBGridQz* GetGrid() const;
    bool GetVisible() const { return FVisible; }
    // A change re-lays out the grid.
    void SetVisible(bool Value);
    TNavButtonSetQz GetNavigatorButtons() const;
    void SetNavigatorButtons(TNavButtonSetQz Value);
    TGridSBItemsQz GetVisibleItems() const;
    void SetVisibleItems(TGridSBItemsQz Value);

private:
    TDBGridQzNavigatorPanel* Navigator() const;

    THorzDBGridQzScrollBar* FScrollBar;
    bool FVisible = false;
};

class THorzDBGridQzScrollBar : public TGridScrollBarQz {
    T_CLASS(THorzDBGridQzScrollBar, TGridScrollBarQz)
public:
    explicit THorzDBGridQzScrollBar(TCustomDBGridQz* Grid);
    ~THorzDBGridQzScrollBar() override;
    static void PublishProperties(TPropPublisher& p);

    TDBGridQzScrollBarPanel* GetExtraPanel() const { return FExtraPanel.get(); }
    void SetExtraPanel(TDBGridQzScrollBarPanel* Value) { FExtraPanel->Assign(Value); }
    Integer GetHeight() const { return GetStoredSize(); }
    void SetHeight(Integer Value) { SetSize(Value); }

    void SmoothStepChanged() override {}
    // Shown whenever the extra panel is.
    bool CalcVisible() override;
    // The vertical bar's smaller stored width, so that both bars are
    // equally thick, unless the size is capped.
    Integer GetActualSize() override;
    bool IsSizeLimited() override;
    bool IsPanelVisible() override { return FExtraPanel->GetVisible(); }

private:
    std::unique_ptr<TDBGridQzScrollBarPanel> FExtraPanel;
};

class TVertDBGridQzScrollBar : public TGridScrollBarQz {
    T_CLASS(TVertDBGridQzScrollBar, TGridScrollBarQz)
public:
    explicit TVertDBGridQzScrollBar(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);

    Integer GetWidth() const { return GetStoredSize(); }
    void SetWidth(Integer Value) { SetSize(Value); }
    void SmoothStepChanged() override {}
};

// ---------------------------------------------------------------------------
// Selection: records, a rectangle of cells, whole columns or everything.
//
// Other names of the same operations: SelectColumn is Select,
// ExtendToColumn SelectShift, ToggleColumn InvertSelect, Rect.Select
// SetCorner, DropEmptySelection UpdateState, AssignSelection Assign,
// IsDataCellSelected IsCellSelected, SyncWithColumns Refresh and
// LinkActiveChanged the selection's LinkActive (the grid's LinkActive
// calls it).

// A data cell: a data column index (-1 none) and a record's bookmark
// string (empty none).
struct TDBCell {
    Integer Col = -1;
    String Row;
};

class TDBGridQzSelection;
class TBookmarkListQz;

// The whole columns of a selection, in ascending collection index.
class TDBGridQzSelectionCols : public TColumnsQzList {
    T_CLASS(TDBGridQzSelectionCols, TColumnsQzList)
public:
    TDBGridQzSelectionCols(TDBGridQzSelection* Selection, TCustomDBGridQz* Grid);

    TCustomDBGridQz* GetGrid() const { return FGrid; }
    TColumnQz* GetAnchor() const { return FAnchor; }
    TColumnQz* GetExtentColumn() const { return FExtentColumn; }
    // The columns the running Shift-extension changed.
    TColumnsQzList* GetExtentChangedCols() const { return FExtentChangedCols.get(); }

    // Inserts in collection-index order; appending notifies the selection.
    void AddSorted(TColumnQz* Column);
    // Repaints the listed columns, empties the list and drops the kind.
    void Clear();
    // Keep adds Column to the listed ones instead of replacing them.
    void SelectColumn(TColumnQz* Column, bool Keep);
    void ToggleColumn(TColumnQz* Column);
    // Extends from the anchor to Column with the anchor's state, undoing
    // what the previous extension changed beyond Column.
    void ExtendToColumn(TColumnQz* Column);
    // Drops columns that left the grid and restores the order.
    void SyncWithColumns();
    void GetGridRect(TGridRect& Rect);

private:
    bool Listed(TColumnQz* Column) const { return IndexOf(Column) >= 0; }
    void InvalidateColumn(TColumnQz* Column);
    void ExtendStep(TColumnQz* Column, Integer Index, bool Apply, bool AnchorListed, Integer AnchorIndex);
    void TakeOutOfSelection(TColumnQz* Column);

    TDBGridQzSelection* FSelection;
    TCustomDBGridQz* FGrid;
    TColumnQz* FAnchor = nullptr;
    TColumnQz* FExtentColumn = nullptr;
    std::unique_ptr<TColumnsQzList> FExtentChangedCols;
};

// A rectangle of data cells between an anchor and the cell the last
// extension reached; its rows are ordered by the data set.
class TDBGridQzSelectionRect : public TObject {
    T_CLASS(TDBGridQzSelectionRect, TObject)
public:
    TDBGridQzSelectionRect(TDBGridQzSelection* Selection, TCustomDBGridQz* Grid);

    TDBCell GetAnchor() const { return FAnchor; }
    TDBCell GetExtentCell() const { return FExtentCell; }
    void Clear();
    // Extend keeps the anchor; repaints only what changed.
    void Select(Integer DataCol, const String& Bookmark, bool Extend);
    bool CellSelected(Integer DataCol, const String& Bookmark);
    String GetTopRow();
    String GetBottomRow();
    Integer GetLeftCol();
    Integer GetRightCol();
    // Client pixels of the cells between the two corners; rows outside
    // the buffered records are clamped to the first or last visible row.
    TRect CalcBoundsRect(Integer Col1, const String& Row1, Integer Col2, const String& Row2);
    void GetGridRect(TGridRect& Rect);
    // The grid has a data set and an active link.
    bool IsDataReady();

private:
    void CheckDataReady(const char* Message);
    Integer CompareRows(const String& Row1, const String& Row2);
    Integer FindRowIndexByBookmark(const String& Bookmark);
    void InvalidateChange(const TDBCell& OldAnchor, const TDBCell& OldExtent);

    TDBGridQzSelection* FSelection;
    TCustomDBGridQz* FGrid;
    TDBCell FAnchor;
    TDBCell FExtentCell;
};

// The four rectangles whose union is the symmetric difference of R1 and
// R2; unused ones are empty.
std::array<TRect, 4> RectsSymmetricDifference(const TRect& R1, const TRect& R2);

// One kind of selection at a time. Without a grid (the search snapshot)
// it touches no grid at all.
class TDBGridQzSelection : public TObject {
    T_CLASS(TDBGridQzSelection, TObject)
public:
    explicit TDBGridQzSelection(TCustomDBGridQz* Grid);
    ~TDBGridQzSelection() override;

    TCustomDBGridQz* GetGrid() const { return FGrid; }
    TDBGridQzSelectionType GetSelectionType() const { return FSelectionType; }
    void SetSelectionType(TDBGridQzSelectionType Value);
    TDBGridQzSelectionCols* GetColumns() const { return FColumns.get(); }
    TDBGridQzSelectionRect* GetRect() const { return FRect.get(); }
    // The grid's selected records, or the own list without a grid.
    TBookmarkListQz* GetRows() const;

    bool IsDataCellSelected(Integer DataCol, const String& Bookmark);
    void Clear();
    void SelectAll();
    void LinkActiveChanged(bool Active);
    void GetSelectedGridRect(TGridRect& Rect);
    void AssignSelection(TDBGridQzSelection* Source);
    // The records or the columns ran out: the kind becomes gstNon.
    void DropEmptySelection();

    virtual void Changed();

private:
    void CopyRows(TDBGridQzSelection* Source);
    bool OwnRowsHold(const String& Bookmark) const;
    void ShowEditorAgain();

    TCustomDBGridQz* FGrid;
    TDBGridQzSelectionType FSelectionType = gstRecordBookmarks;
    std::unique_ptr<TDBGridQzSelectionCols> FColumns;
    std::unique_ptr<TDBGridQzSelectionRect> FRect;
    std::unique_ptr<TBookmarkListQz> FOwnRows;
};

// ---------------------------------------------------------------------------
// Multi-title header tree: captions that share leading words separated by
// "|" hang under one group node per word. Siblings form a ring through
// NextNode; the root frees the whole tree.

// Runs Measure on the grid's canvas, or on a borrowed screen context while
// the grid has no window; the canvas font is put back afterwards.
void MeasureOnGridCanvas(TCustomDBGridQz* Grid, const std::function<void(TCanvas*)>& Measure);

class THeadTreeNode : public TObject {
    T_CLASS(THeadTreeNode, TObject)
public:
    THeadTreeNode();
    THeadTreeNode(const String& ACaption, Integer AWidth, Integer AHeight);
    ~THeadTreeNode() override;

    // A new sibling right after After; raises "Node not in Tree" when After
    // is not found from this node.
    THeadTreeNode* Add(THeadTreeNode* After, const String& ACaption, Integer AWidth, Integer AHeight);
    // A new last child of Node; the same error.
    THeadTreeNode* AddChild(THeadTreeNode* Node, const String& ACaption, Integer AWidth, Integer AHeight);
    void FreeAllChild();
    // Node is this node, a later sibling or in the subtree of one of them.
    bool Find(THeadTreeNode* Node);
    // The number of ancestors of Node.
    static Integer Level(THeadTreeNode* Node);
    // Puts the siblings AFrom .. ATo under a new group node whose band is
    // AHeight high; raises "Node not in Tree" or "ATo not in level".
    THeadTreeNode* Union(THeadTreeNode* AFrom, THeadTreeNode* ATo, Integer AHeight, const String& ACaption);
    // Rebuilds the root's tree from the grid's columns.
    void BuildFromColumns(TCustomDBGridQz* Grid);

    THeadTreeNode* Parent = nullptr;
    THeadTreeNode* FirstChild = nullptr;
    THeadTreeNode* NextNode = this;
    String Caption;
    Integer Width = 0;
    Integer Height = 0;
    Integer ReservedWidth = 0;
    Integer LineWidth = 0;
    TColumnQz* Column = nullptr;
    bool Painted = false;

private:
    THeadTreeNode* PreviousSibling();
};

// ---------------------------------------------------------------------------
// Editing: the selected-records list, the data link and the in-place editor.

// The keys the in-place editor hands to the grid: the incremental search
// (Ctrl+F), the find dialog (Ctrl+F) and copying the value of the row above
// (Ctrl+', virtual key 222).
extern TShortCut DBGridQzIncSearchShortCut;
extern TShortCut DBGridQzFindDialogShortCut;
extern TShortCut DBGridQzCopyFromAboveShortCut;

// The grid's list of selected records. The grid's selection works through
// it; it tells the selection when it gains or loses entries (the
// selection's DropEmptySelection is UpdateState of other documents).
class TBookmarkListQz : public TBMListQz {
    T_CLASS(TBookmarkListQz, TBMListQz)
public:
    explicit TBookmarkListQz(TCustomDBGridQz* Grid);
    ~TBookmarkListQz() override;

    // Nil while the list is being destroyed.
    TCustomDBGridQz* GetGrid() const { return FGrid; }
    // The in-memory table's records copied by AssignSelectedNodes; not owned.
    TObjectList* GetNodes() const { return FNodes.get(); }

    // The grid rows of the selected records on screen, all columns; (-1, -1,
    // -1, -1) when none shows.
    void GetSelectionRect(TGridRect& Rect);
    // Empties the list, then takes the records Source marks as selected in
    // the current view of Source's in-memory table.
    void AssignSelectedNodes(TBookmarkListQz* Source);

    TDataSet* GetDataSet() override;
    void InvalidateOwner() override;
    // Selecting in an empty dataset does nothing; else the current row
    // repaints.
    void SetCurrentRowSelected(bool Value) override;
    void StringsChanged(TObject* Sender) override;
    void UpdateSelectionState() override;
    void Clear() override;

private:
    bool IsCurrentRecordListed();
    // The grid's selection; nil without a grid.
    TDBGridQzSelection* GridSelection() const;

    TCustomDBGridQz* FGrid;
    std::unique_ptr<TObjectList> FNodes;
};

// The grid's data link: opening or closing the dataset also resizes the
// scroll bars.
class TGridDataLinkQz : public TAxisGridDataLinkQz {
    T_CLASS(TGridDataLinkQz, TAxisGridDataLinkQz)
public:
    using TAxisGridDataLinkQz::TAxisGridDataLinkQz;
    void ActiveChanged() override;
};

// The grid's cell editor: the grid-level shortcuts work while it has the
// focus, it shows the tree glyph of a tree-view grid and the dotted red
// mark of an empty required field, and it closes the title-filter list
// when the focus leaves for another control.
class TDBGridInplaceEdit : public TDBAxisGridInplaceEdit {
    T_CLASS(TDBGridInplaceEdit, TDBAxisGridInplaceEdit)
public:
    using TDBAxisGridInplaceEdit::TDBAxisGridInplaceEdit;
    // While the row panel is active the editor repaints through this
    // message.
    static constexpr Cardinal RowPanelRepaintMessage = 0xB034;

    TCustomDBGridQz* GetGrid() const;
    // The grid's current column; nil without one.
    TColumnQz* GetColumn() const;
    void Invalidate() override;

    virtual void PaintRequiredState(TCanvas* Canvas);

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void PaintWindow(HDC DC) override;
    void WndProc(TMessage& Message) override;

private:
    void HandToGrid(Word& Key, TShiftState Shift);
    void OpenFindDialog();
    // The in-memory table when the grid shows a tree and the editor is in
    // the first visible column; else nil.
    IMemTableQz* TreeTable();
    bool InTreeGlyph(Integer X);
};

// ---------------------------------------------------------------------------
// Search and tree services of an in-memory table, asked through
// dynamic_cast beside IMemTableQz.

// The tree of the table's view: each view record's node.
class IMemTreeViewQz {
public:
    virtual ~IMemTreeViewQz() = default;
    // 0 for a top-level node.
    virtual Integer GetViewNodeLevel(Integer Index) = 0;
    virtual bool GetViewNodeHasChildren(Integer Index) = 0;
    // A further sibling follows the node's ancestor at Level (1 .. the
    // node's level).
    virtual bool GetViewNodeHasNextSibling(Integer Index, Integer Level) = 0;
    // Expands or collapses the node; answers the record number to show, 0
    // for none.
    virtual Integer ToggleViewNode(Integer Index, bool Expand) = 0;
    // Puts the view back on the data set's current record.
    virtual void RefreshViewPosition() = 0;
    // Strips at or beyond this level keep the row line under them; -1 for
    // no limit.
    virtual Integer GetTreeLineLevelLimit() { return -1; }
};

// The table's own moving of records: the records of BookmarkList go
// before record ToRecNo of the view (1-based) at tree level Level (-1
// outside a tree); with CheckOnly it only answers whether they may.
class IMemTableRecordsMoveQz {
public:
    virtual ~IMemTableRecordsMoveQz() = default;
    virtual bool MoveRecords(TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly, Integer Level) = 0;
};

// Record filters registered with the table; handles are above 0.
class IMemTableFilterQz {
public:
    virtual ~IMemTableFilterQz() = default;
    virtual Integer RegisterRecordFilter(const TFilterRecordEvent& Filter) = 0;
    virtual void ReapplyRecordFilter(Integer Handle) = 0;
    virtual void RemoveRecordFilter(Integer Handle) = 0;
};

// A text painted highlighted in the cells of some columns.
class TGridHighlightTextParamsQz : public TPersistent {
    T_CLASS(TGridHighlightTextParamsQz, TPersistent)
public:
    bool Active = false;
    String Text;
    TColor Color = clNone;
    TColumnsQzList* GetColumns() const { return FColumns.get(); }

private:
    std::unique_ptr<TColumnsQzList> FColumns = std::make_unique<TColumnsQzList>();
};

// ---------------------------------------------------------------------------
// The data grid.

class TCustomDBGridQz : public TCustomDBAxisGridQz, public IInplaceEditHolderQz {
    T_CLASS(TCustomDBGridQz, TCustomDBAxisGridQz)
    friend class TDBGridQzStyle; // asks about hot tracking
    friend class TDBGridInplaceEdit; // hands keys to the grid
public:
    explicit TCustomDBGridQz(TComponent* AOwner);
    ~TCustomDBGridQz() override;

    // Life cycle and owned objects.
    // A grid the library makes for itself (a lookup drop-down grid).
    struct TInternalGridQz {};
    TCustomDBGridQz(TComponent* AOwner, TInternalGridQz);
    bool IsInternalGrid() const { return FInternalGrid; }
    TGridRowPanelQz* GetRowPanel() const { return FRowPanel.get(); }
    TDBGridQzDataGroupsQz* GetDataGrouping() const { return FDataGrouping.get(); }
    TRowDetailPanelQz* GetRowDetailPanel() const { return FRowDetailPanel.get(); }
    TRowDetailPanelControlQz* GetRowDetailPanelControl() const { return FRowDetailPanelControl; }
    TDBGridSearchPanelQz* GetSearchPanel() const { return FSearchPanel.get(); }
    TDBGridSearchPanelControlQz* GetSearchPanelControl() const { return FSearchPanelControl; }
    TGroupRowParamsQz* GetGroupRowParams() const { return FGroupRowParams.get(); }
    TGroupFooterParamsQz* GetGroupFooterParams() const { return FGroupFooterParams.get(); }
    TChangeLink* GetTitleImageChangeLink() const { return FTitleImageChangeLink.get(); }
    // Settings objects; the setters copy.
    TDBGridTitleParamsQz* GetTitleParams() const { return FTitleParams.get(); }
    void SetTitleParams(TDBGridTitleParamsQz* Value) { FTitleParams->Assign(Value); }
    TDBGridIndicatorParamsQz* GetIndicatorParams() const { return FIndicatorParams.get(); }
    void SetIndicatorParams(TDBGridIndicatorParamsQz* Value) { FIndicatorParams->Assign(Value); }
    TGridTreeViewParamsQz* GetTreeViewParams() const { return FTreeViewParams.get(); }
    void SetTreeViewParams(TGridTreeViewParamsQz* Value) { FTreeViewParams->Assign(Value); }
    TDBGridQzIndicatorTitle* GetIndicatorTitle() const { return FIndicatorTitle.get(); }
    void SetIndicatorTitle(TDBGridQzIndicatorTitle* Value) { FIndicatorTitle->Assign(Value); }
    TDBGridQzPopupMenuParams* GetPopupMenuParams() const { return FPopupMenuParams.get(); }
    void SetPopupMenuParams(TDBGridQzPopupMenuParams* Value) { FPopupMenuParams->Assign(Value); }
    // The selected records.
    virtual TBookmarkListQz* GetSelectedRows() { return FBookmarks.get(); }
    // The pressed title button's cell, (-1, -1) when none.
    TGridCoord GetPressedTitleCell() const { return FPressedTitleCell; }
    void SetPressedTitleCell(const TGridCoord& Value) { FPressedTitleCell = Value; }
    // The data column of the open filter-row editor, -1 when none.
    Integer GetFilterEditColumn() const { return FFilterEditColumn; }
    void SetFilterEditColumn(Integer Value) { FFilterEditColumn = Value; }
    const String& GetLoadingText() const { return FLoadingText; }
    // The default data-row height kept since the font or options last
    // changed: the text height of "Wg" + 1, + 2 unless Flat, + the line
    // width with dgRowLines.
    Integer GetCachedDefaultRowHeight() const { return FDefaultDataRowHeight; }
    Integer CalcDefaultRowHeight();
    // The group rows painted in the current paint pass, and the group nodes
    // SelectDrawRecord pushed.
    std::vector<Integer>& PaintedGroupRows() { return FPaintedGroupRows; }
    std::vector<TGroupDataTreeNodeQz*>& DrawNodeStack() { return FDrawNodeStack; }

    TDBGridColumnsQz* GetColumns() { return static_cast<TDBGridColumnsQz*>(GetAxisBars()); }
    void SetColumns(TDBGridColumnsQz* Value) { GetColumns()->Assign(Value); }
    TColumnDefValuesQz* GetColumnDefValues() { return static_cast<TColumnDefValuesQz*>(GetAxisBarDefValues()); }
    TDBGridLineParamsQz* GetGridLineParams() { return static_cast<TDBGridLineParamsQz*>(GetGridLineColors()); }

    TDBGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TDBGridOptions Value);
    TDBGridQzOptions GetOptionsQz() const { return FOptionsQz; }
    void SetOptionsQz(TDBGridQzOptions Value);
    TDBGridQzIndicatorOptions GetIndicatorOptions() const { return FIndicatorOptions; }
    void SetIndicatorOptions(TDBGridQzIndicatorOptions Value);
    bool GetAutoFitColWidths() const { return FAutoFitColWidths; }
    // Off gives the columns back the widths they had when it went on.
    void SetAutoFitColWidths(bool Value);

    // The sort-marked columns in SortIndex order.
    TColumnsQzList* GetSortMarkedColumns() const { return FSortMarkedColumns.get(); }
    // Empties SortMarkedColumns and puts every column whose SortIndex is
    // above 0 at SortIndex - 1; gaps stay nil.
    void BuildSortMarkedList();
    // The visible columns in display order.
    TColumnsQzList* GetVisibleColumns() const { return FVisibleColumns.get(); }

    // The drawing style and the behaviour centre the grid is registered with.
    TDBGridQzStyle* GetStyle() const { return FStyle; }
    void SetStyle(TDBGridQzStyle* Value);
    void AttachGlobalStyle();
    TDBGridQzCenter* GetDBGridCenter() const { return FCenter; }
    void SetCenter(TDBGridQzCenter* Value);

    // Grid columns in front of the data columns: 1 while the indicator
    // shows.
    Integer GetIndicatorColCount() const { return IsIndicatorVisible() ? 1 : 0; }
    Integer RawToDataColumn(Integer Col) const { return Col - GetIndicatorColCount(); }
    // With the row panel active every column lives in the one data column.
    Integer DataToRawColumn(Integer Index);

    // The title and footer fonts are the settings objects' fonts.
    TFont* GetTitleFont() override { return FTitleParams->GetFont(); }
    void SetTitleFont(TFont* Value) override { FTitleParams->SetFont(Value); }
    // TitleParams.Images.
    void SetTitleImages(TCustomImageList* Value) { FTitleParams->SetImages(Value); }
    // The row colours: the grid's Color until set.
    TColor GetEvenRowColor() const { return FEvenRowColor.Get(GetColor()); }
    void SetEvenRowColor(TColor Value);
    bool IsEvenRowColorStored() const { return FEvenRowColor.IsStored(); }
    TColor GetOddRowColor() const { return FOddRowColor.Get(GetColor()); }
    void SetOddRowColor(TColor Value);
    bool IsOddRowColorStored() const { return FOddRowColor.IsStored(); }
    TDBGridFooterParamsQz* GetFooterParams() const { return FFooterParams.get(); }
    void SetFooterParams(TDBGridFooterParamsQz* Value) { FFooterParams->Assign(Value); }
    Integer GetFooterRowCount() const { return FFooterRowCount; }
    void SetFooterRowCount(Integer Value);

    TDBGridQzSumList* GetSumList() const { return FSumList.get(); }
    void SetSumList(TDBGridQzSumList* Value) { FSumList->Assign(Value); }
    // Hands the new source's data set to the sum list.
    void SetDataSource(TDataSource* Value) override;

    // Option sets and property setters.
    bool IsLoading() const;
    // The base grid's options for Value and the current OptionsQz.
    TGridOptions TranslateOptions(TDBGridOptions Value);
    // Applies the current Options to the base grid again.
    void ApplyGridOptions();
    // Sets or clears dghExtendVertLines as the empty-space style asks, and
    // repaints.
    void SetExtendVertLines(bool Value);
    Integer GetFrozenCols() const { return FFrozenCols; }
    void SetFrozenCols(Integer Value);
    Integer GetRowHeight() const { return FRowHeight; }
    void SetRowHeight(Integer Value);
    Integer GetRowLines() const { return FRowLines; }
    void SetRowLines(Integer Value);
    bool GetRowSizingAllowed() const { return FRowSizingAllowed; }
    void SetRowSizingAllowed(bool Value);
    // The columns kept at the far right; checked at run time.
    void SetContraColCount(Integer Value);
    // Clears the selected records and the selection, and repaints.
    virtual void ClearSelection();
    // Row heights after RowHeight, RowLines or the row lines changed.
    virtual void UpdateRowHeights() {}
    // Set when the user sized rows; RowHeightsChanged takes their height.
    bool GetRowsSizedByUser() const { return FRowsSizedByUser; }
    void SetRowsSizedByUser(bool Value) { FRowsSizedByUser = Value; }
    // A change of the style relays the grid out.
    void DrawStyleChanged() override;

    TDBGridClickEventQz OnCellClick;
    TNotifyEvent OnSumListRecalcAll;
    TNotifyEvent OnSumListAfterRecalcAll;

    Integer GetSelectedIndex() override;
    void SetSelectedIndex(Integer Value) override;

    // Selection. The selection object and the selected-record list are
    // made by the constructor; nil until then.
    virtual TDBGridQzSelection* GetDataSelection() { return FSelection.get(); }
    // A selection without a grid, the scratch copy of searches.
    TDBGridQzSelection* GetScratchSelection() const { return FScratchSelection.get(); }
    // The memory table's view index of a record, -1 when unknown.
    virtual Integer GetBookmarkViewIndex(const String& Bookmark);
    TDBGridQzAllowedSelections GetAllowedSelections() const { return FAllowedSelections; }
    // Dropping the current kind clears the selection.
    void SetAllowedSelections(TDBGridQzAllowedSelections Value);
    // Whether the grid may start a selection of Kind.
    bool CanSelectType(TDBGridQzSelectionType Kind);
    // The scroll-bar panels are told, then OnSelectionChanged fires.
    virtual void SelectionChanged();
    using TCustomDBAxisGridQz::SelectionChanged;
    TNotifyEvent OnSelectionChanged;

    // Scroll bars.
    THorzDBGridQzScrollBar* GetHorzScrollBar()
    {
        return static_cast<THorzDBGridQzScrollBar*>(TCustomDBAxisGridQz::GetHorzScrollBar());
    }
    void SetHorzScrollBar(THorzDBGridQzScrollBar* Value) { TCustomDBAxisGridQz::SetHorzScrollBar(Value); }
    TVertDBGridQzScrollBar* GetVertScrollBar()
    {
        return static_cast<TVertDBGridQzScrollBar*>(TCustomDBAxisGridQz::GetVertScrollBar());
    }
    void SetVertScrollBar(TVertDBGridQzScrollBar* Value) { TCustomDBAxisGridQz::SetVertScrollBar(Value); }
    TDBGridQzScrollBarPanelControl* GetHorzScrollBarPanelControl()
    {
        return static_cast<TDBGridQzScrollBarPanelControl*>(GetHorzScrollBarPanel());
    }
    TDBGridQzScrollBarPanelControl* GetVertScrollBarPanelControl()
    {
        return static_cast<TDBGridQzScrollBarPanelControl*>(GetVertScrollBarPanel());
    }
    // The horizontal bar shows its extra panel (the vertical one has none).
    virtual bool IsScrollBarExtraPanelVisible();
    // Record numbers of the sum list where it can number the records;
    // else three stops: first, middle and last.
    void GetVertScrollParams(Int64& Pos, Int64& Min, Int64& Max, Int64& Page) override;
    // Moves the records for a vertical bar action unless a memory table
    // scrolls its view.
    void VertScrollBarMessage(Integer ScrollCode, Integer Pos) override;
    // The centre lets a memory table scroll its view.
    virtual bool UseMemTableScroll();
    // Moves the current record by Distance; the number of records moved.
    virtual Integer DataMoveBy(Integer Distance);

    // Scrolling, current record and focus.
    // Nothing while an update runs; else the bars, then the search panel.
    void UpdateScrollBars() override;
    // The navigator shows with the horizontal bar's extra panel.
    void PlaceScrollBarPanels() override;
    // Places the search panel beside the bars.
    virtual void PlaceSearchPanel();
    // Up and Down move the record to the one before or after the buffer.
    void ShiftAnchorCell(Integer Directions) override;
    // Repaints the selection's cells and the current row.
    void FocusChanged() override;
    // Whether a cell shows as selected.
    virtual bool IsGridCellSelected(Integer ACol, Integer ARow, const String& Bookmark, Integer DataCol);
    // The data link scrolled by Distance records: the rows move with the
    // window's pixels and only what changed repaints.
    void Scroll(Integer Distance) override;
    // Puts the current row on the active record, the anchor staying.
    void UpdateActive() override;
    // Scroll and UpdateActive over a memory table's view.
    virtual void UpdateMemTableActive(Integer Distance);
    // Asks the memory table's view for the rows that fill the rolling area.
    void SyncMemTableViewSize();
    // Moves the current row to the grouping row of a memory-table record.
    virtual void GotoGroupDataRecord(Integer RecordIndex);
    // The row whose indicator glyph was painted last; -1 when none.
    virtual Integer GetIndicatorGlyphRow() { return -1; }
    // While set a record move does not end the incremental search.
    bool GetUpdatingFromIncSearch() const { return FUpdatingFromIncSearch; }
    void SetUpdatingFromIncSearch(bool Value) { FUpdatingFromIncSearch = Value; }

    // State of later features, neutral until they exist.
    virtual TDBGridQzSelectionType GetSelectionType();
    virtual Integer GetTopDataOffset();
    virtual Integer GetTitleRowCount();
    virtual Integer GetFilterRowCount();
    virtual bool GetSearchingState();
    // The data column of the search panel's current match, -1 when none.
    virtual Integer GetSearchMatchColumn() { return -1; }
    virtual bool IsFilterEditing();
    virtual void SetFilterEditing(bool Value);
    // The base grid's themed-selection test.
    virtual bool IsThemedSelectionState(Integer ACol, Integer ARow, TGridDrawState State, Integer DataRow,
                                        Integer DataCol)
    {
        return UseThemedSelection(State);
    }
    virtual bool CanCutSelection();
    virtual bool CanCopySelection();
    virtual bool CanPasteSelection();
    virtual bool CanSelectAll();
    virtual bool CanDeleteSelection();
    // Width plus the grouping indent for the first visible column; 0 for
    // an invisible column.
    virtual Integer ColumnWidthToGridWidth(TColumnQz* Column, Integer Width);
    // The title settings the style and the centre read.
    virtual bool IsTitleMultiTitle() { return FTitleParams->GetMultiTitle(); }
    virtual TCustomImageList* GetTitleImages() { return FTitleParams->GetImages(); }
    virtual TGridCellFillStyleQz GetTitleActualFillStyle() { return FTitleParams->GetActualFillStyle(); }
    virtual TColor GetTitleActualHorzLineColor() { return FTitleParams->GetActualHorzLineColor(); }
    virtual TColor GetTitleActualVertLineColor() { return FTitleParams->GetActualVertLineColor(); }
    virtual TColor GetTitleSecondColor() { return FTitleParams->GetSecondColor(); }
    virtual bool IsTitleSecondColorStored() { return FTitleParams->GetSecondColorStored(); }
    virtual TSortMarkerStyleQz GetTitleSortMarkerStyle() { return FTitleParams->GetSortMarkerStyle(); }
    virtual TColor GetFooterColor() { return FFooterParams->GetActualColor(); }
    virtual bool GetIndicatorTitleUseGlobalMenu() { return FIndicatorTitle->GetUseGlobalMenu(); }
    virtual TPopupMenu* GetIndicatorTitleDropdownMenu() { return FIndicatorTitle->GetDropdownMenu(); }
    virtual TGridEditActionsQz GetEditActions() { return FEditActions; }
    void SetEditActions(TGridEditActionsQz Value) { FEditActions = Value; }
    TEditButtonsShowOptionsQz GetEditButtonsShowOptions() const { return FEditButtonsShowOptions; }
    // A changed value repaints.
    void SetEditButtonsShowOptions(TEditButtonsShowOptionsQz Value);
    bool GetSortLocal() const { return FSortLocal; }
    void SetSortLocal(bool Value) { FSortLocal = Value; }
    virtual bool IsRowPanelActive() { return FRowPanel->GetActive(); }
    virtual TRowPanelTabNavigationQz GetRowPanelTabNavigation() { return rpntUpToDownPriorityQz; }
    virtual bool IsGroupingActive() { return FDataGrouping->IsGroupingWorks(); }
    virtual Integer GetGroupingIndent() { return 0; }
    virtual bool IsRowDetailPanelActive() { return FRowDetailPanel->GetActive(); }
    Integer GetCellTreeIndent() override;
    virtual bool IsAutoFitColWidths();
    virtual Integer GetDataRowHeight() { return FDefaultDataRowHeight; }
    // Fits the listed columns to their title, cells and footers;
    // UpToRecNo -1 and a TimeLimit below 1 set no limit.
    virtual void OptimizeColsWidth(TColumnsQzList* ColumnList, Integer UpToRecNo, Integer TimeLimit);
    // The base grid's column width less the line width with dgColLines.
    Integer GetColContentWidth(Integer Col);
    // What the behaviour centre forwards to.
    virtual Integer CalcRecNoWidth();
    // Menus: the menu of a right click, chosen or built for the centre.
    virtual TPopupMenu* BuildCellContextMenu(const TDBGridCellContextQz& Context);
    virtual void BuildGlobalPopupMenu(TPopupMenu*& Menu, const TDBGridCellContextQz& Context);
    virtual void FillGlobalPopupMenu(TPopupMenu* Menu, const TDBGridCellContextQz& Context);
    // The group-footer aggregate items, and with UseIndicatorMenu the
    // indicator-title items, added to Menu.
    virtual void ShowDataGroupFooterMenu(TPopupMenu* Menu, const TDBGridCellContextQz& Context);
    // With Menu nil the grid's own aggregate menu, emptied first.
    virtual void FillDataGroupFooterMenu(TGroupFooterColumnItemQz* Footer, TPopupMenu*& Menu);
    virtual void DataGroupFooterMenuItemClick(TObject* Sender);
    void DoBuildIndicatorTitleMenu(TPopupMenu*& Menu);
    // OnIndicatorTitleMouseDown, then unless processed
    // IndicatorTitleMouseDown.
    virtual void DoIndicatorTitleMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, Integer X,
                                           Integer Y);
    // The indicator title's own press handling, its drop-down menu: a
    // grid feature not built yet, neutral until then.
    virtual void IndicatorTitleMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, Integer X,
                                         Integer Y)
    {
    }
    // Selects every record.
    virtual void SelectAll() {}
    // The data set's in-memory-table interface while the link is active.
    virtual IMemTableQz* GetMemTableInterface();
    // Set while a title-filter list takes its values.
    bool IsFillingFilterList() const { return FFillingFilterList; }
    void SetFillingFilterList(bool Value) { FFillingFilterList = Value; }
    TSTDBGridQzFilter* GetSTFilter() const { return FSTFilter.get(); }
    void SetSTFilter(TSTDBGridQzFilter* Value);

    // Row model: the bands laid onto the grid's rows and columns. Title
    // rows, then the filter row, are fixed; data rows roll; footer rows
    // (the grid's and the visible group footers) are contra rows.
    virtual bool IsIndicatorVisible() const;
    virtual Integer GetAllFooterRowCount();
    // Area 0 indicator or 1 data; Kind 0 title, 1 filter, 2 data, 4 footer.
    TGridCellTypeQz GetCellType(Integer Col, Integer Row, Integer& DataCol, Integer& DataRow);
    virtual void UpdateRowCount();
    void UpdateMemTableRowCount();
    // Keeps the current row inside Count rows.
    void SetRowCount(Integer Count);
    Integer GetDataRowCount();
    // Makes a data row the record the fields read for drawing; always
    // paired with RestoreDrawRecord, the restore in a protected block.
    void SelectDrawRecord(Integer DataRow);
    void RestoreDrawRecord();
    // The group node of the last SelectDrawRecord while grouping, else nil.
    TGroupDataTreeNodeQz* GetDrawGroupNode();
    bool IsCurrentDataRow(Integer DataRow);
    void InvalidateFooter();
    void InvalidateTitle();
    bool HasHideDuplicatesColumns();
    Integer GetIndicatorWidth();
    // Recomputes the indicator width; True (and the changed flag raised)
    // when it differs from the kept one.
    bool UpdateIndicatorWidth();
    bool GetIndicatorWidthChanged() const { return FIndicatorWidthChanged; }
    void SetIndicatorWidthChanged(bool Value) { FIndicatorWidthChanged = Value; }
    // The row-select check boxes' part of the indicator width.
    Integer GetIndicatorCheckBoxWidth() const { return FIndicatorCheckBoxWidth; }
    // Raises "字段名 '%s' 没有找到" when no column shows the field.
    TColumnQz* GetFieldColumn(const String& FieldName);
    // Takes the data set's in-memory table while the link is active.
    void UpdateMemTableLink();
    void LinkActive(bool Value) override;
    // Sizes without the grid line the base grid adds with dgColLines or
    // dgRowLines.
    void SetColContentWidth(Integer Col, Integer Width);
    Integer GetRowContentHeight(Integer Row);
    void SetRowContentHeight(Integer Row, Integer Height);
    Integer GetDefaultRowContentHeight();
    // Also resets every row, fixed, rolling and contra, to it.
    void SetDefaultRowContentHeight(Integer Height);

    // Overrides of the axis grid that decide editing and focus, and the
    // grid's answer to a change of the data.
    bool AcquireFocus() override;
    bool CanEditBar(TAxisBarQz* Bar) override;
    bool AlwaysShowEditor() override;
    void BarRemoved(TAxisBarQz* Bar) override;
    void DataChanged() override;
    // An incremental search is running.
    virtual bool GetInIncSearch() { return FInIncSearch; }
    // Keeps the filter-row editor over its cell.
    virtual void UpdateFilterEditPosition();
    // Places the row detail panel under the current row.
    virtual void UpdateRowDetailPanelBounds() {}
    // Asks before records are deleted; True deletes.
    virtual bool ConfirmDelete();
    // Re-lays out the grouping panel.
    virtual void GroupingLayoutChanged() {}
    // Fire OnColEnter (after the input method follows the column) and
    // OnColExit.
    virtual void ColEnter();
    virtual void ColExit();
    TGridEmptyDataInfoQz* GetEmptyDataInfo() const { return FEmptyDataInfo.get(); }
    void SetEmptyDataInfo(TGridEmptyDataInfoQz* Value) { FEmptyDataInfo->Assign(Value); }
    TDBGridColumnMovedEventQz OnColumnMoved;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;

    // Fires OnCellClick.
    virtual void CellClick(TColumnQz* Column, TMouseButton Button);

    // Title events and edit actions. CheckButton: False for a column
    // index out of range, else OnCheckButton decides.
    virtual void CheckButton(Integer ACol, bool& Enabled);
    virtual void TitleClick(TColumnQz* Column);
    virtual void TitleBtnClick(Integer ACol, TColumnQz* Column);
    // The data link first, then, with the focus, the operation of an edit
    // action that EditActions allows and whose test passes.
    virtual bool ExecuteAction(TBasicAction* Action);
    // The same, setting the edit action's Enabled to the operation's test.
    virtual bool UpdateAction(TBasicAction* Action);
    TCheckTitleQzBtnEvent OnCheckButton;
    TDBGridClickEventQz OnTitleClick;
    TTitleQzClickEvent OnTitleBtnClick;

    // Widths.
    Integer GetMinAutoFitWidth() const { return FMinAutoFitWidth; }
    void SetMinAutoFitWidth(Integer Value);
    // Fits Column, with the selected columns (gstColumns) or every column
    // (gstAll).
    void OptimizeColWidth(TColumnQz* Column, Integer TimeLimit);
    // Width less the grouping indent for the first visible column.
    Integer GridWidthToColumnWidth(TColumnQz* Column, Integer Width);
    // The largest "Wg" in the title fonts plus the title text margin.
    Integer GetTitleTextHeight();
    void InternalLayout() override;
    void SetColumnAttributes() override;
    TNotifyEvent OnColWidthsChanged;
    // The columns kept at the far right (the property; the grid has them
    // while its link is active or its columns are persistent).
    Integer GetContraColCount() const { return FContraColCount; }
    // The height of one text line of a data row, from the last layout.
    Integer GetDataLineHeight() const { return FDataLineHeight; }

    // Footers: their font, repaint and texts.
    TFont* GetFooterFont();
    void SetFooterFont(TFont* Value);
    // The footer text of Column in FooterRow before OnGetFooterParams.
    virtual void GetFooterValueText(Integer FooterRow, TColumnQz* Column, String& Text);
    // Fires OnGetFooterParams.
    virtual void GetFooterParams(Integer DataCol, Integer Row, TColumnQz* Column, TFont* AFont, TColor& Background,
                                 TAlignment& Alignment, TGridDrawState State, String& Text);
    TGetFooterParamsEvent OnGetFooterParams;
    // Group-footer values: the cell's column's event first, the grid's
    // unless that one set Processed; neither while loading.
    void DoDataGroupFooterAggregateValue(TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                                         TGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue,
                                         TGroupDataTreeNodeQz* Node, bool& Processed);
    void DoDataGroupFooterFinalizeValue(TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                                        TGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue,
                                        bool& Processed);
    void DoDataGroupFooterToDisplayText(TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                                        TGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue,
                                        String& DisplayValue, bool& Processed);
    TGridDataGroupFooterItemAggregateValueEvent OnDataGroupFooterAggregateValue;
    TGridDataGroupFooterItemFinalizeValueEvent OnDataGroupFooterFinalizeValue;
    TGridDataGroupFooterItemToDisplayTextEvent OnDataGroupFooterToDisplayText;
    // Multi-title header tree.
    THeadTreeNode* GetHeadTree() const { return FHeadTree.get(); }
    // The leaf node of data column Index after the last build; nil before.
    THeadTreeNode* GetColumnLeaf(Integer Index) const;
    virtual bool IsMultiTitleActive() { return IsTitleMultiTitle() && !IsRowPanelActive(); }
    // Sets the band heights below Node and answers the height of its subtree.
    Integer CalcNodeHeights(THeadTreeNode* Node);
    void ClearPaintedMarks(THeadTreeNode* Node);

    // Painting.
    // While shown the grid paints only the snapshot bitmap.
    bool GetSnapshotShown() const { return FSnapshotShown; }
    void SetSnapshotShown(bool Value);
    TBitmap* GetSnapshot() const { return FSnapshot.get(); }
    virtual void PaintIndicatorCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                    const TRect& Rect, Integer DataRow, Integer DataCol);
    // Title cells and filter-row cells of the data columns.
    virtual void PaintTitleCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                const TRect& Rect, Integer DataRow, Integer DataCol);
    virtual void PaintDataCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                               const TRect& Rect, Integer DataRow, Integer DataCol);
    virtual void PaintFooterCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                 const TRect& Rect, Integer DataRow, Integer DataCol);
    virtual void PaintTitleCellContent(TColumnQz* Column, const TRect& Rect, TDBGirdDrawTitleStateQz& TitleState,
                                       TGridDrawState DrawState);
    // The parent levels above a multi-level title cell, each once per paint.
    void PaintMultiTitleLevels(THeadTreeNode* Leaf, const TRect& Rect, bool EndEllipsis);
    virtual void DefaultDrawDataCell(const TGridCoord& Cell, const TGridCoord& AreaCell, TColCellParamsQz* Params,
                                     const TRect& Rect, TColumnQz* Column);
    // Fire OnDrawDataCell and OnDrawColumnCell.
    virtual void DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
    virtual void DrawColumnCell(const TRect& Rect, Integer DataCol, TColumnQz* Column, TGridDrawState State);
    // The whole filter-row cell, or the fill of a title cell; answers
    // whether the selection colours applied. Also known as
    // PaintIndicatorRecNo.
    virtual bool PaintTitleCellBackground(Integer ACol, Integer ARow, bool& ColorsChanged, TGridDrawState State,
                                          const TRect& Rect, bool UseColumnColor, Integer DataCol);
    // Row marker Index: 0 current, 1 current and selected, 2 editing, 3
    // inserting, 4 incremental search.
    virtual void PaintIndicatorGlyph(Integer Index, const TRect& Rect, Integer DX, Integer DY);
    // Also known as PaintIndicatorBackground.
    virtual void PaintIndicatorDropDownSign(bool Down, const TRect& Rect);
    virtual void PaintTitleFilterArrow(const TRect& Rect, bool Down);
    // The funnel of an active column filter, centred in Rect.
    void PaintTitleButtonFrame(const TRect& Rect, bool Selected);
    void CenterCheckBoxRect(TRect& Rect);
    virtual bool IsRowFocusRectDrawn();
    bool IsDrawCell3D(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override;
    void PaintBorder() override;
    // Themes on and the cell's settings object asks for the themed fill.
    bool IsCellFillThemed(Integer Area, Integer Kind);
    TColor GetDrawColor(TColumnQz* Column);
    TColor GetDrawFontColor(TColumnQz* Column, TGridDrawState State);
    // AlwaysShowEditButton and every condition of EditButtonsShowOptions.
    bool ShowEditButtonsInCell(TAxisBarQz* Bar, Integer ACol, Integer ARow) override;
    void DrawFocusRect(TCanvas* Canvas, const TRect& Rect);
    TDBGridAdvDrawDataCellEventQz OnAdvDrawDataCell;
    TDBGridDrawDataCellEventQz OnDrawDataCell;
    TDBGridDrawColumnCellEventQz OnDrawColumnCell;
    TDBGridGetCellParamsEventQz OnGetCellParams;
    TDBGridDrawFooterCellEventQz OnDrawFooterCell;
    TDBGridGetBtnParamsEventQz OnGetBtnParams;
    // Filter-row services: a visible column with a visible filter while
    // the filter row lies under the titles; the text of a column's filter.
    bool IsFilterCellEditable(Integer DataCol);
    virtual String GetColumnFilterText(Integer DataCol) { return String(); }
    // The incremental-search buffer.
    virtual String GetIncSearchText() { return FIncSearchText; }
    // Overrides the painters reach.
    Integer GetSortMarkerStyle() override;
    TColor GetFixedColor() override;
    TAlignment GetDefaultTitleAlignment() override;
    void DrawCellButtonFace(const TRect& Rect, bool Highlighted, TAxisColCellParamsQz* Params, bool Flag) override;
    void AdjustFrameRect(TRect& Rect, bool WidenRight, bool WidenBottom) override;
    Integer GetEditButtonTransparency(Integer ACol, Integer ARow, TAxisColCellParamsQz* Params,
                                      const TRect& Rect) override;
    void GetCellParams(TAxisBarQz* Bar, TFont* AFont, TGridDrawState State, TColor& Background) override;

    // Hover and cell colours.
    // -1 nothing; title: 0 the filter button; data: 0 the main edit
    // button, n the n-th visible extra button; indicator: 1 the check box.
    Integer GetCellHotPart(Integer ACol, Integer ARow, Integer YInCell, Integer XInCell, TColumnQz* Column);
    Integer GetHotPart() const { return FCellHotPart; }
    bool IsMouseOverParentPart() const { return FMouseOverParentPart; }
    bool IsTitleRowHot() const { return FTitleRowHot; }
    // No base-grid state and no mouse tracking of the grid.
    bool IsHotTrackAllowed();
    bool HighlightCell(Integer DataCol, Integer DataRow, TFont* AFont, TColor& Background,
                       TGridDrawState State) override;
    virtual bool GetCellDrawColors(Integer ACol, Integer ARow, TFont* AFont, TColor& Background, bool Selected,
                                   TGridDrawState State, TGridCellTypeQz AreaKind, Integer DataRow, Integer DataCol);
    void EditingChanged() override;
    Integer GetCellButtonStyle() override;
    using TCustomDBAxisGridQz::GetEditText;

    TGridAxisBarsQz* CreateAxisBars() override;
    TAxisBarDefValuesQz* CreateAxisBarDefValues() override;

    // Editing: the cell parameters, the data link, the editor and the
    // operations the editor's keys reach; the search, find and tree
    // features build these, neutral until then.
    TColCellParamsQz* GetColumnCellParams() { return static_cast<TColCellParamsQz*>(GetColCellParamsObject()); }
    TAxisGridDataLinkQz* CreateDataLink() override;
    // Ends the incremental search: timer 2 stops, the buffer empties, the
    // grid repaints and an always-shown editor shows again.
    virtual void StopInplaceSearch();
    // One step of the incremental search (also known as
    // InplaceSearchStep): Added extends the buffer, which is searched from
    // the beginning of the cells. Direction 0 backward, 1 forward, 2 from
    // the first record; Timeout -1 never ends the search.
    virtual void IncrementalSearch(const String& Added, Integer Timeout, Integer Direction);
    // Through the centre, else the find-dialog hook.
    virtual void ShowFindDialog(const String& Text, const String& FieldName, bool Option);
    bool GetFindDialogOption() const { return true; }
    // The tree indent strips of the draw record with its node glyph (also
    // known as PaintTreeLines).
    virtual void PaintTreeIndent(TCanvas* Canvas, const TRect& Rect, bool Highlight, bool DrawEdges);
    // The value list of a title filter is dropped down.
    virtual bool IsFilterDropDownShown() { return false; }
    virtual void CloseFilterDropDown(bool Accept) {}

protected:
    // Leaving cancels an untouched insert under dgCancelOnExit, else posts
    // the editor's value; a failure takes the focus back.
    void DoExit() override;
    // Scroll bars.
    TGridScrollBarQz* CreateScrollBar(Byte Kind) override;
    TGridScrollBarPanelControlQz* CreateHorzScrollBarPanel() override;
    TGridScrollBarPanelControlQz* CreateVertScrollBarPanel() override;
    TInplaceEdit* CreateEditor() override;
    TGridLineColorsQz* CreateGridLineColors() override;
    TAxisColCellParamsQz* CreateColCellParams() override;
    // The filter-row editor, owned by the grid.
    virtual TInplaceFilterEditQz* CreateFilterEditor();
    // Painting.
    void Paint() override;
    void DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override;
    void GetCellBorderParams(Integer ACol, Integer ARow, bool& Extends, TColor& Color, bool& Visible,
                             Integer Side) override;
    bool GetDefaultDrawFocusFrame() override;
    // Hover.
    bool CellHasHotTrack(Integer ACol, Integer ARow) override;
    void UpdateHotTrackAt(Integer X, Integer Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Reads the legacy title and footer properties; writes none.
    void DefineProperties(TFiler* Filer) override;
    // The row-detail panel is the one child stored, with the controls
    // placed on it; reading puts them back into the grid's own panel.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void ReadState(TReader* Reader) override;
    // Rows the user sized give RowHeight their content height.
    void RowHeightsChanged() override;
    // Overrides that decide editing, the window and the context menu.
    bool CanEditModify() override;
    bool CanEditShow() override;
    // The editor's mask and text are those of the cell's column.
    void GetEditMask(Integer ACol, Integer ARow, String& Mask) override;
    void GetEditText(Integer ACol, Integer ARow, String& Text) override;
    void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
    void CreateWnd() override;
    // Widths.
    void ColWidthsChanged() override;
    void Loaded() override;
    void ChangeScale(Integer M, Integer D) override;
    void DoContextPopup(const TPoint& MousePos, bool& Handled) override;

private:
    void SumListChanged();
    // Widths.
    Integer TitleContentWidth(TColumnQz* Column, TCanvas* Canvas);
    Integer DataContentWidth(TColumnQz* Column, TCanvas* Canvas);
    Integer FooterContentWidth(TColumnQz* Column, TCanvas* Canvas);
    void SpreadAutoFitWidths(Integer DataAreaWidth);
    void TakeColumnWidthsFromGrid();
    void RescaleAfterSizing(TColumnQz* Column, Integer OldWidth, Integer NewWidth);
    void LayoutTitleHeight();
    void RebuildVisibleColumns();
    void LayoutColumnCounts();
    Integer TitleParamsHeight();
    void LayoutRowHeights();
    void UpdateEditButtonWidth();
    // Life cycle.
    void CreateOwnedGridObjects();
    void CreateChildWindows();
    void TitleImageListChanged(TObject* Sender);
    // Menus.
    void DescribeCell(TDBGridCellContextQz& Context, const TPoint& Point);
    // Overrides.
    TGroupDataTreeNodeKindQz CurrentRowNodeKind();
    TColumnQz* SelectedColumn();
    void WMFontChanged(TMessageView& Message);
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, WMFontChanged)
        MESSAGE_HANDLER(CM_HINTSHOWPAUSE, TMessageView, CMHintShowPause)
        MESSAGE_HANDLER(CM_HINTSHOW, TMessageView, CMHintShow)
        MESSAGE_HANDLER(WM_CHAR, TWMChar, WMChar)
    END_MESSAGE_MAP
    // Row model.
    Integer RowLineWidth();
    Integer NonDataRowsHeight();
    void SetFooterRowHeights();
    Integer FontSmallerTextWidth(const String& Text);
    // Options.
    void KeepFirstSortMarker();
    void SyncColumnOptions(TDBGridOptions NewOptions, TDBGridQzOptions& NewOptionsQz);

    TDBGridOptions FOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                            dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit};
    TDBGridQzOptions FOptionsQz{dghFixed3D, dghHighlightFocus, dghClearSelection, dghDialogFind,
                                dghColumnResize, dghColumnMove, dghExtendVertLines};
    TDBGridQzIndicatorOptions FIndicatorOptions{gioShowRowIndicatorQz};
    bool FAutoFitColWidths = false;
    std::unique_ptr<TColumnsQzList> FSortMarkedColumns;
    std::unique_ptr<TColumnsQzList> FVisibleColumns;
    TDBGridQzStyle* FStyle = nullptr;
    TDBGridQzCenter* FCenter = nullptr;
    std::unique_ptr<TSTDBGridQzFilter> FSTFilter;
    bool FFillingFilterList = false;
    TStoredValueQz<TColor> FEvenRowColor{clWindow};
    TStoredValueQz<TColor> FOddRowColor{clWindow};
    std::unique_ptr<TDBGridFooterParamsQz> FFooterParams;
    Integer FFooterRowCount = 0;
    // Options.
    Integer FFrozenCols = 0;
    Integer FRowHeight = 0;
    Integer FRowLines = 0;
    bool FRowSizingAllowed = false;
    bool FRowsSizedByUser = false;
    TGridEditActionsQz FEditActions;
    TEditButtonsShowOptionsQz FEditButtonsShowOptions;
    bool FSortLocal = false;
    void ReadLegacyFooterColor(TReader* Reader);
    std::unique_ptr<TDBGridQzSumList> FSumList;
    // Life cycle and owned objects.
    bool FInternalGrid = false;
    std::unique_ptr<TGridRowPanelQz> FRowPanel;
    TGridCoord FPressedTitleCell{-1, -1};
    std::unique_ptr<TGroupRowParamsQz> FGroupRowParams;
    std::unique_ptr<TGroupFooterParamsQz> FGroupFooterParams;
    std::unique_ptr<TDBGridTitleParamsQz> FTitleParams;
    std::unique_ptr<TDBGridIndicatorParamsQz> FIndicatorParams;
    std::unique_ptr<TBookmarkListQz> FBookmarks;
    std::unique_ptr<TDBGridQzSelection> FSelection;
    std::unique_ptr<TDBGridQzSelection> FScratchSelection;
    std::unique_ptr<TChangeLink> FTitleImageChangeLink;
    Integer FFilterEditColumn = -1;
    Integer FDefaultDataRowHeight = 0;
    std::unique_ptr<TDBGridQzDataGroupsQz> FDataGrouping;
    std::vector<Integer> FPaintedGroupRows;
    std::vector<TGroupDataTreeNodeQz*> FDrawNodeStack;
    std::unique_ptr<TRowDetailPanelQz> FRowDetailPanel;
    TRowDetailPanelControlQz* FRowDetailPanelControl = nullptr; // owned as a component
    std::unique_ptr<TDBGridSearchPanelQz> FSearchPanel;
    TDBGridSearchPanelControlQz* FSearchPanelControl = nullptr; // owned as a component
    String FLoadingText;
    bool FSumListRecalculating = false;
    std::unique_ptr<TGridEmptyDataInfoQz> FEmptyDataInfo;
    std::unique_ptr<TGridTreeViewParamsQz> FTreeViewParams;
    std::unique_ptr<TDBGridQzIndicatorTitle> FIndicatorTitle;
    std::unique_ptr<TDBGridQzPopupMenuParams> FPopupMenuParams;
    TPopupMenu* FAggregatePopupMenu = nullptr; // owned as a component
    // Row model.
    Integer FIndicatorWidth = 0;
    Integer FIndicatorCheckBoxWidth = 0;
    bool FIndicatorWidthChanged = false;
    Integer FDrawSavedIndex = -1;
    // Selection.
    friend class TDBGridQzSelection;
    friend class TDBGridQzSelectionCols;
    friend class TDBGridQzSelectionRect;
    // Scrolling.
    TRect CurrentRowRect();
    TRect DataRowsBand();
    // False when the whole grid was invalidated instead.
    bool ScrollDataRows(Integer Distance);
    void ShowEditorIfAlways();
    void ReloadEditorIfFieldChanged();
    void FollowGroupRecord(Integer Distance);
    void FollowMemTableView(IMemTableQz* Table);
    bool FUpdatingFromIncSearch = false;
    bool FPositioningGroupRecord = false;
    bool FSizingMemTableView = false;
    TDBGridQzAllowedSelections FAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll};
    // Widths.
    Integer FMinAutoFitWidth = 0;
    Integer FContraColCount = 0;
    Integer FDataLineHeight = 0;
    // Multi-title header tree.
    friend class THeadTreeNode;
    std::unique_ptr<THeadTreeNode> FHeadTree = std::make_unique<THeadTreeNode>(QStringLiteral("Root"), 0, 0);
    std::vector<THeadTreeNode*> FColumnLeaves;
    Integer CalcSubtreeHeights(TCanvas* Canvas, THeadTreeNode* Node);
    Integer MeasureNodeCaption(TCanvas* Canvas, THeadTreeNode* Node);
    // Lines.
    struct TCellLineQz;
    void ApplyTitleLineRule(TCellLineQz& Line);
    void ApplyFilterLineRule(TCellLineQz& Line);
    void ApplyIndicatorLineRule(TCellLineQz& Line);
    void ApplyDataLineRule(TCellLineQz& Line);
    void ApplyFooterLineRule(TCellLineQz& Line);
    bool ApplyBoundaryLineRule(TCellLineQz& Line);
    Integer LastVisibleLineCol();
    Integer LastVisibleLineRow();
    TColor DataBoundaryLineColor();
    // Painting.
    void ResetDuplicateMarks();
    bool IsDuplicateMarked(Integer DataCol, Integer DataRow) const;
    void MarkDuplicate(Integer DataCol, Integer DataRow);
    TDBGridCellFrameParamsQz IndicatorFrameParams(const TRect& Rect, TColor Color, bool Title, bool Pressed,
                                                  bool Selected, bool Draw3D);
    void PaintIndicatorCellBackground(const TRect& Rect, TColor Color, bool Title, bool Pressed, bool Selected,
                                      bool Draw3D, bool Themed);
    void PaintIndicatorDataCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                const TRect& Rect, Integer DataRow, Integer DataCol, TColor Color, bool Draw3D,
                                bool Themed);
    void PaintIndicatorRecordCount(const TRect& Rect);
    void WriteRecNoText(const String& Text, const TRect& Rect);
    Integer IndicatorGlyphIndex(TDataSetState State, bool Selected);
    bool IsIndicatorRowSelected(Integer DataCol);
    String IndicatorRecNoText(Integer RecNo, bool Current);
    bool IsTitleFilterButtonShown(TColumnQz* Column, Integer ACol, Integer ARow);
    void FireGetBtnParams(TColumnQz* Column, TFont* AFont, TDBGirdDrawTitleStateQz& State);
    TRect FillTitleBackground(const TRect& Rect, const TDBGirdDrawTitleStateQz& State, TGridDrawState DrawState,
                              bool Themed);
    Integer SortMarkedColumnCount();
    void PaintTitleSortMarker(TColumnQz* Column, const TRect& Content, const TDBGirdDrawTitleStateQz& State,
                              Integer Shift, Integer IndexWidth);
    TRect TitleFilterButtonRect(const TRect& Content, bool Draw3D);
    void PaintTitleFilterButton(TColumnQz* Column, const TRect& Content, TRect& Text,
                                const TDBGirdDrawTitleStateQz& State);
    void PaintTitleLevel(THeadTreeNode* Node, const TRect& Rect, TColor Color, bool EndEllipsis);
    bool PaintFilterCell(Integer ACol, Integer ARow, bool& ColorsChanged, TGridDrawState State, const TRect& Rect,
                         Integer DataCol);
    TColor DataRowColor(TColumnQz* Column);
    bool IsDataFocusRectDrawn();
    String DataCellText(TColumnQz* Column);
    void HideDuplicateLines(const TRect& Rect, TColumnQz* Column, bool Top, bool Bottom, Integer DataCol,
                            Integer DataRow);
    bool IsSameAsNeighbour(TColumnQz* Column, Integer DataRow, Integer Offset);
    String NeighbourCellText(TColumnQz* Column, Integer DataRow);
    void PaintRequiredMark(TColumnQz* Column, const TRect& Rect);
    void PaintIncSearchText(TColumnQz* Column, const TRect& Rect, TColCellParamsQz* Params);
    void FillRectWithStyle(const TRect& Rect, TColor Color, TGridCellFillStyleQz FillStyle);
    bool FSnapshotShown = false;
    std::unique_ptr<TBitmap> FSnapshot = std::make_unique<TBitmap>();
    // Per data column, the rows whose upper line duplicate hiding covered.
    std::vector<std::vector<bool>> FDuplicateMarks;
    // The grid row of the last painted row marker.
    Integer FIndicatorMarkerRow = -1;
    // Hover.
    void UpdateIndicatorHotPart(const TGridCoord& Hot, Integer X, Integer Y, bool SameCell);
    void UpdateDataColumnHotPart(const TGridCoord& Hot, Integer X, Integer Y);
    void UpdateTitleRowHot(const TGridCoord& Hot, const TGridCoord& Previous);
    bool IsHighlightSelected(Integer DataCol);
    Integer FCellHotPart = -1;
    bool FMouseOverParentPart = false;
    bool FTitleRowHot = false;

    // Keyboard, characters, in-place editors and the filter-row editor.
    // MoveBySelecting is also known as MoveWithSelection.
public:
    // Clears the selection when OptionsQz holds dghClearSelection; the
    // range of a Shift selection ends either way.
    void CheckClearSelection();
    // Moves the current record by Distance (to the end with ToEnd), one
    // record at a time with ByRecords or dgRowSelect; Select extends the
    // selection of records or the rectangle.
    void MoveBySelecting(bool Select, Integer Distance, bool ByRecords, bool ToEnd);
    // Makes data column Index current; a nonzero Direction walks from Index
    // that way to a visible column; Extend extends the rectangle to it.
    void SelectColumnIndex(Integer Index, Integer Direction, bool Extend);
    // The character WMChar is processing, a surrogate pair as one.
    const String& GetProcessedCharText() const { return FProcessedCharText; }
    // Ctrl held, or OptionsQz without dghClearSelection, at the last key.
    bool GetToggleSelectionMode() const { return FToggleSelectionMode; }
    // The editor overrides: the row panel places the editor in the
    // selected column's panel cell; the filter editor closes first.
    void ShowEditor() override;
    void HideEditor() override;
    void InvalidateEditor() override;
    void UpdateEdit() override;
    void UpdateText() override;
    // Hides the editor without dgAlwaysShowEditor, while the filter editor
    // is open or while destroying; else shows it.
    void UpdateEditorMode();
    // The filter editor's host: it hands its keys here first.
    using TCustomDBAxisGridQz::InplaceEditKeyDown;
    using TCustomDBAxisGridQz::InplaceEditKeyPress;
    using TCustomDBAxisGridQz::InplaceEditKeyUp;
    using TCustomDBAxisGridQz::InplaceEditWndProc;
    bool InplaceEditCanModify(TControl* Editor) override;
    void GetMouseDownInfo(TPoint& Pos, DWORD& Time) override;
    bool InplaceEditWndProc(TControl* Editor, TMessage& Message) override;
    void InplaceEditKeyDown(TControl* Editor, Word& Key, TShiftState Shift) override;
    void InplaceEditKeyPress(TControl* Editor, Char& Key) override;
    void InplaceEditKeyUp(TControl* Editor, Word& Key, TShiftState Shift) override;
    using TCustomDBAxisGridQz::InplaceEditCanModify;
    // Moves the filter editor to the next filter-editable column (ToEnd:
    // the last, or the first when not Forward), wrapping round.
    void MoveFilterEditor(bool Forward, bool ToEnd);
    // Gives the selected column the value of the record above (Ctrl+').
    void CopyFromPreviousRow();
    // The filter-row editor over a column's filter cell, made on first use.
    void ShowFilterEdit(Integer DataCol);
    void StopFilterEdit();
    TInplaceFilterEditQz* GetFilterEditor() const { return FFilterEditor; }
    // The selected column's cell inside the row panel, panel coordinates;
    // the panel's layout supplies it.
    virtual TRect GetRowPanelCellRect(TColumnQz* Column) { return TRect(); }
    // Features the keys reach; they come with grouping, the filter lists
    // and the row detail panel.
    virtual void ShowFilterDropDown(Integer DataCol) {}
    virtual void GroupRowKeyDown(Word& Key, TShiftState Shift) {}
    virtual void GroupTreeKeyDown(Word& Key, TShiftState Shift) {}
    virtual void GroupInsertRecord() {}
    virtual void GroupAppendRecord() {}
    // Whether the current record has a detail panel: OnCheckRowHaveDetailPanel.
    virtual bool CurrentRowHasDetailPanel();
    std::function<void(TCustomDBGridQz* Grid, bool& HasPanel)> OnCheckRowHaveDetailPanel;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;

private:
    void WMChar(TWMChar& Message);
    bool OpenFilterRowByKey(TShiftState Shift);
    void RunShortcut(Word Key, TShiftState Shift);
    void RunIncSearchKey(Word Key, TShiftState Shift);
    void RunCtrlKey(Word& Key, TShiftState Shift);
    void RunPlainKey(Word& Key, TShiftState Shift);
    void ClearCheckBoxByDelete(Word Key, TShiftState Shift);
    void MoveDownBehaviour(TShiftState Shift);
    void MoveUpBehaviour(TShiftState Shift);
    void TabToColumn(bool Backward, TShiftState Shift);
    void DeleteRecordsByKey();
    void SelectAllByKey();
    void PasteByKey();
    void InsertRecordByKey();
    void CancelByEscape();
    void FocusRowDetailPanel();
    void ToggleTreeOrDetail(Word Key);
    bool SelectionMayExtend(TShiftState Shift);
    void StepSelectingRecord(Integer Step);
    void FilterEditorKey(Word& Key, TShiftState Shift);
    void PlaceRowPanelEditor();
    bool FRangeStarted = false;
    String FRangeAnchor;
    bool FRangeAnchorSelected = false;
    bool FToggleSelectionMode = false;
    String FProcessedCharText;
    Char FPendingHighSurrogate;
    Integer FRowPanelEditorColumn = -1;
    Integer FRowPanelEditorRow = -1;
    // The data column that has the focus in the row panel, where every
    // column lives in one grid column.
    Integer FRowPanelFocusColumn = 0;
    void SetRowPanelFocusColumn(Integer DataCol);
    TInplaceFilterEditQz* FFilterEditor = nullptr; // owned as a component


    // Mouse, auto-scroll, wheel, cursors, sizing and window messages.
    // Tracking states: 0 none, 1 selecting records by dragging, 2 selecting
    // columns along the titles, 3 selecting a cell rectangle, 5 the
    // indicator title held, 6 sizing a frozen column, 7 moving records,
    // 8 a title filter button held, 9 moving a group level, 10 a grouping
    // chip held. DrawDottedSizingLine is also known as DrawTraceSizingLine.
public:
    Byte GetTrackingState() const { return FTrackingState; }
    // A Ctrl+click on a title marked a sort column: the sorting waits for
    // Ctrl's release or the focus leaving.
    bool GetMultiSortPending() const { return FMultiSortPending; }
    void SetMultiSortPending(bool Value) { FMultiSortPending = Value; }
    // Only with dghAutoSortMarking: OnSortMarkingChanged, else the centre's
    // sorting.
    virtual void SortMarkingChanged();
    // One auto-scroll step while a selection is dragged past an edge of the
    // data cells; restarts timer 1 with the next interval.
    virtual void TimerScroll();
    // dghTraceColSizing, no active row panel, not designing.
    bool IsTraceColSizing();
    // The XOR dotted line at the sizing position: horizontal to RightEnd
    // while rows are sized, else vertical to Bottom; drawn twice it is gone.
    void DrawDottedSizingLine(Integer RightEnd, Integer Bottom);
    // A frozen column's right border (or the client edge the frozen columns
    // fill) under a point of the title rows: the grid column and the
    // distance from the border.
    bool FrozenColSizingHit(Integer X, Integer Y, Integer& Col, Integer& Offset);
    // A resize inside a layout lock waits for UpdateAfterResize, which
    // clears it, then relayouts or recounts the rows.
    bool GetResizePending() const { return FResizePending; }
    virtual void UpdateAfterResize();
    // Link active, updates allowed or inserting, and records present or
    // appending allowed.
    bool DataCanModify();
    TNotifyEvent OnSortMarkingChanged;
    // Fired after the grid scrolled.
    TNotifyEvent OnScrollNotify;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void WndProc(TMessage& Message) override;
    void CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                         Integer& SizingOffset) override;
    bool Sizing(Integer X, Integer Y) override;
    void DrawSizingLine() override;
    void CancelMouseState() override;
    void DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, const TRect& CellRect,
                               const TPoint& ClientPt, const TPoint& CellPt) override;
    bool IsGridLinesVisible(bool Horizontal) override;
    void InvalidateHotTrackSpot(TGridHotTrackSpotQz* Spot) override;
    void ScrollBarsVisibilityChanged() override;
    void StartVisPosChanged(Int64 OldColPos, Int64 OldRowPos) override;

private:
    // Mouse down, by where the press landed.
    void PressOnDoubleClick(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void PressOnSizingBorder(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    bool IsColumnSelectZone(Integer X, Integer Y);
    void PressColumnSelectZone(TShiftState Shift, Integer X, Integer Y);
    bool PressOnTitle(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, const TGridCoord& Cell);
    void PressOnDataRow(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, const TGridCoord& Cell);
    void SelectOnPress(TMouseButton Button, TShiftState Shift, const TGridCoord& Cell, TColumnQz* Column,
                       const String& OldBookmark, const TGridCoord& OldCell);
    void ShowEditorOnPress(TMouseButton Button, Integer X, Integer Y, const TGridCoord& Cell,
                           const TGridCoord& OldCell);
    void ShowEditorForPress(bool Show, bool OnButton, Integer X, Integer Y);
    void StepCellValue(TColumnQz* Column, bool Backward);
    bool IsSteppedCellKind(TColumnQz* Column);
    TColumnQz* DataColumnAt(Integer ACol);
    // Mouse move and up.
    bool MovedFromMouseDown(Integer X, Integer Y);
    void DragSelectionTo(Integer X, Integer Y);
    void TraceColSizingTo(Integer X);
    void ReleaseTitleButton(TShiftState Shift, Integer X, Integer Y);
    void ReleaseClicks(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void EndFrozenColSizing(Integer X, bool Apply);
    // Auto-scroll.
    TRect DataCellsRect();
    void TimerScrollColumns();
    void TimerScrollRecords();
    void DragRecordsBy(Integer Distance, bool Select);
    // Messages.
    bool SetCursorByRules(TMessage& Message);
    bool FilterRowPress(TMessage& Message);
    void HandleSize(TMessage& Message);
    void HandleKillFocus(TMessage& Message);
    void HandleCancelMode(TMessage& Message);
    void HandleTimer(TMessage& Message);
    void HandleMouseWheel(TMessage& Message);
    void HandleAutomaticDragPress(TMessage& Message);
    bool WheelRules(bool Down, TShiftState Shift, const TPoint& MousePos);

    Byte FTrackingState = 0;
    bool FMultiSortPending = false;
    TPoint FMouseDownPos;
    TShiftState FMouseDownShift;
    TPoint FLastPointerPos;
    TShiftState FLastShift;
    TGridCoord FMouseDownCell{-1, -1};
    // The last press found the grid unable to take the focus.
    bool FPressIgnored = false;
    bool FRowTracking = false;
    bool FColTracking = false;
    bool FTreeNodeClicked = false;
    bool FSelectionDragArmed = false;
    bool FAutoDragPending = false;
    bool FLiveSizing = false;
    bool FResizePending = false;
    TRect FFilterButtonRect;
    DWORD FLastClickTime = 0;
    TPoint FLastClickPos;
    // Frozen-column sizing (tracking state 6).
    Integer FFrozenSizingCol = -1;
    Integer FFrozenSizingPos = 0;
    Integer FFrozenSizingOffset = 0;


    // Pressed-button tracking, record moving and the row-panel mouse.
public:
    // Updates the pressed look of the held title button (pressed while the
    // point is over its column in row 0), title filter button (tracking
    // state 8) or grouping-panel chip (state 10).
    void TrackTitleButton(Integer X, Integer Y);
    // The filter list and the grouping panel hold a title's filter button
    // (grid column Col) or a grouping level's chip with the mouse captured;
    // the pressed look then follows the pointer until the release.
    void HoldTitleFilterButton(Integer Col);
    void HoldGroupLevelChip(Integer Level);
    bool IsHeldElementPressed() const { return FHeldPressed; }
    // The column's title filter button is held with the pointer on it.
    bool IsTitleFilterButtonPressed(TColumnQz* Column) const
    {
        return FTrackingState == 8 && FHeldPressed && Column->GetIndex() == FHeldDataCol;
    }
    // The chip of an active grouping level in the grouping panel, moved
    // down by the panel's offset, as the grouping panel's layout stores
    // it; left to right. Empty without grouping.
    virtual TRect GetGroupLevelChipRect(Integer Level) { return TRect(); }
    // Ends any tracking state: the timer stops, the mouse is released.
    void StopTracking();
    bool IsTitleButtonHeld() const { return FTitleButtonHeld; }
    // Record moving by the indicator with dghRecordMoving: whether a drag
    // may start at a point of a data row's indicator, starting it unless
    // TestOnly.
    virtual bool CheckStartRecordMoving(Integer X, Integer Y, bool TestOnly);
    // The last veto on a starting drag.
    virtual bool CanStartRecordMoving(Integer& SourceRow, Integer& TargetRow, const TPoint& Point) { return true; }
    // Follows the pointer: scrolls past the rows, chooses the target row
    // and moves the line; answers the drop position.
    virtual Integer CalcRecordMoveTarget(Integer Row, const TPoint& Point, bool NoMirror);
    // The drop x and tree level for a row; 0 and -1 outside a tree. The
    // x is read from the reading side.
    virtual Integer GetRecordMoveDropPos(Integer Row, const TPoint& Point, Integer& Level);
    // Ends the drag; with Drop the records move to the target.
    virtual void StopRecordMoving(Integer X, Integer Y, bool Drop);
    // The selected records, else the dragged one, to a data row.
    virtual bool MoveSelectedRecords(Integer TargetDataRow, Integer Level, bool CheckOnly);
    // OnMoveRecords when assigned, else DefaultMoveRecords.
    virtual bool MoveRecords(TBMListQz* BookmarkList, Integer TargetDataRow, bool CheckOnly, Integer Level);
    // Through the memory table, else through the centre with the data set
    // following the moved records.
    virtual bool DefaultMoveRecords(TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly, Integer Level);
    void DrawMoveLine(Integer X, Integer RightEnd);
    void HideMoveLine();
    Integer GetRecordMoveTargetRow() const { return FMoveTargetRow; }
    std::function<bool(TObject* Sender, TBMListQz* BookmarkList, Integer ToRecNo, Integer TreeLevel, bool CheckOnly)>
        OnMoveRecords;
    // The row-panel layout: each column a cell of the panel (panel pixels,
    // its lines InRowLinePos and InRowLineHeight). A cell is sized by its
    // borders, fitted by a double click on its right border and moved by
    // dragging its title.
    // Widens the cell to the nearest cell on any of its lines, or to the
    // panel's edge and one pixel more.
    void RowPanelAutoFitCellWidth(Integer Index);
    // A width sizing by Delta: without Ctrl the right edge snaps to another
    // cell's within 4 pixels; without Shift the cells that ended where this
    // one ended follow.
    void RowPanelSizeCellWidth(Integer Index, Integer Delta, TShiftState Shift);
    // A line sizing by Delta pixels: without Shift the cells whose last
    // line was this one's grow with it.
    void RowPanelSizeCellLines(Integer Index, Integer Delta, TShiftState Shift);
    // Starts moving column Index's title cell: the drag box and the move
    // line show.
    void BeginRowPanelCellSizing(TShiftState Shift, Integer X, Integer Index, Integer Y);
    // Follows the pointer while a cell moves: the target cell and line, the
    // drag box, the move line and the scrolling past the grid's edges.
    void TrackRowPanelCellSizing(TShiftState Shift, Integer X, Integer Y);
    // Shows the move line at the target, or hides it.
    void ShowRowPanelMoveIndicator(bool Show);
    // Ends a cell move; with Accept the moving column takes the target's
    // line and its place among the columns.
    void EndColumnDragToGroupPanel(bool Accept);
    // A press on a record's panel, given to the column whose data cell
    // holds the point.
    void RowPanelDataMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, const TGridCoord& Cell);
    void RowPanelCellMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, const TGridCoord& Cell,
                               TColumnQz* Column);
    // The column whose data cell holds a client point of grid row Row; nil
    // when none.
    TColumnQz* RowPanelDataColumnAt(Integer X, Integer Y, Integer Row);
    // The column whose cell holds a client point of the title row; nil
    // when none.
    TColumnQz* RowPanelColumnAt(const TPoint& Point);
    bool IsRowPanelCellMoving() const { return FPanelMovingCol >= 0 && FPanelMoveStarted; }

private:
    // Row panel.
    TPoint RowPanelOrigin();
    bool RowPanelSizingHit(Integer X, Integer Y, TGridState& State, Integer& Index);
    void RowPanelTitleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    bool RowPanelMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    TRect RowPanelToClient(const TRect& Rect, const TPoint& Origin);
    TRect RowPanelTitleCellRect(TColumnQz* Column);
    TRect RowPanelDataCellRect(TColumnQz* Column, Integer Row);
    bool RowPanelEditButtonHit(TColumnQz* Column, Integer Row, Integer X, Integer Y);
    bool ScrollRowPanelBy(Integer Delta);
    Integer FPanelPressedCol = -1;
    TPoint FPanelMouseOffset;
    TRect FPanelDragRect;
    Integer FPanelLastX = 0;
    Integer FPanelScrollDirection = 0;
    Integer FPanelMovingCol = -1;
    Integer FPanelTargetCol = -1;
    Integer FPanelTargetLine = 0;
    bool FPanelMoveStarted = false;
    TGridState FPanelSizingState = gsNormal;
    Integer FPanelSizingCol = -1;

    bool IsOnHeldTitleButton(Integer X, Integer Y);
    bool IsOnHeldFilterButton(Integer X, Integer Y);
    TRect HeldChipRect();
    void HoldElement(Byte State, Integer Col, Integer DataCol, Integer Level);
    bool FTitleButtonHeld = false;
    Integer FHeldGroupLevel = -1;
    Integer FHeldCol = -1;
    Integer FHeldDataCol = -1;
    bool FHeldPressed = false;
    // Record moving (tracking state 7).
    Integer RecordMoveLineEnd();
    bool CalcMemTableMoveCandidate(Integer Row, const TPoint& Point, Integer DropPos, Integer& Candidate);
    bool CalcDataSetMoveCandidate(Integer Row, const TPoint& Point, Integer& Candidate);
    Integer FMoveSourceRow = -1;
    Integer FMoveSourceLevel = -1;
    Integer FMoveTargetRow = -1;
    Integer FMoveTargetLevel = -1;
    String FMoveBookmark;
    Integer FMoveDropPos = 0;
    bool FMoveLineShown = false;


    // Incremental search, the search panel, the search filter and hints.
public:
    // Searches Text through the centre's locate hook with the hourglass
    // shown; Column nil searches every column. TimeLimit 0 sets no limit.
    // While grouping the found record's group node becomes current.
    virtual bool LocateText(TColumnQz* Column, const String& Text, TTextSearchOptionsQz Options,
                            TTextSearchDirectionQz Direction, TTextSearchMatchQz Matching,
                            TTreeSearchRangeQz TreeRange, Cardinal TimeLimit);
    Integer GetIncSearchTimeout() const { return FIncSearchTimeout; }
    bool IsIncSearchTimerOn() const { return FIncSearchTimerOn; }
    // Timer 2 with IncSearchTimeout when that is 0 or more; its expiry ends
    // the search (also known as StartInplaceSearchTimer and
    // StopInplaceSearchTimer).
    void StartIncSearchTimer();
    void StopIncSearchTimer();
    // Backspace while searching: the buffer loses its last character (a
    // surrogate pair counts as one), the current row repaints and timer 2
    // starts again; nothing is searched.
    void DeleteLastIncSearchChar();

    // The search panel: its text, the searching state (the panel shows
    // while searching and remembers the selected column), placing it and
    // the top area above the titles.
    String GetSearchingText();
    void SetSearchingText(const String& Value);
    void SetSearchingState(bool Value);
    // True when the top area's height changed.
    virtual bool UpdateTopPanels();

    // The search-panel record filter.
    void ApplySearchFilter(const String& Text);
    void CancelSearchFilter();
    // The record test installed as the data set's OnFilterRecord.
    void SearchFilterRecord(TDataSet* DataSet, bool& Accept);
    // Gives the hooked data set its own OnFilterRecord and Filtered back
    // (also known as ReleaseFilterHook).
    void RestoreFilterRecordHandler();
    // Restores when the hooked data set is no longer the grid's, or closed
    // (also known as CheckFilterDataSetChanged).
    void CheckSearchFilterDataSet();
    TDataSet* GetSearchFilterDataSet() const { return FSearchFilterDataSet; }

    // The filter row.
    void ApplyFilter();
    virtual void DefaultApplyFilter();
    void ApplyPendingFilterText();
    // Pushes the open filter editor's text into the filter of column
    // DataCol.
    virtual void ApplyFilterEditorText(Integer DataCol) {}
    void ClearFilter();
    // Row is the last row above the data area.
    bool IsFilterRowCell(Integer ACol, Integer ARow, const TPoint& Point);
    virtual void DefaultApplySorting();
    TNotifyEvent OnApplyFilter;

    // Keeping the current record's screen row across a repositioning.
    virtual void SavePositionByBookmark();
    virtual void RestorePositionByBookmark();
    // KeyFields as the data set's FieldValues takes them.
    virtual void SavePositionByKeyFields(const String& KeyFields);
    virtual void RestorePositionByKeyFields(const String& KeyFields);

    // Found-text highlights painted in cells; the list does not own them.
    void AddHighlightTextParams(TGridHighlightTextParamsQz* Params);
    void RemoveHighlightTextParams(TGridHighlightTextParamsQz* Params);
    const std::vector<TGridHighlightTextParamsQz*>& GetHighlightTextParamsList() const
    {
        return FHighlightTextParamsList;
    }
    void PaintHighlightedText(TCanvas* Canvas, TColumnQz* Column, const TRect& Rect, const String& Text,
                              Integer DX, Integer DY, TAlignment Alignment, bool WordWrap, bool VCenter);

    // While the search panel searches, its text is highlighted in every
    // data cell; so are the texts of the registered highlight parameters
    // in their columns.
    void DrawCellTextHighlights(TAxisBarQz* Bar, const String& Text, Integer DX, Integer DY, TAlignment Alignment,
                                bool WordWrap, const TRect& Rect) override;

    // Hints: the font that carries a cell's font into the tooltip window,
    // made on first use.
    TFont* GetCellHintFont();
    TDBGridQzHintShowPauseEvent OnHintShowPause;
    TDBGridQzDataHintShowEvent OnDataHintShow;

    // Small overrides of the axis grid and small operations.
    void GetBarsPropertyName(String& Name) override;
    // The column of a title cell in row 0 of persistent columns; else nil.
    TAxisBarQz* GetTitleBarAt(Integer ACol, Integer ARow) override;
    bool IsFixed3D() override;
    void GetBarCell(TAxisBarQz* Bar, Integer& ACol, Integer& ARow) override;
    // A lookup column's per-record value cache gets one empty slot per
    // memory-table record, or is emptied.
    void BarLookupChanged(TAxisBarQz* Bar) override;
    // The themed selection frame of a cell; AsRow joins the cells of a row
    // into one frame.
    void PaintThemedCellFrame(Integer ACol, Integer ARow, TGridDrawState State, bool AsRow, const TRect& Rect);
    Integer GetRowCountBelowTitle();
    // The record number of a buffered data row; 0 while the link is
    // inactive.
    Integer GetDataRowRecNo(Integer Row);
    TDBGridQzIndicatorTitleMouseDownEvent OnIndicatorTitleMouseDown;

protected:
    void CMHintShowPause(TMessageView& Message);
    void CMHintShow(TMessageView& Message);
    // Visible, writable columns of an active link; a lookup column counts
    // only its own ReadOnly, a calculated field is no tab stop.
    bool GetTabStops(Integer ACol) override;

private:
    void SearchStep(const String& Candidate, Integer Direction, String& Found);
    String FoundCellText(TColumnQz* Column, bool DisplayText);
    TColumnQz* IncSearchColumn();
    Integer BufferedRowOffset();
    void ScrollCurrentRowTo(Integer Offset);
    void CentreActiveRecord();
    String SearchedColumnText(TColumnQz* Column);
    bool IsSearchSelectedRecord(TDataSet* DataSet);
    void RefilterHookedDataSet(TDataSet* DataSet);
    bool HintCellAt(const TPoint& Point, TGridCoord& Cell, TColumnQz*& Column);
    Integer HintPauseFor(const TPoint& Point);
    void DataCellHint(const TGridCoord& Cell, TColumnQz* Column, THintInfo& Info, TRect Rect);
    bool FooterHintText(const TGridCoord& Cell, TColumnQz* Column, String& Text, TAlignment& Alignment,
                        bool& WordWrap);
    bool TitleHintText(TColumnQz* Column, const TPoint& Point, TRect& Rect, Integer& TextRight, String& Text,
                       TAlignment& Alignment, bool& WordWrap, bool& Vertical);
    void PlaceClippedTextHint(const TRect& Rect, Integer TextRight, const String& Text, TAlignment Alignment,
                              bool WordWrap, bool Mirror, THintInfo& Info);
    String FIncSearchText;
    bool FInIncSearch = false;
    Integer FIncSearchTimeout = -1;
    bool FIncSearchTimerOn = false;
    String FSavedBookmark;
    Integer FSavedRowOffset = 0;
    Variant FSavedKeyValues;
    std::vector<TGridHighlightTextParamsQz*> FHighlightTextParamsList;
    bool FSearching = false;
    String FSearchText;
    TDataSet* FSearchFilterDataSet = nullptr;
    TFilterRecordEvent FSavedFilterRecord;
    bool FSavedFiltered = false;
    Integer FMemTableFilterHandle = 0;
    std::unique_ptr<TFont> FCellHintFont;

    // Tree-view node cells.
public:
    // Paints the indent strips of a data cell of the first column.
    virtual void PaintTreeNodeCell(Integer DataRow, Integer Row, const TRect& Rect, TGridDrawState State);
    // True when (X, Y) lies on a node's indent; unless TestOnly a click on
    // the node's own strip expands or collapses it.
    virtual bool CheckTreeNodeButtonClick(Integer X, Integer Y, bool TestOnly);

protected:
    // No double click on a node's indent.
    bool CanCellDblClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, const TPoint& ClientPt,
                         const TPoint& CellPt) override;

private:
    IMemTreeViewQz* TreeView();
    bool FChangingTreeNode = false;
};

// The text of a record-number cell of the indicator: empty below 1 and on
// the current row while inserting; the number for record 1, the last
// record, the current row and the multiples of a positive Step; for the
// others "-" where the remainder is half an even Step, else a middle dot.
String IndicatorRecNoTextQz(Integer RecNo, Integer RecordCount, bool Current, bool Inserting, Integer Step);

// The published grid the windows place.
class TDBGridQz : public TCustomDBGridQz {
    T_CLASS(TDBGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;
    static void PublishProperties(TPropPublisher& p);
    using TCustomDBGridQz::DblClick;
};

// ===========================================================================
// The drawing style: selection and focus colours of every data grid, the
// frames of fixed cells and the sort-marker glyphs. Also known as
// GridQzStyle.

enum TGridThemeTitleFillElementQz : Byte { gtfeHeaderItemQz, gtfeSplitButtonQz };
DECLARE_ENUM_TYPEINFO(TGridThemeTitleFillElementQz, gtfeHeaderItemQz, gtfeSplitButtonQz)
DECLARE_ENUM_TYPEINFO(TSortMarkerStyleQz, smstDefaultQz, smstClassicQz, smst3DFrameQz, smstFrameQz, smstSolidQz,
                      smstThemeDefinedQz)

using TDBGridQzGetColorEvent = std::function<void(TCustomDBGridQz* Grid, TColor& Color)>;

// What the fixed-cell frame painter is told about one cell.
struct TDBGridCellFrameParamsQz {
    TRect ClipRect;            // painting is clipped to it when not empty
    bool StyleThemed = false;  // a themed fill covers exactly the cell
    TColor Color = clBtnFace;
    TGridCellFillStyleQz FillStyle = cfstSolidQz; // never cfstDefaultQz
    TColor FontColor = clWindowText;
    bool HorzBorder = false;   // draw the bottom border line
    TColor HorzLineColor = clNone;
    bool Pressed = false;
    bool Down = false;
    bool Selected = false;
    TColor SecondColor = clDefault;
    bool Draw3D = false;
    bool VertBorder = false;   // draw the right border line
    TColor VertLineColor = clNone;
};

// What the title painter knows of one title cell, as far as the style's
// title background reads it.
struct TDBGirdDrawTitleStateQz {
    TColor Color = clBtnFace;
    bool Selected = false;
    bool Down = false;
    bool StyleThemed = false;
    TColor FontColor = clWindowText;
    bool BorderInFillStyle = false;
    bool Draw3D = false;
    bool CellBorderInFillStyle = false; // False on the last visible column
    // What the title painters add.
    String Caption;
    bool ThemedFill = false;
    bool FilterButton = false;
    bool ShowSortIndex = true;
    bool Highlighted = false;
    TTextLayout Layout = tlTop;
    TTextOrientationQz Orientation = tohHorizontal;
    TSortMarkerQz SortMarker = smNoneQz;
    bool MultiLineRows = false;
};

class TDBGridQzStyle : public TComponent {
    T_CLASS(TDBGridQzStyle, TComponent)
public:
    explicit TDBGridQzStyle(TComponent* AOwner);
    ~TDBGridQzStyle() override;
    static void PublishProperties(TPropPublisher& p);

    // The virtual operations, in their fixed order.
    virtual bool GetDefaultIsDrawFocusRect();
    // Whether the data cell is drawn highlighted; sets Background and the
    // font colour.
    virtual bool HighlightDataCell(TCustomDBGridQz* Grid, Integer ACol, Integer ARow, Integer DataCol, Integer DataRow,
                                   TGridDrawState State, bool Selected, TColor& Background, TFont* Font);
    // Colours of a selected indicator (Area 0), title, filter or footer cell
    // (Area 1; Kind 0 title, 1 filter row, 2 data, 4 footer).
    virtual bool GetSelectedCellColors(TCustomDBGridQz* Grid, Integer Area, Integer Kind, bool Selected,
                                       TColor& Background, TFont* Font);
    virtual void WndProc(TMessage& Message);
    // Reads the screen's colour count and empties the button bitmap cache.
    virtual void UpdateColorDepth();
    virtual TColor MixLightColor(TColor Color1, TColor Color2, bool Contrast);
    virtual TColor GetColumnFontColor(TColumnQz* Column);
    virtual TColor GetColumnColor(TColumnQz* Column);
    virtual TColor GetSubtitleRowColor(TCustomDBGridQz* Grid);
    virtual TColor GetDefaultSubtitleRowColor(TCustomDBGridQz* Grid);
    virtual TColor GetGroupingPanelColor(TCustomDBGridQz* Grid);
    virtual TColor GetSelectionColor();
    virtual TColor GetSelectionFontColor();
    virtual TColor GetSelectionInactiveColor();
    virtual void GetSortMarkerSize(TCanvas* Canvas, TSortMarkerStyleQz MarkerStyle, TSize& Size);
    virtual Integer GetActualDataCellHorzOffset();
    virtual TTreeViewGlyphStyleQz GetDefaultTreeGlyphStyle();
    virtual void PaintThemedTitleBackground(TCustomDBGridQz* Grid, const TRect& Rect, bool Draw3D,
                                            const TRect& OuterRect, bool Pressed, bool Hot);
    virtual void PaintTitleCellBackground(TCustomDBGridQz* Grid, TCanvas* Canvas, const TRect& CellRect,
                                          bool FillBackground, TRect& ContentRect, TGridDrawState DrawState,
                                          const TDBGirdDrawTitleStateQz& TitleState, const TRect& ClipRect);
    // Fills and frames a fixed cell; ContentRect answers what is left inside.
    virtual void PaintFixedCellFrame(TCustomDBGridQz* Grid, TCanvas* Canvas, const TRect& CellRect,
                                     bool FillBackground, TRect& ContentRect, const TDBGridCellFrameParamsQz& Params);
    virtual void GetSortMarkerColors(TSortMarkerStyleQz MarkerStyle, TColumnQz* Column, TColor& FillColor,
                                     TColor& LineColor, TColor& LightColor, bool Selected);
    virtual void DrawSortMarkerGlyph(TCanvas* Canvas, TSortMarkerStyleQz MarkerStyle, TColor FillColor,
                                     TColor LineColor, TColor LightColor, const TRect& Rect, TSortMarkerQz Marker);
    virtual void GetElementColors(Integer Element, Integer StateFlags, TColor& Color1, TColor& Color2,
                                  TColor& Color3, TColor& Color4);
    // No custom colours: all four $1FFFFFFF.
    virtual void GetCustomElementColors(TColor& Color1, TColor& Color2, TColor& Color3, TColor& Color4);

    // Registers a grid once.
    void AddGrid(TCustomDBGridQz* Grid);
    bool HasGrid(TCustomDBGridQz* Grid) const;
    void RemoveGrid(TCustomDBGridQz* Grid);
    Integer GridCount() const { return Integer(FGrids.size()); }
    // Each registered grid's DrawStyleChanged, in registration order.
    void NotifyGrids();
    void PaintSortMarker(TCanvas* Canvas, TSortMarkerStyleQz MarkerStyle, const TRect& Rect, bool Selected,
                         TSortMarkerQz Marker, TColumnQz* Column);
    bool IsCustomStyleActive() const { return false; }
    // The stored value once assigned, else GetDefaultIsDrawFocusRect.
    bool GetIsDrawFocusRect();
    void SetIsDrawFocusRect(bool Value);
    // A screen with more than 256 colours, as last read.
    static bool IsHighColorDisplay();

    bool GetLuminateSelection() const { return FLuminateSelection; }
    void SetLuminateSelection(bool Value);
    TEditButtonStyleQz GetInTitleFitlerButtonStyle() const { return FInTitleFitlerButtonStyle; }
    void SetInTitleFitlerButtonStyle(TEditButtonStyleQz Value) { FInTitleFitlerButtonStyle = Value; }
    TGridThemeTitleFillElementQz GetThemeTitleFillElement() const { return FThemeTitleFillElement; }
    void SetThemeTitleFillElement(TGridThemeTitleFillElementQz Value) { FThemeTitleFillElement = Value; }
    TColor GetSelectionColorValue() const { return FSelectionColor; }
    void SetSelectionColor(TColor Value);
    TColor GetSelectionFontColorValue() const { return FSelectionFontColor; }
    void SetSelectionFontColor(TColor Value);
    TColor GetSelectionInactiveColorValue() const { return FSelectionInactiveColor; }
    void SetSelectionInactiveColor(TColor Value) { FSelectionInactiveColor = Value; }
    TSortMarkerStyleQz GetSortMarkerStyle() const { return FSortMarkerStyle; }
    void SetSortMarkerStyle(TSortMarkerStyleQz Value);
    bool GetGradientEnabledInClassicTheme() const { return FGradientEnabledInClassicTheme; }
    void SetGradientEnabledInClassicTheme(bool Value);
    Integer GetDataCellHorzOffset() const { return FDataCellHorzOffset; }
    void SetDataCellHorzOffset(Integer Value) { FDataCellHorzOffset = Value; }
    TSortMarkerStyleQz GetDefaultSortMarkerStyle() const { return FDefaultSortMarkerStyle; }
    void SetDefaultSortMarkerStyle(TSortMarkerStyleQz Value) { FDefaultSortMarkerStyle = Value; }
    Integer GetFinishLoadingStatusRenderDuration() const { return FFinishLoadingStatusRenderDuration; }
    void SetFinishLoadingStatusRenderDuration(Integer Value) { FFinishLoadingStatusRenderDuration = Value; }
    Integer GetStartLoadingStatusRenderDuration() const { return FStartLoadingStatusRenderDuration; }
    void SetStartLoadingStatusRenderDuration(Integer Value) { FStartLoadingStatusRenderDuration = Value; }

    TDBGridQzGetColorEvent OnGetSubtitleRowColor;

private:
    // smstDefaultQz as DefaultSortMarkerStyle; the theme-defined marker as
    // the frame, the theme here having no sort arrow.
    TSortMarkerStyleQz ActualMarkerStyle(TSortMarkerStyleQz MarkerStyle) const;
    TColor NearestColor(TCustomDBGridQz* Grid, TColor Color);

    std::vector<TCustomDBGridQz*> FGrids;
    bool FLuminateSelection = true;
    HWND FUtilityWindow = 0;
    bool FIsDrawFocusRect = true;
    TEditButtonStyleQz FInTitleFitlerButtonStyle = ebsDropDownQz;
    TGridThemeTitleFillElementQz FThemeTitleFillElement = gtfeHeaderItemQz;
    TColor FSelectionColor = clDefault;
    TColor FSelectionFontColor = clDefault;
    TColor FSelectionInactiveColor = clDefault;
    TSortMarkerStyleQz FSortMarkerStyle = smstDefaultQz;
    bool FGradientEnabledInClassicTheme = false;
    Integer FDataCellHorzOffset = -1;
    TSortMarkerStyleQz FDefaultSortMarkerStyle = smstFrameQz;
    Integer FFinishLoadingStatusRenderDuration = 500;
    Integer FStartLoadingStatusRenderDuration = 300;
    bool FIsDrawFocusRectAssigned = false;
};

// Made with the grid library, freed at its end; nil once freed.
extern TDBGridQzStyle* DBGridDefaultStyle;
TDBGridQzStyle* GetDBGridDefaultStyle();

// Keeps the top-left corner and swaps width and height.
void TransposeRect(TRect& Rect);
// With the split-button title element the rectangle grows by 1 on every
// side; otherwise Bottom by 2 when WidenBottom and Right by 2 when
// WidenRight.
void AdjustThemedTitleRect(TDBGridQzStyle* Style, TRect& Rect, bool WidenRight, bool WidenBottom);
// The hourglass while a search runs; calls nest.
void StartWaitCursor();
void StopWaitCursor();

// ===========================================================================
// The behaviour centre: what every data grid asks before locating text,
// moving records, filtering, sorting, showing the find dialog or building
// its menus. A data set's features provider is asked first where one is
// registered. Also known as GridQzCenter.

// A shared edit item of the indicator-title menu, carrying its grid.
class TDBGridQzMenuItem : public TMenuItem {
    T_CLASS(TDBGridQzMenuItem, TMenuItem)
public:
    // 1 Cut, 2 Copy, 3 Paste, 4 Delete, 5 Select all; 0 an aggregate item,
    // whose Tag holds the aggregate.
    TDBGridQzMenuItem(TComponent* AOwner, Integer ActionKind) : TMenuItem(AOwner), FActionKind(ActionKind) {}
    Integer GetActionKind() const { return FActionKind; }
    TCustomDBGridQz* GetGrid() const { return FGrid; }
    void SetGrid(TCustomDBGridQz* Value) { FGrid = Value; }
    TGroupFooterColumnItemQz* GetFooterItem() const { return FFooterItem; }
    void SetFooterItem(TGroupFooterColumnItemQz* Value) { FFooterItem = Value; }

private:
    Integer FActionKind;
    TCustomDBGridQz* FGrid = nullptr;
    TGroupFooterColumnItemQz* FFooterItem = nullptr;
};

// A column's entry in the columns submenu.
class TColumnQzMenuItem : public TMenuItem {
    T_CLASS(TColumnQzMenuItem, TMenuItem)
public:
    TColumnQzMenuItem(TComponent* AOwner, TColumnQz* Column) : TMenuItem(AOwner), FColumn(Column) {}
    TColumnQz* GetColumn() const { return FColumn; }

private:
    TColumnQz* FColumn;
};

// The bits of the indicator-title menu set.
enum : Byte {
    itmColumnsQz = 1,
    itmCutQz = 2,
    itmCopyQz = 4,
    itmPasteQz = 8,
    itmDeleteQz = 16,
    itmSelectAllQz = 32,
};

using TDBGridQzCenterGridEvent = std::function<void(TCustomDBGridQz* Grid)>;
using TDBGridQzBuildMenuEvent = std::function<void(TCustomDBGridQz* Grid, TPopupMenu*& Menu)>;
using TDBGridQzCellMouseEvent = std::function<void(TCustomDBGridQz* Grid, const TGridCoord& Cell, bool& Handled,
                                                   TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TDBGridQzFillListValuesEvent =
    std::function<void(TCustomDBGridQz* Grid, TColumnQz* Column, bool& Handled, TStrings* Items)>;
using TDBGridQzLocateTextEvent = std::function<bool(
    TCustomDBGridQz* Grid, const String& FieldName, const String& Text, TTextSearchOptionsQz Options,
    TTextSearchDirectionQz Direction, TTextSearchMatchQz Matching, TTreeSearchRangeQz TreeRange)>;

class TDBGridQzCenter : public TPersistent {
    T_CLASS(TDBGridQzCenter, TPersistent)
public:
    TDBGridQzCenter();
    ~TDBGridQzCenter() override;

    // The virtual operations, in their fixed order.
    // The features provider's locate, else LocateTextInGrid.
    virtual bool DefaultLocateText(TCustomDBGridQz* Grid, const String& FieldName, const String& Text,
                                   TTextSearchOptionsQz Options, TTextSearchDirectionQz Direction,
                                   TTextSearchMatchQz Matching, TTreeSearchRangeQz TreeRange, Cardinal TimeLimit);
    virtual bool DefaultMoveRecords(TCustomDBGridQz* Grid, TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly,
                                    Integer TreeLevel);
    virtual void GetColumnCaption(TCustomDBGridQz* Grid, TColumnQz* Column, String& Caption);
    // The locate hook when set, else DefaultLocateText.
    virtual bool LocateText(TCustomDBGridQz* Grid, const String& FieldName, const String& Text,
                            TTextSearchOptionsQz Options, TTextSearchDirectionQz Direction,
                            TTextSearchMatchQz Matching, TTreeSearchRangeQz TreeRange, Cardinal TimeLimit);
    virtual bool MoveRecords(TCustomDBGridQz* Grid, TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly,
                             Integer TreeLevel);
    virtual void ApplyFilter(TCustomDBGridQz* Grid);
    virtual void ApplyFilterText(TCustomDBGridQz* Grid, const String& Text1, const String& Text2, bool Flag);
    virtual void ApplySorting(TCustomDBGridQz* Grid);
    virtual void ShowFindDialog(TCustomDBGridQz* Grid, const String& Text, bool Option, const String& FieldName);
    // The grid's BuildGlobalPopupMenu.
    virtual void BuildCellContextMenu(TCustomDBGridQz* Grid, TPopupMenu*& Menu, const TDBGridCellContextQz& Context);
    virtual Byte GetDefaultFilterOperator(TCustomDBGridQz* Grid, TColumnQz* Column, Integer ValueKind);
    // 1 for smDownQz, 0 for smUpQz; smNoneQz raises.
    virtual Integer GetSortOrder(TSortMarkerQz Marker);
    // The first marker a click puts on the column.
    virtual TSortMarkerQz GetDefaultSortMarker(TCustomDBGridQz* Grid, TColumnQz* Column);
    virtual Integer GetRecNoWidth(TCustomDBGridQz* Grid);
    virtual bool IsColumnSearchable(TCustomDBGridQz* Grid, TColumnQz* Column);
    virtual bool IsColumnSortable(TCustomDBGridQz* Grid, TColumnQz* Column);
    // The grid's ShowDataGroupFooterMenu.
    virtual void FillGlobalPopupMenu(TCustomDBGridQz* Grid, TPopupMenu* Menu, const TDBGridCellContextQz& Context);
    virtual void BuildIndicatorTitleMenu(TCustomDBGridQz* Grid, TPopupMenu*& Menu);
    virtual void DefaultApplyFilter(TCustomDBGridQz* Grid);
    virtual void DefaultApplySorting(TCustomDBGridQz* Grid);
    // With Menu nil the shared menu, emptied first.
    virtual void DefaultBuildIndicatorTitleMenu(TCustomDBGridQz* Grid, TPopupMenu*& Menu);
    virtual void DefaultCellMouseClick(TCustomDBGridQz* Grid, const TGridCoord& Cell, TMouseButton Button,
                                       TShiftState Shift, Integer X, Integer Y)
    {
    }
    virtual void AddSTFilterSpecialItems(TCustomDBGridQz* Grid, TColumnQz* Column, TStrings* Strings);
    virtual void FillSTFilterListValues(TCustomDBGridQz* Grid, TColumnQz* Column, TStrings* Strings);
    virtual void DefaultIndicatorTitleMouseDown(TCustomDBGridQz* Grid, const TGridCoord& Cell, TMouseButton Button,
                                                TShiftState Shift, Integer X, Integer Y);
    virtual void GetColCellParams(TColumnQz* Column, TAxisColCellParamsQz* Params) {}
    virtual void GetBtnParams(TCustomDBGridQz* Grid, TColumnQz* Column, TCanvas* Canvas,
                              const TDBGirdDrawTitleStateQz& TitleState)
    {
    }
    virtual void IndicatorTitleMouseDown(TCustomDBGridQz* Grid, const TGridCoord& Cell, TMouseButton Button,
                                         TShiftState Shift, Integer X, Integer Y);
    virtual void CheckRowDetailPanelHide(TCustomDBGridQz* Grid, bool& CanHide) {}
    virtual void CheckRowDetailPanelShow(TCustomDBGridQz* Grid, bool& CanShow) {}
    // The distinct values of the column that pass the other columns' filters.
    virtual void DefaultFillSTFilterListValues(TCustomDBGridQz* Grid, TColumnQz* Column, TStrings* Strings);

    // Registers a grid once.
    void AddGrid(TCustomDBGridQz* Grid);
    bool HasGrid(TCustomDBGridQz* Grid) const;
    void RemoveGrid(TCustomDBGridQz* Grid);
    Integer GridCount() const { return Integer(FGrids.size()); }
    // The cell-click hook may handle the click; else DefaultCellMouseClick.
    void CellMouseClick(TCustomDBGridQz* Grid, const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                        Integer X, Integer Y);
    void ColumnMenuItemClick(TObject* Sender);
    void EditMenuItemClick(TObject* Sender);

    Integer GetColWidthsOptimizationTime() const { return FColWidthsOptimizationTime; }
    void SetColWidthsOptimizationTime(Integer Value) { FColWidthsOptimizationTime = Value; }
    Byte GetFilterApplyTriggers() const { return FFilterApplyTriggers; }
    void SetFilterApplyTriggers(Byte Value) { FFilterApplyTriggers = Value; }
    Byte GetIndicatorTitleMenus() const { return FIndicatorTitleMenus; }
    void SetIndicatorTitleMenus(Byte Value) { FIndicatorTitleMenus = Value; }
    // True makes numeric columns search their edit text.
    bool GetSearchNumericEditText() const { return FSearchNumericEditText; }
    void SetSearchNumericEditText(bool Value) { FSearchNumericEditText = Value; }
    // The operators for filter text without its own: slots 0 to 3 serve the
    // value kinds 4, 3, 2 and any other kind.
    Byte GetDefaultFilterOperatorSetting(Integer Slot) const { return FDefaultFilterOperators.at(Slot); }
    void SetDefaultFilterOperatorSetting(Integer Slot, Byte Value) { FDefaultFilterOperators.at(Slot) = Value; }
    bool GetMemTableScrollingAllowed() const { return FMemTableScrollingAllowed; }
    void SetMemTableScrollingAllowed(bool Value) { FMemTableScrollingAllowed = Value; }

    TDBGridQzCenterGridEvent OnApplyFilter;
    TDBGridQzCenterGridEvent OnApplySorting;
    TDBGridQzBuildMenuEvent OnBuildIndicatorTitleMenu;
    TDBGridQzCellMouseEvent OnCellMouseClick;
    TDBGridQzFillListValuesEvent OnFillSTFilterListValues;
    TDBGridQzCellMouseEvent OnIndicatorTitleMouseDown;
    TDBGridQzLocateTextEvent OnLocateText;

private:
    void AddColumnsSubmenu(TCustomDBGridQz* Grid, TPopupMenu* Menu);
    void AddEditItems(TCustomDBGridQz* Grid, TPopupMenu* Menu);
    void CopyDropdownMenu(TPopupMenu* Dropdown, TPopupMenu* Menu);

    Integer FColWidthsOptimizationTime = 2000;
    Byte FFilterApplyTriggers = 0;
    std::vector<TCustomDBGridQz*> FGrids;
    Byte FIndicatorTitleMenus = 63;
    bool FSearchNumericEditText = false;
    std::array<Byte, 4> FDefaultFilterOperators{};
    bool FMemTableScrollingAllowed = true;
};

// Made with the grid library, freed at its end; nil once freed.
extern TDBGridQzCenter* DBGridDefaultCenter;
TDBGridQzCenter* GetDBGridDefaultCenter();
// The indicator-title menu all grids share, owned by the screen; made on
// first use.
TPopupMenu* DBGridQzIndicatorTitlePopupMenu();
// The popup that a right click shows when menus are built on popup, shared
// by all grids and owned by the screen; made on first use.
TPopupMenu* DBGridQzGlobalPopupMenu();
// Frees it (the library's end); the next use makes a new one.
void FreeDBGridQzGlobalPopupMenu();
// Frees the shared menus and their shared items (the library's end).
void FreeDBGridQzSharedMenus();

// ===========================================================================
// The filter row's settings (the grid's STFilter) and the items of the
// title-filter value lists.

// The operators of a column filter's conditions.
enum TSTFilterOperatorQz : Byte {
    stfoNoneQz, stfoEqualQz, stfoNotEqualQz, stfoGreaterQz, stfoLessQz, stfoGreaterOrEqualQz, stfoLessOrEqualQz,
    stfoLikeQz, stfoNotLikeQz, stfoInQz, stfoNotInQz, stfoNullQz, stfoNotNullQz, stfoAndQz, stfoOrQz, stfoValueQz,
    stfoEqualNullQz, stfoNotEqualNullQz
};

// The parsed filter of one column: at most two conditions joined by AND
// or OR.
struct TSTFilterExpressionQz {
    Byte DataKind = 0;
    TSTFilterOperatorQz FirstOp = stfoNoneQz;
    Variant FirstValue = Null();
    TSTFilterOperatorQz Connective = stfoNoneQz;
    TSTFilterOperatorQz SecondOp = stfoNoneQz;
    Variant SecondValue = Null();
};

// A column's filter: the field it filters on, an optional list source of
// its values and the parsed expression. The parser and the filter row
// come later; the expression is set directly until then.
class TSTColumnFilterQz : public TPersistent {
    T_CLASS(TSTColumnFilterQz, TPersistent)
public:
    explicit TSTColumnFilterQz(TColumnQz* Column);
    ~TSTColumnFilterQz() override;
    // Copies DataField, Visible, KeyField, ListField and ListSource.
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;
    TColumnQz* GetColumn() const { return FColumn; }

    String GetDataField() const { return FDataField; }
    void SetDataField(const String& Value) { FDataField = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    String GetKeyField() const { return FKeyField; }
    void SetKeyField(const String& Value) { FKeyField = Value; }
    String GetListField() const { return FListField; }
    void SetListField(const String& Value) { FListField = Value; }
    TDataSource* GetListSource() const { return FListLink->GetDataSource(); }
    void SetListSource(TDataSource* Value) { FListLink->SetDataSource(Value); }
    TSTFilterExpressionQz& Expression() { return FExpression; }

    // A new value list over the list data set's ListField (the column's
    // FieldName when empty); nil unless the grid's link is active and the
    // list source has a data set with that field.
    std::shared_ptr<IMemTableDataFieldValueListQz> GetListValues();
    // The value list the column's title-filter list was filled from.
    std::shared_ptr<IMemTableDataFieldValueListQz> GetValueListSource() const { return FValueListSource; }
    void SetValueListSource(std::shared_ptr<IMemTableDataFieldValueListQz> Value) { FValueListSource = Value; }

private:
    TColumnQz* FColumn;
    String FDataField;
    bool FVisible = true;
    String FKeyField;
    String FListField;
    std::unique_ptr<TDataLink> FListLink;
    TSTFilterExpressionQz FExpression;
    std::shared_ptr<IMemTableDataFieldValueListQz> FValueListSource;
};

DECLARE_ENUM_TYPEINFO(TSTFilterLocationQz, stflUnderTitleFilterQz, stflInTitleFilterQz)
DECLARE_ENUM_TYPEINFO(TDBGridFilterButtonDrawTimeQz, fbdtAlwaysQz, fbdtWhenRowHotQz, fbdtWhenCellHotQz)

class TSTDBGridQzFilter : public TPersistent {
    T_CLASS(TSTDBGridQzFilter, TPersistent)
public:
    explicit TSTDBGridQzFilter(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);
    // Copies Visible and Local.
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    TSTFilterLocationQz GetLocation() const { return FLocation; }
    void SetLocation(TSTFilterLocationQz Value) { FLocation = Value; }
    bool GetLocal() const { return FLocal; }
    void SetLocal(bool Value) { FLocal = Value; }
    TDBGridFilterButtonDrawTimeQz GetFilterButtonDrawTime() const { return FFilterButtonDrawTime; }
    void SetFilterButtonDrawTime(TDBGridFilterButtonDrawTimeQz Value);
    // The assigned value, else Local.
    bool GetInstantApply() const { return FInstantApplyAssigned ? FInstantApply : FLocal; }
    void SetInstantApply(bool Value);
    bool IsInstantApplyStored() const { return FInstantApplyAssigned; }
    // The filter row's content height: RowHeight plus RowLines lines of the
    // filter font when either is set; else the data-row height while the
    // filter font has the grid font's size, or one line of the filter font
    // with the grid's text margin.
    Integer GetRowHeight() const;
    // The RowHeight property: pixels added to the RowLines lines.
    Integer GetRowHeightValue() const { return FRowHeight; }
    void SetRowHeight(Integer Value);
    Integer GetRowLines() const { return FRowLines; }
    void SetRowLines(Integer Value);
    // clDefault until set: the window colour blended 8/255 toward the
    // grid's FixedColor.
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TColor GetActualColor() const;
    // A copy of the grid's font in clBlue while ParentFont.
    TFont* GetFont() const { return FFont.GetFont(); }
    void SetFont(TFont* Value) { FFont.SetFont(Value); }
    bool GetParentFont() const { return FFont.GetParentFont(); }
    void SetParentFont(bool Value);
    bool IsFontStored() const { return !GetParentFont(); }
    void RefreshParentFont();
    // clDefault until set: the grid lines' dark colour.
    TColor GetHorzLineColor() const;
    void SetHorzLineColor(TColor Value);
    TColor GetVertLineColor() const;
    void SetVertLineColor(TColor Value);
    bool IsHorzLineColorStored() const { return FHorzLineColor != clDefault; }
    bool IsVertLineColorStored() const { return FVertLineColor != clDefault; }
    // The height of the drop-down button in the filter cells.
    Integer GetButtonHeight() const { return FButtonHeight; }
    // From the row height and the grid's edit-button width.
    void UpdateButtonHeight();
    // While locked the grid neither moves nor closes the filter editor.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    bool IsUpdating() const { return FUpdateCount > 0; }

private:
    TCustomDBGridQz* FGrid;
    bool FVisible = false;
    TSTFilterLocationQz FLocation = stflUnderTitleFilterQz;
    TDBGridFilterButtonDrawTimeQz FFilterButtonDrawTime = fbdtAlwaysQz;
    bool FLocal = false;
    bool FInstantApply = false;
    bool FInstantApplyAssigned = false;
    Integer FUpdateCount = 0;
    TColor FColor = clDefault;
    TDBGridParamsFontQz FFont;
    TColor FHorzLineColor = clDefault;
    TColor FVertLineColor = clDefault;
    Integer FButtonHeight = 0;
    Integer FRowHeight = 0;
    Integer FRowLines = 0;
};

// The base of the items the title-filter lists carry with their lines;
// none of them takes the focus. Their actions come with the filter row.
class TDBGridFilterPopupListboxItemQz : public TPopupListboxItemQz {
    T_CLASS(TDBGridFilterPopupListboxItemQz, TPopupListboxItemQz)
public:
    explicit TDBGridFilterPopupListboxItemQz(Integer Kind = 0) : FKind(Kind) {}
    Integer GetKind() const { return FKind; }
    bool CanFocus() override { return false; }

private:
    Integer FKind;
};

// Kind 2 descending, kind 1 ascending.
class TPopupListboxItemQzSort : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzSort, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool IsValueItem() override { return false; }
};

class TPopupListboxItemQzLine : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzLine, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool IsValueItem() override { return false; }
};

// Kind 0 clear the filter, 1 all, 2 empty, 3 not empty, 4 custom, 5 apply.
class TPopupListboxItemQzSpec : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzSpec, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool IsValueItem() override { return false; }
};

// A value line; the list stays open after it is chosen.
class TPopupListboxItemQzData : public TDBGridFilterPopupListboxItemQz {
    T_CLASS(TPopupListboxItemQzData, TDBGridFilterPopupListboxItemQz)
public:
    using TDBGridFilterPopupListboxItemQz::TDBGridFilterPopupListboxItemQz;
    bool CloseOnExecute(TCustomListboxQz*, Integer) override { return false; }
};

// The shared items, made with the library: the sort item of a kind (2
// descending, 1 ascending), the line, the special item of a kind (0 to 5)
// and the value item.
TPopupListboxItemQzSort* GetPopupListboxItemQzSort(Integer Kind);
TPopupListboxItemQzLine* GetPopupListboxItemQzLine();
TPopupListboxItemQzSpec* GetPopupListboxItemQzSpec(Integer Kind);
TPopupListboxItemQzData* GetPopupListboxItemQzData();
