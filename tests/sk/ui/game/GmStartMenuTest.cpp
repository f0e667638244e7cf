// The start menu: which items the map and mission show and let the player
// choose, the lookup by key, the icons' anchors and their preferences across
// a new view, where the list opens against the bar, and the bar and list
// driven by their messages on the frame tests' root.
#include "GmTestWindows.h"
#include "GmViewTestBase.h"

#include "engine/frame/FrPrivate.h"

#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/GmStartMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The last two share the value 1 but are different arguments of Enter: OUTPOST and EXPLORABLE are
// the map, OBSERVING is a flag.
constexpr uint32_t OUTPOST = 0, EXPLORABLE = 1, OBSERVING = 1;

// Stands in for a view with no behaviour of its own: messages from FRAME_MSG_EX up are answered
// with 0 and the rest get the default handling.
uint32_t PlainProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// A mission whose row holds the region type and, with flag, a flag word bit.
uint32_t FindMission(bool (*wanted)(const uint32_t* row)) {
    // The search starts at 1 because 0 is the result for no match. Ids without a row are passed
    // over before the test function sees them.
    for (uint32_t m = 1; m < CONST_MISSIONS; ++m)
        if (const uint32_t* row = ConstMissionGetClientData(m))
            if (wanted(row))
                return m;
    return 0;
}
// Avoids region type 4 and both bits of 0xC0000, which are 0x40000 and 0x80000, so that the
// special rules for such missions do not colour the ordinary cases.
uint32_t PlainMission() {
    return FindMission([](const uint32_t* row) {
        return row[MISSION_CLIENT_DATA_REGION_TYPE] != 4 && !(row[MISSION_CLIENT_DATA_FLAGS] & 0xC0000);
    });
}

class GmStartMenuTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        // The availability override and the chapter switch are state outside the fixture, so they
        // are set back before each test no matter what ran earlier.
        GmStartMenuSetAvailableForTest(nullptr);
        GmTestChapterFive() = false;
        m_instance = new GmTestInstance;
    }
    void TearDown() override {
        // The instance was made after the base fixture started, so it goes before that is torn
        // down.
        delete m_instance;
        GmStartMenuSetAvailableForTest(nullptr);
        GmViewFrameTest::TearDown();
    }
    // Collects the listed items in ascending id order. Visible means shown in the list; an item
    // can be visible and yet grey.
    std::vector<uint32_t> Visible() {
        std::vector<uint32_t> items;
        for (uint32_t item = 0; item < START_MENU_ITEMS; ++item)
            if (GmStartMenuIsItemVisible(item))
                items.push_back(item);
        return items;
    }
    std::vector<uint32_t> Available() {
        std::vector<uint32_t> items;
        for (uint32_t item = 0; item < START_MENU_ITEMS; ++item)
            if (GmStartMenuIsItemAvailable(item))
                items.push_back(item);
        return items;
    }

    GmTestInstance* m_instance = nullptr;
};

TEST_F(GmStartMenuTest, TheMapAndObservingChooseWhichOfTheSharedKeysItemsIsListed) {
    const uint32_t mission = PlainMission();
    ASSERT_NE(0u, mission);
    // Items 10 and 11 are a pair split by observing, 13 and 14 a pair split by the map. In each
    // row one of each pair is listed, never both, and the two splits do not affect each other.
    struct Case {
        uint32_t map, flags;
        bool     show10, show11, show13, show14;
    } cases[] = {
        {OUTPOST, 0, true, false, false, true},
        {OUTPOST, OBSERVING, false, true, false, true},
        {EXPLORABLE, 0, true, false, true, false},
        {EXPLORABLE, OBSERVING, false, true, true, false},
    };
    for (const Case& c : cases) {
        m_instance->Enter(mission, c.map, c.flags);
        EXPECT_EQ(c.show10, GmStartMenuIsItemVisible(10)) << c.map << " " << c.flags;
        EXPECT_EQ(c.show11, GmStartMenuIsItemVisible(11)) << c.map << " " << c.flags;
        EXPECT_EQ(c.show13, GmStartMenuIsItemVisible(13)) << c.map << " " << c.flags;
        EXPECT_EQ(c.show14, GmStartMenuIsItemVisible(14)) << c.map << " " << c.flags;
    }
    m_instance->Enter(mission, OUTPOST, 0);
    // The whole table less the hidden half of each pair, so adding or removing a menu item changes
    // this number.
    EXPECT_EQ(15u, Visible().size()) << "11 and 13 are not listed in an outpost";
}

TEST_F(GmStartMenuTest, GreyItemsFollowTheMapObservingChapterAndScore) {
    const uint32_t mission = PlainMission();
    m_instance->Enter(mission, OUTPOST, 0);
    EXPECT_TRUE(GmStartMenuIsItemEnabled(10)) << "observing is chosen in an outpost";
    EXPECT_FALSE(GmStartMenuIsItemEnabled(16)) << "the score chart waits for a score";
    EXPECT_FALSE(GmStartMenuIsItemAvailable(14)) << "the party search needs a party";
    EXPECT_TRUE(GmStartMenuIsItemAvailable(7));

    m_instance->Enter(mission, EXPLORABLE, 0);
    EXPECT_FALSE(GmStartMenuIsItemEnabled(10)) << "only in an outpost";
    // Item 7 is checked again in an outpost with the switch still on, which shows that chapter and
    // map must both apply.
    GmTestChapterFive() = true;
    EXPECT_FALSE(GmStartMenuIsItemEnabled(7)) << "flag 0x8 in a chapter-5 explorable area";
    EXPECT_TRUE(GmStartMenuIsItemEnabled(2)) << "the deck has no flag 0x8";
    m_instance->Enter(mission, OUTPOST, 0);
    EXPECT_TRUE(GmStartMenuIsItemEnabled(7)) << "chapter 5 greys it only out of outposts";
    GmTestChapterFive() = false;

    m_instance->Enter(mission, OUTPOST, OBSERVING);
    // These are greyed by observing itself, since the map is again an outpost, where item 7 was
    // enabled a moment ago.
    for (uint32_t item : {0u, 1u, 2u, 7u, 15u})
        EXPECT_FALSE(GmStartMenuIsItemEnabled(item)) << item << " has flag 0x40";
    EXPECT_TRUE(GmStartMenuIsItemEnabled(11));

    // Region type 4 is left out here as well, so the flag is what sets this mission apart.
    const uint32_t scored = FindMission([](const uint32_t* row) {
        return row[MISSION_CLIENT_DATA_REGION_TYPE] != 4 && (row[MISSION_CLIENT_DATA_FLAGS] & 0x40000);
    });
    // The table of missions may hold no such row, in which case this part is skipped and does not
    // fail.
    if (scored) {
        m_instance->Enter(scored, EXPLORABLE, 0);
        EXPECT_TRUE(GmStartMenuIsItemEnabled(16)) << "flag 0x40000 in an explorable area lifts the score rule";
        m_instance->Enter(scored, OUTPOST, 0);
        EXPECT_FALSE(GmStartMenuIsItemEnabled(16));
    }
    const uint32_t region4 = FindMission([](const uint32_t* row) { return row[MISSION_CLIENT_DATA_REGION_TYPE] == 4; });
    if (region4) {
        m_instance->Enter(region4, EXPLORABLE, 0);
        EXPECT_FALSE(GmStartMenuIsItemEnabled(9)) << "the map window is grey in region type 4";
    }
}

TEST_F(GmStartMenuTest, KeysFindEveryItemThatCarriesThem) {
    // Room for every item, so a lookup cannot be cut short except where the test passes a smaller
    // size.
    uint32_t items[START_MENU_ITEMS] = {};
    // The lookup gives both items of a pair, in ascending order, although the list shows one at a
    // time. Choosing between them is left to the caller.
    ASSERT_EQ(2u, GmStartMenuFindByKey(194, items, START_MENU_ITEMS));
    EXPECT_EQ(10u, items[0]);
    EXPECT_EQ(11u, items[1]);
    ASSERT_EQ(2u, GmStartMenuFindByKey(191, items, START_MENU_ITEMS));
    EXPECT_EQ(13u, items[0]);
    EXPECT_EQ(14u, items[1]);
    EXPECT_EQ(1u, GmStartMenuFindByKey(191, items, 1)) << "bounded by the room given";
    EXPECT_EQ(0u, GmStartMenuFindByKey(303, items, START_MENU_ITEMS));
    // Both items of a pair share one stored window, so an icon placed for one is also the place of
    // the other.
    EXPECT_EQ(GmStartMenuGetWindowPref(10), GmStartMenuGetWindowPref(11));
    EXPECT_EQ(GmStartMenuIconImage(13), GmStartMenuIconImage(14)) << "one icon for both party items";
    // An item's image is four times its id, 52 for item 13, and item 14 borrows that image.
    EXPECT_EQ(4u * 13, GmStartMenuIconImage(13));
}

TEST_F(GmStartMenuTest, AnIconIsAnchoredToItsNearerEdgesOrCentred) {
    // The y axis runs upward, so a small y is near the bottom. At {20, 290} the icon's middle is
    // at 302, 2 units from the screen's middle, while the top edge is 286 away and the bottom 290,
    // so it gets no vertical anchor. Across, the left edge at 20 is nearer than the middle, so it
    // anchors left.
    const FrameSize icon = {24, 24}, screen = {800, 600};
    struct Case {
        FramePoint point;
        uint32_t   anchors;
    } cases[] = {
        {{10, 10}, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM},
        {{770, 570}, FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_TOP},
        {{388, 20}, FRAME_ANCHOR_BOTTOM},
        {{20, 290}, FRAME_ANCHOR_LEFT},
        {{390, 290}, 0},
        {{388, 0}, FRAME_ANCHOR_BOTTOM},   // on the edge: the edge wins a tie with nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.anchors, GmStartMenuIconAnchors(c.point, icon, screen)) << c.point.x << ", " << c.point.y;
}

TEST_F(GmStartMenuTest, AnIconsPlaceOutlivesItsViewAndRemovalStoresNoIcon) {
    const uint32_t item = 12, code = 114 + item, pref = GmStartMenuGetWindowPref(item);
    EXPECT_FALSE(GmStartMenuHasIcon(item)) << "no icon until one is dropped";
    uint32_t view = FrameCreate(0, 0x80, 6, PlainProc, nullptr, nullptr);
    // The view needs its rectangle before an icon can be placed in it.
    FrameRectLayoutPass();
    GmStartMenuCreateIcon(item, view, code, {700, 500});
    PrefWindow stored = {};
    PrefGetWindow(pref, &stored);
    // Bit 0 says the preference has been written and bit 1 that there is no icon. A placed icon
    // thus reads 1 and a removed one 3, which differs from a preference never written.
    EXPECT_EQ(1u, stored.flags & 3) << "written, with an icon";
    EXPECT_TRUE(GmStartMenuHasIcon(item));
    FrameRectLayoutPass();
    const FrameRect first = FrameGetRect(FrameGetChild(view, code));
    // Destroying the view is not the same as removing the icon: the preference stays and the next
    // view can read it.
    FrameDestroy(view);

    view = FrameCreate(0, 0x80, 6, PlainProc, nullptr, nullptr);
    // No point is passed here, so the matching rectangle below can only come from the stored
    // preference.
    GmStartMenuCreateItem(item, view, code);
    FrameRectLayoutPass();
    const FrameRect again = FrameGetRect(FrameGetChild(view, code));
    EXPECT_FLOAT_EQ(first.left, again.left);
    EXPECT_FLOAT_EQ(first.top, again.top);

    GmStartMenuRemoveIcon(item, view, code);
    EXPECT_EQ(0u, FrameGetChild(view, code));
    PrefGetWindow(pref, &stored);
    EXPECT_EQ(3u, stored.flags);
    EXPECT_FALSE(GmStartMenuHasIcon(item)) << "not made again with the next view";
    FrameDestroy(view);
}

TEST_F(GmStartMenuTest, TheListOpensFlushWithTheBarOverlappingItTowardTheMiddle) {
    // The place is relative to the bar with y upward, and list and bar overlap by 15 units.
    // Opening upward puts the list's bottom at 21 - 15 = 6. Opening downward puts it at 15 - 300 =
    // -285, so its top reaches 15 up the bar. Near the right edge x is 84 - 180 = -96, which lines
    // up the right sides.
    const FrameSize bar = {84, 21}, list = {180, 300}, screen = {800, 600};
    struct Case {
        FramePoint bar, at;
    } cases[] = {
        {{0, 579}, {0, 15 - 300}},              // top left: below, flush left
        {{716, 0}, {84 - 180, 21 - 15}},        // bottom right: above, flush right
        {{716, 579}, {84 - 180, 15 - 300}},
        {{0, 0}, {0, 21 - 15}},
    };
    for (const Case& c : cases) {
        const FramePoint at = GmStartMenuPopupPlace(c.bar, bar, list, screen);
        EXPECT_FLOAT_EQ(c.at.x, at.x) << c.bar.x << ", " << c.bar.y;
        EXPECT_FLOAT_EQ(c.at.y, at.y) << c.bar.x << ", " << c.bar.y;
    }
}

// The bar's notifications to its parent, noted.
std::vector<std::pair<uint32_t, uint32_t>> s_barNotes;
// Code 110 is the bar's code in the test below. Notes are taken for dropping and choosing only,
// and the message still goes on to the default handling.
uint32_t BarParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
        if (note->childCode == 110 &&
            (note->notifyId == GM_START_MENU_NOTIFY_DROP || note->notifyId == GM_START_MENU_NOTIFY_CHOOSE))
            s_barNotes.push_back({note->notifyId, (uint32_t)note->param});
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

TEST_F(GmStartMenuTest, AChosenItemClosesTheListAndAGreyOneKeepsItOpen) {
    m_instance->Enter(PlainMission(), OUTPOST, 0);
    s_barNotes.clear();
    uint32_t parent = FrameCreate(0, 0x80, 6, BarParentProc, nullptr, nullptr);
    uint32_t bar = FrameCreate(parent, 0, 110, GmStartMenuBarProc, nullptr, nullptr);
    // The list is placed against the bar, so the bar gets its rectangle before the list opens.
    FrameSetRect(bar, {0, 0}, {84, 21});
    FrameRectLayoutPass();
    FrameSendMsg(bar, GM_START_MENU_MSG_TOGGLE, nullptr, nullptr);
    uint32_t list = FrameGetChild(bar, GM_START_MENU_CHILD_LIST);
    ASSERT_NE(0u, list);
    EXPECT_NE(0u, FrameGetChild(list, 7));
    EXPECT_EQ(0u, FrameGetChild(list, 13)) << "not listed in an outpost";
    EXPECT_EQ(15u, GmStartMenuIconCount()) << "an icon per listed entry";
    EXPECT_TRUE(GmStartMenuIconHasImages());
    FrameRectLayoutPass();

    // The child code is the item's id and the 7 after it is the notification an entry raises when
    // chosen. In the call for item 7 further down the two numbers merely happen to agree.
    FrameNotifyParent(FrameGetChild(list, 16), 7, 0, 0);
    EXPECT_EQ(list, FrameGetChild(bar, GM_START_MENU_CHILD_LIST)) << "the grey score chart keeps the list open";
    EXPECT_TRUE(s_barNotes.empty());

    FrameNotifyParent(FrameGetChild(list, 7), 7, 0, 0);
    EXPECT_EQ(0u, FrameGetChild(bar, GM_START_MENU_CHILD_LIST));
    ASSERT_EQ(1u, s_barNotes.size());
    EXPECT_EQ((std::pair<uint32_t, uint32_t>{GM_START_MENU_NOTIFY_CHOOSE, 7}), s_barNotes[0]);
    // The icons share one set of images, which is held while any icon exists. Closing the list
    // takes the count from 15 to 0 and the images with it.
    EXPECT_EQ(0u, GmStartMenuIconCount());
    EXPECT_FALSE(GmStartMenuIconHasImages()) << "the images go with the last icon";

    FrameSendMsg(bar, GM_START_MENU_MSG_TOGGLE, nullptr, nullptr);
    EXPECT_NE(0u, FrameGetChild(bar, GM_START_MENU_CHILD_LIST));
    FrameSendMsg(bar, GM_START_MENU_MSG_TOGGLE, nullptr, nullptr);
    EXPECT_EQ(0u, FrameGetChild(bar, GM_START_MENU_CHILD_LIST)) << "the second toggle closes it";
    FrameDestroy(parent);
}

TEST_F(GmStartMenuTest, AnIconDragsAfterEightUnitsAndAnEntryAfterFour) {
    // The item id is passed as the pointer's value, so there is no object that has to stay alive
    // for the icon.
    uint32_t icon = FrameCreate(0, 0, 114, GmStartMenuIconProc, (const void*)(uintptr_t)7, nullptr);
    const uint32_t item = 7;
    // The distance is compared squared, and reaching the limit counts. 5 and 6 give 25 + 36 = 61,
    // short of 64, while 0 and 8 give exactly 64. For entries 3.9 gives 15.21, short of 16, and 4
    // gives 16.
    struct Case {
        float    x, y, threshold;
        uint32_t held;
        bool     drags;
    } cases[] = {
        {5, 6, GM_START_MENU_ICON_DRAG, 1, false},   // 61: under 64
        {0, 8, GM_START_MENU_ICON_DRAG, 1, true},
        {3.9f, 0, GM_START_MENU_DRAG_THROUGH, 1, false},
        {4, 0, GM_START_MENU_DRAG_THROUGH, 1, true},
        {40, 0, GM_START_MENU_DRAG_THROUGH, 0, false},   // the button no longer held
    };
    for (const Case& c : cases) {
        // The press is taken to have happened at {0, 0}, so the mouse position is itself the
        // distance moved.
        FrameMouseMsg mouse = {0, 0, c.x, c.y, 1, c.held, 0};
        EXPECT_EQ(c.drags, GmStartMenuDragIfMoved(icon, {0, 0}, mouse, c.threshold, START_MENU_DRAG_ICON, &item))
            << c.x << ", " << c.y << " against " << c.threshold;
        // Run after every case, including those that start no drag, so that none inherits a drag
        // from the one before.
        FrameDragCancel();
        GmStartMenuDragEnd(icon);
    }
    FrameDestroy(icon);
}

}  // namespace
