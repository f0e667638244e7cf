// Accessors and rules of the game's constant tables. The lookup orders that
// the tables need (skills by profession and by classification, attributes by
// profession, store rows by category) are built before main.
#include "sk/const/Const.h"
#include "sk/const/ConstDataPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Rand.h"
#include "base/rtl/Time.h"
#include "engine/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Gives checked, read-only access to the constant tables and works out the rules that depend on
// them. Most accessors assert their index and return a table row, while the guild picture lookups
// fall back to row 0. ConstBuildOrders runs once during static initialisation and fills s_order,
// which the sorted lists, the attribute cursor and the store accessors then read. Enumerations
// keep their place in a cursor owned by the caller. The sealed deck functions at the end derive
// their results from a seed alone, so generating a deck and testing a skill against it must make
// the same random draws.
#define arrsize(a) (sizeof(a) / sizeof((a)[0]))
// An index checked against its table, with the table's bound in the message.
#define CONST_CHECK(index, table) ASSERT_TEXT((index) < arrsize(table), "index < arrsize(" #table ")")
// This has to stay a macro: __FILE__ and __LINE__ then name the accessor that failed, not a shared
// helper.
#define ASSERT_TEXT(expr, text) ((expr) ? (void)0 : ErrAssert(text, __FILE__, __LINE__))

// Maps a small index to an energy value. Indexes 0 to 10 stand for themselves; from there the
// steps widen, so index 11 gives 15 and index 17 gives 200.
static const uint32_t s_energyTable[CONST_ENERGY_STEPS] = {0,  1,  2,  3,  4,  5,   6,   7,   8,         9,
                                                           10, 15, 25, 40, 60, 90, 135, 200, 0xffffffff};

// Lookup orders: built before main, read-only afterwards.
static struct {
    // Both skill lists are permutations of the s_skill row numbers, not copies of the rows.
    uint32_t skillByClassification[CONST_SKILLS];
    uint32_t skillByProfession[CONST_SKILLS];
    uint32_t attribByProfession[CONST_ATTRIBUTES];
    uint32_t store[CONST_STORE_ROWS][11];   // the store rows ordered by category
    // One entry per store row is the worst case, with each row in a category of its own; the first
    // categoryCount entries are in use.
    ConstStoreCategory categories[CONST_STORE_ROWS];
    uint32_t categoryCount;
} s_order;

// The category is the low byte of word 1; the higher bits do not take part in the ordering.
static uint32_t StoreCategoryOf(const uint32_t row[11]) { return row[1] & 0xFF; }

// Fills s_order from the constant tables. The order in which different source files run their
// initialisers is not fixed, so static initialisers elsewhere must not rely on these lists.
static int ConstBuildOrders() {
    for (uint32_t k = 0; k < CONST_SKILLS; ++k)
        s_order.skillByClassification[k] = s_order.skillByProfession[k] = k;
    // std::sort leaves skills with equal keys in no particular order, so callers can count on the
    // grouping but not on the order inside a group.
    std::sort(s_order.skillByClassification, s_order.skillByClassification + CONST_SKILLS,
              [](uint32_t a, uint32_t b) { return s_skill[a].classification < s_skill[b].classification; });
    std::sort(s_order.skillByProfession, s_order.skillByProfession + CONST_SKILLS,
              [](uint32_t a, uint32_t b) { return s_skill[a].profession < s_skill[b].profession; });
    for (uint32_t k = 0; k < CONST_ATTRIBUTES; ++k)
        s_order.attribByProfession[k] = k;
    // The stable sort keeps attributes of one profession in table order, which is the order
    // ConstAttribNext hands them out in.
    std::stable_sort(s_order.attribByProfession, s_order.attribByProfession + CONST_ATTRIBUTES,
                     [](uint32_t a, uint32_t b) { return s_attrib[a].profession < s_attrib[b].profession; });
    uint32_t rowOrder[CONST_STORE_ROWS];
    for (uint32_t k = 0; k < CONST_STORE_ROWS; ++k)
        rowOrder[k] = k;
    // The row numbers are sorted, not the rows, because a plain array of 11 words cannot be
    // assigned by the sort. Rows of one category keep their table order.
    std::stable_sort(rowOrder, rowOrder + CONST_STORE_ROWS, [](uint32_t a, uint32_t b) {
        return StoreCategoryOf(s_store[a]) < StoreCategoryOf(s_store[b]);
    });
    for (uint32_t k = 0; k < CONST_STORE_ROWS; ++k) {
        memcpy(s_order.store[k], s_store[rowOrder[k]], sizeof(s_order.store[k]));
        // A change of category opens a new range, and each row then extends the newest one. Sorted
        // categories 1, 1, 4 give the ranges 0 to 1 and 2 to 2. Row 0 always opens a range, so
        // categoryCount - 1 below cannot wrap.
        if (!k || StoreCategoryOf(s_order.store[k]) != StoreCategoryOf(s_order.store[k - 1]))
            s_order.categories[s_order.categoryCount++].first = k;
        s_order.categories[s_order.categoryCount - 1].last = k;
    }
    return 0;
}
// The variable exists to make the call happen before main; its value carries nothing.
static int s_ordersBuilt = ConstBuildOrders();

// --- Skills -------------------------------------------------------------

const ConstSkillData* ConstSkillGetData(uint32_t index) {
    CONST_CHECK(index, s_skill);
    return &s_skill[index];
}

// The argument is an index into the step table, not an amount of energy.
uint32_t ConstSkillGetEnergy(uint32_t index) {
    CONST_CHECK(index, s_energyTable);
    return s_energyTable[index];
}

// A straight line through low at rank 0 and high at rank 15, rounded to the nearest whole number.
// Low 10, high 20, rank 4 gives 10 + floor(2.67 + 0.5) = 13. Ranks above 15 continue the line, and
// a falling line stops at 0: low 5, high 0, rank 18 would be -1.
uint32_t ConstSkillInterpolate(int32_t rank, int32_t low, int32_t high) {
    double value = low + std::floor(((double)high - low) * rank / 15.0 + 0.5);
    return value < 0 ? 0 : (uint32_t)value;
}

bool ConstSkillIsKind(uint32_t kind) { return kind == 3 || kind == 15 || kind == 16 || kind == 20; }

// Returns a bit mask of the bar slots whose skills conflict with placing the skill in the given
// slot; 0 means none. The skill must be a valid index, while bar entries may hold any value.
uint32_t ConstSkillCheckBar(uint32_t skill, uint32_t slot, const uint32_t bar[8]) {
    const ConstSkillData* placed = ConstSkillGetData(skill);
    uint32_t mask = 0, limited = 0;
    // The bar is walked from slot 7 down, which decides which limited skills are reported first.
    for (uint32_t i = 8; i-- > 0;) {
        if (bar[i] >= CONST_SKILLS)
            continue;   // not a skill: nothing to conflict with
        const ConstSkillData* other = &s_skill[bar[i]];
        // A repeated skill conflicts unless it is flagged repeatable. Two elites conflict too, but
        // the skill now in the target slot does not count for that rule.
        bool conflict = (bar[i] == skill && !(placed->flags & SKILLFLAG_REPEATABLE)) ||
                        ((placed->flags & other->flags & SKILLFLAG_ELITE) && i != slot);
        // Two other limited skills are tolerated; the third one met and those after it conflict.
        // With limited skills in slots 1, 4 and 6 and a limited skill placed in slot 0, slots 6
        // and 4 pass and slot 1 is reported, giving mask 0x2. A slot already in conflict is not
        // counted.
        if (!conflict && (placed->flags & other->flags & SKILLFLAG_LIMITED) && i != slot)
            conflict = ++limited >= 3;
        // Kinds 5 and 6 exclude each other, whichever of the two is being placed.
        if ((placed->kind == 5 && other->kind == 6) || (placed->kind == 6 && other->kind == 5))
            conflict = true;
        if (conflict)
            mask |= 1u << i;
    }
    return mask;
}

const uint32_t* ConstSkillGetByClassification() { return s_order.skillByClassification; }
const uint32_t* ConstSkillGetByProfession() { return s_order.skillByProfession; }

// --- Attributes ---------------------------------------------------------

uint32_t ConstAttribGetProfession(uint32_t index) {
    CONST_CHECK(index, s_attrib);
    return s_attrib[index].profession;
}
uint32_t ConstAttribGetName(uint32_t index) {
    CONST_CHECK(index, s_attrib);
    return s_attrib[index].nameText;
}
uint32_t ConstAttribGetDescription(uint32_t index) {
    CONST_CHECK(index, s_attrib);
    return s_attrib[index].descriptionText;
}
bool ConstAttribIsPrimary(uint32_t index) {
    CONST_CHECK(index, s_attrib);
    return s_attrib[index].primary != 0;
}

// Walks the attributes of one profession. Start with *cursor = 0 and pass the same cursor back;
// the result is CONST_ATTRIBUTES when there are no more. A non-zero cursor is the next position
// plus one, because 0 is taken by the start: a hit at position 5 stores 7, and the next call looks
// at position 6.
uint32_t ConstAttribNext(uint32_t profession, uint32_t* cursor) {
    ASSERT(cursor);
    const uint32_t* order = s_order.attribByProfession;
    uint32_t pos;
    if (!*cursor) {
        // The bisection works because attribByProfession is sorted by this same key.
        pos = (uint32_t)(std::lower_bound(order, order + CONST_ATTRIBUTES, profession,
                                          [](uint32_t row, uint32_t p) { return s_attrib[row].profession < p; }) -
                         order);
    } else {
        pos = *cursor - 1;
    }
    // Covers both a profession without attributes and the end of its run. The cursor is parked
    // past the last position, so further calls keep returning the end value.
    if (pos >= CONST_ATTRIBUTES || s_attrib[order[pos]].profession != profession) {
        *cursor = CONST_ATTRIBUTES + 1;
        return CONST_ATTRIBUTES;
    }
    *cursor = pos + 2;
    // The result is the row's attribute field, not its row number.
    return s_attrib[order[pos]].attribute;
}

// --- Missions, worlds, chapters -----------------------------------------

const uint32_t* ConstMissionGetChapterData(uint32_t index) {
    CONST_CHECK(index, s_missionChapterData);
    return s_missionChapterData[index];
}
const uint32_t* ConstMissionGetClientData(uint32_t index) {
    CONST_CHECK(index, s_missionClientData);
    return s_missionClientData[index];
}
const ConstWorldMissions* ConstMissionGetWorldMissions(uint32_t index) {
    CONST_CHECK(index, s_worldMissions);
    return &s_worldMissions[index];
}
const ConstWorldData* ConstWorldGetData(uint32_t index) {
    CONST_CHECK(index, s_worldData);
    return &s_worldData[index];
}
uint32_t ConstChapterGetName(uint32_t index) {
    CONST_CHECK(index, s_chapterData);
    return s_chapterData[index].nameText;
}

// The cursor is the next row's index; 0 starts with a bisection for the
// category's first row.
const ConstCreditsDef* ConstCreditsEnum(uint32_t chapter, uint32_t* cursor) {
    ASSERT(cursor);
    uint32_t row = *cursor;
    if (!row)
        row = (uint32_t)(std::lower_bound(s_credits, s_credits + CONST_CREDITS, chapter,
                                          [](const ConstCreditsDef& def, uint32_t category) {
                                              return def.category < category;
                                          }) -
                         s_credits);
    // Parking the cursor at CONST_CREDITS makes later calls return null again without a new
    // search.
    if (row >= CONST_CREDITS || s_credits[row].category != chapter) {
        *cursor = CONST_CREDITS;
        return nullptr;
    }
    *cursor = row + 1;
    return &s_credits[row];
}

// Forms the whole body of the three map file lookups and uses their parameters world, x and y by
// name. A world without maps gives null, but one outside the world table asserts. Tiles are stored
// row by row: with 4 columns, x = 2 and y = 1 give entry 6. Both coordinates are checked on their
// own because an x that is too large would otherwise land in the next row.
#define CONST_WORLD_FILE(lists, cxField, cyField, label)                                               \
    const ConstWorldData* worldData = ConstWorldGetData(world);                                        \
    if (world >= CONST_WORLDS_WITH_MAPS)                                                               \
        return nullptr;                                                                                \
    ASSERT_TEXT(x < worldData->cxField, label ".x < worldData." #cxField);                           \
    ASSERT_TEXT(y < worldData->cyField, label ".y < worldData." #cyField);                           \
    const ConstFileList& files = lists[world];                                                         \
    uint32_t offset = y * worldData->cxField + x;                                                      \
    ASSERT_TEXT(offset < files.count, "offset < files.count");                                        \
    return &files.files[offset];

const uint32_t* ConstWorldMapGetChunkFile(uint32_t world, uint32_t x, uint32_t y) {
    CONST_WORLD_FILE(s_worldChunkFiles, chunkCX, chunkCY, "chunk")
}
const uint32_t* ConstWorldMapGetParchmentFile(uint32_t world, uint32_t x, uint32_t y) {
    CONST_WORLD_FILE(s_worldParchmentFiles, parchmentCX, parchmentCY, "parchment")
}
const uint32_t* ConstWorldMapGetSatelliteFile(uint32_t world, uint32_t x, uint32_t y) {
    CONST_WORLD_FILE(s_worldSatelliteFiles, satelliteCX, satelliteCY, "satellite")
}

// Start with *iterator = 0 and repeat while the result is 1. It scans the skill table in index
// order for sold skills of the chapter and profession. At the end *skill keeps its former value
// and the iterator stays at CONST_SKILLS.
uint32_t ConstSkillIterate(uint32_t chapter, uint32_t profession, uint32_t* iterator, uint32_t* skill) {
    ASSERT(iterator && skill);
    for (uint32_t k = *iterator; k < CONST_SKILLS; ++k) {
        const ConstSkillData& data = s_skill[k];
        if (data.storeSold == 1 && data.word2 == chapter && data.profession == profession) {
            *skill    = k;
            *iterator = k + 1;
            return 1;
        }
    }
    *iterator = CONST_SKILLS;
    return 0;
}

// --- Store --------------------------------------------------------------

const uint32_t* ConstStoreGetItem(uint32_t index) {
    CONST_CHECK(index, s_store);
    return s_order.store[index];
}

// The argument is the position of the category among those present, below
// ConstStoreGetCategoryCount, and not the category byte stored in the rows.
const ConstStoreCategory* ConstStoreGetCategory(uint32_t category) {
    ASSERT_TEXT(category < s_order.categoryCount, "category < s_categories");
    return &s_order.categories[category];
}

uint32_t ConstStoreGetCategoryCount() { return s_order.categoryCount; }

// The type matters for kind 2 alone; the other kinds are class 1.
uint32_t ConstStoreGetRowClass(uint32_t kind, uint32_t type) {
    if (kind != 2)
        return 1;
    switch (type) {
        case 2: return 3;
        case 3: return 5;
        case 4: return 4;
        case 5: return 6;
        default: return 2;
    }
}

// --- Items --------------------------------------------------------------

const uint32_t* ConstItemPvpGetItem(uint32_t index) {
    CONST_CHECK(index, s_pvpItem);
    return s_pvpItem[index];
}
const uint32_t* ConstItemPvpGetUnlock(uint32_t index) {
    CONST_CHECK(index, s_pvpUnlock);
    return s_pvpUnlock[index];
}
uint32_t ConstItemGetAttribute(uint32_t index) {
    CONST_CHECK(index, s_itemAttribute);
    return s_itemAttribute[index];
}
const uint32_t* ConstItemGetBook(uint32_t index) {
    CONST_CHECK(index, s_itemBook);
    return s_itemBook[index];
}
const uint8_t* ConstItemGetColorMaterial(uint32_t color, uint32_t material) {
    ASSERT_TEXT(color < ITEM_COLORS, "color < ITEM_COLORS");
    ASSERT_TEXT(material < ITEM_MATERIALS, "material < ITEM_MATERIALS");
    return s_itemColor[color][material];
}
// The row of material 0.
const uint8_t* ConstItemGetColor(uint32_t color) {
    ASSERT_TEXT(color < ITEM_COLORS, "color < ITEM_COLORS");
    return s_itemColor[color][0];
}
uint32_t ConstItemGetDescription(uint32_t index) {
    CONST_CHECK(index, s_itemDescription);
    return s_itemDescription[index];
}
const uint32_t* ConstItemGetElement(uint32_t index) {
    CONST_CHECK(index, s_itemElement);
    return s_itemElement[index];
}
const uint32_t* ConstItemGetFormula(uint32_t index) {
    CONST_CHECK(index, s_itemFormula);
    return s_itemFormula[index];
}
// Chapters count from 1 here. Chapter 0 wraps to the largest unsigned value and fails the first
// check.
const uint32_t* ConstItemGetStarterItem(uint32_t chapter, uint32_t profession, uint32_t type) {
    ASSERT_TEXT(chapter - 1 < MISSION_CHAPTER_COUNT, "chapter - 1 < MISSION_CHAPTER_COUNT");
    ASSERT_TEXT(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    ASSERT_TEXT(type < ITEM_STARTER_TYPES, "type < ITEM_STARTER_TYPES");
    return s_starterItem[chapter - 1][profession][type];
}

// --- Titles, heroes, feats, effects -------------------------------------

const uint32_t* ConstTitleGetClientData(uint32_t index) {
    CONST_CHECK(index, s_titleClientData);
    return s_titleClientData[index];
}
const uint32_t* ConstHeroGetClientData(uint32_t index) {
    CONST_CHECK(index, s_heroClientData);
    return s_heroClientData[index];
}
const uint32_t* ConstFeatGet(uint32_t index) {
    CONST_CHECK(index, s_featData);
    return s_featData[index];
}
const uint32_t* ConstStreakClassGet(uint32_t index) {
    CONST_CHECK(index, s_streakClass);
    return s_streakClass[index];
}
const uint32_t* ConstGlowGet(uint32_t index) {
    CONST_CHECK(index, s_glow);
    return s_glow[index];
}
const uint32_t* ConstNpcBangGet(uint32_t index) {
    CONST_CHECK(index, s_npcBang);
    return s_npcBang[index];
}
const uint32_t* ConstEffectGet(uint32_t index) {
    CONST_CHECK(index, s_effect);
    return s_effect[index];
}
uint32_t ConstAuraGet(uint32_t index) {
    CONST_CHECK(index, s_aura);
    return s_aura[index];
}

// --- Guild ----------------------------------------------------------------

uint32_t ConstGuildGetEmblemCount() { return CONST_GUILD_EMBLEMS; }
uint32_t ConstGuildGetValidEmblemCount() { return CONST_GUILD_EMBLEMS_VALID; }
uint32_t ConstGuildGetPatternGroupCount() { return CONST_GUILD_PATTERNS; }
// Bounds the index of ConstGuildGetEmblemBackground, whereas the group count above bounds that of
// ConstGuildGetEmblemPattern.
uint32_t ConstGuildGetPatternCount() { return CONST_GUILD_BACKGROUNDS; }
// This and the next two lookups replace an index past the end with 0 instead of asserting, which
// CompositeTabardCompose relies on for designs outside the tables.
uint32_t ConstGuildGetEmblem(uint32_t index) { return s_guildEmblem[index < CONST_GUILD_EMBLEMS ? index : 0]; }
const uint32_t* ConstGuildGetEmblemPattern(uint32_t index) {
    return s_guildPattern[index < CONST_GUILD_PATTERNS ? index : 0];
}
uint32_t ConstGuildGetEmblemBackground(uint32_t index) {
    return s_guildBackground[index < CONST_GUILD_BACKGROUNDS ? index : 0];
}
const uint32_t* ConstGuildGetServiceCost(uint32_t service) {
    ASSERT_TEXT(service < GUILD_SERVICES, "service < GUILD_SERVICES");
    return s_guildService[service];
}

uint32_t ConstObserveGetCategoryName(uint32_t index) {
    CONST_CHECK(index, s_observeCategoryName);
    return s_observeCategoryName[index];
}
// Event numbers have gaps, so the table is searched by value; an unlisted event gives 0.
uint32_t ConstObserveGetEventName(uint32_t event) {
    static const struct {
        uint32_t event, text;
    } s_eventName[] = {
        {1, 6110}, {2, 6111}, {3, 6112}, {4, 6113}, {5, 6114}, {6, 6115}, {7, 6116}, {8, 6117},
        {100, 6118}, {101, 6119}, {102, 6120},
    };
    for (const auto& row : s_eventName)
        if (row.event == event)
            return row.text;
    return 0;
}
uint32_t ConstTournamentGetTicketName(uint32_t index) {
    CONST_CHECK(index, s_ticketName);
    return s_ticketName[index];
}
// Round kinds 0 to 4 have a text of their own and others share 73496, the same choice as in
// ConstTextByKind. The round count goes in as the first number and the current round as the
// second.
const wchar_t* ConstTournamentFormatRound(uint32_t roundKind, uint32_t roundCount, uint32_t currentRound) {
    static const uint32_t s_roundText[] = {73504, 73499, 73500, 73501, 73497};
    const uint32_t        text = roundKind < arrsize(s_roundText) ? s_roundText[roundKind] : 73496;
    return TextEncode(text, {TextParam(TEXT_PARAM_NUM1, roundCount), TextParam(TEXT_PARAM_NUM1 + 1, currentRound)});
}

// *count receives the number of words in the returned array, not of bytes.
const uint32_t* ConstManifestGet(uint32_t manifest, uint32_t* count) {
    ASSERT(count);
    switch (manifest) {
        case 0: *count = arrsize(s_manifest0); return s_manifest0;
        case 1: *count = arrsize(s_manifest1); return s_manifest1;
        case 2: *count = arrsize(s_manifest2); return s_manifest2;
        default: ASSERT_NO_CASE(manifest);
    }
    *count = 0;
    return nullptr;
}

// --- Costumes -------------------------------------------------------------

uint32_t ConstCostumeFindBodySet(uint32_t key, uint32_t profession) {
    ASSERT_TEXT(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    for (uint32_t set = 0; set < COSTUME_BODY_COUNT; ++set)
        if (s_costumeBody[set].slots[profession][3] == key)
            return set + 1;
    return 0;
}

uint32_t ConstCostumeFindHatSet(uint32_t key, uint32_t profession) {
    ASSERT_TEXT(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    for (uint32_t set = 0; set < COSTUME_HAT_COUNT; ++set)
        if (s_costumeHat[set].perProfession[profession] == key)
            return set + 1;
    return 0;
}

// Sets count from 1. Passing on a 0 from a failed search wraps in set - 1 and fails the first
// check.
uint32_t ConstCostumeGetBodySlot(uint32_t set, uint32_t profession, uint32_t slot) {
    ASSERT_TEXT(set - 1 < COSTUME_BODY_COUNT, "set - 1 < COSTUME_BODY_COUNT");
    ASSERT_TEXT(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    ASSERT_TEXT(slot < 4, "slot < 4");
    return s_costumeBody[set - 1].slots[profession][slot];
}

uint32_t ConstCostumeGetHat(uint32_t set, uint32_t profession) {
    ASSERT_TEXT(set - 1 < COSTUME_HAT_COUNT, "set - 1 < COSTUME_HAT_COUNT");
    ASSERT_TEXT(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    return s_costumeHat[set - 1].perProfession[profession];
}

// Returns the set's own key field, which is a different value from the per-profession keys the two
// searches compare.
uint32_t ConstCostumeGetAura(bool body, uint32_t set) {
    if (body) {
        ASSERT_TEXT(set - 1 < COSTUME_BODY_COUNT, "set - 1 < COSTUME_BODY_COUNT");
        return s_costumeBody[set - 1].key;
    }
    ASSERT_TEXT(set - 1 < COSTUME_HAT_COUNT, "set - 1 < COSTUME_HAT_COUNT");
    return s_costumeHat[set - 1].key;
}

// The table must stay sorted by the first word of its rows for the bisection. An unknown key gives
// null; the returned row is five words long.
const uint32_t* ConstUnlockFind(uint32_t key) {
    const uint32_t(*row)[5] = std::lower_bound(s_unlock, s_unlock + CONST_UNLOCKS, key,
                                               [](const uint32_t(&r)[5], uint32_t k) { return r[0] < k; });
    return row != s_unlock + CONST_UNLOCKS && (*row)[0] == key ? *row : nullptr;
}

const ConstMusicTrack* ConstMusicGetTrack(uint32_t index) {
    CONST_CHECK(index, s_musicTrack);
    return &s_musicTrack[index];
}

// --- Small rules ----------------------------------------------------------

bool ConstSealedDeckIsMission(uint32_t mission) { return mission == 796 || (mission >= 823 && mission <= 836); }
bool ConstFreeSkillMission(uint32_t mission) { return mission >= 721 && mission <= 725; }
// Bit 29 of the flags selects colour 0.
uint32_t ConstColorGetDefault(uint32_t flags) { return (flags & (1u << 29)) ? 0 : 57400; }

uint32_t ConstTextByKind(uint32_t kind) {
    static const uint32_t texts[] = {73504, 73499, 73500, 73501, 73497};
    return kind < arrsize(texts) ? texts[kind] : 73496;
}

// Two separate ranges: 1 to 24 give 73101 to 73124, and 100 to 102 give 73200 to 73202.
uint32_t ConstTextByIndex(uint32_t index) {
    if (index >= 1 && index <= 24)
        return 73100 + index;
    if (index >= 100 && index <= 102)
        return 73200 + (index - 100);
    return CONST_NO_TEXT;
}

// --- Weekly rotations -----------------------------------------------------

constexpr uint32_t CONST_ROTATION_START = 222660;   // a Monday, 15:00 UTC
constexpr uint32_t CONST_WEEK_MINUTES   = 10080;

// Takes minutes on the same clock as the start value, and not before it, since the unsigned
// difference would wrap. Minute 313385 is 90725 past the start, which is week 9.
uint32_t ConstRotationGetWeek(uint32_t minutes) { return (minutes - CONST_ROTATION_START) / CONST_WEEK_MINUTES; }

// Nine entries, one a week. Week 9 is 9 % 9 = 0, so the cycle begins again with 12.
uint32_t ConstRotationGetFirst(uint32_t minutes) {
    static const uint32_t rotation[] = {12, 130, 25, 24, 131, 129, 23, 132, 128};
    return rotation[ConstRotationGetWeek(minutes) % arrsize(rotation)];
}

// Six entries, so this cycle drifts against the first: week 9 is 9 % 6 = 3, which gives 92. Adding
// or removing an entry shifts the result for nearly all weeks.
uint32_t ConstRotationGetSecond(uint32_t minutes) {
    static const uint32_t rotation[] = {28, 9, 14, 92, 6, 30};
    return rotation[ConstRotationGetWeek(minutes) % arrsize(rotation)];
}

uint32_t ConstRotationGetFirstNow() { return ConstRotationGetFirst(TimeGetMinutes()); }
uint32_t ConstRotationGetSecondNow() { return ConstRotationGetSecond(TimeGetMinutes()); }

// --- Sealed decks -----------------------------------------------------------

static const uint32_t s_commonSkills[2] = {0, 2};

static void ConstCheckProfession(uint32_t profession) {
    ASSERT_TEXT(profession != CHAR_PROFESSION_NONE, "profession != CHAR_PROFESSION_NONE");
    ASSERT_TEXT(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
}

// Also gives the pool's position, which selects its seeds. Callers dereference the result
// unchecked, so a profession they pass must have a row in s_sealedPools.
static const ConstSealedPool* ConstFindPool(uint32_t profession, uint32_t* index) {
    for (uint32_t k = 0; k < CONST_SEALED_POOLS; ++k) {
        if (s_sealedPools[k].profession == profession) {
            *index = k;
            return &s_sealedPools[k];
        }
    }
    ErrAssert("profession < CHAR_PROFESSIONS", __FILE__, __LINE__);
    return nullptr;
}

// Size 20 takes its split from the pool's own row. Other sizes give a quarter, rounded down, to
// the elites and the rest to the main part: size 30 gives 23 and 7.
uint32_t ConstSealedDeckMainCount(uint32_t size, uint32_t profession) {
    ConstCheckProfession(profession);
    uint32_t index;
    return size == 20 ? ConstFindPool(profession, &index)->main20 : size - size / 4;
}

uint32_t ConstSealedDeckEliteCount(uint32_t size, uint32_t profession) {
    ConstCheckProfession(profession);
    uint32_t index;
    return size == 20 ? ConstFindPool(profession, &index)->elite20 : size / 4;
}

// The random selection of n entries over a main list and up to two groups:
// one entry of each group, then entries of the pool of the rest. With a
// list, the entries are appended to it; with a wanted skill, the selection
// stops and answers true as soon as it draws that skill.
static bool ConstRandomSelect(uint32_t seed, const uint32_t* main, uint32_t mainCount, const uint32_t* const groups[2],
                              const uint32_t groupCounts[2], uint32_t n, TArray<uint32_t>* list, uint32_t wanted) {
    CRandom rng(seed);
    TArray<uint32_t> pool;
    uint32_t taken = 0;
    for (uint32_t g = 0; g < 2; ++g) {
        // The elite selections pass null for both arrays; testing groups first keeps groupCounts
        // from being read then.
        if (!groups || !groupCounts[g])
            continue;
        // Each non-empty group gives exactly one entry, and this happens before n is looked at.
        // The entries not picked join the common pool and can still be drawn.
        uint32_t pick = rng.Next() % groupCounts[g];
        for (uint32_t k = 0; k < groupCounts[g]; ++k) {
            if (k != pick)
                pool.Add(groups[g][k]);
        }
        ++taken;
        if (list)
            list->Add(groups[g][pick]);
        else if (groups[g][pick] == wanted)
            return true;
    }
    for (uint32_t k = 0; k < mainCount; ++k)
        pool.Add(main[k]);
    // Drawn entries leave the pool, so a pool entry is not taken twice. A pool smaller than n ends
    // the selection early.
    while (taken < n && pool.Count()) {
        uint32_t at    = rng.Next() % pool.Count();
        uint32_t skill = pool[at];
        pool.RemoveAt(at);
        ++taken;
        // Both modes draw identically up to this point; the search may stop early because nothing
        // after a hit can change its answer.
        if (list)
            list->Add(skill);
        else if (skill == wanted)
            return true;
    }
    return false;
}

// The main and elite seeds of the ten professions.
static void ConstSealedSeeds(uint32_t seed, uint32_t seeds[2 * CONST_SEALED_POOLS]) {
    CRandom rng(seed);
    for (uint32_t k = 0; k < 2 * CONST_SEALED_POOLS; ++k)
        seeds[k] = rng.Next();
}

// Handles the skills a pool contributes without a draw. The count covers all of them even after a
// match, since it is taken off the number of random draws. An entry equal to CONST_SKILLS is an
// empty place.
static uint32_t ConstFixedSkills(const ConstSealedPool& pool, TArray<uint32_t>* list, uint32_t wanted,
                                 bool* found) {
    uint32_t appended = 0;
    for (uint32_t k = 0; k < pool.fixedCount; ++k) {
        if (pool.fixed[k] == CONST_SKILLS)
            continue;
        ++appended;
        if (list)
            list->Add(pool.fixed[k]);
        if (found && pool.fixed[k] == wanted)
            *found = true;
    }
    return appended;
}

// Appends to the list without clearing it. Seed 0 adds nothing. For each chosen pool the order is
// fixed skills, random main skills, then the elites unless mainOnly is set.
void ConstSealedDeckGenerate(TArray<uint32_t>* list, uint32_t seed, uint32_t size, uint32_t profession,
                             bool mainOnly) {
    ASSERT(list);
    if (!seed)
        return;
    uint32_t seeds[2 * CONST_SEALED_POOLS];
    ConstSealedSeeds(seed, seeds);
    for (uint32_t k = 0; k < CONST_SEALED_POOLS; ++k) {
        const ConstSealedPool& pool = s_sealedPools[k];
        if (profession != pool.profession && profession != CHAR_PROFESSION_ALL)
            continue;
        uint32_t main     = ConstSealedDeckMainCount(size, pool.profession);
        uint32_t elite    = ConstSealedDeckEliteCount(size, pool.profession);
        uint32_t appended = ConstFixedSkills(pool, list, 0, nullptr);
        // Fixed skills use up part of the main count: at size 16 the main part is 12, so 2 fixed
        // skills leave 10 to draw. The comparison keeps the unsigned subtraction from wrapping
        // when the fixed skills alone fill it.
        ConstRandomSelect(seeds[k], pool.main, pool.mainCount, pool.groups, pool.groupCounts,
                          main > appended ? main - appended : 0, list, 0);
        if (!mainOnly)
            ConstRandomSelect(seeds[CONST_SEALED_POOLS + k], pool.elite, pool.eliteCount, nullptr, nullptr, elite,
                              list, 0);
    }
    // The two common skills come once at the end, not once per pool.
    if (profession == CHAR_PROFESSION_ALL || profession == CHAR_PROFESSION_NONE) {
        for (uint32_t skill : s_commonSkills)
            list->Add(skill);
    }
}

// Answers by repeating the selection of ConstSealedDeckGenerate without building a list. The
// counts are those of size 20, so it speaks for decks of that size. With seed 0 any skill is
// accepted.
bool ConstSealedDeckContains(uint32_t skill, uint32_t seed, uint32_t profession, bool elite) {
    if (!seed)
        return true;
    if (profession == CHAR_PROFESSION_NONE)
        return skill == s_commonSkills[0] || skill == s_commonSkills[1];
    ConstCheckProfession(profession);
    uint32_t seeds[2 * CONST_SEALED_POOLS];
    ConstSealedSeeds(seed, seeds);
    uint32_t               k;
    const ConstSealedPool& pool = *ConstFindPool(profession, &k);
    // Main and elite skills come from different seeds, so the caller has to say which half to
    // search.
    if (elite)
        return ConstRandomSelect(seeds[CONST_SEALED_POOLS + k], pool.elite, pool.eliteCount, nullptr, nullptr,
                                 ConstSealedDeckEliteCount(20, profession), nullptr, skill);
    // Fixed skills are in the deck whatever the seed, so a match here needs no draws. Otherwise
    // their count must shorten the selection exactly as it does when generating.
    bool     found    = false;
    uint32_t appended = ConstFixedSkills(pool, nullptr, skill, &found);
    if (found)
        return true;
    uint32_t main = ConstSealedDeckMainCount(20, profession);
    return ConstRandomSelect(seeds[k], pool.main, pool.mainCount, pool.groups, pool.groupCounts,
                             main > appended ? main - appended : 0, nullptr, skill);
}
