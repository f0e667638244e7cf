// Program materials: programs shared and read back through slots 27 and 28,
// their passes through slot 23, the description flags, and the programs'
// ids released to the device that made them.
#include "GrTestDdi.h"

#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

namespace {

const uint32_t PS_A[] = {0xffff0101, 0x00000001, 0x800f0000, 0xa0e40000, 0x0000ffff};
const uint32_t PS_B[] = {0xffff0101, 0x00000001, 0x800f0000, 0xa0e40001, 0x0000ffff};
const uint32_t VS_A[] = {0xfffe0101, 0x0000ffff};

class GrMatProgramTest : public testing::Test {
protected:
    void SetUp() override { scene.Open(); }
    void TearDown() override {
        for (const void* h : handles)
            HandleClose(h);
        scene.Close();
    }
    template <class H>
    H Keep(H handle) {
        if (handle)
            handles.push_back(handle);
        return handle;
    }

    HGrMaterialProgram Program(uint32_t kind, const uint32_t* words, uint32_t count,
                               std::vector<const char*> names = {}) {
        return Keep(GrMaterialProgramCreate(kind, count * 4, words, (uint32_t)names.size(), names.data()));
    }
    HGrTexture Texture() {
        const uint32_t dims[2] = {4, 4};
        ImgBits        bits = ImgMemAlloc(GR_FORMAT_ARGB8888, Coord2u{4, 4}, 1, nullptr);
        HGrTexture     texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_FORCE_MIP_LEVELS);
        MemFree(bits);
        return Keep(texture);
    }
    static uint32_t IdOf(HGrMaterialProgram program, uint32_t kind) {
        return IGrMaterialProgramFromHandle(program, kind)->GetId();
    }
    static void Ddi(HGrMaterial m, uint32_t* shaderId, uint32_t* ddiFlags, uint32_t* sort = nullptr) {
        uint32_t set, flags, order;
        IGrMaterialGetDdi(IGrMaterialFromHandle(m), shaderId, ddiFlags, &set, &flags, sort ? sort : &order);
    }
    // Every pass of a description as the device asks for them, offered 9 records each.
    static std::vector<std::vector<DdiStage>> Passes(uint32_t shaderId) {
        std::vector<std::vector<DdiStage>> passes;
        std::vector<uint32_t>              counts;
        for (uint32_t last = 0, pass = 0; !last; ++pass) {
            counts.push_back(9);
            std::vector<DdiStage> records(9);
            uint32_t              flags = 0;
            EXPECT_EQ(1u, g_grDdiCallbacks.materialGetPass(shaderId, pass, counts.data(), records.data(), &flags,
                                                           &last));
            records.resize(counts[pass]);
            passes.push_back(records);
        }
        return passes;
    }

    GrTestScene              scene;
    GrTestDdi&               ddi = scene.ddi;
    std::vector<const void*> handles;
};

void ExpectRecord(const DdiStage& want, const DdiStage& got, const char* what) {
    const uint32_t* w = (const uint32_t*)&want;
    const uint32_t* g = (const uint32_t*)&got;
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(w[i], g[i]) << what << " word " << i;
}

TEST_F(GrMatProgramTest, EqualProgramsAreOneAndTheDeviceReadsTheirBytesAndNames) {
    HGrMaterialProgram a = Program(GR_PROGRAM_PIXEL, PS_A, 5, {"tint", "scale"});
    HGrMaterialProgram again = Program(GR_PROGRAM_PIXEL, PS_A, 5, {"tint", "scale"});
    HGrMaterialProgram otherNames = Program(GR_PROGRAM_PIXEL, PS_A, 5, {"tint"});
    HGrMaterialProgram otherBytes = Program(GR_PROGRAM_PIXEL, PS_B, 5, {"tint", "scale"});
    HGrMaterialProgram vertex = Program(GR_PROGRAM_VERTEX, VS_A, 2);
    const uint32_t     id = IdOf(a, GR_PROGRAM_PIXEL);
    EXPECT_EQ(id, IdOf(again, GR_PROGRAM_PIXEL));
    EXPECT_NE(id, IdOf(otherNames, GR_PROGRAM_PIXEL));
    EXPECT_NE(id, IdOf(otherBytes, GR_PROGRAM_PIXEL));

    uint32_t           bytes = 0, count = 0;
    const void*        data = nullptr;
    const char* const* names = nullptr;
    g_grDdiCallbacks.materialGetPixelProgram(id, &bytes, &data, &count, &names);
    ASSERT_EQ(sizeof(PS_A), bytes);
    EXPECT_EQ(0, memcmp(PS_A, data, bytes));
    ASSERT_EQ(2u, count);
    EXPECT_STREQ("tint", names[0]);
    EXPECT_STREQ("scale", names[1]);
    g_grDdiCallbacks.materialGetVertexProgram(IdOf(vertex, GR_PROGRAM_VERTEX), &bytes, &data, &count, &names);
    EXPECT_EQ(sizeof(VS_A), bytes);
    EXPECT_EQ(0u, count);
    EXPECT_EQ(nullptr, names);
    // A program of the wrong kind names no program.
    EXPECT_EQ(nullptr, IGrMaterialProgramFromHandle(vertex, GR_PROGRAM_PIXEL));
}

TEST_F(GrMatProgramTest, PassesCarryTheirTexturesAndProgramsAndAShortOfferGetsTheDefaultPass) {
    HGrMaterialProgram ps0 = Program(GR_PROGRAM_PIXEL, PS_A, 5), ps1 = Program(GR_PROGRAM_PIXEL, PS_B, 5);
    HGrMaterialProgram vs0 = Program(GR_PROGRAM_VERTEX, VS_A, 2);
    const HGrMaterialProgram pixel[2] = {ps0, ps1}, vertex[2] = {vs0, nullptr};
    const HGrTexture         textures[3] = {Texture(), Texture(), Texture()};
    const uint32_t           counts[2] = {2, 1}, blends[2] = {0, 13};
    const uint32_t           flags[3] = {0x2000, GR_TEXFLAG_TRANSFORM, 0x1000};
    const int32_t            arrays[3] = {1, 0, -2}, transforms[3] = {5, 3, 9};
    HGrMaterial m = Keep(GrMaterialCreatePixelProgram(2, pixel, vertex, counts, blends, textures, flags, arrays,
                                                      transforms, 0x1000000 | 0x800000, 0));
    ASSERT_TRUE(m);
    uint32_t shaderId, ddiFlags, sort;
    Ddi(m, &shaderId, &ddiFlags, &sort);
    const uint32_t want = DDI_MATERIAL_PROGRAM | DDI_MATERIAL_VERTEX_PROGRAM | DDI_MATERIAL_VERTEX_ARG |
                          DDI_MATERIAL_CONSTANT_ARG | 0x4;
    EXPECT_EQ(want, ddiFlags);
    EXPECT_EQ(2u, sort) << "opaque: the first pass loads";
    uint32_t range = 0;
    IGrMaterialGetTexArrayRange(IGrMaterialFromHandle(m), &range);
    EXPECT_EQ(2u, range);
    IGrMaterialGetTexTransformRange(IGrMaterialFromHandle(m), &range);
    EXPECT_EQ(4u, range);

    const uint32_t U = 0x7fffffff, N = DDI_INVALID_ID;
    const auto     passes = Passes(shaderId);
    ASSERT_EQ(2u, passes.size());
    ASSERT_EQ(3u, passes[0].size());
    ExpectRecord({3, 0, 16, 0x2000, 0, 1, -1, N, N}, passes[0][0], "pass 0 texture 0");
    ExpectRecord({3, 0, 16, GR_TEXFLAG_TRANSFORM, 1, 0, 3, N, N}, passes[0][1], "pass 0 texture 1");
    ExpectRecord({U, 0, GR_TEXOPS, 0, -1, (int32_t)U, (int32_t)U, IdOf(ps0, 0), IdOf(vs0, 1)}, passes[0][2],
                 "pass 0 end");
    ASSERT_EQ(2u, passes[1].size());
    ExpectRecord({3, 0, 16, 0x1000 | DDI_TEXFLAG_PROCEDURAL_3D, 2, -2, -1, N, N}, passes[1][0], "pass 1 texture");
    ExpectRecord({U, 13, GR_TEXOPS, 0, -1, (int32_t)U, (int32_t)U, IdOf(ps1, 0), N}, passes[1][1], "pass 1 end");

    // Pass 0 needs three records: offered two, the device gets the default pass.
    uint32_t              offer[1] = {2}, last = 0, f = 0;
    std::vector<DdiStage> out(2);
    EXPECT_EQ(0u, g_grDdiCallbacks.materialGetPass(shaderId, 0, offer, out.data(), &f, &last));
    ExpectRecord(GR_DEFAULT_PASS[0], out[0], "default stage");
    EXPECT_EQ(0u, g_grDdiCallbacks.materialIsBinary(shaderId));

    // The same arguments give the same material; another vertex program another description.
    HGrMaterial same = Keep(GrMaterialCreatePixelProgram(2, pixel, vertex, counts, blends, textures, flags, arrays,
                                                         transforms, 0x1000000 | 0x800000, 0));
    EXPECT_EQ(IGrMaterialFromHandle(m), IGrMaterialFromHandle(same));
    HGrMaterial noVertex = Keep(GrMaterialCreatePixelProgram(2, pixel, nullptr, counts, blends, textures, flags,
                                                             arrays, transforms, 0x1000000 | 0x800000, 0));
    uint32_t otherId, otherFlags;
    Ddi(noVertex, &otherId, &otherFlags);
    EXPECT_NE(shaderId, otherId);
    EXPECT_EQ(0u, otherFlags & DDI_MATERIAL_VERTEX_PROGRAM);
}

TEST_F(GrMatProgramTest, FrameBlendsDecideTranslucencyAndOrderDependence) {
    HGrMaterialProgram ps = Program(GR_PROGRAM_PIXEL, PS_A, 5);
    struct Case {
        std::vector<uint32_t> blends;
        uint32_t              flags;  // translucent and order-dependent bits
        uint32_t              sort;
    };
    const uint32_t T = DDI_MATERIAL_TRANSLUCENT, O = DDI_MATERIAL_ORDER_DEPENDENT;
    const Case     cases[] = {
        {{0}, 0, 2},          {{2, 7}, 0, 2},      {{7}, T | O, 11}, {{13, 13}, T, 11},
        {{3, 13}, T, 11},     {{13, 7}, T | O, 11},
    };
    for (const Case& c : cases) {
        const uint32_t     passes = (uint32_t)c.blends.size();
        std::vector<HGrMaterialProgram> pixel(passes, ps);
        std::vector<uint32_t>           counts(passes, 0);
        HGrMaterial m = Keep(GrMaterialCreatePixelProgram(passes, pixel.data(), nullptr, counts.data(),
                                                          c.blends.data(), nullptr, nullptr, nullptr, nullptr, 0, 0));
        ASSERT_TRUE(m);
        uint32_t shaderId, ddiFlags, sort;
        Ddi(m, &shaderId, &ddiFlags, &sort);
        EXPECT_EQ(c.flags, ddiFlags & (T | O)) << "first blend " << c.blends[0] << " of " << passes;
        EXPECT_EQ(c.sort, sort) << "first blend " << c.blends[0] << " of " << passes;
    }
}

std::vector<std::wstring> g_log;
void LogSink(uint32_t, const wchar_t* text) { g_log.push_back(text); }

TEST_F(GrMatProgramTest, AHandleThatNamesNoProgramGivesNoMaterial) {
    HGrMaterialProgram vertex = Program(GR_PROGRAM_VERTEX, VS_A, 2);
    HGrTexture         texture = Texture();
    const uint32_t     one = 1, blend = 0;
    g_log.clear();
    LogSinkRegister(LogSink);
    const HGrMaterialProgram wrongKind[1] = {vertex};
    EXPECT_EQ(nullptr, GrMaterialCreatePixelProgram(1, wrongKind, nullptr, &one, &blend, &texture, nullptr, nullptr,
                                                    nullptr, 0, 0));
    const HGrMaterialProgram none[1] = {nullptr};
    EXPECT_EQ(nullptr, GrMaterialCreatePixelProgram(1, none, nullptr, &one, &blend, &texture, nullptr, nullptr,
                                                    nullptr, 0, 0));
    LogSinkUnregister(LogSink);
    uint32_t noProgram = 0;
    for (const std::wstring& line : g_log)
        noProgram += line.find(L"names no program") != std::wstring::npos;
    EXPECT_EQ(2u, noProgram);
}

TEST_F(GrMatProgramTest, TheDeviceFetchesProgramsByTheIdsOfADrawnPassAndHearsTheirRelease) {
    HGrMaterialProgram ps = Program(GR_PROGRAM_PIXEL, PS_B, 5, {"glow"});
    HGrTexture         texture = Texture();
    const uint32_t     one = 1, blend = 0;
    HGrMaterial m = GrMaterialCreatePixelProgram(1, &ps, nullptr, &one, &blend, &texture, nullptr, nullptr, nullptr,
                                                 0, 0);
    uint32_t shaderId, ddiFlags;
    Ddi(m, &shaderId, &ddiFlags);
    // The device layer's reading of a batch: the description's pass, then its program.
    const uint32_t deviceId = IGrDeviceFromHandle(scene.device)->GetId();
    std::vector<uint8_t> fetched;
    uint32_t             programId = DDI_INVALID_ID;
    ddi.onCommand = [&](const DdiCmd* cmd, uint32_t device) {
        if (cmd->type != DDI_CMD_BATCH_SHADER)
            return;
        const DdiCmdBatchShader* shader = (const DdiCmdBatchShader*)cmd;
        EXPECT_EQ(shaderId, shader->shaderId);
        EXPECT_EQ(ddiFlags, shader->ddiFlags);
        uint32_t counts[1] = {9}, flags = 0, last = 0;
        DdiStage records[9];
        ASSERT_EQ(1u, ddi.table.materialGetPass(shader->shaderId, 0, counts, records, &flags, &last));
        programId = records[counts[0] - 1].pixelProgram;
        uint32_t           bytes = 0, constantCount = 0;
        const void*        data = nullptr;
        const char* const* names = nullptr;
        ddi.table.materialGetPixelProgram(programId, &bytes, &data, &constantCount, &names);
        fetched.assign((const uint8_t*)data, (const uint8_t*)data + bytes);
        ddi.table.idMarkCreated(device, DDI_ID_PIXEL_PROGRAM, programId);
    };
    GrRenderItem item{};
    item.modelId = 100;
    item.geometryId = DDI_INVALID_ID;
    item.geosetDataId = 7;
    item.sortGroup = 2;
    item.shaderId = shaderId;
    item.ddiFlags = ddiFlags;
    item.textureSetId = 1;
    item.color = 0xffffffff;
    scene.Render({item});
    GrDeviceFlush(scene.device);
    ddi.onCommand = nullptr;
    EXPECT_EQ(IdOf(ps, GR_PROGRAM_PIXEL), programId);
    EXPECT_EQ(std::vector<uint8_t>((const uint8_t*)PS_B, (const uint8_t*)PS_B + sizeof(PS_B)), fetched);

    // The program lives while its handle or a description holds it; its id
    // then goes back to the device that made it.
    handles.erase(std::find(handles.begin(), handles.end(), (const void*)ps));
    HandleClose(ps);
    ddi.Clear();
    GrDeviceFlush(scene.device);
    for (const GrTestCmd& c : ddi.cmds)
        EXPECT_NE((uint32_t)DDI_CMD_RELEASE_ID, c.Type()) << "the material still holds the program";
    HandleClose(m);
    GrDeviceFlush(scene.device);
    bool released = false;
    for (const GrTestCmd& c : ddi.cmds) {
        if (c.Type() == DDI_CMD_RELEASE_ID && c.As<DdiCmdReleaseId>()->idType == DDI_ID_PIXEL_PROGRAM) {
            EXPECT_EQ(programId, c.As<DdiCmdReleaseId>()->id);
            EXPECT_EQ(deviceId, c.deviceId);
            released = true;
        }
    }
    EXPECT_TRUE(released);
}

}  // namespace
