// Footprints: the quad of a step, its cut along the terrain grid, the areas'
// vertex rings and their least-recently-used order, and the graphics they
// show in.
#include "sk/agentview/AvFootprint.h"
#include "sk/agentview/AvFootprintPrograms.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvGround.h"
#include "sk/agentview/AvModules.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Rand.h"
#include "engine/gr/grdyn/GrDyn.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <list>
#include <unordered_map>

namespace {

// One over the root of two: it gives the diagonal planes a normal of length one, so Split's
// distances are true lengths on them as on the axis planes.
constexpr float    DIAGONAL = 0.70710677f;
// A point this close to a plane counts as lying on it: it goes to both parts of a cut and doesn't
// by itself cause one.
constexpr float    SPLIT_EPSILON = 1e-8f;
constexpr float    MIN_STEP_SQ = 9.0f;  // 3 units
constexpr uint32_t VERTEX_FORMAT_PLAIN = 257;
constexpr uint32_t VERTEX_FORMAT_BUMP = 309;

// What one stored print takes up. Dropping it gives its vertices back to the ring and removes its
// indices from the front of the area's list.
struct Print {
    uint32_t indexCount, vertexCount;
};

// One square of the map with the prints laid in it. The queue of prints and the indices run in the
// same order, oldest first; freed counts the vertices of dropped prints not yet reused, and
// ringPosition is the next vertex to overwrite.
struct Area {
    int32_t                       x = 0, y = 0;
    void*                         graphics = nullptr;
    std::deque<Print>             prints;
    uint32_t                      freed = 0;
    float                         lowZ = 0.0f, highZ = 0.0f;
    uint32_t                      ringPosition = 0;
    TArray<AvFootprintVertex>     vertices;
    TArray<AvFootprintBumpVertex> bumpVertices;
    TArray<uint16_t>              indices;
    // The area's own place in the use order, so that Touch and DestroyArea need no search.
    std::list<Area*>::iterator    lru;
};

// A polygon is a run of neighbouring entries in the arena. A cut writes its parts as new runs at
// the end and leaves the old run unused until the next AvFootprintCut.
struct Poly {
    uint32_t first, count;  // into the index arena
};

struct Plane {
    float a, b, c, d;
};

// Map state: from start-up to shut-down.
struct Footprints {
    bool                               started = false;
    // Chosen at start-up for all areas: it decides which of an area's two vertex arrays is filled
    // and the format its graphics are opened with.
    bool                               bump = false;
    // True while the graphics layer holds an open material; without one AvFootprintLay makes no
    // areas.
    bool                               material = false;
    // Holds the same areas as the lru list; AreaAt and DestroyArea change both together.
    std::unordered_map<uint64_t, Area*> areas;
    std::list<Area*>                   lru;  // least recently used first
    // Until this is set lastPrint means nothing, and the spacing test is skipped.
    bool                               laid = false;
    MathVec3                           lastPrint = {};
    // Scratch of one cut and one print.
    TArray<Plane>                      planes;
    TArray<Poly>                       polys;
    TArray<uint16_t>                   arena;
    TArray<AvFootprintVertex>          vertices;
    TArray<AvFootprintBumpVertex>      bumpVertices;
    TArray<uint16_t>                   indices;
    // For each new vertex of a print, the place in the ring it was written to.
    TArray<uint16_t>                   ringIndex;
} s_fp;

// --- The graphics layer ----------------------------------------------------------

struct Graphics {
    HGrDynaset dynaset;
    HGrModel   model;
};
// One material shared by the models of all areas, so it must be open before the first area and
// close after the last.
HGrMaterial s_material = nullptr;

// The bump material: the sole's normals shade the ground towards the sun
// (2 x S x D), faded by the haze; null when the device cannot draw it.
HGrMaterial BumpMaterial(HGrTexture texture) {
    HGrMaterialProgram pixel =
        GrMaterialProgramCreate(0, sizeof(AV_FOOTPRINT_BUMP_PS), AV_FOOTPRINT_BUMP_PS, 0, nullptr);
    HGrMaterialProgram vertex = GrMaterialProgramCreate(1, sizeof(AV_FOOTPRINT_BUMP_VS), AV_FOOTPRINT_BUMP_VS,
                                                        AV_FOOTPRINT_BUMP_CONSTANTS, AV_FOOTPRINT_BUMP_CONSTANT_NAMES);
    // Layer flag 0x20: the program reads the lit vertex colour (the sun).
    const uint32_t counts[] = { 1 }, blends[] = { 14 }, flags[] = { 384 | 0x20 };
    const int32_t  sets[] = { 0 };
    HGrMaterial    material =
        GrMaterialCreatePixelProgram(1, &pixel, &vertex, counts, blends, &texture, flags, sets, nullptr, 64, 4);
    HandleClose(pixel);
    HandleClose(vertex);
    // A null result makes open fail, upon which AvFootprintStartup tries the plain material.
    if (material && !GrDeviceValidateMaterial(nullptr, material)) {
        HandleClose(material);
        material = nullptr;
    }
    return material;
}

const AvFootprintGraphics s_gr = {
    [](bool bump) {
        if (!PropIsInteractive())
            return false;
        wchar_t name[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(bump ? AV_FOOTPRINT_BUMP_TEXTURE_FILE : AV_FOOTPRINT_TEXTURE_FILE, 0, name);
        HGrTexture texture = GrTextureLoad(name, 16);
        if (!texture)
            return false;
        const uint32_t ops[] = { 14 }, layerFlags[] = { 384 };
        s_material = bump ? BumpMaterial(texture)
                          : GrMaterialCreate(1, &texture, ops, layerFlags, nullptr, nullptr, 64, 4);
        HandleClose(texture);
        return s_material != nullptr;
    },
    [] {
        HandleCloseSafe(s_material);
        s_material = nullptr;
    },
    [](bool bump) -> void* {
        Graphics* g = new Graphics;
        g->dynaset = GrDynasetCreate(bump ? VERTEX_FORMAT_BUMP : VERTEX_FORMAT_PLAIN, 0);
        g->model = GrModelCreate(1, (const HGrGeoset*)&g->dynaset, &s_material);
        // The prints' vertices are world points: the identity transform
        // (a new model's is all zero), leaving the caller's world as it was.
        GrTransformPush(GR_TRANSFORM_WORLD);
        // Loaded between push and pop because the model takes its transform from the current world
        // matrix.
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(g->model, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        GrModelSetRenderLayer(g->model, 2);
        return g;
    },
    [](void* area, const void* vertices, uint32_t count, uint32_t vertexBytes, const uint16_t* indices,
       uint32_t indexCount, const MathVec3& min, const MathVec3& max) {
        // Each upload replaces the area's whole geometry and not just the new print. The bounds
        // are passed as pointers to their first float, so x, y and z must lie next to each other.
        Graphics* g = (Graphics*)area;
        void* target = GrDynasetLockVertices(g->dynaset, count);
        // With no vertices the source may be null, which memcpy doesn't allow even for zero bytes.
        if (count)
            memcpy(target, vertices, (size_t)count * vertexBytes);
        GrDynasetUnlockVertices(g->dynaset, &min.x, &max.x);
        GrDynasetSetIndices(g->dynaset, indexCount, indices);
    },
    [](void* area) { return ((Graphics*)area)->model; },
    [](void* area) {
        Graphics* g = (Graphics*)area;
        HandleClose(g->model);
        HandleClose(g->dynaset);
        delete g;
    },
};
// The layer through which areas are opened, filled and closed; AvFootprintSetGraphicsForTest can
// put another in its place.
const AvFootprintGraphics* s_graphics = &s_gr;
bool                       s_forceBump = false;

// --- Cutting -----------------------------------------------------------------------

float GroundZ(float x, float y) {
    // Used for the quad's corners and for the points that cuts add, so a whole print keeps the
    // same offset from the ground's altitude.
    return AvGround().altitude({ x, y, 0, 0 }) - 1.0f;
}

// Cuts one polygon by a plane. The front part takes over the polygon's slot and the back part is
// added at the end of the list; a polygon wholly on one side, or only touching the plane, stays as
// it is. Arena entries count from base, the first vertex of this print.
void Split(uint32_t polyIndex, const Plane& plane, TArray<AvFootprintVertex>* vertices, uint32_t base) {
    // A copy, since adding the back part may move the array.
    Poly poly = s_fp.polys[polyIndex];
    ASSERT(poly.count && "poly.Count()");
    float    distance[64];
    float*   d = poly.count <= 64 ? distance : new float[poly.count];
    bool     front = false, back = false;
    for (uint32_t i = 0; i < poly.count; ++i) {
        const AvFootprintVertex& v = (*vertices)[base + s_fp.arena[poly.first + i]];
        d[i] = plane.a * v.x + plane.b * v.y + plane.c * v.z + plane.d;
        front |= d[i] > SPLIT_EPSILON;
        back |= d[i] < -SPLIT_EPSILON;
    }
    if (front && back) {
        // The parts go after the arena's end: front first, then back.
        TArray<uint16_t> backPart;
        Poly             frontPoly = { s_fp.arena.Count(), 0 };
        for (uint32_t i = 0; i < poly.count; ++i) {
            uint32_t j = i + 1 == poly.count ? 0 : i + 1;
            uint16_t vi = s_fp.arena[poly.first + i];
            if (d[i] >= -SPLIT_EPSILON) {
                s_fp.arena.Add(vi);
                ++frontPoly.count;
            }
            if (d[i] <= SPLIT_EPSILON)
                backPart.Add(vi);
            // Only an edge with ends strictly on both sides gets a new point; one that ends on the
            // plane already has its vertex in both parts.
            bool crosses = (d[i] > SPLIT_EPSILON && d[j] < -SPLIT_EPSILON) ||
                           (d[i] < -SPLIT_EPSILON && d[j] > SPLIT_EPSILON);
            if (crosses) {
                // Copies, because the Add below may move the vertices.
                const AvFootprintVertex a = (*vertices)[base + vi];
                const AvFootprintVertex b = (*vertices)[base + s_fp.arena[poly.first + j]];
                // The share of the way from a to b at which the plane is met: distances 3 and -1
                // give 3 / 4. The ends have opposite signs, so the divisor isn't zero.
                float t = d[i] / (d[i] - d[j]);
                AvFootprintVertex n;
                n.x = a.x + t * (b.x - a.x);
                n.y = a.y + t * (b.y - a.y);
                // The height comes from the terrain and not from the edge, so the cut print
                // follows the ground.
                n.z = GroundZ(n.x, n.y);
                n.u = a.u + t * (b.u - a.u);
                n.v = a.v + t * (b.v - a.v);
                uint16_t added = (uint16_t)(vertices->Add(n) - base);
                s_fp.arena.Add(added);
                ++frontPoly.count;
                backPart.Add(added);
            }
        }
        Poly backPoly = { s_fp.arena.Count(), backPart.Count() };
        s_fp.arena.Append(backPart.Ptr(), backPart.Count());
        s_fp.polys[polyIndex] = frontPoly;
        s_fp.polys.Add(backPoly);
    }
    if (d != distance)
        delete[] d;
}

int32_t FloorDiv(float value) {
    // Floor and not a plain cast, which would round towards zero and put a point half a cell below
    // zero in cell 0 instead of -1.
    return (int32_t)floorf(value / AV_FOOTPRINT_CELL_SIZE);
}

int32_t CeilDiv(float value) {
    return (int32_t)ceilf(value / AV_FOOTPRINT_CELL_SIZE);
}

}  // namespace

// Appends a polygon's corners and cut points to vertices and its triangles to indices, numbering
// this print's vertices from indexBase. The polygon must be convex, as the fans at the end rely on
// it. It works in the shared scratch of s_fp, so calls can't overlap.
void AvFootprintCut(const AvFootprintVertex* corners, uint32_t count, TArray<AvFootprintVertex>* vertices,
                    TArray<uint16_t>* indices, uint32_t indexBase) {
    if (count < 3)
        return;
    uint32_t base = vertices->Count();
    float    minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (uint32_t i = 0; i < count; ++i) {
        vertices->Add(corners[i]);
        minX = fminf(minX, corners[i].x), maxX = fmaxf(maxX, corners[i].x);
        minY = fminf(minY, corners[i].y), maxY = fmaxf(maxY, corners[i].y);
    }
    int32_t ix0 = FloorDiv(minX), ix1 = CeilDiv(maxX), iy0 = FloorDiv(minY), iy1 = CeilDiv(maxY);
    TArray<Plane>& planes = s_fp.planes;
    // Empties the scratch but keeps its allocation for the next print.
    planes.SetAlloc(planes.AllocCount(), 0);
    // In cell units, x from 1.2 to 2.3 and y from 0.1 to 0.9 give ix 1 to 3 and iy 0 to 1: planes
    // at x = 1, 2, 3 and y = 0, 1, and diagonals m = 0 to 2. Planes that miss the polygon leave it
    // whole.
    if (ix1 - ix0 > 1 || iy1 - iy0 > 1) {
        for (int32_t k = ix0; k <= ix1; ++k)
            planes.Add({ 1.0f, 0.0f, 0.0f, -AV_FOOTPRINT_CELL_SIZE * (float)k });
        for (int32_t k = iy0; k <= iy1; ++k)
            planes.Add({ 0.0f, 1.0f, 0.0f, -AV_FOOTPRINT_CELL_SIZE * (float)k });
        // Each plane is the line y = x - m cells, the diagonal from low to high corner of the
        // cells whose x index less y index is m.
        for (int32_t m = ix0 - iy1; m <= ix1 - iy0 - 1; ++m)
            planes.Add({ -DIAGONAL, DIAGONAL, 0.0f, DIAGONAL * AV_FOOTPRINT_CELL_SIZE * (float)m });
    } else {
        // Within a single cell only its own diagonal can cut: cell (5, 2) gives m = 3.
        planes.Add({ -DIAGONAL, DIAGONAL, 0.0f, DIAGONAL * AV_FOOTPRINT_CELL_SIZE * (float)(ix0 - iy0) });
    }
    s_fp.arena.SetAlloc(s_fp.arena.AllocCount(), 0);
    s_fp.polys.SetAlloc(s_fp.polys.AllocCount(), 0);
    for (uint32_t i = 0; i < count; ++i)
        s_fp.arena.Add((uint16_t)i);
    s_fp.polys.Add({ 0, count });
    for (const Plane& plane : planes) {
        // Taken before the loop: back parts added by this plane already lie on one side of it and
        // needn't meet it again, but later planes do cut them.
        uint32_t present = s_fp.polys.Count();
        for (uint32_t p = 0; p < present; ++p)
            Split(p, plane, vertices, base);
    }
    for (const Poly& poly : s_fp.polys) {
        // A fan around the first point: five points give the triangles 0 1 2, 0 2 3 and 0 3 4.
        for (uint32_t i = 1; i + 1 < poly.count; ++i) {
            indices->Add((uint16_t)(indexBase + s_fp.arena[poly.first]));
            indices->Add((uint16_t)(indexBase + s_fp.arena[poly.first + i]));
            indices->Add((uint16_t)(indexBase + s_fp.arena[poly.first + i + 1]));
        }
    }
}

namespace {

// --- Areas -------------------------------------------------------------------------

uint64_t KeyOf(int32_t x, int32_t y) {
    // Both halves go through uint32_t so that a negative y doesn't spill its sign into x's half:
    // (1, -1) gives 0x00000001FFFFFFFF.
    return (uint64_t)(uint32_t)x << 32 | (uint32_t)y;
}

// Takes the area out of the map and the list while its coordinates and iterator can still be read,
// then closes its graphics and frees it. Pointers to the area are dead afterwards.
void DestroyArea(Area* area) {
    s_fp.areas.erase(KeyOf(area->x, area->y));
    s_fp.lru.erase(area->lru);
    if (area->graphics)
        s_graphics->closeArea(area->graphics);
    delete area;
}

Area* FindArea(int32_t x, int32_t y) {
    auto found = s_fp.areas.find(KeyOf(x, y));
    return found == s_fp.areas.end() ? nullptr : found->second;
}

// Finds the area under a position or makes it, so the result isn't null. At the limit the least
// recently used area goes first, with all its prints.
Area* AreaAt(const MathVec3& position) {
    int32_t x = (int32_t)floorf(position.x / AV_FOOTPRINT_AREA_SIZE);
    int32_t y = (int32_t)floorf(position.y / AV_FOOTPRINT_AREA_SIZE);
    if (Area* area = FindArea(x, y))
        return area;
    if (s_fp.areas.size() >= AV_FOOTPRINT_MAX_AREAS)
        DestroyArea(s_fp.lru.front());
    Area* area = new Area;
    area->x = x;
    area->y = y;
    area->graphics = s_graphics->openArea(s_fp.bump);
    s_fp.areas[KeyOf(x, y)] = area;
    area->lru = s_fp.lru.insert(s_fp.lru.end(), area);
    return area;
}

void Touch(Area* area) {
    // Splicing moves the list node itself, so area->lru stays valid.
    s_fp.lru.splice(s_fp.lru.end(), s_fp.lru, area->lru);
}

// Row of the atlas and bump strength by surface type.
void RowOf(uint32_t surface, uint32_t* row, float* strength) {
    *row = 0;
    *strength = 1.0f;
    // The plain texture has no strength to vary, so only the row is chosen: 0 for surfaces 24, 44
    // and 48, 1 for the rest.
    if (!s_fp.bump) {
        *row = surface == 24 || surface == 44 || surface == 48 ? 0 : 1;
        return;
    }
    // Strength scales the tangent and binormal in AvFootprintLay: 0 leaves no relief, 4 deepens
    // it. Only surface 48 uses the second row.
    switch (surface) {
    case 0: *strength = 0.0f; break;
    case 16: *strength = 4.0f; break;
    case 24: *strength = 0.1f; break;
    case 44: *strength = 0.15f; break;
    case 48: *strength = 4.0f, *row = 1; break;
    default: break;
    }
}

MathVec3 Cross(const MathVec3& a, const MathVec3& b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

MathVec3 Scale(const MathVec3& v, float s) {
    return { v.x * s, v.y * s, v.z * s };
}

// The new vertices of a print go after the area's or, once it is full, over
// its oldest prints; false when the print is bigger than the ring.
template <class V>
bool Store(Area* area, TArray<V>* store, const V* added, uint32_t count) {
    TArray<uint16_t>& newIndices = s_fp.indices;
    uint32_t          vertexCount = store->Count();
    // While there is room the indices fit as they are, since AvFootprintLay numbered them from the
    // area's current vertex count.
    if (vertexCount + count <= AV_FOOTPRINT_RING_VERTICES) {
        store->Append(added, count);
        area->indices.Append(newIndices.Ptr(), newIndices.Count());
        return true;
    }
    if (count >= vertexCount) {
        AvLog(2, "Footprint of %u vertices does not fit its area's %u", count, vertexCount);
        return false;
    }
    ASSERT(area->ringPosition < vertexCount && "chunk->vertexIndex < chunk->vertexCount");
    uint32_t drop = 0;
    // Drops the oldest prints until enough vertices are free. For 10 new ones with prints of 6 and
    // 8 in front, both go, and the 4 left over stay in freed for the next print.
    while (area->freed < count) {
        ASSERT(!area->prints.empty());
        area->freed += area->prints.front().vertexCount;
        drop += area->prints.front().indexCount;
        area->prints.pop_front();
    }
    TArray<uint16_t>& ring = s_fp.ringIndex;
    ring.SetAlloc(ring.AllocCount(), 0);
    for (uint32_t i = 0; i < count; ++i) {
        (*store)[area->ringPosition] = added[i];
        ring.Add((uint16_t)area->ringPosition);
        area->ringPosition = area->ringPosition + 1 == vertexCount ? 0 : area->ringPosition + 1;
    }
    TArray<uint16_t>& indices = area->indices;
    // The dropped prints were the oldest, so their indices are the first in the list and one move
    // closes the gap.
    uint32_t          kept = indices.Count() - drop;
    indices.Move(0, drop, kept);
    indices.SetAlloc(indices.AllocCount(), kept);
    // Turns the numbering from vertexCount into ring places. With 100 vertices and writing begun
    // at 98, index 103 is new vertex 3; the ring places are 98, 99, 0, 1, so it becomes 1.
    for (uint16_t index : newIndices)
        indices.Add(ring[index - vertexCount]);
    area->freed -= count;
    return true;
}

}  // namespace

bool AvFootprintWantsBump(uint32_t caps) {
    // Both bits of 0x808000 must be set and 0x200 clear: 0x808000 passes, 0x800000 and 0x808200
    // don't.
    return (caps & 0x808000) == 0x808000 && !(caps & 0x200);
}

void AvFootprintStartup() {
    // The device is asked only when the built-in graphics are in use; a substitute layer goes by
    // the flag given with it.
    bool wantBump = s_graphics == &s_gr ? PropIsInteractive() && AvFootprintWantsBump(GrDeviceGetMetric(nullptr, 19))
                                        : s_forceBump;
    s_fp.bump = wantBump && s_graphics->open(true);
    // Falls back to the plain material if bump isn't wanted or fails to open; if this fails too,
    // no prints are laid.
    s_fp.material = s_fp.bump || s_graphics->open(false);
    // The first step on a new map mustn't be measured against the last print of the old one.
    s_fp.laid = false;
    s_fp.planes.SetAlloc(16, 0);
    s_fp.polys.SetAlloc(16, 0);
    s_fp.started = true;
}

void AvFootprintShutdown() {
    AvFootprintGridShutdown();
    // Areas go before the material, which their models use. DestroyArea removes the front entry,
    // so the loop ends.
    while (!s_fp.lru.empty())
        DestroyArea(s_fp.lru.front());
    if (s_fp.material)
        s_graphics->close();
    s_fp.material = false;
    s_fp.started = false;
    for (TArray<uint16_t>* a : { &s_fp.arena, &s_fp.indices, &s_fp.ringIndex })
        a->SetCount(0);
    s_fp.planes.SetCount(0);
    s_fp.polys.SetCount(0);
    s_fp.vertices.SetCount(0);
    s_fp.bumpVertices.SetCount(0);
}

// Lays one print if the step passes all the tests: builds a quad on the ground, cuts it along the
// terrain, stores it in the area's ring and uploads the area. Odd values of foot are mirrored; 0
// and 1 use the right half of the atlas, 2 and 3 the left.
void AvFootprintLay(const AgentPoint& mapPoint, const MathVec3& position, const MathVec2& facing, float size,
                    uint32_t foot) {
    float rect[4];
    AvGround().getRect(rect);
    float margin = 7.0f * size;
    // Written as a negation so that a NaN size is turned away as well.
    if (!(size > 0.0f) || !std::isfinite(size) || foot > 3)
        return;
    // Comes before the material test, so steps are reported even where no print can be shown.
    AvFootprintVisit(position);
    if (!s_fp.material)
        return;
    if (!(position.x - rect[0] >= margin && rect[2] - position.x >= margin && position.y - rect[1] >= margin &&
          rect[3] - position.y >= margin))
        return;
    float dx = position.x - s_fp.lastPrint.x, dy = position.y - s_fp.lastPrint.y, dz = position.z - s_fp.lastPrint.z;
    if (s_fp.laid && dx * dx + dy * dy + dz * dz < MIN_STEP_SQ)
        return;
    // Set before the plane and surface tests, so a step that leaves no print still counts for the
    // spacing of the next.
    s_fp.laid = true;
    s_fp.lastPrint = position;
    if (mapPoint.plane != 0)
        return;
    uint32_t surface = AvGround().surface(mapPoint);
    if (surface == 8 || surface == 12 || surface == 28 || surface == 40)
        return;
    uint32_t row;
    float    strength;
    RowOf(surface, &row, &strength);
    Area* area = AreaAt(position);
    // An area found again may be the oldest in the list; this keeps it from being the next to go.
    Touch(area);

    MathVec3 n = AvGround().normal(mapPoint);
    MathVec3 f;
    // The double cross product takes the part along the normal out of the facing, so the print
    // lies along the slope. On flat ground with normal (0, 0, 1), facing (1, 0) gives f = (1, 0,
    // 0) and side = (0, 1, 0).
    MathNormalize(&f, Cross(n, Cross({ facing.x, facing.y, 0.0f }, n)));
    MathVec3 side = Cross(n, f);
    // Half extents: the print is 7 by 14 units at size 1.
    MathVec3 L = Scale(side, 3.5f * size), W = Scale(f, 7.0f * size);
    bool     mirrored = foot == 1 || foot == 3;
    // A random bit picks one of two neighbouring columns. Foot 1 with the bit set gives u0 = 0.75
    // and u1 = 1, swapped below because the foot is mirrored.
    float    u0 = 0.25f * (float)(RandGetUnsigned() & 1) + (foot <= 1 ? 0.5f : 0.0f), u1 = u0 + 0.25f;
    float    ua = mirrored ? u1 : u0, ub = mirrored ? u0 : u1;
    float    vLow = row ? 0.5f : 0.0f, vHigh = vLow + 0.5f;
    AvFootprintVertex quad[4] = {
        { position.x - L.x + W.x, position.y - L.y + W.y, 0.0f, ua, vLow },
        { position.x + L.x + W.x, position.y + L.y + W.y, 0.0f, ub, vLow },
        { position.x + L.x - W.x, position.y + L.y - W.y, 0.0f, ub, vHigh },
        { position.x - L.x - W.x, position.y - L.y - W.y, 0.0f, ua, vHigh },
    };
    for (AvFootprintVertex& corner : quad)
        corner.z = GroundZ(corner.x, corner.y);

    // The number the print's first vertex gets if it is appended; Store subtracts it again when it
    // writes over old prints.
    uint32_t vertexCount = s_fp.bump ? area->bumpVertices.Count() : area->vertices.Count();
    s_fp.vertices.SetAlloc(s_fp.vertices.AllocCount(), 0);
    s_fp.indices.SetAlloc(s_fp.indices.AllocCount(), 0);
    AvFootprintCut(quad, 4, &s_fp.vertices, &s_fp.indices, vertexCount);
    uint32_t count = s_fp.vertices.Count();
    if (!count)
        return;
    if (count > AV_FOOTPRINT_RING_VERTICES) {
        AvLog(2, "Footprint of %u vertices does not fit its area's ring", count);
        return;
    }
    // The height range only widens, because older prints stay in the area.
    area->lowZ = fminf(area->lowZ, position.z - 7.0f);
    area->highZ = fmaxf(area->highZ, position.z + 7.0f);
    bool stored;
    if (s_fp.bump) {
        // The tangent follows growing u, so it turns round for a mirrored foot; the binormal
        // follows growing v, which runs from the front edge to the back, against f.
        MathVec3 tangent = Scale(side, (mirrored ? -3.5f : 3.5f) * size * strength);
        MathVec3 binormal = Scale(f, -7.0f * size * strength);
        s_fp.bumpVertices.SetAlloc(s_fp.bumpVertices.AllocCount(), 0);
        for (const AvFootprintVertex& v : s_fp.vertices)
            s_fp.bumpVertices.Add({ v.x, v.y, v.z, { n.x, n.y, n.z }, { tangent.x, tangent.y, tangent.z },
                                    { binormal.x, binormal.y, binormal.z }, v.u, v.v });
        stored = Store(area, &area->bumpVertices, s_fp.bumpVertices.Ptr(), count);
    } else {
        stored = Store(area, &area->vertices, s_fp.vertices.Ptr(), count);
    }
    if (!stored)
        return;
    // Recorded only after Store has succeeded, so the queue matches the indices, and Store's
    // dropping of old prints can't meet the new one.
    area->prints.push_back({ s_fp.indices.Count(), count });
    MathVec3 min = { area->x * AV_FOOTPRINT_AREA_SIZE, area->y * AV_FOOTPRINT_AREA_SIZE, area->lowZ };
    MathVec3 max = { min.x + AV_FOOTPRINT_AREA_SIZE, min.y + AV_FOOTPRINT_AREA_SIZE, area->highZ };
    if (area->graphics) {
        if (s_fp.bump)
            s_graphics->upload(area->graphics, area->bumpVertices.Ptr(), area->bumpVertices.Count(),
                               sizeof(AvFootprintBumpVertex), area->indices.Ptr(), area->indices.Count(), min, max);
        else
            s_graphics->upload(area->graphics, area->vertices.Ptr(), area->vertices.Count(), sizeof(AvFootprintVertex),
                               area->indices.Ptr(), area->indices.Count(), min, max);
    }
}

// Adds the models of the areas in the three by three block around the camera. It makes no areas,
// and touches those it finds, so areas in view outlast those left behind.
void AvFootprintRender(TArray<HGrModel>* renderList) {
    MathVec3 camera = AvGetCameraPosition();
    int32_t  cx = (int32_t)floorf(camera.x / AV_FOOTPRINT_AREA_SIZE);
    int32_t  cy = (int32_t)floorf(camera.y / AV_FOOTPRINT_AREA_SIZE);
    uint32_t before = renderList->Count();
    for (int32_t y = cy - 1; y <= cy + 1; ++y) {
        for (int32_t x = cx - 1; x <= cx + 1; ++x) {
            Area* area = FindArea(x, y);
            if (!area)
                continue;
            if (area->graphics)
                renderList->Add(s_graphics->model(area->graphics));
            Touch(area);
        }
    }
    uint32_t added = renderList->Count() - before;
    // Only the entries added here are captured; what the caller already had in the list is left
    // alone.
    if (added && s_graphics == &s_gr)
        GrModelArrayCaptureTransforms(added, renderList->Ptr() + before);
}

// The pointers handed out lead into the area's own arrays and may go stale with the next print or
// when the area is destroyed. If there is no area, out is left untouched.
bool AvFootprintGetArea(int32_t areaX, int32_t areaY, AvFootprintArea* out) {
    Area* area = FindArea(areaX, areaY);
    if (!area)
        return false;
    *out = { area->x,
             area->y,
             s_fp.bump ? area->bumpVertices.Count() : area->vertices.Count(),
             area->indices.Count(),
             area->ringPosition,
             area->freed,
             (uint32_t)area->prints.size(),
             area->lowZ,
             area->highZ,
             area->vertices.Ptr(),
             area->bumpVertices.Ptr(),
             area->indices.Ptr() };
    return true;
}

uint32_t AvFootprintGetAreaCount() {
    return (uint32_t)s_fp.areas.size();
}

// Null brings back the built-in graphics. The table is kept by pointer and must outlive its use.
// Areas and the material close through whichever layer is then set, so switch only while none are
// open.
void AvFootprintSetGraphicsForTest(const AvFootprintGraphics* graphics, bool bump) {
    s_graphics = graphics ? graphics : &s_gr;
    s_forceBump = bump;
}
