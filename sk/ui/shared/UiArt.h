// Art the interface's screens and controls share.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// The highlight around a rectangle (grown by 2 on every side) in the given
// layer: the selected art, the hover art, or the art for both; nothing when
// neither is set. The model is returned when asked (null when nothing drawn).
void UiArtAddHighlight(uint32_t frameId, const FrameRect& rect, uint32_t layer, bool selected, bool highlighted,
                       HGrModel* model = nullptr);

// The header band: art 164426 (256 x 64) over (0, 0)-(width, 64) in the given
// layer; the model is returned when asked.
void UiArtAddHeader(uint32_t frameId, float width, uint32_t layer, HGrModel* model = nullptr);

// An image list over an archive art file of artW x artH holding count cells
// of cellW x cellH (format 0, texture op 7); the caller closes it.
HFrameImageList UiArtImageList(uint32_t fileId, uint32_t cellW, uint32_t cellH, uint32_t artW, uint32_t artH,
                               uint32_t count);
