// The stat control (a name with a value beside it, for character statistics)
// and the small procedures the game's windows share: the stat value text, a
// text in text style 3, a titled section frame and the "+" button.
//
// Game thread only, like every frame procedure.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Class messages of the stat control.
enum : uint32_t {
    UICTLSTAT_MSG_SET_NAME   = 70,  // coded string, not null
    UICTLSTAT_MSG_SET_TEXT   = 71,  // coded string, not null
    UICTLSTAT_MSG_SET_NUMBER = 72,  // signed 32-bit number in the parameter word
};
// Children of the stat control.
enum : uint32_t {
    UICTLSTAT_CHILD_NAME  = 0,
    UICTLSTAT_CHILD_VALUE = 1,
};
// The narrowest a stat value is measured.
constexpr float UICTLSTAT_VALUE_MIN_WIDTH = 23;

// The stat control: child 0 the name, child 1 the value.
uint32_t UiCtlStatProc(const FrameMsgHdr* hdr, void* param, void* result);
// The value text (base: the engine text) and the panel it subclasses itself with.
uint32_t UiCtlStatValueProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlStatValuePanelProc(const FrameMsgHdr* hdr, void* param, void* result);
// An engine text in text style 3.
uint32_t UiCtlTextStyle3Proc(const FrameMsgHdr* hdr, void* param, void* result);
// A frame with a title strip 20 units high at its top.
uint32_t UiCtlSectionProc(const FrameMsgHdr* hdr, void* param, void* result);
// A game button labelled "+", 16 units wider than its label.
uint32_t UiCtlPlusBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
