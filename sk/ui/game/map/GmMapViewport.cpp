// The local map's viewport: the centre and zoom, the conversions between
// frame, map and game units, and the transforms the layers draw with.
#include "sk/ui/game/map/GmMapLayer.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Math.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/map/GmMapView.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr float ORTHO_DEPTH = 1.0f;
constexpr uint32_t QUAD_FVF = 0x101;   // position, one texture set
constexpr float TIP_OFFSET = 32.0f;
constexpr uint32_t TIP_SIDES = 10;   // left and top

// Converting before adding avoids unsigned overflow and keeps halves: 3 and 6 give 4.5.
GmMapPoint Middle(const GmMapRect& r) {
    return {((float)r.x0 + (float)r.x1) / 2, ((float)r.y0 + (float)r.y1) / 2};
}

// The all-zero rectangle stands for none. A single point such as {5, 5, 5, 5} is empty too but
// counts as a real place.
bool IsZero(const GmMapRect& r) { return !r.x0 && !r.y0 && !r.x1 && !r.y1; }

// Closed intervals: a single point on an edge overlaps.
bool Overlaps(const GmMapRect& a, const GmMapRect& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Keeps the visible span inside low..high. For 0..1000 with 400 visible, 100 becomes 200 and 900
// becomes 800; with 1200 visible no position fits, so the range is centred at 500.
float Clamp1(float p, float low, float high, float visible) {
    if (visible < high - low)
        return std::min(std::max(p, low + visible / 2), high - visible / 2);
    return (low + high) / 2;
}

}  // namespace

GmMapRect GmMapWorldRectOf(uint32_t world) {
    if (world >= GM_MAP_WORLDS)
        return {0, 0, 0, 0};
    const GrRect r = GmMapGetWorldRect(world);
    // Negative edges become 0, since converting them to unsigned would be undefined; fractions are
    // cut off.
    auto whole = [](float v) { return v > 0 ? (uint32_t)v : 0u; };
    return {whole(r.x0), whole(r.y0), whole(r.x1), whole(r.y1)};
}

GmMapViewportInit GmMapViewportInitCurrent(uint32_t frameId) {
    GmMapViewportInit init = {};
    init.frameId = frameId;
    const uint32_t mission = MissionCliGetMission();
    init.world = GmMapGetMissionWorld(mission);
    GmMapGetCurrentGameRect(init.gameRect);
    if (GmMapIsParchmentMode()) {
        // In this mode the map rectangle is the game rectangle's size in map units with its origin
        // at 0, and it also bounds the centre. An inverted or empty side becomes 0.
        const float w = (init.gameRect[2] - init.gameRect[0]) / GM_MAP_GAME_UNITS,
                    h = (init.gameRect[3] - init.gameRect[1]) / GM_MAP_GAME_UNITS;
        init.mapRect = {0, 0, w > 0 ? MathFloatToUnsignedFloor(w) : 0, h > 0 ? MathFloatToUnsignedFloor(h) : 0};
        init.bounds = init.mapRect;
        return init;
    }
    init.mapRect = GmMapGetMissionRect(mission);
    if (IsZero(init.mapRect)) {
        // A mission without a rectangle becomes a single point at its icon, which is why Overlaps
        // has to accept points.
        GmMapPoint icon = GmMapGetMissionPosition(mission);
        uint32_t   x = icon.x > 0 ? (uint32_t)icon.x : 0, y = icon.y > 0 ? (uint32_t)icon.y : 0;
        init.mapRect = {x, y, x, y};
    }
    GmMapRect world = GmMapWorldRectOf(init.world);
    // Panning covers the whole world only if the mission lies on it; otherwise the centre is
    // confined to the mission's own rectangle.
    init.bounds = !IsZero(world) && Overlaps(world, init.mapRect) ? world : init.mapRect;
    return init;
}

// --- The viewport ---------------------------------------------------------------------------------

CGmMapViewport::CGmMapViewport(const GmMapViewportInit& init)
    : m_focus(Middle(init.mapRect)), m_frameId(init.frameId), m_bounds(init.bounds), m_world(init.world),
      m_mapRect(init.mapRect) {
    std::copy(init.gameRect, init.gameRect + 4, m_gameRect);
    // The current value and the target both start on the focus, so the view opens there without
    // gliding.
    m_centre = {GM_MAP_CENTRE_SMOOTH_TIME, {m_focus.x, m_focus.y}, {m_focus.x, m_focus.y}, {0, 0}};
}

// p runs from -1 to 1 across the frame with y upward, while map y runs downward. An 800-wide frame
// at zoom 2 shows 400 map units, so p.x = 0.5 lies 100 to the right of the centre. It uses the
// centre as now shown, not the target it is gliding to.
GmMapPoint CGmMapViewport::FrameToMap(GmMapPoint p) const {
    const float zoom = GetZoom();
    return {p.x * (m_width / zoom) / 2 + m_centre.value[0], -p.y * (m_height / zoom) / 2 + m_centre.value[1]};
}

// The map's top edge y0 corresponds to the largest game y, gameRect[3], so y is measured down from
// there.
GmMapPoint CGmMapViewport::MapToGame(GmMapPoint p) const {
    return {m_gameRect[0] + (p.x - (float)m_mapRect.x0) * GM_MAP_GAME_UNITS,
            m_gameRect[3] - (p.y - (float)m_mapRect.y0) * GM_MAP_GAME_UNITS};
}

GmMapPoint CGmMapViewport::GameToMap(GmMapPoint game) const {
    return GmMapGameToWorldIn(m_mapRect, m_gameRect, game);
}

// Low edges belong to the rectangle and high edges do not, so a point on the border of two
// adjoining rectangles lies in just one.
bool CGmMapViewport::ContainsGame(GmMapPoint g) const {
    return g.x >= m_gameRect[0] && g.x < m_gameRect[2] && g.y >= m_gameRect[1] && g.y < m_gameRect[3];
}

// The zoom is stored through GmApi rather than in the viewport. It must be set before the centre,
// because ClampCentre reads it: zooming out widens the visible span and may push the old target
// out of the allowed range.
void CGmMapViewport::SetZoom(float zoom) {
    zoom = std::min(std::max(zoom, GM_MAP_ZOOM_MIN), GM_MAP_ZOOM_MAX);
    GmApiSetMapZoom(zoom);
    SetCentre(Target(), true);
}

GmMapPoint CGmMapViewport::ClampCentre(GmMapPoint p) const {
    const float zoom = GetZoom();
    return {Clamp1(p.x, (float)m_bounds.x0, (float)m_bounds.x1, m_width / zoom),
            Clamp1(p.y, (float)m_bounds.y0, (float)m_bounds.y1, m_height / zoom)};
}

// Prefers the viewed agent, then the viewed marker. With neither available it returns the last
// known focus, so the map does not jump when the agent disappears.
GmMapPoint CGmMapViewport::GetFocus() {
    MathVec3       position;
    const uint32_t agent = AvGetViewAgent();
    if (agent && AvValidate(agent) && AvGetPosition(&position, agent)) {
        m_focus = GameToMap({position.x, position.y});
        return m_focus;
    }
    CharClient::Marker marker;
    if (const uint32_t id = AvGetViewMarker(); id && CharCliMarkerGet(id, &marker))
        m_focus = GameToMap({marker.point.x, marker.point.y});
    return m_focus;
}

// Overwrites the world, view and projection transforms without saving them; a caller that needs
// the old ones must push them first.
void CGmMapViewport::ApplyMapTransforms() const {
    const float zoom = GetZoom();
    float       size[2] = {m_width / zoom, m_height / zoom}, centre[2] = {m_centre.value[0], m_centre.value[1]};
    // Works on local copies, so an adjustment affects only this drawing and not the stored centre.
    AdjustView(size, centre);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    // Puts the centre in the middle of the visible rectangle. Geometry stores map y negated: with
    // size 400 x 300 and centre (1000, 500), the vertex (1000, -500) lands on (200, 150).
    GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{size[0] / 2 - centre[0], size[1] / 2 + centre[1], 0.0f});
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    FrameProjectOntoFrame(m_frameId, false);
    const GrRect visible = {0, 0, size[0], size[1]};
    GrTransformOrtho(GR_TRANSFORM_PROJECTION, &visible, ORTHO_DEPTH);
}

// Does not clamp the centre again; the new size takes effect on it at the next SetCentre.
void CGmMapViewport::SetFrameSize(float width, float height) {
    m_width = width;
    m_height = height;
}

void CGmMapViewport::Advance(float dt) { MathSmoothDamp2(&m_centre, dt); }

// Does no clamping itself; both SetCentre versions pass a clamped point. Without snap only the
// target changes, and Advance moves the shown centre toward it.
void CGmMapViewport::SetCentres(GmMapPoint target, bool snap) {
    m_centre.target[0] = target.x;
    m_centre.target[1] = target.y;
    if (snap) {
        m_centre.value[0] = target.x;
        m_centre.value[1] = target.y;
    }
}

// --- The two kinds --------------------------------------------------------------------------------

float CGmMapViewportZoom::GetZoom() const {
    return GmApiGetMapZoom();
}

void CGmMapViewportZoom::SetCentre(GmMapPoint point, bool snap) { SetCentres(ClampCentre(point), snap); }

// Ignores the requested point and shows the middle of the map rectangle at once, so dragging or
// following cannot move this kind.
void CGmMapViewportFixed::SetCentre(GmMapPoint, bool) { SetCentres(ClampCentre(Middle(m_mapRect)), true); }

// The visible size is the frame's rectangle; a window pushed against the
// screen's edge keeps its map where it was.
void CGmMapViewportFixed::AdjustView(float size[2], float centre[2]) const {
    const FrameRect r = FrameGetRect(m_frameId);
    // The starting size and centre are kept because the lines below overwrite them and still
    // compare against them.
    const float     w0 = size[0], h0 = size[1], cx0 = centre[0];
    size[0] = r.right - r.left;
    size[1] = r.top - r.bottom;
    if (r.left < 1)
        centre[0] += w0 - size[0];
    if (r.bottom < 1)
        centre[1] -= h0 - size[1];
    // With w0 = 400 and a frame 300 wide, the centre moves by -50 and the map stays put at the
    // left edge. If the frame touches the screen's left side, the +100 above makes it +50, and the
    // map stays put at the right edge instead.
    if (w0 > size[0])
        centre[0] += (size[0] - w0) * (cx0 > centre[0] ? -1.5f : 0.5f);
    // The same vertically: a shorter frame keeps the map fixed at its bottom edge, or at its top
    // edge when it touches the bottom of the screen.
    if (h0 > size[1])
        centre[1] += (h0 - size[1]) * 0.5f;
}

// --- Following ------------------------------------------------------------------------------------

bool GmMapFollow::Step(float dt, bool moved, bool dragging, bool observer, bool outsideInner) {
    constexpr float AFTER_DRAG = 1.0f, AFTER_DRAG_OBSERVER = 6.0f;
    // The wait runs down before it is tested, so after a drag that left 1 second, steps of 0.25
    // allow following again on the fourth.
    if (delay != 0)
        delay = std::max(0.0f, delay - dt);
    // Following is off for the whole drag. The wait restarts on steps where the focus moved, and
    // for an observer on each step of the drag.
    if (dragging) {
        if (moved || observer)
            delay = observer ? AFTER_DRAG_OBSERVER : AFTER_DRAG;
        return false;
    }
    // An observer's view follows only once the focus has left the inner area; otherwise any
    // movement is enough.
    return delay == 0 && (observer ? outsideInner : moved);
}

// --- Shared drawing -------------------------------------------------------------------------------

HGrModel GmMapCreateImageQuad(uint32_t fileId, uint32_t textureFlags, uint32_t texOp, uint32_t materialFlags,
                              uint32_t sortOrder) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, path);
    HGrTexture texture = GrTextureLoad(path, textureFlags);
    if (!texture)
        return nullptr;
    HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, nullptr, nullptr, nullptr, materialFlags, sortOrder);
    // The material holds the texture from here on, so the local handle is no longer needed.
    HandleClose(texture);
    struct Vertex {
        float x, y, z, u, v;
    };
    // A unit square centred on the origin, for the caller to scale and place. Texture v is 0 at
    // the top edge, where y is +0.5.
    static const Vertex   QUAD[4] = {{-0.5f, 0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 1, 0}, {-0.5f, -0.5f, 0, 0, 1},
                                     {0.5f, -0.5f, 0, 1, 1}};
    static const uint16_t INDICES[6] = {0, 1, 2, 2, 1, 3};
    HGrGeoset geoset = GrGeosetCreate(4, QUAD_FVF, QUAD, 6, INDICES, 0);
    // Null if either part failed. The local handles are closed in both cases, and the caller owns
    // the returned model.
    HGrModel  model = geoset && material ? GrModelCreate(1, &geoset, &material) : nullptr;
    HandleCloseSafe(geoset);
    HandleCloseSafe(material);
    return model;
}

// --- Tooltips -------------------------------------------------------------------------------------

void GmMapSetTooltip(uint32_t frameId, const GmMapPoint& mouse, const wchar_t* text) {
    // Null text means no tooltip, and clearing is skipped when the frame has none.
    if (!text) {
        if (FrameHasTooltip(frameId))
            FrameClearTooltip(frameId);
        return;
    }
    FrameSize size = {};
    FrameGetPlacement(frameId, nullptr, &size, nullptr, nullptr);
    // Turns the -1..1 mouse position into frame units from the lower left: 0 in a frame 200 wide
    // gives 100.
    const float px = (mouse.x + 1) / 2 * size.width, py = (mouse.y + 1) / 2 * size.height;
    // The size is in bytes and includes the terminator, so three characters count as four.
    FrameSetTooltip(frameId, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(wchar_t)));
    // The vertical offset is measured from the frame's top: at mid-height of a frame 100 high it
    // is 50 - 100 - 32 = -82.
    FrameSetTooltipStyle(frameId, TIP_SIDES, TIP_SIDES, FramePoint{px + TIP_OFFSET, py - size.height - TIP_OFFSET});
}
