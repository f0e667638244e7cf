// The per-frame blend of the environment records at the focus point.
//
// Regions near the focus come from the partition, each once per pass. A
// circle weighs 1 inside its inner radius and falls linearly in the squared
// distance to 0 at its outer radius; a polygon weighs by the distance to its
// nearest edge over its fall-off. Each blended group is the weighted mean of
// the regions' groups (the global record's for a region without the group),
// topped up by the global record when the weights sum below 1. Clouds, the
// sky's sun and the water's kind come whole from the heaviest record.
#include "engine/map/environment/EnvPrivate.h"
#include "engine/map/environment/EnvFireworks.h"
#include "base/rtl/Log.h"
#include "engine/map/mapwater/MapWater.h"
#include "engine/model/Model.h"
#include "engine/services/Polygon.h"
#include "engine/services/postproc/PostProc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns the focus point into one blended parameter record per frame and passes on what changed.
// EnvUpdate calls EnvBlend, which gathers nearby regions, weighs them, sums their groups and fills
// the cloud and sky layer lists. The result is compared with env->last, so fog, haze and water
// textures are sent only on a change, and it then becomes the new env->last. That swap has to come
// after the comparisons. The layer helpers keep lists of record index and weight, where -1 is the
// global record.
bool EnvRegionWeight(const EnvRecord& r, float x, float y, float* weight) {
    if (r.polygon.empty()) {
        float dx = x - r.centreX, dy = y - r.centreY, d2 = dx * dx + dy * dy;
        // With radii 100 and 200, a point 150 from the centre weighs (40000 - 22500) / 30000,
        // about 0.58. A point exactly on the outer radius of a ramp still counts as inside, with
        // weight 0.
        if (d2 > r.outerDistSq)
            return false;
        // A region without a ramp (inner = outer) weighs 1 up to its edge.
        if (d2 < r.innerDistSq || r.outerDistSq <= r.innerDistSq)
            *weight = 1;
        else
            *weight = (r.outerDistSq - d2) / (r.outerDistSq - r.innerDistSq);
        return true;
    }
    if (!PolygonContainsPoint({x, y}, r.polygon.data(), (uint32_t)r.polygon.size()))
        return false;
    // For a polygon innerDistSq is the squared fall-off distance. Zero means no fall-off, and
    // returning here also avoids dividing by it.
    if (r.innerDistSq == 0) {
        *weight = 1;
        return true;
    }
    MathVec2 p = {x, y};
    float    m = HUGE_VALF;
    size_t   n = r.polygon.size();
    // The modulo joins the last corner to the first, so the closing edge counts too. With
    // innerDistSq 10000, a point 50 from the nearest edge weighs 2500 / 10000 = 0.25, and from 100
    // inwards it weighs 1.
    for (size_t i = 0; i < n; ++i)
        m = std::min(m, MathDistSqPointSegment2d(p, r.polygon[i], r.polygon[(i + 1) % n]));
    *weight = std::min(m / r.innerDistSq, 1.0f);
    return true;
}

// Merges by index, so a record has one entry however many regions pass their weight to it. This
// matters for -1, which collects the weight of regions that lack the group.
void EnvLayerAdd(std::vector<EnvLayer>* list, int32_t index, float weight) {
    for (EnvLayer& layer : *list)
        if (layer.index == index) {
            layer.weight += weight;
            return;
        }
    list->push_back({index, weight});
}

void EnvLayerScale(std::vector<EnvLayer>* list, float factor) {
    for (EnvLayer& layer : *list)
        layer.weight *= factor;
}

void EnvLayerSelect(std::vector<EnvLayer>* list) {
    // Stable, so layers of equal weight keep the order in which they were added.
    std::stable_sort(list->begin(), list->end(),
                     [](const EnvLayer& a, const EnvLayer& b) { return a.weight > b.weight; });
    if (list->size() <= 2)
        return;
    list->resize(2);
    float sum = (*list)[0].weight + (*list)[1].weight;
    // Two zero weights would otherwise divide by zero.
    if (sum > 0)
        EnvLayerScale(list, 1 / sum);
}

// Packs the low byte of each index, the last entry lowest, so order matters: the list 3, -1 gives
// 0xFFFF03FF. An empty list gives 0xFFFFFFFF, as does one holding just -1. The key has room for
// four entries.
uint32_t EnvLayerKey(const std::vector<EnvLayer>& list) {
    uint32_t key = 0xFFFFFFFF;
    for (const EnvLayer& layer : list)
        key = key << 8 | ((uint32_t)layer.index & 0xFF);
    return key;
}




namespace {

// One blended group: its fields as floats, the weighted sum and its weight.
constexpr uint32_t MAX_FIELDS = 17;
// Clouds have no entry because they are taken whole and not averaged.
enum Group : uint32_t { G_POST, G_FOG, G_LIGHT, G_SKY, G_WATER, G_WIND, GROUPS };
// Indexed by Group, so both lists must keep the same order.
const uint32_t s_groupFlag[GROUPS] = {ENV_POST, ENV_FOG, ENV_LIGHT, ENV_SKY, ENV_WATER, ENV_WIND};

// The slots hold a group's floats first and its colour bytes after them, in the order FieldsOf
// lists them.
struct Sum {
    float sum[MAX_FIELDS];
    float weight;
};

// The fields of a group in a fixed order; colours as floats.
struct Fields {
    float*   f[MAX_FIELDS];
    uint8_t* c[MAX_FIELDS];
    uint32_t floats, colours;
    void F(float* v) { f[floats++] = v; }
    void C(uint8_t* v, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            c[colours++] = v + i;
    }
};

// AddGroup reads and FinishGroup writes through this one list, which keeps their slots in step. A
// field added to a group is blended only once it is listed here. The pointers lead into p and last
// no longer than it does.
Fields FieldsOf(EnvParams* p, Group g) {
    Fields out{};
    switch (g) {
        case G_POST: out.F(&p->post.bloom), out.F(&p->post.tintA), out.F(&p->post.tintB);
                     out.C(p->post.tintColour, 3); break;
        case G_FOG: out.C(p->fog.colour, 3), out.F(&p->fog.nearDist), out.F(&p->fog.farDist);
                    out.F(&p->fog.hazeNear), out.F(&p->fog.hazeFar); break;
        case G_LIGHT: out.C(p->light.ambientColour, 3), out.F(&p->light.ambientIntensity);
                      out.C(p->light.sunColour, 3), out.F(&p->light.sunIntensity); break;
        case G_SKY: out.F(&p->sky.domeScale), out.F(&p->sky.hazeOffset), out.F(&p->sky.hazeDistance);
                    out.F(&p->sky.cloudScroll1), out.F(&p->sky.cloudScroll2), out.F(&p->sky.sunSize); break;
        case G_WATER:
            // Coefficients and eight colour bytes share the slots of one Sum, so a larger group
            // needs a larger MAX_FIELDS.
            for (float& c : p->water.coeffs)
                out.F(&c);
            out.C(p->water.colour1, 4), out.C(p->water.colour2, 4);
            break;
        case G_WIND: out.F(&p->wind.azimuth), out.F(&p->wind.elevation), out.F(&p->wind.gustiness);
                     out.F(&p->wind.speed); break;
        default: break;
    }
    return out;
}

void AddGroup(Sum* sum, const EnvParams& p, Group g, float w) {
    // The cast serves only to share FieldsOf; nothing is written through these pointers.
    Fields fields = FieldsOf((EnvParams*)&p, g);
    for (uint32_t i = 0; i < fields.floats; ++i)
        sum->sum[i] += w * *fields.f[i];
    for (uint32_t i = 0; i < fields.colours; ++i)
        sum->sum[fields.floats + i] += w * *fields.c[i];
    sum->weight += w;
}

uint8_t ColourByte(float value) {
    // A weighted mean of bytes stays within 0 to 255, give or take float error. Below 255.5 the
    // rounding still ends at 255 and fits the byte.
    ASSERT(value < 255.5f);
    return (uint8_t)lrintf(value < 0 ? 0 : value);
}

void FinishGroup(Sum* sum, const EnvParams& global, Group g, EnvParams* out) {
    // The top-up brings the weight to 1, so the divisions below cannot meet zero. A region with
    // near distance 2000 at weight 0.25 over a global 6000 gives 500 + 4500 = 5000. Weights
    // summing to 1.5 get no global share and are divided by 1.5.
    if (sum->weight < 1)
        AddGroup(sum, global, g, 1 - sum->weight);
    Fields fields = FieldsOf(out, g);
    for (uint32_t i = 0; i < fields.floats; ++i)
        *fields.f[i] = sum->sum[i] / sum->weight;
    for (uint32_t i = 0; i < fields.colours; ++i)
        *fields.c[i] = ColourByte(sum->sum[fields.floats + i] / sum->weight);
}

void GatherRegions(Environment* env, float x, float y, std::vector<EnvRecord*>* out) {
    out->clear();
    if (!env->partitionMade)
        return;
    // A new pass number makes the old stamps stale at once, without a walk over the regions.
    ++env->visitPass;
    PartCellRect cells = env->partition.CalcCellRect({x, y, x + 16, y + 16});
    env->partition.GatherCells(cells);
    for (PartitionCell* cell : env->partition.Gathered())
        for (IPartition::Tag* tag = cell->tags.Head(); tag; tag = cell->tags.Next(tag)) {
            EnvRecord* region = (EnvRecord*)tag->owner;
            // A region spanning several cells is met once per cell; counted twice, it would weigh
            // double. What is gathered are candidates, and EnvRegionWeight makes the exact test.
            if (region->visitStamp == env->visitPass)
                continue;
            region->visitStamp = env->visitPass;
            out->push_back(region);
        }
}

struct Dominant {
    const EnvRecord* record;
    float            best;
};

}  // namespace

// Steps 2 to 8: the blended record from the regions at the point.
void EnvBlend(Environment* env, float x, float y, EnvParams* out) {
    // Static so that the buffer keeps its capacity between frames; GatherRegions clears it first.
    static std::vector<EnvRecord*> gathered;
    env->cloudList.clear();
    env->skyList.clear();
    Sum sums[GROUPS] = {};
    float total = 0;
    GatherRegions(env, x, y, &gathered);
    const EnvParams& global = env->global.params;
    // Starting at -1 lets a region with the group replace the global record even at weight 0. A
    // lone region at weight 0.1 thus supplies the whole water height, although its colours are
    // mixed in at a tenth.
    Dominant clouds = {&env->global, -1}, sky = clouds, water = clouds;
    for (const EnvRecord* region : gathered) {
        float w = 0;
        // A region tagged ENV_TAG_NO_BLEND takes no part here but can still serve EnvFade as
        // source or target.
        if (!EnvRegionWeight(*region, x, y, &w) || (region->tag && (region->tag->flags & ENV_TAG_NO_BLEND)))
            continue;
        Dominant* dominants[3] = {&clouds, &sky, &water};
        const uint32_t flags[3] = {ENV_CLOUDS, ENV_SKY, ENV_WATER};
        for (uint32_t i = 0; i < 3; ++i)
            if (w > dominants[i]->best && (region->flags & flags[i]))
                *dominants[i] = {region, w};
        // A region without clouds passes its weight to the global layer, so the list still
        // accounts for the full weight.
        EnvLayerAdd(&env->cloudList, (region->flags & ENV_CLOUDS) ? region->index : -1, w);
        EnvLayerAdd(&env->skyList, (region->flags & ENV_SKY) ? region->index : -1, w);
        total += w;
        for (uint32_t g = 0; g < GROUPS; ++g)
            AddGroup(&sums[g], (region->flags & s_groupFlag[g]) ? region->params : global, (Group)g, w);
    }
    // Both lists end up summing to 1: a total of 0.25 leaves 0.75 to the global record, and a
    // total of 2 halves the weights.
    if (total < 1) {
        EnvLayerAdd(&env->cloudList, -1, 1 - total);
        EnvLayerAdd(&env->skyList, -1, 1 - total);
    } else {
        EnvLayerScale(&env->cloudList, 1 / total);
        EnvLayerScale(&env->skyList, 1 / total);
    }
    *out = global;
    // Starting from the global copy, fields outside the groups, such as sunAngle, keep the global
    // value whichever regions apply.
    for (uint32_t g = 0; g < GROUPS; ++g)
        FinishGroup(&sums[g], global, (Group)g, out);
    // Names are copied without references here; the caller adds them.
    out->sky.sunTexture = sky.record->params.sky.sunTexture;
    const EnvWater& w = water.record->params.water;
    out->water.height = w.height;
    out->water.technique = w.technique;
    out->water.flags = w.flags;
    // The heaviest water region may name no texture of its own; the global one then stands in.
    out->water.texture1 = w.texture1 ? w.texture1 : global.water.texture1;
    out->water.texture2 = w.texture2 ? w.texture2 : global.water.texture2;
    out->clouds = clouds.record->params.clouds;
}

static void UpdateWind(Environment* env, float seconds, const EnvWind& now, const EnvWind& last) {
    // Steady, unchanged wind needs no new call. Gusts vary with time, so any gustiness above 0
    // goes through each frame.
    if (!(now.gustiness > 0 || now.azimuth != last.azimuth || now.elevation != last.elevation ||
          now.gustiness != last.gustiness || now.speed != last.speed))
        return;
    float    ce = cosf(now.elevation);
    MathVec3 d = {cosf(now.azimuth) * ce, sinf(now.azimuth) * ce, sinf(now.elevation)};
    // Stores the steady direction without gusts, which UpdateWater uses. Azimuth 0 and elevation 0
    // give (1, 0, 0).
    env->windDirection = d;
    // The clock stands still on frames that return early, so the gust pattern resumes where it
    // stopped.
    env->gustClock += seconds;
    float    t = env->gustClock;
    MathVec3 g;
    MathNormalize(&g, {sinf(2.223f * t), sinf(3.223f * t + 0.1243123f), 0});
    // Gustiness moves the direction from d (at 0) to the level gust direction g (at 1). The mix is
    // shorter than a unit vector, so it is normalised before the speed is applied.
    MathVec3 v = {d.x + now.gustiness * (g.x - d.x), d.y + now.gustiness * (g.y - d.y),
                  d.z + now.gustiness * (g.z - d.z)};
    MathNormalizeInPlace(&v);
    ModelSetWind({v.x * now.speed, v.y * now.speed, v.z * now.speed});
}

// The water surface's frame: changed texture names first, then the block of
// the blended water group.
static void UpdateWater(Environment* env, WaterSurface* water, float seconds, const MathVec3& focus,
                        const EnvParams& blended, const EnvParams& last) {
    if (blended.water.texture1 != last.water.texture1)
        WaterSetPatternTexture(water, blended.water.texture1);
    if (blended.water.texture2 != last.water.texture2)
        WaterSetPerturbationTexture(water, blended.water.texture2);
    WaterBlock block{};
    block.height = blended.water.height;
    block.radius = WATER_DISC_RADIUS;
    static_assert(ENV_WATER_COEFFS == WATER_COEFFS, "the water group's coefficients");
    for (uint32_t i = 0; i < WATER_COEFFS; ++i)
        block.coeffs[i] = blended.water.coeffs[i];
    float length = sqrtf(env->windDirection.x * env->windDirection.x + env->windDirection.y * env->windDirection.y);
    // Wind pointing straight up or down has no direction on the plane; block.wind then stays zero
    // from the initialiser.
    if (length > 0)
        block.wind[0] = env->windDirection.x / length, block.wind[1] = env->windDirection.y / length;
    memcpy(block.colour1, blended.water.colour1, 4);
    memcpy(block.colour2, blended.water.colour2, 4);
    uint8_t sun[3];
    // Clamped before the cast because the intensity can push a colour past a byte: 200 at 0.8
    // gives 160, 255 at 1.5 stays 255.
    for (int i = 0; i < 3; ++i)
        sun[i] = (uint8_t)fminf(255.0f, fmaxf(0.0f, blended.light.sunColour[i] * blended.light.sunIntensity));
    WaterUpdate(water, seconds, focus, env->lights.sunDirection, sun, block, &env->waterState);
}

void EnvUpdate(Environment* env, WaterSurface* water, float seconds, const MathVec3& focus, const MathVec3& view) {
    if (env->fireworks)
        FireworksUpdate(env->fireworks, seconds, focus, view);
    EnvParams blended;
    EnvBlend(env, focus.x, focus.y, &blended);
    // EnvBlend copies names without references. They are taken before env->last is released, since
    // the two often share names.
    EnvParamsAddRefs(blended);
    const EnvParams& last = env->last;
    uint32_t tint = EnvColourWord(blended.post.tintColour);
    PostProcSetBloom(blended.post.bloom, 0);
    PostProcSetTint(blended.post.tintB, &tint, blended.post.tintA);
    PostProcUpdateFrame(seconds);
    const EnvFog& fog = blended.fog;
    // The scale is compared as well, because EnvSetFogScale changes what is sent without touching
    // the record.
    if (g_envFogScale != env->lastFogScale || !EnvSameBytes(fog.colour, last.fog.colour, 3) ||
        fog.nearDist != last.fog.nearDist || fog.farDist != last.fog.farDist)
        EnvSendFog(fog);
    if (fog.hazeNear != last.fog.hazeNear || fog.hazeFar != last.fog.hazeFar)
        EnvSendHaze(fog);
    // Runs before UpdateWater, which reads the wind direction set here. The lights are updated
    // before it too, as it passes on their sun direction.
    UpdateWind(env, seconds, blended.wind, last.wind);
    EnvCloudUpdate(env, seconds);
    EnvLightsUpdate(&env->lights, view, {last.light, last.sunAngle}, {blended.light, blended.sunAngle});
    SkyUpdate(env, seconds, blended, last);
    if (water)
        UpdateWater(env, water, seconds, focus, blended, last);
    // last refers to this very record, so the comparisons must be finished by now. The assignment
    // then hands the references of blended to env->last, with no further count.
    EnvParamsRelease(&env->last);
    env->last = blended;
    env->lastFogScale = g_envFogScale;
}


// Draws from the state the latest EnvUpdate left behind, appending clouds first, then the sky and,
// while the display runs, the fireworks.
void EnvRender(Environment* env, const MathVec3& eye, TArray<HGrModel>* models) {
    EnvCloudRender(env, eye, models);
    SkyRender(env, env->last.sky, models);
    if (env->fireworks)
        FireworksRender(env->fireworks, models);
}
