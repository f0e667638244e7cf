// Selection: the pair (manual, automatic) and its broadcast, the marks on
// the views, the automatic pick's scores and stickiness, the remembered
// target, suspending and restoring, the target cursor, the view marker and
// the checks at the entry points.
#include "AvTestSupport.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvSelect.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cmath>


namespace {

// Of the three, only HOSTILE makes a character a candidate for the automatic pick: a friendly one
// at 300 is passed over for a hostile one at 400.
constexpr uint32_t HOSTILE = 3;
constexpr uint32_t FRIENDLY = 1;
constexpr uint32_t NEUTRAL = 6;

// Each test starts on a game map with a friendly character 1 at the origin as the view agent, and
// with an empty broadcast list, so what it counts is its own doing.
class AvSelectTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        // These tables are globals and would carry one test's characters into the next.
        g_avTestCharFlags.clear();
        g_avTestAllegiance.clear();
        // The map kind is set before AvStartup, here and in Restart.
        g_avTestMapKind = AV_MAP_GAME;
        AvStartup();
        // The camera looks along +x.
        AvSetCameraSegment(MathVec3{ -500, 0, -300 }, MathVec3{ 0, 0, -300 });
        Char(1, 0, 0, FRIENDLY);
        AvSetViewAgent(1);
        Step();
        m_broadcasts.sent.clear();
    }
    void TearDown() override {
        AvShutdown();
        g_avTestMapKind = AV_MAP_NONE;
        AvSetMarkerProc(nullptr);
        CAvTest::TearDown();
    }
    // The allegiance is stored before AvCreateChar, so that it is already there when the view is
    // made. The view is then looked up, because it is made by the agent view and not here.
    IAgentView::CAgent* Char(uint32_t id, float x, float y, uint32_t allegiance) {
        Create(id, x, y);
        g_avTestAllegiance[id] = allegiance;
        AvCreateChar(id, 0);
        return AvFindChar(id);
    }
    IAgentView::CAgent* Gadget(uint32_t id, float x, float y) {
        Create(id, x, y);
        CTestView* view = new CTestView(id);
        ManagerAddAgent(view);
        return view;
    }
    void Step(float seconds = 0.05f) { AvUpdate(seconds); }
    // The agent view starts over on a map of the kind, with no agents but
    // the view agent.
    void Restart(uint32_t kind) {
        // The shutdown also takes the engine agents, so character 1 can be created again under the
        // same id. Broadcasts are not cleared here.
        AvShutdown();
        g_avTestMapKind = kind;
        AvStartup();
        Char(1, 0, 0, FRIENDLY);
        AvSetViewAgent(1);
    }
    // Picks the selection messages out of all that was sent, in order of sending. The words are
    // copied into the struct byte by byte, which avoids reading them through a pointer of another
    // type.
    std::vector<AvSelectionChange> Changes() const {
        std::vector<AvSelectionChange> changes;
        for (const CBroadcasts::Sent& s : m_broadcasts.sent) {
            if (s.msgId == UI_MSG_AGENT_SELECTION_CHANGED) {
                AvSelectionChange c;
                memcpy(&c, s.words, sizeof(c));
                changes.push_back(c);
            }
        }
        return changes;
    }
    // Also false for an id without a view, so it can be asked about an agent that has gone.
    static bool Has(uint32_t id, uint32_t flag) {
        IAgentView::CAgent* view = ManagerFindAgent(id);
        return view && (view->GetFlags() & flag);
    }
};

TEST_F(AvSelectTest, ScoresFavourNearAndAheadAndFallOffWithDistanceAndAngle) {
    const MathVec2 ahead = { 1, 0 };
    struct Case {
        MathVec2    offset;
        float       score;
        const char* what;
    } cases[] = {
        { { 100, 0 }, 0.93428f, "100 straight ahead" },
        { { 0, 100 }, 0.44492f, "100 to the side: near and the near bonus only" },
        { { -100, 0 }, 0.44492f, "100 behind scores as the side" },
        { { 168, 0 }, (12499.997f - 168) / 12499.997f / 1.2f, "168 ahead: nothing near" },
        { { 0, 168 }, 0.0f, "168 to the side: nothing at all" },
        { { 1200, 0 }, (12499.997f - 1200) / 12499.997f / 1.2f, "far ahead" },
        { { 0, 0 }, (1 + 0.2f) / 1.2f, "on the view point" },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.score, AvSelectScore(c.offset, ahead), 2e-5f) << c.what;
    // dot = 0.75 ahead-ish: facing (2 * 0.25)^3.
    MathVec2 slanted = { 300 * 0.75f, 300 * sqrtf(1 - 0.5625f) };
    float    far = (12499.997f - 300) / 12499.997f;
    // The offset is 300 long and dot is 0.75, so facing is 0.5 cubed, 0.125. Times 0.976 for the
    // distance and over 1.2 that makes about 0.102.
    EXPECT_NEAR(far * 0.125f / 1.2f, AvSelectScore(slanted, ahead), 2e-5f);
}

TEST_F(AvSelectTest, ThePairIsBroadcastOnlyOnAChangeWithWhatChanged) {
    Char(2, 300, 0, FRIENDLY);
    Char(3, 400, 0, HOSTILE);
    AvSetManualAgent(2);
    AvSetManualAgent(2);
    ASSERT_EQ(1u, Changes().size()) << "the same pair twice broadcasts once";
    // The shown agent is the manual one if there is one, else the automatic one. Here the manual
    // choice changes both the shown and the manual entry, and leaves the automatic pair at 0.
    AvSelectionChange c = Changes()[0];
    EXPECT_EQ(2u, c.shownAgent);
    EXPECT_EQ(1u, c.shownChanged);
    EXPECT_EQ(0u, c.autoAgent);
    EXPECT_EQ(0u, c.autoChanged);
    EXPECT_EQ(2u, c.manualAgent);
    EXPECT_EQ(1u, c.manualChanged);
    EXPECT_TRUE(Has(2, AV_FLAG_SELECTED));
    EXPECT_EQ(2u, AvGetTargetAgent());

    m_broadcasts.sent.clear();
    AvSetAutoTargetScoring(this);
    ASSERT_EQ(1u, Changes().size()) << "switching the rule on picks at once";
    c = Changes()[0];
    EXPECT_EQ(2u, c.shownAgent) << "the manual agent stays shown";
    EXPECT_EQ(0u, c.shownChanged);
    // Character 2 is nearer but friendly, so the pick goes to 3. It changes the pair and is
    // broadcast, although what is shown stays the same.
    EXPECT_EQ(3u, c.autoAgent);
    EXPECT_EQ(1u, c.autoChanged);
    EXPECT_EQ(2u, AvGetTargetAgent());
    EXPECT_EQ(3u, AvGetAutoAgent());
}

TEST_F(AvSelectTest, TheAutomaticAgentIsMarkedBesideAManualOneUnlessThatOneIsHostileOrTheSame) {
    Char(2, 300, 0, FRIENDLY);
    Char(3, 400, 0, HOSTILE);
    Char(4, 500, 0, HOSTILE);
    AvSetAutoTargetScoring(this);
    // Both 3 and 4 are hostile and straight ahead; 3 wins by distance, 400 against 500.
    ASSERT_EQ(3u, AvGetAutoAgent());
    EXPECT_TRUE(Has(3, AV_FLAG_SELECTED)) << "shown while nothing is chosen by hand";
    EXPECT_FALSE(Has(3, AV_FLAG_MARKED));
    struct Case {
        uint32_t    manual;
        bool        marked;
        const char* what;
    } cases[] = {
        { 2, true, "a friendly manual target leaves the automatic one marked" },
        { 4, false, "a hostile manual target leaves none" },
        { 3, false, "the automatic agent chosen by hand leaves none" },
        { 0, false, "no manual target: the automatic one is shown" },
    };
    // The rows run on the same state, each replacing the manual target of the one before. The last
    // row clears it, which is why 4 must have lost its flag after the loop.
    for (const Case& c : cases) {
        AvSetManualAgent(c.manual);
        EXPECT_EQ(c.marked, Has(3, AV_FLAG_MARKED)) << c.what;
        EXPECT_EQ(c.manual ? c.manual : 3u, AvGetTargetAgent()) << c.what;
        EXPECT_TRUE(Has(AvGetTargetAgent(), AV_FLAG_SELECTED)) << c.what;
    }
    EXPECT_FALSE(Has(4, AV_FLAG_SELECTED)) << "the old shown agent lost its mark";
}

TEST_F(AvSelectTest, TheAutomaticPickRunsEverySecondUpdateAndFallsBackToThingsNearby) {
    Char(3, 400, 0, HOSTILE);
    for (int i = 0; i < 4; ++i)
        Step();
    EXPECT_EQ(0u, AvGetAutoAgent()) << "with both rules off nothing is picked";

    Gadget(5, 150, 0);
    AvSetAutoTargetItems(this);
    EXPECT_EQ(5u, AvGetAutoAgent()) << "switching the rule on picks at once";
    // Nearer than gadget 5, and so the better choice as soon as a pick runs. Switching the rule on
    // did the last pick, so the first update after it passes without one.
    Gadget(6, 50, 0);
    Step();
    EXPECT_EQ(5u, AvGetAutoAgent()) << "the next update does not pick";
    Step();
    EXPECT_EQ(6u, AvGetAutoAgent()) << "the second one does: the nearest thing";

    AvSetAutoTargetScoring(this);
    // Distance does not decide between the two kinds: the character at 400 beats gadgets at 50 and
    // 150.
    EXPECT_EQ(3u, AvGetAutoAgent()) << "a hostile character within 1250 wins over things";
    ManagerDestroyAgent(ManagerFindAgent(5));
    ManagerDestroyAgent(ManagerFindAgent(6));
    AvDestroyChar(3);
    // Out of reach of the rule for things, which stops at 200.
    Gadget(7, 400, 0);
    // Cleared only after the views were destroyed, since that has already ended the automatic
    // agent. Picks that find none again must not broadcast.
    m_broadcasts.sent.clear();
    for (int i = 0; i < 4; ++i)
        Step();
    EXPECT_EQ(0u, AvGetAutoAgent()) << "nothing within 200 and no hostile: none";
    EXPECT_TRUE(Changes().empty()) << "already none";

    Char(8, 1300, 0, HOSTILE);
    // Two updates, so that one of them is sure to pick.
    Step();
    Step();
    EXPECT_EQ(0u, AvGetAutoAgent()) << "a hostile character beyond 1250 is not picked";
}

TEST_F(AvSelectTest, ARivalTakesOverOnlyAboveTheStickinessRightAfterAChange) {
    const MathVec2 ahead = { 1, 0 };
    // b scores 1% above a: within the stickiness of 0.2 s (k up to 1.1).
    float a = AvSelectScore({ 400, 0 }, ahead), b = AvSelectScore({ 400, 0 }, ahead) * 1.01f;
    float xb = 400;
    // Walks the rival nearer in half units until its score is 1% up, at about x = 279. Straight
    // ahead the score grows as the distance shrinks, so the loop ends.
    while (AvSelectScore({ xb, 0 }, ahead) < b)
        xb -= 0.5f;
    // Keeps the test honest about its premise: the rival's lead must stay under the factor of
    // 1.075 that still holds below.
    ASSERT_LT(AvSelectScore({ xb, 0 }, ahead) / a, 1.02f);
    Char(3, 400, 0, HOSTILE);
    AvSetAutoTargetScoring(this);
    ASSERT_EQ(3u, AvGetAutoAgent());
    // Added only after 3 has been picked, so that 3 has the advantage of the one already chosen.
    Char(4, xb, 0, HOSTILE);
    Step(0.05f);
    EXPECT_EQ(3u, AvGetAutoAgent()) << "0.15 s of stickiness left: k = 1.075";
    // With the two below, six updates and 0.3 s in all. The stickiness lasts 0.2 s and a pick
    // comes every second update, so at least one pick falls after it has run out.
    for (int i = 0; i < 3; ++i)
        Step(0.05f);
    Step(0.05f);
    Step(0.05f);
    EXPECT_EQ(4u, AvGetAutoAgent()) << "the stickiness ran out: the better score wins";
}

TEST_F(AvSelectTest, AManualTargetThatLeavesSightComesBackExceptInOutposts) {
    for (uint32_t kind : { AV_MAP_GAME, AV_MAP_OUTPOST }) {
        Restart(kind);
        Char(2, 300, 0, HOSTILE);
        AvSetManualAgent(2);
        AvDestroyChar(2);
        // The target is given up at once but its id is remembered, and the remembered id is what
        // brings it back later.
        EXPECT_EQ(0u, AvGetManualAgent());
        EXPECT_EQ(2u, AvSelectGetRemembered());
        // AvCreateChar comes without a new Create: only the view was destroyed, and the engine
        // agent is still there.
        AvCreateChar(2, 0);
        EXPECT_EQ(kind == AV_MAP_GAME ? 2u : 0u, AvGetManualAgent()) << "map kind " << kind;
        AvSetManualAgent(0);
    }
    Restart(AV_MAP_GAME);
    Char(2, 300, 0, HOSTILE);
    Char(3, 400, 0, HOSTILE);
    AvSetManualAgent(2);
    AvDestroyChar(2);
    AvSetManualAgent(3);
    EXPECT_EQ(0u, AvSelectGetRemembered()) << "a new manual target forgets the remembered one";
    AvCreateChar(2, 0);
    // The return of 2 does not take the target from 3, because choosing 3 had emptied the memory.
    EXPECT_EQ(3u, AvGetManualAgent());
    // Set before both the destruction and the return, so the test holds whichever of the two looks
    // at the flag.
    g_avTestCharFlags[3] = 0x10000;
    AvDestroyChar(3);
    AvCreateChar(3, 0);
    EXPECT_EQ(0u, AvGetManualAgent()) << "the character record keeps it from coming back";
}

TEST_F(AvSelectTest, DisablingSuspendsTheManualAndHoverAgentsAndEnablingRestoresThem) {
    Char(2, 300, 0, FRIENDLY);
    Char(3, 400, 0, HOSTILE);
    Char(4, 500, 0, NEUTRAL);
    AvSetAutoTargetScoring(this);
    AvSetManualAgent(2);
    AvSetHoverAgent(4);
    ASSERT_TRUE(Has(4, AV_FLAG_HOVER));
    // All three agents go to 0 and their flags leave the views, but the manual and hover ids are
    // kept aside for AvEnable.
    AvDisable();
    EXPECT_EQ(0u, AvGetManualAgent());
    EXPECT_EQ(0u, AvGetAutoAgent());
    EXPECT_EQ(0u, AvGetHoverAgent());
    EXPECT_FALSE(Has(4, AV_FLAG_HOVER));
    EXPECT_FALSE(Has(2, AV_FLAG_SELECTED));
    // Refused while disabled, and it does not replace the id kept aside either: 2 comes back
    // below, not 3.
    AvSetManualAgent(3);
    Step();
    EXPECT_EQ(0u, AvGetTargetAgent()) << "nothing changes while disabled";
    AvEnable();
    EXPECT_EQ(2u, AvGetManualAgent());
    EXPECT_EQ(4u, AvGetHoverAgent());
    EXPECT_TRUE(Has(4, AV_FLAG_HOVER));
    EXPECT_EQ(0u, AvGetAutoAgent()) << "the automatic agent waits for the next pick";
    // Two updates cover the interval between picks, so the hostile character is found again by
    // then.
    Step();
    Step();
    EXPECT_EQ(3u, AvGetAutoAgent());

    Restart(AV_MAP_OUTPOST);
    Char(5, 300, 50, FRIENDLY);
    Char(6, 300, -50, NEUTRAL);
    // The same sequence as above on the other kind of map, where the ids kept aside are dropped
    // instead of restored.
    AvSetManualAgent(5);
    AvSetHoverAgent(6);
    AvDisable();
    AvEnable();
    EXPECT_EQ(0u, AvGetManualAgent()) << "not restored in an outpost";
    EXPECT_EQ(0u, AvGetHoverAgent());
}

// Agent 2 is both manual and hover before the table runs, so a refused call can be seen to change
// neither: an id that were taken as "none" would leave a 0.
TEST_F(AvSelectTest, TheEntryPointsRefuseIdsWithoutAViewAndTheInterfacesOwnRange) {
    Char(2, 300, 0, FRIENDLY);
    AvSetManualAgent(2);
    AvSetHoverAgent(2);
    m_broadcasts.sent.clear();
    struct Case {
        void (*set)(uint32_t);
        uint32_t    agentId;
        const char* what;
    } cases[] = {
        { AvSetManualAgent, 0x1000002, "a HUD child code as the manual agent" },
        { AvSetManualAgent, 77, "an agent without a view as the manual agent" },
        { AvSetHoverAgent, 0x1000002, "a HUD child code as the hover agent" },
        { AvSetHoverAgent, 77, "an agent without a view as the hover agent" },
    };
    for (const Case& c : cases) {
        c.set(c.agentId);
        EXPECT_EQ(2u, AvGetManualAgent()) << c.what;
        EXPECT_EQ(2u, AvGetHoverAgent()) << c.what;
    }
    EXPECT_TRUE(Changes().empty());

    AvSetViewMarker(5);
    EXPECT_EQ(0u, AvGetViewMarker()) << "no marker table: no marker";
    // A refused marker also leaves the view agent alone; an accepted one would have ended it.
    EXPECT_EQ(1u, AvGetViewAgent());

    // A view that just left answers the defaults.
    IAgentView::CAgent* view = AvFindChar(2);
    uint32_t color = 0;
    // The colour has to differ from the default beforehand, or the comparison after the
    // destruction would prove nothing.
    EXPECT_NE(0xffa0a0a0u, *AvGetCharColor(&color, 2));
    ASSERT_NE(nullptr, view);
    AvDestroyChar(2);
    EXPECT_EQ(0xffa0a0a0u, *AvGetCharColor(&color, 2));
    EXPECT_EQ(0u, AvGetCharTeamColor(2));
    EXPECT_EQ(0u, AvGetManualAgent());
    EXPECT_EQ(0u, AvGetHoverAgent());
}

TEST_F(AvSelectTest, TheViewMarkerTellsTheWindowsAndEndsTheViewAgent) {
    // Knows marker 9 only. The answer false leaves the output untouched, and the caller then has
    // to keep its old state.
    AvSetMarkerProc([](uint32_t markerId, AvMarker* out) {
        if (markerId != 9)
            return false;
        *out = AvMarker{ 250.0f, -40.0f, 3, 0 };
        return true;
    });
    AvSetViewMarker(8);
    EXPECT_EQ(1u, AvGetViewAgent()) << "an unknown marker is refused";
    // A marker and a view agent exclude each other: this sets the view agent to 0 and moves the
    // view point to the marker, and AvSetViewAgent below clears the marker in turn.
    AvSetViewMarker(9);
    EXPECT_EQ(9u, AvGetViewMarker());
    EXPECT_EQ(0u, AvGetViewAgent());
    EXPECT_EQ(250.0f, ManagerGetViewPoint().x);
    EXPECT_EQ(-40.0f, ManagerGetViewPoint().y);
    std::vector<uint32_t> ids = m_broadcasts.Ids();
    // Other messages may have gone out as well, so this one is looked up by id and then counted,
    // to make sure that it was sent once.
    auto it = std::find(ids.begin(), ids.end(), (uint32_t)UI_MSG_AGENT_INIT_REPORTING);
    ASSERT_NE(ids.end(), it);
    EXPECT_EQ(1, std::count(ids.begin(), ids.end(), (uint32_t)UI_MSG_AGENT_INIT_REPORTING));
    // Ids() lists the messages in the order of sending, so a position in it is also the index of
    // the message. The floats travel as raw bits in 32-bit words and are copied back out, not
    // converted.
    const uint32_t* words = m_broadcasts.sent[it - ids.begin()].words;
    float x, y;
    memcpy(&x, &words[1], 4);
    memcpy(&y, &words[2], 4);
    EXPECT_EQ(9u, words[0]);
    EXPECT_EQ(250.0f, x);
    EXPECT_EQ(-40.0f, y);
    EXPECT_EQ(3u, words[3]);
    AvSetViewAgent(1);
    EXPECT_EQ(0u, AvGetViewMarker());
}

TEST_F(AvSelectTest, TheTargetCursorIsOneGhostOfItsModelReplacedByTheNextClick) {
    m_models.made.sequenceIds = { 1 };
    m_models.made.infos = { { 1, 0.8f, 1.0f } };
    m_models.made.rangeCount = 1;
    AvPlaceTargetCursor(120, 40, 0);
    HGhost first = AvSelectGetTargetCursor();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(120.0f, AvGhostGetPosition(first).x);
    std::wstring name = m_models.models[AvGhostGetModel(first)].name;
    // The fake records a model under the name it was opened with, so the expected name is built
    // from the file id in the same way.
    wchar_t      expected[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(9097, 0, expected);
    EXPECT_EQ(std::wstring(expected), name);
    AvPlaceTargetCursor(200, 40, 0);
    HGhost second = AvSelectGetTargetCursor();
    ASSERT_NE(nullptr, second);
    // The first handle is only asked whether it is live. Its ghost ended when the second click
    // placed a new one.
    EXPECT_FALSE(AvGhostIsLive(first));
    EXPECT_TRUE(AvGhostIsLive(second));
    AvDisable();
    AvPlaceTargetCursor(300, 40, 0);
    // The click while disabled places nothing, and the cursor that was there before is gone too.
    EXPECT_EQ(nullptr, AvSelectGetTargetCursor()) << "none while disabled";
    EXPECT_FALSE(AvGhostIsLive(second));
    AvEnable();
}

TEST_F(AvSelectTest, SelectionArtHasTheLayersOfItsKindAndNoneWithoutItsTexture) {
    struct Case {
        uint32_t art;
        bool     dashed;
        uint32_t layers, flags0, params;
    } cases[] = { { 0, true, 1, 0x12, 1 }, { 1, false, 2, 6, 5 }, { 2, false, 1, 2, 0 } };
    // The pointers come back set to tables owned by the callee, so the test frees nothing. Only
    // the first layer's flags are compared.
    for (const Case& c : cases) {
        bool                   dashed;
        uint32_t               layers, params;
        const uint32_t*        flags;
        const MapOverlayParam* values;
        AvSelectArtDescribe(c.art, &dashed, &layers, &flags, &params, &values);
        EXPECT_EQ(c.dashed, dashed) << c.art;
        EXPECT_EQ(c.layers, layers) << c.art;
        EXPECT_EQ(c.flags0, flags[0]) << c.art;
        EXPECT_EQ(c.params, params) << c.art;
        EXPECT_EQ(nullptr, AvSelectCreateOverlay(40, c.art)) << "no textures in this program";
    }
    // Art 1: the second ring pulses half a period (1.5 of 3 s) after the first.
    bool                   dashed;
    uint32_t               layers, params;
    const uint32_t*        flags;
    const MapOverlayParam* values;
    AvSelectArtDescribe(1, &dashed, &layers, &flags, &params, &values);
    // The entries name their layer: with five parameters, index 4 is the last and belongs to the
    // second ring. Index 1 holds 1 / 3, one pulse in the 3 s period.
    EXPECT_EQ(1u, values[4].layerIndex);
    EXPECT_EQ(4u, values[4].param);
    EXPECT_FLOAT_EQ(1.5f, values[4].value);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, values[1].value);
    Char(2, 300, 0, FRIENDLY);
    // No overlay can be made here, yet the flag is set, so the selection state does not depend on
    // the art.
    AvSetManualAgent(2);
    EXPECT_TRUE(Has(2, AV_FLAG_SELECTED)) << "a mark without its art is still a mark";
}

}  // namespace
