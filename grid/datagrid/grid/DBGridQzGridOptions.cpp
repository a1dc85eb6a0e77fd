// The data grid's option sets and their translation into the base grid's
// options, the property setters that keep related settings in step, the
// streaming of the row-detail panel.
#include "DBGridQzGrid.h"

#include <QScopeGuard>

namespace {

// The base grid's options without a name here: the data grid sets the
// first always, the second with dghExtendVertLines.
constexpr TGridOption goAlwaysSetQz = TGridOption(13);
constexpr TGridOption goExtendVertLinesQz = TGridOption(14);

// dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColLines,
// dgRowLines, dgRowSelect, dgAlwaysShowSelection.
constexpr TDBGridOptions LayoutOptions = TDBGridOptions::FromMask(0x36F);

template <class TSet, class TItem>
void SetMember(TSet& Options, TItem Option, bool On)
{
    if (On)
        Options.Include(Option);
    else
        Options.Exclude(Option);
}

bool HasColumnResizeAndMove(TDBGridQzOptions Options)
{
    return Options.Contains(dghColumnResize) && Options.Contains(dghColumnMove);
}

} // namespace

bool TCustomDBGridQz::IsLoading() const
{
    return GetComponentState().Contains(csLoading);
}

TGridOptions TCustomDBGridQz::TranslateOptions(TDBGridOptions Value)
{
    TGridOptions options{goAlwaysSetQz};
    const bool boundaries = GetGridLineParams()->GetGridBoundaries();
    SetMember(options, goContraRowsLine, Value.Contains(dgRowLines) || boundaries);
    SetMember(options, goContraColsLine, Value.Contains(dgColLines) || boundaries);
    SetMember(options, goRowSizing, GetRowSizingAllowed());
    SetMember(options, goExtendVertLinesQz, FOptionsQz.Contains(dghExtendVertLines));
    SetMember(options, goTabs, Value.Contains(dgTabs));
    SetMember(options, goRowSelect, Value.Contains(dgRowSelect));
    SetMember(options, goEditing, Value.Contains(dgEditing));
    SetMember(options, goAlwaysShowEditor, Value.Contains(dgAlwaysShowEditor));
    SetMember(options, goColSizing, FOptionsQz.Contains(dghColumnResize));
    SetMember(options, goColMoving, FOptionsQz.Contains(dghColumnMove));
    return options;
}

void TCustomDBGridQz::ApplyGridOptions()
{
    TCustomGridQz::SetOptions(TranslateOptions(FOptions));
}

// Sets or clears dghExtendVertLines as the empty-space style asks, and
// repaints.
void TCustomDBGridQz::SetExtendVertLines(bool Value)
{
    SetMember(FOptionsQz, dghExtendVertLines, Value);
    ApplyGridOptions();
    Invalidate();
}

void TCustomDBGridQz::SetOptions(TDBGridOptions Value)
{
    if (FOptions == Value)
        return;
    if (Value.Contains(dgRowSelect)) {
        Value.Exclude(dgEditing);
        Value.Exclude(dgAlwaysShowEditor);
    }
    TCustomGridQz::SetOptions(TranslateOptions(Value));
    const TDBGridOptions old = FOptions;
    if (old.Contains(dgMultiSelect) && !Value.Contains(dgMultiSelect))
        ClearSelection();
    if (!IsLoading())
        SyncColumnOptions(Value, FOptionsQz);
    FOptions = Value;
    SetMember(FIndicatorOptions, gioShowRowIndicatorQz, Value.Contains(dgIndicator));
    const TDBGridOptions changed = TDBGridOptions::FromMask(old.Mask() ^ Value.Mask());
    if ((changed * LayoutOptions).Mask() != 0)
        LayoutChanged();
    if (changed.Contains(dgRowLines))
        UpdateRowHeights();
    if (GetEditorMode())
        InvalidateEditor();
}

void TCustomDBGridQz::SetOptionsQz(TDBGridQzOptions Value)
{
    if (FOptionsQz == Value)
        return;
    const TDBGridQzOptions old = FOptionsQz;
    if (old.Contains(dghMultiSortMarking) && !Value.Contains(dghMultiSortMarking))
        KeepFirstSortMarker();
    if (!IsLoading())
        SyncColumnOptions(FOptions, Value);
    FOptionsQz = Value;
    SetMember(FIndicatorOptions, gioShowRecNoQz, Value.Contains(dghShowRecNo));
    const bool extendOn = !old.Contains(dghExtendVertLines) && Value.Contains(dghExtendVertLines);
    const bool extendOff = old.Contains(dghExtendVertLines) && !Value.Contains(dghExtendVertLines);
    TDBGridLineParamsQz* lines = GetGridLineParams();
    const TDrawEmptySpaceStyle emptySpace = lines->GetVertEmptySpaceStyle();
    if (extendOn && !IsLoading() && emptySpace == dessNonQz)
        lines->StoreVertEmptySpaceStyle(dessGradiendQz);
    else if (extendOff && emptySpace != dessNonQz && (!IsLoading() || emptySpace == dessGradiendQz))
        lines->StoreVertEmptySpaceStyle(dessNonQz);
    if (extendOn || extendOff)
        ApplyGridOptions();
    if (old.Contains(dghAutoFitRowHeight) != Value.Contains(dghAutoFitRowHeight))
        UpdateRowHeights();
    LayoutChanged();
}

// Runs while multi-sorting is still on and outside a column update, so that
// each cleared marker also takes its column's sort index and list place.
void TCustomDBGridQz::KeepFirstSortMarker()
{
    BuildSortMarkedList();
    TColumnQz* first = nullptr;
    for (Integer i = 0; i < FSortMarkedColumns->GetCount() && !first; ++i)
        first = FSortMarkedColumns->GetColumn(i);
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (column != first && column->GetTitle()->GetSortMarker() != smNoneQz)
            column->GetTitle()->SetSortMarker(smNoneQz);
    }
}

void TCustomDBGridQz::SyncColumnOptions(TDBGridOptions NewOptions, TDBGridQzOptions& NewOptionsQz)
{
    const bool resizeNew = NewOptions.Contains(dgColumnResize);
    const bool resizeNow = FOptions.Contains(dgColumnResize);
    if (resizeNew && !resizeNow) {
        FOptionsQz.Include(dghColumnResize);
        FOptionsQz.Include(dghColumnMove);
    } else if (resizeNew == resizeNow) {
        if (HasColumnResizeAndMove(NewOptionsQz) && !HasColumnResizeAndMove(FOptionsQz))
            FOptions.Include(dgColumnResize);
        else if (!HasColumnResizeAndMove(NewOptionsQz) && HasColumnResizeAndMove(FOptionsQz))
            FOptions.Exclude(dgColumnResize);
    } else {
        FOptionsQz.Exclude(dghColumnResize);
        FOptionsQz.Exclude(dghColumnMove);
    }
    if (NewOptions == FOptions && resizeNew && NewOptionsQz == FOptionsQz) {
        for (TDBGridQzOptions* options : {&FOptionsQz, &NewOptionsQz}) {
            options->Include(dghColumnResize);
            options->Include(dghColumnMove);
        }
    }
    TGridOptions gridOptions = TCustomGridQz::GetOptions();
    SetMember(gridOptions, goColSizing, NewOptionsQz.Contains(dghColumnResize));
    SetMember(gridOptions, goColMoving, NewOptionsQz.Contains(dghColumnMove));
    TCustomGridQz::SetOptions(gridOptions);
}

void TCustomDBGridQz::SetIndicatorOptions(TDBGridQzIndicatorOptions Value)
{
    FIndicatorOptions = Value;
    SetMember(FOptions, dgIndicator, Value.Contains(gioShowRowIndicatorQz));
    SetMember(FOptionsQz, dghShowRecNo, Value.Contains(gioShowRecNoQz));
    UpdateIndicatorWidth();
    LayoutChanged();
}

void TCustomDBGridQz::SetFooterRowCount(Integer Value)
{
    if (Value < 0 || Value == FFooterRowCount)
        return;
    FFooterRowCount = Value;
    UpdateMemTableLink();
    if (IsGroupingActive())
        UpdateGroupFooterHeights();
    LayoutChanged();
}

void TCustomDBGridQz::SetRowHeight(Integer Value)
{
    Value = std::max(Value, 0);
    if (Value == FRowHeight)
        return;
    FRowHeight = Value;
    LayoutChanged();
    UpdateRowHeights();
}

void TCustomDBGridQz::SetRowLines(Integer Value)
{
    Value = std::max(Value, 0);
    if (Value == FRowLines)
        return;
    FRowLines = Value;
    LayoutChanged();
    UpdateRowHeights();
}

void TCustomDBGridQz::SetRowSizingAllowed(bool Value)
{
    FRowSizingAllowed = Value;
    TGridOptions gridOptions = TCustomGridQz::GetOptions();
    SetMember(gridOptions, goRowSizing, Value);
    TCustomGridQz::SetOptions(gridOptions);
}

void TCustomDBGridQz::SetFrozenCols(Integer Value)
{
    if (Value == FFrozenCols || Value < 0)
        return;
    const bool unchecked = IsLoading() || (!GetDataLink()->GetActive() && !GetColumns()->IsCustomized());
    if (!unchecked && Value >= GetColCount() - GetIndicatorColCount())
        throw EInvalidGridOperationQz(QStringLiteral("Frozen column count must be less than scrollable column count"));
    FFrozenCols = Value;
    LayoutChanged();
}

// Hands the new source's data set to the sum list.
void TCustomDBGridQz::SetDataSource(TDataSource* Value)
{
    if (Value == GetDataSource())
        return;
    ClearSelection();
    TCustomDBAxisGridQz::SetDataSource(Value);
    TDataSet* dataSet = Value ? Value->GetDataSet() : nullptr;
    if (dataSet)
        dataSet->FreeNotification(this);
    FSumList->AttachDataSet(dataSet);
}

void TCustomDBGridQz::SetContraColCount(Integer Value)
{
    if (Value == GetContraColCount())
        return;
    if (!IsLoading()) {
        if (Value < 0)
            throw EInvalidGridOperationQz(QStringLiteral("Grid index out of range"));
        if ((GetDataLink()->GetActive() || GetColumns()->IsCustomized()) &&
            Value >= GetColCount() - GetFixedColCount())
            throw EInvalidGridOperationQz(
                QStringLiteral("Contra column count must be less than scrollable column count"));
    }
    FContraColCount = Value;
    LayoutChanged();
}

// The row-detail panel is the one child stored, with the controls
// placed on it; reading puts them back into the grid's own panel.
void TCustomDBGridQz::GetChildren(const TGetChildProc& Proc, TComponent*)
{
    if (FRowDetailPanelControl)
        Proc(FRowDetailPanelControl);
}

// The stored panel is the one the constructor made: it is read into, never
// made again, also when an ancestor stored it.
void TCustomDBGridQz::ReadState(TReader* Reader)
{
    const TCreateComponentEvent oldCreate = Reader->OnCreateComponent;
    const TAncestorNotFoundEvent oldAncestorNotFound = Reader->OnAncestorNotFound;
    const auto restore = qScopeGuard([&] {
        Reader->OnCreateComponent = oldCreate;
        Reader->OnAncestorNotFound = oldAncestorNotFound;
    });
    Reader->OnCreateComponent = [this](TReader*, TClass ComponentClass, TComponent*& Component) {
        if (ClassInheritsFrom(ComponentClass, TRowDetailPanelControlQz::StaticClass()))
            Component = FRowDetailPanelControl;
    };
    Reader->OnAncestorNotFound = [this](TReader* Reader, const String& Name, TClass, TComponent*& Component) {
        if (Reader->GetRoot() && SameText(Name, QStringLiteral("RowDetailData")))
            Component = FRowDetailPanelControl;
    };
    TCustomDBAxisGridQz::ReadState(Reader);
}
