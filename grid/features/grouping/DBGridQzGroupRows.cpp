// The grid's side of its grouped rows: the grouping settings, the current
// group node, keys, inserts, group footer heights and the aggregate menu
// are done by its grouped rows' object (DBGridGroupedRowsQz).
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "IDBGridGroupedRowsQz.h"

TDBGridQzDataGroupsQz* TCustomDBGridQz::GetDataGrouping() const
{
    return FGroupedRows->GetDataGrouping();
}

bool TCustomDBGridQz::IsGroupingActive()
{
    return FGroupedRows->IsGroupingWorks();
}

// The rows of the group tree changed.
void TCustomDBGridQz::GroupDataTreeChanged()
{
    FGroupedRows->GroupDataTreeChanged();
}

TGroupDataTreeNodeQz* TCustomDBGridQz::GetCurrentGroupNode()
{
    return IsGroupingActive() ? FGroupedRows->GetCurrentGroupNode() : nullptr;
}

TGroupDataTreeNodeQz* TGridDataGroupsQz::GetCurrentGroupNode() const
{
    return FGrid ? FGrid->GetCurrentGroupNode() : nullptr;
}

Integer TCustomDBGridQz::GetGroupingIndent()
{
    return FGroupedRows->GetGroupingIndent();
}

void TCustomDBGridQz::UpdateGroupFooterHeights()
{
    FGroupedRows->UpdateGroupFooterHeights();
}

void TCustomDBGridQz::UpdateGroupingIndent()
{
    FGroupedRows->UpdateGroupingIndent();
}

Integer TCustomDBGridQz::GetGroupNodeRowHeight(TGroupDataTreeNodeQz* Node)
{
    return FGroupedRows->GetGroupNodeRowHeight(Node);
}

void TCustomDBGridQz::SetCurrentGroupNode(TGroupDataTreeNodeQz* Node, bool Select)
{
    FGroupedRows->SetCurrentGroupNode(Node, Select);
}

void TCustomDBGridQz::SetCurrentGroupNodeShown(TGroupDataTreeNodeQz* Node, bool Select)
{
    FGroupedRows->SetCurrentGroupNodeShown(Node, Select);
}

Integer TCustomDBGridQz::GroupTreeMoveBy(Integer Delta, bool AppendAllowed)
{
    return FGroupedRows->GroupTreeMoveBy(Delta, AppendAllowed);
}

void TCustomDBGridQz::SyncDataSetToCurrentNode()
{
    FGroupedRows->SyncDataSetToCurrentNode();
}

bool TCustomDBGridQz::IsInsertTarget(TGroupDataTreeNodeQz* Node)
{
    return FGroupedRows->IsInsertTarget(Node);
}

void TCustomDBGridQz::InsertIntoGroup(TGroupDataTreeNodeQz* Group)
{
    FGroupedRows->InsertIntoGroup(Group);
}

// Moves the current row to the grouping row of a memory-table record.
void TCustomDBGridQz::GotoGroupDataRecord(Integer RecordIndex, bool Expand)
{
    FGroupedRows->GotoGroupDataRecord(RecordIndex, Expand);
}

void TCustomDBGridQz::GroupRowKeyDown(Word& Key, TShiftState Shift)
{
    FGroupedRows->GroupRowKeyDown(Key, Shift);
}

void TCustomDBGridQz::FooterRowKeyDown(Word& Key, TShiftState Shift)
{
    FGroupedRows->FooterRowKeyDown(Key, Shift);
}

void TCustomDBGridQz::GroupInsertRecord()
{
    FGroupedRows->GroupInsertRecord();
}

// With Menu nil the grid's own aggregate menu, emptied first.
void TCustomDBGridQz::FillDataGroupFooterMenu(TGridDataGroupFooterColumnItemQz* Footer, TPopupMenu*& Menu)
{
    FGroupedRows->FillDataGroupFooterMenu(Footer, Menu);
}

void TCustomDBGridQz::DataGroupFooterMenuItemClick(TObject* Sender)
{
    FGroupedRows->DataGroupFooterMenuItemClick(Sender);
}
