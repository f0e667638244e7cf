// The deck builder window on real frames over the real character client
// (a recording session): what its skill list holds, the empty notice, the
// agent it answers and the secondary-profession request it sends; the mode
// its toggle flips, the notice of explorable areas, the answer to a skill
// dragged off the bar, the attribute panel and the description page.
#include "GmTestWindows.h"
#include "GmViewTestBase.h"

#include "GmTestText.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/char/CharCliModules.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/game/hud/GmSkBar.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmDeckBuilder.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Each test opens real deck frames, changes client state through the module setters, then
// broadcasts the matching UI message or plays a child's notification to its parent. Results are
// read back from child frames, preferences and sent records. The common starting point is one
// controlled agent in an outpost with professions 1 and 2 and two copies of skill 5. Preferences,
// the chapter switch and the unlocked copies live outside the fixture, so they must be put back
// after each test.
constexpr uint32_t AGENT = GmTestControlled::AGENT;
constexpr uint32_t SKILL = 5;

class GmDeckBuilderTest : public GmViewFrameTest {
protected:
    // The character session is built before the base fixture and entered only after it; the
    // instance and the game context follow. TearDown undoes this in the opposite order, so a new
    // step here needs its counterpart there.
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MISSION_MAP_OUTPOST);
        GmContextCreate();
        GmTestInventory() = GmTestInventoryModules{AGENT};
        SkillCopiesSet(SKILL, 2);
        ProfessionSet(AGENT, 1, 2, 0);
        // Bit n stands for profession n, so this offers 2 and 3. With primary 1 and secondary 2
        // the window's profession list gets two entries: 2, the current one, at index 0 and 3 at
        // index 1.
        OnProfessionSecondaryBits(AGENT, (1u << 2) | (1u << 3));
        m_char->Clear();
    }
    // The window goes first, while the context, instance and session it was opened over still
    // exist.
    void TearDown() override {
        if (m_window)
            FrameDestroy(m_window);
        // These two switches are globals that outlive the fixture. Resetting them here rather than
        // at the end of a test also covers a test that a failed ASSERT cut short.
        g_prefFake.toFrames = false;
        GmTestChapterFive() = false;
        SkillCopiesSet(SKILL, 0);
        ProfessionRemove(AGENT);
        GmContextDestroy();
        m_instance.reset();
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    // The agent is handed over as the address of a local, so that pointer is good only during
    // FrameCreate. A second call overwrites m_window, so a test that opens twice must destroy the
    // first window itself.
    uint32_t Open() {
        uint32_t agent = AGENT;
        m_window = FrameCreate(0, 0, 0x7100, GmDeckBuilderProc, &agent, nullptr);
        return m_window;
    }
    uint32_t Panel() const { return FrameGetChild(m_window, GM_DECK_CHILD_PANEL); }
    uint32_t InPanel(uint32_t code) const { return FrameGetChild(Panel(), code); }
    // A missing child (id 0) and a hidden one both count as not shown. Where existence matters,
    // the tests compare the id with 0 instead.
    bool     Shown(uint32_t frame) const { return frame && FrameIsShown(frame); }
    // What a skill drag over the window is answered (-1 untouched).
    int32_t DragOver(uint32_t hotKey) const {
        GmSkDragRecord     drag = {SKILL, AGENT, hotKey};
        int32_t            accept = -1;
        FrameDragTargetMsg msg = {0, 0, MOUSE_OP_DRAG_SKILL, &drag, &accept, 0, 0};
        FrameMsgDispatch(FrameFromId(m_window), FRAME_MSG_DRAG_OVER, &msg, nullptr);
        return accept;
    }
    uint32_t List() const { return FrameGetChild(Panel(), GM_DECK_PANEL_CHILD_LIST); }
    // The list writes its count through the result pointer; the count starts at 0, so a message
    // nobody answers reads as no copies.
    uint32_t Copies(uint32_t skill) const {
        uint32_t copies = 0;
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_COPY_COUNT, (void*)(uintptr_t)skill, &copies);
        return copies;
    }

    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    // 0 tells TearDown that there is nothing to destroy. A test that destroys the window and does
    // not reopen it must set this back to 0.
    uint32_t                          m_window = 0;
};

// The current secondary is offered even without its mask bit, and the result is in ascending
// order. In the second case the mask has bits 1 and 4: 1 is the primary and drops out, 0 stays as
// the current choice, which leaves {0, 4}.
TEST(GmDeckProfessions, TheListOffersTheCurrentAndTheAvailableOtherProfessions) {
    struct Case {
        uint32_t              primary, secondary, mask;
        std::vector<uint32_t> expected;
    } cases[] = {
        {1, 2, (1u << 2) | (1u << 3), {2, 3}},
        {1, 0, (1u << 1) | (1u << 4), {0, 4}},           // the primary is never offered
        {1, 5, 0, {5}},                                  // nothing unlocked: the current one alone
        {3, 2, GM_DECK_PROFESSION_MASK_ALL, {1, 2, 4, 5, 6, 7, 8, 9, 10}},   // a hero: every one
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GmDeckProfessionChoices(c.primary, c.secondary, c.mask)) << c.primary << "/" << c.secondary;
}

// The copies go 2, 0, 1, each change followed by the reset broadcast. The notice is checked by its
// id, so it has to be created when the list empties and be gone again once a skill returns, not
// just hidden.
TEST_F(GmDeckBuilderTest, TheListHoldsEachUnlockedCopyAndTheNoticeStandsInForAnEmptyList) {
    Open();
    uint32_t agent = 0;
    FrameBroadcastMsg(UI_MSG_DECK_BUILDER_GET_AGENT, &agent, nullptr);
    EXPECT_EQ(AGENT, agent);
    EXPECT_EQ(2u, Copies(SKILL));
    EXPECT_EQ(0u, FrameGetChild(Panel(), GM_DECK_PANEL_CHILD_EMPTY));
    SkillCopiesSet(SKILL, 0);
    FrameBroadcastMsg(UI_MSG_SKILLS_UNLOCKED_RESET, nullptr, nullptr);
    EXPECT_EQ(0u, Copies(SKILL));
    EXPECT_NE(0u, FrameGetChild(Panel(), GM_DECK_PANEL_CHILD_EMPTY));
    SkillCopiesSet(SKILL, 1);
    FrameBroadcastMsg(UI_MSG_SKILLS_UNLOCKED_RESET, nullptr, nullptr);
    EXPECT_EQ(1u, Copies(SKILL));
    EXPECT_EQ(0u, FrameGetChild(Panel(), GM_DECK_PANEL_CHILD_EMPTY));
}

TEST_F(GmDeckBuilderTest, ChoosingAnotherSecondaryProfessionSendsOneRequest) {
    Open();
    uint32_t list = FrameGetChild(m_window, GM_DECK_CHILD_PROFESSION);
    ASSERT_EQ(2u, CtlDropListGetCount(list));
    EXPECT_EQ(2u, CtlDropListGetItemData(list, CtlDropListGetSelection(list)));
    EXPECT_TRUE(FrameIsEnabled(list)) << "an outpost with two entries";
    // The second argument after the notification code is the entry's index: 0 is profession 2,
    // already current; 1 is profession 3; 7 lies beyond the two entries. Only the middle one may
    // produce a record.
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, 0, 0);   // the current one: nothing
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, 1, 0);
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, 7, 0);   // no such entry
    std::vector<GcTestRecord> sent = m_char->SentOf(71);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(AGENT, sent[0].U32(4));
}

// The character's selection survives in the context's deckSlotPlayer: the panel stores it there
// when it switches to the hero and selects it again when the character comes back.
TEST_F(GmDeckBuilderTest, SwitchingToAHeroAndBackKeepsTheCharactersSelectedSkill) {
    constexpr uint32_t HERO = 3, HERO_AGENT = 40;
    const uint32_t zero[5] = {};
    HeroDataAdd(HERO, 10, zero, 0, 0, zero, zero, L"Brann");
    HeroActivate(HERO, HERO_AGENT, 0, 1);
    // The panel is created on its own, without the deck window around it. Its id is not in
    // m_window, so the test has to destroy it itself.
    uint32_t panel = FrameCreate(0, 0, 0x7101, GmDeckPanelProc, nullptr, nullptr);
    uint32_t list = FrameGetChild(panel, GM_DECK_PANEL_CHILD_LIST);
    auto selected = [list] {
        SkillListEntry entry = {};
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
        return entry.skillId;
    };
    FrameSendMsg(panel, GM_DECK_PANEL_MSG_SET_AGENT, (void*)(uintptr_t)AGENT, nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SELECT_SKILL, (void*)(uintptr_t)SKILL, nullptr);
    ASSERT_EQ(SKILL, selected());
    FrameSendMsg(panel, GM_DECK_PANEL_MSG_SET_AGENT, (void*)(uintptr_t)HERO_AGENT, nullptr);
    EXPECT_EQ(SKILL, GmContextGet()->deckSlotPlayer);
    EXPECT_EQ(0u, selected()) << "the hero's list has no unlocked skills";
    FrameSendMsg(panel, GM_DECK_PANEL_MSG_SET_AGENT, (void*)(uintptr_t)AGENT, nullptr);
    EXPECT_EQ(SKILL, selected());
    // The switch to the hero already stored the skill here. Clearing it proves that destroying the
    // panel writes it once more, instead of the check passing on the old value.
    GmContextGet()->deckSlotPlayer = 0;
    FrameDestroy(panel);
    EXPECT_EQ(SKILL, GmContextGet()->deckSlotPlayer) << "closing keeps the selection for the next opening";
    HeroDeactivate(HERO_AGENT);
}

TEST_F(GmDeckBuilderTest, TheToggleFlipsBetweenTheDescriptionsAndTheBarOverTheList) {
    g_prefFake.toFrames = true;
    // The preference is set before opening, so the window starts in description mode whatever
    // value an earlier test left behind.
    PrefSetFlag(GM_DECK_PREF_DECK_MODE, 0);
    Open();
    uint32_t toggle = InPanel(GM_DECK_PANEL_CHILD_TOGGLE);
    struct Shows {
        bool view, bar, list, empty;
    };
    auto shows = [&] {
        return Shows{Shown(InPanel(GM_DECK_PANEL_CHILD_VIEW)), Shown(InPanel(GM_DECK_PANEL_CHILD_BAR)),
                     Shown(InPanel(GM_DECK_PANEL_CHILD_LIST)), Shown(InPanel(GM_DECK_PANEL_CHILD_EMPTY))};
    };
    // The toggle has to be visible in each state checked, since it is the way back to the other
    // mode.
    auto expect = [&](Shows want, const char* what) {
        Shows got = shows();
        EXPECT_EQ(want.view, got.view) << what;
        EXPECT_EQ(want.bar, got.bar) << what;
        EXPECT_EQ(want.list, got.list) << what;
        EXPECT_EQ(want.empty, got.empty) << what;
        EXPECT_TRUE(Shown(toggle)) << what;
    };
    expect({true, false, false, false}, "descriptions");
    // The check mark is the inverse of the preference: flag 0 (descriptions) shows checked, flag 1
    // (deck mode) unchecked.
    EXPECT_EQ(1u, CtlBtnGetChecked(toggle));
    EXPECT_EQ(0u, InPanel(GM_DECK_PANEL_CHILD_FIXED)) << "an outpost";

    FrameNotifyParent(toggle, CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ(1u, PrefGetFlag(GM_DECK_PREF_DECK_MODE));
    EXPECT_EQ(0u, CtlBtnGetChecked(toggle));
    expect({false, true, true, false}, "deck mode");

    // Emptying the list in deck mode swaps the list for the notice and leaves the bar alone. It
    // also sets up the next step, where returning to the descriptions must hide the notice
    // although the list is still empty.
    SkillCopiesSet(SKILL, 0);
    FrameBroadcastMsg(UI_MSG_SKILLS_UNLOCKED_RESET, nullptr, nullptr);
    expect({false, true, false, true}, "deck mode, empty list");

    FrameNotifyParent(toggle, CTLBTN_NOTIFY_CLICKED, 0, 0);
    expect({true, false, false, false}, "descriptions again: the empty notice hides too");
    EXPECT_EQ(1u, CtlBtnGetChecked(toggle));
}

TEST_F(GmDeckBuilderTest, ABarSkillDraggedOverTheWindowIsDiscardedOnlyInAnOutpost) {
    Open();
    // 2 is a hot key on the bar, while 8 is one past the last hot key (0 to 7) and so marks a
    // skill that did not come from the bar.
    EXPECT_EQ(GM_SK_DROP_DISCARD, DragOver(2));
    EXPECT_EQ(-1, DragOver(8)) << "a skill from the list";
    FrameDestroy(m_window);

    m_instance->Enter(12, MISSION_MAP_GAME);
    Open();
    // The same drag that was accepted for discarding in the outpost now leaves the answer
    // untouched.
    EXPECT_EQ(-1, DragOver(2));
    // An explorable area: the notice that skills cannot change here, and a
    // profession list that cannot be used.
    uint32_t fixed = InPanel(GM_DECK_PANEL_CHILD_FIXED);
    ASSERT_NE(0u, fixed);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_window, GM_DECK_CHILD_PROFESSION)));
}

TEST_F(GmDeckBuilderTest, ChapterFiveShowsOnlyTheDeckPanel) {
    GmTestChapterFive() = true;
    // Showing the attribute panel clears this flag. Starting from 1 makes that visible: it stays 1
    // in chapter 5, where the panel is not shown, and drops to 0 at the second opening.
    PrefSetFlag(GM_DECK_PREF_ATTRIB_SEEN, 1);
    Open();
    for (uint32_t code : {GM_DECK_CHILD_ATTRIB, GM_DECK_CHILD_PROFESSION, GM_DECK_CHILD_HEADER, GM_DECK_CHILD_LABEL,
                          GM_DECK_CHILD_ROSTER, GM_DECK_CHILD_TEMPLATES})
        EXPECT_FALSE(Shown(FrameGetChild(m_window, code))) << code;
    EXPECT_TRUE(Shown(Panel()));
    EXPECT_EQ(1u, PrefGetFlag(GM_DECK_PREF_ATTRIB_SEEN)) << "the attribute panel was not shown";
    FrameDestroy(m_window);
    GmTestChapterFive() = false;
    Open();
    EXPECT_EQ(0u, PrefGetFlag(GM_DECK_PREF_ATTRIB_SEEN));
}

TEST_F(GmDeckBuilderTest, TheAttributeHeaderCountsThePointsAndFoldsTheList) {
    g_prefFake.toFrames = true;
    PrefSetFlag(GM_DECK_PREF_ATTRIB_OPEN, 1);
    Open();
    uint32_t panel = FrameGetChild(m_window, GM_DECK_CHILD_ATTRIB);
    uint32_t header = FrameGetChild(panel, GM_DECK_ATTRIB_CHILD_HEADER);
    uint32_t list = FrameGetChild(panel, GM_DECK_ATTRIB_CHILD_LIST);
    // The header is told its coded caption; a spy class on it keeps the last one.
    static std::wstring s_caption;
    // The caption is static because the spy lambda captures nothing, so it must be emptied in case
    // the test runs more than once in a process.
    s_caption.clear();
    FrameSubclass(header, [](const FrameMsgHdr* hdr, void* param, void* result) -> uint32_t {
        if (hdr->msgId == UICTLGROUPHEADER_MSG_SET_NAME && param)
            s_caption = (const wchar_t*)param;
        // The spy passes each message on, so it only listens in and does not swallow what the
        // header is sent.
        return FrameDefProc(hdr, param, result);
    }, 0);
    // The broadcast carries the agent and its points. The first one arrives before the agent has
    // attribute rows and gives the plain caption; after AttribStateCreate the same broadcast gives
    // the caption for 5 of 20.
    uint32_t points[2] = {AGENT, 5};
    FrameBroadcastMsg(UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED, points, nullptr);
    EXPECT_EQ(std::wstring(TextEncodeId(3)), s_caption) << "no attribute rows for the agent yet";
    AttribStateCreate(AGENT, 5, 20);
    FrameBroadcastMsg(UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED, points, nullptr);
    EXPECT_EQ(std::wstring(GmDeckAttribHeaderText(5, 20)), s_caption);
    // Emptied so that an empty string afterwards means that no caption was set at all.
    s_caption.clear();
    uint32_t other[2] = {AGENT + 1, 9};
    FrameBroadcastMsg(UI_MSG_ATTRIB_POINTS_TOTAL_CHANGED, other, nullptr);
    EXPECT_EQ(L"", s_caption) << "another agent's points";
    EXPECT_TRUE(Shown(list));

    // An OPEN notification with value 0 folds the list: the preference is written and the list
    // hides.
    FrameNotifyParent(header, UICTLGROUPHEADER_NOTIFY_OPEN, 0, 0);
    EXPECT_EQ(0u, PrefGetFlag(GM_DECK_PREF_ATTRIB_OPEN));
    EXPECT_FALSE(Shown(list));
    // Here the preference alone changes, with no notification from the header, and the list must
    // still unfold.
    PrefSetFlag(GM_DECK_PREF_ATTRIB_OPEN, 1);
    EXPECT_TRUE(Shown(list));
    AttribStateRemove(AGENT);
}

TEST_F(GmDeckBuilderTest, TheDescriptionPageShowsEachHotKeyAndItsEmptyLinkTurnsDeckModeOn) {
    g_prefFake.toFrames = true;
    PrefSetFlag(GM_DECK_PREF_DECK_MODE, 0);
    m_char->SetBar({SKILL, 0, 0, 0, 0, 0, 0, 0});
    Open();
    uint32_t page = CtlViewGetPage(InPanel(GM_DECK_PANEL_CHILD_VIEW));
    ASSERT_NE(0u, page);
    // The text of hot key n is the child GM_DECK_DESC_CHILD_TEXT + n, so skill 5 on key 0 fills
    // the first text and the empty key 1 the next.
    EXPECT_EQ(GmDeckDescText(SKILL, AGENT, false), GmCoded(FrameGetChild(page, GM_DECK_DESC_CHILD_TEXT)));
    EXPECT_EQ(GmDeckDescText(0, AGENT, false), GmCoded(FrameGetChild(page, GM_DECK_DESC_CHILD_TEXT + 1)));
    EXPECT_NE(GmDeckDescText(0, AGENT, false), GmDeckDescText(0, AGENT, true)) << "chapter 5 has its own empty text";

    // Moving the skill from key 0 to key 1 makes the two texts trade places, which shows that a
    // bar change refreshes both the emptied key and the filled one.
    m_char->SetBar({0, SKILL, 0, 0, 0, 0, 0, 0});
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_CHANGED, (void*)(uintptr_t)AGENT, nullptr);
    EXPECT_EQ(GmDeckDescText(0, AGENT, false), GmCoded(FrameGetChild(page, GM_DECK_DESC_CHILD_TEXT)));
    EXPECT_EQ(GmDeckDescText(SKILL, AGENT, false), GmCoded(FrameGetChild(page, GM_DECK_DESC_CHILD_TEXT + 1)));

    // Key 2 is empty in both bars, so its text is the one for an empty key. A different link
    // number must leave the preference at 0; only the deck mode link sets it.
    FrameNotifyParent(FrameGetChild(page, GM_DECK_DESC_CHILD_TEXT + 2), CTL_TEXTML_NOTIFY_LINK, 2, 0);
    EXPECT_EQ(0u, PrefGetFlag(GM_DECK_PREF_DECK_MODE)) << "another link";
    FrameNotifyParent(FrameGetChild(page, GM_DECK_DESC_CHILD_TEXT + 2), CTL_TEXTML_NOTIFY_LINK,
                      GM_DECK_DESC_LINK_DECK_MODE, 0);
    EXPECT_EQ(1u, PrefGetFlag(GM_DECK_PREF_DECK_MODE));
    EXPECT_TRUE(Shown(InPanel(GM_DECK_PANEL_CHILD_BAR)));
}

TEST_F(GmDeckBuilderTest, AHeroIsOfferedEveryProfession) {
    constexpr uint32_t HERO = 3, HERO_AGENT = 40;
    const uint32_t zero[5] = {};
    HeroDataAdd(HERO, 10, zero, 0, 0, zero, zero, L"Brann");
    HeroActivate(HERO, HERO_AGENT, 0, 1);
    ProfessionSet(HERO_AGENT, 1, 0, 0);
    GmTestInventory().rosterAgent = HERO_AGENT;
    // With no agent in the create parameter, the window takes the roster's agent, set to the hero
    // just above. No secondary bits were set for the hero, yet the list is full: 0 to 10 without
    // primary 1 makes ten entries.
    m_window = FrameCreate(0, 0, 0x7100, GmDeckBuilderProc, nullptr, nullptr);
    uint32_t list = FrameGetChild(m_window, GM_DECK_CHILD_PROFESSION);
    ASSERT_EQ(10u, CtlDropListGetCount(list)) << "none and every profession but the primary";
    EXPECT_EQ(0u, CtlDropListGetItemData(list, 0));
    FrameDestroy(m_window);
    // Cleared so that TearDown does not destroy the same window again.
    m_window = 0;
    ProfessionRemove(HERO_AGENT);
    HeroDeactivate(HERO_AGENT);
}

}  // namespace
