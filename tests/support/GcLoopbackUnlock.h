// The loopback server's trainer (the character client's offer rows,
// sk/char/CharMsgVendor.cpp, and the account client's rows,
// sk/account/AccountCli.h): a named character away from the start (farther
// than the NPC and the merchant, which the tests address as the nearest) whose
// approach (57) or interaction (63) is answered with its offers: the event
// source (197), the trainer's skills (the list 132 of skill | flag << 31,
// then the pairs' end 204 {10}), the skill unlocks (196 {16, 0}) and the
// hero unlocks (196 {14, 0}) with their heroes (120: hero 1 unlocked, 2 and
// 3 not) and the item unlocks (196 {15, 0}); the first time, the account's
// rows 16 {2, 1, 0} and {5, 1, 0} grant one free skill unlock and one free
// unlock of an untargeted component first.
//
// A skill action (65) is heard by its kind:
//   0x0a000000 | skill: learning a trainer's skill: the skill arrives (221
//     {skill, 1}; the merchant keeps the one purse, so the gold stays);
//     --vendor-refuse N refuses it with 199 {10, N}
//   0x10000000 | profession << 16: the profession's skill unlock lists, the
//     first skill unlocked (225 {0, ...}), the rest locked (225 {2, ...}),
//     then 226 {16}
//   0x10000000 | skill: the unlock is done (205 {16}) and the account row 18
//     {skill} marks it unlocked
//   0x0e000000 | hero: done (205 {14})
//   0x0f000000 | item type: the components for that type (all for type
//     0): their rows (354, 317, 356 with the target type and unlock cost
//     modifiers), then the list 132 and its end 133 {15}
// An item transaction (83) of service 15 receiving a component is done
// (205 {15}); the component comes back unlocked under a new id (its rows,
// then 207 {old, new}).
// Each heard record has its log line.
#pragma once
#include "GcLoopbackItems.h"
#include "GcLoopbackServer.h"
#include "GcTestAgents.h"
#include "GcTestRecord.h"

#include "sk/char/CharCliTypes.h"
#include "sk/const/Const.h"

#include <cstdio>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_TRAINER_AGENT   = 98;
constexpr uint32_t GC_LOOPBACK_TRAINER_MONSTER = 1;
const wchar_t      GC_LOOPBACK_TRAINER_NAME[]  = L"Trainer Maren";
constexpr uint32_t GC_LOOPBACK_TRAINER_SKILLS  = 3;

// Skills of a profession that a trainer may sell: in the table, neither
// linked nor taken more than once, in id order.
inline std::vector<uint32_t> GcLoopbackProfessionSkills(uint32_t profession, uint32_t count) {
    std::vector<uint32_t> skills;
    for (uint32_t skill = 1; skill < CONST_SKILLS && skills.size() < count; ++skill) {
        const ConstSkillData* row = ConstSkillGetData(skill);
        if (row->profession == profession && row->linkedSkill >= CONST_SKILLS && !(row->flags & 0x400010))
            skills.push_back(skill);
    }
    return skills;
}

inline CGcRecord GcLoopbackIntList(uint32_t code, const std::vector<uint32_t>& values) {
    CGcRecord r(code);
    r.U32((uint32_t)values.size()).Raw(values.data(), values.size() * 4).Zero((16 - values.size()) * 4);
    return r;
}

class CGcLoopbackTrainer {
public:
    CGcLoopbackTrainer(uint32_t refuseReason, uint32_t profession) : m_refuse(refuseReason), m_profession(profession) {}

    void Join(CGcTestServer& server, const GcLoopbackWorld& w) {
        server.Send(GcTestAgentCreate(GC_LOOPBACK_TRAINER_AGENT, SK_AGENTDEF_CHAR, w.startX - 120.0f, w.startY - 80.0f,
                                      CHAR_CLASS_MONSTER_BASE + GC_LOOPBACK_TRAINER_MONSTER));
        server.Send(CGcRecord(AGENT_MSG_SET_TEAM).U32(GC_LOOPBACK_TRAINER_AGENT).U32(w.teamToken));
        server.Send(CGcRecord(156).U32(GC_LOOPBACK_TRAINER_AGENT).Str(GcLoopbackCodedLiteral(GC_LOOPBACK_TRAINER_NAME), 32));
    }

    std::string Hear(CGcTestServer& server, const GcTestRecord& r) {
        char line[160];
        if ((r.code == 57 || r.code == 63) && r.U32(4) == GC_LOOPBACK_TRAINER_AGENT) {
            if (!m_featureSent) {
                server.Send(CGcRecord(16).U32(2).U32(1).U32(0));   // one free skill unlock
                server.Send(CGcRecord(16).U32(5).U32(1).U32(0));   // one free component unlock
                m_featureSent = true;
            }
            server.Send(CGcRecord(197).U32(GC_LOOPBACK_TRAINER_AGENT));
            server.Send(GcLoopbackIntList(132, GcLoopbackProfessionSkills(m_profession, GC_LOOPBACK_TRAINER_SKILLS)));
            server.Send(CGcRecord(204).U32(10));
            server.Send(CGcRecord(196).U32(16).U32(0));
            server.Send(CGcRecord(196).U32(14).U32(0));
            server.Send(HeroList());
            server.Send(CGcRecord(196).U32(15).U32(0));
            snprintf(line, sizeof(line), "the trainer is addressed (client %u): skills, skill and hero unlocks offered",
                     r.code);
            return line;
        }
        if (r.code == 83 && r.U32(4) == 15)
            return UnlockItem(server, r.U32(104) ? r.U32(108) : 0);
        if (r.code != 65)
            return std::string();
        const uint32_t id = r.U32(4), kind = id & 0xff000000u;
        if (kind == 0x0a000000u)
            return Learn(server, id & 0xffffff);
        if (kind == 0x10000000u && (id & 0xff0000u))
            return Lists(server, (id >> 16) & 0xff);
        if (kind == 0x10000000u) {
            server.Send(CGcRecord(205).U32(16));
            server.Send(CGcRecord(18).U32(id & 0xffff));
            snprintf(line, sizeof(line), "the trainer unlocks skill %u for the account", id & 0xffff);
            return line;
        }
        if (kind == 0x0f000000u)
            return Components(server, id & 0xffffff);
        if (kind == 0x0e000000u) {
            server.Send(CGcRecord(205).U32(14));
            snprintf(line, sizeof(line), "the trainer unlocks hero %u", id & 0xffffff);
            return line;
        }
        return std::string();
    }

private:
    struct Component {
        uint32_t item, target, cost;
        const wchar_t* name;
    };
    static constexpr uint32_t UNLOCKED_FIRST = 0x5200;
    uint32_t m_refuse, m_profession;
    bool     m_featureSent = false;
    uint32_t m_nextUnlocked = UNLOCKED_FIRST;

    static const std::vector<Component>& Components() {
        static const std::vector<Component> parts = {
            {0x5100, 0, 500, L"Rune of Vigor"},
            {0x5101, 27, 0, L"Swift Inscription"},
            {0x5102, 2, 300, L"Axe Haft"},
        };
        return parts;
    }

    // Record, name and detail (target type 602, unlock cost 603).
    static void SendRows(CGcTestServer& server, uint32_t item, const Component& c, uint32_t cost) {
        server.Send(GcLoopbackItemRecord(item, 8, 1));
        server.Send(CGcRecord(317).U32(item).Str(GcLoopbackCodedLiteral(c.name), 32));
        server.Send(CGcRecord(356).U32(item).U32(1498).U32(10).Str(L"", 64).U32(2)
                        .U32(602u << 20 | c.target).U32(603u << 20 | cost).Zero(62 * 4));
    }

    std::string Components(CGcTestServer& server, uint32_t type) {
        std::vector<uint32_t> items;
        for (const Component& c : Components())
            if (type == 0 || c.target == type) {
                SendRows(server, c.item, c, c.cost);
                items.push_back(c.item);
            }
        server.Send(GcLoopbackIntList(132, items));
        server.Send(CGcRecord(133).U32(15));
        char line[160];
        snprintf(line, sizeof(line), "the trainer lists %u components for item type %u", (uint32_t)items.size(), type);
        return line;
    }

    std::string UnlockItem(CGcTestServer& server, uint32_t item) {
        char line[160];
        for (const Component& c : Components()) {
            if (c.item != item)
                continue;
            if (m_refuse) {
                server.Send(CGcRecord(199).U32(15).U32(m_refuse));
                snprintf(line, sizeof(line), "the trainer refuses to unlock component 0x%x with reason %u", item,
                         m_refuse);
                return line;
            }
            const uint32_t unlocked = m_nextUnlocked++;
            server.Send(CGcRecord(205).U32(15));
            SendRows(server, unlocked, c, 0);
            server.Send(CGcRecord(207).U32(item).U32(unlocked));
            snprintf(line, sizeof(line), "the trainer unlocks component 0x%x as 0x%x", item, unlocked);
            return line;
        }
        snprintf(line, sizeof(line), "the trainer has no component 0x%x to unlock", item);
        return line;
    }

    // Row 120 {first, heroes {hero, profession, two look words, unlocked}}.
    static CGcRecord HeroList() {
        const uint32_t heroes[3][5] = {{1, 1, 0, 0, 1}, {2, 2, 0, 0, 0}, {3, 3, 0, 0, 0}};
        CGcRecord      r = CGcRecord(120).U32(0).U32(3);
        r.Raw(heroes, sizeof(heroes));
        return r.Zero((32 - 3) * 5 * 4);
    }

    std::string Learn(CGcTestServer& server, uint32_t skill) {
        char line[160];
        if (m_refuse) {
            const uint32_t reason = m_refuse;
            server.Send(CGcRecord(199).U32(10).U32(reason));
            snprintf(line, sizeof(line), "the trainer refuses skill %u with reason %u", skill, reason);
            return line;
        }
        server.Send(CGcRecord(221).U32(skill).U32(1));
        snprintf(line, sizeof(line), "the trainer teaches skill %u", skill);
        return line;
    }

    std::string Lists(CGcTestServer& server, uint32_t profession) {
        std::vector<uint32_t> skills = GcLoopbackProfessionSkills(profession, 6);
        std::vector<uint32_t> unlocked(skills.begin(), skills.begin() + (skills.empty() ? 0 : 1));
        std::vector<uint32_t> locked(skills.begin() + unlocked.size(), skills.end());
        for (uint32_t list : {0u, 2u}) {
            const std::vector<uint32_t>& values = list ? locked : unlocked;
            server.Send(CGcRecord(225).U32(list).U32((uint32_t)values.size()).Raw(values.data(), values.size() * 4)
                            .Zero((16 - values.size()) * 4));
        }
        server.Send(CGcRecord(226).U32(16));
        char line[160];
        snprintf(line, sizeof(line), "the trainer lists %u skills of profession %u", (uint32_t)skills.size(), profession);
        return line;
    }
};
