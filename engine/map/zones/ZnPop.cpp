// Zone population: the props of one cell of one level, from a generator
// seeded by the cell, the level and the zone's seed, so populating a cell
// again gives the same props. Slots a zone takes consume no numbers of a
// later layer; every number drawn for a slot counts, also when the slot
// stays free.
//
// Model names come from the map file: only names of data-archive files are
// loaded (a downloaded map names no other file); another name places its
// props without a model or collision data, with one log line per variant.
//
// The props of a cell are stored in slot order. A level-0 variant whose name
// is not among the ground-cover textures gets texture id 0. Model collision
// data: a cylinder record of slot 0 gives the height (its top less its
// bottom, when none yet) and the reduce distance, one of slot 1 the radius
// and height; bit 6 of the geometry class flags exempts the model from the
// view-blocking fade.
#include "engine/map/zones/ZnPrivate.h"
#include "base/rtl/Math.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/map/terrain/Terrain.h"
#include "engine/model/ModelCollision.h"
#include "engine/model/ModelObject.h"

#include <algorithm>
#include <cmath>

using namespace IZones;

namespace {

// Lower left corners of the slots' squares, as fractions of the cell; each square is 0.4 wide.
// Slot 0 spans 0.8 to 1.2 upwards and slot 1 the same to the right, so these two reach into the
// neighbouring cells, which ClearanceTest allows for.
const float SLOT_X[SLOTS_PER_CHUNK] = {0.6f, 0.8f, 0.4f, 0.0f, 0.2f};
const float SLOT_Y[SLOTS_PER_CHUNK] = {0.8f, 0.2f, 0.4f, 0.6f, 0.0f};

// Grid values for ZoneNoise. Both indices wrap at 16, so at a factor of 0.5 the pattern repeats
// every 32 cells. The values decide which slots are filled, so changing one changes the props of
// layers with a noise pattern.
const float NOISE[16][16] = {
    {0.0607f, 0.5044f, 0.0287f, 0.6449f, 0.9366f, 0.6452f, 0.6232f, 0.2550f, 0.4150f, 0.0197f, 0.2829f, 0.0151f, 0.8296f, 0.4967f, 0.9001f, 0.3855f},
    {0.8260f, 0.8870f, 0.5059f, 0.0007f, 0.9588f, 0.4669f, 0.3176f, 0.8010f, 0.1507f, 0.7345f, 0.3134f, 0.9681f, 0.4908f, 0.9051f, 0.4209f, 0.2831f},
    {0.8239f, 0.2238f, 0.6723f, 0.5786f, 0.1021f, 0.4450f, 0.9774f, 0.4402f, 0.0601f, 0.0001f, 0.8146f, 0.7065f, 0.2339f, 0.0603f, 0.6804f, 0.0047f},
    {0.0504f, 0.7173f, 0.3066f, 0.2297f, 0.9792f, 0.3121f, 0.9130f, 0.7358f, 0.7350f, 0.0031f, 0.4273f, 0.8366f, 0.6424f, 0.9750f, 0.7517f, 0.9394f},
    {0.4879f, 0.6982f, 0.5572f, 0.3746f, 0.9147f, 0.0665f, 0.0618f, 0.2859f, 0.6194f, 0.7753f, 0.0128f, 0.7540f, 0.8851f, 0.6702f, 0.0463f, 0.1983f},
    {0.2238f, 0.2691f, 0.7770f, 0.0006f, 0.2358f, 0.3878f, 0.5813f, 0.1606f, 0.3750f, 0.1143f, 0.8891f, 0.9503f, 0.8275f, 0.7313f, 0.2632f, 0.0203f},
    {0.4767f, 0.0162f, 0.1824f, 0.6397f, 0.6144f, 0.7920f, 0.5244f, 0.1978f, 0.2423f, 0.7357f, 0.9890f, 0.3080f, 0.8184f, 0.1633f, 0.6970f, 0.7214f},
    {0.1232f, 0.6777f, 0.9814f, 0.0371f, 0.8081f, 0.5370f, 0.9423f, 0.4055f, 0.8440f, 0.8534f, 0.0535f, 0.1396f, 0.3668f, 0.9520f, 0.1516f, 0.5431f},
    {0.7414f, 0.1613f, 0.3261f, 0.4239f, 0.9205f, 0.6285f, 0.9007f, 0.6115f, 0.3350f, 0.7022f, 0.8385f, 0.0352f, 0.6659f, 0.4445f, 0.8046f, 0.5055f},
    {0.7220f, 0.8373f, 0.2951f, 0.1888f, 0.4123f, 0.0536f, 0.5965f, 0.0102f, 0.1659f, 0.7909f, 0.9141f, 0.7990f, 0.5490f, 0.5227f, 0.2337f, 0.6504f},
    {0.0066f, 0.7916f, 0.1294f, 0.9731f, 0.0575f, 0.0015f, 0.3080f, 0.3616f, 0.6376f, 0.6362f, 0.6364f, 0.5782f, 0.9566f, 0.6150f, 0.7316f, 0.5220f},
    {0.7208f, 0.3106f, 0.4354f, 0.5064f, 0.9113f, 0.8995f, 0.0416f, 0.9726f, 0.2059f, 0.1462f, 0.1052f, 0.7022f, 0.7686f, 0.7614f, 0.0000f, 0.3824f},
    {0.9721f, 0.0099f, 0.3964f, 0.0032f, 0.4603f, 0.7563f, 0.7832f, 0.3205f, 0.6875f, 0.6340f, 0.7505f, 0.4118f, 0.4060f, 0.5276f, 0.5136f, 0.0039f},
    {0.9432f, 0.4697f, 0.0839f, 0.5478f, 0.7322f, 0.0602f, 0.1588f, 0.0335f, 0.7617f, 0.7378f, 0.5673f, 0.5659f, 0.6901f, 0.4698f, 0.0307f, 0.0386f},
    {0.8381f, 0.8615f, 0.2984f, 0.3056f, 0.7223f, 0.0037f, 0.4518f, 0.3850f, 0.4412f, 0.8482f, 0.4455f, 0.3593f, 0.8469f, 0.3103f, 0.1348f, 0.7006f},
    {0.0170f, 0.7615f, 0.9713f, 0.8771f, 0.5563f, 0.0118f, 0.5173f, 0.7998f, 0.2819f, 0.9838f, 0.5867f, 0.9075f, 0.8004f, 0.0873f, 0.6122f, 0.2420f},
};

constexpr float DARK_RADIUS = 76.8f;

enum : uint32_t { TERRAIN_ACCEPT = 0, TERRAIN_DARK = 1, TERRAIN_REJECT = 2 };

// Normalised with the table reciprocal square root; the zero vector stays.
MathVec3 Normalise(const MathVec3& v) {
    float len2 = v.x * v.x + v.y * v.y + v.z * v.z;
    if (!(len2 > 0))
        return {0, 0, 0};
    MathRecipSqrt(&len2);
    return {v.x * len2, v.y * len2, v.z * len2};
}

MathVec3 Cross(const MathVec3& a, const MathVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Candidate {
    float    px, py;
    MathVec3 normal;  // kept by the slope tests; z 0 when none
};

bool Clear(const Prop& prop, float px, float py, float r) {
    float dx = px - prop.position[0], dy = py - prop.position[1];
    // The candidate brings its layer's radius, the placed prop its layer's clearance: 20 and 30
    // ask for a distance of 50, and exactly 50 passes.
    float reach = r + prop.layer->clearance;
    return !(reach * reach > dx * dx + dy * dy);
}

// The candidate keeps clear of the props of the coarser levels' cells that
// contain its cell, and of the slot squares of the parents' neighbours that
// reach into them.
bool ClearanceTest(const MapZones* zones, uint32_t level, int32_t x, int32_t y, float px, float py, float r) {
    // Only stored cells can refuse, as an unpopulated one comes back empty; so coarser levels must
    // be populated before finer ones, or the result would depend on the order.
    for (uint32_t i = level + 1; i < ZONE_LEVEL_COUNT; ++i) {
        int32_t q = (x & 1) + 2 * (y & 1);
        x >>= 1;
        y >>= 1;
        const Cell cell = ZoneMapGetCell(zones, i, x, y);
        for (uint32_t k = 0; k < cell.count; ++k)
            if (!Clear(cell.props[k], px, py, r))
                return false;
        const int32_t* bounds = zones->levels[i].bounds;
        // Slot 0 of the cell below reaches 0.2 up into the right half of the parent. It is the
        // first record whenever its mask bit is set.
        if (q == 1 && y > bounds[1]) {
            const Cell below = ZoneMapGetCell(zones, i, x, y - 1);
            if ((below.mask & 1) && !Clear(below.props[0], px, py, r))
                return false;
        }
        // Slot 1 of the left neighbour reaches over the parent's left edge. Records are packed, so
        // it is record 1 when slot 0 is taken too and record 0 otherwise.
        if (q == 0 && x > bounds[0]) {
            const Cell left = ZoneMapGetCell(zones, i, x - 1, y);
            if ((left.mask & 2) && !Clear(left.props[left.mask & 1 ? 1 : 0], px, py, r))
                return false;
        }
    }
    return true;
}

// 2 reject, 1 accept on a dark spot, 0 accept.
uint32_t TerrainTest(const MapZones* zones, Candidate* c, float r, float h, uint32_t f) {
    ITerrain::Terrain* terrain = zones->terrain;
    const float        X0 = zones->rect[0], Y0 = zones->rect[1], X1 = zones->rect[2], Y1 = zones->rect[3];
    const float        px = c->px, py = c->py;
    if (!terrain || !(X0 <= px && px < X1 && Y0 <= py && py < Y1))
        return TERRAIN_REJECT;
    ITerrain::Dims dims = TerrainGetDims(terrain);
    ITerrain::Rect rect;
    // The vertices around the prop's circle, rows counted down from the top, ends exclusive. In
    // units of XY_DIST, a circle from 1.2 to 1.8 gives 1 to 3: vertices 1 and 2, one on each side.
    rect.x0 = (uint32_t)std::floor((std::max(px - r, X0) - X0) / XY_DIST);
    rect.x1 = (uint32_t)std::ceil((std::min(px + r + XY_DIST, X1) - X0) / XY_DIST);
    rect.y0 = (uint32_t)std::floor((Y1 - std::min(py + r, Y1)) / XY_DIST);
    rect.y1 = (uint32_t)std::ceil((Y1 - std::max(py - r - XY_DIST, Y0)) / XY_DIST);
    rect.x1 = std::min(rect.x1, dims.x + 1);
    rect.y1 = std::min(rect.y1, dims.y + 1);
    ASSERT(rect.x0 <= rect.x1 && rect.y0 <= rect.y1 && "MathRectIsValid(rect)");
    if (rect.x0 == rect.x1 || rect.y0 == rect.y1)
        return TERRAIN_ACCEPT;
    const uint32_t vertices = (rect.x1 - rect.x0) * (rect.y1 - rect.y0);
    uint32_t       tileCount = 0;
    const uint32_t* surfaces = TerrainGetTileSurfaces(terrain, &tileCount);
    ITerrain::CTileMapIter<uint8_t> tiles;
    TerrainTileIterInit(&tiles, terrain, rect);
    for (uint32_t i = 0; i < vertices; ++i, tiles.Next()) {
        uint32_t id = tiles.Get();
        ASSERT(id < tileCount && "ptr.Curr() < flagCount");
        uint32_t surface = surfaces[id] & 0xFF;
        // One vertex is enough to refuse: a tile with surface bit 0x2 unless the variant allows
        // it, and, for a variant tied to bit 0x40, a tile without it.
        if (((surface & 0x2) && !(f & VARIANT_ON_SURFACE_2)) || ((f & VARIANT_ONLY_SURFACE) && !(surface & 0x40)))
            return TERRAIN_REJECT;
    }
    if (!(f & VARIANT_NO_ALTITUDE)) {
        ITerrain::CTileMapIter<float> heights;
        TerrainHeightIterInit(&heights, terrain, rect);
        for (uint32_t i = 0; i < vertices; ++i, heights.Next()) {
            float z = heights.Get();
            // Heights grow downwards, as the up vector 0,0,-1 in Orient shows. With h at 0, a deep
            // variant needs z of 120 or more at every vertex, the two middle flags 0 or more, and
            // the rest -16 or less, that is at least 16 above h.
            bool  bad = (f & VARIANT_DEEP) ? z < h + 120 : (f & (VARIANT_ZONE_ALTITUDE | VARIANT_AT_OR_BELOW)) ? z < h : z > h - 16;
            if (bad)
                return TERRAIN_REJECT;
        }
    }
    if (f & (VARIANT_MAX_SLOPE | VARIANT_FACE_SLOPE)) {
        MathVec3& n = c->normal;
        TerrainTriangleNormal(terrain, {px, py}, &n);
        float flat = n.x * n.x + n.y * n.y;
        // Squares avoid a root: 2.9929 is 1.73 squared, so a surface steeper than about 30 degrees
        // is refused. For face variants 0.332929 is 0.577 squared, and anything flatter than about
        // 60 degrees is refused. With both flags set the first test rules.
        if ((f & VARIANT_MAX_SLOPE) ? n.z * n.z < flat * 2.9929f : flat * 0.332929f < n.z * n.z)
            return TERRAIN_REJECT;
    }
    if (r <= DARK_RADIUS && TerrainIsPointDark(terrain, {px, py}))
        return TERRAIN_DARK;
    return TERRAIN_ACCEPT;
}

ModelInfo* ModelInfoOf(MapZones* zones, const std::wstring& name, bool loadable) {
    auto it = zones->modelInfo.find(name);
    if (it != zones->modelInfo.end())
        return it->second.get();
    ModelInfo* info = new ModelInfo();
    // Stored before the file is tried, so a name that fails is remembered with its default record
    // and not opened again. Variants and props keep the pointer to this record.
    zones->modelInfo[name].reset(info);
    HFile file = loadable ? ModelOpenCollisionFile(name.c_str(), nullptr) : nullptr;
    if (!file)
        return info;
    uint32_t                         skeleton = 0, geometry = 0;
    std::vector<ModelCollisionPoint> points;
    std::vector<ModelCylinderRecord> shapes;
    ModelReadCollisionData(file, &skeleton, &geometry, &points, &shapes);
    HandleClose(file);
    for (const ModelCylinderRecord& s : shapes) {
        float a = s.radius, b = std::fabs(s.top - s.bottom);
        if (s.slot == 0) {
            // Slot 1 sets the height unconditionally and slot 0 only fills a gap, so slot 1 wins
            // in whichever order the records come.
            if (info->height == 0)
                info->height = b;
            float size = std::max(b, 2 * a);
            // The factor is about 6.79: a size of 600 gives about 4073. Sizes below about 442 end
            // at the lower limit and sizes above about 2357 at the upper one.
            info->reduceDistance = std::min(16000.0f, std::max(3000.0f, size * 5.2083335f / 0.767327f));
        } else if (s.slot == 1) {
            info->radius = a;
            info->height = b;
        }
    }
    info->exempt = (geometry >> 6) & 1;
    return info;
}

void Resolve(MapZones* zones, const Layer& layer, Variant* v) {
    if (v->resolved)
        return;
    v->resolved = true;
    if (!layer.level) {
        for (const GroundCoverTexture& t : zones->groundCover)
            if (!StrCmpI(t.name.c_str(), v->name.c_str()))
                v->texture = t.id;
        return;
    }
    v->loadable = ExtractArchiveFileId(v->name.c_str(), nullptr) != 0;
    if (!v->loadable)
        LogMsg(2, "Zones: a model name that is not an archive file is not loaded");
    v->info = ModelInfoOf(zones, v->name, v->loadable);
    v->reduceDistance = std::min(v->info->reduceDistance, layer.fadeStart);
}

void Orient(const MapZones* zones, Prop* p, float a, uint32_t f, const MathVec3& kept) {
    auto normalAt = [&]() {
        MathVec3 m = kept;
        if (m.z == 0 && zones->terrain)
            TerrainTriangleNormal(zones->terrain, {p->position[0], p->position[1]}, &m);
        return m;
    };
    bool     tilt = false;
    MathVec3 m = {0, 0, 0};
    if (f & VARIANT_FACE_SLOPE) {
        m = normalAt();
        if (m.x != 0 || m.y != 0) {
            MathVec3 forward;
            MathNormalizeFast3f(&forward, {m.x, m.y, 0});
            p->forward[0] = forward.x, p->forward[1] = forward.y, p->forward[2] = forward.z;
            p->up[0] = 0, p->up[1] = 0, p->up[2] = -1;
            return;
        }
    } else if (f & VARIANT_ORIENT_NORMAL) {
        m = normalAt();
        tilt = true;
    } else if (f & VARIANT_LEAN) {
        m = normalAt();
        // Mixes 35 percent normal with 65 percent straight up. A normal of 1,0,0 gives
        // 0.35,0,-0.65, about 28 degrees off the vertical.
        m = Normalise({0.35f * m.x, 0.35f * m.y, 0.35f * m.z - 0.65f});
        tilt = true;
    }
    if (tilt) {
        // The cross product is zero when m is zero or runs along the heading; no axes can be built
        // then and the upright form below is used.
        MathVec3 v = Normalise(Cross(m, {std::cos(a), std::sin(a), 0}));
        if (v.x != 0 || v.y != 0 || v.z != 0) {
            MathVec3 e = Normalise(Cross(v, m));
            p->forward[0] = e.y, p->forward[1] = v.y, p->forward[2] = m.y;
            p->up[0] = e.z, p->up[1] = v.z, p->up[2] = m.z;
            return;
        }
    }
    p->up[0] = 0, p->up[1] = 0, p->up[2] = -1;
    p->forward[0] = std::cos(a), p->forward[1] = std::sin(a), p->forward[2] = 0;
}

struct CellRun {
    uint32_t level;
    int32_t  x, y;
    bool     recorded;  // placements of the cell are already recorded
};

// Draws one number for the heading and, above level 0, one more when the layer has a scale range.
// A placements run draws the same numbers, so its records match the props that are drawn.
void CreateProp(MapZones* zones, const CellRun& cell, const Entry& entry, uint32_t index, const Candidate& c,
                bool dark, Prop* p) {
    const Layer&   layer = *entry.layer;
    const Variant& v = entry.zone->def->variants[layer.firstVariant + index];
    const bool     recording = zones->placements != nullptr;
    ASSERT(index < 256 && "modelIndex < 256");
    *p = Prop();
    p->position[0] = c.px, p->position[1] = c.py, p->position[2] = entry.zone->altitude;
    if (!(v.flags & VARIANT_ZONE_ALTITUDE) && zones->terrain)
        TerrainQueryAltitude(zones->terrain, {c.px, c.py, 0}, &p->position[2], nullptr);
    p->mipLevel = layer.level;
    p->variant = (uint8_t)index;
    p->layer = &layer;
    p->info = v.info;
    p->reduceDistance = v.reduceDistance;
    p->lastFrame = -1;
    p->occlusionTimer = 1.5f;
    p->opacity = 1;
    p->scale = 1;
    if (!layer.level) {
        Orient(zones, p, zones->random.NextFloat() * MATH_TWO_PI, v.flags, c.normal);
        p->texture = v.texture;
        return;
    }
    if (!recording && v.loadable) {
        p->model = ModelCreate(v.name.c_str(), p->position, dark ? 0x40 : 0, nullptr);
        if (p->model)
            ModelSetRenderLayer(p->model, 8);
    }
    Orient(zones, p, zones->random.NextFloat() * MATH_TWO_PI, v.flags, c.normal);
    if (layer.scale != 0) {
        float r = zones->random.NextFloat();
        // Either -1 to 0 or -1 to 1. With a layer scale of 0.2, r 0.75 gives u 0.5 and a factor of
        // 1.1; this times 250 is 275, and 275 steps of 0.004 are 1.1.
        float u = (v.flags & VARIANT_SHRINK_ONLY) ? r - 1 : 2 * r - 1;
        p->scale = (float)MathFloatToInt((layer.scale * u + 1) * 250) * 0.004f;
    }
    p->opacity = ZoneMapOpacity(zones, *p);
    if (p->model) {
        ModelSetPosition(p->model, p->position, p->forward, p->up);
        ModelSetScale(p->model, p->scale);
        ModelSetAlpha(p->model, (uint8_t)MathFloatToUnsigned(p->opacity * 255));
    }
    // Ground cover returned above and is never recorded. A cell may be populated for several
    // tiles, but records its props only the first time.
    if (recording && !cell.recorded && !(v.flags & VARIANT_NOT_RECORDED)) {
        float radius = p->scale * v.info->radius;
        if (zones->radiusOnly && radius == 0)
            return;
        ZonePlacement placement;
        // Points into the variant's own string, so the placement is good only as long as the zone
        // definition.
        placement.model = v.name.c_str();
        std::copy(p->position, p->position + 3, placement.position);
        std::copy(p->forward, p->forward + 3, placement.forward);
        std::copy(p->up, p->up + 3, placement.up);
        placement.radius = radius;
        placement.scale = p->scale;
        zones->placements->Add(placement);
    }
}

float PatternValue(MapZones* zones, uint32_t pattern, int32_t u, int32_t v) {
    // Above 1 the caller leaves the slot free, otherwise the value scales the density. Patterns 1
    // to 3 depend on the cell alone, so they treat all slots of a cell alike; only pattern 0 draws
    // a number.
    switch (pattern) {
        case 0: return zones->random.NextFloat();
        case 1: return ZoneNoise(u, v, 0.5f) + ZoneNoise(u, v, 0.125f);
        case 2: return 2 * ZoneNoise(u, v, 0.5f);
        case 3: return 2.5f * ZoneNoise(u, v, 0.5f);
        case 4: return 1;
        default: ASSERT(!"No valid case for switch variable 'pattern'"); return 2;
    }
}

uint32_t ChooseVariant(const ZoneDef& def, const Layer& layer, float t) {
    // Thresholds are taken to rise: with 0.25 and 1, a t of 0.25 picks the first and 0.3 the
    // second. A t above them all picks the last. The count must not be 0, or the return value
    // would wrap.
    for (uint32_t i = 0; i < layer.variantCount; ++i)
        if (t <= def.variants[layer.firstVariant + i].threshold)
            return i;
    return layer.variantCount - 1;
}

uint64_t RecordKey(uint32_t level, int32_t x, int32_t y) {
    return (uint64_t)level << 60 | ((uint64_t)(uint32_t)x & 0x3FFFFFFF) << 30 | ((uint32_t)y & 0x3FFFFFFF);
}

void PopulateSlots(MapZones* zones, const CellRun& cell, float x0, float y0, float c) {
    Prop     bySlot[SLOTS_PER_CHUNK];
    uint32_t mask = 0;
    for (const Entry& entry : zones->reusableLayers) {
        const Layer& layer = *entry.layer;
        const Zone&  zone = *entry.zone;
        // Leaves room for the circle within the 0.4 square: with c 100 and radius 10 the jitter is
        // 20, the centre lies 10 to 30 from the slot's corner and the circle stays in 0 to 40.
        const float  jitter = c * 0.4f - 2 * layer.radius;
        // Seeded again for each layer, so how many numbers an earlier layer drew has no effect on
        // this one.
        zones->random.Seed((((((((uint32_t)cell.x << 4) ^ (uint32_t)cell.y) << 8) ^ cell.level) << 12) ^ zone.seed));
        for (uint32_t s = 0; s < SLOTS_PER_CHUNK; ++s) {
            if (mask & (1u << s))
                continue;
            float p = PatternValue(zones, layer.pattern, cell.x ^ zone.seed, cell.y ^ zone.seed);
            if (p > 1)
                continue;
            if (layer.density * p < zones->random.NextFloat())
                continue;
            float jx = jitter, jy = jitter;
            if (layer.pattern != 4) {
                jx = zones->random.NextFloat() * jitter;
                jy = zones->random.NextFloat() * jitter;
            }
            Candidate cand = {x0 + c * SLOT_X[s] + (jx + layer.radius), y0 + c * SLOT_Y[s] + (jy + layer.radius), {0, 0, 0}};
            if (entry.kind == 1 && !ZoneBspDiskInside(zones, &zone, {cand.px, cand.py}, layer.radius))
                continue;
            if (cell.level < ZONE_LEVEL_COUNT - 1 &&
                !ClearanceTest(zones, cell.level, cell.x, cell.y, cand.px, cand.py, layer.radius))
                continue;
            // Drawn before the variant count and the terrain are looked at. Moving this draw would
            // shift the later numbers and so change the cell's props.
            float t = zones->random.NextFloat();
            if (!layer.variantCount)
                continue;
            uint32_t index = ChooseVariant(*zone.def, layer, t);
            Variant& variant = zone.def->variants[layer.firstVariant + index];
            uint32_t result = TerrainTest(zones, &cand, layer.radius, zone.altitude, variant.flags);
            if (result == TERRAIN_REJECT)
                continue;
            // Resolved only once a place is found, so a variant that no slot takes opens no file.
            // It has to precede CreateProp, which copies the variant's info, reduce distance and
            // texture.
            Resolve(zones, layer, &variant);
            CreateProp(zones, cell, entry, index, cand, result == TERRAIN_DARK, &bySlot[s]);
            mask |= 1u << s;
        }
    }
    if (zones->placements && !cell.recorded)
        zones->recordedCells.insert(RecordKey(cell.level, cell.x, cell.y));
    Prop     props[SLOTS_PER_CHUNK];
    uint32_t count = 0;
    for (uint32_t s = 0; s < SLOTS_PER_CHUNK; ++s)
        if (mask & (1u << s))
            props[count++] = bySlot[s];
    if (count)
        ZoneMapStoreCell(zones, cell.level, cell.x, cell.y, count, mask, props);
}

}  // namespace

namespace IZones {

float ZoneNoise(int32_t u, int32_t v, float f) {
    // Blends the four surrounding values linearly: u 3 at a factor of 0.5 is 1.5, halfway between
    // columns 1 and 2. The floor and the mask keep this right below zero, where -1 becomes column
    // 15.
    float   fx = (float)u * f, fy = (float)v * f;
    int32_t i = (int32_t)std::floor(fx), j = (int32_t)std::floor(fy);
    float   tx = fx - (float)i, ty = fy - (float)j;
    float   a = NOISE[j & 15][i & 15], b = NOISE[j & 15][(i + 1) & 15];
    float   c = NOISE[(j + 1) & 15][i & 15], d = NOISE[(j + 1) & 15][(i + 1) & 15];
    float   top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

void ZonePopulateCell(MapZones* zones, uint32_t level, int32_t x, int32_t y) {
    ASSERT(zones->reusableZones.empty() && "!m_reusableZoneArray.Count()");
    ASSERT(zones->reusableLayers.empty() && "!m_reusableLayerArray.Count()");
    if (!zones->hasPartition)
        return;
    const ZoneLevel& lv = zones->levels[level];
    // A partition cell is as large as a level-4 cell: on level 2, 13 columns in gives 13 >> 2 = 3.
    // Cells left of or above the map stay negative and are refused below.
    int32_t          a = (x - lv.bounds[0]) >> (4 - level), b = (lv.bounds[3] - y - 1) >> (4 - level);
    if (a < 0 || b < 0 || (uint32_t)a >= zones->partition.DimsX() || (uint32_t)b >= zones->partition.DimsY())
        return;
    const int32_t  stamp = ++zones->queryStamp;
    PartitionCell* pc = zones->partition.Cell((uint32_t)a, (uint32_t)b);
    for (IPartition::Tag* tag = pc->tags.Head(); tag; tag = pc->tags.Next(tag)) {
        Zone* zone = (Zone*)tag->owner;
        // A zone can have several tags in one partition cell; the stamp lets it in once, without
        // marks to clear afterwards.
        if (zone->queryStamp == stamp)
            continue;
        zone->queryStamp = stamp;
        zones->reusableZones.push_back(zone);
    }
    for (Zone* zone : zones->reusableZones) {
        if (!zone->def)
            continue;
        uint32_t kind = ZoneCoverageKind(zones, zone, level, x, y);
        if (!kind)
            continue;
        // Order matters: a slot goes to the first layer that can use it, so zones rank by tag
        // order and layers by their order in the definition.
        for (const Layer& layer : zone->def->layers)
            if (layer.level == level)
                zones->reusableLayers.push_back({zone, &layer, kind});
    }
    if (!zones->reusableLayers.empty()) {
        float    s = LevelCellSize(level);
        CellRun  cell = {level, x, y, false};
        cell.recorded = zones->placements && zones->recordedCells.count(RecordKey(level, x, y));
        PopulateSlots(zones, cell, s * (float)x, s * (float)y, s);
    }
    zones->reusableZones.clear();
    zones->reusableLayers.clear();
}

void ZonesSetModelInfoForTest(MapZones* zones, const wchar_t* name, float radius, float height) {
    // Replaces and frees any record already under this name, so it has to run before a variant
    // with the name is resolved and keeps the old pointer. ModelInfoOf then finds the new record
    // and opens no file.
    ModelInfo* info = new ModelInfo();
    info->radius = radius;
    info->height = height;
    zones->modelInfo[name].reset(info);
}

}  // namespace IZones
