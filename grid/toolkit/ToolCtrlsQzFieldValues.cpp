// The distinct values of a dataset field, and helpers over lists of field
// names.
#include "ToolCtrlsQz.h"

#include "Cleanup.h"

#include <QSet>

void TDataLinkQz::DataEvent(TDataEvent Event, NativeInt Info)
{
    // The base class handles the event first, so the handler sees a link that is already up to
    // date.
    inherited::DataEvent(Event, Info);
    if (OnDataEvent)
        OnDataEvent(Event, Info);
}

TDatasetFieldValueListQz::TDatasetFieldValueListQz()
    : FValues(std::make_unique<TStringList>()), FDataSource(std::make_unique<TDataSource>(nullptr)),
      FDataLink(std::make_unique<TDataLinkQz>())
{
    // dupIgnore has an effect only on a sorted list, so both settings are needed to keep the
    // values distinct.
    FValues->SetSorted(true);
    FValues->SetDuplicates(dupIgnore);
    // The handler captures this object, which is why the destructor removes it before it detaches
    // the dataset and the source.
    FDataLink->OnDataEvent = [this](TDataEvent Event, NativeInt Info) { DataLinkEvent(Event, Info); };
}

TDatasetFieldValueListQz::~TDatasetFieldValueListQz()
{
    FDataLink->OnDataEvent = nullptr;
    FDataSource->SetDataSet(nullptr);
    FDataLink->SetDataSource(nullptr);
}

// Setters only mark the list as stale; the dataset is not read until GetValues is called.
void TDatasetFieldValueListQz::SetFieldName(const String& Value)
{
    if (Value == FFieldName)
        return;
    FFieldName = Value;
    FOutOfDate = true;
}

void TDatasetFieldValueListQz::SetDataSource(TDataSource* Value)
{
    if (Value == FDataLink->GetDataSource())
        return;
    FDataLink->SetDataSource(Value);
    FOutOfDate = true;
}

void TDatasetFieldValueListQz::SetDataSet(TDataSet* DataSet)
{
    // Read before the link moves to the internal source, since afterwards the previous dataset
    // could no longer be compared. The internal source lets a bare dataset be used without a
    // TDataSource from the caller.
    TDataSet* linked = FDataLink->GetDataSet();
    FDataLink->SetDataSource(FDataSource.get());
    FDataSource->SetDataSet(DataSet);
    if (DataSet != linked)
        FOutOfDate = true;
}

// The returned list belongs to this object and is refilled in place, so a later refresh changes
// what the caller sees.
TStringList* TDatasetFieldValueListQz::GetValues()
{
    if (FOutOfDate)
        RefreshValues();
    return FValues.get();
}

void TDatasetFieldValueListQz::DataLinkEvent(TDataEvent Event, NativeInt)
{
    if (Event == deDataSetChange || Event == dePropertyChange || Event == deFieldListChange)
        FOutOfDate = true;
}

// Adds the texts in the list's order, so that each lands at the end of
// the sorted list. Exact repeats go first; the stable sort keeps the first
// of equal texts in record order, which is the one the list keeps.
void TDatasetFieldValueListQz::AddInListOrder(const std::vector<String>& Texts)
{
    // With a list that ignores case, the texts b, A, b, a shrink to b, A, a, sort to A, a, b, and
    // end as A and b.
    QSet<String> seen;
    std::vector<String> distinct;
    for (const String& text : Texts)
        if (!seen.contains(text)) {
            seen.insert(text);
            distinct.push_back(text);
        }
    const bool caseSensitive = FValues->GetCaseSensitive();
    // The comparison must agree with the list's own, or texts would be inserted in the middle
    // instead of at the end.
    std::ranges::stable_sort(distinct, [caseSensitive](const String& a, const String& b) {
        return (caseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b)) < 0;
    });
    for (const String& text : distinct)
        FValues->Add(text);
}

// The flag is cleared after the dataset's controls are enabled again,
// because enabling them reports a dataset change.
void TDatasetFieldValueListQz::RefreshValues()
{
    FValues->Clear();
    TDataSet* dataSet = FDataLink->GetActive() ? FDataLink->GetDataSet() : nullptr;
    TField* field = dataSet ? dataSet->FindField(FFieldName) : nullptr;
    // A closed dataset or an unknown field leaves the list empty and the stale flag untouched, so
    // a stale list is tried again at the next GetValues.
    if (!field)
        return;
    // Keeps bound controls from following the scan through the records.
    dataSet->DisableControls();
    RunThen(
        [&] {
            // The scan moves the dataset's cursor, so the position is remembered here and restored
            // after the last record.
            const TBookmark current = dataSet->GetBookmark();
            dataSet->First();
            std::vector<String> texts;
            while (!dataSet->GetEof()) {
                texts.push_back(field->GetAsString());
                dataSet->Next();
            }
            AddInListOrder(texts);
            if (!current.isEmpty())
                dataSet->GotoBookmark(current);
        },
        [&] { dataSet->EnableControls(); });
    FOutOfDate = false;
}

// ---------------------------------------------------------------------------
// Field helpers

void CollectFieldsByNames(TFieldsArrQz* List, TDataSet* DataSet, TComponent* Component, const String& Names)
{
    // Blank parts are skipped, so " ID ; ;Name" gives ID and Name. An unknown name raises an
    // error; with a null List the call only checks the names.
    for (const QString& part : Names.split(u';')) {
        const String name = part.trimmed();
        if (name.isEmpty())
            continue;
        TField* field = DataSet->FindField(name);
        if (!field)
            DatabaseError(Format(SFieldNotFound, {name}), Component);
        if (List)
            List->push_back(field);
    }
}

TFieldsArrQz GetFieldsArrayByNames(TDataSet* DataSet, TComponent* Component, const String& Names)
{
    TFieldsArrQz fields;
    CollectFieldsByNames(&fields, DataSet, Component, Names);
    return fields;
}

Variant GetFieldValuesAsVariant(TDataSet*, const TFieldsArrQz& Fields)
{
    // One field gives its plain value, several give an array: two fields fill indexes 0 and 1, in
    // the order of Fields.
    if (Fields.size() == 1)
        return Fields[0]->GetValue();
    Variant values = VarArrayCreate({0, Integer(Fields.size()) - 1}, varVariant);
    for (size_t i = 0; i < Fields.size(); ++i)
        VarArrayPut(values, Fields[i]->GetValue(), Integer(i));
    return values;
}

void AssignFieldValuesFromVariant(TDataSet* DataSet, const String& Names, const Variant& Value)
{
    if (!VarValuesEqual(Value, Null())) {
        DataSet->SetFieldValues(Names, Value);
        return;
    }
    // Null stands for no value in any of the fields, so each named field is cleared on its own.
    TFieldsArrQz fields;
    DataSet->GetFieldList(fields, Names);
    for (TField* field : fields)
        field->Clear();
}
