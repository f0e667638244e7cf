// The skill bar: its grid, edges, recharge values and drop rule as tables,
// then the bar with its slots over the character client, whose requests are
// recorded: placing skills from outside (copies, substitutes, conflicts and
// their chat lines), dragging between slots and off the bar, the key labels,
// the darkening, and the recharge sweep on a driven clock.
#include "../GmViewTestBase.h"

#include "base/rtl/File.h"
#include "engine/frame/FrPrivate.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/account/AccountCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstKey.h"
#include "sk/ui/game/hud/GmSkBar.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(GmSkBar, GridByAspect) {
    const struct {
        float    w, h;
        bool     oneRow;
        uint32_t columns, rows;
        float    size;
    } cases[] = {
        {400, 50, false, 8, 1, 50},     // 8 times wider than high: one row
        {100, 100, false, 2, 4, 25},    // square: two columns
        {125, 100, false, 2, 4, 25},    // 1.25 lies between 2 (0.5) and 4 (2): the smaller count
        {200, 100, false, 4, 2, 50},    // 2: four columns
        {50, 400, false, 1, 8, 50},     // tall: one column
        {300, 100, true, 8, 1, 37.5f},  // one row whatever the shape
        {100, 0, false, 8, 1, 0},       // no height
    };
    for (const auto& c : cases) {
        GmSkBarGrid g = GmSkBarComputeGrid(c.w, c.h, c.oneRow);
        EXPECT_EQ(c.columns, g.columns) << c.w << " x " << c.h;
        EXPECT_EQ(c.rows, g.rows) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(c.size, g.size) << c.w << " x " << c.h;
    }
    // Two columns of 25 in a bar 100 high: slot 0 top left, slot 3 in the
    // second row's right, slot 7 at the bottom right.
    GmSkBarGrid g = GmSkBarComputeGrid(50, 100, false);
    ASSERT_EQ(2u, g.columns);
    const struct {
        uint32_t slot;
        float    left, bottom;
    } slots[] = {{0, 0, 75}, {1, 25, 75}, {3, 25, 50}, {7, 25, 0}};
    for (const auto& s : slots) {
        FrameRect r = GmSkBarSlotRect(g, 100, s.slot);
        EXPECT_FLOAT_EQ(s.left, r.left) << s.slot;
        EXPECT_FLOAT_EQ(s.bottom, r.bottom) << s.slot;
        EXPECT_FLOAT_EQ(25, r.top - r.bottom) << s.slot;
    }
}

TEST(GmSkBar, EdgeByPlaceInTheParent) {
    const struct {
        FrameRectChangedMsg rect;
        uint32_t            edge;
    } cases[] = {
        {{300, 20, 400, 50, 1000, 800}, 0},    // across, below the middle (tips open above)
        {{300, 700, 400, 50, 1000, 800}, 3},   // across, above it
        {{20, 200, 50, 400, 1000, 800}, 1},    // upright on the left
        {{900, 200, 50, 400, 1000, 800}, 2},   // upright on the right
        {{300, 375, 400, 50, 1000, 800}, 0},   // centred exactly: the first edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.edge, GmSkBarEdgeOf(c.rect)) << c.rect.x << ", " << c.rect.y;
    // Every mode has its row: the mirrored ones at the right and the top.
    EXPECT_EQ(1u, GmSkBarModeInfo({2, 0}).mirror);
    EXPECT_EQ(2u, GmSkBarModeInfo({3, 1}).mirror);
    EXPECT_EQ(143023u, GmSkBarModeInfo({0, 1}).artFileId);
}

TEST(GmSkBar, RechargeValuesOfASlot) {
    // Skill 2 recharges in 8 s, skill 4 never (the development table).
    ASSERT_EQ(8u, ConstSkillGetData(2)->recharge);
    ASSERT_EQ(SKILL_RECHARGE_NEVER, ConstSkillGetData(4)->recharge);
    const float inf = INFINITY;
    const struct {
        uint32_t ms, skill;
        float    left, whole;
    } cases[] = {
        {0, 2, 0, 0},
        {0x7FFFFFFF, 2, inf, inf},
        {2500, 2, 2.5f, 8},
        {12000, 2, 12, 12},   // longer than the row: the whole is what is left
        {2500, 4, 2.5f, 2.5f},
    };
    for (const auto& c : cases) {
        GmCtlSkillImageTime t = GmSkSlotRechargeTimes(c.ms, c.skill);
        EXPECT_EQ(c.left, t.remaining) << c.ms << " ms of skill " << c.skill;
        EXPECT_EQ(c.whole, t.total) << c.ms << " ms of skill " << c.skill;
    }
}

TEST(GmSkBar, WhatASlotTakes) {
    const struct {
        uint32_t       slotAgent, slotSkill;
        GmSkDragRecord drag;
        bool           outpost, accepted;
        const char*    what;
    } cases[] = {
        {10, 3, {5, 10, 8}, true, true, "a skill from the deck builder in an outpost"},
        {10, 3, {5, 10, 8}, false, false, "from outside the bar in an explorable area"},
        {10, 3, {5, 10, 2}, false, true, "another slot in an explorable area: a swap"},
        {10, 5, {5, 10, 2}, true, false, "the skill the slot holds"},
        {10, 3, {5, 11, 2}, true, false, "another agent's skill"},
        {0, 0, {5, 0, 8}, true, false, "a slot without agent"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.accepted, GmSkSlotAcceptsDrop(c.slotAgent, c.slotSkill, c.drag, c.outpost)) << c.what;
}

constexpr uint32_t AGENT = 10, PLAYER = 3, MISSION = 12;
std::vector<std::vector<uint32_t>> s_sent;
std::vector<std::wstring>          s_chat;

class GmSkBarFrameTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        Controls::SkillImage::AddCacheRef();
        s_sent.clear();
        s_chat.clear();
        m_session = CharCliGetSession();
        m_session.msgSend = [](uint32_t bytes, const void* record) {
            const uint32_t* w = (const uint32_t*)record;
            s_sent.emplace_back(w, w + bytes / 4);
        };
        m_session.broadcast = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        m_session.missionGetPlayerId = [] { return PLAYER; };
        m_session.missionGetMap = MissionCliGetMap;
        m_session.missionGetMission = MissionCliGetMission;
        CharCliSetSession(&m_session);
        ChatSetBroadcastProc([](uint32_t msg, void* param) {
            if (msg == UI_MSG_SHOW_MESSAGE)
                s_chat.push_back(((const CommChatShow*)param)->text);
        });
        CharCliOnPlayerSet(PLAYER, AGENT, CharClient::CharacterData{}, L"Hero");
        ASSERT_EQ(AGENT, CharCliAgentGetControlled());
    }
    void TearDown() override {
        if (m_bar)
            FrameDestroy(m_bar);
        CharCliContextReset();
        ChatSetBroadcastProc(nullptr);
        CharCliSetSession(nullptr);
        m_instance.reset();
        Controls::SkillImage::ReleaseCacheRef();
        GmViewFrameTest::TearDown();
    }
    // The player's skills (one copy each unless given) and the bar, then the
    // bar frame for the controlled agent in a map of the kind.
    void Start(uint32_t mapKind, std::vector<uint32_t> bar, std::vector<std::pair<uint32_t, uint32_t>> known = {},
               uint32_t styles = SKILL_SLOT_STYLE_USABLE | SKILL_BAR_STYLE_BACKGROUND) {
        m_instance.reset();
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(MISSION, mapKind);
        std::vector<uint32_t> words(CONST_SKILLS / 32 + 1, 0);
        for (const auto& k : known)
            words[k.first / 32] |= 1u << (k.first % 32);
        SkillKnownSetAll((uint32_t)words.size(), words.data());
        for (const auto& k : known)
            if (k.second > 1)
                SkillCopiesSet(k.first, k.second);
        bar.resize(CHAR_SKILL_HOTKEYS, 0);
        uint32_t copies[CHAR_SKILL_HOTKEYS] = {};
        for (uint32_t i = 0; i < CHAR_SKILL_HOTKEYS; ++i)
            for (uint32_t j = 0; j < i; ++j)
                copies[i] += bar[j] && bar[j] == bar[i];
        HotKeyLoad(m_agent, CHAR_SKILL_HOTKEYS, bar.data(), copies, 1);
        m_bar = FrameCreate(0, styles, 101, GmSkBarProc, nullptr, L"SkillBar");
        uint32_t agent = m_agent;
        FrameSendMsg(m_bar, GM_SK_BAR_MSG_SET_AGENT, &agent, nullptr);
        s_sent.clear();
    }
    uint32_t Slot(uint32_t k) const { return FrameGetChild(m_bar, k); }
    uint32_t Image(uint32_t k) const { return FrameGetChild(Slot(k), GM_SK_SLOT_CHILD_IMAGE); }
    int32_t  Drag(uint32_t msg, uint32_t slot, GmSkDragRecord record) {
        int32_t            accept = -1;
        FrameDragTargetMsg m = {0, 0, MOUSE_OP_DRAG_SKILL, &record, &accept, 0, 0};
        FrameMsgDispatch(FrameFromId(Slot(slot)), msg, &m, nullptr);
        return accept;
    }
    // The hot-key edits sent (98 {agent, hot key, skill, copy}) as {hot key,
    // skill, copy}.
    static std::vector<std::vector<uint32_t>> Edits() {
        std::vector<std::vector<uint32_t>> edits;
        for (const auto& r : s_sent)
            if (r.size() >= 5 && r[0] == 98)
                edits.push_back({r[2], r[3], r[4]});
        return edits;
    }

    CharCliSession                 m_session;
    std::unique_ptr<GmTestInstance> m_instance;
    uint32_t                       m_bar = 0;
    uint32_t                       m_agent = AGENT;   // whose bar Start shows
};

TEST_F(GmSkBarFrameTest, PlacingFromOutsideTakesACopyAndEmptiesConflicts) {
    // The development table's skills the cases lean on.
    for (uint32_t s : {13u, 33u, 86u, 34u})
        ASSERT_TRUE(ConstSkillGetData(s)->flags & SKILLFLAG_LIMITED) << s;
    for (uint32_t s : {45u, 46u})
        ASSERT_TRUE((ConstSkillGetData(s)->flags & (SKILLFLAG_ELITE | SKILLFLAG_LIMITED)) == SKILLFLAG_ELITE) << s;
    ASSERT_TRUE(ConstSkillGetData(89)->flags & SKILLFLAG_REPEATABLE);
    const struct {
        const char*                                what;
        std::vector<uint32_t>                      bar;
        std::vector<std::pair<uint32_t, uint32_t>> known;
        uint32_t                                   skill, slot;
        std::vector<std::vector<uint32_t>>         edits;
        size_t                                     chatLines;
    } cases[] = {
        {"an empty slot takes copy 0", {1, 2, 3, 4}, {{6, 1}}, 6, 5, {{5, 6, 0}}, 0},
        {"every copy on the bar: copy 0 moves", {1, 2, 3, 4, 6}, {{6, 1}}, 6, 7, {{4, 0, 0}, {7, 6, 0}}, 0},
        {"a repeatable skill's second copy", {89}, {{89, 2}}, 89, 3, {{3, 89, 1}}, 0},
        {"a fourth limited skill pushes the lowest off, with a line", {0, 13, 33, 0, 86}, {{34, 1}}, 34, 6,
         {{1, 0, 0}, {6, 34, 0}}, 1},
        {"two elites: the one on the bar goes, silently", {0, 0, 0, 45}, {{46, 1}}, 46, 0, {{3, 0, 0}, {0, 46, 0}}, 0},
        {"skill 3068 is placed as 411", {}, {{411, 1}}, 3068, 2, {{2, 411, 0}}, 0},
        {"a skill the player lacks stays off", {1}, {}, 7, 2, {}, 0},
    };
    for (const auto& c : cases) {
        Start(MISSION_MAP_OUTPOST, c.bar, c.known);
        s_chat.clear();
        EXPECT_EQ(GM_SK_DROP_ACCEPTED, Drag(FRAME_MSG_DRAG_OVER, c.slot, {c.skill, AGENT, CHAR_SKILL_HOTKEYS}))
            << c.what;
        Drag(FRAME_MSG_DROP, c.slot, {c.skill, AGENT, CHAR_SKILL_HOTKEYS});
        EXPECT_EQ(c.edits, Edits()) << c.what;
        EXPECT_EQ(c.chatLines, s_chat.size()) << c.what;
        if (!c.edits.empty()) {
            EXPECT_EQ(c.edits.back()[1], GmSkSlotGetSkill(Slot(c.slot))) << c.what << ": the slot follows";
        }
        FrameDestroy(m_bar);
        m_bar = 0;
        CharCliContextReset();
        CharCliOnPlayerSet(PLAYER, AGENT, CharClient::CharacterData{}, L"Hero");
    }
}

// A hero's bar takes one copy of a skill the account has unlocked for its
// heroes; the account's set is the server's, so a skill outside it is
// refused rather than asserted.
TEST_F(GmSkBarFrameTest, AHerosBarTakesTheAccountsSkillsOnly) {
    constexpr uint32_t HERO = 1, HERO_AGENT = 20;
    const uint32_t     none[5] = {};
    m_agent = HERO_AGENT;
    AccountCliReset();
    const uint32_t unlocked[2] = {18, 6};   // the account's row: skill 6 unlocked
    AccountCliDispatch(unlocked, nullptr);
    const struct {
        uint32_t                           skill;
        std::vector<std::vector<uint32_t>> edits;
    } cases[] = {{6, {{2, 6, 0}}}, {7, {}}};
    for (const auto& c : cases) {
        CharCliContextReset();
        CharCliOnPlayerSet(PLAYER, AGENT, CharClient::CharacterData{}, L"Hero");
        HeroDataAdd(HERO, 20, none, 0, 0, none, none, L"Koss");
        HeroActivate(HERO, HERO_AGENT, 0, 0);
        ASSERT_NE(nullptr, CharCliAgentGetHero(HERO_AGENT));
        Start(MISSION_MAP_OUTPOST, {1}, {{6, 1}, {7, 1}});
        Drag(FRAME_MSG_DROP, 2, {c.skill, HERO_AGENT, CHAR_SKILL_HOTKEYS});
        EXPECT_EQ(c.edits, Edits()) << "skill " << c.skill;
        FrameDestroy(m_bar);
        m_bar = 0;
    }
    AccountCliReset();
}

TEST_F(GmSkBarFrameTest, SlotsSwapInAnyMapAndADiscardEmptiesTheSource) {
    Start(MISSION_MAP_GAME, {1, 2, 3});
    EXPECT_EQ(GM_SK_DROP_REFUSED, Drag(FRAME_MSG_DRAG_OVER, 5, {6, AGENT, CHAR_SKILL_HOTKEYS}))
        << "no skill from outside in an explorable area";
    EXPECT_EQ(GM_SK_DROP_REFUSED, Drag(FRAME_MSG_DRAG_OVER, 1, {2, AGENT, 1})) << "onto itself";
    EXPECT_EQ(GM_SK_DROP_ACCEPTED, Drag(FRAME_MSG_DRAG_OVER, 2, {1, AGENT, 0}));
    Drag(FRAME_MSG_DROP, 2, {1, AGENT, 0});
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((std::vector<uint32_t>{100, AGENT, 1, 0, 3, 0}), s_sent[0]) << "the two skills swapped";
    EXPECT_EQ(1u, GmSkSlotGetSkill(Slot(2)));
    EXPECT_EQ(3u, GmSkSlotGetSkill(Slot(0)));
    // A drop whose source no longer holds the dragged skill does nothing.
    s_sent.clear();
    Drag(FRAME_MSG_DROP, 4, {2, AGENT, 0});
    EXPECT_TRUE(s_sent.empty());

    // In an outpost a bar skill dropped on the deck builder leaves the bar.
    FrameDestroy(m_bar);
    Start(MISSION_MAP_OUTPOST, {1, 2, 3});
    GmSkDragRecord     record = {2, AGENT, 1};
    FrameDragSourceMsg end = {0, 0, MOUSE_OP_DRAG_SKILL, &record, GM_SK_DROP_DISCARD, 0, 0};
    FrameMsgDispatch(FrameFromId(Slot(1)), FRAME_MSG_DRAG_END, &end, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{1, 0, 0}}), Edits());
    EXPECT_EQ(0u, GmSkSlotGetSkill(Slot(1)));
}

TEST_F(GmSkBarFrameTest, KeyLabelsFollowTheRemapTable) {
    Start(MISSION_MAP_GAME, {1, 2});
    int32_t table[CONST_KEYS], saved[CONST_KEYS];
    FrameGetKeyRemapTable(CONST_KEYS, saved);
    for (uint32_t k = 0; k < CONST_KEYS; ++k)
        table[k] = 116;
    table[49] = 164;   // "1" on the first hot key
    FrameSetKeyRemapTable(CONST_KEYS, table);
    FrameMsgBroadcast(FRAME_MSG_KEY_REMAP, nullptr, nullptr);
    EXPECT_NE(0u, FrameGetChild(Image(0), GM_CTL_SKILL_IMAGE_CHILD_HOTKEY)) << "the first key is labelled";
    EXPECT_EQ(0u, FrameGetChild(Image(1), GM_CTL_SKILL_IMAGE_CHILD_HOTKEY)) << "no key on the second";
    table[49] = 116;
    table[50] = 165;
    FrameSetKeyRemapTable(CONST_KEYS, table);
    FrameMsgBroadcast(FRAME_MSG_KEY_REMAP, nullptr, nullptr);
    EXPECT_EQ(0u, FrameGetChild(Image(0), GM_CTL_SKILL_IMAGE_CHILD_HOTKEY)) << "unbound: the label goes";
    EXPECT_NE(0u, FrameGetChild(Image(1), GM_CTL_SKILL_IMAGE_CHILD_HOTKEY));
    FrameSetKeyRemapTable(CONST_KEYS, saved);
}

TEST_F(GmSkBarFrameTest, TheDeckBuilderDarkensItsButtons) {
    Start(MISSION_MAP_OUTPOST, {1}, {},
          SKILL_SLOT_STYLE_USABLE | SKILL_BAR_STYLE_BACKGROUND | SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON);
    uint32_t agent = AGENT;
    FrameBroadcastMsg(UI_MSG_DECK_BUILDER_AGENT_CHANGED, &agent, nullptr);
    for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k)
        EXPECT_NE(0u, FrameGetChild(Slot(k), GM_SK_SLOT_CHILD_DARKENER)) << k;
    agent = 0;
    FrameBroadcastMsg(UI_MSG_DECK_BUILDER_AGENT_CHANGED, &agent, nullptr);
    EXPECT_EQ(0u, FrameGetChild(Slot(0), GM_SK_SLOT_CHILD_DARKENER));
    // A bar without the style never darkens.
    FrameDestroy(m_bar);
    Start(MISSION_MAP_OUTPOST, {1});
    agent = AGENT;
    FrameBroadcastMsg(UI_MSG_DECK_BUILDER_AGENT_CHANGED, &agent, nullptr);
    EXPECT_EQ(0u, FrameGetChild(Slot(0), GM_SK_SLOT_CHILD_DARKENER));
}

TEST_F(GmSkBarFrameTest, ARechargeSweepsOverItsSlotUntilItEnds) {
    Start(MISSION_MAP_GAME, {1, 2, 3});
    RechargeStart(AGENT, 2, 0, 3);
    EXPECT_NE(0u, FrameGetChild(Image(1), GM_CTL_SKILL_IMAGE_CHILD_RECHARGE)) << "the sweep over skill 2";
    EXPECT_EQ(0u, FrameGetChild(Image(0), GM_CTL_SKILL_IMAGE_CHILD_RECHARGE));
    RechargeStart(AGENT, 9, 0, 3);   // a skill the bar lacks
    RechargeStart(AGENT + 1, 1, 0, 3);   // another agent's
    EXPECT_EQ(0u, FrameGetChild(Image(0), GM_CTL_SKILL_IMAGE_CHILD_RECHARGE));
    for (int i = 0; i < 4; ++i) {
        FrameTimeMsg t = {0.5f, 0.5f};
        FrameMsgBroadcast(FRAME_MSG_TIME, &t, nullptr);
    }
    EXPECT_NE(0u, FrameGetChild(Image(1), GM_CTL_SKILL_IMAGE_CHILD_RECHARGE)) << "2 of 3 s: still sweeping";
    for (int i = 0; i < 3; ++i) {
        FrameTimeMsg t = {0.5f, 0.5f};
        FrameMsgBroadcast(FRAME_MSG_TIME, &t, nullptr);
    }
    EXPECT_EQ(0u, FrameGetChild(Image(1), GM_CTL_SKILL_IMAGE_CHILD_RECHARGE)) << "over after 3 s";
}

// The background art of the bar's mode on its layer 0, over the whole frame,
// whose content (the slots) lies inside the row's insets: the locked art
// across the bottom of an explorable area.
TEST_F(GmSkBarFrameTest, TheBackgroundIsTheArtOfTheModeRoundTheSlots) {
    Start(MISSION_MAP_GAME, {1, 2});
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    const FrameRect r = FrameGetRect(m_bar), c = FrameGetContentRect(m_bar);
    EXPECT_FLOAT_EQ(16, c.left - r.left);
    EXPECT_FLOAT_EQ(7, c.bottom - r.bottom);
    EXPECT_FLOAT_EQ(16, r.right - c.right);
    EXPECT_FLOAT_EQ(11, r.top - c.top);
    const auto& layers = FrameLookup(m_bar)->content.m_layers;
    ASSERT_GT(layers.Count(), 0u);
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(143021, 0, path);
    bool found = false;
    for (HGrModel model : layers[0]) {
        GrTestObject* object = GrTestObjectOf(model);
        if (!object->material || object->material->textures.empty() || object->material->textures[0]->file != path)
            continue;
        found = true;
        std::vector<float> x = GrTestColumn(model, 0), y = GrTestColumn(model, 1);
        EXPECT_FLOAT_EQ(0, *std::min_element(x.begin(), x.end()));
        EXPECT_FLOAT_EQ(r.right - r.left, *std::max_element(x.begin(), x.end()));
        EXPECT_FLOAT_EQ(0, *std::min_element(y.begin(), y.end())) << "not mirrored";
    }
    EXPECT_TRUE(found) << "no background art";
}

TEST_F(GmSkBarFrameTest, ASkillIdOffTheTableShowsAsAnEmptySlot) {
    Start(MISSION_MAP_GAME, {1, CONST_SKILLS + 5, 3});
    EXPECT_EQ(0u, GmSkSlotGetSkill(Slot(1)));
    EXPECT_EQ(3u, GmSkSlotGetSkill(Slot(2)));
    // The server changes the bar: the slots read it again.
    HotKeySetFromServer(AGENT, 1, 7, 0);
    EXPECT_EQ(7u, GmSkSlotGetSkill(Slot(1)));
    HotKeySetFromServer(AGENT, 2, 0xFFFFFFFF, 0);
    EXPECT_EQ(0u, GmSkSlotGetSkill(Slot(2)));
}

}  // namespace
