/*
 * Checks Format from three sides: the text each specifier makes, the error raised when format and
 * arguments do not fit, and the limit on the result's length. Most calls use the global settings;
 * the last test passes a record with other separators.
 */
#include "SysUtils.h"
#include "SysUtilsTestPrint.h"

#include <gtest/gtest.h>

TEST(Format, EverySpecifier)
{
    int x = 0;
    const void* p = &x;
    struct Case {
        const char* format;
        std::vector<TVarRec> args;
        String text;
    };
    // An explicit index also moves the position for what follows: after %0:s a plain %s takes
    // argument 1, giving b a b. A star takes the width or precision from the arguments ahead of
    // the value. Precision on %d pads the digits and not the sign, so -5 becomes -005. A 32-bit -1
    // under %u wraps to 4294967295.
    const Case cases[] = {
        {"%d|%5d|%-5d|%.3d", {42, 42, 42, -5}, "42|   42|42   |-005"},
        {"%d", {Int64(-9000000000)}, "-9000000000"},
        {"%u %u", {-1, Int64(5)}, "4294967295 5"},
        {"%x %.4x %X", {255, 10, Int64(-1)}, "FF 000A FFFFFFFFFFFFFFFF"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.5}, "-5.00E-001"},
        {"%f|%.1f|%.0f", {2.0 / 3, 2.25, 2.5}, "0.67|2.3|3"},
        {"%g|%.3g", {0.1 + 0.2, 1234.0}, "0.3|1.23E3"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%m|%.0m", {Currency::FromRaw(-12345000), 3.0}, "\uFFE5-1,234.50|\uFFE53"},
        {"%f", {Currency::FromRaw(10050)}, "1.01"},
        {"%s|%6s|%-6s|%.2s", {"abc", "abc", "abc", "abc"}, "abc|   abc|abc   |ab"},
        {"%s%s", {QChar(u'金'), String("额")}, "金额"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%*d|%-*d|%.*f", {4, 7, 3, 7, 1, 2.25}, "   7|7  |2.3"},
        {"100%% %s", {"ok"}, "100% ok"},
        {"no arguments", {}, "no arguments"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.args), c.text) << c.format;
    // A pointer prints as 16 upper-case hex digits, padded with zeros.
    EXPECT_EQ(Format("%p", {p}), QString::number(quintptr(p), 16).toUpper().rightJustified(16, u'0'));
}

TEST(Format, MismatchesRaiseTheDocumentedText)
{
    struct Case {
        const char* format;
        std::vector<TVarRec> args;
    };
    // Types are matched strictly: the text 12 is not turned into a number, nor an integer into a
    // float. Too few arguments, an unknown letter and an unfinished directive raise the same
    // error.
    const Case cases[] = {
        {"%d", {"12"}},     {"%d", {1.5}},     {"%s", {12}},     {"%f", {12}},
        {"%d", {true}},     {"%s", {true}},    {"%x", {Currency()}}, {"%p", {12}},
        {"%d %d", {1}},     {"%2:d", {1, 2}},  {"%", {}},        {"%q", {1}},
        {"%*d", {"w", 1}}, {"%-", {1}},
        // Widths, precisions and indexes beyond the int range.
        {"%2147483648d", {1}}, {"%.99999999999d", {1}}, {"%4294967296:d", {1}},
    };
    for (const Case& c : cases) {
        try {
            Format(c.format, c.args);
            ADD_FAILURE() << "no error for " << c.format;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Format '%1' invalid or incompatible with argument").arg(c.format));
        }
    }
}

TEST(Format, RefusesPaddingBeyondTheGivenLength)
{
    const String format = QStringLiteral("ab%s%*d");
    // The text before the directive is abc, 3 characters, and a width of 4 makes exactly the 7
    // allowed. A width of 6 would need 9.
    EXPECT_EQ(Format(format, {"c", 4, 1}, FormatSettings, 7), "abc   1");
    // The text made before the directive counts; so does a precision.
    EXPECT_THROW(Format(format, {"c", 6, 1}, FormatSettings, 7), EOutOfMemory);
    EXPECT_THROW(Format("%.8x", {1}, FormatSettings, 7), EOutOfMemory);
}

TEST(Format, FollowsTheRecord)
{
    // The record passed in is used in place of the global one, which stays as it was.
    TFormatSettings fs;
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    EXPECT_EQ(Format("%n|%f", {1234.5, 0.25}, fs), "1.234,50|0,25");
}
