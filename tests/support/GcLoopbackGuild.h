// The loopback game server's guild, in the guild client's reading
// (sk/guild/GuildCli.h): after the join the test character "Hero" leads
// "Lantern Keepers" [LK] (standing 45, with a cape) of six members (ranks 1
// to 5, two online besides the player), in an alliance of three guilds it
// heads; a guest invitation and an alliance invitation wait; five events and
// a message of the day. The guild's hall is mission 29; the alliance controls
// the towns 14 and 25 and the factions' balance is 700. Every guild request gets its change and a result
// (309 {id, code}); inviting "Nobody" is refused (code 14).
#pragma once
#include "GcTestGuild.h"
#include "GcTestRecord.h"
#include "GcTestServer.h"

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

// Plays the server's half of a guild conversation from one in-memory member list. Join sends the
// whole starting picture in one burst, then Hear takes the client's requests one at a time,
// changes the list where the request calls for it, sends the changed rows and returns a line for
// the log. Only the members are state: guilds, alliance, towns and invitations are fixed rows, so
// requests about them are answered without being remembered. Both methods are templates over the
// receiver, so the same script can feed a real server or a test double.
constexpr uint32_t GC_LOOPBACK_GUILD = 41, GC_LOOPBACK_GUILD_ALLY = 42, GC_LOOPBACK_GUILD_ALLY2 = 43;
constexpr uint32_t GC_LOOPBACK_GUILD_INVITER = 44, GC_LOOPBACK_GUILD_ASKING = 45;
constexpr const wchar_t* GC_LOOPBACK_GUILD_NAME = L"Lantern Keepers";
// The guild's hall (the table's one hall mission), the frontier world's
// balance (at or above town 25's threshold of 500: faction 0 holds it) and
// the contested towns the alliance controls: 14 beside mission 12 and the
// frontier world's 25.
constexpr uint32_t GC_LOOPBACK_GUILD_HALL_MISSION = 29, GC_LOOPBACK_FACTION_BALANCE = 700;
// Join sends one town row for each entry, so a town added here needs no other change in this
// class.
constexpr uint32_t GC_LOOPBACK_GUILD_TOWNS[] = {14, 25};
// The constructor's first member, row 301 and the leadership change in Hear share this name; the
// last looks the player up by it, so the list has to hold an entry spelled this way.
constexpr const wchar_t* GC_LOOPBACK_GUILD_PLAYER = L"Hero";

// Rank runs from 1 to 5, with 5 the leader. Status 0 goes with the offline members, the only ones
// given a nonzero minutesOffline.
struct GcLoopbackGuildPerson {
    std::wstring name;
    uint32_t     rank, status, minutesOffline;
};

class CGcLoopbackGuild {
public:
    CGcLoopbackGuild()
        : m_members{{GC_LOOPBACK_GUILD_PLAYER, 5, 1, 0}, {L"Wren", 4, 1, 0},   {L"Sorrel", 3, 2, 0},
                    {L"Bram", 3, 0, 95}, {L"Ida", 2, 0, 1500}, {L"Tamsin", 1, 0, 0}} {}

    // Server: anything with Send(const CGcRecord&) (the game server, or a
    // test that feeds the guild client directly).
    template <class Server> void Join(Server& server) {
        // One cape serves both the guild's own row and its town rows, so the two show the same
        // design.
        GcTestGuildCape cape;
        cape.background = 0x2a, cape.patternColor = 0x8c, cape.emblemColor = 0xf7, cape.emblem = 40;
        server.Send(GcTestOwnGuildRow(GC_LOOPBACK_GUILD, GC_LOOPBACK_GUILD_NAME, L"LK", 45, 5, 0, cape));
        server.Send(CGcRecord(301).Str(GC_LOOPBACK_GUILD_PLAYER, 20));
        server.Send(GcTestGuildRow(GC_LOOPBACK_GUILD_ALLY, L"Oak Guard", L"OAK", 30, 0));
        server.Send(GcTestGuildRow(GC_LOOPBACK_GUILD_ALLY2, L"Ash Watch", L"ASH", 12, 0));
        server.Send(CGcRecord(286).U32(1200).U32(0));
        server.Send(CGcRecord(293).U32(GC_LOOPBACK_GUILD_ALLY).U32(0).U32(800));
        server.Send(GcTestAllianceRow(GC_LOOPBACK_GUILD, 3));
        server.Send(GcTestAllianceRow(GC_LOOPBACK_GUILD_ALLY, 2));
        server.Send(GcTestAllianceRow(GC_LOOPBACK_GUILD_ALLY2, 1));
        // Sent from the live list, so a Join after some requests shows the members as those
        // requests left them.
        for (const GcLoopbackGuildPerson& m : m_members)
            server.Send(MemberRow(m));
        static const wchar_t* const events[] = {L"The guild was founded", L"Wren joined the guild",
                                                L"Sorrel joined the guild", L"The cape was chosen",
                                                L"Oak Guard joined the alliance"};
        // The events carry the values 40000, 40009 and so on up to 40036, rising in the order of
        // the texts.
        for (uint32_t i = 0; i < 5; ++i)
            server.Send(CGcRecord(290).U32(40000 + i * 9).Str(events[i], 64));
        server.Send(CGcRecord(306).Str(L"Raid at dusk; bring your best.", 256).Str(L"Wren", 20));
        server.Send(CGcRecord(303).U32(0).U32(3));
        server.Send(CGcRecord(303).U32(1).U32(1750));
        server.Send(CGcRecord(303).U32(2).U32(12));
        server.Send(CGcRecord(307).U32(GC_LOOPBACK_GUILD).U32(GC_LOOPBACK_GUILD_HALL_MISSION));
        server.Send(CGcRecord(310).U32(GC_LOOPBACK_FACTION_BALANCE));
        for (uint32_t town : GC_LOOPBACK_GUILD_TOWNS)
            server.Send(GcTestTownRow(town, GC_LOOPBACK_GUILD_NAME, L"LK", 0, 2000, cape));
        server.Send(GcTestInviteRow(GC_LOOPBACK_GUILD_INVITER, L"Reed Hall", L"REED", 1, L"Quill"));
        server.Send(GcTestInviteRow(GC_LOOPBACK_GUILD_ASKING, L"Stone Court", L"STN", 0, L"Mason"));
        server.Send(CGcRecord(287));
    }

    // Answers a guild request; an empty note for other messages.
    template <class Server> std::string Hear(Server& server, const GcTestRecord& r) {
        if (r.code < 186 || r.code > 198)
            return "";
        // Every request in this range has its id at offset 4, so its own fields start at 8.
        const uint32_t id = r.U32(4);
        uint32_t       code = 0;
        std::string    what;
        switch (r.code) {
        case 186:
        case 187:
        case 196:
        case 191:
        case 193: {
            // The five member requests share one layout, a name of up to 20 characters at offset
            // 8, so a single lookup and a single refusal (code 26) cover them all.
            GcLoopbackGuildPerson* m = Find(Field(r, 8, 20));
            if (!m) {
                code = 26;
                what = "a request for a member not listed";
                break;
            }
            if (r.code == 191 || r.code == 193) {
                // The row and the note both read m->name, so they must come before the erase,
                // after which m no longer points at this member.
                server.Send(CGcRecord(300).Str(m->name, 20));
                what = "removed " + Narrow(m->name);
                m_members.erase(m_members.begin() + (m - m_members.data()));
                break;
            }
            // 186 gives rank 3, 196 gives rank 4 and 187 hands over the leadership, rank 5.
            m->rank = r.code == 186 ? 3 : r.code == 196 ? 4 : 5;
            server.Send(MemberRow(*m));
            if (r.code == 187) {
                // A guild has one leader, so the player steps down to 4 in the list, in its member
                // row and in row 288, which carries the player's new rank.
                Find(GC_LOOPBACK_GUILD_PLAYER)->rank = 4;
                server.Send(MemberRow(*Find(GC_LOOPBACK_GUILD_PLAYER)));
                server.Send(CGcRecord(288).U32(4));
            }
            what = "rank " + std::to_string(m->rank) + " for " + Narrow(m->name);
            break;
        }
        case 188: {
            const std::wstring name = Field(r, 8, 32);
            // The type follows the 32 two-byte characters of the name: 8 + 64 = offset 72.
            const uint32_t     type = r.U32(8 + 64);
            if (name == L"Nobody") {
                code = 14;
                what = "an invitation of Nobody refused";
            } else if (type == 0) {
                what = "an alliance invitation for " + Narrow(name);
            } else {
                // The invited person is listed at once, as offline. The request's name may have 32
                // characters but a member row's field has 20, so it is cut to 19.
                m_members.push_back({name.substr(0, 19), type == 1 ? 2u : 1u, 0, 0});
                server.Send(MemberRow(m_members.back()));
                what = (type == 1 ? "a guest invitation for " : "a member invitation for ") + Narrow(name);
            }
            break;
        }
        case 189:
        case 190: {
            uint8_t key[16];
            memcpy(key, r.bytes.data() + 8, 16);
            // Accepting and declining get the same answer, the invitation's key and the value
            // after it (offset 8 + 16 = 24) echoed back; only the note differs.
            server.Send(CGcRecord(295).Raw(key, 16).U32(r.U32(24)));
            what = r.code == 189 ? "an invitation accepted" : "an invitation declined";
            break;
        }
        case 192:
        case 195: {
            uint8_t key[16];
            // 192 names the guild to remove by its number; 195 has no such field, so the player's
            // own guild is used.
            GcTestGuildKey(r.code == 192 ? r.U32(8) : GC_LOOPBACK_GUILD, key);
            server.Send(CGcRecord(282).Raw(key, 16));
            what = r.code == 192 ? "an alliance guild removed" : "the alliance left";
            break;
        }
        case 194:
            server.Send(CGcRecord(308));
            what = "the guild left";
            break;
        case 197: {
            const std::wstring text = Field(r, 8, 256);
            // An empty text clears the message, and its author is then sent empty too.
            server.Send(CGcRecord(306).Str(text, 256).Str(text.empty() ? L"" : GC_LOOPBACK_GUILD_PLAYER, 20));
            what = "the message of the day: " + Narrow(text);
            break;
        }
        case 198: {
            const std::wstring name = Field(r, 12, 32);
            // The name is at offset 12 here, not 8. Only an entry of rank 1 is taken off the list;
            // for other names the list stays as it is and the request still succeeds.
            if (GcLoopbackGuildPerson* m = Find(name); m && m->rank == 1) {
                server.Send(CGcRecord(300).Str(m->name, 20));
                m_members.erase(m_members.begin() + (m - m_members.data()));
            }
            what = "an invitation of " + Narrow(name) + " cancelled";
            break;
        }
        default:
            what = "guild request " + std::to_string(r.code);
            break;
        }
        // Id 0 gets no result row; the change rows above have been sent all the same.
        if (id)
            server.Send(CGcRecord(309).U32(id).U32(code));
        return "guild: " + what + (code ? " (refused)" : "");
    }

private:
    // Find returns pointers into this vector, so they hold only until the next push_back or erase.
    std::vector<GcLoopbackGuildPerson> m_members;

    static CGcRecord MemberRow(const GcLoopbackGuildPerson& m) {
        return GcTestMemberRow(m.name, m.rank, m.status, m.minutesOffline);
    }
    // Ignores case, and the first match in list order wins. Returns null for a name not listed.
    GcLoopbackGuildPerson* Find(const std::wstring& name) {
        for (GcLoopbackGuildPerson& m : m_members)
            if (!_wcsicmp(m.name.c_str(), name.c_str()))
                return &m;
        return nullptr;
    }
    static std::wstring Field(const GcTestRecord& r, uint32_t offset, uint32_t chars) {
        std::wstring s;
        // Stops at the field's length, at a zero character or at the end of the record, so a short
        // record gives a shorter or empty string.
        for (uint32_t i = 0; i < chars && offset + 2 * i + 2 <= r.bytes.size(); ++i) {
            // Characters are two bytes, low byte first: E9 00 gives 0x00E9. The casts keep a byte
            // of 0x80 or above from being sign-extended into the high half.
            wchar_t c = (wchar_t)((uint8_t)r.bytes[offset + 2 * i] | (uint8_t)r.bytes[offset + 2 * i + 1] << 8);
            if (!c)
                break;
            s += c;
        }
        return s;
    }
    // For log lines only: a character outside ASCII becomes a question mark, so the result can't
    // serve for looking a member up.
    static std::string Narrow(const std::wstring& w) {
        std::string s;
        for (wchar_t c : w)
            s += c < 0x80 ? (char)c : '?';
        return s;
    }
};
