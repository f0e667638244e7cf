// CRC-32, reflected polynomial 0xEDB88320.
//
// Large buffers are cut into three lanes whose CRCs run interleaved (three
// independent chains keep the processor busy), eight bytes per round with
// eight tables; the lane CRCs are then joined by multiplying the earlier one
// by x^(8 * lane bytes) modulo the polynomial. The rest goes byte by byte.
#include "base/rtl/Crc.h"
#include "base/os/win32/exe/Err.h"

constexpr uint32_t POLY = 0xEDB88320u;
constexpr uint32_t SLICES = 8;
constexpr uint32_t LANES = 3;
constexpr uint32_t LANE_MIN = 1024;  // below this per lane one chain is as fast

namespace {
struct CrcTables {
    uint32_t t[SLICES][256];
    uint32_t x2n[32];  // x^(2^k) modulo the polynomial, bit-reflected

    static constexpr uint32_t MultModP(uint32_t a, uint32_t b) {
        uint32_t m = 1u << 31, p = 0;
        for (;;) {
            if (a & m) {
                p ^= b;
                if (!(a & (m - 1)))
                    break;
            }
            m >>= 1;
            b = (b & 1) ? (b >> 1) ^ POLY : b >> 1;
        }
        return p;
    }

    constexpr CrcTables() : t(), x2n() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i;
            for (int k = 0; k < 8; ++k)
                r = (r >> 1) ^ (POLY & (0u - (r & 1)));
            t[0][i] = r;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (uint32_t s = 1; s < SLICES; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
        uint32_t p = 1u << 30;  // x^1
        x2n[0] = p;
        for (uint32_t k = 1; k < 32; ++k)
            x2n[k] = p = MultModP(p, p);
    }
};
}  // namespace

static constexpr CrcTables s_crc;

static inline uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One round of eight bytes on a raw (not complemented) register.
static inline uint32_t Round8(uint32_t r, const uint8_t* p) {
    const auto& t = s_crc.t;
    uint32_t lo = Load32(p) ^ r, hi = Load32(p + 4);
    return t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
           t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
}

// x^(8 * bytes) modulo the polynomial.
static uint32_t ShiftBytes(uint32_t bytes) {
    uint32_t p = 1u << 31;  // x^0
    uint64_t n = uint64_t(bytes) << 3;
    for (uint32_t k = 0; n; n >>= 1, ++k)
        if (n & 1)
            p = CrcTables::MultModP(s_crc.x2n[k & 31], p);
    return p;
}

uint32_t CrcCompute(uint32_t seed, const void* data, uint32_t bytes) {
    ASSERT(data || !bytes);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t r = ~seed;
    uint32_t lane = (bytes / LANES) & ~(SLICES - 1);
    if (lane >= LANE_MIN) {
        // Lanes 1 and 2 start from zero registers; their CRCs are the
        // standard ones of their bytes with the conditioning taken out.
        uint32_t r1 = 0xFFFFFFFFu, r2 = 0xFFFFFFFFu;
        const uint8_t* p1 = p + lane;
        const uint8_t* p2 = p + 2 * lane;
        for (uint32_t done = 0; done < lane; done += SLICES) {
            r = Round8(r, p + done);
            r1 = Round8(r1, p1 + done);
            r2 = Round8(r2, p2 + done);
        }
        uint32_t shift = ShiftBytes(lane);
        uint32_t crc = CrcTables::MultModP(shift, ~r) ^ ~r1;
        crc = CrcTables::MultModP(shift, crc) ^ ~r2;
        r = ~crc;
        p += LANES * lane;
        bytes -= LANES * lane;
    }
    for (; bytes >= SLICES; bytes -= SLICES, p += SLICES)
        r = Round8(r, p);
    for (; bytes; --bytes, ++p)
        r = (r >> 8) ^ s_crc.t[0][(r ^ *p) & 0xFF];
    return ~r;
}
