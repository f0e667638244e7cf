// Material sets on a recording stand-in of the graphics core: which variant
// each material becomes under the device's capability bits, textures, and
// the sharing and retirement of sets.
#include "engine/model/ModelMtl.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"
#include "tests/engine/gr/GrTestFiles.h"
#include "engine/model/ModelAmatData.h"
#include "ModelFixture.h"
#include "base/rtl/File.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Objects behind the stand-in's handles name what they are.
struct Fake : CRefObject {
    explicit Fake(std::string n) : name(std::move(n)) { ++s_live; }
    ~Fake() override { --s_live; }
    std::string name;
    static inline int s_live = 0;
};
constexpr uint32_t FAKE_KEY = HandleKey("fake");

// The caller owns the new handle. H is only a cast: textures, materials and programs are all a
// Fake underneath.
template <class H>
H MakeFake(const std::string& name) {
    return reinterpret_cast<H>(HandleCreate(new Fake(name), "Fake", FAKE_KEY, nullptr, nullptr));
}
// A null handle reads as "null", so missing textures can be compared as text. The cast is
// unchecked, so any other handle must come from MakeFake.
std::string Name(const void* h) {
    return h ? static_cast<Fake*>(HandleGetObject(h, FAKE_KEY))->name : "null";
}
// Lower case, without prefix or padding: 0x1800000 becomes "1800000". The expected strings rely on
// this form; sort orders are the exception and are written in decimal.
std::string Hex(uint32_t v) {
    char s[16];
    snprintf(s, sizeof(s), "%x", v);
    return s;
}

// One material call of the stand-in, as text: the kind, then what decides
// the variant.
struct Recorder {
    uint32_t caps = 0;
    // The answer StubValidate gives. False drives the engine to its fallback after a pass material
    // has been made.
    bool     validates = true;
    std::vector<std::string> calls;
    std::vector<std::string> textures;  // textures of the last material call
    uint32_t lastFlags = 0;

    // The stubs are plain functions without a context argument and reach the running test's
    // recorder through this pointer. They dereference it unchecked, so it must be set while STUB
    // is installed.
    static inline Recorder* s_current = nullptr;
    // The calls pile up, but textures and flags are replaced, so those two describe the latest
    // material call alone.
    void Note(std::string text, uint32_t count, const HGrTexture* t, uint32_t flags) {
        calls.push_back(std::move(text));
        textures.clear();
        for (uint32_t i = 0; i < count; ++i) textures.push_back(Name(t[i]));
        lastFlags = flags;
    }
};

// Joins the words with commas. A null array reads as zeros, so two missing words give "0,0" and
// not a crash.
std::string Words(uint32_t n, const uint32_t* w) {
    std::string s;
    for (uint32_t i = 0; i < n; ++i) s += (i ? "," : "") + Hex(w ? w[i] : 0);
    return s;
}

uint32_t StubMetric(HGrDevice, uint32_t metric) {
    return metric == GR_METRIC_CAPS ? Recorder::s_current->caps : 0;
}
// Validation goes into the same list as creation, so a test sees that it follows the pass material
// it checks. The entry starts with "validate passes" when such a material is asked about.
uint32_t StubValidate(HGrDevice, HGrMaterial m) {
    Recorder::s_current->calls.push_back("validate " + Name(m));
    return Recorder::s_current->validates;
}
// The text serves twice, as the recorded call and as the name of the returned material, so a
// finished set can be checked by name as well.
HGrMaterial StubCreate(uint32_t n, const HGrTexture* t, const uint32_t* ops, const uint32_t* flags, const int32_t*,
                       const int32_t*, uint32_t materialFlags, uint32_t sortOrder) {
    std::string text = "layers ops=" + Words(n, ops) + " flags=" + Words(n, flags) + " mtl=" + Hex(materialFlags) +
                       " sort=" + std::to_string(sortOrder);
    Recorder::s_current->Note(text, n, t, materialFlags);
    return MakeFake<HGrMaterial>(text);
}
// Stages of all passes stand in one flat list, each written as argument/colour op/alpha op/texture
// flags. The counts divide it: counts=1,2 with three groups means the first group is pass 0 and
// the other two are pass 1.
HGrMaterial StubPasses(uint32_t passes, const uint32_t* bufferOps, const uint32_t* counts, uint32_t stages,
                       const uint32_t* args, const HGrTexture* t, const uint32_t* colorOps, const uint32_t* alphaOps,
                       const uint32_t* texFlags, const int32_t*, const int32_t*, uint32_t materialFlags,
                       uint32_t sortOrder) {
    std::string text = "passes buf=" + Words(passes, bufferOps) + " counts=" + Words(passes, counts) + " stages=";
    for (uint32_t i = 0; i < stages; ++i)
        text += (i ? ";" : "") + Hex(args[i]) + "/" + Hex(colorOps[i]) + "/" + Hex(alphaOps[i]) + "/" + Hex(texFlags[i]);
    text += " mtl=" + Hex(materialFlags) + " sort=" + std::to_string(sortOrder);
    Recorder::s_current->Note(text, stages, t, materialFlags);
    return MakeFake<HGrMaterial>(text);
}
// Records the program and texture count of the first pass alone, while blends are written for each
// pass.
HGrMaterial StubProgram(uint32_t passes, const HGrMaterialProgram* programs, const HGrMaterialProgram*,
                        const uint32_t* counts, const uint32_t* blends, const HGrTexture* t, const uint32_t*,
                        const int32_t*, const int32_t*, uint32_t materialFlags, uint32_t sortOrder) {
    std::string text = "program " + Name(programs[0]) + " blend=" + Words(passes, blends) + " mtl=" +
                       Hex(materialFlags) + " sort=" + std::to_string(sortOrder);
    Recorder::s_current->Note(text, counts[0], t, materialFlags);
    return MakeFake<HGrMaterial>(text);
}
// Compares addresses and not contents, so a variant is recognised only if the engine hands over
// the built-in array itself.
std::string ImageName(const void* data) {
    if (data == MODEL_AMAT_TWO_LAYER) return "two";
    if (data == MODEL_AMAT_TWO_LAYER_DOUBLED) return "two-doubled";
    if (data == MODEL_AMAT_TWO_LAYER_OPAQUE) return "two-opaque";
    if (data == MODEL_AMAT_TWO_LAYER_OPAQUE_DOUBLED) return "two-opaque-doubled";
    if (data == MODEL_AMAT_THREE_LAYER) return "three";
    return "?";
}
HGrMaterial StubFromData(uint32_t, const void* data, uint32_t n, const HGrTexture* t, uint32_t, const uint32_t*,
                         uint32_t materialFlags) {
    std::string text = "data " + ImageName(data) + " mtl=" + Hex(materialFlags);
    Recorder::s_current->Note(text, n, t, materialFlags);
    return MakeFake<HGrMaterial>(text);
}
// The path is narrowed character by character, which holds for the plain ASCII names used here.
HGrMaterial StubLoad(const wchar_t* path, uint32_t n, const HGrTexture* t, uint32_t transforms, const uint32_t*,
                     uint32_t materialFlags) {
    std::wstring w(path);
    std::string text = "load " + std::string(w.begin(), w.end()) + " transforms=" + std::to_string(transforms) +
                       " mtl=" + Hex(materialFlags);
    Recorder::s_current->Note(text, n, t, materialFlags);
    return MakeFake<HGrMaterial>(text);
}
HGrMaterialProgram StubProgramCreate(uint32_t, uint32_t, const void* data, uint32_t, const char* const*) {
    return MakeFake<HGrMaterialProgram>(data == MODEL_GLOW_PROGRAM ? "glow" : "?");
}
bool StubReady(HGrMaterial) { return true; }
// Solid textures are named after their colour, which is how the tests recognise the missing
// texture, "colour ff300000".
HGrTexture StubColor(const uint32_t* color) { return MakeFake<HGrTexture>("colour " + Hex(*color)); }
HGrTexture StubLoadTexture(const wchar_t* path, uint32_t flags) {
    std::wstring w(path);
    return MakeFake<HGrTexture>("file " + std::string(w.begin(), w.end()) + " " + Hex(flags));
}
HGrTexture StubClone(HGrTexture t) { return MakeFake<HGrTexture>("clone of " + Name(t)); }
HGrTexture StubLoadCube(const wchar_t* path, uint32_t flags) {
    std::wstring w(path);
    return MakeFake<HGrTexture>("cube " + std::string(w.begin(), w.end()) + " " + Hex(flags));
}

// Filled by position, so the order must match the members of ModelGrCore. StubLoadTexture and
// StubLoadCube have the same signature; swapping them would compile and show only in the recorded
// names.
const ModelGrCore STUB = {StubMetric,        StubValidate, StubCreate, StubPasses,      StubProgram,
                          StubFromData,      StubLoad,     StubProgramCreate, StubReady, StubColor,
                          StubLoadTexture,   StubClone,    StubLoadCube};

// A geometry of layered and binary materials written by hand.
struct Layer {
    // Aggregate order matters in the tests: {13, 0, 0, 6, 2} is op 13 with coordinate array 2.
    // Some tests add bits to an index: 0x80 in pathIndex asks for a cube texture, 0x20 in blitSlot
    // for the alternate texture as well. With the default slot 6 the texture is loaded into
    // baseTexs.
    uint32_t texOp = 0, texFlags = 0, pathIndex = 0, blitSlot = 6;
    int32_t  array = 0;
};
struct TestGeometry : ModelGeometryData {
    TestGeometry() {
        // File names are resolved against this folder and come out in lower case, while the log
        // keeps this spelling.
        name = L"C:\\Art\\Props\\Lamp.mdl";
        // Four entries, so path indices 4 and 9 used below lie past the end and lead to the
        // missing texture.
        texturePaths = {L"Lamp.tex", L"Glow.tex", L"Skin.tex", L"SkinAlt.tex"};
    }
    // Appends one material together with its layers. Materials are numbered in the order of these
    // calls.
    void Layered(const std::vector<Layer>& layers, uint32_t pixelShaderId = 0, uint32_t sortOrder = 2,
                 uint32_t flags = 0, uint32_t flags2 = 0) {
        ModelLayeredMtl m = {};
        m.flags = flags;
        m.flags2 = flags2;
        m.sortOrder = sortOrder;
        m.pixelShaderId = pixelShaderId;
        // Must be read before the layers are pushed, since it is the index of the first one. After
        // a two-layer material the next one starts at 2.
        m.firstShader = static_cast<uint32_t>(layeredShaders.size());
        m.shaderCount = static_cast<uint32_t>(layers.size());
        for (const Layer& l : layers) {
            ModelLayeredShader sh = {};
            sh.texFlags = l.texFlags;
            sh.arrayCode = l.array;
            sh.texOp = l.texOp;
            sh.pathIndex = l.pathIndex;
            sh.blitSlot = l.blitSlot;
            layeredShaders.push_back(sh);
        }
        layeredMtls.push_back(m);
    }
};

class ModelMtlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The built-in textures and materials an earlier test made on the real
        // core go before the stubs take over.
        ModelTexShutdown();
        // Set before the stubs are installed, because each of them may use the recorder.
        Recorder::s_current = &rec;
        ModelSetGrCore(&STUB);
        ModelSetOverbright(0);
    }
    void TearDown() override {
        for (ModelMtls*& s : slots) ModelMtlsRelease(s);
        for (HGrTexture t : blit) HandleCloseSafe(t);
        geometries.clear();
        ModelTexShutdown();
        ModelMtlsSetEffectLayersProc(nullptr);
        ModelSetOverbright(0);
        ModelSetGrCore(nullptr);
        EXPECT_EQ(0, Fake::s_live) << "stand-in handles left open";
        Recorder::s_current = nullptr;
    }
    // The geometries are held by pointer, so a reference returned earlier stays good when the
    // vector grows.
    TestGeometry& Geometry() {
        geometries.emplace_back(new TestGeometry);
        return *geometries.back();
    }
    // Acquires into a new slot; the calls of the builtins are not recorded.
    ModelMtls* Acquire(TestGeometry& g, uint32_t key, uint32_t modelFlags = 0x20, uint32_t* flagsOut = nullptr) {
        // Runs on a test's first acquire only. The calls of later acquires add up until the test
        // clears them.
        if (!ModelTexIsInitialized()) {
            ModelTexInitialize();
            rec.calls.clear();
        }
        // The slot starts null, so no older set is released by the acquire. Its address is taken
        // after the push, because growing the vector moves the slots.
        slots.push_back(nullptr);
        // A copy that the acquire may change: flags of the new set are merged into it, and
        // flagsOut hands the result back.
        uint32_t flags = modelFlags;
        ModelMtlsAcquire(&g, key, blit, 0, &slots.back(), &flags);
        if (flagsOut) *flagsOut = flags;
        return slots.back();
    }

    Recorder rec;
    // Shared by every acquire of a test and closed in TearDown. A test that closes an entry itself
    // must set it to null.
    HGrTexture blit[MODEL_NUM_TEX_BLITIDS] = {};
    std::vector<std::unique_ptr<TestGeometry>> geometries;
    // Each entry holds one reference. A test that releases one early must null it, or TearDown
    // would release it twice.
    std::vector<ModelMtls*> slots;
};

constexpr uint32_t PS11 = 0x8000, GLOW = 0x200;

// Key 0 is the opaque look, 1 the translucent one, 2 the clear layer, and 0x55 an effect nobody
// handles. For an opaque material with shader id 1 the table shows the order of preference: glow
// program, ready-made image, passes, then plain layers when validation refuses the passes.
TEST_F(ModelMtlTest, VariantsFollowTheKeyTheCapabilitiesAndValidation) {
    // Ops are given in decimal here but recorded in hex, so 13 appears as d and 14 as e.
    const std::vector<Layer> two = {{0, 0x22}, {13, 0}};
    const std::vector<Layer> three14 = {{0, 0x22}, {13, 0}, {14, 0}};
    const std::vector<Layer> four = {{0, 0}, {13, 0}, {3, 0}, {7, 0}};
    struct Case {
        const char* what;
        // The material's own sort order survives for key 0 but not for the others: translucent
        // turns 2 into 11 or 15, depending on the variant and the layers, and the clear layer
        // gives 0. In the added-layers case, texture flags 0x20 and 0 come out as 32 and 12, so
        // 0x12 is set on both.
        uint32_t key, caps, overbright, psId, sort;
        std::vector<Layer> layers;
        bool validates;
        std::vector<std::string> calls;  // prefixes, in order
    } cases[] = {
        {"glow program", 0, PS11 | GLOW, 0, 1, 2, two, true, {"program glow blend=0 mtl=1800000 sort=2"}},
        {"glow program blends when not opaque", 0, PS11 | GLOW, 0, 2, 11, two, true,
         {"program glow blend=7 mtl=1800000 sort=11"}},
        {"opaque image", 0, PS11, 0, 1, 2, two, true, {"data two-opaque mtl=0"}},
        {"opaque image, overbright", 0, PS11, 1, 1, 2, two, true, {"data two-opaque-doubled mtl=0"}},
        {"blended image", 0, PS11, 0, 1, 11, two, true, {"data two mtl=0"}},
        {"three-layer image only when overbright", 0, PS11, 1, 1, 2, three14, true, {"data three mtl=0"}},
        {"three layers without overbright go to passes", 0, PS11, 0, 1, 2, three14, true,
         {"passes buf=0,e counts=1,2 stages=c03/d/e/0;3/0/10/80000;2/10/e/80000 mtl=0 sort=2", "validate"}},
        {"two layers without programs: one pass", 0, 0, 0, 1, 2, two, true,
         {"passes buf=0 counts=1 stages=603/e/e/0 mtl=0 sort=2", "validate"}},
        {"four layers: three passes", 0, 0, 1, 1, 11, four, true,
         {"passes buf=7,4,7 counts=1,2,2 stages=c03/e/e/0;3/0/10/80000;2/10/e/80000;3/0/15/80000;2/10/e/80000",
          "validate"}},
        {"a refused pass material falls to the layers", 0, 0, 0, 1, 2, two, false,
         {"passes", "validate", "layers ops=0,d flags=22,0 mtl=0 sort=2"}},
        {"pixel shader ids 3 to 7 draw as layers", 0, PS11 | GLOW, 0, 5, 2, two, true,
         {"layers ops=0,d flags=22,0 mtl=0 sort=2"}},
        {"overbright layers double the vertex colour", 0, 0, 1, 0, 2, two, true,
         {"layers ops=0,d flags=24,0 mtl=2000 sort=2"}},
        {"translucent: one pass", 1, 0, 0, 0, 2, two, true,
         {"passes buf=7 counts=2 stages=621/d/d/0;1/d/10/0 mtl=0 sort=11", "validate"}},
        {"translucent: refused, then the plain layers", 1, 0, 0, 0, 2, two, false,
         {"passes", "validate", "layers ops=0,d"}},
        {"translucent: a blending first layer sorts last", 1, 0, 1, 0, 2, {{7, 0x22}}, true,
         {"passes buf=7 counts=1 stages=603/e/d/0 mtl=0 sort=15", "validate"}},
        {"translucent: load then blend", 1, 0, 0, 0, 11, {{0, 0}, {5, 0x22}}, true,
         {"passes buf=7 counts=2 stages=c03/d/0/0;9/13/0/0 mtl=0 sort=15", "validate"}},
        {"translucent: added layers", 1, 0, 0, 0, 2, {{3, 0x20}, {3, 0}}, true,
         {"layers ops=4,4 flags=32,12 mtl=0 sort=11"}},
        {"translucent program", 1, PS11 | GLOW, 0, 1, 2, two, true, {"program glow blend=7 mtl=1800000 sort=15"}},
        {"clear layer, first layer loads: white layer", 2, 0, 0, 0, 2, two, true,
         {"layers ops=0 flags=22 mtl=10 sort=0"}},
        {"clear layer, first layer blends: every layer and the clear one", 2, 0, 0, 0, 2, {{7, 0}, {13, 0}}, true,
         {"layers ops=7,d,1 flags=0,0,0 mtl=10 sort=0"}},
        {"an effect key without an effects table", 0x55, 0, 0, 0, 2, two, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.caps = c.caps;
        rec.validates = c.validates;
        ModelSetOverbright(c.overbright);
        // A new geometry for each case keeps the sets apart. Sets are kept per geometry, and a
        // shared one would be returned without any recorded call.
        TestGeometry& g = Geometry();
        g.Layered(c.layers, c.psId, c.sort);
        LogLines log;
        ModelMtls* set = Acquire(g, c.key);
        // Has to stop the test on a mismatch, because the loop below indexes rec.calls by the
        // expected count.
        ASSERT_EQ(c.calls.size(), rec.calls.size()) << (rec.calls.empty() ? "" : rec.calls.back());
        // Position 0 means the call starts with the expected text, so "passes" alone accepts any
        // pass material while longer entries pin down the details.
        for (size_t i = 0; i < c.calls.size(); ++i)
            EXPECT_EQ(0u, rec.calls[i].find(c.calls[i])) << rec.calls[i];
        ASSERT_EQ(1u, set->mtls.size());
        if (c.calls.empty()) {
            EXPECT_EQ(Name(ModelMtlGetBuiltin(MODEL_MTL_ERROR)), Name(set->mtls[0]));
            EXPECT_EQ(std::vector<std::wstring>{L"no effect found for 0x55"}, log.Read());
        }
        // Of these keys only the translucent one marks its set. The clear layer and the failed
        // effect leave the flags at 0.
        EXPECT_EQ(c.key == 1 ? MODEL_MTLS_FLAG_TRANSLUCENT : 0u, set->flags);
        rec.calls.clear();
    }
}

// One bad material does not spoil the set: its place is filled with the error material, one line
// is logged, and the next material is tried.
TEST_F(ModelMtlTest, AMaterialThatCannotBeMadeIsTheErrorMaterial) {
    TestGeometry& g = Geometry();
    g.Layered({{0, 0x200000}});        // no texture, and no operand to take instead
    g.Layered({{0, 0}, {13, 0, 0, 6, 2}});  // coordinate arrays 0 and 2: a gap
    g.Layered({});                     // no layers
    LogLines log;
    ModelMtls* set = Acquire(g, 0);
    // All three are turned down before the graphics core is asked for a material.
    EXPECT_TRUE(rec.calls.empty());
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Name(ModelMtlGetBuiltin(MODEL_MTL_ERROR)), Name(set->mtls[i]));
    EXPECT_EQ((std::vector<std::wstring>{L"Model: material 0 of 'C:\\Art\\Props\\Lamp.mdl' could not be made",
                                         L"Model: material 1 of 'C:\\Art\\Props\\Lamp.mdl' could not be made",
                                         L"Model: material 2 of 'C:\\Art\\Props\\Lamp.mdl' could not be made"}),
              log.Read());
}

// Follows each texture from its index to the handle the material receives: base textures into
// baseTexs, slot textures into slotTexs and altSlotTexs, with the blit table filled along the way.
TEST_F(ModelMtlTest, TexturesComeFromTheFolderTheSlotsOrTheMissingTexture) {
    TestGeometry& g = Geometry();
    g.Layered({{0, 0, 0}, {13, 0x22, 4}}, 0, 2, 0, 0x8);  // option 0x8: base textures with flag 0x20
    g.Layered({{0, 0, 2, 0x20 | 1}});                    // slot 1 with its alternate
    g.Layered({{0, 0, 2, 3}});                           // slot 3
    g.binaryMtls.push_back({0x80, 0x1, 0, 0, 0, 2, 0, 2, 0, 1});
    // The second number is the path index: 1 is Glow.tex, and 9 is past the list, so the material
    // gets the missing texture in second place.
    g.binaryTexs = {{0, 1, 6}, {0, 9, 6}};
    g.binaryUvAnims = {{0, 0, 5}};
    g.materialFiles = {L"Fx\\Glow.amat"};
    // A texture the caller already supplies wins: slot 3 is not loaded, and the handle stays as
    // given.
    blit[3] = MakeFake<HGrTexture>("given");
    ModelLoadMaterialTextures(&g, 1, blit, 0);
    // Flag 0x20 comes from option 0x8 of the material using this path. Glow.tex, used by the
    // binary material alone, loads with 0.
    EXPECT_EQ("file c:\\art\\props\\lamp.tex 20", Name(g.baseTexs[0]));
    EXPECT_EQ("file c:\\art\\props\\glow.tex 0", Name(g.baseTexs[1]));
    EXPECT_EQ("file c:\\art\\props\\skin.tex c0", Name(g.slotTexs[1]));
    EXPECT_EQ("file c:\\art\\props\\skinalt.tex 0", Name(g.altSlotTexs[1]));
    // The blit table receives a clone, while the geometry keeps the loaded texture in slotTexs[1].
    EXPECT_EQ("clone of file c:\\art\\props\\skin.tex c0", Name(blit[1]));
    EXPECT_EQ("given", Name(blit[3]));
    EXPECT_EQ(nullptr, g.slotTexs[3]);

    ModelMtls* set = Acquire(g, 0);
    ASSERT_EQ(4u, set->mtls.size());
    // Material 0 was made first; its second layer names a path past the list.
    EXPECT_EQ(0u, rec.calls[0].find("layers ops=0,d flags=0,22 mtl=0"));
    // Binary materials follow the three layered ones, hence call 3. The flags are the material's
    // 0x80 plus 0x4000, which is set while overbright is off; the single animation entry gives one
    // transform.
    EXPECT_EQ("load c:\\art\\props\\fx\\glow.amat transforms=1 mtl=4080", rec.calls[3]);
    EXPECT_EQ((std::vector<std::string>{"file c:\\art\\props\\glow.tex 0", "colour ff300000"}), rec.textures);
    EXPECT_EQ(0u, rec.calls[2].find("layers")) << rec.calls[2];
    // The ranges are start and end pairs, so material 3 uses entries 6 and 7.
    EXPECT_EQ(2u, set->constRanges[2 * 3 + 1] - set->constRanges[2 * 3]) << "every constant of the material";

    // An archive model keeps the names as they are; overbright files load without 0x4000.
    ModelSetOverbright(1);
    wchar_t archived[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(0x77, 0, archived);
    // This material belongs to no set, so the test has to close the handle itself.
    HGrMaterial m = ModelCreateBinaryMaterial(archived, L"Fx\\Glow.amat", 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ("load Fx\\Glow.amat transforms=0 mtl=0", Name(m));
    HandleClose(m);
}

TEST_F(ModelMtlTest, CubePathsLoadAsCubeTexturesAlsoInSlots) {
    TestGeometry& g = Geometry();
    g.Layered({{0, 0, 0x80 | 1}});     // a base cube texture
    // Path index 0x82 is path 2 with the cube bit. The flat slot texture of the previous test
    // loads with c0, the cube with 80, so bit 0x40 is left out.
    g.Layered({{0, 0, 0x80 | 2, 4}});  // a cube in slot 4: not made modifiable
    ModelLoadMaterialTextures(&g, 1, blit, 0);
    EXPECT_EQ("cube c:\\art\\props\\glow.tex 0", Name(g.baseTexs[1]));
    EXPECT_EQ("cube c:\\art\\props\\skin.tex 80", Name(g.slotTexs[4]));
    EXPECT_EQ("clone of cube c:\\art\\props\\skin.tex 80", Name(blit[4]));
}

// Even without a loaded slot texture the blit entry is filled and not left null.
TEST_F(ModelMtlTest, ASlotTextureNeverLoadedClonesTheMissingTexture) {
    TestGeometry& g = Geometry();
    g.Layered({{0, 0, 2, 0}});
    ModelLoadMaterialTextures(&g, 0, blit, 0x1);  // model flag 0x1: no slot textures
    EXPECT_EQ(nullptr, g.slotTexs[0]);
    EXPECT_EQ("clone of colour ff300000", Name(blit[0]));
}

// Bit 0x2 is set unless the model has 0x20 or immediate mode is on. The others map one to one:
// 0x40 to 0x1000, 0x80 to 0x100, 0x100 to 0x800. So 0x1E0, which includes 0x20, gives 0x1900
// without the 0x2.
TEST_F(ModelMtlTest, CreationFlagsComeFromTheModelFlags) {
    struct Case {
        uint32_t modelFlags;
        bool     immediate;
        uint32_t creation;
    } cases[] = {{0, false, 0x2}, {0x20, false, 0}, {0, true, 0}, {0x40, false, 0x1002},
                 {0x80, false, 0x102}, {0x100, false, 0x802}, {0x1E0, false, 0x1900}};
    TestGeometry& g = Geometry();
    g.Layered({{0, 0}});
    for (const Case& c : cases) {
        ModelSetImmediateMaterials(c.immediate);
        ModelMtls* set = Acquire(g, 0, c.modelFlags);
        // The mode is global and must be off again before the next case.
        if (c.immediate) ModelSetImmediateMaterials(0);
        EXPECT_EQ(c.creation, set->creationFlags) << std::hex << c.modelFlags;
        // The mask keeps just the four bits under test. Two neighbouring cases both expect 0, so
        // lastFlags still fits if the second one shares a set and records no call.
        EXPECT_EQ(c.creation, rec.lastFlags & 0x1902) << std::hex << c.modelFlags;
    }
}

// A set is shared while key, creation flags and blit textures agree. Its last release only retires
// it; ModelMtlsPurge moves a clock forward and destroys what has been retired for a million units.
TEST_F(ModelMtlTest, SetsAreSharedThenRetiredAfterAMillionUnits) {
    TestGeometry& g = Geometry();
    g.Layered({{0, 0}});
    ModelMtls* a = Acquire(g, 0);
    ModelMtls* b = Acquire(g, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(2u, a->refCount);
    EXPECT_EQ(1u, rec.calls.size()) << "built once";
    EXPECT_NE(a, Acquire(g, 0, 0)) << "other creation flags";
    blit[2] = MakeFake<HGrTexture>("dye");
    EXPECT_NE(a, Acquire(g, 0)) << "other blit textures";
    // Back to an empty entry, so that later acquires match the first set again and TearDown does
    // not close the handle twice.
    HandleClose(blit[2]);
    blit[2] = nullptr;

    // Two references are held, so this one leaves the set in use and the next release retires it.
    ModelMtlsRelease(slots[0]);
    slots[0] = nullptr;
    EXPECT_EQ(0u, ModelMtlsRetiredCount());
    ModelMtlsRelease(slots[1]);
    slots[1] = nullptr;
    EXPECT_EQ(1u, ModelMtlsRetiredCount());
    ModelMtlsPurge(999999);
    EXPECT_EQ(a, Acquire(g, 0)) << "taken back within the time, without building";
    // The three calls are the first set, the one with other flags and the one with the dye. Taking
    // a set back adds none.
    EXPECT_EQ(3u, rec.calls.size());
    EXPECT_EQ(0u, ModelMtlsRetiredCount());
    // Releasing again starts a new period. If time counted from the first retirement, the next
    // purge would bring it to 1999998 and destroy the set.
    ModelMtlsRelease(slots.back());
    slots.back() = nullptr;
    ModelMtlsPurge(999999);
    EXPECT_EQ(1u, ModelMtlsRetiredCount());
    ModelMtlsPurge(1);
    EXPECT_EQ(0u, ModelMtlsRetiredCount()) << "gone at exactly a million";
    EXPECT_EQ(2u, g.mtlSets.size());

    // A clock driven negative destroys every retired set and starts again at 0.
    for (ModelMtls*& s : slots) {
        ModelMtlsRelease(s);
        s = nullptr;
    }
    EXPECT_EQ(2u, ModelMtlsRetiredCount());
    // Added to any clock value that is not negative, this gives a negative sum, which is what
    // triggers the full cleanup.
    ModelMtlsPurge(INT32_MIN);
    EXPECT_EQ(0u, ModelMtlsRetiredCount());
    Acquire(g, 0);
    ModelMtlsRelease(slots.back());
    slots.back() = nullptr;
    ModelMtlsPurge(999999);
    EXPECT_EQ(1u, ModelMtlsRetiredCount()) << "the clock restarted at 0";

    // The overbright mode: the same value keeps retired sets, another destroys them.
    ModelSetOverbright(0);
    EXPECT_EQ(1u, ModelMtlsRetiredCount());
    ModelSetOverbright(1);
    EXPECT_EQ(0u, ModelMtlsRetiredCount());
}

// Reports every key as handled and leaves the layers alone. The bit it sets depends on the key, so
// the test can tell whose flags the model carries.
bool Effects(uint32_t, uint32_t key, uint32_t, ModelMtlLayers*, uint32_t* setFlags) {
    *setFlags |= key == 0x10 ? 0x1000 : 0x800;
    return true;
}

TEST_F(ModelMtlTest, InstallingASetSwapsItsFlagsInTheModel) {
    ModelMtlsSetEffectLayersProc(Effects);
    TestGeometry& g = Geometry();
    g.Layered({{0, 0}});
    ModelMtls* slot = nullptr;
    uint32_t flags = 0x20;
    // Done by hand, because this test calls ModelMtlsAcquire directly to reuse one slot.
    ModelTexInitialize();
    ModelMtlsAcquire(&g, 0x10, blit, 0, &slot, &flags);
    EXPECT_EQ(0x1020u, flags);
    ModelMtls* first = slot;
    // The slot is occupied, so the old set's 0x1000 is taken out before the new 0x800 goes in:
    // 0x1020 becomes 0x820, and the model's own 0x20 stays.
    ModelMtlsAcquire(&g, 0x20, blit, 0, &slot, &flags);
    EXPECT_EQ(0x820u, flags);
    // Still readable at zero references, because a released set is retired and not destroyed at
    // once.
    EXPECT_EQ(0u, first->refCount) << "the old set was released";
    slots.push_back(slot);
}

TEST_F(ModelMtlTest, ANewBlitTextureMakesTheSetsAgain) {
    grfix::TestArchive();
    grfix::WriteStream(0x5401, MODEL_STREAM_RUNTIME,
                       FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"a.tex"})},
                                         {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(FixtureGeometry{})},
                                         {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(FixtureSkeleton{})}}));
    const float origin[3] = {};
    // A model with its material sets as the build makes them, without the
    // graphics model (which takes no stub materials).
    ModelGeometryData* g = nullptr;
    ModelSkeletonData* s = nullptr;
    ModelFileOpen(grfix::PseudoPath(0x5401).c_str(), &g, &s, nullptr);
    CModel* m = new CModel(g, s, origin, 0x20);
    m->m_flags |= MODEL_FLAG_VALID;
    // Both sets are built without the dye here. They come back into play when the dye is removed.
    m->AcquireMaterialSets();
    HModel h = reinterpret_cast<HModel>(HandleCreate(m, "HModel", MODEL_HANDLE_KEY, nullptr, nullptr));
    HGrTexture dye = MakeFake<HGrTexture>("dye");
    ModelSetBlitTexture(h, 2, dye);
    EXPECT_EQ("dye", Name(m->m_blitTexs[2]));
    EXPECT_NE(dye, m->m_blitTexs[2]) << "the model holds its own handle";
    ASSERT_TRUE(m->m_iOpaqueMtls && m->m_iTranslucentMtls);
    EXPECT_EQ(m->m_blitTexs[2], m->m_iOpaqueMtls->blitTexs[2]);
    EXPECT_EQ(MODEL_MTLS_FLAG_TRANSLUCENT, m->m_iTranslucentMtls->flags);
    EXPECT_EQ(0u, m->m_flags & MODEL_MTLS_FLAG_TRANSLUCENT) << "the translucent set's flags stay out";
    ModelMtls* first = m->m_iOpaqueMtls;
    ModelSetBlitTexture(h, 2, nullptr);
    EXPECT_EQ(nullptr, m->m_blitTexs[2]);
    EXPECT_NE(first, m->m_iOpaqueMtls);
    // Only the opaque and translucent sets with the dye are retired. The undyed pair, retired when
    // the dye came in, has been taken back; otherwise the count would be 4.
    EXPECT_EQ(2u, ModelMtlsRetiredCount()) << "both sets of the old look";
    HandleClose(dye);
    HandleClose(h);
    ModelDataCacheClear();
}

}  // namespace
