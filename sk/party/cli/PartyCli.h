// The party client: which agents and players belong to a party. Party 0 is
// the player's own; other parties are those the mission client names for
// the teams of a game, the parties that invite the own party and those it
// invites. It keeps the non-player agents the character client adds (its
// display records in a game map), the last character message 53 (a u16 and
// an agent) as it arrived, the players, heroes, henchmen and team agents of
// the parties the server names, the invitations, the party flags, the
// membership lock, the battles and the players' called targets, and sends
// the party requests (159-182). Game thread.
//
// The server's party messages are read this way (the loopback game server
// speaks the same); every row not named here is accepted with no effect:
//   439 {party, leader}: the player's own party is now `party` (0: none);
//       leader 1 when the player leads it (flag bit 7). A new own party
//       broadcasts UI_MSG_PARTY_JOINED {party, leader}; a changed leader
//       flag UI_MSG_PARTY_LEADER_CHANGED.
//   440 {battle id, type, name (32), count, tournament, unused}: a battle
//       the party may enter is listed (a second 440 replaces it); 441 {}:
//       no battles; 444 {battle id}: the battle is gone. Each broadcasts
//       UI_MSG_PARTY_BATTLES_CHANGED.
//   448 {code, kind, text (122)}: the server refused a party request:
//       kind 8 broadcasts UI_MSG_PARTY_BATTLE_ERROR {code, 8, text}, others
//       UI_MSG_PARTY_ERROR {code, text}; the text is coded and checked.
//   449 {queued}: the party is (1) or is no longer (0) queued for a battle
//       (flag bit 6); UI_MSG_PARTY_QUEUE_CHANGED {queued}.
//   451 {mode}: the party plays in the alternate mode (flag bit 4) or not;
//       UI_MSG_PARTY_MODE_CHANGED {mode}.
//   452 {party, player id, name (20), two bytes}: the player is in the
//       party; a second 452 for it changes its name. A new player
//       broadcasts UI_MSG_PARTY_PLAYER_ADDED {party, entry}.
//   453 {party, player id}: the player leaves the party;
//       UI_MSG_PARTY_PLAYER_REMOVED {party, player}.
//   When a party other than the own one gains its first player or loses
//   its last (452, 453, 454), UI_MSG_OBSERVED_PARTIES_CHANGED {party}
//   follows; the first time flag bit 8 is set and UI_MSG_PARTY_OBSERVE_READY
//   (no record) is broadcast, so an observer's displays of the teams'
//   parties may show (PartyCliIsObserveReady).
//   454 {party}: the party is gone with its players, heroes, henchmen and
//       team agents (each removal broadcast).
//   455 {party, hero agent id, owner player id, hero id, level}: the hero
//       (an agent of the owner's, one of the hero pool's ids) is in the
//       party; the agent and the owner are u16 on the wire, the hero id and
//       level u8. A second 455 for the agent replaces its entry. Broadcasts
//       UI_MSG_PARTY_HERO_ADDED {party, entry}.
//   456 {party, hero agent id, owner player id}: the hero leaves the party.
//       Broadcasts UI_MSG_PARTY_HERO_REMOVED {party, agent, owner, hero id}.
//   457 {party}: `party` invites the own party (UI_MSG_PARTY_INVITE_IN_ADDED
//       {party}); 458 {party}: the own party invited `party`
//       (UI_MSG_PARTY_INVITE_OUT_ADDED {party}).
//   459-462 {party}: the invitation ended, with reason 0-3 (0 an incoming
//       one declined, 1 an outgoing one cancelled, 2 an incoming one
//       withdrawn, 3 an outgoing one refused): UI_MSG_PARTY_INVITE_REMOVED
//       {party, reason}. Reasons 0 and 2 end an incoming invitation, 1 and 3
//       an outgoing one.
//   463 {locked}: 1 raises the own party's membership lock count, 0 lowers
//       it; UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED {1} when it rose from 0,
//       {0} when it fell back to 0.
//   464 {party, agent, level}: a henchman joins (UI_MSG_PARTY_HENCHMAN_ADDED
//       {party, entry}); 465 {party, agent}: it leaves (the answer to 175;
//       UI_MSG_PARTY_HENCHMAN_REMOVED {party, agent}); 471 {party}: every
//       henchman leaves (UI_MSG_PARTY_HENCHMEN_CLEARED {party}).
//   466 {party, player id} / 467: the player is present / absent in the
//       map (flag bit 0; UI_MSG_PARTY_PLAYER_PRESENT / _ABSENT {party,
//       entry}).
//   468 {party, agent}: a team agent (a pet, a summoned ally) joins
//       (UI_MSG_PARTY_TEAM_AGENT_ADDED {party, pointer to the agent}); 469
//       {party, agent}: it leaves (UI_MSG_PARTY_TEAM_AGENT_REMOVED {party,
//       agent}).
//   470 {party, player id, value}: the player's own toggle (flag bit 1)
//       is value; UI_MSG_PARTY_PLAYER_TOGGLED {party, entry}.
//   474 {}: the server asks for the start confirmation (a start is
//       pending; UI_MSG_PARTY_START_PENDING {1}); 477 {}: no start is
//       pending any more (UI_MSG_PARTY_START_PENDING {0}).
//   475 {u8}: the server offers the party a redirect (the byte is not
//       read); UI_MSG_PARTY_REDIRECT_OFFERED (no record).
//   476 {mission count, 16 u16 mission ids, option count, up to 16
//       options {value, name text id, description text id}}: the server
//       offers the leader a choice of mission and foe option (flag bit 0);
//       PartyCliReady then broadcasts UI_MSG_PARTY_READY_REQUEST
//       {PartyCliReadyRequest*} instead of sending 161. 446 {}: the offer
//       is withdrawn.
//   479 {party, count}: the party's fourth member count (members that are
//       neither players, heroes nor henchmen);
//       UI_MSG_PARTY_EXTRA_COUNT_CHANGED {party, count}.
//   480 {player id, agent}: a player of the own party called the agent as
//       its target (agent 0: the call ended);
//       UI_MSG_PARTY_PLAYER_TARGET_CHANGED {player now shown, its agent,
//       player whose call ended, 0}.
// In every broadcast party 0 stands for the player's own party. Members
// keep the order of their first message.
// A name must be plain (1 to 19 characters, none below 0x20); a bad name, a
// 453 for a player not in the party and a 452 beyond PARTY_CLI_MAX_PLAYERS
// players are logged and dropped, as are a 455 with a party, agent or hero
// of 0 or beyond PARTY_CLI_MAX_HEROES heroes and a 456 for a hero not in
// the party. Likewise dropped with a line: a row without a party or agent,
// a henchman or team agent already listed or not listed, beyond
// PARTY_CLI_MAX_AGENTS, an invitation already known or unknown, a player
// row for a player not in the party, a battle id beyond PARTY_CLI_MAX_BATTLES,
// a battle type above 10 or without its tournament (types 6 to 8), a
// lowered lock count already at 0, a ready request without missions or
// with a mission of 877 or above, and a caller not in the own party.
#pragma once
#include <cstdint>
#include <vector>

constexpr uint32_t PARTY_CLI_MAX_PLAYERS = 1024;
constexpr uint32_t PARTY_CLI_MAX_HEROES  = 1024;
constexpr uint32_t PARTY_CLI_NAME_CHARS  = 20;
constexpr uint32_t PARTY_CLI_MAX_AGENTS  = 1024;   // henchmen and team agents, every party
constexpr uint32_t PARTY_CLI_MAX_INVITES = 256;
constexpr uint32_t PARTY_CLI_MAX_BATTLES = 256;
constexpr uint32_t PARTY_CLI_BATTLE_NAME_CHARS = 32;
constexpr uint32_t PARTY_CLI_TEXT_CHARS  = 122;
constexpr uint32_t PARTY_CLI_READY_MISSIONS = 16;
constexpr uint32_t PARTY_CLI_MISSIONS    = 877;    // mission ids are below it; 877 names none

// A party's hero entry, as PartyCliGetHero and UI_MSG_PARTY_HERO_ADDED give
// it (the record's words in this order).
struct PartyCliHero {
    uint32_t agent;   // the hero's agent
    uint32_t owner;   // the player whose hero it is
    uint32_t hero;    // the hero's id in the hero pool
};
static_assert(sizeof(PartyCliHero) == 12, "three words");
// UI_MSG_PARTY_HERO_ADDED's record: entry points at a PartyCliHero.
struct PartyCliHeroAddedMsg {
    uint32_t        party;
    const uint32_t* entry;
};

bool PartyCliFindAgent(uint32_t party, uint32_t agent);
bool PartyCliFindPlayer(uint32_t party, uint32_t playerId);
void PartyCliAddAgent(uint32_t party, uint32_t agent);
void PartyCliRemoveAgent(uint32_t party, uint32_t agent);
void PartyCliOnMessage53(uint32_t value, uint32_t agent);
// The fields of the last message 53.
void PartyCliGetMessage53(uint32_t* value, uint32_t* agent);
// Forgets every party (between games).
void PartyCliReset();

// The receive side of one decoded party message (the record's code first).
uint32_t PartyCliDispatch(const void* record, void* param);
// The server id of the player's own party (0: none) and whether the player
// leads it.
uint32_t PartyCliGetPartyId();
bool     PartyCliIsLeader();
// Up to max player ids of a party (0: the own party) into out, in the order
// they joined; the count written.
uint32_t PartyCliGetPlayers(uint32_t party, uint32_t* out, uint32_t max);
// A party's (0: the own party's) heroes by index from 0; null past the
// last, and for a party the client does not hold.
const PartyCliHero* PartyCliGetHero(uint32_t party, uint32_t index);
uint32_t            PartyCliGetHeroCount(uint32_t party);
// The names of the own party's players (the player's own among them) one
// by one from *cursor 0; null after the last.
const wchar_t* PartyCliNextOwnName(uint32_t* cursor);
// Called after the own party's players or names changed (null: nothing).
void PartyCliSetNamesChangedProc(void (*proc)());
// Where the hero rows' broadcasts go (the frame system's broadcast in the
// product); null: nowhere.
void PartyCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param));

// --- Entries ------------------------------------------------------------------
//
// Entries stay valid until the next party message or request: a window
// copies what it keeps. The UI messages' records point at them for the
// length of the broadcast.

// A player of a party; entry 0 of a party is its leader.
struct PartyCliPlayer {
    uint32_t player;   // the player id
    uint32_t called;   // the agent the player called as its target (0: none)
    uint32_t flags;    // PARTY_CLI_PLAYER_*
};
constexpr uint32_t PARTY_CLI_PLAYER_PRESENT = 0x1;   // in the map
constexpr uint32_t PARTY_CLI_PLAYER_TOGGLE  = 0x2;   // the player's own toggle (182)
struct PartyCliHenchman {
    uint32_t agent;
    uint32_t level;
};
// The record of every {party, entry} broadcast: the entry is a
// PartyCliPlayer, PartyCliHenchman, PartyCliHero or a team agent's id.
struct PartyCliEntryMsg {
    uint32_t        party;
    const uint32_t* entry;
};
struct PartyCliBattle {
    uint32_t id;
    uint32_t type;         // 0..10
    wchar_t  name[PARTY_CLI_BATTLE_NAME_CHARS];
    uint32_t count;
    uint32_t tournament;   // 0: none
};
// The foe options and missions of a ready request (476), as the mission
// choice takes them.
struct PartyCliFoeOption {
    uint32_t value;
    uint32_t nameText;
    uint32_t descriptionText;
};
static_assert(sizeof(PartyCliFoeOption) == 12, "three words, as the row repeats them");
struct PartyCliReadyRequest {
    uint32_t          missionCount;
    uint32_t          missions[PARTY_CLI_READY_MISSIONS];
    uint32_t          optionCount;
    PartyCliFoeOption options[PARTY_CLI_READY_MISSIONS];
};
// UI_MSG_PARTY_ERROR's record, and UI_MSG_PARTY_BATTLE_ERROR's with kind 8
// between code and text. The text is coded.
struct PartyCliErrorMsg {
    uint32_t       code;
    const wchar_t* text;
};
struct PartyCliBattleErrorMsg {
    uint32_t       code;
    uint32_t       kind;
    const wchar_t* text;
};
// The client's own refusals (UI_MSG_PARTY_ERROR with a text of the string
// files): not the leader, another request still waits for its answer, not
// allowed in this state (membership locked, too few members, not invited).
constexpr uint32_t PARTY_CLI_ERROR_NOT_LEADER  = 2;
constexpr uint32_t PARTY_CLI_ERROR_PENDING     = 42;
constexpr uint32_t PARTY_CLI_ERROR_NOT_ALLOWED = 55;
constexpr uint32_t PARTY_CLI_ERROR_TEXT_NOT_LEADER  = 52101;
constexpr uint32_t PARTY_CLI_ERROR_TEXT_PENDING     = 52102;
constexpr uint32_t PARTY_CLI_ERROR_TEXT_NOT_ALLOWED = 52103;

// A party's (0: the own) players, henchmen and team agents by index from 0,
// in arrival order: null past the last and for a party the client does not
// hold; the counts 0 then.
const PartyCliPlayer*   PartyCliGetPlayer(uint32_t party, uint32_t index);
uint32_t                PartyCliGetPlayerCount(uint32_t party);
const PartyCliHenchman* PartyCliGetHenchman(uint32_t party, uint32_t index);
uint32_t                PartyCliGetHenchmanCount(uint32_t party);
const uint32_t*         PartyCliGetTeamAgent(uint32_t party, uint32_t index);
uint32_t                PartyCliGetTeamAgentCount(uint32_t party);
// The party's fourth member count (479).
uint32_t                PartyCliGetExtraCount(uint32_t party);
// Whether the party holds the player (its index into *index, may be null)
// or the henchman.
bool PartyCliFindPlayerIndex(uint32_t party, uint32_t playerId, uint32_t* index);
bool PartyCliFindHenchman(uint32_t party, uint32_t agent);
// Bit 1 of the player's flags; 1 when the client holds no such party or
// player.
uint32_t PartyCliGetPlayerToggle(uint32_t party, uint32_t playerId);
// The player's name as the party's row gave it (plain text, valid until
// the next party message); null when none is held.
const wchar_t* PartyCliGetPlayerName(uint32_t party, uint32_t playerId);
// The n-th most recent player of the own party that has a called agent
// (0: the latest); null past the last.
const PartyCliPlayer* PartyCliGetLastCaller(uint32_t n);

// Invitations: the parties that invite the own party (in) and those it
// invited (out), appended to *out in arrival order. A player belongs to an
// invited party when that party is an outgoing invitation and holds it.
void PartyCliEnumInvitesIn(std::vector<uint32_t>* out);
void PartyCliEnumInvitesOut(std::vector<uint32_t>* out);
bool PartyCliHasInviteIn(uint32_t party);
bool PartyCliIsPlayerInvited(uint32_t playerId);

// The party flags.
constexpr uint32_t PARTY_CLI_FLAG_READY_OFFER = 0;   // a ready request waits (476)
constexpr uint32_t PARTY_CLI_FLAG_ALT_MODE    = 4;
constexpr uint32_t PARTY_CLI_FLAG_QUEUED      = 6;
constexpr uint32_t PARTY_CLI_FLAG_LEADER      = 7;
constexpr uint32_t PARTY_CLI_FLAG_OBSERVE     = 8;
bool PartyCliGetFlagBit(uint32_t bit);
// Flag bit 4: the party plays in its alternate mode.
bool PartyCliIsAltMode();
bool PartyCliIsQueued();
bool PartyCliIsObserveReady();
bool PartyCliIsMembershipLocked();
bool PartyCliHasPendingStart();
// The last ready request (476); null when none waits.
const PartyCliReadyRequest* PartyCliGetReadyRequest();

// Battles: by id (null: none), and one by one from *cursor 0, skipping
// type-6 battles without a tournament of type 0 and type-7/8 battles
// without one of non-zero type (the tournament types through the hook
// below; without it every such battle is skipped).
const PartyCliBattle* PartyCliGetBattle(uint32_t id);
const PartyCliBattle* PartyCliEnumBattles(uint32_t* cursor);
// The type of a tournament (false: none such); the mission client's in the
// product.
void PartyCliSetTournamentTypeProc(bool (*proc)(uint32_t tournament, uint32_t* type));

// --- Requests -------------------------------------------------------------------
//
// Each sends its party message only while the client's state allows it and
// answers whether it was sent; a refusal broadcasts UI_MSG_PARTY_ERROR
// {code, text} (and the chat shows the text). Leader-only requests need
// flag bit 7: queue (159, 160), ready (161), mode (162), accept and decline
// (163, 165), invitations (166-168), confirm, battle, start and mission
// (170-173), redirect (174) and the kicks (175, 176). Invitations and
// kicks of players also need the membership unlocked. Leave (169) needs at
// least two members and the membership unlocked. While a start waits for
// its confirmation, a second confirmation is refused as pending.
bool PartyCliEnterQueue();
bool PartyCliLeaveQueue();
bool PartyCliReady();
bool PartyCliSetMode(uint32_t mode);   // sets flag bit 4 at once
bool PartyCliAcceptInvite(uint32_t party);
bool PartyCliCancelInvite(uint32_t party);
bool PartyCliDeclineInvite(uint32_t party);
bool PartyCliInviteAgent(uint32_t agent);
bool PartyCliInvitePlayer(uint32_t playerId);
bool PartyCliInviteByName(const wchar_t* name);   // 1 to 19 plain characters
bool PartyCliLeave();
bool PartyCliConfirmStart();
bool PartyCliEnterBattle(uint32_t battle, const wchar_t* key);   // key: up to 63 characters, may be null
// 171 with a key the mission status names instead of a listed battle.
bool PartyCliJoinBattleByKey(uint32_t key);
bool PartyCliStartMission(uint32_t flag);
bool PartyCliRequestMission(uint32_t mission, uint32_t value);   // 172 for mission 877
bool PartyCliRedirect();
bool PartyCliKickHenchman(uint32_t agent);
bool PartyCliKickPlayer(uint32_t playerId);
void PartyCliSendPlayerToggle(uint32_t value);
// Where the requests go (the game-server connection in the product): the
// record's code first, then 4-byte slots, strings as UTF-16 units.
void PartyCliSetSendProc(void (*send)(const void* record, uint32_t bytes));
// Where the refusals' texts go besides the broadcast (the chat in the
// product); null: nowhere.
void PartyCliSetErrorTextProc(void (*show)(const wchar_t* coded));

// --- What the game view asks -------------------------------------------------------

// While observing, the party watched: the first party the client holds
// players of that is not the own party (0: none).
uint32_t PartyCliGetObservedPartyId();
// A party flag bit (PARTY_CLI_FLAG_*; bit 6: queued for a battle).
bool     PartyCliGetFlag(uint32_t flag);
// One slot of the own party's list: players, henchmen, heroes, then the
// team agents. State 0: a player's slot (agent 0: the view finds the
// player's agent); state 1: an agent's (player: a hero's owner, else 0).
struct PartyCliSlot {
    uint32_t state;
    uint32_t player;
    uint32_t agent;
};
// Up to max slots into out; the count written.
uint32_t PartyCliGetSlots(PartyCliSlot* out, uint32_t max);
// The own player's entry {player, called agent}; false when the player is
// not in the own party or has called no agent.
bool     PartyCliGetOwnRecord(uint32_t record[2]);
// The player id the own player has in the party (the mission client's in
// the product); 0 until set.
void     PartyCliSetOwnPlayerProc(uint32_t (*proc)());

// --- Party search -----------------------------------------------------------------
//
// The parties that advertise themselves, the own listing's id and the join
// requests between the own listing and the others. The server's rows:
//   482 {search id (u16), district number (u16), category, flags,
//       district language, party size, second count (u8 each), message
//       (32), leader name (20), leader's primary and secondary profession
//       and level (u8 each), sort value (u32)}: a listing. A new one
//       broadcasts UI_MSG_PARTY_SEARCH_ADDED {listing}; a second 482 for a
//       listed id replaces it and broadcasts UI_MSG_PARTY_SEARCH_CHANGED
//       {listing, PARTY_CLI_SEARCH_CHANGED_* bits of what changed}.
//   483 {search id}: the listing is gone with its requests;
//       UI_MSG_PARTY_SEARCH_REMOVED {id}.
//   484 {own search id (0: none)}: the own listing's id; every request mark
//       is cleared; UI_MSG_PARTY_SEARCH_RESET {own id}.
//   485 {search id, incoming, outgoing}: the listing asked to join the own
//       listing (incoming 1) or the own listing asked to join it (outgoing
//       1). A mark that is newly set broadcasts UI_MSG_PARTY_SEARCH_REQUEST_IN
//       or _OUT {id}; both 0 clear both marks and broadcast
//       UI_MSG_PARTY_SEARCH_REQUEST_CLEARED {id}.
// Dropped with a line: a listing without an id, with a category above 4,
// a leader name that is not plain, a message with control characters or
// beyond PARTY_CLI_SEARCH_MAX listings; a removal or request of a listing
// not listed. The texts are kept as they arrived: a window filters the
// message (the chat filter) and shows both as literal text.
constexpr uint32_t PARTY_CLI_SEARCH_MAX           = 4096;
constexpr uint32_t PARTY_CLI_SEARCH_CATEGORIES    = 5;    // 0..4
constexpr uint32_t PARTY_CLI_SEARCH_MESSAGE_CHARS = 32;
constexpr uint32_t PARTY_CLI_SEARCH_FLAG_OPEN     = 0x1;  // the listing's flag bit 0
// UI_MSG_PARTY_SEARCH_CHANGED's bits.
constexpr uint32_t PARTY_CLI_SEARCH_CHANGED_SIZE     = 0x1;   // party size or second count
constexpr uint32_t PARTY_CLI_SEARCH_CHANGED_MESSAGE  = 0x2;
constexpr uint32_t PARTY_CLI_SEARCH_CHANGED_CATEGORY = 0x4;
constexpr uint32_t PARTY_CLI_SEARCH_CHANGED_OTHER    = 0x8;   // flags, district, leader, sort value

struct PartyCliSearchListing {
    uint32_t id;
    uint32_t category;      // 0..4
    uint32_t flags;         // PARTY_CLI_SEARCH_FLAG_*
    uint32_t district;      // the district number
    uint32_t language;      // the district language
    uint32_t size;          // the party size
    uint32_t secondCount;
    wchar_t  message[PARTY_CLI_SEARCH_MESSAGE_CHARS];
    wchar_t  leader[PARTY_CLI_NAME_CHARS];
    uint32_t primary, secondary, level;   // the leader's professions and level
    uint32_t sortValue;
};
// UI_MSG_PARTY_SEARCH_CHANGED's record.
struct PartyCliSearchChangedMsg {
    const PartyCliSearchListing* listing;
    uint32_t                     flags;   // PARTY_CLI_SEARCH_CHANGED_*
};

// The own listing's id (0: none) and a listing by id (null: none).
uint32_t                     PartyCliSearchGetOwnId();
const PartyCliSearchListing* PartyCliSearchGetParty(uint32_t id);
// The listings one by one from *cursor 0, by ascending id; null after the
// last.
const PartyCliSearchListing* PartyCliSearchEnum(uint32_t* cursor);
uint32_t                     PartyCliSearchGetCount();
// The request marks of a listing (false for one not listed).
bool PartyCliSearchHasIncoming(uint32_t id);
bool PartyCliSearchHasOutgoing(uint32_t id);
// Forgets the listings and marks (PartyCliReset does too).
void PartyCliSearchReset();
// The receive side of rows 482-485 (PartyCliDispatch passes them on).
void PartyCliSearchDispatch(const void* record);

// The search requests, the leader's only: post the own listing (177
// {category, message of up to 31 characters, search id to ask to join or
// 0}), remove it (178), ask a listed party to join (179 {id}), refuse or
// withdraw a request (180 {id}) and change the own listing's category (181
// {category}). A category above 4, a message with control characters, an
// id not listed, the own listing asked to join and 178 or 181 without an
// own listing are refused (UI_MSG_PARTY_ERROR) and send nothing.
bool PartyCliSearchPost(uint32_t category, const wchar_t* message, uint32_t searchId);
bool PartyCliSearchRemove();
bool PartyCliSearchRequestJoin(uint32_t searchId);
bool PartyCliSearchRefuse(uint32_t searchId);
bool PartyCliSearchSetCategory(uint32_t category);
