// The date-time edit's pattern routines: default patterns from the locale,
// the pattern parser, display formats and templates, reading and applying
// the parts of a text, and stepping one element.
#include "DBCtrlsQzDateTime.h"

#include "DateUtils.h"
#include "KestrumVCL.h"

#include <cmath>

namespace {

// Turns a date-time pattern into what the edit works with, and carries numbers between its text
// and a value. The parser yields the mask and a table of 1-based positions; reading cuts the text
// by that table into six parts, and applying lays the parts over an existing value. Stepping works
// from a template that holds one character per text position, so the parser, the display format
// and the template must treat the backslash alike. Among the parts -1 stands for no value.
constexpr char16_t NoLetter = 0;

// Expects a letter already upper-cased; the callers pass it through UpperOf first, so a pattern
// may use either case.
bool IsElementLetter(Char U)
{
    return String(QStringLiteral("DHMNSY")).contains(U);
}

// Any other letter lands on the seconds, so a caller must first have checked the letter with
// IsElementLetter.
Integer ElementIndexOf(Char Letter)
{
    switch (Letter.unicode()) {
    case u'Y': return dteYearQz;
    case u'M': return dteMonthQz;
    case u'D': return dteDayQz;
    case u'H': return dteHourQz;
    case u'N': return dteMinuteQz;
    default: return dteSecondQz;
    }
}

Char UpperOf(Char C)
{
    return C.toUpper();
}

// Special in the mask syntax, so escaped when a pattern uses them as
// literals (compared upper-cased). The backslash is one too: a bare one
// would turn the mask's next place into a literal.
bool IsMaskSpecial(Char U)
{
    return String(QStringLiteral("!#09;<>ACL\\")).contains(U);
}

String Quoted(Char Letter)
{
    return QStringLiteral("\"%1\"").arg(Letter);
}

// The parser's state over one pattern.
class TEditFormatParser {
public:
    explicit TEditFormatParser(const String& EditFormat) : FFormat(EditFormat)
    {
        for (auto& element : FElements)
            element = TDateTimeFormatElementQz{};
    }

    // For DD/MM/YYYY the text position starts at 1, stands at 3 when the first slash closes DD
    // (position 1, length 2) and at 11 after the last letter, which puts YYYY at position 7.
    void Run()
    {
        bool escaped = false;
        for (Integer i = 0; i < FFormat.size(); ++i) {
            FIndex = i + 1;
            const Char ch = FFormat.at(i);
            const Char upper = UpperOf(ch);
            if (IsElementLetter(upper) && !escaped) {
                AddChar(upper);
                ++FTextPos;
                continue;
            }
            // A literal ends the open element, and so does the backslash announcing one; letters
            // on both sides of a literal therefore never count as one run.
            if (FLetter != NoLetter)
                AddChar(NoLetter);
            if (ch == u'\\' && !escaped) {
                // The backslash takes no place in the edit text, so the text position stays where
                // it is. One at the very end of the pattern adds nothing.
                escaped = true;
                continue;
            }
            if (IsMaskSpecial(upper))
                FMask += u'\\';
            FMask += ch;
            escaped = false;
            ++FTextPos;
        }
        // An element that ends the pattern has no following character to close it, so it is closed
        // here.
        if (FLetter != NoLetter)
            AddChar(NoLetter);
    }

    // The 1 keeps the literals in the text, which the positions in the element table rely on; the
    // final blank fills the places not yet typed.
    String Mask() const { return QStringLiteral("!") + FMask + QStringLiteral(";1; "); }
    const TDateTimeFormatElementsQz& Elements() const { return FElements; }

private:
    void AddChar(Char Letter)
    {
        if (Letter == FLetter) {
            ++FCount;
        } else {
            if (FLetter != NoLetter)
                CloseElement();
            FCount = 1;
        }
        // An element that is too long is caught at the first surplus character, so the message can
        // name its place: index 3 for DDD. One that is too short shows only when it ends, in
        // CloseElement.
        if (Letter != NoLetter && FCount > (Letter == u'Y' ? 4 : 2))
            throw Exception(QStringLiteral("Element in EditFormat: \"%1\" is too long. Pos: %2").arg(FFormat).arg(FIndex));
        FLetter = Letter;
    }

    void CloseElement()
    {
        const bool year = FLetter == u'Y';
        if ((year && FCount != 2 && FCount != 4) || (!year && FCount != 2))
            throw Exception(QStringLiteral("Invalid datetime format element length: ") + Quoted(FLetter));
        TDateTimeFormatElementQz& element = FElements[ElementIndexOf(FLetter)];
        // LocateElement finds an element's start by the first occurrence of its letter, which
        // holds only while each letter forms a single run.
        if (element.Present)
            throw Exception(QStringLiteral("Duplicating datetime format element: ") + Quoted(FLetter));
        // FTextPos has passed the element but not the character that ended it. This also holds for
        // DDMM without a literal between, because AddChar runs before the position advances: D
        // closes at 3 - 2 = 1.
        element.Pos = FTextPos - FCount;
        element.Len = FCount;
        element.Present = true;
        FMask += String(FCount, u'9');
    }

    const String FFormat;
    String FMask;
    TDateTimeFormatElementsQz FElements;
    Char FLetter = NoLetter;
    Integer FCount = 0;
    Integer FTextPos = 1;
    Integer FIndex = 0;
};

// A caret on one of these steps the element to its right: the template's
// own "/" and ":" and the locale's separators.
bool IsSeparator(Char C)
{
    TFormatSettingsProxyQz* locale = FormatSettingsProxyQz();
    return C == u'/' || C == u':' || C == locale->GetDateSeparator() || C == locale->GetTimeSeparator();
}

// The element of Template at Pos: moves past a separator and to the
// element's start; False when Pos is on no element (Pos may have moved
// past a separator then).
bool LocateElement(const String& Template, Integer& Pos, Integer& Len, Char& Letter)
{
    if (Template.isEmpty())
        return false;
    Pos = std::clamp(Pos, 1, Integer(Template.size()));
    Char c = Template.at(Pos - 1);
    // Only one separator is skipped. In DD/MM/YYYY a caret at 3 moves on to 4 and finds MM; a
    // caret beyond the text was already pulled back to 10, inside YYYY.
    if (IsSeparator(c)) {
        ++Pos;
        if (Pos > Template.size())
            return false;
        c = Template.at(Pos - 1);
    }
    Letter = UpperOf(c);
    if (!IsElementLetter(Letter))
        return false;
    Pos = Integer(Template.indexOf(c)) + 1;
    Len = 0;
    while (Pos - 1 + Len < Template.size() && Template.at(Pos - 1 + Len) == c)
        ++Len;
    return true;
}

// The day runs to 31 whatever the month, since neither month nor year is known here. A blank
// element arrives as 0, so stepping it down gives day 31, month 12 or hour 23.
Integer StepValue(Char Letter, Integer V, bool Up)
{
    switch (Letter.unicode()) {
    case u'D': return Up ? (V <= 30 ? V + 1 : 1) : (V > 1 ? V - 1 : 31);
    case u'H': return Up ? (V < 23 ? V + 1 : 0) : (V <= 0 ? 23 : V - 1);
    case u'M': return Up ? (V < 12 ? V + 1 : 1) : (V > 1 ? V - 1 : 12);
    case u'Y': return Up ? (V < 9999 ? V + 1 : 1) : (V > 1 ? V - 1 : 9999);
    default: return Up ? (V < 59 ? V + 1 : 0) : (V <= 0 ? 59 : V - 1);
    }
}

bool IsDatePart(Integer Index)
{
    return Index <= dteDayQz;
}

bool IsNoValue(const Variant& Value)
{
    return VarIsNull(Value) || VarIsEmpty(Value);
}

} // namespace

Integer GetCurrentYear()
{
    TSystemTime now;
    GetLocalTime(now);
    return now.wYear;
}

// The window starts 60 years before the current year. If that is 2025, the base is 1965: 70
// becomes 1970, while 30 first becomes 1930, lies below the base and ends as 2030.
Integer ExpandTwoDigitYear(Integer Year)
{
    if (Year >= 100)
        return Year;
    const Integer base = GetCurrentYear() - DateTimeCenturyWindowQz;
    Year += base / 100 * 100;
    if (Year < base)
        Year += 100;
    return Year;
}

Integer DaysOfMonth(Integer Year, Integer Month)
{
    return DaysInMonth(Year, Month);
}

// The first D, M or Y decides and the rest is not looked at: yyyy-MM-dd gives 2, M/d/yyyy gives 0.
Integer LocaleDateOrder(const String& ShortDateFormat)
{
    for (const Char c : ShortDateFormat) {
        switch (UpperOf(c).unicode()) {
        case u'D': return 1;
        case u'M': return 0;
        case u'Y': return 2;
        default: break;
        }
    }
    return 1;
}

String DefaultDateEditFormat(bool FourDigitYear)
{
    const String year = FourDigitYear ? QStringLiteral("YYYY") : QStringLiteral("YY");
    switch (LocaleDateOrder(FormatSettingsProxyQz()->GetShortDateFormat())) {
    case 0: return QStringLiteral("MM/DD/") + year;
    case 2: return year + QStringLiteral("/MM/DD");
    default: return QStringLiteral("DD/MM/") + year;
    }
}

String DefaultTimeEditFormat()
{
    return QStringLiteral("HH:NN:SS");
}

void ParseDateTimeEditFormat(const String& EditFormat, String& EditMask, TDateTimeFormatElementsQz& Elements)
{
    TEditFormatParser parser(EditFormat);
    parser.Run();
    EditMask = parser.Mask();
    Elements = parser.Elements();
}

String EditFormatToDisplayFormat(const String& EditFormat)
{
    String result;
    bool escaped = false;
    bool quoted = false;
    for (const Char ch : EditFormat) {
        const Char upper = UpperOf(ch);
        // Runs of literals share one pair of quotes, which closes as soon as an element or
        // separator follows. DD\D/MM becomes DD'D'/MM: the escaped D is text, not a day.
        if ((IsElementLetter(upper) || upper == u'/' || upper == u':') && !escaped) {
            if (quoted) {
                result += u'\'';
                quoted = false;
            }
            result += upper;
        } else if (ch != u'\\' || escaped) {
            if (!quoted) {
                result += u'\'';
                quoted = true;
            }
            result += ch == u'\'' ? QStringLiteral("''") : String(ch);
            escaped = false;
        } else {
            escaped = true;
        }
    }
    if (quoted)
        result += u'\'';
    return result;
}

// An escaped letter or separator becomes a blank, so stepping cannot take it for an element. The
// backslash itself adds no character, which keeps the template aligned with the parser's text
// positions.
String EditFormatToElementTemplate(const String& EditFormat)
{
    String result;
    bool escaped = false;
    for (const Char ch : EditFormat) {
        const Char upper = UpperOf(ch);
        if (ch == u'\\' && !escaped) {
            escaped = true;
            continue;
        }
        result += (IsElementLetter(upper) || upper == u'/' || upper == u':') && !escaped ? upper : Char(u' ');
        escaped = false;
    }
    return result;
}

// Blanks are dropped wherever they stand, since an unfilled mask place reads as one: "1 " and " 1"
// both give 1. A sign counts as no digit, so no negative number but the -1 of failure comes out.
Integer ParseElementNumber(const String& Text)
{
    Integer start = 0;
    while (start < Text.size() && Text.at(start) == u' ')
        ++start;
    if (start == Text.size())
        return -1;
    String digits;
    for (Integer i = start; i < Text.size(); ++i) {
        const Char c = Text.at(i);
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c != u' ')
            return -1;
    }
    Integer value = -1;
    return TryStrToInt(digits, value) ? value : -1;
}

// Elements the pattern lacks become -1 without making the result incomplete; text too short for an
// element does make it so. Any year below 100 is expanded, also one typed as 0050 into a
// four-digit element.
bool ExtractDateTimeParts(const String& Text, const TDateTimeFormatElementsQz& Elements, TDateTimePartsQz& Parts)
{
    bool complete = true;
    for (Integer i = 0; i < 6; ++i) {
        const TDateTimeFormatElementQz& element = Elements[i];
        Parts[i] = element.Present ? ParseElementNumber(Text.mid(element.Pos - 1, element.Len)) : -1;
        if (element.Present && Parts[i] == -1)
            complete = false;
    }
    if (Parts[dteYearQz] >= 0)
        Parts[dteYearQz] = ExpandTwoDigitYear(Parts[dteYearQz]);
    return complete;
}

bool TryEncodeDateParts(Integer Year, Integer Month, Integer Day, TDateTime& Date)
{
    // The month is tested before DaysOfMonth uses it, and the ranges before the casts to Word,
    // which would turn a -1 into 65535.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysOfMonth(Year, Month))
        return false;
    return TryEncodeDate(Word(Year), Word(Month), Word(Day), Date);
}

bool TryEncodeTimeParts(Integer Hour, Integer Minute, Integer Second, Integer MilliSecond, TDateTime& Time)
{
    if (Hour < 0 || Minute < 0 || Second < 0 || MilliSecond < 0)
        return false;
    return TryEncodeTime(Word(Hour), Word(Minute), Word(Second), Word(MilliSecond), Time);
}

// The date parts must be all negative or all valid: a month and day with year -1 fail. The time
// parts have no such way out, so a caller must turn a missing one into 0 first. On failure Value
// is left alone.
bool TryEncodeDateTimeParts(Integer Year, Integer Month, Integer Day, Integer Hour, Integer Minute, Integer Second,
                            TDateTime& Value)
{
    TDateTime date = 0;
    if (!(Year < 0 && Month < 0 && Day < 0) &&
        (Year <= 0 || Month <= 0 || Day <= 0 || !TryEncodeDateParts(Year, Month, Day, date)))
        return false;
    TDateTime time = 0;
    if (!TryEncodeTimeParts(Hour, Minute, Second, 0, time))
        return false;
    Value = date + time;
    return true;
}

namespace {

bool TryEncodeDateTimeRecord(const TDateTimePartsQz& Parts, TDateTime& Value)
{
    return TryEncodeDateTimeParts(Parts[dteYearQz], Parts[dteMonthQz], Parts[dteDayQz], Parts[dteHourQz],
                                  Parts[dteMinuteQz], Parts[dteSecondQz], Value);
}

} // namespace

// Here three zeros, not negatives, mean no date, and only the time is encoded.
TDateTime EncodeDateTimeParts(Integer Year, Integer Month, Integer Day, Integer Hour, Integer Minute, Integer Second,
                              Integer MilliSecond)
{
    if (Year == 0 && Month == 0 && Day == 0)
        return EncodeTime(Word(Hour), Word(Minute), Word(Second), Word(MilliSecond));
    return EncodeDateTime(Word(Year), Word(Month), Word(Day), Word(Hour), Word(Minute), Word(Second),
                          Word(MilliSecond));
}

void FillDatePartsFromToday(Integer& Year, Integer& Month, Integer& Day)
{
    TSystemTime today;
    GetLocalTime(today);
    if (Day < 1)
        Day = today.wDay;
    if (Month < 1)
        Month = today.wMonth;
    if (Year < 1)
        Year = today.wYear;
    Month = std::min(Month, 12);
    Year = std::min(Year, 9999);
    if (Year >= 0)
        Year = ExpandTwoDigitYear(Year);
    // The day comes last because its limit depends on the final month and the expanded year: 31
    // with month 2 and year 23 becomes 28 once the year reads 2023.
    Day = std::min(Day, DaysOfMonth(Year, Month));
}

void ClampTimeParts(Integer& Hour, Integer& Minute, Integer& Second)
{
    Hour = std::clamp(Hour, 0, 23);
    Minute = std::clamp(Minute, 0, 59);
    Second = std::clamp(Second, 0, 59);
}

// The combined parts are checked before encoding: typed parts valid on their
// own may make no date with the parts kept from the old value (29 February
// typed over a common year). Fill then clamps the day; without it the
// result is no value.
bool ApplyDateTimeParts(const TDateTimePartsQz& Parts, const TDateTimeFormatElementsQz& Elements, Variant& Value,
                        bool Fill)
{
    if (std::all_of(Parts.begin(), Parts.end(), [](Integer Part) { return Part == -1; })) {
        Value = Null();
        return true;
    }
    TDateTimePartsQz parts = Parts;
    if (Fill) {
        FillDatePartsFromToday(parts[dteYearQz], parts[dteMonthQz], parts[dteDayQz]);
        ClampTimeParts(parts[dteHourQz], parts[dteMinuteQz], parts[dteSecondQz]);
    } else {
        // Parts outside the pattern get their lowest valid value so that they cannot fail the
        // check: 12:30 under HH:NN is tested as 1, 1, 1, 12, 30, 0. A present but blank element
        // keeps its -1 and is refused.
        for (Integer i = 0; i < 6; ++i)
            if (!Elements[i].Present)
                parts[i] = IsDatePart(i) ? std::max(parts[i], 1) : std::max(parts[i], 0);
    }
    TDateTime checked = 0;
    if (!TryEncodeDateTimeRecord(parts, checked)) {
        Value = Null();
        return false;
    }
    Word w[7] = {1900, 1, 1, 0, 0, 0, 0};
    if (!IsNoValue(Value))
        DecodeDateTime(VarToDateTime(Value), w[0], w[1], w[2], w[3], w[4], w[5], w[6]);
    // Only elements of the pattern overwrite the old value. The seventh entry, the milliseconds,
    // has no element and is carried over as it was.
    std::array<Integer, 7> working = {w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
    for (Integer i = 0; i < 6; ++i)
        if (Elements[i].Present && (IsDatePart(i) ? parts[i] > 0 : parts[i] >= 0))
            working[i] = parts[i];
    const bool noDate = working[dteYearQz] == 0 && working[dteMonthQz] == 0 && working[dteDayQz] == 0;
    // With a pattern of days only, 31 passes the first check but meets the month of the old value
    // here. Over 10 February 2023 it makes no date.
    if (!noDate && working[dteDayQz] > DaysOfMonth(working[dteYearQz], working[dteMonthQz])) {
        if (!Fill) {
            Value = Null();
            return false;
        }
        working[dteDayQz] = DaysOfMonth(working[dteYearQz], working[dteMonthQz]);
    }
    Value = VarFromDateTime(EncodeDateTimeParts(working[0], working[1], working[2], working[3], working[4], working[5],
                                                working[6]));
    return true;
}

TDateTimePartsQz DecodeDateTimeParts(TDateTime Value)
{
    Word y, m, d, h, n, s, z;
    DecodeDateTime(Value, y, m, d, h, n, s, z);
    return {y, m, d, h, n, s};
}

TDateTimePartsQz VariantToDateTimeParts(const Variant& Value)
{
    if (IsNoValue(Value))
        return {-1, -1, -1, -1, -1, -1};
    return DecodeDateTimeParts(VarToDateTime(Value));
}

// A date before day 0 is negative, yet its fraction still counts the time of day forward, so the
// fraction is added away from zero: -2.5 with a time of 0.25 becomes -2.25, not -1.75.
void ReplaceTimePart(TDateTime& DateTime, TDateTime Time)
{
    const TDateTime fraction = std::fabs(Time - std::trunc(Time));
    DateTime = std::trunc(DateTime);
    DateTime = DateTime >= 0 ? DateTime + fraction : DateTime - fraction;
}

String StepDateTimeElement(const String& Text, const String& Template, bool Up, Integer& Pos, Integer& Len)
{
    Integer start = Pos;
    Integer length = Len;
    Char letter;
    const bool found = LocateElement(Template, start, length, letter);
    // The text stays as it is, but Pos may come back clamped or moved past a separator.
    if (!found) {
        Pos = start;
        return Text;
    }
    const Integer number = ParseElementNumber(Text.mid(start - 1, length));
    // The -1 of a blank or unreadable element is raised to 0 before stepping, so a blank day
    // stepped up shows 01.
    const Integer value = StepValue(letter, std::max(number, 0), Up);
    const String digits = FormatFloat(String(length, u'0'), value);
    Pos = start;
    Len = length;
    return Text.left(start - 1) + digits + Text.mid(start - 1 + length, 255);
}

void FindDateElementAt(Integer& Pos, Integer& Len, bool FourDigitYear)
{
    Integer start = Pos;
    Integer length = Len;
    Char letter;
    // Len changes only when an element is found, while Pos takes the searched position in both
    // cases.
    if (LocateElement(DefaultDateEditFormat(FourDigitYear), start, length, letter))
        Len = length;
    Pos = start;
}
