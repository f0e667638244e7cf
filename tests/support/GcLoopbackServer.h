// The loopback game server: the server side of the client's game-server
// channel (the control rows and every game module's rows, reversed, on the
// real codec and cipher), on a loopback address. After a client joins it
// sends its script, a table of messages in order, and keeps a transcript of
// what the client sends. The development server (make run) and the mission
// client's tests use it; other scripts (agents, say) append their rows to the
// table.
//
// Also the login-server side of a play: the travel request (client message
// 41 or 37) answered with this server's address (reply 9).
#pragma once
#include "GcLoopbackItems.h"
#include "GcLoopbackSkills.h"
#include "GcTestAgents.h"
#include "GcLoopbackEffects.h"
#include "GcTestCharacters.h"
#include "GcTestServer.h"

#include "sk/net/cli/GcCatalogue.h"
#include "sk/net/cli/GcPrivate.h"
#include "engine/agent/AgentMsg.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Registers the loopback channel once per process: the client's channel-0
// rows with their directions swapped.
inline void GcTestRegisterLoopbackChannel() {
    static bool done = false;
    if (done)
        return;
    done = true;
    static std::vector<MsgRecvDef> recv;
    std::vector<MsgSendDef>&       send = GcTestSendRows(GC_TEST_LOOPBACK_CHANNEL);
    auto add = [&](const MsgSendDef* clientSend, uint32_t sendCount, const MsgRecvDef* clientRecv,
                   uint32_t recvCount) {
        for (uint32_t k = 0; k < sendCount; ++k)
            recv.push_back({ clientSend[k].fields, clientSend[k].count, GcTestDispatch });
        for (uint32_t k = 0; k < recvCount; ++k)
            send.push_back({ clientRecv[k].fields, clientRecv[k].count });
    };
    const MsgSendDef* controlSend;
    const MsgRecvDef* controlRecv;
    uint32_t          sendCount, recvCount;
    GcGameGetTables(&controlSend, &sendCount, &controlRecv, &recvCount);
    add(controlSend, sendCount, controlRecv, recvCount);
    uint32_t                  count;
    const GcCatalogue* const* all = GcCatalogueGetAll(&count);
    for (uint32_t i = 0; i < count; ++i)
        add(all[i]->send, all[i]->send ? all[i]->sendCount : 0, all[i]->recv, all[i]->recvCount);
    MsgChannelRegisterProtocol(GC_TEST_LOOPBACK_CHANNEL, nullptr, send.data(), (uint32_t)send.size(), recv.data(),
                               (uint32_t)recv.size());
}

// A record of a server message whose fields are all zero but the code: the
// size its row gives.
inline CGcRecord GcTestZeroRecord(uint32_t code) {
    CGcRecord record(code);
    for (const MsgSendDef& row : GcTestSendRows(GC_TEST_LOOPBACK_CHANNEL)) {
        if (row.fields[0] == code)
            return record.Zero(MsgChannelCalcMsgBytes(row.fields, row.count, MSG_FIELD_MAX_RECV_BYTES) - 4);
    }
    return record;
}

// What the default script describes.
struct GcLoopbackWorld {
    uint32_t mapFileId = 0x1F2E3;
    uint32_t mission = 12;
    uint32_t mapKind = 1;   // a game map
    uint32_t playerId = 1;
    uint32_t agent = 10;
    uint32_t teamToken = 0x54454d31;
    float    startX = 100.0f, startY = 200.0f;
    uint32_t classFlags = 0;   // of the player's character (89); GC_LOOPBACK_PVP_CHARACTER: a PvP one
    uint32_t playerFlags = 0;  // of the instance rows (414, 425); bit 0: the player observes
    uint32_t guild = 0;        // the guild its record (89) names (GC_LOOPBACK_GUILD with --guild), 0: none
};
constexpr uint32_t GC_LOOPBACK_PVP_CHARACTER = 0x800;

// The controlled player's character record (89): profession 1 (appearance
// slot 3), level 20, the guild, the class flags, named "Hero".
// 89 for another player of the map: the player's character record (level 20,
// the profession in appearance slot 3, the guild or 0, the class flags) under
// the name; the character itself comes with the agent of class
// CHAR_CLASS_PLAYER_BASE + playerId.
inline CGcRecord GcLoopbackOtherPlayer(uint32_t playerId, uint32_t agent, const wchar_t* name, uint32_t guild = 0,
                                       uint32_t profession = 1, uint32_t classFlags = 0) {
    return CGcRecord(89).U32(playerId).U32(agent).U32(profession << 20).U32(20).U32(guild).U32(classFlags).Str(name, 32);
}

inline CGcRecord GcLoopbackOwnPlayer(const GcLoopbackWorld& w, uint32_t guild) {
    return GcLoopbackOtherPlayer(w.playerId, w.agent, L"Hero", guild, 1, w.classFlags);
}

// The default script: the instance (414) and map (425), the team token, the
// controlled player's character (89) with its professions, attributes, skill
// bar, known skills, two buffs and its statistics.
inline std::vector<CGcRecord> GcLoopbackDefaultScript(const GcLoopbackWorld& w = {}) {
    std::vector<CGcRecord> script;
    script.push_back(CGcRecord(414).U32(1).U32(w.mission).U32(w.mapKind).U32(w.playerId).U32(w.playerFlags).U32(1));
    script.push_back(CGcRecord(425)
                         .U32(w.mapFileId)
                         .U32(w.mission)
                         .U32(w.mapKind)
                         .U32(w.playerId)
                         .U32(w.playerFlags)
                         .U32(1)
                         .U32(7)
                         .F32(w.startX)
                         .F32(w.startY)
                         .U32(0x4000)
                         .U32(0)
                         .U32(0)
                         .Str(L"Loopback", 20)
                         .Zero(8));
    script.push_back(CGcRecord(243).U32(w.teamToken));
    script.push_back(GcLoopbackOwnPlayer(w, w.guild));
    script.push_back(CGcRecord(184).U32(w.agent).U32(1).U32(2).U32(0));
    script.push_back(CGcRecord(56).U32(w.agent).U32(5).U32(20));
    const uint32_t attributes[6] = {0, 1, 3, 2, 3, 2};   // ids, base values, values
    script.push_back(CGcRecord(59).U32(w.agent).U32(6).Raw(attributes, 24).Zero(48 * 4 - 24));
    for (const CGcRecord& record : GcLoopbackSkillBarScript(w.agent))
        script.push_back(record);
    script.push_back(CGcRecord(65).U32(w.agent).U32(w.agent).U32(3).U32(1).U32(501));
    script.push_back(CGcRecord(66).U32(w.agent).U32(4).U32(2).U32(502).F32(30.0f));
    for (const CGcRecord& effect : GcLoopbackEffectScript(w.agent))
        script.push_back(effect);
    CGcRecord stats(234);
    for (uint32_t i = 0; i < 15; ++i)
        stats.U32(10 * i);
    script.push_back(stats);
    for (const CGcRecord& row : GcLoopbackItemScript(w.agent))
        script.push_back(row);
    return script;
}

// The loopback server's gadget (the gadget client's reading of messages
// 266-280, sk/gadget/GadgetCli.h): an engine agent of definition 2 and its
// record {agent, model file id, kind word, scale %, name}; 280 {agent,
// flags} with bit 0 plays its action, without it returns it to its idle;
// 272 {agent} launches.
constexpr uint32_t GC_LOOPBACK_GADGET_DEF = 2;
constexpr uint32_t GC_LOOPBACK_GADGET_MODEL = 2990101;  // tools/make-dev-archive.py
inline CGcRecord GcLoopbackGadget(uint32_t agent, uint32_t modelFileId, uint32_t kind, uint32_t scalePercent,
                                  const wchar_t* name) {
    return CGcRecord(266).U32(agent).U32(modelFileId).U32(kind).U32(scalePercent).Str(name, 32);
}
inline CGcRecord GcLoopbackGadgetAction(uint32_t agent, bool play) {
    return CGcRecord(280).U32(agent).U32(play ? 1u : 0u);
}
inline CGcRecord GcLoopbackGadgetLaunch(uint32_t agent) {
    return CGcRecord(272).U32(agent);
}
// The loopback server's party and guild records (the clients' readings of
// the messages: sk/party/cli/PartyCli.h, sk/guild/GuildCli.h): 439 {party,
// leader} makes party the player's own, 452 {party, player id, name, two
// bytes} puts a player in it, 453 {party, player id} takes it out; 299
// {name} lists a guild member, 302 {index, text} sets a guild text.
constexpr uint32_t GC_LOOPBACK_PARTY = 7;
inline CGcRecord GcLoopbackOwnParty(uint32_t party, bool leader) {
    return CGcRecord(439).U32(party).U32(leader ? 1u : 0u);
}
inline CGcRecord GcLoopbackPartyPlayer(uint32_t party, uint32_t playerId, const wchar_t* name) {
    return CGcRecord(452).U32(party).U32(playerId).Str(name, 20).U32(0).U32(0);
}
inline CGcRecord GcLoopbackPartyLeave(uint32_t party, uint32_t playerId) {
    return CGcRecord(453).U32(party).U32(playerId);
}
inline CGcRecord GcLoopbackGuildMember(const wchar_t* name) { return CGcRecord(299).Str(name, 20); }
inline CGcRecord GcLoopbackGuildText(uint32_t index, const wchar_t* text) {
    return CGcRecord(302).U32(index).Str(text, 64);
}
// The login server's player notice (its message 11 {list type, player id,
// name, second name}; the friend client's reading, sk/friend/Friend.h): list
// type 1 a friend, 2 ignored, 0 the entry goes.
inline CGcRecord GcLoopbackFriendNotice(uint32_t listType, const wchar_t* name) {
    return CGcRecord(11).U32(listType).Zero(16).Str(name, 20).Str(L"", 20);
}
// An item lying on the map (until the item client keeps items, the
// product's reading, sk/main/provisional/ProvisionalItemAgents.cpp): an
// agent of definition 4 whose parameter is the item, its first definition
// event the agent that dropped it, its second the agent that picks it up.
constexpr uint32_t GC_LOOPBACK_ITEM_DEF = 4;
constexpr uint32_t GC_LOOPBACK_ITEM = 1;
inline CGcRecord GcLoopbackDefEvent(uint32_t agent, uint32_t value) {
    return CGcRecord(35).U32(agent).U32(value);
}

// A scripted fight: the enemy (a monster character of another team, so
// hostile) stands beside the start point. Both sides get an attack of one
// second (message 54) and 100 points of health (value kind 42). From startMs
// on, every 2.5 s the player's character swings at the enemy and the enemy
// swings back 1.25 s later; each blow is the attack (value kind 4 with the
// target), the wait for its hit (kind 1) and the damage (float kind 16:
// 0.25 from the player, 0.1 from the enemy), sent together, so the client
// shows the damage when the swing lands. The enemy strikes with a skill,
// GC_LOOPBACK_ENEMY_SKILL (value kind 10 before its damage), so the numbers
// rising over the player carry that skill's icon. The player's fourth blow kills
// (condition flags 241 with the dead bit, bound to that blow).
struct GcLoopbackFightStep {
    uint32_t    atMs;
    CGcRecord   record;
    std::string note;  // a line for the server's log, or empty
};
constexpr uint32_t GC_LOOPBACK_FIGHT_BLOWS = 4;
constexpr uint32_t GC_LOOPBACK_ENEMY_SKILL = 3;  // a development skill with an icon (tools/gen-const-tables.py)
inline void GcLoopbackBlow(std::vector<GcLoopbackFightStep>* steps, uint32_t atMs, uint32_t attacker,
                           uint32_t victim, float amount, uint32_t skill = 0) {
    char note[96];
    snprintf(note, sizeof(note), "agent %u swings at agent %u for %.2f", attacker, victim, (double)-amount);
    steps->push_back({ atMs, CGcRecord(161).U32(attacker).U32(4).U32(victim).U32(0), note });
    steps->push_back({ atMs, CGcRecord(160).U32(attacker).U32(1).U32(0), "" });
    if (skill)
        steps->push_back({ atMs, CGcRecord(160).U32(attacker).U32(10).U32(skill), "" });
    steps->push_back({ atMs, CGcRecord(164).U32(victim).U32(16).U32(attacker).F32(amount), "" });
}
// The fight's enemy is of another team than the player's (the agent
// message setting its team token): a hostile character.
constexpr uint32_t GC_LOOPBACK_FOE_TEAM = 0x666f6573;
inline CGcRecord GcLoopbackFoeTeam(uint32_t agent) {
    return CGcRecord(AGENT_MSG_SET_TEAM).U32(agent).U32(GC_LOOPBACK_FOE_TEAM);
}
inline std::vector<GcLoopbackFightStep> GcLoopbackFightScript(const GcLoopbackWorld& w, uint32_t enemy,
                                                              uint32_t startMs) {
    std::vector<GcLoopbackFightStep> steps;
    for (uint32_t agent : { w.agent, enemy }) {
        steps.push_back({ 0, CGcRecord(54).U32(agent).F32(1.0f).F32(1.0f), "" });
        steps.push_back({ 0, CGcRecord(160).U32(agent).U32(42).U32(100), "" });
    }
    // The enemy's level: a level-20 foe near the camera is a threat the
    // combat music follows.
    steps.push_back({ 0, CGcRecord(160).U32(enemy).U32(36).U32(20), "" });
    for (uint32_t blow = 0; blow < GC_LOOPBACK_FIGHT_BLOWS; ++blow) {
        uint32_t at = startMs + blow * 2500;
        GcLoopbackBlow(&steps, at, w.agent, enemy, -0.25f);
        if (blow + 1 == GC_LOOPBACK_FIGHT_BLOWS) {
            steps.push_back({ at, CGcRecord(241).U32(enemy).U32(0x10), "the enemy dies with the blow" });
            break;
        }
        GcLoopbackBlow(&steps, at + 1250, enemy, w.agent, -0.1f, GC_LOOPBACK_ENEMY_SKILL);
    }
    return steps;
}

// The fight's loot, in agent messages: with the killing blow the enemy
// drops an item (an item agent beside it whose first definition event names
// the enemy), which the client shows when the enemy's death shows; 4 s later
// the player's character picks it up, and a second after that it leaves.
constexpr uint32_t GC_LOOPBACK_FIGHT_PICK_UP_MS = 4000;
inline uint32_t    GcLoopbackFightKillMs(uint32_t startMs) {
    return startMs + (GC_LOOPBACK_FIGHT_BLOWS - 1) * 2500;
}
inline std::vector<GcLoopbackFightStep> GcLoopbackFightDropScript(const GcLoopbackWorld& w, uint32_t enemy,
                                                                  uint32_t item, float x, float y,
                                                                  uint32_t startMs) {
    uint32_t at = GcLoopbackFightKillMs(startMs);
    return {
        { at, GcTestAgentCreate(item, GC_LOOPBACK_ITEM_DEF, x, y, GC_LOOPBACK_ITEM), "the enemy drops an item" },
        { at, GcLoopbackDefEvent(item, enemy), "" },
        { at + GC_LOOPBACK_FIGHT_PICK_UP_MS, GcLoopbackDefEvent(item, w.agent),
          "the player's character picks the enemy's item up" },
        { at + GC_LOOPBACK_FIGHT_PICK_UP_MS + 1000, CGcRecord(AGENT_MSG_REMOVE).U32(item), "" },
    };
}

// Character creation (a game of the creation type): the instance without a
// map, the candidate's player character (89) and its professions (184).
inline std::vector<CGcRecord> GcLoopbackCreationScript(const GcLoopbackWorld& w = {}) {
    std::vector<CGcRecord> script;
    script.push_back(CGcRecord(414).U32(1).U32(w.mission).U32(2).U32(w.playerId).U32(0).U32(1));
    script.push_back(CGcRecord(89).U32(w.playerId).U32(w.agent).U32(1u << 20).U32(1).U32(0).U32(0).Str(L"", 32));
    script.push_back(CGcRecord(184).U32(w.agent).U32(1).U32(0).U32(0));
    return script;
}

// The creation server's answers: a profession request (102 {chapter,
// profession}) is confirmed with the agent's professions (184); a dye
// request (138 {item-client slot, colour}) with the refresh of the item in
// that slot (313 {item}, the item client's reading: sk/item/cli/ItemCli.h;
// the candidate's item in slot s is GC_LOOPBACK_CREATION_ITEM + s); a create
// (145 {name, appearance word, 0}) succeeds with the character (397 {guid,
// name, mission, its version 6 summary}). Other messages get no answer.
constexpr uint32_t GC_LOOPBACK_CREATION_ITEM = 0x100;
constexpr uint8_t  GC_LOOPBACK_CREATED_ID = 0xC7;   // the first byte of a created character's guid

// What the creation server remembers between requests: the chapter of the
// last profession request.
struct GcLoopbackCreation {
    uint32_t chapter = 0;
};

// A name field of a record: at most chars units from offset, up to its end.
inline std::wstring GcLoopbackRecordName(const GcTestRecord& r, uint32_t offset, uint32_t chars) {
    std::wstring name;
    for (uint32_t i = 0; i < chars && offset + 2 * i + 2 <= r.bytes.size(); ++i) {
        wchar_t c = (wchar_t)(r.U32(offset + 2 * i) & 0xffff);
        if (!c)
            break;
        name += c;
    }
    return name;
}

// The name of a create request (145).
inline std::wstring GcLoopbackCreateName(const GcTestRecord& r) { return GcLoopbackRecordName(r, 4, 19); }

// The character a create request (145) makes, as the login server lists it
// from then on: its name and the version 6 summary of its appearance word,
// level 1, in the chapter of the last profession request (0 for a PvP one).
inline GcTestCharacterRecord GcLoopbackCreatedCharacter(const GcTestRecord& r, const GcLoopbackCreation& state = {}) {
    CharSummaryFields f = {};
    f.appearance        = r.U32(44);
    f.level             = 1;
    f.chapter           = state.chapter;
    f.isPvp             = state.chapter == 0;
    uint8_t  bytes[CHAR_SUMMARY_MAX_BYTES];
    uint32_t size = CharSummaryPack(f, bytes);
    return {GC_LOOPBACK_CREATED_ID, 0, GcLoopbackCreateName(r), std::vector<uint8_t>(bytes, bytes + size)};
}

inline std::vector<CGcRecord> GcLoopbackCreationAnswer(const GcTestRecord& r, const GcLoopbackWorld& w,
                                                       GcLoopbackCreation* state) {
    std::vector<CGcRecord> answer;
    if (r.code == 102) {
        if (state)
            state->chapter = r.U32(4);
        answer.push_back(CGcRecord(184).U32(w.agent).U32(r.U32(8)).U32(0).U32(0));
    } else if (r.code == 138) {
        answer.push_back(CGcRecord(313).U32(GC_LOOPBACK_CREATION_ITEM + r.U32(4)));
    } else if (r.code == 145) {
        GcTestCharacterRecord created = GcLoopbackCreatedCharacter(r, state ? *state : GcLoopbackCreation{});
        uint8_t               guid[16] = {GC_LOOPBACK_CREATED_ID, 0x0E};
        const uint32_t        size     = (uint32_t)created.summary.size();
        answer.push_back(CGcRecord(397)
                             .Raw(guid, 16)
                             .Str(created.name, 20)
                             .U32(w.mission)
                             .U32(size)
                             .Raw(created.summary.data(), size)
                             .Zero(1024 - size));
    }
    return answer;
}
inline std::vector<CGcRecord> GcLoopbackCreationAnswer(const GcTestRecord& r, const GcLoopbackWorld& w = {}) {
    return GcLoopbackCreationAnswer(r, w, nullptr);
}

// The chat rows of the loopback server (the client's CommMsg.cpp rows):
// 495 a plain line and 494 a line from a name with a tag, each with a
// literal coded message: string 8 with the text as its literal parameter
// (words 0x108, 0x107, the characters, 1), at most 200 characters.
inline std::wstring GcLoopbackCodedLiteral(const std::wstring& text) {
    std::wstring coded = {(wchar_t)0x108, (wchar_t)0x107};
    for (size_t i = 0; i < text.size() && i < 200; ++i)
        coded += text[i] >= 10 ? text[i] : L'?';
    coded += (wchar_t)1;
    return coded;
}
inline CGcRecord GcLoopbackChatLine(uint32_t channel, const wchar_t* text) {
    return CGcRecord(495).U32(channel).Str(GcLoopbackCodedLiteral(text), 256);
}
inline CGcRecord GcLoopbackChatFromName(uint32_t channel, const wchar_t* text, const wchar_t* name) {
    return CGcRecord(494).U32(channel).Str(GcLoopbackCodedLiteral(text), 256).Str(name, 32).Str(L"", 8);
}
// 159: a line an NPC says {agent, name (32), primary, line (122)}, the name
// and the line literal coded texts; a primary line goes to the first
// dialogue queue.
inline CGcRecord GcLoopbackNpcLine(uint32_t agent, const wchar_t* name, const wchar_t* text, bool primary) {
    return CGcRecord(159)
        .U32(agent)
        .Str(GcLoopbackCodedLiteral(name), 32)
        .U32(primary ? 1u : 0u)
        .Str(GcLoopbackCodedLiteral(text), 122);
}
// 492: a line of another player on a channel (1, 3 and 11 show as a
// speech bubble over the player's character).
inline CGcRecord GcLoopbackChatFromPlayer(uint32_t channel, const wchar_t* text, uint32_t playerId) {
    return CGcRecord(492).U32(channel).Str(GcLoopbackCodedLiteral(text), 256).U32(playerId);
}
// The line of a client chat message (106), as printable ASCII.
inline std::string GcLoopbackChatText(const GcTestRecord& r) {
    std::string text;
    for (uint32_t i = 0; i < 137 && 4 + 2 * i + 2 <= r.bytes.size(); ++i) {
        uint16_t c = (uint16_t)(r.U32(4 + 2 * i) & 0xffff);
        if (!c)
            break;
        text += c >= 32 && c < 127 ? (char)c : '?';
    }
    return text;
}

// One client record as a log line: its code and fields, with the move order
// (68), the position (77) and facing (70) reports and the agents' stall
// reports (12, 13) spelt out.
inline std::string GcLoopbackDescribe(const GcTestRecord& r) {
    char line[160];
    auto f = [&](uint32_t offset) {
        uint32_t v = r.U32(offset);
        float    x;
        memcpy(&x, &v, 4);
        return (double)x;
    };
    if (r.code == 77)
        snprintf(line, sizeof(line), "client 77 position x %.2f y %.2f plane %u", f(4), f(8), r.U32(12));
    else if (r.code == 68)
        snprintf(line, sizeof(line), "client 68 move to x %.2f y %.2f plane %u", f(4), f(8), r.U32(12));
    else if (r.code == 70)
        snprintf(line, sizeof(line), "client 70 facing angle %.4f fraction %.4f", f(4), f(8));
    else if (r.code == 12)
        snprintf(line, sizeof(line), "client 12 stalled: no time message for 1250 ms");
    else if (r.code == 13)
        snprintf(line, sizeof(line), "client 13 resumed: time messages arrive again");
    else if (r.code == 106)
        snprintf(line, sizeof(line), "client 106 chat \"%s\" agent %u", GcLoopbackChatText(r).c_str(), r.U32(4 + 2 * 138));
    else if (r.code == 145)
        snprintf(line, sizeof(line), "client 145 create \"%s\" appearance 0x%08x",
                 GcLoopbackChatText(r).substr(0, 19).c_str(), r.U32(44));
    else if (r.code == 102)
        snprintf(line, sizeof(line), "client 102 profession %u chapter %u", r.U32(8), r.U32(4));
    else if (r.code == 138)
        snprintf(line, sizeof(line), "client 138 dye slot %u colour %u", r.U32(4), r.U32(8));
    else if (r.code == 56)
        snprintf(line, sizeof(line), "client 56 weapon set %u", r.U32(4));
    else
        snprintf(line, sizeof(line), "client %u (%u bytes)", r.code, (uint32_t)r.bytes.size());
    return line;
}

class CGcLoopbackGameServer {
public:
    // host: a loopback address in host order; port 0: any.
    CGcLoopbackGameServer(uint32_t host, uint16_t port) : m_server((GcTestRegisterLoopbackChannel(), GC_TEST_LOOPBACK_CHANNEL), host, port) {}

    bool     Bound() const { return m_server.Bound(); }
    uint16_t Port() const { return m_server.Port(); }
    ExeAddrRecord Address() const { return m_server.Address(); }
    CGcTestServer& Server() { return m_server; }

    // The messages sent after a join, in order.
    std::vector<CGcRecord> script = GcLoopbackDefaultScript();

    // Accepts a client's join (its 64-byte connect header) and sends the script.
    bool Join(uint32_t ms = TEST_WAIT_MS) {
        if (!m_server.Accept(64, &m_header, ms))
            return false;
        for (const CGcRecord& record : script)
            m_server.Send(record);
        return true;
    }
    const std::string& Header() const { return m_header; }
    // A join whose script is chosen once the client is in (what the login
    // server heard meanwhile may decide it).
    bool Join(std::function<std::vector<CGcRecord>()> chooseScript, uint32_t ms) {
        if (!m_server.Accept(64, &m_header, ms))
            return false;
        for (const CGcRecord& record : chooseScript())
            m_server.Send(record);
        return true;
    }

private:
    CGcTestServer m_server;
    std::string   m_header;
};

// The login server's answer to a travel request: reply 9 {trans, a, b, the
// game server's address, c}.
inline void GcTestSendTravelReply(CGcTestServer& auth, const GcTestRecord& travel, const ExeAddrRecord& game) {
    auth.Send(CGcRecord(9).U32(travel.U32(4)).U32(travel.U32(8)).U32(travel.U32(12)).Raw(&game, sizeof(game)).U32(0));
}
