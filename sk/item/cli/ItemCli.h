// The item client: the item type table, the inventories the game server
// keeps the client informed of (their bags, items, equipment and gold), the
// item names, and the item requests on the game server.
//
// Each of the 46 item types has a kind (0..8, or 9 for none), the text id of
// its name (100298: no text), flags and a name mask whose bits the item client
// tests when it composes item names. Type numbers come from the server: any
// number past the table reads as the empty entry (kind 9, no text).
#pragma once
#include "engine/text/Text.h"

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
    uint32_t value = 0;        // the base value in gold (row 353; 0 until it came)
};
enum : uint32_t {
    ITEM_FLAG_COMPOSITE = 0x4,
    ITEM_FLAG_STACKABLE = 0x80000,   // the item stacks (up to 250)
};
// False and a record of type 46 for an item the client does not know.
bool     ItemCliGetData(uint32_t item, ItemCliData* out);
// The item's quantity (1 for a single item); 0 for an unknown item.
uint32_t ItemCliGetQuantity(uint32_t item);
// The item in an equipment slot (0..8) of an inventory; 0 for none. The
// second form also answers whether the item is shown on the model.
uint32_t ItemCliInventoryGetEquipped(uint32_t inventory, uint32_t slot);
uint32_t ItemCliInventoryGetEquipped(uint32_t inventory, uint32_t slot, bool* shown);
// The inventory of the player's own character; 0 for none.
uint32_t ItemCliGetPlayerInventoryId();

// --- Equipment of the player's character ---------------------------------------------

constexpr uint32_t ITEM_EQUIP_SLOT_NONE = 9;
// The equipment slot (0..8) an item is worn in; ITEM_EQUIP_SLOT_NONE for an
// item that is not worn or that the client does not know.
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
// A set's two items {weapon, off-hand}, 0 for none: the active set holds what
// the player's hands wear, the others are empty; false and {0, 0} for a set
// >= 4.
bool     ItemCliGetEquipSetItems(uint32_t set, uint32_t items[2]);
// Whether the item can be equipped: a known item whose type is worn in an
// equipment slot and that does not wait in the auxiliary bag. Its equipment
// class: the bit of its type's slot (1 << slot), 0 when unknown or not worn.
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

// Composed from the rows the game server sends: the item's own name (row
// 317), else its type's name text; the description from its detail row.
// The item's coded name and description (null: none) in the name flags,
// named as the item type (ITEM_TYPES: its own) and for the character value
// of the agent whose inventory holds it (0: none); false, both null, for an
// item the client does not know.
bool        ItemCliBuildName(uint32_t item, uint32_t flags, uint32_t type, uint32_t agentValue,
                             const wchar_t** name, const wchar_t** description);
// The same for a PvP item row (ConstItemPvpGetItem; the index, not an
// item id): the name of the row's item type, no description; false (both
// null) for row 0, a row past the table, one not marked valid or one whose
// type has no name. Then the client's second name form.
bool        ItemCliBuildPvpItemName(uint32_t item, uint32_t flags, const wchar_t** name,
                                    const wchar_t** description);
bool        ItemCliBuildSecondName(uint32_t item, uint32_t flags, const wchar_t** name,
                                   const wchar_t** description);
// The item's coded description (null: none), and the name and description
// together (false, both null, for an unknown item).
const wchar_t* ItemCliGetDescription(uint32_t item, uint32_t flags, uint32_t variant);
bool        ItemCliGetNameEx(uint32_t item, uint32_t flags, uint32_t context, const wchar_t** name,
                             const wchar_t** description);
// The coded name of an item element (< 41); null for none.
const wchar_t* ItemCliGetElementName(uint32_t element);
// The item's coded name in the name flags; null for an unknown item. The
// second form is the name in the default flags.
const wchar_t* ItemCliGetName(uint32_t item, uint32_t flags, uint32_t variant);
CodedString    ItemCliGetName(uint32_t item);
// The inventory that holds the item; 0 for none.
uint32_t    ItemCliGetInventoryId(uint32_t item);

// --- Bags and inventories ------------------------------------------------------------

// An inventory has 21 bag slots: 0..4 the carried bags (4 the equipment
// pack), 5 the material storage (its slot index is the material element), 6
// the auxiliary bag of items waiting to be accepted, 7..20 the panes of the
// account storage. ITEM_BAG_SLOT_NONE (21) names no bag slot.
constexpr uint32_t ITEM_BAG_SLOTS             = 21;
constexpr uint32_t ITEM_BAG_SLOT_NONE         = 21;
constexpr uint32_t ITEM_BAG_CARRIED           = 5;
constexpr uint32_t ITEM_BAG_SLOT_PACK         = 4;
constexpr uint32_t ITEM_BAG_SLOT_MATERIALS    = 5;
constexpr uint32_t ITEM_BAG_SLOT_AUXILIARY    = 6;
constexpr uint32_t ITEM_BAG_SLOT_STORAGE      = 7;
// The most slots a bag has; a bag the server announces larger is dropped.
constexpr uint32_t ITEM_BAG_SIZE_MAX          = 64;
// A move's target slot "any free slot of the bag".
constexpr uint32_t ITEM_SLOT_ANY              = 255;
// Material elements are 0..40; 41 names none.
constexpr uint32_t ITEM_ELEMENT_NONE          = 41;
// The inventories the client keeps at once (the player's and its heroes').
constexpr uint32_t ITEM_INVENTORIES_MAX       = 16;
// The items the client keeps at once; a record past it is dropped.
constexpr uint32_t ITEM_RECORDS_MAX           = 4096;
// The gold limits of a character and of the account storage.
constexpr uint32_t ITEM_GOLD_CHARACTER_MAX    = 100000;
constexpr uint32_t ITEM_GOLD_STORAGE_MAX      = 1000000;
// Bag types (the bag row's type byte).
enum : uint32_t {
    ITEM_BAG_TYPE_CARRIED   = 1,
    ITEM_BAG_TYPE_PACK      = 2,
    ITEM_BAG_TYPE_MATERIALS = 3,
    ITEM_BAG_TYPE_STORAGE   = 4,
    ITEM_BAG_TYPE_AUXILIARY = 5,
};
// The item type of bags.
constexpr uint32_t ITEM_TYPE_BAG = 3;

// Whether a bag slot is one of the five carried slots 0..4.
bool     ItemCliIsBagSlotCarried(uint32_t bagSlot);
// The id of the bag in a bag slot of the player's inventory; 0 when the slot
// is empty or out of range (-1 and 21 included).
uint32_t ItemCliGetBagId(uint32_t bagSlot);
// The bag item in a bag slot of the player's inventory (0: none, or a bag
// that is not an item, such as the material storage).
uint32_t ItemCliInventoryGetBagItem(uint32_t bagSlot);
// The number of slots of that bag (0: none) and of items in it.
uint32_t ItemCliInventoryGetBagSize(uint32_t bagSlot);
uint32_t ItemCliInventoryGetBagItemCount(uint32_t bagSlot);
// The item ids of that bag, one per slot (0 for an empty slot), into out
// (room for ITEM_BAG_SIZE_MAX); the bag's size, 0 for none.
uint32_t ItemCliInventoryGetBagContents(uint32_t bagSlot, uint32_t out[ITEM_BAG_SIZE_MAX]);
// For a bag item: the bag slot the bag occupies in the player's inventory
// (ITEM_BAG_SLOT_NONE: none) and whether it holds items. False for an item
// that is no bag in use.
bool     ItemCliGetBagOfItem(uint32_t bagItem, uint32_t* bagSlot, bool* hasContents);
// Where an item lies: its inventory, bag slot and slot index. False (and
// ITEM_BAG_SLOT_NONE) for an item in no bag (an equipped one included).
bool     ItemCliGetItemPlace(uint32_t item, uint32_t* inventory, uint32_t* bagSlot, uint32_t* slot);
// Whether the item lies in an inventory (in a bag or worn).
bool     ItemCliIsInInventory(uint32_t item);
// The number of storage panes (bags of type 4) of the player's inventory.
uint32_t ItemCliGetStoragePaneCount();
// The item ids of an inventory's carried bags, then of its equipment, at
// most max; the count written.
uint32_t ItemCliInventoryCollect(uint32_t inventory, uint32_t max, uint32_t* out);
// The next item of the player's carried bags after previous (0: from the
// start) whose type is the given one; 0 when none.
uint32_t ItemCliInventoryGetNextItem(uint32_t type, uint32_t previous);
// The same by item code (ITEM_MODIFIER_ITEM_CODE of the item's detail row).
uint32_t ItemCliInventoryGetNextItemOfCode(uint32_t code, uint32_t previous);

// --- Item facts ---------------------------------------------------------------------

// The material element of an item (ITEM_ELEMENT_NONE: none or unknown).
uint32_t ItemCliGetElement(uint32_t item);
// The item's constant flags (ItemCliData::flags); false for an unknown item.
bool     ItemCliGetConstFlags(uint32_t item, uint32_t* flags);
// The item's salvage formula (ITEM_FORMULA_NONE: none) and tool class
// (ITEM_MODIFIER_CLASS_NONE: none), from its detail row.
constexpr uint32_t ITEM_FORMULA_NONE        = 1498;
constexpr uint32_t ITEM_MODIFIER_CLASS_NONE = 10;
uint32_t ItemCliGetFormula(uint32_t item);
uint32_t ItemCliGetModifierClass(uint32_t item);
// The item type an upgrade component applies to, from its detail row's
// modifier ITEM_MODIFIER_TARGET_TYPE; 0 when it has none (or is unknown).
uint32_t ItemCliGetTargetItemType(uint32_t item);
// The attribute an item asks of its wearer and the rank it asks, from its
// detail row's modifier ITEM_MODIFIER_REQUIREMENT (value: attribute << 8 |
// rank, the attribute below 51); false (both 0) when it asks none or the
// item is unknown.
bool     ItemCliGetRequirement(uint32_t item, uint32_t* attribute, uint32_t* value);
// Customisation (binding an item to its character) reads the item's data
// flags: ITEM_FLAG_CUSTOMIZABLE marks an item that may be bound,
// ITEM_FLAG_CUSTOMIZED one that is bound already. Whether the item is
// bound; whether it may still be bound (customisable, not bound yet).
constexpr uint32_t ITEM_FLAG_CUSTOMIZED   = 0x10;
constexpr uint32_t ITEM_FLAG_CUSTOMIZABLE = 0x2000000;
bool     ItemCliIsCustomized(uint32_t item);
bool     ItemCliCanCustomize(uint32_t item);
// The reward points an account unlock of the item costs, from its detail
// row's modifier ITEM_MODIFIER_UNLOCK_COST; 0 when it has nothing left to
// unlock (or is unknown).
uint32_t ItemCliGetUnlockCost(uint32_t item);
// The equipment slot of an item type (ITEM_EQUIP_SLOT_NONE: none).
uint32_t ItemCliTypeGetEquipSlot(uint32_t type);
// What the vendor pages read of an item, from its detail row (356):
//   modifier ITEM_MODIFIER_PROFESSION   the profession it is made for (0..10;
//                                       11 or none: any profession)
//   modifier ITEM_MODIFIER_LOOT_DEF     its loot definition (trophies matched by
//                                       loot, items with data flag 0x40)
//   modifier ITEM_MODIFIER_ITEM_CODE    its item code (trophies matched by code)
//   the crafter's formula for the item as a product: the formula field
//   (< 1498; 1498 none) with modifiers ITEM_MODIFIER_FORMULA_MULTIPLIER
//   (units per crafted item, >= 1), ITEM_MODIFIER_FORMULA_GOLD and
//   ITEM_MODIFIER_FORMULA_SKILL_POINTS (costs per unit) and one
//   ITEM_MODIFIER_FORMULA_ELEMENT per element cost (at most four), its value
//   the element (< 41) shifted by ITEM_FORMULA_ELEMENT_SHIFT above the count
//   (>= 1). The compiled-in formula rows carry no element costs, so the
//   detail row is where the client learns them.
// A detail row whose profession is past 11, whose formula is past 1498, or
// whose element costs name an element past 40, a count of 0 or more than
// four costs is dropped whole with a log line; the item keeps what it had.
constexpr uint32_t ITEM_PROFESSION_ANY = 11;
constexpr uint32_t ITEM_FORMULA_COSTS_MAX = 4;
constexpr uint32_t ITEM_FORMULA_ELEMENT_SHIFT = 12;
constexpr uint32_t ITEM_FORMULA_COUNT_MASK = 0xFFF;
// The profession an item is made for (ITEM_PROFESSION_ANY: any, and for an
// unknown item).
uint32_t ItemCliGetProfession(uint32_t item);
// The definitions that match trophies: an item's loot definition and its
// item code; false (and 0) for an item whose detail row carried none.
bool     ItemCliGetLootDef(uint32_t item, uint32_t* definition);
bool     ItemCliGetItemCode(uint32_t item, uint32_t* code);
// Books. The compiled-in book table: ITEM_BOOKS rows indexed by book, each
// with its presentation (ITEM_BOOK_TYPE_*) and its number of page slots
// (at most ITEM_BOOK_PAGE_SLOTS); ITEM_BOOKS names no book.
constexpr uint32_t ITEM_BOOK_NONE          = 33;   // == ITEM_BOOKS
constexpr uint32_t ITEM_BOOK_PAGE_SLOTS    = 18;
constexpr uint32_t ITEM_BOOK_TYPE_BOUND    = 0;
constexpr uint32_t ITEM_BOOK_TYPE_CIPHER   = 1;
constexpr uint32_t ITEM_BOOK_TYPE_COLLECTION = 2;
constexpr uint32_t ITEM_BOOK_TYPE_NOTE     = 3;
constexpr uint32_t ITEM_BOOK_TYPE_NONE     = 4;
struct ItemCliBookDef {
    uint32_t book, bookType, pageSlots;
    uint32_t flags;          // ITEM_BOOK_FLAG_*
    uint32_t titleText;      // 100298: none
    uint32_t coverFileId;    // archive file id of the cover picture; 0: none
};
constexpr uint32_t ITEM_BOOK_FLAG_ACTION = 2;   // the book offers its own action (message 107)
// A page slot of a book: the item code of the page item that fills it
// (ITEM_BOOK_PAGE_NO_ITEM: none; the slot's presence comes from the page mask
// alone), its 0-based number, its flags (ITEM_BOOK_PAGE_*) and the file id of
// its picture (0: none). The codes are the client's own: page slot s of book
// b is filled by item code ITEM_BOOK_PAGE_CODE_FIRST + b * 18 + s, except in
// book 12, whose slots go by threes (slots 3k .. 3k + 2 share the code of slot
// 3k), and the notes, whose pages no item fills.
constexpr uint32_t ITEM_BOOK_PAGE_NO_ITEM     = 0xFFFFFFFF;
constexpr uint32_t ITEM_BOOK_PAGE_CODE_FIRST  = 0x40000;
constexpr uint32_t ITEM_BOOK_PAGE_COMPOSITE   = 1;   // the picture is a composite file id
constexpr uint32_t ITEM_BOOK_PAGE_ICON        = 2;   // the picture is a 64 x 64 icon
constexpr uint32_t ITEM_BOOK_PAGE_REMOVABLE   = 4;   // the page can be taken out
struct ItemCliBookPageDef {
    uint32_t itemCode, pageNumber, flags, fileId;
};
// False (and a zeroed def) for a book without that slot.
bool ItemCliGetBookPageDef(uint32_t book, uint32_t slot, ItemCliBookPageDef* def);
// The texts of a page slot of a book item (coded strings the client owns);
// every one null when the client has none.
struct ItemCliBookPageText {
    const wchar_t *title, *missingTitle, *body, *description;
};
ItemCliBookPageText ItemCliGetBookPageText(uint32_t item, uint32_t slot);
// The first page slot of a book that an item fills (by its item code); -1
// for an item without an item code or one that fills none.
int32_t ItemCliGetBookSlotOfItem(uint32_t book, uint32_t item);
// The row of a book; the row without a book (type 4, no pages) for book
// ITEM_BOOK_NONE or beyond.
ItemCliBookDef ItemCliGetBookDef(uint32_t book);
// An item's book (detail modifier ITEM_MODIFIER_BOOK), ITEM_BOOK_NONE when it
// has none or is unknown; its page mask (ITEM_MODIFIER_BOOK_PAGE_MASK, 0
// when none): bit n set = page slot n is in the book. A detail row naming a
// book out of range, a book without pages, or mask bits beyond the book's
// page slots is dropped whole (logged), so a kept book always fits its mask.
// A detail row that changes a kept book's mask broadcasts UI_MSG_ITEM_UPDATED
// {item} (the open book re-reads its pages).
uint32_t ItemCliGetBook(uint32_t item);
uint32_t ItemCliGetBookPageMask(uint32_t item);
// The crafter's costs of one unit of a product.
struct ItemCliFormulaCosts {
    uint32_t gold, skillPoints, count;   // count <= ITEM_FORMULA_COSTS_MAX
    uint32_t elements[ITEM_FORMULA_COSTS_MAX], counts[ITEM_FORMULA_COSTS_MAX];
};
// The product's formula multiplier (0: no formula, an unknown item too) and
// costs; false (costs zeroed) for an item without a formula, a multiplier or
// an element cost.
uint32_t ItemCliGetFormulaMultiplier(uint32_t item);
bool     ItemCliGetFormulaCosts(uint32_t item, ItemCliFormulaCosts* out);
// The item's weapon-set mask (bit n: set n); 0 when it is in no set.
uint32_t ItemCliGetEquipSetMask(uint32_t item);
// Whether an upgrade component (type 8) fits a base item: both known, the
// base no component itself.
constexpr uint32_t ITEM_TYPE_UPGRADE = 8;
bool     ItemCliCanApplyUpgrade(uint32_t baseItem, uint32_t component);
// Whether the item is listed on the marketplace: the client keeps no
// listings, so no item is.
bool     ItemCliIsListed(uint32_t item);

// --- Gold --------------------------------------------------------------------------------

// The gold carried by the player's character and kept in the account storage.
uint32_t ItemCliGetGold();
uint32_t ItemCliGetStorageGold();
// A coded text of a gold amount ("%u" with the gold mark); flag 1 leaves the
// mark out.
CodedString ItemCliFormatMoney(uint32_t amount, uint32_t flags);

// --- Requests on the game server ---------------------------------------------------------

// Each request names bags by the bag slot of the player's inventory and
// sends the bag's id; a request naming an empty or out-of-range bag slot, a
// slot at or past the bag's size (ITEM_SLOT_ANY aside), item 0 or quantity 0
// sends nothing and logs a line.
//
// Moves a whole stack: message 120 {u32 item, u16 bag id, u8 slot}.
void ItemCliMoveItem(uint32_t item, uint32_t bagSlot, uint32_t slot);
// Moves part of a stack (quantity below the stack's): message 123
// {u32 item, u32 quantity, u16 bag id, u8 slot}.
void ItemCliSplitStack(uint32_t item, uint32_t quantity, uint32_t bagSlot, uint32_t slot);
// Moves a bag in use (an empty one) as an item into another bag: message 131
// {u32 bag item, u16 bag id, u8 slot}. ItemCliMoveBagItem is the same request.
void ItemCliMoveBag(uint32_t bagItem, uint32_t bagSlot, uint32_t slot);
void ItemCliMoveBagItem(uint32_t bagItem, uint32_t bagSlot, uint32_t slot);
// Exchanges two bag slots: message 122 {u8 slot, u8 slot}; nothing when the
// first is empty or either is out of range.
void ItemCliSwapBags(uint32_t bagSlot, uint32_t otherBagSlot);
// Puts a bag item (a known item of type 3 that is no bag in use) into a bag
// slot (-1: the first free one): message 113 {u32 bag item, u8 bag slot + 1}.
void ItemCliEquipBag(uint32_t bagItem, uint32_t bagSlot);
// Moves gold between the character and the storage: message 130 {new
// character gold, new storage gold}; totals past the limits send nothing.
void ItemCliMoveGold(uint32_t characterGold, uint32_t storageGold);
// Destroys an item: message 111 {u32 item}.
void ItemCliDestroyItem(uint32_t item);
// Uses an item (message 132 {u32 item}) or an item on another (message 114
// {u32 source, u32 target}).
void ItemCliUseItem(uint32_t item);
void ItemCliUseItemOnItem(uint32_t source, uint32_t target);
// Takes an item off the marketplace: message 118 {u32 item}.
void ItemCliMarketplaceRemove(uint32_t item);
// Accepts the auxiliary bag's items (bag slot 6 only, when it exists):
// message 121 {u16 bag id}.
void ItemCliAcceptAuxiliaryBag(uint32_t bagSlot);
// Answers the server's upgrade offer: accept 136, decline 135.
void ItemCliAcceptUpgrade();
void ItemCliDeclineUpgrade();
// Asks to upgrade an item: message 134 {u16 the item's inventory, u32 item},
// which the server answers with its upgrade offer (row 366); then applies
// the upgrade item with the component chosen: message 115 {u32 upgrade
// item, u32 component}. Nothing is sent for item 0 or an item in no known
// inventory (logged).
void ItemCliUpgradeItem(uint32_t item);
void ItemCliUpgradeComponent(uint32_t upgradeItem, uint32_t component);
// Learns a skill with a tome item: the same message 115 {u32 tome, u32
// skill}; nothing is sent for item or skill 0 (logged).
void ItemCliUseTome(uint32_t tome, uint32_t skill);
// Starts salvaging an item with a kit: message 125 {u16 inventory, u32 kit,
// u32 target}; picks an offered component (129 {u8 index}) or the materials
// (128).
void ItemCliStartSalvage(uint32_t kit, uint32_t inventory, uint32_t target);
void ItemCliSalvageComponent(uint32_t option);
void ItemCliSalvageMaterials();
// Dyes an item with 1..4 dye items: message 112 {u32 item, up to four u32
// dye items}.
void ItemCliRequestDye(uint32_t item, uint32_t count, const uint32_t* dyes);
// Takes a page out of a book into a slot of a bag slot: message 109 {u32 book,
// u8 page slot (< 18), u16 bag id (0 for bag slot -1 or 21), u8 slot}.
void ItemCliBookRemovePage(uint32_t book, uint32_t pageSlot, uint32_t bagSlot, uint32_t slot);
// The book's own action: message 107 {u32 book}; puts a page item into a
// page slot (< 18): message 108 {u32 book, u32 page item, u32 page slot}.
// Nothing is sent for an item the client does not keep (logged).
void ItemCliBookAction(uint32_t book);
void ItemCliBookAddPage(uint32_t book, uint32_t pageItem, uint32_t pageSlot);
// Where the requests go (bytes, record in word slots); null: the game
// server's connection.
void ItemCliSetSendProc(void (*send)(uint32_t bytes, const void* record));

// --- Rows from the game server -----------------------------------------------------------

// The item client reads these rows of the game server (each record in word
// slots, the code first; u8 and u16 fields take a word each):
//   312 inventory     {u32 owner agent, u16 inventory, u32 owner flags (bit 0:
//                      the player's own character; another inventory of the
//                      player's own than the one kept forgets every table)}
//   317 item name     {u32 item, coded name of up to 31 characters}
//   322 bag in slot   {u16 inventory, u8 bag type, u8 bag slot, u16 bag id,
//                      u8 size, u32 bag item (0: none)}
//   324 item out      {u16 inventory, u32 item}: the item left its bag slot
//   325 bag removed   {u16 bag id}: the bag left its slot with its items
//   326 bag moved     {u16 bag id, u16 bag slot}: the bag lies in that bag
//                      slot now, the bag that lay there (if any) in its old one
//   327 bag resized   {u16 bag id, u8 size}: the items past the new size leave
//   328 bag reloaded  {u16 bag id}: its contents are to be read again
//   330 equipped      {u16 inventory, u8 equipment slot, u32 item, u32 shown}
//   331 unequipped    {u16 inventory, u8 equipment slot}
//   341 gold          {u16 inventory, u32 character gold, u32 storage gold}
//   343 item in       {u16 inventory, u32 item, u16 bag id, u8 slot}: the item
//                      lies in that slot now (leaving the one it had)
//   354 item record   {u32 item, u32 model file, u8 type, u8 look code,
//                      u16 dye, u16 quantity, u8 element, u32 flags,
//                      u32 icon file}
//   355 item changed  {the same fields}: broadcast UI_MSG_ITEM_UPDATED {item}
//   353 item value    {u32 item, u32 value}: the item's base value in gold,
//                      what a merchant pays for it (kept across its record
//                      rows; an unknown item is dropped)
//   356 item detail   {u32 item, u32 formula, u32 tool class, coded
//                      description of up to 63 characters, u32 count, up to
//                      64 modifier words}. A modifier word holds its id in
//                      the upper 12 bits and its value in the lower 20; the
//                      client reads modifier ITEM_MODIFIER_TARGET_TYPE (the
//                      item type a component applies to, < 46),
//                      ITEM_MODIFIER_UNLOCK_COST (the reward points an
//                      account unlock of the item costs) and the vendor
//                      facts above (profession, loot definition, item
//                      code, formula costs), ITEM_MODIFIER_REQUIREMENT
//                      (the wearer's attribute requirement; an attribute
//                      of 51 or more drops the row), ignores other ids and drops a
//                      row whose target type or vendor facts are out of
//                      range.
//   359 salvage offer {u16 inventory, u32 item, up to three component items}:
//                      broadcast UI_MSG_SALVAGE_START {inventory, item, items}
//   366 upgrade offer {u16 inventory, u32 item, up to three values}: broadcast
//                      UI_MSG_UPGRADE_COMPONENT {inventory, item, values},
//                      then UI_MSG_UPGRADE_OPEN
// Indexes from the server are checked before they are used: bag slot < 21,
// slot < the bag's size, bag size <= ITEM_BAG_SIZE_MAX, equipment slot < 9,
// element < 41 (or 41), a known inventory and bag id, room in the tables. A
// row that fails is dropped whole with a log line.
//
// Broadcasts (payload words, the inventory first):
//   UI_MSG_BAG_ADDED            {inventory, bag slot, bag item}
//   UI_MSG_ITEM_BAG_REMOVED     {inventory, bag slot}, after UI_MSG_ITEM_MOVED
//                               for each item in it
//   UI_MSG_ITEM_BAGS_SWAPPED    {inventory, old bag slot, new bag slot}
//   UI_MSG_ITEM_BAG_RESIZED, UI_MSG_ITEM_BAG_RELOADED {inventory, bag slot}
//   UI_MSG_ITEM_PLACED          {inventory, item, bag slot, slot}
//   UI_MSG_ITEM_MOVED           {inventory, item, bag slot, slot}: it left them
//   UI_MSG_INVENTORY_ITEM_ADDED {inventory, item, equipment slot, shown}
//   UI_MSG_INVENTORY_ITEM_REMOVED {inventory, item, equipment slot}
//   UI_MSG_GOLD_CHARACTER_CHANGED, UI_MSG_GOLD_STORAGE_CHANGED {inventory, gold}
//   UI_MSG_OPEN_BOOK            {book item, sound file id}: the server opens a
//                               book (row 345); dropped (logged) for an item
//                               the client does not keep or one with no book
//   UI_MSG_BOOK_CLOSE           {sound file id, 0 none}: it closes it (row 346)
enum : uint32_t {
    ITEM_MSG_INVENTORY     = 312,
    ITEM_MSG_NAME          = 317,
    ITEM_MSG_BAG           = 322,
    ITEM_MSG_ITEM_OUT      = 324,
    ITEM_MSG_BAG_REMOVED   = 325,
    ITEM_MSG_BAG_MOVED     = 326,
    ITEM_MSG_BAG_RESIZED   = 327,
    ITEM_MSG_BAG_RELOADED  = 328,
    ITEM_MSG_EQUIPPED      = 330,
    ITEM_MSG_UNEQUIPPED    = 331,
    ITEM_MSG_GOLD          = 341,
    ITEM_MSG_ITEM_IN       = 343,
    ITEM_MSG_VALUE         = 353,
    ITEM_MSG_RECORD        = 354,
    ITEM_MSG_CHANGED       = 355,
    ITEM_MSG_DETAIL        = 356,
    ITEM_MSG_SALVAGE_OFFER = 359,
    ITEM_MSG_BOOK_OPEN     = 345,   // {u32 book item, u32 sound file id}
    ITEM_MSG_BOOK_CLOSE    = 346,   // {u32 sound file id}
    ITEM_MSG_UPGRADE_OFFER = 366,
    // Requests.
    ITEM_MSG_MOVE          = 120,
    ITEM_MSG_SPLIT         = 123,
    ITEM_MSG_MOVE_BAG      = 131,
};
constexpr uint32_t ITEM_NAME_CHARS        = 32;
constexpr uint32_t ITEM_DESCRIPTION_CHARS = 64;
constexpr uint32_t ITEM_OFFER_VALUES      = 3;

struct ItemMsgInventory {
    uint32_t code, agent, inventory, flags;
};
struct ItemMsgName {
    uint32_t code, item;
    uint16_t name[ITEM_NAME_CHARS];
};
struct ItemMsgBag {
    uint32_t code, inventory, type, bagSlot, bagId, size, bagItem;
};
struct ItemMsgItemOut {
    uint32_t code, inventory, item;
};
struct ItemMsgBagRemoved {
    uint32_t code, bagId;
};
struct ItemMsgBagMoved {
    uint32_t code, bagId, value;   // the bag slot (326) or the size (327)
};
struct ItemMsgEquipped {
    uint32_t code, inventory, slot, item, shown;
};
struct ItemMsgUnequipped {
    uint32_t code, inventory, slot;
};
struct ItemMsgGold {
    uint32_t code, inventory, character, storage;
};
struct ItemMsgItemIn {
    uint32_t code, inventory, item, bagId, slot;
};
struct ItemMsgRecord {
    uint32_t code, item, modelFileId, type, lookCode, dye, quantity, element, flags, iconFileId;
};
constexpr uint32_t ITEM_DETAIL_MODIFIERS      = 64;
constexpr uint32_t ITEM_MODIFIER_ID_SHIFT     = 20;
constexpr uint32_t ITEM_MODIFIER_VALUE_MASK   = 0xFFFFF;
constexpr uint32_t ITEM_MODIFIER_TARGET_TYPE  = 602;
constexpr uint32_t ITEM_MODIFIER_UNLOCK_COST  = 603;
constexpr uint32_t ITEM_MODIFIER_PROFESSION   = 604;
constexpr uint32_t ITEM_MODIFIER_LOOT_DEF     = 605;
constexpr uint32_t ITEM_MODIFIER_ITEM_CODE    = 606;
constexpr uint32_t ITEM_MODIFIER_FORMULA_MULTIPLIER   = 607;
constexpr uint32_t ITEM_MODIFIER_FORMULA_GOLD         = 608;
constexpr uint32_t ITEM_MODIFIER_FORMULA_SKILL_POINTS = 609;
constexpr uint32_t ITEM_MODIFIER_FORMULA_ELEMENT      = 610;
constexpr uint32_t ITEM_MODIFIER_REQUIREMENT          = 611;
constexpr uint32_t ITEM_REQUIREMENT_ATTRIBUTE_SHIFT   = 8;
constexpr uint32_t ITEM_REQUIREMENT_RANK_MASK         = 0xFF;
constexpr uint32_t ITEM_REQUIREMENT_ATTRIBUTES        = 51;   // the characters' attribute count
constexpr uint32_t ITEM_MODIFIER_BOOK                 = 647;
constexpr uint32_t ITEM_MODIFIER_BOOK_PAGE_MASK       = 648;
struct ItemMsgBookOpen {
    uint32_t code, item, soundFileId;
};
struct ItemMsgBookClose {
    uint32_t code, soundFileId;
};
static_assert(sizeof(ItemMsgBookOpen) == 12 && sizeof(ItemMsgBookClose) == 8, "book rows");
struct ItemMsgValue {
    uint32_t code, item, value;
};
struct ItemMsgDetail {
    uint32_t code, item, formula, modifierClass;
    uint16_t description[ITEM_DESCRIPTION_CHARS];
    uint32_t modifierCount;
    uint32_t modifiers[ITEM_DETAIL_MODIFIERS];
};
struct ItemMsgOffer {
    uint32_t code, inventory, item, count, values[ITEM_OFFER_VALUES];
};
static_assert(sizeof(ItemMsgInventory) == 16, "inventory row");
static_assert(sizeof(ItemMsgName) == 72, "item name row");
static_assert(sizeof(ItemMsgBag) == 28, "bag row");
static_assert(sizeof(ItemMsgItemOut) == 12, "item out row");
static_assert(sizeof(ItemMsgBagRemoved) == 8, "bag removed row");
static_assert(sizeof(ItemMsgBagMoved) == 12, "bag moved and resized rows");
static_assert(sizeof(ItemMsgEquipped) == 20, "equipped row");
static_assert(sizeof(ItemMsgUnequipped) == 12, "unequipped row");
static_assert(sizeof(ItemMsgGold) == 16, "gold row");
static_assert(sizeof(ItemMsgItemIn) == 20, "item in row");
static_assert(sizeof(ItemMsgRecord) == 40, "item record row");
static_assert(sizeof(ItemMsgValue) == 12, "item value row");
static_assert(sizeof(ItemMsgDetail) == 404, "item detail row");
static_assert(sizeof(ItemMsgOffer) == 28, "offer row");

// The request records (word slots, the code first).
struct ItemMsgMove {
    uint32_t code, item, bagId, slot;
};
struct ItemMsgSplit {
    uint32_t code, item, quantity, bagId, slot;
};
static_assert(sizeof(ItemMsgMove) == 16, "move request");
static_assert(sizeof(ItemMsgSplit) == 20, "split request");

// --- PvP equipment -------------------------------------------------------------------

// A PvP character creates its equipment instead of finding it. The server
// keeps, per inventory, a setup: what each equipment slot was last
// made of. The client asks for it with message 139 {u16 inventory} and the
// server answers with row 352, read as
//   {u16 inventory, u8 entry count (<= 7), entries of seven fields
//    {u8 equipment slot, u16 PvP item index, u8 upgrade count (<= 4),
//     u16 upgrade indices x 4}}
// each field a word of the decoded record. A row whose inventory is unknown,
// whose count, slot (< 9), PvP item (< 340), upgrade count or upgrade index
// (< 390) is out of range is dropped whole with a log line and the stored
// setup stays; a good row replaces it and broadcasts
// UI_MSG_ITEM_PVP_SPEC_READY {inventory}.
//
// The create request is message 140 {u16 inventory, u16 PvP item index, u16
// count + up to four u16 upgrade indices, u8 colour, u8 equipment slot, u8
// equip flag (0: equip it, 255: put it in the bags)}.
// The rows of the compiled-in PvP item and upgrade tables (row 0: none).
constexpr uint32_t ITEM_PVP_ITEM_ROWS          = 340;
constexpr uint32_t ITEM_PVP_UPGRADE_ROWS       = 390;
constexpr uint32_t ITEM_MSG_PVP_SPEC           = 352;
constexpr uint32_t ITEM_MSG_PVP_SPEC_REQUEST   = 139;
constexpr uint32_t ITEM_MSG_PVP_CREATE         = 140;
constexpr uint32_t ITEM_PVP_SPEC_ENTRIES       = 7;
constexpr uint32_t ITEM_PVP_SPEC_UPGRADES      = 4;
constexpr uint32_t ITEM_PVP_CREATE_UPGRADES    = 3;
constexpr uint32_t ITEM_PVP_EQUIP              = 0;
constexpr uint32_t ITEM_PVP_NO_EQUIP           = 255;
// Data flags of an item made by PvP creation (both bits set).
constexpr uint32_t ITEM_FLAG_PVP               = 0x10000010;
struct ItemPvpSpecEntry {
    uint32_t slot, item, upgradeCount, upgrades[ITEM_PVP_SPEC_UPGRADES];
};
struct ItemMsgPvpSpec {
    uint32_t         code, inventory, count;
    ItemPvpSpecEntry entries[ITEM_PVP_SPEC_ENTRIES];
};
struct ItemMsgPvpCreate {
    uint32_t code, inventory, item, upgradeCount;
    uint16_t upgrades[ITEM_PVP_SPEC_UPGRADES];
    uint32_t colour, slot, equip;
};
static_assert(sizeof(ItemPvpSpecEntry) == 28, "PvP setup entry");
static_assert(sizeof(ItemMsgPvpSpec) == 208, "PvP setup row");
static_assert(sizeof(ItemMsgPvpCreate) == 36, "PvP create request");
struct ItemCliPvpSpec {
    uint32_t         count = 0;
    ItemPvpSpecEntry entries[ITEM_PVP_SPEC_ENTRIES] = {};
};
// Asks for an inventory's setup (inventory 0 sends nothing).
void ItemCliRequestPvpSpec(uint32_t inventory);
// Whether the inventory's setup came; false leaves *out alone.
bool ItemCliHasPvpSpec(uint32_t inventory);
bool ItemCliGetPvpSpec(uint32_t inventory, ItemCliPvpSpec* out);
// Whether an item is a PvP-made item (ITEM_FLAG_PVP both set); false for an
// unknown item.
bool ItemCliIsPvpItem(uint32_t item);
// Asks the server to create a PvP item. Nothing is sent (a log line) for
// inventory 0, an item index of ITEM_PVP_ITEM_ROWS or more, more than
// ITEM_PVP_CREATE_UPGRADES upgrades or one past the upgrade table, a colour
// past 255, a slot past 9 or an equip flag other than 0 and 255.
bool ItemCliPvpItemCreate(uint32_t inventory, uint32_t item, uint32_t upgradeCount, const uint32_t* upgrades,
                          uint32_t colour, uint32_t slot, uint32_t equip);

// The receive handler of the rows above (its decoded record).
uint32_t ItemCliDispatchRow(const void* record, void* param);
// Forgets every inventory and item (a new character or a test).
void     ItemCliReset();
