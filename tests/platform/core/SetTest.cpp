/*
 * Checks how enumerators map to mask bits, in both directions, and how sets change and combine.
 */
#include "Sets.h"

#include <gtest/gtest.h>

namespace {
enum TColour { clRed, clGreen, clBlue, clGrey };
// Ordinal 40 lies beyond 32 bits, so its bit fits only a 64-bit mask.
enum TWide { wFirst = 0, wHigh = 40 };
using TColours = Set<TColour>;
} // namespace

TEST(Set, MasksFollowOrdinalBitOrder)
{
    EXPECT_EQ(TColours{}.Mask(), 0u);
    EXPECT_EQ((TColours{clRed, clBlue}).Mask(), 0b0101u);
    EXPECT_EQ((TColours{clGrey}).Mask(), 0b1000u);
    EXPECT_EQ((Set<TWide>{wHigh}).Mask(), UInt64(1) << 40);

    const TColours fromMask = TColours::FromMask(0b1010);
    EXPECT_FALSE(fromMask.Contains(clRed));
    EXPECT_TRUE(fromMask.Contains(clGreen));
    EXPECT_FALSE(fromMask.Contains(clBlue));
    EXPECT_TRUE(fromMask.Contains(clGrey));
}

TEST(Set, IncludeExcludeAndOperators)
{
    TColours s;
    // Excluding clGreen, which was never included, must leave the set as it is.
    s.Include(clBlue).Include(clRed).Exclude(clRed).Exclude(clGreen);
    EXPECT_EQ(s, TColours{clBlue});

    const TColours a{clRed, clGreen}, b{clGreen, clBlue};
    EXPECT_EQ(a + b, (TColours{clRed, clGreen, clBlue}));
    EXPECT_EQ(a - b, TColours{clRed});
    EXPECT_EQ(a * b, TColours{clGreen});
    EXPECT_FALSE(a == b);
}
