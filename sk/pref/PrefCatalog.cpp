// The preference catalogue's rows, key table and mapping tables.
#include "sk/pref/PrefCatalog.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/os/Err.h"
#include "sk/lang/Lang.h"

// Keeps the preference rows as constant arrays and answers lookups over them by row number, by
// persistent id or by location. A row's position in its array is its preference number, so the
// order of the rows matters as much as their contents. Value rows also carry function pointers to
// the clamps and mapping getters defined here, and PrefClampGeneral finds its bounds by that same
// row number. Nothing here is written after initialisation: the progress of an enumeration lives
// in the caller's cursor, so the lookups need no particular order of calls.
#define arrsize(a) (sizeof(a) / sizeof((a)[0]))

namespace {

// Short aliases that keep each table row on one line. They sit in the unnamed namespace, so they
// do not clash with the same names in other translation units.
constexpr uint32_t ACCT  = PREF_LOCATION_ACCT;
constexpr uint32_t CHAR  = PREF_LOCATION_CHAR;
constexpr uint32_t LOCAL = PREF_LOCATION_LOCAL;

const int32_t s_values012[]   = {0, 1, 2};
const int32_t s_values0to3[]  = {0, 1, 2, 3};
const int32_t s_values0to4[]  = {0, 1, 2, 3, 4};
// Starts at -1, so position and value differ here: index 0 is -1 and index 3 is 2. In the three
// lists above, index and value are equal. This list is why the element type is signed.
const int32_t s_valuesScale[] = {-1, 0, 1, 2};

// The second field must equal the length of the list it stands beside, because the row holds only
// a bare pointer; the assertion below does not check this. Several rows share one list, so editing
// s_values0to3 changes Reflections, ShaderQuality and FpsLimit together.
const PrefEnumInfo s_enumInfo[] = {
    {L"CharSortOrder", 3, s_values012, 7, LOCAL},
    {L"MultiSample", 5, s_values0to4, 3, LOCAL},
    {L"Reflections", 4, s_values0to3, 0, LOCAL},
    {L"ShaderQuality", 4, s_values0to3, 6, LOCAL},
    {L"ShadowQuality", 5, s_values0to4, 2, LOCAL},
    {L"TerrainQuality", 5, s_values0to4, 1, LOCAL},
    {L"UiScale", 4, s_valuesScale, 5, LOCAL},
    {L"FpsLimit", 4, s_values0to3, 8, LOCAL},
};
// Checks the number of rows, not their order. Two swapped rows still compile but exchange their
// preference numbers, so a new row needs the matching constant raised and must sit at the position
// its number demands. The same holds for the tables below.
static_assert(arrsize(s_enumInfo) == PREF_ENUMS, "enum rows");

// Row number and persistent id are independent: row 0 has id 72, and id 1 belongs to PostProcess
// further down. Moving a row changes the number that code uses, while changing an id changes what
// FindById matches.
const PrefFlagInfo s_flagInfo[] = {
    {nullptr, 72, ACCT},
    {nullptr, 73, ACCT},
    {nullptr, 17, ACCT},
    {nullptr, 16, ACCT},
    {nullptr, 31, ACCT},
    {nullptr, 35, ACCT},
    {nullptr, 18, ACCT},
    {nullptr, 19, ACCT},
    {nullptr, 20, ACCT},
    {nullptr, 21, ACCT},
    {nullptr, 22, ACCT},
    {nullptr, 36, CHAR},
    {nullptr, 58, CHAR},
    {nullptr, 10, CHAR},
    {nullptr, 11, CHAR},
    {nullptr, 12, CHAR},
    {nullptr, 13, CHAR},
    {nullptr, 48, ACCT},
    {nullptr, 76, ACCT},
    {L"LanguageAudioMatchText", 49, LOCAL},
    {L"AutoHideUi", 40, LOCAL},
    {nullptr, 9, ACCT},
    {nullptr, 5, ACCT},
    {nullptr, 3, ACCT},
    {nullptr, 47, ACCT},
    {nullptr, 38, ACCT},
    {nullptr, 37, ACCT},
    {nullptr, 63, ACCT},
    {nullptr, 64, ACCT},
    {nullptr, 65, ACCT},
    {nullptr, 66, ACCT},
    {nullptr, 67, ACCT},
    {nullptr, 68, ACCT},
    {nullptr, 69, ACCT},
    {nullptr, 70, ACCT},
    {nullptr, 71, ACCT},
    {nullptr, 30, ACCT},
    {nullptr, 79, ACCT},
    {nullptr, 53, ACCT},
    {nullptr, 54, ACCT},
    {nullptr, 55, ACCT},
    {nullptr, 56, ACCT},
    {nullptr, 57, ACCT},
    {nullptr, 52, ACCT},
    {L"PostProcess", 1, LOCAL},
    {L"EmailAddress", 15, LOCAL},
    {L"Windowed", 2, LOCAL},
    {nullptr, 4, ACCT},
    {nullptr, 6, CHAR},
    {nullptr, 7, CHAR},
    {nullptr, 77, ACCT},
    {nullptr, 43, ACCT},
    {nullptr, 42, ACCT},
    {nullptr, 50, ACCT},
    {L"SoundEax", 34, LOCAL},
    {L"SoundGlobalFocus", 39, LOCAL},
    {L"SoundHardware3d", 33, LOCAL},
    {nullptr, 60, ACCT},
    {nullptr, 75, ACCT},
    {nullptr, 14, ACCT},
    {nullptr, 78, ACCT},
    {nullptr, 25, ACCT},
    {nullptr, 26, ACCT},
    {nullptr, 27, ACCT},
    {nullptr, 28, ACCT},
    {L"VerticalSync", 29, LOCAL},
    {nullptr, 8, ACCT},
    {L"WarnOnUrlLaunchGeneric", 61, LOCAL},
    {L"WarnOnUrlLaunchWiki", 62, LOCAL},
    {nullptr, 41, ACCT},
    {nullptr, 74, ACCT},
    {L"MarketplaceDelistWarning", 80, LOCAL},
    {L"MarketplaceOverdraftWarning", 81, LOCAL},
    {L"SealedC0", 82, LOCAL},
    {L"SealedC1", 83, LOCAL},
    {L"SealedC2", 84, LOCAL},
    {L"SealedC3", 85, LOCAL},
    {L"SealedC4", 86, LOCAL},
    {L"SoundOptimizeStereo", 87, LOCAL},
    {nullptr, 88, ACCT},
    {L"PortalAuth", 89, LOCAL},
    {L"DisablePortal", 90, LOCAL},
    {L"PlayerResolution", 91, LOCAL},
    {L"WindowedFullscreen", 92, LOCAL},
    {L"NoLod", 93, LOCAL},
    {nullptr, 94, ACCT},
    {nullptr, 95, ACCT},
    {nullptr, 96, ACCT},
    {nullptr, 97, ACCT},
    {nullptr, 98, ACCT},
    {nullptr, 99, ACCT},
    {nullptr, 100, ACCT},
    {nullptr, 101, ACCT},
};
static_assert(arrsize(s_flagInfo) == PREF_FLAGS, "flag rows");

// The row number happens to equal the persistent id in this table. Email has no
// PREF_STRING_COMPARE_CASE flag, unlike the other two, and all three rows leave filterProc null,
// so code using a row has to allow for that.
const PrefStringInfo s_stringInfo[] = {
    {L"Email", 0, nullptr, 0, LOCAL},
    {L"SlotOrder", PREF_STRING_COMPARE_CASE, nullptr, 1, ACCT},
    {L"SecurityCharacterName", PREF_STRING_COMPARE_CASE, nullptr, 2, LOCAL},
};
static_assert(arrsize(s_stringInfo) == PREF_STRINGS, "string rows");

// Pairs are {client, stored}, and this one swaps the two values: client 1 is stored as 0 and
// client 0 as 1.
const PrefMapping s_mapAutoTournPartySort[]    = {{1, 0}, {0, 1}};
// Each value maps to itself; only the order of the pairs differs from counting order, so search by
// value and do not index by it. The filter and view mode rows share this table, so a change
// affects both.
const PrefMapping s_mapSkillListRarityOrView[] = {{2, 2}, {0, 0}, {1, 1}};
// Client values 0 to 2 are stored unchanged, 3 is stored as 7, and 4 to 7 move down by one, so
// client 5 is stored as 4. Each number from 0 to 7 occurs once on either side, which keeps the
// mapping reversible; a new pair must preserve that.
const PrefMapping s_mapSkillListSortMethod[]   = {{0, 0}, {1, 1}, {2, 2}, {3, 7}, {4, 3}, {5, 4}, {6, 5}, {7, 6}};

// A getter returns the array and its length together, so a value row needs one pointer and cannot
// carry a stale count. The result points to static data: the caller must not free it, and count
// must not be null.
const PrefMapping* PrefMapAutoTournPartySort(uint32_t* count) {
    *count = arrsize(s_mapAutoTournPartySort);
    return s_mapAutoTournPartySort;
}
const PrefMapping* PrefMapSkillListRarityOrView(uint32_t* count) {
    *count = arrsize(s_mapSkillListRarityOrView);
    return s_mapSkillListRarityOrView;
}
const PrefMapping* PrefMapSkillListSortMethod(uint32_t* count) {
    *count = arrsize(s_mapSkillListSortMethod);
    return s_mapSkillListSortMethod;
}

// No row has both a clamp and a mapping, and the four DistrictLastVisited rows have neither, so
// either pointer may be null. Names are not unique: rows 3 and 4 share one and differ only by ids
// 29 and 30. Moving a row also means renumbering s_clampBounds, which refers to these positions.
const PrefValueInfo s_valueInfo[] = {
    {L"AutoTournPartySort", 0, 27, ACCT, nullptr, PrefMapAutoTournPartySort},
    {L"ChatState", 0, 16, LOCAL, PrefClampGeneral, nullptr},
    {L"ChatTab", 0, 14, LOCAL, PrefClampGeneral, nullptr},
    {L"DistrictLastVisitedLanguage", 0, 29, ACCT, nullptr, nullptr},
    {L"DistrictLastVisitedLanguage", 0, 30, ACCT, nullptr, nullptr},
    {L"DistrictLastVisitedNonInternationalLanguage", 0, 31, ACCT, nullptr, nullptr},
    {L"DistrictLastVisitedNonInternationalLanguage", 0, 32, ACCT, nullptr, nullptr},
    {L"FloaterScale", 1, 21, LOCAL, PrefClampGeneral, nullptr},
    {L"FullscreenGamma", 0, 15, LOCAL, PrefClampGeneral, nullptr},
    {L"InventoryBag", 1, 12, LOCAL, PrefClampGeneral, nullptr},
    {L"Language", 1, 0, LOCAL, PrefClampTextLanguage, nullptr},
    {L"LanguageAudio", 1, 20, LOCAL, PrefClampAudioLanguage, nullptr},
    {L"LastDevice", 1, 13, LOCAL, PrefClampGeneral, nullptr},
    {L"Refresh", 0, 1, LOCAL, PrefClampGeneral, nullptr},
    {L"ScreenSizeX", 0, 2, LOCAL, PrefClampGeneral, nullptr},
    {L"ScreenSizeY", 0, 3, LOCAL, PrefClampGeneral, nullptr},
    {L"SkillListFilterRarity", 0, 24, ACCT, nullptr, PrefMapSkillListRarityOrView},
    {L"SkillListSortMethod", 0, 25, ACCT, nullptr, PrefMapSkillListSortMethod},
    {L"SkillListViewMode", 0, 26, ACCT, nullptr, PrefMapSkillListRarityOrView},
    {L"SoundQuality", 1, 17, LOCAL, PrefClampGeneral, nullptr},
    {L"StorageBagPage", 0, 23, LOCAL, PrefClampGeneral, nullptr},
    {L"Territory", 0, 22, LOCAL, PrefClampGeneral, nullptr},
    {L"TextureLod", 0, 4, LOCAL, PrefClampGeneral, nullptr},
    {L"TexFilterMode", 0, 28, LOCAL, PrefClampGeneral, nullptr},
    {L"VolBackground", 1, 9, LOCAL, PrefClampGeneral, nullptr},
    {L"VolDialog", 1, 18, LOCAL, PrefClampGeneral, nullptr},
    {L"VolEffect", 1, 10, LOCAL, PrefClampGeneral, nullptr},
    {L"VolMusic", 1, 11, LOCAL, PrefClampGeneral, nullptr},
    {L"VolUi", 1, 19, LOCAL, PrefClampGeneral, nullptr},
    {L"Vote", 0, 33, ACCT, PrefClampGeneral, nullptr},
    {L"WindowPosX", 0, 5, LOCAL, PrefClampGeneral, nullptr},
    {L"WindowPosY", 0, 6, LOCAL, PrefClampGeneral, nullptr},
    {L"WindowSizeX", 0, 7, LOCAL, PrefClampGeneral, nullptr},
    {L"WindowSizeY", 0, 8, LOCAL, PrefClampGeneral, nullptr},
    {L"SealedSeed", 0, 34, LOCAL, PrefClampGeneral, nullptr},
    {L"SealedCount", 0, 35, LOCAL, PrefClampGeneral, nullptr},
    {L"CameraFov", 0, 36, LOCAL, PrefClampGeneral, nullptr},
    {L"CameraRotationSpeed", 0, 37, LOCAL, PrefClampGeneral, nullptr},
    {L"ScreenBorderless", 0, 38, LOCAL, PrefClampGeneral, nullptr},
    {L"VolMaster", 1, 39, LOCAL, PrefClampGeneral, nullptr},
    {L"ClockMode", 1, 40, ACCT, PrefClampGeneral, nullptr},
};
static_assert(arrsize(s_valueInfo) == PREF_VALUES, "value rows");

// The last field is 1 for PREF_WINDOW_SHOWN_BY_DEFAULT; those rows come first and the rows with 0
// follow. Ids do not follow row order: row 0 has id 49, while id 0 is at row 7.
const PrefWindowInfo s_windowInfo[] = {
    {nullptr, 49, ACCT, 1},
    {nullptr, 50, ACCT, 1},
    {nullptr, 55, ACCT, 1},
    {nullptr, 44, ACCT, 1},
    {nullptr, 3, ACCT, 1},
    {nullptr, 58, ACCT, 1},
    {nullptr, 103, ACCT, 1},
    {nullptr, 0, ACCT, 1},
    {nullptr, 77, ACCT, 1},
    {nullptr, 78, ACCT, 1},
    {nullptr, 7, ACCT, 1},
    {nullptr, 82, ACCT, 1},
    {nullptr, 5, ACCT, 1},
    {nullptr, 48, ACCT, 1},
    {nullptr, 56, ACCT, 1},
    {nullptr, 76, ACCT, 1},
    {nullptr, 54, ACCT, 1},
    {nullptr, 53, ACCT, 1},
    {nullptr, 57, ACCT, 1},
    {nullptr, 59, ACCT, 1},
    {nullptr, 10, ACCT, 1},
    {nullptr, 6, ACCT, 1},
    {nullptr, 60, ACCT, 1},
    {nullptr, 4, ACCT, 1},
    {nullptr, 45, ACCT, 1},
    {nullptr, 61, ACCT, 1},
    {nullptr, 29, ACCT, 1},
    {nullptr, 62, ACCT, 1},
    {nullptr, 11, ACCT, 1},
    {nullptr, 13, ACCT, 1},
    {nullptr, 12, ACCT, 1},
    {nullptr, 8, ACCT, 1},
    {nullptr, 63, ACCT, 1},
    {nullptr, 9, ACCT, 1},
    {nullptr, 1, ACCT, 1},
    {nullptr, 14, ACCT, 1},
    {nullptr, 15, ACCT, 1},
    {nullptr, 28, ACCT, 1},
    {nullptr, 18, ACCT, 1},
    {nullptr, 19, ACCT, 1},
    {nullptr, 20, ACCT, 1},
    {nullptr, 90, ACCT, 1},
    {nullptr, 21, ACCT, 1},
    {nullptr, 22, ACCT, 1},
    {nullptr, 23, ACCT, 1},
    {nullptr, 47, ACCT, 1},
    {nullptr, 24, ACCT, 1},
    {nullptr, 25, ACCT, 1},
    {nullptr, 80, ACCT, 1},
    {nullptr, 26, ACCT, 1},
    {nullptr, 27, ACCT, 1},
    {nullptr, 68, ACCT, 0},
    {nullptr, 69, ACCT, 0},
    {nullptr, 70, ACCT, 0},
    {nullptr, 31, ACCT, 0},
    {nullptr, 17, ACCT, 0},
    {nullptr, 39, ACCT, 0},
    {nullptr, 81, ACCT, 0},
    {nullptr, 32, ACCT, 0},
    {nullptr, 33, ACCT, 0},
    {nullptr, 93, ACCT, 0},
    {nullptr, 89, ACCT, 0},
    {nullptr, 34, ACCT, 0},
    {nullptr, 42, ACCT, 0},
    {nullptr, 35, ACCT, 0},
    {nullptr, 46, ACCT, 0},
    {nullptr, 36, ACCT, 0},
    {nullptr, 91, ACCT, 0},
    {nullptr, 51, ACCT, 0},
    {nullptr, 65, ACCT, 0},
    {nullptr, 66, LOCAL, 0},
    {nullptr, 85, ACCT, 0},
    {nullptr, 30, ACCT, 0},
    {nullptr, 16, ACCT, 0},
    {nullptr, 84, ACCT, 0},
    {nullptr, 86, ACCT, 0},
    {nullptr, 87, ACCT, 0},
    {nullptr, 88, ACCT, 0},
    {nullptr, 79, ACCT, 0},
    {nullptr, 37, ACCT, 0},
    {nullptr, 64, ACCT, 0},
    {nullptr, 38, ACCT, 0},
    {nullptr, 92, ACCT, 0},
    {nullptr, 52, ACCT, 0},
    {nullptr, 83, ACCT, 0},
    {nullptr, 71, ACCT, 0},
    {nullptr, 72, ACCT, 0},
    {nullptr, 73, ACCT, 0},
    {nullptr, 74, ACCT, 0},
    {nullptr, 75, ACCT, 0},
    {nullptr, 40, ACCT, 0},
    {nullptr, 67, ACCT, 0},
    {nullptr, 43, ACCT, 0},
    {nullptr, 94, CHAR, 0},
    {nullptr, 95, ACCT, 0},
    {nullptr, 96, ACCT, 0},
    {nullptr, 97, ACCT, 0},
    {nullptr, 98, ACCT, 0},
    {nullptr, 99, ACCT, 0},
    {nullptr, 100, ACCT, 0},
    {nullptr, 101, ACCT, 0},
    {nullptr, 102, ACCT, 0},
};
static_assert(arrsize(s_windowInfo) == PREF_WINDOWS, "window rows");

// The position is the game action and the entry is its key code, with 116 (KEY_NONE) for an action
// without a key. Codes can repeat, for example 147, so a search from key to action may find more
// than one.
const uint32_t s_defaultKeys[] = {
    137, 148, 208, 160, 147, 5,   6,   7,   8,   175, 158, 11,  12,  149, 195, 192, 174, 161, 190, 19,
    136, 128, 149, 23,  24,  25,  26,  27,  172, 162, 163, 173, 129, 130, 131, 132, 178, 179, 180, 181,
    184, 228, 141, 135, 116, 116, 116, 116, 48,  164, 165, 166, 167, 168, 169, 170, 171, 57,  116, 116,
    116, 116, 116, 116, 116, 162, 194, 147, 163, 146, 160, 186, 138, 139, 218, 143, 142, 140, 185, 189,
    191, 145, 183, 172, 159, 182, 188, 173, 177, 253, 144, 91,  92,  93,  94,  95,  96,  97,  98,  99,
    100, 101, 102, 103, 104, 136, 106, 116, 116, 116, 110, 111, 116, 187, 116, 187, 116,
};
static_assert(arrsize(s_defaultKeys) == KEYS, "default keys");

// General clamp bounds by value row; rows not listed are unbounded. The
// storage's last tab (20) runs over its 14 panes and the material tab, 0..14.
struct ClampBounds {
    // Both bounds are inclusive. The pref field is a position in s_valueInfo, not a persistent id:
    // 30 means WindowPosX, whose id is 5.
    uint32_t pref, low, high;
};
// Entries are matched by pref, so their order is free. A high of 0xffffffff leaves only a minimum.
// A high of 0x7fffffff rejects negative numbers held as unsigned: a window position of -5 arrives
// as 0xfffffffb, is above the bound and becomes 0.
const ClampBounds s_clampBounds[] = {
    {7, 0, 100},         {8, 0, 0x38000},    {9, 0, 5},   {12, 0, 0xffff}, {14, 640, 0xffffffff},
    {15, 480, 0xffffffff}, {19, 0, 4},       {20, 0, 14}, {21, 0, 6},      {22, 0, 2},
    {40, 0, 2},          {24, 0, 100},       {25, 0, 100}, {26, 0, 100},   {27, 0, 100},
    {28, 0, 100},        {30, 0, 0x7fffffff}, {31, 0, 0x7fffffff}, {32, 20, 0xffffffff},
    {33, 20, 0xffffffff}, {36, 50, 100},     {37, 25, 175},
};

// Linear search that works for any row type with a persistentId field. The first match wins, so an
// id must stay unique within its table or the later row can never be found.
template <typename Row>
const Row* FindById(const Row* rows, uint32_t count, uint32_t persistentId, uint32_t* pref) {
    for (uint32_t i = 0; i < count; ++i) {
        if (rows[i].persistentId == persistentId) {
            *pref = i;
            return &rows[i];
        }
    }
    // On a miss *pref is left as it was, so callers must test the returned pointer before using
    // the number.
    return nullptr;
}

template <typename Row>
bool NextOfLocation(const Row* rows, uint32_t count, uint32_t location, uint32_t* cursor, uint32_t* pref) {
    while (*cursor < count) {
        // The cursor moves past the row before the test, so the next call resumes after a match.
        // For the string rows and LOCAL, the calls give row 0 (cursor 1), then row 2 (cursor 3),
        // then false. Further calls keep returning false.
        uint32_t i = (*cursor)++;
        if (rows[i].location == location) {
            *pref = i;
            return true;
        }
    }
    return false;
}

}  // namespace

const PrefEnumInfo& PrefCatEnum(uint32_t pref) {
    // The number must be below the row count, since it indexes the array directly. The reference
    // returned is to static data and stays valid for the whole run.
    ASSERT(pref < arrsize(s_enumInfo));
    return s_enumInfo[pref];
}
const PrefFlagInfo& PrefCatFlag(uint32_t pref) {
    ASSERT(pref < arrsize(s_flagInfo));
    return s_flagInfo[pref];
}
const PrefStringInfo& PrefCatString(uint32_t pref) {
    ASSERT(pref < arrsize(s_stringInfo));
    return s_stringInfo[pref];
}
const PrefValueInfo& PrefCatValue(uint32_t pref) {
    ASSERT(pref < arrsize(s_valueInfo));
    return s_valueInfo[pref];
}
const PrefWindowInfo& PrefCatWindow(uint32_t pref) {
    ASSERT(pref < arrsize(s_windowInfo));
    return s_windowInfo[pref];
}
const uint32_t* PrefCatDefaultKeys() { return s_defaultKeys; }

// Ids are separate for each family, so the finder must match the family the id came from: id 1 is
// PostProcess among the flags but Refresh among the values.
const PrefFlagInfo* PrefCatFindFlag(uint32_t persistentId, uint32_t* pref) {
    return FindById(s_flagInfo, PREF_FLAGS, persistentId, pref);
}
const PrefValueInfo* PrefCatFindValue(uint32_t persistentId, uint32_t* pref) {
    return FindById(s_valueInfo, PREF_VALUES, persistentId, pref);
}
const PrefWindowInfo* PrefCatFindWindow(uint32_t persistentId, uint32_t* pref) {
    return FindById(s_windowInfo, PREF_WINDOWS, persistentId, pref);
}

// The cursor is a plain row index with no record of its family, so it must go back to 0 before
// walking another family or location; otherwise earlier rows are skipped.
bool PrefCatNext(PrefFamily family, uint32_t location, uint32_t* cursor, uint32_t* pref) {
    switch (family) {
        case PREF_FAMILY_ENUM: return NextOfLocation(s_enumInfo, PREF_ENUMS, location, cursor, pref);
        case PREF_FAMILY_FLAG: return NextOfLocation(s_flagInfo, PREF_FLAGS, location, cursor, pref);
        case PREF_FAMILY_STRING: return NextOfLocation(s_stringInfo, PREF_STRINGS, location, cursor, pref);
        case PREF_FAMILY_VALUE: return NextOfLocation(s_valueInfo, PREF_VALUES, location, cursor, pref);
        case PREF_FAMILY_WINDOW: return NextOfLocation(s_windowInfo, PREF_WINDOWS, location, cursor, pref);
    }
    // Each case above returns, so only a value outside the five enumerators gets here. A new
    // family needs its own case.
    ASSERT_NO_CASE(family);
}

// Out of bounds on either side gives the lower bound (unsigned compares).
uint32_t PrefClampGeneral(uint32_t pref, uint32_t value) {
    // A value that is too high also falls to the low bound, not the high one: CameraFov accepts 50
    // to 100, so 120 gives 50. Rows that use this clamp without an entry, such as Refresh, get
    // their value back unchanged.
    for (const ClampBounds& b : s_clampBounds) {
        if (b.pref == pref)
            return (value < b.low || value > b.high) ? b.low : value;
    }
    return value;
}

uint32_t PrefClampTextLanguage(uint32_t, uint32_t value) {
    // LANG_TWELFTH is exempt from the range test, so it is kept as a candidate even if it lies
    // above LANG_RUSSIAN. Other values above LANG_RUSSIAN are replaced by the system language.
    if (value != LANG_TWELFTH && value > LANG_RUSSIAN)
        value = OsGetSystemLanguage();
    // This check also covers the system language just substituted, and the fallback is 0. A value
    // within range but not valid for text therefore becomes 0 and does not take the system
    // language.
    return LangIsValidForText(value) ? value : 0;
}

uint32_t PrefClampAudioLanguage(uint32_t, uint32_t value) {
    // Unlike the text clamp, any invalid value leads to the system language, which goes through
    // LangValidateAudio first. The unnamed first parameter is there to fit PrefClampProc.
    return LangIsValidForAudio(value) ? value : LangValidateAudio(OsGetSystemLanguage());
}
