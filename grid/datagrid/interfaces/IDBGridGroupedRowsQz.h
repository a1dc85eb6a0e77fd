// What the data grid knows of its grouped rows' object: the grouping
// settings it owns, the group tree's flat list that gives the grid its rows
// while grouping works, the visible group footers, the record notices of
// the in-memory table, the grouping indent, the heights of group and footer
// rows, the current group node and the moves, keys, presses and inserts on
// grouped rows, and the aggregate menu of a group-footer cell.
#pragma once

#include "DBGridQzColumns.h"

#include <memory>

class TPropPublisher;

// The grid keeps it as Private().GroupedRows; a member the grid also has
// forwards from the grid's.
class IDBGridGroupedRowsQz {
public:
    virtual ~IDBGridGroupedRowsQz() = default;

    // The grouping settings with their levels, tree and footers.
    virtual TDBGridQzDataGroupsQz* GetDataGrouping() = 0;
    // Grouping is switched on; it works while the data link is active over
    // an in-memory table.
    virtual bool IsGroupingOn() = 0;
    virtual bool IsGroupingWorks() = 0;

    // The flat list of the shown group, data and footer rows.
    virtual Integer GetFlatVisibleCount() = 0;
    virtual TGroupDataTreeNodeQz* GetFlatNode(Integer DataRow) = 0;
    virtual TGroupDataTreeNodeKindQz GetNodeKind(TGroupDataTreeNodeQz* Node) = 0;
    virtual Integer GetNodeRecordIndex(TGroupDataTreeNodeQz* Node) = 0;
    // The flat row of a record's data row, -1 when it is not shown.
    virtual Integer GetFlatIndexOfRecord(Integer RecordIndex) = 0;
    // The cached height of a flat row's node, -1 for a row past the list.
    virtual Integer GetFlatNodeRowHeight(Integer DataRow) = 0;

    // The visible group footers, kept at the bottom after the grid's own
    // footer rows.
    virtual Integer GetVisibleGroupFooterCount() = 0;
    virtual Integer GetGroupFooterHeight(Integer Index) = 0;
    // The footer item of Column on a group-footer row when the user may
    // change its aggregate; nil for other rows and items.
    virtual TGridDataGroupFooterColumnItemQz* CustomizableFooterItem(TGroupDataTreeNodeQz* Node,
                                                                     TColumnQz* Column) = 0;

    // The columns' attributes were set, the grid was loaded, a column went.
    virtual void ColumnsChanged() = 0;
    virtual void ResolveLevelColumns() = 0;
    virtual void ColumnRemoved(TColumnQz* Column) = 0;
    // The grid scales by M/D: the grouping's own fonts, its levels' and its
    // footers' follow.
    virtual void ScaleFonts(Integer M, Integer D) = 0;
    // The grid's font changed: the fonts that follow it are taken again.
    virtual void GridFontChanged() = 0;
    // The grid let its in-memory table go: the current node and the data
    // rows go, and the groups left empty.
    virtual void MemTableReleased() = 0;
    // The table's record notice while grouping works (the grid's
    // DataRowsChanged).
    virtual void GroupedRowsChanged(Integer Index, Integer Kind, Integer OtherIndex) = 0;
    virtual void GroupDataTreeChanged() = 0;

    // The grouping indent of the first visible column: 18 pixels per
    // active level, one level less without ShiftFolldataGroupRow.
    virtual void UpdateGroupingIndent() = 0;
    virtual Integer GetGroupingIndent() = 0;
    // The tree's cached row heights are measured again on their next read.
    virtual void InvalidateRowHeights() = 0;
    virtual void UpdateGroupFooterHeights() = 0;
    // The height of a group or footer row; 0 without a window.
    virtual Integer GetGroupNodeRowHeight(TGroupDataTreeNodeQz* Node) = 0;

    // The current node as it was last set, also while grouping does not
    // work.
    virtual TGroupDataTreeNodeQz* GetCurrentGroupNode() = 0;
    // Makes Node current, expanding its ancestors; the data set follows.
    virtual void SetCurrentGroupNode(TGroupDataTreeNodeQz* Node, bool Select) = 0;
    // The nearest shown ancestor of Node (or a top-level group) becomes
    // current; nil clears the current node.
    virtual void SetCurrentGroupNodeShown(TGroupDataTreeNodeQz* Node, bool Select) = 0;
    // The current node shown again where the rows now put it, and its row
    // scrolled into view.
    virtual void ShowCurrentGroupNode() = 0;
    virtual void GotoGroupDataRecord(Integer RecordIndex, bool Expand) = 0;
    // Moves the current row by Delta rows of the flat list, posting or
    // cancelling a pending edit first; the rows moved. Past the last data
    // row of a group an append into that group is prepared, and made when
    // AppendAllowed.
    virtual Integer GroupTreeMoveBy(Integer Delta, bool AppendAllowed) = 0;
    // Moves the data set to the record of the current node (a footer's
    // last record before it, a group's first record).
    virtual void SyncDataSetToCurrentNode() = 0;
    virtual bool GetGroupTreeBOF() = 0;
    virtual bool GetGroupTreeEOF() = 0;

    virtual void GroupRowKeyDown(Word& Key, TShiftState Shift) = 0;
    virtual void FooterRowKeyDown(Word& Key, TShiftState Shift) = 0;
    // A group row of the innermost active level, or the first footer row
    // of such a group.
    virtual bool IsInsertTarget(TGroupDataTreeNodeQz* Node) = 0;
    // Inserts a record after the group's last record with the group's
    // keys ready for it.
    virtual void InsertIntoGroup(TGroupDataTreeNodeQz* Group) = 0;
    virtual void GroupInsertRecord() = 0;
    // A press on a group row: its button toggles it (with Ctrl the whole
    // level) keeping the current row in view, right of it the row becomes
    // current; an open filter editor closes. False for other rows.
    virtual bool GroupDataRowMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                       const TGridCoord& Cell) = 0;

    virtual void FillDataGroupFooterMenu(TGridDataGroupFooterColumnItemQz* Footer, TPopupMenu*& Menu) = 0;
    virtual void DataGroupFooterMenuItemClick(TObject* Sender) = 0;
};

// Made by the grouping's module for each grid.
std::unique_ptr<IDBGridGroupedRowsQz> NewDBGridGroupedRowsQz(TCustomDBGridQz* Grid);
// Publishes the grid's DataGrouping property, which only the grouping's
// module knows the class of.
void PublishDBGridDataGroupingQz(TPropPublisher& p);
