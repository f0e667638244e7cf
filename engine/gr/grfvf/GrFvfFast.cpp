// The registered fast paths: one converter per frequent (destination,
// source, transform) triple, each a loop with the offsets of its two formats
// fixed when compiling. They do the general path's arithmetic in the same
// order (four lanes at a time), so they write the same bytes. Grouped
// sources keep a run's matrix in registers and turn each group's matrix into
// columns once per call.
#include "engine/gr/grfvf/GrFvfInt.h"
#include "base/os/Err.h"

#include <cstring>
#include <emmintrin.h>

namespace {
constexpr GrFvf FVF_VECTORS = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
constexpr GrFvf FVF_TEXCOORDS = 0xFF00;

// The offset of a component: the size of the components before it.
constexpr uint32_t Offset(GrFvf fvf, GrFvf bit) { return GrFvfSizeOf(fvf & (bit - 1)); }

constexpr bool IsTexRun(GrFvf fvf) {
    uint32_t sets = (fvf & FVF_TEXCOORDS) >> 8;
    return !((sets + 1) & sets);
}

// A matrix as its four columns, so that moving a vector is three products
// and sums four lanes wide, added in the order of the general path's scalar
// expressions (((m0 x + m1 y) + m2 z) + m3): the lanes get the same bits.
struct Columns {
    __m128 c0, c1, c2, c3;
};

inline Columns LoadColumns(const GrMatrix& m) {
    __m128 r0 = _mm_loadu_ps(m.m[0]), r1 = _mm_loadu_ps(m.m[1]), r2 = _mm_loadu_ps(m.m[2]);
    __m128 r3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return Columns{r0, r1, r2, r3};
}

// Three floats at offset OFFSET of a vertex of SIZE bytes, as the low lanes;
// one wide load where the vertex has a fourth word after them (whose lane is
// never used).
template <uint32_t OFFSET, uint32_t SIZE>
inline __m128 Load3(const uint8_t* vertex) {
    static_assert(OFFSET + 12 <= SIZE, "inside the vertex");
    if constexpr (OFFSET + 16 <= SIZE) {
        return _mm_loadu_ps((const float*)(vertex + OFFSET));
    } else {
        float v[3];
        memcpy(v, vertex + OFFSET, 12);
        return _mm_setr_ps(v[0], v[1], v[2], 0.0f);
    }
}

// Moves the three low lanes as a point or a direction when T.
template <bool T, bool POINT>
inline __m128 Move(__m128 v, const Columns& m) {
    if (!T)
        return v;
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0))),
                          _mm_mul_ps(m.c1, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))));
    r = _mm_add_ps(r, _mm_mul_ps(m.c2, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))));
    return POINT ? _mm_add_ps(r, m.c3) : r;
}

// Stores the three low lanes at offset OFFSET of a vertex of SIZE bytes: one
// wide store where a later component of the vertex, written after it, covers
// the fourth lane's bytes.
template <uint32_t OFFSET, uint32_t SIZE>
inline void Store3(uint8_t* vertex, __m128 v) {
    static_assert(OFFSET + 12 <= SIZE, "inside the vertex");
    if constexpr (OFFSET + 16 <= SIZE) {
        _mm_storeu_ps((float*)(vertex + OFFSET), v);
    } else {
        _mm_storel_pi((__m64*)(vertex + OFFSET), v);
        _mm_store_ss((float*)(vertex + OFFSET + 8), _mm_movehl_ps(v, v));
    }
}

// GrFvfPack3 on the first three lanes: the byte fields, z, y, x in the low
// three lanes and zero in the fourth.
inline __m128i PackLanes(__m128 v) {
    __m128  biased = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(1048575.0f / 2097152.0f)), _mm_set1_ps(1.5f));
    __m128i bytes = _mm_and_si128(_mm_srli_epi32(_mm_castps_si128(biased), 15), _mm_setr_epi32(0xFF, 0xFF, 0xFF, 0));
    return _mm_shuffle_epi32(bytes, _MM_SHUFFLE(3, 0, 1, 2));
}

// The three packed words of a tangent frame, in the low three lanes.
inline __m128i PackFrame(__m128 normal, __m128 tangent, __m128 bitangent) {
    __m128i b = PackLanes(bitangent);
    return _mm_packus_epi16(_mm_packs_epi32(PackLanes(normal), PackLanes(tangent)), _mm_packs_epi32(b, b));
}

template <GrFvf D, GrFvf S, bool T>
class CFvfFast final : public IGrFvfConverter {
    static constexpr uint32_t DEST_SIZE = GrFvfSizeOf(D), SOURCE_SIZE = GrFvfSizeOf(S);
    static constexpr bool GROUPED = (S & GR_FVF_GROUP) != 0;
    // Texture sets: those both have are one copy, the destination's others zero.
    static constexpr uint32_t TEX_COPY = GrFvfSizeOf(D & S & FVF_TEXCOORDS);
    static constexpr uint32_t TEX_ZERO = GrFvfSizeOf(D & FVF_TEXCOORDS) - TEX_COPY;
    static constexpr uint32_t SN = Offset(S, GR_FVF_NORMAL), ST = Offset(S, GR_FVF_TANGENT),
                              SB = Offset(S, GR_FVF_BITANGENT), DN = Offset(D, GR_FVF_NORMAL),
                              DF = Offset(D, GR_FVF_TANGENT_FRAME);
    // Below this many vertices the matrices are read where they are.
    static constexpr uint32_t CACHE_MIN = 64;
    static_assert((D & GR_FVF_POSITION) && (S & GR_FVF_POSITION), "positions on both sides");
    static_assert(!(D & (GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT)) && !(S & GR_FVF_DIFFUSE),
                  "no colours, no separate tangents in the destination");
    static_assert(!(D & GR_FVF_TANGENT_FRAME) || (S & FVF_VECTORS) == FVF_VECTORS, "frames packed from vectors");
    static_assert(!(D & GR_FVF_GROUP) || ((S & GR_FVF_GROUP) && !T), "group words copied untransformed");
    static_assert(!(S & GR_FVF_TANGENT_FRAME), "frames are made, not read");
    static_assert(IsTexRun(D) && IsTexRun(S), "texture sets run from set 0");

    // One vertex. Components are written in their order in the vertex, so a
    // wide store's fourth lane is overwritten by the next component.
    static inline void Vertex(uint8_t* dest, const uint8_t* in, const Columns& m) {
        Store3<0, DEST_SIZE>(dest, Move<T, true>(Load3<0, SOURCE_SIZE>(in), m));
        if constexpr ((D & GR_FVF_GROUP) != 0)
            memcpy(dest + 12, in + 12, 4);
        if constexpr ((D & GR_FVF_TANGENT_FRAME) != 0) {
            __m128i frame = PackFrame(Move<T, false>(Load3<SN, SOURCE_SIZE>(in), m),
                                      Move<T, false>(Load3<ST, SOURCE_SIZE>(in), m),
                                      Move<T, false>(Load3<SB, SOURCE_SIZE>(in), m));
            Store3<DF, DEST_SIZE>(dest, _mm_castsi128_ps(frame));
        } else if constexpr ((D & S & GR_FVF_NORMAL) != 0) {
            Store3<DN, DEST_SIZE>(dest, Move<T, false>(Load3<SN, SOURCE_SIZE>(in), m));
        } else if constexpr ((D & GR_FVF_NORMAL) != 0) {
            memset(dest + DN, 0, 12);
        }
        memcpy(dest + Offset(D, 0x100), in + Offset(S, 0x100), TEX_COPY);
        if constexpr (TEX_ZERO != 0)
            memset(dest + Offset(D, 0x100) + TEX_COPY, 0, TEX_ZERO);
    }

    // Grouped vertices: a run on one group keeps its matrix in registers;
    // with CACHE, each group's matrix is turned into columns once per call.
    template <bool CACHE>
    static void ConvertGrouped(uint8_t* dest, const uint8_t* in, uint32_t count, const GrMatrix* transforms) {
        alignas(16) Columns cache[CACHE ? 256 : 1];
        uint8_t             ready[CACHE ? 256 : 1];
        if (CACHE)
            memset(ready, 0, sizeof(ready));
        uint32_t last = GrFvfGroupIndex(in);
        Columns  m = LoadColumns(transforms[last]);
        for (uint32_t i = 0; i < count; ++i, dest += DEST_SIZE, in += SOURCE_SIZE) {
            uint32_t group = GrFvfGroupIndex(in);
            if (group != last) {
                last = group;
                if (!CACHE) {
                    m = LoadColumns(transforms[group]);
                } else {
                    if (!ready[group]) {
                        cache[group] = LoadColumns(transforms[group]);
                        ready[group] = 1;
                    }
                    m = cache[group];
                }
            }
            Vertex(dest, in, m);
        }
    }

public:
    CFvfFast() : IGrFvfConverter(D, S, T) {}

    // The stack is realigned for the vector locals: 32-bit callers may
    // arrive with 4-byte alignment.
    __attribute__((force_align_arg_pointer)) void Convert(void* destStart, const void* destTerm, const void* source,
                                                          uint32_t count, const GrMatrix* transforms) override {
        uint8_t*       dest = (uint8_t*)destStart;
        const uint8_t* in = (const uint8_t*)source;
        if constexpr (T && GROUPED) {
            if (count >= CACHE_MIN)
                ConvertGrouped<true>(dest, in, count, transforms);
            else if (count)
                ConvertGrouped<false>(dest, in, count, transforms);
        } else {
            Columns m = {};
            if (T)
                m = LoadColumns(transforms[0]);
            for (uint32_t i = 0; i < count; ++i, dest += DEST_SIZE, in += SOURCE_SIZE)
                Vertex(dest, in, m);
        }
        ASSERT((uint8_t*)destStart + (size_t)count * DEST_SIZE == destTerm);
    }
};
}  // namespace

#define ROW(source, dest, transform) static CFvfFast<dest, source, transform> s_##source##_##dest##_##transform

void IGrFvfRegisterAll() {
    ROW(0x5, 0x1, false);
    ROW(0x1, 0x5, false);
    ROW(0x7, 0x5, true);
    ROW(0x105, 0x101, false);
    ROW(0x101, 0x105, false);
    ROW(0x105, 0x105, true);
    ROW(0x103, 0x101, true);
    ROW(0x107, 0x105, true);
    ROW(0x305, 0x301, false);
    ROW(0x301, 0x305, false);
    ROW(0x305, 0x305, true);
    ROW(0x307, 0x305, true);
    ROW(0x705, 0x701, false);
    ROW(0x701, 0x705, false);
    ROW(0x705, 0x705, true);
    ROW(0x707, 0x705, true);
    ROW(0xF05, 0xF01, false);
    ROW(0xF01, 0xF05, false);
    ROW(0xF05, 0xF05, true);
    ROW(0xF07, 0xF05, true);
    ROW(0x105, 0x5, false);
    ROW(0x305, 0x5, false);
    ROW(0x705, 0x5, false);
    ROW(0xF05, 0x5, false);
    ROW(0x107, 0x5, true);
    ROW(0x307, 0x5, true);
    ROW(0x707, 0x5, true);
    ROW(0xF07, 0x5, true);
    ROW(0x105, 0x705, false);
    ROW(0x305, 0x705, false);
    ROW(0x305, 0x105, false);
    ROW(0x105, 0x705, true);
    ROW(0x305, 0x705, true);
    ROW(0x305, 0x105, true);
    ROW(0x135, 0x141, false);
    ROW(0x335, 0x341, false);
    ROW(0x337, 0x341, true);
    ROW(0x337, 0x343, false);
    ROW(0x735, 0x741, false);
    ROW(0x737, 0x741, true);
    ROW(0x737, 0x743, false);
    ROW(0xF37, 0xF41, true);
    ROW(0xF37, 0xF43, false);
    ROW(0xF35, 0xF41, false);
}
