// The frame system: the screen size, smoothed times, the render tick and
// minimised time.
#include "FrameTestSupport.h"

#include "TestChild.h"
#include "base/os/win32/OsPath.h"
#include "base/rtl/Log.h"

#include <cmath>
#include <cstring>

namespace {

// Drives the system through its entry points for time, size, rendering, capture and posted events,
// and compares what frames and the graphics layer are told. Frame messages and graphics calls go
// to two separate logs, each emptied when taken, so a test takes both before the step it checks.
// FrameOnTimeTick delivers time and FrameOnRenderTick uses it, so a time tick comes before the
// rendering. Screen size and smoothing outlive a single test, so tests flush or restore them, or
// run in a fresh process.
typedef FrameTest FrameSystemTest;

// The log lines written while reader was open.
std::vector<std::wstring> TakeLogLines(LogQueue* reader) {
    std::vector<std::wstring> lines;
    uint32_t severity;
    // Reading takes lines off the queue until it is empty and returns null. The text is copied at
    // once into a string of its own.
    while (const wchar_t* text = LogQueueRead(reader, &severity))
        lines.push_back(text);
    return lines;
}

bool Contains(const std::vector<std::wstring>& lines, const wchar_t* text) {
    for (const std::wstring& line : lines) {
        // Matches a part of the line, so whatever else the log puts around the text does not
        // matter.
        if (line.find(text) != std::wstring::npos)
            return true;
    }
    return false;
}

TEST_F(FrameSystemTest, ScreenSizeKeepsAMinimumOfUnitsAndScalesSmallScreens) {
    uint32_t f = TestCreate(0, "f");
    FrameRegisterMsg(f, FRAME_MSG_SCREEN_SIZE);
    struct {
        uint32_t w, h;
        // 800 x 600 has a diagonal of 1000 pixels, so both sides are divided by 0.9. 700 x 1000 is
        // under 1280 as well, but 700 / 0.9 = 778 is below 792. The width becomes 792, the height
        // follows in proportion, 1000 * 792 / 700 = 1131.43, and the scale reads 1.
        float    scale, rootW, rootH;
    } cases[] = {
        {800, 600, 1 / 0.9f, 800 / 0.9f, 600 / 0.9f},  // diagonal under 1280 pixels
        {1024, 768, 1, 1024, 768},                      // exactly 1280: no factor
        {640, 480, 1, 792, 594},                        // raised to 792 units wide
        {1920, 1080, 1, 1920, 1080},
        {700, 1000, 1, 792, 1131.4286f},
    };
    for (const auto& c : cases) {
        TestTakeLog();
        FrameScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(c.scale, FrameGetScale()) << c.w;
        EXPECT_NEAR(c.rootW, FrameGetRootSize().width, 1e-3f) << c.w;
        EXPECT_NEAR(c.rootH, FrameGetRootSize().height, 1e-3f) << c.w;
        EXPECT_EQ(Lines{"A:69@f"}, TestTakeLog());
        FrameScreenSize(c.w, c.h);
        EXPECT_EQ(Lines{}, TestTakeLog()) << "message 69 only on a change";
    }
}

TEST_F(FrameSystemTest, SmoothedTimesAddUpToTheRawTimesOnceALongFrameFlushes) {
    uint32_t           f = TestCreate(0, "f");
    std::vector<float> smoothed;
    FrameRegisterMsg(f, FRAME_MSG_TIME);
    TestOn("f", FRAME_MSG_TIME, [&](const FrameMsgHdr*, void* param, void*) {
        smoothed.push_back(((const FrameTimeMsg*)param)->elapsed);
        return 0u;
    });
    FrameOnTimeTick(1000);  // flushes whatever earlier ticks left
    smoothed.clear();
    float sum = 0;
    // Uneven ticks give smoothing something to do. They add up to 98 ms, and the flush of 300 ms
    // below brings the sum to 0.398 s.
    for (uint32_t ms : {16u, 17u, 16u, 33u, 16u}) {
        FrameOnTimeTick(ms);
        // Ends the test here if no message came, since back() on an empty vector is undefined.
        ASSERT_FALSE(smoothed.empty());
        EXPECT_GT(smoothed.back(), 0);
        sum += smoothed.back();
    }
    FrameOnTimeTick(300);
    sum += smoothed.back();
    // Single smoothed times may differ from the raw ones, but no time is lost or added over the
    // whole run.
    EXPECT_NEAR(0.398f, sum, 1e-5f);
    EXPECT_EQ(6u, smoothed.size());
}

// From a fresh start a tick of 0 ms gives a smoothed time of 0: no broadcast,
// and the ids of destroyed frames stay dead.
TEST(FrameSystemChild, DISABLED_ZeroTickAtStart) {
    FrameRootCreate();
    uint32_t f = TestCreate(0, "f");
    uint32_t g = TestCreate(0, "g");
    FrameRegisterMsg(f, FRAME_MSG_TIME);
    // Leaves a dead id behind, which a wrong clean-up during the empty tick could hand out again.
    FrameDestroy(g);
    TestTakeLog();
    FrameOnTimeTick(0);
    EXPECT_EQ(Lines{}, TestTakeLog());
    // The next frame gets the id after g and not that of the destroyed g.
    EXPECT_EQ(g + 1, TestCreate(0, "h"));
    TestTakeLog();
    FrameOnTimeTick(16);
    // The smoothed time comes first: 0.002 is an eighth of the raw 0.016, as the history is still
    // empty.
    EXPECT_EQ(Lines{"A:61(0.002 0.016)@f"}, TestTakeLog());
    FrameRootDestroy();
}

TEST(FrameSystem, ZeroTickAtStartDoesNothing) {
    // The smoothing must never have seen a tick, which cannot be relied on in a process where
    // other tests have run, so the case runs in a child process.
    TestChildResult r = TestRunChild("FrameSystemChild.DISABLED_ZeroTickAtStart");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

TEST_F(FrameSystemTest, RenderTickRunsItsStepsInOrderAndASteadyTickBuildsNothing) {
    uint32_t r = TestCreate(0, "r");
    // The broadcasts are noted in the graphics log, so their place among the graphics calls can be
    // compared.
    for (uint32_t id : {FRAME_MSG_UPDATE, FRAME_MSG_RENDER, FRAME_MSG_RENDER_DONE})
        TestNoteBroadcast(r, "r", id);
    uint32_t a = TestCreate(0, "a");
    // An eighth of the 1024 x 768 screen in each direction, hence the viewport of 0.125 below.
    FrameSetRect(a, {0, 0}, {128, 96});
    TestPaintModels("a", {{4, "m"}});
    uint32_t t = 0;
    TestOn("a", FRAME_MSG_TIMER, [&](const FrameMsgHdr*, void*, void*) {
        // Written to the graphics log as well, to show that timers run after the update broadcast
        // and before validation.
        GrTestNote("timer");
        ++t;
        return 0u;
    });
    FrameSetTimer(a, 1, 0);
    FrameOnTimeTick(16);
    FrameOnSize(1024, 768);
    TestTakeLog();
    GrTakeLog();

    // Prefixes that filter the log, so calls outside these steps do not make the comparison fail.
    static const std::initializer_list<const char*> STEPS = {"r:", "timer", "Validate", "Clear", "Acquire",
                                                             "Release", "Viewport", "Render", "EndFrame"};
    FrameOnRenderTick(1);
    EXPECT_EQ((Lines{"r:60", "timer", "Validate()", "r:67", "Clear(2,0)", "Acquire(m)", "Viewport(0,0,1,1)",
                     "Viewport(0,0,0.125,0.125)", "Render(m)", "Viewport(0,0,1,1)", "r:68", "EndFrame()"}),
              GrTakeLog(STEPS));
    EXPECT_EQ((Lines{"A:8(1023)@a"}), TestTakeLog({FRAME_MSG_PAINT}));

    // Nothing changed: no paint, no layout message, no new command list.
    FrameOnRenderTick(1);
    // The timer fired once and is gone, and the model is neither acquired nor cleared again. It is
    // still drawn, from the commands built in the first tick.
    EXPECT_EQ((Lines{"r:60", "Validate()", "r:67", "Viewport(0,0,1,1)", "Viewport(0,0,0.125,0.125)", "Render(m)",
                     "Viewport(0,0,1,1)", "r:68", "EndFrame()"}),
              GrTakeLog(STEPS));
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_PAINT, FRAME_MSG_QUERY_RECT, FRAME_MSG_SIZE, FRAME_MSG_RECT_CHANGED}));
    EXPECT_EQ(Lines{}, GrTakeLog({"Capture"}));
}

TEST_F(FrameSystemTest, MinimisedTimeIsKeptForTheFirstRenderAndClampedToASecond) {
    uint32_t r = TestCreate(0, "r");
    FrameRegisterMsg(r, FRAME_MSG_RENDER);
    FrameRegisterMsg(r, FRAME_MSG_UPDATE);
    FrameOnTimeTick(20);
    FrameOnSize(1024, 768);
    FrameOnRenderTick(1);
    // A size of 0 x 0 means minimised. The ticks below then bring 3 s in total.
    FrameOnSize(0, 0);
    TestTakeLog();
    GrTakeLog();
    for (int i = 0; i < 3; ++i) {
        FrameOnTimeTick(1000);
        FrameOnRenderTick(1);
    }
    // Updates go on; nothing is drawn.
    Lines ticks = TestTakeLog({FRAME_MSG_UPDATE, FRAME_MSG_RENDER});
    ASSERT_EQ(3u, ticks.size());
    EXPECT_EQ("A:60(1 1)@r", ticks[2]);
    EXPECT_EQ(Lines{}, GrTakeLog({"EndFrame", "Render"}));
    FrameOnSize(800, 600);
    FrameOnTimeTick(16);
    FrameOnRenderTick(1);
    // 3 s were kept while minimised and 16 ms came after, but the first render gets no more than
    // 1.
    EXPECT_EQ(Lines{"A:67(1)@r"}, TestTakeLog({FRAME_MSG_RENDER}));
    FrameOnTimeTick(250);  // flushes the carry
    FrameOnTimeTick(300);
    FrameOnRenderTick(1);
    // In normal running the render gets the time of the last tick, 0.3, and not the 0.55 of both.
    EXPECT_EQ(Lines{"A:67(0.3)@r"}, TestTakeLog({FRAME_MSG_RENDER}));
    // Restores the usual screen size for the tests that follow.
    FrameOnSize(1024, 768);
}

TEST_F(FrameSystemTest, CaptureWritesOneNumberedPicturePerRenderTickOnlyWithACaptureFolder) {
    FrameOnTimeTick(16);
    FrameOnSize(1024, 768);
    FrameCaptureBegin();  // no "Capture" here: nothing
    FrameOnRenderTick(1);
    EXPECT_EQ(Lines{}, GrTakeLog({"SetMode", "Image", "ReadPixels"}));

    // The folder must not exist yet, and without it the rest of the test has no meaning, so a
    // failure ends the test here.
    ASSERT_EQ(0u, PathCreateDirectory(L"Capture", 0));
    FrameCaptureBegin();
    FrameOnRenderTick(1);
    FrameOnRenderTick(1);
    FrameCaptureEnd();
    // Removed before the comparison, and a failed EXPECT does not return early, so the folder does
    // not turn capturing on in later tests.
    PathRemoveDirectory(L"Capture", 0);
    // The mode and the two images are set up once and shared by both pictures, then freed at the
    // end. Each render tick reads, converts and saves under the next number, starting from 0.
    EXPECT_EQ((Lines{"SetModeMetric(1,10,640)", "SetModeMetric(1,11,480)", "SetMode(1)", "ImageAlloc(0)", "ImageAlloc(4)",
                     "ReadPixels(0,640x480)", "ImageBlt(0->4)", "ImageSave(Capture\\00000000.bmp,4)",
                     "ReadPixels(0,640x480)", "ImageBlt(0->4)", "ImageSave(Capture\\00000001.bmp,4)", "ImageFree()",
                     "ImageFree()"}),
              GrTakeLog({"SetMode", "Image", "ReadPixels"}));
}

TEST_F(FrameSystemTest, PostedEventsReachRegisteredFramesOnlyWhenTheirDataFits) {
    uint32_t f = TestCreate(0, "f");
    FrameRegisterMsg(f, FRAME_MSG_POSTED);
    std::vector<std::string> seen;
    TestOn("f", FRAME_MSG_POSTED, [&](const FrameMsgHdr*, void* param, void*) {
        const FramePostedMsg* m = (const FramePostedMsg*)param;
        seen.push_back(std::to_string(m->msgId) + "/" + std::to_string(m->key) + "/" +
                       std::string((const char*)m->data, m->bytes));
        return 0u;
    });
    LogQueue* reader = LogQueueOpen(0);
    struct {
        uint32_t    inner;   // the data count the header claims
        uint32_t    total;   // the event's bytes
        bool        passed;
    } cases[] = {
        {3, 15, true},
        {0, 12, true},
        {4, 15, false},           // claims more than the event holds
        {0xFFFFFFF8u, 15, false}, // would wrap a 32-bit sum
        {0, 8, false},            // shorter than its header
    };
    for (const auto& c : cases) {
        seen.clear();
        uint8_t event[16] = {};
        EventPostedPayload head = {7, 9, c.inner};
        memcpy(event, &head, sizeof(head));
        memcpy(event + 12, "abc", 3);
        FrameOnPosted(event, c.total);
        EXPECT_EQ(c.passed ? 1u : 0u, seen.size()) << c.inner << "/" << c.total;
        if (c.passed) {
            EXPECT_EQ("7/9/" + std::string("abc", c.inner), seen[0]);
        }
    }
    std::vector<std::wstring> logged = TakeLogLines(reader);
    LogQueueClose(reader);
    EXPECT_EQ(3u, logged.size());
    EXPECT_TRUE(Contains(logged, L"dropped posted message 7: 4 data bytes in an event of 15"));
}

}  // namespace
