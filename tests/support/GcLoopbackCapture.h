// The loopback server's skill capture offer: startMs after the join (or at
// once on the "capture" command; make run gives 40 s) the fallen enemy
// offers two skills, as the character rows carry them: the boss in list 1
// (row 250), the skills in list 0 (row 132), then the offer (213). A
// capture (97 {skill}) or a decline (96) ends it (214).
#pragma once
#include "GcTestRecord.h"
#include "GcTestServer.h"

#include <string>

constexpr uint32_t GC_LOOPBACK_CAPTURE_NEVER = 0xffffffff;   // only on the command
constexpr uint32_t GC_LOOPBACK_CAPTURE_SKILLS[2] = {5, 6};

inline std::vector<CGcRecord> GcLoopbackCaptureOffer(uint32_t boss) {
    CGcRecord bosses = CGcRecord(250).U32(1).U32(boss).Zero(15 * 4);
    CGcRecord skills = CGcRecord(132).U32(2).Raw(GC_LOOPBACK_CAPTURE_SKILLS, sizeof(GC_LOOPBACK_CAPTURE_SKILLS))
                           .Zero(14 * 4);
    return {bosses, skills, CGcRecord(213)};
}

class CGcLoopbackCapture {
public:
    CGcLoopbackCapture(uint32_t startMs, uint32_t boss) : m_startMs(startMs), m_boss(boss) {}

    std::string Step(CGcTestServer& server, uint32_t sinceJoin, bool offerNow) {
        if (!offerNow && (m_offered || sinceJoin < m_startMs))
            return "";
        m_offered = m_open = true;
        for (const CGcRecord& row : GcLoopbackCaptureOffer(m_boss))
            server.Send(row);
        return "a skill capture is offered";
    }

    std::string Hear(CGcTestServer& server, const GcTestRecord& r) {
        if ((r.code != 96 && r.code != 97) || !m_open)
            return "";
        m_open = false;
        server.Send(CGcRecord(214));
        return r.code == 97 ? "skill " + std::to_string(r.U32(4)) + " is captured" : "the skill capture is declined";
    }

private:
    uint32_t m_startMs, m_boss;
    bool     m_offered = false, m_open = false;
};
