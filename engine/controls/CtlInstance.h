// The controller twin for control objects without virtual handlers: one
// object per frame class, made on FRAME_MSG_CREATE and deleted on
// FRAME_MSG_DESTROY, with the messages it handles passed to its own
// non-virtual members.
//
// T provides:
//   uint32_t m_frameId;
//   void     Setup(const void* createParam);      after it is stored
//   bool     OnMsg(const FrameMsgHdr*, void* param, void* result, uint32_t* answer);
//            true when it answered (no FrameDefProc then); class messages
//            (FRAME_MSG_EX and up) and system messages alike.
// Game thread only.
#pragma once
#include "base/os/Err.h"
#include "engine/frame/Frame.h"

template <class T>
T* CtlInstanceGet(const FrameMsgHdr* hdr) {
    if (!hdr->param)
        ErrAssert("hdr.param", __FILE__, __LINE__);
    if (!*hdr->param)
        ErrAssert("*hdr.param", __FILE__, __LINE__);
    return (T*)*hdr->param;
}

// The per-frame record of a control that keeps its own message switch: made
// on FRAME_MSG_CREATE, found on later messages (nullptr when there is none),
// deleted and cleared on FRAME_MSG_DESTROY.
template <class T>
T* CtlRecordCreate(const FrameMsgHdr* hdr) {
    if (!hdr->param || *hdr->param)
        ErrAssert("!*hdr.param", __FILE__, __LINE__);
    T* rec      = new T;
    *hdr->param = (uintptr_t)rec;
    return rec;
}

template <class T>
T* CtlRecordFind(const FrameMsgHdr* hdr) {
    return hdr->param ? (T*)*hdr->param : nullptr;
}

template <class T>
void CtlRecordDestroy(const FrameMsgHdr* hdr) {
    delete CtlRecordFind<T>(hdr);
    if (hdr->param)
        *hdr->param = 0;
}

template <class T>
uint32_t CtlInstanceProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        if (!hdr->param || *hdr->param)
            ErrAssert("!*hdr.param", __FILE__, __LINE__);
        T* ptr       = new T;
        *hdr->param  = (uintptr_t)ptr;
        if (CtlInstanceGet<T>(hdr) != ptr)
            ErrAssert("Ptr(hdr) == ptr", __FILE__, __LINE__);
        ptr->m_frameId = hdr->frameId;
        ptr->Setup(param ? *(const void* const*)param : nullptr);
        break;
    }
    case FRAME_MSG_DESTROY:
        if (hdr->param && *hdr->param) {
            delete (T*)*hdr->param;
            *hdr->param = 0;
        }
        break;
    default:
        if (hdr->msgId >= FRAME_MSG_EX && !(hdr->param == nullptr || *hdr->param != 0))
            ErrAssert("hdr.param == NULL || *hdr.param != NULL", __FILE__, __LINE__);
        if (hdr->param && *hdr->param) {
            uint32_t answer = 0;
            if (((T*)*hdr->param)->OnMsg(hdr, param, result, &answer))
                return answer;
        }
        break;
    }
    return FrameDefProc(hdr, param, result);
}
