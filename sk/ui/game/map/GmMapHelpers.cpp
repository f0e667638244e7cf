// The world map's mission rules: rectangles, positions and the game-to-map
// conversion, travel access, the port list and the frontier factions.
#include "sk/ui/game/map/GmMapHelpers.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Math.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"

#include <limits>

namespace {

// Answers the world map's questions about a mission by combining its constant table row with the
// current state of the character, mission and guild modules. GmMapMissionRow is the gate: it turns
// an id out of range into null, and the other functions build their "none" answers on that.
// Rectangles and icons feed the position functions, while region type, flags and the unlocked bits
// feed access and the port list. Results are worked out anew at each call, so a caller asks again
// after the state changes.
constexpr uint32_t MAP_OUTPOST     = 0;
constexpr uint32_t CHAPTER_FIRST   = 1, CHAPTER_LAST = 5;
constexpr uint32_t CHAPTER_PORT    = 0;   // the chapter row's port mission
constexpr uint32_t PORTS_RESERVED  = 5;
// Subtracted from the icon's y, since map y grows downwards: an icon at y 400 puts its marker at
// 365.
constexpr float    MARKER_RAISE    = 35.0f;
constexpr uint32_t UNLOCKED_SET    = 0;   // the character's first mission bit set

GmMapRect RectAt(const uint32_t* row, uint32_t column) {
    return {row[column], row[column + 1], row[column + 2], row[column + 3]};
}

// Four zero words mean the table has no rectangle. One nonzero word makes it count as present,
// even if GmMapRectIsValid would refuse it.
bool IsZero(const GmMapRect& r) { return !r.x0 && !r.y0 && !r.x1 && !r.y1; }

// Falls back to the other rectangle when the preferred one is absent. With both absent the result
// is all zero, so callers can test it with IsZero.
GmMapRect ChosenRect(const uint32_t* row) {
    GmMapRect outpost = RectAt(row, GM_MAP_DATA_OUTPOST_RECT), game = RectAt(row, GM_MAP_DATA_GAME_RECT);
    if (MissionCliGetMap() == MAP_OUTPOST)
        return IsZero(outpost) ? game : outpost;
    return IsZero(game) ? outpost : game;
}

// One nonzero coordinate suffices: (0, 40) is an icon, only (0, 0) is none.
bool HasIcon(const uint32_t* row) { return row[GM_MAP_DATA_ICON_X] || row[GM_MAP_DATA_ICON_Y]; }

GmMapPoint Infinity() {
    float inf = std::numeric_limits<float>::infinity();
    return {inf, inf};
}

bool IsUnlockedBit(uint32_t mission) {
    const CBitArray* set = CharCliGetMissionSet(UNLOCKED_SET);
    // The word test keeps the read inside a set shorter than the mission table: mission 857 lies
    // in word 26, so the set needs at least 27 words. No set means nothing is unlocked.
    return set && mission / 32 < set->Words() && set->BitTest(mission);
}

bool IsUnlocked(uint32_t mission) {
    const uint32_t* row = GmMapMissionRow(mission);
    return row && ((row[GM_MAP_DATA_FLAGS] & GM_MAP_FLAG_PORT_LIST) || IsUnlockedBit(mission));
}

// The row whose access rules apply: the successor's for a mission that
// follows one.
uint32_t AccessMission(uint32_t mission) {
    // The row is used without a null test, so the mission must be in range. One step is followed:
    // a successor's own successor flag is not looked at.
    const uint32_t* row = GmMapMissionRow(mission);
    if (!(row[GM_MAP_DATA_FLAGS] & GM_MAP_FLAG_SUCCESSOR))
        return mission;
    ASSERT(GM_MAP_MISSIONS != row[GM_MAP_DATA_SUCCESSOR] && "MISSIONS != testMissionData.successor");
    ASSERT(row[GM_MAP_DATA_SUCCESSOR] < GM_MAP_MISSIONS);
    return row[GM_MAP_DATA_SUCCESSOR];
}

struct RegionRule {
    bool travel, icon, name;
};
RegionRule RuleOf(uint32_t regionType) {
    switch (regionType) {
    case GM_MAP_REGION_NAME_ONLY: return {false, false, true};
    case GM_MAP_REGION_UNLISTED: return {false, false, false};
    case GM_MAP_REGION_ICON_A:
    case GM_MAP_REGION_ICON_B: return {false, true, false};
    // Every region type not named above, guild halls included, allows travel, icon and name.
    default: return {true, true, true};
    }
}

uint32_t ChapterPort(uint32_t chapter) { return ConstMissionGetChapterData(chapter)[CHAPTER_PORT]; }

void AddPort(TArray<uint32_t>* list, uint32_t mission) {
    if (mission < GM_MAP_MISSIONS)
        list->Add(mission);
}

}  // namespace

// Strict comparisons refuse empty rectangles as well as reversed ones.
bool GmMapRectIsValid(const GmMapRect& r) { return r.x0 < r.x1 && r.y0 < r.y1; }

const uint32_t* GmMapMissionRow(uint32_t mission) {
    return mission < GM_MAP_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
}

uint32_t GmMapGetMissionWorld(uint32_t mission) {
    const uint32_t* row = GmMapMissionRow(mission);
    return row && row[GM_MAP_DATA_WORLD] < GM_MAP_WORLDS ? row[GM_MAP_DATA_WORLD] : GM_MAP_WORLDS;
}

GmMapRect GmMapGetMissionRect(uint32_t mission) {
    const uint32_t* row = GmMapMissionRow(mission);
    return row ? ChosenRect(row) : GmMapRect{};
}

GmMapPoint GmMapGetMissionPosition(uint32_t mission) {
    const uint32_t* row = GmMapMissionRow(mission);
    if (row && HasIcon(row))
        return {(float)row[GM_MAP_DATA_ICON_X], (float)row[GM_MAP_DATA_ICON_Y]};
    GmMapRect r = GmMapGetMissionRect(mission);
    // Converted before adding, so the unsigned sum can't wrap and halves survive: 100 and 205 give
    // 152.5. A mission without a row ends here with (0, 0).
    return {((float)r.x0 + (float)r.x1) / 2, ((float)r.y0 + (float)r.y1) / 2};
}

GmMapPoint GmMapGameToWorldIn(const GmMapRect& rect, const float map[4], GmMapPoint game) {
    if (!GmMapRectIsValid(rect))
        return {(float)rect.x0, (float)rect.y0};
    // The x offset runs from the map's low edge, the y offset down from its high edge map[3]. With
    // map {0, 0, 9600, 9600} and a rect corner of (200, 300), the game point (960, 8640) lands on
    // (210, 310).
    return {(game.x - map[0]) / GM_MAP_GAME_UNITS + (float)rect.x0,
            (map[3] - game.y) / GM_MAP_GAME_UNITS + (float)rect.y0};
}

GmMapPoint GmMapGetMissionMarkerPosition(const GmMapRect& current, uint32_t mission) {
    const uint32_t* row = GmMapMissionRow(mission);
    if (!row || !GmMapRectIsValid(current) || GmMapGetMissionWorld(mission) != MissionCliGetMissionWorld())
        return Infinity();
    if (HasIcon(row))
        return {(float)row[GM_MAP_DATA_ICON_X], (float)row[GM_MAP_DATA_ICON_Y] - MARKER_RAISE};
    GmMapRect r = ChosenRect(row);
    if (IsZero(r))
        return Infinity();
    // Integer halves round down, so 100 and 205 give 152 here but 152.5 in
    // GmMapGetMissionPosition.
    return {(float)((r.x0 + r.x1) >> 1), (float)((r.y0 + r.y1) >> 1)};
}

uint64_t GmMapGetMissionAccess(uint32_t mission) {
    if (!GmMapMissionRow(mission))
        return GM_MAP_ACCESS_LOCKED;
    // From here on the rules read the successor's row, its unlocked bit included, not those of the
    // mission asked about.
    uint32_t        target = AccessMission(mission);
    const uint32_t* row    = GmMapMissionRow(target);
    RegionRule      rule   = RuleOf(row[GM_MAP_DATA_REGION_TYPE]);
    bool            locked = !IsUnlocked(target);
    // An icon-only region without an icon position counts as hidden, as there is nowhere to draw
    // it.
    bool hidden = (row[GM_MAP_DATA_FLAGS] & GM_MAP_FLAG_HIDDEN) || locked || (rule.icon && !HasIcon(row));
    uint64_t access = 0;
    if (rule.travel && !hidden)
        access |= GM_MAP_ACCESS_TRAVEL;
    if (rule.icon && !hidden)
        access |= GM_MAP_ACCESS_ICON;
    // The active quest's mission keeps its name even when hidden. If it is locked and of an
    // ordinary region, the result is the name and locked bits alone.
    if (rule.name && (!hidden || target == GmMapGetActiveQuestMission()))
        access |= GM_MAP_ACCESS_NAME;
    // Reported apart from hiding: an unlocked mission with the hidden flag loses travel and icon
    // without gaining this bit.
    if (locked)
        access |= GM_MAP_ACCESS_LOCKED;
    return access;
}

uint32_t GmMapGetActiveQuestMission() {
    uint32_t          id = 0, mission = GM_MAP_MISSIONS;
    CharClient::Point point{};
    if (!CharCliQuestGetActive(&id, &point, &mission) || mission >= GM_MAP_MISSIONS)
        return GM_MAP_MISSIONS;
    return mission;
}

// Ports of chapters 5 down to 1 the account may enter and the character has
// unlocked, then chapter 0's without a test; a PvP character gets chapter
// 0's outside its own world; mission 857 joins a list that reaches its world.
void GmMapGetPortList(uint32_t sourceWorld, TArray<uint32_t>* list) {
    ASSERT(sourceWorld < GM_MAP_WORLDS && "sourceWorld < WORLDS");
    ASSERT(list && "portList");
    // Emptied before the observer test, so an observer gets an empty list and not the caller's old
    // entries.
    list->SetCount(0);
    if (MissionCliIsObserving())
        return;
    list->Reserve(PORTS_RESERVED);
    if (!CharCliIsPvpCharacter()) {
        uint32_t access = MissionCliGetPvmAccess();
        // Counting down an unsigned value is fine here because the loop stops at 0, below
        // CHAPTER_FIRST, before it could wrap.
        for (uint32_t chapter = CHAPTER_LAST; chapter >= CHAPTER_FIRST; --chapter) {
            uint32_t port = ChapterPort(chapter);
            // Bit n of the access word stands for chapter n, so chapter 3 tests the value 8.
            if ((access & (1u << chapter)) && port < GM_MAP_MISSIONS && IsUnlocked(port))
                list->Add(port);
        }
        // Chapter 0's port is added only when at least one other chapter's port got in.
        if (list->Count())
            AddPort(list, ChapterPort(0));
    } else if (sourceWorld != GM_MAP_PVP_HOME_WORLD) {
        AddPort(list, ChapterPort(0));
    }
    uint32_t extraWorld = GmMapGetMissionWorld(GM_MAP_EXTRA_PORT);
    if (extraWorld >= GM_MAP_WORLDS)
        return;
    // The list grows while it is being walked, so the break must follow the Add at once. It also
    // keeps the extra port from being added twice.
    for (uint32_t port : *list) {
        if (GmMapGetMissionWorld(port) == extraWorld && IsUnlocked(GM_MAP_EXTRA_PORT)) {
            list->Add(GM_MAP_EXTRA_PORT);
            break;
        }
    }
}

uint32_t GmMapGetMissionFaction(uint32_t mission) {
    const uint32_t* row = GmMapMissionRow(mission);
    if (!row || GmMapGetMissionWorld(mission) != GM_MAP_FRONTIER_WORLD)
        return GM_MAP_FACTION_NONE;
    // A fixed owner of 0 or 1 wins over the balance, and other values give no faction. Only
    // GM_MAP_FACTION_NONE in this column lets the threshold below decide.
    if (row[GM_MAP_DATA_OWNING_FACTION] != GM_MAP_FACTION_NONE)
        return row[GM_MAP_DATA_OWNING_FACTION] < 2 ? row[GM_MAP_DATA_OWNING_FACTION] : GM_MAP_FACTION_NONE;
    uint32_t threshold = row[GM_MAP_DATA_FACTION_THRESHOLD];
    if (!threshold)
        return GM_MAP_FACTION_NONE;
    // With a threshold of 5, a balance of 4 gives faction 1 and a balance of 5 gives faction 0.
    return GuildCliGetFactionBalance() < threshold ? 1 : 0;
}

uint32_t GmMapFactionToColor(uint32_t faction) { return faction == 0 ? 1 : faction == 1 ? 2 : 5; }

bool GmMapIsFootprintMap(uint32_t mapKind, uint32_t missionFlags) {
    return mapKind != MAP_OUTPOST && !(missionFlags & GM_MAP_FLAG_NO_FOOTPRINTS);
}

bool GmMapIsParchmentMode() {
    if (MissionCliIsObserving())
        return true;
    const uint32_t* row = GmMapMissionRow(MissionCliGetMission());
    return row && row[GM_MAP_DATA_PARCHMENT] && (MissionCliGetMissionFlags() & GM_MAP_FLAG_NO_FOOTPRINTS) &&
           MissionCliGetMap() != MAP_OUTPOST;
}

bool GmMapIsBlockRevealed(GmMapPoint point) {
    uint32_t dims[2];
    CharCliMapBlockGetDims(dims);
    if (!dims[0])
        return true;
    const float x = point.x / GM_MAP_BLOCK_UNITS, y = point.y / GM_MAP_BLOCK_UNITS;
    // Written as a negated conjunction so that a NaN coordinate also counts as outside. The test
    // must precede the conversion to unsigned below.
    if (!(x >= 0 && y >= 0 && x < (float)dims[0] && y < (float)dims[1])) {
        // One line per grid: a caller may ask every frame.
        static uint32_t s_loggedDims[2];
        // Width 0 returned earlier, so the zeroed statics can't match on the first call and the
        // first miss is logged.
        if (s_loggedDims[0] == dims[0] && s_loggedDims[1] == dims[1])
            return false;
        s_loggedDims[0] = dims[0];
        s_loggedDims[1] = dims[1];
        LogMsg(2, "Map block of (%.1f, %.1f) outside the revealed grid of %u x %u", point.x, point.y, dims[0], dims[1]);
        return false;
    }
    // Blocks are numbered row by row. On a grid 10 wide, point (70, 40) is in column 2 of row 1,
    // so its bit is 2 + 1 * 10 = 12.
    const uint32_t bit = MathFloatToUnsignedFloor(x) + MathFloatToUnsignedFloor(y) * dims[0];
    uint32_t        words = 0;
    const uint32_t* bits = CharCliMapBlockGetBits(&words);
    // A bit beyond the words supplied reads as not revealed.
    return bits && bit / 32 < words && (bits[bit / 32] >> (bit % 32) & 1);
}

// The header spells out its own counts and columns, so a change in the constant tables has to stop
// the build here instead of shifting what the map reads.
static_assert(GM_MAP_MISSIONS == CONST_MISSIONS && GM_MAP_WORLDS == WORLDS && GM_MAP_WORLDS == MISSION_WORLD_NONE,
              "the map's counts are the tables'");
static_assert(GM_MAP_DATA_WORLD == MISSION_CLIENT_DATA_WORLD && GM_MAP_DATA_FLAGS == MISSION_CLIENT_DATA_FLAGS &&
                  GM_MAP_DATA_REGION_TYPE == MISSION_CLIENT_DATA_REGION_TYPE &&
                  GM_MAP_DATA_NAME == MISSION_CLIENT_DATA_NAME_TEXT,
              "one row layout");
