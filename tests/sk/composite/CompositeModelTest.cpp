// A player composite of a body from the composite data: its model is the
// body combined on the body's skeleton, and armour put into its slots joins
// it on the seam (7, 9) at the first poll that finds their files; the development archive's
// composite data names a body for every profession and two armour items.
#include "tests/engine/model/ModelFixture.h"

#include "engine/gr/GrImage.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "sk/composite/CompositeCape.h"
#include "sk/composite/CompositeData.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "tests/engine/gr/GrTestDdi.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "tests/sk/composite/CompositeDevArchive.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

using grfix::WriteStream;

constexpr uint32_t FILE_SKELETON = 0x6201, FILE_BODY = 0x6202, FILE_CHEST = 0x6203, FILE_LEGS = 0x6204;
constexpr uint32_t BODY = 30, CHEST = 31, LEGS = 32, MONSTER = 33;
constexpr uint32_t PROFESSION = 3;
constexpr uint32_t A = 0, B = 1, C = 2, D = 3;
const float ORIGIN[3] = {0.0f, 0.0f, 0.0f};

// Position, group, normal and one texture set.
struct Vertex {
    float    x, y, z;
    uint32_t group;
    float    nx, ny, nz;
    float    u, v;
};
static_assert(sizeof(Vertex) == 36, "Vertex");

// A quad on one transform at x offset dx with the seam (7, 9) at corner.
std::vector<uint8_t> Piece(float dx, uint32_t transform, uint16_t corner) {
    std::vector<Vertex> vertices = {{dx, 0, 0, 0, 0, 0, 1, 0, 0},
                                    {dx + 1, 0, 0, 0, 0, 0, 1, 0, 0},
                                    {dx, 1, 0, 0, 0, 0, 1, 0, 0},
                                    {dx + 1, 1, 0, 0, 0, 0, 1, 0, 0}};
    FixtureGeoset g;
    g.fvf         = 0x17;
    g.vertexCount = 4;
    for (uint32_t k = 0; k < 3; ++k)
        g.indexCount[k] = 6;
    g.indices    = {0, 1, 2, 1, 3, 2};
    g.groups     = {1};
    g.transforms = {transform};
    g.seamList   = {{corner, 7, 9}};
    g.vertexData.resize(4 * 9);
    memcpy(g.vertexData.data(), vertices.data(), sizeof(Vertex) * 4);
    FixtureGeometry geometry;
    geometry.classFlags = 0x30;
    geometry.geosets    = {g};
    return FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                             {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(geometry)}});
}

uint32_t Word(uint32_t kind, uint32_t component) { return kind << 22 | PROFESSION << 18 | component; }

uint32_t IndexCount(HModel model) {
    const CModel* m = ModelFromHandle(model);
    if (!(m->m_flags & MODEL_FLAG_VALID) || m->m_geom->geosets.empty())
        return 0;
    return IGrGeosetGetIndexCount(reinterpret_cast<IGrGeoset*>(IGrGeometryFromHandle(m->m_geom->lodGeosets[0])));
}

std::vector<uint8_t> ReadStream(HArchive archive, uint32_t fileId, uint32_t stream) {
    uint32_t error = 0;
    HFile    file  = FileOpenStream(archive, fileId, stream, FILE_OPEN_READ, &error);
    if (!file)
        return {};
    uint32_t             bytes = 0;
    const void*          data  = FileLock(file, &bytes);
    std::vector<uint8_t> out((const uint8_t*)data, (const uint8_t*)data + bytes);
    FileUnlock(file, data);
    HandleClose(file);
    return out;
}

// An 8 x 8 picture file of one colour, clear left of column clearBelow.
std::vector<uint8_t> PieceImage(uint32_t colour, uint32_t clearBelow = 0) {
    const Coord2u dims = {8, 8};
    ImgBits       bits = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    for (uint32_t k = 0; k < 64; ++k)
        ((uint32_t*)bits[0])[k] = k % 8 < clearBelow ? 0 : colour;
    TArray<uint8_t> file;
    EXPECT_TRUE(GrImageEncode(&file, L"dds", bits, nullptr, GR_FORMAT_ARGB8888, dims, 1));
    GrImageFree(bits);
    return std::vector<uint8_t>(file.begin(), file.end());
}

// The first piece file of each part that has one.
std::vector<uint32_t> PieceFiles(uint32_t profession, uint32_t sex, uint32_t blit) {
    std::vector<uint32_t> out;
    for (uint32_t c = 0; c < COMPOSITE_COMPONENTS; ++c) {
        uint32_t        count = 0;
        const uint32_t* files = ConstCompositeGetBlitComponents(profession, sex, blit, c, &count);
        if (count)
            out.push_back(files[0]);
    }
    return out;
}

// What the model's own texture of a blit id holds: its format, size and
// the ARGB pixel at (x, y); format GR_FORMATS when it has none.
struct TexelInfo {
    uint32_t format, width, height, pixel;
};
TexelInfo Texel(HModel model, uint32_t blit, uint32_t x, uint32_t y) {
    HGrTexture texture = nullptr;
    ModelGetTexture(model, blit, &texture, nullptr);
    if (!texture)
        return {GR_FORMATS, 0, 0, 0};
    const CIGrTexture2dData* data = IGrTextureFromHandle(texture)->m_data;
    EXPECT_EQ(nullptr, data->m_modHead) << "every change applied";
    TexelInfo info = {data->m_format, data->m_dims.x, data->m_dims.y, 0};
    if (data->m_bits) {
        ImgBits argb = GrImageAlloc(GR_FORMAT_ARGB8888, data->m_dims, 1, nullptr);
        GrImageBlt(argb, nullptr, GR_FORMAT_ARGB8888, data->m_bits, nullptr, data->m_format, data->m_dims, 1, 0);
        info.pixel = ((const uint32_t*)argb[0])[y * data->m_dims.x + x];
        GrImageFree(argb);
    }
    HandleClose(texture);
    return info;
}

void CloseModel(HModel model) {
    HandleClose(model);
    EXPECT_EQ(0u, ModelGetLiveCount());
    ModelDestroyUnusedData();
    ModelDataCacheClear();
}

}  // namespace

TEST(CompositeModel, ArmourJoinsTheBodyAtThePoll) {
    grfix::TestArchive();
    FixtureSkeleton skeleton;
    skeleton.flags = 0x1;  // composited
    skeleton.bones.resize(4);
    skeleton.bones[B].flags = A + 1;
    skeleton.bones[C].flags = B + 1;
    skeleton.bones[D].flags = A + 1;
    WriteStream(FILE_SKELETON, MODEL_STREAM_RUNTIME,
                FixtureModelFile({{MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skeleton)}}));
    WriteStream(FILE_BODY, MODEL_STREAM_RUNTIME, Piece(0, C, 3));
    WriteStream(FILE_CHEST, MODEL_STREAM_RUNTIME, Piece(1, D, 0));

    std::vector<uint8_t> image(sizeof(CompositeDataHead) + 4 * sizeof(CompositeRecord));
    CompositeDataHead    head      = {COMPOSITE_DATA_MAGIC, COMPOSITE_DATA_VERSION, 4, 0};
    CompositeRecord      records[] = {{BODY, Word(COMPOSITE_KIND_BODY, 0), {FILE_SKELETON, FILE_BODY, 0, 0}},
                                      {CHEST, Word(COMPOSITE_KIND_ITEM, 3), {FILE_CHEST, 0, 0, 0}},
                                      {LEGS, Word(COMPOSITE_KIND_ITEM, 5), {FILE_LEGS, 0, 0, 0}},
                                      {MONSTER, Word(COMPOSITE_KIND_MONSTER, 0), {FILE_SKELETON, FILE_BODY, 0, 0}}};
    memcpy(image.data(), &head, sizeof(head));
    memcpy(image.data() + sizeof(head), records, sizeof(records));
    ASSERT_TRUE(CompositeDataLoad(image.data(), (uint32_t)image.size()));

    HModel           model  = nullptr;
    HCompositePlayer player = CompositeCreatePlayer(3, 0, PROFESSION << 20, ORIGIN, &model);
    ASSERT_TRUE(model);
    EXPECT_EQ(6u, IndexCount(model));

    CompositeCreateItemModel(player, CHEST, 0, 0);
    CompositeCreateItemModel(player, LEGS, 0, 0);
    EXPECT_EQ(6u, IndexCount(model));  // rebuilt at the poll
    CompositeUpdatePending(0.0f);
    EXPECT_EQ(6u, IndexCount(model));  // the legs' file is not there yet
    WriteStream(FILE_LEGS, MODEL_STREAM_RUNTIME, Piece(-1, B, 1));
    CompositeUpdatePending(0.0f);
    EXPECT_EQ(18u, IndexCount(model));
    const IGrGeoset* g =
        reinterpret_cast<IGrGeoset*>(IGrGeometryFromHandle(ModelFromHandle(model)->m_geom->lodGeosets[0]));
    EXPECT_EQ(12u - 2u, IGrGeosetGetVertexCount(const_cast<IGrGeoset*>(g)));  // both seams welded
    // Each slot's pieces report their class flags; the combined model draws them.
    EXPECT_EQ(0x30u, CompositeGetSlotMaterial(player, 3));
    EXPECT_EQ(0u, CompositeGetSlotMaterial(player, 0));
    HModel chest = CompositeGetSlotModel(player, 3);
    EXPECT_EQ(ModelFromHandle(model), ModelFromHandle(chest));
    HandleClose(chest);
    EXPECT_EQ(nullptr, CompositeGetSlotModel(player, 0));

    // A monster of the same files is drawn at once.
    HModel monsterModel = nullptr;
    HCompositePlayer monster = CompositeCreateMonster(MONSTER, 0, ORIGIN, &monsterModel, nullptr);
    ASSERT_TRUE(monsterModel);
    EXPECT_EQ(6u, IndexCount(monsterModel));
    HandleClose(monster);
    HandleClose(monsterModel);

    // The model outlives the composite's handle through the caller's one.
    HandleClose(player);
    CompositeShutdown();
    EXPECT_EQ(18u, IndexCount(model));
    CloseModel(model);
}

TEST(CompositeModel, TheDevelopmentArchiveDressesEveryProfessionFromStoredFiles) {
    HArchive archive = OpenDevArchiveCopy("CompositeDevArchive");
    ASSERT_TRUE(archive);
    std::vector<uint8_t> data = ReadStream(archive, COMPOSITE_DATA_FILE_ID, 0);
    ASSERT_TRUE(CompositeDataLoad(data.data(), (uint32_t)data.size()));
    // Every model file is built compact only; the test archive gets them in
    // that form. A run of the program may have added the run-time form, its
    // expansion: that one is checked against the expansion at the end.
    // (Their materials want a device.)
    // A property context of the test's own (with its clock) and a device on
    // the recording stand-in, both gone at the end.
    PropContext* previous = PropContextGet();
    PropContext* context  = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(context);
    TimeSetRealTime(TIME_EPOCH_FILETIME, 5000);
    GrTestDdi ddi;
    HGrDevice device = GrDeviceCreate(0, 0, nullptr);
    LogLines log;
    uint32_t count = 0;
    const CompositeRecord* records = CompositeDataGetRecords(&count);
    struct Expanded {
        uint32_t             file;
        std::vector<uint8_t> stored, runtime;
    };
    std::vector<Expanded> expandedByARun;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t files[COMPOSITE_MAX_FILES];
        for (uint32_t k = 0, n = CompositeDataModelFiles(&records[i], files); k < n; ++k) {
            SCOPED_TRACE(files[k]);
            std::vector<uint8_t> stored = ReadStream(archive, files[k], MODEL_STREAM_STORED);
            ASSERT_FALSE(stored.empty());
            std::vector<uint8_t> runtime = ReadStream(archive, files[k], MODEL_STREAM_RUNTIME);
            if (!runtime.empty())
                expandedByARun.push_back({files[k], stored, runtime});
            WriteStream(files[k], MODEL_STREAM_STORED, stored);
        }
    }
    HandleClose(archive);

    // Every profession has a body; the two armour pieces are items of slots
    // 3 and 4; the chest plate has an interface texture.
    constexpr uint32_t CHEST = 100, GREAVES = 101;
    EXPECT_TRUE(CompositeIsItemComposite(CHEST));
    EXPECT_TRUE(CompositeIsItemComposite(GREAVES));
    EXPECT_NE(0u, CompositeGetUiTextureFile(CHEST));
    for (uint32_t profession = 0; profession < 11; ++profession) {
        SCOPED_TRACE(profession);
        HCompositePlayer player = CompositeCreatePlayer(3, 0, profession << 20, nullptr, nullptr);
        EXPECT_TRUE(CompositeApplyAppearance(player, profession << 20 | 1));  // a body: the same one
        CompositeCreateItemModel(player, CHEST, 0, 0);
        CompositeCreateItemModel(player, GREAVES, 0, 0);
        EXPECT_EQ(CHEST, CompositeGetSlotItem(player, 3));
        EXPECT_EQ(GREAVES, CompositeGetSlotItem(player, 4));
        HandleClose(player);
    }
    CompositeUpdatePending(0.0f);

    // Rebloated, the body and its armour combine.
    HModel           model  = nullptr;
    HCompositePlayer player = CompositeCreatePlayer(3, 0, 0, ORIGIN, &model);
    ASSERT_TRUE(model);
    EXPECT_EQ(6u, IndexCount(model));
    CompositeCreateItemModel(player, CHEST, 0, 0);
    CompositeCreateItemModel(player, GREAVES, 0, 0);
    CompositeUpdatePending(0.0f);
    // Two materials: the body's set and the armour's (both pieces).
    const CModel* m = ModelFromHandle(model);
    ASSERT_EQ(2u, m->m_geom->geosets.size());
    uint32_t indices = 0;
    for (uint32_t k = 0; k < 2; ++k)
        indices += IGrGeosetGetIndexCount(
            reinterpret_cast<IGrGeoset*>(IGrGeometryFromHandle(m->m_geom->lodGeosets[k])));
    EXPECT_EQ(18u, indices);
    uint32_t rebloats = 0;
    for (const std::wstring& line : log.Read())
        rebloats += line.find(L"Model: rebloating") != std::wstring::npos;
    EXPECT_EQ(4u, rebloats);  // skeleton, body and the two pieces, once each

    // A run-time form a run wrote is the expansion of the stored one.
    for (const Expanded& e : expandedByARun) {
        SCOPED_TRACE(e.file);
        if (ReadStream(grfix::TestArchive(), e.file, MODEL_STREAM_RUNTIME).empty()) {
            ASSERT_TRUE(ModelRebloat(e.file, (uint32_t)e.stored.size(), e.stored.data(), nullptr));
        }
        EXPECT_TRUE(e.runtime == ReadStream(grfix::TestArchive(), e.file, MODEL_STREAM_RUNTIME));
    }
    HandleClose(player);
    CompositeShutdown();
    CloseModel(model);
    ModelShutdown();
    HandleClose(device);
    PropContextSet(previous);
    PropContextDestroy(context);
}

TEST(CompositeModel, TexturesAreAssembledFromPiecesAndRepaintedForDyeCapeAndTeam) {
    constexpr uint32_t RED = 0xffff0000, BLUE = 0xff0000ff, GREEN = 0xff00ff00, CLEAR = 0;
    grfix::TestArchive();
    GrTextureSetModifyLimit(0);
    FixtureSkeleton skeleton;
    skeleton.flags = 0x1;
    skeleton.bones.resize(4);
    WriteStream(FILE_SKELETON, MODEL_STREAM_RUNTIME,
                FixtureModelFile({{MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skeleton)}}));
    WriteStream(FILE_BODY, MODEL_STREAM_RUNTIME, Piece(0, C, 3));
    WriteStream(FILE_CHEST, MODEL_STREAM_RUNTIME, Piece(1, D, 0));
    // Texture 1: a red piece, then one clear on its left half and blue on
    // its right; texture 2: one green piece; texture 0: no pieces at all.
    const std::vector<uint32_t> dyed = PieceFiles(PROFESSION, 0, 1), cape = PieceFiles(PROFESSION, 0, 2);
    ASSERT_GE(dyed.size(), 2u);
    ASSERT_GE(cape.size(), 1u);
    ASSERT_FALSE(PieceFiles(PROFESSION, 0, 0).empty());
    WriteStream(dyed[0], 0, PieceImage(RED));
    WriteStream(dyed[1], 0, PieceImage(BLUE, 4));
    WriteStream(cape[0], 0, PieceImage(GREEN));
    // The tabard's ground of pattern group 0 (bordered): one colour, so
    // that the guild colours' hue turns show.
    constexpr uint32_t GROUND = 0xff806040;
    WriteStream(ConstGuildGetEmblemPattern(0)[0], 0, PieceImage(GROUND));

    std::vector<uint8_t> image(sizeof(CompositeDataHead) + 2 * sizeof(CompositeRecord));
    CompositeDataHead    head      = {COMPOSITE_DATA_MAGIC, COMPOSITE_DATA_VERSION, 2, 0};
    CompositeRecord      records[] = {{BODY, Word(COMPOSITE_KIND_BODY, 0), {FILE_SKELETON, FILE_BODY, 0, 0}},
                                      {CHEST, Word(COMPOSITE_KIND_ITEM, 3), {FILE_CHEST, 0, 0, 0}}};
    memcpy(image.data(), &head, sizeof(head));
    memcpy(image.data() + sizeof(head), records, sizeof(records));
    ASSERT_TRUE(CompositeDataLoad(image.data(), (uint32_t)image.size()));

    LogLines         log;
    HModel           model  = nullptr;
    HCompositePlayer player = CompositeCreatePlayer(3, 0, PROFESSION << 20, ORIGIN, &model);
    ASSERT_TRUE(model);
    ASSERT_EQ(6u, IndexCount(model));

    // The pieces in part order, blended by their alpha, on textures of the
    // blit ids' sizes and formats; texture 0 has no piece and stays absent.
    struct Case {
        const char* name;
        uint32_t    blit, x, y, pixel;
    } assembled[] = {
        {"first piece", 1, 1, 1, RED},
        {"under the clear half", 1, 3, 6, RED},
        {"second piece over it", 1, 5, 2, BLUE},
        {"beyond the pieces", 1, 20, 20, CLEAR},
        {"texture 2", 2, 7, 7, GREEN},
    };
    for (const Case& c : assembled)
        EXPECT_EQ(c.pixel, Texel(model, c.blit, c.x, c.y).pixel) << c.name;
    const TexelInfo one = Texel(model, 1, 0, 0), two = Texel(model, 2, 0, 0);
    EXPECT_EQ(GR_FORMAT_DXT5, one.format);
    EXPECT_EQ(512u, one.width);
    EXPECT_EQ(512u, one.height);
    EXPECT_EQ(256u, two.width);
    EXPECT_EQ(128u, two.height);
    EXPECT_EQ(uint32_t(GR_FORMATS), Texel(model, 0, 0, 0).format);
    uint32_t missing = 0;
    for (const std::wstring& line : log.Read())
        missing += line.find(L"pieces missing") != std::wstring::npos;
    EXPECT_EQ(3u, missing) << "one line for each texture that lacks pieces";

    // A dyed item tints texture 1 once, however often the model is rebuilt;
    // without it texture 1 is the pieces again.
    const uint32_t dye = 3 | COMPOSITE_DYE_SECOND_PACKING;
    CompositeCreateItemModel(player, CHEST, dye & ~COMPOSITE_DYE_SECOND_PACKING, 1);
    CompositeUpdatePending(0.0f);
    const uint32_t tinted = Texel(model, 1, 1, 1).pixel;
    EXPECT_NE(RED, tinted);
    CompositeSetSlotItem(player, 3, CHEST, dye);
    CompositeUpdatePending(0.0f);
    EXPECT_EQ(tinted, Texel(model, 1, 1, 1).pixel);
    EXPECT_EQ(GREEN, Texel(model, 2, 1, 1).pixel) << "the dye leaves texture 2";

    // A guild's tabard paints texture 2 with its ground in the background
    // colour; another background colour repaints it, a team colour lies over
    // it; the team colour alone adjusts it; all leave the dye on texture 1,
    // and clearing them gives the pieces back.
    auto ground = [GROUND](uint32_t packed) {
        uint32_t pixel[16];
        for (uint32_t& p : pixel)
            p = GROUND;
        CompositeTabardTint(pixel, 4, 4, packed);
        return pixel[0];
    };
    // The cape texture's format rounds each channel a little.
    auto alike = [](uint32_t a, uint32_t b) {
        for (uint32_t shift = 0; shift < 32; shift += 8)
            if (abs((int)(a >> shift & 0xff) - (int)(b >> shift & 0xff)) > 6)
                return false;
        return true;
    };
    GuildTabard tabard = {0x1 << 4 | 8, 0x2 << 4, 0x3 << 4, 0, 0, 0, 0};
    CompositeSetCape(player, &tabard, 0);
    const uint32_t red = Texel(model, 2, 4, 4).pixel;
    EXPECT_TRUE(alike(ground(tabard.backgroundColor), red)) << std::hex << red << " background";
    tabard.backgroundColor = 0x5 << 4 | 8;
    CompositeSetCape(player, &tabard, 0);
    const uint32_t blue = Texel(model, 2, 4, 4).pixel;
    EXPECT_TRUE(alike(ground(tabard.backgroundColor), blue)) << std::hex << blue << " another background";
    EXPECT_FALSE(alike(red, blue));
    CompositeSetCape(player, &tabard, 1);
    EXPECT_FALSE(alike(blue, Texel(model, 2, 4, 4).pixel)) << "a team colour over the tabard";
    CompositeSetCape(player, &tabard, 0);
    EXPECT_EQ(blue, Texel(model, 2, 4, 4).pixel) << "painted afresh, not over the last paint";
    EXPECT_EQ(tinted, Texel(model, 1, 1, 1).pixel);
    CompositeClearCape(player);
    EXPECT_EQ(GREEN, Texel(model, 2, 4, 4).pixel);
    CompositeSetTeamColor(player, 1);
    const uint32_t team = Texel(model, 2, 4, 4).pixel;
    EXPECT_NE(GREEN, team);
    CompositeSetTeamColor(player, 1);
    EXPECT_EQ(team, Texel(model, 2, 4, 4).pixel) << "applied once";
    EXPECT_EQ(tinted, Texel(model, 1, 1, 1).pixel);
    CompositeSetTeamColor(player, 0);
    CompositeClearItems(player);
    CompositeUpdatePending(0.0f);
    EXPECT_EQ(RED, Texel(model, 1, 1, 1).pixel);
    EXPECT_EQ(GREEN, Texel(model, 2, 4, 4).pixel);

    HandleClose(player);
    CompositeShutdown();
    CloseModel(model);
    GrTextureSetModifyLimit(1);
}
