// The agent doll (beside the doll it wraps, on the thumbnails' figure stand-in):
// doll as a frame over fakes of what it asks of the modules: which agents
// have inventories, composites and names.
#include "../../../../engine/frame/FrameTestSupport.h"

#include "base/rtl/Prop.h"
#include "engine/frame/FrPrivate.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/guild/GuildCli.h"
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/shared/GmItem.h"
#include "sk/ui/msg/UiMsg.h"

#include "tests/support/GcTestGuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern std::vector<std::string> g_dollLog;

namespace {
std::vector<uint32_t> s_modelsAsked;
}  // namespace

// Agent 5 has inventory 300; no one has a composite, a look or a guild.
uint32_t         GmItemGetAgentInventory(uint32_t agent) { return agent == 5 ? 300 : 0; }
uint32_t         CharCliAgentGetAppearance(uint32_t) { return 0; }
uint32_t         CharCliAgentGetShownItem(uint32_t, uint32_t) { return 0; }
uint32_t         CharCliAgentGetShownItemDye(uint32_t, uint32_t) { return 0; }
// The player's composite: appearance 0x321.
void CompositeGetSummary(const void*, uint32_t out[17]) {
    for (uint32_t i = 0; i < 17; ++i)
        out[i] = i ? 0 : 0x321;
}
bool AvGetModel(uint32_t agent, HModel* model, uintptr_t* composite) {
    s_modelsAsked.push_back(agent);
    *model = nullptr;
    *composite = 0;
    return false;
}

namespace {

TEST(GmAgentDollHidden, VisibilityBitsHideEquipment) {
    struct Case {
        uint32_t bits;
        bool     outpost;
        uint32_t missionFlags;
        bool     cape;
        uint32_t want;
    } cases[] = {
        {0x55, false, 0, false, 0x0},              // explorable: every show bit set
        {0x00, false, 0, false, 0xF},
        {0x51, false, 0, false, 0x2},              // 0x4 missing: slot flag 0x2
        {0xAA, true, 0, false, 0x0},               // outpost: its own bits
        {0x55, true, 0, false, 0xF},
        {0x55, false, 0x40000, false, 0xC},        // the mission hides the helmet
        {0x55, false, 0x40040000, false, 0x0},     // unless it shows it after all
        {0xAA, true, 0x40000, false, 0x0},         // not in an outpost
        {0x00, false, 0, true, 0xE},               // a cape override
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.want, GmAgentDollHiddenEquipment(k.bits, k.outpost, k.missionFlags, k.cape))
            << std::hex << k.bits << " " << k.outpost << " " << k.missionFlags << " " << k.cape;
}

class GmAgentDollTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        s_modelsAsked.clear();
    }
    void TearDown() override {
        FrameTest::TearDown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext* m_context = nullptr;
    GmDollState DollState(uint32_t agentDoll) {
        GmDollState s = {};
        FrameSendMsg(FrameGetChild(agentDoll, AGENT_DOLL_CHILD_DOLL), GMDOLL_MSG_GET_STATE, nullptr, &s);
        return s;
    }
};

TEST_F(GmAgentDollTest, SetsItsAgentOnceAndShowsTheDollOnlyWithOne) {
    uint32_t parent = TestCreate(0, "parent");
    uint32_t doll = FrameCreate(parent, 0, 0, GmAgentDollProc, nullptr, nullptr);
    uint32_t inner = FrameGetChild(doll, AGENT_DOLL_CHILD_DOLL);
    ASSERT_NE(0u, inner);
    EXPECT_FALSE(FrameIsShown(inner));
    FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)5, nullptr);
    EXPECT_TRUE(FrameIsShown(inner));
    EXPECT_EQ((std::vector<uint32_t>{5}), s_modelsAsked);
    FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)5, nullptr);
    EXPECT_EQ(1u, s_modelsAsked.size()) << "the same agent again does not rebuild";
    const GmDollState state = DollState(doll);
    for (uint32_t slot = 0; slot < GMDOLL_SLOTS; ++slot)
        EXPECT_EQ(0u, state.items[slot]) << "an inventory with nothing worn: nine empty slots";
    EXPECT_EQ(0u, state.compositeFlags) << "only the controlled agent hides equipment";

    // The inventory's changes for its slots reach the doll; other
    // inventories' and bag slots do not.
    const uint32_t added[4] = {300, 41, 2, 1}, other[4] = {301, 42, 3, 1}, bag[4] = {300, 43, 12, 1};
    FrameBroadcastMsg(UI_MSG_INVENTORY_ITEM_ADDED, (void*)added, nullptr);
    FrameBroadcastMsg(UI_MSG_INVENTORY_ITEM_ADDED, (void*)other, nullptr);
    FrameBroadcastMsg(UI_MSG_INVENTORY_ITEM_ADDED, (void*)bag, nullptr);
    EXPECT_EQ(41u, DollState(doll).items[2]);
    EXPECT_EQ(0u, DollState(doll).items[3]);
    const uint32_t removed[3] = {300, 41, 2};
    FrameBroadcastMsg(UI_MSG_INVENTORY_ITEM_REMOVED, (void*)removed, nullptr);
    EXPECT_EQ(0u, DollState(doll).items[2]);

    // A cape override hides slot 0's flag and sets 0xC.
    const GuildTabard cape = {1, 0, 0, 0, 0, 0, 0};
    FrameSendMsg(doll, AGENT_DOLL_MSG_CAPE, (void*)&cape, nullptr);
    EXPECT_EQ(0xCu, DollState(doll).compositeFlags);
    EXPECT_TRUE(DollState(doll).hasCape);

    // The doll's notifications reach the parent as 8 and 9.
    std::vector<uint32_t> notes;
    TestOn("parent", FRAME_MSG_NOTIFY, [&](const FrameMsgHdr*, void* param, void*) {
        notes.push_back(((const FrameNotifyMsg*)param)->notifyId);
        return 0u;
    });
    FrameNotifyParent(inner, 6, 0, 0);
    FrameNotifyParent(inner, 7, 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{8, 9}), notes);

    FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, nullptr, nullptr);
    EXPECT_FALSE(FrameIsShown(inner));
    FrameDestroy(parent);
}

// The player (3) controls agent 5; the guild client is fed the own guild's
// row 292 and broadcasts to the frames.
class GmAgentDollCapeTest : public GmAgentDollTest {
protected:
    void SetUp() override {
        GmAgentDollTest::SetUp();
        m_session                    = CharCliGetSession();
        m_session.missionGetPlayerId = [] { return 3u; };
        CharCliSetSession(&m_session);
        CharCliOnPlayerSet(3, 5, CharClient::CharacterData{}, L"Hero");
        GuildCliReset();
        GuildCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        g_dollLog.clear();
    }
    void TearDown() override {
        GuildCliSetBroadcastProc(nullptr);
        GuildCliReset();
        CharCliContextReset();
        CharCliSetSession(nullptr);
        GmAgentDollTest::TearDown();
    }
    static void OwnGuild(uint32_t standing, uint32_t background) {
        GcTestGuildCape cape;
        cape.background = background;
        const CGcRecord row = GcTestOwnGuildRow(7, L"Lantern Keepers", L"LK", standing, GUILD_RANK_LEADER, 0, cape);
        ASSERT_EQ(1u, GuildCliDispatch(row.Bytes().data(), nullptr));
    }
    // The last cape the doll's figure was given.
    static std::string LastCape() {
        for (auto it = g_dollLog.rbegin(); it != g_dollLog.rend(); ++it)
            if (it->find("cape") != std::string::npos)
                return *it;
        return "";
    }
    CharCliSession m_session;
};

TEST_F(GmAgentDollCapeTest, TheControlledAgentWearsItsGuildsTabardUnlessOneIsGiven) {
    ASSERT_EQ(5u, CharCliAgentGetControlled());
    OwnGuild(20, 0x21);
    uint32_t doll = FrameCreate(0, 0, 0, GmAgentDollProc, nullptr, nullptr);
    FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)5, nullptr);
    EXPECT_EQ("cape 0 background 33", LastCape()) << "the guild's tabard";

    // Message 89 puts another tabard on; null gives the guild's back.
    const GuildTabard design = {0x57, 0x85, 0x0f, 1, 2, 3, 0};
    FrameSendMsg(doll, AGENT_DOLL_MSG_CAPE, (void*)&design, nullptr);
    EXPECT_EQ("cape 0 background 87", LastCape());
    EXPECT_TRUE(DollState(doll).hasCape);
    OwnGuild(20, 0x42);
    EXPECT_EQ("cape 0 background 87", LastCape()) << "a guild change keeps the override";
    FrameSendMsg(doll, AGENT_DOLL_MSG_CAPE, nullptr, nullptr);
    EXPECT_EQ("cape 0 background 66", LastCape()) << "the guild's tabard as it is now";

    // The guild's tabard changes: the doll wears the new one at once; below
    // the cape standing the guild wears none.
    OwnGuild(25, 0x93);
    EXPECT_EQ("cape 0 background 147", LastCape());
    OwnGuild(19, 0x93);
    EXPECT_EQ("no cape", LastCape());

    // Another agent wears no guild tabard.
    FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)6, nullptr);
    OwnGuild(25, 0x93);
    EXPECT_EQ("no cape", LastCape());
    FrameDestroy(doll);
}

TEST_F(GmAgentDollTest, DropsAndTheDollsOwnMessages) {
    uint32_t doll = FrameCreate(0, 0, 0, GmAgentDollProc, nullptr, nullptr);
    FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)5, nullptr);
    // Gold only for the controlled agent; an item the client cannot equip
    // is refused.
    int32_t  accept = 0;
    uint32_t item = 77;
    FrameDragTargetMsg drag = {0, 0, AGENT_DOLL_DRAG_GOLD, &item, &accept, 0, 0};
    FrameMsgDispatch(FrameFromId(doll), FRAME_MSG_DRAG_OVER, &drag, nullptr);
    EXPECT_EQ(0, accept);
    drag.type = AGENT_DOLL_DRAG_ITEM;
    FrameMsgDispatch(FrameFromId(doll), FRAME_MSG_DRAG_OVER, &drag, nullptr);
    EXPECT_EQ(0, accept);

    // A drop accepted with the equip cursor asks to equip the item.
    uint32_t listener = TestCreate(0, "listener");
    FrameRegisterMsg(listener, UI_MSG_EQUIP_ITEM);
    std::vector<std::string> equips;
    TestOn("listener", UI_MSG_EQUIP_ITEM, [&](const FrameMsgHdr*, void* param, void*) {
        const GmAgentDollEquip* e = (const GmAgentDollEquip*)param;
        equips.push_back(std::to_string(e->item) + " on " + std::to_string(e->agent));
        return 0u;
    });
    FrameMsgDispatch(FrameFromId(doll), FRAME_MSG_DROP, &drag, nullptr);
    EXPECT_TRUE(equips.empty()) << "not accepted";
    accept = AGENT_DOLL_CURSOR_EQUIP;
    FrameMsgDispatch(FrameFromId(doll), FRAME_MSG_DROP, &drag, nullptr);
    EXPECT_EQ((std::vector<std::string>{"77 on 5"}), equips);

    // The doll's own messages are dropped at the agent doll; a background
    // needs the style.
    const uint32_t item3[3] = {9, 3, 0};
    FrameSendMsg(doll, GMDOLL_MSG_SET_ITEM, (void*)item3, nullptr);
    EXPECT_EQ(0u, DollState(doll).items[3]);
    const uint8_t color[4] = {0, 0, 0, 255};
    FrameSendMsg(doll, AGENT_DOLL_MSG_BACKGROUND, (void*)color, nullptr);
    EXPECT_FLOAT_EQ(1.0f, DollState(doll).backdrop.target[0]);
    uint32_t backed = FrameCreate(0, AGENT_DOLL_STYLE_ENABLE_BACKGROUND, 1, GmAgentDollProc, nullptr, nullptr);
    FrameSendMsg(backed, AGENT_DOLL_MSG_BACKGROUND, (void*)color, nullptr);
    EXPECT_FLOAT_EQ(0.0f, DollState(backed).backdrop.target[0]);
    EXPECT_EQ(0u, FrameGetChild(backed, AGENT_DOLL_CHILD_HIGHLIGHT)) << "only with the highlight style";
    uint32_t lit = FrameCreate(0, AGENT_DOLL_STYLE_HIGHLIGHT, 2, GmAgentDollProc, nullptr, nullptr);
    EXPECT_NE(0u, FrameGetChild(lit, AGENT_DOLL_CHILD_HIGHLIGHT));
    FrameDestroy(lit);
    EXPECT_TRUE(DollState(backed).hasModel) << "without an agent the doll shows the default figure";

    // The preset request: parts 0xFF70 for preset 3 with keep, else none.
    const uint32_t preset[2] = {3, 1};
    FrameSendMsg(backed, AGENT_DOLL_MSG_PRESET, (void*)preset, nullptr);
    EXPECT_EQ(0xFF70, DollState(backed).partMask);
    FrameDestroy(backed);
    FrameDestroy(doll);
    FrameDestroy(listener);
}

// The agent doll's figure is drawn by the render cache: its doll (made
// with style 0x4080) draws itself, so the render tick reaches it and the
// backdrop moves on by the tick's time.
TEST_F(GmAgentDollTest, TheRenderTickDrawsTheDoll) {
    uint32_t doll = FrameCreate(0, AGENT_DOLL_STYLE_ENABLE_BACKGROUND, 0, GmAgentDollProc, nullptr, nullptr);
    FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)5, nullptr);
    uint32_t inner = FrameGetChild(doll, AGENT_DOLL_CHILD_DOLL);
    ASSERT_TRUE(FrameIsShown(inner));
    FrameSetRect(doll, {10, 10}, {100, 200});
    FrameSetRect(inner, {10, 10}, {100, 200});
    FrameRectLayoutPass();
    FrameContentUpdate(0.0f);
    FrCacheRender(0.5f);
    EXPECT_NEAR(0.05f, DollState(doll).backdrop.scroll, 1e-5) << "drawn once, half a second on";
    FrameDestroy(doll);
}

}  // namespace
