// The hint frame: one game hint of the view's "Hint" queue (child 95), a
// text beside a picture (an archive image, or for kinds 6 to 13 the skill of
// skill-bar slot kind - 6 of the controlled character) on the hint control.
//
// It is queued transparent and shows when its queue activates it and its
// display time is known: the record's, or once its text has decoded, 1 s and
// 0.075 s per character (GmApiGetTextDisplayTime); a hint with neither text
// nor time keeps the empty text's 1 s rather than waiting for ever, which
// would hold back every queue behind it. Shown, it fades in over 1 s, flashes
// its skill-bar slot (UI_MSG_SKILL_SLOT_FLASH with its kind), stays for its
// display time and the fade's 1 s, then leaves the queue and fades out over
// 1 s to its end. It is no window of its own (no popup style) and is not
// activated: the game view keeps the keyboard while a hint shows. Its picture stands on the side of the screen
// edge it is nearer to. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/msg/UiMsgHint.h"

#include <cstdint>

// UI_MSG_HINT's record (UiMsgHint) is the create parameter (required).
constexpr uint32_t GM_HINT_KIND_SLOT_FIRST = 6, GM_HINT_KIND_SLOT_LAST = 13;

enum : uint32_t {
    GM_HINT_CHILD_TEXT  = 0,
    GM_HINT_CHILD_IMAGE = 1,
    GM_HINT_CHILD_SKILL = 2,
};
// Class messages besides the queue's 70 (show) and 71 (hide).
enum : uint32_t {
    GM_HINT_MSG_GET_DISPLAY_TIME = 80,   // out float seconds (0 until known)
};

uint32_t GmHintProc(const FrameMsgHdr* hdr, void* param, void* result);
