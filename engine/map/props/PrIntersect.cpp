// Ray and altitude queries through props: the bounding cylinder, the
// graphics models drawn in the latest main pass, the collision layers of the
// props in view, and the height of a prop's walkable layer. Also the table
// of props procedures the map's navigation and builders call.
#include "engine/map/props/PrPrivate.h"
#include "base/os/Err.h"
#include "engine/map/services/MapNavLayers.h"
#include "engine/map/sight/Sight.h"
#include "engine/model/ModelCollision.h"
#include "engine/model/ModelObject.h"

#include <cmath>

using namespace IProps;

namespace {

// Tests one prop by index, or the whole main list, against model data, with *dist bringing the
// ray's reach in and taking the result out. PropsIntersectModel and PropsIntersectRay read
// grModels and mainList as earlier frame calls left them, so they hit nothing until those are
// filled. The Nav functions fit the collection to the table that PropsInstallNavLayers hands to
// the map.
constexpr float MIN_RAY = 0.1f;

bool NavFindIndex(MapProps* props, uint32_t id, uint32_t* index) {
    *index = PropsFindIndex(props, id);
    return *index != PROPS_NO_INDEX;
}

void NavGetCollision(MapProps* props, TArray<PathBuildVertex>* records, TArray<MathVec2>* portals) {
    // Only the sizes are compared; the cast below also needs both structs to keep their fields in
    // the same order.
    static_assert(sizeof(PathBuildVertex) == sizeof(PropCollisionPoint), "path build vertex");
    records->Append((const PathBuildVertex*)props->collisionPoints.Ptr(), props->collisionPoints.Count());
    portals->Append(props->portalPoints.Ptr(), props->portalPoints.Count());
}

void NavGetLayerProps(MapProps* props, TArray<uint16_t>* planeProps) {
    planeProps->Append(props->layerProps.Ptr(), props->layerProps.Count());
}

void NavExportPlacements(MapProps* props, std::vector<SightPropRecord>* records) {
    PropsExportPlacements(props, records);
}

uint32_t NavGetModelFlags(MapProps* props, uint32_t index) {
    // A result of 0 stands both for a model without flags and for a prop that has no model yet.
    if (index >= props->propArray.Count() || !props->propArray[index]->model)
        return 0;
    return ModelGetFileFlags(props->propArray[index]->model);
}

// Filled by position, so the order must follow the fields of MapNavLayers.
const MapNavLayers s_navLayers = {NavFindIndex,       NavGetCollision,     NavGetLayerProps,
                                  PropsQueryAltitude, NavExportPlacements, NavGetModelFlags};

}  // namespace

void PropsInstallNavLayers() { MapSetNavLayers(&s_navLayers); }

bool PropsQueryAltitude(MapProps* props, uint32_t index, uint32_t layer, const MathVec3& point, float radius,
                        float* altitude) {
    ASSERT(props && "props");
    ASSERT(altitude && "altitude");
    *altitude = 0;
    if (index >= props->propArray.Count() || !props->propArray[index]->model)
        return false;
    // The path data numbers a prop's layers from 0; the model from 1. A layer
    // the model lacks (0xFFFFFFFF among them) has no height.
    if (layer >= ModelGetCollisionLayerCount(props->propArray[index]->model))
        return false;
    const float p[3] = {point.x, point.y, point.z};
    // With 3 layers, path layer 2 passes the test above and becomes model layer 3. Adding 1 before
    // the test would wrap 0xFFFFFFFF to 0.
    return ModelGetCollisionHeight(props->propArray[index]->model, p, layer + 1, radius, altitude) != 0;
}

bool PropsIntersectCylinder(MapProps* props, uint32_t index, const MathVec3& start, const MathVec3& dir,
                            float* dist) {
    ASSERT(props && "props");
    ASSERT(index < props->propArray.Count() && "propIndex < props->propArray.Count()");
    ASSERT(dist && "dist");
    if (*dist < MIN_RAY)
        return false;
    const Prop*      prop = props->propArray[index];
    const ModelData* data = prop->modelData;
    // Model heights are subtracted: position z 100, scale 2, top 30 and bottom -5 give 40 and 110.
    // The height test below relies on zFirst being the smaller.
    float            zFirst = prop->position.z - prop->scale * data->top;
    float            zSecond = prop->position.z - prop->scale * data->bottom;
    MathVec2         d = {dir.x * *dist, dir.y * *dist};
    float            t0, t1;
    if (!MathIntersectSegmentCircle({prop->position.x, prop->position.y, prop->scale * data->radius},
                                    {start.x, start.y}, d, &t0, &t1))
        return false;
    float z0 = start.z + dir.z * *dist * t0, z1 = start.z + dir.z * *dist * t1;
    // A miss needs both crossing points on the same side: with limits 40 and 110, z 20 and 35
    // miss, while 30 and 60 hit, because the ray enters the height range inside the circle.
    if ((z0 <= zFirst && z1 <= zFirst) || (z0 >= zSecond && z1 >= zSecond))
        return false;
    *dist = sqrtf(d.x * d.x + d.y * d.y) * t0;
    return true;
}

bool PropsIntersectModel(MapProps* props, uint32_t index, const MathVec3& start, const MathVec3& dir, float* dist) {
    ASSERT(props && "props");
    ASSERT(index < props->propArray.Count() && "propIndex < props->propArray.Count()");
    ASSERT(dist && "dist");
    const Prop* prop = props->propArray[index];
    // grIndex and grCount belong to the pass that stamped the prop; with an older stamp they could
    // point at other props' entries in grModels.
    if (!prop->model || !prop->grCount || prop->updateStamp != props->updateCounter || !PropGrModelRay())
        return false;
    ASSERT(prop->grIndex + prop->grCount <= props->grModels.Count() &&
           "prop->grIndex + prop->grCount <= props->grModels.Count()");
    bool hit = false;
    // There is no early exit: the test lowers *dist on a hit, so from 50, hits at 12 and then 7
    // leave 7, the nearest.
    for (uint32_t k = 0; k < prop->grCount; ++k)
        hit |= PropGrModelRay()(props->grModels[prop->grIndex + k], start, dir, dist);
    return hit;
}

bool PropsIntersectRay(MapProps* props, const MathVec3& start, const MathVec3& dir, float* dist,
                       uint32_t* propIndex, uint32_t* propLayer) {
    ASSERT(props && "props");
    ASSERT(propIndex && "propIndex");
    ASSERT(propLayer && "propLayer");
    *propIndex = *propLayer = 0;
    bool        hit = false;
    const float o[3] = {start.x, start.y, start.z}, d[3] = {dir.x, dir.y, dir.z};
    for (const Prop* prop : props->mainList) {
        uint32_t layer = 0;
        // A later hit overwrites an earlier one, which gives the nearest prop only while
        // ModelIntersectCollision accepts nothing beyond *dist and lowers it on a hit.
        if (prop->model && ModelIntersectCollision(prop->model, o, d, 0, dist, &layer)) {
            *propIndex = prop->index;
            *propLayer = layer;
            hit = true;
        }
    }
    // A miss leaves both outputs 0, which is also a valid prop index, so callers must go by the
    // result.
    return hit;
}
