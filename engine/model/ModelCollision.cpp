// The collision file of a model (path points, bounding cylinders, volumes of
// planes, signature) and the queries on a model's collision layers.
#include "engine/model/ModelCollision.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/grgeo/GrGeoQuery.h"
#include "base/os/Err.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/MathRecip.h"
#include "base/services/Riff.h"

#include <cstring>
#include <limits>

namespace {

// A collision file's container over its locked bytes; null unless it is a
// model container of type 2.
struct Container {
    // The handle is borrowed: the caller opened it and closes it. Here the file is just locked and
    // unlocked, so the container has to go out of scope before the caller closes the file.
    HFile       file;
    const void* data  = nullptr;
    uint32_t    bytes = 0;
    HRiff       riff  = nullptr;
    explicit Container(HFile f) : file(f) {
        if (!file)
            return;
        data = FileLock(file, &bytes);
        // An empty file stops at the bytes test, before its type is looked at. A container of
        // another type leaves riff null, which the readers take as nothing to read.
        if (bytes && RiffGetType(bytes, data) == MODEL_RIFF_TYPE)
            riff = RiffCreateFromData(RIFF_CREATE_IN_PLACE, bytes, data);
    }
    ~Container() {
        // The container was made in place over the locked bytes, so it has to be closed before the
        // unlock takes those bytes away.
        HandleCloseSafe(riff);
        if (file)
            FileUnlock(file, data);
    }
};

// The records of a {version, count, records} chunk.
template <class T>
void ReadRecords(HRiff riff, uint32_t id, uint32_t version, std::vector<T>* out) {
    // A null vector means that the caller does not want this chunk, so it is not even locked.
    if (!out)
        return;
    uint32_t    bytes = 0;
    const void* data  = RiffChunkLock(riff, id, &bytes);
    if (!data)
        return;
    ByteReader              in(data, bytes);
    ModelCollisionChunkHead head;
    if (in.Read(&head) && head.version == version) {
        // The records are taken whole or not at all: when the chunk is too short for its count,
        // TakeArray gives null and the vector stays as it was.
        if (const uint8_t* records = in.TakeArray(head.count, sizeof(T))) {
            // Records are appended, so whatever the caller already had in the vector stays in
            // front of them.
            const size_t at = out->size();
            out->resize(at + head.count);
            memcpy(out->data() + at, records, head.count * sizeof(T));
        }
    }
    RiffChunkUnlock(riff, id);
}

}  // namespace

HFile ModelOpenCollisionFile(const wchar_t* fileName, uint32_t* error) {
    uint32_t scratch = 0;
    // With a scratch variable in place of a null pointer, the opens and the log line below can use
    // *error without a test.
    if (!error)
        error = &scratch;
    HFile file = nullptr;
    if (const uint32_t id = ExtractArchiveFileId(fileName, nullptr)) {
        file = FileOpenStream(nullptr, id, MODEL_STREAM_COLLISION, FILE_OPEN_READ, error);
        if (!file) {
            // The stored file's error goes into a variable of its own. If that file cannot be
            // opened either, *error still tells why the collision stream failed.
            uint32_t storedError = 0;
            if (HFile stored = FileOpenStream(nullptr, id, MODEL_STREAM_STORED, FILE_OPEN_READ, &storedError)) {
                uint32_t    bytes = 0;
                const void* data  = FileLock(stored, &bytes);
                // The null state pointer asks for no stepwise run. The result of the expansion is
                // not looked at: the second open of the collision stream decides, and replaces
                // *error with its own outcome.
                if (bytes)
                    ModelRebloat(id, bytes, data, nullptr);
                FileUnlock(stored, data);
                HandleClose(stored);
                file = FileOpenStream(nullptr, id, MODEL_STREAM_COLLISION, FILE_OPEN_READ, error);
            }
        }
    } else {
        file = FileOpen(fileName, FILE_OPEN_READ, error);
    }
    if (!file)
        LogMsg(2, "Model: collision data for model file '%S' could not be opened (%u)",
               ModelFileIdText(fileName).c_str(), *error);
    return file;
}

void ModelReadCollisionData(HFile file, uint32_t* skeletonClassFlags, uint32_t* geometryClassFlags,
                            std::vector<ModelCollisionPoint>* points, std::vector<ModelCylinderRecord>* cylinders) {
    // The flags are cleared before anything can fail, so a null file, a wrong container or a
    // missing signature leaves them 0. The vectors are not cleared.
    if (skeletonClassFlags)
        *skeletonClassFlags = 0;
    if (geometryClassFlags)
        *geometryClassFlags = 0;
    Container c(file);
    if (!c.riff)
        return;
    uint32_t bytes = 0;
    if (const void* sig = RiffChunkLock(c.riff, MODEL_CHUNK_COLLISION_SIG, &bytes)) {
        ByteReader              in(sig, bytes);
        ModelCollisionSignature s;
        if (in.Read(&s) && s.version == MODEL_COLLISION_RECORD_VERSION) {
            if (skeletonClassFlags)
                *skeletonClassFlags = s.skeletonClassFlags;
            if (geometryClassFlags)
                *geometryClassFlags = s.geometryClassFlags;
        }
        RiffChunkUnlock(c.riff, MODEL_CHUNK_COLLISION_SIG);
    }
    ReadRecords(c.riff, MODEL_CHUNK_COLLISION_PATHS, MODEL_COLLISION_PATHS_VERSION, points);
    ReadRecords(c.riff, MODEL_CHUNK_CYLINDERS, MODEL_COLLISION_RECORD_VERSION, cylinders);
}

uint32_t ModelReadCollisionVolumes(HFile file, std::vector<uint32_t>* flags, std::vector<uint32_t>* planeCounts,
                                   std::vector<ModelCollisionPlane>* planes) {
    ASSERT(flags && "flags");
    ASSERT(planeCounts && "planeCounts");
    ASSERT(planes && "planes");
    Container c(file);
    if (!c.riff)
        return 0;
    uint32_t    bytes = 0;
    const void* data  = RiffChunkLock(c.riff, MODEL_CHUNK_COLLISION_PLANES, &bytes);
    if (!data)
        return 0;
    ByteReader              in(data, bytes);
    ModelCollisionChunkHead head;
    if (in.Read(&head) && head.version == MODEL_COLLISION_RECORD_VERSION) {
        // Indexed by the kind in the record. The first three share the bits of 12 (4 and 8): 13
        // adds bit 1 and 14 adds bit 2, while kinds 3 and 4 have one bit each.
        static const uint32_t KIND_FLAGS[5] = {12, 13, 14, 4, 8};
        for (uint32_t k = 0; k < head.count; ++k) {
            ModelCollisionVolumeHead v;
            // The kind is checked before it indexes the table, and the plane count before the
            // planes are taken. Records vary in length, so after a bad one the next cannot be
            // found; the volumes appended so far stay.
            if (!in.Read(&v) || v.kind >= 5 || !in.FitsArray(v.planeCount, sizeof(ModelCollisionPlane)))
                break;
            const uint8_t* volume = in.TakeArray(v.planeCount, sizeof(ModelCollisionPlane));
            flags->push_back(KIND_FLAGS[v.kind]);
            planeCounts->push_back(v.planeCount);
            // The planes of all volumes lie in one flat vector. A reader finds a volume's first
            // plane by adding up the earlier counts: with counts 6 and 5 the second volume starts
            // at plane 6.
            const size_t first = planes->size();
            planes->resize(first + v.planeCount);
            memcpy(planes->data() + first, volume, v.planeCount * sizeof(ModelCollisionPlane));
        }
    }
    RiffChunkUnlock(c.riff, MODEL_CHUNK_COLLISION_PLANES);
    return 0;
}

// --- Queries on the collision layers -----------------------------------------------------

namespace {

// The layers start this far above the point for the downward queries.
constexpr float COLLISION_DROP_HEIGHT = 12000.0f;

uint32_t LayerCount(const CModel* m) {
    return m->m_geom ? static_cast<uint32_t>(m->m_geom->collisionLayers.size()) : 0;
}

// The layer's geoset (from 1) with the model's placement loaded into the
// world transform.
HGrGeoset PlacedLayer(CModel* m, uint32_t layer) {
    // The subtraction is unsigned, so layer 0 wraps to 0xFFFFFFFF and fails this test just as a
    // layer past the count does.
    ASSERT(layer - 1 < LayerCount(m) && "layer < m_collisionCount");
    ModelLoadPlacement(m, false);
    return m->m_geom->collisionLayers[layer - 1];
}

// Scratch of the layer geoset query (game thread only).
TArray<GrVec3>   s_layerPoints;
TArray<uint16_t> s_layerIndices;

}  // namespace

uint32_t ModelGetCollisionLayerCount(HModel model) { return LayerCount(ModelFromHandle(model)); }

uint32_t ModelIntersectCollision(HModel model, const float origin[3], const float direction[3], float slope,
                                 float* distance, uint32_t* layer) {
    ASSERT(distance && "dist");
    ASSERT(layer && "layer");
    CModel* m          = ModelFromHandle(model);
    *layer             = 0;
    // The caller's limit is kept because each layer is tried with the full distance, and a miss
    // has to hand it back unchanged.
    const float  given = *distance;
    const GrVec3 start{origin[0], origin[1], origin[2]};
    const GrVec3 dir{direction[0], direction[1], direction[2]};
    for (uint32_t i = 1; i <= LayerCount(m); ++i) {
        *distance = given;
        // The first hit ends the search even if a later layer is nearer. With a limit of 100,
        // layer 1 hit at 80 and layer 2 at 30, the answer is layer 1 and 80.
        if (GrGeosetIntersectCone(PlacedLayer(m, i), start, dir, slope, distance)) {
            *layer = i;
            return 1;
        }
    }
    *distance = given;
    return 0;
}

uint32_t ModelGetCollisionHeight(HModel model, const float point[3], uint32_t layer, float radius, float* height) {
    ASSERT(layer && "layer");
    ASSERT(height && "height");
    CModel* m = ModelFromHandle(model);
    if (layer > LayerCount(m))
        return 0;
    // Down is +z, so subtracting puts the start above the point. For a point at z -500 the start
    // is -12500, and a hit at distance 12300 gives the height -200, which is 300 below the point.
    const GrVec3 start{point[0], point[1], point[2] - COLLISION_DROP_HEIGHT};
    float        distance = std::numeric_limits<float>::infinity();
    if (!GrGeosetIntersectCylinder(PlacedLayer(m, layer), start, GrVec3{0.0f, 0.0f, 1.0f}, radius, &distance))
        return 0;
    *height = start.z + distance;
    return 1;
}

uint32_t ModelGetLayerGeoset(HModel model, const float point[3], uint32_t layer, float radius, HGrGeoset* geoset,
                             uint32_t* checksum, uint32_t* changed) {
    ASSERT(layer && "layer");
    ASSERT(geoset && "geoset");
    ASSERT(checksum && "checksum");
    ASSERT(changed && "geosetChanged");
    CModel* m = ModelFromHandle(model);
    // The scratch still holds the last call's corners. Emptying it makes a missing layer end in
    // the branch for no triangles below.
    s_layerPoints.SetCount(0);
    // The layer comes with the map's data: one the model lacks has no
    // triangles.
    if (layer <= LayerCount(m)) {
        const GrVec3 start{point[0], point[1], point[2] - COLLISION_DROP_HEIGHT};
        GrGeosetGetHitTriangles(PlacedLayer(m, layer), start, GrVec3{0.0f, 0.0f, 1.0f}, radius, &s_layerPoints);
    }
    // 16-bit indices: the corners past the last whole triangle they reach
    // are left out.
    const uint32_t n = s_layerPoints.Count() < 65535u ? s_layerPoints.Count() : 65535u;
    if (!n) {
        HandleCloseSafe(*geoset);
        *geoset         = nullptr;
        *checksum       = 0;
        return *changed = 1;
    }
    // This uses the world transform that PlacedLayer loaded, so nothing may change that transform
    // in between. The checksum is taken afterwards and thus covers world positions.
    GrTransformPoints(GR_TRANSFORM_WORLD, false, n, s_layerPoints.Ptr());
    uint32_t sum = n;
    for (const GrVec3& p : s_layerPoints)
        sum = (((sum << 4) ^ MathFloatBits(p.z)) << 4 ^ MathFloatBits(p.x)) << 4 ^ MathFloatBits(p.y);
    if (sum == *checksum)
        return *changed = 0;
    // Corners are not shared between triangles, so index i is simply i. The limit of 65535 corners
    // is 21845 whole triangles, and the greatest index, 65534, fits 16 bits.
    s_layerIndices.SetCount(n);
    for (uint32_t i = 0; i < n; ++i)
        s_layerIndices[i] = static_cast<uint16_t>(i);
    // The old geoset is closed only now, when a new one is certain to be made; with an equal
    // checksum the caller keeps the one it has.
    HandleCloseSafe(*geoset);
    *geoset         = GrGeosetCreate(n, GR_FVF_POSITION, s_layerPoints.Ptr(), n, s_layerIndices.Ptr(), 0);
    *checksum       = sum;
    return *changed = 1;
}
