// Text colour ramps: for each coverage level the finished pixel in a
// destination format, plain and over 16 levels of a black shadow. Ramps are
// shared by key (format, colour, four thresholds) and freed after 6000
// frames without use.
#include "engine/gr/fnt/Fnt.h"

#include "base/os/Err.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Builds and caches tables that turn a coverage byte into a finished pixel. FontRampGet looks its
// key up in s_ramps, has BuildRamp fill a new table when the key is absent, and resets the ramp's
// age; FontRampPurge does the ageing and the freeing. FontRampSetConverter must run before the
// first FontRampGet, and a ramp that is already built keeps the pixels its converter gave it then.
struct RampKey {
    uint32_t format;
    uint32_t color;
    uint8_t  levels[4];  // alpha low, alpha high, colour mid, colour high
    bool operator==(const RampKey& o) const {
        return format == o.format && color == o.color && memcmp(levels, o.levels, 4) == 0;
    }
};

// Adds up the format, the colour bytes and the thresholds, so keys holding the same bytes in
// another order collide; the full comparison in RampKey tells them apart.
struct RampKeyHash {
    size_t operator()(const RampKey& k) const {
        uint32_t h = k.format;
        for (uint32_t i = 0; i < 4; ++i)
            h += ((k.color >> (8 * i)) & 0xff) + k.levels[i];
        return h;
    }
};

struct CFontRamp {
    uint32_t m_ramp[FONT_RAMP_ENTRIES];
    uint32_t age;
};

FontColorConverter                                                   s_converter;
std::unordered_map<RampKey, std::unique_ptr<CFontRamp>, RampKeyHash> s_ramps;

uint32_t Argb(uint32_t a, const uint32_t c[3]) { return a << 24 | c[2] << 16 | c[1] << 8 | c[0]; }

void BuildRamp(CFontRamp* ramp, EGrFormat format, uint32_t color, const uint8_t lv[4]) {
    uint32_t a0 = lv[0], a1 = lv[1], c0 = lv[2], c1 = lv[3];
    uint32_t text[3] = {color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff};  // B, G, R
    uint32_t alpha = color >> 24;
    uint32_t dark[3], bright[3];
    // The dark shade scales the text colour by a1 / c0, capped at 1: a channel of 200 with a1 = 64
    // and c0 = 128 gives 100. A c0 of 0 would divide by zero, so the colour then stays as it is.
    for (uint32_t i = 0; i < 3; ++i)
        dark[i] = c0 ? text[i] * std::min(a1, c0) / c0 : text[i];
    // Each bright channel is 5/3 of itself plus a third of the larger other one, capped at 255:
    // pure red keeps red at 255 and lifts blue and green to 85.
    bright[0] = std::min(255u, (std::max(text[2], text[1]) + 5 * text[0]) / 3);
    bright[1] = std::min(255u, (std::max(text[2], text[0]) + 5 * text[1]) / 3);
    bright[2] = std::min(255u, (std::max(text[1], text[0]) + 5 * text[2]) / 3);

    uint32_t levelAlpha[256], levelColor[256][3];
    for (uint32_t v = 0; v < 256; ++v) {
        // The two outer tests catch every v when a1 <= a0, so the division never sees zero. With
        // a0 = 16, a1 = 48 and alpha 255, v = 32 gives 16 * 255 / 32 = 127.
        levelAlpha[v] = v <= a0 ? 0 : v >= a1 ? alpha : (v - a0) * alpha / (a1 - a0);
        for (uint32_t i = 0; i < 3; ++i) {
            int32_t c;
            if (v <= a1)
                c = (int32_t)dark[i];
            else if (v <= c0)
                c = (int32_t)dark[i] + ((int32_t)text[i] - (int32_t)dark[i]) * (int32_t)(v - a1) / (int32_t)(c0 - a1);
            else if (v < c1)
                c = (int32_t)text[i] + ((int32_t)bright[i] - (int32_t)text[i]) * (int32_t)(v - c0) / (int32_t)(c1 - c0);
            else
                c = (int32_t)bright[i];
            levelColor[v][i] = (uint32_t)c;
        }
        ramp->m_ramp[FONT_RAMP_NORMAL + v] = s_converter(format, Argb(levelAlpha[v], levelColor[v]));
    }
    // Shadow strengths step by 16 and each takes a row of 256 entries, so s = 32 starts 512
    // entries into the block.
    for (uint32_t s = 0; s < 256; s += 16) {
        uint32_t shadow = levelAlpha[s];
        uint32_t* row = ramp->m_ramp + FONT_RAMP_BLENDED_BLACK + 16 * s;
        for (uint32_t v = 0; v < 256; ++v) {
            uint32_t a = levelAlpha[v];
            // Text over black: shadow 128 and text 128 combine to 255 - 63 = 192. Black adds no
            // colour, so a channel of 240 becomes 240 * 128 / 192 = 160.
            uint32_t combined = 255 - (255 - shadow) * (255 - a) / 255;
            uint32_t c[3];
            for (uint32_t i = 0; i < 3; ++i)
                c[i] = combined ? levelColor[v][i] * a / combined : levelColor[v][i];
            row[v] = s_converter(format, Argb(combined, c));
        }
    }
}

}  // namespace

void FontRampSetConverter(FontColorConverter converter) { s_converter = converter; }

const uint32_t* FontRampGet(EGrFormat format, const uint32_t* color, const uint8_t alphaLevels[2],
                            const uint8_t colorLevels[2]) {
    ASSERT(s_converter);
    RampKey key = {(uint32_t)format, *color, {alphaLevels[0], alphaLevels[1], colorLevels[0], colorLevels[1]}};
    std::unique_ptr<CFontRamp>& slot = s_ramps[key];
    if (!slot) {
        slot.reset(new CFontRamp);
        BuildRamp(slot.get(), format, key.color, key.levels);
    }
    slot->age = 0;
    // The table is on the heap, so the pointer survives rehashing of the map, but not a purge that
    // erases this ramp.
    return slot->m_ramp;
}

void FontRampPurge(bool all) {
    if (all) {
        s_ramps.clear();
        return;
    }
    for (auto it = s_ramps.begin(); it != s_ramps.end();) {
        // Age counts purge calls since the last FontRampGet, so the 6001st call in a row without a
        // use erases the ramp.
        if (++it->second->age >= 6001)
            it = s_ramps.erase(it);
        else
            ++it;
    }
}

uint32_t FontRampCount() { return (uint32_t)s_ramps.size(); }
