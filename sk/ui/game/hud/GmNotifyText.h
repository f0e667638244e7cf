// A notice of the map ("NotifyText", entries of the game view's frame queue
// 96): one line of text that fades in when its queue lets it show, stays a
// time that grows with its length (at least 4 s), fades out over 1 s and
// leaves its queue. Create parameter: the coded text, copied (an empty or
// invalid text is logged and the entry leaves at once). Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GM_NOTIFY_TEXT_CHILD_TEXT = 0;
// The display time while the text is not known yet: 0.
enum : uint32_t { GM_NOTIFY_TEXT_MSG_GET_SECONDS = 90 };   // result float

uint32_t GmNotifyTextProc(const FrameMsgHdr* hdr, void* param, void* result);

// How long a text of so many characters stays shown after its fade-in began.
float GmNotifyTextSeconds(uint32_t characters);
