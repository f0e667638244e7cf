// The world map's mission rules on the constant tables' map fixture
// (missions 0 and 12-27): rectangles and the game-to-map conversion, marker
// positions, access by region type, flags and unlocks, the port list and
// the frontier factions.
#include "../GmViewTestBase.h"
#include "GmMapTestFakes.h"

#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/ui/game/map/GmMapHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Passed to Enter as the map's kind, which decides whether a mission's outpost rectangle or its
// game rectangle is preferred.
constexpr uint32_t MAP_OUTPOST = 0, MAP_GAME = 1;

// The character, mission and guild clients keep their state outside the fixture, so each test has
// to start from a reset and leave one behind. Tests then build what they need through client
// messages such as mission bits and guild rows.
class GmMapRulesTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_instance.reset(new GmTestInstance);
        CharCliContextReset();
        // Bit n of this mask opens chapter n, so with 0 the port lists stay empty until a test
        // grants access.
        MissionCliSetPvmAccessForTest(0);
        // Assigning a fresh struct also puts thumbMission back to 877 and empties the emblem list.
        GmMapTestGuildState() = GmMapTestGuild{};
    }
    // Undoes SetUp in reverse: the instance goes before the base fixture it was built on.
    void TearDown() override {
        MissionCliResetAccessCache();
        GuildCliReset();
        m_instance.reset();
        GmViewFrameTest::TearDown();
    }
    // Sends one message per mission. The bits add to those set earlier in the test; the same call
    // with 0 takes a bit back, as the access test does with mission 12.
    void Unlock(std::initializer_list<uint32_t> missions) {
        for (uint32_t m : missions)
            CharCliOnMissionBit(m, 1);
    }
    // Copies the TArray into a std::vector, which EXPECT_EQ can compare with a literal list and
    // print. The order is kept, since it is part of what is tested.
    std::vector<uint32_t> Ports(uint32_t world) {
        TArray<uint32_t> list;
        GmMapGetPortList(world, &list);
        return std::vector<uint32_t>(list.begin(), list.end());
    }

    std::unique_ptr<GmTestInstance> m_instance;
};

TEST(GmMapRules, GameToWorldConvertsAndAnEmptyRectangleGivesItsCorner) {
    // The order is least x, least y, greatest x, greatest y.
    const float map[4] = {-960, -1920, 960, 1920};   // game units
    struct Case {
        GmMapRect  rect;
        GmMapPoint game, want;
    } cases[] = {
        {{100, 200, 120, 240}, {-960, 1920}, {100, 200}},   // top left of the map: the corner
        {{100, 200, 120, 240}, {960, -1920}, {120, 240}},   // y flipped
        {{100, 200, 120, 240}, {96, 0}, {111, 220}},        // 96 game units per map unit
        {{100, 200, 100, 240}, {96, 0}, {100, 200}},        // empty width
        {{100, 240, 120, 200}, {500, 500}, {100, 240}},     // upside down
        {{0, 0, 0, 0}, {5, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        // For (96, 0) in the first rectangle: x = 100 + (96 + 960) / 1920 * 20 = 111, and y = 200
        // + (1920 - 0) / 3840 * 40 = 220. The y term counts down from the top edge, because game y
        // grows upwards and map y downwards.
        GmMapPoint p = GmMapGameToWorldIn(c.rect, map, c.game);
        EXPECT_FLOAT_EQ(c.want.x, p.x) << c.rect.x0 << "," << c.rect.x1 << " at " << c.game.x;
        EXPECT_FLOAT_EQ(c.want.y, p.y) << c.rect.y0 << "," << c.rect.y1 << " at " << c.game.y;
    }
}

TEST_F(GmMapRulesTest, RectanglePositionAndMarkerFollowTheMapKindAndTheWorld) {
    m_instance->Enter(12, MAP_OUTPOST);
    GmMapRect outpost = GmMapGetMissionRect(12);
    EXPECT_EQ(250u, outpost.x0) << "an outpost takes the outpost rectangle";
    EXPECT_EQ(450u, outpost.y1);
    EXPECT_EQ(760u, GmMapGetMissionRect(15).x0) << "no outpost rectangle: the game's";
    // Entering the same mission again with the other kind shows that the choice follows the
    // current map and not the mission asked for.
    m_instance->Enter(12, MAP_GAME);
    EXPECT_EQ(100u, GmMapGetMissionRect(12).x0) << "a game map takes the game rectangle";
    EXPECT_EQ(560u, GmMapGetMissionRect(13).x0) << "no game rectangle: the outpost's";

    GmMapPoint icon = GmMapGetMissionPosition(12), centre = GmMapGetMissionPosition(22);
    EXPECT_EQ(300.0f, icon.x);
    EXPECT_EQ(400.0f, icon.y);
    EXPECT_EQ(410.0f, centre.x) << "an icon at (0, 0) is none: the rectangle's centre";
    EXPECT_EQ(510.0f, centre.y);

    // The first argument is the current mission's rectangle, the second the mission to mark.
    GmMapRect  here = GmMapGetMissionRect(12);
    GmMapPoint marker = GmMapGetMissionMarkerPosition(here, 13);
    EXPECT_EQ(600.0f, marker.x);
    EXPECT_EQ(265.0f, marker.y) << "raised by 35 above the icon";
    marker = GmMapGetMissionMarkerPosition(here, 22);
    EXPECT_EQ(410.0f, marker.x) << "no icon: the rectangle's centre";
    // Infinity in both coordinates is the answer for "no marker", so a caller has to test for it
    // before drawing. The last rectangle has no width (x from 5 to 5), which is enough to make it
    // empty.
    for (GmMapPoint p : {GmMapGetMissionMarkerPosition(here, 16), GmMapGetMissionMarkerPosition(here, 877),
                         GmMapGetMissionMarkerPosition({5, 5, 5, 9}, 13)})
        EXPECT_TRUE(std::isinf(p.x) && std::isinf(p.y)) << "another world, no mission, an empty current rectangle";
}

TEST_F(GmMapRulesTest, AccessByRegionTypeFlagsAndUnlocks) {
    // Missions 14, 15 and 21 are left out on purpose: 14 must come back locked, while 15 and 21
    // get their access by other routes.
    Unlock({12, 13, 17, 18, 19, 20, 22});
    struct Case {
        uint32_t mission;
        uint64_t want;
    } cases[] = {
        {12, GM_MAP_ACCESS_TRAVEL | GM_MAP_ACCESS_ICON | GM_MAP_ACCESS_NAME},
        {17, GM_MAP_ACCESS_NAME},                           // region type 2: the name alone
        {18, 0},                                            // 14: nothing
        {19, GM_MAP_ACCESS_ICON},                           // 17: the icon alone
        {20, 0},                                            // never reachable
        {22, 0},                                            // an icon type without an icon
        {14, GM_MAP_ACCESS_LOCKED},                         // not unlocked
        {15, GM_MAP_ACCESS_TRAVEL | GM_MAP_ACCESS_ICON | GM_MAP_ACCESS_NAME},   // a port list counts as unlocked
        {21, GM_MAP_ACCESS_TRAVEL | GM_MAP_ACCESS_ICON | GM_MAP_ACCESS_NAME},   // follows 12, icon and all
        {877, GM_MAP_ACCESS_LOCKED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, GmMapGetMissionAccess(c.mission)) << "mission " << c.mission;
    // Only mission 12's bit changes, yet the answer for 21 does, so 21 has no unlock of its own.
    CharCliOnMissionBit(12, 0);
    EXPECT_EQ(GM_MAP_ACCESS_LOCKED, GmMapGetMissionAccess(21)) << "the successor's unlock counts";
}

TEST_F(GmMapRulesTest, PortsOfTheChaptersInOrderThenChapterZeroUnchecked) {
    EXPECT_TRUE(Ports(1).empty()) << "no access: no ports, not even chapter 0's";
    // Opens chapters 1 and 3. Access alone is not enough: the port's own mission must be unlocked
    // as well.
    MissionCliSetPvmAccessForTest(1u << 1 | 1u << 3);
    EXPECT_TRUE(Ports(1).empty()) << "chapter 1's port is not unlocked";
    Unlock({16});
    EXPECT_EQ((std::vector<uint32_t>{16, 0}), Ports(1)) << "chapter 1's port, then chapter 0's without a test";
    // Mission 27 is chapter 3's port. Unlocked after 16, it is still listed first, so the order
    // comes from the chapters and not from the unlocks.
    Unlock({27});
    EXPECT_EQ((std::vector<uint32_t>{27, 16, 0}), Ports(1)) << "chapters from 5 down";
    // Missions 16 and 27 are still unlocked here, but their chapters 1 and 3 are closed again.
    // Chapter 0's port is not listed on its own.
    MissionCliSetPvmAccessForTest(1u << 0 | 1u << 2);
    EXPECT_TRUE(Ports(1).empty()) << "chapter 0's access bit is never tested";
}

TEST_F(GmMapRulesTest, FactionsOnlyOnTheFrontierWorld) {
    struct Case {
        uint32_t mission, balance, want;
    } cases[] = {
        {12, 0, GM_MAP_FACTION_NONE},    // world 1
        {877, 0, GM_MAP_FACTION_NONE},
        {23, 900, 0}, {24, 0, 1},        // fixed owners
        {25, 499, 1}, {25, 500, 0},      // contested: below the threshold is faction 1
        {26, 0, GM_MAP_FACTION_NONE},    // contested without a threshold
    };
    for (const Case& c : cases) {
        // The row has to reach the guild client before the question is asked, since a contested
        // mission's owner is worked out from the balance. Mission 25's threshold is 500: 499 gives
        // faction 1, 500 gives 0.
        GmMapTestGuildRow(CGcRecord(310).U32(c.balance));
        EXPECT_EQ(c.want, GmMapGetMissionFaction(c.mission)) << c.mission << " at " << c.balance;
    }
    // Pairs of faction and colour: the colour is the faction plus one, and faction 7 is held at 5.
    const uint32_t colours[][2] = {{0, 1}, {1, 2}, {4, 5}, {7, 5}};
    for (const auto& c : colours)
        EXPECT_EQ(c[1], GmMapFactionToColor(c[0])) << c[0];
}

// A 64 x 32 grid with the 3 x 3 blocks around block (10, 20) explored.
TEST_F(GmMapRulesTest, BlocksAreRevealedByTheGridAndOutsideItNever) {
    // Has to come before the grid is set up, as the answer changes once there is one.
    EXPECT_TRUE(GmMapIsBlockRevealed({5000, 5000})) << "no grid: everything shows";
    CharCliOnMapInitStart(64, 32, 0);
    // Reveals blocks 9 to 11 across and 19 to 21 down, so map x from 288 up to 384 and y from 608
    // up to 704. The upper ends are outside: 383.9 shows, 384 does not.
    CharCliOnMapExplore(10, 20);
    struct Case {
        GmMapPoint point;
        bool       want;
    } cases[] = {
        {{10 * 32 + 1, 20 * 32 + 1}, true}, {{9 * 32, 19 * 32}, true}, {{11 * 32 + 31.9f, 21 * 32 + 31.9f}, true},
        {{12 * 32, 20 * 32}, false},        {{10 * 32, 18 * 32 + 31}, false},
        {{-1, 0}, false},                   {{64 * 32, 0}, false},    {{0, 32 * 32}, false},   // outside the grid
        {{NAN, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, GmMapIsBlockRevealed(c.point)) << c.point.x << ", " << c.point.y;
}

}  // namespace
