// The state modules of the character client context: buffs, heroes, pets,
// professions, morale, observer, scores, attributes and skill bars. The
// message handlers drive them; the queries read them. Their code lives in
// sk/char/cli, above the handlers that call it.
//
// Game thread only.
#pragma once
#include "sk/char/CharCliPrivate.h"

// --- Buffs ------------------------------------------------------------------------------

void BuffSourceAdd(uint32_t targetAgent, uint32_t agent, uint32_t skill, uint32_t value, uint32_t buffId);
void BuffSourceRemove(uint32_t agent, uint32_t buffId);
void BuffTargetAdd(uint32_t agent, uint32_t sourceAgent, uint32_t skill, uint32_t value, uint32_t buffId);
void BuffTargetAddTimed(uint32_t agent, uint32_t skill, uint32_t value, uint32_t buffId, float duration);
void BuffTargetExtendTimed(uint32_t agent, uint32_t value, uint32_t buffId, float duration);
void BuffTargetRemove(uint32_t agent, uint32_t buffId);
void BuffStateRemove(uint32_t agent);
// The next record from *cursor (start at 0); null at the end or without a state.
const CharClient::BuffSource* CharCliBuffEnumSources(uint32_t agent, uint32_t* cursor);
const CharClient::BuffTarget* CharCliBuffEnumTargets(uint32_t agent, uint32_t* cursor);

// --- Heroes, pets, professions, morale ------------------------------------------------------

// Heroes 1 to CONST_HEROES - 1 (rows of the hero table); a name (with a
// look) must be plain. Others are logged and dropped.
void HeroDataAdd(uint32_t hero, uint32_t level, const uint32_t values[5], uint32_t disabled, uint32_t hasLook,
                 const uint32_t lookItems[5], const uint32_t lookDyes[5], const wchar_t* name);
void HeroActivate(uint32_t hero, uint32_t agent, uint32_t inventoryId, uint32_t aiMode);
void HeroDeactivate(uint32_t agent);
void HeroRemoveAgent(uint32_t agent);
void HeroDisable(uint32_t hero);
void HeroEnable(uint32_t hero);
void HeroSetValue(uint32_t hero, uint32_t value);
void HeroSetAiMode(uint32_t agent, uint32_t mode);
void HeroSetExtra(uint32_t agent, uint32_t value);
void CommandMoveToPoint(uint32_t agent, const CharClient::Point& point);
void HeroSetLevel(uint32_t agent, uint32_t level);
// Fills the hero's look from the player's own equipment (hasLook non-zero)
// or clears it.
void HeroUseOwnLook(uint32_t hero, uint32_t hasLook);
const CharClient::HeroData*   CharCliHeroEnum(uint32_t* cursor);
uint32_t                      CharCliHeroGetCount();
const CharClient::HeroData*   CharCliHeroGetData(uint32_t hero);
const CharClient::HeroActive* CharCliAgentGetHero(uint32_t agent);
// The hero pool by position (the same records as CharCliHeroEnum) and its
// size, the number of heroes activated from it, and bit 0 of a pool
// record's flags (0 for a hero the pool does not hold). A pool record's
// values[CHAR_HERO_VALUE_PRIMARY] and values[CHAR_HERO_VALUE_SECONDARY] are
// the hero's professions, as the server sends them.
constexpr uint32_t CHAR_HERO_VALUE_PRIMARY = 0, CHAR_HERO_VALUE_SECONDARY = 1;
const CharClient::HeroData*   CharCliHeroPoolEnum(uint32_t* cursor);
uint32_t                      CharCliHeroPoolGetCount();
uint32_t                      CharCliHeroGetActiveCount();
uint32_t                      CharCliHeroTestFlag(uint32_t hero);

// The henchmen the outpost offers (row 142): available 1 lists the agent,
// 0 takes it off; each change is broadcast (UI_MSG_HENCHMAN_AVAILABLE_ADDED
// or _REMOVED {agent}). A row that changes nothing is logged and dropped.
void HenchmanAvailableSet(uint32_t agent, uint32_t available);

void PetAdd(uint32_t agent, uint32_t owner, const wchar_t* name, uint32_t value1, uint32_t value2, uint32_t aiMode);
void PetRemove(uint32_t agent);
void PetRemoveAgent(uint32_t agent);
void PetRename(uint32_t agent, const wchar_t* name);
void PetSetAiMode(uint32_t agent, uint32_t mode);
void PetSetExtra(uint32_t agent, uint32_t value);
const CharClient::PetData* CharCliPetGetData(uint32_t agent);
const CharClient::PetData* CharCliPetEnum(uint32_t* cursor);

void ProfessionSet(uint32_t agent, uint32_t primary, uint32_t secondary, uint32_t pvpFlag);
void OnProfessionSecondaryBits(uint32_t agent, uint32_t bits);
void ProfessionRemove(uint32_t agent);
const CharClient::Profession* CharCliProfessionFind(uint32_t agent);
// 11 for an agent without a record.
uint32_t CharCliAgentGetProfessionPrimary(uint32_t agent);
uint32_t CharCliAgentGetProfessionSecondary(uint32_t agent);
bool     CharCliAgentHasProfession(uint32_t agent, uint32_t profession);

void     MoraleSet(uint32_t agent, uint32_t value);
uint32_t MoraleGet(uint32_t agent);

// --- Observer and scores ------------------------------------------------------------------------

void     ObserverWatchAgent(uint32_t agent);
void     ObserverWatchMarker(uint32_t markerId);
uint32_t CharCliObserverGetAgent();
// Ranks the observed game's teams now (UI_MSG_OBSERVER_TEAMS_RANKED {count,
// tokens}, the most watched first); without a watched agent or marker
// nothing is ranked.
void     CharCliRankObservedTeams();
// With the words of the context's scoreList (which must match exactly).
void     ScoreSetAll(uint32_t timeSlices, uint32_t columnMask);
void     ScoreAddSlice(uint32_t timeSlice, uint32_t columnMask);
uint32_t ScoreGetSliceCount();
int32_t  ScoreEnumColumns(uint32_t* cursor);
void     ScoreGetColumn(uint32_t column, uint32_t valueIndex, TArray<uint32_t>* out);

// --- Attributes ---------------------------------------------------------------------------------

void AttribStateCreate(uint32_t agent, uint32_t pointsAvail, uint32_t pointsTotal);
void AttribStateRemove(uint32_t agent);
bool CharCliAttribEnum(uint32_t agent, uint32_t* cursor, uint32_t* attrib);
const CharClient::AttribEntry* CharCliAttribGet(uint32_t agent, uint32_t attrib);
int32_t CharCliAttribGetPointsAvail(uint32_t agent);
int32_t CharCliAttribGetPointsTotal(uint32_t agent);
bool    CharCliAttribHasState(uint32_t agent);
void    CharCliAttribDecrease(uint32_t agent, uint32_t attrib);
void    CharCliAttribIncrease(uint32_t agent, uint32_t attrib);
void    CharCliAttribSetMany(uint32_t agent, uint32_t count, const uint32_t* attribs, const uint32_t* values);
void    AttribOnModAck(uint32_t agent, uint32_t sequence);
void    AttribSetPointsAvail(uint32_t agent, uint32_t points);
void    AttribSetPointsTotal(uint32_t agent, uint32_t points);
void    AttribSet(uint32_t agent, uint32_t attrib, uint32_t baseValue, uint32_t value);
void    AttribSetAll(uint32_t agent, uint32_t count, const uint32_t* attribs, const uint32_t* baseValues,
                     const uint32_t* values);
void    AttribRefreshList(uint32_t agent);

// --- Skill bars and skill inventory -------------------------------------------------------------

void HotKeyStateRemove(uint32_t agent);
// False (skill and copy 0) for an empty key or an agent without a bar.
bool     HotKeyGetSkill(uint32_t agent, uint32_t hotKey, uint32_t* skill, uint32_t* copy);
bool     HotKeyGetFlag(uint32_t agent, uint32_t hotKey);
bool     HotKeyIsPending(uint32_t agent, uint32_t hotKey);
bool     HotKeyIsActive(uint32_t agent, uint32_t hotKey);
// 0 ready (or no bar), 0x7FFFFFFF disabled, else the ms left (at least 1).
uint32_t HotKeyGetRecharge(uint32_t agent, uint32_t hotKey);
const CharClient::HotKey* HotKeyGet(uint32_t agent, uint32_t hotKey);
// Skill 0 is none: never enumerated, whatever bit 0 of the set holds.
bool     SkillEnumKnown(uint32_t* cursor, uint32_t* skill, uint32_t* copies);
uint32_t SkillGetCopies(uint32_t skill);
bool     SkillIsOtherBitSet(uint32_t skill);
bool     SkillIsKnown(uint32_t skill);
// Player edits: 0 when done, else the map kind that refuses them.
uint32_t HotKeySet(uint32_t agent, uint32_t hotKey, uint32_t skill, uint32_t copy);
uint32_t HotKeySetAll(uint32_t agent, uint32_t count, const uint32_t* skills);
void     HotKeySwap(uint32_t agent, uint32_t k1, uint32_t k2);
uint32_t HotKeyUse(uint32_t agent, uint32_t hotKey, uint32_t target);
uint32_t HotKeyUseNoTarget(uint32_t agent, uint32_t hotKey);
// From the server.
void HotKeyLoad(uint32_t agent, uint32_t count, const uint32_t* skills, const uint32_t* copies, uint32_t create);
void HotKeySetFromServer(uint32_t agent, uint32_t hotKey, uint32_t skill, uint32_t copy);
void HotKeySetFlag(uint32_t agent, uint32_t hotKey, uint32_t on);
void HotKeySetFlags(uint32_t agent, uint32_t bits);
void HotKeyActivate(uint32_t agent, uint32_t skill, uint32_t copy);
void HotKeyDeactivate(uint32_t agent);
void AdrenalineGain(uint32_t agent, uint32_t amount);
void AdrenalineClear(uint32_t agent);
void AdrenalineSet(uint32_t agent, uint32_t skill, uint32_t copy, uint32_t value);
void AdrenalineSpend(uint32_t agent, uint32_t skill, uint32_t copy);
void PendingAdd(uint32_t agent, uint32_t skill, uint32_t copy);
void PendingRemove(uint32_t agent, uint32_t skill, uint32_t copy);
void RechargeStart(uint32_t agent, uint32_t skill, uint32_t copy, uint32_t seconds);
void RechargeSet(uint32_t agent, uint32_t skill, uint32_t copy, uint32_t total, float seconds);
void RechargeDone(uint32_t agent, uint32_t skill, uint32_t copy);
void RechargeDisable(uint32_t agent, uint32_t skill, uint32_t copy);
void SkillKnownSetAll(uint32_t words, const uint32_t* data);
void OtherSkillBitsSetAll(uint32_t words, const uint32_t* data);
// Skills 1 to 0xFFFF with at most CHAR_MAX_SKILL_COPIES copies (Add: at
// least one); others are logged and dropped, so that a removal broadcasts
// once per copy within that bound.
void SkillCopiesAdd(uint32_t skill, uint32_t copies);
void SkillCopiesSet(uint32_t skill, uint32_t copies);
void SkillRemove(uint32_t skill);
void SkillReplace(uint32_t target, uint32_t source, uint32_t sourceCopy);

// --- Agent value updates --------------------------------------------------------------------

void CharCliOnValue(uint32_t kind, uint32_t agent, uint32_t source, uint32_t value);
void CharCliOnValueFloat(uint32_t kind, uint32_t agent, uint32_t source, float x);
void CharCliOnPoolScales(uint32_t agent, float scale0, float scale1);
void CharCliOnConditionFlags(uint32_t agent, uint32_t flags);
void CharCliOnConditionFlagsAlt(uint32_t agent, uint32_t flags);

// --- Exploration, mission bits, accumulated lists ----------------------------------------------

void CharCliOnMapInitStart(uint32_t dimX, uint32_t dimY, uint32_t byteCount);
void CharCliOnMapInitData(uint32_t wordCount, const uint32_t* data);
void CharCliOnMapExplore(uint32_t x, uint32_t y);
void CharCliOnMissionBits(const uint32_t counts[5], const uint8_t* const blocks[5]);
void CharCliOnMissionBit(uint32_t mission, uint32_t flags);
void CharCliOnMissionBitExtra(uint32_t mission, uint32_t value);
// list 0 or 1.
void CharCliOnIntList(uint32_t list, uint32_t count, const uint32_t* values);
void CharCliOnIntListDone(uint32_t a);
void CharCliOnIntListPairDone(uint32_t a);
void CharCliOnIntListsDone();
void CharCliOnIntListsDone2(uint32_t a);
void CharCliOnQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void CharCliOnQuadsDone(uint32_t a, const wchar_t* data);
void CharCliOnScoreValues(uint32_t count, const uint32_t* values);

// --- Updates from the server ------------------------------------------------------------------
//
// Challenge ids are below CHAR_MAX_CHALLENGE_ID (the done set's bits);
// monster looks (175) below CHAR_MAX_MONSTER_ID. Account, player, hero and
// pet names and the chat's sender names and tags are plain texts (the name a
// vote asks about, 254, also not empty); monster, override and own names,
// dialogue lines and their answers, monologues, labels (61), hints (122),
// completion notes (152), score summaries (193) and event texts (198) are
// coded texts (CharTextPlain, CharTextName, CharTextCoded). A message that
// breaks one of these is logged and dropped.

void CharCliOnAcctNameData(const wchar_t* name, const uint32_t values[6]);
void CharCliOnAcctNameSetName(const wchar_t* name);
void CharCliOnAcctNameSetValues(const uint32_t values[6]);
void CharCliOnAcctNameNotice(const void* payload);
void CharCliOnChallengeSet(uint32_t id, const CharClient::Point& point, uint32_t mission, uint32_t flags,
                           const wchar_t* name, const wchar_t* text, const wchar_t* text3, uint32_t value);
void CharCliOnChallengeAdd(uint32_t id, uint32_t flags, const wchar_t* name, const wchar_t* text,
                           const wchar_t* text3, uint32_t value);
void CharCliOnChallengeRemove(uint32_t id);
void CharCliOnChallengeDone(uint32_t id);
void CharCliOnChallengeDoneBits(uint32_t bytes, const void* data);
void CharCliOnChallengeDescription(uint32_t id, const wchar_t* description, const wchar_t* description2);
void CharCliOnChallengeDescription2(uint32_t id, const wchar_t* description2);
void CharCliOnChallengeMark(uint32_t id, const CharClient::Point& point, uint32_t mission);
void CharCliOnChallengeMove(uint32_t id, const CharClient::Point& point, uint32_t mission);
void CharCliOnChallengeActivate(uint32_t id, const CharClient::Point& point, uint32_t mission);
void CharCliOnMonsterSet(uint32_t monsterId, const CharClient::CharacterData& data, const wchar_t* name);
void CharCliOnMonsterComposites(uint32_t monsterId, uint32_t count, const uint32_t* ids);
void CharCliOnPlayerName(uint32_t playerId, const wchar_t* name);
void CharCliOnPlayerSet(uint32_t playerId, uint32_t agent, const CharClient::CharacterData& data,
                        const wchar_t* name);
void CharCliOnPlayerClear(uint32_t playerId);
void CharCliOnAgentRemoved(uint32_t agent);
void CharCliOnDisplayAdd(uint32_t agent, uint32_t team, uint32_t charId);
void CharCliOnAgentSetAdd(uint32_t agent);
void CharCliOnAgentFlags(uint32_t agent, uint32_t flags);
void CharCliOnAgentName(uint32_t agent, const wchar_t* name);
void CharCliOnAgentValue(uint32_t agent, uint32_t value);
void CharCliOnAgentGone(uint32_t agent);
void CharCliOnAgentMonsterOverride(uint32_t agent, uint32_t monsterId);
void CharCliOnOwnName(const wchar_t* name);
void CharCliOnPlayerGroup(uint32_t playerId, uint32_t value);
void CharCliOnPlayerLeader(uint32_t playerId, uint32_t leaderId);
void CharCliOnPlayerValue(uint32_t playerId, uint32_t value);
void CharCliOnTeamToken(uint32_t token);
void CharCliOnClientFlags(uint32_t flags);
void CharCliOnFormation(uint32_t value);
void CharCliOnBuildParam(uint32_t value);
void CharCliOnCodedTextPiece(const wchar_t* text);
void CharCliOnCodedTextMessage(uint32_t playerId, uint32_t channel);
void CharCliOnCodedTextSpeech(uint32_t a, uint32_t data, const wchar_t* value);
void CharCliOnCodedTextFrom(const wchar_t* name, uint32_t data, const wchar_t* value);
void CharCliOnCodedTextPlayer(uint32_t playerId, uint32_t value);
void CharCliOnCodedText2Piece(const wchar_t* text);
void CharCliOnCodedText2Message(uint32_t agent);
void CharCliOnEventSource(uint32_t agent);
void CharCliOnEvent(uint32_t kind, uint32_t value);
void CharCliOnEvent1(uint32_t kind, uint32_t value);
void CharCliOnEvent2(uint32_t kind, uint32_t value, uint32_t value2);
void CharCliOnEvent3(uint32_t kind, uint32_t value, uint32_t value2, const uint32_t* data);
void CharCliOnEventList(uint32_t kind, const wchar_t* data);
void CharCliOnEventListFloat(uint32_t kind, float value);
void CharCliOnEventPairs(uint32_t kind);
void CharCliOnEventTyped(uint32_t kind, uint32_t a, uint32_t b, uint32_t c);
void CharCliOnStats(const uint32_t values[CHAR_STATS]);
void CharCliOnStatAdd(uint32_t stat, uint32_t delta);
void CharCliOnStatValue(uint32_t i, uint32_t value);
void CharCliOnStatVis(uint32_t bits, uint32_t mask);
void CharCliOnTitleTier(uint32_t index, uint32_t flags, uint32_t rank, const wchar_t* name);
void CharCliOnTitle(uint32_t index, const uint32_t words[8], const wchar_t* name, const wchar_t* name2);
void CharCliOnTitleValue(uint32_t index, uint32_t value);
void CharCliOnTitleBits(uint32_t bytes, const void* data);
void CharCliOnTitleBit(uint32_t bit, uint32_t a, uint32_t b);
void CharCliOnServerPair(uint32_t a, uint32_t b);
// Slots first .. first + count - 1 of the agent's equipment (codes 109-111).
void CharCliOnEquipment(uint32_t agent, uint32_t first, uint32_t count, const uint32_t* items);
void CharCliOnMarkerSet(uint32_t id, const CharClient::Point& point, uint32_t valueA, uint32_t valueB,
                        uint32_t valueC, const wchar_t* text);
void CharCliOnMarkerRemove(uint32_t id);
void CharCliOnMarkerValueA(uint32_t id, uint32_t value);
void CharCliOnMarkerValueC(uint32_t id, uint32_t value);
void CharCliOnGuidePoint(const CharClient::Point& point);
void CharCliOnSound(const CharClient::Point& point, uint32_t fileId);
void CharCliOnValueTextAdd(const wchar_t* text, uint32_t value);
void CharCliOnValueTextClear();
void CharCliOnValueTextNotice();
void CharCliOnKeyedTextAdd(uint32_t key, uint32_t value, const wchar_t* text);
void CharCliOnKeyedTextFlag(uint32_t key);
void CharCliOnKeyedTextSetText(uint32_t key, const wchar_t* text);
void CharCliOnKeyedTextReset();
void CharCliOnFileId(uint32_t fileId);
