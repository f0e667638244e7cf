// Pixels of the model tests' device read-backs: a texture of four colours
// whose place in a picture shows how it was turned, and colour comparisons.
#pragma once
#include "engine/gr/img/Img.h"
#include "base/os/Mem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// Four 565 colours, one per 4 x 4 block of an 8 x 8 texture: top left, top
// right, bottom left, bottom right.
constexpr uint16_t QUADRANTS[4] = {0xF800, 0x07E0, 0x001F, 0xFFE0};

inline uint32_t Expand565(uint16_t c) {
    const uint32_t r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

inline std::vector<uint8_t> FourColourTexture() {
    const Coord2u dims{8, 8};
    ImgBits bits = ImgMemAlloc(GR_FORMAT_DXT1, dims, 1, nullptr);
    for (uint32_t block = 0; block < 4; ++block) {
        const uint16_t words[4] = {QUADRANTS[block], QUADRANTS[block], 0, 0};
        memcpy(bits[0] + block * 8, words, 8);
    }
    TArray<uint8_t> out;
    EXPECT_TRUE(ImgAtexEncode(bits, GR_FORMAT_DXT1, dims, 1, IMG_ATEX_MAGIC, &out));
    MemFree(bits);
    return std::vector<uint8_t>(out.begin(), out.end());
}

// The blend of src over dst by alpha (0..255), per channel, rounded.
inline uint32_t Blend(uint32_t src, uint32_t dst, uint32_t alpha) {
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// Every channel within 4.
inline bool Near(uint32_t a, uint32_t b) {
    for (uint32_t shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 4) return false;
    return true;
}

