// Materials: loads, sharing, sort orders, flags and op arguments.
#include "GrTestDdi.h"

#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Filled by the sink below and cleared before each sort-order case. It is a global because the
// sink's signature has no parameter for passing a fixture in.
std::vector<std::wstring> g_matLog;
void GrMatTestLogSink(uint32_t, const wchar_t* text) { g_matLog.push_back(text); }

// The helpers read a material the way a driver would: IGrMaterialGetDdi gives the ids and flags,
// and the texture ids and passes are then fetched through g_grDdiCallbacks with those ids. There
// is no TearDown, so a test closes its own handles.
class GrMatTest : public testing::Test {
protected:
    void SetUp() override { GrTestSetUp(); }

    static HGrTexture Texture(uint32_t color) { return GrTestTexture(color); }
    static void Ddi(HGrMaterial m, uint32_t* shaderId, uint32_t* ddiFlags, uint32_t* setId, uint32_t* flags,
                    uint32_t* sort) {
        IGrMaterialGetDdi(IGrMaterialFromHandle(m), shaderId, ddiFlags, setId, flags, sort);
    }
    static uint32_t ShaderOf(HGrMaterial m) {
        uint32_t id, f, set, flags, sort;
        Ddi(m, &id, &f, &set, &flags, &sort);
        return id;
    }
    static uint32_t SortOf(HGrMaterial m) {
        uint32_t id, f, set, flags, sort;
        Ddi(m, &id, &f, &set, &flags, &sort);
        return sort;
    }
    // Returns the second output, the DDI flags of the description, and not the fourth one, which
    // is the local named flags.
    static uint32_t FlagsOf(HGrMaterial m) {
        uint32_t id, f, set, flags, sort;
        Ddi(m, &id, &f, &set, &flags, &sort);
        return f;
    }
    static std::vector<uint32_t> TextureIds(HGrMaterial m) {
        uint32_t id, f, set, flags, sort, count = 0;
        Ddi(m, &id, &f, &set, &flags, &sort);
        const uint32_t* ids = nullptr;
        // The callback takes the texture set id, not the material, and hands out a pointer to its
        // list. The list is copied, so a result taken earlier can be compared with one taken after
        // the textures change.
        g_grDdiCallbacks.materialGetTextureIds(set, &count, &ids);
        return std::vector<uint32_t>(ids, ids + count);
    }
    // One pass through callback slot 23: the answer, the records written and the last-pass flag.
    static uint32_t Pass(uint32_t shaderId, uint32_t pass, uint32_t offer, std::vector<uint32_t>& counts,
                         std::vector<DdiStage>* out, uint32_t* last) {
        // Entries of earlier passes keep their counts, because the callback gets the whole array
        // along with the pass number.
        counts.resize(pass + 1);
        // The entry works in both directions: it goes in as the number of records offered and
        // comes back as the number written, terminator included.
        counts[pass] = offer;
        // One record more than offered is allocated and filled with 7. The callback is told only
        // about the first ones, so the extra record shows whether it wrote too far.
        out->assign(offer + 1, DdiStage{7, 7, 7, 7, 7, 7, 7, 7, 7});
        uint32_t ddiFlags = 0;
        uint32_t answer = g_grDdiCallbacks.materialGetPass(shaderId, pass, counts.data(), out->data(), &ddiFlags, last);
        EXPECT_EQ(7u, (*out)[offer].colorOp) << "written past the offer";
        // Cuts off the guard and the unwritten records, so a test that checks the size checks the
        // reported count.
        out->resize(counts[pass]);
        return answer;
    }
};

// Compares field by field so that a failure names the field that differs; the text tells which
// record of the pass it was.
void ExpectStage(const DdiStage& want, const DdiStage& got, const char* what) {
    EXPECT_EQ(want.args, got.args) << what;
    EXPECT_EQ(want.colorOp, got.colorOp) << what;
    EXPECT_EQ(want.alphaOp, got.alphaOp) << what;
    EXPECT_EQ(want.texFlags, got.texFlags) << what;
    EXPECT_EQ(want.texLayer, got.texLayer) << what;
    EXPECT_EQ(want.texArray, got.texArray) << what;
    EXPECT_EQ(want.transform, got.transform) << what;
    EXPECT_EQ(want.pixelProgram, got.pixelProgram) << what;
    EXPECT_EQ(want.vertexProgram, got.vertexProgram) << what;
}

// Expected in both program fields of stages and terminators that use no pixel or vertex program.
constexpr uint32_t NONE = DDI_INVALID_ID;
// Expected in the texArray field of a terminator, where a stage holds a real value such as 0. The
// terminator of an explicitly described pass has it in transform too.
constexpr int32_t  UNUSED = 0x7fffffff;

}  // namespace

TEST_F(GrMatTest, ALoadDropsTheLayersBeforeItAndEqualMaterialsAreShared) {
    HGrTexture t[4] = {Texture(1), Texture(2), Texture(3), Texture(4)};
    // Op 0 at index 2 is a load that replaces whatever the layers before it produced, so layers 0
    // and 1 can't be seen. What is left is t[2] with op 0 and t[3] with op 13.
    const uint32_t ops[4] = {7, 13, 0, 13};
    HGrMaterial m = GrMaterialCreate(4, t, ops, nullptr, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(m);
    std::vector<uint32_t> ids = TextureIds(m);
    ASSERT_EQ(2u, ids.size());
    EXPECT_EQ(IGrTextureGetId(IGrTextureFromHandle(t[2])), ids[0]);
    EXPECT_EQ(IGrTextureGetId(IGrTextureFromHandle(t[3])), ids[1]);

    std::vector<uint32_t> counts;
    std::vector<DdiStage> recs;
    uint32_t last = 0;
    // Eight records are offered but three are used: two stages and the terminator. The pass is
    // also the last one, as both layers fit.
    EXPECT_EQ(1u, Pass(ShaderOf(m), 0, 8, counts, &recs, &last));
    ASSERT_EQ(3u, recs.size());
    EXPECT_EQ(1u, last);
    // The layer numbers count the kept layers, so t[2] is layer 0 and t[3] is layer 1, matching
    // their places in the texture id list.
    ExpectStage({0x1, 0, 16, 0, 0, 0, -1, NONE, NONE}, recs[0], "load");
    ExpectStage({0x1, 13, 16, 0, 1, 0, -1, NONE, NONE}, recs[1], "modulate");
    ExpectStage({0, 0, GR_TEXOPS, 0, -1, UNUSED, -1, NONE, NONE}, recs[2], "terminator");

    // These are the two layers that survive in the first material. Sharing therefore has to
    // compare the layers after the dropping, not the arrays the caller passed.
    const uint32_t sameOps[2] = {0, 13};
    HGrMaterial again = GrMaterialCreate(2, t + 2, sameOps, nullptr, nullptr, nullptr, 0, 0);
    // Each creation returns a handle of its own even when the object behind it is shared, so both
    // handles have to be closed and identity is tested on the object.
    EXPECT_NE(m, again);
    EXPECT_EQ(IGrMaterialFromHandle(m), IGrMaterialFromHandle(again)) << "one material object";
    // The same ops with the textures exchanged need another material, but the description depends
    // on the ops and not on the textures, so the shader id stays the same.
    HGrTexture swapped[2] = {t[3], t[2]};
    HGrMaterial other = GrMaterialCreate(2, swapped, sameOps, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_NE(IGrMaterialFromHandle(m), IGrMaterialFromHandle(other));
    EXPECT_EQ(ShaderOf(m), ShaderOf(other)) << "one description";
    EXPECT_NE(TextureIds(m), TextureIds(other));
    EXPECT_TRUE(GrMaterialIsReady(m)) << "no waiting for textures";
    // Layers and textures equal the first material's; only the wait flag differs, and that alone
    // must prevent sharing.
    HGrMaterial waiting = GrMaterialCreate(2, t + 2, sameOps, nullptr, nullptr, nullptr, GR_MATERIAL_WAIT_TEXTURES, 0);
    EXPECT_NE(IGrMaterialFromHandle(m), IGrMaterialFromHandle(waiting)) << "other flags, other material";
    EXPECT_TRUE(GrMaterialIsReady(waiting)) << "textures with pixels are ready";
    HandleClose(waiting);
    for (HGrMaterial h : {m, again, other})
        HandleClose(h);
    for (HGrTexture h : t)
        HandleClose(h);
}

TEST_F(GrMatTest, SortOrdersFollowTheFlagsAndWrongOnesAreCorrected) {
    struct Case {
        uint32_t    op, flags, sortIn, sortOut;
        const wchar_t* log;
    };
    // A sort order of 0 asks for the default: 2 for op 0, 11 for op 7, and 12, 13 or 14 when one
    // of the three flags is set. An order that suits the material is kept, as 3 for op 0. One that
    // doesn't is logged and replaced by the default, so 5 on op 0 becomes 2.
    const Case cases[] = {
        {0, 0, 0, 2, nullptr},
        {7, 0, 0, 11, nullptr},
        {0, 0x100000, 0, 12, nullptr},
        {0, 0x200000, 0, 13, nullptr},
        {7, 0x400000, 0, 14, nullptr},
        {0, 0, 3, 3, nullptr},
        {0, 0, 5, 2, L"Sort order 5 not valid for opaque material"},
        {7, 0, 2, 11, L"Sort order 2 not valid for translucent material"},
        {7, 0, 16, 16, nullptr},
    };
    HGrTexture t = Texture(5);
    for (const Case& c : cases) {
        LogQueue* reader = LogQueueOpen(0);
        // Drops the messages of earlier cases, so the count below belongs to this creation alone.
        g_matLog.clear();
        LogSinkRegister(GrMatTestLogSink);
        HGrMaterial m = GrMaterialCreate(1, &t, &c.op, nullptr, nullptr, nullptr, c.flags, c.sortIn);
        // The sink is taken off before the checks, so only what the creation logs is collected.
        LogSinkUnregister(GrMatTestLogSink);
        LogQueueClose(reader);
        EXPECT_EQ(c.sortOut, SortOf(m)) << "op " << c.op << " flags " << c.flags << " sort " << c.sortIn;
        if (c.log) {
            // Stops the test here if nothing was logged, since the next line reads the first
            // entry.
            ASSERT_EQ(1u, g_matLog.size());
            EXPECT_EQ(c.log, g_matLog[0]);
        } else {
            EXPECT_TRUE(g_matLog.empty()) << "sort " << c.sortIn;
        }
        HandleClose(m);
    }
    HandleClose(t);
}

TEST_F(GrMatTest, DescriptionFlagsSayTranslucentBlendedAndOrderDependent) {
    struct Case {
        std::vector<uint32_t> ops, flags;
        uint32_t              set, clear;
    };
    const uint32_t T = DDI_MATERIAL_TRANSLUCENT, B = DDI_MATERIAL_BLENDED, O = DDI_MATERIAL_ORDER_DEPENDENT;
    // Each row lists bits that must be set and bits that must be clear; bits in neither are not
    // checked. Op 7 depends on the drawing order, while two layers of op 3 are translucent and
    // blended but give the same sum in either order.
    const Case cases[] = {
        {{0}, {0}, 0, T | B | O},
        {{7}, {0}, T | B | O, 0},
        {{3, 3}, {0, 0}, T | B, O},
        {{1}, {0}, B, T | O},                                           // the last op keeps it opaque
        {{7}, {GR_TEXFLAG_NOT_TRANSLUCENT}, B, T | O},                  // kept on op 7
        {{6}, {GR_TEXFLAG_NOT_TRANSLUCENT}, T | B | O, 0},              // cleared on op 6
        {{0, 13}, {0, 0x62}, DDI_MATERIAL_VERTEX_ARG, T | B},
        {{0, 13}, {GR_TEXFLAG_PASS_BREAK, 0}, DDI_MATERIAL_PASS_BREAK, T},
    };
    HGrTexture t[2] = {Texture(6), Texture(7)};
    for (const Case& c : cases) {
        HGrMaterial m = GrMaterialCreate((uint32_t)c.ops.size(), t, c.ops.data(), c.flags.data(), nullptr, nullptr,
                                         0, 0);
        uint32_t f = FlagsOf(m);
        // All wanted bits must be present. With a zero mask, as in the first row, this holds for
        // any flags and the clear mask does the work.
        EXPECT_EQ(c.set, f & c.set) << "op " << c.ops[0] << " flags " << c.flags[0];
        EXPECT_EQ(0u, f & c.clear) << "op " << c.ops[0] << " flags " << c.flags[0];
        // The mask covers the bits 0x4, 0x8 and 0x10. With no material flags given, 0x4 has to be
        // the only one of them set.
        EXPECT_EQ(0x4u, f & 0x1c) << "default culling";
        HandleClose(m);
    }
    for (HGrTexture h : t)
        HandleClose(h);
}

TEST_F(GrMatTest, FlagConversionFollowsItsOrder) {
    struct Case {
        uint32_t flags, sort, ddi;
    };
    // Some flags suppress others. 0x200000 alone gives 0x8, but together with 0x80 the result has
    // 0x10 instead. 0x10000 alone gives 0x10000, yet beside 0x100000 and 0x200000 neither its bit
    // nor 0x1000000 appears, only 0x800000. A change in the order of the tests inside the
    // conversion shows up in these rows.
    const Case cases[] = {
        {0, 2, 0x4},
        {0x80 | 0x200000, 2, 0x10 | 0x1000000},
        {0x200000, 2, 0x8 | 0x1000000},
        {0x100000 | 0x200000 | 0x10000, 2, 0x8 | 0x800000},
        {0x10000, 2, 0x4 | 0x10000},
        {0x1 | 0x8 | 0x10 | 0x20 | 0x40, 2, 0x4 | 0x2 | 0x20 | 0x40 | 0x80 | 0x100},
        {0x400, 2, 0x4 | 0x800 | 0x20000000},
        {0x8000 | 0x800000 | 0x1000000, 1, 0x4 | 0x8000 | 0x20000000 | 0x20000 | 0x80000 | 0x2000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ddi, IGrMaterialConvertFlags(c.flags, c.sort)) << std::hex << c.flags;
}

TEST_F(GrMatTest, AnOpArgumentMovesToTheFrontWithItsArguments) {
    HGrTexture t[2] = {Texture(8), Texture(9)};
    // The second layer multiplies by its texture and by the vertex colour, which needs a stage
    // that takes both. Since a product doesn't depend on order, that stage can run first and the
    // loaded layer 0 can be multiplied in after it.
    const uint32_t ops[2] = {0, 13}, flags[2] = {0, 0x62};
    HGrMaterial m = GrMaterialCreate(2, t, ops, flags, nullptr, nullptr, 0, 0);
    std::vector<uint32_t> counts;
    std::vector<DdiStage> recs;
    uint32_t last = 0;
    EXPECT_EQ(1u, Pass(ShaderOf(m), 0, 4, counts, &recs, &last));
    ASSERT_EQ(3u, recs.size());
    ExpectStage({0x401, 13, 16, 0x62, 1, 0, -1, NONE, NONE}, recs[0], "texture times vertex colour");
    ExpectStage({0x1, 13, 16, 0, 0, 0, -1, NONE, NONE}, recs[1], "the load becomes its reversed op");
    ExpectStage({0, 0, GR_TEXOPS, 0, -1, UNUSED, -1, NONE, NONE}, recs[2], "terminator");

    // One layer lit by the vertex colour: texture times vertex colour in one stage.
    const uint32_t lit = 0x22;
    // The count is 1, so only the first entries of the texture and op arrays are used: a lone load
    // with an op argument, which becomes op 13 with args 0x401.
    HGrMaterial    single = GrMaterialCreate(1, t, ops, &lit, nullptr, nullptr, 0, 0);
    EXPECT_EQ(1u, Pass(ShaderOf(single), 0, 4, counts, &recs, &last));
    ASSERT_EQ(2u, recs.size());
    ExpectStage({0x401, 13, 16, 0x22, 0, 0, -1, NONE, NONE}, recs[0], "texture times vertex colour");
    EXPECT_NE(0u, FlagsOf(single) & DDI_MATERIAL_VERTEX_ARG) << "asks for lighting";
    HandleClose(single);
    HandleClose(m);
    for (HGrTexture h : t)
        HandleClose(h);
}

TEST_F(GrMatTest, APassThatDoesNotFitTheOfferGetsTheDefaultPass) {
    HGrTexture     t = Texture(10);
    // One pass of two stages: bufferOps and stageCounts have one entry per pass, the other arrays
    // one per stage.
    const uint32_t bufferOps[1] = {21}, stageCounts[1] = {2}, args[2] = {0x1, 0x1}, colorOps[2] = {0, 13},
                   alphaOps[2] = {16, 16};
    HGrTexture     textures[2] = {t, nullptr};
    HGrMaterial    m = GrMaterialCreatePasses(1, bufferOps, stageCounts, 2, args, textures, colorOps, alphaOps,
                                              nullptr, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(m);
    std::vector<uint32_t> counts;
    std::vector<DdiStage> recs;
    uint32_t last = 0;
    // The pass needs three records, two stages and a terminator, so an offer of two is too small.
    // The answer 0 tells the caller that it got the two-record default pass instead of a shortened
    // one.
    EXPECT_EQ(0u, Pass(ShaderOf(m), 0, 2, counts, &recs, &last));
    ASSERT_EQ(2u, recs.size());
    ExpectStage(GR_DEFAULT_PASS[0], recs[0], "default stage");
    ExpectStage(GR_DEFAULT_PASS[1], recs[1], "default terminator");
    EXPECT_EQ(1u, Pass(ShaderOf(m), 0, 3, counts, &recs, &last));
    ASSERT_EQ(3u, recs.size());
    EXPECT_EQ(1u, last);
    EXPECT_EQ(0, recs[0].texLayer);
    EXPECT_EQ(-1, recs[1].texLayer) << "a stage without texture";
    ExpectStage({0x7fffffff, 7, GR_TEXOPS, 0, -1, UNUSED, UNUSED, NONE, NONE}, recs[2], "frame-buffer op 21 is 7");
    // The stage without a texture adds no id, so the list is shorter than the stage count.
    EXPECT_EQ(1u, TextureIds(m).size());
    // The stages alone would be opaque; the frame-buffer op brings the same three flags as a
    // single layer of op 7.
    EXPECT_EQ(DDI_MATERIAL_TRANSLUCENT | DDI_MATERIAL_BLENDED | DDI_MATERIAL_ORDER_DEPENDENT,
              FlagsOf(m) & (DDI_MATERIAL_TRANSLUCENT | DDI_MATERIAL_BLENDED | DDI_MATERIAL_ORDER_DEPENDENT));
    HandleClose(m);
    HandleClose(t);
}

TEST_F(GrMatTest, TextureIdsAreReadAgainAfterACopyOnWrite) {
    const uint32_t dims[2] = {4, 4};
    ImgBits        bits = ImgMemAlloc(GR_FORMAT_ARGB8888, Coord2u{4, 4}, 1, nullptr);
    HGrTexture     shared = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_ENABLE_MODIFICATION);
    HGrTexture     clone = GrTextureClone(shared);
    const uint32_t op = 0;
    HGrMaterial    m = GrMaterialCreate(1, &clone, &op, nullptr, nullptr, nullptr, 0, 0);
    // Keeps the id by value, as it is compared after the texture has changed.
    const uint32_t before = TextureIds(m)[0];
    // Separates the clone from the texture it was cloned from, which gives it a new id. The
    // material was created before this, so a list of ids stored at creation would now be out of
    // date.
    IGrTextureMakeWritable(IGrTextureFromHandle(clone));
    const uint32_t after = IGrTextureGetId(IGrTextureFromHandle(clone));
    EXPECT_NE(before, after);
    EXPECT_EQ(after, TextureIds(m)[0]);
    for (HGrTexture t : {shared, clone})
        HandleClose(t);
    HandleClose(m);
    // The pixel block was allocated by the test and is freed last, after the textures created from
    // it are closed.
    MemFree(bits);
}
