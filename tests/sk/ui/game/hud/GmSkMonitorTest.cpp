// The skill monitor and the warm-up bar on the frame tests' root, driven by
// the agent view's skill messages on a stepped clock: the warm-up's start
// and end (executed, interrupted, its bar full), the agent monitors shown
// only for the selected agent, their icon codes, the icons' fade after
// their stay, and the agent and skill ids from the server that are out of
// range.
#include "GmHudSkillTest.h"

#include "sk/agentview/AgentView.h"
#include "sk/ui/controls/GmCtlSkProgress.h"
#include "sk/ui/game/hud/GmDmgMonitor.h"
#include "sk/ui/game/hud/GmSkMonitor.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t OTHER = 20;

class GmSkMonitorTest : public GmHudSkillTest {
protected:
    static constexpr uint32_t OWN = OWN_AGENT;

    static void Started(uint32_t agent, uint32_t skill, float seconds) {
        GmSkActivationMsg m = {agent, skill, seconds};
        FrameBroadcastMsg(UI_MSG_SKILL_WARMING_UP, &m, nullptr);
    }
    static void Told(uint32_t msg, uint32_t agent, uint32_t skill) {
        uint32_t m[2] = {agent, skill};
        FrameBroadcastMsg(msg, m, nullptr);
    }
    static void Selected(uint32_t manual) {
        AvSelectionChange change = {0, 0, 0, 0, manual, 1};
        FrameBroadcastMsg(UI_MSG_AGENT_SELECTION_CHANGED, &change, nullptr);
    }
    // The clock in ticks of 1/16 s, as the frame system runs it: timers,
    // then fades (and the destructions they end in).
    static void Step(float seconds) {
        constexpr float TICK = 1.0f / 16;
        for (float t = 0; t + TICK / 2 < seconds; t += TICK) {
            FrameTimerTick(TICK);
            FrameContentUpdate(TICK);
        }
        FrameContentUpdate(0);
    }
    static uint32_t Skill(uint32_t icon) {
        uint32_t skill = 0;
        FrameSendMsg(icon, GM_CTL_SKILL_PROGRESS_MSG_GET_SKILL, nullptr, &skill);
        return skill;
    }
    static uint32_t Children(uint32_t frame) {
        uint32_t n = 0;
        for (uint32_t c = FrameGetRelative(frame, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(c, FRAME_REL_NEXT_SIBLING, 0))
            ++n;
        return n;
    }
};

TEST(GmSkMonitorRules, CodesWrapBeforeTheirRangesEndAndTheBarKeepsItsHeight) {
    const struct {
        uint32_t code, first, term, next;
    } codes[] = {
        {0x1000000, 0x1000000, 0x1FFFFFF, 0x1000001},
        {0x1FFFFFD, 0x1000000, 0x1FFFFFF, 0x1FFFFFE},
        {0x1FFFFFE, 0x1000000, 0x1FFFFFF, 0x1000000},   // never the range's end
        {0x2FFFFFE, 0x2000000, 0x2FFFFFF, 0x2000000},
    };
    for (const auto& c : codes)
        EXPECT_EQ(c.next, GmSkMonitorNextCode(c.code, c.first, c.term)) << std::hex << c.code;
    const struct {
        float width, height, wanted;
    } heights[] = {{400, 100, 32}, {400, 30, 30}, {100, 100, 20}, {400, 10, 20}};
    for (const auto& h : heights)
        EXPECT_FLOAT_EQ(h.wanted, GmSkWarmupHeight(h.width, h.height)) << h.width << " x " << h.height;
}

// The controlled character's activations from 1.5 s show; the icon fades
// in over 1 s and out over 1 s when the skill is executed, 2 s when it is
// interrupted, 1 s when its bar is full; then it is gone.
TEST_F(GmSkMonitorTest, WarmupShowsTheOwnLongActivationsUntilTheyEnd) {
    const uint32_t bar = FrameCreate(0, 0, 104, GmSkWarmupProc, nullptr, L"SkillWarmup");
    const struct {
        uint32_t agent;
        float    seconds;
        bool     shown;
    } starts[] = {{OWN, 1.4f, false}, {OTHER, 3.0f, false}, {OWN, 1.5f, true}};
    for (const auto& s : starts) {
        Started(s.agent, 3, s.seconds);
        EXPECT_EQ(s.shown ? 1u : 0u, Children(bar)) << s.agent << " for " << s.seconds << " s";
    }
    const uint32_t first = FrameGetChild(bar, GM_SK_FAST_BOOST_FIRST + 1);
    ASSERT_NE(0u, first) << "the counter moves on before the icon is made";
    EXPECT_EQ(3u, Skill(first));
    EXPECT_TRUE(FrameTestStyles(first, GM_CTL_SKILL_PROGRESS_STYLE_BAR_ONLY)) << "a bar without icon";
    FrameSetRect(bar, {0, 0}, {300, 24});
    FrameRectLayoutPass();
    const FrameRect r = FrameGetRect(first);
    EXPECT_FLOAT_EQ(300, r.right - r.left) << "it fills the bar";
    Step(0.5f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(first), 0.01f) << "fading in over a second";
    Step(0.5f);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(first));

    Told(UI_MSG_SKILL_EXECUTED, OTHER, 3);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(first)) << "another agent's skill";
    Told(UI_MSG_SKILL_EXECUTED, OWN, 3);
    Step(0.5f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(first), 0.01f);
    Step(0.5f);
    EXPECT_FALSE(FrameIsValid(first)) << "gone a second after the skill was executed";

    Started(OWN, 4, 2.0f);
    const uint32_t second = FrameGetChild(bar, GM_SK_FAST_BOOST_FIRST + 3);
    ASSERT_NE(0u, second);
    Step(1.0f);
    Told(UI_MSG_SKILL_INTERRUPTED, OWN, 4);
    Step(1.0f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(second), 0.01f) << "an interrupted activation fades over two seconds";
    Step(1.0f);
    EXPECT_FALSE(FrameIsValid(second));
    Told(UI_MSG_SKILL_INTERRUPTED, OWN, 4);
    Told(UI_MSG_SKILL_EXECUTED, OWN, 4);
    EXPECT_EQ(0u, Children(bar)) << "an end without an icon does nothing";

    Started(OWN, 7, 3.0f);
    const uint32_t third = FrameGetChild(bar, GM_SK_FAST_BOOST_FIRST + 5);
    ASSERT_NE(0u, third);
    Step(1.0f);
    FrameNotifyParent(third, 6, 0, 0);   // its bar is full
    Step(1.0f);
    EXPECT_FALSE(FrameIsValid(third));
    FrameDestroy(bar);
}

// Only the selected agent's monitor shows: another's builds up at opacity
// 0 and fades in within 0.1 s once it is selected; the old one fades out.
TEST_F(GmSkMonitorTest, OnlyTheSelectedAgentsMonitorShows) {
    GmTestSel().manual = OWN;
    const uint32_t monitor = FrameCreate(0, 0, 102, GmSkMonitorProc, nullptr, L"SkillMonitor");
    Started(OWN, 3, 1.5f);
    Told(UI_MSG_SKILL_USED, OTHER, 2);
    const uint32_t own = FrameGetChild(monitor, GM_SK_MONITOR_CHILD_FIRST + OWN);
    const uint32_t other = FrameGetChild(monitor, GM_SK_MONITOR_CHILD_FIRST + OTHER);
    ASSERT_NE(0u, own);
    ASSERT_NE(0u, other);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(own));
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(other));
    const uint32_t instant = FrameGetChild(other, GM_SK_FAST_BOOST_FIRST);
    ASSERT_NE(0u, instant) << "the message that made the monitor reaches it";
    EXPECT_EQ(2u, Skill(instant));
    EXPECT_EQ(1u, Children(other)) << "and only once";
    EXPECT_EQ(3u, Skill(FrameGetChild(own, GM_SK_WARMUP_FIRST)));

    Selected(OTHER);
    Step(0.1f);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(other));
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(own));
    Selected(0);
    Step(0.1f);
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(other));

    uint32_t gone = OWN;
    FrameBroadcastMsg(UI_MSG_AGENT_REMOVED, &gone, nullptr);
    EXPECT_FALSE(FrameIsValid(own)) << "a monitor goes with its agent";
    EXPECT_TRUE(FrameIsValid(other));
    FrameDestroy(monitor);
}

// A second activation before the first icon has gone takes the next code,
// so each gets its own end; every icon fades 5 s after its activation time.
TEST_F(GmSkMonitorTest, AgentMonitorGivesEachActivationItsOwnIconAndEnd) {
    const uint32_t monitor = FrameCreate(0, 0, 102, GmSkMonitorProc, nullptr, L"SkillMonitor");
    Started(OTHER, 3, 1.5f);
    Told(UI_MSG_SKILL_EXECUTED, OTHER, 3);
    Started(OTHER, 4, 2.0f);
    const uint32_t agent = FrameGetChild(monitor, GM_SK_MONITOR_CHILD_FIRST + OTHER);
    const uint32_t first = FrameGetChild(agent, GM_SK_WARMUP_FIRST);
    const uint32_t second = FrameGetChild(agent, GM_SK_WARMUP_FIRST + 1);
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    EXPECT_EQ(4u, Skill(second));
    Started(OTHER, 7, 3.0f);   // the second has not ended: the next code
    const uint32_t third = FrameGetChild(agent, GM_SK_WARMUP_FIRST + 2);
    ASSERT_NE(0u, third);
    EXPECT_EQ(7u, Skill(third));

    Step(1.5f + 5.0f);   // the first's stay is over: it fades for a second
    EXPECT_TRUE(FrameIsValid(first));
    Step(1.0f);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_TRUE(FrameIsValid(second)) << "its 2 + 5 s ended half a second ago";
    Step(1.25f);
    EXPECT_FALSE(FrameIsValid(second));
    EXPECT_TRUE(FrameIsValid(third)) << "3 + 5 s";

    // The skills of the targeted agent, and only its, go to the front of the
    // help guide's recent skills.
    EXPECT_TRUE(HelpGuideRecentSkills().empty()) << "no agent targeted";
    GmTestSel().autoAgent = OTHER;
    Told(UI_MSG_SKILL_EXECUTED, OTHER, 7);
    Told(UI_MSG_SKILL_USED, OTHER, 2);
    Told(UI_MSG_SKILL_USED, OWN, 5);
    EXPECT_EQ((std::vector<uint32_t>{2, 7}), HelpGuideRecentSkills());
    FrameDestroy(monitor);
}

// A click on an icon with the call-target key held sends its skill to the
// party for the monitor's agent; other buttons and a click without the key
// send nothing.
TEST_F(GmSkMonitorTest, ACallTargetClickOnAnIconSendsItsSkill) {
    const uint32_t monitor = FrameCreate(0, 0, 102, GmSkMonitorProc, nullptr, L"SkillMonitor");
    Told(UI_MSG_SKILL_USED, OTHER, 2);
    Started(OTHER, 3, 1.5f);
    const uint32_t agent = FrameGetChild(monitor, GM_SK_MONITOR_CHILD_FIRST + OTHER);
    const uint32_t instant = FrameGetChild(agent, GM_SK_FAST_BOOST_FIRST);
    const uint32_t activation = FrameGetChild(agent, GM_SK_WARMUP_FIRST);
    ASSERT_NE(0u, instant);
    ASSERT_NE(0u, activation);
    FrameNotifyParent(instant, 7, 0, 0);
    EXPECT_TRUE(Sent().empty()) << "without the call-target key";
    GmTestSel().callHeld = true;
    FrameNotifyParent(instant, 7, 1, 0);
    EXPECT_TRUE(Sent().empty()) << "another button";
    FrameNotifyParent(instant, 7, 0, 0);
    FrameNotifyParent(activation, 7, 0, 0);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{42, OTHER, 2}, {42, OTHER, 3}}), Sent());
    FrameDestroy(monitor);
}

// Agents and skills are the server's: 0 and ids from 0xFFFFFF on make no
// child and are logged.
TEST_F(GmSkMonitorTest, OutOfRangeAgentsAndSkillsAreLoggedAndDropped) {
    const uint32_t monitor = FrameCreate(0, 0, 102, GmSkMonitorProc, nullptr, L"SkillMonitor");
    for (uint32_t agent : {0u, GM_SK_MONITOR_AGENT_TERM, 0x1000000u, 0xFFFFFFFFu}) {
        Lines().clear();
        Started(agent, 3, 1.5f);
        Told(UI_MSG_SKILL_USED, agent, 3);
        EXPECT_EQ(0u, Children(monitor)) << std::hex << agent;
        EXPECT_TRUE(Logged(L"Skill monitor")) << std::hex << agent;
    }
    Lines().clear();
    Selected(GM_SK_MONITOR_AGENT_TERM);
    EXPECT_TRUE(Logged(L"the selection"));
    Told(UI_MSG_SKILL_USED, OTHER, 0);
    const uint32_t agent = FrameGetChild(monitor, GM_SK_MONITOR_CHILD_FIRST + OTHER);
    ASSERT_NE(0u, agent);
    EXPECT_EQ(0u, Children(agent)) << "skill 0 shows nothing";
    EXPECT_TRUE(Logged(L"skill 0"));
    FrameDestroy(monitor);
}

// Where the windows stand until the player moves them, on the 1024 x 768
// root: the monitor right of the target's bar, the warm-up bar above the
// bottom centre, the damage monitor on the left half way up.
TEST_F(GmSkMonitorTest, WindowsStandAtTheirDefaultPlaces) {
    const struct {
        uint32_t  code;
        FrameProc proc;
        FrameRect rect;
    } windows[] = {
        {102, GmSkMonitorProc, {512 + 156, 150, 512 + 216, 210}},
        {104, GmSkWarmupProc, {512 - 150, 216, 512 + 150, 240}},
        {14, GmDmgMonitorProc, {8, 384 - 150, 228, 384 + 150}},
    };
    for (const auto& w : windows) {
        const uint32_t frame = FrameCreate(0, 0, w.code, w.proc, nullptr, nullptr);
        FrameRectLayoutPass();
        const FrameRect r = FrameGetRect(frame);
        EXPECT_FLOAT_EQ(w.rect.left, r.left) << w.code;
        EXPECT_FLOAT_EQ(w.rect.bottom, r.bottom) << w.code;
        EXPECT_FLOAT_EQ(w.rect.right, r.right) << w.code;
        EXPECT_FLOAT_EQ(w.rect.top, r.top) << w.code;
        FrameDestroy(frame);
    }
}

}  // namespace
