// The guild client's state, its reading of the server's guild messages and
// its requests (GuildCli.h).
#include "sk/guild/GuildCli.h"

#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "sk/const/Const.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds what the server has told this login about guilds, members, alliance, invitations and
// towns, and sends the player's guild requests. GuildCliDispatch hands each record to a reader
// that checks the fields, stores them in s_login and then broadcasts the change, so a listener
// that calls a getter sees the new state. Requests go the other way: a local rank or invitation
// check, then a byte record passed to s_send. They do not change s_login themselves; the state
// moves when the server's records come back. Guild id 0 means the player's own guild in the
// lookups built on FindGuild.
constexpr uint32_t TERRITORIES = 7;
constexpr uint32_t RANKS       = 6;
constexpr uint32_t INVITE_TYPES = 3;
// Columns of a mission's client data row, and the region type of a hall.
constexpr uint32_t MISSION_REGION_TYPE       = 2;
// A nonzero value in this column makes a mission a contested town, the sort that 285 records may
// name.
constexpr uint32_t MISSION_FACTION_THRESHOLD = 11;
constexpr uint32_t REGION_GUILD_HALL         = 4;

// A town of the frontier world and the alliance that controls it.
struct Town {
    // Key of the table: TownControlled overwrites the entry that has the same mission, so a
    // mission appears once.
    uint32_t    mission;
    uint32_t    faction;
    uint32_t    points;
    wchar_t     name[GUILD_CLI_GUILD_NAME_CHARS];
    wchar_t     tag[GUILD_CLI_TAG_CHARS];
    GuildTabard cape;
};

// Login state: the player's guild and what the server told of others.
struct Login {
    // Held by value, so adding a guild may move them all and end earlier GuildCliGuild pointers.
    // The list outlives leaving the own guild; only a reset empties it.
    std::vector<GuildCliGuild>                   guilds;
    // 0 while the player is in no guild.
    uint32_t                                     ownGuild = 0;
    uint32_t                                     rank = GUILD_RANK_NONE;
    bool                                         ready = false;
    // Held by pointer so that a member's address stays the same while the list grows. Listeners
    // are given that address, and GuildCliMemberNext uses it as its cursor.
    std::vector<std::unique_ptr<GuildCliMember>> members;
    // Counts up and is not wound back when a guild is left, so ids are not reused before
    // GuildCliReset.
    uint32_t                                     nextMemberId = 1;
    std::vector<GuildCliAllianceEntry>           alliance;
    // A null entry is a free slot. The position is the invitation's public index, so slots are not
    // erased.
    std::vector<std::unique_ptr<GuildCliInvite>> invites;
    std::vector<GuildCliEvent>                   events;
    std::wstring                                 motd, motdAuthor, playerName;
    std::wstring                                 texts[GUILD_TEXTS];
    uint32_t                                     hallGuild = 0;
    std::vector<Town>                            towns;
    uint32_t                                     factionBalance = 0;
};
Login s_login;

// The three procedures stay outside Login so that GuildCliReset, which replaces s_login whole,
// leaves them set.
void (*s_namesChanged)();
void (*s_send)(uint32_t bytes, const void* record);
void (*s_broadcast)(uint32_t msgId, void* param);

// The receiver's parameter type is not const, hence the cast. With no procedure set the message is
// dropped without a log.
void Broadcast(uint32_t msgId, const void* param) {
    if (s_broadcast)
        s_broadcast(msgId, const_cast<void*>(param));
}
// The number itself travels in the pointer argument: for these messages the receiver must convert
// the pointer back and not follow it.
void BroadcastWord(uint32_t msgId, uint32_t word) { Broadcast(msgId, (const void*)(uintptr_t)word); }
// Unlike BroadcastWord this passes the address of a local pair, which is gone once the call
// returns.
void BroadcastPair(uint32_t msgId, uint32_t a, uint32_t b) {
    GuildCliPairMsg pair = {a, b};
    Broadcast(msgId, &pair);
}
void NamesChanged() {
    if (s_namesChanged)
        s_namesChanged();
}

// The constant false lets a checking function log and refuse in one statement, as in return
// Drop(...).
bool Drop(const char* what, uint32_t value) {
    LogMsg(2, "Guild client: %s (%u): dropped", what, value);
    return false;
}

// A bounded walk over one decoded record's slots (GcRecordRead.h).
struct Reader {
    const void* record;
    // Counts 32-bit slots after the message code. Each read moves it on, so the reads must follow
    // the record's field order exactly, including fields nobody wants.
    uint32_t    at = 0;
    uint32_t Word() { return GcRecordWord(record, at++); }
    // Two characters share a slot, so a field of 20 characters moves the position on by 10
    // whatever the length of the text in it.
    std::wstring Text(uint32_t chars) {
        std::wstring text = GcRecordText(record, at, chars);
        at += chars / 2;
        return text;
    }
    // The extra 1 steps over the code word at the front of the record. With one id read before it,
    // the key starts at byte 4 * (1 + 1) = 8, and its 16 bytes take four slots.
    void Key(uint8_t out[16]) {
        memcpy(out, (const uint8_t*)record + 4 * (at + 1), 16);
        at += 4;
    }
};

bool PlainName(const std::wstring& name, uint32_t chars) { return GcRecordTextIsPlain(name, chars); }
// An empty text passes here. The length must be below chars, which leaves room for the terminator.
bool PlainText(const std::wstring& text, uint32_t chars) {
    return text.size() < chars && GcRecordTextHasNoControls(text.c_str());
}
// Cuts the text to the field and terminates it: in a field of 20, a text of 25 characters keeps
// its first 19. Characters after the terminator are left as they were, so fields must be compared
// as strings and not as memory.
template <size_t N> void Copy(wchar_t (&field)[N], const std::wstring& text) {
    const size_t n = text.size() < N ? text.size() : N - 1;
    memcpy(field, text.data(), n * sizeof(wchar_t));
    field[n] = 0;
}

// Id 0 is replaced by the player's own guild, and gives null when there is none. Code for which 0
// must be an error has to test for it first, as KnownGuild does.
GuildCliGuild* FindGuild(uint32_t id) {
    if (!id)
        id = s_login.ownGuild;
    if (!id)
        return nullptr;
    for (GuildCliGuild& g : s_login.guilds)
        if (g.id == id)
            return &g;
    return nullptr;
}

// The guild a row names, or null (logged) when it is 0 or not held.
GuildCliGuild* KnownGuild(uint32_t id, const char* what) {
    // Without this test a row naming guild 0 would silently change the player's own guild.
    GuildCliGuild* g = id ? FindGuild(id) : nullptr;
    if (!g)
        Drop(what, id);
    return g;
}

// Compares without regard to case, so names that differ only in case are one member.
GuildCliMember* FindMember(const wchar_t* name) {
    for (auto& m : s_login.members)
        if (!StrCmpI(m->memberName, name))
            return m.get();
    return nullptr;
}

// Takes the id as it is: 0 does not stand for the own guild here, and callers that want that
// replace it first.
GuildCliAllianceEntry* FindAlliance(uint32_t guild) {
    for (GuildCliAllianceEntry& e : s_login.alliance)
        if (e.guild == guild)
            return &e;
    return nullptr;
}

// --- Guild rows ---------------------------------------------------------------------------------

struct GuildFields {
    uint32_t     id;
    uint8_t      key[16];
    std::wstring name, tag;
    GuildTabard  cape;
    uint32_t     faction, territory, standing, flags, values[3], rank;
};

// Reads the five cape fields that sit together in the records. Emblem and overlay come at other
// places, depending on the record, so the callers read them.
void ReadCapeBytes(Reader& r, GuildTabard* cape) {
    cape->backgroundColor = r.Word() & 0xff;
    cape->patternColor    = r.Word() & 0xff;
    cape->emblemColor     = r.Word() & 0xff;
    cape->patternGroup    = r.Word();
    cape->pattern         = r.Word();
}

// Whether a cape's pattern group, pattern and emblem lie in their tables.
bool CapeInTables(const GuildTabard& cape) {
    return cape.patternGroup < ConstGuildGetPatternGroupCount() && cape.pattern < ConstGuildGetPatternCount() &&
           cape.emblem < ConstGuildGetValidEmblemCount();
}

// Stores a checked guild; returns it, or null when the table is full.
GuildCliGuild* StoreGuild(const GuildFields& f, bool* added) {
    // The id must not be 0, or this would find the own guild and overwrite it; GuildFieldsOk has
    // refused 0 by the time this is called.
    GuildCliGuild* g = FindGuild(f.id);
    *added = !g;
    if (!g) {
        // The limit applies to new guilds only; one already held is still updated when the table
        // is full.
        if (s_login.guilds.size() >= GUILD_CLI_MAX_GUILDS) {
            Drop("a guild past the table", f.id);
            return nullptr;
        }
        s_login.guilds.push_back(GuildCliGuild{});
        g = &s_login.guilds.back();
        g->faction     = GUILD_CLI_FACTION_NONE;
        // Set here because guild rows carry no hall. Left at 0 it would read as a mission number
        // instead of as no hall.
        g->hallMission = GUILD_CLI_NO_MISSION;
    }
    // Points, values and the hall mission are not assigned, so a repeated guild row keeps what
    // other records have told about them.
    g->id = f.id;
    memcpy(g->key, f.key, 16);
    Copy(g->name, f.name);
    Copy(g->tag, f.tag);
    g->cape      = f.cape;
    g->faction   = f.faction;
    g->territory = f.territory;
    g->standing  = f.standing;
    g->flags     = f.flags;
    return g;
}

// Must pass before StoreGuild is called. The order matters little except that id 0 is refused
// first, since later messages report the id.
bool GuildFieldsOk(const GuildFields& f) {
    if (!f.id)
        return Drop("a guild with id 0", 0);
    if (!PlainName(f.name, GUILD_CLI_GUILD_NAME_CHARS) || !PlainName(f.tag, GUILD_CLI_TAG_CHARS))
        return Drop("a guild without a plain name and tag", f.id);
    // Only 0, 1 and the none value get through; a guild row may say that the guild has no faction.
    if (f.faction > 1 && f.faction != GUILD_CLI_FACTION_NONE)
        return Drop("a guild of an unknown faction", f.faction);
    if (f.territory >= TERRITORIES)
        return Drop("a guild's territory", f.territory);
    if (!CapeInTables(f.cape))
        return Drop("a guild's cape", f.id);
    return true;
}

// The fields 291 and 292 share: id, key, name, tag, the cape's bytes and
// the faction.
void ReadGuildHead(Reader& r, GuildFields* f) {
    f->id = r.Word();
    r.Key(f->key);
    f->name = r.Text(GUILD_CLI_GUILD_NAME_CHARS);
    f->tag  = r.Text(GUILD_CLI_TAG_CHARS);
    ReadCapeBytes(r, &f->cape);
    f->faction = r.Word();
}

// Row 291, any guild. After the shared head come emblem, overlay, territory, standing and flags,
// an order that differs from the one in 292.
void GuildRecord(const void* record) {
    Reader      r = {record};
    GuildFields f = {};
    ReadGuildHead(r, &f);
    f.cape.emblem   = r.Word();
    f.cape.overlay  = r.Word();
    f.territory     = r.Word();
    f.standing      = r.Word();
    f.flags         = r.Word();
    if (!GuildFieldsOk(f))
        return;
    bool added = false;
    if (GuildCliGuild* g = StoreGuild(f, &added)) {
        // The message carries a pointer into the guild table, so a listener should not hold on to
        // it past later guild rows.
        GuildCliGuildMsg msg = {g->id, g};
        Broadcast(added ? UI_MSG_GUILD_ADDED : UI_MSG_GUILD_UPDATED, &msg);
    }
}

// Row 292, which both describes the player's guild and makes it the own guild. After the head it
// gives territory, emblem, overlay, flags and standing, then the three values and the rank.
void OwnGuildRecord(const void* record) {
    Reader      r = {record};
    GuildFields f = {};
    ReadGuildHead(r, &f);
    f.territory    = r.Word();
    f.cape.emblem  = r.Word();
    f.cape.overlay = r.Word();
    f.flags        = r.Word();
    f.standing     = r.Word();
    for (uint32_t& v : f.values)
        v = r.Word();
    f.rank = r.Word();
    if (!GuildFieldsOk(f))
        return;
    // Tested before anything is stored, so a bad rank leaves both the guild and the player as they
    // were.
    if (f.rank >= RANKS) {
        Drop("the player's rank", f.rank);
        return;
    }
    // The old state is copied out before StoreGuild, for two reasons: the call overwrites an
    // existing guild in place, and adding a new one may move the table and leave the before
    // pointer dangling.
    const bool     joined = s_login.ownGuild != f.id;
    const uint32_t oldRank = s_login.rank;
    const GuildCliGuild* before = FindGuild(f.id);
    const uint32_t oldStanding = before ? before->standing : 0;
    const uint32_t oldValues[3] = {before ? before->values[0] : 0, before ? before->values[1] : 0,
                                   before ? before->values[2] : 0};
    bool           added = false;
    GuildCliGuild* g = StoreGuild(f, &added);
    if (!g)
        return;
    memcpy(g->values, f.values, sizeof(g->values));
    // The own guild and rank are set before the first broadcast, so that listeners asking
    // GuildCliGetPlayerGuild or GuildCliGetPlayerRank get the new answer.
    s_login.ownGuild = g->id;
    s_login.rank     = f.rank;
    GuildCliGuildMsg msg = {g->id, g};
    Broadcast(added ? UI_MSG_GUILD_ADDED : UI_MSG_GUILD_UPDATED, &msg);
    if (joined) {
        // The cape goes through the getter, so it is null when the guild's standing is below the
        // cape limit.
        GuildCliJoinedMsg j = {g->name, g->tag, GuildCliGetGuildCape(g->id)};
        Broadcast(UI_MSG_GUILD_CHANGED, &j);
    }
    // Joining announces the rank even if the number is the same as before, because it now belongs
    // to another guild.
    if (joined || oldRank != f.rank)
        BroadcastWord(UI_MSG_GUILD_RANK_CHANGED, f.rank);
    // A guild that was just added had no earlier standing to differ from; its standing went out
    // with UI_MSG_GUILD_ADDED.
    if (!added && oldStanding != f.standing)
        BroadcastPair(UI_MSG_GUILD_STANDING_CHANGED, g->id, g->standing);
    static const uint32_t valueMsgs[3] = {UI_MSG_GUILD_VALUE_A_CHANGED, UI_MSG_GUILD_VALUE_B_CHANGED,
                                          UI_MSG_GUILD_VALUE_C_CHANGED};
    // On joining, all three values are announced, zeros included. Later rows announce the ones
    // that differ: old 5, 0, 2 and new 5, 1, 2 send just the second message.
    for (uint32_t i = 0; i < 3; ++i)
        if (joined || oldValues[i] != f.values[i])
            BroadcastWord(valueMsgs[i], f.values[i]);
}

void GuildStanding(const void* record) {
    GuildCliGuild* g = FindGuild(GcRecordWord(record, 0));
    // FindGuild turns 0 into the own guild, so the raw id is tested as well to refuse such a row.
    if (!g || !GcRecordWord(record, 0)) {
        Drop("the standing of an unknown guild", GcRecordWord(record, 0));
        return;
    }
    g->standing = GcRecordWord(record, 1);
    BroadcastPair(UI_MSG_GUILD_STANDING_CHANGED, g->id, g->standing);
}

// Row 293: id, faction, points. It is stored for any held guild but announced only for the
// player's own.
void GuildFaction(const void* record) {
    const uint32_t id = GcRecordWord(record, 0), faction = GcRecordWord(record, 1);
    GuildCliGuild* g = KnownGuild(id, "the faction of an unknown guild");
    if (!g)
        return;
    // Stricter than a guild row: the none value is refused here.
    if (faction > 1) {
        Drop("a guild's faction", faction);
        return;
    }
    g->faction = faction;
    g->points  = GcRecordWord(record, 2);
    if (g->id == s_login.ownGuild)
        BroadcastPair(UI_MSG_GUILD_FACTION_CHANGED, g->faction, g->points);
}

// Row 286 speaks of the own guild without naming it, and gives points before faction, the reverse
// of 293.
void OwnFaction(const void* record) {
    const uint32_t points = GcRecordWord(record, 0), faction = GcRecordWord(record, 1);
    GuildCliGuild* g = FindGuild(0);
    if (!g) {
        Drop("a faction without a guild", faction);
        return;
    }
    if (faction > 1) {
        Drop("the guild's faction", faction);
        return;
    }
    g->faction = faction;
    g->points  = points;
    BroadcastPair(UI_MSG_GUILD_FACTION_CHANGED, faction, points);
}

// Serves 296 and 297, which share the layout {id, value}. The flag picks the field to write, and
// the range check applies to the territory alone.
void GuildWord(const void* record, bool territory) {
    const uint32_t id = GcRecordWord(record, 0), value = GcRecordWord(record, 1);
    GuildCliGuild* g = KnownGuild(id, "a word of an unknown guild");
    if (!g)
        return;
    if (territory && value >= TERRITORIES) {
        Drop("a guild's territory", value);
        return;
    }
    (territory ? g->territory : g->flags) = value;
    GuildCliGuildMsg msg = {g->id, g};
    Broadcast(UI_MSG_GUILD_UPDATED, &msg);
}

// Row 303 changes one of the own guild's three values by index 0 to 2. The index is checked before
// it reaches either array, and the change is announced even when the value is the same.
void OwnValue(const void* record) {
    static const uint32_t msgs[3] = {UI_MSG_GUILD_VALUE_A_CHANGED, UI_MSG_GUILD_VALUE_B_CHANGED,
                                     UI_MSG_GUILD_VALUE_C_CHANGED};
    const uint32_t which = GcRecordWord(record, 0), value = GcRecordWord(record, 1);
    GuildCliGuild* g = FindGuild(0);
    if (!g || which >= 3) {
        Drop("a status value", which);
        return;
    }
    g->values[which] = value;
    BroadcastWord(msgs[which], value);
}

// --- Alliance rows ------------------------------------------------------------------------------

void AllianceEntry(const void* record) {
    // The guild's own row must have come before its alliance entry, because the entry stores just
    // the id, date and kind and leaves name, tag and key to the guild table.
    Reader   r = {record};
    uint8_t  key[16];
    const uint32_t guild = r.Word();
    r.Key(key);
    const uint32_t kind = r.Word(), date = r.Word();
    GuildCliGuild* g = guild ? FindGuild(guild) : nullptr;
    if (!g || !g->name[0] || !g->tag[0]) {
        Drop("an alliance entry of an unknown guild", guild);
        return;
    }
    if (kind < GUILD_ALLIANCE_INVITED || kind > GUILD_ALLIANCE_HEAD) {
        Drop("an alliance entry's kind", kind);
        return;
    }
    GuildCliAllianceEntry* e = FindAlliance(guild);
    if (!e) {
        // As with guilds, a full table still accepts changes to an entry it already has.
        if (s_login.alliance.size() >= GUILD_CLI_MAX_GUILDS) {
            Drop("an alliance entry past the table", guild);
            return;
        }
        s_login.alliance.push_back({guild, date, kind});
        e = &s_login.alliance.back();
    }
    e->date = date;
    e->kind = kind;
    // The key is kept on the guild and not on the entry. AllianceLeft depends on this, since the
    // leaving row names the guild by key alone.
    memcpy(g->key, key, 16);
    Broadcast(UI_MSG_GUILD_ALLIANCE_ADDED, e);
}

// The row has no guild id, so each entry is followed to its guild and the keys are compared. The
// guild stays in the guild table; only its alliance entry goes.
void AllianceLeft(const void* record) {
    Reader  r = {record};
    uint8_t key[16];
    r.Key(key);
    for (size_t i = 0; i < s_login.alliance.size(); ++i) {
        const GuildCliGuild* g = FindGuild(s_login.alliance[i].guild);
        if (g && !memcmp(g->key, key, 16)) {
            const uint32_t guild = g->id;
            s_login.alliance.erase(s_login.alliance.begin() + (ptrdiff_t)i);
            BroadcastWord(UI_MSG_GUILD_ALLIANCE_REMOVED, guild);
            return;
        }
    }
    Drop("an alliance guild that is not listed leaves", 0);
}

void AllianceCleared() {
    s_login.alliance.clear();
    Broadcast(UI_MSG_GUILD_ALLIANCE_CLEARED, nullptr);
}

// --- Towns and halls ----------------------------------------------------------------------------

bool IsContestedTown(uint32_t mission) {
    // The bound is tested first because the mission number comes from the server and is used as an
    // index into the mission data.
    return mission < CONST_MISSIONS && ConstMissionGetClientData(mission)[MISSION_FACTION_THRESHOLD] != 0;
}
bool IsHallMission(uint32_t mission) {
    return mission < CONST_MISSIONS && ConstMissionGetClientData(mission)[MISSION_REGION_TYPE] == REGION_GUILD_HALL;
}

Town* FindTown(uint32_t mission) {
    for (Town& t : s_login.towns)
        if (t.mission == mission)
            return &t;
    return nullptr;
}

// Releasing a town that is not held does nothing and sends nothing. The loop ends after the erase,
// since the positions behind it have moved.
void TownReleased(uint32_t mission) {
    for (size_t i = 0; i < s_login.towns.size(); ++i) {
        if (s_login.towns[i].mission == mission) {
            s_login.towns.erase(s_login.towns.begin() + (ptrdiff_t)i);
            Broadcast(UI_MSG_GUILD_TOWNS_CHANGED, nullptr);
            return;
        }
    }
}

// The name, tag and cape are shown for a guild that need not be in the guild table, so they are
// checked here like those of a guild row.
bool TownOk(const Town& town, const std::wstring& name, const std::wstring& tag) {
    if (!PlainName(name, GUILD_CLI_GUILD_NAME_CHARS) || !PlainName(tag, GUILD_CLI_TAG_CHARS))
        return Drop("a town's alliance without a plain name and tag", town.mission);
    if (town.faction > 1 && town.faction != GUILD_CLI_FACTION_NONE)
        return Drop("a town's faction", town.faction);
    if (!CapeInTables(town.cape))
        return Drop("a town's alliance cape", town.mission);
    return true;
}

// Row 285 both hands over and frees a town. Mission and state are checked first, as a release
// needs nothing else from the row.
void TownControlled(const void* record) {
    Reader         r = {record};
    Town           town = {};
    town.mission = r.Word();
    town.faction = r.Word();
    const uint32_t state = r.Word();
    if (!IsContestedTown(town.mission)) {
        Drop("a town that is not a contested mission", town.mission);
        return;
    }
    if (state > 1) {
        Drop("a town's state", state);
        return;
    }
    // State 0 frees the town without reading the remaining fields; state 1 goes on to read the
    // alliance that holds it.
    if (state == 0) {
        TownReleased(town.mission);
        return;
    }
    town.points = r.Word();
    const std::wstring name = r.Text(GUILD_CLI_GUILD_NAME_CHARS), tag = r.Text(GUILD_CLI_TAG_CHARS);
    ReadCapeBytes(r, &town.cape);
    town.cape.emblem  = r.Word();
    town.cape.overlay = r.Word();
    if (!TownOk(town, name, tag))
        return;
    Copy(town.name, name);
    Copy(town.tag, tag);
    // A held town is replaced before the limit is looked at, so a full table can still change
    // hands.
    if (Town* held = FindTown(town.mission)) {
        *held = town;
    } else if (s_login.towns.size() < GUILD_CLI_MAX_TOWNS) {
        s_login.towns.push_back(town);
    } else {
        Drop("a town past the table", town.mission);
        return;
    }
    Broadcast(UI_MSG_GUILD_TOWNS_CHANGED, nullptr);
}

void FactionBalance(const void* record) {
    const uint32_t balance = GcRecordWord(record, 0);
    // An unchanged balance sends nothing, which spares listeners a refresh. A change shares the
    // message used for the towns.
    if (balance == s_login.factionBalance)
        return;
    s_login.factionBalance = balance;
    Broadcast(UI_MSG_GUILD_TOWNS_CHANGED, nullptr);
}

void GuildHall(const void* record) {
    const uint32_t id = GcRecordWord(record, 0), mission = GcRecordWord(record, 1);
    GuildCliGuild* g = KnownGuild(id, "the hall of an unknown guild");
    if (!g)
        return;
    // The none value is let through and clears the hall; any other number must be a mission whose
    // region type is a guild hall.
    if (mission != GUILD_CLI_NO_MISSION && !IsHallMission(mission)) {
        Drop("a guild hall that is not a hall mission", mission);
        return;
    }
    // Compared before the write, as the old mission is lost after it. The hall is kept for any
    // held guild, but only the own guild's change is announced.
    const bool changed = g->hallMission != mission;
    g->hallMission = mission;
    if (changed && g->id == s_login.ownGuild)
        Broadcast(UI_MSG_GUILD_TOWNS_CHANGED, nullptr);
}

// --- Member rows --------------------------------------------------------------------------------

GuildCliMember* NewMember(const std::wstring& memberName) {
    if (s_login.members.size() >= GUILD_CLI_MAX_MEMBERS) {
        Drop("a member past the table", GUILD_CLI_MAX_MEMBERS);
        return nullptr;
    }
    auto m = std::make_unique<GuildCliMember>();
    *m = GuildCliMember{};
    Copy(m->memberName, memberName);
    m->memberId = s_login.nextMemberId++;
    s_login.members.push_back(std::move(m));
    return s_login.members.back().get();
}

void MemberRecord(const void* record) {
    // Row 298: four texts, then minutes, date, status, a slot that is not used, and the rank.
    Reader             r = {record};
    const std::wstring memberName = r.Text(GUILD_CLI_NAME_CHARS);
    const std::wstring characterName = r.Text(GUILD_CLI_NAME_CHARS);
    const std::wstring inviter = r.Text(GUILD_CLI_NAME_CHARS);
    const std::wstring note = r.Text(GUILD_CLI_NOTE_CHARS);
    const uint32_t     minutes = r.Word(), date = r.Word(), status = r.Word();
    // Read and thrown away to move the reader past the slot; without this call the rank would be
    // taken from the wrong place.
    r.Word();
    const uint32_t rank = r.Word();
    // Member and character names must be plain names, while inviter and note may be empty.
    if (!PlainName(memberName, GUILD_CLI_NAME_CHARS) || !PlainName(characterName, GUILD_CLI_NAME_CHARS) ||
        !PlainText(inviter, GUILD_CLI_NAME_CHARS) || !PlainText(note, GUILD_CLI_NOTE_CHARS)) {
        Drop("a member without plain names", 0);
        return;
    }
    // The own player's rank may be any number below RANKS, but a listed member must be at least
    // invited. Status may be 0 to 3.
    if (rank < GUILD_RANK_INVITED || rank >= RANKS || status > 3) {
        Drop("a member's rank or status", rank);
        return;
    }
    GuildCliMember* m = FindMember(memberName.c_str());
    const bool      added = !m;
    if (added && !(m = NewMember(memberName)))
        return;
    // Saves the old time and status before the fields below overwrite them, so the update message
    // can tell listeners what changed. For a new member it is not sent.
    GuildCliMemberUpdatedMsg updated = {m, m->timeReceived, m->status};
    // Needed for a known member too: the lookup ignores case, so this takes over the spelling of
    // the latest row.
    Copy(m->memberName, memberName);
    Copy(m->characterName, characterName);
    Copy(m->inviter, inviter);
    Copy(m->note, note);
    m->minutesOffline = minutes;
    // The local clock at arrival, kept beside the minutes offline, which were true at that moment.
    m->timeReceived   = TimeGetMs();
    m->date           = date;
    m->status         = status;
    m->rank           = rank;
    if (added)
        Broadcast(UI_MSG_GUILD_MEMBER_ADDED, m);
    else
        Broadcast(UI_MSG_GUILD_MEMBER_UPDATED, &updated);
    NamesChanged();
}

// Row 299 has a name only. It serves as character name too, and the rank starts as plain member.
// Someone already listed is left alone, so fuller data from 298 is not overwritten.
void MemberByName(const void* record) {
    const std::wstring name = GcRecordText(record, 0, GUILD_CLI_NAME_CHARS);
    if (!PlainName(name, GUILD_CLI_NAME_CHARS)) {
        Drop("a bad member name", 0);
        return;
    }
    if (FindMember(name.c_str()))
        return;
    GuildCliMember* m = NewMember(name);
    if (!m)
        return;
    Copy(m->characterName, name);
    m->rank         = GUILD_RANK_MEMBER;
    m->timeReceived = TimeGetMs();
    Broadcast(UI_MSG_GUILD_MEMBER_ADDED, m);
    NamesChanged();
}

void MemberLeft(const void* record) {
    const std::wstring name = GcRecordText(record, 0, GUILD_CLI_NAME_CHARS);
    for (size_t i = 0; i < s_login.members.size(); ++i) {
        if (!StrCmpI(s_login.members[i]->memberName, name.c_str())) {
            // The id is copied before the erase, which destroys the member. Listeners get that id
            // because a pointer would no longer be valid.
            const uint32_t id = s_login.members[i]->memberId;
            s_login.members.erase(s_login.members.begin() + (ptrdiff_t)i);
            BroadcastWord(UI_MSG_GUILD_ROSTER_CHANGED, id);
            NamesChanged();
            return;
        }
    }
    Drop("a member who is not listed leaves", 0);
}

void PlayerName(const void* record) {
    const std::wstring name = GcRecordText(record, 0, GUILD_CLI_NAME_CHARS);
    if (!PlainName(name, GUILD_CLI_NAME_CHARS)) {
        Drop("a bad player member name", 0);
        return;
    }
    s_login.playerName = name;
}

// Row 288 changes the rank without a new guild row. A repeat of the current rank is ignored, so no
// false rank change is announced.
void PlayerRank(const void* record) {
    const uint32_t rank = GcRecordWord(record, 0);
    if (rank >= RANKS) {
        Drop("the player's rank", rank);
        return;
    }
    if (rank == s_login.rank)
        return;
    s_login.rank = rank;
    BroadcastWord(UI_MSG_GUILD_RANK_CHANGED, rank);
}

// --- Texts ----------------------------------------------------------------------------------

void TextSet(const void* record) {
    // An empty text is accepted and takes the old one away, which GuildCliGetGuildText then
    // reports as null. No broadcast follows.
    const uint32_t index = GcRecordWord(record, 0);
    std::wstring   text  = GcRecordText(record, 1, GUILD_CLI_TEXT_CHARS);
    if (index >= GUILD_TEXTS || !PlainText(text, GUILD_CLI_TEXT_CHARS)) {
        Drop("a bad guild text", index);
        return;
    }
    s_login.texts[index] = std::move(text);
}

// Events are kept in order of arrival. When the table is full the new event is dropped and the old
// ones stay.
void EventAdded(const void* record) {
    const uint32_t     date = GcRecordWord(record, 0);
    const std::wstring text = GcRecordText(record, 1, GUILD_CLI_TEXT_CHARS);
    if (!PlainText(text, GUILD_CLI_TEXT_CHARS) || text.empty()) {
        Drop("a bad history event", date);
        return;
    }
    if (s_login.events.size() >= GUILD_CLI_MAX_EVENTS) {
        Drop("a history event past the table", date);
        return;
    }
    GuildCliEvent e = {date, {}};
    Copy(e.text, text);
    s_login.events.push_back(e);
    // The pointer is into the vector, so the next event may end it.
    Broadcast(UI_MSG_GUILD_EVENT_ADDED, &s_login.events.back());
}

void MotdSet(const void* record) {
    std::wstring text   = GcRecordText(record, 0, GUILD_CLI_MOTD_CHARS);
    // The author follows the message text, whose characters take half as many slots.
    std::wstring author = GcRecordText(record, GUILD_CLI_MOTD_CHARS / 2, GUILD_CLI_NAME_CHARS);
    // Text and author must both be present or both be empty; the empty pair clears the message of
    // the day.
    if (!PlainText(text, GUILD_CLI_MOTD_CHARS) || !PlainText(author, GUILD_CLI_NAME_CHARS) ||
        (text.empty() != author.empty())) {
        Drop("a bad message of the day", 0);
        return;
    }
    s_login.motd       = std::move(text);
    s_login.motdAuthor = std::move(author);
    // Taken from s_login, since the local strings were moved from just above.
    GuildCliMotdMsg msg = {s_login.motd.c_str(), s_login.motdAuthor.c_str()};
    Broadcast(UI_MSG_GUILD_MOTD_CHANGED, &msg);
}

// --- Invitations ------------------------------------------------------------------------------

size_t FindInvite(const uint8_t key[16], uint32_t type) {
    for (size_t i = 0; i < s_login.invites.size(); ++i)
        if (s_login.invites[i] && s_login.invites[i]->inviteType == type && !memcmp(s_login.invites[i]->guildKey, key, 16))
            return i;
    return s_login.invites.size();
}
// An invitation keeps its index while it is held: a new one takes the first
// free slot.
size_t FreeInviteSlot() {
    // With slots {held, free, held} this gives 1; with all held it gives 3, the position one past
    // the end, which tells the caller to append.
    for (size_t i = 0; i < s_login.invites.size(); ++i)
        if (!s_login.invites[i])
            return i;
    return s_login.invites.size();
}

// Row 294 is read and checked in a local copy first, so a refused row takes no slot and leaves a
// held invitation unchanged.
void InviteAdded(const void* record) {
    Reader         r = {record};
    GuildCliInvite invite = {};
    r.Key(invite.guildKey);
    const std::wstring guild = r.Text(GUILD_CLI_GUILD_NAME_CHARS), tag = r.Text(GUILD_CLI_TAG_CHARS);
    const std::wstring inviter = r.Text(GUILD_CLI_NAME_CHARS);
    invite.minutesElapsed = r.Word();
    invite.date           = r.Word();
    invite.inviteType     = r.Word();
    if (!PlainName(guild, GUILD_CLI_GUILD_NAME_CHARS) || !PlainName(tag, GUILD_CLI_TAG_CHARS) ||
        !PlainName(inviter, GUILD_CLI_NAME_CHARS)) {
        Drop("an invitation without plain names", 0);
        return;
    }
    if (invite.inviteType >= INVITE_TYPES) {
        Drop("an invitation's type", invite.inviteType);
        return;
    }
    Copy(invite.guildName, guild);
    // The invitation keeps a tag of five characters, terminated when shorter.
    memcpy(invite.guildTag, tag.data(), tag.size() * sizeof(wchar_t));
    Copy(invite.inviter, inviter);
    invite.timeReceived = TimeGetMs();
    // A repeat with the same key and type refreshes the held invitation in its slot, so its index
    // and address stay the same.
    size_t at = FindInvite(invite.guildKey, invite.inviteType);
    if (at == s_login.invites.size()) {
        at = FreeInviteSlot();
        // Tested on the slot and not on the list's length, so a full-length list with a free slot
        // still takes a new invitation.
        if (at >= GUILD_CLI_MAX_INVITES) {
            Drop("an invitation past the table", (uint32_t)at);
            return;
        }
        if (at == s_login.invites.size())
            s_login.invites.emplace_back();
        s_login.invites[at] = std::make_unique<GuildCliInvite>();
    }
    // Set before the copy below, which replaces the whole stored invitation, index included.
    invite.index = (uint32_t)at;
    *s_login.invites[at] = invite;
    GuildCliInviteNotice notice = {s_login.invites[at].get()};
    Broadcast(UI_MSG_GUILD_INVITE_NOTICE, &notice);
}

void InviteRemoved(const void* record) {
    Reader  r = {record};
    uint8_t key[16];
    r.Key(key);
    const size_t at = FindInvite(key, r.Word());
    if (at == s_login.invites.size()) {
        Drop("an invitation that is not held is withdrawn", 0);
        return;
    }
    // The slot is emptied but kept, so the invitations behind it keep their indices and this one
    // can be filled again.
    s_login.invites[at].reset();
    BroadcastWord(UI_MSG_GUILD_INVITE_REMOVED, (uint32_t)at);
}

// --- Leaving the guild ------------------------------------------------------------------------

void OwnGuildGone() {
    // Recorded before the roster is cleared, so that NamesChanged runs only if there were names to
    // take away.
    const bool hadMembers = !s_login.members.empty();
    s_login.ownGuild = 0;
    s_login.rank     = GUILD_RANK_NONE;
    s_login.ready    = false;
    s_login.members.clear();
    s_login.alliance.clear();
    s_login.events.clear();
    s_login.motd.clear();
    s_login.motdAuthor.clear();
    for (std::wstring& text : s_login.texts)
        text.clear();
    Broadcast(UI_MSG_GUILD_LIST_RESET, nullptr);
    if (hadMembers)
        NamesChanged();
}

// --- Requests ---------------------------------------------------------------------------------

// One outgoing record in the codec's layout: the code, then its slots.
class Request {
public:
    explicit Request(uint32_t code) { Word(code); }
    // Appends the value's four bytes as they lie in memory. Returning the request lets callers
    // chain the fields, whose order in the chain is their order in the record.
    Request& Word(uint32_t v) {
        m_bytes.insert(m_bytes.end(), (const uint8_t*)&v, (const uint8_t*)&v + 4);
        return *this;
    }
    // Writes a field of fixed width, two bytes a character and zero filled. With chars 20 it takes
    // 40 bytes: a three-letter name uses 6 and the rest stay zero. At most chars - 1 characters
    // are copied, so a zero always ends it, and a null text gives an all-zero field.
    Request& Text(const wchar_t* text, uint32_t chars) {
        const size_t start = m_bytes.size();
        m_bytes.resize(start + 2 * chars, 0);
        for (uint32_t i = 0; text && text[i] && i + 1 < chars; ++i) {
            const uint16_t c = (uint16_t)text[i];
            memcpy(&m_bytes[start + 2 * i], &c, 2);
        }
        return *this;
    }
    // Copies 16 bytes without looking at a length, so the pointer must lead to a whole key.
    Request& Key(const uint8_t* key) {
        m_bytes.insert(m_bytes.end(), key, key + 16);
        return *this;
    }
    // With no send procedure the request is logged by its code, read back from the first word, and
    // lost; the caller is not told.
    void Send() const {
        if (s_send)
            s_send((uint32_t)m_bytes.size(), m_bytes.data());
        else
            LogMsg(2, "Guild client: guild message %u with no connection to send it on", *(const uint32_t*)m_bytes.data());
    }

private:
    std::vector<uint8_t> m_bytes;
};

// Ranks are ordered numbers, higher allowing more. A refusal is broadcast at once as the result of
// transaction id, in the message that also carries the server's 309 results, so whoever waits on
// that id gets an answer without a round trip.
bool RankAllows(uint32_t rank, uint32_t id) {
    if (s_login.rank >= rank)
        return true;
    BroadcastPair(UI_MSG_GUILD_TRANSACTION_RESULT, id, GUILD_RESULT_RANK);
    return false;
}

// Shared by the requests whose record is just {id, name}; code is the message sent and rank the
// lowest rank that may send it.
void SendName(uint32_t code, uint32_t rank, const wchar_t* name, uint32_t id) {
    if (RankAllows(rank, id))
        Request(code).Word(id).Text(name, GUILD_CLI_NAME_CHARS).Send();
}

void SendInvite(uint32_t rank, const wchar_t* name, uint32_t type, uint32_t id) {
    if (RankAllows(rank, id))
        Request(188).Word(id).Text(name, GUILD_CLI_GUILD_NAME_CHARS).Word(type).Send();
}

// Here the type comes before the name, the reverse of SendInvite, so the two records cannot share
// a builder as they stand.
void SendCancel(const wchar_t* name, uint32_t type, uint32_t id) {
    if (RankAllows(GUILD_RANK_OFFICER, id))
        Request(198).Word(id).Word(type).Text(name, GUILD_CLI_GUILD_NAME_CHARS).Send();
}

// Turns the local index into the key and type the record carries. The invitation stays held after
// the answer is sent; it goes when row 295 withdraws it.
void SendAnswer(uint32_t code, uint32_t index, uint32_t id) {
    if (index >= s_login.invites.size() || !s_login.invites[index]) {
        // The slot may have been emptied since the interface read the index, so the request is
        // answered here instead of being sent.
        BroadcastPair(UI_MSG_GUILD_TRANSACTION_RESULT, id, GUILD_RESULT_UNKNOWN_INVITE);
        return;
    }
    const GuildCliInvite& invite = *s_login.invites[index];
    Request(code).Word(id).Key(invite.guildKey).Word(invite.inviteType).Send();
}

}  // namespace

// --- Lifecycle --------------------------------------------------------------------------------

void GuildCliReset() {
    const bool hadMembers = !s_login.members.empty();
    s_login = Login{};
    if (hadMembers)
        NamesChanged();
}

void GuildCliSetSendProc(void (*send)(uint32_t, const void*)) { s_send = send; }
void GuildCliSetBroadcastProc(void (*broadcast)(uint32_t, void*)) { s_broadcast = broadcast; }
void GuildCliSetNamesChangedProc(void (*proc)()) { s_namesChanged = proc; }

// Returns 1 for every code, those without a case and refused rows included, so the result does not
// tell whether a row was taken.
uint32_t GuildCliDispatch(const void* record, void* param) {
    (void)param;
    switch (GcRecordCode(record)) {
    case 281: AllianceEntry(record); break;
    case 282: AllianceLeft(record); break;
    case 284: AllianceCleared(); break;
    case 286: OwnFaction(record); break;
    case 287:
        s_login.ready = true;
        Broadcast(UI_MSG_GUILD_READY, nullptr);
        break;
    case 288: PlayerRank(record); break;
    case 289: GuildStanding(record); break;
    case 290: EventAdded(record); break;
    case 291: GuildRecord(record); break;
    case 292: OwnGuildRecord(record); break;
    case 293: GuildFaction(record); break;
    case 294: InviteAdded(record); break;
    case 295: InviteRemoved(record); break;
    case 296: GuildWord(record, true); break;
    case 297: GuildWord(record, false); break;
    case 298: MemberRecord(record); break;
    case 299: MemberByName(record); break;
    case 300: MemberLeft(record); break;
    case 301: PlayerName(record); break;
    case 302: TextSet(record); break;
    case 303: OwnValue(record); break;
    case 285: TownControlled(record); break;
    // Stored without a check, so the guild's row may still come later; GuildCliGetHallGuild tests
    // the id when asked.
    case 305: s_login.hallGuild = GcRecordWord(record, 0); break;
    case 306: MotdSet(record); break;
    case 307: GuildHall(record); break;
    case 308: OwnGuildGone(); break;
    // Passes the server's transaction id and result straight on; the id is the one the request was
    // sent with.
    case 309: BroadcastPair(UI_MSG_GUILD_TRANSACTION_RESULT, GcRecordWord(record, 0), GcRecordWord(record, 1)); break;
    case 310: FactionBalance(record); break;
    case 311: Broadcast(UI_MSG_GUILD_REFRESH, nullptr); break;
    default: break;
    }
    return 1;
}

// --- The player and the own guild -------------------------------------------------------------

uint32_t GuildCliGetPlayerGuild() { return s_login.ownGuild; }
uint32_t GuildCliGetPlayerRank() { return s_login.rank; }
// The rank alone is not enough: without an own guild the answer is false.
bool     GuildCliIsLeader() { return s_login.ownGuild && s_login.rank == GUILD_RANK_LEADER; }
bool     GuildCliIsDataReady() { return s_login.ready; }
const wchar_t* GuildCliGetPlayerMemberName() {
    return s_login.playerName.empty() ? nullptr : s_login.playerName.c_str();
}
const wchar_t* GuildCliGetLocalMemberName() { return GuildCliGetPlayerMemberName(); }
// Empty when there is none, not null like the member name and the guild texts. The pointer is good
// until the message changes or is cleared.
const wchar_t* GuildCliGetMotd() { return s_login.motd.c_str(); }
const wchar_t* GuildCliGetMotdAuthor() { return s_login.motdAuthor.c_str(); }
const wchar_t* GuildCliGetGuildText(uint32_t index) {
    return index < GUILD_TEXTS && !s_login.texts[index].empty() ? s_login.texts[index].c_str() : nullptr;
}
const GuildCliEvent* GuildCliGetEvent(uint32_t index) {
    return index < s_login.events.size() ? &s_login.events[index] : nullptr;
}

// --- Guilds -----------------------------------------------------------------------------------

const GuildCliGuild* GuildCliGetGuild(uint32_t guild) { return FindGuild(guild); }
const wchar_t* GuildCliGetGuildName(uint32_t guild) {
    const GuildCliGuild* g = FindGuild(guild);
    return g ? g->name : nullptr;
}
const wchar_t* GuildCliGetGuildTag(uint32_t guild) {
    const GuildCliGuild* g = FindGuild(guild);
    return g ? g->tag : nullptr;
}
// Null for a known guild too, when its standing is below the limit, so null does not mean the
// guild is missing.
const GuildTabard* GuildCliGetGuildCape(uint32_t guild) {
    const GuildCliGuild* g = FindGuild(guild);
    return g && g->standing >= GUILD_CLI_CAPE_STANDING ? &g->cape : nullptr;
}
uint32_t GuildCliGetGuildStanding(uint32_t guild) {
    const GuildCliGuild* g = FindGuild(guild);
    return g ? g->standing : 0;
}
uint32_t GuildCliGetGuildTerritory(uint32_t guild) {
    const GuildCliGuild* g = FindGuild(guild);
    return g ? g->territory : GUILD_CLI_TERRITORY_NONE;
}
// Both outputs are written in every case and must not be null; an unknown guild gives the none
// value and 0 points.
void GuildCliGetGuildFaction(uint32_t guild, uint32_t* faction, uint32_t* points) {
    const GuildCliGuild* g = FindGuild(guild);
    *faction = g ? g->faction : GUILD_CLI_FACTION_NONE;
    *points  = g ? g->points : 0;
}
uint32_t GuildCliGetGuildValueA(uint32_t guild) {
    const GuildCliGuild* g = FindGuild(guild);
    return g ? g->values[0] : 0;
}
uint32_t GuildCliGetGuildValueB(uint32_t guild) {
    const GuildCliGuild* g = FindGuild(guild);
    return g ? g->values[1] : 0;
}
uint32_t GuildCliGetGuildValueC(uint32_t guild) {
    const GuildCliGuild* g = FindGuild(guild);
    return g ? g->values[2] : 0;
}
// Flag 2 is counted from 0, so the mask is 1 << 2 = 4: flags of 6 pass and flags of 3 do not.
bool GuildCliTestGuildFlag2(uint32_t guild) {
    const GuildCliGuild* g = FindGuild(guild);
    return g && (g->flags & 4) != 0;
}
// The caller starts the cursor at 0 and calls until null. The cursor is a plain position, so it
// survives the table moving.
const wchar_t* GuildCliEnumNames(uint32_t* cursor) {
    return *cursor < s_login.guilds.size() ? s_login.guilds[(*cursor)++].name : nullptr;
}
// An id whose guild is not held is reported as 0. A stored 0 may find the own guild, but the
// result is still 0.
uint32_t GuildCliGetHallGuild() { return FindGuild(s_login.hallGuild) ? s_login.hallGuild : 0; }
GuildTravelTarget GuildCliGetTravelTarget() {
    // Stays all zero when the player is in no guild; otherwise it takes the start of the own
    // guild's key.
    GuildTravelTarget target = {};
    if (const GuildCliGuild* g = FindGuild(0))
        memcpy(target.words, g->key, sizeof(target.words));
    return target;
}

// --- Towns of the frontier world ----------------------------------------------------------------

uint32_t GuildCliGetFactionBalance() { return s_login.factionBalance; }
// The result points into the town table, so it should be used before the next town row. When the
// town is not held, *out is left as it was.
bool GuildCliGetTownController(uint32_t mission, GuildTownController* out) {
    const Town* t = FindTown(mission);
    if (!t)
        return false;
    *out = {t->name, t->tag, t->faction, t->points, &t->cape, t->cape.emblem};
    return true;
}
uint32_t GuildCliGetGuildHallMission() {
    const GuildCliGuild* g = FindGuild(0);
    return g ? g->hallMission : GUILD_CLI_NO_MISSION;
}

// --- The alliance -----------------------------------------------------------------------------

const GuildCliAllianceEntry* GuildCliAllianceNext(const GuildCliAllianceEntry* entry) {
    if (s_login.alliance.empty())
        return nullptr;
    if (!entry)
        return &s_login.alliance.front();
    const size_t at = (size_t)(entry - s_login.alliance.data()) + 1;
    return at < s_login.alliance.size() ? &s_login.alliance[at] : nullptr;
}
// Returns 0 at the end, which cannot be mistaken for an entry because AllianceEntry refuses guild
// 0.
uint32_t GuildCliEnumAllianceGuilds(uint32_t* cursor) {
    return *cursor < s_login.alliance.size() ? s_login.alliance[(*cursor)++].guild : 0;
}
uint32_t GuildCliGetAllianceGuild() {
    for (const GuildCliAllianceEntry& e : s_login.alliance)
        if (e.kind == GUILD_ALLIANCE_HEAD)
            return e.guild;
    return 0;
}
uint32_t GuildCliGetAllianceKind(uint32_t guild) {
    // The 0 for the own guild is resolved here, as FindAlliance does not do it.
    const GuildCliAllianceEntry* e = FindAlliance(guild ? guild : s_login.ownGuild);
    return e ? e->kind : 0;
}
const uint8_t* GuildCliGetAllianceTravelTarget(uint32_t guild) {
    const uint32_t id = guild ? guild : s_login.ownGuild;
    // The key is given only for a guild with an alliance entry; being in the guild table is not
    // enough.
    const GuildCliGuild* g = FindAlliance(id) ? FindGuild(id) : nullptr;
    return g ? g->key : nullptr;
}
void GuildCliGetAllianceFaction(uint32_t* faction, uint32_t* points) {
    *faction = GUILD_CLI_FACTION_NONE;
    *points  = 0;
    const GuildCliGuild* head = FindGuild(GuildCliGetAllianceGuild());
    // The second test is needed because with no head the id is 0, and FindGuild would then answer
    // with the player's own guild.
    if (!head || GuildCliGetAllianceGuild() == 0)
        return;
    *faction = head->faction;
    // Adds the points of members that share the head's faction, the head among them. With a head
    // of faction 1 and 100 points, members of faction 1 with 50 and faction 0 with 30, and an
    // invited guild with 20, the sum is 150.
    for (const GuildCliAllianceEntry& e : s_login.alliance) {
        const GuildCliGuild* g = FindGuild(e.guild);
        if (g && e.kind > GUILD_ALLIANCE_INVITED && g->faction == head->faction)
            *points += g->points;
    }
}

// --- Members ----------------------------------------------------------------------------------

const GuildCliMember* GuildCliGetMember(uint32_t memberId) {
    for (const auto& m : s_login.members)
        if (m->memberId == memberId)
            return m.get();
    return nullptr;
}
// Returns the member after the cursor, or the first for null. The cursor is compared by address
// and not read, so one that has left the roster ends the walk with null.
const GuildCliMember* GuildCliMemberNext(const GuildCliMember* cursor) {
    bool found = !cursor;
    for (const auto& m : s_login.members) {
        if (found)
            return m.get();
        found = m.get() == cursor;
    }
    return nullptr;
}
// Gives character names, not member names. Removing a member during the walk shifts those behind
// it, and one may be passed over.
const wchar_t* GuildCliNextMemberName(uint32_t* cursor) {
    return *cursor < s_login.members.size() ? s_login.members[(*cursor)++]->characterName : nullptr;
}
// Invited people are on the roster too but rank below a member, so they are not counted.
uint32_t GuildCliCountFullMembers() {
    uint32_t n = 0;
    for (const auto& m : s_login.members)
        n += m->rank >= GUILD_RANK_MEMBER;
    return n;
}

// --- Invitations ------------------------------------------------------------------------------

const GuildCliInvite* GuildCliGetInvite(uint32_t index) {
    return index < s_login.invites.size() ? s_login.invites[index].get() : nullptr;
}
// Steps over emptied slots, so the cursor may move by more than one in a call. After a call it
// stands one past the invitation returned.
const GuildCliInvite* GuildCliInviteNext(uint32_t* cursor) {
    while (*cursor < s_login.invites.size())
        if (const GuildCliInvite* invite = s_login.invites[(*cursor)++].get())
            return invite;
    return nullptr;
}
// The slot is tested before the type is read, as emptied slots are null.
uint32_t GuildCliGetInviteCount(uint32_t inviteType) {
    uint32_t n = 0;
    for (const auto& i : s_login.invites)
        n += i && i->inviteType == inviteType;
    return n;
}
const uint8_t* GuildCliGetInviteGuildKey(uint32_t index) {
    const GuildCliInvite* invite = GuildCliGetInvite(index);
    return invite ? invite->guildKey : nullptr;
}

// --- Requests ---------------------------------------------------------------------------------

void GuildCliRequest186(const wchar_t* member, uint32_t id) { SendName(186, GUILD_RANK_LEADER, member, id); }
void GuildCliRequest187(const wchar_t* member, uint32_t id) { SendName(187, GUILD_RANK_LEADER, member, id); }
void GuildCliInviteAlliance(const wchar_t* guildName, uint32_t id) {
    SendInvite(GUILD_RANK_LEADER, guildName, GUILD_INVITE_ALLIANCE, id);
}
void GuildCliInviteGuest(const wchar_t* name, uint32_t id) { SendInvite(GUILD_RANK_OFFICER, name, GUILD_INVITE_GUEST, id); }
void GuildCliInviteMember(const wchar_t* name, uint32_t id) {
    SendInvite(GUILD_RANK_OFFICER, name, GUILD_INVITE_MEMBER, id);
}
void GuildCliAcceptInvite(uint32_t index, uint32_t id) { SendAnswer(189, index, id); }
void GuildCliDeclineInvite(uint32_t index, uint32_t id) { SendAnswer(190, index, id); }
void GuildCliRequest191(const wchar_t* member, uint32_t id) { SendName(191, GUILD_RANK_OFFICER, member, id); }
// The guild id goes out as its low 16 bits, widened to a full word.
void GuildCliRemoveAllianceGuild(uint32_t guild, uint32_t id) {
    if (RankAllows(GUILD_RANK_LEADER, id))
        Request(192).Word(id).Word(guild & 0xffff).Send();
}
void GuildCliRequest193(const wchar_t* member, uint32_t id) { SendName(193, GUILD_RANK_OFFICER, member, id); }
// No rank or guild is checked here; the request goes to the server as it is.
void GuildCliLeaveGuild(uint32_t id) { Request(194).Word(id).Send(); }
// The alliance's head is refused here with a local answer; for anyone else the request is sent
// without a rank check.
void GuildCliLeaveAlliance(uint32_t id) {
    if (s_login.ownGuild && GuildCliGetAllianceGuild() == s_login.ownGuild) {
        // The head may have been named while the question was open: the
        // request still gets its answer.
        BroadcastPair(UI_MSG_GUILD_TRANSACTION_RESULT, id, GUILD_RESULT_RANK);
        return;
    }
    Request(195).Word(id).Send();
}
void GuildCliRequest196(const wchar_t* member, uint32_t id) { SendName(196, GUILD_RANK_OFFICER, member, id); }
// A text longer than the field is cut to GUILD_CLI_MOTD_CHARS - 1 characters by Request::Text. The
// held message changes when row 306 arrives, not here.
void GuildCliSetMotd(const wchar_t* text, uint32_t id) {
    if (RankAllows(GUILD_RANK_OFFICER, id))
        Request(197).Word(id).Text(text, GUILD_CLI_MOTD_CHARS).Send();
}
void GuildCliCancelAllianceInvite(const wchar_t* guildName, uint32_t id) {
    SendCancel(guildName, GUILD_INVITE_ALLIANCE, id);
}
void GuildCliCancelMemberInvite(const wchar_t* name, uint32_t id) { SendCancel(name, GUILD_INVITE_MEMBER, id); }
