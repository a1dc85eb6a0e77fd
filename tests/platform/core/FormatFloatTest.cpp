/*
 * Runs number formats through a table of expected texts, then repeats two of them with other
 * separators. The first test uses the default record, the second passes its own.
 */
#include "SysUtils.h"
#include "SysUtilsTestPrint.h"

#include <gtest/gtest.h>

TEST(FormatFloat, Table)
{
    struct Case {
        const char* format;
        Extended value;
        const char* text;
    };
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3 and 0.125 gives 0.13. A 0 forces a
    // digit, while # drops a zero that is not needed. Sections are for positive, negative and
    // zero; an empty negative one falls back to the first, with a minus sign. A value that rounds
    // to zero loses its sign.
    const Case cases[] = {
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.00", 1, "1.00"},
        {"0.00", 0.125, "0.13"},
        {"#.##", 0.5, ".5"},
        {"#.##", 1, "1"},
        {"#.##", 0, ""},
        {"0.##", 1.256, "1.26"},
        {"0.0#", 1.5, "1.5"},
        {"00000", 42, "00042"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0", -1234, "-1,234"},
        {"#,##0", 12, "12"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E-00", 12345, "1.23E04"},
        {"0.00e-0", 0.00012345, "1.23e-4"},
        {"0.###E+000", -0.5, "-5E-001"},
        {"00.0E+0", 12345, "12.3E+3"},
        {"\"Total: \"0.00", 5, "Total: 5.00"},
        {"'#'0", 7, "#7"},
        {"0.00;(0.00)", -3.5, "(3.50)"},
        {"0.00;(0.00)", 3.5, "3.50"},
        {"0.00;(0.00);\"zero\"", 0, "zero"},
        {"0.00;;\"zero\"", -1, "-1.00"},
        {"0 \xE5\x85\x83", 12, "12 \xE5\x85\x83"},
        {"", 0.1 + 0.2, "0.3"},
        {"0.00", 1E20, "100000000000000000000.00"},
        {"0", -0.4, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text)) << c.format;
}

TEST(FormatFloat, SeparatorsComeFromTheRecord)
{
    TFormatSettings fs;
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u' ';
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, fs), "1 234,50");
    // A raw currency counts ten-thousandths, so 12345000 is 1234.5.
    EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromRaw(12345000), fs), "1 234,50");
}
