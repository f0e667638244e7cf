// Coverage statistics of glyph streams, from which a font chooses the
// thresholds of its colour ramps.
#include "engine/gr/fnt/Fnt.h"

#include "base/os/Err.h"

#include <cstring>

// Counts how many pixels of a run of back-to-back glyph streams have each coverage value, then
// picks values from those counts. FontHistMode and FontHistPercentile read the counters that
// FontHistBuild fills, over an inclusive range.
void FontHistBuild(uint32_t counters[256], const uint8_t* begin, const uint8_t* end) {
    memset(counters, 0, 256 * sizeof(uint32_t));
    const uint8_t* compressed = begin;
    while (compressed < end) {
        CFontRleReader reader;
        reader.Open(compressed);
        uint8_t  value;
        uint32_t count;
        while (reader.ReadSpan(&value, &count))
            counters[value] += count;
        compressed = reader.GetEnd();
        ASSERT(compressed <= end);
    }
}

uint8_t FontHistMode(const uint32_t counters[256], uint32_t first, uint32_t last) {
    ASSERT(first <= last && last < 256);
    uint32_t best = first;
    for (uint32_t v = first + 1; v <= last; ++v) {
        // The strict comparison lets the lowest value win a tie.
        if (counters[v] > counters[best])
            best = v;
    }
    return (uint8_t)best;
}

uint8_t FontHistPercentile(const uint32_t counters[256], uint32_t first, uint32_t last, uint32_t percent) {
    ASSERT(first <= last && last < 256);
    uint32_t total = 0;
    for (uint32_t v = first; v <= last; ++v)
        total += counters[v];
    if (!total)
        return (uint8_t)first;
    // Large totals are divided first, as 100 * total would overflow 32 bits.
    uint32_t target = total >= 42949672u ? percent * (total / 100) : percent * total / 100;
    for (uint32_t v = first; v <= last; ++v) {
        // Counts 10, 30, 60 at 50 percent: the target 50 drops to 40, then 10, and lands in the
        // third value.
        if (target < counters[v])
            return (uint8_t)v;
        target -= counters[v];
    }
    return (uint8_t)last;
}
