// The data grid's option sets and their translation into the base grid's
// options, the property setters that keep related settings in step, the
// streaming of the row-detail panel.
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"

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

// The single dgColumnResize stands for both options together, so a set with only one of them
// counts as off.
bool HasColumnResizeAndMove(TDBGridQzOptions Options)
{
    return Options.Contains(dghColumnResize) && Options.Contains(dghColumnMove);
}

} // namespace

bool TCustomDBGridQz::IsLoading() const
{
    return GetComponentState().Contains(csLoading);
}

// Builds the base set from nothing, so an option not listed here is dropped. Only the dg options
// come from Value; row sizing, boundaries and the dgh options are read from the grid's present
// state, which must be stored before the call.
TGridOptions TCustomDBGridQz::TranslateOptions(TDBGridOptions Value)
{
    TGridOptions options{goAlwaysSetQz};
    const bool boundaries = GetGridLineParams()->GetGridBoundaries();
    SetMember(options, goContraRowsLine, Value.Contains(dgRowLines) || boundaries);
    SetMember(options, goContraColsLine, Value.Contains(dgColLines) || boundaries);
    SetMember(options, goRowSizing, GetRowSizingAllowed());
    SetMember(options, goExtendVertLinesQz, FPrivate->OptionsQz.Contains(dghExtendVertLines));
    SetMember(options, goTabs, Value.Contains(dgTabs));
    SetMember(options, goRowSelect, Value.Contains(dgRowSelect));
    SetMember(options, goEditing, Value.Contains(dgEditing));
    SetMember(options, goAlwaysShowEditor, Value.Contains(dgAlwaysShowEditor));
    SetMember(options, goColSizing, FPrivate->OptionsQz.Contains(dghColumnResize));
    SetMember(options, goColMoving, FPrivate->OptionsQz.Contains(dghColumnMove));
    return options;
}

void TCustomDBGridQz::ApplyGridOptions()
{
    TCustomGridQz::SetOptions(TranslateOptions(FPrivate->Options));
}

// Sets or clears dghExtendVertLines as the empty-space style asks, and
// repaints.
void TCustomDBGridQz::SetExtendVertLines(bool Value)
{
    // Written straight to the field: going through SetOptionsQz would store an empty-space style
    // again.
    SetMember(FPrivate->OptionsQz, dghExtendVertLines, Value);
    ApplyGridOptions();
    Invalidate();
}

void TCustomDBGridQz::SetOptions(TDBGridOptions Value)
{
    // Compared before the row-select rule below. With dgRowSelect alone stored, a Value that adds
    // dgEditing gets past this test, but is then stripped back to the stored set, and the
    // difference found further down is empty.
    if (FPrivate->Options == Value)
        return;
    // Row selection rules out the cell editor. As CanWriteData asks for dgEditing, a row-select
    // grid also refuses every write that passes that gate.
    if (Value.Contains(dgRowSelect)) {
        Value.Exclude(dgEditing);
        Value.Exclude(dgAlwaysShowEditor);
    }
    TCustomGridQz::SetOptions(TranslateOptions(Value));
    const TDBGridOptions old = FPrivate->Options;
    if (old.Contains(dgMultiSelect) && !Value.Contains(dgMultiSelect))
        ClearSelection();
    // Must run before the new set is stored: the sync finds what changed by comparing it with the
    // stored options. While loading, each set is kept as it was read.
    if (!IsLoading())
        SyncColumnOptions(Value, FPrivate->OptionsQz);
    FPrivate->Options = Value;
    SetMember(FPrivate->IndicatorOptions, gioShowRowIndicatorQz, Value.Contains(dgIndicator));
    // The options found in just one of the two sets. Going from dgTitles and dgTabs to dgTitles
    // and dgRowLines leaves dgTabs and dgRowLines, and dgRowLines asks for both a new layout and
    // new row heights.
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
    if (FPrivate->OptionsQz == Value)
        return;
    const TDBGridQzOptions old = FPrivate->OptionsQz;
    if (old.Contains(dghMultiSortMarking) && !Value.Contains(dghMultiSortMarking))
        KeepFirstSortMarker();
    // Value goes in by reference and may come back changed, so it is stored only afterwards.
    if (!IsLoading())
        SyncColumnOptions(FPrivate->Options, Value);
    FPrivate->OptionsQz = Value;
    SetMember(FPrivate->IndicatorOptions, gioShowRecNoQz, Value.Contains(dghShowRecNo));
    const bool extendOn = !old.Contains(dghExtendVertLines) && Value.Contains(dghExtendVertLines);
    const bool extendOff = old.Contains(dghExtendVertLines) && !Value.Contains(dghExtendVertLines);
    TDBGridLineParamsQz* lines = GetGridLineParams();
    const TDrawEmptySpaceStyle emptySpace = lines->GetVertEmptySpaceStyle();
    // Keeps the empty-space style in step with the option. Turning the option on replaces only
    // dessNonQz, so a style already chosen stays. Turning it off resets any style, but during
    // loading only dessGradiendQz.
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
    for (Integer i = 0; i < FPrivate->SortMarkedColumns->GetCount() && !first; ++i)
        first = FPrivate->SortMarkedColumns->GetColumn(i);
    // Walks the grid's columns, not the marked list, which loses entries as markers are cleared.
    // If the list gave no column, first is null and every marker goes.
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (column != first && column->GetTitle()->GetSortMarker() != smNoneQz)
            column->GetTitle()->SetSortMarker(smNoneQz);
    }
}

// Keeps dgColumnResize and the pair dghColumnResize and dghColumnMove in agreement. A change of
// dgColumnResize sets or clears the pair; otherwise a change of the pair sets or clears
// dgColumnResize. SetOptions passes the stored dgh set itself as NewOptionsQz, so changes made to
// the field here show in the parameter too.
void TCustomDBGridQz::SyncColumnOptions(TDBGridOptions NewOptions, TDBGridQzOptions& NewOptionsQz)
{
    const bool resizeNew = NewOptions.Contains(dgColumnResize);
    const bool resizeNow = FPrivate->Options.Contains(dgColumnResize);
    if (resizeNew && !resizeNow) {
        FPrivate->OptionsQz.Include(dghColumnResize);
        FPrivate->OptionsQz.Include(dghColumnMove);
    } else if (resizeNew == resizeNow) {
        // Example: dropping only dghColumnMove from a full pair clears dgColumnResize, yet
        // goColSizing below stays on because dghColumnResize is still there.
        if (HasColumnResizeAndMove(NewOptionsQz) && !HasColumnResizeAndMove(FPrivate->OptionsQz))
            FPrivate->Options.Include(dgColumnResize);
        else if (!HasColumnResizeAndMove(NewOptionsQz) && HasColumnResizeAndMove(FPrivate->OptionsQz))
            FPrivate->Options.Exclude(dgColumnResize);
    } else {
        FPrivate->OptionsQz.Exclude(dghColumnResize);
        FPrivate->OptionsQz.Exclude(dghColumnMove);
    }
    if (NewOptions == FPrivate->Options && resizeNew && NewOptionsQz == FPrivate->OptionsQz) {
        for (TDBGridQzOptions* options : {&FPrivate->OptionsQz, &NewOptionsQz}) {
            options->Include(dghColumnResize);
            options->Include(dghColumnMove);
        }
    }
    // Starts from the base grid's present options so that only the two column options change.
    TGridOptions gridOptions = TCustomGridQz::GetOptions();
    SetMember(gridOptions, goColSizing, NewOptionsQz.Contains(dghColumnResize));
    SetMember(gridOptions, goColMoving, NewOptionsQz.Contains(dghColumnMove));
    TCustomGridQz::SetOptions(gridOptions);
}

// The reverse of the mirroring in SetOptions and SetOptionsQz. It writes both option sets
// directly, so neither setter runs, and the layout is redone even for an equal value.
void TCustomDBGridQz::SetIndicatorOptions(TDBGridQzIndicatorOptions Value)
{
    FPrivate->IndicatorOptions = Value;
    SetMember(FPrivate->Options, dgIndicator, Value.Contains(gioShowRowIndicatorQz));
    SetMember(FPrivate->OptionsQz, dghShowRecNo, Value.Contains(gioShowRecNoQz));
    UpdateIndicatorWidth();
    LayoutChanged();
}

void TCustomDBGridQz::SetFooterRowCount(Integer Value)
{
    // A negative count is ignored, not raised to 0 as the row height and row lines are.
    if (Value < 0 || Value == FPrivate->FooterRowCount)
        return;
    FPrivate->FooterRowCount = Value;
    UpdateMemTableLink();
    if (IsGroupingActive())
        UpdateGroupFooterHeights();
    LayoutChanged();
}

void TCustomDBGridQz::SetRowHeight(Integer Value)
{
    Value = std::max(Value, 0);
    if (Value == FPrivate->RowHeight)
        return;
    FPrivate->RowHeight = Value;
    LayoutChanged();
    UpdateRowHeights();
}

void TCustomDBGridQz::SetRowLines(Integer Value)
{
    Value = std::max(Value, 0);
    if (Value == FPrivate->RowLines)
        return;
    FPrivate->RowLines = Value;
    LayoutChanged();
    UpdateRowHeights();
}

void TCustomDBGridQz::SetRowSizingAllowed(bool Value)
{
    // Stored as well as applied, since TranslateOptions asks for it again whenever the base set is
    // rebuilt.
    FPrivate->RowSizingAllowed = Value;
    TGridOptions gridOptions = TCustomGridQz::GetOptions();
    SetMember(gridOptions, goRowSizing, Value);
    TCustomGridQz::SetOptions(gridOptions);
}

void TCustomDBGridQz::SetFrozenCols(Integer Value)
{
    if (Value == FPrivate->FrozenCols || Value < 0)
        return;
    // The limit is tested only once the columns are settled: not while loading, nor with an
    // inactive link and no customized columns. With 6 grid columns, 1 of them the indicator, 4 may
    // be frozen and 5 throws, leaving the old count.
    const bool unchecked = IsLoading() || (!GetDataLink()->GetActive() && !GetColumns()->IsCustomized());
    if (!unchecked && Value >= GetColCount() - GetIndicatorColCount())
        throw EInvalidGridOperationQz(QStringLiteral("Frozen column count must be less than scrollable column count"));
    FPrivate->FrozenCols = Value;
    LayoutChanged();
}

// Hands the new source's data set to the sum list.
void TCustomDBGridQz::SetDataSource(TDataSource* Value)
{
    if (Value == GetDataSource())
        return;
    // Cleared first, while the selection still belongs to the old source.
    ClearSelection();
    TCustomDBAxisGridQz::SetDataSource(Value);
    TDataSet* dataSet = Value ? Value->GetDataSet() : nullptr;
    // Asks the data set to tell the grid when it is destroyed.
    if (dataSet)
        dataSet->FreeNotification(this);
    FPrivate->SumList->AttachDataSet(dataSet);
}

void TCustomDBGridQz::SetContraColCount(Integer Value)
{
    if (Value == GetContraColCount())
        return;
    // Loading takes any value. Afterwards a negative one throws, where SetFrozenCols ignores it;
    // with 8 grid columns, 3 of them fixed, the largest count accepted is 4.
    if (!IsLoading()) {
        if (Value < 0)
            throw EInvalidGridOperationQz(QStringLiteral("Grid index out of range"));
        if ((GetDataLink()->GetActive() || GetColumns()->IsCustomized()) &&
            Value >= GetColCount() - GetFixedColCount())
            throw EInvalidGridOperationQz(
                QStringLiteral("Contra column count must be less than scrollable column count"));
    }
    FPrivate->ContraColCount = Value;
    LayoutChanged();
}

// The row-detail panel is the one child stored, with the controls
// placed on it; reading puts them back into the grid's own panel.
void TCustomDBGridQz::GetChildren(const TGetChildProc& Proc, TComponent*)
{
    if (FPrivate->RowDetailPanelControl)
        Proc(FPrivate->RowDetailPanelControl);
}

// The stored panel is the one the constructor made: it is read into, never
// made again, also when an ancestor stored it.
void TCustomDBGridQz::ReadState(TReader* Reader)
{
    const TCreateComponentEvent oldCreate = Reader->OnCreateComponent;
    const TAncestorNotFoundEvent oldAncestorNotFound = Reader->OnAncestorNotFound;
    // Puts the reader's own handlers back even when reading throws; the lambdas capture this grid
    // and must not outlive the call.
    const auto restore = qScopeGuard([&] {
        Reader->OnCreateComponent = oldCreate;
        Reader->OnAncestorNotFound = oldAncestorNotFound;
    });
    // A component supplied here is used by the reader in place of a new one. For other classes
    // Component is left untouched, so they are created as usual.
    Reader->OnCreateComponent = [this](TReader*, TClass ComponentClass, TComponent*& Component) {
        if (ClassInheritsFrom(ComponentClass, TRowDetailPanelControlQz::StaticClass()))
            Component = FPrivate->RowDetailPanelControl;
    };
    // Matches by name, ignoring case, and only when the reader has a root.
    Reader->OnAncestorNotFound = [this](TReader* Reader, const String& Name, TClass, TComponent*& Component) {
        if (Reader->GetRoot() && SameText(Name, QStringLiteral("RowDetailData")))
            Component = FPrivate->RowDetailPanelControl;
    };
    TCustomDBAxisGridQz::ReadState(Reader);
}
