// Field definitions and the data structure of an in-memory table.
#include "MemTableDataQz.h"

#include "Cleanup.h"
#include "ComObj.h"

namespace {

const char* const SDuplicateFieldName = "Duplicate field name '%s'";
const char* const SFieldNameMissing = "Field name missing";
const char* const SInvalidFieldSize = "Invalid field size";
const char* const SRecordsExist = "The structure of an in-memory table that holds records cannot change this way";

// Compares code units with ASCII ranges rather than asking Char for its category, so accented
// letters and non-Latin digits fail the test and component names stay plain ASCII identifiers.
bool IsNameChar(Char c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

// Every code unit outside 0-9, A-Z, a-z and "_" removed (a surrogate pair
// goes whole, as both its halves are outside).
String CleanName(const String& Name)
{
    String result;
    for (const Char c : Name)
        if (IsNameChar(c))
            result.append(c);
    return result;
}

// Chooses the stream format for WriteValue and ReadValue, which both ask it. Moving a type in or
// out of this list changes the format on both sides: ReadValue rejects a listed type whose stored
// value is not a binary block. Memo types and ftOraBlob fall to the default and travel as
// variants.
bool IsBinaryFieldType(TFieldType DataType)
{
    switch (DataType) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
        return true;
    default:
        return false;
    }
}

// The value cut to Size characters when the source definition is a string
// one and the present one is not, or both are and the source is shorter.
Variant CutToSize(const Variant& Value, const TMTDataFieldQz* Source, const TMTDataFieldQz* Present)
{
    // Source is the incoming definition and Present the one the value was stored under. With a
    // source size of 5 and a present size of 20, "Wellington" becomes "Welli"; with equal sizes,
    // or a larger source, the value is returned uncut.
    const bool sourceIsString = ObjectCast<TMTStringDataFieldQz>(Source) != nullptr;
    const bool presentIsString = ObjectCast<TMTStringDataFieldQz>(Present) != nullptr;
    // Null and empty must leave before AsString, or they would be turned into text and lose their
    // meaning as missing values.
    if (!sourceIsString || VarIsNull(Value) || VarIsEmpty(Value))
        return Value;
    if (presentIsString && Source->GetSize() >= Present->GetSize())
        return Value;
    // The cut goes through a String, so the result is cast back to the type the value came in
    // with, for instance varOleStr for a wide string column.
    return VarAsType(Variant(Value.AsString().left(Source->GetSize())), VarType(Value));
}

} // namespace

// ---------------------------------------------------------------------------
// Value conversion

TVarType FieldTypeVarTypeQz(TFieldType DataType)
{
    // Maps each field type to the variant type its values are held in. Types that have no plain
    // value of their own give varError, and an unlisted type gives varEmpty, so a new field type
    // needs an entry here before its values can be converted.
    switch (TFieldType(DataType & 0x7F)) {
    case ftUnknown:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
        return varError;
    case ftString:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftFixedChar:
    case ftOraBlob:
    case ftOraClob:
    case ftGuid:
        return varString;
    case ftSmallint:
        return varSmallint;
    // Word shares varInteger with the 32-bit types because its range runs to 65535, beyond the
    // 32767 that a signed varSmallint can hold.
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return varInteger;
    case ftBoolean:
        return varBoolean;
    case ftFloat:
        return varDouble;
    case ftCurrency:
    case ftBCD:
        return varCurrency;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return varDate;
    case ftTimeStamp:
        return varSQLTimeStamp;
    case ftBytes:
    case ftVarBytes:
        return varByteArrayQz;
    case ftWideString:
        return varOleStr;
    case ftLargeint:
        return varInt64;
    case ftVariant:
        return varVariant;
    case ftInterface:
        return varUnknown;
    case ftIDispatch:
        return varDispatch;
    case ftFMTBcd:
        return varFMTBcd;
    default:
        return varEmpty;
    }
}

// Yields one byte per character for a varString and one per element for a byte array. Any other
// variant, including null and varOleStr, gives an empty result, which is why
// ConvertValueToVarTypeQz casts strings to varString first.
QByteArray VariantToBytesQz(const Variant& Value)
{
    if (VarType(Value) == varString)
        return Value.AsString().toLatin1();
    if (VarType(Value) != varByteArrayQz)
        return {};
    // The bounds are read from the array instead of assuming it starts at 0. An array whose high
    // bound is one below its low bound reserves nothing and skips the loop.
    const Integer low = VarArrayLowBound(Value, 1);
    const Integer high = VarArrayHighBound(Value, 1);
    QByteArray bytes;
    bytes.reserve(high - low + 1);
    for (Integer i = low; i <= high; ++i)
        bytes.append(char(VarArrayGet(Value, i).AsInteger()));
    return bytes;
}

// The inverse of VariantToBytesQz. Only the two string types are honoured as targets; any other
// VarType gives a byte array. Latin-1 maps the values 0 to 255 one to one onto characters, so
// bytes survive the trip through a string.
Variant BytesToVariantQz(const QByteArray& Bytes, TVarType VarType)
{
    if (VarType == varString || VarType == varOleStr)
        return VarAsType(Variant(QString::fromLatin1(Bytes)), VarType);
    Variant array = VarArrayCreate({0, Integer(Bytes.size()) - 1}, varByte);
    // The Byte cast matters where char is signed: the byte 0xFF is put as 255, not as -1. With
    // empty input the bounds are 0 and -1 and the loop does not run.
    for (qsizetype i = 0; i < Bytes.size(); ++i)
        VarArrayPut(array, Variant(Integer(Byte(Bytes[i]))), Integer(i));
    return array;
}

// Converts a value to the type a column holds. Null, empty and already matching values pass
// through untouched, as does everything when the target is varVariant. Strings and byte arrays are
// converted here by way of QByteArray; the remaining pairs are left to VarAsType, whose exceptions
// reach the caller.
Variant ConvertValueToVarTypeQz(const Variant& Value, TVarType VarType)
{
    // The parameter VarType hides the function of the same name, hence the global qualifier.
    const TVarType from = ::VarType(Value);
    if (from == varNull || from == varEmpty || VarType == varVariant || from == VarType)
        return Value;
    if (from == varByteArrayQz && (VarType == varString || VarType == varOleStr))
        return BytesToVariantQz(VariantToBytesQz(Value), VarType);
    // The value is cast to varString first because VariantToBytesQz would return no bytes for a
    // varOleStr.
    if (VarType == varByteArrayQz && VarIsStr(Value))
        return BytesToVariantQz(VariantToBytesQz(VarAsType(Value, varString)), VarType);
    return VarAsType(Value, VarType);
}

// ---------------------------------------------------------------------------
// TMTDataFieldQz

TMTDataFieldQz::TMTDataFieldQz(TComponent* AOwner) : TComponent(AOwner), FClassID(CreateClassID())
{
    // Every derived constructor repeats this call: while the base constructor runs, a virtual call
    // cannot reach an override such as the derived GetDataType.
    RefreshValueVarType();
}

// Detaching here means that a plain delete also takes the definition out of its structure's list,
// leaving no dangling pointer there.
TMTDataFieldQz::~TMTDataFieldQz() { Detach(); }

void TMTDataFieldQz::PublishProperties(TPropPublisher& p)
{
    p.Add("FieldName", &TMTDataFieldQz::GetFieldName, &TMTDataFieldQz::SetFieldName);
}

// Raises before anything is destroyed if the table holds records. The destructor makes no such
// check, so code that must respect existing records should come through here.
void TMTDataFieldQz::Free()
{
    if (FDataStruct)
        FDataStruct->CheckNoRecords();
    delete this;
}

// Removes the definition from its structure without checking for records; SetDataStruct and Free
// do that beforehand. Does nothing when FDataStruct is null, which the structure's destructor and
// Clear use to delete definitions without their list being altered under them.
void TMTDataFieldQz::Detach()
{
    if (!FDataStruct)
        return;
    TMTDataStructQz* old = FDataStruct;
    // Cleared before the list and the owner are touched, so that anything called from there
    // already sees a definition without a structure.
    FDataStruct = nullptr;
    std::erase(old->FFields, this);
    // The definition may be owned by something other than its structure, and such an owner keeps
    // it.
    if (GetOwner() == old)
        old->RemoveComponent(this);
    old->Changed();
}

// Moves the definition to another structure, or out of any when Value is null. In the null case a
// definition that its old structure owned ends up without an owner, so the caller becomes
// responsible for deleting it.
void TMTDataFieldQz::SetDataStruct(TMTDataStructQz* Value)
{
    if (Value == FDataStruct)
        return;
    // Both structures are checked before anything changes: if either one holds records, the
    // exception leaves the definition where it was.
    if (FDataStruct)
        FDataStruct->CheckNoRecords();
    if (Value)
        Value->CheckNoRecords();
    Detach();
    if (!Value)
        return;
    // Detach has already dropped the ownership of the old structure, so an owner found here is
    // some third component. CreateField passes the structure as owner from the start, and then
    // this block is skipped.
    if (GetOwner() != Value) {
        if (GetOwner())
            GetOwner()->RemoveComponent(this);
        Value->InsertComponent(this);
    }
    FDataStruct = Value;
    Value->FFields.push_back(this);
    // Comes last, so that whoever is notified finds the definition owned, linked and listed.
    Value->Changed();
}

// A parent that is not a data structure is ignored without an error.
void TMTDataFieldQz::SetParentComponent(TComponent* Value)
{
    if (GetComponentState().Contains(csLoading))
        return;
    if (auto* structure = ObjectCast<TMTDataStructQz>(Value))
        SetDataStruct(structure);
}

void TMTDataFieldQz::Changed()
{
    if (FDataStruct && FDataStruct->GetUpdateCount() == 0)
        FDataStruct->Changed();
}

// A stream sets properties in name order, so a stored size may come
// before the data type that makes it apply.
void TMTDataFieldQz::SetSize(Integer Value)
{
    if (!IsSizeApplicable() && !GetComponentState().Contains(csLoading))
        DatabaseError(QString::fromLatin1(SInvalidFieldSize));
    SetProperty(FSize, Value);
}

// Requires FDataStruct to be set, as it is used without a test. Raises for an empty name and for
// one that another definition in the structure already has, ignoring case, so "Name" clashes with
// "NAME". The definition itself is skipped in the search.
void TMTDataFieldQz::ValidateFieldName(const String& Value) const
{
    TComponent* container = FDataStruct->GetDataContainer();
    if (Value.isEmpty())
        DatabaseError(QString::fromLatin1(SFieldNameMissing), container);
    for (TMTDataFieldQz* other : FDataStruct->FFields)
        if (other != this && AnsiCompareText(other->FFieldName, Value) == 0)
            DatabaseError(Format(QString::fromLatin1(SDuplicateFieldName), {Value}), container);
}

void TMTDataFieldQz::SetFieldName(const String& Value)
{
    if (Value == FFieldName)
        return;
    // A change of case only, such as "id" to "ID", cannot create a new clash and skips the check,
    // but is still stored. A definition outside any structure has no siblings to compare with and
    // takes any name, even an empty one.
    if (FDataStruct && AnsiCompareText(Value, FFieldName) != 0)
        ValidateFieldName(Value);
    FFieldName = Value;
    UpdateComponentName();
    Changed();
}

// Derives an identifier from the field name. "Order No." gives "OrderNo"; if that is taken,
// "OrderNo2" is tried, then "OrderNo3" and so on. The field name itself is not changed.
void TMTDataFieldQz::UpdateComponentName()
{
    String base = CleanName(FFieldName);
    // An identifier may not be empty or start with a digit, so the class name without its first
    // letter goes in front: "2nd Qty" in a TMTStringDataFieldQz gives "MTStringDataFieldQz2ndQty".
    // A name with no usable character leaves the class name alone.
    if (base.isEmpty() || base[0].isDigit())
        base = CleanName(ClassName().mid(1) + base);
    // The owner decides where names must be unique; FDataStruct stands in when the owner is not a
    // structure. With neither, the loop below stops at once and the first candidate is used, which
    // also keeps the lambda from using a null pointer.
    auto* structure = ObjectCast<TMTDataStructQz>(GetOwner());
    if (!structure)
        structure = FDataStruct;
    auto taken = [&](const String& candidate) {
        if (SameText(GetName(), candidate))
            return true;
        for (TMTDataFieldQz* field : structure->FFields)
            if (SameText(field->GetName(), candidate))
                return true;
        for (Integer i = 0; i < structure->GetComponentCount(); ++i)
            if (SameText(structure->GetComponent(i)->GetName(), candidate))
                return true;
        return false;
    };
    String candidate = base;
    for (Integer attempt = 2; structure && taken(candidate); ++attempt)
        candidate = base + QString::number(attempt);
    SetName(candidate);
}

void TMTDataFieldQz::CannotAssignDataType() const
{
    throw Exception(QStringLiteral("Can not assign DataType from Field"));
}

// The base version refuses every type. Derived classes override it to translate a TFieldType into
// their own enumeration.
void TMTDataFieldQz::SetDataTypeFromFieldType(TFieldType)
{
    throw Exception(QStringLiteral("Can't assign DataType from Field"));
}

// Copies what all definitions share; overrides call this first and then add their own properties.
// The data type is not copied here. Because SetFieldName validates, a name already used in the
// target's structure raises before any other property has changed.
void TMTDataFieldQz::Assign(TPersistent* Source)
{
    auto* source = ObjectCast<TMTDataFieldQz>(Source);
    if (!source) {
        TComponent::Assign(Source);
        return;
    }
    SetFieldName(source->FFieldName);
    // SetSize raises for a definition without a size, so both sides are tested: the target must
    // accept a size and the source must have a meaningful one.
    if (IsSizeApplicable() && source->IsSizeApplicable())
        SetSize(source->FSize);
    SetAlignment(source->FAlignment);
    SetDefaultExpression(source->FDefaultExpression);
    SetDisplayLabel(source->FDisplayLabel);
    SetDisplayWidth(source->FDisplayWidth);
    SetEditMask(source->FEditMask);
    SetRequired(source->FRequired);
    SetVisible(source->FVisible);
    SetAutoIncrement(source->FAutoIncrement);
    // Taking over the source's ID marks both definitions as the same column. A structure can
    // therefore be copied, have its fields renamed or reordered, and be assigned back, with
    // ConvertRecords still finding the data of each column.
    FClassID = source->FClassID;
}

// Takes over the settings of a dataset field. Neither the field name nor, at this level, the data
// type is copied, so the caller has to set them where they matter.
void TMTDataFieldQz::AssignFromField(TField* Field)
{
    SetAlignment(Field->GetAlignment());
    SetAutoIncrement(Field->GetAutoGenerateValue() == arAutoInc);
    SetDefaultExpression(Field->GetDefaultExpression());
    SetDisplayLabel(Field->GetDisplayLabel());
    SetDisplayWidth(Field->GetDisplayWidth());
    SetEditMask(Field->GetEditMask());
    SetRequired(Field->GetRequired());
    SetVisible(Field->GetVisible());
    if (IsSizeApplicable())
        SetSize(Field->GetSize());
}

void TMTDataFieldQz::AssignToField(TField* Field) const
{
    Field->SetAlignment(FAlignment);
    // Only switched on, never off: a field that already has another auto-generate setting keeps it
    // when this definition does not increment.
    if (FAutoIncrement)
        Field->SetAutoGenerateValue(arAutoInc);
    Field->SetDefaultExpression(FDefaultExpression);
    Field->SetDisplayLabel(FDisplayLabel);
    Field->SetDisplayWidth(FDisplayWidth);
    Field->SetEditMask(FEditMask);
    Field->SetRequired(FRequired);
    Field->SetVisible(FVisible);
    if (IsSizeApplicable())
        Field->SetSize(FSize);
}

// Writes one value in the form ReadValue expects. Since nothing in the stream names the column,
// both sides must work with the same data type for the definition.
void TMTDataFieldQz::WriteValue(const Variant& Value, TWriter* Writer) const
{
    if (IsBinaryFieldType(GetDataType())) {
        Writer->WriteBinary(VariantToBytesQz(Value));
        return;
    }
    // An empty variant is refused because null is written as Unassigned just below; letting both
    // through would make them indistinguishable when read back.
    if (VarIsEmpty(Value))
        throw Exception(QStringLiteral("\"TMemoryRecordQz.WriteData\" - Invalid variant type - varEmpty"));
    Writer->WriteVariant(VarIsNull(Value) ? Unassigned() : Value);
}

// The counterpart of WriteValue. Value is assigned only on success, so it keeps its former content
// when an exception is raised.
void TMTDataFieldQz::ReadValue(Variant& Value, TReader* Reader) const
{
    if (IsBinaryFieldType(GetDataType())) {
        if (Reader->NextValue() != vaBinary) {
            // Consuming the unexpected value first leaves the reader at the start of the next one,
            // should the caller handle the exception and go on reading.
            Reader->ReadVariant(); // skip the value
            throw EReadError(QStringLiteral("Invalid property value"));
        }
        Value = BytesToVariantQz(Reader->ReadBinary(), GetVarType());
        return;
    }
    const Variant stored = Reader->ReadVariant();
    // WriteValue stores null as an unassigned variant, so this is where it turns back into null.
    if (VarIsEmpty(stored) || VarIsNull(stored)) {
        Value = Null();
        return;
    }
    try {
        // The stored type may differ from the column's type, so the value is converted. A failed
        // conversion is reported as a read error, like other bad stream content.
        Value = ConvertValueToVarTypeQz(stored, GetVarType());
    } catch (const EVariantError&) {
        throw EReadError(QStringLiteral("Invalid property value"));
    }
}

// ---------------------------------------------------------------------------
// Typed definitions

namespace {
// The published properties most definitions share, in stream order.
template <class C>
void PublishCommon(TPropPublisher& p)
{
    p.Add("Alignment", &C::GetAlignment, &C::SetAlignment);
    p.Add("DefaultExpression", &C::GetDefaultExpression, &C::SetDefaultExpression);
    p.Add("DisplayLabel", &C::GetDisplayLabel, &C::SetDisplayLabel);
    p.Add("DisplayWidth", &C::GetDisplayWidth, &C::SetDisplayWidth).Stored(&C::IsDisplayWidthStored);
    p.Add("EditMask", &C::GetEditMask, &C::SetEditMask);
    p.Add("Required", &C::GetRequired, &C::SetRequired).Default(0);
    p.Add("Visible", &C::GetVisible, &C::SetVisible).Default(1);
}
} // namespace

TMTStringDataFieldQz::TMTStringDataFieldQz(TComponent* AOwner) : TMTDataFieldQz(AOwner)
{
    // Gives a new string column 20 characters, as a size of 0 would leave no room for text.
    if (GetSize() == 0)
        SetSize(20);
    RefreshValueVarType();
}

void TMTStringDataFieldQz::PublishProperties(TPropPublisher& p)
{
    p.Add("StringDataType", &TMTStringDataFieldQz::GetStringDataType, &TMTStringDataFieldQz::SetStringDataType);
    PublishCommon<TMTStringDataFieldQz>(p);
    p.Add("FixedChar", &TMTStringDataFieldQz::GetFixedChar, &TMTStringDataFieldQz::SetFixedChar).Default(0);
    p.Add("Size", &TMTStringDataFieldQz::GetSize, &TMTStringDataFieldQz::SetSize);
    p.Add("Transliterate", &TMTStringDataFieldQz::GetTransliterate, &TMTStringDataFieldQz::SetTransliterate)
        .Default(1);
}

TFieldType TMTStringDataFieldQz::GetDataType() const
{
    // Indexed by the enumerator's value, so the order must follow the declaration of
    // TStringDataFieldTypesQz. An enumerator added there needs its entry here and a case in
    // SetDataTypeFromFieldType.
    static constexpr TFieldType types[] = {ftString, ftFixedChar, ftWideString, ftGuid};
    return types[FStringDataType];
}

void TMTStringDataFieldQz::SetStringDataType(TStringDataFieldTypesQz Value)
{
    if (Value == FStringDataType)
        return;
    FStringDataType = Value;
    // The variant type is refreshed before Changed, so that a table reacting to the notification
    // already sees the type that belongs to the new setting. The other data type setters keep the
    // same order.
    RefreshValueVarType();
    Changed();
}

void TMTStringDataFieldQz::SetDataTypeFromFieldType(TFieldType FieldType)
{
    switch (FieldType) {
    case ftString: SetStringDataType(fdtStringQz); break;
    case ftFixedChar: SetStringDataType(fdtFixedCharQz); break;
    case ftWideString: SetStringDataType(fdtWideStringQz); break;
    case ftGuid: SetStringDataType(fdtGuidQz); break;
    default: CannotAssignDataType();
    }
}

void TMTStringDataFieldQz::AssignFromField(TField* Field)
{
    TMTDataFieldQz::AssignFromField(Field);
    // FixedChar and Transliterate exist only on string fields; for another field class the shared
    // properties are still copied and these two keep their values.
    if (auto* field = ObjectCast<TStringField>(Field)) {
        SetFixedChar(field->GetFixedChar());
        SetTransliterate(field->GetTransliterate());
    }
}

void TMTStringDataFieldQz::AssignToField(TField* Field) const
{
    TMTDataFieldQz::AssignToField(Field);
    if (auto* field = ObjectCast<TStringField>(Field)) {
        field->SetFixedChar(FFixedChar);
        field->SetTransliterate(FTransliterate);
    }
}

void TMTStringDataFieldQz::Assign(TPersistent* Source)
{
    TMTDataFieldQz::Assign(Source);
    // Requires exactly the same class, not merely a common ancestor. A different class of
    // definition still hands over the shared properties through the base call.
    if (auto* source = ObjectCast<TMTStringDataFieldQz>(Source); source && source->ClassType() == ClassType()) {
        SetStringDataType(source->FStringDataType);
        SetFixedChar(source->FFixedChar);
        SetTransliterate(source->FTransliterate);
    }
}

TMTNumericDataFieldQz::TMTNumericDataFieldQz(TComponent* AOwner) : TMTDataFieldQz(AOwner)
{
    SetAlignment(taRightJustify);
    RefreshValueVarType();
}

void TMTNumericDataFieldQz::PublishProperties(TPropPublisher& p)
{
    using C = TMTNumericDataFieldQz;
    p.Add("NumericDataType", &C::GetNumericDataType, &C::SetNumericDataType);
    p.Add("AutoIncrement", &C::GetAutoIncrement, &C::SetAutoIncrement).Default(0);
    PublishCommon<C>(p);
    p.Add("DisplayFormat", &C::GetDisplayFormat, &C::SetDisplayFormat);
    p.Add("EditFormat", &C::GetEditFormat, &C::SetEditFormat);
    p.Add("currency", &C::GetCurrency, &C::SetCurrency).Default(0);
    p.Add("MaxValue", &C::GetMaxValue, &C::SetMaxValue);
    p.Add("MinValue", &C::GetMinValue, &C::SetMinValue);
    p.Add("Precision", &C::GetPrecision, &C::SetPrecision);
    p.Add("Scale", &C::GetScale, &C::SetScale).Stored(&C::IsSizeStored);
}

TFieldType TMTNumericDataFieldQz::GetDataType() const
{
    // The order must match TNumericDataFieldTypesQz and the identical table in
    // SetDataTypeFromFieldType, which searches it in reverse.
    static constexpr TFieldType types[] = {ftSmallint, ftInteger, ftWord,    ftFloat, ftCurrency,
                                           ftBCD,      ftAutoInc, ftLargeint, ftFMTBcd};
    return types[FNumericDataType];
}

Integer TMTNumericDataFieldQz::GetDefaultWidth() const
{
    if (FNumericDataType == fdtLargeintQz)
        return 15;
    // For the decimal types the width follows the precision: a precision of 8 gives a width of 9.
    // A precision of 0 means none was set, and the general width of 10 applies.
    if ((FNumericDataType == fdtBCDQz || FNumericDataType == fdtFMTBcdQz) && FPrecision > 0)
        return FPrecision + 1;
    return 10;
}

void TMTNumericDataFieldQz::SetNumericDataType(TNumericDataFieldTypesQz Value)
{
    if (Value == FNumericDataType)
        return;
    FNumericDataType = Value;
    RefreshValueVarType();
    // A decimal type needs a scale, so a size still at 0 receives the default. A size set earlier
    // is kept across the change of type.
    if (IsSizeApplicable() && GetSize() == 0)
        SetSize(GetDefaultSize());
    Changed();
}

void TMTNumericDataFieldQz::SetDataTypeFromFieldType(TFieldType FieldType)
{
    static constexpr TFieldType types[] = {ftSmallint, ftInteger, ftWord,    ftFloat, ftCurrency,
                                           ftBCD,      ftAutoInc, ftLargeint, ftFMTBcd};
    // Uses the position in the table as the enumerator. ftFloat stands at index 3, so enumerator 3
    // is set, and GetDataType maps that back to ftFloat. Types not in the table raise.
    for (Integer i = 0; i < Integer(std::size(types)); ++i)
        if (types[i] == FieldType) {
            SetNumericDataType(TNumericDataFieldTypesQz(i));
            return;
        }
    CannotAssignDataType();
}

// The two formats come from any numeric field, while limits, currency and precision depend on the
// field class. A numeric field that fits none of the three branches supplies only its formats.
void TMTNumericDataFieldQz::AssignFromField(TField* Field)
{
    TMTDataFieldQz::AssignFromField(Field);
    auto* numeric = ObjectCast<TNumericField>(Field);
    if (!numeric)
        return;
    SetDisplayFormat(numeric->GetDisplayFormat());
    SetEditFormat(numeric->GetEditFormat());
    if (auto* integer = ObjectCast<TIntegerField>(Field)) {
        SetMaxValue(integer->GetMaxValue());
        SetMinValue(integer->GetMinValue());
    } else if (auto* real = ObjectCast<TFloatField>(Field)) {
        SetCurrency(real->GetCurrency());
        SetMaxValue(real->GetMaxValue());
        SetMinValue(real->GetMinValue());
        SetPrecision(real->GetPrecision());
    } else if (auto* bcd = ObjectCast<TBCDField>(Field)) {
        SetCurrency(bcd->GetCurrency());
        SetPrecision(bcd->GetPrecision());
        // The FMTBcd class passes the outer cast as well, so it is singled out here: its limits
        // are not taken over, while currency, precision and scale are.
        if (!ObjectCast<TFMTBCDField>(Field)) {
            // Value is the raw integer of a Currency, so dividing by Scale restores the amount. At
            // the usual scale of 10000, a raw 125000 becomes 12.5.
            SetMaxValue(double(bcd->GetMaxValue().Value) / Currency::Scale);
            SetMinValue(double(bcd->GetMinValue().Value) / Currency::Scale);
        }
        if (IsSizeApplicable())
            SetScale(Field->GetSize());
    }
}

void TMTNumericDataFieldQz::AssignToField(TField* Field) const
{
    TMTDataFieldQz::AssignToField(Field);
    auto* numeric = ObjectCast<TNumericField>(Field);
    if (!numeric)
        return;
    numeric->SetDisplayFormat(FDisplayFormat);
    numeric->SetEditFormat(FEditFormat);
    if (auto* integer = ObjectCast<TIntegerField>(Field)) {
        // The limits are stored as floating-point numbers, and the cast drops a fraction: 9.7
        // becomes 9 on an integer field.
        integer->SetMaxValue(Integer(FMaxValue));
        integer->SetMinValue(Integer(FMinValue));
    } else if (auto* real = ObjectCast<TFloatField>(Field)) {
        real->SetCurrency(FCurrency);
        real->SetMaxValue(FMaxValue);
        real->SetMinValue(FMinValue);
        real->SetPrecision(FPrecision);
    } else if (auto* bcd = ObjectCast<TBCDField>(Field)) {
        bcd->SetCurrency(FCurrency);
        bcd->SetPrecision(FPrecision);
        if (!ObjectCast<TFMTBCDField>(Field)) {
            // The reverse of the division in AssignFromField. Rounding is needed because a product
            // such as 124999.99999 would otherwise be truncated to one raw unit too few.
            bcd->SetMaxValue(Currency::FromRaw(std::llround(FMaxValue * Currency::Scale)));
            bcd->SetMinValue(Currency::FromRaw(std::llround(FMinValue * Currency::Scale)));
        }
        // For a BCD field the Size property holds the number of decimals, so the scale goes there.
        Field->SetSize(GetScale());
    }
}

void TMTNumericDataFieldQz::Assign(TPersistent* Source)
{
    TMTDataFieldQz::Assign(Source);
    auto* source = ObjectCast<TMTNumericDataFieldQz>(Source);
    if (!source || source->ClassType() != ClassType())
        return;
    // The type must be set before the scale. A newly created definition still has its default type
    // during the base Assign, which may then have skipped the size; once the type matches, the
    // scale is copied below, replacing any default that SetNumericDataType filled in.
    SetNumericDataType(source->FNumericDataType);
    SetDisplayFormat(source->FDisplayFormat);
    SetEditFormat(source->FEditFormat);
    SetCurrency(source->FCurrency);
    SetMaxValue(source->FMaxValue);
    SetMinValue(source->FMinValue);
    SetPrecision(source->FPrecision);
    if (IsSizeApplicable())
        SetScale(source->GetScale());
}

TMTDateTimeDataFieldQz::TMTDateTimeDataFieldQz(TComponent* AOwner) : TMTDataFieldQz(AOwner)
{
    RefreshValueVarType();
}

void TMTDateTimeDataFieldQz::PublishProperties(TPropPublisher& p)
{
    using C = TMTDateTimeDataFieldQz;
    p.Add("DateTimeDataType", &C::GetDateTimeDataType, &C::SetDateTimeDataType);
    PublishCommon<C>(p);
    p.Add("DisplayFormat", &C::GetDisplayFormat, &C::SetDisplayFormat);
}

TFieldType TMTDateTimeDataFieldQz::GetDataType() const
{
    // Indexed by the enumerator's value, so its order must follow TDateTimeDataFieldTypesQz.
    static constexpr TFieldType types[] = {ftDate, ftTime, ftDateTime};
    return types[FDateTimeDataType];
}

void TMTDateTimeDataFieldQz::SetDateTimeDataType(TDateTimeDataFieldTypesQz Value)
{
    if (Value == FDateTimeDataType)
        return;
    FDateTimeDataType = Value;
    RefreshValueVarType();
    Changed();
}

void TMTDateTimeDataFieldQz::SetDataTypeFromFieldType(TFieldType FieldType)
{
    switch (FieldType) {
    case ftDate: SetDateTimeDataType(fdtDateQz); break;
    case ftTime: SetDateTimeDataType(fdtTimeQz); break;
    case ftDateTime: SetDateTimeDataType(fdtDateTimeQz); break;
    default: CannotAssignDataType();
    }
}

void TMTDateTimeDataFieldQz::AssignFromField(TField* Field)
{
    TMTDataFieldQz::AssignFromField(Field);
    if (auto* field = ObjectCast<TDateTimeField>(Field))
        SetDisplayFormat(field->GetDisplayFormat());
}

void TMTDateTimeDataFieldQz::AssignToField(TField* Field) const
{
    TMTDataFieldQz::AssignToField(Field);
    if (auto* field = ObjectCast<TDateTimeField>(Field))
        field->SetDisplayFormat(FDisplayFormat);
}

void TMTDateTimeDataFieldQz::Assign(TPersistent* Source)
{
    // The shared properties come first; the date type and its format follow only when both
    // definitions are of the same class.
    TMTDataFieldQz::Assign(Source);
    if (auto* source = ObjectCast<TMTDateTimeDataFieldQz>(Source); source && source->ClassType() == ClassType()) {
        SetDateTimeDataType(source->FDateTimeDataType);
        SetDisplayFormat(source->FDisplayFormat);
    }
}

TMTBlobDataFieldQz::TMTBlobDataFieldQz(TComponent* AOwner) : TMTDataFieldQz(AOwner) { RefreshValueVarType(); }

void TMTBlobDataFieldQz::PublishProperties(TPropPublisher& p)
{
    using C = TMTBlobDataFieldQz;
    PublishCommon<C>(p);
    p.Add("BlobType", &C::GetBlobType, &C::SetBlobType);
    p.Add("GraphicHeader", &C::GetGraphicHeader, &C::SetGraphicHeader).Default(1);
    p.Add("Transliterate", &C::GetTransliterate, &C::SetTransliterate).Default(0);
}

// Stores the field type directly instead of an enumeration of its own, and accepts whatever it is
// given; the range test is in SetDataTypeFromFieldType.
void TMTBlobDataFieldQz::SetBlobType(TFieldType Value)
{
    if (Value == FBlobType)
        return;
    FBlobType = Value;
    RefreshValueVarType();
    Changed();
}

void TMTBlobDataFieldQz::SetDataTypeFromFieldType(TFieldType FieldType)
{
    // Tests a range of the TFieldType enumeration, so it depends on the order of that declaration.
    // A type outside the range is ignored and the present one stays, whereas the other definition
    // classes raise.
    if (FieldType > ftAutoInc && FieldType < ftVariant)
        SetBlobType(FieldType);
}

void TMTBlobDataFieldQz::AssignFromField(TField* Field)
{
    TMTDataFieldQz::AssignFromField(Field);
    if (auto* field = ObjectCast<TBlobField>(Field)) {
        // A blob definition also takes its data type from the field, through the range test, so an
        // unsuitable blob type leaves the present one in place.
        SetDataTypeFromFieldType(field->GetBlobType());
        SetGraphicHeader(field->GetGraphicHeader());
        SetTransliterate(field->GetTransliterate());
    }
}

void TMTBlobDataFieldQz::AssignToField(TField* Field) const
{
    TMTDataFieldQz::AssignToField(Field);
    if (auto* field = ObjectCast<TBlobField>(Field)) {
        field->SetBlobType(FBlobType);
        field->SetGraphicHeader(FGraphicHeader);
        field->SetTransliterate(FTransliterate);
    }
}

void TMTBlobDataFieldQz::Assign(TPersistent* Source)
{
    TMTDataFieldQz::Assign(Source);
    if (auto* source = ObjectCast<TMTBlobDataFieldQz>(Source); source && source->ClassType() == ClassType()) {
        SetBlobType(source->FBlobType);
        SetGraphicHeader(source->FGraphicHeader);
        SetTransliterate(source->FTransliterate);
    }
}

TMTBooleanDataFieldQz::TMTBooleanDataFieldQz(TComponent* AOwner) : TMTDataFieldQz(AOwner)
{
    RefreshValueVarType();
}

void TMTBooleanDataFieldQz::PublishProperties(TPropPublisher& p)
{
    using C = TMTBooleanDataFieldQz;
    PublishCommon<C>(p);
    p.Add("DisplayValues", &C::GetDisplayValues, &C::SetDisplayValues);
}

Integer TMTBooleanDataFieldQz::GetDefaultWidth() const
{
    // Wide enough for the longer of the two words: "False" and "True" give 5. DisplayValues is not
    // considered.
    return Integer(std::max(BoolToStr(false, true).size(), BoolToStr(true, true).size()));
}

// There is only one type to accept, so nothing is stored; the call serves to reject any other.
void TMTBooleanDataFieldQz::SetDataTypeFromFieldType(TFieldType FieldType)
{
    if (FieldType != ftBoolean)
        CannotAssignDataType();
    RefreshValueVarType();
}

void TMTBooleanDataFieldQz::AssignFromField(TField* Field)
{
    TMTDataFieldQz::AssignFromField(Field);
    if (auto* field = ObjectCast<TBooleanField>(Field))
        SetDisplayValues(field->GetDisplayValues());
}

void TMTBooleanDataFieldQz::AssignToField(TField* Field) const
{
    TMTDataFieldQz::AssignToField(Field);
    if (auto* field = ObjectCast<TBooleanField>(Field))
        field->SetDisplayValues(FDisplayValues);
}

void TMTBooleanDataFieldQz::Assign(TPersistent* Source)
{
    TMTDataFieldQz::Assign(Source);
    if (auto* source = ObjectCast<TMTBooleanDataFieldQz>(Source); source && source->ClassType() == ClassType())
        SetDisplayValues(source->FDisplayValues);
}

TMTInterfaceDataFieldQz::TMTInterfaceDataFieldQz(TComponent* AOwner) : TMTDataFieldQz(AOwner)
{
    RefreshValueVarType();
}

void TMTInterfaceDataFieldQz::PublishProperties(TPropPublisher& p)
{
    using C = TMTInterfaceDataFieldQz;
    // Listed one by one instead of through PublishCommon, because an interface column publishes no
    // EditMask.
    p.Add("Alignment", &C::GetAlignment, &C::SetAlignment);
    p.Add("DefaultExpression", &C::GetDefaultExpression, &C::SetDefaultExpression);
    p.Add("DisplayLabel", &C::GetDisplayLabel, &C::SetDisplayLabel);
    p.Add("DisplayWidth", &C::GetDisplayWidth, &C::SetDisplayWidth).Stored(&C::IsDisplayWidthStored);
    p.Add("InterfaceDataType", &C::GetInterfaceDataType, &C::SetInterfaceDataType);
    p.Add("Required", &C::GetRequired, &C::SetRequired).Default(0);
    p.Add("Visible", &C::GetVisible, &C::SetVisible).Default(1);
}

void TMTInterfaceDataFieldQz::SetInterfaceDataType(TInterfaceDataFieldTypesQz Value)
{
    if (Value == FInterfaceDataType)
        return;
    FInterfaceDataType = Value;
    RefreshValueVarType();
    Changed();
}

void TMTInterfaceDataFieldQz::SetDataTypeFromFieldType(TFieldType FieldType)
{
    switch (FieldType) {
    case ftInterface: SetInterfaceDataType(fdtInterfaceQz); break;
    case ftIDispatch: SetInterfaceDataType(fdtIDispatchQz); break;
    default: CannotAssignDataType();
    }
}

TMTVariantDataFieldQz::TMTVariantDataFieldQz(TComponent* AOwner) : TMTDataFieldQz(AOwner)
{
    RefreshValueVarType();
}

void TMTVariantDataFieldQz::PublishProperties(TPropPublisher& p)
{
    using C = TMTVariantDataFieldQz;
    // PublishCommon is not used here either, as EditMask is left out. Size is published because
    // the byte types need one, and IsVariantSizeStored decides whether it is written.
    p.Add("Alignment", &C::GetAlignment, &C::SetAlignment);
    p.Add("DefaultExpression", &C::GetDefaultExpression, &C::SetDefaultExpression);
    p.Add("DisplayLabel", &C::GetDisplayLabel, &C::SetDisplayLabel);
    p.Add("DisplayWidth", &C::GetDisplayWidth, &C::SetDisplayWidth).Stored(&C::IsDisplayWidthStored);
    p.Add("VariantDataType", &C::GetVariantDataType, &C::SetVariantDataType);
    p.Add("Required", &C::GetRequired, &C::SetRequired).Default(0);
    p.Add("Size", &C::GetSize, &C::SetSize).Stored(&C::IsVariantSizeStored);
    p.Add("Visible", &C::GetVisible, &C::SetVisible).Default(1);
}

TFieldType TMTVariantDataFieldQz::GetDataType() const
{
    // Indexed by the enumerator's value, so its order must follow TVariantDataFieldTypesQz.
    static constexpr TFieldType types[] = {ftVariant, ftBytes, ftVarBytes};
    return types[FVariantDataType];
}

void TMTVariantDataFieldQz::SetVariantDataType(TVariantDataFieldTypesQz Value)
{
    if (Value == FVariantDataType)
        return;
    FVariantDataType = Value;
    RefreshValueVarType();
    Changed();
}

void TMTVariantDataFieldQz::SetDataTypeFromFieldType(TFieldType FieldType)
{
    switch (FieldType) {
    case ftVariant: SetVariantDataType(fdtVariant); break;
    case ftBytes: SetVariantDataType(fdtBytes); break;
    case ftVarBytes: SetVariantDataType(fdtVarBytes); break;
    default: CannotAssignDataType();
    }
}

TMTRefObjectFieldQz::TMTRefObjectFieldQz(TComponent* AOwner) : TMTDataFieldQz(AOwner) { RefreshValueVarType(); }

void TMTRefObjectFieldQz::PublishProperties(TPropPublisher& p)
{
    using C = TMTRefObjectFieldQz;
    // The shortest property list of the definitions: neither DefaultExpression nor EditMask is
    // published for a reference column.
    p.Add("Alignment", &C::GetAlignment, &C::SetAlignment);
    p.Add("DisplayLabel", &C::GetDisplayLabel, &C::SetDisplayLabel);
    p.Add("DisplayWidth", &C::GetDisplayWidth, &C::SetDisplayWidth).Stored(&C::IsDisplayWidthStored);
    p.Add("Required", &C::GetRequired, &C::SetRequired).Default(0);
    p.Add("Visible", &C::GetVisible, &C::SetVisible).Default(1);
}

void TMTRefObjectFieldQz::SetDataTypeFromFieldType(TFieldType FieldType)
{
    // ftUnknown is the only type accepted, and FieldTypeVarTypeQz maps it to varError, meaning
    // there is no ordinary value type behind it.
    if (FieldType != ftUnknown)
        CannotAssignDataType();
    RefreshValueVarType();
}

TMTSQLTimeStampDataFieldQz::TMTSQLTimeStampDataFieldQz(TComponent* AOwner) : TMTDataFieldQz(AOwner)
{
    RefreshValueVarType();
}

void TMTSQLTimeStampDataFieldQz::PublishProperties(TPropPublisher& p)
{
    using C = TMTSQLTimeStampDataFieldQz;
    p.Add("SQLTimeStampDataFieldType", &C::GetSQLTimeStampDataFieldType, &C::SetSQLTimeStampDataFieldType);
    PublishCommon<C>(p);
    p.Add("DisplayFormat", &C::GetDisplayFormat, &C::SetDisplayFormat);
}

void TMTSQLTimeStampDataFieldQz::SetDataTypeFromFieldType(TFieldType FieldType)
{
    // As with the boolean definition, a single type is accepted and there is nothing to store.
    if (FieldType != ftTimeStamp)
        CannotAssignDataType();
    RefreshValueVarType();
}

void TMTSQLTimeStampDataFieldQz::AssignFromField(TField* Field)
{
    TMTDataFieldQz::AssignFromField(Field);
    if (auto* field = ObjectCast<TSQLTimeStampField>(Field))
        SetDisplayFormat(field->GetDisplayFormat());
}

void TMTSQLTimeStampDataFieldQz::AssignToField(TField* Field) const
{
    TMTDataFieldQz::AssignToField(Field);
    if (auto* field = ObjectCast<TSQLTimeStampField>(Field))
        field->SetDisplayFormat(FDisplayFormat);
}

void TMTSQLTimeStampDataFieldQz::Assign(TPersistent* Source)
{
    TMTDataFieldQz::Assign(Source);
    if (auto* source = ObjectCast<TMTSQLTimeStampDataFieldQz>(Source); source && source->ClassType() == ClassType())
        SetDisplayFormat(source->FDisplayFormat);
}

// ---------------------------------------------------------------------------
// TMTDataStructQz

TMTDataStructQz::TMTDataStructQz(TComponent* AOwner)
    : TComponent(AOwner), FData(ObjectCast<TMemTableDataQz>(AOwner))
{
}

// The list is moved out and each back pointer cleared before the delete. Otherwise Detach would
// erase from the list while it is being walked and send change notifications from a structure that
// is being destroyed.
TMTDataStructQz::~TMTDataStructQz()
{
    const std::vector<TMTDataFieldQz*> fields = std::move(FFields);
    FFields.clear();
    for (TMTDataFieldQz* field : fields) {
        field->FDataStruct = nullptr;
        delete field;
    }
}

// Guards every change that would make stored rows disagree with the field list, since record
// values are found by column position. It raises while the table holds records, except during
// Assign, which has converted the rows beforehand.
void TMTDataStructQz::CheckNoRecords() const
{
    if (FAssigning || !FData)
        return;
    if (FData->GetRecordsList()->HoldsRecords())
        throw Exception(QString::fromLatin1(SRecordsExist));
}

// Creates a definition of the given class, owned by this structure and appended as its last
// column. The name is still empty on return, and the caller is expected to set it.
TMTDataFieldQz* TMTDataStructQz::CreateField(TClass FieldClass)
{
    CheckNoRecords();
    // Tested before the instance is made, as the static_cast below relies on it.
    if (!ClassInheritsFrom(FieldClass, TMTDataFieldQz::StaticClass()))
        throw Exception(QStringLiteral("Invalid field definition class"));
    auto* field = static_cast<TMTDataFieldQz*>(CreateInstance(FieldClass, this));
    field->SetDataStruct(this);
    return field;
}

void TMTDataStructQz::Clear()
{
    CheckNoRecords();
    BeginUpdate();
    const std::vector<TMTDataFieldQz*> fields = std::move(FFields);
    FFields.clear();
    for (TMTDataFieldQz* field : fields) {
        // Makes Detach in the destructor return at once, as the list has already been emptied.
        field->FDataStruct = nullptr;
        delete field;
    }
    // Closing the update silently and then calling Changed gives one notification for the whole
    // operation. Inside an outer update, as in Assign, Changed returns early and the outer
    // EndUpdate notifies instead.
    EndUpdate(false);
    Changed();
}

Integer TMTDataStructQz::IndexOf(const TMTDataFieldQz* Field) const
{
    const auto it = std::find(FFields.begin(), FFields.end(), Field);
    return it == FFields.end() ? -1 : Integer(it - FFields.begin());
}

// Returns the first definition whose name matches regardless of case, or null. FieldByName wraps
// it for callers that need the field to exist and raises instead of returning null.
TMTDataFieldQz* TMTDataStructQz::FindField(const String& Name) const
{
    for (TMTDataFieldQz* field : FFields)
        if (AnsiCompareText(field->GetFieldName(), Name) == 0)
            return field;
    return nullptr;
}

TMTDataFieldQz* TMTDataStructQz::FieldByName(const String& Name) const
{
    TMTDataFieldQz* field = FindField(Name);
    if (!field)
        DatabaseError(Format(QString::fromLatin1(SFieldNotFound), {Name}), const_cast<TMTDataStructQz*>(this));
    return field;
}

// Resolves a list separated by semicolons: "ID; Name;" gives ID and Name, with blanks trimmed and
// the empty last part skipped. An unknown name raises, by which time the fields before it are
// already in List. With a null List the call merely checks that the names exist.
void TMTDataStructQz::GetFieldList(std::vector<TMTDataFieldQz*>* List, const String& FieldNames) const
{
    for (const String& name : FieldNames.split(u';', Qt::SkipEmptyParts)) {
        TMTDataFieldQz* field = FieldByName(name.trimmed());
        if (List)
            List->push_back(field);
    }
}

// The position returned is also the column's index in a record's value array; -1 means no such
// name.
Integer TMTDataStructQz::IndexOfFieldName(const String& Name) const
{
    for (std::size_t i = 0; i < FFields.size(); ++i)
        if (SameText(FFields[i]->GetFieldName(), Name))
            return Integer(i);
    return -1;
}

// Only the call that brings the count to 0 can notify, so nested updates produce a single change.
// A surplus call, with the count already at 0, does nothing.
void TMTDataStructQz::EndUpdate(bool Notify)
{
    if (FUpdateCount > 0 && --FUpdateCount == 0 && Notify)
        Changed();
}

// Does nothing during an update, as the closing EndUpdate makes up for it. The table is told
// directly only when this is its current structure; any other structure records the change in
// ChangePending. OnChange fires in both cases.
void TMTDataStructQz::Changed()
{
    if (FUpdateCount > 0)
        return;
    if (FData && FData->GetDataStruct() == this)
        FData->DataStructChanged();
    else
        ChangePending = true;
    if (OnChange)
        OnChange(this);
}

void TMTDataStructQz::GetChildren(const TGetChildProc& Proc, TComponent*)
{
    for (TMTDataFieldQz* field : FFields)
        Proc(field);
}

// Replaces all definitions with copies of those in Source while keeping the table's rows. The rows
// are converted first, then the fields exchanged, and the closing EndUpdate sends the one
// notification.
void TMTDataStructQz::Assign(TPersistent* Source)
{
    auto* source = ObjectCast<TMTDataStructQz>(Source);
    if (!source) {
        TComponent::Assign(Source);
        return;
    }
    BeginUpdate();
    RunThen(
        [&] {
            // Must run before Clear, because the conversion needs the present definitions to find
            // each column's old position. Only the table's current structure describes the stored
            // rows, so any other structure skips it.
            if (FData && FData->GetDataStruct() == this && FData->GetRecordsList()->HoldsRecords())
                ConvertRecords(source);
            // Lets Clear and CreateField pass CheckNoRecords although the table holds rows. The
            // guard resets the flag even when a copy fails, so the protection cannot stay switched
            // off.
            FAssigning = true;
            auto endAssigning = qScopeGuard([this] { FAssigning = false; });
            Clear();
            // Creating by the source's class gives both sides the same ClassType, which the
            // derived Assign methods require before they copy their own properties.
            for (TMTDataFieldQz* sourceField : source->FFields)
                CreateField(sourceField->ClassType())->Assign(sourceField);
        },
        [&] { EndUpdate(true); });
}

// Builds every record's new arrays first, so that a failure leaves the
// records as they were.
void TMTDataStructQz::ConvertRecords(TMTDataStructQz* Source)
{
    // For each new column, the position of the present column with the same class ID, or -1.
    // Present IDs 10, 11, 12 and new IDs 12, 10, 99 give 2, 0, -1, so a row (1, "a", True) becomes
    // (True, 1, Null), and column 11 is dropped.
    std::vector<Integer> matches;
    for (TMTDataFieldQz* sourceField : Source->FFields) {
        Integer match = -1;
        for (std::size_t i = 0; i < FFields.size() && match < 0; ++i)
            if (FFields[i]->GetClassID() == sourceField->GetClassID())
                match = Integer(i);
        matches.push_back(match);
    }
    auto convert = [&](const TRecDataValues& values) {
        TRecDataValues result;
        result.reserve(matches.size());
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const Integer match = matches[i];
            // New columns start as null, as do columns for which the row has no stored value
            // because its array is shorter than the field list.
            if (match < 0 || std::size_t(match) >= values.size()) {
                result.push_back(Null());
                continue;
            }
            TMTDataFieldQz* sourceField = Source->FFields[i];
            Variant value;
            // A value that cannot be converted, such as "abc" in a column that becomes an integer,
            // turns into null instead of stopping the whole conversion.
            try {
                value = ConvertValueToVarTypeQz(values[std::size_t(match)], sourceField->GetVarType());
            } catch (const Exception&) {
                value = Null();
            }
            // The cut comes after the conversion, so that a number turned into text is also held
            // to the new column's size.
            result.push_back(CutToSize(value, sourceField, FFields[std::size_t(match)]));
        }
        return result;
    };
    // Deleted and cached records carry value arrays in the old layout too, so they have to be
    // converted along with the live ones.
    TRecordsListQz* list = FData->GetRecordsList();
    std::vector<TMemoryRecordQz*> records = list->FRecords;
    records.insert(records.end(), list->FDeletedList.begin(), list->FDeletedList.end());
    for (TMemoryRecordQz* record : list->FCachedList)
        if (record && record->FIndex < 0 && std::find(records.begin(), records.end(), record) == records.end())
            records.push_back(record);
    std::vector<std::pair<TRecDataValues, TRecDataValues>> converted;
    converted.reserve(records.size());
    for (TMemoryRecordQz* record : records)
        converted.emplace_back(convert(record->FDataValues),
                               record->FOldValues.empty() ? TRecDataValues() : convert(record->FOldValues));
    // Nothing here is converted any more, the finished arrays are only moved in, so all records
    // change over together.
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i]->FDataValues = std::move(converted[i].first);
        records[i]->FOldValues = std::move(converted[i].second);
        // Values of an edit in progress are still in the old column order and are discarded rather
        // than converted.
        records[i]->FEditValues.clear();
    }
}
