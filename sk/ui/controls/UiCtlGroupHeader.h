// The head of a collapsible group: an expand button (child 0) and a name
// (child 1, a text button). Clicking either opens or closes the group.
// Styles: 0x1000 fixed open state (the button hidden, the name disabled),
// 0x2000 a name that lets the mouse through. Game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    UICTLGROUPHEADER_STYLE_FIXED      = 0x1000,
    UICTLGROUPHEADER_STYLE_NAME_INERT = 0x2000,
};
enum : uint32_t {
    UICTLGROUPHEADER_MSG_IS_OPEN  = 70,  // out u32
    UICTLGROUPHEADER_MSG_GET_NAME = 71,  // out TArray<wchar_t>: the decoded name
    UICTLGROUPHEADER_MSG_SET_OPEN = 72,  // u32
    UICTLGROUPHEADER_MSG_SET_NAME = 73,  // coded name
};
enum : uint32_t {
    UICTLGROUPHEADER_NOTIFY_OPEN       = 6,  // param 1 opened, 0 closed
    UICTLGROUPHEADER_NOTIFY_NAME_READY = 7,  // the name's decoding finished, its key
};

// Create parameter: the coded name.
uint32_t UiCtlGroupHeaderProc(const FrameMsgHdr* hdr, void* param, void* result);
// The expand button (a check button with the game's arrow images).
uint32_t UiCtlBtnExpandProc(const FrameMsgHdr* hdr, void* param, void* result);
