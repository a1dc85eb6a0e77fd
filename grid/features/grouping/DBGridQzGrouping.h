// Grouping of the data grid: the settings with their group levels, the
// group data tree built from the grid's in-memory table, and the group
// footers with their aggregates.
#pragma once

#include "DBGridQzFeatures.h"
#include "DBGridQzGroupFlatRows.h"
#include "DBGridQzGroupKeys.h"
#include "DBGridQzGroupTotal.h"
#include "DBGridQzGroupingLook.h"
#include "DBGridQzParams.h"
#include "Graphics.h"
#include "MemTreeQz.h"
#include "ToolCtrlsQz.h"
#include "TypInfo.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

DECLARE_ENUM_TYPEINFO(TSortOrderQz, soAscQz, soDescQz)
DECLARE_ENUM_TYPEINFO(TGroupFooterValueTypeQz, gfvNonQz, gfvSumQz, gfvAvgQz, gfvCountQz, gfvMaxQz, gfvMinQz,
                      gfvStaticTextQz, gfvCustomQz)

class TCustomDBGridQz;
class TColumnQz;
class TGridDataGroupsQz;
class TGridGroupDataTreeQz;
class TDBGridQzDataGroupLevelQz;
class TGridDataGroupFooterQz;

// The line under a group row.
class TGridGroupLinePenQz : public TPersistent {
    T_CLASS(TGridGroupLinePenQz, TPersistent)
public:
    explicit TGridGroupLinePenQz(std::function<void()> Changed = {}) : FChanged(std::move(Changed)) {}
    static void PublishProperties(TPropPublisher& p);
    // clDefault: the grid's data line colour.
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);

private:
    std::function<void()> FChanged;
    TColor FColor = clDefault;
    Integer FWidth = 1;
};

// Defaults of the group rows.
class TGridDataGroupRowDefValuesQz : public TPersistent {
    T_CLASS(TGridDataGroupRowDefValuesQz, TPersistent)
public:
    explicit TGridDataGroupRowDefValuesQz(TGridDataGroupsQz* Grouping = nullptr);
    static void PublishProperties(TPropPublisher& p);
    // The first footer's values are drawn in the group row.
    bool GetFooterInGroupRow() const { return FFooterInGroupRow; }
    void SetFooterInGroupRow(bool Value);
    Integer GetRowHeight() const { return FRowHeight; }
    void SetRowHeight(Integer Value);
    Integer GetRowLines() const { return FRowLines; }
    void SetRowLines(Integer Value);
    TGridGroupLinePenQz* GetBottomLine() const { return FBottomLine.get(); }

private:
    TGridDataGroupsQz* FGrouping;
    bool FFooterInGroupRow = false;
    Integer FRowHeight = 0;
    Integer FRowLines = 0;
    std::unique_ptr<TGridGroupLinePenQz> FBottomLine;
};

// Defaults of the group footers and their cells.
class TGridDataGroupFootersDefValuesQz : public TPersistent {
    T_CLASS(TGridDataGroupFootersDefValuesQz, TPersistent)
public:
    explicit TGridDataGroupFootersDefValuesQz(TGridDataGroupsQz* Grouping = nullptr) : FGrouping(Grouping) {}
    static void PublishProperties(TPropPublisher& p);
    bool GetShowFunctionName() const { return FShowFunctionName; }
    void SetShowFunctionName(bool Value);
    bool GetRunTimeCustomizable() const { return FRunTimeCustomizable; }
    void SetRunTimeCustomizable(bool Value) { FRunTimeCustomizable = Value; }

private:
    TGridDataGroupsQz* FGrouping;
    bool FShowFunctionName = false;
    bool FRunTimeCustomizable = false;
};

// The grouping panel's settings.
class TDBGridQzGroupingPanelQz : public TPersistent {
    T_CLASS(TDBGridQzGroupingPanelQz, TPersistent)
public:
    static void PublishProperties(TPropPublisher& p);
    // clDefault: the grouping-panel colour of the grid's style.
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }

private:
    TColor FColor = clDefault;
};

// ---------------------------------------------------------------------------
// Group levels

using TDBGridQzDataGroupGetKeyValueEvent =
    std::function<void(TCustomDBGridQz* Sender, TDBGridQzDataGroupLevelQz* GroupLevel, Variant& KeyValue)>;
using TDBGridQzDataGroupGetGroupRowTextEvent =
    std::function<void(TCustomDBGridQz* Sender, TGroupDataTreeNodeQz* GroupDataTreeNode, String& GroupRowText)>;

// One level of grouping, bound to a grid column.
class TGridDataGroupLevelQz : public TGroupingLookQz<TCollectionItem> {
    T_CLASS(TGridDataGroupLevelQz, TCollectionItem)
public:
    explicit TGridDataGroupLevelQz(TCollection* Collection) : TGridDataGroupLevelQz() { JoinCollection(Collection); }
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    String GetDisplayName() const override;

    TGridDataGroupsQz* GetGrouping() const;
    TCustomDBGridQz* GetGrid() const;
    // The bound column; nil while unbound.
    TColumnQz* GetColumn() const { return FColumn; }
    void SetColumn(TColumnQz* Value);
    // The bound column's design name; while the grid loads only kept.
    String GetColumnName() const;
    void SetColumnName(const String& Value);
    // Binds the name kept while loading.
    void ResolveColumnName() { SetColumnName(FPendingColumnName); }

    Integer GetRowHeight() const { return FRowHeight.Get(); }
    void SetRowHeight(Integer Value) { FRowHeight.Set(Value); }
    bool GetRowHeightStored() const { return FRowHeight.IsStored(); }
    void SetRowHeightStored(bool Value) { FRowHeight.SetStored(Value); }
    bool GetFooterInGroupRow() const;
    Integer GetRowLines() const { return FRowLines.Get(); }
    void SetRowLines(Integer Value) { FRowLines.Set(Value); }
    bool GetRowLinesStored() const { return FRowLines.IsStored(); }
    void SetRowLinesStored(bool Value) { FRowLines.SetStored(Value); }

    TSortOrderQz GetSortOrder() const { return FSortOrder; }
    void SetSortOrder(TSortOrderQz Value);
    // The level's position among the levels in use; -1 when not in use.
    Integer ActiveIndex() const;
    // Every group row of the level.
    void CollapseAllNodes() { SetAllExpanded(false); }
    void ExpandAllNodes() { SetAllExpanded(true); }

    TDBGridQzDataGroupGetKeyValueEvent OnGetKeyValue;
    TDBGridQzDataGroupGetKeyValueAsTextEvent OnGetKeyValueAsText;
    TDBGridQzDataGroupGetGroupRowTextEvent OnGetGroupRowText;

    virtual void Changed();
    // The text of a group row of this level.
    virtual void GetGroupRowText(TGroupDataTreeNodeQz* Node, String& Text);
    // The key of the record entered for reading.
    virtual void GetKeyValue(Variant& Value);
    virtual void GetKeyValueAsText(TGroupDataTreeNodeQz* Node, String& Text);

protected:
    // For descendants, which join their collection once they are whole.
    TGridDataGroupLevelQz();
    // The grouping's colour and font.
    std::optional<TColor> ParentColor() const override;
    TFont* ParentFont() const override;
    void LookChanged() override { Changed(); }

private:
    void SetAllExpanded(bool Value);
    void SizeChanged();
    // The grouping's row default read by Get; 0 without a grouping.
    Integer DefaultRowValue(Integer (TGridDataGroupRowDefValuesQz::*Get)() const) const;

    TColumnQz* FColumn = nullptr;
    String FPendingColumnName;
    TInheritedValueQz<Integer> FRowHeight;
    TInheritedValueQz<Integer> FRowLines;
    TSortOrderQz FSortOrder = soAscQz;
};

class TDBGridQzDataGroupLevelQz : public TGridDataGroupLevelQz {
    T_CLASS(TDBGridQzDataGroupLevelQz, TGridDataGroupLevelQz)
public:
    explicit TDBGridQzDataGroupLevelQz(TCollection* Collection) { JoinCollection(Collection); }
    // Repaints and recomputes the grid's row heights.
    void Changed() override;
};

class TGridDataGroupLevelsQz : public TCollection {
    T_CLASS(TGridDataGroupLevelsQz, TCollection)
public:
    TGridDataGroupLevelsQz(TGridDataGroupsQz* Grouping, TClass ItemClass);
    TPersistent* GetOwner() const override;
    TGridDataGroupsQz* GetGrouping() const { return FGrouping; }
    TDBGridQzDataGroupLevelQz* Add() { return static_cast<TDBGridQzDataGroupLevelQz*>(TCollection::Add()); }
    TDBGridQzDataGroupLevelQz* GetItem(Integer Index) const
    {
        return static_cast<TDBGridQzDataGroupLevelQz*>(TCollection::GetItem(Index));
    }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TGridDataGroupsQz* FGrouping;
};

// ---------------------------------------------------------------------------
// Group footers

// A footer's cell under one grid column.
class TGridDataGroupFooterColumnItemQz : public TGroupFooterOptionsQz<TGroupingLookQz<TCollectionItem>> {
    T_CLASS(TGridDataGroupFooterColumnItemQz, TCollectionItem)
public:
    explicit TGridDataGroupFooterColumnItemQz(TCollection* Collection);
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    String GetDisplayName() const override;

    TGridDataGroupFooterQz* GetFooter() const;
    TColumnQz* GetColumn() const { return FColumn; }
    void SetColumn(TColumnQz* Value);
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value) { FFieldName = Value; }

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value);
    TGroupFooterValueTypeQz GetValueType() const { return FValueType; }
    void SetValueType(TGroupFooterValueTypeQz Value);

    // The field whose values the cell adds up: its column's; nil without.
    TField* ValueField() const;
    // Adds the record entered for reading to Total: its value of
    // ValueField, Null without one. Node is the data row or the inner
    // group row the record arrives through.
    void AccumulateValue(Variant& Total, TGroupDataTreeNodeQz* Node);
    // The same with the record's Value of ValueField already read.
    void AccumulateValue(Variant& Total, const Variant& Value, TGroupDataTreeNodeQz* Node);
    void FinalizeValue(Variant& Total);
    String FormatValue(const Variant& Value);

protected:
    // The footer's colour, font and options.
    std::optional<TColor> ParentColor() const override;
    TFont* ParentFont() const override;
    void LookChanged() override { Repaint(); }
    bool DefaultShowFunctionName() const override;
    bool DefaultRunTimeCustomizable() const override;
    void FunctionNameChanged() override { Repaint(); }
    void FunctionNameStoredChanged() override { ValuesChanged(); }

private:
    TCustomDBGridQz* Grid() const;
    void Repaint();
    void ValuesChanged();

    TColumnQz* FColumn = nullptr;
    String FFieldName;
    TAlignment FAlignment = taRightJustify;
    String FDisplayFormat;
    TGroupFooterValueTypeQz FValueType = gfvNonQz;
};

class TGridDataGroupFooterColumnItemsQz : public TCollection {
    T_CLASS(TGridDataGroupFooterColumnItemsQz, TCollection)
public:
    explicit TGridDataGroupFooterColumnItemsQz(TGridDataGroupFooterQz* Footer);
    TPersistent* GetOwner() const override;
    TGridDataGroupFooterQz* GetFooter() const { return FFooter; }
    TGridDataGroupFooterColumnItemQz* GetItem(Integer Index) const
    {
        return static_cast<TGridDataGroupFooterColumnItemQz*>(TCollection::GetItem(Index));
    }
    // The cell bound to Column; nil when none is.
    TGridDataGroupFooterColumnItemQz* FindColumnItem(TColumnQz* Column) const;
    // Item by item onto the existing cells.
    void Assign(TPersistent* Source) override;

private:
    TGridDataGroupFooterQz* FFooter;
};

// One footer row definition, shown under every group.
class TGridDataGroupFooterQz : public TGroupFooterOptionsQz<TGroupingLookQz<TCollectionItem>> {
    T_CLASS(TGridDataGroupFooterQz, TCollectionItem)
public:
    explicit TGridDataGroupFooterQz(TCollection* Collection);
    // Leaves the footers while still whole: they take its rows out.
    ~TGridDataGroupFooterQz() override;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    String GetDisplayName() const override;

    TGridDataGroupsQz* GetGrouping() const;
    TGridDataGroupFooterColumnItemsQz* GetColumnItems() const { return FColumnItems.get(); }
    void SetColumnItems(TGridDataGroupFooterColumnItemsQz* Value) { FColumnItems->Assign(Value); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // The height of this footer's rows, set by the grid.
    Integer GetRowHeight() const { return FRowHeight; }
    void SetRowHeight(Integer Value) { FRowHeight = Value; }

    // Makes cell i belong to the grid's column i; True when anything changed.
    bool SyncColumnItems();
    // After loading: binds cell i to column i.
    void AssignColumnItems();

protected:
    // The grouping's footer colour and font, and its footer defaults.
    std::optional<TColor> ParentColor() const override;
    TFont* ParentFont() const override;
    // Repaints the grid.
    void LookChanged() override;
    bool DefaultShowFunctionName() const override;
    bool DefaultRunTimeCustomizable() const override;
    void FunctionNameChanged() override { LookChanged(); }
    void FunctionNameStoredChanged() override;

private:
    std::unique_ptr<TGridDataGroupFooterColumnItemsQz> FColumnItems;
    bool FVisible = false;
    Integer FRowHeight = 0;
};

class TGridDataGroupFootersQz : public TCollection {
    T_CLASS(TGridDataGroupFootersQz, TCollection)
public:
    explicit TGridDataGroupFootersQz(TGridDataGroupsQz* Grouping);
    TPersistent* GetOwner() const override;
    TGridDataGroupsQz* GetGrouping() const { return FGrouping; }
    TGridDataGroupFooterQz* Add() { return static_cast<TGridDataGroupFooterQz*>(TCollection::Add()); }
    TGridDataGroupFooterQz* GetItem(Integer Index) const
    {
        return static_cast<TGridDataGroupFooterQz*>(TCollection::GetItem(Index));
    }
    Integer GetVisibleFooterCount() const { return Integer(FVisibleFooters.size()); }
    TGridDataGroupFooterQz* GetVisibleFooter(Integer Index) const { return FVisibleFooters.at(std::size_t(Index)); }
    // Rebuilds the visible footers and the tree's footer rows.
    void StructChanged();

protected:
    void Update(TCollectionItem* Item) override;
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    TGridDataGroupsQz* FGrouping;
    std::vector<TGridDataGroupFooterQz*> FVisibleFooters;
};

// ---------------------------------------------------------------------------
// The group data tree

// A row of the grouped grid: a data row, a group row or a footer row.
class TGroupDataTreeNodeQz : public TBaseTreeNodeQz {
    T_CLASS(TGroupDataTreeNodeQz, TBaseTreeNodeQz)
public:
    // A data row leaves its tree's record lookup; the current row leaves
    // its tree's current node.
    ~TGroupDataTreeNodeQz() override;
    TGroupDataTreeNodeKindQz GetNodeType() const { return FNodeType; }
    // A data row with a record index is listed in its tree's record lookup.
    void SetNodeType(TGroupDataTreeNodeKindQz Value);
    TDBGridQzDataGroupLevelQz* GetDataGroupLevel() const { return FDataGroupLevel; }
    void SetDataGroupLevel(TDBGridQzDataGroupLevelQz* Value) { FDataGroupLevel = Value; }
    TGridDataGroupFooterQz* GetFooter() const { return FFooter; }
    void SetFooter(TGridDataGroupFooterQz* Value) { FFooter = Value; }
    Integer GetRecordIndex() const { return FRecordIndex; }
    void SetRecordIndex(Integer Value);
    const String& GetKeyValueAsText() const;
    void SetKeyValueAsText(const String& Value) { Extra().KeyValueAsText = Value; }
    const Variant& GetKeyValue() const { return FKeyValue; }
    void SetKeyValue(const Variant& Value) { FKeyValue = Value; }
    // A data row's key array: its record's keys when it was placed, then
    // its record index; Unassigned for other rows.
    Variant GetRowKey() const;
    std::vector<Variant>& FooterValues() { return Extra().FooterValues; }

    TGroupDataTreeNodeQz* GetParentNode() const { return static_cast<TGroupDataTreeNodeQz*>(GetParent()); }
    TGroupDataTreeNodeQz* Child(Integer Index) const { return static_cast<TGroupDataTreeNodeQz*>(GetChild(Index)); }
    // Children but the trailing footer rows.
    Integer GetGroupChildCount() const { return ChildCount() - FFooterCount; }
    TGroupDataTreeNodeQz* GetGroupChild(Integer Index) const { return Child(Index); }
    Integer GetFooterCount() const { return FFooterCount; }
    TGroupDataTreeNodeQz* GetFooterNode(Integer Index) const { return Child(GetGroupChildCount() + Index); }
    Variant GetFooterValue(Integer Index) const;
    // A data row that is its parent's last group child.
    bool IsLastDataNodeOfGroup() const;
    // A group row of the innermost active level, or the first footer row
    // of such a group: a record can be inserted into its group.
    bool IsInsertTarget() const;
    // The cached height; recomputed when stale.
    Integer GetRowHeight();
    void InvalidateRowHeight() { FRowHeightStale = true; }

    // Sorts the group children only; the footer rows stay last.
    void SortChildren(NativeInt Param, bool Recursive, const TTreeNodeCompareQz& Compare) override;

private:
    friend class TGridGroupDataTreeQz;
    // What group rows and footer rows hold beyond a data row, made when
    // first set: the data rows, one per record, stay small.
    struct TRowExtra {
        String KeyValueAsText;
        std::vector<Variant> FooterValues;
        // A footer row's running totals behind FooterValues, cell by cell.
        std::vector<TGroupFooterTotalQz> FooterTotals;
    };
    TRowExtra& Extra();

    TDBGridQzDataGroupLevelQz* FDataGroupLevel = nullptr;
    TGridDataGroupFooterQz* FFooter = nullptr;
    std::unique_ptr<TRowExtra> FExtra;
    // The tree whose record lookup holds this data row; nil when none does.
    TGridGroupDataTreeQz* FListedIn = nullptr;
    Variant FKeyValue;
    Integer FRecordIndex = -1;
    Integer FFooterCount = 0;
    Integer FRowHeight = 0;
    TGroupDataTreeNodeKindQz FNodeType = dntDataRecordQz;
    bool FRowHeightStale = true;
    // The node is its tree's current node.
    bool FCurrent = false;
};

// The tree of group rows, data rows and footer rows, and the flat list of
// the rows shown.
class TGridGroupDataTreeQz : public TTreeListQz {
    T_CLASS(TGridGroupDataTreeQz, TTreeListQz)
public:
    explicit TGridGroupDataTreeQz(TGridDataGroupsQz* Grouping);
    // The nodes go while the record lookup and the current node they
    // leave are still there.
    ~TGridGroupDataTreeQz() override;
    TGridDataGroupsQz* GetGrouping() const { return FGrouping; }
    TGroupDataTreeNodeQz* GetRoot() const { return static_cast<TGroupDataTreeNodeQz*>(TTreeListQz::GetRoot()); }
    // The root keeps no footer rows and the flat list no rows.
    void Clear() override;

    void RebuildFromTable(IMemTableQz* Table);
    void RecordInserted(Integer Index);
    void RecordChanged(Integer Index);
    void RecordDeleted(Integer Index);
    void RecalcFooters();
    // Gives every group row and the root the footer rows of the footers,
    // then recomputes.
    void RecreateFooterNodes();
    // Takes out the footer rows of a footer on its way out.
    void DeleteFooterRows(TGridDataGroupFooterQz* Footer);

    void RebuildFlatList();
    Integer GetFlatVisibleCount() const { return Integer(FFlatList.Size()); }
    TGroupDataTreeNodeQz* GetFlatVisibleNode(Integer Row) const { return FFlatList.At(std::size_t(Row)); }
    // Found by the node's place in the tree: the flat list is in tree order.
    Integer IndexOfFlatNode(TGroupDataTreeNodeQz* Node) const;
    Integer FlatIndexOfRecord(Integer RecordIndex) const;
    TGroupDataTreeNodeQz* FindDataNode(Integer RecordIndex) const;

    void ClearDataNodes();
    void RemoveEmptyGroups();
    void DeleteGroupNodesAtLevel(Integer TreeLevel);
    void SortGroups(Integer ActiveIndex, TSortOrderQz Order);
    void SetLevelExpanded(Integer TreeLevel, bool Expanded);
    void InvalidateRowHeights();

    // The grid's current row; nil once the node is freed.
    TGroupDataTreeNodeQz* GetCurrentNode() const { return FCurrentNode; }
    void SetCurrentNode(TGroupDataTreeNodeQz* Node);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    Integer GetUpdateCount() const { return FUpdateCount; }

    void ExpandedChanged(TBaseTreeNodeQz* Node) override;

private:
    IMemTableQz* Table() const;
    // Inserts the data row of a record under the groups of its keys; Opened
    // gets the first node attached: a new group, or else the data row.
    TGroupDataTreeNodeQz* InsertRecordNode(const Variant& Keys, Integer RecordIndex,
                                           TGroupDataTreeNodeQz** Opened = nullptr);
    // Attaches Node under Parent where a search for its key left it.
    void PlaceChild(TGroupDataTreeNodeQz* Parent, TGroupDataTreeNodeQz* Node, TGroupDataTreeNodeQz* Found,
                    Integer Code);
    // A new group row of the level (0-based Level) with Key under Parent,
    // placed where the search left it; the record that opens it is entered
    // for reading.
    TGroupDataTreeNodeQz* NewGroupRow(TGroupDataTreeNodeQz* Parent, Integer Level, const Variant& Key,
                                      Integer RecordIndex, TGroupDataTreeNodeQz* Found, Integer Code);
    // Keeps the keys as the record's row key and sets the data row's fields.
    void SetDataRowFields(TGroupDataTreeNodeQz* Node, const Variant& Keys, Integer RecordIndex);
    void SetDataRowFields(TGroupDataTreeNodeQz* Node, Integer RecordIndex);
    // Every record's keys, read once into the row keys, and with Inputs
    // its footer inputs in the same reading.
    void ReadRecordKeys(IMemTableQz* Table, bool Inputs);
    // Whether building from the records sorted by their keys gives what
    // inserting them one by one gives: every level's keys, the kept group
    // rows' with them, order totally, and the kept group rows are where
    // new ones of their levels would be.
    bool SortedBuildFits() const;
    // Builds the group rows and data rows of every record from the records
    // sorted by their keys.
    void InsertSortedRecords(IMemTableQz* Table);
    // The group rows of level Level (0-based) under Parent for the run of
    // sorted records First .. Last, and below them the data rows.
    void InsertRun(IMemTableQz* Table, TGroupDataTreeNodeQz* Parent, Integer Level, const Integer* First,
                   const Integer* Last, const std::vector<std::vector<std::uint32_t>>& Ranks);
    // Parent's group row for the level's key of Record, found or new.
    TGroupDataTreeNodeQz* GroupRowFor(IMemTableQz* Table, TGroupDataTreeNodeQz* Parent, Integer Level,
                                      Integer Record);
    friend class TGroupDataTreeNodeQz;
    // The record lookup: the data row of each record index, nil where the
    // tree has none listed. Listing takes the record's slot from a node
    // listed there before.
    void ListDataNode(TGroupDataTreeNodeQz* Node);
    void UnlistDataNode(TGroupDataTreeNodeQz* Node);
    void CreateFooterNodes(TGroupDataTreeNodeQz* Node);
    // A footer's cells, each with the index into FFooterInputFields of its
    // value field (past the end for a cell that adds up no field) and
    // whether its own accumulation is read.
    struct TFooterCellInputs {
        TGridDataGroupFooterQz* Footer;
        std::vector<std::size_t> Inputs;
        std::vector<bool> Folds;
    };
    using TCellInputs = std::vector<TFooterCellInputs>;
    // With AllInputs, the accumulation of sums is read only where the kept
    // inputs of every record do not sum exactly.
    TCellInputs CellInputs(bool AllInputs) const;
    // Adds a data row's record to its group's footer rows, and when any
    // cell is Folding to the groups above in the cells that fold; the
    // others are merged up after.
    void AccumulateGroupFooters(TGroupDataTreeNodeQz* Node, const TCellInputs& Cells, bool Folding);
    // Adds each group's totals of the cells that do not fold to the group
    // above, the innermost first; Groups in tree order.
    void MergeTotalsUp(const std::vector<TGroupDataTreeNodeQz*>& Groups, const TCellInputs& Cells);
    // RecalcFooters without the flat list and row heights renewed; with
    // InputsRead the inputs were read since StartFooterInputs.
    void RecalcFooterValues(bool InputsRead = false);
    // Empties the kept footer inputs for a reading of every record's.
    void StartFooterInputs();
    // The distinct fields the footers' cells add up, in footer order.
    std::vector<TField*> FooterInputFields() const;
    // The values of FFooterInputFields in the record entered for reading.
    std::vector<Variant> ReadFooterInputs() const;
    // Keeps them as the record's, read in place.
    void ReadFooterInputsOf(Integer RecordIndex);
    // The record's inputs as last added up; empty when none are kept.
    std::vector<Variant> StoredFooterInputs(Integer RecordIndex) const;
    // Keeps Inputs as the record's.
    void StoreFooterInputs(Integer RecordIndex, const std::vector<Variant>& Inputs);
    // Adds a record's kept inputs to Group's footer rows, arriving through
    // its child Through.
    void AccumulateInto(TGroupDataTreeNodeQz* Group, TGroupDataTreeNodeQz* Through, Integer RecordIndex,
                        const TCellInputs& Cells, bool FoldingOnly = false);
    void ResetFooterRows(TGroupDataTreeNodeQz* Group);
    static void ClearFooterRow(TGroupDataTreeNodeQz* Row);
    // The row's values from its totals, finalized.
    void FinalizeFooterRow(TGroupDataTreeNodeQz* Row, bool Handled);
    bool HasAggregateHandlers() const;
    // Adds up one group's footer rows again from its data rows' inputs.
    void RecalcGroupFooters(TGroupDataTreeNodeQz* Group);
    // Takes a record's inputs out of the group's totals (Leaving) or puts
    // them in; False when the group needs a recount.
    bool ShiftGroupTotals(TGroupDataTreeNodeQz* Group, const std::vector<Variant>& Inputs, bool Leaving);
    // Brings each group's footers up to date after a record whose inputs
    // were Old left the groups of Left and one whose inputs are New entered
    // those of Entered; a group in both with the same inputs is unchanged.
    void UpdateGroupTotals(const std::vector<TGroupDataTreeNodeQz*>& Left, const std::vector<Variant>& Old,
                           const std::vector<TGroupDataTreeNodeQz*>& Entered, const std::vector<Variant>& New);
    // Whether the row is listed in the flat list when shown.
    bool IsFlatRow(TGroupDataTreeNodeQz* Node) const;
    // The shown rows of Top's subtree in flat-list order, Top first; none
    // when Top is not shown.
    std::vector<TGroupDataTreeNodeQz*> ShownRows(TGroupDataTreeNodeQz* Top) const;
    // Where Node stands in the flat list, or would stand: the first row that
    // does not come before it in the tree.
    std::size_t FlatPosition(TGroupDataTreeNodeQz* Node) const;
    // Takes the flat rows of Top's subtree out, or lists them where they go;
    // False when the flat list does not hold them where they belong.
    bool RemoveFlatRows(TGroupDataTreeNodeQz* Top);
    void InsertFlatRows(TGroupDataTreeNodeQz* Top);
    // The highest node that deleting the data row deletes: the row, or the
    // highest group it alone fills.
    TGroupDataTreeNodeQz* LoneBranchTop(TGroupDataTreeNodeQz* Node) const;
    // Deletes the data row and the groups it leaves empty; answers the
    // nearest group left, or the root.
    TGroupDataTreeNodeQz* DeleteDataRow(TGroupDataTreeNodeQz* Node);
    void MoveDataRow(TGroupDataTreeNodeQz* Node, const Variant& Keys, Integer Index, const std::vector<Variant>& Old,
                     const std::vector<Variant>& New);
    // Moves every record index at or after From by Delta.
    void ShiftRecordIndexes(Integer From, Integer Delta);
    // Expands every ancestor of Node below the root.
    void ExpandPath(TGroupDataTreeNodeQz* Node);
    // Uses the grouping's insert keys for the record being inserted at
    // Index, writing them into the level columns' fields.
    bool ApplyInsertKeys(Integer Index, Variant& Keys);
    void Changed();

    TGridDataGroupsQz* FGrouping;
    TGroupFlatRowsQz FFlatList;
    std::vector<TGroupDataTreeNodeQz*> FRecordNodes;
    TGroupDataTreeNodeQz* FCurrentNode = nullptr;
    // The row key of every record's data row.
    TGroupRecordKeysQz FRowKeys;
    // The fields the footer inputs were read from, and each record's values
    // of them as last added up, record after record.
    std::vector<TField*> FFooterInputFields;
    std::vector<Variant> FFooterInputs;
    Integer FUpdateCount = 0;
};

// ---------------------------------------------------------------------------
// The grouping settings

class TGridDataGroupsQz : public TGroupingLookQz<TPersistent> {
    T_CLASS(TGridDataGroupsQz, TPersistent)
public:
    explicit TGridDataGroupsQz(TCustomDBGridQz* Grid);
    ~TGridDataGroupsQz() override;
    static void PublishProperties(TPropPublisher& p);
    TPersistent* GetOwner() const override;
    // Copies Active, GroupLevels and GroupPanelVisible.
    void Assign(TPersistent* Source) override;

    TCustomDBGridQz* GetGrid() const { return FGrid; }
    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    TGridDataGroupLevelsQz* GetGroupLevels() const { return FGroupLevels.get(); }
    void SetGroupLevels(TGridDataGroupLevelsQz* Value) { FGroupLevels->Assign(Value); }
    TGridDataGroupFootersQz* GetFooters() const { return FFooters.get(); }
    void SetFooters(TGridDataGroupFootersQz* Value) { FFooters->Assign(Value); }
    // The lists are written to a form only when they have items.
    bool IsGroupLevelsStored() const { return FGroupLevels->GetCount() > 0; }
    bool IsFootersStored() const { return FFooters->GetCount() > 0; }
    TGridDataGroupFootersDefValuesQz* GetFootersDefValues() const { return FFootersDefValues.get(); }
    TGridDataGroupRowDefValuesQz* GetGroupRowDefValues() const { return FGroupRowDefValues.get(); }
    bool GetGroupPanelVisible() const { return FGroupPanelVisible; }
    void SetGroupPanelVisible(bool Value);
    bool GetDefaultStateExpanded() const { return FDefaultStateExpanded; }
    void SetDefaultStateExpanded(bool Value) { FDefaultStateExpanded = Value; }
    bool GetShiftFolldataGroupRow() const { return FShiftFolldataGroupRow; }
    void SetShiftFolldataGroupRow(bool Value);
    TGridGroupDataTreeQz* GetGroupDataTree() const { return FGroupDataTree.get(); }

    // The levels bound to a column, in collection order.
    Integer GetActiveLevelCount() const { return Integer(FActiveLevels.size()); }
    TDBGridQzDataGroupLevelQz* GetActiveLevel(Integer Index) const { return FActiveLevels.at(std::size_t(Index)); }
    Integer IndexOfActiveLevel(const TGridDataGroupLevelQz* Level) const;
    bool HasActiveLevels() { return IsGroupingWorks() && GetActiveLevelCount() > 0; }

    // The key array of a record: one key per level in use, then the index.
    Variant GetRecordKeys(Integer RecordIndex);
    // The grid's current group node; nil without a grid.
    TGroupDataTreeNodeQz* GetCurrentGroupNode() const;
    // The keys the next inserted record takes over.
    void SetInsertKeys(const Variant& Keys) { FInsertKeys = Keys; }
    const Variant& GetInsertKeys() const { return FInsertKeys; }
    // After the grid was loaded: binds the levels by their names.
    void ResolveLevelColumns();
    void RefreshParentFont();
    // Scales by M/D the fonts set on the grouping, its levels and footers
    // (the others follow their parent's).
    void ScaleFonts(Integer M, Integer D);
    // A level was added, removed, moved or rebound.
    void LevelsChanged();

    // The footers of the grid's own footer area, for the grid.
    Integer GetVisibleGroupFooterCount() const { return FFooters->GetVisibleFooterCount(); }
    Integer GetGroupFooterHeight(Integer Index) const
    {
        return FFooters->GetVisibleFooter(Index)->GetRowHeight();
    }
    Integer GetFlatVisibleCount() const { return FGroupDataTree->GetFlatVisibleCount(); }
    TGroupDataTreeNodeQz* GetFlatNode(Integer Row) const { return FGroupDataTree->GetFlatVisibleNode(Row); }
    Integer GetFlatIndexOfRecord(Integer RecordIndex) const { return FGroupDataTree->FlatIndexOfRecord(RecordIndex); }
    void ClearDataNodes() { FGroupDataTree->ClearDataNodes(); }
    void RemoveEmptyGroups() { FGroupDataTree->RemoveEmptyGroups(); }

    /*  2 */ virtual TColor DefaultColor() const;
    /*  3 */ virtual TColor DefaultFooterColor() const;
    /*  4 */ virtual TFont* DefaultFooterFont() const;
    /*  5 */ virtual TFont* DefaultFont() const;
    /*  6 */ virtual void ActiveChanged() {}
    /*  7 */ virtual void ActiveLevelsChanged() {}
    /*  8 */ virtual void Changed();
    /*  9 */ virtual void RebuildActiveLevels();
    /* 10 */ virtual void SortLevel(Integer ActiveIndex, TSortOrderQz Order);
    /* 11 */ virtual bool IsGroupingWorks() { return FActive; }
    /* 12 */ virtual void FooterStructChanged();
    /* 13 */ virtual void FooterValuesChanged();
    /* 14 */ virtual void ColumnsChanged();
    // After the grid was loaded: binds every footer's cells by position.
    /* 15 */ virtual void Loaded();

protected:
    // DefaultColor and DefaultFont, with a grid.
    std::optional<TColor> ParentColor() const override;
    TFont* ParentFont() const override;
    void LookChanged() override { Changed(); }

    TCustomDBGridQz* FGrid;

private:
    bool FActive = false;
    std::unique_ptr<TGridDataGroupFootersDefValuesQz> FFootersDefValues;
    std::unique_ptr<TGridDataGroupRowDefValuesQz> FGroupRowDefValues;
    std::unique_ptr<TGridGroupDataTreeQz> FGroupDataTree;
    std::unique_ptr<TGridDataGroupLevelsQz> FGroupLevels;
    std::unique_ptr<TGridDataGroupFootersQz> FFooters;
    bool FGroupPanelVisible = false;
    bool FDefaultStateExpanded = false;
    bool FShiftFolldataGroupRow = true;
    std::vector<TDBGridQzDataGroupLevelQz*> FActiveLevels;
    // The column each level in use was bound to when the list was made.
    std::vector<TColumnQz*> FActiveColumns;
    Variant FInsertKeys;
};

// The data grid's grouping.
class TDBGridQzDataGroupsQz : public TGridDataGroupsQz {
    T_CLASS(TDBGridQzDataGroupsQz, TGridDataGroupsQz)
public:
    explicit TDBGridQzDataGroupsQz(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);
    TDBGridQzGroupingPanelQz* GetGroupPanel() const { return FGroupPanel.get(); }
    void SetGroupPanel(TDBGridQzGroupingPanelQz* Value) { FGroupPanel->Assign(Value); }
    // The grouping-panel chip under the mouse; -1 for none.
    Integer GetHotChipIndex() const { return FHotChipIndex; }
    void SetHotChipIndex(Integer Value) { FHotChipIndex = Value; }

    TColor DefaultFooterColor() const override;
    TFont* DefaultFooterFont() const override;
    void ActiveChanged() override;
    void ActiveLevelsChanged() override;
    void Changed() override;
    void RebuildActiveLevels() override;
    void SortLevel(Integer ActiveIndex, TSortOrderQz Order) override;
    // Active, the grid holds the data set's IMemTableQz, and its link is
    // active.
    bool IsGroupingWorks() override;
    // Every level bound to the column becomes unbound.
    virtual void ColumnRemoved(TColumnQz* Column);

private:
    std::unique_ptr<TDBGridQzGroupingPanelQz> FGroupPanel;
    Integer FHotChipIndex = -1;
};
