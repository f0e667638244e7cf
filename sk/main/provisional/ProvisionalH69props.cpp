// Stand-in for the graphics models' ray test, which the graphics layer does
// not hold yet: nothing is hit, so props (and zone props) neither fade nor
// are picked by their drawn shape. The props and the zones take the test
// from here at start-up; when the
// graphics layer has it, the interface start-up (UiStartup) sets it instead.
#include "engine/gr/Gr.h"
#include "engine/map/props/Props.h"
#include "engine/map/zones/Zones.h"
#include "sk/main/provisional/NotYet.h"

uint32_t GrModelIntersectRay(HGrModel, const float[3], const float[3], float, float*, uint32_t) {
    NOT_YET("Graphics model ray test");
    return 0;
}

static bool PropModelRay(HGrModel model, const MathVec3& start, const MathVec3& dir, float* dist) {
    const float origin[3] = {start.x, start.y, start.z}, direction[3] = {dir.x, dir.y, dir.z};
    return GrModelIntersectRay(model, origin, direction, 0, dist, 0) != 0;
}

static const bool s_propModelRaySet = (PropsSetGrModelRayTest(PropModelRay), true);
static const bool s_zoneModelRaySet = (ZonesSetGrModelRayTest(PropModelRay), true);
