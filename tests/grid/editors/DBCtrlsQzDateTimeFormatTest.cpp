// The date-time edit's pattern routines, on a fixed clock and the
// program's settings record (short date yyyy-mm-dd, separator "-").
#include "DBCtrlsQzDateTime.h"

#include "DateUtils.h"
#include "MaskUtils.h"

#include <gtest/gtest.h>

namespace {

// The settings record and the clock are shared by the whole program, so both are set before each
// test and reset after it. A test may change either one without cleaning up after itself.
class DateTimeFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings = TFormatSettings();
        SetToday(2026, 5, 17);
    }
    void TearDown() override
    {
        FormatSettings = TFormatSettings();
        SetClockForTesting({});
    }
    static void SetToday(Word Year, Word Month, Word Day)
    {
        // The lambda runs long after this call has returned, so it captures the three numbers by
        // value; references to the parameters would dangle.
        SetClockForTesting([=] { return EncodeDateTime(Year, Month, Day, 9, 0, 0, 0); });
    }
    // Mask is optional: most tests need just the element positions and leave it out.
    static TDateTimeFormatElementsQz Parse(const String& Pattern, String* Mask = nullptr)
    {
        String mask;
        TDateTimeFormatElementsQz elements;
        ParseDateTimeEditFormat(Pattern, mask, elements);
        if (Mask)
            *Mask = mask;
        return elements;
    }
    static Variant At(Word Y, Word M, Word D, Word H = 0, Word N = 0, Word S = 0)
    {
        return VarFromDateTime(EncodeDateTime(Y, M, D, H, N, S, 0));
    }
};

// Positions and lengths of the six elements, -1 for absent ones.
std::vector<Integer> Layout(const TDateTimeFormatElementsQz& Elements)
{
    // The result is flat, a position and a length for each element in turn. "HH:NN" gives six
    // times -1 for the date, then 1, 2, 4, 2 and -1, -1 for the missing seconds.
    std::vector<Integer> result;
    for (const TDateTimeFormatElementQz& e : Elements) {
        // Positions count from 1, so Present and a position above zero have to agree for absent
        // elements too.
        EXPECT_EQ(e.Present, e.Pos > 0);
        result.push_back(e.Pos);
        result.push_back(e.Len);
    }
    return result;
}

// Both outputs are filled with marker values before the call. A parser that wrote its mask or
// elements piece by piece before raising would overwrite them and fail the checks in the handler.
String ErrorOf(const String& Pattern)
{
    String mask = QStringLiteral("kept");
    TDateTimeFormatElementsQz elements;
    // No pattern passed here is 42 characters long, so this position can't come from parsing.
    elements[dteDayQz].Pos = 42;
    try {
        ParseDateTimeEditFormat(Pattern, mask, elements);
    } catch (const Exception& e) {
        EXPECT_EQ(mask, QStringLiteral("kept"));
        EXPECT_EQ(elements[dteDayQz].Pos, 42);
        return e.Message();
    }
    // An accepted pattern gives a text that matches none of the expected messages, so the caller's
    // comparison fails.
    return QStringLiteral("no error");
}

// Null is tested first, so it is never converted to a date and shows up as a word of its own in a
// failed comparison.
String Text(const Variant& Value)
{
    return VarIsNull(Value) ? QStringLiteral("Null") : FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), VarToDateTime(Value));
}

} // namespace

TEST_F(DateTimeFormat, PatternsBecomeMasksAndElementPositions)
{
    // In a mask, ";1" keeps the literals in the text and the last field is the blank character.
    // Positions count places of the edit text, not characters of the pattern: in "\DDD" the
    // escaped D takes place 1 and the day starts at 2, and in "HH0a#NN" three literals take places
    // 3 to 5, so the minutes start at 6.
    const struct {
        const char16_t* Pattern;
        const char16_t* Mask;
        std::vector<Integer> Layout; // year, month, day, hour, minute, second: Pos, Len
    } cases[] = {
        {u"DD/MM/YYYY", u"!99/99/9999;1; ", {7, 4, 4, 2, 1, 2, -1, -1, -1, -1, -1, -1}},
        {u"dd/mm/yy", u"!99/99/99;1; ", {7, 2, 4, 2, 1, 2, -1, -1, -1, -1, -1, -1}},
        {u"YYYY/MM/DD HH:NN:SS", u"!9999/99/99 99:99:99;1; ", {1, 4, 6, 2, 9, 2, 12, 2, 15, 2, 18, 2}},
        // An escaped letter and an escaped backslash take one place each; the
        // backslash stays a literal in the mask.
        {u"DD\\.MM", u"!99.99;1; ", {-1, -1, 4, 2, 1, 2, -1, -1, -1, -1, -1, -1}},
        {u"\\DDD", u"!D99;1; ", {-1, -1, -1, -1, 2, 2, -1, -1, -1, -1, -1, -1}},
        {u"HH\\\\NN", u"!99\\\\99;1; ", {-1, -1, -1, -1, -1, -1, 1, 2, 4, 2, -1, -1}},
        // Literals special to the mask syntax are escaped.
        {u"HH0a#NN", u"!99\\0\\a\\#99;1; ", {-1, -1, -1, -1, -1, -1, 1, 2, 6, 2, -1, -1}},
    };
    for (const auto& c : cases) {
        String mask;
        const TDateTimeFormatElementsQz elements = Parse(String::fromUtf16(c.Pattern), &mask);
        EXPECT_EQ(mask, String::fromUtf16(c.Mask)) << String::fromUtf16(c.Pattern).toStdString();
        EXPECT_EQ(Layout(elements), c.Layout) << String::fromUtf16(c.Pattern).toStdString();
        // The mask has one place per position of the edit text.
        EXPECT_EQ(TEditMask(mask).Length(), EditFormatToElementTemplate(String::fromUtf16(c.Pattern)).size());
    }
}

TEST_F(DateTimeFormat, BadPatternsRaiseTheirTextsAndHandNothingOut)
{
    // The position is that of the first letter over the limit, two for a day and four for a year.
    // In "MM/YYYYY" the years start at 4, so the fifth Y is at 8.
    EXPECT_EQ(ErrorOf(QStringLiteral("DDD")), QStringLiteral("Element in EditFormat: \"DDD\" is too long. Pos: 3"));
    EXPECT_EQ(ErrorOf(QStringLiteral("MM/YYYYY")),
              QStringLiteral("Element in EditFormat: \"MM/YYYYY\" is too long. Pos: 8"));
    EXPECT_EQ(ErrorOf(QStringLiteral("D/MM")), QStringLiteral("Invalid datetime format element length: \"D\""));
    // Three letters stay under the year's limit of four, so this fails the check for a length of
    // two or four, not the one for excess letters.
    EXPECT_EQ(ErrorOf(QStringLiteral("YYY")), QStringLiteral("Invalid datetime format element length: \"Y\""));
    EXPECT_EQ(ErrorOf(QStringLiteral("HH:NN:HH")), QStringLiteral("Duplicating datetime format element: \"H\""));
}

TEST_F(DateTimeFormat, DisplayFormatsAndElementTemplates)
{
    // Literals are quoted so that the formatter doesn't read them as format letters, while "/" and
    // ":" stay bare and can turn into the locale's separators.
    EXPECT_EQ(EditFormatToDisplayFormat(QStringLiteral("DD/MM/YYYY HH:NN:SS")), QStringLiteral("DD/MM/YYYY' 'HH:NN:SS"));
    // An apostrophe in the pattern is a plain literal, so it is doubled inside the quoted run.
    EXPECT_EQ(EditFormatToDisplayFormat(QStringLiteral("yyyy年mm月dd'日")), QStringLiteral("YYYY'年'MM'月'DD'''日'"));
    EXPECT_EQ(EditFormatToDisplayFormat(QStringLiteral("\\DDD")), QStringLiteral("'D'DD"));
    EXPECT_EQ(EditFormatToElementTemplate(QStringLiteral("dd.mm.yyyy")), QStringLiteral("DD MM YYYY"));
    // In a template a blank marks a literal. The escaped D becomes one as well, otherwise it would
    // look like part of the day next to it.
    EXPECT_EQ(EditFormatToElementTemplate(QStringLiteral("\\DDD/hh")), QStringLiteral(" DD/HH"));
    // The display format shows the locale's separator.
    EXPECT_EQ(FormatDateTime(EditFormatToDisplayFormat(QStringLiteral("yyyy/mm/dd 时")), EncodeDate(2024, 3, 5)),
              QStringLiteral("2024-03-05 时"));
}

TEST_F(DateTimeFormat, ElementNumbers)
{
    // Blanks are skipped wherever they stand, so a half-filled "1 5" reads as 15. Text with no
    // digits or with a foreign character gives -1, the same mark that the parts use for a missing
    // element.
    const std::pair<const char*, Integer> cases[] = {{"  ", -1}, {"", -1}, {" 7", 7}, {"1 5", 15}, {"1a", -1},
                                                     {"07", 7},  {"-1", -1}};
    for (auto [text, number] : cases)
        EXPECT_EQ(ParseElementNumber(QString::fromLatin1(text)), number) << text;
}

TEST_F(DateTimeFormat, DefaultPatternsFollowTheLocaleOrder)
{
    // Just the order of the elements comes from the settings. The argument picks four or two year
    // digits, and the separator is "/" whatever the short date uses: "m/d/yy" with true gives
    // "MM/DD/YYYY".
    EXPECT_EQ(DefaultDateEditFormat(true), QStringLiteral("YYYY/MM/DD"));
    EXPECT_EQ(DefaultDateEditFormat(false), QStringLiteral("YY/MM/DD"));
    FormatSettings.ShortDateFormat = QStringLiteral("m/d/yy");
    EXPECT_EQ(DefaultDateEditFormat(true), QStringLiteral("MM/DD/YYYY"));
    FormatSettings.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    EXPECT_EQ(DefaultDateEditFormat(false), QStringLiteral("DD/MM/YY"));
    // A format with none of the three date letters still gives an order instead of failing.
    EXPECT_EQ(LocaleDateOrder(QStringLiteral("ggg")), 1);
}

TEST_F(DateTimeFormat, TheCenturyWindowAtBothEnds)
{
    // With today in 2026 the window runs from 1966, sixty years back, to 2065. So 66 is the oldest
    // year and 65 the latest, and 100 is no short year and stays as it is.
    const std::pair<Integer, Integer> in2026[] = {{66, 1966}, {65, 2065}, {5, 2005}, {0, 2000}, {99, 1999}, {100, 100}};
    for (auto [year, expanded] : in2026)
        EXPECT_EQ(ExpandTwoDigitYear(year), expanded) << year;
    SetToday(2061, 1, 1); // window 2001..2100
    // This window crosses a century at its upper end, so 0 belongs to 2100 and not to 2000.
    EXPECT_EQ(ExpandTwoDigitYear(0), 2100);
    EXPECT_EQ(ExpandTwoDigitYear(1), 2001);
}

TEST_F(DateTimeFormat, FillingFromTodayAndClampingTheTime)
{
    struct Case {
        Integer Y, M, D, FilledY, FilledM, FilledD;
    };
    // A part of -1 or 0 is taken from today, and a part that is too large is cut to its limit: 24,
    // 13, 0 becomes 2024, 12, 17. The day is limited last, once year and month are known, so -1,
    // 2, 30 ends on 28 February 2026.
    const Case cases[] = {{-1, -1, -1, 2026, 5, 17}, {2024, 2, 31, 2024, 2, 29}, {24, 13, 0, 2024, 12, 17},
                          {99999, 4, 31, 9999, 4, 30}, {-1, 2, 30, 2026, 2, 28}};
    // Each case is copied because the call writes its results into the parts.
    for (Case c : cases) {
        FillDatePartsFromToday(c.Y, c.M, c.D);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<Integer>{c.Y, c.M, c.D}), (std::vector<Integer>{c.FilledY, c.FilledM, c.FilledD}));
    }
    Integer h = -3, n = 60, s = 75;
    ClampTimeParts(h, n, s);
    EXPECT_EQ((std::vector<Integer>{h, n, s}), (std::vector<Integer>{0, 59, 59}));
    h = 24;
    ClampTimeParts(h, n, s);
    EXPECT_EQ(h, 23);
}

// The elements tell which parts the pattern covers; the others are kept from the old value. With
// "HH:NN" the seconds 15 survive, and over Null the time lands on 1900-01-01. All parts blank
// means Null and counts as success, but a single blank part fails unless Fill takes it from today,
// here May.
TEST_F(DateTimeFormat, ApplyingPartsOntoAnOldValue)
{
    const TDateTimeFormatElementsQz date = Parse(QStringLiteral("DD/MM/YYYY"));
    const TDateTimeFormatElementsQz time = Parse(QStringLiteral("HH:NN"));
    const struct {
        const char* Name;
        const TDateTimeFormatElementsQz& Elements;
        TDateTimePartsQz Parts;
        Variant Old;
        bool Fill;
        bool Result;
        const char* Value;
    } cases[] = {
        {"empty text", date, {-1, -1, -1, -1, -1, -1}, At(2020, 1, 1), false, true, "Null"},
        {"date keeps the time", date, {2024, 3, 5, -1, -1, -1}, At(2020, 1, 1, 10, 30, 15), false, true,
         "2024-03-05 10:30:15"},
        {"time keeps the date", time, {-1, -1, -1, 8, 45, -1}, At(2020, 6, 7, 10, 30, 15), false, true,
         "2020-06-07 08:45:15"},
        {"over Null", time, {-1, -1, -1, 8, 45, -1}, Null(), false, true, "1900-01-01 08:45:00"},
        {"day past the month", date, {2024, 2, 31, -1, -1, -1}, Null(), false, false, "Null"},
        {"day past the month, filled", date, {2024, 2, 31, -1, -1, -1}, Null(), true, true, "2024-02-29 00:00:00"},
        {"a blank element", date, {2024, -1, 5, -1, -1, -1}, Null(), false, false, "Null"},
        {"a blank element, filled", date, {2024, -1, 5, -1, -1, -1}, Null(), true, true, "2024-05-05 00:00:00"},
    };
    for (const auto& c : cases) {
        // The value is both input and output, so each case works on its own copy.
        Variant value = c.Old;
        EXPECT_EQ(ApplyDateTimeParts(c.Parts, c.Elements, value, c.Fill), c.Result) << c.Name;
        EXPECT_EQ(Text(value), QString::fromLatin1(c.Value)) << c.Name;
    }
}

// Parts valid on their own that make no date with the kept parts give no
// value, or with Fill the last day of the month; nothing raises.
TEST_F(DateTimeFormat, TypedPartsThatMakeNoDateWithTheKeptOnes)
{
    // Today lies in a leap year and the old value's year does not. 29 February fails below just
    // because the kept year 2023 is used, not today's.
    SetToday(2024, 5, 17);
    const TDateTimeFormatElementsQz noYear = Parse(QStringLiteral("DD/MM"));
    Variant value = At(2023, 1, 10, 12, 0, 0);
    EXPECT_FALSE(ApplyDateTimeParts({-1, 2, 29, -1, -1, -1}, noYear, value, false));
    EXPECT_EQ(Text(value), QStringLiteral("Null"));
    value = At(2023, 1, 10, 12, 0, 0);
    EXPECT_TRUE(ApplyDateTimeParts({-1, 2, 29, -1, -1, -1}, noYear, value, true));
    EXPECT_EQ(Text(value), QStringLiteral("2023-02-28 12:00:00"));

    const TDateTimeFormatElementsQz noDay = Parse(QStringLiteral("MM/YYYY"));
    // The pattern has no day, so 31 is kept from the old value and collides with April.
    value = At(2024, 1, 31);
    EXPECT_FALSE(ApplyDateTimeParts({2024, 4, -1, -1, -1, -1}, noDay, value, false));
    EXPECT_EQ(Text(value), QStringLiteral("Null"));
    value = At(2024, 1, 31);
    EXPECT_TRUE(ApplyDateTimeParts({2024, 4, -1, -1, -1, -1}, noDay, value, true));
    EXPECT_EQ(Text(value), QStringLiteral("2024-04-30 00:00:00"));
}

TEST_F(DateTimeFormat, ReadingPartsExpandsShortYears)
{
    const TDateTimeFormatElementsQz elements = Parse(QStringLiteral("DD/MM/YYYY HH"));
    TDateTimePartsQz parts;
    // The elements are read by position, so "-" in the text fits "/" in the pattern. A year typed
    // as 0005 counts as 5 and goes through the century window.
    EXPECT_TRUE(ExtractDateTimeParts(QStringLiteral("05-03-0005 17"), elements, parts));
    EXPECT_EQ(parts, (TDateTimePartsQz{2005, 3, 5, 17, -1, -1}));
    EXPECT_FALSE(ExtractDateTimeParts(QStringLiteral("05-  -2024   "), elements, parts));
    // A false result still hands out what could be read. The blank hour is written as -1,
    // replacing the 17 left from the first call.
    EXPECT_EQ(parts, (TDateTimePartsQz{2024, -1, 5, -1, -1, -1}));
}

TEST_F(DateTimeFormat, TimePartReplacedOnEitherSideOfTheEpoch)
{
    TDateTime value = 45000.75;
    ReplaceTimePart(value, 3.25);
    EXPECT_DOUBLE_EQ(value, 45000.25);
    // Before the epoch the fraction still counts forward from midnight although the number is
    // negative. The new time 0.75 therefore gives -3.75, and plain addition to -3 would give the
    // wrong -2.25. The date part of 10.75 is ignored.
    value = -3.5;
    ReplaceTimePart(value, 10.75);
    EXPECT_DOUBLE_EQ(value, -3.75);
}

TEST_F(DateTimeFormat, SteppingWrapsEachElement)
{
    const String tmpl = EditFormatToElementTemplate(QStringLiteral("DD/MM/YY HH:NN:SS"));
    const String yearTmpl = EditFormatToElementTemplate(QStringLiteral("YYYY"));
    // Pos goes in as the caret and comes out as the start of the element found. Wrapping never
    // carries over: 23 hours step up to 00 with the day unchanged. Blank minutes count as zero and
    // step to 01, and caret 9, past the end of a four-character text, still finds the year.
    const struct {
        const char* Text;
        const String& Template;
        Integer Caret;
        bool Up;
        const char* Stepped;
        Integer Pos, Len;
    } cases[] = {
        {"31-01-99 23:59:00", tmpl, 1, true, "01-01-99 23:59:00", 1, 2},
        {"01-01-99 23:59:00", tmpl, 2, false, "31-01-99 23:59:00", 1, 2},
        {"31-12-99 23:59:00", tmpl, 4, true, "31-01-99 23:59:00", 4, 2},
        {"31-01-99 23:59:00", tmpl, 5, false, "31-12-99 23:59:00", 4, 2},
        {"31-01-99 23:59:00", tmpl, 7, true, "31-01-100 23:59:00", 7, 2},
        {"31-01-99 23:59:00", tmpl, 10, true, "31-01-99 00:59:00", 10, 2},
        {"31-01-99 00:59:00", tmpl, 10, false, "31-01-99 23:59:00", 10, 2},
        {"31-01-99 23:59:00", tmpl, 13, true, "31-01-99 23:00:00", 13, 2},
        {"31-01-99 23:00:00", tmpl, 16, false, "31-01-99 23:00:59", 16, 2},
        {"31-01-99 23:  :00", tmpl, 13, true, "31-01-99 23:01:00", 13, 2},
        {"9999", yearTmpl, 2, true, "0001", 1, 4},
        {"0001", yearTmpl, 9, false, "9999", 1, 4},
    };
    for (const auto& c : cases) {
        Integer pos = c.Caret, len = 0;
        EXPECT_EQ(StepDateTimeElement(QString::fromLatin1(c.Text), c.Template, c.Up, pos, len),
                  QString::fromLatin1(c.Stepped))
            << c.Text << " at " << c.Caret;
        EXPECT_EQ(std::make_pair(pos, len), std::make_pair(c.Pos, c.Len)) << c.Text << " at " << c.Caret;
    }
}

// The template keeps "/" while the text shows the program's "-": a caret on
// either steps the element to its right; on another literal nothing.
TEST_F(DateTimeFormat, ACaretOnASeparatorStepsTheElementToItsRight)
{
    const String text = QStringLiteral("2024-03-05 时");
    const String tmpl = EditFormatToElementTemplate(QStringLiteral("YYYY/MM/DD 时"));
    Integer pos = 5, len = 0;
    EXPECT_EQ(StepDateTimeElement(text, tmpl, true, pos, len), QStringLiteral("2024-04-05 时"));
    EXPECT_EQ(std::make_pair(pos, len), std::make_pair(6, 2));
    // Place 12 is the trailing literal. The text comes back unchanged and the length keeps the 1
    // it came in with.
    pos = 12;
    len = 1;
    EXPECT_EQ(StepDateTimeElement(text, tmpl, true, pos, len), text);
    EXPECT_EQ(len, 1);

    pos = 8;
    FindDateElementAt(pos, len, true); // "YYYY/MM/DD": on the second "/"
    EXPECT_EQ(std::make_pair(pos, len), std::make_pair(9, 2));
    pos = 3;
    FindDateElementAt(pos, len, false); // "YY/MM/DD": on the first "/"
    EXPECT_EQ(std::make_pair(pos, len), std::make_pair(4, 2));
}
