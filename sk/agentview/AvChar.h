// Character views: the picture of one character agent, its data as shown,
// its animation state and the pooled data records of every character agent
// (kept whether or not the agent has a view). Game thread.
#pragma once
#include "sk/agentview/AvAgent.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvCharClient.h"
#include "sk/agentview/AvGhost.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvShadow.h"
#include "sk/agentview/AvTrigger.h"

#include <cmath>
#include <cstdint>
#include <vector>

enum : uint32_t {
    AV_CHAR_STAT_ENERGY = 0,
    AV_CHAR_STAT_HEALTH = 1,
    AV_CHAR_STATS       = 2,
};

constexpr uint32_t CHAR_LEVEL_UNKNOWN = 255;
constexpr int32_t  SEQ_INDEX_UNDEFINED = -1;
constexpr uint32_t CHAR_ITEM_TYPE_NONE = 46;

// Character view flags.
enum : uint32_t {
    CHAR_VIEW_COMBAT        = 0x1,
    CHAR_VIEW_MARKER        = 0x2,
    CHAR_VIEW_OWN           = 0x4,
    CHAR_VIEW_DEAD          = 0x8,
    CHAR_VIEW_DANCE_PROPS   = 0x40,
    CHAR_VIEW_DANCER        = 0x80,
    CHAR_VIEW_FOOTPRINTS    = 0x200,
    CHAR_VIEW_TINT          = 0x400,
    CHAR_VIEW_GLOW          = 0x800,
    CHAR_VIEW_TEAM_HIDDEN   = 0x1000,
    CHAR_VIEW_UNDER_WATER   = 0x4000,
    CHAR_VIEW_DEEP_WATER    = 0x8000,
    CHAR_VIEW_DEATH_PENDING = 0x10000,
    CHAR_VIEW_PARTY         = 0x20000,
    CHAR_VIEW_POSE_HELD     = 0x40000,
    CHAR_VIEW_SEQ_RESTART   = 0x100000,
    CHAR_VIEW_SEQ_RETIME    = 0x200000,
    CHAR_VIEW_VIEW_AGENT    = 0x400000,
    CHAR_VIEW_HIDDEN        = 0x800000,  // not drawn nor picked, no automatic name (the API's)
};

// Animation flags.
constexpr uint32_t CHAR_ANIM_FLAG_QUEUE_BLOCKED = 0x400;
// Link object types: models linked to points of the character's skeleton.
enum : uint32_t {
    CHAR_LINK_MISSILE    = 0,   // missile in hand
    CHAR_LINK_AURA       = 1,   // an aura (key = aura id) or a dance prop
    CHAR_LINK_MAP_PROP   = 2,   // players' characters in regions 3 and 19
    CHAR_LINK_MARKER     = 3,   // over the head (key = marker id)
    CHAR_LINK_EMOTE_PROP = 5,
    CHAR_LINK_STATUS     = 6,   // status bit 0x200
    CHAR_LINK_SHEATHED   = 7,   // 7..10: weapon-mode props
    CHAR_LINK_OFF_HAND   = 8,
    CHAR_LINK_MAIN_HAND  = 9,
    CHAR_LINK_BACK       = 10,
    CHAR_LINK_KEPT       = 11,  // not removed by a wholesale removal
    CHAR_LINK_COSTUME    = 12,  // a costume's piece of one model, at its own key
};
constexpr uint32_t CHAR_LINK_ANY_KEY = 0xFFFFFFFF;
// Status bit 0x200 shows the status prop; bits 16..30 are the weapon
// modes (16..23 the mode, 24..30 the off hand's), 0x8000 a sheathed weapon.
constexpr uint32_t CHAR_STATUS_PROP = 0x200;
constexpr uint32_t CHAR_STATUS_SHEATHED = 0x8000, CHAR_STATUS_WEAPON_MODES = 0x7FFF0000;
// Our prop models (archive file ids): the map prop of players' characters
// and the status prop.
constexpr uint32_t CHAR_PROP_MAP = 330120, CHAR_PROP_STATUS = 330121;
// The water's splash and wake, and the mark a step leaves on soft ground.
constexpr uint32_t CHAR_PROP_SPLASH = 330130, CHAR_PROP_WAKE = 330131, CHAR_PROP_STEP_MARK = 330132;
// The ghost over a character whose skill was cancelled or interrupted.
constexpr uint32_t CHAR_PROP_CANCEL = 330133;
// An archive file id as a model path.
struct CharPropPath {
    wchar_t text[8] = {};
    explicit CharPropPath(uint32_t fileId);
};
// Attach flags: only once per type and key; do not wait for the file.
enum : uint32_t {
    CHAR_LINK_ONCE    = 0x1,
    CHAR_LINK_NO_WAIT = 0x2,
};

// Character trigger types.
enum : uint32_t {
    CHAR_TRIGGER_STANCE_END     = 1,
    CHAR_TRIGGER_MISSILE        = 2,
    CHAR_TRIGGER_SEQUENCE_END   = 3,
    CHAR_TRIGGER_ATTACK_START   = 4,
    CHAR_TRIGGER_ACTIVATION     = 5,
    CHAR_TRIGGER_RELEASE        = 6,
    CHAR_TRIGGER_SECOND_CONTACT = 7,
    CHAR_TRIGGER_PRE_RELEASE    = 8,
    CHAR_TRIGGER_IDLE_VARIATION = 9,
    CHAR_TRIGGER_FOOTSTEP       = 10,
    CHAR_TRIGGER_HIT_FLASH_END  = 13,
    CHAR_TRIGGER_ARRIVAL        = 14,
    CHAR_TRIGGER_PICK_UP        = 16,
    CHAR_TRIGGER_SWING_SOUND    = 18,
    CHAR_TRIGGER_STUN           = 19,
    CHAR_TRIGGER_LINK_FADE_END  = 21,
};

// What the constant tables say of a skill the character uses: its
// activation (seconds, 0: the attack interval), its own and its alternative
// attack animation (41..44; 0: none), the result byte of its attack, its
// type and flags (0x100: the two-stage activation), and its effect files
// (null: none): four effects, the cast effect and the cast effect's
// regional alternative.
struct AvSkillInfo {
    float          activation;
    uint32_t       animation, altAnimation;
    uint32_t       resultFlags;
    uint32_t       type, flags;
    const wchar_t* effects[4];
    const wchar_t* castEffect;
    const wchar_t* castEffectRegional;
};
// Set by the game; until then no skill is known and skills animate as a
// plain attack or an instant activation.
struct AvSkillProcs {
    bool (*get)(uint32_t skill, AvSkillInfo* info);
    // The account's region asks for the regional cast effects.
    bool (*regionalEffects)();
};
void                AvSetSkillProcs(const AvSkillProcs* procs);
const AvSkillProcs* AvSkills();

// Texts of the name tags: a name with its guild tag (the local player's
// own guild, a marked guild, any other) and a dead character's name.
constexpr uint32_t TEXT_NAME_OWN_GUILD = 2068, TEXT_NAME_MARKED_GUILD = 32577, TEXT_NAME_GUILD = 2067;
constexpr uint32_t TEXT_NAME_DEAD = 2027;

// The sequences of the held status-0x1000 poses by pose index 1..5.
extern const uint32_t CHAR_POSE_SEQUENCES[5];

// The warm-up message of a skill: {agent, skill, release time, duration}.
struct AvSkillWarmupMsg {
    uint32_t agentId, skill;
    float    release, duration;
};

namespace IAgentView {

struct CharLinkObject {
    uint32_t type, key;
    bool     fading;
    HModel   model1, model2;  // model 2 only for types 4, 5 and 7
    uint32_t serial;          // names it to its fade's trigger
};

struct AllegianceLook {
    uint32_t filterBit;
    uint32_t color;
};
// By allegiance 1..6 (0 unused).
extern const AllegianceLook s_allegiance[7];

struct CharStat {
    float    changeRate = 0.0f;
    float    regeneration = 0.0f;
    float    shown = 1.0f;
    float    current = 1.0f;
    uint32_t maximum = 0;
};
static_assert(sizeof(CharStat) == 20, "stat group");

struct CCharData {
    uint16_t guildId = 0;
    uint8_t  primary = 0;
    uint8_t  secondary = 0;
    uint8_t  level = CHAR_LEVEL_UNKNOWN;
    uint8_t  teamColor = 0;
    uint8_t  spare = 0;
    uint8_t  pose = 0;
    CharStat stats[AV_CHAR_STATS];
    uint32_t status = 0;
};
static_assert(sizeof(CCharData) == 52, "character data record");

// What the user interface reads of a stat.
struct CharStatInfo {
    float    fraction;
    uint32_t maximum;
    float    regeneration;
    float    current;
    uint32_t status;
};

// A composite's scale within 0.05..20 (1 when it is no number), with a log
// line when it was outside.
float AvCharModelScale(float scale, uint32_t agentId);

// The weapon set and weapon sound class that the hands select: item types
// (46: none), the main-hand item's property 598 and the sound class of its
// damage kind.
struct CharWeapons {
    uint32_t set, soundClass;
};
CharWeapons CharWeaponsFor(uint32_t mainType, uint32_t offType, uint32_t mainProperty598, uint32_t damageSoundClass);

// value + delta, at most 1; never below 0 from a non-negative value and never
// lower than an already negative one.
float CharStatAdd(float value, float delta);
// A new maximum rescales the fractions and rates; 0 resets the group.
void  CharStatSetMaximum(CharStat* stat, uint32_t maximum);
// Both groups advance by elapsed seconds.
void  CharDataAdvance(CCharData* data, float elapsed);
// min(shown, current) within 0..1.
float CharStatValue(const CharStat& stat);

class CChar : public CAgent {
public:
    CChar(uint32_t agentId, uint32_t charNumber, uint32_t allegiance, uint32_t playerNumber);
    ~CChar() override;

    void     SelectionOverlayQuery(uint32_t kind, AvOverlayLook* look) override;
    void     NameTagInfo(AvNameTagInfo* a, AvNameTagInfo* b) override;
    // The name as the tag shows it: with the guild tag for a player, the
    // dead form for a dead non-player character.
    CodedString DisplayName() const;
    void     Update(float elapsedSeconds) override;
    bool     Render(bool culled, float elapsedSeconds, TArray<HGrModel>* rayModels) override;
    uint32_t FilterTest(uint32_t mask, float* priority) override;
    void     TriggerFired(const void* trigger) override;

    uint32_t GetAllegiance() const { return m_allegiance; }
    uint32_t GetViewFlags() const { return m_viewFlags; }
    uint32_t GetBaseAnimation() const { return m_baseAnimation; }
    float    GetAnimationSpeed() const { return m_animationSpeed; }
    float    GetSequenceDuration() const { return m_sequenceDuration; }
    int32_t  GetSequenceIndex() const { return m_sequenceIndex; }
    uint32_t GetAnimationFlags() const { return m_animationFlags; }
    bool     IsPlayer() const { return m_playerNumber != 0; }
    uint32_t GetPlayerNumber() const { return m_playerNumber; }
    const CCharData& GetDataVisible() const { return m_dataVisible; }
    CCharData&       DataVisible() { return m_dataVisible; }
    uint32_t NameColor(bool secondary) const;
    void     SetAlphaFade(float target, uint32_t milliseconds);
    void     SetViewFlag(uint32_t bits, bool on);
    void     SetCombatStance(bool on);
    void     SetPartyFlag(bool on);
    // The party flag from the party (at construction and when the party
    // changes).
    void     RecomputePartyFlag();
    void     SetMainHandType(uint32_t type) { m_mainHandType = (uint8_t)type; }
    uint32_t GetWeaponSet() const { return m_weaponSet; }
    uint32_t GetWeaponSoundClass() const { return m_weaponSoundClass; }
    uint32_t GetMainHandType() const { return m_mainHandType; }
    uint32_t GetOffHandType() const { return m_offHandType; }

    // Equipment: the weapons in hand select the weapon set and sound class;
    // the slots (0..8) dress the composite.
    void     SetWeapons(uint32_t mainHand, uint32_t offHand);
    void     Equip(uint32_t slot, uint32_t item);
    void     Unequip(uint32_t slot);

    // The character speaks one line at a time; flag 0x10000 also moves the
    // mouth.
    void     Voice(const wchar_t* fileName, uint32_t flags);
    void     LipSyncSet(HSound sound);
    void     LipSyncStop();
    bool     IsSpeaking() const { return m_voice != nullptr; }
    float    GetMouth() const { return m_mouth; }

    // Link objects. Attach makes nothing for a dead character, while the
    // file is not ready (without CHAR_LINK_NO_WAIT) or, with CHAR_LINK_ONCE,
    // when one of the type and key is there. Removing stops the models'
    // emitters: an object whose particles take time fades and goes then;
    // a fading object is not removed again. CHAR_LINK_ANY_KEY matches
    // every key.
    bool     AttachLinkObject(uint32_t type, uint32_t key, const wchar_t* fileName, float scale, uint32_t flags);
    void     RemoveLinkObjects(uint32_t type, uint32_t key);
    void     RemoveAllLinkObjects(bool allowFade, uint32_t except);
    uint32_t CountLinkObjects(uint32_t type, bool fading) const;
    // The link point of a type's model (second: model 2), 0x8ebf when the
    // skeleton lacks it.
    uint32_t LinkPoint(uint32_t type, bool second, HModel linkModel) const;
    // The marker over the head (0: none), from the marker table.
    void     SetMarker(uint32_t marker);
    // Weapon modes and sheathed weapons (status bits 16..30 and 0x8000).
    void     Redress();
    // Colours: the guild cape or team tint, and a glow of a colour row.
    void     RefreshColors();
    void     Glow(uint32_t index);
    void     SetTeamColorHidden(bool hidden);
    // The dance is over: its props and ghost go.
    void     EndDance();

    // A transformation into another model (0 ends it): its composite takes
    // the hands' items, its model and animation data are used meanwhile.
    void     Transform(uint32_t modelId);
    uint32_t GetTransformation() const { return m_transformId; }
    // Rebuilds the composite with the nine slot items kept (the API's
    // refresh), then plays animation 6.
    void     RefreshComposite();
    // A separate model and composite of the character for a portrait,
    // playing its idle; the caller owns both (closing the model with the
    // model table and the composite with the composite table).
    bool     CreatePreview(HModel* model, AvCompositeWord* composite);

    // (Re)creates the composite model and gives it to the view: a costume's
    // when the character client has one for the agent.
    void     BuildModel();
    AvCompositeWord GetComposite() const { return m_composite; }

    // Animation (sequences and timing).
    void     Play(uint32_t animation, uint32_t sequenceHash, int32_t sequenceIndex, float duration);
    void     PlayNumber(uint32_t animation, float duration = INFINITY);
    void     StartSequence(uint32_t sequenceHash, int32_t sequenceIndex, float duration);
    void     ApplyPendingSequence();
    uint32_t DefaultIdle() const;
    uint32_t MovementAnimation() const;
    void     SequenceEnded(uint32_t animation);
    void     IdleVariation();
    void     ArmIdleVariation();
    // Zero from the server is ignored with a warning.
    void     SetAttackSpeed(float interval, float modifier);
    void     Attack(uint32_t animation, bool pending);
    // A swing's streak of a class for seconds along the main hand's model
    // (the character's own without a main-hand item); nothing for class 0,
    // no time left or an unseen character.
    void     WeaponStreak(uint32_t streakClass, float seconds);
    // Effect 10 on the stand-alone view: the effect's model stands on the
    // ground at its point.
    void     GroundGhost(const uint32_t* p);
    // playAs: the base animation the attack's sequence plays as (63: the
    // animation itself).
    void     TimedAttack(uint32_t animation, float duration, uint32_t streakClass, uint32_t resultByte, bool pending,
                         uint32_t playAs = CHAR_ANIM_NONE);
    // A skill used on a target (action 21) and a skill's activation (action
    // 25); the override (action 24) replaces the next activation's time.
    void     SkillAttack(uint32_t skill, uint32_t targetAgent, bool pending);
    void     SkillActivation(uint32_t skill, uint32_t targetAgent);
    void     SetActivationOverride(float seconds) { m_activationOverride = seconds; }
    uint32_t GetAttackResult() const { return m_attackResult; }
    // A scripted sequence by hash (played as 60 with alt, else 59) and
    // leaving it; false when it is not played.
    bool     PlayScripted(uint32_t sequenceHash, bool alt);
    void     LeaveScripted();
    // The held status-0x1000 pose (the shown record's pose index).
    void     StartPose();
    // The model's first sequence of the hash, SEQ_INDEX_UNDEFINED for none.
    int32_t  FindSequence(uint32_t sequenceHash) const;
    uint32_t GetSequenceHash() const { return m_sequenceHash; }
    // A player's music cue: while a player's character plays an animation
    // that sets animation flag 0x2 (an emote, a performance), the sound its
    // model keeps under the sequence's hash plays at the character; it ends
    // with that animation or the view.
    bool     IsMusicCuePlaying() const { return m_musicCue != nullptr; }
    // The shadow of the last render (null: none then).
    HShadow  GetShadow() const { return m_shadow; }
    // The character's pending triggers.
    IAgentView::CTrigger* Arm(uint32_t type, float delay, uint32_t value);
    void     CancelTriggers(uint32_t type);

    // Actions and effects (AvCharAction.cpp, AvCharEffect.cpp): what the
    // server reports is queued and shown in turn; an action that waits for
    // a moment of an animation is parked on the sideline until its trigger
    // fires, and the effects bound to it wait with it.
    ActionChar* QueueAction(uint32_t code);
    EffectChar* QueueEffect(uint32_t code);
    void     ActionStep();
    void     EffectStep();
    // The flush: every action and effect is shown at once, every trigger
    // fired or cancelled.
    void     ReleaseHook() override;
    bool     IsQueueBlocked() const { return (m_animationFlags & CHAR_ANIM_FLAG_QUEUE_BLOCKED) != 0; }
    const TList<ActionChar>& GetActionQueue() const { return m_actionQueue; }
    const TList<ActionChar>& GetSidelineQueue() const { return m_actionSidelineQueue; }
    const TList<EffectChar>& GetEffectQueue() const { return m_effectQueue; }
    const TList<CTrigger>&   GetTriggerList() const { return m_triggerList; }
    // Applies and removes the effects of this view's queue up to and
    // including effect, then runs the effect step.
    void     ApplyEffectsThrough(EffectChar* effect);
    void     EnterCombatStance();
    void     LeaveCombatStance(bool byTrigger);
    // The attacker's blow lands on the victim: sound, and unless lethal a
    // flinch.
    // The hit's sound class: the weapon's unless given.
    static constexpr uint32_t HIT_SOUND_OWN = 0xFFFFFFFF;
    void     HitReaction(CChar* victim, uint32_t flags, uint32_t soundClass = HIT_SOUND_OWN);
    uint32_t GetCharCode() const { return m_charCode; }
    void     SetCharCode(uint32_t code) { m_charCode = code; }
    uint32_t GetCurrentSkill() const { return m_currentSkill; }
    void     SetCurrentSkill(uint32_t skill) { m_currentSkill = (uint16_t)skill; }
    // The bar over the head (AvCharRender.cpp).
    float    GetBarFill() const;
    bool     GetBarHighlight() const;
    void     UpdateBar();
    bool     BarWanted(float cameraDistance) const;
    void     RefreshBarColor();

    // Tests reach the base view's state through these.
    using CAgent::m_position;
    using CAgent::m_smoothVelocity;
    using CAgent::m_facing;
    using CAgent::m_scale;

private:
    void     ProcessActions();
    void     RunAction(ActionChar* action);
    void     WaitAtTrigger(ActionChar* action, uint32_t type);
    void     Sideline(ActionChar* action, bool leaveSequence);
    CTrigger* FirstUnfired(uint32_t type, uint32_t key, bool keyed) const;
    // The action triggers' part of TriggerFired; false for other types.
    bool     ActionTriggerFired(CTrigger* trigger);
    void     AttackAfterWindUp(uint32_t value, float firedAt);
    void     FireTriggersOnce(bool flush);
    void     StopActions(uint32_t idleFrom);
    // The cancel ghost, UI_MSG_SKILL_INTERRUPTED and no current skill.
    void     SkillInterrupted();
    void     Emote(ActionChar* action);
    void     LaunchProjectile(ActionChar* action);
    void     StartDancer(uint32_t fileId);
    // The model file a projectile of the effect flies as (0: none).
    uint32_t ProjectileFile(uint32_t effectId) const;
    void     RunEffects(bool applied);
    void     ApplyEffect(EffectChar* effect);
    void     Damage(EffectChar* effect);
    // The hit flash for 0.15 s (not while one is on, nor with the views
    // disabled).
    void     HitFlash();
    void     Aura(uint32_t aura, bool on);
    // The constant effect's model as a pending ghost of this character
    // (logged when it has none).
    void     EffectGhost(uint32_t effectId, uint32_t placement, const MathVec3& at, uint32_t target);
    void     BlowSound(CChar* attacker, uint32_t outcome);
    void     ShowNumber(EffectChar* effect, uint32_t source, float amount, float applied, uint32_t skill,
                        uint32_t flags);
    void     StatusChange(uint32_t status);
    void     Death();
    void     Resurrect();
    void     Stun(float seconds);
    void     DropActionsAndEffects();
    void     RenderBar(TArray<HGrModel>* models);
    void     DropBar();
    void     PlayMovementOrIdle();
    // The animation data in use (a transformation's over the character's
    // own) and the sequence of an animation for the weapon set.
    CharAnimData* Anim();
    bool     ResolveAnimation(uint32_t animation, uint32_t* id, uint32_t* index);
    // Stops a sound that may still play and closes it.
    static void StopSound(HSound* sound);
    void     MusicCueStart(uint32_t sequenceHash);
    void     MusicCueEnd();
    // The skill's effects go on the character (actions 21 and 25).
    void     AttachSkillEffects(const AvSkillInfo& info, float activation);
    void     UpdateVoice();
    // A foot (0 or 1) touches the ground: its sound and its print.
    void     Footstep(uint32_t foot);

    AvCompositeWord m_composite = 0;
    uint32_t        m_baseAnimation = CHAR_ANIM_NONE;
    float           m_animationSpeed = 1.0f;
    CharAnimData*   m_animData = nullptr;
    float           m_attackInterval = 0.0f;
    float           m_attackModifier = 1.0f;
    uint32_t        m_charNumber;
    CCharData*      m_data;
    CCharData       m_dataVisible;
    float           m_alphaF = 1.0f, m_alphaRate = 0.0f, m_alphaTarget = 1.0f;
    uint32_t        m_animationFlags = 0;
    uint32_t        m_viewFlags = 0;
    uint32_t        m_playerNumber;
    float           m_sequenceDuration = 1.0f;
    uint32_t        m_sequenceHash = 0;
    int32_t         m_sequenceIndex = SEQ_INDEX_UNDEFINED;
    HShadow         m_shadow = nullptr;
    TList<CTrigger> m_triggerList{ RtlMemberOffset(&CTrigger::m_ownerLink) };
    uint8_t         m_allegiance;
    uint8_t         m_attackResult = 0;
    uint16_t        m_currentSkill = 0;
    uint8_t         m_weaponSet = 0;
    uint8_t         m_weaponSoundClass = 0;
    uint32_t        m_mainHandId = 0, m_offHandId = 0;
    HSound          m_voice = nullptr;
    HSound          m_lipSyncSound = nullptr;
    float           m_mouth = 0.0f;
    uint8_t         m_mainHandType = CHAR_ITEM_TYPE_NONE, m_offHandType = CHAR_ITEM_TYPE_NONE;
    TList<ActionChar> m_actionQueue{ RtlMemberOffset(&ActionChar::queueLink) };
    TList<ActionChar> m_actionSidelineQueue{ RtlMemberOffset(&ActionChar::queueLink) };
    TList<EffectChar> m_effectQueue{ RtlMemberOffset(&EffectChar::queueLink) };
    uint32_t          m_charCode = 0;
    struct CharBar*   m_bar = nullptr;
    HSound          m_musicCue = nullptr;
    CharAnimData*   m_overrideAnimData = nullptr;
    AvCompositeWord m_transformComposite = 0;
    uint32_t        m_transformId = 0;
    float           m_compositeScale = 1.0f;
    uint32_t        m_slotItems[9] = {};
    // Lets an animation table and a composite go.
    static void     ReleaseModel(CharAnimData** data, AvCompositeWord* composite);
    // A player's characters in regions 3 and 19 carry the map prop.
    void            AttachMapProp();
    // The composite of the agent's costume (0: it has none) and its pieces.
    AvCompositeWord CreateCostume(uint32_t flags, uint32_t detail, HModel* model, float* scale,
                                  std::vector<HModel>* singles);
    // Links a model the view holds as a link object at its own key (the
    // object takes the handle; a view without a model closes it).
    void            AttachLinkModel(uint32_t type, HModel model);
    std::vector<CharLinkObject> m_linkObjects;
    uint32_t        m_linkSerial = 0;
    void            DropLinkObject(size_t index);
    void            LinkFaded(uint32_t serial);
    float           m_activationOverride = -1.0f;
};

}  // namespace IAgentView

// The character entry points' check of an agent id from the server (0 and
// the interface's own ids from AV_AGENT_ID_LIMIT on are refused with a line
// naming the entry), and the character view it names (null: refused or none).
bool               AvCharAgentOk(uint32_t agentId, const char* entry);
IAgentView::CChar* AvCharEntryView(uint32_t agentId, const char* entry);

// Pooled records by agent id: reading never creates one.
IAgentView::CCharData* AvCharDataGet(uint32_t agentId);
void                   AvCharDataReset(uint32_t agentId);
const IAgentView::CCharData& AvCharDataPeek(uint32_t agentId);
bool                   AvCharDataKnown(uint32_t agentId);
uint32_t               AvCharDataCount();
void                   AvCharGetStat(uint32_t agentId, uint32_t stat, IAgentView::CharStatInfo* info);
// Immediate setters: the pooled record and the view's shown copy.
void AvCharSetLevel(uint32_t agentId, uint32_t level);
void AvCharSetProfessions(uint32_t agentId, uint32_t primary, uint32_t secondary);
void AvCharSetStatCurrent(uint32_t agentId, uint32_t stat, float fraction);
void AvCharSetStatMaximum(uint32_t agentId, uint32_t stat, uint32_t maximum);
// The pose index of the held status-0x1000 pose, pooled and shown at once.
void AvCharSetPose(uint32_t agentId, uint32_t pose);
// Guild id and team colour (pooled); the shown record follows at once.
void AvCharSetGuild(uint32_t agentId, uint32_t guildId);
void AvCharSetTeamColor(uint32_t agentId, uint32_t team);
// The item the character client reports in hand (slot 0 main, 1 off
// hand); 0 for none.
uint32_t AvCharClientWeapon(uint32_t agentId, uint32_t slot);

// Items a character dropped: {item agent, owner agent}; when the owner's
// view dies, or a dead owner's view goes, its pairs go and their item views
// are released.
void     AvCharDropAdd(uint32_t itemAgent, uint32_t ownerAgent);
void     AvCharDropRelease(uint32_t ownerAgent);
uint32_t AvCharDropCount();
// Dancers: characters with a dancer ghost (view flag 0x80); the ghost is
// released when the dance ends or the view goes.
void     AvCharDancerAdd(uint32_t agentId, HGhost ghost);
void     AvCharDancerRemove(uint32_t agentId);
uint32_t AvCharDancerCount();
// Releases the dancers and the drop list (the character views' shut-down).
void     AvCharLookShutdown();

IAgentView::CChar* AvCharGetStandAlone();

// Effects a character queues (placement flags below), made once their model
// file is ready; the step runs once a frame before the triggers.
enum : uint32_t {
    AV_GHOST_PLACE_LINK        = 0x1,  // on the owner's skeleton when the model has a link key
    AV_GHOST_PLACE_SCALE       = 0x2,  // scaled by the owner's height / 14
    AV_GHOST_PLACE_FOLLOW      = 0x4,
    AV_GHOST_PLACE_AT_POSITION = 0x8,
};
void     AvPendingGhostSubmit(uint32_t ownerAgent, const wchar_t* fileName, uint32_t sequenceHash, float duration,
                              uint32_t placement, const MathVec3& position, uint32_t targetAgent);
// With the ghost's flags (GHOST_FLAG_*) and model flags of its own.
void     AvPendingGhostSubmitEx(uint32_t ownerAgent, const wchar_t* fileName, uint32_t sequenceHash, float duration,
                                uint32_t placement, const MathVec3& position, uint32_t targetAgent,
                                uint32_t ghostFlags, uint32_t modelFlags);
// A ghost of no agent at a position, playing its sequence of a kind.
void     AvPendingGhostSubmitAt(const wchar_t* fileName, float duration, const MathVec3& position,
                                uint32_t sequenceKind);
void     AvPendingGhostRemoveOwner(uint32_t ownerAgent);
uint32_t AvPendingGhostCount();
void     AvPendingGhostShutdown();
