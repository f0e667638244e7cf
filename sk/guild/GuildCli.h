// The guild client, as far as the interface reads it: the player's guild's
// members and texts. Game thread.
//
// The server's guild messages are read this way for them (the loopback
// game server speaks the same); the others are accepted with no effect:
//   299 {name (20)}: a member of the player's guild (a second 299 for a
//       name already listed, in any case, changes nothing).
//   300 {name (20)}: the member leaves the guild.
//   302 {index, text (64)}: the guild's text number index (below
//       GUILD_TEXTS); an empty text clears it.
//   308 {}: the player is in no guild any more: members and texts go.
// Names and texts must be plain (no character below 0x20, names 1 to 19
// characters); a bad one, a text index of GUILD_TEXTS or more, a 300 for a
// name not listed and a 299 beyond GUILD_CLI_MAX_MEMBERS members are logged
// and dropped.
#pragma once
#include <cstdint>

constexpr uint32_t GUILD_TEXTS = 3;
constexpr uint32_t GUILD_CLI_MAX_MEMBERS = 1024;
constexpr uint32_t GUILD_CLI_NAME_CHARS  = 20;
constexpr uint32_t GUILD_CLI_TEXT_CHARS  = 64;

// One of the player's guild's texts (index below GUILD_TEXTS) as a literal
// text, or null when it is not set.
const wchar_t* GuildCliGetGuildText(uint32_t index);

// The guild members' names one by one from *cursor 0; null after the last.
const wchar_t* GuildCliNextMemberName(uint32_t* cursor);
// Called after the members changed (null: nothing).
void GuildCliSetNamesChangedProc(void (*proc)());
// Forgets the members and texts (a new login; message 308).
void GuildCliReset();

// The receive side of one decoded guild message (the record's code first).
uint32_t GuildCliDispatch(const void* record, void* param);

// The player's guild (0: none) and a guild's cape record (a
// CompositeCapeRecord; null: none). The guild list is not kept yet: the
// product answers none.
uint32_t    GuildCliGetPlayerGuild();
const void* GuildCliGetGuildCape(uint32_t guild);
// A guild's standing (0: none or unknown); UI_MSG_GUILD_STANDING_CHANGED
// {guild, standing} follows a change.
uint32_t    GuildCliGetGuildStanding(uint32_t guild);

// The frontier world's faction balance, compared with a contested town's
// threshold, and the alliance that controls a town: its name and tag, its
// faction (0 or 1; any other value names none), its points and its cape
// record (a CompositeCapeRecord). The factions are not kept yet: the product
// answers a balance of 0 and no controller.
struct GuildTownController {
    const wchar_t* allianceName;
    const wchar_t* allianceTag;
    uint32_t       faction;
    uint32_t       points;
    const void*    cape;
    uint32_t       emblem;   // the alliance's emblem index
};
uint32_t GuildCliGetFactionBalance();
// The guild's hall (877: none) and the 16-byte record that asks to travel
// there. Not kept yet: the product answers no hall.
uint32_t GuildCliGetGuildHallMission();
struct GuildTravelTarget {
    uint32_t words[4];
};
static_assert(sizeof(GuildTravelTarget) == 16, "four words");
GuildTravelTarget GuildCliGetTravelTarget();
// False when no alliance controls the mission.
bool     GuildCliGetTownController(uint32_t mission, GuildTownController* out);
// The guild whose hall the player is in (0: none) and a guild's tag (null
// when not known). Not kept yet: the product answers none.
uint32_t       GuildCliGetHallGuild();
const wchar_t* GuildCliGetGuildTag(uint32_t guild);
