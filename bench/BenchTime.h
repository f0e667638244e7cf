// Timing helpers the benchmarks share.
#pragma once
#include <chrono>
#include <cstdint>

// Seconds on the steady clock.
inline double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs fn repeatedly for about the given time after one warm-up call;
// returns runs per second.
template <class F>
double Rate(F fn, double minSeconds = 0.4) {
    fn();
    uint32_t runs  = 0;
    double   start = Seconds(), now;
    do {
        fn();
        ++runs;
        now = Seconds();
    } while (now - start < minSeconds);
    return runs / (now - start);
}
