// Graphics models: the combiner's layouts and blends, bad world matrices, the
// submodel setters, cloning, and queueing for a device.
#include "GrGeoTestSupport.h"

#include "TestChild.h"

#include "engine/gr/grdyn/GrDyn.h"

#include <cmath>
#include <random>

using namespace grgeo;

namespace {

// Has more than one use below: it ends each section of a combiner program, stands for an id not
// yet given in a render item, and serves as a layer mask with every bit set.
constexpr uint32_t FF = 0xFFFFFFFFu;

// Owns the handles the tests make. Model and Keep record what passes through them, and TearDown
// closes the lot, so a test closes by hand only what it made outside these two, such as an extra
// material.
class GrModelTest : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        material = Material(0xFF808080);
    }
    void TearDown() override {
        for (HGrModel m : models)
            HandleClose(m);
        for (HGrGeoset g : geosets)
            HandleClose(g);
        HandleClose(material);
    }
    // Gives all the submodels the same material: mat, or the fixture's own when mat is null. The
    // handle is recorded for TearDown, so the caller must not close it.
    HGrModel Model(const std::vector<HGrGeoset>& sets, HGrMaterial mat = nullptr) {
        std::vector<HGrMaterial> mats(sets.size(), mat ? mat : material);
        models.push_back(GrModelCreate((uint32_t)sets.size(), sets.data(), mats.data()));
        return models.back();
    }
    // Takes over the handle and returns it unchanged, so that a creation call can be wrapped in
    // place inside the list given to Model.
    HGrGeoset Keep(HGrGeoset g) {
        geosets.push_back(g);
        return g;
    }
    static CIGrModel* Of(HGrModel m) { return IGrModelFromHandle(m); }
    // The id object carries the id that render items and device commands name the model by; Of
    // gives the model itself for the getters. Both come from the same handle.
    static IGrIdObject* Obj(HGrModel m) { return IGrIdObjectFromHandle(m, HandleKey("grmd"), DDI_ID_MODEL); }

    HGrMaterial            material;
    std::vector<HGrModel>  models;
    std::vector<HGrGeoset> geosets;
};

// Each case builds one submodel per entry, each of a single group, and compares the two tables the
// combiner derives from the groups' transform indices.
TEST_F(GrModelTest, CombinerLayouts) {
    struct Case {
        const char*                        name;
        std::vector<std::vector<uint32_t>> groups;  // per submodel: one group's world indices
        // The program has four sections, for groups of four, three, two and one sources, each
        // ended by FF. An entry is a destination slot followed by its source slots. In the last
        // case "0, 0, 1, 4, 3" blends transforms 0 to 3 into slot 0, since worldToCombined puts
        // them in slots 0, 1, 4 and 3. A group whose only transform already lives in its slot
        // needs no entry, as with {4} in slot 2. Where two groups share transform 0, it lives in
        // slot 1 and "0, 1" copies it to slot 0.
        std::vector<uint32_t>              program, worldToCombined;
    } cases[] = {
        {"one group, one transform", {{0}}, {FF, FF, FF, FF}, {0}},
        {"two submodels on transform 0", {{0}, {0}}, {FF, FF, FF, 0, 1, FF}, {1}},
        {"one group of two", {{0, 1}}, {FF, FF, 0, 0, 1, FF, FF}, {0, 1}},
        {"transforms 0 and 1 unused get private slots", {{2}}, {FF, FF, FF, FF}, {2, 1, 0}},
        {"four, three and one", {{0, 1, 2, 3}, {1, 2, 4}, {4}}, {0, 0, 1, 4, 3, FF, 1, 1, 4, 2, FF, FF, FF}, {0, 1, 4, 3, 2}},
    };
    for (const Case& c : cases) {
        std::vector<HGrGeoset> sets;
        for (const auto& g : c.groups)
            sets.push_back(Keep(Grouped(1, {(uint32_t)g.size()}, g)));
        HGrModel m = Model(sets);
        EXPECT_EQ(c.program, IGrModelGetProgram(Of(m))) << c.name;
        // The table runs up to the highest index used, with gaps included: a lone group on
        // transform 2 gives three entries, and the group's own transform takes slot 0.
        EXPECT_EQ(c.worldToCombined, IGrModelGetWorldToCombined(Of(m))) << c.name;
        for (uint32_t t = 0; t < c.worldToCombined.size(); ++t)
            SetTransform(m, t, Translation((float)t, 0, 0));  // every slot accepts its transform
    }
}

TEST_F(GrModelTest, BlendsAverageTheSourcesWithTheirFlags) {
    HGrModel  two = Model({Keep(Grouped(1, {2}, {0, 1}))});
    const float r0[4] = {2, 0, 0, 4}, r1[4] = {0, 2, 0, 6}, r2[4] = {0, 0, 2, 8};
    // Averaged with the second matrix this gives (1 + 2) / 2 = 1.5 for the x scale, (2 + 4) / 2 =
    // 3 for the x translation and (0 + 6) / 2 = 3 for y. The scale flag comes from the second
    // source alone, so the blend must gather the flags of both.
    SetTransform(two, 0, Translation(2, 0, 0));
    SetTransform(two, 1, Rows(r0, r1, r2));
    uint32_t        count = 0;
    const GrMatrix* g = IGrModelGetSubmodelMatrix(Obj(two), 0, &count);
    ASSERT_EQ(1u, count);
    EXPECT_FLOAT_EQ(1.5f, g->m[0][0]);
    EXPECT_FLOAT_EQ(3.0f, g->m[0][3]);
    EXPECT_FLOAT_EQ(3.0f, g->m[1][3]);
    EXPECT_EQ((uint32_t)GR_MATRIX_SCALE, g->flags);
    // Transform 0 kept the group's slot: it now reads as the blend.
    EXPECT_TRUE(SameMatrix(*g, *IGrModelGetTransform(Of(two), 0)));

    HGrModel three = Model({Keep(Grouped(1, {3}, {0, 1, 2}))});
    SetTransform(three, 0, Translation(1, 0, 0));
    SetTransform(three, 1, Translation(1, 0, 0));
    SetTransform(three, 2, Translation(2, 0, 0));
    g = IGrModelGetSubmodelMatrix(Obj(three), 0, &count);
    // Compared exactly, so the order of the arithmetic counts: sum the sources first, then
    // multiply once by the float nearest a third. Scaling each source before adding could round
    // differently.
    EXPECT_EQ((1.0f + 1.0f + 2.0f) * 0.33333334f, g->m[0][3]);
    EXPECT_EQ((1.0f + 1.0f + 1.0f) * 0.33333334f, g->m[0][0]);
}

// Random layouts: every group's matrix is the plain average of the matrices
// last set on its transforms.
TEST_F(GrModelTest, RandomLayoutsMatchAPlainPerGroupAverage) {
    // A fixed seed gives the same sequence of numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(39);
    for (int round = 0; round < 40; ++round) {
        // Between one and eight transforms to pick from. The model may end up with fewer, when the
        // highest ones are in no group, which is why the loops below ask it for its own count.
        const uint32_t                                  W = 1 + rng() % 8;
        std::vector<HGrGeoset>                          sets;
        std::vector<std::vector<std::vector<uint32_t>>> layout;
        for (uint32_t s = 0, n = 1 + rng() % 3; s < n; ++s) {
            const uint32_t        groups = 1 + rng() % 4;
            std::vector<uint32_t> counts, indices;
            layout.emplace_back();
            for (uint32_t g = 0; g < groups; ++g) {
                // Shuffling all the indices and keeping the front of the list gives a group
                // distinct transforms in random order, where drawing them one by one could repeat
                // an index.
                std::vector<uint32_t> pool(W);
                for (uint32_t t = 0; t < W; ++t)
                    pool[t] = t;
                std::shuffle(pool.begin(), pool.end(), rng);
                // One to four sources per group, and never more than there are transforms. Four is
                // also the last entry of FACTOR below.
                pool.resize(1 + rng() % std::min<uint32_t>(4, W));
                counts.push_back((uint32_t)pool.size());
                indices.insert(indices.end(), pool.begin(), pool.end());
                // The expected side keeps the indices per submodel and group, while the geoset
                // takes them as one flat list with a count per group.
                layout.back().push_back(pool);
            }
            sets.push_back(Keep(Grouped(groups, counts, indices)));
        }
        HGrModel       m = Model(sets);
        const uint32_t worlds = IGrModelGetWorldTransformCount(Of(m));
        // The second pass sets every transform again before reading. A transform that shares its
        // slot with a blended group reads as the blend after the first pass, so leaving it unset
        // would feed an old result into the new average.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<GrMatrix> set(worlds);
            for (uint32_t t = 0; t < worlds; ++t) {
                float r[3][4];
                // Values run from -10 to 10 in steps of 0.01: 0 gives -1000 / 100 and 2000 gives
                // 1000 / 100. That stays far below the translation limit of a million, past which
                // the identity would take the matrix's place.
                for (auto& row : r)
                    for (float& x : row)
                        x = (float)((int)(rng() % 2001) - 1000) / 100.0f;
                set[t] = Rows(r[0], r[1], r[2]);
                SetTransform(m, t, set[t]);
            }
            for (uint32_t s = 0; s < layout.size(); ++s) {
                uint32_t        count = 0;
                const GrMatrix* got = IGrModelGetSubmodelMatrix(Obj(m), s, &count);
                // Has to stop the test on a mismatch, since count bounds the index into layout in
                // the loop below.
                ASSERT_EQ(layout[s].size(), count);
                for (uint32_t g = 0; g < count; ++g) {
                    const std::vector<uint32_t>& ts = layout[s][g];
                    static const float           FACTOR[5] = {0, 1, 0.5f, 0.33333334f, 0.25f};
                    // The expected matrix starts as a copy of the first source, flags included,
                    // and adds the others in the order the group lists them, as float sums can
                    // depend on order.
                    GrMatrix                     want = set[ts[0]];
                    for (size_t k = 1; k < ts.size(); ++k) {
                        for (int r = 0; r < 3; ++r)
                            for (int c = 0; c < 4; ++c)
                                want.m[r][c] += set[ts[k]].m[r][c];
                        want.flags |= set[ts[k]].flags;
                    }
                    // A group of one is a plain copy and is not scaled. For the rest FACTOR is
                    // indexed by the number of sources; its entry 0 only fills the place.
                    if (ts.size() > 1)
                        for (auto& row : want.m)
                            for (float& x : row)
                                x *= FACTOR[ts.size()];
                    EXPECT_TRUE(SameMatrix(want, got[g])) << "round " << round << " submodel " << s << " group " << g;
                }
            }
        }
    }
}

TEST_F(GrModelTest, BadWorldMatricesBecomeTheIdentityAndOnlyEightAreLogged) {
    HGrModel    m = Model({Keep(Triangle())});
    const float inf = INFINITY, nan = NAN;
    // The limit on a translation is a magnitude of 1,000,000, itself included and on either side
    // of zero: 999999.9f is stored as 999999.875 and passes. For scales, 1e18f is kept while
    // 1e20f, whose square no longer fits a float, is replaced. A NaN translation is not treated as
    // bad and is stored as given.
    struct Case {
        float x, y, z, scale;
        bool  bad;
    } cases[] = {
        {1000000.0f, 0, 0, 1, true},   {999999.9f, 0, 0, 1, false},  {0, -1000000.0f, 0, 1, true},
        {0, 0, 1e7f, 1, true},         {0, 0, 0, inf, true},         {nan, 0, 0, 1, false},
        {0, 0, 0, 1e20f, true},        {5, 6, 7, 1e18f, false},
    };
    // The count of logged matrices is not tied to one model, so bad matrices set earlier in the
    // same process would otherwise use up part of the eight messages.
    IGrCombinerResetBadTransformCount();
    LogCatcher log(L"Bad transform");
    uint32_t   bad = 0;
    for (const Case& c : cases) {
        const float r0[4] = {c.scale, 0, 0, c.x}, r1[4] = {0, 1, 0, c.y}, r2[4] = {0, 0, 1, c.z};
        GrMatrix    given;
        memcpy(given.m[0], r0, 16);
        memcpy(given.m[1], r1, 16);
        memcpy(given.m[2], r2, 16);
        // The three copies fill only the rows of a local matrix, so the flags need a value of
        // their own before it is handed over.
        given.flags = 0;
        SetTransform(m, 0, given);
        const GrMatrix* stored = IGrModelGetTransform(Of(m), 0);
        if (c.bad) {
            ++bad;
            GrMatrix identity;
            GrMatrixSetIdentity(&identity);
            EXPECT_TRUE(SameMatrix(identity, *stored)) << c.x << " " << c.scale;
        } else {
            EXPECT_EQ(c.scale, stored->m[0][0]);
            // NaN compares unequal to itself, so that case needs its own test instead of the
            // equality used for the others.
            EXPECT_TRUE(std::isnan(c.x) ? std::isnan(stored->m[0][3]) : stored->m[0][3] == c.x);
        }
    }
    EXPECT_EQ(bad, log.Count());
    // The ninth and later are replaced without a word.
    const GrMatrix far = Translation(2e6f, 0, 0);
    // The table above holds five bad matrices, so these four bring the total to nine: the first
    // three are logged as numbers six to eight and the last one is not, though it is replaced all
    // the same.
    for (int i = 0; i < 4; ++i)
        SetTransform(m, 0, far);
    EXPECT_EQ(8u, log.Count());
    EXPECT_EQ(0, IGrModelGetTransform(Of(m), 0)->m[0][3]);
}

TEST_F(GrModelTest, SubmodelDefaultsColoursAndConstants) {
    HGrModel m = Model({Keep(Triangle()), Keep(Triangle())});
    // The handle's reference and two of the submodel's.
    EXPECT_EQ(3, IGrGeometryFromHandle(geosets[0])->GetRefCount());
    for (uint32_t s = 0; s < 2; ++s) {
        EXPECT_EQ(1u, IGrModelGetSubmodelVisible(Of(m), s));
        EXPECT_EQ(0xFFFFFFFFu, IGrModelGetSubmodelItem(Of(m), s)->color);
        EXPECT_EQ(FF, IGrModelGetSubmodelItem(Of(m), s)->stateId);
        EXPECT_EQ(FF, IGrModelGetSubmodelItem(Of(m), s)->geometryId);
        EXPECT_EQ(s, IGrModelGetSubmodelItem(Of(m), s)->submodel);
    }
    // 128 is 0x80 and lands in the top byte of the submodel's colour, leaving the white below it
    // as it was.
    GrModelSetAlpha(m, 128);
    EXPECT_EQ(0x80FFFFFFu, IGrModelGetSubmodelItem(Of(m), 1)->color);

    const float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8}, c[4] = {9, 9, 9, 9};
    // Constants are kept sorted by id with one entry per id. Setting 7, then 3, then 7 again
    // leaves two entries, 3 before 7, and the second value for 7 replaces the first. Submodel 0
    // stays without constants.
    GrModelSetSubmodelConstant(m, 1, 7, a);
    GrModelSetSubmodelConstant(m, 1, 3, b);
    GrModelSetSubmodelConstant(m, 1, 7, c);
    const GrRenderItem* item = IGrModelGetSubmodelItem(Of(m), 1);
    ASSERT_EQ(2u, item->matConstCount);
    EXPECT_EQ(3u, item->matConsts[0].id);
    EXPECT_EQ(7u, item->matConsts[1].id);
    EXPECT_EQ(9, item->matConsts[1].value[0]);
    EXPECT_EQ(0u, IGrModelGetSubmodelItem(Of(m), 0)->matConstCount);
}

TEST_F(GrModelTest, TextureTransformSlotsStartZeroed) {
    // The last argument is the highest texture slot the material refers to, and the model makes
    // room for that slot and those below it: 1 gives two slots here, and 7 gives eight further
    // down.
    HGrMaterial withTransform = Material(0xFF00FF00, 2, 1);
    HGrModel    m = Model({Keep(Triangle())}, withTransform);
    uint32_t    count = 0;
    const GrMatrix* slots = IGrModelGetTextureTransforms(Of(m), &count);
    ASSERT_EQ(2u, count);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_TRUE(SameMatrix(GrMatrix{}, slots[i]));

    GrMatrix texture = Translation(0.5f, 0.25f, 0);
    // The setter takes no matrix: it stores whatever is current on the texture transform, so the
    // load has to come first. Slot 5 grows the array from two entries to six, and the new slots 2
    // to 4 start at zero, which is not the identity.
    GrTransformLoadMatrix(GR_TRANSFORM_TEXTURE, &texture);
    GrModelSetTextureTransform(m, 5);
    slots = IGrModelGetTextureTransforms(Of(m), &count);
    ASSERT_EQ(6u, count);
    for (uint32_t i = 2; i < 5; ++i)
        EXPECT_TRUE(SameMatrix(GrMatrix{}, slots[i]));
    EXPECT_TRUE(SameMatrix(texture, slots[5]));

    // A material change that needs more slots adds zeroed ones to both arrays.
    HGrMaterial wide = Material(0xFF0000FF, 2, 7);
    GrModelSetSubmodelMaterial(m, 0, wide);
    // The second array is separate from the one slot 5 was written to, so all eight of its entries
    // are still zero.
    slots = IGrModelGetTextureTransforms2(Of(m), &count);
    ASSERT_EQ(8u, count);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_TRUE(SameMatrix(GrMatrix{}, slots[i]));
    HandleClose(wide);
    HandleClose(withTransform);
}

TEST_F(GrModelTest, CloneMovesIndependentlyAndStartsUntagged) {
    HGrModel m = Model({Keep(Triangle())});
    GrModelSetTag(m, 0x74657374);
    GrModelSetRenderLayer(m, 6);
    SetTransform(m, 0, Translation(1, 2, 3));
    HGrModel clone = GrModelClone(m);
    // The clone is a handle of its own and has to be closed like one made by Model.
    models.push_back(clone);
    EXPECT_EQ(0u, IGrModelGetTag(Of(clone)));
    // The device side looks the tag up by model id, so the clone's lack of a tag must not disturb
    // the original's entry.
    EXPECT_EQ(0x74657374u, g_grDdiCallbacks.modelGetTag(Obj(m)->GetId()));
    EXPECT_NE(Obj(m)->GetId(), Obj(clone)->GetId());
    // The copied render items have to name the clone. With the source's id in them, its draws
    // would be put down to the wrong model.
    EXPECT_EQ(Obj(clone)->GetId(), IGrModelGetSubmodelItem(Of(clone), 0)->modelId);
    EXPECT_EQ(2, IGrModelGetTransform(Of(clone), 0)->m[1][3]);
    SetTransform(clone, 0, Translation(9, 9, 9));
    EXPECT_EQ(1, IGrModelGetTransform(Of(m), 0)->m[0][3]);
    EXPECT_EQ(9, IGrModelGetTransform(Of(clone), 0)->m[0][3]);
}

TEST_F(GrModelTest, BoundingCylinderOfTransformedGroupSpheres) {
    HGrModel m = Model({Keep(Triangle(0, 0, 10))});
    SetTransform(m, 0, Translation(3, 4, 0));
    const float centre[2] = {0, 0};
    float       radius = -1, zRange[2];
    GrModelsGetBoundingCylinder(1, &m, centre, &radius, zRange);
    // The bounds come from the group's sphere, of radius about 1.414. Its centre moves to (3, 4),
    // which is 5 from the axis, so the cylinder reaches 5 + 1.414 = 6.414, and the depths run from
    // 8.586 to 11.414.
    EXPECT_NEAR(5 + std::sqrt(2.0f), radius, 0.05f);
    EXPECT_NEAR(10 - std::sqrt(2.0f), zRange[0], 0.05f);
    EXPECT_NEAR(10 + std::sqrt(2.0f), zRange[1], 0.05f);
    GrModelsGetBoundingCylinder(0, nullptr, centre, &radius, zRange);
    EXPECT_EQ(0, radius);
    EXPECT_GT(zRange[0], zRange[1]);  // nothing: an empty range
}

TEST_F(GrModelTest, ReplacingGeometryKeepsTheRemainingTransforms) {
    // One group on transform 2 makes three transforms, and the replacement on transform 1 makes
    // two. The combined slots are laid out anew, so the values of transforms 0 and 1 have to be
    // carried over by transform index and not by slot.
    HGrModel m = Model({Keep(Grouped(1, {1}, {2}))});
    ASSERT_EQ(3u, IGrModelGetWorldTransformCount(Of(m)));
    for (uint32_t t = 0; t < 3; ++t)
        SetTransform(m, t, Translation((float)t + 1, 0, 0));
    HGrGeoset fewer = Keep(Grouped(1, {1}, {1}));
    GrModelSetGeosets(m, 1, &fewer);
    ASSERT_EQ(2u, IGrModelGetWorldTransformCount(Of(m)));
    EXPECT_EQ(1, IGrModelGetTransform(Of(m), 0)->m[0][3]);
    EXPECT_EQ(2, IGrModelGetTransform(Of(m), 1)->m[0][3]);
    EXPECT_EQ(IGrGeosetGetId((IGrGeoset*)IGrGeometryFromHandle(fewer)), IGrModelGetSubmodelItem(Of(m), 0)->geosetDataId);
}

// A triangle facing a start on the -z side, about (x, y) at depth z.
HGrGeoset FacingTriangle(float x, float y, float z) {
    // The z axis through (x, y) passes inside the triangle, which is one unit wide at the height
    // of its centre. At (0, 0) it spans x from -0.5 to 0.5 there. The caller owns the handle
    // returned.
    const float    v[3][3] = {{x - 1, y - 1, z}, {x, y + 1, z}, {x + 1, y - 1, z}};
    const uint16_t tri[3] = {0, 1, 2};
    return GrGeosetCreate(3, GR_FVF_POSITION, v, 3, tri, 0);
}

const float RAY_START[3] = {0, 0, -10}, RAY_FORWARD[3] = {0, 0, 1};

// Submodels at depths 10 (first) and 5 (last): the nearest hit lowers the
// distance, a farther limit or a miss leaves it; the world transform moves
// the hit; a cone finds a triangle the thin ray passes.
TEST_F(GrModelTest, RayHitsLowerTheNearestDistance) {
    HGrModel m = Model({Keep(FacingTriangle(0, 0, 10)), Keep(FacingTriangle(0, 0, 5))});
    SetTransform(m, 0, Translation(0, 0, 0));
    struct Case {
        const char* what;
        // The distance is the limit on input and the nearest hit on output. From z = -10 the
        // triangles lie 15 and 20 away, so a limit of 18 admits only the nearer one, and from z =
        // 7 only the far one is ahead, at 3. The cone starts at x = 2.2, which is 1.7 beside the
        // triangle's edge, but with slope 0.2 it is 3 wide at distance 15 and reaches it.
        float       start[3], slope, distance;
        uint32_t    hit;
        float       expect;
    } cases[] = {
        {"both ahead: the nearer", {0, 0, -10}, 0, 1000, 1, 15},
        {"limit before both", {0, 0, -10}, 0, 14, 0, 14},
        {"limit between: still the nearer", {0, 0, -10}, 0, 18, 1, 15},
        {"beside both", {4, 0, -10}, 0, 1000, 0, 1000},
        {"a cone reaches beside", {2.2f, 0, -10}, 0.2f, 1000, 1, 15},
        {"between the two: only the far one", {0, 0, 7}, 0, 1000, 1, 3},
    };
    for (const Case& c : cases) {
        float d = c.distance;
        EXPECT_EQ(c.hit, GrModelIntersectRay(m, c.start, RAY_FORWARD, c.slope, &d, 0)) << c.what;
        EXPECT_NEAR(c.expect, d, 0.05f) << c.what;
    }
    SetTransform(m, 0, Translation(0, 0, 20));  // not yet drawn: the bounds follow at once
    float d = 1000;
    EXPECT_EQ(1u, GrModelIntersectRay(m, RAY_START, RAY_FORWARD, 0, &d, 0));
    // The nearer triangle moves from depth 5 to 25, which is 35 from the start at -10.
    EXPECT_NEAR(35, d, 0.05f);
    MathVec3 start = {0, 0, -10}, forward = {0, 0, 1};
    d = 1000;
    EXPECT_TRUE(GrModelRayHit(m, start, forward, &d));
    EXPECT_NEAR(35, d, 0.05f);
    // A direction of squared length 1.015 is taken as a unit vector.
    const float slightlyLong[3] = {0, 0, std::sqrt(1.015f)};
    d = 1000;
    EXPECT_EQ(1u, GrModelIntersectRay(m, RAY_START, slightlyLong, 0, &d, 0));
}

// Invisible submodels, dynamic geometry and (when asked) submodels whose
// material is marked for it are never hit.
TEST_F(GrModelTest, RaysPassHiddenDynamicAndMarkedSubmodels) {
    HGrModel hidden = Model({Keep(FacingTriangle(0, 0, 10))});
    SetTransform(hidden, 0, Translation(0, 0, 0));
    GrModelSetSubmodelVisible(hidden, 0, 0);
    float d = 1000;
    EXPECT_EQ(0u, GrModelIntersectRay(hidden, RAY_START, RAY_FORWARD, 0, &d, 0));
    // The miss leaves the limit alone, and the dynamic model below goes on with the same value.
    EXPECT_EQ(1000, d);

    // The same triangle as FacingTriangle(0, 0, 10), which a ray does hit when it is an ordinary
    // geoset, so the miss below is due to its being dynamic. The vertices are written between lock
    // and unlock, and the unlock is given their bounds.
    HGrDynaset dyn = GrDynasetCreate(GR_FVF_POSITION, 0);
    GrVec3*    v = static_cast<GrVec3*>(GrDynasetLockVertices(dyn, 3));
    v[0] = {-1, -1, 10}, v[1] = {0, 1, 10}, v[2] = {1, -1, 10};
    const float lo[3] = {-1, -1, 10}, hi[3] = {1, 1, 10};
    GrDynasetUnlockVertices(dyn, lo, hi);
    const uint16_t tri[3] = {0, 1, 2};
    GrDynasetSetIndices(dyn, 3, tri);
    HGrModel dynamic = Model({Keep((HGrGeoset)dyn)});
    SetTransform(dynamic, 0, Translation(0, 0, 0));
    EXPECT_EQ(0u, GrModelIntersectRay(dynamic, RAY_START, RAY_FORWARD, 0, &d, 0));
    EXPECT_EQ(1000, d);

    HGrMaterial marked = Material(0xFF808080, 4);
    // Confirms that the material's flag reaches the submodel's item. Without that bit the two ray
    // tests below would prove nothing about marked submodels.
    ASSERT_TRUE(IGrModelGetSubmodelItem(Of(Model({Keep(Triangle())}, marked)), 0)->ddiFlags & 0x4000000u);
    HGrModel m = Model({Keep(FacingTriangle(0, 0, 10)), Keep(FacingTriangle(0, 0, 5))});
    SetTransform(m, 0, Translation(0, 0, 0));
    GrModelSetSubmodelMaterial(m, 1, marked);
    HandleClose(marked);
    d = 1000;
    EXPECT_EQ(1u, GrModelIntersectRay(m, RAY_START, RAY_FORWARD, 0, &d, 1));
    EXPECT_NEAR(20, d, 0.05f) << "the marked nearer submodel is passed over";
    d = 1000;
    EXPECT_EQ(1u, GrModelIntersectRay(m, RAY_START, RAY_FORWARD, 0, &d, 0));
    EXPECT_NEAR(15, d, 0.05f) << "without the flag it is hit";
}

// Fill code 0x21: set 0 filled with the instance's position where the geoset
// has no coordinates, set 1 zeroed; a box keeps its own set 0, moved by the
// texture rows.
TEST_F(GrModelTest, InstancesArePreTransformedAndFilled) {
    HGrGeoset box = Keep(GrBuildBox(GrVec3{0, 0, 0}, GrVec3{1, 1, 1}));
    const float    tri[3][6] = {{0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}};
    const uint16_t idx[3] = {0, 1, 2};
    HGrGeoset      plain = Keep(GrGeosetCreate(3, GR_FVF_POSITION | GR_FVF_NORMAL, tri, 3, idx, 0));
    const HGrGeoset sets[2] = {box, plain};
    // Each instance has one row in each of x, y and z, with its position in the fourth column:
    // instance 0 stands at (5, 6, 0) and instance 1 at (7, 8, 1). The texture rows work the same
    // way with their shift in the third column, so instance 0 moves its u by 0.5.
    const float x[2][4] = {{1, 0, 0, 5}, {1, 0, 0, 7}}, y[2][4] = {{0, 1, 0, 6}, {0, 1, 0, 8}},
                z[2][4] = {{0, 0, 1, 0}, {0, 0, 1, 1}};
    const float tx[2][3] = {{1, 0, 0.5f}, {1, 0, 0}}, ty[2][3] = {{0, 1, 0}, {0, 1, 0}};
    HGrModel m = GrModelCreateInstances(2, sets, material, x, y, z, tx, ty, 0x21);
    models.push_back(m);
    IGrGeoset* g = (IGrGeoset*)IGrModelGetSubmodelGeometry(Of(m), 0);
    ASSERT_EQ(GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2), IGrGeosetGetFvf(g));
    // The two geosets are merged one after the other: 26 box vertices and 3 of the triangle, 48
    // box indices and 3 more. The triangle's indices are raised by the 26 vertices before it, so
    // its last one becomes 28.
    ASSERT_EQ(29u, IGrGeosetGetTotalVertexCount(g));
    ASSERT_EQ(51u, IGrGeosetGetIndexCount(g));
    EXPECT_EQ(26 + 2, IGrGeosetGetIndices(g)[50]);
    // Mirrors the vertex format checked above: position, normal, then two coordinate pairs. The
    // cast below reads the merged buffer through it, so the two must change together.
    struct V { float p[3], n[3], t0[2], t1[2]; };
    const V* v = (const V*)IGrGeosetGetVertices(g);
    EXPECT_EQ(5.5f, v[0].p[0]);               // box centre moved by instance 0
    EXPECT_EQ(0.5f, v[2].t0[0] - 0.25f);       // its set 0 moved by the texture rows
    EXPECT_EQ(0, v[2].t1[0]);
    // Vertex 27 is the triangle's second corner, at x = 1, moved by 7.
    EXPECT_EQ(8, v[27].p[0]);                  // triangle moved by instance 1
    EXPECT_EQ(7, v[27].t0[0]);                 // set 0 filled with the instance's x and y
    EXPECT_EQ(8, v[27].t0[1]);
    EXPECT_EQ(0, v[28].t1[1]);
}

// Indices are 16-bit: an instance that would end past 65,536 vertices is left
// out (and logged) instead of wrapping into wrong triangles.
TEST_F(GrModelTest, InstancesPastSixteenBitIndicesAreLeftOut) {
    std::vector<float> big(40000 * 3, 0);
    const uint16_t     idx[3] = {0, 1, 39999};
    HGrGeoset          g = Keep(GrGeosetCreate(40000, GR_FVF_POSITION, big.data(), 3, idx, 0));
    // The second copy would end at 80,000 vertices and is left out. The small triangle after it
    // still fits, ending at 40,003, so one instance being dropped does not stop the ones that
    // follow. Its last index becomes 40,000 + 2.
    const HGrGeoset    sets[3] = {g, g, Keep(Triangle())};
    const float x[3][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}, y[3][4] = {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}},
                z[3][4] = {{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}};
    const float tx[3][3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, ty[3][3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    LogCatcher log(L"left out");
    HGrModel   m = GrModelCreateInstances(3, sets, material, x, y, z, tx, ty, 0);
    models.push_back(m);
    IGrGeoset* merged = (IGrGeoset*)IGrModelGetSubmodelGeometry(Of(m), 0);
    EXPECT_EQ(40003u, IGrGeosetGetTotalVertexCount(merged));
    EXPECT_EQ(6u, IGrGeosetGetIndexCount(merged));
    EXPECT_EQ(40002, IGrGeosetGetIndices(merged)[5]);
    EXPECT_EQ(1u, log.Count());
}

// ---------------------------------------------------------------------------
// Queueing

class GrModelQueueTest : public GrModelTest {
protected:
    void SetUp() override {
        GrModelTest::SetUp();
        scene.Open();
        View();
        row = IGrDeviceFromHandle(scene.device)->GetId();
    }
    // Models let their snapshots go while the device still lives.
    void TearDown() override {
        // Closing a model that is still queued fails an assertion, so the references go first,
        // then the models in the base TearDown, and the device last.
        IGrModelReleaseRenderRefs(row);
        GrModelTest::TearDown();
        scene.Close();
    }
    // Queues on the device's row; the items per sort group.
    std::vector<std::vector<const GrRenderItem*>> Queue(HGrModel m, uint32_t mask, uint32_t flags) {
        // The sort groups last only for this call, so the item pointers are copied out of them.
        // The items belong to the model, and the pointers are good only while it keeps them. Only
        // the triangle count of layer 0 is kept.
        GrSortGroup groups[GR_SORTS];
        float       triangles[GR_RENDER_LAYERS] = {};
        IGrModelQueueRender(row, Obj(m), triangles, mask, flags, groups);
        std::vector<std::vector<const GrRenderItem*>> out(GR_SORTS);
        for (uint32_t g = 0; g < GR_SORTS; ++g)
            for (GrRenderItem* item : groups[g])
                out[g].push_back(item);
        lastTriangles = triangles[0];
        return out;
    }

    GrTestScene scene;
    uint32_t    row = 0;
    float       lastTriangles = 0;
};

TEST_F(GrModelQueueTest, LayerMaskMissStillCountsARenderReference) {
    HGrModel m = Model({Keep(Triangle())});
    // A snapshot must be captured before a model is queued for the first time; queueing without
    // one fails an assertion.
    GrModelCaptureTransforms(m);
    GrModelSetRenderLayer(m, 3);
    // Every layer but 3 is let through, and the model sits on 3. The reference is taken before the
    // mask can turn the model away, so the row has to be released even though nothing was queued.
    auto groups = Queue(m, ~(1u << 3), 0);
    EXPECT_EQ(1u, IGrModelGetRenderRefCount(Of(m)));
    for (const auto& g : groups)
        EXPECT_TRUE(g.empty());
    IGrModelReleaseRenderRefs(row);
    EXPECT_EQ(0u, IGrModelGetRenderRefCount(Of(m)));
    IGrModelReleaseRenderRefs(row + 1000);  // a row never used is ignored
}

TEST_F(GrModelQueueTest, PassFlagQueuesOnlySortGroupSixteen) {
    // The material's flag moves submodel 1 to sort group 16, while submodel 0 lands in group 2 as
    // usual. Each of the two calls below must queue one of them and leave out the other.
    HGrMaterial post = Material(0xFFFFFFFF, 16);
    HGrModel    m = Model({Keep(Triangle()), Keep(Triangle())});
    GrModelSetSubmodelMaterial(m, 1, post);
    GrModelCaptureTransforms(m);
    auto withPass = Queue(m, FF, GR_RENDER_POST_PROCESSING);
    EXPECT_EQ(1u, withPass[16].size());
    EXPECT_TRUE(withPass[2].empty());
    auto without = Queue(m, FF, 0);
    EXPECT_TRUE(without[16].empty());
    ASSERT_EQ(1u, without[2].size());
    EXPECT_EQ(0u, without[2][0]->submodel);
    // References count queue calls, not submodels: two calls on the same row make two.
    EXPECT_EQ(2u, IGrModelGetRenderRefCount(Of(m)));
    HandleClose(post);
}

TEST_F(GrModelQueueTest, CullingDepthAndSnapshot) {
    // One submodel in front of the eye, one behind it and one that is hidden by hand, so that only
    // the first can be queued.
    HGrModel m = Model({Keep(Triangle(0, 0, 10)), Keep(Triangle(0, 0, -10)), Keep(Triangle(0, 0, 99.5f))});
    GrModelSetSubmodelVisible(m, 2, 0);
    GrModelCaptureTransforms(m);
    auto groups = Queue(m, FF, 0);
    ASSERT_EQ(1u, groups[2].size());
    const GrRenderItem* front = groups[2][0];
    EXPECT_EQ(0u, front->submodel);
    EXPECT_NE(FF, front->stateId);
    EXPECT_GT(front->depth, 0.0f);
    EXPECT_LT(front->depth, 1.0f);
    EXPECT_FLOAT_EQ(10, front->sphere[2]);
    // The culled and the hidden submodels keep the snapshot they had.
    EXPECT_EQ(FF, IGrModelGetSubmodelItem(Of(m), 1)->stateId);
    EXPECT_EQ(FF, IGrModelGetSubmodelItem(Of(m), 2)->stateId);

    // Moving the model behind the eye culls it.
    IGrModelReleaseRenderRefs(row);
    // No second capture follows: the queue works from the transform now set. The front submodel
    // goes from depth 10 to -40.
    SetTransform(m, 0, Translation(0, 0, -50));
    groups = Queue(m, FF, 0);
    EXPECT_TRUE(groups[2].empty());
}

TEST_F(GrModelQueueTest, DeviceDrawsQueuedGeosetsAndDropsTheReferencesWhenItFlushes) {
    HGrGeoset tri = Keep(Triangle());
    HGrModel  m = Model({tri});
    GrModelCaptureTransforms(m);
    GrDeviceRenderModels(scene.device, 1, &m, 0);
    EXPECT_EQ(1u, IGrModelGetRenderRefCount(Of(m)));
    GrDeviceFlush(scene.device);
    EXPECT_EQ(0u, IGrModelGetRenderRefCount(Of(m)));
    // One submodel must lead to exactly one draw, and that draw names the model and geoset by the
    // ids they carry in the core.
    uint32_t draws = 0;
    for (const GrTestCmd& c : scene.ddi.cmds) {
        if (c.Type() != DDI_CMD_BATCH_DRAW_GEOSET)
            continue;
        ++draws;
        EXPECT_EQ(Obj(m)->GetId(), c.As<DdiCmdBatchDraw>()->modelId);
        EXPECT_EQ(IGrGeosetGetId((IGrGeoset*)IGrGeometryFromHandle(tri)), c.As<DdiCmdBatchDraw>()->geometryId);
    }
    EXPECT_EQ(1u, draws);
    EXPECT_EQ(0u, DdiModelGetTag(Obj(m)->GetId()));
}

// A new material or new geometry makes the devices that drew the model drop
// what they keep for it.
TEST_F(GrModelQueueTest, MaterialAndGeometryChangesReleaseTheModelWithItsDevices) {
    HGrModel       m = Model({Keep(Triangle())});
    const uint32_t id = Obj(m)->GetId();
    // Flushing brings the commands out to the test's device, and clearing them afterwards makes
    // each call count only the releases since the one before. The comparison chain adds 1 for a
    // release of this very model and 0 for other commands.
    auto           releases = [&] {
        GrDeviceFlush(scene.device);
        uint32_t n = 0;
        for (const GrTestCmd& c : scene.ddi.cmds)
            n += c.Type() == DDI_CMD_RELEASE_ID && c.As<DdiCmdReleaseId>()->idType == DDI_ID_MODEL &&
                 c.As<DdiCmdReleaseId>()->id == id;
        scene.ddi.Clear();
        return n;
    };
    HGrMaterial other = Material(0xFF123456);
    GrModelSetSubmodelMaterial(m, 0, other);
    EXPECT_EQ(0u, releases()) << "never drawn";
    // Stands in for a device that has created its own data for the model. It is marked again
    // before the geometry change, so that each change has something to release.
    scene.ddi.table.idMarkCreated(row, DDI_ID_MODEL, id);
    GrModelSetMaterial(m, material);
    EXPECT_EQ(1u, releases());
    scene.ddi.table.idMarkCreated(row, DDI_ID_MODEL, id);
    HGrGeoset again = Keep(Triangle());
    GrModelSetSubmodelGeometry(m, 0, again);
    EXPECT_EQ(1u, releases());
    HandleClose(other);
}

TEST_F(GrModelQueueTest, CacheCountsFollowAcquireAndRelease) {
    HGrModel m = Model({Keep(Triangle())});
    GrModelArrayAcquireCache(1, &m);
    // Acquiring twice counts twice, so it takes as many releases to bring the count back to zero.
    GrModelArrayAcquireCache(1, &m);
    EXPECT_EQ(2u, IGrModelGetCachedCount(Of(m)));
    GrModelArrayReleaseCache(1, &m);
    GrModelArrayReleaseCache(1, &m);
    EXPECT_EQ(0u, IGrModelGetCachedCount(Of(m)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Misuse: each case ends the process with its assertion.

namespace {

void MisuseSetUp() { GrTestSetUp(); }

// The prefix keeps an ordinary run from executing the child; the parent test at the end names it
// explicitly. The handles are left open because the process is meant to end at the last call.
TEST(GrModelMisuseChild, DISABLED_TooManyGeosets) {
    MisuseSetUp();
    HGrMaterial material = Material(0xFF808080);
    HGrGeoset   sets[2] = {Triangle(), Triangle()};
    HGrModel    m = GrModelCreate(1, sets, &material);
    // The model was made for one submodel, so a count of two is past what it has room for.
    GrModelSetGeosets(m, 2, sets);
}

TEST(GrModelMisuseChild, DISABLED_NoSubmodels) {
    MisuseSetUp();
    HGrMaterial material = Material(0xFF808080);
    HGrGeoset   set = Triangle();
    GrModelCreate(0, &set, &material);
}

// A model that the scene's device holds in its row.
HGrModel QueuedModel(GrTestScene* scene, HGrMaterial* material) {
    scene->Open();
    View();
    *material = Material(0xFF808080);
    HGrGeoset set = Triangle();
    HGrModel  m = GrModelCreate(1, &set, material);
    // Captures and queues but does not flush, so the model is returned with its render reference
    // still held, which is the state the two tests below need.
    GrModelCaptureTransforms(m);
    GrDeviceRenderModels(scene->device, 1, &m, 0);
    return m;
}

TEST(GrModelMisuseChild, DISABLED_ClosedWhileQueued) {
    GrTestScene scene;
    HGrMaterial material;
    HandleClose(QueuedModel(&scene, &material));
}

TEST(GrModelMisuseChild, DISABLED_NewMaterialWhileQueued) {
    GrTestScene scene;
    HGrMaterial material;
    HGrModel    m = QueuedModel(&scene, &material);
    // It is the material the submodel already has, so the assertion depends on the model being
    // queued and not on the material being different.
    GrModelSetSubmodelMaterial(m, 0, material);
}

TEST(GrModelMisuseChild, DISABLED_QueuedWithoutSnapshot) {
    GrTestScene scene;
    scene.Open();
    HGrMaterial material = Material(0xFF808080);
    HGrGeoset   set = Triangle();
    HGrModel    m = GrModelCreate(1, &set, &material);
    GrDeviceRenderModels(scene.device, 1, &m, 0);
}

TEST(GrModelMisuseChild, DISABLED_RayOfSquaredLength103) {
    MisuseSetUp();
    HGrMaterial material = Material(0xFF808080);
    HGrGeoset   set = Triangle();
    HGrModel    m = GrModelCreate(1, &set, &material);
    // The ray test above accepts a squared length of 1.015, and 1.03 is refused, so the tolerance
    // for a unit vector ends between the two.
    const float start[3] = {0, 0, -10}, direction[3] = {0, 0, std::sqrt(1.03f)};
    float       d = 1000;
    GrModelIntersectRay(m, start, direction, 0, &d, 0);
}

TEST(GrModelMisuse, PreconditionsFailTheirAssertions) {
    // Pairs the full name of a child with a piece of the assertion text it must end with. Renaming
    // a child or rewording an assertion means changing its entry here too.
    const TestAssertCase cases[] = {
        {"GrModelMisuseChild.DISABLED_TooManyGeosets", "count <="},
        {"GrModelMisuseChild.DISABLED_NoSubmodels", "combinedTransformRange"},
        {"GrModelMisuseChild.DISABLED_ClosedWhileQueued", "Model closed while in render queue"},
        {"GrModelMisuseChild.DISABLED_NewMaterialWhileQueued", "m_renderRefCount == 0"},
        {"GrModelMisuseChild.DISABLED_QueuedWithoutSnapshot", "m_frustum"},
        {"GrModelMisuseChild.DISABLED_RayOfSquaredLength103", "Invalid unit vector"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
