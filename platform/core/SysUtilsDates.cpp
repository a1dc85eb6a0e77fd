// Dates and times: encoding, the clock, formatting and reading texts.
#include "SysUtils.h"

#include <QDateTime>
#include <cmath>

namespace {

// These are the lengths of a common year, with January at index 0. DaysInMonth adds the leap day,
// so February has to stay at 28 here.
constexpr Word MonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Calendar day (days since 1899-12-30) and milliseconds of the day. Before
// 1899-12-30 the fraction still counts forward from midnight. A fraction that
// rounds to a whole day moves to the next day.
struct DayAndTime {
    Int64 day;
    Integer msec;
};

// DecodeDate, DecodeTime and DayOfWeek all start from this split, so a value that rounds up to
// midnight changes its date and its time together: 2.9999999999 becomes day 3 with 0 msec.
DayAndTime Split(TDateTime value)
{
    // Values far outside the calendar, and NaN, are taken as its far ends:
    // whole days of them would not fit an integer.
    constexpr TDateTime FarDays = 1e9;
    // The test is negated because comparisons with NaN are false: NaN enters the branch and, not
    // being greater than 0, becomes -FarDays.
    if (!(std::fabs(value) <= FarDays))
        value = value > 0 ? FarDays : -FarDays;
    // trunc cuts toward zero and fabs drops the sign of the rest, so -1.25 gives day -1 at 06:00,
    // not day -2 at 18:00.
    DayAndTime t{Int64(std::trunc(value)), Integer(std::llround(std::fabs(value - std::trunc(value)) * MSecsPerDay))};
    if (t.msec >= MSecsPerDay) {
        t.msec -= MSecsPerDay;
        ++t.day;
    }
    return t;
}

// The static is created on the first call, so the clock can be used during static initialization
// too. An empty function means that Now reads the system clock.
std::function<TDateTime()>& Clock()
{
    static std::function<TDateTime()> clock;
    return clock;
}

TDateTime SystemNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Julian day numbers count whole days, so their difference is the day number of a TDateTime:
    // 1899-12-31 gives 1.
    const qint64 days = now.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    return TDateTime(days) + TDateTime(now.time().msecsSinceStartOfDay()) / MSecsPerDay;
}

// --- FormatDateTime --------------------------------------------------------

class DateTimeWriter {
public:
    // The value is taken apart once, and formats nested through c, ddddd or t read the same
    // fields. The settings are held by reference and must outlive the writer.
    DateTimeWriter(TDateTime value, const TFormatSettings& fs) : FSettings(fs)
    {
        DecodeDate(value, FYear, FMonth, FDay);
        DecodeTime(value, FHour, FMin, FSec, FMSec);
        FDayOfWeek = DayOfWeek(value);
    }

    String Result() const { return FOut; }

    // Appends to FOut, so a nested call continues its caller's text. Letters are taken in runs,
    // and the length of a run chooses the form: on the 5th, d writes 5, dd writes 05 and ddd the
    // short day name.
    void Write(const String& format, int depth = 0)
    {
        // A format in the settings may itself contain c or ddddd; without this bound it could call
        // itself without end. The caller's format has depth 0.
        if (depth > 2) // formats refer to each other at most twice
            return;
        // This is looked up ahead because the hour usually stands before the marker: in "h:nn
        // am/pm" it is written before the loop reaches am/pm. The answer holds for this format,
        // not for the ones nested in it.
        const bool twelveHour = HasAmPm(format);
        // Remembers the previous specifier so that m can mean minutes after h. Literals and
        // separators leave it alone, which is why the m in "hh:mm" still finds h here.
        Char lastSpecifier;
        for (qsizetype i = 0; i < format.size();) {
            const Char c = format[i].toLower();
            const int count = RunLength(format, i);
            if (c == u'"' || c == u'\'') {
                // The closing quote must be the same character as the opening one, so an
                // apostrophe may stand inside double quotes. Without a closing quote the rest of
                // the format is literal text.
                const qsizetype close = format.indexOf(format[i], i + 1);
                FOut += format.mid(i + 1, (close < 0 ? format.size() : close) - i - 1);
                i = close < 0 ? format.size() : close + 1;
                continue;
            }
            if (c == u'a') {
                i += WriteAmPm(format, i);
                continue;
            }
            if (!c.isLetter()) {
                // A slash or colon stands for the separator in the settings; a literal one has to
                // be quoted in the format.
                FOut += c == u'/' ? FSettings.DateSeparator : c == u':' ? FSettings.TimeSeparator : format[i];
                ++i;
                continue;
            }
            // A run of letters that is no specifier is copied as written, in its own case, and
            // does not count as the last specifier.
            if (WriteSpecifier(c, count, lastSpecifier, twelveHour, depth))
                lastSpecifier = c;
            else
                FOut += format.mid(i, count);
            i += count;
        }
    }

private:
    static int RunLength(const String& s, qsizetype i)
    {
        qsizetype k = i;
        while (k < s.size() && s[k].toLower() == s[i].toLower())
            ++k;
        return int(k - i);
    }

    static bool StartsAt(const String& s, qsizetype i, QStringView what)
    {
        return QStringView(s).mid(i, what.size()).compare(what, Qt::CaseInsensitive) == 0;
    }

    // Quoted text is passed over, so a quoted "am/pm" does not switch the hours to the 12-hour
    // clock.
    static bool HasAmPm(const String& format)
    {
        Char quote;
        for (qsizetype i = 0; i < format.size(); ++i) {
            if (!quote.isNull()) {
                if (format[i] == quote)
                    quote = Char();
            } else if (format[i] == u'"' || format[i] == u'\'') {
                quote = format[i];
            } else if (StartsAt(format, i, u"am/pm") || StartsAt(format, i, u"a/p") || StartsAt(format, i, u"ampm")) {
                return true;
            }
        }
        return false;
    }

    // Writes an am/pm specifier at i; returns the characters consumed.
    int WriteAmPm(const String& format, qsizetype i)
    {
        const bool pm = FHour >= 12;
        // This marker is copied out of the format and keeps its case: at 15:00 "AM/PM" gives "PM"
        // and "am/pm" gives "pm". The ampm form takes the texts of the settings instead.
        if (StartsAt(format, i, u"am/pm")) {
            FOut += format.mid(pm ? i + 3 : i, 2);
            return 5;
        }
        if (StartsAt(format, i, u"a/p")) {
            FOut += format[pm ? i + 2 : i];
            return 3;
        }
        if (StartsAt(format, i, u"ampm")) {
            FOut += pm ? FSettings.TimePMString : FSettings.TimeAMString;
            return 4;
        }
        // An a that begins no marker is plain text. One character is reported as consumed so that
        // the loop in Write moves on.
        FOut += format[i];
        return 1;
    }

    // Padding never cuts a number: 7 with two digits gives "07", and 12 with one digit stays "12".
    void Number(int value, int digits) { FOut += QString::number(value).rightJustified(digits, u'0'); }

    // Writes one specifier; false when c is not one.
    bool WriteSpecifier(Char c, int count, Char lastSpecifier, bool twelveHour, int depth)
    {
        switch (c.unicode()) {
        case 'c':
            Write(FSettings.ShortDateFormat, depth + 1);
            // At midnight the date stands alone. Milliseconds are not looked at, so half a second
            // past midnight also shows no time.
            if (FHour != 0 || FMin != 0 || FSec != 0) {
                FOut += u' ';
                Write(FSettings.LongTimeFormat, depth + 1);
            }
            return true;
        case 'd':
            // Runs of five or more letters are not a day but a whole date: five take the short
            // format, six or more the long one. FDayOfWeek starts at 1 for Sunday, hence the -1
            // for the name lists.
            if (count <= 2)
                Number(FDay, count);
            else if (count == 3)
                FOut += FSettings.ShortDayNames[FDayOfWeek - 1];
            else if (count == 4)
                FOut += FSettings.LongDayNames[FDayOfWeek - 1];
            else
                Write(count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, depth + 1);
            return true;
        case 'm':
            // One or two letters right after h are minutes: "h:mm" gives "9:05" at five past nine.
            // In "h:nn:mm" the last specifier is n, so mm is the month. Longer runs are month
            // names in either case.
            if (count <= 2 && lastSpecifier == u'h')
                Number(FMin, count);
            else if (count <= 2)
                Number(FMonth, count);
            else
                FOut += (count == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames)[FMonth - 1];
            return true;
        case 'y':
            if (count <= 2)
                Number(FYear % 100, 2);
            else
                Number(FYear, 4);
            return true;
        case 'h':
            // Midnight and noon both leave the remainder 0 and are shown as 12, while 13 is shown
            // as 1.
            Number(twelveHour ? (FHour % 12 == 0 ? 12 : FHour % 12) : FHour, std::min(count, 2));
            return true;
        case 'n':
            Number(FMin, std::min(count, 2));
            return true;
        case 's':
            Number(FSec, std::min(count, 2));
            return true;
        case 'z':
            // Seven milliseconds are "7" for z and zz, and "007" for longer runs.
            Number(FMSec, count <= 2 ? 1 : 3);
            return true;
        case 't':
            Write(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, depth + 1);
            return true;
        default:
            return false;
        }
    }

    const TFormatSettings& FSettings;
    Word FYear, FMonth, FDay, FHour, FMin, FSec, FMSec;
    Integer FDayOfWeek;
    String FOut;
};

// --- Reading dates and times -------------------------------------------------

class DateTimeScanner {
public:
    // Reading moves FPos forward, and a failed read does not put it back, so another attempt needs
    // a new scanner. Text and settings are held by reference and must outlive it.
    DateTimeScanner(const String& text, const TFormatSettings& fs) : FText(text), FSettings(fs) {}

    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos] == u' ')
            ++FPos;
    }

    bool AtEnd()
    {
        SkipBlanks();
        return FPos == FText.size();
    }

    // Reads two or three numbers separated by the date separator of the settings. Blanks may stand
    // before a number but not between a number and its separator. The result is written on success
    // alone.
    bool Date(TDateTime& date)
    {
        int numbers[3];
        int digits[3];
        int count = 0;
        const String order = DateOrder();
        for (; count < 3; ++count) {
            if (count > 0 && !Accept(FSettings.DateSeparator))
                break;
            if (!Number(numbers[count], digits[count]))
                return false;
        }
        if (count < 2)
            return false;
        Word year, month, day;
        if (count == 2) {
            // No year: the current one; the other two keep their order.
            const String md = String(order).remove(u'y');
            year = CurrentYear();
            // With the order "dmy" the rest is "dm", so 5 and 3 are read as 5 March.
            month = numbers[md.indexOf(u'm')];
            day = numbers[md.indexOf(u'd')];
        } else {
            year = numbers[order.indexOf(u'y')];
            month = numbers[order.indexOf(u'm')];
            day = numbers[order.indexOf(u'd')];
            // The number of digits typed decides, not the value: "05" is expanded, while "0005"
            // stays the year 5.
            if (digits[order.indexOf(u'y')] <= 2)
                year = ExpandYear(year);
        }
        return TryEncodeDate(year, month, day, date);
    }

    // Hours and minutes are required; seconds, milliseconds and an AM or PM text may follow.
    bool Time(TDateTime& time)
    {
        int hour, min = 0, sec = 0, msec = 0, digits;
        if (!Number(hour, digits) || !Accept(FSettings.TimeSeparator) || !Number(min, digits))
            return false;
        if (Accept(FSettings.TimeSeparator)) {
            if (!Number(sec, digits))
                return false;
            if (Accept(FSettings.DecimalSeparator) && !Number(msec, digits))
                return false;
        }
        SkipBlanks();
        if (const int half = AmPm()) {
            // With an AM or PM text the hour must be on the 12-hour clock. The remainder turns 12
            // AM into 0, 12 PM into 12 and 3 PM into 15.
            if (hour < 1 || hour > 12)
                return false;
            hour = hour % 12 + (half == 2 ? 12 : 0);
        }
        return TryEncodeTime(hour, min, sec, msec, time);
    }

private:
    bool Accept(QChar c)
    {
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }

    bool Number(int& value, int& digits)
    {
        SkipBlanks();
        value = 0;
        digits = 0;
        // Nine digits are sure to fit an int. Further digits stay unread and stand where a
        // separator or the end is expected.
        for (; FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9' && digits < 9; ++FPos, ++digits)
            value = value * 10 + (FText[FPos].unicode() - '0');
        return digits > 0;
    }

    // 1 for an AM text, 2 for a PM text, 0 for none.
    int AmPm()
    {
        const QStringView rest = QStringView(FText).mid(FPos);
        for (const auto& [text, half] : {std::pair{FSettings.TimeAMString, 1}, std::pair{FSettings.TimePMString, 2},
                                         std::pair{QStringLiteral("AM"), 1}, std::pair{QStringLiteral("PM"), 2}}) {
            // An empty text in the settings has to be skipped, as any text starts with it. The
            // texts of the settings are tried before the English ones.
            if (!text.isEmpty() && rest.startsWith(text, Qt::CaseInsensitive)) {
                FPos += text.size();
                return half;
            }
        }
        return 0;
    }

    // "ymd", "mdy" or "dmy" from the short date format.
    String DateOrder() const
    {
        // The first appearance of each letter counts: "dd/mm/yyyy" gives "dmy". The result holds
        // all three letters, so Date finds an index for each of them.
        String order;
        for (QChar c : FSettings.ShortDateFormat.toLower())
            if ((c == u'y' || c == u'm' || c == u'd') && !order.contains(c))
                order += c;
        return order.size() == 3 ? order : QStringLiteral("ymd");
    }

    static Word CurrentYear()
    {
        Word year, month, day;
        // The year comes from Now, so a clock set for testing also governs short years and dates
        // without a year.
        DecodeDate(Now(), year, month, day);
        return year;
    }

    // A two-digit year falls in the window that ends
    // TwoDigitYearCenturyWindow years before the current year plus a century.
    Word ExpandYear(Word year) const
    {
        const int current = CurrentYear();
        if (FSettings.TwoDigitYearCenturyWindow == 0)
            return Word(current / 100 * 100 + year);
        // With the current year 2024 and a window of 50 the pivot is 1974: 80 becomes 1980, while
        // 30 gives 1930, lies before the pivot and becomes 2030.
        const int pivot = current - FSettings.TwoDigitYearCenturyWindow;
        int full = pivot / 100 * 100 + year;
        if (full < pivot)
            full += 100;
        return Word(full);
    }

    const String& FText;
    const TFormatSettings& FSettings;
    qsizetype FPos = 0;
};

[[noreturn]] void RaiseInvalid(const char* what, const String& s)
{
    throw EConvertError(Format(QStringLiteral("'%s' is not a valid ") + QLatin1StringView(what), {s}));
}

} // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInMonth(Integer year, Integer month)
{
    // A month outside 1 to 12 has no days, so no day number fits into it.
    if (month < 1 || month > 12)
        return 0;
    return MonthLengths[month - 1] + (month == 2 && IsLeapYear(Word(year)) ? 1 : 0);
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // First comes the day of the year: 1 March 2000 is 1 + 31 + 29 = 61.
    Int64 days = day;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    // Then come the full years before, with their leap days: for 2000 that is 729635 + 499 - 19 +
    // 4 = 730119, in all 730180. Counted this way 0001-01-01 is 1, and DateDelta moves the start
    // to 1899-12-30.
    const Int64 y = year - 1;
    days += y * 365 + y / 4 - y / 100 + y / 400;
    date = TDateTime(days - DateDelta);
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day)
{
    TDateTime date;
    if (!TryEncodeDate(year, month, day, date))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return date;
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day)
{
    Int64 days = Split(date).day + DateDelta - 1; // days since 0001-01-01
    // Dates before the year 1 have no calendar form here and are reported as three zeros.
    if (days < 0) {
        year = month = day = 0;
        return;
    }
    // The days in 1, 4, 100 and 400 years: 365, 1461, 36524 and 146097.
    constexpr Int64 D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
    Int64 y = 1 + days / D400 * 400;
    days %= D400;
    // The last day of a 400-year cycle needs the limit: day 146096 divided by 36524 gives 4,
    // though the cycle has centuries 0 to 3. The years below are limited for the same reason, so
    // that this day comes out as 31 December 400.
    const Int64 centuries = std::min<Int64>(days / D100, 3);
    y += centuries * 100;
    days -= centuries * D100;
    y += days / D4 * 4;
    days %= D4;
    const Int64 years = std::min<Int64>(days / D1, 3);
    y += years;
    days -= years * D1;
    year = Word(y);
    month = 1;
    while (days >= DaysInMonth(year, month))
        days -= DaysInMonth(year, month++);
    day = Word(days + 1);
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time)
{
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000)
        return false;
    time = TDateTime(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec)
{
    TDateTime time;
    if (!TryEncodeTime(hour, min, sec, msec, time))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return time;
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec)
{
    // Split rounds to the nearest millisecond, which evens out the small error a time has as a
    // binary fraction.
    const Integer ms = Split(time).msec;
    hour = Word(ms / 3600000);
    min = Word(ms / 60000 % 60);
    sec = Word(ms / 1000 % 60);
    msec = Word(ms % 1000);
}

Integer DayOfWeek(TDateTime date)
{
    const Int64 days = Split(date).day + DateDelta; // 0001-01-01, a Monday, is 1
    // The second remainder keeps the result positive for days before the year 1. Sunday is 1 and
    // Saturday 7: 0001-01-01 gives 1 % 7 + 1 = 2, a Monday.
    return Integer(((days % 7) + 7) % 7) + 1;
}

TDateTime Now() { return Clock() ? Clock()() : SystemNow(); }
TDateTime Date() { return std::trunc(Now()); }
TDateTime Time()
{
    const TDateTime now = Now();
    return now - std::trunc(now);
}

// Passing an empty function returns to the system clock.
void SetClockForTesting(std::function<TDateTime()> clock) { Clock() = std::move(clock); }

String FormatDateTime(const String& format, TDateTime dateTime, const TFormatSettings& fs)
{
    DateTimeWriter writer(dateTime, fs);
    writer.Write(format);
    return writer.Result();
}

String FormatDateTime(const String& format, TDateTime dateTime)
{
    return FormatDateTime(format, dateTime, FormatSettings);
}

void DateTimeToString(String& result, const String& format, TDateTime dateTime, const TFormatSettings& fs)
{
    // An empty format means "c" here, whereas FormatDateTime gives an empty text for it.
    result = FormatDateTime(format.isEmpty() ? QStringLiteral("c") : format, dateTime, fs);
}

void DateTimeToString(String& result, const String& format, TDateTime dateTime)
{
    DateTimeToString(result, format, dateTime, FormatSettings);
}

String DateToStr(TDateTime date, const TFormatSettings& fs) { return FormatDateTime(QStringLiteral("ddddd"), date, fs); }
String DateToStr(TDateTime date) { return DateToStr(date, FormatSettings); }
String TimeToStr(TDateTime time, const TFormatSettings& fs) { return FormatDateTime(QStringLiteral("tt"), time, fs); }
String TimeToStr(TDateTime time) { return TimeToStr(time, FormatSettings); }
String DateTimeToStr(TDateTime dateTime, const TFormatSettings& fs) { return FormatDateTime(QStringLiteral("c"), dateTime, fs); }
String DateTimeToStr(TDateTime dateTime) { return DateTimeToStr(dateTime, FormatSettings); }

// The whole text must be a date, apart from blanks around it. On failure the caller's value is
// left as it was.
bool TryStrToDate(const String& s, TDateTime& value, const TFormatSettings& fs)
{
    DateTimeScanner scan(s, fs);
    TDateTime date;
    if (!scan.Date(date) || !scan.AtEnd())
        return false;
    value = date;
    return true;
}

bool TryStrToTime(const String& s, TDateTime& value, const TFormatSettings& fs)
{
    DateTimeScanner scan(s, fs);
    TDateTime time;
    if (!scan.Time(time) || !scan.AtEnd())
        return false;
    value = time;
    return true;
}

bool TryStrToDateTime(const String& s, TDateTime& value, const TFormatSettings& fs)
{
    DateTimeScanner scan(s, fs);
    TDateTime date, time = 0;
    // A text such as "12:30" fails as a date after its first number, if the date separator is not
    // a colon, and is then read from the start as a time.
    if (!scan.Date(date))
        return TryStrToTime(s, value, fs);
    if (!scan.AtEnd() && !(scan.Time(time) && scan.AtEnd()))
        return false;
    // Before 1899-12-30 the time still counts forward from midnight.
    value = date < 0 ? date - time : date + time;
    return true;
}

bool TryStrToDate(const String& s, TDateTime& value) { return TryStrToDate(s, value, FormatSettings); }
bool TryStrToTime(const String& s, TDateTime& value) { return TryStrToTime(s, value, FormatSettings); }
bool TryStrToDateTime(const String& s, TDateTime& value) { return TryStrToDateTime(s, value, FormatSettings); }

// The StrTo functions turn a failed Try function into an EConvertError that quotes the text.
TDateTime StrToDate(const String& s, const TFormatSettings& fs)
{
    TDateTime v;
    if (!TryStrToDate(s, v, fs))
        RaiseInvalid("date", s);
    return v;
}

TDateTime StrToTime(const String& s, const TFormatSettings& fs)
{
    TDateTime v;
    if (!TryStrToTime(s, v, fs))
        RaiseInvalid("time", s);
    return v;
}

TDateTime StrToDateTime(const String& s, const TFormatSettings& fs)
{
    TDateTime v;
    if (!TryStrToDateTime(s, v, fs))
        RaiseInvalid("date and time", s);
    return v;
}

TDateTime StrToDate(const String& s) { return StrToDate(s, FormatSettings); }
TDateTime StrToTime(const String& s) { return StrToTime(s, FormatSettings); }
TDateTime StrToDateTime(const String& s) { return StrToDateTime(s, FormatSettings); }
