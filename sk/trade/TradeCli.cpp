// The trade client's session, its requests and its reading of the server's
// trade messages (TradeCli.h).
#include "sk/trade/TradeCli.h"

#include "base/rtl/Log.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <cwchar>
#include <vector>

namespace {

// Bits of Session::flags. SUBMITTED and ACCEPTED are set when their request is sent, not when the
// server agrees, and Refused takes them back.
constexpr uint32_t FLAG_OPEN      = 0x1;
constexpr uint32_t FLAG_SUBMITTED = 0x2;
constexpr uint32_t FLAG_ACCEPTED  = 0x4;
constexpr uint32_t QUANTITY_MAX   = 0xff;   // the count travels as a byte

// These wire codes are not the TRADE_REQUEST_ numbers: an accept travels as code 7 but waits as
// request 2.
enum : uint32_t {
    SEND_INVITE_ANSWER = 0,
    SEND_CANCEL        = 1,
    SEND_OFFER_ITEM    = 2,
    SEND_SUBMIT        = 3,
    SEND_UNACCEPT      = 4,
    SEND_REVOKE        = 5,
    SEND_MODIFY        = 6,
    SEND_ACCEPT        = 7,
};
enum : uint32_t {
    RECV_INVITE     = 0,
    RECV_RESULT     = 1,
    RECV_STATUS     = 2,
    RECV_GOLD       = 3,
    RECV_ITEM       = 4,
    RECV_DIRECT     = 5,
    RECV_NOTICE     = 6,
    RECV_CHANGED    = 7,
    RECV_RESET      = 8,
    RECV_COMPLETED  = 9,
};
// DONE and REFUSED answer the waiting request; CANCELLED and LOCKED are handled whether or not one
// waits.
enum : uint32_t { RESULT_DONE = 0, RESULT_REFUSED = 1, RESULT_CANCELLED = 2, RESULT_LOCKED = 3 };

struct Offer {
    uint32_t                  gold = 0;
    std::vector<TradeCliItem> items;
};

// Assigning a fresh Session is how a trade is cleared, so the default of a new field must mean "no
// trade". The meaning of args depends on pending: item and quantity for an added item, the item
// for a revoke, the gold for a submit.
struct Session {
    uint32_t flags = 0;
    uint32_t pending = TRADE_REQUEST_NONE;
    uint32_t args[2] = {0, 0};
    Offer    own, partner;
    wchar_t  partnerName[TRADE_PARTNER_NAME_CHARS] = {};
};

Session s_session;
void (*s_send)(uint32_t bytes, const void* record) = nullptr;
void (*s_broadcast)(uint32_t msgId, void* param) = nullptr;

// The fallback log reads the first word as the message code, so a record must begin with one.
void Send(uint32_t bytes, const void* record) {
    if (s_send)
        s_send(bytes, record);
    else
        LogMsg(2, "Trade: client message %u with no connection to send it on", *(const uint32_t*)record);
}
void SendCode(uint32_t code) { Send(sizeof(code), &code); }
void SendWords(uint32_t code, uint32_t a) {
    const uint32_t record[2] = {code, a};
    Send(sizeof(record), record);
}
void SendWords(uint32_t code, uint32_t a, uint32_t b) {
    const uint32_t record[3] = {code, a, b};
    Send(sizeof(record), record);
}

void Broadcast(uint32_t msgId, void* param) {
    if (s_broadcast)
        s_broadcast(msgId, param);
}
// The word travels as the pointer's own value: item 5 arrives as (void*)5. Receivers must convert
// it back and not dereference it.
void BroadcastWord(uint32_t msgId, uint32_t word) { Broadcast(msgId, (void*)(uintptr_t)word); }

bool Open() { return (s_session.flags & FLAG_OPEN) != 0; }

// A request may go out: a trade is open and nothing waits.
bool Free() { return Open() && s_session.pending == TRADE_REQUEST_NONE; }

// Requests send first and mark afterwards, so the answer has to be dispatched after the request
// call returns. One delivered from inside s_send would find nothing waiting.
void Mark(uint32_t request, uint32_t a = 0, uint32_t b = 0) {
    s_session.pending = request;
    s_session.args[0] = a;
    s_session.args[1] = b;
}

// The pointer leads into the own item list and holds only until that list changes.
TradeCliItem* FindOwn(uint32_t item) {
    for (TradeCliItem& pair : s_session.own.items)
        if (pair.item == item)
            return &pair;
    return nullptr;
}

// Every own item goes back to its owner's inventory.
void WithdrawOwnItems() {
    // Works on a copy because a broadcast handler may call back into this module and change the
    // list during the loop.
    const std::vector<TradeCliItem> items = s_session.own.items;
    for (const TradeCliItem& pair : items)
        BroadcastWord(UI_MSG_TRADE_ITEM_WITHDRAWN, pair.item);
}

void Close() { s_session = Session{}; }

bool Drop(const char* what, uint32_t value) {
    LogMsg(2, "Trade: %s (%u): dropped", what, value);
    return false;
}

void Opened(uint32_t player, bool fromOther) {
    if (Open()) {
        Drop("an opening while a trade is open", player);
        return;
    }
    if (!player) {
        Drop("an opening with no player", player);
        return;
    }
    // Clears offers, flags and the partner's name left from before, so a name has to be set after
    // the opening. The trade is marked open before anything is sent or broadcast, so handlers
    // already see it open.
    Close();
    s_session.flags = FLAG_OPEN;
    if (fromOther)
        SendWords(SEND_INVITE_ANSWER, player);
    // The record lives on the stack, so a receiver that needs it after the broadcast must copy it.
    TradeCliStartMsg start = {fromOther ? 1u : 0u, player};
    Broadcast(UI_MSG_TRADE_START, &start);
}

// The waiting request was carried out.
void CarriedOut() {
    // The request is copied out and cleared first, so a handler of the broadcasts below can
    // already send the next one.
    const uint32_t request = s_session.pending, a = s_session.args[0], b = s_session.args[1];
    s_session.pending = TRADE_REQUEST_NONE;
    switch (request) {
    case TRADE_REQUEST_CANCEL:
        // The items must be announced before Close empties the list. The acknowledgement below
        // then goes out with the trade already closed.
        WithdrawOwnItems();
        Close();
        break;
    case TRADE_REQUEST_ADD_ITEM:
        // An item joins the offer only here. As one request waits at a time, the room and
        // duplicate checks made in TradeCliOfferItem still hold.
        s_session.own.items.push_back({a, b});
        BroadcastWord(UI_MSG_TRADE_ITEM_OFFERED, a);
        break;
    case TRADE_REQUEST_REVOKE:
        // Ids are unique in the own offer, so the first match is enough, and erasing it keeps the
        // others in offer order.
        for (size_t i = 0; i < s_session.own.items.size(); ++i) {
            if (s_session.own.items[i].item == a) {
                s_session.own.items.erase(s_session.own.items.begin() + (ptrdiff_t)i);
                break;
            }
        }
        BroadcastWord(UI_MSG_TRADE_ITEM_WITHDRAWN, a);
        break;
    // Submitting 500 gold sets FLAG_SUBMITTED at once, but own.gold changes only with this answer.
    case TRADE_REQUEST_SUBMIT: s_session.own.gold = a; break;
    case TRADE_REQUEST_MODIFY: s_session.flags &= ~FLAG_SUBMITTED; break;
    // Taking back the acceptance reopens the offer as well, so it can be submitted again.
    case TRADE_REQUEST_UNACCEPT: s_session.flags &= ~(FLAG_SUBMITTED | FLAG_ACCEPTED); break;
    // An accept ends here: TradeCliAccept has set its flag already.
    default: break;
    }
    Broadcast(UI_MSG_TRADE_ACKNOWLEDGED, nullptr);
}

// Only submit and accept changed a flag when they were sent, so only these two are undone; the
// other requests wait for CarriedOut to change anything.
void Refused() {
    const uint32_t request = s_session.pending;
    s_session.pending = TRADE_REQUEST_NONE;
    if (request == TRADE_REQUEST_SUBMIT)
        s_session.flags &= ~FLAG_SUBMITTED;
    else if (request == TRADE_REQUEST_ACCEPT)
        s_session.flags &= ~FLAG_ACCEPTED;
    Broadcast(UI_MSG_TRADE_REFUSED, nullptr);
}

void Result(uint32_t result) {
    switch (result) {
    case RESULT_DONE:
    case RESULT_REFUSED:
        if (s_session.pending == TRADE_REQUEST_NONE) {
            Drop("an answer with no request waiting", result);
            return;
        }
        if (result == RESULT_DONE)
            CarriedOut();
        else
            Refused();
        break;
    case RESULT_CANCELLED:
        // The trade is closed before UI_MSG_TRADE_CANCELLED goes out, so its handlers can no
        // longer read the offers.
        WithdrawOwnItems();
        Close();
        Broadcast(UI_MSG_TRADE_CANCELLED, nullptr);
        break;
    case RESULT_LOCKED: Broadcast(UI_MSG_TRADE_LOCKED, nullptr); break;
    default: Drop("a result past the list", result); break;
    }
}

// Entries are appended as they come, without looking for a repeated id, until a change or reset
// message empties the list. With 7 held, the next is dropped.
void PartnerItem(uint32_t item, uint32_t quantity) {
    if (!item || !quantity)
        Drop("a partner item without an id or count", item);
    else if (s_session.partner.items.size() >= TRADE_OFFER_ITEMS_MAX)
        Drop("a partner item past the offer's room", item);
    else
        s_session.partner.items.push_back({item, quantity});
}

// Each output may be null. The items pointer leads into the live list, and an empty offer gives
// null.
void ReadOffer(const Offer& offer, uint32_t* gold, uint32_t* count, const TradeCliItem** items) {
    if (gold)
        *gold = offer.gold;
    if (count)
        *count = (uint32_t)offer.items.size();
    if (items)
        *items = offer.items.empty() ? nullptr : offer.items.data();
}

}  // namespace

uint32_t TradeCliAccept() {
    // Whether the own offer has been submitted is not checked here; that choice lies with the
    // trade window.
    if (!Free())
        return 0;
    SendCode(SEND_ACCEPT);
    s_session.flags |= FLAG_ACCEPTED;
    Mark(TRADE_REQUEST_ACCEPT);
    return 1;
}

uint32_t TradeCliCancel() {
    if (!Open())
        return 1;
    if (s_session.pending != TRADE_REQUEST_NONE)
        return 0;
    SendCode(SEND_CANCEL);
    Mark(TRADE_REQUEST_CANCEL);
    return 1;
}

uint32_t TradeCliModifyOffer() {
    if (!Free() || !(s_session.flags & FLAG_SUBMITTED))
        return 0;
    SendCode(SEND_MODIFY);
    Mark(TRADE_REQUEST_MODIFY);
    return 1;
}

uint32_t TradeCliOfferItem(uint32_t item, uint32_t quantity) {
    if (!Free())
        return 0;
    // A count of 255 passes and 256 does not; the seventh item passes and an eighth does not.
    if (!item || !quantity || quantity > QUANTITY_MAX || FindOwn(item) ||
        s_session.own.items.size() >= TRADE_OFFER_ITEMS_MAX) {
        LogMsg(2, "Trade: item %u (%u) cannot be offered", item, quantity);
        return 0;
    }
    SendWords(SEND_OFFER_ITEM, item, quantity);
    Mark(TRADE_REQUEST_ADD_ITEM, item, quantity);
    return 1;
}

uint32_t TradeCliRevokeItem(uint32_t item) {
    // Gives null both when no request may go out and when the item is not offered, so one test
    // covers both.
    const TradeCliItem* pair = Free() ? FindOwn(item) : nullptr;
    if (!pair)
        return 0;
    SendWords(SEND_REVOKE, item, pair->quantity);
    Mark(TRADE_REQUEST_REVOKE, item);
    return 1;
}

uint32_t TradeCliSubmitOffer(uint32_t gold) {
    if (!Free() || (s_session.flags & FLAG_SUBMITTED))
        return 0;
    s_session.flags |= FLAG_SUBMITTED;
    SendWords(SEND_SUBMIT, gold);
    Mark(TRADE_REQUEST_SUBMIT, gold);
    return 1;
}

uint32_t TradeCliUnaccept() {
    if (!Free() || !(s_session.flags & FLAG_ACCEPTED))
        return 0;
    SendCode(SEND_UNACCEPT);
    Mark(TRADE_REQUEST_UNACCEPT);
    return 1;
}

// Tells whether a request waits, not whether a trade is open; an open, idle trade gives false.
bool     TradeCliIsActive() { return s_session.pending != TRADE_REQUEST_NONE; }
uint32_t TradeCliGetPendingRequest() { return s_session.pending; }
bool     TradeCliIsOpen() { return Open(); }
bool     TradeCliIsSubmitted() { return (s_session.flags & FLAG_SUBMITTED) != 0; }
bool     TradeCliIsAccepted() { return (s_session.flags & FLAG_ACCEPTED) != 0; }

void TradeCliGetPartnerOffer(uint32_t* gold, uint32_t* count, const TradeCliItem** items) {
    ReadOffer(s_session.partner, gold, count, items);
}
void TradeCliGetPlayerOffer(uint32_t* gold, uint32_t* count, const TradeCliItem** items) {
    ReadOffer(s_session.own, gold, count, items);
}

void TradeCliSetPartnerName(const wchar_t* name) {
    // Cleared first, so a null name leaves none. wcsncpy adds no terminator when the text fills
    // its limit, so after 31 characters the last slot is set to 0 by hand.
    s_session.partnerName[0] = 0;
    if (name)
        wcsncpy(s_session.partnerName, name, TRADE_PARTNER_NAME_CHARS - 1);
    s_session.partnerName[TRADE_PARTNER_NAME_CHARS - 1] = 0;
}
const wchar_t* TradeCliGetPartnerName() { return s_session.partnerName[0] ? s_session.partnerName : nullptr; }

void TradeCliSetSendProc(void (*send)(uint32_t bytes, const void* record)) { s_send = send; }
void TradeCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param)) { s_broadcast = broadcast; }
// Unlike a cancel, this tells neither the server nor the interface, and it announces no withdrawn
// items. The send and broadcast procedures stay set.
void TradeCliReset() { s_session = Session{}; }

uint32_t TradeCliDispatch(const void* record, void* /*param*/) {
    if (!record)
        return 1;
    const uint32_t code = GcRecordCode(record);
    // Openings are taken before the open check because they are the messages that may arrive
    // without a trade.
    if (code == RECV_INVITE || code == RECV_DIRECT) {
        Opened(GcRecordWord(record, 0), code == RECV_INVITE);
        return 1;
    }
    if (!Open()) {
        Drop("a trade message without a trade", code);
        return 1;
    }
    switch (code) {
    case RECV_RESULT: Result(GcRecordWord(record, 0)); break;
    case RECV_STATUS:
        if (GcRecordWord(record, 0) != TRADE_STATUS_OFFER_COUNT)
            Drop("a partner status past the list", GcRecordWord(record, 0));
        else
            BroadcastWord(UI_MSG_TRADE_PARTNER_STATUS, GcRecordWord(record, 1));
        break;
    case RECV_GOLD:
        s_session.partner.gold = GcRecordWord(record, 0);
        Broadcast(UI_MSG_TRADE_PARTNER_SUBMITTED, nullptr);
        break;
    case RECV_ITEM: PartnerItem(GcRecordWord(record, 0), GcRecordWord(record, 1)); break;
    case RECV_NOTICE: Broadcast(UI_MSG_TRADE_PARTNER_NOTICE, nullptr); break;
    case RECV_CHANGED:
    case RECV_RESET:
        // Gold and items go together, and the partner's new items arrive as fresh item messages.
        // On RECV_CHANGED the local acceptance falls too, since it was given to the old offer.
        s_session.partner = Offer{};
        if (code == RECV_CHANGED)
            s_session.flags &= ~FLAG_ACCEPTED;
        Broadcast(UI_MSG_TRADE_PARTNER_CHANGED, nullptr);
        break;
    case RECV_COMPLETED:
        WithdrawOwnItems();
        Broadcast(UI_MSG_TRADE_COMPLETED, nullptr);
        Close();
        break;
    default: Drop("an unknown trade message", code); break;
    }
    return 1;
}
