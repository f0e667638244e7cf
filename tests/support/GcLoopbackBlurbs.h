// The loopback server's notices and unlocks, in the rows the clients read
// (sk/char/CharMsgTables.cpp, sk/account/AccountMsg.cpp): atMs after the join
// (or at once on the "blurbs" command; make run gives 10 s) a mission
// unlock (154 {mission, 1}, the character client's map-unlock notice) and an
// account skill unlock (18 {skill}): two unlock blurbs, one after the other,
// each with its chat line; 1 s later a new list of notices for the HUD's
// blurb, a heading (186 {text, flags 3}) and two rows (186 {text, 0}),
// shown when the unlock blurbs and the queues before it are done. 120 s
// after the start the notices are cleared (187) and one more starts a new
// list.
#pragma once
#include "GcLoopbackServer.h"
#include "GcTestRecord.h"

#include <string>

constexpr uint32_t GC_LOOPBACK_BLURBS_NEVER   = 0xffffffff;   // only on the command
constexpr uint32_t GC_LOOPBACK_UNLOCK_MISSION = 12;
constexpr uint32_t GC_LOOPBACK_UNLOCK_SKILL   = 1;
const wchar_t      GC_LOOPBACK_BLURB_HEADING[] = L"News of the hold";
const wchar_t      GC_LOOPBACK_BLURB_ROW_1[]   = L"The market opens at dawn.";
const wchar_t      GC_LOOPBACK_BLURB_ROW_2[]   = L"A stranger asks for you at the gate.";
const wchar_t      GC_LOOPBACK_BLURB_LATER[]   = L"The stranger has gone.";

inline CGcRecord GcLoopbackBlurb(const wchar_t* text, uint32_t flags) {
    return CGcRecord(186).Str(GcLoopbackCodedLiteral(text), 128).U32(flags);
}

class CGcLoopbackBlurbs {
public:
    explicit CGcLoopbackBlurbs(uint32_t startMs) : m_startMs(startMs) {}

    // The steps due by sinceJoin; startNow starts them now.
    std::string Step(CGcTestServer& server, uint32_t sinceJoin, bool startNow) {
        if (startNow && m_step == 0)
            m_startMs = sinceJoin;
        if (m_step == DONE || sinceJoin < m_startMs)
            return "";
        const uint32_t t = sinceJoin - m_startMs;
        switch (m_step) {
        case 0:
            server.Send(CGcRecord(154).U32(GC_LOOPBACK_UNLOCK_MISSION).U32(1));
            server.Send(CGcRecord(18).U32(GC_LOOPBACK_UNLOCK_SKILL));
            m_step = 1;
            return "blurbs: mission 12 and skill 1 unlocked";
        case 1:
            if (t < 1000)
                return "";
            server.Send(GcLoopbackBlurb(GC_LOOPBACK_BLURB_HEADING, 3));
            server.Send(GcLoopbackBlurb(GC_LOOPBACK_BLURB_ROW_1, 0));
            server.Send(GcLoopbackBlurb(GC_LOOPBACK_BLURB_ROW_2, 0));
            m_step = 2;
            return "blurbs: a new list of three notices";
        case 2:
            if (t < 120000)
                return "";
            server.Send(CGcRecord(187));
            server.Send(GcLoopbackBlurb(GC_LOOPBACK_BLURB_LATER, 0));
            m_step = DONE;
            return "blurbs: the notices cleared, a new one";
        default: return "";
        }
    }

private:
    static constexpr uint32_t DONE = 0xffffffff;
    uint32_t m_startMs;
    uint32_t m_step = 0;
};
