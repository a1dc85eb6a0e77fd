// The data grid's filter-row settings.
#include "DBGridQz.h"

void TSTDBGridQzFilter::PublishProperties(TPropPublisher& p)
{
    p.Add("Visible", &TSTDBGridQzFilter::GetVisible, &TSTDBGridQzFilter::SetVisible).Default(0);
    p.Add("Location", &TSTDBGridQzFilter::GetLocation, &TSTDBGridQzFilter::SetLocation)
        .Default(stflUnderTitleFilterQz);
    p.Add("FilterButtonDrawTime", &TSTDBGridQzFilter::GetFilterButtonDrawTime,
          &TSTDBGridQzFilter::SetFilterButtonDrawTime)
        .Default(fbdtAlwaysQz);
    p.Add("Local", &TSTDBGridQzFilter::GetLocal, &TSTDBGridQzFilter::SetLocal).Default(0);
    // Has no fixed default: IsInstantApplyStored decides whether the value is written.
    p.Add("InstantApply", &TSTDBGridQzFilter::GetInstantApply, &TSTDBGridQzFilter::SetInstantApply)
        .Stored(&TSTDBGridQzFilter::IsInstantApplyStored);
}

void TSTDBGridQzFilter::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TSTDBGridQzFilter*>(Source);
    // A null source or one of another class lands here, and the base class decides what happens.
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    FVisible = source->FVisible;
    FLocal = source->FLocal;
}

TPersistent* TSTDBGridQzFilter::GetOwner() const
{
    return FGrid;
}

Integer TSTDBGridQzFilter::GetRowHeight() const
{
    // The filter row takes its height from the grid's data rows and keeps none of its own.
    return FGrid->GetDataRowHeight();
}

void TSTDBGridQzFilter::SetFilterButtonDrawTime(TDBGridFilterButtonDrawTimeQz Value)
{
    // Setting the same value again costs no repaint.
    if (Value == FFilterButtonDrawTime)
        return;
    FFilterButtonDrawTime = Value;
    FGrid->Invalidate();
}

void TSTDBGridQzFilter::SetInstantApply(bool Value)
{
    // Set even when Value equals the current setting, so a deliberate false can be told from a
    // value never assigned.
    FInstantApplyAssigned = true;
    FInstantApply = Value;
}

void TCustomDBGridQz::SetSTFilter(TSTDBGridQzFilter* Value)
{
    // Copies the settings into the grid's existing filter object; Value is not kept and stays with
    // the caller.
    FSTFilter->Assign(Value);
}

// ---- Column filters ------------------------------------------------------------------

TSTColumnFilterQz::TSTColumnFilterQz(TColumnQz* Column) : FColumn(Column), FListLink(std::make_unique<TDataLink>()) {}

TSTColumnFilterQz::~TSTColumnFilterQz() = default;

void TSTColumnFilterQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TSTColumnFilterQz*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    FDataField = source->FDataField;
    FVisible = source->FVisible;
    FKeyField = source->FKeyField;
    FListField = source->FListField;
    SetListSource(source->GetListSource());
}

TPersistent* TSTColumnFilterQz::GetOwner() const
{
    return FColumn;
}

// Builds the value list for this filter from the list source's dataset, or returns null when one
// cannot be had. Each successful call makes a new list, shared with the caller and not cached
// here.
std::shared_ptr<IMemTableDataFieldValueListQz> TSTColumnFilterQz::GetListValues()
{
    TCustomDBGridQz* grid = FColumn->GetGrid();
    TDataSet* list = GetListSource() ? GetListSource()->GetDataSet() : nullptr;
    // The grid's own data link must be active too, although the values come from the list dataset.
    if (!grid || !grid->GetDataLink()->GetActive() || !list)
        return nullptr;
    // With FListField empty, a column on field "City" looks for "City" in the list dataset; with
    // FListField "Name" it looks for "Name".
    const String fieldName = FListField.isEmpty() ? FColumn->GetFieldName() : FListField;
    // The field is checked up front, so a name the list dataset lacks yields null and no
    // half-configured list.
    if (!list->FindField(fieldName))
        return nullptr;
    auto values = std::make_shared<TDatasetFieldValueListQz>();
    values->SetDataSet(list);
    values->SetFieldName(fieldName);
    return values;
}

TSTColumnFilterQz* TColumnQz::CreateSTFilter()
{
    // The filter gets the column as its owner and reaches the grid through it.
    return new TSTColumnFilterQz(this);
}

void TColumnQz::SetSTFilter(TSTColumnFilterQz* Value)
{
    FSTFilter->Assign(Value);
}
