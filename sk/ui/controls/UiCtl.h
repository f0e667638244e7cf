// The game's controller base: every window, screen and control of the game
// interface is a frame whose behaviour lives in one CUiCtl object. This is the
// one way a window of sk/ui is written; the steps below are all it takes.
//
// HOW A WINDOW IS MADE
//
// 1. The class. In the window's .cpp, inside an unnamed namespace, derive a
//    class from CUiCtl (or from CUiCtlArranged or CUiCtlLaidOut below, or
//    from CUiCtlPanel in UiCtlSkin.h for a window that wears the game's
//    panel) and give the header one frame procedure that is the template:
//
//        class DlgThing : public CUiCtl { ... };
//        uint32_t DlgThingProc(const FrameMsgHdr* hdr, void* param, void* result) {
//            return UiCtlInstanceProc<DlgThing>(hdr, param, result);
//        }
//
//    Callers make the window with FrameCreate(parent, styles, code,
//    DlgThingProc, createParam, name), or add it to a frame with
//    FrameSubclass, or hand the procedure to an engine control that
//    installs it as a class of frames it makes (the page control's tabs and
//    pages: FrameSubclass, and FrameSetClass when the look changes, which
//    deletes the old object before the new one is made). Nothing else of the
//    class is public: other code talks to the window through its frame id,
//    its class messages and its notifications, declared in its header.
//
// 2. Where its state lives. Everything one window needs is a member of the
//    class: child ids or codes, what the caller gave, strings, handles,
//    layouts, flags. m_frameId is the window's frame (set before OnCreate,
//    never changed). State shared by every window of the class (an image list
//    made from the art once) is a file static made in ClassInit and closed in
//    ClassTerm. No frame user values, no tables keyed by frame id.
//
// 3. Create. The object is made and stored before OnCreate(record) runs;
//    CreateParam(record) is what FrameCreate was given (null with
//    FrameSubclass). OnCreate creates the children (FrameCreate with
//    m_frameId as parent and a child code per child), registers for the
//    broadcasts it wants (FrameRegisterMsg) and starts timers. The window's
//    base class, when it builds on another frame procedure (a game skin of an
//    engine control, the dialog frame), is named by a static member
//    BaseProc(); when the window must also change its styles, class flags or
//    the base's create parameter at that moment, it hides GetBase instead.
//
// 4. Messages. A frame message that has a handler slot (the table of
//    virtual members below) reaches that handler; afterwards the lower
//    classes of the frame see it (FrameDefProc) and their answer is the
//    message's answer. A handler changes that in one of two ways:
//      Answer(value)  the message stops here: the lower classes do not see
//                     it and value is the answer (a skin that draws a part
//                     itself: Answer(1) in OnAddRect; insets of its own:
//                     UiSetInsets in OnQueryRect, then Answer(1));
//      PassOn()       the lower classes answer now, the handler goes on with
//                     their answer in hand (refine a measured size); the
//                     message is not passed a second time.
//    Results that are words the caller reads (the close veto of OnClose, the
//    insets of OnQueryRect, the handled word of OnNotifySelf) are written
//    through the handler's argument. A handler that draws by the frame's
//    styles or this class's flags reads them from Msg(), the header of the
//    message it handles, as the message found them.
//    Every message without a slot (the class's own messages from
//    FRAME_MSG_EX up, the game-wide UI messages it registered for, and the
//    frame system's messages and broadcasts that have no slot, such as
//    FRAME_MSG_CREATED or FRAME_MSG_MOUSE_FOCUS_CHANGED) goes to a static
//    member ClassMsg(self, hdr, param, result, &answer) before anything else:
//    true when it answered (*answer is the answer, the lower classes do not
//    see the message), false to pass it on as if the class were not there.
//    Its first argument is the object: static_cast it to the class.
//
// 5. Notifications. A child's notification arrives in OnNotify: compare the
//    sender first (note->childCode, or note->childId against FrameGetChild),
//    then its notifyId by name (CTLBTN_NOTIFY_CLICKED, ...). The window
//    reports to its own parent with FrameNotifyParent(m_frameId, id, param,
//    data), ids from FRAME_NOTIFY_EX up, named in its header. OnNotifySelf
//    sees the window's own notifications before its parent; a non-zero word
//    written through its result keeps one from the parent.
//
// 6. Teardown. When the frame is destroyed its children go first, then
//    OnDestroy runs with the object still stored, then the object is deleted
//    (its destructor runs) and its word cleared, so a later message to the
//    class is dropped. OnDestroy, or the members' own destructors, release
//    what the object holds (handles, image lists); the frame system itself
//    drops the frame's timers and broadcast registrations. A handler may
//    destroy its own frame: after that call it touches no member.
//
//    A function of the window's header that needs the object of a frame
//    (a getter others call with a frame id) finds it with UiCtlFind<T>:
//    null for frame 0, a frame no longer live or one without a class T.
//
// 7. Tests. A window's test creates it under the test root with FrameCreate
//    and its procedure, drives it by messages and notifications and reads
//    what it drew, sent or asked for (tests/sk/ui).
//
// THE DISPATCH, AS IT IS
//
// UiCtlInstanceProc<T> handles messages 4 (get base: BaseProc and GetBase),
// 5 and 6 (ClassInit and ClassTerm) without an object and answers 0; makes
// the object on FRAME_MSG_CREATE (asserting that the word was empty); hands
// every message without a slot to T::ClassMsg first; passes every other
// message through UiCtlDispatch; deletes the object after FRAME_MSG_DESTROY.
// A message that finds no object is dropped with answer 0.
//
// Message UICTL_MSG_FIND (UiCtlFind) is answered by the class it names and
// passed down by every other; no hook sees it.
//
// UiCtlDispatch calls at most one of the 31 handler slots below, chosen by
// the message id (28 ids have a slot), then returns FrameDefProc's answer
// unless the handler answered: a close vetoed by a non-zero word stays vetoed
// unless a lower class writes 0 over it.
//
// Game thread only, like every frame procedure.
#pragma once
#include "base/os/Err.h"
#include "engine/controls/CtlLayout.h"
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

    // Calls the slot of hdr's message, then returns FrameDefProc's answer
    // (or the handler's, when it called Answer or PassOn).
    uint32_t UiCtlDispatch(const FrameMsgHdr* hdr, void* param, void* result);

    // What FrameCreate was given, from the record of OnCreate.
    static const void* CreateParam(const void* record) {
        return record ? *(const void* const*)record : nullptr;
    }

    // Hooks of UiCtlInstanceProc that a class hides with its own static
    // members of the same names. ClassMsg: every message without a slot;
    // true when the class answered it (its answer in *answer). BaseProc: the
    // frame procedure the class derives from, or null. GetBase: the rest of
    // message 4 (styles, class flags, the base's create parameter), after
    // BaseProc was written. ClassInit and ClassTerm: the first frame of the
    // class is about to be made; the frame system shuts down.
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr*, void*, void*, uint32_t*) { return false; }
    static FrameProc BaseProc() { return nullptr; }
    static void      GetBase(FrameGetBaseMsg*) {}
    static void      ClassInit() {}
    static void      ClassTerm() {}

    uint32_t m_frameId = 0;

    CUiCtl()          = default;
    virtual ~CUiCtl() = default;

protected:
    // Inside a handler that UiCtlDispatch called: the message stops at this
    // class and UiCtlDispatch returns answer.
    static void Answer(uint32_t answer);
    // Inside a handler that UiCtlDispatch called: the lower classes see the
    // message now; their answer becomes the message's answer (unless the
    // handler then calls Answer) and the message is not passed again.
    static uint32_t PassOn();
    // Inside a handler that UiCtlDispatch called: the header of its message
    // (styles, this class's flags, the class's word).
    static const FrameMsgHdr& Msg();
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

// A controller whose children a layout places: a size arranges them in the
// content rectangle and passes on; a measure asks the lower classes first,
// then the layout's size replaces their answer unless it is 0 by 0. Build
// m_layout in OnCreate (it needs no frame while it has no nodes).
class CUiCtlLaidOut : public CUiCtl {
public:
    void OnSize(void* record) override;
    void OnMeasure(void* record) override;

protected:
    Ui::CLayout m_layout;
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

// The message UiCtlFind sends: the class whose tag matches writes its object.
constexpr uint32_t UICTL_MSG_FIND = 0x7ffffff0;
struct UiCtlFindMsg {
    const void* tag;
    CUiCtl*     found;
};
template <class T>
struct UiCtlTag {
    static constexpr char tag = 0;
};

// The controller of class T of frameId; null for 0, a frame that is not
// live, or a frame without a class T (or with a class above it that answers
// every class message itself).
template <class T>
T* UiCtlFind(uint32_t frameId) {
    if (!frameId || !FrameIsValid(frameId))
        return nullptr;
    UiCtlFindMsg find = {&UiCtlTag<T>::tag, nullptr};
    FrameSendMsg(frameId, UICTL_MSG_FIND, &find, nullptr);
    return static_cast<T*>(find.found);
}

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
        if (FrameGetBaseMsg* base = (FrameGetBaseMsg*)param) {
            if (FrameProc proc = T::BaseProc())
                *base->baseProc = proc;
            T::GetBase(base);
        }
        return 0;
    case FRAME_MSG_CLASS_INIT: T::ClassInit(); return 0;
    case FRAME_MSG_CLASS_TERM: T::ClassTerm(); return 0;
    case UICTL_MSG_FIND: {
        UiCtlFindMsg* find = (UiCtlFindMsg*)param;
        if (find && find->tag == &UiCtlTag<T>::tag && hdr->param && *hdr->param) {
            find->found = (CUiCtl*)*hdr->param;
            return 1;
        }
        return FrameDefProc(hdr, param, result);
    }
    default:
        if (UiCtlSlotOf(hdr->msgId) < 0 && hdr->param && *hdr->param) {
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
