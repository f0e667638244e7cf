// The credits control: categories by chapter, the roll's speed and its end,
// and the window's chapter list.
#include "UiCtlSkinSupport.h"

#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlFrameList.h"
#include "sk/const/Const.h"
#include "sk/ui/game/controls/GmCredits.h"

namespace {

// Runs the credits control on a clock the tests move and on made-up content, so heights and end
// times can be worked out exactly. ConstCreditsEnum and CreditsCategoryProc take the place of the
// game's records and category frames, giving three, two or no categories of twenty units. Tests
// send a chapter to the control, let SkinTick lay it out, then advance time with Tick or pick a
// chapter from the window's list.
uint32_t s_now;
uint32_t Clock() { return s_now; }
const uint32_t s_records[3] = {1, 2, 3};

class GmCreditsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_now = 1000;
        GmCreditsSetClockForTest(Clock);
    }
    void TearDown() override {
        GmCreditsSetClockForTest(nullptr);
        UiTest::TearDown();
    }
    static void Tick(uint32_t frame, uint32_t ms) {
        // The clock and the frame's time message advance together, so the control sees the same
        // step from either source.
        s_now += ms;
        FrameTimeMsg tick = {ms / 1000.0f, ms / 1000.0f};
        FrameMsgDispatch(FrameLookup(frame), FRAME_MSG_TIME, &tick, nullptr);
    }
};

}  // namespace

// Chapter 1 has three categories, chapter 2 two, the others none.
const void* ConstCreditsEnum(uint32_t chapter, uint32_t* cursor) {
    // The cursor is both position and state: it moves on with every record returned and stays at
    // the count once null is returned.
    uint32_t count = chapter == 1 ? 3 : chapter == 2 ? 2 : 0;
    return *cursor < count ? &s_records[(*cursor)++] : nullptr;
}

// A category twenty units high.
uint32_t CreditsCategoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Answers only when a wanted size is asked for; other measure messages go to the default proc.
    if (hdr->msgId == FRAME_MSG_MEASURE && param && ((FrameMeasureMsg*)param)->wanted) {
        *((FrameMeasureMsg*)param)->wanted = {50, 20};
        return 0;
    }
    return FrameDefProc(hdr, param, result);
}

TEST_F(GmCreditsTest, RollMovesSixteenUnitsASecondAndEndsWhenOut) {
    // The roll fills its parent; it ends after (its height + the list's) / 16 s.
    struct Case {
        uint32_t chapter;
        float    listHeight;
    } cases[] = {{1, 60}, {3, 0}};
    // Chapter 1 gives 3 * 20 = 60 units. Chapter 3 is empty, and its roll still has to cross the
    // frame's height before it ends.
    for (const Case& c : cases) {
        uint32_t roll = FrameCreate(0, 128, 2, GmCreditsProc, nullptr, nullptr);
        FrameSendMsg(roll, GMCREDITS_MSG_SHOW_CHAPTER, (void*)(uintptr_t)c.chapter, nullptr);
        SkinTick();
        FrameRect list = FrameGetRect(FrameGetChild(roll, GMCREDITS_CHILD_LIST));
        EXPECT_EQ(c.listHeight, list.top - list.bottom) << c.chapter;
        EXPECT_EQ(0.0f, list.top) << "starts below the frame's bottom edge";
        FrameRect frame = FrameGetRect(roll);
        // At 16 units a second the 60 units of chapter 1 add 3750 ms to the time the frame's own
        // height takes.
        uint32_t  endMs = (uint32_t)((frame.top - frame.bottom + c.listHeight) / GMCREDITS_ROLL_SPEED * 1000);
        // Stops 100 ms before the end; the next tick goes 100 ms past it.
        Tick(roll, endMs - 100);
        ASSERT_TRUE(FrameIsValid(roll)) << c.chapter;
        Tick(roll, 200);
        EXPECT_FALSE(FrameIsValid(roll)) << c.chapter;
    }
    // One long pause may end the roll at once.
    uint32_t roll = FrameCreate(0, 128, 2, GmCreditsProc, nullptr, nullptr);
    FrameSendMsg(roll, GMCREDITS_MSG_SHOW_CHAPTER, (void*)(uintptr_t)2, nullptr);
    SkinTick();
    // A minute is worth 960 units of travel in a single step.
    Tick(roll, 60000);
    EXPECT_FALSE(FrameIsValid(roll));
}

TEST_F(GmCreditsTest, WindowChapterListReplacesTheCategories) {
    uint32_t window = FrameCreate(0, GMCREDITS_STYLE_WINDOW, 3, GmCreditsProc, nullptr, nullptr);
    uint32_t chapters = FrameGetChild(window, GMCREDITS_CHILD_CHAPTERS);
    ASSERT_TRUE(chapters);
    // Chapters without categories are listed too.
    EXPECT_EQ(5u, CtlDropListGetCount(chapters));
    FrameSendMsg(window, GMCREDITS_MSG_SHOW_CHAPTER, (void*)(uintptr_t)1, nullptr);
    // The list counts from 0, so chapter 1 is entry 0.
    EXPECT_EQ(0u, CtlDropListGetSelection(chapters));
    uint32_t page = 0;
    FrameSendMsg(FrameGetChild(window, GMCREDITS_CHILD_LIST), 0x7ffffffc, nullptr, &page);
    ASSERT_TRUE(page);
    // Index 2 is the third category, which chapter 1 alone has.
    EXPECT_TRUE(CtlFrameListGetItemFrameId(page, 2));
    CtlDropListSelect(chapters, 1);
    // The test notifies the window itself after selecting. The same page is asked again
    // afterwards, so the new chapter's categories must have replaced the old ones inside it.
    FrameNotifyParent(chapters, CTL_DROPLIST_NOTIFY_SELECTION, 1, 0);
    EXPECT_TRUE(CtlFrameListGetItemFrameId(page, 1));
    EXPECT_FALSE(CtlFrameListGetItemFrameId(page, 2)) << "chapter 2 has two categories";
    FrameDestroy(window);
}
