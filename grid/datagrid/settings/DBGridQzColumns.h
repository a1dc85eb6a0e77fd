// The data grid's columns: footers, titles with sort markers, the column
// and the column list, and the grid-level column defaults.
#pragma once

#include "DBGridQzTypes.h"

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
public:
    // Set by the data grid for each data cell before its events: the cell,
    // whether it gets a 3D frame, and the text margins across and down.
    TRect CellRect;
    bool Draw3D = false;
    Integer HorzMargin = 0;
    Integer VertMargin = 0;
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
    static void PublishProperties(TPropPublisher& p);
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
    // Assigned and not the default width (which may bind the field).
    bool IsWidthStored() const;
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

    // The cell of the column in the row-panel layout: the title and footer
    // cell, and the data cell's left edge and width.
    struct TRowPanelCellQz {
        Integer Left = 0, Top = 0, Width = 0, Height = 0;
        Integer DataLeft = 0, DataWidth = 0;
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
    TDBGridQzFillSTFilterListValuesEvent OnFillSTFilterListValues;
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
    // Group key events, asked before the level's.
    TDBGridQzColumnGroupGetKeyValueEvent OnGroupGetKeyValue;
    TDBGridQzDataGroupGetKeyValueAsTextEvent OnGroupGetKeyValueAsText;

    // Overrides of the bar; binding the field re-binds the footers.
    TField* GetField() override;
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
    // The field the footers' aggregates were last bound with.
    TField* FFooterField = nullptr;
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
    // The bar's properties and the column's own.
    static void PublishProperties(TPropPublisher& p);
    // The in-memory table's records changed at Index: Kind 0 inserted, 1
    // changed, 2 deleted, 4 the lookup changed as a whole.
    void LookupDataChanged(Integer Index, Integer Kind);
};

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

    // Lays the columns out as the grid's row panel: each cell on its lines,
    // right of the cells before it on any of them; the panel's size too.
    void ArrangeRowPanelCells();
    // Scales every cell's both edges by To / From, then lays out again.
    void ScaleRowPanelCells(Integer From, Integer To);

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
    static void PublishProperties(TPropPublisher& p);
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
    static void PublishProperties(TPropPublisher& p);
    TColumnTitleDefValuesQz* GetTitle() { return static_cast<TColumnTitleDefValuesQz*>(TAxisBarDefValuesQz::GetTitle()); }
    TAxisBarCaptionDefValuesQz* CreateTitleDefValues() override;
    // The footer defaults; the setter copies.
    TColumnFooterDefValuesQz* GetFooter() const { return FFooter.get(); }
    void SetFooter(TColumnFooterDefValuesQz* Value) { FFooter->Assign(Value); }

private:
    std::unique_ptr<TColumnFooterDefValuesQz> FFooter = std::make_unique<TColumnFooterDefValuesQz>();
};
