// The water surface: lifecycle, the per-frame step (waves, technique choice
// and rebuild, frame parameters) and the two passes.
//
// Texture slots of the model: 0 the pattern, 1 the reflection, 2 the
// perturbation or noise layer, 3 the specular spot; the second (perturbation)
// transforms carry the perturbation strength. Where the device reports
// programs, techniques 3 and 4 draw with the surface's own vertex and pixel
// programs (tools/make-water-amat.py), which take the same transforms as
// model constants.
//
// The reflection target holds what the mirrored camera (the eye and target
// mirrored in the level, up kept up) sees; a point of the level lies where
// it mirrors itself, so it reads the target at its own screen point with v
// counted upwards.
#include "engine/map/mapwater/WaterPrivate.h"
#include "engine/gr/Gr.h"
#include "base/rtl/Math.h"
#include "base/rtl/Array.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "engine/gr/GrDdi.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/map/mapwater/WaterAmatData.h"

#include <cmath>
#include <cstring>

// Keeps one water disc in step with the environment and turns its settings into textures,
// materials and model transforms. Each update moves the level first, then, if there is a device,
// checks that technique, radius and reflection target still fit, rebuilds what does not, and
// writes the frame's parameters onto the model. Later passes only use that result: one hands the
// model over, the other fills the reflection target its materials sample. Wave phases, scrolls and
// the noise clock live in one global, so every updated surface advances them.
WaterClocks g_waterClocks = {{0, 0}, {0, 0}, {0, 0, 0, 0}, 0, -1};

namespace {

constexpr float    WAVE_SPEED[4] = {4.586267f, 2.327106f, 0.933609f, 0.286120f};
constexpr uint32_t RENDER_LAYER = 7;
constexpr uint32_t GREY = 0xFF808080, BLACK = 0xFF000000;
constexpr uint32_t LOW_MEMORY = 0x4000000;
// After the opaque world and its translucent models: the surface lies over
// the ground it covers.
constexpr uint32_t SORT_ORDER = 15;
const char* const  CONST_NAMES[WATER_CONSTS] = {"waterAbsorption", "waterFresnel", "waterPattern",
                                               "waterSpecularColor"};
// The programs' registers c0..c3.
const char* const PROGRAM_CONSTS[WATER_PROGRAM_CONSTS] = {"waterPatternUv", "waterPerturbUv", "waterSpecularSpot",
                                                           "waterPerturbStrength"};

bool Drawing() { return PropIsInteractive() && GrDeviceHasDefault(); }

struct Uses {
    bool reflection, colour, noise, perturbation, fresnel, specular;
};
// Says which textures technique t samples; ChooseTechnique closes the others. Colour ends at
// technique 2 because 3 and 4 get the same colour through material constants instead.
Uses UsesOf(uint32_t t) { return {t >= 1, t == 1 || t == 2, t == 1, t >= 2, t >= 3, t == 4}; }

// Nulls the handle after release, because null is what the rest of the code reads as "not there"
// and because a texture may be closed again by the next rebuild.
void Close(HGrTexture* texture) {
    HandleCloseSafe(*texture);
    *texture = nullptr;
}

void ReleaseMaterials(WaterSurface* w) {
    for (HGrMaterial& m : w->m_material) {
        HandleCloseSafe(m);
        m = nullptr;
    }
}

// A forced rebuild: the model, the materials and every texture but the
// reflection target go; the technique is chosen again.
void ForceRebuild(WaterSurface* w) {
    HandleCloseSafe(w->m_model);
    w->m_model = nullptr;
    ReleaseMaterials(w);
    w->m_technique = WATER_CHOOSE;
    // The reflection target is left alone: UpdateReflectionTarget replaces it when its size
    // changes, and WaterDestroy closes it separately.
    Close(&w->colourTexture), Close(&w->m_textureFresnel), Close(&w->m_texturePattern);
    Close(&w->m_texturePerturbation), Close(&w->m_textureSpecular);
    for (HGrTexture& t : w->m_textureNoise)
        Close(&t);
    // Forgets the noise layer on show, so the next technique 1 update assigns a material to the
    // new model even if the clock still points at the same layer.
    g_waterClocks.lastLayer = -1;
}

// Names come with the map: only files of the archive are read; anything else
// counts as missing.
HGrTexture Named(const std::wstring& name, uint32_t fallback) {
    if (!name.empty() && ExtractArchiveFileId(name.c_str(), nullptr))
        return GrTextureLoad(name.c_str(), 0);
    return GrTextureCreateColor(&fallback);
}

// 4 x 4 texels of a colour (B, G, R, A).
void FillTexels(const uint8_t colour[4], uint32_t texels[16]) {
    uint32_t word;
    // The bytes B, G, R, A read as a little-endian word give ARGB: {0x10, 0x20, 0x30, 0xFF}
    // becomes 0xFF302010.
    memcpy(&word, colour, 4);
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = word;
}

HGrTexture ColourTexture(const uint8_t colour[4]) {
    uint32_t texels[16];
    FillTexels(colour, texels);
    // One level only, hence the null second entry and the no-mip flag. The modification flag is
    // there for RefillColourTexture, which writes into this texture later.
    ImgLevel       levels[2] = {(ImgLevel)texels, nullptr};
    const uint32_t dims[2] = {4, 4};
    return GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1,
                           GR_TEXTURE_NO_MIP_LEVELS | GR_TEXTURE_ENABLE_MODIFICATION);
}

void RefillColourTexture(WaterSurface* w) {
    uint32_t texels[16];
    FillTexels(w->colour, texels);
    // The last value is the row pitch: 4 texels of 4 bytes make 16.
    const GrPicture picture = {texels, GR_FORMAT_ARGB8888, 4, 4, 16};
    const uint32_t  point[2] = {0, 0}, rect[4] = {0, 0, 4, 4};
    GrTextureBlt(w->colourTexture, point, nullptr, &picture, rect, 0, 0);
}

void UpdateReflectionTarget(WaterSurface* w, bool* changed) {
    *changed = false;
    // A one-way switch: once set, later requests for high quality still get the low size for the
    // life of this surface.
    if (w->m_reflectQuality && GrDeviceGetMetric(nullptr, GR_METRIC_VIDEO_MEMORY) < LOW_MEMORY)
        w->lowForGood = true;
    uint32_t dims[2];
    WaterReflectionSize(GrDeviceGetMetric(nullptr, GR_METRIC_WIDTH), GrDeviceGetMetric(nullptr, GR_METRIC_HEIGHT),
                        w->lowForGood ? 0 : w->m_reflectQuality, dims);
    // The usual case each frame: a target of the right size is kept, so the materials that refer
    // to it stay valid.
    if (w->reflection && dims[0] == w->reflectDims[0] && dims[1] == w->reflectDims[1])
        return;
    *changed = true;
    Close(&w->reflection);
    w->reflectDims[0] = dims[0], w->reflectDims[1] = dims[1];
    // With no width there is no target; LayerMaterial and ShaderMaterial then return null for
    // techniques that sample it.
    if (!dims[0])
        return;
    w->reflection = GrTextureCreateRenderTarget(dims, 0);
    GrDeviceTouchTextures(nullptr, 1, &w->reflection);
}

void BuildTextures(WaterSurface* w) {
    // Made from the stored colour, not a default, because FrameParameters refills this texture
    // only when the colour differs from w->colour; the two must agree after a rebuild.
    w->colourTexture = ColourTexture(w->colour);
    w->m_textureFresnel = WaterCreateFresnel();
    // All textures are made before a technique is known, since ChooseTechnique may try several. It
    // closes the unneeded ones once the choice is made.
    for (uint32_t k = 0; k < WATER_NOISE_LAYERS; ++k)
        w->m_textureNoise[k] = Named(w->noiseNames[k], GREY);
    w->m_texturePattern = Named(w->patternName, BLACK);
    if (!w->perturbationName.empty() && ExtractArchiveFileId(w->perturbationName.c_str(), nullptr))
        w->m_texturePerturbation = GrTextureLoad(w->perturbationName.c_str(), 0);
    else
        w->m_texturePerturbation = WaterCreatePerturbation();
    // The result is not needed here: materials and model are built after this in any case.
    bool changed;
    UpdateReflectionTarget(w, &changed);
    w->m_textureSpecular = WaterCreateSpecular();
    // Programs do not depend on names, radius or quality, so they are made once, survive forced
    // rebuilds and are closed in WaterDestroy.
    if (!w->programsMade) {
        w->programsMade = true;
        w->programs[0] = GrMaterialProgramCreate(GR_PROGRAM_PIXEL, sizeof(WATER_PS_SURFACE), WATER_PS_SURFACE,
                                                 WATER_PS_CONSTANTS, WATER_PS_CONSTANT_NAMES);
        w->programs[1] = GrMaterialProgramCreate(GR_PROGRAM_PIXEL, sizeof(WATER_PS_SPECULAR), WATER_PS_SPECULAR,
                                                 WATER_PS_CONSTANTS, WATER_PS_CONSTANT_NAMES);
        w->vertexPrograms[0] = GrMaterialProgramCreate(GR_PROGRAM_VERTEX, sizeof(WATER_VS_SURFACE), WATER_VS_SURFACE,
                                                       WATER_VS_CONSTANTS, WATER_VS_CONSTANT_NAMES);
        w->vertexPrograms[1] = GrMaterialProgramCreate(GR_PROGRAM_VERTEX, sizeof(WATER_VS_SPECULAR),
                                                       WATER_VS_SPECULAR, WATER_VS_CONSTANTS, WATER_VS_CONSTANT_NAMES);
        for (uint32_t i = 0; i < WATER_PROGRAM_CONSTS; ++i)
            w->programConstIds[i] = GrMatConstRegister(PROGRAM_CONSTS[i], 1);
    }
}

// Layers of the fixed-function techniques: texture, op, coordinate set and
// transform slot.
struct Layer {
    HGrTexture texture;
    uint32_t   op;
    int32_t    array, transform;
};

// Builds a material from at most 8 layers, the size of the local arrays. One missing texture gives
// null, which BuildMaterials reports as a technique that cannot be drawn.
HGrMaterial LayerMaterial(const Layer* layers, uint32_t count) {
    HGrTexture textures[8];
    uint32_t   ops[8], flags[8];
    int32_t    arrays[8], transforms[8];
    for (uint32_t i = 0; i < count; ++i) {
        if (!layers[i].texture)
            return nullptr;
        textures[i] = layers[i].texture, ops[i] = layers[i].op, arrays[i] = layers[i].array;
        transforms[i] = layers[i].transform;
        // The first layer takes the model's colour and alpha (colour2).
        flags[i] = GR_TEXFLAG_TRANSFORM | (i == 0 ? (uint32_t)(GR_TEXFLAG_OP_ARG_MODULATE | GR_TEXFLAG_ARG_CONST_COLOR |
                                                               GR_TEXFLAG_ARG_CONST_ALPHA)
                                                   : 0u);
    }
    return GrMaterialCreate(count, textures, ops, flags, arrays, transforms, 0, SORT_ORDER);
}

HGrMaterial NoiseMaterial(WaterSurface* w, uint32_t k) {
    // The last number of each layer is the transform slot that FrameParameters fills: 1 the screen
    // mapping of the reflection, 0 the pattern scroll, 2 the noise scale; -1 means none. Changing
    // a slot here means changing it there too.
    const Layer layers[4] = {{w->reflection, GR_TEXOP_BLEND, -1, 1},
                             {w->colourTexture, GR_TEXOP_BLEND, 0, -1},
                             {w->m_texturePattern, GR_TEXOP_MODULATE, 0, 0},
                             {w->m_textureNoise[k], GR_TEXOP_MODULATE_2X, 0, 2}};
    return LayerMaterial(layers, 4);
}

HGrMaterial ShaderMaterial(WaterSurface* w, uint32_t t) {
    // The order is fixed by the passes: the first four entries feed the surface pass and the last
    // three the specular pass, as split by counts {4, 3} below. That is why the perturbation map
    // and the Fresnel ramp appear twice.
    HGrTexture textures[7] = {w->m_texturePerturbation, w->reflection,          w->m_textureFresnel,
                              w->m_texturePattern,      w->m_texturePerturbation, w->m_textureSpecular,
                              w->m_textureFresnel};
    for (HGrTexture texture : textures)
        if (!texture)
            return nullptr;
    if (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & GR_CAPS_PROGRAMS) {
        // The vertex programs make every coordinate: the stages take none.
        const uint32_t passes = t == 4 ? 2 : 1, counts[2] = {4, 3}, blends[2] = {GR_TEXOP_BLEND, GR_TEXOP_ADD};
        const int32_t  none[7] = {-1, -1, -1, -1, -1, -1, -1}, sets[7] = {0, 0, 0, 0, 0, 0, 0};
        return GrMaterialCreatePixelProgram(passes, w->programs, w->vertexPrograms, counts, blends, textures, nullptr,
                                            sets, none, 0, SORT_ORDER);
    }
    // Without program support the prebuilt material data is used, with the first four textures
    // mapped one to one.
    const uint32_t map[4] = {0, 1, 2, 3};
    return GrMaterialCreateFromData(sizeof(WATER_AMAT_SURFACE), WATER_AMAT_SURFACE, 4, textures, 4, map, 0);
}

// The material(s) of a technique into m_material; false when the device
// cannot draw it.
bool BuildMaterials(WaterSurface* w, uint32_t t) {
    // Also clears what a failed earlier attempt left behind, since a material that did not
    // validate stays in m_material[0] until the next call.
    ReleaseMaterials(w);
    switch (t) {
    case 0: {
        const Layer layer = {w->m_texturePattern, GR_TEXOP_BLEND, 0, 0};
        w->m_material[0] = LayerMaterial(&layer, 1);
        // The fallback is not validated by the device: there is no simpler technique to turn to.
        return w->m_material[0] != nullptr;
    }
    case 1:
        w->m_material[0] = NoiseMaterial(w, 0);
        // Only layer 0 is validated. The other 31 materials differ from it in nothing but the
        // noise texture.
        if (!w->m_material[0] || !GrDeviceValidateMaterial(nullptr, w->m_material[0]))
            return false;
        for (uint32_t k = 1; k < WATER_NOISE_LAYERS; ++k)
            w->m_material[k] = NoiseMaterial(w, k);
        return true;
    case 2: {
        const Layer layers[5] = {{w->m_texturePerturbation, GR_TEXOP_LOAD, 0, 2},
                                 {w->reflection, GR_TEXOP_BLEND, -1, 1},
                                 {w->colourTexture, GR_TEXOP_BLEND, 0, -1},
                                 {w->m_texturePerturbation, GR_TEXOP_MODULATE, 0, 2},
                                 {w->m_texturePattern, GR_TEXOP_MODULATE, 0, 0}};
        w->m_material[0] = LayerMaterial(layers, 5);
        break;
    }
    default: w->m_material[0] = ShaderMaterial(w, t); break;
    }
    return w->m_material[0] && GrDeviceValidateMaterial(nullptr, w->m_material[0]);
}

void BuildModel(WaterSurface* w) {
    std::vector<WaterVertex> vertices;
    std::vector<uint16_t>    indices;
    WaterDiscGeometry(w->radius, &vertices, &indices);
    HGrGeoset geoset = GrGeosetCreate((uint32_t)vertices.size(), WATER_VERTEX_FORMAT, vertices.data(),
                                      (uint32_t)indices.size(), indices.data(), 0);
    // A model can still be present here, when CheckTechnique rebuilds after a change of the
    // reflection target.
    HandleCloseSafe(w->m_model);
    // Without a material there is no model, and WaterUpdate and WaterRender then skip the surface.
    w->m_model = w->m_material[0] ? GrModelCreate(1, &geoset, &w->m_material[0]) : nullptr;
    HandleCloseSafe(geoset);
    if (w->m_model)
        GrModelSetRenderLayer(w->m_model, RENDER_LAYER);
    g_waterClocks.lastLayer = -1;
}

// Picks the richest technique that is wanted, allowed and accepted by the device. m_technique must
// be WATER_CHOOSE on entry, as ForceRebuild leaves it, or no candidate is tried. Entries cleared
// in allowed are not set again, so a technique that failed is not retried by this surface.
void ChooseTechnique(WaterSurface* w, uint32_t wanted) {
    uint32_t caps = GrDeviceGetMetric(nullptr, GR_METRIC_CAPS);
    if (!(caps & GR_CAPS_RENDER_TARGETS))
        for (uint32_t t = 1; t < WATER_TECHNIQUES; ++t)
            w->allowed[t] = 0;
    // Techniques 3 and 4 go together: both need pixel shader 1.1 and vertex shader 2.0 support.
    if (!(caps & GR_CAPS_PS_11) || !(caps & GR_CAPS_VS_20))
        w->allowed[3] = w->allowed[4] = 0;
    const uint32_t candidates[4] = {4, 3, 2, 1};
    for (uint32_t t : candidates) {
        if (w->m_technique != WATER_CHOOSE)
            break;
        // A wish for 3 tries 3, 2, 1 and skips 4; a wish for 4 that fails falls through to 3, then
        // 2, then 1.
        if (!w->allowed[t] || (t == 4 ? wanted != 4 : wanted < t))
            continue;
        if (BuildMaterials(w, t))
            w->m_technique = t;
        else
            w->allowed[t] = 0;
    }
    // Nothing else worked, so the pattern alone is drawn. It needs no reflection and no entry in
    // allowed.
    if (w->m_technique == WATER_CHOOSE) {
        BuildMaterials(w, 0);
        w->m_technique = 0;
    }
    // Frees what the chosen technique does not sample: technique 2, for example, keeps colour,
    // reflection, perturbation and pattern. This must follow the loop, because a failed candidate
    // may need other textures than the one tried after it.
    Uses u = UsesOf(w->m_technique);
    if (!u.colour)
        Close(&w->colourTexture);
    if (!u.fresnel)
        Close(&w->m_textureFresnel);
    if (!u.noise)
        for (HGrTexture& t : w->m_textureNoise)
            Close(&t);
    if (!u.perturbation)
        Close(&w->m_texturePerturbation);
    if (!u.reflection)
        Close(&w->reflection);
    if (!u.specular)
        Close(&w->m_textureSpecular);
}

void CheckTechnique(WaterSurface* w, const WaterBlock& block) {
    uint32_t wanted = WaterWantedLevel(block.coeffs);
    // The test on allowed stops endless rebuilding: if 4 is wanted but was refused and 3 is in
    // use, the two differ every frame, yet allowed[4] is 0 and the surface stays as it is. A new
    // radius always rebuilds, since it is baked into the vertices.
    if ((w->m_technique != wanted && w->allowed[wanted]) || block.radius != w->radius) {
        ForceRebuild(w);
        w->radius = block.radius;
    }
    if (w->m_model) {
        bool changed = false;
        // Technique 0 has had its target closed; without this test the target would be created
        // again on the next frame.
        if (UsesOf(w->m_technique).reflection)
            UpdateReflectionTarget(w, &changed);
        if (changed) {
            // The old materials refer to the closed target. Materials come first because
            // BuildModel reads m_material[0].
            BuildMaterials(w, w->m_technique);
            BuildModel(w);
        }
        return;
    }
    // The order matters: materials need the textures, and the model needs the material.
    BuildTextures(w);
    ChooseTechnique(w, wanted);
    BuildModel(w);
}

// The projection's screen rectangle onto 0..1 (v up: the mirrored camera's
// picture of a point of the level), offset and scaled.
void ScreenTransform(HGrModel model, uint32_t slot, const float offset[2], const float scale[2]) {
    float tangents[2];
    GrTransformGetFovTangents(tangents);
    const GrRect from = {-tangents[0], -tangents[1], tangents[0], tangents[1]}, to = {0, 0, 1, 1};
    // The texture stack serves as scratch space: push, build, store in the model's slot, pop, so
    // the caller's transform is untouched.
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformMapRect(GR_TRANSFORM_TEXTURE, &from, &to, offset, scale, true);
    GrModelSetTextureTransform(model, slot);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

void ScrollTransform(HGrModel model, uint32_t slot, const float scroll[2], float scale) {
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    // Translating before scaling keeps the scroll in map units: at scale 0.00025 a scroll of 400
    // shifts the picture by 0.1 of a tile. ProgramPlane computes the same for the vertex programs,
    // so the two must change together.
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, {scroll[0], scroll[1], 0});
    GrTransformScale(GR_TRANSFORM_TEXTURE, scale);
    GrModelSetTextureTransform(model, slot);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

bool DrawnByPrograms(const WaterSurface* w) {
    return w->m_technique >= 3 && (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & GR_CAPS_PROGRAMS);
}

// Stored on this model's submodel, unlike SetConstant, which sets a constant on the device.
void SetProgramConstant(WaterSurface* w, uint32_t which, float x, float y, float z, float a) {
    const float value[4] = {x, y, z, a};
    GrModelSetSubmodelConstant(w->m_model, 0, w->programConstIds[which], value);
}

// The plane coordinates of a scrolled layer: (p + scroll) x scale.
void ProgramPlane(WaterSurface* w, uint32_t which, const float scroll[2], float scale) {
    SetProgramConstant(w, which, scale, scale, scroll[0] * scale, scroll[1] * scale);
}

void SunSpot(WaterSurface* w, const MathVec3& focus, const MathVec3& sun, float c9) {
    // Places the sun one disc radius from the focus, against sunDirection, so that vector points
    // from the sun towards the scene.
    GrVec3 p = {focus.x - sun.x * w->radius, focus.y - sun.y * w->radius, focus.z - sun.z * w->radius};
    // Mirrors the point in the water level: with level -100, z -30000 becomes 29800.
    p.z = w->level - (p.z - w->level);
    GrTransformPoints(GR_TRANSFORM_VIEW, false, 1, &p);
    float point[1][4] = {{p.x, p.y, p.z, 1}};
    GrTransformProjectPoints(1, point);
    // The perspective divide; a w of zero puts the spot at the screen centre instead of dividing
    // by zero.
    float px = point[0][3] != 0 ? point[0][0] / point[0][3] : 0, py = point[0][3] != 0 ? point[0][1] / point[0][3] : 0;
    // A larger c9 gives a smaller scale and so a larger spot: c9 0.25 gives f = 2. With px 0.5 the
    // offset below is then -0.5, which moves the spot onto the sun's mirrored point.
    float f = c9 != 0 ? 1 / (2 * c9) : 0;
    const float offset[2] = {-px * 0.5f * f, -py * 0.5f * f}, scale[2] = {f, f};
    ScreenTransform(w->m_model, 3, offset, scale);
    SetProgramConstant(w, WATER_PROGRAM_SPOT, px, py, f, 0);
}

void SetConstant(WaterSurface* w, uint32_t which, float x, float y, float z, float a) {
    const float value[4] = {x, y, z, a};
    GrDeviceSetMatConst(nullptr, w->constIds[which], value);
}

// Keeps alpha within 1 to 254: 0 becomes 1, 255 becomes 254, and 128 stays.
uint8_t MidAlpha(uint8_t a) { return a == 0 ? 1 : a == 255 ? 254 : a; }

// Writes one frame's settings onto the model, which must exist; WaterUpdate checks that.
// Coefficients are indexed from zero, so c[5] is the block's c6. The transform slots filled here
// are those the material builders name.
void FrameParameters(WaterSurface* w, float seconds, const MathVec3& focus, const MathVec3& sun,
                     const uint8_t sunColour[3], const WaterBlock& b) {
    uint32_t colour2;
    memcpy(&colour2, b.colour2, 4);
    // This colour reaches the screen through the first layer of LayerMaterial, which is modulated
    // by the model's colour and alpha.
    GrModelSetColor(w->m_model, &colour2);
    // Hidden only when both colours are fully transparent. The early return also halts the scrolls
    // and the noise clock, while the waves go on because WaterUpdate moves them first.
    w->visible = b.colour1[3] != 0 || b.colour2[3] != 0;
    if (!w->visible)
        return;
    const float* c = b.coeffs;
    uint32_t     t = w->m_technique;
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    // The vertices are built flat once; only this shift in z follows the waves.
    GrTransformTranslate(GR_TRANSFORM_WORLD, {0, 0, w->level});
    GrModelSetTransform(w->m_model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    WaterClocks& k = g_waterClocks;
    // The scroll is accumulated rather than computed from total time, so a change of wind or c6
    // alters the speed without a jump. With c6 = 100, wind (1, 0) and 0.02 s, it grows by 0.02.
    for (int i = 0; i < 2; ++i)
        k.patternScroll[i] += b.wind[i] * (seconds * 0.01f * c[5]);
    ScrollTransform(w->m_model, 0, k.patternScroll, c[4] * 0.00025f);
    const bool programs = DrawnByPrograms(w);
    if (programs)
        ProgramPlane(w, WATER_PROGRAM_PATTERN_UV, k.patternScroll, c[4] * 0.00025f);
    const float none[2] = {0, 0}, one[2] = {1, 1};
    if (t >= 1)
        ScreenTransform(w->m_model, 1, none, one);
    if (t == 4)
        SunSpot(w, focus, sun, c[8]);
    if (t >= 2) {
        // Subtracted where the pattern scroll is added, so with coefficients of equal sign the two
        // layers drift in opposite directions.
        for (int i = 0; i < 2; ++i)
            k.perturbationScroll[i] -= b.wind[i] * (seconds * 0.02f * c[3]);
        ScrollTransform(w->m_model, 2, k.perturbationScroll, c[1] * 0.0005f);
        if (programs) {
            ProgramPlane(w, WATER_PROGRAM_PERTURB_UV, k.perturbationScroll, c[1] * 0.0005f);
            SetProgramConstant(w, WATER_PROGRAM_STRENGTH, c[2] * 0.04f, c[2] * 0.04f, 0, 0);
        }
        GrTransformPush(GR_TRANSFORM_PERTURB);
        GrTransformLoadIdentity(GR_TRANSFORM_PERTURB);
        // The coefficients come from the map: any value, zero and negative
        // included, is a scale here.
        const float strength = c[2] * 0.04f;
        GrTransformScaleXyz(GR_TRANSFORM_PERTURB, {strength, strength, strength});
        // The range picks the slots to perturb: technique 2 takes slot 2 alone, technique 3 slots
        // 1 and 0, technique 4 slots 1, 0 and 3.
        const uint32_t slots[4] = {2, 1, 0, 3}, first = t == 2 ? 0 : 1, end = t == 2 ? 1 : t == 3 ? 3 : 4;
        for (uint32_t s = first; s < end; ++s)
            GrModelSetPerturbTransform(w->m_model, slots[s]);
        GrTransformPop(GR_TRANSFORM_PERTURB, 1);
    } else if (t == 1) {
        // The noise does not scroll; its motion comes from switching layers below.
        const float origin[2] = {0, 0};
        ScrollTransform(w->m_model, 2, origin, c[1] * 0.001f);
    }
    uint8_t mid[4] = {b.colour1[0], b.colour1[1], b.colour1[2], MidAlpha(b.colour1[3])};
    // The texture is written only when the colour really changes. The new value is stored even
    // without a texture, so that the next build starts from it.
    if ((t == 1 || t == 2) && memcmp(mid, w->colour, 4) != 0) {
        memcpy(w->colour, mid, 4);
        if (w->colourTexture)
            RefillColourTexture(w);
    }
    if (t >= 3) {
        // The constant names are registered on first use and the ids kept for later frames.
        if (!w->constsLooked) {
            for (uint32_t i = 0; i < WATER_CONSTS; ++i)
                w->constIds[i] = GrMatConstRegister(CONST_NAMES[i], 1);
            w->constsLooked = true;
        }
        // The bytes are in B, G, R, A order and the constants in R, G, B, A, hence the indices 2,
        // 1, 0, 3.
        SetConstant(w, WATER_CONST_ABSORPTION, mid[2] / 255.0f, mid[1] / 255.0f, mid[0] / 255.0f, mid[3] / 255.0f);
        SetConstant(w, WATER_CONST_PATTERN, b.colour2[2] / 255.0f, b.colour2[1] / 255.0f, b.colour2[0] / 255.0f,
                    b.colour2[3] / 255.0f);
        SetConstant(w, WATER_CONST_FRESNEL, c[6], c[6], c[6], c[6]);
        // The sun's colour scaled by c8; with c8 above 1 the components may exceed 1.
        if (t == 4)
            SetConstant(w, WATER_CONST_SPECULAR, sunColour[2] * c[7] / 255, sunColour[1] * c[7] / 255,
                        sunColour[0] * c[7] / 255, 1);
    }
    if (t == 1 && c[1] != 0) {
        // All 32 layers pass in 3 seconds, so 0.1 s advances the clock by about 1.07 layers. The
        // wrap keeps the value small, and the mask below keeps the index within 0 to 31.
        k.noiseClock = fmodf(k.noiseClock + seconds * 32 / 3, 32);
        int32_t layer = (int32_t)floorf(k.noiseClock) & 31;
        // The material is swapped only when the layer changes; a layer without a material leaves
        // the previous one on show.
        if (layer != k.lastLayer && w->m_material[layer]) {
            GrModelSetSubmodelMaterial(w->m_model, 0, w->m_material[layer]);
            k.lastLayer = layer;
        }
    }
}

// Returns the level as a z value. The weights 0, 0.25, 0.5 and 0.75 add up to 1.5, so the result
// stays within 3 x c1 of -height; with c1 = 0 and height 100 it is -100.
float Waves(float seconds, float c1, float height) {
    float sum = 0;
    for (int i = 3; i >= 0; --i) {
        float& phase = g_waterClocks.phase[i];
        phase += WAVE_SPEED[i] * seconds;
        // One subtraction is enough for steps below about 1.37 s, even for the fastest wave. After
        // a longer step the phase may stay above a full turn for some calls, which sinf accepts.
        if (phase >= MATH_TWO_PI)
            phase -= MATH_TWO_PI;
        sum += (i * 0.25f) * sinf(phase);
    }
    return 2 * sum * c1 - height;
}

WaterSurface* NewSurface() {
    // The parentheses zero every plain member, so handles start null and flags false; only what
    // differs from that is set below.
    WaterSurface* w = new WaterSurface();
    for (uint8_t& a : w->allowed)
        a = 1;
    memset(w->colour, 0xC0, 4);
    w->radius = WATER_INITIAL_RADIUS;
    w->m_technique = WATER_CHOOSE;
    w->visible = true;
    return w;
}

}  // namespace

WaterSurface* WaterCreate() { return NewSurface(); }

WaterSurface* WaterImport(uint32_t bytes, const void* data, const wchar_t* names) {
    WaterSurface* w = NewSurface();
    ByteReader    in(data, bytes);
    uint32_t      version = 0;
    uint8_t       reflect = 0;
    if (bytes == 0)
        w->m_reflectQuality = 1;
    else if (in.Read(&version) && version == 1 && in.Read(&reflect))
        w->m_reflectQuality = reflect ? 1 : 0;
    // The list ends at its first empty name, so a layer in the middle cannot be left out. Adding 1
    // steps over each terminator.
    for (uint32_t k = 0; names && *names && k < WATER_NOISE_LAYERS; ++k) {
        w->noiseNames[k] = names;
        names += wcslen(names) + 1;
    }
    return w;
}

void WaterDestroy(WaterSurface* w) {
    if (!w)
        return;
    // Used here for its releases. It leaves the reflection target and the programs, which are
    // closed next.
    ForceRebuild(w);
    Close(&w->reflection);
    for (HGrMaterialProgram& p : w->programs)
        HandleCloseSafe(p);
    for (HGrMaterialProgram& p : w->vertexPrograms)
        HandleCloseSafe(p);
    delete w;
}

void WaterUpdate(WaterSurface* w, float seconds, const MathVec3& focus, const MathVec3& sunDirection,
                 const uint8_t sunColour[3], const WaterBlock& block, int32_t* reflection) {
    // Before the device check, so WaterGetLevel follows the waves even when nothing can be drawn.
    w->level = Waves(seconds, block.coeffs[0], block.height);
    *reflection = 0;
    if (!Drawing())
        return;
    CheckTechnique(w, block);
    if (!w->m_model)
        return;
    // Must follow CheckTechnique, which may have replaced the model. The reflection pass is then
    // requested only if the technique uses a target and has one, colour1 is not fully transparent
    // and colour2 is not fully opaque.
    FrameParameters(w, seconds, focus, sunDirection, sunColour, block);
    *reflection = UsesOf(w->m_technique).reflection && w->reflection && block.colour1[3] != 0 &&
                  block.colour2[3] != 255;
}

void WaterSetPatternTexture(WaterSurface* w, const wchar_t* name) {
    // Null is turned into an empty string first, because a std::wstring cannot be assigned from a
    // null pointer.
    w->patternName = name ? name : L"";
    ForceRebuild(w);
}

void WaterSetPerturbationTexture(WaterSurface* w, const wchar_t* name) {
    w->perturbationName = name ? name : L"";
    ForceRebuild(w);
}

void WaterSetReflectQuality(WaterSurface* w, uint32_t quality) {
    // Callers may set the quality repeatedly; without this test each call would throw away the
    // model and its textures.
    if (quality == w->m_reflectQuality)
        return;
    w->m_reflectQuality = quality;
    ForceRebuild(w);
}

float WaterGetLevel(const WaterSurface* w) { return w->level; }

void WaterRender(WaterSurface* w, TArray<HGrModel>* models) {
    // There is no model before the first update with a device, nor after a forced rebuild until
    // the next one.
    if (w->visible && w->m_model)
        models->Add(w->m_model);
}

void WaterRenderReflection(WaterSurface* w, uint32_t count, const HGrModel* models) {
    if (!w->reflection)
        return;
    GrDeviceSetRenderTarget(nullptr, w->reflection, 1);
    // Keeps points where level + 1 - z is not negative. As z points down, a level of -100 keeps z
    // up to -99: everything above the water and one unit below it, which leaves no gap at the
    // shore line.
    const float plane[1][4] = {{0, 0, -1, w->level + 1.0f}};
    GrDeviceSetClipPlanes(nullptr, 1, plane);
    GrDeviceClear(nullptr, DDI_CLEAR_DEPTH, 0);
    if (count)
        GrDeviceRenderModels(nullptr, count, models, 0);
    // Target and clip plane are device state, so both must be put back or the models drawn next
    // would land in the reflection, cut at the water level.
    GrDeviceSetRenderTarget(nullptr, nullptr, 1);
    GrDeviceSetClipPlanes(nullptr, 0, nullptr);
}
