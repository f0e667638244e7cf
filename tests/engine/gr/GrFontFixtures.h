// Glyph streams written in code: an encoder of coverage bitmaps, and ranges
// built from bitmaps drawn as text ('#' full, '+' half, '.' empty).
#pragma once
#include "engine/gr/fnt/Fnt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fontfix {

// A list of 4-bit values that Encode fills one entry at a time; Bytes packs it in the end. Each
// entry must stay below 16, or it spills over its neighbour in the packed byte.
struct Nibbles {
    std::vector<uint8_t> n;
    // One nibble holds v below 8; a larger v sets bit 3 as a flag beside its low three bits and
    // puts the rest in a second nibble, so 20 becomes 12, 2. v must be below 128 for that second
    // nibble to fit.
    void Small(uint32_t v) {
        if (v < 8) {
            n.push_back((uint8_t)v);
        } else {
            n.push_back((uint8_t)(8 | (v & 7)));
            n.push_back((uint8_t)(v >> 3));
        }
    }
    // Run lengths are stored less one, with 15 meaning that more follows: 15 gives 14, 16 gives
    // 15, 0 and 40 gives 15, 15, 9. c must be at least 1, as 0 would wrap round.
    void Count(uint32_t c) {
        c -= 1;
        while (c >= 15) {
            n.push_back(15);
            c -= 15;
        }
        n.push_back((uint8_t)c);
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out((n.size() + 1) / 2, 0);
        // The first nibble of a pair is the low half of the byte; an odd count leaves the last
        // high half zero.
        for (size_t i = 0; i < n.size(); ++i)
            out[i / 2] |= (uint8_t)(n[i] << (4 * (i & 1)));
        return out;
    }
};

// The nearest coverage level of a byte.
inline uint32_t Level(uint8_t v) {
    uint32_t best = 0;
    for (uint32_t i = 1; i < 16; ++i) {
        if (std::abs((int)FONT_COVERAGE[i] - v) < std::abs((int)FONT_COVERAGE[best] - v))
            best = i;
    }
    return best;
}

// A stream of a w x h coverage image (levels exactly FONT_COVERAGE values).
inline std::vector<uint8_t> Encode(uint32_t top, uint32_t w, uint32_t h, const std::vector<uint8_t>& pixels) {
    Nibbles out;
    out.Small(top);
    out.Small(w - 1);
    out.Small(h - 1);
    bool twoLevel = true;
    for (uint8_t v : pixels)
        twoLevel = twoLevel && (v == 0 || v == 0xff);
    if (twoLevel) {
        // The first run's level also marks the two-level form. Runs are as long as possible, so
        // levels must alternate and only the counts follow.
        out.n.push_back(pixels[0] ? 15 : 0);
        for (size_t i = 0; i < pixels.size();) {
            size_t j = i;
            while (j < pixels.size() && pixels[j] == pixels[i])
                ++j;
            out.Count((uint32_t)(j - i));
            i = j;
        }
    } else {
        out.n.push_back(1);
        for (size_t i = 0; i < pixels.size();) {
            uint32_t level = Level(pixels[i]);
            out.n.push_back((uint8_t)level);
            size_t j = i + 1;
            // Only the two end levels carry a run count; a pixel of a level between them stands
            // alone.
            if (level == 0 || level == 15) {
                while (j < pixels.size() && pixels[j] == pixels[i])
                    ++j;
                out.Count((uint32_t)(j - i));
            }
            i = j;
        }
    }
    return out.Bytes();
}

struct Glyph {
    uint32_t             top, w, h;
    std::vector<uint8_t> pixels;
};

// rows of '#', '+' (0xa5) and '.'; all rows one width.
inline Glyph Draw(uint32_t top, const std::vector<std::string>& rows) {
    Glyph g{top, (uint32_t)rows[0].size(), (uint32_t)rows.size(), {}};
    for (const std::string& r : rows)
        for (char c : r)
            g.pixels.push_back(c == '#' ? 0xff : c == '+' ? 0xa5 : 0);
    return g;
}

// Streams follow one another in character order with no index, each starting on a whole byte
// because Encode pads its own.
inline std::vector<uint8_t> Range(const std::vector<Glyph>& glyphs) {
    std::vector<uint8_t> out;
    for (const Glyph& g : glyphs) {
        std::vector<uint8_t> s = Encode(g.top, g.w, g.h, g.pixels);
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

}  // namespace fontfix
