// Models drawn by the real Direct3D 9 layer (wine's on Mesa in the tests):
// the core's materials, geosets, combiner and render queue all the way to
// the back buffer, read back.
#include "GrGeoTestSupport.h"

#include "base/rtl/Prop.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

using namespace grgeo;

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t BLACK = 0x000000;

class GrModelDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        View();
    }
    void TearDown() override {
        for (HGrModel m : models)
            HandleClose(m);
        for (HGrMaterial m : materials)
            HandleClose(m);
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // An unculled material of one colour.
    HGrMaterial Solid(uint32_t color) {
        HGrTexture     texture = GrTestTexture(color);
        const uint32_t op = 0;
        materials.push_back(GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr,
                                             GR_MATERIAL_DISABLE_CULLING, 2));
        HandleClose(texture);
        return materials.back();
    }
    void Draw() { DrawAndRead(device, 0xff000000, models, SIDE, &pixels); }
    uint32_t At(int x, int y) const { return pixels[(uint32_t)y * SIDE + (uint32_t)x] & 0xffffff; }
    // Where a world point lands on the back buffer, in pixels.
    static void Project(const GrVec3& p, float* x, float* y) {
        float clip[1][4] = {{p.x, p.y, p.z, 1}};
        GrTransformProjectPoints(1, clip);
        *x = (clip[0][0] / clip[0][3] + 1) * 0.5f * SIDE;
        *y = (1 - clip[0][1] / clip[0][3]) * 0.5f * SIDE;
    }
    // The columns of a row that hold the colour: first and last.
    std::pair<int, int> Span(int y, uint32_t color) const {
        int first = -1, last = -1;
        for (int x = 0; x < (int)SIDE; ++x) {
            if (At(x, y) == color) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return {first, last};
    }

    HGrDevice                device = nullptr;
    std::vector<HGrModel>    models;
    std::vector<HGrMaterial> materials;
    std::vector<uint32_t>    pixels;
};

TEST_F(GrModelDevice, BoxShowsInsideItsProjectedSilhouetteOnly) {
    const GrVec3 lo{-2, -1, 20}, hi{1, 2, 24};
    HGrGeoset    box = GrBuildBox(lo, hi);
    HGrMaterial  red = Solid(0xffff0000);
    models.push_back(GrModelCreate(1, &box, &red));
    HandleClose(box);
    SetTransform(models[0], 0, Translation(0, 0, 0));
    Draw();

    // The silhouette seen from the eye is the near face (z = 20).
    float x0, y0, x1, y1;
    Project(GrVec3{lo.x, hi.y, lo.z}, &x0, &y0);
    Project(GrVec3{hi.x, lo.y, lo.z}, &x1, &y1);
    ASSERT_LT(x0 + 4, x1 - 4);
    ASSERT_LT(y0 + 4, y1 - 4);
    const int cx = (int)((x0 + x1) / 2), cy = (int)((y0 + y1) / 2);
    EXPECT_EQ(0xff0000u, At(cx, cy)) << "centre";
    EXPECT_EQ(0xff0000u, At((int)x0 + 2, (int)y0 + 2)) << "inside the top-left corner";
    EXPECT_EQ(0xff0000u, At((int)x1 - 2, (int)y1 - 2)) << "inside the bottom-right corner";
    EXPECT_EQ(BLACK, At((int)x0 - 3, cy)) << "left of it";
    EXPECT_EQ(BLACK, At((int)x1 + 3, cy)) << "right of it";
    EXPECT_EQ(BLACK, At(cx, (int)y0 - 3)) << "above it";
    EXPECT_EQ(BLACK, At(cx, (int)y1 + 3)) << "below it";
}

// Three quads in rows: on transform 0, on transform 1, and one group blending
// transforms 0 and 1. Moving transform 1 moves the second quad fully and the
// third half way.
TEST_F(GrModelDevice, QuadsFollowTheirTransformsAndTheBlend) {
    struct PlainVertex {
        float x, y, z, u, v;
    };
    struct GroupVertex {
        float    x, y, z;
        uint32_t group;
        float    u, v;
    };
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    auto           plain = [&](float y) {
        const PlainVertex v[4] = {{-1, y + 1, 10, 0, 0}, {1, y + 1, 10, 1, 0}, {-1, y - 1, 10, 0, 1}, {1, y - 1, 10, 1, 1}};
        return GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), v, 6, idx, 0);
    };
    const GroupVertex gv[4] = {{-1, -3, 10, 0, 0, 0}, {1, -3, 10, 0, 1, 0}, {-1, -5, 10, 0, 0, 1}, {1, -5, 10, 0, 1, 1}};
    const uint32_t    two = 2, both[2] = {0, 1}, one = 1;
    HGrGeoset         sets[3] = {plain(4), plain(0),
                                 GrGeosetCreateGrouped(4, GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_TEXCOORDS(1), gv, 6,
                                                       idx, 1, &two, 2, both, 0)};
    // The second quad on transform 1: a grouped geoset of one group.
    const GroupVertex second[4] = {{-1, 1, 10, 0, 0, 0}, {1, 1, 10, 0, 1, 0}, {-1, -1, 10, 0, 0, 1}, {1, -1, 10, 0, 1, 1}};
    HandleClose(sets[1]);
    sets[1] = GrGeosetCreateGrouped(4, GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_TEXCOORDS(1), second, 6, idx, 1, &one,
                                    1, &one, 0);
    HGrMaterial mats[3] = {Solid(0xffff0000), Solid(0xff00ff00), Solid(0xff0000ff)};
    models.push_back(GrModelCreate(3, sets, mats));
    for (HGrGeoset g : sets)
        HandleClose(g);
    HGrModel m = models[0];
    ASSERT_EQ(2u, IGrModelGetWorldTransformCount(IGrModelFromHandle(m)));

    auto rows = [&](int* r) {
        float x, y;
        for (int i = 0; i < 3; ++i) {
            Project(GrVec3{0, 4.0f - 4 * i, 10}, &x, &y);
            r[i] = (int)y;
        }
    };
    int row[3];
    rows(row);
    const uint32_t colors[3] = {0xff0000, 0x00ff00, 0x0000ff};

    SetTransform(m, 0, Translation(0, 0, 0));
    SetTransform(m, 1, Translation(0, 0, 0));
    Draw();
    std::pair<int, int> before[3];
    for (int i = 0; i < 3; ++i) {
        before[i] = Span(row[i], colors[i]);
        ASSERT_GE(before[i].first, 0) << "quad " << i << " drawn";
    }
    // Transform 0 kept the blended group's slot: set it again, then move 1.
    SetTransform(m, 0, Translation(0, 0, 0));
    SetTransform(m, 1, Translation(4, 0, 0));
    Draw();
    float ax, bx, y;
    Project(GrVec3{0, 0, 10}, &ax, &y);
    Project(GrVec3{4, 0, 10}, &bx, &y);
    const float shift = bx - ax;
    std::pair<int, int> after[3];
    for (int i = 0; i < 3; ++i)
        after[i] = Span(row[i], colors[i]);
    EXPECT_NEAR(0, after[0].first - before[0].first, 1) << "transform 0 unmoved";
    EXPECT_NEAR(shift, after[1].first - before[1].first, 1.5) << "transform 1 moves fully";
    EXPECT_NEAR(shift / 2, after[2].first - before[2].first, 1.5) << "the blend moves half way";
    EXPECT_NEAR(shift / 2, after[2].second - before[2].second, 1.5);
}

}  // namespace
