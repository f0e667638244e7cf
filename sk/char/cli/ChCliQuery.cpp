// The character client's read operations: characters, players, the
// controlled character, challenges, markers, statistics and titles, and the
// target rules. They only read the context (a few grow a table to the index
// asked) and never send anything.
#include "sk/char/CharCliModules.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "sk/char/CharData.h"
#include "sk/const/Const.h"

using namespace CharClient;

namespace {

constexpr uint32_t TOKEN_ANIM = 0x616e696d;
constexpr uint32_t TOKEN_NONC = 0x6e6f6e63;
constexpr uint32_t TOKEN_NONN = 0x6e6f6e6e;

uint32_t DisplayKey(const DisplayRecord& r) { return r.agent; }
uint32_t ChallengeKey(const Challenge& c) { return c.id; }
uint32_t KeyedKey(const KeyedText& k) { return k.key; }

// Player ids are passed as bare table indexes; one that still carries class bits is a caller's
// mistake.
void CheckPlayerId(uint32_t playerId) { ASSERT(!(playerId & CHAR_CLASS_BASE_MASK)); }

// Of the values CharCliAgentGetAllegiance returns, 3 is the hostile one; all others count as
// friendly here.
bool Friendly(uint32_t allegiance) { return allegiance != 3; }

}  // namespace

// --- Agents ----------------------------------------------------------------------------------

CodedString CharCliAgentGetName(uint32_t agent) {
    Context* context = CharCliContext();
    if (agent && agent == CharCliAgentGetControlled() && context->ownName.IsSet())
        return context->ownName.Get();
    if (agent < context->agentOverrides.Count() && context->agentOverrides[agent].name.IsSet())
        return context->agentOverrides[agent].name.Get();
    if (const HeroActive* active = CharCliAgentGetHero(agent)) {
        const HeroData* hero = CharCliHeroGetData(active->hero);
        ASSERT(hero && hero->hero);
        return TextEncodeId(ConstHeroGetClientData(hero->hero)[0]);
    }
    uint32_t def = 0;
    void*    data = nullptr;
    // An agent the engine has no definition for gets the fixed text 3, before its character record
    // is touched.
    if (!CharWorld().agentGetDef(agent, &def, &data))
        return TextEncodeId(3);
    uint32_t id = CharResolveAgent(agent)->DisplayId();
    if ((id & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_MONSTER_BASE)
        return context->monsters[id - CHAR_CLASS_MONSTER_BASE].name.Get();
    // An id that is not of the monster class is taken as a player's.
    return context->players[id - CHAR_CLASS_PLAYER_BASE].encodedName.Get();
}

// Uses the id the agent is displayed as; CharCliAgentGetOwnCharacter below uses the agent's own
// charId. The two differ when DisplayId gives another character.
CharacterData* CharCliAgentGetCharacter(uint32_t agent) { return CharResolveCharId(CharResolveAgent(agent)->DisplayId()); }

CharacterData* CharCliAgentGetOwnCharacter(uint32_t agent) { return CharResolveCharId(CharResolveAgent(agent)->charId); }

CharacterData* CharCliCharacterGet(uint32_t charId) { return CharResolveCharId(charId); }

// Agents displayed as players skip the override. For others the override counts only if its top
// byte is nonzero, and it then replaces the whole word rather than adding bits to it.
uint32_t CharCliAgentGetFlags(uint32_t agent) {
    Context* context = CharCliContext();
    uint32_t id = CharResolveAgent(agent)->DisplayId();
    if ((id & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_PLAYER_BASE)
        return CharResolveCharId(id)->flags;
    if (agent < context->agentOverrides.Count() && (context->agentOverrides[agent].flags >> 24))
        return context->agentOverrides[agent].flags;
    return CharResolveCharId(id)->flags;
}

// An override level of 0 means none. Unlike the flags, the level override applies to agents
// displayed as players too.
uint32_t CharCliAgentGetLevel(uint32_t agent) {
    Context* context = CharCliContext();
    if (agent < context->agentOverrides.Count() && context->agentOverrides[agent].level)
        return context->agentOverrides[agent].level;
    return CharResolveCharId(CharResolveAgent(agent)->DisplayId())->level;
}

// Returns 1 to 6. Agents outside the controlled player's team are judged by team token alone: 2, 6
// or the hostile 3. Those of the same team get 1, 4, 5 or 6 from their character's class flags.
uint32_t CharCliAgentGetAllegiance(uint32_t agent) {
    Context* context = CharCliContext();
    // The agent may be any the engine holds: the override table grows only
    // within its bound (the answer does not read it).
    if (agent < CHAR_MAX_AGENT_ID)
        CharOverrideWrite(agent);
    uint32_t token = CharWorld().agentGetTeamToken(agent);
    if (token != context->playerTeamToken) {
        if (token == TOKEN_ANIM)
            return 2;
        return token == TOKEN_NONC || token == TOKEN_NONN ? 6 : 3;
    }
    CChar* record = CharResolveAgent(agent);
    if (record->IsPlayer())
        return 1;
    // Reads the agent's own character, not the displayed one, so a changed appearance does not
    // alter the allegiance.
    uint32_t flags = CharResolveCharId(record->charId)->classFlags;
    if (flags & 0x30)
        return 1;
    // The order decides when both bits are set: class flags 0x300 give 6, not 5.
    return flags & 0x200 ? 6 : flags & 0x100 ? 5 : 4;
}

uint32_t CharCliAgentGetProperty(uint32_t agent, uint32_t prop) {
    // Maps the property number to the equipment index; they agree except for 3 to 6. Property 3
    // reads slot 4, and property 5 reads slot 3.
    static const uint32_t slots[CHAR_EQUIPMENT_SLOTS] = {0, 1, 2, 4, 6, 3, 5, 7, 8};
    CChar* record = CharResolveAgent(agent);
    if (prop >= CHAR_EQUIPMENT_SLOTS) {
        ASSERT_NO_CASE(prop);
        return 0;
    }
    return record->equipment[slots[prop]];
}

// The first equipment entry is handed out only while the weapon type is a bundle; with other
// weapon types, or for an unknown agent, the result is 0.
uint32_t CharCliAgentGetLinkedAgent(uint32_t agent) {
    CChar* record = CharFindAgent(agent);
    return record && record->weaponType == CHAR_ITEM_TYPE_BUNDLE ? record->equipment[0] : 0;
}

// An agent the server never gave overrides has none: its scale and source
// values read as zero.
static const AgentOverride* FindOverride(uint32_t agent) {
    Context* context = CharCliContext();
    return agent < context->agentOverrides.Count() ? &context->agentOverrides[agent] : nullptr;
}

uint32_t CharCliAgentGetScale(uint32_t agent) {
    const AgentOverride* found = FindOverride(agent);
    return found ? found->scale : 0;
}

uint32_t CharCliAgentGetSourceValue(uint32_t agent, uint32_t slot) {
    ASSERT(slot < 5);
    const AgentOverride* found = FindOverride(agent);
    return found ? found->sourceValue[slot] : 0;
}

uint32_t CharCliAgentGetSourceValue2(uint32_t agent, uint32_t slot) {
    ASSERT(slot < 5);
    const AgentOverride* found = FindOverride(agent);
    return found ? found->sourceValue2[slot] : 0;
}

bool CharCliAgentIsDisplayed(uint32_t agent) {
    return CharSortedGet(CharCliContext()->displayArray, agent, DisplayKey) != nullptr;
}

// Both the class of the displayed id and the table bound are checked before the pointer is formed,
// so callers must be ready for null. The pointer leads into the context's table and is not a copy.
MonsterRecord* CharCliDisplayGetMonster(uint32_t agent) {
    Context*       context = CharCliContext();
    DisplayRecord* display = CharSortedGet(context->displayArray, agent, DisplayKey);
    if (!display) {
        LogMsg(2, "DisplayGetMonster (agent %u): no display record", agent);
        return nullptr;
    }
    uint32_t index = display->charId & ~CHAR_CLASS_BASE_MASK;
    if ((display->charId & CHAR_CLASS_BASE_MASK) != CHAR_CLASS_MONSTER_BASE || index >= context->monsters.Count()) {
        LogMsg(2, "DisplayGetMonster (agent %u): character 0x%x is no monster described", agent, display->charId);
        return nullptr;
    }
    return &context->monsters[index];
}

// Steps through the composites of an agent displayed as a monster. Start with *cursor at 0 and
// repeat while it returns true. Hidden entries are written to outId and then passed over, so outId
// counts only after true.
bool CharCliCharacterEnumCompositeData(uint32_t agent, uint32_t* cursor, uint32_t* outId) {
    CChar*   record = CharResolveAgent(agent);
    uint32_t id = record->DisplayId();
    if ((id & CHAR_CLASS_BASE_MASK) != CHAR_CLASS_MONSTER_BASE)
        return false;
    const TArray<uint32_t>& composites = CharCliContext()->monsters[id - CHAR_CLASS_MONSTER_BASE].composites;
    while (*cursor < composites.Count()) {
        uint32_t i = *cursor;
        *outId = composites[i];
        *cursor = i + 1;
        // Bit i of the mask hides entry i; i & 31 keeps the shift within the word.
        if (!(record->hiddenCompositeMask & (1u << (i & 31))))
            return true;
    }
    return false;
}

// A linear search: the first entry for the agent wins, and 0 stands for both no entry and a stored
// 0.
uint32_t CharCliGetAgentValue(uint32_t agent) {
    for (const AgentValue& entry : CharCliContext()->agentValueList) {
        if (entry.agent == agent)
            return entry.value;
    }
    return 0;
}

// Tests a target against one numbered rule. Without a known target, a controlled character and the
// target's character data the answer is false for all rules. Class flags come from the target's
// own charId, while allegiance comes from CharCliAgentGetAllegiance.
bool CharCliAgentCanTarget(uint32_t targetType, uint32_t target) {
    CChar* t = target ? CharFindAgent(target) : nullptr;
    if (!t)
        return false;
    uint32_t       controlledAgent = CharCliAgentGetControlled();
    CChar*         c = controlledAgent ? CharFindAgent(controlledAgent) : nullptr;
    CharacterData* d = CharFindCharId(t->charId);
    if (!c || !d) {
        LogMsg(2, "AgentCanTarget (type %u, agent %u): %s", targetType, target,
               !c ? "no controlled character" : "the target's character is not described");
        return false;
    }
    bool alive = !t->IsDead();
    bool self = t == c;
    switch (targetType) {
        case 0: return alive && self;
        case 1: return alive;
        case 2: return alive && !self;
        case 3: return Friendly(CharCliAgentGetAllegiance(target)) && alive;
        case 4: return Friendly(CharCliAgentGetAllegiance(target)) && alive && !self;
        case 5:
        // The one rule that asks for a hostile target, shared by two type numbers.
        case 16: return !Friendly(CharCliAgentGetAllegiance(target)) && alive;
        case 6:
            // A dead party member other than oneself. Players are looked up by player number, so
            // the class base is taken off; others are looked up by agent.
            return !alive && !self &&
                   (t->IsPlayer() ? CharSession().partyFindPlayer(0, t->charId - CHAR_CLASS_PLAYER_BASE)
                                  : CharSession().partyFindAgent(0, target));
        case 7: {
            const PetData* pet = CharCliPetGetData(target);
            // Accepts a dead pet, and only for its owner.
            return pet && pet->owner == controlledAgent && !alive;
        }
        case 8:
        case 10: return false;
        case 9: return alive && (d->classFlags & 0x200);
        // Needs a corpse whose class flags have 0x8 and whose agent flag 0x4 is still clear;
        // allegiance plays no part.
        case 11: return !alive && !(t->agentFlags & 0x4) && (d->classFlags & 0x8);
        case 12: return alive && t->IsPlayer();
        case 13: return alive && t->IsPlayer() && !self;
        case 14: return Friendly(CharCliAgentGetAllegiance(target)) && alive && (d->classFlags & 0x100);
        // Like type 6 without the party condition: a friendly dead target other than oneself.
        case 15: return Friendly(CharCliAgentGetAllegiance(target)) && !alive && !self;
        case 18: return Friendly(CharCliAgentGetAllegiance(target)) && alive && (d->classFlags & 0x4000);
        case 19: return alive && (d->classFlags & 0x4000);
        default:
            LogMsg(2, "AgentCanTarget (type %u, agent %u): no such target rule", targetType, target);
            return false;
    }
}

// --- Players -----------------------------------------------------------------------------------

uint32_t CharCliPlayerGetAgent(uint32_t playerId) {
    CheckPlayerId(playerId);
    return CharPlayerWrite(playerId).agent;
}

CharacterData* CharCliPlayerGetRecord(uint32_t playerId) {
    CheckPlayerId(playerId);
    return &CharPlayerWrite(playerId).data;
}

// The own name takes precedence for the session's player. An id past the table gives null.
CodedString CharCliPlayerGetName(uint32_t playerId) {
    CheckPlayerId(playerId);
    Context* context = CharCliContext();
    if (playerId && playerId == CharSession().missionGetPlayerId() && context->ownName.IsSet())
        return context->ownName.Get();
    return playerId < context->players.Count() ? context->players[playerId].encodedName.Get() : nullptr;
}

const wchar_t* CharCliPlayerGetNameText(uint32_t playerId) { return CharCliPlayerGetCharName(playerId); }

uint32_t CharCliPlayerFindByName(const wchar_t* name) {
    Context* context = CharCliContext();
    // Starts at 1 because 0 is the answer for not found.
    for (uint32_t id = 1; id < context->players.Count(); ++id) {
        if (!StrCmp(context->players[id].name.Get(), name))
            return id;
    }
    return 0;
}

const PlayerGroup* CharCliPlayerGetLeaderGroup(uint32_t playerId) {
    CheckPlayerId(playerId);
    // The leader's id is copied out before the second CharPlayerWrite, so no reference into the
    // player table is held across that call. The group returned is the leader's, whichever member
    // was asked about.
    uint32_t leader = CharPlayerWrite(playerId).leader;
    return &CharPlayerWrite(leader).group;
}

uint32_t CharCliPlayerGetValue(uint32_t playerId) {
    Context* context = CharCliContext();
    return playerId < context->players.Count() ? context->players[playerId].playerValue : 0;
}

// Id 0 means no controlled player, so it answers false without reading the table.
bool CharCliIsPvpCharacter() {
    Context* context = CharCliContext();
    uint32_t id = context->controlledPlayerId;
    return id && id < context->players.Count() && (context->players[id].data.classFlags & 0x800);
}

const CharacterData* CharCliGetControlledRecord() {
    Context* context = CharCliContext();
    uint32_t id      = context->controlledPlayerId;
    return id && id < context->players.Count() ? &context->players[id].data : nullptr;
}

// --- The controlled character -----------------------------------------------------------------

Vec2 CharCliGetControlledFacing() {
    CChar* record = CharCliContext()->playerControlledChar;
    return record ? record->facing : Vec2{0.0f, 0.0f};
}

bool CharCliControlledRecentlyTargeted() {
    CChar* record = CharCliContext()->playerControlledChar;
    // A stamp of 0 means not targeted. The unsigned difference stays right when the clock wraps.
    return record && record->targetSetMs && CharNow() - record->targetSetMs < 2500;
}

bool CharCliControlledIsBlocked() {
    CChar* record = CharCliContext()->playerControlledChar;
    return record && (record->m_flags & CChar::FLAG_BLOCKED);
}

const wchar_t* CharCliGetOwnName() { return CharCliContext()->ownName.Raw(); }
uint32_t       CharCliGetFormationEnabled() { return CharCliContext()->formationEnabled; }
uint32_t       CharCliGetBuildParam() { return CharCliContext()->buildParam; }
uint32_t       CharCliGetKind64Agent() { return CharCliContext()->kind64Agent; }

// --- Statistics and values ------------------------------------------------------------------

uint32_t CharCliStatGet(uint32_t stat) {
    Context* context = CharCliContext();
    ASSERT(stat < sizeof(context->stat) / sizeof(context->stat[0]));
    return context->stat[stat].current;
}

// Compares stats 1 and 3: equal gives 4, a larger stat 3 gives 1, a larger stat 1 gives 0.
uint32_t CharCliStatCompare() {
    Context* context = CharCliContext();
    uint32_t a = context->stat[1].current, b = context->stat[3].current;
    return a == b ? 4 : b > a ? 1 : 0;
}

uint32_t CharCliGetStatCost(uint32_t index) { return CharDataGetStatCost(index); }

// The price by number of skills learned: 0 gives 50, 6 gives 125, and from 20 on it stays at 1000.
uint32_t CharCliGetSkillPrice(uint32_t learned) {
    static const uint32_t s_prices[] = {50,  60,  70,  80,  90,  100, 125, 150, 175, 200, 250,
                                        300, 350, 400, 475, 550, 625, 700, 800, 900, 1000};
    constexpr uint32_t    PRICES = sizeof(s_prices) / sizeof(s_prices[0]);
    return learned < PRICES ? s_prices[learned] : s_prices[PRICES - 1];
}

uint32_t CharCliStatGetValue(uint32_t i) {
    ASSERT(i < 4);
    return CharCliContext()->statValue[i];
}

bool CharCliStatIsVisible(uint32_t vis) {
    ASSERT(vis < CHAR_STATS_VIS);
    return (CharCliContext()->statVis >> vis) & 1;
}

uint32_t CharCliGetStatVisBits() { return CharCliContext()->statVis; }

uint32_t CharCliGetServerPair(uint32_t i) {
    ASSERT(i < 2);
    return CharCliContext()->serverPair[i];
}

void CharCliGetGuidePoint(Point* out) { *out = CharCliContext()->guidePoint; }

void CharCliExperienceGetSkillRange(uint32_t experience, uint32_t* low, uint32_t* high) {
    CharDataExperienceGetSkillRange(experience, low, high);
}

// Takes experience, not a level, and returns the same pair as CharCliExperienceGetSkillRange.
void CharCliLevelGetBounds(uint32_t experience, uint32_t* levelStart, uint32_t* levelTerm) {
    CharDataExperienceGetSkillRange(experience, levelStart, levelTerm);
}

uint32_t CharCliAppearancePack(uint32_t slot, uint32_t value) { return CharDataAppearancePack(slot, value); }
uint32_t CharCliAppearanceUnpack(uint32_t slot, uint32_t word) { return CharDataAppearanceUnpack(slot, word); }

// Finds the next skill of kind 1 with both words equal to the keys. The search begins after
// *cursor, so starting at 0 leaves out skill 0, and passing the cursor back continues behind the
// last match.
bool CharCliSkillFind(uint32_t key, uint32_t key2, uint32_t* cursor, uint32_t* outIndex) {
    for (uint32_t skill = *cursor + 1; skill < CONST_SKILLS; ++skill) {
        const ConstSkillData* data = ConstSkillGetData(skill);
        if (data->kind == 1 && data->word1 == key && data->word2 == key2) {
            *cursor = skill;
            *outIndex = skill;
            return true;
        }
    }
    *cursor = CONST_SKILLS;
    // The cursor now stands at the end, so a further call also returns false.
    return false;
}

// --- Enumerations -----------------------------------------------------------------------------

int32_t CharCliQuestEnum(uint32_t* cursor) {
    Context* context = CharCliContext();
    return *cursor < context->challengeSortArray.Count() ? (int32_t)context->challengeSortArray[(*cursor)++].id : -1;
}

bool CharCliBlurbEnum(uint32_t* cursor, CharCliBlurb* out) {
    Context* context = CharCliContext();
    if (*cursor >= context->valueTextList.Count()) {
        *out = CharCliBlurb{};
        return false;
    }
    const ValueText& entry = context->valueTextList[(*cursor)++];
    *out = CharCliBlurb{entry.text.Get(), entry.value};
    return true;
}

int32_t CharCliKeyedTextEnum(uint32_t* cursor) {
    Context* context = CharCliContext();
    return *cursor < context->keyedTextArray.Count() ? (int32_t)context->keyedTextArray[(*cursor)++].key : -1;
}

// The end is reported as 0, not -1, so a loop on the result stops at the first 0.
uint32_t CharCliAgentSetEnum(uint32_t* cursor) {
    Context* context = CharCliContext();
    return *cursor < context->agentSet.Count() ? context->agentSet[(*cursor)++] : 0;
}

// Markers sit at the index of their id, so the table can have gaps; entries with id 0 are empty
// and passed over.
const Marker* CharCliMarkerEnum(uint32_t* cursor) {
    Context* context = CharCliContext();
    while (*cursor < context->markers.Count()) {
        const Marker& marker = context->markers[(*cursor)++];
        if (marker.id)
            return &marker;
    }
    return nullptr;
}

// Titles whose words[1] is 0 are passed over, though CharCliTitleGet still returns them by index.
int32_t CharCliTitleEnum(uint32_t* cursor) {
    Context* context = CharCliContext();
    while (*cursor < context->titles.Count()) {
        uint32_t index = (*cursor)++;
        if (context->titles[index].words[1])
            return (int32_t)index;
    }
    return -1;
}

// --- Records by key -----------------------------------------------------------------------------

const Challenge* CharCliQuestGet(uint32_t id) {
    const Challenge* ptr = CharSortedGet(CharCliContext()->challengeSortArray, id, ChallengeKey);
    ASSERT(ptr);
    return ptr;
}

// Ids 0 and ~0 mean no active quest, and an id missing from the array is treated the same way.
// Each output may be null; without an active quest they receive 0, an infinite point and
// CHAR_MISSION_NONE.
bool CharCliQuestGetActive(uint32_t* outId, Point* outPoint, uint32_t* outMission) {
    Context*         context = CharCliContext();
    const Challenge* active = context->activeChallenge && context->activeChallenge != ~0u
                                  ? CharSortedGet(context->challengeSortArray, context->activeChallenge, ChallengeKey)
                                  : nullptr;
    if (outId)
        *outId = active ? active->id : 0;
    if (outPoint)
        *outPoint = active ? active->point : Point{CharInf(), CharInf(), 0, 0};
    if (outMission)
        *outMission = active ? active->mission : CHAR_MISSION_NONE;
    return active != nullptr;
}

const KeyedText* CharCliKeyedTextGet(uint32_t key) {
    const KeyedText* ptr = CharSortedGet(CharCliContext()->keyedTextArray, key, KeyedKey);
    ASSERT(ptr);
    return ptr;
}

// Hands out a copy, so it stays usable when the table changes. On failure out is reset to an empty
// marker, so no old values remain in it.
bool CharCliMarkerGet(uint32_t markerId, Marker* out) {
    Context* context = CharCliContext();
    if (markerId < context->markers.Count() && context->markers[markerId].id) {
        const Marker& marker = context->markers[markerId];
        ASSERT(marker.id == markerId);
        *out = marker;
        return true;
    }
    *out = Marker();
    return false;
}

const Title* CharCliTitleGet(uint32_t index) {
    Context* context = CharCliContext();
    return index < context->titles.Count() ? &context->titles[index] : nullptr;
}

uint32_t CharCliTitleGetValue(uint32_t index) {
    const Title* title = CharCliTitleGet(index);
    return title ? title->words[1] : 0;
}

const TitleTier* CharCliTitleGetTier(uint32_t index) {
    Context* context = CharCliContext();
    return index < context->titleTiers.Count() ? &context->titleTiers[index] : nullptr;
}

// With flag 1 the rank is split into tens and the last digit: 37 passes 3 and 7, and 120 passes 12
// and 0. Otherwise the number goes in whole.
CodedString CharCliTitleFormatRank(uint32_t flags, uint32_t rank) {
    if (flags & 1)
        return TextEncode(33145, {TextParam(1, rank / 10), TextParam(2, rank % 10)});
    return TextEncode(4, {TextParam(1, rank)});
}

// An index past the table gives null. With rank, the result nests the tier's name and the
// formatted rank in text 33146 behind a head text chosen by flag; a name that fails validation is
// returned alone, even if the rank was asked for.
CodedString CharCliTitleGetTierName(uint32_t index, uint32_t flag, bool withRank) {
    const TitleTier* tier = CharCliTitleGetTier(index);
    if (!tier)
        return nullptr;
    // The name comes from the server: only a valid coded string is nested.
    if (!withRank || !TextValidateCoded(tier->name.Get()))
        return tier->name.Get();
    CodedString rank = CharCliTitleFormatRank(tier->flags, tier->rank);
    CodedString head = TextEncodeId(flag ? 10 : 11);
    return TextEncodeAppend(head, 33146, {TextParam(10, tier->name.Get()), TextParam(11, rank)});
}
