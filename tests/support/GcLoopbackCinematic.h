// The loopback server's cinematic, in the cinematic rows as the client reads
// them (sk/cinematic/cli/CineCli.h): startMs after the join (or at once on
// the "cinematic" command; make run gives 20 s) it starts with parameter 0 and the letterbox on,
// fades the screen in, shows two subtitles and stops. A skip request (105)
// counts the one player: 257 {1, 1}, the skip button is disabled (256) and
// the cinematic stops a second later.
#pragma once
#include "GcLoopbackServer.h"
#include "GcTestRecord.h"

#include <string>

constexpr uint32_t GC_LOOPBACK_CINEMATIC_NEVER = 0xffffffff;   // only on the command
const wchar_t      GC_LOOPBACK_SUBTITLE_1[] = L"The gates of the hold open.";
const wchar_t      GC_LOOPBACK_SUBTITLE_2[] = L"Someone waits beyond them.";

inline CGcRecord GcLoopbackCineScene(uint32_t ms, uint32_t kind, const wchar_t* text) {
    return CGcRecord(260).U32(ms).U32(kind).Str(text ? GcLoopbackCodedLiteral(text) : L"", 80);
}

class CGcLoopbackCinematic {
public:
    explicit CGcLoopbackCinematic(uint32_t startMs) : m_startMs(startMs) {}

    // The steps due by sinceJoin; startNow starts the cinematic now.
    std::string Step(CGcTestServer& server, uint32_t sinceJoin, bool startNow) {
        if (startNow && m_step == 0)
            m_startMs = sinceJoin;
        if (m_step == DONE || sinceJoin < m_startMs)
            return "";
        const uint32_t t = sinceJoin - m_startMs;
        if (m_stopAt && sinceJoin >= m_stopAt)
            return Stop(server);
        switch (m_step) {
        case 0:
            server.Send(CGcRecord(259).U32(0));
            server.Send(CGcRecord(258).U32(1));
            m_step = 1;
            return "the cinematic starts";
        case 1:
            if (t < 500)
                return "";
            server.Send(GcLoopbackCineScene(1500, 1, nullptr));
            server.Send(GcLoopbackCineScene(7000, 0, GC_LOOPBACK_SUBTITLE_1));
            m_step = 2;
            return "the cinematic's first subtitle";
        case 2:
            if (t < 8000)
                return "";
            server.Send(GcLoopbackCineScene(6000, 0, GC_LOOPBACK_SUBTITLE_2));
            m_step = 3;
            return "the cinematic's second subtitle";
        case 3: return t < 15000 ? "" : Stop(server);
        default: return "";
        }
    }

    std::string Hear(CGcTestServer& server, const GcTestRecord& r, uint32_t sinceJoin) {
        if (r.code != 105 || m_step == 0 || m_step == DONE || m_stopAt)
            return "";
        server.Send(CGcRecord(257).U32(1).U32(1));
        server.Send(CGcRecord(256));
        m_stopAt = sinceJoin + 1000;
        return "the cinematic is skipped by 1 of 1";
    }

private:
    static constexpr uint32_t DONE = 100;

    std::string Stop(CGcTestServer& server) {
        server.Send(CGcRecord(258).U32(0));
        server.Send(CGcRecord(261));
        m_step = DONE;
        return "the cinematic stops";
    }

    uint32_t m_startMs;
    uint32_t m_step = 0;
    uint32_t m_stopAt = 0;
};
