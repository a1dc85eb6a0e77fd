#include "Amounts.h"

#include <gtest/gtest.h>

namespace {

// The message StrToFloat gives for a text, or "" when it accepts it.
String FloatError(const String& text)
{
    try {
        StrToFloat(text);
        return {};
    } catch (const EConvertError& e) {
        return e.Message();
    }
}

String AmountError(const String& text)
{
    try {
        ParseAmount(text);
        return {};
    } catch (const EConvertError& e) {
        return e.Message();
    }
}

TAmount A(const char16_t* text) { return ParseAmount(QString::fromUtf16(text)); }

} // namespace

TEST(Amounts, ParseAcceptsAndRejectsExactlyWhatStrToFloatDoes)
{
    const char16_t* texts[] = {u"", u"-", u".", u"+", u"1-2", u"0012.50", u"1e3", u"+5", u"5.", u".5", u"-.5",
                               u" 7 ", u"1.2.3", u"abc", u"1e", u"e5", u"1e+", u"1,5", u"1E-2", u"12.5x",
                               u"1 000", u"\uFF11", u"0x10", u"--1", u"3000", u"-0"};
    for (const char16_t* t : texts) {
        const String text = QString::fromUtf16(t);
        EXPECT_EQ(AmountError(text), FloatError(text)) << text.toStdString();
    }
    EXPECT_EQ(AmountError(QStringLiteral("1-2")), QStringLiteral("'1-2' is not a valid floating point value"));
}

TEST(Amounts, ValuesTheTypeCannotHoldExactlyGiveTheConversionError)
{
    for (const char* text : {"0.0000000000000000001", "1e19", "10000000000000000000", "1e-19", "1e400"})
        EXPECT_EQ(AmountError(QString::fromLatin1(text)),
                  QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromLatin1(text)));
    // Trailing zeros beyond the places cost nothing: the value is exact.
    EXPECT_EQ(AmountText(A(u"1.50000000000000000000000")), QStringLiteral("1.5"));
    EXPECT_EQ(AmountText(A(u"0.000000000000000001")), FloatToStr(StrToFloat(QStringLiteral("1e-18"))));
}

TEST(Amounts, TextMatchesFloatToStr)
{
    const char* texts[] = {"12.5", "3000", "1234567.75", "-50", "0", "-0", "0.1", "0.3", "1e3",
                           // boundaries of the scientific form
                           "0.00001", "0.0000099", "0.00000999999999999", "-0.000012345", "999999999999999",
                           "1000000000000000", "999999999999999.5", "123456789012345.6", "1234567890123456789",
                           // rounding to 15 significant digits
                           "0.123456789012345678", "2.00000000000000049", "9999999999999999999"};
    for (const char* t : texts) {
        const String text = QString::fromLatin1(t);
        EXPECT_EQ(AmountText(ParseAmount(text)), FloatToStr(StrToFloat(text))) << t;
    }
}

TEST(Amounts, SumsAreExact)
{
    EXPECT_EQ(AmountText(A(u"0.3") - A(u"0.1") - A(u"0.2")), QStringLiteral("0"));
    EXPECT_EQ(AmountText(A(u"0.3") + A(u"-0.1") + A(u"-0.2")), QStringLiteral("0"));
    EXPECT_EQ(AmountText(A(u"0.1") + A(u"0.2")), QStringLiteral("0.3"));
    EXPECT_EQ(AmountText(A(u"2000") + A(u"1000") - A(u"500.25")), QStringLiteral("2499.75"));
    EXPECT_TRUE((A(u"1.10") - A(u"1.1")).IsZero());
}

TEST(Amounts, SumBeyondTheRangeRaisesOverflow)
{
    const TAmount big = A(u"9999999999999999999.999999999999999999");
    EXPECT_THROW(big + big, EOverflow);
    EXPECT_THROW(TAmount() - big - big, EOverflow);
}

TEST(Amounts, FollowTheSettingsDecimalSeparator)
{
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(AmountText(A(u"12,5") + A(u"0,25")), QStringLiteral("12,75"));
    EXPECT_EQ(AmountError(QStringLiteral("12.5")), FloatError(QStringLiteral("12.5")));
    FormatSettings = TFormatSettings();
}
