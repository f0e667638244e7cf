// The cloud layers: flat discs of cloud texture hung at their altitude above
// the viewer, one for each of the two heaviest environments at the focus.
// They scroll with the wind, fade out as the eye nears their altitude, and
// thin where the ground rises into them (an alpha texture per altitude made
// from the terrain's heights at attach). A layer's material blends the cloud
// texture over the frame by its alpha times the disc's vertex alpha (1 at the
// centre fading to 0 at the rim), the model's colour (the layer's alpha) and
// the alpha texture where there is one.
#include "engine/map/environment/EnvPrivate.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/gr/img/Img.h"
#include "engine/map/terrain/Terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws cloud layers as models that share one disc mesh and differ in material, texture transform
// and height. EnvCloudBuildAlphaTextures runs at attach and fills the alpha slots, which
// BuildModels later looks up by altitude. EnvCloudUpdate chooses the layers, rebuilds the models
// when the layer key changes and advances the shared scroll; EnvCloudRender then places and
// colours those models for the current eye. Models are matched to cloudList by position, so an
// update must come between a change of the list and the next render. Storing KEY_REBUILD as the
// key is how other steps ask for a rebuild.
constexpr uint32_t KEY_REBUILD = 0xFFFFFFFE;
// BuildDisc also uses these counts as the literals 6, 23 and 24, so they have to change together.
constexpr uint32_t RINGS = 7, RING_VERTICES = 24;
constexpr float    DISC_RADIUS = 28072.0f;
// One unit of the disc's texture coordinates spans this distance, because the coordinates run from
// -0.5 to 0.5 across the diameter. EnvCloudRender divides by it to turn world distances into
// texture units.
constexpr float    DISC_SIZE = 2 * DISC_RADIUS;
constexpr uint32_t CLOUD_RENDER_LAYER = 4;
constexpr uint32_t CLOUD_FVF = 265;

// Tested before graphics objects are made. Without a device the selection, keys and scroll still
// advance, but no models or textures exist.
bool Drawing() { return PropIsInteractive() && GrDeviceHasDefault(); }

// Gives the smallest power of two not below v: 5 gives 8, 8 stays 8 and 0 gives 1. v must not
// exceed 2^31, or p wraps to 0 and the loop does not end.
uint32_t NextPow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v)
        p *= 2;
    return p;
}

// Samples the terrain at about half resolution or finer, turns each height into an alpha and
// compresses the result with its mip levels. The caller owns the texture returned.
HGrTexture AlphaTexture(ITerrain::Terrain* terrain, float altitude, float thickness) {
    ITerrain::Dims dims = TerrainGetDims(terrain);
    uint32_t       w = dims.x + 1, h = dims.y + 1;
    // With dims.x = 96, w is 97, the next power of two is 128 and the texture is 64 wide. The
    // floor of 4 keeps the top level at least one DXT block in size.
    Coord2u        size = {std::max(4u, NextPow2(w) / 2), std::max(4u, NextPow2(h) / 2)};
    ImgBits        argb = ImgMemAlloc(GR_FORMAT_ARGB8888, size, 0, nullptr);
    uint32_t*      texels = (uint32_t*)argb[0];
    for (uint32_t y = 0; y < size.y; ++y)
        for (uint32_t x = 0; x < size.x; ++x) {
            ITerrain::CTileMapIter<float> iter;
            // Scales the texel index to a height sample, rounding down: with w = 97 and 64 texels,
            // texel 63 reads sample 95. The iterator is then opened on that single sample.
            uint32_t sx = std::min(w - 1, x * w / size.x), sy = std::min(h - 1, y * h / size.y);
            TerrainHeightIterInit(&iter, terrain, {sx, sy, sx + 1, sy + 1});
            // World z grows downwards, so the height is negated to compare with the altitude,
            // which is positive upwards.
            float alpha = EnvCloudGroundAlpha(-iter.Get(), altitude, thickness);
            // The colour is left white so that only the alpha carries information.
            texels[y * size.x + x] = (uint32_t)(alpha * 255) << 24 | 0xFFFFFF;
        }
    // Counts the levels down to a side of 1, following the longer side: 64 gives 7 levels.
    uint32_t levels = 1;
    for (uint32_t side = std::max(size.x, size.y); side > 1; side /= 2)
        ++levels;
    ImgMipGenerate(argb, GR_FORMAT_ARGB8888, size, nullptr, 1, levels);
    ImgBits dxt = ImgMemAlloc(GR_FORMAT_DXT5, size, levels, nullptr);
    ImgBlt(dxt, nullptr, GR_FORMAT_DXT5, nullptr, argb, nullptr, GR_FORMAT_ARGB8888, nullptr, size, levels, 0,
           nullptr);
    const uint32_t dimsOut[2] = {size.x, size.y};
    HGrTexture     texture = GrTextureCreate(dxt, GR_FORMAT_DXT5, dimsOut, levels, 0);
    MemFree(dxt);
    MemFree(argb);
    return texture;
}

// The disc: a centre and 7 rings of 24 vertices fading out to the rim.
HGrGeoset BuildDisc() {
    // Holds 1 + 7 * 24 = 169 vertices and 936 indices, well within 16-bit indices.
    std::vector<EnvSkyVertex> vertices;
    std::vector<uint16_t>     indices;
    vertices.push_back({0, 0, 0, 0xFFFFFFFF, 0, 0});
    for (uint32_t r = 0; r < RINGS; ++r) {
        // m runs from 0 at ring 0, whose vertices all lie on the centre, to 1 at the rim. The
        // alpha falls with the square of m, so it stays high near the middle: ring 3 has m = 0.5
        // and alpha 191, and ring 6 has alpha 0.
        float    m = (float)r / 6, radius = DISC_RADIUS * m;
        uint32_t alpha = (uint32_t)((1 - m * m) * 255);
        for (uint32_t k = 0; k < RING_VERTICES; ++k) {
            // The circle is split into 23 steps, so vertex 23 of a ring lies exactly on vertex 0
            // and closes it.
            float a = 2 * ENV_PI * (float)(k % 23) / 23;
            // Texture coordinates are the position divided by DISC_SIZE, with 0 at the centre.
            // Both texture transforms in EnvCloudRender depend on this.
            vertices.push_back({cosf(a) * radius, sinf(a) * radius, 0, alpha << 24 | 0xFFFFFF, 0.5f * m * cosf(a),
                                0.5f * m * sinf(a)});
        }
    }
    for (uint16_t k = 0; k < 23; ++k)
        indices.insert(indices.end(), {0, (uint16_t)(k + 1), (uint16_t)(k + 2)});
    indices.insert(indices.end(), {0, 24, 1});
    for (uint32_t r = 0; r + 1 < RINGS; ++r)
        for (uint32_t k = 0; k < RING_VERTICES; ++k) {
            // Wraps from the last vertex of a ring to its first. The 1 added to the indices below
            // skips the centre vertex, so r = 0, k = 0 joins vertices 1 and 2 to 25 and 26.
            uint32_t k2 = (k + 1) % RING_VERTICES;
            uint16_t a = (uint16_t)(1 + r * 24 + k), b = (uint16_t)(1 + (r + 1) * 24 + k);
            uint16_t a2 = (uint16_t)(1 + r * 24 + k2), b2 = (uint16_t)(1 + (r + 1) * 24 + k2);
            indices.insert(indices.end(), {a, a2, b2, a, b2, b});
        }
    return GrGeosetCreate((uint32_t)vertices.size(), CLOUD_FVF, vertices.data(), (uint32_t)indices.size(),
                          indices.data(), 0);
}

// The exact float comparison works because the key is a copy of the same altitude field. The
// handle returned still belongs to the state, so the caller must not close it.
HGrTexture AlphaFor(const EnvCloudState& c, float altitude) {
    for (uint32_t i = 0; i < ENV_CLOUD_ALPHA_TEXTURES; ++i)
        if (c.alphaKeys[i] == altitude && c.alphaTextures[i])
            return c.alphaTextures[i];
    return nullptr;
}

// A layer's material, one pass blended over the frame by its alpha: the
// cloud texture times the disc's vertex colour (the fade to its rim), times
// the model's colour (the layer's alpha), and with an alpha texture times
// that texture's alpha (where the ground rises into the clouds).
HGrMaterial CloudMaterial(HGrTexture cloud, HGrTexture alpha) {
    // Without an alpha texture the pass has two stages, and the third entry of each array below
    // goes unused.
    const uint32_t   bufferOps[1] = {7}, stageCounts[1] = {alpha ? 3u : 2u};
    const uint32_t   args[3] = {0xC03, 0x0C, 0x2};  // texture x vertex; constant x current; texture alpha
    const HGrTexture textures[3] = {cloud, nullptr, alpha};
    const uint32_t   colourOps[3] = {13, 13, 16}, alphaOps[3] = {13, 13, 13};
    const uint32_t   flags[3] = {GR_TEXFLAG_TRANSFORM, 0, GR_TEXFLAG_TRANSFORM};
    // The slot numbers are those passed to GrModelSetTextureTransform in EnvCloudRender: 0 moves
    // the cloud texture and 1 the alpha texture. The middle stage has no texture and takes -1.
    const int32_t    arrays[3] = {0, 0, 0}, slots[3] = {0, -1, 1};
    return GrMaterialCreatePasses(1, bufferOps, stageCounts, stageCounts[0], args, textures, colourOps, alphaOps,
                                  flags, arrays, slots, 0, 0);
}

void BuildModels(Environment* env) {
    EnvCloudState* c = &env->clouds;
    if (!c->disc)
        c->disc = BuildDisc();
    // Both entries are cleared first because the new list may be shorter, or a layer may be
    // skipped below. A null model is what makes EnvCloudRender pass over a layer.
    for (uint32_t i = 0; i < 2; ++i) {
        HandleCloseSafe(c->models[i]);
        c->models[i] = nullptr;
        c->usesAlpha[i] = 0;
    }
    for (uint32_t i = 0; i < env->cloudList.size() && i < 2; ++i) {
        const EnvClouds& layer = EnvRecordAt(env, env->cloudList[i].index).params.clouds;
        if (!layer.texture)
            continue;
        HGrTexture  cloud = EnvLoadTexture(layer.texture, nullptr), alpha = AlphaFor(*c, layer.altitude);
        HGrMaterial material = nullptr;
        if (!cloud)
            continue;
        // The three-stage material is tried first and kept only if the device accepts it.
        // Otherwise the layer falls back to two stages and loses just the thinning over high
        // ground. usesAlpha records which one was built, so that the render sets the second
        // transform only where it applies.
        if (alpha) {
            material = CloudMaterial(cloud, alpha);
            if (material && GrDeviceValidateMaterial(nullptr, material))
                c->usesAlpha[i] = 1;
            else
                HandleCloseSafe(material), material = nullptr;
        }
        if (!material) {
            material = CloudMaterial(cloud, nullptr);
            if (material && !GrDeviceValidateMaterial(nullptr, material))
                HandleCloseSafe(material), material = nullptr;
        }
        if (material) {
            c->models[i] = GrModelCreate(1, &c->disc, &material);
            GrModelSetRenderLayer(c->models[i], CLOUD_RENDER_LAYER);
        }
        HandleCloseSafe(material);
        HandleCloseSafe(cloud);
    }
}

}  // namespace

// Gives 1 up to the height b, then falls linearly to 0 at the altitude itself. For altitude 1000
// and thickness 0.1, s is 200 and b is 800, so ground at 900 gives 0.5 and ground at 1000 or above
// gives 0.
float EnvCloudGroundAlpha(float g, float altitude, float thickness) {
    float s = 2 * thickness * altitude, b = altitude - s;
    if (g <= b)
        return 1;
    return std::max(0.0f, 1 - (g - b) / s);
}

// Fades with the square of the eye's vertical distance from the layer, reaching full strength 500
// units away. With full opacity and weight, an altitude of 1000 and an eye z of -750, d is 0.5 and
// the result is 63.
uint8_t EnvCloudAlpha(float eyeZ, float altitude, float opacity, float weight) {
    float d = std::min(fabsf(-eyeZ - altitude) / 500, 1.0f);
    float alpha = d * d * opacity * weight * 255;
    return (uint8_t)std::min(255.0f, std::max(0.0f, alpha));
}

void EnvCloudBuildAlphaTextures(Environment* env, ITerrain::Terrain* terrain) {
    EnvCloudState* c = &env->clouds;
    for (uint32_t i = 0; i < ENV_CLOUD_ALPHA_TEXTURES; ++i) {
        HandleCloseSafe(c->alphaTextures[i]);
        c->alphaTextures[i] = nullptr;
        c->alphaKeys[i] = 0;
    }
    // The global record goes first, so its layer has first claim on a slot.
    std::vector<const EnvRecord*> records = {&env->global};
    records.insert(records.end(), env->regions.begin(), env->regions.end());
    bool drawing = Drawing();
    for (const EnvRecord* record : records) {
        const EnvClouds& layer = record->params.clouds;
        if (!(record->flags & ENV_CLOUDS) || !layer.texture || layer.thickness == 0)
            continue;
        uint32_t slot = ENV_CLOUD_ALPHA_TEXTURES;
        bool     held = false;
        // A key of 0 marks a free slot. The whole array is searched before one is taken, so that
        // layers at the same altitude share a texture, made with the thickness of the first of
        // them.
        for (uint32_t i = 0; i < ENV_CLOUD_ALPHA_TEXTURES; ++i) {
            held = held || c->alphaKeys[i] == layer.altitude;
            if (slot == ENV_CLOUD_ALPHA_TEXTURES && c->alphaKeys[i] == 0)
                slot = i;
        }
        if (held)
            continue;
        // A layer that finds no slot is still drawn, through the material without an alpha
        // texture.
        if (slot == ENV_CLOUD_ALPHA_TEXTURES) {
            LogMsg(1, "Maps can have a maximum of %d cloud alpha textures.", (int)ENV_CLOUD_ALPHA_TEXTURES);
            continue;
        }
        // The key is set even when nothing is drawn, so slots fill up and the limit is logged the
        // same way without a device.
        c->alphaKeys[slot] = layer.altitude;
        if (drawing && terrain)
            c->alphaTextures[slot] = AlphaTexture(terrain, layer.altitude, layer.thickness);
    }
    // Existing models were built with the textures just closed, so the next update has to replace
    // them.
    c->key = KEY_REBUILD;
}

// Does not rebuild at once; the models change at the next EnvCloudUpdate.
void EnvCloudRefresh(Environment* env) { env->clouds.key = KEY_REBUILD; }

void EnvCloudUpdate(Environment* env, float seconds) {
    EnvCloudState* c = &env->clouds;
    EnvLayerSelect(&env->cloudList);
    uint32_t key = EnvLayerKey(env->cloudList);
    if (key != c->key) {
        c->key = key;
        if (Drawing())
            BuildModels(env);
    }
    // All layers share one scroll, driven by the weighted sum of their speeds. Because the offset
    // is accumulated, a change of weights alters the pace without making the texture jump. One
    // layer of weight 1 and speed 0.5 in a wind of x = 1 moves 0.01 units in two seconds.
    float speed = 0;
    for (const EnvLayer& layer : env->cloudList)
        speed += layer.weight * EnvRecordAt(env, layer.index).params.clouds.scrollSpeed;
    c->scroll[0] += speed * seconds * env->windDirection.x * 0.01f;
    c->scroll[1] += speed * seconds * env->windDirection.y * 0.01f;
}

void EnvCloudRender(Environment* env, const MathVec3& e, TArray<HGrModel>* models) {
    EnvCloudState* c = &env->clouds;
    const float*   r = env->mapRect;
    for (uint32_t i = 0; i < env->cloudList.size() && i < 2; ++i) {
        const EnvLayer&  entry = env->cloudList[i];
        const EnvClouds& layer = EnvRecordAt(env, entry.index).params.clouds;
        if (!layer.texture || !c->models[i])
            continue;
        HGrModel model = c->models[i];
        float    t = layer.tiling;
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        // The disc stays centred on the viewer, so the eye's position is added to the coordinates
        // to keep the clouds fixed to the world. Scaling the offset by the tiling as well keeps
        // the two in step.
        GrTransformScaleTranslate(GR_TRANSFORM_TEXTURE, {t, t, 0},
                                  {(e.x / DISC_SIZE + c->scroll[0]) * t, (e.y / DISC_SIZE + c->scroll[1]) * t, 0});
        GrModelSetTextureTransform(model, 0);
        // An empty map rectangle would divide by zero below, so the second transform is set only
        // for one with a positive width and height.
        if (c->usesAlpha[i] && r[2] > r[0] && r[3] > r[1]) {
            GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
            // Takes a disc coordinate to a fraction of the map: u becomes (x + e.x - r[0]) /
            // width. The y axis is flipped, so the rectangle's lower y edge falls at v = 1.
            GrTransformScaleTranslate(GR_TRANSFORM_TEXTURE, {DISC_SIZE / (r[2] - r[0]), -DISC_SIZE / (r[3] - r[1]), 0},
                                      {(e.x - r[0]) / (r[2] - r[0]), 1 - (e.y - r[1]) / (r[3] - r[1]), 0});
            GrModelSetTextureTransform(model, 1);
        }
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
        uint8_t alpha = EnvCloudAlpha(e.z, layer.altitude, layer.opacity, entry.weight);
        if (!alpha)
            return;
        uint32_t colour = (uint32_t)alpha << 24 | 0xFFFFFF;
        GrModelSetColor(model, &colour);
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        // Only the height is set, as the disc is already centred on the viewer; up is negative z.
        GrTransformTranslate(GR_TRANSFORM_WORLD, {0, 0, -layer.altitude});
        GrModelSetTransform(model, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        models->Add(model);
    }
}

// Resetting to a fresh state at the end leaves no closed handle behind to be used or closed again.
void EnvCloudDestroy(EnvCloudState* c) {
    for (HGrModel& model : c->models)
        HandleCloseSafe(model);
    HandleCloseSafe(c->disc);
    for (HGrTexture& texture : c->alphaTextures)
        HandleCloseSafe(texture);
    *c = EnvCloudState{};
}
