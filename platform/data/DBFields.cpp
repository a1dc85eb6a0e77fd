/*
 * Turns row values into typed values and text and back, between a dataset and the code that shows
 * or edits its columns. The typed getters read a Variant through GetAsVariant, which asks the
 * dataset for this field's data; the typed setters end in SetAsVariant, where the field class
 * normalises the value with ConvertValue before the dataset stores it. Text comes from TextFor,
 * which leads to the class's FormatValue and, for numbers, to PlainText. Without an open dataset a
 * field reads as Null. CreateFieldOfType picks the class for a column type, and TFields looks
 * fields up by place or name.
 */
#include "DB.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TField

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::~TField()
{
    // The dataset's list holds plain pointers to its fields, so the field leaves it before its
    // memory goes.
    if (FDataSet)
        FDataSet->RemoveField(this);
}

void TField::SetDataSet(TDataSet* Value)
{
    if (Value == FDataSet)
        return;
    // The new dataset is joined before the old one is left: if AddField throws, the removal and
    // the assignment below are skipped and FDataSet still names the old dataset.
    if (Value)
        Value->AddField(this);
    if (FDataSet)
        FDataSet->RemoveField(this);
    FDataSet = Value;
}

// The place is searched for on each call rather than stored, so it stays right when other fields
// are added, moved or removed. Without a dataset it is -1.
Integer TField::GetIndex() const
{
    if (!FDataSet)
        return -1;
    const auto& list = FDataSet->FFields.FList;
    return Integer(std::find(list.begin(), list.end(), this) - list.begin());
}

void TField::SetIndex(Integer Value)
{
    if (!FDataSet)
        return;
    auto& list = FDataSet->FFields.FList;
    // Out-of-range places go to the nearest end: with 5 fields, 9 becomes 4 and -3 becomes 0. The
    // field itself is in the list, so the upper bound is at least 0.
    Value = std::clamp(Value, 0, Integer(list.size()) - 1);
    // Erasing first makes Value the final place, not a place in the old order: moving A to 2 in A
    // B C D leaves B C D, then gives B C A D. GetIndex must run before the erase, while the field
    // can still be found.
    list.erase(list.begin() + GetIndex());
    list.insert(list.begin() + Value, this);
    if (FDataSet->GetActive())
        FDataSet->DataEvent(deLayoutChange, 0);
}

void TField::SetLookupDataSet(TDataSet* Value)
{
    // The old dataset's notification is dropped before the pointer to it is overwritten. The one
    // asked for below lets Notification clear FLookupDataSet when that dataset is destroyed first.
    if (FLookupDataSet)
        RemoveFreeNotification(FLookupDataSet);
    FLookupDataSet = Value;
    if (Value)
        FreeNotification(Value);
}

void TField::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLookupDataSet)
        FLookupDataSet = nullptr;
}

// Reads this row's key values and has the lookup dataset find the matching row's result field. A
// closed lookup dataset or a Null key gives Null without any search.
Variant TField::LookupValue() const
{
    if (!FLookupDataSet || !FLookupDataSet->GetActive())
        return Null();
    Variant keys = FDataSet->GetFieldValues(FKeyFields);
    if (VarIsNull(keys))
        return Null();
    return FLookupDataSet->Lookup(FLookupKeyFields, keys, FLookupResultField);
}

// The common source of the typed getters. Since it gives Null for a missing or closed dataset,
// those getters then answer 0, false or an empty text instead of failing.
Variant TField::GetAsVariant() const
{
    if (!FDataSet || !FDataSet->GetActive())
        return Null();
    return FDataSet->GetFieldData(this);
}

void TField::SetAsVariant(const Variant& Value)
{
    if (!FDataSet)
        DatabaseError(Format(SFieldNotFound, {FFieldName}));
    // Null and unassigned values go to the dataset as Null without passing through ConvertValue,
    // so its overrides need not handle them. An override may still answer Null itself, as the
    // numeric ones do for blank text.
    bool null = VarIsNull(Value) || VarIsEmpty(Value);
    FDataSet->SetFieldData(this, null ? Null() : ConvertValue(Value));
}

Variant TField::ConvertValue(const Variant& Value) const
{
    return Value;
}

bool TField::IsNull() const
{
    return !FDataSet || !FDataSet->GetActive() || FDataSet->FieldIsNull(this);
}

String TField::GetAsString() const
{
    String text;
    // The dataset may be able to supply the text directly; when FieldText returns false, the value
    // takes the longer way through a Variant.
    if (FDataSet && FDataSet->GetActive() && FDataSet->FieldText(this, text))
        return text;
    Variant v = GetAsVariant();
    return VarIsNull(v) ? String() : VarToStr(v);
}

void TField::SetAsString(const String& Value)
{
    SetAsVariant(Value);
}

Integer TField::GetAsInteger() const
{
    Variant v = GetAsVariant();
    if (VarIsNull(v))
        return 0;
    // A text value is trimmed and parsed, so a string field holding " 42 " reads as 42. Other
    // kinds leave the conversion to the Variant.
    return VarIsStr(v) ? StrToInt(Trim(v.AsString())) : v.AsInteger();
}

void TField::SetAsInteger(Integer Value)
{
    SetAsVariant(Value);
}

Int64 TField::GetAsLargeInt() const
{
    Variant v = GetAsVariant();
    if (VarIsNull(v))
        return 0;
    return VarIsStr(v) ? StrToInt64(Trim(v.AsString())) : v.AsInt64();
}

void TField::SetAsLargeInt(Int64 Value)
{
    SetAsVariant(Value);
}

double TField::GetAsFloat() const
{
    Variant v = GetAsVariant();
    if (VarIsNull(v))
        return 0;
    return VarIsStr(v) ? double(StrToFloat(v.AsString())) : v.AsDouble();
}

void TField::SetAsFloat(double Value)
{
    SetAsVariant(Value);
}

Currency TField::GetAsCurrency() const
{
    // The amount passes through double here and in SetAsCurrency, so both follow the Null and text
    // handling of the float accessors.
    return FloatToCurr(GetAsFloat());
}

void TField::SetAsCurrency(Currency Value)
{
    SetAsFloat(double(CurrToFloat(Value)));
}

bool TField::GetAsBoolean() const
{
    Variant v = GetAsVariant();
    return VarIsNull(v) ? false : v.AsBoolean();
}

void TField::SetAsBoolean(bool Value)
{
    SetAsVariant(Value);
}

TDateTime TField::GetAsDateTime() const
{
    Variant v = GetAsVariant();
    // Null reads as 0, which is also a valid date and time; a caller that must tell them apart
    // asks IsNull.
    if (VarIsNull(v))
        return 0;
    return VarIsStr(v) ? StrToDateTime(v.AsString()) : VarToDateTime(v);
}

void TField::SetAsDateTime(TDateTime Value)
{
    SetAsVariant(VarFromDateTime(Value));
}

String TField::FormatValue(const Variant& Value, bool DisplayText) const
{
    return VarToStr(Value);
}

namespace {

// The types of the string fields, whose texts are their values as stored.
bool IsStringFieldType(TFieldType Type)
{
    return Type == ftString || Type == ftWideString || Type == ftMemo;
}

} // namespace

// A string field's text is decoded straight from the row, without a
// Variant between: grids and exports ask for it once per cell.
String TField::TextFor(bool DisplayText) const
{
    String text;
    // A handler replaces the whole default path. It is called even when the value is Null or the
    // dataset is closed, and the text it leaves is returned unchanged, empty or not.
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, DisplayText);
        return text;
    }
    // Only string types may take the raw text. Numbers, dates and booleans have to go through
    // FormatValue, or their display formats would be skipped.
    if (IsStringFieldType(FDataType) && FDataSet && FDataSet->GetActive() && FDataSet->FieldText(this, text))
        return text;
    Variant v = GetAsVariant();
    return VarIsNull(v) ? String() : FormatValue(v, DisplayText);
}

void TField::SetText(const String& Value)
{
    // With a handler set, nothing is stored here: the handler has to write the value itself,
    // through one of the setters.
    if (OnSetText)
        OnSetText(this, Value);
    else
        SetAsString(Value);
}

bool TField::CanModify() const
{
    // All conditions must hold: a field number above 0, a field not marked read-only, and a
    // dataset that accepts changes.
    return FFieldNo > 0 && !FReadOnly && FDataSet && FDataSet->CanModify();
}

bool TField::IsValidChar(Char InputChar) const
{
    return true;
}

void TField::FocusControl()
{
    if (!FDataSet || !FDataSet->GetActive())
        return;
    // The event carries the address of this local pointer, not the field itself, so a receiver may
    // use it only until DataEvent returns.
    TField* field = this;
    FDataSet->DataEvent(deFocusControl, reinterpret_cast<NativeInt>(&field));
}

// ---------------------------------------------------------------------------
// Field classes

namespace {

// Lets the numeric, boolean and date classes store an emptied edit box as Null rather than try to
// parse it. A value that is not text is never blank.
bool IsBlankText(const Variant& v)
{
    return VarIsStr(v) && Trim(v.AsString()).isEmpty();
}

} // namespace

TStringField::TStringField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftString);
    // The size a string field starts with. TWideStringField keeps it, while TMemoField sets it to
    // 0 after this constructor has run.
    SetSize(20);
}

Variant TStringField::ConvertValue(const Variant& Value) const
{
    return VarToStr(Value);
}

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner)
{
    SetDataType(ftWideString);
}

TMemoField::TMemoField(TComponent* AOwner) : TStringField(AOwner)
{
    SetDataType(ftMemo);
    SetSize(0);
}

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner)
{
    SetAlignment(taRightJustify);
}

String TNumericField::FormatValue(const Variant& Value, bool DisplayText) const
{
    // The edit format counts only when editing and when it is set; otherwise the display format
    // serves both uses. With display format 0.00 and no edit format, 1.5 is also edited as 1.50.
    // With neither, the class's PlainText decides.
    const String& format = DisplayText || FEditFormat.isEmpty() ? FDisplayFormat : FEditFormat;
    return format.isEmpty() ? PlainText(Value) : FormatFloat(format, Value.AsDouble());
}

bool TNumericField::IsValidChar(Char InputChar) const
{
    // Characters are judged one at a time, without their position: 1-2 passes here and is left for
    // ConvertValue to deal with. Float and BCD fields add the decimal separator.
    return (InputChar >= u'0' && InputChar <= u'9') || InputChar == u'+' || InputChar == u'-';
}

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftInteger);
}

Variant TIntegerField::ConvertValue(const Variant& Value) const
{
    if (IsBlankText(Value))
        return Null();
    // Typed text is parsed after trimming; any other kind is brought to Integer by the Variant, so
    // the dataset receives one kind of value.
    return VarIsStr(Value) ? Variant(StrToInt(Trim(Value.AsString()))) : Variant(Value.AsInteger());
}

String TIntegerField::PlainText(const Variant& Value) const
{
    return IntToStr(Value.AsInt64());
}

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftLargeint);
}

Variant TLargeintField::ConvertValue(const Variant& Value) const
{
    if (IsBlankText(Value))
        return Null();
    return VarIsStr(Value) ? Variant(StrToInt64(Trim(Value.AsString()))) : Variant(Value.AsInt64());
}

String TLargeintField::PlainText(const Variant& Value) const
{
    return IntToStr(Value.AsInt64());
}

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftFloat);
}

Variant TFloatField::ConvertValue(const Variant& Value) const
{
    if (IsBlankText(Value))
        return Null();
    return VarIsStr(Value) ? Variant(double(StrToFloat(Value.AsString()))) : Variant(Value.AsDouble());
}

String TFloatField::PlainText(const Variant& Value) const
{
    // Applies only when no format is set, since FormatValue tries the formats first. The 15 is the
    // number of significant digits a double reliably holds.
    if (FCurrency)
        return FloatToStrF(Value.AsDouble(), ffCurrency, 15, FormatSettings.CurrencyDecimals);
    return FloatToStr(Value.AsDouble());
}

bool TFloatField::IsValidChar(Char InputChar) const
{
    return TNumericField::IsValidChar(InputChar) || InputChar == FormatSettings.DecimalSeparator
           || InputChar == u'E' || InputChar == u'e';
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner)
{
    SetDataType(ftSmallint);
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner)
{
    SetDataType(ftWord);
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner)
{
    SetDataType(ftCurrency);
    // Sends PlainText down its currency branch, so an unformatted value shows with the currency
    // decimals of FormatSettings.
    SetCurrency(true);
}

TBCDField::TBCDField(TComponent* AOwner, TFieldType DataType) : TNumericField(AOwner)
{
    SetDataType(DataType);
}

Variant TBCDField::ConvertValue(const Variant& Value) const
{
    if (IsBlankText(Value))
        return Null();
    // BCD values are stored as Currency, and TFMTBCDField inherits this, so ftFMTBcd values are
    // too.
    return VarIsStr(Value) ? Variant(FloatToCurr(StrToFloat(Value.AsString()))) : Variant(Value.AsCurrency());
}

String TBCDField::PlainText(const Variant& Value) const
{
    if (FCurrency)
        return CurrToStrF(Value.AsCurrency(), ffCurrency, FormatSettings.CurrencyDecimals);
    return FloatToStr(CurrToFloat(Value.AsCurrency()));
}

bool TBCDField::IsValidChar(Char InputChar) const
{
    return TNumericField::IsValidChar(InputChar) || InputChar == FormatSettings.DecimalSeparator;
}

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TBCDField(AOwner, ftFMTBcd) {}

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftBoolean);
}

Variant TBooleanField::ConvertValue(const Variant& Value) const
{
    if (IsBlankText(Value))
        return Null();
    // Text is first compared with the field's own two words, ignoring case: with "Yes;No", "yes"
    // gives true. Should both words be the same, true wins because it is tried first. Text
    // matching neither is left to the Variant's conversion.
    if (VarIsStr(Value))
        for (bool value : {true, false})
            if (Value.AsString().compare(BooleanText(value), Qt::CaseInsensitive) == 0)
                return Variant(value);
    return Variant(Value.AsBoolean());
}

String TBooleanField::FormatValue(const Variant& Value, bool DisplayText) const
{
    return BooleanText(Value.AsBoolean());
}

String TBooleanField::BooleanText(bool Value) const
{
    // The part before the semicolon is the word for true, the rest the word for false. "Yes;No"
    // splits at 3 into Yes and No. "Yes" alone serves true, and false falls back to False; ";Off"
    // gives True and Off.
    const qsizetype separator = FDisplayValues.indexOf(u';');
    const String text = separator < 0 ? (Value ? FDisplayValues : String())
                                      : (Value ? FDisplayValues.left(separator) : FDisplayValues.mid(separator + 1));
    if (!text.isEmpty())
        return text;
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftDateTime);
}

Variant TDateTimeField::ConvertValue(const Variant& Value) const
{
    if (IsBlankText(Value))
        return Null();
    return VarFromDateTime(VarIsStr(Value) ? StrToDateTime(Value.AsString()) : VarToDateTime(Value));
}

String TDateTimeField::FormatValue(const Variant& Value, bool DisplayText) const
{
    String text;
    // FDisplayFormat shapes displayed text only; text for editing never uses it.
    DateTimeToString(text, DisplayText ? FDisplayFormat : String(), VarToDateTime(Value));
    return text;
}

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TDateTimeField(AOwner)
{
    SetDataType(ftTimeStamp);
}

TBlobField::TBlobField(TComponent* AOwner, TFieldType DataType) : TField(AOwner)
{
    SetDataType(DataType);
}

QByteArray TBlobField::GetAsBytes() const
{
    // Bytes travel as text, each as the character with the same code: SetAsBytes turns byte 0xE9
    // into U+00E9 and this turns it back. Characters above U+00FF have no such byte, so only
    // content stored as bytes comes back exactly.
    return GetAsString().toLatin1();
}

void TBlobField::SetAsBytes(const QByteArray& Value)
{
    SetAsVariant(QString::fromLatin1(Value));
}

void TBlobField::SaveToStream(TStream* Stream) const
{
    const QByteArray bytes = GetAsBytes();
    Stream->WriteBuffer(bytes.constData(), Integer(bytes.size()));
}

// Texts are kept as they are: a caller that stores bytes uses SetAsBytes.
Variant TBlobField::ConvertValue(const Variant& Value) const
{
    return VarToStr(Value);
}

// Except for the blob and graphic types, DataType is not passed on and the constructor sets the
// class's own type: ftAutoInc yields an ftInteger field, and ftDate an ftDateTime one. Unlisted
// types get a string field. Owner frees the field; with a null Owner that falls to the caller.
TField* CreateFieldOfType(TFieldType DataType, TComponent* Owner)
{
    switch (DataType) {
    case ftBlob:
    case ftGraphic:
        return new TBlobField(Owner, DataType);
    case ftSmallint:
        return new TSmallintField(Owner);
    case ftWord:
        return new TWordField(Owner);
    case ftInteger:
    case ftAutoInc:
        return new TIntegerField(Owner);
    case ftLargeint:
        return new TLargeintField(Owner);
    case ftFloat:
        return new TFloatField(Owner);
    case ftCurrency:
        return new TCurrencyField(Owner);
    case ftBCD:
        return new TBCDField(Owner);
    case ftFMTBcd:
        return new TFMTBCDField(Owner);
    case ftBoolean:
        return new TBooleanField(Owner);
    case ftDate:
    case ftTime:
    case ftDateTime:
        return new TDateTimeField(Owner);
    case ftTimeStamp:
        return new TSQLTimeStampField(Owner);
    case ftMemo:
    case ftFmtMemo:
        return new TMemoField(Owner);
    case ftWideString:
        return new TWideStringField(Owner);
    default:
        return new TStringField(Owner);
    }
}

// ---------------------------------------------------------------------------
// TFields

TField* TFields::GetField(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FList[Index];
}

// Searches in list order, so the first of two fields with the same name wins; no match gives
// nullptr.
TField* TFields::FindField(const String& FieldName) const
{
    // Case folding keeps the length, so names of other lengths are passed
    // over unread; a name written as the field's is matched without folding.
    for (TField* field : FList)
        if (const String& name = field->GetFieldName();
            name.size() == FieldName.size() &&
            (name == FieldName || name.compare(FieldName, Qt::CaseInsensitive) == 0))
            return field;
    return nullptr;
}

// The raising form of FindField, for callers that cannot go on without the field: it never returns
// null. Control goes along with the error.
TField* GetFieldProperty(TDataSet* DataSet, TComponent* Control, const String& FieldName)
{
    TField* field = DataSet->FindField(FieldName);
    if (!field)
        DatabaseError(Format(SFieldNotFound, {FieldName}), Control);
    return field;
}

bool OkToChangeFieldAlignment(TField* Field, TAlignment Alignment)
{
    // Without a field, left and right are allowed but not centre. With one, its type alone decides
    // and Alignment is not looked at.
    if (!Field)
        return Alignment != taCenter;
    switch (Field->GetDataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftDate:
    case ftTime: case ftDateTime: case ftAutoInc: case ftLargeint: case ftTimeStamp: case ftFMTBcd:
        return false;
    default:
        return true;
    }
}
