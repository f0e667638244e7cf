// The debug display of the path data: the walls of the ground plane as
// quads standing 100 units below and above the ground, and the obstacles as
// cylinders, in one model of one solid colour.
#include "engine/map/path/PathData.h"
#include "engine/gr/Gr.h"
#include "engine/gr/grbuild/GrBuild.h"

using namespace IPath;

namespace {

// Format 0x105: position, normal, one texture pair.
struct DebugVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(DebugVertex) == 32, "debug vertex");

constexpr uint32_t DEBUG_FVF = 0x105;
// The check comes after a wall has been added, so a batch ends at 10001 walls: 60006 indices and
// 40004 vertices. The vertex count stays below 65536, which keeps the uint16_t indices valid.
constexpr uint32_t GEOSET_INDEX_LIMIT = 60000;

// Collects walls into shared vertex and index arrays and turns each full batch into a geoset. The
// last batch is written by the destructor, so the geoset list is complete only once the builder
// has gone out of scope.
class CWallBuilder {
public:
    CWallBuilder(PathAltitudeProc altitude, TArray<HGrGeoset>* geosets) : m_altitude(altitude), m_geosets(geosets) {}
    ~CWallBuilder() { Flush(); }

    void Wall(float x0, float y0, float x1, float y1) {
        // Drops walls without length, such as the top edge of a trapezoid that narrows to a point.
        if (x0 == x1 && y0 == y1)
            return;
        // Without an altitude callback the ground counts as height 0 everywhere.
        float    a0 = m_altitude ? m_altitude(x0, y0) : 0, a1 = m_altitude ? m_altitude(x1, y1) : 0;
        uint16_t v = (uint16_t)m_vertices.Count();
        m_vertices.Add({x0, y0, a0 + 100, 0, 0, -1, 0, 1});
        m_vertices.Add({x0, y0, a0 - 100, 0, 0, -1, 0, 0});
        m_vertices.Add({x1, y1, a1 - 100, 0, 0, -1, 1, 0});
        m_vertices.Add({x1, y1, a1 + 100, 0, 0, -1, 1, 1});
        // Two triangles share the diagonal from v to v + 2. v is relative to the current batch.
        const uint16_t quad[6] = {v, (uint16_t)(v + 1), (uint16_t)(v + 2), v, (uint16_t)(v + 2), (uint16_t)(v + 3)};
        m_indices.Append(quad, 6);
        if (m_indices.Count() > GEOSET_INDEX_LIMIT)
            Flush();
    }

private:
    void Flush() {
        if (m_indices.Count())
            m_geosets->Add(GrGeosetCreate(m_vertices.Count(), DEBUG_FVF, m_vertices.Ptr(), m_indices.Count(),
                                          m_indices.Ptr(), 0));
        // Both arrays are emptied together, because the next wall takes its first index from the
        // vertex count.
        m_vertices.Trim(0);
        m_indices.Trim(0);
    }

    PathAltitudeProc    m_altitude;
    TArray<HGrGeoset>*  m_geosets;
    TArray<DebugVertex> m_vertices;
    TArray<uint16_t>    m_indices;
};

void AddWalls(const PathMap& ground, CWallBuilder* walls) {
    for (uint32_t i = 0; i < ground.trapezoidCount; ++i) {
        const Trapezoid& t = ground.trapezoids[i];
        bool bothPortals = t.portalLeft != PATH_NO_PORTAL && t.portalRight != PATH_NO_PORTAL;
        if (t.portalLeft == PATH_NO_PORTAL)
            walls->Wall(t.bottomLeft, t.bottomY, t.topLeft, t.topY);
        if (t.portalRight == PATH_NO_PORTAL)
            walls->Wall(t.topRight, t.topY, t.bottomRight, t.bottomY);
        bool topFlat = t.topRight == t.topLeft, bottomFlat = t.bottomRight == t.bottomLeft;
        if (!t.above[0] && !t.above[1]) {
            if (topFlat && bothPortals)
                walls->Wall(t.bottomLeft, t.bottomY, t.bottomRight, t.bottomY);
            else
                walls->Wall(t.topLeft, t.topY, t.topRight, t.topY);
        } else {
            // The stretches of the top edge that the neighbours above leave open.
            float x = t.topLeft;
            // The cursor x moves from left to right, so the neighbours must be listed in that
            // order. With a top edge from 0 to 100 and neighbours over 10..40 and 60..100, walls
            // appear at 0..10 and 40..60.
            for (const Trapezoid* n : t.above) {
                if (!n)
                    continue;
                if (n->bottomLeft > x)
                    walls->Wall(x, t.topY, n->bottomLeft < t.topRight ? n->bottomLeft : t.topRight, t.topY);
                // Taking the larger value keeps the cursor from moving back when a neighbour ends
                // left of it.
                x = n->bottomRight > x ? n->bottomRight : x;
            }
            if (x < t.topRight)
                walls->Wall(x, t.topY, t.topRight, t.topY);
        }
        if (!t.below[0] && !t.below[1]) {
            if (bottomFlat && bothPortals)
                walls->Wall(t.topLeft, t.topY, t.topRight, t.topY);
            else
                walls->Wall(t.bottomRight, t.bottomY, t.bottomLeft, t.bottomY);
        }
    }
}

}  // namespace

void PathShowDebug(IPath::Path* path, bool show, uint32_t color, PathAltitudeProc altitude) {
    // The null handle doubles as the hidden state that PathToggleDebug reads.
    if (!show) {
        if (path->debugModel)
            HandleClose(path->debugModel);
        path->debugModel = nullptr;
        return;
    }
    const CStaticData& data = *path->staticData;
    if (!data.map.Count())
        return;
    HGrTexture  texture = GrTextureCreateColor(&color);
    uint32_t    op = 0;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, 0, 0);
    HandleClose(texture);
    // A model that is already shown only gets the new colour. Its geometry stays as built, so a
    // different altitude callback has no effect until the model is hidden and shown again.
    if (path->debugModel) {
        GrModelSetMaterial(path->debugModel, material);
        HandleClose(material);
        return;
    }
    TArray<HGrGeoset> geosets;
    {
        // The inner scope ends the builder before the geosets are counted, so its last batch is
        // included.
        CWallBuilder walls(altitude, &geosets);
        AddWalls(data.map[0], &walls);
    }
    for (const Obstacle& o : data.obstacles.obstacles) {
        float ground = altitude ? altitude(o.x, o.y) : 0;
        float range[2] = {ground - 100, ground};
        geosets.Add(GrBuildCylinder({o.x, o.y, 0}, o.radius, range, 16));
    }
    // With nothing to draw, debugModel stays null and the next toggle tries to show again.
    if (geosets.Count()) {
        TArray<HGrMaterial> materials;
        for (uint32_t i = 0; i < geosets.Count(); ++i)
            materials.Add(material);
        path->debugModel = GrModelCreate(geosets.Count(), geosets.Ptr(), materials.Ptr());
        // The vertices are already in map coordinates, so the model transform is set under an
        // identity world matrix. The push and pop keep the caller's matrix.
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(path->debugModel, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
    }
    for (HGrGeoset geoset : geosets)
        HandleClose(geoset);
    HandleClose(material);
}

void PathToggleDebug(IPath::Path* path, uint32_t color, PathAltitudeProc altitude) {
    PathShowDebug(path, !path->debugModel, color, altitude);
}

void PathAddDebugModel(const IPath::Path* path, TArray<HGrModel>* models) {
    if (path->debugModel)
        models->Add(path->debugModel);
}
