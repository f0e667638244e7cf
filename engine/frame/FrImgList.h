// Image lists: many small images of one size packed on shared texture pages,
// addressed by indexes the list gives out and takes back (the last freed
// first). Pages, their textures and materials are made on first use. A list
// is empty at creation, or made over an art file that already holds its
// images in a grid (page 0).
//
// Image i lies on page i / perPage, in row-major order on the page. Misuse
// (an index never given out or now free, a third layer, images of another
// size, missing outputs) is an assertion. Game thread only; a list is a
// reference-counted handle closed with HandleClose.
#pragma once
#include "engine/frame/Frame.h"

constexpr uint32_t FRAME_IMAGE_LIST_LAYERS    = 2;
constexpr uint32_t FRAME_IMAGE_LIST_MAX_IMAGE = 512;  // pixels, either side

// Pages are each image side rounded up to a power of two. Images of 0 or
// more than FRAME_IMAGE_LIST_MAX_IMAGE pixels a side fail an assertion.
HFrameImageList FrImgListCreate(uint32_t format, uint32_t texOp, uint32_t texFlags, const uint32_t imgDims[2]);
// One page of artDims holding imageCount images; a file that cannot be loaded
// leaves page 0 blank (logged).
HFrameImageList FrImgListCreateFromArt(uint32_t format, uint32_t texOp, uint32_t texFlags, const uint32_t imgDims[2],
                                       const uint32_t artDims[2], const wchar_t* artFilename, uint32_t imageCount);
void            FrImgListAddLayer(HFrameImageList list, uint32_t format, uint32_t texOp, uint32_t texFlags);
void            FrImgListSetParams(HFrameImageList list, uint32_t materialFlags, uint32_t sortOrder);

uint32_t        FrImgListAllocImage(HFrameImageList list);
void            FrImgListFreeImage(HFrameImageList list, uint32_t index);
// The page number; pos receives the image's pixel position on the page.
uint32_t        FrImgListGetPosition(HFrameImageList list, uint32_t index, uint32_t pos[2]);
// The page's texture of that layer, made blank on first use (no new reference).
HGrTexture      FrImgListGetPageTexture(HFrameImageList list, uint32_t index, uint32_t layer, uint32_t pos[2]);
// The page's material (a new reference) and the image's texture region, half
// a texel inside the image on every side.
HGrMaterial     FrImgListGetMaterial(HFrameImageList list, uint32_t index, float texSize[2], float texPos[2]);
// A new ARGB texture of the image alone (sides rounded up to powers of two).
HGrTexture      FrImgListGetTexture(HFrameImageList list, uint32_t index, float texSize[2], float texPos[2]);
FrameSize       FrImgListGetImageDims(HFrameImageList list);

// Write flags: bit 0 blends over the image, bit 1 writes layer 1.
enum : uint32_t {
    FRAME_IMAGE_WRITE_BLEND  = 0x1,
    FRAME_IMAGE_WRITE_LAYER1 = 0x2,
};
// The source rectangle of the pixels into the image at offset.
void FrImgListSetImage(HFrameImageList list, uint32_t index, const uint32_t offset[2], const GrPicture* source,
                       const uint32_t rect[4], uint32_t bltFlags, uint32_t writeFlags);
// The source rectangle of a texture into the image at offset (the rectangle
// kept inside the image).
void FrImgListSetImageFromTexture(HFrameImageList list, uint32_t index, const uint32_t offset[2], HGrTexture source,
                                  const uint32_t rect[4], uint32_t bltFlags, uint32_t writeFlags);
// Layer 0 of the source list's image (same image size) over this image.
void FrImgListCopyImage(HFrameImageList list, uint32_t index, HFrameImageList source, uint32_t sourceIndex,
                        uint32_t writeFlags);
// The image-sized area of the picture at sourcePos into the image.
void FrImgListBlitImage(HFrameImageList list, uint32_t index, const GrPicture* picture, const uint32_t sourcePos[2],
                        uint32_t bltFlags, uint32_t writeFlags);
