// Image files written in code for the front end and loader tests, and a copy
// of bytes that ends right at a page that cannot be read.
#pragma once
#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "engine/gr/img/Img.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace grfix {

// The lines logged since the queue was last read.
inline std::vector<std::wstring> ReadLog(LogQueue* log) {
    std::vector<std::wstring> lines;
    uint32_t                  severity;
    while (const wchar_t* text = LogQueueRead(log, &severity))
        lines.push_back(text);
    return lines;
}

inline std::vector<uint8_t> Bytes(const TArray<uint8_t>& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

// A DXT1 ATEX file of `levels` levels (0 = the full chain); block i of every
// level holds the words {seed + i, mixed indices}, so nothing compresses.
inline std::vector<uint8_t> Atex(Coord2u dims, uint32_t levels, uint32_t seed = 0x1234, EGrFormat format = GR_FORMAT_DXT1) {
    uint32_t n = levels ? levels : ImgCalcLevelCount(dims);
    ImgBits  bits = ImgMemAlloc(format, dims, n, nullptr);
    for (uint32_t l = 0; l < n; ++l) {
        uint32_t bytes = ImgCalcFormatLevelSize(format, dims, l);
        for (uint32_t i = 0; i * 8 < bytes; ++i) {
            uint32_t words[2] = {seed + i, (i + 1) * 2654435761u ^ seed};
            memcpy(bits[l] + i * 8, words, 8);
        }
    }
    TArray<uint8_t> out;
    bool ok = ImgAtexEncode(bits, format, dims, n, IMG_ATEX_MAGIC, &out);
    MemFree(bits);
    return ok ? Bytes(out) : std::vector<uint8_t>();
}

// A one-level PCX (P 8 with `palette`, or RGB 888 when palette is null) of
// pixels i * 37 (per byte).
inline std::vector<uint8_t> Pcx(Coord2u dims, const uint32_t* palette, bool dcx = false, uint32_t levels = 1) {
    EGrFormat format = palette ? GR_FORMAT_P8 : GR_FORMAT_RGB888;
    uint32_t* pal = nullptr;
    ImgBits   bits = ImgMemAlloc(format, dims, levels, palette ? &pal : nullptr);
    if (pal)
        memcpy(pal, palette, IMG_PALETTE_BYTES);
    for (uint32_t l = 0; l < levels; ++l) {
        uint32_t bytes = ImgCalcFormatLevelSize(format, dims, l);
        for (uint32_t i = 0; i < bytes; ++i)
            bits[l][i] = (uint8_t)(i * 37 + l);
    }
    TArray<uint8_t> out;
    bool ok = dcx ? ImgDcxEncode(bits, pal, format, dims, levels, &out) : ImgPcxEncode(bits, pal, format, dims, levels, &out);
    MemFree(bits);
    return ok ? Bytes(out) : std::vector<uint8_t>();
}

// The bytes copied to the end of a readable area followed by a page that
// cannot be read.
struct Guarded {
    uint8_t* base = nullptr;
    size_t   span = 0;
    uint8_t* data = nullptr;
    explicit Guarded(const std::vector<uint8_t>& bytes) {
        span = (bytes.size() / 4096 + 2) * 4096;
        base = (uint8_t*)VirtualAlloc(nullptr, span, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        DWORD old;
        if (!base || !VirtualProtect(base + span - 4096, 4096, PAGE_NOACCESS, &old))
            return;
        data = base + span - 4096 - bytes.size();
        if (!bytes.empty())
            memcpy(data, bytes.data(), bytes.size());
    }
    ~Guarded() {
        if (base)
            VirtualFree(base, 0, MEM_RELEASE);
    }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
};

}  // namespace grfix
