// Provisional text layout, text styles and art models, until the real ones
// land (then this file goes). Every style is a fixed-width font of 7 x 14
// pixels; a text is one line against the top of the rectangle, cut to its
// width, drawn as one quad without a material. A frame's style number is kept
// beside it by id. Art models are plain quads of the rectangle without a
// material (no art is loaded).
#include "engine/frame/FrPrivate.h"

#include "base/os/win32/exe/Err.h"
#include "base/rtl/Str.h"

#include <map>

namespace {

constexpr float CHAR_WIDTH = 7;
constexpr float LINE_HEIGHT = 14;

std::map<uint32_t, uint32_t> s_styleOf;   // frame id -> style number (game thread)

}  // namespace

uint32_t* FrameTextStyleOf(Frame* frame) {
    return &s_styleOf[frame->msg.id];
}

float FrameTextStyleHeight(uint32_t) { return LINE_HEIGHT; }

void FrameTextLayout(uint32_t*, const wchar_t* text, int32_t count, const FrameRect& rect, uint32_t, int32_t,
                     uint32_t, uint32_t, FrameTextParams* params, TArray<HGrModel>* models) {
    ASSERT(text);
    ASSERT(params || models);
    uint32_t length = count < 0 ? StrLen(text) : (uint32_t)count;
    float width = rect.right - rect.left;
    uint32_t fit = width > 0 ? (uint32_t)(width / CHAR_WIDTH) : 0;
    uint32_t drawn = length < fit ? length : fit;
    bool line = drawn && rect.top - rect.bottom >= LINE_HEIGHT;
    FrameRect box = {rect.left, rect.top - LINE_HEIGHT, rect.left + drawn * CHAR_WIDTH, rect.top};
    if (params && (params->flags & FRAME_TEXT_PARAM_BOUNDS)) {
        ASSERT(params->bounds);
        *params->bounds = line ? box : FrameRect{rect.right, rect.top, rect.left, rect.bottom};
    }
    if (params && (params->flags & FRAME_TEXT_PARAM_CHARS)) {
        ASSERT(params->chars);
        *params->chars = line ? drawn : 0;
    }
    if (line && models) {
        if (HGrModel model = FrameModelCreateQuad(box, nullptr))
            models->Add(model);
    }
}

HGrModel FrameModelCreateArtQuad(const FrameRect& rect, const wchar_t*, const FrameArtDims&, const float[2],
                                 const float[2], uint32_t, uint32_t) {
    return FrameModelCreateQuad(rect, nullptr);
}

HGrModel FrameModelCreateNineGrid(const FrameRect& rect, const FrameRect&, const wchar_t*, const FrameArtDims&,
                                  uint32_t, uint32_t) {
    return FrameModelCreateQuad(rect, nullptr);
}
