#include "Math.h"

#include <QDateTime>
#include <cmath>

namespace {

Cardinal Seed = 0;

Cardinal NextSeed()
{
    Seed = Seed * 0x08088405u + 1u;
    return Seed;
}

// Whole values in [-2^63, 2^63) fit Int64; the bounds are exact in Extended.
// llrint converts a whole value exactly, without the FPU mode switches of a
// truncating cast.
Int64 ToInt64(Extended whole)
{
    if (!(whole >= -0x1p63L && whole < 0x1p63L))
        throw EInvalidOp();
    return std::llrint(whole);
}

} // namespace

// rint rounds as nearbyint does (half to even) without saving the FPU state.
Int64 Round(Extended value) { return ToInt64(std::rint(value)); }
Int64 Trunc(Extended value) { return ToInt64(std::trunc(value)); }
Extended Int(Extended value) { return std::trunc(value); }
Extended Frac(Extended value) { return value - std::trunc(value); }

Integer MulDiv(Integer number, Integer numerator, Integer denominator)
{
    if (denominator == 0)
        return -1;
    const Int64 product = Int64(number) * numerator;
    Int64 quotient = product / denominator;
    const Int64 remainder = product % denominator;
    if (2 * std::abs(remainder) >= std::abs(Int64(denominator)))
        quotient += (product < 0) == (denominator < 0) ? 1 : -1;
    if (quotient < INT32_MIN || quotient > INT32_MAX)
        return -1;
    return Integer(quotient);
}

Int64 Div(Int64 dividend, Int64 divisor)
{
    if (divisor == 0)
        throw EDivByZero();
    if (dividend == INT64_MIN && divisor == -1)
        throw EIntOverflow();
    return dividend / divisor;
}

Int64 Mod(Int64 dividend, Int64 divisor)
{
    if (divisor == 0)
        throw EDivByZero();
    return divisor == -1 ? 0 : dividend % divisor;
}

Extended Random() { return Extended(NextSeed()) / 0x1p32L; }

Integer Random(Integer range)
{
    if (range <= 0)
        return 0;
    return Integer((UInt64(NextSeed()) * UInt64(range)) >> 32);
}

void Randomize() { Seed = Cardinal(QDateTime::currentMSecsSinceEpoch()); }

Cardinal RandSeed() { return Seed; }

void SetRandSeed(Cardinal seed) { Seed = seed; }
