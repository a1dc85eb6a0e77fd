// Value helpers: Variant comparison and display, field texts, string search.
#include "ToolCtrlsQz.h"

// ---------------------------------------------------------------------------
// Variants

namespace {

// Two arrays have the same shape when they agree in dimension count and in
// the bounds of dimension 1.
bool SameArrayShape(const Variant& A, const Variant& B)
{
    // Both arguments must already be known to be arrays, which the callers check first. Bounds are
    // compared, not lengths: 0..2 and 1..3 differ although each holds three elements.
    return VarArrayDimCount(A) == VarArrayDimCount(B) && VarArrayLowBound(A, 1) == VarArrayLowBound(B, 1) &&
           VarArrayHighBound(A, 1) == VarArrayHighBound(B, 1);
}

// An empty array has its high bound below its low one, such as 0..-1.
bool ArrayIsEmpty(const Variant& A) { return VarArrayHighBound(A, 1) < VarArrayLowBound(A, 1); }

// Needs arrays of the same shape, because the bounds of A also index B.
bool ArraysEqual(const Variant& A, const Variant& B)
{
    if (ArrayIsEmpty(A))
        return false;
    for (Integer i = VarArrayLowBound(A, 1); i <= VarArrayHighBound(A, 1); ++i)
        if (!(VarArrayGet(A, i) == VarArrayGet(B, i)))
            return false;
    return true;
}

bool ValuesEqual(const Variant& A, const Variant& B)
{
    const bool aArray = VarIsArray(A), bArray = VarIsArray(B);
    if (aArray != bArray)
        return false;
    if (aArray && SameArrayShape(A, B))
        return ArraysEqual(A, B);
    // Unassigned is settled here, so the comparison below never has to weigh it against a real
    // value.
    if (VarIsEmpty(A) != VarIsEmpty(B))
        return false;
    return A == B;
}

} // namespace

bool VarValuesEqual(const Variant& A, const Variant& B)
{
    // Only Exception and its descendants become False; anything else thrown passes through to the
    // caller.
    try {
        return ValuesEqual(A, B);
    } catch (const Exception&) {
        return false;
    }
}

TVariantRelationship CompareVariantsNullFirst(const Variant& A, const Variant& B)
{
    const bool aNull = VarIsNull(A), bNull = VarIsNull(B);
    // Null against 5 gives vrLessThan, 5 against Null vrGreaterThan, and two Nulls vrEqual, so
    // VarCompareValue never receives a Null.
    if (aNull || bNull)
        return aNull && bNull ? vrEqual : aNull ? vrLessThan : vrGreaterThan;
    return VarCompareValue(A, B);
}

TVariantRelationship CompareVarValues(const Variant& A, const Variant& B)
{
    const bool aArray = VarIsArray(A), bArray = VarIsArray(B);
    if (aArray != bArray)
        return vrNotEqual;
    // Scalars and arrays of different shape share this exit. Unlike VarValuesEqual, nothing is
    // caught here, so callers must expect an exception.
    if (!aArray || !SameArrayShape(A, B))
        return CompareVariantsNullFirst(A, B);
    if (ArrayIsEmpty(A))
        return vrNotEqual;
    // For (1, 5, 9) against (1, 7, 2) the first pair is equal and the second gives vrLessThan,
    // which is the answer; the third pair is not looked at. Null elements follow the Null-first
    // rule too.
    for (Integer i = VarArrayLowBound(A, 1); i <= VarArrayHighBound(A, 1); ++i) {
        const TVariantRelationship r = CompareVariantsNullFirst(VarArrayGet(A, i), VarArrayGet(B, i));
        if (r != vrEqual)
            return r;
    }
    return vrEqual;
}

String VarArrayToDisplayText(const Variant& V)
{
    if (!VarIsArray(V))
        return VarToStr(V);
    QStringList texts;
    // An element that is itself an array is expanded by the recursive call without brackets, so
    // (1, (2, 3)) reads "1, 2, 3". An empty array gives an empty text.
    for (Integer i = VarArrayLowBound(V, 1); i <= VarArrayHighBound(V, 1); ++i)
        texts << VarArrayToDisplayText(VarArrayGet(V, i));
    return texts.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------
// Fields and values

namespace {

// What the platform's field classes carry of a field's display settings:
// numeric fields have a display format, float and BCD fields their own
// precision and Currency flag.
String FieldDisplayFormat(const TField* Field)
{
    const auto* numeric = dynamic_cast<const TNumericField*>(Field);
    return numeric ? numeric->GetDisplayFormat() : String();
}

Integer FieldPrecision(const TField* Field)
{
    if (const auto* floatField = dynamic_cast<const TFloatField*>(Field))
        return floatField->GetPrecision();
    if (const auto* bcd = dynamic_cast<const TBCDField*>(Field))
        return bcd->GetPrecision();
    return 15;
}

bool FieldShowsCurrency(const TField* Field)
{
    if (const auto* floatField = dynamic_cast<const TFloatField*>(Field))
        return floatField->GetCurrency();
    if (const auto* bcd = dynamic_cast<const TBCDField*>(Field))
        return bcd->GetCurrency();
    return false;
}

String FirstFormat(const String& Format, const TField* Field)
{
    // The caller's format wins over the one set on the field.
    return Format.isEmpty() ? FieldDisplayFormat(Field) : Format;
}

// The format decides how the value is read: with "0.0" an average of 2.5 keeps its fraction, while
// without any format it passes through AsInt64 and comes out as a whole number.
String IntegerText(const Variant& Value, const TField* Field, const String& Format)
{
    const String format = FirstFormat(Format, Field);
    // A formatted value may be a fraction of the field's integers (an
    // average): it is formatted as it is.
    return format.isEmpty() ? IntToStr(Value.AsInt64()) : FormatFloat(format, Extended(Value.AsDouble()));
}

String FloatText(const Variant& Value, const TField* Field, const String& Format)
{
    const String format = FirstFormat(Format, Field);
    if (!format.isEmpty())
        return FormatFloat(format, Extended(Value.AsDouble()));
    // The Currency flag counts only when neither the caller nor the field gives a format.
    if (FieldShowsCurrency(Field))
        return FloatToStrF(Value.AsDouble(), ffCurrency, FieldPrecision(Field),
                           FormatSettingsProxyQz()->GetCurrencyDecimals());
    return FloatToStrF(Value.AsDouble(), ffGeneral, FieldPrecision(Field), 0);
}

// FirstFormat is not used because the two formats read the value differently: the caller's takes
// it as a Double, the field's own as Currency, which holds four decimals. 1.23456 therefore
// reaches the caller's format in full but the field's format as 1.2346.
String BcdText(const Variant& Value, const TField* Field, const String& Format)
{
    if (!Format.isEmpty())
        return FormatFloat(Format, Extended(Value.AsDouble()));
    if (const String displayFormat = FieldDisplayFormat(Field); !displayFormat.isEmpty())
        return FormatCurr(displayFormat, Value.AsCurrency());
    if (FieldShowsCurrency(Field))
        return CurrToStrF(Value.AsCurrency(), ffCurrency, FormatSettingsProxyQz()->GetCurrencyDecimals());
    return CurrToStrF(Value.AsCurrency(), ffGeneral, 0);
}

// Date and time fields never use the field's display format.
String DateTimeText(const Variant& Value, TFieldType DataType, const String& Format)
{
    // A date-and-time field without a format keeps the empty string, which DateTimeToString treats
    // as its general format: short date, then long time.
    String format = Format;
    if (format.isEmpty() && DataType == ftDate)
        format = FormatSettingsProxyQz()->GetShortDateFormat();
    else if (format.isEmpty() && DataType == ftTime)
        format = FormatSettingsProxyQz()->GetLongTimeFormat();
    String text;
    DateTimeToString(text, format, VarToDateTime(Value));
    return text;
}

} // namespace

String FormatValueAsFieldText(const Variant& Value, TField* Field, const String& Format)
{
    // Handled before the type switch, so the conversions in the helpers never meet a missing
    // value.
    if (VarIsEmpty(Value) || VarIsNull(Value))
        return String();
    // The field's type picks the helper, not the type held in Value, so Value must be convertible
    // to it.
    switch (Field->GetDataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return IntegerText(Value, Field, Format);
    case ftFloat:
    case ftCurrency:
        return FloatText(Value, Field, Format);
    case ftBCD:
    case ftFMTBcd:
        return BcdText(Value, Field, Format);
    case ftDate:
    case ftTime:
    case ftDateTime:
        return DateTimeText(Value, Field->GetDataType(), Format);
    // Texts, ftLargeint and other types not listed above ignore Format.
    default:
        return VarToStr(Value);
    }
}

bool IsNumericDataType(TFieldType DataType)
{
    switch (DataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

bool AllFieldsArrCanModify(const TFieldsArrQz& Fields)
{
    // Stops at the first field that cannot be modified; the list must not hold null pointers.
    return std::all_of(Fields.begin(), Fields.end(), [](const TField* f) { return f->CanModify(); });
}

// ---------------------------------------------------------------------------
// Strings

Integer FindStringInStrings(TStrings* Strings, const String& Text, Integer Options)
{
    const bool ignoreCase = Options & fsoIgnoreCaseQz;
    const bool prefix = Options & fsoPrefixQz;
    for (Integer i = 0; i < Strings->GetCount(); ++i) {
        String item = Strings->GetStrings(i);
        // The length test comes first and cheaply rules out items. Without the prefix option
        // lengths must be equal, even for the comparison that ignores case.
        if (prefix ? item.length() < Text.length() : item.length() != Text.length())
            continue;
        // Cuts the local copy to the length of Text, so for "ber" the item "Berlin" is compared as
        // "Ber" and matches only when case is ignored. Without the prefix option the lengths are
        // already equal and nothing is cut. An empty Text matches the first item as a prefix,
        // otherwise the first empty item.
        item.truncate(Text.length());
        if ((ignoreCase ? AnsiCompareText(item, Text) : CompareStr(item, Text)) == 0)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Small routines

Integer MaxOfInts(std::initializer_list<Integer> Values) { return std::max(Values); }

Integer MinOfInts(std::initializer_list<Integer> Values) { return std::min(Values); }

// ---------------------------------------------------------------------------
// The text-editing routine

TEditTextRoutineQz EditTextRoutineQz = nullptr;
