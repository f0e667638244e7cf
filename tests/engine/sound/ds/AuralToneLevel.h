// The amplitude of one frequency in 16-bit mono samples (Goertzel), for the
// tests that hear a tone come back through a recording.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

inline double AuralToneLevel(const int16_t* s, size_t n, double hz, double rate) {
    double k = 2 * std::cos(2 * 3.14159265358979323846 * hz / rate), s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
        double s0 = s[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(std::max(s1 * s1 + s2 * s2 - k * s1 * s2, 0.0)) / (double)n;
}
