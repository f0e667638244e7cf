// The loading screen (Game frame child 0): covers the screen while a map
// loads with a picture (a rendering of the map being left, or the mission's
// loading art), the mission's name, the download's progress bar and texts,
// the game server's address, a banner and a band; it tracks the download
// from its creation to its destruction. Class message 70 fades it out.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"

// Create parameter: the three words of UI_MSG_LOADING_START.
struct UiLoadingParam {
    uint32_t mission;
    uint32_t fromMap;   // non-zero: picture the current map
    uint32_t tracking;  // non-zero: the bar waits for the map's own request
};
static_assert(sizeof(UiLoadingParam) == 12, "three words");

constexpr uint32_t UI_LOADING_CLOSE = 70;
enum : uint32_t {
    UI_LOADING_CHILD_BANNER    = 0,
    UI_LOADING_CHILD_SERVER_IP = 1,
    UI_LOADING_CHILD_BAR       = 2,
    UI_LOADING_CHILD_MISSION   = 3,
    UI_LOADING_CHILD_PROGRESS  = 4,
    UI_LOADING_CHILD_FILES     = 5,
    UI_LOADING_CHILD_PICTURE   = 6,
    UI_LOADING_CHILD_BAND      = 8,
};

uint32_t UiLoadingProc(const FrameMsgHdr* hdr, void* param, void* result);
// The loading art of a mission's client-data art index (134761 for none).
uint32_t UiLoadingArtFile(uint32_t artIndex);
// The progress text of a download state and byte counts: text 680 to 685
// with its numbers (a thread buffer); null for a state without a text.
const wchar_t* UiLoadingProgressText(uint32_t state, uint32_t bytes, uint32_t speed);
// The game view's picture of the current map from its camera (perspective
// fov radians, far plane, aspect), at most maxSide a side; null when there
// is no map or no picture can be had.
HGrTexture UiLoadingRenderMap(float fov, float farPlane, float aspect, uint32_t maxSide);
// The picture's size for a screen: its own, or shrunk to at most maxSide on
// the longer side keeping its shape (never below 1).
void UiLoadingPictureSize(uint32_t width, uint32_t height, uint32_t maxSide, uint32_t dims[2]);
// The clock of the progress updates (milliseconds); null restores the real one.
void UiLoadingSetClockForTest(uint32_t (*now)());
