// Graphics devices on the recording device layer: creation, the interface choice
// and the submission of the queues.
#include "GrTestDdi.h"
#include "TestChild.h"

#include "base/rtl/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Drives device creation, command queues, frames, ids and material constants against GrTestDdi,
// which records each command it is handed instead of drawing. A test queues work through the Gr
// calls, lets a submission carry it to ddi, then checks type, payload, buffer number and device id
// in ddi.cmds. Refusals and adapter answers are steered by setting members of ddi before the call,
// and callbacks into the device layer are made through ddi.table, which is there once a device was
// created. ddi.Clear() parts the commands of the preparation from those under test. Misuse that
// ends in an assertion runs by name in child processes, started by the last test.
class GrDevTest : public testing::Test {
protected:
    void SetUp() override { GrTestSetUp(); }

    // Both devices of a test record into the same list, so this picks out one device's commands
    // and keeps their order.
    std::vector<uint32_t> TypesOf(uint32_t deviceId) const {
        std::vector<uint32_t> types;
        for (const GrTestCmd& c : ddi.cmds) {
            if (c.deviceId == deviceId)
                types.push_back(c.Type());
        }
        return types;
    }
    // Recorded commands and table callbacks name a device by id, while the public calls take its
    // handle.
    static uint32_t IdOf(HGrDevice device) { return IGrDeviceFromHandle(device)->GetId(); }

    GrTestDdi ddi;
};

// Global because the sink is a plain function without a context argument; a test clears it before
// registering the sink.
std::vector<std::wstring> g_logLines;
void GrTestLogSink(uint32_t, const wchar_t* text) {
    g_logLines.push_back(text);
}

}  // namespace

TEST_F(GrDevTest, CreateSendsTheCreateCommandAndSetsUpTheDevice) {
    // The first device created becomes the default, so none may be left over when this starts.
    EXPECT_FALSE(GrDeviceHasDefault());
    // Interface 0 leaves the choice to the layer, which costs one adapter query; the device itself
    // goes on adapter 3.
    HGrDevice device = GrDeviceCreate(0, 3, nullptr);
    ASSERT_TRUE(device);
    EXPECT_TRUE(GrDeviceHasDefault());
    EXPECT_EQ(1u, GrDeviceGetInterface(device));
    EXPECT_EQ(1u, IGrDeviceGetCount());

    // The interface was chosen with an adapter query on device 0, then the
    // create command went alone in one buffer of the new device.
    ASSERT_EQ(2u, ddi.cmds.size());
    const DdiCmdAdapterInfo* query = ddi.cmds[0].As<DdiCmdAdapterInfo>();
    EXPECT_EQ(0u, ddi.cmds[0].deviceId);
    EXPECT_EQ(DdiCmdSize(sizeof(DdiCmdAdapterInfo)), query->hdr.bytes);
    // The query asks about adapter 0 although the device is created on adapter 3: the interface
    // choice does not depend on the adapter wanted.
    EXPECT_EQ(0u, query->adapter);
    const DdiCmdCreateDevice* create = ddi.cmds[1].As<DdiCmdCreateDevice>();
    EXPECT_EQ(IdOf(device), ddi.cmds[1].deviceId);
    EXPECT_EQ(sizeof(DdiCmdCreateDevice), create->hdr.bytes);
    EXPECT_EQ(DDI_CMD_CREATE_DEVICE, create->hdr.type);
    EXPECT_EQ(3u, create->adapter);
    EXPECT_EQ(&g_grDdiCallbacks, create->callbacks);
    ASSERT_TRUE(ddi.haveTable);
    EXPECT_EQ(&DdiIdMarkCreated, ddi.table.idMarkCreated);
    EXPECT_EQ(&GrMatConstRegister, ddi.table.matConstRegister);

    // Creation state, as the device interface reads it back.
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    // All mode bits start dirty, so the first validation sends the complete state.
    EXPECT_EQ(GR_DIRTY_ALL_MODE, ptr->m_dirty);
    // 77 marks an output nobody wrote: a getter that answers false must leave it as it was.
    uint32_t mode = 77, value = 77;
    EXPECT_FALSE(ddi.table.deviceGetMode(IdOf(device), &mode));
    EXPECT_EQ(77u, mode);
    // Metrics are kept per mode, and deviceGetMetric reads those of the current one. Going through
    // each mode shows that creation filled the shader quality in all of them.
    for (uint32_t m = 0; m < GR_MODES; ++m) {
        ddi.table.deviceSetMode(IdOf(device), m, 0);
        EXPECT_TRUE(ddi.table.deviceGetMetric(IdOf(device), GR_METRIC_SHADER_QUALITY, &value));
        EXPECT_EQ(3u, value);
        // Slot 3 for a metric never set: false, output untouched.
        value = 77;
        EXPECT_FALSE(ddi.table.deviceGetMetric(IdOf(device), GR_METRIC_WIDTH, &value));
        EXPECT_EQ(77u, value);
    }
    EXPECT_STREQ("Untitled", ddi.table.deviceGetTitle(IdOf(device)));
    EXPECT_EQ(nullptr, ddi.table.deviceGetParentWindow(IdOf(device)));
    ((void (*)(int, int, int))ddi.table.nop)(1, 2, 3);

    // Leaves the destroy command alone in the record; closing the handle sends it without any
    // flush.
    ddi.Clear();
    HandleClose(device);
    EXPECT_FALSE(GrDeviceHasDefault());
    EXPECT_EQ(0u, IGrDeviceGetCount());
    EXPECT_EQ(std::vector<uint32_t>{DDI_CMD_DESTROY_DEVICE}, ddi.Types());
}

TEST_F(GrDevTest, RefusedCreateGivesNullAndDestroysTheDevice) {
    // The device object exists before its create command is answered, so a refusal has to undo it:
    // the record shows create followed by destroy, and neither the count nor the default keeps a
    // trace.
    ddi.failType = DDI_CMD_CREATE_DEVICE;
    // Naming the interface skips the adapter query, which is why exactly two commands are expected
    // below.
    EXPECT_EQ(nullptr, GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr));
    EXPECT_EQ(0u, IGrDeviceGetCount());
    EXPECT_FALSE(GrDeviceHasDefault());
    EXPECT_EQ((std::vector<uint32_t>{DDI_CMD_CREATE_DEVICE, DDI_CMD_DESTROY_DEVICE}), ddi.Types());
    // The null interface refuses everything.
    EXPECT_EQ(nullptr, GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr));
    EXPECT_EQ(0u, IGrDeviceGetCount());
}

TEST_F(GrDevTest, InterfaceChoiceSkipsAdaptersThatCannotRenderInAWindowAndIsCached) {
    // answer and caps are what the fake replies to the adapter query, chosen is the interface
    // expected. Each row ends at 1, the first because the query succeeds, the others by falling
    // back.
    struct Case { uint32_t answer, caps, chosen; };
    // The null interface always refuses, so the device layer wins or is the fallback.
    const Case cases[] = {{DDI_RESULT_OK, 0, 1}, {DDI_RESULT_OK, DDI_CAPS_NO_WINDOW, 1}, {DDI_RESULT_NO_DIRECT3D, 0, 1}};
    for (const Case& c : cases) {
        GrTestDdi fresh;  // forgets the choice
        fresh.adapterAnswer = c.answer;
        fresh.caps = c.caps;
        // Asked twice on purpose: the second answer has to come from the cached choice, and a
        // second query would show in the record.
        EXPECT_EQ(c.chosen, IGrDeviceGetInterfaceId());
        EXPECT_EQ(c.chosen, IGrDeviceGetInterfaceId());
        EXPECT_EQ(1u, fresh.cmds.size()) << "asked once";
    }
}

TEST_F(GrDevTest, SubmitHandsOverQueuesInOrderAndRedirectsReservationsOfTheQueueBeingRead) {
    HGrDevice   device = GrDeviceCreate(0, 0, nullptr);
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ddi.Clear();
    // The queues are filled in the order 2, 1, 0, with dirty serving as a label for the queue. The
    // order of submission must follow the queue number, not the time of reservation.
    IGrDeviceAllocCmd<DdiCmdApplyState>(ptr, 2, DDI_CMD_APPLY_STATE)->dirty = 2;
    IGrDeviceAllocCmd<DdiCmdApplyState>(ptr, 1, DDI_CMD_APPLY_STATE)->dirty = 1;
    IGrDeviceAllocCmd<DdiCmdApplyState>(ptr, 0, DDI_CMD_APPLY_STATE)->dirty = 0;
    // While a queue is read, a callback reserves in that queue: queue 0's
    // command goes to queue 1 (same submission), queue 2's to queue 0 (next one).
    ddi.onCommand = [&](const DdiCmd* cmd, uint32_t) {
        const DdiCmdApplyState* state = (const DdiCmdApplyState*)cmd;
        // Only the labels 0 and 2 are answered. The commands added here carry 10 and 12, so they
        // do not set off further reservations when they are read in turn.
        if (cmd->type == DDI_CMD_APPLY_STATE && (state->dirty == 0 || state->dirty == 2))
            IGrDeviceAllocCmd<DdiCmdApplyState>(ptr, state->dirty, DDI_CMD_APPLY_STATE)->dirty = 10 + state->dirty;
    };
    EXPECT_TRUE(IGrDeviceSubmit(ptr));
    std::vector<uint32_t> order, buffers;
    for (const GrTestCmd& c : ddi.cmds) {
        order.push_back(c.As<DdiCmdApplyState>()->dirty);
        // Counted from the first buffer of this submission, since creating the device already used
        // some.
        buffers.push_back(c.buffer - ddi.cmds[0].buffer);
    }
    // Label 10 was reserved while queue 0 was read and follows label 1 in queue 1. Label 12 is
    // missing: it went into queue 0, which had been handed over by then.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 10, 2}), order);
    // Each queue goes out as one buffer, so labels 1 and 10 share buffer 1.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 1, 2}), buffers);
    ddi.onCommand = nullptr;
    ddi.Clear();
    EXPECT_TRUE(IGrDeviceSubmit(ptr));
    ASSERT_EQ(1u, ddi.cmds.size());
    // 12 is 10 + 2, the command reserved while queue 2 was read; it waited in queue 0 for this
    // submission.
    EXPECT_EQ(12u, ddi.cmds[0].As<DdiCmdApplyState>()->dirty);
    EXPECT_EQ(sizeof(DdiCmdApplyState), ddi.cmds[0].bytes.size());

    // All queues empty: true without calling the interface.
    ddi.Clear();
    // Counts buffers, not commands: an empty buffer handed over would add no command and go
    // unnoticed.
    uint32_t buffersBefore = ddi.buffers;
    EXPECT_TRUE(IGrDeviceSubmit(ptr));
    EXPECT_EQ(buffersBefore, ddi.buffers);
    HandleClose(device);
}

TEST_F(GrDevTest, SubmitReportsTheLastNonEmptyQueueAndEmptiesQueuesOnFailure) {
    HGrDevice   device = GrDeviceCreate(0, 0, nullptr);
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    // Stays set for both submissions. In the first the refused queue 0 is the only one filled, so
    // the answer is false. In the second queue 2 follows and is accepted, and its answer replaces
    // the refusal.
    ddi.failType = DDI_CMD_RELEASE_ID;
    IGrDeviceAllocCmd<DdiCmdReleaseId>(ptr, 0, DDI_CMD_RELEASE_ID);
    EXPECT_FALSE(IGrDeviceSubmit(ptr));
    IGrDeviceAllocCmd<DdiCmdReleaseId>(ptr, 0, DDI_CMD_RELEASE_ID);
    IGrDeviceAllocCmd<DdiCmdClear>(ptr, 2, DDI_CMD_CLEAR);
    EXPECT_TRUE(IGrDeviceSubmit(ptr));
    // A refused queue is emptied as well, otherwise the next submission would send the same
    // commands again.
    for (TArray<uint8_t>& queue : ptr->m_queues)
        EXPECT_EQ(0u, queue.Count());
    HandleClose(device);
}

TEST_F(GrDevTest, FramesValidateStatePresentAndCountFrames) {
    HGrDevice   device = GrDeviceCreate(0, 0, nullptr);
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ddi.Clear();
    uint32_t color = 0xff102030;
    // Clearing opens the frame and the sub-frame. Only the state goes out here; the clear command
    // waits in its queue until the frame ends.
    GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, color);
    // Opening the sub-frame applied the creation state at once.
    ASSERT_EQ(1u, ddi.cmds.size());
    EXPECT_EQ(GR_DIRTY_ALL_MODE, ddi.cmds[0].As<DdiCmdApplyState>()->dirty);
    // The bits are dropped once the state was accepted; after a refusal they stay set.
    EXPECT_EQ(0u, ptr->m_dirty);
    EXPECT_TRUE(ptr->InFrame());
    EXPECT_TRUE(ptr->InSubFrame());

    // The device interface presented by itself: the end of frame tells it to skip.
    ddi.table.deviceNotePresented(IdOf(device));
    // The note counts the frame by itself, and GrDeviceEndFrame adds nothing: after two ended
    // frames and one GrDevicePresent the count is 2.
    EXPECT_EQ(1u, GrDeviceGetFrameCount(device));
    // The list is global, so it is emptied to see that ending the frame releases the render
    // references of this device exactly once.
    g_grTestRenderRefReleases.clear();
    GrDeviceEndFrame(device);
    EXPECT_FALSE(ptr->InFrame());
    EXPECT_FALSE(ptr->InSubFrame());
    EXPECT_EQ(std::vector<uint32_t>{IdOf(device)}, g_grTestRenderRefReleases);
    // The frame-time graph's sample goes out with the frame.
    ASSERT_EQ((std::vector<uint32_t>{DDI_CMD_APPLY_STATE, DDI_CMD_CLEAR, DDI_CMD_PERF_GRAPH_VALUES, DDI_CMD_PRESENT}),
              ddi.Types());
    const uint32_t* clear = ddi.cmds[1].As<uint32_t>();
    // Compared as raw words to pin the layout: 16 bytes in all, type 0, flags 3 for colour and
    // depth, then the colour.
    EXPECT_EQ((std::vector<uint32_t>{16, 0, 3, 0xff102030}), std::vector<uint32_t>(clear, clear + 4));
    EXPECT_EQ(1u, ddi.cmds[3].As<DdiCmdPresent>()->skipPresent);
    ddi.Clear();
    // Ending a frame that was never opened still sends a present. The skip mark served the frame
    // before only, and with nothing dirty no state goes out.
    GrDeviceEndFrame(device);
    ASSERT_EQ((std::vector<uint32_t>{DDI_CMD_PERF_GRAPH_VALUES, DDI_CMD_PRESENT}), ddi.Types());
    EXPECT_EQ(0u, ddi.cmds[1].As<DdiCmdPresent>()->skipPresent);

    // Present counts the frame whatever the answer and returns it unchanged.
    ddi.Clear();
    ddi.failType = DDI_CMD_PRESENT_NOW;
    ddi.failAnswer = DDI_RESULT_NO_DEVICE;
    EXPECT_EQ(DDI_RESULT_NO_DEVICE, GrDevicePresent(device));
    EXPECT_EQ(2u, GrDeviceGetFrameCount(device));
    ASSERT_EQ(1u, ddi.cmds.size());
    // Eight bytes are the two header words, size and type, with no payload.
    EXPECT_EQ(8u, ddi.cmds[0].bytes.size());
    HandleClose(device);
    // With the device closed there is no default for null to stand for, and the count is 0.
    // GrDeviceEndFrame asserts in the same situation.
    EXPECT_EQ(0u, GrDeviceGetFrameCount(nullptr));
}

TEST_F(GrDevTest, FailedValidationKeepsTheDirtyState) {
    HGrDevice   device = GrDeviceCreate(0, 0, nullptr);
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ddi.Clear();
    ddi.failType = DDI_CMD_APPLY_STATE;
    // The state is refused here, so its bits must survive; dropping them would leave the interface
    // without this state for good.
    GrDeviceFlush(device);
    EXPECT_EQ(GR_DIRTY_ALL_MODE, ptr->m_dirty);
    // The refusal moves off the state command, so the retry at the end of the frame gets through
    // and clears the bits.
    ddi.failType = DDI_CMD_TYPES;
    GrDeviceEndFrame(device);
    EXPECT_EQ(0u, ptr->m_dirty);
    EXPECT_EQ((std::vector<uint32_t>{DDI_CMD_APPLY_STATE, DDI_CMD_APPLY_STATE, DDI_CMD_PERF_GRAPH_VALUES,
                                     DDI_CMD_PRESENT}),
              ddi.Types());
    HandleClose(device);
}

TEST_F(GrDevTest, DefaultDeviceAndQueries) {
    HGrDevice first = GrDeviceCreate(0, 0, nullptr);
    // A second device does not take over as default; that needs GrDeviceSetDefault.
    HGrDevice second = GrDeviceCreate(0, 1, first);
    EXPECT_EQ(IdOf(first), IGrDeviceGetDefaultId());
    GrDeviceSetDefault(second);
    EXPECT_EQ(IdOf(second), IGrDeviceGetDefaultId());
    EXPECT_EQ(GrDeviceGetWindow(nullptr), GrTestDdi::WINDOW);
    HandleClose(second);
    // The first device is still alive here, yet it is not promoted: a caller has to choose a new
    // default.
    EXPECT_FALSE(GrDeviceHasDefault()) << "destroying the default leaves none";
    EXPECT_EQ(DDI_INVALID_ID, IGrDeviceGetDefaultId());
    EXPECT_EQ(3u, GrDeviceGetInterface(nullptr));
    HandleClose(first);

    // The outputs start with values that differ from the expected answers, so a call that writes
    // nothing cannot pass.
    wchar_t  name[16] = L"x";
    uint32_t caps = 9, memory = 0;
    // Both devices are closed by now: adapter and mode queries need no device.
    EXPECT_TRUE(GrDeviceGetAdapterInfo(0, 0, 16, name, &caps, &memory));
    EXPECT_STREQ(L"Fake", name);
    EXPECT_EQ(0u, caps);
    EXPECT_EQ(64u << 20, memory);
    uint32_t w = 1, h = 1, bits = 1, rate = 1;
    EXPECT_TRUE(GrDeviceEnumModes(0, 0, 2, &w, &h, &bits, &rate));
    EXPECT_EQ(642u, w);
    EXPECT_EQ(60u, rate);
    size_t asked = ddi.cmds.size();
    // One null output refuses the call before anything is sent, but the outputs that were given
    // are still set to 0.
    EXPECT_FALSE(GrDeviceEnumModes(0, 0, 2, &w, &h, &bits, nullptr));
    EXPECT_EQ(0u, w) << "outputs cleared";
    EXPECT_EQ(asked, ddi.cmds.size()) << "nothing asked";
}

TEST_F(GrDevTest, DeviceCallbacksStoreModesAndMetrics) {
    HGrDevice   device = GrDeviceCreate(0, 0, nullptr);
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    uint32_t    id = IdOf(device);
    // Ending a frame sends the creation state, so bits seen from here on come from the callbacks
    // alone.
    GrDeviceEndFrame(device);
    ASSERT_EQ(0u, ptr->m_dirty);
    ddi.table.deviceSetMode(id, GR_MODE_WINDOWED, 0);
    EXPECT_EQ(0u, ptr->m_dirty) << "a reported mode marks nothing";
    // The last argument decides whether the change marks state: 0 stores the 800 quietly, 1 also
    // sets a dirty bit if the mode is the current one.
    ddi.table.deviceSetModeMetric(id, GR_MODE_WINDOWED, GR_METRIC_WIDTH, 800, 0);
    EXPECT_EQ(0u, ptr->m_dirty);
    ddi.table.deviceSetModeMetric(id, GR_MODE_WINDOWED, 6, 20, 1);
    EXPECT_EQ(0x400u, ptr->m_dirty);
    // The height is stored for full screen while windowed is current, so there is nothing to apply
    // yet.
    ddi.table.deviceSetModeMetric(id, GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, 600, 1);
    EXPECT_EQ(0x400u, ptr->m_dirty) << "another mode marks nothing";
    // A switch with the flag set marks all mode bits, since any metric may differ between the two
    // modes.
    ddi.table.deviceSetMode(id, GR_MODE_FULLSCREEN, 1);
    EXPECT_EQ(GR_DIRTY_ALL_MODE, ptr->m_dirty);
    uint32_t value = 0;
    // The 600 stored before the switch becomes visible now that its mode is current.
    EXPECT_TRUE(ddi.table.deviceGetMetric(id, GR_METRIC_HEIGHT, &value));
    EXPECT_EQ(600u, value);
    EXPECT_EQ(800u, GrDeviceGetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH));
    EXPECT_EQ(0u, ptr->m_dirty) << "reading outside a frame applied the state";
    // The 800 belongs to the windowed mode; full screen never got a width, and the public getter
    // answers 0 for that.
    EXPECT_EQ(0u, GrDeviceGetMetric(device, GR_METRIC_WIDTH));
    HandleClose(device);
}

TEST_F(GrDevTest, IdsAreReusedMostRecentlyFreedFirst) {
    TIdMgrLocked<int> ids;
    int               object = 0;
    for (uint32_t i = 1; i <= 5; ++i)
        EXPECT_EQ(i, ids.Add(&object));
    // Freed ids form a stack: after 3 and then 5 are freed, the next two adds give 5 and 3. Only
    // when it is empty does the counter go on with 6.
    ids.Remove(3);
    ids.Remove(5);
    EXPECT_EQ(5u, ids.Add(&object));
    EXPECT_EQ(3u, ids.Add(&object));
    EXPECT_EQ(6u, ids.Add(&object));
    // Numbering starts at 1, so 0 can mean no object and looks up as null.
    EXPECT_EQ(nullptr, ids.Lookup(0));
}

TEST_F(GrDevTest, ReleasesReachOnlyTheDevicesThatCreatedTheObject) {
    HGrDevice one = GrDeviceCreate(0, 0, nullptr);
    HGrDevice two = GrDeviceCreate(0, 0, nullptr);
    ddi.Clear();
    // No device ever created a performance graph: nothing is queued.
    IGrIdRelease(DDI_ID_PERF_GRAPH, 7);
    // Notes the second device as the one that created geoset 40; a release is queued for marked
    // devices only, and it clears the mark.
    ddi.table.idMarkCreated(IdOf(two), DDI_ID_GEOSET, 40);
    IGrIdRelease(DDI_ID_GEOSET, 40);
    IGrIdRelease(DDI_ID_GEOSET, 40);  // the mark is gone: once only
    GrDeviceFlush(one);
    GrDeviceFlush(two);
    EXPECT_EQ(std::vector<uint32_t>{DDI_CMD_APPLY_STATE}, TypesOf(IdOf(one)));
    // Queue 0 goes first: the release is out before the state of queue 2.
    ASSERT_EQ((std::vector<uint32_t>{DDI_CMD_RELEASE_ID, DDI_CMD_APPLY_STATE}), TypesOf(IdOf(two)));
    // The second device was flushed last, so the final two commands of the record are its release
    // and its state.
    const GrTestCmd& release = ddi.cmds[ddi.cmds.size() - 2];
    // Different buffers, because each queue is handed over as a buffer of its own.
    EXPECT_LT(release.buffer, ddi.cmds.back().buffer);
    const uint32_t* words = release.As<uint32_t>();
    // 16 bytes, command type 28, id type 4 for a geoset, id 40.
    EXPECT_EQ((std::vector<uint32_t>{16, 28, 4, 40}), std::vector<uint32_t>(words, words + 4));
    HandleClose(one);
    HandleClose(two);
}

TEST_F(GrDevTest, TouchedTexturesGoOutWithEverySubmission) {
    HGrDevice device = GrDeviceCreate(0, 0, nullptr);
    uint32_t  id = IdOf(device);
    // Gets the creation state out of the way, so the flushes below send touched textures only.
    GrDeviceFlush(device);
    ddi.Clear();
    // Three ids with mask 0x5: the first and third; 40 ids ignore the mask.
    const uint32_t few[3] = {1, 2, 33};
    // Mask 0x5 has bits 0 and 2 set, which picks ids 1 and 33 and leaves out 2.
    IGrIdTouchTextures(id, 3, few, 0x5, 0);
    // Forty ids are more than a 32-bit mask can describe, so the 0 passed with them filters
    // nothing. Entry 4, which would be id 44, is invalid and must be skipped.
    uint32_t many[40];
    for (uint32_t i = 0; i < 40; ++i)
        many[i] = i == 4 ? DDI_INVALID_ID : 40 + i;
    IGrIdTouchTextures(id, 40, many, 0, 0);
    GrDeviceFlush(device);
    GrDeviceFlush(device);
    ASSERT_EQ((std::vector<uint32_t>{DDI_CMD_TOUCHED_TEXTURES, DDI_CMD_TOUCHED_TEXTURES}), ddi.Types());
    const DdiCmdTouchedTextures* cmd = ddi.cmds[0].As<DdiCmdTouchedTextures>();
    // One bit per id: the highest id is 79 and 79 / 32 is 2, so words 0 to 2 are needed.
    ASSERT_EQ(3u, cmd->words);
    EXPECT_EQ(DdiCmdTouchedSize(3), cmd->hdr.bytes);
    const uint32_t* bits = DdiCmdTouchedBits(cmd);
    EXPECT_EQ(0x2u, bits[0]);
    // Word 1 covers ids 32 to 63: bit 1 for 33 and bits 8 to 31 for 40 to 63 give 0xffffff02, and
    // without bit 12 for id 44 it is 0xffffef02.
    EXPECT_EQ(0xffffef02u, bits[1]) << "33 and 40..63 without 44";
    EXPECT_EQ(0x0000ffffu, bits[2]) << "64..79";
    const DdiCmdTouchedTextures* again = ddi.cmds[1].As<DdiCmdTouchedTextures>();
    // Sending clears the bits but keeps the word count, so an idle frame still reports three words
    // of zeros.
    ASSERT_EQ(3u, again->words);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(0u, DdiCmdTouchedBits(again)[i]);
    HandleClose(device);
}

TEST_F(GrDevTest, MaterialConstantsAreDenseAndKeepTheSmallerRegisterCount) {
    LogQueue* reader = LogQueueOpen(0);
    g_logLines.clear();
    LogSinkRegister(GrTestLogSink);
    uint32_t a = GrMatConstRegister("GrTestA", 1);
    // Asking for an unknown name registers it without a register count and takes the next id.
    uint32_t b = GrMatConstGetId("GrTestB");
    EXPECT_EQ(a + 1, b);
    EXPECT_EQ(a, GrMatConstRegister("GrTestA", 4));
    EXPECT_EQ(a, GrMatConstRegister("GrTestA", 4));
    // The first count given to a name known only by GrMatConstGetId is taken silently: both log
    // lines expected below are about GrTestA.
    EXPECT_EQ(b, g_grDdiCallbacks.matConstRegister("GrTestB", 1));
    LogSinkUnregister(GrTestLogSink);
    LogQueueClose(reader);
    ASSERT_EQ(2u, g_logLines.size()) << "kept 1, so 4 conflicts each time";
    EXPECT_EQ(L"Constant GrTestA already specified as 1 registers not 4.", g_logLines[0]);
    EXPECT_STREQ("GrTestA", DdiMatConstGetName(a));
    // An id that was never given out reads as an empty string, not as null.
    EXPECT_STREQ("", DdiMatConstGetName(b + 1000));
    EXPECT_NE(a, GrMatConstRegister("grtesta", 1)) << "names are case-sensitive";
}

// Misuse, each in a child process that prints its log lines.
static void GrTestPrintLog(uint32_t, const wchar_t* text) {
    // Standard error carries the log lines out of the child process.
    fprintf(stderr, "%ls\n", text);
}
// For the cases recognised by a logged sentence; those recognised by the asserted expression get
// by with GrTestSetUp.
static void GrTestChildSetUp() {
    GrTestSetUp();
    LogSinkRegister(GrTestPrintLog);
}

// GoogleTest leaves out tests with the DISABLED_ prefix unless asked for them, so these failing
// bodies run only in the child processes.
TEST(GrDevChild, DISABLED_LookupOfAFreedId) {
    GrTestChildSetUp();
    IGrIdLookup(DDI_ID_MODEL, 0);
}
TEST(GrDevChild, DISABLED_HandleOfAnotherType) {
    GrTestChildSetUp();
    // The handle carries the name and key of a device but holds a model. The check goes by the
    // type of the object itself, 5 where 1 is expected.
    GrTestModel* model = new GrTestModel;
    HGrDevice    fake = (HGrDevice)HandleCreate(model, "HGrDevice", HandleKey("grdv"), nullptr, nullptr);
    GrDeviceFlush(fake);
}
TEST(GrDevChild, DISABLED_SubmitInsideACallback) {
    GrTestSetUp();
    GrTestDdi ddi;
    HGrDevice device = GrDeviceCreate(0, 0, nullptr);
    // Set after the creation, so the creation's own command cannot trigger it. The flush sends the
    // pending state, and the nested submission starts while that queue is being read.
    ddi.onCommand = [&](const DdiCmd*, uint32_t) { IGrDeviceSubmit(IGrDeviceFromHandle(device)); };
    GrDeviceFlush(device);
}
TEST(GrDevChild, DISABLED_QueueOutOfRange) {
    GrTestSetUp();
    GrTestDdi ddi;
    HGrDevice device = GrDeviceCreate(0, 0, nullptr);
    // Queues 0 to 2 exist, so 3 is the first number the check refuses.
    IGrDeviceAllocCommandById(IGrDeviceFromHandle(device)->GetId(), 3, 8);
}
TEST(GrDevChild, DISABLED_NoDevice) {
    GrTestSetUp();
    GrDeviceEndFrame(nullptr);
}

// Each entry pairs the full name of a child test with the text its failure must show. Renaming a
// child test means changing its entry too.
TEST(GrDev, MisuseFailsItsAssertion) {
    static const TestAssertCase cases[] = {
        {"GrDevChild.DISABLED_LookupOfAFreedId", "Dereferenced id object of type 5 is null."},
        {"GrDevChild.DISABLED_HandleOfAnotherType", "Unexpected type on id object.  Expected 1, got 5."},
        {"GrDevChild.DISABLED_SubmitInsideACallback", "m_queueFlushing == GR_QUEUES"},
        {"GrDevChild.DISABLED_QueueOutOfRange", "type < GR_QUEUES"},
        {"GrDevChild.DISABLED_NoDevice", "ptr"},
    };
    TestExpectAssertions(cases);
}
