// The drop menu: opening asks for entries, a choice reports its value, a
// list that closed itself keeps the next click in the same update from
// reopening it, and the separator's and toggle's shapes.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

class UiCtlDropMenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_notes.clear();
        parent = FrameCreate(0, 0, 0, ParentProc, nullptr, nullptr);
        UiCtlDropMenuCreate create = {nullptr, (const void*)(uintptr_t)3};
        menu   = FrameCreate(parent, 0, 1, UiCtlDropMenuProc, &create, nullptr);
        FrameSetRect(menu, {0, 100}, {24, 24});
        button = FrameGetChild(menu, UICTLDROPMENU_CHILD_BUTTON);
    }
    void Click() {
        FrameMouseMsg mouse = {0, 0, 5, 5, 1, 1, 0};
        FrameMsgDispatch(FrameLookup(button), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    }
    // The update broadcast between two user actions.
    void Update() { FrameMsgDispatch(FrameLookup(menu), FRAME_MSG_UPDATE, nullptr, nullptr); }
    uint32_t List() const { return FrameGetChild(menu, UICTLDROPMENU_CHILD_ENTRIES); }

    static std::vector<std::pair<uint32_t, uintptr_t>> s_notes;
    static uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
        if (hdr->msgId == FRAME_MSG_NOTIFY) {
            const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
            if (note->notifyId >= FRAME_NOTIFY_EX)
                s_notes.push_back({note->notifyId, note->param});
        }
        return FrameDefProc(hdr, param, result);
    }
    uint32_t parent = 0, menu = 0, button = 0;
};
std::vector<std::pair<uint32_t, uintptr_t>> UiCtlDropMenuTest::s_notes;
using Notes = std::vector<std::pair<uint32_t, uintptr_t>>;

}  // namespace

TEST_F(UiCtlDropMenuTest, OpeningAsksForEntriesAndAChoiceReportsItsValue) {
    ASSERT_TRUE(button);
    EXPECT_TRUE(FrameHasClass(button, UiCtlMenuToggleProc));
    uint32_t got = 0;
    FrameSendMsg(menu, UICTLDROPMENU_MSG_GET_BUTTON, nullptr, &got);
    EXPECT_EQ(button, got);
    Click();
    ASSERT_TRUE(List());
    EXPECT_TRUE(FrameHasClass(List(), UiCtlTipProc));
    EXPECT_EQ((Notes{{6, 0}}), s_notes);
    UiCtlDropMenuEntryAdd first = {42, {nullptr, nullptr, nullptr, TextEncodeId(17)}};
    UiCtlDropMenuEntryAdd off   = {43, {nullptr, nullptr, nullptr, nullptr}};
    FrameSendMsg(menu, UICTLDROPMENU_MSG_ADD_ENTRY, &first, nullptr);
    FrameSendMsg(menu, UICTLDROPMENU_MSG_ADD_DISABLED_ENTRY, &off, nullptr);
    FrameSendMsg(menu, UICTLDROPMENU_MSG_ADD_SEPARATOR, nullptr, nullptr);
    std::vector<uint32_t> items;
    for (uint32_t code = 1; code < 1000 && items.size() < 3; ++code)
        if (uint32_t item = FrameGetChild(List(), code))
            items.push_back(item);
    ASSERT_EQ(3u, items.size());
    EXPECT_TRUE(FrameHasClass(items[0], UiCtlDropMenuEntryProc));
    EXPECT_TRUE(FrameIsEnabled(items[0]));
    EXPECT_FALSE(FrameIsEnabled(items[1]));
    EXPECT_TRUE(FrameHasClass(items[2], UiCtlSeparatorProc));
    // Entry text colours: enabled, and disabled.
    ASSERT_TRUE(FrameGetChild(items[0], 1));
    EXPECT_EQ(0xFFF0F0F0u, CtlTextGetColor(FrameGetChild(items[0], 1)));
    FrameEnable(items[0], 0);
    EXPECT_EQ(0xFFA0A0A0u, CtlTextGetColor(FrameGetChild(items[0], 1)));
    FrameEnable(items[0], 1);
    EXPECT_FALSE(FrameGetChild(items[1], 1));  // no text given
    s_notes.clear();
    FrameMouseMsg up = {0, 0, 5, 5, 1, 0, 0};
    FrameMsgDispatch(FrameLookup(items[0]), FRAME_MSG_MOUSE_UP, &up, nullptr);
    EXPECT_FALSE(List());
    EXPECT_EQ((Notes{{7, 42}}), s_notes);
}

TEST_F(UiCtlDropMenuTest, ClosingClickDisableAndTheSelfClosedLatch) {
    // The toggle closes an open list and reports no choice.
    Click();
    ASSERT_TRUE(List());
    s_notes.clear();
    Click();
    EXPECT_FALSE(List());
    EXPECT_EQ(Notes{}, s_notes);
    Update();
    // Disabling closes the list and the button.
    Click();
    ASSERT_TRUE(List());
    FrameEnable(menu, 0);
    EXPECT_FALSE(List());
    EXPECT_FALSE(FrameIsEnabled(button));
    FrameEnable(menu, 1);
    Update();
    // The list closes itself (a click outside it); a click on the toggle in
    // the same update leaves the menu closed, the next update frees it.
    Click();  // the toggle back to closed (it was left open)
    Click();
    ASSERT_TRUE(List());
    FrameDestroy(List());
    EXPECT_EQ(1u, FrameGetUserValue(button));
    Click();
    EXPECT_FALSE(List());
    Update();
    EXPECT_EQ(0u, FrameGetUserValue(button));
    Click();
    EXPECT_TRUE(List());
}

TEST_F(UiCtlDropMenuTest, SeparatorAndToggleShapes) {
    const float s = FrameGetScale();
    struct Case {
        uint32_t  styles;
        FrameSize size;
        FrameRect insets;
    } cases[] = {
        {0, {300, 8 * s}, {0, 3 * s, 0, 4 * s}},  // thickness s plus the insets
        {UICTLSEPARATOR_STYLE_VERTICAL, {7 * s, 300}, {3 * s, 0, 3 * s, 0}},
        {UICTLSEPARATOR_STYLE_WIDE, {300, 12 * s}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint32_t id = FrameCreate(0, c.styles, 0, UiCtlSeparatorProc, nullptr, nullptr);
        FrameSize size = FrameMeasureSize(id, {300, 300});
        EXPECT_EQ(c.size.width, size.width) << c.styles;
        EXPECT_EQ(c.size.height, size.height) << c.styles;
        FrameRect insets = FrameGetInsets(id);
        EXPECT_EQ((std::vector<float>{c.insets.left, c.insets.bottom, c.insets.right, c.insets.top}),
                  (std::vector<float>{insets.left, insets.bottom, insets.right, insets.top}))
            << c.styles;
        FrameDestroy(id);
    }
    EXPECT_EQ(24.0f, FrameMeasureSize(button, {100, 50}).width);
    EXPECT_EQ(10.0f, FrameMeasureSize(button, {10, 50}).height);
}

TEST_F(UiCtlDropMenuTest, VerticalSeparatorIsLaidOutLyingAndStoodUp) {
    const float s  = FrameGetScale();
    uint32_t    id = FrameCreate(0, UICTLSEPARATOR_STYLE_VERTICAL, 0, UiCtlSeparatorProc, nullptr, nullptr);
    FrameSetRect(id, {10, 20}, {7 * s, 300});
    GrTakeLog();
    SkinTick();
    // The paint record's client rectangle {0, 0, 7s, 300} laid out lying
    // as {0, 0, 300, 7s}, then turned: (x, y) goes to (7s - y, x), so the
    // line runs up the frame.
    char lying[64];
    snprintf(lying, sizeof(lying), "art 143760 [0,0,300,%g]", 7 * s);
    EXPECT_EQ(Lines{lying}, SkinLayer(id, 0));
    char turn[96];
    snprintf(turn, sizeof(turn), "Multiply(2,0,-1,0,%g,1,0,0,0,0,0,1,0)", 7 * s);
    EXPECT_EQ(Lines{turn}, GrTakeLog({"Multiply("}));

    // A horizontal one is drawn where it lies.
    uint32_t flat = FrameCreate(0, 0, 0, UiCtlSeparatorProc, nullptr, nullptr);
    FrameSetRect(flat, {10, 20}, {300, 8 * s});
    SkinTick();
    EXPECT_EQ(Lines{}, GrTakeLog({"Multiply("}));
    EXPECT_EQ(1u, SkinLayer(flat, 0).size());
}

TEST_F(UiCtlDropMenuTest, EntryIsLitWhileUnderTheMouse) {
    static const UiCtlDropMenuEntryParam entry = {};
    uint32_t id = FrameCreate(0, 0, 0, UiCtlDropMenuEntryProc, &entry, nullptr);
    FrameSetRect(id, {0, 0}, {100, 20});
    SkinTick();
    EXPECT_EQ(Lines{}, SkinLayer(id, 0));
    // The mouse arrives as the frame system tells it: state, then message.
    FrameStateChange(FrameLookup(id), FRAME_STATE_MOUSE_FOCUS, 0, 0);
    FrameMsgDispatch(FrameLookup(id), FRAME_MSG_MOUSE_FOCUS, (void*)(uintptr_t)1, nullptr);
    SkinTick();
    // The paint record's client rectangle (the whole entry) grown by 2: the
    // hover art.
    EXPECT_EQ(Lines{"art 122681 [-2,-2,102,22]"}, SkinLayer(id, 0));
    FrameStateChange(FrameLookup(id), 0, FRAME_STATE_MOUSE_FOCUS, 0);
    FrameMsgDispatch(FrameLookup(id), FRAME_MSG_MOUSE_FOCUS, (void*)(uintptr_t)0, nullptr);
    SkinTick();
    EXPECT_EQ(Lines{}, SkinLayer(id, 0));
}

TEST_F(UiCtlDropMenuTest, BulletOnAndOffImages) {
    uint32_t bullet = FrameCreate(0, 0, 0, UiCtlBulletProc, nullptr, nullptr);
    EXPECT_TRUE(FrameHasClass(bullet, CtlImageListProc));
    EXPECT_TRUE(CtlImageListGetImage(bullet).imageList);
    for (uint32_t on : {0u, 1u, 0u}) {
        FrameSendMsg(bullet, UICTLBULLET_MSG_SET_ON, (void*)(uintptr_t)on, nullptr);
        EXPECT_EQ(on ? 0 : 1, CtlImageListGetIndex(bullet)) << on;
    }
    EXPECT_EQ(12.0f, FrameMeasureSize(bullet, {100, 100}).width);  // 10 and the right inset
    FrameDestroy(bullet);
}

namespace {
uint32_t PlainProc(const FrameMsgHdr* hdr, void* param, void* result) { return FrameDefProc(hdr, param, result); }
}  // namespace

TEST_F(UiCtlDropMenuTest, ShyTextFadesWhileTheMouseIsOverItsSibling) {
    uint32_t box     = FrameCreate(0, 0, 0, PlainProc, nullptr, nullptr);
    uint32_t sibling = FrameCreate(box, 0, 5, PlainProc, nullptr, nullptr);
    uint32_t inner   = FrameCreate(sibling, 0, 1, PlainProc, nullptr, nullptr);
    uint32_t other   = FrameCreate(box, 0, 7, PlainProc, nullptr, nullptr);
    uint32_t shy     = FrameCreate(box, 0, 6, UiCtlTextShyProc, nullptr, nullptr);
    auto focus = [&](uint32_t newFocus, uint32_t oldFocus) {
        FrameMouseFocusMsg msg = {newFocus, oldFocus};
        FrameMsgDispatch(FrameLookup(shy), FRAME_MSG_MOUSE_FOCUS_CHANGED, &msg, nullptr);
    };
    // No sibling watched yet: nothing fades.
    focus(sibling, other);
    FrameContentUpdate(1);
    EXPECT_FLOAT_EQ(1, FrameGetOpacity(shy));
    FrameSendMsg(shy, UICTLTEXTSHY_MSG_WATCH, (void*)(uintptr_t)5, nullptr);
    focus(inner, other);  // into a frame inside the sibling
    FrameContentUpdate(0.2f);
    EXPECT_FLOAT_EQ(0.2f, FrameGetOpacity(shy));
    focus(sibling, inner);  // still inside: no change
    FrameContentUpdate(0.3f);
    EXPECT_FLOAT_EQ(0.2f, FrameGetOpacity(shy));
    focus(other, sibling);
    FrameContentUpdate(0.3f);
    EXPECT_FLOAT_EQ(0.6f, FrameGetOpacity(shy));
    FrameContentUpdate(0.3f);
    EXPECT_FLOAT_EQ(1, FrameGetOpacity(shy));
    // A code naming no sibling never fades.
    FrameSendMsg(shy, UICTLTEXTSHY_MSG_WATCH, (void*)(uintptr_t)9, nullptr);
    focus(sibling, other);
    FrameContentUpdate(1);
    EXPECT_FLOAT_EQ(1, FrameGetOpacity(shy));
    FrameDestroy(box);
}

namespace {

// A parent that adds one entry whenever its menu asks for its entries.
uint32_t FillingParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
    if (hdr->msgId == FRAME_MSG_NOTIFY && note->notifyId == UICTLDROPMENU_NOTIFY_FILL) {
        UiCtlDropMenuEntryAdd entry = {7, {nullptr, nullptr, nullptr, TextEncodeId(17)}};
        FrameSendMsg(note->childId, UICTLDROPMENU_MSG_ADD_ENTRY, &entry, nullptr);
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t Entries(uint32_t list) {
    uint32_t count = 0;
    for (uint32_t code = 1; list && code < 1000; ++code)
        count += FrameGetChild(list, code) ? 1 : 0;
    return count;
}

}  // namespace

// A closed menu has no list to fill: a refill waits for the next opening
// rather than asking its parent to add entries to nothing.
TEST_F(UiCtlDropMenuTest, ARefillFillsAnOpenListAndLeavesAClosedMenuAlone) {
    uint32_t filling = FrameCreate(0, 0, 2, FillingParentProc, nullptr, nullptr);
    UiCtlDropMenuCreate create = {nullptr, nullptr};
    uint32_t            own    = FrameCreate(filling, 0, 1, UiCtlDropMenuProc, &create, nullptr);
    FrameSendMsg(own, UICTLDROPMENU_MSG_REFILL, nullptr, nullptr);
    EXPECT_FALSE(FrameGetChild(own, UICTLDROPMENU_CHILD_ENTRIES));
    FrameMouseMsg mouse = {0, 0, 5, 5, 1, 1, 0};
    FrameMsgDispatch(FrameLookup(FrameGetChild(own, UICTLDROPMENU_CHILD_BUTTON)), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    uint32_t list = FrameGetChild(own, UICTLDROPMENU_CHILD_ENTRIES);
    ASSERT_TRUE(list);
    EXPECT_EQ(1u, Entries(list));
    FrameSendMsg(own, UICTLDROPMENU_MSG_REFILL, nullptr, nullptr);
    EXPECT_EQ(1u, Entries(list)) << "cleared and filled again";
    FrameDestroy(filling);

    // The recording parent hears nothing of a closed menu's refill.
    FrameSendMsg(menu, UICTLDROPMENU_MSG_REFILL, nullptr, nullptr);
    EXPECT_TRUE(s_notes.empty());
}

namespace {

std::vector<std::pair<uint32_t, uint32_t>> s_parts;   // {kind, value} of each part drawn

// Draws the backgrounds itself; the other parts keep the toggle's colours.
uint32_t RecordingImageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_ADD_RECT && param) {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        s_parts.push_back({add->kind, add->value});
        if (add->kind == UICTLMENUTOGGLE_PART_OPEN_BACKGROUND || add->kind == UICTLMENUTOGGLE_PART_CLOSED_BACKGROUND)
            return 1;
    }
    return FrameDefProc(hdr, param, result);
}

}  // namespace

// The image procedure is added to the button once and sees every part the
// toggle paints, open and closed, with the button's value.
TEST_F(UiCtlDropMenuTest, AnImageProcedureDrawsTheButtonsParts) {
    s_parts.clear();
    FrameSendMsg(menu, UICTLDROPMENU_MSG_SET_IMAGE_PROC, (void*)RecordingImageProc, nullptr);
    FrameSendMsg(menu, UICTLDROPMENU_MSG_SET_IMAGE_PROC, (void*)UiCtlTipProc, nullptr);
    EXPECT_TRUE(FrameHasClass(button, RecordingImageProc));
    EXPECT_TRUE(FrameHasClass(button, UiCtlMenuToggleProc));
    EXPECT_FALSE(FrameHasClass(button, UiCtlTipProc)) << "one image procedure a menu";
    auto paint = [&] {
        s_parts.clear();
        FramePaintMsg msg = {0x7, {0, 0, 24, 24}, {0, 0, 24, 24}};
        FrameMsgDispatch(FrameLookup(button), FRAME_MSG_PAINT, &msg, nullptr);
        return s_parts;
    };
    using Parts = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ((Parts{{UICTLMENUTOGGLE_PART_CLOSED_BACKGROUND, 0}, {UICTLMENUTOGGLE_PART_CLOSED_ICON, 3}}), paint());
    FrameSendMsg(button, UICTLMENUTOGGLE_MSG_SET_HOVER, (void*)1, nullptr);
    EXPECT_EQ((Parts{{UICTLMENUTOGGLE_PART_CLOSED_BACKGROUND, 0},
                     {UICTLMENUTOGGLE_PART_CLOSED_ICON, 3},
                     {UICTLMENUTOGGLE_PART_HIGHLIGHT, 0}}),
              paint());
    Click();
    EXPECT_EQ((Parts{{UICTLMENUTOGGLE_PART_OPEN_BACKGROUND, 0}, {UICTLMENUTOGGLE_PART_OPEN_ICON, 3}}), paint());
}
