// The chunk table's roads: load failures with their lines and the reverse
// destroy order, creates for absent kinds, bloat, dependency lists.
#include "engine/map/services/MapData.h"
#include "MapTestSupport.h"

#include "TestChild.h"
#include "base/rtl/File.h"

#include <gtest/gtest.h>

#include <string>

using namespace maptest;

namespace {

// The smallest client map the tests load: header and parameters, with the other kinds absent so
// that loading has to create them. Tests add or damage chunks on top of it.
MapFile GoodClientFile() {
    MapFile file;
    file.Set(MAP_KIND_HEADER, Header()).Set(MAP_KIND_PARAMS, Params(-3072, -3072, 3072, 3072, 0x3000000));
    return file;
}

// Rows whose operations note what the roads call on them.
std::wstring g_calls;
// Replaces create and destroy in the shared chunk table for as long as the object lives, so it
// must outlive the map calls it observes. The lambdas capture nothing, as plain function pointers
// require, and therefore write to a global string.
struct RecordingRows {
    RecordingRows(std::initializer_list<uint32_t> kinds) {
        for (uint32_t kind : kinds) {
            MapChunkInfo* row = MapChunkInfoForTest(kind);
            // The copy is taken before the row is patched. Naming a kind twice would save an
            // already patched row and restore that one last, so the kinds in the list must be
            // distinct.
            m_saved.push_back(*row);
            row->create = [](float, float, uint32_t, uint32_t, MsProgress*, MapData*) { g_calls += L"create;"; };
            row->destroy = [](uint32_t, MapData*) { g_calls += L"destroy;"; };
        }
        g_calls.clear();
    }
    // A saved row carries its own id, which is enough to find its place in the table again.
    ~RecordingRows() {
        for (const MapChunkInfo& row : m_saved)
            *MapChunkInfoForTest(row.id) = row;
    }
    std::vector<MapChunkInfo> m_saved;
};

// Calls are recorded with the kind's name: the rows share one procedure, so
// the name comes from the row the road is on. The road calls rows in list
// order; a per-kind tag is kept in the saved order instead.
std::vector<std::wstring> DestroyOrderOnTerrainFailure() {
    // A lambda without captures can still reach a static local. Being static, the list outlives
    // the call and has to be cleared at the start of the next one.
    static std::vector<std::wstring> order;
    order.clear();
    static MapChunkInfo saved[MAP_KINDS];
    for (uint32_t kind = 0; kind < MAP_KINDS; ++kind)
        saved[kind] = *MapChunkInfoForTest(kind);
// Each expansion is a separate lambda with the kind fixed in it, so every patched row gets a
// procedure that knows its own name.
#define RECORD(kind)                                                                                   \
    MapChunkInfoForTest(kind)->destroy = [](uint32_t, MapData*) {                                      \
        order.push_back(MapChunkInfoForTest(kind)->name);                                              \
    };
    RECORD(MAP_KIND_PROPS)
    RECORD(MAP_KIND_ZONES)
    RECORD(MAP_KIND_COLLISION)
    RECORD(MAP_KIND_CUBEMAP)
    RECORD(MAP_KIND_WATER)
#undef RECORD
    MapChunkInfoForTest(MAP_KIND_TERRAIN)->load = [](uint32_t, const wchar_t*, uint32_t, uint32_t, const void*,
                                                     const wchar_t*, MsProgress*, MapData*) { return false; };
    MapFile file = GoodClientFile();
    // The content is irrelevant because the patched load returns false. The chunk just has to be
    // present, since an absent kind would be created instead of loaded.
    file.Set(MAP_KIND_TERRAIN, {1, 2, 3});
    std::vector<uint8_t> bytes = file.Bytes();
    MsProgress           progress;
    // EXPECT and not ASSERT: the function returns a value, which ASSERT does not allow, and the
    // table must be restored below even when the check fails.
    EXPECT_EQ(nullptr, MapDataLoad(MAP_TYPE_CLIENT, L"t.map", (uint32_t)bytes.size(), bytes.data(), &progress));
    for (uint32_t kind = 0; kind < MAP_KINDS; ++kind)
        *MapChunkInfoForTest(kind) = saved[kind];
    return order;
}

TEST(MapData, LoadFailuresLogTheChunkAndGiveNull) {
    // 260 characters is MAX_PATH on Windows. A name of that length is refused, and the log line
    // still has to print it whole.
    std::wstring longName(260, L'a');
    struct Case {
        const char*          name;
        std::vector<uint8_t> bytes;
        std::wstring         lines;
    };
    MapFile noHeader;
    noHeader.Set(MAP_KIND_PARAMS, Params(0, 0, 3072, 3072, 0));
    MapFile oldHeader;
    oldHeader.Set(MAP_KIND_HEADER, Header(2));
    MapFile shortHeader;
    shortHeader.Set(MAP_KIND_HEADER, {0x24, 0x11, 0x87});
    MapFile badParams;
    // Six bytes are far too few: the bloat test below finds 41 in a whole parameters chunk.
    badParams.Set(MAP_KIND_HEADER, Header()).Set(MAP_KIND_PARAMS, {1, 2, 3, 4, 5, 6});
    MapFile longDep = GoodClientFile();
    longDep.Set(MAP_KIND_PROPS, Deps({L"a.dat", longName}), MAP_STAGE_BLOATED, MAP_CHUNK_DEPENDENCIES);
    MapFile badSignature = GoodClientFile();
    std::vector<uint8_t> wrongDeps = Deps({L"x"});
    // The signature is stored low byte first, so flipping the lowest bit of byte 0 turns 29939830
    // into the 29939831 of the expected message.
    wrongDeps[0] ^= 1;
    badSignature.Set(MAP_KIND_ZONES, wrongDeps, MAP_STAGE_BLOATED, MAP_CHUNK_DEPENDENCIES);
    MapFile serverRiff(1);
    serverRiff.Set(MAP_KIND_PARAMS, Params(0, 0, 3072, 3072, 0));
    const Case cases[] = {
        {"no header", noHeader.Bytes(), L"Map '0x001234' missing chunk 'Header Bloated Data'\n"},
        {"header version 2", oldHeader.Bytes(),
         L"Map incorrect header version (found 2, expected 3)\nMap '0x001234' corrupt chunk 'Header Bloated Data'\n"},
        {"short header", shortHeader.Bytes(), L"Map '0x001234' corrupt chunk 'Header Bloated Data'\n"},
        {"bad parameters", badParams.Bytes(), L"Map '0x001234' corrupt chunk 'Map Parameters Bloated Data'\n"},
        {"long dependency name", longDep.Bytes(),
         L"MapPath: Invalid filename '" + longName +
             L"'\nMap '0x001234' corrupt chunk 'Props Bloated Dependencies'\n"},
        {"dependency signature", badSignature.Bytes(),
         L"MapPath: Invalid signature (expected 29939830, found 29939831)\n"
         L"Map '0x001234' corrupt chunk 'Zones Bloated Dependencies'\n"},
        {"not a map container", {'f', 'f', 'c', 'v', 2}, L"Map '0x001234' is not a valid riff type\n"},
        {"type 1 container without header", serverRiff.Bytes(),
         L"Map '0x001234' missing chunk 'Header Bloated Data'\n"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        MsProgress progress;
        // A name made by Pseudo is logged as a six-digit hexadecimal id, hence '0x001234' in the
        // expected lines; a plain name such as s.map is logged as it is.
        EXPECT_EQ(nullptr, MapDataLoad(MAP_TYPE_CLIENT, Pseudo(0x1234).c_str(), (uint32_t)c.bytes.size(),
                                       c.bytes.data(), &progress))
            << c.name;
        // The whole log is compared, so order counts: the reader's detail comes first, then the
        // line that names the map and chunk.
        EXPECT_EQ(c.lines, log.Joined()) << c.name;
        // Levels of progress opened during the load must be closed on the failing paths too, which
        // brings the depth back to 1.
        EXPECT_EQ(1u, progress.Depth()) << c.name;
    }
}

TEST(MapData, AFailedKindDestroysTheKindsBeforeItLastFirst) {
    // Water is recorded as well but missing here, because the load stops at terrain before
    // reaching it. Terrain, the kind that failed, is not recorded at all.
    const std::vector<std::wstring> expect = {L"CubeMap", L"Collision", L"Zones", L"Props"};
    EXPECT_EQ(expect, DestroyOrderOnTerrainFailure());
}

TEST(MapData, AbsentKindsAreCreatedAndDestroyedWithTheMap) {
    RecordingRows rows({MAP_KIND_WATER, MAP_KIND_LIGHT});
    std::vector<uint8_t> bytes = GoodClientFile().Bytes();
    std::vector<float>   reports;
    // The callback cannot capture, so the vector travels as the user value. It is declared before
    // progress and so outlives it.
    MsProgress progress([](uintptr_t user, float f) { ((std::vector<float>*)user)->push_back(f); },
                        (uintptr_t)&reports);
    LogCapture log;
    MapData*   map = MapDataLoad(MAP_TYPE_CLIENT, L"t.map", (uint32_t)bytes.size(), bytes.data(), &progress);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(L"create;create;", g_calls);
    // Absent kinds such as water and light are no error and log nothing, unlike a missing header.
    EXPECT_EQ(L"", log.Joined());
    EXPECT_EQ(19u, reports.size());
    EXPECT_FLOAT_EQ(1.0f, reports.back());
    EXPECT_EQ(-3072.0f, map->params.x0);
    EXPECT_EQ(1u, MapMissionGetStartCount(&map->mission, 0));  // created: the file has no "Mission"
    MapDataDestroy(map);
    EXPECT_EQ(L"create;create;destroy;destroy;", g_calls);
}

TEST(MapData, DefaultMapHasTheDefaultRectangleAndMission) {
    MsProgress progress;
    // No file is involved here. The resulting rectangle is centred on the origin, from -3072 to
    // 3072 on both axes.
    MapData*   map = MapDataCreate(MAP_TYPE_CLIENT, MAP_DEFAULT_DIMS, MAP_DEFAULT_DIMS, &progress);
    EXPECT_EQ(-3072.0f, map->params.x0);
    EXPECT_EQ(-3072.0f, map->params.y0);
    EXPECT_EQ(3072.0f, map->params.x1);
    EXPECT_EQ(3072.0f, map->params.y1);
    EXPECT_EQ(0x3000020u, map->params.flags);
    MathVec3 eye, target;
    MapMissionGetView(&map->mission, &eye, &target);
    EXPECT_EQ(-7000.0f, eye.z);
    EXPECT_EQ(1.0f, target.y);
    EXPECT_EQ(~0u, map->renderFlags);
    MapDataDestroy(map);
}

// Turns w1 with a user value of 5 into w1.5. The result lies in the caller's buffer, so nothing
// has to be freed.
const wchar_t* Translate(const wchar_t* name, uint32_t capacity, wchar_t* buffer, uintptr_t user) {
    StrPrintf(buffer, capacity, L"%s.%u", name, (uint32_t)user);
    return buffer;
}

TEST(MapData, BloatCopiesKindsWithoutAStepAndSkipsAbsentOnes) {
    MapFile stripped(3);
    stripped.Set(MAP_KIND_HEADER, Header(), MAP_STAGE_STRIP)
        .Set(MAP_KIND_PARAMS, Params(-3072, -3072, 3072, 3072, 0x3000000), MAP_STAGE_STRIP)
        .Set(MAP_KIND_WATER, {9, 8, 7}, MAP_STAGE_STRIP)
        .Set(MAP_KIND_WATER, Deps({L"w1", L"w2"}), MAP_STAGE_STRIP, MAP_CHUNK_DEPENDENCIES);
    std::vector<uint8_t> bytes = stripped.Bytes();
    TArray<uint8_t>      out;
    // A marker byte already in the output shows that the bloat appends. From here on the new
    // container starts at out.Ptr() + 1 and is one byte shorter than the array.
    out.Add(0xEE);
    MsProgress progress;
    ASSERT_TRUE(MapDataBloat(L"s.map", (uint32_t)bytes.size(), bytes.data(), MAP_TYPE_CLIENT, MAP_STAGE_BLOATED,
                             &progress, &out, Translate, 5));
    EXPECT_EQ(0xEE, out[0]);
    HRiff       riff = RiffCreateFromData(0, out.Count() - 1, out.Ptr() + 1);
    uint32_t    n = 0;
    const void* water = RiffChunkLock(riff, MapChunkId(MAP_KIND_WATER, 0, MAP_STAGE_BLOATED), &n);
    ASSERT_EQ(3u, n);
    // Water has no conversion step, so its three bytes must arrive unchanged under the bloated
    // stage's id.
    EXPECT_EQ(0, memcmp(water, "\x09\x08\x07", 3));
    RiffChunkUnlock(riff, MapChunkId(MAP_KIND_WATER, 0, MAP_STAGE_BLOATED));
    const void* deps = RiffChunkLock(riff, MapChunkId(MAP_KIND_WATER, 1, MAP_STAGE_BLOATED), &n);
    // The second argument of MapChunkId selects the dependency list. Its names have passed through
    // Translate, so the expected chunk is built from the translated ones.
    std::vector<uint8_t> expectDeps = Deps({L"w1.5", L"w2.5"});
    ASSERT_EQ(expectDeps.size(), n);
    EXPECT_EQ(0, memcmp(deps, expectDeps.data(), n));
    RiffChunkUnlock(riff, MapChunkId(MAP_KIND_WATER, 1, MAP_STAGE_BLOATED));
    // A kind absent from the source stays absent in the output: the lock gives null, not an empty
    // chunk.
    EXPECT_EQ(nullptr, RiffChunkLock(riff, MapChunkId(MAP_KIND_LIGHT, 0, MAP_STAGE_BLOATED), &n));
    const void* params = RiffChunkLock(riff, MapChunkId(MAP_KIND_PARAMS, 0, MAP_STAGE_BLOATED), &n);
    EXPECT_EQ(41u, n);
    (void)params;
    RiffChunkUnlock(riff, MapChunkId(MAP_KIND_PARAMS, 0, MAP_STAGE_BLOATED));
    HandleClose(riff);

    // The result loads; absent kinds are created.
    RecordingRows rows({MAP_KIND_LIGHT});
    MapData*      map = MapDataLoad(MAP_TYPE_CLIENT, L"s.map", out.Count() - 1, out.Ptr() + 1, &progress);
    ASSERT_NE(nullptr, map);
    // One create, for light, which the bloat left out. The rows object lives to the end of the
    // test, so the destroy below still reaches the recording procedure.
    EXPECT_EQ(L"create;", g_calls);
    MapDataDestroy(map);

    // A stripped file without a header writes nothing.
    MapFile headless(3);
    headless.Set(MAP_KIND_PARAMS, Params(-3072, -3072, 3072, 3072, 0), MAP_STAGE_STRIP);
    bytes = headless.Bytes();
    LogCapture log;
    out.SetCount(0);
    // The missing header must be noticed before anything is appended, as the emptied output is
    // expected to stay empty. The log names the source stage, Stripped, and not the target stage.
    EXPECT_FALSE(MapDataBloat(L"s.map", (uint32_t)bytes.size(), bytes.data(), MAP_TYPE_CLIENT, MAP_STAGE_BLOATED,
                              &progress, &out, nullptr, 0));
    EXPECT_EQ(0u, out.Count());
    EXPECT_EQ(L"Map 's.map' missing chunk 'Header Stripped Data'\n", log.Joined());
}

TEST(MapData, DependencyListsReadAndWrite) {
    std::vector<uint8_t> bytes = Deps({L"one", L"two"});
    bytes.push_back('x');  // a tail without a terminator is ignored
    TArray<wchar_t> list;
    list.Add(L'z');
    ASSERT_TRUE(MapPath((uint32_t)bytes.size(), bytes.data(), &list));
    // Reading appends right behind the z, so it merges with the first name into zone. The explicit
    // length 9 is needed because the text contains zeros, which would otherwise end the string
    // after zone.
    EXPECT_EQ(std::wstring(L"zone\0two\0", 9), std::wstring(list.Ptr(), list.Count()));
    // The writer gets no count, so an extra zero after the last terminator marks the end of the
    // list. The pointer passed below skips the z.
    list.Add(0);
    TArray<uint8_t> out;
    MapPathWrite(list.Ptr() + 1, &out);
    std::vector<uint8_t> expect = Deps({L"one", L"two"});
    EXPECT_EQ(expect, std::vector<uint8_t>(out.begin(), out.end()));

    struct Case {
        std::vector<uint8_t> bytes;
        std::wstring         line;
    };
    std::vector<uint8_t> oldSignature = Deps({L"a"});
    // A second signature value that is accepted without a log line, as its case below expects.
    oldSignature[0] = 0x24, oldSignature[1] = 0x11, oldSignature[2] = 0x98, oldSignature[3] = 0x76;
    std::vector<uint8_t> version2 = Deps({L"a"});
    // Byte 4 follows the four signature bytes and is the low byte of the version.
    version2[4] = 2;
    std::vector<uint8_t> empty = Deps({L"a", L""});
    const Case cases[] = {
        {{1, 2, 3, 4}, L"MapPath: Invalid size\n"},
        {version2, L"MapPath: Invalid version (found 2, expected 1)\n"},
        {empty, L"MapPath: Invalid filename ''\n"},
        {oldSignature, L""},
        {Deps({}), L""},
    };
    for (const Case& c : cases) {
        LogCapture      log;
        TArray<wchar_t> names;
        names.Add(L'q');
        // An empty expected line doubles as the expectation of success, so a case needs no
        // separate result.
        EXPECT_EQ(c.line.empty(), MapPath((uint32_t)c.bytes.size(), c.bytes.data(), &names));
        EXPECT_EQ(c.line, log.Joined());
        EXPECT_EQ(L'q', names[0]);  // a failure restores the list
        if (!c.line.empty()) {
            // In the case with an empty second name, the valid a before it must not remain in the
            // list either.
            EXPECT_EQ(1u, names.Count());
        }
    }
}

// The DISABLED_ prefix keeps this out of normal runs, and MisuseIsAnAssertion refers to it by
// name. An edit map may be bloated to the raw stage alone, so asking for the stripped stage trips
// the assertion.
TEST(MapDataChild, DISABLED_BloatEditMapToStripped) {
    std::vector<uint8_t> bytes = GoodClientFile().Bytes();
    TArray<uint8_t>      out;
    MsProgress           progress;
    MapDataBloat(L"e.map", (uint32_t)bytes.size(), bytes.data(), MAP_TYPE_EDIT, MAP_STAGE_STRIP, &progress, &out,
                 nullptr, 0);
}
TEST(MapDataChild, DISABLED_KindBeyondTheTable) { MapChunkId(1u << 24, 0, 0); }

TEST(MapData, MisuseIsAnAssertion) {
    // The first string is the full test name and the second the text of the asserted condition, so
    // renaming a test or rewording a condition means changing it here too.
    const TestAssertCase cases[] = {
        {"MapDataChild.DISABLED_BloatEditMapToStripped", "mapType != MAP_TYPE_EDIT || mapStage == MAP_STAGE_RAW"},
        {"MapDataChild.DISABLED_KindBeyondTheTable", "baseId < (1 << TYPE_SHIFT)"},
    };
    TestExpectAssertions(cases);
}

}  // namespace
