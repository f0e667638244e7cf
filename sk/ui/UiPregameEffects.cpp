// The pre-game backdrop's effects: made here in the scene's space (the
// animated model stands at the origin, up is -z) and driven every frame.
#include "sk/ui/UiPregameEffects.h"

#include "base/rtl/Handle.h"
#include "engine/gr/grcloth/GrCloth.h"
#include "engine/gr/grcloud/GrCloud.h"
#include "engine/gr/grlightning/GrLightning.h"
#include "engine/gr/grstreak/GrStreak.h"

#include <cmath>
#include <vector>

namespace {

// Builds four effects once, moves them each frame and hands them to the scene as one graphics
// model. Create makes the torch, banner, arc and streak and joins them as parts of a model kept in
// s_effects; Update advances that shared state and appends the model to the caller's list; Release
// closes it all. The scene reaches these three through a hook table that a static object registers
// before main. This enum gives each effect's part index, so the part and material arrays in Create
// must keep its order.
enum : uint32_t { TORCH, BANNER, ARC, STREAK, EFFECTS };

constexpr uint32_t BANNER_COLUMNS = 6, BANNER_ROWS = 8;
constexpr float    BANNER_STEP = 6.0f;

struct PregameEffects {
    HGrCloud     torch = nullptr;
    HGrCloth     banner = nullptr;
    HGrLightning arc = nullptr;
    HGrStreak    streak = nullptr;
    HGrModel     model = nullptr;
    float        time = 0.0f;
};

PregameEffects* s_effects;

// A material of one colour texture.
HGrMaterial Material(uint32_t color) {
    HGrTexture     texture = GrTextureCreateColorEx(&color, 0);
    const uint32_t op = 0, flags = 0;
    const int32_t  array = 0, transform = -1;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &op, &flags, &array, &transform, 0, 2);
    HandleClose(texture);
    return material;
}

// The last ramp key sits at 1.2, the longest particle life, with alpha 0, so even the oldest
// particle has faded out before it disappears. Rise and up are negative in z because up is -z
// here.
HGrCloud Torch() {
    const float   zero[3] = {0, 0, 0}, rise[3] = {0, 0, -40.0f}, up[3] = {0, 0, -30.0f};
    const GrRange life = {0.6f, 1.2f}, offset = {0, 3}, none = {0, 0}, speed = {5, 15}, mass = {1, 1};
    HGrCloud      cloud = GrCloudCreate(0, 4.0f, rise, zero, 0.5f, &life, 0.0f, nullptr, GR_CLOUD_QUAD_GEOMETRY);
    GrCloudAddEmitter(cloud, GR_CLOUD_SHAPE_BALL, 0.02f, &offset, up, &none, &speed, &none, &mass);
    const float    times[3] = {0.0f, 0.4f, 1.2f};
    const uint32_t colors[3] = {0xFFFFE080u, 0xC0FF6020u, 0x00401008u};
    GrCloudSetColorRamp(cloud, 3, times, colors);
    GrMatrix at;
    GrMatrixSetIdentity(&at);
    at.m[0][3] = -70.0f;
    at.m[2][3] = -10.0f;
    // The emitter call takes no matrix; it uses the world transform loaded just before it, which
    // places the flame at x -70, z -10. Identity is loaded again afterwards so that the offset
    // does not leak into later calls.
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &at);
    GrCloudSetEmitterTransform(cloud, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    return cloud;
}

// A sheet hanging from its top row, held by its grid edges and diagonals.
HGrCloth Banner() {
    std::vector<float>    vertices;
    std::vector<uint16_t> indices, pairs;
    std::vector<float>    lengths;
    // Vertices are stored row by row, so the first BANNER_COLUMNS of them are the top row at z
    // -50. Further rows grow in z, which is downwards, to -50 + 7 * 6 = -8.
    auto at = [](uint32_t c, uint32_t r) { return (uint16_t)(r * BANNER_COLUMNS + c); };
    for (uint32_t r = 0; r < BANNER_ROWS; ++r)
        for (uint32_t c = 0; c < BANNER_COLUMNS; ++c)
            vertices.insert(vertices.end(), {-125.0f + c * BANNER_STEP, 0.0f, -50.0f + r * BANNER_STEP,
                                             c / (float)(BANNER_COLUMNS - 1), r / (float)(BANNER_ROWS - 1)});
    for (uint32_t r = 0; r < BANNER_ROWS; ++r)
        for (uint32_t c = 0; c < BANNER_COLUMNS; ++c) {
            if (c + 1 < BANNER_COLUMNS)
                pairs.insert(pairs.end(), {at(c, r), at(c + 1, r)}), lengths.push_back(BANNER_STEP);
            if (r + 1 < BANNER_ROWS)
                pairs.insert(pairs.end(), {at(c, r), at(c, r + 1)}), lengths.push_back(BANNER_STEP);
            // Each cell adds one diagonal of length 6 * 1.4142 = 8.49, which resists shearing, and
            // two triangles split along the other diagonal. The last column and row start no cell:
            // 5 * 7 = 35 cells give 210 indices.
            if (c + 1 < BANNER_COLUMNS && r + 1 < BANNER_ROWS) {
                pairs.insert(pairs.end(), {at(c, r), at(c + 1, r + 1)});
                lengths.push_back(BANNER_STEP * 1.4142135f);
                indices.insert(indices.end(), {at(c, r), at(c + 1, r), at(c, r + 1), at(c + 1, r), at(c + 1, r + 1),
                                               at(c, r + 1)});
            }
        }
    HGrCloth cloth = GrClothCreate(1, BANNER_COLUMNS * BANNER_ROWS, vertices.data(), (uint32_t)indices.size(),
                                   indices.data(), BANNER_COLUMNS, nullptr, 1, nullptr, 0, nullptr,
                                   GR_CLOTH_TWO_SIDED | GR_CLOTH_NORMALIZE);
    GrClothSetConstraints(cloth, 0, (uint32_t)lengths.size(), pairs.data(), lengths.data());
    return cloth;
}

// The colour ramp reaches alpha 0 at 0.2, the longest life of a bolt, so no bolt vanishes while
// still visible.
HGrLightning Arc() {
    const GrRange life = {0.08f, 0.2f}, spread = {0, 4};
    HGrLightning  arc = GrLightningCreate(0, &life, 15.0f, 6, 2.0f, 30.0f, 1.5f, 0.15f, GR_LIGHTNING_RANDOM_U);
    const float   from[3] = {-40.0f, 0.0f, -55.0f}, to[3] = {-110.0f, 0.0f, -70.0f};
    GrLightningAddTarget(arc, GR_LIGHTNING_SHAPE_BALL, &spread, to);
    GrLightningAddSource(arc, GR_LIGHTNING_SHAPE_BALL, 0.05f, &spread, from, 0x1);
    const float    times[2] = {0.0f, 0.2f};
    const uint32_t colors[2] = {0xFFE0F0FFu, 0x003060FFu};
    GrLightningSetColorRamp(arc, 2, times, colors);
    return arc;
}

// Turns a vertical edge 12 high around x -95 at 4 radians a second. The velocity is the derivative
// of the position: at time 0 the edge is at (-70, 0) and moves at (0, 100). Change the factor 4 in
// both places. s_effects must exist.
void DriveStreak(float dt) {
    const float a = s_effects->time * 4.0f, r = 25.0f, x = -95.0f + r * cosf(a), y = r * sinf(a);
    const float A[3] = {x, y, 0.0f}, B[3] = {x, y, 12.0f};
    const float v[3] = {-4.0f * r * sinf(a), 4.0f * r * cosf(a), 0.0f};
    GrStreakUpdateEmitter(s_effects->streak, 0, dt, A, v, B, v);
    GrStreakUpdateBounds(s_effects->streak);
}

void Create() {
    if (s_effects)
        return;
    s_effects = new PregameEffects;
    PregameEffects& e = *s_effects;
    e.torch = Torch();
    e.banner = Banner();
    e.arc = Arc();
    e.streak = GrStreakCreate(0);
    GrStreakAddEmitter(e.streak, 0.4f, 0.02f, 1.0f, 0);
    const uint32_t streakColor = 0xC0FFFFFFu;
    GrStreakSetColor(e.streak, 0, &streakColor);
    const HGrGeoset parts[EFFECTS] = {reinterpret_cast<HGrGeoset>(e.torch), reinterpret_cast<HGrGeoset>(e.banner),
                                      reinterpret_cast<HGrGeoset>(e.arc), reinterpret_cast<HGrGeoset>(e.streak)};
    const HGrMaterial materials[EFFECTS] = {Material(0xFFFFA040u), Material(0xFFB02828u), Material(0xFFB0D8FFu),
                                            Material(0xFFE8E8E8u)};
    e.model = GrModelCreate(EFFECTS, parts, materials);
    // The model goes on using the materials, so only the local handles are closed here. The effect
    // handles stay open because Update drives them directly.
    for (HGrMaterial m : materials)
        HandleClose(m);
    GrMatrix identity;
    GrMatrixSetIdentity(&identity);
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &identity);
    GrModelSetTransform(e.model, 0);
}

void Release() {
    if (!s_effects)
        return;
    HandleClose(s_effects->model);
    HandleClose(s_effects->torch);
    HandleClose(s_effects->banner);
    HandleClose(s_effects->arc);
    HandleClose(s_effects->streak);
    delete s_effects;
    s_effects = nullptr;
}

void Update(float dt, TArray<HGrModel>* list) {
    if (!s_effects)
        return;
    PregameEffects& e = *s_effects;
    e.time += dt;
    GrMatrix identity;
    GrMatrixSetIdentity(&identity);
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &identity);
    GrModelSetTransform(e.model, 0);
    const uint32_t on = 1;
    GrCloudUpdate(e.torch, dt, nullptr, 1, &on);
    // Two sines of unrelated speed keep the sway from visibly repeating; together they stay within
    // 180 either way along y. The 300 in z pulls the sheet down.
    const float wind = 120.0f * sinf(e.time * 1.7f) + 60.0f * sinf(e.time * 4.3f);
    const float push[3] = {0.0f, wind, 300.0f};
    GrClothSimulate(e.banner, dt, 4, e.model, BANNER, push, 1.0f);
    GrLightningUpdate(e.arc, dt, 0x1, 0x1);
    DriveStreak(dt);
    list->Add(e.model);
}

const PregameEffectsHooks HOOKS = {Create, Release, Update};

// HOOKS holds only constant addresses, so it is ready before this constructor runs during static
// initialisation.
struct Registrar {
    Registrar() { PregameSetEffectsHooks(&HOOKS); }
} s_registrar;

}  // namespace

// Empty on purpose: a call to it makes the linker keep this object file, and with it s_registrar,
// when it comes from a static library.
void PregameEffectsLink() {}
