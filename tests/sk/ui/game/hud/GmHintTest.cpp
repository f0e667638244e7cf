// The hint frame in a real hint queue on the frame tests' root, on the frame
// system's timer clock stepped by the test: when it shows, the slot it
// flashes, how long it stays (its record's time, or its text's once
// decoded, plus the fade), and that the next hint follows when it leaves.
#include "../GmViewTestBase.h"
#include "../GmTestWindows.h"

#include "engine/controls/CtlTextMl.h"
#include "engine/frame/FrPrivate.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/hud/GmHint.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/controls/UiFrameQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Global because a frame procedure has no object to write to. It outlives each test, so SetUp
// empties it.
std::vector<uint32_t> s_flashes;

// Stands in for whatever reacts to a slot flash: it records the raw kind from each message in
// order of arrival, with ~0u marking a message that came without a parameter. Messages below
// FRAME_MSG_EX still go to FrameDefProc, so the frame otherwise acts like a plain one.
uint32_t FlashListener(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == UI_MSG_SKILL_SLOT_FLASH)
        s_flashes.push_back(param ? *(const uint32_t*)param : ~0u);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

class GmHintTest : public GmViewFrameTest {
protected:
    // The controlled character is built before the base SetUp but enters only after it. The
    // listener is registered before a test queues its first hint, because a hint can flash as soon
    // as it is queued.
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        s_flashes.clear();
        m_queue = FrameCreate(0, 0, 95, UiFrameQueueProc, (const void*)(uintptr_t)2, L"Hint");
        m_listener = FrameCreate(0, 0, 7, FlashListener, nullptr, nullptr);
        FrameRegisterMsg(m_listener, UI_MSG_SKILL_SLOT_FLASH);
    }
    // Runs SetUp backwards: the frames go while the frame system still stands, the character
    // leaves before the base TearDown, and its object is freed last.
    void TearDown() override {
        FrameDestroy(m_listener);
        FrameDestroy(m_queue);
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    // Queues one hint and returns its frame, or 0 if the queue gave none back. The record and the
    // item live on this stack frame, so they are good only during the send. An ms of 0 leaves the
    // time to the text.
    uint32_t Queue(uint32_t id, const wchar_t* text, uint32_t ms, uint32_t kind) {
        UiMsgHint           record = {id, text, 0, ms, kind};
        UiFrameQueueEnqueue item = {0, GmHintProc, id, &record};
        uint32_t            child = 0;
        FrameSendMsg(m_queue, UI_FRAME_QUEUE_MSG_ENQUEUE, &item, &child);
        return child;
    }
    // Starts from -1 so that an unanswered message can't pass for a display time.
    static float Seconds(uint32_t hint) {
        float seconds = -1;
        FrameSendMsg(hint, GM_HINT_MSG_GET_DISPLAY_TIME, nullptr, &seconds);
        return seconds;
    }
    // A user value of 0xFFFFFFFF marks a hint that has left its queue. This is not the same as
    // being hidden: a hint taken out early is still shown while it fades.
    static bool Queued(uint32_t hint) { return (uint32_t)FrameGetUserValue(hint) != 0xFFFFFFFFu; }

    std::unique_ptr<GmTestControlled> m_char;
    uint32_t                          m_queue = 0, m_listener = 0;
};

TEST_F(GmHintTest, AHintWithATimeShowsFlashesItsSlotAndLeavesAfterTheTimeAndTheFade) {
    uint32_t first = Queue(5, nullptr, 2000, 8);
    uint32_t second = Queue(6, nullptr, 1000, 3);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_FALSE(FrameIsShown(second)) << "one at a time";
    EXPECT_EQ(std::vector<uint32_t>{8}, s_flashes) << "kind 8 flashes slot 2 (the bar compares kind - 6)";
    // The record's 2000 ms and the 1 s fade end at 3 s, so the steps to 2.9 s and then 3.1 s fall
    // on either side of it.
    FrameTimerTick(2.9f);
    EXPECT_TRUE(Queued(first)) << "2 s and the 1 s fade are not over";
    EXPECT_FALSE(FrameIsShown(second));
    FrameTimerTick(0.2f);
    EXPECT_FALSE(Queued(first)) << "left its queue";
    EXPECT_TRUE(FrameIsShown(second)) << "the next one follows";
    EXPECT_EQ((std::vector<uint32_t>{8, 3}), s_flashes);
}

TEST_F(GmHintTest, AHintWithoutATimeStaysByItsDecodedText) {
    uint32_t hint = Queue(5, TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"Press 1 to use your first skill")}), 0, 6);
    ASSERT_TRUE(hint);
    TArray<wchar_t> decoded;
    CtlTextMlGetText(FrameGetChild(hint, GM_HINT_CHILD_TEXT), &decoded);
    // GmApiGetTextDisplayTime gets a bare pointer with no length, so the text has to end in a
    // terminator.
    decoded.Add(L'\0');
    const float expected = GmApiGetTextDisplayTime(decoded.Ptr());
    EXPECT_FLOAT_EQ(expected, Seconds(hint)) << "1 s and 0.075 s per character of the decoded text";
    EXPECT_EQ(std::vector<uint32_t>{6}, s_flashes) << "shown once the time is known";
    // Stops 0.05 s short of the display time plus the 1 s fade; the next step of 0.1 s ends 0.05 s
    // past it.
    FrameTimerTick(expected + 1.0f - 0.05f);
    EXPECT_TRUE(Queued(hint));
    FrameTimerTick(0.1f);
    EXPECT_FALSE(Queued(hint));
}

TEST_F(GmHintTest, AHintWithNeitherTextNorTimeStillGoes) {
    uint32_t hint = Queue(5, nullptr, 0, 18);
    uint32_t next = Queue(6, nullptr, 1000, 18);
    EXPECT_FLOAT_EQ(1.0f, Seconds(hint)) << "the empty text's time";
    EXPECT_EQ(std::vector<uint32_t>{18}, s_flashes);
    // 1 s for the empty text and 1 s of fade make 2 s, so 2.1 s is just enough for the first hint
    // to leave.
    FrameTimerTick(2.1f);
    EXPECT_FALSE(Queued(hint));
    EXPECT_TRUE(FrameIsShown(next)) << "the queues behind it go on";
}

TEST_F(GmHintTest, TakenOutWhileShownItFadesAndTheNextFollows) {
    uint32_t hint = Queue(5, nullptr, 5000, 6);
    uint32_t next = Queue(6, nullptr, 5000, 7);
    // The 5 is the id the hint was queued under, not its frame.
    FrameSendMsg(m_queue, UI_FRAME_QUEUE_MSG_DEQUEUE, (void*)(uintptr_t)5, nullptr);
    EXPECT_TRUE(FrameIsShown(hint)) << "it fades out rather than vanish";
    EXPECT_FALSE(Queued(hint));
    EXPECT_TRUE(FrameIsShown(next));
    // 10 s outlasts the 5 s and the fade of both hints, so a timer still running for the first
    // would have fired by now.
    FrameTimerTick(10.0f);
    EXPECT_EQ((std::vector<uint32_t>{6, 7}), s_flashes) << "its timer was stopped: it does not leave twice";
}

TEST_F(GmHintTest, ASlotKindShowsTheSlotsSkillOrTheTextAlone) {
    // Only slots 0 to 2 are given, with skill 7 in slot 2. Kind 8 means slot 8 - 6 = 2, and kind 9
    // means slot 3, past the end of this list.
    m_char->SetBar({0, 0, 7});
    uint32_t hint = Queue(5, TextEncodeId(55), 1000, 8);
    EXPECT_NE(0u, FrameGetChild(hint, GM_HINT_CHILD_SKILL)) << "kind 8: slot 2's skill";
    // This hint waits behind the first, yet its children can be checked at once: they don't depend
    // on its being shown.
    uint32_t empty = Queue(6, TextEncodeId(55), 1000, 9);
    EXPECT_EQ(0u, FrameGetChild(empty, GM_HINT_CHILD_SKILL)) << "slot 3 is empty";
    EXPECT_EQ(0u, FrameGetChild(empty, GM_HINT_CHILD_IMAGE)) << "a slot kind shows no image";
    EXPECT_NE(0u, FrameGetChild(empty, GM_HINT_CHILD_TEXT));
}

}  // namespace
