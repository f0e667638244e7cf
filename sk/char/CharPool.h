// A value that regenerates or degenerates over time toward a limit: three of
// them sit in each agent's value pool. Times are milliseconds of the agent
// clock; differences are taken as unsigned milliseconds. Pure computations.
#pragma once
#include <cstdint>

struct CharPool {
    float    value;
    float    max;
    float    rate;    // per second; negative degenerates
    uint32_t timeMs;  // time of value
};

// value 1.0, max 1.0, rate 0, time 0.
void  CharPoolInit(CharPool* pool);
// The value at nowMs: never past max, never below 0 (or below a value that
// was already not positive).
float CharPoolGet(const CharPool* pool, uint32_t nowMs);
void  CharPoolAdvance(CharPool* pool, uint32_t nowMs);
void  CharPoolSetFraction(CharPool* pool, uint32_t nowMs, float fraction);
void  CharPoolSetValue(CharPool* pool, uint32_t nowMs, float value);
// 0 when max is unchanged; keepGap moves the value with the maximum.
uint32_t CharPoolSetMax(CharPool* pool, uint32_t nowMs, uint32_t max, bool keepGap);
// 0 when the rate is unchanged.
uint32_t CharPoolSetRate(CharPool* pool, uint32_t nowMs, float rate);
void     CharPoolSetDelta(CharPool* pool, uint32_t nowMs, float base, float delta, bool floorAtZero);
