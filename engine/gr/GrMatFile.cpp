// Material images: precompiled materials as "AMAT" version 4 followed by
// tagged chunks. The header chunk "GRMT" gives the texture count, cube mask,
// sort order, flags, ranges and per-level texture masks; "GRSN" is the layer
// table; "DX9S" and any other chunk are carried for the device unread.
//
// The bytes come from files and model data, so every read here stays inside
// the image: a chunk whose header or payload runs past the end ends the walk
// and is never returned.
#include "engine/gr/GrInt.h"

#include "base/rtl/Log.h"

#include <cstring>

namespace {

uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
uint32_t ReadU16(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }

const uint32_t CHUNK_HEADER_BYTES = 8;
const uint32_t HEADER_PAYLOAD_BYTES = 24;  // four bytes, two u16, four u32 masks
const uint32_t MAX_RANGE = 8;

}  // namespace

const char* IGrMaterialFileCheck(const void* data, size_t bytes) {
    if (!data || bytes < 8)
        return "No or insufficient data";
    const uint8_t* p = (const uint8_t*)data;
    if (ReadU32(p) != GR_MATFILE_SIGNATURE)
        return "Incorrect signature";
    if (ReadU32(p + 4) != GR_MATFILE_VERSION)
        return "Incorrect version";
    return nullptr;
}

const uint8_t* IGrMaterialFileFindChunk(const void* data, size_t bytes, uint32_t tag, uint32_t* payloadBytes) {
    if (!data || bytes < 16)
        return nullptr;
    const uint8_t* p = (const uint8_t*)data;
    size_t         pos = 8;
    while (bytes - pos >= CHUNK_HEADER_BYTES) {
        uint32_t size = ReadU32(p + pos + 4);
        if (size > bytes - pos - CHUNK_HEADER_BYTES)
            return nullptr;
        if (ReadU32(p + pos) == tag) {
            if (payloadBytes)
                *payloadBytes = size;
            return p + pos;
        }
        pos += CHUNK_HEADER_BYTES + size;
    }
    return nullptr;
}

uint32_t IGrMaterialFileSortOrder(uint32_t code) {
    static const uint8_t orders[12] = {1, 2, 3, 4, 7, 5, 6, 10, 11, 15, 16, 9};
    return code < 12 ? orders[code] : 2;
}

uint32_t IGrMaterialFileTexOp(uint32_t code) {
    if (code >= 16)
        return 0;
    if (code == 15)
        return 6;
    return code < 6 ? code : code + 1;
}

bool IGrMaterialFileReadHeader(const void* data, size_t bytes, IGrMaterialFileHeader* header) {
    uint32_t       size = 0;
    const uint8_t* c = IGrMaterialFileFindChunk(data, bytes, GR_MATFILE_TAG_HEADER, &size);
    if (!c || size < HEADER_PAYLOAD_BYTES)
        return false;
    IGrMaterialFileHeader h;
    h.texArrayRange = c[8];
    h.textureCount = c[9];
    h.texTransformRange = c[10];
    h.sortOrder = IGrMaterialFileSortOrder(c[11]);
    if (h.texArrayRange > MAX_RANGE) {
        LOG_MSG_ONCE(0, "Material texArrayRange %u invalid.", h.texArrayRange);
        return false;
    }
    if (h.texTransformRange > MAX_RANGE) {
        LOG_MSG_ONCE(0, "Material texTransformRange %u invalid.", h.texTransformRange);
        return false;
    }
    uint32_t flags = ReadU16(c + 12);
    h.ddiFlags = 0;
    if (flags & 0x1)
        h.ddiFlags |= 0x4000;
    if (flags & 0x6)
        h.ddiFlags |= DDI_MATERIAL_VERTEX_ARG;
    if (flags & 0x8)
        h.ddiFlags |= 0x300000;
    if (flags & 0x10)
        h.ddiFlags |= DDI_MATERIAL_PASS_BREAK;
    if (flags & 0x20)
        h.ddiFlags |= 0x20000;
    if (flags & 0x40)
        h.ddiFlags |= DDI_MATERIAL_GENERATED_COORD;
    if (flags & 0x80)
        h.ddiFlags |= DDI_MATERIAL_TRANSLUCENT;
    if (flags & 0x100)
        h.ddiFlags |= DDI_MATERIAL_ORDER_DEPENDENT;
    h.cubeMask = ReadU16(c + 14);
    for (uint32_t level = 0; level < 4; ++level)
        h.texMask[level] = ReadU32(c + 16 + 4 * level);
    *header = h;
    return true;
}

uint32_t IGrMaterialFileLayerFlags(uint32_t f) {
    uint32_t out = f & 0x3;
    if (f & 0x200000)
        out |= GR_TEXFLAG_MODULATE_2X_ARG;
    out |= (f & 0x3c) << 1;     // arguments 0x8..0x40
    out |= (f & 0x3c0) << 1;    // 0x80..0x400
    if (f & 0x400)
        out |= GR_TEXFLAG_TRANSFORM;
    out |= (f & 0x7800) << 1;   // 0x1000..0x8000
    out |= (f & 0x30000) << 1;  // 0x20000, 0x40000
    if (f & 0x100000)
        out |= GR_TEXFLAG_TEXTURE_IDENTITY;

    uint32_t ops = out & GR_TEXFLAG_OP_ARG_MASK;
    if (ops & (ops - 1))
        out &= ~(uint32_t)GR_TEXFLAG_OP_ARG_MASK;
    if ((out & 0x28) == 0x28)
        out &= ~0x28u;
    if ((out & 0x50) == 0x50)
        out &= ~0x50u;
    if (!(out & GR_TEXFLAG_OP_ARG_MASK))
        out &= ~0x78u;
    if (!(out & 0x78))
        out &= ~(uint32_t)GR_TEXFLAG_OP_ARG_MASK;
    return out;
}

bool IGrMaterialFileReadLayers(const void* data, size_t bytes, IGrMaterialFileLayers* layers) {
    const uint32_t MAX_LAYERS = 32;
    uint32_t       size = 0;
    const uint8_t* c = IGrMaterialFileFindChunk(data, bytes, GR_MATFILE_TAG_LAYERS, &size);
    if (!c)
        return false;
    size_t   end = (size_t)CHUNK_HEADER_BYTES + size;  // chunk bytes, from its tag
    uint32_t count = size >= 24 ? ReadU32(c + 8) : 0;
    bool     ok = count >= 1 && count <= MAX_LAYERS;
    // Each array: an offset relative to its own field, count words inside the chunk.
    const uint8_t* arrays[5] = {};
    for (uint32_t a = 0; ok && a < 5; ++a) {
        size_t  field = 12 + 4 * a;
        int64_t start = (int64_t)field + (int32_t)ReadU32(c + field);
        ok = start >= 0 && (uint64_t)start + 4ull * count <= end;
        if (ok)
            arrays[a] = c + start;
    }
    if (!ok) {
        LOG_MSG_ONCE(2, "Material layer table invalid.");
        return false;
    }
    IGrMaterialFileLayers out;
    for (uint32_t layer = 0; layer < count; ++layer) {
        out.texOps.push_back(IGrMaterialFileTexOp(ReadU32(arrays[0] + 4 * layer)));
        int32_t texArray = (int32_t)ReadU32(arrays[1] + 4 * layer);
        out.texArrays.push_back(texArray < -3 ? -2 : texArray);
        out.texTransforms.push_back((int32_t)ReadU32(arrays[2] + 4 * layer));
        out.layerFlags.push_back(IGrMaterialFileLayerFlags(ReadU32(arrays[3] + 4 * layer)));
        out.texIndex.push_back((int32_t)ReadU32(arrays[4] + 4 * layer));
    }
    *layers = std::move(out);
    return true;
}
