// The trade window ("DlgTrade", row 53 of the floating dialogs): one
// player-to-player trade from the invitation to the exchange. It holds no
// trade data: the trade, both offers and the requests are the trade client's
// (sk/trade/TradeCli.h). The window decides which request goes out when,
// waits for the server's answer to each (its controls disabled meanwhile),
// keeps its state in step with the answers and ends only through the
// server: a close is a cancel request. Create parameter: the
// TradeCliStartMsg of UI_MSG_TRADE_START. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// The window's states and the request it waits for.
enum : uint32_t {
    TRADE_STATE_NONE      = 0,   // the invitation prompt, nothing offered
    TRADE_STATE_OFFERING  = 1,
    TRADE_STATE_SUBMITTED = 2,
    TRADE_STATE_ACCEPTED  = 3,
    TRADE_STATE_LOCKED    = 4,
    TRADE_STATE_CANCELLED = 5,
};
enum : uint32_t {
    TRADE_TRANSACT_NONE        = 0,
    TRADE_TRANSACT_CANCEL      = 1,
    TRADE_TRANSACT_ACCEPT      = 2,
    TRADE_TRANSACT_UNACCEPT    = 3,
    TRADE_TRANSACT_ADD_ITEM    = 4,
    TRADE_TRANSACT_REVOKE_ITEM = 5,
    TRADE_TRANSACT_SUBMIT      = 6,
    TRADE_TRANSACT_MODIFY      = 7,
};

enum : uint32_t {
    // Class messages.
    GM_TRADE_MSG_VIEW          = 70,   // presses the prompt's View
    GM_TRADE_MSG_IS_RUNNING    = 71,   // result: 1 past the prompt
    GM_TRADE_MSG_GET_PARTNER   = 72,   // result: the partner's player id
    GM_TRADE_MSG_GET_STATE     = 73,   // result: the state
    GM_TRADE_MSG_GET_TRANSACT  = 74,   // result: the request waited for
    // Notifications to the parent.
    GM_TRADE_NOTIFY_ENDED      = 6,    // a trade past the prompt ended
    GM_TRADE_NOTIFY_OFFERING   = 7,    // the offer phase started from the prompt
    // Children.
    GM_TRADE_CHILD_MODIFY          = 0,
    GM_TRADE_CHILD_CANCEL          = 1,
    GM_TRADE_CHILD_ACCEPT          = 2,
    GM_TRADE_CHILD_PARTNER_LABEL   = 3,
    GM_TRADE_CHILD_PARTNER_STATUS  = 4,
    GM_TRADE_CHILD_WARN_MODIFIED   = 5,
    GM_TRADE_CHILD_PLAYER_LABEL    = 6,
    GM_TRADE_CHILD_PARTNER_CART    = 7,
    GM_TRADE_CHILD_PLAYER_CART     = 8,
    GM_TRADE_CHILD_PARTNER_GOLD    = 9,
    GM_TRADE_CHILD_GOLD_EDIT       = 10,
    GM_TRADE_CHILD_CONFIRM         = 11,
    GM_TRADE_CHILD_PROMPT          = 12,
    GM_TRADE_CHILD_DECLINE         = 13,
    GM_TRADE_CHILD_VIEW            = 14,
    // The confirmation's answers.
    GM_TRADE_CONFIRM_YES = 11,
    GM_TRADE_CONFIRM_NO  = 9,
};

uint32_t GmTradeDlgProc(const FrameMsgHdr* hdr, void* param, void* result);
