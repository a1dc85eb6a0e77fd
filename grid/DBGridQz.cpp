// The data grid's life cycle, options, owned settings objects and the
// neutral answers of the state that later features own.
#include "DBGridQz.h"

// ---------------------------------------------------------------------------
// TDBGridLineParamsQz

TDBGridLineParamsQz::TDBGridLineParamsQz(TCustomDBGridQz* Grid) : TDBAxisGridLineParamsQz(Grid), FGrid(Grid) {}

bool TDBGridLineParamsQz::DefaultDataHorzLines()
{
    return FGrid->GetOptions().Contains(dgRowLines);
}

bool TDBGridLineParamsQz::DefaultDataVertLines()
{
    return FGrid->GetOptions().Contains(dgColLines);
}

TDBGridLinesColorSchemeQz TDBGridLineParamsQz::GetActualColorScheme()
{
    if (GetColorScheme() != glcsDefaultQz)
        return GetColorScheme();
    // The base answer of GetTitleActualFillStyle is cfstSolidQz, so this branch needs a descendant
    // that overrides it.
    if (FGrid->GetTitleActualFillStyle() == cfstThemedQz)
        return glcsThemedQz;
    if (ThemesEnabledQz() || FGrid->GetFlat())
        return glcsFlatQz;
    return glcsClassicQz;
}

// ---------------------------------------------------------------------------
// TCustomDBGridQz

TCustomDBGridQz::TCustomDBGridQz(TComponent* AOwner)
    : TCustomDBAxisGridQz(AOwner), FSortMarkedColumns(std::make_unique<TColumnsQzList>()),
      FVisibleColumns(std::make_unique<TColumnsQzList>()), FTitleFont(std::make_unique<TFont>()),
      FSTFilter(std::make_unique<TSTDBGridQzFilter>(this)), FSumList(std::make_unique<TDBGridQzSumList>(this))
{
    AttachGlobalStyle();
    SetCenter(DBGridDefaultCenter);
    FSumList->SumListChanged = [this](TObject*) { SumListChanged(); };
    // The handler is looked up when the list fires, not here, so one assigned to the grid after
    // construction is still called.
    FSumList->OnRecalcAll = [this](TObject* Sender) {
        if (OnSumListRecalcAll)
            OnSumListRecalcAll(Sender);
    };
    FSumList->OnAfterRecalcAll = [this](TObject* Sender) {
        if (OnSumListAfterRecalcAll)
            OnSumListAfterRecalcAll(Sender);
    };
}

// The detaching is done in the body because the sum list and the column lists still exist here.
// Left to the base destructor, the columns would go after FSortMarkedColumns has been destroyed.
TCustomDBGridQz::~TCustomDBGridQz()
{
    SetDataSource(nullptr);
    SetCenter(nullptr);
    if (FStyle)
        FStyle->RemoveGrid(this);
    // The columns leave SortMarkedColumns as they go.
    GetColumns()->Clear();
}

TAxisColCellParamsQz* TCustomDBGridQz::CreateColCellParams()
{
    return new TColCellParamsQz();
}

void TCustomDBGridQz::SetDataSource(TDataSource* Value)
{
    if (Value == GetDataSource())
        return;
    TCustomDBAxisGridQz::SetDataSource(Value);
    TDataSet* dataSet = Value ? Value->GetDataSet() : nullptr;
    // Asks the data set to report its destruction, which then arrives in Notification as opRemove.
    if (dataSet)
        dataSet->FreeNotification(this);
    FSumList->AttachDataSet(dataSet);
}

void TCustomDBGridQz::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomDBAxisGridQz::Notification(AComponent, Operation);
    if (Operation == opRemove && FSumList && AComponent == FSumList->GetDataSet())
        FSumList->AttachDataSet(FSumList->GetDataSet());
}

// Scroll bars are updated just for an active data set with controls enabled; the footer is
// repainted in either case, so sums also refresh when the data set closes.
void TCustomDBGridQz::SumListChanged()
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    if (dataSet && dataSet->GetActive() && !dataSet->ControlsDisabled())
        UpdateScrollBars();
    InvalidateFooter();
}

// With dgColLines on, the grid line takes part of the column: a width of 64 and a line of 1 leave
// 63 for content.
Integer TCustomDBGridQz::GetColContentWidth(Integer Col)
{
    const Integer width = GetColWidths(Col);
    return FOptions.Contains(dgColLines) ? width - GetGridLineWidth() : width;
}

// ---------------------------------------------------------------------------
// TDBGridQzSumList

TDBGridQzSumList::TDBGridQzSumList(TCustomDBGridQz* Grid) : TDBSumListProducer(Grid), FGrid(Grid)
{
    ChangeActive(false);
}

// Does nothing while the grid is loading. The skipped call is not remembered here, so sums need
// another recompute once loading ends.
void TDBGridQzSumList::RecomputeSums()
{
    if (!FGrid->GetComponentState().Contains(csLoading))
        TDBSumListProducer::RecomputeSums();
}

// GetColumns and GetColumn cast to these types without a check, so an override must return a
// TDBGridColumnsQz holding TDBGridColumnQz items or descendants of them.
TGridAxisBarsQz* TCustomDBGridQz::CreateAxisBars()
{
    return new TDBGridColumnsQz(this, TDBGridColumnQz::StaticClass());
}

// GetColumnDefValues casts the result unchecked, so it must stay a TColumnDefValuesQz.
TAxisBarDefValuesQz* TCustomDBGridQz::CreateAxisBarDefValues()
{
    return new TColumnDefValuesQz(this);
}

// GetGridLineParams relies on this type in the same way.
TGridLineColorsQz* TCustomDBGridQz::CreateGridLineColors()
{
    return new TDBGridLineParamsQz(this);
}

// Title row count, line defaults and content width read FOptions when asked, so storing the set
// and repainting is enough for them.
void TCustomDBGridQz::SetOptions(TDBGridOptions Value)
{
    if (FOptions == Value)
        return;
    FOptions = Value;
    Invalidate();
}

void TCustomDBGridQz::SetOptionsQz(TDBGridQzOptions Value)
{
    if (FOptionsQz == Value)
        return;
    FOptionsQz = Value;
    Invalidate();
}

// Sort indexes 3, 0 and 1 on columns A, B and C give the list C, nil, A. Readers must expect nil
// entries wherever the indexes have a gap.
void TCustomDBGridQz::BuildSortMarkedList()
{
    FSortMarkedColumns->Clear();
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        const Integer index = column->GetTitle()->GetSortIndex();
        if (index <= 0)
            continue;
        // Grows the list with nil up to the wanted position, since columns come in display order
        // rather than sort order and SetItems needs an existing slot.
        while (FSortMarkedColumns->GetCount() < index)
            FSortMarkedColumns->Add(nullptr);
        // If two columns share an index, the later one replaces the earlier.
        FSortMarkedColumns->SetItems(index - 1, column);
    }
}

// The indicator column comes first, so grid column 3 is data column 2, and a cursor on the
// indicator gives -1.
Integer TCustomDBGridQz::GetSelectedIndex()
{
    return RawToDataColumn(GetCol());
}

// An index outside the data columns is ignored and the cursor stays. With 4 grid columns, 0 to 2
// are accepted; -1 maps to the indicator and 3 maps past the end.
void TCustomDBGridQz::SetSelectedIndex(Integer Value)
{
    const Integer col = DataToRawColumn(Value);
    if (col >= GetIndicatorColCount() && col < GetColCount())
        SetCol(col);
}

Integer TCustomDBGridQz::GetTitleRowCount()
{
    return FOptions.Contains(dgTitles) ? 1 : 0;
}

// The number of rows above the first data row: 1 with dgTitles and the base filter row count of 0.
Integer TCustomDBGridQz::GetTopDataOffset()
{
    return GetTitleRowCount() + GetFilterRowCount();
}

// With a grouping indent of 20, a width of 100 becomes 120 for the first visible column and stays
// 100 for the others.
Integer TCustomDBGridQz::ColumnWidthToGridWidth(TColumnQz* Column, Integer Width)
{
    if (!Column->GetVisible())
        return 0;
    if (IsFirstVisibleBar(Column))
        return Width + GetGroupingIndent();
    return Width;
}

// False in the form designer even when the property is on, so it can differ from
// GetAutoFitColWidths.
bool TCustomDBGridQz::IsAutoFitColWidths()
{
    return FAutoFitColWidths && !GetComponentState().Contains(csDesigning);
}

// The mouse button is dropped, as OnCellClick takes just the column; an override that needs the
// button must read it here.
void TCustomDBGridQz::CellClick(TColumnQz* Column, TMouseButton)
{
    if (OnCellClick)
        OnCellClick(Column);
}
