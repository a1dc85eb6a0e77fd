// Field texts, numeric types, modifiable fields and string search.
#include "GridFixtures.h"
#include "ToolCtrlsQz.h"

#include <gtest/gtest.h>

namespace {

// A detached field of one of the platform's field classes with the given
// data type, for the types the platform's datasets do not make.
template <class Base>
class TTypedField : public Base {
public:
    // SetDataType comes from a base that depends on the template parameter, so the compiler finds
    // it only through this->. The field has no owner and no dataset.
    explicit TTypedField(TFieldType DataType) : Base(nullptr) { this->SetDataType(DataType); }
};

// The whole part counts days and the fraction is the time of day, so .5 is noon.
constexpr TDateTime March5Noon = 45356.5; // 2024-03-05 12:00:00

} // namespace

TEST(FieldText, FormatThenDisplayFormatThenDefaultOnTheFixture)
{
    FormatSettingsGuard guard;
    auto ds = MakeThreeRecords();
    auto* id = static_cast<TNumericField*>(ds->FieldByName("ID"));
    auto* amount = static_cast<TNumericField*>(ds->FieldByName("Amount"));
    TField* note = ds->FieldByName("Note");

    EXPECT_EQ(FormatValueAsFieldText(id->GetValue(), id, ""), "1");
    // The format argument goes first. Without one the field's DisplayFormat applies, and without
    // that the default: 1234 gives "1,234.00", then "001234", and "1234.0" once an argument is
    // passed again.
    EXPECT_EQ(FormatValueAsFieldText(Variant(1234), id, "#,##0.00"), "1,234.00");
    id->SetDisplayFormat("000000");
    EXPECT_EQ(FormatValueAsFieldText(Variant(1234), id, ""), "001234");
    EXPECT_EQ(FormatValueAsFieldText(Variant(1234), id, "0.0"), "1234.0");

    EXPECT_EQ(FormatValueAsFieldText(amount->GetValue(), amount, ""), "1234.5");
    amount->SetDisplayFormat("0.00");
    EXPECT_EQ(FormatValueAsFieldText(amount->GetValue(), amount, ""), "1234.50");
    EXPECT_EQ(FormatValueAsFieldText(amount->GetValue(), amount, "#,##0.0"), "1,234.5");

    // A numeric format has no effect on a text field.
    EXPECT_EQ(FormatValueAsFieldText(note->GetValue(), note, "0.00"), "早餐");
    // Null and unassigned values give an empty text even when a format is passed, not "0.00".
    for (const Variant& blank : {Null(), Unassigned()}) {
        EXPECT_EQ(FormatValueAsFieldText(blank, id, "0.00"), "");
        EXPECT_EQ(FormatValueAsFieldText(blank, note, ""), "");
    }
}

TEST(FieldText, DateFieldKeepsTheShortDateDespiteADisplayFormat)
{
    FormatSettingsGuard guard;
    auto ds = MakeThreeRecords();
    auto* day = static_cast<TDateTimeField*>(ds->FieldByName("Day"));
    // Set but not used for a date field: with an empty format argument the short date wins. Only
    // an explicit format such as "yyyymm" changes the text.
    day->SetDisplayFormat("yyyy'年'm'月'");
    EXPECT_EQ(FormatValueAsFieldText(day->GetValue(), day, ""), "2024-03-05");
    EXPECT_EQ(FormatValueAsFieldText(day->GetValue(), day, "yyyymm"), "202403");

    TTypedField<TDateTimeField> date(ftDate);
    date.SetDisplayFormat("yyyy'年'");
    // Changed after the field was created, so the result also shows that the short date format is
    // read when the text is made.
    FormatSettings.ShortDateFormat = "dd.mm.yyyy";
    EXPECT_EQ(FormatValueAsFieldText(VarFromDateTime(March5Noon), &date, ""), "05.03.2024");
}

TEST(FieldText, DefaultFormsByTypeFollowTheLocale)
{
    FormatSettingsGuard guard;
    // Date, time and date with time share one value, so the differing texts come from the data
    // type alone.
    TTypedField<TDateTimeField> date(ftDate), time(ftTime), dateTime(ftDateTime);
    TCurrencyField money(nullptr);
    TTypedField<TFloatField> bcd(ftBCD);
    TTypedField<TIntegerField> small(ftSmallint), autoInc(ftAutoInc);
    const Variant noon = VarFromDateTime(March5Noon);

    EXPECT_EQ(FormatValueAsFieldText(noon, &date, ""), "2024-03-05");
    EXPECT_EQ(FormatValueAsFieldText(noon, &time, ""), "12:00:00");
    EXPECT_EQ(FormatValueAsFieldText(noon, &dateTime, ""), "2024-03-05 12:00:00");
    EXPECT_EQ(FormatValueAsFieldText(Variant(1234.5), &money, ""), "￥1,234.50");
    EXPECT_EQ(FormatValueAsFieldText(Variant(1234.5), &bcd, ""), "1234.5");
    EXPECT_EQ(FormatValueAsFieldText(Variant(-12), &small, ""), "-12");
    // An auto-increment field takes a numeric format, padding 7 to "007", although
    // IsNumericDataType does not count its type as numeric.
    EXPECT_EQ(FormatValueAsFieldText(Variant(7), &autoInc, "000"), "007");

    bcd.SetDisplayFormat("0.000");
    EXPECT_EQ(FormatValueAsFieldText(Variant(1234.5), &bcd, ""), "1234.500");
    // The argument overrides the DisplayFormat "0.000" set just before and rounds 1234.5 up to
    // 1235.
    EXPECT_EQ(FormatValueAsFieldText(Variant(1234.5), &bcd, "0"), "1235");

    // Later calls must pick up the new settings: three currency digits turn "1,234.50" into
    // "1,234.500", and the time follows the new pattern.
    FormatSettings.CurrencyDecimals = 3;
    FormatSettings.LongTimeFormat = "hh'时'nn";
    EXPECT_EQ(FormatValueAsFieldText(Variant(1234.5), &money, ""), "￥1,234.500");
    EXPECT_EQ(FormatValueAsFieldText(noon, &time, ""), "12时00");
}

// Money or not, and how many digits, is the field's own Currency flag and
// Precision, whatever its data type.
TEST(FieldText, CurrencyAndPrecisionAreTheFieldsOwn)
{
    FormatSettingsGuard guard;
    TFloatField real(nullptr);
    TTypedField<TFloatField> plainMoney(ftCurrency);
    TBCDField bcd(nullptr);
    // Four significant digits leave no decimals for 1234.5, hence "1235". The third row has the
    // currency data type but its flag off, and it must come out as a plain number.
    const struct {
        const char* Name;
        TField* Field;
        bool Currency;
        Integer Precision;
        const char* Text;
    } cases[] = {
        {"float as money", &real, true, 15, "￥1,234.50"},
        {"float to 4 digits", &real, false, 4, "1235"},
        {"currency type without the flag", &plainMoney, false, 15, "1234.5"},
        {"BCD as money", &bcd, true, 15, "￥1,234.50"},
    };
    for (const auto& c : cases) {
        // The two classes have their own setters, so the row's field is cast to each in turn. Both
        // values are set for each row, because the first two rows share one field and would
        // otherwise depend on their order.
        if (auto* field = dynamic_cast<TFloatField*>(c.Field)) {
            field->SetCurrency(c.Currency);
            field->SetPrecision(c.Precision);
        } else if (auto* decimal = dynamic_cast<TBCDField*>(c.Field)) {
            decimal->SetCurrency(c.Currency);
            decimal->SetPrecision(c.Precision);
        }
        EXPECT_EQ(FormatValueAsFieldText(Variant(1234.5), c.Field, ""), c.Text) << c.Name;
    }
}

TEST(FieldTypes, NumericTypesAreTheSmallIntegerFloatAndDecimalOnes)
{
    for (TFieldType t : {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftFMTBcd})
        EXPECT_TRUE(IsNumericDataType(t)) << t;
    // Auto-increment and large integers hold numbers too, but are not in the numeric set; callers
    // must not take a false here to mean text.
    for (TFieldType t : {ftAutoInc, ftLargeint, ftString, ftBoolean, ftDate, ftDateTime, ftUnknown})
        EXPECT_FALSE(IsNumericDataType(t)) << t;
}

TEST(FieldTypes, AllFieldsCanModifyNeedsEveryField)
{
    auto ds = MakeThreeRecords();
    std::vector<TField*> fields;
    ds->GetFieldList(fields, "ID;Note");
    // An empty list counts as modifiable, since no field in it objects.
    EXPECT_TRUE(AllFieldsCanModify({}));
    EXPECT_TRUE(AllFieldsCanModify(fields));
    EXPECT_TRUE(AllFieldsArrCanModify(fields));
    // One read-only field is enough to turn the answer for the whole list, in both variants of the
    // function.
    ds->FieldByName("Note")->SetReadOnly(true);
    EXPECT_FALSE(AllFieldsCanModify(fields));
    EXPECT_FALSE(AllFieldsArrCanModify(fields));
}

namespace {

// One searched text with the index expected under each of the four option combinations; -1 means
// not found.
struct FindCase {
    const char* Text;
    Integer Exact, IgnoreCase, Prefix, PrefixIgnoreCase;
};

} // namespace

TEST(StringSearch, FindStringInStringsUnderEachOptionCombination)
{
    TStringList items;
    items.SetText("Apple pie\napple\nAPPLE\nAp");
    // The first match in list order wins. "ap" equals only "Ap" at 3 when case is ignored, begins
    // "apple" at 1 as an exact prefix, and begins "Apple pie" at 0 with both options. The item
    // must start with the searched text, not the reverse, so "Apple pie and more" finds nothing.
    // An empty text is a prefix of the first item but equals none.
    const FindCase cases[] = {
        {"Apple", -1, 1, 0, 0},
        {"APPLE", 2, 1, 2, 0},
        {"ap", -1, 3, 1, 0},
        {"Apple pie and more", -1, -1, -1, -1},
        {"", -1, -1, 0, 0},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(FindStringInStrings(&items, c.Text, 0), c.Exact) << c.Text;
        EXPECT_EQ(FindStringInStrings(&items, c.Text, fsoIgnoreCaseQz), c.IgnoreCase) << c.Text;
        EXPECT_EQ(FindStringInStrings(&items, c.Text, fsoPrefixQz), c.Prefix) << c.Text;
        EXPECT_EQ(FindStringInStrings(&items, c.Text, fsoIgnoreCaseQz | fsoPrefixQz), c.PrefixIgnoreCase) << c.Text;
    }
}

TEST(IntegerHelpers, ExtremesAndInclusiveRectangles)
{
    EXPECT_EQ(MaxOfInts({3, -7, 12, 0}), 12);
    EXPECT_EQ(MinOfInts({3, -7, 12, 0}), -7);
    EXPECT_EQ(MaxOfInts({-4}), -4);
    const TRect r = Rect(0, 0, 10, 5);
    // Unlike the usual rectangle test, the right and bottom edges belong to the rectangle, so (10,
    // 5) is inside and 11 is the first X outside.
    EXPECT_TRUE(PointInRectInclusive(Point(10, 5), r));
    EXPECT_FALSE(PointInRectInclusive(Point(11, 5), r));
    // The extent is the plain difference of the edges, also across zero: 8 - (-2) = 10 wide and 4
    // - 3 = 1 high.
    EXPECT_EQ(RectExtent(Rect(-2, 3, 8, 4)), (TSize{10, 1}));
}
