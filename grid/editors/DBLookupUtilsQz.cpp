/*
 * Resolves a grid column's lookup definition into fields of two datasets and finds the display
 * value for the grid's current record. The two links report dataset changes, which run
 * UpdateDataFields or UpdateListFields. The first decides whether the column's lookup field or the
 * stored names supply the definition, then runs the second, which resolves the list side through
 * the internal source. When the list side becomes usable, its pairs are read and sorted;
 * GetDisplayValue searches them or, with the cache off, asks the lookup dataset.
 */
#include "DBLookupUtilsQz.h"
#include "ToolCtrlsQz.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// The links

// A data source being freed detaches its links first: the definition then
// must not link to it again.
void TDataSourceLinkQz::ActiveChanged()
{
    if (GetDataSource())
        FOwner->UpdateDataFields();
}
void TDataSourceLinkQz::LayoutChanged() { FOwner->UpdateDataFields(); }

TListSourceLinkQz::TListSourceLinkQz(TDBLookupDataQz* Owner) : FOwner(Owner)
{
    SetVisualControl(true);
}

void TListSourceLinkQz::ActiveChanged() { FOwner->UpdateListFields(); }
void TListSourceLinkQz::LayoutChanged() { FOwner->UpdateListFields(); }
void TListSourceLinkQz::DataSetChanged() { FOwner->Reserved5(); }

// ---------------------------------------------------------------------------
// TDBLookupDataQz

TDBLookupDataQz::TDBLookupDataQz(ILookupColumnQz* Column)
    : FColumn(Column),
      FKeyLink(new TDataSourceLinkQz(this)),
      FInternalSource(new TDataSource(nullptr)),
      FListLink(new TListSourceLinkQz(this))
{
    FInternalSource->SetName(QStringLiteral("FInternalLookupSource"));
}

// Members are destroyed in reverse order of declaration, so the list link goes before the internal
// source it is attached to.
TDBLookupDataQz::~TDBLookupDataQz() = default;

void TDBLookupDataQz::PublishProperties(TPropPublisher& p)
{
    p.Add("KeyFieldNames", &TDBLookupDataQz::GetKeyFieldNames, &TDBLookupDataQz::SetKeyFieldNames)
        .Stored(&TDBLookupDataQz::IsDefinitionStored);
    p.Add("LookupCache", &TDBLookupDataQz::GetLookupCache, &TDBLookupDataQz::SetLookupCache).Default(true);
    p.Add("LookupDataSet", &TDBLookupDataQz::GetLookupDataSet, &TDBLookupDataQz::SetLookupDataSet)
        .Stored(&TDBLookupDataQz::IsDefinitionStored);
    p.Add("LookupDisplayFieldName", &TDBLookupDataQz::GetLookupDisplayFieldName,
          &TDBLookupDataQz::SetLookupDisplayFieldName)
        .Stored(&TDBLookupDataQz::IsDefinitionStored);
    p.Add("LookupKeyFieldNames", &TDBLookupDataQz::GetLookupKeyFieldNames, &TDBLookupDataQz::SetLookupKeyFieldNames)
        .Stored(&TDBLookupDataQz::IsDefinitionStored);
}

void TDBLookupDataQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TDBLookupDataQz*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // A target that is defined by its field, or whose data source is fixed, raises in this first
    // setter, before anything is copied.
    SetKeyFieldNames(source->GetKeyFieldNames());
    SetLookupCache(source->GetLookupCache());
    SetLookupDataSet(source->GetLookupDataSet());
    SetLookupDisplayFieldName(source->GetLookupDisplayFieldName());
    SetLookupKeyFieldNames(source->GetLookupKeyFieldNames());
}

// The column's field when the definition takes its names from it.
TField* TDBLookupDataQz::LookupField() const
{
    // Null also when the column has no field at the moment; the getters then fall back to the
    // stored values.
    return FDefinedByField ? ColumnField() : nullptr;
}

String TDBLookupDataQz::GetKeyFieldNames() const
{
    TField* field = LookupField();
    return field ? field->GetKeyFields() : FKeyFieldNames;
}

TDataSet* TDBLookupDataQz::GetLookupDataSet() const
{
    TField* field = LookupField();
    return field ? field->GetLookupDataSet() : FLookupDataSet;
}

String TDBLookupDataQz::GetLookupDisplayFieldName() const
{
    TField* field = LookupField();
    return field ? field->GetLookupResultField() : FLookupDisplayFieldName;
}

String TDBLookupDataQz::GetLookupKeyFieldNames() const
{
    TField* field = LookupField();
    return field ? field->GetLookupKeyFields() : FLookupKeyFieldNames;
}

void TDBLookupDataQz::CheckPropertyChange() const
{
    // The setters call this before comparing values, so even setting the same value raises here.
    // Past this check the stored values are the ones in effect, which lets the setters compare
    // against them directly.
    if (FDefinedByField)
        DatabaseError(SPropDefByLookup);
    if (FKeyLink->GetDataSourceFixed())
        DatabaseError(SDataSourceFixed);
}

template <class T>
void TDBLookupDataQz::StoreAndUpdate(T& Stored, const T& Value, void (TDBLookupDataQz::*Update)())
{
    const T old = Stored;
    Stored = Value;
    try {
        (this->*Update)();
    } catch (...) {
        // Update may have stopped halfway, with fields cleared or links moved, so it runs again to
        // resolve everything from the old value before the error goes on to the caller.
        Stored = old;
        (this->*Update)();
        throw;
    }
}

void TDBLookupDataQz::SetKeyFieldNames(const String& Value)
{
    CheckPropertyChange();
    if (Value != FKeyFieldNames)
        StoreAndUpdate(FKeyFieldNames, Value, &TDBLookupDataQz::UpdateDataFields);
}

void TDBLookupDataQz::SetLookupKeyFieldNames(const String& Value)
{
    CheckPropertyChange();
    if (Value != FLookupKeyFieldNames)
        StoreAndUpdate(FLookupKeyFieldNames, Value, &TDBLookupDataQz::UpdateListFields);
}

void TDBLookupDataQz::SetLookupDisplayFieldName(const String& Value)
{
    CheckPropertyChange();
    if (Value != FLookupDisplayFieldName)
        StoreAndUpdate(FLookupDisplayFieldName, Value, &TDBLookupDataQz::UpdateListFields);
}

void TDBLookupDataQz::SetLookupDataSet(TDataSet* Value)
{
    CheckPropertyChange();
    if (Value == FLookupDataSet)
        return;
    StoreAndUpdate(FLookupDataSet, Value, &TDBLookupDataQz::UpdateLookupDataSet);
    // The grid then hears when the dataset is freed, so that LookupDataSetRemoved can drop the
    // pointer before it dangles.
    if (Value && FColumn->GetLookupGrid())
        Value->FreeNotification(FColumn->GetLookupGrid());
}

void TDBLookupDataQz::SetLookupCache(bool Value)
{
    // No CheckPropertyChange here: caching can be switched even when the field supplies the
    // definition. Switching it off empties the cache, as FillLookupCache clears before it tests
    // the flag.
    if (Value == FLookupCache)
        return;
    FLookupCache = Value;
    FillLookupCache();
}

void TDBLookupDataQz::LookupDataSetRemoved(TComponent* Component)
{
    if (!FLookupDataSet || FLookupDataSet != Component)
        return;
    // Written directly, because the setter would raise for a definition that is defined by the
    // field, and the pointer must go in any case. In that mode the internal source shows the
    // field's dataset and is left alone.
    FLookupDataSet = nullptr;
    if (!FDefinedByField)
        UpdateLookupDataSet();
    UpdateListFields();
}

void TDBLookupDataQz::UpdateLookupDataSet()
{
    FInternalSource->SetDataSet(GetLookupDataSet());
}

void TDBLookupDataQz::UpdateDataFields()
{
    // Attaching the data source below can call back here through the key link's ActiveChanged or
    // LayoutChanged; the flag makes such a nested call return at once. The scope guard resets it
    // also when a step raises.
    if (FUpdating)
        return;
    {
        FUpdating = true;
        const auto done = qScopeGuard([this] { FUpdating = false; });
        FKeyFields.clear();
        CheckCircularLink();
        TField* field = ColumnField();
        // A field that is being destroyed no longer counts as a lookup field, so the definition
        // returns to the stored names.
        const bool lookupField = field && !field->GetComponentState().Contains(csDestroying) &&
                                 field->GetFieldKind() == fkLookup;
        // Chosen from the local flag, not through GetKeyFieldNames, because FDefinedByField still
        // holds the previous mode until SetDefinedByField runs.
        const String names = lookupField ? field->GetKeyFields() : FKeyFieldNames;
        FKeyLink->SetDataSource(names.isEmpty() ? nullptr : FColumn->GetLookupGridDataSource());
        TDataSet* dataSet = FKeyLink->GetDataSet();
        // Names from a lookup field are resolved only while the dataset is active; stored names
        // are resolved even while it is closed.
        if (dataSet && (!lookupField || dataSet->GetActive()))
            FKeyFields = GetFieldsArrayByNames(dataSet, FColumn->GetLookupGrid(), names);
        SetDefinedByField(lookupField);
        // Needed even after SetDefinedByField, which returns early when mode and dataset are
        // unchanged although the names may differ.
        UpdateListFields();
    }
    // FUpdating is false again here. The UpdateListFields calls inside the block skipped these two
    // steps, so the column is told only after both sides are resolved.
    UpdateDefinedState();
    UpdateActiveState();
}

void TDBLookupDataQz::SetDefinedByField(bool Value)
{
    TDataSet* dataSet = Value ? ColumnField()->GetLookupDataSet() : FLookupDataSet;
    if (Value == FDefinedByField && FInternalSource->GetDataSet() == dataSet)
        return;
    // The flag changes before the dataset: attaching the dataset can trigger UpdateListFields,
    // whose getters choose between field and stored names by this flag.
    FDefinedByField = Value;
    FInternalSource->SetDataSet(dataSet);
    UpdateListFields();
}

void TDBLookupDataQz::UpdateListFields()
{
    FDisplayField = nullptr;
    FLookupKeyFields.clear();
    FListLink->SetDataSource(FInternalSource.get());
    const String keyNames = GetLookupKeyFieldNames();
    if (FListLink->GetActive() && !keyNames.isEmpty()) {
        CheckCircularLink();
        TDataSet* dataSet = FListLink->GetDataSet();
        TComponent* grid = FColumn->GetLookupGrid();
        FLookupKeyFields = GetFieldsArrayByNames(dataSet, grid, keyNames);
        const String displayName = GetLookupDisplayFieldName();
        // A name missing from the dataset gives null here, which makes the list unusable instead
        // of raising.
        if (FDefinedByField)
            FDisplayField = dataSet->FindField(displayName);
        else if (!displayName.isEmpty())
            FDisplayField = GetFieldProperty(dataSet, grid, displayName);
    }
    // Only the list side counts, so the cache can be filled before the grid's key fields are
    // resolved. FListUsable is stored first because FillLookupCache reads it.
    const bool usable = !FLookupKeyFields.empty() && FDisplayField;
    if (usable != FListUsable) {
        FListUsable = usable;
        FillLookupCache();
    }
    if (!FUpdating) {
        UpdateDefinedState();
        UpdateActiveState();
    }
}

void TDBLookupDataQz::CheckCircularLink()
{
    // Rejects a lookup dataset that itself depends on the grid's data source, since moving in the
    // grid would then move the list too.
    TDataSet* lookup = FListLink->GetDataSet();
    if (FListLink->GetActive() && lookup && lookup->IsLinkedTo(FColumn->GetLookupGridDataSource()))
        DatabaseError(SCircularDataLink);
}

bool TDBLookupDataQz::ComputeActive() const
{
    return !FKeyFields.empty() && !FLookupKeyFields.empty() && FDisplayField && FKeyLink->GetActive() &&
           FListLink->GetActive();
}

void TDBLookupDataQz::UpdateActiveState()
{
    const bool active = ComputeActive();
    // Notifies on every call while active, not just on a change, because the fields behind an
    // unchanged state may be different ones.
    if (active || active != FActive) {
        FActive = active;
        FColumn->NotifyLookupChanged();
    }
}

void TDBLookupDataQz::UpdateDefinedState()
{
    // Renewed first, so that a column notified below reads an active state that matches. Defined
    // needs just the names and a dataset, which may still be closed; active also needs resolved
    // fields and both links open.
    FActive = ComputeActive();
    const bool defined = !GetKeyFieldNames().isEmpty() && !GetLookupKeyFieldNames().isEmpty() &&
                         !GetLookupDisplayFieldName().isEmpty() && GetLookupDataSet();
    if (defined || defined != FDefined) {
        FDefined = defined;
        FColumn->NotifyLookupChanged();
    }
}

void TDBLookupDataQz::FillLookupCache()
{
    FCache.Clear();
    if (!FListUsable || !FLookupCache)
        return;
    TDataSet* dataSet = FListLink->GetDataSet();
    const bool wasActive = dataSet->GetActive();
    const String displayName = GetLookupDisplayFieldName();
    const String keyNames = GetLookupKeyFieldNames();
    const auto restore = qScopeGuard([dataSet, wasActive] { dataSet->SetActive(wasActive); });
    dataSet->DisableControls();
    // Declared after the restore guard and therefore run before it: controls are enabled again,
    // then the active state is put back, also when the scan raises.
    const auto enable = qScopeGuard([dataSet] { dataSet->EnableControls(); });
    dataSet->First();
    while (!dataSet->GetEof()) {
        FCache.Add(dataSet->GetFieldValues(keyNames), dataSet->GetFieldValues(displayName));
        dataSet->Next();
    }
    // Add appends in dataset order, so the binary search is valid only after this.
    FCache.Sort();
}

void TDBLookupDataQz::GetDisplayValue(Variant& Value)
{
    // FindDisplayValue leaves Value untouched for a missing key, so this Null is what the caller
    // then gets.
    Value = Null();
    if (!FKeyLink->GetActive() || !FListUsable)
        return;
    const Variant key = GetFieldValuesAsVariant(FKeyLink->GetDataSet(), FKeyFields);
    if (FLookupCache) {
        FCache.FindDisplayValue(key, Value);
        return;
    }
    TDataSet* lookup = GetLookupDataSet();
    if (lookup && lookup->GetActive())
        Value = lookup->Lookup(GetLookupKeyFieldNames(), key, GetLookupDisplayFieldName());
}

// ---------------------------------------------------------------------------
// TLookupListQz

namespace {

// A comparison the variants cannot make, whether it answers "not equal" or
// raises, counts as not comparable.
TVariantRelationship CompareKeys(const Variant& A, const Variant& B)
{
    // vrNotEqual is neither less nor greater: it stops the scans of the sort, while FindKeyIndex
    // raises on it.
    try {
        return CompareVarValues(A, B);
    } catch (const Exception&) {
        return vrNotEqual;
    }
}

} // namespace

void TLookupListQz::Add(const Variant& Key, const Variant& Display)
{
    FPairs.push_back({Key, Display});
}

void TLookupListQz::Clear()
{
    FPairs.clear();
}

void TLookupListQz::Sort()
{
    // With no pairs the sort would start at R = -1 and read pair 0, which does not exist.
    if (!FPairs.empty())
        QuickSort(0, Count() - 1);
}

// Hoare's partition around the middle pair, whose place is followed
// through the exchanges.
void TLookupListQz::QuickSort(Integer L, Integer R)
{
    Integer i = L;
    // Each round recurses into the left part and loops on the right one. Keys 3, 1, 2: the pivot 1
    // is swapped with 3, giving 1, 3, 2; the next round starts at L = 1 and swaps 3 and 2, giving
    // 1, 2, 3.
    do {
        i = L;
        Integer j = R;
        Integer pivot = (L + R) / 2;
        do {
            while (CompareKeys(FPairs[size_t(i)].Key, FPairs[size_t(pivot)].Key) == vrLessThan)
                ++i;
            while (CompareKeys(FPairs[size_t(j)].Key, FPairs[size_t(pivot)].Key) == vrGreaterThan)
                --j;
            if (i <= j) {
                std::swap(FPairs[size_t(i)], FPairs[size_t(j)]);
                if (pivot == i)
                    pivot = j;
                else if (pivot == j)
                    pivot = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (L < j)
            QuickSort(L, j);
        L = i;
    } while (i < R);
}

bool TLookupListQz::FindKeyIndex(const Variant& Key, Integer& Index) const
{
    bool found = false;
    Integer low = 0;
    Integer high = Count() - 1;
    while (low <= high) {
        const Integer i = (low + high) / 2;
        const TVariantRelationship r = CompareKeys(FPairs[size_t(i)].Key, Key);
        if (r == vrNotEqual)
            throw Exception(QStringLiteral("TMTIndexQz.FindKeyValueIndex: values is not comparable."));
        if (r == vrLessThan)
            low = i + 1;
        else {
            high = i - 1;
            if (r == vrEqual) {
                found = true;
                // Sets low above high, which ends the loop at this hit; among equal keys it is the
                // first one met, not the leftmost. In 10, 20, 30, key 20 gives index 1 and true;
                // key 25 ends with low = 2 and false.
                low = i;
            }
        }
    }
    Index = low;
    return found;
}

void TLookupListQz::FindDisplayValue(const Variant& Key, Variant& Display) const
{
    Integer index = 0;
    if (FindKeyIndex(Key, index))
        Display = FPairs[size_t(index)].Display;
}
