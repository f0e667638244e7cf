// The effect steps of the model pass: particle clouds, cloths, lightning and
// streaks driven by the pose and its action points.
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/model/mdlanim/ModelAnim.h"
#include "engine/gr/grmodel/GrModel.h"
#include "base/os/win32/exe/Err.h"

#include <cstring>

namespace {

constexpr int32_t CLOUD_GATHER_UNITS = 500;
constexpr float   UNIT_SECONDS = 0.00001f;
constexpr float   CLOTH_GRAVITY = 980.0f;

template <class T>
T At(const std::vector<uint8_t>& chunk, uint32_t at) {
    return ModelChunkRead<T>(chunk, at);
}

bool PointVisible(const CModel* m, uint32_t point) {
    return point >= m->m_actionPoints.size() || m->m_actionPoints[point].visible;
}

GrVec3 PointPosition(const CModel* m, uint32_t point) {
    if (point >= m->m_actionPoints.size()) return GrVec3{0.0f, 0.0f, 0.0f};
    const float* p = m->m_actionPoints[point].position;
    return GrVec3{p[0], p[1], p[2]};
}

GrVec3 ParamInModelSpace(const CModel* m, uint32_t index) {
    GrVec3 p{m->m_params[index][0], m->m_params[index][1], m->m_params[index][2]};
    GrTransformPoints(GR_TRANSFORM_WORLD, true, 1, &p);
    return p;
}

// Colour track k (1-based) of the skeleton at a time, alpha scaled.
uint32_t TrackColour(const ModelSkeletonData* s, uint32_t k, int32_t time, float alphaScale) {
    const uint32_t at = s->keyedLists[0][k - 1];
    ModelTrack track;
    track.count = At<uint32_t>(s->chunk, at + 4);
    track.times = s->chunk.data() + at + 8;
    track.values = track.times + 4 * track.count;
    uint8_t out[4];
    ModelTrackColour(track, time, alphaScale, out);
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
}

// The model clock brought into a track's span of key times.
int32_t TrackTime(const ModelSkeletonData* s, uint32_t k) {
    const uint32_t at = s->keyedLists[0][k - 1];
    const uint32_t n = At<uint32_t>(s->chunk, at + 4);
    if (!n) return 0;
    const int32_t span = At<int32_t>(s->chunk, at + 8 + 4 * (n - 1)) - At<int32_t>(s->chunk, at + 8);
    return span > 0 ? ModelGetClock() % span : 0;
}

}  // namespace

uint32_t CModel::UpdateClouds(int32_t units) {
    m_cloudTime += units;
    if (m_cloudTime < CLOUD_GATHER_UNITS) return 1;
    const ModelGeometryData* g = m_geom;
    const uint32_t clouds = static_cast<uint32_t>(m_iClouds.size());
    std::vector<std::vector<uint32_t>> enable(clouds);
    uint32_t result = 0;
    for (uint32_t e = 0; e < g->emitterCloud.size(); ++e) {
        const uint32_t c = g->emitterCloud[e];
        if (c >= clouds) continue;
        if (enable[c].size() <= g->emitterRank[e]) enable[c].resize(g->emitterRank[e] + 1, 0);
        const uint32_t on = m_iClouds[c].on && PointVisible(this, ModelEmitterAt(g, e).actionPoint) ? 1 : 0;
        enable[c][g->emitterRank[e]] = on;
        result |= on;
    }
    const GrVec3& wind = ModelGetWind();
    for (uint32_t c = 0; c < clouds; ++c) {
        if (!m_iClouds[c].cloud) continue;
        result |= GrCloudUpdate(m_iClouds[c].cloud, static_cast<float>(m_cloudTime) * UNIT_SECONDS, &wind,
                                static_cast<uint32_t>(enable[c].size()), enable[c].data());
    }
    m_cloudTime = 0;
    return result;
}

void CModel::UpdateCloths(int32_t units, bool maySwitchLevel) {
    const uint32_t levelBits = m_flags2 & 0x6;
    const bool coarse = (m_flags2 & MODEL_FLAG2_CLOTH_COARSE) != 0;
    const bool switchLevel = maySwitchLevel && coarse != (levelBits != 0);
    const GrVec3& wind = ModelGetWind();
    for (const ModelClothSlot& slot : m_iCloths) {
        if (!slot.cloth || !slot.iterations) continue;
        if (switchLevel) GrClothSetLod(slot.cloth, levelBits ? 1 : 0);
        const float m = slot.mass;
        const float acceleration[3] = {wind.x / m, wind.y / m, wind.z / m + CLOTH_GRAVITY * m};
        GrClothSimulate(slot.cloth, static_cast<float>(units) * UNIT_SECONDS, slot.iterations, m_grModel,
                        slot.submodel, acceleration, m);
    }
    if (switchLevel) m_flags2 = (m_flags2 & ~MODEL_FLAG2_CLOTH_COARSE) | (levelBits ? MODEL_FLAG2_CLOTH_COARSE : 0);
}

void CModel::UpdateLightnings(int32_t units) {
    const ModelGeometryData* g = m_geom;
    for (uint32_t n = 0; n < m_iLightnings.size(); ++n) {
        const ModelLightningSlot& slot = m_iLightnings[n];
        if (!slot.lightning) continue;
        const ModelLightningRecord r = At<ModelLightningRecord>(g->chunk, g->lightnings[n]);
        uint32_t sourceBits = 0, targetBits = 0;
        for (uint32_t c = 0; c < r.sourceCount; ++c) {
            const uint32_t at = g->lightningSources[slot.firstSource + c];
            const uint32_t point = At<uint32_t>(g->chunk, at);
            GrVec3 p = (slot.flags & 0x2) ? ParamInModelSpace(this, 1) : PointPosition(this, point);
            if (PointVisible(this, point)) sourceBits |= 1u << c;
            float period, spread[2];
            memcpy(&period, g->chunk.data() + at + 8, 4);
            memcpy(spread, g->chunk.data() + at + 12, 8);
            const GrRange range{spread[0], spread[1]};
            const uint32_t shape = At<uint32_t>(g->chunk, at + 4);
            const float position[3] = {p.x, p.y, p.z};
            GrLightningSetSource(slot.lightning, c, shape < GR_LIGHTNING_SHAPES ? shape : 0, period, &range, position,
                                 At<uint32_t>(g->chunk, at + 20));
        }
        for (uint32_t k = 0; k < r.targetCount; ++k) {
            const uint32_t at = g->lightningTargets[slot.firstTarget + k];
            const uint32_t point = At<uint32_t>(g->chunk, at);
            GrVec3 p = PointPosition(this, point);
            if (slot.flags & 0x2) p = ParamInModelSpace(this, 2);
            else if (slot.flags & 0x1) p.z = ParamInModelSpace(this, 2).z;
            if (PointVisible(this, point)) targetBits |= 1u << k;
            float spread[2];
            memcpy(spread, g->chunk.data() + at + 8, 8);
            const GrRange range{spread[0], spread[1]};
            const uint32_t shape = At<uint32_t>(g->chunk, at + 4);
            const float position[3] = {p.x, p.y, p.z};
            GrLightningSetTarget(slot.lightning, k, shape < GR_LIGHTNING_SHAPES ? shape : 0, &range, position);
        }
        GrLightningUpdate(slot.lightning, static_cast<float>(units) * UNIT_SECONDS, sourceBits, targetBits);
    }
}

void CModel::UpdateStreaks(int32_t units) {
    const ModelGeometryData* g = m_geom;
    const float seconds = static_cast<float>(units) * UNIT_SECONDS;
    for (uint32_t i = 0; i < m_streakSources.size(); ++i) {
        const ModelStreakSource& src = m_streakSources[i];
        const uint32_t at = g->streakEmitters[i];
        const ModelStreakSlot& slot = m_streaks[At<uint32_t>(g->chunk, at + 4)];
        if (!slot.streak || src.emitter == ~0u || slot.transform >= m_grTransformCount) continue;
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrModelLoadTransform(m_grModel, slot.transform);
        GrVec3 points[2] = {PointPosition(this, At<uint32_t>(g->chunk, at + 12)),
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
        if (src.colourTrack) {
            const bool primary = (At<uint32_t>(g->chunk, at) & 0x8) != 0;
            const int32_t time = primary ? m_seq.time : TrackTime(m_skel, src.colourTrack);
            const uint32_t colour =
                TrackColour(m_skel, src.colourTrack, time, static_cast<float>(m_alpha) / 255.0f);
            GrStreakSetColor(slot.streak, src.emitter, &colour);
        }
    }
    for (const ModelStreakSlot& slot : m_streaks)
        if (slot.streak) GrStreakUpdateBounds(slot.streak);
}

void CModel::PlaceEffectSources(uint32_t point, const float local[3]) {
    const ModelGeometryData* g = m_geom;
    for (uint32_t e = 0; e < g->emitterCloud.size(); ++e) {
        const uint32_t c = g->emitterCloud[e];
        if (c >= m_iClouds.size() || !m_iClouds[c].cloud) continue;
        const ModelEmitterRecord er = ModelEmitterAt(g, e);
        if (er.actionPoint != point) continue;
        const ModelCloudRecord cr = At<ModelCloudRecord>(g->chunk, g->clouds[c]);
        const uint32_t slot = cr.transform == MODEL_NO_TRANSFORM ? g->transformCount : 0;
        if (slot >= m_grTransformCount) continue;
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{local[0], local[1], local[2]});
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrModelLoadTransform(m_grModel, slot);
        GrTransformPopInverse(GR_TRANSFORM_WORLD);
        GrCloudSetEmitterTransform(m_iClouds[c].cloud, g->emitterRank[e]);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
    }
    for (uint32_t i = 0; i < m_streakSources.size(); ++i) {
        const uint32_t at = g->streakEmitters[i];
        if (At<uint32_t>(g->chunk, at + 12) != point) continue;
        GrVec3 v[2] = {{At<float>(g->chunk, at + 44), At<float>(g->chunk, at + 48), At<float>(g->chunk, at + 52)},
                       {At<float>(g->chunk, at + 56), At<float>(g->chunk, at + 60), At<float>(g->chunk, at + 64)}};
        GrTransformVectors(GR_TRANSFORM_WORLD, false, 2, v);
        ModelStreakSource& src = m_streakSources[i];
        memcpy(src.velocityA, &v[0], sizeof(src.velocityA));
        memcpy(src.velocityB, &v[1], sizeof(src.velocityB));
    }
}
