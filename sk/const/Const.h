// The game's constant tables and the rules computed from them: skills,
// attributes, missions and worlds, the store, items, heroes, titles, guild
// emblems, costumes, effects, manifests, weekly rotations and sealed decks.
//
// Every accessor asserts its index against its table (the assertion texts
// name the bound, e.g. "index < arrsize(s_skill)"); callers check indexes
// that come from outside before asking. The row values are data (ConstData.cpp,
// made by tools/gen-const-tables.py); the shapes, counts and rules are here.
// Pure lookups; any thread.
#pragma once
#include "base/rtl/Array.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t CONST_SKILLS              = 3422;   // also the "no skill" id
constexpr uint32_t CONST_ENERGY_STEPS        = 19;
constexpr uint32_t CONST_ATTRIBUTES          = 51;     // also "no attribute"
constexpr uint32_t CHAPTERS                  = 6;
constexpr uint32_t CONST_MISSIONS            = 877;    // also "no mission"
constexpr uint32_t CONST_WORLD_GROUPS        = 6;
constexpr uint32_t WORLDS                    = 9;
constexpr uint32_t CONST_WORLDS_WITH_MAPS    = 7;
constexpr uint32_t CONST_TITLES              = 48;
constexpr uint32_t CONST_HEROES              = 38;
constexpr uint32_t CONST_FEATS               = 13;
constexpr uint32_t CONST_STREAK_CLASSES      = 12;
constexpr uint32_t CONST_GLOWS               = 11;
constexpr uint32_t CONST_NPC_BANGS           = 8;
constexpr uint32_t CONST_EFFECTS             = 2077;
constexpr uint32_t CONST_AURAS               = 44;
constexpr uint32_t CONST_STORE_ROWS          = 100;
constexpr uint32_t ITEM_PVP_ITEM_COUNT       = 340;
constexpr uint32_t ITEM_PVP_UNLOCK_COUNT     = 390;
constexpr uint32_t ITEM_ATTRIBUTES           = 549;
constexpr uint32_t ITEM_BOOKS                = 33;
constexpr uint32_t ITEM_COLORS               = 14;
constexpr uint32_t ITEM_MATERIALS            = 50;
constexpr uint32_t ITEM_DESCRIPTIONS         = 354;
constexpr uint32_t ITEM_ELEMENTS             = 41;
constexpr uint32_t ITEM_FORMULAS             = 1498;
constexpr uint32_t MISSION_CHAPTER_COUNT     = 5;
constexpr uint32_t CHAR_PROFESSIONS          = 11;
constexpr uint32_t CHAR_PROFESSION_NONE      = 0;
constexpr uint32_t CHAR_PROFESSION_ALL       = 11;     // sealed decks of every profession
constexpr uint32_t ITEM_STARTER_TYPES        = 6;
constexpr uint32_t GUILD_SERVICES            = 15;
constexpr uint32_t CONST_TICKET_TYPES        = 32;
constexpr uint32_t CONST_OBSERVE_CATEGORIES  = 10;
constexpr uint32_t COSTUME_BODY_COUNT        = 23;
constexpr uint32_t COSTUME_HAT_COUNT         = 59;
constexpr uint32_t CONST_GUILD_EMBLEMS       = 174;
constexpr uint32_t CONST_GUILD_EMBLEMS_VALID = 172;
constexpr uint32_t CONST_GUILD_PATTERNS      = 9;
constexpr uint32_t CONST_GUILD_BACKGROUNDS   = 32;
constexpr uint32_t CONST_UNLOCKS             = 209;
constexpr uint32_t CONST_MUSIC_TRACKS        = 23;
constexpr uint32_t CONST_PROGRAM_FILE_ID     = 381135;
constexpr uint32_t CONST_NO_TEXT             = 100298;
constexpr uint32_t CONST_CREDITS             = 209;

enum : uint32_t {
    SKILLFLAG_TOUCH      = 1u << 1,
    SKILLFLAG_ELITE      = 1u << 2,
    SKILLFLAG_HALF_RANGE = 1u << 3,
    SKILLFLAG_REPEATABLE = 1u << 4,    // may stand on the bar more than once
    SKILLFLAG_LIMITED    = 1u << 19,   // at most two on one bar
};

// A skill row (40 words). Word numbers in the comments are the row's fixed
// layout, which the generated table and every reader share.
struct ConstSkillData {
    uint32_t id;              // word 0: = the row
    uint32_t word1, word2;    // word 2: the chapter
    uint32_t type;            // word 3: 4, 6, 8 and 25 have their own frames and combo marks
    uint32_t flags;           // word 4: SKILLFLAG_*
    uint32_t word5;
    uint8_t  attackKind;      // byte 24: the attack's sub-kind
    uint8_t  byte25;          // the campaign's access bit
    uint8_t  kind;            // kinds 5 and 6 exclude each other on a bar
    uint8_t  comboKind;       // byte 27: the combo link an attack provides: 1, 2, 3 (0 none)
    uint32_t weaponRequirement;  // word 7: the weapons the skill needs, one bit each (0 any)
    uint32_t targetRequirement;  // word 8: what the target must show, SKILL_TARGET_BITS (0 nothing)
    uint32_t iconFileId;      // word 9: the icon texture's file
    uint8_t  profession;
    uint8_t  classification;
    uint8_t  byte42, byte43;  // the attribute (51 none), the title (48 none)
    uint32_t linkedSkill;     // word 11: CONST_SKILLS for none
    uint8_t  energyIndex;     // byte 48: into the energy table (ConstSkillGetEnergy)
    uint8_t  healthSacrifice; // byte 49
    uint8_t  specialCost;     // byte 50: a second cost, shown with flag 0x1
    uint8_t  storeSold;       // byte 51: 1 for a skill the store sells
    uint32_t duration;        // word 13: SKILL_DURATION_UPKEEP marks an energy upkeep
    uint16_t adrenaline;      // word 14: in 25ths of a strike
    uint8_t  targetType;      // byte 58: the target rule of a use (0: no target)
    uint8_t  byte59;
    float    activationTime;  // word 15: seconds
    uint32_t effects[6];      // words 16-21: effect ids, EFFECT_NONE for none
    uint32_t castEffect;      // word 22: EFFECT_NONE for none
    uint32_t recharge;        // word 23: seconds, SKILL_RECHARGE_NEVER for never
    uint32_t animations[2];   // words 24-25
    uint32_t iconFileIdAlt;   // word 26: the icon of territories 5 and 6 (0 = the same)
    int32_t  values[6];       // words 27-32: value pairs 3, 1, 2, each at rank 0 and rank 15
    uint32_t words33[4];
    uint32_t nameText, conciseText, fullText;   // words 37-39: the name, the two description forms
};
static_assert(sizeof(ConstSkillData) == 160, "ConstSkillData");
static_assert(offsetof(ConstSkillData, kind) == 26, "skill kind byte");
static_assert(offsetof(ConstSkillData, comboKind) == 27, "skill combo byte");
static_assert(offsetof(ConstSkillData, iconFileId) == 9 * 4, "skill icon word");
static_assert(offsetof(ConstSkillData, profession) == 40, "skill profession byte");
static_assert(offsetof(ConstSkillData, linkedSkill) == 11 * 4, "skill link word");
static_assert(offsetof(ConstSkillData, storeSold) == 51, "skill store byte");
static_assert(offsetof(ConstSkillData, adrenaline) == 14 * 4, "skill adrenaline word");
static_assert(offsetof(ConstSkillData, effects) == 16 * 4, "skill effect words");
static_assert(offsetof(ConstSkillData, recharge) == 23 * 4, "skill recharge word");
static_assert(offsetof(ConstSkillData, values) == 27 * 4, "skill value words");
static_assert(offsetof(ConstSkillData, targetType) == 58, "skill target byte");
static_assert(offsetof(ConstSkillData, nameText) == 37 * 4 && offsetof(ConstSkillData, fullText) == 39 * 4,
              "skill texts");
// The value pair n (1, 2 or 3) of a row: {rank 0, rank 15}.
inline const int32_t* ConstSkillGetValuePair(const ConstSkillData* row, uint32_t pair) {
    return &row->values[2 * (pair % 3)];
}
constexpr uint32_t SKILL_DURATION_UPKEEP = 0x20000;
constexpr uint32_t SKILL_RECHARGE_NEVER  = 0x7FFFFFFF;
constexpr uint32_t SKILL_ADRENALINE_STRIKE = 25;  // adrenaline units of one strike
// Weapon-requirement masks (ConstSkillData::weaponRequirement: one bit per
// weapon, 8 bits): these two name every melee and every ranged weapon.
constexpr uint32_t SKILL_WEAPON_MELEE  = 0xB9;
constexpr uint32_t SKILL_WEAPON_RANGED = 0x46;
constexpr uint32_t SKILL_TARGET_BITS   = 0x1F;  // ConstSkillData::targetRequirement

struct ConstAttribData {
    uint32_t profession, attribute, nameText, descriptionText, primary;
};
// A credits row: its category (the chapter) and its texts, CONST_NO_TEXT
// for none: a heading, a subheading, a block of centred lines and a block of
// role and name pairs (each block one text whose lines ";" separates).
struct ConstCreditsDef {
    uint32_t category, headingText, subheadingText, linesText, pairsText;
};
struct ConstWorldMissions {
    uint32_t first, count;
};
struct ConstWorldData {
    uint32_t flags, chunkCX, chunkCY, parchmentCX, parchmentCY, tileSize, satelliteCX, satelliteCY, offsetX,
        offsetY, width, height;
};
struct ConstFileList {
    const uint32_t* files;
    uint32_t        count;
};
struct ConstStoreCategory {
    uint32_t first, last;   // store rows
};
struct ConstMusicTrack {
    uint32_t state, nameHash;
};

// Skills.
const ConstSkillData* ConstSkillGetData(uint32_t skill);
uint32_t ConstSkillGetEnergy(uint32_t step);
// low at rank 0, high at rank 15, rounded to nearest; below 0 gives 0.
uint32_t ConstSkillInterpolate(int32_t rank, int32_t low, int32_t high);
bool     ConstSkillIsKind(uint32_t kind);
// The bar slots (bit i for slot i) that placing skill into slot conflicts
// with; every id of bar must be below CONST_SKILLS.
uint32_t ConstSkillCheckBar(uint32_t skill, uint32_t slot, const uint32_t bar[8]);
// Skill ids ordered by their classification byte / by their profession byte.
const uint32_t* ConstSkillGetByClassification();
const uint32_t* ConstSkillGetByProfession();
// Steps *iterator (0 to start) to the next skill sold in the store (byte 51
// is 1) of the chapter (word 2) and profession (byte 40); 0 at the end.
uint32_t ConstSkillIterate(uint32_t chapter, uint32_t profession, uint32_t* iterator, uint32_t* skill);

// Attributes.
uint32_t ConstAttribGetProfession(uint32_t attribute);
uint32_t ConstAttribGetName(uint32_t attribute);
uint32_t ConstAttribGetDescription(uint32_t attribute);
bool     ConstAttribIsPrimary(uint32_t attribute);
// The attributes of one profession one after another from *cursor 0;
// CONST_ATTRIBUTES at the end.
uint32_t ConstAttribNext(uint32_t profession, uint32_t* cursor);

// Missions, worlds, chapters.
const uint32_t*           ConstMissionGetChapterData(uint32_t chapter);   // 5 words
const uint32_t*           ConstMissionGetClientData(uint32_t mission);    // 31 words
const ConstWorldMissions* ConstMissionGetWorldMissions(uint32_t group);
const ConstWorldData*     ConstWorldGetData(uint32_t world);
// The text id of the chapter's name.
uint32_t                  ConstChapterGetName(uint32_t chapter);
// The next credits record of a chapter (the cursor starts at 0 and moves on
// with each call); null at the end, and for a chapter without credits.
const ConstCreditsDef*    ConstCreditsEnum(uint32_t chapter, uint32_t* cursor);
// Archive file of a map chunk, parchment or satellite tile; null for
// worlds 7 and 8.
const uint32_t* ConstWorldMapGetChunkFile(uint32_t world, uint32_t x, uint32_t y);
const uint32_t* ConstWorldMapGetParchmentFile(uint32_t world, uint32_t x, uint32_t y);
const uint32_t* ConstWorldMapGetSatelliteFile(uint32_t world, uint32_t x, uint32_t y);

// Store.
const uint32_t*           ConstStoreGetItem(uint32_t row);   // 11 words; byte 4 the category
const ConstStoreCategory* ConstStoreGetCategory(uint32_t category);
uint32_t                  ConstStoreGetCategoryCount();
// Store-row rule: kind 2 maps type 2 → 3, 3 → 5, 4 → 4, 5 → 6, else 2;
// other kinds 1.
uint32_t                  ConstStoreGetRowClass(uint32_t kind, uint32_t type);

// Items.
const uint32_t* ConstItemPvpGetItem(uint32_t index);     // 9 words
const uint32_t* ConstItemPvpGetUnlock(uint32_t index);   // 10 words
// Words of those rows: the icon file id and its flags (0x4: the file id is a
// composite id; the PvP item's flags also carry the colour bits); the PvP
// item's template item (PvpItemInt.h).
enum : uint32_t {
    CONST_PVP_ITEM_ICON_FILE   = 5,
    CONST_PVP_ITEM_FLAGS       = 6,
    CONST_PVP_ITEM_TEMPLATE    = 7,
    CONST_PVP_UNLOCK_ICON_FILE = 7,
    CONST_PVP_UNLOCK_FLAGS     = 8,
};
uint32_t        ConstItemGetAttribute(uint32_t index);
const uint32_t* ConstItemGetBook(uint32_t index);        // 7 words
const uint8_t*  ConstItemGetColorMaterial(uint32_t color, uint32_t material);   // 5 bytes
const uint8_t*  ConstItemGetColor(uint32_t color);       // the colour's 50 materials
uint32_t        ConstItemGetDescription(uint32_t index);
const uint32_t* ConstItemGetElement(uint32_t index);     // 3 words
const uint32_t* ConstItemGetFormula(uint32_t index);     // 5 words
// Chapter 1..5, profession, type: {item, second value}.
const uint32_t* ConstItemGetStarterItem(uint32_t chapter, uint32_t profession, uint32_t type);

// Titles, heroes, feats, effects.
const uint32_t* ConstTitleGetClientData(uint32_t title);   // 2 words
const uint32_t* ConstHeroGetClientData(uint32_t hero);     // 6 words
const uint32_t* ConstFeatGet(uint32_t feat);               // 4 words
const uint32_t* ConstStreakClassGet(uint32_t streakClass); // 4 words
const uint32_t* ConstGlowGet(uint32_t glow);               // 2 words
const uint32_t* ConstNpcBangGet(uint32_t kind);            // 4 words
const uint32_t* ConstEffectGet(uint32_t effect);           // 4 words
uint32_t        ConstAuraGet(uint32_t aura);

// Guild.
uint32_t        ConstGuildGetEmblemCount();        // 174
uint32_t        ConstGuildGetValidEmblemCount();   // 172: the ones offered
uint32_t        ConstGuildGetPatternGroupCount();  // 9
uint32_t        ConstGuildGetPatternCount();       // 32
// Out-of-range indexes give row 0.
uint32_t        ConstGuildGetEmblem(uint32_t index);
const uint32_t* ConstGuildGetEmblemPattern(uint32_t index);   // 2 file ids
uint32_t        ConstGuildGetEmblemBackground(uint32_t index);
// The service's row {cost, ...} (3 words).
const uint32_t* ConstGuildGetServiceCost(uint32_t service);

// Observer and tournaments: text ids.
uint32_t ConstObserveGetCategoryName(uint32_t category);
// The name (text id) of an observable game's special event; 0 for an event
// without one. Named: events 1-8 (6110-6117: the festivals of the year) and
// 100-102 (6118-6120: the championship's qualifiers, finals, exhibition).
uint32_t ConstObserveGetEventName(uint32_t event);
uint32_t ConstTournamentGetTicketName(uint32_t ticketType);
// A tournament's round as a coded text (a thread buffer): the text of its
// round kind with number 1 the round count and number 2 the current round.
const wchar_t* ConstTournamentFormatRound(uint32_t roundKind, uint32_t roundCount, uint32_t currentRound);

// Manifests: kind 0, 1 or 2.
const uint32_t* ConstManifestGet(uint32_t kind, uint32_t* count);

// Costumes: the first set (counted from 1) matching key for the profession;
// 0 when none.
uint32_t ConstCostumeFindBodySet(uint32_t key, uint32_t profession);
uint32_t ConstCostumeFindHatSet(uint32_t key, uint32_t profession);
uint32_t ConstCostumeGetBodySlot(uint32_t set, uint32_t profession, uint32_t slot);
uint32_t ConstCostumeGetHat(uint32_t set, uint32_t profession);
// The set's own word: the aura its wearer shows (CONST_AURAS: none).
uint32_t ConstCostumeGetAura(bool body, uint32_t set);

// Unlock board: the row with the key (rows sorted by word 0), or null.
const uint32_t* ConstUnlockFind(uint32_t key);
// Music track 0..22 as the game server sends it.
const ConstMusicTrack* ConstMusicGetTrack(uint32_t music);

// Small rules.
bool     ConstSealedDeckIsMission(uint32_t mission);   // 796, 823..836
bool     ConstFreeSkillMission(uint32_t mission);      // 721..725
// A packed colour's default: 0 with flag bit 29, else 57400.
uint32_t ConstColorGetDefault(uint32_t flags);
// Text of a record kind (0..4; others the default text).
uint32_t ConstTextByKind(uint32_t kind);
// Texts 1..24 and 100..102 from two lists; others CONST_NO_TEXT.
uint32_t ConstTextByIndex(uint32_t index);

// Weekly rotations: week = (minutes since 2001 - 222660) / 10080.
uint32_t ConstRotationGetWeek(uint32_t minutes);
uint32_t ConstRotationGetFirst(uint32_t minutes);    // 9-week cycle
uint32_t ConstRotationGetSecond(uint32_t minutes);   // 6-week cycle
uint32_t ConstRotationGetFirstNow();
uint32_t ConstRotationGetSecondNow();

// Sealed decks (seed 0: no sealed deck). Profession 0 or above 10 fails an
// assertion in the counts.
uint32_t ConstSealedDeckMainCount(uint32_t size, uint32_t profession);
uint32_t ConstSealedDeckEliteCount(uint32_t size, uint32_t profession);
// Appends the deck's skills: one profession 1..10, 11 for all, 0 for the
// common skills only.
void     ConstSealedDeckGenerate(TArray<uint32_t>* list, uint32_t seed, uint32_t size, uint32_t profession,
                                 bool mainOnly);
// Whether the size-20 deck of the seed holds the skill (profession 0: the
// common skills).
bool     ConstSealedDeckContains(uint32_t skill, uint32_t seed, uint32_t profession, bool elite);
