// Lights, light zones and the device light slots.
//
// Every light an item uses is uploaded into one of 32 device light slots
// (command 29 in queue 2) and the item carries the mask of its slots. Slots
// are reused least recently used first; a change of a light frees its slot to
// the front of that order so that the new data is uploaded at the next use,
// and a closed sub-frame forgets every owner. The slot table is shared by all
// devices (the program draws with one).
//
// A zone may keep its ranged omni lights in a grid of square cells over a
// world rectangle (side = tile count x 96); an item then visits only the
// cells under its bound. Tile counts other than 2, 4, 8, 16 or 32, empty or
// non-finite bounds and grids of 256 or more cells a side are refused with a
// log line and the zone keeps all its lights in its list. Rebuilding a zone's
// grid moves the lights of the old grid into the new one. A clone of a zone
// with a grid gets a grid over the same bounds.
#include "engine/gr/GrInt.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Math.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr float    UNATTENUATING_NEAR_DIST = std::numeric_limits<float>::infinity();
constexpr uint32_t BIT_COUNT = DDI_LIGHT_SLOTS;
constexpr uint32_t NO_SLOT = DDI_LIGHT_SLOTS;
constexpr uint32_t LIGHT_QUEUE = 2;
constexpr uint32_t GR_COUNTER_MAX_LIGHTS = 5;
}  // namespace

class CGrLight : public CRefObject {
public:
    ~CGrLight() override;
    bool IsOmni() const { return m_data.type == GR_LIGHT_OMNI; }

    CGrLightZone* m_zone = nullptr;
    DdiLight      m_data{};
    uint32_t      m_enabled = 1;
    uint32_t      m_slot = 0;
    bool          m_ownedByZone = false;  // a clone's light: the zone holds it, not the other way round
    std::vector<uint32_t> m_cells;        // grid cells holding the light
    uint32_t              m_queryStamp = 0xffffffff;
};

namespace {
// The cells of a zone's light grid; rows run from the top (bounds y1) down.
struct LightGrid {
    float                               bounds[4];
    float                               inverse;
    uint32_t                            dims[2];
    std::vector<std::vector<CGrLight*>> cells;
    uint32_t                            stamp = 0;

    // Cells {x0, y0, x1, y1} (x1, y1 exclusive) under a world rectangle;
    // false when it misses the bounds.
    bool CellRect(const float rect[4], uint32_t out[4]) const {
        const float ix0 = std::max(rect[0], bounds[0]), iy0 = std::max(rect[1], bounds[1]);
        const float ix1 = std::min(rect[2], bounds[2]), iy1 = std::min(rect[3], bounds[3]);
        if (!(ix0 < ix1 && iy0 < iy1))
            return false;
        const float f[4] = {std::floor((ix0 - bounds[0]) * inverse), std::floor((bounds[3] - iy1) * inverse),
                            std::ceil((ix1 - bounds[0]) * inverse), std::ceil((bounds[3] - iy0) * inverse)};
        for (uint32_t i = 0; i < 4; ++i)
            out[i] = (uint32_t)std::min(std::max(f[i], 0.0f), (float)dims[i & 1]);
        return out[0] < out[2] && out[1] < out[3];
    }
};
}  // namespace

class CGrLightZone : public CRefObject {
public:
    ~CGrLightZone() override;

    std::vector<CGrLight*> m_lights;  // directional lights first, then omni lights
    uint32_t               m_flags = 0;
    float                  m_bounds[4] = {};
    float                  m_tileSize = 0;
    LightGrid*             m_grid = nullptr;
};

namespace {

// Module state for the whole run. Zones are not held: a zone leaves these
// fields when it is destroyed.
struct {
    CGrLightZone* defaultZone;
    CGrLightZone* currentZone;
    uint32_t      ambient;
    uint32_t      frameMaxLights;
    CGrLight*     owner[DDI_LIGHT_SLOTS];
    uint8_t       order[DDI_LIGHT_SLOTS];  // least recently used first
    bool          orderReady;
} s_light;

uint8_t* Order() {
    if (!s_light.orderReady) {
        for (uint32_t i = 0; i < DDI_LIGHT_SLOTS; ++i)
            s_light.order[i] = (uint8_t)i;
        s_light.orderReady = true;
    }
    return s_light.order;
}

void MoveSlot(uint32_t slot, bool toMostRecent) {
    uint8_t* order = Order();
    uint8_t* at = std::find(order, order + DDI_LIGHT_SLOTS, (uint8_t)slot);
    if (toMostRecent)
        std::rotate(at, at + 1, order + DDI_LIGHT_SLOTS);
    else
        std::rotate(order, at, at + 1);
}

void ReleaseSlot(CGrLight* light) {
    ASSERT(light->m_slot < BIT_COUNT);
    if (s_light.owner[light->m_slot] != light)
        return;
    s_light.owner[light->m_slot] = nullptr;
    MoveSlot(light->m_slot, false);
}

void Unlink(CGrLight* light) {
    std::vector<CGrLight*>& list = light->m_zone->m_lights;
    list.erase(std::remove(list.begin(), list.end(), light), list.end());
}

void RemoveFromGrid(CGrLight* light) {
    LightGrid* grid = light->m_zone->m_grid;
    for (uint32_t cell : light->m_cells) {
        std::vector<CGrLight*>& tags = grid->cells[cell];
        tags.erase(std::remove(tags.begin(), tags.end(), light), tags.end());
    }
    light->m_cells.clear();
}

void Place(CGrLight* light) {
    Unlink(light);
    RemoveFromGrid(light);
    if (!light->m_enabled)
        return;
    LightGrid* grid = light->m_zone->m_grid;
    const DdiLight& d = light->m_data;
    if (grid && light->IsOmni() && std::isfinite(d.farDist)) {
        const float rect[4] = {d.vec[0] - d.farDist, d.vec[1] - d.farDist, d.vec[0] + d.farDist,
                               d.vec[1] + d.farDist};
        uint32_t cells[4];
        if (grid->CellRect(rect, cells)) {
            for (uint32_t y = cells[1]; y < cells[3]; ++y) {
                for (uint32_t x = cells[0]; x < cells[2]; ++x) {
                    light->m_cells.push_back(y * grid->dims[0] + x);
                    grid->cells[y * grid->dims[0] + x].push_back(light);
                }
            }
        }
        return;
    }
    std::vector<CGrLight*>& list = light->m_zone->m_lights;
    if (light->IsOmni())
        list.push_back(light);
    else
        list.insert(list.begin(), light);
}

void SetColor(float out[3], const uint32_t* color, float intensity) {
    for (uint32_t i = 0; i < 3; ++i)
        out[i] = (float)((*color >> (8 * i)) & 0xff) / 255.0f * intensity;
}

CGrLight* LightFrom(HGrLight light) {
    CGrLight* ptr = static_cast<CGrLight*>(HandleGetObject(light, HandleKey("grlt")));
    ASSERT(ptr);
    return ptr;
}

CGrLightZone* ZoneFrom(HGrLightZone zone) {
    return static_cast<CGrLightZone*>(HandleGetObject(zone, HandleKey("grlz")));
}

CGrLightZone* DefaultZone() {
    if (!s_light.defaultZone) {
        s_light.defaultZone = new CGrLightZone;
        if (!s_light.currentZone)
            s_light.currentZone = s_light.defaultZone;
    }
    return s_light.defaultZone;
}

CGrLight* LightCreate(CGrLightZone* zone, uint32_t type, const uint32_t* color, float intensity) {
    ASSERT(type < GR_LIGHTTYPES);
    ASSERT(zone);
    CGrLight* light = new CGrLight;
    light->m_data.type = type;
    SetColor(light->m_data.color, color, intensity);
    light->m_data.nearDist = UNATTENUATING_NEAR_DIST;
    light->m_data.farDist = UNATTENUATING_NEAR_DIST;
    light->m_zone = zone;
    zone->AddRef();
    ReleaseSlot(light);
    Place(light);
    return light;
}

HGrLight LightMakeHandle(CGrLight* light) {
    ASSERT(PropIsInteractive());
    return (HGrLight)HandleCreate(light, "HGrLight", HandleKey("grlt"), nullptr, nullptr);
}

// The slot a light takes for a batch: its own while it owns it, else the
// least recently used slot outside the batch's set; NO_SLOT when none is left.
uint32_t AssignSlot(uint32_t deviceId, CGrLight* light, uint32_t batchSlots) {
    const uint32_t own = light->m_slot;
    if (s_light.owner[own] == light) {
        MoveSlot(own, true);
        return own;
    }
    uint32_t slot = own;
    if (s_light.owner[own]) {
        slot = NO_SLOT;
        for (uint32_t i = 0; i < DDI_LIGHT_SLOTS; ++i) {
            if (!(batchSlots & (1u << Order()[i]))) {
                slot = Order()[i];
                break;
            }
        }
        if (slot == NO_SLOT)
            return NO_SLOT;
    }
    s_light.owner[slot] = light;
    MoveSlot(slot, true);
    light->m_slot = slot;
    DdiCmdLightSlot* cmd = (DdiCmdLightSlot*)IGrDeviceAllocCommandById(deviceId, LIGHT_QUEUE,
                                                                       DdiCmdSize(sizeof(DdiCmdLightSlot)));
    cmd->hdr.type = DDI_CMD_LIGHT_SLOT;
    cmd->slot = slot;
    cmd->light = light->m_data;
    return slot;
}

// Gives the light a slot when it reaches the item; false when no slot is left.
bool SelectLight(uint32_t deviceId, CGrLight* light, const float sphere[4], bool omni, uint32_t* mask,
                 uint32_t* batchSlots) {
    const GrVec3    center{sphere[0], sphere[1], sphere[2]}, half{sphere[3], sphere[3], sphere[3]};
    const DdiLight& d = light->m_data;
    if (std::isfinite(d.nearDist)) {
        const GrVec3 lo{d.vec[0] - d.farDist, d.vec[1] - d.farDist, d.vec[2] - d.farDist};
        const GrVec3 hi{d.vec[0] + d.farDist, d.vec[1] + d.farDist, d.vec[2] + d.farDist};
        if (!GrBoundOverlapsBox(center, half, lo, hi))
            return true;
    }
    if (light->IsOmni() && !omni)
        return true;
    const uint32_t slot = AssignSlot(deviceId, light, *batchSlots);
    if (slot == NO_SLOT)
        return false;
    *mask |= 1u << slot;
    *batchSlots |= 1u << slot;
    return true;
}

bool SelectZone(uint32_t deviceId, CGrLightZone* zone, const float sphere[4], bool omni, uint32_t* mask,
                uint32_t* batchSlots) {
    for (CGrLight* light : zone->m_lights) {
        ASSERT(!zone->m_grid || !light->IsOmni() || light->m_data.farDist == UNATTENUATING_NEAR_DIST);
        if (!SelectLight(deviceId, light, sphere, omni, mask, batchSlots))
            return false;
    }
    LightGrid* grid = zone->m_grid;
    if (!grid || !omni)
        return true;
    const float rect[4] = {sphere[0] - sphere[3], sphere[1] - sphere[3], sphere[0] + sphere[3],
                           sphere[1] + sphere[3]};
    uint32_t cells[4];
    if (!grid->CellRect(rect, cells))
        return true;
    const uint32_t stamp = ++grid->stamp;
    for (uint32_t y = cells[1]; y < cells[3]; ++y) {
        for (uint32_t x = cells[0]; x < cells[2]; ++x) {
            for (CGrLight* light : grid->cells[y * grid->dims[0] + x]) {
                if (light->m_queryStamp == stamp)
                    continue;
                light->m_queryStamp = stamp;
                if (!SelectLight(deviceId, light, sphere, omni, mask, batchSlots))
                    return false;
            }
        }
    }
    return true;
}

// Every light of a zone, those of its grid once each.
std::vector<CGrLight*> ZoneLights(const CGrLightZone* zone) {
    std::vector<CGrLight*> lights = zone->m_lights;
    if (zone->m_grid) {
        for (const std::vector<CGrLight*>& cell : zone->m_grid->cells)
            lights.insert(lights.end(), cell.begin(), cell.end());
        std::sort(lights.begin(), lights.end());
        lights.erase(std::unique(lights.begin(), lights.end()), lights.end());
    }
    return lights;
}

// Builds a zone's grid, moving the lights of an old one into it.
void BuildGrid(CGrLightZone* zone, const float bounds[4], float tileSize) {
    std::vector<CGrLight*> lights = ZoneLights(zone);
    for (CGrLight* light : lights)
        light->m_cells.clear();
    delete zone->m_grid;
    zone->m_grid = nullptr;
    std::copy_n(bounds, 4, zone->m_bounds);
    zone->m_tileSize = tileSize;
    const uint32_t tiles = (uint32_t)tileSize;
    const float    side = (float)tiles * 96.0f;
    const bool     tilesOk = tileSize >= 2 && tileSize <= 32 && (float)tiles == tileSize && !(tiles & (tiles - 1));
    const float    w = (bounds[2] - bounds[0]) / side, h = (bounds[3] - bounds[1]) / side;
    if (!tilesOk || !(w >= 0.5f && w < 255.5f && h >= 0.5f && h < 255.5f)) {
        LogMsg(2, "Light zone partition refused: tile size %g, bounds %g %g %g %g", (double)tileSize,
               (double)bounds[0], (double)bounds[1], (double)bounds[2], (double)bounds[3]);
    } else {
        LightGrid* grid = new LightGrid;
        std::copy_n(bounds, 4, grid->bounds);
        grid->inverse = 1.0f / side;
        grid->dims[0] = (uint32_t)std::lround(w);
        grid->dims[1] = (uint32_t)std::lround(h);
        grid->cells.resize((size_t)grid->dims[0] * grid->dims[1]);
        zone->m_grid = grid;
    }
    for (CGrLight* light : lights) {
        if (light->m_enabled)
            Place(light);
    }
}

// Zones whose items get no lights of the default zone.
bool EndsWithZone(const CGrLightZone* zone) {
    return zone == s_light.defaultZone || (zone->m_flags & GR_LIGHTZONE_EXCLUSIVE);
}

bool SelectAll(uint32_t deviceId, CGrLightZone* zone, CGrLightZone* extra, const float sphere[4], bool omni,
               uint32_t* mask, uint32_t* batchSlots) {
    bool ok = true;
    if (extra)
        ok = SelectZone(deviceId, extra, sphere, omni, mask, batchSlots);
    CGrLightZone* own = zone ? zone : s_light.currentZone;
    if (!own)
        return ok;
    ok = ok && SelectZone(deviceId, own, sphere, omni, mask, batchSlots);
    if (EndsWithZone(own) || !ok || !s_light.defaultZone)
        return ok;
    return SelectZone(deviceId, s_light.defaultZone, sphere, omni, mask, batchSlots);
}

}  // namespace

CGrLight::~CGrLight() {
    ReleaseSlot(this);
    Unlink(this);
    RemoveFromGrid(this);
    if (!m_ownedByZone)
        m_zone->Release();
}

CGrLightZone::~CGrLightZone() {
    const std::vector<CGrLight*> lights = ZoneLights(this);
    for (CGrLight* light : lights) {
        if (light->m_ownedByZone)
            light->Release();
    }
    delete m_grid;
    if (s_light.defaultZone == this)
        s_light.defaultZone = nullptr;
    if (s_light.currentZone == this)
        s_light.currentZone = nullptr;
}

bool GrBoundOverlapsBox(const GrVec3& c, const GrVec3& h, const GrVec3& lo, const GrVec3& hi) {
    return c.x - h.x < hi.x && c.x + h.x > lo.x && c.y - h.y < hi.y && c.y + h.y > lo.y && c.z - h.z < hi.z &&
           c.z + h.z > lo.z;
}

HGrLightZone GrLightZoneCreate(uint32_t flags) {
    ASSERT(PropIsInteractive());
    CGrLightZone* zone = new CGrLightZone;
    zone->m_flags = flags;
    return (HGrLightZone)HandleCreate(zone, "HGrLightZone", HandleKey("grlz"), nullptr, nullptr);
}

void GrLightZoneSetCurrent(HGrLightZone zone) { s_light.currentZone = ZoneFrom(zone); }
void GrLightZoneResetCurrent() { s_light.currentZone = s_light.defaultZone; }
CGrLightZone* IGrLightZoneGetCurrent() { return s_light.currentZone; }

void GrLightZoneSetPartition(HGrLightZone zone, const float bounds[4], float tileSize) {
    BuildGrid(zone ? ZoneFrom(zone) : DefaultZone(), bounds, tileSize);
}

CGrLightZone* GrLightZoneClone(CGrLightZone* zone) {
    CGrLightZone* copy = new CGrLightZone;
    copy->m_flags = zone->m_flags;
    std::copy_n(zone->m_bounds, 4, copy->m_bounds);
    copy->m_tileSize = zone->m_tileSize;
    if (zone->m_grid)
        BuildGrid(copy, zone->m_bounds, zone->m_tileSize);
    copy->AddRef();
    for (const CGrLight* light : ZoneLights(zone)) {
        CGrLight* l = new CGrLight;
        l->m_data = light->m_data;
        l->m_enabled = light->m_enabled;
        l->m_zone = copy;
        l->m_ownedByZone = true;
        l->AddRef();
        Place(l);
    }
    return copy;
}

void IGrLightZoneRelease(CGrLightZone* zone) { zone->Release(); }
void IGrLightZoneAddRef(CGrLightZone* zone) { zone->AddRef(); }
CGrLightZone* IGrLightZoneGetDefault() { return DefaultZone(); }
CGrLightZone* IGrLightZoneFromHandle(HGrLightZone zone) { return ZoneFrom(zone); }

HGrLight GrLightCreate(uint32_t type, const uint32_t* color, float intensity) {
    return LightMakeHandle(LightCreate(DefaultZone(), type, color, intensity));
}

HGrLight GrLightCreateInZone(HGrLightZone zone, uint32_t type, const uint32_t* color, float intensity) {
    CGrLightZone* zonePtr = ZoneFrom(zone);
    ASSERT(zonePtr);
    return LightMakeHandle(LightCreate(zonePtr, type, color, intensity));
}

static void LightSetEnabled(HGrLight light, uint32_t enabled) {
    CGrLight* ptr = LightFrom(light);
    if (ptr->m_enabled == enabled)
        return;
    ptr->m_enabled = enabled;
    ReleaseSlot(ptr);
    Place(ptr);
}
void GrLightEnable(HGrLight light) { LightSetEnabled(light, 1); }
void GrLightDisable(HGrLight light) { LightSetEnabled(light, 0); }

void GrLightSetColor(HGrLight light, const uint32_t* color, float intensity) {
    CGrLight* ptr = LightFrom(light);
    SetColor(ptr->m_data.color, color, intensity);
    ReleaseSlot(ptr);
}

void GrLightSetSecondaryColor(HGrLight light, const uint32_t* color, float intensity) {
    CGrLight* ptr = LightFrom(light);
    SetColor(ptr->m_data.color2, color, intensity);
    ReleaseSlot(ptr);
}

void GrLightSetDirection(HGrLight light, const GrVec3& direction, bool throughWorld) {
    CGrLight* ptr = LightFrom(light);
    ASSERT(ptr->m_data.type == GR_LIGHT_DIRECTIONAL);
    GrVec3 d = throughWorld ? GrMatrixTransformVector(IGrTransformGetMatrix(GR_TRANSFORM_WORLD), direction) : direction;
    GrVec3 unit;
    MathNormalizeFast3f(&unit, d);
    ptr->m_data.vec[0] = unit.x;
    ptr->m_data.vec[1] = unit.y;
    ptr->m_data.vec[2] = unit.z;
    ReleaseSlot(ptr);
}

void GrLightSetPosition(HGrLight light, const GrVec3& position, bool throughWorld) {
    CGrLight* ptr = LightFrom(light);
    ASSERT(ptr->m_data.type != GR_LIGHT_DIRECTIONAL);
    GrVec3 p = throughWorld ? GrMatrixTransformPoint(IGrTransformGetMatrix(GR_TRANSFORM_WORLD), position) : position;
    float* v = ptr->m_data.vec;
    if (v[0] == p.x && v[1] == p.y && v[2] == p.z)
        return;
    v[0] = p.x;
    v[1] = p.y;
    v[2] = p.z;
    ReleaseSlot(ptr);
    Place(ptr);
}

void GrLightSetRange(HGrLight light, float nearDist, float farDist) {
    CGrLight* ptr = LightFrom(light);
    ASSERT(ptr->m_data.type != GR_LIGHT_DIRECTIONAL);
    if (ptr->m_data.nearDist == nearDist && ptr->m_data.farDist == farDist)
        return;
    ptr->m_data.nearDist = nearDist;
    ptr->m_data.farDist = farDist;
    ReleaseSlot(ptr);
    Place(ptr);
}

uint32_t IGrLightGetSlot(HGrLight light) { return LightFrom(light)->m_slot; }

const DdiLight* IGrLightGetData(HGrLight light, uint32_t* enabled) {
    CGrLight* ptr = LightFrom(light);
    if (enabled) *enabled = ptr->m_enabled;
    return &ptr->m_data;
}

bool IGrLightSelect(uint32_t deviceId, void* zone, void* extraZone, const float sphere[4], bool omni,
                    uint32_t* lightMask, uint32_t* batchSlots) {
    *lightMask = 0;
    const bool ok = SelectAll(deviceId, (CGrLightZone*)zone, (CGrLightZone*)extraZone, sphere, omni, lightMask,
                              batchSlots);
    s_light.frameMaxLights = std::max(s_light.frameMaxLights, (uint32_t)__builtin_popcount(*lightMask));
    return ok;
}

uint32_t IGrLightGetAmbient(uint32_t) { return s_light.ambient; }

// End of frame: the frame's light maximum goes to its counter.
void IGrLightEndFrame() {
    IGrPerfAdd(GR_COUNTER_MAX_LIGHTS, s_light.frameMaxLights);
    s_light.frameMaxLights = 0;
}

// A closed sub-frame forgets which light owns which device slot.
void IGrLightForgetSlots(uint32_t) { std::fill_n(s_light.owner, DDI_LIGHT_SLOTS, nullptr); }
