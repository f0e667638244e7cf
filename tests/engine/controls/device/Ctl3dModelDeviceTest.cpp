// The 3D model view inside a frame on the real Direct3D 9 device (wine's, on
// Mesa): a model from a scratch archive drawn as the frame's custom drawing,
// read back from the back buffer, driven by the view's messages 70 to 75.
#include "GrGeoTestSupport.h"
#include "ModelFixture.h"

#include "base/os/Mem.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/controls/CtlModel.h"
#include "engine/frame/FrPrivate.h"
#include "engine/gr/img/Img.h"
#include "engine/model/Model.h"
#include "engine/model/ModelMtl.h"
#include "engine/model/ModelObject.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <windows.h>

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t SIDE = 128;
constexpr uint32_t BACKGROUND = 0xFF203040;
constexpr uint32_t FILE_MODEL = 0x5401, FILE_TEXTURE = 0x5402;
constexpr uint16_t ORANGE_565 = 0xFC00;  // (255, 130, 0)

// An 8 x 8 texture of one 5:6:5 colour.
std::vector<uint8_t> FlatTexture() {
    const Coord2u dims{8, 8};
    ImgBits       bits = ImgMemAlloc(GR_FORMAT_DXT1, dims, 1, nullptr);
    for (uint32_t block = 0; block < 4; ++block) {
        const uint16_t words[4] = {ORANGE_565, ORANGE_565, 0, 0};
        memcpy(bits[0] + block * 8, words, 8);
    }
    TArray<uint8_t> out;
    EXPECT_TRUE(ImgAtexEncode(bits, GR_FORMAT_DXT1, dims, 1, IMG_ATEX_MAGIC, &out));
    MemFree(bits);
    return std::vector<uint8_t>(out.begin(), out.end());
}

// A 2 x 2 quad facing -y, two units out along x on a bone whose root stands
// still in sequence 1 (the first, which a new model plays) and turns a
// quarter about y in the first 0.5 s of sequence 2.
void WriteModel() {
    FixtureGeometry geometry;
    geometry.mtlFlagBits = 0x1;
    geometry.layered = {{FixtureLayeredShader{0x0001, 0, 0, 0}}};
    FixtureGeoset quad;
    quad.fvf = 0x11;
    quad.vertexData = {-1, 0, -1, 0, 0, 1, 0, -1, 1, 0, -1, 0, 1, 0, 1, 1, 0, 1, 1, 1};
    quad.indices = {0, 1, 2, 2, 1, 3};
    quad.transforms = {1};
    geometry.geosets = {quad};
    FixtureSkeleton skeleton;
    FixtureBone     root, arm;
    const float     h = std::sqrt(0.5f);
    root.rotTimes = {0, 100000, 150000};
    root.rot = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, h, 0, h}};
    arm.posTimes = {0, 200000};
    arm.pos = {{2, 0, 0}, {2, 0, 0}};
    skeleton.bones = {root, arm};
    skeleton.chunkFlags = 2;
    skeleton.sequenceList = {{1, 0, 100000}, {2, 100000, 200000}};
    grfix::WriteStream(FILE_MODEL, MODEL_STREAM_RUNTIME,
                       FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({grfix::PseudoPath(FILE_TEXTURE)})},
                                         {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(geometry)},
                                         {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skeleton)}}));
    grfix::WriteStream(FILE_TEXTURE, 0, FlatTexture());
}

// The game context the tests make (GrTestSetUp) holds an event context, whose
// worker must be gone when the program ends.
class DropGameContext : public testing::Environment {
    void TearDown() override {
        if (PropIsInteractive())
            PropContextDestroy(PropContextGet());
    }
};
testing::Environment* const s_dropGameContext = testing::AddGlobalTestEnvironment(new DropGameContext);

class Ctl3dModelDevice : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        // The frame system reads the game context's clock.
        static bool clockSet;
        if (!clockSet) {
            TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
            clockSet = true;
        }
        grfix::TestArchive();
        WriteModel();
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
        FrameScreenSize(SIDE, SIDE);
        FrameRootCreate();
        root = FrameGetRootSize();
        // The view (a frame of its own drawing) over the middle of the
        // screen, from 40 pixels left of the centre to 20 right of it, 40 up
        // and down.
        view = FrameCreate(0, FRAME_STYLE_CLIP_CHILDREN, 1, Ctl3dModelProc, nullptr, nullptr);
        FrameSetRect(view, FramePoint{Units(-40, true), Units(-40, false)},
                     FrameSize{Units(20, true) - Units(-40, true), Units(40, false) - Units(-40, false)});
    }
    void TearDown() override {
        FrameRootDestroy();
        FrameReleaseIds();
        ModelTexShutdown();
        ModelDestroyUnusedData();
        ModelDataCacheClear();
        HandleCloseSafe(device);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Root units of a pixel offset from the screen's centre.
    float Units(int pixels, bool x) const {
        const float side = x ? root.width : root.height;
        return side / 2 + (float)pixels / SIDE * side;
    }
    // One frame of the frame system's drawing, after `seconds`.
    void Draw(float seconds) {
        FrameRectLayoutPass();
        FrameContentUpdate(seconds);
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, BACKGROUND);
        FrCacheRender(seconds);
        pixels.assign(SIDE * SIDE, 0xdeadbeef);
        const uint32_t size[2] = {SIDE, SIDE};
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        GrDeviceEndFrame(device);
    }
    // The colour at a pixel offset from the centre (y down).
    uint32_t At(int dx, int dy) const { return pixels[(SIDE / 2 + dy) * SIDE + SIDE / 2 + dx] & 0xFFFFFF; }
    bool Orange(int dx, int dy) const {
        const uint32_t c = At(dx, dy);
        return ((c >> 16) & 0xFF) > 0xF0 && ((c >> 8) & 0xFF) > 0x70 && ((c >> 8) & 0xFF) < 0x90 && (c & 0xFF) < 0x10;
    }
    // Draws until the model's texture has come from the archive.
    bool DrawUntilOrange(int dx, int dy) {
        return TestWaitFor([&] {
            Draw(0);
            return Orange(dx, dy);
        });
    }
    void Send(uint32_t msg, const void* param) { FrameSendMsg(view, msg, (void*)param, nullptr); }

    HGrDevice             device = nullptr;
    FrameSize             root = {};
    uint32_t              view = 0;
    std::vector<uint32_t> pixels;
};

const float EYE[3] = {0, -30, 0}, TARGET[3] = {0, 0, 0};

Ctl3dModelLight Light(float main, float secondary) {
    Ctl3dModelLight light = {};
    light.direction[1] = 1;
    light.mainColor[0] = light.mainColor[1] = light.mainColor[2] = 255;
    light.mainIntensity = main;
    light.secondaryIntensity = secondary;
    return light;
}

// The view stands in its frame: the frame's view (at its aspect) spans the
// frame, not the screen. The frame runs from 40 pixels left of the centre to
// 20 right (its middle 10 left of the centre), 40 up and down; a world unit
// at the quad's depth is about 6.6 pixels across and 5.6 up, so the quad (x
// 1 to 3) stands 3 to 10 pixels right of the centre, 5 up and down.
TEST_F(Ctl3dModelDevice, TheViewDrawsItsModelInsideItsFrameByItsMessages) {
    const std::wstring file = grfix::PseudoPath(FILE_MODEL);
    Send(70, EYE);
    Send(75, TARGET);
    Send(73, file.c_str());
    Draw(0);
    EXPECT_EQ(BACKGROUND & 0xFFFFFF, At(3, 0)) << "no light: nothing drawn";

    const Ctl3dModelLight dark = Light(0, 0);
    Send(71, &dark);
    Draw(0);
    EXPECT_EQ(BACKGROUND & 0xFFFFFF, At(3, 0)) << "both intensities zero: no light";

    const Ctl3dModelLight light = Light(1, 0.5f);
    Send(71, &light);
    uint32_t handles = 0, chunks = 0, again = 0;
    HandleGetCounts(&handles, &chunks);
    Send(71, &light);
    HandleGetCounts(&again, &chunks);
    EXPECT_EQ(handles, again) << "a second light leaves one light and one zone";
    Send(72, nullptr);

    ASSERT_TRUE(DrawUntilOrange(3, 0));
    EXPECT_TRUE(Orange(7, -3)) << "inside the quad";
    EXPECT_EQ(BACKGROUND & 0xFFFFFF, At(-7, 0)) << "left of the quad";
    EXPECT_EQ(BACKGROUND & 0xFFFFFF, At(13, 0)) << "right of the quad";
    EXPECT_EQ(BACKGROUND & 0xFFFFFF, At(3, 9)) << "below the quad";

    // Eye and target two units along x: the quad in the frame's middle.
    const float eye[3] = {2, -30, 0}, target[3] = {2, 0, 0};
    Send(70, eye);
    Send(75, target);
    Draw(0);
    EXPECT_TRUE(Orange(-10, 0));
    EXPECT_EQ(BACKGROUND & 0xFFFFFF, At(0, 0));

    // Two units the other way: the quad reaches past the frame's right edge
    // (20 pixels right of the centre) and is cut there.
    const float eyeLeft[3] = {-2, -30, 0}, targetLeft[3] = {-2, 0, 0};
    Send(70, eyeLeft);
    Send(75, targetLeft);
    Draw(0);
    EXPECT_TRUE(Orange(17, 0));
    EXPECT_EQ(BACKGROUND & 0xFFFFFF, At(23, 0)) << "the quad past the frame's edge is cut";

    // Sequence 2 cut in: after 0.5 s the root has turned a quarter about y,
    // the quad below the root.
    Send(70, EYE);
    Send(75, TARGET);
    Draw(0.5f);
    EXPECT_TRUE(Orange(3, 0)) << "sequence 1: the rest pose";
    const uint32_t play[2] = {MODEL_SEQ_CUT, 2};
    Send(74, play);
    Draw(0);
    Draw(0.5f);
    EXPECT_TRUE(Orange(-10, 11)) << std::hex << At(-10, 11);
    EXPECT_EQ(BACKGROUND & 0xFFFFFF, At(3, 0));
}

}  // namespace
