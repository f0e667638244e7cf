// SHA-1 and SHA-256 (FIPS 180-4) over caller memory.
//
// The SHA-1 chaining words live in the caller's digest: five 32-bit words,
// each stored least significant byte first. SHA-256 keeps its state in its
// context and writes the standard big-endian digest.
#include "base/crypt/CptPriv.h"
#include "base/os/Err.h"

#include <cstring>

// Both builds of the product target processors with SSE2 (the toolchain files
// ask for it on 32 bits; it is part of 64-bit x86).
#if !defined(__SSE2__)
#error "the portable block functions need SSE2"
#endif
#include <emmintrin.h>

static inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
static inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One word and one byte swap each (x86 is little-endian): written byte by
// byte, the stores of a whole digest are turned into long vector shuffles.
static inline uint32_t LoadBe32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

static inline void StoreBe32(uint8_t* p, uint32_t v) {
    v = __builtin_bswap32(v);
    memcpy(p, &v, 4);
}

// The padded end of a message for both digests: its last bytes (fewer than
// 64), the byte 0x80, zeros and the message's bit count as a big-endian
// 64-bit number, in one block or, when the count no longer fits, two.
// Returns the number of blocks.
static uint32_t PadTail(uint8_t tail[128], const uint8_t* rest, uint32_t restBytes, uint32_t bitsHi,
                        uint32_t bitsLo) {
    uint32_t end = restBytes < 56 ? 64 : 128;
    if (restBytes)
        memcpy(tail, rest, restBytes);
    tail[restBytes] = 0x80;
    memset(tail + restBytes + 1, 0, end - 8 - restBytes - 1);
    StoreBe32(tail + end - 8, bitsHi);
    StoreBe32(tail + end - 4, bitsLo);
    return end / 64;
}

// ---------------------------------------------------------------------------
// SHA-1

#define SHA_F1(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA_F2(b, c, d) ((b) ^ (c) ^ (d))
// The two terms share no bit: their sum is their union.
#define SHA_F3(b, c, d) (((b) & (c)) + ((d) & ((b) ^ (c))))
// One round; wk[t] is the message word t with the round constant added.
#define SHA_STEP(a, b, c, d, e, f, t)       \
    e += Rotl(a, 5) + f(b, c, d) + wk[t]; \
    b = Rotl(b, 30)
#define SHA_FOUR(f, t, a, b, c, d, e)  \
    SHA_STEP(a, b, c, d, e, f, t);     \
    SHA_STEP(e, a, b, c, d, f, t + 1); \
    SHA_STEP(d, e, a, b, c, f, t + 2); \
    SHA_STEP(c, d, e, a, b, f, t + 3)
// Twenty rounds; beside each four, the schedule words sixteen ahead are made.
#define SHA_TWENTY(f, t)                                    \
    SHA_MAKE(t + 16); SHA_FOUR(f, t, a, b, c, d, e);        \
    SHA_MAKE(t + 20); SHA_FOUR(f, t + 4, b, c, d, e, a);    \
    SHA_MAKE(t + 24); SHA_FOUR(f, t + 8, c, d, e, a, b);    \
    SHA_MAKE(t + 28); SHA_FOUR(f, t + 12, d, e, a, b, c);   \
    SHA_MAKE(t + 32); SHA_FOUR(f, t + 16, e, a, b, c, d)

static const uint32_t SHA1_K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

// 32-bit Windows guarantees only 4-byte stack alignment on entry, and the
// vector words and their spills want 16.
#if defined(__i386__)
#define SHA_VECTOR_FUNC __attribute__((force_align_arg_pointer))
#else
#define SHA_VECTOR_FUNC
#endif

static inline __m128i Rotl1x4(__m128i x) { return _mm_or_si128(_mm_slli_epi32(x, 1), _mm_srli_epi32(x, 31)); }

// Four big-endian words.
static inline __m128i LoadBe32x4(const uint8_t* p) {
    __m128i x = _mm_loadu_si128((const __m128i*)p);
    x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1);
    return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}

static inline __m128i Rotl2x4(__m128i x) { return _mm_or_si128(_mm_slli_epi32(x, 2), _mm_srli_epi32(x, 30)); }

// The rounds read their words back from memory: taking them out of the vector
// registers one lane at a time costs more.
#define SHA_WORDS_STORED() __asm__("" : : "r"(wk) : "memory")
#define SHA1_WORDS_STORED() __asm__("" : : "r"(wk), "r"(w) : "memory")

// Schedule words t..t+3 from the groups before them (x0..x3 the last four,
// x0 oldest; older ones in w). Below word 32 the words follow
// w[t] = rol1(w[t-3] ^ w[t-8] ^ w[t-14] ^ w[t-16]): word t+3 needs word t of
// the same group, so it is mended after the others. From word 32 on, the same
// recurrence applied twice gives w[t] = rol2(w[t-6] ^ w[t-16] ^ w[t-28] ^
// w[t-32]), whose nearest term lies six words back: the four words come out
// at once. Words 0 to 51 are kept in w for those later groups.
#define SHA_MAKE(t)                                                                                       \
    if ((t) < 80) {                                                                                       \
        __m128i next;                                                                                     \
        if ((t) < 32) {                                                                                   \
            __m128i w14 = _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(x0), _mm_castsi128_pd(x1), 1)); \
            __m128i sum = _mm_xor_si128(_mm_xor_si128(x0, w14), _mm_xor_si128(x2, _mm_srli_si128(x3, 4))); \
            next = Rotl1x4(sum);                                                                          \
            next = _mm_xor_si128(next, Rotl1x4(_mm_slli_si128(next, 12)));                                \
        } else {                                                                                          \
            __m128i w6 = _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(x2), _mm_castsi128_pd(x3), 1));  \
            __m128i far = _mm_xor_si128(_mm_load_si128((const __m128i*)(w + ((t) < 32 ? 0 : (t) - 28))),   \
                                        _mm_load_si128((const __m128i*)(w + ((t) < 32 ? 0 : (t) - 32))));  \
            next = Rotl2x4(_mm_xor_si128(_mm_xor_si128(w6, x0), far));                                    \
        }                                                                                                 \
        x0 = x1;                                                                                          \
        x1 = x2;                                                                                          \
        x2 = x3;                                                                                          \
        x3 = next;                                                                                        \
        if ((t) <= 48)                                                                                    \
            _mm_store_si128((__m128i*)(w + ((t) <= 48 ? (t) : 0)), next);                                 \
        _mm_store_si128((__m128i*)(wk + (t)), _mm_add_epi32(next, _mm_set1_epi32((int)SHA1_K[(t) / 20]))); \
        SHA1_WORDS_STORED();                                                                               \
    }

// One block. The message schedule runs four words a step in vector
// registers, each step beside the rounds sixteen words before its own.
SHA_VECTOR_FUNC static void ShaTransformBytes(uint32_t digest[5], const uint8_t* block) {
    alignas(16) uint32_t wk[80];
    alignas(16) uint32_t w[52];  // the words up to 51, for the groups from word 32 on
    __m128i x0 = LoadBe32x4(block), x1 = LoadBe32x4(block + 16);
    __m128i x2 = LoadBe32x4(block + 32), x3 = LoadBe32x4(block + 48);
    const __m128i k0 = _mm_set1_epi32((int)SHA1_K[0]);
    _mm_store_si128((__m128i*)(w + 0), x0);
    _mm_store_si128((__m128i*)(w + 4), x1);
    _mm_store_si128((__m128i*)(w + 8), x2);
    _mm_store_si128((__m128i*)(w + 12), x3);
    _mm_store_si128((__m128i*)(wk + 0), _mm_add_epi32(x0, k0));
    _mm_store_si128((__m128i*)(wk + 4), _mm_add_epi32(x1, k0));
    _mm_store_si128((__m128i*)(wk + 8), _mm_add_epi32(x2, k0));
    _mm_store_si128((__m128i*)(wk + 12), _mm_add_epi32(x3, k0));
    SHA1_WORDS_STORED();
    uint32_t a = digest[0], b = digest[1], c = digest[2], d = digest[3], e = digest[4];
    SHA_TWENTY(SHA_F1, 0);
    SHA_TWENTY(SHA_F2, 20);
    SHA_TWENTY(SHA_F3, 40);
    SHA_TWENTY(SHA_F2, 60);
    digest[0] += a;
    digest[1] += b;
    digest[2] += c;
    digest[3] += d;
    digest[4] += e;
}

// Whole blocks, then those of a padded tail, for either digest: on the SHA
// instructions where the processor has them, so that the buffered block and
// the padding take the same path as the caller's blocks.
template <void (*Hardware)(uint32_t*, const uint8_t*, uint32_t, const uint8_t*, uint32_t),
          void (*Portable)(uint32_t*, const uint8_t*)>
static void RunBlocks(uint32_t* state, const uint8_t* blocks, uint32_t count, const uint8_t* tail,
                      uint32_t tailBlocks) {
    if (ShaNiAvailable()) {
        Hardware(state, blocks, count, tail, tailBlocks);
        return;
    }
    for (; count; --count, blocks += 64)
        Portable(state, blocks);
    for (; tailBlocks; --tailBlocks, tail += 64)
        Portable(state, tail);
}

static void ShaBlocks(uint32_t digest[5], const uint8_t* blocks, uint32_t count, const uint8_t* tail = nullptr,
                      uint32_t tailBlocks = 0) {
    RunBlocks<ShaNiTransform, ShaTransformBytes>(digest, blocks, count, tail, tailBlocks);
}

static void ShaStart(uint32_t digest[5]) {
    digest[0] = 0x67452301;
    digest[1] = 0xEFCDAB89;
    digest[2] = 0x98BADCFE;
    digest[3] = 0x10325476;
    digest[4] = 0xC3D2E1F0;
}

void ShaInit(ShsInfo* shsInfo, uint32_t digest[5]) {
    ASSERT(shsInfo);
    ASSERT(digest);
    ShaStart(digest);
    shsInfo->countLo = 0;
    shsInfo->countHi = 0;
}

void ShaUpdate(ShsInfo* shsInfo, uint32_t digest[5], const void* buffer, uint32_t bytes) {
    ASSERT(shsInfo);
    ASSERT(digest);
    ASSERT(buffer || !bytes);
    const uint8_t* src = (const uint8_t*)buffer;
    uint32_t used = (shsInfo->countLo >> 3) & 63;
    uint32_t lo = shsInfo->countLo + (bytes << 3);
    if (lo < shsInfo->countLo)
        ++shsInfo->countHi;
    shsInfo->countLo = lo;
    shsInfo->countHi += bytes >> 29;

    if (used) {
        uint32_t take = 64 - used;
        if (bytes < take) {
            memcpy(shsInfo->data + used, src, bytes);
            return;
        }
        memcpy(shsInfo->data + used, src, take);
        ShaBlocks(digest, shsInfo->data, 1);
        src += take;
        bytes -= take;
    }
    if (bytes >= 64) {
        uint32_t blocks = bytes / 64;
        ShaBlocks(digest, src, blocks);
        src += 64 * blocks;
        bytes -= 64 * blocks;
    }
    if (bytes)
        memcpy(shsInfo->data, src, bytes);
}

void ShaFinal(ShsInfo* shsInfo, uint32_t digest[5]) {
    ASSERT(shsInfo);
    ASSERT(digest);
    uint8_t tail[128];
    uint32_t blocks = PadTail(tail, shsInfo->data, (shsInfo->countLo >> 3) & 63, shsInfo->countHi, shsInfo->countLo);
    ShaBlocks(digest, tail, blocks);
}

void ShaDigest(uint32_t digest[5], const void* buffer, uint32_t bytes) {
    ASSERT(digest);
    ASSERT(buffer || !bytes);
    const uint8_t* src = (const uint8_t*)buffer;
    uint32_t whole = bytes / 64;
    uint8_t tail[128];
    uint32_t tailBlocks = PadTail(tail, src + 64 * whole, bytes & 63, bytes >> 29, bytes << 3);
    ShaStart(digest);
    ShaBlocks(digest, src, whole, tail, tailBlocks);
}

// ---------------------------------------------------------------------------
// SHA-256

// The round constants, shared with the block function on SHA instructions.
alignas(16) const uint32_t SHA256_K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

#define S256_CH(x, y, z)  ((z) ^ ((x) & ((y) ^ (z))))
// The rotations nest: rotr(rotr(rotr(x, 9) ^ x, 11) ^ x, 2) is
// rotr(x, 2) ^ rotr(x, 13) ^ rotr(x, 22), with no copies of x to keep.
#define S256_E0(x) Rotr(Rotr(Rotr(x, 9) ^ (x), 11) ^ (x), 2)
#define S256_E1(x) Rotr(Rotr(Rotr(x, 14) ^ (x), 5) ^ (x), 6)
// Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)), and a ^ b is the next round's b ^ c.
// wk[t] is the message word t with the round constant added.
#define S256_STEP(a, b, c, d, e, f, g, h, t) do { \
        uint32_t t1 = h + S256_E1(e) + S256_CH(e, f, g) + wk[t]; \
        uint32_t ab = a ^ b; \
        d += t1; \
        h = t1 + S256_E0(a) + (b ^ (ab & bc)); \
        bc = ab; \
    } while (0)
#define S256_FOUR(t, a, b, c, d, e, f, g, h)      \
    S256_STEP(a, b, c, d, e, f, g, h, t);         \
    S256_STEP(h, a, b, c, d, e, f, g, t + 1);     \
    S256_STEP(g, h, a, b, c, d, e, f, t + 2);     \
    S256_STEP(f, g, h, a, b, c, d, e, t + 3)
// Sixteen rounds; beside each four, the schedule words sixteen ahead are made.
#define S256_SIXTEEN(t)                                          \
    S256_MAKE(t + 16); S256_FOUR(t, a, b, c, d, e, f, g, h);     \
    S256_MAKE(t + 20); S256_FOUR(t + 4, e, f, g, h, a, b, c, d); \
    S256_MAKE(t + 24); S256_FOUR(t + 8, a, b, c, d, e, f, g, h); \
    S256_MAKE(t + 28); S256_FOUR(t + 12, e, f, g, h, a, b, c, d)

// The small sigmas of the schedule, with shifts only (the vector unit has no
// rotation). Sigma-0 of four words: the shifts nest like the rotations of
// the rounds.
static inline __m128i Sigma0x4(__m128i x) {
    __m128i r = _mm_srli_epi32(_mm_xor_si128(_mm_srli_epi32(_mm_xor_si128(_mm_srli_epi32(x, 11), x), 4), x), 3);
    __m128i l = _mm_slli_epi32(_mm_xor_si128(_mm_slli_epi32(x, 11), x), 14);
    return _mm_xor_si128(r, l);
}

// Sigma-1 of two words, each doubled into a 64-bit lane of y (whose shifts
// by 17 and 19 leave the rotations in its low half), in both word pairs of
// the result.
static inline __m128i Sigma1x2(__m128i y) {
    __m128i r = _mm_srli_epi64(y, 17);
    __m128i s = _mm_xor_si128(_mm_srli_epi32(y, 10), r);
    s = _mm_xor_si128(s, _mm_srli_epi64(r, 2));
    return _mm_shuffle_epi32(s, 0x88);
}

// Words 1..3 of x and word 0 of y.
static inline __m128i NextWords(__m128i x, __m128i y) {
    __m128 m = _mm_move_ss(_mm_castsi128_ps(x), _mm_castsi128_ps(y));
    return _mm_shuffle_epi32(_mm_castps_si128(m), 0x39);
}

// Schedule words t..t+3 from the four groups before them (x0 oldest). Words
// t+2 and t+3 need words t and t+1 of the same group for their sigma-1
// terms, so they are finished in a second step.
#define S256_MAKE(t)                                                                                    \
    if ((t) < 64) {                                                                                     \
        __m128i sum = _mm_add_epi32(_mm_add_epi32(x0, Sigma0x4(NextWords(x0, x1))), NextWords(x2, x3)); \
        __m128i lo = _mm_add_epi32(sum, Sigma1x2(_mm_shuffle_epi32(x3, 0xFA)));                         \
        __m128i hi = _mm_add_epi32(sum, Sigma1x2(_mm_shuffle_epi32(lo, 0x50)));                         \
        x0 = x1;                                                                                        \
        x1 = x2;                                                                                        \
        x2 = x3;                                                                                        \
        x3 = _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(hi), _mm_castsi128_pd(lo)));                 \
        __m128i k = _mm_load_si128((const __m128i*)(SHA256_K + (t)));                                   \
        _mm_store_si128((__m128i*)(wk + (t)), _mm_add_epi32(x3, k));                                    \
        SHA_WORDS_STORED();                                                                             \
    }

// One block. The message schedule runs four words a step in vector
// registers, each step beside the rounds sixteen words before its own.
SHA_VECTOR_FUNC static void Sha256Transform(uint32_t state[8], const uint8_t* block) {
    alignas(16) uint32_t wk[64];
    __m128i x0 = LoadBe32x4(block), x1 = LoadBe32x4(block + 16);
    __m128i x2 = LoadBe32x4(block + 32), x3 = LoadBe32x4(block + 48);
    const __m128i* k = (const __m128i*)SHA256_K;
    _mm_store_si128((__m128i*)(wk + 0), _mm_add_epi32(x0, _mm_load_si128(k + 0)));
    _mm_store_si128((__m128i*)(wk + 4), _mm_add_epi32(x1, _mm_load_si128(k + 1)));
    _mm_store_si128((__m128i*)(wk + 8), _mm_add_epi32(x2, _mm_load_si128(k + 2)));
    _mm_store_si128((__m128i*)(wk + 12), _mm_add_epi32(x3, _mm_load_si128(k + 3)));
    SHA_WORDS_STORED();
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    uint32_t bc = b ^ c;
    S256_SIXTEEN(0);
    S256_SIXTEEN(16);
    S256_SIXTEEN(32);
    S256_SIXTEEN(48);
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
    state[4] += e; state[5] += f; state[6] += g; state[7] += h;
}

static void Sha256Blocks(uint32_t state[8], const uint8_t* blocks, uint32_t count, const uint8_t* tail = nullptr,
                         uint32_t tailBlocks = 0) {
    RunBlocks<Sha256NiTransform, Sha256Transform>(state, blocks, count, tail, tailBlocks);
}

static const uint32_t SHA256_INIT[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

static void Sha256StoreDigest(uint8_t digest[32], const uint32_t state[8]) {
    for (int k = 0; k < 8; ++k)
        StoreBe32(digest + 4 * k, state[k]);
}

static void Sha256AddBlocks(Sha256Info* info, const uint8_t* blocks, uint32_t count) {
    Sha256Blocks(info->state, blocks, count);
    uint64_t bits = ((uint64_t)info->countHi << 32 | info->countLo) + 512ull * count;
    info->countLo = (uint32_t)bits;
    info->countHi = (uint32_t)(bits >> 32);
}

void Sha256Init(Sha256Info* info) {
    info->countLo = 0;
    info->countHi = 0;
    info->pending = 0;
    memcpy(info->state, SHA256_INIT, sizeof(SHA256_INIT));
}

void Sha256Update(Sha256Info* info, const void* buffer, uint32_t bytes) {
    ASSERT(buffer || !bytes);
    const uint8_t* src = (const uint8_t*)buffer;
    while (bytes) {
        if (!info->pending && bytes >= 64) {
            uint32_t blocks = bytes / 64;
            Sha256AddBlocks(info, src, blocks);
            src += 64 * blocks;
            bytes -= 64 * blocks;
            continue;
        }
        uint32_t take = 64 - info->pending;
        if (take > bytes)
            take = bytes;
        memcpy(info->data + info->pending, src, take);
        info->pending += take;
        src += take;
        bytes -= take;
        if (info->pending == 64) {
            Sha256AddBlocks(info, info->data, 1);
            info->pending = 0;
        }
    }
}

void Sha256Final(Sha256Info* info, uint8_t digest[32]) {
    uint64_t bits = ((uint64_t)info->countHi << 32 | info->countLo) + 8 * info->pending;
    uint8_t tail[128];
    uint32_t blocks = PadTail(tail, info->data, info->pending, (uint32_t)(bits >> 32), (uint32_t)bits);
    Sha256Blocks(info->state, tail, blocks);
    Sha256StoreDigest(digest, info->state);
}

void Sha256Digest(uint8_t digest[32], const void* buffer, uint32_t bytes) {
    ASSERT(buffer || !bytes);
    const uint8_t* src = (const uint8_t*)buffer;
    uint32_t whole = bytes / 64;
    uint8_t tail[128];
    uint32_t tailBlocks = PadTail(tail, src + 64 * whole, bytes & 63, bytes >> 29, bytes << 3);
    uint32_t state[8];
    memcpy(state, SHA256_INIT, sizeof(state));
    Sha256Blocks(state, src, whole, tail, tailBlocks);
    Sha256StoreDigest(digest, state);
}
