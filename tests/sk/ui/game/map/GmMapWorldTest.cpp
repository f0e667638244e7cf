// The world map's camera (fitting and clamping), the zoom timeline on a
// clock the test advances, and the travel requests it broadcasts.
#include "../GmViewTestBase.h"
#include "GmMapTestFakes.h"

#include "engine/frame/FrPrivate.h"
#include "sk/char/CharCliModules.h"
#include "sk/ui/game/map/GmMapCtlLocationTag.h"
#include "sk/ui/game/map/GmMapWorld.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The expected rectangles are a straight blend, edge by edge, of the whole world (amount 0) and
// the view-sized rectangle around the centre (amount 1). At 0.5 the left edge is (0 + 800) / 2 =
// 400 and the right edge (4000 + 1200) / 2 = 2600, so the midpoint of the view drifts from the
// target towards the middle of the world while zooming out.
TEST(GmMapCamera, TheOverviewFitsTheWorldAndTheDetailShowsOneUnitPerUnit) {
    GmMapCamera c;
    c.worldRect = {0, 0, 4000, 2000};
    GmMapCameraSetViewSize(&c, 400, 200);
    // The last argument snaps the centre to the target, so the rectangles below can be read
    // without advancing the camera first.
    GmMapCameraSetTarget(&c, {1000, 500}, true);
    struct Case {
        float  amount;
        GrRect want;
    } cases[] = {
        {1, {800, 400, 1200, 600}},   // around the centre, 400 x 200 units
        {0, {0, 0, 4000, 2000}},      // the whole world by its height (the view is wider)
        {0.5f, {400, 200, 2600, 1300}},
    };
    for (const Case& k : cases) {
        GmMapCameraSetZoomAmount(&c, k.amount);
        const GrRect& r = GmMapCameraGetViewRect(&c);
        EXPECT_FLOAT_EQ(k.want.x0, r.x0) << k.amount;
        EXPECT_FLOAT_EQ(k.want.y0, r.y0) << k.amount;
        EXPECT_FLOAT_EQ(k.want.x1, r.x1) << k.amount;
        EXPECT_FLOAT_EQ(k.want.y1, r.y1) << k.amount;
    }
}

// Each axis is clamped on its own. In x the world is 1000 wide and the view 400, so the centre may
// lie from 100 + 200 = 300 to 1100 - 200 = 900. In y the world is only 200 high, which leaves no
// such range, and the centre rests at (100 + 300) / 2 = 200.
TEST(GmMapCamera, TheTargetStaysInsideTheWorldAndAGlideIsNotASnap) {
    GmMapCamera c;
    c.worldRect = {100, 100, 1100, 300};
    GmMapCameraSetViewSize(&c, 400, 400);
    GmMapCameraSetTarget(&c, {0, 0}, true);
    EXPECT_FLOAT_EQ(300, c.centre.value[0]) << "half the view inside the left edge";
    EXPECT_FLOAT_EQ(200, c.centre.value[1]) << "the world is lower than the view: its middle";
    // Without the snap only the target moves. It is clamped at once, 5000 to 900, while the value
    // stays at 300 until the camera is advanced.
    GmMapCameraSetTarget(&c, {5000, 200}, false);
    EXPECT_FLOAT_EQ(900, c.centre.target[0]);
    EXPECT_FLOAT_EQ(300, c.centre.value[0]) << "not snapped";
    // The return value tells that the camera is still moving. After one short step the centre must
    // lie strictly between start and target, which rules out both a jump and a standstill.
    EXPECT_TRUE(GmMapCameraAdvance(&c, 0.05f));
    EXPECT_GT(c.centre.value[0], 300);
    EXPECT_LT(c.centre.value[0], 900);
}

// Steps of 0.04 s: a tenth of the 0.4 s zoom each.
TEST(GmMapZoomTimeline, TagsAreCompactUntilFortyPercentInAndFromTwentyPercentOut) {
    struct Step {
        uint32_t events;
        bool     compact;
    };
    GmMapZoomTimeline in;
    in.state = GM_MAP_STATE_OVERVIEW;
    EXPECT_TRUE(in.TagsCompact());
    in.BeginZoomIn();
    EXPECT_TRUE(in.TagsCompact());
    EXPECT_FALSE(in.TagsEnabled()) << "no clicks while zooming";
    const Step zoomIn[10] = {{0, true}, {0, true}, {0, true}, {GM_MAP_ZOOM_TAGS_UPDATE, false}, {0, false},
                             {0, false}, {0, false}, {GM_MAP_ZOOM_TAGS_UPDATE | GM_MAP_ZOOM_TAGS_FADE_IN, false},
                             {0, false}, {GM_MAP_ZOOM_DONE, false}};
    float last = 0;
    for (int i = 0; i < 10; ++i) {
        // The extra microsecond keeps rounding from leaving a step just short of its threshold:
        // four steps make 0.160004 s, past 40 percent of 0.4 s. An event is returned only by the
        // step that crosses its threshold, so the neighbouring steps return 0.
        EXPECT_EQ(zoomIn[i].events, in.Step(0.04f + 1e-6f)) << "zoom in, step " << i + 1;
        EXPECT_EQ(zoomIn[i].compact, in.TagsCompact()) << "zoom in, step " << i + 1;
        EXPECT_GT(in.amount, last) << "the amount rises";
        last = in.amount;
    }
    EXPECT_EQ((uint32_t)GM_MAP_STATE_DETAIL, in.state);
    EXPECT_FLOAT_EQ(1, in.amount);
    EXPECT_TRUE(in.TagsEnabled());

    // The copy starts from the finished zoom in, at the detail state with amount 1, and `last`
    // still holds that 1. The very first step out must therefore already lower the amount.
    GmMapZoomTimeline out = in;
    out.BeginZoomOut();
    // Progress counts from the start of this zoom, not from the amount: the tags turn compact at
    // step 2, 20 percent in, and fade in at step 6, 60 percent in.
    const Step zoomOut[10] = {{0, false}, {GM_MAP_ZOOM_TAGS_UPDATE, true}, {0, true}, {0, true}, {0, true},
                              {GM_MAP_ZOOM_TAGS_UPDATE | GM_MAP_ZOOM_TAGS_FADE_IN, true}, {0, true}, {0, true},
                              {0, true}, {GM_MAP_ZOOM_DONE, true}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(zoomOut[i].events, out.Step(0.04f + 1e-6f)) << "zoom out, step " << i + 1;
        EXPECT_EQ(zoomOut[i].compact, out.TagsCompact()) << "zoom out, step " << i + 1;
        EXPECT_LT(out.amount, last) << "the amount falls";
        last = out.amount;
    }
    EXPECT_EQ((uint32_t)GM_MAP_STATE_OVERVIEW, out.state);
    EXPECT_FLOAT_EQ(0, out.amount);
}

TEST(GmMapZoomTimeline, TheAmountFollowsASmoothstep) {
    GmMapZoomTimeline z;
    z.BeginZoomIn();
    z.Step(0.1f);   // a quarter
    EXPECT_NEAR(3 * 0.0625f - 2 * 0.015625f, z.amount, 1e-5f);
    // Zooming out starts its own clock at zero, even though the zoom in was only a quarter done.
    // With p = 0.25 the expected amount is the smoothstep of 0.75, 0.84375, and not something
    // below the 0.15625 reached before.
    z.BeginZoomOut();
    z.Step(0.1f);
    EXPECT_NEAR(3 * 0.5625f - 2 * 0.421875f, z.amount, 1e-5f) << "the smoothstep of 1 - p";
}

// --- Travel -------------------------------------------------------------------------------------------

struct Heard {
    uint32_t             msgId;
    std::vector<uint8_t> bytes;
};
// The list outlives a single test, so SetUp has to empty it before the listener can hear anything.
std::vector<Heard>& Travels() {
    static std::vector<Heard> s_heard;
    return s_heard;
}
// The request is copied while the message is being handled, because the sender's memory need not
// last beyond that. Sixteen bytes are read, so a request must be at least that long. Messages
// below FRAME_MSG_EX go on to the default procedure, which the listener needs to behave as an
// ordinary frame.
uint32_t ListenerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if ((hdr->msgId == UI_MSG_TRAVEL_TO_DISTRICT || hdr->msgId == UI_MSG_TRAVEL_TO_TARGET) && param)
        Travels().push_back({hdr->msgId, std::vector<uint8_t>((const uint8_t*)param, (const uint8_t*)param + 16)});
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

class GmMapTravelTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        GmMapTestGuildState() = GmMapTestGuild{};
        Travels().clear();
        m_listener = FrameCreate(0, 0, 41, ListenerProc, nullptr, L"Game");
        FrameRegisterMsg(m_listener, UI_MSG_TRAVEL_TO_DISTRICT);
        FrameRegisterMsg(m_listener, UI_MSG_TRAVEL_TO_TARGET);
    }
    void TearDown() override {
        // The listener goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        FrameDestroy(m_listener);
        GmViewFrameTest::TearDown();
    }
    uint32_t m_listener = 0;
};

// Four different values are passed, so two swapped fields of the request would show.
TEST_F(GmMapTravelTest, ADistrictTravelCarriesMissionTerritoryLanguageAndDistrict) {
    EXPECT_TRUE(GmMapWorldTravel(12, 2, 3, 4));
    ASSERT_EQ(1u, Travels().size());
    EXPECT_EQ((uint32_t)UI_MSG_TRAVEL_TO_DISTRICT, Travels()[0].msgId);
    GmMapTravelRequest r;
    memcpy(&r, Travels()[0].bytes.data(), sizeof(r));
    EXPECT_EQ(12u, r.mission);
    EXPECT_EQ(2u, r.territory);
    EXPECT_EQ(3u, r.language);
    EXPECT_EQ(4u, r.district);
}

// A refusal has two halves, and both are checked: the call returns false, and no request is
// broadcast that a listener might still act on.
TEST_F(GmMapTravelTest, APortListPlaceIsNeverTravelledToAndNoneIsRefused) {
    EXPECT_FALSE(GmMapWorldTravel(15, 0, 0, 0)) << "mission 15 is reached through its ports";
    EXPECT_FALSE(GmMapWorldTravel(877, 0, 0, 0));
    EXPECT_FALSE(GmMapWorldTravel(0xFFFFFFFF, 0, 0, 0));
    EXPECT_TRUE(Travels().empty());
}

// The frame over mission 12 of world 1: a double click on its tag travels to
// its preferred district, a single click opens the travel dialog.
TEST_F(GmMapTravelTest, ATagsDoubleClickTravelsAndItsClickOpensTheDialog) {
    GmTestInstance instance;
    instance.Enter(12, 0);
    CharCliContextReset();
    // The map tags only unlocked places, so without this bit the tag notified below would not
    // exist.
    CharCliOnMissionBit(12, 1);
    const uint32_t world = 1;
    uint32_t       map = FrameCreate(0, 160, 133, GmMapWorldProc, &world, L"WorldMap");
    ASSERT_TRUE(map);
    EXPECT_TRUE(FrameGetChild(map, GMMAPWORLD_CHILD_CLOSE));
    EXPECT_TRUE(FrameGetChild(map, GMMAPWORLD_CHILD_TITLE));
    EXPECT_TRUE(FrameGetChild(map, GMMAPWORLD_CHILD_ARROW));
    // A tag's child code is the first tag code plus the mission number, which lets the test
    // address mission 12 directly.
    const uint32_t tag = GMMAPWORLD_CHILD_TAG_FIRST + 12;
    FrameNotifyMsg click = {0, tag, GMMAPTAG_NOTIFY_CLICK, 0, 0};
    FrameMsgDispatch(FrameLookup(map), FRAME_MSG_NOTIFY, &click, nullptr);
    EXPECT_TRUE(FrameGetChild(map, GMMAPWORLD_CHILD_TRAVEL)) << "the travel dialog beside the tag";
    // Opening the dialog must not broadcast a travel by itself. The double click that follows
    // arrives with the dialog still open and has to give exactly one request.
    EXPECT_TRUE(Travels().empty());
    FrameNotifyMsg twice = {0, tag, GMMAPTAG_NOTIFY_DOUBLE_CLICK, 0, 0};
    FrameMsgDispatch(FrameLookup(map), FRAME_MSG_NOTIFY, &twice, nullptr);
    ASSERT_EQ(1u, Travels().size());
    GmMapTravelRequest r;
    memcpy(&r, Travels()[0].bytes.data(), sizeof(r));
    EXPECT_EQ(12u, r.mission);
    EXPECT_EQ(0u, r.district);
    FrameDestroy(map);
}

// Map y grows downward and frame y upward: a place further north on the map
// (mission 13 at map y 300) stands higher in the frame than one further south
// (mission 14 at map y 700), and the travel dialog opens beside its tag, not
// at the mirrored height.
TEST_F(GmMapTravelTest, TagsAndTheTravelDialogStandWhereTheirPlacesAreOnTheMap) {
    GmTestInstance instance;
    instance.Enter(12, 0);
    CharCliContextReset();
    for (uint32_t m : {12u, 13u, 14u})
        CharCliOnMissionBit(m, 1);
    const uint32_t world = 1;
    uint32_t       map = FrameCreate(0, 160, 133, GmMapWorldProc, &world, L"WorldMap");
    ASSERT_TRUE(map);
    FrameSetRect(map, {0, 0}, {1024, 768});
    FrameRectLayoutPass();
    FrameRectLayoutPass();
    const uint32_t north = FrameGetChild(map, GMMAPWORLD_CHILD_TAG_FIRST + 13);
    const uint32_t south = FrameGetChild(map, GMMAPWORLD_CHILD_TAG_FIRST + 14);
    ASSERT_TRUE(north && south) << "world 1's map tags its unlocked places";
    auto middle = [](uint32_t frame) {
        const FrameRect r = FrameGetRect(frame);
        return (r.bottom + r.top) / 2;
    };
    // Were the map's y used unflipped, mission 14 at 700 would stand above mission 13 at 300, and
    // this comparison would turn around.
    EXPECT_GT(middle(north), middle(south));
    EXPECT_GT(middle(north), 768 / 2) << "map y 300 of 1024 lies in the upper half";

    FrameNotifyMsg click = {0, GMMAPWORLD_CHILD_TAG_FIRST + 13, GMMAPTAG_NOTIFY_CLICK, 0, 0};
    FrameMsgDispatch(FrameLookup(map), FRAME_MSG_NOTIFY, &click, nullptr);
    const uint32_t dialog = FrameGetChild(map, GMMAPWORLD_CHILD_TRAVEL);
    ASSERT_TRUE(dialog);
    // The click has only just created the dialog, so it needs a layout pass before its rectangle
    // can be compared with the tag's.
    FrameRectLayoutPass();
    const FrameRect d = FrameGetRect(dialog), t = FrameGetRect(north);
    // Together the two checks demand that the vertical spans of dialog and tag overlap or lie less
    // than 100 units apart, whichever of them is higher.
    EXPECT_LT(d.bottom, t.top + 100) << "the dialog's edge lies within its gap of the tag";
    EXPECT_GT(d.top, t.bottom - 100);
    FrameDestroy(map);
}

}  // namespace
