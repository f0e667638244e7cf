// The value pools of agents (CharPool.h): a pool's value at a time and the
// changes of its value, range and rate.
#include "sk/char/CharPool.h"
#include "base/os/Err.h"

void CharPoolInit(CharPool* pool) {
    pool->value = 1.0f;
    pool->max = 1.0f;
    pool->rate = 0.0f;
    pool->timeMs = 0;
}

float CharPoolGet(const CharPool* pool, uint32_t nowMs) {
    // The unsigned subtraction stays right when the millisecond clock wraps. Value 10 at rate -2
    // after 3000 ms gives 4.
    float v = pool->value + pool->rate * (float)(uint32_t)(nowMs - pool->timeMs) * 0.001f;
    if (v > pool->max)
        return pool->max;
    // A stored value of -5 becomes its own floor: it may rise but sinks no further.
    float floor = pool->value > 0.0f ? 0.0f : pool->value;
    return v < floor ? floor : v;
}

void CharPoolAdvance(CharPool* pool, uint32_t nowMs) {
    // Must precede the new time, or the elapsed span would be zero and its change lost.
    pool->value = CharPoolGet(pool, nowMs);
    pool->timeMs = nowMs;
}

void CharPoolSetFraction(CharPool* pool, uint32_t nowMs, float fraction) {
    ASSERT(fraction <= 1.0f);
    pool->value = fraction * pool->max;
    pool->timeMs = nowMs;
}

void CharPoolSetValue(CharPool* pool, uint32_t nowMs, float value) {
    pool->value = value < pool->max ? value : pool->max;
    pool->timeMs = nowMs;
}

uint32_t CharPoolSetMax(CharPool* pool, uint32_t nowMs, uint32_t range, bool keepGap) {
    ASSERT(range > 0);
    float max = (float)range;
    if (max == pool->max)
        return 0;
    // Settles the elapsed time under the old maximum, which still caps it.
    CharPoolAdvance(pool, nowMs);
    float growth = max - pool->max;
    pool->max = max;
    if (keepGap) {
        // True once the value had reached the old maximum. Otherwise 70 of 100 raised to 120
        // becomes 90, still 30 short.
        if (growth >= max - pool->value)
            pool->value = max;
        else
            pool->value += growth;
    }
    return 1;
}

uint32_t CharPoolSetRate(CharPool* pool, uint32_t nowMs, float rate) {
    if (rate == pool->rate)
        return 0;
    // Without this the new rate would also apply to time already passed.
    CharPoolAdvance(pool, nowMs);
    pool->rate = rate;
    return 1;
}

void CharPoolSetDelta(CharPool* pool, uint32_t nowMs, float base, float delta, bool floorAtZero) {
    pool->timeMs = nowMs;
    // Starts from the caller's base; the pool's previous value is discarded.
    float v = base + delta;
    float floor = base > 0.0f ? 0.0f : base;
    if (v > pool->max)
        pool->value = pool->max;
    else if (floorAtZero && v < floor)
        pool->value = floor;
    else
        pool->value = v;
}
