// The vendor window: one floating window per conversation with a
// non-player character that offers services, a page control with one page
// per offered service, in the order the offers arrived.
//
// The character client broadcasts each offer (UI_MSG_NPC_TRANSACTION) with a
// VnPageDescriptor that lives on its stack for the duration of the call; the
// game view opens the window ("Vendor", or "NPCInteract" for service 6) and
// hands it the descriptor as class message 70. The window adds the page of
// the descriptor's service from its page table; the page reads what it needs
// from the descriptor in its FRAME_MSG_CREATE and never later.
//
// Contract between the window and its pages:
//   - class message 70 without parameter: the selected tab changed (sent to
//     every page, the shown one included);
//   - a page's notification 6 to its parent closes the window;
//   - a page learns the outcome of its request from UI_MSG_CHAR_TRANSACTION_
//     FAILED {service, reason} and UI_MSG_CHAR_TRANSACTION_DONE {service}
//     (CVnPending below), and shows a refusal with the text of
//     VnTransactionGetErrorTextId.
//
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstddef>
#include <cstdint>

// The services, the page table's rows.
enum : uint32_t {
    CHAR_TRANSACTION_ACCOUNT_NAME          = 0,
    CHAR_TRANSACTION_BUY                   = 1,
    CHAR_TRANSACTION_COLLECT               = 2,
    CHAR_TRANSACTION_CRAFT                 = 3,
    CHAR_TRANSACTION_CUSTOMIZE             = 4,
    CHAR_TRANSACTION_GUILD_ADD_SERVICE     = 5,
    CHAR_TRANSACTION_GUILD_ADJUST_FACTION  = 6,
    CHAR_TRANSACTION_NONE                  = 7,   // no page
    CHAR_TRANSACTION_GUILD_REGISTER        = 8,
    CHAR_TRANSACTION_GUILD_TABARD          = 9,
    CHAR_TRANSACTION_LEARN_SKILL           = 10,
    CHAR_TRANSACTION_SELL                  = 11,
    CHAR_TRANSACTION_TRADE_BUY             = 12,
    CHAR_TRANSACTION_TRADE_SELL            = 13,
    CHAR_TRANSACTION_UNLOCK_HERO           = 14,
    CHAR_TRANSACTION_UNLOCK_ITEM           = 15,
    CHAR_TRANSACTION_UNLOCK_SKILL          = 16,
    CHAR_TRANSACTIONS                      = 17,
};

// The words every offer starts with; the service's own words follow (each
// page's header names them). Valid only during the call that carries it.
struct VnPageDescriptor {
    uint32_t service;          // < CHAR_TRANSACTIONS
    uint32_t agent;            // the character that offers it
    uint32_t cost;             // a fixed price in gold, for services with one
    uint32_t newInteraction;   // 1 on the first offer of a conversation
};
static_assert(sizeof(VnPageDescriptor) == 16, "the offer's common words");

// The merchant's buy offer: the price factor and the items it sells.
struct VnBuyOffer {
    VnPageDescriptor head;
    float            factor;
    uint32_t         count;
    const uint32_t*  items;
};
static_assert(offsetof(VnBuyOffer, items) == 24, "the buy offer's item list follows its count");

enum : uint32_t {
    VN_MSG_OFFER          = 70,   // to the window: param VnPageDescriptor*; to a page: none (tab changed)
    VN_NOTIFY_CLOSE       = 6,    // a page to the window: close
    VN_CHILD_PAGES        = 0,    // the window's page control
};

// The text of a refused request's message box (reason codes of the game
// server; the service matters for reason 2 only).
uint32_t VnTransactionGetErrorTextId(uint32_t service, uint32_t reason);

// The window, for rows 54 and 55 of the game view's floating dialogs.
uint32_t VnFrameProc(const FrameMsgHdr* hdr, void* param, void* result);

// One row of the page table: the page's procedure (null: no page) and the
// text of its tab. Rows past the table read as row 7.
struct VnPageDef {
    FrameProc proc;
    uint32_t  titleText;
};
const VnPageDef& VnGetPageDef(uint32_t service);

// A page's pending request: set when it sends, cleared by the first outcome
// for its own service. Take returns true (and clears) when the outcome
// message is the page's: its service and a request pending.
class CVnPending {
public:
    explicit CVnPending(uint32_t service) : m_service(service) {}
    void Set() { m_pending = true; }
    bool IsSet() const { return m_pending; }
    // msgId: UI_MSG_CHAR_TRANSACTION_FAILED or _DONE; words: its payload.
    bool Take(const uint32_t* words);
    // Registers the two outcome messages for the page's frame.
    static void Register(uint32_t frameId);

private:
    uint32_t m_service;
    bool     m_pending = false;
};

// Replaces the page's message box (child code) with one for a refusal.
void VnShowRefusal(uint32_t page, uint32_t childCode, uint32_t service, uint32_t reason);

// The pages of the services (sk/ui/game/vendor and, for those still to come,
// their stand-ins).
uint32_t VnAcctNameSetProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnBuyProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnCollectProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnCraftProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnCustomizeProc(const FrameMsgHdr* hdr, void* param, void* result);
// The customisation page shows an item that may be bound or is bound
// already (0); it hides (1) every other one.
uint32_t VnCustomizeFilter(uint32_t item, uint32_t filterArg);
uint32_t VnGuildAddServiceProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnGuildAdjustFactionProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnGuildRegisterProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnGuildTabardProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnLearnSkillProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnSellProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnTradeBuyProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnTradeSellProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnUnlockHeroProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnUnlockItemProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnUnlockSkillProc(const FrameMsgHdr* hdr, void* param, void* result);
