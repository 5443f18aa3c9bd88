#pragma once

// Small helpers shared by the benchmark's parts: a monotonic clock, the heap in use, the
// fractions both draws are fed, and medians.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <ctime>
#include <malloc.h>

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// CPU time of this thread, user and kernel: the work done, without the waits for the disk.
inline long long threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Bytes the allocator has handed out and not had back, large mapped blocks included. Both
// ways of doing a job run in this one process, so the difference across a job is its growth.
inline long long heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// The same sequence of fractions in [0, 1) for our draw and for the limit's, so both make
// exactly the same tries.
class Fractions
{
public:
    explicit Fractions(std::uint64_t seed) : m_generator(seed) {}
    double operator()() { return double(m_generator() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 m_generator;
};

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}
