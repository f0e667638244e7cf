// The loopback server's quests (the character client's readings of the
// challenge and keyed-text rows, sk/char/CharMsgQuest.cpp and
// sk/char/cli/ChCliQuest.cpp): after the join two quests (80 {id, flags,
// coded name, coded group name, extra, value}) with their descriptions and
// objectives (76 {id, description, objectives}), the first made the active
// quest at a point beside the start (83 {id, x, y, mission}), and one
// objective of the mission (188 {key, flags, coded text}).
//
// The client's quest log requests are noted for the server's log: a quest
// sent as the active one (22 {id, no marker}), the active quest cleared (20),
// a description asked for (19 {id}, answered with its 76) and a quest
// abandoned (18 {id}, answered with its removal, 82).
#pragma once
#include "GcLoopbackNpc.h"
#include "GcLoopbackServer.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct GcLoopbackQuest {
    uint32_t id, flags;
    uint32_t name, group, description, objectives;   // string ids (tools/make-dev-archive.py)
};
constexpr GcLoopbackQuest GC_LOOPBACK_QUESTS[] = {
    {1, 0x40, 100910, 100911, 100912, 100913},
    {2, 0, 100914, 100915, 100916, 100917},
};
constexpr uint32_t GC_LOOPBACK_OBJECTIVE_KEY = 1;
constexpr uint32_t GC_LOOPBACK_OBJECTIVE_TEXT = 100918;
constexpr uint32_t GC_LOOPBACK_OBJECTIVE_BULLET = 1;

inline CGcRecord GcLoopbackQuestDescription(const GcLoopbackQuest& q) {
    return CGcRecord(76).U32(q.id).Str(GcLoopbackCodedId(q.description), 128).Str(GcLoopbackCodedId(q.objectives), 128);
}

inline std::vector<CGcRecord> GcLoopbackQuestScript(const GcLoopbackWorld& w) {
    std::vector<CGcRecord> out;
    for (const GcLoopbackQuest& q : GC_LOOPBACK_QUESTS) {
        out.push_back(CGcRecord(80)
                          .U32(q.id)
                          .U32(q.flags)
                          .Str(GcLoopbackCodedId(q.name), 8)
                          .Str(GcLoopbackCodedId(q.group), 8)
                          .Str(L"", 8)
                          .U32(0));
        out.push_back(GcLoopbackQuestDescription(q));
    }
    out.push_back(CGcRecord(83).U32(GC_LOOPBACK_QUESTS[0].id).F32(w.startX + 50.0f).F32(w.startY + 50.0f).U32(w.mission));
    out.push_back(CGcRecord(188)
                      .U32(GC_LOOPBACK_OBJECTIVE_KEY)
                      .U32(GC_LOOPBACK_OBJECTIVE_BULLET)
                      .Str(GcLoopbackCodedId(GC_LOOPBACK_OBJECTIVE_TEXT), 128));
    return out;
}

inline void GcLoopbackQuestStart(CGcTestServer& server, const GcLoopbackWorld& w) {
    for (const CGcRecord& r : GcLoopbackQuestScript(w))
        server.Send(r);
}

// The server's side of one client record: the answer, and a line for the
// log through note (none for a record that is no quest request).
inline void GcLoopbackQuestAnswer(CGcTestServer& server, const GcTestRecord& r,
                                  const std::function<void(const std::string&)>& note) {
    char line[96];
    switch (r.code) {
    case 22:
        snprintf(line, sizeof(line), "the quest log sets quest %u active", r.U32(4));
        note(line);
        break;
    case 20: note("the quest log clears the active quest"); break;
    case 19:
        for (const GcLoopbackQuest& q : GC_LOOPBACK_QUESTS)
            if (q.id == r.U32(4))
                server.Send(GcLoopbackQuestDescription(q));
        snprintf(line, sizeof(line), "the quest log asks for quest %u's description", r.U32(4));
        note(line);
        break;
    case 18:
        server.Send(CGcRecord(82).U32(r.U32(4)));
        snprintf(line, sizeof(line), "the quest log abandons quest %u: removed", r.U32(4));
        note(line);
        break;
    default: break;
    }
}
