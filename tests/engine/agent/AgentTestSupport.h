// A property context with the agent context for one test, two definitions
// whose callbacks record every notification, and helpers that create agents
// in both worlds and advance the worlds' clocks directly.
#pragma once
#include "engine/agent/AgentMap.h"
#include "engine/agent/AgentPrivate.h"
#include "base/os/win32/exe/Mem.h"
#include "base/rtl/Prop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

class CAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = PropContextGet();
        m_context = PropContextCreate(0);
        PropContextSet(m_context);
        s_current = this;
        for (uint32_t def = 1; def <= 2; ++def)
            AgentRegisterDef(def, Factory);
        AgentSetWorldDims({ 0.0f, 0.0f, 4096.0f, 4096.0f });
    }
    void TearDown() override {
        AgentSetMapQueries(nullptr);
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
        s_current = nullptr;
    }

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
    PropContext*               m_previous = nullptr;
    PropContext*               m_context = nullptr;
};
