// The loading screen's picture of the map being left: the map drawn once
// more from its last camera, without the agents, into a texture of the
// screen's shape.
#include "sk/ui/loading/UiLoading.h"

#include "base/rtl/Log.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "sk/agentview/AgentView.h"

// The render target is the picture: it is drawn once and only read after.
HGrTexture UiLoadingRenderMap(float fov, float farPlane, float aspect, uint32_t maxSide) {
    if (!MapIsCreated() || !GrDeviceHasDefault())
        return nullptr;
    uint32_t dims[2];
    UiLoadingPictureSize(GrDeviceGetMetric(nullptr, GR_METRIC_WIDTH), GrDeviceGetMetric(nullptr, GR_METRIC_HEIGHT),
                         maxSide, dims);
    HGrTexture picture = GrTextureCreateRenderTarget(dims, 0);
    if (!picture) {
        LogMsg(2, "Loading screen: no %ux%u render target for the map picture", dims[0], dims[1]);
        return nullptr;
    }
    MathVec3 eye, target, up;
    MapGetCamera(&eye, &target, &up);
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformPerspective(GR_TRANSFORM_PROJECTION, fov, farPlane, aspect, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, GrVec3{eye.x, eye.y, eye.z}, GrVec3{target.x, target.y, target.z},
                      GrVec3{up.x, up.y, up.z});
    AvDisable();
    MapRenderView(eye, target, up, picture);
    AvEnable();
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    return picture;
}
