// Screenshots: begun on a key, finished after the next frame has been drawn.
#pragma once
#include <cstdint>

// withInterface 1: the picture includes the interface.
void UiScreenshotBegin(uint32_t withInterface);
void UiScreenshotFinish();
