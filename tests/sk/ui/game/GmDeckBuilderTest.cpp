// The deck builder window on real frames over the real character client
// (a recording session): what its skill list holds, the empty notice, the
// agent it answers and the secondary-profession request it sends.
#include "GmTestWindows.h"
#include "GmViewTestBase.h"

#include "engine/controls/CtlDropList.h"
#include "sk/char/CharCliModules.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmDeckBuilder.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t AGENT = GmTestControlled::AGENT;
constexpr uint32_t SKILL = 5;

class GmDeckBuilderTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MISSION_MAP_OUTPOST);
        GmContextCreate();
        GmTestInventory() = GmTestInventoryModules{AGENT, 0, 0};
        SkillCopiesSet(SKILL, 2);
        ProfessionSet(AGENT, 1, 2, 0);
        OnProfessionSecondaryBits(AGENT, (1u << 2) | (1u << 3));
        m_char->Clear();
    }
    void TearDown() override {
        if (m_window)
            FrameDestroy(m_window);
        SkillCopiesSet(SKILL, 0);
        ProfessionRemove(AGENT);
        GmContextDestroy();
        m_instance.reset();
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    uint32_t Open() {
        uint32_t agent = AGENT;
        m_window = FrameCreate(0, 0, 0x7100, GmDeckBuilderProc, &agent, nullptr);
        return m_window;
    }
    uint32_t Panel() const { return FrameGetChild(m_window, GM_DECK_CHILD_PANEL); }
    uint32_t List() const { return FrameGetChild(Panel(), GM_DECK_PANEL_CHILD_LIST); }
    uint32_t Copies(uint32_t skill) const {
        uint32_t copies = 0;
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_COPY_COUNT, (void*)(uintptr_t)skill, &copies);
        return copies;
    }

    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    uint32_t                          m_window = 0;
};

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
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, 0, 0);   // the current one: nothing
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, 1, 0);
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, 7, 0);   // no such entry
    std::vector<GcTestRecord> sent = m_char->SentOf(71);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(AGENT, sent[0].U32(4));
}

TEST_F(GmDeckBuilderTest, SwitchingToAHeroAndBackKeepsTheCharactersSelectedSkill) {
    constexpr uint32_t HERO = 3, HERO_AGENT = 40;
    const uint32_t zero[5] = {};
    HeroDataAdd(HERO, 10, zero, 0, 0, zero, zero, L"Brann");
    HeroActivate(HERO, HERO_AGENT, 0, 1);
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
    FrameDestroy(panel);
    HeroDeactivate(HERO_AGENT);
}

}  // namespace
