// The loopback server's guild registrar (the character client's offer rows,
// sk/char/CharMsgVendor.cpp): a named character away from the start, past
// the trainer (beside it with --registrar-only), whose approach (57) or interaction (63) is answered with the
// vendor's account and guild services: the event source (197), the account
// name (196 {0, 0}), the guild services (201 {5, offered, owned}: services
// 1, 3, 6, 9 and 12 offered, 6 owned), the faction (202 {6, 0}), the
// registration (196 {8, 10000}) and the tabard (196 {9, 5000}).
//
// Each request gets its outcome: the account name (84) is set (205 {0});
// a guild service (58) is bought (205 {5}); a faction gift (59) is done
// (205 {6}); a registration (60) is refused with reason 14 for the name
// "Nobody", else done (205 {8}); a tabard (62) is bought (205 {9}) and the
// own guild's row (292) comes again with the new cape, so the capes change.
// Each heard record has its log line.
#pragma once
#include "GcLoopbackGuild.h"
#include "GcLoopbackNpc.h"
#include "GcLoopbackServer.h"
#include "GcTestAgents.h"
#include "GcTestGuild.h"
#include "GcTestRecord.h"

#include "sk/char/CharCliTypes.h"

#include <cstdio>
#include <string>

constexpr uint32_t GC_LOOPBACK_REGISTRAR_AGENT   = 94;
constexpr uint32_t GC_LOOPBACK_REGISTRAR_MONSTER = 1;
const wchar_t      GC_LOOPBACK_REGISTRAR_NAME[]  = L"Registrar Odile";
constexpr uint32_t GC_LOOPBACK_REGISTER_COST     = 10000;
constexpr uint32_t GC_LOOPBACK_TABARD_COST       = 5000;
constexpr uint32_t GC_LOOPBACK_SERVICES_OFFERED  = 1u << 1 | 1u << 3 | 1u << 6 | 1u << 9 | 1u << 12;
constexpr uint32_t GC_LOOPBACK_SERVICES_OWNED    = 1u << 6;

class CGcLoopbackRegistrar {
public:
    // beside: beside the start, where the nearest-character key finds it
    // (--registrar-only), else past the trainer.
    void Join(CGcTestServer& server, const GcLoopbackWorld& w, bool beside) {
        const float dx = beside ? 30.0f : 150.0f, dy = beside ? -20.0f : 120.0f;
        server.Send(GcTestAgentCreate(GC_LOOPBACK_REGISTRAR_AGENT, SK_AGENTDEF_CHAR, w.startX + dx, w.startY + dy,
                                      CHAR_CLASS_MONSTER_BASE + GC_LOOPBACK_REGISTRAR_MONSTER));
        server.Send(CGcRecord(AGENT_MSG_SET_TEAM).U32(GC_LOOPBACK_REGISTRAR_AGENT).U32(w.teamToken));
        server.Send(CGcRecord(156).U32(GC_LOOPBACK_REGISTRAR_AGENT)
                        .Str(GcLoopbackCodedLiteral(GC_LOOPBACK_REGISTRAR_NAME), 32));
    }

    std::string Hear(CGcTestServer& server, const GcTestRecord& r) {
        char line[160];
        switch (r.code) {
        case 57:
        case 63:
            if (r.U32(4) != GC_LOOPBACK_REGISTRAR_AGENT)
                return std::string();
            server.Send(CGcRecord(197).U32(GC_LOOPBACK_REGISTRAR_AGENT));
            server.Send(CGcRecord(196).U32(0).U32(0));
            server.Send(CGcRecord(201).U32(5).U32(GC_LOOPBACK_SERVICES_OFFERED).U32(m_owned));
            server.Send(CGcRecord(202).U32(6).U32(0));
            server.Send(CGcRecord(196).U32(8).U32(GC_LOOPBACK_REGISTER_COST));
            server.Send(CGcRecord(196).U32(9).U32(GC_LOOPBACK_TABARD_COST));
            snprintf(line, sizeof(line), "the registrar is addressed (client %u): account name and guild services offered",
                     r.code);
            return line;
        case 84:
            server.Send(CGcRecord(205).U32(0));
            return "the account name is set to " + Narrow(r.Str(8));
        case 58: {
            const uint32_t service = r.U32(4);
            if (service < 32)
                m_owned |= 1u << service;
            server.Send(CGcRecord(205).U32(5));
            snprintf(line, sizeof(line), "guild service %u bought", service);
            return line;
        }
        case 59:
            server.Send(CGcRecord(205).U32(6));
            snprintf(line, sizeof(line), "faction %u: %u points given", r.U32(8), r.U32(12));
            return line;
        case 60: {
            const std::wstring name = r.Str(8);
            if (name == L"Nobody") {
                server.Send(CGcRecord(199).U32(8).U32(14));
                return "guild registration of \"Nobody\" refused (reason 14)";
            }
            server.Send(CGcRecord(205).U32(8));
            return "guild \"" + Narrow(name) + "\" [" + Narrow(r.Str(8 + 64)) + "] registered";
        }
        case 62: return Tabard(server, r);
        default: return std::string();
        }
    }

private:
    uint32_t m_owned = GC_LOOPBACK_SERVICES_OWNED;

    static std::string Narrow(const std::wstring& text) {
        std::string out;
        for (wchar_t c : text)
            out += c >= 0x20 && c < 0x7f ? (char)c : '?';
        return out;
    }

    // The seven words follow the cost, one field each.
    std::string Tabard(CGcTestServer& server, const GcTestRecord& r) {
        GcTestGuildCape cape;
        cape.background = r.U32(8), cape.patternColor = r.U32(12), cape.emblemColor = r.U32(16);
        cape.patternGroup = r.U32(20), cape.pattern = r.U32(24), cape.emblem = r.U32(28), cape.overlay = r.U32(32);
        server.Send(CGcRecord(205).U32(9));
        server.Send(GcTestOwnGuildRow(GC_LOOPBACK_GUILD, GC_LOOPBACK_GUILD_NAME, L"LK", 45, 5, 0, cape));
        char line[160];
        snprintf(line, sizeof(line), "tabard bought for %u gold: colours 0x%02x 0x%02x 0x%02x, pattern %u/%u, emblem %u",
                 r.U32(4), cape.background, cape.patternColor, cape.emblemColor, cape.patternGroup, cape.pattern,
                 cape.emblem);
        return line;
    }
};
