// The credits control: the credits categories of one chapter, either rolling
// upward at 16 units a second until they have scrolled out (the frame then
// destroys itself), or, with GMCREDITS_STYLE_WINDOW, in a scrolling view
// under a chapter list. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GMCREDITS_STYLE_WINDOW = 4096;
// Class message: show a chapter (1..5).
constexpr uint32_t GMCREDITS_MSG_SHOW_CHAPTER = 70;
constexpr float    GMCREDITS_ROLL_SPEED       = 16;  // units per second
enum : uint32_t {
    GMCREDITS_CHILD_LIST     = 0,  // the roll's frame list, or the window's view
    GMCREDITS_CHILD_CHAPTERS = 1,  // the window's chapter list
};

uint32_t GmCreditsProc(const FrameMsgHdr* hdr, void* param, void* result);
// One credits category (the credits window's); create parameter: a record
// of ConstCreditsEnum.
uint32_t CreditsCategoryProc(const FrameMsgHdr* hdr, void* param, void* result);
// The roll's clock, for tests (null: the real one).
void     GmCreditsSetClockForTest(uint32_t (*now)());
