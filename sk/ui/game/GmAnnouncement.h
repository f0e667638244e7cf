// The announcement window ("Announcement", row 7 of the floating dialogs):
// one announcement text from the server (UI_MSG_ANNOUNCEMENT) in a scrolling
// marked-up text. The game view replaces a shown announcement with a new
// window. Create parameter: the coded text. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_ANNOUNCEMENT_CHILD_VIEW = 0,   // a scrolling view; its page holds the text
};
// The size the window asks for before the player resizes it.
constexpr float GM_ANNOUNCEMENT_WIDTH = 360, GM_ANNOUNCEMENT_HEIGHT = 240;

uint32_t GmAnnouncementProc(const FrameMsgHdr* hdr, void* param, void* result);
