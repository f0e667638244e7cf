// The start menu's items: the table, the rules of what is shown and what can
// be chosen, the lookup by key, and the icons' placement preferences.
#include "sk/ui/game/GmStartMenu.h"
#include "base/os/Err.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliTypes.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/pref/Pref.h"

#include <cmath>

namespace {

// Flags that hide an item.
enum : uint32_t {
    // These bits and the greying bits below share one flags word in the item table, so a new flag
    // needs a value unused in both lists. Several may be combined: 0x480 is SHOW_NOT_OBSERVING
    // with GREY_OUTSIDE_OUTPOST.
    SHOW_EXPLORABLE    = 0x10,
    SHOW_OUTPOST       = 0x200,
    SHOW_OBSERVING     = 0x100,
    SHOW_NOT_OBSERVING = 0x80,
};
// Flags that grey it.
enum : uint32_t {
    GREY_OUTSIDE_OUTPOST  = 0x400,
    GREY_OBSERVING        = 0x40,
    GREY_REGION_4         = 0x4,
    GREY_MISSION_FLAG     = 0x1000,
    GREY_WITHOUT_SCORE    = 0x2000,
    GREY_CHAPTER_FIVE     = 0x8,
};
constexpr uint32_t REGION_TYPE_GREY          = 4;
constexpr uint32_t MISSION_FLAG_GREY         = 0x80000;
constexpr uint32_t MISSION_FLAG_SCORE_ALWAYS = 0x40000;
constexpr uint32_t ITEM_NEEDS_PARTY          = 14;
constexpr uint32_t ITEM_DECK                 = 2;
constexpr uint32_t TEXT_DECK_CHAPTER_FIVE    = 78943;
constexpr uint32_t KEYBOARD_KEY_NONE                  = 117;
// The placement preference's flag 2: no icon; flag 1: written by the menu.
constexpr uint32_t PREF_ICON_WRITTEN = 1, PREF_ICON_NONE = 2;

struct ItemRow {
    uint32_t key, flags, text, pref;
};
// The index is the item number, so the row order is fixed by GmStartMenuOrder and the ITEM_
// constants. Items 10 and 11 share key 194 and preference 45, items 13 and 14 key 191 and
// preference 47: their flags show one of the pair by state, and an icon placed or removed for one
// changes the stored place of the other.
const ItemRow s_items[START_MENU_ITEMS] = {
    {184, 0x48, 843, 35},    {138, 0x48, 844, 36},   {143, 0x40, 35893, 37}, {135, 0, 846, 38},
    {185, 0, 847, 39},       {186, 0, 848, 40},      {228, 0, 69098, 41},    {139, 0x48, 849, 42},
    {140, 0, 850, 43},       {182, 0x4, 851, 44},    {194, 0x480, 852, 45},  {194, 0x100, 853, 45},
    {141, 0, 854, 46},       {191, 0x10, 855, 47},   {191, 0x1200, 47732, 47}, {142, 0x40, 856, 49},
    {189, 0x2000, 1151, 50},
};

// While set, it replaces the whole rule in GmStartMenuIsItemAvailable, the party condition
// included; the separate visible and enabled checks do not consult it.
bool (*s_availableForTest)(uint32_t) = nullptr;

const ItemRow& Row(uint32_t item) {
    if (item >= START_MENU_ITEMS)
        ErrAssert("item < START_MENU_ITEMS", __FILE__, __LINE__);
    // Should the assertion return, a number out of range reads row 0 instead of memory past the
    // table.
    return s_items[item < START_MENU_ITEMS ? item : 0];
}

bool Explorable() { return MissionCliGetMap() == MISSION_MAP_GAME; }
bool Outpost() { return MissionCliGetMap() == MISSION_MAP_OUTPOST; }

// Asks for the first score entry and no further: one is enough.
bool HasScore() {
    uint32_t cursor = 0;
    return CharCliScoreEnumNext(&cursor) != 0;
}

void DestroyChild(uint32_t parent, uint32_t childCode) {
    if (uint32_t old = FrameGetChild(parent, childCode))
        FrameDestroy(old);
}

// Clears the child code first, so that it names one frame. When creation fails the old button is
// already gone and the result is 0. The item travels as the parameter's value, not as a pointer to
// it.
uint32_t CreateButton(uint32_t item, uint32_t parent, uint32_t childCode) {
    DestroyChild(parent, childCode);
    uint32_t icon = FrameCreate(parent, 0, childCode, GmStartMenuIconProc, (const void*)(uintptr_t)item, nullptr);
    return FrameIsValid(icon) ? icon : 0;
}

}  // namespace

// Holds the 17 items once each and three separators, 20 rows in total. An item left out here would
// not appear in the list.
const uint32_t GmStartMenuOrder[START_MENU_ORDER_ROWS] = {
    3, 12, 6, START_MENU_NONE, 16, 13, 14, 5, 4, START_MENU_NONE, 10, 11, 9, 8, START_MENU_NONE, 15, 2, 0, 7, 1,
};

// Each flag adds a condition and all must hold; a row with none of these bits is visible in any
// state.
bool GmStartMenuIsItemVisible(uint32_t item) {
    const uint32_t flags = Row(item).flags;
    if ((flags & SHOW_EXPLORABLE) && !Explorable())
        return false;
    if ((flags & SHOW_OUTPOST) && !Outpost())
        return false;
    if ((flags & SHOW_OBSERVING) && !MissionCliIsObserving())
        return false;
    if ((flags & SHOW_NOT_OBSERVING) && MissionCliIsObserving())
        return false;
    return true;
}

// Looks at the greying bits alone and says nothing about visibility, so a hidden item can count as
// enabled.
bool GmStartMenuIsItemEnabled(uint32_t item) {
    const uint32_t flags = Row(item).flags;
    if ((flags & GREY_OUTSIDE_OUTPOST) && !Outpost())
        return false;
    if ((flags & GREY_OBSERVING) && MissionCliIsObserving())
        return false;
    if ((flags & GREY_REGION_4) && MissionCliGetRegionType() == REGION_TYPE_GREY)
        return false;
    if ((flags & GREY_MISSION_FLAG) && (MissionCliGetMissionFlags() & MISSION_FLAG_GREY))
        return false;
    // The score is looked up only when the mission does not excuse it: item 16 is enabled in an
    // explorable map with mission flag 0x40000, and elsewhere needs a score entry.
    if ((flags & GREY_WITHOUT_SCORE) && !(Explorable() && (MissionCliGetMissionFlags() & MISSION_FLAG_SCORE_ALWAYS)) &&
        !HasScore())
        return false;
    if ((flags & GREY_CHAPTER_FIVE) && Explorable() && MissionCliIsChapterFive())
        return false;
    return true;
}

bool GmStartMenuIsItemAvailable(uint32_t item) {
    if (s_availableForTest)
        return s_availableForTest(item);
    return GmStartMenuIsItemVisible(item) && GmStartMenuIsItemEnabled(item) &&
           (item != ITEM_NEEDS_PARTY || PartyCliGetPartyId() != 0);
}

CodedString GmStartMenuGetItemText(uint32_t item) {
    const ItemRow& row = Row(item);
    return TextEncodeId(item == ITEM_DECK && MissionCliIsChapterFive() ? TEXT_DECK_CHAPTER_FIVE : row.text);
}

void GmStartMenuGetItemKey(uint32_t item, uint32_t* keyCode, uint32_t* keyboardKey) {
    const ItemRow& row = Row(item);
    if (keyCode)
        *keyCode = row.key;
    if (keyboardKey) {
        uint32_t index = 0, bound = 0;
        *keyboardKey = FrameEnumKeys(row.key, &index, &bound) ? bound : KEYBOARD_KEY_NONE;
    }
}

// Looks at neither visibility nor availability, so the caller picks from the result: key 194 gives
// 10 and 11, or just 10 with max 1. With max 0, out is not touched.
uint32_t GmStartMenuFindByKey(uint32_t keyCode, uint32_t* out, uint32_t max) {
    uint32_t count = 0;
    for (uint32_t item = 0; item < START_MENU_ITEMS && count < max; ++item)
        if (s_items[item].key == keyCode)
            out[count++] = item;
    return count;
}

uint32_t GmStartMenuGetWindowPref(uint32_t item) { return Row(item).pref; }

bool GmStartMenuHasIcon(uint32_t item) {
    PrefWindow window = {};
    PrefGetWindow(Row(item).pref, &window);
    return !(window.flags & PREF_ICON_NONE);
}

// Reads the preference without writing it, and does not look at the "no icon" flag;
// GmStartMenuHasIcon answers that.
void GmStartMenuCreateItem(uint32_t item, uint32_t parent, uint32_t childCode) {
    const uint32_t pref = Row(item).pref;
    uint32_t       icon = CreateButton(item, parent, childCode);
    if (!icon)
        return;
    PrefWindow window = {};
    PrefGetWindow(pref, &window);
    PrefPlacement placement = {};
    PrefWindowToPlacement(&window, &placement);
    const FramePosition position = {placement.flags, placement.p1, placement.p2, placement.p3, placement.p4};
    FrameSetPosition(icon, &position);
}

// Compares, per axis, the distances to both edges and to the middle. In a parent 800 wide an icon
// of 24 at x 10 has left 10, right 766 and middle 378, so it anchors left. At x 194 left and
// middle tie at 194 and the edge wins; at 195 the middle is nearer and no anchor is set on that
// axis.
uint32_t GmStartMenuIconAnchors(FramePoint point, FrameSize size, FrameSize parentSize) {
    uint32_t anchors = 0;
    const float left = std::fabs(point.x), right = std::fabs(point.x + size.width - parentSize.width);
    const float across = std::fabs(point.x + size.width / 2 - parentSize.width / 2);
    if (across >= (left <= right ? left : right))
        anchors |= left <= right ? FRAME_ANCHOR_LEFT : FRAME_ANCHOR_RIGHT;
    const float bottom = std::fabs(point.y), top = std::fabs(point.y + size.height - parentSize.height);
    const float upDown = std::fabs(point.y + size.height / 2 - parentSize.height / 2);
    if (upDown >= (bottom <= top ? bottom : top))
        anchors |= bottom <= top ? FRAME_ANCHOR_BOTTOM : FRAME_ANCHOR_TOP;
    return anchors;
}

// Places the new icon first and then stores the position the frame reports back, so that the
// preference holds anchors and anchored values rather than the raw point.
void GmStartMenuCreateIcon(uint32_t item, uint32_t parent, uint32_t childCode, FramePoint point) {
    const uint32_t pref = Row(item).pref;
    uint32_t       icon = CreateButton(item, parent, childCode);
    if (!icon)
        return;
    const FrameRect content = FrameGetContentRect(parent);
    const FrameSize parentSize = {content.right - content.left, content.top - content.bottom};
    const FrameSize size = {GM_START_MENU_ICON_SIZE, GM_START_MENU_ICON_SIZE};
    FrameSetAnchoredRect(icon, point, size, GmStartMenuIconAnchors(point, size, parentSize));
    FramePosition position = {};
    FrameGetPosition(icon, &position);
    const PrefPlacement placement = {position.anchorFlags, position.x0, position.y0, position.x1, position.y1};
    PrefWindow window = {};
    PrefGetWindowWithDefaults(pref, placement, &window);
    window.flags |= PREF_ICON_WRITTEN;
    PrefSetWindow(pref, window);
}

// Stores "no icon" even when there was no child to destroy.
void GmStartMenuRemoveIcon(uint32_t item, uint32_t parent, uint32_t childCode) {
    const uint32_t pref = Row(item).pref;
    DestroyChild(parent, childCode);
    const PrefWindow none = {PREF_ICON_WRITTEN | PREF_ICON_NONE, 0, 0, 0, 0};
    PrefSetWindow(pref, none);
}

void GmStartMenuSetAvailableForTest(bool (*proc)(uint32_t item)) { s_availableForTest = proc; }
