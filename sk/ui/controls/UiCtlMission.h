// Controls a mission's windows show that are not written yet: the border
// around a picture, a mission's thumbnail (class message 70: the mission),
// a tabard (class message 70: {0, a cape record}) and a list's text item
// (create parameter: the item's coded text). Their users are written
// against these procedures; the product's stand-ins draw nothing until the
// controls are built. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t UICTLMISSIONTHUMB_MSG_SET_MISSION = 70;
constexpr uint32_t UICTLTABARD_MSG_SET_CAPE          = 70;
struct UiCtlTabardCape {
    uint32_t    flags;
    const void* cape;
};

uint32_t UiCtlBorderProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlMissionThumbProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlTabardProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlListTextItemProc(const FrameMsgHdr* hdr, void* param, void* result);
