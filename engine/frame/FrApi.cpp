// Frame API: the content calls and the quads a frame adds to its layers.
#include "engine/frame/FrPrivate.h"

#include "engine/frame/FrImgList.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Math.h"

#include <algorithm>

// Turns content calls into models on a frame's numbered layers: each call checks its arguments,
// builds quads from a colour, a material, art, an image list or laid-out text, and adds them to
// the frame's content. Single quads pass through AddQuad, which settles who keeps the model, while
// text adds a run of models in one go. Colour rectangles take a detour through a frame message, so
// the frame's procedure decides how they look. The image list calls mostly check handles and
// forward to the list code, and the text calls share one layout helper.
void FrameAddModels(uint32_t frameId, uint32_t modelCount, const HGrModel* models, uint32_t layer) {
    ASSERT(frameId);
    ASSERT(!modelCount || models);
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    Frame* frame = FrameFromId(frameId);
    if (modelCount)
        FrameContentAddModels(&frame->content, modelCount, models, layer, false);
}

// Bit n of flags stands for layer n, and at least one bit must be set. The content is invalidated
// for the same layers after they are cleared.
void FrameClearContentLayers(uint32_t frameId, uint32_t flags) {
    ASSERT(frameId);
    ASSERT(flags);
    FrameContent* content = &FrameFromId(frameId)->content;
    FrameContentClearLayers(content, flags);
    FrameContentInvalidate(content, 4, flags);
}

// Sets one bit for each layer: ten layers would give 0x3FF.
void FrameClearContent(uint32_t frameId) { FrameClearContentLayers(frameId, (1u << FRAME_CONTENT_LAYERS) - 1); }

// --- Quads -----------------------------------------------------------------------

const uint32_t s_layerColor[FRAME_CONTENT_LAYERS] = {
    0xFF000000, 0xFF202020, 0xFF808080, 0xFFFFFFFF, 0xFF808080,
    0xFF808080, 0xFFFFFFFF, 0xFFFFFFFF, 0x20000000, 0x20000000,
};

template <class T, size_t N>
static constexpr size_t arrsize(const T (&)[N]) {
    return N;
}

// Adds the new quad to the layer; with a slot the caller keeps the model too.
// Art that could not be loaded gives no model: nothing is added and the slot
// is cleared.
static void AddQuad(Frame* frame, HGrModel model, uint32_t layer, HGrModel* out) {
    if (!model) {
        if (out)
            *out = nullptr;
        return;
    }
    FrameContentAddModels(&frame->content, 1, &model, layer, out == nullptr);
    if (out)
        *out = model;
}

// Builds nothing itself: the request is sent to the frame at once, and the result is whatever its
// procedure returns. The message lives on this stack frame, so a handler must not keep its
// address.
uint32_t FrameAddColorRect(uint32_t frameId, uint32_t kind, uint32_t value, const FrameRect& rect, uint32_t layer,
                           HGrModel* model) {
    ASSERT(frameId);
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    FrameAddRectMsg msg = {kind, value, rect, layer, model};
    return FrameMsgDispatch(FrameFromId(frameId), FRAME_MSG_ADD_RECT, &msg, nullptr);
}

// Draws the rectangle in a fixed colour chosen by layer alone; kind and value play no part here.
// Messages other than the add go on to FrameDefProc.
uint32_t FrameColorRectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId != FRAME_MSG_ADD_RECT)
        return FrameDefProc(hdr, param, result);
    const FrameAddRectMsg& add = *(const FrameAddRectMsg*)param;
    ASSERT(add.layer < arrsize(s_layerColor));
    uint32_t   texOp = 0, layerFlags = 0;
    HGrTexture texture = GrTextureCreateColorEx(&s_layerColor[add.layer], 0);
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    // The material was built from the texture, so this function's own handle can go; the same is
    // done with the material once the quad exists.
    HandleCloseSafe(texture);
    HGrModel model = FrameModelCreateQuad(FrameRectSnap(add.rect), material);
    HandleCloseSafe(material);
    AddQuad(FrameFromId(hdr->frameId), model, add.layer, add.model);
    return 1;
}

// A quad of the snapped rectangle with the material over the texture region
// from offset to offset + size.
static void AddRegionQuad(Frame* frame, const FrameRect& rect, HGrMaterial material, const float texSize[2],
                          const float texOffset[2], uint32_t layer, HGrModel* model) {
    // An offset of {0.25, 0.5} with a size of {0.25, 0.25} gives the corners {0.25, 0.5} and {0.5,
    // 0.75}.
    FramePoint uv0 = {texOffset[0], texOffset[1]};
    FramePoint uv1 = {texOffset[0] + texSize[0], texOffset[1] + texSize[1]};
    AddQuad(frame, FrameModelCreateQuadUv(FrameRectSnap(rect), uv0, uv1, material), layer, model);
}

// The material handle stays with the caller; it is not closed here, so one material can serve
// several quads.
void FrameAddMaterialQuad(uint32_t frameId, const FrameRect& rect, HGrMaterial material, const float texSize[2],
                          const float texOffset[2], uint32_t layer, HGrModel* model) {
    ASSERT(frameId);
    ASSERT(material);
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    AddRegionQuad(FrameFromId(frameId), rect, material, texSize, texOffset, layer, model);
}

// The checks every art call makes; false for an empty rectangle (the slot is
// then cleared).
static bool ArtAccepted(uint32_t frameId, const FrameRect& rect, const wchar_t* artFilename,
                        const FrameArtDims& artDims, uint32_t layer, HGrModel* model) {
    ASSERT(frameId);
    ASSERT(artFilename);
    ASSERT(MathIsPow2(artDims.x));
    ASSERT(MathIsPow2(artDims.y));
    // Art is at least as wide as it is high: 256 by 128 passes, 128 by 256 does not.
    ASSERT(artDims.x >= artDims.y);
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    FrameValidate(frameId);
    // The vertical axis points up, so bottom must be below top. A rectangle given inside out
    // counts as empty too. The argument checks above run first, so wrong arguments are caught even
    // when nothing would be drawn.
    if (rect.left < rect.right && rect.bottom < rect.top)
        return true;
    if (model)
        *model = nullptr;
    return false;
}

static FrameSize ArtSize(const FrameArtDims& artDims) { return {(float)artDims.x, (float)artDims.y}; }

// artPos and artSize choose the part of the art to show, and the art's full dimensions go along
// with them.
void FrameAddArt(uint32_t frameId, const FrameRect& rect, const wchar_t* artFilename, const FrameArtDims& artDims,
                 const float artPos[2], const float artSize[2], uint32_t blendMode, uint32_t flags, uint32_t layer,
                 HGrModel* model) {
    if (!ArtAccepted(frameId, rect, artFilename, artDims, layer, model))
        return;
    HGrModel art = FrameModelCreateArtQuad(FrameRectSnap(rect), artFilename, ArtSize(artDims), {artPos[0], artPos[1]},
                                           {artSize[0], artSize[1]}, blendMode, flags);
    AddQuad(FrameFromId(frameId), art, layer, model);
}

// The edges are passed on as given, unsnapped; only the outer rectangle is snapped to pixels.
void FrameAddArtGrid(uint32_t frameId, const FrameRect& rect, const FrameRect& edges, const wchar_t* artFilename,
                     const FrameArtDims& artDims, uint32_t blendMode, uint32_t flags, uint32_t layer,
                     HGrModel* model) {
    if (!ArtAccepted(frameId, rect, artFilename, artDims, layer, model))
        return;
    HGrModel grid =
        FrameModelCreateNineGrid(FrameRectSnap(rect), edges, artFilename, ArtSize(artDims), blendMode, flags);
    AddQuad(FrameFromId(frameId), grid, layer, model);
}

void FrameAddArtGridThirds(uint32_t frameId, const FrameRect& rect, const wchar_t* artFilename,
                           const FrameArtDims& artDims, uint32_t blendMode, uint32_t flags, uint32_t layer,
                           HGrModel* model) {
    // Divides as floats, so the borders need not be whole: art of 256 by 128 gives about 85.33 and
    // 42.67. The checks are left to FrameAddArtGrid.
    float x = artDims.x / 3.0f, y = artDims.y / 3.0f;
    FrameAddArtGrid(frameId, rect, FrameRect{x, y, x, y}, artFilename, artDims, blendMode, flags, layer, model);
}

// The mirrored grid with only bottom and top exchanged.
void FrameAddArtGridThirdsFlipped(uint32_t frameId, const FrameRect& rect, const wchar_t* artFilename,
                                  const FrameArtDims& artDims, uint32_t blendMode, uint32_t flags, uint32_t layer,
                                  HGrModel* model) {
    FrameAddArtGridThirdsMirrored(frameId, rect, artFilename, artDims, blendMode, flags, layer, false, true, model);
}

void FrameAddArtGridThirdsMirrored(uint32_t frameId, const FrameRect& rect, const wchar_t* artFilename,
                                   const FrameArtDims& artDims, uint32_t blendMode, uint32_t flags, uint32_t layer,
                                   bool sides, bool ends, HGrModel* model) {
    // The test has to see the caller's rectangle, since a mirrored one is inside out and would be
    // turned away as empty. For the same reason the grid is built here and not through
    // FrameAddArtGrid.
    if (!ArtAccepted(frameId, rect, artFilename, artDims, layer, model))
        return;
    // The grid laid from the other side: its columns or rows, and the art
    // with them, mirrored.
    FrameRect snapped  = FrameRectSnap(rect);
    // Snapped {10, 20, 110, 60} in the order left, bottom, right, top becomes {10, 60, 110, 20}
    // with ends set, and {110, 20, 10, 60} with sides set. With neither set it is unchanged.
    FrameRect mirrored = {sides ? snapped.right : snapped.left, ends ? snapped.top : snapped.bottom,
                          sides ? snapped.left : snapped.right, ends ? snapped.bottom : snapped.top};
    float     x = artDims.x / 3.0f, y = artDims.y / 3.0f;
    HGrModel  grid = FrameModelCreateNineGrid(mirrored, FrameRect{x, y, x, y}, artFilename, ArtSize(artDims),
                                              blendMode, flags);
    AddQuad(FrameFromId(frameId), grid, layer, model);
}

void FrameEmptyArtCache() { FrameModelEmptyArtCache(); }

void FrameAddDashedRect(const FrameDashedRectRec* rec) {
    ASSERT(rec);
    uint32_t frame = rec->frameId;
    ASSERT(frame);
    ASSERT(rec->rect);
    ASSERT(rec->layer < FRAME_CONTENT_LAYERS);
    const FrameRect& r       = *rec->rect;
    // Each edge is snapped on its own. There is no test for an empty rectangle here, unlike the
    // art calls.
    FrameRect        rounded = {FrameSnapToPixel(r.left), FrameSnapToPixel(r.bottom), FrameSnapToPixel(r.right),
                                FrameSnapToPixel(r.top)};
    AddQuad(FrameFromId(frame), FrameModelCreateDashedRect(rounded, rec->color, rec->pattern), rec->layer,
            rec->model);
}

// --- Image lists ----------------------------------------------------------------------

HFrameImageList FrameImageListCreate(uint32_t format, uint32_t texOp, uint32_t texFlags, const uint32_t imgDims[2],
                                     uint32_t) {
    ASSERT(imgDims);
    return FrImgListCreate(format, texOp, texFlags, imgDims);
}

HFrameImageList FrameImageListCreateFromArt(uint32_t format, uint32_t texOp, uint32_t texFlags,
                                            const uint32_t imgDims[2], const uint32_t artDims[2],
                                            const wchar_t* artFilename, uint32_t imageCount) {
    ASSERT(artFilename);
    ASSERT(imgDims && artDims);
    return FrImgListCreateFromArt(format, texOp, texFlags, imgDims, artDims, artFilename, imageCount);
}

void FrameImageListAddLayer(HFrameImageList imgList, uint32_t format, uint32_t texOp, uint32_t texFlags) {
    ASSERT(imgList);
    FrImgListAddLayer(imgList, format, texOp, texFlags);
}

void FrameImageListSetParams(HFrameImageList imgList, uint32_t materialFlags, uint32_t sortOrder) {
    ASSERT(imgList);
    FrImgListSetParams(imgList, materialFlags, sortOrder);
}

uint32_t FrameImageListAllocImage(HFrameImageList imgList) {
    ASSERT(imgList);
    return FrImgListAllocImage(imgList);
}

void FrameImageListFreeImage(HFrameImageList imgList, uint32_t index) {
    ASSERT(imgList);
    FrImgListFreeImage(imgList, index);
}

// The caller gets a material handle to close, as FrameAddImage does, along with the size and
// position of the image within the texture.
HGrMaterial FrameImageListGetMaterial(HFrameImageList imgList, uint32_t index, float texDims[2], float texPos[2]) {
    ASSERT(imgList);
    ASSERT(texDims);
    ASSERT(texPos);
    return FrImgListGetMaterial(imgList, index, texDims, texPos);
}

// Passes null for the region, so a caller that needs to know where the image lies must use
// FrameImageListGetMaterial.
HGrTexture FrameImageListGetTexture(HFrameImageList imgList, uint32_t index) {
    ASSERT(imgList);
    return FrImgListGetTexture(imgList, index, nullptr, nullptr);
}

FrameSize FrameImageListGetImageDims(HFrameImageList imgList) {
    ASSERT(imgList);
    return FrImgListGetImageDims(imgList);
}

// The copy and blit calls hand the caller's mode to the list as write flags without translating
// it, so the values have to stay equal.
static_assert((uint32_t)FRAME_IMAGE_MODE_BLEND == (uint32_t)FRAME_IMAGE_WRITE_BLEND &&
                  (uint32_t)FRAME_IMAGE_MODE_LAYER1 == (uint32_t)FRAME_IMAGE_WRITE_LAYER1,
              "image modes are the list's write flags");
constexpr uint32_t FRAME_IMAGE_MODES = FRAME_IMAGE_MODE_BLEND | FRAME_IMAGE_MODE_LAYER1;

void FrameImageListCopyImage(HFrameImageList dstList, uint32_t dstIndex, HFrameImageList srcList, uint32_t srcIndex,
                             uint32_t mode) {
    ASSERT(dstList);
    ASSERT(srcList);
    // Bits outside the two known modes are dropped before they reach the list's write flags.
    FrImgListCopyImage(dstList, dstIndex, srcList, srcIndex, mode & FRAME_IMAGE_MODES);
}

void FrameImageListSetImage(HFrameImageList imgList, uint32_t index, const GrPicture* pixels) {
    ASSERT(imgList);
    ASSERT(pixels);
    // No more than the picture holds.
    FrameSize      dims      = FrImgListGetImageDims(imgList);
    const uint32_t offset[2] = {0, 0};
    // A 64 by 64 image and a 32 by 48 picture give a 32 by 48 rectangle, so the copy never reads
    // beyond the picture.
    const uint32_t rect[4]   = {0, 0, std::min((uint32_t)dims.width, pixels->width),
                                std::min((uint32_t)dims.height, pixels->height)};
    FrImgListSetImage(imgList, index, offset, pixels, rect, 0, 0);
}

// Takes a start position in the picture and leaves the extent to the list code;
// FrameImageListSetImage starts at the picture's origin and works out the extent itself.
void FrameImageListBlitImage(HFrameImageList imgList, uint32_t index, const GrPicture* picture,
                             const uint32_t sourcePos[2]) {
    ASSERT(imgList);
    ASSERT(sourcePos);
    FrImgListBlitImage(imgList, index, picture, sourcePos, 0, 0);
}

void FrameImageListBlitImage(HFrameImageList imgList, uint32_t index, HGrTexture texture, const uint32_t pos[2],
                             uint32_t mode) {
    ASSERT(imgList);
    ASSERT(texture);
    ASSERT(pos);
    const FrameSize dims    = FrImgListGetImageDims(imgList);
    // Covers the list's full image size. The texture's own size is not consulted here, so pos must
    // leave room for a whole image.
    const uint32_t  rect[4] = {0, 0, (uint32_t)dims.width, (uint32_t)dims.height};
    FrImgListSetImageFromTexture(imgList, index, pos, texture, rect, 0, mode & FRAME_IMAGE_MODES);
}

void FrameAddImage(uint32_t frameId, const FrameRect& rect, HFrameImageList imgList, uint32_t index, uint32_t layer,
                   HGrModel* model) {
    ASSERT(frameId);
    ASSERT(imgList);
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    Frame*      frame = FrameFromId(frameId);
    float       texSize[2], texPos[2];
    HGrMaterial material = FrImgListGetMaterial(imgList, index, texSize, texPos);
    ASSERT(material);
    AddRegionQuad(frame, rect, material, texSize, texPos, layer, model);
    // FrImgListGetMaterial gave this function a handle of its own. It is closed only after the
    // quad has been built from it.
    HandleClose(material);
}

// --- Text -----------------------------------------------------------------------------

// The layer of FrameAddTextRec.
constexpr uint32_t FRAME_TEXT_LAYER = 6;

// Tests only: told of every layout that makes line models.
static FrameTextDrawnHook s_textDrawnHook;

void FrameSetTextDrawnHookForTest(FrameTextDrawnHook hook) { s_textDrawnHook = hook; }

// Lays the text out in the frame's style for FRAME_TEXT_STYLE_DEFAULT; the
// test hook hears of the layouts that make models for the layer.
static void LayoutFor(uint32_t frameId, const wchar_t* text, int32_t count, const FrameRect& rect, uint32_t layoutFlags,
                      int32_t style, uint32_t fontFlags, uint32_t color, const FrameTextParams* params,
                      TArray<HGrModel>* models, uint32_t layer) {
    // The layout takes its area as left, bottom, right, top, and FrameMeasureText reads its bounds
    // back in the same order.
    const float area[4] = {rect.left, rect.bottom, rect.right, rect.top};
    FrameTextLayout(&FrameFromId(frameId)->textStyle, text, count, area, layoutFlags, style, fontFlags, color, params,
                    models);
    // A null list means measuring only, and the hook stays silent. It is given the style as passed
    // in, so FRAME_TEXT_STYLE_DEFAULT is not resolved for it.
    if (models && s_textDrawnHook)
        s_textDrawnHook(FrameTextDrawn{frameId, text, count, rect, layoutFlags, style, fontFlags, layer});
}

// The line height of a text style's font.
static float StyleHeight(uint32_t style) {
    float height = 0;
    // Only the height is asked for; the null arguments skip the font's other outputs.
    FrameFontGet(FrameGetTextStyleData(style)->font, nullptr, &height, nullptr);
    return height;
}

void FrameAddText(uint32_t frameId, const wchar_t* text, int32_t count, const FrameRect& rect, uint32_t layoutFlags,
                  int32_t style, uint32_t fontFlags, uint32_t color, FrameTextParams* params,
                  TArray<HGrModel>* models, uint32_t layer) {
    ASSERT(frameId);
    ASSERT(text);
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    Frame* frame = FrameFromId(frameId);
    TArray<HGrModel> own;
    TArray<HGrModel>* list = models ? models : &own;
    // A caller's list may already hold models from earlier calls, and only those added by this
    // layout go to the frame. With 3 before and 5 after, the 2 starting at index 3 are added.
    uint32_t first = list->Count();
    LayoutFor(frameId, text, count, rect, layoutFlags, style, fontFlags, color, params, list, layer);
    // The array pointer is fetched after the layout, since growing the list may have moved its
    // storage. Models in the local list are handed over to the content; those in a caller's list
    // remain the caller's as well.
    if (list->Count() > first)
        FrameContentAddModels(&frame->content, list->Count() - first, list->Ptr() + first, layer, !models);
}

// Always uses the frame's own style, a colour argument of 0 and the fixed text layer; a null text
// is caught in FrameAddText.
void FrameAddTextRec(uint32_t frameId, const FrameTextRec* rec) {
    ASSERT(rec);
    FrameAddText(frameId, rec->text, rec->count, rec->rect, rec->layoutFlags, FRAME_TEXT_STYLE_DEFAULT,
                 rec->fontFlags, 0, rec->params, rec->models, FRAME_TEXT_LAYER);
}

// Makes the line models without adding them to the frame, so the caller has to place and close
// them. FRAME_TEXT_OWN_MODELS stands in for the layer when the test hook is told.
void FrameLayoutText(uint32_t frameId, const wchar_t* text, int32_t count, const FrameRect& rect,
                     uint32_t layoutFlags, int32_t style, uint32_t fontFlags, uint32_t color,
                     FrameTextParams* params, TArray<HGrModel>* models) {
    ASSERT(frameId);
    ASSERT(text);
    LayoutFor(frameId, text, count, rect, layoutFlags, style, fontFlags, color, params, models,
              FRAME_TEXT_OWN_MODELS);
}

FrameSize FrameMeasureText(uint32_t frameId, const wchar_t* text, int32_t count, const FrameRect& rect,
                           uint32_t layoutFlags, int32_t style, uint32_t fontFlags) {
    ASSERT(frameId);
    ASSERT(text);
    float    bounds[4];
    uint32_t chars = 0;
    // The flags name the two outputs wanted, the bounds and the character count; the remaining
    // pointers stay null.
    FrameTextParams params = {FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS, bounds, &chars, nullptr, nullptr};
    LayoutFor(frameId, text, count, rect, layoutFlags, style, fontFlags, 0, &params, nullptr, FRAME_TEXT_OWN_MODELS);
    // Without a line the bounds are the area turned inside out, which for an
    // area given inside out is a rectangle again: nothing was laid out either way.
    if (!chars || bounds[2] < bounds[0] || bounds[3] < bounds[1])
        return {0, 0};
    // Bounds of {10, 20, 110, 44} measure 100 by 24.
    return {bounds[2] - bounds[0], bounds[3] - bounds[1]};
}

void FrameSetTextStyle(uint32_t frameId, int32_t style) {
    ASSERT(frameId);
    Frame* frame = FrameFromId(frameId);
    // Stored before the message goes out, so a handler that measures or lays out text already gets
    // the new style. The message is sent even if the style is the same as before.
    frame->textStyle = (uint32_t)style;
    FrameMsgDispatch(frame, FRAME_MSG_TEXT_STYLE, nullptr, nullptr);
}

float FrameGetFontHeight(uint32_t frameId) {
    ASSERT(frameId);
    return StyleHeight(FrameFromId(frameId)->textStyle);
}

float FrameGetTextStyleHeight(int32_t style) {
    // The default style has a meaning only for a given frame; FrameGetFontHeight answers for that
    // case.
    ASSERT(style != FRAME_TEXT_STYLE_DEFAULT);
    return StyleHeight((uint32_t)style);
}
