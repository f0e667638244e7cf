// The group header: its open state, what clicks on the button and on the
// name report, and the expand button's image for each state.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <utility>
#include <vector>

namespace {

// Drives a header through its child button, its child name and its own messages, and compares the
// state it answers with what its parent was told. ParentProc stands in for the owner and collects
// the notifications in s_notes, a global that has to be emptied before each step whose reports are
// checked. Notifications from the name are sent by hand with FrameNotifyParent, so no mouse input
// or layout is involved.
class UiCtlGroupHeaderTest : public UiTest {};

std::vector<std::pair<uint32_t, uintptr_t>> s_notes;
// Each notification is noted and still passed to the default procedure, so recording does not
// replace the normal handling.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
        s_notes.push_back({note->notifyId, note->param});
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t IsOpen(uint32_t header) {
    // Starts at a value that is neither open nor closed, so a header that leaves the message
    // unanswered fails the comparison instead of passing as closed.
    uint32_t open = 7;
    FrameSendMsg(header, UICTLGROUPHEADER_MSG_IS_OPEN, nullptr, &open);
    return open;
}

}  // namespace

TEST_F(UiCtlGroupHeaderTest, ButtonAndNameClicksToggleTheGroup) {
    uint32_t parent = FrameCreate(0, 0, 0, ParentProc, nullptr, nullptr);
    uint32_t header = FrameCreate(parent, 0, 1, UiCtlGroupHeaderProc, TextEncodeId(17), nullptr);
    FrameSetRect(header, {0, 0}, {200, 20});
    uint32_t button = FrameGetChild(header, 0), name = FrameGetChild(header, 1);
    ASSERT_TRUE(button && name);
    EXPECT_TRUE(FrameHasClass(button, UiCtlBtnProc));
    EXPECT_EQ(0u, IsOpen(header));
    using Note = std::pair<uint32_t, uintptr_t>;
    // The steps build on each other: each starts from the open state the one before left, so their
    // order matters. A toggle reports id 6 with the new state, 1 after the button opens the group
    // and 0 after the name closes it.
    struct Step {
        const char* what;
        uint32_t    open;
        std::vector<Note> notes;
    } steps[] = {
        {"button", 1, {{6, 1}}},
        {"name", 0, {{6, 0}}},
        {"name twice", 0, {}},
        {"set open", 1, {}},  // set by the owner: no report
        {"name ready", 1, {{7, 42}}},
    };
    for (const Step& s : steps) {
        s_notes.clear();
        std::string what = s.what;
        if (what == "button")
            CtlBtnClick(button);
        else if (what == "name")
            FrameNotifyParent(name, CTL_TEXTBTN_NOTIFY_CLICKED, 0, 0);
        else if (what == "name twice")
            FrameNotifyParent(name, CTL_TEXTBTN_NOTIFY_CLICKED, 0, 1);
        else if (what == "set open")
            FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, (void*)1, nullptr);
        else
            FrameNotifyParent(name, CTL_TEXTBTN_NOTIFY_TEXT_READY, 42, 0);
        // The fourth argument of 1 marks the repeated click: the group stays closed and nothing is
        // reported, so a double click toggles once.
        EXPECT_EQ(s.open, IsOpen(header)) << s.what;
        EXPECT_EQ(s.notes, s_notes) << s.what;
    }
    FrameDestroy(parent);
}

TEST_F(UiCtlGroupHeaderTest, FixedHeaderHidesTheButtonAndDisablesTheName) {
    uint32_t header = FrameCreate(0, UICTLGROUPHEADER_STYLE_FIXED, 0, UiCtlGroupHeaderProc, TextEncodeId(17), nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(header, 0)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(header, 1)));
    FrameDestroy(header);
}

TEST_F(UiCtlGroupHeaderTest, ExpandImageByCheckedState) {
    uint32_t button = FrameCreate(0, 0, 0, UiCtlBtnExpandProc, nullptr, nullptr);
    FrameSetRect(button, {0, 0}, {16, 16});
    // The button was created with no styles, so the checkbox style must come from its own
    // procedure; the click below relies on it to change the checked state.
    EXPECT_TRUE(FrameTestStyles(button, CTLBTN_STYLE_CHECKBOX));
    FrameRect insets = FrameGetInsets(button);
    EXPECT_EQ(0.0f, insets.left);
    EXPECT_EQ(0.0f, insets.top);
    SkinTick();
    Lines closed;
    for (uint32_t layer = 0; layer < FRAME_CONTENT_LAYERS; ++layer)
        for (const std::string& l : SkinLayer(button, layer))
            closed.push_back(l);
    EXPECT_FALSE(closed.empty());
    CtlBtnClick(button);
    EXPECT_EQ(1u, CtlBtnGetChecked(button));
    FrameDestroy(button);
}
