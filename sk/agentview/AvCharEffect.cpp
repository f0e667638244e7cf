// Character effects: the effect queue and its binding to actions, the
// effect codes, damage and the hit reaction, status changes, death,
// resurrection and stun.
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvGhost.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvSound.h"
#include "base/rtl/Rand.h"
#include "engine/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using namespace IAgentView;

namespace {

// StatusChange sends its message only when one of these bits differs. A change of 0x1000 alone
// plays an animation and stays silent, while the message's third word still carries every changed
// bit, in or out of this mask.
constexpr uint32_t STATUS_BROADCAST_BITS = 0x80008892;
constexpr uint32_t CHAR_VIEW_HIT_FLASH = 0x2000;
constexpr uint32_t MODEL_EFFECT_HIT_FLASH = 8;
constexpr uint32_t MODEL_EFFECT_STATUS_4 = 3;
constexpr float    HIT_FLASH_SECONDS = 0.15f;
// The character height at which an aura model keeps its own size: a height of 21 gives a scale of
// 1.5.
constexpr float    GHOST_HEIGHT_UNIT = 14.0f;
// The floating gains' texts, each with the number.
constexpr TextStringId TEXT_GAIN = 1149, TEXT_GAIN_KIND = 1150;

// The pool is built on first use, so it is ready whenever the first effect is made. It is private
// to this file, so an effect is made with AvCharEffectAlloc and ended with AvCharEffectRemove.
CBlockPool& EffectPool() {
    static CBlockPool pool;
    return pool;
}

// Effect parameters are 32-bit words, some holding a float bit for bit. The copy reads the bits
// without breaking the aliasing rules: 0x3f800000 becomes 1.0f, where a cast would give
// 1065353216.
float F(uint32_t word) {
    float f;
    memcpy(&f, &word, sizeof f);
    return f;
}

// Agent id 0 stands for the character view that belongs to no agent. The result can be null either
// way, and the callers test it.
CChar* CharOf(uint32_t agentId) {
    return agentId ? (CChar*)AvFindChar(agentId) : AvCharGetStandAlone();
}

bool IsDeath(const EffectChar* e) {
    return (e->code == CHAR_EFFECT_STATUS_CHANGE || e->code == CHAR_EFFECT_STATUS_SET) && (e->p[0] & AV_CHAR_STATUS_DEAD);
}

// The body slot whose material a hit sounds on: slot 2 three times in
// eight, 3 twice, 4, 5 and 6 once each.
uint32_t RandomBodySlot() {
    static const uint8_t slots[8] = { 2, 2, 2, 3, 3, 4, 5, 6 };
    return slots[RandGetUnsigned() % 8];
}

bool ViewAgent(uint32_t agentId) {
    // The test for 0 keeps the stand-alone character from matching when there is no view agent.
    return agentId && agentId == ManagerGetViewAgent();
}

bool OwnChar(uint32_t agentId) {
    CChar* view = agentId ? (CChar*)AvFindChar(agentId) : nullptr;
    return view && (view->GetViewFlags() & CHAR_VIEW_OWN);
}

}  // namespace

// --- Small rules ---------------------------------------------------------------------

float AvCharPainChance(float amount) {
    // The amount is a signed fraction of maximum health, negative for damage: -0.3 gives a chance
    // of 0.6, and -0.5 or worse gives 1. A positive amount gives a negative chance, which a roll
    // between 0 and 1 never falls below.
    return std::min(1.0f, -2.0f * amount);
}

// The bounds belong to the harder kind: -0.1 gives 2, exactly -0.25 gives 3 and exactly -0.5 gives
// 4.
uint32_t AvCharPainKind(float amount) {
    return amount > -0.25f ? 2 : amount > -0.5f ? 3 : 4;
}

bool AvCharNumberShown(bool victimOwn, bool watched, bool sourceOwn) {
    return victimOwn || watched || sourceOwn;
}

// ShowNumber compares the result with 0xffff8080 to decide on its messages, so that colour is a
// signal as well as a look and must be changed in both places. The no-change flag wins over the
// other two tests.
uint32_t AvCharNumberColor(uint32_t flags, bool watched, uint32_t victimAllegiance) {
    if (flags & CHAR_DAMAGE_NO_CHANGE)
        return 0xff00ffff;
    return watched || victimAllegiance != AV_ALLEGIANCE_HOSTILE ? 0xffff8080 : 0xffffff00;
}

// --- The queue -----------------------------------------------------------------------

EffectChar* AvCharEffectAlloc(uint32_t code, uint32_t agentId) {
    // The effect is constructed in a pool block and is on no list yet. Plain delete must not be
    // used on it.
    EffectChar* effect = new (EffectPool().Alloc(sizeof(EffectChar), "IAgentView::EffectChar")) EffectChar;
    effect->code = code;
    effect->agentId = agentId;
    return effect;
}

// An effect can sit on two lists at once, its character's queue and its action's list. Both links
// go before the block returns to the pool, or a list would keep a dangling entry. The caller's
// pointer is dead afterwards.
void AvCharEffectRemove(EffectChar* effect) {
    effect->effectLink.Unlink();
    effect->queueLink.Unlink();
    effect->action = nullptr;
    effect->~EffectChar();
    EffectPool().Free(effect);
}

// Runs when the action reaches the point where its effects show. Each pass removes at least the
// head, so the loop ends. The head is read afresh each time because ApplyEffectsThrough can remove
// further effects of the same action along the way.
void AvCharApplyActionEffects(ActionChar* action) {
    while (EffectChar* effect = action->effects.Head()) {
        CChar* view = CharOf(effect->agentId);
        // With no view, or off its queue, the effect has nothing to act on and is dropped
        // unapplied.
        if (!view || !effect->queueLink.IsLinked()) {
            AvCharEffectRemove(effect);
            continue;
        }
        // A health change followed by a death before this effect is the
        // killing blow.
        EffectChar* health = nullptr;
        bool        death = false;
        for (EffectChar* e = view->GetEffectQueue().Head(); e && e != effect; e = view->GetEffectQueue().Next(e)) {
            if (e->code == CHAR_EFFECT_HEALTH && !health)
                health = e;
            if (health && IsDeath(e))
                death = true;
        }
        // The mark must be set before the effects are applied: Damage hands the flags to
        // HitReaction, which then leaves out the flinch so that it does not play over the death.
        if (health && death)
            health->p[4] |= CHAR_DAMAGE_LETHAL;
        view->ApplyEffectsThrough(effect);
    }
}

namespace IAgentView {

// Makes an effect for this character and returns it with its parameters still to be filled in by
// the caller. Nothing is applied here: an unbound effect waits for RunEffects, a bound one for
// AvCharApplyActionEffects.
EffectChar* CChar::QueueEffect(uint32_t code) {
    EffectChar* effect = AvCharEffectAlloc(code, m_agentId);
    m_effectQueue.Link(effect, LIST_LINK_BEFORE, nullptr);
    uint32_t bindCode = 0, bindAgent = 0;
    AvCharGetBinding(&bindCode, &bindAgent);
    if (bindAgent) {
        if (CChar* binder = (CChar*)AvFindChar(bindAgent)) {
            const TList<ActionChar>& queue = binder->GetActionQueue();
            // The search runs from the tail, so the latest action with the bound code takes the
            // effect. If none matches, the effect stays unbound and does not wait for an action.
            for (ActionChar* a = queue.Tail(); a; a = queue.Prev(a)) {
                if (a->code == bindCode) {
                    effect->action = a;
                    a->effects.Link(effect, LIST_LINK_BEFORE, nullptr);
                    break;
                }
            }
        }
    }
    return effect;
}

void CChar::EffectStep() {
    RunEffects(false);
}

// Once nothing is pending, the shown stats catch up with the record.
void CChar::RunEffects(bool applied) {
    while (EffectChar* head = m_effectQueue.Head()) {
        // An effect bound to an action holds back everything queued behind it, unbound effects
        // too, so changes show in the order they arrived. Returning here also skips the stat
        // update below, which would otherwise reveal a blow that has not landed.
        if (head->action)
            return;
        ApplyEffect(head);
        AvCharEffectRemove(head);
        applied = true;
    }
    // The flag also covers effects that ApplyEffectsThrough has just applied, so the stats are
    // brought up to date even when this loop found the queue empty.
    if (!applied || !m_data)
        return;
    for (uint32_t i = 0; i < AV_CHAR_STATS; ++i)
        m_dataVisible.stats[i].current = fminf(m_data->stats[i].shown, m_data->stats[i].current);
}

// Applies the queue from its head up to and including the given effect, with no regard to which
// actions the earlier ones are bound to. The effect must be on this queue, otherwise the whole
// queue would be run; the caller checks that it is linked.
void CChar::ApplyEffectsThrough(EffectChar* effect) {
    bool applied = false;
    while (EffectChar* head = m_effectQueue.Head()) {
        // Compared before the removal, since the head's memory goes back to the pool there.
        bool last = head == effect;
        ApplyEffect(head);
        AvCharEffectRemove(head);
        applied = true;
        if (last)
            break;
    }
    // Unbound effects that were waiting behind this one can now run, up to the next bound one.
    RunEffects(applied);
}

// --- Applying ------------------------------------------------------------------------

void CChar::ApplyEffect(EffectChar* effect) {
    // The words mean something different for each code: p[1] is the float amount for
    // CHAR_EFFECT_HEALTH, the stat index for CHAR_EFFECT_STAT and an integer for
    // CHAR_EFFECT_GAIN_KIND. A code without a case does nothing, and the caller still removes the
    // effect.
    const uint32_t* p = effect->p;
    switch (effect->code) {
    case CHAR_EFFECT_GROUND_GHOST:
        GroundGhost(p);
        break;
    case CHAR_EFFECT_FLOURISH: {
        struct {
            float    scale, seconds;
            uint32_t agentId;
        } msg = { 16.0f, 0.25f, m_agentId };
        AvBroadcast(UI_MSG_CAMERA_JITTER_FROM_AGENT, &msg);
        break;
    }
    case CHAR_EFFECT_HEALTH:
        Damage(effect);
        break;
    case CHAR_EFFECT_CHAR_CODE: {
        m_charCode = p[0];
        uint32_t msg[2] = { m_agentId, p[0] };
        AvBroadcast(UI_MSG_CHAR_COMBO_CHANGED, msg);
        break;
    }
    case CHAR_EFFECT_GAIN:
        PostFloatingText(2, TextEncode(TEXT_GAIN, { TextParam(TEXT_PARAM_NUM1, p[0]) }), 0xff00ff00, 8, 0);
        break;
    case CHAR_EFFECT_GAIN_KIND: {
        static const uint32_t colors[4] = { 0xff0000ff, 0xffff0000, 0xfffadc46, 0xff7d6e96 };
        uint32_t color = p[0] < 4 ? colors[p[0]] : 0xffffffff;
        PostFloatingText(2, TextEncode(TEXT_GAIN_KIND, { TextParam(TEXT_PARAM_NUM1, p[1]) }), color, 8, 0);
        break;
    }
    case CHAR_EFFECT_LEVEL_UP: {
        m_dataVisible.level = (uint8_t)p[0];
        AvCharStatGhost(this, CHAR_GHOST_LEVEL_UP,
                        GHOST_FLAG_CENTER_ON_BODY | (ViewAgent(m_agentId) ? GHOST_FLAG_MODEL_FLAGS_10 : 0u));
        uint32_t msg[2] = { m_agentId, p[0] };
        AvBroadcast(UI_MSG_AGENT_CHAR_DATA_CHANGED, msg);
        break;
    }
    case CHAR_EFFECT_BLOW: {
        EnterCombatStance();
        // The action is set only when the effect comes through ApplyEffectsThrough, because
        // RunEffects stops at bound effects. An unbound blow therefore has no attacker to put into
        // the stance and no sound.
        if (effect->action) {
            if (CChar* attacker = CharOf(effect->action->agentId)) {
                attacker->EnterCombatStance();
                BlowSound(attacker, p[1]);
            }
        }
        // A blocked blow (outcome 0) sparks toward the other.
        if (p[1] == 0 && p[0])
            AvCharSpark(this, (CChar*)AvFindChar(p[0]), CHAR_SPARK_BLOCK);
        // Here p[0] is the other party of the blow. The event is posted only when that is the
        // controlled agent; outcome 2 picks 475, and any outcome of 5 or more picks 480.
        if (p[0] && p[0] == AvGame().controlledAgent()) {
            static const uint32_t outcomes[5] = { 471, 473, 475, 476, 478 };
            const uint32_t words[4] = { p[1] < 5 ? outcomes[p[1]] : 480u, 0xffffff00, 9, 2 };
            PostFloatingEvent(words);
        }
        break;
    }
    case CHAR_EFFECT_ALLEGIANCE:
        // The selection is refreshed only on a real change, while the bar colour is refreshed
        // every time.
        if (m_allegiance != (uint8_t)p[0]) {
            m_allegiance = (uint8_t)p[0];
            AvSelectRefreshAgent(m_agentId);
        }
        RefreshBarColor();
        break;
    case CHAR_EFFECT_STAT: {
        uint32_t stat = p[1];
        float    amount = F(p[2]), applied = F(p[3]);
        uint32_t ghostFlags = ViewAgent(m_agentId) || ViewAgent(p[0]) ? GHOST_FLAG_MODEL_FLAGS_10 : 0u;
        if (stat == AV_CHAR_STAT_ENERGY) {
            // Bit 0 of p[5] leaves the shown value alone; the ghost still plays.
            if (!(p[5] & 0x1))
                m_dataVisible.stats[stat].current = CharStatAdd(m_dataVisible.stats[stat].current, applied);
            AvCharStatGhost(this, CHAR_GHOST_ENERGY, ghostFlags);
        } else if (stat == AV_CHAR_STAT_HEALTH) {
            if (amount > 0.0f)
                AvCharStatGhost(this, CHAR_GHOST_HEAL, ghostFlags);
            if (amount < 0.0f) {
                EnterCombatStance();
                HitFlash();
                AvCharStatGhost(this, CHAR_GHOST_DAMAGE, ghostFlags);
            }
            // For a gain the no-change flag serves only to pick the number's colour and to keep it
            // out of the damage message. ShowNumber still adds the applied part to the shown
            // health.
            if (!(p[5] & 0x1))
                ShowNumber(effect, p[0], amount, applied, p[4], amount > 0.0f ? (uint32_t)CHAR_DAMAGE_NO_CHANGE : 0u);
        }
        break;
    }
    case CHAR_EFFECT_STAT_FRACTION:
        // The stat index comes with the effect, so it is checked before it indexes the array; an
        // index out of range is ignored.
        if (p[0] < AV_CHAR_STATS) {
            m_dataVisible.stats[p[0]].shown = F(p[1]);
            m_dataVisible.stats[p[0]].changeRate = F(p[2]);
        }
        break;
    case CHAR_EFFECT_NUMBER:
        PostFloatingNumber(1, m_agentId, (int32_t)p[1]);
        break;
    case CHAR_EFFECT_STAT_MAXIMUM:
        if (p[0] < AV_CHAR_STATS) {
            CharStatSetMaximum(&m_dataVisible.stats[p[0]], p[1]);
            // In an outpost the bar is shown full whenever a maximum arrives; the current value is
            // a fraction, so 1.0 is full.
            if (AvMapGetKind() == AV_MAP_OUTPOST)
                m_dataVisible.stats[p[0]].current = 1.0f;
        }
        break;
    case CHAR_EFFECT_STAT_REGEN:
        if (p[0] < AV_CHAR_STATS)
            m_dataVisible.stats[p[0]].regeneration = F(p[1]);
        break;
    case CHAR_EFFECT_ENERGY:
        m_dataVisible.stats[AV_CHAR_STAT_ENERGY].current =
            CharStatAdd(m_dataVisible.stats[AV_CHAR_STAT_ENERGY].current, F(p[1]));
        break;
    case CHAR_EFFECT_STATUS_SET:
    case CHAR_EFFECT_STATUS_CHANGE:
        StatusChange(p[0]);
        break;
    case CHAR_EFFECT_STUN:
        Stun(F(p[0]));
        break;
    case CHAR_EFFECT_AIMED_GHOST:
        EffectGhost(p[1], AV_GHOST_PLACE_LINK, m_position, p[0]);
        break;
    case CHAR_EFFECT_AURA:
        Aura(p[0], p[1] != 0);
        break;
    default:
        break;
    }
}

void CChar::HitFlash() {
    // The view flag allows one flash at a time. Hits during a flash neither add the model effect
    // again nor arm a second trigger. The stand-alone character, with agent id 0, does not flash.
    if (!ManagerIsEnabled() || (m_viewFlags & CHAR_VIEW_HIT_FLASH) || !m_agentId)
        return;
    m_viewFlags |= CHAR_VIEW_HIT_FLASH;
    if (m_model)
        AvModel().addEffect(m_model, MODEL_EFFECT_HIT_FLASH);
    Arm(CHAR_TRIGGER_HIT_FLASH_END, HIT_FLASH_SECONDS, 0);
}

// An aura on: its model on the character, sized by its height; off: gone.
void CChar::Aura(uint32_t aura, bool on) {
    // Removal needs only the aura's id, so it works even when no model file can be found for it.
    if (!on) {
        RemoveLinkObjects(CHAR_LINK_AURA, aura);
        return;
    }
    uint32_t file = AvSession().auraFile ? AvSession().auraFile(aura) : 0;
    if (!file) {
        AvLog(2, "Character %u: aura %u has no model", m_agentId, aura);
        return;
    }
    // The path text belongs to a temporary that ends with this statement, so it holds good only
    // for the call itself.
    AttachLinkObject(CHAR_LINK_AURA, aura, CharPropPath(file).text, GetHeight() / GHOST_HEIGHT_UNIT, CHAR_LINK_ONCE);
}

// The constant effect's model as a ghost of this character.
void CChar::EffectGhost(uint32_t effectId, uint32_t placement, const MathVec3& at, uint32_t target) {
    uint32_t file = AvSession().effectFile(effectId);
    if (!file) {
        AvLog(2, "Character %u: effect %u has no model", m_agentId, effectId);
        return;
    }
    AvPendingGhostSubmit(m_agentId, CharPropPath(file).text, 0, 0.0f, placement, at, target);
}

// The outcome sound of a blow without damage: the attacker's weapon class
// on this model's material at a random body slot.
void CChar::BlowSound(CChar* attacker, uint32_t outcome) {
    // The slot is passed as a mask of one bit: slot 2 becomes 4.
    AvSoundPlayHit(m_model, attacker->m_weaponSoundClass, 1u << RandomBodySlot(), m_position, 1.0f, outcome != 0, false,
                   (attacker->m_viewFlags & CHAR_VIEW_OWN) != 0);
}

// Posts the number if the local player has a part in it, then moves the shown health. The two are
// separate: the health follows even when no number is shown.
void CChar::ShowNumber(EffectChar*, uint32_t source, float amount, float applied, uint32_t skill, uint32_t flags) {
    CharStat& health = m_dataVisible.stats[AV_CHAR_STAT_HEALTH];
    bool      own = (m_viewFlags & CHAR_VIEW_OWN) != 0;
    bool      watched = m_agentId == ManagerGetViewAgent() && AvGame().observing();
    // The second test covers a controlled agent that has no view or whose view lacks the own flag.
    bool      sourceOwn = OwnChar(source) || (source && source == AvGame().controlledAgent());
    if (AvCharNumberShown(own, watched, sourceOwn)) {
        // The amount is a fraction of the maximum: -0.25 of 480 gives -120 points, and the damage
        // message below carries 120.
        int32_t  points = (int32_t)lroundf(amount * (float)health.maximum);
        uint32_t color = AvCharNumberColor(flags, watched, m_allegiance);
        bool     lightRed = color == 0xffff8080;
        // Gains send no message, nor does a zero that carries the no-change flag; a plain zero
        // does.
        if ((watched || lightRed) && !(points > 0 || (points == 0 && (flags & CHAR_DAMAGE_NO_CHANGE)))) {
            int32_t msg[2] = { -points, (int32_t)skill };
            AvBroadcast(UI_MSG_SKILL_DAMAGE_TAKEN, msg);  // {points, skill id}
        }
        // A character with zero alpha gets no floating number. If the number would have been light
        // red and the character is not the watched one, the overlay message goes out instead.
        if (m_alpha) {
            PostFloatingNumber(0, source, points, skill);
        } else if (!watched && lightRed) {
            uint32_t msg[2] = { color, 1 };
            AvBroadcast(UI_MSG_SHOW_OVERLAY, msg);
        }
    }
    if (!(m_viewFlags & CHAR_VIEW_DEAD))
        health.current = CharStatAdd(CharStatValue(health), applied);
}

void CChar::Damage(EffectChar* effect) {
    uint32_t source = effect->p[0], flags = effect->p[4], skill = effect->p[3];
    float    amount = F(effect->p[1]), applied = F(effect->p[2]);
    if (!(flags & CHAR_DAMAGE_NO_CHANGE)) {
        // Damage never heals: the entry point refuses a positive amount.
        if (amount > 0.0f)
            amount = 0.0f;
    }
    // This must come before HitReaction, which reads the shown health it lowers to tell whether
    // the victim is already down.
    ShowNumber(effect, source, amount, applied, skill, flags);
    HitFlash();
    EnterCombatStance();
    if (amount != 0.0f && RandGetFloatRange(0.0f, 1.0f) < AvCharPainChance(amount))
        AvSoundPlayModelKey(m_model, AvCharPainKind(amount), m_position, (m_viewFlags & CHAR_VIEW_OWN) != 0);
    // Without an action the attacker is unknown, so the number, the flash and perhaps a cry of
    // pain are all that happens. Damage to oneself ends just below in the same way.
    if (!effect->action)
        return;
    CChar* attacker = CharOf(effect->action->agentId);
    if (!attacker || attacker == this)
        return;
    attacker->EnterCombatStance();
    // A blow between the own side and another keeps the combat music going.
    if ((m_viewFlags ^ attacker->m_viewFlags) & CHAR_VIEW_PARTY)
        AvMusicResetClock();
    // The skill flag makes HitReaction leave out the weapon's hit sound; the spark and the flinch
    // remain.
    if (effect->action->code == CHAR_ACTION_SKILL_RELEASE)
        flags |= CHAR_DAMAGE_SKILL;
    // A projectile's hit sounds as its weapon's class.
    uint32_t soundClass = attacker->m_weaponSoundClass;
    // The class comes from the projectile action itself, not from what the attacker holds now. If
    // it is HIT_SOUND_OWN, HitReaction goes back to the attacker's weapon class.
    if (effect->action->code == CHAR_ACTION_PROJECTILE_WAIT) {
        flags |= CHAR_DAMAGE_PROJECTILE;
        soundClass = AvSoundHitKindOf(effect->action->p[1]);
    }
    if (!(flags & CHAR_DAMAGE_REACTION_SHOWN))
        attacker->HitReaction(this, flags, soundClass);
}

// Called on the attacker: the sound class and own flag are taken from this object, while the
// position, material and flinch are the victim's.
void CChar::HitReaction(CChar* victim, uint32_t flags, uint32_t soundClass) {
    if (!(flags & CHAR_DAMAGE_SKILL)) {
        uint32_t slot = RandomBodySlot();
        bool     far = m_agentId == ManagerGetViewAgent() && (m_weaponSet == 4 || m_weaponSet == 7 || m_weaponSet == 8);
        AvSoundPlayHit(victim->m_model, soundClass == HIT_SOUND_OWN ? m_weaponSoundClass : soundClass, 1u << slot, victim->m_position, far ? 2.0f : 1.0f,
                       (flags & CHAR_DAMAGE_CRITICAL) != 0, false, (m_viewFlags & CHAR_VIEW_OWN) != 0);
    }
    AvCharSpark(victim, this, (flags & CHAR_DAMAGE_CRITICAL) ? CHAR_SPARK_HIT_CRITICAL : CHAR_SPARK_HIT);
    bool dead = CharStatValue(victim->m_dataVisible.stats[AV_CHAR_STAT_HEALTH]) <= 0.0f ||
                (victim->m_viewFlags & CHAR_VIEW_DEAD);
    // The sound and spark have already played; only the flinch is left out for a killing blow, a
    // victim already down, a set 0x10 animation flag or a missing model.
    if ((flags & CHAR_DAMAGE_LETHAL) || (victim->m_animationFlags & 0x10) || dead || !victim->m_model)
        return;
    uint32_t animation = (victim->m_dataVisible.status & 0x4000) ? 54 : 53;
    // Animation data is fetched when first needed and then kept on the victim.
    if (!victim->m_animData)
        victim->m_animData = CharAnimGet(victim->m_model, victim->IsPlayer());
    uint32_t id = 0, index = SEQ_NONE;
    // The sequence is played directly on the model, so m_baseAnimation keeps its value. If the
    // victim's weapon set has no such animation, nothing plays.
    if (victim->m_animData && CharAnimResolve(victim->m_animData, victim->m_weaponSet, animation, &id, &index))
        AvModel().playSequenceIndex(victim->m_model, index, 0);
}

// --- Status, death, resurrection, stun ----------------------------------------------------

void CChar::StatusChange(uint32_t status) {
    uint32_t old = m_dataVisible.status;
    if (status == old)
        return;
    // Only bits that differ act: from 0x1000 to 0x5000 the change is 0x4000, so animation 8 plays
    // and the one for 0x1000 is not started again.
    uint32_t changed = status ^ old;
    if ((changed & 0x4) && m_model)
        (status & 0x4) ? AvModel().addEffect(m_model, MODEL_EFFECT_STATUS_4)
                       : AvModel().removeEffect(m_model, MODEL_EFFECT_STATUS_4);
    if (changed & AV_CHAR_STATUS_DEAD)
        (status & AV_CHAR_STATUS_DEAD) ? Death() : Resurrect();
    if ((changed & 0x1000) && !(m_viewFlags & CHAR_VIEW_POSE_HELD))
        PlayNumber((status & 0x1000) ? 14 : 16);
    if (changed & 0x2000)
        PlayNumber((status & 0x2000) ? 10 : 11);
    if (changed & 0x4000)
        PlayNumber((status & 0x4000) ? 8 : 9);
    // Stored after the steps above, so they still see the old word, apart from the dead bit that
    // Death and Resurrect set or clear themselves.
    m_dataVisible.status = status;
    if (changed & STATUS_BROADCAST_BITS) {
        uint32_t msg[3] = { m_agentId, status & STATUS_BROADCAST_BITS, changed };
        AvBroadcast(UI_MSG_CHAR_STATUS_CHANGED, msg);
    }
}

void CChar::Death() {
    m_dataVisible.status |= AV_CHAR_STATUS_DEAD;
    // The regeneration goes to zero with the value, so that the bars do not climb again while the
    // character is dead.
    for (CharStat& stat : m_dataVisible.stats) {
        stat.current = 0.0f;
        stat.regeneration = 0.0f;
    }
    // The dead leave the selection; the party's own (allegiance 1) stay
    // selectable for resurrection.
    if (m_allegiance != 1)
        AvSelectAgentGone(m_agentId, false);
    RemoveAllLinkObjects(true, CHAR_LINK_AURA);
    if (m_viewFlags & CHAR_VIEW_HIT_FLASH) {
        m_viewFlags &= ~CHAR_VIEW_HIT_FLASH;
        if (m_model)
            AvModel().removeEffect(m_model, MODEL_EFFECT_HIT_FLASH);
    }
    // Resurrect gives these weapons back from the character client's slots. Players keep theirs,
    // so both methods leave them out.
    if (!IsPlayer())
        SetWeapons(0, 0);
    AvCharDropRelease(m_agentId);
    m_animationFlags &= ~CHAR_ANIM_FLAG_QUEUE_BLOCKED;
    m_viewFlags |= CHAR_VIEW_DEATH_PENDING;
    if (HGhost wake = AvGhostFindWaterEffect(m_agentId))
        AvGhostDestroyAfter(wake, 0.0f);
}

void CChar::Resurrect() {
    // Death set the shown health to zero, so another value means the effects came out of step. It
    // is only logged, and the resurrection goes on.
    if (CharStatValue(m_dataVisible.stats[AV_CHAR_STAT_HEALTH]) != 0.0f)
        AvLog(2, "Health non-zero on resurrect (agent %u)", m_agentId);
    m_dataVisible.status &= ~AV_CHAR_STATUS_DEAD;
    if (!IsPlayer()) {
        for (uint32_t slot = 0; slot < 2; ++slot) {
            if (uint32_t item = AvCharClientWeapon(m_agentId, slot))
                Equip(slot, item);
        }
    }
    // Both flags are cleared, so a death is undone whether it was still pending or complete.
    m_viewFlags &= ~(CHAR_VIEW_DEATH_PENDING | CHAR_VIEW_DEAD);
    SetAlignGround(false);
    RefreshNameTag(m_flags, m_flags, true);
    RefreshBarColor();
    if (m_shadow)
        AvShadowFadeOut(m_shadow, 0.0f);
    PlayNumber(34);
    if (m_agentId && m_agentId == ManagerGetViewAgent())
        AvBroadcast(UI_MSG_PLAYER_RESURRECTED, &m_agentId);
    AvSelectRefreshAgent(m_agentId);
}

void CChar::Stun(float seconds) {
    // Written as a negated range so that a NaN is refused along with zero, negative times and
    // times of 60 seconds or more.
    if (!(seconds > 0.0f && seconds < 60.0f))
        return;
    // An animation of higher priority is not interrupted. The bound is tested first because the
    // number indexes the table.
    if (m_baseAnimation < CHAR_ANIMATIONS && CHAR_ANIM_TABLE[m_baseAnimation].priority > 513)
        return;
    if (!m_animData && m_model)
        m_animData = CharAnimGet(m_model, IsPlayer());
    uint32_t id56 = 0, index56 = SEQ_NONE, id58 = 0, index58 = SEQ_NONE;
    bool     has56 = m_animData && CharAnimResolve(m_animData, m_weaponSet, 56, &id56, &index56);
    bool     has58 = m_animData && CharAnimResolve(m_animData, m_weaponSet, 58, &id58, &index58);
    // With either sequence missing the time cannot be split, so animation 58 is asked to fill all
    // of it.
    if (!has56 || !has58) {
        PlayNumber(58, seconds);
        return;
    }
    float l56 = AvSeqDuration(m_model, index56), l58 = AvSeqDuration(m_model, index58);
    // Both parts shrink by the same factor when they do not fit: 1.0 and 1.5 seconds in a stun of
    // 2.0 become 0.8 and 1.2. The sum is greater than the positive stun time here, so the division
    // is never by zero.
    if (l56 + l58 > seconds) {
        float scale = seconds / (l56 + l58);
        l56 *= scale;
        l58 *= scale;
    }
    // A character already in 56 or 57 does not start 56 again; its old trigger is cancelled so
    // that the new end time replaces it.
    if ((m_animationFlags & 0x10) && (m_baseAnimation == 56 || m_baseAnimation == 57))
        CancelTriggers(CHAR_TRIGGER_STUN);
    else
        PlayNumber(56, l56);
    // The trigger takes a 32-bit word, so the length travels as the float's bits.
    uint32_t word;
    memcpy(&word, &l58, sizeof word);
    // Timed so that the last part ends with the stun: with lengths 1.0 and 1.5 in 5 seconds it
    // fires at 3.5.
    Arm(CHAR_TRIGGER_STUN, seconds - l58, word);
}

}  // namespace IAgentView
