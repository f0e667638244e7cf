// Walking, colliding agents: 500 and 2000 agents of one definition on a
// square map, each walking at 100 units a second to random points within
// 1000 units of its home and picking the next point when it arrives or gives
// up, over 60 s of 16 ms frames of the client world. Beside them, the same
// circles as 2D physics bodies steered toward the same points, stepped at
// the same frames. Prints both times and the ratio ours / reference (at most
// 1 is the goal). The server's time messages flow, one a frame.
#include "BenchGoal.h"
#include "BenchTime.h"
#include "engine/agent/Agent.h"
#include "engine/agent/AgentMsg.h"
#include "base/os/Mem.h"
#include "base/rtl/Prop.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#ifdef SK_REF_BOX2D
#include <box2d/box2d.h>
#endif

namespace {

constexpr uint32_t FRAMES = 60000 / 16;
constexpr float    FRAME_SECONDS = 0.016f;
constexpr float    SPEED = 100.0f;
constexpr float    RADIUS = 20.0f;
constexpr float    WANDER = 1000.0f;

// The same walk for both sides: homes and targets from one seed per walker.
struct Walkers {
    float                     side;
    std::vector<float>        homeX, homeY;
    std::vector<std::mt19937> rng;
    Walkers(uint32_t count, float side) : side(side) {
        std::mt19937                          seed(1234);
        std::uniform_real_distribution<float> u(WANDER, side - WANDER);
        for (uint32_t i = 0; i < count; ++i) {
            homeX.push_back(u(seed));
            homeY.push_back(u(seed));
            rng.emplace_back(i + 1);
        }
    }
    void Target(uint32_t i, float* x, float* y) {
        std::uniform_real_distribution<float> u(-WANDER, WANDER);
        *x = homeX[i] + u(rng[i]);
        *y = homeY[i] + u(rng[i]);
    }
};

std::vector<uint32_t> s_done;  // agents that arrived or gave up this frame

void OnNotify(const AgentNotify* notify) {
    if (notify->kind == AGENT_NOTIFY_MOVE_ARRIVED || notify->kind == AGENT_NOTIFY_MOVE_STOPPED)
        s_done.push_back(notify->agentId);
}

void Factory(uint32_t, uint32_t, const void*, AgentNotifyProc* notify, void** defData, float[3], uint32_t[2]) {
    *notify = OnNotify;
    *defData = nullptr;
}

// Creates the agents as the server does: message 33 for each, standing at
// its home, colliding, 100 units a second, radii 20 and 10.
void CreateAgents(const Walkers& w, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record[29] = { AGENT_MSG_CREATE, i + 1, 0, 1, AGENT_FLAG_COLLIDES };
        float    floats[] = { w.homeX[i], w.homeY[i] };
        memcpy(&record[5], floats, 8);
        const float dirX = 1.0f, speed = SPEED, moveSpeed = 1.0f, radius = RADIUS, team = RADIUS / 2;
        memcpy(&record[8], &dirX, 4);
        record[10] = 1;
        memcpy(&record[11], &speed, 4);
        memcpy(&record[12], &moveSpeed, 4);
        memcpy(&record[13], &radius, 4);
        memcpy(&record[15], &team, 4);
        AgentMsgDispatch(record, nullptr);
    }
}

double RunAgents(uint32_t count, float side, uint64_t* moves) {
    PropContext* previous = PropContextGet();
    PropContext* context = PropContextCreate(0);
    PropContextSet(context);
    AgentRegisterDef(1, Factory);
    const float map[4] = { 0, 0, side, side };
    AgentSetWorldDims(map);
    Walkers w(count, side);
    CreateAgents(w, count);
    *moves = 0;
    for (uint32_t i = 0; i < count; ++i) {
        float x, y;
        w.Target(i, &x, &y);
        AgentMoveTo(i + 1, { x, y, 0, 0 }, 1.0f, 1, 0);
        ++*moves;
    }
    double start = Seconds();
    for (uint32_t frame = 0; frame < FRAMES; ++frame) {
        s_done.clear();
        uint32_t timeStep[2] = { AGENT_MSG_TIME_STEP, 16 };  // the server's clock goes on
        AgentMsgDispatch(timeStep, nullptr);
        AgentAdvance(16);
        for (uint32_t id : s_done) {
            float x, y;
            w.Target(id - 1, &x, &y);
            AgentMoveTo(id, { x, y, 0, 0 }, 1.0f, 1, 0);
            ++*moves;
        }
    }
    double seconds = Seconds() - start;
    AgentClearAll(1);
    PropContextSet(previous);
    PropContextDestroy(context);
    return seconds;
}

#ifdef SK_REF_BOX2D
double RunBodies(uint32_t count, float side, uint64_t* moves) {
    b2World world(b2Vec2(0.0f, 0.0f));
    Walkers w(count, side);
    std::vector<b2Body*> bodies;
    std::vector<b2Vec2>  targets(count);
    b2CircleShape        circle;
    circle.m_radius = RADIUS;
    for (uint32_t i = 0; i < count; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.position.Set(w.homeX[i], w.homeY[i]);
        b2Body*      body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        fixture.friction = 0.0f;
        body->CreateFixture(&fixture);
        bodies.push_back(body);
        w.Target(i, &targets[i].x, &targets[i].y);
    }
    *moves = count;
    double start = Seconds();
    for (uint32_t frame = 0; frame < FRAMES; ++frame) {
        for (uint32_t i = 0; i < count; ++i) {
            b2Vec2 d = targets[i] - bodies[i]->GetPosition();
            float  length = d.Length();
            if (length <= 1.0f) {
                w.Target(i, &targets[i].x, &targets[i].y);
                ++*moves;
                d = targets[i] - bodies[i]->GetPosition();
                length = d.Length();
            }
            float speed = length / FRAME_SECONDS < SPEED ? length / FRAME_SECONDS : SPEED;
            bodies[i]->SetLinearVelocity(length > 0.0f ? (speed / length) * d : b2Vec2(0.0f, 0.0f));
        }
        world.Step(FRAME_SECONDS, 8, 3);
    }
    return Seconds() - start;
}
#endif

}  // namespace

int main() {
    const struct {
        uint32_t count;
        float    side;
    } runs[] = { { 500, 8000.0f }, { 2000, 16000.0f } };
    for (const auto& run : runs) {
        uint64_t ourMoves = 0;
        double   ours = RunAgents(run.count, run.side, &ourMoves);
        printf("agents %4u: %.3f s for 60 s of frames (%llu walks)\n", run.count, ours,
               (unsigned long long)ourMoves);
#ifdef SK_REF_BOX2D
        uint64_t refMoves = 0;
        double   ref = RunBodies(run.count, run.side, &refMoves);
        printf("box2d  %4u: %.3f s (%llu walks)  time ours/box2d ", run.count, ref, (unsigned long long)refMoves);
        BenchRatio(ours / ref, 1.0, BENCH_AT_MOST);
        printf("\n");
#else
        BenchFail("the Box2D reference is not built (tools/build-box2d.sh)");
#endif
    }
    return BenchGoalSummary();
}
