// Screenshots: begun on a key, finished after the next frame has been drawn.
//
// The picture of the next rendered frame goes to "Screens" in the user data
// folder as "sk%03u.jpg" (1 to 999, after the largest number there, else
// the lowest free one), or as ".bmp" when the JPEG cannot be written or the
// bmp switch is given. For the shot the map and shadow detail are raised,
// model animation is frozen, the cursor and, when asked, the interface are
// hidden; everything is restored when it is done. Game thread.
#pragma once
#include <cstdint>

constexpr uint32_t UI_SCREENSHOT_TEXT_SAVED = 1862;  // parameter: the path
constexpr uint32_t UI_SCREENSHOT_TEXT_FULL = 1863;   // no free name or no folder
constexpr uint32_t UI_SCREENSHOT_CHANNEL = 10;

// withInterface 1: the picture includes the interface. Ignored while a
// capture waits.
void UiScreenshotBegin(uint32_t withInterface);
// On the render-done frame message after a Begin.
void UiScreenshotFinish();
// 1 with the full path of the next file (at most chars characters), 0 when
// the folder cannot be made or 1 to 999 are all used.
uint32_t UiScreenshotGetPath(uint32_t chars, wchar_t* path);
// The same in a given folder (which must exist).
uint32_t UiScreenshotGetPathIn(const wchar_t* folder, uint32_t chars, wchar_t* path);
// 1 when the back buffer was written to path (or to path with ".bmp").
uint32_t UiScreenshotCapture(uint32_t chars, wchar_t* path);
