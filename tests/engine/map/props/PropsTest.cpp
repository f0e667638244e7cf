// The props layer: the chunk's stripped and bloated forms, the collision
// outlines built at bloat, the gathering of visible props, the fade, and the
// cylinder ray test.
#include "engine/map/props/PrPrivate.h"
#include "engine/map/props/Props.h"
#include "engine/map/services/MapVis.h"
#include "engine/map/sight/Sight.h"
#include "engine/map/services/MsChunk.h"
#include "engine/model/ModelFile.h"
#include "base/os/Mem.h"
#include "base/services/Riff.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "tests/engine/map/MapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float    WORLD[4] = {-12288, -12288, 12288, 12288};
constexpr uint32_t FILE_PROP_MODEL = 0x6e01, FILE_PROP_ABSENT = 0x6e02;

struct Bytes {
    std::vector<uint8_t> b;
    template <class T>
    Bytes& Put(T v) {
        const uint8_t* p = (const uint8_t*)&v;
        b.insert(b.end(), p, p + sizeof(T));
        return *this;
    }
    Bytes& U8(uint8_t v) { return Put(v); }
    Bytes& U16(uint16_t v) { return Put(v); }
    Bytes& U32(uint32_t v) { return Put(v); }
    Bytes& F32(float v) { return Put(v); }
    // A bloated sub-chunk header whose length covers body.
    Bytes& Sub(uint8_t tag, const Bytes& body) {
        U8(tag).U32((uint32_t)body.b.size());
        b.insert(b.end(), body.b.begin(), body.b.end());
        return *this;
    }
};

std::wstring Names(const std::vector<std::wstring>& names) {
    std::wstring all;
    for (const std::wstring& n : names)
        all += n + L'\0';
    return all + L'\0';
}

struct StrippedProp {
    uint16_t                                name;
    float                                   x, y, z;
    uint8_t                                 angles[3];
    uint8_t                                 scale;
    uint8_t                                 flags;
    std::vector<std::pair<int16_t, int16_t>> outline;
};

// A stripped chunk: props, identifier pairs, optional texture pairs.
std::vector<uint8_t> Stripped(uint8_t version, const std::vector<StrippedProp>& props,
                              const std::vector<std::pair<uint16_t, uint16_t>>& ids,
                              const std::vector<std::pair<uint16_t, uint16_t>>* textures = nullptr) {
    Bytes c;
    c.U32(PROPS_MAGIC).U8(version).U8(0).U16((uint16_t)props.size());
    for (const StrippedProp& p : props) {
        c.U16(p.name).F32(p.x).F32(p.y).F32(p.z).U8(p.angles[0]).U8(p.angles[1]).U8(p.angles[2]).U8(p.scale);
        c.U8(p.flags).U8((uint8_t)p.outline.size());
        for (auto& d : p.outline)
            c.Put(d.first).Put(d.second);
    }
    c.U8(4).U16((uint16_t)ids.size());
    for (auto& id : ids)
        c.U16(id.first).U16(id.second);
    if (textures) {
        c.U8(6).U8(0).U16((uint16_t)textures->size());
        for (auto& t : *textures)
            c.U16(t.first).U16(t.second);
    }
    c.U8(255);
    return c.b;
}

std::vector<uint8_t> Bloat(const std::vector<uint8_t>& stripped, const std::wstring& names) {
    TArray<uint8_t> out;
    if (!PropsBloat((uint32_t)stripped.size(), stripped.data(), names.c_str(), nullptr, &out))
        return {};
    return std::vector<uint8_t>(out.begin(), out.end());
}

// The bloated chunk's sub-chunks by tag, with the header's version.
struct Parsed {
    uint8_t                                   version = 0;
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> subs;
};
Parsed Parse(const std::vector<uint8_t>& c) {
    Parsed p;
    EXPECT_GE(c.size(), 5u);
    uint32_t magic;
    memcpy(&magic, c.data(), 4);
    EXPECT_EQ(PROPS_MAGIC, magic);
    p.version = c[4];
    for (size_t at = 5; at + 5 <= c.size();) {
        uint32_t length;
        memcpy(&length, &c[at + 1], 4);
        p.subs.push_back({c[at], std::vector<uint8_t>(c.begin() + at + 5, c.begin() + at + 5 + length)});
        at += 5 + length;
    }
    return p;
}

template <class T>
T At(const std::vector<uint8_t>& b, size_t offset) {
    T v;
    memcpy(&v, &b[offset], sizeof(T));
    return v;
}

TEST(Props, StrippedChunkBloatsToVersion17AndImports) {
    grfix::TestArchive();
    std::wstring names = Names({L"tree.mdl", L"rock.mdl", L"bark.dds"});
    std::vector<std::pair<uint16_t, uint16_t>> textures = {{0, 2}};
    auto stripped = Stripped(18,
                             {{0, 100.5f, 7, -3, {0, 0, 0}, 128, PROP_FLAG_ALWAYS_VISIBLE, {{-1, 2}, {3, -4}}},
                              {1, 4000, 5000, 0, {64, 0, 0}, 0, 0, {}}},
                             {{77, 1}}, &textures);
    auto bloated = Bloat(stripped, names);
    ASSERT_FALSE(bloated.empty());
    Parsed p = Parse(bloated);
    EXPECT_EQ(17, p.version);
    ASSERT_EQ(7u, p.subs.size());
    const uint8_t tags[7] = {0, 1, 2, 3, 4, 6, 255};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(tags[i], p.subs[i].first);
    // Tag 0: the first record, then its two absolute outline points.
    const std::vector<uint8_t>& list = p.subs[0].second;
    EXPECT_EQ(2u, At<uint16_t>(list, 0));
    const size_t r0 = 2;
    EXPECT_EQ(100.5f, At<float>(list, r0 + 2));
    EXPECT_EQ(0.0f, At<float>(list, r0 + 14));   // up (0, 0, -1)
    EXPECT_EQ(-1.0f, At<float>(list, r0 + 22));
    EXPECT_EQ(0.0f, At<float>(list, r0 + 26));   // forward (0, 1, 0)
    EXPECT_EQ(1.0f, At<float>(list, r0 + 30));
    EXPECT_EQ(1.00390625f, At<float>(list, r0 + 38));
    EXPECT_EQ(2u, list[r0 + 47]);
    EXPECT_EQ(99.5f, At<float>(list, r0 + 48));
    EXPECT_EQ(9.0f, At<float>(list, r0 + 52));
    EXPECT_EQ(103.5f, At<float>(list, r0 + 56));
    EXPECT_EQ(3.0f, At<float>(list, r0 + 60));
    // The second record: angle a of a quarter turn, scale code 0.
    const size_t r1 = r0 + 48 + 16;
    EXPECT_NEAR(-1.0f, At<float>(list, r1 + 18), 1e-6f);  // up y
    EXPECT_NEAR(-1.0f, At<float>(list, r1 + 34), 1e-6f);  // forward z
    EXPECT_EQ(0.0078125f, At<float>(list, r1 + 38));
    // No collision files: the outline's two points at ground level, the
    // second ending the run; no layers, no portals.
    ASSERT_EQ(4u + 2 * 24u, p.subs[1].second.size());
    EXPECT_EQ(99.5f, At<float>(p.subs[1].second, 4));
    EXPECT_EQ((uint32_t)PROP_POINT_RUN_END, At<uint32_t>(p.subs[1].second, 4 + 24 + 16));
    EXPECT_EQ(0u, At<uint32_t>(p.subs[2].second, 0));
    EXPECT_EQ(0u, At<uint32_t>(p.subs[3].second, 0));

    MapProps* props = PropsImport(WORLD, (uint32_t)bloated.size(), bloated.data(), names.c_str(), false);
    ASSERT_TRUE(props);
    EXPECT_EQ(2u, PropsGetCount(props));
    EXPECT_EQ(1u, PropsFindIndex(props, 77));
    EXPECT_EQ(PROPS_NO_INDEX, PropsFindIndex(props, 78));
    EXPECT_EQ(nullptr, PropsGetModelName(props, 0));
    // Radius 0 stored and no model read yet: placed with 200.
    EXPECT_EQ(200.0f, PropsGetRadiusForTest(props, 1));
    std::vector<SightPropRecord> placements;
    PropsExportPlacements(props, &placements);
    ASSERT_EQ(2u, placements.size());
    EXPECT_EQ(L"rock.mdl", placements[1].model);
    EXPECT_EQ(77, placements[1].id);
    EXPECT_EQ(PROP_FLAG_HAS_ID, placements[1].flags);
    EXPECT_EQ(-1, placements[0].id);
    EXPECT_EQ(L"bark.dds", std::wstring(props->propArray[0]->textureName));
    EXPECT_EQ(nullptr, props->propArray[1]->textureName);
    PropsDestroy(props);

    // A version-18 bloated chunk reads alike; the bloat of a chunk without
    // props still writes the three collision sub-chunks, and no tag 6.
    bloated[4] = 18;
    props = PropsImport(WORLD, (uint32_t)bloated.size(), bloated.data(), names.c_str(), false);
    ASSERT_TRUE(props);
    PropsDestroy(props);
    auto empty = Bloat(Stripped(17, {}, {}), names);
    Parsed e = Parse(empty);
    ASSERT_EQ(6u, e.subs.size());
    EXPECT_EQ(4u, e.subs[4].first);
    props = PropsImport(WORLD, (uint32_t)empty.size(), empty.data(), nullptr, false);
    ASSERT_TRUE(props);
    EXPECT_EQ(0u, PropsGetCount(props));
    PropsDestroy(props);
}

// Bloated chunks with one fault each are refused whole.
// The largest heap request seen by the watch.
size_t s_largestRequest = 0;

TEST(Props, FaultyChunksAreRefused) {
    std::wstring names = Names({L"tree.mdl"});
    auto         good = Bloat(Stripped(17, {{0, 10, 20, 0, {0, 0, 0}, 10, 0, {{1, 1}}}}, {{5, 0}}), names);
    ASSERT_FALSE(good.empty());
    const size_t outlineCount = 5 + 5 + 2 + 47, ids = good.size() - 5 - 11;
    ASSERT_EQ(4u, good[ids]);
    struct Case {
        const char*                               what;
        std::function<void(std::vector<uint8_t>*)> spoil;
    };
    const Case cases[] = {
        {"wrong magic", [](std::vector<uint8_t>* c) { (*c)[0] ^= 1; }},
        {"version 16", [](std::vector<uint8_t>* c) { (*c)[4] = 16; }},
        {"cut in a record", [](std::vector<uint8_t>* c) { c->resize(30); }},
        {"outline past the end",
         [&](std::vector<uint8_t>* c) { (*c)[outlineCount] = 200; }},
        {"name index past the list", [](std::vector<uint8_t>* c) { (*c)[12] = 1; }},
        {"identifier of a missing prop", [&](std::vector<uint8_t>* c) { (*c)[ids + 9] = 3; }},
        {"tag 6 head not 0",
         [&](std::vector<uint8_t>* c) {
             c->resize(c->size() - 5);
             Bytes t;
             t.Sub(6, Bytes().U8(1).U16(0)).U8(255).U32(0);
             c->insert(c->end(), t.b.begin(), t.b.end());
         }},
        {"tag 6 pairs past the end",
         [&](std::vector<uint8_t>* c) {
             c->resize(c->size() - 5);
             Bytes t;
             t.U8(6).U32(7).U8(0).U16(3).U16(0).U16(0).U8(255).U32(0);
             c->insert(c->end(), t.b.begin(), t.b.end());
         }},
        {"no end tag", [](std::vector<uint8_t>* c) { c->resize(c->size() - 5); }},
    };
    MapProps* props = PropsImport(WORLD, (uint32_t)good.size(), good.data(), names.c_str(), false);
    ASSERT_TRUE(props);
    PropsDestroy(props);
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.spoil(&bad);
        EXPECT_EQ(nullptr, PropsImport(WORLD, (uint32_t)bad.size(), bad.data(), names.c_str(), false)) << c.what;
    }
    // The stripped form: a short outline or a name index past the list fails
    // the bloat and leaves the output as it was.
    auto            stripped = Stripped(17, {{0, 10, 20, 0, {0, 0, 0}, 10, 0, {{1, 1}}}}, {});
    TArray<uint8_t> out;
    out.Add(0xAB);
    auto cut = stripped;
    cut.resize(5 + 1 + 2 + 20 + 2);
    EXPECT_FALSE(PropsBloat((uint32_t)cut.size(), cut.data(), names.c_str(), nullptr, &out));
    auto badName = stripped;
    badName[8] = 1;
    EXPECT_FALSE(PropsBloat((uint32_t)badName.size(), badName.data(), names.c_str(), nullptr, &out));
    EXPECT_EQ(1u, out.Count());
    // A count of props the chunk has no room for fails before the output
    // grows for them.
    auto counted = stripped;
    counted[6] = counted[7] = 0xFF;
    s_largestRequest = 0;
    MemSetWatchForTest([](size_t bytes) { s_largestRequest = std::max(s_largestRequest, bytes); });
    EXPECT_FALSE(PropsBloat((uint32_t)counted.size(), counted.data(), names.c_str(), nullptr, &out));
    MemSetWatchForTest(nullptr);
    EXPECT_EQ(1u, out.Count());
    EXPECT_LT(s_largestRequest, (size_t)0xFFFF * PR_BLOATED_RECORD) << "room asked for 65535 records";
}

// A model file of the archive carrying a collision stream: its path points
// and its radius records.
void WriteModelCollision(uint32_t fileId, const std::vector<PropModelPoint>& points, float radius) {
    HRiff            riff = RiffCreate(MODEL_RIFF_TYPE);
    TArray<uint8_t>* paths = RiffChunkBeginWrite(riff, MODEL_CHUNK_COLLISION_PATHS);
    uint32_t         head[2] = {MODEL_COLLISION_PATHS_VERSION, (uint32_t)points.size()};
    paths->Append((const uint8_t*)head, 8);
    paths->Append((const uint8_t*)points.data(), (uint32_t)(points.size() * sizeof(PropModelPoint)));
    RiffChunkEndWrite(riff, MODEL_CHUNK_COLLISION_PATHS);
    TArray<uint8_t>*    cylinders = RiffChunkBeginWrite(riff, MODEL_CHUNK_CYLINDERS);
    uint32_t            cylHead[2] = {MODEL_COLLISION_RECORD_VERSION, 2};
    ModelCylinderRecord records[2] = {{3, 99, 0, 0}, {0, radius, 0, 0}};
    cylinders->Append((const uint8_t*)cylHead, 8);
    cylinders->Append((const uint8_t*)records, sizeof(records));
    RiffChunkEndWrite(riff, MODEL_CHUNK_CYLINDERS);
    TArray<uint8_t> bytes;
    RiffSerialize(riff, &bytes);
    HandleClose(riff);
    grfix::WriteStream(fileId, MODEL_STREAM_COLLISION, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    grfix::WriteStream(fileId, 0, {1, 2, 3, 4});
}

TEST(Props, CollisionOutlinesOfTwoPropsOfOneModel) {
    // Layer 1: the middle point 1.9 off its line goes; layer 2: at 2.0 all
    // three stay; layer 0: a portal edge from the first point to the next.
    WriteModelCollision(FILE_PROP_MODEL,
                        {{1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 10, 1.9f, 0}, {1, 2, 0, 0, 20, 0, 0},
                         {2, 0, 0, 0, 0, 0, -5}, {2, 0, 0, 0, 10, 2.0f, -5}, {2, 2, 0, 0, 20, 0, -5},
                         {0, 0, 1, 2, 0, 0, 0}, {0, 2, 0, 0, 5, 0, 0}},
                        30);
    std::wstring names = Names({grfix::PseudoPath(FILE_PROP_MODEL)});
    // Both at angle 0 (forward (0, 1, 0)); x 100.5 and 101.5 round to the
    // even neighbours; the third prop has no collision: its outline only.
    auto bloated = Bloat(Stripped(17,
                                  {{0, 100.5f, 7, 0.25f, {0, 0, 0}, 128, 0, {}},
                                   {0, 101.5f, 7, 0, {0, 0, 0}, 128, 0, {}},
                                   {0, 50, 50, 0, {0, 0, 0}, 128, PROP_FLAG_NO_COLLISION, {{1, 0}, {0, 1}}}},
                                  {}),
                         names);
    ASSERT_FALSE(bloated.empty());
    MapProps* props = PropsImport(WORLD, (uint32_t)bloated.size(), bloated.data(), names.c_str(), true);
    ASSERT_TRUE(props);
    const float s = 1.00390625f;
    EXPECT_EQ(30 * s, PropsGetRadiusForTest(props, 0));

    uint32_t        count = 0;
    const uint16_t* layers = PropsGetLayerProps(props, &count);
    ASSERT_EQ(5u, count);
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 0, 1, 1}), std::vector<uint16_t>(layers, layers + count));

    TArray<PropCollisionPoint> points;
    TArray<MathVec2>           portals;
    PropsGetCollision(props, &points, &portals);
    // Ground first: each prop's two portal-run points, then the outline.
    ASSERT_EQ(6u + 10u, points.Count());
    EXPECT_EQ(100.0f, points[0].x);
    EXPECT_EQ(0.25f, points[0].z);
    EXPECT_EQ((uint32_t)PROP_POINT_PORTAL, points[0].flags);
    EXPECT_EQ(1u, points[0].portalLayer);
    EXPECT_EQ(2u, points[0].portalLink);
    EXPECT_EQ(102.0f, points[2].x);
    EXPECT_EQ(2u, points[2].portalLayer);
    EXPECT_EQ(4u, points[2].portalLink);
    EXPECT_EQ(51.0f, points[4].x);
    EXPECT_EQ((uint32_t)PROP_POINT_RUN_END, points[5].flags);
    // Layered: per prop two points on its first layer, three on its second.
    const uint32_t expectLayers[10] = {1, 1, 2, 2, 2, 3, 3, 4, 4, 4};
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(expectLayers[i], points[6 + i].layer) << i;
    EXPECT_EQ((float)MathFloatToInt(100.5f + s * 20), points[6 + 1].x);
    EXPECT_EQ(7.0f, points[6 + 1].y);
    EXPECT_EQ(MathFloatToInt(7 + s * 2.0f), (int32_t)points[6 + 3].y);
    ASSERT_EQ(4u, portals.Count());
    EXPECT_EQ(100.0f, portals[0].x);
    EXPECT_EQ((float)MathFloatToInt(100.5f + 5 * s), portals[1].x);
    PropsDestroy(props);

    // A plain load keeps none of it.
    props = PropsImport(WORLD, (uint32_t)bloated.size(), bloated.data(), names.c_str(), false);
    ASSERT_TRUE(props);
    PropsGetLayerProps(props, &count);
    EXPECT_EQ(0u, count);
    PropsDestroy(props);
}

TEST(Props, AModelMissingFromTheArchiveFailsTheBloat) {
    grfix::TestArchive();
    maptest::LogCapture log;
    std::wstring        names = Names({grfix::PseudoPath(FILE_PROP_ABSENT)});
    TArray<uint8_t>     out;
    auto                stripped = Stripped(17, {{0, 1, 2, 3, {0, 0, 0}, 128, 0, {}}}, {});
    EXPECT_FALSE(PropsBloat((uint32_t)stripped.size(), stripped.data(), names.c_str(), nullptr, &out));
    EXPECT_EQ(0u, out.Count());
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Prop FileExists: 00006e02"));
}

TEST(Props, RunsLoseOnlyPointsCloseToTheirLine) {
    struct Case {
        const char* what;
        float       offset;
        uint8_t     flagsA, flagsB, layerB;
        uint32_t    kept;
    };
    const Case cases[] = {
        {"1.9 off the line", 1.9f, 0, 0, 1, 2},
        {"2.0 off the line", 2.0f, 0, 0, 1, 3},
        {"on the line but the run's end", 0, 0, PROP_POINT_RUN_END, 1, 3},
        {"on the line but another layer", 0, 0, 0, 2, 3},
        {"after a point with flag 0x01", 0, 0x01, 0x01, 1, 3},
    };
    for (const Case& c : cases) {
        PropModelPoint run[3] = {{1, c.flagsA, 0, 0, 0, 0, 0},
                                 {c.layerB, c.flagsB, 0, 0, 10, c.offset, 0},
                                 {1, c.flagsA, 0, 0, 20, 0, 0}};
        TArray<PropModelPoint> out;
        PropsSimplifyRun(run, 3, &out);
        EXPECT_EQ(c.kept, out.Count()) << c.what;
    }
    // Several in a row go while they stay close to the line from the first.
    PropModelPoint         line[5] = {{1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 5, 1, 0}, {1, 0, 0, 0, 10, -1, 0},
                                      {1, 0, 0, 0, 15, 0.5f, 0}, {1, 0, 0, 0, 20, 0, 0}};
    TArray<PropModelPoint> out;
    PropsSimplifyRun(line, 5, &out);
    ASSERT_EQ(2u, out.Count());
    EXPECT_EQ(20.0f, out[1].x);
}

// One prop's fade on a clock of 1/16-second steps.
TEST(Props, ABlockingPropHoldsThenFadesAndReturns) {
    float o = 1.0f, t = 1.5f;
    auto  run = [&](bool blocked, int steps) {
        for (int i = 0; i < steps; ++i)
            IProps::PropFadeStep(blocked, 0.0625f, &o, &t);
    };
    run(true, 23);
    EXPECT_EQ(1.0f, o);
    run(true, 1);
    EXPECT_EQ(0.0f, t);
    EXPECT_EQ(1.0f, o);
    run(true, 3);
    EXPECT_EQ(0.625f, o);
    run(true, 4);  // 1.9375 s in all: at the floor
    EXPECT_EQ(0.2f, o);
    run(false, 7);
    EXPECT_EQ(0.2f, o);
    EXPECT_EQ(0.4375f, t);
    run(false, 1);
    EXPECT_EQ(0.5f, t);
    run(false, 2);
    EXPECT_NEAR(0.7f, o, 1e-6f);
    EXPECT_EQ(0.5f, t);
    run(false, 2);
    EXPECT_EQ(1.0f, o);
    EXPECT_EQ(1.5f, t);
}

// A prop far enough: placed, seen or not by the range; one spanning cells
// listed once; an always-visible one on both lists once.
TEST(Props, GatheringListsEachVisiblePropOnce) {
    MapVisSetAllVisible();
    for (uint32_t detail : {0u, 2u}) {
        PropsSetDetail(detail);
        MapProps* props = PropsCreate(WORLD);
        IProps::PropAdd(props, L"a", {0, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1, 3000, 0);
        IProps::PropAdd(props, L"a", {0, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1, 0, PROP_FLAG_ALWAYS_VISIBLE);
        IProps::PropAdd(props, L"b", {0, 11000, 0}, {0, 1, 0}, {0, 0, -1}, 1, 10, 0);
        IProps::PropAdd(props, L"b", {-11000, -11000, 0}, {0, 1, 0}, {0, 0, -1}, 1, 10, 0);
        PropsSetView(props, {0, -12000, -500}, {0, -11900, 0}, 1e9f);
        TArray<uint32_t> main, reflection;
        PropsGetVisible(props, false, &main);
        PropsGetVisible(props, true, &reflection);
        // With detail 1 the range is 21504 (14 cells): the prop 23000 away is
        // out; detail 2 is capped at 36864.
        std::vector<uint32_t> seen(main.begin(), main.end());
        std::sort(seen.begin(), seen.end());
        if (detail == 0)
            EXPECT_EQ((std::vector<uint32_t>{0, 1, 3}), seen);
        else
            EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3}), seen);
        EXPECT_EQ(1u, main[main.Count() - 1]);
        EXPECT_EQ(1u, reflection[reflection.Count() - 1]);
        EXPECT_EQ(main.Count(), reflection.Count());
        PropsDestroy(props);
    }
    PropsSetDetail(1);
}

TEST(Props, CylinderRayTests) {
    MapProps* props = PropsCreate(WORLD);
    IProps::PropAdd(props, L"a", {100, 0, 0}, {0, 1, 0}, {0, 0, -1}, 2, 0, 0);
    PropsSetModelCylinderForTest(props, 0, 10, 50, 0);  // radius 20, z from -100 to 0
    struct Case {
        const char* what;
        MathVec3    start, dir;
        float       dist;
        bool        hit;
        float       after;
    };
    const Case cases[] = {
        {"through the middle", {0, 0, -50}, {1, 0, 0}, 500, true, 80},
        {"too short", {0, 0, -50}, {1, 0, 0}, 0.05f, false, 0.05f},
        {"above the top", {0, 0, -150}, {1, 0, 0}, 500, false, 500},
        {"below the foot", {0, 0, 10}, {1, 0, 0}, 500, false, 500},
        {"beside it", {0, 30, -50}, {1, 0, 0}, 500, false, 500},
    };
    for (const Case& c : cases) {
        float dist = c.dist;
        EXPECT_EQ(c.hit, PropsIntersectCylinder(props, 0, c.start, c.dir, &dist)) << c.what;
        EXPECT_NEAR(c.after, dist, 1e-3f) << c.what;
    }
    PropsDestroy(props);
}

// A camera whose eye sits on its target has no direction: the fade test is
// left out with a log line, nothing asserts. A model named by a plain path
// is never loaded.
TEST(Props, AViewWithoutDirectionSkipsTheFadeTest) {
    maptest::LogCapture log;
    MapVisSetAllVisible();
    MapProps* props = PropsCreate(WORLD);
    IProps::PropAdd(props, L"a", {0, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1, 0, PROP_FLAG_ALWAYS_VISIBLE);
    PropsSetModelCylinderForTest(props, 0, 50, 300, 0);
    PropsSetView(props, {5, 5, -100}, {5, 5, -100}, 1e9f);
    TArray<HGrModel> models;
    EXPECT_EQ(1u, PropsRender(props, false, 0.1f, 1, &models, nullptr));
    float o, t;
    PropsGetFade(props, 0, &o, &t);
    EXPECT_EQ(1.0f, o);
    EXPECT_NE(std::wstring::npos, log.Joined().find(L"Props: uVec=(0,0,0)"));
    // The model's name is no archive file: refused once, not tried again.
    EXPECT_EQ(1u, PropsRender(props, false, 0.1f, 2, &models, nullptr));
    uint32_t refused = 0;
    for (const std::wstring& line : maptest::LogCapture::Lines())
        refused += line.find(L"not an archive file") != std::wstring::npos;
    EXPECT_EQ(1u, refused);
    PropsDestroy(props);
}

// Props with the cube-map flag ask the map for the sample nearest to them
// when their model is made; the others do not ask.
std::vector<MathVec3> s_cubeAsked;
HGrTextureCube        NoCube(const MathVec3& point) {
    s_cubeAsked.push_back(point);
    return nullptr;
}

TEST(Props, OnlyCubeMappedPropsAskForTheNearestSample) {
    maptest::LogCapture log;
    MapVisSetAllVisible();
    PropsSetCubeMapProc(NoCube);
    wchar_t name[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(0x7A0C, 0, name);
    MapProps* props = PropsCreate(WORLD);
    IProps::PropAdd(props, name, {10, 20, 30}, {0, 1, 0}, {0, 0, -1}, 1, 0,
                    PROP_FLAG_ALWAYS_VISIBLE | PROP_FLAG_CUBE_MAP);
    IProps::PropAdd(props, name, {40, 50, 60}, {0, 1, 0}, {0, 0, -1}, 1, 0, PROP_FLAG_ALWAYS_VISIBLE);
    PropsSetView(props, {0, -500, -100}, {0, 0, 0}, 1e9f);
    TArray<HGrModel> models;
    PropsRender(props, false, 0.1f, 1, &models, nullptr);
    ASSERT_EQ(1u, s_cubeAsked.size());
    EXPECT_EQ(10.0f, s_cubeAsked[0].x);
    EXPECT_EQ(30.0f, s_cubeAsked[0].z);
    PropsDestroy(props);
    PropsSetCubeMapProc(nullptr);
}

}  // namespace
