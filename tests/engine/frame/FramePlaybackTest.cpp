// Frame playback: one numbered picture per replayed frame.
#include "FrameTestSupport.h"

#include "base/os/Exe.h"
#include "base/rtl/Path.h"
#include "engine/event/EventPrivate.h"
#include "TestChild.h"
#include "TestWait.h"

#include <future>

namespace {

// The graphics device the frame system is given (the stand-in draws nothing).
class CPlaybackDevice : public CRefObject {};

uint32_t s_frames;

void OnRender(const EventMsg*, const void*) {
    if (++s_frames == 4)
        EventPostQuit();
}

void OnQuit(const EventMsg*, const void*) { FrameShutdown(); }

void OnCreate(const EventMsg*, const void*) {
    HGrDevice device = (HGrDevice)HandleCreate(new CPlaybackDevice, "HGrDevice", HandleKey("grdv"), nullptr, nullptr);
    FrameInitialize(device);
    HandleClose(device);
    EventSetHandler(EVENT_RENDER, OnRender, -1);
    EventSetHandler(EVENT_QUIT, OnQuit, 0);
    if (!EventIsPlayback()) {   // the window's size, as the live program gets it
        uint32_t size[2] = {800, 600};
        EventQueueAppend(EventContextQueue(EventContextGetActive()), EVENT_SIZE, sizeof(size), size);
    }
}

// The main loop until the last context ends (asked to end after 10 s).
void RunProgram() {
    std::future<void> run = std::async(std::launch::async, [] { ExeRun(); });
    bool ended = run.wait_for(TEST_WAIT) == std::future_status::ready;
    EXPECT_TRUE(ended);
    if (!ended)
        EventShutdown();
}

}  // namespace

TEST(FramePlayback, ACaptureFolderGetsOneNumberedPicturePerReplayedFrame) {
    std::string path = TestTempDir("FramePlayback") + "\\frames.rec";
    std::wstring wide(path.begin(), path.end());
    s_frames = 0;
    EventSetMaxFps(100);   // recorded ticks that advance the clock
    ASSERT_NE(nullptr, EventContextCreate(OnCreate, 0, nullptr, wide.c_str()));
    RunProgram();
    EventSetMaxFps(0);
    EXPECT_EQ(Lines{}, GrTakeLog({"ImageSave"})) << "no capture while recording";

    ASSERT_EQ(0u, PathCreateDirectory(L"Capture", 0));
    s_frames = 0;
    ASSERT_NE(nullptr, EventContextCreatePlayback(OnCreate, wide.c_str()));
    RunProgram();
    PathRemoveDirectory(L"Capture", 0);
    Lines saved = GrTakeLog({"ImageSave"});
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ("ImageSave(Capture\\00000000.bmp,4)", saved[0]);
    EXPECT_EQ("ImageSave(Capture\\00000001.bmp,4)", saved[1 % saved.size()]);
    EXPECT_LE(saved.size(), 4u);
}
