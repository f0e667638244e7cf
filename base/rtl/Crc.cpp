// CRC-32 with eight tables, so the main loop takes 8 bytes per round.
#include "base/rtl/Crc.h"
#include "base/os/win32/exe/Err.h"

#include <cstring>

namespace {
struct CrcTables {
    uint32_t t[8][256];
    constexpr CrcTables() : t() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i;
            for (int k = 0; k < 8; ++k)
                r = (r >> 1) ^ (0xEDB88320u & (0u - (r & 1)));
            t[0][i] = r;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};
}  // namespace

static constexpr CrcTables s_crc;

uint32_t CrcCompute(uint32_t seed, const void* data, uint32_t bytes) {
    ASSERT(data || !bytes);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t r = ~seed;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        uint32_t lo = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        uint32_t hi = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        lo ^= r;
        r = s_crc.t[7][lo & 0xFF] ^ s_crc.t[6][(lo >> 8) & 0xFF] ^ s_crc.t[5][(lo >> 16) & 0xFF] ^
            s_crc.t[4][lo >> 24] ^ s_crc.t[3][hi & 0xFF] ^ s_crc.t[2][(hi >> 8) & 0xFF] ^
            s_crc.t[1][(hi >> 16) & 0xFF] ^ s_crc.t[0][hi >> 24];
    }
    for (; bytes; --bytes, ++p)
        r = (r >> 8) ^ s_crc.t[0][(r ^ *p) & 0xFF];
    return ~r;
}
