// Character animation sequences: playing and timing a sequence, the speed
// limit, the movement, idle and combat choices, what follows a sequence's
// end, and the timing of attacks.
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvModules.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Rand.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>

using namespace IAgentView;

namespace {

// A speed above this is not capped but dropped: StartSequence goes back to 1.
constexpr float    ANIMATION_SCALE_LIMIT = 50.0f;
constexpr uint32_t CHAR_RECORD_COMBAT_IDLE = 0x8000;
constexpr uint32_t CHAR_RECORD_SPECIAL_IDLE = 0x200;
constexpr uint32_t CHAR_RECORD_HENCHMAN = 0x10;
constexpr uint32_t CHAR_RECORD_HERO = 0x20;
constexpr uint32_t CHAR_ANIM_FLAG_MUSIC = 0x2;
// Sequences above this priority are not interrupted by a scripted one.
constexpr uint32_t SCRIPTED_PRIORITY_LIMIT = 768;
constexpr uint32_t ANIM_POSE = 16, ANIM_SCRIPTED = 59, ANIM_SCRIPTED_ALT = 60, ANIM_SKILL_ATTACK = 45;
// An activation this short has no animation.
constexpr float    INSTANT_ACTIVATION = 0.1f;
constexpr uint32_t SKILL_FLAG_TWO_STAGE = 0x100;
constexpr uint32_t SKILL_TYPE_TWO_STAGE_SHORT = 22, SKILL_TYPE_SPELL = 27, SKILL_TYPE_STANCE = 14;
// Effect models (archive file ids) that skills of those types add.
constexpr uint32_t EFFECT_SPELL_FAST = 1587, EFFECT_SPELL_SLOW = 1588, EFFECT_STANCE = 620;

// Null until AvSetSkillProcs is called, so each use tests the table and the entry it needs. Only
// the pointer is kept: the table must outlive its use.
const AvSkillProcs* s_skills = nullptr;

// Movement animation by row and direction.
const uint8_t s_movement[5][8] = {
    { 29, 29, 29, 20, 18, 19, 29, 29 },
    { 30, 30, 26, 20, 18, 19, 25, 30 },
    { 24, 28, 26, 20, 18, 19, 25, 27 },
    { 21, 23, 26, 20, 18, 19, 25, 22 },
    { 17, 17, 17, 20, 18, 19, 17, 17 },
};

// 5 in 8: the combat idle variation.
uint32_t CombatIdle() {
    // Animation 7 leads back to 3 in SequenceEnded, and the end of 3 in combat rolls here again,
    // so the two alternate at random.
    return RandGetUnsigned() % 8 < 5 ? 7 : 3;
}

// INFINITY stands for "no such event" in trigger times and for "natural speed" in durations. NaN
// also counts as not finite.
bool Finite(float seconds) {
    return seconds < INFINITY;
}

}  // namespace

// The pose sequences our models name: sitting, kneeling, lying, leaning and
// crouching.
const uint32_t CHAR_POSE_SEQUENCES[5] = { 0xb1c0a271, 0xb1c0a288, 0xb1c0a29f, 0xb1c0a2b6, 0xb1c0a2cd };

void AvSetSkillProcs(const AvSkillProcs* procs) {
    s_skills = procs;
}

const AvSkillProcs* AvSkills() {
    return s_skills;
}

namespace IAgentView {

void CChar::Play(uint32_t animation, uint32_t sequenceHash, int32_t sequenceIndex, float duration) {
    ASSERT(animation < CHAR_ANIMATIONS);
    uint32_t set = 0, clear = 0;
    // The masks depend on the animation being left, so they are taken before m_baseAnimation
    // changes. Bits are cleared first, so one in both masks ends up set.
    CharAnimActionMasks(m_baseAnimation, animation, &set, &clear);
    uint32_t was = m_animationFlags;
    m_animationFlags = (m_animationFlags & ~clear) | set;
    // Only a change of the music bit acts on the cue. Going from one animation with music to
    // another lets the running cue play on.
    if (IsPlayer() && ((was ^ m_animationFlags) & CHAR_ANIM_FLAG_MUSIC)) {
        if (m_animationFlags & CHAR_ANIM_FLAG_MUSIC)
            MusicCueStart(sequenceHash);
        else
            MusicCueEnd();
    }
    m_baseAnimation = animation;
    StartSequence(sequenceHash, sequenceIndex, duration);
}

CharAnimData* CChar::Anim() {
    if (m_overrideAnimData)
        return m_overrideAnimData;
    // Without a model nothing is stored, so a later call tries again once there is one.
    if (!m_animData && m_model)
        m_animData = CharAnimGet(m_model, IsPlayer());
    return m_animData;
}

bool CChar::ResolveAnimation(uint32_t animation, uint32_t* id, uint32_t* index) {
    CharAnimData* data = Anim();
    return data && CharAnimResolve(data, m_weaponSet, animation, id, index);
}

void CChar::PlayNumber(uint32_t animation, float duration) {
    uint32_t id = 0, index = SEQ_NONE;
    // A failed lookup still plays: the undefined index makes StartSequence use a length of 1
    // second at speed 1, so an end still comes.
    if (!ResolveAnimation(animation, &id, &index))
        index = SEQ_NONE;
    Play(animation, id, index == SEQ_NONE ? SEQ_INDEX_UNDEFINED : (int32_t)index, duration);
}

void CChar::StartSequence(uint32_t sequenceHash, int32_t sequenceIndex, float duration) {
    m_viewFlags |= CHAR_VIEW_SEQ_RETIME;
    // Playing the index that is already running, with bit 0x4 set, only retimes it; otherwise the
    // model has to start the sequence over. Nothing reaches the model here: ApplyPendingSequence
    // acts on both flags.
    if (!(sequenceIndex == m_sequenceIndex && (m_animationFlags & 0x4)))
        m_viewFlags |= CHAR_VIEW_SEQ_RESTART;
    m_sequenceHash = sequenceHash;
    m_sequenceIndex = sequenceIndex;
    if (sequenceIndex == SEQ_INDEX_UNDEFINED) {
        m_sequenceDuration = 1.0f;
        m_animationSpeed = 1.0f;
        return;
    }
    m_sequenceDuration = AvSeqDuration(m_model, (uint32_t)sequenceIndex);
    // The speed fits the sequence into the wanted time: 2 seconds of animation in 0.5 gives speed
    // 4. With INFINITY it runs at its own length.
    m_animationSpeed = Finite(duration) ? m_sequenceDuration / duration : 1.0f;
    if (m_animationSpeed > ANIMATION_SCALE_LIMIT) {
        wchar_t name[64] = {};
        if (m_model)
            AvModel().getFileName(m_model, 64, name);
        AvLog(2, "Animation scale limit exceeded (%ls, %.1f)", name, (double)m_animationSpeed);
        m_animationSpeed = 1.0f;
    }
}

void CChar::ApplyPendingSequence() {
    uint32_t playFlags = m_baseAnimation < CHAR_ANIMATIONS ? CHAR_ANIM_TABLE[m_baseAnimation].lastWord : 0;
    if ((m_viewFlags & CHAR_VIEW_SEQ_RESTART) && m_sequenceIndex != SEQ_INDEX_UNDEFINED && m_model)
        AvModel().playSequenceIndex(m_model, (uint32_t)m_sequenceIndex,
                                    playFlags + ((m_flags & AV_FLAG_RENDERED) ? 0 : 2));
    if (m_viewFlags & CHAR_VIEW_SEQ_RETIME) {
        m_animationFlags = (playFlags & 0x4) ? m_animationFlags & ~0x4u : m_animationFlags | 0x4u;
        // Bits 0x40 and 0x80 record which triggers the previous sequence armed. They are cancelled
        // before new ones are armed, or the old end and footsteps would arrive during the new
        // sequence.
        if (m_animationFlags & 0x40)
            CancelTriggers(CHAR_TRIGGER_SEQUENCE_END);
        if (m_animationFlags & 0x80)
            CancelTriggers(CHAR_TRIGGER_FOOTSTEP);
        m_animationFlags &= ~0xC0u;
        // On a game map the party makes footsteps; on other kinds of map only the own character
        // does.
        bool footsteps = AvMapGetKind() == AV_MAP_GAME ? (m_viewFlags & CHAR_VIEW_PARTY) != 0
                                                       : (m_viewFlags & CHAR_VIEW_OWN) != 0;
        if (footsteps && m_sequenceIndex != SEQ_INDEX_UNDEFINED) {
            uint32_t key = 0;
            for (uint32_t event : { 2u, 6u }) {
                float at = AvSeqTriggerTime(m_model, (uint32_t)m_sequenceIndex, event);
                if (Finite(at)) {
                    // Event times are in the sequence's own time, so they are divided by the
                    // speed: 0.6 at speed 2 fires after 0.3 seconds. The key is 0 for event 2 and
                    // 1 for event 6, and it advances even when the first is missing.
                    Arm(CHAR_TRIGGER_FOOTSTEP, at / m_animationSpeed, key);
                    m_animationFlags |= 0x80;
                }
                ++key;
            }
        }
        // The base animation goes with the trigger, because the choice of what follows depends on
        // which animation ended.
        Arm(CHAR_TRIGGER_SEQUENCE_END, m_sequenceDuration / m_animationSpeed, m_baseAnimation);
        m_animationFlags |= 0x40;
    }
    m_viewFlags &= ~(CHAR_VIEW_SEQ_RESTART | CHAR_VIEW_SEQ_RETIME);
}

uint32_t CChar::DefaultIdle() const {
    if (m_viewFlags & CHAR_VIEW_DEAD)
        return 61;
    if (m_dataVisible.status & 0x4000)
        return 0;
    if (m_dataVisible.status & 0x2000)
        return 1;
    // In combat the variation is certain. Out of combat, only characters with the record flag
    // roll, and one roll in four gives it.
    if ((m_viewFlags & CHAR_VIEW_COMBAT) ||
        ((AvGame().charFlags(m_agentId) & CHAR_RECORD_COMBAT_IDLE) && RandGetUnsigned() % 4 == 0))
        return CombatIdle();
    return 2;
}

uint32_t CChar::MovementAnimation() const {
    float vx = m_smoothVelocity.x, vy = m_smoothVelocity.y;
    // Standing still must leave here, as the cosine below divides by the speed. Turning on the
    // spot counts as movement, with 31 or 32.
    if (vx == 0.0f && vy == 0.0f) {
        if (m_flags & AV_FLAG_TURN_POSITIVE)
            return 31;
        if (m_flags & AV_FLAG_TURN_NEGATIVE)
            return 32;
        return CHAR_ANIM_NONE;
    }
    float speed2 = vx * vx + vy * vy;
    float speed = sqrtf(speed2);
    // c is the cosine between facing and velocity. The limits are the cosines of 22.5 and 67.5
    // degrees, which cut the circle into eight equal sectors. Facing (1, 0) and moving (0, 1)
    // gives c = 0 with left true, so direction 6.
    float c = (vx * m_facing.x + vy * m_facing.y) / speed;
    bool  left = m_facing.x * vy - m_facing.y * vx >= 0.0f;
    uint32_t direction;
    if (c > 0.92388f)
        direction = 0;
    else if (c < -0.92388f)
        direction = 4;
    else if (c > 0.382683f)
        direction = left ? 7 : 1;
    else if (c > -0.382683f)
        direction = left ? 6 : 2;
    else
        direction = left ? 5 : 3;
    // Speeds are compared squared: 99225 is 315 and 22500 is 150. Status bit 0x8 overrides speed,
    // and row 1 is for players only. A player running straight ahead at 320 gets row 1, direction
    // 0: animation 30.
    uint32_t row;
    if (m_dataVisible.status & 0x8)
        row = 0;
    else if (IsPlayer() && speed2 >= 99225.0f)
        row = 1;
    else if (speed2 >= 22500.0f)
        row = (m_viewFlags & CHAR_VIEW_COMBAT) ? 3 : 2;
    else
        row = 4;
    return s_movement[row][direction];
}

void CChar::PlayMovementOrIdle() {
    uint32_t movement = MovementAnimation();
    PlayNumber(movement != CHAR_ANIM_NONE ? movement : DefaultIdle());
}

void CChar::SequenceEnded(uint32_t animation) {
    // The end trigger has fired, so its bit is cleared before a case starts the next sequence;
    // otherwise ApplyPendingSequence would try to cancel it.
    m_animationFlags &= ~0x40u;
    switch (animation) {
    case 0: case 1: case 2:
        PlayNumber(animation);
        break;
    case 3:
        PlayNumber((m_viewFlags & CHAR_VIEW_COMBAT) ? CombatIdle() : DefaultIdle());
        break;
    case 12: case 58: case 59:
        PlayNumber(DefaultIdle());
        break;
    case 4: case 5: case 6: case 7:
        // Undoes the step made for a variation: 5 returns to 1, and 7 to 3.
        PlayNumber(animation - 4);
        break;
    case 13: case 60:
        // These repeat the same sequence until something else is played; for 60, LeaveScripted
        // does that. Animation 59 plays once and falls back to the idle.
        Play(animation, m_sequenceHash, m_sequenceIndex, INFINITY);
        break;
    case 17: case 18: case 19: case 20:
    case 24: case 25: case 26: case 27: case 28: case 29: case 30:
        StartSequence(m_sequenceHash, m_sequenceIndex, INFINITY);
        // Movement loops without going through Play, so the animation flags and the music cue stay
        // as they are. The restart is forced because StartSequence leaves it out when the same
        // index is already running with bit 0x4 set.
        m_viewFlags |= CHAR_VIEW_SEQ_RESTART;
        break;
    case 35: case 36: case 37: case 38: case 39: case 40:
        PlayNumber(m_baseAnimation);
        break;
    case 56:
        // Goes on to 57 only if what plays now has a priority of at most 512. A base animation
        // outside the table is judged as 2, which keeps the index in range.
        if (CHAR_ANIM_TABLE[m_baseAnimation < CHAR_ANIMATIONS ? m_baseAnimation : 2].priority <= 512)
            PlayNumber(57);
        break;
    case 57:
        PlayNumber(57);
        break;
    case 62:
        // The dead do nothing more: what was still queued goes unshown (its
        // effects stay queued) and the queue no longer waits on a trigger.
        while (ActionChar* action = m_actionQueue.Head())
            AvCharActionRemove(action);
        m_animationFlags &= ~CHAR_ANIM_FLAG_QUEUE_BLOCKED;
        if (m_agentId == ManagerGetViewAgent())
            AvBroadcast(UI_MSG_PLAYER_DIED, &m_agentId);
        if (m_shadow)
            AvShadowFadeOut(m_shadow, 5.0f);
        break;
    default:
        if (animation >= 41 && animation <= 52)
            SetCombatStance(true);
        if ((animation >= 41 && animation <= 52) || (animation >= 8 && animation <= 11) ||
            (animation >= 14 && animation <= 16) || animation == 33 || animation == 34 || animation == 55)
            PlayMovementOrIdle();
        break;
    }
}

void CChar::IdleVariation() {
    if (!ManagerTestFlags(AV_MANAGER_CINEMATIC)) {
        bool special = (AvGame().charFlags(m_agentId) & CHAR_RECORD_SPECIAL_IDLE) != 0;
        // A variation replaces only the plain idles 0 to 2, so movement and attacks are not
        // interrupted. The timer is armed again below in each case, even during a cinematic or
        // when nothing was played.
        if (special && m_baseAnimation <= 2) {
            uint32_t index = Anim() ? CharAnimRandomIdle(Anim()) : SEQ_NONE;
            if (index == SEQ_NONE)
                AvLog(2, "Agent %u has no special idle; the idle goes on", m_agentId);
            else
                Play(12, 0, (int32_t)index, INFINITY);
        } else if (m_baseAnimation <= 2) {
            static const uint8_t variation[3] = { 4, 5, 6 };
            PlayNumber(variation[m_baseAnimation]);
        }
    }
    ArmIdleVariation();
}

void CChar::ArmIdleVariation() {
    // Cancelling first keeps one variation timer at a time. The wait is 5 to 20 seconds for a
    // player, 5 to 15 for others, and 60 to 400 for others with special idles.
    CancelTriggers(CHAR_TRIGGER_IDLE_VARIATION);
    float low = 5.0f, high = IsPlayer() ? 20.0f : 15.0f;
    if (!IsPlayer() && (AvGame().charFlags(m_agentId) & CHAR_RECORD_SPECIAL_IDLE)) {
        low = 60.0f;
        high = 400.0f;
    }
    Arm(CHAR_TRIGGER_IDLE_VARIATION, RandGetFloatRange(low, high), 0);
}

void CChar::SetAttackSpeed(float interval, float modifier) {
    // Zero would give attacks no duration, so the call is ignored and the previous interval and
    // modifier stay.
    if (interval == 0.0f || modifier == 0.0f) {
        AvLog(2, "Agent %u: attack speed %g x %g ignored", m_agentId, (double)interval, (double)modifier);
        return;
    }
    m_attackInterval = interval;
    m_attackModifier = modifier;
}

void CChar::Attack(uint32_t animation, bool pending) {
    // The 1.25 offsets the earlier contact share TimedAttack uses for a pending attack. With an
    // interval of 2 and modifier 1, pending gives 2.5 x 0.4 and the other 2 x 0.5: contact comes
    // after 1 second either way.
    float duration = m_attackInterval * m_attackModifier * (pending ? 1.25f : 1.0f);
    uint32_t streakClass = 0, result = 0;
    if (((m_dataVisible.status >> 24) & 0x7F) == 2) {
        switch (m_mainHandType) {
        case 36: case 27: streakClass = 10; break;
        case 35: streakClass = 9; break;
        case 15: streakClass = 11; break;
        default: streakClass = 1; break;
        }
        result = streakClass;
    }
    TimedAttack(animation, duration, streakClass, result, pending);
    // Stored here for all weapons; TimedAttack sets it only for main-hand types 5 and 28.
    m_attackResult = (uint8_t)result;
}

void CChar::TimedAttack(uint32_t animation, float duration, uint32_t streakClass, uint32_t resultByte, bool pending,
                        uint32_t playAs) {
    if (playAs == CHAR_ANIM_NONE)
        playAs = animation;
    // m is when the blow must land, counted from now. u, below, is when event 1 comes in the
    // sequence at its own speed, and the two are made to meet.
    float m = duration * (pending ? 0.4f : 0.5f);
    uint32_t id = 0, index = SEQ_NONE;
    ResolveAnimation(animation, &id, &index);
    float u = AvSeqTriggerTime(m_model, index, 1);
    // A sequence without a usable event 1 gets a tiny positive time, so the division by u below
    // stays defined.
    if (!Finite(u) || u <= 0.0f)
        u = 0.001f;
    float w = AvSeqTriggerTime(m_model, index, 21);
    if (pending && !Finite(w))
        w = m + 0.3f * duration;
    // Stays infinite unless the weapon is type 5 and the sequence has event 19. Shifting or
    // scaling keeps it infinite, so no missile trigger is armed.
    float v = INFINITY;
    if (m_mainHandType == 5 || m_mainHandType == 28)
        m_attackResult = (uint8_t)resultByte;
    if (m_mainHandType == 5)
        v = AvSeqTriggerTime(m_model, index, 19);
    // With more than 0.05 seconds to spare, animation 35 fills the wait and the attack starts late
    // at natural speed. For m = 1 and u = 0.4 it starts after 0.6, and event 1 falls at 1.
    if (u + 0.05f < m) {
        PlayNumber(35);
        // The parameter carries both values the delayed start needs: the animation in the low 16
        // bits and the streak class above them.
        Arm(CHAR_TRIGGER_ATTACK_START, m - u, animation | streakClass << 16);
        v += m - u;
        w += m - u;
    } else {
        float length = AvSeqDuration(m_model, index);
        // Otherwise the sequence starts now, scaled so that event 1 falls on m. With length 1.2, u
        // = 0.8 and m = 0.5, the duration is 0.75 and the speed 1.6, which puts the event at 0.5.
        Play(playAs, id, index == SEQ_NONE ? SEQ_INDEX_UNDEFINED : (int32_t)index, length * m / u);
        v *= m / u;
        w *= m / u;
        WeaponStreak(streakClass, m);
    }
    Arm(CHAR_TRIGGER_SWING_SOUND, m - 0.1f, 0);
    Arm(CHAR_TRIGGER_PRE_RELEASE, m - 0.05f, 0);
    Arm(CHAR_TRIGGER_RELEASE, m, 0);
    if (Finite(v))
        Arm(CHAR_TRIGGER_MISSILE, v, 0);
    if (Finite(w)) {
        // The sound leads the second contact by 0.05 seconds, and the floor keeps its delay from
        // going negative when the contact comes sooner than that.
        Arm(CHAR_TRIGGER_SWING_SOUND, fmaxf(0.0f, w - 0.05f), 0);
        Arm(CHAR_TRIGGER_SECOND_CONTACT, w, 0);
    }
}

int32_t CChar::FindSequence(uint32_t sequenceHash) const {
    if (!m_model)
        return SEQ_INDEX_UNDEFINED;
    TArray<uint32_t> ids;
    AvModel().getSequenceIds(m_model, &ids);
    // The first match wins. The result is an index into this model's own list, so it must be
    // looked up again for another model.
    for (uint32_t i = 0; i < ids.Count(); ++i) {
        if (ids[i] == sequenceHash)
            return (int32_t)i;
    }
    return SEQ_INDEX_UNDEFINED;
}

bool CChar::PlayScripted(uint32_t sequenceHash, bool alt) {
    uint32_t priority = m_baseAnimation < CHAR_ANIMATIONS ? CHAR_ANIM_TABLE[m_baseAnimation].priority : 0;
    int32_t  index = FindSequence(sequenceHash);
    // A refusal leaves the current animation untouched. A base animation outside the table has
    // priority 0 and so does not block.
    if (priority > SCRIPTED_PRIORITY_LIMIT || index == SEQ_INDEX_UNDEFINED)
        return false;
    Play(alt ? ANIM_SCRIPTED_ALT : ANIM_SCRIPTED, sequenceHash, index, INFINITY);
    return true;
}

void CChar::LeaveScripted() {
    if (m_baseAnimation == ANIM_SCRIPTED_ALT)
        PlayNumber(DefaultIdle());
}

void CChar::StartPose() {
    m_viewFlags |= CHAR_VIEW_POSE_HELD;
    uint32_t pose = m_dataVisible.pose;
    if (pose >= 1 && pose <= 5) {
        uint32_t hash = CHAR_POSE_SEQUENCES[pose - 1];
        int32_t  index = FindSequence(hash);
        if (index != SEQ_INDEX_UNDEFINED) {
            Play(ANIM_POSE, hash, index, INFINITY);
            return;
        }
    }
    // Reached for a pose outside 1 to 5, or when the model lacks the sequence; the number is then
    // resolved through the animation data. The held flag is set either way.
    PlayNumber(ANIM_POSE);
}

void CChar::MusicCueStart(uint32_t sequenceHash) {
    // m_musicCue holds one sound, so the old one is stopped before it can be overwritten, even if
    // no new one follows.
    MusicCueEnd();
    if (!m_model)
        return;
    TArray<const wchar_t*> files;
    AvModel().getSoundFiles(m_model, sequenceHash, &files);
    if (files.Count())
        m_musicCue = AvSounds().play3d(files[0], 0, m_position);
}

void CChar::MusicCueEnd() {
    StopSound(&m_musicCue);
}

void CChar::AttachSkillEffects(const AvSkillInfo& info, float activation) {
    auto queue = [this](const wchar_t* file) {
        if (file)
            AvPendingGhostSubmit(m_agentId, file, 0, 0.0f, AV_GHOST_PLACE_LINK | AV_GHOST_PLACE_FOLLOW, m_position, 0);
    };
    for (const wchar_t* effect : info.effects) {
        if (effect)
            AvModel().preload(effect);
    }
    // The regional effect needs a file, the procs and their consent; failing one of these, the
    // ordinary cast effect is queued.
    bool regional = info.castEffectRegional && s_skills && s_skills->regionalEffects && s_skills->regionalEffects();
    queue(regional ? info.castEffectRegional : info.castEffect);
    uint32_t record = AvGame().charFlags(m_agentId);
    uint32_t extra = 0;
    // Only players, henchmen and heroes get the extra spell effect. An activation of exactly 1.5
    // seconds takes the slow one.
    if (info.type == SKILL_TYPE_SPELL && (IsPlayer() || (record & (CHAR_RECORD_HENCHMAN | CHAR_RECORD_HERO))))
        extra = activation < 1.5f ? EFFECT_SPELL_FAST : EFFECT_SPELL_SLOW;
    else if (info.type == SKILL_TYPE_STANCE)
        extra = EFFECT_STANCE;
    if (extra) {
        wchar_t path[8] = {};
        EmbedArchiveFileId(extra, 0, path);
        queue(path);
    }
}

void CChar::SkillAttack(uint32_t skill, uint32_t targetAgent, bool pending) {
    AvSkillInfo info = {};
    bool known = s_skills && s_skills->get && s_skills->get((uint16_t)skill, &info);
    float duration = known && info.activation > 0.0f ? info.activation
                                                      : m_attackInterval * m_attackModifier * (pending ? 1.25f : 1.0f);
    uint32_t animation = info.animation ? info.animation : info.altAnimation ? info.altAnimation : pending ? 42 : 41;
    // An animation from the skill counts only within 41 to 44; otherwise the plain attack is used,
    // 42 when pending and 41 when not.
    if (animation < 41 || animation > 44)
        animation = pending ? 42 : 41;
    m_currentSkill = (uint16_t)skill;
    if (known)
        AttachSkillEffects(info, duration);
    // The sequence and its timing come from the chosen animation. When it starts at once it is
    // played as 45, so the flags and the follow-up are those of 45.
    TimedAttack(animation, duration, 0, info.resultFlags & 0xFF, pending, ANIM_SKILL_ATTACK);
    m_attackResult = (uint8_t)info.resultFlags;
    if (CChar* target = targetAgent ? (CChar*)AvFindChar(targetAgent) : nullptr)
        target->EnterCombatStance();
    // The third value must use the same shares as m in TimedAttack, so that the announced time
    // matches the release trigger.
    AvSkillWarmupMsg msg = { m_agentId, skill, duration * (pending ? 0.4f : 0.5f), duration };
    AvBroadcast(UI_MSG_SKILL_WARMING_UP, &msg);
}

void CChar::SkillActivation(uint32_t skill, uint32_t targetAgent) {
    AvSkillInfo info = {};
    bool known = s_skills && s_skills->get && s_skills->get((uint16_t)skill, &info);
    float activation = m_activationOverride >= 0.0f ? m_activationOverride : known ? info.activation : 0.0f;
    // The override serves one activation. -1 marks it unset, because 0 is a valid override meaning
    // instant.
    m_activationOverride = -1.0f;
    m_currentSkill = (uint16_t)skill;
    if (known)
        AttachSkillEffects(info, activation);
    AvSkillWarmupMsg msg = { m_agentId, skill, activation, activation };
    // Too short to animate, but the release trigger and the broadcast still have to happen.
    if (activation < INSTANT_ACTIVATION) {
        Arm(CHAR_TRIGGER_RELEASE, activation, 0);
        AvBroadcast(UI_MSG_SKILL_WARMING_UP, &msg);
        return;
    }
    bool self = !targetAgent || targetAgent == m_agentId;
    uint32_t animation, windUp;
    if (info.flags & SKILL_FLAG_TWO_STAGE) {
        bool short22 = info.type == SKILL_TYPE_TWO_STAGE_SHORT;
        animation = short22 ? 46 : 47;
        windUp = short22 ? 38 : 39;
    } else {
        // The time picks the animation: 0.5 seconds gives 52, 1.2 on another agent 51, and 2 on
        // oneself 48.
        if (activation <= 0.667f)
            animation = 52;
        else if (activation <= 1.5f)
            animation = self ? 50 : 51;
        else
            animation = self ? 48 : 49;
        windUp = self ? 36 : 37;
    }
    uint32_t id = 0, index = SEQ_NONE;
    ResolveAnimation(animation, &id, &index);
    float length = index == SEQ_NONE ? 0.0f : AvSeqDuration(m_model, index);
    // A longer activation waits first: 3 seconds with a sequence of 1.2 holds the wind-up for 1.8,
    // so the sequence ends on the release. Otherwise the sequence is scaled to fill the
    // activation. A missing sequence counts as length 0.
    if (activation - length > INSTANT_ACTIVATION) {
        PlayNumber(windUp);
        Arm(CHAR_TRIGGER_ACTIVATION, activation - length, animation);
    } else {
        Play(animation, id, index == SEQ_NONE ? SEQ_INDEX_UNDEFINED : (int32_t)index, activation);
    }
    Arm(CHAR_TRIGGER_RELEASE, activation, 0);
    AvBroadcast(UI_MSG_SKILL_WARMING_UP, &msg);
}

}  // namespace IAgentView
