// Spacing profiles and the pen that sets letters tightly: each letter is
// placed as far left as its four zones allow against the zones of the text
// set so far.
#include "engine/gr/fnt/Fnt.h"

#include <algorithm>

// Measures the ink of a glyph in four horizontal zones and uses it to move letters together.
// Compute or InitFull fills a profile; for each letter Place finds the position and Commit then
// pushes the zone edges past it, so the two must run in that order. The pen's base holds the
// letter's position between them.
void CFontGlyphProfile::InitFull(uint32_t glyphWidth, uint32_t) {
    for (uint32_t i = 0; i < 4; ++i) {
        left[i] = 0;
        width[i] = glyphWidth;
    }
    computed = 0;
}

void CFontGlyphProfile::Compute(CFontRleReader* reader, uint32_t top, uint32_t bottom, uint8_t threshold) {
    uint32_t height = reader->Height(), imageWidth = reader->Width();
    uint32_t cell = top + height + bottom;
    uint32_t lo[4], hi[4];
    for (uint32_t i = 0; i < 4; ++i) {
        lo[i] = 0xffffffffu;
        hi[i] = 0;
    }
    for (uint32_t r = 0; r < height; ++r) {
        // A glyph taller than its cell counts its lower rows in zone 3.
        uint32_t zone = std::min(3u, 4 * (top + r) / cell);
        // Faint pixels must be read too, or the reader would fall out of step with r and c.
        for (uint32_t c = 0; c < imageWidth; ++c) {
            uint8_t v = 0;
            reader->ReadPixel(&v);
            if (v >= threshold) {
                lo[zone] = std::min(lo[zone], c);
                hi[zone] = std::max(hi[zone], c);
            }
        }
    }
    for (uint32_t i = 0; i < 4; ++i) {
        left[i] = lo[i];
        // Width 0 marks a zone without ink; its left value is then meaningless and must not be
        // used.
        width[i] = lo[i] == 0xffffffffu ? 0 : hi[i] - lo[i] + 1;
    }
    computed = 1;
}

void CFontPen::Init(uint32_t value) {
    base = value;
    for (uint32_t& z : zone)
        z = value;
}

// Blank space starts right of the furthest zone and levels all zones, so the next letter cannot
// tuck back across it.
uint32_t CFontPen::AdvanceBlank(uint32_t width) {
    uint32_t m = base;
    for (uint32_t z : zone)
        m = std::max(m, z);
    Init(m + width);
    return m;
}

uint32_t CFontPen::Place(const CFontGlyphProfile& p, uint32_t gap, bool force) {
    if (!p.computed && !force) {
        // Without a profile the letter is placed by base and zone 0 alone.
        base = std::max(base, zone[0]) + gap;
        return base;
    }
    uint32_t b = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        if (!p.width[i])
            continue;
        // Ink starting 4 pixels in may sit at 36 when the zone ends at 40. An offset larger than
        // the edge is not subtracted, as the unsigned result would wrap.
        uint32_t required = p.left[i] <= zone[i] ? zone[i] - p.left[i] : zone[i];
        base = std::max(base, required);
        b = std::max(b, p.left[i] + p.width[i]);
    }
    base += gap;
    // Limits the overlap to a third of the letter's right extent, in every zone: extent 30 and an
    // edge at 50 keep base at 40 or more.
    b /= 3;
    for (uint32_t j = 0; j < 4; ++j) {
        if (zone[j] >= b)
            base = std::max(base, zone[j] - b);
    }
    return base;
}

uint32_t CFontPen::Commit(const CFontGlyphProfile& p, uint32_t spacing) {
    base += spacing;
    uint32_t result = base;
    if (p.computed) {
        for (uint32_t i = 0; i < 4; ++i) {
            // A zone without ink still moves up to base, so later letters cannot slide far back
            // under this one.
            uint32_t edge = (p.width[i] ? p.left[i] + p.width[i] : 0) + base;
            zone[i] = std::max(edge, zone[i] + spacing);
            result = std::max(result, zone[i]);
        }
        return result;
    }
    // An unprofiled glyph counts as a solid block, so all four zones end at the same edge.
    result = base + p.width[0];
    uint32_t value = std::max(result, zone[0] + spacing);
    for (uint32_t& z : zone)
        z = value;
    return value;
}
