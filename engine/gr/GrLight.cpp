// Lights, light zones and the device light slots.
//
// Every light an item uses is uploaded into one of 32 device light slots
// (command 29 in queue 2) and the item carries the mask of its slots. Slots
// are reused least recently used first; a change of a light frees its slot to
// the front of that order so that the new data is uploaded at the next use,
// and a closed sub-frame forgets every owner. The slot table is shared by all
// devices (the program draws with one).
//
// Partition bounds given to a zone are kept (and copied by cloning); the
// lights of a zone are all tested against each item's bound.
#include "engine/gr/GrInt.h"

#include "base/os/win32/exe/Err.h"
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
};

class CGrLightZone : public CRefObject {
public:
    ~CGrLightZone() override;

    std::vector<CGrLight*> m_lights;  // directional lights first, then omni lights
    uint32_t               m_flags = 0;
    float                  m_bounds[4] = {};
    float                  m_tileSize = 0;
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

void Place(CGrLight* light) {
    Unlink(light);
    if (!light->m_enabled)
        return;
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

bool SelectZone(uint32_t deviceId, CGrLightZone* zone, const float sphere[4], bool omni, uint32_t* mask,
                uint32_t* batchSlots) {
    const GrVec3 center{sphere[0], sphere[1], sphere[2]}, half{sphere[3], sphere[3], sphere[3]};
    for (CGrLight* light : zone->m_lights) {
        const DdiLight& d = light->m_data;
        if (std::isfinite(d.nearDist)) {
            const GrVec3 lo{d.vec[0] - d.farDist, d.vec[1] - d.farDist, d.vec[2] - d.farDist};
            const GrVec3 hi{d.vec[0] + d.farDist, d.vec[1] + d.farDist, d.vec[2] + d.farDist};
            if (!GrBoundOverlapsBox(center, half, lo, hi))
                continue;
        }
        if (light->IsOmni() && !omni)
            continue;
        const uint32_t slot = AssignSlot(deviceId, light, *batchSlots);
        if (slot == NO_SLOT)
            return false;
        *mask |= 1u << slot;
        *batchSlots |= 1u << slot;
    }
    return true;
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
    if (!m_ownedByZone)
        m_zone->Release();
}

CGrLightZone::~CGrLightZone() {
    const std::vector<CGrLight*> lights = m_lights;
    for (CGrLight* light : lights) {
        if (light->m_ownedByZone)
            light->Release();
    }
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
    CGrLightZone* ptr = zone ? ZoneFrom(zone) : DefaultZone();
    std::copy_n(bounds, 4, ptr->m_bounds);
    ptr->m_tileSize = tileSize;
}

CGrLightZone* GrLightZoneClone(CGrLightZone* zone) {
    CGrLightZone* copy = new CGrLightZone;
    copy->m_flags = zone->m_flags;
    std::copy_n(zone->m_bounds, 4, copy->m_bounds);
    copy->m_tileSize = zone->m_tileSize;
    copy->AddRef();
    for (const CGrLight* light : zone->m_lights) {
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
