// DXT blocks composed and reduced without decompressing whole textures.
// A texel's colour key is B + 5 G + 3 R (0 .. 439); an encoded block takes
// its endpoints from the texels of the smallest and the largest key.
#include "engine/map/terrain/TrnCodec.h"

#include <cstring>

namespace ITerrain {

// Blends and shrinks 4 x 4 texel blocks while keeping colours as 5:6:5 integers. DxtBlendLayers
// first looks for layers that are wholly opaque or transparent and copies a colour block where it
// can; otherwise Blend decodes the layers, mixes them from the bottom up and encodes the result.
// DxtReduce decodes four blocks, averages them 2 x 2 and uses the same encoder. Nothing is kept
// between calls.
struct Texel {
    int32_t r, g, b;  // 5, 6 and 5 bits
};

static Texel Unpack(uint16_t c) { return {c >> 11, (c >> 5) & 63, c & 31}; }
// Does not mask, so components must be within 5, 6 and 5 bits or they spill into their neighbours.
static uint16_t Pack(const Texel& t) { return (uint16_t)(t.r << 11 | t.g << 5 | t.b); }
static int32_t Key(const Texel& t) { return t.b + 5 * t.g + 3 * t.r; }

// The 16 texels of a DXT1 colour block, with its four-colour palette.
static void Decode(const uint8_t* block, Texel out[16]) {
    uint16_t c0, c1;
    uint32_t indices;
    memcpy(&c0, block, 2);
    memcpy(&c1, block + 2, 2);
    memcpy(&indices, block + 4, 4);
    Texel p[4] = {Unpack(c0), Unpack(c1)};
    // Thirds are rounded: reds 31 and 0 give 21 here and 10 in the next entry. The four-colour
    // palette is used whatever the order of c0 and c1.
    p[2] = {(2 * p[0].r + p[1].r + 1) / 3, (2 * p[0].g + p[1].g + 1) / 3, (2 * p[0].b + p[1].b + 1) / 3};
    p[3] = {(p[0].r + 2 * p[1].r + 1) / 3, (p[0].g + 2 * p[1].g + 1) / 3, (p[0].b + 2 * p[1].b + 1) / 3};
    for (int i = 0; i < 16; ++i)
        out[i] = p[(indices >> (2 * i)) & 3];
}

static void Encode(const Texel in[16], uint8_t* out) {
    int32_t minKey = Key(in[0]), maxKey = minKey;
    int     lo = 0, hi = 0;
    for (int i = 1; i < 16; ++i) {
        int32_t k = Key(in[i]);
        if (k < minKey)
            minKey = k, lo = i;
        // On ties the last texel wins here and the first one above. If all keys are equal, every t
        // is 0 and each texel takes cMin.
        if (k >= maxKey)
            maxKey = k, hi = i;
    }
    int32_t range = maxKey - minKey;
    // s is 3 / range in 16.16 fixed point and offset is about half a step for rounding. For range
    // 30, s is 6553 and offset 5; a key 10 above the minimum gives 15 * 6553 >> 16 = 1.
    int32_t s = range ? (0x30000 / range < 0xffff ? 0x30000 / range : 0xffff) : 1;
    int32_t offset = range ? 0x8000 / s : 0x8000;
    uint16_t cMin = Pack(in[lo]), cMax = Pack(in[hi]);
    // The larger packed value goes first, since DXT1 reads c0 > c1 as four-colour mode. Key order
    // can differ: red 31 has key 93 but packs to 0xF800, while green 20 has key 100 and packs to
    // 0x0280.
    bool     minFirst = cMin >= cMax;
    // t 0 -> Cmin, 3 -> Cmax, 1 -> two thirds Cmin, 2 -> two thirds Cmax.
    static const uint32_t code[2][4] = {{1, 3, 2, 0}, {0, 2, 3, 1}};
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        int32_t t = ((Key(in[i]) - minKey + offset) * s) >> 16;
        t = t < 0 ? 0 : t > 3 ? 3 : t;
        indices |= code[minFirst][t] << (2 * i);
    }
    uint16_t c0 = minFirst ? cMin : cMax, c1 = minFirst ? cMax : cMin;
    memcpy(out, &c0, 2);
    memcpy(out + 2, &c1, 2);
    memcpy(out + 4, &indices, 4);
}

// Two texels share a byte, the even one in the low half.
static uint32_t Alpha(const uint8_t* dxt3, int i) { return (dxt3[i / 2] >> (4 * (i % 2))) & 15; }

static bool AllAlpha(const uint8_t* dxt3, uint8_t value) {
    for (int i = 0; i < 8; ++i)
        if (dxt3[i] != value)
            return false;
    return true;
}

// Layer 0 counts as opaque; its alpha is not read.
static void Blend(const uint8_t* const layers[], int count, uint8_t* out) {
    Texel current[16];
    Decode(layers[0] + 8, current);
    for (int l = 1; l < count; ++l) {
        if (AllAlpha(layers[l], 0))
            continue;
        Texel texels[16];
        Decode(layers[l] + 8, texels);
        for (int i = 0; i < 16; ++i) {
            // Times 17 stretches 0..15 to 0..255. The factor 258 / 65536 then stands for 1 / 255,
            // rounded up so that full weight keeps a value intact: 31 stays 31. Alpha 8 gives 136,
            // and 31 over 0 becomes 16.
            int32_t a = (int32_t)Alpha(layers[l], i) * 17;
            current[i].r = ((a * texels[i].r + (255 - a) * current[i].r) * 258) >> 16;
            current[i].g = ((a * texels[i].g + (255 - a) * current[i].g) * 258) >> 16;
            current[i].b = ((a * texels[i].b + (255 - a) * current[i].b) * 258) >> 16;
        }
    }
    Encode(current, out);
}

// Copying a block unchanged avoids the loss of encoding it again.
void DxtBlendLayers(const uint8_t bottom[16], const uint8_t middle[16], const uint8_t top[16], uint8_t out[8]) {
    if (AllAlpha(top, 0xff)) {
        memcpy(out, top + 8, 8);
        return;
    }
    if (AllAlpha(top, 0)) {
        if (AllAlpha(middle, 0xff))
            memcpy(out, middle + 8, 8);
        else if (AllAlpha(middle, 0))
            memcpy(out, bottom + 8, 8);
        else {
            const uint8_t* layers[] = {bottom, middle};
            Blend(layers, 2, out);
        }
        return;
    }
    // An opaque middle hides the bottom, so blending starts from it.
    if (AllAlpha(middle, 0xff)) {
        const uint8_t* layers[] = {middle, top};
        Blend(layers, 2, out);
    } else {
        const uint8_t* layers[] = {bottom, middle, top};
        Blend(layers, 3, out);
    }
}

void DxtReduce(const uint8_t* const blocks[4], uint8_t out[8]) {
    Texel source[4][16], result[16];
    for (int b = 0; b < 4; ++b)
        Decode(blocks[b], source[b]);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            Texel sum = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = 2 * x + dx, sy = 2 * y + dy;
                    // Treats the four blocks as one 8 x 8 image: sx 7, sy 0 is texel 3 of block 1.
                    const Texel& t = source[(sy / 4) * 2 + sx / 4][(sy % 4) * 4 + sx % 4];
                    sum.r += t.r, sum.g += t.g, sum.b += t.b;
                }
            }
            result[y * 4 + x] = {sum.r >> 2, sum.g >> 2, sum.b >> 2};
        }
    }
    Encode(result, out);
}

}  // namespace ITerrain
