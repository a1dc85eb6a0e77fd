// The data grid's life cycle, options, owned settings objects and the
// neutral answers of the state that later features own.
#include "DBGridQz.h"

// ---------------------------------------------------------------------------
// TCustomDBGridQz

TCustomDBGridQz::TCustomDBGridQz(TComponent* AOwner)
    : TCustomDBAxisGridQz(AOwner), FSortMarkedColumns(std::make_unique<TColumnsQzList>()),
      FVisibleColumns(std::make_unique<TColumnsQzList>()), FTitleFont(std::make_unique<TFont>()),
      FSTFilter(std::make_unique<TSTDBGridQzFilter>(this)),
      FFooterParams(std::make_unique<TDBGridFooterParamsQz>(this)), FSumList(std::make_unique<TDBGridQzSumList>(this))
{
    AttachGlobalStyle();
    SetCenter(DBGridDefaultCenter);
    FSumList->SumListChanged = [this](TObject*) { SumListChanged(); };
    FSumList->OnRecalcAll = [this](TObject* Sender) {
        if (OnSumListRecalcAll)
            OnSumListRecalcAll(Sender);
    };
    FSumList->OnAfterRecalcAll = [this](TObject* Sender) {
        if (OnSumListAfterRecalcAll)
            OnSumListAfterRecalcAll(Sender);
    };
}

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

void TCustomDBGridQz::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomDBAxisGridQz::Notification(AComponent, Operation);
    if (Operation == opRemove && FSumList && AComponent == FSumList->GetDataSet())
        FSumList->AttachDataSet(FSumList->GetDataSet());
}

void TCustomDBGridQz::SumListChanged()
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    if (dataSet && dataSet->GetActive() && !dataSet->ControlsDisabled())
        UpdateScrollBars();
    Invalidate();
}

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

void TDBGridQzSumList::RecomputeSums()
{
    if (!FGrid->GetComponentState().Contains(csLoading))
        TDBSumListProducer::RecomputeSums();
}

TGridAxisBarsQz* TCustomDBGridQz::CreateAxisBars()
{
    return new TDBGridColumnsQz(this, TDBGridColumnQz::StaticClass());
}

TAxisBarDefValuesQz* TCustomDBGridQz::CreateAxisBarDefValues()
{
    return new TColumnDefValuesQz(this);
}

TGridLineColorsQz* TCustomDBGridQz::CreateGridLineColors()
{
    return new TDBGridLineParamsQz(this);
}

void TCustomDBGridQz::BuildSortMarkedList()
{
    FSortMarkedColumns->Clear();
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        const Integer index = column->GetTitle()->GetSortIndex();
        if (index <= 0)
            continue;
        while (FSortMarkedColumns->GetCount() < index)
            FSortMarkedColumns->Add(nullptr);
        FSortMarkedColumns->SetItems(index - 1, column);
    }
}

Integer TCustomDBGridQz::GetSelectedIndex()
{
    return RawToDataColumn(GetCol());
}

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

Integer TCustomDBGridQz::GetTopDataOffset()
{
    return GetTitleRowCount() + GetFilterRowCount();
}

Integer TCustomDBGridQz::ColumnWidthToGridWidth(TColumnQz* Column, Integer Width)
{
    if (!Column->GetVisible())
        return 0;
    if (IsFirstVisibleBar(Column))
        return Width + GetGroupingIndent();
    return Width;
}

bool TCustomDBGridQz::IsAutoFitColWidths()
{
    return FAutoFitColWidths && !GetComponentState().Contains(csDesigning);
}

void TCustomDBGridQz::CellClick(TColumnQz* Column, TMouseButton)
{
    if (OnCellClick)
        OnCellClick(Column);
}
