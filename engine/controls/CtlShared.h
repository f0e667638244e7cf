// Drawing helpers the engine controls share.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// The content layer the controls draw their text in.
constexpr uint32_t CTL_LAYER_TEXT     = 6;
constexpr uint32_t CTL_LAYER_TEXT_BIT = 1u << CTL_LAYER_TEXT;
// The content layer the image controls draw their picture in.
constexpr uint32_t CTL_LAYER_IMAGE     = 5;
constexpr uint32_t CTL_LAYER_IMAGE_BIT = 1u << CTL_LAYER_IMAGE;

// A quad of one solid ARGB colour over the rectangle, added to the layer
// (only while the frame paints that layer).
void CtlAddSolidQuad(uint32_t frameId, const FrameRect& rect, uint32_t color, uint32_t layer);
// The default answer to a control's text message: the text as the message
// asks, in the colour given (alpha 0: the style's), into the layer; models,
// when given, also receive the line models.
void CtlDrawTextMsg(uint32_t frameId, const FrameTextMsg* msg, uint32_t color, uint32_t layer,
                    TArray<HGrModel>* models);
// The box a content-space layer (4 to 8) is laid out in while the frame
// paints: the frame less the insets it reports, from the content's corner,
// where those layers are drawn and clipped.
FrameRect CtlContentBox(uint32_t frameId, const FramePaintMsg* paint);
// Closes every model of the list and empties it.
void CtlCloseModels(TArray<HGrModel>* models);
