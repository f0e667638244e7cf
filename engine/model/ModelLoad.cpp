// The parsers of the run-time geometry and skeleton chunks (rules in
// ModelLoad.h), the conversions of the stored material codes, and the
// string lists of a model file.
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelMtl.h"
#include "engine/model/mdlfvf/MdlFvf.h"
#include "engine/gr/Gr.h"
#include "engine/gr/GrDdi.h"
#include "base/rtl/ByteReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A chunk copy and the byte reader over it, from pos to size: Take hands out
// the offset of n bytes when they fit before the end and steps past them; the
// parsers read and patch the copy at the offsets it handed out. A chunk is
// below 4 GiB, so an offset fits 32 bits.
struct Cursor {
    // Points at the first byte of the whole chunk even when reading starts further in, so each
    // offset stays relative to the chunk and can be stored in the output lists.
    uint8_t*   base;
    ByteReader in;

    // A non-zero pos opens a window that ends at size but keeps chunk offsets; the cloth section
    // is read through such a window.
    Cursor(uint8_t* bytes, uint64_t size, uint64_t pos = 0) : base(bytes), in(bytes, size) { in.Seek(pos); }

    // On failure *at keeps its old value, so callers leave at once instead of using it.
    bool Take(uint64_t n, uint32_t* at) {
        uint64_t offset;
        if (!in.TakeOffset(n, &offset))
            return false;
        *at = static_cast<uint32_t>(offset);
        return true;
    }
    bool     Skip(uint64_t n) { return in.Skip(n); }
    bool     Word(uint32_t* value) { return in.Read(value); }
    // Precondition for U32, U16 and Rec: the bytes read must lie in a range Take has handed out.
    // memcpy is used because odd-sized blocks, such as byte arrays and names, leave later words
    // unaligned.
    uint32_t U32(uint32_t at) const {
        uint32_t v;
        memcpy(&v, base + at, 4);
        return v;
    }
    uint16_t U16(uint32_t at) const {
        uint16_t v;
        memcpy(&v, base + at, 2);
        return v;
    }
    // T must be a plain record whose memory layout equals the stored one. The result is a copy, so
    // changing it leaves the chunk as it was until it is written back with memcpy.
    template <class T>
    T Rec(uint32_t at) const {
        T v;
        memcpy(&v, base + at, sizeof(T));
        return v;
    }
};

// n key times at `at` that must not fall.
bool TimesRise(const Cursor& c, uint32_t at, uint32_t n) {
    // Starts at the second time, so lists of no or one key pass. Equal neighbours pass too: 0, 5,
    // 5, 9 is accepted and 0, 5, 4 is not.
    for (uint32_t i = 1; i < n; ++i)
        if (c.U32(at + 4 * i) < c.U32(at + 4 * (i - 1)))
            return false;
    return true;
}

// Seconds (f32) to time units in place, truncated toward zero; false for a
// time that is not a number, out of range or falling.
bool SecondsToUnits(Cursor& c, uint32_t at, uint32_t n) {
    // The lowest value lets the first time be anything in range, negative times included.
    int32_t last = INT32_MIN;
    for (uint32_t i = 0; i < n; ++i) {
        float s;
        memcpy(&s, c.base + at + 4 * i, 4);
        // Widened to double first, so the product is not rounded to float precision before it is
        // truncated.
        double units = static_cast<double>(s) * MODEL_TIME_UNITS;
        // Written as a negated "in range" test because comparisons with a NaN are false, so a NaN
        // fails here too. The strict bounds also keep the cast to int32_t below defined.
        if (!(units > -2147483648.0 && units < 2147483647.0))
            return false;
        int32_t t = static_cast<int32_t>(units);
        if (t < last)
            return false;
        last = t;
        // Overwrites the float with the integer at the same place. A list must go through this
        // once only, since a second pass would read the integers as floats.
        memcpy(c.base + at + 4 * i, &t, 4);
    }
    return true;
}

// Keyed record lists {u32 id, u32 n, n x u32 times, n x valueBytes}.
bool KeyedList(Cursor& c, uint32_t count, uint32_t valueBytes, std::vector<uint32_t>* table) {
    for (uint32_t i = 0; i < count; ++i) {
        // Remembers where the record's id word starts, before the record is checked. A failed
        // parse can therefore leave entries behind, which the unload in ModelSkeletonParse clears.
        table->push_back(static_cast<uint32_t>(c.in.pos));
        uint32_t id, n, at;
        if (!c.Word(&id) || !c.Word(&n))
            return false;
        if (!c.Take(uint64_t(n) * 4, &at) || !TimesRise(c, at, n))
            return false;
        // The product is formed in 64 bits, so a huge n fails the size test instead of wrapping to
        // a small skip.
        if (!c.Skip(uint64_t(n) * valueBytes))
            return false;
    }
    return true;
}

// Checks n 16-bit numbers from `at`; an empty list passes whatever the limit is.
bool IndicesBelow(const Cursor& c, uint32_t at, uint32_t n, uint32_t limit) {
    for (uint32_t i = 0; i < n; ++i)
        if (c.U16(at + 2 * i) >= limit)
            return false;
    return true;
}

// n positions of three floats, `stride` bytes apart from `at`, that are all
// finite: bounds, culling and collision take them as they stand.
bool PositionsFinite(const Cursor& c, uint32_t at, uint32_t n, uint32_t stride) {
    // The caller must have taken n * stride bytes at `at`. The stride is the full vertex size for
    // geosets and cloths, and 12 for bare collision positions.
    for (uint32_t i = 0; i < n; ++i) {
        float p[3];
        memcpy(p, c.base + at + size_t(i) * stride, sizeof(p));
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return false;
    }
    return true;
}

// Keeps transformCount one above the highest transform number met so far: references to 0, 4 and 2
// leave it at 5. The no-transform value is handled apart, because adding it as a number would not
// give a usable count; it sets a flag and asks for at least one transform.
void RaiseTransforms(ModelGeometryData* g, uint32_t transform) {
    if (transform == MODEL_NO_TRANSFORM) {
        g->geometryFlags |= MODEL_GEOMETRY_FLAG_NO_TRANSFORM;
        g->transformCount = std::max(g->transformCount, 1u);
    } else {
        g->transformCount = std::max(g->transformCount, transform + 1);
    }
}

// Reads the layered materials with their shaders, then the binary materials with their textures,
// constants and UV animations. Later sections name a material by one number that counts the
// layered ones first and the binary ones after them. The texture path and material file lists must
// be filled beforehand, since the indices are checked against them.
uint32_t ParseMaterials(Cursor& c, ModelGeometryData* g) {
    const ModelGeometryHeader& h = g->header;
    if (h.layeredMtlCount == 255 || h.binaryMtlCount == 255 || h.layeredShaderCount >= 128 || h.blitSlots >= 8 ||
        h.binaryConstCount >= 256 || h.binaryUvAnimCount >= 256)
        return MODEL_LOAD_MATERIALS;
    // Used as a factor on the size of the blit arrays: with no blit slots the arrays take zero
    // bytes and the same chain of Take calls still fits the layout.
    const uint32_t blit = h.blitSlots ? 1 : 0;
    const uint32_t L = h.layeredMtlCount, S = h.layeredShaderCount;
    uint32_t       at;
    if (!c.Take(uint64_t(L) * sizeof(ModelLayeredMtlRecord), &at))
        return MODEL_LOAD_MATERIALS;
    uint32_t shaders = 0;
    for (uint32_t i = 0; i < L; ++i) {
        ModelLayeredMtlRecord r = c.Rec<ModelLayeredMtlRecord>(at + i * sizeof(r));
        // A layered material may not use the pixel shader id of the AMAT kind; those materials
        // come in the binary block.
        if (r.pixelShaderId == MDLEXP_PIXELSHADER_AMAT || r.shaderCount >= MODEL_MAX_SHADERS)
            return MODEL_LOAD_MATERIALS;
        ModelLayeredMtl m = {};
        ModelConvertMtlFlags(r.flags, &m.flags, &m.flags2);
        m.sortOrder     = ModelConvertSortOrder(r.sortOrder);
        m.colourTrack   = r.colourTrack;
        m.pixelShaderId = r.pixelShaderId;
        // The shaders of all materials lie in one list, and each material owns a run of it. Shader
        // counts 2, 3 and 1 give first shaders 0, 2 and 5, and a sum of 6.
        m.firstShader   = shaders;
        m.shaderCount   = r.shaderCount;
        g->layeredMtls.push_back(m);
        shaders += r.shaderCount;
    }
    // The sum must equal the header's count exactly. The loop that marks flags2 further down
    // indexes the shader list by these runs without another check.
    if (shaders != S)
        return MODEL_LOAD_MATERIALS;
    // The shader fields are stored as parallel arrays, one after the other: 16-bit flags, code
    // bytes, 32-bit hashes, operation bytes, path bytes and the optional blit bytes. Entry i of
    // each belongs to shader i.
    uint32_t flagsAt, codesAt, hashesAt, opsAt, pathsAt, blitAt = 0;
    if (!c.Take(uint64_t(S) * 2, &flagsAt) || !c.Take(S, &codesAt) || !c.Take(uint64_t(S) * 4, &hashesAt) ||
        !c.Take(S, &opsAt) || !c.Take(S, &pathsAt) || !c.Take(uint64_t(S) * blit, &blitAt))
        return MODEL_LOAD_MATERIALS;
    for (uint32_t i = 0; i < S; ++i) {
        // The byte is signed: 0xFF is -1. Codes from -3 up are accepted, so bytes 0x80 to 0xFC are
        // rejected.
        int8_t code = static_cast<int8_t>(c.base[codesAt + i]);
        if (code < -3)
            return MODEL_LOAD_MATERIALS;
        ModelLayeredShader sh = {};
        sh.texFlags           = ModelConvertTexFlags(c.U16(flagsAt + 2 * i));
        sh.arrayCode          = ModelConvertArrayCode(code);
        sh.texTransformHash   = c.U32(hashesAt + 4 * i);
        sh.texOp              = ModelConvertTexOp(c.base[opsAt + i]);
        sh.pathIndex          = c.base[pathsAt + i];
        sh.blitSlot           = blit ? ModelConvertBlitSlot(c.base[blitAt + i], sh.pathIndex) : 6;
        // The low seven bits pick the texture path; bit 0x80 is a separate mark that
        // ModelConvertBlitSlot looks at. A shader whose converted flags hold 0x200000 is excused
        // from naming a listed path.
        if ((sh.pathIndex & 0x7F) >= g->texturePaths.size() && !(sh.texFlags & 0x200000))
            return MODEL_LOAD_MATERIALS;
        // Tests the converted flags, where 0x800 comes from the stored bit 0x40.
        if (sh.arrayCode < 0 && !(sh.texFlags & 0x800))
            g->geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM;
        g->layeredShaders.push_back(sh);
    }
    // Needs the finished shader list, since it looks at converted flags: a shader with 0x20 or
    // 0x40 left after conversion marks its whole material with 0x1 in flags2. ModelConvertMtlFlags
    // never yields that bit itself.
    for (ModelLayeredMtl& m : g->layeredMtls)
        for (uint32_t k = 0; k < m.shaderCount; ++k)
            if (g->layeredShaders[m.firstShader + k].texFlags & 0x60)
                m.flags2 |= 0x1;

    const uint32_t M = h.binaryMtlCount, T = h.binaryTexCount, K = h.binaryConstCount, U = h.binaryUvAnimCount;
    if (!c.Take(uint64_t(M) * sizeof(ModelBinaryMtlRecord), &at))
        return MODEL_LOAD_MATERIALS;
    uint32_t texs = 0, consts = 0, uvs = 0;
    for (uint32_t i = 0; i < M; ++i) {
        ModelBinaryMtlRecord r = c.Rec<ModelBinaryMtlRecord>(at + i * sizeof(r));
        // The material files are listed outside this chunk, so the list must already be loaded for
        // the index to be checked.
        if (r.amatIndex >= g->materialFiles.size())
            return MODEL_LOAD_MATERIALS;
        ModelBinaryMtl m = {};
        ModelConvertMtlFlags(r.flags, &m.flags, &m.flags2);
        // Set without a test here, where a layered material gets the bit only through the flags of
        // its shaders.
        m.flags2 |= 0x1;
        m.amatIndex   = r.amatIndex;
        m.colourTrack = r.colourTrack;
        m.firstTex = texs, m.texCount = r.texCount;
        m.firstConst = consts, m.constCount = r.constCount;
        m.firstUvAnim = uvs, m.uvAnimCount = r.uvAnimCount;
        g->binaryMtls.push_back(m);
        texs += r.texCount;
        consts += r.constCount;
        uvs += r.uvAnimCount;
    }
    // As with the shaders, the three running sums must meet the header's totals, so each run of
    // textures, constants and UV animations lies inside its list.
    if (texs != T || consts != K || uvs != U)
        return MODEL_LOAD_MATERIALS;
    uint32_t texFlagsAt, texPathsAt, texBlitAt = 0, constFlagsAt, constTracksAt;
    if (!c.Take(uint64_t(T) * 2, &texFlagsAt) || !c.Take(T, &texPathsAt) || !c.Take(uint64_t(T) * blit, &texBlitAt) ||
        !c.Take(uint64_t(K) * 4, &constFlagsAt) || !c.Take(uint64_t(K) * 4, &constTracksAt))
        return MODEL_LOAD_MATERIALS;
    for (uint32_t i = 0; i < T; ++i) {
        ModelBinaryTex t = {};
        // Only the low eight stored bits take part. Converted flags that come from higher bits,
        // such as 0x10 from 0x800, cannot appear on a binary texture.
        t.texFlags       = ModelConvertTexFlags(c.U16(texFlagsAt + 2 * i) & 0xFF);
        t.pathIndex      = c.base[texPathsAt + i];
        t.blitSlot       = blit ? ModelConvertBlitSlot(c.base[texBlitAt + i], t.pathIndex) : 6;
        g->binaryTexs.push_back(t);
    }
    // The names follow the two constant arrays as strings packed back to back, so name i can only
    // be found by stepping over the names before it.
    for (uint32_t i = 0; i < K; ++i) {
        const char* name   = reinterpret_cast<const char*>(c.in.Here());
        const char* end    = reinterpret_cast<const char*>(c.in.End());
        const char* cursor = name;
        if (!StrNextInBlock(&cursor, end))
            return MODEL_LOAD_MATERIALS;
        // Moves the reader to the start of the next name; after the last one it stands at the UV
        // animation words.
        c.in.SkipTo(reinterpret_cast<const uint8_t*>(cursor));
        g->binaryConsts.push_back(
            {c.U32(constFlagsAt + 4 * i), c.U32(constTracksAt + 4 * i), name, GrMatConstGetId(name)});
    }
    uint32_t uvAt;
    if (!c.Take(uint64_t(U) * 8, &uvAt))
        return MODEL_LOAD_MATERIALS;
    for (uint32_t i = 0; i < U; ++i) {
        // Two arrays of U words each, not pairs: with U = 3, entry 1 is built from words 1 and 4.
        ModelBinaryUvAnim uv = {c.U32(uvAt + 4 * i), c.U32(uvAt + 4 * (U + i))};
        if (!uv.flags)
            g->geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM;
        g->binaryUvAnims.push_back(uv);
    }
    // Written last, from the header's counts. ParseGeometry adds the two to get the limit for
    // material numbers.
    g->layeredMtlCount = L;
    g->binaryMtlCount  = M;
    return MODEL_LOAD_OK;
}

// A cloud's material draws particles: marked so, and sorted with them.
void MarkCloudMaterial(ModelGeometryData* g, uint32_t material) {
    // The number must already be checked against the material count. Layered materials come first:
    // with 4 of them, number 5 is binary material 1.
    if (material < g->layeredMtls.size()) {
        ModelLayeredMtl& m = g->layeredMtls[material];
        m.flags2 |= 0x8;
        // Moves just the converted orders 0 and 11 to 15; a material with another order keeps its
        // place.
        if (m.sortOrder == 0 || m.sortOrder == 11)
            m.sortOrder = 15;
    } else if (material - g->layeredMtls.size() < g->binaryMtls.size()) {
        g->binaryMtls[material - g->layeredMtls.size()].flags2 |= 0x8;
    }
}

// Checks each geoset in full and keeps only the offset of its header. The lists behind a header
// are found again from its counts, so the order of the Take calls here is the layout readers have
// to follow.
uint32_t ParseGeosets(Cursor& c, ModelGeometryData* g, uint32_t materials) {
    const uint32_t count = g->header.geosetCount;
    if (count > MODEL_MAX_GEOSETS)
        return MODEL_LOAD_GEOSETS;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at;
        if (!c.Take(sizeof(ModelGeosetHeader), &at))
            return MODEL_LOAD_GEOSETS;
        ModelGeosetHeader h = c.Rec<ModelGeosetHeader>(at);
        // The first detail level must have indices, while the two lower ones may be empty.
        if (!h.indexCount[0] || !h.vertexCount || !h.groupCount || !h.groupTransformTotal || h.material >= materials)
            return MODEL_LOAD_GEOSETS;
        GrFvf    fvf        = MdlFvfToGrFvf(h.fvf);
        uint32_t vertexSize = GrFvfGetVertexSize(fvf);
        // Geosets of several groups carry each vertex's group.
        if (!vertexSize || !(fvf & GR_FVF_POSITION) || (h.groupCount > 1 && !(fvf & GR_FVF_GROUP)))
            return MODEL_LOAD_GEOSETS;
        // The converted vertex format replaces the stored one in the chunk copy, so later readers
        // of the header must not convert it again. A new parse starts from a fresh copy of the
        // data.
        h.fvf = fvf;
        memcpy(c.base + at, &h, sizeof(h));
        g->geosets.push_back(at);
        // Lower detail lists are stored only when their count differs.
        uint32_t prev = ~0u;
        for (uint32_t level = 0; level < 3; ++level) {
            uint32_t n = h.indexCount[level];
            // Compares with the level just before, not with all earlier ones: counts 900, 900, 300
            // mean two stored lists, while 900, 300, 900 mean three.
            if (n == prev)
                continue;
            prev = n;
            uint32_t listAt;
            if (!c.Take(uint64_t(n) * 2, &listAt) || !IndicesBelow(c, listAt, n, h.vertexCount))
                return MODEL_LOAD_GEOSETS;
        }
        uint32_t verticesAt, groupsAt, transformsAt, seamsAt;
        if (!c.Take(uint64_t(h.vertexCount) * vertexSize, &verticesAt) ||
            !c.Take(uint64_t(h.groupCount) * 4, &groupsAt) ||
            !c.Take(uint64_t(h.groupTransformTotal) * 4, &transformsAt) ||
            !c.Take(uint64_t(h.seamCount) * 12, &seamsAt) || !PositionsFinite(c, verticesAt, h.vertexCount, vertexSize))
            return MODEL_LOAD_GEOSETS;
        // Each group lists one to four transforms and the lists lie end to end. Group sizes 1, 3
        // and 2 therefore need a total of exactly 6; another total would shift the lists of the
        // later groups.
        uint64_t total = 0;
        for (uint32_t k = 0; k < h.groupCount; ++k) {
            uint32_t n = c.U32(groupsAt + 4 * k);
            if (n < 1 || n > 4)
                return MODEL_LOAD_GEOSETS;
            total += n;
        }
        if (total != h.groupTransformTotal)
            return MODEL_LOAD_GEOSETS;
        // Each vertex's group word (after its position) names one of the groups.
        if (fvf & GR_FVF_GROUP) {
            for (uint32_t v = 0; v < h.vertexCount; ++v)
                if (c.U32(verticesAt + v * vertexSize + 12) >= h.groupCount)
                    return MODEL_LOAD_GEOSETS;
        }
        for (uint32_t k = 0; k < h.groupTransformTotal; ++k) {
            uint32_t t = c.U32(transformsAt + 4 * k);
            // Tested before RaiseTransforms, which would accept the value: geoset groups must name
            // real transforms, unlike clouds and streak systems.
            if (t == MODEL_NO_TRANSFORM)
                return MODEL_LOAD_GEOSETS;
            RaiseTransforms(g, t);
        }
        // A seam takes 12 bytes, and its first word is a vertex number of this geoset.
        for (uint32_t k = 0; k < h.seamCount; ++k)
            if (c.U32(seamsAt + 12 * k) >= h.vertexCount)
                return MODEL_LOAD_GEOSETS;
    }
    return MODEL_LOAD_OK;
}

uint32_t ParseEmitters(Cursor& c, ModelGeometryData* g, uint32_t materials) {
    const ModelGeometryHeader& h = g->header;
    // A section that is flagged but has no bytes counts as no emitters, and is not an error.
    if (!h.emitterBytes)
        return MODEL_LOAD_OK;
    if (!h.cloudCount || !h.emitterCount)
        return MODEL_LOAD_EMITTERS;
    // A plane costs 24 bytes in two places: a 20-byte record in one array and a 4-byte type in the
    // array after it.
    uint64_t need = uint64_t(h.cloudCount) * sizeof(ModelCloudRecord) +
                    uint64_t(h.emitterCount) * sizeof(ModelEmitterRecord) + uint64_t(h.planeCount) * 24;
    uint32_t at;
    if (need != h.emitterBytes || !c.Take(need, &at))
        return MODEL_LOAD_EMITTERS;
    uint64_t emitters = 0, planes = 0;
    for (uint32_t i = 0; i < h.cloudCount; ++i) {
        ModelCloudRecord r = c.Rec<ModelCloudRecord>(at + i * sizeof(r));
        if (r.material >= materials)
            return MODEL_LOAD_EMITTERS;
        g->clouds.push_back(at + i * static_cast<uint32_t>(sizeof(r)));
        MarkCloudMaterial(g, r.material);
        emitters += r.emitterCount;
        planes += r.planeCount;
        RaiseTransforms(g, r.transform);
    }
    // The clouds may claim fewer emitters and planes than are stored, but not more. Emitters left
    // over are kept without a cloud.
    if (emitters > h.emitterCount || planes > h.planeCount)
        return MODEL_LOAD_EMITTERS;

    // Emitters in cloud order, then stably sorted by their order key.
    const uint32_t emitAt = at + h.cloudCount * static_cast<uint32_t>(sizeof(ModelCloudRecord));
    struct Entry {
        ModelEmitterRecord rec;
        uint32_t           cloud;
    };
    // Each record travels with its cloud number, because the sort below breaks up the runs from
    // which the owner could be counted.
    std::vector<Entry> entries(h.emitterCount);
    uint32_t           cloud = 0, left = h.cloudCount ? c.Rec<ModelCloudRecord>(at).emitterCount : 0;
    for (uint32_t i = 0; i < h.emitterCount; ++i) {
        // A loop rather than a single step, to pass over clouds without emitters. Cloud counts 2,
        // 0, 1 with four emitters give owners 0, 0, 2 and 3, where 3 equals the cloud count and
        // means no owner.
        while (cloud < h.cloudCount && left == 0) {
            ++cloud;
            left =
                cloud < h.cloudCount ? c.Rec<ModelCloudRecord>(at + cloud * sizeof(ModelCloudRecord)).emitterCount : 0;
        }
        entries[i].rec   = c.Rec<ModelEmitterRecord>(emitAt + i * sizeof(ModelEmitterRecord));
        entries[i].cloud = cloud;
        if (cloud < h.cloudCount)
            --left;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Only the low byte of the word is the order key. Emitters with equal keys stay in file
        // order thanks to the stable sort.
        return (a.rec.actionPoint & 0xFF) < (b.rec.actionPoint & 0xFF);
    });
    // One slot more than there are clouds, for the emitters without an owner, whose cloud number
    // equals the cloud count.
    std::vector<uint32_t> ranks(h.cloudCount + 1, 0);
    g->emitterCloud.resize(h.emitterCount);
    g->emitterRank.resize(h.emitterCount);
    for (uint32_t i = 0; i < h.emitterCount; ++i) {
        // The sorted records go back over the stored ones, so emitter i at emitterOffset matches
        // entry i of emitterCloud and emitterRank. The rank is its place among the emitters of the
        // same cloud: sorted owners 0, 2, 0 get ranks 0, 0, 1.
        memcpy(c.base + emitAt + i * sizeof(ModelEmitterRecord), &entries[i].rec, sizeof(ModelEmitterRecord));
        g->emitterCloud[i] = entries[i].cloud;
        g->emitterRank[i]  = ranks[entries[i].cloud]++;
    }
    g->emitterOffset = emitAt;
    // Start of the type words, after the emitters and the 20-byte plane records. With two planes
    // the records begin 40 and 20 bytes before this point.
    const uint32_t typesAt =
        emitAt + h.emitterCount * static_cast<uint32_t>(sizeof(ModelEmitterRecord)) + h.planeCount * 20;
    for (uint32_t i = 0; i < h.planeCount; ++i) {
        g->planes.push_back(typesAt - h.planeCount * 20 + i * 20);
        // A type above 3 does not fail the load; it is set to 0 in the chunk copy, so readers meet
        // only 0 to 3.
        if (c.U32(typesAt + 4 * i) >= 4)
            memset(c.base + typesAt + 4 * i, 0, 4);
    }
    return MODEL_LOAD_OK;
}

// One run-time cloth record: its 46-byte head and the blocks the head counts,
// with its material and every vertex number checked.
bool ParseCloth(Cursor& c, uint32_t materials, uint32_t* head) {
    if (!c.Take(MODEL_CLOTH_HEAD_BYTES, head))
        return false;
    const uint32_t at   = *head;
    // The head is packed, with 16-bit and 32-bit fields at uneven offsets, so it is read field by
    // field instead of through a record type.
    const uint32_t sets = c.U32(at), transforms = c.U32(at + 4), material = c.U32(at + 8);
    const uint8_t  flags = c.base[at + 12], texSets = c.base[at + 19];
    const uint32_t V = c.U16(at + 20), I = c.U32(at + 22), L = c.U32(at + 26), K = c.U32(at + 30);
    const uint32_t soft = c.U16(at + 34), E0 = c.U16(at + 36), E1 = c.U16(at + 38), V1 = c.U16(at + 40);
    const uint32_t I1 = c.U32(at + 42);
    // L is tested against V before V - L is formed, and V1 before V - V1 below; in another order
    // the unsigned differences could wrap.
    if (material >= materials || L > V || V1 > V || soft > V - L)
        return false;
    // With flag 0x40 there is one word for each vertex, otherwise one for each of the first L.
    const uint64_t setIndices  = (flags & 0x40) ? V : L;
    // With V = 100 and V1 = 60 there are 40 transitions: 480 bytes are stepped over, then 240
    // bytes hold three 16-bit vertex numbers each. Flag 0x2 means none are stored.
    const uint64_t transitions = (flags & 0x2) ? 0 : V - V1;
    const uint32_t vertexBytes = 12 + 8 * uint32_t(texSets);
    uint32_t       verticesAt, indicesAt, edges0At, edges1At, lowAt, baryAt;
    // The order of these calls is the order of the blocks in the record. Only blocks that are
    // checked get an offset; the others are stepped over.
    if (!c.Skip(uint64_t(sets) * 4) || !c.Skip(uint64_t(transforms) * 4) || !c.Skip(setIndices * 4) ||
        !c.Take(uint64_t(V) * vertexBytes, &verticesAt) || !PositionsFinite(c, verticesAt, V, vertexBytes) ||
        !c.Take(uint64_t(I) * 2, &indicesAt) || !c.Skip(uint64_t(K) * 36) || !c.Skip(uint64_t(soft) * 4) ||
        !c.Take(uint64_t(E0) * 4, &edges0At) || !c.Skip(uint64_t(E0) * 4) || !c.Take(uint64_t(E1) * 4, &edges1At) ||
        !c.Skip(uint64_t(E1) * 4) || !c.Take(uint64_t(I1) * 2, &lowAt) || !c.Skip(transitions * 12) ||
        !c.Take(transitions * 6, &baryAt))
        return false;
    // An edge entry of four bytes is two vertex numbers, so the edge lists are checked as 2 * E0
    // and 2 * E1 numbers.
    return IndicesBelow(c, indicesAt, I, V) && IndicesBelow(c, edges0At, 2 * E0, V) &&
           IndicesBelow(c, edges1At, 2 * E1, V) && IndicesBelow(c, lowAt, I1, V) &&
           IndicesBelow(c, baryAt, static_cast<uint32_t>(3 * transitions), V);
}

// Reads the sections in one fixed order. The flags say which are present, and an absent one takes
// no bytes, so reordering two blocks here would misread everything after them. A non-zero result
// stops the parse and leaves g half filled for the caller to unload.
uint32_t ParseGeometry(Cursor& c, ModelGeometryData* g) {
    uint32_t at;
    if (!c.Take(sizeof(ModelGeometryHeader), &at))
        return MODEL_LOAD_HEADER;
    g->header                       = c.Rec<ModelGeometryHeader>(at);
    const ModelGeometryHeader& h    = g->header;
    const uint32_t             sect = h.sectionFlags;

    if (sect & MODEL_GEO_SECT_LIGHTS) {
        if (h.lightCount > MODEL_MAX_LIGHTS || !c.Take(uint64_t(h.lightCount) * sizeof(ModelLightRecord), &at))
            return MODEL_LOAD_KEYED_TRACKS;
        for (uint32_t i = 0; i < h.lightCount; ++i)
            g->lights.push_back(at + i * static_cast<uint32_t>(sizeof(ModelLightRecord)));
    }
    if (sect & MODEL_GEO_SECT_KEYED) {
        for (uint32_t i = 0; i < h.keyedTrackCount; ++i) {
            if (!c.Take(sizeof(ModelKeyedTrackHead), &at))
                return MODEL_LOAD_KEYED_TRACKS;
            g->keyedTracks.push_back(at);
            ModelKeyedTrackHead   head          = c.Rec<ModelKeyedTrackHead>(at);
            // Bytes per key value of the four tracks: the first has three, the others four. In
            // each track all times come first and the values follow.
            static const uint32_t valueBytes[4] = {3, 4, 4, 4};
            for (uint32_t k = 0; k < 4; ++k) {
                uint32_t n = head.counts[k], timesAt;
                if (!c.Take(uint64_t(n) * 4, &timesAt) || !c.Skip(uint64_t(n) * valueBytes[k]) ||
                    !SecondsToUnits(c, timesAt, n))
                    return MODEL_LOAD_KEYED_TRACKS;
            }
        }
    }
    // Not tied to a section flag, and placed before the sections that name materials, because
    // their numbers are checked against the total formed next. The test relies on MODEL_LOAD_OK
    // being zero.
    if (uint32_t r = ParseMaterials(c, g))
        return r;
    const uint32_t materials = g->layeredMtlCount + g->binaryMtlCount;

    if (sect & MODEL_GEO_SECT_CLOTHS) {
        uint32_t bytes, count;
        // The whole section is taken from the main reader at once, so bytes left after the last
        // record do not disturb the next section.
        if (!c.Word(&bytes) || !c.Word(&count) || !count || !c.Take(bytes, &at))
            return MODEL_LOAD_CLOTHS;
        // The records must fit in the section's byte size.
        Cursor records{c.base, uint64_t(at) + bytes, at};
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t head;
            if (!ParseCloth(records, materials, &head))
                return MODEL_LOAD_CLOTHS;
            g->cloths.push_back(head);
        }
    }
    if (sect & MODEL_GEO_SECT_LIGHTNING) {
        const uint32_t n = h.lightningCount;
        if (!c.Take(uint64_t(n) * sizeof(ModelLightningRecord), &at))
            return MODEL_LOAD_LIGHTNING;
        // Sums over all records: the sources of every lightning are stored together after the
        // records, followed by all targets. Both sums must be non-zero, so a flagged section
        // without records is rejected.
        uint64_t sources = 0, targets = 0;
        for (uint32_t i = 0; i < n; ++i) {
            ModelLightningRecord r = c.Rec<ModelLightningRecord>(at + i * sizeof(r));
            if (r.material >= materials)
                return MODEL_LOAD_LIGHTNING;
            sources += r.sourceCount;
            targets += r.targetCount;
            g->lightnings.push_back(at + i * static_cast<uint32_t>(sizeof(r)));
        }
        uint32_t sourcesAt, targetsAt;
        if (!sources || !targets || !c.Take(sources * 24, &sourcesAt) || !c.Take(targets * 16, &targetsAt))
            return MODEL_LOAD_LIGHTNING;
        for (uint32_t i = 0; i < sources; ++i)
            g->lightningSources.push_back(sourcesAt + 24 * i);
        for (uint32_t i = 0; i < targets; ++i)
            g->lightningTargets.push_back(targetsAt + 16 * i);
    }
    if (sect & MODEL_GEO_SECT_GEOSETS) {
        if (uint32_t r = ParseGeosets(c, g, materials))
            return r;
    }
    if (sect & MODEL_GEO_SECT_COLLISION) {
        for (uint32_t i = 0; i < h.collisionCount; ++i) {
            uint32_t indices, vertices, listAt, positionsAt;
            if (!c.Word(&indices) || !c.Word(&vertices) || !indices || !vertices ||
                !c.Take(uint64_t(indices) * 2, &listAt) || !IndicesBelow(c, listAt, indices, vertices) ||
                !c.Take(uint64_t(vertices) * 12, &positionsAt) || !PositionsFinite(c, positionsAt, vertices, 12))
                return MODEL_LOAD_GEOSETS;
            // Copied out: the chunk keeps no alignment.
            std::vector<uint16_t> list(indices);
            std::vector<float>    positions(size_t(vertices) * 3);
            memcpy(list.data(), c.base + listAt, list.size() * 2);
            memcpy(positions.data(), c.base + positionsAt, positions.size() * 4);
            HGrGeoset layer = GrGeosetCreate(vertices, GR_FVF_POSITION, positions.data(), indices, list.data(), 0);
            if (!layer)
                return MODEL_LOAD_GEOSETS;
            // Stored at once, so a failure later in the chunk still gets the layer closed by
            // ModelGeometryUnload.
            g->collisionLayers.push_back(layer);
        }
    }
    if (sect & MODEL_GEO_SECT_SKIPPED) {
        // No reader: step over {u32, u32 a, u32 b, (a + 6b) x 2 bytes}.
        for (uint32_t i = 0; i < h.skippedCount; ++i) {
            uint32_t lead, a, b;
            // With a = 12 and b = 2 the step is (12 + 12) * 2 = 48 bytes.
            if (!c.Word(&lead) || !c.Word(&a) || !c.Word(&b) || !a || !b ||
                !c.Skip((uint64_t(a) + 6 * uint64_t(b)) * 2))
                return MODEL_LOAD_TRAILING;
        }
    }
    if (sect & MODEL_GEO_SECT_STREAKS) {
        const uint32_t systems = h.streakSystemCount, emitters = h.streakEmitterCount;
        uint32_t       emitAt;
        if (!systems || !emitters || systems > 32 || !c.Take(systems * 16u, &at) || !c.Take(emitters * 84u, &emitAt))
            return MODEL_LOAD_STREAKS;
        for (uint32_t i = 0; i < systems; ++i) {
            ModelStreakSystemRecord r = c.Rec<ModelStreakSystemRecord>(at + i * 16);
            if (r.material >= materials)
                return MODEL_LOAD_STREAKS;
            RaiseTransforms(g, r.transform);
            g->streakSystems.push_back(at + i * 16);
        }
        for (uint32_t i = 0; i < emitters; ++i) {
            // The second word of an emitter is the number of its streak system.
            if (c.U32(emitAt + i * 84 + 4) >= systems)
                return MODEL_LOAD_STREAKS;
            g->streakEmitters.push_back(emitAt + i * 84);
        }
    }
    if (sect & MODEL_GEO_SECT_VISLISTS) {
        for (uint32_t i = 0; i < h.visListCount; ++i) {
            // The offset is that of the count word, so a reader finds the length and then the
            // 8-byte entries. The first word of an entry lies in 0 to 5.
            g->visLists.push_back(static_cast<uint32_t>(c.in.pos));
            uint32_t n, listAt;
            if (!c.Word(&n) || !c.Take(uint64_t(n) * 8, &listAt))
                return MODEL_LOAD_VIS_LISTS;
            for (uint32_t k = 0; k < n; ++k)
                if (c.U32(listAt + 8 * k) > 5)
                    return MODEL_LOAD_VIS_LISTS;
        }
    }
    if (sect & MODEL_GEO_SECT_EMITTERS) {
        if (uint32_t r = ParseEmitters(c, g, materials))
            return r;
    }
    // Every byte must be used up. A count or flag that does not fit the layout often shows up only
    // here, as a wrong end position.
    if (c.in.pos != c.in.size)
        return MODEL_LOAD_TRAILING;

    // Repeats the emitterBytes test of ParseEmitters, so a flagged but empty emitter section does
    // not make the geometry dynamic.
    bool clouds = (sect & MODEL_GEO_SECT_EMITTERS) && h.emitterBytes;
    if (clouds || (sect & (MODEL_GEO_SECT_CLOTHS | MODEL_GEO_SECT_LIGHTNING)))
        g->geometryFlags |= MODEL_GEOMETRY_FLAG_DYNAMIC;
    if (sect & MODEL_GEO_SECT_LIGHTNING)
        g->geometryFlags |= MODEL_GEOMETRY_FLAG_NO_TRANSFORM;
    // The class flags can only add these reserve flags; ParseMaterials may have set them already
    // from the textures and UV animations.
    if (h.classFlags & 0x8000)
        g->geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM;
    if (h.classFlags & 0x10000)
        g->geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM;
    if (h.classFlags & 0x1000)
        g->geometryFlags |= MODEL_GEOMETRY_FLAG_CLASS_0x1000;
    return MODEL_LOAD_OK;
}

// Reads the skeleton sections in their fixed order. The sound file, skeleton name and partial
// skeleton lists must be filled beforehand, because indices are checked against their sizes.
// Sequences and their keys are converted at the end, after the checks have passed.
uint32_t ParseSkeleton(Cursor& c, ModelSkeletonData* s) {
    uint32_t at;
    if (!c.Take(sizeof(ModelSkeletonHeader), &at))
        return MODEL_LOAD_HEADER;
    s->header                    = c.Rec<ModelSkeletonHeader>(at);
    const ModelSkeletonHeader& h = s->header;

    if (!c.Take(uint64_t(h.cylinderCount) * sizeof(ModelCylinderRecord), &at))
        return MODEL_LOAD_CYLINDERS;
    // Tells a stored slot from one that still has its default. If a slot is stored twice, the
    // later record wins.
    bool have[3] = {};
    for (uint32_t i = 0; i < h.cylinderCount; ++i) {
        ModelCylinderRecord r = c.Rec<ModelCylinderRecord>(at + i * sizeof(r));
        if (r.slot > 2)
            return MODEL_LOAD_CYLINDERS;
        s->cylinders[r.slot] = r;
        have[r.slot]         = true;
    }
    // Slots without a record take the first stored cylinder, or this default when there is none. A
    // file with only slot 2 ends with that cylinder in all three.
    ModelCylinderRecord fallback = {0, 36.0f, 72.0f, 0.0f};
    if (h.cylinderCount)
        fallback = c.Rec<ModelCylinderRecord>(at);
    for (uint32_t k = 0; k < 3; ++k)
        if (!have[k])
            s->cylinders[k] = fallback;
    // The fallback copies still carry the slot number of their source, so all numbers are set
    // again.
    for (uint32_t k = 0; k < 3; ++k)
        s->cylinders[k].slot = k;

    if (!c.Take(uint64_t(h.actionPointCount) * sizeof(ModelActionPointRecord), &at))
        return MODEL_LOAD_ACTION_POINTS;
    for (uint32_t i = 0; i < h.actionPointCount; ++i) {
        ModelActionPointRecord r = c.Rec<ModelActionPointRecord>(at + i * sizeof(r));
        // A transform number must be below its count, while visTrack may also equal its count.
        if (r.transform >= h.transformCount || r.visTrack > h.visTrackCount)
            return MODEL_LOAD_ACTION_POINTS;
        // The keys are kept in step with actionPoints, so an index found by key also gives the
        // record's offset.
        s->actionPointKeys.push_back(r.key);
        s->actionPoints.push_back(at + i * static_cast<uint32_t>(sizeof(r)));
    }

    if (!h.transformCount || !c.Take(uint64_t(h.transformCount) * sizeof(ModelTransformHead), &at))
        return MODEL_LOAD_TRANSFORMS;
    const bool composited         = h.flags & 0x1;
    bool       still              = true;
    uint64_t   pointsOnTransforms = 0;
    for (uint32_t i = 0; i < h.transformCount; ++i) {
        ModelTransformHead r = c.Rec<ModelTransformHead>(at + i * sizeof(r));
        // The low byte of the flags is compared with the transform's own number: transform 3 may
        // hold 0 to 3, and the first one only 0. The test applies to composited skeletons alone.
        if (composited && (r.flags & 0xFF) > i)
            return MODEL_LOAD_TRANSFORMS;  // parents come first
        // The transforms take the action points in order.
        pointsOnTransforms += (r.flags >> 8) & 0x1F;
        // Each transform can take up to 31 points. With five stored points, transforms taking 2, 3
        // and 1 fail at the third; points left over at the end are allowed.
        if (pointsOnTransforms > h.actionPointCount)
            return MODEL_LOAD_TRANSFORMS;
        uint32_t countsAt;
        if (!c.Take(6, &countsAt))
            return MODEL_LOAD_TRANSFORMS;
        // The heads lie in one array, while the key data follows it transform by transform, so the
        // place of each one's three 16-bit counts has to be remembered.
        s->transforms.push_back({r, countsAt});
        static const uint32_t valueBytes[3] = {12, 16, 12};
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t n = c.U16(countsAt + 2 * k), timesAt;
            // One key in any track of any transform is enough to keep the skeleton flagged as
            // animated.
            if (n)
                still = false;
            if (!c.Take(uint64_t(n) * 4, &timesAt) || !TimesRise(c, timesAt, n) || !c.Skip(uint64_t(n) * valueBytes[k]))
                return MODEL_LOAD_TRANSFORMS;
        }
    }

    for (uint32_t i = 0; i < h.visTrackCount; ++i) {
        s->visTracks.push_back(static_cast<uint32_t>(c.in.pos));
        uint32_t bit, n, off, timesAt;
        // The first word must be a bit number of a 32-bit mask. A track holds only times, with no
        // value array after them.
        if (!c.Word(&bit) || !c.Word(&n) || !c.Word(&off) || bit > 31 || !c.Take(uint64_t(n) * 4, &timesAt) ||
            !TimesRise(c, timesAt, n))
            return MODEL_LOAD_VIS_TRACKS;
    }

    const uint32_t keys = h.seqKeyCount;
    uint32_t       keyTimesAt, keyValuesAt;
    if (!c.Take(uint64_t(keys) * 4, &keyTimesAt) || !c.Take(keys, &keyValuesAt))
        return MODEL_LOAD_SEQ_KEYS;

    uint32_t seqAt;
    if (!h.sequenceCount || !c.Take(uint64_t(h.sequenceCount) * sizeof(ModelSequenceRecord), &seqAt))
        return MODEL_LOAD_SEQUENCES;
    for (uint32_t i = 0; i < h.sequenceCount; ++i) {
        ModelSequenceRecord r = c.Rec<ModelSequenceRecord>(seqAt + i * sizeof(r));
        // The keys of a sequence run from firstKey up to but not including endKey, so endKey may
        // equal the key count and an empty run is fine. skelIndex may equal the number of partial
        // skeletons, which leaves one value more than the list has entries.
        if (r.firstKey > r.endKey || r.endKey > keys || r.skelIndex > s->partialSkeletons.size() || r.end < r.start)
            return MODEL_LOAD_SEQUENCES;
    }

    for (uint32_t i = 0; i < h.transformListCount; ++i) {
        s->transformLists.push_back(static_cast<uint32_t>(c.in.pos));
        uint32_t unread, id, part, n, listAt;
        if (!c.Word(&unread) || !c.Word(&id) || !c.Word(&part) || !c.Word(&n) || !c.Take(uint64_t(n) * 4, &listAt))
            return MODEL_LOAD_TRANSFORM_LISTS;
        for (uint32_t k = 0; k < n; ++k) {
            uint32_t t = c.U32(listAt + 4 * k);
            // Transform numbers in these lists start at 1, so the count itself is valid and 0 is
            // not.
            if (t < 1 || t > h.transformCount)
                return MODEL_LOAD_TRANSFORM_LISTS;
        }
    }

    uint32_t seqIndexAt, soundsAt, extrasAt;
    if (!c.Take(uint64_t(h.soundCount) * 4, &seqIndexAt) ||
        !c.Take(uint64_t(h.soundCount) * sizeof(ModelSoundRecord), &soundsAt) ||
        !c.Take(uint64_t(h.soundExtraCount) * 12, &extrasAt))
        return MODEL_LOAD_SOUNDS;
    for (uint32_t i = 0; i < h.soundCount; ++i) {
        uint32_t         seq = c.U32(seqIndexAt + 4 * i);
        ModelSoundRecord r   = c.Rec<ModelSoundRecord>(soundsAt + i * sizeof(r));
        // 0x10000 is accepted as a sequence index whatever the sequence count is; other values
        // must name a stored sequence.
        if ((seq >= h.sequenceCount && seq != 0x10000) || r.soundFile >= s->soundFiles.size())
            return MODEL_LOAD_SOUNDS;
    }
    for (uint32_t i = 0; i < h.soundCount; ++i) {
        s->soundSeqIndex.push_back(c.U32(seqIndexAt + 4 * i));
        s->soundRecords.push_back(c.Rec<ModelSoundRecord>(soundsAt + i * sizeof(ModelSoundRecord)));
    }
    for (uint32_t i = 0; i < h.soundExtraCount; ++i) {
        if (c.U32(extrasAt + 12 * i) >= s->soundFiles.size())
            return MODEL_LOAD_SOUNDS;
        // Of the three words, the last becomes the lookup key and the first the sound file; the
        // middle one is not read here.
        s->keyFiles.push_back({c.U32(extrasAt + 12 * i + 8), c.U32(extrasAt + 12 * i)});
    }
    // Looked up by key with a binary search: a file need not list its keys in order.
    std::stable_sort(s->keyFiles.begin(), s->keyFiles.end(),
                     [](const std::pair<uint32_t, uint32_t>& a, const std::pair<uint32_t, uint32_t>& b) {
                         // Compares the keys alone, so files that share a key stay in stored
                         // order.
                         return a.first < b.first;
                     });

    if (!c.Take(uint64_t(h.texAnimCount) * sizeof(ModelTexAnimHead), &at))
        return MODEL_LOAD_TEX_ANIMS;
    for (uint32_t i = 0; i < h.texAnimCount; ++i) {
        uint32_t countsAt;
        if (!c.Take(4, &countsAt))
            return MODEL_LOAD_TEX_ANIMS;
        s->texAnims.push_back({c.Rec<ModelTexAnimHead>(at + i * sizeof(ModelTexAnimHead)), countsAt});
        // Two tracks for each animation, both with 12-byte values; the two 16-bit counts stand
        // before them.
        for (uint32_t k = 0; k < 2; ++k) {
            uint32_t n = c.U16(countsAt + 2 * k), timesAt;
            if (!c.Take(uint64_t(n) * 4, &timesAt) || !TimesRise(c, timesAt, n) || !c.Skip(uint64_t(n) * 12))
                return MODEL_LOAD_TEX_ANIMS;
        }
    }

    // The five keyed lists differ only in the size of a value: 4, 4, 4, 1 and 16 bytes. Their
    // order is that of the chunk, and each has its own error code.
    if (!KeyedList(c, h.keyedACount, 4, &s->keyedLists[0]))
        return MODEL_LOAD_KEYED_A;
    if (!KeyedList(c, h.keyedBCount, 4, &s->keyedLists[1]))
        return MODEL_LOAD_KEYED_B;
    if (!KeyedList(c, h.keyedCCount, 4, &s->keyedLists[2]))
        return MODEL_LOAD_KEYED_C;
    if (!KeyedList(c, h.keyedDCount, 1, &s->keyedLists[3]))
        return MODEL_LOAD_KEYED_D;
    if (!KeyedList(c, h.keyedECount, 16, &s->keyedLists[4]))
        return MODEL_LOAD_KEYED_E;

    uint32_t eventTimesAt, eventsAt;
    if (!c.Take(uint64_t(h.eventCount) * 4, &eventTimesAt) || !TimesRise(c, eventTimesAt, h.eventCount) ||
        !c.Take(uint64_t(h.eventCount) * 8, &eventsAt))
        return MODEL_LOAD_EVENTS;
    for (uint32_t i = 0; i < h.eventCount; ++i)
        if (c.U32(eventsAt + 8 * i + 4) >= s->skeletonNames.size())
            return MODEL_LOAD_EVENTS;
    s->eventTimes = eventTimesAt;
    s->events     = eventsAt;

    // Loaded forms of the sequences and their key table.
    s->seqKeys.resize(keys);
    // Times are stored in steps of 0.00001: a stored 250000 becomes 2.5.
    for (uint32_t i = 0; i < keys; ++i)
        s->seqKeys[i] = {c.base[keyValuesAt + i], static_cast<float>(c.U32(keyTimesAt + 4 * i)) * 0.00001f};
    s->sequences.resize(h.sequenceCount);
    for (uint32_t i = 0; i < h.sequenceCount; ++i) {
        ModelSequenceRecord r = c.Rec<ModelSequenceRecord>(seqAt + i * sizeof(r));
        // The loaded form holds the number of keys and then the first key, instead of the stored
        // first and end. The check above keeps the difference from going below zero.
        s->sequences[i] = {r.id,      r.skelIndex, r.start, r.end, r.rate, r.loopStart, uint32_t(r.endKey - r.firstKey),
                           r.firstKey};
    }

    s->skeletonFlags = MODEL_SKELETON_FLAG_ANIMATED;
    if (h.flags & 0x1)
        s->skeletonFlags |= MODEL_SKELETON_FLAG_COMPOSITED;
    if (h.flags & 0x6)
        s->skeletonFlags |= MODEL_SKELETON_FLAG_IMPOSTOR;
    // The animated flag is dropped only when nothing can move: one sequence, one transform without
    // keys, and no visibility tracks, keyed A lists or texture animations. The top bit of
    // chunkFlags keeps it in any case.
    if (h.sequenceCount == 1 && !h.visTrackCount && h.transformCount == 1 && still && !(h.chunkFlags & 0x80000000u) &&
        !h.keyedACount && !h.texAnimCount)
        s->skeletonFlags &= ~MODEL_SKELETON_FLAG_ANIMATED;
    s->impostorDistance = h.impostorDistance;
    // Written as a negation so that a NaN distance is replaced as well as zero and negative ones.
    if (!(h.impostorDistance > 0.0f)) {
        const ModelCylinderRecord& cyl = s->cylinders[0];
        // Uses the larger of the cylinder's diameter and its top. The default cylinder of radius
        // 36 and top 72 gives about 489, which is raised to 3000; extents from roughly 442 to 2357
        // fall between the two limits.
        float                      d   = std::max(2.0f * cyl.radius, cyl.top) * 5.2083335f / 0.767327f;
        s->impostorDistance            = std::min(std::max(d, 3000.0f), 16000.0f);
    }
    return MODEL_LOAD_OK;
}

}  // namespace

// Moves each stored bit to its loaded place, then removes combinations that do not hold together.
// The input must be in stored form, since a converted value would have its bits moved again.
uint32_t ModelConvertTexFlags(uint32_t stored) {
    static const uint32_t map[17][2] = {
        {0x1, 0x1},     {0x2, 0x2},       {0x4, 0x8},       {0x8, 0x20},       {0x10, 0x200000},   {0x20, 0x40000},
        {0x40, 0x800},  {0x80, 0x80},     {0x100, 0x100},   {0x200, 0x200},    {0x400, 0x400},     {0x800, 0x10},
        {0x1000, 0x40}, {0x2000, 0x4000}, {0x4000, 0x8000}, {0x8000, 0x20000}, {0x10000, 0x80000},
    };
    uint32_t f = 0;
    for (const auto& m : map)
        if (stored & m[0])
            f |= m[1];
    // Two flags that exclude each other are both dropped when both are set; neither wins.
    auto clearPair = [&f](uint32_t a, uint32_t b) {
        if ((f & a) && (f & b))
            f &= ~(a | b);
    };
    clearPair(0x1, 0x2);
    clearPair(0x8, 0x20);
    clearPair(0x10, 0x40);
    // The bits in 0x3 and those in 0x78 survive only together. Stored 0x9 gives 0x21, stored 0x1
    // alone gives 0, and stored 0xB gives 0 because 0x1 and 0x2 cancel first.
    if (!(f & 0x3))
        f &= ~0x78u;
    if (!(f & 0x78))
        f &= ~0x3u;
    return f;
}

// Codes outside the table become 0. Must be applied once: stored 1 becomes 3, and converting that
// again would give 5.
uint32_t ModelConvertTexOp(uint32_t stored) {
    static const uint8_t map[13] = {0, 3, 4, 5, 7, 8, 13, 14, 1, 2, 9, 10, 6};
    return stored < 13 ? map[stored] : 0;
}

int32_t ModelConvertArrayCode(int32_t stored) {
    static const int32_t s_convert[3] = {-1, -2, -3};
    // Maps -1, -2 and -3 through the table at index 0, 1 and 2, which holds the same values, so a
    // code comes back unchanged. Codes below -3 pass through, so callers reject them themselves.
    return stored >= 0 || stored < -3 ? stored : s_convert[-stored - 1];
}

// The low five bits select the slot, with 6 for zero and for values above the table, and bit 0x20
// is carried over: stored 0x23 gives 0x22.
uint32_t ModelConvertBlitSlot(uint32_t stored, uint32_t pathIndex) {
    static const uint8_t map[7] = {6, 0, 1, 2, 3, 4, 5};
    uint32_t             low    = stored & 0x1F;
    uint32_t             slot   = low < 7 ? map[low] : 6;
    // Stored slot 5 counts only for a path index with bit 0x80 set; otherwise it falls back to 6.
    if (low == 5 && !(pathIndex & 0x80))
        slot = 6;
    return slot | (stored & 0x20);
}

void ModelConvertMtlFlags(uint32_t b, uint32_t* flags, uint32_t* flags2) {
    // Bits 0x2 and 0x4 each set a flag of their own, and together a third one. Stored 0x26 gives
    // flags 0xE0000 and flags2 0xA: 0x20 moves down to 0x8 and 0x2 stays where it is.
    uint32_t f = 0;
    if (b & 1)
        f |= 0x80;
    if (b & 2)
        f |= 0x20000;
    if (b & 4)
        f |= 0x80000;
    if ((b & 6) == 6)
        f |= 0x40000;
    if (b & 8)
        f |= 0x40;
    *flags  = f;
    *flags2 = ((b >> 2) & 0xC) | (b & 2);
}

bool ModelConvertEffectLayers(uint32_t count, void* texOps, void* texFlags, const void* texArrays) {
    uint8_t* ops   = static_cast<uint8_t*>(texOps);
    uint8_t* flags = static_cast<uint8_t*>(texFlags);
    // All codes are checked before anything is written, so a false result leaves both arrays as
    // they were.
    for (uint32_t i = 0; i < count; ++i) {
        int32_t code;
        memcpy(&code, static_cast<const uint8_t*>(texArrays) + 4 * i, 4);
        if (code < -3)
            return false;
    }
    // Converts the operations and flags in place, so the same arrays must not be passed twice. The
    // array codes need no rewriting, since ModelConvertArrayCode leaves accepted values as they
    // are.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t v;
        memcpy(&v, ops + 4 * i, 4);
        v = ModelConvertTexOp(v);
        memcpy(ops + 4 * i, &v, 4);
        memcpy(&v, flags + 4 * i, 4);
        v = ModelConvertTexFlags(v);
        memcpy(flags + 4 * i, &v, 4);
    }
    return true;
}

uint32_t ModelConvertSortOrder(uint32_t stored) {
    static const uint8_t map[11] = {0, 1, 2, 3, 4, 5, 5, 5, 11, 11, 15};
    // Bit 0x80 is ignored: stored 0x88 is read as 8 and gives 11. Values above 10 become 0.
    uint32_t             c       = stored & 0x7F;
    return c < 11 ? map[c] : 0;
}

uint32_t ModelGeometryParse(const void* data, uint32_t bytes, ModelGeometryData* g) {
    // Runs before the data is looked at, so g is emptied even when the version is wrong, and data
    // must not point into g's own chunk. The unload leaves the path and file lists, which the
    // parser needs, to their owner.
    ModelGeometryUnload(g);
    uint32_t version = 0;
    if (bytes >= 4)
        memcpy(&version, data, 4);
    if (bytes < 4 || version != MODEL_FILE_VERSION)
        return MODEL_LOAD_VERSION;
    // The parser patches its input, so it works on a private copy. The offsets it stores refer to
    // this copy, which therefore has to stay unchanged while g is loaded.
    g->chunk.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    // Starts at offset 0, so the version word is read again as part of the header.
    Cursor   c{g->chunk.data(), bytes};
    uint32_t result = ParseGeometry(c, g);
    if (result) {
        ModelGeometryUnload(g);
        return result;
    }
    g->loaded = true;
    return MODEL_LOAD_OK;
}

uint32_t ModelSkeletonParse(const void* data, uint32_t bytes, ModelSkeletonData* s) {
    // Also releases the lineage, so a lineage has to be set after the parse and not before it.
    ModelSkeletonUnload(s);
    uint32_t version = 0;
    if (bytes >= 4)
        memcpy(&version, data, 4);
    if (bytes < 4 || version != MODEL_FILE_VERSION)
        return MODEL_LOAD_VERSION;
    s->chunk.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    Cursor   c{s->chunk.data(), bytes};
    uint32_t result = ParseSkeleton(c, s);
    // Clears whatever was filled before the failure, so the caller meets either a loaded skeleton
    // or an empty one.
    if (result) {
        ModelSkeletonUnload(s);
        return result;
    }
    s->loaded = true;
    return MODEL_LOAD_OK;
}

void ModelGeometryUnload(ModelGeometryData* g) {
    ModelMtlsUnloadGeometry(g);
    g->loaded = false;
    g->header = {};
    g->chunk.clear();
    g->geometryFlags   = 0;
    g->transformCount  = 0;
    g->layeredMtlCount = 0;
    g->binaryMtlCount  = 0;
    g->lights.clear();
    g->keyedTracks.clear();
    g->cloths.clear();
    g->lightnings.clear();
    g->lightningSources.clear();
    g->lightningTargets.clear();
    g->geosets.clear();
    g->streakSystems.clear();
    g->streakEmitters.clear();
    g->visLists.clear();
    g->clouds.clear();
    g->planes.clear();
    g->emitterCloud.clear();
    g->emitterRank.clear();
    g->emitterOffset = 0;
    g->layeredMtls.clear();
    g->layeredShaders.clear();
    g->binaryMtls.clear();
    g->binaryTexs.clear();
    g->binaryConsts.clear();
    g->binaryUvAnims.clear();
    // The geometry owns these geosets, so the handles are closed before their lists are cleared.
    // The lists end up empty, so a second unload, as from the destructor, closes nothing twice.
    for (HGrGeoset layer : g->collisionLayers)
        HandleClose(layer);
    for (HGrGeoset geoset : g->lodGeosets)
        HandleClose(geoset);
    g->lodGeosets.clear();
    for (HGrGeoset geoset : g->normalLineGeosets)
        HandleCloseSafe(geoset);
    for (HGrGeoset geoset : g->weightGeosets)
        HandleCloseSafe(geoset);
    g->normalLineGeosets.clear();
    g->weightGeosets.clear();
    g->debugGeosetsBuilt = false;
    g->bound             = false;
    g->collisionLayers.clear();
}

ModelGeometryData::~ModelGeometryData() { ModelGeometryUnload(this); }

ModelSkeletonData::~ModelSkeletonData() {
    // The unload releases the lineage but not the parent, so parsing again keeps the parent; it is
    // given up only here.
    ModelSkeletonUnload(this);
    if (parent)
        ModelDataRelease(parent, true);
}

void ModelSkeletonUnload(ModelSkeletonData* s) {
    s->loaded = false;
    s->header = {};
    s->chunk.clear();
    // An unloaded skeleton still has usable cylinders, with the same default size as the fallback
    // in ParseSkeleton.
    for (uint32_t k = 0; k < 3; ++k)
        s->cylinders[k] = {k, 36.0f, 72.0f, 0.0f};
    s->skeletonFlags    = 0;
    s->impostorDistance = 0.0f;
    s->sequences.clear();
    s->seqKeys.clear();
    s->actionPointKeys.clear();
    s->actionPoints.clear();
    s->transforms.clear();
    s->visTracks.clear();
    s->transformLists.clear();
    s->texAnims.clear();
    for (std::vector<uint32_t>& list : s->keyedLists)
        list.clear();
    s->eventTimes = s->events = 0;
    s->keyFiles.clear();
    s->soundSeqIndex.clear();
    s->soundRecords.clear();
    // The list may hold null entries, which are passed over. Clearing it afterwards keeps a
    // repeated unload from releasing a member twice.
    for (ModelSkeletonData* member : s->lineage)
        if (member)
            ModelDataRelease(member, true);
    s->lineage.clear();
}

bool ModelReadStringList(HRiff riff, uint32_t chunkId, std::vector<std::wstring>* list) {
    list->clear();
    uint32_t    bytes = 0;
    const void* data  = RiffChunkLock(riff, chunkId, &bytes);
    // A missing chunk is not an error: the list stays empty and the result is true. Nothing is
    // locked in that case, so nothing is unlocked.
    if (!data)
        return true;
    // The chunk starts with a 32-bit string count, so one shorter than that is rejected.
    bool ok = bytes >= 4;
    if (ok) {
        uint32_t count;
        memcpy(&count, data, 4);
        // Copied out first: the chunk may not be aligned for wide characters.
        std::vector<wchar_t> text((bytes - 4) / sizeof(wchar_t));
        memcpy(text.data(), static_cast<const uint8_t*>(data) + 4, text.size() * sizeof(wchar_t));
        const wchar_t* cursor = text.data();
        const wchar_t* end    = text.data() + text.size();
        // Fewer strings than the count promises is a failure; text after the last counted string
        // is ignored.
        for (uint32_t i = 0; ok && i < count; ++i) {
            const wchar_t* s = StrNextInBlock(&cursor, end);
            if (s)
                list->emplace_back(s);
            else
                ok = false;
        }
    }
    // Reached on success and failure alike, so the lock is always given back. The strings are
    // copies by then and do not need the chunk.
    RiffChunkUnlock(riff, chunkId);
    // A failed read returns no partial list, so indices are never checked against the size of half
    // a list.
    if (!ok)
        list->clear();
    return ok;
}
