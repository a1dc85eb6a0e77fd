// Timing helpers the benchmarks share: a steady clock, milliseconds between
// two of its points, and the median and percentiles of measured times.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

using TBenchClock = std::chrono::steady_clock;

inline double BenchMilliseconds(TBenchClock::time_point Start, TBenchClock::time_point End)
{
    return std::chrono::duration<double, std::milli>(End - Start).count();
}

// The value below which Fraction of Values lie (0.5: the median).
inline double BenchPercentile(std::vector<double> Values, double Fraction)
{
    std::sort(Values.begin(), Values.end());
    return Values[std::min(Values.size() - 1, std::size_t(Fraction * double(Values.size())))];
}

inline double BenchMedian(std::vector<double> Values) { return BenchPercentile(std::move(Values), 0.5); }
