/*
 * Checks the rules for converting, combining and comparing Variants, mostly through tables of
 * cases. In the tables for conversions and operators a row ends in an Outcome, which is a value or
 * the name of an exception class, and ExpectOutcome runs the action and compares both type and
 * value. The comparison table names the expected relationship instead. The loops put the operands
 * into a trace, so a failure tells which row it came from.
 */
#include "Variants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The ends of the integer ranges, where a result has to move to a wider type: MaxInt + 1 becomes
// the Int64 2147483648.
constexpr Integer MaxInt = std::numeric_limits<Integer>::max();
constexpr Integer MinInt = std::numeric_limits<Integer>::min();
constexpr Int64 MaxInt64 = std::numeric_limits<Int64>::max();
constexpr Int64 MinInt64 = std::numeric_limits<Int64>::min();

// Rounds to whole raw units, because a decimal such as 0.0001 has no exact double: it still
// becomes raw 1, and 1.5 becomes raw 15000.
Currency Curr(double value) { return Currency::FromRaw(std::llround(value * Currency::Scale)); }

// The exception class an action raises, or "" when it raises none.
template <typename F>
String RaisedClass(F action)
{
    // Catching by reference keeps the class that was raised, so ClassName gives its name and not
    // that of the base. Something not derived from Exception passes through to the test framework.
    try {
        action();
    } catch (const Exception& e) {
        return e.ClassName();
    }
    return String();
}

// Expected outcome: a value of a type, or the exception class raised.
struct Outcome {
    // The constructors are implicit to keep the rows short. A bare string literal picks the second
    // one and means an exception class, so expected text has to be written as Variant("True").
    Outcome(Variant value) : Value(std::move(value)) {}
    Outcome(const char* raised) : Raised(QString::fromLatin1(raised)) {}
    // Empty when an exception is expected; Raised then holds its class name.
    std::optional<Variant> Value;
    String Raised;
};

// Compares the type first and then the value as text. The type check matters because the Integer 3
// and the Double 3.0 may read the same as text. Expected values need a text form, which arrays and
// dispatch objects lack.
void ExpectOutcome(const std::function<Variant()>& action, const Outcome& expected)
{
    if (!expected.Value) {
        // If nothing is raised, RaisedClass returns an empty string, which does not match the
        // class name, so the check fails.
        EXPECT_EQ(RaisedClass(action), expected.Raised);
        return;
    }
    Variant result;
    const String raised = RaisedClass([&] { result = action(); });
    // Leaves the function after an unexpected exception, since result was never assigned and
    // further checks would mislead.
    ASSERT_EQ(raised, String());
    EXPECT_EQ(VarTypeAsText(VarType(result)), VarTypeAsText(VarType(*expected.Value)));
    // Null and an empty string both give "" as text, so Null is asked for directly.
    if (VarIsNull(*expected.Value))
        EXPECT_TRUE(VarIsNull(result));
    else
        EXPECT_EQ(VarToStr(result), VarToStr(*expected.Value));
}

// A value for test traces.
String Show(const Variant& v)
{
    // Some values have no text, such as arrays and dispatch objects, and VarToStr raises for them.
    // The type alone is shown then, so that building a trace does not end the test.
    try {
        return VarToStr(v) + QStringLiteral(" (") + VarTypeAsText(VarType(v)) + QStringLiteral(")");
    } catch (const Exception&) {
        return VarTypeAsText(VarType(v));
    }
}

// Gives the tables values of types such as varByte, varSingle and varOleStr by converting a plain
// value.
Variant Typed(const Variant& v, TVarType type) { return VarAsType(v, type); }

class TFakeDispatch : public IDispatch {
public:
    Integer GetIDOfName(const String&) override { return 1; }
    Integer Invoke(Integer, Byte, const std::vector<Variant>&, bool, Variant&, TDispErrorInfo&) override { return 0; }
};

// A Variant that the operators refuse and that does not convert to a number or to text.
Variant Dispatch() { return Variant(std::shared_ptr<IDispatch>(std::make_shared<TFakeDispatch>())); }

} // namespace

// Compares the codes with literal numbers, so a renumbering is noticed. varArray is a flag
// combined with the element type: an array from VarArrayOf has the type varArray | varVariant.
TEST(VariantRules, TypeCodes)
{
    const std::pair<TVarType, int> codes[] = {
        {varEmpty, 0},      {varNull, 1},     {varSmallint, 2},   {varInteger, 3},  {varSingle, 4},
        {varDouble, 5},     {varCurrency, 6}, {varDate, 7},       {varOleStr, 8},   {varDispatch, 9},
        {varError, 10},     {varBoolean, 11}, {varVariant, 12},   {varUnknown, 13}, {varShortInt, 16},
        {varByte, 17},      {varWord, 18},    {varLongWord, 19},  {varInt64, 20},   {varStrArg, 72},
        {varString, 256},   {varAny, 257},    {varTypeMask, 4095}, {varArray, 8192}, {varByRef, 16384},
    };
    for (auto [code, expected] : codes)
        EXPECT_EQ(code, expected);

    const std::pair<Variant, TVarType> constructed[] = {
        {Variant(), varEmpty},          {Null(), varNull},
        {Variant(7), varInteger},       {Variant(Int64(7)), varInt64},
        {Variant(1.5), varDouble},      {Variant(true), varBoolean},
        {Variant(u"x"), varString},     {Variant("x"), varString},
        {Variant(Curr(1)), varCurrency}, {VarFromDateTime(1), varDate},
        {Dispatch(), varDispatch},      {VarArrayOf({1, 2}), varArray | varVariant},
    };
    for (const auto& [value, type] : constructed)
        EXPECT_EQ(VarType(value), type) << VarTypeAsText(type).toStdString();
}

// The common kind of two operands must not depend on which one stands on the left, so each entry
// has to equal its mirror image. A change to one half of the table needs the same change in the
// other.
TEST(VariantRules, CommonKindTableIsSymmetric)
{
    for (int a = 0; a < VarKindCount; ++a)
        for (int b = 0; b < VarKindCount; ++b)
            EXPECT_EQ(VarCommonKind[a][b], VarCommonKind[b][a]) << a << "," << b;
}

// Each row converts From to the type To. A value out of range raises rather than being cut off:
// 70000 does not fit a Smallint, -1 is no Byte, and 2 to the power of 60 is too large for Currency
// once it is scaled by 10000.
TEST(VariantRules, Conversions)
{
    const TDateTime march5 = EncodeDate(2024, 3, 5);
    struct Case {
        Variant From;
        TVarType To;
        Outcome Expected;
    };
    // Rounding to the even neighbour applies to text as well: "1.5" becomes 2. Spaces around a
    // number are skipped, and a leading $ marks hexadecimal, so "$FF" is 255. A Boolean takes its
    // words in whatever letter case, or a number that is false only for 0, so "2.5" is true and
    // "yes" raises.
    const Case cases[] = {
        // Booleans: True is -1.
        {true, varInteger, Variant(-1)},
        {false, varInteger, Variant(0)},
        {true, varDouble, Variant(-1.0)},
        {true, varString, Variant("True")},
        {false, varString, Variant("False")},
        {"true", varBoolean, Variant(true)},
        {"FALSE", varBoolean, Variant(false)},
        {"0", varBoolean, Variant(false)},
        {"2.5", varBoolean, Variant(true)},
        {"yes", varBoolean, "EVariantTypeCastError"},
        {-1, varBoolean, Variant(true)},
        // Reals to integers round halves to even.
        {2.5, varInteger, Variant(2)},
        {3.5, varInteger, Variant(4)},
        {-2.5, varInteger, Variant(-2)},
        {Curr(2.5), varInt64, Variant(Int64(2))},
        {Curr(3.5), varInt64, Variant(Int64(4))},
        // Strings through the format settings.
        {"12", varInteger, Variant(12)},
        {" 12 ", varInteger, Variant(12)},
        {"$FF", varInteger, Variant(255)},
        {"1.5", varInteger, Variant(2)},
        {"1.25", varDouble, Variant(1.25)},
        {"1.25", varCurrency, Variant(Curr(1.25))},
        {"abc", varInteger, "EVariantTypeCastError"},
        {"1,5", varDouble, "EVariantTypeCastError"},
        {"2024-03-05", varDate, VarFromDateTime(march5)},
        // To text.
        {1.5, varString, Variant("1.5")},
        {Curr(1.5), varString, Variant("1.5")},
        {Int64(1) << 40, varString, Variant("1099511627776")},
        {VarFromDateTime(march5), varString, Variant("2024-03-05")},
        {VarFromDateTime(march5 + 0.5), varString, Variant("2024-03-05 12:00:00")},
        {Typed(0.1, varSingle), varString, Variant("0.1")},
        {"x", varOleStr, Typed("x", varOleStr)},
        // Empty is 0, '' and False.
        {Variant(), varInteger, Variant(0)},
        {Variant(), varString, Variant("")},
        {Variant(), varBoolean, Variant(false)},
        // Null converts to nothing but Null.
        {Null(), varInteger, "EVariantTypeCastError"},
        {Null(), varDouble, "EVariantTypeCastError"},
        {Null(), varBoolean, "EVariantTypeCastError"},
        {Null(), varString, "EVariantTypeCastError"},
        {Null(), varNull, Null()},
        // Ranges.
        {Int64(3000000000), varInteger, "EVariantTypeCastError"},
        {70000, varSmallint, "EVariantTypeCastError"},
        {-1, varByte, "EVariantTypeCastError"},
        {255, varByte, Typed(255, varByte)},
        {1e300, varSingle, "EVariantTypeCastError"},
        {1e300, varInt64, "EVariantTypeCastError"},
        {1e300, varCurrency, "EVariantTypeCastError"},
        {Int64(1) << 60, varCurrency, "EVariantTypeCastError"},
        {std::nan(""), varInteger, "EVariantTypeCastError"},
        // SQL time stamps are dates, FMT BCD numbers are reals, to and
        // from text and doubles.
        {"2024-03-05 12:00:00", varSQLTimeStamp, Typed(march5 + 0.5, varSQLTimeStamp)},
        {march5 + 0.5, varSQLTimeStamp, Typed(march5 + 0.5, varSQLTimeStamp)},
        {Typed(march5 + 0.5, varSQLTimeStamp), varString, Variant("2024-03-05 12:00:00")},
        {Typed(march5, varSQLTimeStamp), varDouble, Variant(march5)},
        {"12.345", varFMTBcd, Typed(12.345, varFMTBcd)},
        {Curr(1.5), varFMTBcd, Typed(1.5, varFMTBcd)},
        {Typed(12.345, varFMTBcd), varString, Variant("12.345")},
        {Typed(12.345, varFMTBcd), varDouble, Variant(12.345)},
        {"abc", varFMTBcd, "EVariantTypeCastError"},
        {"abc", varSQLTimeStamp, "EVariantTypeCastError"},
        // Objects of no other type.
        {Dispatch(), varInteger, "EVariantTypeCastError"},
        {VarArrayOf({1}), varString, "EVariantTypeCastError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(Show(c.From), VarTypeAsText(c.To)).toStdString());
        ExpectOutcome([&] { return VarAsType(c.From, c.To); }, c.Expected);
        if (c.Expected.Value) {
            // ExpectOutcome compares with the type of the expected value; this check ties the
            // result to the type that was asked for, so a row whose expected value has another
            // type cannot pass.
            EXPECT_EQ(VarType(VarAsType(c.From, c.To)), c.To);
        }
    }
}

// The message gives the type of the value first and the wanted type second.
TEST(VariantRules, CastErrorNamesBothTypes)
{
    try {
        Variant("abc").AsInteger();
        FAIL();
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.Message(), "Could not convert variant of type (String) into type (Integer)");
    }
    try {
        Null().AsBoolean();
        FAIL();
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Boolean)");
    }
}

// The result type is part of each rule. "1" + 2 is the Double 3.0, because text counts as a real
// number beside a number, and 6 / 3 is the Double 2.0. An integer result that does not fit moves
// on to Int64 and then to Double, instead of wrapping around.
TEST(VariantRules, BinaryOperators)
{
    const Variant date = VarFromDateTime(EncodeDate(2024, 3, 5));
    // Null wins over other errors: Null divided by 0 is Null and raises nothing. Only with two
    // real operands does a zero divisor count, raising EDivByZero for integer division and modulus
    // and EZeroDivide for the plain division.
    struct Case {
        Variant Left;
        // Integer division cuts toward zero, so -7 by 2 gives -3 and the remainder -1. Real
        // operands are rounded first: 7.6 becomes 8, and 8 by 2 is 4, while 0.2 becomes 0 and
        // raises EDivByZero.
        TVarOp Op;
        // A shift count wraps at the width of the left operand: 33 acts as 1 on an Integer, so 1
        // becomes 2, while an Int64 really shifts by 40. Shifting right fills with zeros, so -1
        // shifted by 28 leaves four bits, which is 15.
        Variant Right;
        // True counts as -1 once it meets a number. True + 1 is therefore 0, and True and 5 is 5,
        // since -1 has each bit set. Between two Booleans the operators are logical and the result
        // stays Boolean.
        Outcome Expected;
    };
    // Currency stays Currency in sums and products and becomes a Double when divided or when it
    // overflows. Raw 1 times raw 5000 is half a raw unit, which rounds to 0. The difference of two
    // dates is a number of days, 4.0, but a date less a date written as text stays a date.
    const Case cases[] = {
        {1, opAdd, 2, Variant(3)},
        // Strings: concatenation, or numbers when the other side is one.
        {"a", opAdd, "b", Variant("ab")},
        {"1", opAdd, 2, Variant(3.0)},
        {2, opAdd, "1", Variant(3.0)},
        {"a", opAdd, 2, "EVariantTypeCastError"},
        {2, opAdd, "a", "EVariantTypeCastError"},
        {"10", opSubtract, "3", Variant(7.0)},
        {"a", opSubtract, "b", "EVariantTypeCastError"},
        // Empty is 0 and ''.
        {Variant(), opAdd, 5, Variant(5)},
        {Variant(), opAdd, "x", Variant("x")},
        {"x", opAdd, Variant(), Variant("x")},
        {Variant(), opMultiply, Variant(), Variant(0)},
        // Null propagates.
        {Null(), opAdd, 1, Null()},
        {1, opMultiply, Null(), Null()},
        {Null(), opAdd, "a", Null()},
        {Null(), opIntDivide, 0, Null()},
        {Null(), opAnd, true, Null()},
        // Integers grow into Int64, Int64 into Double.
        {MaxInt, opAdd, 1, Variant(Int64(MaxInt) + 1)},
        {MinInt, opSubtract, 1, Variant(Int64(MinInt) - 1)},
        {65536, opMultiply, 65536, Variant(Int64(1) << 32)},
        {MinInt, opIntDivide, -1, Variant(-Int64(MinInt))},
        {MaxInt64, opAdd, 1, Variant(9223372036854775808.0)},
        {MinInt64, opSubtract, 1, Variant(-9223372036854775808.0)},
        {MaxInt64, opMultiply, 2, Variant(18446744073709551614.0)},
        {MinInt64, opIntDivide, -1, Variant(9223372036854775808.0)},
        {MinInt64, opModulus, -1, Variant(Int64(0))},
        {Int64(5), opAdd, 1, Variant(Int64(6))},
        // Division.
        {7, opDivide, 2, Variant(3.5)},
        {6, opDivide, 3, Variant(2.0)},
        {7, opIntDivide, 2, Variant(3)},
        {-7, opIntDivide, 2, Variant(-3)},
        {7, opModulus, 2, Variant(1)},
        {-7, opModulus, 2, Variant(-1)},
        {7.6, opIntDivide, 2, Variant(4)},
        {1, opIntDivide, 0, "EDivByZero"},
        {1, opModulus, 0, "EDivByZero"},
        {Int64(1), opIntDivide, Int64(0), "EDivByZero"},
        {1.0, opIntDivide, 0.2, "EDivByZero"},
        {1, opDivide, 0, "EZeroDivide"},
        {0, opDivide, 0, "EZeroDivide"},
        {1.5, opDivide, Variant(), "EZeroDivide"},
        // Shifts and bitwise operators on integers, logical on Booleans.
        {1, opShiftLeft, 4, Variant(16)},
        {256, opShiftRight, 4, Variant(16)},
        {-1, opShiftRight, 28, Variant(15)},
        {1, opShiftLeft, 33, Variant(2)},
        {Int64(1), opShiftLeft, 40, Variant(Int64(1) << 40)},
        {12, opAnd, 10, Variant(8)},
        {12, opOr, 10, Variant(14)},
        {12, opXor, 10, Variant(6)},
        {true, opAnd, false, Variant(false)},
        {true, opOr, false, Variant(true)},
        {true, opXor, true, Variant(false)},
        {"True", opAnd, true, Variant(true)},
        {true, opAnd, 5, Variant(5)},
        {true, opAdd, 1, Variant(0)},
        // Reals, currency and dates.
        {1.5, opAdd, 1, Variant(2.5)},
        {Curr(1.5), opMultiply, Curr(2), Variant(Curr(3))},
        {Curr(0.0001), opMultiply, Curr(0.5), Variant(Curr(0))},
        {Curr(1.5), opAdd, 1, Variant(Curr(2.5))},
        {Curr(1), opDivide, 4, Variant(0.25)},
        {Variant(Currency::FromRaw(MaxInt64)), opAdd, Curr(1), Variant(922337203685478.5807)},
        {date, opAdd, 1, VarFromDateTime(EncodeDate(2024, 3, 6))},
        {date, opSubtract, VarFromDateTime(EncodeDate(2024, 3, 1)), Variant(4.0)},
        {date, opSubtract, "2024-03-01", VarFromDateTime(4)},
        // Values no operator works on.
        {Dispatch(), opAdd, 1, "EVariantInvalidOpError"},
        {VarArrayOf({1}), opAdd, 1, "EVariantInvalidOpError"},
    };
    for (const Case& c : cases) {
        // The operator appears as its number in TVarOp.
        SCOPED_TRACE(QStringLiteral("%1 op%2 %3").arg(Show(c.Left)).arg(int(c.Op)).arg(Show(c.Right)).toStdString());
        ExpectOutcome([&] { return VarOp(c.Left, c.Right, c.Op); }, c.Expected);
    }
}

// In C++ an integer division by zero raises nothing by itself and is undefined, so the operators
// have to test the divisor. Catching the base class Exception is enough for a caller.
TEST(VariantRules, DivisionByZeroIsCaughtAsException)
{
    EXPECT_THROW(Variant(1) / Variant(0), Exception);
    EXPECT_THROW(VarOp(1, 0, opIntDivide), Exception);
    EXPECT_THROW(VarOp(1, 0, opModulus), Exception);
}

// Minus follows the growth rule of the binary operators: -MinInt needs an Int64, and -MinInt64 a
// Double. On integers, not flips the bits, so 0 becomes -1 and 5 becomes -6; on a Boolean it is
// logical. Minus True is 1, as True is -1.
TEST(VariantRules, UnaryOperators)
{
    struct Case {
        Variant Operand;
        // True applies not, false the minus sign.
        bool Not;
        Outcome Expected;
    };
    const Case cases[] = {
        {5, false, Variant(-5)},
        {MinInt, false, Variant(-Int64(MinInt))},
        {MinInt64, false, Variant(9223372036854775808.0)},
        {true, false, Variant(1)},
        {Variant(), false, Variant(0)},
        {"2", false, Variant(-2.0)},
        {Curr(1.5), false, Variant(Curr(-1.5))},
        {Null(), false, Null()},
        {Dispatch(), false, "EVariantInvalidOpError"},
        {true, true, Variant(false)},
        {0, true, Variant(-1)},
        {5, true, Variant(-6)},
        {Int64(5), true, Variant(Int64(-6))},
        {Null(), true, Null()},
        {"x", true, "EVariantTypeCastError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Not ? "not" : "-", Show(c.Operand)).toStdString());
        ExpectOutcome([&] { return c.Not ? VarNot(c.Operand) : -c.Operand; }, c.Expected);
    }
}

// Two strings compare as text, so "10" is less than "9", but "10" against the number 9 is greater.
// Empty takes the zero value of the other side, which makes it equal to both 0 and "" and greater
// than -1. Null stays apart from both and is less even than the smallest Int64.
TEST(VariantRules, Comparisons)
{
    struct Case {
        Variant A;
        Variant B;
        // A NaN is neither less, equal nor greater, so comparing with it gives vrNotEqual.
        TVariantRelationship Expected;
    };
    const Case cases[] = {
        // Null equals Null and sorts below everything.
        {Null(), Null(), vrEqual},
        {Null(), 1, vrLessThan},
        {1, Null(), vrGreaterThan},
        {Null(), "", vrLessThan},
        {Null(), Variant(), vrLessThan},
        {Null(), MinInt64, vrLessThan},
        // A string and a number compare as numbers.
        {"10", 9, vrGreaterThan},
        {9, "10", vrLessThan},
        {"1.5", 1.5, vrEqual},
        {"10", "9", vrLessThan},
        {"a", "b", vrLessThan},
        {"b", "a", vrGreaterThan},
        {"a", "a", vrEqual},
        {"a", "A", vrGreaterThan},
        // Empty is 0 and ''.
        {Variant(), 0, vrEqual},
        {Variant(), "", vrEqual},
        {Variant(), Variant(), vrEqual},
        {Variant(), -1, vrGreaterThan},
        // Mixed numbers.
        {1, 1.0, vrEqual},
        {Int64(1) << 40, MaxInt, vrGreaterThan},
        {Curr(1.5), 1.5, vrEqual},
        {Curr(1.5), 2, vrLessThan},
        {true, false, vrGreaterThan},
        {"True", true, vrEqual},
        {VarFromDateTime(EncodeDate(2024, 3, 5)), "2024-03-06", vrLessThan},
        {std::nan(""), 1, vrNotEqual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 ? %2").arg(Show(c.A), Show(c.B)).toStdString());
        EXPECT_EQ(VarCompareValue(c.A, c.B), c.Expected);
        EXPECT_EQ(c.A == c.B, c.Expected == vrEqual);
        EXPECT_EQ(c.A < c.B, c.Expected == vrLessThan);
        // Not simply the opposite of less-than: for vrNotEqual, ==, < and >= are false together.
        EXPECT_EQ(c.A >= c.B, c.Expected == vrGreaterThan || c.Expected == vrEqual);
    }
    // Beside a number the text has to convert, and "abc" does not, so the comparison raises
    // instead of reporting inequality.
    EXPECT_THROW(VarCompareValue("abc", 1), EVariantTypeCastError);
    EXPECT_THROW(VarCompareValue(Dispatch(), 1), EVariantInvalidOpError);
}

// VarSameValue is stricter than == about missing values: Empty equals 0 under ==, but is the same
// value only as Empty, and Null only as Null. Between ordinary values it still converts, so 1 and
// "1" are the same.
TEST(VariantRules, SameValueAndTextForms)
{
    EXPECT_TRUE(VarSameValue(Null(), Null()));
    EXPECT_TRUE(VarSameValue(Variant(), Variant()));
    EXPECT_FALSE(VarSameValue(Variant(), 0));
    EXPECT_FALSE(VarSameValue(Null(), Variant()));
    EXPECT_TRUE(VarSameValue(1, "1"));

    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
    // The default replaces Null only; Empty has a text of its own, the empty string.
    EXPECT_EQ(VarToStrDef(Variant(), "-"), "");
    EXPECT_EQ(VarToStrDef(3, "-"), "3");
    EXPECT_EQ(VarToDateTime("2024-03-05"), EncodeDate(2024, 3, 5));
    EXPECT_THROW(VarToDateTime(Null()), EVariantTypeCastError);
}

// Judges by type and not by content: a Boolean and a Currency are numeric, while a date and the
// text "1" are not.
TEST(VariantRules, Predicates)
{
    EXPECT_TRUE(VarIsNumeric(true));
    EXPECT_TRUE(VarIsNumeric(Curr(1)));
    EXPECT_TRUE(VarIsNumeric(Typed(1, varByte)));
    EXPECT_FALSE(VarIsNumeric(VarFromDateTime(1)));
    EXPECT_FALSE(VarIsNumeric("1"));
    EXPECT_TRUE(VarIsStr(Typed("x", varOleStr)));
    EXPECT_FALSE(VarIsStr(1));
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    EXPECT_FALSE(VarIsEmpty(Null()));

    Variant v = "text";
    // Leaves the Variant Empty, not Null.
    VarClear(v);
    EXPECT_TRUE(VarIsEmpty(v));
}
