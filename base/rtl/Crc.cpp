// CRC-32 with sixteen tables: the main loop takes 16 bytes per round (table
// s gives the CRC of a byte followed by s zero bytes), then the rest byte by byte.
#include "base/rtl/Crc.h"
#include "base/os/win32/exe/Err.h"

namespace {
constexpr uint32_t SLICES = 16;
struct CrcTables {
    uint32_t t[SLICES][256];
    constexpr CrcTables() : t() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i;
            for (int k = 0; k < 8; ++k)
                r = (r >> 1) ^ (0xEDB88320u & (0u - (r & 1)));
            t[0][i] = r;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (uint32_t s = 1; s < SLICES; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};
}  // namespace

static constexpr CrcTables s_crc;

static inline uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t CrcCompute(uint32_t seed, const void* data, uint32_t bytes) {
    ASSERT(data || !bytes);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const auto& t = s_crc.t;
    uint32_t r = ~seed;
    for (; bytes >= SLICES; bytes -= SLICES, p += SLICES) {
        uint32_t a = Load32(p) ^ r, b = Load32(p + 4), c = Load32(p + 8), d = Load32(p + 12);
        r = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
            t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
            t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
            t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
    }
    for (; bytes; --bytes, ++p)
        r = (r >> 8) ^ t[0][(r ^ *p) & 0xFF];
    return ~r;
}
