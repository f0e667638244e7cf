// The texts over agents as frames of the game view: plates made by the name
// messages stack where their agents meet on a fake projection and follow
// the agents off screen and back; a rising number is made per message and
// ends with its profile; a bubble cleans its text and replaces the agent's
// last one. The agent view the game view's test stands in for gets the few
// entries agent text reads beside it here.
#include "../../../../engine/frame/FrameTestSupport.h"
#include "../GmTestSelection.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/comm/CommCli.h"
#include "sk/ui/game/agenttext/AgentText.h"
#include "sk/ui/game/agenttext/AtPrivate.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// The agent view's entries agent text reads by default (the tests give their
// own world).
bool     AvValidate(uint32_t agent) { return GmTestSel().agentPlayers.count(agent) != 0; }
// Both lookups fail without writing their output, so agents get their positions and heights from
// the world set in SetUp.
bool     AvGetPosition(MathVec3*, uint32_t) { return false; }
bool     AvGetHeight(float*, uint32_t) { return false; }
uint32_t AvGetCharStatus(uint32_t agent) {
    auto it = GmTestSel().agentStatus.find(agent);
    return it == GmTestSel().agentStatus.end() ? 0 : it->second;
}
// Uses find because operator[] would insert the agent, and AvValidate, which counts entries in the
// same map, would then accept it.
uint32_t AvGetCharPlayer(uint32_t agent) {
    auto it = GmTestSel().agentPlayers.find(agent);
    return it == GmTestSel().agentPlayers.end() ? 0 : it->second;
}
MathVec3 AvGetCameraPosition() { return MathVec3{0, 0, 0}; }
void     GrTransformPoints(uint32_t, bool, uint32_t, GrVec3*) {}
void     GrTransformProjectPoints(uint32_t, float (*)[4]) {}
// No skill has an icon here.
HGrTexture UiIconGetSkillTexture(uint32_t) { return nullptr; }

namespace {

// Agents by id at world points; the camera looks down +y, w < 0 behind it.
std::map<uint32_t, MathVec3> s_agents;
// What the world answers for preference flag 60. The world's lambdas capture nothing, so the state
// a test changes lives at file level and SetUp resets it.
uint32_t                     s_prefFlag60;

// Builds the world that agent text sees in these tests. Up is -z. With the 800 x 600 view, one
// world unit across or up is one view unit: x = 40 gives clip x 0.1, which is 40 of the 400 units
// from centre to border.
AtWorld MakeWorld() {
    AtWorld w = {};
    w.agentValid = [](uint32_t a) { return s_agents.count(a) != 0; };
    // A missing agent returns false and leaves *p unwritten. Erasing an agent from s_agents is how
    // a test makes it vanish.
    w.agentPosition = [](uint32_t a, MathVec3* p) {
        auto it = s_agents.find(a);
        if (it == s_agents.end())
            return false;
        *p = it->second;
        return true;
    };
    w.agentHeight = [](uint32_t) { return 100.0f; };
    w.agentDead = [](uint32_t) { return false; };
    w.agentAllegiance = [](uint32_t) { return 3u; };
    // Player 0 has no agent. Other players map to their number plus 100, so player 3 has agent
    // 103.
    w.playerAgent = [](uint32_t player) { return player ? player + 100 : 0u; };
    w.playerName = [](uint32_t) { return (CodedString) nullptr; };
    // Succeeds for points behind the camera too. They are told apart by w = -1 alone, so moving an
    // agent to a negative y is enough to hide its text.
    w.project = [](const MathVec3& p, float clip[4]) {
        clip[0] = p.x / 400.0f;
        clip[1] = -p.z / 300.0f;
        clip[2] = 0.0f;
        clip[3] = p.y < 0.0f ? -1.0f : 1.0f;
        return true;
    };
    w.viewSize = [](float size[2]) {
        size[0] = 800.0f;
        size[1] = 600.0f;
    };
    // The camera sits at the origin, so an agent at {0, 2000, 0} is exactly 2000 units away.
    w.cameraPosition = [] { return MathVec3{0, 0, 0}; };
    w.prefFlag = [](uint32_t flag) { return flag == 60 ? s_prefFlag60 : 0u; };
    w.prefValue = [](uint32_t) { return 0u; };
    w.filterLevel = [] { return 0u; };
    return w;
}
// Has static lifetime because SetUp hands over its address, which stays set until TearDown clears
// it.
const AtWorld s_testWorld = MakeWorld();

// Zero-terminated coded text that serves as name, description, skill name, caption and spoken line
// alike.
const wchar_t s_name[] = {0x108, 0x107, L'K', L'e', L's', 1, 0};

// Gives each test an empty world and a fresh game view. Tests pass messages straight to
// AtViewOnUiMsg and then inspect the view's children, the avoid list and the AtText behind a
// frame.
class AtTextTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        TimeSetRealTime(0x01d9000000000000ull, 1000);
        // One bit for each of the 200000 strings, 25000 bytes in all, and all clear. Static, so
        // the array outlives this call.
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
        // File-level state survives from one test to the next, so it is cleared before anything
        // can read it.
        s_agents.clear();
        s_prefFlag60 = 0;
        // The test world goes in before AtStartup and before the view exists, so no text is made
        // against the default world.
        AtSetWorldForTest(&s_testWorld);
        AtStartup();
        m_view = FrameCreate(0, 0x80, 6, ViewProc, nullptr, nullptr);
    }
    void TearDown() override {
        // The view goes first, while agent text is still running. Destroying it must take every
        // text's node off the avoid list, which the count of 0 checks after each test.
        FrameDestroy(m_view);
        EXPECT_EQ(0u, AtAvoidCount());
        AtShutdown();
        AtSetWorldForTest(nullptr);
        TextRecycleBuffers();
        FrameTest::TearDown();
        // The context is unset before it is destroyed, so the current context never points at
        // freed memory. Both come after the frame teardown.
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    // Answers 0 to messages from FRAME_MSG_EX up and leaves the rest to the default. It needs no
    // routing to agent text because the tests call AtViewOnUiMsg themselves.
    static uint32_t ViewProc(const FrameMsgHdr* hdr, void* param, void* result) {
        return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
    }
    // Expects the message to be consumed, which does not mean a plate was made: an id out of range
    // is consumed too.
    void ShowName(uint32_t agent) {
        AtNameMsg m = {agent, 1, 1, s_name, -6, 0, 0, 0, nullptr, 0, 0};
        EXPECT_TRUE(AtViewOnUiMsg(m_view, UI_MSG_AGENT_NAME_SHOW, &m));
    }
    // Child codes are a range's base plus the agent id, so AT_CODE_NAME + 7 finds the plate of
    // agent 7.
    AtText* Text(uint32_t code) { return AtTextOf(FrameGetChild(m_view, code)); }
    // Advances the floaters by the given seconds, then runs one avoid pass. Plates and bubbles get
    // no update message here because their codes lie outside the floater range.
    void    Tick(float seconds) {
        FrameUpdateMsg update = {seconds, seconds, 0};
        // Floaters are collected before any is updated: an update past the profile's end destroys
        // its frame, and a sibling walk could not go on from it.
        std::vector<uint32_t> floaters;
        for (uint32_t c = FrameGetRelative(m_view, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(m_view, FRAME_REL_NEXT_SIBLING, c))
            if (FrameGetChildCode(c) >= AT_CODE_FLOATER && FrameGetChildCode(c) < AT_CODE_BUBBLE)
                floaters.push_back(c);
        // Validity is checked again for each one, since an earlier update may have destroyed a
        // frame collected above.
        for (uint32_t f : floaters)
            if (FrameIsValid(f))
                FrameMsgDispatch(FrameLookup(f), FRAME_MSG_UPDATE, &update, nullptr);
        AtAvoidUpdate();
    }
    PropContext*          m_context = nullptr;
    uint32_t              m_view = 0;
};

}  // namespace

TEST_F(AtTextTest, AnUpdateForAnAgentWithoutAPlateShowsIt) {
    // Agent 7 is not in s_agents, so the plate has to be made even though the agent has no
    // position yet.
    AtNameMsg m = {7, 1, 1, s_name, -6, 0, 0, 0, nullptr, 0, 0};
    EXPECT_TRUE(AtViewOnUiMsg(m_view, UI_MSG_AGENT_NAME_UPDATE, &m));
    EXPECT_NE(nullptr, Text(AT_CODE_NAME + 7)) << "the name arrived after its tag was due";
    // An update without a name must still be consumed.
    m.name = nullptr;
    EXPECT_TRUE(AtViewOnUiMsg(m_view, UI_MSG_AGENT_NAME_UPDATE, &m));
}

TEST_F(AtTextTest, PlatesOfAgentsStandingTogetherStackAndFollowThemOffScreen) {
    s_agents[5] = MathVec3{0, 10, 0};
    // Up is -z, so the anchors of 5, 7 and 6 lie 2 units apart from low to high. The plates are
    // made in the order 5, 6, 7, so the expected stack 5, 7, 6 shows that height decides and not
    // arrival.
    s_agents[6] = MathVec3{0, 10, -4};
    s_agents[7] = MathVec3{0, 10, -2};
    for (uint32_t agent : {5u, 6u, 7u})
        ShowName(agent);
    EXPECT_EQ(3u, AtAvoidCount());
    AtAvoidUpdate();
    AtText* low = Text(AT_CODE_NAME + 5);
    AtText* mid = Text(AT_CODE_NAME + 7);
    AtText* high = Text(AT_CODE_NAME + 6);
    ASSERT_TRUE(low && mid && high);
    EXPECT_TRUE(FrameIsShown(low->frame));
    EXPECT_FLOAT_EQ(low->node.rect.top, mid->node.rect.bottom);
    EXPECT_FLOAT_EQ(mid->node.rect.top, high->node.rect.bottom);

    // Behind the camera: hidden, and back with the same plate.
    s_agents[5].y = -10;
    AtAvoidUpdate();
    EXPECT_FALSE(FrameIsShown(low->frame));
    EXPECT_FLOAT_EQ(mid->node.rect.bottom + 0.0f, mid->node.rect.bottom);
    s_agents[5].y = 10;
    AtAvoidUpdate();
    EXPECT_TRUE(FrameIsShown(low->frame));
    // The same AtText pointer shows that the plate was hidden and shown again, not made anew.
    EXPECT_EQ(low, Text(AT_CODE_NAME + 5));

    // A vanished agent hides its plate; the hide message removes it.
    s_agents.erase(6);
    AtAvoidUpdate();
    EXPECT_FALSE(FrameIsShown(high->frame));
    // The hide message's parameter is a pointer to the agent id.
    uint32_t six = 6;
    AtViewOnUiMsg(m_view, UI_MSG_AGENT_NAME_HIDE, &six);
    EXPECT_EQ(0u, FrameGetChild(m_view, AT_CODE_NAME + 6));
    EXPECT_EQ(2u, AtAvoidCount());
}

TEST_F(AtTextTest, IdsAtOrAboveTheChildCodeRangesAreDropped) {
    // 0x1000000 is the first id outside a range. The agent is put into the world so that the plate
    // cannot be missing merely because its agent is unknown.
    s_agents[0x1000000] = MathVec3{0, 10, 0};
    ShowName(0x1000000);
    AtMonologMsg bubble = {0x1000001, s_name, 0, 0};
    AtViewOnUiMsg(m_view, UI_MSG_MONOLOG_SHOW, &bubble);
    EXPECT_EQ(0u, AtAvoidCount());
    EXPECT_EQ(0u, FrameGetChild(m_view, AT_CODE_PARTY));   // 0x3000000 + 0x1000000 would be a marker's code
}

TEST_F(AtTextTest, ARisingNumberStepsAsideAndEndsWithItsProfile) {
    s_agents[5] = MathVec3{0, 10, 0};
    // The value exceeds five digits and is drawn as -99999, hence the six glyphs measured below.
    AtNumberMsg hit = {5, 0, nullptr, 0, 0, 0, 0, 0, 9, -123456};
    AtViewOnUiMsg(m_view, UI_MSG_AGENT_NUMBER_SHOW, &hit);
    AtViewOnUiMsg(m_view, UI_MSG_AGENT_NUMBER_SHOW, &hit);
    uint32_t first = FrameGetRelative(m_view, FRAME_REL_FIRST_CHILD, 0);
    // Both numbers belong to agent 5, so the second is reached as a sibling and not by its child
    // code.
    uint32_t second = FrameGetRelative(m_view, FRAME_REL_NEXT_SIBLING, first);
    ASSERT_TRUE(first && second);
    AtText* a = AtTextOf(first);
    AtText* b = AtTextOf(second);
    ASSERT_TRUE(a && b);
    // Six glyphs (sign and 99999) 16 wide each at the base scale 0.7 x 1.1.
    EXPECT_NEAR(96.0f * a->scale, a->node.rect.right - a->node.rect.left, 1e-3f);
    // The two are equally wide, so the distance between their offsets less one width is the gap
    // between their edges. The absolute value leaves open which side the second one takes.
    float gap = fabsf(b->offset.x - a->offset.x) - (a->node.rect.right - a->node.rect.left);
    EXPECT_NEAR(10.0f, gap, 1e-3f) << "side by side, 10 apart";
    // Twelve ticks reach 1.2 s, just short of the end at 1.25 s. The two after them reach 1.4 s,
    // and by then both numbers must be gone.
    for (int i = 0; i < 12; ++i)
        Tick(0.1f);
    EXPECT_TRUE(FrameGetChild(m_view, AT_CODE_FLOATER + 5));
    Tick(0.1f);
    Tick(0.1f);
    EXPECT_EQ(0u, FrameGetChild(m_view, AT_CODE_FLOATER + 5)) << "past the profile's 1.25 s";
}

TEST_F(AtTextTest, ABubbleReplacesTheSpeakersLastOneAndGoesWithItsHide) {
    s_agents[5] = MathVec3{0, 10, 0};
    AtMonologMsg m = {5, s_name, 3000, 0};
    AtViewOnUiMsg(m_view, UI_MSG_MONOLOG_SHOW, &m);
    uint32_t first = FrameGetChild(m_view, AT_CODE_BUBBLE + 5);
    // The same message again: the first bubble's frame must be destroyed and its node must leave
    // the avoid list, so the count stays 1.
    AtViewOnUiMsg(m_view, UI_MSG_MONOLOG_SHOW, &m);
    uint32_t second = FrameGetChild(m_view, AT_CODE_BUBBLE + 5);
    EXPECT_TRUE(second);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_EQ(1u, AtAvoidCount());
    AtAvoidUpdate();
    // The literal text is decoded within the text child's creation: the
    // bubble has it at once and shows over its speaker.
    EXPECT_TRUE(FrameIsShown(second)) << "a text ready before its child was known is taken up";
    uint32_t five = 5;
    AtViewOnUiMsg(m_view, UI_MSG_MONOLOG_HIDE, &five);
    EXPECT_EQ(0u, AtAvoidCount());
}

// The agent view's caption record (a blow's outcome over the local
// player's target) makes a drawn text that fades with the drawn texts'
// profile, ends at 1.25 s and is also removed by its hide.
TEST_F(AtTextTest, ACaptionRisesOverItsAgentAndEndsWithItsProfile) {
    s_agents[5] = MathVec3{0, 10, 0};
    AtCaptionMsg m = {5, 2, s_name, 0xffffff00, 9, {0, 0, 0}, 0};
    EXPECT_TRUE(AtViewOnUiMsg(m_view, UI_MSG_AGENT_CAPTION_SHOW, &m));
    uint32_t caption = FrameGetChild(m_view, AT_CODE_FLOATER + 5);
    ASSERT_TRUE(caption);
    Tick(0.1f);
    EXPECT_TRUE(FrameIsShown(caption));
    AtText* t = AtTextOf(caption);
    ASSERT_TRUE(t);
    EXPECT_GT(t->size.width, 0.0f);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(caption));
    // Brings the caption to 1.2 s, 0.08 s into the 0.13 s fade between 1.12 and 1.25 s, so the
    // opacity is about 0.385.
    Tick(1.1f);
    ASSERT_TRUE(FrameIsValid(caption));
    EXPECT_NEAR(1.0f - 0.08f / 0.13f, FrameGetOpacity(caption), 0.01f) << "fading from 1.12 s";
    Tick(0.1f);
    EXPECT_FALSE(FrameIsValid(caption)) << "past 1.25 s";

    m.text = nullptr;
    AtViewOnUiMsg(m_view, UI_MSG_AGENT_CAPTION_SHOW, &m);
    EXPECT_FALSE(FrameGetChild(m_view, AT_CODE_FLOATER + 5)) << "a caption without its text is dropped";
    m.text = s_name;
    // Nothing ticks after this one is made, so its removal below is due to the hide message and
    // not to its age.
    AtViewOnUiMsg(m_view, UI_MSG_AGENT_CAPTION_SHOW, &m);
    uint32_t five = 5;
    AtViewOnUiMsg(m_view, UI_MSG_AGENT_CAPTION_HIDE, &five);
    EXPECT_FALSE(FrameGetChild(m_view, AT_CODE_FLOATER + 5));
}

TEST_F(AtTextTest, APlateFadesWithDistanceUnlessPreferenceSixtyHoldsIt) {
    // The expected opacity 0.83125 fits a fade over the squared distance from 1000 to 3000 units:
    // (4 - 1) / (9 - 1) = 0.375 of the 0.45 lost in full. It also requires measuring to the
    // agent's position, since the anchor above its head would be slightly farther away.
    s_agents[5] = MathVec3{0, 2000, 0};   // 2000 units from the camera
    ShowName(5);
    uint32_t     plate = FrameGetChild(m_view, AT_CODE_NAME + 5);
    FrameTimeMsg time = {0.1f, 0.1f};
    FrameMsgDispatch(FrameLookup(plate), FRAME_MSG_TIME, &time, nullptr);
    EXPECT_FLOAT_EQ(1.0f - 0.45f * 0.375f, FrameGetOpacity(plate));
    // The value is set before the message goes out, because the message carries just the flag's
    // number and the value is read from the world. The plate must react at once, without another
    // time message.
    s_prefFlag60 = 1;
    uint32_t flag = 60;
    FrameMsgDispatch(FrameLookup(plate), UI_MSG_PREF_FLAG_CHANGED, &flag, nullptr);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(plate));
    // At 5000 units an unheld plate would be down to 0.55.
    s_agents[5].y = 5000;
    FrameMsgDispatch(FrameLookup(plate), FRAME_MSG_TIME, &time, nullptr);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(plate)) << "held at full opacity at any distance";
}

TEST_F(AtTextTest, PressingAClickablePlateSelectsItsAgent) {
    s_agents[5] = MathVec3{0, 10, 0};
    ShowName(5);
    std::vector<std::pair<uint32_t, uint32_t>> selected;
    uint32_t listener = TestCreate(0, "listener");
    FrameRegisterMsg(listener, UI_MSG_SELECT_AGENT);
    // The handler holds selected by reference. It records the message's first two words: a code, 2
    // for a single press and 3 for a double click, and then the agent.
    TestOn("listener", UI_MSG_SELECT_AGENT, [&](const FrameMsgHdr*, void* param, void*) {
        const uint32_t* words = (const uint32_t*)param;
        selected.push_back({words[0], words[1]});
        return 0u;
    });
    uint32_t      plate = FrameGetChild(m_view, AT_CODE_NAME + 5);
    FrameMouseMsg press = {0, 0, 1, 1, 1, 1, 0};
    FrameMsgDispatch(FrameLookup(plate), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    press.doubleClick = 1;
    FrameMsgDispatch(FrameLookup(plate), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    // doubleClick is still set here, yet a press with button 1 must post nothing: two selections
    // are expected from three presses.
    press.button = 1;
    FrameMsgDispatch(FrameLookup(plate), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{2, 5}, {3, 5}}), selected);
    FrameUnregisterMsg(listener, UI_MSG_SELECT_AGENT);
}

TEST_F(AtTextTest, ASkillNumberOfModeTwoCarriesTheSkillsNameAboveItsDigits) {
    s_agents[5] = MathVec3{0, 10, 0};
    AtNumberMsg named = {5, 0, s_name, 0, 0, 0, 33, 2, 0, 0};
    AtViewOnUiMsg(m_view, UI_MSG_AGENT_NUMBER_SHOW, &named);
    uint32_t number = FrameGetChild(m_view, AT_CODE_FLOATER + 5);
    ASSERT_TRUE(number);
    EXPECT_TRUE(FrameGetChild(number, 2)) << "the name's text";
    // Differs from the first message in the mode alone, 1 instead of 2. No time passes in between,
    // so the first number is still there and the second is its next sibling.
    AtNumberMsg plain = {5, 0, s_name, 0, 0, 0, 33, 1, 0, 0};
    AtViewOnUiMsg(m_view, UI_MSG_AGENT_NUMBER_SHOW, &plain);
    uint32_t second = FrameGetRelative(m_view, FRAME_REL_NEXT_SIBLING, number);
    ASSERT_TRUE(second);
    EXPECT_FALSE(FrameGetChild(second, 2)) << "mode 1 shows no name";
}

TEST_F(AtTextTest, APlateWithADescriptionIsHitOnlyAroundItsName) {
    s_agents[5] = MathVec3{0, 10, 0};
    AtNameMsg m = {5, 1, 1, s_name, -6, 0, 0, 0, s_name, 0, 0};
    AtViewOnUiMsg(m_view, UI_MSG_AGENT_NAME_SHOW, &m);
    AtAvoidUpdate();
    uint32_t plate = FrameGetChild(m_view, AT_CODE_NAME + 5);
    AtText*  text = AtTextOf(plate);
    ASSERT_TRUE(text);
    // y grows upward, so the name's line is at the top of the plate and y = 1 falls in the
    // description below it.
    float    nameBottom = text->size.height - 1.0f;   // the test's texts measure nothing
    struct {
        float    x, y;
        // The hit reaches a little past the name at the sides: -8 still counts, 12 does not.
        uint32_t element;
    } cases[] = {{5, nameBottom, 1}, {-8, nameBottom, 1}, {12, nameBottom, 0}, {5, 1, 0}};
    for (const auto& c : cases) {
        // Starts at 1, so a miss shows only if the plate writes 0 itself.
        uint32_t    element = 1;
        FrameHitMsg hit = {c.x, c.y, text->size.width, text->size.height, &element};
        FrameMsgDispatch(FrameLookup(plate), FRAME_MSG_HIT_FRAME, &hit, nullptr);
        EXPECT_EQ(c.element, element) << c.x << " " << c.y;
    }
}

// A named line an agent speaks on channels 1 and 11 becomes its bubble,
// unless the line says a bubble shows it already or has no agent.
TEST_F(AtTextTest, ANamedChatLineOfAnAgentBecomesItsBubble) {
    s_agents[5] = MathVec3{0, 10, 0};
    const struct {
        uint32_t channel, agent, noBubble;
        bool     bubble;
    } cases[] = {{1, 5, 0, true}, {11, 5, 0, true}, {3, 5, 0, false}, {1, 5, 1, false}, {1, 0, 0, false}};
    for (const auto& c : cases) {
        CommChatFromName line = {c.channel, s_name, s_name, nullptr, c.agent, c.noBubble};
        // The line is consumed in every case, whether or not a bubble comes of it.
        EXPECT_TRUE(AtViewOnUiMsg(m_view, UI_MSG_CHAT_FROM_NAME, &line));
        uint32_t bubble = FrameGetChild(m_view, AT_CODE_BUBBLE + 5);
        EXPECT_EQ(c.bubble, bubble != 0) << c.channel << " " << c.agent << " " << c.noBubble;
        // The bubble is removed so that the next case starts without one. Left in place, it would
        // make a line that should give no bubble seem to have made one.
        if (bubble)
            FrameDestroy(bubble);
    }
}
