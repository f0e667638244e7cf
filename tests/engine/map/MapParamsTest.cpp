// Map parameters and mission start points.
#include "engine/map/services/MapParams.h"
#include "MapTestSupport.h"

#include "TestChild.h"
#include "base/rtl/Str.h"

#include <gtest/gtest.h>

using namespace maptest;

namespace {

TEST(MapParams, InitCentresWholeChunks) {
    // The expected edges show where the rectangle goes: half the chunk count, rounded down, lies
    // on the negative side of the origin. With chunks of 3072, a width of 9216 is three chunks, so
    // one goes left and two go right, giving -3072 to 6144. A single chunk has none to put left
    // and starts at 0.
    struct Case {
        float w, h;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {9216, 3072, -3072, 0, 6144, 3072},
        {6144, 6144, -3072, -3072, 3072, 3072},
        {3072, 9216, 0, -3072, 3072, 6144},
    };
    for (const Case& c : cases) {
        MapParams p;
        MapParamsInit(&p, c.w, c.h);
        EXPECT_EQ(c.x0, p.x0);
        EXPECT_EQ(c.y0, p.y0);
        EXPECT_EQ(c.x1, p.x1);
        EXPECT_EQ(c.y1, p.y1);
        EXPECT_EQ(0x3000020u, p.flags);
        // The OR of the four words is zero only if each word is zero, so one check covers the
        // whole guid.
        EXPECT_EQ(0u, p.guid[0] | p.guid[1] | p.guid[2] | p.guid[3]);
    }
}

// The flags' top byte acts as a level. Level 0 is raised to 1, level 1 stays as it is, and levels
// 3 and 4 gain the bit 0x20. The low bits that came in, such as 1 and 8, are kept.
TEST(MapParams, LoadRaisesLevelsAndScramblesTheGuidWithTheName) {
    struct Case {
        uint32_t flags;
        uint32_t expect;
    };
    const Case cases[] = {{0x0000001, 0x1000001}, {0x1000000, 0x1000000}, {0x3000000, 0x3000020},
                          {0x4000008, 0x4000028}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Params(-3072, -3072, 3072, 3072, c.flags);
        MapParams            p;
        ASSERT_TRUE(MapParamsLoad(&p, L"a", (uint32_t)bytes.size(), bytes.data()));
        EXPECT_EQ(c.expect, p.flags);
    }
    // Two loads of the same bytes under different names must give different guids, so a guid
    // identifies the data together with its name and not the data alone.
    std::vector<uint8_t> bytes = Params(-3072, -3072, 3072, 3072, 0x3000000);
    MapParams            a, b;
    ASSERT_TRUE(MapParamsLoad(&a, L"first.map", (uint32_t)bytes.size(), bytes.data()));
    ASSERT_TRUE(MapParamsLoad(&b, L"other.map", (uint32_t)bytes.size(), bytes.data()));
    EXPECT_NE(a.guid[0], b.guid[0]);
    // The scramble word mixes the hash of the name without its first character, doubled, with the
    // hash of the full name. The same word is XORed into the first and the last guid word, which
    // the file holds as 0x11111111 and 0x44444444.
    uint32_t d = (StrHashI(L"irst.map") * 2) ^ StrHashI(L"first.map");
    EXPECT_EQ(0x11111111u ^ d, a.guid[0]);
    EXPECT_EQ(0x44444444u ^ d, a.guid[3]);

    // Only the size passed in is cut while the buffer stays whole, so the loader has to judge by
    // the size and not by what it finds in memory.
    for (size_t cut : {size_t(0), size_t(4), size_t(40)}) {
        MapParams p;
        EXPECT_FALSE(MapParamsLoad(&p, L"a", (uint32_t)cut, bytes.data())) << cut;
    }
    // The length is right again here. The changed byte at offset 4 alone must make the load fail.
    bytes[4] = 3;
    MapParams p;
    EXPECT_FALSE(MapParamsLoad(&p, L"a", (uint32_t)bytes.size(), bytes.data()));
}

// Rectangles far from the origin, or wider than the layers' partitions
// take, are refused.
TEST(MapParams, RectanglesTooFarOrTooWideAreRefused) {
    struct Case {
        float x0, y0, x1, y1;
        bool  loads;
    };
    // The edges may reach 393216, which is 128 chunks of 3072, but not pass it: the rectangle
    // ending exactly there loads, the one starting there does not. The width has its own limit of
    // 127 chunks. At 4e8 floats are 32 apart, so adding 3072 is still exact and those two
    // rectangles really are one chunk wide.
    const Case cases[] = {
        {-4e8f, 0, -4e8f + 3072, 3072, false},
        {0, 4e8f, 3072, 4e8f + 3072, false},
        {393216, 0, 396288, 3072, false},
        {-396288, -3072, -393216, 0, false},
        {-393216, -3072, -390144, 0, true},
        {390144, 390144, 393216, 393216, true},
        {-196608, -3072, 196608, 0, false},  // 128 chunks: 256 partition cells
        {-196608, -3072, 193536, 0, true},   // 127 chunks
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Params(c.x0, c.y0, c.x1, c.y1, 0x3000000);
        MapParams            p;
        EXPECT_EQ(c.loads, MapParamsLoad(&p, L"a", (uint32_t)bytes.size(), bytes.data())) << c.x0 << " " << c.y0;
    }
    // A map that holds one is refused before any layer is built over it; a
    // map of the widest rectangle loads.
    MapFile widest;
    // A header and parameters are enough for a client map to load; the other layers do without a
    // chunk of their own.
    widest.Set(MAP_KIND_HEADER, Header()).Set(MAP_KIND_PARAMS, Params(-196608, -3072, 193536, 0, 0x3000000));
    std::vector<uint8_t> wide = widest.Bytes();
    MsProgress           loading;
    MapData*             map = MapDataLoad(MAP_TYPE_CLIENT, L"wide.map", (uint32_t)wide.size(), wide.data(), &loading);
    ASSERT_NE(nullptr, map);
    MapDataDestroy(map);
    MapFile file;
    file.Set(MAP_KIND_HEADER, Header()).Set(MAP_KIND_PARAMS, Params(-4e8f, 0, -4e8f + 3072, 3072, 0x3000000));
    std::vector<uint8_t> bytes = file.Bytes();
    // The capture starts after the widest map has loaded, so the text compared below holds the
    // lines of the refused map only.
    LogCapture           log;
    MsProgress           progress;
    EXPECT_EQ(nullptr, MapDataLoad(MAP_TYPE_CLIENT, L"far.map", (uint32_t)bytes.size(), bytes.data(), &progress));
    EXPECT_EQ(L"Map 'far.map' corrupt chunk 'Map Parameters Bloated Data'\n", log.Joined());
}

// Builds a mission chunk: a signature of 4 bytes, one byte and six floats make a head of 29 bytes,
// and the start lists follow without padding. The floats count up from 1 so that a test can tell
// which one landed where: the eye takes 1 to 3, the target 4 to 6.
std::vector<uint8_t> Mission(const std::vector<std::vector<uint8_t>>& lists) {
    std::vector<uint8_t> out;
    Put32(&out, MAP_MISSION_SIGNATURE);
    out.push_back(10);
    for (float v : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f})
        PutFloat(&out, v);
    for (const auto& list : lists)
        out.insert(out.end(), list.begin(), list.end());
    return out;
}

// One start record of the first two lists, 4 + 4 + 1 + 4 = 13 bytes. The angle is a signed byte in
// which 127 stands for half a turn, so -127 reads back as minus pi.
std::vector<uint8_t> Record13(int32_t x, int32_t y, int8_t angle, uint32_t value) {
    std::vector<uint8_t> out;
    Put32(&out, (uint32_t)x);
    Put32(&out, (uint32_t)y);
    out.push_back((uint8_t)angle);
    Put32(&out, value);
    return out;
}

TEST(MapMission, LoadReadsThreeListsAndDropsTruncatedOnes) {
    MapMission empty;
    // A chunk that ends after its head is valid and gives three empty lists.
    std::vector<uint8_t> bytes = Mission({});
    ASSERT_TRUE(MapMissionLoad(&empty, (uint32_t)bytes.size(), bytes.data()));
    for (uint32_t type = 0; type < MAP_MISSION_START_TYPES; ++type)
        EXPECT_EQ(0u, MapMissionGetStartCount(&empty, type));
    MathVec3 eye, target;
    MapMissionGetView(&empty, &eye, &target);
    EXPECT_EQ(3.0f, eye.z);
    EXPECT_EQ(4.0f, target.x);

    // A list opens with its record count in two bytes, low byte first.
    std::vector<uint8_t> list0 = {2, 0};
    for (auto r : {Record13(-5, 7, -127, 9), Record13(1, 2, 0, 3)})
        list0.insert(list0.end(), r.begin(), r.end());
    std::vector<uint8_t> list1 = {1, 0};
    auto r1 = Record13(4, 4, 127, 1);
    list1.insert(list1.end(), r1.begin(), r1.end());
    // The third list has shorter records of two floats without angle or value; these bytes are a
    // count of 1, then 1.0 and 2.0.
    std::vector<uint8_t> list2 = {1, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40};
    MapMission full;
    bytes = Mission({list0, list1, list2});
    ASSERT_TRUE(MapMissionLoad(&full, (uint32_t)bytes.size(), bytes.data()));
    ASSERT_EQ(2u, MapMissionGetStartCount(&full, 0));
    const MapStartPoint* p = MapMissionGetStart(&full, 0, 0);
    EXPECT_EQ(-5.0f, p->x);
    EXPECT_EQ(7.0f, p->y);
    EXPECT_FLOAT_EQ(-3.1415927f, p->angle);
    EXPECT_EQ(9u, p->value);
    EXPECT_EQ(0.0f, MapMissionGetStart(&full, 0, 1)->angle);
    // An index equal to the count gives null and no assertion, unlike a start type out of range.
    EXPECT_EQ(nullptr, MapMissionGetStart(&full, 0, 2));
    EXPECT_EQ(1u, MapMissionGetStartCount(&full, 1));
    ASSERT_EQ(1u, MapMissionGetStartCount(&full, 2));
    EXPECT_EQ(1.0f, MapMissionGetStart(&full, 2, 0)->x);
    EXPECT_EQ(2.0f, MapMissionGetStart(&full, 2, 0)->y);

    MapMission truncated;
    // The list promises two records, 26 bytes, and 25 are left. The load still succeeds, but the
    // whole list is dropped, its complete first record included.
    bytes = Mission({list0});
    bytes.pop_back();
    ASSERT_TRUE(MapMissionLoad(&truncated, (uint32_t)bytes.size(), bytes.data()));
    EXPECT_EQ(0u, MapMissionGetStartCount(&truncated, 0));

    MapMission bad;
    // One byte short of the 29 byte head, which is an error and not an empty mission.
    EXPECT_FALSE(MapMissionLoad(&bad, 28, bytes.data()));
}

// Disabled so that a normal run passes it by; MisuseIsAnAssertion names it. 5000 is no multiple of
// the chunk size 3072, while 6144 is, so only the x check can fail.
TEST(MapParamsChild, DISABLED_PartChunk) {
    MapParams p;
    MapParamsInit(&p, 5000, 6144);
}
// The valid start types are 0 to 2, so 3 is the first one out of range.
TEST(MapParamsChild, DISABLED_StartType) {
    MapMission m;
    MapMissionGetStartCount(&m, 3);
}

TEST(MapParams, MisuseIsAnAssertion) {
    const TestAssertCase cases[] = {
        {"MapParamsChild.DISABLED_PartChunk", "chunkDims.x * CHUNK_DIMS == dims.x"},
        {"MapParamsChild.DISABLED_StartType", "type < MAP_MISSION_START_TYPES"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
