// The environment: the blend at the focus (circles, polygons, dominant
// records, totals below 1, groups topped up by the global record), EnvFade,
// the chunk reader with one rejection per kind of bad data, and the lights.
#include "engine/map/environment/EnvPrivate.h"
#include "engine/map/environment/EnvFireworks.h"
#include "../MapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace maptest;

namespace {

// The rectangle passed to EnvAttach; the points the blend tests look at lie well inside it.
const float kRect[4] = {0, 0, 6144, 6144};

// --- A chunk writer -------------------------------------------------------

struct Bytes : std::vector<uint8_t> {
    // Keeps only the low byte of its argument. The wider writers rely on that, and each returns
    // the buffer so that calls can be chained in file order.
    Bytes& U8(uint32_t v) { push_back((uint8_t)v); return *this; }
    // Low byte first: 0x1234 is written as 0x34, 0x12. Bits above the sixteenth are dropped by the
    // cast in U8.
    Bytes& U16(uint32_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    // Copies the float's bit pattern; converting the value to an integer would lose its fraction.
    Bytes& F(float f) { uint32_t v; memcpy(&v, &f, 4); return U32(v); }
    Bytes& Fill(uint32_t n, uint8_t v = 0) { insert(end(), n, v); return *this; }
};

// One entry index per parameter table, in table order, where 0 means that the region does not
// override that group. The radii are plain distances here, and the reader squares them: 3 and 4
// become 9 and 16.
struct Region {
    uint16_t groups[8];
    int32_t  x, y;
    uint32_t inner, outer;
};
// One polygon record of the chunk. Several may name the same region, and their points are then
// joined in file order.
struct Poly {
    uint16_t              region;
    std::vector<MathVec2> points;
};

// Every table has two entries: entry 0 and a distinct entry 1 (fog colour
// 0x10, wind elevation byte windElevation, water technique waterTechnique).
struct Chunk {
    // The low half must be 16. A high half of 1, as in 0x00010010, makes each sky entry 16 bytes
    // long instead of 15.
    uint32_t              version = 16;
    uint32_t              tableCount = 2;
    uint8_t               windElevation = 0;
    uint8_t               waterTechnique = 1;
    // 0xFFFF is accepted although there are only two strings, whereas 2, the first index past
    // them, gets the chunk rejected.
    uint16_t              stringIndex = 0xFFFF;
    std::vector<Region>   regions;
    std::vector<uint8_t>  tags;  // 5 bytes each
    std::vector<Poly>     polys;
    bool                  withPolys = true;
    bool                  withEnd = true;
    int                   skipTag = -1;

    // Encodes the tag straight away into its 5 bytes: value, record index, flags. Index 0xFFFF
    // stands for the global record, and any other must be that of an existing region.
    void Tag(uint16_t value, uint16_t index, uint8_t flags) {
        Bytes b;
        b.U16(value).U16(index).U8(flags);
        tags.insert(tags.end(), b.begin(), b.end());
    }

    Bytes Build() const {
        Bytes b;
        b.U32(0x92991030).U32(version);
        // Entry sizes in bytes for tables 0 to 7. Only the sky's, table 5, depends on the version.
        const uint32_t sizes[8] = {10, 6, 19, 8, 2, (version >> 16) ? 16u : 15u, 57, 4};
        for (uint32_t t = 0; t < 8; ++t) {
            if ((int)t == skipTag)
                continue;
            b.U8(t).U16(tableCount);
            for (uint32_t e = 0; e < tableCount; ++e) {
                Bytes entry;
                // Entry 0 is all zeros and entry 1 all 0x10, so a decoded value shows which entry
                // it came from; a 32-bit field of entry 1 reads 0x10101010.
                entry.Fill(sizes[t], (uint8_t)(e * 0x10));
                // Tables 0 and 4 hold a 16-bit string index, low byte first, at bytes 8 and 0.
                // Both entries get the same one, so a bad index is met whichever entry a record
                // uses.
                if (t == 0 || t == 4)
                    entry[t == 0 ? 8 : 0] = (uint8_t)stringIndex, entry[t == 0 ? 9 : 1] = (uint8_t)(stringIndex >> 8);
                if (t == 5)
                    for (uint32_t k = 1; k < 9; ++k)
                        entry[k] = 0xFF;
                if (t == 6) {
                    // The technique cannot keep the fill byte, because the reader checks it: 1
                    // loads and 4 is rejected.
                    entry[0] = waterTechnique;
                    entry[53] = entry[54] = entry[55] = entry[56] = 0xFF;
                }
                if (t == 7)
                    entry[1] = windElevation;
                b.insert(b.end(), entry.begin(), entry.end());
            }
        }
        // The global record takes entry 1 of every table. A region with index 0 therefore differs
        // from it, with fog byte 0 against 0x10.
        b.U8(8);
        for (uint32_t g = 0; g < 8; ++g)
            b.U16(1);
        b.U8(32);  // sun angle: an eighth of a turn
        b.U8(9).U16((uint32_t)regions.size());
        for (const Region& r : regions) {
            for (uint16_t g : r.groups)
                b.U16(g);
            // The casts keep the bit pattern of negative coordinates: -200 goes out as 0xFFFFFF38
            // and must be read back as signed.
            b.U32((uint32_t)r.x).U32((uint32_t)r.y).U32(r.inner).U32(r.outer);
        }
        b.U8(11).U16((uint32_t)tags.size() / 5);
        b.insert(b.end(), tags.begin(), tags.end());
        // The polygon section is optional. Without it the chunk still loads, unlike a chunk that
        // lacks one of the tables or the end tag.
        if (withPolys) {
            b.U8(12).U16((uint32_t)polys.size());
            for (const Poly& p : polys) {
                // The number of points has a single byte, so one record holds at most 255.
                b.U8((uint32_t)p.points.size()).U16(p.region);
                for (const MathVec2& v : p.points)
                    b.F(v.x).F(v.y);
            }
        }
        if (withEnd)
            b.U8(255);
        return b;
    }
};

// Index 0 is "sky" and index 1 is "cloud". The literal's own terminator follows the last written
// null, so an empty string closes the list.
const wchar_t kStrings[] = L"sky\0cloud\0";

Environment* Import(const Bytes& bytes, const wchar_t* strings = kStrings) {
    return EnvDataImport((uint32_t)bytes.size(), bytes.data(), strings);
}

// --- Environments built in memory ------------------------------------------

// An environment with the defaults and no regions, not attached.
Environment* Bare() {
    Environment* env = EnvAlloc();
    EnvParamsDefaults(&env->global.params);
    return env;
}

// Takes squared radii, unlike the chunk. Regions are indexed in the order they are added, which is
// the index the layer lists and the ties between equal weights go by.
EnvRecord* AddCircle(Environment* env, float x, float y, float innerSq, float outerSq, uint32_t flags) {
    EnvRecord* r = EnvRecordAlloc();
    r->params = env->global.params;
    // The assignment copied the name pointers without counting them. The new record needs
    // references of its own, or freeing it would release names that the global record still holds.
    EnvParamsAddRefs(r->params);
    r->centreX = x, r->centreY = y, r->innerDistSq = innerSq, r->outerDistSq = outerSq, r->flags = flags;
    env->regions.push_back(r);
    return r;
}

void Attach(Environment* env) { EnvAttach(env, kRect, nullptr, nullptr); }

class Env : public testing::Test {
protected:
    // Taken before the test builds anything, so the check in TearDown sees only names the test
    // itself left behind.
    void SetUp() override { m_names = EnvNameCountForTest(); }
    void TearDown() override {
        // Frees whatever m_env holds at the end. A test that frees it earlier must clear it or put
        // a new environment there, or the same one would be freed twice.
        EnvFree(m_env);
        // Every interned name went with its last record.
        EXPECT_EQ(EnvNameCountForTest(), m_names);
    }
    Environment* m_env = nullptr;
    uint32_t     m_names = 0;
};

// --- Weights -----------------------------------------------------------------

TEST(EnvWeight, CirclesAndPolygonsWeighByTheirRamps) {
    EnvRecord circle{}, flat{}, square{}, ramped{};
    // The weight falls with the squared distance: (outer - d2) / (outer - inner). At d2 = 250 that
    // is (400 - 250) / (400 - 100) = 0.5.
    circle.centreX = 100, circle.centreY = 100, circle.innerDistSq = 100, circle.outerDistSq = 400;
    flat.centreX = 100, flat.centreY = 100, flat.innerDistSq = flat.outerDistSq = 400;
    // With no inner distance there is no ramp, and the whole inside of the polygon weighs 1.
    square.polygon = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    ramped.polygon = square.polygon;
    ramped.innerDistSq = 400;  // full weight 20 units inside the edges
    struct Case {
        const EnvRecord* r;
        float            x, y;
        bool             applies;
        float            weight;
    } cases[] = {
        {&circle, 105, 100, true, 1},      // inside the inner radius
        {&circle, 100, 120, true, 0},      // exactly on the outer edge: applies with 0
        {&circle, 100, 100 + sqrtf(250), true, 0.5f},
        {&circle, 100, 121, false, 0},
        {&flat, 100, 120, true, 1},        // inner = outer: 1 up to the edge, no 0/0
        {&square, 50, 50, true, 1},
        {&square, 150, 50, false, 0},
        {&square, 0, 50, true, 1},         // the left edge is inside, the right one not
        {&square, 100, 50, false, 0},
        {&ramped, 50, 50, true, 1},
        {&ramped, 10, 50, true, 0.25f},    // 10 units in: 100 / 400
    };
    for (const Case& c : cases) {
        float w = -1;
        // The return value and the weight say different things. A region that applies with weight
        // 0 can still be the dominant record, while one that does not apply takes no part at all.
        EXPECT_EQ(EnvRegionWeight(*c.r, c.x, c.y, &w), c.applies) << c.x << "," << c.y;
        if (c.applies) {
            EXPECT_NEAR(w, c.weight, 1e-5f) << c.x << "," << c.y;
        }
    }
}

// A polygon counts either way round; a point whose cross product with an
// edge is below 1 lies on that edge: 0.4 units inside the right edge of a
// square 2 wide is outside as the edge is, 0.4 inside the left one inside.
TEST(EnvWeight, PolygonsWindEitherWayAndAPointBesideAShortEdgeLiesOnIt) {
    EnvRecord clockwise{}, small{};
    clockwise.polygon = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // The cross product is the distance from the edge times the edge's length. At (1.6, 1) it is
    // 0.4 x 2 = 0.8, below 1 and so on the right edge; at (1, 1) it is 2, clear of both sides.
    small.polygon = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const struct {
        const EnvRecord* r;
        float            x, y;
        bool             applies;
    } cases[] = {
        {&clockwise, 5, 5, true}, {&clockwise, 15, 5, false}, {&small, 1, 1, true},   {&small, 1.6f, 1, false},
        {&small, 2, 1, false},    {&small, 0.4f, 1, true},    {&small, 0, 1, true},
    };
    for (const auto& c : cases) {
        float w = -1;
        EXPECT_EQ(c.applies, EnvRegionWeight(*c.r, c.x, c.y, &w)) << c.x << "," << c.y;
    }
}

TEST(EnvLayers, SelectionKeepsTheTwoHeaviestRescaled) {
    std::vector<EnvLayer> list;
    EnvLayerAdd(&list, 0, 0.2f);
    EnvLayerAdd(&list, 1, 0.3f);
    EnvLayerAdd(&list, 0, 0.2f);  // merges: 0.4
    EnvLayerAdd(&list, 2, 0.1f);
    // The merged weights are 0.4, 0.3 and 0.1. The lightest goes and the others are divided by
    // their sum, 0.7, so that they add up to 1 again.
    EnvLayerSelect(&list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, 0);
    EXPECT_EQ(list[1].index, 1);
    EXPECT_NEAR(list[0].weight, 0.4f / 0.7f, 1e-6f);
    EXPECT_NEAR(list[0].weight + list[1].weight, 1, 1e-6f);
    EXPECT_EQ(EnvLayerKey(list), 0xFFFF0001u);
    EXPECT_EQ(EnvLayerKey({{-1, 1}}), 0xFFFFFFFFu);
}

// --- The blend ----------------------------------------------------------------

TEST_F(Env, NoRegionsReproduceTheGlobalRecord) {
    m_env = Bare();
    Attach(m_env);
    EnvParams out;
    EnvBlend(m_env, 3000, 3000, &out);
    // Compares every byte, so the names have to come through as the same pointers and no number
    // may pick up rounding on its way through the blend.
    EXPECT_EQ(memcmp(&out, &m_env->global.params, sizeof out), 0);
    ASSERT_EQ(m_env->cloudList.size(), 1u);
    EXPECT_EQ(m_env->cloudList[0].index, -1);
    EXPECT_EQ(m_env->cloudList[0].weight, 1);
}

TEST_F(Env, OverlapAboveOneDividesByTheTotal) {
    m_env = Bare();
    EnvRecord* a = AddCircle(m_env, 1000, 1010, 0, 200, ENV_FOG | ENV_WATER);    // d2 100: 0.5
    EnvRecord* b = AddCircle(m_env, 1010, 1000, 70, 170, ENV_FOG | ENV_WATER);   // d2 100: 0.7
    a->params.fog.nearDist = 100, b->params.fog.nearDist = 1300;
    a->params.fog.colour[0] = 0, b->params.fog.colour[0] = 240;
    a->params.water.technique = 2, b->params.water.technique = 3;
    Attach(m_env);
    EnvParams out;
    // The weights add up to 1.2, so the sums are divided by that and the global record gets no
    // share in the fog or the water.
    EnvBlend(m_env, 1000, 1000, &out);
    // (50 + 910) / 1.2 = 800.
    EXPECT_NEAR(out.fog.nearDist, (0.5f * 100 + 0.7f * 1300) / 1.2f, 0.01f);
    EXPECT_EQ(out.fog.colour[0], 140);                 // 0.7 * 240 / 1.2
    EXPECT_FLOAT_EQ(out.fog.farDist, 15000);           // both hold the default
    EXPECT_EQ(out.water.technique, 3);                 // the heavier region
    EXPECT_EQ(out.light.sunIntensity, 0.8f);           // no light override: the global
}

TEST_F(Env, TotalBelowOneIsToppedUpByTheGlobalRecord) {
    m_env = Bare();
    EnvRecord* a = AddCircle(m_env, 1000, 1010, 0, 400, ENV_CLOUDS | ENV_FOG);  // d2 100: 0.75
    // At the centre this region would weigh 1 and pull the near distance towards its 0, so the
    // expected 2000 below also proves that it was skipped.
    EnvRecord* tagged = AddCircle(m_env, 1000, 1000, 0, 400, ENV_FOG);          // left out of the blend
    a->params.fog.nearDist = 1000;
    a->params.clouds.altitude = 900;
    EnvTag tag = {7, 1, ENV_TAG_NO_BLEND};
    tagged->tag = &tag;
    tagged->params.fog.nearDist = 0;
    Attach(m_env);
    EnvParams out;
    EnvBlend(m_env, 1000, 1000, &out);
    // The tag is a local that ends with this test, while the record lives until TearDown. It has
    // to be detached before then.
    tagged->tag = nullptr;
    // 750 + 1250 = 2000: the region's 0.75 and the missing 0.25 from the global record's 5000.
    EXPECT_NEAR(out.fog.nearDist, 0.75f * 1000 + 0.25f * 5000, 0.01f);
    EXPECT_EQ(out.clouds.altitude, 900);  // the dominant record's clouds, whole
    // Although the cloud values come whole from one record, the list still names both layers with
    // their shares, the global record last as index -1.
    ASSERT_EQ(m_env->cloudList.size(), 2u);
    EXPECT_EQ(m_env->cloudList[0].index, 0);
    EXPECT_NEAR(m_env->cloudList[1].weight, 0.25f, 1e-6f);
    EXPECT_EQ(m_env->cloudList[1].index, -1);
}

TEST_F(Env, WeightZeroStillDominatesAndTiesKeepTheEarlier) {
    m_env = Bare();
    EnvRecord* edge = AddCircle(m_env, 1000, 1020, 0, 400, ENV_WATER);   // on its edge: 0
    EnvRecord* first = AddCircle(m_env, 2000, 2000, 0, 400, ENV_WATER);
    EnvRecord* second = AddCircle(m_env, 2000, 2000, 0, 400, ENV_WATER);
    edge->params.water.technique = 0, edge->params.water.height = -50;
    first->params.water.technique = 2, second->params.water.technique = 3;
    Attach(m_env);
    EnvParams out;
    EnvBlend(m_env, 1000, 1000, &out);
    // At weight 0 the edge region still applies and is the only one to override water here, so
    // technique and height are its own.
    EXPECT_EQ(out.water.technique, 0);
    EXPECT_EQ(out.water.height, -50);
    EXPECT_EQ(out.water.coeffs[0], 1);  // weight 0 adds nothing to the sums
    EnvBlend(m_env, 2000, 2000, &out);
    // Both circles weigh exactly 1 at their common centre. A later region must be strictly heavier
    // to take over.
    EXPECT_EQ(out.water.technique, 2);
}

TEST_F(Env, ThreeSkyRegionsDrawTheTwoHeaviestRescaled) {
    m_env = Bare();
    AddCircle(m_env, 1000, 1000, 0, 400, ENV_SKY);         // 1
    AddCircle(m_env, 1000, 1010, 0, 400, ENV_SKY);         // 0.75
    // d2 is 400 here, so the weight is (800 - 400) / 800 = 0.5. It is the lightest and is dropped
    // before the others are divided by 1.75.
    AddCircle(m_env, 1000, 1020, 0, 800, ENV_SKY);         // 0.5
    Attach(m_env);
    EnvUpdate(m_env, nullptr, 0.1f, {1000, 1000, 0}, {1, 0, 0});
    ASSERT_EQ(m_env->skyList.size(), 2u);
    EXPECT_EQ(m_env->skyList[0].index, 0);
    EXPECT_EQ(m_env->skyList[1].index, 1);
    EXPECT_NEAR(m_env->skyList[0].weight, 1 / 1.75f, 1e-6f);
    EXPECT_NEAR(m_env->skyList[1].weight, 0.75f / 1.75f, 1e-6f);
    // No region overrides the clouds: the global record alone, at full weight.
    ASSERT_EQ(m_env->cloudList.size(), 1u);
    EXPECT_EQ(m_env->cloudList[0].index, -1);
    EXPECT_EQ(EnvLayerKey(m_env->cloudList), 0xFFFFFFFFu);
}

TEST_F(Env, UpdateSendsChangedLightsAndKeepsAVerticalViewLight) {
    m_env = Bare();
    EnvRecord* warm = AddCircle(m_env, 1000, 1000, 0, 400, ENV_LIGHT);
    warm->params.light.sunIntensity = 0.4f;
    Attach(m_env);
    EnvUpdate(m_env, nullptr, 0.1f, {1000, 1000, 0}, {1, 0, 0});
    EnvLightGroup group;
    // Light 0 is the blend at the focus, here wholly the warm circle's 0.4. Light 1 stays with the
    // global record's 0.8 wherever the focus is.
    EnvGetLight(m_env, 0, &group);
    EXPECT_EQ(group.light.sunIntensity, 0.4f);
    EnvGetLight(m_env, 1, &group);
    EXPECT_EQ(group.light.sunIntensity, 0.8f);
    MathVec3 aim = m_env->lights.viewDirection;
    // A vertical view leaves no horizontal axis to turn it about, so the direction from the update
    // before has to stay as it was, byte for byte.
    EnvUpdate(m_env, nullptr, 0.1f, {1000, 1000, 0}, {0, 0, 1});
    EXPECT_EQ(memcmp(&aim, &m_env->lights.viewDirection, sizeof aim), 0);
    MathVec3 sun = EnvGetSunDirection(m_env);
    // The default sun angle is an eighth of a turn, which puts the direction in the x-z plane with
    // both parts about 0.707.
    EXPECT_NEAR(sun.x, cosf(ENV_PI / 4), 1e-6f);
    EXPECT_EQ(sun.y, 0);
    EXPECT_NEAR(sun.z, sinf(ENV_PI / 4), 1e-6f);
}

TEST(EnvLights, ViewLightIsTheViewTurnedBySixtyDegrees) {
    const MathVec3 views[] = {{1, 0, 0}, {0, 0.6f, 0.8f}, {-0.48f, 0.64f, -0.6f}};
    for (const MathVec3& v : views) {
        MathVec3 d;
        ASSERT_TRUE(EnvViewLightDirection(v, &d));
        // The minus sign measures from the reversed view: a cosine of 0.5 is 60 degrees from -v,
        // or 120 from v itself.
        float cosAngle = -(d.x * v.x + d.y * v.y + d.z * v.z);
        EXPECT_NEAR(cosAngle, 0.5f, 1e-5f);
        // Zero here means the light lies in the vertical plane through the view, as it must when
        // the turn is about the horizontal axis across it.
        EXPECT_NEAR(d.x * v.y - d.y * v.x, 0, 1e-5f);  // no part along the axis
        EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1, 1e-5f);
    }
    // The nines show that a refused call leaves the output alone, which lets a caller keep its
    // last direction.
    MathVec3 d = {9, 9, 9};
    EXPECT_FALSE(EnvViewLightDirection({0, 0, -1}, &d));
    EXPECT_EQ(d.x, 9);
}

TEST_F(Env, FireworksNightRestoresTheSavedGlobalRecord) {
    m_env = Bare();
    // A reference, so the checks below see the live record as the display changes it and later
    // puts it back.
    EnvParams& g = m_env->global.params;
    g.sky.textures[0] = EnvNameIntern(L"ramp");
    g.sky.textures[1] = EnvNameIntern(L"clouds");
    g.sky.textures[2] = EnvNameIntern(L"high");
    g.sky.sunSize = 0.3f;
    Attach(m_env);
    // A plain copy that holds no references of its own. Its name pointers serve only for
    // comparison.
    const EnvParams before = g;
    const wchar_t* const textures[4] = {};
    EnvFireworksStart(m_env, textures, L"night", nullptr, 1);
    ASSERT_NE(m_env->fireworks, nullptr);
    EXPECT_EQ(g.post.bloom, 0.6f);
    EXPECT_EQ(EnvColourWord(g.fog.colour), 0u);
    EXPECT_EQ(EnvColourWord(g.light.ambientColour), 0x697476u);
    EXPECT_EQ(EnvColourWord(g.light.sunColour), 0x767FFFu);
    EXPECT_EQ(g.light.ambientIntensity, 0.2f);
    EXPECT_EQ(g.light.sunIntensity, 0.896094f);
    EXPECT_EQ(g.sky.hazeDistance, 1.0f);
    EXPECT_EQ(g.sky.sunSize, 0.0f);
    // The night keeps the first texture and clears both cloud textures. The display must hold on
    // to the names it removes, since the stop has to bring back the same pointers.
    EXPECT_EQ(g.sky.textures[0], before.sky.textures[0]);
    EXPECT_EQ(g.sky.textures[1], nullptr);
    EXPECT_EQ(g.sky.textures[2], nullptr);
    // A second start keeps the first display and the first saved record.
    Fireworks* first = m_env->fireworks;
    // If this call saved the record again, it would save the night values, and the stop below
    // would restore those instead of the day.
    EnvFireworksStart(m_env, textures, nullptr, nullptr, 0);
    EXPECT_EQ(m_env->fireworks, first);
    EnvUpdate(m_env, nullptr, 0.1f, {100, 100, 0}, {1, 0, 0});
    EnvFireworksStop(m_env);
    EXPECT_EQ(m_env->fireworks, nullptr);
    EXPECT_EQ(g.sky.textures[1], before.sky.textures[1]);
    EXPECT_EQ(g.sky.sunSize, 0.3f);
    EXPECT_EQ(g.post.bloom, before.post.bloom);
    EXPECT_EQ(memcmp(&g.light, &before.light, sizeof g.light), 0);
    // Without a display a stop only asks the sky for new materials.
    m_env->sky.key = 0;
    EnvFireworksStop(m_env);
    EXPECT_EQ(m_env->sky.key, 0xFFFFFFFEu);
    // Freeing the environment while the display runs puts every name back.
    EnvFireworksStart(m_env, textures, nullptr, nullptr, 0);
}

// --- Cloud layers ---------------------------------------------------------------

TEST(EnvClouds, AlphaFadesNearTheLayerAndWhereTheGroundRisesIntoIt) {
    struct Eye {
        float   z, altitude, opacity, weight;
        uint8_t alpha;
    } eyes[] = {
        {-1600, 1600, 1, 1, 0},       // at the layer: not drawn
        {-1100, 1600, 1, 1, 255},     // 500 below
        {-2600, 1600, 0.5f, 1, 127},  // far above: opacity x weight
        {-1350, 1600, 1, 0.5f, 31},   // half-way: d^2 = 0.25
    };
    // With z pointing down, the layer lies at z = -altitude. The fade is the square of the
    // distance over 500, up to 1: 250 away gives 0.25, times weight 0.5 and 255 is 31.875, cut to
    // 31.
    for (const Eye& e : eyes)
        EXPECT_EQ(EnvCloudAlpha(e.z, e.altitude, e.opacity, e.weight), e.alpha) << e.z;
    struct Ground {
        float g, alpha;
    } grounds[] = {{0, 1}, {1200, 1}, {1400, 0.5f}, {1600, 0}, {5000, 0}};  // altitude 1600, thickness 0.125
    // The alpha falls over the last 400 units below the layer: ground at 1400 gives (1600 - 1400)
    // / 400 = 0.5. It is held at 1 below 1200 and at 0 above 1600.
    for (const Ground& g : grounds)
        EXPECT_NEAR(EnvCloudGroundAlpha(g.g, 1600, 0.125f), g.alpha, 1e-6f) << g.g;
}

TEST_F(Env, AtMostFiveCloudAltitudesGetAlphaTextures) {
    m_env = Bare();
    for (uint32_t i = 0; i < 7; ++i) {
        EnvRecord* r = AddCircle(m_env, 0, 0, 0, 100, ENV_CLOUDS);
        // AddCircle gave the record a reference to this name. It must be released before the
        // pointer is overwritten, or the count in TearDown comes out too high.
        EnvNameRelease(r->params.clouds.texture);
        r->params.clouds.texture = EnvNameIntern(L"clouds.dds");
        r->params.clouds.thickness = 0.25f;
        // The circles run from 1000 to 1500 and the seventh is at 1000 again. The repeat needs no
        // texture of its own, so only 1500 is turned away, with one log line, and 1400 takes the
        // fifth place.
        r->params.clouds.altitude = 1000.0f + 100 * (i % 6);  // six altitudes, one twice
    }
    LogCapture log;
    EnvCloudBuildAlphaTextures(m_env, nullptr);
    EXPECT_EQ(log.Joined(), L"Maps can have a maximum of 5 cloud alpha textures.\n");
    EXPECT_EQ(m_env->clouds.alphaKeys[4], 1400);
}

// --- EnvFade -------------------------------------------------------------------

class EnvFadeTest : public Env {
protected:
    void SetUp() override {
        // The name count has to be taken before the import below adds names of its own.
        Env::SetUp();
        Chunk c;
        // Region 0 starts with fog 0x10 like the global record, and region 1 alone with 0. A
        // record whose fog turns to 0 has therefore received region 1's parameters.
        c.regions = {{{1, 1, 1, 1, 1, 1, 1, 1}, 500, 500, 0, 10},
                     {{0, 0, 0, 0, 0, 0, 0, 0}, 900, 900, 0, 10}};
        c.stringIndex = 0;
        c.Tag(1, 0, 0);
        c.Tag(2, 1, 1);
        c.Tag(3, 0xFFFF, 0);
        m_env = Import(c.Build());
        ASSERT_TRUE(m_env);
    }
    uint8_t FogOf(int32_t index) { return EnvRecordAt(m_env, index).params.fog.colour[0]; }
};

TEST_F(EnvFadeTest, CopiesTheSourceRegionIntoTheDestination) {
    // The record tagged "from" is the one overwritten, and the one tagged "to" supplies the
    // values. -2 means that no record changes, because -1 already stands for the global record.
    struct Case {
        uint32_t from, to;
        int32_t  changed;  // the record that takes region 1's entry-0 fog, or -2
        bool     logged;
    } cases[] = {
        {1, 2, 0, false},    // region to region
        {99, 2, -1, false},  // unknown from: the global record
        {3, 2, -1, false},   // from names the global record
        {2, 2, -2, false},   // same entry: nothing
        {1, 99, -2, true},   // unknown to: a log line, nothing
        {1, 3, -2, true},    // to names the global record: refused the same way
    };
    for (const Case& c : cases) {
        SetUp();
        LogCapture log;
        EnvFade(m_env, c.from, c.to, 1.5f);
        // Read straight after the call with no update between, so the copy is complete at once,
        // whatever duration was passed.
        EXPECT_EQ(FogOf(-1), c.changed == -1 ? 0 : 0x10) << c.from << "->" << c.to;
        EXPECT_EQ(FogOf(0), c.changed == 0 ? 0 : 0x10) << c.from << "->" << c.to;
        EXPECT_EQ(log.Joined().find(L"EnvFade() could not find tagged environment") != std::wstring::npos, c.logged);
        EnvFree(m_env);
        // Cleared so that TearDown does not free the same environment again.
        m_env = nullptr;
    }
}

// --- The chunk -------------------------------------------------------------------

TEST_F(Env, ChunkDecodesTablesRegionsTagsAndPolygons) {
    Chunk c;
    c.version = 0x00010010;
    c.windElevation = 65;
    c.stringIndex = 1;
    // Indexes that are not 0 set the matching group flags, so region 0 overrides three groups and
    // region 1 none. Region 1's circle is all zeros because its polygon will replace it.
    c.regions = {{{1, 0, 1, 0, 0, 0, 0, 1}, 100, -200, 3, 4}, {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0}};
    c.polys = {{1, {{0, 0}, {10, 0}}}, {1, {{10, 10}, {0, 10}}}};
    c.Tag(5, 0xFFFF, 1);
    m_env = Import(c.Build());
    ASSERT_TRUE(m_env);
    const EnvParams& g = m_env->global.params;
    EXPECT_EQ(m_env->global.flags, ENV_ALL_GROUPS);
    EXPECT_NEAR(g.sunAngle, ENV_PI / 4, 1e-6f);
    EXPECT_EQ(g.fog.colour[0], 0x10);
    EXPECT_EQ(g.fog.nearDist, (float)0x10101010u);
    EXPECT_EQ(g.fog.hazeNear, (float)(int32_t)0x10101010);
    // 16 x 15 / 256 + 1 = 1.9375; a byte of 0 would give a tiling of 1.
    EXPECT_NEAR(g.clouds.tiling, 0x10 * 15.0f / 256 + 1, 1e-6f);
    EXPECT_STREQ(g.clouds.texture, L"cloud");
    EXPECT_EQ(g.name, g.clouds.texture);  // interned: one pointer
    EXPECT_EQ(g.sky.hazeOffset, 0x10 / 256.0f);  // 16-byte sky entries
    // A byte above 64, a quarter turn, has a full turn taken off: 65 is about 91.4 degrees and is
    // stored as about -268.6.
    EXPECT_NEAR(g.wind.elevation, 65 * 6.2831855f / 256 - 6.2831855f, 1e-5f);
    EXPECT_EQ(g.water.technique, 1);
    // Only the low three bits of the byte are kept, so 0x10 decodes to 0.
    EXPECT_EQ(g.water.flags, 0x10u & 7);
    ASSERT_EQ(m_env->regions.size(), 2u);
    const EnvRecord& r0 = *m_env->regions[0];
    EXPECT_EQ(r0.flags, (uint32_t)(ENV_CLOUDS | ENV_FOG | ENV_WIND));
    EXPECT_EQ(r0.centreY, -200);
    EXPECT_EQ(r0.innerDistSq, 9);
    EXPECT_EQ(r0.outerDistSq, 16);
    EXPECT_EQ(r0.params.fog.colour[0], 0x10);  // its own entry 1
    const EnvRecord& r1 = *m_env->regions[1];
    EXPECT_EQ(r1.flags, 0u);
    EXPECT_EQ(r1.params.fog.colour[0], 0);  // entry 0, looked up but not flagged
    ASSERT_EQ(r1.polygon.size(), 4u);       // two records, in file order
    EXPECT_EQ(r1.polygon[2].x, 10);
    // The circle of a polygon region comes from its bounding box: the middle of 0 to 10 is 5, and
    // the squared half diagonal is 25 + 25 = 50.
    EXPECT_EQ(r1.centreX, 5);
    EXPECT_EQ(r1.outerDistSq, 50);
    ASSERT_EQ(m_env->tags.size(), 1u);
    EXPECT_EQ(m_env->tags[0]->index, -1);
    // The record points at the same tag object that the list holds, not at a copy.
    EXPECT_EQ(m_env->global.tag, m_env->tags[0]);
}

TEST_F(Env, ChunkDecodesVersionAndAngleEdges) {
    Chunk c;
    c.windElevation = 64;
    m_env = Import(c.Build());
    ASSERT_TRUE(m_env);
    // 64 is the last byte taken as it stands, exactly a quarter turn, with no full turn
    // subtracted.
    EXPECT_EQ(m_env->global.params.wind.elevation, 64 * 6.2831855f / 256);
    EXPECT_EQ(m_env->global.params.sky.hazeOffset, 0);  // 15-byte sky entries
    EnvParams withEmpty = m_env->global.params;
    EnvFree(m_env);
    c.withPolys = false;
    m_env = Import(c.Build());
    ASSERT_TRUE(m_env);
    // An empty polygon section and none at all must decode to the same global parameters.
    EXPECT_EQ(memcmp(&withEmpty, &m_env->global.params, sizeof withEmpty), 0);
}

TEST_F(Env, BadChunksAreRejectedWithALogLine) {
    struct Case {
        const char* what;
        // A change either damages the finished bytes or alters the chunk and builds it again. The
        // second way keeps the layout intact, so only the bad value itself can cause the
        // rejection.
        void (*change)(Chunk*, Bytes*);
    } cases[] = {
        {"short header", [](Chunk*, Bytes* b) { b->resize(6); }},
        {"bad magic", [](Chunk*, Bytes* b) { (*b)[0] ^= 1; }},
        {"bad version", [](Chunk*, Bytes* b) { (*b)[4] = 17; }},
        {"missing table", [](Chunk* c, Bytes* b) { c->skipTag = 3; *b = c->Build(); }},
        {"table past the end", [](Chunk*, Bytes* b) { b->resize(20); }},
        {"group index past its table", [](Chunk* c, Bytes* b) { c->tableCount = 1; *b = c->Build(); }},
        {"string index past the strings", [](Chunk* c, Bytes* b) { c->stringIndex = 2; *b = c->Build(); }},
        {"water technique", [](Chunk* c, Bytes* b) { c->waterTechnique = 4; *b = c->Build(); }},
        {"tag past the regions", [](Chunk* c, Bytes* b) { c->Tag(1, 1, 0); *b = c->Build(); }},
        {"polygon past the regions", [](Chunk* c, Bytes* b) { c->polys = {{1, {{0, 0}}}}; *b = c->Build(); }},
        {"regions past the end", [](Chunk* c, Bytes* b) { *b = c->Build(); b->resize(b->size() - 20); }},
        {"end tag missing", [](Chunk* c, Bytes* b) { c->withEnd = false; *b = c->Build(); }},
    };
    for (const Case& k : cases) {
        Chunk c;
        c.regions = {{{1, 1, 1, 1, 1, 1, 1, 1}, 0, 0, 0, 10}};
        // Starts from a chunk with one region. Cutting 20 bytes removes the 7 that follow the
        // region and 13 of its own 32, while a cut to 20 bytes ends inside the first entry of
        // table 0.
        Bytes b = c.Build();
        k.change(&c, &b);
        // A fresh capture for each case, so a line logged for one kind of bad data cannot satisfy
        // the check for the next.
        LogCapture log;
        Environment* env = Import(b);
        EXPECT_FALSE(env) << k.what;
        EnvFree(env);
        EXPECT_NE(log.Joined().find(L"Environment chunk rejected"), std::wstring::npos) << k.what;
    }
}

}  // namespace
