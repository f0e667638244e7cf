// The location tag: its label and icon, the icon's image rules and pulse.
#include "sk/ui/game/map/GmMapCtlLocationTag.h"

uint32_t GmMapCtlLocationTagProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return FrameDefProc(hdr, param, result);
}
uint32_t GmMapCtlLocationIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return FrameDefProc(hdr, param, result);
}
void GmMapCtlLocationTagBuildImageSet(uint32_t, bool, bool, TArray<GmMapImageToken>* images) {
    images->SetCount(0);
}
