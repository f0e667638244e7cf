// A property context with the agent context for one test, two definitions
// whose callbacks record every notification, and helpers that create agents
// in both worlds and advance the worlds' clocks directly.
#pragma once
#include "engine/agent/AgentMap.h"
#include "engine/agent/AgentMsg.h"
#include "engine/agent/AgentPrivate.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// A map of circle obstacles on plane 0: a point inside a circle is refused,
// a moving circle touches an obstacle when their radii meet while
// approaching, paths are straight lines.
struct CFakeMap {
    struct Circle {
        float x, y, radius;
    };
    std::vector<Circle> circles;
    bool                refuseAll = false;
    bool                alternateTouching = false;  // every other query touches an obstacle just ahead
    uint32_t            obstacleQueries = 0;
    uint32_t            altitudeQueries = 0;

    static inline CFakeMap* s_current = nullptr;

    void Install() {
        s_current = this;
        static const AgentMapQueries queries = { TestPoint, ObstacleTime, ShortPath, PathDistance, PathPoints,
                                                 Altitude };
        AgentSetMapQueries(&queries);
    }
    static bool TestPoint(const AgentPoint& p) {
        if (s_current->refuseAll)
            return false;
        for (const Circle& c : s_current->circles) {
            if ((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) < c.radius * c.radius)
                return false;
        }
        return true;
    }
    static float ObstacleTime(const AgentPoint& p, const AgentVec2& v, float radius, const AgentRect&,
                              AgentVec2* center, float* obstacleRadius) {
        float best = (float)HUGE_VAL;
        if (s_current->alternateTouching) {
            float speed = sqrtf(v.x * v.x + v.y * v.y);
            if (++s_current->obstacleQueries % 2 == 0 || !(speed > 0.0f))
                return best;
            *center = { p.x + v.x / speed * (radius + 10.0f), p.y + v.y / speed * (radius + 10.0f) };
            *obstacleRadius = 10.0f;
            return 0.0f;
        }
        for (const Circle& c : s_current->circles) {
            float dx = c.x - p.x, dy = c.y - p.y, r = radius + c.radius;
            float approach = dx * v.x + dy * v.y;
            float t;
            if (dx * dx + dy * dy <= r * r) {
                if (approach <= 0.0f)
                    continue;
                t = 0.0f;
            } else {
                float ff = v.x * v.x + v.y * v.y;
                if (ff == 0.0f)
                    continue;
                float disc = approach * approach - ff * (dx * dx + dy * dy - r * r);
                if (disc <= 0.0f)
                    continue;
                t = (approach - sqrtf(disc)) / ff;
                if (t < 0.0f)
                    continue;
            }
            if (t < best) {
                best = t;
                *center = { c.x, c.y };
                *obstacleRadius = c.radius;
            }
        }
        return best;
    }
    static uint32_t ShortPath(const AgentPoint& p, const AgentVec2& d, uint32_t, AgentPoint* points) {
        points[0] = { p.x + d.x, p.y + d.y, p.plane, 0 };
        return 1;
    }
    static float PathDistance(const AgentPoint& a, const AgentPoint& b, float, bool) {
        return sqrtf((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    }
    static uint32_t PathPoints(const AgentPoint&, const AgentPoint& to, float, uint32_t, AgentPoint* points) {
        points[0] = to;
        return 1;
    }
    static bool Altitude(const AgentPoint& p, float, float* altitude, float normal[3]) {
        ++s_current->altitudeQueries;
        *altitude = p.x * 0.01f;
        normal[0] = normal[1] = 0.0f;
        normal[2] = -1.0f;
        return true;
    }
};

// A server message's decoded record, built word by word.
struct Rec {
    std::vector<uint32_t> words;
    explicit Rec(uint32_t code) { words.push_back(code); }
    Rec& U(uint32_t v) {
        words.push_back(v);
        return *this;
    }
    Rec& F(float f) {
        uint32_t v;
        memcpy(&v, &f, 4);
        return U(v);
    }
    Rec& P(float x, float y, uint32_t plane) { return F(x).F(y).U(plane); }
    // Replaces word i (the code is word 0).
    Rec& SetU(uint32_t i, uint32_t v) {
        words.at(i) = v;
        return *this;
    }
    Rec& SetF(uint32_t i, float f) {
        uint32_t v;
        memcpy(&v, &f, 4);
        return SetU(i, v);
    }
};

// Message 33 for a standing agent of definition 1 at (x, y): colliding, 100
// units a second, radii 20 (bounding) and 10 (team).
inline Rec AgentCreateRecord(uint32_t id, float x, float y) {
    Rec r(AGENT_MSG_CREATE);
    r.U(id).U(0).U(1).U(AGENT_FLAG_COLLIDES).P(x, y, 0).F(1).F(0).U(0).F(100).F(1).F(20).U(0).F(10);
    return r.U(0).U(0).U(0).U(0).F(0).F(0).P(0, 0, 0).U(0).P(0, 0, 0);
}

// The log lines written from now on.
class CLogLines {
public:
    CLogLines() : m_reader(LogQueueOpen(0)) {}
    ~CLogLines() { LogQueueClose(m_reader); }
    CLogLines(const CLogLines&) = delete;
    CLogLines& operator=(const CLogLines&) = delete;
    std::vector<std::wstring> Take() {
        std::vector<std::wstring> lines;
        uint32_t severity;
        while (const wchar_t* text = LogQueueRead(m_reader, &severity))
            lines.push_back(text);
        return lines;
    }
    // How many lines written since the last call contain the text.
    size_t Count(const std::wstring& text) {
        size_t n = 0;
        for (const std::wstring& line : Take())
            n += line.find(text) != std::wstring::npos;
        return n;
    }

private:
    LogQueue* m_reader;
};

class CAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousSend = AgentSetSendProc(RecordSend);
        m_previous = PropContextGet();
        m_context = PropContextCreate(0);
        PropContextSet(m_context);
        s_current = this;
        for (uint32_t def = 1; def <= 2; ++def)
            AgentRegisterDef(def, Factory);
        const float map[4] = { 0.0f, 0.0f, 4096.0f, 4096.0f };
        AgentSetWorldDims(map);
    }
    void TearDown() override {
        AgentSetMapQueries(nullptr);
        AgentSetSendProc(m_previousSend);
        PropContextSet(m_previous);
        if (!m_abandonContext)
            PropContextDestroy(m_context);
        s_current = nullptr;
    }

    // After an assertion thrown out of the middle of an operation the agents
    // are in no state to be destroyed: the test's context is left as it is.
    bool m_abandonContext = false;

    static void Factory(uint32_t agentId, uint32_t, const void* serverData, AgentNotifyProc* notify, void** defData,
                        float[3], uint32_t[2]) {
        EXPECT_EQ(nullptr, serverData);
        *notify = OnNotify;
        *defData = (void*)(uintptr_t)(0x1000 + agentId);
    }
    static void OnNotify(const AgentNotify* notify) {
        s_current->m_notes.push_back(*notify);
        if (s_current->m_onNotify)
            s_current->m_onNotify(*notify);
    }

    AgentContext* Context() { return AgentContextGet(); }

    // What the agents send while a connection is set.
    static void RecordSend(MsgConn*, uint32_t bytes, const void* record) {
        uint32_t code = 0;
        EXPECT_EQ(4u, bytes);
        memcpy(&code, record, 4);
        s_current->m_sent.push_back(code);
    }
    std::vector<uint32_t> m_sent;

    // A standing agent of definition 1 at (x, y), 100 units a second at full
    // move speed, radii 20 (bounding) and 10 (team), facing +x.
    static AgentCreateParams Params(uint32_t id, float x, float y) {
        AgentCreateParams p = {};
        p.id = id;
        p.def = 1;
        p.point = { x, y, 0, 0 };
        p.direction = { 1.0f, 0.0f };
        p.maxSpeed = 100.0f;
        p.moveSpeed = 1.0f;
        p.boundingRadius = 20.0f;
        p.teamRadius = 10.0f;
        p.positionTime = AgentContextGet()->world[WORLD_SYNC].timerQueue.GetTime();
        p.targetPoint = p.segmentPoint = AGENT_INVALID_POSITION;
        return p;
    }
    // Creates the agent in both worlds, as the server's create message does,
    // and delivers the notifications.
    void Create(AgentCreateParams p) {
        for (uint32_t world = 0; world < AGENT_WORLDS; ++world) {
            p.world = world;
            new CAgent(p);
        }
        Flush();
    }
    void Create(uint32_t id, float x, float y) { Create(Params(id, x, y)); }

    CAgent* Sync(uint32_t id) { return AgentFind(WORLD_SYNC, id); }
    CAgent* Client(uint32_t id) { return AgentFind(WORLD_CLIENT, id); }
    void    Flush() { Context()->notifyQueue.Flush(); }
    void    AdvanceSync(uint32_t ms) { Context()->world[WORLD_SYNC].timerQueue.Advance(ms); }
    void    AdvanceClient(uint32_t ms) { Context()->world[WORLD_CLIENT].timerQueue.Advance(ms); }
    uint32_t ClientTime() { return Context()->world[WORLD_CLIENT].timerQueue.GetTime(); }
    static AgentPoint Point(float x, float y) { return { x, y, 0, 0 }; }

    // The kinds of the notifications recorded since the last call.
    std::vector<uint32_t> TakeKinds() {
        std::vector<uint32_t> kinds;
        for (const AgentNotify& n : m_notes)
            kinds.push_back(n.kind);
        m_notes.clear();
        return kinds;
    }

    std::vector<AgentNotify>                 m_notes;
    std::function<void(const AgentNotify&)> m_onNotify;

private:
    static inline CAgentTest* s_current = nullptr;
    AgentSendProc              m_previousSend = nullptr;
    PropContext*               m_previous = nullptr;
    PropContext*               m_context = nullptr;
};
