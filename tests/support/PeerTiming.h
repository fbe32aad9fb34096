#pragma once
// Timing of a benchmark's peer in the same run: the peer runs as many times as the benchmark
// itself did, right after it.
#include <chrono>
#include <cstdint>

namespace Vorn
{

// Seconds per run of fn over runs runs.
template <typename Fn>
double SecondsPerRun(int64_t runs, Fn fn)
{
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < runs; ++i)
        fn();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / double(runs);
}

} // namespace Vorn
