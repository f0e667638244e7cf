// The loopback game server's progress over time, on its own clock (the
// milliseconds since the join, which the server hands over with
// --progress-clock and holds at 0 without it; a "progress" command line takes
// the next step at once): every GC_LOOPBACK_PROGRESS_STEP_MS the character gains
// GC_LOOPBACK_EXPERIENCE_STEP experience (239 {statistic 0, amount}) and
// mission progress entry 0 fills by a third (421, as sk/mission/MissionCli.h
// reads it; the entry is set at the join, empty); with the third step the
// entry is full and a quest completes (78 {experience, gold, 0}: its rewards,
// which the completion display shows) with a floating label
// (GcLoopbackAnnounce.h). The texts are strings of the development archive
// (tools/make-dev-archive.py, start_menu_strings).
#pragma once
#include "GcLoopbackAnnounce.h"
#include "GcLoopbackNpc.h"
#include "GcTestRecord.h"

#include <string>
#include <vector>

constexpr uint32_t GC_LOOPBACK_PROGRESS_STEP_MS = 10000;
constexpr uint32_t GC_LOOPBACK_EXPERIENCE_STEP = 250;
constexpr uint32_t GC_LOOPBACK_PROGRESS_STEPS = 3;
constexpr uint32_t GC_LOOPBACK_PROGRESS_LABEL = 100950, GC_LOOPBACK_PROGRESS_TIP = 100951;
constexpr uint32_t GC_LOOPBACK_QUEST_EXPERIENCE = 500, GC_LOOPBACK_QUEST_GOLD = 250;

class CGcLoopbackProgress {
public:
    // The entry, empty, sent at the join.
    std::vector<CGcRecord> Start() { return {Entry(0.0f)}; }
    // What is due at sinceJoin (or at once when now): the records and a line
    // for the server's log (empty when nothing was due).
    std::vector<CGcRecord> Step(uint32_t sinceJoin, bool now, std::string* note) {
        note->clear();
        if (!now && sinceJoin < m_nextMs)
            return {};
        m_nextMs = sinceJoin + GC_LOOPBACK_PROGRESS_STEP_MS;
        ++m_step;
        std::vector<CGcRecord> out;
        out.push_back(CGcRecord(239).U32(0).U32(GC_LOOPBACK_EXPERIENCE_STEP));
        *note = "progress step " + std::to_string(m_step) + ": experience +" + std::to_string(GC_LOOPBACK_EXPERIENCE_STEP);
        if (m_step <= GC_LOOPBACK_PROGRESS_STEPS)
            out.push_back(Entry((float)m_step / GC_LOOPBACK_PROGRESS_STEPS));
        if (m_step == GC_LOOPBACK_PROGRESS_STEPS) {
            out.push_back(CGcRecord(78).U32(GC_LOOPBACK_QUEST_EXPERIENCE).U32(GC_LOOPBACK_QUEST_GOLD).U32(0));
            out.push_back(GcLoopbackLabel());
            *note += ", the progress entry is full and a quest completes";
        }
        return out;
    }

private:
    static CGcRecord Entry(float value) {
        return CGcRecord(421)
            .U32(0)
            .Str(GcLoopbackCodedId(GC_LOOPBACK_PROGRESS_LABEL), 122)
            .Str(GcLoopbackCodedId(GC_LOOPBACK_PROGRESS_TIP), 122)
            .U32(0)
            .F32(0.5f)
            .F32(value)
            .U32(0xFF30A0E0)
            .U32(0xFFE0E0E0);
    }

    uint32_t m_nextMs = GC_LOOPBACK_PROGRESS_STEP_MS;
    uint32_t m_step = 0;
};
