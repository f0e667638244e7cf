// Footprints: steps, prints cut onto the terrain, the atlas and areas.
#include "AvGroundFake.h"
#include "AvTestSupport.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvFootprint.h"
#include "sk/agentview/AvModules.h"

#include <cmath>

namespace {

// The callbacks below are lambdas without captures, which convert to plain function pointers and
// cannot carry the fixture with them. They reach the running test's counters through s_current,
// which SetUp points at the fixture's own member.
struct CRecordingGraphics {
    uint32_t opened = 0, closed = 0, uploads = 0;
    static inline CRecordingGraphics* s_current = nullptr;
};

// Opening an area hands back a made-up handle, the running count times 16: 16, 32 and so on. The
// handle is non-null and unique within a test, and none of these callbacks ever reads through it.
const AvFootprintGraphics s_recording = {
    [](bool) { return true; },
    [] {},
    [](bool) -> void* { return (void*)(uintptr_t)(++CRecordingGraphics::s_current->opened * 16); },
    [](void*, const void*, uint32_t, uint32_t, const uint16_t*, uint32_t, const MathVec3&, const MathVec3&) {
        ++CRecordingGraphics::s_current->uploads;
    },
    [](void* area) { return (HGrModel)area; },
    [](void*) { ++CRecordingGraphics::s_current->closed; },
};

class AvFootprintTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        m_ground.Install();
        CRecordingGraphics::s_current = &m_graphics;
        Start(false);
    }
    // Shutdown comes first, while the recording table is still installed, so that areas closed
    // here are still counted in m_graphics, which is alive until the fixture goes.
    void TearDown() override {
        AvFootprintShutdown();
        AvFootprintSetGraphicsForTest(nullptr, false);
        m_ground.Uninstall();
        CAvTest::TearDown();
    }
    // Also called in the middle of a test to begin again with no prints, or to change mode. The
    // table is swapped only between a shutdown and a startup.
    void Start(bool bump) {
        AvFootprintShutdown();
        AvFootprintSetGraphicsForTest(&s_recording, bump);
        AvFootprintStartup();
    }
    static void Lay(float x, float y, uint32_t plane = 0, float size = 1.0f, uint32_t foot = 0,
                    MathVec2 facing = { 1, 0 }) {
        AvFootprintLay({ x, y, plane, 0 }, { x, y, 0 }, facing, size, foot);
    }
    // Areas are 3072 units square, or 32 terrain cells of 96. floorf rounds towards minus
    // infinity, so x = -1 belongs to area -1 and not to 0. The lookup's result is dropped, so
    // callers judge by the counts alone.
    static AvFootprintArea AreaOf(float x, float y) {
        AvFootprintArea area = {};
        AvFootprintGetArea((int32_t)floorf(x / 3072), (int32_t)floorf(y / 3072), &area);
        return area;
    }
    CFakeGround        m_ground;
    CRecordingGraphics m_graphics;
};

TEST_F(AvFootprintTest, StepsThatLeaveNoPrint) {
    Lay(100, 100);
    Lay(102, 100);
    EXPECT_EQ(1u, AreaOf(100, 100).prints) << "two steps 2 units apart leave one print";
    Lay(110, 100, 1);
    EXPECT_EQ(1u, AreaOf(100, 100).prints) << "a bridge or prop takes none";
    for (uint32_t surface : { 8u, 12u, 28u, 40u }) {
        m_ground.surface = surface;
        // These steps land at x = 280, 320, 480 and 600, far from the last print and still in area
        // 0, so only the surface can be what refuses them.
        Lay(200.0f + surface * 10, 100);
        EXPECT_EQ(1u, AreaOf(100, 100).prints) << surface;
    }
    // Back to a surface that takes prints, so that the next refusal can come only from the map's
    // edge. At size 1 the limit is 7 units: x = 6 is refused and x = 8 is taken.
    m_ground.surface = 4;
    m_ground.rect[0] = 0;
    Lay(6, 500);
    EXPECT_EQ(1u, AreaOf(100, 100).prints) << "closer than 7 x size to the map's edge";
    Lay(8, 500);
    EXPECT_EQ(2u, AreaOf(100, 100).prints);
}

// Every piece lies on one terrain triangle, one unit above the ground, and
// the pieces cover the quad exactly.
TEST_F(AvFootprintTest, PrintsAreCutOntoTheTerrainTriangles) {
    // The x * y term twists the ground, so the four corners of a print do not share one plane. A
    // print laid flat or at a single height would miss the check on z.
    m_ground.height = [](float x, float y) { return 0.25f * x - 0.125f * y + 0.002f * x * y; };
    struct Case {
        float       x, y, size;
        MathVec2    facing;
        uint32_t    vertices;  // 0: not checked
        const char* why;
    } cases[] = {
        { 48, 48, 1, { 1, 0 }, 6, "inside one cell across its diagonal: cut once" },
        { 80, 20, 1, { 1, 0 }, 4, "inside one triangle of one cell: not cut" },
        { 96, 96, 2, { 0.6f, 0.8f }, 0, "over a cell corner, turned" },
        { 500, 700, 6, { -0.7071f, 0.7071f }, 0, "over many cells" },
    };
    for (const Case& c : cases) {
        Start(false);
        Lay(c.x, c.y, 0, c.size, 0, c.facing);
        AvFootprintArea a = AreaOf(c.x, c.y);
        ASSERT_EQ(1u, a.prints) << c.why;
        // Six vertices are the quad's four corners plus the two points where the cell's diagonal
        // crosses its long sides.
        if (c.vertices) {
            EXPECT_EQ(c.vertices, a.vertexCount) << c.why;
        }
        for (uint32_t i = 0; i < a.vertexCount; ++i) {
            const AvFootprintVertex& v = a.vertices[i];
            // Up is negative z here, so one unit above the ground is the height minus 1.
            EXPECT_NEAR(m_ground.height(v.x, v.y) - 1.0f, v.z, 1e-2f) << c.why;
        }
        float area = 0.0f;
        for (uint32_t t = 0; t + 2 < a.indexCount; t += 3) {
            const AvFootprintVertex* p[3];
            for (int k = 0; k < 3; ++k) {
                ASSERT_LT(a.indices[t + k], a.vertexCount);
                p[k] = &a.vertices[a.indices[t + k]];
            }
            // The centre of a piece lies strictly inside it, while its corners may sit right on a
            // cell edge or diagonal. The centre therefore decides which cell and which half the
            // three corners must keep to.
            float cx = (p[0]->x + p[1]->x + p[2]->x) / 3, cy = (p[0]->y + p[1]->y + p[2]->y) / 3;
            float cellX = floorf(cx / 96), cellY = floorf(cy / 96);
            // A cell's diagonal is the line where x - y equals 96 * (cellX - cellY). In cell (0,
            // 0) a centre at (50, 46) gives 4, not below 0, so every corner needs x - y of at
            // least 0, less the tolerance.
            bool  upper = (cx - cy) < 96 * (cellX - cellY);
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(p[k]->x, 96 * cellX - 1e-2f) << c.why;
                EXPECT_LE(p[k]->x, 96 * (cellX + 1) + 1e-2f) << c.why;
                EXPECT_GE(p[k]->y, 96 * cellY - 1e-2f) << c.why;
                EXPECT_LE(p[k]->y, 96 * (cellY + 1) + 1e-2f) << c.why;
                float side = (p[k]->x - p[k]->y) - 96 * (cellX - cellY);
                EXPECT_TRUE(upper ? side <= 1e-2f : side >= -1e-2f) << c.why;
            }
            area += fabsf((p[1]->x - p[0]->x) * (p[2]->y - p[0]->y) - (p[2]->x - p[0]->x) * (p[1]->y - p[0]->y)) / 2;
        }
        // A print is 14 by 7 units times its size, hence 98 at size 1 and 3528 at size 6. A gap
        // between pieces would make the sum too small, an overlap too large.
        EXPECT_NEAR(98.0f * c.size * c.size, area, 0.01f * 98.0f * c.size * c.size) << c.why;
    }
}

TEST_F(AvFootprintTest, AtlasColumnsRowsAndMirroring) {
    struct Case {
        uint32_t surface, foot;
        float    uMin, vLow;
        bool     mirrored;
    } cases[] = {
        { 4, 0, 0.5f, 0.5f, false }, { 24, 1, 0.5f, 0.0f, true }, { 44, 2, 0.0f, 0.0f, false },
        { 48, 3, 0.0f, 0.0f, true },
    };
    float x = 80;
    for (const Case& c : cases) {
        m_ground.surface = c.surface;
        // 960 is ten whole cells, so every print sits 80 units into its cell, clear of the
        // diagonal, and stays an uncut quad of four vertices.
        x += 960;
        Lay(x, 20, 0, 1, c.foot);
        AvFootprintArea a = AreaOf(x, 20);
        ASSERT_EQ(4u, a.vertexCount - (a.vertexCount / 4 - 1) * 4);
        const AvFootprintVertex* q = a.vertices + a.vertexCount - 4;
        float lo = fminf(q[0].u, q[1].u);
        // Each surface has two columns a quarter wide to draw from, and either will do. Quarters
        // are exact in a float, so == is sound.
        EXPECT_TRUE(lo == c.uMin || lo == c.uMin + 0.25f) << c.surface;
        EXPECT_EQ(c.mirrored, q[0].u > q[1].u) << c.foot;
        EXPECT_EQ(c.vLow, q[0].v) << c.surface;
        EXPECT_EQ(c.vLow + 0.5f, q[2].v) << c.surface;
    }
}

TEST_F(AvFootprintTest, AFullAreaWritesOverItsOldestPrints) {
    // 85 prints of 6 vertices each (every one across its cell's diagonal).
    for (uint32_t k = 0; k < 85; ++k)
        Lay(96.0f * (k % 30) + 48, 96.0f * (k / 30) + 48);
    AvFootprintArea full = AreaOf(48, 48);
    ASSERT_EQ(510u, full.vertexCount);
    ASSERT_EQ(85u, full.prints);
    ASSERT_EQ(85u * 12, full.indexCount);
    // The first print holds vertices 0 to 5, so vertex 6 is the first of the second print, which
    // must outlive the wrap.
    float secondX = full.vertices[6].x;

    // An 86th print would need 516 vertices where the ring has room for 512, so it starts again at
    // slot 0. Cell (20, 20) is still unused, which tells the new print from the old ones.
    Lay(96.0f * 20 + 48, 96.0f * 20 + 48);
    AvFootprintArea a = AreaOf(48, 48);
    EXPECT_EQ(510u, a.vertexCount) << "the ring does not grow";
    EXPECT_EQ(85u, a.prints) << "the oldest print went";
    EXPECT_EQ(6u, a.ringPosition);
    EXPECT_EQ(0u, a.freedCredit);
    EXPECT_EQ(85u * 12, a.indexCount);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_NEAR(96.0f * 20 + 48, a.vertices[i].x, 8.0f) << "the new print sits where the oldest was";
    EXPECT_EQ(secondX, a.vertices[6].x) << "the second print stays";
    for (uint32_t i = a.indexCount - 12; i < a.indexCount; ++i)
        EXPECT_LT(a.indices[i], 6u) << "the new indices point at the ring's slots";
    for (uint32_t i = 0; i < a.indexCount; ++i)
        EXPECT_LT(a.indices[i], 510u);

    // A print cut into more vertices than a ring holds is skipped: past 512,
    // or as many as a full ring already holds.
    Lay(20000, 20000, 0, 150.0f);
    EXPECT_EQ(0u, AreaOf(20000, 20000).vertexCount);
    uint32_t big = 0;
    float    size = 20.0f, base = 3072.0f * 10;
    // Looks for a size whose cut gives 257 to 512 vertices, so that one print fits a ring but two
    // do not. Each try moves on to a fresh area, so the count read is that of a single print.
    for (; size < 80.0f && !(big > 256 && big <= 512); size += 2.0f) {
        base += 3072.0f;
        Lay(base + 1536, 1536, 0, size);
        big = AreaOf(base + 1536, 1536).vertexCount;
    }
    ASSERT_TRUE(big > 256 && big <= 512) << "a print between half a ring and a ring";
    float firstX = AreaOf(base + 1536, 1536).vertices[0].x;
    // The loop adds 2 once more after the try that succeeds, so the size that worked is size - 2.
    // Moving by one whole cell both ways keeps the same cut and stays in the same area.
    Lay(base + 1536 + 96, 1536 + 96, 0, size - 2.0f);  // the same cut one cell on
    AvFootprintArea same = AreaOf(base + 1536, 1536);
    EXPECT_EQ(big, same.vertexCount);
    EXPECT_EQ(1u, same.prints) << "skipped, not asserted";
    EXPECT_EQ(firstX, same.vertices[0].x) << "the first print is not written over";
}

TEST_F(AvFootprintTest, TheLeastRecentlyUsedAreaGoesFirst) {
    for (int32_t i = 0; i < 256; ++i)
        Lay(3072.0f * i + 100, 100);
    EXPECT_EQ(256u, AvFootprintGetAreaCount());
    // Areas 0 and 1 were laid first and would be the next to go. Drawing them from this camera
    // makes them recent, which leaves area 2 as the oldest when area 300 needs a place.
    AvSetCameraSegment({ 100, 100, -500 }, { 100, 100, 0 });
    TArray<HGrModel> list;
    AvFootprintRender(&list);
    EXPECT_EQ(2u, list.Count()) << "the camera's area and its one neighbour with prints";

    Lay(3072.0f * 300 + 100, 100);
    EXPECT_EQ(256u, AvFootprintGetAreaCount());
    AvFootprintArea a;
    EXPECT_TRUE(AvFootprintGetArea(0, 0, &a)) << "drawn lately";
    EXPECT_TRUE(AvFootprintGetArea(1, 0, &a));
    EXPECT_FALSE(AvFootprintGetArea(2, 0, &a)) << "the least recently used";
    EXPECT_TRUE(AvFootprintGetArea(300, 0, &a));
    EXPECT_EQ(1u, m_graphics.closed);
}

TEST_F(AvFootprintTest, BumpModeCarriesTheGroundFrame) {
    // Both 0x800000 and 0x8000 must be set. Adding 0x4000 changes nothing, while adding 0x200
    // turns the answer to false.
    for (uint32_t caps : { 0x808000u, 0x80c000u })
        EXPECT_TRUE(AvFootprintWantsBump(caps)) << caps;
    for (uint32_t caps : { 0x800000u, 0x8000u, 0x808200u, 0u })
        EXPECT_FALSE(AvFootprintWantsBump(caps)) << caps;

    Start(true);
    m_ground.surface = 16;
    Lay(80, 20, 0, 2.0f, 1);
    AvFootprintArea a = AreaOf(80, 20);
    ASSERT_EQ(4u, a.vertexCount);
    const AvFootprintBumpVertex& v = a.bumpVertices[0];
    EXPECT_EQ(-1.0f, v.normal[2]);
    // Facing +x on level ground: side is -y; foot 1 turns the tangent.
    EXPECT_FLOAT_EQ(3.5f * 2.0f * 4.0f, v.tangent[1]);
    EXPECT_FLOAT_EQ(-7.0f * 2.0f * 4.0f, v.binormal[0]);
    EXPECT_EQ(0.0f, v.v) << "bump mode's row 0";
}

}  // namespace

// The trail grid over the ground's rectangle: 1152-unit cells from its
// west and north edges, each with the first point laid in it in 63rds.
TEST_F(AvFootprintTest, TheTrailGridKeepsTheFirstPointOfEachCell) {
    m_ground.rect[0] = 0.0f;
    m_ground.rect[1] = 0.0f;
    m_ground.rect[2] = 3000.0f;
    m_ground.rect[3] = 2304.0f;
    // Starting from 9 shows that the call writes the width even when it returns null.
    uint32_t width = 9, height = 9;
    EXPECT_EQ(nullptr, AvGetFootprintGrid(&width, &height)) << "nothing laid yet";
    EXPECT_EQ(0u, width);
    Lay(576.0f, 2304.0f - 288.0f);          // the middle of the first column, a quarter down
    // This point would be stored as 33 and 17, so the 32 and 16 expected below prove that the
    // first one was kept.
    Lay(600.0f, 2000.0f);                   // the same cell again: the first point stays
    Lay(1152.0f * 2 + 100.0f, 1152.0f - 1.0f);  // third column, second row
    const uint16_t* grid = AvGetFootprintGrid(&width, &height);
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(3u, width) << "3000 units: a part cell counts";
    EXPECT_EQ(2u, height);
    // x takes the low six bits and y the next six: 31.5 rounds to 32 and 15.75 to 16. Rows count
    // down from the north edge.
    EXPECT_EQ((uint16_t)(32 | (16 << 6)), grid[0]) << "x 0.5, y 0.25 of the cell";
    EXPECT_EQ(0u, grid[1]);
    EXPECT_EQ((uint16_t)(lroundf(100.0f / 1152.0f * 63.0f) | (0 << 6)), grid[1 * 3 + 2]);
    AvFootprintShutdown();
    EXPECT_EQ(nullptr, AvGetFootprintGrid(&width, &height)) << "forgotten with the map";
    Start(false);
}
