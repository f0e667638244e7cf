// Vertex sizes, packing, the conversion entry with its general path, texture
// set transforms and the two device callbacks that read vertices.
#include "engine/gr/grfvf/GrFvfInt.h"
#include "base/os/Err.h"

#include <cstring>

// ---------------------------------------------------------------------------
// Sizes

// Bytes of bits 0-3 (12, 4, 12, 4), of bits 4-6 (12 each) and of a nibble of
// texture bits (8 each).
static const uint8_t FVF_LOW_SIZES[16] = {0, 12, 4, 16, 12, 24, 16, 28, 4, 16, 8, 20, 16, 28, 20, 32};
static const uint8_t FVF_FRAME_SIZES[8] = {0, 12, 12, 24, 12, 24, 24, 36};
static const uint8_t FVF_TEX_SIZES[16] = {0, 8, 8, 16, 8, 16, 16, 24, 8, 16, 16, 24, 16, 24, 24, 32};

// Four lookups add up the sizes of the set bits; bit 7 adds nothing. For 0x109 the low nibble 9
// gives 16, the frame bits give 0 and the texture nibble 1 gives 8, so a vertex takes 24 bytes.
uint32_t GrFvfGetVertexSize(GrFvf fvf) {
    return FVF_LOW_SIZES[fvf & 0xF] + FVF_FRAME_SIZES[(fvf >> 4) & 0x7] + FVF_TEX_SIZES[(fvf >> 8) & 0xF] +
           FVF_TEX_SIZES[(fvf >> 12) & 0xF];
}

// Finds the position of the highest set texture bit, not the number of set bits: 0x300 shifts down
// to 3 and gives 2. The two agree when the sets fill the bits from 0x100 up without gaps.
uint32_t GR_FVF_TEXCOORD_COUNT(GrFvf fvf) {
    uint32_t tex = (fvf >> 8) & 0xFF;
    uint32_t count = 0;
    while (tex) {
        ++count;
        tex >>= 1;
    }
    return count;
}

void GrFvfBuild(uint32_t withNormal, uint32_t texCount, uint32_t groupCount, GrFvf* outFvf, uint32_t* outSize) {
    ASSERT(texCount <= 8);
    GrFvf fvf = GR_FVF_POSITION | GR_FVF_TEXCOORDS(texCount);
    if (withNormal)
        fvf |= GR_FVF_NORMAL;
    // With a single group there is nothing to choose between, so the 4-byte index is left out:
    // position, normal and two texture sets take 12 + 12 + 16 = 40 bytes, against 44 with groups.
    if (groupCount > 1)
        fvf |= GR_FVF_GROUP;
    *outFvf = fvf;
    *outSize = GrFvfGetVertexSize(fvf);
}

uint32_t GrFvfPackVector(const GrVec3& vector) {
    const float v[3] = {vector.x, vector.y, vector.z};
    return GrFvfPack3(v);
}

// ---------------------------------------------------------------------------
// Registry

static GrFvfConverterTable& Registry() {
    // Built on first use, so a converter constructed during static initialization finds a live
    // table whatever order the source files initialize in.
    static GrFvfConverterTable s_converters(HASH_OFFSET(IGrFvfConverter, m_link), 64);
    return s_converters;
}

IGrFvfConverter::IGrFvfConverter(GrFvf destFvf, GrFvf sourceFvf, uint32_t transform)
    : m_destFvf(destFvf), m_sourceFvf(sourceFvf), m_transform(transform) {
    // A grouped source with an ungrouped destination must be registered as transforming, because
    // ConvertFvf forces the transform for that pair and would never look up the other key.
    ASSERT(transform || (destFvf & GR_FVF_GROUP) || !(sourceFvf & GR_FVF_GROUP));
    // Uses Registry() directly: going through IGrFvfGetRegistry while IGrFvfRegisterAll runs would
    // re-enter the initialization of its static, which C++ leaves undefined.
    Registry().Add(this, GrFvfConverterKey{destFvf, sourceFvf, transform}.GetHash());
}

const GrFvfConverterTable& IGrFvfGetRegistry() {
    static const bool s_registered = (IGrFvfRegisterAll(), true);
    (void)s_registered;
    return Registry();
}

IGrFvfConverter* IGrFvfFindConverter(GrFvf destFvf, GrFvf sourceFvf, uint32_t transform) {
    return IGrFvfGetRegistry().Find(GrFvfConverterKey{destFvf, sourceFvf, transform});
}

// ---------------------------------------------------------------------------
// General path

namespace {
enum EFvfStep : uint8_t { STEP_COPY, STEP_ZERO, STEP_POINT, STEP_VECTOR, STEP_PACK };

// One component's work, repeated for each vertex. Byte-wide offsets suffice, since the size tables
// top out at 32 + 36 + 64 = 132 bytes.
struct FvfStep {
    EFvfStep kind;
    uint8_t  bytes;      // COPY, ZERO
    uint8_t  destOffset;
    uint8_t  sourceOffset;  // COPY, POINT, VECTOR; PACK: the normal
    uint8_t  tangentOffset, bitangentOffset;  // PACK
};

// Component bits in vertex order and their sizes.
struct FvfComponent {
    uint32_t bit;
    uint8_t  bytes;
};
const FvfComponent FVF_COMPONENTS[] = {
    {GR_FVF_POSITION, 12}, {GR_FVF_GROUP, 4},      {GR_FVF_NORMAL, 12}, {GR_FVF_DIFFUSE, 4},
    {GR_FVF_TANGENT, 12},  {GR_FVF_BITANGENT, 12}, {GR_FVF_TANGENT_FRAME, 12},
    {0x100, 8}, {0x200, 8}, {0x400, 8}, {0x800, 8}, {0x1000, 8}, {0x2000, 8}, {0x4000, 8}, {0x8000, 8},
};
constexpr uint32_t FVF_COMPONENT_COUNT = sizeof(FVF_COMPONENTS) / sizeof(FVF_COMPONENTS[0]);

// Drops the given bit and those above it; the size of what remains is where the component starts.
// It must be a single bit. In 0x109 the bit 0x100 leaves 0x009, size 16, so the texture pair
// starts at byte 16.
uint8_t ComponentOffset(GrFvf fvf, uint32_t bit) {
    return (uint8_t)GrFvfGetVertexSize(fvf & (bit - 1));
}

// The steps of one vertex, worked out once per call.
uint32_t PlanSteps(FvfStep* steps, GrFvf destFvf, GrFvf sourceFvf, bool t) {
    const uint32_t VECTORS = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
    uint32_t count = 0;
    for (const FvfComponent& c : FVF_COMPONENTS) {
        bool inDest = (destFvf & c.bit) != 0, inSource = (sourceFvf & c.bit) != 0;
        if (!inDest)
            continue;
        FvfStep& s = steps[count++];
        // Zeroing is the default and stands when the source neither has the component nor can
        // supply it by packing, so the destination never keeps stale bytes there.
        s = FvfStep{STEP_ZERO, c.bytes, ComponentOffset(destFvf, c.bit), 0, 0, 0};
        if (c.bit == GR_FVF_GROUP)
            ASSERT(!t);
        if (inSource) {
            s.kind = STEP_COPY;
            s.sourceOffset = ComponentOffset(sourceFvf, c.bit);
            if (t && c.bit == GR_FVF_POSITION)
                s.kind = STEP_POINT;
            else if (t && (c.bit & VECTORS))
                s.kind = STEP_VECTOR;
        } else if (c.bit == GR_FVF_TANGENT_FRAME && (sourceFvf & VECTORS) == VECTORS) {
            // A packed frame is made only when normal, tangent and bitangent are all present; with
            // one missing the step stays STEP_ZERO.
            s.kind = STEP_PACK;
            s.sourceOffset = ComponentOffset(sourceFvf, GR_FVF_NORMAL);
            s.tangentOffset = ComponentOffset(sourceFvf, GR_FVF_TANGENT);
            s.bitangentOffset = ComponentOffset(sourceFvf, GR_FVF_BITANGENT);
        }
    }
    return count;
}

// Turns the 36 bytes of normal, tangent and bitangent, in that order, into one 32-bit word each.
// The transform comes before packing, since the matrix works on floats; m is null when the
// conversion does not transform.
void PackFrame(uint8_t* out, const uint8_t* vertex, const FvfStep& s, const GrMatrix* m) {
    const uint8_t* vectors[3] = {vertex + s.sourceOffset, vertex + s.tangentOffset, vertex + s.bitangentOffset};
    uint32_t words[3];
    for (int i = 0; i < 3; ++i) {
        float v[3];
        memcpy(v, vectors[i], 12);
        if (m)
            GrFvfTransformVector(v, *m, v);
        words[i] = GrFvfPack3(v);
    }
    memcpy(out, words, 12);
}
}  // namespace

void IGrFvfConvertGeneric(uint8_t* out, GrFvf destFvf, const uint8_t* source, GrFvf sourceFvf, uint32_t count,
                          const GrMatrix* transforms, bool t) {
    FvfStep steps[FVF_COMPONENT_COUNT];
    uint32_t stepCount = PlanSteps(steps, destFvf, sourceFvf, t);
    uint32_t destSize = GrFvfGetVertexSize(destFvf), sourceSize = GrFvfGetVertexSize(sourceFvf);
    bool grouped = (sourceFvf & GR_FVF_GROUP) != 0;
    for (uint32_t i = 0; i < count; ++i, out += destSize, source += sourceSize) {
        // A grouped source picks its matrix anew for each vertex; an ungrouped one uses the first
        // matrix throughout. The null without t is never dereferenced, as PlanSteps hands out
        // STEP_POINT and STEP_VECTOR only with t, and PackFrame tests for it.
        const GrMatrix* m = !t ? nullptr : grouped ? &GrFvfGroupMatrix(transforms, source) : transforms;
        for (uint32_t k = 0; k < stepCount; ++k) {
            const FvfStep& s = steps[k];
            uint8_t* d = out + s.destOffset;
            switch (s.kind) {
            case STEP_COPY: memcpy(d, source + s.sourceOffset, s.bytes); break;
            case STEP_ZERO: memset(d, 0, s.bytes); break;
            case STEP_POINT:
            case STEP_VECTOR: {
                float v[3];
                memcpy(v, source + s.sourceOffset, 12);
                if (s.kind == STEP_POINT)
                    GrFvfTransformPoint(v, *m, v);
                else
                    GrFvfTransformVector(v, *m, v);
                memcpy(d, v, 12);
                break;
            }
            case STEP_PACK: PackFrame(d, source, s, m); break;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Entry points

void ConvertFvf(void* dest, uint32_t destFirst, GrFvf destFvf, const void* source, GrFvf sourceFvf, uint32_t count,
                const GrMatrix* transforms, bool transform) {
    uint32_t size = GrFvfGetVertexSize(destFvf);
    uint8_t* out = (uint8_t*)dest + (size_t)destFirst * size;
    uint8_t* destTerm = out + (size_t)count * size;
    if (!transform && destFvf == sourceFvf) {
        memcpy(out, source, (size_t)count * size);
        return;
    }
    // A grouped source drawn ungrouped is moved through its groups' transforms.
    transform = transform || ((sourceFvf & GR_FVF_GROUP) && !(destFvf & GR_FVF_GROUP));
    ASSERT(!transform || !(destFvf & GR_FVF_GROUP));
    ASSERT(!transform || transforms);
    // The flag is part of the key, so the same two formats can have both a plain and a
    // transforming converter. Pairs with none fall through to the general path.
    if (IGrFvfConverter* converter = IGrFvfFindConverter(destFvf, sourceFvf, transform)) {
        converter->Convert(out, destTerm, source, count, transforms);
        return;
    }
    IGrFvfConvertGeneric(out, destFvf, (const uint8_t*)source, sourceFvf, count, transforms, transform);
}

void GrFvfTransformTexCoords(void* vertices, uint32_t first, GrFvf destFvf, uint32_t texCoord, uint32_t count,
                             const GrMatrix* matrix) {
    ASSERT(texCoord < GR_FVF_TEXCOORD_COUNT(destFvf));
    const GrFvf fvf = destFvf;
    const float(*m)[4] = matrix->m;
    if (!matrix->flags && m[0][3] == 0.0f && m[1][3] == 0.0f)
        return;
    uint32_t size = GrFvfGetVertexSize(fvf);
    // The mask 0x7F keeps what is stored before the texture sets: for 0x309 and texCoord 1 this
    // lands 16 + 8 = 24 bytes into the vertex.
    uint8_t* p = (uint8_t*)vertices + (size_t)first * size + GrFvfGetVertexSize(fvf & 0x7F) + 8 * texCoord;
    for (uint32_t i = 0; i < count; ++i, p += size) {
        float uv[2];
        memcpy(uv, p, 8);
        // Both old values are kept because the last branch needs u again after uv[0] is
        // overwritten.
        float u = uv[0], v = uv[1];
        if (!matrix->flags) {
            uv[0] = u + m[0][3];
            uv[1] = v + m[1][3];
        } else if (matrix->flags == GR_MATRIX_SCALE) {
            uv[0] = m[0][0] * u + m[0][3];
            uv[1] = m[1][1] * v + m[1][3];
        } else {
            uv[0] = m[0][0] * u + m[0][1] * v + m[0][3];
            uv[1] = m[1][0] * u + m[1][1] * v + m[1][3];
        }
        memcpy(p, uv, 8);
    }
}

// Passing false still transforms a grouped source with an ungrouped destination, and for that pair
// transforms must not be null.
void DdiConvertVertices(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                        const GrMatrix* transforms) {
    ConvertFvf(dest, 0, destFvf, source, sourceFvf, count, transforms, false);
}

void DdiComputeVertexDepths(float* depths, const void* vertices, uint32_t fvf, uint32_t count,
                            const float (*planes)[4]) {
    uint32_t size = GrFvfGetVertexSize(fvf);
    const uint8_t* p = (const uint8_t*)vertices;
    for (uint32_t i = 0; i < count; ++i, p += size) {
        float pos[3];
        memcpy(pos, p, 12);
        // Vertices without an index use plane 0; otherwise planes needs an entry for each index
        // that occurs. The index directly follows the 12 position bytes.
        uint32_t group = 0;
        if (fvf & GR_FVF_GROUP)
            memcpy(&group, p + 12, 4);
        const float* plane = planes[group];
        depths[i] = plane[0] * pos[0] + plane[1] * pos[1] + plane[2] * pos[2] + plane[3];
    }
}
