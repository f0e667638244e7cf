// The loading screen and the reconnect question on the frame tests' classes
// and graphics stand-in, with the downloader on a recording file client and
// clocks the tests move.
#include "../../../engine/frame/FrameTestSupport.h"

#include "base/rtl/Prop.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "engine/text/Text.h"
#include "net/filecli/FileCli.h"
#include "sk/download/Download.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/shared/UiCountdown.h"
#include "sk/ui/dialog/UiReconnect.h"
#include "sk/ui/loading/UiLoading.h"
#include "tests/engine/controls/CtlTextRead.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// State shared by the platform functions below and the tests: the tests write progress and now,
// the functions write requests and autoCommit. It is global because functions without captures
// have no other way to reach it.
struct Fake {
    // One entry per file request, as its count and flags in text.
    std::vector<std::string> requests;
    FileCliProgress          progress = {};
    uint32_t                 now      = 5000;  // both clocks
    // Starts as true, so a test can see the loading screen switch it off and on again.
    bool                     autoCommit = true;
} g_fake;

uint32_t Now() { return g_fake.now; }

// The functions are given by position, so they must stay in the order of DownloadPlatform's
// fields. The lambdas capture nothing, which lets them convert to plain function pointers.
const DownloadPlatform g_platform = {
    [](const uint32_t*, uint32_t count, uint32_t flags) {
        // The entry is pushed before the size is returned as the request's id, so the first id is
        // 1 and never 0.
        g_fake.requests.push_back(std::to_string(count) + " " + std::to_string(flags));
        return (uint32_t)g_fake.requests.size();
    },
    [](uint32_t) {},
    [](uint32_t) { return FILECLI_STATE_CURRENT; },
    [](FileCliProgress* progress) {
        *progress = g_fake.progress;
        // The state stays current whatever the progress says; the tests steer the download through
        // the progress numbers alone.
        return FILECLI_STATE_CURRENT;
    },
    [](uint32_t) {},
    []() -> uint32_t { return 0; },
    [](bool on) { g_fake.autoCommit = on; },
    []() {},
    Now,
};

class UiLoadingTest : public FrameTest {
protected:
    // The order matters: g_fake is renewed before anything reads its clock, and the platform is
    // installed before DownloadResetForTest, so that what the reset calls lands in the fake.
    void SetUp() override {
        FrameTest::SetUp();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        // One bit for each of the 200000 string ids, 25000 bytes, all clear. Being static, the
        // array outlives the test, whoever still holds the pointer.
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
        g_fake = Fake();
        DownloadSetPlatformForTest(&g_platform);
        DownloadResetForTest();
        UiLoadingSetClockForTest(Now);
    }
    // Undoes SetUp backwards: the download is reset while the fake platform is still installed,
    // and the property context is taken out of use before it is destroyed.
    void TearDown() override {
        UiLoadingSetClockForTest(nullptr);
        DownloadResetForTest();
        DownloadSetPlatformForTest(nullptr);
        TextRecycleBuffers();
        FrameTest::TearDown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    // Sends the time message to this one frame only. It does not move g_fake.now, so a test of the
    // 100 ms limit must advance that clock itself, while the reconnect countdown runs on the
    // seconds passed here.
    void Tick(uint32_t frame, float seconds) {
        FrameTimeMsg time = {seconds, seconds};
        FrameMsgDispatch(FrameLookup(frame), FRAME_MSG_TIME, &time, nullptr);
    }

private:
    PropContext* m_context = nullptr;
};

TEST_F(UiLoadingTest, ProgressTextsByStateAndSize) {
    struct Case {
        // bytes is what is still to come and speed the rate; both are shown only while
        // downloading.
        uint32_t    state, bytes, speed;
        CodedString expected;
    };
    // Sizes are cut to units of 1024 first and then split by thousands: 2662400 / 1024 = 2600,
    // shown as 2 and 6, and 1048575 gives 1023, shown as 1 and 0. 1023999 gives 999, still below
    // 1000, so it uses text 681 without a decimal. The speed is not cut by 1024: 2047 shows as 2,
    // 511 as 0.
    const Case cases[] = {
        {DOWNLOAD_STATUS_DOWNLOADING, 1048575, 2047,
         TextEncode(682, {TextParam(TEXT_PARAM_NUM1, 1), TextParam(TEXT_PARAM_NUM1 + 1, 0),
                          TextParam(TEXT_PARAM_NUM1 + 2, 2)})},
        {DOWNLOAD_STATUS_DOWNLOADING, 1023999, 511,
         TextEncode(681, {TextParam(TEXT_PARAM_NUM1, 999), TextParam(TEXT_PARAM_NUM1 + 1, 0)})},
        {DOWNLOAD_STATUS_DOWNLOADING, 2662400, 0,
         TextEncode(682, {TextParam(TEXT_PARAM_NUM1, 2), TextParam(TEXT_PARAM_NUM1 + 1, 6),
                          TextParam(TEXT_PARAM_NUM1 + 2, 0)})},
        {DOWNLOAD_STATUS_CONNECTING, 0, 0, TextEncodeId(680)},
        {DOWNLOAD_STATUS_DECOMPRESSING, 0, 0, TextEncodeId(683)},
        {DOWNLOAD_STATUS_LOADING, 0, 0, TextEncodeId(684)},
        {DOWNLOAD_STATUS_FAILED, 0, 0, TextEncodeId(685)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.expected), std::wstring(UiLoadingProgressText(c.state, c.bytes, c.speed)))
            << c.state << " " << c.bytes;
    // A state without a text gives null. It is checked apart from the table because a std::wstring
    // must not be built from a null pointer.
    EXPECT_EQ(nullptr, UiLoadingProgressText(1, 0, 0));
}

TEST_F(UiLoadingTest, ArtByIndex) {
    // 26 has art of its own; 27 and 0xFFFFFFFF are past the end and get the art of index 0.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 134761}, {1, 134767}, {7, 134765}, {12, 205497},
                                                   {26, 369352}, {27, 134761}, {0xFFFFFFFF, 134761}};
    for (auto c : cases)
        EXPECT_EQ(c.second, UiLoadingArtFile(c.first)) << c.first;
}

TEST_F(UiLoadingTest, TheMapPictureKeepsTheScreensShapeWithinTheLargestSide) {
    // The longer side is brought down to 1024 and the other follows: 1080 * 1024 / 1920 = 576. A
    // smaller picture is not enlarged, and no side falls below 1: 5000x1 would give 0.2, and 0x0
    // has no shape to keep.
    const struct {
        uint32_t w, h, out[2];
    } cases[] = {{800, 600, {800, 600}},  {1024, 768, {1024, 768}}, {1920, 1080, {1024, 576}},
                 {600, 2048, {300, 1024}}, {5000, 1, {1024, 1}},    {0, 0, {1, 1}}};
    for (const auto& c : cases) {
        uint32_t dims[2] = {};
        UiLoadingPictureSize(c.w, c.h, 1024, dims);
        EXPECT_EQ(c.out[0], dims[0]) << c.w << "x" << c.h;
        EXPECT_EQ(c.out[1], dims[1]) << c.w << "x" << c.h;
    }
}

// Up: the frame limit pinned, the manifest asked for, tracking on behind the
// loading screen; the progress line follows the download at most every
// 100 ms; down: all of it undone.
TEST_F(UiLoadingTest, TracksTheDownloadWhileItIsUp) {
    // Set before the screen exists, because the screen has to remember this value to put it back
    // when it goes. Both metric entries then read 60 while it is up and 144 afterwards.
    g_grTestModeMetrics[{2, 3}] = 144;
    const UiLoadingParam param  = {5, 0, 0};
    uint32_t screen = FrameCreate(0, 0x80, 0, UiLoadingProc, &param, nullptr);
    ASSERT_TRUE(FrameIsValid(screen));
    EXPECT_EQ(60u, g_grTestModeMetrics[std::make_pair(0u, 3u)]);
    EXPECT_EQ(60u, g_grTestModeMetrics[std::make_pair(2u, 3u)]);
    EXPECT_EQ(1u, g_fake.requests.size());
    EXPECT_TRUE(ITrackIsLoadingScreenActive());
    EXPECT_FALSE(g_fake.autoCommit);
    for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u})
        EXPECT_NE(0u, FrameGetChild(screen, code)) << code;
    uint32_t ip = FrameGetChild(screen, UI_LOADING_CHILD_SERVER_IP);
    uint32_t text = FrameGetChild(screen, UI_LOADING_CHILD_PROGRESS);
    uint32_t files = FrameGetChild(screen, UI_LOADING_CHILD_FILES);
    uint32_t bar = FrameGetChild(screen, UI_LOADING_CHILD_BAR);
    // MissionCliGetGameServerAddress, defined at the end, fills in zeros, which count as no
    // address.
    EXPECT_FALSE(FrameIsShown(ip));  // no game server yet

    // 30 files of which 10 came: 600,000 bytes.
    g_fake.progress = {0, 0, 10, 0, 10, 30, 600000, 0};
    // The clock has not moved since the screen was created, so the first refresh does not wait for
    // the 100 ms.
    Tick(screen, 0.016f);
    EXPECT_EQ(std::wstring(UiLoadingProgressText(DOWNLOAD_STATUS_DOWNLOADING, 600000, 0)), CtlTestCodedText(text));
    EXPECT_EQ(std::wstring(TextEncode(686, {TextParam(TEXT_PARAM_NUM1, 20)})), CtlTestCodedText(files));
    // Strictly between the ends: 10 of 30 files is some progress, but not the whole.
    uint32_t value = CtlProgressGetCurrent(bar);
    EXPECT_GT(value, 0u);
    EXPECT_LT(value, DOWNLOAD_PROGRESS_MAX);

    // A change 50 ms later waits for the next tick past 100 ms.
    g_fake.now += 50;
    g_fake.progress = {0, 0, 20, 0, 20, 30, 1048575, 1};
    Tick(screen, 0.05f);
    EXPECT_EQ(std::wstring(TextEncode(686, {TextParam(TEXT_PARAM_NUM1, 20)})), CtlTestCodedText(files));
    // The clock now reads 5100, exactly 100 ms after the last refresh at 5000, and that is enough;
    // at 5050 the old count of 20 still stood.
    g_fake.now += 50;
    Tick(screen, 0.05f);
    // 10 files remain, yet the line shows text 1 instead of a count, since the last progress field
    // is now 1.
    EXPECT_EQ(std::wstring(TextEncodeId(1)), CtlTestCodedText(files));  // the totals may still grow
    // Only the first four characters are compared. The expected text is built with speed 0, while
    // 448,575 bytes separate the two refreshes, so the speed in the real line may differ.
    EXPECT_EQ(std::wstring(UiLoadingProgressText(DOWNLOAD_STATUS_DOWNLOADING, 1048575, 0)).substr(0, 4),
              CtlTestCodedText(text).substr(0, 4));

    FrameDestroy(screen);
    EXPECT_EQ(144u, g_grTestModeMetrics[std::make_pair(0u, 3u)]);
    EXPECT_EQ(144u, g_grTestModeMetrics[std::make_pair(2u, 3u)]);
    EXPECT_FALSE(ITrackIsLoadingScreenActive());
    EXPECT_TRUE(g_fake.autoCommit);
}

TEST_F(UiLoadingTest, ClosingFadesOutAndStopsTheUpdates) {
    const UiLoadingParam param  = {5, 0, 1};
    uint32_t screen = FrameCreate(0, 0x80, 0, UiLoadingProc, &param, nullptr);
    uint32_t text   = FrameGetChild(screen, UI_LOADING_CHILD_PROGRESS);
    // Closing does not destroy the screen at once; it stays valid while it fades, so ticks can
    // still reach it.
    FrameSendMsg(screen, UI_LOADING_CLOSE, nullptr, nullptr);
    g_fake.progress = {0, 0, 20, 0, 20, 30, 5000, 0};
    Tick(screen, 0.5f);
    // Still the connecting text: the tick after the close did not take up the new progress.
    EXPECT_EQ(std::wstring(TextEncodeId(680)), CtlTestCodedText(text));
    FrameContentUpdate(0.75f);
    // 0.75 s of 1.5 s leaves half the opacity. The 0.5 s tick before does not count, as the fade
    // runs on FrameContentUpdate.
    EXPECT_FLOAT_EQ(0.5f, FrameGetOpacity(screen));  // a fade of 1.5 s
    FrameContentUpdate(0.75f);
    FrameContentUpdate(0.01f);
    EXPECT_FALSE(FrameIsValid(screen));  // and then it goes
    EXPECT_FALSE(ITrackIsLoadingScreenActive());
}

// The reconnect question: Yes waits out the countdown, No answers at once.
class DlgReconnectTest : public UiLoadingTest {
protected:
    // Each call makes a new parent and a dialog under code 9, so a test may open several in a
    // loop; m_parent is then the latest.
    uint32_t Open(uint32_t countdown) {
        m_parent = TestCreate(0, "parent");
        UiReconnectParam param = {countdown, TextEncodeId(47342)};
        uint32_t dlg = FrameCreate(m_parent, 0x20, 9, DlgReconnectProc, &param, nullptr);
        // Drops the messages logged during creation, so a later TestTakeLog holds only what the
        // test caused.
        TestTakeLog();
        return dlg;
    }
    // Sends the notification a button gives its parent when clicked, without the mouse and without
    // looking at whether the button is enabled. It therefore can't show that a disabled Yes
    // ignores a click.
    void Click(uint32_t dlg, uint32_t button) {
        FrameNotifyParent(FrameGetChild(dlg, button), CTLBTN_NOTIFY_CLICKED, 0, 0);
    }
    uint32_t m_parent = 0;
};

TEST_F(DlgReconnectTest, WithoutTheCountdownYesIsReady) {
    uint32_t dlg = Open(0);
    EXPECT_EQ(0u, FrameGetChild(dlg, DLG_RECONNECT_CHILD_TIMER));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(dlg, DLG_RECONNECT_CHILD_YES)));
    for (uint32_t code : {0u, 1u, 3u, 4u})
        EXPECT_NE(0u, FrameGetChild(dlg, code)) << code;
    Click(dlg, DLG_RECONNECT_CHILD_YES);
    Click(dlg, DLG_RECONNECT_CHILD_NO);
    // The dialog, child 9 of the parent, passes each click on as its own notification: n6 for Yes
    // and n7 for No, in the order clicked.
    EXPECT_EQ((Lines{"A:46(n6 #3)@parent", "A:46(n7 #3)@parent"}), TestTakeLog({FRAME_MSG_NOTIFY}));
}

// The dialog measures and places its children, with and without the
// countdown's text: the icon on the left, the message and the timer above
// Yes beside No.
TEST_F(DlgReconnectTest, TheQuestionMeasuresAndPlacesItsChildren) {
    for (uint32_t countdown : {0u, 1u}) {
        uint32_t  dlg  = Open(countdown);
        FrameSize size = FrameMeasureSize(dlg, {0, 0});
        EXPECT_GT(size.width, 0.0f) << countdown;
        EXPECT_GT(size.height, 0.0f) << countdown;
        FrameSetRect(dlg, {0, 0}, {480, 240});
        FrameRectLayoutPass();
        FrameRect icon = FrameGetRect(FrameGetChild(dlg, DLG_RECONNECT_CHILD_ICON));
        FrameRect text = FrameGetRect(FrameGetChild(dlg, DLG_RECONNECT_CHILD_MESSAGE));
        FrameRect yes  = FrameGetRect(FrameGetChild(dlg, DLG_RECONNECT_CHILD_YES));
        FrameRect no   = FrameGetRect(FrameGetChild(dlg, DLG_RECONNECT_CHILD_NO));
        EXPECT_LE(icon.right, text.left) << countdown;
        // y grows upwards, so a top at or below another's bottom means it is placed underneath.
        EXPECT_LE(yes.top, text.bottom) << countdown;
        EXPECT_LE(yes.right, no.left) << countdown;
        EXPECT_EQ(yes.bottom, no.bottom) << countdown;
        // Without the countdown the timer child does not exist and its lookup gives 0, so its
        // rectangle may only be asked for here.
        if (countdown) {
            FrameRect timer = FrameGetRect(FrameGetChild(dlg, DLG_RECONNECT_CHILD_TIMER));
            EXPECT_LE(timer.top, text.bottom);
            EXPECT_LE(yes.top, timer.bottom);
        }
    }
}

// The question's text read from its string file after the dialog was first
// placed (a string the cache let go of): the dialog measures again and the
// question keeps to one line inside it, rather than being wrapped at the
// width the buttons gave the empty text.
TEST_F(DlgReconnectTest, AQuestionDecodedAfterThePlacementIsLaidOutAgain) {
    for (uint32_t countdown : {0u, 1u}) {
        uint32_t dlg = Open(countdown);
        FrameSetRect(m_parent, {0, 0}, {1024, 768});
        // A first layout while the question has no decoded text, the state the test needs; without
        // it the message below would arrive before any placement.
        FrameRectLayoutPass();
        uint32_t          message = FrameGetChild(dlg, DLG_RECONNECT_CHILD_MESSAGE);
        const wchar_t*    text = L"You were disconnected. Go back into your game?";
        FrameTextReadyMsg ready = {0, text};
        // Delivers the text straight to the message child, in place of the string file's reading.
        FrameMsgDispatch(FrameLookup(message), FRAME_MSG_TEXT_READY, &ready, nullptr);
        FrameRectLayoutPass();
        const FrameSize line = FrameMeasureSize(message, {0, 0});
        const FrameRect placed = FrameGetRect(message), box = FrameGetRect(dlg);
        // Measured with no size limit, line is the text on one line; a narrower placed rectangle
        // would mean it gets wrapped.
        EXPECT_GE(placed.right - placed.left, line.width) << countdown;
        EXPECT_GE(placed.bottom, box.bottom) << countdown;
        EXPECT_LE(placed.top, box.top) << countdown;
        EXPECT_LE(FrameGetRect(FrameGetChild(dlg, DLG_RECONNECT_CHILD_YES)).top, placed.bottom) << countdown;
    }
}

TEST_F(DlgReconnectTest, CountdownHoldsYesForThreeSeconds) {
    uint32_t dlg   = Open(1);
    uint32_t yes   = FrameGetChild(dlg, DLG_RECONNECT_CHILD_YES);
    uint32_t timer = FrameGetChild(dlg, DLG_RECONNECT_CHILD_TIMER);
    ASSERT_NE(0u, timer);
    EXPECT_FALSE(FrameIsEnabled(yes));
    // Builds the expected timer text: the minutes are fixed at 00, since the countdown starts at 3
    // seconds.
    auto shown = [](const wchar_t* seconds) {
        return std::wstring(
            TextEncode(1130, {TextParam(TEXT_PARAM_STR1, L"00"), TextParam(TEXT_PARAM_STR1 + 1, seconds)}));
    };
    EXPECT_EQ(shown(L"03"), CtlTestCodedText(timer));
    // 2.5 s are left and still show as 03, so the seconds are rounded up; at 1.9 s they show as
    // 02.
    Tick(dlg, 0.5f);
    EXPECT_EQ(shown(L"03"), CtlTestCodedText(timer));
    Tick(dlg, 0.6f);  // -1.9: the second changed
    EXPECT_EQ(shown(L"02"), CtlTestCodedText(timer));
    // No is answered during the countdown.
    Click(dlg, DLG_RECONNECT_CHILD_NO);
    EXPECT_EQ((Lines{"A:46(n7 #3)@parent"}), TestTakeLog({FRAME_MSG_NOTIFY}));
    // One long frame ends it.
    Tick(dlg, 2.5f);
    // The timer may be gone already or only marked for destruction; both count as ended. 0.5 + 0.6
    // + 2.5 = 3.6 s have passed, more than the 3 in one step.
    EXPECT_FALSE(FrameIsValid(timer) && !FrameIsDestroying(timer));
    EXPECT_TRUE(FrameIsEnabled(yes));
}

}  // namespace

// These definitions stand outside the unnamed namespace because the code under test links against
// them by name; inside it they would be local to this test and leave those calls unresolved.
void       DownloadArchiveSetAutoCommit(bool) {}
void       DownloadArchiveCommit() {}
HGrTexture UiLoadingRenderMap(float, float, float, uint32_t) { return nullptr; }
// No game server until a test names one.
void MissionCliGetGameServerAddress(uint8_t address[24]) { memset(address, 0, 24); }
// The stand-in device draws every material and renders to no texture.
uint32_t GrDeviceGetMetric(HGrDevice, uint32_t) { return 0; }
// A result other than 0 lets each material count as usable, whatever it holds.
uint32_t GrDeviceValidateMaterial(HGrDevice, HGrMaterial) { return 1; }
