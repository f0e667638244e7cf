// "Purchase": the store offer character select shows (its child 9) once the
// login server answered the offer query. The offer follows the flags word
// of that answer (message CHAR_OFFER_MSG_SET_FLAGS); without a flag rule it
// is the first row of the offer table that the account's content, unlocks
// and owned products match, by the store row it advertises (CHAR_OFFER_NONE
// when none does). A press on the panel or a click of its button reaches
// the parent as CTLBTN_NOTIFY_CLICKED. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t CHAR_OFFER_NONE          = 100;  // no row of the table matched
constexpr uint32_t CHAR_OFFER_MSG_SET_FLAGS = FRAME_MSG_EX;  // u32 flags (by value)
constexpr uint32_t CHAR_OFFER_PRODUCTS      = 134;  // products 1..134 are counted

// How many of a product the account owns.
typedef uint32_t (*CharOfferProductCount)(uint32_t product);

// The offer index the table chooses for an account.
uint32_t CharOfferChoose(uint64_t content, uint64_t unlock, CharOfferProductCount owned);

// The panel's two texts (string ids; 1 shows nothing) and, for the offers
// that name a store item, the row whose name is the title's parameter
// (CHAR_OFFER_NONE: none).
struct CharOfferTexts {
    uint32_t title, second, itemRow;
};
CharOfferTexts CharOfferTextsForIndex(uint32_t index);
// The texts of the first flag rule that applies; false when none does (the
// texts of the index stay).
bool           CharOfferTextsForFlags(uint32_t flags, uint64_t unlock, CharOfferTexts* texts);

// The picture: an art file, its size and the part of it drawn.
struct CharOfferArt {
    uint32_t file;
    float    artWidth, artHeight, x, y, width, height;
};
CharOfferArt CharOfferArtFor(uint32_t flags, uint64_t unlock, uint32_t index);
// The panel's measured size.
FrameSize    CharOfferSize(uint32_t flags, uint32_t index);

// Create parameter: none. The parent sends the flags after creating it.
uint32_t OfferPanelProc(const FrameMsgHdr* hdr, void* param, void* result);
