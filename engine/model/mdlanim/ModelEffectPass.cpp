// The effect steps of the model pass: submodel colours, material constants
// and switches from the key tracks; particle clouds, cloths, lightning and
// streaks driven by the pose and its action points; animated lights.
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/model/ModelAnim.h"
#include "engine/gr/grmodel/GrModel.h"
#include "base/os/Err.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// At UNIT_SECONDS per unit this is 0.005 s, the least stretch of time UpdateClouds hands to a
// cloud in one step.
constexpr int32_t CLOUD_GATHER_UNITS = 500;
constexpr float   UNIT_SECONDS       = 0.00001f;
constexpr float   CLOTH_GRAVITY      = 980.0f;
// Keyed lists of the skeleton.
constexpr uint32_t LIST_COLOUR = 0, LIST_SINGLE = 2, LIST_BYTE = 3, LIST_FOUR = 4;
// Material constant kinds (bits 1-2 of a constant's flags).
constexpr uint32_t CONST_KIND_FOUR = 0, CONST_KIND_SINGLE = 1, CONST_KIND_COLOUR = 2, CONST_KIND_BYTE = 3;
// Bit 0 is separate from the kind in bits 1-2: flags 5 (binary 101) means primary time and kind 2,
// a colour.
constexpr uint32_t CONST_FLAG_PRIMARY_TIME     = 0x1;
constexpr uint32_t MTL_OPTION_NO_EFFECT_COLOUR = 0x1, MTL_OPTION_PRIMARY_TIME = 0x4;
// Inclusive range of pixelShaderId for which UpdateSubmodelColours ignores a geoset's colour
// track.
constexpr uint32_t PIXEL_PROGRAM_FIRST = 1, PIXEL_PROGRAM_LAST = 2;
// These values are compared with words read from the geometry chunk, so they can't be renumbered
// without changing the data.
enum : uint32_t {
    SWITCH_SUBMODEL     = 0,
    SWITCH_LIGHT        = 1,
    SWITCH_CLOUD        = 2,
    SWITCH_ACTION_POINT = 3,
    SWITCH_CLOTH        = 4,
    SWITCH_SUBMODEL_ALT = 5,
};

template <class T>
T At(const std::vector<uint8_t>& chunk, uint32_t at) {
    return ModelChunkRead<T>(chunk, at);
}

// An index past the end counts as visible, so an effect that names no existing point is not
// switched off by it.
bool PointVisible(const CModel* m, uint32_t point) {
    return point >= m->m_actionPoints.size() || m->m_actionPoints[point].visible;
}

GrVec3 PointPosition(const CModel* m, uint32_t point) {
    if (point >= m->m_actionPoints.size())
        return GrVec3{0.0f, 0.0f, 0.0f};
    const float* p = m->m_actionPoints[point].position;
    return GrVec3{p[0], p[1], p[2]};
}

// The result depends on the world transform that is current at the call. The index is not checked
// and must lie within m_params; UpdateLightnings passes 1 and 2.
GrVec3 ParamInModelSpace(const CModel* m, uint32_t index) {
    GrVec3 p{m->m_params[index][0], m->m_params[index][1], m->m_params[index][2]};
    GrTransformPoints(GR_TRANSFORM_WORLD, true, 1, &p);
    return p;
}

// Track k (1-based) of a keyed list of the skeleton; the loader checked
// every record against the chunk.
ModelTrack KeyedTrack(const ModelSkeletonData* s, uint32_t list, uint32_t k) {
    // k must be at least 1 and no more than the list's size, which callers test first. The record
    // holds its key count at +4, then 4-byte times, then the values: a record at 100 with 3 keys
    // has times at 108 and values at 120. The returned pointers look into the chunk and own
    // nothing.
    const uint32_t at = s->keyedLists[list][k - 1];
    ModelTrack     track;
    track.count  = At<uint32_t>(s->chunk, at + 4);
    track.times  = s->chunk.data() + at + 8;
    track.values = track.times + 4 * track.count;
    return track;
}

// c[0] ends up in the lowest byte: {0x10, 0x20, 0x30, 0xFF} gives 0xFF302010. The cast keeps the
// top byte's shift out of the sign bit of an int.
uint32_t PackColour(const uint8_t c[4]) { return c[0] | c[1] << 8 | c[2] << 16 | static_cast<uint32_t>(c[3]) << 24; }

// Colour track k (1-based) of the skeleton at a time, alpha scaled.
uint32_t TrackColour(const ModelSkeletonData* s, uint32_t k, int32_t time, float alphaScale) {
    uint8_t out[4];
    ModelTrackColour(KeyedTrack(s, LIST_COLOUR, k), time, alphaScale, out);
    return PackColour(out);
}

// The model clock brought into a track's span of key times.
int32_t ClockInTrack(const ModelTrack& track) {
    // Without keys there is no first or last time to read.
    if (!track.count)
        return 0;
    int32_t first, last;
    memcpy(&first, track.times, 4);
    memcpy(&last, track.times + 4 * (track.count - 1), 4);
    const int32_t span = last - first;
    // The test keeps a single-key track, whose span is 0, from dividing by zero. With keys from 0
    // to 1000, a clock of 2500 gives 500, so the track loops.
    return span > 0 ? ModelGetClock() % span : 0;
}

int32_t TrackTime(const ModelSkeletonData* s, uint32_t k) { return ClockInTrack(KeyedTrack(s, LIST_COLOUR, k)); }

// Byte channels of `width` bytes a key, interpolated and truncated.
void TrackBytes(const ModelTrack& track, int32_t time, uint32_t width, uint8_t* out) {
    uint32_t       i = 0;
    // A single key is used as it stands, with f = 0 and b equal to a, so no second key is read.
    // With more keys, b is key i + 1, which relies on ModelKeyFind leaving i before the last key.
    // Bytes 10 and 20 at f = 0.25 give 12.5, stored as 12.
    const float    f = track.count < 2 ? 0.0f : ModelKeyFind(track.times, track.count, time, &i);
    const uint8_t* a = track.values + width * i;
    const uint8_t* b = track.count < 2 ? a : a + width;
    for (uint32_t k = 0; k < width; ++k)
        out[k] = static_cast<uint8_t>(f * (float(b[k]) - float(a[k])) + float(a[k]));
}

// A geometry constant's value at its time: (0, 0, 0, 0) without a track.
void ConstantValue(const ModelSkeletonData* s, const ModelBinaryConst& k, int32_t primaryTime, float out[4]) {
    // Kinds and lists are numbered differently, hence the table: kind 2 (colour) reads list 0,
    // while kind 0 (four floats) reads list 4. It must follow the order of the CONST_KIND values.
    static const uint32_t LIST_OF_KIND[4] = {LIST_FOUR, LIST_SINGLE, LIST_COLOUR, LIST_BYTE};
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    const uint32_t kind = (k.flags >> 1) & 3, list = LIST_OF_KIND[kind];
    // Index 0 means no track. Testing it here also keeps KeyedTrack from computing k - 1 below
    // zero.
    if (!k.trackIndex || k.trackIndex > s->keyedLists[list].size())
        return;
    const ModelTrack track = KeyedTrack(s, list, k.trackIndex);
    // With the flag the constant follows the sequence time passed in; without it the track loops
    // on the model clock, whatever sequence plays.
    const int32_t    time  = (k.flags & CONST_FLAG_PRIMARY_TIME) ? primaryTime : ClockInTrack(track);
    if (kind == CONST_KIND_FOUR) {
        ModelTrackVector(track, time, 4, out);
    } else if (kind == CONST_KIND_SINGLE) {
        ModelTrackVector(track, time, 1, out);
        // A single value fills all four components, so it reads the same whichever component is
        // used.
        out[1] = out[2] = out[3] = out[0];
    } else if (kind == CONST_KIND_COLOUR) {
        // The alpha scale is 1, so the model's own alpha does not enter a colour constant.
        uint8_t c[4];
        ModelTrackColour(track, time, 1.0f, c);
        // An ARGB word's bytes: blue, green, red, alpha.
        out[0] = c[2] / 255.0f, out[1] = c[1] / 255.0f, out[2] = c[0] / 255.0f, out[3] = c[3] / 255.0f;
    } else {
        uint8_t b;
        TrackBytes(track, time, 1, &b);
        out[0] = out[1] = out[2] = out[3] = b / 255.0f;
    }
}

}  // namespace

// Materials share one index space, layered ones first and binary ones after. An index past both
// leaves options and track at 0, which callers take as no track.
void ModelMaterialTrack(const ModelGeometryData* g, uint32_t index, uint32_t* options, uint32_t* track) {
    *options = 0, *track = 0;
    if (index < g->layeredMtls.size()) {
        *options = g->layeredMtls[index].flags2;
        *track   = g->layeredMtls[index].colourTrackIndex;
    } else if (index - g->layeredMtls.size() < g->binaryMtls.size()) {
        // With 3 layered and 2 binary materials, index 4 is binary material 1, and index 5 fails
        // the test above because 5 - 3 is not below 2. The subtraction can't wrap, as this branch
        // is reached only for indices past the layered ones.
        const ModelBinaryMtl& m = g->binaryMtls[index - g->layeredMtls.size()];
        *options                = m.flags2;
        *track                  = m.colourTrackIndex;
    }
}

void CModel::UpdateSubmodelColours() {
    if (!(m_flags & (MODEL_FLAG_REAPPLY_COLOURS | MODEL_FLAG_COLOUR_TRACKS)))
        return;
    const uint32_t base       = BaseColour();
    const float    alphaScale = static_cast<float>(m_alpha) / 255.0f;
    // Read before the flag is cleared, since the loop below still needs it. The request is good
    // for one call and is used up even when the effect colour then ends the method early.
    const bool     reapply    = (m_flags & MODEL_FLAG_REAPPLY_COLOURS) != 0;
    m_flags &= ~MODEL_FLAG_REAPPLY_COLOURS;
    if (m_flags & MODEL_FLAG_EFFECT_COLOUR)
        return;
    const ModelGeometryData* g       = m_geom;
    const ModelSkeletonData* s       = SequenceSkeleton(m_seq.seq);
    const uint32_t           tracks  = static_cast<uint32_t>(s->keyedLists[LIST_COLOUR].size());
    const uint32_t           geosets = static_cast<uint32_t>(g->geosets.size());
    // Submodels are numbered geosets first, then clouds, cloths and lightnings. The minimum keeps
    // i inside m_submodelMaterials.
    const uint32_t           count   = std::min<uint32_t>(geosets + m_cloudCount + m_clothCount + m_lightningCount,
                                              static_cast<uint32_t>(m_submodelMaterials.size()));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t material = m_submodelMaterials[i];
        uint32_t       options, track;
        ModelMaterialTrack(g, material, &options, &track);
        // Two fields describe the track: colourTrack, read here, tells whether the material names
        // one at all, while colourTrackIndex, in track, is the 1-based place in the skeleton's
        // list. They are cleared together below, so that a material with its track suppressed
        // doesn't take the white fallback either.
        uint32_t named = material < g->layeredMtls.size() ? g->layeredMtls[material].colourTrack
                         : material - g->layeredMtls.size() < g->binaryMtls.size()
                             ? g->binaryMtls[material - g->layeredMtls.size()].colourTrack
                             : 0;
        if (i < geosets && material < g->layeredMtls.size()) {
            const uint32_t program = g->layeredMtls[material].pixelShaderId;
            if (program >= PIXEL_PROGRAM_FIRST && program <= PIXEL_PROGRAM_LAST)
                track = named = 0;
        }
        // This option counts only for the submodels after the geosets. With the track cleared,
        // they get the base colour on a reapply and are otherwise left alone.
        if (i >= geosets && (options & MTL_OPTION_NO_EFFECT_COLOUR))
            track = named = 0;
        uint32_t colour;
        if (named && !tracks) {
            // The material names a track but this skeleton has no colour tracks: white, with the
            // model's alpha in the top byte. A model alpha of 255 gives 0xFFFFFFFF.
            colour = 0x00FFFFFFu | static_cast<uint32_t>(alphaScale * 255.0f) << 24;
        } else if (track && track <= tracks) {
            // The option ties the colour to the sequence's time; other tracks loop on the model
            // clock.
            const int32_t time = (options & MTL_OPTION_PRIMARY_TIME) ? m_seq.time : TrackTime(s, track);
            colour             = TrackColour(s, track, time, alphaScale);
        } else if (reapply) {
            colour = base;
        } else {
            // Nothing drives this submodel and no reapply was asked for, so the colour it was last
            // given stands.
            continue;
        }
        GrModelSetSubmodelColor(m_grModel, i, &colour);
    }
}

void CModel::UpdateMaterialConstants() {
    if (!(m_flags & MODEL_FLAG_MTL_CONSTANTS))
        return;
    const ModelGeometryData* g       = m_geom;
    const uint32_t           records = static_cast<uint32_t>(g->binaryConsts.size());
    if (!records)
        return;
    // Each record is evaluated once here and then handed to every submodel that lists it. Entry j
    // belongs to binaryConsts[j], the same index that animatedConsts stores.
    std::vector<std::array<float, 4>> values(records);
    for (uint32_t j = 0; j < records; ++j)
        ConstantValue(m_skel, g->binaryConsts[j], m_seq.time, values[j].data());
    // The translucent set is used only when the model is partly faded, no effect colour is in
    // force and the set exists; otherwise the opaque one serves.
    const ModelMtls* set = (!(m_flags & MODEL_FLAG_EFFECT_COLOUR) && m_alpha < 255 && m_iTranslucentMtls)
                               ? m_iTranslucentMtls
                               : m_iOpaqueMtls;
    if (!set)
        return;
    for (uint32_t i = 0; i < m_submodelMaterials.size(); ++i) {
        const uint32_t material = m_submodelMaterials[i];
        // constRanges holds a begin and an exclusive end per material: material 3 uses entries 6
        // and 7. Materials without a full pair are skipped.
        if (2 * material + 1 >= set->constRanges.size())
            continue;
        // The end is cut to the list's size, and a begin at or past it simply makes an empty loop.
        const uint32_t end =
            std::min<uint32_t>(set->constRanges[2 * material + 1], static_cast<uint32_t>(set->animatedConsts.size()));
        for (uint32_t r = set->constRanges[2 * material]; r < end; ++r) {
            const uint32_t j = set->animatedConsts[r];
            if (j < records)
                GrModelSetSubmodelConstant(m_grModel, i, g->binaryConsts[j].constId, values[j].data());
        }
    }
}

// Keeps one bit of m_switchMask per track and runs that track's actions only when its bit changes,
// so a steady state costs no calls.
void CModel::UpdateSwitches() {
    const ModelSkeletonData* s      = SequenceSkeleton(m_seq.seq);
    // The limit is the width of the mask: shifting 1u by 32 or more is undefined.
    const uint32_t           tracks = std::min<uint32_t>(static_cast<uint32_t>(s->visTracks.size()), 32);
    for (uint32_t i = 0; i < tracks; ++i) {
        const uint32_t at  = s->visTracks[i];
        // The record holds a mask bit, a key count, the off state and then key times from +12.
        // There are no key values, as the state simply alternates from key to key.
        const uint32_t bit = At<uint32_t>(s->chunk, at), n = At<uint32_t>(s->chunk, at + 4);
        const uint32_t off   = At<uint32_t>(s->chunk, at + 8);
        // The state is the parity of the key index: with off = 0, key 3 gives 1 and the track is
        // on, key 4 gives 0 and it is off. Without keys the state equals off, so the track stays
        // off.
        const uint32_t state = n ? ModelKeyIndex(s->chunk.data() + at + 12, n, m_seq.time) % 2 : off;
        // A track can be on only while the mask bit it names is set. The mask changes as the loop
        // runs, so a track that depends on an earlier one sees its new state at once, and one that
        // depends on a later track sees the state of the previous update.
        const bool     on    = (m_switchMask & (1u << bit)) && state != off;
        const uint32_t e     = 1u << i;
        if (on && !(m_switchMask & e)) {
            m_switchMask |= e;
            ApplySwitchActions(i, 1);
        } else if (!on && (m_switchMask & e)) {
            m_switchMask &= ~e;
            ApplySwitchActions(i, 0);
        }
    }
}

// The actions the geometry lists for a switch track; indices past what the
// model has are passed over.
void CModel::ApplySwitchActions(uint32_t track, uint32_t on) {
    const ModelGeometryData* g = m_geom;
    if (track >= g->visLists.size())
        return;
    // The list is a count followed by 8-byte pairs of kind and index: for k = 2 the kind is at +20
    // and the index at +24.
    const uint32_t at = g->visLists[track], n = At<uint32_t>(g->chunk, at);
    const uint32_t submodels       = IGrModelGetSubmodelCount(IGrModelFromHandle(m_grModel));
    // A count of 0 makes the last test in the loop fail, so the effect model's handle is never
    // used when it is absent or lacks the flag.
    const uint32_t effectSubmodels = (m_grEffectModel && (m_flags & MODEL_FLAG_EFFECT_TRANSFORM))
                                         ? IGrModelGetSubmodelCount(IGrModelFromHandle(m_grEffectModel))
                                         : 0;
    const uint32_t firstCloth      = static_cast<uint32_t>(g->geosets.size()) + m_cloudCount;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t kind = At<uint32_t>(g->chunk, at + 4 + 8 * k), index = At<uint32_t>(g->chunk, at + 8 + 8 * k);
        // This value fails both submodel tests below, so the kinds that act on lights, clouds and
        // action points, and cloths out of range, touch no submodel.
        uint32_t       submodel = ~0u;
        switch (kind) {
        case SWITCH_SUBMODEL:
        case SWITCH_SUBMODEL_ALT: submodel = index; break;
        case SWITCH_CLOTH:
            if (index < m_clothCount)
                submodel = firstCloth + index;
            break;
        case SWITCH_LIGHT:
            if (index < m_lights.size()) {
                if (on)
                    GrLightEnable(m_lights[index]);
                else
                    GrLightDisable(m_lights[index]);
            }
            break;
        case SWITCH_CLOUD:
            // Only stored here; UpdateClouds reads it the next time it steps the clouds.
            if (index < m_iClouds.size())
                m_iClouds[index].on = on;
            break;
        case SWITCH_ACTION_POINT:
            // UpdateClouds and UpdateLightnings see this through PointVisible.
            if (index < m_actionPoints.size())
                m_actionPoints[index].visible = on;
            break;
        default: break;  // the loader refuses other kinds
        }
        if (submodel < submodels)
            GrModelSetSubmodelVisible(m_grModel, submodel, on);
        if (submodel < effectSubmodels)
            GrModelSetSubmodelVisible(m_grEffectModel, submodel, on);
    }
}

// Each record is a head followed by four packed tracks: colour, intensity, near range and far
// range. A channel without keys keeps the value of the light's static record.
void CModel::UpdateLightTracks() {
    const ModelGeometryData* g = m_geom;
    for (uint32_t record : g->keyedTracks) {
        const ModelKeyedTrackHead head = At<ModelKeyedTrackHead>(g->chunk, record);
        // The build refuses light ids outside 1..lights.
        if (!head.lightId || head.lightId > m_lights.size())
            continue;
        const ModelLightRecord light          = At<ModelLightRecord>(g->chunk, g->lights[head.lightId - 1]);
        uint8_t                colour[4]      = {light.colour[0], light.colour[1], light.colour[2], 0};
        float                  values[3]      = {light.intensity, light.nearRange, light.farRange};
        // Bytes per key value: three for the colour, a float for the others. Two colour keys take
        // 2 * (4 + 3) = 14 bytes, so the track after them may start at an address that is not a
        // multiple of 4.
        static const uint32_t  VALUE_BYTES[4] = {3, 4, 4, 4};
        uint32_t               at             = record + sizeof(head);
        for (uint32_t k = 0; k < 4; ++k) {
            ModelTrack track;
            track.count  = head.counts[k];
            track.times  = g->chunk.data() + at;
            track.values = track.times + 4 * track.count;
            // Moves to the next track and must come before the skip below, after the pointers are
            // set. An empty track adds 0.
            at += track.count * (4 + VALUE_BYTES[k]);
            if (!track.count)
                continue;
            if (k == 0)
                TrackBytes(track, m_seq.time, 3, colour);
            else
                ModelTrackVector(track, m_seq.time, 1, &values[k - 1]);
        }
        const uint32_t packed = PackColour(colour);
        HGrLight       l      = m_lights[head.lightId - 1];
        GrLightSetColor(l, &packed, values[0]);
        // Directional lights get no range, and a far range of 0 leaves the light's range as it
        // was.
        if (!ModelLightIsDirectional(light) && values[2] != 0.0f)
            GrLightSetRange(l, values[1], values[2]);
    }
}

// Gathers time until a step is due: three calls of 200 units do nothing twice, then step the
// clouds by 600 units, 0.006 s. The result is nonzero while any emitter is on or a GrCloudUpdate
// call returns nonzero; a call that only gathers returns 1, since it has not looked.
uint32_t CModel::UpdateClouds(int32_t units) {
    m_cloudTime += units;
    if (m_cloudTime < CLOUD_GATHER_UNITS)
        return 1;
    const ModelGeometryData*           g      = m_geom;
    const uint32_t                     clouds = static_cast<uint32_t>(m_iClouds.size());
    std::vector<std::vector<uint32_t>> enable(clouds);
    uint32_t                           result = 0;
    for (uint32_t e = 0; e < g->emitterCloud.size(); ++e) {
        const uint32_t c = g->emitterCloud[e];
        if (c >= clouds)
            continue;
        // Emitters are listed for the whole model, and emitterRank gives the place within the
        // cloud. Ranks may come in any order, so the list grows as needed and gaps count as off.
        if (enable[c].size() <= g->emitterRank[e])
            enable[c].resize(g->emitterRank[e] + 1, 0);
        // An emitter runs only if its cloud is switched on and its action point is visible.
        const uint32_t on            = m_iClouds[c].on && PointVisible(this, ModelEmitterAt(g, e).actionPoint) ? 1 : 0;
        enable[c][g->emitterRank[e]] = on;
        result |= on;
    }
    const GrVec3& wind = ModelGetWind();
    for (uint32_t c = 0; c < clouds; ++c) {
        if (!m_iClouds[c].cloud)
            continue;
        result |= GrCloudUpdate(m_iClouds[c].cloud, static_cast<float>(m_cloudTime) * UNIT_SECONDS, &wind,
                                static_cast<uint32_t>(enable[c].size()), enable[c].data());
    }
    // The clouds received all the gathered time, including what lay above the threshold, so
    // nothing is carried over.
    m_cloudTime = 0;
    return result;
}

// The flag MODEL_FLAG2_CLOTH_COARSE remembers which level the cloths were last given, and
// levelBits holds the wanted one. The level is set only when the two disagree and the caller
// permits it.
void CModel::UpdateCloths(int32_t units, bool maySwitchLevel) {
    const uint32_t levelBits   = m_flags2 & 0x6;
    const bool     coarse      = (m_flags2 & MODEL_FLAG2_CLOTH_COARSE) != 0;
    const bool     switchLevel = maySwitchLevel && coarse != (levelBits != 0);
    const GrVec3&  wind        = ModelGetWind();
    for (const ModelClothSlot& slot : m_iCloths) {
        if (!slot.cloth || !slot.iterations)
            continue;
        if (switchLevel)
            GrClothSetLod(slot.cloth, levelBits ? 1 : 0);
        const float m               = slot.mass;
        const float acceleration[3] = {wind.x / m, wind.y / m, wind.z / m + CLOTH_GRAVITY * m};
        GrClothSimulate(slot.cloth, static_cast<float>(units) * UNIT_SECONDS, slot.iterations, m_grModel, slot.submodel,
                        acceleration, m);
    }
    // The flag changes after the loop, so that all cloths get the same new level before it is
    // recorded.
    if (switchLevel) {
        m_flags2 &= ~MODEL_FLAG2_CLOTH_COARSE;
        if (levelBits)
            m_flags2 |= MODEL_FLAG2_CLOTH_COARSE;
    }
}

// Slot n belongs to lightning record n. Ends are placed and their visibility gathered into bit
// masks first, then GrLightningUpdate advances the bolt with both.
void CModel::UpdateLightnings(int32_t units) {
    const ModelGeometryData* g = m_geom;
    for (uint32_t n = 0; n < m_iLightnings.size(); ++n) {
        const ModelLightningSlot& slot = m_iLightnings[n];
        if (!slot.lightning)
            continue;
        const ModelLightningRecord r          = At<ModelLightningRecord>(g->chunk, g->lightnings[n]);
        // One bit per source and per target, so a record's counts must stay within 32.
        uint32_t                   sourceBits = 0, targetBits = 0;
        for (uint32_t c = 0; c < r.sourceCount; ++c) {
            const uint32_t at    = g->lightningSources[slot.firstSource + c];
            const uint32_t point = At<uint32_t>(g->chunk, at);
            // Flag 0x2 puts every source at parameter 1 in place of its action point. The point
            // still decides, through its visibility, whether the source is on.
            GrVec3         p     = (slot.flags & 0x2) ? ParamInModelSpace(this, 1) : PointPosition(this, point);
            if (PointVisible(this, point))
                sourceBits |= 1u << c;
            float period, spread[2];
            memcpy(&period, g->chunk.data() + at + 8, 4);
            memcpy(spread, g->chunk.data() + at + 12, 8);
            const GrRange  range{spread[0], spread[1]};
            const uint32_t shape       = At<uint32_t>(g->chunk, at + 4);
            const float    position[3] = {p.x, p.y, p.z};
            // An unknown shape number falls back to shape 0.
            GrLightningSetSource(slot.lightning, c, shape < GR_LIGHTNING_SHAPES ? shape : 0, period, &range, position,
                                 At<uint32_t>(g->chunk, at + 20));
        }
        for (uint32_t k = 0; k < r.targetCount; ++k) {
            const uint32_t at    = g->lightningTargets[slot.firstTarget + k];
            const uint32_t point = At<uint32_t>(g->chunk, at);
            GrVec3         p     = PointPosition(this, point);
            // Flag 0x2 moves the target wholly to parameter 2, while 0x1 alone takes just its
            // height: a point at (1, 2, 3) with parameter 2 at (7, 8, 9) becomes (1, 2, 9).
            if (slot.flags & 0x2)
                p = ParamInModelSpace(this, 2);
            else if (slot.flags & 0x1)
                p.z = ParamInModelSpace(this, 2).z;
            if (PointVisible(this, point))
                targetBits |= 1u << k;
            float spread[2];
            memcpy(spread, g->chunk.data() + at + 8, 8);
            const GrRange  range{spread[0], spread[1]};
            const uint32_t shape       = At<uint32_t>(g->chunk, at + 4);
            const float    position[3] = {p.x, p.y, p.z};
            GrLightningSetTarget(slot.lightning, k, shape < GR_LIGHTNING_SHAPES ? shape : 0, &range, position);
        }
        GrLightningUpdate(slot.lightning, static_cast<float>(units) * UNIT_SECONDS, sourceBits, targetBits);
    }
}

// Moves each emitter's two edge points and velocities, then refreshes the streaks' bounds. The
// velocities are those PlaceEffectSources last stored, so it has to run for the new pose first.
void CModel::UpdateStreaks(int32_t units) {
    const ModelGeometryData* g       = m_geom;
    const float              seconds = static_cast<float>(units) * UNIT_SECONDS;
    for (uint32_t i = 0; i < m_streakSources.size(); ++i) {
        const ModelStreakSource& src  = m_streakSources[i];
        const uint32_t           at   = g->streakEmitters[i];
        const ModelStreakSlot&   slot = m_streaks[At<uint32_t>(g->chunk, at + 4)];
        // ~0u marks a source without an emitter. All skips come before the push below, which keeps
        // the transform stack balanced.
        if (!slot.streak || src.emitter == ~0u || slot.transform >= m_grTransformCount)
            continue;
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrModelLoadTransform(m_grModel, slot.transform);
        GrVec3 points[2]     = {PointPosition(this, At<uint32_t>(g->chunk, at + 12)),
                                PointPosition(this, At<uint32_t>(g->chunk, at + 16))};
        GrVec3 velocities[2] = {{src.velocityA[0], src.velocityA[1], src.velocityA[2]},
                                {src.velocityB[0], src.velocityB[1], src.velocityB[2]}};
        GrTransformPoints(GR_TRANSFORM_WORLD, true, 2, points);
        GrTransformVectors(GR_TRANSFORM_WORLD, true, 2, velocities);
        const float a[3] = {points[0].x, points[0].y, points[0].z}, b[3] = {points[1].x, points[1].y, points[1].z};
        const float va[3] = {velocities[0].x, velocities[0].y, velocities[0].z};
        const float vb[3] = {velocities[1].x, velocities[1].y, velocities[1].z};
        GrStreakUpdateEmitter(slot.streak, src.emitter, seconds, a, va, b, vb);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        // A source without a colour track keeps its colour. Otherwise bit 0x8 of the record's
        // first word picks the sequence time over the model clock, and the model's alpha scales
        // the result.
        if (src.colourTrack) {
            const bool     primary = (At<uint32_t>(g->chunk, at) & 0x8) != 0;
            const int32_t  time    = primary ? m_seq.time : TrackTime(m_skel, src.colourTrack);
            const uint32_t colour  = TrackColour(m_skel, src.colourTrack, time, static_cast<float>(m_alpha) / 255.0f);
            GrStreakSetColor(slot.streak, src.emitter, &colour);
        }
    }
    // Done once per streak after all emitters have moved, since several emitters can name the same
    // streak.
    for (const ModelStreakSlot& slot : m_streaks)
        if (slot.streak)
            GrStreakUpdateBounds(slot.streak);
}

// Works from the world transform current at the call, so it must be called while the transform for
// this action point is in place. It leaves the stack as it found it.
void CModel::PlaceEffectSources(uint32_t point, const float local[3]) {
    const ModelGeometryData* g = m_geom;
    for (uint32_t e = 0; e < g->emitterCloud.size(); ++e) {
        const uint32_t c = g->emitterCloud[e];
        if (c >= m_iClouds.size() || !m_iClouds[c].cloud)
            continue;
        const ModelEmitterRecord er = ModelEmitterAt(g, e);
        if (er.actionPoint != point)
            continue;
        const ModelCloudRecord cr   = At<ModelCloudRecord>(g->chunk, g->clouds[c]);
        // A cloud without a transform of its own uses the slot just past the geometry's
        // transforms; any other uses slot 0.
        const uint32_t         slot = cr.transform == MODEL_NO_TRANSFORM ? g->transformCount : 0;
        if (slot >= m_grTransformCount)
            continue;
        // The outer push protects the caller's transform for the emitters and streaks still to
        // come. The inner one holds the loaded slot and is taken off by GrTransformPopInverse,
        // which leaves exactly one level for the final pop.
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{local[0], local[1], local[2]});
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrModelLoadTransform(m_grModel, slot);
        GrTransformPopInverse(GR_TRANSFORM_WORLD);
        // The rank is the same index under which UpdateClouds passes the emitter's on state.
        GrCloudSetEmitterTransform(m_iClouds[c].cloud, g->emitterRank[e]);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
    }
    for (uint32_t i = 0; i < m_streakSources.size(); ++i) {
        const uint32_t at = g->streakEmitters[i];
        // Only the first of the two edge points is compared, so both velocities are turned by that
        // point's transform.
        if (At<uint32_t>(g->chunk, at + 12) != point)
            continue;
        GrVec3 v[2] = {{At<float>(g->chunk, at + 44), At<float>(g->chunk, at + 48), At<float>(g->chunk, at + 52)},
                       {At<float>(g->chunk, at + 56), At<float>(g->chunk, at + 60), At<float>(g->chunk, at + 64)}};
        GrTransformVectors(GR_TRANSFORM_WORLD, false, 2, v);
        ModelStreakSource& src = m_streakSources[i];
        // Copies x, y and z as one block, which relies on GrVec3 being three packed floats like
        // the array. UpdateStreaks reads them back from here.
        memcpy(src.velocityA, &v[0], sizeof(src.velocityA));
        memcpy(src.velocityB, &v[1], sizeof(src.velocityB));
    }
}
