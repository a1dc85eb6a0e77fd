// The field data link: one field, several fields, or a value of its own.
#include "DBCtrlsQz.h"

#include <algorithm>

// Ties a control to one field, to several, or, with no data source and no field name, to a value
// kept in FOwnValue. Changes of source, name, layout or activity lead to UpdateFields, which looks
// the fields up and hands them to SetFields; that refreshes the editing state and then fires
// OnDataChange. In the other direction, Edit opens the edit, the control marks the link modified,
// and UpdateData asks for the new value through OnUpdateData. FDataIndependent picks the path in
// most of these steps.
TFieldDataLinkQz::TFieldDataLinkQz()
{
    SetVisualControl(true);
}

TField* TFieldDataLinkQz::GetFieldsField(Integer Index) const
{
    // With no fields the index is ignored and the result is null; otherwise an index out of range
    // throws from at().
    return FFields.empty() ? nullptr : FFields.at(size_t(Index));
}

bool TFieldDataLinkQz::FieldFound(TField* Field) const
{
    return std::find(FFields.begin(), FFields.end(), Field) != FFields.end();
}

bool TFieldDataLinkQz::GetActive() const
{
    // With a data source, an open data set is not enough: a field must have been found as well.
    return FDataIndependent || (TDataLink::GetActive() && GetField());
}

bool TFieldDataLinkQz::CanModify() const
{
    if (TField* field = GetField())
        return field->CanModify();
    return FDataIndependent;
}

void TFieldDataLinkQz::SetDataSource(TDataSource* Value)
{
    if (Value == TDataLink::GetDataSource())
        return;
    TDataLink::SetDataSource(Value);
    UpdateDataIndependent();
}

void TFieldDataLinkQz::SetFieldName(const String& Value)
{
    if (FFieldName == Value)
        return;
    FFieldName = Value;
    UpdateFields();
    UpdateDataIndependent();
}

bool TFieldDataLinkQz::Edit()
{
    if (FDataIndependent) {
        if (!FEditing && !GetReadOnly()) {
            // With no data set to report the change of state, the link raises its own flag and
            // fires the event itself.
            FEditing = true;
            FModified = false;
            Fire(OnEditingChange, this);
        }
    } else if (CanModify()) {
        TDataLink::Edit();
    }
    return FEditing;
}

void TFieldDataLinkQz::SetFieldText(const String& Text)
{
    if (FDataIndependent) {
        FOwnValue = Variant(Text);
        RecordChanged(nullptr);
    } else if (TField* field = GetField()) {
        if (dynamic_cast<TMemoField*>(field))
            field->SetAsString(Text);
        else
            field->SetText(Text);
    }
}

void TFieldDataLinkQz::SetFieldValue(const Variant& Value)
{
    if (FDataIndependent) {
        FOwnValue = Value;
        RecordChanged(nullptr);
    } else if (FFields.size() > 1) {
        // For several fields Value is an array with one element per field, counted from 0 in the
        // order of FFields. A plain Null clears all of them.
        const bool null = VarValuesEqual(Value, Null());
        for (size_t i = 0; i < FFields.size(); ++i)
            FFields[i]->SetAsVariant(null ? Null() : VarArrayGet(Value, Integer(i)));
    } else if (TField* field = GetField()) {
        if (field->GetDataType() == ftLargeint && !VarIsNull(Value))
            field->SetAsFloat(Value.AsDouble());
        else
            field->SetAsVariant(Value);
    }
}

void TFieldDataLinkQz::UpdateDataIndependent()
{
    const bool independent = CalcDataIndependent();
    if (independent == FDataIndependent)
        return;
    // The new mode is stored before LayoutChanged, whose events may already ask for it, and a
    // value from the old mode is dropped.
    FDataIndependent = independent;
    FOwnValue = Null();
    LayoutChanged();
    if (independent)
        RecordChanged(nullptr);
}

bool TFieldDataLinkQz::CalcDataIndependent()
{
    return !TDataLink::GetDataSource() && FFieldName.isEmpty();
}

void TFieldDataLinkQz::ActiveChanged()
{
    UpdateFields();
    Fire(OnActiveChange, this);
}

void TFieldDataLinkQz::DataEvent(TDataEvent Event, NativeInt Info)
{
    TDataLink::DataEvent(Event, Info);
    if (Event != deDisabledStateChange)
        return;
    // A zero Info drops the field pointers without firing events; otherwise they are looked up
    // afresh.
    if (Info)
        UpdateFields();
    else
        FFields.clear();
}

void TFieldDataLinkQz::EditingChanged()
{
    SetEditing(TDataLink::GetEditing() && CanModify());
}

void TFieldDataLinkQz::FocusControl(TField*& FieldRef)
{
    auto* control = dynamic_cast<TWinControl*>(Control);
    if (!FieldFound(FieldRef) || !control || !control->CanFocus())
        return;
    // Clearing the reference tells the caller that the request has been taken, so it is done only
    // once the control is known to accept the focus.
    FieldRef = nullptr;
    control->SetFocus();
}

void TFieldDataLinkQz::LayoutChanged()
{
    UpdateFields();
}

void TFieldDataLinkQz::RecordChanged(TField* Field)
{
    // A null Field stands for the whole record and always passes; a change in a field that is not
    // linked here is ignored.
    if (Field && !FieldFound(Field))
        return;
    Fire(OnDataChange, this);
    // Cleared after the event, so a Modified call made by the handler while it loads the value
    // does not count as a user's change.
    FModified = false;
}

void TFieldDataLinkQz::UpdateData()
{
    if (FDataIndependent) {
        if (FModified)
            Fire(OnUpdateData, this);
        FEditing = false;
    } else if (FModified && GetField()) {
        Fire(OnUpdateData, this);
    }
    FModified = false;
}

void TFieldDataLinkQz::UpdateFields()
{
    TFieldsArrQz fields;
    TDataSet* dataSet = GetDataSet();
    // An inactive link or an empty name leaves the list empty, and SetFields still runs, so the
    // control is told that its fields are gone.
    if (TDataLink::GetActive() && !FFieldName.isEmpty()) {
        if (FMultiFields) {
            if (Control)
                CollectFieldsByNames(&fields, dataSet, Control, FFieldName);
            else
                dataSet->GetFieldList(fields, FFieldName);
        } else {
            fields.push_back(Control ? GetFieldProperty(dataSet, Control, FFieldName)
                                     : dataSet->FieldByName(FFieldName));
        }
    }
    SetFields(fields);
}

void TFieldDataLinkQz::SetFields(const TFieldsArrQz& Fields)
{
    FFields = Fields;
    // Needs the new FFields, because CanModify asks the first field; it runs before RecordChanged
    // so that handlers of the data change find the editing state up to date.
    EditingChanged();
    RecordChanged(nullptr);
    UpdateRightToLeft();
}

void TFieldDataLinkQz::SetEditing(bool Value)
{
    if (FEditing == Value)
        return;
    FEditing = Value;
    FModified = false;
    Fire(OnEditingChange, this);
}

// The layer's windows carry no right-justified extended style, so a
// right-to-left control is asked to recreate its window whenever its
// field's alignment may be mirrored: the window then takes the alignment
// the control computes.
void TFieldDataLinkQz::UpdateRightToLeft()
{
    auto* control = dynamic_cast<TWinControl*>(Control);
    if (control && control->HandleAllocated() && control->UseRightToLeftAlignment() &&
        OkToChangeFieldAlignment(GetField(), taLeftJustify))
        control->Perform(CM_RECREATEWND);
}

bool TFieldDataLinkQz::ExecuteAction(TBasicAction* Action)
{
    TDataSource* source = TDataLink::GetDataSource();
    if (!source || !Action->HandlesTarget(source))
        return false;
    Action->ExecuteTarget(source);
    return true;
}

bool TFieldDataLinkQz::UpdateAction(TBasicAction* Action)
{
    TDataSource* source = TDataLink::GetDataSource();
    if (!source || !Action->HandlesTarget(source))
        return false;
    Action->UpdateTarget(source);
    return true;
}
