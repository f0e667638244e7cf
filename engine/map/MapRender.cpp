// The map's render passes: which layers add their models to a frame, in
// which order, the occluders handed to the graphics culling, the clear
// colour of a frame, the one-off view of the loading screen and the path
// texture. Layers that the map does not hold are passed over.
#include "engine/map/Map.h"
#include "base/rtl/Array.h"
#include "base/rtl/Prop.h"
#include "engine/map/services/MapData.h"
#include "engine/map/MapOverlay.h"
#include "engine/map/services/MapVis.h"
#include "engine/map/occluders/Occluders.h"
#include "engine/gr/GrDdi.h"
#include "engine/gr/img/Img.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/map/environment/Env.h"
#include "engine/map/mapwater/MapWater.h"
#include "engine/map/path/Path.h"
#include "engine/map/props/Props.h"
#include "engine/map/shore/Shore.h"
#include "engine/map/terrain/Terrain.h"
#include "engine/map/zones/Zones.h"
#include "engine/model/Model.h"
#include "engine/services/postproc/PostProc.h"

namespace {

MapData* RenderMap() {
    MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
    ASSERT(map);
    return map;
}

// The occluders within reach of the eye, to the graphics culling.
void SetOccluders(MapData* map) {
    if (!map->occluders)
        return;
    TArray<MathVec3> points;
    uint32_t         count = 0;
    OccludersGetPlanes(map->occluders, map->eye, &points, &count);
    GrTransformStateSetOccluders(count, (const GrVec3(*)[4])points.Ptr());
}

// The sky around a camera at the origin at the eye's height, and the water
// surface under it (a disc about the eye), lit by the sun's light zone; their
// transforms are bound here.
void RenderSky(MapData* map, TArray<HGrModel>* models) {
    const MathVec3& eye = map->eye;
    const MathVec3& target = map->target;
    MathVec3        up;
    MathNormalize(&up, map->up);
    if (!(map->viewFlags & MAP_VIEW_CAMERA_SET) || (up.x == 0 && up.y == 0 && up.z == 0))
        return;
    uint32_t first = models->Count();
    // A look-at composes with the view in force: the sky's camera replaces it.
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, {0, 0, eye.z}, {target.x - eye.x, target.y - eye.y, target.z},
                      {up.x, up.y, up.z});
    EnvRender(map->environment, eye, models);
    if (map->water && (map->renderFlags & MAP_RENDER_WATER))
        WaterRender(map->water, models);
    uint32_t added = models->Count() - first;
    if (added) {
        GrModelArrayCaptureTransforms(added, models->Ptr() + first);
        EnvSelectLightZone(map->environment, 2);
        GrModelArraySetDefaultLightZone(added, models->Ptr() + first);
        EnvSelectLightZone(map->environment, 0);
    }
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
}

// The ground cover sways with the environment's wind.
float ZonesSway(const MapData* map) { return map->environment ? EnvGetWindFactor(map->environment) : 1.0f; }

}  // namespace

static MathVec3 Mirrored(const MathVec3& p, float w) { return {p.x, p.y, w - (p.z - w)}; }

void MapRenderReflection(float elapsed, uint32_t count, const HGrModel* extra) {
    MapData* map = RenderMap();
    // The reflection is drawn into the water surface, which the environment
    // reports; without it there is nothing to reflect into.
    if (!(map->renderFlags & MAP_RENDER_WATER) || !map->environment || !map->water ||
        !EnvGetWaterState(map->environment) || !(map->viewFlags & MAP_VIEW_CAMERA_SET))
        return;
    float    w = WaterGetLevel(map->water);
    uint32_t flags = EnvGetWaterFlags(map->environment), preference = MapGetPref(1);
    MathVec3 eye = Mirrored(map->eye, w), target = Mirrored(map->target, w);
    MathVec3 direction = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
    // Up is -z; a view straight up or down takes the camera's own up instead,
    // as -z along the view gives no camera at all.
    GrVec3 up = {0, 0, -1};
    if (direction.x == 0 && direction.y == 0)
        up = {map->up.x, map->up.y, -map->up.z};
    // The mirrored camera replaces the frame's view (a look-at composes with
    // the view in force), and so does the sky's after it.
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, {eye.x, eye.y, eye.z}, {target.x, target.y, target.z}, up);
    ModelSetView({eye.x, eye.y, eye.z}, {direction.x, direction.y, direction.z});
    TArray<HGrModel> models;
    if (preference > 1) {
        if (count && ((flags & 0x1) || preference == 3))
            for (uint32_t i = 0; i < count; ++i)
                models.Add(extra[i]);
        if (((flags & 0x2) || preference == 3) && map->props)
            PropsRender(map->props, true, elapsed, map->viewCounter, &models, nullptr);
        if (((flags & 0x2) || preference == 3) && map->zones)
            ZonesRender(map->zones, 1, elapsed, ZonesSway(map), map->viewCounter, &models);
    }
    if (((preference > 0 && (flags & 0x4)) || preference == 3) && map->terrain)
        TerrainCollectModels(map->terrain, &models);
    SetOccluders(map);
    GrModelArrayCaptureTransforms(models.Count(), models.Ptr());
    uint32_t first = models.Count();
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, {0, 0, eye.z}, {direction.x, direction.y, target.z}, up);
    EnvRender(map->environment, eye, &models);
    if (models.Count() > first)
        GrModelArrayCaptureTransforms(models.Count() - first, models.Ptr() + first);
    WaterRenderReflection(map->water, models.Count(), models.Ptr());
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
}

void MapRender(float elapsed, TArray<HGrModel>* models, TArray<HGrModel>* second, uint32_t* clear,
               uint32_t* clearColor) {
    ASSERT(models && "models");
    ASSERT((!clear || clearColor) && "!clear || clearColor");
    MapData* map = RenderMap();
    float    wind = ZonesSway(map);
    if (map->props)
        PropsRender(map->props, false, elapsed, map->viewCounter, models, second);
    if (map->zones)
        ZonesRender(map->zones, 0, elapsed, wind, map->viewCounter, models);
    if (map->renderFlags & MAP_RENDER_OVERLAYS)
        MapOverlaysRender(map, elapsed, models);
    if (map->terrain)
        TerrainCollectModels(map->terrain, models);
    if ((map->renderFlags & MAP_RENDER_WATER) && map->shore)
        ShoreRender(map->shore, models);
    bool debugView = MapGetPref(0) == 1;
    if (debugView)
        MapVisDebugAddModel(map, 0, models);
    if (map->path)
        PathAddDebugModel(map->path, models);
    if (map->occluders)
        OccludersAddDisplayModels(map->occluders, models);
    SetOccluders(map);
    GrModelArrayCaptureTransforms(models->Count(), models->Ptr());
    if (second && second->Count())
        GrModelArrayCaptureTransforms(second->Count(), second->Ptr());
    if (map->environment)
        RenderSky(map, models);
    if (debugView)
        MapVisDebugAddModel(map, 1, models);
    // Over visible water the frame clears to the fog's colour.
    if (clear) {
        *clear = (map->renderFlags & MAP_RENDER_WATER) && map->environment ? 1 : 0;
        if (*clear) {
            uint8_t fog[3];
            EnvGetFogColor(map->environment, fog);
            *clearColor = EnvColourWord(fog, 0xFF);
        }
    }
}

void MapRenderView(const MathVec3& eye, const MathVec3& target, const MathVec3& up, HGrTexture renderTarget) {
    MapData* map = RenderMap();
    MathVec3 keptEye = map->eye, keptTarget = map->target, keptUp = map->up;
    map->viewFlags &= ~MAP_VIEW_CAMERA_SET;
    MathVec3 forward;
    MapSetCamera(0, eye, target, up, &forward);
    ModelSuspendAnimation(1);
    ModelSetOffscreenView(1);
    MapRenderReflection(0, 0, nullptr);
    ModelSetView({eye.x, eye.y, eye.z}, {forward.x, forward.y, forward.z});
    uint32_t         flags = map->renderFlags;
    TArray<HGrModel> models;
    uint32_t         clear = 0, clearColor = 0;
    map->renderFlags &= ~MAP_RENDER_OVERLAYS;
    MapRender(0, &models, nullptr, &clear, &clearColor);
    map->renderFlags = flags;
    ModelSuspendAnimation(0);
    ModelSetOffscreenView(0);
    if (GrDeviceHasDefault()) {
        if (renderTarget) {
            GrDeviceSetRenderTarget(nullptr, renderTarget, 1);
            GrDeviceClear(nullptr, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, clearColor);
            GrDeviceRenderModels(nullptr, models.Count(), models.Ptr(), 0);
            GrDeviceFlush(nullptr);
            GrDeviceSetRenderTarget(nullptr, nullptr, 1);
        } else {
            PostProcRenderScene(&models, nullptr, clear, &clearColor);
        }
    }
    map->viewFlags &= ~MAP_VIEW_CAMERA_SET;
    MapSetCamera(0, keptEye, keptTarget, keptUp, &forward);
}

void MapBuildPathTexture(const uint32_t srcDims[2], const uint8_t* tiles, uint32_t dstDims[2],
                         TArray<uint16_t>* texels) {
    uint32_t w = 1, h = 1;
    while (w < srcDims[0])
        w *= 2;
    while (h < srcDims[1])
        h *= 2;
    w = w < h ? h : w;
    dstDims[0] = w, dstDims[1] = h;
    ASSERT(dstDims[0] >= srcDims[0] && dstDims[1] >= srcDims[1] && "dstDims.x >= srcDims.x && dstDims.y >= srcDims.y");
    texels->SetCount(w * h);
    if (w == srcDims[0] && h == srcDims[1]) {
        for (uint32_t i = 0; i < w * h; ++i)
            (*texels)[i] = tiles[i] ? 0x7800 : 0;
        return;
    }
    // Each texel: the share of its area over walkable tiles, in 256ths.
    double sx = (double)srcDims[0] / w, sy = (double)srcDims[1] / h;
    for (uint32_t y = 0; y < h; ++y) {
        double y0 = y * sy, y1 = y0 + sy;
        for (uint32_t x = 0; x < w; ++x) {
            double x0 = x * sx, x1 = x0 + sx, covered = 0;
            for (uint32_t ty = (uint32_t)y0; ty < srcDims[1] && ty < y1; ++ty) {
                double oy = (ty + 1 < y1 ? ty + 1 : y1) - (ty > y0 ? ty : y0);
                for (uint32_t tx = (uint32_t)x0; tx < srcDims[0] && tx < x1; ++tx) {
                    if (!tiles[ty * srcDims[0] + tx])
                        continue;
                    covered += ((tx + 1 < x1 ? tx + 1 : x1) - (tx > x0 ? tx : x0)) * oy;
                }
            }
            uint32_t total = (uint32_t)(covered / (sx * sy) * 256 + 0.5);
            (*texels)[y * w + x] = (uint16_t)(((total * 15 + 128) >> 8) << 11);
        }
    }
}

void MapTogglePathTexture() {
    MapData* map = RenderMap();
    if (!map->terrain)
        return;
    if (map->pathTexture) {
        map->pathTexture = 0;
        TerrainSetDisplayMode(map->terrain, 0);
        return;
    }
    if (!map->path)
        return;
    float           rect[4] = {map->params.x0, map->params.y0, map->params.x1, map->params.y1};
    uint32_t        srcDims[2] = {0, 0}, dstDims[2];
    TArray<uint8_t> tiles;
    PathGetTileMap(map->path, rect, srcDims, &tiles);
    if (!srcDims[0] || !srcDims[1] || tiles.Count() < srcDims[0] * srcDims[1])
        return;
    TArray<uint16_t> texels;
    MapBuildPathTexture(srcDims, tiles.Ptr(), dstDims, &texels);
    uint8_t*   levels[2] = {(uint8_t*)texels.Ptr(), nullptr};
    HGrTexture texture = GrTextureCreate(levels, GR_FORMAT_RGB565, dstDims, 1, 0);
    TerrainSetOverlayTexture(map->terrain, texture);
    HandleCloseSafe(texture);
    map->pathTexture = 1;
    TerrainSetDisplayMode(map->terrain, 1);
}
