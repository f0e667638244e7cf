// A composite's blit textures, drawn from the pieces of its components.
//
// Each blit id with a size (ConstCompositeGetBlitDims) gets a modifiable
// texture of that size and format. The pieces of components 0..7 for the
// character's profession and sex are drawn over it in that order: the first
// file of each component's list, a picture of the whole texture that is
// clear outside its part, put at the top-left corner and blended by its
// alpha. A piece the archive lacks or cannot decode is passed over with a log
// line; a blit id without a single piece gets no texture, so that the model
// keeps the geometry's own texture for that slot.
#pragma once
#include "engine/gr/Gr.h"
#include "engine/model/Model.h"

#include <cstdint>
#include <vector>

// The assembled textures, null where there is none; all null (and false)
// for a profession or sex outside the tables.
bool CompositeBlitAssemble(uint32_t profession, uint32_t sex, HGrTexture out[MODEL_NUM_TEX_BLITIDS]);
// For each assembled texture, a blank modifiable texture of its size and
// format for the model to own and the composite to paint; null elsewhere.
void CompositeBlitCreateBlank(const HGrTexture assembled[MODEL_NUM_TEX_BLITIDS], HGrTexture out[MODEL_NUM_TEX_BLITIDS]);
// The archive file's picture as ARGB rows (width x height); false when the
// default archive lacks the file or it cannot be decoded.
bool CompositeLoadPictureArgb(uint32_t fileId, std::vector<uint32_t>* argb, uint32_t* width, uint32_t* height);
