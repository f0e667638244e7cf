// The loopback game server's skill bar: the controlled character (agent) knows the
// development skills 1-8 (220) and holds them on its eight hot keys (219),
// and a skill use the client sends (76, or 45 for an attack skill: {target,
// skill, copy, call}) is answered as a game server would: the use is no
// longer pending (227) and the skill activates (104 {agent, skill, copy});
// after the skill's activation time it ends (105 {agent}) and the recharge
// starts (230 {agent, skill, copy, seconds}) when the skill has one; when
// the recharge is over, 231 {agent, skill, copy}. Skills of kind 0 are not
// sent by the client (the character client's rule), so keys 1-4 of the
// development bar send nothing.
#pragma once
#include "GcTestRecord.h"
#include "GcTestServer.h"

#include "sk/const/Const.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_BAR_SKILLS = 8;

inline std::vector<CGcRecord> GcLoopbackSkillBarScript(uint32_t agent) {
    uint32_t known[2] = {0, 0}, skills[GC_LOOPBACK_BAR_SKILLS], copies[GC_LOOPBACK_BAR_SKILLS] = {};
    for (uint32_t k = 0; k < GC_LOOPBACK_BAR_SKILLS; ++k) {
        skills[k] = k + 1;
        known[0] |= 1u << (k + 1);
    }
    return {
        CGcRecord(220).U32(2).Raw(known, 8).Zero(128 * 4 - 8),
        CGcRecord(219).U32(agent).U32(8).Raw(skills, 32).U32(8).Raw(copies, 32).U32(1),
    };
}

// The answers to the client's skill uses, each sent when its time comes.
class CGcLoopbackSkillUses {
public:
    explicit CGcLoopbackSkillUses(uint32_t agent) : m_agent(agent) {}

    // A client record at nowMs; a skill use is noted and its answers
    // queued. True when it was one.
    bool Answer(const GcTestRecord& r, uint32_t nowMs, const std::function<void(const std::string&)>& note) {
        if ((r.code != 76 && r.code != 45) || r.bytes.size() < 16)
            return false;
        const uint32_t skill = r.U32(8), copy = r.U32(12);
        char line[96];
        snprintf(line, sizeof(line), "the client uses skill %u copy %u on agent %u", skill, copy, r.U32(4));
        note(line);
        if (!skill || skill >= CONST_SKILLS)
            return true;
        const ConstSkillData* row = ConstSkillGetData(skill);
        const uint32_t activeMs = (uint32_t)std::lround(row->activationTime * 1000.0f);
        Queue(nowMs, CGcRecord(227).U32(m_agent).U32(skill).U32(copy));
        Queue(nowMs, CGcRecord(104).U32(m_agent).U32(skill).U32(copy));
        Queue(nowMs + activeMs, CGcRecord(105).U32(m_agent));
        if (row->recharge && row->recharge != SKILL_RECHARGE_NEVER) {
            Queue(nowMs + activeMs, CGcRecord(230).U32(m_agent).U32(skill).U32(copy).U32(row->recharge));
            Queue(nowMs + activeMs + row->recharge * 1000, CGcRecord(231).U32(m_agent).U32(skill).U32(copy));
        }
        return true;
    }
    // Sends what is due at nowMs, in order.
    void Step(CGcTestServer& server, uint32_t nowMs) {
        size_t kept = 0;
        for (size_t i = 0; i < m_due.size(); ++i) {
            if (m_due[i].atMs <= nowMs)
                server.Send(m_due[i].record);
            else
                m_due[kept++] = m_due[i];
        }
        m_due.resize(kept, Due{0, CGcRecord(0)});
    }
    size_t Waiting() const { return m_due.size(); }

private:
    struct Due {
        uint32_t  atMs;
        CGcRecord record;
    };
    void Queue(uint32_t atMs, const CGcRecord& record) { m_due.push_back(Due{atMs, record}); }

    uint32_t         m_agent;
    std::vector<Due> m_due;
};
