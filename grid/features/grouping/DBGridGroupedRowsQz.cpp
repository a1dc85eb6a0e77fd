// The data grid's grouped rows: record notices kept in the group tree, the
// grid rows over the tree's flat list, the grouping indent, group and
// footer row heights, moving through group, data and footer rows with the
// data set's cursor in step, the keys and presses on group and footer rows,
// inserting a record into a group and the aggregate menu of a footer cell.
#include "DBGridGroupedRowsQz.h"
#include "DBGridQzGrid_p.h"

#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzKeyboard.h"
#include "DBGridQzMenus.h"
#include "DBGridQzToolCtrls.h"
#include "IDBGridGroupRowPainterQz.h"

#include <QScopeGuard>

#include <climits>

namespace {

// Equals Step in the painter. Indent and press positions computed here must meet the strips and
// buttons drawn there.
constexpr Integer GroupIndentStep = 18;

// Makes a record the one field reads answer for the guard's life.
class ReadingRecord {
public:
    // Entering and leaving must stay paired, which is why the class cannot be copied. The table
    // has to outlive the guard.
    ReadingRecord(IMemTableQz* Table, Integer Index) : FTable(Table) { FTable->EnterRecordReading(Index); }
    ~ReadingRecord() { FTable->LeaveRecordReading(); }
    ReadingRecord(const ReadingRecord&) = delete;
    ReadingRecord& operator=(const ReadingRecord&) = delete;

private:
    IMemTableQz* FTable;
};

// Height of one text line in Font, taken from a tall letter and one with a descender. The font
// stays set on the canvas, and GetGroupNodeRowHeight later hands that canvas font to its handler.
Integer WgHeight(TCanvas* Canvas, TFont* Font)
{
    Canvas->SetFont(Font);
    return Canvas->TextHeight(QStringLiteral("Wg"));
}

} // namespace

std::unique_ptr<IDBGridGroupedRowsQz> NewDBGridGroupedRowsQz(TCustomDBGridQz* Grid)
{
    return std::make_unique<TDBGridGroupedRowsQz>(Grid);
}

void PublishDBGridDataGroupingQz(TPropPublisher& p)
{
    p.Add("DataGrouping", &TCustomDBGridQz::GetDataGrouping);
}

TDBGridGroupedRowsQz::TDBGridGroupedRowsQz(TCustomDBGridQz* Grid)
    : FGrid(Grid), FDataGrouping(std::make_unique<TDBGridQzDataGroupsQz>(Grid))
{
}

TDBGridGroupedRowsQz::~TDBGridGroupedRowsQz() = default;

TGroupDataTreeNodeQz* TDBGridGroupedRowsQz::GetCurrentGroupNode()
{
    return FDataGrouping->GetGroupDataTree()->GetCurrentNode();
}

bool TDBGridGroupedRowsQz::IsGroupingOn()
{
    return FDataGrouping->GetActive();
}

bool TDBGridGroupedRowsQz::IsGroupingWorks()
{
    return FDataGrouping->IsGroupingWorks();
}

// ---------------------------------------------------------------------------
// The flat list and the group footers

Integer TDBGridGroupedRowsQz::GetFlatVisibleCount()
{
    return FDataGrouping->GetFlatVisibleCount();
}

TGroupDataTreeNodeQz* TDBGridGroupedRowsQz::GetFlatNode(Integer DataRow)
{
    return FDataGrouping->GetFlatNode(DataRow);
}

TGroupDataTreeNodeKindQz TDBGridGroupedRowsQz::GetNodeKind(TGroupDataTreeNodeQz* Node)
{
    return Node->GetNodeType();
}

Integer TDBGridGroupedRowsQz::GetNodeRecordIndex(TGroupDataTreeNodeQz* Node)
{
    return Node->GetRecordIndex();
}

Integer TDBGridGroupedRowsQz::GetFlatIndexOfRecord(Integer RecordIndex)
{
    return FDataGrouping->GetFlatIndexOfRecord(RecordIndex);
}

// Gives -1 for a row outside the flat list, such as the extra row GroupDataTreeChanged adds for a
// table without records.
Integer TDBGridGroupedRowsQz::GetFlatNodeRowHeight(Integer DataRow)
{
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    if (DataRow >= 0 && DataRow < tree->GetFlatVisibleCount())
        return tree->GetFlatVisibleNode(DataRow)->GetRowHeight();
    return -1;
}

Integer TDBGridGroupedRowsQz::GetVisibleGroupFooterCount()
{
    return FDataGrouping->GetVisibleGroupFooterCount();
}

Integer TDBGridGroupedRowsQz::GetGroupFooterHeight(Integer Index)
{
    return FDataGrouping->GetGroupFooterHeight(Index);
}

TGridDataGroupFooterColumnItemQz* TDBGridGroupedRowsQz::CustomizableFooterItem(TGroupDataTreeNodeQz* Node,
                                                                               TColumnQz* Column)
{
    // Only a group's footer row has such items, and only an item marked as customizable at run
    // time is returned; the rest give null.
    if (!Node || Node->GetNodeType() != dntDataGroupFooterQz || !Column)
        return nullptr;
    TGridDataGroupFooterColumnItemQz* item = Node->GetFooter()->GetColumnItems()->FindColumnItem(Column);
    return item && item->GetRunTimeCustomizable() ? item : nullptr;
}

// ---------------------------------------------------------------------------
// Columns, the table and its record notices

void TDBGridGroupedRowsQz::ColumnsChanged()
{
    FDataGrouping->ColumnsChanged();
}

void TDBGridGroupedRowsQz::ResolveLevelColumns()
{
    FDataGrouping->ResolveLevelColumns();
}

void TDBGridGroupedRowsQz::ColumnRemoved(TColumnQz* Column)
{
    FDataGrouping->ColumnRemoved(Column);
}

void TDBGridGroupedRowsQz::ScaleFonts(Integer M, Integer D)
{
    FDataGrouping->ScaleFonts(M, D);
}

void TDBGridGroupedRowsQz::GridFontChanged()
{
    FDataGrouping->RefreshParentFont();
}

void TDBGridGroupedRowsQz::MemTableReleased()
{
    // The current node is dropped before the data nodes are cleared, so that the tree does not go
    // on pointing at one of them. The groups are removed last, once losing their records has left
    // them empty.
    FDataGrouping->GetGroupDataTree()->SetCurrentNode(nullptr);
    FDataGrouping->ClearDataNodes();
    FDataGrouping->RemoveEmptyGroups();
}

// Kind tells what happened to the table's rows: 0 a record was inserted, 1 changed, 2 deleted, 3
// moved from Index to OtherIndex, 4 everything is to be built again.
void TDBGridGroupedRowsQz::GroupedRowsChanged(Integer Index, Integer Kind, Integer OtherIndex)
{
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    switch (Kind) {
    case 0:
        tree->RecordInserted(Index);
        break;
    case 1:
        tree->RecordChanged(Index);
        // A record with no row in the flat list gives a negative index and has no height to
        // update.
        if (const Integer flat = tree->FlatIndexOfRecord(Index); flat >= 0)
            FGrid->UpdateDataRowHeight(flat);
        break;
    case 2:
        // Checked against the tree's rows: the record itself may be gone.
        if (Index >= 0 && tree->FindDataNode(Index))
            tree->RecordDeleted(Index);
        break;
    case 3:
        FGrid->MoveRowOfRecord(Index, OtherIndex);
        break;
    case 4: {
        // The detail panel is closed before the early return below, so it closes even when the
        // rebuild is not done now.
        if (FGrid->GetRowDetailPanel()->GetVisible())
            FGrid->GetRowDetailPanel()->SetVisible(false);
        if (tree->GetUpdateCount() > 0)
            return;
        // The rebuild replaces the nodes, so the old current node must not survive it.
        // GotoGroupDataRecord then finds the node of the table's current record again, without
        // opening collapsed groups.
        tree->SetCurrentNode(nullptr);
        tree->RebuildFromTable(FGrid->GetMemTable());
        if (FGrid->GetDataLink()->GetActive()) {
            FGrid->GotoGroupDataRecord(FGrid->GetMemTable()->GetCurrentRecordIndex(), false);
            // The flag is set while SyncDataSetToCurrentNode or InsertIntoGroup moves the data
            // set. A rebuild that arrives during such a move ends here, before row heights and
            // scroll bars.
            if (FGrid->Private().PositioningGroupRecord)
                return;
        }
        FGrid->UpdateRowHeights();
        FGrid->UpdateScrollBars();
        break;
    }
    }
}

// Brings the grid's rows in line with the tree's flat list: first the row count, then the current
// row, then heights and scroll bars, which depend on both.
void TDBGridGroupedRowsQz::GroupDataTreeChanged()
{
    if (FGrid->IsLoading() || !FGrid->IsGroupingActive())
        return;
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    const Integer offset = FGrid->GetTopDataOffset();
    const Integer count = tree->GetFlatVisibleCount();
    // A table without records still gets one row below the titles. With one title row, five
    // visible nodes make 6 rows and an empty table makes 2.
    FGrid->SetRowCount(offset + count + (FGrid->GetMemTable()->GetViewRecordCount() == 0 ? 1 : 0));
    // The current node keeps its row; one that went gives way to the node
    // now at the current row.
    const Integer flat = tree->IndexOfFlatNode(tree->GetCurrentNode());
    if (flat >= 0 && flat + offset != FGrid->GetRow())
        FGrid->MoveColRow(std::max(FGrid->GetCol(), FGrid->GetFixedColCount()), flat + offset, false, false);
    else if (flat < 0) {
        const Integer row = FGrid->GetRow() - offset;
        // When the flat list has no node at the current row either, the tree is left without a
        // current node.
        tree->SetCurrentNode(row >= 0 && row < count ? tree->GetFlatVisibleNode(row) : nullptr);
    }
    FGrid->UpdateRowHeights();
    FGrid->UpdateMemTableRowCount();
    FGrid->UpdateScrollBars();
    FGrid->Invalidate();
}

// ---------------------------------------------------------------------------
// Indent and row heights

void TDBGridGroupedRowsQz::UpdateGroupingIndent()
{
    // With two active levels the indent is 36 pixels when data rows are shifted under their group
    // and 18 when not. A single level without the shift gives 0, and the painter then draws no
    // strips on data rows.
    const Integer levels = FDataGrouping->HasActiveLevels() ? FDataGrouping->GetActiveLevelCount() : 0;
    if (levels == 0)
        FGroupingIndent = 0;
    else
        FGroupingIndent = GroupIndentStep * (FDataGrouping->GetShiftFolldataGroupRow() ? levels : levels - 1);
}

void TDBGridGroupedRowsQz::InvalidateRowHeights()
{
    FDataGrouping->GetGroupDataTree()->InvalidateRowHeights();
}

// Heights of the grid's footer rows that show the visible group footers.
void TDBGridGroupedRowsQz::UpdateGroupFooterHeights()
{
    TGridDataGroupFootersQz* footers = FDataGrouping->GetFooters();
    TDBGridFooterParamsQz* params = FGrid->GetFooterParams();
    // Either setting replaces the default height. A text 13 high with 2 lines and an extra height
    // of 4 gives 30; with neither set it gives 16, or 14 in a flat grid. The line width is added
    // to each.
    const bool sized = params->GetRowLines() > 0 || params->GetRowHeight() > 0;
    MeasureOnGridCanvas(FGrid, [&](TCanvas* Canvas) {
        for (Integer i = 0; i < footers->GetVisibleFooterCount(); ++i) {
            TGridDataGroupFooterQz* footer = footers->GetVisibleFooter(i);
            // A footer without column items keeps a height of one pixel.
            Integer height = 1;
            for (Integer j = 0; j < footer->GetColumnItems()->GetCount(); ++j) {
                const Integer text = WgHeight(Canvas, footer->GetColumnItems()->GetItem(j)->GetFont());
                Integer cell = sized ? text * params->GetRowLines() + params->GetRowHeight()
                                     : text + (FGrid->GetFlat() ? 1 : 3);
                cell += FGrid->RowLineWidth();
                height = std::max(height, cell);
            }
            footer->SetRowHeight(height);
        }
    });
}

Integer TDBGridGroupedRowsQz::GetGroupNodeRowHeight(TGroupDataTreeNodeQz* Node)
{
    // Without a window handle nothing can be measured, so callers get 0 until the grid has one.
    if (!FGrid->HandleAllocated())
        return 0;
    const Integer lineWidth = FGrid->GetGridLineWidth();
    TDBGridFooterParamsQz* footerParams = FGrid->GetFooterParams();
    Integer height = 0;
    MeasureOnGridCanvas(FGrid, [&](TCanvas* Canvas) {
        if (Node->GetNodeType() == dntDataGroupFooterQz) {
            TGridDataGroupFooterQz* footer = Node->GetFooter();
            const bool sized = footerParams->GetRowLines() > 0 || footerParams->GetRowHeight() > 0;
            // The tallest item decides the row's height. A footer row without a footer or without
            // items yields 0.
            for (Integer j = 0; footer && j < footer->GetColumnItems()->GetCount(); ++j) {
                const Integer text = WgHeight(Canvas, footer->GetColumnItems()->GetItem(j)->GetFont());
                const Integer cell = sized ? footerParams->GetRowLines() * text + footerParams->GetRowHeight()
                                           : text + (FGrid->GetFlat() ? 1 : 3) + FGrid->RowLineWidth();
                height = std::max(height, cell);
            }
            return;
        }
        TDBGridQzDataGroupLevelQz* level = Node->GetDataGroupLevel();
        // A node without a group level that is not a footer is measured as an ordinary data row.
        if (!level) {
            height = FGrid->GetDataRowHeight();
            return;
        }
        const Integer text = WgHeight(Canvas, level->GetFont());
        if (level->GetRowHeight() == 0 && level->GetRowLines() == 0) {
            const bool lines =
                FGrid->GetOptions().Contains(dgRowLines) || FGrid->GetGridLineParams()->GetDataHorzLines();
            height = text + (FGrid->GetFlat() ? 1 : 3) + (lines ? lineWidth : 0);
        } else {
            // Lines and extra height add up: a text 13 high with 2 lines and a height of 4 gives
            // 30. Neither the default margin nor the grid line is added to a size set on the
            // level.
            height = (level->GetRowLines() > 0 ? text * level->GetRowLines() : 0) + level->GetRowHeight();
        }
        // The handler can raise the height only through its images. It is left out when the node
        // has no record, because there would be none for its field reads to answer for.
        if (!FGrid->OnDataGroupGetRowParams || Node->GetRecordIndex() < 0)
            return;
        // Fields read in the group text or in the handler answer for the node's record while this
        // guard lives, and the data set's cursor does not move.
        ReadingRecord reading(FGrid->GetMemTable(), Node->GetRecordIndex());
        TGroupRowParamsQz* params = FGrid->Private().GroupRowParams.get();
        params->Color = level->GetColor();
        params->ImageIndex = 0;
        params->Images = nullptr;
        String text2;
        level->GetGroupRowText(Node, text2);
        params->GroupRowText = text2;
        // The text was measured before the handler runs, so a font changed there does not alter
        // this height.
        params->Font = Canvas->GetFont();
        params->State = TGridDrawState();
        FGrid->OnDataGroupGetRowParams(FGrid, Node, params);
        // One pixel is kept above and one below the image: an image 16 high needs a row of 18. The
        // painter starts drawing it one pixel below the row's top.
        if (params->Images)
            height = std::max(height, params->Images->GetHeight() + 2);
    });
    return height;
}

// ---------------------------------------------------------------------------
// The current node and moves

void TDBGridGroupedRowsQz::GotoGroupDataRecord(Integer RecordIndex, bool Expand)
{
    // A record that has no node gives null here. With Expand nothing then happens, as
    // SetCurrentGroupNode ignores null; without it the tree loses its current node.
    TGroupDataTreeNodeQz* node = FDataGrouping->GetGroupDataTree()->FindDataNode(RecordIndex);
    if (Expand)
        SetCurrentGroupNode(node, true);
    else
        SetCurrentGroupNodeShown(node, true);
}

void TDBGridGroupedRowsQz::SetCurrentGroupNodeShown(TGroupDataTreeNodeQz* Node, bool Select)
{
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    if (!Node) {
        tree->SetCurrentNode(nullptr);
        return;
    }
    TGroupDataTreeNodeQz* shown = Node;
    // Climbs from a hidden node to the nearest one that is shown, at most up to a top-level group.
    // For a record in group B inside a collapsed top-level group A the result is A.
    while (shown->GetParentNode() != tree->GetRoot() && !tree->IsNodeShown(shown, true))
        shown = shown->GetParentNode();
    SetCurrentGroupNode(shown, Select);
}

// Makes Node current, opening the collapsed groups above it, then moves the grid's row and at last
// the data set's cursor. Null, the root and nodes of another tree are ignored.
void TDBGridGroupedRowsQz::SetCurrentGroupNode(TGroupDataTreeNodeQz* Node, bool Select)
{
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    if (!Node || Node->GetOwnerTree() != tree || Node == tree->GetRoot())
        return;
    TGroupDataTreeNodeQz* old = tree->GetCurrentNode();
    // Set before any group opens, so that a GroupDataTreeChanged raised on the way keeps to the
    // new node and not to the old one.
    tree->SetCurrentNode(Node);
    std::vector<TGroupDataTreeNodeQz*> path;
    for (TGroupDataTreeNodeQz* p = Node->GetParentNode(); p && p != tree->GetRoot(); p = p->GetParentNode())
        if (!p->GetExpanded())
            path.push_back(p);
    if (!path.empty()) {
        tree->BeginUpdate();
        {
            const auto done = qScopeGuard([tree] { tree->EndUpdate(); });
            // The path was gathered from the inside out and is walked backwards, so the outermost
            // group opens first. The guard ends the update even if opening a group throws.
            for (auto it = path.rbegin(); it != path.rend(); ++it)
                (*it)->SetExpanded(true);
        }
        // The row below is looked up in the flat list, which must already contain the rows just
        // opened.
        tree->RebuildFlatList();
    }
    TCustomDBGridQz* grid = FGrid;
    const Integer offset = grid->GetTopDataOffset();
    Integer row = tree->IndexOfFlatNode(Node) + offset;
    // A node that is not in the flat list has index -1 and lands above the first data row; like a
    // row past the end it falls back to the first row that is not fixed.
    if (row < offset || row >= grid->GetRowCount())
        row = grid->GetFixedRowCount();
    const bool data = Node->GetNodeType() == dntDataRecordQz;
    const Integer oldRow = grid->GetRow();
    if (row != oldRow) {
        grid->InvalidateRow(oldRow);
        // Group and footer rows have no field to edit.
        if (!data)
            grid->HideEditor();
        const bool anchor =
            Select && data && !grid->IsRowPanelActive() && !grid->GetOptions().Contains(dgMultiSelect);
        grid->MoveCurrent(std::max(grid->GetCol(), grid->GetFixedColCount()), row, true, true, anchor);
        grid->InvalidateRow(row);
    }
    // The node can change while the row number stays, for example when groups above it opened or
    // closed, and the cursor has to follow then too.
    if (row != oldRow || Node != old)
        SyncDataSetToCurrentNode();
    if (data && grid->GetOptions().Contains(dgAlwaysShowEditor)) {
        TColumnQz* column = grid->SelectedColumn();
        if (column && column->GetCellKind() != 5 && column->GetCellKind() != 6)
            grid->ShowEditor();
    }
    grid->ReloadEditorIfFieldChanged();
    if (Node != old)
        if (TDBGridQzScrollBarPanelControl* panel = grid->GetHorzScrollBarPanelControl())
            panel->Invalidate();
}

void TDBGridGroupedRowsQz::SyncDataSetToCurrentNode()
{
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    TGroupDataTreeNodeQz* node = tree->GetCurrentNode();
    // Moving the data set can come back to the grid and from there to this method; the flag stops
    // that second round.
    if (FGrid->Private().PositioningGroupRecord || !link->GetActive() || !node)
        return;
    // A footer row stands for the nearest record before it in the tree, a group row for the first
    // record found by going down its first children. When there is none the cursor stays where it
    // is.
    if (node->GetNodeType() == dntDataGroupFooterQz)
        while (node && node->GetNodeType() != dntDataRecordQz)
            node = static_cast<TGroupDataTreeNodeQz*>(tree->GetPrevious(node));
    else
        while (node && node->GetNodeType() == dntDataGroupQz)
            node = node->GetGroupChildCount() > 0 ? node->GetGroupChild(0) : nullptr;
    if (!node)
        return;
    FGrid->Private().PositioningGroupRecord = true;
    const auto done = qScopeGuard([this] { FGrid->Private().PositioningGroupRecord = false; });
    TDataSet* dataSet = link->GetDataSet();
    // Record indexes count from 0 and RecNo from 1, so index 4 becomes 5.
    const Integer target = node->GetRecordIndex() + 1;
    const Integer current = dataSet->GetRecNo();
    // Without a valid position there is nothing to count from, so RecNo is set outright. Otherwise
    // the cursor moves by the difference: from 8 to 5 is MoveBy(-3), and an equal position moves
    // nothing.
    if (current < 1)
        dataSet->SetRecNo(target);
    else if (target != current)
        dataSet->MoveBy(target - current);
}

// Posts a modified edit, else cancels it.
void TDBGridGroupedRowsQz::EndPendingEdit()
{
    TDataSet* dataSet = FGrid->GetDataLink()->GetDataSet();
    const TDataSetState state = dataSet->GetState();
    // In other states, such as browsing, there is no edit to finish.
    if (state != dsEdit && state != dsInsert && state != dsSetKey)
        return;
    if (dataSet->GetModified())
        dataSet->Post();
    else
        dataSet->Cancel();
}

// Moves the current row by Delta rows of the flat list and returns how far it went, which is less
// than Delta at either end and 0 when a record is appended instead.
Integer TDBGridGroupedRowsQz::GroupTreeMoveBy(Integer Delta, bool AppendAllowed)
{
    FGroupTreeEOF = false;
    TGridGroupDataTreeQz* tree = FDataGrouping->GetGroupDataTree();
    const Integer offset = FGrid->GetTopDataOffset();
    Integer from = tree->IndexOfFlatNode(tree->GetCurrentNode());
    // Without a shown current node the move counts from the grid's row, or from the first data row
    // when that lies above it.
    if (from < 0)
        from = std::max(FGrid->GetRow() - offset, 0);
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    // The editor's text has to reach the record before EndPendingEdit decides between posting and
    // cancelling. With Delta 0 the edit stays open.
    link->UpdateData();
    if (Delta != 0)
        EndPendingEdit();
    // Counted only now, because posting may have changed the tree; the starting row is limited to
    // the new count for the same reason.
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
            // A step past the end appends only from a record in the last row. From elsewhere it
            // stops on the last row: from row 7 of 10 rows a Delta of 5 goes to row 9 and returns
            // 2.
            if (current->GetNodeType() == dntDataRecordQz && from == count - 1) {
                IMemTableQz* table = FGrid->GetMemTable();
                const Integer record = table->GetCurrentRecordIndex();
                Variant keys = FDataGrouping->GetRecordKeys(record);
                // The new record takes the group keys of the record it follows, with the last key
                // set one higher. The keys must be stored before Append or Insert runs.
                VarArrayPut(keys, Variant(record + 1), VarArrayHighBound(keys, 1));
                FDataGrouping->SetInsertKeys(keys);
                if (AppendAllowed) {
                    TDataSet* dataSet = link->GetDataSet();
                    if (record == table->GetViewRecordCount() - 1) {
                        dataSet->Append();
                    } else {
                        // Insert puts the new record before the current one, so the cursor steps
                        // to the next record first. After the table's last record there is none,
                        // hence Append.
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
    // SetCurrentGroupNode moves the data set only when row or node changed. This call covers an
    // unchanged row whose cursor stands elsewhere, and does nothing when the cursor is already
    // right.
    SyncDataSetToCurrentNode();
    return target - from;
}

// ---------------------------------------------------------------------------
// Keys on group and footer rows

void TDBGridGroupedRowsQz::ToggleGroupLevel(TGroupDataTreeNodeQz* Node, bool Expand)
{
    // A node without a group level has nothing to expand or collapse and is left alone.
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
    // The first scrolled column stays between the fixed columns and the last column; a step beyond
    // either is dropped.
    if (left >= Grid->GetFixedColCount() && left < Grid->GetColCount())
        Grid->SetLeftCol(left);
}

// The keys group and footer rows share: Page Up, Page Down, Up and Down
// move through the rows, Insert inserts into the group; False for other
// keys.
bool SharedRowKey(TCustomDBGridQz* Grid, Word Key)
{
    switch (Key) {
    case VK_INSERT:
        Grid->GroupInsertRecord();
        return true;
    case VK_PRIOR:
    case VK_NEXT:
        // A page is as many rows as are visible now; GroupTreeMoveBy cuts the move short at the
        // ends of the list.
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
    // A group row is painted as one band, so no column is picked there. A footer row reached by
    // Tab gets a column just as a record row does.
    if (Grid->CurrentRowNodeKind() == dntDataGroupQz)
        return;
    TDBGridColumnsQz* columns = Grid->GetColumns();
    if (TColumnQz* column = Backward ? columns->GetLastTabColumn() : columns->GetFirstTabColumn())
        Grid->SelectColumnIndex(column->GetIndex(), 0, false);
}

} // namespace

// Tab and Shift+Tab on a group row (Ctrl+Tab alone does nothing).
void TDBGridGroupedRowsQz::MoveGroupRowByTab(bool Backward, TShiftState Shift)
{
    // Ctrl with Shift still moves backward, since only Ctrl without Shift is turned away.
    if (Shift.Contains(ssCtrl) && !Shift.Contains(ssShift))
        return;
    // The range being selected ends before the row changes, so the Tab move does not extend it.
    FGrid->Private().Keyboard->EndRange();
    TabToRow(FGrid, Backward);
}

void TDBGridGroupedRowsQz::GroupRowKeyDown(Word& Key, TShiftState Shift)
{
    TGroupDataTreeNodeQz* node = FGrid->GetCurrentGroupNode();
    if (!node)
        return;
    const bool ctrl = Shift.Contains(ssCtrl);
    const Word key = Key;
    // The key counts as used from here on, and only the default branch gives it back for further
    // handling.
    Key = 0;
    if (SharedRowKey(FGrid, key))
        return;
    switch (key) {
    case VK_MULTIPLY:
        // With Ctrl the state of this one node decides for its whole level, so groups of the level
        // that were in the other state all end up alike.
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
        FGrid->Private().Keyboard->CancelByEscape();
        break;
    case VK_LEFT:
        // Left first closes an open group and scrolls only when it is closed already; Right does
        // the reverse.
        if (node->GetExpanded())
            node->SetExpanded(false);
        else
            ScrollSideways(FGrid, -1);
        break;
    case VK_RIGHT:
        if (!node->GetExpanded())
            node->SetExpanded(true);
        else
            ScrollSideways(FGrid, 1);
        break;
    default:
        Key = key;
    }
}

void TDBGridGroupedRowsQz::FooterRowKeyDown(Word& Key, TShiftState Shift)
{
    TColumnsQzList* visible = FGrid->GetVisibleColumns();
    const Integer count = visible->GetCount();
    // Stays -1 when the selected column is not visible; Tab and Right then lead to the first
    // visible column.
    Integer position = -1;
    for (Integer i = 0; i < count; ++i)
        if (visible->GetColumn(i)->GetIndex() == FGrid->GetSelectedIndex())
            position = i;
    // Positions count visible columns, while the grid selects by column index, so each is
    // translated here. A position out of range changes nothing.
    const auto selectVisible = [&](Integer Position) {
        if (Position >= 0 && Position < count)
            FGrid->SelectColumnIndex(visible->GetColumn(Position)->GetIndex(), 0, false);
    };
    const Word key = Key;
    Key = 0;
    if (SharedRowKey(FGrid, key))
        return;
    switch (key) {
    case VK_TAB: {
        const bool backward = Shift.Contains(ssShift);
        // Tab walks the visible columns and leaves the row only past the first or last one. With
        // three columns, Tab from position 2 gives 3 and moves on to the next row.
        const Integer next = position + (backward ? -1 : 1);
        if (next >= 0 && next < count)
            selectVisible(next);
        else
            TabToRow(FGrid, backward);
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
        // With whole rows selected the arrow keys move nothing, yet they still count as used.
        if (!FGrid->GetOptions().Contains(dgRowSelect))
            selectVisible(std::clamp(position + (key == VK_RIGHT ? 1 : -1), 0, count - 1));
        break;
    default:
        Key = key;
    }
}

// ---------------------------------------------------------------------------
// Inserting into a group

bool TDBGridGroupedRowsQz::IsInsertTarget(TGroupDataTreeNodeQz* Node)
{
    return Node && Node->IsInsertTarget();
}

void TDBGridGroupedRowsQz::InsertIntoGroup(TGroupDataTreeNodeQz* Group)
{
    // Only a group whose children are records can take one. A group of groups is left alone, since
    // it does not tell which subgroup is meant.
    if (Group->GetGroupChildCount() == 0 || Group->GetGroupChild(0)->GetNodeType() != dntDataRecordQz)
        return;
    IMemTableQz* table = FGrid->GetMemTable();
    TDataSet* dataSet = FGrid->GetDataLink()->GetDataSet();
    const Integer last = Group->GetGroupChild(Group->GetGroupChildCount() - 1)->GetRecordIndex();
    Variant keys = FDataGrouping->GetRecordKeys(last);
    // The group's keys come from its last record; the highest integer as last key places the new
    // record behind all others of the group.
    VarArrayPut(keys, Variant(Integer(INT_MAX)), VarArrayHighBound(keys, 1));
    FDataGrouping->SetInsertKeys(keys);
    {
        // While the flag is set SyncDataSetToCurrentNode does nothing, so notices caused by the
        // moves below cannot pull the cursor back to the node that is current in the tree.
        FGrid->Private().PositioningGroupRecord = true;
        const auto done = qScopeGuard([this] { FGrid->Private().PositioningGroupRecord = false; });
        if (last == table->GetViewRecordCount() - 1) {
            dataSet->Append();
        } else {
            TBookmark bookmark;
            {
                // The bookmark of the group's last record is read without moving the cursor. The
                // guard ends before GotoBookmark, so that later field reads answer for the real
                // cursor again.
                ReadingRecord reading(table, last);
                bookmark = dataSet->GetBookmark();
            }
            dataSet->GotoBookmark(bookmark);
            // Insert places the record before the current one; stepping past the group's last
            // record puts it right behind that record in the table as well.
            dataSet->Next();
            dataSet->Insert();
        }
    }
    // Done after the flag is cleared, so that the new record's node becomes current and the cursor
    // is kept in step again.
    FGrid->GotoGroupDataRecord(table->GetCurrentRecordIndex(), false);
}

void TDBGridGroupedRowsQz::GroupInsertRecord()
{
    if (!FGrid->CanWriteData())
        return;
    TDataSet* dataSet = FGrid->GetDataLink()->GetDataSet();
    if (!FGrid->IsGroupingActive()) {
        dataSet->Insert();
        return;
    }
    TGroupDataTreeNodeQz* node = FGrid->GetCurrentGroupNode();
    // Group and footer rows have no record of their own. A pending edit is finished first, and a
    // footer row inserts into the group it belongs to.
    if (node && node->GetNodeType() != dntDataRecordQz) {
        EndPendingEdit();
        if (IsInsertTarget(node))
            InsertIntoGroup(node->GetNodeType() == dntDataGroupQz ? node : node->GetParentNode());
        return;
    }
    // On a record row the new record gets the keys of the current one and so joins its group.
    FDataGrouping->SetInsertKeys(FDataGrouping->GetRecordKeys(FGrid->GetMemTable()->GetCurrentRecordIndex()));
    dataSet->Insert();
}

// ---------------------------------------------------------------------------
// Presses on group rows

bool TDBGridGroupedRowsQz::GroupDataRowMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                                 const TGridCoord& Cell)
{
    // Returns true for each press on a group row right of the indicator, even when it does
    // nothing; presses on other rows are left to the caller.
    if (!FGrid->IsGroupingActive() || Cell.Col < FGrid->GetIndicatorColCount() ||
        FGrid->RowNodeKind(Cell.Row) != dntDataGroupQz)
        return false;
    TGroupDataTreeNodeQz* node = GetFlatNode(Cell.Row - FGrid->GetTopDataOffset());
    FGrid->StopFilterEdit();
    // Right to left the grid is drawn mirrored, so the press is mirrored too: in a client area 500
    // wide, X 490 becomes 10.
    const Integer x = FGrid->UseRightToLeftAlignment() ? FGrid->GetClientWidth() - X : X;
    // The same place where the painter draws the button. For a group at level 2 in a row starting
    // at 20 it covers 38 to 55.
    const Integer button = FGrid->GetRowFullRect(Cell.Col, Cell.Row).Left + (node->GetLevel() - 1) * GroupIndentStep;
    // The expand button is the left button's, as every button of the grid;
    // another button's press on it, as any press right of it, makes the
    // row current (for the context menu). The indent left of it is inert.
    if (Button == mbLeft && x >= button && x < button + GroupIndentStep)
        ToggleGroupRow(node, Shift.Contains(ssCtrl));
    else if (x >= button && Cell.Row != FGrid->GetRow())
        FGrid->DataMoveBy(Cell.Row - FGrid->GetRow());
    return true;
}

// Expands or collapses Node (with Ctrl every group of its level, all
// collapsed when Node is expanded); the current row stays in view, and an
// open detail panel closes meanwhile and opens again when the current node
// stayed.
void TDBGridGroupedRowsQz::ToggleGroupRow(TGroupDataTreeNodeQz* Node, bool WholeLevel)
{
    // Remembered only for the comparison at the end; the pointer is not followed, as closing a
    // group may make another node current.
    TGroupDataTreeNodeQz* current = GetCurrentGroupNode();
    TRowDetailPanelQz* panel = FGrid->GetRowDetailPanel();
    const bool panelOpen = panel->GetVisible();
    if (panelOpen)
        panel->SetVisible(false);
    if (WholeLevel)
        ToggleGroupLevel(Node, !Node->GetExpanded());
    else
        Node->SetExpanded(!Node->GetExpanded());
    // This counts on the current node being a shown one by now, as GroupDataTreeChanged arranges;
    // SetCurrentGroupNode would otherwise open the group again that was just closed.
    ShowCurrentGroupNode();
    if (panelOpen && GetCurrentGroupNode() == current)
        panel->SetVisible(true);
}

void TDBGridGroupedRowsQz::ShowCurrentGroupNode()
{
    SetCurrentGroupNode(GetCurrentGroupNode(), false);
    FGrid->ScrollCellIntoView(FGrid->GetCurrentCell(), false, true);
}

// ---------------------------------------------------------------------------
// The aggregate menu of a group-footer cell

namespace {

struct AggregateItemDef {
    const char* Caption;
    // Stored as the menu item's tag and cast to TGroupFooterValueTypeQz on a click, so these
    // numbers must match that type's values.
    Integer Kind;
};

// In menu order; "(Empty)" is always offered.
constexpr AggregateItemDef AggregateItems[] = {
    {"Sum", 1}, {"Max", 4}, {"Min", 5}, {"Count", 3}, {"Average", 2}, {"(Empty)", 0},
};

} // namespace

void TDBGridGroupedRowsQz::FillDataGroupFooterMenu(TGridDataGroupFooterColumnItemQz* Footer, TPopupMenu*& Menu)
{
    // A menu passed in is extended behind a separator. Without one the grid's own menu is made on
    // first use, owned by the grid, and emptied each time, so old items do not pile up.
    if (!Menu) {
        if (!FAggregatePopupMenu)
            FAggregatePopupMenu = new TPopupMenu(FGrid);
        Menu = FAggregatePopupMenu;
        Menu->GetItems()->Clear();
    }
    if (Menu->GetItems()->Count() > 0)
        AddMenuSeparatorQz(Menu);
    // An item without a column passes a null field on to ColumnSupportsAggregate, which decides
    // what is offered.
    TField* field = Footer->GetColumn() ? Footer->GetColumn()->GetField() : nullptr;
    for (const AggregateItemDef& def : AggregateItems) {
        if (def.Kind != 0 && !ColumnSupportsAggregate(field, def.Kind))
            continue;
        auto* item = new TDBGridQzMenuItem(Menu, 0);
        item->SetCaption(QString::fromLatin1(def.Caption));
        item->SetGrid(FGrid);
        // Footer item and kind travel with the menu item, because the click handler gets nothing
        // but its sender. The footer item has to exist for as long as the menu can be clicked.
        item->SetFooterItem(Footer);
        item->SetTag(def.Kind);
        item->OnClick = [grid = FGrid](TObject* Sender) { grid->DataGroupFooterMenuItemClick(Sender); };
        Menu->GetItems()->Add(item);
    }
}

void TDBGridGroupedRowsQz::DataGroupFooterMenuItemClick(TObject* Sender)
{
    // The cast is unchecked, so this may be called only with the items that
    // FillDataGroupFooterMenu creates.
    auto* item = static_cast<TDBGridQzMenuItem*>(Sender);
    item->GetFooterItem()->SetValueType(TGroupFooterValueTypeQz(item->GetTag()));
}
