// The card selector "Selector" of the character select screen: one card per
// character slot in a card carousel (its child 0). A character's card shows
// a live picture of its model over the art of the region it stands in,
// rendered into one of eight shared render targets; an empty slot shows the
// plain card.
//
// Notifies its parent 7 (param: a CharSelectorNotify) for every choice in
// the carousel.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

struct GcApiCharacter;
class CCharModel;

enum : uint32_t {
    CHARSELECTOR_MSG_ADD         = 70,  // CharSelectorAdd
    CHARSELECTOR_MSG_CLEAR       = 71,
    CHARSELECTOR_MSG_FOCUS       = 72,  // name or null
    CHARSELECTOR_MSG_GET_FOCUSED = 73,  // out int32, -1 none
    CHARSELECTOR_MSG_REMOVE      = 74,  // name
    CHARSELECTOR_MSG_RENAME      = 75,  // {old name, new name}, 20 units each
};

struct CharSelectorAdd {
    const GcApiCharacter* character;  // null: an empty slot
    CCharModel*           model;
};
enum : uint32_t {
    CHARSELECTOR_NOTIFY_CHOSEN = 7,  // CharSelectorNotify*
};
struct CharSelectorNotify {
    const wchar_t* name;  // null: an empty slot
    uint32_t       activate;
    uint32_t       index;
};

uint32_t CharCardSelectorProc(const FrameMsgHdr* hdr, void* param, void* result);

// The region value that picks a card's background art for a summary, and
// the art of a region value.
uint32_t CharSelectorRegionOf(uint32_t summaryBytes, const uint8_t* summary);
uint32_t CharSelectorBackgroundArt(uint32_t region);
