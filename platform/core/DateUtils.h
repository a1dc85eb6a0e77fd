// Date-time parts: encoding and decoding a whole date-time at once, the
// date alone, and the local time as a record, all on the one clock of
// Now().
#pragma once

#include "SysUtils.h"

// The date and time fields of a moment; the day of the week counts from
// 0 (Sunday).
struct TSystemTime {
    Word wYear = 0;
    Word wMonth = 0;
    Word wDayOfWeek = 0;
    Word wDay = 0;
    Word wHour = 0;
    Word wMinute = 0;
    Word wSecond = 0;
    Word wMilliseconds = 0;
};

// The clock's current local time.
void GetLocalTime(TSystemTime& Time);

// Before 1899-12-30 the time counts away from the date, as the date
// serials do. An invalid part raises EConvertError.
TDateTime EncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Minute, Word Second, Word MilliSecond);
bool TryEncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Minute, Word Second, Word MilliSecond,
                       TDateTime& Value);
void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Minute, Word& Second,
                    Word& MilliSecond);
// The date part: the time of day dropped.
TDateTime DateOf(TDateTime Value);
