// A composite's blit textures (CompositeBlit.h): the blank textures and the
// pieces of the components drawn over them.
#include "sk/composite/CompositeBlit.h"

#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrImage.h"
#include "engine/gr/GrInt.h"
#include "sk/const/ConstChar.h"

namespace {

// Assembly walks the blit ids and, for those with a usable size and format, draws one picture per
// component onto a texture that is made only once a picture has decoded. Its result then serves
// CompositeBlitCreateBlank as a mask: a blank is made where an assembled texture exists. Both
// paths take size and format from the same const tables, and both test HasSize before CreateBlank,
// which does no checking of its own.
bool HasSize(uint32_t blitId) {
    const uint32_t* dims = ConstCompositeGetBlitDims(blitId);
    return dims[0] && dims[1] && ConstCompositeGetBlitFormat(blitId) < GR_FORMATS;
}

HGrTexture CreateBlank(uint32_t blitId) {
    return GrTextureCreateBlank(ConstCompositeGetBlitFormat(blitId), ConstCompositeGetBlitDims(blitId), 0,
                                GR_TEXTURE_ENABLE_MODIFICATION);
}

// Draws the piece file over the texture of the blit id, made at the first
// piece; false when there is no such picture to draw.
bool DrawPiece(HGrTexture* texture, uint32_t blitId, uint32_t fileId) {
    std::vector<uint32_t> argb;
    uint32_t              width = 0, height = 0;
    if (!CompositeLoadPictureArgb(fileId, &argb, &width, &height))
        return false;
    // Creation waits until the picture has decoded, so a slot whose pieces all fail keeps a null
    // texture instead of an empty one.
    if (!*texture)
        *texture = CreateBlank(blitId);
    // Blending wants plain pixels: every piece is drawn from ARGB.
    const GrPicture picture = {argb.data(), GR_PIXEL_ARGB8888, width, height, width * 4};
    const uint32_t  at[2]   = {0, 0};
    const uint32_t  rect[4] = {0, 0, width, height};
    GrTextureBlt(*texture, at, nullptr, &picture, rect, 0, 1);
    return true;
}

}  // namespace

bool CompositeBlitAssemble(uint32_t profession, uint32_t sex, HGrTexture out[MODEL_NUM_TEX_BLITIDS]) {
    for (uint32_t blit = 0; blit < MODEL_NUM_TEX_BLITIDS; ++blit)
        out[blit] = nullptr;
    if (profession >= CHAR_PROFESSIONS || sex >= CHAR_APPEARANCE_SEXES)
        return false;
    for (uint32_t blit = 0; blit < MODEL_NUM_TEX_BLITIDS; ++blit) {
        if (!HasSize(blit))
            continue;
        HGrTexture texture = nullptr;
        uint32_t   pieces = 0, missing = 0;
        for (uint32_t component = 0; component < COMPOSITE_COMPONENTS; ++component) {
            uint32_t        count = 0;
            const uint32_t* files = ConstCompositeGetBlitComponents(profession, sex, blit, component, &count);
            if (!files || !count)
                continue;
            ++pieces;
            // A failed piece only raises the count; later components are still drawn. With three
            // pieces listed and one unreadable, the texture holds the other two and the log says 1
            // of 3.
            if (!DrawPiece(&texture, blit, files[0]))
                ++missing;
        }
        if (missing)
            LogMsg(2, "Composite texture %u of profession %u sex %u: %u of %u pieces missing", blit, profession, sex,
                   missing, pieces);
        out[blit] = texture;
    }
    return true;
}

void CompositeBlitCreateBlank(const HGrTexture assembled[MODEL_NUM_TEX_BLITIDS], HGrTexture out[MODEL_NUM_TEX_BLITIDS]) {
    for (uint32_t blit = 0; blit < MODEL_NUM_TEX_BLITIDS; ++blit)
        out[blit] = assembled[blit] && HasSize(blit) ? CreateBlank(blit) : nullptr;
}

bool CompositeLoadPictureArgb(uint32_t fileId, std::vector<uint32_t>* argb, uint32_t* width, uint32_t* height) {
    // The outputs are written only on success, so a caller must not read the sizes after false.
    if (!fileId || !ArchiveHasDefault() || !FileExists(nullptr, fileId, 0))
        return false;
    wchar_t name[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, name);
    ImgBits   bits    = nullptr;
    uint32_t* palette = nullptr;
    EGrFormat format  = GR_FORMATS;
    Coord2u   dims    = {0, 0};
    uint32_t  levels  = 0;
    // A picture that loads with a zero width or height counts as a failure too, and its bits are
    // released here.
    if (!GrImageLoadFile(name, &bits, &palette, &format, &dims, &levels) || !dims.x || !dims.y) {
        GrImageFree(bits);
        return false;
    }
    ImgBits converted = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    GrImageBlt(converted, nullptr, GR_FORMAT_ARGB8888, bits, palette, format, dims, 1, 0);
    GrImageFree(bits);
    // The pixels are copied out of level 0 before the converted image is freed, so the caller's
    // vector owns its data. Widening to size_t keeps the product from wrapping in 32 bits.
    argb->assign((const uint32_t*)converted[0], (const uint32_t*)converted[0] + (size_t)dims.x * dims.y);
    GrImageFree(converted);
    *width  = dims.x;
    *height = dims.y;
    return true;
}
