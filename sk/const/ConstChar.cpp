// Accessors and rules of the character, colour and appearance constants.
#include "sk/const/ConstChar.h"
#include "base/rtl/Math.h"
#include "sk/const/ConstCharDataPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/services/Color.h"

#include <cmath>

#define arrsize(a) (sizeof(a) / sizeof((a)[0]))
#define ASSERT_TEXT(expr, text) ((expr) ? (void)0 : ErrAssert(text, __FILE__, __LINE__))
// The # operators put the caller's own argument and table names into the text, so a failure names
// the lookup. Every index passed in is a uint32_t, so a negative value arrives as a huge one and
// fails the same single comparison.
#define CONST_CHECK(index, table) ASSERT_TEXT((index) < arrsize(table), #index " < arrsize(" #table ")")

static const uint32_t s_charProfession[CHAR_PROFESSIONS] = {2040, 2041, 2042, 2043, 2044, 2045,
                                                             2046, 2047, 2048, 31548, 31549};
static const uint32_t s_charProfessionAbbrev[CHAR_PROFESSIONS] = {2049, 2050, 2051, 2052, 2053, 2054,
                                                                   2055, 2056, 2057, 31553, 31554};
// Not the chapter numbers of s_choiceRules: professions 7 and 8 are chapter 2 here but take their
// choices from chapter 1 there, and 9 and 10 are chapter 3 here but 2 there.
static const uint32_t s_profChapter[CHAR_PROFESSIONS] = {0, 0, 0, 0, 0, 0, 0, 2, 2, 3, 3};

// --- Texts ----------------------------------------------------------------

uint32_t ConstCharGetProfessionName(uint32_t profession) {
    CONST_CHECK(profession, s_charProfession);
    return s_charProfession[profession];
}
uint32_t ConstCharGetProfessionCardText(uint32_t profession) {
    CONST_CHECK(profession, s_charProfessionCard);
    return s_charProfessionCard[profession];
}
uint32_t ConstCharGetProfessionAbbrev(uint32_t profession) {
    CONST_CHECK(profession, s_charProfessionAbbrev);
    return s_charProfessionAbbrev[profession];
}
uint32_t ConstCharGetProfessionChapter(uint32_t profession) {
    CONST_CHECK(profession, s_profChapter);
    return s_profChapter[profession];
}
uint32_t ConstCharGetConditionName(uint32_t condition) {
    CONST_CHECK(condition, s_charCondition);
    return s_charCondition[condition];
}
uint32_t ConstCharGetDamageName(uint32_t damage) {
    CONST_CHECK(damage, s_charDamage);
    return s_charDamage[damage];
}
uint32_t ConstCharGetDamageDescription(uint32_t damage) {
    CONST_CHECK(damage, s_charDamageDescription);
    return s_charDamageDescription[damage];
}
uint32_t ConstCharGetFactionName(uint32_t faction) {
    CONST_CHECK(faction, s_charFaction);
    return s_charFaction[faction];
}
uint32_t ConstCharGetKindName(uint32_t kind) {
    CONST_CHECK(kind, s_charKind);
    return s_charKind[kind];
}
uint32_t ConstCharGetKindSlayingName(uint32_t kind) {
    CONST_CHECK(kind, s_charKindSlaying);
    return s_charKindSlaying[kind];
}
uint32_t ConstCharGetMissionMedalName(uint32_t medal) {
    // Medals are counted from 1 and the table holds no row for "none", so medal 1 reads row 0.
    ASSERT_TEXT(medal != CHAR_MISSION_MEDAL_NONE, "medal != CHAR_MISSION_MEDAL_NONE");
    ASSERT_TEXT(medal - 1 < arrsize(s_charMissionMedal), "medal - 1 < arrsize(s_charMissionMedal)");
    return s_charMissionMedal[medal - 1];
}

// --- Appearance choices -----------------------------------------------------

static void ConstCheckProfession(uint32_t profession) {
    // Profession 0 has a row in the tables below only so that a profession can index them
    // directly; those rows are filler and must not be asked for.
    ASSERT_TEXT(profession, "profession");
    ASSERT_TEXT(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
}

// Row of s_appearanceCount for an appearance kind; -1 for kinds without one.
static int ConstAppearanceRow(uint32_t appearance) {
    switch (appearance) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        case 7: return 3;
        default: return -1;
    }
}

// The arguments are asserted even for a kind that has no row; such a kind then counts 0 choices
// rather than failing.
uint32_t ConstCharGetAppearanceCount(uint32_t appearance, uint32_t chapter, uint32_t profession, uint32_t sex) {
    ConstCheckProfession(profession);
    ASSERT_TEXT(chapter < CHAR_CREATION_CHAPTERS, "chapter < 3");
    ASSERT_TEXT(sex < CHAR_APPEARANCE_SEXES, "sex < CHAR_APPEARANCE_SEXES");
    int row = ConstAppearanceRow(appearance);
    return row < 0 ? 0 : s_appearanceCount[row][chapter][profession][sex];
}

// How one profession's choices of one kind spread over the chapters: the
// first chapter0 indexes are chapter 0's; the next ones take the listed
// chapter-1 choices; the rest, less `offset`, are chapter 2's while below 16.
// Professions whose rule names a whole chapter take every index unchanged
// from it.
struct ConstChoiceRule {
    uint8_t wholeChapter;   // 0: the spread above; 1 or 2: every index from that chapter
    // Also the choice number at which the chapter-1 choices begin.
    uint8_t chapter0;
    // How many entries of chapter1 count. The unused ones are 0, which is itself a real index, so
    // loops must stop here.
    uint8_t chapter1Count;
    uint8_t chapter1[5];
    // In every spread row this equals chapter0 + chapter1Count, so chapter 2's index 0 follows
    // directly on the last chapter-1 choice. Keep the sum right when changing either count.
    uint8_t offset;
};

// Kinds 1, 2 and 7, professions 0..10.
static const ConstChoiceRule s_choiceRules[3][CHAR_PROFESSIONS] = {
    {{0, 0, 0, {}, 0},
     {0, 6, 2, {0, 1}, 8},
     {0, 7, 4, {0, 1, 6, 7}, 11},
     {0, 6, 2, {2, 3}, 8},
     {0, 9, 3, {0, 1, 2}, 12},
     {0, 10, 4, {0, 1, 4, 5}, 14},
     {0, 11, 3, {0, 2, 4}, 14},
     {1, 0, 0, {}, 0},
     {1, 0, 0, {}, 0},
     {2, 0, 0, {}, 0},
     {2, 0, 0, {}, 0}},
    {{0, 0, 0, {}, 0},
     {0, 8, 2, {0, 3}, 10},
     {0, 8, 3, {0, 1, 2}, 11},
     {0, 7, 2, {1, 2}, 9},
     {0, 9, 2, {0, 4}, 11},
     {0, 10, 3, {0, 1, 3}, 13},
     {0, 9, 2, {2, 5}, 11},
     {1, 0, 0, {}, 0},
     {1, 0, 0, {}, 0},
     {2, 0, 0, {}, 0},
     {2, 0, 0, {}, 0}},
    {{0, 0, 0, {}, 0},
     {0, 4, 1, {0}, 5},
     {0, 4, 2, {0, 1}, 6},
     {0, 5, 1, {2}, 6},
     {0, 4, 2, {1, 3}, 6},
     {0, 5, 2, {0, 2}, 7},
     {0, 5, 1, {1}, 6},
     {1, 0, 0, {}, 0},
     {1, 0, 0, {}, 0},
     {2, 0, 0, {}, 0},
     {2, 0, 0, {}, 0}},
};

// The rows here are not those of ConstAppearanceRow: kind 0 has no rule, so kind 1 is row 0. Other
// kinds give -1, which must be stopped before it is used as an index.
static const ConstChoiceRule& ConstChoiceRuleGet(uint32_t appearance, uint32_t profession) {
    ConstCheckProfession(profession);
    int row = appearance == 1 ? 0 : appearance == 2 ? 1 : appearance == 7 ? 2 : -1;
    ASSERT_TEXT(row >= 0, "appearance == 1 || appearance == 2 || appearance == 7");
    return s_choiceRules[row][profession];
}

// Turns a running choice number into a chapter and the index within it. For kind 1, profession 2
// (7 choices, then {0, 1, 6, 7}, offset 11): choice 5 stays index 5 of chapter 0, choice 9 is list
// entry 9 - 7 = 2 and so index 6 of chapter 1, and choice 13 is index 2 of chapter 2. Choice 27
// would be index 16, which is past the limit, so it stays 27 in chapter 0.
void ConstCharMapChoice(uint32_t appearance, uint32_t choice, uint32_t profession, uint32_t* index,
                        uint32_t* chapter) {
    ASSERT(index && chapter);
    const ConstChoiceRule& rule = ConstChoiceRuleGet(appearance, profession);
    // This comes before the rule is applied, so a whole-chapter profession gets index 0 of its own
    // chapter, not of chapter 0.
    if (choice >= 32)
        choice = 0;
    *index   = choice;
    *chapter = 0;
    // The tests run in ascending order of choice. The empty branch keeps the values stored just
    // above: the index unchanged, in chapter 0.
    if (rule.wholeChapter) {
        *chapter = rule.wholeChapter;
    } else if (choice < rule.chapter0) {
    } else if (choice - rule.chapter0 < rule.chapter1Count) {
        *index   = rule.chapter1[choice - rule.chapter0];
        *chapter = 1;
    } else if (choice >= rule.offset && choice - rule.offset < 16) {
        *index   = choice - rule.offset;
        *chapter = 2;
    }
}

// The inverse of ConstCharMapChoice. For kind 1, profession 2, index 6 of chapter 1 is list entry
// 2 and gives 7 + 2 = 9; index 2 of chapter 2 gives 2 + 11 = 13.
uint32_t ConstCharUnmapChoice(uint32_t appearance, uint32_t index, uint32_t chapter, uint32_t profession) {
    const ConstChoiceRule& rule = ConstChoiceRuleGet(appearance, profession);
    // For a whole-chapter profession the chapter passed in is ignored, since its choice numbers
    // and indexes are the same.
    if (chapter == 0 || rule.wholeChapter)
        return index;
    if (chapter == 1) {
        for (uint32_t k = 0; k < rule.chapter1Count; ++k)
            if (rule.chapter1[k] == index)
                return rule.chapter0 + k;
        // An index that is not in the profession's list comes back unchanged, with nothing to tell
        // the caller so.
        return index;
    }
    // Every chapter other than 0 and 1 is treated as chapter 2.
    return index + rule.offset;
}

uint32_t ConstCharGetCreationCount(uint32_t profession) {
    static const uint32_t counts[CHAR_PROFESSIONS] = {0, 24, 27, 24, 28, 30, 30, 7, 7, 16, 16};
    ConstCheckProfession(profession);
    return counts[profession];
}

uint32_t ConstCharGetCreationCountAlt(uint32_t profession) {
    static const uint32_t counts[CHAR_PROFESSIONS] = {0, 22, 21, 20, 20, 18, 22, 6, 7, 8, 8};
    ConstCheckProfession(profession);
    return counts[profession];
}

uint32_t ConstCharGetCreationCountBySex(uint32_t profession, uint32_t sex) {
    static const uint32_t counts[CHAR_APPEARANCE_SEXES][CHAR_PROFESSIONS] = {
        {0, 26, 27, 28, 27, 25, 27, 8, 9, 11, 12}, {0, 29, 29, 26, 32, 29, 28, 10, 10, 13, 11}};
    ConstCheckProfession(profession);
    ASSERT_TEXT(sex <= 1, "sex <= 1");
    return counts[sex][profession];
}

// Ids 0 to 7 give 28 to 35; all higher ids share 38.
uint32_t ConstCharGetCreationId(uint32_t id) { return id <= 7 ? 28 + id : 38; }

// --- Hair, skin and colour entries ------------------------------------------

static const uint8_t* ConstColorGet(const uint8_t (*list)[5], ConstColorRange ConstColorInfo::*range, uint32_t race,
                                    uint32_t sex, uint32_t profession, uint32_t* count) {
    ASSERT(count);
    ASSERT_TEXT(race < arrsize(s_colorInfo), "race < arrsize(s_colorInfo)");
    ASSERT_TEXT(profession < arrsize(s_colorInfo[0]), "profession < arrsize(s_colorInfo[0])");
    ASSERT_TEXT(sex < CHAR_APPEARANCE_SEXES, "sex < CHAR_APPEARANCE_SEXES");
    // The member pointer picks the hair or the skin range of the row, so one function serves both.
    // The ranges do not depend on sex; the caller has already chosen the list by it, and here it
    // is only checked.
    const ConstColorRange& r = s_colorInfo[race][profession].*range;
    *count = r.count;
    // Points at the first of *count consecutive entries of 5 bytes each, inside the constant
    // table.
    return list[r.first];
}

const uint8_t* ConstColorHairGet(uint32_t race, uint32_t sex, uint32_t profession, uint32_t* count) {
    // The list is picked before ConstColorGet can assert the sex, so an out-of-range sex borrows
    // list 0 here to keep the subscript in bounds; the original value is still passed on and fails
    // the assertion.
    return ConstColorGet(s_hairColors[sex < CHAR_APPEARANCE_SEXES ? sex : 0], &ConstColorInfo::hair, race, sex,
                         profession, count);
}

const uint8_t* ConstColorSkinGet(uint32_t race, uint32_t sex, uint32_t profession, uint32_t* count) {
    return ConstColorGet(s_skinColors[sex < CHAR_APPEARANCE_SEXES ? sex : 0], &ConstColorInfo::skin, race, sex,
                         profession, count);
}

uint32_t ConstColorHairGetFlags(uint32_t color) {
    CONST_CHECK(color, s_hairFlags);
    return s_hairFlags[color];
}

uint32_t ConstColorSkinGetFlags(uint32_t color) {
    CONST_CHECK(color, s_skinFlags);
    return s_skinFlags[color];
}

// The offset that ConstColorHairGet starts from: entry k of the list it returns is entry first + k
// of the whole list for that sex.
uint32_t ConstColorHairGetFirst(uint32_t race, uint32_t profession) {
    ASSERT_TEXT(race < arrsize(s_colorInfo), "race < arrsize(s_colorInfo)");
    ASSERT_TEXT(profession < arrsize(s_colorInfo[0]), "profession < arrsize(s_colorInfo[0])");
    return s_colorInfo[race][profession].hair.first;
}

uint32_t ConstColorSkinGetFirst(uint32_t race, uint32_t profession) {
    ASSERT_TEXT(race < arrsize(s_colorInfo), "race < arrsize(s_colorInfo)");
    ASSERT_TEXT(profession < arrsize(s_colorInfo[0]), "profession < arrsize(s_colorInfo[0])");
    return s_colorInfo[race][profession].skin.first;
}

// Seven dyes of the fourteen, then the end of the list.
static const uint32_t s_creationColors[8] = {2, 3, 4, 5, 6, 9, 11, 0};

// An index past the list gives 0, the same value that ends the list, so a caller may step until it
// meets 0.
uint32_t ConstItemColorGetCreation(uint32_t index) { return index < 8 ? s_creationColors[index] : 0; }

// Counts up to the terminating 0, which gives 7. The bound of 8 ends the loop even if a list
// without a terminator is put in.
uint32_t ConstItemColorGetCreationCount() {
    uint32_t n = 0;
    while (n < 8 && s_creationColors[n])
        ++n;
    return n;
}


// Expands a 5-byte table entry into the five floats used for item, hair and skin colours alike.
// Byte 0 is signed around 128 (128 gives 0, 0 gives about -0.5); bytes 1 and 3 reach almost 4,
// with 64 as 1.0; byte 4 reaches almost 2, with 128 as 1.0.
void ConstColorDecode(const uint8_t entry[5], float out[5]) {
    ASSERT(entry && out);
    out[0] = ((float)entry[0] - 128.0f) / 255.0f;
    out[1] = entry[1] * 4.0f / 256.0f;
    // An angle in radians: 64 is a quarter turn. Dividing by 256 rather than 255 keeps byte 255
    // just short of a full turn, so it does not coincide with 0.
    out[2] = entry[2] * 2.0f * MATH_PI / 256.0f;
    out[3] = entry[3] * 4.0f / 256.0f;
    out[4] = entry[4] * 2.0f / 256.0f;
}

void ConstShapeDecode(uint32_t flags, uint32_t a, uint32_t b, float* angle, float* scaleA, float* scaleB) {
    ASSERT(angle && scaleA && scaleB);
    // Only the low byte of flags is used, read as signed; higher bits have no effect here.
    int32_t low = (int8_t)(flags & 0xFF);
    // The angle is in hundredths of a turn (0.06283186 is 2 pi / 100), and a negative value is
    // moved on by one full turn: 0xFF is -1 and becomes 99. The two scales are signed percentages
    // around 1, so 10 gives 1.10 and 0xF6, which is -10, gives 0.90.
    if (flags & 0x80)
        low += 100;
    *angle  = (float)low * 0.06283186f;
    *scaleA = 1.0f + (float)(int8_t)a * 0.01f;
    *scaleB = 1.0f + (float)(int8_t)b * 0.01f;
}

// --- Guild and team colours ---------------------------------------------------

uint32_t ConstColorPackGuild(ConstColorGuild colorGuild) {
    ASSERT_TEXT(colorGuild.colorId < COLOR_COUNT_GUILD, "colorGuild.colorId < COLOR_COUNT_GUILD");
    ASSERT_TEXT(colorGuild.brightness < COLOR_COUNT_GUILD_BRIGHTNESS,
                "colorGuild.brightness < COLOR_COUNT_GUILD_BRIGHTNESS");
    // The id takes the high four bits and the brightness the low four: id 2 with brightness 5
    // packs to 0x25, which ConstColorSplitGuild takes apart again.
    return colorGuild.colorId << 4 | colorGuild.brightness;
}

// Checks only that the value fits a byte. Whether the id names a real colour is asserted later,
// when ConstColorGetGuild packs the parts again.
ConstColorGuild ConstColorSplitGuild(uint32_t packed) {
    ASSERT_TEXT(packed < 256, "packed < 256");
    return ConstColorGuild{packed >> 4, packed & 15};
}

void ConstColorGetGuild(ConstColorGuild color, float out[5]) {
    ASSERT(out);
    // The result is dropped; the call is made for its assertions and has to precede the table
    // lookup below.
    ConstColorPackGuild(color);   // checks both parts
    const ConstGuildColorRow& row = s_guildColor[color.colorId];
    // Linear between the row's two limits: brightness 0 gives the minimum and 15 the maximum. The
    // other four channels do not change with brightness.
    out[0] = row.brightnessMin + ((float)color.brightness / 15.0f) * (row.brightnessMax - row.brightnessMin);
    for (uint32_t k = 0; k < 4; ++k)
        out[1 + k] = row.channels[k];
}

void ConstColorUnpackGuild(uint32_t packed, float out[5]) { ConstColorGetGuild(ConstColorSplitGuild(packed), out); }

// Team colours are counted from 1, so id 1 is row 0. Id 0 fails the assertion, and ids above
// COLOR_TEAM_LAST share the last row.
static uint32_t ConstTeamRow(uint32_t colorId) {
    ASSERT_TEXT(colorId, "colorId");
    return (colorId > COLOR_TEAM_LAST ? COLOR_TEAM_LAST : colorId) - 1;
}

void ConstColorGetPrimary(uint32_t* out, uint32_t colorId) {
    static const uint32_t colors[COLOR_TEAM_LAST] = {0xff0000ff, 0xffff0000, 0xffffff00, 0xff00ffff,
                                                     0xffff00ff, 0xff00ff00, 0xff606060};
    ASSERT(out);
    *out = colors[ConstTeamRow(colorId)];
}

// Read through the same row as the primary colours, the names and s_teamInfo, so all four must
// keep the same team order.
void ConstColorGetSecondary(uint32_t* out, uint32_t colorId) {
    static const uint32_t colors[COLOR_TEAM_LAST] = {0xff99ccff, 0xffff9999, 0xffffff99, 0xff99ffff,
                                                     0xffff99ff, 0xff99ff99, 0xffcccccc};
    ASSERT(out);
    *out = colors[ConstTeamRow(colorId)];
}

// The names are consecutive texts: id 1 is text 2174, id 2 is 2175.
uint32_t ConstColorGetName(uint32_t colorId) { return 2174 + ConstTeamRow(colorId); }

const float* ConstColorGetInfo(uint32_t colorId) { return s_teamInfo[ConstTeamRow(colorId)]; }

// Row 0 gives 9 and rows 1 to 7 give 2 to 8; rows past the end give 0.
uint32_t ConstColorGetDyeChoice(uint32_t row) {
    static const uint32_t order[8] = {9, 2, 3, 4, 5, 6, 7, 8};
    return row < arrsize(order) ? order[row] : 0;
}

// --- Item colours -------------------------------------------------------------

// The five quantised fields of a packed appearance value: {bits, first bit,
// min, max}; scale pairs {(max - min) / (2^bits - 1), min} built before main.
struct ConstQuantField {
    // Together the five fields fill bits 0 to 15 without a gap or overlap.
    uint32_t bits, shift;
    // The values of a raw field of all zeros and of all ones.
    float    min, max;
};
// Listed in the order of the out array, highest bits first.
static const ConstQuantField s_quantFields[5] = {
    {2, 14, -0.25f, 0.0f}, {2, 12, 0.5f, 1.25f}, {5, 7, 0.0f, 2.0f * MATH_PI}, {5, 2, 0.0f, 2.214f}, {2, 0, 1.0f, 1.3f}};
// Per field: the size of one step, then the value at raw 0.
static float s_quantScale[5][2];

// The divisor is the largest raw value, so that value lands on max. Field 1 has 2 bits: (1.25 -
// 0.5) / 3 makes a step of 0.25.
static int ConstBuildQuantScales() {
    for (uint32_t k = 0; k < 5; ++k) {
        s_quantScale[k][0] = (s_quantFields[k].max - s_quantFields[k].min) / (float)((1u << s_quantFields[k].bits) - 1);
        s_quantScale[k][1] = s_quantFields[k].min;
    }
    return 0;
}
// This initialiser is what runs the build. Until then the scales are all zero, so static
// initialisers of other source files must not unpack colours, as their order against this one is
// not fixed.
static int s_quantScalesBuilt = ConstBuildQuantScales();

// The dye flag decides how packed is read: as dye ids of four bits each, or as the 16-bit
// quantised fields, for which material is not used. Only the dye path can return false, and it
// then leaves out unwritten.
bool ConstItemColorUnpack(uint32_t packed, uint32_t flags, uint32_t material, float out[5]) {
    ASSERT(out);
    if (flags & ITEM_COLOR_FLAG_DYE)
        return ConstItemColorMix(packed, material, out);
    for (uint32_t k = 0; k < 5; ++k) {
        // With packed 0x2000, field 1 reads raw 2 and gives 0.5 + 2 * 0.25 = 1.0. Bits above 15
        // are ignored.
        uint32_t raw = (packed >> s_quantFields[k].shift) & ((1u << s_quantFields[k].bits) - 1);
        out[k]       = (float)raw * s_quantScale[k][0] + s_quantScale[k][1];
    }
    return true;
}

// Rounds halves up and clamps first, because converting a float outside 0 to 255 to a byte is
// undefined.
static uint8_t ConstRoundByte(float value) {
    float r = std::floor(value + 0.5f);
    return (uint8_t)(r < 0 ? 0 : r > 255 ? 255 : r);
}

bool ConstItemColorMix(uint32_t packed, uint32_t material, float out[5]) {
    ASSERT_TEXT(out, "shift");
    // An unknown material is replaced by material 1 instead of failing the assertion in the table
    // accessor.
    if (material >= ITEM_MATERIALS)
        material = 1;
    if (packed == ITEM_COLOR_IDENTITY) {
        LogMsg(2, "Item dye %#x: no dye", packed);
        return false;
    }
    // A value of one hex digit is a single dye, whose table entry is decoded as it stands, without
    // the adjustments made to mixes. 14 and 15 fit the digit but have no row in the 14-colour
    // table.
    if (packed <= 15) {
        if (packed >= ITEM_COLORS) {
            LogMsg(2, "Item dye %#x: not a dye colour", packed);
            return false;
        }
        ConstColorDecode(ConstItemGetColorMaterial(packed, material), out);
        return true;
    }
    uint32_t colors[4];
    uint32_t colorCount = 0;
    // Takes the dyes from the lowest digit up; 0x942 gives 2, 4 and 9. A dye that occurs twice is
    // kept twice and so weighs double in the sums below.
    for (uint32_t rest = packed; rest; rest >>= 4) {
        uint32_t group = rest & 15;
        // These digits are gaps, not dyes, so 0x20 holds just dye 2, though it still goes through
        // the mixing below.
        if (group == 0 || group == 14 || group == 15)
            continue;
        // A 32-bit value has eight digits, so the array of four has to be guarded before each
        // store.
        if (colorCount >= arrsize(colors)) {
            LogMsg(2, "Item dye %#x: more than four dyes", packed);
            return false;
        }
        colors[colorCount++] = group;
    }
    // Reached when every digit was a gap, as in 0xE0; going on would divide by zero below.
    if (!colorCount) {
        LogMsg(2, "Item dye %#x: no dye", packed);
        return false;
    }
    // Bytes 0 and 1 are averaged as plain numbers, but hue, saturation and lightness go through
    // RGB. Hue is circular: the plain mean of hues 250 and 6 would be 128, on the opposite side of
    // the circle.
    uint32_t sum0 = 0, sum1 = 0;
    uint8_t  rgb[4][3];
    for (uint32_t k = 0; k < colorCount; ++k) {
        const uint8_t* b = ConstItemGetColorMaterial(colors[k], material);
        sum0 += b[0];
        sum1 += b[1];
        // 64 stands for 1.0, as in ConstColorDecode; table values above it are capped for the
        // conversion.
        float saturation = b[3] / 64.0f;
        float channels[3];
        // Lightness is squeezed into 0.25 to 0.75, so no dye enters the average as pure black or
        // white.
        ColorHslToRgb(b[2] / 255.0f, saturation < 1.0f ? saturation : 1.0f, b[4] / 510.0f + 0.25f, channels);
        for (uint32_t c = 0; c < 3; ++c)
            rgb[k][c] = ConstRoundByte(channels[c] * 255.0f);
    }
    uint8_t mixed[3];
    ColorAverage(colorCount, rgb, mixed);
    float hue, saturation, lightness;
    ColorRgbToHsl(mixed[0] / 255.0f, mixed[1] / 255.0f, mixed[2] / 255.0f, &hue, &saturation, &lightness);
    uint8_t entry[5];
    entry[0] = (uint8_t)(sum0 / colorCount);
    // The mean is raised by 10, so 54 becomes 64, which decodes to 1.0. Sums above 255 wrap round.
    entry[1] = (uint8_t)((10 + sum1 / colorCount) % 256);
    entry[2] = ConstRoundByte(hue * 255.0f);
    // The quarter matches the factor 4 in ConstColorDecode. A saturation of 0.5 becomes 0.6 *
    // 63.75 = 38.25, stored as 38 and decoded to about 0.59.
    entry[3] = ConstRoundByte((saturation + 0.1f) * 255.0f * 0.25f);
    // A lightness of 0.5 is stored as 128 and decodes to 1.0.
    entry[4] = ConstRoundByte(lightness * 255.0f);
    ConstColorDecode(entry, out);
    return true;
}

// --- Composite models -----------------------------------------------------------

const uint32_t* ConstCompositeGetBlitComponents(uint32_t profession, uint32_t sex, uint32_t blitId,
                                                uint32_t component, uint32_t* count) {
    ASSERT_TEXT(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    ASSERT_TEXT(sex < CHAR_APPEARANCE_SEXES, "sex < CHAR_APPEARANCE_SEXES");
    ASSERT_TEXT(blitId < MODEL_NUM_TEX_BLITIDS, "blitId < MODEL_NUM_TEX_BLITIDS");
    ASSERT_TEXT(component < COMPOSITE_COMPONENTS, "component < COMPOSITE_COMPONENTS");
    ASSERT(count);
    // The ranges are running offsets: component c owns the files from ranges[c] up to, not
    // including, ranges[c + 1], so the table needs one more offset than there are components. With
    // offsets 0, 3, 5, component 1 has 2 files starting at file 3.
    const ConstCompositeBlit& blit = s_compositeBlit[profession][sex][blitId];
    *count = blit.ranges[component + 1] - blit.ranges[component];
    // A blit without a file list gives null, so callers must test the pointer as well as the
    // count.
    return blit.files ? blit.files + blit.ranges[component] : nullptr;
}

// Several types share a component (types 0, 1 and 2 all give 8), so a component does not lead back
// to one type.
uint32_t ConstCompositeGetComponent(uint32_t type) {
    static const uint32_t s_components[COMPOSITE_TYPES] = {8, 8, 8, 3, 6, 4, 5, 7, 7, 7,
                                                           0, 0, 2, 2, 6, 3, 4, 2, 5, 1};
    CONST_CHECK(type, s_components);
    return s_components[type];
}

static const uint32_t s_dims[MODEL_NUM_TEX_BLITIDS][2] = {{512, 256}, {512, 512}, {256, 128}, {0, 0}, {0, 0}, {0, 0}};

// Returns two words. Ids 3 to 5 pass the check but have the size 0 by 0, which callers must expect
// before dividing by it or allocating from it.
const uint32_t* ConstCompositeGetBlitDims(uint32_t blitId) {
    CONST_CHECK(blitId, s_dims);
    return s_dims[blitId];
}

uint32_t ConstCompositeGetBlitFormat(uint32_t blitId) {
    // Ids 3 to 5 have a format even though their size in s_dims is zero.
    static const uint32_t s_format[MODEL_NUM_TEX_BLITIDS] = {15, 19, 19, 23, 23, 23};
    CONST_CHECK(blitId, s_format);
    return s_format[blitId];
}
