// What the item client's files share: the inventories and items it keeps
// from the game server's rows, and the way its requests and broadcasts go.
#pragma once
#include "sk/item/cli/ItemCli.h"

#include <cstdint>
#include <string>

// The interface broadcast set with ItemCliSetBroadcastProc; nothing without one.
void ItemCliBroadcast(uint32_t msgId, void* param);
// Sends a request record (word slots, the code first) to the game server, or
// to the proc set with ItemCliSetSendProc.
void ItemCliSend(uint32_t bytes, const void* record);

struct ItemCliBag {
    uint32_t id = 0;   // 0: the bag slot is empty
    uint32_t type = 0;
    uint32_t size = 0;
    uint32_t bagItem = 0;
    uint32_t items[ITEM_BAG_SIZE_MAX] = {};
};

struct ItemCliInventory {
    uint32_t   id = 0;   // 0: the entry is free
    uint32_t   agent = 0;
    uint32_t   flags = 0;
    uint32_t   gold = 0;
    uint32_t   storageGold = 0;
    ItemCliBag bags[ITEM_BAG_SLOTS];
    uint32_t   equipped[ITEM_EQUIP_SLOT_NONE] = {};
    bool       shown[ITEM_EQUIP_SLOT_NONE] = {};
};

struct ItemCliItem {
    ItemCliData  data = {0, 0, 0, ITEM_TYPES};
    uint32_t     quantity = 0;
    uint32_t     element = ITEM_ELEMENT_NONE;
    uint32_t     formula = ITEM_FORMULA_NONE;
    uint32_t     modifierClass = ITEM_MODIFIER_CLASS_NONE;
    uint32_t     targetType = 0;    // the item type a component applies to; 0 none
    uint32_t     unlockCost = 0;    // reward points of an account unlock; 0 none left
    bool         hasRequirement = false;
    uint32_t     requirementAttribute = 0, requirementRank = 0;
    // The vendor facts of its detail row (ItemCli.h).
    uint32_t     profession = ITEM_PROFESSION_ANY;
    bool         hasLootDef = false, hasItemCode = false;
    uint32_t     lootDef = 0, itemCode = 0;
    uint32_t     formulaMultiplier = 0;
    uint32_t     book = ITEM_BOOK_NONE, bookPageMask = 0;
    ItemCliFormulaCosts formulaCosts = {};
    std::wstring name;          // the server's coded name; empty: none
    std::wstring description;   // the server's coded description; empty: none
    // Where it lies: inventory 0 for none; bag slot ITEM_BAG_SLOT_NONE when
    // it lies in no bag; equipment slot ITEM_EQUIP_SLOT_NONE when not worn.
    uint32_t inventory = 0;
    uint32_t bagSlot = ITEM_BAG_SLOT_NONE;
    uint32_t slot = 0;
    uint32_t equipSlot = ITEM_EQUIP_SLOT_NONE;
};

// Null for an inventory or item the client does not keep.
ItemCliInventory*  ItemCliFindInventory(uint32_t inventory);
const ItemCliItem* ItemCliFindItem(uint32_t item);
// The player's own inventory; null before the server named it.
ItemCliInventory*  ItemCliPlayerInventory();
// The bag in a bag slot of the player's inventory; null when empty or out of range.
const ItemCliBag*  ItemCliPlayerBag(uint32_t bagSlot);

// The PvP setup row (ITEM_MSG_PVP_SPEC) and the forgetting of every
// stored setup (ItemCliReset).
void ItemCliOnPvpSpec(const void* record);
void ItemCliResetPvpSpecs();
