// The guild client: the player's guild, its members, alliance, invitations,
// history and message of the day, the other guilds the server tells of, and
// the guild requests with the rank checks made before they are sent. Game
// thread; the state lasts one login (GuildCliReset).
//
// Ranks: 5 leader, 4 officer, 3 member, 2 guest, 1 pending member
// invitation, 0 none. Alliance kinds: 1 invited, 2 member, 3 head.
//
// The server's guild messages (GuildMsg.cpp) are read this way; the loopback
// game server speaks the same. Guild ids are the u16 of the rows; a guild key
// is 16 bytes. A cape is five bytes {background, pattern colour, emblem
// colour, pattern group, pattern} then the emblem (u16) and the overlay (u8).
//   281 {guild, key, kind, date}: an alliance entry (added, or its kind and
//       date change). The guild must be known (291/292) and the kind 1..3.
//   282 {key}: the alliance guild with that key leaves the alliance.
//   284 {}: the alliance is gone.
//   286 {points, faction}: the player's guild's faction (0 or 1) and points.
//   287 {}: the player's guild data are complete (UI_MSG_GUILD_READY).
//   288 {rank}: the player's rank (0..5).
//   289 {guild, standing}: a known guild's standing.
//   290 {date, text (64)}: a history event, appended.
//   291 {guild, key, name (32), tag (6), cape bytes, faction, emblem,
//       overlay, territory, standing, flags}: a guild the client is told of.
//   292 {guild, key, name (32), tag (6), cape bytes, faction, territory,
//       emblem, overlay, flags, standing, value A, value B, value C, rank}:
//       the player's own guild (the player's rank with it).
//   293 {guild, faction, points}: a known guild's faction.
//   294 {key, guild name (32), tag (6), inviter (20), minutes elapsed,
//       date, type}: an invitation (type 0 alliance, 1 guest, 2 member); one
//       with the key and type of a held one replaces it. An invitation keeps
//       its index while it is held; a new one takes the first free index.
//   295 {key, type}: that invitation is withdrawn.
//   296 {guild, territory}: a known guild's territory (0..6).
//   297 {guild, flags}: a known guild's flags.
//   298 {member name (20), character name (20), inviter (20), note (64),
//       minutes offline, date, status, reserved, rank}: a member of the
//       player's guild, added or (same member name, in any case) updated.
//   299 {name (20)}: a member known only by name (rank 3, offline); a name
//       already listed changes nothing.
//   300 {name (20)}: the member leaves the guild.
//   301 {name (20)}: the player's own member name.
//   302 {index, text (64)}: the guild's text number index (below
//       GUILD_TEXTS); an empty text clears it.
//   303 {which, value}: the player's guild's status value A (0), B (1) or
//       C (2).
//   305 {guild}: the guild whose hall the player is in (0: none).
//   306 {text (256), author (20)}: the message of the day.
//   308 {}: the player is in no guild any more: the guild data go
//       (UI_MSG_GUILD_LIST_RESET).
//   309 {transaction id, code}: the server's answer to a guild request.
//   311 {}: the guild data were refreshed (UI_MSG_GUILD_REFRESH).
//   285 {mission, faction, state, points, alliance name (32), tag (6), cape
//       bytes, emblem, overlay}: the alliance that controls a town (state 1)
//       or the town is no longer controlled (state 0; the rest is not read).
//       The mission must be in the mission table and be a contested town (a
//       non-zero faction threshold column); the faction 0, 1 or 4 (none).
//       At most GUILD_CLI_MAX_TOWNS towns are held.
//   307 {guild, mission}: a known guild's hall lies in that mission: one the
//       mission table makes a guild hall (region type 4), or 877 for none.
//   310 {balance}: the frontier world's faction balance.
// 285, 307 and 310 broadcast UI_MSG_GUILD_TOWNS_CHANGED when they change
// what the map shows. 283 and 304 are accepted with no effect. Names must be plain
// (1 to fields' length - 1 characters, no character below 0x20); texts may be
// empty but hold no control character. A row with a bad name, text, rank,
// kind, type, faction, territory, an unknown guild or member, or one past the
// tables' bounds (GUILD_CLI_MAX_*) is logged and dropped; nothing it carried
// is kept.
//
// The UI messages carry pointers into the client's records; they stay valid
// until the next guild message or request.
#pragma once
#include <cstdint>

#include "sk/const/ConstTabard.h"
#include "sk/guild/GuildCliInvite.h"

constexpr uint32_t GUILD_TEXTS = 3;
constexpr uint32_t GUILD_CLI_MAX_MEMBERS  = 1024;
constexpr uint32_t GUILD_CLI_MAX_GUILDS   = 256;
constexpr uint32_t GUILD_CLI_MAX_EVENTS   = 256;
constexpr uint32_t GUILD_CLI_MAX_INVITES  = 64;
constexpr uint32_t GUILD_CLI_MAX_TOWNS    = 64;
constexpr uint32_t GUILD_CLI_NO_MISSION   = 877;
constexpr uint32_t GUILD_CLI_NAME_CHARS   = 20;
constexpr uint32_t GUILD_CLI_TEXT_CHARS   = 64;
constexpr uint32_t GUILD_CLI_GUILD_NAME_CHARS = 32;
constexpr uint32_t GUILD_CLI_TAG_CHARS    = 6;
constexpr uint32_t GUILD_CLI_NOTE_CHARS   = 64;
constexpr uint32_t GUILD_CLI_MOTD_CHARS   = 256;
constexpr uint32_t GUILD_CLI_TERRITORY_NONE = 7;
constexpr uint32_t GUILD_CLI_FACTION_NONE   = 4;
constexpr uint32_t GUILD_CLI_CAPE_STANDING  = 20;   // a guild this high wears its cape
constexpr uint32_t GUILD_CLI_HALL_STANDING  = 40;   // ... and has a hall

enum : uint32_t {
    GUILD_RANK_NONE    = 0,
    GUILD_RANK_INVITED = 1,
    GUILD_RANK_GUEST   = 2,
    GUILD_RANK_MEMBER  = 3,
    GUILD_RANK_OFFICER = 4,
    GUILD_RANK_LEADER  = 5,
};
enum : uint32_t {
    GUILD_ALLIANCE_INVITED = 1,
    GUILD_ALLIANCE_MEMBER  = 2,
    GUILD_ALLIANCE_HEAD    = 3,
};

// The result code the client answers at once for a request the player's
// rank does not allow, and for an invitation index it does not hold.
constexpr uint32_t GUILD_RESULT_RANK           = 25;
constexpr uint32_t GUILD_RESULT_UNKNOWN_INVITE = 17;


struct GuildCliGuild {
    uint32_t    id;
    uint8_t     key[16];
    wchar_t     name[GUILD_CLI_GUILD_NAME_CHARS];
    wchar_t     tag[GUILD_CLI_TAG_CHARS];
    GuildTabard cape;
    uint32_t    standing;
    uint32_t    faction;     // 0, 1, or GUILD_CLI_FACTION_NONE
    uint32_t    points;
    uint32_t    territory;   // 0..6
    uint32_t    flags;
    uint32_t    values[3];   // status values A, B, C (own guild)
    uint32_t    hallMission; // the mission of its hall (GUILD_CLI_NO_MISSION: none)
};

struct GuildCliMember {
    wchar_t  memberName[GUILD_CLI_NAME_CHARS];
    wchar_t  characterName[GUILD_CLI_NAME_CHARS];
    wchar_t  inviter[GUILD_CLI_NAME_CHARS];
    wchar_t  note[GUILD_CLI_NOTE_CHARS];
    uint32_t minutesOffline;   // as received; 0: no time known
    uint32_t timeReceived;     // TimeGetMs when received
    uint32_t date;             // packed date joined (invited for ranks 1, 2)
    uint32_t rank;
    uint32_t status;           // 0 offline, 1..3 online states
    uint32_t memberId;         // from 1, never reused in a login
};

struct GuildCliAllianceEntry {
    uint32_t guild;
    uint32_t date;
    uint32_t kind;
};

struct GuildCliEvent {
    uint32_t date;
    wchar_t  text[GUILD_CLI_TEXT_CHARS];
};

// Payloads of the UI messages.
struct GuildCliGuildMsg {          // UI_MSG_GUILD_ADDED, UI_MSG_GUILD_UPDATED
    uint32_t             guild;
    const GuildCliGuild* record;
};
struct GuildCliJoinedMsg {         // UI_MSG_GUILD_CHANGED (the guild joined)
    const wchar_t*     name;
    const wchar_t*     tag;
    const GuildTabard* cape;       // null below GUILD_CLI_CAPE_STANDING
};
struct GuildCliMemberUpdatedMsg {  // UI_MSG_GUILD_MEMBER_UPDATED
    const GuildCliMember* record;
    uint32_t              previousTimeReceived;
    uint32_t              previousStatus;
};
struct GuildCliMotdMsg {           // UI_MSG_GUILD_MOTD_CHANGED
    const wchar_t* text;
    const wchar_t* author;
};
struct GuildCliPairMsg {           // {guild, standing}, {faction, points}, {id, code}
    uint32_t a;
    uint32_t b;
};

// --- Lifecycle and wiring -----------------------------------------------------------------------

// Forgets everything of the login (a new login; message 308 keeps the
// other guilds). Broadcasts nothing.
void GuildCliReset();
// The receive side of one decoded guild message (the record's code first).
uint32_t GuildCliDispatch(const void* record, void* param);
// Where requests go (null: logged and dropped) and UI messages are broadcast.
void GuildCliSetSendProc(void (*send)(uint32_t bytes, const void* record));
void GuildCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param));
// Called after the members' names changed (null: nothing).
void GuildCliSetNamesChangedProc(void (*proc)());

// --- The player and the own guild ---------------------------------------------------------------

uint32_t       GuildCliGetPlayerGuild();   // 0: none
uint32_t       GuildCliGetPlayerRank();
bool           GuildCliIsLeader();
bool           GuildCliIsDataReady();
// The player's member name (null when not told).
const wchar_t* GuildCliGetPlayerMemberName();
const wchar_t* GuildCliGetLocalMemberName();
// The message of the day and its author (empty texts when none).
const wchar_t* GuildCliGetMotd();
const wchar_t* GuildCliGetMotdAuthor();
// One of the guild's texts (index below GUILD_TEXTS), null when not set.
const wchar_t* GuildCliGetGuildText(uint32_t index);
// The history events in arrival order; null past the last.
const GuildCliEvent* GuildCliGetEvent(uint32_t index);

// --- Guilds (id 0 = the own guild) --------------------------------------------------------------

const GuildCliGuild* GuildCliGetGuild(uint32_t guild);   // null when not held
const wchar_t*       GuildCliGetGuildName(uint32_t guild);
const wchar_t*       GuildCliGetGuildTag(uint32_t guild);
// The cape, null when the guild is not held or its standing is below
// GUILD_CLI_CAPE_STANDING.
const GuildTabard*   GuildCliGetGuildCape(uint32_t guild);
uint32_t             GuildCliGetGuildStanding(uint32_t guild);
uint32_t             GuildCliGetGuildTerritory(uint32_t guild);   // 7 when not held
void                 GuildCliGetGuildFaction(uint32_t guild, uint32_t* faction, uint32_t* points);
uint32_t             GuildCliGetGuildValueA(uint32_t guild);
uint32_t             GuildCliGetGuildValueB(uint32_t guild);
uint32_t             GuildCliGetGuildValueC(uint32_t guild);
bool                 GuildCliTestGuildFlag2(uint32_t guild);
// The names of the guilds held, from *cursor 0; null after the last.
const wchar_t*       GuildCliEnumNames(uint32_t* cursor);
// The guild whose hall the player is in (0: none).
uint32_t             GuildCliGetHallGuild();

// The own guild's key: what asks to travel to its hall (zero without one).
struct GuildTravelTarget {
    uint32_t words[4];
};
static_assert(sizeof(GuildTravelTarget) == 16, "four words");
GuildTravelTarget GuildCliGetTravelTarget();

// --- The alliance ------------------------------------------------------------------------------

// The next entry after entry (null: the first); null after the last.
const GuildCliAllianceEntry* GuildCliAllianceNext(const GuildCliAllianceEntry* entry);
// The alliance's guilds from *cursor 0 (0 after the last).
uint32_t       GuildCliEnumAllianceGuilds(uint32_t* cursor);
uint32_t       GuildCliGetAllianceGuild();              // the head, 0: none
uint32_t       GuildCliGetAllianceKind(uint32_t guild);  // 0: not listed
const uint8_t* GuildCliGetAllianceTravelTarget(uint32_t guild);
// The head's faction and the points of the alliance's guilds (kind above
// 1) of that faction; (4, 0) without an alliance.
void           GuildCliGetAllianceFaction(uint32_t* faction, uint32_t* points);

// --- Members -----------------------------------------------------------------------------------

const GuildCliMember* GuildCliGetMember(uint32_t memberId);
// The next member after cursor (null: the first); null after the last.
const GuildCliMember* GuildCliMemberNext(const GuildCliMember* cursor);
// The members' character names one by one from *cursor 0; null after the last.
const wchar_t*        GuildCliNextMemberName(uint32_t* cursor);
uint32_t              GuildCliCountFullMembers();   // ranks 3 to 5

// --- Invitations -------------------------------------------------------------------------------

const GuildCliInvite* GuildCliGetInvite(uint32_t index);
const GuildCliInvite* GuildCliInviteNext(uint32_t* cursor);
uint32_t              GuildCliGetInviteCount(uint32_t inviteType);
const uint8_t*        GuildCliGetInviteGuildKey(uint32_t index);

// --- Requests ----------------------------------------------------------------------------------
// Each sends its guild message with the transaction id, names and texts cut
// to their fields. One the player's rank does not allow sends nothing and
// broadcasts UI_MSG_GUILD_TRANSACTION_RESULT {id, GUILD_RESULT_RANK} at once.

void GuildCliRequest186(const wchar_t* member, uint32_t id);   // rank 5
void GuildCliRequest187(const wchar_t* member, uint32_t id);   // rank 5
void GuildCliInviteAlliance(const wchar_t* guildName, uint32_t id);   // rank 5
void GuildCliInviteGuest(const wchar_t* name, uint32_t id);    // rank 4 or more
void GuildCliInviteMember(const wchar_t* name, uint32_t id);   // rank 4 or more
// An index not held answers {id, GUILD_RESULT_UNKNOWN_INVITE}.
void GuildCliAcceptInvite(uint32_t index, uint32_t id);
void GuildCliDeclineInvite(uint32_t index, uint32_t id);
void GuildCliRequest191(const wchar_t* member, uint32_t id);   // rank 4 or more
void GuildCliRemoveAllianceGuild(uint32_t guild, uint32_t id); // rank 5
void GuildCliRequest193(const wchar_t* member, uint32_t id);   // rank 4 or more
void GuildCliLeaveGuild(uint32_t id);
// Sends nothing when the own guild heads the alliance: the request is
// answered {id, GUILD_RESULT_RANK} at once.
void GuildCliLeaveAlliance(uint32_t id);
void GuildCliRequest196(const wchar_t* member, uint32_t id);   // rank 4 or more
void GuildCliSetMotd(const wchar_t* text, uint32_t id);        // rank 4 or more
void GuildCliCancelAllianceInvite(const wchar_t* guildName, uint32_t id);   // rank 4 or more
void GuildCliCancelMemberInvite(const wchar_t* name, uint32_t id);          // rank 4 or more

// --- Towns of the frontier world --------------------------------------------------------------

// The alliance that controls a town: its name and tag, its faction (0 or 1;
// any other value names none), its points, its cape and its emblem index
// (below 172). The pointers are the client's, valid like the UI messages'.
struct GuildTownController {
    const wchar_t*     allianceName;
    const wchar_t*     allianceTag;
    uint32_t           faction;
    uint32_t           points;
    const GuildTabard* cape;
    uint32_t           emblem;
};
// The frontier world's faction balance (0 until told), compared with a
// contested town's threshold.
uint32_t GuildCliGetFactionBalance();
// False (and *out untouched) when no alliance controls the mission.
bool     GuildCliGetTownController(uint32_t mission, GuildTownController* out);
// The mission of the own guild's hall (GUILD_CLI_NO_MISSION: none, or no
// guild).
uint32_t GuildCliGetGuildHallMission();
