// CRC-32, reflected polynomial 0xEDB88320.
//
// Large buffers are cut into three lanes whose CRCs run interleaved (three
// independent chains keep the processor busy), eight bytes per round with
// eight tables; the lane CRCs are then joined by multiplying the earlier one
// by x^(8 * lane bytes) modulo the polynomial. The rest goes byte by byte.
// Where the processor multiplies carry-less (PCLMULQDQ, chosen at run time),
// whole 16-byte pieces of 64 bytes or more are folded with it instead, four
// 128-bit lanes at a time, and reduced to 32 bits by Barrett reduction.
#include "base/rtl/Crc.h"
#include "base/os/Err.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define CRC_CARRYLESS 1
// 32-bit Windows guarantees only 4-byte stack alignment on entry.
#define CRC_CARRYLESS_INLINE __attribute__((target("pclmul,sse2"))) static inline
#if defined(__i386__)
#define CRC_CARRYLESS_FUNC __attribute__((target("pclmul,sse2"), force_align_arg_pointer))
#else
#define CRC_CARRYLESS_FUNC __attribute__((target("pclmul,sse2")))
#endif
#endif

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

#ifdef CRC_CARRYLESS
static bool s_carrylessAllowed = true;

static bool CpuHasCarryless() {
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && ((c >> 1) & 1) && ((d >> 26) & 1);  // PCLMULQDQ, SSE2
}

static bool CarrylessAvailable() {
    static const bool s_present = CpuHasCarryless();
    return s_present && s_carrylessAllowed;
}

// x folded over 128 bits by the constants in k, added to next.
CRC_CARRYLESS_INLINE __m128i CrcFoldInto(__m128i x, __m128i k, __m128i next) {
    __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), next), low);
}

// The raw register r continued over bytes (at least 64, a multiple of 16).
CRC_CARRYLESS_FUNC static uint32_t CrcFold(uint32_t r, const uint8_t* p, uint32_t bytes) {
    // x^(k * 32 - 1) modulo the polynomial, bit-reflected, for the fold
    // distances 512 + 64 / 512 (k1, k2), 128 + 64 / 128 (k3, k4) and 64 (k5);
    // the polynomial and its Barrett quotient x^64 / P.
    alignas(16) static const uint64_t k1k2[2] = {0x0154442bd4ull, 0x01c6e41596ull};
    alignas(16) static const uint64_t k3k4[2] = {0x01751997d0ull, 0x00ccaa009eull};
    alignas(16) static const uint64_t k5k0[2] = {0x0163cd6124ull, 0};
    alignas(16) static const uint64_t poly[2] = {0x01db710641ull, 0x01f7011641ull};
    __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(r)));
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    p += 64;
    bytes -= 64;
    for (; bytes >= 64; p += 64, bytes -= 64) {
        __m128i l1 = _mm_clmulepi64_si128(x1, k, 0x00), l2 = _mm_clmulepi64_si128(x2, k, 0x00);
        __m128i l3 = _mm_clmulepi64_si128(x3, k, 0x00), l4 = _mm_clmulepi64_si128(x4, k, 0x00);
        x1 = _mm_clmulepi64_si128(x1, k, 0x11);
        x2 = _mm_clmulepi64_si128(x2, k, 0x11);
        x3 = _mm_clmulepi64_si128(x3, k, 0x11);
        x4 = _mm_clmulepi64_si128(x4, k, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, l1), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, l2), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, l3), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, l4), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
    }
    // Four lanes into one, then the remaining 16-byte pieces.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = CrcFoldInto(x1, k, x2);
    x1 = CrcFoldInto(x1, k, x3);
    x1 = CrcFoldInto(x1, k, x4);
    for (; bytes >= 16; p += 16, bytes -= 16)
        x1 = CrcFoldInto(x1, k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    // 128 bits to 64, then Barrett reduction to 32.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2);
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

void CrcAllowCarryless(bool allow) {
    s_carrylessAllowed = allow;
}
#else
void CrcAllowCarryless(bool) {}
#endif

uint32_t CrcCompute(uint32_t seed, const void* data, uint32_t bytes) {
    ASSERT(data || !bytes);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t r = ~seed;
#ifdef CRC_CARRYLESS
    if (bytes >= 64 && CarrylessAvailable()) {
        uint32_t whole = bytes & ~15u;
        r = CrcFold(r, p, whole);
        p += whole;
        bytes -= whole;
    }
#endif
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
