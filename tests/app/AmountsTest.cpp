#include "Amounts.h"
#include "JetProvider.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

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
TAmount Stored(const char* text) { return StoredAmount(QString::fromLatin1(text)); }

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
                           "0.123456789012345678", "2.00000000000000049", "9999999999999990000"};
    for (const char* t : texts) {
        const String text = QString::fromLatin1(t);
        EXPECT_EQ(AmountText(Stored(t)), FloatToStr(StrToFloat(text))) << t;
    }
}

// A typed amount is taken only when the text it is stored as reads back as
// the same value; the others give the conversion error at input.
TEST(Amounts, TypedAmountsRoundTripThroughTheirStoredText)
{
    struct TCase {
        const char* Text;
        const char* Stored; // nullptr: refused
    };
    const TCase cases[] = {
        {"9999999999999990000", "9.99999999999999E18"},  // the largest
        {"-9.99999999999999e18", "-9.99999999999999E18"}, // the smallest
        {"0.000000000000000001", "1E-18"},                // the least above zero
        {"-0.000000000000000001", "-1E-18"},
        {"-0", "0"},
        {"-0.000", "0"},
        {"999999999999999", "999999999999999"},
        {"0.999999999999999", "0.999999999999999"},
        {"9999999999999999999", nullptr}, // would be stored as 1E19
        {"9999999999999995000", nullptr},
        {"1E19", nullptr},
        {"-1e19", nullptr},
        {"999999999999999.5", nullptr}, // would round up across a power of ten
        {"99999999999999.95", nullptr},
        {"0.9999999999999999", nullptr},
        {"1234567890123456", nullptr}, // 16 significant digits
        {"0.0000000000000000001", nullptr},
    };
    for (const TCase& c : cases) {
        const String text = QString::fromLatin1(c.Text);
        SCOPED_TRACE(c.Text);
        if (!c.Stored) {
            EXPECT_EQ(AmountError(text), QStringLiteral("'%1' is not a valid floating point value").arg(text));
            continue;
        }
        const TAmount amount = ParseAmount(text);
        EXPECT_EQ(AmountText(amount), QString::fromLatin1(c.Stored));
        EXPECT_EQ(ParseAmount(AmountText(amount)), amount);
    }
}

// Whatever text a user may type: when it is accepted, its stored text is
// accepted too and reads back as the same value.
TEST(Amounts, EveryAcceptedAmountRoundTrips)
{
    std::mt19937 random(24);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    int accepted = 0;
    for (int i = 0; i < 10000; ++i) {
        std::string text = below(3) == 0 ? "-" : "";
        const int digits = 1 + below(21);
        const int point = below(digits + 1);
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                text += '.';
            text += below(4) == 0 ? '9' : char('0' + below(10));
        }
        if (below(4) == 0)
            text += "E" + std::to_string(below(41) - 20);
        const String typed = QString::fromLatin1(text.c_str());
        if (!AmountError(typed).isEmpty())
            continue;
        ++accepted;
        const TAmount amount = ParseAmount(typed);
        ASSERT_TRUE(AmountError(AmountText(amount)).isEmpty()) << text;
        ASSERT_EQ(ParseAmount(AmountText(amount)), amount) << text;
        ASSERT_EQ(AmountText(amount), FloatToStr(StrToFloat(typed))) << text;
    }
    EXPECT_GT(accepted, 2500);
}

// Texts already in a journal may carry more digits than a typed amount.
TEST(Amounts, StoredTextsKeepTheirDigits)
{
    EXPECT_EQ(Stored("0.123456789012345678").Units(), __int128(123456789012345678));
    EXPECT_EQ(Stored("1234567890123456789").Units(), __int128(1234567890123456789) * __int128(1000000000000000000));
    for (const char* text : {"9999999999999995000", "9999999999999999999", "1E19", "0.0000000000000000001"})
        EXPECT_THROW(Stored(text), EConvertError) << text;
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
    const TAmount big = A(u"9000000000000000000");
    EXPECT_THROW(big + big, EOverflow);
    EXPECT_THROW(TAmount() - big - big, EOverflow);
    // A balance whose text would round up to 1E19 is refused as well.
    const TAmount largest = A(u"9999999999999990000");
    EXPECT_THROW(largest + A(u"5000"), EOverflow);
    EXPECT_THROW(TAmount() - largest - A(u"5000"), EOverflow);
    const TAmount below = largest + Stored("4999.999999999999999999");
    EXPECT_EQ(AmountText(below), QStringLiteral("9.99999999999999E18"));
    EXPECT_EQ(ParseAmount(AmountText(below)), largest);
}

TEST(Amounts, FollowTheSettingsDecimalSeparator)
{
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(AmountText(A(u"12,5") + A(u"0,25")), QStringLiteral("12,75"));
    EXPECT_EQ(AmountError(QStringLiteral("12.5")), FloatError(QStringLiteral("12.5")));
    FormatSettings = TFormatSettings();
}

// The database's amount_total adds a column's texts exactly, to a text that
// reads back as the same amount; its errors are StoredAmount's and the
// amounts' own.
TEST(Amounts, DatabaseTotalIsExact)
{
    QTemporaryDir dir;
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(dir.filePath("totals.db"), "pw");
    DefineAmountTotal(*db);
    db->Execute("create table t(k INTEGER, v TEXT)");
    db->Execute("insert into t values"
                "(1, '0.3'), (1, '-0.1'), (1, '-0.2'),"
                "(2, '0.000000000000000001'), (2, '1234567890.123456789'), (2, NULL), (2, ''),"
                "(3, NULL), (4, ''), (5, '-5.50'), (6, '9999999999999990000'), (6, '5000'), (7, '1a')");
    struct Case {
        int Key;
        const char* Total; // nullptr: Null
        const char* Error;
    } cases[] = {
        {1, "0", ""},
        {2, "1234567890.123456789000000001", ""},
        {3, nullptr, ""},
        {4, "0", ""},
        {5, "-5.5", ""},
        {6, "", "Floating point overflow"},
        {7, "", "'1a' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        TSqlStatement total = db->Prepare(QStringLiteral("select amount_total(v) from t where k = %1").arg(c.Key));
        try {
            ASSERT_TRUE(total.Step());
            EXPECT_EQ(c.Error, std::string());
            if (!c.Total) {
                EXPECT_EQ(total.ColumnType(0), TSqlValueType::Null);
                continue;
            }
            const String text = QString::fromUtf8(total.ColumnText(0));
            EXPECT_EQ(text, QString::fromLatin1(c.Total));
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Error));
        }
    }
}
