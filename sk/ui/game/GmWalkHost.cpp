// Walking's table on the engine: the event clock and timers, the frame
// system's keys, the agents and their views, the camera, the character
// client and the map under the cursor.
#include "sk/ui/game/GmWalkHost.h"
#include "base/rtl/Time.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapParams.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/ui/game/GmCam.h"

namespace {

// Lets walking run on the real engine by filling its function table. Entries whose signature
// already fits point straight at an engine function; the others go through small wrappers that
// convert vector types, add a fixed argument or turn an out parameter into a return value.
// GmWalkUseEngineHost hands the table over, and nothing here keeps state between calls.
constexpr uint32_t MISSION_LOCATION_KIND = 1;

// One handler serves every tap timer: the payload brings back the code that TimerAdd was given.
void TapTimer(const EventMsg*, const void* payload) {
    if (payload)
        GmWalkTapTimerExpired(((const EventTimerPayload*)payload)->param);
}

void TimerAdd(float seconds, uint32_t code) { EventTimerAdd(seconds, TapTimer, code); }
// Names the same handler and code as TimerAdd, which together pick out the timer.
void TimerRemove(uint32_t code) { EventTimerRemove(TapTimer, code); }

bool IsCommandKeyDown(uint32_t keyCommand) {
    // index carries the enumeration from one call to the next, so it starts at 0. A command may
    // have several keys bound; one held key is enough.
    uint32_t index = 0, osKey = 0;
    while (FrameEnumKeys(keyCommand, &index, &osKey))
        if (FrameIsKeyDown(osKey))
            return true;
    return false;
}

void Position(uint32_t agent, AgentPoint* point) { AgentGetPosition(agent, point); }

MathVec2 MoveVector(uint32_t agent) {
    MathVec2 v = {0.0f, 0.0f};
    AvGetMoveVector(&v, agent);
    return v;
}

MathVec3 ViewVector() {
    MathVec3 v = {0.0f, 0.0f, 0.0f};
    GmCamGetViewVector(&v, 0);
    return v;
}

void SetCameraDirection(MathVec2 d) { CharCliSetCameraDirection(CharClient::Vec2{d.x, d.y}); }

MathVec2 GetCameraDirection() {
    CharClient::Vec2 d = CharCliGetCameraDirection();
    return MathVec2{d.x, d.y};
}

void MoveDirection(MathVec2 n, float distance, float forward, float strafe, bool remember) {
    CharCliMoveInDirection(CharClient::Vec2{n.x, n.y}, distance, forward, strafe, remember);
}

void MoveToPoint(float x, float y, uint32_t plane, uint32_t word) {
    CharCliMoveToPoint(CharClient::Point{x, y, plane, word});
}

MathVec3 ScreenToWorld(float x, float y, bool onFar) { return GrTransformScreenToWorld(x, y, onFar); }

bool MissionLocation(uint32_t index, MathVec2* point) {
    const MapStartPoint* location = MapGetStartPoint(MISSION_LOCATION_KIND, index);
    if (!location)
        return false;
    *point = MathVec2{location->x, location->y};
    return true;
}

uint32_t MissionLocationCount() { return MapGetStartPointCount(MISSION_LOCATION_KIND); }

// Filled by position, so the order must follow the members of GmWalkHost. moveToPoint and
// jumpToPoint have the same type: swapping them would still compile.
const GmWalkHost s_engineHost = {
    TimeGetMs,           TimerAdd,          TimerRemove,        FrameRegisterKey,     IsCommandKeyDown,
    CharCliPlayerGetAgent, AvValidate,      Position,           MoveVector,           GmCamSetModeRequest,
    ViewVector,          GmCamIsLookKey,    GmCamClearWalkTimer, SetCameraDirection,  GetCameraDirection,
    CharCliIsMovingOnItsOwn, MoveDirection, MoveToPoint,        CharCliTurn,          CharCliStopMove,
    CharCliJumpToPoint,  ScreenToWorld,     MapIntersectRay,    AvPlaceTargetCursor,   MissionLocation,
    MissionLocationCount,
};

}  // namespace

void GmWalkUseEngineHost() { GmWalkSetHost(&s_engineHost); }
