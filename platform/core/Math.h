// Rounding, integer arithmetic that raises, and the random generator.
#pragma once

#include "SysUtils.h"

// Nearest integer, halves to the even neighbour. Values outside the Int64
// range raise EInvalidOp, and so do Trunc's.
Int64 Round(Extended value);
// The integer part, toward zero.
Int64 Trunc(Extended value);
// The integer part as a real value, and the fractional part.
Extended Int(Extended value);
Extended Frac(Extended value);

// number * numerator / denominator in 64 bits, halves rounded away from zero.
// A zero denominator, or a result beyond 32 bits, gives -1.
Integer MulDiv(Integer number, Integer numerator, Integer denominator);

// Integer division and remainder (truncating); a zero divisor raises
// EDivByZero, the one overflowing quotient EIntOverflow.
Int64 Div(Int64 dividend, Int64 divisor);
Int64 Mod(Int64 dividend, Int64 divisor);

// A linear congruential generator: the same seed gives the same sequence.
Extended Random();                // 0 <= result < 1
Integer Random(Integer range);    // 0 <= result < range; 0 when range <= 0
void Randomize();                 // seeds from the clock
Cardinal RandSeed();
void SetRandSeed(Cardinal seed);
