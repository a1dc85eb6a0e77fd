// The data grid's behaviour centre.
#pragma once

#include "DBGridQzTypes.h"

// The behaviour centre: what every data grid asks before locating text,
// moving records, filtering, sorting, showing the find dialog or building
// its menus. A data set's features provider is asked first where one is
// registered. Also known as GridQzCenter.

using TDBGridQzCenterGridEvent = std::function<void(TCustomDBGridQz* Grid)>;
using TDBGridQzBuildMenuEvent = std::function<void(TCustomDBGridQz* Grid, TPopupMenu*& Menu)>;
using TDBGridQzCellMouseEvent = std::function<void(TCustomDBGridQz* Grid, const TGridCoord& Cell, bool& Handled,
                                                   TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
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
    // What a bare operand in a column's filter text means (also called
    // GetSTFilterDefaultOperator): 1 for a lookup column or a filter with a
    // KeyField, else the configured default for the value kind.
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
    // Also called FillSTFilterSpecialItems and FillSTFilterValues.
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
    // The text of a column's grouping-panel chip: its title caption.
    virtual String GroupPanelCaption(TCustomDBGridQz* Grid, TColumnQz* Column);
    // Grouping takes the column kinds a search takes.
    virtual bool CanGroupByColumn(TCustomDBGridQz* Grid, TColumnQz* Column);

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

    // The time budget of fitting a column's width, in milliseconds; also
    // a grid without a centre's.
    static constexpr Integer DefaultColWidthsOptimizationTime = 2000;
    Integer GetColWidthsOptimizationTime() const { return FColWidthsOptimizationTime; }
    void SetColWidthsOptimizationTime(Integer Value) { FColWidthsOptimizationTime = Value; }
    Byte GetFilterApplyTriggers() const { return FFilterApplyTriggers; }
    void SetFilterApplyTriggers(Byte Value) { FFilterApplyTriggers = Value; }
    // The trigger that applies the filter when a filter value list closes
    // accepted, or a special line of it is chosen.
    static constexpr Byte FilterApplyOnCloseUp = 1;
    bool CloseUpAppliesFilter() const { return (FFilterApplyTriggers & FilterApplyOnCloseUp) != 0; }
    Byte GetIndicatorTitleMenus() const { return FIndicatorTitleMenus; }
    void SetIndicatorTitleMenus(Byte Value) { FIndicatorTitleMenus = Value; }
    // True makes numeric columns search their edit text.
    bool GetSearchNumericEditText() const { return FSearchNumericEditText; }
    void SetSearchNumericEditText(bool Value) { FSearchNumericEditText = Value; }
    // True makes the text and Unicode-text exports write numeric columns'
    // edit text (never the CSV export).
    bool GetExportNumericEditText() const { return FExportNumericEditText; }
    void SetExportNumericEditText(bool Value) { FExportNumericEditText = Value; }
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
    TDBGridQzFillSTFilterListValuesEvent OnFillSTFilterListValues;
    TDBGridQzCellMouseEvent OnIndicatorTitleMouseDown;
    TDBGridQzLocateTextEvent OnLocateText;

private:
    void AddColumnsSubmenu(TCustomDBGridQz* Grid, TPopupMenu* Menu);
    void AddEditItems(TCustomDBGridQz* Grid, TPopupMenu* Menu);
    void CopyDropdownMenu(TPopupMenu* Dropdown, TPopupMenu* Menu);

    Integer FColWidthsOptimizationTime = DefaultColWidthsOptimizationTime;
    Byte FFilterApplyTriggers = 0;
    std::vector<TCustomDBGridQz*> FGrids;
    Byte FIndicatorTitleMenus = 63;
    bool FSearchNumericEditText = false;
    std::array<Byte, 4> FDefaultFilterOperators{};
    bool FMemTableScrollingAllowed = true;
    bool FExportNumericEditText = false;
};

// Made with the grid library, freed at its end; nil once freed.
extern TDBGridQzCenter* DBGridDefaultCenter;
TDBGridQzCenter* GetDBGridDefaultCenter();
