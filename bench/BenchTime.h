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

// The best rates of two pieces of work measured in turns, so that a noisy
// machine slows both alike: rounds of about minSeconds each.
template <class A, class B>
void RatePair(A ours, B reference, double* oursRate, double* referenceRate, int rounds = 5,
              double minSeconds = 0.12) {
    *oursRate = *referenceRate = 0;
    for (int i = 0; i < rounds; ++i) {
        double a = Rate(ours, minSeconds), b = Rate(reference, minSeconds);
        *oursRate      = a > *oursRate ? a : *oursRate;
        *referenceRate = b > *referenceRate ? b : *referenceRate;
    }
}
