// The effect objects of a model build: particle clouds with their emitters,
// cloths, lightning and streaks, made from the geometry's records for one
// model, in submodel order after the geosets.
//
// The records are file data. Every value that the graphics objects take as
// a precondition is checked here first; a record that breaks one is logged
// once and left out (its slot stays empty and it has no submodel), and the
// rest of the model is built.
#include "engine/model/ModelObject.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns the geometry's effect records into graphics objects for one model and gives each object a
// submodel number. Build calls the cloud, cloth, lightning and streak steps in that order with the
// same two lists, already filled with the geosets, and each step appends one component and one
// material per object made. Slots are sized by record count and keep the record's index, so a
// refused record leaves an empty slot without shifting its neighbours. Checks on a record come
// before its graphics object is created, so a refusal has nothing to undo. ReleaseEffects drops
// the whole result when Build finds nothing to draw.
template <class T>
T At(const std::vector<uint8_t>& chunk, uint32_t at) {
    return ModelChunkRead<T>(chunk, at);
}

// A range the graphics objects accept: finite, min <= max.
bool Sound(const float r[2]) { return std::isfinite(r[0]) && std::isfinite(r[1]) && r[0] <= r[1]; }

// Infinity and NaN fail as well as 0 and negatives. Callers test the lower end of a range with
// this and then the range with Sound, which together make both ends positive.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// Shape codes 3 and 4 are stored the other way round; unknown codes emit
// from a ball.
uint32_t CloudShape(uint32_t code) {
    // Code 3 gives 4 and code 4 gives 3, while 0, 1 and 2 map to themselves. AttachSurfaceEmitters
    // relies on that last part when it compares the raw file code with 2.
    static const uint32_t SHAPES[5] = {0, 1, 2, 4, 3};
    return code < 5 ? SHAPES[code] : GR_CLOUD_SHAPE_BALL;
}

// A code out of range falls back to shape 0 instead of refusing the bolt, so the shape can index
// whatever has GR_LIGHTNING_SHAPES entries.
uint32_t BoltShape(uint32_t code) { return code < GR_LIGHTNING_SHAPES ? code : 0; }

// The index is the record's place among its own kind in the geometry, not a submodel number, since
// a refused record never gets one.
void Refuse(const ModelGeometryData* g, const char* kind, uint32_t index, const char* fault) {
    LogMsg(2, "Model: '%S' %s %u left out: %s", ModelFileIdText(g->name.c_str()).c_str(), kind, index, fault);
}

// Colour track k (1-based) of keyed list A as seconds and colours.
bool ColourRamp(const ModelSkeletonData* s, uint32_t k, std::vector<float>* times, std::vector<uint32_t>* colours) {
    // Track numbers start at 1, so 0 means no track. Both this and an empty track return false
    // with the output vectors untouched, and the caller then sets no ramp.
    if (!k || k > s->keyedLists[0].size())
        return false;
    const uint32_t at = s->keyedLists[0][k - 1];
    const uint32_t n  = At<uint32_t>(s->chunk, at + 4);
    if (!n)
        return false;
    // The record is id, key count, all times, then all colours. With n = 3 the times sit at +8,
    // +12 and +16 and the colours start at +20. A stored time of 100000 becomes 1.0 second.
    // CheckSkeleton has already refused tracks of one key and times that do not rise, so n is at
    // least 2 here.
    times->resize(n);
    colours->resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        (*times)[i]   = static_cast<float>(At<int32_t>(s->chunk, at + 8 + 4 * i)) * 0.00001f;
        (*colours)[i] = At<uint32_t>(s->chunk, at + 8 + 4 * n + 4 * i);
    }
    return true;
}

// The cloth record at `at` (its head, then its data in order).
struct ClothRecord {
    // The counts come straight from the record's head; the fields ending in At are byte offsets
    // into the chunk, not pointers or indices. They stay meaningful only together with the chunk
    // that ReadCloth was given.
    uint32_t sets, transCount, material;
    uint8_t  flags;
    float    mass;
    uint8_t  iterations, texSets;
    uint32_t V, I, L, K, soft, E0, E1, V1, I1;
    uint32_t setsAt, transAt, groupsAt, verticesAt, indicesAt, collidersAt, softAt, edges0At, rest0At, edges1At,
        rest1At, lowAt, baryAt, baryIndexAt;
};

ClothRecord ReadCloth(const std::vector<uint8_t>& c, uint32_t at) {
    // Reads the fixed head, then walks the variable blocks once to find where each begins. It
    // judges no values: CheckCloth must pass the result before BuildCloths uses it.
    ClothRecord r;
    // The head is packed, with the float mass at odd byte 13 and a 32-bit count at 22 right after
    // a 16-bit one at 20. Fields are therefore read one by one at byte offsets; a plain struct
    // laid over them would be padded differently.
    r.sets = At<uint32_t>(c, at), r.transCount = At<uint32_t>(c, at + 4), r.material = At<uint32_t>(c, at + 8);
    r.flags      = c[at + 12];
    r.mass       = At<float>(c, at + 13);
    r.iterations = c[at + 17], r.texSets = c[at + 19];
    r.V = At<uint16_t>(c, at + 20), r.I = At<uint32_t>(c, at + 22), r.L = At<uint32_t>(c, at + 26);
    r.K = At<uint32_t>(c, at + 30), r.soft = At<uint16_t>(c, at + 34), r.E0 = At<uint16_t>(c, at + 36);
    r.E1 = At<uint16_t>(c, at + 38), r.V1 = At<uint16_t>(c, at + 40), r.I1 = At<uint32_t>(c, at + 42);
    // The loader checked that these blocks lie inside the chunk.
    uint32_t       p           = at + MODEL_CLOTH_HEAD_BYTES;
    // With flag 0x40 the file stores a group for each vertex, otherwise only for the L locked
    // ones. BuildCloths repeats this choice when it copies the block, and the two must agree or
    // all offsets after it are wrong.
    const uint32_t groups      = (r.flags & 0x40) ? r.V : r.L;
    // Transition vertices are those of the full level that the lower level lacks: V = 100 and V1 =
    // 40 give 60, taking 720 bytes of weights. Flag 0x2 means there is no lower level, so the
    // block is empty.
    const uint32_t transitions = (r.flags & 0x2) ? 0 : r.V - r.V1;
    // Each line records the cursor and then moves it past that block, so the order here is the
    // file's order and cannot be changed. A wrong size in one line shifts every later block. A
    // vertex takes 12 bytes of position and 8 per texture set, so 10 vertices with 2 sets take 280
    // bytes.
    r.setsAt                   = p, p += 4 * r.sets;
    r.transAt                  = p, p += 4 * r.transCount;
    r.groupsAt                 = p, p += 4 * groups;
    r.verticesAt               = p, p += r.V * (12 + 8 * r.texSets);
    r.indicesAt                = p, p += 2 * r.I;
    r.collidersAt              = p, p += 36 * r.K;
    r.softAt                   = p, p += 4 * r.soft;
    r.edges0At                 = p, p += 4 * r.E0;
    r.rest0At                  = p, p += 4 * r.E0;
    r.edges1At                 = p, p += 4 * r.E1;
    r.rest1At                  = p, p += 4 * r.E1;
    r.lowAt                    = p, p += 2 * r.I1;
    r.baryAt                   = p, p += 12 * transitions;
    r.baryIndexAt              = p;
    return r;
}

// Copies records out into a vector of their own, which gives the graphics calls properly aligned
// arrays whatever the offset in the chunk. The range is not checked here; the caller must know
// that count elements lie inside the chunk. A count of 0 gives an empty vector.
template <class T>
std::vector<T> Block(const std::vector<uint8_t>& c, uint32_t at, uint32_t count) {
    std::vector<T> out(count);
    if (count)
        memcpy(out.data(), c.data() + at, sizeof(T) * count);
    return out;
}

// Returns the text of the first broken rule, or null when the cloth may be built. The counts are
// tested before the loops that depend on them, and the result goes to Refuse as the logged reason.
const char* CheckCloth(const ModelGeometryData* g, const ModelSkeletonData* s, const ClothRecord& r) {
    const std::vector<uint8_t>& c = g->chunk;
    if (r.texSets < 1 || r.texSets > 4)
        return "a texture set count outside 1..4";
    if (r.iterations < 1 || r.iterations > 31)
        return "an iteration count outside 1..31";
    if (!Positive(r.mass))
        return "a mass of 0 or less";
    // L may be 0 only with flag 0x40, where each vertex has a group of its own and no vertex needs
    // to be locked.
    if (!r.sets || (!r.L && !(r.flags & 0x40)) || !r.V)
        return "no vertex group";
    // The sum is kept in 64 bits because the counts are 32-bit file values: sets of 0xFFFFFFFF and
    // 2 would wrap to 1 and wrongly match a transCount of 1.
    uint64_t total = 0;
    for (uint32_t i = 0; i < r.sets; ++i)
        total += At<uint32_t>(c, r.setsAt + 4 * i);
    if (total != r.transCount)
        return "transform sets that do not add up";
    for (uint32_t i = 0; i < r.transCount; ++i)
        if (At<uint32_t>(c, r.transAt + 4 * i) > std::max<size_t>(g->transformCount, s->transforms.size()))
            return "a transform past the skeleton's";
    const uint32_t groups = (r.flags & 0x40) ? r.V : r.L;
    // A group entry is an index into the transform sets, so it must be below their count.
    for (uint32_t i = 0; i < groups; ++i)
        if (At<uint32_t>(c, r.groupsAt + 4 * i) >= r.sets)
            return "a vertex group past the sets";
    for (uint32_t i = 0; i < r.E0; ++i)
        if (!Positive(At<float>(c, r.rest0At + 4 * i)))
            return "a rest length of 0 or less";
    // The lower level exists only when flag 0x2 is clear. Its vertices are the first V1 of the
    // full level and must take in the L locked ones, so V1 may equal L but not fall below it.
    if (!(r.flags & 0x2)) {
        if (r.V1 < r.L || !r.V1)
            return "a lower level without its locked vertices";
        // An edge is a pair of 16-bit indices, so 3 edges mean 6 values to check.
        for (uint32_t i = 0; i < 2 * r.E1; ++i)
            if (At<uint16_t>(c, r.edges1At + 2 * i) >= r.V1)
                return "a lower-level edge past its vertices";
        for (uint32_t i = 0; i < r.E1; ++i)
            if (!Positive(At<float>(c, r.rest1At + 4 * i)))
                return "a rest length of 0 or less";
        for (uint32_t i = 0; i < r.I1; ++i)
            if (At<uint16_t>(c, r.lowAt + 2 * i) >= r.V1)
                return "a lower-level index past its vertices";
        // Each transition vertex is a weighted blend of three lower-level vertices. With V = 100
        // and V1 = 40 that is 180 indices, each of which must be below 40.
        for (uint32_t i = 0; i < 3 * (r.V - r.V1); ++i)
            if (At<uint16_t>(c, r.baryIndexAt + 2 * i) >= r.V1)
                return "a transition vertex past the lower level";
    }
    // A collider takes 36 bytes: transform, type, then seven floats. Only the type is judged here,
    // because the transform is compared with the finished graphics model's count later, in Build.
    for (uint32_t k = 0; k < r.K; ++k)
        if (At<uint32_t>(c, r.collidersAt + 36 * k + 4) >= GR_CLOTH_COLLIDERS)
            return "a collider type above 2";
    // Soft locks are optional, but when present there is one per vertex that is not locked: V = 50
    // and L = 10 allow either 0 or 40.
    if ((r.flags & 0x40) && r.soft && r.soft != r.V - r.L)
        return "soft locks that do not match the free vertices";
    return nullptr;
}

}  // namespace

// Works in two passes: the first checks and creates the clouds, the second adds the emitters to
// those that were made. Returns the number made, which is smaller than the slot count when records
// were refused.
uint32_t CModel::BuildClouds(std::vector<HGrGeoset>* components, std::vector<uint32_t>* materials) {
    const ModelGeometryData* g      = m_geom;
    const ModelSkeletonData* s      = m_skel;
    const uint32_t           clouds = g->CloudCount();
    m_iClouds.assign(clouds, ModelCloudSlot{});
    if (!clouds)
        return 0;
    const uint32_t emitters   = g->header.emitterCount;
    // The plane section follows the emitter records and holds three arrays in turn: all planes at
    // 16 bytes, all drags at 4, all types at 4. With 10 planes in the section, a cloud whose first
    // plane is 3 reads its planes at +48, its drags at +172 and its types at +212.
    const uint32_t planesAt   = g->emitterOffset + emitters * static_cast<uint32_t>(sizeof(ModelEmitterRecord));
    const uint32_t planeCount = g->header.planeCount;
    uint32_t       plane = 0, made = 0;
    for (uint32_t i = 0; i < clouds; ++i) {
        const ModelCloudRecord r          = At<ModelCloudRecord>(g->chunk, g->clouds[i]);
        const uint32_t         planes     = r.planeCount;
        const uint32_t         firstPlane = plane;
        plane += planes;  // consumed whether or not the cloud is made
        const char* fault = nullptr;
        // The test is written as the negation of what is allowed, so NaN is refused too. A scale
        // of 0 is accepted, unlike a lifetime of 0.
        if (!(std::isfinite(r.scale) && r.scale >= 0.0f))
            fault = "a negative scale";
        else if (!Positive(r.lifetime[0]) || !Sound(r.lifetime))
            fault = "a particle lifetime of 0 or less";
        else if (r.cellsAcross && (!r.cellsDown || !r.cellCount))
            fault = "a flip-book without cells";
        else if (!r.cellsAcross && (r.cellsDown || r.firstCell || r.cellCount || r.cellsPerSecond != 0.0f))
            fault = "flip-book values without cells across";
        else if (firstPlane + planes > planeCount)
            fault = "obstacle planes past the section";
        // One unsound emitter refuses the whole cloud, and the loop ends at the first fault. This
        // has to happen before the cloud exists, since the second pass adds emitters without
        // checking them again.
        for (uint32_t e = 0; e < emitters && !fault; ++e) {
            if (g->emitterCloud[e] != i)
                continue;
            const ModelEmitterRecord er = ModelEmitterAt(g, e);
            if (!Positive(er.period))
                fault = "an emitter period of 0 or less";
            else if (!Positive(er.mass[0]) || !Sound(er.mass))
                fault = "a particle mass of 0 or less";
            else if (!Sound(er.offset) || !Sound(er.inherit) || !Sound(er.speed) || !Sound(er.jitter))
                fault = "an emitter range whose least value is above its greatest";
        }
        if (fault) {
            Refuse(g, "cloud", i, fault);
            continue;
        }
        // A cloud with no transform of its own uses the index just past the geometry's transforms.
        // Build loads identity there when the geometry has the no-transform flag.
        const uint32_t transform = r.transform == MODEL_NO_TRANSFORM ? g->transformCount : r.transform;
        const GrRange  life{r.lifetime[0], r.lifetime[1]};
        HGrCloud       cloud =
            GrCloudCreate(transform, r.scale, r.force, r.acceleration, r.drag, &life, 0.0f, nullptr, r.flags);
        // The first record with the wanted id ends the search, even if it has no keys: an empty
        // track counts as found, sets no ramp and logs nothing. A missing track is logged, but the
        // cloud is still made with its constant scale.
        if (r.scaleTrack) {
            bool found = false;
            for (uint32_t at : s->keyedLists[1]) {
                if (At<uint32_t>(s->chunk, at) != r.scaleTrack)
                    continue;
                const uint32_t n = At<uint32_t>(s->chunk, at + 4);
                if (n) {
                    const std::vector<float> times  = Block<float>(s->chunk, at + 8, n);
                    const std::vector<float> scales = Block<float>(s->chunk, at + 8 + 4 * n, n);
                    GrCloudSetScaleRamp(cloud, n, times.data(), scales.data());
                }
                found = true;
                break;
            }
            if (!found)
                LOG_MSG_ONCE(2, "%S: missing cloud scale anim", ModelFileIdText(s->name.c_str()).c_str());
        }
        if (planes) {
            std::vector<float>       planeData = Block<float>(g->chunk, planesAt + 16 * firstPlane, 4 * planes);
            const std::vector<float> drags =
                Block<float>(g->chunk, planesAt + 16 * planeCount + 4 * firstPlane, planes);
            const std::vector<uint32_t> types =
                Block<uint32_t>(g->chunk, planesAt + 20 * planeCount + 4 * firstPlane, planes);
            GrCloudSetObstacles(cloud, planes, reinterpret_cast<const float(*)[4]>(planeData.data()), types.data(),
                                drags.data());
        }
        if (r.cellsAcross)
            GrCloudSetFlipbook(cloud, r.cellsAcross, r.cellsDown, r.firstCell, r.cellCount, r.cellsPerSecond);
        uint32_t options, track;
        ModelMaterialTrack(g, r.material, &options, &track);
        std::vector<float>    times;
        std::vector<uint32_t> colours;
        // The track is looked up only when bit 0 of the material's options is set; without a
        // usable track the cloud simply gets no colour ramp.
        if ((options & 0x1) && ColourRamp(s, track, &times, &colours))
            GrCloudSetColorRamp(cloud, static_cast<uint32_t>(times.size()), times.data(), colours.data());
        m_iClouds[i].cloud    = cloud;
        // The submodel number is the list length before the push, so the two pushes must follow
        // and stay paired. With 5 geosets and cloud 0 refused, cloud 1 becomes submodel 5.
        m_iClouds[i].submodel = static_cast<uint32_t>(components->size());
        components->push_back(reinterpret_cast<HGrGeoset>(cloud));
        materials->push_back(r.material);
        ++made;
    }
    // Emitters in their sorted order, so each cloud numbers its own by rank.
    for (uint32_t e = 0; e < emitters; ++e) {
        const uint32_t c = g->emitterCloud[e];
        // Emitters of a refused cloud have nothing to join and are passed over.
        if (c >= clouds || !m_iClouds[c].cloud)
            continue;
        const ModelEmitterRecord er = ModelEmitterAt(g, e);
        const GrRange            offset{er.offset[0], er.offset[1]}, inherit{er.inherit[0], er.inherit[1]};
        const GrRange            speed{er.speed[0], er.speed[1]}, jitter{er.jitter[0], er.jitter[1]};
        const GrRange            mass{er.mass[0], er.mass[1]};
        GrCloudAddEmitter(m_iClouds[c].cloud, CloudShape(er.shape), er.period, &offset, er.velocity, &inherit, &speed,
                          &jitter, &mass);
    }
    return made;
}

// Ties the child's shape 2 emitters to this model's geosets, or unties them with a null model when
// attach is false. It does nothing until this model has its graphics model, which is why Build
// calls it again for children that were linked earlier.
void CModel::AttachSurfaceEmitters(CModel* child, bool attach) {
    const ModelGeometryData* g  = m_geom;
    const ModelGeometryData* cg = child->m_geom;
    if (!g || g->geosets.empty() || !cg || !m_grModel)
        return;
    // Geosets come first in the component list, so submodels 0 up to the geoset count are exactly
    // the geosets. Clouds, cloths and other effects of this model are thereby kept out of the
    // emitting surface.
    std::vector<uint32_t> submodels(g->geosets.size());
    for (uint32_t i = 0; i < submodels.size(); ++i)
        submodels[i] = i;
    for (uint32_t e = 0; e < cg->emitterCloud.size(); ++e) {
        const uint32_t c = cg->emitterCloud[e];
        if (c >= child->m_iClouds.size() || !child->m_iClouds[c].cloud || ModelEmitterAt(cg, e).shape != 2)
            continue;
        // The rank is the emitter's number within its own cloud. It matches only because
        // BuildClouds adds emitters in ascending order and skips either all or none of a cloud's
        // emitters.
        GrCloudSetEmitterModel(child->m_iClouds[c].cloud, cg->emitterRank[e], attach ? m_grModel : nullptr,
                               static_cast<uint32_t>(submodels.size()), submodels.data());
    }
}

// Makes one cloth per record that passes CheckCloth, copying each block out of the chunk first.
// The cloth's slot also keeps what the simulation needs later: iterations, mass and the reach of
// its colliders.
uint32_t CModel::BuildCloths(std::vector<HGrGeoset>* components, std::vector<uint32_t>* materials) {
    const ModelGeometryData*    g = m_geom;
    const std::vector<uint8_t>& c = g->chunk;
    m_iCloths.assign(g->cloths.size(), ModelClothSlot{});
    uint32_t made = 0;
    for (uint32_t i = 0; i < g->cloths.size(); ++i) {
        const ClothRecord r = ReadCloth(c, g->cloths[i]);
        if (const char* fault = CheckCloth(g, m_skel, r)) {
            Refuse(g, "cloth", i, fault);
            continue;
        }
        uint32_t flags = 0;
        if (r.flags & 0x1)
            flags |= GR_CLOTH_TWO_SIDED;
        if (!(GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & 0x100))
            flags |= GR_CLOTH_NORMALIZE;
        if (r.flags & 0x40)
            flags |= GR_CLOTH_GROUP_PER_VERT;
        const uint32_t              groups       = (r.flags & 0x40) ? r.V : r.L;
        // Counted in floats, three of position and two per texture set, this is the same size that
        // ReadCloth steps over in bytes.
        const std::vector<float>    vertices     = Block<float>(c, r.verticesAt, r.V * (3 + 2 * r.texSets));
        const std::vector<uint16_t> indices      = Block<uint16_t>(c, r.indicesAt, r.I);
        const std::vector<uint32_t> vertexGroups = Block<uint32_t>(c, r.groupsAt, groups);
        const std::vector<uint32_t> setCounts    = Block<uint32_t>(c, r.setsAt, r.sets);
        const std::vector<uint32_t> transforms   = Block<uint32_t>(c, r.transAt, r.transCount);
        HGrCloth cloth = GrClothCreate(r.texSets, r.V, vertices.data(), r.I, indices.data(), r.L, vertexGroups.data(),
                                       r.sets, setCounts.data(), r.transCount, transforms.data(), flags);
        ASSERT(cloth && "iCloths[i]");
        // Constraint level 0 is the full cloth: two vertex indices and one rest length per edge,
        // so 4 edges give 8 indices and 4 lengths.
        const std::vector<uint16_t> pairs0 = Block<uint16_t>(c, r.edges0At, 2 * r.E0);
        const std::vector<float>    rest0  = Block<float>(c, r.rest0At, r.E0);
        GrClothSetConstraints(cloth, 0, r.E0, pairs0.data(), rest0.data());
        // Without a lower level, ReadCloth gave the transition blocks no room and CheckCloth did
        // not test V1, so none of these values may be read.
        if (!(r.flags & 0x2)) {
            const std::vector<uint16_t> low           = Block<uint16_t>(c, r.lowAt, r.I1);
            const std::vector<float>    weights       = Block<float>(c, r.baryAt, 3 * (r.V - r.V1));
            const std::vector<uint16_t> weightIndices = Block<uint16_t>(c, r.baryIndexAt, 3 * (r.V - r.V1));
            GrClothSetLodData(cloth, r.V1, r.I1, low.data(), weights.data(), weightIndices.data());
            const std::vector<uint16_t> pairs1 = Block<uint16_t>(c, r.edges1At, 2 * r.E1);
            const std::vector<float>    rest1  = Block<float>(c, r.rest1At, r.E1);
            GrClothSetConstraints(cloth, 1, r.E1, pairs1.data(), rest1.data());
        }
        ModelClothSlot& slot = m_iCloths[i];
        for (uint32_t k = 0; k < r.K; ++k) {
            const uint32_t           at        = r.collidersAt + 36 * k;
            const uint32_t           transform = At<uint32_t>(c, at);
            const std::vector<float> v         = Block<float>(c, at + 8, 7);
            GrClothAddCollider(cloth, At<uint32_t>(c, at + 4), transform, &v[0], &v[3], v[6]);
            // Keeps one more than the highest transform used: colliders on 2 and 7 give 8. Build
            // compares this with the model's transform count and, if it is larger, hides the cloth
            // and sets its iterations to 0.
            slot.colliderTransforms = std::max(slot.colliderTransforms, transform + 1);
        }
        if ((r.flags & 0x40) && r.soft) {
            const std::vector<float> soft = Block<float>(c, r.softAt, r.soft);
            GrClothSetSoftLocks(cloth, r.soft, soft.data());
        }
        // The slot takes its handle only at this point, so a null cloth in a slot marks a refused
        // record, which is what Build tests for.
        slot.cloth      = cloth;
        slot.iterations = r.iterations;
        slot.mass       = r.mass;
        slot.submodel   = static_cast<uint32_t>(components->size());
        components->push_back(reinterpret_cast<HGrGeoset>(cloth));
        materials->push_back(r.material);
        ++made;
    }
    return made;
}

// Sources and targets lie in two flat lists shared by all bolts, each bolt owning the next run of
// both. The running totals are therefore the only link between a bolt and its entries.
uint32_t CModel::BuildLightnings(std::vector<HGrGeoset>* components, std::vector<uint32_t>* materials) {
    const ModelGeometryData* g = m_geom;
    m_iLightnings.assign(g->lightnings.size(), ModelLightningSlot{});
    uint32_t made = 0, source = 0, target = 0;
    for (uint32_t i = 0; i < g->lightnings.size(); ++i) {
        const ModelLightningRecord r    = At<ModelLightningRecord>(g->chunk, g->lightnings[i]);
        ModelLightningSlot&        slot = m_iLightnings[i];
        slot.flags                      = r.flags;
        slot.firstSource = source, slot.firstTarget = target;
        // The totals advance before the checks, so a refused bolt still uses up its entries. With
        // bolts of 2 and 3 sources, the second owns entries 2 to 4 whether or not the first was
        // made. From here on, source and target are the end of this bolt's runs.
        source += r.sourceCount, target += r.targetCount;
        const char* fault = nullptr;
        // Here the least lifetime may be 0 as long as the greatest is above it, whereas clouds
        // need both above 0. The target limit is tested before the loop over the targets.
        if (!r.segments)
            fault = "no segments";
        else if (r.segments > GR_LIGHTNING_MAX_SEGMENTS)
            fault = "more segments than a bolt can draw";
        else if (!Sound(r.lifetime) || !Positive(r.lifetime[1]))
            fault = "a lifetime of 0 or less";
        else if (r.targetCount > GR_LIGHTNING_MAX_TARGETS)
            fault = "more than 32 targets";
        else if (!std::isfinite(r.flickerRate) || !std::isfinite(r.halfWidth) || !std::isfinite(r.amplitude))
            fault = "a value that is not a number";
        for (uint32_t k = slot.firstSource; k < source && !fault; ++k) {
            const float* f = reinterpret_cast<const float*>(g->chunk.data() + g->lightningSources[k] + 8);
            float        period, spread[2];
            memcpy(&period, f, 4);
            memcpy(spread, f + 1, 8);
            if (!Positive(period))
                fault = "a source period of 0 or less";
            else if (!Sound(spread))
                fault = "a spread whose least value is above its greatest";
        }
        for (uint32_t k = slot.firstTarget; k < target && !fault; ++k) {
            float spread[2];
            memcpy(spread, g->chunk.data() + g->lightningTargets[k] + 8, 8);
            if (!Sound(spread))
                fault = "a spread whose least value is above its greatest";
        }
        if (fault) {
            Refuse(g, "lightning", i, fault);
            continue;
        }
        const GrRange life{r.lifetime[0], r.lifetime[1]};
        HGrLightning  l = GrLightningCreate(g->transformCount, &life, r.flickerRate, r.segments, r.scrollRate,
                                            r.textureLength, r.halfWidth, r.amplitude, (r.flags & 0x4) ? 1 : 0);
        ASSERT(l && "iLightnings[i]");
        // All sources are created at one fixed point and all targets at another, 200 units apart
        // along x; no position is taken from the records here.
        const float start[3] = {-100.0f, 0.0f, 0.0f}, end[3] = {100.0f, 0.0f, 0.0f};
        for (uint32_t k = slot.firstSource; k < source; ++k) {
            const uint32_t at = g->lightningSources[k];
            float          period, spread[2];
            memcpy(&period, g->chunk.data() + at + 8, 4);
            memcpy(spread, g->chunk.data() + at + 12, 8);
            const GrRange range{spread[0], spread[1]};
            GrLightningAddSource(l, BoltShape(At<uint32_t>(g->chunk, at + 4)), period, &range, start,
                                 At<uint32_t>(g->chunk, at + 20));
        }
        for (uint32_t k = slot.firstTarget; k < target; ++k) {
            const uint32_t at = g->lightningTargets[k];
            float          spread[2];
            memcpy(spread, g->chunk.data() + at + 8, 8);
            const GrRange range{spread[0], spread[1]};
            GrLightningAddTarget(l, BoltShape(At<uint32_t>(g->chunk, at + 4)), &range, end);
        }
        uint32_t options, track;
        ModelMaterialTrack(g, r.material, &options, &track);
        std::vector<float>    times;
        std::vector<uint32_t> colours;
        if ((options & 0x1) && ColourRamp(m_skel, track, &times, &colours))
            GrLightningSetColorRamp(l, static_cast<uint32_t>(times.size()), times.data(), colours.data());
        slot.lightning = l;
        slot.submodel  = static_cast<uint32_t>(components->size());
        components->push_back(reinterpret_cast<HGrGeoset>(l));
        materials->push_back(r.material);
        ++made;
    }
    return made;
}

// Checks all sources first, then creates the streaks, then adds the sources to them. The sources
// name their streak by index and need not be grouped, so a streak cannot be judged until the whole
// list has been read.
uint32_t CModel::BuildStreaks(std::vector<HGrGeoset>* components, std::vector<uint32_t>* materials) {
    const ModelGeometryData* g = m_geom;
    m_streaks.assign(g->streakSystems.size(), ModelStreakSlot{});
    m_streakSources.assign(g->streakEmitters.size(), ModelStreakSource{});
    if (g->streakSystems.empty())
        return 0;
    // A streak is left out with any of its sources unsound.
    std::vector<const char*> faults(g->streakSystems.size(), nullptr);
    for (uint32_t i = 0; i < g->streakEmitters.size(); ++i) {
        const uint32_t at     = g->streakEmitters[i];
        const uint32_t system = At<uint32_t>(g->chunk, at + 4);
        const float    life = At<float>(g->chunk, at + 68), period = At<float>(g->chunk, at + 72);
        // Both values are known to be positive before the division. A life of 2 with a period of
        // 0.1 needs about 20 drops. The limit is tested as a negated comparison, so a quotient
        // that overflows to infinity is refused as well. If several sources of a streak are
        // unsound, the last one's fault is logged.
        if (!Positive(life))
            faults[system] = "a source life time of 0 or less";
        else if (!Positive(period))
            faults[system] = "a source period of 0 or less";
        else if (!(life / period <= GR_STREAK_MAX_DROPS_PER_LIFE))
            faults[system] = "more drops in its life than a streak can hold";
        else if (!std::isfinite(At<float>(g->chunk, at + 76)))
            faults[system] = "a texture scale that is not a number";
    }
    uint32_t made = 0;
    for (uint32_t i = 0; i < g->streakSystems.size(); ++i) {
        if (faults[i]) {
            Refuse(g, "streak", i, faults[i]);
            continue;
        }
        const ModelStreakSystemRecord r    = At<ModelStreakSystemRecord>(g->chunk, g->streakSystems[i]);
        ModelStreakSlot&              slot = m_streaks[i];
        slot.transform                     = r.transform == MODEL_NO_TRANSFORM ? g->transformCount : r.transform;
        slot.streak                        = GrStreakCreate(slot.transform);
        ASSERT(slot.streak && "grStreaks[i]");
        slot.submodel = static_cast<uint32_t>(components->size());
        components->push_back(reinterpret_cast<HGrGeoset>(slot.streak));
        materials->push_back(r.material);
        ++made;
    }
    for (uint32_t i = 0; i < g->streakEmitters.size(); ++i) {
        const uint32_t     at     = g->streakEmitters[i];
        const uint32_t     system = At<uint32_t>(g->chunk, at + 4);
        ModelStreakSource& src    = m_streakSources[i];
        const uint32_t     id     = At<uint32_t>(g->chunk, at + 80);
        // An id of 0 means no colour track and skips the search. The number stored is 1-based, as
        // ColourRamp expects, and is set even when the source's streak was refused.
        for (uint32_t k = 0; id && k < m_skel->keyedLists[0].size(); ++k)
            if (At<uint32_t>(m_skel->chunk, m_skel->keyedLists[0][k]) == id) {
                src.colourTrack = k + 1;
                break;
            }
        // A source of a refused streak keeps its entry without an emitter, so m_streakSources
        // stays parallel to the geometry's streakEmitters.
        if (!m_streaks[system].streak)
            continue;
        src.emitter =
            GrStreakAddEmitter(m_streaks[system].streak, At<float>(g->chunk, at + 68), At<float>(g->chunk, at + 72),
                               At<float>(g->chunk, at + 76), At<uint32_t>(g->chunk, at) & 0x7);
    }
    return made;
}

// Closes the model's own handles and empties the slot arrays, so a second call finds nothing left
// to close. The effect counts are not touched; Build sets them to 0 itself. The entries of
// m_streakSources are dropped without closing anything, after the streaks they were added to.
void CModel::ReleaseEffects() {
    for (ModelClothSlot& s : m_iCloths)
        HandleCloseSafe(s.cloth);
    for (size_t i = m_iClouds.size(); i-- > 0;)
        HandleCloseSafe(m_iClouds[i].cloud);
    for (ModelLightningSlot& s : m_iLightnings)
        HandleCloseSafe(s.lightning);
    for (ModelStreakSlot& s : m_streaks)
        HandleCloseSafe(s.streak);
    m_iCloths.clear();
    m_iClouds.clear();
    m_iLightnings.clear();
    m_streaks.clear();
    m_streakSources.clear();
}
