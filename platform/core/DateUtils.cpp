/*
 * Joins and splits date-times by combining the separate date and time conversions, with the sign
 * of the date deciding which way the time counts.
 */
#include "DateUtils.h"

#include <cmath>

void GetLocalTime(TSystemTime& Time)
{
    // One reading of the clock serves all fields, so date and time cannot straddle midnight.
    const TDateTime now = Now();
    DecodeDateTime(now, Time.wYear, Time.wMonth, Time.wDay, Time.wHour, Time.wMinute, Time.wSecond,
                   Time.wMilliseconds);
    // DayOfWeek gives 1 for Sunday, where the record has 0.
    Time.wDayOfWeek = Word(DayOfWeek(now) - 1);
}

bool TryEncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Minute, Word Second, Word MilliSecond,
                       TDateTime& Value)
{
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(Year, Month, Day, date) || !TryEncodeTime(Hour, Minute, Second, MilliSecond, time))
        return false;
    // 1899-12-29 18:00 has date -1 and time 0.75, which makes -1.75.
    Value = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime EncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Minute, Word Second, Word MilliSecond)
{
    TDateTime value = 0;
    if (!TryEncodeDateTime(Year, Month, Day, Hour, Minute, Second, MilliSecond, value))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return value;
}

void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Minute, Word& Second,
                    Word& MilliSecond)
{
    DecodeDate(Value, Year, Month, Day);
    DecodeTime(Value, Hour, Minute, Second, MilliSecond);
}

TDateTime DateOf(TDateTime Value)
{
    // Truncation goes towards zero, so -1.75 gives its own day, -1, where rounding down would give
    // -2.
    return std::trunc(Value);
}
