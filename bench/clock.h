// The benchmarks' clock: the performance counter, in seconds.
#ifndef GLIM_BENCH_CLOCK_H
#define GLIM_BENCH_CLOCK_H

#include <windows.h>

inline double nowSeconds() {
    // The counter's frequency is fixed at boot, so the first call's query serves the later ones.
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    // Dividing as integers would drop the fraction of a second.
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

#endif
