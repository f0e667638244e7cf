// "DnStat": the connection quality and download activity indicator.
#pragma once
#include "engine/frame/Frame.h"

uint32_t DnStatProc(const FrameMsgHdr* hdr, void* param, void* result);
