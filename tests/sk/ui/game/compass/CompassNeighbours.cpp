// What the compass asks of its neighbours here, where the game view's tests
// have stand-ins of the agent view and the graphics: no view marker, the
// world flags it sets and clears (kept for the tests to read), vertex sets
// without indices, and no image files (the ground falls back to its fill).
#include "CompassTestSupport.h"

#include "engine/gr/GrImage.h"
#include "engine/gr/grdyn/GrDyn.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapCurrent.h"
#include "sk/agentview/AgentView.h"

std::vector<CompassTestFlag> g_compassWorldFlags;

uint32_t AvGetViewMarker() { return 0; }
void     AvSetFlag(uint32_t flag, const AgentPoint& point) { g_compassWorldFlags.push_back({flag, true, point.x, point.y}); }
void     AvClearFlag(uint32_t flag) { g_compassWorldFlags.push_back({flag, false, 0, 0}); }
void     GrDynasetSetIndices(HGrDynaset, uint32_t, const uint16_t*) {}
uint32_t GrImageLoadFile(const wchar_t*, ImgBits*, uint32_t**, EGrFormat*, Coord2u*, uint32_t*) { return 0; }
ImgBits  GrImageAlloc(EGrFormat, const Coord2u&, uint32_t, uint32_t**) { return nullptr; }
void     GrImageFree(ImgBits) {}
void     GrImageBlt(const ImgLevel*, uint32_t*, EGrFormat, const ImgLevel*, const uint32_t*, EGrFormat, const Coord2u&,
                    uint32_t, uint32_t) {}
// No map: the ground is fill, and a ray meets nothing.
void MapGetRect(float rect[4]) { rect[0] = rect[1] = rect[2] = rect[3] = 0; }
bool MapIntersectRay(const MathVec3&, const MathVec3&, MathVec3* hit, uint32_t* plane) {
    *hit = MathVec3{0, 0, 0};
    *plane = 0;
    return false;
}
