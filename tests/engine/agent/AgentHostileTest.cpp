// Hostile server messages: each case a sequence of agent protocol records fed
// through the receive path in a fresh agent context, with frames of the
// client world between them. A failed assertion fails the case instead of
// ending the run, no timer may fire more than a few times at one time, and
// the heap the case leaves in use is bounded by the agents it made.
#include "AgentTestSupport.h"

#include <malloc.h>

#include <stdexcept>

namespace {

// Not a server message: the client world runs this many frames of 16 ms.
constexpr uint32_t FRAMES = 0;

Rec Frames(uint32_t count) {
    return Rec(FRAMES).U(count);
}

// Message 33 for an agent at (x, y) moving toward (tx, ty) at 100 units a
// second since the position time, until the stop time.
Rec MovingCreate(uint32_t id, float x, float y, float tx, float ty, uint32_t stopTime, uint32_t positionTime) {
    float dx = tx - x, dy = ty - y, length = sqrtf(dx * dx + dy * dy);
    Rec   r = AgentCreateRecord(id, x, y);
    r.SetU(16, stopTime).SetU(18, positionTime).SetF(20, 100 * dx / length).SetF(21, 100 * dy / length);
    return r.SetF(22, tx).SetF(23, ty).SetF(26, tx).SetF(27, ty);
}

struct HostileCase {
    const char* name;
    uint32_t    agents;  // how many the case makes
    std::vector<Rec> (*records)();
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

const HostileCase CASES[] = {
    // A stop time 2^31 ms from the world's time is neither ahead nor behind
    // by a signed difference of either order.
    { "MovingCreationWithTheStopTimeHalfTheClockAway", 1,
      [] {
          return std::vector<Rec>{ MovingCreate(1, 100, 100, 1000, 100, 0x80000000, 0),
                                   Rec(AGENT_MSG_TIME_STEP).U(16), Frames(4) };
      } },
    // Setting the time leaves the agents' own event times where they were.
    { "StoppedAgentAndTheTimeSetHalfTheClockAway", 1,
      [] {
          return std::vector<Rec>{ MovingCreate(1, 100, 100, 1000, 100, 9000, 0), Rec(AGENT_MSG_STOP).U(1),
                                   Rec(AGENT_MSG_SET_TIME).U(0x80000000), Rec(AGENT_MSG_TIME_STEP).U(16),
                                   Frames(4) };
      } },
    { "SlowRotationAndTheTimeSetHalfTheClockAway", 1,
      [] {
          return std::vector<Rec>{ AgentCreateRecord(1, 100, 100), Rec(AGENT_MSG_ROTATE_TO).U(1).F(3.0f).F(1e-4f),
                                   Rec(AGENT_MSG_SET_TIME).U(0x80000000), Rec(AGENT_MSG_TIME_STEP).U(16),
                                   Frames(4) };
      } },
    // The movement's history node from before the jump, read by a client
    // world half a second behind the stop after it, extrapolates across the
    // whole jump.
    { "HistoryOfAMovementFromBeforeATimeJump", 1,
      [] {
          return std::vector<Rec>{ Rec(AGENT_MSG_SET_TIME).U(1000),         AgentCreateRecord(1, 3000, 3000),
                                   Rec(AGENT_MSG_MOVE_TO).U(1).P(4000, 3000, 0).U(0),
                                   Rec(AGENT_MSG_SET_TIME).U(0x10000000), Rec(AGENT_MSG_TIME_STEP).U(9500),
                                   Rec(AGENT_MSG_TIME_STEP).U(600),       Frames(4) };
      } },
    // Tables indexed by the id itself grow to the id.
    { "HighestAgentId", 1,
      [] {
          // A bounding radius that covers every cell of the grid.
          Rec wide = AgentCreateRecord(AGENT_ID_LIMIT - 1, 100, 100).SetF(13, 1e6f);
          return std::vector<Rec>{ wide, Rec(AGENT_MSG_TIME_STEP).U(16), Frames(2) };
      } },
    { "AThousandAgentsWithIdsSpreadToTheLimit", 1000,
      [] {
          std::vector<Rec> records;
          for (uint32_t i = 0; i < 1000; ++i)
              records.push_back(
                  AgentCreateRecord(AGENT_ID_LIMIT - 1 - i * 1031, 40.0f * (i % 100), 40.0f * (i / 100)));
          records.push_back(Rec(AGENT_MSG_TIME_STEP).U(16));
          records.push_back(Frames(2));
          return records;
      } },
};

// The bytes of the run-time heap in use.
size_t HeapInUse() {
    _HEAPINFO info = {};
    size_t    bytes = 0;
    while (_heapwalk(&info) == _HEAPOK) {
        if (info._useflag == _USEDENTRY)
            bytes += info._size;
    }
    return bytes;
}

void ThrowAssertion(const char* expression, const char* file, int line) {
    throw std::runtime_error(std::string("Assertion: ") + expression + " (" + file + ":" + std::to_string(line) + ")");
}

// A failed assertion throws while the fixture lives.
struct AssertThrows {
    AssertThrows() { ErrSetAssertHook(ThrowAssertion); }
    ~AssertThrows() { ErrSetAssertHook(nullptr); }
};

class AgentHostileTest : public CAgentTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    AssertThrows m_throws;
};

TEST_P(AgentHostileTest, EndsWithinBoundedStepsAndMemory) {
    const HostileCase& c = GetParam();
    std::vector<Rec>   records = c.records();
    size_t             before = HeapInUse();
    try {
        for (const Rec& r : records) {
            if (r.words[0] == FRAMES) {
                for (uint32_t i = 0; i < r.words[1]; ++i)
                    AgentAdvance(16);
            } else {
                EXPECT_EQ(1u, AgentMsgDispatch(r.words.data(), nullptr));
            }
        }
    } catch (const std::exception& e) {
        m_abandonContext = true;
        FAIL() << e.what();
    }
    size_t after = HeapInUse();
    EXPECT_LE(after, before + 256 * 1024 + 4096 * c.agents) << "heap in use grew by " << after - before;
    // A few firings per timer at one time at the most.
    for (uint32_t world = 0; world < AGENT_WORLDS; ++world)
        EXPECT_LE(Context()->world[world].timerQueue.PeakRepsAtTime(), 8 * (c.agents + 1)) << "world " << world;
}

INSTANTIATE_TEST_SUITE_P(Server, AgentHostileTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
