// The item quantity dialog over the item client's own tables: typed counts
// read as decimal, a count above the stack refused, an empty edit disabling
// OK, the spinner's bounds, Max, the stack shrinking or leaving, and the
// confirmation the parent receives.
#include "GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/GmItemSplit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The spinner the dialog is given in these tests: a frame that draws nothing.
uint32_t UiCtlSpinnerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Ids from FRAME_MSG_EX up get 0 and everything below goes to the default procedure, so the
    // dialog can create and message the spinner while the tests send its up and down notifications
    // themselves.
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

namespace {

// The ids that tie the rows of SetUp together: the bag row names INV, and the row that places the
// item names INV, STACK and BACKPACK.
constexpr uint32_t INV = 7, BACKPACK = 30, STACK = 502;

TEST(GmItemSplit, CountsAreReadAsDecimal) {
    // A leading zero does not switch to octal, so "010" is 10 and not 8, and "0x1A" stops at the x
    // with 0. Digits before a letter still count. 99999999999 does not fit in 32 bits and stays at
    // the maximum; cut to 32 bits it would be 1215752191, a believable but wrong count.
    const struct {
        const wchar_t* text;
        uint32_t       count;
    } cases[] = {
        {L"", 0}, {L"12", 12}, {L"010", 10}, {L"007", 7}, {L"0x1A", 0}, {L"7abc", 7}, {L"abc", 0},
        {L"4294967295", 0xffffffffu}, {L"99999999999", 0xffffffffu},
    };
    // The failure text narrows the wide string character by character, which works because the
    // cases are plain ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(c.count, GmItemSplitParseCount(c.text)) << std::string(c.text, c.text + wcslen(c.text));
    EXPECT_EQ(0u, GmItemSplitParseCount(nullptr));
}

// Lives outside the fixture because a frame procedure is a plain function with no test object to
// reach. It therefore outlasts each test, and SetUp empties it.
std::vector<FrameNotifyMsg> s_notified;
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
    // The message id is tested first, since param is a FrameNotifyMsg only for a notification. 107
    // is the child code the tests create the dialog under; change one and the other must follow,
    // or confirmations go unrecorded.
    if (hdr->msgId == FRAME_MSG_NOTIFY && note->childCode == 107 && note->notifyId == GM_ITEM_SPLIT_NOTIFY_OK) {
        s_notified.push_back(*note);
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

template <typename T>
void Row(const T& row) {
    // Each kind of row is a struct of its own that starts with its message code, so the address of
    // the struct is all the dispatcher is given.
    ItemCliDispatchRow(&row, nullptr);
}
// With the default code this introduces the stack; with ITEM_MSG_CHANGED the same fields restate
// it with another quantity, which is how a test shrinks it.
void Stack(uint32_t quantity, uint32_t code = ITEM_MSG_RECORD) {
    Row(ItemMsgRecord{code, STACK, 0, 21, 0, 0, quantity, ITEM_ELEMENT_NONE, 0, 0});
}

// Runs the real dialog against the real item client. Rows go into the client, its broadcast
// procedure passes them on to the frames, and the dialog answers its parent, whose procedure fills
// s_notified. Tests act through the dialog's children and read back the edit's text.
class GmItemSplitTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        ItemCliReset();
        // Without this bridge the client's changes would not reach the frames, and the open dialog
        // would not hear that its stack shrank or left.
        ItemCliSetBroadcastProc([](uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); });
        // The rows build from the outside in: the inventory, a bag in it, the stack's record, then
        // the stack's place in the bag. The last names all three ids, so it comes after them.
        Row(ItemMsgInventory{ITEM_MSG_INVENTORY, 40, INV, 1});
        Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 0, BACKPACK, 20, 0});
        Stack(20);
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, STACK, BACKPACK, 2});
        s_notified.clear();
        m_parent = FrameCreate(0, 0, 1, ParentProc, nullptr, nullptr);
        const GmItemSplitCreate create = {STACK, TextEncodeId(100), TextEncodeId(101)};
        m_dialog = FrameCreate(m_parent, 0, 107, GmItemSplitProc, &create, L"SplitToBag");
        // A fatal failure here makes gtest skip the test body, so no test runs on a dialog that
        // was not created; TearDown still runs.
        ASSERT_TRUE(FrameIsValid(m_dialog));
    }
    void TearDown() override {
        // Only the parent is destroyed, because the dialog is its child and several tests have
        // already closed it. The broadcast procedure is cleared before the reset so that the reset
        // cannot broadcast to frames.
        FrameDestroy(m_parent);
        ItemCliSetBroadcastProc(nullptr);
        ItemCliReset();
        GmViewFrameTest::TearDown();
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_dialog, code); }
    std::wstring Shown() const {
        wchar_t text[16] = {};
        CtlEditGetText(Child(GM_ITEM_SPLIT_CHILD_EDIT), 16, text);
        return text;
    }
    // The text is set and the change then reported by hand, as the edit would after a keystroke;
    // the dialog reads the count on that notification.
    void Type(const wchar_t* text) {
        CtlEditSetText(Child(GM_ITEM_SPLIT_CHILD_EDIT), text);
        FrameNotifyParent(Child(GM_ITEM_SPLIT_CHILD_EDIT), CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    // The default suits the buttons. The spinner reports its own ids, so its presses pass
    // GM_ITEM_SPLIT_SPIN_UP or GM_ITEM_SPLIT_SPIN_DOWN.
    void Press(uint32_t code, uint32_t notifyId = CTLBTN_NOTIFY_CLICKED) {
        FrameNotifyParent(Child(code), notifyId, 0, 0);
    }
    bool OkEnabled() const { return FrameIsEnabled(Child(GM_ITEM_SPLIT_CHILD_OK)) != 0; }

    uint32_t m_parent = 0, m_dialog = 0;
};

TEST_F(GmItemSplitTest, TypedCountsSpinnerAndMax) {
    EXPECT_EQ(L"1", Shown());
    EXPECT_TRUE(OkEnabled());
    // The count 10 fits the stack of 20 and is written back to the edit, so the leading zero
    // disappears.
    Type(L"010");
    EXPECT_EQ(L"10", Shown());
    Type(L"25");                      // above the stack: the count stays
    EXPECT_EQ(L"10", Shown());
    Type(L"");
    EXPECT_EQ(L"", Shown());
    EXPECT_FALSE(OkEnabled());
    Press(GM_ITEM_SPLIT_CHILD_SPIN, GM_ITEM_SPLIT_SPIN_DOWN);   // not below 1
    EXPECT_EQ(L"", Shown());
    // An empty edit stands for a count of 0, so one step up gives 1 and OK is enabled again.
    Press(GM_ITEM_SPLIT_CHILD_SPIN, GM_ITEM_SPLIT_SPIN_UP);
    EXPECT_EQ(L"1", Shown());
    EXPECT_TRUE(OkEnabled());
    Press(GM_ITEM_SPLIT_CHILD_MAX);
    EXPECT_EQ(L"20", Shown());
    Press(GM_ITEM_SPLIT_CHILD_SPIN, GM_ITEM_SPLIT_SPIN_UP);     // not above the stack
    EXPECT_EQ(L"20", Shown());

    // The count stood at 20 after Max, so the new quantity of 12 forces it down; a count already
    // within 12 would not show this.
    Stack(12, ITEM_MSG_CHANGED);   // the stack shrinks: the count follows
    EXPECT_EQ(L"12", Shown());

    // The two words are only kept for the caller: they come back in the same order and do not
    // touch the count. The array read starts at zero, so a message that wrote nothing would fail.
    const uint32_t place[2] = {4, 3};
    FrameSendMsg(m_dialog, GM_ITEM_SPLIT_SET_PLACE, (void*)place, nullptr);
    uint32_t read[2] = {};
    FrameSendMsg(m_dialog, GM_ITEM_SPLIT_GET_PLACE, nullptr, read);
    EXPECT_EQ(4u, read[0]);
    EXPECT_EQ(3u, read[1]);

    Press(GM_ITEM_SPLIT_CHILD_OK);
    // Fatal, because the lines below index the first entry. The notification carries the item's id
    // in param and the count in data, and the dialog closes itself after sending it.
    ASSERT_EQ(1u, s_notified.size());
    EXPECT_EQ((uint32_t)GM_ITEM_SPLIT_NOTIFY_OK, s_notified[0].notifyId);
    EXPECT_EQ(STACK, (uint32_t)s_notified[0].param);
    EXPECT_EQ(12u, (uint32_t)s_notified[0].data);
    EXPECT_FALSE(FrameIsValid(m_dialog));
}

TEST_F(GmItemSplitTest, CancelAndTheStackLeavingCloseWithoutAnAnswer) {
    Press(GM_ITEM_SPLIT_CHILD_CANCEL);
    EXPECT_FALSE(FrameIsValid(m_dialog));
    // The parent outlives the cancelled dialog, so a second one can be created under the same
    // code. The check at the end that nothing was notified then covers both ways of closing.
    const GmItemSplitCreate create = {STACK, TextEncodeId(100), TextEncodeId(101)};
    m_dialog = FrameCreate(m_parent, 0, 107, GmItemSplitProc, &create, L"SplitToBag");
    ASSERT_TRUE(FrameIsValid(m_dialog));
    Row(ItemMsgItemOut{ITEM_MSG_ITEM_OUT, INV, STACK});
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_TRUE(s_notified.empty());
}

}  // namespace
