// Drop-down form call parameters: the published settings and the values
// the call context supplies.
#include "ToolCtrlsQz.h"

#include "DynVarsQz.h"

// Moves values between a data row and a TDynVarsQz list, guided by published settings.
// FillDynParams loads the list and AssignBackDynParams writes it back, and both reach the row
// through LinkedDataSet. A single value travels instead through GetEditValue and SetEditValue,
// which do nothing more than call the getter and setter events when these are set. Changing the
// form or its class name raises OnChanged.
TDropDownFormCallParamsQz::TDropDownFormCallParamsQz() = default;

TDropDownFormCallParamsQz::~TDropDownFormCallParamsQz() = default;

void TDropDownFormCallParamsQz::PublishProperties(TPropPublisher& p)
{
    using T = TDropDownFormCallParamsQz;
    // GetDropDownForm is overloaded, so the cast names the const version; without it the member
    // address would be ambiguous.
    p.Add("DropDownForm", static_cast<TCustomForm* (T::*)() const>(&T::GetDropDownForm), &T::SetDropDownForm);
    p.Add("DropDownFormClassName", &T::GetDropDownFormClassName, &T::SetDropDownFormClassName);
    p.Add("Align", &T::GetAlign, &T::SetAlign).Default(daCenter);
    p.Add("PassParams", &T::GetPassParams, &T::SetPassParams).Default(pspFieldValueQz);
    p.Add("PassFieldNames", &T::GetPassFieldNames, &T::SetPassFieldNames);
    p.Add("AssignBackFieldNames", &T::GetAssignBackFieldNames, &T::SetAssignBackFieldNames);
    p.Add("FormWidth", &T::GetFormWidth, &T::SetFormWidth).Default(-1);
    p.Add("FormHeight", &T::GetFormHeight, &T::SetFormHeight).Default(-1);
    p.Add("SaveFormSize", &T::GetSaveFormSize, &T::SetSaveFormSize).Default(true);
}

void TDropDownFormCallParamsQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TDropDownFormCallParamsQz*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // These two go through their setters so that OnChanged fires for each one that differs. A
    // handler called here still sees the old values of the fields copied below.
    SetDropDownForm(source->FDropDownForm);
    SetDropDownFormClassName(source->FDropDownFormClassName);
    FAlign = source->FAlign;
    FPassParams = source->FPassParams;
    FPassFieldNames = source->FPassFieldNames;
    FAssignBackFieldNames = source->FAssignBackFieldNames;
    FFormWidth = source->FFormWidth;
    FFormHeight = source->FFormHeight;
    FSaveFormSize = source->FSaveFormSize;
}

void TDropDownFormCallParamsQz::SetDropDownForm(TCustomForm* Value)
{
    if (FDropDownForm == Value)
        return;
    FDropDownForm = Value;
    NotifyChanged();
}

void TDropDownFormCallParamsQz::SetDropDownFormClassName(const String& Value)
{
    if (FDropDownFormClassName == Value)
        return;
    FDropDownFormClassName = Value;
    NotifyChanged();
}

void TDropDownFormCallParamsQz::NotifyChanged()
{
    if (OnChanged)
        OnChanged(this);
}

Variant TDropDownFormCallParamsQz::GetEditValue()
{
    const auto getter = GetValueGetterEvent();
    // Without a getter event the result is an empty Variant.
    return getter ? getter() : Variant();
}

void TDropDownFormCallParamsQz::SetEditValue(const Variant& Value)
{
    if (const auto setter = GetValueSetterEvent())
        setter(Value);
}

bool TDropDownFormCallParamsQz::GetDropDownReadOnly()
{
    TField* field = GetField();
    // With no field the flag starts as false; the handler, if set, is called after the field's own
    // flag has been read.
    bool readOnly = field && field->GetReadOnly();
    if (OnAdjustReadOnly)
        OnAdjustReadOnly(readOnly);
    return readOnly;
}

TDataSet* TDropDownFormCallParamsQz::LinkedDataSet()
{
    TDataLink* link = GetDataLink();
    return link ? link->GetDataSet() : nullptr;
}

// By named fields (the names of AssignBackFieldNames; PassFieldNames only
// switches this on), else by PassParams.
void TDropDownFormCallParamsQz::FillDynParams(TDynVarsQz* DynParams)
{
    TDataSet* dataSet = LinkedDataSet();
    if (!FPassFieldNames.isEmpty() && dataSet) {
        std::vector<TField*> fields;
        dataSet->GetFieldList(fields, FAssignBackFieldNames);
        for (TField* field : fields)
            DynParams->AddDynVar(field->GetFieldName(), field->GetValue());
        return;
    }
    switch (FPassParams) {
    case pspFieldValueQz: {
        TField* field = GetField();
        // The variable is added even without a field, then under an empty name, so that
        // AssignBackDynParams can still find it by index.
        DynParams->AddDynVar(field ? field->GetFieldName() : String(), GetEditValue());
        break;
    }
    case pspRecordValuesQz:
        if (dataSet)
            for (Integer i = 0; i < dataSet->GetFieldCount(); ++i) {
                TField* field = dataSet->Fields()[i];
                DynParams->AddDynVar(field->GetFieldName(), field->GetValue());
            }
        break;
    default:
        break;
    }
}

void TDropDownFormCallParamsQz::AssignBackDynParams(TDynVarsQz* DynParams)
{
    if (FPassParams != pspFieldValueQz && FPassParams != pspRecordValuesQz && FAssignBackFieldNames.isEmpty())
        return;
    TDataSet* dataSet = LinkedDataSet();
    // An edit that is already open belongs to the caller. Only an edit started here is posted
    // below, so a row the user is still changing stays unposted.
    const bool startedEdit = dataSet && dataSet->GetState() != dsEdit && dataSet->GetState() != dsInsert;
    if (startedEdit)
        dataSet->Edit();
    if (!FAssignBackFieldNames.isEmpty()) {
        std::vector<TField*> fields;
        if (dataSet)
            dataSet->GetFieldList(fields, FAssignBackFieldNames);
        for (TField* field : fields)
            field->SetValue(DynParams->GetDynVar(field->GetFieldName())->GetValue());
    } else if (DynParams->GetCount() > 0) {
        // Item 0 is taken by position, not by name. After pspFieldValueQz on a fresh list it is
        // the one variable that FillDynParams added.
        SetEditValue(DynParams->GetItem(0)->GetValue());
    }
    if (startedEdit)
        dataSet->Post();
}
