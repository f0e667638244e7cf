// The trade client: the one player-to-player trade of the session, both
// offers, the partner's name and the one request that waits for the game
// server's answer. The trade window decides which request goes out when; this
// module sends it, keeps the offers in step with the server and broadcasts
// what the server said. Game thread.
//
// The server's trade messages (codes 0-9, TradeMsg.cpp) are read this way
// (the loopback game server speaks the same):
//   0 {player}        the player asks the local player to trade: the trade
//                     opens, client message 0 {player} answers and
//                     UI_MSG_TRADE_START {1, player} is broadcast
//   5 {player}        the trade opens directly (the local player asked):
//                     UI_MSG_TRADE_START {0, player}
//   1 {result}        the answer to the waiting request: 0 carried out
//                     (UI_MSG_TRADE_ACKNOWLEDGED), 1 refused
//                     (UI_MSG_TRADE_REFUSED), 2 the trade is cancelled
//                     (UI_MSG_TRADE_ITEM_WITHDRAWN per own item, then
//                     UI_MSG_TRADE_CANCELLED), 3 the trade is locked for the
//                     exchange (UI_MSG_TRADE_LOCKED)
//   2 {status, value} status 0 (TRADE_STATUS_OFFER_COUNT): the number of
//                     items the partner offers now (UI_MSG_TRADE_PARTNER_STATUS
//                     {value})
//   3 {gold}          the partner submitted the offer with that gold
//                     (UI_MSG_TRADE_PARTNER_SUBMITTED)
//   4 {item, count}   an item of the partner's offer
//   6                 the partner wants the local player to look at the offer
//                     (UI_MSG_TRADE_PARTNER_NOTICE)
//   7, 8              the partner changed the offer: it is emptied (7 also
//                     takes back the local acceptance); UI_MSG_TRADE_PARTNER_CHANGED
//   9                 the exchange is done: UI_MSG_TRADE_ITEM_WITHDRAWN per own
//                     item, UI_MSG_TRADE_COMPLETED (the offers still readable),
//                     then the trade closes
// A message that does not fit the state is logged and dropped: an opening
// while a trade is open, anything else without one, an answer with no
// request waiting, a result or status past the list, a partner item past
// TRADE_OFFER_ITEMS_MAX or of count 0.
#pragma once
#include <cstdint>

constexpr uint32_t TRADE_OFFER_ITEMS_MAX    = 7;
constexpr uint32_t TRADE_STATUS_OFFER_COUNT = 0;
constexpr uint32_t TRADE_PARTNER_NAME_CHARS = 32;

// The request that waits for the server's answer.
enum : uint32_t {
    TRADE_REQUEST_NONE     = 0,
    TRADE_REQUEST_CANCEL   = 1,
    TRADE_REQUEST_ACCEPT   = 2,
    TRADE_REQUEST_ADD_ITEM = 3,
    TRADE_REQUEST_UNACCEPT = 4,
    TRADE_REQUEST_REVOKE   = 5,
    TRADE_REQUEST_MODIFY   = 6,
    TRADE_REQUEST_SUBMIT   = 7,
};

// An item of an offer.
struct TradeCliItem {
    uint32_t item;
    uint32_t quantity;
};
static_assert(sizeof(TradeCliItem) == 8, "offer pair");

// UI_MSG_TRADE_START's record.
struct TradeCliStartMsg {
    uint32_t fromOther;   // 1: the partner asked
    uint32_t player;
};
static_assert(sizeof(TradeCliStartMsg) == 8, "trade start record");

// The requests. Each returns 1 when the request went out and 0 when it did
// not (another request waits, no trade is open, or the call does not fit the
// offer's state, as each line says).
// Accept the partner's offer: client message 7.
uint32_t TradeCliAccept();
// End the trade: client message 1; without a trade nothing is sent and 1 is
// returned.
uint32_t TradeCliCancel();
// Reopen the submitted offer: client message 6 (0 when it is not submitted).
uint32_t TradeCliModifyOffer();
// Offer an item: client message 2 {item, count}; 0 for item 0, a count of 0
// or above 255 (the message's byte), an item offered already or a full offer.
uint32_t TradeCliOfferItem(uint32_t item, uint32_t quantity);
// Take an offered item back: client message 5 {item, offered count} (0 when
// it is not offered).
uint32_t TradeCliRevokeItem(uint32_t item);
// Submit the offer with gold: client message 3 {gold} (0 when submitted).
uint32_t TradeCliSubmitOffer(uint32_t gold);
// Take the acceptance back: client message 4 (0 when not accepted).
uint32_t TradeCliUnaccept();

// Whether a request waits for the server's answer, and which.
bool     TradeCliIsActive();
uint32_t TradeCliGetPendingRequest();
// Whether a trade is open; whether the own offer is submitted and accepted.
bool     TradeCliIsOpen();
bool     TradeCliIsSubmitted();
bool     TradeCliIsAccepted();
// The offers: gold, item count and the items in offer order (valid until
// the next trade message or request).
void     TradeCliGetPartnerOffer(uint32_t* gold, uint32_t* count, const TradeCliItem** items);
void     TradeCliGetPlayerOffer(uint32_t* gold, uint32_t* count, const TradeCliItem** items);
// The partner's name the window shows (null: none); at most
// TRADE_PARTNER_NAME_CHARS - 1 characters are kept.
void           TradeCliSetPartnerName(const wchar_t* name);
const wchar_t* TradeCliGetPartnerName();

// Where the requests and broadcasts go, set by the game at start-up (the
// game server's connection and the frame system's broadcast); null: nowhere.
void     TradeCliSetSendProc(void (*send)(uint32_t bytes, const void* record));
void     TradeCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param));
// Forgets the trade (a new map).
void     TradeCliReset();
// The receive side of one decoded trade message (the record's code first);
// 1: the connection stays (a dropped message is only logged).
uint32_t TradeCliDispatch(const void* record, void* param);
