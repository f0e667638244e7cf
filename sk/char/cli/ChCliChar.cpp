// The character record of one character agent: its notifications, its
// equipment and condition flags, and for the controlled character the move
// along a short path, the facing and their reports to the game server.
#include "sk/char/CharCliPrivate.h"
#include "base/rtl/Math.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "sk/char/CharData.h"
#include "sk/char/CharMsg.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>

using namespace CharClient;

namespace {

// Turns notifications and orders into movement and facing for a character. A move order asks the
// map for a path, starts toward the first knot and keeps the rest in m_path; each finished leg
// with the current moveSeq then starts the next. Facing is collected in one field and sent later
// by a timer, and a second timer watches movement after an order to turn the facing along with it.
// Both share the single timer node the character derives from, so after a change to timerBits or a
// due time Rearm must run.
constexpr uint32_t NOTIFY_CREATE = 0;
constexpr uint32_t NOTIFY_DESTROY = 1;
constexpr uint32_t NOTIFY_CONTROL = 2;
constexpr uint32_t NOTIFY_ALLEGIANCE = 3;
constexpr uint32_t NOTIFY_PATH_RESET = 4;
constexpr uint32_t NOTIFY_MOVE_DONE = 5;
// The bit position is also the index into the due times that Rearm passes to CharArmTimer, so bits
// and array order must change together.
constexpr uint32_t TIMER_FACING = 1u << 0;
constexpr uint32_t TIMER_MOVE_CHECK = 1u << 1;
constexpr uint32_t FACING_DELAY_MS = 250;
constexpr uint32_t MOVE_CHECK_MS = 100;
constexpr uint32_t MOVE_WATCH_MS = 2000;
constexpr uint32_t MAX_KNOTS = 9;
constexpr uint32_t CONDITION_IMMOBILE = 0x100;

// An infinite x marks a free slot in m_path and, in lastSentPos, that no position is remembered.
const Point EMPTY_KNOT = {CharInf(), CharInf(), 0, 0};

float Clamp(float v, float low, float high) { return v < low ? low : v > high ? high : v; }

// Two points at the same place give a zero vector, which avoids a division by zero.
Vec2 UnitToward(const Point& from, const Point& to) {
    float dx = to.x - from.x, dy = to.y - from.y;
    float length = std::sqrt(dx * dx + dy * dy);
    return length > 0.0f ? Vec2{dx / length, dy / length} : Vec2{0.0f, 0.0f};
}

}  // namespace

// Sets one node to the earliest of several deadlines, or takes it off the timer list when no bit
// is set. A set bit must lie below count, or it has no due time to offer.
void CharClient::CharArmTimer(CTimerNode* node, uint32_t bits, uint32_t count, const uint32_t* dueTimes) {
    if (!bits) {
        if (node->IsLinked())
            CharWorld().timerRemove(node);
        return;
    }
    bool     any = false;
    uint32_t earliest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!(bits & (1u << i)))
            continue;
        // The signed difference keeps the order right when the millisecond clock wraps: 0x10 minus
        // 0xFFFFFFF0 is 0x20, so 0x10 counts as later, where a plain comparison would call it
        // earlier.
        if (!any || (int32_t)(dueTimes[i] - earliest) < 0)
            earliest = dueTimes[i];
        any = true;
    }
    if (node->IsLinked())
        CharWorld().timerRemove(node);
    CharWorld().timerSet(node, earliest);
}

CChar::CChar(uint32_t agent, uint32_t id) : m_agent(agent), charId(id) {
    for (Point& knot : m_path)
        knot = EMPTY_KNOT;
    Context* context = CharCliContext();
    // Flags may have been stored for the agent before its character existed; they are picked up
    // here.
    if (agent < context->valuePools.Count())
        agentFlags = context->valuePools[agent].flags;
    context->charList.Link(this, LIST_LINK_BEFORE, nullptr);
}

CChar::~CChar() {
    if (m_link.IsLinked())
        m_link.Unlink();
}

void CChar::ClearPath() {
    for (Point& knot : m_path)
        knot = EMPTY_KNOT;
}

// The first knot is left out because it has already been given to agentMoveTo. Up to MAX_KNOTS
// knots come in, so m_path must hold 8. A count of 0 just empties the path.
void CChar::KeepLaterKnots(const Point* knots, uint32_t count) {
    ClearPath();
    for (uint32_t i = 1; i < count; ++i)
        m_path[i - 1] = knots[i];
}

void CChar::Rearm() {
    const uint32_t due[2] = {facingDueMs, moveCheckDueMs};
    CharArmTimer(this, timerBits, 2, due);
}

void CChar::ScheduleFacingSync() {
    // A timer already running is not pushed back. Facing changes that keep coming are therefore
    // still handled 250 ms after the first, and FacingSync reads the newest value.
    if (IsDead() || (m_flags & FLAG_BLOCKED) || !IsControlled() || (timerBits & TIMER_FACING))
        return;
    timerBits |= TIMER_FACING;
    facingDueMs = CharNow() + FACING_DELAY_MS;
    Rearm();
}

void CChar::ScheduleMoveCheck() {
    if (IsDead() || !IsControlled() || (timerBits & TIMER_MOVE_CHECK))
        return;
    timerBits |= TIMER_MOVE_CHECK;
    moveCheckDueMs = CharNow() + MOVE_CHECK_MS;
    Rearm();
}

void CChar::BecomeControlled() {
    Context* context = CharCliContext();
    m_flags |= FLAG_CONTROLLED;
    context->playerControlledChar = this;
    uint32_t team = CharWorld().agentGetTeamToken(m_agent);
    // A mismatch is only logged; control is taken all the same.
    if (team != context->playerTeamToken)
        LogMsg(2, "Controlled character (agent %u): team token 0x%x, the player's 0x%x", m_agent, team,
               context->playerTeamToken);
}

void CChar::OnCreate() {
    Context*  context = CharCliContext();
    Vec2      direction = CharWorld().agentGetDirection(m_agent);
    facing = direction;
    uint32_t baseClass = charId & CHAR_CLASS_BASE_MASK;
    uint32_t index = charId & ~CHAR_CLASS_BASE_MASK;
    // Covers the case where the controlled player was named before this character was created. An
    // id of 0 means no player is controlled yet.
    if (charId == CHAR_CLASS_PLAYER_BASE + context->controlledPlayerId && context->controlledPlayerId)
        BecomeControlled();
    if (baseClass == CHAR_CLASS_MONSTER_BASE) {
        ASSERT(index < context->monsters.Count());
        CharView(CHAR_AV_CREATE_CHAR, {CharArgU(m_agent), CharArgU(charId)});
        uint32_t c = context->monsters[index].data.classFlags;
        // Moves three class bits into the character's flags: 0x1000 ends up as 0x20, 0x20 as 0x10
        // and 0x10 as 0x08. Class flags of 0x1030 thus add 0x38.
        m_flags |= (((c >> 6) & 0x40) | (c & 0x30)) >> 1;
        if (CharSession().missionGetMap() == MISSION_MAP_GAME &&
            CharSortedGet(context->displayArray, m_agent, [](const DisplayRecord& r) { return r.agent; }))
            m_flags |= FLAG_DISPLAYED;
    } else {
        ASSERT(baseClass == CHAR_CLASS_PLAYER_BASE);
        CharView(CHAR_AV_CREATE_PLAYER_CHAR, {CharArgU(m_agent), CharArgU(charId), CharArgU(index)});
    }
}

void CChar::OnDestroy() {
    Context* context = CharCliContext();
    // The context must not keep a pointer to memory that is freed at the end of this method.
    if (context->playerControlledChar == this) {
        context->playerControlledChar = nullptr;
        context->lastSentPos = EMPTY_KNOT;
    }
    if (!IsPlayer() && m_agent < context->agentOverrides.Count()) {
        // Overrides outlive the character for a team A member in an outpost and for an agent in
        // the display array; otherwise the slot is reset so a later agent with the same number
        // starts plain.
        bool keep = ((m_flags & FLAG_TEAM_A) && CharSession().missionGetMap() == MISSION_MAP_OUTPOST) ||
                    CharSortedGet(context->displayArray, m_agent, [](const DisplayRecord& r) { return r.agent; });
        if (!keep)
            context->agentOverrides[m_agent] = AgentOverride();
    }
    if (IsPlayer() && CharWorld().agentGetTeamToken(m_agent) != context->playerTeamToken)
        CharView(CHAR_AV_REMOVE_SIDE_DISPLAY, {CharArgU(m_agent)});
    CharView(CHAR_AV_AGENT_GONE, {CharArgU(m_agent)});
    // The object destroys and frees itself, so no member may be touched afterwards; OnAgentNotify
    // returns at once after this call for that reason.
    this->~CChar();
    MemFree(this);
}

void CChar::OnAgentNotify(const AgentNotify& notify) {
    if (notify.code != NOTIFY_CREATE)
        ASSERT(notify.targetAgent == m_agent);
    Context* context = CharCliContext();
    switch (notify.code) {
        case NOTIFY_CREATE:
            OnCreate();
            break;
        case NOTIFY_DESTROY:
            OnDestroy();
            return;
        case NOTIFY_CONTROL: {
            uint32_t playerId = charId - CHAR_CLASS_PLAYER_BASE;
            uint32_t param = notify.param;
            // Bit 0 takes control and bit 1 resets the player's state. For a character that is not
            // a player, the id computed above is no player id, so bit 0 is cleared while the reset
            // and the view change still happen.
            if ((param & 1) && !IsPlayer()) {
                LogMsg(2, "Control (agent %u): not a player's character, control not taken", m_agent);
                param &= ~1u;
            }
            if (param & 2) {
                context->keyedTextArray.SetCount(0);
                context->lastSentPos = EMPTY_KNOT;
                if (IsPlayer() && playerId < context->players.Count())
                    TextSetPlayerFeminine(
                        CharDataAppearanceUnpack(CHAR_APPEARANCE_SEX, context->players[playerId].data.appearance));
            }
            if (param & 1) {
                context->controlledPlayerId = playerId;
                BecomeControlled();
            }
            // Both broadcasts wait until the reset and the change of control are complete, so
            // listeners already find the new controlled character in the context.
            if (param & 2)
                CharBroadcast(UI_MSG_PLAYER_CHAR_RESET, nullptr);
            if (param & 1)
                CharBroadcast(UI_MSG_PLAYER_ID_CHANGED, &playerId);
            CharView(CHAR_AV_SET_VIEWED_AGENT, {CharArgU(m_agent)});
            break;
        }
        case NOTIFY_ALLEGIANCE:
            CharView(CHAR_AV_SET_ALLEGIANCE, {CharArgU(m_agent), CharArgU(CharCliAgentGetAllegiance(m_agent))});
            break;
        case NOTIFY_MOVE_DONE:
            // The next leg starts only if the finished one carries the current number and a knot
            // is waiting.
            if (notify.param == moveSeq && m_path[0].x != CharInf()) {
                float speed = speedFactor;
                // MoveToPoint leaves moveDir at zero, so its later legs run at the unscaled
                // factor. In a directional move the speed follows how well the leg matches the
                // direction: a dot product of 0.5 halves it, and a leg at a right angle still gets
                // 0.33.
                if (moveDir.x != 0.0f || moveDir.y != 0.0f) {
                    Vec2 to = UnitToward(CharWorld().agentGetPosition(m_agent), m_path[0]);
                    speed *= Clamp(moveDir.x * to.x + moveDir.y * to.y, 0.33f, 1.0f);
                }
                ++moveSeq;
                CharWorld().agentMoveTo(m_agent, m_path[0], speed, moveFacing, moveSeq);
                for (uint32_t i = 0; i + 1 < PATH_KNOTS; ++i)
                    m_path[i] = m_path[i + 1];
                m_path[PATH_KNOTS - 1] = EMPTY_KNOT;
                break;
            }
            ClearPath();
            ScheduleFacingSync();
            break;
        case NOTIFY_PATH_RESET:
            ClearPath();
            ScheduleFacingSync();
            break;
        default:
            break;
    }
}

// Drops leading knots within 1 of the position on its plane; the count left.
uint32_t CChar::TakeKnots(const Point& position, uint32_t count, Point* knots) {
    uint32_t first = 0;
    // Compares squared distances, so no root is needed. Knots at distances 0.5, 0.9 and 4 lose the
    // first two. The scan stops at the first knot that is farther away or on another plane, and
    // nearby knots after it are kept.
    while (first < count && knots[first].plane == position.plane &&
           (knots[first].x - position.x) * (knots[first].x - position.x) +
                   (knots[first].y - position.y) * (knots[first].y - position.y) <=
               1.0f)
        ++first;
    // Copying upward in place is fine, since the target index is never above the source index.
    for (uint32_t i = first; i < count; ++i)
        knots[i - first] = knots[i];
    return count - first;
}

// Returns 0 when no path or no usable knot is found, which leaves the current move and m_path as
// they are. A character that cannot move has its track and path cleared and yields 1.
uint32_t CChar::MoveInDirection(const Point& position, Vec2 direction, const Point& destination, uint32_t dirCode) {
    Context* context = CharCliContext();
    Point    knots[MAX_KNOTS];
    uint32_t count = 0;
    if ((agentFlags & (CONDITION_IMMOBILE | CHAR_STATUS_DEAD)) || (m_flags & FLAG_BLOCKED)) {
        CharWorld().agentTrackClear(m_agent);
    } else {
        count = CharWorld().mapQueryPath(position, destination, MAX_KNOTS, knots);
        if (count > MAX_KNOTS)
            count = MAX_KNOTS;
        if (!count)
            return 0;
        count = TakeKnots(position, count, knots);
        if (!count)
            return 0;
        float dx = direction.x - moveDir.x, dy = direction.y - moveDir.y;
        // The direction is passed on only after a noticeable change: a squared difference of
        // 0.0003 is about 0.017, roughly one degree between unit vectors. A new dirCode is passed
        // on regardless.
        if (dx * dx + dy * dy >= 0.0003f || dirCode != moveDirCode) {
            moveDir = direction;
            moveDirCode = dirCode;
            CharWorld().agentSetMoveDirection(m_agent, direction, dirCode);
        }
        speedFactor = dirCode <= 3 ? 1.0f : dirCode <= 6 ? 0.66f : 0.75f;
        Vec2  to = UnitToward(position, knots[0]);
        // The added 0.01 gives full speed from a dot product of 0.99 on. With a dirCode of 5 and a
        // dot product of 0.5, the speed is 0.66 * 0.51, about 0.34.
        float speed = speedFactor * Clamp(moveDir.x * to.x + moveDir.y * to.y + 0.01f, 0.33f, 1.0f);
        ++moveSeq;
        // With 0 here, OnTimer does not turn the facing along the velocity during this move.
        moveFacing = 0;
        CharWorld().agentMoveTo(m_agent, knots[0], speed, 0, moveSeq);
    }
    KeepLaterKnots(knots, count);
    ASSERT(context->playerControlledChar == this);
    context->lastSentPos = EMPTY_KNOT;
    return 1;
}

uint32_t CChar::MoveToPoint(const Point& point) {
    Context* context = CharCliContext();
    Point    position = CharWorld().agentGetPosition(m_agent);
    if (point.x != position.x || point.y != position.y) {
        facing = UnitToward(position, point);
        ScheduleFacingSync();
    }
    // Restarts the watch period that OnTimer measures, so movement is checked for at least 2000 ms
    // after the order.
    lastVelocityFacingMs = CharNow();
    ScheduleMoveCheck();
    if ((agentFlags & CONDITION_IMMOBILE) || (m_flags & FLAG_BLOCKED)) {
        CharWorld().agentTrackClear(m_agent);
    } else if (CharWorld().mapQueryPathDistance(position, point) > 1.0f) {
        Point    knots[MAX_KNOTS];
        uint32_t count = CharWorld().mapQueryPathLimited(position, point, 10000.0f, MAX_KNOTS, knots);
        if (count > MAX_KNOTS)
            count = MAX_KNOTS;
        count = TakeKnots(position, count, knots);
        if (!count)
            return 0;
        ++moveSeq;
        // Zero means no steering direction, so the legs started by NOTIFY_MOVE_DONE are not
        // slowed. It also makes the next directional move count as a change and pass its direction
        // on.
        moveDir = Vec2{0.0f, 0.0f};
        speedFactor = 1.0f;
        moveDirCode = 1;
        moveFacing = 1;
        CharWorld().agentMoveTo(m_agent, knots[0], 1.0f, 1, moveSeq);
        KeepLaterKnots(knots, count);
    }
    ASSERT(context->playerControlledChar == this);
    context->lastSentPos = EMPTY_KNOT;
    return 1;
}

// The watch goes on for a while after the stop.
void CChar::StopMoving() {
    CharWorld().agentTrackClear(m_agent);
    ClearPath();
    lastVelocityFacingMs = CharNow();
    ScheduleMoveCheck();
    if (CharCliContext()->playerControlledChar == this)
        CharBroadcast(UI_MSG_TARGET_CHANGED, nullptr);
}

void CChar::SetFacing(float x, float y) {
    facing = Vec2{x, y};
    ScheduleFacingSync();
}

// The sign of rate picks the side and its size the speed: -0.5 rotates toward negative infinity,
// thus without an end, at half of CHAR_TURN_RATE. Rate 0 stops the rotation and reports the
// direction reached, with fraction 1.
void CChar::Turn(float rate) {
    if (IsDead() || (m_flags & FLAG_BLOCKED) || !IsControlled()) {
        turnRate = 0.0f;
        return;
    }
    if (m_flags & FLAG_TURN_LOCK)
        return;
    turnRate = rate;
    float target, fraction;
    if (rate == 0.0f) {
        CharWorld().agentStopRotationInput(m_agent);
        Vec2 direction = CharWorld().agentGetDirection(m_agent);
        target = std::atan2(direction.y, direction.x);
        fraction = 1.0f;
    } else {
        target = rate > 0.0f ? CharInf() : -CharInf();
        fraction = rate > 0.0f ? rate : -rate;
        CharWorld().agentRotateTo(m_agent, target, fraction * CHAR_TURN_RATE, 0);
    }
    Vec2 velocity = CharWorld().agentGetVelocity(m_agent);
    bool moving = velocity.x != 0.0f || velocity.y != 0.0f;
    // Nothing is sent while moving, nor when the angle and fraction equal the last ones sent, so a
    // held key does not repeat the message.
    if (!moving && (target != sentFacingAngle || fraction != sentFacingRate)) {
        CharMsgSendFacing(target, fraction);
        sentFacingAngle = target;
        sentFacingRate = fraction;
    }
}

void CChar::FacingSync() {
    ASSERT(IsControlled());
    if ((m_flags & FLAG_TURN_LOCK) || (facing.x == 0.0f && facing.y == 0.0f) || !(m_flags & FLAG_MAY_TURN))
        return;
    Vec2 velocity = CharWorld().agentGetVelocity(m_agent);
    bool moving = velocity.x != 0.0f || velocity.y != 0.0f;
    // Tries again later while something else decides the direction. A dead or blocked character is
    // turned away by ScheduleFacingSync; for it, reviving or unblocking schedules the sync anew.
    if (IsDead() || (m_flags & FLAG_BLOCKED) || turnRate != 0.0f || moving) {
        ScheduleFacingSync();
        return;
    }
    Vec2  direction = CharWorld().agentGetDirection(m_agent);
    float wanted = std::atan2(facing.y, facing.x);
    float d = wanted - std::atan2(direction.y, direction.x);
    // Brings the difference into the half circle on either side, so the turn takes the short way.
    // Wanted 3.0 and current -3.0 differ by 6.0, which becomes about -0.28.
    while (d > MATH_PI)
        d -= 2.0f * MATH_PI;
    while (d < -MATH_PI)
        d += 2.0f * MATH_PI;
    // Slows small turns: a quotient of 0.2 gives a fraction of 0.4, and from 0.5 on the full rate
    // is used. Below a quotient of 0.05 the direction is close enough and nothing is turned or
    // sent.
    float f = std::fabs(d) / CHAR_TURN_RATE;
    f = f < 0.5f ? 2.0f * f : 1.0f;
    if (f < 0.1f)
        return;
    CharWorld().agentRotateTo(m_agent, wanted, f * CHAR_TURN_RATE, 0);
    CharMsgSendFacing(wanted, f);
    sentFacingAngle = wanted;
    sentFacingRate = f;
}

void CChar::OnTimer() {
    ASSERT(IsLinked());
    // Read before the handlers run, because scheduling inside them re-arms the node and changes
    // its target. The saved value still tells whether the second timer was due at the same moment.
    uint32_t due = GetTargetMs();
    if ((timerBits & TIMER_FACING) && facingDueMs == due) {
        // Cleared first, or the ScheduleFacingSync inside FacingSync would take the timer as still
        // running and do nothing.
        timerBits &= ~TIMER_FACING;
        FacingSync();
    }
    if ((timerBits & TIMER_MOVE_CHECK) && moveCheckDueMs == due) {
        timerBits &= ~TIMER_MOVE_CHECK;
        ASSERT(IsControlled());
        Vec2 velocity = CharWorld().agentGetVelocity(m_agent);
        uint32_t now = CharNow();
        // After an order to a point the character looks where it moves, and each check that finds
        // it moving renews the watch period.
        if (!IsDead() && moveFacing == 1 && (velocity.x != 0.0f || velocity.y != 0.0f)) {
            facing = velocity;
            ScheduleFacingSync();
            lastVelocityFacingMs = now;
        }
        // The unsigned difference stays right across a clock wrap. Once 2000 ms pass without a
        // renewal, the check is not scheduled again.
        if (now - lastVelocityFacingMs < MOVE_WATCH_MS)
            ScheduleMoveCheck();
    }
    Rearm();
    if (IsLinked())
        ASSERT((int32_t)(GetTargetMs() - CharNow()) >= 0);
}

void CChar::SetEquipment(uint32_t slot, uint32_t itemId) {
    ASSERT(slot < CHAR_EQUIPMENT_SLOTS);
    equipment[slot] = itemId;
    // Slot 0 also decides weaponType, with item id 0 giving CHAR_WEAPON_NONE whatever the item
    // query filled in.
    if (slot == 0) {
        CharCliItemData data;
        CharSession().itemGetData(itemId, &data);
        weaponType = itemId ? data.type : CHAR_WEAPON_NONE;
    }
}

void CChar::SetMayTurn(bool on) {
    if (on) {
        m_flags |= FLAG_MAY_TURN;
        // A facing set while turning was not allowed is kept, and this brings it into effect.
        if (!CharWorld().viewTestModeFlag(1))
            ScheduleFacingSync();
    } else {
        m_flags &= ~FLAG_MAY_TURN;
    }
}

void CChar::SetAgentFlags(uint32_t flags) {
    uint32_t changed = flags ^ agentFlags;
    if (changed & CHAR_STATUS_DEAD) {
        if (flags & CHAR_STATUS_DEAD) {
            CharWorld().agentStopRotationInput(m_agent);
            turnRate = 0.0f;
        } else {
            // Stored ahead of the common assignment below, because ScheduleFacingSync refuses a
            // character that still counts as dead.
            agentFlags = flags;
            ScheduleFacingSync();
        }
    }
    // True only when the bit is newly raised; keeping or losing it does not stop the rotation.
    if ((changed & flags) & CONDITION_IMMOBILE)
        CharWorld().agentStopRotationInput(m_agent);
    agentFlags = flags;
}

void CChar::OnValueUpdate(uint32_t kind, uint32_t sourceAgent, uint32_t value) {
    if ((kind == 4 || kind == 50) && sourceAgent && CharWorld().agentIsValid(sourceAgent)) {
        targetPos = CharWorld().agentGetPosition(sourceAgent);
        uint32_t now = CharNow();
        // A clock reading of 0 is stored as 1, so a recorded target does not carry the time 0.
        targetSetMs = now ? now : 1;
    }
    // These kinds reset the float that OnValueUpdateFloat fills for kinds 5, 51 and 61, so an old
    // value does not carry over into the next update.
    if (kind == 4 || kind == 50 || kind == 60)
        updateFloat = 0.0f;
    if (kind == 8) {
        if (value) {
            m_flags |= FLAG_BLOCKED;
            turnRate = 0.0f;
        } else {
            m_flags &= ~FLAG_BLOCKED;
            // Must follow the clearing of the flag, as a blocked character cannot schedule. Facing
            // changes made meanwhile take effect through this.
            ScheduleFacingSync();
        }
    }
    if (kind == 13)
        hiddenCompositeMask = value;
}

void CChar::OnValueUpdateFloat(uint32_t kind, float value) {
    if (kind == 5 || kind == 51 || kind == 61)
        updateFloat = value;
}

// Turns the agent at full rate in the world, but leaves facing unchanged and sends no report.
void CChar::TurnToward(uint32_t other) {
    if (!CharWorld().agentIsValid(other) || (m_flags & FLAG_TURN_LOCK))
        return;
    Point from = CharWorld().agentGetPosition(m_agent);
    Point to = CharWorld().agentGetPosition(other);
    // Two agents on the same spot have no direction between them, so the current one is kept.
    if (from.x == to.x && from.y == to.y)
        return;
    CharWorld().agentRotateTo(m_agent, std::atan2(to.y - from.y, to.x - from.x), CHAR_TURN_RATE, 0);
}
