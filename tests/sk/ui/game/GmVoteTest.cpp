// The vote window on real frames over the real character client (a
// recording session): the reason it preselects, what a reason button
// stores, and the one vote it sends.
#include "GmTestWindows.h"
#include "GmViewTestBase.h"
#include "GcTestRecord.h"

#include "engine/controls/Ctl.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/vote/GmVote.h"
#include "sk/ui/msg/UiMsgVote.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Reason 3 survives only with the leech flag set, while 5 needs no flag. Stored values no button
// carries, such as 6 or 0xffffffff, resolve to 2.
TEST(GmVoteReasons, AStoredReasonWithoutAnEnabledButtonFallsBackToReasonTwo) {
    const struct {
        uint32_t stored;
        bool     leech;
        uint32_t reason;
    } cases[] = {
        {0, false, 0}, {5, false, 5}, {3, true, 3}, {3, false, 2}, {6, true, 2}, {0xffffffff, false, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reason, GmVoteResolveReason(c.stored, c.leech)) << c.stored << "/" << c.leech;
    // Button index and reason number are different numberings, so the two lookups must be exact
    // inverses.
    for (uint32_t b = 0; b < GM_VOTE_REASONS; ++b)
        EXPECT_EQ(b, GmVoteReasonToButton(GmVoteButtonReason(b)));
    // GM_VOTE_REASONS doubles as the "no button" result, one past the last valid index.
    EXPECT_EQ(GM_VOTE_REASONS, GmVoteReasonToButton(6));
    EXPECT_EQ(5u, GmVoteReasonToButton(GM_VOTE_REASON_LEECH));
}

// Runs the window against a recording client. Each test sets the preference, calls Open, clicks
// children, then reads back the preference or the recorded message 199.
class GmVoteTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        // Empties the record after entering, so later counts cover only what the window sends.
        m_char->Clear();
    }
    void TearDown() override {
        // Voting and cancelling both destroy the window, so m_window may hold a dead id here.
        if (m_window && FrameIsValid(m_window))
            FrameDestroy(m_window);
        // The preference outlives the window and would otherwise preselect a reason in the next
        // test.
        PrefSetValue(GM_VOTE_PREF_REASON, 0);
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    void Open(uint32_t leech) {
        // The sender's name goes away once the window is made.
        std::wstring         name = L"Mira Dawn";
        const UiMsgVoteStart start = {leech, name.c_str()};
        m_window = FrameCreate(0, 0, 0x7100, GmVoteProc, &start, nullptr);
        // Overwrites the buffer in place at the same length, so a window that kept only the
        // pointer would send x's instead of the name.
        name.assign(name.size(), L'x');
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_window, code); }
    // Delivers the button's clicked notification straight to its parent; no mouse input is
    // involved.
    void     Click(uint32_t code) { FrameNotifyParent(Child(code), CTLBTN_NOTIFY_CLICKED, 0, 0); }
    // Returns a button index, not a reason: GM_VOTE_REASONS when none is checked.
    uint32_t Checked() const {
        uint32_t checked = GM_VOTE_REASONS;
        for (uint32_t b = 0; b < GM_VOTE_REASONS; ++b)
            if (CtlBtnGetChecked(Child(b)))
                checked = checked == GM_VOTE_REASONS ? b : 99;   // 99: two checked
        return checked;
    }

    std::unique_ptr<GmTestControlled> m_char;
    uint32_t                          m_window = 0;
};

TEST_F(GmVoteTest, WithoutLeechTheRememberedLeechOpensOnReasonTwoAndCancelKeepsTheChoice) {
    PrefSetValue(GM_VOTE_PREF_REASON, GM_VOTE_REASON_LEECH);
    Open(0);
    const uint32_t leech = Child(GmVoteReasonToButton(GM_VOTE_REASON_LEECH));
    EXPECT_FALSE(FrameIsEnabled(leech));
    EXPECT_TRUE(FrameHasTooltip(leech));
    EXPECT_EQ(GmVoteReasonToButton(2), Checked());

    // A click stores the reason at once, before any vote is sent.
    Click(GmVoteReasonToButton(4));
    EXPECT_EQ(4u, PrefGetValue(GM_VOTE_PREF_REASON));
    EXPECT_EQ(GmVoteReasonToButton(4), Checked());
    Click(GM_VOTE_CHILD_CANCEL);
    EXPECT_FALSE(FrameIsValid(m_window));
    EXPECT_TRUE(m_char->SentOf(199).empty());
    EXPECT_EQ(4u, PrefGetValue(GM_VOTE_PREF_REASON)) << "cancelling keeps the reason";

    // The reopened window takes its selection from the stored 4, even though leech is now allowed.
    Open(1);
    EXPECT_TRUE(FrameIsEnabled(Child(GmVoteReasonToButton(GM_VOTE_REASON_LEECH))));
    EXPECT_EQ(GmVoteReasonToButton(4), Checked());
}

TEST_F(GmVoteTest, VoteSendsTheCheckedReasonWithTheCopiedName) {
    const struct {
        uint32_t stored, leech, sent;
    } cases[] = {
        {5, 0, 5},
        {GM_VOTE_REASON_LEECH, 1, GM_VOTE_REASON_LEECH},
        {GM_VOTE_REASON_LEECH, 0, 2},   // the leech reason is not allowed: never sent
        {9, 1, 2},                      // a stored value no button has
    };
    for (const auto& c : cases) {
        m_char->Clear();
        // Must come before Open, which preselects from the stored value.
        PrefSetValue(GM_VOTE_PREF_REASON, c.stored);
        Open(c.leech);
        Click(GM_VOTE_CHILD_VOTE);
        EXPECT_FALSE(FrameIsValid(m_window));
        const std::vector<GcTestRecord> sent = m_char->SentOf(199);
        ASSERT_EQ(1u, sent.size()) << c.stored;
        EXPECT_EQ(L"Mira Dawn", sent[0].Str(4));
        // The reason follows the 64-byte name field that starts at offset 4, so it is read at 68.
        EXPECT_EQ(c.sent, sent[0].U32(4 + 64)) << c.stored << "/" << c.leech;
    }
}

}  // namespace
