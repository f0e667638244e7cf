// What the thumbnails' dolls ask of the character figures, the interface
// lights and the device beyond the carousel's stand-in: figures that record
// their appearance and items, and a device that draws nothing.
#include "sk/ui/UiCharModel.h"
#include "engine/gr/Gr.h"

#include <string>
#include <vector>

std::vector<std::string> g_dollLog;

void CharModelUpdate(CCharModel*, float, TArray<HGrModel>*) {}
void CharModelSetItem(CCharModel*, uint32_t item, uint32_t slot) {
    g_dollLog.push_back("item " + std::to_string(item) + " " + std::to_string(slot));
}
void CharModelSetFade(CCharModel*, float target) { g_dollLog.push_back("fade " + std::to_string(target)); }
// Loaded at once, 72 units tall.
void CharModelGetSize(CCharModel*, float* height, float*) { *height = 72.0f; }
void UiCharModelLightsAcquire() {}
void UiCharModelLightsRelease() {}
void UiCharModelLightsApply(uint32_t, const HGrModel*) {}
void GrDevicePushFog(HGrDevice) {}
void GrDevicePopFog(HGrDevice) {}
void GrDeviceSetFog(HGrDevice, const uint32_t&, float, float) {}
void GrDeviceSetHaze(HGrDevice, float, float) {}
