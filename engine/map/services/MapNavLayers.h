// What the map interface's navigation, surface queries and the path build
// need of the props and zones layers: a table of procedures that the layers set when they are
// in the program. Until a table is set a map has no props: no prop layer
// can be opened or closed, a bloat builds the ground's plane alone and its
// sight data without solids. Set at
// start-up; read on the game thread and the thread that bloats a map.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/map/collision/Collision.h"

#include <cstdint>
#include <vector>

struct MapProps;
// The sight build's record of a prop (engine/map/sight/Sight.h): named here
// only, so that the table needs nothing of the sight layer.
struct SightPropRecord;

struct MapNavLayers {
    // The prop index of a prop identifier; false when no prop has it.
    bool (*propsFindIndex)(MapProps* props, uint32_t propId, uint32_t* index);
    // The props' pathing records (their planes from 1, in plane order) and
    // protected points (pairs) for the path build.
    void (*propsGetCollision)(MapProps* props, TArray<PathBuildVertex>* records, TArray<MathVec2>* protectedPoints);
    // The prop index of every plane, the ground's first.
    void (*propsGetLayerProps)(MapProps* props, TArray<uint16_t>* planeProps);
    // The altitude of a prop's walkable layer under the point (x, y, the
    // ground's altitude) within the radius; false when there is none.
    bool (*propsQueryAltitude)(MapProps* props, uint32_t propIndex, uint32_t layer, const MathVec3& point,
                               float radius, float* altitude);
    // The placements of the props for the sight build.
    void (*propsExportPlacements)(MapProps* props, std::vector<SightPropRecord>* records);
    // The flags of a prop's model file; 0 while the prop has no model.
    uint32_t (*propsGetModelFlags)(MapProps* props, uint32_t propIndex);
};

// Null (the start) leaves a map without props.
void                MapSetNavLayers(const MapNavLayers* layers);
const MapNavLayers* MapGetNavLayers();
