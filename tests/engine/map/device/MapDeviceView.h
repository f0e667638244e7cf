// The loopback map of the development archive on the real device: its files
// copied into the test's own archive, and the camera that the device tests
// draw it from.
#pragma once
#include "tests/engine/gr/GrTestFiles.h"
#include "tests/engine/map/MapDevArchive.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/terrain/TrnTerrain.h"

namespace maptest {

constexpr uint32_t LOOPBACK_MAP_FILE = 0x1F2E3;
// Its tiles, sky (ramp, sun, clouds), water (pattern, noise layers) and
// shore foam.
constexpr uint32_t LOOPBACK_MAP_ART[] = {0x1F2E4, 0x1F2E5, 0x1F2E6, 0x1F2E7, 0x1F2E8, 0x1F2E9,
                                         0x1F2EA, 0x1F2EB, 0x1F2EC, 0x1F2ED, 0x1F380};

// Writes the map's two streams and its art into the test archive.
inline void CopyLoopbackMap(HArchive dev) {
    for (uint32_t stream : {0u, 1u})
        grfix::WriteStream(LOOPBACK_MAP_FILE, stream, DevStream(dev, LOOPBACK_MAP_FILE, stream));
    for (uint32_t file : LOOPBACK_MAP_ART)
        grfix::WriteStream(file, 0, DevStream(dev, file, 0));
}

// The real-time clock the map's environment reads, set once for the
// program whichever device test runs first.
inline void SetDeviceClockOnce() {
    static bool clockSet;
    if (!clockSet) {
        TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
        clockSet = true;
    }
}

// Moves the map's camera (step seconds an update) until the terrain has
// built everything in view, then loads the frame's transforms: a 1-radian
// horizontal view to 48000 units from the eye at the target. Returns the
// camera's forward direction.
inline MathVec3 SetDeviceCamera(const MathVec3& eye, const MathVec3& target, const MathVec3& up, float step) {
    MathVec3 forward = {};
    for (int frame = 0; frame < 200; ++frame) {
        MapSetCamera(step, eye, target, up, &forward);
        MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
        if (!map->terrain->taskMgr.count && !map->terrain->update.installList.Count() && frame > 2)
            break;
    }
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransformLoadIdentity(t);
    GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 48000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
    GrTransformLookAt(GR_TRANSFORM_VIEW, {eye.x, eye.y, eye.z}, {target.x, target.y, target.z}, {up.x, up.y, up.z});
    return forward;
}

}  // namespace maptest
