// Vertex conversion internals shared by the general path and the fast paths:
// the converter registry, the arithmetic both paths must do alike (so that a
// fast path writes exactly the bytes of the general path), and the general
// path itself, which the tests compare every fast path with.
#pragma once
#include "engine/gr/grfvf/GrFvf.h"
#include "base/rtl/Hash.h"

#include <cstdint>
#include <cstring>

// Registry key: (destination, source, transform).
struct GrFvfConverterKey {
    GrFvf    dest;
    GrFvf    source;
    uint32_t transform;

    uint32_t GetHash() const { return (dest >> 4) ^ (source << 1) ^ transform ^ dest; }
};

// A registered fast path. Instances are static objects made once when the
// registry is first used; they are never destroyed before exit.
class IGrFvfConverter {
public:
    IGrFvfConverter(GrFvf destFvf, GrFvf sourceFvf, uint32_t transform);
    IGrFvfConverter(const IGrFvfConverter&) = delete;
    IGrFvfConverter& operator=(const IGrFvfConverter&) = delete;
    virtual ~IGrFvfConverter() = default;

    // Converts count vertices from source into dest, which must end exactly at
    // destTerm.
    virtual void Convert(void* dest, const void* destTerm, const void* source, uint32_t count,
                         const GrMatrix* transforms) = 0;

    bool operator==(const GrFvfConverterKey& key) const {
        return m_destFvf == key.dest && m_sourceFvf == key.source && m_transform == key.transform;
    }

    GrFvf                      m_destFvf;
    GrFvf                      m_sourceFvf;
    uint32_t                   m_transform;
    THashLink<IGrFvfConverter> m_link;
};

typedef THashTable<IGrFvfConverter, GrFvfConverterKey> GrFvfConverterTable;

// The registry, complete on return; walks visit the fast paths in
// registration order.
const GrFvfConverterTable& IGrFvfGetRegistry();
// The fast path registered for a triple, or null.
IGrFvfConverter* IGrFvfFindConverter(GrFvf destFvf, GrFvf sourceFvf, uint32_t transform);
// Constructs the registered fast paths once (GrFvfFast.cpp).
void IGrFvfRegisterAll();

// The general path: count vertices from source into out; t is the effective
// transform flag.
void IGrFvfConvertGeneric(uint8_t* out, GrFvf destFvf, const uint8_t* source, GrFvf sourceFvf, uint32_t count,
                          const GrMatrix* transforms, bool t);

// ---------------------------------------------------------------------------
// Arithmetic both paths share

// GrFvfGetVertexSize for formats known when compiling.
constexpr uint32_t GrFvfSizeOf(GrFvf fvf) {
    uint32_t size = 0;
    for (uint32_t bit = 0; bit < 16; ++bit) {
        if (fvf & (1u << bit))
            size += bit >= 8 ? 8 : (bit == 1 || bit == 3) ? 4 : bit == 7 ? 0 : 12;
    }
    return size;
}

inline void GrFvfTransformPoint(float* out, const GrMatrix& m, const float* p) {
    float x = p[0], y = p[1], z = p[2];
    out[0] = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3];
    out[1] = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3];
    out[2] = m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z + m.m[2][3];
}

inline void GrFvfTransformVector(float* out, const GrMatrix& m, const float* v) {
    float x = v[0], y = v[1], z = v[2];
    out[0] = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z;
    out[1] = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z;
    out[2] = m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z;
}

// A packed vector: each byte the top 8 fraction bits of c * 0.49999952 + 1.5
// (the constant is 1048575 / 2097152).
inline uint32_t GrFvfPack3(const float* v) {
    const float K = 1048575.0f / 2097152.0f;
    const float biased[3] = {v[0] * K + 1.5f, v[1] * K + 1.5f, v[2] * K + 1.5f};
    uint32_t bits[3];
    memcpy(bits, biased, 12);
    return (((bits[0] >> 15) & 0xFF) << 16) | (((bits[1] >> 15) & 0xFF) << 8) | ((bits[2] >> 15) & 0xFF);
}

// The group of a vertex: the low byte of its group word (after the position).
inline uint32_t GrFvfGroupIndex(const uint8_t* sourceVertex) { return sourceVertex[12]; }

// The matrix of a vertex, by its group.
inline const GrMatrix& GrFvfGroupMatrix(const GrMatrix* transforms, const uint8_t* sourceVertex) {
    return transforms[GrFvfGroupIndex(sourceVertex)];
}
