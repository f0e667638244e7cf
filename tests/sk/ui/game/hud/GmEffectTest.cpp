// The effects window: its rules as tables (sort groups, blink times, the
// grid with a window too small for one icon, the tooltips' side), the
// effect floater's tracks, then the window on the frame tests' root fed by
// the character client's buff records: icons by group and arrival, two
// casters on one icon, the countdown's blinking on a driven clock, the ids
// from the server that make no icon, and the kept-up effects of the upkeep
// window.
#include "../GmViewTestBase.h"

#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/text/Text.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/const/Const.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmEffectFloater.h"
#include "sk/ui/controls/GmUpkeepInfo.h"
#include "sk/ui/game/api/GmApiHelpGuide.h"
#include "sk/ui/game/hud/GmEffect.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(GmEffectRules, SortGroupsByKindAndSkillType) {
    const struct {
        uint32_t code, group;
    } cases[] = {
        {GM_EFFECT_CODE_MODE, 0},
        {GM_EFFECT_CODE_MORALE, 1},
        {GM_EFFECT_CODE_COUNTER, 2},
        {GM_EFFECT_CODE_UPKEEP_FIRST + 9, 3},
        {GM_EFFECT_CODE_SKILL_FIRST + 1, 4},    // type 8
        {GM_EFFECT_CODE_SKILL_FIRST + 3, 5},    // type 4
        {GM_EFFECT_CODE_SKILL_FIRST + 7, 11},   // type 12
        {GM_EFFECT_CODE_SKILL_FIRST + 2, 12},   // type 6
        {GM_EFFECT_CODE_SKILL_FIRST + 4, 13},   // type 25: one of the others
        {GM_EFFECT_CODE_SKILL_FIRST + 6, 13},   // type 14
        {GM_EFFECT_CODE_SKILL_FIRST + 0, 14},   // type 0: unsorted, logged
        {GM_EFFECT_CODE_UPKEEP_TERM, 14},       // no effect icon
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.group, GmEffectSortGroup(c.code)) << std::hex << c.code;
}

TEST(GmEffectRules, BlinkStartsBeforeTheEndInShrinkingSteps) {
    const struct {
        float t, start, firstStep;
    } cases[] = {
        {20, 16, 0.333f},     // t / 5 = 4; (20 - 16) / 8 = 0.5, at most 0.333
        {30, 26, 0.333f},     // t / 5 = 6, at most 4
        {12, 9.6f, 0.3f},     // t / 5 = 2.4
        {5, 3, 0.25f},        // t / 5 = 1, at least 2
        {1, 0, 0.125f},       // 1 - 2 is before the start: at 0
        {0.25f, 0, 0.0625f},  // (0.25 - 0) / 8 is below 0.0625
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.start, GmEffectBlinkStart(c.t)) << c.t;
        EXPECT_FLOAT_EQ(c.firstStep, GmEffectBlinkStep(c.t, GmEffectBlinkStart(c.t))) << c.t;
    }
}

TEST(GmEffectRules, GridFillsFromTheQuadrantsCornerAndWrapsOnlyWhenTwoLinesFit) {
    const float s = GM_EFFECT_ICON_SIZE;
    GmEffectGrid g = GmEffectGridFor(3 * s, 2 * s, s);
    EXPECT_EQ(3u, g.cols);
    EXPECT_EQ(2u, g.rows);
    const struct {
        uint32_t flags, index;
        float    x, y;
    } cases[] = {
        {0, 0, 0, s},                                   // top left, along x
        {0, 3, 0, 0},                                   // the second line below
        {GM_EFFECT_QUAD_RIGHT, 1, s, s},                // from the right edge leftward
        {GM_EFFECT_QUAD_LOW, 4, s, s},                  // from the bottom upward
        {GM_EFFECT_QUAD_RIGHT | GM_EFFECT_QUAD_LOW, 0, 2 * s, 0},
    };
    for (const auto& c : cases) {
        FramePoint p = GmEffectIconAt(g, 3 * s, 2 * s, c.flags, c.index);
        EXPECT_FLOAT_EQ(c.x, p.x) << c.flags << "/" << c.index;
        EXPECT_FLOAT_EQ(c.y, p.y) << c.flags << "/" << c.index;
    }
    // One line: icons go on past the edge.
    GmEffectGrid line = GmEffectGridFor(2 * s, s, s);
    EXPECT_FLOAT_EQ(4 * s, GmEffectIconAt(line, 2 * s, s, 0, 4).x);
    // A tall window runs down its column first.
    GmEffectGrid tall = GmEffectGridFor(2 * s, 3 * s, s);
    FramePoint   p    = GmEffectIconAt(tall, 2 * s, 3 * s, 0, 4);
    EXPECT_FLOAT_EQ(s, p.x);
    EXPECT_FLOAT_EQ(s, p.y);
}

TEST(GmEffectRules, AWindowBelowOneUnitMeasuresWithoutDividingByItsCapacity) {
    const float s = GM_EFFECT_ICON_SIZE;
    const struct {
        float    w, h;
        uint32_t count;
        float    wantW, wantH;
    } cases[] = {
        {2 * s, 5 * s, 5, 2 * s, 3 * s},   // tall: two per line, three lines
        {5 * s, 2 * s, 5, 3 * s, 2 * s},   // wide
        {s, s, 3, s, s},                   // one line each way
        {0.5f, 4, 3, 0, 3},                // no column fits: capacity 0, counted as 1
        {4, 0.5f, 3, 3, 0},                // no row fits
        {0, 0, 0, 1, 0},   // one unit wide, no row
    };
    for (const auto& c : cases) {
        FrameSize m = GmEffectMeasure(c.w, c.h, s, c.count);
        EXPECT_FLOAT_EQ(c.wantW, m.width) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(c.wantH, m.height) << c.w << " x " << c.h;
        EXPECT_TRUE(std::isfinite(GmEffectIconAt(GmEffectGridFor(c.w, c.h, s), c.w, c.h, 0, 2).x));
    }
}

TEST(GmEffectRules, TooltipsOpenTowardTheMiddleOfTheScreen) {
    const struct {
        uint32_t flags, anchor, placement;
    } cases[] = {
        {0, 4 | 1, 4 | 8},
        {GM_EFFECT_QUAD_RIGHT, 2 | 1, 2 | 8},
        {GM_EFFECT_QUAD_LOW, 4 | 8, 4 | 1},
        {GM_EFFECT_QUAD_TALL, 4 | 1, 2 | 1},
        {GM_EFFECT_QUAD_TALL | GM_EFFECT_QUAD_RIGHT | GM_EFFECT_QUAD_LOW, 2 | 8, 4 | 8},
    };
    for (const auto& c : cases) {
        GmEffectTipPlace p = GmEffectTooltipPlacement(c.flags);
        EXPECT_EQ(c.anchor, p.anchor) << c.flags;
        EXPECT_EQ(c.placement, p.placement) << c.flags;
    }
}

TEST(GmEffectFloaterRules, TracksSumTheirStepsAndEaseEachSegment) {
    const GmEffectFloaterKey rise[] = {{0, 0, 0}, {1, GM_EFFECT_FLOATER_CUBE_ROOT, 1}};
    EXPECT_NEAR(0.7937f, GmEffectFloaterTrackAt(rise, 2, 0.5f), 1e-4f) << "cube root: fast at first";
    const GmEffectFloaterKey cubic[] = {{5, 7, 2}, {1, GM_EFFECT_FLOATER_CUBIC, 4}, {1, GM_EFFECT_FLOATER_LINEAR, 0}};
    const struct {
        float t, value;
    } cases[] = {{0, 2}, {0.5f, 2.25f}, {1, 4}, {1.5f, 2}, {2, 0}, {9, 0}, {-1, 2}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.value, GmEffectFloaterTrackAt(cubic, 3, c.t)) << c.t;
    const GmEffectFloaterKey hold[] = {{0, 0, 1}, {1, 9, 5}};
    EXPECT_FLOAT_EQ(1, GmEffectFloaterTrackAt(hold, 2, 0.9f)) << "an unknown kind holds the earlier value";
    const GmEffectFloaterKey one[] = {{3, 1, 0.5f}};
    EXPECT_FLOAT_EQ(0.5f, GmEffectFloaterTrackAt(one, 1, 4)) << "one key holds its value";
}

// --- The window on the frame tests' root ------------------------------------------------------

constexpr uint32_t AGENT = 10;
uint32_t           s_now = 0;
std::vector<std::wstring> s_log;
std::vector<std::vector<uint32_t>> s_sent;

void RecordLog(uint32_t, const wchar_t* text) { s_log.push_back(text); }
bool Logged(const wchar_t* part) {
    for (const std::wstring& line : s_log)
        if (line.find(part) != std::wstring::npos)
            return true;
    return false;
}

class GmEffectFrameTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_now = 100000;
        s_log.clear();
        s_sent.clear();
        LogSinkRegister(RecordLog);
        m_world               = CharCliGetWorld();
        m_world.agentGetTime  = [] { return s_now; };
        m_session             = CharCliGetSession();
        m_session.broadcast   = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        m_session.msgSend     = [](uint32_t bytes, const void* record) {
            const uint32_t* w = (const uint32_t*)record;
            s_sent.emplace_back(w, w + bytes / 4);
        };
        CharCliSetWorld(&m_world);
        CharCliSetSession(&m_session);
    }
    void TearDown() override {
        if (m_window)
            FrameDestroy(m_window);
        HelpGuideContextDestroy();
        CharCliSetWorld(nullptr);
        CharCliSetSession(nullptr);
        LogSinkUnregister(RecordLog);
        GmViewFrameTest::TearDown();
    }
    // A window at the root's bottom left, four icons wide.
    void Open(uint32_t styles) {
        m_window = FrameCreate(0, styles, 75, GmEffectProc, nullptr, L"Effects");
        FrameSetRect(m_window, {0, 0}, {4 * GM_EFFECT_ICON_SIZE, GM_EFFECT_ICON_SIZE});
        FrameSendMsg(m_window, GM_EFFECT_MSG_SET_AGENT, (void*)(uintptr_t)AGENT, nullptr);
        FrameRectLayoutPass();
    }
    uint32_t Icon(uint32_t code) const { return FrameGetChild(m_window, code); }
    uint32_t Skill(uint32_t skill) const { return Icon(GM_EFFECT_CODE_SKILL_FIRST + skill); }
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> codes;
        for (uint32_t c = FrameGetRelative(m_window, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(m_window, FRAME_REL_NEXT_SIBLING, c))
            codes.push_back(FrameGetChildCode(c));
        return codes;
    }
    static void Tick(float seconds) {
        FrameTimeMsg t = {seconds, seconds};
        FrameMsgBroadcast(FRAME_MSG_TIME, &t, nullptr);
    }
    static float Opacity(uint32_t icon) { return FrameGetOpacity(FrameGetChild(icon, 0)); }

    CharCliWorld   m_world;
    CharCliSession m_session;
    uint32_t       m_window = 0;
};

// Skill 1912's buff shows as the mission mode icon, first of all; its count
// shows as a number over a bar while the server's mode pair holds one.
TEST_F(GmEffectFrameTest, TheModeBuffStandsFirstWithItsCountAndBar) {
    Open(GM_EFFECT_STYLE_HUD);
    BuffTargetAdd(AGENT, 20, 1, 1, 1);
    BuffTargetAdd(AGENT, 20, GM_EFFECT_SKILL_MODE, 1, 2);
    EXPECT_EQ((std::vector<uint32_t>{GM_EFFECT_CODE_MODE, GM_EFFECT_CODE_SKILL_FIRST + 1}), Order());
    const uint32_t mode = Icon(GM_EFFECT_CODE_MODE), bar = FrameGetChild(mode, 2), count = FrameGetChild(mode, 3);
    ASSERT_TRUE(bar && count);
    EXPECT_FALSE(FrameIsShown(bar));
    EXPECT_FALSE(FrameIsShown(count));
    CharCliOnServerPair(2, 1);
    EXPECT_TRUE(FrameIsShown(bar));
    EXPECT_TRUE(FrameIsShown(count));
    EXPECT_EQ(3u, CtlProgressGetMax(bar));
    EXPECT_EQ(1u, CtlProgressGetCurrent(bar));
    CharCliOnServerPair(0, 0);
    EXPECT_FALSE(FrameIsShown(count));
}

// Each effect also goes to the front of the help guide's recent skills,
// but for effects of type 8.
TEST_F(GmEffectFrameTest, IconsStandByGroupThenByArrival) {
    HelpGuideContextCreate();
    Open(GM_EFFECT_STYLE_HUD);
    BuffTargetAdd(AGENT, 20, 4, 1, 101);   // type 25: group 13
    BuffTargetAdd(AGENT, 20, 2, 1, 102);   // type 6: group 12
    BuffTargetAdd(AGENT, 20, 3, 1, 103);   // type 4: group 5
    BuffTargetAdd(AGENT, 20, 5, 1, 104);   // type 6 again: after skill 2
    BuffTargetAdd(AGENT, 20, 1, 1, 105);   // type 8: group 4, to the front
    const std::vector<uint32_t> want = {5, 7, 6, 9, 8};
    EXPECT_EQ(want, Order());
    EXPECT_EQ((std::vector<uint32_t>{5, 3, 2, 4}), HelpGuideRecentSkills()) << "type 8 not recorded";
    FrameRectLayoutPass();
    float x = -1;
    for (uint32_t code : want) {   // left to right from the bottom-left quadrant
        FrameRect r = FrameGetRect(Icon(code));
        EXPECT_GT(r.left, x) << code;
        x = r.left;
    }
    // Across the middle of the root the fill runs from the right edge.
    FrameSetRect(m_window, {700, 0}, {4 * GM_EFFECT_ICON_SIZE, GM_EFFECT_ICON_SIZE});
    FrameRectLayoutPass();
    FrameRectLayoutPass();
    x = 1e9f;
    for (uint32_t code : want) {
        FrameRect r = FrameGetRect(Icon(code));
        EXPECT_LT(r.left, x) << code << " from the right";
        x = r.left;
    }
    // Another agent's buff and a second window's agent change.
    BuffTargetAdd(AGENT + 1, 20, 7, 1, 106);
    EXPECT_FALSE(Skill(7));
    FrameSendMsg(m_window, GM_EFFECT_MSG_SET_AGENT, (void*)(uintptr_t)(AGENT + 1), nullptr);
    EXPECT_EQ((std::vector<uint32_t>{GM_EFFECT_CODE_SKILL_FIRST + 7}), Order()) << "the new agent's buffs alone";
    EXPECT_EQ((std::vector<uint32_t>{7, 5, 3, 2, 4}), HelpGuideRecentSkills());
}

TEST_F(GmEffectFrameTest, CounterAndMoraleStandFirstWhileTheirValuesHold) {
    Open(GM_EFFECT_STYLE_HUD);
    BuffTargetAdd(AGENT, 20, 1, 1, 1);
    CharCliOnAgentValue(AGENT, 3);
    MoraleSet(AGENT, 90);
    EXPECT_EQ((std::vector<uint32_t>{GM_EFFECT_CODE_MORALE, GM_EFFECT_CODE_COUNTER, GM_EFFECT_CODE_SKILL_FIRST + 1}),
              Order());
    EXPECT_TRUE(FrameHasTooltip(Icon(GM_EFFECT_CODE_MORALE)));
    EXPECT_TRUE(FrameGetChild(Icon(GM_EFFECT_CODE_MORALE), 0)) << "the morale icon pops in from its picture";
    MoraleSet(AGENT, 100);
    EXPECT_FALSE(Icon(GM_EFFECT_CODE_MORALE)) << "neutral morale takes the icon away";
    MoraleSet(AGENT + 1, 80);
    EXPECT_FALSE(Icon(GM_EFFECT_CODE_MORALE)) << "another agent's";
}

TEST_F(GmEffectFrameTest, TwoCastersShareAnIconThatShowsTheHigherLevel) {
    Open(GM_EFFECT_STYLE_HUD);
    BuffTargetAdd(AGENT, 20, 3, 105, 1);   // above 99: shown less 100
    BuffTargetAdd(AGENT, 21, 3, 8, 2);
    ASSERT_TRUE(Skill(3));
    GmEffectSkillIconState s;
    ASSERT_TRUE(GmEffectSkillIconGetState(Skill(3), &s));
    EXPECT_EQ(2u, s.buffs);
    EXPECT_EQ(5u, s.level);
    BuffTargetRemove(AGENT, 1);
    ASSERT_TRUE(GmEffectSkillIconGetState(Skill(3), &s));
    EXPECT_EQ(8u, s.level) << "the level follows what remains";
    // Flag preference 51 takes the tips away and gives them back.
    EXPECT_TRUE(FrameHasTooltip(Skill(3)));
    g_prefFake.toFrames = true;
    PrefSetFlag(51, 1);
    EXPECT_FALSE(FrameHasTooltip(Skill(3)));
    PrefSetFlag(51, 0);
    EXPECT_TRUE(FrameHasTooltip(Skill(3)));
    g_prefFake.toFrames = false;
    BuffTargetRemove(AGENT, 2);
    EXPECT_FALSE(Skill(3)) << "the last buff's removal takes the icon";
}

TEST_F(GmEffectFrameTest, ACountdownBlinksNearItsEndAndStaysDimmed) {
    Open(GM_EFFECT_STYLE_HUD);
    BuffTargetAddTimed(AGENT, 1, 1, 7, 20.0f);
    const uint32_t icon = Skill(1);
    ASSERT_TRUE(icon);
    EXPECT_FLOAT_EQ(1.0f, Opacity(icon));
    // On a stepped clock of 1/16 s: the toggles between 1 and 0.25 come at
    // 16 s and then every clamp((20 - b) / 8, 0.0625, 0.333) seconds.
    std::vector<float> toggles;
    float              shown = 1.0f, t = 0;
    for (int i = 0; i < 21 * 16; ++i) {
        Tick(0.0625f);
        t += 0.0625f;
        if (Opacity(icon) != shown) {
            shown = Opacity(icon);
            toggles.push_back(t);
        }
    }
    ASSERT_GE(toggles.size(), 10u);
    EXPECT_FLOAT_EQ(16.0f, toggles[0]);
    EXPECT_NEAR(16.375f, toggles[1], 1e-3);   // 16.333, seen at the next step
    for (size_t i = 1; i < toggles.size(); ++i)
        EXPECT_LE(toggles[i] - toggles[i - 1], 0.375f + 1e-3f) << i;
    EXPECT_FLOAT_EQ(GM_EFFECT_BLINK_DIM, Opacity(icon)) << "past its end the icon stays dimmed";
    GmEffectSkillIconState s;
    ASSERT_TRUE(GmEffectSkillIconGetState(icon, &s));
    EXPECT_FALSE(s.counting);
    // A buff whose time already ran out counts nothing down.
    BuffTargetAddTimed(AGENT, 2, 1, 8, 20.0f);
    s_now += 30000;
    BuffTargetRemove(AGENT, 8);
    BuffTargetAddTimed(AGENT, 2, 1, 9, 0.0f);
    ASSERT_TRUE(GmEffectSkillIconGetState(Skill(2), &s));
    EXPECT_FALSE(s.counting);
}

TEST_F(GmEffectFrameTest, AnOldStartTimeCountsOnlyWhatIsLeft) {
    Open(GM_EFFECT_STYLE_HUD);
    s_now = 50000;
    BuffTargetAddTimed(AGENT, 1, 1, 7, 10.0f);
    uint32_t cursor = 0;
    (void)CharCliBuffEnumTargets(AGENT, &cursor);
    FrameSendMsg(m_window, GM_EFFECT_MSG_SET_AGENT, nullptr, nullptr);
    s_now += 4000;   // the window comes back 4 s into the buff
    FrameSendMsg(m_window, GM_EFFECT_MSG_SET_AGENT, (void*)(uintptr_t)AGENT, nullptr);
    GmEffectSkillIconState s;
    ASSERT_TRUE(GmEffectSkillIconGetState(Skill(1), &s));
    EXPECT_TRUE(s.counting);
    EXPECT_FLOAT_EQ(6.0f, s.duration);
    s_now += 20000;   // and again after it ran out
    FrameSendMsg(m_window, GM_EFFECT_MSG_SET_AGENT, nullptr, nullptr);
    FrameSendMsg(m_window, GM_EFFECT_MSG_SET_AGENT, (void*)(uintptr_t)AGENT, nullptr);
    ASSERT_TRUE(GmEffectSkillIconGetState(Skill(1), &s));
    EXPECT_FALSE(s.counting);
}

TEST_F(GmEffectFrameTest, IdsFromTheServerOutsideTheTablesMakeNoIcon) {
    Open(GM_EFFECT_STYLE_HUD);
    BuffTargetAdd(AGENT, 20, 0, 1, 1);   // no skill
    BuffTargetAddTimed(AGENT, CONST_SKILLS, 1, 2, 5.0f);
    BuffTargetAdd(AGENT, 20, 0xFFFF, 1, 3);
    EXPECT_TRUE(Order().empty());
    EXPECT_TRUE(Logged(L"skill 3422 of buff 2 is not in the skill table"));
    EXPECT_TRUE(Logged(L"skill 65535 of buff 3"));
    // A buff whose duration is not a number counts nothing down.
    BuffTargetAddTimed(AGENT, 1, 1, 4, std::nanf(""));
    GmEffectSkillIconState s;
    ASSERT_TRUE(GmEffectSkillIconGetState(Skill(1), &s));
    EXPECT_FALSE(s.counting);

    FrameDestroy(m_window);
    Open(GM_EFFECT_STYLE_HUD | GM_EFFECT_STYLE_UPKEEP);
    BuffSourceAdd(20, AGENT, 4, 1, GM_EFFECT_ID_LIMIT);
    BuffSourceAdd(20, AGENT, CONST_SKILLS, 1, 5);
    EXPECT_TRUE(Order().empty());
    EXPECT_TRUE(Logged(L"kept-up effect 16777216 (skill 4) is out of range"));
    EXPECT_TRUE(Logged(L"kept-up effect 5 (skill 3422) is out of range"));
}

TEST_F(GmEffectFrameTest, TheUpkeepWindowShowsWhatTheAgentKeepsUpWithItsTip) {
    BuffSourceAdd(20, AGENT, 4, 1, 9);   // before the window: enumerated
    Open(GM_EFFECT_STYLE_HUD | GM_EFFECT_STYLE_UPKEEP);
    BuffTargetAdd(AGENT, 20, 3, 1, 50);  // effects on the agent are not this window's
    BuffSourceAdd(21, AGENT, 2, 1, 11);
    EXPECT_EQ((std::vector<uint32_t>{GM_EFFECT_CODE_UPKEEP_FIRST + 9, GM_EFFECT_CODE_UPKEEP_FIRST + 11}), Order());
    EXPECT_TRUE(FrameHasTooltip(Icon(GM_EFFECT_CODE_UPKEEP_FIRST + 9)));
    // A click with the call key held tells the party (38); a double click
    // would drop the effect (47), which goes only while a character is
    // controlled: none is here.
    GmTestSel().callHeld = true;
    FrameMouseMsg click = {0, 0, 4, 4, 1, 1, 0};
    FrameMsgDispatch(FrameLookup(Icon(GM_EFFECT_CODE_UPKEEP_FIRST + 9)), FRAME_MSG_MOUSE_DOWN, &click, nullptr);
    click.doubleClick = 1;
    FrameMsgDispatch(FrameLookup(Icon(GM_EFFECT_CODE_UPKEEP_FIRST + 9)), FRAME_MSG_MOUSE_DOWN, &click, nullptr);
    std::vector<uint32_t> codes;
    for (const auto& record : s_sent)
        codes.push_back(record.empty() ? 0 : record[0]);
    EXPECT_EQ((std::vector<uint32_t>{38}), codes);
    BuffSourceRemove(AGENT, 9);
    EXPECT_EQ((std::vector<uint32_t>{GM_EFFECT_CODE_UPKEEP_FIRST + 11}), Order());
}

// The upkeep tip: the skill's name, the target (no character here: the
// general word) and the line of explanation, stacked from the top.
TEST_F(GmEffectFrameTest, TheUpkeepTipNamesTheSkillAndTheTargetAboveItsLine) {
    const GmUpkeepInfoCreate create = {9, 4, 20};
    uint32_t                 tip    = FrameCreate(0, 0, 0, GmUpkeepInfoProc, &create, nullptr);
    const struct {
        uint32_t code, text, color;
    } lines[] = {
        {GM_UPKEEP_INFO_CHILD_SKILL, ConstSkillGetData(4)->nameText, GM_UPKEEP_INFO_SKILL_COLOR},
        {GM_UPKEEP_INFO_CHILD_TARGET, GM_UPKEEP_INFO_TEXT_NOT_CHAR, GM_UPKEEP_INFO_TEXT_COLOR},
        {GM_UPKEEP_INFO_CHILD_LINE, GM_UPKEEP_INFO_TEXT_EXPLAINED, GM_UPKEEP_INFO_TEXT_COLOR},
    };
    FrameSetRect(tip, {100, 100}, {300, 200});
    FrameRectLayoutPass();
    float below = 1e9f;
    for (const auto& l : lines) {
        const uint32_t line = FrameGetChild(tip, l.code);
        ASSERT_TRUE(line) << l.code;
        TArray<wchar_t> coded;
        CtlTextGetCodedText(line, &coded);
        EXPECT_EQ(std::wstring(TextEncodeId(l.text)), std::wstring(coded.Ptr())) << l.code;
        EXPECT_EQ(l.color, CtlTextGetColor(line)) << l.code;
        const FrameRect r = FrameGetRect(line);
        EXPECT_LE(r.top, below) << "line " << l.code << " stands below the one before";
        below = r.bottom;
    }
    FrameDestroy(tip);
}

TEST_F(GmEffectFrameTest, ANewIconPopsThroughAFloaterThatEndsOnce) {
    Open(GM_EFFECT_STYLE_HUD);
    BuffTargetAdd(AGENT, 20, 3, 1, 1);
    const uint32_t icon = Skill(3);
    ASSERT_TRUE(icon);
    const uint32_t floater = FrameGetChild(icon, 1);
    if (!floater)
        GTEST_SKIP() << "the skill image gave no model on this stand-in";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(icon, 0))) << "the image hides under the pop";
    GmEffectFloaterState f;
    ASSERT_TRUE(GmEffectFloaterGetState(floater, &f));
    EXPECT_FLOAT_EQ(0.5f, f.duration);
    EXPECT_FLOAT_EQ(0.25f, f.scale);
    Tick(0.2f);
    ASSERT_TRUE(GmEffectFloaterGetState(floater, &f));
    EXPECT_FLOAT_EQ(1.6f, f.scale) << "a HUD window's pop";
    EXPECT_FLOAT_EQ(1.0f, f.alpha);
    Tick(0.4f);
    EXPECT_FALSE(FrameIsValid(floater)) << "the floater goes when it ends";
    EXPECT_TRUE(FrameIsShown(FrameGetChild(icon, 0)));
    Tick(0.1f);
}

}  // namespace
