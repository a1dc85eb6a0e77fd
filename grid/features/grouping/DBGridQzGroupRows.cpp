// Grouped rows of the data grid: the in-memory table's record notices, the
// grid rows over the group tree's flat list, the grouping indent, row
// heights, moving through group, data and footer rows with the data set's
// cursor in step, the keys and presses on group and footer rows, and
// inserting a record into a group.
#include "DBGridQzColumns.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGroupRowPainter.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzRowDetailView.h"
#include "DBGridQzHelpers_p.h"

#include <QScopeGuard>

#include <climits>

namespace {

constexpr Integer GroupIndentStep = 18;

// Makes a record the one field reads answer for the guard's life.
class ReadingRecord {
public:
    ReadingRecord(IMemTableQz* Table, Integer Index) : FTable(Table) { FTable->EnterRecordReading(Index); }
    ~ReadingRecord() { FTable->LeaveRecordReading(); }
    ReadingRecord(const ReadingRecord&) = delete;
    ReadingRecord& operator=(const ReadingRecord&) = delete;

private:
    IMemTableQz* FTable;
};

Integer WgHeight(TCanvas* Canvas, TFont* Font)
{
    Canvas->SetFont(Font);
    return Canvas->TextHeight(QStringLiteral("Wg"));
}

} // namespace

// ---------------------------------------------------------------------------
// The data-rows notification

void TCustomDBGridQz::DataRowsChanged(Integer Index, Integer Kind, Integer OtherIndex)
{
    IMemTableQz* table = GetMemTable();
    if (!table || Kind < 0 || Kind > 4)
        return;
    if (table->GetTreeViewMode() && !FDataGrouping->GetActive() && !FOptionsQz.Contains(dghAutoFitRowHeight))
        return;
    // The table is trusted with no index: one that names no record to read
    // or no row of the grid ends the notice here. A record being inserted
    // counts while the data set inserts it.
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    const bool inserting = Kind == 0 && dataSet && dataSet->GetState() == dsInsert;
    const Integer records = table->GetViewRecordCount() + (inserting ? 1 : 0);
    const bool entersRecord = Kind == 0 || Kind == 1;
    if (entersRecord && (Index < 0 || Index >= records))
        return;
    if (Kind == 3 && (!IsGridDataRow(Index) || !IsGridDataRow(OtherIndex)))
        return;
    for (Integer i = 0; i < GetColumns()->GetCount(); ++i)
        if (auto* column = dynamic_cast<TDBGridColumnQz*>(GetColumns()->GetColumn(i)))
            column->LookupDataChanged(Index, Kind);
    if (IsGroupingActive())
        GroupedRowsChanged(Index, Kind, OtherIndex);
    else
        PlainRowsChanged(Index, Kind, OtherIndex);
}

// A data row the grid has: Index + the top data offset is a rolling row.
bool TCustomDBGridQz::IsGridDataRow(Integer Index)
{
    return Index >= 0 && Index + GetTopDataOffset() < GetRowCount();
}

void TCustomDBGridQz::MoveRowOfRecord(Integer Index, Integer OtherIndex)
{
    const Integer offset = GetTopDataOffset();
    MoveRow(OtherIndex + offset, Index + offset);
    Invalidate();
}

void TCustomDBGridQz::PlainRowsChanged(Integer Index, Integer Kind, Integer OtherIndex)
{
    IMemTableQz* table = GetMemTable();
    const Integer offset = GetTopDataOffset();
    const Integer records = table->GetViewRecordCount();
    switch (Kind) {
    case 0:
        if (records > 1)
            SetRowCount(GetRowCount() + 1);
        if (!IsGridDataRow(Index))
            return;
        MoveRow(GetRowCount() - 1, Index + offset);
        UpdateDataRowHeight(Index);
        break;
    case 1:
        if (IsGridDataRow(Index))
            UpdateDataRowHeight(Index);
        break;
    case 2:
        if (records > 0 && IsGridDataRow(Index))
            DeleteRow(Index + offset);
        break;
    case 3:
        MoveRowOfRecord(Index, OtherIndex);
        return;
    case 4:
        SetRowCount(offset + records + (records == 0 ? 1 : 0));
        UpdateDataRowHeights();
        break;
    }
    UpdateScrollBars();
    Invalidate();
}

void TCustomDBGridQz::GroupedRowsChanged(Integer Index, Integer Kind, Integer OtherIndex)
{
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    switch (Kind) {
    case 0:
        tree->RecordInserted(Index);
        break;
    case 1:
        tree->RecordChanged(Index);
        if (const Integer flat = tree->FlatIndexOfRecord(Index); flat >= 0)
            UpdateDataRowHeight(flat);
        break;
    case 2:
        // Checked against the tree's rows: the record itself may be gone.
        if (Index >= 0 && tree->FindDataNode(Index))
            tree->RecordDeleted(Index);
        break;
    case 3:
        MoveRowOfRecord(Index, OtherIndex);
        break;
    case 4: {
        if (FRowDetailPanel->GetVisible())
            FRowDetailPanel->SetVisible(false);
        if (tree->GetUpdateCount() > 0)
            return;
        FCurrentGroupNode = nullptr;
        tree->RebuildFromTable(GetMemTable());
        if (GetDataLink()->GetActive()) {
            GotoGroupDataRecord(GetMemTable()->GetCurrentRecordIndex(), false);
            if (FPositioningGroupRecord)
                return;
        }
        UpdateRowHeights();
        UpdateScrollBars();
        break;
    }
    }
}

void TCustomDBGridQz::GroupDataTreeChanged()
{
    if (IsLoading() || !IsGroupingActive())
        return;
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    const Integer offset = GetTopDataOffset();
    const Integer count = tree->GetFlatVisibleCount();
    SetRowCount(offset + count + (GetMemTable()->GetViewRecordCount() == 0 ? 1 : 0));
    // The current node keeps its row; one that went gives way to the node
    // now at the current row.
    const Integer flat = FCurrentGroupNode ? tree->IndexOfFlatNode(FCurrentGroupNode) : -1;
    if (flat >= 0 && flat + offset != GetRow())
        MoveColRow(std::max(GetCol(), GetFixedColCount()), flat + offset, false, false);
    else if (flat < 0) {
        const Integer row = GetRow() - offset;
        FCurrentGroupNode = row >= 0 && row < count ? tree->GetFlatVisibleNode(row) : nullptr;
    }
    UpdateRowHeights();
    UpdateMemTableRowCount();
    UpdateScrollBars();
    Invalidate();
}

void TCustomDBGridQz::GroupingLayoutChanged()
{
    LayoutChanged();
    UpdateTopPanels();
    LayoutChanged();
}

TGroupDataTreeNodeQz* TCustomDBGridQz::GetCurrentGroupNode()
{
    return IsGroupingActive() ? FCurrentGroupNode : nullptr;
}

TGroupDataTreeNodeQz* TGridDataGroupsQz::GetCurrentGroupNode() const
{
    return FGrid ? FGrid->GetCurrentGroupNode() : nullptr;
}

// ---------------------------------------------------------------------------
// Indent and row heights

void TCustomDBGridQz::UpdateGroupingIndent()
{
    const Integer levels = FDataGrouping->HasActiveLevels() ? FDataGrouping->GetActiveLevelCount() : 0;
    if (levels == 0)
        FGroupingIndent = 0;
    else
        FGroupingIndent = GroupIndentStep * (FDataGrouping->GetShiftFolldataGroupRow() ? levels : levels - 1);
}

Integer TCustomDBGridQz::CalcAutoFitRowHeight()
{
    Integer height = GetDataRowHeight();
    if (FOptionsQz.Contains(dghAutoFitRowHeight))
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i)
            if (TColumnQz* column = GetColumns()->GetColumn(i); column->GetVisible())
                height = std::max(height, column->GetAutoFitRowHeight());
    if (OnGetRowHeight)
        OnGetRowHeight(this, height);
    return height;
}

Integer TCustomDBGridQz::GetDataRowHeight(Integer Row)
{
    if (!GetDataLink()->GetActive() || (!FOptionsQz.Contains(dghAutoFitRowHeight) && !IsGroupingActive()))
        return GetDataRowHeight();
    if (IsGroupingActive()) {
        TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
        if (Row >= 0 && Row < tree->GetFlatVisibleCount())
            return tree->GetFlatVisibleNode(Row)->GetRowHeight();
        return GetDataRowHeight();
    }
    SelectDrawRecord(Row);
    const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
    return CalcAutoFitRowHeight();
}

Integer TCustomDBGridQz::GetGroupDataNodeHeight(TGroupDataTreeNodeQz* Node)
{
    if (Node->GetNodeType() == dntDataRecordQz)
        return CalcAutoFitRowHeight();
    return GetGroupNodeRowHeight(Node);
}

void TCustomDBGridQz::UpdateDataRowHeight(Integer Row)
{
    const Integer row = Row + GetTopDataOffset();
    if (row >= GetRowCount())
        return;
    Integer height = GetDataRowHeight(Row);
    if (row == FRowDetailView->GetRowDetailPanelRow() && FRowDetailPanelControl)
        height += FRowDetailPanelControl->GetHeight();
    SetRowContentHeight(row, height);
}

void TCustomDBGridQz::UpdateDataRowHeights()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    IMemTableQz* table = GetMemTable();
    const bool plainHeights = !link->GetActive() || !link->GetDataSet() || link->GetDataSet()->IsEmpty() ||
                              !table || (table->GetTreeViewMode() && !FOptionsQz.Contains(dghAutoFitRowHeight));
    const Integer offset = GetTopDataOffset();
    for (Integer row = offset; row < GetRowCount(); ++row) {
        if (plainHeights)
            SetRowContentHeight(row, GetDataRowHeight());
        else
            UpdateDataRowHeight(row - offset);
    }
}

// Heights of the grid's footer rows that show the visible group footers.
void TCustomDBGridQz::UpdateGroupFooterHeights()
{
    TGridDataGroupFootersQz* footers = FDataGrouping->GetFooters();
    const bool sized = FFooterParams->GetRowLines() > 0 || FFooterParams->GetRowHeight() > 0;
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        for (Integer i = 0; i < footers->GetVisibleFooterCount(); ++i) {
            TGridDataGroupFooterQz* footer = footers->GetVisibleFooter(i);
            Integer height = 1;
            for (Integer j = 0; j < footer->GetColumnItems()->GetCount(); ++j) {
                const Integer text = WgHeight(Canvas, footer->GetColumnItems()->GetItem(j)->GetFont());
                Integer cell = sized ? text * FFooterParams->GetRowLines() + FFooterParams->GetRowHeight()
                                     : text + (GetFlat() ? 1 : 3);
                cell += RowLineWidth();
                height = std::max(height, cell);
            }
            footer->SetRowHeight(height);
        }
    });
}

void TCustomDBGridQz::UpdateFooterRowHeights()
{
    SetFooterRowHeights();
}

void TCustomDBGridQz::UpdateRowHeights()
{
    if (IsLoading() || !HandleAllocated() || !MemTableSupported())
        return;
    if (IsGroupingActive())
        FDataGrouping->GetGroupDataTree()->InvalidateRowHeights();
    UpdateDataRowHeights();
    UpdateGroupFooterHeights();
    UpdateFooterRowHeights();
}

Integer TCustomDBGridQz::GetGroupNodeRowHeight(TGroupDataTreeNodeQz* Node)
{
    if (!HandleAllocated())
        return 0;
    const Integer lineWidth = GetGridLineWidth();
    Integer height = 0;
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        if (Node->GetNodeType() == dntDataGroupFooterQz) {
            TGridDataGroupFooterQz* footer = Node->GetFooter();
            const bool sized = FFooterParams->GetRowLines() > 0 || FFooterParams->GetRowHeight() > 0;
            for (Integer j = 0; footer && j < footer->GetColumnItems()->GetCount(); ++j) {
                const Integer text = WgHeight(Canvas, footer->GetColumnItems()->GetItem(j)->GetFont());
                const Integer cell = sized ? FFooterParams->GetRowLines() * text + FFooterParams->GetRowHeight()
                                           : text + (GetFlat() ? 1 : 3) + RowLineWidth();
                height = std::max(height, cell);
            }
            return;
        }
        TDBGridQzDataGroupLevelQz* level = Node->GetDataGroupLevel();
        if (!level) {
            height = GetDataRowHeight();
            return;
        }
        const Integer text = WgHeight(Canvas, level->GetFont());
        if (level->GetRowHeight() == 0 && level->GetRowLines() == 0) {
            const bool lines = FOptions.Contains(dgRowLines) || GetGridLineParams()->GetDataHorzLines();
            height = text + (GetFlat() ? 1 : 3) + (lines ? lineWidth : 0);
        } else {
            height = (level->GetRowLines() > 0 ? text * level->GetRowLines() : 0) + level->GetRowHeight();
        }
        if (!OnDataGroupGetRowParams || Node->GetRecordIndex() < 0)
            return;
        ReadingRecord reading(GetMemTable(), Node->GetRecordIndex());
        TGroupRowParamsQz* params = GetGroupRowParams();
        params->Color = level->GetColor();
        params->ImageIndex = 0;
        params->Images = nullptr;
        String text2;
        level->GetGroupRowText(Node, text2);
        params->GroupRowText = text2;
        params->Font = Canvas->GetFont();
        params->State = TGridDrawState();
        OnDataGroupGetRowParams(this, Node, params);
        if (params->Images)
            height = std::max(height, params->Images->GetHeight() + 2);
    });
    return height;
}

// ---------------------------------------------------------------------------
// The current node and moves

void TCustomDBGridQz::GotoGroupDataRecord(Integer RecordIndex, bool Expand)
{
    TGroupDataTreeNodeQz* node = FDataGrouping->GetGroupDataTree()->FindDataNode(RecordIndex);
    if (Expand)
        SetCurrentGroupNode(node, true);
    else
        SetCurrentGroupNodeShown(node, true);
}

void TCustomDBGridQz::SetCurrentGroupNodeShown(TGroupDataTreeNodeQz* Node, bool Select)
{
    if (!Node) {
        FCurrentGroupNode = nullptr;
        return;
    }
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    TGroupDataTreeNodeQz* shown = Node;
    while (shown->GetParentNode() != tree->GetRoot() && !tree->IsNodeShown(shown, true))
        shown = shown->GetParentNode();
    SetCurrentGroupNode(shown, Select);
}

void TCustomDBGridQz::SetCurrentGroupNode(TGroupDataTreeNodeQz* Node, bool Select)
{
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    if (!Node || Node->GetOwnerTree() != tree || Node == tree->GetRoot())
        return;
    TGroupDataTreeNodeQz* old = FCurrentGroupNode;
    FCurrentGroupNode = Node;
    std::vector<TGroupDataTreeNodeQz*> path;
    for (TGroupDataTreeNodeQz* p = Node->GetParentNode(); p && p != tree->GetRoot(); p = p->GetParentNode())
        if (!p->GetExpanded())
            path.push_back(p);
    if (!path.empty()) {
        tree->BeginUpdate();
        {
            const auto done = qScopeGuard([tree] { tree->EndUpdate(); });
            for (auto it = path.rbegin(); it != path.rend(); ++it)
                (*it)->SetExpanded(true);
        }
        tree->RebuildFlatList();
    }
    const Integer offset = GetTopDataOffset();
    Integer row = tree->IndexOfFlatNode(Node) + offset;
    if (row < offset || row >= GetRowCount())
        row = GetFixedRowCount();
    const bool data = Node->GetNodeType() == dntDataRecordQz;
    const Integer oldRow = GetRow();
    if (row != oldRow) {
        InvalidateRow(oldRow);
        if (!data)
            HideEditor();
        const bool anchor = Select && data && !IsRowPanelActive() && !FOptions.Contains(dgMultiSelect);
        MoveCurrent(std::max(GetCol(), GetFixedColCount()), row, true, true, anchor);
        InvalidateRow(row);
    }
    if (row != oldRow || Node != old)
        SyncDataSetToCurrentNode();
    if (data && FOptions.Contains(dgAlwaysShowEditor)) {
        TColumnQz* column = SelectedColumn();
        if (column && column->GetCellKind() != 5 && column->GetCellKind() != 6)
            ShowEditor();
    }
    ReloadEditorIfFieldChanged();
    if (Node != old)
        if (TDBGridQzScrollBarPanelControl* panel = GetHorzScrollBarPanelControl())
            panel->Invalidate();
}

void TCustomDBGridQz::SyncDataSetToCurrentNode()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (FPositioningGroupRecord || !link->GetActive() || !FCurrentGroupNode)
        return;
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    TGroupDataTreeNodeQz* node = FCurrentGroupNode;
    if (node->GetNodeType() == dntDataGroupFooterQz)
        while (node && node->GetNodeType() != dntDataRecordQz)
            node = static_cast<TGroupDataTreeNodeQz*>(tree->GetPrevious(node));
    else
        while (node && node->GetNodeType() == dntDataGroupQz)
            node = node->GetGroupChildCount() > 0 ? node->GetGroupChild(0) : nullptr;
    if (!node)
        return;
    FPositioningGroupRecord = true;
    const auto done = qScopeGuard([this] { FPositioningGroupRecord = false; });
    TDataSet* dataSet = link->GetDataSet();
    const Integer target = node->GetRecordIndex() + 1;
    const Integer current = dataSet->GetRecNo();
    if (current < 1)
        dataSet->SetRecNo(target);
    else if (target != current)
        dataSet->MoveBy(target - current);
}

// Posts a modified edit, else cancels it.
void TCustomDBGridQz::EndPendingEdit()
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    const TDataSetState state = dataSet->GetState();
    if (state != dsEdit && state != dsInsert && state != dsSetKey)
        return;
    if (dataSet->GetModified())
        dataSet->Post();
    else
        dataSet->Cancel();
}

Integer TCustomDBGridQz::GroupTreeMoveBy(Integer Delta, bool AppendAllowed)
{
    FGroupTreeEOF = false;
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    const Integer offset = GetTopDataOffset();
    Integer from = FCurrentGroupNode ? tree->IndexOfFlatNode(FCurrentGroupNode) : -1;
    if (from < 0)
        from = std::max(GetRow() - offset, 0);
    TAxisGridDataLinkQz* link = GetDataLink();
    link->UpdateData();
    if (Delta != 0)
        EndPendingEdit();
    const Integer count = tree->GetFlatVisibleCount();
    if (count == 0) {
        FGroupTreeBOF = true;
        FGroupTreeEOF = true;
        return 0;
    }
    from = std::min(from, count - 1);
    Integer target = from + Delta;
    if (Delta < 1) {
        if (target < 0) {
            FGroupTreeBOF = true;
            target = 0;
        }
    } else {
        FGroupTreeBOF = false;
        if (target > count - 1) {
            FGroupTreeEOF = true;
            TGroupDataTreeNodeQz* current = tree->GetFlatVisibleNode(from);
            if (current->GetNodeType() == dntDataRecordQz && from == count - 1) {
                IMemTableQz* table = GetMemTable();
                const Integer record = table->GetCurrentRecordIndex();
                Variant keys = FDataGrouping->GetRecordKeys(record);
                VarArrayPut(keys, Variant(record + 1), VarArrayHighBound(keys, 1));
                FDataGrouping->SetInsertKeys(keys);
                if (AppendAllowed) {
                    TDataSet* dataSet = link->GetDataSet();
                    if (record == table->GetViewRecordCount() - 1) {
                        dataSet->Append();
                    } else {
                        dataSet->Next();
                        dataSet->Insert();
                    }
                }
                return 0;
            }
            target = count - 1;
        }
    }
    SetCurrentGroupNode(tree->GetFlatVisibleNode(target), true);
    SyncDataSetToCurrentNode();
    return target - from;
}

// ---------------------------------------------------------------------------
// Keys on group and footer rows

void TCustomDBGridQz::ToggleGroupLevel(TGroupDataTreeNodeQz* Node, bool Expand)
{
    if (TDBGridQzDataGroupLevelQz* level = Node->GetDataGroupLevel()) {
        if (Expand)
            level->ExpandAllNodes();
        else
            level->CollapseAllNodes();
    }
}

namespace {

void ScrollSideways(TCustomDBGridQz* Grid, Integer Direction)
{
    const Integer left = Grid->GetLeftCol() + Direction;
    if (left >= Grid->GetFixedColCount() && left < Grid->GetColCount())
        Grid->SetLeftCol(left);
}

// Page Up, Page Down, Up and Down move through the rows; False for other
// keys.
bool MoveByRowKey(TCustomDBGridQz* Grid, Word Key)
{
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
        Grid->DataMoveBy(Key == VK_NEXT ? Grid->GetVisibleRowCount() : -Grid->GetVisibleRowCount());
        return true;
    case VK_UP:
    case VK_DOWN:
        Grid->DataMoveBy(Key == VK_DOWN ? 1 : -1);
        return true;
    }
    return false;
}

// The next or previous row; a record row reached gets its first or last
// column that takes the focus.
void TabToRow(TCustomDBGridQz* Grid, bool Backward)
{
    Grid->DataMoveBy(Backward ? -1 : 1);
    if (Grid->CurrentRowNodeKind() == dntDataGroupQz)
        return;
    TDBGridColumnsQz* columns = Grid->GetColumns();
    if (TColumnQz* column = Backward ? columns->GetLastTabColumn() : columns->GetFirstTabColumn())
        Grid->SelectColumnIndex(column->GetIndex(), 0, false);
}

} // namespace

// Tab and Shift+Tab on a group row (Ctrl+Tab alone does nothing).
void TCustomDBGridQz::MoveGroupRowByTab(bool Backward, TShiftState Shift)
{
    if (Shift.Contains(ssCtrl) && !Shift.Contains(ssShift))
        return;
    FRangeStarted = false;
    TabToRow(this, Backward);
}

void TCustomDBGridQz::GroupRowKeyDown(Word& Key, TShiftState Shift)
{
    TGroupDataTreeNodeQz* node = GetCurrentGroupNode();
    if (!node)
        return;
    const bool ctrl = Shift.Contains(ssCtrl);
    const Word key = Key;
    Key = 0;
    if (MoveByRowKey(this, key))
        return;
    switch (key) {
    case VK_MULTIPLY:
        if (ctrl)
            ToggleGroupLevel(node, !node->GetExpanded());
        else
            node->SetExpanded(!node->GetExpanded());
        break;
    case VK_ADD:
    case VK_SUBTRACT:
        if (ctrl)
            ToggleGroupLevel(node, key == VK_ADD);
        else
            node->SetExpanded(key == VK_ADD);
        break;
    case VK_TAB:
        MoveGroupRowByTab(Shift.Contains(ssShift), Shift);
        break;
    case VK_ESCAPE:
        CancelByEscape();
        break;
    case VK_LEFT:
        if (node->GetExpanded())
            node->SetExpanded(false);
        else
            ScrollSideways(this, -1);
        break;
    case VK_RIGHT:
        if (!node->GetExpanded())
            node->SetExpanded(true);
        else
            ScrollSideways(this, 1);
        break;
    case VK_INSERT:
        GroupInsertRecord();
        break;
    default:
        Key = key;
    }
}

void TCustomDBGridQz::GroupTreeKeyDown(Word& Key, TShiftState Shift)
{
    FooterRowKeyDown(Key, Shift);
}

void TCustomDBGridQz::FooterRowKeyDown(Word& Key, TShiftState Shift)
{
    TColumnsQzList* visible = GetVisibleColumns();
    const Integer count = visible->GetCount();
    Integer position = -1;
    for (Integer i = 0; i < count; ++i)
        if (visible->GetColumn(i)->GetIndex() == GetSelectedIndex())
            position = i;
    const auto selectVisible = [&](Integer Position) {
        if (Position >= 0 && Position < count)
            SelectColumnIndex(visible->GetColumn(Position)->GetIndex(), 0, false);
    };
    const Word key = Key;
    Key = 0;
    if (MoveByRowKey(this, key))
        return;
    switch (key) {
    case VK_TAB: {
        const bool backward = Shift.Contains(ssShift);
        const Integer next = position + (backward ? -1 : 1);
        if (next >= 0 && next < count)
            selectVisible(next);
        else
            TabToRow(this, backward);
        break;
    }
    case VK_HOME:
        selectVisible(0);
        break;
    case VK_END:
        selectVisible(count - 1);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (!FOptions.Contains(dgRowSelect))
            selectVisible(std::clamp(position + (key == VK_RIGHT ? 1 : -1), 0, count - 1));
        break;
    case VK_INSERT:
        GroupInsertRecord();
        break;
    default:
        Key = key;
    }
}

// ---------------------------------------------------------------------------
// Inserting into a group

bool TCustomDBGridQz::IsInsertTarget(TGroupDataTreeNodeQz* Node)
{
    const Integer levels = FDataGrouping->GetActiveLevelCount();
    if (!Node || levels == 0)
        return false;
    TDBGridQzDataGroupLevelQz* innermost = FDataGrouping->GetActiveLevel(levels - 1);
    if (Node->GetNodeType() == dntDataGroupQz)
        return Node->GetDataGroupLevel() == innermost;
    TGroupDataTreeNodeQz* group = Node->GetParentNode();
    return Node->GetNodeType() == dntDataGroupFooterQz && group && group->GetNodeType() == dntDataGroupQz &&
           Node->GetIndex() == group->GetGroupChildCount() && group->GetDataGroupLevel() == innermost;
}

void TCustomDBGridQz::InsertIntoGroup(TGroupDataTreeNodeQz* Group)
{
    if (Group->GetGroupChildCount() == 0 || Group->GetGroupChild(0)->GetNodeType() != dntDataRecordQz)
        return;
    IMemTableQz* table = GetMemTable();
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    const Integer last = Group->GetGroupChild(Group->GetGroupChildCount() - 1)->GetRecordIndex();
    Variant keys = FDataGrouping->GetRecordKeys(last);
    VarArrayPut(keys, Variant(Integer(INT_MAX)), VarArrayHighBound(keys, 1));
    FDataGrouping->SetInsertKeys(keys);
    {
        FPositioningGroupRecord = true;
        const auto done = qScopeGuard([this] { FPositioningGroupRecord = false; });
        if (last == table->GetViewRecordCount() - 1) {
            dataSet->Append();
        } else {
            TBookmark bookmark;
            {
                ReadingRecord reading(table, last);
                bookmark = dataSet->GetBookmark();
            }
            dataSet->GotoBookmark(bookmark);
            dataSet->Next();
            dataSet->Insert();
        }
    }
    GotoGroupDataRecord(table->GetCurrentRecordIndex(), false);
}

void TCustomDBGridQz::GroupInsertRecord()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    if (!link->GetActive() || !dataSet->CanModify() || GetReadOnly() || !FOptions.Contains(dgEditing))
        return;
    if (!IsGroupingActive()) {
        dataSet->Insert();
        return;
    }
    TGroupDataTreeNodeQz* node = GetCurrentGroupNode();
    if (node && node->GetNodeType() != dntDataRecordQz) {
        EndPendingEdit();
        if (IsInsertTarget(node))
            InsertIntoGroup(node->GetNodeType() == dntDataGroupQz ? node : node->GetParentNode());
        return;
    }
    FDataGrouping->SetInsertKeys(FDataGrouping->GetRecordKeys(GetMemTable()->GetCurrentRecordIndex()));
    dataSet->Insert();
}

void TCustomDBGridQz::GroupAppendRecord()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (link->GetActive())
        link->GetDataSet()->Append();
}

// ---------------------------------------------------------------------------
// Presses on group rows

bool TCustomDBGridQz::GroupDataRowMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                            const TGridCoord& Cell)
{
    if (!IsGroupingActive() || Cell.Col < GetIndicatorColCount())
        return false;
    const Integer dataRow = Cell.Row - GetTopDataOffset();
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    if (dataRow < 0 || dataRow >= tree->GetFlatVisibleCount())
        return false;
    TGroupDataTreeNodeQz* node = tree->GetFlatVisibleNode(dataRow);
    if (node->GetNodeType() != dntDataGroupQz)
        return false;
    const Integer x = UseRightToLeftAlignment() ? GetClientWidth() - X : X;
    const Integer button = FGroupRowPainter->GroupBandLeft() + (node->GetLevel() - 1) * GroupIndentStep;
    if (Button == mbLeft && x >= button && x < button + GroupIndentStep) {
        if (Shift.Contains(ssCtrl)) {
            ToggleGroupLevel(node, !node->GetExpanded());
            return true;
        }
        TGroupDataTreeNodeQz* current = FCurrentGroupNode;
        const bool panelOpen = FRowDetailPanel->GetVisible();
        if (panelOpen)
            FRowDetailPanel->SetVisible(false);
        node->SetExpanded(!node->GetExpanded());
        if (panelOpen && FCurrentGroupNode == current)
            FRowDetailPanel->SetVisible(true);
        return true;
    }
    if (Cell.Row != GetRow())
        DataMoveBy(Cell.Row - GetRow());
    return true;
}
