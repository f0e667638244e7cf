// The hide-interface button on a scripted clock: one idle second, the ten
// labelled seconds of the countdown, the hidden interface and cursor, and
// what unchecking, destroying and a second button do.
#include "../UiTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/ui/shared/UiCountdown.h"
#include "sk/ui/controls/UiCtlHideUi.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <string>
#include <vector>

namespace {

// Drives the button through two scripted clocks: FrameTimerTick runs out the idle second after
// checking, and Tick broadcasts the frame time that counts the ten seconds down. LabelRecorder and
// ParentProc write what the button does into s_labels and s_notes, which the tests then compare as
// exact sequences. SetUp empties both, together with the device's cursor log, so no test sees the
// records of another. RunToHidden takes a button through check, idle second and countdown in that
// order, and the tests start from there to see what brings the interface back. The last test needs
// no frame and checks the countdown's arithmetic directly.
std::vector<std::wstring> s_labels;
std::vector<uint32_t>     s_notes;

// Sits above the button and keeps every coded label it is given.
uint32_t LabelRecorder(const FrameMsgHdr* hdr, void* param, void* result) {
    // Copies the text into a std::wstring, so the record doesn't depend on how long the sender's
    // buffer lives. A null param is skipped, since a string can't be built from it.
    if (hdr->msgId == CTLBTN_MSG_SET_CODED_TEXT && param)
        s_labels.push_back((const wchar_t*)param);
    // The message still goes on, so the button underneath sets its label as usual.
    return FrameDefProc(hdr, param, result);
}

uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // param is read as a notification only once the message id has matched. Ids below
    // FRAME_NOTIFY_EX are left out, so that an expected sequence lists the control's own
    // notifications alone.
    if (hdr->msgId == FRAME_MSG_NOTIFY && ((const FrameNotifyMsg*)param)->notifyId >= FRAME_NOTIFY_EX)
        s_notes.push_back(((const FrameNotifyMsg*)param)->notifyId);
    return FrameDefProc(hdr, param, result);
}

std::wstring Plain() { return TextEncodeId(UICTLHIDEUI_TEXT_LABEL); }

// The label while counting: the plain text, a literal space, then "mm:ss".
std::wstring Counting(const wchar_t* minutes, const wchar_t* seconds) {
    // The codes must stand in this order: CONCAT_LITERAL opens the literal, the space is its
    // content, and TERM_INTERMEDIATE closes it before the coded text 1130 is appended. The tests
    // compare whole strings, so one code more or less fails them. Counting(L"00", L"09") gives the
    // label with nine seconds left.
    std::wstring head = Plain();
    head += (wchar_t)CONCAT_LITERAL;
    head += L' ';
    head += (wchar_t)TERM_INTERMEDIATE;
    return TextAppendCoded(head.c_str(), TextEncode(1130, {TextParam(TEXT_PARAM_STR1, minutes),
                                                           TextParam(TEXT_PARAM_STR1 + 1, seconds)}));
}

void Tick(float seconds) {
    FrameTimeMsg tick = {seconds, seconds};
    FrameMsgBroadcast(FRAME_MSG_TIME, &tick, nullptr);
}

// Cursor hides seen by the device since the last call.
size_t TakeCursorHides() {
    size_t hides = 0;
    // A call with serial 0 counts as a hide; the comparison adds 1 for it and 0 for other calls.
    for (const GrTestCursorCall& call : g_grTestCursorCalls)
        hides += call.serial == 0;
    // Emptying the log makes the next count start here, which is why some tests call this and drop
    // the result.
    g_grTestCursorCalls.clear();
    return hides;
}

class UiCtlHideUiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_labels.clear();
        s_notes.clear();
        g_grTestCursorCalls.clear();
        m_parent = FrameCreate(0, 0, 0, ParentProc, nullptr, nullptr);
    }
    uint32_t MakeButton() {
        // The recorder goes on after creation, so a label set while the button is being created
        // isn't recorded.
        uint32_t button = FrameCreate(m_parent, 0, 1, UiCtlHideUiProc, nullptr, nullptr);
        FrameSubclass(button, LabelRecorder, 0);
        return button;
    }
    std::vector<std::wstring> TakeLabels() {
        std::vector<std::wstring> labels;
        // The swap hands the labels over and empties the record in one step, so each label is
        // reported once.
        labels.swap(s_labels);
        return labels;
    }
    // Checks the button and runs the idle second and the whole countdown.
    void RunToHidden(uint32_t button) {
        // The click toggles, so the button must come in unchecked. One tick of 10 seconds covers
        // the whole countdown. A failed ASSERT here leaves this helper only, and the calling test
        // carries on.
        CtlBtnClick(button);
        FrameTimerTick(1.0f);
        Tick(10.0f);
        ASSERT_EQ(0u, FrameIsUiShown());
    }
    uint32_t m_parent = 0;
};

}  // namespace

TEST_F(UiCtlHideUiTest, IsAGameCheckButtonWhoseNotificationsReachTheParent) {
    uint32_t button = FrameCreate(m_parent, 0, 1, UiCtlHideUiProc, nullptr, nullptr);
    EXPECT_TRUE(FrameHasClass(button, UiCtlBtnProc));
    EXPECT_TRUE(FrameTestStyles(button, CTLBTN_STYLE_CHECKBOX));
    FrameSubclass(button, LabelRecorder, 0);
    CtlBtnClick(button);
    CtlBtnClick(button);
    // Each click gives two notifications, the new state first and CLICKED after it, so two clicks
    // give four in this order.
    EXPECT_EQ((std::vector<uint32_t>{CTLBTN_NOTIFY_CHECKED, CTLBTN_NOTIFY_CLICKED, CTLBTN_NOTIFY_UNCHECKED,
                                     CTLBTN_NOTIFY_CLICKED}),
              s_notes)
        << "the button's own notifications still reach the parent";
}

TEST_F(UiCtlHideUiTest, CountsTenSecondsAfterOneIdleSecondThenHidesInterfaceAndCursor) {
    uint32_t button = MakeButton();
    CtlBtnClick(button);
    struct Step {
        const char*  what;
        float        seconds;
        std::wstring label;  // empty: unchanged
        uint32_t     shown;
    };
    // The steps run in order on one button. Two half seconds make up the idle second, and the
    // second of them shows 00:10. A tick of 0.25 leaves 9.75 seconds, still written as 10; another
    // 0.75 leaves exactly 9, and the label changes.
    std::vector<Step> steps = {
        {"timer", 0.5f, L"", 1},
        {"timer", 0.5f, Counting(L"00", L"10"), 1},
        {"tick", 0.25f, L"", 1},
        {"tick", 0.75f, Counting(L"00", L"09"), 1},
    };
    // Gives 00:08 down to 00:01. Putting "0" in front is enough because left has one digit
    // throughout.
    for (int left = 8; left >= 1; --left)
        steps.push_back({"tick", 1.0f, Counting(L"00", (L"0" + std::to_wstring(left)).c_str()), 1});
    // Nine seconds have passed by now. This half second leaves 0.5, which still reads as 1, so no
    // new label is due; the next half ends the countdown.
    steps.push_back({"tick", 0.5f, L"", 1});
    steps.push_back({"tick", 0.5f, Plain(), 0});  // ten seconds after the countdown began
    steps.push_back({"tick", 5.0f, L"", 0});      // no longer listening
    steps.push_back({"timer", 5.0f, L"", 0});     // no wait pending
    // Drops whatever checking the button recorded, so that step 0 is compared with an empty
    // record.
    TakeLabels();
    TakeCursorHides();
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (std::string(s.what) == "timer")
            FrameTimerTick(s.seconds);
        else
            Tick(s.seconds);
        // An empty label in the table means that no label may arrive at all. Comparing whole lists
        // also catches the same label being set twice in a step.
        std::vector<std::wstring> want;
        if (!s.label.empty())
            want.push_back(s.label);
        EXPECT_EQ(want, TakeLabels()) << "step " << i;
        EXPECT_EQ(s.shown, FrameIsUiShown()) << "step " << i;
    }
    // One hide over all the steps, including the two that run after the interface has gone.
    EXPECT_EQ(1u, TakeCursorHides());
}

TEST_F(UiCtlHideUiTest, UncheckingOrDestroyingShowsTheInterfaceAgain) {
    for (const char* how : {"click", "message 71", "destroy"}) {
        uint32_t button = MakeButton();
        RunToHidden(button);
        std::string what = how;
        if (what == "click")
            CtlBtnClick(button);
        else if (what == "message 71")
            CtlBtnSetChecked(button, 0);
        else
            FrameDestroy(button);
        EXPECT_EQ(1u, FrameIsUiShown()) << how;
        // Disarmed: no idle wait counts down any more.
        FrameTimerTick(5.0f);
        // The timer and the ticks together would be long enough to hide the interface again if the
        // button were still armed.
        Tick(20.0f);
        EXPECT_EQ(1u, FrameIsUiShown()) << how;
        FrameDestroy(button);
    }
    // The show was balanced: one more hide takes effect at once.
    uint32_t button = MakeButton();
    // Forgets the hides made in the rounds above, so that the count below covers this last run
    // alone.
    TakeCursorHides();
    RunToHidden(button);
    EXPECT_EQ(1u, TakeCursorHides());
}

TEST_F(UiCtlHideUiTest, UncheckingDuringTheCountdownPutsThePlainLabelBack) {
    uint32_t button = MakeButton();
    CtlBtnClick(button);
    FrameTimerTick(1.0f);
    // Three seconds in, the label is a counting one; the labels so far are dropped so that only
    // the effect of unchecking is compared.
    Tick(3.0f);
    TakeLabels();
    CtlBtnClick(button);
    EXPECT_EQ(std::vector<std::wstring>{Plain()}, TakeLabels());
    // More than the seven seconds that were left, so a countdown still running would hide the
    // interface and write labels here.
    Tick(10.0f);
    EXPECT_EQ(1u, FrameIsUiShown());
    EXPECT_TRUE(TakeLabels().empty());
}

TEST_F(UiCtlHideUiTest, CheckedByMessageArmsWithoutNotifyingAndUncheckedStopsTheWait) {
    uint32_t button = MakeButton();
    CtlBtnSetChecked(button, 1);
    // Setting the state the button already has must not notify either.
    CtlBtnSetChecked(button, 1);
    EXPECT_TRUE(s_notes.empty());
    FrameTimerTick(1.0f);
    Tick(10.0f);
    EXPECT_EQ(0u, FrameIsUiShown());
    // Unchecked by message before the idle second ends: the wait does nothing.
    CtlBtnSetChecked(button, 0);
    // Arms and disarms again before any time has passed, so the second and the ten seconds that
    // follow must find nothing to do.
    CtlBtnSetChecked(button, 1);
    CtlBtnSetChecked(button, 0);
    FrameTimerTick(1.0f);
    Tick(10.0f);
    EXPECT_EQ(1u, FrameIsUiShown());
}

TEST_F(UiCtlHideUiTest, ASecondButtonDestroysTheFirst) {
    uint32_t first = MakeButton();
    RunToHidden(first);
    // Made while the first button still holds the interface hidden. Creating it must destroy the
    // first and give back what that one hid, so the interface counts as shown before the second
    // has done anything.
    uint32_t second = FrameCreate(m_parent, 0, 2, UiCtlHideUiProc, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_TRUE(FrameIsValid(second));
    EXPECT_EQ(1u, FrameIsUiShown());
    FrameSubclass(second, LabelRecorder, 0);
    RunToHidden(second);
    FrameDestroy(second);
    EXPECT_EQ(1u, FrameIsUiShown());
}

TEST_F(UiCtlHideUiTest, CountdownFloorsItsSecondsAndWritesMinutesAndSeconds) {
    // The set value is in whole seconds, negative while counting towards zero. -10 + 0.5 is -9.5,
    // which floors to -10, so nothing changed; -3600 + 1.5 is -3598.5, which floors to -3599 and
    // is written without its sign as 59:59. Past zero it counts up: 125.25 becomes 125, or 02:05.
    struct Case {
        int32_t        set;
        float          advance;
        bool           changed;
        int32_t        seconds;
        const wchar_t* minutes;
        const wchar_t* secs;
    } cases[] = {
        {-10, 0.0f, false, -10, L"00", L"10"},
        {-10, 0.5f, false, -10, L"00", L"10"},
        {-10, 1.0f, true, -9, L"00", L"09"},
        {-75, 0.0f, false, -75, L"01", L"15"},
        {-3600, 1.5f, true, -3599, L"59", L"59"},
        {-1, 1.0f, true, 0, L"00", L"00"},
        {0, 125.25f, true, 125, L"02", L"05"},
    };
    for (const Case& c : cases) {
        CUiCountdown countdown;
        countdown.Set(c.set);
        EXPECT_EQ(c.changed, countdown.Advance(c.advance)) << c.set << " + " << c.advance;
        EXPECT_EQ(c.seconds, countdown.Seconds()) << c.set << " + " << c.advance;
        // Both sides become std::wstring so that the characters are compared.
        EXPECT_EQ(std::wstring(TextEncode(1130, {TextParam(TEXT_PARAM_STR1, c.minutes),
                                                 TextParam(TEXT_PARAM_STR1 + 1, c.secs)})),
                  std::wstring(countdown.Format()))
            << c.set << " + " << c.advance;
    }
}
