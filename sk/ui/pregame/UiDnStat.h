// "DnStat": the connection quality and download activity indicator.
#pragma once
#include "engine/frame/Frame.h"

uint32_t DnStatProc(const FrameMsgHdr* hdr, void* param, void* result);
// Whether background downloads may run (not while the loading screen shows).
void     DownloadSetBackgroundAllowed(uint32_t allowed);
