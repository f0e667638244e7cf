// The message box: the button rules, closing after a button unless kept
// open or already destroyed, the check box, and the smallest size.
#include "engine/dialog/DlgMsg.h"
#include "engine/frame/FrPrivate.h"
#include "../controls/CtlNotes.h"

namespace {

// Each note reads "<notify id>:<param>", so "8:1" is notification 8 with param 1.
typedef std::vector<std::string> Notes;

// Zero disarms the parent below. Set to 1 it arms it, and each notification handled adds one, so a
// final 2 means exactly one arrived.
uint32_t s_destroyOnNotify = 0;

// A parent that destroys the dialog while handling its notification.
uint32_t DestroyingParent(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && s_destroyOnNotify &&
        ((const FrameNotifyMsg*)param)->notifyId >= FRAME_NOTIFY_EX) {
        // The box dies while its own notification is still being delivered, so the code that sent
        // it returns into a frame that no longer exists.
        FrameDestroy(((const FrameNotifyMsg*)param)->childId);
        ++s_destroyOnNotify;
        return 1;
    }
    return FrameDefProc(hdr, param, result);
}

class DlgMsgTest : public CtlNotesTest {
protected:
    // A parentId of 0 picks the fixture's own parent, whose notes the tests read.
    uint32_t Box(uint32_t styles, uint32_t parentId = 0) {
        uint32_t box = FrameCreate(parentId ? parentId : parent, styles, 0, DlgMsgProc, nullptr, nullptr);
        InputPlace(box, 100, 100, 400, 200);
        return box;
    }
    // Lists child codes in sibling order, which the expected lists must match. Codes 0 and 1 are
    // skipped, as they are not buttons; a check box would show up as 3.
    std::vector<uint32_t> Codes(uint32_t box) {
        std::vector<uint32_t> codes;
        for (uint32_t c = FrameGetRelative(box, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(box, FRAME_REL_NEXT_SIBLING, c))
            if (FrameGetChildCode(c) >= 2)
                codes.push_back(FrameGetChildCode(c));
        return codes;
    }
};

TEST_F(DlgMsgTest, ButtonRulesAndWhatEachButtonNotifies) {
    // Throughout these tests a button's notification id is its code plus 5: code 2 gives 7, 5
    // gives 10, and 6 gives 11.
    struct Case {
        uint32_t              styles;
        std::vector<uint32_t> codes;
        uint32_t              click;
        std::string           note;
    } cases[] = {
        {0, {2}, 2, "7:0"},
        {DLG_MSG_STYLE_BTN_OK, {5}, 5, "10:0"},
        {DLG_MSG_STYLE_BTN_OK | DLG_MSG_STYLE_BTN_CANCEL, {5, 2}, 2, "7:0"},
        {DLG_MSG_STYLE_BTN_YES | DLG_MSG_STYLE_BTN_NO, {6, 4}, 4, "9:0"},
        {DLG_MSG_STYLE_BTN_YES | DLG_MSG_STYLE_BTN_NO | DLG_MSG_STYLE_BTN_CANCEL, {6, 4, 2}, 6, "11:0"},
        {DLG_MSG_STYLE_BTN_YES, {2}, 2, "7:0"},  // yes alone is no pair
    };
    for (const Case& k : cases) {
        uint32_t box = Box(k.styles);
        EXPECT_EQ(k.codes, Codes(box)) << k.styles;
        CtlBtnClick(FrameGetChild(box, k.click));
        // Comparing with a whole list also proves that the click sent nothing besides this one
        // note.
        EXPECT_EQ(Notes{k.note}, NotesTake()) << k.styles;
        EXPECT_FALSE(FrameIsValid(box)) << k.styles;
    }
}

TEST_F(DlgMsgTest, KeepOpenTheCheckBoxAndAParentThatDestroysFirst) {
    uint32_t box = Box(DLG_MSG_STYLE_KEEP_OPEN | DLG_MSG_STYLE_BTN_CHECK);
    CtlBtnClick(FrameGetChild(box, 2));
    EXPECT_EQ(Notes{"7:0"}, NotesTake());
    EXPECT_TRUE(FrameIsValid(box));
    // A kept-open box survives its button, so the test has to destroy it itself.
    FrameDestroy(box);

    box = Box(DLG_MSG_STYLE_BTN_CHECK);
    CtlBtnClick(FrameGetChild(box, 3));
    // The param carries the new state, 1 and then 0. The check box leaves the box open even
    // without the keep-open style.
    EXPECT_EQ(Notes{"8:1"}, NotesTake());
    EXPECT_TRUE(FrameIsValid(box));
    EXPECT_EQ(1u, DlgMsgIsChecked(box));
    CtlBtnClick(FrameGetChild(box, 3));
    EXPECT_EQ(Notes{"8:0"}, NotesTake());
    EXPECT_TRUE(FrameIsValid(box));

    uint32_t destroyer = FrameCreate(0, 0, 0, DestroyingParent, nullptr, nullptr);
    uint32_t other = Box(0, destroyer);
    s_destroyOnNotify = 1;
    CtlBtnClick(FrameGetChild(other, 2));
    // 1 from arming plus 1 for the single notification; a second one after the destroy would make
    // it 3.
    EXPECT_EQ(2u, s_destroyOnNotify);
    EXPECT_FALSE(FrameIsValid(other));
    s_destroyOnNotify = 0;
    FrameDestroy(destroyer);
}

TEST_F(DlgMsgTest, AShortMessageStillMeasuresAtLeast330By130) {
    uint32_t  box = Box(DLG_MSG_STYLE_BTN_OK);
    // The space offered is far above the minimum, so the lower bounds come from the box and not
    // from a tight offer.
    FrameSize size = FrameMeasureSize(box, {1000, 1000});
    EXPECT_LE(330.0f, size.width);
    EXPECT_LE(130.0f, size.height);
}

}  // namespace
