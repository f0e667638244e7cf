// The gold display: an amount of money as platinum and gold (1 platinum =
// 1000 gold), each number beside its coin, created as a child frame with
// GmGoldProc. Its styles choose what it follows and how it warns; class
// message 70 sets the amount. Coins of a display that shows the character's
// or the storage's gold can be dragged (drag types 3 and 4) unless the
// display forbids it; a finished coin drag notifies the parent 6 with the
// drag's end record. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_GOLD_MSG_SET_AMOUNT = 70,   // param: the amount (pointer-sized word)
    GM_GOLD_NOTIFY_AMOUNT  = 6,    // a coin drag ended (data: its FrameDragSourceMsg); the
                                   // amount dialogs notify 6 with the amount as param
};

// Styles of the display frame.
enum : uint32_t {
    GM_GOLD_STYLE_LEFT          = 0x1000,   // the row starts at the left edge (else ends at the right)
    GM_GOLD_STYLE_PLATINUM      = 0x2000,   // the platinum part also below 1000
    GM_GOLD_STYLE_NO_DRAG       = 0x4000,   // the coins cannot be dragged
    GM_GOLD_STYLE_CHARACTER     = 0x8000,   // shows and follows the character's gold
    GM_GOLD_STYLE_STORAGE       = 0x10000,  // shows and follows the storage gold
    GM_GOLD_STYLE_AFFORD        = 0x20000,  // warning colour above the character's gold
    GM_GOLD_STYLE_AFFORD_STORED = 0x40000,  // warning colour above the character's and the storage gold
    GM_GOLD_STYLE_SINGLE        = 0x80000,  // the whole amount as one gold number, with a label
};

// Children, by code.
enum : uint32_t {
    GM_GOLD_CHILD_GOLD_COIN     = 0,
    GM_GOLD_CHILD_PLATINUM_COIN = 1,
    GM_GOLD_CHILD_GOLD          = 2,
    GM_GOLD_CHILD_PLATINUM      = 3,
    GM_GOLD_CHILD_LABEL         = 4,
};

// The coins' art (two 32 x 32 images side by side: platinum, gold), the
// colours of the numbers and the drag types of the two purses.
constexpr uint32_t GM_GOLD_COIN_ART     = 122674;
constexpr uint32_t GM_GOLD_COLOR        = 0xFFFFEAB8;
constexpr uint32_t GM_GOLD_COLOR_WARN   = 0xFFFC423B;
constexpr uint32_t GM_GOLD_DRAG_CARRIED = 3;
constexpr uint32_t GM_GOLD_DRAG_STORED  = 4;

uint32_t GmGoldProc(const FrameMsgHdr* hdr, void* param, void* result);
// A coin of the display (create parameter: GmGoldCoinCreate).
struct GmGoldCoinCreate {
    uint32_t        image;   // 0 platinum, 1 gold
    HFrameImageList list;    // duplicated by the coin
};
uint32_t GmGoldCoinProc(const FrameMsgHdr* hdr, void* param, void* result);
// Whether a coin of these styles (0x1000 the character's, 0x2000 the
// storage's purse) can be dragged now: its purse holds gold.
bool     GmGoldCoinCanDrag(uint32_t coinStyles);
