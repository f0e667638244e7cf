// Character, colour and appearance constants: profession and condition
// texts, appearance choices per chapter, hair, skin, guild, team and item
// dye colours, packed appearance values and the composite model's lists.
//
// Accessors assert their indexes with the bound in the text; packed item
// dye values may come from the server, so ConstItemColorMix answers a bad
// one with false and a log line instead. Colour records are five floats
// (the decoded form of a 5-byte colour entry). Pure lookups; any thread.
#pragma once
#include "engine/model/Model.h"
#include "sk/const/Const.h"

#include <cstdint>

constexpr uint32_t CHAR_APPEARANCE_SEXES        = 2;
constexpr uint32_t CHAR_APPEARANCES             = 8;
constexpr uint32_t CHAR_CREATION_CHAPTERS       = 3;
constexpr uint32_t CHAR_RACES                   = 4;
constexpr uint32_t CHAR_CONDITIONS              = 9;
constexpr uint32_t CHAR_DAMAGE_TYPES            = 14;
constexpr uint32_t CHAR_FACTIONS                = 4;
constexpr uint32_t CHAR_KINDS                   = 12;
constexpr uint32_t CHAR_MISSION_MEDAL_NONE      = 0;
constexpr uint32_t CHAR_MISSION_MEDALS          = 3;
constexpr uint32_t CHAR_HAIR_COLORS             = 243;
constexpr uint32_t CHAR_SKIN_COLORS             = 161;
constexpr uint32_t COLOR_COUNT_GUILD            = 16;
constexpr uint32_t COLOR_COUNT_GUILD_BRIGHTNESS = 16;
constexpr uint32_t COLOR_TEAM_LAST              = 7;
constexpr uint32_t ITEM_COLOR_IDENTITY          = 0;
constexpr uint32_t ITEM_COLOR_FLAG_DYE          = 0x20000000;
constexpr uint32_t COMPOSITE_TYPES              = 20;
constexpr uint32_t COMPOSITE_COMPONENTS         = 8;

// Text ids by index.
uint32_t ConstCharGetProfessionName(uint32_t profession);
// The other form of the name, which labels the profession's card in
// character creation.
uint32_t ConstCharGetProfessionCardText(uint32_t profession);
uint32_t ConstCharGetProfessionAbbrev(uint32_t profession);
// The chapter that introduced the profession.
uint32_t ConstCharGetProfessionChapter(uint32_t profession);
uint32_t ConstCharGetConditionName(uint32_t condition);
uint32_t ConstCharGetDamageName(uint32_t damage);
uint32_t ConstCharGetDamageDescription(uint32_t damage);
uint32_t ConstCharGetFactionName(uint32_t faction);
uint32_t ConstCharGetKindName(uint32_t kind);
uint32_t ConstCharGetKindSlayingName(uint32_t kind);
// Medals 1 to 3.
uint32_t ConstCharGetMissionMedalName(uint32_t medal);

// Appearance choices of kinds 0, 1, 2 and 7 (other kinds give 0).
uint32_t ConstCharGetAppearanceCount(uint32_t appearance, uint32_t chapter, uint32_t profession, uint32_t sex);
// A creation-screen choice of kind 1, 2 or 7 as {index within a chapter,
// source chapter 0..2}; inverse: back to the combined index. An index beyond
// the profession's last range comes back unchanged in chapter 0.
void     ConstCharMapChoice(uint32_t appearance, uint32_t choice, uint32_t profession, uint32_t* index,
                            uint32_t* chapter);
uint32_t ConstCharUnmapChoice(uint32_t appearance, uint32_t index, uint32_t chapter, uint32_t profession);
// Counts of the creation screen per profession 1..10 (and sex).
uint32_t ConstCharGetCreationCount(uint32_t profession);
uint32_t ConstCharGetCreationCountAlt(uint32_t profession);
uint32_t ConstCharGetCreationCountBySex(uint32_t profession, uint32_t sex);
// Ids 0..7 give 28..35, others 38.
uint32_t ConstCharGetCreationId(uint32_t id);

// Hair and skin: the first 5-byte colour entry of the race and profession in
// the sex's list, and the number of entries.
const uint8_t* ConstColorHairGet(uint32_t race, uint32_t sex, uint32_t profession, uint32_t* count);
const uint8_t* ConstColorSkinGet(uint32_t race, uint32_t sex, uint32_t profession, uint32_t* count);
uint32_t       ConstColorHairGetFlags(uint32_t color);
uint32_t       ConstColorSkinGetFlags(uint32_t color);
// The position of the race and profession's first entry in the flat hair or
// skin table (the index ConstColorHairGetFlags and ConstColorSkinGetFlags take).
uint32_t       ConstColorHairGetFirst(uint32_t race, uint32_t profession);
uint32_t       ConstColorSkinGetFirst(uint32_t race, uint32_t profession);
// The item colours offered at character creation: index < 8 -> colour (< 14),
// 0 past the end of the list.
uint32_t       ConstItemColorGetCreation(uint32_t index);
uint32_t       ConstItemColorGetCreationCount();
// A 5-byte colour entry as five floats.
void           ConstColorDecode(const uint8_t entry[5], float out[5]);
// A shape triple as an angle and two scales.
void           ConstShapeDecode(uint32_t flags, uint32_t a, uint32_t b, float* angle, float* scaleA, float* scaleB);

// Guild colours: packed = colorId << 4 | brightness.
struct ConstColorGuild {
    uint32_t colorId, brightness;
};
uint32_t        ConstColorPackGuild(ConstColorGuild colorGuild);
ConstColorGuild ConstColorSplitGuild(uint32_t packed);
void            ConstColorGetGuild(ConstColorGuild color, float out[5]);
void            ConstColorUnpackGuild(uint32_t packed, float out[5]);

// Team colours 1..7 (0 fails the assertion "colorId"; above 7 counts as 7).
void         ConstColorGetPrimary(uint32_t* out, uint32_t colorId);
void         ConstColorGetSecondary(uint32_t* out, uint32_t colorId);
uint32_t     ConstColorGetName(uint32_t colorId);
const float* ConstColorGetInfo(uint32_t colorId);
// The creation screen's dye order: row 0..7, 0 (none) beyond.
uint32_t     ConstColorGetDyeChoice(uint32_t row);

// Item colours: with ITEM_COLOR_FLAG_DYE the packed value holds dyes
// (ConstItemColorMix); otherwise five quantised fields. false (and a log
// line) when a dye value gives no colour.
bool ConstItemColorUnpack(uint32_t packed, uint32_t flags, uint32_t material, float out[5]);
// Up to four dye colours 1..13 in the 4-bit groups of packed (groups 0, 14
// and 15 skipped); a value of 1..13 is one dye taken from the table as it
// stands, a larger one is mixed. Materials above 49 count as 1. false (and a
// log line) for 0, for more than four dyes, for no dye at all and for a lone
// 14 or 15.
bool ConstItemColorMix(uint32_t packed, uint32_t material, float out[5]);

// Composite models.
const uint32_t* ConstCompositeGetBlitComponents(uint32_t profession, uint32_t sex, uint32_t blitId,
                                                uint32_t component, uint32_t* count);
uint32_t        ConstCompositeGetComponent(uint32_t type);
// {width, height}; 0, 0 for the unused blit ids.
const uint32_t* ConstCompositeGetBlitDims(uint32_t blitId);
uint32_t        ConstCompositeGetBlitFormat(uint32_t blitId);
