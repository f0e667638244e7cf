// Art the interface's screens and controls share.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// The highlight around a rectangle (grown by 2 on every side) in the given
// layer: the selected art, the hover art, or the art for both; nothing when
// neither is set. The model is returned when asked (null when nothing drawn).
void UiArtAddHighlight(uint32_t frameId, const FrameRect& rect, uint32_t layer, bool selected, bool highlighted,
                       HGrModel* model = nullptr);
