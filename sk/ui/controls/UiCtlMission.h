// Controls a mission's windows show: the border around a picture, a
// mission's picture (MapPictureProc below) and a list's text item (create
// parameter: the item's coded text); the tabard is in UiCtlTabard.h. The
// border and the text item are the product's
// stand-ins, which draw nothing until those controls are built. Game thread
// only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// The picture of a map: class message 70 (a const uint32_t* mission) shows
// that mission's picture (its client data's picture file, 164483 for map 0;
// a mission without one, the plain magenta material; an id of CONST_MISSIONS
// or above, nothing). Create parameter: null or a const uint32_t* mission.
// Style 0x1000 leaves out the picture's border, 0x2000 the caption. It
// measures as the largest square it is offered and lets the mouse through.
constexpr uint32_t UICTLMISSIONTHUMB_MSG_SET_MISSION = 70;
constexpr uint32_t UICTLMISSIONTHUMB_STYLE_NO_BORDER  = 0x1000;
constexpr uint32_t UICTLMISSIONTHUMB_STYLE_NO_CAPTION = 0x2000;

uint32_t UiCtlBorderProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t MapPictureProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlListTextItemProc(const FrameMsgHdr* hdr, void* param, void* result);
