// The visibility debug picture: the bit maps of the last visibility update
// over the ground's tile colours with the camera's cell and view direction,
// and the quads that hold the two pictures in the lower left of the screen.
#include "engine/map/services/MapVis.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/img/Img.h"
#include "engine/map/services/MapData.h"
#include "engine/map/terrain/Terrain.h"
#include "engine/map/terrain/TrnTerrain.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t SIDE = MAP_VIS_DEBUG_SIDE;
constexpr uint32_t ROW_WORDS = (MAP_VIS_CX + 31) >> 5;
constexpr uint32_t OFF_MAP = 0xFF000000, NO_COLOUR = 0xFF808080, WHITE = 0xFFFFFFFF, YELLOW = 0xFFFFFF00;
constexpr int32_t  CROSS_ARM = 3;
constexpr int32_t  LINE_TEXELS = 48;
// On the screen (normalised, y up): a quarter of its height a side, from
// the lower left corner, the reflection's picture beside the view's.
constexpr float SCREEN_LEFT = -0.95f, SCREEN_BOTTOM = -0.95f, SCREEN_SIDE = 0.5f, SCREEN_GAP = 0.05f;
// How far past the near plane the quads stand, as a share of the depth.
constexpr float NEAR_STEP = 0.001f;

struct Picture {
    std::vector<uint32_t> texels;
    HGrTexture            texture = nullptr;
    HGrModel              model = nullptr;
};
// Process state, kept across maps until MapVisDebugRelease.
Picture s_pictures[MAP_VIS_TYPES];

uint32_t Argb(uint16_t rgb565) {
    uint32_t r = (rgb565 >> 11) & 31, g = (rgb565 >> 5) & 63, b = rgb565 & 31;
    return 0xFF000000 | (r * 255 / 31) << 16 | (g * 255 / 63) << 8 | b * 255 / 31;
}

uint32_t Dimmed(uint32_t colour) { return 0xFF000000 | ((colour >> 2) & 0x3F3F3F); }

// The ground under the window: the terrain's size in tiles, its tile map and
// the colour of each tile texture.
struct Ground {
    const ITerrain::Terrain* terrain = nullptr;
    ITerrain::Dims           dims = {0, 0};
    const uint16_t*          colours = nullptr;
    uint32_t                 count = 0;
};

Ground GroundOf(const MapData* map) {
    Ground g;
    if (!map->terrain)
        return g;
    g.terrain = map->terrain;
    g.dims = TerrainGetDims(map->terrain);
    g.colours = TerrainGetTileColors(map->terrain, &g.count);
    return g;
}

// The tile colour of a window cell's ground; black off the map.
uint32_t GroundColour(const Ground& g, const int32_t origin[2], uint32_t cx, uint32_t cy) {
    int64_t col = (int64_t)origin[0] + 2 * cx, row = (int64_t)origin[1] + 2 * cy;
    if (!g.terrain || col < 0 || row < 0 || col >= g.dims.x || row >= g.dims.y)
        return OFF_MAP;
    uint8_t tile = g.terrain->mapMgr.tileMap.At((uint32_t)col, (uint32_t)row);
    return tile < g.count ? Argb(g.colours[tile]) : NO_COLOUR;
}

void Put(uint32_t* texels, int32_t x, int32_t y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < (int32_t)SIDE && y < (int32_t)SIDE)
        texels[y * SIDE + x] = colour;
}

// The camera's cell as a cross and its view direction over the ground as a
// line (rows run down the map).
void DrawCamera(uint32_t* texels, const int32_t camera[2], const MathVec3& forward) {
    if (camera[0] < 0 || camera[1] < 0)
        return;
    int32_t px = (int32_t)((2 * camera[0] + 1) * SIDE / (2 * MAP_VIS_CX));
    int32_t py = (int32_t)((2 * camera[1] + 1) * SIDE / (2 * MAP_VIS_CY));
    float   length = sqrtf(forward.x * forward.x + forward.y * forward.y);
    if (length > 0) {
        float dx = forward.x / length, dy = -forward.y / length;
        for (int32_t i = CROSS_ARM + 1; i <= LINE_TEXELS; ++i)
            Put(texels, px + (int32_t)lroundf(dx * (float)i), py + (int32_t)lroundf(dy * (float)i), YELLOW);
    }
    for (int32_t i = -CROSS_ARM; i <= CROSS_ARM; ++i) {
        Put(texels, px + i, py, WHITE);
        Put(texels, px, py + i, WHITE);
    }
}

void Draw(const MapData* map, uint32_t visType, const MathVec3& forward, uint32_t* texels) {
    int32_t origin[2], camera[2];
    MapVisGetWindow(origin, camera);
    const uint32_t* bits = MapVisGetLevel(visType, 0, nullptr);
    const Ground    ground = GroundOf(map);
    for (uint32_t y = 0; y < SIDE; ++y) {
        uint32_t cy = y * MAP_VIS_CY / SIDE;
        for (uint32_t x = 0; x < SIDE; ++x) {
            uint32_t cx = x * MAP_VIS_CX / SIDE;
            ASSERT(cx < MAP_VIS_CX && cy < MAP_VIS_CY);
            uint32_t colour = GroundColour(ground, origin, cx, cy);
            bool     visible = (bits[cy * ROW_WORDS + (cx >> 5)] >> (cx & 31)) & 1;
            texels[y * SIDE + x] = visible ? colour : Dimmed(colour);
        }
    }
    DrawCamera(texels, camera, forward);
}

// The picture's texture and its quad (corner (0, 0) takes the picture's
// lower left); later refreshes copy the texels into the texture.
void Upload(Picture* p) {
    const uint32_t dims[2] = {SIDE, SIDE};
    if (p->texture) {
        const GrPicture picture = {p->texels.data(), GR_FORMAT_ARGB8888, SIDE, SIDE, SIDE * 4};
        const uint32_t  point[2] = {0, 0}, rect[4] = {0, 0, SIDE, SIDE};
        GrTextureBlt(p->texture, point, nullptr, &picture, rect, 0, 0);
        return;
    }
    ImgLevel levels[2] = {(ImgLevel)p->texels.data(), nullptr};
    p->texture = GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1,
                                 GR_TEXTURE_NO_MIP_LEVELS | GR_TEXTURE_ENABLE_MODIFICATION);
    if (!p->texture)
        return;
    uint32_t    op = 0;
    HGrMaterial material = GrMaterialCreate(1, &p->texture, &op, nullptr, nullptr, nullptr,
                                            GR_MATERIAL_DISABLE_CULLING, 0);
    const float unit[4] = {0, 0, 1, 1};
    p->model = material ? GrBuildQuadModel(unit, 0, 1, material) : nullptr;
    HandleCloseSafe(material);
}

// A screen point (normalised, y up) just past the near plane of the
// current camera.
MathVec3 NearPoint(float x, float y) {
    GrVec3 near = GrTransformScreenToWorld(x, y, false), far = GrTransformScreenToWorld(x, y, true);
    return {near.x + (far.x - near.x) * NEAR_STEP, near.y + (far.y - near.y) * NEAR_STEP,
            near.z + (far.z - near.z) * NEAR_STEP};
}

// The quad's transform: the unit square onto its place on the screen,
// square in pixels.
void Place(HGrModel model, uint32_t picture) {
    float tangents[2];
    GrTransformGetFovTangents(tangents);
    float    side = SCREEN_SIDE * tangents[1] / tangents[0], x0 = SCREEN_LEFT + picture * (side + SCREEN_GAP);
    MathVec3 origin = NearPoint(x0, SCREEN_BOTTOM), right = NearPoint(x0 + side, SCREEN_BOTTOM),
             top = NearPoint(x0, SCREEN_BOTTOM + SCREEN_SIDE);
    MathVec3 a = {right.x - origin.x, right.y - origin.y, right.z - origin.z};
    MathVec3 b = {top.x - origin.x, top.y - origin.y, top.z - origin.z};
    MathVec3 n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    float    scale = sqrtf(n.x * n.x + n.y * n.y + n.z * n.z);
    scale = scale > 0 ? sqrtf(scale) / scale : 0;
    const float rows[3][4] = {{a.x, b.x, n.x * scale, origin.x},
                              {a.y, b.y, n.y * scale, origin.y},
                              {a.z, b.z, n.z * scale, origin.z}};
    GrMatrix    matrix;
    GrMatrixSetRows(&matrix, rows[0], rows[1], rows[2]);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &matrix);
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

}  // namespace

void MapVisDebugRefresh(const MapData* map, const MathVec3& forward) {
    for (uint32_t t = 0; t < MAP_VIS_TYPES; ++t) {
        Picture& p = s_pictures[t];
        p.texels.resize(SIDE * SIDE);
        Draw(map, t, forward, p.texels.data());
        if (GrDeviceHasDefault())
            Upload(&p);
    }
}

void MapVisDebugAddModel(const MapData* map, uint32_t picture, TArray<HGrModel>* models) {
    ASSERT(picture < MAP_VIS_TYPES);
    HGrModel model = s_pictures[picture].model;
    if (!model || (picture == 1 && !(map->renderFlags & MAP_RENDER_WATER)))
        return;
    Place(model, picture);
    models->Add(model);
    if (picture == 1)
        GrModelArrayCaptureTransforms(1, &model);
}

void MapVisDebugRelease() {
    for (Picture& p : s_pictures) {
        HandleCloseSafe(p.model);
        HandleCloseSafe(p.texture);
        p = Picture{};
    }
}

const uint32_t* MapVisDebugPictureForTest(uint32_t visType) {
    ASSERT(visType < MAP_VIS_TYPES);
    return s_pictures[visType].texels.empty() ? nullptr : s_pictures[visType].texels.data();
}

HGrModel MapVisDebugModelForTest(uint32_t visType) {
    ASSERT(visType < MAP_VIS_TYPES);
    return s_pictures[visType].model;
}
