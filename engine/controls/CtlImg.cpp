// The image control: a material over the frame, stretched, covering or
// contained.
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlShared.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"

#include <algorithm>

namespace {

// Holds one material per frame and draws it as a single quad. A new image is stored by SetImage,
// which clears the frame's content and measured size; painting then places the quad according to
// the frame's styles, applies the texture transforms to the new model and remembers the quad. The
// two conversion messages read that remembered quad, so their answers follow the last paint that
// drew the image. The free functions at the end only wrap the control's messages.
struct CtlImg {
    // image.material is the control's own duplicate handle, closed when it is replaced or on
    // destroy.
    CtlImgImage                    image = {};
    FrameRect                      quad = {0, 0, 0, 0};
    TArray<CtlImgTextureTransform> transforms;
};

CtlImg* Record(const FrameMsgHdr* hdr) { return (CtlImg*)*hdr->param; }

void SetImage(uint32_t frameId, CtlImg* rec, const CtlImgImage& image) {
    HGrMaterial old = rec->image.material;
    rec->image = image;
    rec->image.material = image.material ? (HGrMaterial)HandleDuplicate(image.material) : nullptr;
    // Closed only after the duplicate is made, so that setting the same material again does not
    // drop the last reference to it.
    HandleCloseSafe(old);
    FrameClearContent(frameId);
    FrameInvalidateSize(frameId);
}

// Each entry composed on the texture stack and given to its stage.
void ApplyTransforms(HGrModel model, const TArray<CtlImgTextureTransform>& transforms) {
    for (const CtlImgTextureTransform& t : transforms) {
        // The push and pop around each entry leave the texture stack as it was; the model must be
        // given the matrix while it is still on top.
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformMultiply(GR_TRANSFORM_TEXTURE, t.rows[0], t.rows[1], t.rows[2]);
        GrModelSetTextureTransform(model, t.stage);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }
}

}  // namespace

CtlImgPlacement CtlImgPlace(uint32_t styles, float w, float h, const CtlImgImage& image) {
    CtlImgPlacement out = {{0, 0, w, h}, {image.texScale[0], image.texScale[1]},
                           {image.texOffset[0], image.texOffset[1]}};
    float artW = image.artSize[0], artH = image.artSize[1];
    // Without a usable size there is no aspect ratio to work with, and the divisions below could
    // be by zero; the image is stretched instead.
    if (artW <= 0 || artH <= 0 || w <= 0 || h <= 0)
        return out;
    float a = artW / artH, f = w / h;
    if (styles & (CTLIMG_STYLE_COVER_CENTER | CTLIMG_STYLE_COVER_CORNER)) {
        // The share of the longer axis that stays visible. Art of 200 by 100 in a square frame
        // gives a = 2, f = 1 and keep = 0.5 on axis 0: half the texture width is cut, and centring
        // moves the offset by a quarter of texScale.
        float keep = std::min(a, f) / std::max(a, f);
        uint32_t axis = a > f ? 0 : 1;  // the art is relatively longer on this axis
        float cut = out.texScale[axis] * (1 - keep);
        out.texScale[axis] *= keep;
        if (styles & CTLIMG_STYLE_COVER_CENTER)
            out.texOffset[axis] += cut / 2;
    } else if (styles & CTLIMG_STYLE_CONTAIN) {
        if (a > f) {
            // Art of 200 by 100 in a 100 by 100 frame gives qh = 50, so the quad runs from 25 to
            // 75 in height.
            float qh = w / a;
            out.quad = {0, (h - qh) / 2, w, (h + qh) / 2};
        } else {
            float qw = h * a;
            out.quad = {(w - qw) / 2, 0, (w + qw) / 2, h};
        }
    }
    return out;
}

FrameSize CtlImgMeasure(const float artSize[2], float maxWidth, float maxHeight) {
    FrameSize size = {artSize[0], artSize[1]};
    // Only shrinks, keeping the aspect: 400 by 200 within 100 by 40 becomes 100 by 50 here and 80
    // by 40 in the next step.
    if (size.width > maxWidth && size.width > 0) {
        size.height *= maxWidth / size.width;
        size.width = maxWidth;
    }
    if (size.height > maxHeight && size.height > 0) {
        size.width *= maxHeight / size.height;
        size.height = maxHeight;
    }
    return size;
}

uint32_t CtlImgProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE: {
        CtlImg* rec = new CtlImg;
        *hdr->param = (uintptr_t)rec;
        FrameSetMouseFlags(hdr->frameId, 0, 0xffffffffu);
        // The create parameter points to a pointer to the image; either may be null, and the
        // control then starts without an image.
        const CtlImgImage* image = param ? *(const CtlImgImage* const*)param : nullptr;
        if (image)
            SetImage(hdr->frameId, rec, *image);
        return 0;
    }
    case FRAME_MSG_DESTROY:
        if (CtlImg* rec = Record(hdr)) {
            HandleCloseSafe(rec->image.material);
            delete rec;
            *hdr->param = 0;
        }
        break;
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
        *measure->wanted = CtlImgMeasure(Record(hdr)->image.artSize, measure->width, measure->height);
        return 0;
    }
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        CtlImg* rec = Record(hdr);
        if ((paint->layers & CTL_LAYER_IMAGE_BIT) && rec->image.material) {
            CtlImgPlacement place = CtlImgPlace(hdr->styles, paint->frame.right - paint->frame.left,
                                                paint->frame.top - paint->frame.bottom, rec->image);
            rec->quad = place.quad;
            HGrModel model = nullptr;
            FrameAddMaterialQuad(hdr->frameId, place.quad, rec->image.material, place.texScale, place.texOffset,
                                 CTL_LAYER_IMAGE, &model);
            if (model) {
                ApplyTransforms(model, rec->transforms);
                HandleClose(model);
            }
        }
        break;
    }
    case FRAME_MSG_MOUSE_DOWN:
    case FRAME_MSG_MOUSE_FOCUS:
    case FRAME_MSG_DRAG_END:
        CtlNotifyMouse(hdr, param);
        break;
    case CTLIMG_MSG_IMAGE_TO_FRAME: {
        const FramePoint* uv = (const FramePoint*)param;
        // v runs down from the top while frame y runs up, hence 1 - v: on a quad from 25 to 75 in
        // height, v = 0 gives y = 75.
        const FrameRect& q = Record(hdr)->quad;
        *(FramePoint*)result = {uv->x * (q.right - q.left) + q.left, (1 - uv->y) * (q.top - q.bottom) + q.bottom};
        return 1;
    }
    case CTLIMG_MSG_FRAME_TO_IMAGE: {
        const FramePoint* point = (const FramePoint*)param;
        const FrameRect& q = Record(hdr)->quad;
        // Before the first draw the quad is empty, and the answer is 0, 0 rather than a division
        // by zero.
        float qw = q.right - q.left, qh = q.top - q.bottom;
        *(FramePoint*)result = qw > 0 && qh > 0 ? FramePoint{(point->x - q.left) / qw, 1 - (point->y - q.bottom) / qh}
                                                 : FramePoint{0, 0};
        return 1;
    }
    case CTLIMG_MSG_SET_IMAGE:
        ASSERT(param);
        SetImage(hdr->frameId, Record(hdr), *(const CtlImgImage*)param);
        return 1;
    case CTLIMG_MSG_SET_TEXTURE_TRANSFORMS: {
        const CtlImgTextureTransforms* set = (const CtlImgTextureTransforms*)param;
        CtlImg* rec = Record(hdr);
        // A null message or a count of 0 leaves the list empty. The size stays valid, as measuring
        // uses the art size alone.
        rec->transforms.Trim(0);
        if (set && set->count)
            rec->transforms.Append(set->entries, set->count);
        FrameClearContent(hdr->frameId);
        return 1;
    }
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

FramePoint CtlImgImageToFrame(uint32_t frameId, FramePoint uv) {
    FramePoint out = {0, 0};
    FrameSendMsg(frameId, CTLIMG_MSG_IMAGE_TO_FRAME, &uv, &out);
    return out;
}
FramePoint CtlImgFrameToImage(uint32_t frameId, FramePoint point) {
    FramePoint out = {0, 0};
    FrameSendMsg(frameId, CTLIMG_MSG_FRAME_TO_IMAGE, &point, &out);
    return out;
}
void CtlImgSetImage(uint32_t frameId, const CtlImgImage& image) {
    FrameSendMsg(frameId, CTLIMG_MSG_SET_IMAGE, (void*)&image, nullptr);
}
void CtlImgSetTextureTransforms(uint32_t frameId, uint32_t count, const CtlImgTextureTransform* entries) {
    ASSERT(!count || entries);
    CtlImgTextureTransforms set = {count, entries};
    FrameSendMsg(frameId, CTLIMG_MSG_SET_TEXTURE_TRANSFORMS, &set, nullptr);
}
