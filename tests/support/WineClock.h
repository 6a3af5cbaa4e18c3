#pragma once
// Milliseconds from the performance counter, for the benchmarks and tests that run under Wine.
#include <windows.h>

inline double NowMs()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / frequency;
}
