// The registered fast paths: one converter per frequent (destination,
// source, transform) triple, each a loop with the offsets of its two formats
// fixed when compiling. They do the general path's arithmetic in the same
// order, so they write the same bytes.
#include "engine/gr/grfvf/GrFvfInt.h"
#include "base/os/win32/exe/Err.h"

#include <cstring>

namespace {
constexpr GrFvf FVF_VECTORS = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
constexpr GrFvf FVF_TEXCOORDS = 0xFF00;

// The offset of a component: the size of the components before it.
constexpr uint32_t Offset(GrFvf fvf, GrFvf bit) { return GrFvfSizeOf(fvf & (bit - 1)); }

constexpr bool IsTexRun(GrFvf fvf) {
    uint32_t sets = (fvf & FVF_TEXCOORDS) >> 8;
    return !((sets + 1) & sets);
}

// One 3 x 4 matrix held in locals, so that stores into the destination do
// not force it to be read again.
struct FastMatrix {
    GrMatrix m;
    void Load(const GrMatrix& from) { memcpy(&m, &from, sizeof(m)); }
};

template <bool T>
void ConvertVector(uint8_t* out, const uint8_t* in, const FastMatrix& m) {
    float v[3];
    memcpy(v, in, 12);
    if (T)
        GrFvfTransformVector(v, m.m, v);
    memcpy(out, v, 12);
}

template <GrFvf S, bool T>
void PackFrame(uint8_t* out, const uint8_t* in, const FastMatrix& m) {
    const uint32_t offsets[3] = {Offset(S, GR_FVF_NORMAL), Offset(S, GR_FVF_TANGENT), Offset(S, GR_FVF_BITANGENT)};
    uint32_t words[3];
    for (int i = 0; i < 3; ++i) {
        float v[3];
        memcpy(v, in + offsets[i], 12);
        if (T)
            GrFvfTransformVector(v, m.m, v);
        words[i] = GrFvfPack3(v);
    }
    memcpy(out, words, 12);
}

template <GrFvf D, GrFvf S, bool T>
class CFvfFast final : public IGrFvfConverter {
    static constexpr uint32_t DEST_SIZE = GrFvfSizeOf(D), SOURCE_SIZE = GrFvfSizeOf(S);
    static constexpr bool GROUPED = (S & GR_FVF_GROUP) != 0;
    // Texture sets: those both have are one copy, the destination's others zero.
    static constexpr uint32_t TEX_COPY = GrFvfSizeOf(D & S & FVF_TEXCOORDS);
    static constexpr uint32_t TEX_ZERO = GrFvfSizeOf(D & FVF_TEXCOORDS) - TEX_COPY;
    static_assert((D & GR_FVF_POSITION) && (S & GR_FVF_POSITION), "positions on both sides");
    static_assert(!(D & (GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT)) && !(S & GR_FVF_DIFFUSE),
                  "no colours, no separate tangents in the destination");
    static_assert(!(D & GR_FVF_TANGENT_FRAME) || (S & FVF_VECTORS) == FVF_VECTORS, "frames packed from vectors");
    static_assert(!(D & GR_FVF_GROUP) || ((S & GR_FVF_GROUP) && !T), "group words copied untransformed");
    static_assert(!(S & GR_FVF_TANGENT_FRAME), "frames are made, not read");
    static_assert(IsTexRun(D) && IsTexRun(S), "texture sets run from set 0");

public:
    CFvfFast() : IGrFvfConverter(D, S, T) {}

    void Convert(void* dest, const void* destTerm, const void* source, uint32_t count,
                 const GrMatrix* transforms) override {
        uint8_t*       out = (uint8_t*)dest;
        const uint8_t* in = (const uint8_t*)source;
        FastMatrix     m;
        if (T && !GROUPED)
            m.Load(transforms[0]);
        for (uint32_t i = 0; i < count; ++i, out += DEST_SIZE, in += SOURCE_SIZE) {
            if (T && GROUPED)
                m.Load(GrFvfGroupMatrix(transforms, in));
            float p[3];
            memcpy(p, in, 12);
            if (T)
                GrFvfTransformPoint(p, m.m, p);
            memcpy(out, p, 12);
            if (D & GR_FVF_GROUP)
                memcpy(out + 12, in + 12, 4);
            if ((D & GR_FVF_NORMAL) && (S & GR_FVF_NORMAL))
                ConvertVector<T>(out + Offset(D, GR_FVF_NORMAL), in + Offset(S, GR_FVF_NORMAL), m);
            else if (D & GR_FVF_NORMAL)
                memset(out + Offset(D, GR_FVF_NORMAL), 0, 12);
            if (D & GR_FVF_TANGENT_FRAME)
                PackFrame<S, T>(out + Offset(D, GR_FVF_TANGENT_FRAME), in, m);
            memcpy(out + Offset(D, 0x100), in + Offset(S, 0x100), TEX_COPY);
            if (TEX_ZERO)
                memset(out + Offset(D, 0x100) + TEX_COPY, 0, TEX_ZERO);
        }
        ASSERT(out == destTerm);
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
