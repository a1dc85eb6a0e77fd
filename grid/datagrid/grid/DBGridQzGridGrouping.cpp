// The data grid's grouped rows: the grouping settings, the current group
// node, keys, inserts, group footer heights and the aggregate menu are done
// by its grouped rows' object, the painting of group rows by its painter;
// the ends of the data and cancelling an insert under grouping.
#include "DBGridQzGrid.h"
#include "IDBGridGroupRowPainterQz.h"
#include "IDBGridGroupedRowsQz.h"
#include "DBGridQzGrid_p.h"

// ---------------------------------------------------------------------------
// The grouped rows, done by their object

TDBGridQzDataGroupsQz* TCustomDBGridQz::GetDataGrouping() const
{
    return FPrivate->GroupedRows->GetDataGrouping();
}

bool TCustomDBGridQz::IsGroupingActive()
{
    return FPrivate->GroupedRows->IsGroupingWorks();
}

// The rows of the group tree changed.
void TCustomDBGridQz::GroupDataTreeChanged()
{
    FPrivate->GroupedRows->GroupDataTreeChanged();
}

TGroupDataTreeNodeQz* TCustomDBGridQz::GetCurrentGroupNode()
{
    return IsGroupingActive() ? FPrivate->GroupedRows->GetCurrentGroupNode() : nullptr;
}

Integer TCustomDBGridQz::GetGroupingIndent()
{
    return FPrivate->GroupedRows->GetGroupingIndent();
}

// From the first data column's left edge, scrolled-out columns included
// (the frozen area's start with frozen data columns), to the last column's
// right edge or the client's.
TRect TCustomDBGridQz::GetRowFullRect(Integer Col, Integer Row)
{
    TRect rect = CellRect(Col, Row);
    Integer left = 0;
    for (Integer col = 0; col < GetIndicatorColCount(); ++col)
        left += GetColWidths(col);
    if (GetFixedColCount() <= GetIndicatorColCount())
        left -= Integer(GetColsStartVisPos());
    Integer right = left;
    for (Integer col = GetIndicatorColCount(); col < GetColCount(); ++col)
        right += GetColWidths(col);
    rect.Left = left;
    rect.Right = std::min<Integer>(right, GetClientWidth());
    return rect;
}

void TCustomDBGridQz::UpdateGroupFooterHeights()
{
    FPrivate->GroupedRows->UpdateGroupFooterHeights();
}

void TCustomDBGridQz::UpdateGroupingIndent()
{
    FPrivate->GroupedRows->UpdateGroupingIndent();
}

Integer TCustomDBGridQz::GetGroupNodeRowHeight(TGroupDataTreeNodeQz* Node)
{
    return FPrivate->GroupedRows->GetGroupNodeRowHeight(Node);
}

void TCustomDBGridQz::SetCurrentGroupNode(TGroupDataTreeNodeQz* Node, bool Select)
{
    FPrivate->GroupedRows->SetCurrentGroupNode(Node, Select);
}

void TCustomDBGridQz::SetCurrentGroupNodeShown(TGroupDataTreeNodeQz* Node, bool Select)
{
    FPrivate->GroupedRows->SetCurrentGroupNodeShown(Node, Select);
}

Integer TCustomDBGridQz::GroupTreeMoveBy(Integer Delta, bool AppendAllowed)
{
    return FPrivate->GroupedRows->GroupTreeMoveBy(Delta, AppendAllowed);
}

void TCustomDBGridQz::SyncDataSetToCurrentNode()
{
    FPrivate->GroupedRows->SyncDataSetToCurrentNode();
}

bool TCustomDBGridQz::IsInsertTarget(TGroupDataTreeNodeQz* Node)
{
    return FPrivate->GroupedRows->IsInsertTarget(Node);
}

void TCustomDBGridQz::InsertIntoGroup(TGroupDataTreeNodeQz* Group)
{
    FPrivate->GroupedRows->InsertIntoGroup(Group);
}

// Moves the current row to the grouping row of a memory-table record.
void TCustomDBGridQz::GotoGroupDataRecord(Integer RecordIndex, bool Expand)
{
    FPrivate->GroupedRows->GotoGroupDataRecord(RecordIndex, Expand);
}

void TCustomDBGridQz::GroupRowKeyDown(Word& Key, TShiftState Shift)
{
    FPrivate->GroupedRows->GroupRowKeyDown(Key, Shift);
}

void TCustomDBGridQz::FooterRowKeyDown(Word& Key, TShiftState Shift)
{
    FPrivate->GroupedRows->FooterRowKeyDown(Key, Shift);
}

void TCustomDBGridQz::GroupInsertRecord()
{
    FPrivate->GroupedRows->GroupInsertRecord();
}

// With Menu nil the grid's own aggregate menu, emptied first.
void TCustomDBGridQz::FillDataGroupFooterMenu(TGridDataGroupFooterColumnItemQz* Footer, TPopupMenu*& Menu)
{
    FPrivate->GroupedRows->FillDataGroupFooterMenu(Footer, Menu);
}

void TCustomDBGridQz::DataGroupFooterMenuItemClick(TObject* Sender)
{
    FPrivate->GroupedRows->DataGroupFooterMenuItemClick(Sender);
}

// ---------------------------------------------------------------------------
// Painting, done by the painter

void TCustomDBGridQz::PaintGroupDataIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow,
                                           bool BottomLines)
{
    FPrivate->GroupRowPainter->PaintGroupDataIndent(Rect, Node, DataRow, BottomLines);
}

void TCustomDBGridQz::PaintGroupFooterIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow)
{
    FPrivate->GroupRowPainter->PaintGroupFooterIndent(Rect, Node, DataRow);
}

void TCustomDBGridQz::PaintGroupFooterCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                           Integer DataRow, Integer DataCol, TGroupDataTreeNodeQz* Node)
{
    FPrivate->GroupRowPainter->PaintGroupFooterCell(ACol, ARow, State, Rect, DataRow, DataCol, Node);
}

bool TCustomDBGridQz::HighlightGroupDataCell(TColumnQz* Column, Integer Row, TFont* AFont, TColor& Background,
                                             TGridDrawState State, const String& Text)
{
    return FPrivate->GroupRowPainter->HighlightGroupDataCell(Column, Row, AFont, Background, State, Text);
}

void TCustomDBGridQz::PaintGroupDataCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                         Integer DataRow, TGroupDataTreeNodeQz* Node)
{
    FPrivate->GroupRowPainter->PaintGroupDataCell(ACol, ARow, State, Rect, DataRow, Node);
}

// ---------------------------------------------------------------------------
// The ends of the data and an insert cancelled under grouping

namespace {

// Whether a data record's row lies in Step's direction from flat row Row.
bool RecordRowBeyond(IDBGridGroupedRowsQz* Rows, Integer Row, Integer Step)
{
    for (Integer i = Row + Step; i >= 0 && i < Rows->GetFlatVisibleCount(); i += Step)
        if (Rows->GetNodeKind(Rows->GetFlatNode(i)) == dntDataRecordQz)
            return true;
    return false;
}

} // namespace

// The group tree's end and beginning while grouping works, else the data
// link's.
bool TCustomDBGridQz::GetDataEOF()
{
    if (IsGroupingActive())
        return !RecordRowBeyond(FPrivate->GroupedRows.get(), GetRow() - GetTopDataOffset(), 1);
    return !GetDataLink()->GetActive() || GetDataLink()->GetDataSet()->GetEof();
}

bool TCustomDBGridQz::GetDataBOF()
{
    if (IsGroupingActive())
        return !RecordRowBeyond(FPrivate->GroupedRows.get(), GetRow() - GetTopDataOffset(), -1);
    return !GetDataLink()->GetActive() || GetDataLink()->GetDataSet()->GetBof();
}

// Moving off an inserted record would post it, and an insert inside a
// group always carries the group's keys: the insert is cancelled first,
// then the record before it becomes current and the group tree follows.
void TCustomDBGridQz::CancelEdit()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive())
        return;
    TDataSet* dataSet = link->GetDataSet();
    const bool insertInGroup = dataSet->GetState() == dsInsert && IsGroupingActive() &&
                               FPrivate->GroupedRows->GetFlatVisibleCount() > 0 && !dataSet->GetEof();
    dataSet->Cancel();
    if (!insertInGroup)
        return;
    dataSet->Prior();
    if (IMemTableQz* table = GetMemTable())
        GotoGroupDataRecord(table->GetCurrentRecordIndex());
}
