// The grid's side of its grouped rows: the grouping settings, the current
// group node, moves, keys, presses, inserts, group and footer row heights
// and the aggregate menu are done by its grouped rows' object
// (DBGridGroupedRowsQz).
#include "DBGridQzGrid.h"
#include "DBGridQzGroupedRows.h"
#include "DBGridQzGrouping.h"

TDBGridQzDataGroupsQz* TCustomDBGridQz::GetDataGrouping() const
{
    return FGroupedRows->GetDataGrouping();
}

bool TCustomDBGridQz::IsGroupingActive()
{
    return FGroupedRows->IsGroupingWorks();
}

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

void TCustomDBGridQz::UpdateGroupingIndent()
{
    FGroupedRows->UpdateGroupingIndent();
}

Integer TCustomDBGridQz::GetGroupingIndent()
{
    return FGroupedRows->GetGroupingIndent();
}

void TCustomDBGridQz::UpdateGroupFooterHeights()
{
    FGroupedRows->UpdateGroupFooterHeights();
}

Integer TCustomDBGridQz::GetGroupNodeRowHeight(TGroupDataTreeNodeQz* Node)
{
    return FGroupedRows->GetGroupNodeRowHeight(Node);
}

void TCustomDBGridQz::GotoGroupDataRecord(Integer RecordIndex, bool Expand)
{
    FGroupedRows->GotoGroupDataRecord(RecordIndex, Expand);
}

void TCustomDBGridQz::SetCurrentGroupNodeShown(TGroupDataTreeNodeQz* Node, bool Select)
{
    FGroupedRows->SetCurrentGroupNodeShown(Node, Select);
}

void TCustomDBGridQz::SetCurrentGroupNode(TGroupDataTreeNodeQz* Node, bool Select)
{
    FGroupedRows->SetCurrentGroupNode(Node, Select);
}

void TCustomDBGridQz::SyncDataSetToCurrentNode()
{
    FGroupedRows->SyncDataSetToCurrentNode();
}

Integer TCustomDBGridQz::GroupTreeMoveBy(Integer Delta, bool AppendAllowed)
{
    return FGroupedRows->GroupTreeMoveBy(Delta, AppendAllowed);
}

bool TCustomDBGridQz::GetGroupTreeBOF() const
{
    return FGroupedRows->GetGroupTreeBOF();
}

bool TCustomDBGridQz::GetGroupTreeEOF() const
{
    return FGroupedRows->GetGroupTreeEOF();
}

void TCustomDBGridQz::GroupRowKeyDown(Word& Key, TShiftState Shift)
{
    FGroupedRows->GroupRowKeyDown(Key, Shift);
}

void TCustomDBGridQz::FooterRowKeyDown(Word& Key, TShiftState Shift)
{
    FGroupedRows->FooterRowKeyDown(Key, Shift);
}

bool TCustomDBGridQz::IsInsertTarget(TGroupDataTreeNodeQz* Node)
{
    return FGroupedRows->IsInsertTarget(Node);
}

void TCustomDBGridQz::InsertIntoGroup(TGroupDataTreeNodeQz* Group)
{
    FGroupedRows->InsertIntoGroup(Group);
}

void TCustomDBGridQz::GroupInsertRecord()
{
    FGroupedRows->GroupInsertRecord();
}

bool TCustomDBGridQz::GroupDataRowMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                            const TGridCoord& Cell)
{
    return FGroupedRows->GroupDataRowMouseDown(Button, Shift, X, Y, Cell);
}

void TCustomDBGridQz::FillDataGroupFooterMenu(TGridDataGroupFooterColumnItemQz* Footer, TPopupMenu*& Menu)
{
    FGroupedRows->FillDataGroupFooterMenu(Footer, Menu);
}

void TCustomDBGridQz::DataGroupFooterMenuItemClick(TObject* Sender)
{
    FGroupedRows->DataGroupFooterMenuItemClick(Sender);
}
