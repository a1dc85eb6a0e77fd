/*
 * Pins down the rounding, division and random number rules of the math functions. Round sends ties
 * to the even neighbour, MulDiv sends them away from zero, and Trunc, Div and Mod cut towards
 * zero. Errors are reported in two ways: Round, Div and Mod raise, while MulDiv returns -1.
 */
#include "Math.h"

#include <gtest/gtest.h>

TEST(Round, HalvesToEven)
{
    const std::pair<Extended, Int64> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0},
                                                {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0}, {1E15 + 0.5, 1000000000000000}};
    for (auto [value, expected] : cases)
        EXPECT_EQ(Round(value), expected) << double(value);
    // The largest Int64 is about 9.22E18, so this value has no integer result.
    EXPECT_THROW(Round(1E19), EInvalidOp);
    EXPECT_EQ(Trunc(-3.7), -3);
    EXPECT_EQ(Int(3.7), 3.0L);
    EXPECT_NEAR(double(Frac(-3.75)), -0.75, 1e-15);
}

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    struct Case {
        Integer n, num, den, result;
    };
    // 5 * 1 / 2 is 2.5 and gives 3, and -2.5 gives -3. A zero divisor gives -1, the same number a
    // valid division can give.
    const Case cases[] = {
        {5, 1, 2, 3},   {-5, 1, 2, -3}, {5, -1, 2, -3}, {-5, -1, 2, 3}, {7, 1, 3, 2},
        {8, 1, 3, 3},   {10, 3, 4, 8},  {0, 5, 7, 0},   {1, 1, 0, -1},
        {2000000000, 2000000000, 1000000000, -1}, // 4e9 does not fit
        {2000000000, 3, 4, 1500000000},           // the product needs 64 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.result) << c.n << '*' << c.num << '/' << c.den;
}

TEST(IntegerDivision, ZeroDivisorRaises)
{
    EXPECT_EQ(Div(7, 2), 3);
    EXPECT_EQ(Div(-7, 2), -3);
    EXPECT_EQ(Mod(-7, 2), -1);
    // In C++ this remainder is undefined because the matching quotient overflows, so Mod has to
    // answer it without the plain operator. Div has no quotient that fits and raises instead.
    EXPECT_EQ(Mod(INT64_MIN, -1), 0);
    for (auto op : {Div, Mod}) {
        try {
            op(1, 0);
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.ClassName(), "EDivByZero");
            EXPECT_EQ(e.Message(), "Division by zero");
        }
    }
    EXPECT_THROW(Div(INT64_MIN, -1), EIntOverflow);
}

TEST(Random, SeedRepeatsTheSequence)
{
    SetRandSeed(12345);
    std::vector<Integer> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random(10));
    // This draw comes after twenty integer draws, so the replay must make the same calls in the
    // same order to meet it again.
    const Extended real = Random();
    SetRandSeed(12345);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random(10), first[i]);
    EXPECT_EQ(Random(), real);
    for (int i = 0; i < 1000; ++i) {
        const Extended r = Random();
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 1);
        const Integer n = Random(3);
        ASSERT_TRUE(n >= 0 && n < 3);
    }
    EXPECT_EQ(Random(0), 0);
}
