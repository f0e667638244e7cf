// The character client: every character of the current map instance
// (players, heroes, monsters) as the game server reports them through the
// character messages, queried by the interface, the agent view and the other
// game modules, and the player's requests to the game server.
//
// Character ids carry their class in the top four bits: monsters from
// 0x20000000, players from 0x30000000; the low 28 bits index the record
// table of the class. A player id handed in has no class bits (asserted).
// Agent id 0 means none.
//
// The state is one module context in property slot 11 of the game thread:
// created with the game's property context, emptied by CharCliContextReset
// when a map instance ends (the mission client calls it), destroyed with the
// property context. Game thread only.
#pragma once
#include "engine/text/Text.h"
#include "sk/char/CharCliTypes.h"
#include "sk/const/ConstTabard.h"

#include <cstdint>

// Empties the context between map instances: every record, module state and
// list goes; the challenges done, the mission bits, the exploration bitmap
// with its dimensions, the title tiers and the title bits survive. A
// character whose agent still lives (the world is torn down after the reset)
// keeps a blank record of its ids, so that it can be asked about until its
// agent goes.
void CharCliContextReset();

// The agent the player controls: derived from the mission client's player
// id and the player records (0 when there is none yet).
uint32_t CharCliAgentGetControlled();

// Hands the character's preference blob (at most 256 bytes) to the game
// server for the controlled character (client message 75); nothing without
// a controlled character.
void CharCliPrefUpload(uint32_t bytes, const void* data);
// The account name of the character context, or null while none is set.
const wchar_t* CharCliGetAccountNameData();
// One of the six values of the account name record (0 without a record or
// for an index of 6 or more).
uint32_t       CharCliGetAccountNameValue(uint32_t index);
// The character name of a player of the current map instance; null for a
// player the client does not know.
const wchar_t* CharCliPlayerGetCharName(uint32_t playerId);

// --- Agents (the agent must be a character agent unless said) ------------------------------

// The agent's coded name: the own name for the controlled agent, an
// override name, an activated hero's name, string 3 for an agent the engine
// does not know, else the monster's or player's coded name.
CodedString                CharCliAgentGetName(uint32_t agent);
CharClient::CharacterData* CharCliAgentGetCharacter(uint32_t agent);     // of the display id
CharClient::CharacterData* CharCliAgentGetOwnCharacter(uint32_t agent);  // ignoring the shown-as id
CharClient::CharacterData* CharCliCharacterGet(uint32_t charId);
uint32_t CharCliAgentGetFlags(uint32_t agent);
uint32_t CharCliAgentGetLevel(uint32_t agent);
// A character's packed appearance word (0: none) and the item and dye it
// shows in each of its five shown-item slots (item model in the low half,
// a second value in the high half; the agent's kind 14 and 15 values). 0
// for an agent that is no character or has no such value, or a slot >= 5.
uint32_t CharCliAgentGetAppearance(uint32_t agent);
uint32_t CharCliAgentGetShownItem(uint32_t agent, uint32_t slot);
uint32_t CharCliAgentGetShownItemDye(uint32_t agent, uint32_t slot);
// 1 own side, 2 neutral creatures, 3 enemy, 4 non-combatant of the own
// team, 5 and 6 own-team monsters of two kinds and the neutral teams.
uint32_t CharCliAgentGetAllegiance(uint32_t agent);
// The item in an equipment slot in the agent view's numbering (0..8).
uint32_t CharCliAgentGetProperty(uint32_t agent, uint32_t prop);
// The carried bundle item; 0 for none, or for an agent that is no character.
uint32_t CharCliAgentGetLinkedAgent(uint32_t agent);
uint32_t CharCliAgentGetScale(uint32_t agent);
uint32_t CharCliAgentGetSourceValue(uint32_t agent, uint32_t slot);
uint32_t CharCliAgentGetSourceValue2(uint32_t agent, uint32_t slot);
bool     CharCliAgentIsDisplayed(uint32_t agent);
// The monster record of a displayed agent; null, with a log line, when the
// agent has no display record or its character is no monster described.
CharClient::MonsterRecord* CharCliDisplayGetMonster(uint32_t agent);
// The monster's composite part ids not hidden by the agent's mask.
bool     CharCliCharacterEnumCompositeData(uint32_t agent, uint32_t* cursor, uint32_t* outId);
uint32_t CharCliGetAgentValue(uint32_t agent);
// The target rules 0..19 (17 is none) for the controlled agent. False for
// no target or one that is no character; false with a log line without a
// controlled character, for a target whose character was never described
// and for a rule outside the table.
bool     CharCliAgentCanTarget(uint32_t targetType, uint32_t target);

// The agent's costume, null when it wears none; its pieces and dyes by
// index (asserted below 5), 0 without a costume. No server message carries
// costumes yet: the record stays empty until CharCliCostumeSet fills it
// (null takes it off); the context reset empties it.
const CharClient::Costume* CharCliCostumeGet(uint32_t agent);
uint32_t                   CharCliCostumePiece(uint32_t agent, uint32_t id);
uint32_t                   CharCliCostumeDye(uint32_t agent, uint32_t id);
void                       CharCliCostumeSet(uint32_t agent, const CharClient::Costume* costume);

// --- Players (ids without class bits) --------------------------------------------------------

uint32_t                       CharCliPlayerGetAgent(uint32_t playerId);
CharClient::CharacterData*     CharCliPlayerGetRecord(uint32_t playerId);
// The own name for the local player when set; null beyond the table.
CodedString                    CharCliPlayerGetName(uint32_t playerId);
const wchar_t*                 CharCliPlayerGetNameText(uint32_t playerId);
// The first id from 1 up whose name is the text exactly; 0 for none.
uint32_t                       CharCliPlayerFindByName(const wchar_t* name);
const CharClient::PlayerGroup* CharCliPlayerGetLeaderGroup(uint32_t playerId);
uint32_t                       CharCliPlayerGetValue(uint32_t playerId);
bool                           CharCliIsPvpCharacter();
// The controlled player's character record (level, professions, class
// flags); null while the client controls no player.
const CharClient::CharacterData* CharCliGetControlledRecord();

// --- The controlled character -------------------------------------------------------------------

CharClient::Vec2 CharCliGetControlledFacing();
bool             CharCliControlledRecentlyTargeted();
bool             CharCliControlledIsBlocked();
const wchar_t*   CharCliGetOwnName();
uint32_t         CharCliGetFormationEnabled();
uint32_t         CharCliGetBuildParam();
uint32_t         CharCliGetKind64Agent();

// --- Statistics, values, titles, challenges, markers ------------------------------------------

uint32_t CharCliStatGet(uint32_t stat);
// Stats 1 and 3: equal 4, stat 3 greater 1, else 0.
uint32_t CharCliStatCompare();
uint32_t CharCliGetStatCost(uint32_t index);
// A trainer's gold price of the next skill for a character that learned
// that many already (statistic 14 - statistic 13): 50 up to 1000, which
// holds from 20 on.
uint32_t CharCliGetSkillPrice(uint32_t learned);
uint32_t CharCliStatGetValue(uint32_t i);
bool     CharCliStatIsVisible(uint32_t vis);
uint32_t CharCliGetStatVisBits();
uint32_t CharCliGetServerPair(uint32_t i);
void     CharCliGetGuidePoint(CharClient::Point* out);
void     CharCliExperienceGetSkillRange(uint32_t experience, uint32_t* low, uint32_t* high);
// The experience at which the level holding experience begins and the one
// at which the next begins (0xFFFFFFFF at the last level).
void     CharCliLevelGetBounds(uint32_t experience, uint32_t* levelStart, uint32_t* levelTerm);
// The score history's next team entry with samples from *cursor (0 first),
// counted from 1; 0 when none is left.
uint32_t CharCliScoreEnumNext(uint32_t* cursor);
// The samples of score type scoreType (below CHAR_SCORE_TYPES) of a team
// entry that CharCliScoreEnumNext named, oldest first, appended to *out;
// values above 255 read as 255. Nothing for another entry or type.
constexpr uint32_t CHAR_SCORE_TYPES = 3;
void     CharCliScoreGetSamples(uint32_t teamEntry, uint32_t scoreType, TArray<uint32_t>* out);
uint32_t CharCliAppearancePack(uint32_t slot, uint32_t value);
uint32_t CharCliAppearanceUnpack(uint32_t slot, uint32_t word);
bool     CharCliSkillFind(uint32_t key, uint32_t key2, uint32_t* cursor, uint32_t* outIndex);

// Enumerations from a cursor the caller starts at 0.
// A stored notice of the blurb (server row 186): its coded text as the
// server sent it (not checked) and its flags (bit 0 a heading, bit 1 it
// starts a new list). UI_MSG_BLURB_ADDED carries the same record.
struct CharCliBlurb {
    const wchar_t* text;
    uint32_t       flags;
};
int32_t                   CharCliQuestEnum(uint32_t* cursor);   // -1 at the end
bool                      CharCliBlurbEnum(uint32_t* cursor, CharCliBlurb* out);   // false at the end
int32_t                   CharCliKeyedTextEnum(uint32_t* cursor);
uint32_t                  CharCliAgentSetEnum(uint32_t* cursor);   // 0 at the end
const CharClient::Marker* CharCliMarkerEnum(uint32_t* cursor);
int32_t                   CharCliTitleEnum(uint32_t* cursor);

const CharClient::Challenge* CharCliQuestGet(uint32_t id);
// False (0, no point, mission 877) without an active challenge.
bool                         CharCliQuestGetActive(uint32_t* outId, CharClient::Point* outPoint, uint32_t* outMission);
const CharClient::KeyedText* CharCliKeyedTextGet(uint32_t key);
bool                         CharCliMarkerGet(uint32_t markerId, CharClient::Marker* out);
// The revealed-block grid of the map: {width, height} in blocks of 32 map
// units (width 0: no grid) and its bits, row by row, width / 32 words a row;
// *wordCount gets the number of words (null allowed).
void            CharCliMapBlockGetDims(uint32_t dims[2]);
const uint32_t* CharCliMapBlockGetBits(uint32_t* wordCount);
const CharClient::Title*     CharCliTitleGet(uint32_t index);
uint32_t                     CharCliTitleGetValue(uint32_t index);
const CharClient::TitleTier* CharCliTitleGetTier(uint32_t index);
CodedString                  CharCliTitleGetTierName(uint32_t index, uint32_t flag, bool withRank);
CodedString                  CharCliTitleFormatRank(uint32_t flags, uint32_t rank);

// --- The quest log's readings ------------------------------------------------------------------
//
// Views of the challenges and keyed texts above as the quest log reads them.
// The texts point into the client's records (valid until the next server
// message changes them); an absent text is the empty string. A quest or
// objective the client does not hold (a context reset empties the tables
// without removal messages) reads false with empty texts.

struct CharCliQuestInfo {
    const wchar_t* groupName;   // coded: the area the quest belongs to
    const wchar_t* codedName;
    uint32_t       flags;       // CHAR_QUEST_FLAG_*
};
struct CharCliQuestDetails {
    const wchar_t* description;  // coded
    const wchar_t* objectives;   // coded; its decoded text holds the "{s}"/"{sc}" lines
    const wchar_t* extra;        // coded
    uint32_t       mission;      // CHAR_MISSION_NONE for none
};
struct CharCliObjectiveInfo {
    const wchar_t* codedText;
    uint32_t       flags;        // bit 0 a bullet, bit 1 completed
};
bool    CharCliQuestGetInfo(uint32_t id, CharCliQuestInfo* out);
// False (all texts empty) while the description has not arrived.
bool    CharCliQuestGetDetails(uint32_t id, CharCliQuestDetails* out);
// The objectives of the current mission in ascending id order from *cursor
// 0; -1 after the last.
int32_t CharCliMissionObjectiveEnum(uint32_t* cursor);
bool    CharCliMissionObjectiveGetInfo(uint32_t id, CharCliObjectiveInfo* out);

// --- Exploration and mission bits ------------------------------------------------------------

uint32_t                CharCliMissionGetBits(uint32_t mission);
uint32_t                CharCliMissionGetAltModeBits(uint32_t mission);
// Whether the party's second mode may be chosen: the account holds a
// mission of the second mode, that is a bit in either of the second mode's
// mission sets (2 and 3, rows 149 and 150 with flag 4). Its turns are
// broadcast as UI_MSG_ALT_MODE_AVAILABLE_CHANGED {flag}.
bool                    CharCliHasAltMode();
const uint32_t*         CharCliGetMapDims();
const TArray<uint32_t>* CharCliGetMapBits();
// 0..3 the mission bit sets, 4 the fifth.
const CBitArray*        CharCliGetMissionSet(uint32_t which);
const CBitArray*        CharCliGetTitleBits();

// --- Requests ------------------------------------------------------------------------------------
//
// Requests that return a value give 0 when sent, else why not: the map kind
// that refuses it (0 for an outpost too), ~(agentFlags >> 4) for a dead
// character, or the access bit the account lacks. The others do nothing
// when a precondition fails.

void     CharCliQuestSetActive(uint32_t id);
void     CharCliQuestClearActive();
void     CharCliQuestRequest(uint32_t id);
void     CharCliQuestChallengeRequest(uint32_t id);
// The quest log's names of the two above: abandon the quest (message 18;
// it leaves on the server's UI_MSG_QUEST_REMOVED) and ask for its
// description (19; UI_MSG_QUEST_DESCRIPTION_FILLED). The quest must exist.
void     CharCliQuestAbandon(uint32_t id);
void     CharCliQuestRequestDetails(uint32_t id);
uint32_t CharCliHeroAdd(uint32_t hero);     // hero 1..37, outposts only
uint32_t CharCliHeroKick(uint32_t hero);    // hero 1..38, outposts only
void     CharCliHeroDisable(uint32_t hero);
void     CharCliHeroSetLook(uint32_t hero, uint32_t lookSet);
void     CharCliSetAgentAiMode(uint32_t agent, uint32_t mode);
void     CharCliCommandAgentTarget(uint32_t agent, uint32_t target);
void     CharCliCommandAgent(uint32_t agent);
void     CharCliHotKeyRequest(uint32_t agent, uint32_t hotKey);
void     CharCliCompassAgentPoint(uint32_t agent, float x, float y, uint32_t value);
void     CharCliCompassPoint(float x, float y, uint32_t value);
// Knots {x, y}; at most 16.
void     CharCliCompassDraw(uint32_t value, uint32_t count, const uint16_t (*knots)[2]);
uint32_t CharCliUseSkill(uint32_t agent, uint32_t hotKey, uint32_t target, uint32_t extra);
// An NPC dialogue's answer to a character (65) and to an object (89): false,
// and nothing sent, without a living controlled character.
bool     CharCliSendSkillAction(uint32_t id);
bool     CharCliSendGadgetAction(uint32_t value);
void     CharCliSkillPlace(uint32_t id);
// Asks the server to set the fields of the visibility word under mask to
// bits (message 93 {bits, mask}); the word changes only with the server's
// answer (UI_MSG_VIS_BITS_CHANGED {mask, new word}).
void     CharCliSetStatVisBits(uint32_t bits, uint32_t mask);
void     CharCliTitleRequest(uint32_t title);
void     CharCliTitlesWindowRequest();
void     CharCliSkillCaptureRequest();
void     CharCliSkillCaptureSelect(uint32_t value);
void     CharCliMoveInDirection(CharClient::Vec2 direction, float distance, float forward, float sideways, bool send);
void     CharCliMoveToPoint(const CharClient::Point& point);
void     CharCliTurn(float rotation);   // -1..1
// Ends directed movement and reports the position when it moved.
void     CharCliStopMove();
// A game-master jump to a point; ignored outside the map rectangle.
void     CharCliJumpToPoint(float x, float y, uint32_t plane, uint32_t word);
// The ground direction keyboard movement is relative to, kept for the
// controlled character: nothing is stored without one or while it is dead;
// (0, 0) without one.
void             CharCliSetCameraDirection(CharClient::Vec2 direction);
CharClient::Vec2 CharCliGetCameraDirection();
// Whether the controlled character's movement is blocked from input (the
// server moves it on its own).
bool             CharCliIsMovingOnItsOwn();
uint32_t CharCliSetFacing(CharClient::Vec2 vector);
void     CharCliSetMayTurn(bool on);
// Sends the position when it moved 1 or more in x or y or changed plane;
// else returns the plane.
uint32_t CharCliReportPosition();
void     CharCliMapPointRequest(const CharClient::Point& point);
void     CharCliAgentInteract(uint32_t kind, uint32_t agent);
void     CharCliAgentRequest38(uint32_t agent, uint32_t value);
void     CharCliAgentRequest39(uint32_t agent, uint32_t value);
void     CharCliSkillMonitorRequest(uint32_t agent, uint32_t value);
void     CharCliWeaponBarRequest(uint32_t agent, uint32_t a, uint32_t b);
void     CharCliCoreAction44(uint32_t agent, uint32_t value);
void     CharCliSendNoFieldRequest();
// The henchmen available in the current outpost, in the order they came:
// the next agent id from *cursor (start at 0); false past the last. The
// server lists them with character row 142 {u32 agent, u8 available}:
// available 1 adds the agent (non-zero, below the agent id limit, not
// listed yet, at most CHAR_HENCHMEN_AVAILABLE_MAX of them), 0 removes a
// listed one; any other row is logged and dropped. A new map starts empty.
constexpr uint32_t CHAR_HENCHMEN_AVAILABLE_MAX = 32;
bool     CharCliHenchmanEnum(uint32_t* cursor, uint32_t* agent);
// An observer's click on a map marker.
void     CharCliSendMarkerClick(uint32_t markerId);
// An observer follows the agent it watches (1) or looks around freely (0):
// character message 37.
void     CharCliSetObserverFollow(uint32_t follow);
// A game master's jump to a game point; nothing for a point outside the map.
void     CharCliRequestTeleport(float x, float y);
void     CharCliRequest47(uint32_t value);
void     CharCliGameRequest50(uint32_t a, uint32_t b);
uint32_t CharCliGameRequest50One(uint32_t a);
void     CharCliSendLinkRelease();
void     CharCliGameRequest53(uint32_t value);
void     CharCliItemRequest(uint32_t item);
void     CharCliItemToAgent(uint32_t agent, uint32_t item);
void     CharCliWeaponSetSelect(uint32_t slot);
void     CharCliCoreAction57(uint32_t agent);
void     CharCliGuildServiceBuy(uint32_t a, uint32_t b, uint32_t count, const uint32_t* items);
void     CharCliGuildAdjustFaction(uint32_t a, uint32_t b, uint32_t c);
void     CharCliGuildRegister(uint32_t a, const wchar_t* name, const wchar_t* tag);
void     CharCliGuildTabard(uint32_t a, const GuildTabard& tabard);   // request 62: the cost, the seven words
void     CharCliCoreAction63(uint32_t agent, uint32_t value);
void     CharCliCoreAction69(uint32_t agent, uint32_t value);
void     CharCliTemplateRequest(uint32_t agent, uint32_t value);
void     CharCliAgentRequest72(uint32_t agent);
void     CharCliRequest73(uint32_t value);
void     CharCliRequest74(uint32_t value);
void     CharCliCoreAction79(uint32_t agent);
void     CharCliTraderRequest(uint32_t value);
void     CharCliTraderQuote(uint32_t a, uint32_t flag, uint32_t b, uint32_t giveCount, const uint32_t* give,
                            uint32_t c, uint32_t recvCount, const uint32_t* recv);
uint32_t CharCliTransactItems(uint32_t kind, uint32_t a, uint32_t giveCount, const uint32_t* giveItems,
                              const uint32_t* giveQuantities, uint32_t b, uint32_t recvCount,
                              const uint32_t* recvItems, const uint32_t* recvQuantities);
// The trader's quote requests under the vendor pages' names: 81 ends the
// quote of a service; 82 asks for a quote (flag 0: the one item to buy or
// sell) or for the prices of up to 16 items (flag 1).
inline void CharCliTransactCancelQuote(uint32_t service) { CharCliTraderRequest(service); }
inline void CharCliTransactRequestQuote(uint32_t service, uint32_t flag, uint32_t gold, uint32_t giveCount,
                                        const uint32_t* give, uint32_t goldReceived, uint32_t recvCount,
                                        const uint32_t* recv) {
    CharCliTraderQuote(service, flag, gold, giveCount, give, goldReceived, recvCount, recv);
}
void     CharCliAccountNameChange(uint32_t a, const wchar_t* name);
void     CharCliItemHelper(uint32_t a, uint32_t b, uint32_t c);
void     CharCliItemHelperAgent(uint32_t agent, uint32_t a, uint32_t b, uint32_t c);
void     CharCliCoreAction87(uint32_t agent, uint32_t value);
void     CharCliAgentRequest88(uint32_t agent, uint32_t value);
void     CharCliRequest91(uint32_t value);
void     CharCliCharCreateRequest(uint32_t a, uint32_t b);
void     CharCliVote(const wchar_t* name, uint32_t vote);   // vote < 6

// --- Hot keys, as the skill windows name them ---------------------------------------------------
//
// Hot keys are 0..CHAR_SKILL_HOTKEYS - 1 (asserted); an agent without a bar
// reads as empty, ready and idle. The edits and uses return 0 when sent,
// else why not, as the requests above.

// False (skill and copy 0) for an empty hot key.
bool     CharCliSkillGetHotkeyState(uint32_t agent, uint32_t hotKey, uint32_t* skill, uint32_t* copy);
// The adrenaline the hot key shows (0 without a bar).
uint32_t CharCliSkillGetHotkeyAdrenaline(uint32_t agent, uint32_t hotKey);
bool     CharCliSkillIsHotkeyDisabled(uint32_t agent, uint32_t hotKey);
// Whether a use of that copy of the skill waits for the server.
bool     CharCliSkillIsPending(uint32_t agent, uint32_t skill, uint32_t copy);
bool     CharCliSkillIsActivating(uint32_t agent, uint32_t hotKey);
// 0 ready, 0x7FFFFFFF without end, else the milliseconds left (at least 1).
uint32_t CharCliSkillGetRechargeMs(uint32_t agent, uint32_t hotKey);
// The copies of a skill the character has unlocked (0 none).
uint32_t CharCliSkillGetUnlockedCopies(uint32_t skill);
// Puts a copy of a skill into a hot key (skill 0 empties it); outposts only.
uint32_t CharCliSkillSetHotkey(uint32_t agent, uint32_t hotKey, uint32_t skill, uint32_t copy);
void     CharCliSkillSwapHotkeys(uint32_t agent, uint32_t hotKeyA, uint32_t hotKeyB);
// The player's use of a hot key's skill on a target (0 none); call 1 calls
// the target to the party. Game maps only.
uint32_t CharCliSkillUseHotkey(uint32_t agent, uint32_t hotKey, uint32_t target, uint32_t call);
// A hero's hot key (0..7; a later one is logged and nothing is sent): the
// toggle switches it on or off for the hero's own use (message 28); the uses
// make the hero use its skill, without a target (message 33, which also ends
// a skill in use) or on one (message 32), in a game map only (else they
// return the map kind, as HotKeyUse). An agent that is no hero is logged and
// refused (~0u).
void     CharCliHeroToggleHotkey(uint32_t heroAgent, uint32_t hotKey);
uint32_t CharCliHeroUseHotkey(uint32_t heroAgent, uint32_t hotKey);
uint32_t CharCliHeroUseHotkeyOnTarget(uint32_t heroAgent, uint32_t hotKey, uint32_t target);
