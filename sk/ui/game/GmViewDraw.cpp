// The game view's draw of the world: the map's layers and the agents'
// models in one list, through the post-processing passes.
#include "sk/ui/game/GmViewPrivate.h"
#include "base/rtl/Array.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/model/Model.h"
#include "engine/services/postproc/PostProc.h"
#include "sk/agentview/AgentView.h"
#include "sk/composite/Composite.h"

void GmViewDrawWorld(uint32_t frame, const MathVec3& eye, const MathVec3& target, float fov, uint32_t projFlags,
                     float seconds) {
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    FrameSetProjection(frame, fov, UI_WORLD_FAR_PLANE, projFlags);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{eye.x, eye.y, eye.z}, GrVec3{target.x, target.y, target.z},
                      GrVec3{0, 0, -1});
    MathVec3 forward = {};
    MapSetCamera(seconds, eye, target, MathVec3{0, 0, -1}, &forward);
    // Characters' composites wait for their files; the finished ones are
    // built before the agents add their models.
    CompositeUpdatePending(seconds);
    ModelAdvanceFrame(seconds);
    ModelSetView(GrVec3{eye.x, eye.y, eye.z}, GrVec3{forward.x, forward.y, forward.z});
    TArray<HGrModel> models;
    uint32_t         agentsFirst = 0, agentsAdded = 0;
    AvRender(seconds, &models, &agentsFirst, &agentsAdded);
    uint32_t clear = 0, clearColor = 0;
    // The water's reflection is drawn into its target before the frame.
    MapRenderReflection(seconds, 0, nullptr);
    MapRender(seconds, &models, nullptr, &clear, &clearColor);
    if (GrDeviceHasDefault()) {
        PostProcRenderScene(&models, nullptr, clear, &clearColor);
        GrDeviceFlush(nullptr);
    }
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}
