// The data grid's feature objects: row panel, grouping with its event
// parameter objects, row detail panel and search panel. Not built yet: each
// is inactive and invisible and offers what the grid reads of it; tests
// switch one on to reach the grid's paths behind it.
#pragma once

#include "Controls.h"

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
class TDBGridSearchPanelQz : public TPersistent {
    T_CLASS(TDBGridSearchPanelQz, TPersistent)
public:
    explicit TDBGridSearchPanelQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    TPersistent* GetOwner() const override;
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }

private:
    TCustomDBGridQz* FGrid;
    bool FEnabled = false;
};

class TDBGridSearchPanelControlQz : public TCustomControl {
    T_CLASS(TDBGridSearchPanelControlQz, TCustomControl)
public:
    using TCustomControl::TCustomControl;
};
