// The mission client: the account and character the interface plays, play
// and travel requests, joining the game server and the map instance it
// hands out, leaving it, and reconnecting to a game. Game thread.
//
// Play road: a play request asks the login server to travel (its result is
// network event 29, with the game server's address); the client then joins
// that address (the network client connects on its client port; event 30)
// and broadcasts
// UI_MSG_PLAY_RESULT {0, address, 0} and UI_MSG_LOADING_START; a failure of
// either step broadcasts UI_MSG_PLAY_RESULT with its code. The game server
// then names the instance (mission message 414) and the map to load (425),
// which is broadcast as UI_MSG_MAP_LOAD. When the game-server connection
// closes (event 31), the character client's context is reset and
// UI_MSG_GAME_LEFT {code} broadcast.
//
// The two mission rows read here (the other rows carry no meaning for this
// client yet):
//   414 instance: u32/5 map word, u16 mission, u8 map kind (0 outpost,
//       1 game map, 2 none), u32 player id, u8 player flags (bit 0 observer,
//       bit 1 PvP flagged), u8 district;
//   425 map load: u32/5 map file id, u16 mission, u8 map kind, u32 player
//       id, u8 player flags, u8 district, u32 music word, u32x2/1 start x, y,
//       u16 start yaw (1/65536 turns), u8 start plane, u8 load flags, str20
//       district name, blk8 (unused).
// Server values are outside input: a map kind above 2 reads as none, a
// player id with class bits or beyond 4095 as none, a map file id that no
// pseudo path can hold loads no map.
#pragma once
#include "base/os/win32/exe/ExeAddr.h"
#include "sk/const/ConstTabard.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t MISSION_NONE         = 877;
constexpr uint32_t MISSION_MAP_NONE     = 2;
constexpr uint32_t MISSION_MAX_PLAYER_ID = 0x1000;
// The flag word's column in a mission's client data row
// (ConstMissionGetClientData): the fifth word, after the region type's
// third. MissionCliGetMissionFlags answers it for the current mission; the
// agent view, which cannot see this header, reads the same word.
constexpr uint32_t MISSION_CLIENT_DATA_FLAGS = 4;
// The region type's and the world's columns of the same row (the world map's
// world, 0..8; a larger value reads as none, MISSION_WORLD_NONE).
constexpr uint32_t MISSION_CLIENT_DATA_REGION_TYPE = 2;
constexpr uint32_t MISSION_CLIENT_DATA_WORLD       = 10;
constexpr uint32_t MISSION_WORLD_NONE              = 9;
// The column of the map's name text id: the row's 30th word.
constexpr uint32_t MISSION_CLIENT_DATA_NAME_TEXT = 29;

// UI_MSG_PLAY_RESULT's record.
struct MissionPlayResult {
    uint32_t      code;
    ExeAddrRecord address;
    uint32_t      flag;
};
static_assert(sizeof(MissionPlayResult) == 32, "play result record");

// UI_MSG_MAP_LOAD's record; the interface writes its result (0 loaded).
struct MissionMapLoad {
    const wchar_t* fileName;   // the archive pseudo path of the map file (kept until the next load)
    uint32_t       mapWord;
    uint32_t       music;
    float          startX, startY;
    float          yaw;        // radians
    uint32_t       flags;
    uint32_t*      result;
};

void           MissionCliStartup();
void           MissionCliShutdown();
// The account name (e-mail) shown and sent with requests; never null.
void           MissionCliSetAccountName(const wchar_t* name);
const wchar_t* MissionCliGetAccountName();
// The character the next play request is for.
void           MissionCliSetCharacter(const uint8_t guid[16], const wchar_t* name);
const wchar_t* MissionCliGetCharacterName();
// The guid of that character (all zero for none).
void           MissionCliGetCharacterGuid(uint8_t guid[16]);
// Character creation begins: the login server is asked for a creation game
// (game type MISSION_GAME_TYPE_CHAR_CREATE); once joined, UI_MSG_CHAR_CREATE_START
// is broadcast instead of a map's loading, and the game counts as no game
// (MissionCliIsInGame false) so that playing the new character travels.
constexpr uint32_t MISSION_GAME_TYPE_CHAR_CREATE = 6;
void           MissionCliPrepareCharCreate(uint32_t pvp);
void           MissionCliResetAccessCache();
// The player id of the player in the current map instance; 0 outside one.
uint32_t       MissionCliGetPlayerId();
// The player's instance is run by a game master.
bool           MissionCliIsGameMaster();
// The text and the audio language the mission client asks the game server
// for (ids 0..10).
void           MissionCliSetTextLanguage(uint32_t language);
void           MissionCliSetAudioLanguage(uint32_t language);
void           MissionCliQueryFlags();

// Reconnecting to the game the current character was in.
bool MissionCliCanReconnect(const uint8_t guid[16]);
void MissionCliForgetReconnect();
// False when no request was made.
bool MissionCliReconnect();

// Play and travel.
void     MissionCliCancelPlay();
void     MissionCliRetryPlay();
bool     MissionCliIsInGame();
bool     MissionCliIsLeaving();
// The player observes a match, or is flagged for player-versus-player.
bool     MissionCliIsObserving();
// Bit 2 (value 4) of the instance's player flags: map clicks may teleport.
bool     MissionCliIsPlayerFlag2();
// The current map lets chat use every character class.
bool     MissionCliIsTextUnrestricted();
bool     MissionCliIsPvpFlagged();
// The current mission belongs to chapter 5.
bool     MissionCliIsChapterFive();
uint32_t MissionCliGetPlayerMission();
// The district the player is in: its language (18 none) and number (with
// MissionCliGetMission below, the place the player is in).
uint32_t MissionCliGetDistrictLanguage();
uint32_t MissionCliGetDistrictInstance();
uint32_t MissionCliGetGameType(uint32_t mission, uint32_t flag);
// The client data type of a mission (21: not a travel destination).
uint32_t MissionCliGetClientDataType(uint32_t mission);
void     MissionCliSendTravelGuid(const uint8_t target[16], uint32_t flag);
void     MissionCliSendTravelMission(uint32_t mission, int32_t territory, uint32_t district, int32_t language,
                                     uint32_t flag);
void     MissionCliSendTravelBack(uint32_t flag);
void     MissionCliRedirectMission(uint32_t gameType, uint32_t mission, int32_t territory, uint32_t district,
                                   int32_t language);
void     MissionCliPlayGameType(uint32_t gameType, const uint8_t target[16]);

// The address of the game server of the current game (all zero for none).
void MissionCliGetGameServerAddress(uint8_t address[24]);
// The game server's time of day (100 ns units since 1601, UTC). The game
// servers keep UTC and send no clock of their own, so this is the program's
// UTC clock; what sets it apart from the local time is the zone it is shown in.
uint64_t MissionCliGetServerTime();

// The current map instance: map kind (0 outpost, 1 game map, 2 none), its
// mission (877 none), the parties of a team (0 past the last; see below), and the
// account's access masks (bit n: chapter n), computed once per account.
uint32_t MissionCliGetMap();
uint32_t MissionCliGetMission();
uint32_t MissionCliTeamGetParty(uint32_t team, uint32_t index);
// The teams of the current game and their parties, from row 435 {u16
// party id, u8 team id, u8 team colour id, u8 territory, u8, u8, u16, u8
// (unused), u32 rating, u32 standing, str32 name (literal), str6 tag
// (unused)}: a row adds the party or replaces what is known of it, and the
// parties end with the game. A row with party 0, a team of 0 or above
// MISSION_TEAMS_MAX, a colour above MISSION_TEAM_COLOR_MAX, a name that is
// empty or holds control characters, or a new party beyond
// MISSION_TEAM_PARTIES_MAX is dropped with a log line; a territory above 7
// reads as none. The team ids are appended to *teams in the order their
// first party came; a
// party's display name (coded; null when the game names no such party),
// rating number (0 none), standing (0 none), territory (7 none), guild cape
// record (null none) and team colour id (0 none).
constexpr uint32_t MISSION_TERRITORY_NONE = 7;
constexpr uint32_t MISSION_TEAMS_MAX = 8, MISSION_TEAM_COLOR_MAX = 7, MISSION_TEAM_PARTIES_MAX = 32;
void           MissionCliEnumTeams(std::vector<uint32_t>* teams);
const wchar_t* MissionCliTeamPartyGetName(uint32_t party);
uint32_t       MissionCliTeamPartyGetRating(uint32_t party);
uint32_t       MissionCliTeamPartyGetStanding(uint32_t party);
uint32_t       MissionCliTeamPartyGetTerritory(uint32_t party);
const GuildTabard* MissionCliTeamPartyGetCape(uint32_t party);   // the party's guild tabard, null: none
uint32_t       MissionCliTeamPartyGetTeam(uint32_t party);
// The teams' parties a test plays with (copied; null or 0 clears them).
struct MissionCliTeamPartyForTest {
    uint32_t       team, party;
    const wchar_t* name;   // coded
    uint32_t       rating, standing, territory, colorId;
};
void MissionCliSetTeamsForTest(const MissionCliTeamPartyForTest* parties, uint32_t count);
// The tournaments the game server announces, from rows 374 and 377 {u32
// tournament id, u8 type (0 or 1), u32 name text id, u32 description text
// id (100298: none), u32 start, u32 end and u32 third time (seconds since
// 2001-01-01), u32 (unused), u8 round count, u8 round kind, u8 current
// round, u8 ticket type, u8 period (0..5), u16 instance count, u16 first
// and u16 second size number, u16 extra count, u16 ticket count, then u32,
// u8, u8, u32, u8 (unused)}: 374 lists the tournament or replaces what is
// known of it, 377 changes a listed one; 375 {u32 tournament id}: the
// tournament is gone. Each change broadcasts UI_MSG_TOURNAMENTS_CHANGED (no
// payload); the tournaments end with the game. A row with tournament 0 or
// an id of MISSION_TOURNAMENT_IDS or more, a type above 1, a ticket type of
// MISSION_TICKET_TYPES or more, a period above 5, more than
// MISSION_TOURNAMENT_INSTANCES_MAX instances, a new tournament beyond
// MISSION_TOURNAMENTS_MAX, or a 377 or 375 for a tournament not listed is
// dropped with a log line. The parties of an instance follow below.
constexpr uint32_t MISSION_TOURNAMENT_IDS = 4096, MISSION_TOURNAMENTS_MAX = 64;
constexpr uint32_t MISSION_TOURNAMENT_INSTANCES_MAX = 256, MISSION_TICKET_TYPES = 32;
constexpr uint32_t MISSION_TOURNAMENT_PERIOD_MAX = 5;
struct MissionCliTournament {
    uint32_t id;
    uint32_t type;              // 0 or 1
    uint32_t nameText;
    uint32_t descriptionText;   // 100298: none
    uint32_t startTime, endTime, thirdTime;
    uint32_t roundCount, roundKind, currentRound;
    uint32_t instanceCount;
    uint32_t sizes[2];
    uint32_t extraCount;
    uint32_t ticketCount;
    uint32_t ticketType;        // below MISSION_TICKET_TYPES
    uint32_t period;            // 0..MISSION_TOURNAMENT_PERIOD_MAX
};
static_assert(sizeof(MissionCliTournament) == 68, "seventeen words");
// A tournament by id (null: none listed), the listed ones one by one from
// *cursor 0 in the order they came (null after the last), and their count.
// A record stays valid until the next tournament row.
const MissionCliTournament* MissionCliTournamentGet(uint32_t tournament);
const MissionCliTournament* MissionCliTournamentEnum(uint32_t* cursor);
uint32_t                    MissionCliTournamentGetCount();
// Feats: the ranked lists the game server keeps for a feat class (below
// MISSION_FEAT_CLASSES) and a category (below MISSION_FEAT_CATEGORIES).
// MissionCliFeatRequest answers at once (UI_MSG_FEAT_LIST_READY {class,
// category}) when the list is cached and younger than MISSION_FEAT_CACHE_MS,
// else sends message 147 {u16 class, u8 category}. The answer, in this
// client's reading of rows 404, 433, 386 and 432:
//   404 {u16 class, u16 category, u32 entries}  a list begins
//   433 {u16 position, u32 score, u32 flags (bit 0: the entry has details),
//        str20 name}                             the next entry of that list
//   386 {str20 member}                           a member of the last entry
//   432 {u32 key}                                the list ends (key = class
//        << 8 | category): it replaces the cached one, is time-stamped and
//        UI_MSG_FEAT_LIST_READY is broadcast
// A class of 13 or more, a category of 3 or more, more than
// MISSION_FEAT_ENTRIES_MAX entries (announced or sent), an entry or member
// without a list begun, a name that is no plain text, a ninth member, or an
// end whose key is not the list's is dropped with a log line (a dropped entry
// or member drops the list being built). Lists end with the game.
constexpr uint32_t MISSION_FEAT_CLASSES = 13, MISSION_FEAT_CATEGORIES = 3, MISSION_FEAT_MEMBERS = 8;
constexpr uint32_t MISSION_FEAT_ENTRIES_MAX = 100, MISSION_FEAT_CACHE_MS = 60000, MISSION_FEAT_NAME_CHARS = 20;
struct MissionCliFeat {
    uint32_t     featClass, hasDetail, category, position, score;
    std::wstring name;
    uint32_t     memberCount;
    std::wstring members[MISSION_FEAT_MEMBERS];
};
struct MissionFeatListReady {
    uint32_t featClass, category;
};
void MissionCliFeatRequest(uint32_t featClass, uint32_t category);
// The index-th entry of a cached list (null past its end or for no list);
// the entry of a rank position. Valid until the next feat row.
const MissionCliFeat* MissionCliFeatGet(uint32_t featClass, uint32_t category, uint32_t index);
const MissionCliFeat* MissionCliFeatFind(uint32_t featClass, uint32_t category, uint32_t position);
// Test seam: the cache's clock in ms (null: the real clock); 147 goes where
// the mission client's other requests go (MissionCliSetSendForTest).
void MissionCliFeatSetClockForTest(uint32_t (*now)());

// The tournaments a test plays with, checked as the rows are (null or 0
// clears them); no broadcast.
void MissionCliSetTournamentsForTest(const MissionCliTournament* tournaments, uint32_t count);

// The parties of a tournament instance, asked for with message 157
// {u32 tournament id, u16 instance, u8 0} and answered in this reading:
//   378 {u32 tournament id, u16 instance, u8 party count, str64 (unused)}:
//       the answer begins; the parties follow one 381 each, in order;
//   381 {u16 index, str64 name, str6 tag, u16 opponent index (0xFFFF none),
//       u8 x4 then u16 x2: the first group of six counters, the same again:
//       the second group, u32 seed number (0 none), u32 active flag, u32
//       state (1..13; any other reads as 0), u8 (unused)}: the next party of the begun answer;
//   379 {u32 tournament id, u16 instance}: the answer is complete: its
//       parties replace the instance's (positions 1.. in arrival order) and
//       UI_MSG_TOURNAMENT_INSTANCE_CHANGED {tournament id, instance} is
//       broadcast;
//   380 {u32 tournament id, u16 instance (0: none), u8 (unused), str64
//       (unused)}: the instance of the player's own entry in the tournament;
//   376 {u32 tournament id}: the tournament's parties are forgotten (its
//       instances are drawn anew).
// 380 and 376 broadcast UI_MSG_TOURNAMENTS_CHANGED. A row for a tournament
// not listed, an instance of 0 or beyond its instance count, a count above
// MISSION_TOURNAMENT_PARTIES_MAX, a 381 out of order or without an answer
// begun, a 379 that ends no answer or one with fewer parties than begun is
// dropped with a log line (the instance keeps what it had); an opponent
// index that names no other party of the answer reads as none, logged. At
// most MISSION_TOURNAMENT_INSTANCES_KEPT instances are kept (the oldest goes).
// A tournament gone from the list (375) takes its instances and own entry.
constexpr uint32_t MISSION_TOURNAMENT_PARTIES_MAX = 128, MISSION_TOURNAMENT_INSTANCES_KEPT = 32;
constexpr uint32_t MISSION_TOURNAMENT_PARTY_NAME_CHARS = 64, MISSION_TOURNAMENT_PARTY_TAG_CHARS = 6;
constexpr uint32_t MISSION_TOURNAMENT_PARTY_STATE_MAX = 13;
struct MissionCliTournamentParty {
    wchar_t  name[MISSION_TOURNAMENT_PARTY_NAME_CHARS + 1];
    wchar_t  tag[MISSION_TOURNAMENT_PARTY_TAG_CHARS + 1];   // empty: none
    int32_t  opponent;                                       // index in the instance, -1 none
    uint32_t counters[2][6];
    uint32_t seed, active, position, state;
};
// The index-th party of the instance (null past the last, or for an
// instance never answered); valid until the next tournament row.
const MissionCliTournamentParty* MissionCliTournamentGetParty(uint32_t tournament, uint32_t instance, uint32_t index);
uint32_t MissionCliTournamentGetPartyCount(uint32_t tournament, uint32_t instance);
// The instance of the player's own entry in the tournament; 0 for none.
uint32_t MissionCliTournamentGetOwnInstance(uint32_t tournament);
// Asks for the instance's parties (message 157); nothing for tournament 0
// or instance 0.
void     MissionCliTournamentRequestInstance(uint32_t tournament, uint32_t instance);
// The parties a test plays with: they replace the instance's (positions
// numbered as an answer would), no broadcast; and the own instance.
void MissionCliSetTournamentPartiesForTest(uint32_t tournament, uint32_t instance,
                                           const MissionCliTournamentParty* parties, uint32_t count);
void MissionCliSetTournamentOwnInstanceForTest(uint32_t tournament, uint32_t instance);

// The observable games the game server lists, asked for with message 150
// (no fields) and answered with row 411 {u32 byte count, bytes}: the games
// one after another, each a head of seven u32 {game key (0 none), mission,
// minutes it has run, kind (0-9), event (0 none, 1-24, 100-102), unused,
// team count (1 or 2)} followed by that many teams of 80 bytes {u32 colour
// id (0 none), u32 unused, u32 has cape, 28 bytes of cape, 20 UTF-16 units of
// name}. The row replaces the table (at most MISSION_OBSERVE_GAMES games) and
// broadcasts UI_MSG_OBSERVE_LIST_UPDATED. A row whose bytes end inside a
// game, or hold a key of 0, a repeated key, a team count outside 1..2 or a
// name with control characters, is dropped whole with a log line (the table
// keeps what it had); a kind of 10 or more is kept (its category is the
// last, "other") and logged.
constexpr uint32_t MISSION_OBSERVE_GAMES = 64, MISSION_OBSERVE_NAME_CHARS = 20;
constexpr uint32_t MISSION_OBSERVE_REQUEST_MS = 15000;
struct MissionCliObserveTeam {
    uint32_t colorId;
    uint32_t unused;
    uint32_t hasCape;
    uint8_t  cape[28];
    wchar_t  name[MISSION_OBSERVE_NAME_CHARS + 1];   // literal
};
struct MissionCliObserveRecord {
    uint32_t              key, mission, minutes, kind, event, unused, teamCount;
    MissionCliObserveTeam teams[2];
};
uint32_t                     MissionCliObserveGetCount();
// By index (null past the last) and by key (null for none); valid until the
// next list.
const MissionCliObserveRecord* MissionCliObserveGetGame(uint32_t index);
const MissionCliObserveRecord* MissionCliObserveFindGame(uint32_t key);
// Sends message 150 unless the last one went less than
// MISSION_OBSERVE_REQUEST_MS ago; then broadcasts UI_MSG_OBSERVE_LIST_UPDATED
// at once instead.
void MissionCliObserveRequestList();
// Sends message 148 {u32 key} for a listed game; a key not listed is logged
// and not sent.
void MissionCliObserveGame(uint32_t key);
// The games a test plays with (copied; no broadcast); null also forgets
// the request clock (the next request is sent).
void MissionCliSetObserveGamesForTest(const MissionCliObserveRecord* games, uint32_t count);
// Test seam: the mission client's requests go to proc (null: the game
// server again).
typedef void (*MissionSendProc)(const void* record, uint32_t bytes);
void MissionCliSetSendForTest(MissionSendProc proc);
uint32_t MissionCliGetPvpAccess();
uint32_t MissionCliGetPvmAccess();
// The PvM chapter bits the account's content words grant (bit n: chapter
// n), without the all-content word's widening to every bit.
uint32_t MissionCliGetPvmAccessBase();
// The current mission's flags: the flag word of its constant row (0 for no
// mission).
uint32_t MissionCliGetMissionFlags();
// The current mission's region type (0 for no mission) and world
// (MISSION_WORLD_NONE for no mission).
uint32_t MissionCliGetRegionType();
uint32_t MissionCliGetMissionWorld();
// Character creation on the game server: message 145 {name (20 units),
// appearance word, second word}. The answers are broadcast:
// UI_MSG_CHAR_CREATE_SUCCEEDED (a MissionCharCreated, valid during the
// broadcast; the summary size is the server's and may exceed what a
// character record holds) and UI_MSG_CHAR_CREATE_FAILED (u32 error code).
struct MissionCreateRecord {
    uint32_t code;
    uint16_t name[20];
    uint32_t words[2];
};
static_assert(sizeof(MissionCreateRecord) == 52, "message 145 record");
struct MissionCharCreated {
    uint8_t        guid[16];
    wchar_t        name[21];
    uint32_t       mission;
    uint32_t       summaryBytes;
    const uint8_t* summary;
};
void MissionCliCreateCharacter(const wchar_t* name, const uint32_t words[2]);

// Mission progress entries, which the game server defines: row 421 sets
// entry {u8 index, str122 coded label, str122 coded tooltip (empty: none),
// u8 fill kind, u32 fill speed (float bits: the bar's share per second),
// u32 value (float bits, 0..1), u32 fill colour, u32 border colour}, adding
// it (UI_MSG_MISSION_PROGRESS_ADDED) or changing it
// (UI_MSG_MISSION_PROGRESS_CHANGED); row 422 {u8 index} removes it
// (UI_MSG_MISSION_PROGRESS_REMOVED). Each message's payload is the index
// (the value itself). A row with an index of MISSION_PROGRESS_ENTRIES or
// more, without a label, or with a value or speed that is not a finite
// number is dropped with a log line. The entries end with the game.
constexpr uint32_t MISSION_PROGRESS_ENTRIES = 16;
struct MissionCliProgress {
    uint32_t       index;
    const wchar_t* label;     // coded, never null for an entry
    const wchar_t* tooltip;   // coded, or null
    uint32_t       fillKind;
    float          speed;
    float          value;
    uint32_t       fillColor, borderColor;
};
// True and the entry (its texts valid until the entry next changes); false
// and a zeroed record when there is no such entry.
bool MissionCliGetProgress(uint32_t index, MissionCliProgress* out);

// The match displays, from rows read as pinned here (the game server's
// values are outside input; a row that breaks a rule is dropped with a log
// line):
//   427 score box {u8 box id (below MISSION_SCORE_BOXES), u8 flags
//       (UI_SCORE_BOX_*, no other bit), u32 (passed on unread), str122 coded
//       label, u32 label colour, str122 coded value, u32 value colour, u8
//       icon (0..10, 14, 16, 17; any other reads as none), u8 team colour
//       (above MISSION_TEAM_COLOR_MAX reads as none)}: broadcast as
//       UI_MSG_SCORE_BOX_SET {box id, record} (texts valid during it);
//   428 {u8 box id}: the box goes (UI_MSG_SCORE_BOX_REMOVED {box id});
//   429 {u8 box id, u32 ms}: the box's clock has run that long and runs on;
//   430 {u8 box id, u32 ms}: the box's clock counts down to that limit (0
//       none); 428-430 for a box not set are dropped;
//   391 {u32 ms}: the mission clock reads that and runs on; 388 {}: it stops
//       and its line goes (UI_MSG_MISSION_CLOCK_REMOVED);
//   392 {str122 coded text, u8 flags (bit 0 tooltip look, bit 1 no running
//       clock, no other bit)}: the clock's line (UI_MSG_MISSION_CLOCK_CHANGED);
//   390 {str122 coded text, u8 flags (UI_MISSION_LINE_*, no other bit), u32
//       value, u32 seconds (at most MISSION_LINE_SECONDS_MAX)}: the status
//       line (UI_MSG_MISSION_STATUS_LINE; an empty text removes it).
// They end with the game.
constexpr uint32_t MISSION_SCORE_BOXES = 8;
constexpr uint32_t MISSION_LINE_SECONDS_MAX = 359999;
// The mission clock in milliseconds (0 while none runs).
uint32_t MissionCliGetClockMs();
// A score box the game server set (false: none), as UI_MSG_SCORE_BOX_SET
// carried it; its texts stay valid until the box next changes. The score
// boxes' display, made after the rows came, starts from these.
struct UiMsgScoreBoxSet;
bool     MissionCliScoreBoxGet(uint32_t boxId, UiMsgScoreBoxSet* out);
// A score box's clock in milliseconds: 0 without its clock flag or before
// row 429 started it; the time elapsed, or with a limit the time left (0
// once passed).
uint32_t MissionCliScoreGetClock(uint32_t boxId);

// Leaves the current game: the game server is told (message 9) and the
// connection closes; the rest follows the closure.
void     MissionCliLeaveGame();

// Test seam: the interface broadcasts go to proc (null: the frames again).
typedef void (*MissionBroadcastProc)(uint32_t msgId, void* param);
void MissionCliSetBroadcastForTest(MissionBroadcastProc proc);
// Test seam: the account's PvM access mask, until MissionCliResetAccessCache.
void MissionCliSetPvmAccessForTest(uint32_t mask);
