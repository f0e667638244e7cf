// What the thumbnails' dolls ask of the character figures, the interface
// lights and the device beyond the carousel's stand-in: figures that record
// their appearance and items, and a device that draws nothing.
#include "sk/ui/shared/UiCharModel.h"
#include "engine/gr/Gr.h"

#include <string>
#include <vector>

std::vector<std::string> g_dollLog;

// The time each update of a figure advanced it by.
std::vector<float> g_figureUpdates;
void UiCharModelUpdate(CCharModel*, float seconds, TArray<HGrModel>*) { g_figureUpdates.push_back(seconds); }
void UiCharModelSetItem(CCharModel*, uint32_t item, uint32_t slot) {
    g_dollLog.push_back("item " + std::to_string(item) + " " + std::to_string(slot));
}
void UiCharModelSetFade(CCharModel*, float target) { g_dollLog.push_back("fade " + std::to_string(target)); }
// Loaded at once, 72 units tall.
void UiCharModelGetSize(CCharModel*, float* height, float*) { *height = 72.0f; }
void UiCharModelLightsAcquire() {}
void UiCharModelLightsRelease() {}
void UiCharModelLightsApply(uint32_t, const HGrModel*) {}
void GrDevicePushFog(HGrDevice) {}
void GrDevicePopFog(HGrDevice) {}
void GrDeviceSetFog(HGrDevice, const uint32_t&, float, float) {}
void GrDeviceSetHaze(HGrDevice, float, float) {}
// The composite kind the figures are made with and the composite the last
// one was given (null: its own).
uint32_t         g_dollKind = 0, g_dollKindFlags = 0;
HCompositePlayer g_dollGiven = nullptr;
void UiCharModelSetCompositeKind(CCharModel*, uint32_t kind, uint32_t flags) {
    g_dollKind      = kind;
    g_dollKindFlags = flags;
}
void UiCharModelShowComposite(CCharModel*, HCompositePlayer composite) { g_dollGiven = composite; }
bool UiCharModelShowsGivenComposite(CCharModel*) { return g_dollGiven != nullptr; }
HCompositePlayer UiCharModelGetComposite(CCharModel*) { return nullptr; }
// Each item put on: "item <id> <slot>", and " flags <n>" when there are any.
void UiCharModelSetItems(CCharModel*, const uint32_t items[COMPOSITE_SLOTS], const uint32_t*, uint32_t slot,
                         uint32_t flags) {
    for (uint32_t i = slot < COMPOSITE_SLOTS ? slot : 0; i < COMPOSITE_SLOTS; ++i) {
        if (items[i] || slot < COMPOSITE_SLOTS)
            g_dollLog.push_back("item " + std::to_string(items[i]) + " " + std::to_string(i) +
                                (flags ? " flags " + std::to_string(flags) : std::string()));
        if (slot < COMPOSITE_SLOTS)
            break;
    }
}
// The figures here have no composite: capes and item models reach none.
// A cape is logged with its team colour and its background colour.
void UiCharModelSetCape(CCharModel*, const GuildTabard* cape, uint32_t teamColor) {
    g_dollLog.push_back(cape ? "cape " + std::to_string(teamColor) + " background " +
                                   std::to_string(cape->backgroundColor)
                             : "no cape");
}
void UiCharModelAddItemModel(CCharModel*, uint32_t, uint32_t, uint32_t) {}
// The heights figures were scaled to.
std::vector<float> g_dollHeights;
bool UiCharModelScaleToHeight(CCharModel*, float height) {
    g_dollHeights.push_back(height);
    return true;
}
