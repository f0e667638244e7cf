// The sky: a textured dome of radius farDist around the viewer, blended from
// the two heaviest environments at the focus, and a billboard for the sun.
//
// Each environment's sky group names a base ramp and cloud layers; the dome
// draws the ramp with the first cloud layer over it, and with two layers the
// second environment's ramp and clouds over the first by the model's alpha
// (the second layer's weight). The cloud layer scrolls along the dome's
// rings. On a device with programs (ENV_SKY_SHADER_CAPS) the sky also keeps
// an upper dome for the second cloud layers, drawn scaled inside the main
// one while a layer names one, and hands the sky's material constants to its
// models. Where the device reports programs (capability 0x200) both domes
// draw with the sky's own programs (tools/make-sky-programs.py), falling
// back to the layered materials when the device refuses them; the haze
// scale is handed over but the programs leave the haze to the fog. Models
// are made on the first update with a device; the layer choice runs without
// one.
#include "engine/map/environment/EnvPrivate.h"
#include "engine/gr/Gr.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/map/environment/SkyPrograms.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t RINGS = 11, RING_VERTICES = 24;
constexpr uint32_t SKY_RENDER_LAYER = 4;
constexpr uint32_t SKY_FVF = 265;
constexpr uint32_t KEY_REBUILD = 0xFFFFFFFE;
constexpr float    SUN_SCALE = 25000.0f;
constexpr float    SCROLL_RATE = 0.03125f;

struct Ring {
    float h, f, v;
};
const Ring s_rings[RINGS] = {{0.0f, 1.0f, 1.0f},      {0.03125f, 1.0f, 0.96875f}, {0.0625f, 1.0f, 0.9375f},
                             {0.125f, 1.0f, 0.875f},  {0.25f, 1.0f, 0.75f},       {1.0f, 1.0f, 0.25f},
                             {1.0f, 0.5f, 0.125f},    {1.0f, 0.25f, 0.0625f},     {1.0f, 0.125f, 0.03125f},
                             {1.0f, 0.0625f, 0.015625f}, {1.0f, 0.0f, 0.001953f}};

const char* const s_constantNames[5] = {"skyBlendWeights0", "skyBlendWeights1", "skyCloudScroll1", "skyCloudScroll2",
                                        "skyHazeScale"};

bool Drawing() { return PropIsInteractive() && GrDeviceHasDefault(); }

void SetConstant(const EnvSkyState* sky, HGrModel model, uint32_t which, float x, float y, float z, float w) {
    const float value[4] = {x, y, z, w};
    GrModelSetSubmodelConstant(model, 0, sky->constants[which], value);
}

// The texture transform of stage 0: a translation by u along the rings.
void SetScroll(HGrModel model, float u) {
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, {u, 0, 0});
    GrModelSetTextureTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

HGrModel ModelCreate(HGrGeoset geoset, HGrMaterial material) {
    HGrModel model = GrModelCreate(1, &geoset, &material);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    GrModelSetRenderLayer(model, SKY_RENDER_LAYER);
    return model;
}

HGrTexture CachedTexture(EnvSkyState* sky, const wchar_t* name) {
    for (const EnvSkyTexture& entry : sky->cache)
        if (entry.name == name)
            return entry.texture;
    return nullptr;
}

void Cache(EnvSkyState* sky, const wchar_t* name) {
    if (!name || CachedTexture(sky, name))
        return;
    EnvNameAddRef(name);
    sky->cache.push_back({name, EnvLoadTexture(name, sky->placeholder)});
}

// The sun's billboard for the direction towards the sun, or none.
void BuildSun(EnvSkyState* sky, const EnvParams& p, const MathVec3& sunDirection) {
    HandleCloseSafe(sky->sun);
    sky->sun = nullptr;
    if (!p.sky.sunTexture || p.sky.sunSize == 0)
        return;
    MathVec3 d = {-sunDirection.x, -sunDirection.y, -sunDirection.z}, a, b;
    MathNormalize(&a, {d.y, -d.x, 0});
    if (a.x == 0 && a.y == 0)
        a = {1, 0, 0};
    MathNormalize(&b, {d.y * a.z - d.z * a.y, d.z * a.x - d.x * a.z, d.x * a.y - d.y * a.x});
    float        w = p.sky.sunSize * SUN_SCALE, R = sky->radius;
    MathVec3     c = {d.x * R, d.y * R, d.z * R};
    const float  sx[4] = {-1, 1, -1, 1}, sy[4] = {1, 1, -1, -1}, u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
    EnvSkyVertex quad[4];
    for (uint32_t i = 0; i < 4; ++i)
        quad[i] = {c.x + a.x * w * sx[i] + b.x * w * sy[i], c.y + a.y * w * sx[i] + b.y * w * sy[i],
                   c.z + a.z * w * sx[i] + b.z * w * sy[i], 0xFFFFFFFF, u[i], v[i]};
    static const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    HGrTexture  texture = EnvLoadTexture(p.sky.sunTexture, sky->placeholder);
    uint32_t    op = 0, flags = 0;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, 0, 0);
    HGrGeoset   geoset = GrGeosetCreate(4, SKY_FVF, quad, 6, indices, 0);
    if (material)
        sky->sun = ModelCreate(geoset, material);
    HandleCloseSafe(geoset);
    HandleCloseSafe(material);
    HandleCloseSafe(texture);
}

void MakePrograms(EnvSkyState* sky) {
    const uint32_t* pixel[4] = {SKY_PS_DOME_1, SKY_PS_DOME_2, SKY_PS_UPPER_1, SKY_PS_UPPER_2};
    const uint32_t  bytes[4] = {sizeof(SKY_PS_DOME_1), sizeof(SKY_PS_DOME_2), sizeof(SKY_PS_UPPER_1),
                                sizeof(SKY_PS_UPPER_2)};
    for (uint32_t i = 0; i < 4; ++i)
        sky->programs[i] = GrMaterialProgramCreate(GR_PROGRAM_PIXEL, bytes[i], pixel[i], SKY_PS_CONSTANTS,
                                                   SKY_PS_CONSTANT_NAMES);
    sky->vertexPrograms[0] = GrMaterialProgramCreate(GR_PROGRAM_VERTEX, sizeof(SKY_VS_DOME), SKY_VS_DOME,
                                                     SKY_VS_CONSTANTS, SKY_VS_MAIN_CONSTANT_NAMES);
    sky->vertexPrograms[1] = GrMaterialProgramCreate(GR_PROGRAM_VERTEX, sizeof(SKY_VS_DOME), SKY_VS_DOME,
                                                     SKY_VS_CONSTANTS, SKY_VS_UPPER_CONSTANT_NAMES);
}

// A dome's program material over the textures (per layer: ramp and cloud
// for the main dome, the second cloud for the upper one), or null where the
// device draws no programs or refuses it.
HGrMaterial ProgramMaterial(EnvSkyState* sky, bool upper, uint32_t count, const HGrTexture* textures) {
    if (!sky->useShaders || !(GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & GR_CAPS_PROGRAMS))
        return nullptr;
    const uint32_t           first = (upper ? 2 : 0) + (count - 1);
    const HGrMaterialProgram pixel = sky->programs[first], vertex = sky->vertexPrograms[upper ? 1 : 0];
    if (!pixel || !vertex)
        return nullptr;
    const uint32_t textureCount = upper ? count : 2 * count, blend = upper ? (uint32_t)GR_TEXOP_BLEND : 0u;
    const int32_t  sets[4] = {0, 0, 0, 0}, none[4] = {-1, -1, -1, -1};
    HGrMaterial    material = GrMaterialCreatePixelProgram(1, &pixel, &vertex, &textureCount, &blend, textures,
                                                           nullptr, sets, none, 0, 0);
    if (material && !GrDeviceValidateMaterial(nullptr, material)) {
        HandleCloseSafe(material);
        material = nullptr;
    }
    return material;
}

void FirstUpdate(Environment* env, const EnvParams& blended) {
    EnvSkyState* sky = &env->sky;
    ASSERT(sky->farDist != 0 && "m_farDist != 0");
    sky->radius = sky->farDist;
    sky->initialised = 1;
    const uint32_t clear = 0;
    sky->placeholder = GrTextureCreateColor(&clear);
    std::vector<EnvSkyVertex> vertices;
    std::vector<uint16_t>     indices;
    SkyDomeGeometry(sky->radius, &vertices, &indices);
    HGrGeoset   geoset = GrGeosetCreate((uint32_t)vertices.size(), SKY_FVF, vertices.data(), (uint32_t)indices.size(),
                                        indices.data(), 0);
    HGrMaterial solid = GrMaterialCreateSolid(&clear);
    sky->useShaders = (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & ENV_SKY_SHADER_CAPS) == ENV_SKY_SHADER_CAPS;
    sky->dome = ModelCreate(geoset, solid);
    if (sky->useShaders) {
        sky->upperDome = ModelCreate(geoset, solid);
        for (uint32_t i = 0; i < 5; ++i)
            sky->constants[i] = GrMatConstRegister(s_constantNames[i], 1);
        MakePrograms(sky);
    }
    HandleCloseSafe(solid);
    HandleCloseSafe(geoset);
    BuildSun(sky, blended, env->lights.sunDirection);
    Cache(sky, env->global.params.sky.textures[0]);
    for (const EnvRecord* region : env->regions)
        if (region->flags & ENV_SKY)
            Cache(sky, region->params.sky.textures[0]);
}

// The upper dome's material: the second cloud texture of each layer that
// names one, blended over the main dome by its alpha (the second layer's by
// the model's alpha too).
void BuildUpperMaterial(EnvSkyState* sky, HGrTexture (*textures)[3], uint32_t count) {
    const HGrTexture clouds[2] = {textures[0][2], count > 1 ? textures[1][2] : nullptr};
    if (HGrMaterial material = ProgramMaterial(sky, true, count, clouds)) {
        GrModelSetSubmodelMaterial(sky->upperDome, 0, material);
        HandleCloseSafe(material);
        return;
    }
    HGrTexture layers[2];
    uint32_t   ops[2] = {7, 7}, flags[2], n = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (textures[i][2] != sky->placeholder)
            layers[n] = textures[i][2], flags[n++] = GR_TEXFLAG_TRANSFORM | (i ? GR_TEXFLAG_ARG_VERTEX_ALPHA : 0u);
    if (!n)
        return;
    HGrMaterial material = GrMaterialCreate(n, layers, ops, flags, nullptr, nullptr, 0, 0);
    if (material)
        GrModelSetSubmodelMaterial(sky->upperDome, 0, material);
    HandleCloseSafe(material);
}

// The dome's layered material over the listed layers.
void BuildMaterials(Environment* env) {
    EnvSkyState* sky = &env->sky;
    uint32_t     count = (uint32_t)env->skyList.size();
    ASSERT(count && count <= 2 && "m_selectArray.Count() <= MAX_LAYERS");
    HGrTexture textures[2][3];
    bool       clouds[2] = {false, false};
    uint32_t   upper = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const EnvSky& group = EnvRecordAt(env, env->skyList[i].index).params.sky;
        HGrTexture    ramp = CachedTexture(sky, group.textures[0]);
        textures[i][0] = ramp ? (HGrTexture)HandleDuplicate(ramp) : EnvLoadTexture(group.textures[0], sky->placeholder);
        textures[i][1] = EnvLoadTexture(group.textures[1], sky->placeholder);
        textures[i][2] = EnvLoadTexture(group.textures[2], sky->placeholder);
        clouds[i] = group.textures[1] != nullptr;
        upper += group.textures[2] != nullptr;
    }
    sky->hasUpperClouds = upper != 0;
    // Layer 1: its ramp, then its clouds over it by their alpha; layer 2 the
    // same over layer 1 by the model's alpha.
    HGrTexture layers[4];
    uint32_t   ops[4], flags[4], n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        layers[n] = textures[i][0], ops[n] = i ? 7 : 0, flags[n++] = i ? (uint32_t)GR_TEXFLAG_ARG_VERTEX_ALPHA : 0u;
        if (clouds[i])
            layers[n] = textures[i][1], ops[n] = 7, flags[n++] = GR_TEXFLAG_TRANSFORM;
    }
    const HGrTexture pairs[4] = {textures[0][0], textures[0][1], count > 1 ? textures[1][0] : nullptr,
                                 count > 1 ? textures[1][1] : nullptr};
    HGrMaterial      material = ProgramMaterial(sky, false, count, pairs);
    sky->drawnByPrograms = material != nullptr;
    if (!material)
        material = GrMaterialCreate(n, layers, ops, flags, nullptr, nullptr, 0, 0);
    if (material)
        GrModelSetSubmodelMaterial(sky->dome, 0, material);
    else
        LogMsg(2, "Sky material could not be made");
    HandleCloseSafe(material);
    if (sky->upperDome)
        BuildUpperMaterial(sky, textures, count);
    for (uint32_t i = 0; i < count; ++i)
        for (HGrTexture texture : textures[i])
            HandleCloseSafe(texture);
}

}  // namespace

void SkySetTexture(Environment* env, const wchar_t* name) {
    if (!Drawing())
        return;
    const wchar_t* interned = EnvNameIntern(name);
    Cache(&env->sky, interned);
    EnvNameRelease(interned);
}

HGrTexture EnvLoadTexture(const wchar_t* name, HGrTexture placeholder) {
    // Names come with the map: only files of the archive are read.
    if (!name || !ExtractArchiveFileId(name, nullptr))
        return placeholder ? (HGrTexture)HandleDuplicate(placeholder) : nullptr;
    return GrTextureLoad(name, 0);
}

void SkyDomeGeometry(float R, std::vector<EnvSkyVertex>* vertices, std::vector<uint16_t>* indices) {
    vertices->clear();
    indices->clear();
    for (const Ring& ring : s_rings) {
        float    grey = (1 - ring.v) * (1 - ring.v) * 255;
        uint32_t g = (uint32_t)(grey < 1 ? 1 : grey);
        uint32_t colour = 0xFF000000 | g << 16 | g << 8 | g;
        for (uint32_t k = 0; k < RING_VERTICES; ++k) {
            float a = 2 * ENV_PI * (float)(k % 23) / 23;
            vertices->push_back({cosf(a) * ring.f * R, sinf(a) * ring.f * R, -ring.h * R, colour,
                                 1 - (float)k / 23, ring.v});
        }
    }
    for (uint32_t r = 0; r + 1 < RINGS; ++r)
        for (uint32_t k = 0; k < 23; ++k) {
            uint16_t k2 = (uint16_t)((k + 1) % RING_VERTICES);
            uint16_t a = (uint16_t)(r * 24 + k), b = (uint16_t)((r + 1) * 24 + k);
            uint16_t a2 = (uint16_t)(r * 24 + k2), b2 = (uint16_t)((r + 1) * 24 + k2);
            indices->insert(indices->end(), {a, b2, a2, a, b, b2});
        }
}

void SkyRefresh(Environment* env) { env->sky.key = KEY_REBUILD; }

void SkyUpdate(Environment* env, float seconds, const EnvParams& blended, const EnvParams& last) {
    EnvSkyState* sky = &env->sky;
    ASSERT(!env->skyList.empty());
    bool drawing = Drawing();
    if (drawing && !sky->initialised)
        FirstUpdate(env, blended);
    else if (drawing && (blended.sky.sunSize != last.sky.sunSize || blended.sky.sunTexture != last.sky.sunTexture ||
                         blended.sunAngle != last.sunAngle))
        BuildSun(sky, blended, env->lights.sunDirection);
    EnvLayerSelect(&env->skyList);
    uint32_t key = EnvLayerKey(env->skyList);
    if (key != sky->key && sky->initialised) {
        BuildMaterials(env);
        sky->key = key;
    }
    if (env->skyList.size() == 2 && sky->dome) {
        uint32_t c = 255 - (uint32_t)floorf(env->skyList[0].weight * 255);
        uint32_t colour = c << 24 | c << 16 | c << 8 | c;
        GrModelSetColor(sky->dome, &colour);
        if (sky->upperDome)
            GrModelSetColor(sky->upperDome, &colour);
        if (sky->useShaders)
            for (uint32_t i = 0; i < 2; ++i) {
                SetConstant(sky, sky->dome, ENV_SKY_WEIGHTS0 + i, 0, 0, 0, env->skyList[i].weight);
                SetConstant(sky, sky->upperDome, ENV_SKY_WEIGHTS0 + i, 0, 0, 0, env->skyList[i].weight);
            }
    }
    sky->scroll[0] += last.sky.cloudScroll1 * seconds * SCROLL_RATE;
    sky->scroll[1] += last.sky.cloudScroll2 * seconds * SCROLL_RATE;
}

void SkyRender(Environment* env, const EnvSky& group, TArray<HGrModel>* models) {
    EnvSkyState* sky = &env->sky;
    if (!sky->dome)
        return;
    float t1 = fmodf(sky->scroll[0] / (2 * ENV_PI), 1), t2 = fmodf(sky->scroll[1] / (2 * ENV_PI), 1);
    SetScroll(sky->dome, t1);
    if (sky->useShaders) {
        float haze = group.hazeDistance == 0 ? 1e8f : 1 / (group.hazeDistance * group.hazeDistance);
        SetConstant(sky, sky->dome, ENV_SKY_HAZE, haze, -group.hazeOffset, 0, 0);
        SetConstant(sky, sky->dome, ENV_SKY_SCROLL1, t1, 0, 0, 0);
        if (sky->upperDome)
            SetConstant(sky, sky->upperDome, ENV_SKY_SCROLL2, t2, 0, 0, 0);
    }
    models->Add(sky->dome);
    if (sky->upperDome && sky->hasUpperClouds) {
        SetScroll(sky->upperDome, t2);
        float scale = 0.5f * std::min(group.domeScale, 0.95f) + 0.5f;
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformScale(GR_TRANSFORM_WORLD, scale);
        GrModelSetTransform(sky->upperDome, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        models->Add(sky->upperDome);
    }
    if (sky->sun)
        models->Add(sky->sun);
}

void SkyDestroy(EnvSkyState* sky) {
    HandleCloseSafe(sky->dome);
    HandleCloseSafe(sky->upperDome);
    HandleCloseSafe(sky->sun);
    for (EnvSkyTexture& entry : sky->cache) {
        HandleCloseSafe(entry.texture);
        EnvNameRelease(entry.name);
    }
    sky->cache.clear();
    HandleCloseSafe(sky->placeholder);
    for (HGrMaterialProgram& p : sky->programs)
        HandleCloseSafe(p);
    for (HGrMaterialProgram& p : sky->vertexPrograms)
        HandleCloseSafe(p);
    *sky = EnvSkyState{};
}
