// The animated selection frame: a textured border that runs round its frame,
// the marker of the chosen swatch or item in the appearance and colour
// choosers. It is a frame procedure without a base and without a create
// parameter. The border is one model built in a unit square and scaled to the
// frame at every paint, so it follows any resize and its width is a fraction
// of the frame's size. The picture moves along the border on frame timer 0
// (every 1/60 s), from create to destroy, shown or not. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Frame style: the thin border (4/77 of the frame instead of 10/77), moving
// at 0.2 instead of 0.5 texture widths a second.
constexpr uint32_t UIANIMSELECTION_STYLE_THIN = 0x1000;
// The content layer the border is drawn in.
constexpr uint32_t UIANIMSELECTION_LAYER = 9;

uint32_t UiAnimSelectionProc(const FrameMsgHdr* hdr, void* param, void* result);

// The border's width as a fraction of the frame's side, and its speed in
// texture widths a second, for the frame's styles.
float UiAnimSelectionBorder(uint32_t styles);
float UiAnimSelectionSpeed(uint32_t styles);
