// The weapon bar: its grid and key glyphs as tables, then the bar with its
// slots on the frame tests' root: the fade on a driven clock, the switch
// sent once while it waits for the server, the answers, and the slots that
// follow their preferences.
#include "../../../../engine/frame/FrameTestSupport.h"
#include "../../../pref/PrefTestSupport.h"
#include "../GmTestSelection.h"

#include "sk/char/CharCliSeams.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/controls/GmTipItem.h"
#include "sk/ui/game/hud/GmWeaponBar.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<uint32_t> s_awaited;
}  // namespace

// The sets hold no items here: no icons.
HGrTexture UiIconGetItemTexture(uint32_t) { return nullptr; }
// The server's answer is the test's to give.
void GmWeaponBarAwaitSwitch(uint32_t set) { s_awaited.push_back(set); }

namespace {

TEST(GmWeaponBar, GridByAspect) {
    const struct {
        float    w, h;
        uint32_t columns, rows;
        float    side;
    } cases[] = {
        {104, 52, 2, 2, 52 / 1.75f},   // w / h = 2: c^2 / 4 = 1 is nearest
        {208, 52, 4, 1, 52},           // 4: one row, 208 / 3.25 = 64 > 52
        {52, 52, 2, 2, 52 / 1.75f},    // 1
        {52, 208, 1, 4, 52},           // 0.25: one column
        {100, 160, 1, 4, 160 / 3.25f}, // 0.625 lies as near 0.25 as 1: the first is kept
        {100, 0, 4, 1, 0},             // no height
    };
    for (const auto& c : cases) {
        GmWeaponGrid g = GmWeaponBarGrid(c.w, c.h);
        EXPECT_EQ(c.columns, g.columns) << c.w << " x " << c.h;
        EXPECT_EQ(c.rows, g.rows) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(c.side, g.side) << c.w << " x " << c.h;
    }
    // Slot 3 of the 2 x 2 grid: column 1, row 1, a quarter over its neighbours.
    GmWeaponGrid g = GmWeaponBarGrid(70, 70);
    EXPECT_FLOAT_EQ(40.0f, g.side);
    FrameRect r = GmWeaponBarSlotRect(g, 70, 3);
    EXPECT_FLOAT_EQ(30.0f, r.left);
    EXPECT_FLOAT_EQ(0.0f, r.bottom);
    EXPECT_FLOAT_EQ(70.0f, r.right);
    EXPECT_FLOAT_EQ(40.0f, r.top);
    EXPECT_FLOAT_EQ(30.0f, GmWeaponBarSlotRect(g, 70, 0).bottom);   // row 0 on top
    FrameSize size = GmWeaponBarGridSize(g);
    EXPECT_FLOAT_EQ(70.0f, size.width);
    EXPECT_FLOAT_EQ(70.0f, size.height);
}

TEST(GmWeaponBar, KeyGlyphCells) {
    const struct {
        int32_t  key;
        uint32_t cell;
    } cases[] = {{32, 10}, {43, 21}, {48, 9}, {95, 9}, {49, 0}, {57, 8}, {96, 0}, {104, 8}, {-1, 24}, {44, 24}, {105, 24}};
    for (const auto& c : cases)
        EXPECT_EQ(c.cell, GmWeaponSlotGlyphCell(c.key)) << c.key;
}

TEST(GmWeaponBar, SlotTipsByTheSetsItems) {
    const struct {
        uint32_t  items[2];
        FrameProc proc;
        uint32_t  words[3], bytes;
    } cases[] = {
        {{0, 0}, nullptr, {0, 0, 0}, 0},
        {{7, 9}, GmTipItemPairProc, {7, 9, 255}, 12},
        {{7, 0}, GmTipItemProc, {7, 255, 0}, 8},
        {{0, 9}, GmTipItemProc, {9, 255, 0}, 8},   // an off-hand alone
    };
    for (const auto& c : cases) {
        const GmWeaponSlotTip tip = GmWeaponSlotTipFor(c.items);
        EXPECT_EQ(c.proc, tip.proc) << c.items[0] << "/" << c.items[1];
        EXPECT_EQ(c.bytes, tip.bytes) << c.items[0] << "/" << c.items[1];
        for (uint32_t i = 0; i < c.bytes / 4; ++i)
            EXPECT_EQ(c.words[i], tip.words[i]) << c.items[0] << "/" << c.items[1] << " word " << i;
    }
}

class GmWeaponBarFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        PrefTestReset();
        g_prefFake.toFrames = true;
        GmTestSel() = GmTestSelection{};
        ItemCliResetEquipSets();
        ItemCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        s_awaited.clear();
        s_sent.clear();
        m_session = CharCliGetSession();
        m_session.msgSend = [](uint32_t bytes, const void* record) {
            if (bytes >= 4)
                s_sent.push_back(*(const uint32_t*)record);
        };
        CharCliSetSession(&m_session);
        m_bar = FrameCreate(0, 0, 113, GmWeaponBarProc, nullptr, L"WeaponBar");
    }
    void TearDown() override {
        FrameDestroy(m_bar);
        CharCliSetSession(nullptr);
        ItemCliSetBroadcastProc(nullptr);
        ItemCliResetEquipSets();
        for (uint32_t pref = 13; pref <= 16; ++pref)
            PrefSetFlag(pref, 1);
        g_prefFake.toFrames = false;
        FrameTest::TearDown();
    }
    uint32_t Slot(uint32_t set) const { return FrameGetChild(m_bar, GM_WEAPON_SLOT_CODE + set); }
    void     Select(uint32_t set) { FrameSendMsg(m_bar, GM_WEAPON_BAR_SELECT, &set, nullptr); }
    void     Cycle(uint32_t forward) { FrameSendMsg(m_bar, GM_WEAPON_BAR_CYCLE, &forward, nullptr); }
    static void Tick(float seconds) {
        FrameTimeMsg t = {seconds, seconds};
        FrameMsgBroadcast(FRAME_MSG_TIME, &t, nullptr);   // the frame system's clock, driven
    }
    static std::vector<uint32_t> s_sent;
    CharCliSession               m_session;
    uint32_t                     m_bar = 0;
};
std::vector<uint32_t> GmWeaponBarFrameTest::s_sent;

// The bar stands left of the player's bars (which take 150 units either side
// of the bottom centre): 208 units wide, 14 clear of them.
TEST_F(GmWeaponBarFrameTest, StandsLeftOfThePlayersBars) {
    FrameRectLayoutPass();
    FrameRect r      = FrameGetRect(m_bar);
    float     centre = FrameGetRootSize().width / 2;
    EXPECT_EQ(centre - 372, r.left);
    EXPECT_EQ(centre - 164, r.right);
}

TEST_F(GmWeaponBarFrameTest, SlotsFadeBetweenTheSizesOnTheClock) {
    for (uint32_t set = 0; set < 4; ++set) {
        ASSERT_NE(0u, Slot(set)) << set;
        EXPECT_FALSE(FrameHasTooltip(Slot(set))) << "an empty set has no tip: " << set;
    }
    EXPECT_FLOAT_EQ(1.0f, GmWeaponSlotGetFade(Slot(0)));
    EXPECT_FLOAT_EQ(0.75f, GmWeaponSlotGetFade(Slot(1)));
    Select(1);
    EXPECT_TRUE(GmWeaponSlotIsActive(Slot(1)));
    EXPECT_FALSE(GmWeaponSlotIsActive(Slot(0)));
    Tick(0.0625f);
    EXPECT_FLOAT_EQ(0.875f, GmWeaponSlotGetFade(Slot(1)));
    EXPECT_FLOAT_EQ(0.875f, GmWeaponSlotGetFade(Slot(0)));
    EXPECT_FLOAT_EQ(0.75f, GmWeaponSlotGetFade(Slot(2))) << "an inactive slot stays small";
    Tick(0.0625f);   // 0.125 s in all
    EXPECT_FLOAT_EQ(1.0f, GmWeaponSlotGetFade(Slot(1)));
    EXPECT_FLOAT_EQ(0.75f, GmWeaponSlotGetFade(Slot(0)));
    Tick(1.0f);
    EXPECT_FLOAT_EQ(1.0f, GmWeaponSlotGetFade(Slot(1)));

    // Only the drawn square takes the mouse: its corner is outside while small.
    for (uint32_t set : {0u, 1u}) {
        FrameSizeMsg size = {52, 52, {0, 0, 52, 52}};
        FrameMsgDispatch(FrameLookup(Slot(set)), FRAME_MSG_SIZE, &size, nullptr);
        uint32_t    element = 1;
        FrameHitMsg hit = {3, 3, 52, 52, &element};
        FrameMsgDispatch(FrameLookup(Slot(set)), FRAME_MSG_HIT_CONTENT, &hit, nullptr);
        EXPECT_EQ(set == 1 ? 1u : 0u, element) << set;
    }
}

// Every slot is told of a switch; only the two whose size moves build their
// models again, the others keep theirs.
TEST_F(GmWeaponBarFrameTest, OnlySlotsThatChangeBuildTheirModelsAgain) {
    FrameSetRect(m_bar, {0, 0}, {216, 52});
    auto paint = [] {
        FrameRectLayoutPass();
        FrameContentUpdate(0);
    };
    auto models = [&](uint32_t set) {  // by serial: a handle's address comes back
        std::vector<uint32_t> all;
        for (const TArray<HGrModel>& layer : FrameLookup(Slot(set))->content.m_layers)
            for (uint32_t i = 0; i < layer.Count(); ++i)
                all.push_back(GrTestObjectOf(layer[i])->serial);
        return all;
    };
    paint();
    ASSERT_FALSE(models(2).empty()) << "the slots are drawn";
    std::vector<uint32_t> before[4] = {models(0), models(1), models(2), models(3)};
    Select(1);
    for (int i = 0; i < 4; ++i) {
        Tick(0.0625f);
        paint();
    }
    EXPECT_NE(before[0], models(0));
    EXPECT_NE(before[1], models(1));
    EXPECT_EQ(before[2], models(2)) << "an inactive slot stays as it was";
    EXPECT_EQ(before[3], models(3));
}

TEST_F(GmWeaponBarFrameTest, OneSwitchAtATimeUntilTheServerAnswers) {
    Select(1);
    EXPECT_EQ((std::vector<uint32_t>{56}), s_sent);
    EXPECT_EQ((std::vector<uint32_t>{1}), s_awaited);
    Select(2);
    Cycle(1);
    EXPECT_EQ(1u, s_sent.size()) << "a selection while a switch is pending is ignored";
    EXPECT_TRUE(GmWeaponSlotIsActive(Slot(1)));

    // Refused: the slots show the set in use again, and the next choice goes out.
    ItemCliOnEquipSetFailed();
    EXPECT_TRUE(GmWeaponSlotIsActive(Slot(0)));
    EXPECT_FALSE(GmWeaponSlotIsActive(Slot(1)));
    Select(2);
    EXPECT_EQ((std::vector<uint32_t>{56, 56}), s_sent);
    ItemCliOnEquipSetChanged(2);
    EXPECT_EQ(2u, ItemCliGetActiveEquipSet());
    EXPECT_TRUE(GmWeaponSlotIsActive(Slot(2)));
    Select(2);
    EXPECT_EQ(2u, s_sent.size()) << "the set in use again sends nothing";
    // A set number past the four from the server is a refusal.
    Select(3);
    ItemCliOnEquipSetChanged(9);
    EXPECT_EQ(2u, ItemCliGetActiveEquipSet());
    EXPECT_TRUE(GmWeaponSlotIsActive(Slot(2)));
    Select(3);
    EXPECT_EQ(4u, s_sent.size()) << "the refusal ended the wait";
}

TEST_F(GmWeaponBarFrameTest, CyclingSkipsTheSetsNotOffered) {
    PrefSetFlag(13, 0);
    PrefSetFlag(15, 0);
    EXPECT_EQ(0u, Slot(0));
    EXPECT_EQ(0u, Slot(2));
    ASSERT_NE(0u, Slot(1));
    Select(0);
    EXPECT_TRUE(s_sent.empty()) << "a set not offered is not selected";
    Cycle(1);
    EXPECT_EQ((std::vector<uint32_t>{1}), s_awaited);
    ItemCliOnEquipSetChanged(1);
    Cycle(1);
    ItemCliOnEquipSetChanged(3);
    Cycle(1);
    Cycle(0);   // pending: ignored
    ItemCliOnEquipSetChanged(1);
    Cycle(0);
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 1, 3}), s_awaited);
    PrefSetFlag(13, 1);
    EXPECT_NE(0u, Slot(0)) << "the slot comes back with its preference";
}

}  // namespace
