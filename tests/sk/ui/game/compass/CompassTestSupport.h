// What the compass's tests share: the world flags the compass set through
// the agent view's stand-in (CompassNeighbours.cpp).
#pragma once
#include <cstdint>
#include <vector>

struct CompassTestFlag {
    uint32_t flag;
    bool     set;
    float    x, y;
};
extern std::vector<CompassTestFlag> g_compassWorldFlags;
