// The loopback server's party (the party client's reading of the party
// rows, sk/party/cli/PartyCli.h): after the player's own party (439) the
// player itself as its leader (452 "Hero", before the other players), a
// presence of both players in the map (466 {party, player}), a henchman
// (an agent of the player's team, 464 {party, agent, level}), the
// player's pet as a team agent (468 {party, agent}) and the other player's
// called target (480 {player, agent}). In an outpost also a hero pool of
// two more heroes (115), an invitation from another party (457, its leader
// 452 "Wren") and a ready request offering two missions with two foe
// options (476), two battles for the battle guide (440: a plain one
// and one entered by a typed name), and the outpost's mission held in the
// second mode (150 {mission, 5}), which lets the party choose its mode.
//
// Answers to the party requests: a henchman kicked (175 {agent}) leaves
// (465), a player kicked (176 {player}) leaves (453), leaving the party
// (169) ends it (454, then 439 {0}), the mode (162 {mode}) is confirmed
// (451), an invitation of an agent, a player or a name (166-168) is listed
// (458) and the invited party's player joins two seconds later (its
// invitation ends, 462, and 452 puts "Finch" in the own party), the
// a hero added from the pool (35 {hero}) joins the party (455, as agent
// 200 + hero), the incoming invitation accepted (163) brings its leader
// into the own party (461, 452) and declined (165) ends it (459); a chosen
// mission (173) is answered with a redirect offer (475), whose acceptance
// (174) is noted. Entering the battle queue (159) locks the membership
// (463 {1}) and queues the party (449 {1}); leaving it (160) ends both (449
// {0}, 463 {0}), and so does a battle entered from the queue (171 {battle,
// name}), which is noted with its name: the loopback has no battle to send
// the party to. A confirmation (170) and a start (172) are noted.
#pragma once
#include "GcLoopbackCommanders.h"
#include "GcLoopbackServer.h"
#include "GcTestAgents.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_HENCHMAN_AGENT = 62;
constexpr uint32_t GC_LOOPBACK_INVITING_PARTY = 9;
constexpr uint32_t GC_LOOPBACK_INVITING_LEADER = 4;
constexpr uint32_t GC_LOOPBACK_INVITED_PARTY = 11;
constexpr uint32_t GC_LOOPBACK_INVITED_PLAYER = 5;
constexpr uint32_t GC_LOOPBACK_PARTY_JOIN_MS = 2000;
constexpr uint32_t GC_LOOPBACK_ADDED_HERO_AGENT = 200;   // + the hero id
constexpr uint32_t GC_LOOPBACK_POOL_HEROES[] = {2, 3};
constexpr uint16_t GC_LOOPBACK_READY_MISSIONS[] = {12, 15};
constexpr uint32_t GC_LOOPBACK_FOE_OPTIONS[][3] = {{1, 838, 839}, {2, 838, 839}};
constexpr uint32_t GC_LOOPBACK_BATTLE_PLAIN = 1, GC_LOOPBACK_BATTLE_NAMED = 2;
// A mission bit row's flags: bit 2 the second mode's sets, bit 0 the first.
constexpr uint32_t GC_LOOPBACK_ALT_MODE_BITS = 5;

// A battle row: {id, type, name (32 characters), count, tournament, 0}.
inline CGcRecord GcLoopbackBattleRow(uint32_t id, uint32_t type, const wchar_t* name) {
    return CGcRecord(440).U32(id).U32(type).Str(name, 32).U32(0).U32(0).U32(0);
}

inline CGcRecord GcLoopbackPartyPlayerRow(uint32_t party, uint32_t player, const wchar_t* name) {
    return CGcRecord(452).U32(party).U32(player).Str(name, 20).U32(0).U32(0);
}

// The ready request: the mission count and 16 u16 ids, the option count and
// 16 options of three words.
inline CGcRecord GcLoopbackReadyRequest() {
    CGcRecord r(476);
    uint16_t  ids[16] = {};
    const uint32_t missions = sizeof(GC_LOOPBACK_READY_MISSIONS) / sizeof(GC_LOOPBACK_READY_MISSIONS[0]);
    for (uint32_t i = 0; i < missions; ++i)
        ids[i] = GC_LOOPBACK_READY_MISSIONS[i];
    r.U32(missions).Raw(ids, sizeof(ids));
    const uint32_t options = sizeof(GC_LOOPBACK_FOE_OPTIONS) / sizeof(GC_LOOPBACK_FOE_OPTIONS[0]);
    r.U32(options);
    for (uint32_t i = 0; i < 16; ++i)
        for (uint32_t k = 0; k < 3; ++k)
            r.U32(i < options ? GC_LOOPBACK_FOE_OPTIONS[i][k] : 0);
    return r;
}

// Sent after the player's character, its own party (439), its hero and pet
// (GcLoopbackCommanderScript) and the other players.
inline std::vector<CGcRecord> GcLoopbackPartyScript(const GcLoopbackWorld& w, uint32_t party, uint32_t otherPlayer,
                                                    uint32_t calledTarget, uint32_t henchmanClass) {
    std::vector<CGcRecord> out = {
        CGcRecord(466).U32(party).U32(w.playerId),
        CGcRecord(466).U32(party).U32(otherPlayer),
        GcTestAgentCreate(GC_LOOPBACK_HENCHMAN_AGENT, SK_AGENTDEF_CHAR, w.startX - GC_LOOPBACK_HERO_BEHIND,
                          w.startY + 60.0f, henchmanClass),
        CGcRecord(AGENT_MSG_SET_TEAM).U32(GC_LOOPBACK_HENCHMAN_AGENT).U32(w.teamToken),
        CGcRecord(464).U32(party).U32(GC_LOOPBACK_HENCHMAN_AGENT).U32(20),
        CGcRecord(468).U32(party).U32(GC_LOOPBACK_PET_AGENT),
        CGcRecord(480).U32(otherPlayer).U32(calledTarget),
    };
    if (w.mapKind != 0)
        return out;
    for (uint32_t hero : GC_LOOPBACK_POOL_HEROES)
        out.push_back(CGcRecord(115).U32(hero).U32(20).U32(hero % 10 + 1).U32(0).U32(0).U32(0).U32(0).U32(0));
    out.push_back(GcLoopbackPartyPlayerRow(GC_LOOPBACK_INVITING_PARTY, GC_LOOPBACK_INVITING_LEADER, L"Wren"));
    out.push_back(CGcRecord(457).U32(GC_LOOPBACK_INVITING_PARTY));
    out.push_back(GcLoopbackReadyRequest());
    out.push_back(GcLoopbackBattleRow(GC_LOOPBACK_BATTLE_PLAIN, 0, L"Skirmish"));
    out.push_back(GcLoopbackBattleRow(GC_LOOPBACK_BATTLE_NAMED, 3, L"Challenge"));
    out.push_back(CGcRecord(150).U32(w.mission).U32(GC_LOOPBACK_ALT_MODE_BITS));
    return out;
}

// The party requests' answers, and the invited party's join when it is due.
class CGcLoopbackParty {
public:
    // owner: the player whose heroes the added ones are.
    explicit CGcLoopbackParty(uint32_t party, uint32_t owner = 0) : m_party(party), m_owner(owner) {}

    std::vector<CGcRecord> Answer(const GcTestRecord& r, uint32_t nowMs, const std::function<void(const std::string&)>& note) {
        const uint32_t value = r.U32(4);
        switch (r.code) {
        case 175:
            note("party: henchman " + std::to_string(value) + " kicked");
            return {CGcRecord(465).U32(m_party).U32(value)};
        case 176:
            note("party: player " + std::to_string(value) + " kicked");
            return {CGcRecord(453).U32(m_party).U32(value)};
        case 169:
            note("party: the player leaves the party");
            return {CGcRecord(454).U32(m_party), CGcRecord(439).U32(0).U32(0)};
        case 162:
            note("party: mode " + std::to_string(value));
            return {CGcRecord(451).U32(value)};
        case 166:
        case 167:
        case 168:
            note(r.code == 168 ? "party: invitation by name" : "party: invitation of " + std::to_string(value));
            m_joinAtMs = nowMs + GC_LOOPBACK_PARTY_JOIN_MS;
            return {CGcRecord(458).U32(GC_LOOPBACK_INVITED_PARTY)};
        case 163:
            note("party: invitation of party " + std::to_string(value) + " accepted");
            return {CGcRecord(461).U32(GC_LOOPBACK_INVITING_PARTY),
                    GcLoopbackPartyPlayerRow(m_party, GC_LOOPBACK_INVITING_LEADER, L"Wren")};
        case 165:
            note("party: invitation of party " + std::to_string(value) + " declined");
            return {CGcRecord(459).U32(GC_LOOPBACK_INVITING_PARTY)};
        case 173:
            note("party: mission " + std::to_string(value) + " with foe option " + std::to_string(r.U32(8)));
            return {CGcRecord(475).U32(1)};
        case 159:
            note("party: queue entered");
            if (m_queued)
                return {};
            m_queued = true;
            return {CGcRecord(463).U32(1), CGcRecord(449).U32(1)};
        case 160:
            note("party: queue left");
            return LeaveQueue();
        case 170:
            note("party: start confirmed");
            return {};
        case 171: {
            const std::string name = Name(r, 8, 64);
            note("party: battle " + std::to_string(value) + " entered" +
                 (name.empty() ? std::string() : " with the name \"" + name + "\""));
            return LeaveQueue();
        }
        case 172:
            note("party: start with flag " + std::to_string(value));
            return {};
        case 35:
            note("party: hero " + std::to_string(value) + " added");
            return {CGcRecord(455).U32(m_party).U32(GC_LOOPBACK_ADDED_HERO_AGENT + value).U32(m_owner).U32(value)
                        .U32(20)};
        case 174:
            note("party: redirect asked");
            return {};
        default: return {};
        }
    }
    std::vector<CGcRecord> Step(uint32_t nowMs) {
        if (!m_joinAtMs || nowMs < m_joinAtMs)
            return {};
        m_joinAtMs = 0;
        return {CGcRecord(462).U32(GC_LOOPBACK_INVITED_PARTY),
                GcLoopbackPartyPlayerRow(m_party, GC_LOOPBACK_INVITED_PLAYER, L"Finch")};
    }

private:
    std::vector<CGcRecord> LeaveQueue() {
        if (!m_queued)
            return {CGcRecord(449).U32(0)};
        m_queued = false;
        return {CGcRecord(449).U32(0), CGcRecord(463).U32(0)};
    }
    // The name field of up to chars UTF-16 units at offset, as printable
    // ASCII for the log (anything else shows as '?').
    static std::string Name(const GcTestRecord& r, uint32_t offset, uint32_t chars) {
        std::string out;
        for (uint32_t i = 0; i < chars && offset + 2 * i + 2 <= r.bytes.size(); ++i) {
            uint16_t c;
            memcpy(&c, r.bytes.data() + offset + 2 * i, 2);
            if (!c)
                break;
            out += c >= 0x20 && c < 0x7F ? (char)c : '?';
        }
        return out;
    }

    uint32_t m_party, m_owner;
    uint32_t m_joinAtMs = 0;
    bool     m_queued = false;
};
