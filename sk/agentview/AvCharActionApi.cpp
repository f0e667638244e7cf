// The agent view's entry points for character actions and effects: each
// finds the character view and queues on it; without a view the pooled data
// record takes what it keeps.
//
// What the server sends is checked here before it reaches a view: agent ids
// from 0x1000000 on (the interface's own child codes) are refused, positive
// damage without the heal flag is refused, a stat other than energy for an
// energy change, a stat group past health and durations of 60 s or more are
// refused; each with a log line.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AvManager.h"

#include <cmath>
#include <cstring>

using namespace IAgentView;

namespace {

// Turns calls about one agent into entries on that agent's view queues, packing the arguments into
// 32-bit parameter slots, with floats as raw bits. Plain actions and effects go through Act and
// Post and are dropped when the agent has no view. Calls on health, stats, level and status change
// the pooled record at once and queue an effect afterwards if there is a view to show it, so the
// record can run ahead of the display. A few calls act on the view directly, such as setting the
// attack speed or clearing the character code.
constexpr float    DURATION_LIMIT = 60.0f;

// Copies the bits of the float instead of converting its value: 1.0f becomes 0x3F800000, not 1.
// memcpy does this without breaking the aliasing rules, and the reader of the slot must turn the
// bits back the same way.
uint32_t W(float f) {
    uint32_t w;
    memcpy(&w, &f, sizeof w);
    return w;
}

bool DurationOk(float seconds, const char* entry, uint32_t agentId) {
    // Zero passes and exactly 60 does not. NaN fails both comparisons, so it is refused along with
    // negative values.
    if (seconds >= 0.0f && seconds < DURATION_LIMIT)
        return true;
    AvLog(2, "%s: agent %u, %g seconds refused", entry, agentId, (double)seconds);
    return false;
}

bool GroupOk(uint32_t group, const char* entry, uint32_t agentId) {
    // Callers index stats[group] with this value, so the check has to come before the record is
    // touched.
    if (group < AV_CHAR_STATS)
        return true;
    AvLog(2, "%s: agent %u, stat group %u refused", entry, agentId, group);
    return false;
}

// Fills the slots from p[0] on in list order, so the order in the braces is the layout the queue's
// reader sees. Slots past the end of the list keep what the queue call left there, and the list
// must fit the entry's parameter array.
void Params(uint32_t* p, std::initializer_list<uint32_t> values) {
    uint32_t i = 0;
    for (uint32_t v : values)
        p[i++] = v;
}

// Queues the action (or effect) with its parameters on the agent's view.
void Act(uint32_t agentId, uint32_t code, const char* entry, std::initializer_list<uint32_t> values) {
    // The entry is queued first and its parameters are written into it afterwards. An empty list
    // still queues the code. With no view nothing is queued, and a log line appears only if the id
    // itself was refused.
    if (CChar* view = AvCharEntryView(agentId, entry))
        Params(view->QueueAction(code)->p, values);
}

// The counterpart of Act for the effect queue, with the same handling of a null view and of
// parameter order.
void Post(uint32_t agentId, uint32_t code, const char* entry, std::initializer_list<uint32_t> values) {
    if (CChar* view = AvCharEntryView(agentId, entry))
        Params(view->QueueEffect(code)->p, values);
}

// The change a stat group shows from min(shown, current) by the amount.
float Transition(CharStat* stat, float amount) {
    // Starting from the lower value means a current above the shown value is given up: with shown
    // 0.5, current 0.7 and amount -0.1, the sum starts at 0.5. The result is the difference
    // CharStatAdd really made, which need not equal the amount asked for. The shown value stays as
    // it is.
    float from = fminf(stat->shown, stat->current);
    float to = CharStatAdd(from, amount);
    stat->current = to;
    return to - from;
}

}  // namespace

// Zero is refused as well as ids at or above the limit. The entry name only serves the log line.
bool AvCharAgentOk(uint32_t agentId, const char* entry) {
    if (agentId && agentId < AV_AGENT_ID_LIMIT)
        return true;
    AvLog(2, "%s: agent %u refused", entry, agentId);
    return false;
}

// Null stands both for a refused id and for an agent without a view. Entry points that still have
// work to do on the record without a view therefore call AvCharAgentOk and AvFindChar separately.
CChar* AvCharEntryView(uint32_t agentId, const char* entry) {
    return AvCharAgentOk(agentId, entry) ? (CChar*)AvFindChar(agentId) : nullptr;
}

// --- Actions ---------------------------------------------------------------------------

void AvCharAction0(uint32_t agentId) { Act(agentId, CHAR_ACTION_WAIT_HIT_DAMAGE, "AvCharAction0", {}); }
void AvCharAction1(uint32_t agentId) { Act(agentId, CHAR_ACTION_WAIT_HIT, "AvCharAction1", {}); }
void AvCharAction2(uint32_t agentId) { Act(agentId, CHAR_ACTION_STOP, "AvCharAction2", {}); }

void AvCharAction3(uint32_t agentId, uint32_t target, uint32_t variant) {
    // The second slot is a fixed 0 and the variant goes in the third. AvCharAction21 uses the same
    // layout with the skill in third place.
    Act(agentId, CHAR_ACTION_ATTACK, "AvCharAction3", { target, 0, variant });
}

void AvCharAction5(uint32_t agentId, uint32_t hash, uint32_t variant, uint32_t flags) {
    // The slots do not follow the argument order: flags come second and the variant third.
    Act(agentId, CHAR_ACTION_EMOTE, "AvCharAction5", { hash, flags, variant });
}

void AvCharAction6(uint32_t agentId, uint32_t a, uint32_t b) { Act(agentId, CHAR_ACTION_GESTURE, "AvCharAction6", { a, b }); }
void AvCharAction7(uint32_t agentId, uint32_t a, uint32_t b) { Act(agentId, CHAR_ACTION_SEQUENCE, "AvCharAction7", { a, b }); }

void AvCharAction8(uint32_t agentId, uint32_t a, uint32_t b) {
    Act(agentId, CHAR_ACTION_SEQUENCE_GHOST, "AvCharAction8", { a, b });
}

void AvCharSetWeaponSet(uint32_t agentId, uint32_t slot, uint32_t item) {
    Act(agentId, CHAR_ACTION_EQUIP, "AvCharSetWeaponSet", { slot, item });
}

void AvCharAction11(uint32_t agentId, const AgentPoint& target, float seconds, uint32_t effect, uint32_t projectile) {
    // The duration is tested before the agent id, so a bad duration is logged even for an agent
    // without a view. The slots start with the projectile, then duration and effect, and end with
    // the target as x, y and plane; the plane is stored as an integer, the coordinates as float
    // bits.
    if (DurationOk(seconds, "AvCharAction11", agentId))
        Act(agentId, CHAR_ACTION_LAUNCH, "AvCharAction11",
            { projectile, W(seconds), effect, W(target.x), W(target.y), target.plane });
}

void AvCharAction12(uint32_t agentId, uint32_t projectile, uint32_t b) {
    Act(agentId, CHAR_ACTION_PROJECTILE_WAIT, "AvCharAction12", { projectile, b });
}

void AvCharAction13(uint32_t agentId, uint32_t item) { Act(agentId, CHAR_ACTION_PICK_UP, "AvCharAction13", { item }); }
void AvCharAction15(uint32_t agentId) { Act(agentId, CHAR_ACTION_REFRESH, "AvCharAction15", {}); }
void AvCharAction17(uint32_t agentId) { Act(agentId, CHAR_ACTION_SKILL_HIT_DAMAGE, "AvCharAction17", {}); }
void AvCharAction18(uint32_t agentId) { Act(agentId, CHAR_ACTION_SKILL_HIT, "AvCharAction18", {}); }
void AvCharAction19(uint32_t agentId) { Act(agentId, CHAR_ACTION_CANCEL, "AvCharAction19", {}); }

void AvCharAction21(uint32_t agentId, uint32_t target, uint32_t skill) {
    Act(agentId, CHAR_ACTION_SKILL_ATTACK, "AvCharAction21", { target, 0, skill });
}

void AvCharAction22(uint32_t agentId) { Act(agentId, CHAR_ACTION_SKILL_RELEASE, "AvCharAction22", {}); }
void AvCharAction23(uint32_t agentId) { Act(agentId, CHAR_ACTION_INTERRUPT, "AvCharAction23", {}); }

void AvCharAction24(uint32_t agentId, float seconds) {
    // Like the other timed calls, this queues nothing at all when the duration is refused; the
    // value is not clamped.
    if (DurationOk(seconds, "AvCharAction24", agentId))
        Act(agentId, CHAR_ACTION_ACTIVATION_TIME, "AvCharAction24", { W(seconds) });
}

void AvCharAction25(uint32_t agentId, uint32_t target, uint32_t skill) {
    Act(agentId, CHAR_ACTION_ACTIVATION, "AvCharAction25", { target, skill });
}

void AvCharAction27(uint32_t agentId, uint32_t slot) { Act(agentId, CHAR_ACTION_UNEQUIP, "AvCharAction27", { slot }); }

void AvCharSetAnimSpeed(uint32_t agentId, float base, float modifier) {
    CChar* view = AvCharEntryView(agentId, "AvCharSetAnimSpeed");
    if (!view)
        return;
    // Written as a negated range test so that NaN in either factor is refused too. Both bounds are
    // exclusive: 0 and 60 fail. The duration limit doubles as the upper bound for the speed
    // factors.
    if (!(base > 0.0f && base < DURATION_LIMIT && modifier > 0.0f && modifier < DURATION_LIMIT)) {
        AvLog(2, "AvCharSetAnimSpeed: agent %u, %g x %g refused", agentId, (double)base, (double)modifier);
        return;
    }
    // Applied to the view at once instead of being queued, so it does not wait behind actions
    // queued earlier.
    view->SetAttackSpeed(base, modifier);
}

void AvCharMarkAttack(uint32_t agentId) {
    // Calls the overload without parameters. The agent id only decides whether the mark is made;
    // it is not handed on.
    if (AvCharEntryView(agentId, "AvCharMarkAttack"))
        AvCharMarkAttack();
}

// --- Effects ---------------------------------------------------------------------------

void AvCharEffect0(uint32_t agentId, uint32_t aura, uint32_t on) { Post(agentId, CHAR_EFFECT_AURA, "AvCharEffect0", { aura, on }); }
void AvCharEffect1(uint32_t agentId) { Post(agentId, CHAR_EFFECT_FLOURISH, "AvCharEffect1", {}); }
void AvCharEffect4(uint32_t agentId, uint32_t number) { Post(agentId, CHAR_EFFECT_GAIN, "AvCharEffect4", { number }); }

void AvCharEffect5(uint32_t agentId, uint32_t kind, uint32_t number) {
    Post(agentId, CHAR_EFFECT_GAIN_KIND, "AvCharEffect5", { kind, number });
}

void AvCharEffect7(uint32_t agentId, uint32_t other, uint32_t outcome) {
    Post(agentId, CHAR_EFFECT_BLOW, "AvCharEffect7", { other, outcome });
}

void AvCharEffect8(uint32_t agentId, uint32_t allegiance) {
    // Values 1 to 6 are accepted, so 0 and 7 are refused. The test precedes the view lookup, and a
    // bad value is logged whether or not the agent has a view.
    if (allegiance >= 1 && allegiance <= 6)
        Post(agentId, CHAR_EFFECT_ALLEGIANCE, "AvCharEffect8", { allegiance });
    else
        AvLog(2, "AvCharEffect8: agent %u, allegiance %u refused", agentId, allegiance);
}

void AvCharEffect9(uint32_t agentId, uint32_t target, uint32_t effect) {
    Post(agentId, CHAR_EFFECT_AIMED_GHOST, "AvCharEffect9", { target, effect });
}

void AvCharEffect13(uint32_t agentId, uint32_t a, uint32_t number) {
    Post(agentId, CHAR_EFFECT_NUMBER, "AvCharEffect13", { a, number });
}

void AvCharEffect19(uint32_t agentId, float seconds) {
    if (DurationOk(seconds, "AvCharEffect19", agentId))
        Post(agentId, CHAR_EFFECT_STUN, "AvCharEffect19", { W(seconds) });
}

void AvCharLevelChange(uint32_t agentId, uint32_t level) {
    // Checks the id on its own because the level must still be stored when there is no view; a
    // null from AvCharEntryView could not tell that case from a refused id.
    if (!AvCharAgentOk(agentId, "AvCharLevelChange"))
        return;
    CChar* view = (CChar*)AvFindChar(agentId);
    if (!view) {
        AvCharSetLevel(agentId, level);
        return;
    }
    // The record takes the new level now, in eight bits, while the queued effect carries the full
    // value for the view to show in its turn.
    AvCharDataGet(agentId)->level = (uint8_t)level;
    view->QueueEffect(CHAR_EFFECT_LEVEL_UP)->p[0] = level;
}

void AvSetCharCode(uint32_t agentId, uint32_t code) {
    CChar* view = AvCharEntryView(agentId, "AvSetCharCode");
    if (!view)
        return;
    // A nonzero code waits its turn in the effect queue. Zero means clear, and takes effect during
    // this call.
    if (code) {
        view->QueueEffect(CHAR_EFFECT_CHAR_CODE)->p[0] = code;
        return;
    }
    // Takes a code still waiting in the queue out before the clear below, so that it does not set
    // the code again afterwards. The loop ends right after the removal and never asks for the
    // successor of a removed entry.
    for (EffectChar* e = view->GetEffectQueue().Head(); e; e = view->GetEffectQueue().Next(e)) {
        if (e->code == CHAR_EFFECT_CHAR_CODE) {
            AvCharEffectRemove(e);
            break;
        }
    }
    view->SetCharCode(0);
    // The second word is the new code, 0 here, matching the value just set on the view. The
    // broadcast comes after the set, so listeners that read the code back see the cleared state.
    uint32_t msg[2] = { agentId, 0 };
    AvBroadcast(UI_MSG_CHAR_COMBO_CHANGED, msg);
}

uint32_t AvGetCharCode(uint32_t agentId) {
    // Looks the view up without the logging id check, so asking about agent 0 or an unknown agent
    // quietly gives 0, the same answer as a view with no code.
    CChar* view = agentId ? (CChar*)AvFindChar(agentId) : nullptr;
    return view ? view->GetCharCode() : 0;
}

// --- Health, stats and status ------------------------------------------------------------

namespace {

// The pooled group moves by the amount unless keep; with a view, the change
// it made goes to the effect code. False when nothing is queued.
bool PooledChange(uint32_t agentId, uint32_t group, float amount, bool keep, float* applied) {
    // The group indexes the array directly, so callers must have checked it. The record is changed
    // before the view is looked up, which is why it stays up to date for agents without a view.
    CharStat& stat = AvCharDataGet(agentId)->stats[group];
    *applied = keep ? 0.0f : Transition(&stat, amount);
    return AvFindChar(agentId) != nullptr;
}

}  // namespace

void AvCharChangeHealth(uint32_t agentId, uint32_t source, float amount, uint32_t skill, uint32_t flags) {
    // Post repeats this check, but the record is changed before Post runs, so a refused id has to
    // be stopped here.
    if (!AvCharAgentOk(agentId, "AvCharChangeHealth"))
        return;
    // Rejecting NaN and infinity keeps them out of the pooled record, where later sums would carry
    // them on. A zero amount passes with or without the flag.
    if (!std::isfinite(amount) || (amount > 0.0f && !(flags & CHAR_DAMAGE_NO_CHANGE))) {
        AvLog(2, "AvCharChangeHealth: agent %u, damage %g refused", agentId, (double)amount);
        return;
    }
    float applied;
    // With the no-change flag the record stays put and applied is 0, but the effect is still
    // posted with the full amount. Without it, the effect carries both the amount asked for and
    // the change the record really made.
    if (PooledChange(agentId, AV_CHAR_STAT_HEALTH, amount, (flags & CHAR_DAMAGE_NO_CHANGE) != 0, &applied))
        Post(agentId, CHAR_EFFECT_HEALTH, "AvCharChangeHealth", { source, W(amount), W(applied), skill, flags });
}

void AvCharChangeStat(uint32_t agentId, uint32_t source, uint32_t group, float amount, uint32_t skill,
                      uint32_t flags) {
    // The checks run in order and stop at the first refusal, so one bad call gives one log line.
    if (!AvCharAgentOk(agentId, "AvCharChangeStat") || !GroupOk(group, "AvCharChangeStat", agentId))
        return;
    if (!std::isfinite(amount)) {
        AvLog(2, "AvCharChangeStat: agent %u, amount refused", agentId);
        return;
    }
    // Without a view flag 0x1 keeps the record as it is.
    bool  hasView = AvFindChar(agentId) != nullptr;
    float applied;
    // With a view the record moves even when flag 0x1 is set, and the flag travels on in the
    // effect. Without a view PooledChange returns false, so applied goes unused.
    if (PooledChange(agentId, group, amount, !hasView && (flags & 0x1), &applied))
        Post(agentId, CHAR_EFFECT_STAT, "AvCharChangeStat", { source, group, W(amount), W(applied), skill, flags });
}

void AvSetCharStatFraction(uint32_t agentId, uint32_t group, float fraction, float rate) {
    if (!AvCharAgentOk(agentId, "AvSetCharStatFraction") || !GroupOk(group, "AvSetCharStatFraction", agentId))
        return;
    // Sets the shown value and its rate of change; the current value of the group is left alone.
    CharStat& stat = AvCharDataGet(agentId)->stats[group];
    stat.shown = fraction;
    stat.changeRate = rate;
    if (CChar* view = (CChar*)AvFindChar(agentId))
        Params(view->QueueEffect(CHAR_EFFECT_STAT_FRACTION)->p, { group, W(fraction), W(rate) });
}

void AvSetCharStatCap(uint32_t agentId, uint32_t group, float fraction) {
    if (!AvCharAgentOk(agentId, "AvSetCharStatCap") || !GroupOk(group, "AvSetCharStatCap", agentId))
        return;
    // Goes straight to the current value in the record and queues no effect here.
    AvCharSetStatCurrent(agentId, group, fraction);
}

void AvSetCharStatMax(uint32_t agentId, uint32_t group, uint32_t maximum) {
    if (!AvCharAgentOk(agentId, "AvSetCharStatMax") || !GroupOk(group, "AvSetCharStatMax", agentId))
        return;
    CCharData* data = AvCharDataGet(agentId);
    CChar*     view = (CChar*)AvFindChar(agentId);
    // For a dead agent just the maximum is stored, leaving the group's other fields as they were;
    // a living one goes through CharStatSetMaximum.
    if (data->status & AV_CHAR_STATUS_DEAD)
        data->stats[group].maximum = maximum;
    else
        CharStatSetMaximum(&data->stats[group], maximum);
    if (!view)
        return;
    // In an outpost the group is set to full, but only for agents that have a view, since the
    // return above comes first.
    if (AvMapGetKind() == AV_MAP_OUTPOST)
        data->stats[group].current = 1.0f;
    // A visible maximum of 0 is filled in now so the view has a value before the effect is
    // handled. If it is already 400 and the new maximum is 480, it stays 400 here and 480 travels
    // in the effect.
    if (!view->GetDataVisible().stats[group].maximum)
        view->DataVisible().stats[group].maximum = maximum;
    Params(view->QueueEffect(CHAR_EFFECT_STAT_MAXIMUM)->p, { group, maximum });
}

void AvSetCharStatRegen(uint32_t agentId, uint32_t group, float regeneration) {
    if (!AvCharAgentOk(agentId, "AvSetCharStatRegen") || !GroupOk(group, "AvSetCharStatRegen", agentId))
        return;
    AvCharDataGet(agentId)->stats[group].regeneration = regeneration;
    if (CChar* view = (CChar*)AvFindChar(agentId))
        Params(view->QueueEffect(CHAR_EFFECT_STAT_REGEN)->p, { group, W(regeneration) });
}

void AvChangeCharEnergy(uint32_t agentId, uint32_t stat, float amount) {
    if (!AvCharAgentOk(agentId, "AvChangeCharEnergy"))
        return;
    if (stat != AV_CHAR_STAT_ENERGY || !std::isfinite(amount)) {
        AvLog(2, "AvChangeCharEnergy: agent %u, stat %u refused", agentId, stat);
        return;
    }
    CharStat& energy = AvCharDataGet(agentId)->stats[AV_CHAR_STAT_ENERGY];
    // Adds to the current value itself, unlike AvCharChangeStat, which starts from the lower of
    // shown and current.
    energy.current = CharStatAdd(energy.current, amount);
    if (CChar* view = (CChar*)AvFindChar(agentId))
        Params(view->QueueEffect(CHAR_EFFECT_ENERGY)->p, { stat, W(amount) });
}

namespace {

void StatusBroadcast(uint32_t agentId, uint32_t status, uint32_t changed) {
    // The status is cut down to the published bits, but the changed word is passed on as given.
    uint32_t msg[3] = { agentId, status & 0x80008892, changed };
    AvBroadcast(UI_MSG_CHAR_STATUS_CHANGED, msg);
}

// Clears the current value and regeneration of each group. Maximum and shown stay, so the groups
// keep their size.
void ZeroStats(CCharData* data) {
    for (CharStat& stat : data->stats) {
        stat.current = 0.0f;
        stat.regeneration = 0.0f;
    }
}

}  // namespace

void AvSetCharStatus(uint32_t agentId, uint32_t status) {
    if (!AvCharAgentOk(agentId, "AvSetCharStatus"))
        return;
    CCharData* data = AvCharDataGet(agentId);
    data->status = status;
    // Runs whenever the dead bit is in the new status, even if the agent was dead already;
    // AvChangeCharStatus does it just on the transition.
    if (status & AV_CHAR_STATUS_DEAD)
        ZeroStats(data);
    CChar* view = (CChar*)AvFindChar(agentId);
    if (!view) {
        // Passing the whole mask as the changed word reports each published bit as changed, as the
        // old status is not compared here.
        StatusBroadcast(agentId, status, 0x80008892);
        return;
    }
    bool dead = (status & AV_CHAR_STATUS_DEAD) != 0;
    // The dead flag and ground alignment are set at once, ahead of the queue, and are cleared the
    // same way when the new status is not dead.
    view->SetViewFlag(CHAR_VIEW_DEAD, dead);
    view->SetAlignGround(dead);
    view->QueueEffect(CHAR_EFFECT_STATUS_SET)->p[0] = status;
}

void AvChangeCharStatus(uint32_t agentId, uint32_t status) {
    if (!AvCharAgentOk(agentId, "AvChangeCharStatus"))
        return;
    CCharData* data = AvCharDataGet(agentId);
    uint32_t   old = data->status;
    // Needs the old status, so it was read before the new one is stored. Zeroing on the transition
    // alone keeps values set after death from being wiped by a later status change.
    if ((status & AV_CHAR_STATUS_DEAD) && !(old & AV_CHAR_STATUS_DEAD))
        ZeroStats(data);
    data->status = status;
    CChar* view = (CChar*)AvFindChar(agentId);
    if (!view) {
        // Broadcasts just when a published bit differs. From 0x10 to 0x12 the difference is 0x2,
        // which is in the mask, so a message goes out; from 0x0 to 0x4 there is none.
        if ((status ^ old) & 0x80008892)
            StatusBroadcast(agentId, status, status ^ old);
        return;
    }
    view->QueueEffect(CHAR_EFFECT_STATUS_CHANGE)->p[0] = status;
}
