// The item client's table of item types.
//
// Each of the 46 item types has a kind (0..8, or 9 for none), the text id of
// its name (100298: no text), flags and a name mask whose bits the item client
// tests when it composes item names. Type numbers come from the server: any
// number past the table reads as the empty entry (kind 9, no text).
#pragma once
#include <cstdint>

constexpr uint32_t ITEM_TYPES     = 46;
constexpr uint32_t ITEM_KIND_NONE = 9;
constexpr uint32_t ITEM_TEXT_NONE = 100298;

struct ItemType {
    uint32_t kind;
    uint32_t nameText;
    uint32_t flags;
    uint32_t mask;
};

// Never null.
const ItemType* ItemCliGetType(uint32_t type);
// The type's kind as a bit (1 << kind), 0 for kind 9.
uint32_t ItemCliGetKindBit(uint32_t type);

// --- Items and inventories (the answers the game session needs so far) ---------------

// An item's constant record as the game session reads it.
struct ItemCliData {
    uint32_t key;        // the record's first word
    uint32_t lookCode;   // its look code byte
    uint32_t dye;        // its 16-bit dye word
    uint32_t type;       // its item type byte (6: a carried bundle; 46: none)
    uint32_t flags = 0;        // 0x4 (ITEM_FLAG_COMPOSITE): the file ids are item composite ids; colour bits
    uint32_t iconFileId = 0;   // the icon's archive file
    uint32_t modelFileId = 0;  // the model's archive file (an item composite id under ITEM_FLAG_COMPOSITE)
};
enum : uint32_t {
    ITEM_FLAG_COMPOSITE = 0x4,
};
// False and a record of type 46 for an item the client does not know (every
// item, until the inventory is kept).
bool     ItemCliGetData(uint32_t item, ItemCliData* out);
uint32_t ItemCliGetQuantity(uint32_t item);
// The item in an equipment slot (0..8) of an inventory; 0 for none.
uint32_t ItemCliInventoryGetEquipped(uint32_t inventory, uint32_t slot);
// The inventory of the player's own character; 0 for none.
uint32_t ItemCliGetPlayerInventoryId();

// --- Equipment of the player's character ---------------------------------------------

constexpr uint32_t ITEM_EQUIP_SLOT_NONE = 9;
// The equipment slot (0..8) an item is worn in; ITEM_EQUIP_SLOT_NONE for an
// item the client does not know (every item, until the inventory is kept).
uint32_t ItemCliGetEquipSlot(uint32_t item);
// Whether the item may be shown on a model: false for an unknown item.
bool     ItemCliValidate(uint32_t item);
// Asks the game server to dye the item in an equipment slot (< 9) with an
// item colour (< 14): message 138. Out-of-range values send nothing.
void     ItemCliSetEquipColor(uint32_t slot, uint32_t color);

// --- Item refreshes from the game server --------------------------------------------

// The game server's answer to a dye (and any other change of an item's
// look): message 313 {u32 item id}, "the item changed, read it again". The
// item client passes it on as the interface broadcast UI_MSG_ITEM_REFRESHED
// with the item id as its parameter. An id of 0 names no item and is
// dropped with a log line.
constexpr uint32_t ITEM_MSG_REFRESH = 313;
// Where the item client's broadcasts go (the frame system's broadcast in the
// product); null: nowhere.
void     ItemCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param));
// The receive handler of message 313 (its decoded record: the code and the
// id in word slots).
uint32_t ItemCliDispatchRefresh(const void* record, void* param);

// --- Weapon sets of the player's character --------------------------------------------

// The four weapon sets the player switches between (weapon and off-hand each).
constexpr uint32_t ITEM_PLAYER_EQUIP_SETS = 4;
// Equipment class bits of the two hands (weapon 0x1, off-hand 0x2).
constexpr uint32_t ITEM_EQUIP_CLASS_HANDS = 0x3;
// The active set: 0 until the server names another.
uint32_t ItemCliGetActiveEquipSet();
// A set's two items {weapon, off-hand}, 0 for none (every set is empty until
// the inventory is kept); false and {0, 0} for a set >= 4.
bool     ItemCliGetEquipSetItems(uint32_t set, uint32_t items[2]);
// Whether the item can be equipped: false for an item the client does not
// know. Its equipment class: the bit of its slot (1 << slot), 0 when unknown.
bool     ItemCliCanEquip(uint32_t item);
uint32_t ItemCliGetEquipClass(uint32_t item);
// The server's answer to a switch request (character client message 56):
// the set becomes active and UI_MSG_EQUIP_SET_CHANGED {inventory, set} is
// broadcast; a refusal broadcasts UI_MSG_EQUIP_SET_FAILED {inventory, the
// active set}. A set >= 4 from the server is dropped with a log line and
// answered as a refusal.
struct ItemCliEquipSetMsg {
    uint32_t owner;   // the player's inventory
    uint32_t set;
};
static_assert(sizeof(ItemCliEquipSetMsg) == 8, "equip-set record");
void     ItemCliOnEquipSetChanged(uint32_t set);
void     ItemCliOnEquipSetFailed();
// Back to set 0 (a new character).
void     ItemCliResetEquipSets();

// --- Salvage ---------------------------------------------------------------------------

// The salvage requests on the game server: cancel (client message 126),
// confirm, breaking the item down into its materials (128), and end (127).
void ItemCliSalvageCancel();
void ItemCliSalvageConfirm();
void ItemCliSalvageEnd();
// --- Names ---------------------------------------------------------------------------

// Composed from the item records the game server sends; until the client keeps
// them the product answers from the development items it knows.
// The item's coded name and description (null: none) in the name flags,
// named as the item type (ITEM_TYPES: its own) and for the character value
// of the agent whose inventory holds it (0: none); false, both null, for an
// item the client does not know.
bool        ItemCliBuildName(uint32_t item, uint32_t flags, uint32_t type, uint32_t agentValue,
                             const wchar_t** name, const wchar_t** description);
// The same for a PvP item, and in the client's second name form.
bool        ItemCliBuildPvpItemName(uint32_t item, uint32_t flags, const wchar_t** name,
                                    const wchar_t** description);
bool        ItemCliBuildSecondName(uint32_t item, uint32_t flags, const wchar_t** name,
                                   const wchar_t** description);
// The coded name of an item element (< 41); null for none.
const wchar_t* ItemCliGetElementName(uint32_t element);
// The item's coded name in the name flags; null for an unknown item.
const wchar_t* ItemCliGetName(uint32_t item, uint32_t flags, uint32_t variant);
// The inventory that holds the item; 0 for none.
uint32_t    ItemCliGetInventoryId(uint32_t item);
