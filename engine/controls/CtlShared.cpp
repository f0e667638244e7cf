// Drawing helpers the engine controls share.
#include "engine/controls/CtlShared.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"

#include <algorithm>

// The colour becomes a one-texture material for the quad. Both handles made here are closed as
// soon as they have been passed on, so an early return added between the steps must close them
// too.
void CtlAddSolidQuad(uint32_t frameId, const FrameRect& rect, uint32_t color, uint32_t layer) {
    uint32_t   texOp = 0, layerFlags = 0;
    HGrTexture texture = GrTextureCreateColorEx(&color, 0);
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    HandleCloseSafe(texture);
    const float texSize[2] = {1, 1}, texOffset[2] = {0, 0};
    FrameAddMaterialQuad(frameId, rect, material, texSize, texOffset, layer, nullptr);
    HandleCloseSafe(material);
}

void CtlDrawTextMsg(uint32_t frameId, const FrameTextMsg* msg, uint32_t color, uint32_t layer,
                    TArray<HGrModel>* models) {
    ASSERT(msg);
    FrameRect rect = {msg->rect[0], msg->rect[1], msg->rect[2], msg->rect[3]};
    FrameAddText(frameId, msg->text, msg->count, rect, msg->layoutFlags, msg->style, msg->fontFlags, color,
                 nullptr, models, layer);
}

FrameRect CtlContentBox(uint32_t frameId, const FramePaintMsg* paint) {
    const FrameRect in = FrameGetInsets(frameId);
    const float     w  = paint->frame.right - paint->frame.left - in.left - in.right;
    const float     h  = paint->frame.top - paint->frame.bottom - in.bottom - in.top;
    // Insets larger than the frame give an empty box, not a negative one: a width of 100 with
    // insets of 60 and 50 yields 0.
    return {0, 0, std::max(0.0f, w), std::max(0.0f, h)};
}

void CtlCloseModels(TArray<HGrModel>* models) {
    for (HGrModel model : *models)
        HandleClose(model);
    // Emptying the list keeps a second call from closing the same handles again.
    models->Trim(0);
}
