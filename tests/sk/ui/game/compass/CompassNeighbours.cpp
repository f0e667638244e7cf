// What the compass asks of its neighbours here, where the game view's tests
// have stand-ins of the agent view and the graphics: the
// world flags it sets and clears (kept for the tests to read) and no image
// blits; the map windows' stand-ins give the image files and vertex sets.
#include "CompassTestSupport.h"

#include "engine/gr/GrImage.h"
#include "engine/gr/grdyn/GrDyn.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapCurrent.h"
#include "sk/agentview/AgentView.h"

std::vector<CompassTestFlag> g_compassWorldFlags;

void     AvSetFlag(uint32_t flag, const AgentPoint& point) { g_compassWorldFlags.push_back({flag, true, point.x, point.y}); }
void     AvClearFlag(uint32_t flag) { g_compassWorldFlags.push_back({flag, false, 0, 0}); }
void     GrImageBlt(const ImgLevel*, uint32_t*, EGrFormat, const ImgLevel*, const uint32_t*, EGrFormat, const Coord2u&,
                    uint32_t, uint32_t) {}
// No map (the map windows' stand-ins give its empty rectangle): the ground
// is fill, and a ray meets nothing.
bool MapIntersectRay(const MathVec3&, const MathVec3&, MathVec3* hit, uint32_t* plane) {
    *hit = MathVec3{0, 0, 0};
    *plane = 0;
    return false;
}
