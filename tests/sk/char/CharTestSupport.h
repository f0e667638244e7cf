// The character client's tests run it on a fresh property context with a
// recording world (engine agents on a test clock with their timer queue, map
// paths the test gives, the agent view's calls), a recording session (UI
// broadcasts, mission, item and party answers the test sets) and the
// client's sent records. Broadcasts, view calls and sent records are the
// steps a hostile row is bounded by (GcHostile.h).
#pragma once
#include "sk/char/CharCli.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharMsg.h"
#include "sk/char/CharCliModules.h"

#include "base/rtl/Prop.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct CharTestAgent {
    uint32_t               def = SK_AGENTDEF_CHAR;
    void*                  data = nullptr;
    CharClient::AgentNotifyProc notify = nullptr;
    CharClient::Point      position{0.0f, 0.0f, 0, 0};
    CharClient::Vec2       direction{1.0f, 0.0f};
    CharClient::Vec2       velocity{0.0f, 0.0f};
    uint32_t               team = 0;
};

struct CharTestMove {
    uint32_t          agent;
    CharClient::Point target;
    float             speed;
    uint32_t          facing, sequence;
};

struct CharTestView {
    CharCliViewOp         op;
    std::vector<uint32_t> args;   // floats as their bits
};

struct CharTestBroadcast {
    uint32_t    msgId;
    std::string bytes;   // the first 64 bytes of the record (empty for none)
    uintptr_t   param;
    uint32_t Word(uint32_t i) const {
        uint32_t v = 0;
        if (4 * i + 4 <= bytes.size())
            memcpy(&v, bytes.data() + 4 * i, 4);
        return v;
    }
    float Float(uint32_t i) const {
        uint32_t v = Word(i);
        float    f;
        memcpy(&f, &v, 4);
        return f;
    }
};

// A sent record: the code and the whole record, code first.
struct CharTestSent : GcTestRecord {
    float F32(uint32_t offset) const {
        uint32_t v = U32(offset);
        float    f;
        memcpy(&f, &v, 4);
        return f;
    }
};

// Everything the fakes saw and answer; one per test (the fixture's).
struct CharTestState {
    // World.
    uint32_t                              now = 1000;
    std::map<uint32_t, CharTestAgent>     agents;
    CharClient::AgentFactory              factory = nullptr;
    std::vector<CharClient::CTimerNode*>  timers;
    std::vector<CharTestMove>             moves;
    std::vector<std::pair<float, float>>  rotations;   // (angle, rate)
    uint32_t                              rotationStops = 0;
    std::vector<CharClient::Point>        path;         // what path queries answer
    float                                 pathDistance = 100.0f;
    float                                 mapRect[4] = {-1000.0f, -1000.0f, 1000.0f, 1000.0f};
    bool                                  hasMap = true;
    std::vector<CharTestView>             views;
    uint32_t                              manualAgent = 0;
    std::vector<void (*)()>               deferred;
    bool                                  deferNow = false;
    uint32_t                              binds = 0;
    // Session.
    std::vector<CharTestBroadcast>        broadcasts;
    uint32_t                              playerId = 0;
    uint32_t                              mapKind = 1;
    uint32_t                              mission = 877;
    uint32_t                              pvpAccess = ~0u, pvmAccess = ~0u;
    std::map<uint32_t, CharCliItemData>   items;
    std::map<uint32_t, uint32_t>          quantities;
    std::vector<std::wstring>             ignored;
    std::vector<std::pair<uint32_t, std::wstring>> comm;   // channel, words as text
    std::vector<uint32_t>                 downloads;
    std::vector<uintptr_t>                soundStops;   // in order
    std::vector<uint32_t>                 preloads;   // model file ids
    std::vector<uint32_t>                 partyAdds, partyRemoves;
    // Sent records and log lines.
    std::vector<CharTestSent>             sent;
    std::vector<std::wstring>             log;
};

CharTestState& CharTest();

class CharFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CharClient::Context* Context() { return CharCliContext(); }
    // An engine agent of definition 1 made by the client's factory and told
    // it was created.
    CharClient::CChar* CreateChar(uint32_t agent, uint32_t charId, CharClient::Point position = {0, 0, 0, 0},
                                  uint32_t team = 0);
    void               Notify(uint32_t agent, uint32_t code, uint32_t param);
    void               DestroyAgent(uint32_t agent);
    // Makes the player with that id the controlled one, with an agent.
    CharClient::CChar* MakeControlled(uint32_t playerId, uint32_t agent, CharClient::Point position = {0, 0, 0, 0});
    // Advances the clock, firing due timers in order.
    void Advance(uint32_t ms);
    void RunDeferred();

    std::vector<CharTestBroadcast> BroadcastsOf(uint32_t msgId) const;
    std::vector<CharTestSent>      SentOf(uint32_t code) const;
    std::vector<CharTestView>      ViewsOf(CharCliViewOp op) const;
    bool                           Logged(const wchar_t* part) const;
    void                           Clear();

    PropContext* m_context = nullptr;
};

// A coded name as the server sends the coded ones (monster, override and
// own names): the plain text as string 2729's literal parameter.
inline std::wstring CharTestCoded(const wchar_t* plain) { return TextEncode(2729, {TextParam(7, plain)}); }

inline float CharTestFloat(uint32_t bits) {
    float f;
    memcpy(&f, &bits, 4);
    return f;
}
