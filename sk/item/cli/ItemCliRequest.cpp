// The item requests on the game server. Bags are named by the bag slots of
// the player's inventory and sent as bag ids; a request whose item, bag or
// slot the client cannot name sends nothing and logs a line.
#include "sk/item/cli/ItemCliPrivate.h"

#include "base/rtl/Log.h"
#include "net/msg/Msg.h"
#include "sk/net/cli/GcApi.h"

namespace {

// Turns item actions into records that begin with a message code and go out through ItemCliSend.
// Actions with a target bag mostly pass TargetBag first, which maps the player's bag slot to the
// server's bag id; a 0 from it stops the send. The client's tables are only read here, so a
// request changes nothing locally.
void (*s_send)(uint32_t bytes, const void* record) = nullptr;

// All bits are set, so that adding 1 in ItemCliEquipBag wraps it to 0.
constexpr uint32_t BAG_SLOT_FIRST_FREE = 0xffffffff;
constexpr uint32_t BOOK_PAGE_SLOTS = ITEM_BOOK_PAGE_SLOTS;
constexpr uint32_t DYES_MAX = 4;

template <typename T>
void SendRecord(const T& record) {
    // The reference keeps an array's full type, so three words give 12 bytes; a pointer passed
    // here would send only its own bytes.
    ItemCliSend(sizeof(record), &record);
}

void SendCode(uint32_t code) { SendRecord(code); }

void SendWords(uint32_t code, uint32_t a) {
    const uint32_t record[2] = {code, a};
    SendRecord(record);
}

void SendWords(uint32_t code, uint32_t a, uint32_t b) {
    const uint32_t record[3] = {code, a, b};
    SendRecord(record);
}

void SendWords(uint32_t code, uint32_t a, uint32_t b, uint32_t c) {
    const uint32_t record[4] = {code, a, b, c};
    SendRecord(record);
}

bool Refuse(const char* what, uint32_t item, uint32_t value) {
    LogMsg(2, "Item: no %s request for item %u (%u)", what, item, value);
    return false;
}

// The id of the target bag, 0 when the bag slot or the slot cannot be named.
uint32_t TargetBag(const char* what, uint32_t item, uint32_t bagSlot, uint32_t slot) {
    const ItemCliBag* bag = ItemCliPlayerBag(bagSlot);
    // The comma expressions log through Refuse and then yield 0, which the callers take as nothing
    // to send.
    if (!item)
        return Refuse(what, item, 0), 0;
    if (!bag)
        return Refuse(what, item, bagSlot), 0;
    // ITEM_SLOT_ANY skips the size test and is sent as it is. In a bag of size 20, slots 0 to 19
    // pass and 20 is refused.
    if (slot != ITEM_SLOT_ANY && slot >= bag->size)
        return Refuse(what, item, slot), 0;
    return bag->id;
}

}  // namespace

void ItemCliSetSendProc(void (*send)(uint32_t bytes, const void* record)) { s_send = send; }

void ItemCliSend(uint32_t bytes, const void* record) {
    // A callback that is set replaces the connection altogether. With neither of them the record
    // is dropped without a log line.
    if (s_send)
        s_send(bytes, record);
    else if (MsgConn* conn = GcApiGetGameMsgConn())
        MsgConnSend(conn, bytes, record);
}

void ItemCliMoveItem(uint32_t item, uint32_t bagSlot, uint32_t slot) {
    if (uint32_t bag = TargetBag("move", item, bagSlot, slot))
        SendRecord(ItemMsgMove{ITEM_MSG_MOVE, item, bag, slot});
}

void ItemCliSplitStack(uint32_t item, uint32_t quantity, uint32_t bagSlot, uint32_t slot) {
    const uint32_t total = ItemCliGetQuantity(item);
    // At least one piece must stay behind: a stack of 10 can give up 1 to 9.
    if (!quantity || quantity >= total) {
        Refuse("split", item, quantity);
        return;
    }
    if (uint32_t bag = TargetBag("split", item, bagSlot, slot))
        SendRecord(ItemMsgSplit{ITEM_MSG_SPLIT, item, quantity, bag, slot});
}

void ItemCliMoveBag(uint32_t bagItem, uint32_t bagSlot, uint32_t slot) {
    if (uint32_t bag = TargetBag("bag move", bagItem, bagSlot, slot))
        SendRecord(ItemMsgMove{ITEM_MSG_MOVE_BAG, bagItem, bag, slot});
}

void ItemCliMoveBagItem(uint32_t bagItem, uint32_t bagSlot, uint32_t slot) { ItemCliMoveBag(bagItem, bagSlot, slot); }

void ItemCliSwapBags(uint32_t bagSlot, uint32_t otherBagSlot) {
    // Only the first slot must hold a bag; the second need only be in range, so a bag can be moved
    // to an empty slot.
    if (!ItemCliPlayerBag(bagSlot) || otherBagSlot >= ITEM_BAG_SLOTS) {
        Refuse("bag swap", 0, bagSlot);
        return;
    }
    SendWords(122, bagSlot, otherBagSlot);
}

void ItemCliEquipBag(uint32_t bagItem, uint32_t bagSlot) {
    const ItemCliItem* it = ItemCliFindItem(bagItem);
    uint32_t           inUse;
    bool               hasContents;
    // The item must be a known bag item for which ItemCliGetBagOfItem finds no bag yet.
    if (!it || it->data.type != ITEM_TYPE_BAG || ItemCliGetBagOfItem(bagItem, &inUse, &hasContents) ||
        (bagSlot != BAG_SLOT_FIRST_FREE && bagSlot >= ITEM_BAG_SLOTS)) {
        Refuse("bag", bagItem, bagSlot);
        return;
    }
    // Slots go out counted from 1: slot 0 is sent as 1, and BAG_SLOT_FIRST_FREE wraps from
    // 0xffffffff to 0.
    SendWords(113, bagItem, bagSlot + 1);
}

void ItemCliMoveGold(uint32_t characterGold, uint32_t storageGold) {
    if (characterGold > ITEM_GOLD_CHARACTER_MAX || storageGold > ITEM_GOLD_STORAGE_MAX) {
        // Logs the amount that broke its limit, the character's when both did.
        Refuse("gold", 0, characterGold > ITEM_GOLD_CHARACTER_MAX ? characterGold : storageGold);
        return;
    }
    SendWords(130, characterGold, storageGold);
}

void ItemCliDestroyItem(uint32_t item) {
    if (item)
        SendWords(111, item);
}

void ItemCliUseItem(uint32_t item) {
    if (item)
        SendWords(132, item);
}

void ItemCliUseItemOnItem(uint32_t source, uint32_t target) {
    if (source && target)
        SendWords(114, source, target);
}

void ItemCliMarketplaceRemove(uint32_t item) {
    if (item)
        SendWords(118, item);
}

void ItemCliAcceptAuxiliaryBag(uint32_t bagSlot) {
    // Any slot but the auxiliary one gives null here, and nothing is sent or logged.
    const ItemCliBag* bag = bagSlot == ITEM_BAG_SLOT_AUXILIARY ? ItemCliPlayerBag(bagSlot) : nullptr;
    if (bag)
        SendWords(121, bag->id);
}

void ItemCliAcceptUpgrade() { SendCode(136); }
void ItemCliDeclineUpgrade() { SendCode(135); }

void ItemCliStartSalvage(uint32_t kit, uint32_t inventory, uint32_t target) {
    if (!kit || !inventory || !target) {
        Refuse("salvage", target, kit);
        return;
    }
    SendWords(125, inventory, kit, target);
}

void ItemCliSalvageComponent(uint32_t option) {
    if (option < ITEM_OFFER_VALUES)
        SendWords(129, option);
}

void ItemCliSalvageMaterials() { SendCode(128); }

void ItemCliRequestDye(uint32_t item, uint32_t count, const uint32_t* dyes) {
    if (!item || !count || count > DYES_MAX || !dyes) {
        Refuse("dye", item, count);
        return;
    }
    // The whole array is sent whatever the count, with unused places left at 0: one dye gives 112,
    // item, 1, dye, 0, 0, 0.
    uint32_t record[3 + DYES_MAX] = {112, item, count};
    for (uint32_t i = 0; i < count; ++i)
        record[3 + i] = dyes[i];
    SendRecord(record);
}

void ItemCliBookRemovePage(uint32_t book, uint32_t pageSlot, uint32_t bagSlot, uint32_t slot) {
    if (!book || pageSlot >= BOOK_PAGE_SLOTS) {
        Refuse("book page", book, pageSlot);
        return;
    }
    // The bag id stays 0 for both special slot values; any other bag slot must yield an id, or the
    // request is refused.
    uint32_t bag = 0;
    if (bagSlot != BAG_SLOT_FIRST_FREE && bagSlot != ITEM_BAG_SLOT_NONE && !(bag = ItemCliGetBagId(bagSlot))) {
        Refuse("book page", book, bagSlot);
        return;
    }
    const uint32_t record[5] = {109, book, pageSlot, bag, slot};
    SendRecord(record);
}

void ItemCliBookAction(uint32_t book) {
    if (!ItemCliFindItem(book)) {
        Refuse("book action", book, 0);
        return;
    }
    SendWords(107, book);
}

void ItemCliBookAddPage(uint32_t book, uint32_t pageItem, uint32_t pageSlot) {
    if (!ItemCliFindItem(book) || !ItemCliFindItem(pageItem) || pageSlot >= BOOK_PAGE_SLOTS) {
        Refuse("book page", book, pageSlot);
        return;
    }
    SendWords(108, book, pageItem, pageSlot);
}
