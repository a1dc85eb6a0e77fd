// The data grid's grouped rows: the grouping settings the grid owns, the
// in-memory table's record notices kept in the group tree, the grid's rows
// over the tree's flat list, the grouping indent, the heights of group and
// footer rows, the current group node with the data set's cursor in step,
// the keys and presses on group and footer rows, inserting a record into a
// group, and the aggregate menu of a group-footer cell. The grid owns one
// and forwards its operations of the same names to it.
#pragma once

#include "IDBGridGroupedRowsQz.h"

class TDBGridGroupedRowsQz : public IDBGridGroupedRowsQz {
public:
    explicit TDBGridGroupedRowsQz(TCustomDBGridQz* Grid);
    ~TDBGridGroupedRowsQz() override;

    TDBGridQzDataGroupsQz* GetDataGrouping() override { return FDataGrouping.get(); }
    bool IsGroupingOn() override;
    bool IsGroupingWorks() override;

    Integer GetFlatVisibleCount() override;
    TGroupDataTreeNodeQz* GetFlatNode(Integer DataRow) override;
    TGroupDataTreeNodeKindQz GetNodeKind(TGroupDataTreeNodeQz* Node) override;
    Integer GetNodeRecordIndex(TGroupDataTreeNodeQz* Node) override;
    Integer GetFlatIndexOfRecord(Integer RecordIndex) override;
    Integer GetFlatNodeRowHeight(Integer DataRow) override;

    Integer GetVisibleGroupFooterCount() override;
    Integer GetGroupFooterHeight(Integer Index) override;
    TGridDataGroupFooterColumnItemQz* CustomizableFooterItem(TGroupDataTreeNodeQz* Node, TColumnQz* Column) override;

    void ColumnsChanged() override;
    void ResolveLevelColumns() override;
    void ColumnRemoved(TColumnQz* Column) override;
    void ScaleFonts(Integer M, Integer D) override;
    void GridFontChanged() override;
    void MemTableReleased() override;
    void GroupedRowsChanged(Integer Index, Integer Kind, Integer OtherIndex) override;
    void GroupDataTreeChanged() override;

    void UpdateGroupingIndent() override;
    Integer GetGroupingIndent() override { return FGroupingIndent; }
    void InvalidateRowHeights() override;
    void UpdateGroupFooterHeights() override;
    Integer GetGroupNodeRowHeight(TGroupDataTreeNodeQz* Node) override;

    TGroupDataTreeNodeQz* GetCurrentGroupNode() override;
    void SetCurrentGroupNode(TGroupDataTreeNodeQz* Node, bool Select) override;
    void SetCurrentGroupNodeShown(TGroupDataTreeNodeQz* Node, bool Select) override;
    void ShowCurrentGroupNode() override;
    void GotoGroupDataRecord(Integer RecordIndex, bool Expand) override;
    Integer GroupTreeMoveBy(Integer Delta, bool AppendAllowed) override;
    void SyncDataSetToCurrentNode() override;
    bool GetGroupTreeBOF() override { return FGroupTreeBOF; }
    bool GetGroupTreeEOF() override { return FGroupTreeEOF; }

    void GroupRowKeyDown(Word& Key, TShiftState Shift) override;
    void FooterRowKeyDown(Word& Key, TShiftState Shift) override;
    bool IsInsertTarget(TGroupDataTreeNodeQz* Node) override;
    void InsertIntoGroup(TGroupDataTreeNodeQz* Group) override;
    void GroupInsertRecord() override;
    bool GroupDataRowMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                               const TGridCoord& Cell) override;

    void FillDataGroupFooterMenu(TGridDataGroupFooterColumnItemQz* Footer, TPopupMenu*& Menu) override;
    void DataGroupFooterMenuItemClick(TObject* Sender) override;

private:
    void ToggleGroupLevel(TGroupDataTreeNodeQz* Node, bool Expand);
    void ToggleGroupRow(TGroupDataTreeNodeQz* Node, bool WholeLevel);
    void EndPendingEdit();
    void MoveGroupRowByTab(bool Backward, TShiftState Shift);

    TCustomDBGridQz* FGrid;
    std::unique_ptr<TDBGridQzDataGroupsQz> FDataGrouping;
    Integer FGroupingIndent = 0;
    bool FGroupTreeBOF = false;
    bool FGroupTreeEOF = false;
    TPopupMenu* FAggregatePopupMenu = nullptr; // owned by the grid as a component
};
