// The game's controller base: every window, screen and control of the game
// interface is a frame whose behaviour lives in one CUiCtl object.
//
// UiCtlInstanceProc<T> is the frame procedure of controller class T. It makes
// the object on FRAME_MSG_CREATE (stored in the class's parameter word before
// OnCreate runs), hands the class's own messages (class messages from
// FRAME_MSG_EX up and the game-wide UI messages it registered for) to
// T::ClassMsg, which may answer them without any handler or FrameDefProc,
// passes every other message through UiCtlDispatch and deletes the object
// after FRAME_MSG_DESTROY (the word is null again).
//
// UiCtlDispatch calls at most one of the 31 handler slots below, chosen by
// the message id (28 ids have a slot), then always returns FrameDefProc's
// answer: a handler never keeps the lower classes from seeing a message, it
// can only set the result before they do (a close vetoed by a non-zero word
// stays vetoed unless a lower class writes 0 over it).
//
// Game thread only, like every frame procedure.
#pragma once
#include "base/os/win32/exe/Err.h"
#include "engine/frame/Frame.h"

#include <cstdint>
#include <new>

class CUiCtl {
public:
    // Slots, in table order. Records are the frame system's parameter
    // records of that message; results are the caller's result words.
    virtual void OnUpdate(void*) {}  // 0: message 60
    virtual void OnTime(void*) {}  // 1: message 61
    virtual void OnAddRect(void*) {}  // 2: message 1
    virtual void OnChar(void*) {}  // 3: message 3
    virtual void OnClose(uint32_t*) {}  // 4: message 7, non-zero vetoes
    virtual void OnPaint(void*) {}  // 5: message 8
    virtual void OnCreate(void*) {}  // 6: message 9 (see CreateParam)
    virtual void Reserved7() {}  // 7: no message
    virtual void OnDestroy() {}  // 8: message 11
    virtual void OnEnable(void*) {}  // 9: message 12
    virtual void OnQueryRect(float*) {}  // 10: message 19, left, bottom, right, top
    virtual void Reserved11(void*) {}  // 11: no message
    virtual void Reserved12(void*) {}  // 12: no message
    virtual void OnKeyDown(void*) {}  // 13: message 30
    virtual void OnKeyRemap() {}  // 14: message 63
    virtual void OnLanguageChanged(void*) {}  // 15: message 64
    virtual void OnMouseDown(void*) {}  // 16: message 34
    virtual void OnMouseFocus(void*) {}  // 17: message 35
    virtual void OnMouseMove(void*) {}  // 18: message 42
    virtual void OnMouseUp(void*) {}  // 19: message 44
    virtual void OnPosted(void*) {}  // 20: message 66
    virtual void OnNotify(const FrameNotifyMsg*) {}  // 21: message 46
    virtual void OnNotifySelf(const FrameNotifyMsg*, uint32_t*) {}  // 22: message 47
    virtual void OnRectChanged(void*) {}  // 23: message 48
    virtual void OnRender(void*) {}  // 24: message 67
    virtual void OnRenderCustom(void*) {}  // 25: message 49
    virtual void OnShow(void*) {}  // 26: message 50
    virtual void OnSize(void*) {}  // 27: message 51
    virtual void OnMeasure(void*) {}  // 28: message 52
    virtual void OnTextReady(void*) {}  // 29: message 54
    virtual void OnTimer(const FrameMsgTimer*) {}  // 30: message 55

    // Calls the slot of hdr's message, then returns FrameDefProc's answer.
    uint32_t UiCtlDispatch(const FrameMsgHdr* hdr, void* param, void* result);

    // What FrameCreate was given, from the record of OnCreate.
    static const void* CreateParam(const void* record) {
        return record ? *(const void* const*)record : nullptr;
    }

    // Hooks of UiCtlInstanceProc that a class hides with its own static
    // members of the same names. ClassMsg: true when the class answered a
    // class or UI message (its answer in *answer). BaseProc: the frame
    // procedure the class derives from, or null.
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr*, void*, void*, uint32_t*) { return false; }
    static FrameProc BaseProc() { return nullptr; }

    uint32_t m_frameId = 0;

    CUiCtl()          = default;
    virtual ~CUiCtl() = default;
};

// A controller whose children one routine both places and measures:
// Arrange places them in a rectangle of width x height (wanted null), or
// writes the size they want there.
class CUiCtlArranged : public CUiCtl {
public:
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Arrange(size->contentWidth, size->contentHeight, nullptr);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            Arrange(measure->width, measure->height, measure->wanted);
    }

protected:
    virtual void Arrange(float width, float height, FrameSize* wanted) = 0;
};

// The slot UiCtlDispatch calls for a message id; -1 for none.
int UiCtlSlotOf(uint32_t msgId);

// The controller of hdr's class; asserts a parameter word and an object.
CUiCtl* UiCtlInstanceGet(const FrameMsgHdr* hdr);

struct UiCtlPair {
    float a, b;
};
// Sends class message 82 with no parameter; 0, 0 when the frame does not answer.
UiCtlPair UiCtlQuery82(uint32_t frameId);

template <class T>
uint32_t UiCtlInstanceProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        if (!hdr->param || *hdr->param)
            ErrAssert("!*hdr.param", __FILE__, __LINE__);
        T* object    = new T;
        *hdr->param  = (uintptr_t)static_cast<CUiCtl*>(object);
        object->m_frameId = hdr->frameId;
        break;
    }
    case FRAME_MSG_GET_BASE:
        if (FrameProc base = T::BaseProc()) {
            *((FrameGetBaseMsg*)param)->baseProc = base;
            return 0;
        }
        break;
    default:
        if (hdr->msgId >= FRAME_MSG_EX && hdr->param && *hdr->param) {
            uint32_t answer = 0;
            if (T::ClassMsg(UiCtlInstanceGet(hdr), hdr, param, result, &answer))
                return answer;
        }
        break;
    }
    if (!hdr->param || !*hdr->param)
        return 0;
    uint32_t answer = ((CUiCtl*)*hdr->param)->UiCtlDispatch(hdr, param, result);
    if (hdr->msgId == FRAME_MSG_DESTROY) {
        T* object   = static_cast<T*>(UiCtlInstanceGet(hdr));
        *hdr->param = 0;
        delete object;
    }
    return answer;
}
