// Character rendering: the model's advance, the blob shadow, and the bar
// over the head with the selection pointer.
#include "sk/agentview/AvCharRender.h"
#include "base/rtl/Math.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvManager.h"

#include <algorithm>
#include <cmath>

using namespace IAgentView;

namespace IAgentView {

// The bar outlives single frames: UpdateBar or RenderBar makes it on first need and DropBar frees
// it. The vertices are built here first and uploaded separately, so the bar keeps its fill and
// highlight even while graphics is still null.
struct CharBar {
    void*           graphics = nullptr;
    float           fill = 1.0f;
    bool            highlight = false;
    AvCharBarVertex vertices[AV_CHAR_BAR_VERTICES];
};

}  // namespace IAgentView

namespace {

constexpr float    MAX_ADVANCE = 10000.0f;
constexpr uint32_t MODEL_FILE_NO_SHADOW = 0x20;
constexpr uint32_t STATUS_NO_SHADOW = 0x1000;

// Module state: the graphics table and the pointer's bobbing clock.
const AvCharBarGraphics* s_barGraphics = AvCharBarGraphicsLayer();
float                    s_bobClock = 0.0f;

void Quad(AvCharBarVertex* out, float from, float to, float uFrom, float uTo, uint32_t row, bool highlight) {
    // Both coordinate sets use strips 32 texels high in a 128-texel texture, inset by 2 at each
    // edge. Row 2 runs from 66/128 to 94/128. The second set takes strip 1 when highlighted, else
    // strip 0.
    float vTop[2] = { (32.0f * (float)row + 2.0f) / 128.0f, (32.0f * (highlight ? 1.0f : 0.0f) + 2.0f) / 128.0f };
    float span = 28.0f / 128.0f;
    float ends[2] = { from, to }, us[2] = { uFrom, uTo };
    for (uint32_t e = 0; e < 2; ++e) {
        // A fraction of the bar becomes a position around its centre: 0 gives -13.5, 0.25 gives
        // -6.75 and 1 gives 13.5.
        float y = ends[e] * 2.0f * AV_CHAR_BAR_HALF_LENGTH - AV_CHAR_BAR_HALF_LENGTH;
        float u = (us[e] * 252.0f + 2.0f) / 256.0f;
        for (uint32_t side = 0; side < 2; ++side) {
            AvCharBarVertex& v = out[e * 2 + side];
            v.x = 0.0f;
            v.y = y;
            v.z = side ? AV_CHAR_BAR_HALF_WIDTH : -AV_CHAR_BAR_HALF_WIDTH;
            v.u0 = v.u1 = u;
            v.v0 = vTop[0] + (side ? span : 0.0f);
            v.v1 = vTop[1] + (side ? span : 0.0f);
        }
    }
}

}  // namespace

void AvCharBarBuild(float fill, bool highlight, AvCharBarVertex vertices[AV_CHAR_BAR_VERTICES]) {
    float f = std::clamp(fill, 0.0f, 1.0f);
    // A cap is at most 1/63 of the bar, which is 4 of the 252 texels used. Halving f keeps the two
    // caps from overlapping: at 0.02 each cap is 0.01 and the middle has no length. At 0 the three
    // filled quads collapse and the empty part covers the bar.
    float c = std::min(f / 2.0f, 1.0f / 63.0f);
    Quad(vertices + 0, 0.0f, c, 0.0f, c, 2, highlight);
    Quad(vertices + 4, c, f - c, c, f - c, 2, highlight);
    // The right cap is drawn with the texture's last c of u.
    Quad(vertices + 8, f - c, f, 1.0f - c, 1.0f, 2, highlight);
    Quad(vertices + 12, f, 1.0f, f, 1.0f, 3, highlight);
}

bool AvCharBarNeedsRebuild(float oldFill, float newFill) {
    // UpdateBar keeps the old fill when this refuses, so small steps add up: from 0.500, a change
    // to 0.497 is refused and a later 0.494 passes. The second test lets 0.003 drop to 0, which
    // the step alone would refuse.
    return fabsf(newFill - oldFill) >= AV_CHAR_BAR_REBUILD_STEP || (newFill == 0.0f && oldFill != 0.0f);
}

void AvCharBarSetGraphics(const AvCharBarGraphics* graphics) {
    s_barGraphics = graphics ? graphics : AvCharBarGraphicsLayer();
}

float AvCharBarBobClock() {
    return s_bobClock;
}

void AvCharBarAdvanceClock(float elapsedSeconds) {
    // Written as a negated range so that NaN is dropped along with negative and huge times.
    if (!(elapsedSeconds >= 0.0f && elapsedSeconds < MAX_ADVANCE))
        return;
    // At 8 radians a second one bob takes about 0.785 seconds. The wrap keeps the value small, so
    // sinf does not lose precision over a long session.
    s_bobClock = fmodf(s_bobClock + 8.0f * elapsedSeconds, MATH_TWO_PI);
}

float AvCharShadowDistanceMax(uint32_t shadowPref) {
    return shadowPref == 4 ? 2500.0f : 1500.0f;
}

namespace IAgentView {

float CChar::GetBarFill() const {
    return m_bar ? m_bar->fill : 1.0f;
}

bool CChar::GetBarHighlight() const {
    return m_bar && m_bar->highlight;
}

void CChar::RefreshBarColor() {
    // Without graphics there is nothing to recolour: RenderBar passes the current name colour when
    // it creates them.
    if (m_bar && m_bar->graphics && s_barGraphics)
        s_barGraphics->setColor(m_bar->graphics, NameColor(false));
}

bool CChar::BarWanted(float cameraDistance) const {
    if ((m_viewFlags & (CHAR_VIEW_OWN | CHAR_VIEW_DEAD)) || AvMapGetKind() == AV_MAP_OUTPOST || !m_agentId)
        return false;
    // Both bounds are exclusive, and a NaN distance gives no bar.
    if (!(cameraDistance > AV_CHAR_BAR_MIN_DISTANCE && cameraDistance < AV_CHAR_BAR_MAX_DISTANCE))
        return false;
    bool marked = (m_flags & (AV_FLAG_HOVER | AV_FLAG_SELECTED | AV_FLAG_MARKED)) != 0;
    return (marked || CharStatValue(m_dataVisible.stats[AV_CHAR_STAT_HEALTH]) < 1.0f) && ManagerIsEnabled();
}

void CChar::UpdateBar() {
    if (m_viewFlags & CHAR_VIEW_DEAD)
        return;
    float value = CharStatValue(m_dataVisible.stats[AV_CHAR_STAT_HEALTH]);
    bool  marked = (m_flags & (AV_FLAG_HOVER | AV_FLAG_SELECTED | AV_FLAG_MARKED)) != 0;
    if (!marked && value >= 1.0f)
        return;
    if (!m_bar) {
        m_bar = new CharBar;
        // The first build is for a full bar, and the test below then compares with 1. A health of
        // 0.4 rebuilds at once, while 0.998 keeps the full geometry.
        AvCharBarBuild(m_bar->fill, m_bar->highlight, m_bar->vertices);
    }
    float fill = std::clamp(value, 0.0f, 1.0f);
    if (!AvCharBarNeedsRebuild(m_bar->fill, fill))
        return;
    m_bar->fill = fill;
    AvCharBarBuild(fill, m_bar->highlight, m_bar->vertices);
    if (m_bar->graphics && s_barGraphics)
        s_barGraphics->upload(m_bar->graphics, m_bar->vertices, AV_CHAR_BAR_VERTICES);
}

void CChar::RenderBar(TArray<HGrModel>* models) {
    if (!m_bar) {
        m_bar = new CharBar;
        m_bar->fill = std::clamp(CharStatValue(m_dataVisible.stats[AV_CHAR_STAT_HEALTH]), 0.0f, 1.0f);
        AvCharBarBuild(m_bar->fill, m_bar->highlight, m_bar->vertices);
    }
    bool highlight = (m_flags & (AV_FLAG_HOVER | AV_FLAG_SELECTED | AV_FLAG_MARKED)) != 0;
    bool rebuilt = highlight != m_bar->highlight;
    if (rebuilt) {
        m_bar->highlight = highlight;
        AvCharBarBuild(m_bar->fill, highlight, m_bar->vertices);
    }
    if (!s_barGraphics || !models)
        return;
    if (!m_bar->graphics) {
        m_bar->graphics = s_barGraphics->create(NameColor(false));
        // New graphics hold no vertices yet, so they must be uploaded even if the highlight did
        // not change. If create gives null, the next call tries again.
        rebuilt = true;
    }
    if (!m_bar->graphics)
        return;
    if (rebuilt)
        s_barGraphics->upload(m_bar->graphics, m_bar->vertices, AV_CHAR_BAR_VERTICES);
    // z grows downwards: the top of the character is z - height.
    MathVec3 at = m_position;
    at.z -= GetHeight() + AV_CHAR_BAR_LIFT;
    MathVec3 pointer = m_position;
    // The pointer swings between 26.5 and 31.5 above the character's top, clear of the bar at 16.
    pointer.z -= GetHeight() + AV_CHAR_POINTER_LIFT + AV_CHAR_POINTER_BOB * sinf(s_bobClock);
    s_barGraphics->draw(m_bar->graphics, at, AvGetCameraLook(), highlight ? AV_CHAR_BAR_HIGHLIGHT_SCALE : 1.0f,
                        (m_flags & AV_FLAG_SELECTED) != 0, pointer, models);
}

// The model advances by the frame's time at its animation speed; a culled
// view advances without drawing.
bool CChar::Render(bool culled, float elapsedSeconds, TArray<HGrModel>* rayModels) {
    float advance = elapsedSeconds * m_animationSpeed;
    if (!(advance >= 0.0f && advance < MAX_ADVANCE)) {
        AvLog(2, "scale=%g elapsed=%g", (double)m_animationSpeed, (double)elapsedSeconds);
        // Negative and NaN advances become 0, since both fail this comparison too; one that is too
        // large is capped at 10000.
        advance = advance >= MAX_ADVANCE ? MAX_ADVANCE : 0.0f;
    }
    // A hidden character is treated as out of sight.
    if (m_viewFlags & CHAR_VIEW_HIDDEN)
        culled = true;
    // While culled, a sequence stays pending in m_viewFlags: Render neither starts it on the model
    // nor arms its triggers.
    if (!culled)
        ApplyPendingSequence();
    if (!m_model) {
        AvShadowClose(m_shadow);
        m_shadow = nullptr;
        return false;
    }
    if (culled) {
        AvShadowClose(m_shadow);
        m_shadow = nullptr;
        AvModel().prepareRender(m_model, advance, nullptr, 0);
        return false;
    }
    float distance = AvGetCameraDistance(m_position);
    float maximum = AvCharShadowDistanceMax(AvShadowGetPref());
    // The distance test is negated so that NaN counts as too far for a shadow.
    bool  noShadow = (AvModel().getRenderFlags(m_model) & MODEL_FILE_NO_SHADOW) || !m_alpha ||
                    !(distance < maximum) || (m_dataVisible.status & STATUS_NO_SHADOW) || !m_agentId;
    if (noShadow) {
        AvShadowClose(m_shadow);
        m_shadow = nullptr;
    } else {
        if (!m_shadow)
            m_shadow = AvShadowCreate(m_model, m_position, (m_viewFlags & CHAR_VIEW_OWN) != 0);
        // Stays false when no shadow could be created, so the model still gets its full advance
        // below.
        bool visible = false;
        if (m_shadow)
            AvShadowUpdate(m_shadow, m_model, m_position, (float)m_plane, elapsedSeconds, m_animationSpeed, distance,
                           &visible);
        if (visible)
            advance = 0.0f;
    }
    AvModel().prepareRender(m_model, advance, rayModels, 0);
    if (BarWanted(distance))
        RenderBar(rayModels);
    if (!(m_flags & AV_FLAG_RENDERED)) {
        // Set only at the end of the first drawn frame, because ApplyPendingSequence, run earlier
        // in Render, adds 2 to its play flags while it is clear.
        SetFlag(AV_FLAG_RENDERED, true);
        RefreshColors();
    }
    return true;
}

void CChar::DropBar() {
    if (!m_bar)
        return;
    // The graphics must be closed before the delete, as the bar holds the only handle used here.
    // Nulling the pointer makes a second call do nothing and lets a later frame build a new bar.
    if (m_bar->graphics && s_barGraphics)
        s_barGraphics->close(m_bar->graphics);
    delete m_bar;
    m_bar = nullptr;
}

}  // namespace IAgentView
