// The capture, place and tome dialogs on real frames over the real
// character client (a recording session): which choice each dialog lets
// the player make, the one answer it sends and when it closes by itself.
#include "GmTestWindows.h"
#include "GmViewTestBase.h"
#include "GcTestRecord.h"

#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/game/GmSkillDialogs.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t AGENT = GmTestControlled::AGENT;
// SetUp gives the character a copy of KNOWN and none of FRESH, so the first counts as unlocked and
// the second as new. BOSS merely fills the capture offer's list of bosses.
constexpr uint32_t KNOWN = 5, FRESH = 6, BOSS = 77;

// Turns the skill's chapter into its bit in the access mask, so chapter 3 gives 8. A chapter of 32
// or more gives 0, because shifting a 32-bit value that far is undefined. The row is read
// unchecked, so pass ids from the skill table.
uint32_t ChapterBit(uint32_t skill) {
    const uint32_t chapter = ConstSkillGetData(skill)->word2;
    return chapter < 32 ? 1u << chapter : 0;
}

// The helpers act on the dialog in m_window, so a test that opens another one must first be done
// with the last. The answers a dialog sends are read back from the recording session behind
// m_char.
class GmSkillDialogTest : public GmViewFrameTest {
protected:
    // The character client is built before the base fixture starts and is released after it stops.
    // Clear comes last so that whatever entering the game sent is not counted as a dialog's
    // answer.
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        SkillCopiesSet(KNOWN, 1);
        MissionCliSetPvmAccessForTest(ChapterBit(KNOWN) | ChapterBit(FRESH));
        m_char->Clear();
    }
    // The window goes first, while the client it may still send through exists. Copies and chapter
    // access live outside the fixture and would otherwise carry over into the next test.
    void TearDown() override {
        if (m_window && FrameIsValid(m_window))
            FrameDestroy(m_window);
        SkillCopiesSet(KNOWN, 0);
        SkillCopiesSet(FRESH, 0);
        MissionCliSetPvmAccessForTest(0);
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_window, code); }
    // Raises the button's notification directly, so a click made this way says nothing about the
    // button being enabled; the tests check that separately.
    void     Click(uint32_t code) { FrameNotifyParent(Child(code), CTLBTN_NOTIFY_CLICKED, 0, 0); }
    // Selecting takes two steps: the message changes the list's selection, and the notification
    // raised by hand lets the dialog bring its buttons up to date. The skill id travels as the
    // pointer's value, not as an address.
    void     Select(uint32_t list, uint32_t skill) {
        FrameSendMsg(Child(list), GM_CTL_SKILL_LIST_MSG_SELECT_SKILL, (void*)(uintptr_t)skill, nullptr);
        FrameNotifyParent(Child(list), GM_CTL_SKILL_LIST_NOTIFY_SELECTION, 0, 0);
    }
    // A mouse press on a slot icon, as the frame system reports it.
    void ClickSlot(uint32_t slot) {
        // Slot codes run on from SLOT0, so slot 3 is the child SLOT0 + 3.
        FrameMsgNotify(FrameLookup(Child(GM_SK_PLACE_CHILD_SLOT0 + slot)), GM_SK_PLACE_NOTIFY_CLICKED, 0, 0);
    }
    // Gives 0xdead unless exactly one record with this code was sent. Comparing the result with an
    // expected value thus also proves that the answer went out once, neither missing nor repeated.
    uint32_t Values(uint32_t code, uint32_t word) const {
        std::vector<GcTestRecord> sent = m_char->SentOf(code);
        return sent.size() == 1 ? sent[0].U32(word) : 0xdeadu;
    }

    // The arrays are static and outlast the call, but the offer itself is a local, so the dialog
    // must read it during FrameCreate. The previous window's id is overwritten here.
    uint32_t OpenCapture() {
        static const uint32_t bosses[] = {BOSS};
        static const uint32_t skills[] = {KNOWN, FRESH, 0, CONST_SKILLS};   // two off the table
        GmSkillCaptureOffer   offer = {1, bosses, 4, skills};
        m_window = FrameCreate(0, 0, 0x7100, GmSkillCaptureProc, &offer, nullptr);
        return m_window;
    }

    // Held by pointer so that its lifetime can enclose the base fixture's SetUp and TearDown.
    std::unique_ptr<GmTestControlled> m_char;
    uint32_t                          m_window = 0;
};

TEST(GmSkCapture, TheCaptureButtonNeedsANewSkillOfAnAccessibleChapter) {
    const uint32_t bit = ChapterBit(FRESH);
    // The chapterOnly result is set when the missing chapter is the sole obstacle: a new skill
    // without its chapter sets it, while an unlocked skill without its chapter does not.
    const struct {
        uint32_t skill, flags, access;
        bool     allowed, chapterOnly;
    } cases[] = {
        {FRESH, 0, bit, true, false},
        {FRESH, GM_SK_ENTRY_UNLOCKED, bit, false, false},   // already unlocked: no tip
        {FRESH, 0, ~bit, false, true},                      // the chapter alone holds it back
        {FRESH, GM_SK_ENTRY_UNLOCKED, ~bit, false, false},
        {0, 0, ~0u, false, false},                           // nothing selected
        {CONST_SKILLS, 0, ~0u, false, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that left it unwritten would
        // fail the check.
        bool chapterOnly = !c.chapterOnly;
        EXPECT_EQ(c.allowed, GmSkCaptureAllowed(c.skill, c.flags, c.access, &chapterOnly)) << c.skill << "/" << c.flags;
        EXPECT_EQ(c.chapterOnly, chapterOnly) << c.skill << "/" << c.flags;
    }
}

TEST_F(GmSkillDialogTest, CaptureSendsTheSelectedNewSkillAndAnUnlockedOneCannotBeChosen) {
    OpenCapture();
    uint32_t copies = 0;
    // CONST_SKILLS was in the offer but is no id of the table, so the list must hold no copy of
    // it.
    FrameSendMsg(Child(GM_SK_CAPTURE_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_COPY_COUNT, (void*)(uintptr_t)CONST_SKILLS,
                 &copies);
    EXPECT_EQ(0u, copies);
    EXPECT_FALSE(FrameIsEnabled(Child(GM_SK_CAPTURE_CHILD_CAPTURE))) << "nothing selected";
    // KNOWN is refused because it is unlocked already, and that reason gets no tip.
    Select(GM_SK_CAPTURE_CHILD_LIST, KNOWN);
    EXPECT_FALSE(FrameIsEnabled(Child(GM_SK_CAPTURE_CHILD_CAPTURE)));
    EXPECT_FALSE(FrameHasTooltip(Child(GM_SK_CAPTURE_CHILD_CAPTURE)));
    Select(GM_SK_CAPTURE_CHILD_LIST, FRESH);
    EXPECT_TRUE(FrameIsEnabled(Child(GM_SK_CAPTURE_CHILD_CAPTURE)));
    // Unlocked meanwhile: the entry turns into an unlocked one.
    SkillCopiesSet(FRESH, 1);
    uint32_t unlocked[2] = {FRESH, 0};
    // The copy was added before the message went out, so a dialog that looks the skill up while
    // handling it already finds it owned.
    FrameBroadcastMsg(UI_MSG_SKILL_UNLOCKED, unlocked, nullptr);
    Select(GM_SK_CAPTURE_CHILD_LIST, FRESH);
    EXPECT_FALSE(FrameIsEnabled(Child(GM_SK_CAPTURE_CHILD_CAPTURE)));
    // Taken back so that the next dialog offers FRESH as a new skill again.
    SkillCopiesSet(FRESH, 0);
    FrameDestroy(m_window);

    OpenCapture();
    Select(GM_SK_CAPTURE_CHILD_LIST, FRESH);
    const uint32_t window = m_window;
    Click(GM_SK_CAPTURE_CHILD_CAPTURE);
    // Code 97 carries the captured skill. Code 96 is what declining sends, and the closing that
    // follows a capture must not add one.
    EXPECT_EQ(FRESH, Values(97, 4));
    EXPECT_TRUE(m_char->SentOf(96).empty());
    EXPECT_FALSE(FrameIsValid(window));
}

TEST_F(GmSkillDialogTest, AChapterTheAccountLacksDisablesCaptureWithItsTip) {
    // Opens every chapter except FRESH's, so the chapter is the one thing that stops the capture.
    MissionCliSetPvmAccessForTest(~ChapterBit(FRESH));
    OpenCapture();
    Select(GM_SK_CAPTURE_CHILD_LIST, FRESH);
    EXPECT_FALSE(FrameIsEnabled(Child(GM_SK_CAPTURE_CHILD_CAPTURE)));
    EXPECT_TRUE(FrameHasTooltip(Child(GM_SK_CAPTURE_CHILD_CAPTURE)));
    // Moving to a skill that is refused for being unlocked must take the chapter's tip away again.
    Select(GM_SK_CAPTURE_CHILD_LIST, KNOWN);
    EXPECT_FALSE(FrameHasTooltip(Child(GM_SK_CAPTURE_CHILD_CAPTURE)));
}

TEST_F(GmSkillDialogTest, ClosingAndDecliningEachSendOneDeclineAndTheEndSendsNothing) {
    OpenCapture();
    FrameClose(m_window);
    EXPECT_EQ(1u, m_char->SentOf(96).size());
    // Either outcome of the close is accepted, but the window has to be gone before m_window is
    // reused.
    if (FrameIsValid(m_window))
        FrameDestroy(m_window);
    m_char->Clear();
    OpenCapture();
    Click(GM_SK_CAPTURE_CHILD_DECLINE);
    EXPECT_EQ(1u, m_char->SentOf(96).size());
    EXPECT_FALSE(FrameIsValid(m_window));
    m_char->Clear();
    OpenCapture();
    FrameBroadcastMsg(UI_MSG_SKILL_CAPTURE_END, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(m_window));
    // No code at all may have been sent, neither a decline nor a capture.
    EXPECT_TRUE(m_char->Codes().empty());
    // An offer whose lists are missing opens empty.
    GmSkillCaptureOffer broken = {3, nullptr, 2, nullptr};
    // The counts 3 and 2 come with null lists, so they must not be followed. This window stays
    // open and TearDown removes it.
    m_window = FrameCreate(0, 0, 0x7100, GmSkillCaptureProc, &broken, nullptr);
    uint32_t empty = 0;
    FrameSendMsg(Child(GM_SK_CAPTURE_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_IS_EMPTY, nullptr, &empty);
    EXPECT_EQ(1u, empty);
}

TEST_F(GmSkillDialogTest, PlaceAnswersOnceWithTheChosenSlotOrNone) {
    GmSkillPlaceOffer offer = {FRESH, 0, 1};
    m_window = FrameCreate(0, 0, 0x7100, GmSkillPlaceProc, &offer, nullptr);
    FrameClose(m_window);
    if (FrameIsValid(m_window))
        FrameDestroy(m_window);
    // The answer is read after the window has been destroyed, so a second one sent on destruction
    // would turn the result into 0xdead.
    EXPECT_EQ(0xffffffffu, Values(66, 4)) << "exactly one answer: no slot";

    m_char->Clear();
    m_window = FrameCreate(0, 0, 0x7100, GmSkillPlaceProc, &offer, nullptr);
    EXPECT_FALSE(FrameIsEnabled(Child(GM_SK_PLACE_CHILD_EQUIP)));
    EXPECT_FALSE(FrameIsShown(Child(GM_SK_PLACE_CHILD_IMAGE)));
    // The second click must not clear the selection, as the checks after it still find the button
    // enabled and the image shown.
    ClickSlot(3);
    ClickSlot(3);   // the selected one: nothing new
    EXPECT_TRUE(FrameIsEnabled(Child(GM_SK_PLACE_CHILD_EQUIP)));
    EXPECT_TRUE(FrameIsShown(Child(GM_SK_PLACE_CHILD_IMAGE)));
    const uint32_t window = m_window;
    Click(GM_SK_PLACE_CHILD_EQUIP);
    EXPECT_EQ(3u, Values(66, 4));
    EXPECT_FALSE(FrameIsValid(window));

    m_char->Clear();
    m_window = FrameCreate(0, 0, 0x7100, GmSkillPlaceProc, &offer, nullptr);
    Click(GM_SK_PLACE_CHILD_CANCEL);
    if (FrameIsValid(m_window))
        FrameDestroy(m_window);
    EXPECT_EQ(0xffffffffu, Values(66, 4)) << "cancel answers like the close button, once";
}

TEST_F(GmSkillDialogTest, PlaceSlotsFollowTheSkillBar) {
    GmSkillPlaceOffer offer = {FRESH, 0, 0};
    m_window = FrameCreate(0, 0, 0x7100, GmSkillPlaceProc, &offer, nullptr);
    EXPECT_FALSE(FrameHasTooltip(Child(GM_SK_PLACE_CHILD_SLOT0 + 1)));
    // Slot 0 stays empty and slot 1 gets KNOWN. The open dialog learns of it from the broadcast
    // below, which names the agent whose bar changed, and a tooltip then marks the filled slot.
    m_char->SetBar({0, KNOWN});
    uint32_t agent = AGENT;
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_CHANGED, &agent, nullptr);
    EXPECT_FALSE(FrameHasTooltip(Child(GM_SK_PLACE_CHILD_SLOT0)));
    EXPECT_TRUE(FrameHasTooltip(Child(GM_SK_PLACE_CHILD_SLOT0 + 1)));
    m_char->SetBar({});
}

TEST(GmSkTome, TheTomeListsItsProfessionsSkillsOfItsKindInAccessibleChapters) {
    const ConstSkillData* data = ConstSkillGetData(FRESH);
    // The kind is read from the skill's own row, so the cases hold whether FRESH is elite or not.
    // The refused FRESH rows differ from the listed one in a single condition, and the last two
    // use ids that are no skill, with all chapters open.
    const bool            elite = (data->flags & SKILLFLAG_ELITE) != 0;
    const uint32_t        bit = ChapterBit(FRESH);
    const struct {
        uint32_t skill, profession;
        bool     elite;
        uint32_t access;
        bool     listed;
    } cases[] = {
        {FRESH, data->profession, elite, bit, true},
        {FRESH, data->profession + 1u, elite, bit, false},
        {FRESH, data->profession, !elite, bit, false},
        {FRESH, data->profession, elite, ~bit, false},
        {0, data->profession, elite, ~0u, false},
        {CONST_SKILLS, 0, false, ~0u, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.listed, GmSkTomeLists(c.skill, c.profession, c.elite, c.access)) << c.profession;
}

TEST_F(GmSkillDialogTest, TheTomeListsTheAccountsSkillAndOnlyANewOneCanBeLearned) {
    const ConstSkillData* data = ConstSkillGetData(FRESH);
    AccountCliReset();
    // Record 18 makes FRESH a skill of the account while the character still has no copy, which is
    // the state in which the tome lists it as new.
    AccountCliDispatch(CGcRecord(18).U32(FRESH).Bytes().data(), nullptr);
    // Profession and kind are taken from the skill's row so that this tome is sure to cover it.
    GmSkillTomeOffer offer = {900, data->profession, (data->flags & SKILLFLAG_ELITE) ? 1u : 0u};
    m_window = FrameCreate(0, 0, 0x7100, GmSkillTomeProc, &offer, nullptr);
    uint32_t copies = 0;
    FrameSendMsg(Child(GM_SK_TOME_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_COPY_COUNT, (void*)(uintptr_t)FRESH, &copies);
    EXPECT_EQ(1u, copies);
    Select(GM_SK_TOME_CHILD_LIST, FRESH);
    EXPECT_TRUE(FrameIsEnabled(Child(GM_SK_TOME_CHILD_LEARN)));
    SkillCopiesSet(FRESH, 1);   // the character learns it meanwhile
    uint32_t unlocked[2] = {FRESH, 0};
    FrameBroadcastMsg(UI_MSG_SKILL_UNLOCKED, unlocked, nullptr);
    // Zeroed first, so the skill and flag checked below must have come from the list's reply.
    SkillListEntry entry = {};
    FrameSendMsg(Child(GM_SK_TOME_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
    EXPECT_EQ(FRESH, entry.skillId) << "the refill keeps the selection";
    EXPECT_EQ(GM_SK_ENTRY_UNLOCKED, entry.flags);
    EXPECT_FALSE(FrameIsEnabled(Child(GM_SK_TOME_CHILD_LEARN)));
    AccountCliReset();
}

TEST_F(GmSkillDialogTest, TheTomeClosesWhenItsItemOrItsProfessionGoes) {
    constexpr uint32_t TOME = 900;
    // A tome for profession 2 that is not elite. The test turns on whether 2 is among the agent's
    // professions and on the item id.
    GmSkillTomeOffer   offer = {TOME, 2, 0};
    auto professions = [](uint32_t agent, uint32_t primary, uint32_t secondary) {
        uint32_t msg[3] = {agent, primary, secondary};
        FrameBroadcastMsg(UI_MSG_AGENT_PROFESSIONS_CHANGED, msg, nullptr);
    };
    m_window = FrameCreate(0, 0, 0x7100, GmSkillTomeProc, &offer, nullptr);
    EXPECT_FALSE(FrameIsEnabled(Child(GM_SK_TOME_CHILD_LEARN)));
    // Professions 2 and 3 still include the tome's 2, and the next message takes 2 from a
    // different agent, so neither may close the dialog.
    professions(AGENT, 2, 3);        // still one of them
    professions(AGENT + 1, 1, 3);    // another agent
    // The second word is the item's id, and TOME + 1 is some other item. The same message with
    // TOME itself closes the dialog at the end of the test.
    uint32_t other[4] = {1, TOME + 1, 0, 0};
    FrameBroadcastMsg(UI_MSG_ITEM_MOVED, other, nullptr);
    EXPECT_TRUE(FrameIsValid(m_window));
    // Now neither 1 nor 3 is the tome's profession, so the dialog goes.
    professions(AGENT, 1, 3);
    EXPECT_FALSE(FrameIsValid(m_window));

    m_window = FrameCreate(0, 0, 0x7100, GmSkillTomeProc, &offer, nullptr);
    uint32_t moved[4] = {1, TOME, 0, 0};
    FrameBroadcastMsg(UI_MSG_ITEM_MOVED, moved, nullptr);
    EXPECT_FALSE(FrameIsValid(m_window));
}

}  // namespace
