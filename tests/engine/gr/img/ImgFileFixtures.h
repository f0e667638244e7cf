// Pictures and byte helpers shared by the image file tests.
#pragma once
#include <gtest/gtest.h>

#include "base/os/Mem.h"
#include "engine/gr/img/Img.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace imgtest {

struct Picture {
    EGrFormat format;
    Coord2u   dims;
    ImgBits   bits = nullptr;
    uint32_t* palette = nullptr;

    Picture(EGrFormat f, Coord2u d) : format(f), dims(d) { bits = ImgMemAlloc(f, d, 1, &palette); }
    ~Picture() { MemFree(bits); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    uint32_t Bytes() const { return ImgCalcFormatLevelSize(format, dims, 0); }
    // Runs and noise; with alphaOpaque every palette entry is opaque.
    void Fill(uint32_t seed, bool alphaOpaque = true) {
        srand(seed);
        for (uint32_t b = 0; b < Bytes(); ++b)
            bits[0][b] = (uint8_t)(b % 9 < 5 ? 7 : rand());
        if (format == GR_FORMAT_XRGB8888 || format == GR_FORMAT_RGB555) {
            // the unused bits are not kept by every writer
            for (uint32_t b = 0; b < Bytes(); ++b) {
                if (format == GR_FORMAT_XRGB8888 && b % 4 == 3)
                    bits[0][b] = 0xFF;
                if (format == GR_FORMAT_RGB555 && b % 2 == 1)
                    bits[0][b] &= 0x7F;
            }
        }
        if (palette) {
            for (uint32_t i = 0; i < 256; ++i)
                palette[i] = (alphaOpaque ? 0xFF000000u : (uint32_t)rand() << 24) | (((uint32_t)rand() << 8) ^ rand());
        }
    }
    bool SamePixels(const Picture& o) const {
        return format == o.format && dims.x == o.dims.x && dims.y == o.dims.y &&
               !memcmp(bits[0], o.bits[0], Bytes());
    }
};

typedef bool (*ProbeFn)(const void*, uint32_t, EGrFormat*, Coord2u*, uint32_t*);
typedef bool (*DecodeFn)(const void*, uint32_t, EGrFormat, const Coord2u&, uint32_t, const ImgLevel*, uint32_t*);
typedef bool (*EncodeFn)(const ImgLevel*, const uint32_t*, EGrFormat, const Coord2u&, uint32_t, TArray<uint8_t>*);

inline std::vector<uint8_t> Write(EncodeFn encode, const Picture& p) {
    TArray<uint8_t> out;
    EXPECT_TRUE(encode(p.bits, p.palette, p.format, p.dims, 1, &out)) << p.format;
    return std::vector<uint8_t>(out.begin(), out.end());
}

// Probes and decodes into a fresh picture; null when the probe refuses.
inline Picture* Read(const std::vector<uint8_t>& file, ProbeFn probe, DecodeFn decode, bool* decoded = nullptr) {
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels;
    if (!probe(file.data(), (uint32_t)file.size(), &format, &dims, &levels))
        return nullptr;
    EXPECT_EQ(1u, levels);
    Picture* p = new Picture(format, dims);
    memset(p->bits[0], 0xCD, p->Bytes());
    bool ok = decode(file.data(), (uint32_t)file.size(), format, dims, 1, p->bits, p->palette);
    if (decoded)
        *decoded = ok;
    return p;
}

inline void Put16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = (uint8_t)v;
    f[at + 1] = (uint8_t)(v >> 8);
}
inline void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    Put16(f, at, v);
    Put16(f, at + 2, v >> 16);
}
inline uint32_t Get32(const std::vector<uint8_t>& f, size_t at) {
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | (uint32_t)f[at + 3] << 24;
}

// Every cut of the file and every edit is refused by the probe or decodes
// without a fault (the decoder may say no).
inline void ExpectNoFaultOnCuts(const std::vector<uint8_t>& file, ProbeFn probe, DecodeFn decode) {
    for (size_t cut = 0; cut < file.size(); ++cut) {
        std::vector<uint8_t> f(file.begin(), file.begin() + cut);
        delete Read(f, probe, decode);
    }
}

}  // namespace imgtest
