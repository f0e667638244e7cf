// The environment's lifecycle, EnvFade and the queries on the last blend.
#include "engine/map/environment/EnvPrivate.h"
#include "engine/map/environment/EnvFireworks.h"
#include "base/rtl/Log.h"
#include "engine/map/mapwater/MapWater.h"
#include "engine/services/postproc/PostProc.h"

#include <cmath>
#include <cstddef>

// Creates, attaches and frees an environment, copies parameters between its records and answers
// queries. Both EnvCreate and EnvImport end in EnvAttach, which starts the last blend as a copy of
// the global record and sends the first fog, haze and water textures. From then on EnvUpdate
// replaces that blend, and most queries read it, so they show the state of the latest update.
// Parameter records hold counted names: a copy that is kept needs its own references, and a record
// is released before it is overwritten.
float g_envFogScale = 1.0f;

// Overwrites the record without releasing it, so p must not hold names yet. Fields not set below
// stay at their initial value from EnvParams{}.
void EnvParamsDefaults(EnvParams* p) {
    *p = EnvParams{};
    p->clouds = {1.0f, 0.0f, 1600.0f, 4.0f, 0.5f, nullptr};
    p->post = {0.0f, 1.0f, 0.0f, {255, 255, 255}};
    p->fog = {{0x80, 0x80, 0x60}, 5000.0f, 15000.0f, -1000.0f, -1000.0f};
    p->light = {{0xFF, 0xC8, 0xC8}, 0.7f, {0x80, 0xFF, 0xFF}, 0.8f};
    p->sunAngle = ENV_PI / 4;
    p->sky.domeScale = 1.0f;
    p->water.technique = 1;
    p->water.flags = 7;
    const float coeffs[ENV_WATER_COEFFS] = {1, 1, 1, 1, 1, 1, 0.5f, 0, 0.5f};
    for (uint32_t i = 0; i < ENV_WATER_COEFFS; ++i)
        p->water.coeffs[i] = coeffs[i];
    const uint8_t colour1[4] = {0xD0, 0xB0, 0x80, 0xC0}, colour2[4] = {0x80, 0x80, 0x80, 0x60};
    for (uint32_t i = 0; i < 4; ++i)
        p->water.colour1[i] = colour1[i], p->water.colour2[i] = colour2[i];
}

static void RecordInit(EnvRecord* record) {
    // -1 stands for the global record; EnvAttach gives regions their real index.
    record->index = -1;
    record->visitStamp = 0xFFFFFFFF;
    PartitionRecordInit(&record->partition);
}

EnvRecord* EnvRecordAlloc() {
    EnvRecord* record = new EnvRecord{};
    RecordInit(record);
    return record;
}

Environment* EnvAlloc() {
    Environment* env = new Environment{};
    RecordInit(&env->global);
    env->global.flags = ENV_ALL_GROUPS;
    env->windDirection = {1, 0, 0};
    // The partition's links lie inside EnvRecord, and it needs their offset before EnvAttach
    // places the regions.
    env->partition.SetRecordOffset((uint32_t)offsetof(EnvRecord, partition));
    return env;
}

// Everything but the device state: records, names, tags, partition, lights.
void EnvFree(Environment* env) {
    if (!env)
        return;
    // Comes before the release of the global parameters: a running display holds the saved ones,
    // and stopping it moves them back into the global record, where the release below finds them.
    EnvFireworksStop(env);
    // The partition goes before the regions, whose records contain its links.
    env->partition.Destroy();
    for (EnvTag* tag : env->tags)
        delete tag;
    EnvParamsRelease(&env->global.params);
    for (EnvRecord* region : env->regions) {
        EnvParamsRelease(&region->params);
        delete region;
    }
    // The last blend holds references only once EnvAttach has taken them; an environment freed
    // before that has none to give back.
    if (env->attached)
        EnvParamsRelease(&env->last);
    EnvLightsDestroy(&env->lights);
    SkyDestroy(&env->sky);
    EnvCloudDestroy(&env->clouds);
    delete env;
}

void EnvSendFog(const EnvFog& fog) {
    if (!GrDeviceHasDefault())
        return;
    // The scale stretches the far distance alone: near 5000 and far 15000 at scale 2 are sent as
    // 5000 and 30000.
    GrDeviceSetFog(nullptr, EnvColourWord(fog.colour, 255), fog.nearDist, fog.farDist * g_envFogScale);
}

void EnvSendHaze(const EnvFog& fog) {
    // Haze distances change sign on the way to the device: the default of -1000 is sent as 1000.
    if (GrDeviceHasDefault())
        GrDeviceSetHaze(nullptr, -fog.hazeNear, -fog.hazeFar);
}

static EnvLightGroup LightGroup(const EnvParams& p) { return {p.light, p.sunAngle}; }

void EnvAttach(Environment* env, const float mapRect[4], ITerrain::Terrain* terrain, WaterSurface* water) {
    ASSERT(!env->attached);
    env->attached = 1;
    env->windDirection = {1, 0, 0};
    env->last = env->global.params;
    // The copy above shares the global record's names, and EnvUpdate will release it as an owner
    // of its own.
    EnvParamsAddRefs(env->last);
    env->lastFogScale = g_envFogScale;
    env->waterState = 0;
    EnvLightsCreate(&env->lights, mapRect, LightGroup(env->global.params));
    env->sky.farDist = ENV_WATER_FAR;
    SkyRefresh(env);
    for (uint32_t i = 0; i < 4; ++i)
        env->mapRect[i] = mapRect[i];
    if (terrain)
        EnvCloudBuildAlphaTextures(env, terrain);
    EnvCloudRefresh(env);
    env->partition.Create({mapRect[0], mapRect[1], mapRect[2], mapRect[3]}, 16);
    env->partitionMade = 1;
    for (uint32_t i = 0; i < env->regions.size(); ++i) {
        EnvRecord* region = env->regions[i];
        // The index is the position in regions, which EnvRecordAt and the blend's layer lists use
        // to get back to the record.
        region->index = (int32_t)i;
        float centre[2] = {region->centreX, region->centreY};
        // The record stores the squared radius and the partition takes the plain one: 250000
        // becomes 500. Polygon regions are placed by this circle too, so it has to cover the
        // polygon for the blend to find them.
        env->partition.PlaceTagCircle(region, centre, sqrtf(region->outerDistSq));
    }
    // Sent here because UpdateWater sends a texture only when it differs from the last blend,
    // which already starts with these names.
    if (water && env->global.params.water.texture1)
        WaterSetPatternTexture(water, env->global.params.water.texture1);
    if (water && env->global.params.water.texture2)
        WaterSetPerturbationTexture(water, env->global.params.water.texture2);
    EnvSendFog(env->global.params.fog);
    EnvSendHaze(env->global.params.fog);
}

Environment* EnvCreate(const float mapRect[4]) {
    Environment* env = EnvAlloc();
    EnvParamsDefaults(&env->global.params);
    EnvAttach(env, mapRect, nullptr, nullptr);
    return env;
}

Environment* EnvImport(uint32_t bytes, const void* data, const wchar_t* strings, const float mapRect[4],
                       ITerrain::Terrain* terrain, WaterSurface* water) {
    Environment* env = EnvDataImport(bytes, data, strings);
    if (env)
        EnvAttach(env, mapRect, terrain, water);
    return env;
}

void EnvDestroy(Environment* env) {
    // For a null environment the device and the post-processing are left as they are.
    if (!env)
        return;
    EnvFree(env);
    if (GrDeviceHasDefault()) {
        GrDeviceSetFog(nullptr, 0, 0, 0);
        GrDeviceSetHaze(nullptr, 0, 0);
    }
    PostProcClearEffects();
}

const EnvRecord& EnvRecordAt(const Environment* env, int32_t index) {
    // -1 and an index past the end both give the global record, so callers always get a valid
    // reference.
    if (index < 0 || (uint32_t)index >= env->regions.size())
        return env->global;
    return *env->regions[(size_t)index];
}

static EnvTag* FindTag(const Environment* env, uint32_t value) {
    for (EnvTag* tag : env->tags)
        if (tag->tag == value)
            return tag;
    return nullptr;
}

void EnvFade(Environment* env, uint32_t fromTag, uint32_t toTag, float) {
    EnvTag* to = FindTag(env, toTag);
    if (!to) {
        LogMsg(2, "EnvFade() could not find tagged environment %u", toTag);
        return;
    }
    // The source must be a region; a to tag naming the global record has
    // nothing to copy and is refused like an unknown one.
    if (to->index < 0) {
        LogMsg(2, "EnvFade() could not find tagged environment %u", toTag);
        return;
    }
    EnvTag* from = FindTag(env, fromTag);
    // Copying a record onto itself is skipped, but the refresh below still runs.
    if (from != to) {
        EnvRecord* dst = (from && from->index >= 0) ? env->regions[(size_t)from->index] : &env->global;
        const EnvRecord& src = *env->regions[(size_t)to->index];
        // References are taken before the old ones are dropped, so a name used by both records
        // does not lose its last reference in between.
        EnvParamsAddRefs(src.params);
        EnvParamsRelease(&dst->params);
        dst->params = src.params;
    }
    EnvCloudRefresh(env);
    SkyRefresh(env);
}

void EnvFireworksStart(Environment* env, const wchar_t* const particleTextures[4], const wchar_t* skyTexture,
                       const wchar_t* sound, uint32_t mode) {
    if (env->fireworks)
        return;
    env->fireworks = FireworksCreate(particleTextures, sound, mode);
    EnvParams& g = env->global.params;
    // The saved copy gets its own references, which keep the day textures alive while the loop
    // below drops those of the global record. Night values reach the blend only through the global
    // record, so a region that fully covers the focus with its own group still shows its own
    // values.
    env->savedGlobal = g;
    EnvParamsAddRefs(env->savedGlobal);
    g.post.bloom = 0.6f;
    g.fog.colour[0] = g.fog.colour[1] = g.fog.colour[2] = 0;
    g.light = {{0x76, 0x74, 0x69}, 0.2f, {0xFF, 0x7F, 0x76}, 0.896094f};
    g.sky.hazeDistance = 1.0f;
    g.sky.sunSize = 0.0f;
    for (uint32_t i = 1; i < 3; ++i) {
        EnvNameRelease(g.sky.textures[i]);
        // Cleared so that the release in EnvFireworksStop does not drop the same name twice.
        g.sky.textures[i] = nullptr;
    }
    SkyRefresh(env);
    SkySetTexture(env, skyTexture);
}

void EnvFireworksStop(Environment* env) {
    if (env->fireworks) {
        FireworksDestroy(env->fireworks);
        env->fireworks = nullptr;
        EnvParamsRelease(&env->global.params);
        env->global.params = env->savedGlobal;
        // The references moved to the global record with the assignment, so the saved copy is
        // blanked and not released.
        env->savedGlobal = EnvParams{};
    }
    SkyRefresh(env);
}

float    EnvGetWaterHeight(const Environment* env) { return env->last.water.height; }
uint32_t EnvGetWaterFlags(const Environment* env) { return env->last.water.flags; }
int32_t  EnvGetWaterType(const Environment* env) { return env->last.water.technique; }
void     EnvGetFogColor(const Environment* env, uint8_t color[3]) {
    for (uint32_t i = 0; i < 3; ++i)
        color[i] = env->last.fog.colour[i];
}
// A wind speed of 400 gives 0.5, and the factor passes 1 above 800.
float EnvGetWindFactor(const Environment* env) { return env->last.wind.speed / 800; }
float EnvGetDrawDistance(const Environment* env) {
    float farDist = env->last.fog.farDist;
    // Above 1 the scale gets an extra half: far 10000 gives 5000 at scale 0.5, 10000 at 1 and
    // 25000 at 2.
    return g_envFogScale <= 1 ? farDist * g_envFogScale : farDist * (g_envFogScale + 0.5f);
}

void EnvGetLight(const Environment* env, uint32_t type, EnvLightGroup* out) {
    switch (type) {
        case 0: *out = LightGroup(env->last); return;
        case 1: *out = LightGroup(env->global.params); return;
        default: ASSERT_NO_CASE(type);
    }
}

MathVec3 EnvGetSunDirection(const Environment* env) { return env->lights.sunDirection; }
int32_t  EnvGetWaterState(const Environment* env) { return env->waterState; }
// Nothing is sent to the device here; the next EnvUpdate sees that the scale differs from
// lastFogScale and sends the fog again.
void     EnvSetFogScale(float scale) { g_envFogScale = scale < 0.1f ? 0.1f : scale; }

void EnvSelectLightZone(Environment* env, uint32_t zone) {
    switch (zone) {
        case 0: GrLightZoneResetCurrent(); return;
        case 1: GrLightZoneSetCurrent(env->lights.viewZone); return;
        case 2: GrLightZoneSetCurrent(env->lights.sunZone); return;
        default: ASSERT_NO_CASE(zone);
    }
}
