// What the zones tests share: the fixture chunks' map rectangle and model
// names, their import, and an owning pointer to a zones object.
#pragma once
#include "engine/map/zones/Zones.h"
#include "tests/engine/map/MapTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace zonestest {

constexpr float RECT[4] = {-3072, -3072, 3072, 3072};
// The fixture's model names in dependency order.
constexpr wchar_t NAMES[] = L"grass\0bush\0bush2\0tree\0";

inline MapZones* Import(const char* fixture) {
    std::vector<uint8_t> bytes = maptest::Fixture(fixture);
    EXPECT_FALSE(bytes.empty()) << fixture;
    return ZonesImport(RECT, 0, (uint32_t)bytes.size(), bytes.data(), NAMES);
}

struct ZonesPtr {
    MapZones* z;
    explicit ZonesPtr(MapZones* zones) : z(zones) {}
    ~ZonesPtr() {
        if (z)
            ZonesDestroy(z);
    }
    ZonesPtr(const ZonesPtr&) = delete;
    ZonesPtr& operator=(const ZonesPtr&) = delete;
    MapZones* operator->() const { return z; }
};

}  // namespace zonestest
