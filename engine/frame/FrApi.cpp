// Frame API: the content calls.
#include "engine/frame/FrPrivate.h"

#include "base/os/win32/exe/Err.h"

void FrameAddModels(uint32_t frameId, uint32_t modelCount, const HGrModel* models, uint32_t layer) {
    ASSERT(frameId);
    ASSERT(!modelCount || models);
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    Frame* frame = FrameFromId(frameId);
    if (modelCount)
        FrameContentAddModels(&frame->content, modelCount, models, layer, false);
}

void FrameClearContentLayers(uint32_t frameId, uint32_t flags) {
    ASSERT(frameId);
    ASSERT(flags);
    FrameContent* content = &FrameFromId(frameId)->content;
    FrameContentClearLayers(content, flags);
    FrameContentInvalidate(content, 4, flags);
}

void FrameClearContent(uint32_t frameId) { FrameClearContentLayers(frameId, (1u << FRAME_CONTENT_LAYERS) - 1); }
