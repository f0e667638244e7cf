// Model vertex formats: conversion, layouts, interleaving and texture
// coordinates.
#include "engine/model/mdlfvf/MdlFvf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The bytes are copied because a vertex buffer of uint8_t need not be aligned for a float.
float FloatAt(const uint8_t* p) {
    float f;
    memcpy(&f, p, 4);
    return f;
}

// Reads group numbers, and also the 0xCDCDCDCD fill pattern, which is easier to compare as a word
// than as a float.
uint32_t WordAt(const uint8_t* p) {
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}

}  // namespace

// Bits 0 to 3 stay in place, the texture set bits 4 to 11 move up to 8 to 15, and 0x1000 and
// 0x2000 come down to 0x10 and 0x20. So 0x3017 becomes 0x7 + 0x30 + 0x100 = 0x137. Bits from
// 0x4000 up are dropped.
TEST(MdlFvf, ModelFormatsBecomeGraphicsFormats) {
    struct {
        MdlFvf mdl;
        GrFvf  gr;
    } const cases[] = {
        {0x0017, 0x0107}, {0x3017, 0x0137}, {0x0001, 0x0001}, {0x1000, 0x0010}, {0x2000, 0x0020},
        {0x0FFF, 0xFF0F}, {0x3FFF, 0xFF3F}, {0xC001, 0x0001}, {0xFFFFFFFF, 0xFF3F},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.gr, MdlFvfToGrFvf(c.mdl)) << std::hex << c.mdl;
}

TEST(MdlFvf, LayoutSizes) {
    // Position, normal and the two components take 12 bytes each, a group 4 and a texture set 8.
    // Two sets with a normal give 12 + 12 + 16 = 40, and three groups add 4. A single group adds
    // nothing unless the groups flag asks for it, and nine sets are refused with 0.
    struct {
        bool     normals, component1, component2, groups;
        uint32_t sets, groupCount;
        MdlFvf   fvf;
        uint32_t size;
    } const cases[] = {
        {true, false, false, false, 2, 1, 0x35, 40},   {true, false, false, false, 2, 3, 0x37, 44},
        {false, false, false, true, 0, 0, 0x3, 16},    {true, true, true, false, 0, 1, 0x3005, 48},
        {false, false, false, false, 8, 1, 0xFF1, 76}, {false, true, false, false, 1, 2, 0x1013, 36},
        {true, true, true, true, 9, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // Both outputs start from a value no case expects, so the refused layout must really write
        // its zeros.
        MdlFvf   fvf = 0xDEAD;
        uint32_t size = 0xDEAD;
        EXPECT_EQ(c.size, MdlFvfVertexSize(c.normals, c.component1, c.component2, c.groups, c.sets, c.groupCount,
                                           &fvf, &size))
            << c.sets << " sets";
        EXPECT_EQ(c.fvf, fvf) << c.sets << " sets";
        EXPECT_EQ(c.size, size) << c.sets << " sets";
    }
}

// Position, group, normal, both components and two texture sets: every
// component lands at its offset, and runs {2, 5} over 4 vertices give the
// groups 0, 0, 1, 1.
TEST(MdlFvf, InterleaveWritesEveryStreamAtItsOffset) {
    const GrFvf    fvf = MdlFvfToGrFvf(0x3037);
    // The offsets are position 0, group 12, normal 16, the components 28 and 40, and the sets 52
    // and 60, which ends the vertex at 68.
    const uint32_t count = 4, stride = 72;  // four bytes past the 68-byte vertex stay untouched
    ASSERT_EQ(0x337u, fvf);
    std::vector<float> positions(12), normals(12), c1(12), c2(12), uv0(8), uv1(8);
    for (uint32_t i = 0; i < 12; ++i) {
        positions[i] = 100.0f + i;
        normals[i] = 200.0f + i;
        c1[i] = 300.0f + i;
        c2[i] = 400.0f + i;
    }
    for (uint32_t i = 0; i < 8; ++i) {
        uv0[i] = 500.0f + i;
        uv1[i] = 600.0f + i;
    }
    const void* texCoords[2] = {uv0.data(), uv1.data()};
    // The runs add up to 7 but there are only 4 vertices, so the second run must stop at the end
    // of the buffer.
    const uint32_t runs[2] = {2, 5};
    // The fill shows which bytes were never written, here the last four of each stride.
    std::vector<uint8_t> dest(stride * count, 0xCD);
    MdlFvfInterleave(dest.data(), fvf, stride, count, positions.data(), normals.data(), c1.data(), c2.data(),
                     texCoords, 2, runs);
    const uint32_t groups[4] = {0, 0, 1, 1};
    for (uint32_t v = 0; v < count; ++v) {
        const uint8_t* p = &dest[v * stride];
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(100.0f + 3 * v + k, FloatAt(p + 4 * k));
            EXPECT_EQ(200.0f + 3 * v + k, FloatAt(p + 16 + 4 * k));
            EXPECT_EQ(300.0f + 3 * v + k, FloatAt(p + 28 + 4 * k));
            EXPECT_EQ(400.0f + 3 * v + k, FloatAt(p + 40 + 4 * k));
        }
        EXPECT_EQ(groups[v], WordAt(p + 12)) << "vertex " << v;
        for (uint32_t k = 0; k < 2; ++k) {
            EXPECT_EQ(500.0f + 2 * v + k, FloatAt(p + 52 + 4 * k));
            EXPECT_EQ(600.0f + 2 * v + k, FloatAt(p + 60 + 4 * k));
        }
        // The gap must survive for each vertex, so the stride is what moves the writer on, not the
        // size of the format.
        EXPECT_EQ(0xCDCDCDCDu, WordAt(p + 68));
    }
}

TEST(MdlFvf, InterleaveLeavesVerticesPastTheRunsAndSetsPastAGap) {
    // Position, group and texture sets 0 and 2: set 2 follows a gap.
    const GrFvf fvf = 0x503;
    // This comes to 12 + 4 + 8 + 8 = 32 bytes, with set 0 at byte 16 and set 2 at byte 24.
    const uint32_t stride = GrFvfGetVertexSize(fvf);
    const float positions[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float uv[6] = {0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f};
    const void* texCoords[3] = {uv, nullptr, nullptr};
    // An empty run still uses up its group number: with two groups vertex 0 gets group 1, not 0.
    // The third run covers vertices 1 and 2 and is cut off there.
    const uint32_t runs[3] = {0, 1, 7};
    struct {
        uint32_t groupCount;
        uint32_t expect[3];
    } const cases[] = {
        {1, {0xCDCDCDCD, 0xCDCDCDCD, 0xCDCDCDCD}},  // an empty run writes nothing
        {2, {1, 0xCDCDCDCD, 0xCDCDCDCD}},
        {3, {1, 2, 2}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> dest(stride * 3, 0xCD);
        MdlFvfInterleave(dest.data(), fvf, stride, 3, positions, nullptr, nullptr, nullptr, texCoords,
                         c.groupCount, runs);
        for (uint32_t v = 0; v < 3; ++v) {
            EXPECT_EQ(c.expect[v], WordAt(&dest[v * stride + 12])) << c.groupCount << " groups, vertex " << v;
            EXPECT_EQ(0.25f, FloatAt(&dest[v * stride + 20]));
            EXPECT_EQ(0xCDCDCDCDu, WordAt(&dest[v * stride + 24])) << "set 2 is not written";
        }
    }
}

TEST(MdlFvf, TextureCoordinatesMatchWithinAStepOf256th) {
    const GrFvf    fvf = 0x305;  // position, normal, two sets from byte 24
    const uint32_t size = 40;
    // 1/256 and the sums made with it are exact in binary, so the cases test the limit itself: a
    // difference of one step matches and the next larger float does not.
    const float    step = 1.0f / 256, nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        float       a[4], b[4];
        bool        match;
        const char* what;
    } const cases[] = {
        {{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}, true, "equal"},
        {{0.5f, 0.25f, 1, -1}, {0.5f + step, 0.25f - step, 1 - step, -1 + step}, true, "exactly 1/256 apart"},
        {{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, std::nextafter(step, 1.0f)}, false, "just past, second set"},
        {{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, nan, 0}, false, "not a number"},
    };
    for (const auto& c : cases) {
        uint8_t a[size] = {}, b[size] = {};
        memcpy(a + 24, c.a, 16);
        memcpy(b + 24, c.b, 16);
        // This changes the position of b alone, which must not affect the match.
        b[0] = 0x7F;  // other components do not count
        EXPECT_EQ(c.match, MdlFvfTexCoordsMatch(fvf, size, a, b)) << c.what;
    }
}

TEST(MdlFvf, TriangleAreaAndDefaultImpostorDistance) {
    // The right-angled triangles have legs 2 and 3, then 3 and 4, so their areas are 3 and 6; one
    // percent of error is allowed.
    EXPECT_NEAR(3.0f, MathTriangleArea({0, 0, 0}, {2, 0, 0}, {0, 3, 0}), 0.03f);
    EXPECT_NEAR(6.0f, MathTriangleArea({1, 1, 1}, {1, 4, 1}, {1, 1, 5}), 0.06f);
    EXPECT_NEAR(0.0f, MathTriangleArea({1, 2, 3}, {2, 4, 6}, {3, 6, 9}), 1e-6f) << "collinear";

    struct {
        // The distance is about 6.78763 times the larger of the height and twice the radius, held
        // between 3000 and 16000. A height of 72 gives 488.7 and is raised to 3000; a radius of
        // 1000 counts as 2000 and gives 13575.26. The top of -5 in that case changes nothing.
        MdlCylinder cylinder;
        float       distance;
    } const cases[] = {
        {{36, 72, 0}, 3000.0f},             // 488.7, raised
        {{100, 1000, 0}, 6787.63232421875f},
        {{1000, 1000, -5}, 13575.2646484375f},  // twice the radius is the larger
        {{0, 3000, 0}, 16000.0f},           // 20362.9, lowered
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.distance, ModelSkeletonDefaultImpostorDistance(c.cylinder)) << c.cylinder.top;
}
