// The data grid: TCustomDBGridQz on the axis grid, its columns with titles,
// sort markers and footers, the column list, the line parameters and
// column defaults it owns, and the published TDBGridQz the application's
// windows place. The state that the drawing style and the behaviour
// centre ask the grid about comes as virtual operations with neutral
// answers until the features that own that state exist.
//
// Other names of the same operations: BuildSortMarkedList is
// RebuildSortMarkedColumns; CanCutSelection, CanCopySelection and
// CanPasteSelection are CanCut, CanCopy and CanPaste.
#pragma once

#include "DBAxisGridsQz.h"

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

enum TGridEditActionQz { geaCutQz, geaCopyQz, geaPasteQz, geaDeleteQz, geaSelectAllQz };
using TGridEditActionsQz = Set<TGridEditActionQz>;

enum TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };

enum TSortMarkerQz : Byte { smNoneQz, smDownQz, smUpQz };
enum TSortMarkerStyleQz : Byte {
    smstDefaultQz, smstClassicQz, smst3DFrameQz, smstFrameQz, smstSolidQz, smstThemeDefinedQz
};
enum TGridCellFillStyleQz : Byte { cfstDefaultQz, cfstThemedQz, cfstSolidQz, cfstGradientQz };
enum TSTFilterLocationQz : Byte { stflUnderTitleFilterQz, stflInTitleFilterQz };
// How Tab moves through the cells of the row panel.
enum TRowPanelTabNavigationQz : Byte { rpntUpToDownPriorityQz, rpntLeftToRightPriorityQz };

class TColumnQz;
class TCustomDBGridQz;
class TDBGridColumnsQz;
class TDBGridQzStyle;
class TDBGridQzCenter;

using TDBGridClickEventQz = std::function<void(TColumnQz* Column)>;

// ---------------------------------------------------------------------------
// A column's footer: a static text shown when ValueType is fvtStaticText.

class TColumnFooterQz : public TCollectionItem {
    T_CLASS(TColumnFooterQz, TCollectionItem)
public:
    explicit TColumnFooterQz(TCollection* Collection);

    String GetValue() const { return FValue; }
    void SetValue(const String& Value) { FValue = Value; }
    TFooterValueType GetValueType() const { return FValueType; }
    void SetValueType(TFooterValueType Value) { FValueType = Value; }

private:
    String FValue;
    TFooterValueType FValueType = fvtNon;
};

// A column's extra footers.
class TColumnFootersQz : public TCollection {
    T_CLASS(TColumnFootersQz, TCollection)
public:
    TColumnFootersQz(TColumnQz* Column, TClass ItemClass) : TCollection(ItemClass), FColumn(Column) {}
    TPersistent* GetOwner() const override;
    TColumnQz* GetColumn() const { return FColumn; }
    TColumnFooterQz* GetItem(Integer Index) const { return static_cast<TColumnFooterQz*>(TCollection::GetItem(Index)); }

private:
    TColumnQz* FColumn;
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

    TColumnQz* GetColumn() const;
    TSortMarkerQz GetSortMarker() const { return FSortMarker; }
    Integer GetSortIndex() const { return FSortIndex; }

private:
    Integer FSortIndex = 0;
    TSortMarkerQz FSortMarker = smNoneQz;
};

class TColumnQz : public TBaseColumnQz {
    T_CLASS(TColumnQz, TBaseColumnQz)
public:
    explicit TColumnQz(TCollection* Collection);
    ~TColumnQz() override;

    TCustomDBGridQz* GetGrid() const;
    TColumnTitleQz* GetTitle() const { return static_cast<TColumnTitleQz*>(TAxisBarQz::GetTitle()); }
    TColumnFooterQz* GetFooter() const { return FFooter.get(); }
    TColumnFootersQz* GetFooters() const { return FFooters.get(); }

    bool GetAutoFitColWidth() override { return FAutoFitColWidth; }
    Integer GetWidth() override;
    void SetAutoFitColWidth(bool Value) override;
    void SetMaxWidth(Integer Value) override;
    void SetMinWidth(Integer Value) override;
    void SetWidth(Integer Value) override;
    Integer GetMaxWidth() const { return FMaxWidth; }
    Integer GetMinWidth() const { return FMinWidth; }

    TAxisBarTitleQz* CreateTitle() override;
    void SetTextArea(TRect& Rect) override;
    void GetColCellParams(bool Editing, TAxisColCellParamsQz* Params) override;

    // The virtual operations the column adds, in their fixed order.
    virtual TColumnFooterQz* CreateFooter();
    virtual TColumnFootersQz* CreateFooters();

protected:
    bool FAutoFitColWidth = true;
    Integer FMaxWidth = 0;
    Integer FMinWidth = 0;
    Integer FWidth = 0;

private:
    std::unique_ptr<TColumnFooterQz> FFooter;
    std::unique_ptr<TColumnFootersQz> FFooters;
};

// The published column of the data grid.
class TDBGridColumnQz : public TColumnQz {
    T_CLASS(TDBGridColumnQz, TColumnQz)
public:
    using TColumnQz::TColumnQz;
};

// The grid's Columns.
class TDBGridColumnsQz : public TBaseColumnsQz {
    T_CLASS(TDBGridColumnsQz, TBaseColumnsQz)
public:
    TDBGridColumnsQz(TCustomDBGridQz* Grid, TClass ItemClass);

    TCustomDBGridQz* GetGrid() const;
    TDBGridColumnQz* Add() { return static_cast<TDBGridColumnQz*>(TCollection::Add()); }
    TDBGridColumnQz* GetColumn(Integer Index) const
    {
        return static_cast<TDBGridColumnQz*>(TCollection::GetItem(Index));
    }
};

// The grid-level column defaults.
class TColumnDefValuesQz : public TCustomColumnDefValuesQz {
    T_CLASS(TColumnDefValuesQz, TCustomColumnDefValuesQz)
public:
    using TCustomColumnDefValuesQz::TCustomColumnDefValuesQz;
};

// ---------------------------------------------------------------------------
// Settings objects of the grid.

// The line parameters: data lines follow the grid's dgRowLines and
// dgColLines unless stored.
class TDBGridLineParamsQz : public TDBAxisGridLineParamsQz {
    T_CLASS(TDBGridLineParamsQz, TDBAxisGridLineParamsQz)
public:
    explicit TDBGridLineParamsQz(TCustomDBGridQz* Grid);

    bool DefaultDataHorzLines() override;
    bool DefaultDataVertLines() override;
    // The set scheme; for glcsDefaultQz themed titles give glcsThemedQz,
    // else themes or a flat grid give glcsFlatQz, else glcsClassicQz.
    TDBGridLinesColorSchemeQz GetActualColorScheme() override;

private:
    TCustomDBGridQz* FGrid;
};

struct TDBGridFooterParamsQz {
    TColor Color = clWindow;
};

// ---------------------------------------------------------------------------
// The data grid.

class TCustomDBGridQz : public TCustomDBAxisGridQz {
    T_CLASS(TCustomDBGridQz, TCustomDBAxisGridQz)
public:
    explicit TCustomDBGridQz(TComponent* AOwner);
    ~TCustomDBGridQz() override;

    TDBGridColumnsQz* GetColumns() { return static_cast<TDBGridColumnsQz*>(GetAxisBars()); }
    void SetColumns(TDBGridColumnsQz* Value) { GetColumns()->Assign(Value); }
    TColumnDefValuesQz* GetColumnDefValues() { return static_cast<TColumnDefValuesQz*>(GetAxisBarDefValues()); }
    TDBGridLineParamsQz* GetGridLineParams() { return static_cast<TDBGridLineParamsQz*>(GetGridLineColors()); }

    TDBGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TDBGridOptions Value);
    TDBGridQzOptions GetOptionsQz() const { return FOptionsQz; }
    void SetOptionsQz(TDBGridQzOptions Value);
    TDBGridQzIndicatorOptions GetIndicatorOptions() const { return FIndicatorOptions; }
    void SetIndicatorOptions(TDBGridQzIndicatorOptions Value) { FIndicatorOptions = Value; }
    bool GetAutoFitColWidths() const { return FAutoFitColWidths; }
    void SetAutoFitColWidths(bool Value) { FAutoFitColWidths = Value; }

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

    // Grid columns in front of the data columns.
    Integer GetIndicatorColCount() const { return 1; }
    Integer RawToDataColumn(Integer Col) const { return Col - GetIndicatorColCount(); }
    Integer DataToRawColumn(Integer Index) const { return Index + GetIndicatorColCount(); }

    // Settings of later features, stored until their objects exist.
    TFont* GetTitleFont() override { return FTitleFont.get(); }
    void SetTitleFont(TFont* Value) override { FTitleFont->Assign(Value); }
    TColor GetEvenRowColor() const { return FEvenRowColor; }
    void SetEvenRowColor(TColor Value) { FEvenRowColor = Value; }
    TColor GetOddRowColor() const { return FOddRowColor; }
    void SetOddRowColor(TColor Value) { FOddRowColor = Value; }
    TDBGridFooterParamsQz& FooterParams() { return FFooterParams; }
    Integer GetFooterRowCount() const { return FFooterRowCount; }
    void SetFooterRowCount(Integer Value) { FFooterRowCount = Value; }

    TDBGridClickEventQz OnCellClick;

    Integer GetSelectedIndex() override;
    void SetSelectedIndex(Integer Value) override;

    // State of later features, neutral until they exist.
    virtual TDBGridQzSelectionType GetSelectionType() { return gstNon; }
    virtual Integer GetTopDataOffset();
    virtual Integer GetTitleRowCount();
    virtual Integer GetFilterRowCount() { return 0; }
    virtual bool GetSearchingState() { return false; }
    // The data column of the search panel's current match, -1 when none.
    virtual Integer GetSearchMatchColumn() { return -1; }
    virtual bool IsFilterEditing() { return false; }
    virtual void SetFilterEditing(bool Value) {}
    virtual bool IsThemedSelectionState(Integer ACol, Integer ARow, TGridDrawState State, Integer DataRow,
                                        Integer DataCol)
    {
        return false;
    }
    virtual bool CanCutSelection() { return false; }
    virtual bool CanCopySelection() { return false; }
    virtual bool CanPasteSelection() { return false; }
    virtual bool CanSelectAll() { return false; }
    virtual bool CanDeleteSelection() { return false; }
    // Width plus the grouping indent for the first visible column; 0 for
    // an invisible column.
    virtual Integer ColumnWidthToGridWidth(TColumnQz* Column, Integer Width);
    virtual bool IsTitleMultiTitle() { return false; }
    virtual TCustomImageList* GetTitleImages() { return nullptr; }
    virtual TGridCellFillStyleQz GetTitleActualFillStyle() { return cfstSolidQz; }
    virtual TColor GetTitleActualHorzLineColor() { return GetGridLineColors()->GetDarkColor(); }
    virtual TColor GetTitleActualVertLineColor() { return GetGridLineColors()->GetDarkColor(); }
    virtual TColor GetTitleSecondColor() { return clDefault; }
    virtual bool IsTitleSecondColorStored() { return false; }
    virtual TSortMarkerStyleQz GetTitleSortMarkerStyle() { return smstDefaultQz; }
    virtual TColor GetFooterColor() { return FFooterParams.Color; }
    virtual bool GetIndicatorTitleUseGlobalMenu() { return true; }
    virtual TPopupMenu* GetIndicatorTitleDropdownMenu() { return nullptr; }
    virtual TGridEditActionsQz GetEditActions() { return {}; }
    virtual bool IsRowPanelActive() { return false; }
    virtual TRowPanelTabNavigationQz GetRowPanelTabNavigation() { return rpntUpToDownPriorityQz; }
    virtual bool IsGroupingActive() { return false; }
    virtual Integer GetGroupingIndent() { return 0; }
    virtual bool IsRowDetailPanelActive() { return false; }
    Integer GetCellTreeIndent() override { return 0; }
    virtual bool IsAutoFitColWidths();

    // Fires OnCellClick.
    virtual void CellClick(TColumnQz* Column, TMouseButton Button);

    TGridAxisBarsQz* CreateAxisBars() override;
    TAxisBarDefValuesQz* CreateAxisBarDefValues() override;

protected:
    TGridLineColorsQz* CreateGridLineColors() override;

private:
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
    std::unique_ptr<TFont> FTitleFont;
    TColor FEvenRowColor = clWindow;
    TColor FOddRowColor = clWindow;
    TDBGridFooterParamsQz FFooterParams;
    Integer FFooterRowCount = 0;
};

// The published grid the windows place.
class TDBGridQz : public TCustomDBGridQz {
    T_CLASS(TDBGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;
    using TCustomDBGridQz::DblClick;
};
