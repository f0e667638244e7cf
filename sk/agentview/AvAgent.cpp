// The base agent view.
#include "sk/agentview/AvAgent.h"
#include "base/rtl/Math.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvManager.h"
#include "sk/ui/msg/UiMsg.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "engine/agent/AgentMap.h"
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cmath>
#include <limits>

namespace {

// A half turn left gives about 20 rad/s. The minimum rate takes over once less than 5 / 6.366 =
// 0.785 rad (45 degrees) is left, so the turn slows down but does not creep to its end.
const float TURN_GAIN = 6.3661976f;  // rad/s per radian left
const float TURN_MIN_RATE = 5.0f;
// Squared, so that Update can compare distances without a square root.
const float NEAR_DISTANCE_SQ = 2250000.0f;  // 1500 units
const float FADE_END = 5000.0f;
const float FADE_START = 4750.0f;

void (*s_broadcastForTest)(uint32_t, const void*);

// Adds or takes off one full turn at most, which is enough for the difference or stepped sum of
// two angles already within -pi to pi. From -3.0 to 3.0 the raw difference 6.0 becomes -0.283, the
// short way round.
float Wrap(float angle) {
    if (angle > MATH_PI)
        angle -= 2.0f * MATH_PI;
    else if (angle < -MATH_PI)
        angle += 2.0f * MATH_PI;
    return angle;
}

// Hover wins over selection when both bits are set.
int32_t Style(uint32_t flags) {
    return (flags & AV_FLAG_HOVER) ? -4 : (flags & AV_FLAG_SELECTED) ? -5 : -6;
}

}  // namespace

// Callers pass records from their own stack or the address of a member, so the pointer is good
// only for the length of the call.
void AvBroadcast(uint32_t msgId, const void* record) {
    if (s_broadcastForTest)
        s_broadcastForTest(msgId, record);
    else
        FrameBroadcastMsg(msgId, const_cast<void*>(record), nullptr);
}

// Null restores sending through the frame system.
void AvSetBroadcastForTest(void (*broadcast)(uint32_t msgId, const void* record)) {
    s_broadcastForTest = broadcast;
}

namespace IAgentView {

void AvNameTagState(uint32_t flags, bool* shown, bool* automatic) {
    *shown = *automatic = false;
    // Disabled beats the forcing bits, and those beat AV_FLAG_NAME_SUPPRESSED, which holds back
    // only the automatic tag. For example 0x1020 (name near, near) gives an automatic tag, and
    // adding selected (0x80) makes it a forced one.
    if (flags & AV_FLAG_DISABLED)
        return;
    if (flags & AV_FLAGS_NAME_FORCED) {
        *shown = true;
    } else if ((flags & AV_FLAG_NAME_NEAR) && (flags & AV_FLAG_NEAR) && !(flags & AV_FLAG_NAME_SUPPRESSED)) {
        *shown = *automatic = true;
    }
}

CAgent::CAgent(uint32_t agentId, uint32_t type) : m_agentId(agentId), m_type(type) {
    m_records.SetLinkOffset(LIST_OFFSET(CViewRecord, m_viewLink));
    // Infinity equals no real coordinate, so the first GroundQuery cannot take the cached height
    // by mistake.
    m_groundKey = { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0xFFFFFFFF, 0 };
    // A stand-alone view keeps the member defaults: the origin, facing along +x, and no disabled
    // flag even while the manager is off.
    if (!agentId)
        return;
    AgentPoint p;
    AgentGetPosition(agentId, &p);
    m_position = { p.x, p.y, 0.0f };
    m_plane = p.plane;
    AgentVec2 facing;
    AgentGetDirection(agentId, &facing);
    // A zero direction has no angle. Turn makes the same substitution, so both agree on the facing
    // of such an agent.
    if (facing.x == 0.0f && facing.y == 0.0f)
        facing = { 1.0f, 0.0f };
    m_facing = { facing.x, facing.y };
    m_facingAngle = atan2f(facing.y, facing.x);
    m_forward = { facing.x, facing.y, 0.0f };
    if (!ManagerIsEnabled())
        m_flags |= AV_FLAG_DISABLED;
}

CAgent::~CAgent() {
    // Whoever put the view on the selection list must take it off before the view is destroyed.
    ASSERT(!m_selectLink.IsLinked());
    if (m_model)
        AvModel().close(m_model);
    AvOverlayClose(m_overlay);
    // The flags decide here, not whether a show message went out, so a hide can be sent for an
    // agent whose name text was still empty.
    bool shown, automatic;
    AvNameTagState(m_flags, &shown, &automatic);
    if (shown)
        AvBroadcast(UI_MSG_AGENT_NAME_HIDE, &m_agentId);
    m_listLink.Unlink();
    // Records are only unlinked, not deleted: their memory is not the view's.
    while (CViewRecord* record = m_records.Head())
        m_records.Unlink(record);
}

void CAgent::SelectionOverlayQuery(uint32_t, AvOverlayLook* look) {
    look->color = 0;
    look->artIndex = 2;
}

// Either pointer may be null. The cleared info has a null text, which RefreshNameTag takes as no
// tag.
void CAgent::NameTagInfo(AvNameTagInfo* a, AvNameTagInfo* b) {
    if (a)
        *a = {};
    if (b)
        *b = {};
}

void CAgent::ReleaseHook() {}

// A result other than zero means the view passes the filter, and its bits say which types matched.
uint32_t CAgent::FilterTest(uint32_t mask, float* priority) {
    if (priority)
        *priority = 0.0f;
    return mask & m_type;
}

void CAgent::TriggerFired(const void*) {}

// --- Following the engine agent -------------------------------------------------

bool CAgent::Turn(float elapsedSeconds) {
    AgentVec2 target;
    AgentGetDirection(m_agentId, &target);
    if (target.x == 0.0f && target.y == 0.0f)
        target = { 1.0f, 0.0f };
    // The exact comparison works because the last step below copies the target itself into
    // m_facing. The frame after that step ends here, clears the turn bits and reports no change.
    if (target.x == m_facing.x && target.y == m_facing.y) {
        m_flags &= ~(AV_FLAG_TURN_POSITIVE | AV_FLAG_TURN_NEGATIVE);
        return false;
    }
    float targetAngle = atan2f(target.y, target.x);
    float d = Wrap(targetAngle - m_facingAngle);
    if (fabsf(d) < MATH_DEGREE) {
        m_facing = { target.x, target.y };
        m_facingAngle = targetAngle;
    } else {
        // With 1.0 rad left the rate is 6.37 rad/s, so a 0.02 s frame turns 0.127 rad. With 0.5
        // rad left the gain gives 3.18, which is raised to 5, a step of 0.1 rad.
        float rate = d * TURN_GAIN;
        if (fabsf(rate) < TURN_MIN_RATE)
            rate = d > 0 ? TURN_MIN_RATE : -TURN_MIN_RATE;
        float step = elapsedSeconds * rate;
        // Keeps a long frame from overshooting: 0.2 s at 5 rad/s would be 1.0 rad, cut to the 0.5
        // that is left.
        if (fabsf(step) > fabsf(d))
            step = d;
        m_facingAngle = Wrap(m_facingAngle + step);
        m_facing = { cosf(m_facingAngle), sinf(m_facingAngle) };
    }
    // Written straight to m_flags, as the turn bits have no part in the name tag and need no
    // refresh.
    m_flags &= ~(AV_FLAG_TURN_POSITIVE | AV_FLAG_TURN_NEGATIVE);
    m_flags |= d > 0 ? AV_FLAG_TURN_POSITIVE : AV_FLAG_TURN_NEGATIVE;
    return true;
}

float CAgent::GroundQuery(const AgentPoint& point) {
    bool differs = point.x != m_groundKey.x || point.y != m_groundKey.y || point.plane != m_groundKey.plane;
    if (differs || (point.plane && (m_flags & AV_FLAG_NO_GROUND))) {
        // A failed query keeps the previous height and is tried again only
        // at another point (or at once on a plane other than the terrain).
        m_groundKey = point;
        float altitude;
        float normal[3];
        if (AgentMapAltitude(point, 0.25f * GetRadius(), &altitude, normal)) {
            m_flags &= ~AV_FLAG_NO_GROUND;
            m_groundNormal = { normal[0], normal[1], normal[2] };
            // Up is negative z here, so taking 1 off lifts the result one unit above the ground.
            m_groundZ = altitude - 1.0f;
        } else {
            m_flags |= AV_FLAG_NO_GROUND;
        }
    }
    return m_groundZ;
}

void CAgent::PlaceModel() {
    float    facingLength = sqrtf(m_facing.x * m_facing.x + m_facing.y * m_facing.y);
    MathVec3 f = facingLength > 0.0f ? MathVec3{ m_facing.x / facingLength, m_facing.y / facingLength, 0.0f }
                                     : MathVec3{ 1.0f, 0.0f, 0.0f };
    MathVec3 up = { 0.0f, 0.0f, -1.0f };
    uint32_t renderFlags = m_model ? AvModel().getRenderFlags(m_model) : 0;
    // AV_FLAG_ALIGN_GROUND takes the whole ground normal as up, so the model also leans sideways.
    // The model's own slope flag alone only pitches it along its facing.
    if ((renderFlags & AV_MODEL_RENDER_FOLLOW_SLOPE) || (m_flags & AV_FLAG_ALIGN_GROUND)) {
        const MathVec3& n = m_groundNormal;
        if (m_flags & AV_FLAG_ALIGN_GROUND) {
            up = n;
        } else {
            // Projects the normal onto the facing, which drops the sideways slope. With normal
            // (0.6, 0, -0.8), facing +x gives k = 0.6 and up (0.6, 0, -0.8), while facing +y gives
            // k = 0 and an upright model.
            float ff = f.x * f.x + f.y * f.y;
            float k = ff > 0.0f ? (n.x * f.x + n.y * f.y) / ff : 0.0f;
            up = { k * f.x, k * f.y, 0.0f };
            // z is chosen to make up a unit vector. The clamp keeps rounding from handing sqrtf a
            // negative number.
            float rest = 1.0f - (up.x * up.x + up.y * up.y);
            up.z = -sqrtf(rest > 0.0f ? rest : 0.0f);
        }
        // Tilts the facing until it is at right angles to up. In the example above, facing +x
        // becomes (0.8, 0, 0.6), which points down the slope.
        MathVec3 fwd = { -up.z * f.x, -up.z * f.y, up.x * f.x + up.y * f.y };
        float    length = sqrtf(fwd.x * fwd.x + fwd.y * fwd.y + fwd.z * fwd.z);
        if (length > 0.0f)
            f = { fwd.x / length, fwd.y / length, fwd.z / length };
    }
    m_forward = f;
    m_up = up;
    if (m_model)
        AvModel().setPosition(m_model, m_position, m_forward, m_up);
}

void CAgent::Update(float elapsedSeconds) {
    // Turning comes first so that PlaceModel and the overlay below use this frame's facing.
    bool       turned = Turn(elapsedSeconds);
    AgentPoint p;
    AgentGetPosition(m_agentId, &p);
    bool moved = true;
    if (p.x != m_position.x || p.y != m_position.y) {
        AgentVec2 v;
        AgentGetVelocity(m_agentId, &v);
        // Each moving frame averages the old value with the new. From rest at a steady 300 it
        // reads 150, 225, 262.5 and so on.
        m_smoothVelocity = { (m_smoothVelocity.x + v.x) * 0.5f, (m_smoothVelocity.y + v.y) * 0.5f };
        m_position.x = p.x;
        m_position.y = p.y;
        m_plane = p.plane;
        m_position.z = GroundQuery(p);
    } else if (m_smoothVelocity.x != 0.0f || m_smoothVelocity.y != 0.0f || m_verticalSpeed != 0.0f || m_plane) {
        // The first frame at rest drops the velocity at once rather than letting it decay. An
        // agent on a nonzero plane comes here on each resting frame, so a failed ground query is
        // retried and the model is placed again.
        m_smoothVelocity = {};
        m_verticalSpeed = 0.0f;
        m_position.x = p.x;
        m_position.y = p.y;
        m_plane = p.plane;
        m_position.z = GroundQuery(p);
    } else {
        moved = false;
    }
    if ((turned || moved) && m_model)
        PlaceModel();
    MathVec3 viewPoint = ManagerGetViewPoint();
    float    dx = m_position.x - viewPoint.x, dy = m_position.y - viewPoint.y, dz = m_position.z - viewPoint.z;
    bool     near = dx * dx + dy * dy + dz * dz < NEAR_DISTANCE_SQ;
    // Goes through SetFlag because crossing this distance can show or hide an automatic name tag.
    if (near != ((m_flags & AV_FLAG_NEAR) != 0))
        SetFlag(AV_FLAG_NEAR, near);
    if (m_overlay)
        AvOverlayPlace(m_overlay, { m_position.x, m_position.y, m_plane, 0 }, m_facing);
}

// --- The model ---------------------------------------------------------------------------

void CAgent::SetModel(HModel model) {
    if (m_model)
        AvModel().close(m_model);
    // The view owns a duplicate and closes that one itself; the caller's handle is not closed
    // here.
    m_model = model ? AvModel().duplicate(model) : nullptr;
    if (!m_model)
        return;
    // The sizes are stored with the scale already applied. GetRadius and GetHeight read entry 1.
    for (uint32_t i = 0; i < 3; ++i) {
        float radius = 0.0f, top = 0.0f, bottom = 0.0f;
        AvModel().getCylinder(m_model, i, &radius, &top, &bottom);
        m_cylinders[i] = { radius * m_scale, (top - bottom) * m_scale };
    }
    // Must come before PlaceModel, which reads both the height and the ground normal.
    m_position.z = GroundQuery({ m_position.x, m_position.y, m_plane, 0 });
    PlaceModel();
    // UpdateFade passes on only changes of alpha, so a new model has to be given the current value
    // here.
    if (m_alpha != 255)
        AvModel().setAlpha(m_model, m_alpha);
}

void CAgent::ReleaseModel() {
    // The handle goes to the manager instead of being closed, and the view forgets it so that the
    // destructor does not close it too.
    ASSERT(m_model);
    ManagerReleaseModel(m_model);
    m_model = nullptr;
}

void CAgent::SetScale(float scale, bool applyToModel) {
    // Zero stands for normal size, which also keeps m_scale fit to be the divisor at the next
    // call.
    if (scale == 0.0f)
        scale = 1.0f;
    // The cylinders already hold the old scale, so they change by the ratio: going from 2.0 to 0.5
    // multiplies them by 0.25.
    float ratio = scale / m_scale;
    for (Cylinder& c : m_cylinders) {
        c.radius *= ratio;
        c.height *= ratio;
    }
    m_scale = scale;
    if (applyToModel && m_model)
        AvModel().setScale(m_model, scale);
}

void CAgent::SetAlphaLock(bool on) {
    m_flags = on ? m_flags | AV_FLAG_ALPHA_LOCK : m_flags & ~AV_FLAG_ALPHA_LOCK;
}

void CAgent::SetAlignGround(bool on) {
    if (on == ((m_flags & AV_FLAG_ALIGN_GROUND) != 0))
        return;
    m_flags ^= AV_FLAG_ALIGN_GROUND;
    // Called for the ground normal it refreshes, not for the height it returns.
    GroundQuery({ m_position.x, m_position.y, m_plane, 0 });
    PlaceModel();
}

void CAgent::UpdateFade() {
    float   d = AvGetCameraDistance(m_position);
    uint8_t alpha;
    if (d > FADE_END) {
        alpha = 0;
    } else {
        // In cinematic mode the view's own alpha limit is ignored, unless the alpha lock is set.
        bool    cinematic = ManagerTestFlags(AV_MANAGER_CINEMATIC) && !(m_flags & AV_FLAG_ALPHA_LOCK);
        int32_t limit = cinematic ? 255 : m_alphaLimit;
        if (d > FADE_START) {
            // The limit fades out in a straight line over the last 250 units. With limit 200 at
            // distance 4900 the reduction is 150 * 200 / 250 = 120, leaving alpha 80.
            int32_t reduction = (int32_t)lroundf((d - FADE_START) * (float)limit / (FADE_END - FADE_START));
            alpha = (uint8_t)(limit - reduction > 0 ? limit - reduction : 0);
        } else {
            alpha = (uint8_t)limit;
        }
    }
    if (alpha != m_alpha) {
        m_alpha = alpha;
        if (m_model)
            AvModel().setAlpha(m_model, alpha);
    }
}

// --- Flags and name tags ---------------------------------------------------------------------

void CAgent::SetFlag(uint32_t bits, bool on) {
    uint32_t oldFlags = m_flags;
    uint32_t newFlags = on ? oldFlags | bits : oldFlags & ~bits;
    if (newFlags == oldFlags)
        return;
    // Stored before the refresh, so a NameTagInfo override that reads the flags sees the new ones.
    m_flags = newFlags;
    RefreshNameTag(oldFlags, newFlags, false);
}

void CAgent::RefreshNameTag(uint32_t oldFlags, uint32_t newFlags, bool force) {
    // force sends the tag again under unchanged flags, for when its contents have changed.
    if (oldFlags == newFlags && !force)
        return;
    bool oldShown, oldAutomatic, shown, automatic;
    AvNameTagState(oldFlags, &oldShown, &oldAutomatic);
    AvNameTagState(newFlags, &shown, &automatic);
    if (oldShown && !shown) {
        AvBroadcast(UI_MSG_AGENT_NAME_HIDE, &m_agentId);
        return;
    }
    if (!shown)
        return;
    int32_t style = Style(newFlags);
    // Marking an agent that is already hovered, for example, changes neither the style nor the
    // forced state, so nothing is sent.
    if (!force && oldShown && oldAutomatic == automatic && Style(oldFlags) == style)
        return;
    AvNameTagInfo a = {}, b = {};
    // The second text is asked for only while the agent is hovered.
    NameTagInfo(&a, (newFlags & AV_FLAG_HOVER) ? &b : nullptr);
    // An agent whose name has not arrived (an empty coded text) shows no tag.
    if (!a.text || !a.text[0])
        return;
    if (b.text && !b.text[0])
        b.text = nullptr;
    bool         selected = (newFlags & AV_FLAG_SELECTED) != 0;
    uint32_t     emphasis = a.emphasis || !automatic || selected ? 1 : 0;
    AvNameTagMsg msg = { m_agentId, emphasis, emphasis,   a.text, style,  automatic && !selected ? a.dimColor : a.color,
                         a.extra,   (newFlags & AV_FLAG_HOVER) ? 0x100u : 0u, b.text, b.color, b.extra };
    AvBroadcast(oldShown ? UI_MSG_AGENT_NAME_UPDATE : UI_MSG_AGENT_NAME_SHOW, &msg);
}

// --- Selection marks -----------------------------------------------------------------------

void CAgent::CreateSelectionOverlay(uint32_t kind) {
    if (!ManagerIsEnabled())
        return;
    AvOverlayClose(m_overlay);
    AvOverlayLook look = {};
    SelectionOverlayQuery(kind, &look);
    m_overlay = AvSelectCreateOverlay(GetRadius(), look.artIndex);
    // Placed at once; otherwise it would wait for the next Update to reach the agent.
    AvOverlayPlace(m_overlay, { m_position.x, m_position.y, m_plane, 0 }, m_facing);
}

void CAgent::SetHover(bool on) {
    // Acting only on a real change keeps the model effect's adds and removes in pairs.
    if (on != ((m_flags & AV_FLAG_HOVER) != 0)) {
        if (m_model && m_agentId != ManagerGetViewAgent())
            on ? AvModel().addEffect(m_model, 5) : AvModel().removeEffect(m_model, 5);
        // A selected view already has its selection overlay, and hovering must not replace or
        // close it.
        if (!(m_flags & AV_FLAG_SELECTED)) {
            if (on) {
                CreateSelectionOverlay(0);
            } else {
                AvOverlayClose(m_overlay);
                m_overlay = nullptr;
            }
        }
    }
    SetFlag(AV_FLAG_HOVER, on);
}

void CAgent::SetSelected(bool on) {
    bool selected = (m_flags & AV_FLAG_SELECTED) != 0;
    if (on && !selected) {
        // Closed here as well because CreateSelectionOverlay returns before its own close when the
        // manager is disabled.
        if (m_overlay && (m_flags & AV_FLAG_HOVER)) {
            AvOverlayClose(m_overlay);
            m_overlay = nullptr;
        }
        CreateSelectionOverlay(1);
        SetFlag(AV_FLAG_SELECTED, true);
    } else if (!on && selected) {
        SetFlag(AV_FLAG_SELECTED, false);
        AvOverlayClose(m_overlay);
        m_overlay = nullptr;
        // The cursor is still on the agent, so the hover mark comes back in place of the selection
        // mark.
        if (m_flags & AV_FLAG_HOVER)
            CreateSelectionOverlay(0);
    }
}

// --- Points, velocity and ray tests -----------------------------------------------------------------

void CAgent::GetCenter(uint32_t actionPointKey, MathVec3* point) {
    // The model's action point is used only when the view is flagged as rendered. Otherwise the
    // point is half the height above the feet, with up being negative z.
    if ((m_flags & AV_FLAG_RENDERED) && m_model && AvGetActionPoint(m_model, actionPointKey, point))
        return;
    *point = { m_position.x, m_position.y, m_position.z - 0.5f * GetHeight() };
}

void CAgent::GetVelocity(MathVec3* velocity) const {
    *velocity = { m_smoothVelocity.x, m_smoothVelocity.y, m_verticalSpeed };
}

bool CAgent::CylinderRayHit(const MathVec3& start, const MathVec3& direction, float* distance) {
    if (!m_alpha)
        return false;
    float t0, t1;
    if (!MathIntersectLineCircle({ m_position.x, m_position.y, GetRadius() }, { start.x, start.y },
                                 { direction.x, direction.y }, &t0, &t1))
        return false;
    // On entry distance is the farthest hit wanted; on a hit it receives the nearer crossing. It
    // is left alone on a miss, so one variable can be carried through several views to find the
    // closest.
    if (t0 > *distance && t1 > *distance)
        return false;
    // z grows downward, so the top has the smaller value.
    float top = m_position.z - GetHeight(), bottom = m_position.z;
    float z0 = start.z + direction.z * t0, z1 = start.z + direction.z * t1;
    // Misses only if both crossings lie above the top or both below the bottom. With the top at
    // -100 and the bottom at 0, heights -150 and -120 miss, but -150 and 50 hit, as the ray passes
    // through the body in between.
    if ((z0 <= top && z1 <= top) || (z0 >= bottom && z1 >= bottom))
        return false;
    *distance = fminf(t0, t1);
    return true;
}

bool CAgent::CursorCylinderHit(const MathVec3& s, const MathVec3& direction, float maxDistance, float margin) {
    if (!m_alpha)
        return false;
    float dx = direction.x, dy = direction.y;
    float denom = -(dx * dx + dy * dy);
    // The direction needs a horizontal part, as its squared length is the divisor below.
    ASSERT(denom);
    // The point of the ray closest to the agent's axis, seen from above. A ray from x = 0 along
    // (1, 0) to an agent at x = 1000 gives -1000 / -1 = 1000.
    float t = (dx * (s.x - m_position.x) + dy * (s.y - m_position.y)) / denom;
    if (t > maxDistance)
        return false;
    // The tolerance widens with distance, so far agents stay easy to point at: a margin of 0.02
    // adds 20 units at t = 1000.
    float g = t * margin;
    if (GetRadius() + g < fabsf((dx * (s.y - m_position.y) - dy * (s.x - m_position.x)) / denom))
        return false;
    float z = s.z + direction.z * t;
    return z >= m_position.z - GetHeight() - g && z <= m_position.z + g;
}

bool CAgent::ModelRayHit(HGrModel model, const MathVec3& rayStart, const MathVec3& direction, float* distance) {
    // AV_FLAG_RENDERED is that of this view, while the model tested is the one passed in, which
    // need not be m_model.
    if (!m_alpha || !(m_flags & AV_FLAG_RENDERED))
        return false;
    return AvModel().intersectRay(model, rayStart, direction, 0.01f, distance);
}

// --- Floating text ---------------------------------------------------------------------------------

bool CAgent::OutOfTextRange() const {
    // Exactly FADE_END is still in range. The test uses the alpha limit, not the current alpha, so
    // a view partly faded by distance still gets its text.
    return !ManagerIsEnabled() || AvGetCameraDistance(m_position) > FADE_END || m_alphaLimit < 2;
}

void CAgent::PostFloatingText(uint32_t kind, CodedString text, uint32_t value, uint32_t word0, uint32_t word1) {
    if (OutOfTextRange())
        return;
    ASSERT(text);
    struct {
        uint32_t    agentId, kind;
        CodedString text;
        uint32_t    value, word0, word1;
    } record = { m_agentId, kind, text, value, word0, word1 };
    AvBroadcast(UI_MSG_AGENT_FLOAT_SHOW, &record);
}


void CAgent::PostFloatingNumber(uint32_t kind, uint32_t sourceAgent, int32_t value, uint32_t skillId) {
    if (OutOfTextRange())
        return;
    // Without a skill id the skill mode is 0.
    AvNumberMsg record = { m_agentId, kind, nullptr, 0, 0, 0, skillId, skillId ? 1u : 0u, sourceAgent, value };
    AvBroadcast(UI_MSG_AGENT_NUMBER_SHOW, &record);
}

void CAgent::PostSkillNumber(CodedString skillName, uint32_t skillId) {
    if (OutOfTextRange())
        return;
    // Sends the name in text style 7 with a number of 0. The display context picks between showing
    // the name (2) and the icon (1).
    AvNumberMsg record = { m_agentId, 0, skillName, 0, 7, 0, skillId, ManagerGetDisplayContext() ? 2u : 1u, 0, 0 };
    AvBroadcast(UI_MSG_AGENT_NUMBER_SHOW, &record);
}

void CAgent::PostFloatingEvent(const uint32_t words[4]) {
    if (OutOfTextRange())
        return;
    // words: {text id, colour, text style, kind}.
    AvCaptionMsg record = { m_agentId, words[3], TextEncodeId(words[0]), words[1], words[2], { 0, 0, 0 }, 0 };
    AvBroadcast(UI_MSG_AGENT_CAPTION_SHOW, &record);
}

}  // namespace IAgentView
