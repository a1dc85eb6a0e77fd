/*
 * Checks the functions that treat date and time as one value, on both sides of the epoch. Each
 * value is built from seven parts, taken apart again and compared, so an error in either direction
 * shows. One test replaces the process-wide clock, which the fixture resets afterwards.
 */
#include "DateUtils.h"

#include <gtest/gtest.h>

namespace {

class DateUtils : public ::testing::Test {
protected:
    void TearDown() override { SetClockForTesting({}); }
};

} // namespace

TEST_F(DateUtils, EncodeDecodeRoundTripOnBothSidesOfTheEpoch)
{
    struct Case {
        Word y, m, d, h, n, s, z;
    };
    // 1850 gives a negative number with a time, and the last case sits one millisecond before a
    // new day, where careless rounding would carry over.
    for (const Case& c : {Case{2024, 2, 29, 10, 30, 15, 250}, Case{1850, 7, 4, 6, 0, 0, 0},
                          Case{1900, 1, 1, 0, 0, 0, 0}, Case{9999, 12, 31, 23, 59, 59, 999}}) {
        const TDateTime value = EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.z);
        Case back{};
        DecodeDateTime(value, back.y, back.m, back.d, back.h, back.n, back.s, back.z);
        EXPECT_EQ((std::vector<Word>{back.y, back.m, back.d, back.h, back.n, back.s, back.z}),
                  (std::vector<Word>{c.y, c.m, c.d, c.h, c.n, c.s, c.z}));
        EXPECT_EQ(DateOf(value), EncodeDate(c.y, c.m, c.d));
    }
    // Before the epoch the time counts away from the date.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
}

TEST_F(DateUtils, AnInvalidPartRaisesAndTheTryFormAnswersFalse)
{
    TDateTime value = 7;
    EXPECT_FALSE(TryEncodeDateTime(2023, 2, 29, 0, 0, 0, 0, value));
    EXPECT_FALSE(TryEncodeDateTime(2024, 1, 1, 24, 0, 0, 0, value));
    EXPECT_EQ(value, 7);
    EXPECT_THROW(EncodeDateTime(2023, 2, 29, 0, 0, 0, 0), EConvertError);
}

TEST_F(DateUtils, LocalTimeReadsTheClock)
{
    // 13 March 2024 is a Wednesday. wDayOfWeek counts from Sunday as 0, so it is 3.
    SetClockForTesting([] { return EncodeDateTime(2024, 3, 13, 8, 5, 9, 120); });
    TSystemTime t;
    GetLocalTime(t);
    EXPECT_EQ((std::vector<Word>{t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond,
                                 t.wMilliseconds}),
              (std::vector<Word>{2024, 3, 13, 3, 8, 5, 9, 120}));
}
