// Device state, performance counters and 2D textures on the recording device.
#include "GrTestDdi.h"
#include "TestChild.h"

#include "base/os/Mem.h"
#include "base/rtl/Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class GrTexTest : public testing::Test {
protected:
    void SetUp() override {
        GrTestSetUp();
        // The fixture is built anew for each test, so this flag must be static: the real time is
        // set once per process and later tests carry on from wherever TimeAdvance left the clock.
        static bool clockSet;
        TimeEnableContextClock();
        if (!clockSet) {
            TimeSetRealTime(TIME_EPOCH_FILETIME, 5000);
            clockSet = true;
        }
        device = GrDeviceCreate(0, 0, nullptr);
        ptr = IGrDeviceFromHandle(device);
        // Drops what was recorded up to here, so that a test can index ddi.cmds from 0 and count
        // only its own commands.
        ddi.Clear();
        // The count is shared by the whole process, so it is taken as a baseline instead of being
        // expected to be 0.
        startTextures = CIGrTexture2dData::s_textureCount;
    }
    void TearDown() override {
        // The device is closed before the comparison, so the count is taken with the device gone.
        HandleClose(device);
        TimeDisableContextClock();
        EXPECT_EQ(startTextures, CIGrTexture2dData::s_textureCount) << "every texture freed";
    }

    // A w x h ARGB 8888 picture of one level, filled with colour.
    static ImgBits Picture(uint32_t w, uint32_t h, uint32_t levels, uint32_t colour) {
        ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, Coord2u{w, h}, levels, nullptr);
        // Fills w * h pixels, which is level 0 alone; further levels stay as ImgMemAlloc left
        // them. The caller owns the block and frees it with MemFree, unless it passes the block on
        // with GR_TEXTURE_TRANSFER_OWNERSHIP.
        for (uint32_t i = 0; i < w * h; ++i)
            ((uint32_t*)bits[0])[i] = colour;
        return bits;
    }
    uint32_t IdOfDevice() const { return ptr->GetId(); }
    // Keeps the recorded order and leaves out one type, so that a test can compare a whole list
    // without a command that comes along with a flush, such as DDI_CMD_APPLY_STATE.
    std::vector<uint32_t> TypesWithout(uint32_t type) const {
        std::vector<uint32_t> types;
        for (uint32_t t : ddi.Types())
            if (t != type)
                types.push_back(t);
        return types;
    }
    // Takes no reference, so the pointer is good only while a texture holds the data. Ask again
    // after IGrTextureMakeWritable, since the same handle may then lead to other data.
    static CIGrTexture2dData* DataOf(HGrTexture texture) { return IGrTextureFromHandle(texture)->m_data; }

    // A member, so it exists before SetUp creates the device and is destroyed after TearDown has
    // closed it.
    GrTestDdi          ddi;
    HGrDevice          device = nullptr;
    // Borrowed from the device handle and not usable once TearDown has closed it.
    CIGrDevice*        ptr = nullptr;
    uint32_t           startTextures = 0;
};

}  // namespace

TEST_F(GrTexTest, SettersQueueTheirCommandsAndDirtyBitsOutsideAFrame) {
    ptr->m_dirty = 0;
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    // Clears what the change of mode itself marked; the check below must see the bits of the
    // metric alone.
    ptr->m_dirty = 0;
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, 16, 1);
    // Metric 16 marks three bits, 0x80000, 0x2000 and 0x400. The whole word is compared, so an
    // extra bit fails too.
    EXPECT_EQ(0x82400u, ptr->m_dirty);
    ptr->m_dirty = 0;
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, 17, 1);
    EXPECT_EQ(0u, ptr->m_dirty) << "reported metrics mark nothing";

    uint32_t    colour = 0xff808080;
    const float plane[1][4] = {{0, 1, 0, -2}};
    const float view[4] = {0, 0, 0.5f, 1};
    GrDeviceSetFog(device, colour, 10, 20);
    GrDeviceSetClipPlanes(device, 1, plane);
    GrDeviceSetViewport(device, view);
    // Three setters ran since the reset and three bits are set: 0x40000, 0x40 and 0x2.
    EXPECT_EQ(0x40042u, ptr->m_dirty);
    // The push saves haze together with fog. Haze is set to 5, 6 after it, and the pop queues both
    // a fog and a haze command although only haze had changed.
    GrDevicePushFog(device);
    GrDeviceSetHaze(device, 5, 6);
    GrDevicePopFog(device);
    EXPECT_TRUE(GrDeviceFlush(device));
    // The flush validates state after them: the device re-applies what waited.
    ASSERT_EQ((std::vector<uint32_t>{DDI_CMD_FOG, DDI_CMD_CLIP_PLANES, DDI_CMD_VIEWPORT, DDI_CMD_HAZE, DDI_CMD_FOG,
                                     DDI_CMD_HAZE, DDI_CMD_APPLY_STATE}),
              ddi.Types());
    const uint32_t* fog = ddi.cmds[0].As<uint32_t>();
    // The first word is the size in bytes: 24 bytes are six words, so fog[5] is the last one.
    EXPECT_EQ(24u, fog[0]);
    EXPECT_EQ(colour, fog[2]);
    EXPECT_EQ(0u, fog[5]) << "apply now is 0 outside a frame";
    // 16 bytes stand ahead of the plane data and one plane of four floats takes another 16.
    EXPECT_EQ(16u + 16u, ddi.cmds[1].As<DdiCmdClipPlanes>()->hdr.bytes);
    EXPECT_EQ(-2.0f, DdiCmdClipPlaneData(ddi.cmds[1].As<DdiCmdClipPlanes>())[3]);
    // The pop re-sends the restored entry: fog as set, haze back to 0.
    EXPECT_EQ(colour, ddi.cmds[4].As<DdiCmdFog>()->color);
    EXPECT_EQ(0.0f, ddi.cmds[5].As<DdiCmdHaze>()->start);
    // Masked, because the flush may apply other dirty bits besides the three from the setters.
    EXPECT_EQ(0x40042u, ddi.cmds[6].As<DdiCmdApplyState>()->dirty & 0x40042u);

    const float value[4] = {1, 2, 3, 4};
    GrDeviceSetMatConst(device, 5, value);
    // Constant 5 occupies floats 20 to 23, so the array grows to (5 + 1) * 4 = 24 and the skipped
    // constants before it read 0.
    ASSERT_EQ(24u, ptr->m_matConstValues.Count());
    EXPECT_EQ(0.0f, ptr->m_matConstValues[19]);
    EXPECT_EQ(4.0f, ptr->m_matConstValues[23]);
    GrDeviceEndFrame(device);
}

TEST_F(GrTexTest, RenderTargetsOpenAndCloseSubFramesAndSynchronousCallsWaitOutsideThem) {
    const uint32_t dims[2] = {64, 64};
    HGrTexture     target = GrTextureCreateRenderTarget(dims, 1);
    EXPECT_EQ(0x10130u, DataOf(target)->m_flags);
    EXPECT_EQ(1u, DataOf(target)->m_levels);
    // Opening the sub-frame sends the state that was waiting, but leaves the target's own command
    // in the queue. That is why it turns up only after the Clear below.
    GrDeviceSetRenderTarget(device, target, 1);
    EXPECT_TRUE(ptr->InSubFrame());
    ASSERT_FALSE(ddi.cmds.empty());
    EXPECT_EQ(DDI_CMD_APPLY_STATE, ddi.cmds.back().Type()) << "state applied, the target waits in the queue";
    ddi.Clear();
    // Inside the sub-frame: ignored (no assertion), nothing queued.
    GrDeviceSetRenderTarget(device, target, 1);
    EXPECT_FALSE(GrDeviceImeCommand(device, 1, 2, 3));
    EXPECT_FALSE(GrDeviceCopyBackBuffer(device, target));
    EXPECT_TRUE(ddi.cmds.empty());
    // A null target closes the sub-frame. Two commands arrive for this one call: the one left
    // queued by the opening, with the texture's id, and the closing one, with DDI_INVALID_ID.
    GrDeviceSetRenderTarget(device, nullptr, 1);
    EXPECT_FALSE(ptr->InSubFrame());
    ASSERT_EQ((std::vector<uint32_t>{DDI_CMD_RENDER_TARGET, DDI_CMD_RENDER_TARGET}), ddi.Types());
    EXPECT_EQ(DataOf(target)->m_id, ddi.cmds[0].As<DdiCmdRenderTarget>()->textureId);
    EXPECT_EQ(DDI_INVALID_ID, ddi.cmds[1].As<DdiCmdRenderTarget>()->textureId);
    ddi.Clear();
    // The same copy that was refused inside the sub-frame succeeds now, and its command arrives
    // without a flush by the test.
    EXPECT_TRUE(GrDeviceCopyBackBuffer(device, target));
    ASSERT_EQ(std::vector<uint32_t>{DDI_CMD_COPY_BACK_BUFFER}, ddi.Types());
    GrDeviceEndFrame(device);
    HandleClose(target);
}

TEST_F(GrTexTest, TouchTexturesMarksAllOrNothing) {
    const uint32_t dims[2] = {4, 4};
    HGrTexture     a = GrTextureCreateBlank(GR_FORMAT_ARGB8888, dims, 0, 0);
    HGrTexture     b = GrTextureCreateBlank(GR_FORMAT_ARGB8888, dims, 0, 0);
    // Closing the clone leaves a stale handle value, while b's own handle stays good for the
    // second half of the test.
    HGrTexture     stale = GrTextureClone(b);
    HandleClose(stale);
    // The good handle comes first: code that marked textures while walking the list would already
    // have marked a before it met the stale one.
    HGrTexture list[2] = {a, stale};
    EXPECT_FALSE(GrDeviceTouchTextures(device, 2, list)) << "a stale handle marks nothing";
    EXPECT_TRUE(ddi.cmds.empty());
    list[1] = b;
    EXPECT_TRUE(GrDeviceTouchTextures(device, 2, list));
    ASSERT_EQ(std::vector<uint32_t>{DDI_CMD_TOUCHED_TEXTURES}, ddi.Types());
    const DdiCmdTouchedTextures* cmd = ddi.cmds[0].As<DdiCmdTouchedTextures>();
    // A texture's bit is bit id % 32 of word id / 32, so id 37 is bit 5 of word 1. The two words
    // are joined so that the checks hold whether or not both ids share a word.
    uint32_t bits = DdiCmdTouchedBits(cmd)[DataOf(a)->m_id / 32] | DdiCmdTouchedBits(cmd)[DataOf(b)->m_id / 32];
    EXPECT_TRUE(bits & (1u << (DataOf(a)->m_id % 32)));
    EXPECT_TRUE(bits & (1u << (DataOf(b)->m_id % 32)));
    HandleClose(a);
    HandleClose(b);
}

TEST_F(GrTexTest, CountersKeepAboutOneSecondOfFrames) {
    // Counters and frame smoothing outlive a device, so both are reset to keep the frames of
    // earlier tests out of the numbers below.
    IGrPerfResetForTest();
    IGrDeviceResetFrameTime();
    EXPECT_EQ(0u, GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_LAST_FRAME)) << "one record only";
    IGrPerfAdd(GR_COUNTER_RENDER_CALLS, 3);
    EXPECT_EQ(3u, GrPerfGetCounter(GR_COUNTER_RENDER_CALLS, GR_PERIOD_CURRENT));
    // Makes the first frame measure exactly 10 ms. Without this it would count from time 0 and
    // pass for a hitch, as in FrameTimeOfANewProcess.
    ptr->m_lastFrameTime = TimeGetFileTime();
    std::vector<float> sent;
    ddi.onCommand = [&](const DdiCmd* cmd, uint32_t) {
        if (cmd->type == DDI_CMD_PERF_GRAPH_VALUES) {
            const float* v = ((const DdiCmdPerfGraphValues*)cmd)->values;
            // Replaces the earlier values, so after the loop sent holds those of the last frame.
            sent.assign(v, v + 2);
        }
    };
    for (uint32_t frame = 0; frame < 2; ++frame) {
        TimeAdvance(10);
        GrDeviceEndFrame(device);
    }
    // 3 over 2 frames rounds half up; the second 10 ms frame shows {10, 27.5}.
    EXPECT_EQ(2u, GrPerfGetCounter(GR_COUNTER_RENDER_CALLS, GR_PERIOD_AVERAGE));
    // Smoothed 0.03 -> 0.0275 -> 0.0253125; the carry of the first frame
    // (-0.0175) pulls the second down to 23.125 ms.
    ASSERT_EQ(2u, sent.size());
    // The first value is the raw frame time in milliseconds, the second the smoothed one. Each
    // frame moves the smoothed time an eighth of the way to the measured one: 0.03 - 0.02 / 8 =
    // 0.0275, then 0.0275 - 0.0175 / 8 = 0.0253125. An eighth of the carry, -0.0021875, is then
    // added, which gives 0.023125 s.
    EXPECT_FLOAT_EQ(10.0f, sent[0]);
    EXPECT_FLOAT_EQ(23.125f, sent[1]);
    // 300 frames of 10 ms are three seconds, well past the second that is kept, so old records
    // must have been dropped by now.
    for (uint32_t frame = 0; frame < 300; ++frame) {
        TimeAdvance(10);
        GrDeviceEndFrame(device);
    }
    EXPECT_EQ(1u, GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_AVERAGE));
    // 100 frames of 10 ms make up the second. The remaining record is the frame still in progress,
    // which has not counted itself yet.
    EXPECT_EQ(100u, GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_WINDOW)) << "101 records";
    EXPECT_EQ(1u, GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_LAST_FRAME));
}

TEST_F(GrTexTest, FrameTimeOfANewProcess) {
    IGrPerfResetForTest();
    // m_lastFrameTime is left alone here, unlike in the counter test, because the first frame is
    // meant to be far too long.
    IGrDeviceResetFrameTime();
    std::vector<float> sent;
    ddi.onCommand = [&](const DdiCmd* cmd, uint32_t) {
        if (cmd->type == DDI_CMD_PERF_GRAPH_VALUES) {
            const float* v = ((const DdiCmdPerfGraphValues*)cmd)->values;
            sent.assign(v, v + 2);
        }
    };
    GrDeviceEndFrame(device);  // from time 0: a hitch, smoothing unchanged
    TimeAdvance(10);
    GrDeviceEndFrame(device);
    ASSERT_EQ(2u, sent.size());
    EXPECT_FLOAT_EQ(10.0f, sent[0]);
    // 30 - 20 / 8 = 27.5, the result of a first smoothing step. The hitch before it has therefore
    // left neither a changed average nor a carry behind.
    EXPECT_FLOAT_EQ(27.5f, sent[1]);
}

TEST_F(GrTexTest, GraphsSendTheirLatestValuesAndVanishWithTheirLastHandle) {
    const wchar_t* const names[] = {L"a", L"b"};
    const uint32_t       colours[] = {1, 2};
    const float          range[] = {0, 10};
    const wchar_t* const toggles[] = {L"t"};
    HGrPerfGraph         graph = GrPerfGraphCreate(L"G", 2, names, colours, range, 1, toggles);
    const float          first[] = {1, 2}, second[] = {3, 4};
    GrPerfGraphAddValues(graph, first);
    // Both calls queue a command, but the values are looked up when a command is delivered, and by
    // then the graph holds only the second pair.
    GrPerfGraphAddValues(graph, second);
    std::vector<float> seen;
    // Reads the values while the command is being delivered and appends them, so seen shows what
    // each of the two commands carried.
    ddi.onCommand = [&](const DdiCmd* cmd, uint32_t) {
        if (cmd->type == DDI_CMD_PERF_GRAPH_VALUES)
            seen.insert(seen.end(), ((const DdiCmdPerfGraphValues*)cmd)->values,
                        ((const DdiCmdPerfGraphValues*)cmd)->values + 2);
    };
    GrDeviceFlush(device);
    EXPECT_EQ((std::vector<float>{3, 4, 3, 4}), seen) << "both commands show the second values";
    // Kept from the command, because the query below works by id and has to be repeated after the
    // handle is gone.
    uint32_t id = ddi.cmds[0].As<DdiCmdPerfGraphValues>()->graphId;
    const wchar_t*        title = nullptr;
    const wchar_t* const* series = nullptr;
    const wchar_t* const* toggleNames = nullptr;
    const uint32_t*       seriesColours = nullptr;
    float                 gotRange[2] = {};
    // The counts start at 9 and the state at 0, which differ from the expected answers, so a call
    // that wrote nothing would fail the checks.
    uint32_t              seriesCount = 9, toggleCount = 9, state = 0;
    ddi.table.perfGraphGetInfo(id, &title, &seriesCount, &series, &seriesColours, gotRange, &toggleCount,
                               &toggleNames, &state);
    EXPECT_EQ(2u, seriesCount);
    // All bits are set, although the graph has a single toggle.
    EXPECT_EQ(0xffffffffu, state);
    EXPECT_STREQ(L"b", series[1]);
    // The only handle goes, and the graph with it. A query with the old id still returns and
    // reports zero counts.
    HandleClose(graph);
    ddi.table.perfGraphGetInfo(id, &title, &seriesCount, &series, &seriesColours, gotRange, &toggleCount,
                               &toggleNames, &state);
    EXPECT_EQ(0u, seriesCount);
    EXPECT_EQ(0u, toggleCount);
    GrDeviceEndFrame(device);
}

TEST_F(GrTexTest, CreationNormalisesLevelsAndAdoptsOnlyFullChainBlocks) {
    const uint32_t dims[2] = {4, 4};
    ImgBits        bits = Picture(4, 4, 1, 0xff00ff00);
    HGrTexture     full = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, 0);
    // A 4 x 4 picture has a full chain of 4, 2 and 1, so the one level given becomes three;
    // m_bits[2] is the 1 x 1 level.
    EXPECT_EQ(3u, DataOf(full)->m_levels);
    EXPECT_EQ(0xff00ff00u, *(uint32_t*)DataOf(full)->m_bits[2]) << "generated level";
    // The flag keeps the level count as passed, where the same call without it completed the
    // chain.
    HGrTexture forced = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_FORCE_MIP_LEVELS);
    EXPECT_EQ(1u, DataOf(forced)->m_levels);
    // A full-chain block is adopted; a one-level block is copied and freed.
    ImgBits    chain = ImgMemAlloc(GR_FORMAT_ARGB8888, Coord2u{4, 4}, 0, nullptr);
    // Three levels are the full chain of 4 x 4, so the block itself becomes m_bits and now belongs
    // to the texture.
    HGrTexture adopted = GrTextureCreate(chain, GR_FORMAT_ARGB8888, dims, 3, GR_TEXTURE_TRANSFER_OWNERSHIP);
    EXPECT_EQ(chain, DataOf(adopted)->m_bits);
    ImgBits    one = Picture(4, 4, 1, 0xff0000ff);
    HGrTexture copied = GrTextureCreate(one, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_TRANSFER_OWNERSHIP);
    // Only the address is compared. The block was given away with the call and must not be read
    // any more.
    EXPECT_NE(one, DataOf(copied)->m_bits);
    EXPECT_EQ(0xff0000ffu, *(uint32_t*)DataOf(copied)->m_bits[0]);
    // Without a mip filter the chain stays as given.
    ImgBits    r32 = ImgMemAlloc(GR_FORMAT_R32F, Coord2u{8, 8}, 1, nullptr);
    const uint32_t dims8[2] = {8, 8};
    HGrTexture single = GrTextureCreate(r32, GR_FORMAT_R32F, dims8, 1, 0);
    // A full chain of 8 x 8 would have four levels.
    EXPECT_EQ(1u, DataOf(single)->m_levels);
    // A cursor of the wrong size has no pixels and is not ready.
    const uint32_t wide[2] = {32, 16};
    ImgBits        cursorBits = Picture(32, 16, 1, 0);
    HGrTexture     cursor = GrTextureCreate(cursorBits, GR_FORMAT_ARGB8888, wide, 1, GR_TEXTURE_CURSOR);
    // Creation still returns a handle, which has to be closed like the others; the failure shows
    // in m_ready and the null pixels.
    EXPECT_FALSE(DataOf(cursor)->m_ready);
    EXPECT_EQ(nullptr, DataOf(cursor)->m_bits);
    for (HGrTexture t : {full, forced, adopted, copied, single, cursor})
        HandleClose(t);
    // Frees only the blocks that stayed with the test. chain and one were handed over, and freeing
    // them here would free them twice.
    MemFree(bits);
    MemFree(r32);
    MemFree(cursorBits);
}

TEST_F(GrTexTest, ClonesShareReadOnlyOwnersAndCopyModifiableDataOnWrite) {
    const uint32_t dims[2] = {8, 8};
    ImgBits        bits = Picture(8, 8, 1, 0xff112233);
    HGrTexture     ro = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, 0);
    HGrTexture     roClone = GrTextureClone(ro);
    // For a read-only texture, both handles lead to the same object.
    EXPECT_EQ(IGrTextureFromHandle(ro), IGrTextureFromHandle(roClone));
    HGrTexture rw = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_ENABLE_MODIFICATION);
    HGrTexture rwClone = GrTextureClone(rw);
    // A modifiable texture gets an object of its own per clone, yet the pixel data stays shared
    // until one of them is made writable.
    EXPECT_NE(IGrTextureFromHandle(rw), IGrTextureFromHandle(rwClone));
    EXPECT_EQ(DataOf(rw), DataOf(rwClone));
    // Both are taken before the split: the id to see which side gets new data, the count because
    // it is global.
    uint32_t oldId = DataOf(rw)->m_id, clones = IGrTextureGetCloneCount();
    IGrTextureMakeWritable(IGrTextureFromHandle(rwClone));
    EXPECT_NE(DataOf(rw), DataOf(rwClone));
    // The clone that asked to write gets the copy under a new id, so the id a device already knows
    // keeps its old content.
    EXPECT_NE(oldId, DataOf(rwClone)->m_id);
    EXPECT_EQ(clones + 1, IGrTextureGetCloneCount());
    // Level 3 of 8 x 8 is the last one, 1 x 1, so the copy took the whole chain and not just level
    // 0.
    EXPECT_EQ(0xff112233u, *(uint32_t*)DataOf(rwClone)->m_bits[3]);
    IGrTextureMakeWritable(IGrTextureFromHandle(rw));
    EXPECT_EQ(clones + 1, IGrTextureGetCloneCount()) << "the only owner changes in place";
    // Each handle is closed, including both that share one object, since each holds its own
    // reference.
    for (HGrTexture t : {ro, roClone, rw, rwClone})
        HandleClose(t);
    MemFree(bits);
}

TEST_F(GrTexTest, DevicesSeeAPlaceholderAndOneUnionOfChangedRectangles) {
    const uint32_t dims[2] = {16, 16};
    HGrTexture     blank = GrTextureCreateBlank(GR_FORMAT_ARGB8888, dims, 0, 0);
    uint32_t       id = DataOf(blank)->m_id;
    uint32_t       got[2] = {}, levels = 0, flags = 0, format = 0, bitCount = 0;
    ddi.table.textureGetBits(id, got, &levels, &flags);
    // The texture is 16 x 16 but has no content yet, so the device is told of a 4 x 4 picture of
    // one level instead.
    EXPECT_EQ((std::vector<uint32_t>{4, 4, 1}), (std::vector<uint32_t>{got[0], got[1], levels}));
    EXPECT_EQ(1u, ddi.table.textureGetFormat(id, 0, &format, &bitCount));
    EXPECT_EQ((uint32_t)GR_FORMAT_DXT1, format);
    uint32_t pixels[16];
    // Filled with a non-zero pattern, so that a zero alpha below proves the blit wrote the pixel.
    // The 16 passed to the blit is the row size, 4 pixels of 4 bytes.
    memset(pixels, 0x55, sizeof(pixels));
    ddi.table.textureBlt(id, pixels, GR_FORMAT_ARGB8888, 16, 0);
    EXPECT_EQ(0u, pixels[0] >> 24) << "transparent placeholder";
    EXPECT_EQ(0u, pixels[15] >> 24);

    // The device holds it; changes after its fetch gather into one command 34.
    ddi.table.idMarkCreated(IdOfDevice(), DDI_ID_TEXTURE, id);
    CIGrTexture2dData* data = DataOf(blank);
    // Left, top, right, bottom. The union takes the smaller of the first two and the larger of the
    // last two, giving {0, 0, 16, 12}. It also covers pixels that neither rectangle has, such as
    // (12, 0).
    const uint32_t     r1[4] = {0, 0, 8, 8}, r2[4] = {4, 4, 16, 12};
    data->AddDirtyRect(r1);
    data->AddDirtyRect(r2);
    GrDeviceFlush(device);
    std::vector<const DdiCmdTextureRegion*> regions;
    for (const GrTestCmd& c : ddi.cmds)
        if (c.Type() == DDI_CMD_TEXTURE_REGION)
            regions.push_back(c.As<DdiCmdTextureRegion>());
    ASSERT_EQ(1u, regions.size());
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 16, 12}), std::vector<uint32_t>(regions[0]->rect, regions[0]->rect + 4));
    // A whole change releases the device copy; rectangles wait for the next fetch.
    ddi.Clear();
    // Starts from a texture that does not count as released, so the release command below comes
    // from MarkReleased.
    data->m_released = false;
    data->MarkReleased();
    data->AddDirtyRect(r1);
    GrDeviceFlush(device);
    // r1 was added after the release and yields no region command.
    EXPECT_EQ((std::vector<uint32_t>{DDI_CMD_RELEASE_ID}), TypesWithout(DDI_CMD_APPLY_STATE));
    GrDeviceEndFrame(device);
    HandleClose(blank);
    // With its last handle closed, the texture is no longer found under its id.
    EXPECT_FALSE(ddi.table.textureExists(id));
}

TEST_F(GrTexTest, FormatCandidatesWithBitCounts) {
    // Each list begins with the texture's own format and goes on with the substitutes in the order
    // in which they are offered, which is part of the check.
    struct Case {
        EGrFormat             format;
        std::vector<uint32_t> list;  // format, bits, format, bits, ...
    };
    const Case cases[] = {
        {GR_FORMAT_DXT1, {GR_FORMAT_DXT1, 4, GR_FORMAT_DXT3, 8, GR_FORMAT_ARGB1555, 16, GR_FORMAT_ARGB4444, 16,
                          GR_FORMAT_ARGB8888, 32}},
        {GR_FORMAT_VU88, {GR_FORMAT_VU88, 16}},
        {GR_FORMAT_RGB888, {GR_FORMAT_RGB888, 24, GR_FORMAT_ARGB8888, 32, GR_FORMAT_RGB565, 16, GR_FORMAT_RGB555, 16,
                            GR_FORMAT_ARGB1555, 16, GR_FORMAT_ARGB4444, 16}},
        {GR_FORMAT_L8, {GR_FORMAT_L8, 8, GR_FORMAT_AL88, 16, GR_FORMAT_RGB565, 16, GR_FORMAT_RGB555, 16,
                        GR_FORMAT_ARGB1555, 16, GR_FORMAT_ARGB4444, 16, GR_FORMAT_RGB888, 24, GR_FORMAT_XRGB8888, 32,
                        GR_FORMAT_ARGB8888, 32}},
        {GR_FORMAT_ARGB8888, {GR_FORMAT_ARGB8888, 32, GR_FORMAT_ARGB4444, 16}},
        {GR_FORMAT_DXTA, {GR_FORMAT_DXTA, 4, GR_FORMAT_DXT5, 8, GR_FORMAT_ARGB4444, 16, GR_FORMAT_ARGB8888, 32}},
    };
    for (const Case& c : cases) {
        uint32_t       side = 8;
        const uint32_t dims[2] = {side, side};
        ImgBits        bits = ImgMemAlloc(c.format, Coord2u{side, side}, 1, nullptr);
        // Forced to one level, so that no case depends on whether its format can have mip levels
        // generated.
        HGrTexture     texture = GrTextureCreate(bits, c.format, dims, 1, GR_TEXTURE_FORCE_MIP_LEVELS);
        std::vector<uint32_t> got;
        uint32_t              format = 0, bitCount = 0;
        // The index runs until the call returns 0. That last call still writes format, which the
        // check after the loop relies on.
        for (uint32_t i = 0; ddi.table.textureGetFormat(DataOf(texture)->m_id, i, &format, &bitCount); ++i) {
            got.push_back(format);
            got.push_back(bitCount);
        }
        EXPECT_EQ((uint32_t)GR_FORMATS, format) << "the end answers no format";
        EXPECT_EQ(c.list, got) << "format " << c.format;
        HandleClose(texture);
        MemFree(bits);
    }
}

TEST_F(GrTexTest, ReadPixelsCopiesTheCommonRectangleOrZeros) {
    uint32_t dest[4 * 2];
    memset(dest, 0x77, sizeof(dest));
    const uint32_t size[2] = {4, 2};
    DdiReadPixelsProc proc = nullptr;
    // Only catches the copy procedure from the command. The test then plays the device and calls
    // it with sources of its own.
    ddi.onCommand = [&](const DdiCmd* cmd, uint32_t) {
        if (cmd->type == DDI_CMD_READ_BACK_BUFFER)
            proc = ((const DdiCmdReadBackBuffer*)cmd)->copyProc;
    };
    GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)dest);
    ASSERT_TRUE(proc);
    // Without a source the whole destination is cleared; dest[7] is its last pixel and held 0x77
    // bytes before.
    proc(dest, GR_FORMAT_ARGB8888, size, nullptr, GR_FORMAT_ARGB8888, size, 16);
    EXPECT_EQ(0u, dest[7]);
    const uint32_t source[3 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const uint32_t sourceDims[2] = {3, 3};
    // 3 x 3 into 4 x 2 have 3 x 2 in common: the fourth column becomes 0 and the third source row,
    // 7 8 9, is dropped. The source row size is 3 * 4 = 12 bytes.
    proc(dest, GR_FORMAT_ARGB8888, size, source, GR_FORMAT_ARGB8888, sourceDims, 12);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 0, 4, 5, 6, 0}), std::vector<uint32_t>(dest, dest + 8));
}

// The DISABLED_ prefix keeps a child out of a normal run, where its assertion would end the
// process. MisuseFailsItsAssertion below names it explicitly.
TEST(GrTexChild, DISABLED_CompressedRead) {
    GrTestSetUp();
    GrTestDdi      ddi;
    HGrDevice      device = GrDeviceCreate(0, 0, nullptr);
    uint32_t       dest[4];
    const uint32_t size[2] = {4, 4};
    GrDeviceReadPixels(device, GR_FORMAT_DXT1, size, (GrImage*)dest);
}
TEST(GrTexChild, DISABLED_AverageBeforeAFrame) {
    GrTestSetUp();
    // After the reset no frame has been completed, so there is nothing to average over.
    IGrPerfResetForTest();
    GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_AVERAGE);
}
TEST(GrTexChild, DISABLED_BlankLevelsWithoutForce) {
    GrTestSetUp();
    const uint32_t dims[2] = {8, 8};
    // Asks for two levels where 8 x 8 has a full chain of four, and does not pass the flag that
    // allows it.
    GrTextureCreateBlank(GR_FORMAT_ARGB8888, dims, 2, 0);
}

TEST(GrTex, MisuseFailsItsAssertion) {
    // Pairs the full name of a child test with text its assertion has to contain.
    static const TestAssertCase cases[] = {
        {"GrTexChild.DISABLED_CompressedRead", "IMG_FMT_COMPRESSED"},
        {"GrTexChild.DISABLED_AverageBeforeAFrame", "frames"},
        {"GrTexChild.DISABLED_BlankLevelsWithoutForce", "GR_TEXTURE_FORCE_MIP_LEVELS"},
    };
    TestExpectAssertions(cases);
}
