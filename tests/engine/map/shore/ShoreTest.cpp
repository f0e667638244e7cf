// Shore lines: the chunk reader with one rejection per kind of bad data, the
// strip geometry, the cell window following the eye, the two wave layers'
// phases and colours, and the material tried on the device once.
#include "engine/map/shore/ShrPrivate.h"
#include "engine/map/services/MapVis.h"
#include "engine/gr/grmodel/GrModel.h"
#include "GrTestDdi.h"
#include "../MapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace maptest;

namespace {

// One chain as the chunk stores it. Loop(), Open() and the window tests fill it by position, so
// the order of the fields matters. Bit 0 of flags makes a loop, and name is an index into the name
// list.
struct ChainRec {
    uint32_t              flags;
    float                 depth, opacity, frequency;
    std::vector<MathVec2> points;
    uint32_t              name;
};

// Builds shore chunks, good by default and spoilt by changing a field. The header takes 12 bytes,
// a chain 24 plus 8 for each point, and the end record 5 plus its body.
struct Chunk {
    uint32_t              magic = 0x53484F52, version = 3;
    std::vector<ChainRec> chains;
    // Signed and 64 bits wide, so that -1 can mean the real count while 0xFFFFFFFF can still be
    // written as a false one.
    int64_t               count = -1;  // the chain count written, when not the real one
    bool                  end = true;
    uint32_t              endLength = 0;
    uint32_t              cut = 0;     // bytes cut off the end

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        Put32(&out, magic);
        Put32(&out, version);
        Put32(&out, count >= 0 ? (uint32_t)count : (uint32_t)chains.size());
        for (const ChainRec& c : chains) {
            Put32(&out, c.flags);
            PutFloat(&out, c.depth);
            PutFloat(&out, c.opacity);
            PutFloat(&out, c.frequency);
            Put32(&out, (uint32_t)c.points.size());
            for (const MathVec2& p : c.points)
                PutFloat(&out, p.x), PutFloat(&out, p.y);
            Put32(&out, c.name);
        }
        if (end) {
            // The end record is the end tag 255 in one byte and a 32-bit length, the same five
            // bytes as a raw sub-chunk header. A nonzero endLength adds that many zero bytes as a
            // body.
            out.push_back(255);
            Put32(&out, endLength);
            out.insert(out.end(), endLength, 0);
        }
        // Cutting comes last, so cut counts back over the end record if there is one. It must not
        // exceed the bytes written, because the unsigned subtraction would wrap.
        out.resize(out.size() - cut);
        return out;
    }
};

constexpr double kPi = 3.14159265358979323846;
// Each name ends in a zero, and the literal's own terminator adds the empty name that closes the
// list. Index 0 is sand.dds and index 1 foam.dds.
const wchar_t    kNames[] = L"sand.dds\0foam.dds\0";
const float   kSmallRect[4] = {0, 0, 6144, 6144};

ChainRec Loop() { return {1, 0.0f, 0.75f, 0.5f, {{100, 100}, {900, 100}, {900, 900}, {100, 900}}, 1}; }
ChainRec Open() { return {0, 4.0f, 1.0f, 0.0f, {{2000, 3000}, {4000, 3200}}, 0}; }

// The caller owns the result and releases it with ShoreDestroy. The bytes are freed on return, so
// the shore must not point into them.
MapShore* Import(const Chunk& chunk, const wchar_t* names = kNames) {
    std::vector<uint8_t> bytes = chunk.Bytes();
    return ShoreImport(kSmallRect, (uint32_t)bytes.size(), bytes.data(), names);
}

TEST(ShoreChunk, ReadsLoopsAndOpenChainsWithTheirNamesAndBounds) {
    Chunk chunk;
    chunk.chains = {Loop(), Open()};
    LogCapture log;
    MapShore*  shore = Import(chunk);
    ASSERT_NE(nullptr, shore) << log.Joined();
    ASSERT_EQ(2u, shore->chains.size());
    const ShoreChain& loop = *shore->chains[0];
    EXPECT_EQ(1u, loop.loop);
    EXPECT_EQ(0.75f, loop.opacity);
    EXPECT_EQ(0.5f, loop.frequency);
    EXPECT_EQ(L"foam.dds", loop.texture);
    EXPECT_EQ(4u, loop.points.size());
    const float loopBounds[4] = {100, 100, 900, 900};
    // Bounds are lowest x, lowest y, highest x, highest y. They are copied from the points without
    // arithmetic, so comparing the bytes is exact enough.
    EXPECT_EQ(0, memcmp(loopBounds, loop.bounds, sizeof loopBounds));
    const ShoreChain& open = *shore->chains[1];
    EXPECT_EQ(0u, open.loop);
    EXPECT_EQ(4.0f, open.depth);
    EXPECT_EQ(L"sand.dds", open.texture);
    const float openBounds[4] = {2000, 3000, 4000, 3200};
    EXPECT_EQ(0, memcmp(openBounds, open.bounds, sizeof openBounds));
    EXPECT_EQ(0u, open.textureWidth) << "asked for only when a strip is built";
    EXPECT_EQ(L"", log.Joined());
    ShoreDestroy(shore);
    ShoreDestroy(nullptr);

    Chunk empty;
    // With no chains the chunk is a 12-byte header and the 5-byte end record. The name list may be
    // null because no chain refers to it. Both temporaries live until the call returns, so the
    // data pointer stays valid during the import.
    shore = ShoreImport(kSmallRect, (uint32_t)empty.Bytes().size(), empty.Bytes().data(), nullptr);
    ASSERT_NE(nullptr, shore) << "no chains and no names";
    EXPECT_TRUE(shore->chains.empty());
    ShoreDestroy(shore);
}

TEST(ShoreChunk, EveryKindOfBadDataRejectsTheChunkWithALogLine) {
    struct Case {
        const char* what;
        Chunk       chunk;
    };
    std::vector<Case> cases;
    // Every case starts from a good chunk of two chains, so the change made to it is the only
    // reason for a rejection.
    auto add = [&](const char* what, auto change) {
        Chunk c;
        c.chains = {Loop(), Open()};
        change(c);
        cases.push_back({what, c});
    };
    add("wrong magic", [](Chunk& c) { c.magic = 0x524F4853; });
    add("wrong version", [](Chunk& c) { c.version = 2; });
    // Leaves 12 - 8 = 4 bytes, the magic alone.
    add("header cut short", [](Chunk& c) { c.chains.clear(), c.end = false, c.cut = 8; });
    // Leaves 10 bytes, so the count is cut in half while magic and version are whole.
    add("chain count cut short", [](Chunk& c) { c.chains.clear(), c.end = false, c.cut = 2; });
    add("opacity above 1", [](Chunk& c) { c.chains[1].opacity = 1.5f; });
    add("opacity below 0", [](Chunk& c) { c.chains[0].opacity = -0.25f; });
    add("opacity not a number", [](Chunk& c) { c.chains[0].opacity = NAN; });
    // The end record is left out so that the data stops exactly where the third chain should
    // start.
    add("more chains counted than stored", [](Chunk& c) { c.count = 3, c.end = false; });
    add("a huge chain count", [](Chunk& c) { c.count = 0xFFFFFFFF; });
    // The count says three points, but the cut takes the 4-byte name and the 8-byte third point,
    // so the data ends after the second.
    add("points past the end", [](Chunk& c) { c.chains[1].points.resize(3), c.end = false, c.cut = 12; });
    // Zero points are refused here, whereas a chain of one point is accepted and simply draws
    // nothing.
    add("a chain without points", [](Chunk& c) { c.chains[0].points.clear(); });
    add("depth not a number", [](Chunk& c) { c.chains[1].depth = NAN; });
    add("depth infinite", [](Chunk& c) { c.chains[0].depth = -INFINITY; });
    add("frequency infinite", [](Chunk& c) { c.chains[0].frequency = INFINITY; });
    add("a point not a number", [](Chunk& c) { c.chains[0].points[2].y = NAN; });
    add("a point infinite", [](Chunk& c) { c.chains[1].points[0].x = INFINITY; });
    // Two names are given, so 2 is the first index out of range.
    add("a texture index past the names", [](Chunk& c) { c.chains[1].name = 2; });
    add("no end record", [](Chunk& c) { c.end = false; });
    add("an end record with a body", [](Chunk& c) { c.endLength = 4; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        MapShore*  shore = Import(c.chunk);
        EXPECT_EQ(nullptr, shore);
        // Null is accepted, so this does nothing when the chunk was rejected and frees the shore
        // when the expectation above failed.
        ShoreDestroy(shore);
        EXPECT_NE(std::wstring::npos, log.Joined().find(L"Shore chunk rejected")) << log.Joined();
    }
    LogCapture log;
    EXPECT_EQ(nullptr, ShoreImport(kSmallRect, 0, nullptr, nullptr)) << "no bytes at all";
}

// --- Strips ---------------------------------------------------------------

const float kCell[4] = {0, 0, 3072, 3072};

// The alpha is the top byte of the packed colour.
uint32_t Alpha(const ShoreVertex& v) { return v.colour >> 24; }

TEST(ShoreStrip, ATwoPointOpenChainIsOneQuadFadedAtBothEnds) {
    const MathVec2           points[2] = {{1000, 1000}, {1192, 1000}};
    std::vector<ShoreVertex> v;
    std::vector<uint16_t>    idx;
    // 256 x 56 texels: 48 units wide, u advancing 112 / (96 x 256) per unit.
    ASSERT_TRUE(ShoreBuildStripData(kCell, 2, points, 5.0f, false, 256, 56, 0.5f, &v, &idx));
    ASSERT_EQ(4u, v.size());
    // Vertices come in pairs, the outer edge at even indices and the line itself at odd ones. The
    // quad between pairs (0, 1) and (2, 3) is split along the diagonal from 0 to 3.
    EXPECT_EQ((std::vector<uint16_t>{0, 3, 1, 0, 2, 3}), idx);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(0u, Alpha(v[k])) << "first and last line points fade like the outer edge: " << k;
    EXPECT_FLOAT_EQ(4.0f, v[1].z) << "the line at depth - 1";
    EXPECT_FLOAT_EQ(2.0f, v[0].z) << "the outer edge halfway";
    EXPECT_FLOAT_EQ(1000 + 48, v[0].y) << "the left-hand side, 48 units out";
    EXPECT_FLOAT_EQ(1000, v[0].x);
    EXPECT_FLOAT_EQ(0, v[1].u);
    // The segment is 192 units long, so u ends at 192 * 112 / 24576 = 0.875.
    EXPECT_FLOAT_EQ(192.0f * 112 / (96 * 256), v[3].u);
    EXPECT_EQ(1.0f, v[0].v);
    EXPECT_EQ(0.0f, v[1].v);
}

TEST(ShoreStrip, ConsecutiveSegmentsShareTheirPairsAndKeepTheLinesOpacity) {
    const MathVec2           points[4] = {{100, 100}, {200, 100}, {300, 150}, {400, 150}};
    std::vector<ShoreVertex> v;
    std::vector<uint16_t>    idx;
    // Neighbouring segments use the same pair of vertices. Three segments give 4 pairs and 3 * 6 =
    // 18 indices, where separate quads would need 12 vertices.
    ASSERT_TRUE(ShoreBuildStripData(kCell, 4, points, 0, false, 128, 128, 1.0f, &v, &idx));
    EXPECT_EQ(8u, v.size()) << "2 (k + 1) for k = 3 segments";
    EXPECT_EQ(18u, idx.size());
    EXPECT_EQ((std::vector<uint32_t>{0, 255, 255, 0}),
              (std::vector<uint32_t>{Alpha(v[1]), Alpha(v[3]), Alpha(v[5]), Alpha(v[7])}));

    // A loop of four closes back to its first point: four quads, five pairs.
    const MathVec2 square[4] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    // The same vectors are passed again and end up with 10 and 24 entries, so the builder replaces
    // their contents instead of appending. The closing pair repeats the first point's place but
    // needs a u of its own.
    ASSERT_TRUE(ShoreBuildStripData(kCell, 4, square, 0, true, 128, 128, 1.0f, &v, &idx));
    EXPECT_EQ(10u, v.size());
    EXPECT_EQ(24u, idx.size());
    EXPECT_EQ(255u, Alpha(v[1])) << "a loop has no faded ends";
}

TEST(ShoreStrip, AChainLeavingTheCellContinuesItsTextureWhereItReenters) {
    // A segment belongs to the cell that holds its first point. 100 to 5000 is drawn whole, 5000
    // to 200 is left out, and 200 to 296 starts again with a new pair. That makes two separate
    // quads, hence 8 vertices and not 6.
    const MathVec2           points[4] = {{100, 100}, {5000, 100}, {200, 100}, {296, 100}};
    std::vector<ShoreVertex> v;
    std::vector<uint16_t>    idx;
    ASSERT_TRUE(ShoreBuildStripData(kCell, 4, points, 0, false, 112, 112, 1.0f, &v, &idx));
    ASSERT_EQ(8u, v.size()) << "the leaving segment and the re-entering one, each with both ends";
    float unit = 1.0f / 96;  // 112 texels wide: u grows by 1 per 96 units
    EXPECT_FLOAT_EQ(4900 * unit, v[3].u) << "the segment starting inside runs its whole length";
    EXPECT_FLOAT_EQ(4900 * unit, v[5].u) << "the segment starting outside adds nothing";
    // The last segment adds its own 96 units to the 4900 of the first, so the texture does not
    // jump back to 0 after the gap.
    EXPECT_FLOAT_EQ(4996 * unit, v[7].u);

    const MathVec2 outside[2] = {{5000, 100}, {6000, 100}};
    // False means that no segment starts in this cell. The vertices of the call before must be
    // gone by then.
    EXPECT_FALSE(ShoreBuildStripData(kCell, 2, outside, 0, false, 128, 128, 1.0f, &v, &idx));
    EXPECT_TRUE(v.empty());
}

TEST(ShoreStrip, DirectionsSumTheNeighbouringSegmentsNormals) {
    // A square loop of four (fewer than 8 points: one segment each side).
    const MathVec2 square[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const float    h = sqrtf(0.5f);
    struct Case {
        uint32_t index;
        // A segment's normal points to its left. At corner 0 the segment (100, 0) gives (0, 100)
        // and the closing one (0, -100) gives (100, 0), and their normalised sum is (h, h). Index
        // 4 wraps round to corner 0, as the closing pair of a loop needs.
        float    x, y;
    } cases[] = {{0, h, h}, {1, -h, h}, {2, -h, -h}, {3, h, -h}, {4, h, h}};
    for (const Case& c : cases) {
        MathVec2 d = ShoreCalcNormal(4, square, true, c.index);
        EXPECT_NEAR(c.x, d.x, 1e-6f) << c.index;
        EXPECT_NEAR(c.y, d.y, 1e-6f) << c.index;
    }
    // An open chain: two segments each side, those outside the chain left out.
    const MathVec2 line[4] = {{0, 0}, {100, 0}, {200, 0}, {200, 100}};
    // Segments 0 and 1 both run along x, so their normals add up to a vector straight along y.
    MathVec2       d = ShoreCalcNormal(4, line, false, 0);
    EXPECT_NEAR(0, d.x, 1e-6f);
    EXPECT_NEAR(1, d.y, 1e-6f);
    d = ShoreCalcNormal(4, line, false, 3);  // segments 1 and 2: (0, 100) + (-100, 0)
    EXPECT_NEAR(-h, d.x, 1e-6f);
    EXPECT_NEAR(h, d.y, 1e-6f);
    // Two equal points have no direction. The result has to be the zero vector, as dividing by the
    // zero length would give NaN.
    const MathVec2 still[2] = {{5, 5}, {5, 5}};
    d = ShoreCalcNormal(2, still, false, 0);
    EXPECT_EQ(0, d.x);
    EXPECT_EQ(0, d.y);
}

// In the first half v follows a sine from -1 up to 0.0625 while alpha goes from 0.5 to 0.9. In the
// second half both fall along cosines. The case at 0.5 is where the halves meet, so neither value
// may jump there.
TEST(ShorePhase, TheBandRisesThenFades) {
    struct Case {
        float phase, alpha, v;
    } cases[] = {
        {0.0f, 0.5f, -1.0f},
        {0.25f, 0.5015625f, (float)(sin(kPi / 4) * 1.0625 - 1)},
        {0.5f, 0.9f, 0.0625f},
        {0.75f, (float)(cos(kPi / 4) * 0.9), (float)(cos(kPi / 8) * 1.0625 - 1)},
    };
    for (const Case& c : cases) {
        float alpha, v;
        ShorePhase(c.phase, &alpha, &v);
        EXPECT_NEAR(c.alpha, alpha, 1e-6f) << c.phase;
        EXPECT_NEAR(c.v, v, 1e-6f) << c.phase;
    }
}

// --- The window on the recording device ------------------------------------

// A map of 20 x 20 cells.
const float kBigRect[4] = {0, 0, 20 * 3072, 20 * 3072};

// Gives each test a default device and a shore on the big map. ShoreUpdate moves the window of
// cells around the eye, and the helpers look into that window by map cell.
class ShoreWindow : public InteractiveTest {
protected:
    void SetUp() override {
        InteractiveTest::SetUp();
        m_device = GrDeviceCreate(0, 0, nullptr);
        GrDeviceSetDefault(m_device);
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            GrTransformLoadIdentity(t);
    }
    void TearDown() override {
        // The shore goes first, while the device its models were built on is still there. The
        // default is cleared before the handle is closed, so it does not name a closed device.
        ShoreDestroy(m_shore);
        GrDeviceSetDefault(nullptr);
        HandleClose(m_device);
        InteractiveTest::TearDown();
    }
    // One open chain along the bottom row of cells (y 1536), a point every
    // 1024 units, and a still loop in cell (3, 3).
    void Make() {
        Chunk    chunk;
        ChainRec row = {0, 0, 1, 1.0f, {}, 0};
        // Gives 60 points, three to each cell, so every cell of the bottom row holds the start of
        // a segment.
        for (float x = 100; x < 20 * 3072; x += 1024)
            row.points.push_back({x, 1536});
        // Cell 3 runs from 9216 to 12288 on both axes, so the whole loop lies inside it. Its
        // frequency of 0 is what keeps it still.
        ChainRec loop = {1, 0, 1, 0, {{9300, 9300}, {9500, 9300}, {9500, 9500}, {9300, 9500}}, 1};
        chunk.chains = {row, loop};
        std::vector<uint8_t> bytes = chunk.Bytes();
        m_shore = ShoreImport(kBigRect, (uint32_t)bytes.size(), bytes.data(), kNames);
        ASSERT_NE(nullptr, m_shore);
    }
    // Places the eye 1000 units into the cell, with no time passing and the water at 0, so that
    // only the window can change.
    void EyeAtCell(float cx, float cy) { ShoreUpdate(m_shore, 0, 0, {cx * 3072 + 1000, cy * 3072 + 1000, -500}); }
    const ShoreCell& Cell(int32_t x, int32_t y) const {
        const ShoreMap& m = m_shore->map;
        // The grid is stored row by row from the window's origin, not the map's. Ask only for
        // cells inside the current window, because the index is not checked.
        return m.grid[(y - m.origin[1]) * SHORE_GRID + (x - m.origin[0])];
    }
    uint32_t Tag(int32_t x, int32_t y) const { return IGrModelGetTag(IGrModelFromHandle(Cell(x, y).a)); }
    // The map cells on the bottom row that hold models.
    std::vector<int32_t> Built() const {
        std::vector<int32_t> xs;
        const ShoreRect&     a = m_shore->map.active;
        // Row 0 is in the window only when the active rectangle starts there. Without that test
        // Cell(x, 0) would index before the grid.
        for (int32_t x = a.x0; x < a.x1; ++x)
            if (a.y0 == 0 && Cell(x, 0).a)
                xs.push_back(x);
        return xs;
    }
    // As a member it is constructed before SetUp creates the device and destroyed after TearDown
    // has closed it.
    GrTestDdi m_ddi;
    HGrDevice m_device = nullptr;
    MapShore* m_shore = nullptr;
};

// Half-open like ShoreRect: a is included and b is not.
std::vector<int32_t> Range(int32_t a, int32_t b) {
    std::vector<int32_t> r;
    for (int32_t x = a; x < b; ++x)
        r.push_back(x);
    return r;
}

TEST_F(ShoreWindow, MovingByACellKeepsTheCellsThatStayAndBuildsTheOnesThatEnter) {
    Make();
    LogCapture log;
    EyeAtCell(10, 2);
    const ShoreMap& m = m_shore->map;
    // The window runs from five cells before the eye's cell to four behind it, clipped to the map.
    // For cell 10 that is 5 to 14, and for row 2 it is -3 to 6, cut to 0 to 6.
    EXPECT_TRUE((m.active == ShoreRect{5, 0, 15, 7}));
    EXPECT_EQ(Range(5, 15), Built());
    EXPECT_EQ(1u, Cell(10, 0).Strips());
    EXPECT_EQ(0u, Cell(10, 1).Strips()) << "no chain crosses the row above";
    EXPECT_EQ(1u, log.Lines().size()) << "one size line for the row's chain, kept: " << log.Joined();
    // A newly built model has tag 0, so these tags later tell a model that was kept from one that
    // was built again.
    for (int32_t x = 5; x < 15; ++x)
        GrModelSetTag(Cell(x, 0).a, 100 + x);

    EyeAtCell(11, 2);
    EXPECT_TRUE((m.active == ShoreRect{6, 0, 16, 7}));
    EXPECT_EQ(6, m.origin[0]);
    EXPECT_EQ(Range(6, 16), Built());
    for (int32_t x = 6; x < 15; ++x)
        EXPECT_EQ(100u + x, Tag(x, 0)) << "kept with its models: " << x;
    EXPECT_EQ(0u, Tag(15, 0)) << "built as it entered";

    // Inside the same cell nothing moves.
    ShoreUpdate(m_shore, 0, 0, {11 * 3072 + 2000, 2 * 3072 + 2500, -500});
    EXPECT_EQ(100u + 6, Tag(6, 0));

    // A jump beyond the window releases every cell, and one back builds
    // them afresh.
    EyeAtCell(0, 15);
    EXPECT_TRUE((m.active == ShoreRect{0, 10, 5, 20}));
    EXPECT_EQ(10, m.origin[1]);
    for (const ShoreCell& cell : m.grid)
        EXPECT_FALSE(cell.a) << "nothing crosses the top rows";
    EyeAtCell(3, 3);
    EXPECT_TRUE((m.active == ShoreRect{0, 0, 8, 8}));
    EXPECT_EQ(0, m.origin[0]);
    EXPECT_EQ(Range(0, 8), Built());
    EXPECT_EQ(0u, Tag(6, 0)) << "rebuilt";
    EXPECT_EQ(1u, Cell(3, 3).Strips()) << "the loop";
    EXPECT_EQ(2u, log.Lines().size()) << "and one for the loop's: " << log.Joined();
}

TEST_F(ShoreWindow, AnEyeOutsideTheMapIsClampedToItsBorder) {
    Make();
    ShoreUpdate(m_shore, 0, 0, {-50000, 1000, -500});
    const ShoreMap& m = m_shore->map;
    EXPECT_EQ(0.0f, m.eye.x);
    EXPECT_TRUE((m.active == ShoreRect{0, 0, 5, 5}));
    ShoreUpdate(m_shore, 0, 0, {1e9f, 1e9f, -500});
    // Clamped to 61440 the eye falls into cell 20, one past the last. The window of 15 to 24 is
    // then cut to the map's 15 to 19.
    EXPECT_EQ(20 * 3072.0f, m.eye.x);
    EXPECT_EQ(20 * 3072.0f, m.eye.y);
    EXPECT_TRUE((m.active == ShoreRect{15, 15, 20, 20})) << "the corner cells at the map's far border";
    ShoreRect before = m.active;
    ShoreUpdate(m_shore, 0, 0, {2e9f, 3e9f, -500});
    EXPECT_TRUE(before == m.active) << "the window stops at the border";
}

TEST_F(ShoreWindow, TwoLayersHalfAPeriodApartSlideAndFadeInTheShoresColour) {
    Make();
    const uint8_t sun[3] = {0, 100, 200}, ambient[3] = {10, 10, 10};  // B, G, R
    // Each channel is ambient plus sun times the light's z: 10 + 0, 10 + 50 and 10 + 100.
    ShoreSetLight(m_shore, {0, 0, 0.5f}, sun, 1.0f, ambient, 1.0f);
    EXPECT_EQ((std::vector<uint8_t>{10, 60, 110}),
              (std::vector<uint8_t>(m_shore->map.colour, m_shore->map.colour + 3)));
    // The first update builds the cells at time 0. The second keeps the eye in place and moves
    // only the time and the water height, so what is checked below is the animation of existing
    // models.
    EyeAtCell(3, 2);
    ShoreUpdate(m_shore, 0.25f, -30.0f, {3 * 3072 + 1000, 2 * 3072 + 1000, -500});
    struct Case {
        int32_t  x, y;
        bool     b;
        uint32_t alpha;
        float    u, v;
    } cases[] = {
        // Period 1 at time 0.25: A at phase 0.25, B at 0.75.
        {3, 0, false, 127, 0, (float)(sin(kPi / 4) * 1.0625 - 1)},
        {3, 0, true, 162, -0.65f, (float)(cos(kPi / 8) * 1.0625 - 1)},
        // The still loop: both at 0.5.
        {3, 3, false, 229, 0, 0.0625f},
        {3, 3, true, 229, -0.65f, 0.0625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.b ? " B" : " A"));
        const ShoreCell& cell = Cell(c.x, c.y);
        ASSERT_TRUE(cell.a && cell.b);
        CIGrModel* model = IGrModelFromHandle(c.b ? cell.b : cell.a);
        // Alpha is on top, then red, green and blue, while the shore's colour array holds blue
        // first.
        EXPECT_EQ(c.alpha << 24 | 110 << 16 | 60 << 8 | 10, IGrModelGetSubmodelItem(model, 0)->color);
        uint32_t        count = 0;
        const GrMatrix* t = IGrModelGetTextureTransforms(model, &count);
        ASSERT_GE(count, 1u);
        EXPECT_NEAR(c.u, t[0].m[0][3], 1e-5f);
        EXPECT_NEAR(c.v, t[0].m[1][3], 1e-5f);
        EXPECT_NEAR(-30.0f, IGrModelGetTransform(model, 0)->m[2][3], 1e-5f) << "lifted with the water";
    }
    // Light from below is black, and the channels stop at 255.
    const uint8_t bright[3] = {255, 255, 255};
    // The negative z subtracts sunlight from the ambient, and the sum is what stops at 0. Blue
    // keeps its 10 because the sun has no blue: 10 - 0, 10 - 100, 10 - 200.
    ShoreSetLight(m_shore, {0, 0, -1}, sun, 1.0f, ambient, 1.0f);
    EXPECT_EQ((std::vector<uint8_t>{10, 0, 0}), (std::vector<uint8_t>(m_shore->map.colour, m_shore->map.colour + 3)));
    // Without the limit the sum would be 255 * 2 + 255 = 765.
    ShoreSetLight(m_shore, {0, 0, 1}, bright, 2.0f, bright, 1.0f);
    EXPECT_EQ(255, m_shore->map.colour[1]);
}

TEST_F(ShoreWindow, TheTwoStageMaterialIsTriedOnceAndARefusalHolds) {
    Make();
    m_ddi.failType = DDI_CMD_VALIDATE_MATERIAL;
    EyeAtCell(10, 0);
    EXPECT_EQ(0u, m_shore->map.materialFlags) << "refused: the one-layer material from now on";
    // No command fails with this value, so validation would now succeed. The move to cell 17
    // brings in cells 15 to 19, whose building would be the occasion to ask again.
    m_ddi.failType = DDI_CMD_TYPES;
    EyeAtCell(17, 0);
    EXPECT_EQ(0u, m_shore->map.materialFlags) << "not asked again";
    // Make overwrites m_shore, so the first shore has to be released here. The answer is kept in
    // the shore's own map, which is why a new shore asks the device again.
    ShoreDestroy(m_shore);
    m_shore = nullptr;

    Make();
    EyeAtCell(10, 0);
    EXPECT_EQ(SHORE_MATERIAL_ACCEPTED, m_shore->map.materialFlags);
}

TEST_F(ShoreWindow, AChainOfOnePointDrawsNothing) {
    Chunk chunk;
    // Both points lie in cell (0, 0), so the cell is in the window and has chains to look at, yet
    // gets neither strips nor a model.
    chunk.chains = {{0, 0, 1, 1, {{1000, 1000}}, 0}, {1, 0, 1, 1, {{1200, 1200}}, 0}};
    std::vector<uint8_t> bytes = chunk.Bytes();
    m_shore = ShoreImport(kBigRect, (uint32_t)bytes.size(), bytes.data(), kNames);
    ASSERT_NE(nullptr, m_shore);
    EyeAtCell(0, 0);
    EXPECT_EQ(0u, Cell(0, 0).Strips()) << "an open chain and a loop of one point have no segment to draw";
    EXPECT_EQ(nullptr, Cell(0, 0).a);
}

TEST_F(ShoreWindow, RenderListsBothLayersOfTheVisibleCells) {
    Make();
    EyeAtCell(10, 2);
    MapVisSetAllVisible();
    TArray<HGrModel> models;
    ShoreRender(m_shore, &models);
    ASSERT_EQ(20u, models.Count()) << "ten cells on the bottom row, two layers each";
    // The list goes through the cells from the window's first, with layer A directly before layer
    // B.
    EXPECT_EQ(Cell(5, 0).a, models[0]);
    EXPECT_EQ(Cell(5, 0).b, models[1]);
    ShoreRender(m_shore, &models);
    EXPECT_EQ(40u, models.Count()) << "appended; the shore's own list starts afresh";

    // Visibility chunks count rows from the map's top, in a 25 x 25 window
    // 12 chunks left of and above the eye's (10, 17): cell (10, 0) is chunk
    // (10, 19), at column 12 and row 14 of the window.
    uint32_t* level = const_cast<uint32_t*>(MapVisGetLevel(0, 4, nullptr));
    // Each row of the window is one word with a bit for each column. Clearing this bit hides one
    // cell, and both its layers drop out: 20 - 2 = 18.
    level[14] &= ~(1u << 12);
    TArray<HGrModel> seen;
    ShoreRender(m_shore, &seen);
    EXPECT_EQ(18u, seen.Count());
    for (HGrModel model : seen)
        EXPECT_NE(Cell(10, 0).a, model);
    // Visibility is shared state outside the fixture, so the cleared bit would carry over into
    // later tests.
    MapVisSetAllVisible();
}

}  // namespace

// --- Through the map's chunk table ------------------------------------------

#include "engine/map/Map.h"

namespace {

TEST(ShoreMapFile, TheFixtureMapsShoreLoadsWithItsNamesAndABadChunkIsReportedCorrupt) {
    const uint32_t       id = 0x5E10;
    std::vector<uint8_t> bytes = Fixture("client-shore.map");
    WriteStream(id, 0, bytes);
    WriteStream(id, 1, bytes);
    {
        // The inner scope ends this capture before the second map is loaded, so the two logs stay
        // apart.
        LogCapture log;
        ASSERT_TRUE(MapLoad(Pseudo(id).c_str(), nullptr, 0));
        EXPECT_EQ(L"", log.Joined());
        MapData* map = (MapData*)PropGetValue(PROP_SLOT_MAP);
        ASSERT_NE(nullptr, map->shore);
        ASSERT_EQ(2u, map->shore->chains.size());
        EXPECT_EQ(1u, map->shore->chains[0]->loop);
        EXPECT_EQ(12u, map->shore->chains[0]->points.size());
        EXPECT_EQ(0u, map->shore->chains[1]->loop);
        EXPECT_EQ(L"shore.dds", map->shore->chains[1]->texture);
        MathVec3 forward;
        // Moving the camera is what would build cells. This test does not use the ShoreWindow
        // fixture and sets no default device, so the grid stays empty.
        MapSetCamera(0.05f, {-1500, -2500, -400}, {-1500, -1800, 0}, {0, 0, -1}, &forward);
        EXPECT_FALSE(map->shore->map.grid[0].a) << "nothing is built without a device";
        // The slot's MapData and its shore are gone after this, so map must not be used below.
        MapDestroy();
    }
    Chunk bad;
    // Loop() uses name index 1, so the file below lists two names. The opacity is then the only
    // thing wrong with the shore data.
    bad.chains = {Loop()};
    bad.chains[0].opacity = 1.5f;
    std::vector<uint8_t> file = MapFile()
                                    .Set(MAP_KIND_HEADER, Header())
                                    .Set(MAP_KIND_PARAMS, Params(-3072, -3072, 3072, 3072, 0))
                                    .Set(MAP_KIND_SHORE, bad.Bytes())
                                    .Set(MAP_KIND_SHORE, Deps({L"a.dds", L"b.dds"}), MAP_STAGE_BLOATED,
                                         MAP_CHUNK_DEPENDENCIES)
                                    .Bytes();
    WriteStream(id + 1, 0, file);
    WriteStream(id + 1, 1, file);
    LogCapture log;
    // The return value is left open, since the test is about the log line. The map is destroyed
    // only if the load created one.
    MapLoad(Pseudo(id + 1).c_str(), nullptr, 0);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"corrupt chunk 'Shore Bloated Data'")) << log.Joined();
    if (MapIsCreated())
        MapDestroy();
}

}  // namespace
