// The party controls' class image lists: one list over an art file of the
// archive (images of image width x height in a grid over the art's size),
// and its closing. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

struct PtArt {
    uint32_t format, texOp, texFlags;
    uint32_t imageWidth, imageHeight, artWidth, artHeight;
    uint32_t fileId, images;
};
HFrameImageList PtImagesOpen(const PtArt& art);
// Closes *list (null allowed) and clears it.
void            PtImagesClose(HFrameImageList* list);
