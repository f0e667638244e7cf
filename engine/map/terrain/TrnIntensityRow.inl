// The vertex intensity of TrnIntensity.cpp over a row, TRN_W vertices a step,
// in GCC vector types. TrnIntensity.cpp includes this once per instruction
// set, with TRN_NS (the namespace) and TRN_W (the lanes of one register: 4 for
// SSE2, 8 for AVX2, whose gather reads the table) set.
//
// A row goes in strips of 256 vertices, in two passes over each strip: the
// first makes the four triangle normals and their sum, the second the
// vertex's normal and its byte. Done in one pass, a step was a single long
// chain of dependent table reads (two scalings after the four independent
// ones) and the processor could not overlap one step with the next; each
// pass alone has short chains that overlap from step to step. The sums wait
// in a buffer small enough to stay in the first-level cache.
//
// The arithmetic is the one-vertex rule's, operation for operation, with the
// terms that are exact for finite heights folded: the four triangle normals
// are (96 (l - h), 96 (u - h), 9216), (96 (h - r), 96 (u - r) - 96 (h - r),
// 9216), (96 (l - h), -96 (d - h), 9216) and (96 (h - r), 96 (h - r) -
// 96 (d - r), 9216); a product with a zero coordinate only changes the sign of
// a zero, which no output byte sees. No contraction into fused multiply-adds:
// none of the instruction sets used has them.
namespace TRN_NS {

typedef float    VF __attribute__((vector_size(4 * TRN_W)));
typedef uint32_t VU __attribute__((vector_size(4 * TRN_W)));

static inline VF Load(const float* p) {
    VF v;
    memcpy(&v, p, sizeof v);
    return v;
}

static inline void Store(float* p, VF v) { memcpy(p, &v, sizeof v); }

static inline VF Splat(float f) {
    VF v;
    for (int i = 0; i < TRN_W; ++i)
        v[i] = f;
    return v;
}

static inline VF RecipSqrt(VF s) {
    VU bits = (VU)s;
    VU index = (bits >> 16) & 0xFF, table;
#ifdef TRN_AVX2
    table = (VU)_mm256_i32gather_epi32((const int*)MATH_RECIP_SQRT_TABLE, (__m256i)index, 4);
#else
    for (int i = 0; i < TRN_W; ++i)
        table[i] = MATH_RECIP_SQRT_TABLE[index[i]];
#endif
    return (VF)(table - ((bits >> 24) << 23) + 0x5E800000u);
}

// The same for squared lengths near 1, as after a first scaling (within
// 1/128 below 1: table entries 126 to 128): with AVX2 the results for the
// eight entries from 124 on (the exponent is the same for all) are picked in
// a register by the squared length's top bits, and only a vector with a lane
// outside them reads the table.
#ifdef TRN_AVX2
static const struct NearOne {
    uint32_t results[8];  // entry 124 + i at (i + 4) % 8: (bits >> 16) % 8 picks it
    NearOne() {
        for (uint32_t i = 0; i < 8; ++i)
            results[(i + 4) % 8] = MATH_RECIP_SQRT_TABLE[124 + i] - (63u << 23) + 0x5E800000u;
    }
} NEAR_ONE;
#endif

static inline VF RecipSqrtNearOne(VF s) {
#ifdef TRN_AVX2
    VU top = (VU)s >> 16;  // 16252 + i for entry 124 + i with the exponent of 0.5 or 1
    if (_mm256_movemask_epi8((__m256i)(top - 16252u < 8u)) == -1) {
        __m256i results;
        memcpy(&results, NEAR_ONE.results, sizeof results);
        return (VF)_mm256_permutevar8x32_epi32(results, (__m256i)top);
    }
#endif
    return RecipSqrt(s);
}

// The low bytes of 32 lanes (each 0 to 255) to 32 bytes in lane order.
static inline void PackBytes(const VU* v, uint8_t* to) {
#ifdef TRN_AVX2
    __m256i words = _mm256_packs_epi32((__m256i)v[0], (__m256i)v[1]);
    __m256i more = _mm256_packs_epi32((__m256i)v[2], (__m256i)v[3]);
    // Packing works within each half: put the four-byte groups back in order.
    __m256i bytes =
        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, more), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
#else
    __m128i bytes[2];
    for (int k = 0; k < 2; ++k)
        bytes[k] = _mm_packus_epi16(_mm_packs_epi32((__m128i)v[4 * k], (__m128i)v[4 * k + 1]),
                                    _mm_packs_epi32((__m128i)v[4 * k + 2], (__m128i)v[4 * k + 3]));
#endif
    memcpy(to, &bytes, 32);
}

static inline VF SquaredLength(VF x, VF y, VF z) { return x * x + y * y + z * z; }

// v scaled twice by the table reciprocal square root of its squared length.
static inline void FastUnit(VF* x, VF* y, VF* z) {
    VF s = RecipSqrt(SquaredLength(*x, *y, *z));
    *x *= s, *y *= s, *z *= s;
    s = RecipSqrtNearOne(SquaredLength(*x, *y, *z));
    *x *= s, *y *= s, *z *= s;
}

// FastUnit of four vectors at once; with AVX2 one test finds whether all
// four second scalings are near one.
static inline void FastUnit4(VF* x1, VF* y1, VF* z1, VF* x2, VF* y2, VF* z2, VF* x3, VF* y3, VF* z3, VF* x4,
                             VF* y4, VF* z4) {
    VF s1 = RecipSqrt(SquaredLength(*x1, *y1, *z1)), s2 = RecipSqrt(SquaredLength(*x2, *y2, *z2));
    VF s3 = RecipSqrt(SquaredLength(*x3, *y3, *z3)), s4 = RecipSqrt(SquaredLength(*x4, *y4, *z4));
    *x1 *= s1, *y1 *= s1, *z1 *= s1, *x2 *= s2, *y2 *= s2, *z2 *= s2;
    *x3 *= s3, *y3 *= s3, *z3 *= s3, *x4 *= s4, *y4 *= s4, *z4 *= s4;
    s1 = SquaredLength(*x1, *y1, *z1), s2 = SquaredLength(*x2, *y2, *z2);
    s3 = SquaredLength(*x3, *y3, *z3), s4 = SquaredLength(*x4, *y4, *z4);
#ifdef TRN_AVX2
    VU t1 = (VU)s1 >> 16, t2 = (VU)s2 >> 16, t3 = (VU)s3 >> 16, t4 = (VU)s4 >> 16;
    VU near = (t1 - 16252u < 8u) & (t2 - 16252u < 8u) & (t3 - 16252u < 8u) & (t4 - 16252u < 8u);
    if (_mm256_movemask_epi8((__m256i)near) == -1) {
        __m256i results;
        memcpy(&results, NEAR_ONE.results, sizeof results);
        s1 = (VF)_mm256_permutevar8x32_epi32(results, (__m256i)t1);
        s2 = (VF)_mm256_permutevar8x32_epi32(results, (__m256i)t2);
        s3 = (VF)_mm256_permutevar8x32_epi32(results, (__m256i)t3);
        s4 = (VF)_mm256_permutevar8x32_epi32(results, (__m256i)t4);
    } else
#endif
    {
        s1 = RecipSqrtNearOne(s1), s2 = RecipSqrtNearOne(s2), s3 = RecipSqrtNearOne(s3), s4 = RecipSqrtNearOne(s4);
    }
    *x1 *= s1, *y1 *= s1, *z1 *= s1, *x2 *= s2, *y2 *= s2, *z2 *= s2;
    *x3 *= s3, *y3 *= s3, *z3 *= s3, *x4 *= s4, *y4 *= s4, *z4 *= s4;
}

// count vertices (a multiple of 32) of one row; row[-1] and row[count] hold
// the neighbours beyond its ends. out is the row's first byte in block order:
// vertex x goes to out[(x / 32) * 1024 + x % 32].
static void IntensityRow(const float* above, const float* row, const float* below, uint32_t count, float lx,
                         float lz, uint8_t* out) {
    const VF k96 = Splat(96), zero = Splat(0), one = Splat(1), k255 = Splat(255), round = Splat(12582912.0f);
    const VF vlx = Splat(lx), vlz = Splat(lz);
    constexpr uint32_t STRIP = 256;
    float              sumX[STRIP], sumY[STRIP], sumZ[STRIP];  // the four normals' sum, a strip's vertices
    for (uint32_t x0 = 0; x0 < count; x0 += STRIP) {
        uint32_t n = count - x0 < STRIP ? count - x0 : STRIP;
        for (uint32_t i = 0; i < n; i += TRN_W) {
            uint32_t x = x0 + i;
            VF       h = Load(row + x), up = Load(above + x), down = Load(below + x);
            VF       left = Load(row + x - 1), right = Load(row + x + 1);
            VF       l = k96 * (left - h), u = k96 * (up - h), d = k96 * (down - h);
            VF       r1 = k96 * (h - right), r2 = k96 * (up - right), r3 = k96 * (down - right);
            VF       x1 = l, y1 = u, z1 = Splat(9216);
            VF       x2 = r1, y2 = r2 - r1, z2 = z1;
            VF       x3 = l, y3 = -d, z3 = z1;
            VF       x4 = r1, y4 = r1 - r3, z4 = z1;
            FastUnit4(&x1, &y1, &z1, &x2, &y2, &z2, &x3, &y3, &z3, &x4, &y4, &z4);
            Store(sumX + i, x1 + x2 + x3 + x4);
            Store(sumY + i, y1 + y2 + y3 + y4);
            Store(sumZ + i, z1 + z2 + z3 + z4);
        }
        // 32 vertices a step, the bytes of each 32 packed and stored at once.
        for (uint32_t i = 0; i < n; i += 32) {
            VU bytes[32 / TRN_W];
            for (uint32_t j = 0; j < 32 / TRN_W; ++j) {
                uint32_t k = i + j * TRN_W;
                VF       nx = Load(sumX + k), ny = Load(sumY + k), nz = Load(sumZ + k);
                FastUnit(&nx, &ny, &nz);
                VF dot = nx * vlx + nz * vlz;
                dot = dot < zero ? zero : dot > one ? one : dot;
                VF f = (one - dot) * (one - dot);
                bytes[j] = (VU)(k255 * (one - f * f) + round) & 0xFFu;
            }
            PackBytes(bytes, out + ((x0 + i) / 32) * 1024);
        }
    }
}

}  // namespace TRN_NS
