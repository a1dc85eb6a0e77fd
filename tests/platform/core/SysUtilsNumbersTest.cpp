/*
 * Pins the conversion between numbers and text: integers, floating point values, fixed-point
 * currency and the messages raised for bad input. Most cases compare one call with a literal,
 * while the digits of floating point output are also checked against the C library over thousands
 * of generated values. Rounding rules differ between the conversions, so the cases at exact halves
 * matter most when this code is changed. The last test fixes the exception texts and class names.
 */
#include "SysUtils.h"
#include "SysUtilsTestPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

template <typename F>
String ConvertErrorOf(F f)
{
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(IntegerText, ReadsDecimalHexAndSigns)
{
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("-17"), -17);
    EXPECT_EQ(StrToInt("+8"), 8);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x1f"), 31);
    EXPECT_EQ(StrToInt("-$10"), -16);
    // Eight hex digits fill all 32 bits and are taken as a bit pattern, hence -1. Decimal input
    // gets no such treatment: 2147483648 is rejected below.
    EXPECT_EQ(StrToInt("$FFFFFFFF"), -1);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    // Written as a subtraction because 9223372036854775808 doesn't fit a signed 64-bit literal.
    EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), "-9223372036854775808");
}

TEST(IntegerText, RejectsWithTheDocumentedText)
{
    for (const char* bad : {"", "-", "$", "12a", "1 2", "2147483648", "1.0", "0x"}) {
        Integer v;
        EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
        // The same bad inputs must yield the caller's default, not zero or an exception.
        EXPECT_EQ(StrToIntDef(bad, 7), 7);
    }
    EXPECT_EQ(ConvertErrorOf([] { StrToInt("12a"); }), "'12a' is not a valid integer value");
    EXPECT_EQ(ConvertErrorOf([] { StrToInt64("99999999999999999999"); }),
              "'99999999999999999999' is not a valid integer value");
}

TEST(FloatToStr, GeneralForm)
{
    struct Case {
        Extended value;
        const char* text;
    };
    // General form keeps 15 significant digits, which hides the binary error in 0.1 + 0.2. Plain
    // notation runs from 0.00001 to just below 1E15, with exponent form outside that range, and
    // negative zero loses its sign.
    const Case cases[] = {
        {StrToFloat("0012.50"), "12.5"},
        {3000, "3000"},
        {0.1 + 0.2, "0.3"},
        {1234567.75, "1234567.75"},
        {-50, "-50"},
        {0, "0"},
        {-0.0, "0"},
        {0.00001, "0.00001"},
        {0.0000099, "9.9E-6"},
        {1.5E-7, "1.5E-7"},
        {999999999999999.0, "999999999999999"},
        {1E15, "1E15"},
        {1E20, "1E20"},
        {-2.5E-10, "-2.5E-10"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.text) << double(c.value);
}

// The C library's eighteen significant digits in FloatToStrF's exponent
// form: "-1.23456789012345678E+5".
String PrintedEighteenDigits(Extended value)
{
    char buffer[64];
    // One digit before the point and 17 after it make eighteen. C prints at least two exponent
    // digits, as in "E+05", so the exponent is parsed and written again as "+5". The L modifier
    // requires Extended to be long double.
    std::snprintf(buffer, sizeof buffer, "%.17LE", value);
    const String text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(u'E');
    const int exponent = text.mid(e + 1).toInt();
    return text.left(e + 1) + (exponent < 0 ? u'-' : u'+') + QString::number(std::abs(exponent));
}

TEST(FloatToStr, DigitsAreTheCorrectlyRoundedBinaryValue)
{
    // Ties at the eighteenth digit go to even, like the C library.
    EXPECT_EQ(FloatToStrF(100000000000000000.5L, ffGeneral, 18, 0), "100000000000000000");
    EXPECT_EQ(FloatToStrF(100000000000000001.5L, ffGeneral, 18, 0), "100000000000000002");
    EXPECT_EQ(FloatToStr(396.850393700787L), "396.850393700787");

    std::vector<Extended> values = {1e-10L, 1e-5L, 0.1L, 1.0L / 3, 1, 1e17L, 1e18L, 123456789012345678.5L,
                                    0.99999999999999999999L, 999999999999999999.0L, 396.850393700787L};
    // The loop runs over a copy because push_back on the vector itself could invalidate its
    // iterators. Each value gains its nearest neighbours below and above, where a digit generator
    // is most easily off by one.
    for (Extended v : std::vector<Extended>(values)) {
        values.push_back(std::nextafter(v, 0.0L));
        values.push_back(std::nextafter(v, 2e18L));
    }
    // The fixed seed repeats the same sequence of mantissas on each run, so a failure can be
    // reproduced.
    std::mt19937_64 random(63);
    for (int i = 0; i < 20000; ++i) {
        // Setting bit 63 makes each mantissa use the full 64 bits. Exponents from -110 to 0 then
        // give magnitudes from 2^-47 up to about 2^64.
        const auto mantissa = Extended(random() | (1ULL << 63));
        const int exponent = std::uniform_int_distribution<int>(-110, 0)(random);
        values.push_back(std::ldexp(mantissa, exponent) * (i % 2 ? -1 : 1));
    }
    for (Extended v : values)
        ASSERT_EQ(FloatToStrF(v, ffExponent, 18, 0), PrintedEighteenDigits(v)) << double(v);
}

TEST(FloatToStr, UsesTheRecordsDecimalSeparator)
{
    TFormatSettings fs;
    fs.DecimalSeparator = u',';
    EXPECT_EQ(FloatToStr(12.5, fs), "12,5");
    EXPECT_EQ(StrToFloat("12,5", fs), 12.5L);
    // The separator replaces the point instead of joining it, so "12.5" is now invalid.
    EXPECT_EQ(ConvertErrorOf([&] { StrToFloat("12.5", fs); }), "'12.5' is not a valid floating point value");
}

TEST(StrToFloat, AcceptsSignDigitsPointAndExponent)
{
    EXPECT_EQ(StrToFloat("  -12.5  "), -12.5L);
    EXPECT_EQ(StrToFloat("+3"), 3.0L);
    EXPECT_EQ(StrToFloat(".5"), 0.5L);
    EXPECT_EQ(StrToFloat("5."), 5.0L);
    EXPECT_EQ(StrToFloat("1.5e3"), 1500.0L);
    // 0.02 has no exact binary form, so the two spellings are compared with each other: both must
    // round to the same value.
    EXPECT_EQ(StrToFloat("2E-2"), StrToFloat("0.02"));
}

TEST(StrToFloat, RejectsEverythingElseWithTheExactText)
{
    for (const char* bad : {"", "-", ".", "1-2", "1,000", "1.2.3", "e5", "1e", "1e+", "12a", "- 1", "0x10", "inf", "nan"})
        EXPECT_EQ(ConvertErrorOf([&] { StrToFloat(bad); }),
                  QStringLiteral("'%1' is not a valid floating point value").arg(bad))
            << bad;
    // The 99 shows that a failed conversion leaves the caller's variable untouched.
    Extended v = 99;
    EXPECT_FALSE(TryStrToFloat("1-2", v));
    EXPECT_EQ(v, 99);
}

TEST(FloatToStrF, EachFormat)
{
    EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 6, 0), "1234.57");
    // In exponent form the last argument is the minimum number of exponent digits: 2 gives "E+03",
    // while 0 gives "E-4" without padding.
    EXPECT_EQ(FloatToStrF(1234.5678, ffExponent, 4, 2), "1.235E+03");
    EXPECT_EQ(FloatToStrF(-0.00012, ffExponent, 3, 0), "-1.20E-4");
    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2), "1234.57");
    EXPECT_EQ(FloatToStrF(0.125, ffFixed, 15, 2), "0.13"); // halves away from zero
    // A value that rounds to zero must not keep its minus sign.
    EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00");
    EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2), "1,234,567.89");
    EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2), "\uFFE51,234.50");
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2), "\uFFE5-1,234.50");
    EXPECT_EQ(FloatToStrF(123456.0, ffFixed, 4, 2), "1.235E+05"); // more integer digits than precision
}

TEST(CurrencyText, ExactDigitsAndFormats)
{
    // The raw value counts ten-thousandths, so formatting can work on exact decimal digits.
    const Currency c = Currency::FromRaw(12345678); // 1234.5678
    EXPECT_EQ(CurrToStrF(c, ffFixed, 2), "1234.57");
    EXPECT_EQ(CurrToStrF(c, ffGeneral, 0), "1234.5678");
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(-10050), ffNumber, 1), "-1.0"); // -1.005 → -1.0 at one decimal
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(10050), ffFixed, 2), "1.01"); // exact half rounds away
    // The raw maximum has 19 digits, more than a double holds, so a detour through double would
    // show wrong digits here.
    EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromRaw(INT64_MAX)), "922,337,203,685,477.58");
    TFormatSettings fs;
    // Format 0 puts negative amounts in parentheses instead of using a minus sign.
    fs.NegCurrFormat = 0;
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(-15000), ffCurrency, 2, fs), "(\uFFE51.50)");
}

TEST(CurrencyConversion, RoundsTiesToEven)
{
    // Ties go to the even unit here, while the formatting calls above round halves away from zero.
    EXPECT_EQ(FloatToCurr(0.00005L).Value, 0);  // 0.5 units → even 0
    EXPECT_EQ(FloatToCurr(0.00015L).Value, 2);  // 1.5 units → even 2
    EXPECT_EQ(FloatToCurr(-2.5).Value, -25000);
    EXPECT_EQ(CurrToFloat(Currency::FromRaw(25000)), 2.5L);
    // 1E16 is 1E20 ten-thousandths, beyond the 64-bit limit of about 9.22E18.
    EXPECT_THROW(FloatToCurr(1E16), EConvertError);
}

TEST(Exceptions, DocumentedTextsAndNames)
{
    EXPECT_EQ(ERangeError().Message(), "Range check error");
    EXPECT_EQ(EIntOverflow().Message(), "Integer overflow");
    EXPECT_EQ(EZeroDivide().Message(), "Floating point division by zero");
    EXPECT_EQ(EDivByZero().Message(), "Division by zero");
    EXPECT_EQ(EInvalidCast().Message(), "Invalid class typecast");
    EXPECT_EQ(EDivByZero().ClassName(), "EDivByZero");
    EXPECT_TRUE(EDivByZero().InheritsFrom(EIntError::StaticClass()));
    try {
        Abort();
    } catch (const Exception& e) {
        // Caught as the base class, so ClassName has to report the actual class.
        EXPECT_EQ(e.ClassName(), "EAbort");
    }
}
