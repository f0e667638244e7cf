// Debug overlays of a model (ModelDebug.h): the geosets of its collision
// volumes, layers and paths, normals, weights, cylinders, light marker and
// sound emitters, and the debug material modes.
#include "engine/model/ModelDebug.h"
#include "engine/model/ModelCollision.h"
#include "engine/model/ModelEffects.h"
#include "engine/model/ModelMtl.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/grbuild/GrBuild.h"
#include "engine/gr/grfvf/GrFvf.h"
#include "engine/gr/grmodel/GrModel.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"

#include <cmath>
#include <cstring>

namespace {

// Combined by OR with the skeleton's file id to form the tag of an overlay's graphics model.
constexpr uint32_t DEBUG_TAG            = 0xD0000000;
constexpr uint32_t CYLINDER_SEGMENTS    = 30;
// Each face of a volume starts as a square reaching this far to both sides of a point on its
// plane, so a face that the other planes do not bound ends here.
constexpr float    PLANE_HALF_SIZE      = 100000.0f;
// A corner within this distance of a plane counts as lying on it, which keeps rounding from
// splitting edges that merely touch.
constexpr float    CLIP_EPSILON         = 1e-8f;
constexpr uint32_t COLOUR_FLAT          = 0xFFFFFFFF;
constexpr uint32_t COLOUR_LAYER         = 0x800000FF;  // translucent blue
constexpr uint32_t COLOUR_PATH_0        = 0x80FF0000;  // translucent red
constexpr uint32_t COLOUR_PATH_OTHER    = 0x8000FF00;  // translucent green
constexpr uint32_t COLOUR_RIBBON_0      = 0xFFFF0000;
constexpr uint32_t COLOUR_RIBBON_OTHER  = 0xFF00FF00;
constexpr uint32_t COLOUR_CYLINDER      = 0x80808080;
constexpr uint32_t COLOUR_LIGHT         = 0xA8FFFF00;
constexpr uint32_t LIGHT_MATERIAL_FLAGS = 0x100;

typedef ModelDebugPoint P;

P Add(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P Scale(P a, float k) { return {a.x * k, a.y * k, a.z * k}; }
P Cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector comes back unchanged instead of being divided by its zero length; two path points
// at one place therefore give a ribbon without width.
P Unit(P a) {
    const float n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return n > 0.0f ? Scale(a, 1.0f / n) : a;
}
// Positive on the side the normal points to, negative behind it and 0 on the plane; a distance in
// units as long as the normal has unit length.
float Side(const float plane[4], P p) { return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3]; }

// A position-only geoset of quads (four corners each) as triangles (0, 1, 2)
// and (0, 2, 3); null for none.
HGrGeoset QuadGeoset(const std::vector<P>& corners) {
    // Corners past the last full four are dropped by the division. More than 65536 corners could
    // not be reached by 16-bit indices, so such a list gives no geoset at all.
    const uint32_t quads = static_cast<uint32_t>(corners.size() / 4);
    if (!quads || corners.size() > 65536)
        return nullptr;
    std::vector<uint16_t> indices;
    // Quad 1, for example, gets the indices 4, 5, 6 and 4, 6, 7.
    for (uint32_t q = 0; q < quads; ++q)
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(static_cast<uint16_t>(4 * q + k));
    return GrGeosetCreate(quads * 4, GR_FVF_POSITION, corners.data(), static_cast<uint32_t>(indices.size()),
                          indices.data(), 0);
}

HGrMaterial ColourMaterial(uint32_t colour, uint32_t flags = 0) { return GrMaterialCreateColor(&colour, flags, 0); }

// The parts of an overlay: geosets with a material and colour each; the
// geosets and materials made for it are closed once the model holds them.
struct Parts {
    // The first three vectors run in parallel, one entry per part, because GrModelCreate reads
    // them by the same index. The last lists just the geosets that Build has to close.
    std::vector<HGrGeoset>   geosets;
    std::vector<HGrMaterial> materials;
    std::vector<uint32_t>    colours;
    std::vector<HGrGeoset>   owned;
    // The material passes to this object in either case: without a geoset it is closed at once,
    // otherwise by Build. With own false the geoset stays with its holder and must live until
    // Build has run.
    void                     Add(HGrGeoset g, HGrMaterial material, uint32_t colour, bool own) {
                            if (!g) {
                                HandleCloseSafe(material);
                                return;
        }
                            geosets.push_back(g);
                            materials.push_back(material);
                            colours.push_back(colour);
                            if (own)
            owned.push_back(g);
    }
    // Call it once: the handles are closed at the end but stay in the vectors, so a second call
    // would use closed ones. Without parts the result is null, which the caller takes as no
    // overlay.
    HGrModel Build() {
        HGrModel model = geosets.empty() ? nullptr
                                         : GrModelCreate(static_cast<uint32_t>(geosets.size()), geosets.data(),
                                                         materials.data(), nullptr, colours.data());
        for (HGrGeoset g : owned)
            HandleClose(g);
        for (HGrMaterial m : materials)
            HandleCloseSafe(m);
        return model;
    }
};

// The collision file is found by the name of the skeleton's file. The caller closes the handle;
// null means there is nothing to show.
HFile OpenCollision(const CModel* m) {
    if (!m->m_skel || m->m_skel->name.empty())
        return nullptr;
    uint32_t error = 0;
    return ModelOpenCollisionFile(m->m_skel->name.c_str(), &error);
}

void AddVolumes(const CModel* m, Parts* parts) {
    HFile file = OpenCollision(m);
    if (!file)
        return;
    std::vector<uint32_t>            flags, counts;
    std::vector<ModelCollisionPlane> planes;
    ModelReadCollisionVolumes(file, &flags, &counts, &planes);
    // The volumes are copied into the vectors by now, so the file is not needed while the faces
    // are built.
    HandleClose(file);
    size_t first = 0;
    for (size_t v = 0; v < flags.size(); ++v) {
        std::vector<P>        positions, normals;
        std::vector<uint16_t> indices;
        ModelDebugVolumeFaces(planes.data() + first, counts[v], &positions, &normals, &indices);
        // This has to come before the test for an empty volume. Otherwise a volume without faces
        // would leave its planes to the next one: with counts 6 and 4 the second volume must read
        // planes 6 to 9.
        first += counts[v];
        if (indices.empty())
            continue;
        // Position, normal, one texture pair (0, 0).
        std::vector<float> vertices;
        for (size_t i = 0; i < positions.size(); ++i)
            vertices.insert(vertices.end(), {positions[i].x, positions[i].y, positions[i].z, normals[i].x, normals[i].y,
                                             normals[i].z, 0.0f, 0.0f});
        // The format 0x105 has to match the eight floats written per vertex above: three of
        // position, three of normal and two of texture.
        HGrGeoset      g      = GrGeosetCreate(static_cast<uint32_t>(positions.size()), 0x105, vertices.data(),
                                               static_cast<uint32_t>(indices.size()), indices.data(), 0);
        const uint32_t colour = ModelDebugVolumeColor(flags[v]);
        parts->Add(g, ColourMaterial(COLOUR_FLAT), colour, true);
    }
}

void AddPaths(const CModel* m, bool flat, Parts* parts) {
    HFile file = OpenCollision(m);
    if (!file)
        return;
    std::vector<ModelCollisionPoint> points;
    ModelReadCollisionData(file, nullptr, nullptr, &points, nullptr);
    HandleClose(file);
    std::vector<P> kind0, other, squares;
    // Squares come back only for flat paths, so the upright form adds no part for them. A list
    // left empty gives a null geoset, which Parts::Add drops along with its material.
    ModelDebugPathQuads(points.data(), static_cast<uint32_t>(points.size()), flat, &kind0, &other, &squares);
    if (flat) {
        parts->Add(QuadGeoset(kind0), ColourMaterial(COLOUR_RIBBON_0), COLOUR_RIBBON_0, true);
        parts->Add(QuadGeoset(other), ColourMaterial(COLOUR_RIBBON_OTHER), COLOUR_RIBBON_OTHER, true);
        parts->Add(QuadGeoset(squares), ColourMaterial(COLOUR_FLAT), COLOUR_FLAT, true);
    } else {
        parts->Add(QuadGeoset(kind0), ColourMaterial(COLOUR_PATH_0), COLOUR_PATH_0, true);
        parts->Add(QuadGeoset(other), ColourMaterial(COLOUR_PATH_OTHER), COLOUR_PATH_OTHER, true);
    }
}

void AddLayers(const CModel* m, Parts* parts) {
    if (!m->m_geom)
        return;
    // These geosets belong to the geometry data, which other models may share, hence own is false:
    // Build must not close them.
    for (HGrGeoset layer : m->m_geom->collisionLayers)
        parts->Add(layer, ColourMaterial(COLOUR_LAYER), COLOUR_LAYER, false);
}

HGrModel Cylinder(const CModel* m, uint32_t which) {
    if (!m->m_skel)
        return nullptr;
    // Here which is 0 or 1, as BuildOverlay derives it from the overlay type.
    const ModelCylinderRecord& c = m->m_skel->cylinders[which];
    float                      heights[2];
    ModelDebugCylinderHeights(c.top, c.bottom, heights);
    HGrMaterial material = GrMaterialCreateSolid(&COLOUR_CYLINDER);
    HGrModel    model = GrBuildCylinderModel(GrVec3{0.0f, 0.0f, 0.0f}, c.radius, heights, CYLINDER_SEGMENTS, material);
    HandleCloseSafe(material);
    if (model) {
        // The model's transform is set from the world transform, so an identity is loaded for it
        // first. Without this the cylinder would take on whatever placement was current; the pop
        // brings that back.
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(model, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
    }
    return model;
}

HGrModel LightMarker(const CModel* m) {
    // The geometry's lights are tested for presence alone: one marker is made about the origin,
    // 10000 units long and 100 in radius, however many lights there are.
    if (!m->m_geom || m->m_geom->lights.empty())
        return nullptr;
    HGrMaterial material   = ColourMaterial(COLOUR_LIGHT, LIGHT_MATERIAL_FLAGS);
    const float heights[2] = {-5000.0f, 5000.0f};
    HGrModel    model = GrBuildCylinderModel(GrVec3{0.0f, 0.0f, 0.0f}, 100.0f, heights, CYLINDER_SEGMENTS, material);
    HandleCloseSafe(material);
    return model;
}

// A box at every sound emitter of the skeleton and a cylinder of its sound
// distance (1080 when it gives none) around it.
void AddSoundEmitters(const CModel* m, Parts* parts) {
    constexpr uint32_t       BOX_COLOUR = 0xA80000FF, BOX_FLAGS = 0x180, RANGE_COLOUR = 0x7F00FF00, RANGE_FLAGS = 0x140;
    const ModelSkeletonData* s = m->m_skel;
    if (!s)
        return;
    // Walks back over the records at the end whose sequence index lies past the sequences, and
    // stops at the first that names a real one. With 10 sequences and the indices 2, 5, 10, 10 the
    // loop ends at 2, so the last two records are shown.
    size_t first = s->soundRecords.size();
    while (first > 0 && s->soundSeqIndex[first - 1] >= s->sequences.size())
        --first;
    for (size_t i = first; i < s->soundRecords.size(); ++i) {
        const ModelSoundRecord& r = s->soundRecords[i];
        const GrVec3            p{float(r.offset[0]), float(r.offset[1]), float(r.offset[2])};
        parts->Add(GrBuildBox(GrVec3{p.x - 5, p.y - 5, p.z - 5}, GrVec3{p.x + 5, p.y + 5, p.z + 5}),
                   ColourMaterial(BOX_COLOUR, BOX_FLAGS), BOX_COLOUR, true);
        const float heights[2] = {p.z, p.z - 50.0f};
        const float radius     = r.distanceScale != 0.0f ? r.distanceScale : 1080.0f;
        parts->Add(GrBuildCylinder(p, radius, heights, CYLINDER_SEGMENTS), ColourMaterial(RANGE_COLOUR, RANGE_FLAGS),
                   RANGE_COLOUR, true);
    }
}

// One geoset of the geometry's chunk: its lists, vertices and groups.
struct GeosetView {
    // The lists are copies, but vertices points into the geometry's chunk, so a view must not
    // outlive that chunk or a change to it.
    ModelGeosetHeader     head;
    std::vector<uint16_t> indices;  // first level of detail
    const uint8_t*        vertices;
    std::vector<uint32_t> groups, transforms;
};

// The record is a byte offset from g->geosets. Behind the header lie the index lists, the
// vertices, the group sizes and the group transforms, in this order, and each offset builds on the
// sizes before it.
GeosetView ReadGeoset(const ModelGeometryData* g, uint32_t record) {
    GeosetView v;
    memcpy(&v.head, g->chunk.data() + record, sizeof(v.head));
    const ModelGeosetHeader& h  = v.head;
    uint32_t                 at = record + sizeof(h);
    v.indices.resize(h.indexCount[0]);
    memcpy(v.indices.data(), g->chunk.data() + at, 2u * h.indexCount[0]);
    // A detail level with the same index count as the one before has no list of its own. Counts of
    // 300, 300 and 120 therefore take 2 * (300 + 120) = 840 bytes, not 1440.
    for (uint32_t k = 0; k < 3; ++k)
        if (!k || h.indexCount[k] != h.indexCount[k - 1])
            at += 2 * h.indexCount[k];
    v.vertices = g->chunk.data() + at;
    at += h.vertexCount * GrFvfGetVertexSize(h.fvf);
    v.groups.resize(h.groupCount);
    memcpy(v.groups.data(), g->chunk.data() + at, 4u * h.groupCount);
    at += 4 * h.groupCount;
    v.transforms.resize(h.groupTransformTotal);
    memcpy(v.transforms.data(), g->chunk.data() + at, 4u * h.groupTransformTotal);
    return v;
}

HGrGeoset NormalLineGeoset(const GeosetView& v) {
    std::vector<uint8_t>  vertices;
    std::vector<uint16_t> indices;
    ModelDebugNormalLines(v.head.fvf, v.vertices, v.head.vertexCount, &vertices, &indices);
    if (indices.empty())
        return nullptr;
    // The group tables of the source geoset can be reused because each line end is a full copy of
    // its vertex, group index included. The vertex count follows from the bytes and the vertex
    // size.
    return GrGeosetCreateGrouped(static_cast<uint32_t>(vertices.size() / GrFvfGetVertexSize(v.head.fvf)), v.head.fvf,
                                 vertices.data(), static_cast<uint32_t>(indices.size()), indices.data(),
                                 v.head.groupCount, v.groups.data(), v.head.groupTransformTotal, v.transforms.data(),
                                 0);
}

HGrGeoset WeightGeoset(const GeosetView& v) {
    if (!(v.head.fvf & GR_FVF_POSITION) || v.indices.empty())
        return nullptr;
    std::vector<ModelDebugWeightVertex> vertices;
    ModelDebugWeightVertices(v.head.fvf, v.vertices, v.head.vertexCount, v.groups.data(), v.head.groupCount, &vertices);
    // The weight vertices keep the order and number of the source vertices, so the index list and
    // group tables of the source fit unchanged.
    return GrGeosetCreateGrouped(v.head.vertexCount, MODEL_DEBUG_WEIGHT_FVF, vertices.data(),
                                 static_cast<uint32_t>(v.indices.size()), v.indices.data(), v.head.groupCount,
                                 v.groups.data(), v.head.groupTransformTotal, v.transforms.data(), 0);
}

// Normal-line and weight geosets of every geoset, once per geometry.
void BuildDebugGeosets(ModelGeometryData* g) {
    if (g->debugGeosetsBuilt)
        return;
    g->debugGeosetsBuilt = true;
    for (uint32_t record : g->geosets) {
        const GeosetView v = ReadGeoset(g, record);
        // A null is stored as well, so that entry i in both lists stays with geoset i. Mirror uses
        // that index as the submodel's number.
        g->normalLineGeosets.push_back(NormalLineGeoset(v));
        g->weightGeosets.push_back(WeightGeoset(v));
    }
}

// The model's own submodels with each geoset that has a debug geoset drawn
// as that geoset with the material.
HGrModel Mirror(CModel* m, bool weights) {
    if (!m->m_grModel || !m->m_geom)
        return nullptr;
    BuildDebugGeosets(m->m_geom);
    const std::vector<HGrGeoset>& list     = weights ? m->m_geom->weightGeosets : m->m_geom->normalLineGeosets;
    HGrMaterial                   material = ModelMtlGetBuiltin(weights ? MODEL_MTL_ERROR : MODEL_MTL_MARKED_WHITE);
    // Working on a clone leaves the model's own submodels untouched. A submodel without a debug
    // geoset keeps the geometry and material it was cloned with.
    HGrModel                      mirror   = GrModelClone(m->m_grModel);
    for (uint32_t i = 0; i < list.size(); ++i) {
        if (!list[i])
            continue;
        GrModelSetSubmodelGeometry(mirror, i, list[i]);
        if (material)
            GrModelSetSubmodelMaterial(mirror, i, material);
    }
    // ModelSetDebugOverlay clears this flag again when the overlay is replaced or turned off.
    m->m_flags |= MODEL_FLAG_EFFECT_TRANSFORM;
    return mirror;
}

HGrModel BuildOverlay(CModel* m, uint32_t type) {
    Parts parts;
    switch (type) {
    case MODEL_DEBUG_OVERLAY_VOLUMES: AddVolumes(m, &parts); return parts.Build();
    case MODEL_DEBUG_OVERLAY_LAYERS:
    case MODEL_DEBUG_OVERLAY_COLLISION:
        AddLayers(m, &parts);
        AddPaths(m, false, &parts);
        // The two types share all of the above; just the full collision view has the volumes on
        // top of layers and paths.
        if (type == MODEL_DEBUG_OVERLAY_COLLISION)
            AddVolumes(m, &parts);
        return parts.Build();
    case MODEL_DEBUG_OVERLAY_FLAT_PATHS: AddPaths(m, true, &parts); return parts.Build();
    case MODEL_DEBUG_OVERLAY_NORMALS:
    case MODEL_DEBUG_OVERLAY_WEIGHTS: return Mirror(m, type == MODEL_DEBUG_OVERLAY_WEIGHTS);
    case MODEL_DEBUG_OVERLAY_CYLINDER_1:
    // The subtraction gives the cylinder's index, so the two overlay types must stay consecutive.
    case MODEL_DEBUG_OVERLAY_CYLINDER_2: return Cylinder(m, type - MODEL_DEBUG_OVERLAY_CYLINDER_1);
    case MODEL_DEBUG_OVERLAY_LIGHT: return LightMarker(m);
    case MODEL_DEBUG_OVERLAY_SOUNDS: AddSoundEmitters(m, &parts); return parts.Build();
    default: return nullptr;
    }
}

uint32_t SkeletonFileId(const CModel* m) {
    return m->m_skel ? ExtractArchiveFileId(m->m_skel->name.c_str(), nullptr) : 0;
}

}  // namespace

void ModelDebugNormalLines(uint32_t fvf, const uint8_t* vertices, uint32_t count, std::vector<uint8_t>* out,
                           std::vector<uint16_t>* indices) {
    if (!(fvf & GR_FVF_POSITION))
        return;
    const uint32_t size = GrFvfGetVertexSize(fvf);
    // The normal, then the tangent and bitangent the format has.
    int32_t  offsets[3] = {(fvf & 0x4) ? int32_t(GrFvfGetVertexSize(fvf & 0x3)) : -1, -1, -1};
    // Slot 0 counts even without a normal in the format: its offset is then -1, and the line takes
    // the default (0, 0, -1), straight up.
    uint32_t vectors    = 1;
    // A component's offset is the size of a vertex having just the lower format bits, which relies
    // on components being stored in the order of their bits.
    if (fvf & 0x10)
        offsets[vectors++] = int32_t(GrFvfGetVertexSize(fvf & 0xF));
    if (fvf & 0x20)
        offsets[vectors++] = int32_t(GrFvfGetVertexSize(fvf & 0x1F));
    // Two vertices per line must stay within 16-bit indices, so with three vectors at most 10922
    // vertices pass (65532 line ends). Beyond that nothing is written; the product is taken in 64
    // bits so that it cannot wrap.
    if (uint64_t(count) * vectors * 2 > 65536)
        return;
    out->resize(size_t(count) * vectors * 2 * size);
    uint8_t* at = out->data();
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* vertex = vertices + size_t(i) * size;
        for (uint32_t k = 0; k < vectors; ++k) {
            float v[3] = {0.0f, 0.0f, -1.0f}, p[3];
            if (offsets[k] >= 0)
                memcpy(v, vertex + offsets[k], 12);
            // Both ends begin as full copies, so the far end keeps the group of its vertex and
            // moves with it. Its position, the first 12 bytes, is then shifted along the vector, 4
            // units for a unit vector.
            memcpy(at, vertex, size);
            memcpy(at + size, vertex, size);
            memcpy(p, vertex, 12);
            for (uint32_t c = 0; c < 3; ++c)
                p[c] += 4.0f * v[c];
            memcpy(at + size, p, 12);
            const uint16_t a = static_cast<uint16_t>((at - out->data()) / size);
            // The second and third corner are the same, so the triangle is just the line between
            // the two ends.
            indices->insert(indices->end(), {a, uint16_t(a + 1), uint16_t(a + 1)});
            at += 2 * size;
        }
    }
}

uint32_t ModelDebugWeightColor(uint32_t influences) {
    // The byte set to FF moves down with the count: 2 gives red, 3 green and 4 blue. A count of 1
    // leaves just the alpha byte and turns white below. The mask keeps the shift under 32, so 0
    // shifts by 24 (blue) and 5 is white again.
    const uint32_t colour = (0xFF000000u >> ((8 * influences - 8) & 31)) | 0xFF000000u;
    return colour == 0xFF000000u ? 0xFFFFFFFFu : colour;
}

void ModelDebugWeightVertices(uint32_t fvf, const uint8_t* vertices, uint32_t count, const uint32_t* groups,
                              uint32_t groupCount, std::vector<ModelDebugWeightVertex>* out) {
    const uint32_t size = GrFvfGetVertexSize(fvf);
    out->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t*          vertex = vertices + size_t(i) * size;
        ModelDebugWeightVertex& w      = (*out)[i];
        memcpy(w.pos, vertex, 12);
        w.group = 0;
        if (fvf & 0x2)
            memcpy(&w.group, vertex + 12, 4);
        // A group index past the table counts as 0 influences instead of being read. A format
        // without group indices puts all vertices in group 0.
        w.colour = ModelDebugWeightColor(w.group < groupCount ? groups[w.group] : 0);
    }
}

// The colour runs from white at 0 parts over green at 5 and yellow at 10 to red at 15. For 3 parts
// red and blue are 255 - 153 = 102, giving 0xFF66FF66; for 13 green is 102, giving 0xFFFF6600.
uint32_t ModelDebugComplexityColor(uint32_t parts) {
    float red, green, blue;
    if (parts <= 5) {
        red = blue = 255.0f - 51.0f * static_cast<float>(parts);
        green      = 255.0f;
    } else if (parts <= 10) {
        red   = 51.0f * static_cast<float>(parts - 5);
        green = 255.0f;
        blue  = 0.0f;
    } else {
        // The cap at 15 keeps green from falling below 0, which could not be converted to an
        // unsigned value.
        const uint32_t n = parts < 15 ? parts : 15;
        red              = 255.0f;
        green            = 255.0f - 51.0f * static_cast<float>(n - 10);
        blue             = 0.0f;
    }
    return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>(blue);
}

// Keeps the part of a convex polygon on the plane's positive side, changing it in place. An empty
// polygon has no corner behind the plane and returns early, before the corner loop.
void ModelDebugClipPolygon(std::vector<ModelDebugPoint>* polygon, const float plane[4]) {
    std::vector<P>&    in = *polygon;
    const size_t       n  = in.size();
    std::vector<float> s(n);
    bool               front = false, back = false;
    for (size_t i = 0; i < n; ++i) {
        s[i]  = Side(plane, in[i]);
        front = front || s[i] > CLIP_EPSILON;
        back  = back || s[i] < -CLIP_EPSILON;
    }
    // Nothing lies behind, so the polygon stays as it is. This includes one lying wholly in the
    // plane, which is why this test comes before the one for front.
    if (!back)
        return;
    if (!front) {
        in.clear();
        return;
    }
    auto           sideOf = [](float v) { return v > CLIP_EPSILON ? 1 : v < -CLIP_EPSILON ? -1 : 0; };
    std::vector<P> out;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const int    a = sideOf(s[i]), b = sideOf(s[j]);
        if (a >= 0)
            out.push_back(in[i]);
        // A new corner is made just where an edge runs from one side strictly to the other. An end
        // on the plane is itself the crossing and has been kept already, so a second one would
        // double it.
        if (a != 0 && b != 0 && a != b) {
            // The fraction of the way from corner i to the crossing: sides of 3 and -1 give 3 / 4
            // = 0.75. The signs differ here, so the divisor cannot be 0.
            const float t = s[i] / (s[i] - s[j]);
            out.push_back(Add(in[i], Scale(Add(in[j], Scale(in[i], -1.0f)), t)));
        }
    }
    in.swap(out);
}

void ModelDebugVolumeFaces(const ModelCollisionPlane* planes, uint32_t count, std::vector<ModelDebugPoint>* positions,
                           std::vector<ModelDebugPoint>* normals, std::vector<uint16_t>* indices) {
    // Each plane gives one face: a large square on it, cut down by all the other planes. The order
    // of the planes does not matter to the shape.
    for (uint32_t i = 0; i < count; ++i) {
        const float*   pl = planes[i].plane;
        const P        normal{pl[0], pl[1], pl[2]};
        // The helper axis must not be nearly parallel to the normal, or the cross product would
        // shrink towards zero. Normals close to the vertical therefore take the x axis, others the
        // vertical.
        const P        axis = std::fabs(pl[2]) > 0.95f ? P{1.0f, 0.0f, 0.0f} : P{0.0f, 0.0f, -1.0f};
        const P        t = Unit(Cross(normal, axis)), u = Unit(Cross(normal, t));
        // The point of the plane nearest the origin, given a unit normal: the plane (0, 0, 1, -50)
        // gives (0, 0, 50).
        const P        p  = Scale(normal, -pl[3]);
        const P        tt = Scale(t, PLANE_HALF_SIZE), uu = Scale(u, PLANE_HALF_SIZE);
        std::vector<P> polygon = {Add(Add(p, tt), uu), Add(Add(p, tt), Scale(uu, -1.0f)),
                                  Add(Add(p, Scale(tt, -1.0f)), Scale(uu, -1.0f)), Add(Add(p, Scale(tt, -1.0f)), uu)};
        for (uint32_t k = 0; k < count && !polygon.empty(); ++k) {
            if (k == i)
                continue;
            // Normals point out of the volume while the clip keeps the positive side, so the plane
            // is turned round. (1, 0, 0, -10) becomes -x + 10, which keeps x up to 10.
            const float negated[4] = {-planes[k].plane[0], -planes[k].plane[1], -planes[k].plane[2],
                                      -planes[k].plane[3]};
            ModelDebugClipPolygon(&polygon, negated);
        }
        // A plane that adds no face, or one whose corners would pass the 16-bit indices, is left
        // out alone; the remaining planes are still tried.
        if (polygon.size() < 3 || positions->size() + polygon.size() > 65536)
            continue;
        const uint16_t base = static_cast<uint16_t>(positions->size());
        for (const P& corner : polygon) {
            // Corners are not shared between faces, as each needs the normal of its own face.
            positions->push_back(corner);
            normals->push_back(normal);
        }
        // A fan from the first corner, which suits a convex polygon: five corners give (0, 1, 2),
        // (0, 2, 3) and (0, 3, 4).
        for (size_t k = 1; k + 1 < polygon.size(); ++k)
            for (size_t v : {size_t(0), k, k + 1})
                indices->push_back(static_cast<uint16_t>(base + v));
    }
}

// The order of the tests matters for the combined values: 13 and 14 contain 12 but are caught by
// their low bits first, and 12 itself must be matched before the single bit 4, which it also
// contains.
uint32_t ModelDebugVolumeColor(uint32_t flags) {
    if (!flags)
        return 0xFF000000u;
    if (flags & 0x1)
        return 0x6000FF00u;
    if (flags & 0x2)
        return 0x600000FFu;
    if (flags == 12)
        return 0x60CF6060u;
    if (flags & 0x4)
        return 0x60FFFF00u;
    if (flags & 0x8)
        return 0x6000FFFFu;
    return 0x60000000u;
}

void ModelDebugPathQuads(const ModelCollisionPoint* points, uint32_t count, bool flat,
                         std::vector<ModelDebugPoint>* kind0, std::vector<ModelDebugPoint>* other,
                         std::vector<ModelDebugPoint>* squares) {
    constexpr uint8_t SINGLE = 0x1, END = 0x2;
    uint32_t          i = 0;
    while (i < count) {
        const ModelCollisionPoint& a = points[i];
        const P                    pa{a.pos[0], a.pos[1], a.pos[2]};
        // A point marked as single belongs to no segment. It shows as a square 40 units wide in
        // the flat form and not at all in the upright one.
        if (a.flags & SINGLE) {
            if (flat)
                for (P d : {P{-20, -20, 0}, P{20, -20, 0}, P{20, 20, 0}, P{-20, 20, 0}})
                    squares->push_back(Add(pa, d));
            ++i;
            continue;
        }
        // A segment needs a next point and a start that does not end its path.
        if (i + 1 >= count || (a.flags & END)) {
            ++i;
            continue;
        }
        const ModelCollisionPoint& b = points[i + 1];
        const P                    pb{b.pos[0], b.pos[1], b.pos[2]};
        // The kind of the segment's first point decides its list and its size; the kind of the
        // second is not looked at.
        std::vector<P>*            out = a.kind == 0 ? kind0 : other;
        if (flat) {
            const float half = a.kind == 0 ? 10.0f : 5.0f;
            // The direction turned by a quarter in the xy plane. A segment along +x gives a side
            // of (0, 10, 0) for kind 0, so the ribbon is 20 wide; other kinds get 10. A vertical
            // segment has no side and no width.
            const P     side = Scale(Unit(P{-(pb.y - pa.y), pb.x - pa.x, 0.0f}), half);
            for (P c : {Add(pa, side), Add(pb, side), Add(pb, Scale(side, -1.0f)), Add(pa, Scale(side, -1.0f))})
                out->push_back(c);
        } else {
            // Up is -z, so h reaches above the path and t below it. Kind 0 makes a wall from 100
            // above to 100 below, the others one from 25 above down to the path itself.
            const float h = a.kind == 0 ? 100.0f : 25.0f, t = a.kind == 0 ? 100.0f : 0.0f;
            for (P c :
                 {P{pa.x, pa.y, pa.z - h}, P{pa.x, pa.y, pa.z + t}, P{pb.x, pb.y, pb.z + t}, P{pb.x, pb.y, pb.z - h}})
                out->push_back(c);
        }
        // An end point starts no segment, so it is stepped over together with the start. Otherwise
        // its pair is shared: of four points with ends at the second and fourth, 0-1 and 2-3 are
        // joined, but not 1-2.
        i += (b.flags & END) ? 2 : 1;
    }
}

// Heights count upwards in the file and turn negative here, as up is -z. A top of 80 with bottom
// 20 gives -80 and -20, with bottom -5 it gives -80 and 0. A top of -30 gives 0 and 30, whatever
// the bottom.
void ModelDebugCylinderHeights(float top, float bottom, float heights[2]) {
    if (top >= 0.0f) {
        heights[0] = -top;
        heights[1] = bottom > 0.0f ? -bottom : 0.0f;
    } else {
        heights[0] = 0.0f;
        heights[1] = -top;
    }
}

uint32_t ModelSetDebugMaterialMode(HModel model, uint32_t mode) {
    static const uint32_t KEYS[3] = {0, MODEL_MTLS_KEY_MIP_VIEW, MODEL_MTLS_KEY_FLAT};
    // A mode out of range, like a model without geometry, changes nothing and gives 0.
    if (mode >= 3)
        return 0;
    CModel* m = ModelFromHandle(model);
    if (!m->m_geom)
        return 0;
    // Mode 0 goes back to the materials of the model's own effect ids, so the first entry of the
    // table is never read.
    const uint32_t key  = mode ? KEYS[mode] : ModelEffectIdsKey(m->m_effectIds);
    const uint32_t slot = m->m_skel ? static_cast<uint32_t>(m->m_skel->texAnims.size()) : 0;
    ModelMtlsAcquire(m->m_geom, key, m->m_blitTexs, slot, &m->m_iOpaqueMtls, &m->m_flags);
    m->m_debugMtlMode = mode;
    m->ApplyMaterials();
    if (mode == 2 && m->m_grModel) {
        const ModelGeometryData* g       = m->m_geom;
        const uint32_t           geosets = static_cast<uint32_t>(g->geosets.size());
        // Clouds, lightnings and streaks add to the count although only geosets and cloths are
        // given the colour.
        const uint32_t           parts   = geosets + g->CloudCount() + static_cast<uint32_t>(g->cloths.size()) +
                               static_cast<uint32_t>(g->lightnings.size()) + m->m_streakCount;
        const uint32_t colour = ModelDebugComplexityColor(parts);
        for (uint32_t i = 0; i < geosets; ++i)
            GrModelSetSubmodelColor(m->m_grModel, i, &colour);
        // Cloth submodels follow those of the geosets and clouds: with 4 geosets and 2 clouds,
        // cloth 1 is submodel 7.
        for (uint32_t j = 0; j < m->m_clothCount; ++j)
            GrModelSetSubmodelColor(m->m_grModel, geosets + m->m_cloudCount + j, &colour);
        m->m_flags |= MODEL_FLAG_EFFECT_COLOUR;
    }
    return 1;
}

void ModelSetDebugOverlay(HModel model, uint32_t type) {
    CModel* m = ModelFromHandle(model);
    // The effect model is closed here only if an overlay was on, as otherwise it was not made by
    // this code. The pointer must be null again before the rebuild below, which asserts it.
    if (m->m_debugOverlay) {
        HandleCloseSafe(m->m_grEffectModel);
        m->m_grEffectModel = nullptr;
        m->m_flags &= ~MODEL_FLAG_EFFECT_TRANSFORM;
    }
    // A type out of range turns the overlay off, and the rebuild then does nothing.
    m->m_debugOverlay = type < MODEL_DEBUG_OVERLAYS ? type : MODEL_DEBUG_OVERLAY_NONE;
    ModelRebuildDebugOverlay(model);
}

uint32_t ModelGetDebugOverlay(HModel model) { return ModelFromHandle(model)->m_debugOverlay; }

void ModelRebuildDebugOverlay(HModel model) { ModelDebugRebuild(ModelFromHandle(model)); }

void ModelDebugRebuild(CModel* m) {
    if (!m->m_debugOverlay)
        return;
    ASSERT(!m->m_grEffectModel && "!m_grEffectModel");
    HGrModel overlay = BuildOverlay(m, m->m_debugOverlay);
    // The chosen type stays set when nothing could be built, so a later call can try again, for
    // example once the geometry is there.
    if (!overlay)
        return;
    m->m_grEffectModel = overlay;
    m->m_flags |= MODEL_FLAG_DIRTY;
    // Without a skeleton or an archive id the tag is the bare debug value.
    GrModelSetTag(overlay, SkeletonFileId(m) | DEBUG_TAG);
}
