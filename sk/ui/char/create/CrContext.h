// The creation context: the choices of a character being created (one
// appearance word per race, sex and profession, the chapter, the sex, the
// item colours, the option flags and the name's verdict) and the requests to
// the game server that hosts the candidate character.
//
// Requests are serialised: at most one profession (102) or colour (138)
// request is unanswered at a time (the pending mark). A profession chosen
// within 50 ms of the previous choice waits and the last choice wins; a
// colour changed within 500 ms of the previous colour request waits, and the
// tick sends the lowest waiting slot. After the server created the character
// (the closing mark) nothing more is sent. Every change is broadcast to the
// creation pages as a CREATE_MSG. Game thread only.
#pragma once
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/net/cli/GcApi.h"

#include <cstdint>

constexpr uint32_t CREATE_STATES             = 6;
constexpr uint32_t CREATE_STATE_NONE         = 6;
constexpr uint32_t CR_RACES                  = 3;
constexpr uint32_t CR_SEXES                  = 2;
constexpr uint32_t CR_PROFESSIONS            = 11;  // index 0 is filled but never current
constexpr uint32_t CR_PROFESSION_NONE        = 11;
constexpr uint32_t EQUIPMENT_SLOTS           = 9;
constexpr uint32_t ITEM_EQUIP_SLOTS          = 9;  // also "no item-client slot"
constexpr uint32_t CR_PROFESSION_DEBOUNCE_MS = 50;
constexpr uint32_t CR_COLOR_INTERVAL_MS      = 500;

// Appearance slots of the packed word.
enum : uint32_t {
    APPEARANCE_FACE       = 0,
    APPEARANCE_HAIR_COLOR = 1,
    APPEARANCE_HAIR_STYLE = 2,
    APPEARANCE_PROFESSION = 3,
    APPEARANCE_RACE       = 4,
    APPEARANCE_BODY_SCALE = 5,
    APPEARANCE_SEX        = 6,
    APPEARANCE_SKIN_COLOR = 7,
};

// Broadcasts of the context to the creation pages.
enum : uint32_t {
    CREATE_MSG_APPEARANCE_CHANGED = 0x20000000,  // appearance slot
    CREATE_MSG_SEX_CHANGED        = 0x20000001,
    CREATE_MSG_CHAPTER_CHANGED    = 0x20000002,  // chapter
    CREATE_MSG_CAN_CREATE_CHANGED = 0x20000003,
    CREATE_MSG_EQUIPMENT_CHANGED  = 0x20000004,  // equipment slot
    CREATE_MSG_FLAGS_CHANGED      = 0x20000005,
    CREATE_MSG_PROFESSION_CHANGED = 0x20000006,
    CREATE_MSG_STATE_CHANGED      = 0x20000008,
};

// Option flags.
enum : uint32_t {
    CR_FLAG_SHOW_HEAD = 0x1,
    CR_FLAG_PVP       = 0x2,
};

// What the context sends and reads outside itself; the default is the game
// server, the item client and the game clock.
struct CrContextNet {
    void (*sendProfession)(uint32_t chapter, uint32_t profession);  // 102
    void (*sendColor)(uint32_t itemSlot, uint32_t color);           // 138
    uint32_t (*nowMs)();
    uint32_t (*equippedItem)(uint32_t itemSlot);                            // 0 none
    uint32_t (*itemSlotOf)(uint32_t itemId);                                // ITEM_EQUIP_SLOTS: none
    void (*createCharacter)(const wchar_t* name, const uint32_t words[2]);  // 145
    void (*playCharacter)(const wchar_t* name);                             // the login server's play request
    uint32_t (*getCharacter)(uint32_t index, GcApiCharacter* out);          // the account's list; 0 past the end
    uint32_t (*playerAgent)();                                              // the player's own agent, 0 none
};
// The hooks in use.
const CrContextNet& CrNet();
// Test seam: null restores the default.
void CrContextSetNetForTest(const CrContextNet* net);

struct CrColorRecord {
    uint32_t color;
    uint32_t flags;  // bit 0: changed since last sent
};

struct CCrContext {
    uint32_t      words[CR_RACES][CR_SEXES][CR_PROFESSIONS];
    uint32_t      nameValid;
    uint32_t      closing;
    uint32_t      netRequestPending;
    uint32_t      flags;
    uint32_t      race;
    uint32_t      pregameFrame;
    uint32_t      sex;
    uint32_t      state;
    uint32_t      items[EQUIPMENT_SLOTS];
    CrColorRecord colors[EQUIPMENT_SLOTS];
    uint32_t      slotsRequested, slotsOutstanding, slotsWaiting;
    uint32_t      lastColorMs;
    uint32_t      chapter;
    uint32_t      profession;
    uint32_t      lastProfessionMs;
    uint32_t      professionWaiting;
};

// Lifecycle. Create: a random sex and appearance words, chapter 0,
// profession 1, every slot one random creation colour, state none.
CCrContext* CrContextCreate(uint32_t pregameFrame);
void        CrContextDestroy(CCrContext* context);
void        CrContextSetPvp(CCrContext* context, bool pvp);

// The item-client slot of an equipment slot (ITEM_EQUIP_SLOTS: none).
uint32_t CrEquipmentItemSlot(uint32_t slot);
// The equipment slot of an item-client slot (EQUIPMENT_SLOTS: none).
uint32_t CrEquipmentSlotOfItemSlot(uint32_t itemSlot);

// Choices.
void CrContextSetState(CCrContext* context, uint32_t state);
void CrContextSetChapter(CCrContext* context, uint32_t chapter);
void CrContextRequestProfession(CCrContext* context, uint32_t profession);
void CrContextSetSex(CCrContext* context, uint32_t sex);
void CrContextSetAppearance(CCrContext* context, uint32_t slot, uint32_t index);
// Stores a slot value directly (body scale: -8..7 as given).
void CrContextSetAppearanceValue(CCrContext* context, uint32_t slot, uint32_t value);
void CrContextSetItemColor(CCrContext* context, uint32_t slot, uint32_t color);
void CrContextSetFlags(CCrContext* context, uint32_t flags);
void CrContextClearFlags(CCrContext* context, uint32_t flags);
void CrContextSetNameValid(CCrContext* context, bool valid);
void CrContextSetClosing(CCrContext* context);
bool CrContextCanCreate(const CCrContext* context);

// Server answers and the tick.
void CrContextApplyProfession(CCrContext* context, uint32_t profession);
void CrContextItemAdded(CCrContext* context, uint32_t itemId);
void CrContextItemRemoved(CCrContext* context, uint32_t itemId);
void CrContextTick(CCrContext* context);

// Getters.
uint32_t CrContextGetWord(const CCrContext* context);
uint32_t CrContextGetWordOf(const CCrContext* context, uint32_t sex, uint32_t profession);
uint32_t CrContextGetAppearance(const CCrContext* context, uint32_t slot);
uint32_t CrContextGetItem(const CCrContext* context, uint32_t slot);
uint32_t CrContextGetColor(const CCrContext* context, uint32_t slot);
bool     CrContextIsSlotBusy(const CCrContext* context, uint32_t slot);  // waiting or outstanding

// Appearance choices (count and the stored value of a picker index).
uint32_t CrAppearanceChoiceCount(uint32_t race, uint32_t sex, uint32_t profession, uint32_t slot);
uint32_t CrAppearanceValueFromIndex(uint32_t slot, uint32_t index, uint32_t race, uint32_t sex, uint32_t profession);
uint32_t CrAppearanceIndexFromValue(uint32_t slot, uint32_t value, uint32_t race, uint32_t sex, uint32_t profession);
uint32_t CrRandomAppearance(uint32_t race, uint32_t profession, uint32_t sex);

// The word with one slot replaced.
uint32_t CrWordSet(uint32_t word, uint32_t slot, uint32_t value);

// The picker's key step (codes 28 down, 29 left, 30 right, 31 up) from value
// index l among count choices; count 0 answers l.
uint32_t CrPickerKeyStep(uint32_t key, uint32_t l, uint32_t count);

// The new "SlotOrder": the old order with (slot + 1) inserted at the
// position of the first sorted name greater than name (the end when none).
// names: the account's listed characters sorted by name. out: n + 1 units.
void CrSlotOrderInsert(const wchar_t* oldOrder, const wchar_t* const* sortedNames, uint32_t n, const wchar_t* name,
                       uint32_t slot, wchar_t* out, uint32_t outChars);
