// The compass's map markers (CompassMarker.h).
#include "sk/ui/game/compass/CompassMarker.h"

#include "base/rtl/Log.h"
#include "engine/frame/Frame.h"
#include "engine/map/services/MapCurrent.h"
#include "sk/char/CharCli.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/game/map/GmMapHelpers.h"

#include <cmath>

namespace {

// Keeps one slot per marker id and turns the visible slots into icon quads on the compass circle.
// AddOrUpdate reads a marker through m_marker, tests it against the map through m_world and makes
// sure a batch exists for its icon and colour; RefreshVisibility repeats only the visibility test.
// Update then projects the visible slots and fills the batches, and AddContent hands their models
// to a frame. HitTest reads the points and drawn flags that Update leaves, so it finds nothing
// before the first Update. SetRect comes before Update, since a rectangle of no size draws no
// marker.
constexpr float    HIT_RADIUS2 = 0.002197265625f;   // (0.046875)^2 of the side
constexpr uint32_t BLOCK_TEXELS = 32;

// The cast comes before the shift because a 32-bit value can't be shifted by 32. Colour 3 with
// icon 0x10 gives 0x300000010.
uint64_t BatchKey(const CCompassMarkers::Slot& slot) { return (uint64_t)slot.colorId << 32 | slot.iconFile; }

bool LiveMarker(uint32_t id, CompassMarkerInfo* out) {
    CharClient::Marker m;
    if (!CharCliMarkerGet(id, &m) || m.id != id) {
        *out = CompassMarkerInfo{false, {0, 0}, 0, 0, 0};
        return false;
    }
    *out = CompassMarkerInfo{true, {m.point.x, m.point.y}, m.valueA, m.valueC, m.valueB};   // flags, icon, colour
    return true;
}

void LiveWorld(CompassMarkerWorld* out) {
    MapGetRect(out->mapRect);
    out->parchmentMode = GmMapIsParchmentMode();
    const float w = (out->mapRect[2] - out->mapRect[0]) / 96.0f, h = (out->mapRect[3] - out->mapRect[1]) / 96.0f;
    if (out->parchmentMode) {
        out->blockRect[0] = out->blockRect[1] = 0;
        out->blockRect[2] = w > 0 && w < 1e6f ? (uint32_t)w : 0;
        out->blockRect[3] = h > 0 && h < 1e6f ? (uint32_t)h : 0;
    } else {
        const GmMapRect r = GmMapGetMissionRect(MissionCliGetMission());
        out->blockRect[0] = r.x0, out->blockRect[1] = r.y0, out->blockRect[2] = r.x1, out->blockRect[3] = r.y1;
    }
    const uint32_t*         dims = CharCliGetMapDims();
    const TArray<uint32_t>* bits = CharCliGetMapBits();
    // Without bits the grid size is 0, which IsVisible takes as no grid and shows compass markers
    // everywhere.
    out->gridWidth = bits->Count() ? dims[0] : 0;
    out->gridHeight = bits->Count() ? dims[1] : 0;
    out->gridBits = bits->Ptr();
    out->gridWords = bits->Count();
}

}  // namespace

CCompassMarkers::CCompassMarkers(uint32_t frameId) : m_frameId(frameId), m_marker(LiveMarker), m_world(LiveWorld) {}

// The alpha is 0 at g = 0, 79 at 0.05078125 and 158 from 0.1015625 to 0.328125, then climbs to
// about 191 over the next 0.078125. Hovering overrides the distance.
float CompassMarkerAlpha(float g, bool hovered) {
    if (hovered)
        return 255.0f;
    if (g > COMPASS_RADIUS)
        return 191.0f;
    if (g > 0.328125f)
        return 158.1f + 33.15f * (g - 0.328125f) / 0.078125f;
    if (g < 0.1015625f)
        return g * 158.1f / 0.1015625f;
    return 158.0f;
}

bool CCompassMarkers::IsVisible(const CompassMarkerInfo& marker, bool log, uint32_t id) {
    if (!(marker.flags & CharClient::CHAR_MARKER_FLAG_COMPASS))
        return false;
    CompassMarkerWorld w{};
    m_world(&w);
    if ((marker.flags & CharClient::CHAR_MARKER_FLAG_UNREVEALED) || w.parchmentMode || !w.gridWidth)
        return true;
    const bool  empty = w.blockRect[0] >= w.blockRect[2] || w.blockRect[1] >= w.blockRect[3];
    // World y grows up while block rows grow down, hence mapRect[3] - y. With a map left of 0 and
    // a block left of 64, x = 960 gives texel 10 + 64 = 74, which is block column 2.
    const float tx = empty ? (float)w.blockRect[0] : (marker.point.x - w.mapRect[0]) / 96.0f + w.blockRect[0];
    const float ty = empty ? (float)w.blockRect[1] : (w.mapRect[3] - marker.point.y) / 96.0f + w.blockRect[1];
    const float bx = std::floor(tx / BLOCK_TEXELS), by = std::floor(ty / BLOCK_TEXELS);
    // Written as a negated test so that NaN fails it too; the casts below need values in range.
    if (!(bx >= 0 && by >= 0 && bx < (float)w.gridWidth && by < (float)w.gridHeight)) {
        if (log)
            LogMsg(2, "Compass: marker %u lies outside the revealed grid (%u x %u); not shown", id, w.gridWidth, w.gridHeight);
        return false;
    }
    // Column 2 of row 3 in a grid 10 wide is bit 32, so word 1, bit 0. The word index is checked
    // against gridWords before the read.
    const uint64_t bit = (uint64_t)bx + (uint64_t)by * w.gridWidth;
    return bit / 32 < w.gridWords && (w.gridBits[bit / 32] >> (bit % 32) & 1);
}

void CCompassMarkers::AddAll() {
    uint32_t cursor = 0;
    while (const CharClient::Marker* m = CharCliMarkerEnum(&cursor))
        AddOrUpdate(m->id);
}

void CCompassMarkers::AddOrUpdate(uint32_t id) {
    if (!id)
        return;
    if (id >= COMPASS_MARKER_IDS) {
        LogMsg(2, "Compass: marker %u beyond the %u the compass keeps; not shown", id, COMPASS_MARKER_IDS);
        return;
    }
    // Slot n belongs to id n. Growing comes before the reference below is taken, because a resize
    // may move the slots.
    if (id >= m_slots.size())
        m_slots.resize(id + 1);
    Slot&             slot = m_slots[id];
    CompassMarkerInfo info;
    if (!m_marker(id, &info)) {
        // The cell is left alone, so a marker that comes back under this id keeps it.
        slot.id = 0;
        slot.visible = false;
        return;
    }
    // A slot filled anew must not be hit at its old point, so it counts as not drawn until the
    // next Update.
    if (!slot.id) {
        slot.id = id;
        slot.drawn = false;
    }
    slot.world = info.point;
    slot.visible = IsVisible(info, true, id);
    // A compass marker in an unrevealed block goes on to get its batch, so that RefreshVisibility
    // can show it later without making one.
    if (!slot.visible && !(info.flags & CharClient::CHAR_MARKER_FLAG_COMPASS))
        return;
    if (slot.cell == ~0u)
        slot.cell = m_nextCell++;
    slot.iconFile = info.iconFile;
    slot.colorId = info.colorId;
    const uint64_t batch = BatchKey(slot);
    if (!m_icons.count(batch)) {
        const float* tint = info.colorId ? ConstColorGetInfo(info.colorId) : nullptr;
        m_icons[batch].reset(new CCompassQuads(info.iconFile, GR_TEXOP_BLEND, 482, 11, tint));
        if (m_frameId)
            FrameClearContent(m_frameId);
    }
}

// Point, icon and colour stay as AddOrUpdate left them, and a marker that can't be read keeps its
// old visibility. Logging is off here, so repeated refreshes don't repeat the line about the grid.
void CCompassMarkers::RefreshVisibility() {
    for (Slot& slot : m_slots) {
        CompassMarkerInfo info;
        if (slot.id && m_marker(slot.id, &info))
            slot.visible = IsVisible(info, false, slot.id);
    }
}

bool CCompassMarkers::HitTest(CompassVec point, uint32_t* id, CompassVec* at) const {
    const float h = m_rect.Height();
    float       best = HIT_RADIUS2;
    bool        found = false;
    if (!(h > 0))
        return false;
    for (const Slot& slot : m_slots) {
        if (!slot.id || !slot.visible || !slot.drawn)
            continue;
        // Distances are in heights of the rectangle: at a height of 128 the hit radius is 6 units.
        // On a tie the earlier slot stays.
        const float dx = slot.at.x - point.x, dy = slot.at.y - point.y, d2 = (dx * dx + dy * dy) / (h * h);
        if (d2 < best) {
            best = d2;
            *id = slot.id;
            *at = slot.at;
            found = true;
        }
    }
    return found;
}

bool CCompassMarkers::FindNearWorldPoint(CompassVec world, CompassVec centre, uint32_t* id) const {
    (void)centre;
    float best = HIT_RADIUS2;
    bool  found = false;
    for (const Slot& slot : m_slots) {
        // The drawn flag is not asked for, so this works before any Update.
        if (!slot.id || !slot.visible)
            continue;
        const float dx = (slot.world.x - world.x) / COMPASS_SPAN, dy = (slot.world.y - world.y) / COMPASS_SPAN;
        const float d2 = dx * dx + dy * dy;
        if (d2 <= best) {
            best = d2;
            *id = slot.id;
            found = true;
        }
    }
    return found;
}

void CCompassMarkers::Update(CompassVec centre, CompassVec dir) {
    // Slots can share a batch, so all batches are emptied before the first quad is added and
    // committed after the last.
    for (auto& icon : m_icons)
        icon.second->Clear();
    // An icon is an eighth of the shorter side across: 160 gives half = 10 and icons of 20 units.
    const float d = std::fmin(m_rect.Width(), m_rect.Height()), half = d / 16.0f;
    for (Slot& slot : m_slots) {
        slot.drawn = false;
        if (!slot.id || !slot.visible || !(d > 0))
            continue;
        auto icon = m_icons.find(BatchKey(slot));
        if (icon == m_icons.end())
            continue;
        const float      g = CompassDistance(centre, slot.world);
        slot.at = CompassWorldToFrame(m_rect, centre, dir, slot.world, COMPASS_RADIUS, nullptr);
        slot.drawn = true;
        const float    alpha = CompassMarkerAlpha(g, slot.id == m_hovered);
        const float    uv[4] = {0, 0, 1, 1};
        const uint32_t color = (uint32_t)alpha << 24 | 0xffffff;
        icon->second->Add(CompassRect{slot.at.x - half, slot.at.y - half, slot.at.x + half, slot.at.y + half}, uv, color);
    }
    for (auto& icon : m_icons)
        icon.second->Commit();
}

void CCompassMarkers::AddContent(uint32_t frameId, uint32_t layer) {
    for (auto& icon : m_icons)
        if (HGrModel model = icon.second->Model())
            FrameAddModels(frameId, 1, &model, layer);
}
