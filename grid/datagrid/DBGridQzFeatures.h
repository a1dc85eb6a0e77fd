// The data grid's feature objects: row panel, grouping with its event
// parameter objects, row detail panel and search panel. Not built yet: each
// is inactive and invisible and offers what the grid reads of it; tests
// switch one on to reach the grid's paths behind it.
#pragma once

#include "Controls.h"
#include "Variants.h"

#include <functional>
#include <memory>
#include <vector>

class TCustomDBGridQz;
class TColumnQz;

// The record laid out as a panel of cells in one grid row.
class TGridRowPanelQz : public TPersistent {
    T_CLASS(TGridRowPanelQz, TPersistent)
public:
    explicit TGridRowPanelQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    TPersistent* GetOwner() const override;
    bool GetActive() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    // The panel's width and the height of one of its lines, in pixels,
    // as the panel's layout leaves them.
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    Integer GetLineHeight() const { return FLineHeight; }
    void SetLineHeight(Integer Value) { FLineHeight = Value; }

private:
    TCustomDBGridQz* FGrid;
    bool FActive = false;
    Integer FWidth = 0;
    Integer FLineHeight = 18;
};

// A row of the flat group tree.
enum TGroupDataTreeNodeKindQz : Byte { dntDataRecordQz, dntDataGroupQz, dntDataGroupFooterQz };

struct TGroupDataTreeNodeQz {
    TGroupDataTreeNodeKindQz Kind = dntDataRecordQz;
    // The record's index in the memory table's view (records only).
    Integer RecordIndex = -1;
};

// The aggregate a group-footer cell shows.
enum TGroupFooterValueTypeQz : Byte { gfvNonQz, gfvSumQz, gfvAvgQz, gfvCountQz, gfvMaxQz, gfvMinQz };

// A column's cell in the group footers.
class TGroupFooterColumnItemQz : public TObject {
    T_CLASS(TGroupFooterColumnItemQz, TObject)
public:
    explicit TGroupFooterColumnItemQz(TColumnQz* Column = nullptr) : FColumn(Column) {}
    TColumnQz* GetColumn() const { return FColumn; }
    // The user may choose the aggregate from the cell's menu.
    bool GetRunTimeCustomizable() const { return FRunTimeCustomizable; }
    void SetRunTimeCustomizable(bool Value) { FRunTimeCustomizable = Value; }
    TGroupFooterValueTypeQz GetValueType() const { return FValueType; }
    void SetValueType(TGroupFooterValueTypeQz Value) { FValueType = Value; }

private:
    TColumnQz* FColumn;
    bool FRunTimeCustomizable = true;
    TGroupFooterValueTypeQz FValueType = gfvNonQz;
};

// A group footer: one row of aggregates under every group.
class TGridDataGroupFooterQz : public TObject {
    T_CLASS(TGridDataGroupFooterQz, TObject)
};

// Asked for a group-footer cell's total, first the column's and then the
// grid's; a handler that sets Processed keeps the default.
using TGridDataGroupFooterItemAggregateValueEvent = std::function<void(
    TCustomDBGridQz* Grid, TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
    TGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue, TGroupDataTreeNodeQz* Node, bool& Processed)>;
using TGridDataGroupFooterItemFinalizeValueEvent =
    std::function<void(TCustomDBGridQz* Grid, TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                       TGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue, bool& Processed)>;
using TGridDataGroupFooterItemToDisplayTextEvent = std::function<void(
    TCustomDBGridQz* Grid, TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
    TGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue, String& DisplayValue, bool& Processed)>;

// Grouping: its levels, group rows, group footers and the flat tree the
// grid shows. The stand-in keeps a flat tree and footer heights that tests
// set.
class TDBGridQzDataGroupsQz : public TPersistent {
    T_CLASS(TDBGridQzDataGroupsQz, TPersistent)
public:
    explicit TDBGridQzDataGroupsQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    TPersistent* GetOwner() const override;
    bool GetActive() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    // Grouping works: active with its levels in place.
    bool IsGroupingWorks() const { return FActive; }

    // The group footers shown under every group, with their heights.
    Integer GetVisibleGroupFooterCount() const { return Integer(FGroupFooterHeights.size()); }
    Integer GetGroupFooterHeight(Integer Index) const { return FGroupFooterHeights.at(std::size_t(Index)); }
    void SetGroupFooterHeights(const std::vector<Integer>& Value) { FGroupFooterHeights = Value; }

    // The visible rows of the group tree.
    Integer GetFlatVisibleCount() const { return Integer(FFlatNodes.size()); }
    TGroupDataTreeNodeQz* GetFlatNode(Integer Index) { return &FFlatNodes.at(std::size_t(Index)); }
    // The flat row of a record's node; -1 when no row shows the record.
    Integer GetFlatIndexOfRecord(Integer RecordIndex) const;
    void SetFlatNodes(const std::vector<TGroupDataTreeNodeQz>& Value) { FFlatNodes = Value; }

    // The cell of a column in the group footers; made on first use.
    TGroupFooterColumnItemQz* GetFooterColumnItem(TColumnQz* Column);

    // A level grouping by a removed column loses the column; so does its
    // group-footer cell.
    void ColumnRemoved(TColumnQz* Column);
    // Drops the record rows, and the groups left without records.
    void ClearDataNodes() { FFlatNodes.clear(); }
    void RemoveEmptyGroups() {}

private:
    TCustomDBGridQz* FGrid;
    bool FActive = false;
    std::vector<Integer> FGroupFooterHeights;
    std::vector<TGroupDataTreeNodeQz> FFlatNodes;
    std::vector<std::unique_ptr<TGroupFooterColumnItemQz>> FFooterColumnItems;
};

// What the grouping events are told about a group row and a group footer.
class TGroupRowParamsQz : public TObject {
    T_CLASS(TGroupRowParamsQz, TObject)
};

class TGroupFooterParamsQz : public TObject {
    T_CLASS(TGroupFooterParamsQz, TObject)
};

// The panel shown under the current row, and its window, the grid's only
// streamed child.
class TRowDetailPanelQz : public TPersistent {
    T_CLASS(TRowDetailPanelQz, TPersistent)
public:
    explicit TRowDetailPanelQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    TPersistent* GetOwner() const override;
    bool GetActive() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }

private:
    TCustomDBGridQz* FGrid;
    bool FActive = false;
    bool FVisible = false;
};

class TRowDetailPanelControlQz : public TCustomControl {
    T_CLASS(TRowDetailPanelControlQz, TCustomControl)
public:
    using TCustomControl::TCustomControl;
};

// The search panel's settings, and the strip with its find edit.
enum TSearchPanelLocationQz : Byte { splGridTopQz, splHorzScrollBarExtraPanelQz, splExternal };

class TDBGridSearchPanelQz : public TPersistent {
    T_CLASS(TDBGridSearchPanelQz, TPersistent)
public:
    explicit TDBGridSearchPanelQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    TPersistent* GetOwner() const override;
    TCustomDBGridQz* GetGrid() const { return FGrid; }

    // Shown when enabled and either PersistentShowing or a search text.
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetFilterEnabled() const { return FFilterEnabled; }
    void SetFilterEnabled(bool Value);
    bool GetFilterOnTyping() const { return FFilterOnTyping; }
    void SetFilterOnTyping(bool Value) { FFilterOnTyping = Value; }
    TSearchPanelLocationQz GetLocation() const { return FLocation; }
    void SetLocation(TSearchPanelLocationQz Value);
    bool GetPersistentShowing() const { return FPersistentShowing; }
    void SetPersistentShowing(bool Value);
    // Pressed in the grid while enabled, switches searching on.
    Word GetShortCut() const { return FShortCut; }
    void SetShortCut(Word Value) { FShortCut = Value; }

    // The panel is placed.
    bool GetShown() const { return FShown; }
    void SetShown(bool Value);
    const String& GetSearchingText() const { return FSearchingText; }
    void SetSearchingText(const String& Value) { FSearchingText = Value; }
    // The searching state of the external location.
    bool GetSearching() const { return FSearching; }
    // The data column being searched.
    Integer GetCurrentColumnIndex() const { return FCurrentColumnIndex; }
    void SetCurrentColumnIndex(Integer Index);

    // Inside the grid: shows the panel and focuses its find edit, or
    // focuses the grid and hides the panel unless it stays.
    void SetSearching(bool On);
    bool IsFindEditFocused();
    void SetSearchingStateByLocation(bool On);
    bool GetSearchingState();

    // The find edit's requests.
    bool FindNext();
    bool FindPrior();
    bool FindWhileTyping(Cardinal TimeLimit);

    // Shows or hides the panel as Enabled, PersistentShowing, the text and
    // the searching state ask.
    void UpdateShowing();

private:
    bool Find(Byte Direction, Cardinal TimeLimit);
    bool InsideGrid() const { return FLocation != splExternal; }

    TCustomDBGridQz* FGrid;
    bool FEnabled = false;
    bool FFilterEnabled = true;
    bool FFilterOnTyping = false;
    TSearchPanelLocationQz FLocation = splGridTopQz;
    bool FPersistentShowing = true;
    Word FShortCut = 16454; // Ctrl+F
    bool FShown = false;
    String FSearchingText;
    bool FSearching = false;
    Integer FCurrentColumnIndex = -1;
};

// The strip of the search panel: a stand-in that holds the find edit and
// knows where it is placed.
class TDBGridSearchPanelControlQz : public TCustomControl {
    T_CLASS(TDBGridSearchPanelControlQz, TCustomControl)
public:
    explicit TDBGridSearchPanelControlQz(TComponent* AOwner);
    TWinControl* GetFindEdit() const { return FFindEdit; }
    // The find edit's height + 7.
    Integer GetPanelHeight();
    TSearchPanelLocationQz GetLocation() const { return FLocation; }
    void SetLocation(TSearchPanelLocationQz Value) { FLocation = Value; }

private:
    TWinControl* FFindEdit;
    TSearchPanelLocationQz FLocation = splGridTopQz;
};
