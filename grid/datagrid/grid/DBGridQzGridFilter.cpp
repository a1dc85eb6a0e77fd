// The data grid's filter row: the filter cells taking the selection, the
// filter buttons' hit tests, the filter editor's text and value list, the
// title filter drop-down's opening, applying and clearing the filter row,
// and the operations its view object does.
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzHelpers_p.h"
#include "IDBGridFilterRowViewQz.h"
#include "IDBGridRowPanelViewQz.h"

#include "Cleanup.h"
#include "Windows.h"

void TCustomDBGridQz::SetSTFilter(TSTDBGridQzFilter* Value)
{
    FPrivate->STFilter->Assign(Value);
}

// ---------------------------------------------------------------------------
// The filter cells and buttons

// Filter-row cells take the selection only where the column's filter shows.
bool TCustomDBGridQz::SelectCell(Integer ACol, Integer ARow)
{
    Integer dataCol = 0, dataRow = 0;
    if (ACol >= GetIndicatorColCount() && ARow < GetRowCount() && GetCellType(ACol, ARow, dataCol, dataRow).Kind == 1 &&
        dataCol < GetColumns()->GetCount())
        return GetColumns()->GetColumn(dataCol)->GetSTFilter()->GetVisible();
    return TCustomDBAxisGridQz::SelectCell(ACol, ARow);
}

// The filter drop-down button of a cell holds the point.
bool TCustomDBGridQz::FilterButtonRectHit(const TRect& Cell, const TPoint& Point)
{
    return PtInRect(FilterButtonRect(Cell), Point);
}

TRect TCustomDBGridQz::FilterButtonRect(const TRect& Cell)
{
    TRect cell = Cell;
    if (FPrivate->OptionsQz.Contains(dghFixed3D))
        InflateRect(cell, -1, -1);
    Integer width = GetFlat() ? FlatButtonWidth(GetSystemMetrics(SM_CXVSCROLL), true) + (ThemesEnabledQz() ? 0 : 1)
                              : GetSystemMetrics(SM_CXVSCROLL);
    width = std::min(width, cell.Width() / 2);
    TRect button = cell;
    if (UseRightToLeftAlignment())
        button.Right = button.Left + width;
    else
        button.Left = button.Right - width;
    const Integer height = FPrivate->STFilter->GetButtonHeight();
    if (height > 0 && cell.Height() > height) {
        button.Top = cell.Top + (cell.Height() - height) / 2;
        button.Bottom = button.Top + height;
    }
    return button;
}

// 8 when the point lies on the title filter button of a data column
// (the filter row in the title), else 0.
Integer TCustomDBGridQz::TitleFilterButtonHit(Integer X, Integer Y)
{
    constexpr Integer FilterButtonHit = 8;
    if (!FPrivate->Options.Contains(dgTitles) || !FPrivate->STFilter->GetVisible() ||
        FPrivate->STFilter->GetLocation() != stflInTitleFilterQz)
        return 0;
    const TGridCoord coord = MouseCoord(X, Y);
    if (coord.Row < 0 || coord.Row >= GetTitleRowCount() || coord.Col < GetIndicatorColCount())
        return 0;
    TColumnQz* column = nullptr;
    TRect cell;
    if (IsRowPanelActive()) {
        column = FPrivate->RowPanelView->RowPanelTitleCellAt(X, Y, cell);
    } else {
        const Integer dataCol = RawToDataColumn(coord.Col);
        column = dataCol >= 0 && dataCol < GetColumns()->GetCount() ? GetColumns()->GetColumn(dataCol) : nullptr;
        if (column)
            cell = TitleLeafRect(dataCol, CellRect(coord.Col, coord.Row));
    }
    if (!column || !column->GetSTFilter()->GetVisible())
        return 0;
    return FilterButtonRectHit(cell, Point(X, Y)) ? FilterButtonHit : 0;
}

// ---------------------------------------------------------------------------
// The filter editor's text and list

String TCustomDBGridQz::GetColumnFilterText(Integer DataCol)
{
    if (DataCol < 0 || DataCol >= GetColumns()->GetCount())
        return String();
    TColumnQz* column = GetColumns()->GetColumn(DataCol);
    return column->GetFieldName().isEmpty() ? String() : column->GetSTFilter()->GetExpressionText();
}

// Pushes the open filter editor's text into the filter of column
// DataCol.
void TCustomDBGridQz::ApplyFilterEditorText(Integer DataCol)
{
    FPrivate->FilterRowView->ApplyFilterEditorText(DataCol);
}

// Fills a filter value list: the fill events of the grid, the column
// and the centre, else the special lines and the column's values;
// ListWidth grows to fit the command lines.
void TCustomDBGridQz::FillSTFilterList(TSTColumnFilterQz* Filter, TStrings* Items, Integer& ListWidth)
{
    TColumnQz* column = Filter->GetColumn();
    TDBGridQzCenter* centre = GetDBGridCenter();
    bool processed = false;
    if (OnFillSTFilterListValues)
        OnFillSTFilterListValues(this, column, processed, Items);
    if (column->OnFillSTFilterListValues)
        column->OnFillSTFilterListValues(this, column, processed, Items);
    if (centre && centre->OnFillSTFilterListValues)
        centre->OnFillSTFilterListValues(this, column, processed, Items);
    if (!processed && centre) {
        centre->AddSTFilterSpecialItems(this, column, Items);
        centre->FillSTFilterListValues(this, column, Items);
    }
    TPopupListboxItemQzData* valueItem = GetPopupListboxItemQzData();
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        Canvas->SetFont(GetFont());
        const Integer extra = FilterListCheckBoxSize + 4 + GetSystemMetrics(SM_CXVSCROLL) + 2 * 2 + 4;
        for (Integer i = 0; i < Items->GetCount(); ++i) {
            TObject* item = Items->GetObjects(i);
            if (item && item != valueItem)
                ListWidth = std::max(ListWidth, Canvas->TextWidth(Items->GetStrings(i)) + extra);
        }
    });
    Filter->SetMouseDownRow(-1);
    for (Integer i = 0; i < Items->GetCount(); ++i)
        if (!Items->GetObjects(i))
            Items->SetObjects(i, valueItem);
    Filter->CheckStates().assign(Items->GetCount(), 0);
}

// ---------------------------------------------------------------------------
// The title filter drop-down

void TCustomDBGridQz::ShowFilterDropDown(Integer DataCol)
{
    if (DataCol < 0 || DataCol >= GetColumns()->GetCount())
        return;
    if (IsFilterDropDownShown())
        CloseFilterDropDown(false);
    TColumnQz* column = GetColumns()->GetColumn(DataCol);
    const Integer raw = DataToRawColumn(DataCol);
    TRect top;
    TRect bottom;
    GetCellRect(raw, 0, top);
    GetCellRect(raw, std::max(GetTitleRowCount() - 1, Integer(0)), bottom);
    TRect under = Rect(top.Left, top.Top, top.Right, bottom.Bottom);
    if (IsRowPanelActive()) {
        // The column's place in the panel, with the lines the grid draws
        // around it, not left of the panel's cell.
        const Integer line =
            FPrivate->Options.Contains(dgColLines) || FPrivate->Options.Contains(dgRowLines) ? GetGridLineWidth() : 0;
        const Integer panelLeft = CellRect(GetIndicatorColCount(), 0).Left;
        under = FPrivate->RowPanelView->RowPanelTitleCellRect(column);
        under.Right += line;
        under.Bottom += line;
        under.Left = std::max(under.Left, panelLeft);
    }
    FPrivate->FilterRowView->ShowFilterDropDownForm(column, under);
    Invalidate();
}

// ---------------------------------------------------------------------------
// Applying and clearing the filter row

void TCustomDBGridQz::ApplyFilter()
{
    ApplyPendingFilterText();
    const Int64 horzPos = GetColsStartVisPos();
    auto finish = [&] {
        SetColsStartVisPos(horzPos);
        if (GetSumList()->GetActive())
            GetSumList()->RecomputeSums();
        Invalidate();
    };
    RunThen(
        [&] {
            if (OnApplyFilter)
                OnApplyFilter(this);
            else
                DefaultApplyFilter();
        },
        [&] { finish(); });
}

void TCustomDBGridQz::DefaultApplyFilter()
{
    TDBGridQzCenter* centre = GetDBGridCenter();
    LockPainting();
    auto finish = [&] {
        UnlockPainting();
        UpdateScrollBars();
        Invalidate();
    };
    RunThen(
        [&] {
            if (centre)
                centre->ApplyFilter(this);
        },
        [&] { finish(); });
}

void TCustomDBGridQz::DefaultApplySorting()
{
    if (TDBGridQzCenter* centre = GetDBGridCenter())
        centre->ApplySorting(this);
}

void TCustomDBGridQz::ApplyPendingFilterText()
{
    FPrivate->FilterRowView->ApplyPendingFilterText();
}

void TCustomDBGridQz::ClearFilter()
{
    SetFilterEditing(false);
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        columns->GetColumn(i)->GetSTFilter()->Clear();
    Invalidate();
}

// Row is the last row above the data area.
bool TCustomDBGridQz::IsFilterRowCell(Integer ACol, Integer ARow, const TPoint& Point)
{
    return ARow == GetTopDataOffset() - 1;
}

// ---------------------------------------------------------------------------
// The grid's side: its filter row operations, done by its view

TInplaceFilterEditQz* TCustomDBGridQz::CreateFilterEditor()
{
    return NewInplaceFilterEditQz(this);
}

TInplaceFilterEditQz* TCustomDBGridQz::GetFilterEditor() const
{
    return FPrivate->FilterRowView->GetFilterEditor();
}

Integer TCustomDBGridQz::GetFilterEditColumn() const
{
    return FPrivate->FilterRowView->GetFilterEditColumn();
}

void TCustomDBGridQz::SetFilterEditColumn(Integer Value)
{
    FPrivate->FilterRowView->SetFilterEditColumn(Value);
}

bool TCustomDBGridQz::IsFilterEditing()
{
    return FPrivate->FilterRowView->IsFilterEditing();
}

void TCustomDBGridQz::SetFilterEditing(bool Value)
{
    FPrivate->FilterRowView->SetFilterEditing(Value);
}

// The filter-row editor over a column's filter cell, made on first use.
void TCustomDBGridQz::ShowFilterEdit(Integer DataCol)
{
    FPrivate->FilterRowView->ShowFilterEdit(DataCol);
}

// Filter editing is on and no selection is about to be cleared.
bool TCustomDBGridQz::IsFilterEditorActive()
{
    return FPrivate->FilterRowView->IsFilterEditorActive();
}

// Keeps the filter-row editor over its cell; Reload also gives it the
// column's filter text and the focus.
void TCustomDBGridQz::UpdateFilterEditPosition(bool Reload)
{
    FPrivate->FilterRowView->UpdateFilterEditPosition(Reload);
}

// Gives the filter editor column DataCol's filter and list settings.
void TCustomDBGridQz::LoadFilterEditorValue(Integer DataCol)
{
    FPrivate->FilterRowView->LoadFilterEditorValue(DataCol);
}

void TCustomDBGridQz::StopFilterEdit()
{
    FPrivate->FilterRowView->StopFilterEdit();
}

void TCustomDBGridQz::HideFilterEditor()
{
    FPrivate->FilterRowView->HideFilterEditor();
}

bool TCustomDBGridQz::IsFilterDropDownShown()
{
    return FPrivate->FilterRowView->IsFilterDropDownShown();
}

void TCustomDBGridQz::ShowFilterDropDownForm(TColumnQz* Column, const TRect& Rect)
{
    FPrivate->FilterRowView->ShowFilterDropDownForm(Column, Rect);
}

void TCustomDBGridQz::FilterDropDownFormClosed(TCustomForm* Form, bool Accepted)
{
    FPrivate->FilterRowView->FilterDropDownFormClosed(Form, Accepted);
}
