// The agent protocol as the fake game server speaks it, and the road to it:
// joining the fake game server through the client's login (the session on
// the fake login server, a token login of the stand-in portal library's
// account, then a join at the game server's address), and a script of agents
// walking a square loop.
//
// The loop's server keeps its own clock: each step sends a time message (31)
// and, to every walker that reached its corner by then, the order to walk to
// the next one (42). A walker's legs take side / speed seconds exactly, so the
// script knows where the server's agents are at any of its times.
#pragma once
#include "GcTestServer.h"
#include "portal/PortalStandIn.h"

#include "base/rtl/Str.h"
#include "engine/agent/AgentMsg.h"

#include <cmath>
#include <memory>
#include <vector>

inline bool GcTestJoinGame(CGcTestServer& auth, CGcTestServer& game, std::unique_ptr<CGcGameThread>* thread) {
    wchar_t text[64];
    StrPrintf(text, 64, L"127.0.0.1:%u", (unsigned)auth.Port());
    GcApiSetAuthServer(text);
    *thread = std::make_unique<CGcGameThread>();
    CGcGameThread* t = thread->get();
    uint16_t port = game.Port();
    t->Run([=] {
        GcApiPortalInitialize(port);
        GcApiLogout();
    });
    GcTestSession session;
    if (!t->WaitEvent(GCAPI_EVENT_SESSION) || !GcTestAcceptSession(auth, &session) || !t->WaitEvent(GCAPI_EVENT_HELLO))
        return false;
    t->Run([] { GcApiLoginWithToken(PORTAL_STANDIN_USER_ID, PORTAL_STANDIN_TOKEN, L"Hero", L""); });
    GcTestRecord login;
    if (!auth.Expect(56, &login))
        return false;
    GcTestSendLoginReplies(auth, login.U32(4));
    if (!t->WaitEvent(GCAPI_EVENT_LOGIN))
        return false;
    ExeAddrRecord address = game.Address();
    t->Run([&] { GcApiJoinGame(0, 0, &address, 0, 0, 0); });
    std::string hello;
    return game.Accept(64, &hello) && t->WaitEvent(GCAPI_EVENT_JOIN_GAME);
}

// Message 33 for a standing agent of definition def (with its parameter:
// for characters the character id) at (x, y) on plane 0: collides, 100 units
// a second at full move speed, bounding radius 20, team radius 10, facing +x.
inline CGcRecord GcTestAgentCreate(uint32_t id, uint32_t def, float x, float y, uint32_t defParam = 0) {
    CGcRecord r(AGENT_MSG_CREATE);
    r.U32(id).U32(defParam).U32(def).U32(1).F32(x).F32(y).U32(0).F32(1).F32(0).U32(1).F32(100).F32(1).F32(20).U32(0);
    r.F32(10).U32(0).U32(0).U32(0).U32(0).F32(0).F32(0).F32(0).F32(0).U32(0).U32(0).F32(0).F32(0).U32(0);
    return r;
}

inline CGcRecord GcTestAgentMoveTo(uint32_t id, float x, float y) {
    return CGcRecord(AGENT_MSG_MOVE_TO).U32(id).F32(x).F32(y).U32(0).U32(0);
}

class CGcTestAgentLoop {
public:
    // count walkers of definition def (each with the definition parameter
    // defParam) on the square {x0, y0} .. {x0 + side, y0 + side}, walker i
    // starting at corner i % 4.
    CGcTestAgentLoop(uint32_t count, uint32_t def, float x0, float y0, float side, uint32_t defParam = 0)
        : m_def(def), m_defParam(defParam), m_x0(x0), m_y0(y0), m_side(side) {
        for (uint32_t i = 0; i < count; ++i)
            m_walkers.push_back({ 100 + i, i % 4, 0, 0 });
    }

    // Sets the clock, creates the walkers and sends each to its next corner.
    void Start(CGcTestServer& server, uint32_t time) {
        m_time = time;
        server.Send(CGcRecord(AGENT_MSG_SET_TIME).U32(time));
        for (Walker& w : m_walkers) {
            float x, y;
            Corner(w.corner, &x, &y);
            server.Send(GcTestAgentCreate(w.id, m_def, x, y, m_defParam));
            Walk(server, &w);
        }
    }
    // The clock goes on by ms; walkers at their corners turn to the next.
    void Step(CGcTestServer& server, uint32_t ms) {
        m_time += ms;
        server.Send(CGcRecord(AGENT_MSG_TIME_STEP).U32(ms));
        for (Walker& w : m_walkers) {
            if ((int32_t)(m_time - w.legEnd) >= 0)
                Walk(server, &w);
        }
    }
    uint32_t Time() const { return m_time; }
    uint32_t Count() const { return (uint32_t)m_walkers.size(); }
    uint32_t Id(uint32_t index) const { return m_walkers[index].id; }
    // Where the server's walker is at a time of its clock within its leg.
    void Position(uint32_t index, uint32_t time, float* x, float* y) const {
        const Walker& w = m_walkers[index];
        float fx, fy, tx, ty;
        Corner(w.corner + 3, &fx, &fy);
        Corner(w.corner, &tx, &ty);
        float f = (float)(int32_t)(time - w.legStart) / (float)(w.legEnd - w.legStart);
        f = f < 0 ? 0 : f > 1 ? 1 : f;
        *x = fx + (tx - fx) * f;
        *y = fy + (ty - fy) * f;
    }
    // The distance of a point from the loop's edges.
    float DistanceFromLoop(float x, float y) const {
        float best = 1e30f;
        for (uint32_t c = 0; c < 4; ++c) {
            float ax, ay, bx, by;
            Corner(c, &ax, &ay);
            Corner(c + 1, &bx, &by);
            float dx = bx - ax, dy = by - ay;
            float s = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
            s = s < 0 ? 0 : s > 1 ? 1 : s;
            float px = ax + dx * s - x, py = ay + dy * s - y;
            best = fminf(best, sqrtf(px * px + py * py));
        }
        return best;
    }

private:
    struct Walker {
        uint32_t id;
        uint32_t corner;  // the corner walked to
        uint32_t legStart;
        uint32_t legEnd;
    };
    void Corner(uint32_t c, float* x, float* y) const {
        c %= 4;
        *x = m_x0 + ((c == 1 || c == 2) ? m_side : 0.0f);
        *y = m_y0 + (c >= 2 ? m_side : 0.0f);
    }
    void Walk(CGcTestServer& server, Walker* w) {
        w->corner = (w->corner + 1) % 4;
        float x, y;
        Corner(w->corner, &x, &y);
        server.Send(GcTestAgentMoveTo(w->id, x, y));
        w->legStart = m_time;
        w->legEnd = m_time + (uint32_t)(m_side * 1000.0f / 100.0f);
    }

    uint32_t            m_def;
    uint32_t            m_defParam;
    float               m_x0, m_y0, m_side;
    uint32_t            m_time = 0;
    std::vector<Walker> m_walkers;
};
