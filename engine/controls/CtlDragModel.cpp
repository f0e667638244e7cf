// The drag model: one ready-made graphics model shown in its frame.
#include "engine/controls/CtlModel.h"
#include "engine/controls/CtlInstance.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"

namespace {

// The model goes on layer 4 when the paint's mask has the bit of layer 5
// (and layer 4 is being painted: nothing may be added to a layer that is
// not); a new model clears both, so that layer 4 never keeps the old one.
constexpr uint32_t LAYER_MODEL = 4;
constexpr uint32_t LAYER_MODEL_BIT = 0x20;
constexpr uint32_t LAYER_MODEL_CLEAR = LAYER_MODEL_BIT | (1u << LAYER_MODEL);

struct CtlDragModel {
    HGrModel model = nullptr;
};

void SetModel(uint32_t frameId, CtlDragModel* rec, HGrModel model) {
    HandleCloseSafe(rec->model);
    rec->model = model ? reinterpret_cast<HGrModel>(HandleDuplicate(model)) : nullptr;
    FrameClearContentLayers(frameId, LAYER_MODEL_CLEAR);
}

}  // namespace

uint32_t CtlDragModelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        CtlDragModel* rec = CtlRecordCreate<CtlDragModel>(hdr);
        FrameSetMouseFlags(hdr->frameId, 0, 0xffffffffu);
        const HGrModel* model = param ? *(const HGrModel* const*)param : nullptr;
        if (model) SetModel(hdr->frameId, rec, *model);
        return 1;
    }
    case FRAME_MSG_DESTROY:
        if (CtlDragModel* rec = CtlRecordFind<CtlDragModel>(hdr)) HandleCloseSafe(rec->model);
        CtlRecordDestroy<CtlDragModel>(hdr);
        return 1;
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        CtlDragModel* rec = CtlRecordFind<CtlDragModel>(hdr);
        if (rec && rec->model && (paint->layers & LAYER_MODEL_CLEAR) == LAYER_MODEL_CLEAR)
            FrameAddModels(hdr->frameId, 1, &rec->model, LAYER_MODEL);
        return 1;
    }
    case CTLDRAGMODEL_MSG_SET_MODEL: {
        const HGrModel* model = (const HGrModel*)param;
        ASSERT(model && "prop");
        SetModel(hdr->frameId, CtlRecordFind<CtlDragModel>(hdr), *model);
        return 1;
    }
    default:
        return FrameDefProc(hdr, param, result);
    }
}

void CtlDragModelSetModel(uint32_t frameId, HGrModel model) {
    FrameSendMsg(frameId, CTLDRAGMODEL_MSG_SET_MODEL, &model, nullptr);
}
