// Frame models: the flat models the frame system draws with (quads, art
// quads, nine-grids, dashed outlines) and the cache of art textures by file
// name.
//
// Vertices are x, y, z (0) in interface units and one texture pair u, v, with
// v = 0 at the art's top row. Every model gets the frame tag, render layer 6
// and the identity world transform; it holds its own references to its
// geometry and material. An art file that cannot be loaded is logged once per
// request and gives no model (null), as an empty rectangle does.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <cmath>
#include <cstring>

// Render layer and tag of every frame model.
constexpr uint32_t FRAME_RENDER_LAYER = 6;
constexpr uint32_t FRAME_MODEL_TAG    = 0x66726D65;
// Frame models take FRAME_MODEL_MATERIAL_FLAGS and sort in order 0.

struct FrameVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(FrameVertex) == 20, "position and one texture pair");

// --- Art caches ----------------------------------------------------------------------

namespace {
struct ArtEntry : public CHashKeyStrI {
    THashLink<ArtEntry> m_link;
    wchar_t*            name;
    HGrTexture          texture;
};
typedef THashTable<ArtEntry, CHashKeyStrI> ArtTable;
}  // namespace

static const uint32_t ART_LOAD_FLAGS_OF[FRAME_ART_CACHES] = {48, 68};

// Each from its first use to shutdown (or an explicit emptying).
static ArtTable& ArtCache(uint32_t cache) {
    ASSERT(cache < FRAME_ART_CACHES);
    static ArtTable caches[FRAME_ART_CACHES] = {ArtTable(HASH_OFFSET(ArtEntry, m_link)),
                                                ArtTable(HASH_OFFSET(ArtEntry, m_link))};
    return caches[cache];
}

HGrTexture FrameArtCacheGet(uint32_t cache, const wchar_t* filename) {
    ASSERT(filename);
    CHashKeyStrI key(filename);
    if (ArtEntry* entry = ArtCache(cache).Find(key)) {
        ASSERT(entry->texture);
        return entry->texture;
    }
    HGrTexture texture = GrTextureLoad(filename, ART_LOAD_FLAGS_OF[cache]);
    if (!texture) {
        LogMsg(1, L"Frame: art file %s could not be loaded", filename);
        return nullptr;
    }
    ArtEntry* entry = new ArtEntry;
    entry->name     = StrDup(filename);
    entry->texture  = texture;
    entry->SetString(entry->name);
    ArtCache(cache).Add(entry, key.GetHash());
    return texture;
}

void FrameArtCacheEmpty(uint32_t cache) {
    ArtTable& table = ArtCache(cache);
    while (ArtEntry* entry = table.Head()) {
        table.Unlink(entry);
        HandleClose(entry->texture);
        MemFree(entry->name);
        delete entry;
    }
}

HGrTexture FrameModelGetArt(const wchar_t* filename) { return FrameArtCacheGet(FRAME_ART_MODELS, filename); }

void FrameModelEmptyArtCache() { FrameArtCacheEmpty(FRAME_ART_MODELS); }

// --- Materials -----------------------------------------------------------------------

HGrMaterial FrameModelCreateMaterial(HGrTexture texture, uint32_t blendMode, uint32_t flags) {
    ASSERT(texture);
    uint32_t layerFlags    = (flags & 0x100000) ? flags : flags | 0x12;
    uint32_t materialFlags = FRAME_MODEL_MATERIAL_FLAGS | (blendMode >= 13 ? 12 : 0);
    return GrMaterialCreate(1, &texture, &blendMode, &layerFlags, nullptr, nullptr, materialFlags, 0);
}

HGrMaterial FrameModelCreateArtMaterial(const wchar_t* filename, uint32_t blendMode, uint32_t flags) {
    HGrTexture texture = FrameModelGetArt(filename);
    return texture ? FrameModelCreateMaterial(texture, blendMode, flags) : nullptr;
}

// --- Geosets ------------------------------------------------------------------------

// The geosets of the frame models made lately, by their vertices and indices:
// a frame that paints the same quads again (an animation stepping through its
// images, a repaint that changed nothing) gets the geosets it had before, and
// the device buffers behind them, instead of new ones. Each entry holds a
// reference to its geoset; the one used longest ago gives its place to a new
// one. From the first frame model to the root's destruction.
namespace {
constexpr uint32_t GEOSET_CACHE_ENTRIES  = 128;
constexpr uint32_t GEOSET_CACHE_VERTICES = 16;  // a nine-grid, the largest frame model
constexpr uint32_t GEOSET_CACHE_INDICES  = 54;

struct GeosetEntry {
    HGrGeoset   geoset;
    uint64_t    used;  // the stamp of its last use
    uint32_t    hash, vertexCount, indexCount;
    FrameVertex vertices[GEOSET_CACHE_VERTICES];
    uint16_t    indices[GEOSET_CACHE_INDICES];
};

struct GeosetCache {
    GeosetEntry entries[GEOSET_CACHE_ENTRIES];
    uint64_t    stamp;
};
GeosetCache s_geosets;

uint32_t GeosetHash(const void* bytes, size_t count, uint32_t hash) {
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ ((const uint8_t*)bytes)[i]) * 16777619u;
    return hash;
}
}  // namespace

// A geoset of the vertices and indices: the cache's (*owned false, the
// caller borrows it) or, when it does not fit an entry, a new one the caller
// closes (*owned true).
static HGrGeoset FrameGeoset(const FrameVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                             uint32_t indexCount, bool* owned) {
    *owned = vertexCount > GEOSET_CACHE_VERTICES || indexCount > GEOSET_CACHE_INDICES;
    if (*owned)
        return GrGeosetCreate(vertexCount, GR_VERTEX_POS_TEX, vertices, indexCount, indices, 0);
    const size_t vertexBytes = vertexCount * sizeof(FrameVertex), indexBytes = indexCount * sizeof(uint16_t);
    uint32_t     hash = GeosetHash(indices, indexBytes, GeosetHash(vertices, vertexBytes, 2166136261u));
    GeosetEntry* oldest = &s_geosets.entries[0];
    for (GeosetEntry& e : s_geosets.entries) {
        if (e.geoset && e.hash == hash && e.vertexCount == vertexCount && e.indexCount == indexCount &&
            !memcmp(e.vertices, vertices, vertexBytes) && !memcmp(e.indices, indices, indexBytes)) {
            e.used = ++s_geosets.stamp;
            return e.geoset;
        }
        if (!e.geoset || (oldest->geoset && e.used < oldest->used))
            oldest = &e;
    }
    HGrGeoset geoset = GrGeosetCreate(vertexCount, GR_VERTEX_POS_TEX, vertices, indexCount, indices, 0);
    if (!geoset)
        return nullptr;
    HandleCloseSafe(oldest->geoset);
    oldest->geoset      = geoset;
    oldest->used        = ++s_geosets.stamp;
    oldest->hash        = hash;
    oldest->vertexCount = vertexCount;
    oldest->indexCount  = indexCount;
    memcpy(oldest->vertices, vertices, vertexBytes);
    memcpy(oldest->indices, indices, indexBytes);
    return geoset;
}

void FrameModelEmptyGeosetCache() {
    for (GeosetEntry& e : s_geosets.entries) {
        HandleCloseSafe(e.geoset);
        e.geoset = nullptr;
    }
    s_geosets.stamp = 0;
}

// --- Models --------------------------------------------------------------------------

static HGrModel CreateModel(const FrameVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                            uint32_t indexCount, HGrMaterial material) {
    bool      owned  = false;
    HGrGeoset geoset = FrameGeoset(vertices, vertexCount, indices, indexCount, &owned);
    HGrModel  model  = GrModelCreate(1, &geoset, &material);
    if (owned)
        HandleCloseSafe(geoset);
    ASSERT(model);
    GrModelSetTag(model, FRAME_MODEL_TAG);
    GrModelSetRenderLayer(model, FRAME_RENDER_LAYER);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    return model;
}

static const uint16_t QUAD_INDICES[6] = {0, 2, 1, 1, 2, 3};

HGrModel FrameModelCreateQuadUv(const FrameRect& r, FramePoint uv0, FramePoint uv1, HGrMaterial material) {
    const FrameVertex vertices[4] = {
        {r.left, r.bottom, 0, uv0.x, uv1.y},
        {r.right, r.bottom, 0, uv1.x, uv1.y},
        {r.left, r.top, 0, uv0.x, uv0.y},
        {r.right, r.top, 0, uv1.x, uv0.y},
    };
    return CreateModel(vertices, 4, QUAD_INDICES, 6, material);
}

HGrModel FrameModelCreateQuad(const FrameRect& rect, HGrMaterial material) {
    return FrameModelCreateQuadUv(rect, {0, 0}, {1, 1}, material);
}

HGrModel FrameModelCreateArtQuad(const FrameRect& rect, const wchar_t* filename, FrameSize artDims,
                                 FramePoint artPos, FrameSize artSize, uint32_t blendMode, uint32_t flags) {
    HGrMaterial material = FrameModelCreateArtMaterial(filename, blendMode, flags | 0x180);
    if (!material)
        return nullptr;
    float      W = artDims.width, H = artDims.height;
    FramePoint uv0 = {(artPos.x + 0.5f) / W, (artPos.y + 0.5f) / H};
    FramePoint uv1 = {(artPos.x + artSize.width) / W - 0.5f / W, (artPos.y + artSize.height) / H - 0.5f / H};
    HGrModel   model = FrameModelCreateQuadUv(rect, uv0, uv1, material);
    HandleClose(material);
    return model;
}

// One axis of a nine-grid: four positions from lo to hi and their texture
// coordinates measured from the lo side of the art (size pixels across).
static void NineGridAxis(float lo, float hi, float edgeLo, float edgeHi, float size, float pos[4], float tex[4]) {
    float c    = 0.5f / size;
    float sign = hi >= lo ? 1.0f : -1.0f;
    float in1 = lo + sign * edgeLo, in2 = hi - sign * edgeHi;
    pos[0] = lo;
    pos[3] = hi;
    tex[0] = c;
    tex[3] = 1 - c;
    if ((in2 - in1) * sign >= 0) {
        pos[1] = in1;
        pos[2] = in2;
        tex[1] = c + (1 - 2 * c) * (edgeLo / size);
        tex[2] = c + (1 - 2 * c) * (1 - edgeHi / size);
        return;
    }
    float split = lo + (edgeLo / (edgeLo + edgeHi)) * (hi - lo);
    pos[1] = pos[2] = split;
    tex[1] = std::fabs(split - lo) / size;
    tex[2] = 1 - std::fabs(hi - split) / size;
}

HGrModel FrameModelCreateNineGrid(const FrameRect& rect, const FrameRect& edges, const wchar_t* filename,
                                  FrameSize artDims, uint32_t blendMode, uint32_t flags) {
    HGrMaterial material = FrameModelCreateArtMaterial(filename, blendMode, flags);
    if (!material)
        return nullptr;
    float xs[4], us[4], ys[4], vs[4];
    NineGridAxis(rect.left, rect.right, edges.left, edges.right, artDims.width, xs, us);
    NineGridAxis(rect.bottom, rect.top, edges.bottom, edges.top, artDims.height, ys, vs);
    // Rows from the bottom; v runs from the art's top row down.
    FrameVertex vertices[16];
    for (uint32_t j = 0; j < 4; ++j)
        for (uint32_t i = 0; i < 4; ++i)
            vertices[j * 4 + i] = {xs[i], ys[j], 0, us[i], 1 - vs[j]};
    uint16_t indices[54];
    uint32_t n = 0;
    for (uint32_t j = 0; j < 3; ++j) {
        for (uint32_t i = 0; i < 3; ++i) {
            uint16_t corner[4] = {(uint16_t)(j * 4 + i), (uint16_t)(j * 4 + i + 1), (uint16_t)(j * 4 + i + 4),
                                  (uint16_t)(j * 4 + i + 5)};
            for (uint16_t q : QUAD_INDICES)
                indices[n++] = corner[q];
        }
    }
    HGrModel model = CreateModel(vertices, 16, indices, 54, material);
    HandleClose(material);
    return model;
}

HGrModel FrameModelCreateDashedRect(const FrameRect& r, uint32_t color, uint32_t pattern) {
    uint32_t pixels[32 * 32];
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            pixels[y * 32 + x] = ((pattern >> x) & 1) ? color : 0;
    const uint32_t dims[2] = {32, 32};
    void*          levels[2] = {pixels, nullptr};  // the level table of one level
    HGrTexture     texture = GrTextureCreate(levels, GR_PIXEL_ARGB8888, dims, 1, ART_LOAD_FLAGS_OF[FRAME_ART_MODELS]);
    ASSERT(texture);
    uint32_t    blendMode = 7, layerFlags = 0x400312;
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &blendMode, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    HandleClose(texture);
    float w = std::fabs(r.right - r.left) / 32, h = std::fabs(r.top - r.bottom) / 32;
    const FrameVertex vertices[8] = {
        {r.left, r.bottom, 0, 0, 0}, {r.right, r.bottom, 0, w, 0},  // bottom
        {r.left, r.top, 0, 0, 0},    {r.right, r.top, 0, w, 0},     // top
        {r.left, r.bottom, 0, 0, 0}, {r.left, r.top, 0, h, 0},      // left
        {r.right, r.bottom, 0, 0, 0}, {r.right, r.top, 0, h, 0},    // right
    };
    static const uint16_t indices[12] = {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7};
    HGrModel model = CreateModel(vertices, 8, indices, 12, material);
    HandleClose(material);
    return model;
}
