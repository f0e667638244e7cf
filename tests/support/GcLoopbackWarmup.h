// The loopback game server's skill activations: a skill use the client
// sends (76, or 45 for an attack skill: {target, skill, copy, call}) of a
// skill with an activation time starts that activation on the user's
// character in the agent view's terms: value kind 50 with the target as its
// source (message 161 {agent, kind, source, skill}), whose time the client
// takes from the skill's row, and the release (value kind 49, message 160
// {agent, kind, 0}), which the client holds until the activation time is
// over and then reports the skill executed. So the warm-up bar fills while
// the skill activates. The hot key's own answers are the skill bar's
// (GcLoopbackSkills.h).
#pragma once
#include "GcTestRecord.h"

#include "sk/const/Const.h"

#include <vector>

inline std::vector<CGcRecord> GcLoopbackSkillActivation(const GcTestRecord& r, uint32_t agent) {
    if ((r.code != 76 && r.code != 45) || r.bytes.size() < 16)
        return {};
    const uint32_t target = r.U32(4), skill = r.U32(8);
    if (!skill || skill >= CONST_SKILLS || !(ConstSkillGetData(skill)->activationTime > 0))
        return {};
    return {CGcRecord(161).U32(agent).U32(50).U32(target).U32(skill), CGcRecord(160).U32(agent).U32(49).U32(0)};
}
