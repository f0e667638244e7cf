// The math helpers: conversions, approximations, bits, normalising, powers of two
// and geometry.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/Math.h"
#include "base/rtl/MemOps.h"

#include <cmath>
#include <cstring>

TEST(Math, FloatToIntegerConversions) {
    // Holds one input and its three integer results; the float forms below are compared with the
    // same integers.
    struct Case { float val; int32_t nearest, ceil, floor; };
    // Ties go to the even neighbour: 2.5 gives 2 while 3.5 gives 4, and -2.5 gives -2. The rows at
    // 2097151 sit on 0x001FFFFF, the upper limit that the conversion's assertion names.
    const Case cases[] = {
        {2.5f, 2, 3, 2},     {3.5f, 4, 4, 3},       {-0.5f, 0, 0, -1},   {-2.5f, -2, -2, -3},
        {0.1f, 0, 1, 0},     {-0.1f, 0, 0, -1},     {7.0f, 7, 7, 7},     {-7.0f, -7, -7, -7},
        {2097151.0f, 2097151, 2097151, 2097151},    {-2097151.0f, -2097151, -2097151, -2097151},
        {1234.75f, 1235, 1235, 1234},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.nearest, MathFloatToInt(c.val)) << c.val;
        EXPECT_EQ(c.ceil, MathFloatToIntCeil(c.val)) << c.val;
        EXPECT_EQ(c.floor, MathFloatToIntFloor(c.val)) << c.val;
        // The float forms may return -0 for inputs such as -0.5; that still passes, because 0 and
        // -0 compare equal.
        EXPECT_EQ((float)c.nearest, MathRound(c.val));
        EXPECT_EQ((float)c.ceil, MathCeil(c.val));
        EXPECT_EQ((float)c.floor, MathFloor(c.val));
    }
    struct UCase { float val; uint32_t nearest, ceil; };
    // A small negative input is accepted here as long as its result is 0: -0.5 rounds to the even
    // 0 and its ceiling is 0 too. The floor form differs, as it asserts that the input is not
    // negative.
    const UCase ucases[] = {{0.1f, 0, 1}, {-0.5f, 0, 0}, {2.5f, 2, 3}, {4194303.0f, 4194303, 4194303}};
    for (const UCase& c : ucases) {
        EXPECT_EQ(c.nearest, MathFloatToUnsigned(c.val)) << c.val;
        EXPECT_EQ(c.ceil, MathFloatToUnsignedCeil(c.val)) << c.val;
    }
    EXPECT_EQ(2u, MathFloatToUnsignedFloor(2.9f));
    EXPECT_EQ(0u, MathFloatToUnsignedFloor(0.0f));
}

// The DISABLED_ prefix keeps googletest from running these bodies in a normal run, where the
// failed assertion would end the whole program. 3000000 is above the limit of 2097151.
TEST(MathChild, DISABLED_IntOutOfRange) { MathFloatToInt(3000000.0f); }
TEST(MathChild, DISABLED_UnsignedFloorNegative) { MathFloatToUnsignedFloor(-0.25f); }

TEST(Math, OutOfRangeConversionsFailTheirAssertion) {
    // The exit code alone could come from another failure, so the output is also searched for the
    // text of the condition that must have failed.
    TestChildResult r = TestRunChild("MathChild.DISABLED_IntOutOfRange");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("val <= 0x001FFFFF")) << r.output;
    r = TestRunChild("MathChild.DISABLED_UnsignedFloorNegative");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("val >= 0")) << r.output;
}

// The factor 1.0037 gives close to 4200 samples over about 22 octaves, so many different mantissas
// are tried in each octave.
TEST(Math, TableApproximationsAreCloseEverywhere) {
    // Walk several octaves densely: the approximations stay within 1%.
    for (float x = 0.001f; x < 5000.0f; x *= 1.0037f) {
        // The three functions overwrite their argument, so each needs its own copy and x stays
        // intact for the exact result.
        float r = x, rs = x, s = x;
        MathRecip(&r);
        MathRecipSqrt(&rs);
        MathSqrt(&s);
        // The bounds are scaled by the exact result, which makes them relative: half a percent for
        // the reciprocal, one percent for both roots. At x = 4 the reciprocal may be off by 0.005
        // / 4 = 0.00125.
        ASSERT_NEAR(1.0f / x, r, 0.005f / x) << x;
        ASSERT_NEAR(1.0f / std::sqrt(x), rs, 0.01f / std::sqrt(x)) << x;
        ASSERT_NEAR(std::sqrt(x), s, 0.01f * std::sqrt(x)) << x;
    }
    float one = 1.0f;
    MathSqrt(&one);
    // Even an exact input gives an approximate answer: the root of 1 comes out near 1.0039. Code
    // that needs exactly 1 can't rely on this function.
    EXPECT_NEAR(1.0039f, one, 0.0001f);
    float four = 4.0f;
    MathRecipSqrt(&four);
    EXPECT_NEAR(0.498f, four, 0.001f);
}

TEST(Math, BitPositions) {
    struct Case { uint32_t value, high, low; };
    // Positions count from bit 0. 0x00F0F000 has bits 12 to 15 and 20 to 23 set, so the answers
    // are 23 and 12. Zero gives 0 in both directions, the same as the value 1, so callers that
    // care must test for zero first.
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {0x80000000u, 31, 31}, {0x00F0F000u, 23, 12}, {6, 2, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.high, MathHighBitPos(c.value)) << std::hex << c.value;
        EXPECT_EQ(c.low, MathLowBitPos(c.value)) << std::hex << c.value;
    }
}

TEST(Math, Normalize) {
    MathVec3 v;
    // The length is 5, from 9 + 16 = 25, which gives 3 / 5 and 4 / 5.
    MathNormalize(&v, MathVec3{3.0f, 0.0f, 4.0f});
    EXPECT_FLOAT_EQ(0.6f, v.x);
    EXPECT_FLOAT_EQ(0.8f, v.z);
    // Zero vectors, including negative zeros, never turn into NaN.
    MathNormalize(&v, MathVec3{0.0f, -0.0f, 0.0f});
    // Comparing with 0 also rules out NaN, since NaN is unequal to everything.
    EXPECT_EQ(0.0f, v.x);
    EXPECT_EQ(0.0f, v.y);
    EXPECT_EQ(0.0f, v.z);
    MathVec3 z{-0.0f, 0.0f, 0.0f};
    MathNormalizeInPlace(&z);
    EXPECT_FALSE(std::isnan(z.x));
    MathVec2 w{0.0f, -2.0f};
    MathNormalize2dInPlace(&w);
    EXPECT_FLOAT_EQ(-1.0f, w.y);
    MathVec2 w2;
    MathNormalize2d(&w2, MathVec2{0.0f, 0.0f});
    EXPECT_EQ(0.0f, w2.x);
}

TEST(Math, PowersOfTwoAndFastNormalize) {
    // up8 is the value rounded up to a multiple of 8; a value that already is one stays as it is.
    struct Case { uint32_t value; bool pow2; uint32_t up8; };
    // Zero is the special row: it must not count as a power of two, although the bare test v & (v
    // - 1) == 0 would accept it. The last two rows use the top bit, where signed arithmetic would
    // go wrong.
    const Case cases[] = {{0, false, 0}, {1, true, 8}, {8, true, 8}, {9, false, 16}, {12, false, 16},
                          {0x80000000u, true, 0x80000000u}, {0x80000001u, false, 0x80000008u}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.pow2, MathIsPow2(c.value)) << std::hex << c.value;
        EXPECT_EQ(c.up8, MathNextMultiplePow2(c.value, 8)) << std::hex << c.value;
    }
    // Every integer is a multiple of 1, so the smallest allowed multiple changes nothing.
    EXPECT_EQ(5u, MathNextMultiplePow2(5, 1));
    MathVec3 v;
    MathNormalizeFast3f(&v, MathVec3{0.0f, 3.0f, 4.0f});
    // The tolerances are one percent of the exact components 0.6 and 0.8.
    EXPECT_NEAR(0.6f, v.y, 0.006f);
    EXPECT_NEAR(0.8f, v.z, 0.008f);
    // The triangle plane is the exact plane within the table's precision.
    MathPlane exact, fast;
    MathVec3  a{1, 2, 3}, b{-2, 0, 5}, c{4, -1, 2};
    MathPlaneFromPoints(&exact, a, b, c);
    // Both functions get the points in the same order, because the order decides which way the
    // normal points. Here the edges from a are (-3, -2, 2) and (3, -3, -1), their cross product is
    // (8, 3, 15), and the exact distance is -59 / sqrt(298), about -3.42.
    MathTriangleNormal(&fast, a, b, c);
    EXPECT_NEAR(exact.x, fast.x, 0.005f);
    EXPECT_NEAR(exact.y, fast.y, 0.005f);
    EXPECT_NEAR(exact.z, fast.z, 0.005f);
    EXPECT_NEAR(exact.distance, fast.distance, 0.005f * fabsf(exact.distance));
}

// Bodies for the child process: 0 and 6 are the two kinds of multiple that the function refuses,
// none at all and one that is not a power of two.
TEST(MathChild, DISABLED_MultipleZero) { MathNextMultiplePow2(5, 0); }
TEST(MathChild, DISABLED_MultipleNotPow2) { MathNextMultiplePow2(5, 6); }

TEST(Math, NextMultipleNeedsAPowerOfTwo) {
    static const TestAssertCase cases[] = {{"MathChild.DISABLED_MultipleZero", "multiple"},
                                           {"MathChild.DISABLED_MultipleNotPow2", "MathIsPow2(multiple)"}};
    TestExpectAssertions(cases);
}

TEST(Math, SegmentsAndCircles) {
    MathVec3 out;
    MathVec3 a{0, 0, 0}, b{10, 0, 0};
    // The three points project before a, beyond b and between them. The first two are clamped to
    // the ends, x = 0 and x = 10, and the third keeps its own x of 4.
    MathClosestPointOnSegment(&out, MathVec3{-5, 3, 0}, a, b);
    EXPECT_EQ(0.0f, out.x);
    MathClosestPointOnSegment(&out, MathVec3{15, 3, 0}, a, b);
    EXPECT_EQ(10.0f, out.x);
    MathClosestPointOnSegment(&out, MathVec3{4, 3, 1}, a, b);
    EXPECT_FLOAT_EQ(4.0f, out.x);
    EXPECT_EQ(0.0f, out.y);

    float t = -1;
    EXPECT_FLOAT_EQ(9.0f, MathDistSqPointSegment2d(MathVec2{5, 3}, MathVec2{0, 0}, MathVec2{10, 0}, &t));
    EXPECT_FLOAT_EQ(0.5f, t);
    // The projection falls before the start, so t is clamped to 0 and the distance is taken to the
    // end point: 9 + 16 = 25.
    EXPECT_FLOAT_EQ(25.0f, MathDistSqPointSegment2d(MathVec2{-3, 4}, MathVec2{0, 0}, MathVec2{10, 0}, &t));
    EXPECT_EQ(0.0f, t);
    // A segment without length is treated as a point, giving 1 + 1 = 2 with no division by the
    // zero length. The output for t may be left out.
    EXPECT_FLOAT_EQ(2.0f, MathDistSqPointSegment2d(MathVec2{1, 1}, MathVec2{0, 0}, MathVec2{0, 0}));

    float t1, t2;
    // Each line is a point and a direction, not two end points. (1, 1) and (2, 2) are parallel, so
    // there is no answer.
    EXPECT_EQ(0, MathIntersectLines(MathVec2{0, 0}, MathVec2{1, 1}, MathVec2{1, 0}, MathVec2{2, 2}, &t1, &t2));
    // The lines meet at (1, 0): half of (2, 0) from the first point and a quarter of (0, 4) from
    // the second.
    EXPECT_EQ(1, MathIntersectLines(MathVec2{0, 0}, MathVec2{2, 0}, MathVec2{1, -1}, MathVec2{0, 4}, &t1, &t2));
    EXPECT_FLOAT_EQ(0.5f, t1);
    EXPECT_FLOAT_EQ(0.25f, t2);

    MathCircle c{0, 0, 1};
    // The line enters the unit circle at x = -1 and leaves at x = 1, which is 1 and 3 steps from x
    // = -2. The nearer crossing comes first.
    EXPECT_EQ(1, MathIntersectLineCircle(c, MathVec2{-2, 0}, MathVec2{1, 0}, &t1, &t2));
    EXPECT_FLOAT_EQ(1.0f, t1);
    EXPECT_FLOAT_EQ(3.0f, t2);
    EXPECT_EQ(0, MathIntersectLineCircle(c, MathVec2{-2, 2}, MathVec2{1, 0}, &t1, &t2));
    // A zero direction gives no hit even from the centre of the circle, since no line is defined.
    EXPECT_EQ(0, MathIntersectLineCircle(c, MathVec2{0, 0}, MathVec2{0, 0}, &t1, &t2));
    struct SegCase { MathVec2 p, d; int hit; };
    // A segment covers t from 0 to 1, and the circle covers t between its two crossings; a hit
    // means that the two ranges overlap. For the fifth row the crossings are at -2 and 3, both
    // outside 0 to 1, so testing only whether a crossing lies on the segment would miss it.
    const SegCase segs[] = {
        {{-2, 0}, {0.9f, 0}, 0},     // stops before the circle
        {{-2, 0}, {1, 0}, 1},        // ends on its edge
        {{-2, 0}, {1.5f, 0}, 1},     // enters it
        {{-0.5f, 0}, {1, 0}, 1},     // starts inside, leaves
        {{-0.2f, 0}, {0.4f, 0}, 1},  // wholly inside
        {{2, 0}, {1, 0}, 0},         // behind the start
    };
    for (const SegCase& s : segs)
        EXPECT_EQ(s.hit, MathIntersectSegmentCircle(c, s.p, s.d, &t1, &t2)) << s.p.x << " " << s.d.x;

    struct CrossCase { MathVec2 p1, d1, p2, d2; int hit; };
    // Both parameters must lie in 0 to 1, ends included: in the fourth row they are 1 and 0.5. The
    // last two rows point the first segment backwards; they meet at t = 0.5 and t = 1.5, so only
    // the first of them hits.
    const CrossCase crosses[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, -2}, 1},
        {{0, 0}, {2, 2}, {0, 2}, {-2, 2}, 0},
        {{0, 0}, {1, 0}, {0, 1}, {1, 0}, 0},       // parallel
        {{0, 0}, {2, 0}, {2, -1}, {0, 2}, 1},      // touching at an end
        {{0, 0}, {-2, 0}, {-1, -1}, {0, 2}, 1},    // negative denominator
        {{0, 0}, {-2, 0}, {-3, -1}, {0, 2}, 0},
    };
    for (const CrossCase& x : crosses)
        EXPECT_EQ(x.hit, MathSegmentsIntersect2d(x.p1, x.d1, x.p2, x.d2));

    MathPlane plane;
    // The normal follows the order of the points, here +z, and the distance is negative because
    // normal x point + distance is 0 on the plane: 5 - 5.
    MathPlaneFromPoints(&plane, MathVec3{0, 0, 5}, MathVec3{1, 0, 5}, MathVec3{0, 1, 5});
    EXPECT_FLOAT_EQ(0.0f, plane.x);
    EXPECT_FLOAT_EQ(1.0f, plane.z);
    EXPECT_FLOAT_EQ(-5.0f, plane.distance);
}

TEST(Math, TerrainTables) {
    const MathTerrainTables& t = MATH_TERRAIN_TABLES;
    struct Case { uint32_t i; uint16_t recip, half; };
    const Case cases[] = {{0, 1, 0x8000}, {1, 0xFFFF, 0}, {2, 0xFFFF, 0}, {3, 0xFFFF, 0},
                          {4, 0xC000, 0}, {200, 983, 33}, {439, 447, 73}};
    for (const Case& c : cases) {
        // Each table entry holds one 16-bit value four times in a 64-bit word. The multiplication
        // makes those copies: 4 becomes 0x0004000400040004. No copy carries into the next, as each
        // factor fits 16 bits.
        EXPECT_EQ(c.recip * 0x0001000100010001ull, t.recip[c.i]) << c.i;
        EXPECT_EQ(c.half * 0x0001000100010001ull, t.half[c.i]) << c.i;
        EXPECT_EQ(c.i * 0x0001000100010001ull, t.index[c.i]);
    }
}

TEST(MemOps, CompareIsUnsignedAndByFirstDifference) {
    struct Case { const char* a; const char* b; size_t n; int expected; };
    // The result is exactly -1, 0 or 1, and bytes compare as unsigned, so 0x80 is above 0x7F. In
    // the fourth row X against A decides, although the last byte points the other way; comparing
    // whole little-endian words would get that wrong.
    const Case cases[] = {
        {"\x80", "\x7F", 1, 1},
        {"abcdefgh", "abcdefgh", 8, 0},
        {"abcdefgX", "abcdefgY", 8, -1},
        {"abcdXfgh", "abcdAfgz", 8, 1},   // first difference wins, inside a word
        {"abcdefgX", "abcdefgY", 7, 0},
        {"", "", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, MemCmp(c.a, c.b, c.n)) << c.a;

    uint8_t* block = (uint8_t*)MemAllocPlain(16);
    MemSet(block, 0xAB, 16);
    MemZero(block + 4, 4);
    // Source and destination overlap. Bytes 4 to 7 were zeroed, so after the move the zeros lie at
    // 5 to 8 and byte 4 holds 0xAB. A plain forward byte copy would spread the first byte and
    // leave 0xAB in byte 5.
    MemMove(block + 1, block, 8);
    EXPECT_EQ(0xAB, block[4]);
    EXPECT_EQ(0, block[5]);
    uint8_t copy[16];
    MemCopy(copy, block, 16);
    EXPECT_EQ(0, MemCmp(copy, block, 16));
    MemFreePlain(block);
    // Freeing null must be accepted and do nothing visible.
    MemFreePlain(nullptr);
}

TEST(Math, BitCountEqualsThePopulationCountOfEveryWord) {
    // Every 32-bit word: the count of its high half plus the count of its low
    // half, from a table of the 65536 halves counted bit by bit.
    static uint8_t half[65536];
    for (uint32_t v = 0; v < 65536; ++v) {
        uint32_t n = 0;
        for (uint32_t b = v; b; b >>= 1)
            n += b & 1;
        half[v] = (uint8_t)n;
    }
    // Mismatches are added up and checked once, because an expectation for each of the 2^32 words
    // would be far too slow. The total needs 64 bits, since 2^32 mismatches would wrap to 0 in 32
    // bits and look like success.
    uint64_t wrong = 0;
    uint32_t firstWrongHigh = 0;
    for (uint32_t hi = 0; hi < 65536; ++hi) {
        const uint32_t high = half[hi], base = hi << 16;
        uint32_t       bad  = 0;
        for (uint32_t lo = 0; lo < 65536; ++lo)
            bad += MathBitCount(base | lo) != high + half[lo];
        if (bad && !wrong)
            firstWrongHigh = hi;
        // This must follow the test above, which relies on the total still being 0 at the first
        // bad block.
        wrong += bad;
    }
    EXPECT_EQ(0u, wrong) << "first wrong words have the high half " << firstWrongHigh;
    EXPECT_EQ(32u, MathBitCount(0xffffffffu));
    EXPECT_EQ(0u, MathBitCount(0));
}

TEST(Math, RectangleAndSumHelpers) {
    float r[4];
    const float pos[2] = {10, 20}, size[2] = {30, 40}, neg[2] = {-5, -6};
    // The result is the position followed by position + size. Negative sizes are not reordered: 10
    // - 5 = 5 ends up left of 10.
    const float want[4] = {10, 20, 40, 60}, wantNeg[4] = {10, 20, 5, 14};
    // Byte comparison works here because these small whole numbers and their sums are exact in
    // float.
    EXPECT_EQ(0, memcmp(want, MathRectFromPosSize(r, pos, size), sizeof(r)));
    EXPECT_EQ(0, memcmp(wantNeg, MathRectFromPosSize(r, pos, neg), sizeof(r)));
    float a[4] = {1, 2, 3, 4};
    const float b[4] = {-13, 16, 11, -26};
    const float sum[4] = {-12, 18, 14, -22};
    // The output may be the same array as an input, and the function returns the output pointer.
    EXPECT_EQ(a, MathAdd4f(a, a, b));  // in place
    EXPECT_EQ(0, memcmp(sum, a, sizeof(a)));
}
