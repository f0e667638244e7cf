// The graphics models' ray and cone test: which visible geoset submodel a
// unit ray (or a cone about it) from a point touches first.
#include "engine/gr/grmodel/GrModelInt.h"
#include "engine/gr/grgeo/GrGeoQuery.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <cmath>
#include <cstring>

namespace {

// A submodel whose material carries this shader flag may be passed over
// when the caller asks for it (flags bit 0).
constexpr uint32_t SHADER_FLAG_RAY_SKIP = DDI_MATERIAL_TRANSLUCENT;
constexpr uint32_t RAY_FLAG_SKIP_MARKED = 0x1;
// How far the squared length of the direction may be from 1.
constexpr float UNIT_TOLERANCE = 0.02f;

GrSphere SubmodelSphere(const GrSubmodel& s) {
    GrSphere sphere;
    memcpy(&sphere, s.item.sphere, sizeof sphere);
    return sphere;
}

}  // namespace

uint32_t GrModelIntersectRay(HGrModel handle, const float origin[3], const float direction[3], float slope,
                             float* distance, uint32_t flags) {
    CIGrModel* model = IGrModelFromHandle(handle);
    ASSERT(origin && direction && distance);
    const float lengthSq = direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
    if (!(std::fabs(lengthSq - 1) <= UNIT_TOLERANCE)) {
        LogMsg(2, "(%g, %g, %g) magnitude %g", direction[0], direction[1], direction[2], std::sqrt(lengthSq));
        ASSERT(!"Invalid unit vector");
    }
    const GrVec3 start = {origin[0], origin[1], origin[2]}, dir = {direction[0], direction[1], direction[2]};
    // The submodel bounds follow the transforms only when the combiner runs:
    // a model moved since it was last drawn is brought up to date before
    // its bounds are trusted.
    if (model->m_combiner.dirty)
        model->m_combiner.Update(model->m_submodel, model->m_tag);
    uint32_t hit = 0;
    for (size_t i = model->m_submodel.size(); i-- > 0;) {
        const GrSubmodel& s = model->m_submodel[i];
        if (!s.visible || !s.drawnGeoset)
            continue;
        if ((flags & RAY_FLAG_SKIP_MARKED) && (s.item.ddiFlags & SHADER_FLAG_RAY_SKIP))
            continue;
        const GrSphere sphere = SubmodelSphere(s);
        if (slope == 0) {
            if (!(GrSphereRayDistance(&sphere, start, dir) < *distance))
                continue;
        } else if (!GrSphereIntersectsCone(&sphere, start, dir, slope)) {
            continue;
        }
        uint32_t        count = 0;
        const GrMatrix* groups = IGrModelGetSubmodelMatrix(model, (uint32_t)i, &count);
        if (IGrGeosetIntersect(s.drawnGeoset, groups, start, dir, slope, distance))
            hit = 1;
    }
    return hit;
}

bool GrModelRayHit(HGrModel model, const MathVec3& start, const MathVec3& direction, float* distance) {
    const float origin[3] = {start.x, start.y, start.z}, dir[3] = {direction.x, direction.y, direction.z};
    return GrModelIntersectRay(model, origin, dir, 0, distance, 0) != 0;
}
