// The "Terrain" chunk: the map writer's client map and its stripped twin,
// the bloat between them, and one corrupt variant per failure.
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/map/services/MapData.h"
#include "engine/map/MapRows.h"
#include "../MapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ITerrain;
using namespace maptest;

namespace {

// The terrain chunk of a fixture at a stage.
std::vector<uint8_t> TerrainChunk(const std::vector<uint8_t>& file, uint32_t stage) {
    // The chunk's bytes belong to the riff and are valid between lock and unlock, so they are
    // copied into the result before the chunk is unlocked and the handle closed. The caller can
    // then edit or truncate its own copy.
    HRiff                riff = RiffCreateFromData(0, (uint32_t)file.size(), file.data());
    uint32_t             bytes = 0;
    uint32_t             id = MapChunkId(MAP_KIND_TERRAIN, 0, stage);
    const uint8_t*       data = (const uint8_t*)RiffChunkLock(riff, id, &bytes);
    std::vector<uint8_t> out(data, data + bytes);
    RiffChunkUnlock(riff, id);
    HandleClose(riff);
    return out;
}

// Loads a whole file as a client map. The name t.map ends up in the log lines that a refused file
// produces, so tests that compare the log depend on it. The result is null for a corrupt map;
// otherwise the caller releases it with MapDataDestroy.
MapData* Load(const std::vector<uint8_t>& bytes) {
    MsProgress progress;
    return MapDataLoad(MAP_TYPE_CLIENT, L"t.map", (uint32_t)bytes.size(), bytes.data(), &progress);
}

TEST(TerrainImport, ClientMapLoadsWithEdgesTablesAndTextures) {
    MapData* map = Load(Fixture("client.map"));
    ASSERT_NE(nullptr, map);
    Terrain* t = map->terrain;
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(64u, t->dims.x);
    // A tile is 96 units wide, so 64 tiles span 6144 units, and a rectangle centred on zero starts
    // at -3072.
    EXPECT_EQ(-3072.0f, t->mapRect.x0);
    CTileMap<float>& h = t->mapMgr.heightMap;
    // The height map has one more vertex than tiles on each axis, 65 x 65 here, while a chunk
    // stores 32 x 32 heights. The last column and row have no stored sample of their own and
    // repeat their neighbour at 63; the far corner repeats (63, 63).
    EXPECT_EQ(h.At(63, 5), h.At(64, 5));
    EXPECT_EQ(h.At(5, 63), h.At(5, 64));
    EXPECT_EQ(h.At(63, 63), h.At(64, 64));
    // Guards the three equalities above: a map left flat or zero would satisfy them too.
    EXPECT_NE(h.At(0, 0), h.At(40, 40));
    EXPECT_EQ(2u, t->mapMgr.GetTileCount());
    EXPECT_EQ(0x45u, t->mapMgr.tileSurface[1]);
    EXPECT_EQ(0x45u, TerrainGetSurface(t, 0, 0));  // tile 1 at the origin
    EXPECT_EQ(8u, t->update.viewChunks);
    // The list is two names, each closed by a null, and one more null that ends the list: 10 + 10
    // + 1 = 21 characters. The explicit length is needed because a plain string compare would stop
    // after the first name.
    EXPECT_EQ(std::wstring(L"tile0.dat\0tile1.dat\0", 21), std::wstring(t->tex.TileTextures(), 21));
    const float shiny[4] = {4, 3, 1, 2};
    EXPECT_EQ(0, memcmp(shiny, t->tex.Shiny(), 16));
    EXPECT_EQ(10, t->mapMgr.tileFlagMap[1 * 16 + 2]);  // row 1 of block 0 is stored bytes 8 .. 15
    EXPECT_EQ(10, t->mapMgr.tileFlagMap[1 * 16 + 10]);  // and of block 1 beside it
    // Chunk 3 of the 2 x 2 chunks is the one at (1, 1), whose tiles are 32 to 63.
    HeightRange range = t->mapMgr.chunkHeightRange[3];
    float lo = INFINITY;
    // Runs to 64 inclusive because a chunk's height range covers its far border vertices as well,
    // 33 x 33 samples. Stopping at 63 could miss the minimum when it lies on the shared edge.
    for (uint32_t y = 32; y <= 64; ++y)
        for (uint32_t x = 32; x <= 64; ++x)
            lo = h.At(x, y) < lo ? h.At(x, y) : lo;
    EXPECT_EQ(lo, range.min);
    MapDataDestroy(map);
}

TEST(TerrainImport, BloatOfTheStrippedTwinGivesTheClientMap) {
    std::vector<uint8_t> stripped = Fixture("stripped.map");
    TArray<uint8_t>      out;
    std::vector<float>   reports;
    // The callback is a captureless lambda, so the vector it appends to travels through the user
    // value as an integer. The vector is declared before the progress object and therefore
    // outlives it.
    MsProgress progress([](uintptr_t user, float f) { ((std::vector<float>*)user)->push_back(f); },
                        (uintptr_t)&reports);
    // Bloat turns the stripped file into a complete file at the bloated stage, which then goes
    // through the same loader as the client map. The two results can be compared field by field.
    ASSERT_TRUE(MapDataBloat(L"s.map", (uint32_t)stripped.size(), stripped.data(), MAP_TYPE_CLIENT,
                             MAP_STAGE_BLOATED, &progress, &out, nullptr, 0));
    MapData* bloated = MapDataLoad(MAP_TYPE_CLIENT, L"s.map", out.Count(), out.Ptr(), &progress);
    MapData* client = Load(Fixture("client.map"));
    ASSERT_NE(nullptr, bloated);
    ASSERT_NE(nullptr, client);
    Terrain *a = bloated->terrain, *b = client->terrain;
    // Heights and tiles must match exactly at all 65 x 65 positions, borders included. Intensities
    // are recomputed during the bloat, so for them the largest difference is collected and judged
    // once after the loops.
    int maxDiff = 0;
    for (uint32_t y = 0; y <= 64; ++y) {
        for (uint32_t x = 0; x <= 64; ++x) {
            ASSERT_EQ(b->mapMgr.heightMap.At(x, y), a->mapMgr.heightMap.At(x, y)) << x << "," << y;
            ASSERT_EQ(b->mapMgr.tileMap.At(x, y), a->mapMgr.tileMap.At(x, y));
            int d = abs((int)a->mapMgr.intensityMap.At(x, y) - (int)b->mapMgr.intensityMap.At(x, y));
            maxDiff = d > maxDiff ? d : maxDiff;
        }
    }
    EXPECT_LE(maxDiff, 2);  // table square roots against exact ones
    EXPECT_EQ(b->mapMgr.tileFlagMap.Count(), a->mapMgr.tileFlagMap.Count());
    EXPECT_EQ(0, memcmp(b->mapMgr.tileFlagMap.Ptr(), a->mapMgr.tileFlagMap.Ptr(), a->mapMgr.tileFlagMap.Count()));
    EXPECT_EQ(b->tex.SunElevation(), a->tex.SunElevation());
    EXPECT_EQ(b->tex.Ambient(), a->tex.Ambient());
    ASSERT_EQ(b->mapMgr.shadowData.m_shadowData.Count(), a->mapMgr.shadowData.m_shadowData.Count());
    EXPECT_EQ(0, memcmp(a->mapMgr.shadowData.records[2].block, b->mapMgr.shadowData.records[2].block, 128));
    MapDataDestroy(bloated);
    MapDataDestroy(client);
}

// Calls the terrain's import and bloat directly, without the map around them, so the progress
// values are the sums of the terrain's own steps. They need not come to 1: the import adds up to
// 1.04 and the bloat to 0.92. The tolerance absorbs the rounding of adding floats.
TEST(TerrainImport, ProgressOfTheStepsAddsUp) {
    std::vector<uint8_t> bloated = TerrainChunk(Fixture("client.map"), MAP_STAGE_BLOATED);
    MapParams            params;
    // The terrain import compares its dims with this rectangle: 6144 / 96 = 64 tiles on each axis,
    // the size of both fixtures.
    MapParamsInit(&params, 6144, 6144);
    MsProgress progress;
    Terrain*   t = TerrainDataImport(params, params.flags, (uint32_t)bloated.size(), bloated.data(), L"", &progress);
    ASSERT_NE(nullptr, t);
    EXPECT_NEAR(1.04f, progress.Value(), 1e-5);
    TerrainDestroy(t);

    std::vector<uint8_t> stripped = TerrainChunk(Fixture("stripped.map"), MAP_STAGE_STRIP);
    // The state carries the map's parameters into the bloat and brings back what it learned: the
    // terrain's dims and the byte offset of the heights in the output. The parameters have to be
    // set before the call.
    MapBloatState        state = {};
    state.params = params;
    TArray<uint8_t> out;
    MsProgress      bloat;
    ASSERT_TRUE(TerrainDataBloat(&state, (uint32_t)stripped.size(), stripped.data(), &bloat, &out));
    EXPECT_NEAR(0.92f, bloat.Value(), 1e-5);
    EXPECT_EQ(64u, state.terrainDims[0]);
    Terrain* back = TerrainDataImport(params, params.flags, out.Count(), out.Ptr(), L"", &bloat);
    ASSERT_NE(nullptr, back);
    float first, last;
    // Heights are stored chunk by chunk, 32 x 32 floats in row order. The last height of the first
    // chunk is therefore number 31 * 32 + 31 = 1023 and must land on vertex (31, 31). If the
    // offset were wrong, or the rows ran across the whole map, one of the two checks would fail.
    // The floats are copied out because the offset need not be aligned.
    memcpy(&first, out.Ptr() + state.heightOffset, 4);
    memcpy(&last, out.Ptr() + state.heightOffset + 4 * 1023, 4);
    EXPECT_EQ(back->mapMgr.heightMap.At(0, 0), first);
    EXPECT_EQ(back->mapMgr.heightMap.At(31, 31), last);
    TerrainDestroy(back);
}

// The sun's elevation is stored as one byte. Code 0 is the horizon and code 254 is a right angle,
// pi / 2; code 255 lies outside the range. The bloat accepts all three codes and passes them on,
// and it is the import of the bloated chunk that refuses 255.
TEST(TerrainImport, PackedWordAndAngleRules) {
    std::vector<uint8_t> stripped = TerrainChunk(Fixture("stripped.map"), MAP_STAGE_STRIP);
    MapParams            params;
    MapParamsInit(&params, 6144, 6144);
    struct Case {
        const char* name;
        uint8_t     angle;
        bool        imports;
        float       elevation;
    };
    const Case cases[] = {
        {"code 254", 254, true, 1.5707964f},
        {"code 255", 255, false, 0},
        {"code 0", 0, true, 0},
    };
    for (const Case& c : cases) {
        // Each case patches a fresh copy and uses a fresh state and output, so nothing from one
        // code reaches the next.
        std::vector<uint8_t> chunk = stripped;
        chunk[13] = c.angle;  // header 8, tag 1, word 4
        MapBloatState state = {};
        state.params = params;
        TArray<uint8_t> out;
        MsProgress      progress;
        ASSERT_TRUE(TerrainDataBloat(&state, (uint32_t)chunk.size(), chunk.data(), &progress, &out)) << c.name;
        Terrain* t = TerrainDataImport(params, 0, out.Count(), out.Ptr(), L"", &progress);
        // The comparison does not stop the test, so the pointer is tested again before it is used;
        // the refused code leaves nothing to destroy.
        EXPECT_EQ(c.imports, t != nullptr) << c.name;
        if (t) {
            EXPECT_EQ(c.elevation, t->tex.SunElevation()) << c.name;
            TerrainDestroy(t);
        }
    }
    // Dims bytes: 0 gives 32 tiles; the word must match the map's rectangle.
    std::vector<uint8_t> chunk = stripped;
    // These are the upper two bytes of the packed word at bytes 9 to 12, one per axis. With both
    // at zero the terrain shrinks from 64 x 64 tiles to 32 x 32.
    chunk[11] = 0;
    chunk[12] = 0;
    MapBloatState state = {};
    // 3072 / 96 = 32 tiles, so the rectangle agrees with the patched dims and the bloat gets past
    // that comparison. The dims are written to the state before the failure, which is why they can
    // still be read afterwards.
    MapParamsInit(&state.params, 3072, 3072);
    TArray<uint8_t> out;
    MsProgress      progress;
    EXPECT_FALSE(TerrainDataBloat(&state, (uint32_t)chunk.size(), chunk.data(), &progress, &out));
    EXPECT_EQ(32u, state.terrainDims[0]);  // read, then the heights of 1 chunk ran out
}

TEST(TerrainImport, LevelGroundUnderAFortyDegreeSunIs251) {
    // Equal heights mean no slope anywhere, so the result must be the same at the corner, index 0,
    // as inside the chunk at index 555, which is row 17, column 11.
    std::vector<float> heights(32 * 32, -50.0f);
    TArray<uint8_t>    out;
    float              e = 40 * 3.14159265f / 180;
    // The sun vector has unit length and lies in the x-z plane: its z part is the sine of the
    // elevation, so 40 degrees gives about 0.64.
    TerrainComputeIntensity({32, 32}, {cosf(e), 0, sinf(e)}, heights.data(), &out);
    ASSERT_EQ(1024u, out.Count());
    EXPECT_EQ(251, out[0]);
    EXPECT_EQ(251, out[555]);

    MapData* map = Load(Fixture("client.map"));
    Terrain* t = map->terrain;
    TArray<uint8_t> before;
    // Saves the intensities of a 10 x 10 patch and zeroes them in the same pass. Without the
    // zeroing, an update that wrote nothing would still compare equal.
    for (uint32_t y = 10; y < 20; ++y)
        for (uint32_t x = 10; x < 20; ++x)
            before.Add(t->mapMgr.intensityMap.At(x, y)), t->mapMgr.intensityMap.At(x, y) = 0;
    TerrainUpdateIntensity(t, {10, 10, 20, 20});
    int maxDiff = 0;
    for (uint32_t i = 0; i < before.Count(); ++i) {
        // Undoes the order of the saving loops, where x ran fastest: value 37 belongs to x = 17, y
        // = 13.
        int d = abs((int)before[i] - (int)t->mapMgr.intensityMap.At(10 + i % 10, 10 + i / 10));
        maxDiff = d > maxDiff ? d : maxDiff;
    }
    EXPECT_LE(maxDiff, 2);
    MapDataDestroy(map);
}

// The client map's bloated terrain chunk (64 x 64) with other parameters:
// the record's body starts at byte 13 (header 8, tag 1, length 4).
std::vector<uint8_t> WithParams(uint32_t x, uint32_t y, float range, size_t keep = SIZE_MAX) {
    std::vector<uint8_t> chunk = TerrainChunk(Fixture("client.map"), MAP_STAGE_BLOATED);
    // The x and y dims and the view range are consecutive four-byte values at 13, 17 and 21. These
    // offsets are not multiples of four, so the values are copied in as bytes.
    memcpy(chunk.data() + 13, &x, 4);
    memcpy(chunk.data() + 17, &y, 4);
    memcpy(chunk.data() + 21, &range, 4);
    // The minimum lets keep shorten the chunk but not lengthen it, and the default leaves it
    // whole. Keeping 39 bytes cuts exactly behind the parameter record, so nothing is left for the
    // data that follows it.
    chunk.resize(std::min(keep, chunk.size()));
    return chunk;
}

// Dims, rectangle, view range and the bytes behind them are checked before
// anything is built: a refused chunk ends in the parameters step (its
// progress stops at 0.14) with a line saying why.
TEST(TerrainImport, ParametersAreCheckedBeforeTheTerrainIsBuilt) {
    MapParams map;
    MapParamsInit(&map, 6144, 6144);
    MapParams wide = map;
    // The width becomes 12288 while the height stays 6144, so 64 x 64 tiles still fit on one axis
    // and the mismatch is in x alone.
    wide.x0 = -6144, wide.x1 = 6144;
    // 4096 tiles of 96 units fill this rectangle exactly. Dims and rectangle then agree, and the
    // chunk can fail only for the bytes it lacks.
    MapParams largest = {0, 0, 4096 * 96.0f, 4096 * 96.0f, map.flags, {0, 0, 0, 0}};
    // Not-a-number compares false with any bound, so a check written as "below the minimum or
    // above the maximum" would let it through. It needs a case of its own beside the infinite one.
    const float nan = std::nanf("");
    // The cases refer to the maps above instead of copying them, so those must stay unchanged
    // while the loop runs. The first width, 196672, is 3 * 65536 + 64: cut to 16 bits it would
    // pass for a plausible 64. The last range is one chunk over the limit: 63 * 3072 + 3072 =
    // 196608.
    struct Case {
        const char*          name;
        const MapParams&     params;
        std::vector<uint8_t> chunk;
        const wchar_t*       line;
    } const cases[] = {
        {"39 bytes declaring 196672 x 64", map, WithParams(196672, 64, 0, 39), L"Terrain: bad dims 196672 x 64"},
        {"a side over 4096", map, WithParams(4128, 32, 0), L"Terrain: bad dims 4128 x 32"},
        {"4096 x 4096 with nothing behind", largest, WithParams(4096, 4096, 0, 39),
         L"Terrain: dims 4096 x 4096 need more than the chunk's 0 bytes"},
        {"a map twice as wide", wide, WithParams(64, 64, 0), L"Terrain: dims 64 x 64 do not match the map's 12288 x 6144"},
        {"view range 1e30", map, WithParams(64, 64, 1e30f), L"Terrain: bad view range "},
        {"view range infinite", map, WithParams(64, 64, INFINITY), L"Terrain: bad view range "},
        {"view range not a number", map, WithParams(64, 64, nan), L"Terrain: bad view range "},
        {"view range over the largest", map, WithParams(64, 64, TERRAIN_MAX_VIEW_RANGE + 3072),
         L"Terrain: bad view range 196608 "},
    };
    for (const Case& c : cases) {
        LogCapture log;
        MsProgress progress;
        Terrain*   t = TerrainDataImport(c.params, 0, (uint32_t)c.chunk.size(), c.chunk.data(), L"", &progress);
        EXPECT_EQ(nullptr, t) << c.name;
        EXPECT_NEAR(0.14f, progress.Value(), 1e-5) << c.name;
        // Searches for a part of the log, because some expected lines stop before the printed
        // range, whose text for infinity and not-a-number is left open.
        EXPECT_NE(std::wstring::npos, log.Joined().find(c.line)) << c.name << ": " << log.Joined();
    }
    // The largest range loads: 63 chunks.
    std::vector<uint8_t> chunk = WithParams(64, 64, TERRAIN_MAX_VIEW_RANGE);
    MsProgress           progress;
    Terrain*             t = TerrainDataImport(map, 0, (uint32_t)chunk.size(), chunk.data(), L"", &progress);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(63u, t->update.viewChunks);
    TerrainDestroy(t);
}

// A map whose rectangle is wider than its terrain is corrupt: it never loads
// to answer altitudes off the terrain's samples.
TEST(TerrainImport, AMapWiderThanItsTerrainIsRefused) {
    MapFile file;
    file.Set(MAP_KIND_HEADER, Header())
        .Set(MAP_KIND_PARAMS, Params(-6144, -3072, 6144, 3072, 0x3000000))
        .Set(MAP_KIND_TERRAIN, WithParams(64, 64, 0));
    std::vector<uint8_t> bytes = file.Bytes();
    LogCapture           log;
    EXPECT_EQ(nullptr, Load(bytes));
    // The lines run from the cause outwards: the terrain's reason, the import's failure, then the
    // map naming the chunk. The comparison is exact, so an added or reordered message fails here.
    EXPECT_EQ(L"Terrain: dims 64 x 64 do not match the map's 12288 x 6144\nTerrain: Failed to import data.\n"
              L"Map 't.map' corrupt chunk 'Terrain Bloated Data'\n",
              log.Joined());
}

TEST(TerrainImport, CorruptVariantsAreReportedNotAsserted) {
    // A stripped file is expected to fail while it is bloated and the others while they are
    // loaded, so the flag selects the call as well as the kind of chunk named in the log. Import
    // adds a line of its own before the map's; the terrain's bloat does not. The files with bad
    // parameters or a bad header are refused without a terrain line.
    struct Case {
        const char*  file;
        bool         stripped;
        std::wstring lines;
    };
    const std::wstring terrainBloat = L"Map 's.map' corrupt chunk 'Terrain Stripped Data'\n";
    const std::wstring terrainLoad = L"Terrain: Failed to import data.\nMap 's.map' corrupt chunk 'Terrain Bloated Data'\n";
    const Case cases[] = {
        {"bad-dims.map", true, terrainBloat},
        {"bad-word-bits.map", true, terrainBloat},
        {"bad-word-dist.map", true, terrainBloat},
        {"bad-width0.map", true, terrainBloat},
        {"bad-huffman-w.map", true, terrainBloat},
        {"bad-oversubscribed.map", true, terrainBloat},
        {"bad-symbols.map", true, terrainBloat},
        {"bad-heights-short.map", true, terrainBloat},
        {"bad-shadows.map", true, terrainBloat},
        {"bad-tile-ids.map", false, terrainLoad},
        {"bad-counts.map", false, terrainLoad},
        {"bad-shadow-records.map", false, terrainLoad},
        {"bad-rect-part.map", false, L"Map 's.map' corrupt chunk 'Map Parameters Bloated Data'\n"},
        {"bad-rect-large.map", false, L"Map 's.map' corrupt chunk 'Map Parameters Bloated Data'\n"},
        {"bad-header.map", false,
         L"Map incorrect header version (found 2, expected 3)\nMap 's.map' corrupt chunk 'Header Bloated Data'\n"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Fixture(c.file);
        LogCapture           log;
        MsProgress           progress;
        if (c.stripped) {
            TArray<uint8_t> out;
            EXPECT_FALSE(MapDataBloat(L"s.map", (uint32_t)bytes.size(), bytes.data(), MAP_TYPE_CLIENT,
                                      MAP_STAGE_BLOATED, &progress, &out, nullptr, 0))
                << c.file;
            // A failed bloat must hand back no partial file.
            EXPECT_EQ(0u, out.Count()) << c.file;
        } else {
            EXPECT_EQ(nullptr, MapDataLoad(MAP_TYPE_CLIENT, L"s.map", (uint32_t)bytes.size(), bytes.data(), &progress))
                << c.file;
        }
        EXPECT_EQ(c.lines, log.Joined()) << c.file;
    }
}

}  // namespace
