// The count-down box: counts once a second from the start and answers at 0.
#include "../UiTestSupport.h"

#include "engine/text/Text.h"
#include "sk/ui/dialog/DlgTimeout.h"

#include <string>

namespace {

// Steps the box through simulated timer ticks and checks when it counts, answers and goes away.
// MakeBox creates an opener that records notifications in s_notes and the box as its child; each
// test clears s_notes first, because it outlives a test.
class DlgTimeoutTest : public UiTest {};

std::vector<std::string> s_notes;

uint32_t MakeBox(uint32_t* parentOut) {
    uint32_t parent = TestCreate(0, "opener");
    TestOn("opener", FRAME_MSG_NOTIFY, [](const FrameMsgHdr*, void* param, void*) {
        const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
        // Ids below FRAME_NOTIFY_EX are left out, so the exact comparison with s_notes sees
        // nothing else.
        if (note->notifyId >= FRAME_NOTIFY_EX)
            s_notes.push_back("notify " + std::to_string(note->notifyId));
        return 0u;
    });
    std::wstring question = TextEncodeId(17);
    const wchar_t* coded = question.c_str();
    uint32_t box = FrameCreate(parent, 0, 5, DlgTimeoutProc, coded, nullptr);
    *parentOut = parent;
    return box;
}

}  // namespace

TEST_F(DlgTimeoutTest, CountsDownOnceASecondAndAnswersOnceAtZero) {
    s_notes.clear();
    uint32_t parent;
    uint32_t box = MakeBox(&parent);
    EXPECT_TRUE(FrameTestStyles(box, DLG_TIMEOUT_STYLES) == DLG_TIMEOUT_STYLES);
    UiTakeCalls();
    DlgTimeoutStart(box, 3);
    FrameTimerTick(0);
    // 3 at once, then 2 and 1 a second apart, then the answer.
    EXPECT_EQ(1u, UiTakeCalls({"DlgMsgProc 72"}).size());
    // Time now stands at 0.5. The loop takes it to 1.5 and 2.5, crossing one whole second per
    // round, and the last 1.0 crosses 3, where the answer falls due.
    FrameTimerTick(0.5f);
    EXPECT_EQ(0u, UiTakeCalls({"DlgMsgProc 72"}).size());
    for (int second = 0; second < 2; ++second) {
        FrameTimerTick(0.5f);
        FrameTimerTick(0.5f);
        EXPECT_EQ(1u, UiTakeCalls({"DlgMsgProc 72"}).size()) << second;
        EXPECT_TRUE(FrameIsValid(box));
    }
    EXPECT_TRUE(s_notes.empty());
    FrameTimerTick(1.0f);
    EXPECT_EQ(std::vector<std::string>{"notify 9"}, s_notes);
    EXPECT_FALSE(FrameIsValid(box));
    // The box is gone by now, so more time must not bring a second answer.
    FrameTimerTick(5.0f);
    EXPECT_EQ(1u, s_notes.size());
}

TEST_F(DlgTimeoutTest, AnsweredFirstNeverNotifies) {
    s_notes.clear();
    uint32_t parent;
    uint32_t box = MakeBox(&parent);
    DlgTimeoutStart(box, 2);
    FrameTimerTick(0);
    FrameDestroy(box);  // the opener closes it when a button answers
    FrameTimerTick(5.0f);
    EXPECT_TRUE(s_notes.empty());
}
