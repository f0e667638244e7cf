// The trade cart: the items of one side of a trade offer in seven slots, the
// filled slots always first, with a text naming them above. The trade window
// makes two: the player's own, into which items are dragged from the
// inventory and out of which they are taken again, and the partner's, which
// is read-only (style 0x1000) and filled by the window. The cart sends no
// requests: it tells its parent what the player did, and the parent
// confirms, refuses, locks and clears it with class messages. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GM_TRADE_CART_SLOTS = 7;

// {item, quantity} of class message 70 and of notifications 6 and 7.
struct GmTradeCartItem {
    uint32_t item;
    uint32_t quantity;
};
static_assert(sizeof(GmTradeCartItem) == 8, "cart pair");

enum : uint32_t {
    GM_TRADE_CART_STYLE_READ_ONLY = 0x1000,
    // Class messages.
    GM_TRADE_CART_MSG_ADD      = 70,   // GmTradeCartItem*: an item not added by the player (no notification)
    GM_TRADE_CART_MSG_CONFIRM  = 71,   // the player's pending add stays
    GM_TRADE_CART_MSG_CLEAR    = 72,   // every slot emptied, last first, each with notification 7
    GM_TRADE_CART_MSG_REFUSE   = 73,   // the last filled slot emptied without notification
    GM_TRADE_CART_MSG_DISABLE  = 74,   // param: read-only flag
    GM_TRADE_CART_MSG_LOCK     = 75,   // param: locked flag (nothing can be taken out)
    GM_TRADE_CART_MSG_GET_ITEM = 76,   // param: slot index; result: the GmTradeCartItem there
    GM_TRADE_CART_MSG_GET_FILLED = 77, // result: u32 filled slots
    // Notifications to the parent (param: GmTradeCartItem*).
    GM_TRADE_CART_NOTIFY_ADDED   = 6,
    GM_TRADE_CART_NOTIFY_REMOVED = 7,
    // Children.
    GM_TRADE_CART_CHILD_NAMES = 0,
    GM_TRADE_CART_CHILD_LIST  = 1,
    GM_TRADE_CART_CHILD_SPLIT = 2,
    // A slot's notifications to the cart (data: a u32 answer word).
    GM_TRADE_CART_SLOT_ASK_BLOCKED = 6,   // answer non-zero: the player may not act
    GM_TRADE_CART_SLOT_ASK_ACCEPTS = 7,   // param: item; answer non-zero: it may come in
    GM_TRADE_CART_SLOT_DROPPED     = 8,   // param: the item dropped on the slot, or 0: the slot's item goes
    // The drag type of an item taken out of a cart.
    GM_TRADE_CART_DRAG_TYPE = 7,
};

uint32_t GmTradeCartProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmTradeCartSlotProc(const FrameMsgHdr* hdr, void* param, void* result);
// Whether an item dragged with a drag type may go into a cart at all: an
// item drag (5) or a bag drag (6) of an item the character carries, without
// flag 0x100, and for a bag drag no bag in use.
bool     GmTradeCartCanTake(uint32_t dragType, uint32_t item);
