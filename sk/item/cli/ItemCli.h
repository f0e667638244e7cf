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

// An item's constant data (a known item id only).
enum : uint32_t {
    ITEM_FLAG_COMPOSITE = 0x4,  // the file id is an item composite id
};
struct ItemCliData {
    uint32_t type;
    uint32_t flags;
    uint32_t modelFileId;
    uint32_t iconFileId;
    uint32_t dye;
};
// Null when the id names no known item.
const ItemCliData* ItemCliGetData(uint32_t itemId);
// The item's quantity.
uint32_t           ItemCliGetQuantity(uint32_t itemId);
