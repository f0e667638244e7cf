// The stat control: its value texts by sign, its insets and its measure.
#include "../UiCtlSkinSupport.h"

#include "base/rtl/Array.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlStat.h"
#include "tests/engine/controls/CtlTextRead.h"

#include <string>

namespace {
// Creates the stat control and reaches its name and value through their child ids, then compares
// texts, insets and measured sizes. Numbers and the name go in as messages to the parent and are
// read back from the children. In the width test the texts are set on the children directly, with
// a SkinTick before measuring.
class UiCtlStatControlTest : public UiTest {};

}  // namespace

TEST_F(UiCtlStatControlTest, NumberPicksTheTextBySign) {
    uint32_t stat = FrameCreate(0, 0, 0, UiCtlStatProc, nullptr, nullptr);
    uint32_t value = FrameGetChild(stat, UICTLSTAT_CHILD_VALUE);
    ASSERT_TRUE(value && FrameGetChild(stat, UICTLSTAT_CHILD_NAME));
    struct Case {
        int32_t  n;
        uint32_t text, shown;
    } cases[] = {{-15, 5, 15}, {0, 4, 0}, {72, 4, 72}, {INT32_MIN, 5, 0x80000000u}};
    // A negative number takes text 5 and shows its magnitude, so -15 gives text 5 with 15; zero
    // counts as positive and takes text 4. The magnitude of INT32_MIN is 2147483648, which does
    // not fit an int32_t, hence the unsigned 0x80000000.
    for (const Case& c : cases) {
        // The number itself travels in the pointer argument, widened with its sign; it is not an
        // address.
        FrameSendMsg(stat, UICTLSTAT_MSG_SET_NUMBER, (void*)(intptr_t)c.n, nullptr);
        EXPECT_EQ(std::wstring(TextEncode(c.text, {TextParam(TEXT_PARAM_NUM1, c.shown)})), CtlTestCodedText(value))
            << c.n;
    }
    FrameSendMsg(stat, UICTLSTAT_MSG_SET_NAME, (void*)TextEncodeId(17), nullptr);
    EXPECT_EQ(std::wstring(TextEncodeId(17)), CtlTestCodedText(FrameGetChild(stat, UICTLSTAT_CHILD_NAME)));
    FrameRect insets = FrameGetInsets(stat);
    EXPECT_EQ(0.0f, insets.left);
    EXPECT_EQ(2.0f, insets.bottom);
    EXPECT_EQ(2.0f, insets.top);
}

TEST_F(UiCtlStatControlTest, ValueIsAtLeast23WideAndKeepsFiveFromTheName) {
    uint32_t stat  = FrameCreate(0, 0, 0, UiCtlStatProc, nullptr, nullptr);
    uint32_t value = FrameGetChild(stat, UICTLSTAT_CHILD_VALUE);
    uint32_t name  = FrameGetChild(stat, UICTLSTAT_CHILD_NAME);
    // An empty value is still 23 wide.
    EXPECT_LE(UICTLSTAT_VALUE_MIN_WIDTH, FrameMeasureSize(value, {500, 100}).width);
    CtlTextSetText(name, L"Strength");
    CtlTextSetText(value, L"1");
    SkinTick();
    float nameWidth  = FrameMeasureSize(name, {500, 100}).width;
    float valueWidth = FrameMeasureSize(value, {500, 100}).width;
    EXPECT_LE(UICTLSTAT_VALUE_MIN_WIDTH, valueWidth);
    FrameSize whole = FrameMeasureSize(stat, {500, 100});
    // All three measures are taken from the same 500 by 100 offer, so the whole can be compared
    // with name plus value plus the gap of 5.
    EXPECT_EQ(nameWidth + valueWidth + 5, whole.width);
}

TEST_F(UiCtlStatControlTest, ValueSitsOnAPanelTwoLowerAtTheBottom) {
    uint32_t  stat   = FrameCreate(0, 0, 0, UiCtlStatProc, nullptr, nullptr);
    FrameRect insets = FrameGetInsets(FrameGetChild(stat, UICTLSTAT_CHILD_VALUE));
    EXPECT_EQ(6.0f, insets.left);
    EXPECT_EQ(2.0f, insets.bottom);
    EXPECT_EQ(6.0f, insets.right);
    EXPECT_EQ(4.0f, insets.top);
}
