// The records of the character client that its readers see: character
// data blocks, player and monster records, challenges, markers, titles,
// heroes, pets, professions, attribute entries, buffs and hot keys.
#pragma once
#include "base/rtl/Array.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharPool.h"

#include <cstdint>
#include <limits>

constexpr uint32_t CHAR_CLASS_BASE_MASK     = 0xF0000000;
constexpr uint32_t CHAR_CLASS_MONSTER_BASE  = 0x20000000;
constexpr uint32_t CHAR_CLASS_PLAYER_BASE   = 0x30000000;
constexpr uint32_t CHAR_STATUS_DEAD         = 0x10;
constexpr uint32_t CHAR_CLIENT_FLAG_SYNTH   = 2;
constexpr uint32_t CHAR_STATS               = 15;
constexpr uint32_t CHAR_STATS_VIS           = 8;
constexpr uint32_t CHAR_ATTRIBS             = 51;
constexpr uint32_t CHAR_SKILL_HOTKEYS       = 8;
constexpr uint32_t CHAR_AI_MODES            = 3;
constexpr uint32_t CHAR_EQUIPMENT_SLOTS     = 9;
constexpr uint32_t CHAR_CHALLENGE_FLAG_DESC_FILLED = 1;
// Challenge flags the quest log reads: the name wrapped in a marker text, a
// guide, abandoning refused, the mission's group (no abandon button), the
// primary group, the area group of its own header.
constexpr uint32_t CHAR_QUEST_FLAG_MARKED     = 0x02;
constexpr uint32_t CHAR_QUEST_FLAG_GUIDE      = 0x04;
constexpr uint32_t CHAR_QUEST_FLAG_NO_ABANDON = 0x08;
constexpr uint32_t CHAR_QUEST_FLAG_MISSION    = 0x10;
constexpr uint32_t CHAR_QUEST_FLAG_PRIMARY    = 0x20;
constexpr uint32_t CHAR_QUEST_FLAG_AREA       = 0x40;
constexpr uint32_t MISSION_MAP_OUTPOST      = 0;
constexpr uint32_t MISSION_MAP_GAME         = 1;
constexpr uint32_t CHAR_MISSION_NONE        = 877;
constexpr uint32_t CHAR_PROFESSION_UNKNOWN  = 11;
constexpr uint32_t CHAR_WEAPON_NONE         = 46;
constexpr uint32_t CHAR_ITEM_TYPE_BUNDLE    = 6;
constexpr float    CHAR_TURN_RATE           = 2.0943952f;   // 120 degrees per second

inline float CharInf() { return std::numeric_limits<float>::infinity(); }

namespace CharClient {

// An owned wide string; a text never set reads as the empty string.
class CText {
public:
    CText() = default;
    CText(const CText& other) { Set(other.m_text); }
    CText& operator=(const CText& other) {
        if (this != &other)
            Set(other.m_text);
        return *this;
    }
    ~CText() { Free(); }
    void           Set(const wchar_t* text);
    void           Free();
    bool           IsSet() const { return m_text != nullptr; }
    const wchar_t* Get() const { return m_text ? m_text : L""; }
    const wchar_t* Raw() const { return m_text; }

private:
    wchar_t* m_text = nullptr;
};

// A character's data block. A monster's comes whole with its record (86). A
// player's record (89: appearance, a byte, two words, the name) is read as
// the appearance, the level, word0 and classFlags; the primary profession is
// the appearance's (slot 3) and the other words stay 0. A player's word0 is
// its guild: the guild client's guild index in the low 16 bits (0 for none),
// the high bits carried as received. The agent view is told the guild
// whenever the record is bound to an agent.
struct CharacterData {
    uint32_t word0, word1, flags, appearance, classFlags, professionPrimary, professionSecondary, level;
};
static_assert(sizeof(CharacterData) == 32, "character data block");

struct MonsterRecord {
    CharacterData    data{};
    CText            name;
    TArray<uint32_t> composites;
};

struct PlayerGroup {
    uint32_t         groupSetter = 0;
    uint32_t         groupValue = 0;
    TArray<uint32_t> followers;
};

struct PlayerRecord {
    uint32_t      agent = 0;
    CharacterData data{};
    CText         encodedName;
    CText         name;
    uint32_t      leader = 0;
    uint32_t      playerValue = 0;
    PlayerGroup   group;
};

struct AgentOverride {
    uint32_t scale = 0;
    uint32_t sourceValue[5] = {};
    uint32_t sourceValue2[5] = {};
    uint32_t level = 0;
    uint32_t flags = 0;
    CText    name;
};

struct ValuePool {
    CharPool pool[3];
    uint32_t flags;
};

struct DisplayRecord {
    uint32_t agent, team, charId;
};

struct AcctNameData {
    CText    name;
    uint32_t values[6];
};

struct Challenge {
    uint32_t id = 0;
    uint32_t flags = 0;
    CText    name, text, text3;
    uint32_t value = 0;
    Point    point{CharInf(), CharInf(), 0, 0};
    uint32_t mission = CHAR_MISSION_NONE;
    CText    description, description2;
};

// A map marker (141 {id, x, y, valueA (u8), valueB, valueC, coded text}):
// valueA its flags (CHAR_MARKER_FLAG_*), valueB the colour id its icon is
// tinted with (0: as drawn), valueC the archive file id of its icon.
constexpr uint32_t CHAR_MARKER_FLAG_UNREVEALED = 0x1;   // shown where the map is not revealed
constexpr uint32_t CHAR_MARKER_FLAG_COMPASS    = 0x2;   // shown on the compass
struct Marker {
    uint32_t id = 0;
    Point    point{};
    uint32_t valueA = 0, valueB = 0, valueC = 0, reserved = 0;
    CText    text;
};

struct Title {
    uint32_t words[8] = {};   // word 1 is the value
    CText    name, name2;
};

struct TitleTier {
    uint32_t flags = 0;
    uint32_t rank = 0;
    CText    name;
};

struct ValueText {
    uint32_t value = 0;
    CText    text;
};

struct KeyedText {
    uint32_t key = 0;
    CText    text;
    uint32_t value = 0;
};

struct AgentValue {
    uint32_t agent, value;
};

struct Quad {
    uint32_t words[8];
};

struct Stat {
    uint32_t pending, current;
};

// --- Attributes ---------------------------------------------------------------------

struct AttribEntry {
    uint32_t attrib;
    int32_t  baseValue;
    int32_t  value;
    int32_t  rankCost;
    int32_t  nextRankCost;
};
struct AttribMod {
    uint32_t sequence, attrib;
    int32_t  valueDelta, pointsDelta;
};
struct AttribState {
    uint32_t          agent = 0;
    AttribEntry       attrib[CHAR_ATTRIBS] = {};
    TArray<AttribMod> mods;
    TArray<uint32_t>  freeSequences;
    uint32_t          nextSequence = 0;
    TArray<uint32_t>  attribList;
    int32_t           attribPointsAvail = 0;
    int32_t           attribPointsTotal = 0;
};

// --- Buffs ------------------------------------------------------------------------

struct BuffSource {
    uint32_t skill, value, buffId, targetAgent;
};
struct BuffTarget {
    uint32_t skill, value, buffId, sourceAgent;
    float    duration;
    uint32_t startMs;
};
struct BuffState {
    uint32_t           agent = 0;
    TArray<BuffSource> sources;
    TArray<BuffTarget> targets;
};
// The records of UI_MSG_BUFF_TARGET_ADDED and UI_MSG_BUFF_SOURCE_ADDED: the
// agent and its new entry, valid during the broadcast. UI_MSG_BUFF_TARGET_REMOVED
// carries the buff id itself as its parameter, UI_MSG_BUFF_SOURCE_REMOVED
// {agent, buff id}.
struct BuffTargetAddedMsg {
    uint32_t          agent;
    const BuffTarget* record;
};
struct BuffSourceAddedMsg {
    uint32_t          agent;
    const BuffSource* record;
};

// --- Heroes, pets, professions, morale ----------------------------------------------

struct HeroData {
    uint32_t hero;
    uint32_t agent;
    uint32_t level;
    uint32_t values[5];
    uint32_t flags;   // bit 0 disabled
    uint32_t hasLook;
    uint32_t lookItems[5];
    uint32_t lookDyes[5];
    wchar_t  name[20];
};
struct HeroActive {
    uint32_t hero;
    uint32_t agent;
    uint32_t inventoryId;
    uint32_t aiMode;
    Point    commandPoint;
    uint32_t extra;
};
struct PetData {
    uint32_t agent = 0;
    uint32_t owner = 0;
    CText    name;
    uint32_t value1 = 0, value2 = 0, aiMode = 0, extra = 0;
};
struct Profession {
    uint32_t agent, primary, secondary, secondaryBits, pvpFlag;
};
struct Morale {
    uint32_t agent, morale;
};

// --- Skill bars ----------------------------------------------------------------------

struct HotKey {
    uint32_t adrenaline;
    uint32_t adrenalineShown;
    uint32_t rechargeEndMs;   // 0 ready, 0xFFFFFFFF disabled
    uint32_t skill;
    uint32_t copy;
};
struct PendingKey {
    uint32_t key, refCount;
};
struct HotKeyState {
    uint32_t           agent = 0;
    HotKey             hotKey[CHAR_SKILL_HOTKEYS] = {};
    uint32_t           flagBits = 0;
    TArray<PendingKey> pending;
    uint32_t           activeHotKey = CHAR_SKILL_HOTKEYS;
};
struct SkillCopies {
    uint32_t skill, copies;
};

// --- Costumes ---------------------------------------------------------------------------

// A character agent's costume: the body's appearance word, five pieces (low
// 16 bits the piece, high 16 bits its variant; 0: not worn) with their dyes,
// and the profession the pieces were chosen for. Piece 2 is the hat.
constexpr uint32_t CHAR_COSTUME_PIECES = 5;
struct Costume {
    uint32_t appearance;
    uint32_t pieces[CHAR_COSTUME_PIECES];
    uint32_t dyes[CHAR_COSTUME_PIECES];
    uint32_t profession;
};
struct CostumeEntry {
    uint32_t agent;
    Costume  costume;
};

}  // namespace CharClient
