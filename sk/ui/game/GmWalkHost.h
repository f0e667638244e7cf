// What walking asks of the layers around it: the clock and the tap timers,
// the frame system's key state, the player's agent, the camera, the
// character client's move orders and the cursor ray. The program installs
// the engine's table at start-up (GmWalkUseEngineHost); tests install a
// recording one. Until a table is installed a neutral one answers: no agent,
// so walking sends nothing. Game thread only.
#pragma once
#include "base/rtl/Math.h"
#include "engine/agent/Agent.h"

#include <cstdint>

struct GmWalkHost {
    // The millisecond clock (compared by signed differences).
    uint32_t (*now)();
    // A one-shot tap timer: GmWalkTapTimerExpired(code) once the seconds
    // have passed unless removed first.
    void (*timerAdd)(float seconds, uint32_t code);
    void (*timerRemove)(uint32_t code);
    void (*registerKey)(uint32_t frameId, uint32_t keyCommand, uint32_t flags);
    // Whether a keyboard key bound to the key command is down.
    bool (*isCommandKeyDown)(uint32_t keyCommand);

    // The player's agent (0 for none), whether it has a valid view, its
    // position and the agent view's movement vector.
    uint32_t (*playerAgent)(uint32_t playerId);
    bool (*agentHasView)(uint32_t agent);
    void (*agentPosition)(uint32_t agent, AgentPoint* point);
    MathVec2 (*agentMoveVector)(uint32_t agent);

    // The camera: a mode request on or off, the normal view vector (look
    // point minus eye), the look key and the walk timer.
    void (*camSetModeRequest)(uint32_t request, uint32_t value);
    MathVec3 (*camViewVector)();
    bool (*camIsLookKey)();
    void (*camClearWalkTimer)();

    // The character client: the player character's camera direction,
    // whether it moves on its own, and the orders.
    void (*setCameraDirection)(MathVec2 direction);
    MathVec2 (*getCameraDirection)();
    bool (*isMovingOnItsOwn)();
    void (*moveDirection)(MathVec2 unitDirection, float distance, float forward, float strafe, bool remember);
    void (*moveToPoint)(float x, float y, uint32_t plane, uint32_t word);
    void (*setRotation)(float rotation);
    void (*stopMove)();
    void (*jumpToPoint)(float x, float y, uint32_t plane, uint32_t word);

    // The world under the cursor: a screen point at the near (false) or far
    // plane, the first hit of a ray (start, unit direction) with its plane,
    // the ground target cursor and the map's mission locations.
    MathVec3 (*screenToWorld)(float x, float y, bool onFar);
    bool (*intersectRay)(const MathVec3& start, const MathVec3& direction, MathVec3* hit, uint32_t* plane);
    void (*showTargetCursor)(float x, float y, uint32_t plane);
    bool (*missionLocation)(uint32_t index, MathVec2* point);
    // How many mission locations the map has (null: none).
    uint32_t (*missionLocationCount)() = nullptr;
};

// Installs a table (null: the neutral one); the table must outlive its use.
void GmWalkSetHost(const GmWalkHost* host);
// The neutral table, for tests that change a few of its entries.
const GmWalkHost& GmWalkGetNeutralHost();
// Installs the table on the engine, the camera and the character client.
void GmWalkUseEngineHost();

// The tap timer of a key state ran out.
void GmWalkTapTimerExpired(uint32_t code);
// Back to the state at program start (GmWalkReset keeps the last order
// and axes).
void GmWalkClearForTest();
