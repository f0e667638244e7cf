// Collision outlines (parsed only for the bloat, handed to the path builder)
// and locations (converted from the shipped form and read).
#include "../MapTestSupport.h"
#include "engine/map/collision/Collision.h"
#include "engine/map/locations/Locations.h"
#include "engine/map/services/MsChunk.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace maptest;

namespace {

// Shapes of (x, y, flags) vertices; total is the stored vertex count.
std::vector<uint8_t> Collision(const std::vector<std::vector<std::array<int32_t, 3>>>& shapes, uint16_t total) {
    std::vector<uint8_t> out;
    Put32(&out, COLLISION_SIGNATURE);
    out.push_back(0);
    // The shape count here and each shape's vertex count below take a single byte, so more than
    // 255 of either would wrap.
    out.push_back((uint8_t)shapes.size());
    out.push_back(0);
    // Low byte first. The total is written as given, not summed from the shapes, so a test can
    // store one that disagrees with them.
    out.push_back((uint8_t)total);
    out.push_back((uint8_t)(total >> 8));
    for (const auto& shape : shapes) {
        out.push_back((uint8_t)shape.size());
        for (const auto& v : shape) {
            // A vertex takes 9 bytes: x and y as 32-bit words, negative values as their two's
            // complement bits, then one byte of flags.
            Put32(&out, (uint32_t)v[0]);
            Put32(&out, (uint32_t)v[1]);
            out.push_back((uint8_t)v[2]);
        }
    }
    return out;
}

TEST(Collision, ParsedOnlyForTheBloatAndSpecialEdgesNumbered) {
    std::vector<uint8_t> bytes =
        Collision({{{0, 0, 1}, {100, 0, 2}, {100, 100, 0}}, {{500, 500, 0}, {600, 500, 1}, {600, 600, 0}}}, 6);
    // With false as the last argument the data still gives a set, though one without shapes; null
    // is kept for refused data.
    CollisionShapeSet* client = CollisionCreateFromData((uint32_t)bytes.size(), bytes.data(), false);
    ASSERT_TRUE(client);
    EXPECT_EQ(0u, client->shapes.Count());
    CollisionDestroy(client);

    CollisionShapeSet* set = CollisionCreateFromData((uint32_t)bytes.size(), bytes.data(), true);
    ASSERT_TRUE(set);
    ASSERT_EQ(2u, set->shapes.Count());
    // Index of the shape's first vertex within the whole set: the first shape holds vertices 0 to
    // 2, so the second starts at 3.
    EXPECT_EQ(3u, set->shapes[1].first);
    TArray<PathBuildVertex> vertices;
    TArray<MathVec2>        points;
    CollisionAddToPathBuild(set, &vertices, &points);
    ASSERT_EQ(6u, vertices.Count());
    EXPECT_EQ((uint32_t)PATH_BUILD_SPECIAL_1, vertices[0].flags);
    // Flagged vertices are numbered upwards from 0x8000 in file order: here vertices 0, 1 and 4
    // get 0x8000, 0x8001 and 0x8002. Number n past 0x8000 has its two points at 2n and 2n + 1 of
    // the point list checked below.
    EXPECT_EQ(0x8000u, vertices[0].edge);
    EXPECT_EQ((uint32_t)PATH_BUILD_SPECIAL_2, vertices[1].flags);
    EXPECT_EQ(0x8001u, vertices[1].edge);
    EXPECT_EQ((uint32_t)PATH_BUILD_END_OF_OUTLINE, vertices[2].flags);
    EXPECT_EQ(0x8002u, vertices[4].edge);  // numbers go on across shapes
    EXPECT_EQ((uint32_t)PATH_BUILD_END_OF_OUTLINE, vertices[5].flags);
    // Two flagged vertices in a row: the pairs (v1, v2) and (v2, v3).
    const float expect[][2] = {{0, 0}, {100, 0}, {100, 0}, {100, 100}, {600, 500}, {600, 600}};
    // Three flagged vertices give two points each, the vertex and its successor in the shape, with
    // the integer coordinates unscaled.
    ASSERT_EQ(6u, points.Count());
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(expect[i][0], points[i].x) << i;
        EXPECT_EQ(expect[i][1], points[i].y) << i;
    }
    CollisionDestroy(set);
    // A null set is accepted and adds nothing to what the arrays already hold.
    CollisionAddToPathBuild(nullptr, &vertices, &points);
    EXPECT_EQ(6u, vertices.Count());
}

TEST(Collision, MoreVerticesThanTheTotalOrShortDataFail) {
    // Two shapes of two vertices make four, one more than the stored total of 3.
    std::vector<uint8_t> bytes = Collision({{{0, 0, 0}, {1, 0, 0}}, {{5, 5, 0}, {6, 5, 0}}}, 3);
    EXPECT_EQ(nullptr, CollisionCreateFromData((uint32_t)bytes.size(), bytes.data(), true));
    bytes = Collision({{{0, 0, 0}, {1, 0, 0}}}, 2);
    // The whole chunk is 28 bytes: 9 of header, 1 for the vertex count and 2 x 9 for the vertices.
    // Its total is right, so for lengths 0 to 27 the missing bytes are the reason to refuse.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_EQ(nullptr, CollisionCreateFromData((uint32_t)cut, bytes.data(), true)) << cut;
}

std::vector<uint8_t> StrippedLocations(const std::vector<uint8_t>& tags) {
    std::vector<uint8_t> out;
    Put32(&out, LOCATIONS_SIGNATURE);
    Put32(&out, 0);
    // Each record is 14 bytes and differs from the others only in its tag.
    for (uint8_t tag : tags) {
        out.push_back(tag);
        out.push_back(1);
        out.push_back(0);
        PutFloat(&out, 10);
        PutFloat(&out, -20);
        out.push_back(64);
        out.push_back(0xFF);
        out.push_back(0xFF);
    }
    out.push_back(255);
    return out;
}

TEST(Locations, BloatConvertsAndLoadAppendsInFileOrder) {
    std::vector<uint8_t> stripped = StrippedLocations({0, 1, 0});
    TArray<uint8_t>      bloated;
    ASSERT_TRUE(MapLocationsBloat((uint32_t)stripped.size(), stripped.data(), &bloated));
    MapLocations* locations = MapLocationsLoad(bloated.Count(), bloated.Ptr());
    ASSERT_TRUE(locations);
    // The tag picks the list, so tags 0, 1, 0 leave two entries in list 0 and one in list 1.
    ASSERT_EQ(2u, locations->lists[0].Count());
    ASSERT_EQ(1u, locations->lists[1].Count());
    const MapLocation& l = locations->lists[1][0];
    EXPECT_EQ(10.0f, l.x);
    EXPECT_EQ(-20.0f, l.y);
    // The angle byte counts 256ths of a full turn: 64 / 256 x 2 pi = 1.5707963.
    EXPECT_NEAR(1.5707963f, l.angle, 1e-6f);
    // Floats of this size lie 1/256 apart, so the tolerance allows about two steps.
    EXPECT_NEAR(65534.0f, l.value, 0.01f);
    MapLocationsDestroy(locations);

    // Tag 2 is neither of the two list tags nor the end tag 255, and the conversion itself reports
    // it.
    std::vector<uint8_t> badTag = StrippedLocations({2});
    bloated.SetCount(0);
    EXPECT_FALSE(MapLocationsBloat((uint32_t)badTag.size(), badTag.data(), &bloated));
    // Without its end tag the bloated chunk does not load.
    bloated.SetCount(0);
    ASSERT_TRUE(MapLocationsBloat((uint32_t)stripped.size(), stripped.data(), &bloated));
    EXPECT_EQ(nullptr, MapLocationsLoad(bloated.Count() - 5, bloated.Ptr()));
}

}  // namespace
