// The rows of the constant tables, shared by the accessors (Const.cpp) and
// the data file (ConstData.cpp, made by tools/gen-const-tables.py).
#pragma once
#include "sk/const/Const.h"

// Declares the row types and extern arrays through which the compiled-in constant data reaches its
// lookup code; there is no data and no logic here. An index is valid only for the extent of the
// table it is used on, and the extents differ even between related tables. The data file must see
// these declarations, because a const object at namespace scope has internal linkage unless it was
// declared extern. Field order and extents are shared by the rows and their readers, so a change
// to a row type has to reach both together.
struct ConstCostumeBody {
    uint32_t key;
    uint32_t slots[CHAR_PROFESSIONS][4];   // professions 1..10 used
};
struct ConstCostumeHat {
    uint32_t key;
    uint32_t perProfession[CHAR_PROFESSIONS];
};

// One profession's sealed-deck pools.
struct ConstSealedPool {
    uint32_t        profession;
    const uint32_t* main;
    uint32_t        mainCount;
    // Entry g of groups goes with entry g of groupCounts; the pointer alone doesn't tell where a
    // group ends.
    const uint32_t* groups[2];
    uint32_t        groupCounts[2];
    const uint32_t* elite;
    uint32_t        eliteCount;
    uint32_t        fixed[2];
    uint32_t        fixedCount;   // entries of fixed (CONST_SKILLS is skipped)
    uint32_t        main20, elite20;
};
constexpr uint32_t CONST_SEALED_POOLS = 10;

// A chapter: the text ids of its name and of its group title in skill lists,
// and a word of its own.
struct ConstChapterData {
    uint32_t nameText;
    uint32_t groupText;
    uint32_t value;
};

extern const ConstSkillData     s_skill[CONST_SKILLS];
extern const ConstAttribData    s_attrib[CONST_ATTRIBUTES];
extern const uint32_t           s_missionChapterData[CHAPTERS][5];
extern const uint32_t           s_missionClientData[CONST_MISSIONS][31];
extern const ConstWorldMissions s_worldMissions[CONST_WORLD_GROUPS];
extern const ConstWorldData     s_worldData[WORLDS];
// The three file lists have an extent of their own, separate from that of s_worldData, so a world
// index needs its own check here.
extern const ConstFileList      s_worldChunkFiles[CONST_WORLDS_WITH_MAPS];
extern const ConstFileList      s_worldParchmentFiles[CONST_WORLDS_WITH_MAPS];
extern const ConstFileList      s_worldSatelliteFiles[CONST_WORLDS_WITH_MAPS];
extern const ConstChapterData   s_chapterData[CHAPTERS];
extern const uint32_t           s_titleClientData[CONST_TITLES][2];
extern const uint32_t           s_heroClientData[CONST_HEROES][6];
extern const uint32_t           s_featData[CONST_FEATS][4];
extern const uint32_t           s_streakClass[CONST_STREAK_CLASSES][4];
extern const uint32_t           s_glow[CONST_GLOWS][2];
extern const uint32_t           s_npcBang[CONST_NPC_BANGS][4];
extern const uint32_t           s_effect[CONST_EFFECTS][4];
extern const uint32_t           s_aura[CONST_AURAS];
// The three manifests differ in length, so an index or loop bound for one can't be reused for
// another.
extern const uint32_t           s_manifest0[4711];
extern const uint32_t           s_manifest1[3649];
extern const uint32_t           s_manifest2[109];
extern const uint32_t           s_store[CONST_STORE_ROWS][11];
extern const uint32_t           s_pvpItem[ITEM_PVP_ITEM_COUNT][9];
extern const uint32_t           s_pvpUnlock[ITEM_PVP_UNLOCK_COUNT][10];
extern const uint32_t           s_itemAttribute[ITEM_ATTRIBUTES];
extern const uint32_t           s_itemBook[ITEM_BOOKS][7];
// Indexed by colour, then material; the last five bytes form one colour entry.
extern const uint8_t            s_itemColor[ITEM_COLORS][ITEM_MATERIALS][5];
extern const uint32_t           s_itemDescription[ITEM_DESCRIPTIONS];
extern const uint32_t           s_itemElement[ITEM_ELEMENTS][3];
extern const uint32_t           s_itemFormula[ITEM_FORMULAS][5];
extern const uint32_t           s_starterItem[MISSION_CHAPTER_COUNT][CHAR_PROFESSIONS][ITEM_STARTER_TYPES][2];
extern const uint32_t           s_guildService[GUILD_SERVICES][3];
extern const uint32_t           s_ticketName[CONST_TICKET_TYPES];
extern const uint32_t           s_observeCategoryName[CONST_OBSERVE_CATEGORIES];
extern const ConstCostumeBody   s_costumeBody[COSTUME_BODY_COUNT];
extern const ConstCostumeHat    s_costumeHat[COSTUME_HAT_COUNT];
extern const uint32_t           s_guildEmblem[CONST_GUILD_EMBLEMS];
extern const uint32_t           s_guildPattern[CONST_GUILD_PATTERNS][2];
extern const uint32_t           s_guildBackground[CONST_GUILD_BACKGROUNDS];
extern const uint32_t           s_unlock[CONST_UNLOCKS][5];
extern const ConstMusicTrack    s_musicTrack[CONST_MUSIC_TRACKS];
// Sorted by category.
extern const ConstCreditsDef    s_credits[CONST_CREDITS];
// In the order of generation: professions 7, 5, 4, 6, 3, 1, 2, 10, 8, 9.
extern const ConstSealedPool    s_sealedPools[CONST_SEALED_POOLS];
