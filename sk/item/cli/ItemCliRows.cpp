// The game server's inventory rows: the inventories, their bags, the items
// in them, the equipment, the gold, the item records, names and details, and
// the salvage and upgrade offers, each read into the client's tables and
// passed on to the interface. Every index the server sends is checked before
// it is used; a row that fails a check is dropped whole with a log line.
#include "sk/item/cli/ItemCliPrivate.h"

#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

// Keeps the client's picture of inventories and items in step with the server. ItemCliDispatchRow
// picks a handler by the row's code; the handler copies the row, checks it against these tables,
// changes them and often broadcasts the change. A bag or equipment slot holds an item's id while
// the item's record holds its place, so both sides must change together. Rows build on earlier
// ones: a bag needs its inventory, and placing, naming or detailing an item needs its record.
ItemCliInventory                         s_inventories[ITEM_INVENTORIES_MAX];
// An item that leaves its bag keeps its record here until ItemCliReset. Inserting does not move
// the elements of this map, so pointers from Item stay valid until then.
std::unordered_map<uint32_t, ItemCliItem> s_items;

template <typename T>
T Read(const void* record) {
    // Copying avoids any demand on the alignment of the record, which must be at least as long as
    // T.
    T row;
    memcpy(&row, record, sizeof(row));
    return row;
}

void Send(uint32_t msgId, std::initializer_list<uint32_t> words) {
    // The list may hold at most five words; places not given read as 0. The array lives on the
    // stack, so the pointer handed on is good only during the broadcast.
    uint32_t payload[5] = {};
    uint32_t n = 0;
    for (uint32_t w : words)
        payload[n++] = w;
    ItemCliBroadcast(msgId, payload);
}

bool Drop(uint32_t code, const char* why, uint32_t value) {
    LogMsg(2, "Item: row %u dropped: %s (%u)", code, why, value);
    return false;
}

// A server string of at most n words, zero-terminated within them, as a
// coded text; false for one that is not a valid coded text.
bool CodedFromServer(const uint16_t* words, uint32_t n, std::wstring* out) {
    std::wstring text;
    // Ends at a zero or after n words, so a field filled to its last word is taken whole and not
    // read past.
    for (uint32_t i = 0; i < n && words[i]; ++i)
        text.push_back((wchar_t)words[i]);
    // An empty text skips the validation and clears the target. On failure the target keeps its
    // old text.
    if (!text.empty() && !TextValidateCoded(text.c_str()))
        return false;
    *out = text;
    return true;
}

ItemCliItem* Item(uint32_t item) {
    auto it = s_items.find(item);
    return it == s_items.end() ? nullptr : &it->second;
}

// The bag slot of a bag id within an inventory; ITEM_BAG_SLOT_NONE for none.
uint32_t BagSlotOf(const ItemCliInventory& inv, uint32_t bagId) {
    // An empty bag slot has id 0, so without the test of bagId a search for 0 would find the first
    // empty slot.
    for (uint32_t b = 0; bagId && b < ITEM_BAG_SLOTS; ++b)
        if (inv.bags[b].id == bagId)
            return b;
    return ITEM_BAG_SLOT_NONE;
}

// Takes the item out of the bag slot it lies in (broadcasting that it left).
void TakeOutOfBag(ItemCliItem& it, uint32_t item) {
    ItemCliInventory* inv = ItemCliFindInventory(it.inventory);
    // An item that lies in no bag ends here without a broadcast, so handlers can call this without
    // asking first.
    if (!inv || it.bagSlot >= ITEM_BAG_SLOTS)
        return;
    ItemCliBag& bag = inv->bags[it.bagSlot];
    // The place is cleared only while it still names this item, so another item's entry is not
    // wiped.
    if (it.slot < bag.size && bag.items[it.slot] == item)
        bag.items[it.slot] = 0;
    // The old place is saved before it is reset because the message reports where the item lay.
    const uint32_t bagSlot = it.bagSlot, slot = it.slot;
    it.bagSlot = ITEM_BAG_SLOT_NONE;
    it.slot = 0;
    Send(UI_MSG_ITEM_MOVED, {inv->id, item, bagSlot, slot});
}

void TakeOffEquipment(ItemCliItem& it, uint32_t item) {
    ItemCliInventory* inv = ItemCliFindInventory(it.inventory);
    // ITEM_EQUIP_SLOT_NONE lies one past the last slot, so this one test stops unworn items and
    // keeps the index below in range.
    if (!inv || it.equipSlot >= ITEM_EQUIP_SLOT_NONE)
        return;
    const uint32_t slot = it.equipSlot;
    if (inv->equipped[slot] == item) {
        inv->equipped[slot] = 0;
        inv->shown[slot] = false;
    }
    it.equipSlot = ITEM_EQUIP_SLOT_NONE;
    Send(UI_MSG_INVENTORY_ITEM_REMOVED, {inv->id, item, slot});
}

// The item leaves its bag slot and, unless worn, its inventory.
void Leave(uint32_t item) {
    // Empty bag places hold 0, so the loops over a bag can pass each entry here untested.
    ItemCliItem* it = item ? Item(item) : nullptr;
    if (!it)
        return;
    // This must run before the inventory is cleared, since it finds the bag through that field.
    TakeOutOfBag(*it, item);
    if (it->equipSlot == ITEM_EQUIP_SLOT_NONE)
        it->inventory = 0;
}

bool OnInventory(const void* record) {
    const auto row = Read<ItemMsgInventory>(record);
    if (!row.inventory)
        return Drop(row.code, "no inventory", 0);
    // Another character of the player's: nothing of the last one stays.
    const ItemCliInventory* own = ItemCliPlayerInventory();
    // Bit 0 of the flags marks the player's own inventory. The reset has to come before the search
    // below, or it would wipe the entry just filled.
    if ((row.flags & 1) && own && own->id != row.inventory)
        ItemCliReset();
    ItemCliInventory* free = nullptr;
    for (ItemCliInventory& inv : s_inventories) {
        // A match wins over an empty entry found earlier, and the scan goes on to look for one.
        // With entry 1 empty and the inventory in entry 3, entry 3 is taken, so that no id appears
        // twice.
        if (inv.id == row.inventory)
            free = &inv;
        else if (!free && !inv.id)
            free = &inv;
    }
    if (!free)
        return Drop(row.code, "no room for another inventory", row.inventory);
    // A repeated row for a known inventory keeps its bags, equipment and gold and renews only the
    // agent and flags.
    if (free->id != row.inventory)
        *free = ItemCliInventory{};
    free->id = row.inventory;
    free->agent = row.agent;
    free->flags = row.flags;
    // Leaves bit 0 on one inventory only, because ItemCliPlayerInventory returns the first that
    // has it.
    if (row.flags & 1)
        for (ItemCliInventory& inv : s_inventories)
            if (&inv != free)
                inv.flags &= ~1u;
    return true;
}

bool OnBag(const void* record) {
    const auto row = Read<ItemMsgBag>(record);
    ItemCliInventory* inv = ItemCliFindInventory(row.inventory);
    if (!inv)
        return Drop(row.code, "unknown inventory", row.inventory);
    if (row.bagSlot >= ITEM_BAG_SLOTS)
        return Drop(row.code, "bag slot out of range", row.bagSlot);
    if (!row.bagId || !row.size || row.size > ITEM_BAG_SIZE_MAX)
        return Drop(row.code, "bag without an id or of a size out of range", row.size);
    // BagSlotOf stops at the first match, so an id held in two slots would hide the second bag.
    const uint32_t other = BagSlotOf(*inv, row.bagId);
    if (other != ITEM_BAG_SLOT_NONE && other != row.bagSlot)
        return Drop(row.code, "bag id already in another slot", row.bagId);
    ItemCliBag& bag = inv->bags[row.bagSlot];
    // The same id in the same slot passes, and the row then updates the bag in place.
    if (bag.id && bag.id != row.bagId)
        return Drop(row.code, "bag slot already holds a bag", row.bagSlot);
    // For a bag that shrinks, the items past the new size leave first, while the old size still
    // lets TakeOutOfBag clear their places. A new bag has size 0 here and skips the loop.
    for (uint32_t s = row.size; s < bag.size; ++s)
        Leave(bag.items[s]);
    bag.id = row.bagId;
    bag.type = row.type;
    bag.size = row.size;
    bag.bagItem = row.bagItem;
    Send(UI_MSG_BAG_ADDED, {inv->id, row.bagSlot, row.bagItem});
    return true;
}

// The inventory holding a bag id and the bag slot it lies in; null for none.
ItemCliInventory* FindBag(uint32_t bagId, uint32_t* bagSlot) {
    // The rows that change a bag name it by id without an inventory, so all inventories are
    // searched and the first match wins.
    for (ItemCliInventory& inv : s_inventories) {
        *bagSlot = inv.id ? BagSlotOf(inv, bagId) : ITEM_BAG_SLOT_NONE;
        if (*bagSlot != ITEM_BAG_SLOT_NONE)
            return &inv;
    }
    return nullptr;
}

bool OnBagRemoved(const void* record) {
    const auto row = Read<ItemMsgBagRemoved>(record);
    uint32_t          b;
    ItemCliInventory* inv = FindBag(row.bagId, &b);
    if (!inv)
        return Drop(row.code, "unknown bag", row.bagId);
    ItemCliBag& bag = inv->bags[b];
    // The items leave while the bag still has its id list and size; clearing the bag first would
    // leave their records pointing into an empty slot.
    for (uint32_t s = 0; s < bag.size; ++s)
        Leave(bag.items[s]);
    bag = ItemCliBag{};
    Send(UI_MSG_ITEM_BAG_REMOVED, {inv->id, b});
    return true;
}

void Reslot(ItemCliBag& bag, uint32_t bagSlot) {
    // Item records store their bag slot, so they must be rewritten when the bag changes places;
    // the slot within the bag stays the same.
    for (uint32_t s = 0; s < bag.size; ++s)
        if (ItemCliItem* it = bag.items[s] ? Item(bag.items[s]) : nullptr)
            it->bagSlot = bagSlot;
}

bool OnBagMoved(const void* record) {
    const auto row = Read<ItemMsgBagMoved>(record);
    uint32_t          from;
    ItemCliInventory* inv = FindBag(row.bagId, &from);
    if (!inv)
        return Drop(row.code, "unknown bag", row.bagId);
    if (row.value >= ITEM_BAG_SLOTS)
        return Drop(row.code, "bag slot out of range", row.value);
    // A move to the slot the bag is already in counts as accepted, without a broadcast.
    if (row.value == from)
        return true;
    // The bags are exchanged whole: one moved from slot 1 to slot 3 sends the bag in slot 3 to
    // slot 1. An empty target works too, since Reslot has nothing to do for size 0.
    std::swap(inv->bags[from], inv->bags[row.value]);
    Reslot(inv->bags[from], from);
    Reslot(inv->bags[row.value], row.value);
    Send(UI_MSG_ITEM_BAGS_SWAPPED, {inv->id, from, row.value});
    return true;
}

bool OnBagResized(const void* record) {
    const auto row = Read<ItemMsgBagMoved>(record);
    uint32_t          b;
    ItemCliInventory* inv = FindBag(row.bagId, &b);
    if (!inv)
        return Drop(row.code, "unknown bag", row.bagId);
    // The second word of this record type is a size here and a bag slot in OnBagMoved.
    if (!row.value || row.value > ITEM_BAG_SIZE_MAX)
        return Drop(row.code, "bag size out of range", row.value);
    ItemCliBag& bag = inv->bags[b];
    // Going from 15 to 10, the items in places 10 to 14 leave before the size drops. Growing skips
    // the loop.
    for (uint32_t s = row.value; s < bag.size; ++s)
        Leave(bag.items[s]);
    bag.size = row.value;
    Send(UI_MSG_ITEM_BAG_RESIZED, {inv->id, b});
    return true;
}

bool OnBagReloaded(const void* record) {
    const auto row = Read<ItemMsgBagRemoved>(record);
    uint32_t          b;
    ItemCliInventory* inv = FindBag(row.bagId, &b);
    if (!inv)
        return Drop(row.code, "unknown bag", row.bagId);
    // Nothing in the tables changes; the row is only checked and announced.
    Send(UI_MSG_ITEM_BAG_RELOADED, {inv->id, b});
    return true;
}

bool OnItemIn(const void* record) {
    const auto row = Read<ItemMsgItemIn>(record);
    ItemCliInventory* inv = ItemCliFindInventory(row.inventory);
    if (!inv)
        return Drop(row.code, "unknown inventory", row.inventory);
    ItemCliItem* it = Item(row.item);
    if (!it)
        return Drop(row.code, "unknown item", row.item);
    const uint32_t b = BagSlotOf(*inv, row.bagId);
    if (b == ITEM_BAG_SLOT_NONE)
        return Drop(row.code, "unknown bag", row.bagId);
    ItemCliBag& bag = inv->bags[b];
    if (row.slot >= bag.size)
        return Drop(row.code, "slot past the bag's size", row.slot);
    // The item's own id in that slot is accepted, so a repeated row does not fail.
    if (bag.items[row.slot] && bag.items[row.slot] != row.item)
        return Drop(row.code, "slot already holds an item", row.slot);
    // Both calls wait until the checks are done, so a dropped row leaves the item where it was.
    // They also need the old inventory field, which the next lines overwrite.
    TakeOutOfBag(*it, row.item);
    TakeOffEquipment(*it, row.item);
    it->inventory = inv->id;
    it->bagSlot = b;
    it->slot = row.slot;
    bag.items[row.slot] = row.item;
    Send(UI_MSG_ITEM_PLACED, {inv->id, row.item, b, row.slot});
    return true;
}

bool OnItemOut(const void* record) {
    const auto row = Read<ItemMsgItemOut>(record);
    ItemCliItem* it = Item(row.item);
    // An item that is only worn fails here, since it has no bag slot to leave.
    if (!it || it->inventory != row.inventory || it->bagSlot == ITEM_BAG_SLOT_NONE)
        return Drop(row.code, "item in no bag of that inventory", row.item);
    Leave(row.item);
    return true;
}

bool OnEquipped(const void* record) {
    const auto row = Read<ItemMsgEquipped>(record);
    ItemCliInventory* inv = ItemCliFindInventory(row.inventory);
    if (!inv)
        return Drop(row.code, "unknown inventory", row.inventory);
    if (row.slot >= ITEM_EQUIP_SLOT_NONE)
        return Drop(row.code, "equipment slot out of range", row.slot);
    ItemCliItem* it = Item(row.item);
    if (!it)
        return Drop(row.code, "unknown item", row.item);
    // Another item in the slot is taken off first, so its removal is broadcast before the new
    // arrival.
    if (uint32_t worn = inv->equipped[row.slot]; worn && worn != row.item)
        if (ItemCliItem* old = Item(worn))
            TakeOffEquipment(*old, worn);
    TakeOutOfBag(*it, row.item);
    // An item already recorded in this slot is not taken off, so a repeated row can renew the
    // shown flag without a removal message.
    if (it->equipSlot != row.slot)
        TakeOffEquipment(*it, row.item);
    it->inventory = inv->id;
    it->equipSlot = row.slot;
    inv->equipped[row.slot] = row.item;
    inv->shown[row.slot] = row.shown != 0;
    Send(UI_MSG_INVENTORY_ITEM_ADDED, {inv->id, row.item, row.slot, row.shown ? 1u : 0u});
    return true;
}

bool OnUnequipped(const void* record) {
    const auto row = Read<ItemMsgUnequipped>(record);
    ItemCliInventory* inv = ItemCliFindInventory(row.inventory);
    if (!inv)
        return Drop(row.code, "unknown inventory", row.inventory);
    if (row.slot >= ITEM_EQUIP_SLOT_NONE)
        return Drop(row.code, "equipment slot out of range", row.slot);
    // Saved first, because TakeOffEquipment sets this entry to 0.
    const uint32_t worn = inv->equipped[row.slot];
    ItemCliItem*   it = worn ? Item(worn) : nullptr;
    if (!it)
        return Drop(row.code, "nothing worn in that slot", row.slot);
    TakeOffEquipment(*it, worn);
    // The counterpart of the test in Leave: the item loses its inventory only when no bag of it
    // holds the item either.
    if (it->bagSlot == ITEM_BAG_SLOT_NONE)
        it->inventory = 0;
    return true;
}

bool OnGold(const void* record) {
    const auto row = Read<ItemMsgGold>(record);
    ItemCliInventory* inv = ItemCliFindInventory(row.inventory);
    if (!inv)
        return Drop(row.code, "unknown inventory", row.inventory);
    // Both amounts are tested before either is stored, so a bad storage amount does not leave the
    // character's gold half updated.
    if (row.character > ITEM_GOLD_CHARACTER_MAX || row.storage > ITEM_GOLD_STORAGE_MAX)
        return Drop(row.code, "gold past its limit", row.character > ITEM_GOLD_CHARACTER_MAX ? row.character
                                                                                             : row.storage);
    // Each amount is compared on its own, so a row that repeats the known values broadcasts
    // nothing.
    if (inv->gold != row.character) {
        inv->gold = row.character;
        Send(UI_MSG_GOLD_CHARACTER_CHANGED, {inv->id, inv->gold});
    }
    if (inv->storageGold != row.storage) {
        inv->storageGold = row.storage;
        Send(UI_MSG_GOLD_STORAGE_CHANGED, {inv->id, inv->storageGold});
    }
    return true;
}

bool OnRecord(const void* record) {
    const auto row = Read<ItemMsgRecord>(record);
    if (!row.item)
        return Drop(row.code, "no item", 0);
    // ITEM_ELEMENT_NONE itself is accepted as the highest value.
    if (row.element > ITEM_ELEMENT_NONE)
        return Drop(row.code, "element out of range", row.element);
    ItemCliItem* it = Item(row.item);
    // ITEM_MSG_CHANGED can only alter a known item, while ITEM_MSG_RECORD creates one or
    // overwrites it.
    if (!it && row.code == ITEM_MSG_CHANGED)
        return Drop(row.code, "unknown item", row.item);
    // The limit counts only against new items; a known one can still be updated when the table is
    // full.
    if (!it && s_items.size() >= ITEM_RECORDS_MAX)
        return Drop(row.code, "no room for another item", row.item);
    if (!it)
        it = &s_items[row.item];
    // The value comes in a row of its own, read by OnValue, so it is carried across the
    // replacement of the data block.
    const uint32_t value = it->data.value;
    it->data = ItemCliData{row.item, row.lookCode, row.dye, row.type, row.flags, row.iconFileId, row.modelFileId};
    it->data.value = value;
    it->quantity = row.quantity;
    it->element = row.element;
    // The receiver gets a pointer to the id in the local row, good only during the call.
    // ITEM_MSG_RECORD stays silent.
    if (row.code == ITEM_MSG_CHANGED)
        ItemCliBroadcast(UI_MSG_ITEM_UPDATED, (void*)&row.item);
    return true;
}

bool OnValue(const void* record) {
    const auto   row = Read<ItemMsgValue>(record);
    ItemCliItem* it = Item(row.item);
    if (!it)
        return Drop(row.code, "unknown item", row.item);
    it->data.value = row.value;
    return true;
}

bool OnName(const void* record) {
    const auto row = Read<ItemMsgName>(record);
    ItemCliItem* it = Item(row.item);
    if (!it)
        return Drop(row.code, "unknown item", row.item);
    // On a bad text the item keeps the name it had.
    if (!CodedFromServer(row.name, ITEM_NAME_CHARS, &it->name))
        return Drop(row.code, "name is no valid coded text", row.item);
    return true;
}

// The vendor facts of a detail row's modifiers; false (why and the value
// set) for one out of range.
struct DetailFacts {
    // These defaults stand for modifiers the row leaves out. OnDetail copies them as well, so a
    // later row without a modifier clears what an earlier one had set.
    uint32_t            targetType = 0, unlockCost = 0, profession = ITEM_PROFESSION_ANY;
    bool                hasLootDef = false, hasItemCode = false;
    uint32_t            lootDef = 0, itemCode = 0, multiplier = 0;
    uint32_t            book = ITEM_BOOK_NONE, pageMask = 0;
    ItemCliFormulaCosts costs = {};
    bool                hasRequirement = false;
    uint32_t            requirementAttribute = 0, requirementRank = 0;
};

bool ReadModifier(uint32_t word, DetailFacts* f, const char** why, uint32_t* bad) {
    // A modifier packs its id into the high bits of the word and its value into the low bits.
    const uint32_t value = word & ITEM_MODIFIER_VALUE_MASK;
    switch (word >> ITEM_MODIFIER_ID_SHIFT) {
    case ITEM_MODIFIER_TARGET_TYPE:
        // The value is stored before its range is tested. A bad one does not reach the item,
        // because OnDetail drops the whole set on false; the reason and bad value are read only
        // then.
        f->targetType = value;
        *why = "target item type out of range";
        *bad = value;
        return value < ITEM_TYPES;
    case ITEM_MODIFIER_UNLOCK_COST: f->unlockCost = value; return true;
    case ITEM_MODIFIER_PROFESSION:
        f->profession = value;
        *why = "profession out of range";
        *bad = value;
        return value <= ITEM_PROFESSION_ANY;
    case ITEM_MODIFIER_LOOT_DEF: f->hasLootDef = true, f->lootDef = value; return true;
    case ITEM_MODIFIER_ITEM_CODE: f->hasItemCode = true, f->itemCode = value; return true;
    case ITEM_MODIFIER_REQUIREMENT:
        f->hasRequirement = true;
        // The value is split once more, with the attribute above the rank.
        f->requirementAttribute = value >> ITEM_REQUIREMENT_ATTRIBUTE_SHIFT;
        f->requirementRank = value & ITEM_REQUIREMENT_RANK_MASK;
        *why = "requirement attribute out of range";
        *bad = value;
        return f->requirementAttribute < ITEM_REQUIREMENT_ATTRIBUTES;
    case ITEM_MODIFIER_FORMULA_MULTIPLIER: f->multiplier = value; return true;
    case ITEM_MODIFIER_BOOK:
        f->book = value;
        *why = "book out of range";
        *bad = value;
        return value < ITEM_BOOK_NONE;
    case ITEM_MODIFIER_BOOK_PAGE_MASK: f->pageMask = value; return true;
    case ITEM_MODIFIER_FORMULA_GOLD: f->costs.gold = value; return true;
    case ITEM_MODIFIER_FORMULA_SKILL_POINTS: f->costs.skillPoints = value; return true;
    case ITEM_MODIFIER_FORMULA_ELEMENT: {
        const uint32_t element = value >> ITEM_FORMULA_ELEMENT_SHIFT, count = value & ITEM_FORMULA_COUNT_MASK;
        *bad = value;
        // The count is also the next free index, so this test keeps a further cost from being
        // written past the arrays.
        if (f->costs.count >= ITEM_FORMULA_COSTS_MAX)
            *why = "more than four element costs";
        else if (element >= ITEM_ELEMENT_NONE || !count)
            *why = "element cost out of range";
        else {
            f->costs.elements[f->costs.count] = element;
            // The index moves on only here, after the element went to the same place, so the two
            // arrays stay paired.
            f->costs.counts[f->costs.count++] = count;
            return true;
        }
        return false;
    }
    // Unknown modifier ids are passed over instead of costing the item its whole row.
    default: return true;
    }
}

bool OnDetail(const void* record) {
    const auto row = Read<ItemMsgDetail>(record);
    ItemCliItem* it = Item(row.item);
    if (!it)
        return Drop(row.code, "unknown item", row.item);
    if (row.modifierClass > ITEM_MODIFIER_CLASS_NONE)
        return Drop(row.code, "tool class out of range", row.modifierClass);
    if (row.formula > ITEM_FORMULA_NONE)
        return Drop(row.code, "formula out of range", row.formula);
    // Decoded into a local, so that a check failing further down leaves the item's old description
    // alone.
    std::wstring description;
    if (!CodedFromServer(row.description, ITEM_DESCRIPTION_CHARS, &description))
        return Drop(row.code, "description is no valid coded text", row.item);
    // Must come before the loop, which trusts the count as its bound on the modifier array.
    if (row.modifierCount > ITEM_DETAIL_MODIFIERS)
        return Drop(row.code, "modifier count out of range", row.modifierCount);
    DetailFacts f;
    for (uint32_t m = 0; m < row.modifierCount; ++m) {
        const char* why = "";
        uint32_t    bad = 0;
        if (!ReadModifier(row.modifiers[m], &f, &why, &bad))
            return Drop(row.code, why, bad);
    }
    // A page mask without a book also enters, so that it is checked against a book definition as
    // well.
    if (f.book != ITEM_BOOK_NONE || f.pageMask) {
        const ItemCliBookDef def = ItemCliGetBookDef(f.book);
        if (def.bookType >= ITEM_BOOK_TYPE_NONE)
            return Drop(row.code, "item names no book it can show", f.book);
        // Shifting out the valid pages leaves only bits beyond them: with 5 pages, mask 0x1F gives
        // 0 and passes, while 0x20 gives 1 and is dropped.
        if (f.pageMask >> def.pageSlots)
            return Drop(row.code, "page mask beyond the book's pages", f.pageMask);
    }
    // Worked out before the old book and mask are overwritten. It is true only when the same book
    // has a different mask, so a first detail row or a change of book broadcasts nothing.
    const bool maskChanged = it->book != ITEM_BOOK_NONE && f.book == it->book && f.pageMask != it->bookPageMask;
    // No check follows from here on, so the item takes over the new details as a whole.
    it->book = f.book;
    it->bookPageMask = f.pageMask;
    it->targetType = f.targetType;
    it->unlockCost = f.unlockCost;
    it->profession = f.profession;
    it->hasLootDef = f.hasLootDef;
    it->lootDef = f.lootDef;
    it->hasItemCode = f.hasItemCode;
    it->itemCode = f.itemCode;
    it->formulaMultiplier = f.multiplier;
    it->formulaCosts = f.costs;
    it->hasRequirement = f.hasRequirement;
    it->requirementAttribute = f.requirementAttribute;
    it->requirementRank = f.requirementRank;
    it->formula = row.formula;
    it->modifierClass = row.modifierClass;
    it->description = description;
    if (maskChanged)
        ItemCliBroadcast(UI_MSG_ITEM_UPDATED, (void*)&row.item);
    return true;
}

bool OnBookOpen(const void* record) {
    const auto         row = Read<ItemMsgBookOpen>(record);
    const ItemCliItem* it = ItemCliFindItem(row.item);
    if (!it)
        return Drop(row.code, "unknown item", row.item);
    // Relies on an earlier detail row, since the book is set only in OnDetail.
    if (it->book == ITEM_BOOK_NONE)
        return Drop(row.code, "item has no book", row.item);
    Send(UI_MSG_OPEN_BOOK, {row.item, row.soundFileId});
    return true;
}

void OnBookClose(const void* record) {
    // The row names no item, so there is nothing to look up and no way to drop it.
    const auto row = Read<ItemMsgBookClose>(record);
    Send(UI_MSG_BOOK_CLOSE, {row.soundFileId});
}

bool OnOffer(const void* record) {
    const auto row = Read<ItemMsgOffer>(record);
    if (!ItemCliFindInventory(row.inventory))
        return Drop(row.code, "unknown inventory", row.inventory);
    if (!Item(row.item))
        return Drop(row.code, "unknown item", row.item);
    uint32_t values[ITEM_OFFER_VALUES] = {};
    // A count beyond the array is cut off, not refused, and a short one leaves zeros: with a count
    // of 2 the third value goes out as 0.
    for (uint32_t i = 0; i < row.count && i < ITEM_OFFER_VALUES; ++i)
        values[i] = row.values[i];
    if (row.code == ITEM_MSG_SALVAGE_OFFER) {
        Send(UI_MSG_SALVAGE_START, {row.inventory, row.item, values[0], values[1], values[2]});
    } else {
        // The component message goes out before the open message, so its values have arrived by
        // the time the interface is told to open.
        Send(UI_MSG_UPGRADE_COMPONENT, {row.inventory, row.item, values[0], values[1], values[2]});
        ItemCliBroadcast(UI_MSG_UPGRADE_OPEN, nullptr);
    }
    return true;
}

}  // namespace

ItemCliInventory* ItemCliFindInventory(uint32_t inventory) {
    // Empty entries have id 0, so a search for 0 must not match them.
    for (ItemCliInventory& inv : s_inventories)
        if (inventory && inv.id == inventory)
            return &inv;
    return nullptr;
}

const ItemCliItem* ItemCliFindItem(uint32_t item) { return item ? Item(item) : nullptr; }

ItemCliInventory* ItemCliPlayerInventory() {
    for (ItemCliInventory& inv : s_inventories)
        if (inv.id && (inv.flags & 1))
            return &inv;
    return nullptr;
}

const ItemCliBag* ItemCliPlayerBag(uint32_t bagSlot) {
    const ItemCliInventory* inv = ItemCliPlayerInventory();
    // An empty bag slot gives null just as one out of range does, so callers need only test the
    // pointer.
    return inv && bagSlot < ITEM_BAG_SLOTS && inv->bags[bagSlot].id ? &inv->bags[bagSlot] : nullptr;
}

uint32_t ItemCliDispatchRow(const void* record, void*) {
    uint32_t code;
    // The code is the first word of each row and is read alone, because the type of the rest
    // depends on it.
    memcpy(&code, record, sizeof(code));
    switch (code) {
    case ITEM_MSG_INVENTORY: OnInventory(record); break;
    case ITEM_MSG_NAME: OnName(record); break;
    case ITEM_MSG_BAG: OnBag(record); break;
    case ITEM_MSG_ITEM_OUT: OnItemOut(record); break;
    case ITEM_MSG_BAG_REMOVED: OnBagRemoved(record); break;
    case ITEM_MSG_BAG_MOVED: OnBagMoved(record); break;
    case ITEM_MSG_BAG_RESIZED: OnBagResized(record); break;
    case ITEM_MSG_BAG_RELOADED: OnBagReloaded(record); break;
    case ITEM_MSG_EQUIPPED: OnEquipped(record); break;
    case ITEM_MSG_UNEQUIPPED: OnUnequipped(record); break;
    case ITEM_MSG_GOLD: OnGold(record); break;
    case ITEM_MSG_ITEM_IN: OnItemIn(record); break;
    case ITEM_MSG_RECORD:
    // OnRecord takes both codes and tells them apart by the code inside the row.
    case ITEM_MSG_CHANGED: OnRecord(record); break;
    case ITEM_MSG_DETAIL: OnDetail(record); break;
    case ITEM_MSG_VALUE: OnValue(record); break;
    case ITEM_MSG_SALVAGE_OFFER:
    case ITEM_MSG_UPGRADE_OFFER: OnOffer(record); break;
    case ITEM_MSG_PVP_SPEC: ItemCliOnPvpSpec(record); break;
    case ITEM_MSG_BOOK_OPEN: OnBookOpen(record); break;
    case ITEM_MSG_BOOK_CLOSE: OnBookClose(record); break;
    default: LogMsg(2, "Item: row %u is not read here", code); break;
    }
    // The result is 1 for dropped and unknown rows too, so the caller cannot tell them from
    // accepted ones.
    return 1;
}

void ItemCliReset() {
    for (ItemCliInventory& inv : s_inventories)
        inv = ItemCliInventory{};
    // Pointers got earlier from ItemCliFindItem dangle after this. The tables are emptied without
    // broadcasts for the items and bags that go.
    s_items.clear();
    ItemCliResetPvpSpecs();
}
