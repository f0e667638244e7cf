// What the game's controls drew, read back from the graphics stand-in.
#pragma once
#include "UiTestSupport.h"

// A layout pass and a paint of every frame that waits for one.
void  SkinTick();
// One line per model of the frame's content layer, in order:
//   "art <file id> [x0,y0,x1,y1]"  a quad or nine-grid of archive art
//   "text <text> 0x<argb>"         a text line
//   "image [x0,y0,x1,y1]"          anything else (image-list images, flat quads)
// Rectangles are the extent of the model's vertices, in frame coordinates.
Lines SkinLayer(uint32_t frameId, uint32_t layer);
// A game edit field: an engine edit that adds the game edit box at its create.
uint32_t SkinEditFieldProc(const FrameMsgHdr* hdr, void* param, void* result);
