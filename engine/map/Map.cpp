// The map interface over the current thread's map.
#include "engine/map/Map.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "engine/event/Event.h"
#include "engine/gr/Gr.h"
#include "engine/map/services/MapData.h"
#include "engine/map/MapNav.h"
#include "engine/map/services/MapNavLayers.h"
#include "engine/map/MapOverlay.h"
#include "engine/map/services/MapVis.h"
#include "engine/map/cubemap/CubeMap.h"
#include "engine/map/environment/Env.h"
#include "engine/map/mapwater/MapWater.h"
#include "engine/map/shore/Shore.h"
#include "engine/map/navengine/PeApi.h"
#include "engine/map/occluders/Occluders.h"
#include "engine/map/props/Props.h"
#include "engine/map/sound/MapSound.h"
#include "engine/map/terrain/Terrain.h"
#include "engine/map/zones/Zones.h"
#include "engine/model/Model.h"
#include "engine/sound/Snd.h"

#include <algorithm>
#include <cmath>

// Process-wide preferences, kept across maps.
struct MapPrefs {
    // At 1, MapSetCamera refreshes the visibility debug data at the end of its update.
    uint32_t debugView;
    uint32_t reflections;
    // The state last applied, which lets SetHighDetail ignore a repeated request.
    bool     highDetail;
};
static MapPrefs s_prefs = {0, 2, false};

// The last forward vector of the camera, kept for a camera whose eye and
// target meet (no direction of its own).
static MathVec3 s_lastForward = {0, 1, 0};

// Null without a map; for the callers that must also work then.
static MapData* Current() { return (MapData*)PropGetValue(PROP_SLOT_MAP); }

// For operations that need a map: the same slot, with its absence treated as a caller's error.
static MapData* Map() {
    MapData* map = Current();
    ASSERT(map);
    return map;
}

// False comes back only for a null filename or when even the default map can't be made, and the
// previous map then stays in the slot. While the new map loads, Current() still answers with the
// old one, so load code must work on the map it is handed.
bool MapLoad(const wchar_t* filename, MapProgressProc callback, uintptr_t user) {
    ASSERT(filename);
    if (!filename)
        return false;
    MsProgress progress(callback, user);
    MapVisReset();
    MapData*   map = MapLoadFile(filename, MAP_TYPE_CLIENT, nullptr, &progress);
    // A failed load is not an error for the caller: a default map takes its place and the result
    // is still true.
    if (!map) {
        if (!EventIsPlayback())
            LogMsg(2, "Creating default map");
        progress.Rewind();
        map = MapDataCreate(MAP_TYPE_CLIENT, MAP_DEFAULT_DIMS, MAP_DEFAULT_DIMS, &progress);
        ASSERT(map);
        if (!map)
            return false;
    }
    // Reached only with a new map in hand, so a failure above never costs the old one.
    if (MapData* old = Current())
        MapDataDestroy(old);
    PropSetValue(PROP_SLOT_MAP, map);
    return true;
}

// Works without a map too: the debug data and the sounds are released either way, and a second
// call finds the slot empty.
void MapDestroy() {
    MapVisDebugRelease();
    SndStopAll(500);
    if (MapData* map = Current()) {
        MapDataDestroy(map);
        PropSetValue(PROP_SLOT_MAP, nullptr);
    }
}

bool MapIsCreated() { return Current() != nullptr; }

void     MapSetId(uint32_t id) { Map()->id = id; }
uint32_t MapGetId() { return Map()->id; }

// Works on the archive file alone; the current map is neither needed nor changed.
bool MapBloatArchiveFile(uint32_t fileId, uint32_t bytes, const void* data, TArray<uint8_t>* buffer,
                         MapProgressProc callback, uintptr_t user) {
    MsProgress      progress(callback, user);
    TArray<uint8_t> scratch;
    return MapBloatFile(fileId, MAP_TYPE_CLIENT, bytes, data, buffer ? buffer : &scratch, &progress);
}

// Puts the layers into their cinematic state; MapEndCinematic is the counterpart and has to
// follow, or the props and zones stay without their fades.
void MapBeginCinematic() {
    MapData* map = Map();
    // Read by MapSetCamera, which then leaves the sound listener at the eye.
    map->cinematic = 1;
    if (map->terrain)
        TerrainSetBudget(map->terrain, 1);
    if (map->props)
        PropsEnableFade(map->props, false);
    if (map->zones)
        ZonesEnableFade(map->zones, false);
    MapSoundEnable(map->sound, false, true);
}

// Tolerates an absent map, since the map may be destroyed while a cinematic runs.
void MapEndCinematic() {
    MapData* map = Current();
    if (!map)
        return;
    map->cinematic = 0;
    if (map->props)
        PropsEnableFade(map->props, true);
    if (map->zones)
        ZonesEnableFade(map->zones, true);
    MapSoundEnable(map->sound, true, true);
    if (map->terrain) {
        // The budget goes back to 0, not to what MapUpdateTerrain had set before. Updates are
        // turned on as well, which undoes a MapSetTerrainUpdatesEnabled(false) made during the
        // cinematic.
        TerrainSetBudget(map->terrain, 0);
        TerrainSetUpdatesEnabled(map->terrain, true);
    }
}

// The ground is lit by the blended sun and ambient light.
static void SetTerrainLight(const Environment* env) {
    EnvLightGroup group;
    EnvGetLight(env, 0, &group);
    TerrainSetLightConstants(EnvColourWord(group.light.sunColour), group.light.sunIntensity,
                             EnvColourWord(group.light.ambientColour), group.light.ambientIntensity,
                             EnvGetSunDirection(env));
}

// The shore is lit by the blended sun over the ambient light.
static void SetShoreLight(const Environment* env, MapShore* shore) {
    EnvLightGroup group;
    EnvGetLight(env, 0, &group);
    ShoreSetLight(shore, EnvGetSunDirection(env), group.light.sunColour, group.light.sunIntensity,
                  group.light.ambientColour, group.light.ambientIntensity);
}

// The level the shore's strips sit at: the environment's water height.
static float MapShoreWaterHeight(const MapData* map) {
    // Without an environment the strips sit at height 0.
    return map->environment ? EnvGetWaterHeight(map->environment) : 0.0f;
}

// Exact comparison without a tolerance: the smallest change counts as a move, and so does a NaN,
// which equals nothing.
static bool SameVector(const MathVec3& a, const MathVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

void MapGetCamera(MathVec3* eye, MathVec3* target, MathVec3* up) {
    const MapData* map = Map();
    *eye    = map->eye;
    *target = map->target;
    *up     = map->up;
}

// Feeds one camera to the layers in a fixed order: environment first, then shore, visibility,
// lights, terrain, props, zones and the sound listener. Later steps read what earlier ones
// produced, and the two view flags tell the first update of a map from the rest. The eye, target
// and up are stored near the end, so until then the map still holds the previous camera.
void MapSetCamera(float elapsed, const MathVec3& eye, const MathVec3& target, const MathVec3& up, MathVec3* forward) {
    MapData* map = Map();
    ++map->viewCounter;
    MapSoundUpdate(map->sound, target);
    MathVec3 view = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
    float    length = sqrtf(view.x * view.x + view.y * view.y + view.z * view.z);
    // Guards the division. Eye (0, 0, 0) and target (3, 4, 0) give length 5 and forward (0.6, 0.8,
    // 0); length 0 keeps the former direction.
    if (length > 0)
        s_lastForward = {view.x / length, view.y / length, view.z / length};
    *forward = s_lastForward;
    // Comes before the reads of water height, light and draw distance below, so that they see this
    // frame's environment.
    if (map->environment)
        EnvUpdate(map->environment, map->water, elapsed, target, *forward);
    if (map->shore)
        ShoreUpdate(map->shore, elapsed, MapShoreWaterHeight(map), eye);
    // Visibility needs the view's frustum, which a device gives; without the
    // environment there is no water to reflect.
    bool visRebuilt = false;
    if (GrDeviceHasDefault()) {
        bool  reflection = false;
        // The height is negated for the visibility, so 50 is passed as -50. The infinite value
        // stands for no water plane.
        float waterPlane = map->environment ? -EnvGetWaterHeight(map->environment) : HUGE_VALF;
        MapVisUpdate(map, eye, waterPlane, &visRebuilt, &reflection);
        // A new map starts with this bit set, and without a device the block is skipped, so the
        // bit then keeps its last value.
        if (reflection)
            map->renderFlags |= MAP_RENDER_WATER;
        else
            map->renderFlags &= ~MAP_RENDER_WATER;
    }
    // On a map's first update everything is made visible, whatever the visibility update above
    // found.
    if (!(map->viewFlags & MAP_VIEW_CAMERA_SET))
        MapVisSetAllVisible();
    // Done once per map; the flag is set even without a device, so a device that appears later
    // does not bring the call back.
    if (!(map->viewFlags & MAP_VIEW_PRESENTED)) {
        if (GrDeviceHasDefault())
            GrDevicePresent(nullptr);
        map->viewFlags |= MAP_VIEW_PRESENTED;
    }
    if (map->environment && map->terrain)
        SetTerrainLight(map->environment);
    if (map->environment && map->shore)
        SetShoreLight(map->environment, map->shore);
    // The last argument is false only when a camera was set before and the visibility was rebuilt
    // in this call. A map's first update therefore passes true.
    if (map->terrain)
        TerrainUpdateView(map->terrain, eye, target, !((map->viewFlags & MAP_VIEW_CAMERA_SET) && visRebuilt));
    // The props gather as far as the fog lets the eye see.
    if (map->props)
        PropsSetView(map->props, eye, target, map->environment ? EnvGetDrawDistance(map->environment) : HUGE_VALF);
    // The visibility's bit maps follow the frame's view every update, also
    // when the eye and the target stay: the zones list again from them.
    if (map->zones) {
        // Without a device the visibility is not updated, so only the first camera makes the zones
        // list again.
        if (GrDeviceHasDefault() || !(map->viewFlags & MAP_VIEW_CAMERA_SET))
            ZonesInvalidateView(map->zones);
        ZonesSetView(map->zones, eye, target);
    }
    MathVec3 listener = eye;
    // Outside cinematics the listener stays within 360 units of the target. With the eye 1000
    // units away it moves 640 units along the view; at 360 or nearer it stays at the eye. A length
    // above 360 also means that forward was computed in this call.
    if (!map->cinematic && length > 360) {
        listener = {target.x - forward->x * 360, target.y - forward->y * 360, target.z - forward->z * 360};
    }
    SndSetListener({listener.x, listener.y, listener.z}, {forward->x, forward->y, forward->z});
    // The overlays hear only of real changes, and the new camera is stored first so that they find
    // it in the map.
    if (!SameVector(eye, map->eye) || !SameVector(target, map->target) || !SameVector(up, map->up)) {
        map->eye = eye;
        map->target = target;
        map->up = up;
        MapOverlaysCameraMoved(map);
    }
    // Set only here, because the tests above use the flag to recognise the first update; setting
    // it earlier would skip their first-time branches.
    map->viewFlags |= MAP_VIEW_CAMERA_SET;
    if (s_prefs.debugView == 1)
        MapVisDebugRefresh(map, *forward);
}

// Ignored on a map without an environment, as are the fireworks and light zone calls below.
void MapEnvFade(uint32_t tag, uint32_t kind, float seconds) {
    if (MapData* map = Map(); map->environment)
        EnvFade(map->environment, tag, kind, seconds);
}

void MapFireworksStart(const wchar_t* texture0, const wchar_t* texture1, const wchar_t* texture2,
                       const wchar_t* texture3, const wchar_t* skyTexture, const wchar_t* sound, uint32_t mode) {
    // The array lives only for the duration of the call.
    const wchar_t* const textures[4] = {texture0, texture1, texture2, texture3};
    if (MapData* map = Map(); map->environment)
        EnvFireworksStart(map->environment, textures, skyTexture, sound, mode);
}

void MapFireworksStop() {
    if (MapData* map = Map(); map->environment)
        EnvFireworksStop(map->environment);
}

// Needs an environment, unlike the calls around it, because there is no neutral light to hand out.
// For a type other than 0 or 1 nothing is written to out.
void MapGetLight(uint32_t type, EnvLightGroup* out) {
    MapData* map = Map();
    ASSERT(map->environment);
    switch (type) {
        case 0:
        case 1: EnvGetLight(map->environment, type, out); return;
        default: ASSERT_NO_CASE(type);
    }
}

void MapSelectLightZone(uint32_t zone) {
    if (MapData* map = Map(); map->environment)
        EnvSelectLightZone(map->environment, zone);
}

// Lasts until the next setter: beginning a cinematic overwrites the budget with 1, ending it with
// 0.
void MapUpdateTerrain(uint32_t budget) {
    if (MapData* map = Map(); map->terrain)
        TerrainSetBudget(map->terrain, budget);
}

void MapSetTerrainUpdatesEnabled(bool enabled) {
    if (MapData* map = Map(); map->terrain)
        TerrainSetUpdatesEnabled(map->terrain, enabled);
}

void MapGetRect(float rect[4]) {
    const MapParams& p = Map()->params;
    rect[0] = p.x0, rect[1] = p.y0, rect[2] = p.x1, rect[3] = p.y1;
}

// Read from the water surface layer, whereas the camera update takes the environment's height for
// the shore and the visibility. The two need not agree when one of the layers is absent.
float MapGetWaterHeight() {
    const MapData* map = Map();
    return map->water ? WaterGetLevel(map->water) : 0;
}

int32_t MapGetWaterType() {
    const MapData* map = Map();
    return map->environment ? EnvGetWaterType(map->environment) : 0;
}

HGrTextureCube MapGetCubeMap(const MathVec3& position) {
    MapData* map = Map();
    return map->cubeMap ? CubeMapGetNearest(map->cubeMap, position) : nullptr;
}

HGrTextureCube MapGetCubeMapTexture(uint32_t which) {
    const MapData* map = Current();
    return map ? CubeMapGetGlobal(map->cubeMap, which) : nullptr;
}

bool MapHasWater() {
    // The first test keeps Map() from asserting when there is no map.
    return MapIsCreated() && Map()->water;
}

void MapGetElementDims(uint32_t element, MathVec2* dims) {
    // Called only for its assertion; the sizes are constants, 32 cells of 96 making one chunk of
    // 3072.
    Map();
    switch (element) {
        case 0: *dims = {3072, 3072}; return;
        case 1: *dims = {96, 96}; return;
    }
    *dims = {0, 0};
    // Values 0 and 1 have returned above, so whatever gets here fails the check, with zero dims
    // already written.
    ASSERT(element < MAP_ELEMENTS);
}

void MapGetMissionView(MathVec3* eye, MathVec3* target) { MapMissionGetView(&Map()->mission, eye, target); }

const MapStartPoint* MapGetStartPoint(uint32_t type, uint32_t index) {
    return MapMissionGetStart(&Map()->mission, type, index);
}

uint32_t MapGetStartPointCount(uint32_t type) { return MapMissionGetStartCount(&Map()->mission, type); }

// Shared by the queries that can't answer without ground; the optional terrain calls test
// map->terrain themselves instead.
static ITerrain::Terrain* Terrain() {
    ITerrain::Terrain* terrain = Map()->terrain;
    ASSERT(terrain);
    return terrain;
}

void MapGetVertexBounds(ITerrain::Rect* rect) {
    // A grid has one more vertex than tiles along a side: dims of 32 x 64 give {0, 0, 33, 65}.
    ITerrain::Dims dims = TerrainGetDims(Terrain());
    *rect = {0, 0, dims.x + 1, dims.y + 1};
}

void MapHeightIterInit(ITerrain::CTileMapIter<float>* iter, const ITerrain::Rect& vertexRect) {
    TerrainHeightIterInit(iter, Terrain(), vertexRect);
}

void MapTileIterInit(ITerrain::CTileMapIter<uint8_t>* iter, const ITerrain::Rect& vertexRect) {
    TerrainTileIterInit(iter, Terrain(), vertexRect);
}

const uint32_t* MapGetTileSurfaces(uint32_t* count) { return TerrainGetTileSurfaces(Terrain(), count); }

// Preference 2 is held by the terrain and asked from there; 0 and 1 are kept here. Preference 3
// has no case, so it can be set but not read.
uint32_t MapGetPref(uint32_t pref) {
    switch (pref) {
        case 0: return s_prefs.debugView;
        case 1: return s_prefs.reflections;
        case 2: return TerrainGetPref(2);
        default: ASSERT_NO_CASE(pref);
    }
}

// The high-detail mode: the terrain's view and detail reach further and models
// animate at full rate.
static void SetHighDetail(bool on) {
    // The setters below run only on a change, not each time the preference is written.
    if (on == s_prefs.highDetail)
        return;
    s_prefs.highDetail = on;
    EnvSetFogScale(on ? 1.55f : 1.0f);
    ZonesSetDetail(on ? 2 : 1);
    PropsSetDetail(on ? 2 : 1);
    // The preference may be set before a map exists, so the terrain pointer can be null here while
    // the other scales are still set.
    MapData* map = Current();
    TerrainSetViewScale(on ? 2 : 1);
    TerrainSetLodScale(map ? map->terrain : nullptr, on ? 10.0f : 1.0f);
    ModelForceFullAnimRate(on);
    ModelSuspendAnimation(on);
}

// Storing is separate from applying: the debug view shows at the next camera update, and terrain
// values reach a loaded map through MapApplyPrefs. High detail acts at once.
void MapSetPref(uint32_t pref, uint32_t value) {
    switch (pref) {
        case 0: s_prefs.debugView = value; break;
        case 1:
            s_prefs.reflections = value;
            TerrainSetPref(1, value);
            break;
        case 2: TerrainSetPref(2, value); break;
        case 3: SetHighDetail(value != 0); break;
        default: ASSERT_NO_CASE(pref);
    }
}

void MapApplyPrefs() {
    if (MapData* map = Current(); map && map->terrain)
        TerrainApplyPrefs(map->terrain);
}

void MapToggleTerrainGrid() {
    if (MapData* map = Map(); map->terrain)
        TerrainToggleGrid(map->terrain);
}

void MapToggleVisDebug() {
    // Only asserts that a map exists; the result is not needed.
    Map();
    MapVisToggleData();
}

void MapShowOcclusionPlanes() {
    Map();
    OccludersShowPlanes();
}

// Answers from the navigation mesh when there is one, otherwise from the terrain, and then from a
// prop layer if the point's plane is not 0. Both outputs may be null. Up is -z, so a smaller
// altitude is higher. A false result still writes an altitude: 0, or the ground's when only the
// prop lookup failed.
bool MapQueryAltitude(const PathPoint& point, float radius, float* altitude, float normal[3]) {
    MapData* map = Map();
    // With a mesh the answer is final: the radius, the plane and the terrain play no part.
    if (map->navEngine && PeHasMesh(map->navEngine)) {
        if (normal)
            normal[0] = 0, normal[1] = 0, normal[2] = -1;
        float value = 0;
        bool  found = PeQueryAltitude(map->navEngine, {point.x, point.y}, &value);
        if (altitude)
            *altitude = found ? value : 0;
        return found;
    }
    const MapParams& p = map->params;
    float            x = point.x, y = point.y;
    // Written as a negated inside test, so a NaN coordinate counts as outside and gets logged.
    if (!(x >= p.x0 && x <= p.x1 && y >= p.y0 && y <= p.y1)) {
        LogMsg(2, "MapQueryAltitude() invalid params point=(%f,%f,%u) mapRect=(%f,%f,%f,%f)", x, y, point.plane,
               p.x0, p.y0, p.x1, p.y1);
        // A point outside is moved to a spot just inside the edge instead of being refused. On a
        // map from 0 to 3072, x = -5 becomes 1 and x = 4000 becomes 3071. The margin shrinks with
        // a map narrower than 1.
        float mx = std::min(1.0f, p.x1 - p.x0), my = std::min(1.0f, p.y1 - p.y0);
        if (x <= p.x0 + mx)
            x = p.x0 + mx;
        if (x >= p.x1 - mx)
            x = p.x1 - mx;
        if (y <= p.y0 + my)
            y = p.y0 + my;
        if (y >= p.y1 - my)
            y = p.y1 - my;
    }
    bool  found = false;
    float ground = 0;
    if (map->terrain)
        found = TerrainQueryAltitude(map->terrain, MathCircle{x, y, radius}, &ground, normal);
    // Discards whatever a failed query may have left in ground.
    if (!found)
        ground = 0;
    // Written before the prop lookup, so the early returns below leave the ground's altitude as
    // the answer.
    if (altitude)
        *altitude = ground;
    // Plane 0 is the ground itself, and the terrain's normal stands.
    if (!point.plane)
        return found;
    // On a prop plane the slope of the ground beneath means nothing, so the normal becomes
    // straight up.
    if (normal)
        normal[0] = 0, normal[1] = 0, normal[2] = -1;
    // A prop layer's plane: the layer answers through the props layer; until
    // the props layer is in the program the ground answers for it.
    const MapNavLayers* layers = MapGetNavLayers();
    // The altitude test also protects the write through the pointer below.
    if (!altitude || !layers || !layers->propsQueryAltitude || !map->path)
        return found;
    uint32_t prop = 0, layer = 0;
    float    value = 0;
    // The path turns the plane into a prop and a layer, which the props layer then measures at x,
    // y from the ground's height. The higher surface wins: ground -100 and prop -150 give -150.
    if (!PathGetProp(map->path, point.plane, &prop, &layer) ||
        !layers->propsQueryAltitude(map->props, prop, layer, {x, y, ground}, radius, &value))
        return false;
    *altitude = std::min(ground, value);
    return true;
}

// A failed query also reads as 0; callers that must tell it from real ground at 0 use
// MapQueryAltitude.
float MapGetAltitude(const PathPoint& point, float radius) {
    float altitude = 0;
    MapQueryAltitude(point, radius, &altitude, nullptr);
    return altitude;
}
