// The notice blurb in a real frame queue on the frame tests' root, fed by the
// character client's notices (rows 186 and 187 as the client stores them),
// on the frame system's timer clock stepped by the test: the sound of a new
// list, the 21 s it stays and its fade, the lists a notice or a clear
// starts, and the notices it drops.
#include "../GmViewTestBase.h"

#include "base/rtl/Log.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/ui/controls/UiFrameQueue.h"
#include "sk/ui/game/hud/GmBlurb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plain static containers, since the sound hook and the log sink are bare function pointers that
// carry no fixture. SetUp empties both, so a test sees just its own sounds and lines.
std::vector<uint32_t>     s_sounds;
std::vector<std::wstring> s_lines;
void Sound(uint32_t fileId) { s_sounds.push_back(fileId); }
void KeepLine(uint32_t, const wchar_t* text) { s_lines.push_back(text); }

// The character client broadcasts to the frames.
class GmBlurbTest : public GmViewFrameTest {
protected:
    // Order matters here: the hooks go in and the client's notices are cleared before the queue
    // exists, so the first blurb made starts with nothing to list.
    void SetUp() override {
        GmViewFrameTest::SetUp();
        // A copy of the current session with one entry replaced. It lives in the fixture because
        // the client is handed its address, which must hold until TearDown.
        m_session = CharCliGetSession();
        m_session.broadcast = [](uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); };
        CharCliSetSession(&m_session);
        s_lines.clear();
        LogSinkRegister(KeepLine);
        s_sounds.clear();
        GmBlurbSetSoundProcForTest(Sound);
        CharCliOnValueTextClear();
        m_queue = FrameCreate(0, 0, 94, UiFrameQueueProc, nullptr, L"Blurb");
    }
    // The queue goes first, while the session and the sound hook are still in place. The session
    // is reset before the fixture that holds it ends.
    void TearDown() override {
        FrameDestroy(m_queue);
        CharCliOnValueTextClear();
        GmBlurbSetSoundProcForTest(nullptr);
        LogSinkUnregister(KeepLine);
        CharCliSetSession(nullptr);
        GmViewFrameTest::TearDown();
    }
    static bool Logged(const std::wstring& part) {
        for (const std::wstring& line : s_lines)
            if (line.find(part) != std::wstring::npos)
                return true;
        return false;
    }
    // Returns the frame the queue writes back, or 0 if it writes none.
    uint32_t Enqueue() {
        UiFrameQueueEnqueue entry = {0, GmBlurbProc, 0, nullptr};
        uint32_t            blurb = 0;
        FrameSendMsg(m_queue, UI_FRAME_QUEUE_MSG_ENQUEUE, &entry, &blurb);
        return blurb;
    }
    // Wraps the plain words as the string parameter of a coded text, because the blurb drops a
    // notice that is not coded.
    static void Notice(const wchar_t* text, uint32_t flags = 0) {
        const std::wstring coded = TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)});
        CharCliOnValueTextAdd(coded.c_str(), flags);
    }
    // Walks by item code: each code found is the sibling for the next query, and code 0 ends the
    // walk, also for an empty list.
    static uint32_t Rows(uint32_t blurb) {
        uint32_t list = FrameGetChild(blurb, GM_BLURB_CHILD_LIST), rows = 0;
        for (uint32_t code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); code;
             code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, code, nullptr))
            ++rows;
        return rows;
    }
    // Gives the row's frame id, taken from the out parameter rather than the returned code. It
    // stays 0 when no row matches.
    static uint32_t Row(uint32_t blurb, uint32_t relation, uint32_t sibling = 0) {
        uint32_t row = 0;
        CtlFrameListGetRelatedItem(FrameGetChild(blurb, GM_BLURB_CHILD_LIST), relation, sibling, &row);
        return row;
    }
    // False for a row without a bullet child as well as for a hidden bullet; a test that must tell
    // the two apart looks up the child itself.
    static bool BulletShown(uint32_t row) {
        uint32_t bullet = FrameGetChild(row, GM_BLURB_ROW_CHILD_BULLET);
        return bullet && FrameIsShown(bullet);
    }
    // A user value of all ones marks a frame that is in no queue.
    static bool Queued(uint32_t blurb) { return (uint32_t)FrameGetUserValue(blurb) != 0xFFFFFFFFu; }

    CharCliSession m_session;
    uint32_t       m_queue = 0;
};

TEST_F(GmBlurbTest, ANewListSoundsOnceShowsTwentyOneSecondsAndFadesOut) {
    uint32_t blurb = Enqueue();
    ASSERT_TRUE(blurb);
    EXPECT_FALSE(Queued(blurb)) << "nothing to list: it leaves its queue at once";
    EXPECT_FALSE(FrameIsShown(blurb));

    Notice(L"Your guild hall is ready");
    EXPECT_TRUE(Queued(blurb)) << "the notice queues it again";
    EXPECT_TRUE(FrameIsShown(blurb));
    EXPECT_EQ(std::vector<uint32_t>{GM_BLURB_SOUND_FILE}, s_sounds) << "the first notice of a list sounds";
    EXPECT_FALSE(BulletShown(Row(blurb, CTL_FRAMELIST_FIRST))) << "a list of one row shows no bullet";

    FrameTimerTick(10);
    Notice(L"A second notice");
    EXPECT_EQ(1u, s_sounds.size()) << "a later notice of the same list is silent";
    EXPECT_EQ(2u, Rows(blurb));
    EXPECT_TRUE(BulletShown(Row(blurb, CTL_FRAMELIST_FIRST))) << "with two rows the first has its bullet";
    EXPECT_TRUE(BulletShown(Row(blurb, CTL_FRAMELIST_LAST)));

    // 10 + 20.9 = 30.9 s after the first notice but 20.9 s after the second, so it is still queued
    // only because the second restarted the stay.
    FrameTimerTick(20.9f);
    EXPECT_TRUE(Queued(blurb)) << "21 s from the last show";
    // Now 21.1 s after the second notice, just past the stay.
    FrameTimerTick(0.2f);
    EXPECT_FALSE(Queued(blurb)) << "its time is over: it leaves the queue";
    EXPECT_TRUE(FrameIsShown(blurb)) << "and fades out";
    FrameTimerTick(1.0f);
    EXPECT_FALSE(FrameIsShown(blurb)) << "hidden once faded";
    EXPECT_EQ(1u, s_sounds.size());
}

TEST_F(GmBlurbTest, ANewListNoticeOrAClearEmptiesTheListAndSoundsAgain) {
    uint32_t blurb = Enqueue();
    Notice(L"First");
    Notice(L"Second");
    ASSERT_EQ(2u, Rows(blurb));
    Notice(L"Heading of a new list", GM_BLURB_NOTICE_HEADING | GM_BLURB_NOTICE_NEW_LIST);
    EXPECT_EQ(1u, Rows(blurb)) << "bit 1 empties the list first";
    EXPECT_EQ(2u, s_sounds.size()) << "a new list sounds";
    // Looks for the child itself: this list has one row, so a hidden bullet would prove nothing
    // about headings.
    EXPECT_EQ(0u, FrameGetChild(Row(blurb, CTL_FRAMELIST_FIRST), GM_BLURB_ROW_CHILD_BULLET)) << "a heading has none";

    CharCliOnValueTextClear();
    EXPECT_FALSE(Queued(blurb)) << "a clear fades it out of its queue";
    EXPECT_EQ(1u, Rows(blurb)) << "the rows stay until the next notice";
    Notice(L"After the clear");
    EXPECT_EQ(1u, Rows(blurb)) << "the next notice starts a new list";
    EXPECT_EQ(3u, s_sounds.size());
    EXPECT_TRUE(Queued(blurb) && FrameIsShown(blurb));
}

TEST_F(GmBlurbTest, NoticesKeptBeforeItIsMadeAreListedAndWaitWhileAnotherQueueShows) {
    Notice(L"Kept one");
    Notice(L"Kept two");
    // Another queue's frame is shown first: the blurb waits its turn.
    uint32_t other = FrameCreate(0, 0, 95, UiFrameQueueProc, (const void*)(uintptr_t)2, L"Hint");
    // This frame runs the blurb's procedure too, so it lists the same kept notices and makes the
    // one sound counted below.
    UiFrameQueueEnqueue hint = {0, GmBlurbProc, 1, nullptr};
    uint32_t            shown = 0;
    FrameSendMsg(other, UI_FRAME_QUEUE_MSG_ENQUEUE, &hint, &shown);
    uint32_t blurb = Enqueue();
    EXPECT_EQ(2u, Rows(blurb)) << "the client's notices, listed at creation";
    EXPECT_FALSE(FrameIsShown(blurb)) << "one frame at a time across the queues";
    EXPECT_EQ(1u, s_sounds.size()) << "only the shown one sounded";
    FrameClose(shown);
    EXPECT_TRUE(FrameIsShown(blurb)) << "its turn when the other closes";
    EXPECT_EQ(2u, s_sounds.size());
    FrameDestroy(other);
}

TEST_F(GmBlurbTest, ADoubleClickOrTheCloseButtonTakesItAwayAtOnce) {
    // Both ways out must end in the same state, with no timer tick in between: no fade is waited
    // for.
    for (bool doubleClick : {true, false}) {
        uint32_t blurb = Enqueue();
        Notice(L"Take me away");
        ASSERT_TRUE(FrameIsShown(blurb));
        if (doubleClick) {
            FrameMouseMsg click = {0, 1, 5, 5, 1, 1, 0};
            FrameMsgDispatch(FrameLookup(blurb), FRAME_MSG_MOUSE_DOWN, &click, nullptr);
        } else {
            FrameClose(blurb);
        }
        EXPECT_TRUE(FrameIsValid(blurb)) << "closing is vetoed: it stays for the next notices";
        EXPECT_FALSE(Queued(blurb)) << doubleClick;
        EXPECT_FALSE(FrameIsShown(blurb)) << doubleClick;
        EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(blurb));
        // Closing left the frame alive, so it is destroyed here. The client's notices are cleared
        // as well, or the second pass would list this one at creation.
        FrameDestroy(blurb);
        CharCliOnValueTextClear();
    }
}

TEST_F(GmBlurbTest, ANoticeThatIsNoCodedTextIsDroppedWithALogLine) {
    uint32_t blurb = Enqueue();
    const wchar_t bad[] = {0x0108, 0x0107, L'x', 0};   // a literal without its end
    // Calls the client directly, since Notice would turn the text into a valid coded one.
    CharCliOnValueTextAdd(bad, 0);
    EXPECT_EQ(0u, Rows(blurb));
    EXPECT_FALSE(Queued(blurb)) << "nothing shown for it";
    EXPECT_TRUE(s_sounds.empty());
    EXPECT_TRUE(Logged(L"Blurb: a notice that is no coded text is dropped"));
}

}  // namespace
