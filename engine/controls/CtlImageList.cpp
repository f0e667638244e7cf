// The image-list picture: one image of an image list, drawn over the frame.
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlShared.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"

namespace {

// Shows one image of an image list in a frame and keeps the state in a record held in the frame's
// param slot from create to destroy. The record owns its own handle to the list: SetImage
// duplicates the handle it is given, the get message duplicates the one it hands out, and destroy
// closes the record's. A change clears the image layer, and a paint of that layer adds the image
// again from the record. The functions at the end wrap the messages, so they reach the record
// through CtlImageListProc.
struct CtlImageList {
    uint32_t        frameId = 0;
    HFrameImageList m_imageList = nullptr;
    int32_t         imageIndex = -1;
};

CtlImageList* Record(const FrameMsgHdr* hdr) { return (CtlImageList*)*hdr->param; }

// Duplicates the new handle before closing the old one, so the list survives when the caller
// passes the very handle the record holds. The size is invalidated too, because measure takes it
// from the list.
void SetImage(CtlImageList* rec, const CtlImageListImage& image) {
    HFrameImageList old = rec->m_imageList;
    rec->m_imageList = image.imageList ? (HFrameImageList)HandleDuplicate(image.imageList) : nullptr;
    HandleCloseSafe(old);
    rec->imageIndex = image.index;
    FrameClearContentLayers(rec->frameId, CTL_LAYER_IMAGE_BIT);
    FrameInvalidateSize(rec->frameId);
}

}  // namespace

// Returns 1 when the message was passed to the parent, else 0. The parent gets the message's param
// unchanged, as a number.
uint32_t CtlNotifyMouse(const FrameMsgHdr* hdr, void* param) {
    switch (hdr->msgId) {
    case FRAME_MSG_MOUSE_DOWN:
        FrameNotifyParent(hdr->frameId, CTL_NOTIFY_MOUSE_DOWN, (uintptr_t)param, 0);
        return 1;
    case FRAME_MSG_MOUSE_FOCUS:
        FrameNotifyParent(hdr->frameId, CTL_NOTIFY_MOUSE_FOCUS, (uintptr_t)param, 0);
        return 1;
    case FRAME_MSG_DRAG_END:
        FrameNotifyParent(hdr->frameId, CTL_NOTIFY_DRAG_END, (uintptr_t)param, 0);
        return 1;
    default:
        return 0;
    }
}

uint32_t CtlImageListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE: {
        CtlImageList* rec = new CtlImageList;
        rec->frameId = hdr->frameId;
        *hdr->param = (uintptr_t)rec;
        FrameSetMouseFlags(hdr->frameId, 0, 0xffffffffu);
        // The create param is the address of a pointer to the image, so it is followed twice.
        // Without an image or a list in it the record stays empty with index -1.
        const CtlImageListImage* image = param ? *(const CtlImageListImage* const*)param : nullptr;
        if (image && image->imageList)
            SetImage(rec, *image);
        FrameClearContentLayers(hdr->frameId, CTL_LAYER_IMAGE_BIT);
        return 0;
    }
    case FRAME_MSG_DESTROY:
        if (CtlImageList* rec = Record(hdr)) {
            HandleCloseSafe(rec->m_imageList);
            delete rec;
            *hdr->param = 0;
        }
        break;
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        CtlImageList* rec = Record(hdr);
        if ((paint->layers & CTL_LAYER_IMAGE_BIT) && rec->m_imageList && rec->imageIndex != -1) {
            // The rect is relative to the frame and so starts at 0, 0: a frame from left 10 to
            // right 42 gives a width of 32.
            FrameRect rect = {0, 0, paint->frame.right - paint->frame.left, paint->frame.top - paint->frame.bottom};
            FrameAddImage(hdr->frameId, rect, rec->m_imageList, (uint32_t)rec->imageIndex, CTL_LAYER_IMAGE, nullptr);
        }
        break;
    }
    case FRAME_MSG_MEASURE: {
        CtlImageList* rec = Record(hdr);
        *((FrameMeasureMsg*)param)->wanted =
            rec->m_imageList && rec->imageIndex != -1 ? FrameImageListGetImageDims(rec->m_imageList) : FrameSize{0, 0};
        return 0;
    }
    case FRAME_MSG_MOUSE_DOWN:
    case FRAME_MSG_MOUSE_FOCUS:
    case FRAME_MSG_DRAG_END:
        // The return value is dropped, so the base procedure gets the mouse message as well.
        CtlNotifyMouse(hdr, param);
        break;
    case CTLIMAGELIST_MSG_GET_IMAGE: {
        ASSERT(result);
        CtlImageList* rec = Record(hdr);
        CtlImageListImage* out = (CtlImageListImage*)result;
        // The caller gets a handle of its own and has to close it.
        out->imageList = rec->m_imageList ? (HFrameImageList)HandleDuplicate(rec->m_imageList) : nullptr;
        out->index = rec->imageIndex;
        return 1;
    }
    case CTLIMAGELIST_MSG_GET_INDEX:
        ASSERT(result);
        *(int32_t*)result = Record(hdr)->imageIndex;
        return 1;
    case CTLIMAGELIST_MSG_SET_INDEX: {
        CtlImageList* rec = Record(hdr);
        ASSERT(rec->m_imageList);
        rec->imageIndex = (int32_t)(intptr_t)param;
        FrameClearContentLayers(hdr->frameId, CTL_LAYER_IMAGE_BIT);
        return 1;
    }
    case CTLIMAGELIST_MSG_SET_IMAGE: {
        const CtlImageListImage* image = (const CtlImageListImage*)param;
        ASSERT(image && image->imageList);
        SetImage(Record(hdr), *image);
        return 1;
    }
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

CtlImageListImage CtlImageListGetImage(uint32_t frameId) {
    // These values remain if the frame does not answer the message.
    CtlImageListImage image = {nullptr, -1};
    FrameSendMsg(frameId, CTLIMAGELIST_MSG_GET_IMAGE, nullptr, &image);
    return image;
}
int32_t CtlImageListGetIndex(uint32_t frameId) {
    int32_t index = -1;
    FrameSendMsg(frameId, CTLIMAGELIST_MSG_GET_INDEX, nullptr, &index);
    return index;
}
void CtlImageListSetIndex(uint32_t frameId, int32_t index) {
    // The index travels in the pointer itself; the signed casts bring -1 back as -1.
    FrameSendMsg(frameId, CTLIMAGELIST_MSG_SET_INDEX, (void*)(intptr_t)index, nullptr);
}
void CtlImageListSetImage(uint32_t frameId, const CtlImageListImage& image) {
    FrameSendMsg(frameId, CTLIMAGELIST_MSG_SET_IMAGE, (void*)&image, nullptr);
}
