// The HUD's progress and notices on the frame tests' root: the experience
// bar's shape, the mission progress entries as the game server's rows 421
// and 422 set them (and the rows that are dropped), the bars' position and
// glide, and the map's notices in a real frame queue on the frame system's
// timer clock stepped by the test.
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "engine/frame/FrPrivate.h"
#include "net/msg/Msg.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/game/GmLevelProgress.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/hud/GmMissionProgress.h"
#include "sk/ui/game/hud/GmNotifyText.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The thickness is 8 % of the longer side, cut to the shorter side's room and then raised to at
// least 4. With 500 x 100 it is 0.08 x 500 = 40, and with 500 x 30 the room of 30 wins. The floor
// is applied last: 30 x 2 gives 2.4, cut to 2, then 4, so the bar may be thicker than the space it
// was offered.
TEST(GmLevelProgressShape, TheBarRunsAlongTheLongerSideEightPercentThick) {
    struct Case {
        float w, h, wantW, wantH;
    } cases[] = {
        {500, 100, 500, 40}, {500, 30, 500, 30}, {40, 300, 24, 300}, {20, 300, 20, 300}, {30, 2, 30, 4},
    };
    for (const Case& c : cases) {
        const FrameSize s = GmLevelProgressMeasure(c.w, c.h);
        EXPECT_FLOAT_EQ(c.wantW, s.width) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(c.wantH, s.height) << c.w << " x " << c.h;
    }
}

TEST(GmMissionProgressBar, PositionsStayInsideTheBarAndAGlideGoesMostOfTheWayInASecond) {
    struct Case {
        float    value;
        uint32_t position;
    } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 512}, {0.5f, 1024}, {1, 2048}, {1.5f, 2048}, {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.position, GmMissionProgressPosition(c.value)) << c.value;

    // Position and velocity belong to the caller and carry over from step to step; a glide
    // continues only if the same pair is handed in each time.
    float shown = 0, velocity = 0;
    GmMissionProgressGlide(&shown, &velocity, 1, 1.0f / 60);
    EXPECT_LT(shown, 0.05f) << "a glide, not a jump";
    // Counting starts at 1 because the first step was taken above, which makes 60 steps of 1/60 s,
    // one second in all.
    for (int step = 1; step < 60; ++step)
        GmMissionProgressGlide(&shown, &velocity, 1, 1.0f / 60);
    EXPECT_GT(shown, 0.88f) << "about 90 % of the way within 1 s";
    EXPECT_LE(shown, 1.0f);
}

// The game server's progress rows, dispatched as the channel decodes them.
class GmMissionProgressTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        uint32_t maxBytes = 0;
        m_channel = MsgChannelAcquire(0, nullptr, &maxBytes);
        ASSERT_TRUE(m_channel);
        MissionCliStartup();
        m_container = FrameCreate(0, 0, 84, GmMissionProgressProc, nullptr, L"MissionProgress");
    }
    void TearDown() override {
        FrameDestroy(m_container);
        MissionCliShutdown();
        MsgChannelRelease(m_channel);
        GmViewFrameTest::TearDown();
    }
    // Looks up the receive definition by the row's number in word 0 and calls its handler
    // directly. An assertion that fails here ends just this helper, not the test that called it.
    void Row(const std::vector<uint32_t>& record) {
        const MsgRecvDef* row = MsgChannelGetRecvMsg(m_channel, record[0]);
        ASSERT_TRUE(row && row->dispatch);
        std::vector<uint32_t> padded = record;
        // A row such as {422, 2} has two words, but a handler may read its whole fixed record.
        // Padding to 160 words makes it read zeros instead of memory past the vector's end.
        padded.resize(160, 0);
        row->dispatch(padded.data(), nullptr);
    }
    // Row 421: index, label, tooltip (each 61 words of text), kind, speed, value, colours.
    void Set(uint32_t index, const wchar_t* label, float value, const wchar_t* tooltip = L"") {
        // 129 words: the number and index, the label in words 2 to 62, the tooltip in 63 to 123,
        // then five single words from 124. The zero fill also ends both texts, as the copies below
        // leave out the terminator. They count two bytes a character, so a text has to stay below
        // 122 characters.
        std::vector<uint32_t> r(1 + 1 + 61 + 61 + 5, 0);
        r[0] = 421;
        r[1] = index;
        memcpy(&r[2], label, 2 * wcslen(label));
        memcpy(&r[63], tooltip, 2 * wcslen(tooltip));
        uint32_t bits;
        // The value travels as the float's bit pattern, not as a converted integer; 0.5 goes out
        // as 0x3F000000.
        memcpy(&bits, &value, 4);
        r[124] = 0, r[125] = 0, r[126] = bits, r[127] = 0xFF00FF00, r[128] = 0xFFFFFFFF;
        Row(r);
    }
    // An item's child code in the container is its entry's index, so 0 here means that the entry
    // has no item.
    uint32_t Item(uint32_t index) { return FrameGetChild(m_container, index); }

    MsgChannel*                     m_channel = nullptr;
    uint32_t                        m_container = 0;
};

TEST_F(GmMissionProgressTest, EntriesComeFillAndGoByTheServersRows) {
    const std::wstring label = TextEncodeId(55);
    Set(2, label.c_str(), 0.5f, label.c_str());
    MissionCliProgress entry;
    ASSERT_TRUE(MissionCliGetProgress(2, &entry));
    EXPECT_FLOAT_EQ(0.5f, entry.value);
    EXPECT_NE(nullptr, entry.tooltip);
    uint32_t item = Item(2);
    ASSERT_NE(0u, item) << "the added entry's item";
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(item)) << "it fades in";
    uint32_t fill = FrameGetChild(FrameGetChild(item, GM_MISSION_PROGRESS_ITEM_CHILD_BAR), GM_MISSION_PROGRESS_BAR_CHILD_FILL);
    EXPECT_EQ(GM_MISSION_PROGRESS_MAX, CtlProgressGetMax(fill));

    // Leaves the tooltip at its default L"", so this row replaces the earlier tooltip with none
    // and changes the value.
    Set(2, label.c_str(), 1.0f);
    ASSERT_TRUE(MissionCliGetProgress(2, &entry));
    EXPECT_FLOAT_EQ(1.0f, entry.value) << "a second row changes the entry";
    EXPECT_EQ(nullptr, entry.tooltip) << "an empty tooltip is none";
    EXPECT_EQ(item, Item(2)) << "the same item";

    // The entry is gone from the mission client at once, while its item lives on for the fade: 0.3
    // s is still inside the 0.4 s, 0.5 s is past it, and one more short update follows before the
    // item is looked for.
    Row({422, 2});
    EXPECT_FALSE(MissionCliGetProgress(2, &entry));
    FrameContentUpdate(0.3f);
    EXPECT_NE(0u, Item(2)) << "fading out over 0.4 s";
    FrameContentUpdate(0.2f);
    FrameContentUpdate(0.01f);
    EXPECT_EQ(0u, Item(2)) << "faded out and gone";
}

TEST_F(GmMissionProgressTest, UnreadableRowsAreDroppedWithoutAnItem) {
    const std::wstring label = TextEncodeId(55);
    // The first index past the end; the valid ones run from 0 to MISSION_PROGRESS_ENTRIES - 1.
    Set(MISSION_PROGRESS_ENTRIES, label.c_str(), 0.5f);
    Set(3, L"", 0.5f);
    Set(4, label.c_str(), NAN);
    // Removing entries that were never set must neither fail nor create anything.
    Row({422, 5});
    Row({422, 200});
    MissionCliProgress entry;
    for (uint32_t index : {3u, 4u, 5u})
        EXPECT_FALSE(MissionCliGetProgress(index, &entry)) << index;
    // Asks for any child at all, which also covers the index past the end that the loop above
    // doesn't query.
    EXPECT_EQ(0u, FrameGetRelative(m_container, FRAME_REL_FIRST_CHILD, 0)) << "no item for a dropped row";

    Set(1, label.c_str(), 0.25f);
    EXPECT_TRUE(MissionCliGetProgress(1, &entry)) << "a good row after the bad ones";
    EXPECT_NE(0u, Item(1));
}

// The notices in a frame queue of their own.
class GmNotifyTextTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        // The create parameter is the number 1 carried in the pointer, not an address.
        m_queue = FrameCreate(0, 0, 96, UiFrameQueueProc, (const void*)(uintptr_t)1, L"NotifyText");
    }
    void TearDown() override {
        FrameDestroy(m_queue);
        GmViewFrameTest::TearDown();
    }
    uint32_t Queue(const wchar_t* coded) {
        UiFrameQueueEnqueue item = {0, GmNotifyTextProc, 0, coded};
        uint32_t            child = 0;
        FrameSendMsg(m_queue, UI_FRAME_QUEUE_MSG_ENQUEUE, &item, &child);
        return child;
    }
    // The start value of -2 shows up in a failed comparison if the entry doesn't answer the
    // message.
    static float Seconds(uint32_t entry) {
        float seconds = -2;
        FrameSendMsg(entry, GM_NOTIFY_TEXT_MSG_GET_SECONDS, nullptr, &seconds);
        return seconds;
    }
    // An entry may outlive its place in the queue, so a valid frame isn't enough: a user value of
    // 0xFFFFFFFF marks one that has left. Validity is tested first because the frame may be gone
    // by then.
    static bool Queued(uint32_t entry) { return FrameIsValid(entry) && (uint32_t)FrameGetUserValue(entry) != 0xFFFFFFFFu; }

    uint32_t m_queue = 0;
};

// Each character adds 0.075 s to a fixed 2 s. The floor of 4 s holds up to 26 characters (3.95 s);
// 27 give 4.025 s.
TEST(GmNotifyTextTimes, AnEntryStaysByItsLengthAndAtLeastFourSeconds) {
    EXPECT_FLOAT_EQ(4.0f, GmNotifyTextSeconds(10)) << "max(1 + 0.75 + 1, 4)";
    EXPECT_FLOAT_EQ(6.5f, GmNotifyTextSeconds(60)) << "1 + 4.5 + 1";
    EXPECT_FLOAT_EQ(4.0f, GmNotifyTextSeconds(0));
}

TEST_F(GmNotifyTextTest, NoticesShowOneAfterTheOtherForTheirTimes) {
    const std::wstring text = TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"A shrine was claimed by your party")});
    uint32_t a = Queue(text.c_str()), b = Queue(text.c_str());
    ASSERT_TRUE(a && b);
    FrameTimerTick(0.01f);
    TArray<wchar_t> decoded;
    CtlTextGetText(FrameGetChild(a, GM_NOTIFY_TEXT_CHILD_TEXT), &decoded);
    // The decoded array is terminated here by hand, because the time function takes a plain
    // string.
    decoded.Add(L'\0');
    const float expected = std::max(GmApiGetTextDisplayTime(decoded.Ptr()) + 1, 4.0f);
    EXPECT_FLOAT_EQ(expected, Seconds(a)) << "shown at once: its decoded text's time raised";
    EXPECT_TRUE(FrameIsShown(a));
    EXPECT_FALSE(FrameIsShown(b)) << "one at a time";
    // With the first 0.01 s this stops 0.09 s short of the notice's time; the next tick of 0.2 s
    // carries it 0.11 s past the end.
    FrameTimerTick(expected - 0.1f);
    EXPECT_TRUE(Queued(a));
    FrameTimerTick(0.2f);
    EXPECT_FALSE(Queued(a)) << "left its queue when its time was over";
    EXPECT_TRUE(FrameIsShown(b)) << "the next one follows";
    EXPECT_FLOAT_EQ(expected, Seconds(b));
}

TEST_F(GmNotifyTextTest, AnEmptyNoticeLeavesAtOnce) {
    uint32_t empty = Queue(L"");
    const std::wstring text = TextEncodeId(55);
    uint32_t next = Queue(text.c_str());
    // A single short tick both drops the empty notice and shows the next, so the 4 s minimum isn't
    // spent on an empty text.
    FrameTimerTick(0.01f);
    EXPECT_FALSE(Queued(empty)) << "nothing to show";
    EXPECT_TRUE(FrameIsShown(next));
}

}  // namespace
