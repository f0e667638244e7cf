// Character creation (Game frame child 3). Create parameter: UiCharCreateParam.
#pragma once
#include "engine/frame/Frame.h"

struct UiCharCreateParam {
    uint32_t pvp;
    uint32_t pregameFrame;
};
uint32_t UiCharCreateProc(const FrameMsgHdr* hdr, void* param, void* result);
