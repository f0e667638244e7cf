// The trader's pages: a trader sets its prices on the server, so every
// purchase or sale goes through a quote for one item that the player then
// accepts. The buy page lists the trader's stock with the last prices the
// server sent; the sell page lists the player's inventory filtered to the
// goods the trader deals in and asks for their prices in batches.
//
// Both pages run the same states around the quote: created, idle,
// requesting a quote, holding one, transacting at its price. A tab change,
// a new selection, the page's end and (selling) the quoted item leaving or
// falling below one stack unit cancel a quote (81) and return to idle.
#pragma once
#include "sk/ui/game/vendor/Vn.h"

#include <cstdint>

// The trader's offer: its kind (which goods) and, buying, the name context
// of the entries or, selling, the stack unit it trades (0 reads as 1).
struct VnTradeOffer {
    VnPageDescriptor head;
    uint32_t         kind;
    uint32_t         unit;
};
static_assert(sizeof(VnTradeOffer) == 24, "the trader's words follow the common ones");

// UI_MSG_CHAR_TRANSACTION_PRICES: the prices of count items.
struct VnTradePrices {
    uint32_t        service, count;
    const uint32_t* items;
    const uint32_t* prices;
};

enum : uint32_t {
    VN_TRADE_STATE_CREATED,
    VN_TRADE_STATE_IDLE,
    VN_TRADE_STATE_REQUESTING_QUOTE,
    VN_TRADE_STATE_HAVE_QUOTE,
    VN_TRADE_STATE_TRANSACTING,
};
// Class messages of the trader entries.
enum : uint32_t {
    VN_TRADE_ITEM_MSG_SET_PRICE = 77,   // param: the price (0: unknown)
    VN_TRADE_ITEM_MSG_SET_UNIT  = 78,   // param: the stack unit (sell entries)
};
constexpr uint32_t VN_TRADE_KIND_UPGRADES = 257;   // the buy page filters by profession
constexpr uint32_t VN_TRADE_PRICE_BATCH   = 16;

// Non-zero for an item a trader of that kind does not deal in.
uint32_t VnTradeSellFilter(uint32_t item, uint32_t kind);
