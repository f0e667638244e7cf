// Agent views: the ground, turns, fading, name tags and selection.
#include "AvTestSupport.h"
#include "sk/const/Const.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

using AvAgentTest = CAvTest;

TEST_F(AvAgentTest, AStandingViewQueriesTheGroundOnceAfterStopping) {
    Create(1, 100, 100);
    CTestView view(1);
    AgentMoveTo(1, Point(300, 100), 1.0f, 1, 0);
    uint32_t frame = 0;
    for (; Client(1)->IsMoving(); ++frame) {
        // The map counts its altitude queries, so the difference over one frame shows how often
        // the view asked.
        uint32_t before = m_map.altitudeQueries;
        AdvanceClient(16);
        view.Update(0.016f);
        // Checked again because the client may arrive during this very step. The test leaves the
        // query count of that arriving frame open.
        if (Client(1)->IsMoving()) {
            EXPECT_EQ(before + 1, m_map.altitudeQueries) << "a moving view follows the ground";
        }
        // Stops the loop if the agent never arrives, so a broken move fails the test and does not
        // hang it.
        ASSERT_LT(frame, 1000u);
    }
    EXPECT_EQ(300.0f, view.GetPosition().x);
    EXPECT_EQ(3.0f - 1.0f, view.GetPosition().z) << "the map's altitude less one";
    uint32_t stopped = m_map.altitudeQueries;
    // Twenty further frames must add no query. With many standing agents, a lookup per frame would
    // be paid for nothing.
    for (int i = 0; i < 20; ++i) {
        AdvanceClient(16);
        view.Update(0.016f);
    }
    EXPECT_EQ(stopped, m_map.altitudeQueries);
}

TEST_F(AvAgentTest, TurnsSnapUnderADegreeAndOtherwiseSlowDownToFiveRadiansASecond) {
    Create(2, 100, 100);
    CTestView view(2);
    // Half a degree in radians, about 0.0087, which is below the one degree up to which a turn is
    // made in a single step.
    const float half = 0.5f * 0.017453292f;
    AgentSetDirection(2, { cosf(half), sinf(half) }, 1);
    view.Update(0.016f);
    EXPECT_EQ(half, view.GetFacingAngle()) << "snapped at once";
    EXPECT_TRUE(view.GetFlags() & AV_FLAG_TURN_POSITIVE);

    AgentSetDirection(2, { cosf(half + 1.5708f), sinf(half + 1.5708f) }, 1);
    // Computed from the same sine and cosine the agent was given. Adding 1.5708 to the start angle
    // could differ in the last bits, and the loop below waits for exact equality.
    const float target = atan2f(sinf(half + 1.5708f), cosf(half + 1.5708f));
    float       angle = view.GetFacingAngle();
    float       previousRate = 1e9f;
    int         frames = 0;
    while (view.GetFacingAngle() != target) {
        view.Update(0.01f);
        // The turn rate of this frame in radians a second. At the start 10 rad/s for 0.01 s moves
        // the view by 0.1 rad.
        float rate = (view.GetFacingAngle() - angle) / 0.01f;
        angle = view.GetFacingAngle();
        if (frames == 0) {
            EXPECT_NEAR(10.0f, rate, 0.01f) << "90 degrees start at 10 rad/s";
        }
        EXPECT_LE(rate, previousRate + 1e-3f) << "slowing down";
        // The last step is cut short at the target, so its rate may fall below the minimum.
        if (angle != target) {
            EXPECT_GE(rate, 5.0f - 1e-3f) << "never slower than 5 rad/s";
        }
        previousRate = rate;
        ++frames;
        ASSERT_LT(frames, 100);
    }
    // Even at a steady 10 rad/s a turn of 1.57 rad takes 16 frames, so a low count would mean the
    // view jumped. At the minimum of 5 rad/s it ends within 32.
    EXPECT_GT(frames, 10);
    // The turn flag is expected to be gone one update after the view has reached its angle, not
    // necessarily in the frame of arrival.
    view.Update(0.01f);
    EXPECT_FALSE(view.GetFlags() & (AV_FLAG_TURN_POSITIVE | AV_FLAG_TURN_NEGATIVE));
}

TEST_F(AvAgentTest, ModelsFadeOutBeyond4750Units) {
    AvSetCameraSegment({ 0, 0, 0 }, { 1, 0, 0 });
    // Alpha is full up to 4750 and falls evenly to 0 at 5000. At 4875 half remains, 127.5 cut to
    // 127; at 4800 a limit of 100 is scaled by 200/250 to 80. The cinematic flag lifts the limit
    // unless the view is locked.
    struct Case {
        float   distance;
        uint8_t limit;
        bool    cinematic, lock;
        uint8_t alpha;
    } cases[] = {
        { 4875, 255, false, false, 127 }, { 5001, 255, false, false, 0 },  { 5000, 255, false, false, 0 },
        { 4750, 255, false, false, 255 }, { 4800, 100, false, false, 80 }, { 4750, 100, true, false, 255 },
        { 4750, 100, true, true, 100 },   { 10, 0, false, false, 0 },
    };
    for (const Case& c : cases) {
        CTestView view(0);
        // Placed straight up the y axis from the camera at the origin, so the coordinate equals
        // the distance.
        view.m_position = { 0, c.distance, 0 };
        view.SetAlphaLimit(c.limit);
        view.SetAlphaLock(c.lock);
        if (c.cinematic)
            ManagerSetFlags(AV_MANAGER_CINEMATIC);
        view.UpdateFade();
        // The flag belongs to the manager and not to the view, so it has to be cleared before the
        // next case.
        ManagerClearFlags(AV_MANAGER_CINEMATIC);
        EXPECT_EQ(c.alpha, view.GetAlpha()) << c.distance << " " << (int)c.limit;
    }
    EXPECT_EQ(300.0f, AvGetCameraDistance({ 0, 300, 0 }));
    // The distance counts all three axes: 100, 200 and 200 give the root of 90000, which is 300.
    EXPECT_NEAR(300.0f, AvGetCameraDistance({ 100, 200, 200 }), 1e-3f);
}

TEST_F(AvAgentTest, NameTagsFollowTheFlags) {
    const uint32_t SHOW = UI_MSG_AGENT_NAME_SHOW, UPDATE = UI_MSG_AGENT_NAME_UPDATE, HIDE = UI_MSG_AGENT_NAME_HIDE;
    const uint32_t FORCED = 0xFF00FF00, DIM = 0x8000FF00;
    // The rows build on one another: one view keeps the flags of the earlier steps, so moving or
    // removing a row changes what the later ones should send.
    struct Step {
        uint32_t bits;
        bool     on;
        uint32_t msg;  // 0: none
        int32_t  style;
        uint32_t color, emphasis;
    } steps[] = {
        { AV_FLAG_NAME_NEAR, true, 0, 0, 0, 0 },          // near tags wanted, not near yet
        { AV_FLAG_NEAR, true, SHOW, -6, DIM, 0 },         // automatic
        { AV_FLAG_MARKED, true, UPDATE, -6, FORCED, 1 },  // forced: only the colour changes
        { AV_FLAG_MARKED, false, UPDATE, -6, DIM, 0 },
        { AV_FLAG_NAME_SUPPRESSED, true, HIDE, 0, 0, 0 },
        { AV_FLAG_NAME_SHOWN, true, SHOW, -6, FORCED, 1 },
        { AV_FLAG_HOVER, true, UPDATE, -4, FORCED, 1 },
        { AV_FLAG_SELECTED, true, 0, 0, 0, 0 },           // hovered still
        { AV_FLAG_HOVER, false, UPDATE, -5, FORCED, 1 },
        { AV_FLAG_SELECTED, true, 0, 0, 0, 0 },           // no change
        { AV_FLAG_DISABLED, true, HIDE, 0, 0, 0 },
        { AV_FLAG_DISABLED, false, SHOW, -5, FORCED, 1 },
    };
    CTestView view(0);
    int       n = 0;
    for (const Step& s : steps) {
        // Leaves just the messages of this step in the list, which makes both the silence and the
        // single message checkable.
        m_broadcasts.sent.clear();
        view.SetFlag(s.bits, s.on);
        SCOPED_TRACE(n++);
        if (!s.msg) {
            EXPECT_TRUE(m_broadcasts.sent.empty());
            continue;
        }
        ASSERT_EQ(1u, m_broadcasts.sent.size());
        EXPECT_EQ(s.msg, m_broadcasts.sent[0].msgId);
        // A hide message is judged by its id alone; the tag fields apply to show and update.
        if (s.msg == HIDE)
            continue;
        const AvNameTagMsg& tag = m_broadcasts.sent[0].nameTag;
        EXPECT_EQ(s.style, tag.style);
        EXPECT_EQ(s.color, tag.color);
        EXPECT_EQ(s.emphasis, tag.emphasis);
        EXPECT_EQ(s.style == -4 ? 0x100u : 0u, tag.hover);
        EXPECT_EQ(s.style == -4 ? 0xFF0000FFu : 0u, tag.colorB) << "the second line only while hovered";
        EXPECT_EQ(7u, tag.extra);
    }
    m_broadcasts.sent.clear();
}

TEST_F(AvAgentTest, AnAgentWhoseNameHasNotArrivedShowsNoTag) {
    CTestView view(0);
    view.name = L"";
    view.SetFlag(AV_FLAG_NAME_SHOWN, true);
    EXPECT_TRUE(m_broadcasts.sent.empty()) << "an empty coded text is no name";
    // Setting the name sends nothing by itself. The shown flag is still set from before, so the
    // hover change finds a wanted tag and, for the first time, a text for it.
    view.name = L"\x0101";
    view.SetFlag(AV_FLAG_HOVER, true);
    ASSERT_EQ(1u, m_broadcasts.sent.size()) << "the tag comes with the next change once the name is there";
    EXPECT_EQ(L'\x0101', m_broadcasts.sent[0].nameTag.text[0]);
    m_broadcasts.sent.clear();
}

TEST_F(AvAgentTest, SelectingAHoveredViewShowsTheSelectionMarkAndDeselectingTheHoverMark) {
    CTestView view(0);
    view.SetHover(true);
    view.SetSelected(true);
    view.SetSelected(false);
    view.SetHover(false);
    // Kind 0 is the hover mark and 1 the selection mark. Hover gives 0, selecting gives 1,
    // deselecting falls back to 0 because the hover is still on, and ending the hover adds no
    // entry.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 0 }), view.overlayKinds);
    ManagerDisable();
    view.SetHover(true);
    ManagerEnable();
    EXPECT_EQ(3u, view.overlayKinds.size()) << "no mark while the views are disabled";
}

TEST_F(AvAgentTest, ViewsNearTheViewPointAreNear) {
    // The two agents stand one unit to either side of 1500, the reach of the near flag.
    Create(3, 1499, 0);
    Create(4, 1501, 0);
    m_map.altitudeQueries = 0;
    ManagerSetViewPoint({ 0, 0, 2.0f });  // the fake ground's height less one at x = 0... close enough
    CTestView nearView(3), farView(4);
    // The flag is worked out in the view's update, so both views need one after the view point is
    // set.
    nearView.Update(0.016f);
    farView.Update(0.016f);
    EXPECT_TRUE(nearView.GetFlags() & AV_FLAG_NEAR);
    EXPECT_FALSE(farView.GetFlags() & AV_FLAG_NEAR);
    ManagerSetViewPoint({});
}

TEST_F(AvAgentTest, PreferencesAndMapFacts) {
    // Set and read back, then returned to 0, since a preference is not tied to this test's
    // fixture.
    AvSetPref(0, 2);
    EXPECT_EQ(2u, AvGetPref(0));
    AvSetPref(0, 0);
    EXPECT_EQ(0u, AvGetPref(0));
    // The fake kind and mission are read when the map starts, so they have to be in place before
    // AvMapStartup.
    g_avTestMapKind = 1;
    g_avTestMission = 5;
    AvMapStartup();
    EXPECT_EQ(1u, AvMapGetKind());
    EXPECT_EQ(ConstMissionGetClientData(5)[2], AvMapGetRegion());
    EXPECT_EQ(ConstMissionGetClientData(5)[4], AvMapGetFlags());
    AvMapShutdown();
    // Shutdown forgets the facts of the map even though the fake globals still hold kind 1 and
    // mission 5.
    EXPECT_EQ(AV_MAP_NONE, AvMapGetKind());
    EXPECT_EQ(0u, AvMapGetRegion());
    g_avTestMapKind = AV_MAP_NONE;
    // One past the last mission, so there is no row to look up and the facts must fall back to 0.
    g_avTestMission = CONST_MISSIONS;
    AvMapStartup();
    EXPECT_EQ(0u, AvMapGetFlags()) << "no mission, no row";
    AvMapShutdown();
}

}  // namespace
