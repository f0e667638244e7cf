// The agent and pet commanders on real frames, over the real character,
// party and mission clients: what their buttons send (a recording character
// client), what they show and how they answer the game view's questions.
#include "GmViewTestBase.h"

#include "engine/frame/FrPrivate.h"

#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliSeams.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/game/GmAgentCommander.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmHeroCommander.h"
#include "sk/ui/game/GmPetCommander.h"
#include "sk/ui/game/hud/GmAgentName.h"
#include "sk/ui/game/hud/GmSkBar.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcTestServer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
// The agents the dolls were given.
std::vector<uint32_t> s_dollAgents;
}  // namespace

// The doll inside the commanders, as they drive it: the agent it is
// dressed as.
uint32_t GmAgentDollProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == AGENT_DOLL_MSG_SET_AGENT)
        s_dollAgents.push_back((uint32_t)(uintptr_t)param);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

namespace {

using Records = std::vector<std::vector<uint32_t>>;
Records        s_sent;   // every record the character client sent, word by word
CharCliSession s_session;

// The agents: two heroes of the player's (agents 40 and 41, heroes 3 and 4),
// a foe (agent 7) and a friend (agent 8) in the world, a pet (agent 50).
constexpr uint32_t HERO_A = 40, HERO_B = 41, FOE = 7, FRIEND = 8, PET = 50;

class GmCommanderTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_sent.clear();
        s_session = CharCliGetSession();
        s_session.msgSend = [](uint32_t bytes, const void* record) {
            s_sent.emplace_back((const uint32_t*)record, (const uint32_t*)record + bytes / 4);
        };
        s_session.missionGetMap = [] { return (uint32_t)MISSION_MAP_GAME; };
        s_session.broadcast = [](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); };
        CharCliSetSession(&s_session);
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MISSION_MAP_GAME);
        GmContextCreate();
        PartyCliReset();
        const uint32_t zero[5] = {};
        HeroDataAdd(3, 10, zero, 0, 0, zero, zero, L"Brann");
        HeroDataAdd(4, 10, zero, 0, 0, zero, zero, L"Oska");
        HeroActivate(3, HERO_A, 0, 1);
        HeroActivate(4, HERO_B, 0, 2);
        GmTestSel().agentPlayers = {{FOE, 0}, {FRIEND, 0}, {HERO_A, 0}, {PET, 0}};
        GmTestSel().agentTypes = {{FOE, AV_TYPE_CHAR}, {FRIEND, AV_TYPE_CHAR}, {PET, AV_TYPE_CHAR}};
        GmTestSel().agentAllegiances = {{FOE, 3}, {FRIEND, 1}};
        m_parent = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        HeroDeactivate(HERO_A);
        HeroDeactivate(HERO_B);
        PetRemove(PET);
        PartyCliReset();
        GmContextDestroy();
        CharCliSetSession(nullptr);
        m_instance.reset();
        GmViewFrameTest::TearDown();
    }
    void Click(uint32_t frame) {
        FrameMouseMsg click = {};
        FrameMsgDispatch(FrameLookup(frame), FRAME_MSG_MOUSE_DOWN, &click, nullptr);
    }
    // The hero's window, given its agent as the game view gives it.
    uint32_t Commander(uint32_t agent) {
        uint32_t window = FrameCreate(m_parent, 0x20, 18, GmAgentCommanderProc, nullptr, nullptr);
        FrameSendMsg(window, GM_AGENT_COMMANDER_MSG_SET_AGENT, &agent, nullptr);
        return window;
    }
    // The coded title of a hero with title number n.
    static std::wstring HeroTitle(uint32_t n, uint32_t agent) {
        std::wstring profession(GmAgentFormatProfessionOfAgent(agent, true));
        std::wstring name(CharCliAgentGetName(agent) ? CharCliAgentGetName(agent) : TextEncodeId(1));
        return TextEncode(50497, {TextParam(TEXT_PARAM_NUM1, n), TextParam(TEXT_PARAM_CODED1 + 1, profession.c_str()),
                                  TextParam(TEXT_PARAM_CODED1 + 2, name.c_str())});
    }
    static std::wstring Title(uint32_t frame) {
        const wchar_t* t = FrameGetTitleText(frame);
        return t ? t : L"";
    }
    static std::wstring Decoded(const std::wstring& coded) {
        uint32_t scratch = FrameCreate(0, 0, 2, FrameDefProc, nullptr, nullptr);
        FrameSetTitle(scratch, coded.c_str());
        std::wstring decoded = Title(scratch);
        FrameDestroy(scratch);
        return decoded;
    }

    std::unique_ptr<GmTestInstance> m_instance;
    uint32_t       m_parent = 0;
};

}  // namespace

// The hero's number is its place among the player's heroes in the party;
// removing an earlier hero renumbers the window. The AI buttons set the
// hero's mode; the window answers whether it shows an agent and tells its
// closing.
TEST_F(GmCommanderTest, TheAgentCommanderNumbersItsHeroAndSetsItsMode) {
    const uint32_t local = MissionCliGetPlayerId();
    PartyCliDispatch(CGcRecord(439).U32(5).U32(1).Bytes().data(), nullptr);
    PartyCliDispatch(CGcRecord(455).U32(5).U32(HERO_A).U32(local).U32(3).U32(20).Bytes().data(), nullptr);
    PartyCliDispatch(CGcRecord(455).U32(5).U32(HERO_B).U32(local).U32(4).U32(20).Bytes().data(), nullptr);
    GmHeroCommanderFindInRoster(3);
    GmHeroCommanderFindInRoster(4);
    const uint32_t skills[3] = {5, 0, 7}, copies[3] = {};
    HotKeyLoad(HERO_B, 3, skills, copies, 1);
    s_dollAgents.clear();
    uint32_t window = Commander(HERO_B);
    EXPECT_EQ(std::vector<uint32_t>{HERO_B}, s_dollAgents);
    uint32_t bar = FrameGetChild(window, GM_AGENT_COMMANDER_CHILD_SKILLS);
    std::vector<uint32_t> shown;
    for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k)
        shown.push_back(GmSkSlotGetSkill(FrameGetChild(bar, k)));
    EXPECT_EQ((std::vector<uint32_t>{5, 0, 7, 0, 0, 0, 0, 0}), shown) << "the hero's skill bar";
    EXPECT_EQ(HeroTitle(2, HERO_B), GmAgentCommanderTitle(HERO_B));
    EXPECT_EQ(Decoded(HeroTitle(2, HERO_B)), Title(window));
    GmHeroCommanderRemove(3);
    EXPECT_EQ(HeroTitle(1, HERO_B), GmAgentCommanderTitle(HERO_B)) << "the hero moved up";
    EXPECT_EQ(Decoded(HeroTitle(1, HERO_B)), Title(window)) << "retitled on UI_MSG_HERO_COMMANDER_REMOVED";
    EXPECT_NE(HeroTitle(1, FRIEND), GmAgentCommanderTitle(FRIEND)) << "not a hero: the plain title";

    // Mode 0's button sends the mode; a window without a hero sends nothing.
    s_sent.clear();
    Click(FrameGetChild(window, GM_AGENT_COMMANDER_CHILD_AI_FIRST + 0));
    Click(FrameGetChild(window, GM_AGENT_COMMANDER_CHILD_AI_FIRST + 2));
    EXPECT_EQ((Records{{23, HERO_B, 0}, {23, HERO_B, 2}}), s_sent);
    uint32_t friendly = Commander(FRIEND);
    s_sent.clear();
    Click(FrameGetChild(friendly, GM_AGENT_COMMANDER_CHILD_AI_FIRST + 1));
    Click(FrameGetChild(friendly, GM_AGENT_COMMANDER_CHILD_TARGET));
    EXPECT_TRUE(s_sent.empty());

    uint32_t                  open = 0;
    GmAgentCommanderIsOpenMsg ask = {HERO_B, &open};
    FrameBroadcastMsg(UI_MSG_AGENT_COMMANDER_IS_OPEN, &ask, nullptr);
    EXPECT_EQ(1u, open);
    open = 0;
    ask.agent = HERO_A;
    FrameBroadcastMsg(UI_MSG_AGENT_COMMANDER_IS_OPEN, &ask, nullptr);
    EXPECT_EQ(0u, open);
}

// The target button: disabled with nothing to lock on; a selected foe
// enables it and a click locks the hero on it; locked, a click releases;
// an outpost disables it.
TEST_F(GmCommanderTest, TheTargetButtonLocksTheHeroOnAFoeAndReleasesIt) {
    uint32_t window = Commander(HERO_A);
    uint32_t button = FrameGetChild(window, GM_AGENT_COMMANDER_CHILD_TARGET);
    const struct {
        uint32_t selected, locked;
        bool     enabled;
        uint32_t image;
    } cases[] = {
        {0, 0, false, 2},        // nothing selected
        {FRIEND, 0, false, 2},   // not a foe
        {FOE, 0, true, 0},
        {0, FOE, true, 1},       // locked, whatever is selected
        {FRIEND, FOE, true, 1},
    };
    for (const auto& c : cases) {
        GmTestSel().manual = c.selected;
        HeroSetExtra(HERO_A, c.locked);
        GmAgentCommanderTargetFace face = GmAgentCommanderTargetFaceOf(HERO_A);
        EXPECT_EQ(c.enabled, face.enabled) << c.selected << " " << c.locked;
        EXPECT_EQ(c.image, face.image) << c.selected << " " << c.locked;
        EXPECT_EQ(c.enabled, FrameIsEnabled(button) != 0) << "refreshed on the hero's target change";
    }
    EXPECT_FALSE(GmAgentCommanderTargetFaceOf(FRIEND).enabled) << "no hero";

    s_sent.clear();
    HeroSetExtra(HERO_A, 0);
    GmTestSel().manual = FOE;
    Click(button);
    HeroSetExtra(HERO_A, FOE);   // the server's answer
    Click(button);
    EXPECT_EQ((Records{{24, HERO_A, FOE}, {24, HERO_A, 0}}), s_sent);

    m_instance->Enter(12, MISSION_MAP_OUTPOST);
    EXPECT_EQ(2u, GmAgentCommanderTargetFaceOf(HERO_A).image) << "outposts disable it";
}

// The pet commander: the aggressive button locks on the selected foe and a
// second press on it releases and restores the mode before; it is disabled
// with nothing attackable; the window answers for its pet and goes with it.
TEST_F(GmCommanderTest, ThePetCommanderLocksAndReleasesAndGoesWithThePet) {
    PetAdd(PET, HERO_A, L"Rook", 0, 0, 2);
    uint32_t window = FrameCreate(m_parent, 0x20, 48, GmPetCommanderProc, (const void*)(uintptr_t)PET, nullptr);
    ASSERT_NE(0u, window);
    uint32_t shows = 0;
    FrameSendMsg(window, GM_PET_COMMANDER_MSG_GET_PET, nullptr, &shows);
    EXPECT_EQ(PET, shows);
    // The effect rows hang below the window: the maintained ones 9 below its
    // bottom, the effects 3 below them.
    FrameSetRect(window, {0, 100}, {220, 64});
    FrameRectLayoutPass();
    const auto at = FrameGetRect(window);
    const auto upkeep = FrameGetRect(FrameGetChild(window, GM_PET_COMMANDER_CHILD_UPKEEP));
    const auto effects = FrameGetRect(FrameGetChild(window, GM_PET_COMMANDER_CHILD_EFFECTS));
    EXPECT_FLOAT_EQ(at.bottom - 9.0f, upkeep.top);
    EXPECT_FLOAT_EQ(upkeep.bottom - 3.0f, effects.top);
    EXPECT_FLOAT_EQ(at.right - at.left, effects.right - effects.left);
    uint32_t query[2] = {PET, 0};
    FrameBroadcastMsg(UI_MSG_PET_COMMANDER_QUERY, query, &query[1]);
    EXPECT_EQ(1u, query[1]);

    uint32_t aggressive = FrameGetChild(window, GM_PET_COMMANDER_CHILD_MODE_FIRST);
    GmTestSel().manual = FRIEND;
    FrameBroadcastMsg(UI_MSG_AGENT_SELECTION_CHANGED, nullptr, nullptr);
    EXPECT_FALSE(FrameIsEnabled(aggressive)) << "nothing attackable, no target of its own";
    GmTestSel().manual = FOE;
    FrameBroadcastMsg(UI_MSG_AGENT_SELECTION_CHANGED, nullptr, nullptr);
    EXPECT_TRUE(FrameIsEnabled(aggressive));

    s_sent.clear();
    Click(aggressive);
    PetSetAiMode(PET, 0);   // the server's answer while locked: the stored mode stays
    Click(aggressive);
    Click(FrameGetChild(window, GM_PET_COMMANDER_CHILD_MODE_FIRST + 1));
    EXPECT_EQ((Records{{24, PET, FOE}, {23, PET, 0}, {24, PET, 0}, {23, PET, 2}, {24, PET, 0}, {23, PET, 1}}), s_sent);

    PetRemove(PET);
    EXPECT_EQ(0u, FrameGetChild(m_parent, 48)) << "the pet went: its commander closed";
}
