// Character views: construction and destruction, the per-frame update, the
// filter test and colours, and the pooled data records.
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AvCharRender.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvGhost.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvModules.h"
#include "sk/ui/msg/UiMsg.h"
#include "base/os/Err.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace IAgentView;

namespace {

using IAgentView::s_allegiance;

constexpr uint32_t CHAR_RECORD_DEAD_SELECTABLE = 0x8;
constexpr uint32_t CHAR_RECORD_HENCHMAN = 0x10;
constexpr uint32_t CHAR_RECORD_HIDDEN = 0x10000;
// Larger z is lower in these tests. With the water level at 100, z 110 is under water and z 130 is
// deep, being past 124.
constexpr float    DEEP_WATER = 24.0f;
// The wake's sequences while moving and standing, and its model flags.
constexpr uint32_t SEQ_WAKE_MOVING = 0x58ef8db8, SEQ_WAKE_STILL = 0xc45a93e0;
constexpr uint32_t MODEL_FLAGS_WAKE = 10;
// Status bit 0x4 shows model effect 3.
constexpr uint32_t CHAR_STATUS_EFFECT = 0x4, MODEL_EFFECT_STATUS = 3;

// Map state: the pooled records by agent id (a sparse map: ids come from the
// server) and the stand-alone view.
struct CharState {
    // Each shown character has its stats twice: here, and in its view's m_dataVisible. Views keep
    // the address of their record, which the map leaves in place when others are added, so records
    // are overwritten on reset and never erased singly.
    std::unordered_map<uint32_t, CCharData> records;
    CChar*                                  standAlone = nullptr;
} s_chars;

// Handed out by reference for ids without a record, so that reading does not insert one.
const CCharData s_defaults;

struct LevelMsg {
    uint32_t agentId, level;
};
struct ProfessionMsg {
    uint32_t agentId, primary, secondary;
};

CChar* ViewOf(uint32_t agentId) {
    return (CChar*)AvFindChar(agentId);
}

}  // namespace

// --- Stats ------------------------------------------------------------------------

namespace IAgentView {

// Caps at 1 and stops at 0 on the way down, but lets a value that is already negative stay or
// climb. From 0.1, a delta of -0.3 gives 0; from -0.5, -0.1 leaves -0.5 and +0.2 gives -0.3.
float CharStatAdd(float value, float delta) {
    float result = fminf(value + delta, 1.0f);
    if (result < fminf(0.0f, value))
        result = value > 0.0f ? 0.0f : value;
    return result;
}

// Keeps the points missing from a full bar when the maximum changes, and the rates in points per
// second. At 50 of 100, a new maximum of 120 gives 70 of 120, and 80 gives 30 of 80. At 10 of 100,
// going to 80 gives -10 of 80, which is how a fraction becomes negative.
void CharStatSetMaximum(CharStat* stat, uint32_t maximum) {
    if (!maximum) {
        *stat = CharStat();
        return;
    }
    uint32_t old = stat->maximum;
    stat->maximum = maximum;
    // The first maximum leaves fractions and rates as they are. Rescaling from 0 would fill the
    // bar and zero its rates.
    if (!old)
        return;
    float m = (float)maximum, o = (float)old;
    auto rescale = [m, o, maximum, old](float* fraction, float* rate) {
        float points = o * *fraction;
        // When raising, the second bound keeps a fraction above 1 from ending up past full.
        float shift = maximum > old ? fminf(m - o, m - points) : m - o;
        *fraction = (points + shift) / m;
        *rate = *rate * o / m;
    };
    rescale(&stat->current, &stat->regeneration);
    rescale(&stat->shown, &stat->changeRate);
}

void CharDataAdvance(CCharData* data, float elapsed) {
    for (CharStat& stat : data->stats) {
        stat.shown = CharStatAdd(stat.shown, stat.changeRate * elapsed);
        stat.current = CharStatAdd(stat.current, stat.regeneration * elapsed);
    }
}

float CharStatValue(const CharStat& stat) {
    // The lower of the two wins, and the clamp hides the negative values that a lowered maximum
    // can leave.
    return std::clamp(fminf(stat.shown, stat.current), 0.0f, 1.0f);
}

// --- The view ---------------------------------------------------------------------

CChar::CChar(uint32_t agentId, uint32_t charNumber, uint32_t allegiance, uint32_t playerNumber)
    : CAgent(agentId, AV_TYPE_CHAR), m_charNumber(charNumber), m_playerNumber(playerNumber),
      m_allegiance((uint8_t)allegiance) {
    m_data = agentId ? AvCharDataGet(agentId) : nullptr;
    // Id 0 is the stand-alone view: it has no record, so m_data stays null and nothing below may
    // run for it.
    if (!agentId)
        return;
    // Player number 0 means no player and must not match, whatever localPlayer returns.
    if (playerNumber && playerNumber == AvGame().localPlayer())
        m_viewFlags |= CHAR_VIEW_OWN;
    // Filled in before the copy below, so that the record and the view start with the same level.
    if (m_data->level == CHAR_LEVEL_UNKNOWN)
        m_data->level = (uint8_t)AvGame().charLevel(agentId);
    // From here on the two copies are separate, and a setter has to write both.
    m_dataVisible = *m_data;
    ArmIdleVariation();
    if (m_dataVisible.status & AV_CHAR_STATUS_DEAD) {
        m_viewFlags |= CHAR_VIEW_DEAD;
        SetAlignGround(true);
    }
    // Poses, the status effect and the attached prop all follow the model. It can still be null
    // afterwards, hence the test before addEffect.
    BuildModel();
    if (m_dataVisible.status & 0x1000)
        StartPose();
    else
        PlayNumber(DefaultIdle());
    if ((m_dataVisible.status & CHAR_STATUS_EFFECT) && m_model)
        AvModel().addEffect(m_model, MODEL_EFFECT_STATUS);
    if (m_dataVisible.status & CHAR_STATUS_PROP)
        AttachLinkObject(CHAR_LINK_STATUS, 0, CharPropPath(CHAR_PROP_STATUS).text, 1.0f, 0);
    RecomputePartyFlag();
}

CChar::~CChar() {
    DropActionsAndEffects();
    DropBar();
    // A party member's record outlives its view, so a view made later for that id starts from the
    // same data.
    if (m_agentId && !(m_viewFlags & CHAR_VIEW_PARTY))
        AvCharDataReset(m_agentId);
    if (m_viewFlags & CHAR_VIEW_DANCER)
        AvCharDancerRemove(m_agentId);
    if (m_agentId && (m_viewFlags & CHAR_VIEW_DEAD))
        AvCharDropRelease(m_agentId);
    // Gives back the alert reference that SetPartyFlag and SetCombatStance hold while both flags
    // are set.
    if ((m_viewFlags & CHAR_VIEW_COMBAT) && (m_viewFlags & CHAR_VIEW_PARTY))
        ManagerAlertRelease();
    // Takes the head afresh each time, so it ends only because cancelling a trigger unlinks it
    // from this list.
    while (CTrigger* trigger = m_triggerList.Head())
        AvTriggerCancel(trigger);
    ReleaseModel(&m_overrideAnimData, &m_transformComposite);
    if (m_animData)
        CharAnimRelease(m_animData);
    AvShadowClose(m_shadow);
    // Every link object goes, the kept kind too: its models are ours.
    RemoveAllLinkObjects(false, CHAR_LINK_ANY_KEY);
    if (m_composite)
        AvComposites()->close(m_composite);
    AvPendingGhostRemoveOwner(m_agentId);
    LipSyncStop();
    MusicCueEnd();
    if (m_voice)
        AvSounds().close(m_voice);
}

void CChar::SetViewFlag(uint32_t bits, bool on) {
    m_viewFlags = on ? m_viewFlags | bits : m_viewFlags & ~bits;
}

void CChar::RecomputePartyFlag() {
    uint32_t record = AvGame().charFlags(m_agentId);
    const AvCharClientProcs& client = AvCharClient();
    // On a game map the client's procedure decides if there is one; otherwise players and henchmen
    // count as party.
    if (AvMapGetKind() == AV_MAP_GAME && client.partyHolds)
        SetPartyFlag(client.partyHolds(m_agentId, record, IsPlayer()));
    else
        SetPartyFlag(IsPlayer() || (record & CHAR_RECORD_HENCHMAN));
}

// The manager's alert count holds one reference for each character that is both in combat and in
// the party. This method and SetCombatStance each act only on a real change of their flag and look
// at the other flag, so a repeated call cannot count twice.
void CChar::SetPartyFlag(bool on) {
    bool was = (m_viewFlags & CHAR_VIEW_PARTY) != 0;
    if (was == on)
        return;
    SetViewFlag(CHAR_VIEW_PARTY, on);
    if (m_viewFlags & CHAR_VIEW_COMBAT)
        on ? ManagerAlertAddRef() : ManagerAlertRelease();
}

void CChar::SetCombatStance(bool on) {
    if (((m_viewFlags & CHAR_VIEW_COMBAT) != 0) == on)
        return;
    SetViewFlag(CHAR_VIEW_COMBAT, on);
    if (m_viewFlags & CHAR_VIEW_PARTY)
        on ? ManagerAlertAddRef() : ManagerAlertRelease();
}

void CChar::SelectionOverlayQuery(uint32_t kind, AvOverlayLook* look) {
    // Takes the name's RGB and replaces its alpha: 96 for kind 0, 192 for any other.
    look->color = (NameColor(false) & 0x00FFFFFF) | ((kind ? 192u : 96u) << 24);
    look->artIndex = ((AvMapGetFlags() & AV_MAP_FLAG_TEAMS) && m_allegiance == 3) ? 0 : 1;
}

// Returns 1 if the character passes the mask, else 0. The order matters: hidden characters fail
// first, then the player, henchman and marker bits admit at once, even the dead, and only the rest
// meet the allegiance and exclusion bits. The priority may be null and is only ever set to 0 or 1.
uint32_t CChar::FilterTest(uint32_t mask, float* priority) {
    if (priority)
        *priority = 0.0f;
    uint32_t record = AvGame().charFlags(m_agentId);
    if (record & CHAR_RECORD_HIDDEN)
        return 0;
    if (((mask & 0x100) && IsPlayer()) || ((mask & 0x20) && (record & CHAR_RECORD_HENCHMAN)) ||
        ((mask & 0x4) && (m_viewFlags & CHAR_VIEW_MARKER)))
        return 1;
    uint32_t bit = s_allegiance[m_allegiance <= 6 ? m_allegiance : 0].filterBit;
    if (!(mask & AV_TYPE_CHAR) || !(mask & bit))
        return 0;
    // Allegiances 1 to 6 become 0 to 5 and anything else 6, which has no exclusion bit. Allegiance
    // 3 is index 2, tested as 0x2000 when dead and 0x100000 when alive. The index < 6 guards are
    // needed because 0x800 << 6 would be 0x20000, the bit of the status test below.
    uint32_t index = m_allegiance >= 1 && m_allegiance <= 6 ? m_allegiance - 1u : 6u;
    if (m_viewFlags & CHAR_VIEW_DEAD) {
        if (!(record & CHAR_RECORD_DEAD_SELECTABLE))
            return 0;
        if (index < 6 && (mask & (0x800u << index)))
            return 0;
        if ((mask & 0x20000) && (m_dataVisible.status & 0x4))
            return 0;
        if ((mask & 0x4000000) && priority)
            *priority = 1.0f;
    } else if (index < 6 && (mask & (0x40000u << index))) {
        return 0;
    }
    if ((mask & 0x2000000) && m_agentId == ManagerGetViewAgent())
        return 0;
    if ((mask & 0x8000000) && m_allegiance == 6 && priority)
        *priority = 1.0f;
    return 1;
}

void CChar::SetAlphaFade(float target, uint32_t milliseconds) {
    m_alphaTarget = target;
    // Zero would divide by zero below, so it means an immediate jump. Otherwise the rate is per
    // second: from 1 to 0 in 500 ms is -2.
    if (!milliseconds) {
        m_alphaF = target;
        m_alphaRate = 0.0f;
    } else {
        m_alphaRate = (target - m_alphaF) / ((float)milliseconds / 1000.0f);
    }
}

void CChar::Update(float elapsedSeconds) {
    CAgent::Update(elapsedSeconds);
    // The stand-alone view gets the base update only.
    if (!m_agentId)
        return;
    if (m_agentId == ManagerGetViewAgent())
        ManagerSetViewPoint(m_position);

    float water = AvMap().waterLevel();
    // Read before the flags are rewritten, as the splash and the wake depend on the frame in which
    // the surface is crossed.
    bool  wasUnder = (m_viewFlags & CHAR_VIEW_UNDER_WATER) != 0;
    SetViewFlag(CHAR_VIEW_UNDER_WATER, m_position.z > water);
    SetViewFlag(CHAR_VIEW_DEEP_WATER, m_position.z > water + DEEP_WATER);
    bool under = (m_viewFlags & CHAR_VIEW_UNDER_WATER) != 0;
    if (wasUnder && !under) {
        // Any character that leaves the water loses its wake, but only the view agent gets one on
        // entering.
        if (HGhost wake = AvGhostFindWaterEffect(m_agentId))
            AvGhostDestroyAfter(wake, 0.0f);
    } else if (!wasUnder && under && m_agentId == ManagerGetViewAgent()) {
        // Into the water: a splash where it went in and a wake with it.
        AvPendingGhostSubmitEx(m_agentId, CharPropPath(CHAR_PROP_SPLASH).text, 0, 0.0f, AV_GHOST_PLACE_AT_POSITION,
                               m_position, 0, 0, 0);
        AvPendingGhostSubmitEx(m_agentId, CharPropPath(CHAR_PROP_WAKE).text,
                               (m_animationFlags & 0x8) ? SEQ_WAKE_MOVING : SEQ_WAKE_STILL, INFINITY,
                               AV_GHOST_PLACE_FOLLOW, m_position, 0, GHOST_FLAG_WATER_EFFECT, MODEL_FLAGS_WAKE);
    }

    uint32_t movement = MovementAnimation();
    HGhost   wake = under ? AvGhostFindWaterEffect(m_agentId) : nullptr;
    if (movement != CHAR_ANIM_NONE) {
        // The range test has to precede the table lookup, since the base animation may lie outside
        // the table. A movement of equal priority replaces the current animation; a lower one does
        // not.
        if (movement != m_baseAnimation &&
            (m_baseAnimation >= CHAR_ANIMATIONS ||
             CHAR_ANIM_TABLE[movement].priority >= CHAR_ANIM_TABLE[m_baseAnimation].priority)) {
            PlayNumber(movement);
            if (wake)
                AvGhostPlaySequence(wake, SEQ_WAKE_MOVING);
        }
    } else if (m_animationFlags & 0x8) {
        // No movement now, but the moving flag is still set: the character has just stopped and
        // returns to its idle.
        if (IsPlayer())
            ArmIdleVariation();
        PlayNumber(DefaultIdle());
        if (wake)
            AvGhostPlaySequence(wake, SEQ_WAKE_STILL);
    }

    if (m_alphaF != m_alphaTarget) {
        m_alphaF += m_alphaRate * elapsedSeconds;
        // The sign of the rate tells which side of the target is too far. At -2 per second with
        // frames of 0.3 s, 1 goes to 0.4, then to -0.2, which is pulled back to 0.
        if ((m_alphaRate >= 0.0f && m_alphaF >= m_alphaTarget) || (m_alphaRate < 0.0f && m_alphaF <= m_alphaTarget))
            m_alphaF = m_alphaTarget;
    }
    // SetAlphaFade takes any target, so the clamp keeps the byte from wrapping. This runs every
    // frame, so a limit set through AvSetAlphaLimit lasts only until the next update.
    SetAlphaLimit((uint8_t)lroundf(std::clamp(m_alphaF, 0.0f, 1.0f) * 255.0f));

    if ((m_viewFlags & (CHAR_VIEW_DANCE_PROPS | CHAR_VIEW_DANCER)) && m_baseAnimation != 12 &&
        m_baseAnimation != 13)
        EndDance();

    // The visible stats of the dead stand still.
    if (!(m_viewFlags & CHAR_VIEW_DEAD))
        CharDataAdvance(&m_dataVisible, elapsedSeconds);
    UpdateVoice();
    ActionStep();
    EffectStep();
    UpdateBar();
}

void CChar::TriggerFired(const void* trigger) {
    const CTrigger* t = (const CTrigger*)trigger;
    switch (t->GetType()) {
    case CHAR_TRIGGER_SEQUENCE_END:
        SequenceEnded(t->m_value);
        break;
    case CHAR_TRIGGER_ATTACK_START:
        AttackAfterWindUp(t->m_value, t->GetFireTime());
        break;
    case CHAR_TRIGGER_ACTIVATION:
        PlayNumber(t->m_value);
        break;
    case CHAR_TRIGGER_IDLE_VARIATION:
        IdleVariation();
        break;
    case CHAR_TRIGGER_FOOTSTEP:
        Footstep(t->m_value);
        break;
    case CHAR_TRIGGER_LINK_FADE_END:
        LinkFaded(t->m_value);
        break;
    default:
        // Types not listed above belong to the action code.
        ActionTriggerFired(const_cast<CTrigger*>(t));
        break;
    }
}

CTrigger* CChar::Arm(uint32_t type, float delay, uint32_t value) {
    CTrigger* trigger = AvTriggerCreate(type, delay, value, nullptr, m_agentId);
    // The link is what lets CancelTriggers and the destructor find the trigger again.
    m_triggerList.Link(trigger, LIST_LINK_BEFORE, nullptr);
    return trigger;
}

void CChar::CancelTriggers(uint32_t type) {
    for (CTrigger* t = m_triggerList.Head(); t;) {
        // Fetched first, because cancelling takes the trigger out of the list.
        CTrigger* next = m_triggerList.Next(t);
        if (t->GetType() == type)
            AvTriggerCancel(t);
        t = next;
    }
}

}  // namespace IAgentView

// --- Pooled records ---------------------------------------------------------------

CCharData* AvCharDataGet(uint32_t agentId) {
    // Makes a default record on first use and leaves an existing one alone. The pointer stays good
    // until AvCharShutdown clears the map.
    return &s_chars.records.try_emplace(agentId).first->second;
}

void AvCharDataReset(uint32_t agentId) {
    auto found = s_chars.records.find(agentId);
    // Overwritten in place because a view may hold its address. An id without a record does not
    // gain one.
    if (found != s_chars.records.end())
        found->second = CCharData();
}

const CCharData& AvCharDataPeek(uint32_t agentId) {
    auto found = s_chars.records.find(agentId);
    return found != s_chars.records.end() ? found->second : s_defaults;
}

bool AvCharDataKnown(uint32_t agentId) {
    auto found = s_chars.records.find(agentId);
    return found != s_chars.records.end() && found->second.level != CHAR_LEVEL_UNKNOWN;
}

uint32_t AvCharDataCount() {
    return (uint32_t)s_chars.records.size();
}

void AvCharGetStat(uint32_t agentId, uint32_t stat, CharStatInfo* info) {
    const CCharData& data = AvCharDataPeek(agentId);
    // An unknown stat index falls back to health instead of reading past the array.
    const CharStat&  s = data.stats[stat < AV_CHAR_STATS ? stat : AV_CHAR_STAT_HEALTH];
    bool dead = (data.status & AV_CHAR_STATUS_DEAD) != 0;
    *info = { dead ? 0.0f : CharStatValue(s), s.maximum, dead ? 0.0f : s.regeneration, fmaxf(s.current, 0.0f),
              data.status };
}

void AvCharSetLevel(uint32_t agentId, uint32_t level) {
    AvCharDataGet(agentId)->level = (uint8_t)level;
    if (CChar* view = ViewOf(agentId))
        view->DataVisible().level = (uint8_t)level;
    LevelMsg msg = { agentId, level };
    // Sent once both copies hold the level, so a listener may read either.
    AvBroadcast(UI_MSG_AGENT_CHAR_DATA_CHANGED, &msg);
}

void AvCharSetProfessions(uint32_t agentId, uint32_t primary, uint32_t secondary) {
    CCharData* data = AvCharDataGet(agentId);
    data->primary = (uint8_t)primary;
    data->secondary = (uint8_t)secondary;
    if (CChar* view = ViewOf(agentId)) {
        view->DataVisible().primary = (uint8_t)primary;
        view->DataVisible().secondary = (uint8_t)secondary;
    }
    ProfessionMsg msg = { agentId, primary, secondary };
    AvBroadcast(UI_MSG_AGENT_DATA_CHANGED, &msg);
}

void AvCharSetStatCurrent(uint32_t agentId, uint32_t stat, float fraction) {
    // Tested before AvCharDataGet, so a bad index does not create a record.
    if (stat >= AV_CHAR_STATS)
        return;
    AvCharDataGet(agentId)->stats[stat].current = fraction;
    if (CChar* view = ViewOf(agentId))
        view->DataVisible().stats[stat].current = fraction;
}

void AvCharSetStatMaximum(uint32_t agentId, uint32_t stat, uint32_t maximum) {
    if (stat >= AV_CHAR_STATS)
        return;
    // Each copy is rescaled from its own old maximum and fractions, which can differ.
    CharStatSetMaximum(&AvCharDataGet(agentId)->stats[stat], maximum);
    if (CChar* view = ViewOf(agentId))
        CharStatSetMaximum(&view->DataVisible().stats[stat], maximum);
}

void AvCharSetPose(uint32_t agentId, uint32_t pose) {
    AvCharDataGet(agentId)->pose = (uint8_t)pose;
    if (CChar* view = ViewOf(agentId))
        view->DataVisible().pose = (uint8_t)pose;
}

// --- Module steps -----------------------------------------------------------------

CChar* AvCharGetStandAlone() {
    return s_chars.standAlone;
}

void AvCharStartup() {
    // One start per shutdown; a second would leak the stand-alone view.
    ASSERT(!s_chars.standAlone);
    AvCharActionsStartup();
    s_chars.standAlone = new CChar(0, 0, 1, 0);
}

void AvCharGlobalStep(float elapsedSeconds) {
    AvCharBarAdvanceClock(elapsedSeconds);
    // Covers every record, with or without a view; a view advances its own copy in Update.
    for (auto& entry : s_chars.records)
        CharDataAdvance(&entry.second, elapsedSeconds);
}

void AvCharShutdown() {
    AvCharBarGraphicsShutdown();
    AvCharLookShutdown();
    delete s_chars.standAlone;
    // A null pointer makes CreateChar refuse new characters and lets AvCharStartup run again.
    s_chars.standAlone = nullptr;
    // Character views keep pointers into this map, so they must be gone by now; AvShutdown clears
    // the agents first.
    s_chars.records.clear();
    AvPendingGhostShutdown();
}
