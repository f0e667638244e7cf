// The ground's textures on a recording graphics table: shadow colour and
// corner order, the light passes and the DXT5 light image, the blend and its
// variants, the high-detail layers and the atlas, the install budget and the
// validate-once rule, tile files bloated once, and a whole 2 x 2-chunk map
// textured by its tasks.
#include "engine/map/terrain/TrnAmatData.h"
#include "engine/map/terrain/TrnGraphics.h"
#include "engine/map/terrain/TrnTerrain.h"
#include "base/rtl/Log.h"
#include "base/services/Riff.h"
#include "engine/gr/GrImage.h"
#include "TestChild.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace ITerrain;

namespace {

// What the recording table remembers of one handle. The meaning of layers and size depends on
// kind: size is the side of a texture, the colour of a colour texture, the byte count of an image
// or program, or the number of passes.
struct FakeObject {
    std::string kind;
    uint32_t    layers;
    int32_t     size;
    // Only the pointer is kept, so tests compare which image was used by address and not by
    // content.
    const void* image = nullptr;  // a material image's bytes
    std::string vertex = {};      // a program material's vertex program per pass
};
// Live handles, each entry removed by Close. Reading with operator[] adds an empty entry for an
// unknown handle, which would then count as left open; use find or count when the handle may be
// gone.
std::map<void*, FakeObject> g_objects;
// What ValidateMaterial returns; 0 stands for a device that refuses the material.
uint32_t                    g_validateAnswer = 1;
uint32_t                    g_validateCalls = 0;
std::vector<uint32_t>       g_copies;  // x, y of each copy into a texture

// The address of a one-byte allocation is the handle, so two live objects cannot share one.
void* Make(const char* kind, uint32_t layers = 0, int32_t size = 0) {
    void* handle = new char;
    g_objects[handle] = {kind, layers, size};
    return handle;
}
HGrGeoset GeosetCreate(uint32_t, uint32_t, const void*, uint32_t, const uint16_t*) { return (HGrGeoset)Make("geoset"); }
void      GeosetSetIndices(HGrGeoset, uint32_t, uint16_t* indices, uint32_t) { MemFree(indices); }
HGrModel  ModelCreate(HGrGeoset, HGrMaterial) { return (HGrModel)Make("model"); }
void      ModelSetGeometry(HGrModel, HGrGeoset) {}
void      ModelSetMaterial(HGrModel, HGrMaterial) {}
// Null and unknown handles are passed over. A second close finds no entry and so deletes nothing
// twice.
void      Close(void* handle) {
    auto it = g_objects.find(handle);
    if (it != g_objects.end()) {
        delete (char*)handle;
        g_objects.erase(it);
    }
}
bool       Interactive() { return true; }
// The device capability bits that the terrain reads through Caps. Recording restores this value
// for each test; InstallOnce overwrites it.
uint32_t   g_caps = 0xC08200;
uint32_t   Caps() { return g_caps; }
// The terrain must hand over real image bits, since it is here that a missing light or colour
// image would show.
HGrTexture TextureCreate(ImgBits bits, uint32_t, uint32_t size, uint32_t, uint32_t) {
    EXPECT_NE(nullptr, bits);
    return (HGrTexture)Make("texture", 0, (int32_t)size);
}
// Both sides of the atlas are packed into the one size field, the width in the upper 16 bits.
HGrTexture TextureCreateBlank(uint32_t, const uint32_t dims[2], uint32_t, uint32_t) {
    return (HGrTexture)Make("atlas", 0, (int32_t)(dims[0] << 16 | dims[1]));
}
void TextureCopy(HGrTexture, const uint32_t point[2], HGrTexture) {
    // Each copy appends two numbers, so the number of copies is half the size of the vector.
    g_copies.push_back(point[0]);
    g_copies.push_back(point[1]);
}
HGrMaterial MaterialCreate(uint32_t layerCount, const HGrTexture*, const uint32_t*, const uint32_t*, const int32_t*,
                           uint32_t sortOrder) {
    EXPECT_EQ(1u, sortOrder);
    return (HGrMaterial)Make("material", layerCount);
}
// The count lets tests see whether the terrain remembers an answer or asks again.
uint32_t ValidateMaterial(HGrMaterial) {
    ++g_validateCalls;
    return g_validateAnswer;
}

// Each material records its form in its kind and its texture count in its
// layers; a material of programs or passes its pass count in its size.
HGrMaterial MaterialCreateFromData(uint32_t bytes, const void* data, uint32_t count, const HGrTexture* textures,
                                   uint32_t) {
    // A null texture would leave a layer of the material unbound, so every slot is checked, not
    // just the count.
    for (uint32_t k = 0; k < count; ++k)
        EXPECT_NE(nullptr, textures[k]) << k;
    HGrMaterial material = (HGrMaterial)Make("data", count, (int32_t)bytes);
    g_objects[material].image = data;
    return material;
}
// The first four bytes of Direct3D shader code are its version token, whose upper half tells
// vertex programs (0xFFFE) from pixel programs (0xFFFF). It is copied out because data has no
// alignment promise.
HGrMaterialProgram ProgramCreate(uint32_t kind, uint32_t bytes, const void* data) {
    uint32_t version;
    memcpy(&version, data, 4);
    EXPECT_EQ(kind ? 0xFFFE0101u : 0xFFFF0101u, version) << "programs of version 1.1 of their kind";
    HGrMaterialProgram program = (HGrMaterialProgram)Make(kind ? "vertex program" : "program", 0, (int32_t)bytes);
    g_objects[program].image = data;
    return program;
}
HGrMaterial MaterialCreatePrograms(uint32_t passes, const HGrMaterialProgram* programs,
                                   const HGrMaterialProgram* vertex, const uint32_t* counts, const uint32_t*,
                                   const HGrTexture* textures, const uint32_t*, const int32_t*, uint32_t flags,
                                   uint32_t sortOrder) {
    EXPECT_EQ(0x1000400u, flags);
    EXPECT_EQ(1u, sortOrder);
    uint32_t    n = 0;
    std::string vertexForm;
    // counts holds the textures of each pass, and textures is one flat list over all passes, so
    // the sum n is the length of that list.
    for (uint32_t p = 0; p < passes; ++p) {
        EXPECT_EQ("program", g_objects[(void*)programs[p]].kind);
        n += counts[p];
        // The vertex array may be null as a whole, or hold null for a single pass; both mean that
        // the pass has no vertex program.
        const FakeObject* v = vertex && vertex[p] ? &g_objects[(void*)vertex[p]] : nullptr;
        if (v) {
            EXPECT_EQ("vertex program", v->kind);
        }
        // Adds one word per pass. Two passes of which only the second has the shiny program give
        // "-shiny".
        vertexForm += !v ? "-" : v->image == TRN_VS_SHINY ? "shiny" : v->image == TRN_VS_REFLECT ? "reflect" : "?";
    }
    for (uint32_t k = 0; k < n; ++k)
        EXPECT_NE(nullptr, textures[k]) << k;
    HGrMaterial material = (HGrMaterial)Make("programs", n, (int32_t)passes);
    g_objects[material].vertex = vertexForm;
    return material;
}
// Records the stages as layers and the passes as size, so that the texture counts of all material
// forms can be compared through the same field.
HGrMaterial MaterialCreatePasses(uint32_t passes, const uint32_t*, const uint32_t*, uint32_t stages, const uint32_t*,
                                 const HGrTexture*, const uint32_t*, const uint32_t*, const uint32_t*, const int32_t*,
                                 uint32_t flags, uint32_t sortOrder) {
    EXPECT_EQ(0x1000000u, flags);
    EXPECT_EQ(1u, sortOrder);
    return (HGrMaterial)Make("passes", stages, (int32_t)passes);
}
// The colour is kept in the signed size field; cast it back to uint32_t before comparing.
HGrTexture TextureCreateColor(uint32_t color) { return (HGrTexture)Make("colour", 0, (int32_t)color); }
HGrTexture TextureLoad(const wchar_t*) { return (HGrTexture)Make("loaded"); }
HGrTexture CubeNearest(float, float, float) { return (HGrTexture)Make("cube"); }
std::map<std::string, std::vector<float>> g_constants;
// A later value for the same name replaces the earlier one, so the map shows the state a shader
// would see last.
void SetConstant(const char* name, const float value[4]) { g_constants[name].assign(value, value + 4); }

// The entries are positional and must stay in the field order of TerrainGraphics.
const TerrainGraphics s_recording = {GeosetCreate, GeosetSetIndices,   ModelCreate, ModelSetGeometry,
                                     ModelSetMaterial, Close,          Interactive, Caps,
                                     TextureCreate, TextureCreateBlank, TextureCopy, MaterialCreate,
                                     ValidateMaterial, MaterialCreateFromData, ProgramCreate,
                                     MaterialCreatePrograms, MaterialCreatePasses, TextureCreateColor, TextureLoad,
                                     CubeNearest, SetConstant};

// Installs the table and resets the recorded state that tests share. It does not clear g_objects,
// so the last test's check for open handles also covers the tests run before it. Create it before
// the terrain and destroy the terrain while it lives, or handles would not be closed through this
// table.
struct Recording {
    Recording() {
        TerrainSetGraphicsForTest(&s_recording);
        g_validateAnswer = 1;
        g_validateCalls = 0;
        g_caps = 0xC08200;
        g_copies.clear();
        g_constants.clear();
    }
    ~Recording() { TerrainSetGraphicsForTest(nullptr); }
};

// The log lines written while it lives.
struct LogLines {
    // The queue is opened here, so a LogLines has to exist before the call whose messages it is to
    // count.
    LogLines() : queue(LogQueueOpen(0)) {}
    ~LogLines() { LogQueueClose(queue); }
    // Drains the queue into lines and then searches everything gathered so far. Several counts
    // with different texts therefore work on the same messages, though the queue can be read only
    // once.
    uint32_t Count(const wchar_t* part) {
        uint32_t       severity;
        const wchar_t* line;
        while ((line = LogQueueRead(queue, &severity)) != nullptr)
            lines.push_back(line);
        uint32_t n = 0;
        for (const std::wstring& l : lines)
            n += l.find(part) != std::wstring::npos;
        return n;
    }
    LogQueue*                 queue;
    std::vector<std::wstring> lines;
};

// A 2 x 2-chunk terrain with one tile type.
Terrain* SmallTerrain() { return TerrainCreate({0, 0, 2 * 3072, 2 * 3072}, 0); }

// Sets up a chunk by hand for tests that drive the texture steps without the update tasks. Both
// level fields get the same value, so the steps and the install work at that level.
Chunk* UseChunk(Terrain* t, Coord coord, int32_t level) {
    Chunk* c = t->chunkMgr.Acquire(coord);
    c->coord = coord;
    c->appliedTexLevel = c->texLevel = level;
    return c;
}

// Runs the texture steps of a task with a large budget until it reaches phase.
void RunTo(Terrain* t, Task* task, uint32_t phase) {
    // Each step moves the task on by itself, from shadow (1) through light (2), blend (3) and mip
    // levels (4) to the install (5). The cap keeps a step that makes no progress from hanging the
    // run. An ASSERT here leaves only this helper, so the calling test continues after a failure.
    for (int i = 0; i < 1000 && task->phase < phase; ++i) {
        // The budget is refilled for every step, so metering cannot refuse one here.
        int64_t budget = 100000;
        switch (task->phase) {
            case 1: ASSERT_TRUE(t->tex.ShadowStep(t, task, &budget)); break;
            case 2: ASSERT_TRUE(t->tex.LightStep(t, task, &budget)); break;
            case 3: ASSERT_TRUE(t->tex.BlendStep(t, task, &budget)); break;
            case 4: ASSERT_TRUE(t->tex.BlendMipsStep(t, task, &budget)); break;
            default: FAIL() << task->phase;
        }
    }
    ASSERT_EQ(phase, task->phase);
}

// A DDS file of a 256 x 256 DXT3 image (one level) whose lower-left quadrant
// is red and the rest blue, all opaque.
std::vector<uint8_t> RawTile(uint32_t side = 256) {
    // DXT3 stores 4 x 4 pixels in 16 bytes: 8 of alpha, two 16-bit colours and 4 bytes of colour
    // indices. A side of 256 makes 64 blocks.
    ImgBits  bits = GrImageAlloc(GR_FORMAT_DXT3, {side, side}, 1, nullptr);
    uint32_t across = side / 4;
    for (uint32_t by = 0; by < across; ++by)
        for (uint32_t bx = 0; bx < across; ++bx) {
            uint8_t* b = bits[0] + (by * across + bx) * 16;
            memset(b, 0xff, 8);
            // Rows count from the top, so the lower half begins at by = across / 2. The colours
            // are pure red and pure blue in 5:6:5 form.
            uint16_t c = bx < across / 2 && by >= across / 2 ? 0xf800 : 0x001f;
            memcpy(b + 8, &c, 2);
            // With both colours equal and all indices 0, every pixel of the block decodes to
            // exactly that colour.
            memcpy(b + 10, &c, 2);
            memset(b + 12, 0, 4);
        }
    TArray<uint8_t> file;
    GrImageEncode(&file, L"dds", bits, nullptr, GR_FORMAT_DXT3, {side, side}, 1);
    // The encoded file is an array of its own, so the image can go before the bytes are copied
    // out.
    GrImageFree(bits);
    return std::vector<uint8_t>(file.Ptr(), file.Ptr() + file.Count());
}

// A scratch file in a folder of its own, which goes with the test run.
std::wstring TempPath(const wchar_t* name) {
    const std::wstring wide(name);
    // The name is narrowed character by character, so it has to be plain ASCII.
    const std::string  dir = TestTempDir(std::string(wide.begin(), wide.end()).c_str());
    return std::wstring(dir.begin(), dir.end()) + L"\\" + wide;
}

void WriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    // Binary mode matters on Windows, where text mode would turn every 0x0a byte into two bytes.
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

std::vector<uint8_t> ReadFile(const std::wstring& path) {
    // A file that cannot be opened gives an empty vector, which then fails the comparison with the
    // expected bytes.
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(TrnTex, ShadowColourQualityAndCornerOrder) {
    Recording rec;
    Terrain*  t = SmallTerrain();
    struct {
        uint32_t bgr;
        uint16_t packed;
    } colours[] = {
        {0xffffff, 5 << 11 | 9 << 5 | 5},                               // white becomes (38, 38, 38)
        {0x0a141e, ((10 * 31 + 128) / 255) << 11 | ((20 * 63 + 128) / 255) << 5 | (30 * 31 + 128) / 255},
        {0x000000, 0},
    };
    // Each channel is rounded to its 5 or 6 bits, with the highest byte of the value going to the
    // top five. For 0x0a141e, (10 * 31 + 128) / 255 = 1, (20 * 63 + 128) / 255 = 5 and (30 * 31 +
    // 128) / 255 = 4.
    for (auto& c : colours) {
        t->tex.SetShadowColorRgb(t, c.bgr);
        // The packed colour fills both halves of the word, which makes the two end colours of a
        // DXT colour block equal.
        EXPECT_EQ((uint32_t)c.packed | (uint32_t)c.packed << 16, t->tex.ShadowColorWord()) << std::hex << c.bgr;
    }
    t->tex.SetQuality(3);
    EXPECT_EQ(0x2180u, TexLayerFlags());
    // TexLayerFlags takes no terrain, so the quality outlives the one it was set through. Leave it
    // at 2, which later tests expect.
    t->tex.SetQuality(2);
    EXPECT_EQ(0x180u, TexLayerFlags());

    // Types 3, 1, 1, 0 at P00, P10, P01, P11 sort to corners 3, 1, 2, 0.
    const uint8_t types[4] = {3, 1, 0, 2};
    t->mapMgr.SetTileTypes(4, types);
    // Chunk (1, 0) starts at cell 32, so its cell (0, 0) has its corners at columns 32 and 33 of
    // the tile map. The map holds indices into types, not the types themselves.
    Chunk* c = UseChunk(t, {1, 0}, 0);
    t->mapMgr.tileMap.At(32, 0) = 0, t->mapMgr.tileMap.At(33, 0) = 1;
    t->mapMgr.tileMap.At(32, 1) = 1, t->mapMgr.tileMap.At(33, 1) = 2;
    t->tex.SortTileTypes(t, c);
    // Two bits per place, lowest type first: corner 3 (type 0), then corners 1 and 2, whose equal
    // types keep their order, then corner 0 (type 3). The byte is 0x27.
    EXPECT_EQ(3 | 1 << 2 | 2 << 4 | 0 << 6, t->tex.CellOrder(0, 0));
    EXPECT_EQ(0xE4, t->tex.CellOrder(5, 5));  // four equal corners keep their order
    TerrainDestroy(t);
}

TEST(TrnTex, LightPassesAndTheLightImage) {
    Recording rec;
    Terrain*  t = SmallTerrain();
    // 33 is included because the last of the chunk's 32 cells needs the vertices on its far side.
    for (uint32_t y = 0; y <= 33; ++y)
        for (uint32_t x = 0; x <= 33; ++x)
            t->mapMgr.intensityMap.At(x, y) = 200;
    // Vertex (3, 0) is the upper right corner of cell (2, 0), whose other three corners stay at
    // 200.
    t->mapMgr.intensityMap.At(3, 0) = 40;  // cell (2, 0) gets a slope
    // The highest bit of a byte belongs to the first cell, so 0x40 marks the second one.
    t->mapMgr.shadowData.records[0].block[0] = 0x40;  // cell (1, 0) wholly in shadow
    t->tex.SetShadowColor565(t, 0x1234);
    UseChunk(t, {0, 0}, 0);
    // The task starts at phase 2, step 0, passing over the shadow phase; the records and
    // intensities set above stand in for its work.
    Task task = {0, {0, 0}, 2, 0};
    int64_t budget = 999;
    // One unit short, the step returns false and the same call has to be repeated with a larger
    // budget.
    EXPECT_FALSE(t->tex.LightStep(t, &task, &budget));  // a pass is metered at 1000
    budget = 1000;
    ASSERT_TRUE(t->tex.LightStep(t, &task, &budget));
    EXPECT_EQ(0, budget);
    EXPECT_EQ(1u, task.step);
    budget = 1000;
    ASSERT_TRUE(t->tex.LightStep(t, &task, &budget));
    EXPECT_EQ(TEX_STEP_LIGHT_IMAGE, task.step);
    const uint8_t* work = t->tex.Work();
    // At level 0 a cell covers 8 x 8 texels in rows of 256, so cells (0, 0), (1, 0) and (2, 0)
    // start at columns 0, 8 and 16.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(200, work[y * 256 + x]);
            EXPECT_EQ(0, work[y * 256 + 8 + x]);
            // The upper-left triangle of the sloped cell: c00 + x (c10 - c00) / 8, rounded.
            if (x + y <= 8) {
                // Four texels in, (1600 - 640 + 4) >> 3 gives 120, halfway between 200 and 40. The
                // value does not change with y, since the lower left corner also has 200.
                EXPECT_EQ((uint32_t)(8 * 200 + (int)x * (40 - 200) + 4) >> 3, work[y * 256 + 16 + x]) << x;
            }
        }
    // The third call makes the compressed image and moves the task on to phase 3.
    budget = 1000;
    ASSERT_TRUE(t->tex.LightStep(t, &task, &budget));
    EXPECT_EQ(3u, task.phase);
    ImgBits light = t->tex.LightImage();
    ASSERT_NE(nullptr, light);
    const uint8_t* block = light[0];
    // The alpha channel holds darkness: 255 - 200 = 55. Both end values agree, so all index bytes
    // are 0.
    EXPECT_EQ(55, block[0]);  // 16 values of 200
    EXPECT_EQ(55, block[1]);
    for (int k = 2; k < 8; ++k)
        EXPECT_EQ(0, block[k]);
    uint32_t colour;
    memcpy(&colour, block + 8, 4);
    // Both end colours are the shadow colour, which makes it the colour of every pixel in the
    // block.
    EXPECT_EQ(0x12341234u, colour);
    // Cell (1, 0) starts at texel 8, which is the third block of the row.
    EXPECT_EQ(255, light[0][2 * 16]);  // the shadowed cell: no light
    // Releases the level-0 images before the same buffers serve a chunk of another level.
    t->tex.FreeImages();

    // Level 3: the top-left intensity, scaled by the unset share of the cell's 64 shadow bits.
    UseChunk(t, {0, 0}, 3);
    // The bitmap has a border of 8 rows and one byte around the chunk, so cell (0, 0) starts at
    // row 8, byte 1.
    uint8_t* bitmap = t->tex.ShadowBitmap();
    for (uint32_t row = 8; row < 12; ++row)
        bitmap[row * SHADOW_ROW_BYTES + 1] = 0xff;  // 32 of cell (0, 0)'s bits
    bitmap[8 * SHADOW_ROW_BYTES + 3] = 0x0f;        // 4 of cell (2, 0)'s
    // The task is set back to the light phase, since the run above left it in phase 3.
    task = {0, {0, 0}, 2, 0};
    budget = 125;
    ASSERT_TRUE(t->tex.LightStep(t, &task, &budget));
    // Four rows of 8 bits shade half of the 64, which leaves 200 * 32 / 64 = 100.
    EXPECT_EQ(100, work[0]);
    // No bits were set for this cell in the bitmap; the mark from the shadow record above still
    // counts.
    EXPECT_EQ(0, work[1]);  // wholly in shadow
    EXPECT_EQ(200 * 60 / 64, work[2]);
    // At this level a cell is one texel, which takes the intensity of its top left vertex, here
    // vertex (3, 0).
    EXPECT_EQ(40, work[3]);
    TerrainDestroy(t);
}

TEST(TrnTex, BlendsRepeatTheirVariantsAndInstallsMeterTheirBudget) {
    Recording rec;
    Terrain*  t = SmallTerrain();
    UseChunk(t, {1, 1}, 0);
    Task task = {0, {1, 1}, 1, 0};
    RunTo(t, &task, 5);
    // Copied because the install below frees the colour image.
    std::vector<uint8_t> first(t->tex.ColorImage()[0], t->tex.ColorImage()[0] + 256 * 256 * 8);
    int64_t              budget = 1000;
    ASSERT_TRUE(t->tex.InstallBlended(t, &task, &budget));
    // An install starts once 1000 is available but charges its full 1300, so the budget may go
    // below zero. With 999 it is put off, and 1300 leaves exactly 0.
    EXPECT_EQ(-300, budget);
    Chunk* c = t->chunkMgr.Get({1, 1});
    // The install leaves the result in pendingMaterial; it is not yet the chunk's material.
    EXPECT_EQ(2u, g_objects[c->pendingMaterial].layers);  // colour and light
    EXPECT_EQ(1u, g_validateCalls);
    EXPECT_EQ(2u, t->tex.ValidationWords()[2]);
    // The install has consumed both images, so a later chunk cannot pick them up by mistake.
    EXPECT_EQ(nullptr, t->tex.ColorImage());
    EXPECT_EQ(nullptr, t->tex.LightImage());

    task = {0, {1, 1}, 1, 0};
    RunTo(t, &task, 5);
    // The same chunk has to get the same tile variants again, byte for byte, or the ground would
    // change its look whenever it is textured anew.
    EXPECT_EQ(0, memcmp(first.data(), t->tex.ColorImage()[0], first.size()));
    budget = 999;
    EXPECT_FALSE(t->tex.InstallBlended(t, &task, &budget));
    budget = 1300;
    ASSERT_TRUE(t->tex.InstallBlended(t, &task, &budget));
    EXPECT_EQ(1u, g_validateCalls);  // drawable once is drawable
    TerrainDestroy(t);

    // A refusal is kept: the one-layer material, asked no more.
    t = SmallTerrain();
    // The answer is remembered per terrain: the new one asks again, which is why the device can
    // refuse here.
    g_validateAnswer = 0;
    g_validateCalls = 0;
    for (int round = 0; round < 2; ++round) {
        UseChunk(t, {0, 1}, 2);
        task = {0, {0, 1}, 1, 0};
        RunTo(t, &task, 5);
        // A budget of 90 is enough at level 2, where the images are much smaller than at level 0.
        budget = 90;
        ASSERT_TRUE(t->tex.InstallBlended(t, &task, &budget));
        EXPECT_EQ(1u, g_objects[t->chunkMgr.Get({0, 1})->pendingMaterial].layers);
        EXPECT_EQ(0u, t->tex.ValidationWords()[2]);
    }
    // Two rounds, one question: a refusal is remembered just as an acceptance is.
    EXPECT_EQ(1u, g_validateCalls);

    // High detail: light texture of 256, four layers.
    Chunk* hd = UseChunk(t, {1, 0}, 0);
    // The flag has to be set before the texture steps run, since they skip the colour image for a
    // high-detail chunk.
    hd->flags |= CHUNK_FLAG_HIGH_DETAIL;
    // The device accepts again. The refusal kept for blended materials does not carry over, and
    // the high-detail form gets its four layers.
    g_validateAnswer = 1;
    task = {0, {1, 0}, 1, 0};
    RunTo(t, &task, 5);
    EXPECT_EQ(nullptr, t->tex.ColorImage());
    // A high-detail install needs a budget of 500, half of what a blended one needs at level 0.
    budget = 499;
    EXPECT_FALSE(t->tex.InstallHighDetail(t, &task, &budget));
    budget = 500;
    ASSERT_TRUE(t->tex.InstallHighDetail(t, &task, &budget));
    EXPECT_EQ(4u, g_objects[hd->pendingMaterial].layers);
    // The chunk's own texture is only its light, at the full side of 256; the ground itself comes
    // from the atlas.
    EXPECT_EQ(256, g_objects[hd->texture].size);
    TerrainDestroy(t);
}

// The material of a level-0 chunk, high-detail or blended, installed on a
// fresh terrain with the given device, shiny settings and quality.
struct Installed {
    std::string kind;
    // The layers field of the recorded material, which counts textures for most forms and stages
    // for fixed passes.
    uint32_t    textures;
    const void* image;       // the material image, null for other forms
    uint32_t    shinyColor;  // the default shiny texture's colour, 0 when none was made
    std::string vertex = {};  // programs: the vertex program of each pass ("-" none)
};
// Builds one material from start to finish and returns a copy of what the table recorded. Every
// call uses a new terrain, because the answer to a validation is kept by the terrain and would
// leak from one case into the next.
Installed InstallOnce(bool highDetail, uint32_t caps, uint32_t answer, float strength, float height,
                      uint32_t quality, bool lit = false) {
    // The device has to be described before the terrain is created and asks for it.
    g_caps = caps;
    g_validateAnswer = answer;
    Terrain*    t = SmallTerrain();
    // The order is strength, scale, normal scale and height; the two in the middle do not vary
    // between the cases.
    const float shiny[4] = {strength, 2, 1, height};
    t->tex.SetShiny(nullptr, shiny);
    t->tex.SetQuality(quality);
    t->tex.SetLit(t, lit);
    Chunk* c = UseChunk(t, {1, 1}, 0);
    if (highDetail)
        c->flags |= CHUNK_FLAG_HIGH_DETAIL;
    Task task = {0, {1, 1}, 1, 0};
    RunTo(t, &task, 5);
    // Enough for either kind of install, so that only the choice of material is under test.
    int64_t budget = 5000;
    EXPECT_TRUE(highDetail ? t->tex.InstallHighDetail(t, &task, &budget) : t->tex.InstallBlended(t, &task, &budget));
    const FakeObject& m = g_objects[c->pendingMaterial];
    HGrTexture        s = t->tex.ShinyTexture();
    // Everything is copied out now, since destroying the terrain closes the handles and erases the
    // records that m and s refer to.
    Installed         out{m.kind, m.layers, m.image, s ? (uint32_t)g_objects[s].size : 0, m.vertex};
    // The quality is shared by all terrains, so it goes back to 2 for whatever runs next.
    t->tex.SetQuality(2);
    TerrainDestroy(t);
    return out;
}

TEST(TrnTex, MaterialFormsFollowTheDeviceAndFallBackInOrder) {
    Recording rec;
    struct Case {
        const char* what;
        bool        highDetail;
        uint32_t    caps, answer;
        float       strength, height;
        uint32_t    quality;
        bool        lit;
        // The order of the fields is kind, textures, image, shinyColor, vertex; the last may be
        // left out for forms without programs.
        Installed   expect;
    };
    const Case cases[] = {
        // Devices that do not prefer programs take the precompiled images.
        {"tile image", true, 0x808000, 1, 0, 0, 2, false, {"data", 4, TRN_AMAT_TILE, 0}},
        {"lit tile image", true, 0x808000, 1, 0, 0, 2, true, {"data", 4, TRN_AMAT_TILE_LIT, 0}},
        {"blended image", false, 0x808000, 1, 0, 0, 2, false, {"data", 2, TRN_AMAT_BLENDED, 0}},
        // Programs where the device has pixel and vertex programs 1.1.
        {"tile program", true, 0xC08200, 1, 0, 0, 2, false, {"programs", 4, nullptr, 0, "-"}},
        {"blended program", false, 0xC08200, 1, 0, 0, 2, false, {"programs", 2, nullptr, 0, "-"}},
        // Without pixel programs: the tile passes, the blended colour alone.
        {"tile passes", true, 0x200, 1, 0, 0, 2, false, {"passes", 4, nullptr, 0}},
        {"blended layer", false, 0x200, 1, 0, 0, 2, false, {"material", 1, nullptr, 0}},
        // Refused forms fall to the plain layers.
        {"tile refused", true, 0xC08200, 0, 0, 0, 2, false, {"material", 3, nullptr, 0}},
        {"blended refused", false, 0xC08200, 0, 0, 0, 2, false, {"material", 1, nullptr, 0}},
        // Shiny ground: the shiny texture from quality 3 (a default one made),
        // the cube alone below; two program passes or the shiny images.
        // The shiny pass has its vertex program.
        {"shiny tile programs", true, 0xC08200, 1, 1, 0, 3, false, {"programs", 6, nullptr, 0xff0000ffu, "-shiny"}},
        {"shiny blended programs", false, 0xC08200, 1, 1, 0, 3, false, {"programs", 4, nullptr, 0xff8080ffu, "-shiny"}},
        {"reflecting tile programs", true, 0xC08200, 1, 1, 0, 2, false, {"programs", 5, nullptr, 0, "-reflect"}},
        {"reflecting blended programs", false, 0xC08200, 1, 1, 0, 2, false, {"programs", 3, nullptr, 0, "-reflect"}},
        {"shiny tile image", true, 0x808000, 1, 1, 0, 3, false, {"data", 6, TRN_AMAT_TILE_SHINY, 0xff0000ffu}},
        {"reflecting blended image", false, 0x808000, 1, 1, 0, 2, false, {"data", 3, TRN_AMAT_BLENDED_REFLECT, 0}},
        // Not shiny: no vertex programs 2.0, a strength of 0, ground above the height.
        {"shiny without vertex programs", true, 0x408200, 1, 1, 0, 3, false, {"programs", 4, nullptr, 0, "-"}},
        {"strength 0", false, 0x808000, 1, 0, 1e6f, 3, false, {"data", 2, TRN_AMAT_BLENDED, 0}},
        {"above the shiny height", false, 0x808000, 1, 1, -1, 3, false, {"data", 2, TRN_AMAT_BLENDED, 0}},
    };
    // The texture counts add up. Tiles use 4 textures and blended ground 2; shiny ground adds two
    // more, its texture and the cube, and reflecting ground adds only the cube. Shiny tiles thus
    // have 6 and reflecting blended ground 3.
    for (const Case& k : cases) {
        Installed got = InstallOnce(k.highDetail, k.caps, k.answer, k.strength, k.height, k.quality, k.lit);
        EXPECT_EQ(k.expect.kind, got.kind) << k.what;
        EXPECT_EQ(k.expect.textures, got.textures) << k.what;
        // Compares addresses, so the very image has to match; forms that are not made from an
        // image record null.
        EXPECT_EQ(k.expect.image, got.image) << k.what;
        // The default shiny colour differs between tile and blended ground, so a mix-up of the two
        // shows here.
        EXPECT_EQ(k.expect.shinyColor, got.shinyColor) << k.what;
        EXPECT_EQ(k.expect.vertex, got.vertex) << k.what;
    }
}

TEST(TrnTex, OnlyANewDisplayModeTexturesTheChunksAgain) {
    Recording rec;
    Terrain*  t = SmallTerrain();
    // Each change of the stamp marks the chunks as out of date, so setting the mode already in use
    // must leave it alone. Going back to mode 0 is a change again and adds one more.
    uint32_t  stamp = t->update.stamp;
    TerrainSetDisplayMode(t, 0);
    EXPECT_EQ(stamp, t->update.stamp) << "the mode in use";
    TerrainSetDisplayMode(t, 1);
    EXPECT_EQ(1u, t->tex.DisplayMode());
    EXPECT_EQ(stamp + 1, t->update.stamp);
    TerrainSetDisplayMode(t, 0);
    EXPECT_EQ(0u, t->tex.DisplayMode());
    EXPECT_EQ(stamp + 2, t->update.stamp);
    TerrainDestroy(t);
}

TEST(TrnTex, ShinySettingsSetTheirConstants) {
    Recording   rec;
    Terrain*    t = SmallTerrain();
    // The strength of 2 fills all four components of its constant, and the scale is stored as its
    // inverse, 1 / 4 = 0.25.
    const float shiny[4] = {2, 4, 1.5f, 10};
    t->tex.SetShiny(L"shiny.dds", shiny);
    ASSERT_NE(nullptr, t->tex.ShinyTexture());
    EXPECT_EQ("loaded", g_objects[t->tex.ShinyTexture()].kind);
    const std::map<std::string, std::vector<float>> expect = {
        {"trnShinyScale", {0.25f, 0.25f, 0.25f, 0.25f}}, {"trnShinyStrength", {2, 2, 2, 2}},
        {"trnShinyHeight", {-0.05f, 0, 0, 0}},           {"trnNScale", {1.5f, 0, 0, 0}},
        {"trnConst0", {1, 0, 0, 0}},                     {"trnShinyStep", {-0.472f, 17.857141f, -2, 3}},
    };
    // Compares the whole map, so a constant that is missing, or one that is set in addition, fails
    // as well.
    EXPECT_EQ(expect, g_constants);
    // A scale of 0 gives 0, not a division by it; no file keeps the texture.
    HGrTexture  kept = t->tex.ShinyTexture();
    const float flat[4] = {1, 0, 1, 10};
    t->tex.SetShiny(nullptr, flat);
    EXPECT_EQ(kept, t->tex.ShinyTexture());
    EXPECT_EQ(std::vector<float>(4, 0.0f), g_constants["trnShinyScale"]);
    TerrainDestroy(t);
    // count is used because operator[] would insert the closed handle again.
    EXPECT_EQ(0u, g_objects.count(kept)) << "closed with the terrain";
}

TEST(TrnTex, HighDetailLayersAndTheAtlas) {
    Recording rec;
    struct {
        uint32_t count, across, down;
    } sizes[] = {{1, 2, 1}, {3, 2, 2}, {4, 4, 2}, {7, 4, 2}, {8, 4, 4}};
    // One slot goes to the empty tile, so count + 1 slots are needed. Both sides are powers of two
    // and the width grows first: 4 tiles need 5 slots and get 4 x 2, while 8 need 9 and get 4 x 4.
    for (auto& s : sizes) {
        TexAtlas atlas;
        ASSERT_TRUE(atlas.Create(s.count));
        EXPECT_EQ(s.across, atlas.m_tileDims[0]) << s.count;
        EXPECT_EQ(s.down, atlas.m_tileDims[1]) << s.count;
        EXPECT_EQ(1u, atlas.m_advTilePos[0]);  // the empty tile took slot 0
        atlas.Destroy();
    }
    TexAtlas big;
    // 64 tiles and the empty one would need 65 slots, so the atlas is refused.
    EXPECT_FALSE(big.Create(64));

    Terrain* t = SmallTerrain();  // one solid tile in slot 1 of a 2 x 1 atlas
    ASSERT_EQ(1u, t->tex.TileFiles().Count());
    // Slot 1 of two across starts halfway along u.
    EXPECT_EQ(0.5f, t->tex.TileFiles()[0]->u);
    EXPECT_EQ(0xffffu, t->tex.TileColors()[0]);
    const uint8_t corners[4] = {0, 0, 0, 0};
    // Four corners, each with three layers of two floats, which makes 24 bytes per corner.
    uint8_t       out[24 * 4];
    // Sets the starting point of the variant choice, so the coordinates below are the same on
    // every run.
    t->tex.SeedChunk(0, 0);
    t->tex.CellLayers(t, corners, 0xE4, 2, out);
    float uv[4][3][2];
    // Copied into floats because out is a byte buffer; the indices are corner, layer, then u or v.
    memcpy(uv, out, sizeof(uv));
    // The atlas is 512 x 256 texels and the tile's quadrants are 128 wide. The lower left one is
    // used from 8.5 to 8.5 + 111 = 119.5, which leaves the same margin on both sides against
    // bleeding from its neighbours.
    float u = 0.5f + 8.5f / 512, v = 136.5f / 256, du = 111.0f / 512, dv = 111.0f / 256;
    EXPECT_FLOAT_EQ(u, uv[0][0][0]);
    EXPECT_FLOAT_EQ(v, uv[0][0][1]);
    EXPECT_FLOAT_EQ(u + du, uv[3][0][0]);
    EXPECT_FLOAT_EQ(v + dv, uv[3][0][1]);
    // Unused layers keep valid coordinates that all fall within the empty tile, so they add
    // nothing visible.
    for (uint32_t k = 1; k < 3; ++k) {  // unused layers: the empty tile's centre and a texel beside it
        EXPECT_FLOAT_EQ(0.25f, uv[0][k][0]);
        EXPECT_FLOAT_EQ(0.5f, uv[0][k][1]);
        EXPECT_FLOAT_EQ(0.25f + 1.0f / 512, uv[3][k][0]);
        EXPECT_FLOAT_EQ(0.5f + 1.0f / 256, uv[3][k][1]);
    }
    // A transition layer of mask 1 (corner P00 alone higher) is quadrant 3 turned.
    const uint8_t types[2] = {0, 1};
    t->mapMgr.SetTileTypes(2, types);
    // Corner 0 alone has the higher type, so the order lists corners 1, 2 and 3 first and corner 0
    // last.
    const uint8_t two[4] = {1, 0, 0, 0};
    t->tex.CellLayers(t, two, 1 | 2 << 2 | 3 << 4 | 0 << 6, 1, out);
    memcpy(uv, out, sizeof(uv));
    // The lower right quadrant starts at 128 + 8.5 = 136.5 in both directions. Turned by half a
    // circle, its first corner takes the largest coordinates and its last the smallest.
    float u3 = 0.5f + 136.5f / 512, v3 = 136.5f / 256;
    EXPECT_FLOAT_EQ(u3 + du, uv[0][1][0]);  // turned: P00 takes the far corner
    EXPECT_FLOAT_EQ(v3 + dv, uv[0][1][1]);
    EXPECT_FLOAT_EQ(u3, uv[3][1][0]);
    TerrainDestroy(t);
}

TEST(TrnTex, TileFilesBloatOnceAndBadFilesTurnSolidWhite) {
    Recording            rec;
    std::vector<uint8_t> raw = RawTile();
    TArray<uint8_t>      bloated;
    ASSERT_TRUE(TexFileBloat((uint32_t)raw.size(), raw.data(), &bloated));
    ASSERT_TRUE(TexFileIsBloated(bloated.Count(), bloated.Ptr()));
    // A bloated file ends in three words: the first is the offset of the appended RIFF data, the
    // last a mark. That data fills the space between the offset and these 12 bytes.
    uint32_t trailer[3];
    memcpy(trailer, bloated.Ptr() + bloated.Count() - 12, 12);
    EXPECT_EQ(0x41545458u, trailer[2]);
    EXPECT_EQ(7, RiffGetType(bloated.Count() - 12 - trailer[0], bloated.Ptr() + trailer[0]));
    uint32_t magic;
    memcpy(&magic, bloated.Ptr(), 4);
    EXPECT_EQ(0x58545441u, magic);  // "ATTX"

    std::wstring rawPath = TempPath(L"skraw"), goodPath = TempPath(L"skbloated"), badPath = TempPath(L"skbad"),
                 smallPath = TempPath(L"sksmall");
    WriteFile(rawPath, raw);
    WriteFile(goodPath, std::vector<uint8_t>(bloated.Ptr(), bloated.Ptr() + bloated.Count()));
    WriteFile(badPath, {1, 2, 3, 4, 5});
    // A bloated file whose image is 128 x 128.
    TArray<uint8_t>      small;
    // Joins a smaller image to the RIFF data of the good file. The result passes as bloated, so it
    // is not bloated again, and it is the size of the image that makes it fail to load.
    std::vector<uint8_t> smallRaw = RawTile(128);
    memcpy(trailer, bloated.Ptr() + bloated.Count() - 12, 12);
    small.Assign(smallRaw.data(), (uint32_t)smallRaw.size());
    small.Append(bloated.Ptr() + trailer[0], bloated.Count() - 12 - trailer[0]);
    // The offset has to be that of the smaller image, or the RIFF data would not be found.
    uint32_t smallTrailer[3] = {(uint32_t)smallRaw.size(), 0, 0x41545458u};
    small.Append((const uint8_t*)smallTrailer, 12);
    WriteFile(smallPath, std::vector<uint8_t>(small.Ptr(), small.Ptr() + small.Count()));

    Terrain* t = SmallTerrain();
    // Creating the terrain already copied tiles into its atlas; only the copies for the new list
    // are to be counted.
    g_copies.clear();
    // The names form one list, each closed by a null and the whole by a second one. The raw file
    // appears twice to show that it is loaded once.
    std::wstring names = rawPath + L'\0' + goodPath + L'\0' + badPath + L'\0' + smallPath + L'\0' + rawPath +
                         L'\0' + L'\0';
    {
        LogLines log;
        t->tex.SetTileTextures(names.c_str());
        EXPECT_EQ(2u, log.Count(L"Bloating terrain texture"));  // the raw file and the bad one
        EXPECT_EQ(2u, log.Count(L"failed to load.Solid texture substituted."));
    }
    EXPECT_EQ(raw, ReadFile(rawPath));  // a real path is bloated in memory only
    const TArray<TexFile*>& files = t->tex.TileFiles();
    ASSERT_EQ(5u, files.Count());
    // A repeated name shares the entry, so the list can be longer than the number of loaded files.
    EXPECT_EQ(files[0], files[4]);
    uint16_t colour = t->tex.TileColors()[0];  // the 1 x 1 level is mostly blue
    // Three of the four quadrants are blue, so the average has more blue (the low five bits) than
    // red (the high five).
    EXPECT_GT(colour & 0x1f, colour >> 11);
    // Bloating in memory and reading a file bloated beforehand must lead to the same colour.
    EXPECT_EQ(colour, t->tex.TileColors()[1]);
    EXPECT_EQ(0xffffu, t->tex.TileColors()[2]);
    EXPECT_EQ(0xffffu, t->tex.TileColors()[3]);
    // Region 5 (quadrant 2, the red one) of the low-resolution tile.
    const uint8_t* region5 = files[1]->ltile[0] + (5 * 64 + 3 * 8 + 3) * 16;
    // A region is 8 x 8 blocks of 16 bytes, and block (3, 3) lies well inside it, where no
    // neighbouring colour mixes in.
    EXPECT_EQ(0xf800, TexTileColor(region5) & 0xf800);
    EXPECT_EQ(0, TexTileColor(region5) & 0x001f);
    EXPECT_EQ(5u, g_copies.size() / 2);  // the empty tile and four distinct files
    // The entry's address is kept to show that setting the same list again reuses the object
    // instead of loading an equal one.
    TexFile* kept = files[1];
    {
        LogLines log;
        t->tex.SetTileTextures(names.c_str());
        EXPECT_EQ(0u, log.Count(L"Bloating terrain texture"));  // reused, not read again
    }
    EXPECT_EQ(kept, t->tex.TileFiles()[1]);
    // 64 tile textures are more than a terrain takes: refused, nothing changed.
    std::wstring many;
    // All 64 entries name the same file, so it is the length of the list that is refused and not
    // the number of different tiles.
    for (int i = 0; i < 64; ++i)
        many += rawPath + L'\0';
    many += L'\0';
    EXPECT_FALSE(t->tex.SetTileTextures(many.c_str()));
    EXPECT_EQ(5u, t->tex.TileFiles().Count());
    EXPECT_EQ(kept, t->tex.TileFiles()[1]);
    TerrainDestroy(t);
    for (const std::wstring& p : {rawPath, goodPath, badPath, smallPath})
        DeleteFileW(p.c_str());
}

TEST(TrnTex, AnArchiveFileKeepsItsBloatedForm) {
    Recording    rec;
    std::wstring path = TempPath(L"sktiles") + L".dat";
    // A file left over from a broken run would already hold the bloated stream and spoil the first
    // round.
    DeleteFileW(path.c_str());
    uint32_t error = 0;
    HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_NE(nullptr, archive) << error;
    std::vector<uint8_t> raw = RawTile();
    // Stream 77 is 0x4d, the number that appears in the name given to Load below.
    HFile                file = FileOpenStream(archive, 77, 0, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, file);
    FileWrite(file, raw.data(), (uint32_t)raw.size());
    // The stream has to be closed before Load is given a handle of its own to it.
    HandleClose(file);
    // The first round bloats the raw tile and writes it back into the archive; the second opens
    // the stream anew and finds the bloated form, so nothing is logged.
    for (int round = 0; round < 2; ++round) {
        LogLines log;
        file = FileOpenStream(archive, 77, 0, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
        ASSERT_NE(nullptr, file);
        TexFile entry;
        EXPECT_TRUE(entry.Load(file, L"0x00004d", true));
        HandleClose(file);
        EXPECT_EQ(round ? 0u : 1u, log.Count(L"Bloating terrain texture: '0x00004d'")) << round;
        EXPECT_GT(entry.color & 0x1f, entry.color >> 11);
    }
    HandleClose(archive);
    DeleteFileW(path.c_str());
}

TEST(TrnTex, TheTasksTextureEveryChunkOfTheWindow) {
    Recording rec;
    Terrain*  t = SmallTerrain();
    TerrainSetViewScale(1);
    t->update.viewChunks = 3;
    // Close to the middle of the 6144-unit map, so all four chunks fall within the view.
    MathVec3 eye = {3000, 3000, -1500};
    TerrainUpdateView(t, eye, {eye.x + 100, eye.y, eye.z}, true);
    // Runs until no task and no install is left; the cap turns a stuck queue into failed checks
    // below instead of a hang.
    for (int i = 0; i < 1000 && (t->taskMgr.count || t->update.installList.Count()); ++i)
        UpdateRun(t, 5000000);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x) {
            Chunk* c = t->chunkMgr.Get({x, y});
            ASSERT_NE(nullptr, c);
            EXPECT_NE(nullptr, c->material) << x << "," << y;
            EXPECT_NE(nullptr, c->model) << x << "," << y;
            ASSERT_NE(nullptr, c->texture);
            // Each level halves the side of the texture: 256 at level 0, 64 at level 2.
            EXPECT_EQ(256 >> c->appliedTexLevel, g_objects[c->texture].size);
        }
    // The work images are shared by all tasks, so none may remain once the last chunk is
    // installed.
    EXPECT_EQ(nullptr, t->tex.LightImage());
    EXPECT_EQ(nullptr, t->tex.ColorImage());
    // Darkness as stored: the ground is lit everywhere but in the cells
    // marked wholly in shadow, which the light texture now holds.
    EXPECT_FALSE(TerrainIsPointDark(t, {100, 6000}));
    // A point off the map counts as lit.
    EXPECT_FALSE(TerrainIsPointDark(t, {-100, 6000}));
    // One bit per cell: the 32 x 32 cells of chunk (0, 0) take 1024 / 8 = 128 bytes.
    for (int i = 0; i < 1024 / 8; ++i)
        t->mapMgr.shadowData.records[0].block[i] = 0xff;
    // The darkness is read from the finished light texture, so new shadow records have no effect
    // until the chunks are textured again.
    UpdateRetexture(t, 1);
    for (int i = 0; i < 1000 && (t->taskMgr.count || t->update.installList.Count()); ++i)
        UpdateRun(t, 5000000);
    EXPECT_TRUE(TerrainIsPointDark(t, {100, 6000}));
    // x = 3100 lies past 3072, in the next chunk, whose record was not touched.
    EXPECT_FALSE(TerrainIsPointDark(t, {3100, 6000}));
    TerrainDestroy(t);
    // Every handle made through the table has to be closed by now, including those of the earlier
    // tests in this run.
    EXPECT_TRUE(g_objects.empty()) << g_objects.size() << " handles left open";
}

}  // namespace
