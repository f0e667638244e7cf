// The Direct3D 9 command processor on the real device (wine's on Mesa in the
// tests): a small window, commands as the graphics core sends them, and the
// frame read back through command 16. The core is a test callback table
// serving one texture, one geoset and one material.
#include "engine/gr/Gr.h"
#include "engine/gr/GrDdi.h"
#include "engine/gr/dx9/DxInt.h"
#include "engine/gr/dx9/DxStats.h"
#include "engine/gr/img/Img.h"
#include "base/rtl/Log.h"

#include "TestChild.h"

#include "DxTestViews.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The core's side

constexpr uint32_t DEVICE = 3;
// TextureExists answers for TEXTURE and TARGET alone, so another id, such as the 77 used below,
// stands for a texture the core does not have.
constexpr uint32_t TEXTURE = 5;
constexpr uint32_t TARGET = 6;  // a render-target texture
constexpr uint32_t GEOSET = 7;
constexpr uint32_t SHADER = 9;
constexpr uint32_t TEXSET = 2;
constexpr uint32_t W = 128, H = 128;

// What the callbacks serve, and a record of what the layer did with it. The lists are flat:
// reported holds three words an entry, created two and rects four, and the readers step by those
// widths.
struct FakeCore {
    uint32_t              metrics[26] = {};
    uint32_t              metricMask = 0;
    uint32_t              mode = 2;
    std::vector<uint32_t> reported;  // metric, value, markDirty
    std::vector<uint32_t> created;   // type, id
    uint32_t              presentedByLayer = 0;

    // Texture 5: 4 x 4 ARGB, one level.
    bool                  textureAlive = true;
    uint32_t              texels[16] = {};
    uint32_t              getBitsCalls = 0;
    uint32_t              textureFlags = 0;  // of texture 5
    uint32_t              releaseBitsCalls = 0;
    std::vector<uint32_t> rects;     // source rectangles handed to slot 32

    // Geoset 7: a quad over the whole target, position and one texture set.
    float    quad[4][5] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    // Two triangles that share the edge from vertex 1 to vertex 2. The highest index is 3, which
    // the refused-geoset test goes past on purpose.
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    uint32_t textureSet[1] = {TEXTURE};

    std::vector<float> matConsts;  // the device's value table, 4 floats per id
};
// Points at the running fixture's core and is null between tests. The callbacks are plain
// functions without a user pointer, so this is how they reach it.
FakeCore* g_core;

bool GetMetric(uint32_t, uint32_t metric, uint32_t* value) {
    // The range is checked first: it protects both the array and the shift. A metric whose mask
    // bit is clear counts as not set, and the layer is told so by false.
    if (metric >= 26 || !(g_core->metricMask & (1u << metric)))
        return false;
    *value = g_core->metrics[metric];
    return true;
}
bool GetMode(uint32_t, uint32_t* mode) {
    *mode = g_core->mode;
    return true;
}
const char* GetTitle(uint32_t) { return "Render"; }
void SetModeMetric(uint32_t, uint32_t, uint32_t metric, uint32_t value, uint32_t markDirty) {
    g_core->reported.insert(g_core->reported.end(), {metric, value, markDirty});
}
void SetMode(uint32_t, uint32_t mode, uint32_t) { g_core->mode = mode; }
void NotePresented(uint32_t) { ++g_core->presentedByLayer; }
const float* MatConsts(uint32_t deviceId, uint32_t* count) {
    EXPECT_EQ(DEVICE, deviceId);
    *count = (uint32_t)g_core->matConsts.size() / 4;
    // With an empty table the count is 0 and the address may be null.
    return g_core->matConsts.data();
}
void MarkCreated(uint32_t deviceId, uint32_t type, uint32_t id) {
    EXPECT_EQ(DEVICE, deviceId);
    g_core->created.insert(g_core->created.end(), {type, id});
}

void TextureIds(uint32_t, uint32_t* count, const uint32_t** ids) {
    *count = 1;
    *ids = g_core->textureSet;
}
bool TextureExists(uint32_t id) { return (id == TEXTURE && g_core->textureAlive) || id == TARGET; }
uint32_t TextureType(uint32_t) { return DDI_TEXTURE_2D; }
// Counts how often the layer asks for a texture's contents. Tests use the count to tell a kept
// texture from one that was fetched again.
void TextureGetBits(uint32_t id, uint32_t dims[2], uint32_t* levels, uint32_t* flags) {
    ++g_core->getBitsCalls;
    dims[0] = dims[1] = 4;
    *levels = 1;
    *flags = id == TARGET ? (uint32_t)DDI_TEXTURE_RENDER_TARGET : g_core->textureFlags;
}
void TextureReleaseBits(uint32_t id) {
    EXPECT_EQ(TEXTURE, id);
    ++g_core->releaseBitsCalls;
}
// Candidates: a format the adapter lacks, then ARGB 8888.
uint32_t TextureGetFormat(uint32_t, uint32_t index, uint32_t* format, uint32_t* bits) {
    // P8 is offered first so that the layer has to reject it and ask for the next candidate. Index
    // 2 ends the list with a return of 0.
    static const uint32_t list[] = {GR_FORMAT_P8, GR_FORMAT_ARGB8888};
    if (index >= 2) {
        *format = GR_FORMATS;
        *bits = 0;
        return 0;
    }
    *format = list[index];
    *bits = index ? 32 : 8;
    return 1;
}
void TextureBlt(uint32_t, void* dest, uint32_t format, uint32_t pitch, uint32_t level) {
    EXPECT_EQ((uint32_t)GR_FORMAT_ARGB8888, format);
    EXPECT_EQ(0u, level);
    // Copied row by row because the pitch of the mapped memory may be larger than the 16 bytes of
    // four texels.
    for (uint32_t y = 0; y < 4; ++y)
        memcpy((uint8_t*)dest + y * pitch, &g_core->texels[y * 4], 16);
}
// src is left, top, right, bottom, with the last two exclusive, and pos is where its corner lands.
// For {3, 0, 4, 4} this copies column 3 in four rows. The rectangle is recorded as the layer
// passed it, after the layer's own clipping.
void TextureBltRect(uint32_t, void* const* levels, uint32_t format, const uint32_t pos[2], const uint32_t dims[2],
                    const uint32_t* pitches, const uint32_t src[4], uint32_t levelCount) {
    EXPECT_EQ((uint32_t)GR_FORMAT_ARGB8888, format);
    EXPECT_EQ(1u, levelCount);
    EXPECT_EQ(4u, dims[0]);
    g_core->rects.insert(g_core->rects.end(), src, src + 4);
    for (uint32_t y = src[1]; y < src[3]; ++y) {
        for (uint32_t x = src[0]; x < src[2]; ++x) {
            uint8_t* row = (uint8_t*)levels[0] + (pos[1] + y - src[1]) * pitches[0];
            ((uint32_t*)row)[pos[0] + x - src[0]] = g_core->texels[y * 4 + x];
        }
    }
}

void GeosetIndices(uint32_t, uint32_t* count, const uint16_t** indices, uint32_t* vertexCount) {
    *count = 6;
    *indices = g_core->indices;
    *vertexCount = 4;
}
void GeosetVertices(uint32_t, uint32_t* count, const void** vertices, uint32_t* fvf) {
    *count = 4;
    *vertices = g_core->quad;
    *fvf = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1);
}
void ConvertVertices(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                     const GrMatrix*) {
    // This converter only copies, so both formats must be the same. The size covers position,
    // normal, diffuse and one texture set; the core's quad comes to 12 + 8 = 20 bytes. A format
    // with other fields needs another converter, as the grouped quad has.
    ASSERT_EQ(destFvf, sourceFvf);
    uint32_t size = 12 + ((destFvf & GR_FVF_NORMAL) ? 12 : 0) + ((destFvf & GR_FVF_DIFFUSE) ? 4 : 0) +
                    ((destFvf & GR_FVF_TEXCOORD0) ? 8 : 0);
    memcpy(dest, source, count * size);
}

// One stage that shows the texture, sampled at the nearest texel.
uint32_t MaterialGetPass(uint32_t, uint32_t pass, uint32_t* stageCounts, DdiStage* stages, uint32_t* ddiFlags,
                         uint32_t* last) {
    // On entry the count is the room in stages, on return the number written. Two are needed: the
    // stage that samples the texture and a terminator marked by DDI_TEXOPS.
    EXPECT_GE(stageCounts[pass], 2u);
    *ddiFlags = 0;
    stages[0] = {0x3, 0, 0, 0x2000, 0, 0, -1, DDI_INVALID_ID, DDI_INVALID_ID};
    stages[1] = {0, 0, DDI_TEXOPS, 0, -1, 0x7fffffff, -1, DDI_INVALID_ID, DDI_INVALID_ID};
    stageCounts[pass] = 2;
    *last = 1;
    return 1;
}

DdiCallbacks MakeTable() {
    // Zeroed first, so a callback not set below is null. A test that makes the layer use one of
    // those copies the table and fills it in.
    DdiCallbacks cb{};
    cb.materialGetTextureIds = TextureIds;
    cb.deviceGetMatConsts = MatConsts;
    cb.deviceGetMetric = GetMetric;
    cb.deviceGetMode = GetMode;
    cb.deviceGetTitle = GetTitle;
    cb.deviceSetModeMetric = SetModeMetric;
    cb.deviceSetMode = SetMode;
    cb.deviceNotePresented = NotePresented;
    cb.convertVertices = ConvertVertices;
    cb.geosetGetIndices = GeosetIndices;
    cb.geosetGetVertices = GeosetVertices;
    cb.idMarkCreated = MarkCreated;
    cb.materialGetPass = MaterialGetPass;
    cb.textureBltRect = TextureBltRect;
    cb.textureReleaseBits = TextureReleaseBits;
    cb.textureBlt = TextureBlt;
    cb.textureGetBits = TextureGetBits;
    cb.textureGetFormat = TextureGetFormat;
    cb.textureGetType = TextureType;
    cb.textureExists = TextureExists;
    cb.transformStateGet = DxTestIdentityState;
    cb.modelGetSubmodelMatrices = DxTestNoSubmodelMatrices;
    return cb;
}
const DdiCallbacks g_table = MakeTable();

// ---------------------------------------------------------------------------
// Buffers

class Buf {
public:
    // Appends a zeroed record with its size and type filled in and returns it for the caller to
    // complete. The reference points into the vector, which the next Add may move, so fill one
    // record before adding another. extra reserves bytes behind the record; DdiCmdSize decides the
    // final size.
    template <class T>
    T& Add(uint32_t type, uint32_t extra = 0) {
        uint32_t at = (uint32_t)m_bytes.size();
        uint32_t size = DdiCmdSize(sizeof(T) + extra);
        m_bytes.resize(at + size);
        DdiCmd* cmd = (DdiCmd*)(m_bytes.data() + at);
        cmd->bytes = size;
        cmd->type = type;
        return *(T*)cmd;
    }
    uint32_t Run(uint32_t device = DEVICE) const {
        return IDxDdiProcess(device, (uint32_t)m_bytes.size(), m_bytes.data());
    }
    // Gives access to the start of the buffer after the last Add, which is when a batch's total
    // length is known and can be written into its head.
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

template <class T>
uint32_t RunOne(uint32_t type, const T& fields = T{}) {
    Buf b;
    T&  cmd = b.Add<T>(type);
    // Assigning the caller's fields also overwrites the header that Add filled in, so it is kept
    // aside and put back. Callers can leave the header zero.
    DdiCmd head = cmd.hdr;
    cmd = fields;
    cmd.hdr = head;
    return b.Run();
}

// The last frame read back, rows from the top down without padding; empty when the layer had no
// bits to give.
std::vector<uint32_t> g_pixels;

void CopyPixels(void*, uint32_t, const uint32_t[2], const void* bits, uint32_t format, const uint32_t dims[2],
                uint32_t pitch) {
    // Emptied before the check, so that a read without bits cannot leave an earlier frame to be
    // compared.
    g_pixels.clear();
    if (!bits)
        return;
    EXPECT_TRUE(format == GR_FORMAT_XRGB8888 || format == GR_FORMAT_ARGB8888) << format;
    for (uint32_t y = 0; y < dims[1]; ++y) {
        // The source rows are pitch bytes apart, which may be more than the width; the copy closes
        // the gaps.
        const uint32_t* row = (const uint32_t*)((const uint8_t*)bits + y * pitch);
        g_pixels.insert(g_pixels.end(), row, row + dims[0]);
    }
}

uint32_t Pixel(uint32_t x, uint32_t y) {
    // The top byte is masked off because it is not colour in the XRGB format. The answer for a
    // frame of the wrong size has that byte set, so it can never equal an expected colour.
    return g_pixels.size() == W * H ? g_pixels[y * W + x] & 0xffffff : 0xdeadbeef;
}

void ReadBack() {
    DdiCmdReadBackBuffer cmd{};
    cmd.copyProc = CopyPixels;
    cmd.format = GR_FORMAT_XRGB8888;
    cmd.width = W;
    cmd.height = H;
    // A failed ASSERT leaves this helper and not the test that called it, which goes on to its own
    // checks. The same holds for the other helpers that assert.
    ASSERT_EQ(0u, RunOne(DDI_CMD_READ_BACK_BUFFER, cmd));
    ASSERT_EQ(W * H, g_pixels.size());
}

void Clear(uint32_t color) {
    DdiCmdClear cmd{};
    // Colour and depth go together, so one frame's quad does not meet the depth of the last. The
    // clear obeys the current viewport, so a full clear needs the full viewport.
    cmd.flags = DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH;
    cmd.color = color;
    ASSERT_EQ(0u, RunOne(DDI_CMD_CLEAR, cmd));
}

// Edges are fractions of the target, with y counted from the bottom. applyNow makes the viewport
// hold for the clear or draw that follows directly. It stays in force, so the tests set 0, 0, 1, 1
// again when they are done.
void Viewport(float x0, float y0, float x1, float y1) {
    DdiCmdViewport cmd{};
    cmd.x0 = x0;
    cmd.y0 = y0;
    cmd.x1 = x1;
    cmd.y1 = y1;
    cmd.applyNow = 1;
    ASSERT_EQ(0u, RunOne(DDI_CMD_VIEWPORT, cmd));
}

// The record stores the address of the constants and not their values, so the array must live
// until the buffer has run.
void AddQuadDraw(Buf& b, uint32_t lightMask, const DdiMatConstEntry* consts, uint32_t constCount) {
    DdiCmdBatchDraw& draw = b.Add<DdiCmdBatchDraw>(DDI_CMD_BATCH_DRAW_GEOSET);
    draw.modelId = 1;
    draw.geometryId = GEOSET;
    draw.stateId = 1;
    draw.color = 0xffffffff;
    draw.reorderKey = 1;
    draw.lightMask = lightMask;
    draw.matConsts = consts;
    draw.matConstCount = constCount;
}

// Draws the quad with the material and texture set in one batch.
uint32_t DrawQuad(uint32_t lightMask = 0, const DdiMatConstEntry* consts = nullptr, uint32_t constCount = 0) {
    Buf              b;
    DdiCmdBatch&     head = b.Add<DdiCmdBatch>(DDI_CMD_BATCH);
    // Written at once, because head may dangle after the next Add. For the same reason the total
    // is written at the end through Bytes().
    head.ambientColor = 0;
    // The order matters: a draw uses the shader and the texture set that come before it in the
    // batch.
    b.Add<DdiCmdBatchShader>(DDI_CMD_BATCH_SHADER).shaderId = SHADER;
    b.Add<DdiCmdBatchTextureSet>(DDI_CMD_BATCH_TEXTURE_SET).textureSetId = TEXSET;
    AddQuadDraw(b, lightMask, consts, constCount);
    ((DdiCmdBatch*)b.Bytes().data())->totalBytes = (uint32_t)b.Bytes().size();
    return b.Run();
}

// Clears to black, draws the quad and reads the frame back.
void ClearDrawRead(uint32_t lightMask = 0) {
    Clear(0);
    ASSERT_EQ(0u, DrawQuad(lightMask));
    ReadBack();
}

// Texel (i, j) of the 4 x 4 texture covers a block of a sixteenth of the frame.
void ExpectTexels(const uint32_t* texels) {
    // Each block is 32 by 32 pixels and is sampled at its centre: texel (1, 2) is read at pixel
    // (48, 80). There a shift of half a pixel at the edges makes no difference.
    for (uint32_t j = 0; j < 4; ++j) {
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(texels[j * 4 + i] & 0xffffff, Pixel(i * W / 4 + W / 8, j * H / 4 + H / 8)) << "texel " << i << ", " << j;
    }
}

// Makes the device (again) on a callback table.
void CreateOn(const DdiCallbacks* table) {
    // Callers pass g_table or a static table. The device is destroyed in TearDown, after the
    // test's locals are gone, and the table must still be there.
    DdiCmdCreateDevice create{};
    create.callbacks = table;
    ASSERT_EQ(0u, RunOne(DDI_CMD_CREATE_DEVICE, create));
}

// Each test starts with a core of its own and a fresh 128 by 128 device on g_table. Tests that
// need other callbacks call CreateOn again; TearDown destroys whichever device is current.
class DxDdi : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the device is made, because making it already calls back for metrics and
        // reports others.
        g_core = &m_core;
        m_core.metrics[10] = W;
        m_core.metrics[11] = H;
        // Width and height are the two metrics the core has an opinion on; GetMetric answers false
        // for the rest.
        m_core.metricMask = (1u << 10) | (1u << 11);
        // Red rises by 15 a texel while green falls, so all sixteen differ and a swapped or
        // shifted texel shows. Texel 0 is 0xff00ff40 and texel 5 is 0xff4bb4ff.
        for (uint32_t i = 0; i < 16; ++i)
            m_core.texels[i] = 0xff000000u | (i * 0x0f) << 16 | (255 - i * 0x0f) << 8 | (i & 1 ? 0xff : 0x40);
        CreateOn(&g_table);
    }
    void TearDown() override {
        // The device goes first, while the callbacks can still reach a core.
        EXPECT_EQ(0u, RunOne(DDI_CMD_DESTROY_DEVICE, DdiCmdDestroyDevice{}));
        g_core = nullptr;
    }
    // Counts only entries whose markDirty word is 0, the layer's own reports. A size changed by
    // the user comes with 1.
    bool Reported(uint32_t metric) const {
        for (size_t i = 0; i < m_core.reported.size(); i += 3) {
            if (m_core.reported[i] == metric && !m_core.reported[i + 2])
                return true;
        }
        return false;
    }
    uint32_t Created(uint32_t type) const {
        uint32_t n = 0;
        for (size_t i = 0; i < m_core.created.size(); i += 2)
            n += m_core.created[i] == type;
        return n;
    }
    FakeCore m_core;
};

TEST_F(DxDdi, CreateReportsTheDeviceAndAClearReadsBack) {
    // Metrics the layer has to report by itself while the device is made; CreateOn has run in
    // SetUp by now.
    for (uint32_t metric : {17u, 18u, 19u, 20u, 21u, 22u, 25u})
        EXPECT_TRUE(Reported(metric)) << "metric " << metric;
    EXPECT_EQ(2u, m_core.mode) << "windowed";
    void* window = nullptr;
    DdiCmdGetWindow get{};
    // The layer writes the window handle through this address.
    get.window = &window;
    ASSERT_EQ(0u, RunOne(DDI_CMD_GET_WINDOW, get));
    RECT client{};
    ASSERT_TRUE(GetClientRect((HWND)window, &client));
    EXPECT_EQ((LONG)W, client.right);

    Clear(0x00336699);
    ReadBack();
    EXPECT_EQ(0x336699u, Pixel(0, 0));
    // The two opposite corners show that the clear covers the whole frame.
    EXPECT_EQ(0x336699u, Pixel(W - 1, H - 1));
    EXPECT_EQ(0u, RunOne(DDI_CMD_PRESENT_NOW, DdiCmdPresentNow{}));
}

// The last value reported for a metric.
uint32_t LastReported(const FakeCore& core, uint32_t metric) {
    // This value stands for never reported. A later report of the same metric replaces an earlier
    // one.
    uint32_t value = 0xdeadbeef;
    for (size_t i = 0; i < core.reported.size(); i += 3)
        if (core.reported[i] == metric)
            value = core.reported[i + 1];
    return value;
}

TEST_F(DxDdi, ATestMaskChangesTheReportedCapabilitiesAndVideoMemoryOnly) {
    // Read before any mask is set; these are the values that have to come back at the end.
    const uint32_t caps = LastReported(m_core, GR_METRIC_CAPS), memory = LastReported(m_core, GR_METRIC_VIDEO_MEMORY);
    ASSERT_NE(0xdeadbeefu, caps);
    D3DCAPS9 adapter{};
    ASSERT_EQ(S_OK, DxDeviceGet(DEVICE)->GetDeviceCaps(&adapter));
    const bool programs =
        (adapter.PixelShaderVersion & 0xffff) >= 0x200 && (adapter.VertexShaderVersion & 0xffff) >= 0x101;
    EXPECT_EQ(programs ? 0x200u : 0u, caps & 0x200) << "programs where the adapter runs both kinds";
    // A metric that takes no mask is turned down.
    EXPECT_FALSE(DxSetTestMetricMask(20, 0, 1));
    // The first number says which bits to keep and the second which to add: reported = (value &
    // keep) | add. All ones and 0 leave a value as it is, while 0 and 0x1000000 replace the memory
    // size altogether.
    auto unmask = [] {
        DxSetTestMetricMask(GR_METRIC_CAPS, 0xffffffffu, 0);
        DxSetTestMetricMask(GR_METRIC_VIDEO_MEMORY, 0xffffffffu, 0);
    };
    // Takes the masks away even when an ASSERT leaves the test early. They stay in force across
    // devices, so they would otherwise reach the tests that follow. Running unmask twice changes
    // nothing.
    struct Restore {
        void (*unmask)();
        ~Restore() { unmask(); }
    } restore{unmask};
    ASSERT_TRUE(DxSetTestMetricMask(GR_METRIC_CAPS, ~0x8000u, 0x200));
    ASSERT_TRUE(DxSetTestMetricMask(GR_METRIC_VIDEO_MEMORY, 0, 0x1000000));
    // The masks apply to what the layer reports, so a new device is made to see them, and the old
    // reports are cleared to leave only its own.
    EXPECT_EQ(0u, RunOne(DDI_CMD_DESTROY_DEVICE, DdiCmdDestroyDevice{}));
    m_core.reported.clear();
    CreateOn(&g_table);
    EXPECT_EQ((caps & ~0x8000u) | 0x200, LastReported(m_core, GR_METRIC_CAPS));
    EXPECT_EQ(0x1000000u, LastReported(m_core, GR_METRIC_VIDEO_MEMORY));
    // A disabling command reports through the mask as well.
    DdiCmdDisableCaps disable{};
    disable.caps = 0x400000;
    EXPECT_EQ(0u, RunOne(DDI_CMD_DISABLE_CAPS, disable));
    // Both the disabled bit 0x400000 and the masked bit 0x8000 are missing, and 0x200 is still
    // added: the mask is applied to the reduced capabilities.
    EXPECT_EQ((caps & ~0x408000u) | 0x200, LastReported(m_core, GR_METRIC_CAPS));
    unmask();
    EXPECT_EQ(0u, RunOne(DDI_CMD_DESTROY_DEVICE, DdiCmdDestroyDevice{}));
    m_core.reported.clear();
    CreateOn(&g_table);
    EXPECT_EQ(caps, LastReported(m_core, GR_METRIC_CAPS));
    EXPECT_EQ(memory, LastReported(m_core, GR_METRIC_VIDEO_MEMORY));
    // Without pixel programs 1.1 no program material is drawn.
    disable.caps = 0x8000;
    EXPECT_EQ(0u, RunOne(DDI_CMD_DISABLE_CAPS, disable));
    // One disabled bit takes two away: with 0x8000 goes 0x200, so the whole difference is 0x8200.
    EXPECT_EQ(caps & ~0x8200u, LastReported(m_core, GR_METRIC_CAPS));
}

TEST_F(DxDdi, HalfWidthViewportClearsTheLeftHalf) {
    Clear(0);
    // Half of 128 is 64, so columns 0 to 63 turn red and column 64 is the first to stay black.
    Viewport(0, 0, 0.5f, 1);
    Clear(0x00ff0000);
    // Put back before the read so that the next test step works on the full frame.
    Viewport(0, 0, 1, 1);
    ReadBack();
    EXPECT_EQ(0xff0000u, Pixel(0, 10));
    EXPECT_EQ(0xff0000u, Pixel(W / 2 - 1, 10));
    EXPECT_EQ(0u, Pixel(W / 2, 10));
    EXPECT_EQ(0u, Pixel(W - 1, H - 1));
}

// The viewport (y from the bottom) cuts the picture: the quad covering the
// whole target keeps its size and place, and shows only in the viewport's
// bottom-right quarter; a clear there touches nothing else.
TEST_F(DxDdi, ViewportCutsThePictureWithoutStretchingIt) {
    Clear(0);
    // The lower right quarter, from x 64 and row 64 on.
    Viewport(0.5f, 0, 1, 0.5f);
    ASSERT_EQ(0u, DrawQuad());
    Viewport(0, 0, 1, 1);
    ReadBack();
    for (uint32_t j = 0; j < 4; ++j) {
        for (uint32_t i = 0; i < 4; ++i) {
            // Inside the quarter the texels are the same ones at the same pixels as in a full
            // draw. If the viewport scaled the picture, all sixteen texels would be squeezed in
            // here.
            uint32_t want = i >= 2 && j >= 2 ? m_core.texels[j * 4 + i] & 0xffffff : 0;
            EXPECT_EQ(want, Pixel(i * W / 4 + W / 8, j * H / 4 + H / 8)) << "texel " << i << ", " << j;
        }
    }
    // From 0.75 to 1 counted from the bottom is the top quarter, rows 0 to 31. Row 32 must stay
    // untouched.
    Viewport(0, 0.75f, 1, 1);
    Clear(0x00ff0000);
    Viewport(0, 0, 1, 1);
    ReadBack();
    EXPECT_EQ(0xff0000u, Pixel(W - 1, 0));
    EXPECT_EQ(0xff0000u, Pixel(0, H / 4 - 1));
    EXPECT_EQ(0u, Pixel(0, H / 4));
}

TEST_F(DxDdi, TexturedQuadShowsEachTexel) {
    // With this flag set, the layer is expected to hand the system copy back after its upload.
    m_core.textureFlags = DDI_TEXTURE_TRANSFER_DEVICE;
    ClearDrawRead();
    ExpectTexels(m_core.texels);
    EXPECT_EQ(1u, Created(DDI_ID_TEXTURE));
    EXPECT_EQ(1u, Created(DDI_ID_GEOSET));
    EXPECT_EQ(1u, Created(DDI_ID_SHADER));

    EXPECT_EQ(1u, m_core.releaseBitsCalls) << "the system copy may go once the device holds it";

    // Drawn again: nothing is fetched anew.
    ASSERT_EQ(0u, DrawQuad());
    // The counts stand where the first draw left them, so the texture came from what the device
    // kept.
    EXPECT_EQ(1u, m_core.getBitsCalls);
    EXPECT_EQ(1u, Created(DDI_ID_TEXTURE));
    EXPECT_EQ(1u, m_core.releaseBitsCalls);
}

std::vector<DxFrameStats> g_frames;
// Installed as the frame hook; the layer calls it at each present and the statistics are kept in
// order.
void KeepFrame(uint32_t deviceId, const DxFrameStats& frame) {
    EXPECT_EQ(DEVICE, deviceId);
    g_frames.push_back(frame);
}

// Each presented frame reports what it did: the quad's first draw fills its
// texture and the two buffers of its geoset, the same draw again uploads
// nothing and sets fewer states (none the device holds already), a changed
// rectangle uploads itself only; the present times grow. Without the hook
// nothing is reported.
TEST_F(DxDdi, EachPresentedFrameReportsItsDrawsStatesAndUploads) {
    g_frames.clear();
    DxSetFrameHook(KeepFrame);
    for (uint32_t frame = 0; frame < 3; ++frame) {
        Clear(0);
        // The third frame updates a quarter of the texture between its clear and its draw, which
        // separates a partial upload from the full one in the first frame.
        if (frame == 2) {
            DdiCmdTextureRegion region{};
            region.textureId = TEXTURE;
            uint32_t rect[4] = {0, 0, 2, 2};
            memcpy(region.rect, rect, sizeof(rect));
            ASSERT_EQ(0u, RunOne(DDI_CMD_TEXTURE_REGION, region));
        }
        ASSERT_EQ(0u, DrawQuad());
        ASSERT_EQ(0u, RunOne(DDI_CMD_PRESENT_NOW, DdiCmdPresentNow{}));
    }
    DxSetFrameHook(nullptr);
    // A fourth present, now without the hook; the count of 3 below proves that it reported
    // nothing.
    ASSERT_EQ(0u, RunOne(DDI_CMD_PRESENT_NOW, DdiCmdPresentNow{}));
    ASSERT_EQ(3u, g_frames.size());
    // The full texture is 16 texels of 4 bytes, 64 in all. The geoset's buffers are 4 vertices of
    // 20 bytes and 6 indices of 2, together 92. The rectangle of 2 by 2 texels is 16 bytes.
    struct Expected {
        uint32_t textureUploads, textureBytes, bufferUploads, bufferBytes;
    } expected[3] = {{1, 64, 2, 4 * 20 + 6 * 2}, {0, 0, 0, 0}, {1, 2 * 2 * 4, 0, 0}};
    for (uint32_t i = 0; i < 3; ++i) {
        const DxFrameStats& f = g_frames[i];
        EXPECT_EQ(1u, f.draws) << "frame " << i;
        EXPECT_EQ(1u, f.clears) << "frame " << i;
        EXPECT_EQ(expected[i].textureUploads, f.textureUploads) << "frame " << i;
        EXPECT_EQ(expected[i].textureBytes, f.textureBytes) << "frame " << i;
        EXPECT_EQ(expected[i].bufferUploads, f.bufferUploads) << "frame " << i;
        EXPECT_EQ(expected[i].bufferBytes, f.bufferBytes) << "frame " << i;
        EXPECT_EQ(0u, f.drawnBytes) << "a geoset draws from its buffers";
        EXPECT_LT(0u, f.ticksPerSecond);
        // The first frame has no predecessor, and i - 1 would wrap around for an unsigned 0.
        if (i) {
            EXPECT_LT(g_frames[i - 1].presentTicks, f.presentTicks);
        }
    }
    // At least three, as the layer may make other objects of its own for a first draw. The second
    // frame must make none.
    EXPECT_LE(3u, g_frames[0].made) << "the texture and the two buffers";
    EXPECT_EQ(1u, g_frames[2].textures);
    EXPECT_EQ(64u, g_frames[2].textureMemory);
    EXPECT_EQ(1u, g_frames[2].geosets);
    EXPECT_EQ(0u, g_frames[1].made);
    EXPECT_LT(0u, g_frames[1].states);
    EXPECT_LT(g_frames[1].states, g_frames[0].states) << "the states the device holds already are not set again";
    // The partial upload in the third frame goes into the texture already bound, so it costs no
    // additional states.
    EXPECT_EQ(g_frames[1].states, g_frames[2].states) << "the same draw sets the same states";
}

// The quad's indices as a test gives them: the list's count and indices.
std::vector<uint16_t> g_geosetIndices;
// The vertex count stays 4 whatever the list holds, which is what makes an index of 4 invalid.
void GeosetIndicesGiven(uint32_t, uint32_t* count, const uint16_t** indices, uint32_t* vertexCount) {
    *count = (uint32_t)g_geosetIndices.size();
    *indices = g_geosetIndices.data();
    *vertexCount = 4;
}
uint32_t g_refusedLines;
// The sink sees each line logged while it is registered, so it picks out by its text the one that
// matters.
void CountRefusedLines(uint32_t, const wchar_t* text) { g_refusedLines += wcsstr(text, L"refused") != nullptr; }

// A geoset the device cannot draw (an index past its vertices) is refused
// once: frame after frame it is neither read nor logged again, until the
// core releases the id, which then names a good geoset that is drawn. A
// list padded past its last whole triangle (the core's sequential lists
// have an even count) draws its whole triangles.
TEST_F(DxDdi, ARefusedGeosetIsLookedAtAgainOnlyOnceItsIdIsReleased) {
    // Static so that it outlives the test body, and assigned apart from the definition so that
    // each run starts from g_table again.
    static DdiCallbacks table;
    table = g_table;
    table.geosetGetIndices = GeosetIndicesGiven;
    CreateOn(&table);
    g_geosetIndices = {0, 1, 2, 2, 1, 4};
    g_refusedLines = 0;
    LogSinkRegister(CountRefusedLines);
    for (int frame = 0; frame < 3; ++frame) {
        Clear(0);
        // The result is not checked here; the black pixel and the single log line carry the test.
        DrawQuad();
        ReadBack();
        EXPECT_EQ(0u, Pixel(W / 2, H / 2)) << "frame " << frame;
    }
    EXPECT_EQ(1u, g_refusedLines);
    EXPECT_EQ(1u, Created(DDI_ID_GEOSET)) << "marked, so that its release comes back";
    // Seven indices: two whole triangles and one left over. The highest index is 3 again, so the
    // list is valid.
    g_geosetIndices = {0, 1, 2, 2, 1, 3, 3};
    DdiCmdReleaseId release{};
    release.idType = DDI_ID_GEOSET;
    release.id = GEOSET;
    // The release makes the layer forget that the id was refused. Without it the new indices would
    // not even be read.
    ASSERT_EQ(0u, RunOne(DDI_CMD_RELEASE_ID, release));
    ClearDrawRead();
    ExpectTexels(m_core.texels);
    LogSinkUnregister(CountRefusedLines);
    EXPECT_EQ(1u, g_refusedLines);
}

TEST_F(DxDdi, RegionUpdatesAreClippedAndAReleasedTextureIsFetchedAgain) {
    // The draw comes first so that the device holds the texture; the rectangles below then change
    // that copy.
    ASSERT_EQ(0u, DrawQuad());
    // Texels of the last column and row change; the rectangle reaches past the texture.
    uint32_t changed[16];
    memcpy(changed, m_core.texels, sizeof(changed));
    // Column 3 and row 3 turn green, which is exactly what the two rectangles cover between them.
    // Texel 15 lies in both.
    for (uint32_t i = 0; i < 4; ++i) {
        changed[i * 4 + 3] = 0xff00ff00;
        changed[12 + i] = 0xff00ff00;
    }
    memcpy(m_core.texels, changed, sizeof(changed));
    DdiCmdTextureRegion region{};
    region.textureId = TEXTURE;
    // Reaches far beyond the 4 by 4 texture and must arrive at the core as {3, 0, 4, 4}.
    uint32_t rect[4] = {3, 0, 1000, 1000};
    memcpy(region.rect, rect, sizeof(rect));
    ASSERT_EQ(0u, RunOne(DDI_CMD_TEXTURE_REGION, region));
    uint32_t row[4] = {0, 3, 4, 4};
    memcpy(region.rect, row, sizeof(row));
    ASSERT_EQ(0u, RunOne(DDI_CMD_TEXTURE_REGION, region));
    ASSERT_EQ(8u, m_core.rects.size());
    EXPECT_EQ((std::vector<uint32_t>{3, 0, 4, 4, 0, 3, 4, 4}), m_core.rects);
    // Starts at column 4 and row 4, just outside, so clipping leaves nothing and the core is not
    // called. The command still succeeds.
    uint32_t empty[4] = {4, 4, 9, 9};
    memcpy(region.rect, empty, sizeof(empty));
    ASSERT_EQ(0u, RunOne(DDI_CMD_TEXTURE_REGION, region));
    EXPECT_EQ(8u, m_core.rects.size()) << "a rectangle outside the texture copies nothing";

    ClearDrawRead();
    ExpectTexels(changed);
    // The contents were asked for once only, at the first draw, so the green texels came in
    // through the rectangles.
    EXPECT_EQ(1u, m_core.getBitsCalls);

    // Released: the next draw fetches the whole texture again.
    DdiCmdReleaseId release{};
    release.idType = DDI_ID_TEXTURE;
    release.id = TEXTURE;
    ASSERT_EQ(0u, RunOne(DDI_CMD_RELEASE_ID, release));
    m_core.texels[0] = 0xff0000ff;
    // The expected copy changes together with the core's texel. No rectangle is sent this time, so
    // the new colour can appear only through a full fetch.
    changed[0] = 0xff0000ff;
    Clear(0);
    ASSERT_EQ(0u, DrawQuad());
    EXPECT_EQ(2u, m_core.getBitsCalls);
    EXPECT_EQ(2u, Created(DDI_ID_TEXTURE));
    ReadBack();
    ExpectTexels(changed);
}

// A vertex-coloured quad drawn with one frame-buffer op over a grey target.
uint32_t g_frameOp;
// 16 bytes a vertex, laid out as position and diffuse prescribe. All corners share one colour, so
// interpolation cannot blur the expected value.
const struct {
    float    x, y, z;
    uint32_t color;
} g_colorQuad[4] = {{-1, 1, 0.5f, 0xff004080}, {1, 1, 0.5f, 0xff004080}, {-1, -1, 0.5f, 0xff004080},
                    {1, -1, 0.5f, 0xff004080}};

uint32_t VertexColorPass(uint32_t, uint32_t pass, uint32_t* counts, DdiStage* stages, uint32_t* flags,
                         uint32_t* last) {
    *flags = 0;
    // The stage samples no texture, and the frame-buffer op travels in the terminator's second
    // field.
    stages[0] = {0x10, 0, 0, 0, -1, 0, -1, DDI_INVALID_ID, DDI_INVALID_ID};
    stages[1] = {0, g_frameOp, DDI_TEXOPS, 0, -1, 0x7fffffff, -1, DDI_INVALID_ID, DDI_INVALID_ID};
    counts[pass] = 2;
    *last = 1;
    return 1;
}
void ColorQuadVertices(uint32_t, uint32_t* count, const void** vertices, uint32_t* fvf) {
    *count = 4;
    *vertices = g_colorQuad;
    *fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE;
}

// A table whose one material shows the vertex colour through frame op 0;
// a test changes what it needs, then makes the device on it.
DdiCallbacks* VertexColorTable() {
    // One table shared by all callers and reset on each call, so changes made by an earlier test
    // are gone. The pointer stays valid through TearDown.
    static DdiCallbacks table;
    table = g_table;
    table.materialGetPass = VertexColorPass;
    g_frameOp = 0;
    return &table;
}

TEST_F(DxDdi, FrameBufferOpsBlendOverTheTarget) {
    DdiCallbacks* table = VertexColorTable();
    table->geosetGetVertices = ColorQuadVertices;
    CreateOn(table);
    // The source 0x004080 meets the target 0x808080. Op 3 adds and saturates: 0x80 + 0x40 is 0xc0,
    // and 0x80 + 0x80 is capped at 0xff. Op 13 multiplies: 0x40 times about a half is 0x20. Op 0
    // replaces the target, and op 16 leaves it as it was.
    struct Case {
        uint32_t op;
        uint32_t expect;
    } cases[] = {{3, 0x80c0ff}, {13, 0x002040}, {0, 0x004080}, {16, 0x808080}};
    for (const Case& c : cases) {
        g_frameOp = c.op;
        DdiCmdReleaseId release{};
        release.idType = DDI_ID_SHADER;
        release.id = SHADER;
        // Without the release the layer would go on drawing with the pass it kept from the case
        // before.
        ASSERT_EQ(0u, RunOne(DDI_CMD_RELEASE_ID, release));
        Clear(0x00808080);
        ASSERT_EQ(0u, DrawQuad());
        ReadBack();
        uint32_t got = Pixel(W / 2, H / 2);
        // Compared channel by channel, since the device may round a blend slightly differently.
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR((int)((c.expect >> shift) & 0xff), (int)((got >> shift) & 0xff), 2)
                << "op " << c.op << " got " << std::hex << got;
    }
}

// The layer sets only the states that changed since the draw before; a reset
// puts the device's states back to their defaults, so the same blended draw
// after it must set them again and still blend.
TEST_F(DxDdi, ADrawAfterAResetSetsItsUnchangedStatesAgain) {
    DdiCallbacks* table = VertexColorTable();
    table->geosetGetVertices = ColorQuadVertices;
    CreateOn(table);
    // An additive op, because a blend state lost in the reset is visible: the quad would then
    // replace the grey and not add to it.
    g_frameOp = 3;
    for (uint32_t round = 0; round < 2; ++round) {
        if (round) {
            DdiCmdApplyState apply{};
            // Sends the device through a reset between two identical draws. The layer must drop
            // its memory of what is set, or it would skip the blend states as unchanged.
            apply.dirty = DX_DIRTY_RESET;
            ASSERT_EQ(0u, RunOne(DDI_CMD_APPLY_STATE, apply));
        }
        Clear(0x00808080);
        ASSERT_EQ(0u, DrawQuad());
        ReadBack();
        uint32_t got = Pixel(W / 2, H / 2);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR((int)((0x80c0ffu >> shift) & 0xff), (int)((got >> shift) & 0xff), 2)
                << (round ? "after the reset" : "before the reset") << ", got " << std::hex << got;
    }
}

TEST_F(DxDdi, RenderTargetTextureIsDrawnLikeAnyOther) {
    // The quad now shows the render target. The back buffer is cleared to black before it is
    // drawn, so the blue can come from the target alone.
    m_core.textureSet[0] = TARGET;
    DdiCmdRenderTarget target{};
    target.textureId = TARGET;
    target.useDepthBuffer = 1;
    ASSERT_EQ(0u, RunOne(DDI_CMD_RENDER_TARGET, target));
    Clear(0x000000ff);
    // An invalid id directs drawing to the back buffer again. This has to happen before the target
    // is drawn from.
    target.textureId = DDI_INVALID_ID;
    ASSERT_EQ(0u, RunOne(DDI_CMD_RENDER_TARGET, target));
    ClearDrawRead();
    EXPECT_EQ(0x0000ffu, Pixel(W / 2, H / 2));
    EXPECT_EQ(0x0000ffu, Pixel(1, H - 2));
    EXPECT_EQ(1u, Created(DDI_ID_TEXTURE));

    target.textureId = TEXTURE;  // not a render target
    // TEXTURE exists but lacks the render-target flag, so it can be neither drawn into nor,
    // further down, copied into.
    EXPECT_EQ((uint32_t)DDI_RESULT_REFUSED, RunOne(DDI_CMD_RENDER_TARGET, target));

    // The back buffer copied into the target shows again through it.
    Clear(0x0000ff00);
    // The green is cleared into the back buffer and copied; ClearDrawRead then blackens the back
    // buffer, so a green pixel proves the copy.
    DdiCmdCopyBackBuffer copy{};
    copy.textureId = TARGET;
    ASSERT_EQ(0u, RunOne(DDI_CMD_COPY_BACK_BUFFER, copy));
    ClearDrawRead();
    EXPECT_EQ(0x00ff00u, Pixel(W / 2, H / 2));
    copy.textureId = TEXTURE;
    EXPECT_EQ((uint32_t)DDI_RESULT_REFUSED, RunOne(DDI_CMD_COPY_BACK_BUFFER, copy));
}

TEST_F(DxDdi, CursorComesFromATextureAndHides) {
    // An ordinary texture gives the cursor its image and the invalid id hides it. A render target
    // and an id the core does not know are refused.
    struct Case {
        uint32_t texture;
        uint32_t expect;
    } cases[] = {{TEXTURE, DDI_RESULT_OK}, {DDI_INVALID_ID, DDI_RESULT_OK}, {TARGET, DDI_RESULT_REFUSED},
                 {77, DDI_RESULT_REFUSED}};
    for (const Case& c : cases) {
        DdiCmdCursor cursor{};
        cursor.textureId = c.texture;
        cursor.hotX = 40;  // beyond the image: kept inside
        cursor.hotY = -3;
        EXPECT_EQ(c.expect, RunOne(DDI_CMD_CURSOR, cursor)) << c.texture;
    }
}

// A quad facing the eye, lit only through its normals.
const struct {
    float x, y, z, nx, ny, nz;
} g_litQuad[4] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}, {1, -1, 0.5f, 0, 0, -1}};

void LitQuadVertices(uint32_t, uint32_t* count, const void** vertices, uint32_t* fvf) {
    *count = 4;
    *vertices = g_litQuad;
    *fvf = GR_FVF_POSITION | GR_FVF_NORMAL;
}

uint32_t SetLight(uint32_t slot, uint32_t type, float r, float g, float b) {
    DdiCmdLightSlot cmd{};
    cmd.slot = slot;
    cmd.light.type = type;
    cmd.light.color[0] = r;
    cmd.light.color[1] = g;
    cmd.light.color[2] = b;
    // Type 0 reads vec as a direction and type 1 as a position. From ten units away an omni light
    // meets the centre of the quad head on and adds its full colour there.
    cmd.light.vec[2] = type ? -10.0f : 1.0f;  // omni in front of the quad, directional toward it
    // With both distances infinite, distance does not dim the light, so the expected sums are
    // plain multiples of the colour.
    cmd.light.nearDist = cmd.light.farDist = INFINITY;
    return RunOne(DDI_CMD_LIGHT_SLOT, cmd);
}

TEST_F(DxDdi, AtMostEightMaskedLightsShineDirectionalOnesFirst) {
    DdiCallbacks* table = VertexColorTable();
    table->geosetGetVertices = LitQuadVertices;
    CreateOn(table);
    // Slots 0 to 8: red omni lights; slot 20: a blue directional light; slot
    // 21: a green light outside the mask.
    for (uint32_t slot = 0; slot < 9; ++slot)
        ASSERT_EQ(0u, SetLight(slot, 1, 0.1f, 0, 0));
    ASSERT_EQ(0u, SetLight(20, 0, 0, 0, 0.5f));
    ASSERT_EQ(0u, SetLight(21, 0, 0, 1, 0));
    // The mask names slots 0 to 8 and slot 20, ten lights for eight places. The directional light
    // comes first, and seven of the nine red ones follow.
    ClearDrawRead(0x1001ffu);
    uint32_t got = Pixel(W / 2, H / 2);
    // Seven times 0.1 of 255 is about 178. Eight red lights would give 204, well outside the
    // tolerance, and the blue 0.5 shows as 128.
    EXPECT_NEAR(7 * 255 / 10, (int)(got >> 16), 3) << std::hex << got << ": the directional light and 7 omni lights";
    EXPECT_EQ(0u, (got >> 8) & 0xff) << "slot 21 is not in the mask";
    EXPECT_NEAR(128, (int)(got & 0xff), 3);

    // An empty mask does not mean a black quad: the draw is then not lit at all and keeps its
    // vertex colour.
    ClearDrawRead(0);
    EXPECT_EQ(0xffffffu, Pixel(W / 2, H / 2)) << "unlit: the vertex colour white";
}

// Geometry object 11: a red quad written on every draw, already moved
// through its groups when g_transformed is set.
uint32_t g_geometryDraws;
uint32_t GeometryFvf(uint32_t id) {
    EXPECT_EQ(11u, id);
    return GR_FVF_POSITION | GR_FVF_DIFFUSE;
}
uint32_t GeometryIndexCount(uint32_t) { return 6; }
uint32_t GeometryVertexCount(uint32_t) { return 4; }
// Writes straight into the memory the layer provides, sized by the counts and the format given by
// the three functions above. The checks make sure that the layer passes those same numbers back.
void GeometryOutput(uint32_t vertexCount, void* vertices, uint32_t fvf, uint32_t indexCount, uint16_t* indices,
                    uint32_t id, uint32_t stateId, const GrMatrix*, uint32_t* transformed, uint32_t) {
    EXPECT_EQ(4u, vertexCount);
    EXPECT_EQ(6u, indexCount);
    EXPECT_EQ(GR_FVF_POSITION | GR_FVF_DIFFUSE, fvf);
    EXPECT_EQ(11u, id);
    EXPECT_EQ(1u, stateId);
    memcpy(vertices, g_colorQuad, sizeof(g_colorQuad));
    static const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    memcpy(indices, quad, sizeof(quad));
    *transformed = 0;
    ++g_geometryDraws;
}

TEST_F(DxDdi, GeometryObjectsAreWrittenOnEveryDraw) {
    DdiCallbacks* table = VertexColorTable();
    table->geometryGetFvf = GeometryFvf;
    table->geometryGetIndexCount = GeometryIndexCount;
    table->geometryGetVertexCount = GeometryVertexCount;
    table->geometryOutputVertices = GeometryOutput;
    CreateOn(table);
    g_geometryDraws = 0;
    // Counted from 1 so that the frame number equals the number of draws so far: each frame has to
    // add exactly one call.
    for (uint32_t frame = 1; frame <= 2; ++frame) {
        Clear(0);
        Buf b;
        b.Add<DdiCmdBatch>(DDI_CMD_BATCH);
        b.Add<DdiCmdBatchShader>(DDI_CMD_BATCH_SHADER).shaderId = SHADER;
        // No texture set comes before this draw; the material samples nothing.
        DdiCmdBatchDraw& draw = b.Add<DdiCmdBatchDraw>(DDI_CMD_BATCH_DRAW_GEOMETRY);
        draw.geometryId = 11;
        draw.stateId = 1;
        ((DdiCmdBatch*)b.Bytes().data())->totalBytes = (uint32_t)b.Bytes().size();
        ASSERT_EQ(0u, b.Run());
        ReadBack();
        EXPECT_EQ(0x004080u, Pixel(W / 2, H / 2));
        EXPECT_EQ(frame, g_geometryDraws);
    }
    EXPECT_EQ(0u, Created(DDI_ID_GEOMETRY)) << "nothing is kept for geometry objects";
}

TEST_F(DxDdi, AWindowResizedByTheUserResizesTheBackBufferAtTheNextState) {
    void*           window = nullptr;
    DdiCmdGetWindow get{};
    get.window = &window;
    ASSERT_EQ(0u, RunOne(DDI_CMD_GET_WINDOW, get));
    RECT outer{0, 0, 160, 144};
    // Turns the wanted client size of 160 by 144 into the outer size with borders and title, which
    // is what SetWindowPos takes.
    AdjustWindowRect(&outer, GetWindowLongA((HWND)window, GWL_STYLE), FALSE);
    SetWindowPos((HWND)window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    // Drops the reports from making the device, so that the comparison below sees only those of
    // the present.
    m_core.reported.clear();
    ASSERT_EQ(0u, RunOne(DDI_CMD_PRESENT_NOW, DdiCmdPresentNow{}));
    // Two entries of metric, value and markDirty. The 1 at the end of each tells the core that the
    // layer did not choose this size itself.
    std::vector<uint32_t> size = {10, 160, 1, 11, 144, 1};
    EXPECT_EQ(size, m_core.reported) << "reported as the user's change";

    // The core takes over the reported size. The layer reads it through GetMetric when it applies
    // the state, so it has to be in place before that command.
    m_core.metrics[10] = 160;
    m_core.metrics[11] = 144;
    DdiCmdApplyState apply{};
    apply.dirty = 0x2000;
    ASSERT_EQ(0u, RunOne(DDI_CMD_APPLY_STATE, apply));
    EXPECT_EQ(1u, m_core.presentedByLayer) << "the reset shows a frame of its own";
    Clear(0x00112233);
    // Size and format are left at 0, which reads the whole buffer. The helpers Pixel and ReadBack
    // expect 128 by 128 and cannot be used here.
    DdiCmdReadBackBuffer read{};
    read.copyProc = CopyPixels;
    ASSERT_EQ(0u, RunOne(DDI_CMD_READ_BACK_BUFFER, read));
    EXPECT_EQ(160u * 144u, g_pixels.size());
}

// A grouped quad two units left of the target: its group's matrix moves it
// back; the model's world matrix, moving it away again, must not apply.
struct GroupedVertex {
    float    x, y, z;
    uint32_t group, color;
};
const GroupedVertex g_groupedQuad[4] = {{-3, 1, 0.5f, 1, 0xff004080}, {-1, 1, 0.5f, 1, 0xff004080}, {-3, -1, 0.5f, 1, 0xff004080},
                      {-1, -1, 0.5f, 1, 0xff004080}};
GrMatrix g_groups[2];

void GroupedVertices(uint32_t, uint32_t* count, const void** vertices, uint32_t* fvf) {
    *count = 4;
    *vertices = g_groupedQuad;
    *fvf = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_DIFFUSE;
}
void GroupMatrices(uint32_t, uint32_t, const GrMatrix** out) { *out = g_groups; }
void FarWorld(uint32_t, uint32_t, uint32_t* count, const float** out) {
    // This matrix keeps its translation in the last row, x by 5, unlike GrMatrix, which has it in
    // the last column. If it were applied too, the quad would end up far to the right of the
    // target.
    static const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    *count = 1;
    *out = world;
}
// Moves each position by its group's translation and drops the group word.
void ConvertGrouped(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                    const GrMatrix* groups) {
    ASSERT_EQ(GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_DIFFUSE, sourceFvf);
    // The group word is missing from the format to be written, so 20 bytes go in and 16 come out;
    // that is the step of 4 floats in the loop.
    ASSERT_EQ(GR_FVF_POSITION | GR_FVF_DIFFUSE, destFvf);
    ASSERT_NE(nullptr, groups);
    const GroupedVertex* in = (const GroupedVertex*)source;
    float*      out = (float*)dest;
    for (uint32_t i = 0; i < count; ++i, out += 4) {
        const GrMatrix& m = groups[in[i].group];
        out[0] = in[i].x + m.m[0][3];
        out[1] = in[i].y + m.m[1][3];
        out[2] = in[i].z + m.m[2][3];
        // Copied as bytes, because converting the colour to a float would change its bits.
        memcpy(&out[3], &in[i].color, 4);
    }
}

TEST_F(DxDdi, GroupedVerticesGoThroughTheirGroupsMatrices) {
    DdiCallbacks* table = VertexColorTable();
    table->geosetGetVertices = GroupedVertices;
    table->convertVertices = ConvertGrouped;
    table->modelGetSubmodelMatrix = GroupMatrices;
    table->modelGetSubmodelMatrices = FarWorld;
    CreateOn(table);
    GrMatrixSetIdentity(&g_groups[0]);
    GrMatrixSetIdentity(&g_groups[1]);
    // All four vertices use group 1. Moved by 2, their x runs from -1 to 1 and fills the target;
    // left alone they would lie outside it.
    g_groups[1].m[0][3] = 2;
    ClearDrawRead();
    EXPECT_EQ(0x004080u, Pixel(W / 2, H / 2));
    EXPECT_EQ(0x004080u, Pixel(2, 2));
}

// Descriptions in the order the layer first asks for their passes.
std::vector<uint32_t> g_passOrder;
uint32_t RecordingPass(uint32_t id, uint32_t pass, uint32_t* counts, DdiStage* stages, uint32_t* flags,
                       uint32_t* last) {
    // The layer asks once for each description and keeps the answer, so three draws with the
    // shaders 9, 8, 9 leave two ids here, in the order of first use.
    g_passOrder.push_back(id);
    return MaterialGetPass(id, pass, counts, stages, flags, last);
}

TEST_F(DxDdi, DrawsChangePlacesOnlyWithinAReorderKey) {
    static DdiCallbacks table = g_table;
    table.materialGetPass = RecordingPass;
    // With one shared key the layer may group the draws, and 8 comes before both uses of 9. With
    // rising keys the first draw has to stay first, so 9 is asked for before 8.
    struct Case {
        const char*           what;
        uint32_t              keys[3];
        std::vector<uint32_t> order;
    } cases[] = {
        {"one key: grouped by description", {1, 1, 1}, {8, 9}},
        {"a key each: kept as sent", {1, 2, 3}, {9, 8}},
    };
    for (const Case& c : cases) {
        // A new device for each case: one that had kept both descriptions would not ask again, and
        // the list would stay empty. The list is cleared after that for the same reason.
        CreateOn(&table);
        g_passOrder.clear();
        Buf b;
        b.Add<DdiCmdBatch>(DDI_CMD_BATCH);
        const uint32_t shaders[3] = {9, 8, 9};
        for (int i = 0; i < 3; ++i) {
            b.Add<DdiCmdBatchShader>(DDI_CMD_BATCH_SHADER).shaderId = shaders[i];
            b.Add<DdiCmdBatchTextureSet>(DDI_CMD_BATCH_TEXTURE_SET).textureSetId = TEXSET;
            DdiCmdBatchDraw& draw = b.Add<DdiCmdBatchDraw>(DDI_CMD_BATCH_DRAW_GEOSET);
            draw.geometryId = GEOSET;
            draw.reorderKey = c.keys[i];
        }
        ((DdiCmdBatch*)b.Bytes().data())->totalBytes = (uint32_t)b.Bytes().size();
        ASSERT_EQ(0u, b.Run());
        EXPECT_EQ(c.order, g_passOrder) << c.what;
    }
}

// Log lines about material constants.
uint32_t g_constantLines;
void CountConstantLines(uint32_t, const wchar_t* text) {
    g_constantLines += wcsstr(text, L"material constants") != nullptr;
}

// Registers 0 to 7 of one shader kind, 4 floats each.
std::vector<float> Registers(bool pixel) {
    // Filled with -1 so that registers which were not read do not pass for zeros.
    std::vector<float> values(32, -1.0f);
    IDirect3DDevice9*  dev = DxDeviceGet(DEVICE);
    HRESULT hr = pixel ? dev->GetPixelShaderConstantF(0, values.data(), 8)
                       : dev->GetVertexShaderConstantF(0, values.data(), 8);
    EXPECT_EQ(S_OK, hr);
    return values;
}

TEST_F(DxDdi, MaterialConstantsComeFromTheDrawThenTheDeviceElseZero) {
    ASSERT_NE(nullptr, DxDeviceGet(DEVICE));
    // Puts 99 into all eight registers of both kinds first. An expected zero then proves that the
    // layer wrote it.
    std::vector<float> garbage(32, 99.0f);
    DxDeviceGet(DEVICE)->SetVertexShaderConstantF(0, garbage.data(), 8);
    DxDeviceGet(DEVICE)->SetPixelShaderConstantF(0, garbage.data(), 8);
    // The device holds ids 0 to 3; the draw ids 1 and 5, and one past every register.
    m_core.matConsts = {10, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13};
    const DdiMatConstEntry entries[3] = {{1, {1, 2, 3, 4}}, {5, {5, 6, 7, 8}}, {0x7fffffff, {9, 9, 9, 9}}};
    g_constantLines = 0;
    LogSinkRegister(CountConstantLines);
    // For each register the draw's entry of that id wins, then the device's table, then zero. In
    // the first case id 1 is 1, 2, 3, 4 and hides the table's 11s, id 4 is in neither and becomes
    // zero, and id 5 comes from the entry alone.
    struct Case {
        const char*        what;
        uint32_t           tableIds;
        uint32_t           entryCount;
        std::vector<float> expect;  // registers 0 to 7
    } cases[] = {
        {"entry over table, table, zero, entry past the table", 4, 2,
         {10, 10, 10, 10, 1, 2, 3, 4, 12, 12, 12, 12, 13, 13, 13, 13, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"what the last draw bound beyond the table is zeroed", 2, 0,
         {10, 10, 10, 10, 11, 11, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no table: the entries alone", 0, 2,
         {0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The cases go from 4 ids to 2 to 0, so the resize only cuts off the end and the values in
        // front stay.
        m_core.matConsts.resize(c.tableIds * 4);
        ASSERT_EQ(0u, DrawQuad(0, entries, c.entryCount)) << c.what;
        EXPECT_EQ(c.expect, Registers(false)) << c.what;
        EXPECT_EQ(c.expect, Registers(true)) << c.what;
    }
    // Now the third entry is included, whose id is far beyond the registers. It is drawn twice to
    // show that the complaint is not repeated.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(0u, DrawQuad(0, entries, 3));
    std::vector<float> bound = Registers(false);
    // The table is empty by now: register 0 is zero and register 1 comes from the entry. Two
    // registers are enough to see that the bad entry did not spoil the others.
    bound.resize(8);
    EXPECT_EQ(std::vector<float>({0, 0, 0, 0, 1, 2, 3, 4}), bound) << "ids with a register are still bound";
    LogSinkUnregister(CountConstantLines);
    EXPECT_EQ(1u, g_constantLines) << "an id without a register is logged once";
}

// Cube texture 8: 4 x 4 faces of one colour each, two levels; the stage
// samples it with the coordinates g_cubeCoords generates.
constexpr uint32_t CUBE = 8;
// In the order +x, -x, +y, -y, +z, -z; the expectations in the test index it that way.
const uint32_t     g_faceColors[6] = {0xffff0000, 0xff00ffff, 0xff00ff00, 0xffff00ff, 0xff0000ff, 0xffffff00};
// In this test -1 makes camera-space positions the direction and -2 the normals. The value goes
// out with the pass, so a change needs the shader released.
int32_t            g_cubeCoords = -1;
uint32_t           g_cubeDims[2] = {4, 4};
std::vector<uint32_t> g_cubeBlts;  // face, level
bool CubeExists(uint32_t id) { return id == CUBE; }
uint32_t CubeType(uint32_t id) { return id == CUBE ? (uint32_t)DDI_TEXTURE_CUBE : (uint32_t)DDI_TEXTURE_2D; }
void CubeGetBits(uint32_t, uint32_t dims[2], uint32_t* levels, uint32_t* flags) {
    dims[0] = g_cubeDims[0];
    dims[1] = g_cubeDims[1];
    *levels = 2;
    *flags = 0;
}
void CubeBlt(uint32_t id, uint32_t face, void* dest, uint32_t format, uint32_t pitch, uint32_t level) {
    EXPECT_EQ(CUBE, id);
    EXPECT_EQ((uint32_t)GR_FORMAT_ARGB8888, format);
    g_cubeBlts.insert(g_cubeBlts.end(), {face, level});
    // Level 0 has 4 by 4 texels and level 1 has 2 by 2. The remainder keeps the lookup inside the
    // table should a face number be out of range.
    for (uint32_t y = 0; y < (4u >> level); ++y) {
        for (uint32_t x = 0; x < (4u >> level); ++x)
            ((uint32_t*)((uint8_t*)dest + y * pitch))[x] = g_faceColors[face % 6];
    }
}
void CubeIds(uint32_t, uint32_t* count, const uint32_t** ids) {
    static const uint32_t set[1] = {CUBE};
    *count = 1;
    *ids = set;
}
uint32_t CubePass(uint32_t, uint32_t pass, uint32_t* counts, DdiStage* stages, uint32_t* flags, uint32_t* last) {
    *flags = 0;
    stages[0] = {0x3, 0, 0, 0x2000 | 0x10000 | 0x1000, 0, g_cubeCoords, -1, DDI_INVALID_ID, DDI_INVALID_ID};
    stages[1] = {0, 0, DDI_TEXOPS, 0, -1, 0x7fffffff, -1, DDI_INVALID_ID, DDI_INVALID_ID};
    counts[pass] = 2;
    *last = 1;
    return 1;
}
// Geoset 11: the quad facing the eye with its normal, (0, 0, -1).
constexpr uint32_t NORMAL_GEOSET = 11;
const float g_normalQuad[4][8] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 1, 0},
                                  {-1, -1, 0.5f, 0, 0, -1, 0, 1}, {1, -1, 0.5f, 0, 0, -1, 1, 1}};
void CubeGeosetVertices(uint32_t id, uint32_t* count, const void** vertices, uint32_t* fvf) {
    *count = 4;
    *vertices = id == NORMAL_GEOSET ? (const void*)g_normalQuad : (const void*)g_core->quad;
    *fvf = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1) | (id == NORMAL_GEOSET ? (uint32_t)GR_FVF_NORMAL : 0u);
}
// State 2: the view turned a quarter about y, undone by the projection, so
// the quad stays where it was while camera space turns.
void CubeState(uint32_t state, float view[16], float projection[16], float eye[3]) {
    DxTestIdentityState(state, view, projection, eye);
    if (state != 2)
        return;
    // turn sends x to -z and z to x, and back is its transpose, so their product is the identity.
    // Vertices land on the same pixels while directions in camera space change.
    const float turn[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    const float back[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    memcpy(view, turn, sizeof(turn));
    memcpy(projection, back, sizeof(back));
}

uint32_t DrawGeoset(uint32_t geoset, uint32_t state) {
    Buf b;
    b.Add<DdiCmdBatch>(DDI_CMD_BATCH).ambientColor = 0;
    b.Add<DdiCmdBatchShader>(DDI_CMD_BATCH_SHADER).shaderId = SHADER;
    b.Add<DdiCmdBatchTextureSet>(DDI_CMD_BATCH_TEXTURE_SET).textureSetId = TEXSET;
    AddQuadDraw(b, 0, nullptr, 0);
    // The draw just added is the last record, so it starts its own size before the end of the
    // buffer. The geoset and state set by AddQuadDraw are replaced there.
    DdiCmdBatchDraw* draw = (DdiCmdBatchDraw*)(b.Bytes().data() + b.Bytes().size() - DdiCmdSize(sizeof(DdiCmdBatchDraw)));
    draw->geometryId = geoset;
    draw->stateId = state;
    ((DdiCmdBatch*)b.Bytes().data())->totalBytes = (uint32_t)b.Bytes().size();
    return b.Run();
}

// Makes the layer ask for the passes again at the next draw. It is needed whenever a test changes
// what its pass callback would answer.
void ReleaseShader() {
    DdiCmdReleaseId release{};
    release.idType = DDI_ID_SHADER;
    release.id = SHADER;
    ASSERT_EQ(0u, RunOne(DDI_CMD_RELEASE_ID, release));
}

TEST_F(DxDdi, ACubeTextureShowsTheFaceEachGeneratedDirectionPoints) {
    static DdiCallbacks table;
    table = g_table;
    table.materialGetTextureIds = CubeIds;
    table.materialGetPass = CubePass;
    table.textureExists = CubeExists;
    table.textureGetType = CubeType;
    table.textureGetBits = CubeGetBits;
    table.textureCubeBlt = CubeBlt;
    table.geosetGetVertices = CubeGeosetVertices;
    table.transformStateGet = CubeState;
    CreateOn(&table);
    g_cubeBlts.clear();
    g_cubeCoords = -1;
    g_cubeDims[1] = 4;

    // Camera-space positions: the centre looks down +z, the sides along x and y.
    for (int frame = 0; frame < 2; ++frame) {
        Clear(0);
        ASSERT_EQ(0u, DrawGeoset(GEOSET, 1));
        ReadBack();
        EXPECT_EQ(g_faceColors[4] & 0xffffff, Pixel(W / 2, H / 2)) << "+z";
        // Near the right edge the position is about (0.94, 0, 0.5), where x is the largest part
        // and selects +x. At the centre x and y are close to 0 and z = 0.5 selects +z.
        EXPECT_EQ(g_faceColors[0] & 0xffffff, Pixel(W - 4, H / 2)) << "+x";
        EXPECT_EQ(g_faceColors[1] & 0xffffff, Pixel(3, H / 2)) << "-x";
        EXPECT_EQ(g_faceColors[2] & 0xffffff, Pixel(W / 2, 3)) << "+y at the top";
        EXPECT_EQ(g_faceColors[3] & 0xffffff, Pixel(W / 2, H - 4)) << "-y";
    }
    // Pairs of face and level, twelve in all, although two frames were drawn.
    const std::vector<uint32_t> once = {0, 0, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 3, 0, 3, 1, 4, 0, 4, 1, 5, 0, 5, 1};
    EXPECT_EQ(once, g_cubeBlts) << "every face and level copied once, kept for the next frame";
    EXPECT_EQ(1u, Created(DDI_ID_TEXTURE));

    // Generated normals sample the cube in world space: the quad's normal
    // points at -z however the view turns.
    g_cubeCoords = -2;
    ReleaseShader();
    for (uint32_t state : {1u, 2u}) {
        Clear(0);
        ASSERT_EQ(0u, DrawGeoset(NORMAL_GEOSET, state));
        ReadBack();
        // In state 2 the normal (0, 0, -1) becomes (-1, 0, 0) in camera space and would select the
        // cyan -x face. Yellow shows that the direction was taken back to world space. Centre and
        // corner agree because the normal is the same all over.
        EXPECT_EQ(g_faceColors[5] & 0xffffff, Pixel(W / 2, H / 2)) << "state " << state;
        EXPECT_EQ(g_faceColors[5] & 0xffffff, Pixel(W - 4, 3)) << "state " << state;
    }

    // Faces that are not square cannot make a cube: the stage samples nothing.
    DdiCmdReleaseId release{};
    release.idType = DDI_ID_TEXTURE;
    release.id = CUBE;
    ASSERT_EQ(0u, RunOne(DDI_CMD_RELEASE_ID, release));
    // Now 4 wide and 8 high. The release above is what makes the layer ask for the size again.
    g_cubeDims[1] = 8;
    g_cubeBlts.clear();
    Clear(0x00102030);
    ASSERT_EQ(0u, DrawGeoset(GEOSET, 1));
    ReadBack();
    EXPECT_TRUE(g_cubeBlts.empty());
    // Still the one from the start: no second texture was made.
    EXPECT_EQ(1u, Created(DDI_ID_TEXTURE));
    g_cubeDims[1] = 4;
}

// Program passes: one texture stage and a terminator naming pixel program 21
// (and vertex program 22 when g_passVertexProgram says so), whose words the
// test sets; ps 1.1 "mov r0, c0" shows constant 0.
constexpr uint32_t PIXEL_PROGRAM = 21, VERTEX_PROGRAM = 22;
const uint32_t        g_showConstant0[5] = {0xffff0101, 0x00000001, 0x800f0000, 0xa0e40000, 0x0000ffff};
// Handed out with the pass, like the cube's coordinates, so it counts from the next time the
// passes are asked for.
uint32_t              g_passVertexProgram = DDI_INVALID_ID;
std::vector<uint32_t> g_vertexWords;
std::vector<uint32_t> g_programWords;
uint32_t              g_programFetches;
uint32_t              g_programCut;  // bytes taken off the end
// The position in the list is the register: the first name belongs to c0. An empty list is passed
// on as a null address with the count 0.
std::vector<const char*> g_pixelNames, g_vertexNames;  // the programs' constant names

uint32_t ProgramPass(uint32_t, uint32_t pass, uint32_t* counts, DdiStage* stages, uint32_t* flags, uint32_t* last) {
    *flags = 0x10000000;
    stages[0] = {3, 0, 16, 0x2000, 0, 0, -1, DDI_INVALID_ID, DDI_INVALID_ID};
    // The terminator's last two fields name the pixel program and the vertex program; an invalid
    // id there leaves the vertices to the fixed functions.
    stages[1] = {0x7fffffff, 0, DDI_TEXOPS, 0, -1, 0x7fffffff, 0x7fffffff, PIXEL_PROGRAM, g_passVertexProgram};
    counts[pass] = 2;
    *last = 1;
    return 1;
}
void PixelProgram(uint32_t id, uint32_t* bytes, const void** data, uint32_t* constantCount,
                  const char* const** constants) {
    EXPECT_EQ(PIXEL_PROGRAM, id);
    // Only fetches of the pixel program are counted; a second one without a release would mean
    // that the layer did not keep it.
    ++g_programFetches;
    *bytes = (uint32_t)g_programWords.size() * 4 - g_programCut;
    *data = g_programWords.data();
    *constantCount = (uint32_t)g_pixelNames.size();
    *constants = g_pixelNames.empty() ? nullptr : g_pixelNames.data();
}
void VertexProgram(uint32_t id, uint32_t* bytes, const void** data, uint32_t* constantCount,
                   const char* const** constants) {
    EXPECT_EQ(VERTEX_PROGRAM, id);
    *bytes = (uint32_t)g_vertexWords.size() * 4;
    *data = g_vertexWords.data();
    *constantCount = (uint32_t)g_vertexNames.size();
    *constants = g_vertexNames.empty() ? nullptr : g_vertexNames.data();
}
// The test table with program passes and their programs.
DdiCallbacks ProgramTable() {
    DdiCallbacks table = g_table;
    table.materialGetPass = ProgramPass;
    table.materialGetPixelProgram = PixelProgram;
    table.materialGetVertexProgram = VertexProgram;
    return table;
}
// The device made on program passes, or false when the adapter has no
// shaders 1.1.
bool CreateOnPrograms() {
    // Asks the device that SetUp made, so this runs before the new one is created. On false that
    // first device simply stays for TearDown.
    D3DCAPS9 caps{};
    EXPECT_EQ(S_OK, DxDeviceGet(DEVICE)->GetDeviceCaps(&caps));
    if ((caps.PixelShaderVersion & 0xffff) < 0x101 || (caps.VertexShaderVersion & 0xffff) < 0x101)
        return false;
    static DdiCallbacks table;
    table = ProgramTable();
    CreateOn(&table);
    // Everything the program callbacks read is reset here. A test must therefore set its own
    // words, names and vertex program after this call and before its first draw.
    g_programWords.assign(g_showConstant0, g_showConstant0 + 5);
    g_programFetches = 0;
    g_programCut = 0;
    g_passVertexProgram = DDI_INVALID_ID;
    g_pixelNames.clear();
    g_vertexNames.clear();
    return true;
}
uint32_t g_programLines;
void CountProgramLines(uint32_t, const wchar_t* text) {
    g_programLines += wcsstr(text, L"program") != nullptr;
}

TEST_F(DxDdi, ProgramPassesDrawWithTheirPixelProgramAndRefusedBytesGiveTheDefaultPass) {
    if (!CreateOnPrograms())
        GTEST_SKIP() << "no shaders 1.1";
    // Constant 0 becomes the colour: 0.25, 0.5 and 0.75 of 255 are 0x40, 0x80 and 0xbf.
    const DdiMatConstEntry tint[1] = {{0, {0.25f, 0.5f, 0.75f, 1.0f}}};
    for (int frame = 0; frame < 2; ++frame) {
        Clear(0);
        ASSERT_EQ(0u, DrawQuad(0, tint, 1));
        ReadBack();
        uint32_t got = Pixel(W / 2, H / 2);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR((int)((0x4080bfu >> shift) & 0xff), (int)((got >> shift) & 0xff), 2) << std::hex << got;
    }
    EXPECT_EQ(1u, g_programFetches) << "made once, kept";
    EXPECT_EQ(1u, Created(DDI_ID_PIXEL_PROGRAM));

    // Each case breaks one rule for the bytes: the right kind of program, a version the adapter
    // has, an end token, whole tokens and a minimum length. For the part of a token, five words
    // less one byte are 19 bytes.
    struct Case {
        const char*           what;
        std::vector<uint32_t> words;
        uint32_t              cutBytes;  // bytes short of whole tokens
    } cases[] = {
        {"a vertex program's version token", {0xfffe0101, 0x0000ffff}, 0},
        {"a version above the adapter's", {0xffff0900, 0x0000ffff}, 0},
        {"no end token", {0xffff0101, 0x00000001, 0x800f0000, 0xa0e40000}, 0},
        {"a part of a token", {0xffff0101, 0x00000001, 0x800f0000, 0xa0e40000, 0x0000ffff}, 1},
        {"too short", {0x0000ffff}, 0},
    };
    LogSinkRegister(CountProgramLines);
    for (const Case& c : cases) {
        DdiCmdReleaseId release{};
        release.idType = DDI_ID_PIXEL_PROGRAM;
        release.id = PIXEL_PROGRAM;
        // Drops the program kept from before, so that the draw fetches the case's words. The
        // shader can stay, as its pass still names the same id.
        ASSERT_EQ(0u, RunOne(DDI_CMD_RELEASE_ID, release));
        g_programWords = c.words;
        g_programCut = c.cutBytes;
        g_programLines = 0;
        Clear(0);
        // The draw succeeds although its program was refused. White, and not the tint, shows that
        // the default pass was used.
        ASSERT_EQ(0u, DrawQuad(0, tint, 1));
        ReadBack();
        EXPECT_EQ(0xffffffu, Pixel(W / 2, H / 2)) << c.what << ": the default pass's (white) vertex colour";
        EXPECT_EQ(1u, g_programLines) << c.what;
    }
    LogSinkUnregister(CountProgramLines);
}

TEST_F(DxDdi, AVertexProgramPlacesTheVerticesOfItsPass) {
    if (!CreateOnPrograms())
        GTEST_SKIP() << "no shaders 1.1";
    // vs 1.1: dcl_position v0; mul oPos, v0, c1 (c1 halves x and y).
    g_vertexWords = {0xfffe0101, 0x0000001f, 0x80000000, 0x900f0000,
                     0x00000005, 0xc00f0000, 0x90e40000, 0xa0e40001, 0x0000ffff};
    g_passVertexProgram = VERTEX_PROGRAM;
    // One list serves both programs: the pixel program takes entry 0 as its colour and the vertex
    // program entry 1 as its scale. Halved, the quad covers pixels 32 to 95 both ways, so (16, 16)
    // is outside.
    const DdiMatConstEntry consts[2] = {{0, {0.25f, 0.5f, 0.75f, 1.0f}}, {1, {0.5f, 0.5f, 1.0f, 1.0f}}};
    Clear(0);
    ASSERT_EQ(0u, DrawQuad(0, consts, 2));
    ReadBack();
    uint32_t centre = Pixel(W / 2, H / 2);
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR((int)((0x4080bfu >> shift) & 0xff), (int)((centre >> shift) & 0xff), 2) << std::hex << centre;
    EXPECT_EQ(0u, Pixel(W / 8, H / 8)) << "outside the halved quad";
    EXPECT_EQ(1u, Created(DDI_ID_VERTEX_PROGRAM));

    // Without the vertex program the quad fills the frame again.
    DdiCmdReleaseId release{};
    release.idType = DDI_ID_SHADER;
    release.id = SHADER;
    ASSERT_EQ(0u, RunOne(DDI_CMD_RELEASE_ID, release));
    // Changed after the release but before the draw, and the draw is when the passes are asked
    // for.
    g_passVertexProgram = DDI_INVALID_ID;
    Clear(0);
    ASSERT_EQ(0u, DrawQuad(0, consts, 2));
    ReadBack();
    EXPECT_NE(0u, Pixel(W / 8, H / 8)) << "the fixed-function vertices";
}

// The core's constants by name: "tstTint" is id 6 (the id rule would put it
// in register 6), any other name a later id.
std::vector<std::string> g_registered;
uint32_t RegisterConstant(const char* name, uint32_t registers) {
    // Each name is expected to take a single register. Names other than "tstTint" are written
    // down, so the test can tell whether the layer passed on one of its own; their ids start at
    // 41.
    EXPECT_EQ(1u, registers);
    if (!strcmp(name, "tstTint"))
        return 6;
    g_registered.push_back(name);
    return 40 + (uint32_t)g_registered.size();
}
// A world that moves x by 0.5, a projection that halves x and y, and the eye
// at (0.25, 0.75, 0.5).
void NamedState(uint32_t state, float view[16], float projection[16], float eye[3]) {
    DxTestIdentityState(state, view, projection, eye);
    // Elements 0 and 5 scale x and y. The eye position is the colour expected for "grCamera".
    projection[0] = projection[5] = 0.5f;
    eye[0] = 0.25f;
    eye[1] = 0.75f;
    eye[2] = 0.5f;
}
void MovedWorld(uint32_t, uint32_t, uint32_t* count, const float** out) {
    static const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    *count = 1;
    *out = world;
}
void ReleaseProgram(uint32_t type, uint32_t id) {
    DdiCmdReleaseId release{};
    release.idType = type;
    release.id = id;
    ASSERT_EQ(0u, RunOne(DDI_CMD_RELEASE_ID, release));
}
void ExpectNear(uint32_t expect, uint32_t got, const char* what) {
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR((int)((expect >> shift) & 0xff), (int)((got >> shift) & 0xff), 2) << what << " " << std::hex << got;
}

TEST_F(DxDdi, AProgramsConstantNamesBindItsRegistersPerDraw) {
    if (!CreateOnPrograms())
        GTEST_SKIP() << "no shaders 1.1";
    static DdiCallbacks table;
    table = ProgramTable();
    table.matConstRegister = RegisterConstant;
    table.transformStateGet = NamedState;
    table.modelGetSubmodelMatrices = MovedWorld;
    // This replaces the device made by CreateOnPrograms, whose table has no names or matrices. The
    // words and counters set up there stay as they are.
    CreateOn(&table);
    g_registered.clear();
    // Id 0 holds one colour, id 6 (named "tstTint") another.
    const DdiMatConstEntry entries[2] = {{0, {0.75f, 0.25f, 0, 1}}, {6, {0.25f, 0.5f, 0.75f, 1}}};

    // The pixel program shows its register c0, named by each case.
    struct Case {
        const char* name;
        uint32_t    expect;
    } cases[] = {
        {"tstTint", 0x4080bf},   // the core's constant of that name
        {"grZhot", 0x0080ff},    // (0, 0.5, 1, 2)
        {"grCamera", 0x40bf80},  // the eye
        {"", 0xbf4000},          // no name: the id rule's id 0
    };
    for (const Case& c : cases) {
        ReleaseProgram(DDI_ID_PIXEL_PROGRAM, PIXEL_PROGRAM);
        g_pixelNames = {c.name};
        Clear(0);
        ASSERT_EQ(0u, DrawQuad(0, entries, 2)) << c.name;
        ReadBack();
        // The world moves x by 0.5 and the projection halves it, so the edges -1 and 1 go to -0.25
        // and 0.75, pixels 48 to 112. Column 80 is the middle.
        ExpectNear(c.expect, Pixel(W * 5 / 8, H / 2), c.name);
    }
    EXPECT_TRUE(g_registered.empty()) << "the layer's own names are not the core's constants";

    // The vertex program places the quad with the draw's world x view x
    // projection, named by its columns or as one matrix over four registers:
    // x from -0.25 to 0.75, y from -0.5 to 0.5.
    g_pixelNames = {"tstTint"};
    ReleaseProgram(DDI_ID_PIXEL_PROGRAM, PIXEL_PROGRAM);
    // vs 1.1: dcl_position v0; dp4 oPos.x, v0, c0 .. dp4 oPos.w, v0, c3.
    g_vertexWords = {0xfffe0101, 0x0000001f, 0x80000000, 0x900f0000};
    // Four dot products, one for each part of the position, each with the next constant register.
    // Register k must therefore hold column k of the combined matrix.
    for (uint32_t k = 0; k < 4; ++k)
        g_vertexWords.insert(g_vertexWords.end(), {0x00000009, 0xc0000000u | (1u << (16 + k)), 0x90e40000, 0xa0e40000 + k});
    g_vertexWords.push_back(0x0000ffff);
    g_passVertexProgram = VERTEX_PROGRAM;
    ReleaseProgram(DDI_ID_SHADER, SHADER);  // its passes now name the vertex program
    // The first form names each register. The second names the first one only, and the matrix
    // fills the three behind it, whose names are empty.
    const std::vector<const char*> forms[2] = {
        {"grWorldViewProjT0", "grWorldViewProjT1", "grWorldViewProjT2", "grWorldViewProjT3"},
        {"grWorldViewProj", "", "", ""}};
    for (const std::vector<const char*>& names : forms) {
        ReleaseProgram(DDI_ID_VERTEX_PROGRAM, VERTEX_PROGRAM);
        g_vertexNames = names;
        Clear(0);
        ASSERT_EQ(0u, DrawQuad(0, entries, 2)) << names[0];
        ReadBack();
        ExpectNear(0x4080bf, Pixel(W * 3 / 4, H / 2), names[0]);
        // Pixel (50, 34) lies just inside the corner at (48, 32). With the two black points below
        // it fixes both the move and the halving.
        ExpectNear(0x4080bf, Pixel(W * 3 / 8 + 2, H / 4 + 2), names[0]);
        EXPECT_EQ(0u, Pixel(W / 4, H / 2)) << names[0] << ": left of the moved quad";
        EXPECT_EQ(0u, Pixel(W * 5 / 8, H / 8)) << names[0] << ": above the halved quad";
    }
    EXPECT_EQ(2u, Created(DDI_ID_VERTEX_PROGRAM)) << "drawn by the vertex program, made once a form";
    g_pixelNames.clear();
    g_vertexNames.clear();
}

// Geometry object 12: a quad of position, normal, tangent, bitangent and one
// texture set, its tangent (0.25, 0.5, 0.75).
constexpr uint32_t FRAME_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT | GR_FVF_TEXCOORD0;
struct FrameVertex {
    // Fourteen floats, 56 bytes, in the order the format prescribes. FrameOutput writes through
    // this struct, so the assertion below guards the layout.
    float position[3], normal[3], tangent[3], bitangent[3], uv[2];
};
static_assert(sizeof(FrameVertex) == 56, "the format's 56 bytes");
uint32_t FrameFvf(uint32_t) { return FRAME_FVF; }
void FrameOutput(uint32_t vertexCount, void* vertices, uint32_t fvf, uint32_t, uint16_t* indices, uint32_t, uint32_t,
                 const GrMatrix*, uint32_t* transformed, uint32_t) {
    ASSERT_EQ(4u, vertexCount);
    // An ASSERT because writing 56-byte vertices into memory meant for another format would run
    // over its end.
    ASSERT_EQ(FRAME_FVF, fvf);
    FrameVertex* v = (FrameVertex*)vertices;
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    // Normal, tangent and bitangent have different values, so reading the wrong one gives a
    // different colour. The tangent 0.25, 0.5, 0.75 must show as 0x4080bf.
    for (uint32_t i = 0; i < 4; ++i)
        v[i] = {{corners[i][0], corners[i][1], 0.5f}, {0, 0, -1}, {0.25f, 0.5f, 0.75f}, {1, 0, 0}, {0, 0}};
    static const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    memcpy(indices, quad, sizeof(quad));
    *transformed = 0;
}

TEST_F(DxDdi, AVertexProgramReadsTheTangentsOfItsGeometry) {
    if (!CreateOnPrograms())
        GTEST_SKIP() << "no shaders 1.1";
    static DdiCallbacks table;
    table = ProgramTable();
    table.geometryGetFvf = FrameFvf;
    table.geometryGetIndexCount = GeometryIndexCount;
    table.geometryGetVertexCount = GeometryVertexCount;
    table.geometryOutputVertices = FrameOutput;
    CreateOn(&table);
    // ps 1.1: mov r0, v0. vs 1.1: dcl_position v0; dcl_tangent v1; mov oPos, v0; mov oD0, v1.
    g_programWords = {0xffff0101, 0x00000001, 0x800f0000, 0x90e40000, 0x0000ffff};
    g_vertexWords = {0xfffe0101, 0x0000001f, 0x80000000, 0x900f0000, 0x0000001f, 0x80000006, 0x900f0001,
                     0x00000001, 0xc00f0000, 0x90e40000, 0x00000001, 0xd00f0000, 0x90e40001, 0x0000ffff};
    g_passVertexProgram = VERTEX_PROGRAM;
    for (int frame = 0; frame < 2; ++frame) {
        Clear(0);
        Buf b;
        b.Add<DdiCmdBatch>(DDI_CMD_BATCH);
        DdiCmdBatchShader& shader = b.Add<DdiCmdBatchShader>(DDI_CMD_BATCH_SHADER);
        shader.shaderId = SHADER;
        // The shader record itself carries this flag, unlike the batches that draw geosets, which
        // leave ddiFlags at 0.
        shader.ddiFlags = DX_MATERIAL_VERTEX_PROGRAM;
        b.Add<DdiCmdBatchTextureSet>(DDI_CMD_BATCH_TEXTURE_SET).textureSetId = TEXSET;
        DdiCmdBatchDraw& draw = b.Add<DdiCmdBatchDraw>(DDI_CMD_BATCH_DRAW_GEOMETRY);
        draw.geometryId = 12;
        draw.stateId = 1;
        draw.color = 0xffffffff;
        ((DdiCmdBatch*)b.Bytes().data())->totalBytes = (uint32_t)b.Bytes().size();
        ASSERT_EQ(0u, b.Run());
        ReadBack();
        ExpectNear(0x4080bf, Pixel(W / 2, H / 2), "the tangent as the vertex colour");
    }
}

TEST_F(DxDdi, DrawsWhoseEntriesCannotBeReadAreRefused) {
    // Ids rise without repeats, which is the order the layer insists on; gaps are allowed.
    static const DdiMatConstEntry good[3] = {{0, {1, 1, 1, 1}}, {2, {2, 2, 2, 2}}, {7, {7, 7, 7, 7}}};
    static const DdiMatConstEntry unsorted[2] = {{4, {}}, {2, {}}};
    static const DdiMatConstEntry twice[2] = {{3, {}}, {3, {}}};
    // A count needs an address, ids must rise strictly, the address must be aligned, and the
    // entries must fit into the address space. The last case is aligned to 4 but leaves only four
    // bytes, less than one entry.
    struct Case {
        const char*             what;
        const DdiMatConstEntry* entries;
        uint32_t                count;
    } cases[] = {
        {"a count without an address", nullptr, 1},
        {"ids out of order", unsorted, 2},
        {"one id twice", twice, 2},
        {"a misaligned address", (const DdiMatConstEntry*)((const uint8_t*)good + 1), 1},
        {"entries past the end of the address space", (const DdiMatConstEntry*)(UINTPTR_MAX & ~(uintptr_t)3), 1},
    };
    LogSinkRegister(CountConstantLines);
    for (const Case& c : cases) {
        // The refused draw comes first; the good one after it is still drawn.
        Clear(0);
        Buf b;
        b.Add<DdiCmdBatch>(DDI_CMD_BATCH);
        b.Add<DdiCmdBatchShader>(DDI_CMD_BATCH_SHADER).shaderId = SHADER;
        b.Add<DdiCmdBatchTextureSet>(DDI_CMD_BATCH_TEXTURE_SET).textureSetId = TEXSET;
        AddQuadDraw(b, 0, c.entries, c.count);
        AddQuadDraw(b, 0, good, 3);
        ((DdiCmdBatch*)b.Bytes().data())->totalBytes = (uint32_t)b.Bytes().size();
        g_constantLines = 0;
        // The result reports the refused draw even though the good one behind it was drawn.
        EXPECT_EQ((uint32_t)DDI_RESULT_REFUSED, b.Run()) << c.what;
        EXPECT_EQ(1u, g_constantLines) << c.what;
        ReadBack();
        ExpectTexels(m_core.texels);
    }
    LogSinkUnregister(CountConstantLines);
}

// Built at the record's full size, so the refusal is about the slot number and not about the
// length. Slot 32 is the first without a bit in the 32-bit light mask.
std::vector<uint32_t> LightSlot32() {
    std::vector<uint32_t> words(DdiCmdSize(sizeof(DdiCmdLightSlot)) / 4);
    words[0] = (uint32_t)words.size() * 4;
    words[1] = DDI_CMD_LIGHT_SLOT;
    words[2] = 32;
    return words;
}

TEST_F(DxDdi, MalformedBuffersAreAnsweredWithoutACrash) {
    // The words are the size in bytes, the type and the fields; a batch has its total in the
    // fourth word. A size must cover the header and the type's record and stay inside the buffer.
    // An unknown type of valid size is stepped over, so the good command after it gives the
    // result.
    struct Case {
        const char*           what;
        std::vector<uint32_t> words;
        uint32_t              expect;
    } cases[] = {
        {"size 0 would never advance", {0, DDI_CMD_PRESENT_NOW}, DDI_RESULT_UNKNOWN_TYPE},
        {"below the header", {4, DDI_CMD_PRESENT_NOW}, DDI_RESULT_UNKNOWN_TYPE},
        {"past the buffer", {64, DDI_CMD_CLEAR, 1, 0}, DDI_RESULT_UNKNOWN_TYPE},
        {"below its type's record", {8, DDI_CMD_CLEAR}, DDI_RESULT_UNKNOWN_TYPE},
        {"a tail shorter than a header", {8, DDI_CMD_PRESENT_NOW, 8}, DDI_RESULT_UNKNOWN_TYPE},
        {"unknown type, then a good command", {8, 99, 8, DDI_CMD_PRESENT_NOW}, DDI_RESULT_OK},
        {"unknown type last", {8, DDI_CMD_PRESENT_NOW, 8, 99}, DDI_RESULT_UNKNOWN_TYPE},
        {"texture set outside a batch", {16, DDI_CMD_BATCH_TEXTURE_SET, 1, 0}, DDI_RESULT_REFUSED},
        {"batch total past the buffer", {16, DDI_CMD_BATCH, 0, 400}, DDI_RESULT_UNKNOWN_TYPE},
        {"batch total below its header", {16, DDI_CMD_BATCH, 0, 8}, DDI_RESULT_UNKNOWN_TYPE},
        {"batch member of size 0", {16, DDI_CMD_BATCH, 0, 24, 0, DDI_CMD_BATCH_SHADER}, DDI_RESULT_UNKNOWN_TYPE},
        {"empty batch", {16, DDI_CMD_BATCH, 0, 16}, DDI_RESULT_OK},
        {"clip planes counting past the record", {16, DDI_CMD_CLIP_PLANES, 1, 1000}, DDI_RESULT_REFUSED},
        {"touched words past the record", {16, DDI_CMD_TOUCHED_TEXTURES, 1000, 0}, DDI_RESULT_REFUSED},
        {"capability bits that cannot be disabled", {16, DDI_CMD_DISABLE_CAPS, 0x40, 0}, DDI_RESULT_REFUSED},
        {"light slot 32", LightSlot32(), DDI_RESULT_REFUSED},
        {"fog kept for the next state", {24, DDI_CMD_FOG, 0, 0, 0, 0}, DDI_RESULT_OK},
        {"texture region of an unknown id", {32, DDI_CMD_TEXTURE_REGION, 77, 0, 0, 4, 4, 0}, DDI_RESULT_OK},
        {"no words at all", {}, DDI_RESULT_OK},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> words = c.words;
        uint32_t result = IDxDdiProcess(DEVICE, (uint32_t)(words.size() * 4), words.data());
        EXPECT_EQ(c.expect, result) << c.what;
    }
    uint32_t present[2] = {8, DDI_CMD_PRESENT_NOW};
    // The same bytes as a good command, sent to an id for which no device was made.
    EXPECT_EQ((uint32_t)DDI_RESULT_NO_DEVICE, IDxDdiProcess(DEVICE + 1, 8, present)) << "no context";
    // The null layer refuses the command although the device exists in the other one.
    EXPECT_EQ((uint32_t)DDI_RESULT_REFUSED, NullDdiProcess(DEVICE, 8, present));
}

// Runs without the fixture: these questions go to device 0 and need no device made first.
TEST(DxDdiAdapter, AdapterAndModesAnswerOnDeviceZero) {
    uint32_t caps = 0, memory = 0;
    // Starts with a mark that the answer must replace.
    wchar_t  name[64] = L"?";
    DdiCmdAdapterInfo info{};
    // Buf is not used here, so the size and type are filled in by hand. The answers come back
    // through the addresses in the record.
    info.hdr = {DdiCmdSize(sizeof(info)), DDI_CMD_ADAPTER_INFO};
    info.nameChars = 64;
    info.name = name;
    info.caps = &caps;
    info.videoMemory = &memory;
    ASSERT_EQ(0u, IDxDdiProcess(0, info.hdr.bytes, &info));
    EXPECT_FALSE(caps & DDI_CAPS_NO_WINDOW);
    EXPECT_NE(L'?', name[0]);
    EXPECT_GT(memory, 0u);
    uint32_t w = 0, h = 0, bits = 0, rate = 0;
    DdiCmdDisplayMode mode{};
    mode.hdr = {DdiCmdSize(sizeof(mode)), DDI_CMD_DISPLAY_MODE};
    mode.width = &w;
    mode.height = &h;
    mode.colorBits = &bits;
    mode.refreshRate = &rate;
    ASSERT_EQ(0u, IDxDdiProcess(0, mode.hdr.bytes, &mode));
    EXPECT_GT(w, 0u);
    EXPECT_TRUE(bits == 32 || bits == 16);
    // The first query used mode 0. An index beyond the adapter's list is refused, as is an adapter
    // number that does not exist.
    mode.mode = 100000;
    EXPECT_EQ((uint32_t)DDI_RESULT_REFUSED, IDxDdiProcess(0, mode.hdr.bytes, &mode));
    info.adapter = 99;
    EXPECT_EQ((uint32_t)DDI_RESULT_REFUSED, IDxDdiProcess(0, info.hdr.bytes, &info));
}

TEST(DxDdiChild, DISABLED_SecondThread) {
    uint32_t present[2] = {8, DDI_CMD_PRESENT_NOW};
    // The first call ties the layer to this thread; the call from the other one must then fail the
    // assertion. The join keeps present alive for the lambda, which holds it by reference.
    IDxDdiProcess(0, 8, present);
    std::thread other([&] { IDxDdiProcess(0, 8, present); });
    other.join();
}

TEST(DxDdiAdapter, BuffersFromASecondThreadFailTheAssertion) {
    // The child runs in its own process because the failing assertion ends it.
    static const TestAssertCase cases[] = {{"DxDdiChild.DISABLED_SecondThread", "s_threadId == threadId"}};
    TestExpectAssertions(cases);
}

}  // namespace
