// The account promotion window (child 270 of the game view, in the hint
// frame class): an offer of one of the account promotion rows as a marked-up
// text, plain (type 0), with an end date (type 1) or with a countdown
// (type 2). The remaining time counts down once a second (frame timer 0)
// to 0. The offer's link opens the retailer's fixed pages for the variants
// that have them and otherwise asks the root frame for its dialog
// (UI_MSG_SHOW_RETURN_PROMPT with 1) and closes the window; nothing of the
// marked-up text's link reaches the browser.
//
// Create parameter: a GmPromotionCreate. Its record, by type:
//   0: {row}
//   1: {row, seconds left, (not read), end time in seconds since 2001-01-01}
//   2: {row, seconds left, flag}; with the flag the account's current
//      promotion (AccountCliGetPromotion) stands for the row unless it has none.
// A row outside the table is logged and leaves the window without a text.
// Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_PROMOTION_CHILD_TEXT = 0,   // the marked-up text
};
enum : uint32_t {
    GM_PROMOTION_PLAIN     = 0,
    GM_PROMOTION_TIMED     = 1,
    GM_PROMOTION_COUNTDOWN = 2,
};
constexpr uint32_t GM_PROMOTION_TIMER          = 0;
constexpr uint32_t GM_PROMOTION_VARIANT_NONE   = 132;
constexpr uint32_t GM_PROMOTION_VARIANT_FIRST  = 78;   // 78..97: products 67..86
constexpr uint32_t GM_PROMOTION_VARIANT_LAST   = 97;
constexpr uint32_t GM_PROMOTION_PRODUCT_OFFSET = 11;
constexpr float    GM_PROMOTION_MEASURE_WIDTH  = 400;

// The retailer's pages the link opens: variant 79 both, variant 81 the first.
extern const char GM_PROMOTION_URL_STORE[];
extern const char GM_PROMOTION_URL_OFFER[];

struct GmPromotionCreate {
    uint32_t    type;     // GM_PROMOTION_*
    const void* record;   // the words above
};

// The variant of an account: the first of 78..97 whose product (variant -
// 11) it owns, else GM_PROMOTION_VARIANT_NONE.
uint32_t GmPromotionChooseVariant();

uint32_t GmPromotionProc(const FrameMsgHdr* hdr, void* param, void* result);
