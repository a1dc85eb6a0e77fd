// The data grid's layout and column widths: the layout's steps in order,
// the auto-fit switch, widths changed by the user, fitting columns to
// their contents under a time budget, loading and scaling.
#include "DBGridQzColumnWidths.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "IDBGridGroupedRowsQz.h"
#include "DBGridQzLayout.h"
#include "IDBGridRowPanelViewQz.h"
#include "DBGridQzSelection.h"
#include "DBGridQzUnit.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrid_p.h"

#include "Cleanup.h"
#include "Math.h"
#include "Windows.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// Layout

// Copies the column widths into the grid columns: 0 for an invisible
// column, the indicator's width into column 0. The row panel takes the
// first data column whole. Each column's in-cell buttons get their height
// for the grid's current button width and row height first.
void TCustomDBGridQz::SetColumnAttributes()
{
    FPrivate->GroupedRows->UpdateGroupingIndent();
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        column->SetEditButtonsWidthCache(column->CalcEditButtonsWidth());
    }
    const Integer indicatorCols = GetIndicatorColCount();
    const Integer count = std::min(columns->GetCount(), GetFullColCount() - indicatorCols);
    for (Integer i = 0; i < count; ++i) {
        TColumnQz* column = columns->GetColumn(i);
        const Integer col = i + indicatorCols;
        if (IsRowPanelActive()) {
            if (i == 0)
                SetColContentWidth(col, FPrivate->RowPanel->GetWidth());
            else
                SetColWidths(col, 0);
            continue;
        }
        if (!column->GetVisible()) {
            SetColWidths(col, 0);
            continue;
        }
        const Integer width = ColumnWidthToGridWidth(column, column->GetWidth());
        if (GetColContentWidth(col) != width)
            SetColContentWidth(col, width);
    }
    if (indicatorCols > 0 && HandleAllocated()) {
        SetColContentWidth(0, GetIndicatorWidth());
        UpdateIndicatorWidth();
    }
    FPrivate->GroupedRows->ColumnsChanged();
}

// The largest "Wg" in the title fonts plus the title text margin.
Integer TCustomDBGridQz::GetTitleTextHeight()
{
    Integer height = 0;
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        TDBGridColumnsQz* columns = GetColumns();
        if (columns->GetCount() == 0) {
            Canvas->SetFont(GetTitleFont());
            height = Canvas->TextHeight(QStringLiteral("Wg"));
        }
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            Canvas->SetFont(columns->GetColumn(i)->GetTitle()->GetFont());
            height = std::max(height, Canvas->TextHeight(QStringLiteral("Wg")));
        }
    });
    return height + GetHintTextMargin();
}

// The height of "Wg" in the title font + 4, one more when not Flat.
Integer TCustomDBGridQz::GetDefaultTitleHeight()
{
    Integer height = 0;
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        Canvas->SetFont(GetTitleFont());
        height = Canvas->TextHeight(QStringLiteral("Wg"));
    });
    return height + 4 + (GetFlat() ? 0 : 1);
}

// Turns the columns, options and fonts into the grid's column counts, row
// and title heights and column widths.
void TCustomDBGridQz::InternalLayout()
{
    if (GetComponentState().Contains(csLoading) || GetComponentState().Contains(csDestroying))
        return;
    TCustomDBAxisGridQz::InternalLayout();
    // The column's constructor lays the grid out once it is made.
    if (GetColumns()->IsConstructingColumn())
        return;
    const auto scrollBars = qScopeGuard([this] { UpdateScrollBars(); });
    TDBGridLayoutQz layout{*this};
    // The row panel's cells are placed and, with the panel active, the
    // columns put in the order of their places before the visible columns
    // are listed, so that the list keeps the new order.
    if (HandleAllocated()) {
        GetColumns()->ArrangeRowPanelCells();
        FPrivate->RowPanelView->SortRowPanelColumns();
    }
    layout.RebuildVisibleColumns();
    layout.LayoutColumnCounts();
    layout.LayoutRowHeights();
    if (IsRowPanelActive())
        FPrivate->RowPanelView->LayoutRowPanel();
    SetColumnAttributes();
    if (IsAutoFitColWidths() && HandleAllocated() && !IsRowPanelActive())
        TDBGridColumnWidthsQz(*this).SpreadAutoFit(GetGridClientWidth());
    layout.LayoutTitleHeight();
    SetColumnAttributes();
    const Integer leftCol = GetLeftCol();
    UpdateRowCount();
    if (FPrivate->Options.Contains(dgRowSelect) && leftCol < GetColCount())
        SetLeftCol(leftCol);
    UpdateRowDetailPanelBounds();
    UpdateActive();
    Invalidate();
    if (GetSelectionType() == gstColumns)
        GetDataSelection()->GetColumns()->SyncWithColumns();
}

void TCustomDBGridQz::SetAutoFitColWidths(bool Value)
{
    if (FPrivate->AutoFitColWidths == Value)
        return;
    FPrivate->AutoFitColWidths = Value;
    if (GetComponentState().Contains(csDesigning))
        return;
    TDBGridColumnsQz* columns = GetColumns();
    if (!Value) {
        columns->BeginUpdate();
        const auto end = qScopeGuard([columns] { columns->EndUpdate(); });
        for (Integer i = 0; i < columns->GetCount(); ++i)
            columns->GetColumn(i)->SetWidth(columns->GetColumn(i)->GetAutoFitRememberedWidth());
    } else if (!GetComponentState().Contains(csLoading)) {
        for (Integer i = 0; i < columns->GetCount(); ++i)
            columns->GetColumn(i)->SetAutoFitRememberedWidth(columns->GetColumn(i)->GetWidth());
    }
    if (Value && HandleAllocated() && GetFixedColCount() < GetColCount())
        SetLeftCol(GetFixedColCount());
    LayoutChanged();
}

void TCustomDBGridQz::SetMinAutoFitWidth(Integer Value)
{
    if (FPrivate->MinAutoFitWidth == Value)
        return;
    FPrivate->MinAutoFitWidth = Value;
    LayoutChanged();
}

// ---------------------------------------------------------------------------
// Widths changed by the user

// The columns take the grid's widths, a memory table's rows the heights
// of their texts in them, and the filter editor its cell's new place. The
// filter editor stays open while the widths are taken.
void TCustomDBGridQz::ColWidthsChanged()
{
    {
        FPrivate->STFilter->BeginUpdate();
        const auto filterUpdated = qScopeGuard([this] { FPrivate->STFilter->EndUpdate(); });
        if ((GetDataLink()->GetActive() || GetColumns()->IsCustomized()) && AcquireLayoutLock()) {
            const auto release = qScopeGuard([this] { EndUpdate(); });
            TCustomDBAxisGridQz::ColWidthsChanged();
            TDBGridColumnWidthsQz(*this).TakeFromGrid();
            UpdateRowHeights();
        } else {
            TCustomDBAxisGridQz::ColWidthsChanged();
        }
    }
    if (OnColWidthsChanged)
        OnColWidthsChanged(this);
    if (IsFilterEditing())
        UpdateFilterEditPosition();
}

// Width less the grouping indent for the first visible column.
Integer TCustomDBGridQz::GridWidthToColumnWidth(TColumnQz* Column, Integer Width)
{
    if (IsFirstVisibleBar(Column))
        return Width - GetGroupingIndent();
    return Width;
}

// ---------------------------------------------------------------------------
// Fitting columns to their contents

// Fits Column, with the selected columns (gstColumns) or every column
// (gstAll).
void TCustomDBGridQz::OptimizeColWidth(TColumnQz* Column, Integer TimeLimit)
{
    TColumnsQzList list;
    if (GetSelectionType() == gstColumns) {
        TDBGridQzSelectionCols* selected = GetDataSelection()->GetColumns();
        for (Integer i = 0; i < selected->GetCount(); ++i)
            list.Add(selected->GetColumn(i));
    } else if (GetSelectionType() == gstAll) {
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i)
            list.Add(GetColumns()->GetColumn(i));
    }
    if (list.IndexOf(Column) < 0)
        list.Add(Column);
    OptimizeColsWidth(&list, -1, TimeLimit);
}

// Fits the listed columns to their title, the records from the first (up
// to UpToRecNo when it is 0 or more, for at most TimeLimit milliseconds
// when it is above 0) and their footers.
void TCustomDBGridQz::OptimizeColsWidth(TColumnsQzList* ColumnList, Integer UpToRecNo, Integer TimeLimit)
{
    const Integer count = ColumnList->GetCount();
    std::vector<Integer> widths(count, 0);
    TDBGridColumnWidthsQz measure{*this};
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        for (Integer i = 0; i < count; ++i) {
            TColumnQz* column = ColumnList->GetColumn(i);
            widths[i] = measure.TitleContentWidth(column, Canvas);
            if (column->GetMaxWidth() > 0)
                widths[i] = std::min(widths[i], column->GetMaxWidth());
        }
    });
    if (!GetDataLink()->GetActive())
        return;
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    dataSet->DisableControls();
    // The current record comes back to its screen row, and the controls
    // come back, whatever a cell handler raises during the scan.
    RunThen(
        [&] {
            SavePositionByBookmark();
            RunThen([&] { measure.ScanDataWidths(ColumnList, UpToRecNo, TimeLimit, widths); },
                    [&] { RestorePositionByBookmark(); });
            if (!FPrivate->AutoFitColWidths)
                BeginUpdate();
            RunThen(
                [&] {
                    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
                        for (Integer i = 0; i < count; ++i) {
                            TColumnQz* column = ColumnList->GetColumn(i);
                            column->SetWidth(std::max(widths[i], measure.FooterContentWidth(column, Canvas)));
                        }
                    });
                },
                [&] {
                    if (!FPrivate->AutoFitColWidths)
                        EndUpdate();
                });
        },
        [&] { dataSet->EnableControls(); });
}

// ---------------------------------------------------------------------------
// Loading and scaling

void TCustomDBGridQz::Loaded()
{
    if (FPrivate->Options.Contains(dgColumnResize)) {
        FPrivate->OptionsQz.Include(dghColumnResize);
        FPrivate->OptionsQz.Include(dghColumnMove);
    }
    TGridOptions gridOptions = TCustomGridQz::GetOptions();
    FPrivate->OptionsQz.Contains(dghColumnResize) ? gridOptions.Include(goColSizing) : gridOptions.Exclude(goColSizing);
    FPrivate->OptionsQz.Contains(dghColumnMove) ? gridOptions.Include(goColMoving) : gridOptions.Exclude(goColMoving);
    TCustomGridQz::SetOptions(gridOptions);
    TDBGridColumnsQz* columns = GetColumns();
    if (columns->GetCount() > 0) {
        SetColCount(columns->GetCount() + GetFixedColCount());
        if (FPrivate->AutoFitColWidths) {
            columns->BeginUpdate();
            const auto end = qScopeGuard([columns] { columns->EndUpdate(); });
            for (Integer i = 0; i < columns->GetCount(); ++i)
                columns->GetColumn(i)->SetInitialWidth(columns->GetColumn(i)->GetWidth());
        }
        BuildSortMarkedList();
    }
    TCustomDBAxisGridQz::Loaded();
    FPrivate->GroupedRows->ResolveLevelColumns();
    if (GetDataSource())
        FPrivate->SumList->RecomputeUnlessLoading();
}

// The assigned footer fonts scale with the grid, and the column widths so
// that the scaled widths add up to the scaled total.
void TCustomDBGridQz::ChangeScale(Integer M, Integer D)
{
    const bool scaleFonts = !GetComponentState().Contains(csLoading) || GetScalingFlags().Contains(sfFont);
    if (M != D && scaleFonts) {
        if (!GetParentFont())
            GetFooterFont()->SetSize(MulDiv(GetFooterFont()->GetSize(), M, D));
        FPrivate->GroupedRows->ScaleFonts(M, D);
        TDBGridColumnsQz* columns = GetColumns();
        columns->BeginUpdate();
        const auto end = qScopeGuard([columns] { columns->EndUpdate(); });
        Integer total = 0;
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            TColumnQz* column = columns->GetColumn(i);
            const auto scaleFont = [M, D](TColumnFooterQz* footer) {
                if (footer->IsFontStored())
                    footer->GetFont()->SetSize(MulDiv(footer->GetFont()->GetSize(), M, D));
            };
            scaleFont(column->GetFooter());
            for (Integer j = 0; j < column->GetFooters()->GetCount(); ++j)
                scaleFont(column->GetFooters()->GetItem(j));
            const Integer before = MulDiv(total, M, D);
            total += column->GetWidth();
            column->SetWidth(MulDiv(total, M, D) - before);
        }
    }
    // The axis grid's scaling measures in the window's fonts.
    HandleNeeded();
    TCustomDBAxisGridQz::ChangeScale(M, D);
}

// Re-lays out the grouping panel.
void TCustomDBGridQz::GroupingLayoutChanged()
{
    LayoutChanged();
    UpdateTopPanels();
    LayoutChanged();
}
