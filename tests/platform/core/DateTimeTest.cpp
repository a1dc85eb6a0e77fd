/*
 * Exercises the conversions between calendar parts, TDateTime numbers and text. A TDateTime is a
 * floating point number whose whole part counts days from 30 December 1899 and whose fraction is
 * the time of day. Formatting and reading follow the global FormatSettings record, and the current
 * time comes from a clock that can be replaced. Both are shared by the whole process, so tests
 * that change them depend on the fixture to put them back.
 */
#include "SysUtils.h"
#include "SysUtilsTestPrint.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Restores the global record and the clock after each test.
class DateTime : public ::testing::Test {
protected:
    // An empty function brings back the real clock. gtest runs this after a failed test too, so no
    // setting leaks into the next one.
    void TearDown() override
    {
        FormatSettings = TFormatSettings();
        SetClockForTesting({});
    }

    // A plain sum is right only from the epoch onwards. For 1899-12-29 06:00 it would give -1 +
    // 0.25 = -0.75, while the proper value is -1.25. The callers here all use 2016.
    static TDateTime At(Word y, Word m, Word d, Word h = 0, Word n = 0, Word s = 0, Word z = 0)
    {
        return EncodeDate(y, m, d) + EncodeTime(h, n, s, z);
    }
};

} // namespace

TEST_F(DateTime, EncodeAndDecodeRoundTrip)
{
    // Day 0 is 30 December 1899, so 31 December is 1 and 1 January 1900 is 2; earlier days are
    // negative.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2016, 5, 1), 42491);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    // The last value is negative and carries a time. Truncating towards zero gives its date, where
    // rounding down would give the day before.
    for (TDateTime d : {EncodeDate(1, 1, 1), EncodeDate(1600, 2, 29), EncodeDate(2000, 12, 31), EncodeDate(9999, 12, 31),
                        EncodeDate(1850, 7, 4) - 0.25}) {
        Word y, m, day;
        DecodeDate(d, y, m, day);
        EXPECT_EQ(EncodeDate(y, m, day), std::trunc(d));
    }
    Word h, n, s, z;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, z);
    EXPECT_EQ((std::vector<Word>{h, n, s, z}), (std::vector<Word>{23, 59, 59, 999}));
    // A fraction that rounds to a whole day is midnight of the next day.
    Word y, m, d;
    // The fraction lies about 9 microseconds short of midnight, less than the millisecond that the
    // parts can hold. Both decoders must round it alike, or the result would be hour 0 of the
    // 28th. 2020 is a leap year, so the next day is the 29th.
    DecodeDate(EncodeDate(2020, 2, 28) + 0.9999999999, y, m, d);
    DecodeTime(EncodeDate(2020, 2, 28) + 0.9999999999, h, n, s, z);
    EXPECT_EQ((std::vector<Word>{y, m, d, h}), (std::vector<Word>{2020, 2, 29, 0}));
}

TEST_F(DateTime, InvalidPartsRaise)
{
    TDateTime v;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
    try {
        EncodeDate(2023, 13, 1);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
    try {
        EncodeTime(1, 60, 0, 0);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to time encode");
    }
}

TEST_F(DateTime, CalendarHelpers)
{
    // 2000 is a leap year because 400 divides it, 1900 is not because only 100 does. Month 0 gives
    // 0 days instead of an error.
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DaysInMonth(2023, 0), 0);
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7); // Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 6, 2)), 1);   // Sunday
    // The value is -5 - 0.5 = -5.5. Its whole part, -5, is five days before a Saturday, hence
    // Monday, which is 2 when Sunday is 1.
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 25) - 0.5), 2); // Monday noon, before the epoch
}

TEST_F(DateTime, ClockIsSettable)
{
    // Three quarters of a day is exact in binary, so the split into date and time can be compared
    // without a tolerance.
    SetClockForTesting([] { return 45000.75; });
    EXPECT_EQ(Now(), 45000.75);
    EXPECT_EQ(Date(), 45000);
    EXPECT_EQ(Time(), 0.75);
    SetClockForTesting({});
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

TEST_F(DateTime, FormatDateTimeSpecifiers)
{
    // Month, day, minute, second and millisecond are all below ten, so padded and unpadded forms
    // differ; hour 14 tells the 24-hour clock from the 12-hour one.
    const TDateTime t = At(2016, 5, 1, 14, 5, 9, 7); // a Sunday
    struct Case {
        const char* format;
        const char* text;
    };
    // A slash in the format stands for the record's date separator, so it prints as a hyphen here.
    // An am/pm marker also changes an h that comes before it: 14 becomes 2, so the whole format
    // must be known before the hour is written.
    const Case cases[] = {
        {"yyyy-mm-dd", "2016-05-01"},
        {"yy/m/d", "16-5-1"},
        {"hh:nn:ss.zzz", "14:05:09.007"},
        {"h:n:s.z", "14:5:9.7"},
        {"hh:mm", "14:05"},      // m after h is minutes
        {"mm/dd hh", "05-01 14"},
        {"ddd dddd", "周日 星期日"},
        {"mmm mmmm", "5月 五月"},
        {"ddddd", "2016-05-01"},
        {"dddddd", "2016年5月1日"},
        {"t|tt", "14:05|14:05:09"},
        {"c", "2016-05-01 14:05:09"},
        {"h:nn am/pm", "2:05 pm"},
        {"h AM/PM", "2 PM"},
        {"h a/p", "2 p"},
        {"hh ampm", "02 下午"},
        {"\"day\" d 'of' m", "day 1 of 5"},
        {"xx[d]", "xx[1]"},
        {"h时mm分", "14时05分"}, // other letters are text and keep m as minutes
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), t), QString::fromUtf8(c.text)) << c.format;
    // On the 12-hour clock hour 0 is written as 12.
    EXPECT_EQ(FormatDateTime("h am/pm", At(2016, 5, 1, 0)), "12 am");
    EXPECT_EQ(FormatDateTime("c", At(2016, 5, 1)), "2016-05-01");
}

TEST_F(DateTime, DateTimeToStrDropsMidnight)
{
    EXPECT_EQ(DateTimeToStr(At(2016, 5, 1)), "2016-05-01");
    EXPECT_EQ(DateTimeToStr(At(2016, 5, 1, 10, 30)), "2016-05-01 10:30:00");
    EXPECT_EQ(DateToStr(At(2016, 5, 1, 10, 30)), "2016-05-01");
    EXPECT_EQ(TimeToStr(At(2016, 5, 1, 10, 30)), "10:30:00");
    String s;
    DateTimeToString(s, "", At(2016, 5, 1, 10, 30));
    EXPECT_EQ(s, "2016-05-01 10:30:00");
    DateTimeToString(s, "yyyymmdd", At(2016, 5, 1));
    EXPECT_EQ(s, "20160501");
}

// Numbers far outside the calendar (a stored date read from a damaged file)
// decode without overflow: the far past as the empty date.
TEST_F(DateTime, FarValuesDecodeWithoutOverflow)
{
    // NaN is among the values, and every comparison with it is false. The test below is therefore
    // written as not greater than zero, which takes in NaN as well as the negative numbers.
    for (const TDateTime value : {-9.4e298, 1e300, -1e10, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        Word y, m, d, h, n, s, ms;
        DecodeDate(value, y, m, d);
        DecodeTime(value, h, n, s, ms);
        if (!(value > 0))
            EXPECT_EQ(y + m + d, 0);
        EXPECT_FALSE(DateTimeToStr(value).isEmpty());
    }
}

TEST_F(DateTime, ReadsTextsByTheRecord)
{
    EXPECT_EQ(StrToDate("2016-05-01"), EncodeDate(2016, 5, 1));
    EXPECT_EQ(StrToDate(" 2016-5-1 "), EncodeDate(2016, 5, 1));
    EXPECT_EQ(StrToTime("10:30"), EncodeTime(10, 30, 0, 0));
    EXPECT_EQ(StrToTime("10:30:15.250"), EncodeTime(10, 30, 15, 250));
    EXPECT_EQ(StrToTime("2:05 PM"), EncodeTime(14, 5, 0, 0));
    // Twelve in the morning is hour 0, so the result is zero and not half a day. The Chinese
    // marker is accepted as well as PM.
    EXPECT_EQ(StrToTime("12:00 上午"), 0);
    EXPECT_EQ(StrToDateTime("2016-05-01 10:30:00"), At(2016, 5, 1, 10, 30));
    EXPECT_EQ(StrToDateTime("2016-05-01"), EncodeDate(2016, 5, 1));
    EXPECT_EQ(StrToDateTime("10:30"), EncodeTime(10, 30, 0, 0));
    // The date is -1 and the quarter day is taken away from it, not added.
    EXPECT_EQ(StrToDateTime("1899-12-29 06:00"), -1.25);

    // Fixes the current year for short dates. The window for two-digit years starts at 2024 - 50 =
    // 1974, so 74 is read as 1974, while 73 would fall before it and becomes 2073.
    SetClockForTesting([] { return EncodeDate(2024, 3, 1); });
    EXPECT_EQ(StrToDate("3-4"), EncodeDate(2024, 3, 4)); // the current year
    EXPECT_EQ(StrToDate("73-1-2"), EncodeDate(2073, 1, 2)); // inside the 50-year window
    EXPECT_EQ(StrToDate("74-1-2"), EncodeDate(1974, 1, 2));

    // Order and separator both come from the record, so the text that was accepted above is now
    // refused.
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    FormatSettings.DateSeparator = u'/';
    EXPECT_EQ(StrToDate("01/05/2016"), EncodeDate(2016, 5, 1));
    EXPECT_EQ(DateToStr(EncodeDate(2016, 5, 1)), "01/05/2016");
    EXPECT_THROW(StrToDate("2016-05-01"), EConvertError);
}

TEST_F(DateTime, BadTextsRaiseTheirTexts)
{
    struct Case {
        TDateTime (*read)(const String&);
        const char* text;
        const char* message;
    };
    // The cases cover a day that does not exist, missing parts, text left over at the end, and an
    // hour above 12 with a PM marker. The message quotes the whole input.
    const Case cases[] = {
        {StrToDate, "2016-02-30", "'2016-02-30' is not a valid date"},
        {StrToDate, "2016-05", "'2016-05' is not a valid date"},
        {StrToDate, "", "'' is not a valid date"},
        {StrToDate, "2016-05-01x", "'2016-05-01x' is not a valid date"},
        {StrToTime, "25:00", "'25:00' is not a valid time"},
        {StrToTime, "10", "'10' is not a valid time"},
        {StrToTime, "13:00 PM", "'13:00 PM' is not a valid time"},
        {StrToDateTime, "2016-05-01 10:", "'2016-05-01 10:' is not a valid date and time"},
    };
    for (const Case& c : cases) {
        try {
            c.read(QString::fromUtf8(c.text));
            ADD_FAILURE() << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    // The 7 is a marker: a failed try must leave the output as it was.
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToDate("x", v));
    EXPECT_EQ(v, 7);
}
