// SHA-1 and SHA-256 block functions on the processor's SHA extensions, chosen
// at run time when the processor has them (CPUID leaf 7, EBX bit 29, with
// SSSE3 and SSE4.1). The results equal those of the portable functions.
#include "base/crypt/CptPriv.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>

// 32-bit Windows guarantees only 4-byte stack alignment on entry.
#if defined(__i386__)
#define SHA_NI_FUNC __attribute__((target("sha,sse4.1,ssse3"), force_align_arg_pointer))
#else
#define SHA_NI_FUNC __attribute__((target("sha,sse4.1,ssse3")))
#endif

static bool s_shaNiAllowed = true;

static bool CpuHasShaExtensions() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    bool ssse3 = (c >> 9) & 1, sse41 = (c >> 19) & 1;
    if (!ssse3 || !sse41 || __get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b >> 29) & 1;
}

bool ShaNiAvailable() {
    static const bool s_present = CpuHasShaExtensions();
    return s_present && s_shaNiAllowed;
}

void ShaNiAllow(bool allow) {
    s_shaNiAllowed = allow;
}

#define SHA1_GROUP(f, next)                               \
    prev = abcd;                                          \
    abcd = _mm_sha1rnds4_epu32(abcd, e, f);               \
    e    = _mm_sha1nexte_epu32(prev, next)

SHA_NI_FUNC void ShaNiTransform(uint32_t digest[5], const uint8_t* data, uint32_t blocks, const uint8_t* tail,
                                uint32_t tailBlocks) {
    const __m128i mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)digest), 0x1B);
    __m128i e0   = _mm_set_epi32((int)digest[4], 0, 0, 0);
    // The caller's blocks, then the tail's, with the state in registers.
    for (;; data = tail, blocks = tailBlocks, tailBlocks = 0) {
        for (; blocks; --blocks, data += 64) {
            const __m128i abcdSave = abcd, e0Save = e0;
            // The message groups in four registers, each made just before its
            // rounds over the slot of the group four back.
            __m128i w[4], prev, e;
            for (int g = 0; g < 4; ++g)
                w[g] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(data + 16 * g)), mask);
#define SHA1_NEXT(i)                                                                                      \
    (w[(i) & 3] = _mm_sha1msg2_epu32(                                                                     \
         _mm_xor_si128(_mm_sha1msg1_epu32(w[(i) & 3], w[((i) + 1) & 3]), w[((i) + 2) & 3]), w[((i) + 3) & 3]))
            e = _mm_add_epi32(e0, w[0]);
            SHA1_GROUP(0, w[1]);          SHA1_GROUP(0, w[2]);          SHA1_GROUP(0, w[3]);
            SHA1_GROUP(0, SHA1_NEXT(4));  SHA1_GROUP(0, SHA1_NEXT(5));  SHA1_GROUP(1, SHA1_NEXT(6));
            SHA1_GROUP(1, SHA1_NEXT(7));  SHA1_GROUP(1, SHA1_NEXT(8));  SHA1_GROUP(1, SHA1_NEXT(9));
            SHA1_GROUP(1, SHA1_NEXT(10)); SHA1_GROUP(2, SHA1_NEXT(11)); SHA1_GROUP(2, SHA1_NEXT(12));
            SHA1_GROUP(2, SHA1_NEXT(13)); SHA1_GROUP(2, SHA1_NEXT(14)); SHA1_GROUP(2, SHA1_NEXT(15));
            SHA1_GROUP(3, SHA1_NEXT(16)); SHA1_GROUP(3, SHA1_NEXT(17)); SHA1_GROUP(3, SHA1_NEXT(18));
            SHA1_GROUP(3, SHA1_NEXT(19));
#undef SHA1_NEXT
            prev = abcd;
            abcd = _mm_sha1rnds4_epu32(abcd, e, 3);
            e0   = _mm_sha1nexte_epu32(prev, e0Save);
            abcd = _mm_add_epi32(abcd, abcdSave);
        }
        if (!tailBlocks)
            break;
    }
    _mm_storeu_si128((__m128i*)digest, _mm_shuffle_epi32(abcd, 0x1B));
    digest[4] = (uint32_t)_mm_extract_epi32(e0, 3);
}

SHA_NI_FUNC void Sha256NiTransform(uint32_t state[8], const uint8_t* data, uint32_t blocks, const uint8_t* tail,
                                   uint32_t tailBlocks) {
    const __m128i mask = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i tmp    = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)&state[0]), 0xB1); // CDAB
    __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)&state[4]), 0x1B); // EFGH
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);                                     // ABEF
    state1         = _mm_blend_epi16(state1, tmp, 0xF0);                                  // CDGH
    for (;; data = tail, blocks = tailBlocks, tailBlocks = 0) {
        for (; blocks; --blocks, data += 64) {
            const __m128i save0 = state0, save1 = state1;
            // The round constants are read from memory beside each use: kept
            // in registers they would be loaded and spilled on every call.
            const uint32_t* roundK = SHA256_K;
            __asm__("" : "+r"(roundK));
            __m128i w[4];
            // Unrolled whole, so that the four message words stay in registers.
#pragma GCC unroll 16
            for (int i = 0; i < 16; ++i) {
                __m128i m;
                if (i < 4)
                    m = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(data + 16 * i)), mask);
                else
                    m = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w[i & 3], w[(i + 1) & 3]),
                                                           _mm_alignr_epi8(w[(i + 3) & 3], w[(i + 2) & 3], 4)),
                                             w[(i + 3) & 3]);
                w[i & 3]  = m;
                __m128i k = _mm_add_epi32(m, _mm_load_si128((const __m128i*)&roundK[4 * i]));
                state1    = _mm_sha256rnds2_epu32(state1, state0, k);
                state0    = _mm_sha256rnds2_epu32(state0, state1, _mm_shuffle_epi32(k, 0x0E));
            }
            state0 = _mm_add_epi32(state0, save0);
            state1 = _mm_add_epi32(state1, save1);
        }
        if (!tailBlocks)
            break;
    }
    tmp    = _mm_shuffle_epi32(state0, 0x1B);    // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1);    // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0); // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8);    // HGFE
    _mm_storeu_si128((__m128i*)&state[0], state0);
    _mm_storeu_si128((__m128i*)&state[4], state1);
}

#else

bool ShaNiAvailable() { return false; }
void ShaNiAllow(bool) {}
void ShaNiTransform(uint32_t[5], const uint8_t*, uint32_t, const uint8_t*, uint32_t) {}
void Sha256NiTransform(uint32_t[8], const uint8_t*, uint32_t, const uint8_t*, uint32_t) {}

#endif
