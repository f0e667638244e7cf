// Alpha tables of the 4-bit alpha kernels, built at compile time and checked
// at start-up.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"

namespace {

constexpr ImgAlphaBlendTable BuildBlendTable() {
    ImgAlphaBlendTable t{};
    for (uint32_t a = 0; a < 8; ++a) {
        for (uint32_t v = 0; v < 256; ++v) {
            // The added 8 sets the rounding: v * a = 7 gives 1, 6 gives 0.
            t.rows[a][v] = (v * a + 8) / 15;
            // Taking the remainder makes rows a and 15 - a add up to v exactly, so blending equal
            // values returns them. For v = 7, a = 1 the rows hold 1 and 6; the formula itself
            // would give 7 for row 14.
            t.rows[15 - a][v] = v - t.rows[a][v];
        }
    }
    return t;
}

constexpr ImgAlphaExpandTable BuildExpandTable() {
    ImgAlphaExpandTable t{};
    // Repeats the 4-bit alpha in both nibbles of the top byte: 8 becomes 0x88000000, 15 becomes
    // 0xFF000000.
    for (uint32_t a = 0; a < 16; ++a)
        t.entries[a] = 0x11000000u * a;
    return t;
}

}  // namespace

// Without extern, a const at namespace scope would be local to this file.
extern const ImgAlphaBlendTable g_alphaBlendTable = BuildBlendTable();
extern const ImgAlphaExpandTable g_alphaExpandTable = BuildExpandTable();

namespace {

struct AlphaTableCheck {
    AlphaTableCheck() {
        for (uint32_t alpha = 0; alpha < 8; ++alpha) {
            for (uint32_t value = 0; value < 256; ++value) {
                if (g_alphaBlendTable[alpha][value] != (value * alpha + 0x8) / 0xf)
                    ErrAssert("g_alphaBlendTable[alpha][value] == (value * alpha + 0x8) / 0xf", __FILE__, __LINE__);
                if (g_alphaBlendTable[0xf - alpha][value] != value - g_alphaBlendTable[alpha][value])
                    ErrAssert("g_alphaBlendTable[0xf - alpha][value] == value - g_alphaBlendTable[alpha][value]",
                              __FILE__, __LINE__);
            }
        }
        for (uint32_t alpha = 0; alpha < 16; ++alpha) {
            if (g_alphaExpandTable[alpha] != 0x11000000u * alpha)
                ErrAssert("g_alphaExpandTable[alpha] == 0x11000000 * alpha", __FILE__, __LINE__);
        }
    }
};
// Exists for its constructor, which runs the checks during static initialisation.
const AlphaTableCheck s_alphaTableCheck;

}  // namespace
