// The damage monitor on the frame tests' root, fed the agent view's hits on
// a stepped clock: repeated hits of a skill in one entry, which entry a new
// skill takes (a free one, a new one while there is room, the oldest), the
// entries' fade after their stay unless the mouse rests on the icon or the
// character lies dead, the hit that finds no entry, skill ids off the
// table, and a shrinking window.
#include "GmHudSkillTest.h"

#include "engine/controls/CtlFrameList.h"
#include "sk/const/Const.h"
#include "sk/ui/game/hud/GmDmgMonitor.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float WIDTH = 220;

class GmDmgMonitorTest : public GmHudSkillTest {
protected:
    void SetUp() override {
        GmHudSkillTest::SetUp();
        m_monitor = FrameCreate(0, 0, 14, GmDmgMonitorProc, nullptr, L"DamageMonitor");
        m_entry = GmDmgMonitorEntryHeight(FrameGetFontHeight(m_monitor));
    }
    void TearDown() override {
        FrameDestroy(m_monitor);
        GmHudSkillTest::TearDown();
    }

    // Room for this many entries (and a little).
    void Room(float entries) {
        FrameSetRect(m_monitor, {0, 0}, {WIDTH, m_entry * entries + 1});
        FrameRectLayoutPass();
    }
    static void Hit(uint32_t amount, uint32_t skill) {
        GmDmgMonitorHit hit = {amount, skill};
        FrameBroadcastMsg(UI_MSG_SKILL_DAMAGE_TAKEN, &hit, nullptr);
    }
    // The clock in ticks of 1/16 s: the render broadcast ages the entries,
    // the content update runs their fades.
    static void Step(float seconds) {
        constexpr float TICK = 1.0f / 16;
        for (float t = 0; t + TICK / 2 < seconds; t += TICK) {
            float elapsed = TICK;
            FrameMsgBroadcast(FRAME_MSG_RENDER, &elapsed, nullptr);
            FrameContentUpdate(TICK);
        }
    }
    // The entries in list order as "skill:count:sum".
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        const uint32_t           list = FrameGetChild(m_monitor, GM_DMG_MONITOR_CHILD_LIST);
        uint32_t                 frame = 0;
        uint32_t                 code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, &frame);
        while (frame) {
            GmDmgMonitorHit hit = {0, 0};
            uint32_t        count = 0;
            FrameSendMsg(frame, GM_DMG_ENTRY_MSG_GET_HIT, nullptr, &hit);
            FrameSendMsg(frame, GM_DMG_ENTRY_MSG_GET_COUNT, nullptr, &count);
            out.push_back(std::to_string(hit.skill) + ":" + std::to_string(count) + ":" + std::to_string(hit.amount));
            frame = 0;
            code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, code, &frame);
        }
        return out;
    }
    uint32_t Entry(uint32_t code) const {
        return CtlFrameListGetItemFrameId(FrameGetChild(m_monitor, GM_DMG_MONITOR_CHILD_LIST), code);
    }
    // The mouse on the icon of entry i, or off it, as the frame system marks
    // the frame under the mouse.
    void Hover(uint32_t i, bool on) const {
        Frame* icon = FrameLookup(FrameGetChild(Entry(i), GM_DMG_ENTRY_CHILD_ICON));
        ASSERT_NE(nullptr, icon);
        const uint32_t focus = FRAME_STATE_MOUSE_FOCUS;
        FrameStateChange(icon, on ? focus : 0, on ? 0 : focus, 0);
    }

    uint32_t m_monitor = 0;
    float    m_entry = 0;
};

TEST_F(GmDmgMonitorTest, RepeatedHitsOfASkillAddUpInItsEntry) {
    Room(3);
    Hit(10, 3);
    Hit(12, 3);
    Hit(5, 2);
    Hit(7, 3);
    EXPECT_EQ((std::vector<std::string>{"3:3:29", "2:1:5"}), Entries());
    const uint32_t count = FrameGetChild(Entry(0), GM_DMG_ENTRY_CHILD_COUNT);
    EXPECT_TRUE(FrameIsShown(count)) << "the count shows from two hits on";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Entry(1), GM_DMG_ENTRY_CHILD_COUNT)));
    EXPECT_TRUE(FrameHasTooltip(FrameGetChild(Entry(0), GM_DMG_ENTRY_CHILD_ICON))) << "the skill's tooltip";
    EXPECT_EQ((std::vector<uint32_t>{3, 2}), HelpGuideRecentSkills()) << "each hit's skill to the guide's front";
}

// A new skill takes the first free entry, else a new one while the window
// holds it, else the oldest; the taken entry starts again at one hit.
TEST_F(GmDmgMonitorTest, ANewSkillTakesAFreeEntryThenRoomThenTheOldest) {
    Room(2);
    Hit(10, 1);
    Step(1.0f);
    Hit(20, 2);
    Hit(20, 2);
    Hit(30, 4);   // no room for a third: the oldest, skill 1's
    EXPECT_EQ((std::vector<std::string>{"4:1:30", "2:2:40"}), Entries());
    Step(1.0f);
    Hit(25, 2);   // a hit makes an entry young again
    Hit(40, 5);
    EXPECT_EQ((std::vector<std::string>{"5:1:40", "2:3:65"}), Entries());
    Hit(50, 7);   // equal ages: the first in the list
    EXPECT_EQ((std::vector<std::string>{"7:1:50", "2:3:65"}), Entries());

    Step(GM_DMG_ENTRY_STAY + GM_DMG_ENTRY_FADE + 0.25f);
    EXPECT_EQ((std::vector<std::string>{"0:1:50", "0:3:65"}), Entries()) << "both faded and free";
    EXPECT_LT(FrameGetOpacity(Entry(0)), 0.05f);
    Hit(8, 6);
    EXPECT_EQ((std::vector<std::string>{"6:1:8", "0:3:65"}), Entries()) << "the first free entry";
    Step(GM_DMG_ENTRY_FADE);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(Entry(0))) << "a taken entry fades back in";
}

// An entry stays while the mouse rests on its icon, and while the
// character lies dead unless the player observes.
TEST_F(GmDmgMonitorTest, EntriesStayUnderTheMouseAndWhileTheCharacterLiesDead) {
    Room(3);
    Hit(10, 1);
    Hit(10, 2);
    Hover(0, true);
    Step(GM_DMG_ENTRY_STAY + 1.0f);
    EXPECT_EQ((std::vector<std::string>{"1:1:10", "0:1:10"}), Entries()) << "only the hovered entry stays";
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(Entry(0)));

    Hover(0, false);
    GmTestSel().energyStatus[OWN_AGENT] = CHAR_STATUS_DEAD;
    Hit(10, 3);
    Step(GM_DMG_ENTRY_STAY + 1.0f);
    EXPECT_EQ((std::vector<std::string>{"1:1:10", "3:1:10"}), Entries()) << "the dead keep theirs";
    GmTestSel().energyStatus.clear();
    Step(GM_DMG_ENTRY_FADE + 0.125f);
    EXPECT_EQ((std::vector<std::string>{"0:1:10", "0:1:10"}), Entries()) << "back up: old entries go";
}

TEST_F(GmDmgMonitorTest, HitsWithoutAnEntryToTakeOrOffTheTableAreDropped) {
    Hit(10, 3);   // before the window is laid out it holds no entry
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ((std::vector<uint32_t>{3}), HelpGuideRecentSkills()) << "the guide has it all the same";
    Room(2);
    Hit(10, 0);
    Hit(10, CONST_SKILLS);
    Hit(10, 0xFFFFFFFF);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ((std::vector<uint32_t>{3}), HelpGuideRecentSkills());
    EXPECT_TRUE(Logged(L"skill " + std::to_wstring(CONST_SKILLS))) << "a skill off the table is logged";
}

// Shrinking the window drops entries from the end, keeping one more than
// fit whole.
TEST_F(GmDmgMonitorTest, ShrinkingTheWindowDropsEntriesFromTheEnd) {
    Room(4);
    for (uint32_t skill = 1; skill <= 4; ++skill)
        Hit(skill, skill);
    ASSERT_EQ(4u, Entries().size());
    Room(2);
    EXPECT_EQ((std::vector<std::string>{"1:1:1", "2:1:2", "3:1:3"}), Entries());
    Room(0.5f);
    EXPECT_EQ((std::vector<std::string>{"1:1:1"}), Entries());
}

}  // namespace
