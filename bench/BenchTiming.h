// Helpers the benchmarks share: a count given on the command line, a
// steady clock, milliseconds between two of its points, and the median and
// percentiles of measured times.
#pragma once

#include <algorithm>
#include <string>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

// The argument Name followed by a number (e.g. "--rounds=9"), at least
// Least; Default when it is not given.
inline int BenchCount(int argc, char** argv, const char* Name, int Default, int Least = 1)
{
    const std::size_t length = std::strlen(Name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], Name, length) == 0)
            return std::max(Least, std::atoi(argv[i] + length));
    return Default;
}

using TBenchClock = std::chrono::steady_clock;

inline double BenchMilliseconds(TBenchClock::time_point Start, TBenchClock::time_point End)
{
    return std::chrono::duration<double, std::milli>(End - Start).count();
}

// The value below which Fraction of Values lie (0.5: the median).
// The milliseconds Work takes.
template <class F>
double BenchTime(F&& Work)
{
    const auto start = TBenchClock::now();
    Work();
    return BenchMilliseconds(start, TBenchClock::now());
}

inline double BenchPercentile(std::vector<double> Values, double Fraction)
{
    std::sort(Values.begin(), Values.end());
    return Values[std::min(Values.size() - 1, std::size_t(Fraction * double(Values.size())))];
}

inline double BenchMedian(std::vector<double> Values) { return BenchPercentile(std::move(Values), 0.5); }

// One line of a side-by-side comparison: the medians of Ours and Theirs in
// ms and their ratio.
inline void BenchCompare(const std::string& What, const std::vector<double>& Ours, const std::string& Beside,
                         const std::vector<double>& Theirs)
{
    const double a = BenchMedian(Ours), b = BenchMedian(Theirs);
    std::printf("%-36s %9.3f ms   %-34s %9.3f ms   ratio %.2f\n", What.c_str(), a, Beside.c_str(), b, a / b);
}
