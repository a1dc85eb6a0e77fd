// The data grid's row and column model: which grid rows and columns hold
// the indicator, titles, filter row, data rows and footers; the row counts
// and heights after every layout change; the record a data row draws.
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzSearch.h"
#include "DBGridQzSelection.h"
#include "IDBGridGroupedRowsQz.h"
#include "IDBGridRowDetailViewQz.h"
#include "IDBGridRowPanelViewQz.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// Bands

bool TCustomDBGridQz::IsIndicatorVisible() const
{
    return FPrivate->Options.Contains(dgIndicator) || FPrivate->OptionsQz.Contains(dghShowRecNo) ||
           FPrivate->IndicatorOptions.Contains(gioShowRowselCheckboxesQz);
}

Integer TCustomDBGridQz::GetFilterRowCount()
{
    return IsFilterRowUnderTitles() ? 1 : 0;
}

Integer TCustomDBGridQz::GetAllFooterRowCount()
{
    return FPrivate->FooterRowCount + GetGroupFooterRowCount();
}

Integer TCustomDBGridQz::GetGroupFooterRowCount()
{
    return FPrivate->GroupedRows->GetVisibleGroupFooterCount();
}

TGridCellTypeQz TCustomDBGridQz::GetCellType(Integer Col, Integer Row, Integer& DataCol, Integer& DataRow)
{
    TGridCellTypeQz type;
    const Integer indicators = GetIndicatorColCount();
    type.Area = Col < indicators ? 0 : 1;
    DataCol = Col < indicators ? Col : Col - indicators;
    const Integer titles = GetTitleRowCount();
    const Integer offset = GetTopDataOffset();
    if (Row < titles) {
        type.Kind = 0;
        DataRow = Row;
    } else if (Row < titles + GetFilterRowCount()) {
        type.Kind = 1;
        DataRow = Row - titles;
    } else if (Row >= GetRowCount()) {
        type.Kind = 4;
        DataRow = Row - GetRowCount();
    } else if (Row >= offset) {
        type.Kind = 2;
        DataRow = Row - offset;
    } else {
        throw Exception(QStringLiteral("Algorithm error in TCustomDBGridQz.GetCellType"));
    }
    return type;
}

void TCustomDBGridQz::InvalidateFooter()
{
    for (Integer row = GetFullRowCount() - 1; row >= GetRowCount(); --row)
        InvalidateRow(row);
}

void TCustomDBGridQz::InvalidateTitle()
{
    for (Integer row = 0; row < GetTopDataOffset(); ++row)
        InvalidateRow(row);
}

bool TCustomDBGridQz::HasHideDuplicatesColumns()
{
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        if (columns->GetColumn(i)->GetHideDuplicates())
            return true;
    return false;
}

TColumnQz* TCustomDBGridQz::GetFieldColumn(const String& FieldName)
{
    return static_cast<TColumnQz*>(BarByFieldName(FieldName));
}

// ---------------------------------------------------------------------------
// Content sizes

Integer TCustomDBGridQz::RowLineWidth()
{
    return FPrivate->Options.Contains(dgRowLines) ? GetGridLineWidth() : 0;
}

void TCustomDBGridQz::SetColContentWidth(Integer Col, Integer Width)
{
    SetColWidths(Col, FPrivate->Options.Contains(dgColLines) ? Width + GetGridLineWidth() : Width);
}

Integer TCustomDBGridQz::GetRowContentHeight(Integer Row)
{
    return GetRowHeights(Row) - RowLineWidth();
}

void TCustomDBGridQz::SetRowContentHeight(Integer Row, Integer Height)
{
    SetRowHeights(Row, Height + RowLineWidth());
}

Integer TCustomDBGridQz::GetDefaultRowContentHeight()
{
    return GetDefaultRowHeight() - RowLineWidth();
}

// Also resets every row, fixed, rolling and contra, to it.
void TCustomDBGridQz::SetDefaultRowContentHeight(Integer Height)
{
    SetDefaultRowHeight(Height + RowLineWidth());
    for (Integer row = 0; row < GetFullRowCount(); ++row)
        SetRowHeights(row, GetDefaultRowHeight());
}

// ---------------------------------------------------------------------------
// Row counts

// Keeps the current row inside Count rows.
void TCustomDBGridQz::SetRowCount(Integer Count)
{
    if (GetRow() >= Count && Count > GetFixedRowCount())
        MoveColRow(GetCol(), Count - 1, false, false);
    TCustomGridQz::SetRowCount(Count);
}

// The height of the title, filter and footer rows, lines included.
Integer TCustomDBGridQz::NonDataRowsHeight()
{
    const Integer line = RowLineWidth();
    Integer height = 0;
    if (FPrivate->Options.Contains(dgTitles))
        height += GetRowContentHeight(0) + line;
    height += GetFilterRowCount() * (FPrivate->STFilter->GetRowHeight() + line);
    const Integer footers = GetAllFooterRowCount();
    height += footers * (GetDataRowHeight() + line);
    if (footers > 0)
        height += line;
    return height;
}

// Each visible group-footer row, first in the footer area, takes its own
// group footer's height, measured here as the window may be newer than the
// last measure; column footer row i after them takes entry i of the footer
// heights when there is one, else the data-row height.
void TCustomDBGridQz::SetFooterRowHeights()
{
    const Integer groupFooters = GetGroupFooterRowCount();
    SetContraRowCount(GetAllFooterRowCount());
    if (IsGroupingActive() && groupFooters > 0 && HandleAllocated())
        UpdateGroupFooterHeights();
    for (Integer i = 0; i < groupFooters; ++i)
        SetRowContentHeight(GetRowCount() + i, FPrivate->GroupedRows->GetGroupFooterHeight(i));
    const std::vector<Integer>& heights = FPrivate->FooterParams->RowHeights;
    for (Integer i = 0; i < FPrivate->FooterRowCount; ++i)
        SetRowContentHeight(GetRowCount() + groupFooters + i,
                            i < Integer(heights.size()) ? heights[std::size_t(i)] : GetDataRowHeight());
}

void TCustomDBGridQz::UpdateRowCount()
{
    if (MemTableSupported()) {
        UpdateMemTableRowCount();
        return;
    }
    const Integer oldRowCount = GetRowCount();
    const Integer offset = GetTopDataOffset();
    if (offset >= GetRowCount())
        SetRowCount(offset + 1);
    SetFixedRowCount(offset);
    SetFrozenRowCount(GetFilterRowCount());
    Integer height = NonDataRowsHeight();
    {
        LockEditorUpdate();
        const auto unlock = qScopeGuard([this] { UnlockEditorUpdate(); });
        const Integer titleHeight = FPrivate->Options.Contains(dgTitles) ? GetRowContentHeight(0) : 0;
        SetDefaultRowContentHeight(GetDataRowHeight());
        if (FPrivate->Options.Contains(dgTitles))
            SetRowContentHeight(0, titleHeight);
        if (GetFilterRowCount() > 0)
            SetRowContentHeight(GetTitleRowCount(), FPrivate->STFilter->GetRowHeight());
    }
    SetTopRow(GetFixedRowCount());
    TAxisGridDataLinkQz* link = GetDataLink();
    if (link->GetActive() && link->GetRecordCount() > 0 && HandleAllocated()) {
        const Integer rowExtent = GetDataRowHeight() + RowLineWidth();
        link->SetBufferCount(std::max(1, (GetGridClientHeight() - height) / rowExtent));
        height += link->GetRecordCount() * rowExtent;
        SetRowCount(link->GetRecordCount() + offset);
        SetFooterRowHeights();
        UpdateActive();
    } else {
        SetRowCount(offset + 1);
        SetFooterRowHeights();
    }
    UpdateScrollBars();
    if (GetRowCount() != oldRowCount)
        Invalidate();
}

// The memory table gives the data rows: in tree view as many as its view
// holds; otherwise the grouping and data-change handlers keep the count.
void TCustomDBGridQz::UpdateMemTableRowCount()
{
    const Integer offset = GetTopDataOffset();
    if (offset >= GetRowCount())
        SetRowCount(offset + 1);
    SetFixedRowCount(offset);
    SetFrozenRowCount(GetFilterRowCount());
    if (GetFilterRowCount() > 0)
        SetRowContentHeight(GetTitleRowCount(), FPrivate->STFilter->GetRowHeight());
    IMemTableQz* table = GetMemTable();
    if (table->GetTreeViewMode() && !FPrivate->OptionsQz.Contains(dghAutoFitRowHeight) && !IsGroupingActive()) {
        const Integer titleHeight = FPrivate->Options.Contains(dgTitles) ? GetRowContentHeight(0) : 0;
        SetDefaultRowContentHeight(GetDataRowHeight());
        if (FPrivate->Options.Contains(dgTitles))
            SetRowContentHeight(0, titleHeight);
        SetRowCount(std::max(table->GetViewRecordCount(), 1) + offset);
    }
    SetFooterRowHeights();
    if (HandleAllocated() && !IsGroupingActive()) {
        const Integer oldRow = GetRow();
        Integer row = table->GetCurrentRecordIndex() + offset;
        if (row < GetFixedRowCount() || row >= GetRowCount())
            row = offset;
        if (row < GetRowCount() && row != oldRow) {
            MoveColRow(std::max(GetCol(), GetFixedColCount()), row, false, false);
            if (IsRowPanelActive())
                FPrivate->RowPanelView->MakeColumnVisible(SelectedColumn());
            InvalidateRow(oldRow);
            InvalidateRow(row);
        }
        SyncMemTableViewSize();
    }
    UpdateScrollBars();
}

Integer TCustomDBGridQz::GetDataRowCount()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (MemTableSupported() && link->GetActive() && link->GetDataSet()) {
        if (IsGroupingActive())
            return FPrivate->GroupedRows->GetFlatVisibleCount();
        return GetMemTable()->GetViewRecordCount();
    }
    return link->GetRecordCount();
}

// ---------------------------------------------------------------------------
// Draw records

// Makes a data row the record the fields read for drawing; always
// paired with RestoreDrawRecord, the restore in a protected block. The
// pairs nest: the restore goes back to the record before its select.
void TCustomDBGridQz::SelectDrawRecord(Integer DataRow)
{
    if (!MemTableSupported()) {
        TAxisGridDataLinkQz* link = GetDataLink();
        FPrivate->DrawSavedIndexes.push_back(link->GetActiveRecord());
        link->SetActiveRecord(DataRow);
        return;
    }
    IMemTableQz* table = GetMemTable();
    if (!IsGroupingActive()) {
        FPrivate->DrawSavedIndexes.push_back(table->GetCurrentRecordIndex());
        table->MoveToViewIndex(DataRow);
        return;
    }
    TGroupDataTreeNodeQz* node = FPrivate->GroupedRows->GetFlatNode(DataRow);
    const bool movesView = FPrivate->GroupedRows->GetNodeKind(node) != dntDataGroupFooterQz;
    FPrivate->DrawNodeStack.push_back({DataRow, movesView});
    if (movesView) {
        FPrivate->DrawSavedIndexes.push_back(table->GetCurrentRecordIndex());
        table->MoveToViewIndex(FPrivate->GroupedRows->GetNodeRecordIndex(node));
    }
}

// A group footer moved no view, so its restore moves none back.
void TCustomDBGridQz::RestoreDrawRecord()
{
    if (MemTableSupported() && IsGroupingActive() && !FPrivate->DrawNodeStack.empty()) {
        const bool movedView = FPrivate->DrawNodeStack.back().MovedView;
        FPrivate->DrawNodeStack.pop_back();
        if (!movedView)
            return;
    }
    if (FPrivate->DrawSavedIndexes.empty())
        return;
    const Integer saved = FPrivate->DrawSavedIndexes.back();
    FPrivate->DrawSavedIndexes.pop_back();
    if (!MemTableSupported())
        GetDataLink()->SetActiveRecord(saved);
    else if (saved >= 0)
        GetMemTable()->MoveToViewIndex(saved);
}

TGroupDataTreeNodeQz* TCustomDBGridQz::GetDrawGroupNode()
{
    if (!IsGroupingActive() || FPrivate->DrawNodeStack.empty())
        return nullptr;
    const Integer row = FPrivate->DrawNodeStack.back().DataRow;
    return row < FPrivate->GroupedRows->GetFlatVisibleCount() ? FPrivate->GroupedRows->GetFlatNode(row) : nullptr;
}

bool TCustomDBGridQz::IsCurrentDataRow(Integer DataRow)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    if (!dataSet || dataSet->IsEmpty())
        return false;
    // While a draw record is selected the current record is the one the
    // outermost SelectDrawRecord remembered.
    const bool drawing = !FPrivate->DrawSavedIndexes.empty();
    if (!MemTableSupported())
        return DataRow == (drawing ? FPrivate->DrawSavedIndexes.front() : link->GetActiveRecord());
    const Integer current = drawing ? FPrivate->DrawSavedIndexes.front() : GetMemTable()->GetCurrentRecordIndex();
    if (!IsGroupingActive())
        return DataRow == current;
    TGroupDataTreeNodeQz* node = FPrivate->GroupedRows->GetFlatNode(DataRow);
    return FPrivate->GroupedRows->GetNodeKind(node) == dntDataRecordQz &&
        FPrivate->GroupedRows->GetNodeRecordIndex(node) == current && DataRow == GetRow() - GetTopDataOffset();
}

// ---------------------------------------------------------------------------
// The in-memory table

void TCustomDBGridQz::LinkActive(bool Value)
{
    // The sum list follows the open data set of the source, which may have
    // changed without the grid's source changing; a closed one is let go.
    if (!Value && FPrivate->RowDetailPanel->GetVisible())
        FPrivate->RowDetailPanel->SetVisible(false);
    if (!Value)
        FPrivate->LastTextMatch = {};
    TDataSource* source = GetDataSource();
    FPrivate->SumList->AttachDataSet(Value && source ? source->GetDataSet() : nullptr);
    // The layout that follows must not read a closed memory table.
    if (!Value)
        UpdateMemTableLink();
    TCustomDBAxisGridQz::LinkActive(Value);
    GetDataSelection()->LinkActiveChanged(Value);
    UpdateMemTableLink();
}

// Takes the data set's in-memory table while the link is active.
void TCustomDBGridQz::UpdateMemTableLink()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetActive() ? link->GetDataSet() : nullptr;
    IMemTableQz* table = nullptr;
    if (dataSet && !dataSet->GetComponentState().Contains(csDestroying))
        table = dynamic_cast<IMemTableQz*>(dataSet);
    IMemTableQz* old = GetMemTable();
    if (table == old)
        return;
    SetMemTable(table);
    if (old) {
        old->UnregisterClientGrid(this);
        FPrivate->IncSearch->MemTableReleased(old);
    }
    if (table) {
        table->RegisterClientGrid(this);
        // The rows come from the table's view, not from the data link's
        // buffer: a plain view too shows every record of the table.
        DataRowsChanged(-1, 4, -1);
    } else if (FPrivate->GroupedRows->IsGroupingOn()) {
        FPrivate->GroupedRows->MemTableReleased();
    }
}

// ---------------------------------------------------------------------------
// The in-memory table's record notices

// The table's record changes: Kind 0 inserted, 1 changed, 2 deleted,
// 3 moved from OtherIndex, 4 everything. Indexes that name no record
// or no row of the grid are ignored.
void TCustomDBGridQz::DataRowsChanged(Integer Index, Integer Kind, Integer OtherIndex)
{
    IMemTableQz* table = GetMemTable();
    if (!table || Kind < 0 || Kind > 4)
        return;
    if (table->GetTreeViewMode() && !FPrivate->GroupedRows->IsGroupingOn() &&
        !FPrivate->OptionsQz.Contains(dghAutoFitRowHeight))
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
        FPrivate->GroupedRows->GroupedRowsChanged(Index, Kind, OtherIndex);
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

// ---------------------------------------------------------------------------
// Row heights

// dghAutoFitRowHeight's height for the current record, then
// OnGetRowHeight.
Integer TCustomDBGridQz::CalcAutoFitRowHeight()
{
    Integer height = GetDataRowHeight();
    if (FPrivate->OptionsQz.Contains(dghAutoFitRowHeight))
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i)
            if (TColumnQz* column = GetColumns()->GetColumn(i); column->GetVisible())
                height = std::max(height, column->GetAutoFitRowHeight());
    if (OnGetRowHeight)
        OnGetRowHeight(this, height);
    return height;
}

// The node's cached height while grouping, else the auto-fit height of the
// record.
Integer TCustomDBGridQz::GetDataRowHeight(Integer Row)
{
    if (!GetDataLink()->GetActive() || (!FPrivate->OptionsQz.Contains(dghAutoFitRowHeight) && !IsGroupingActive()))
        return GetDataRowHeight();
    if (IsGroupingActive()) {
        const Integer height = FPrivate->GroupedRows->GetFlatNodeRowHeight(Row);
        return height >= 0 ? height : GetDataRowHeight();
    }
    SelectDrawRecord(Row);
    const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
    return CalcAutoFitRowHeight();
}

Integer TCustomDBGridQz::GetGroupDataNodeHeight(TGroupDataTreeNodeQz* Node)
{
    if (FPrivate->GroupedRows->GetNodeKind(Node) == dntDataRecordQz)
        return CalcAutoFitRowHeight();
    return FPrivate->GroupedRows->GetGroupNodeRowHeight(Node);
}

void TCustomDBGridQz::UpdateDataRowHeight(Integer Row)
{
    const Integer row = Row + GetTopDataOffset();
    if (row >= GetRowCount())
        return;
    Integer height = GetDataRowHeight(Row);
    if (row == FPrivate->RowDetailView->GetRowDetailPanelRow() && FPrivate->RowDetailPanelControl)
        height += FPrivate->RowDetailPanelControl->GetHeight();
    SetRowContentHeight(row, height);
}

void TCustomDBGridQz::UpdateDataRowHeights()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    IMemTableQz* table = GetMemTable();
    const bool plainHeights = !link->GetActive() || !link->GetDataSet() || link->GetDataSet()->IsEmpty() || !table ||
        (table->GetTreeViewMode() && !FPrivate->OptionsQz.Contains(dghAutoFitRowHeight));
    const Integer offset = GetTopDataOffset();
    for (Integer row = offset; row < GetRowCount(); ++row) {
        if (plainHeights)
            SetRowContentHeight(row, GetDataRowHeight());
        else
            UpdateDataRowHeight(row - offset);
    }
}

void TCustomDBGridQz::UpdateFooterRowHeights()
{
    SetFooterRowHeights();
}

// Row heights after RowHeight, RowLines or the row lines changed.
void TCustomDBGridQz::UpdateRowHeights()
{
    if (IsLoading() || !HandleAllocated() || !MemTableSupported())
        return;
    if (IsGroupingActive())
        FPrivate->GroupedRows->InvalidateRowHeights();
    UpdateDataRowHeights();
    UpdateGroupFooterHeights();
    UpdateFooterRowHeights();
}

// ---------------------------------------------------------------------------
// Indicator

// The width of Text in the grid font one point smaller.
Integer TCustomDBGridQz::FontSmallerTextWidth(const String& Text)
{
    TCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(GetFont());
    canvas->GetFont()->SetSize(GetFont()->GetSize() - 1);
    return canvas->TextWidth(Text);
}

Integer TCustomDBGridQz::CalcRecNoWidth()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetActive() ? link->GetDataSet() : nullptr;
    const Integer records = dataSet && dataSet->GetActive() ? dataSet->GetRecordCount() : 0;
    const Integer digits = std::min(Integer(String::number(std::max(records, 0)).size()), 102);
    Integer width = FontSmallerTextWidth(String(digits, QLatin1Char('0'))) + 2;
    if (!FPrivate->Options.Contains(dgIndicator))
        width += 2;
    return std::max(width, 11);
}

Integer TCustomDBGridQz::GetIndicatorWidth()
{
    Integer width = FPrivate->Options.Contains(dgIndicator) ? 11 : 0;
    if (FPrivate->OptionsQz.Contains(dghShowRecNo) && GetDataLink()->GetDataSet() && FPrivate->Center)
        width += FPrivate->Center->GetRecNoWidth(this);
    FPrivate->IndicatorCheckBoxWidth = 0;
    if (FPrivate->IndicatorOptions.Contains(gioShowRowselCheckboxesQz))
        FPrivate->IndicatorCheckBoxWidth = FontSmallerTextWidth(QStringLiteral("0")) + DefaultCheckBoxSizeQz().cx;
    return width + FPrivate->IndicatorCheckBoxWidth;
}

// Recomputes the indicator width; True (and the changed flag raised)
// when it differs from the kept one.
bool TCustomDBGridQz::UpdateIndicatorWidth()
{
    const Integer width = GetIndicatorWidth();
    if (width == FPrivate->IndicatorWidth)
        return false;
    FPrivate->IndicatorWidth = width;
    FPrivate->IndicatorWidthChanged = true;
    return true;
}
