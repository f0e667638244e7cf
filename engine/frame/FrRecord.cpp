// Frame records by id: creation, the close request and destruction.
//
// Ids come from one id manager whose slots hold the record, 0 for a free id or
// the dead mark for an id whose frame was destroyed since the last time tick.
// Every step that follows a message re-tests the frame by its id, never by
// its record, since a handler may have freed the record.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/IdMgr.h"

#include <new>

// Process lifetime: the id space, and the ids of frames destroyed since the
// last time tick. Such an id stays taken by the dead mark until the tick, so
// no new frame gets it and a stale id fails Validate.
static TIdMgr<Frame>    s_frameIds;
static TArray<uint32_t> s_releasedIds;
static uint32_t         s_frameCount;
static int              s_deadMark;
static Frame* const     FRAME_DEAD = reinterpret_cast<Frame*>(&s_deadMark);

static bool Validate(uint32_t id) { return s_frameIds.Validate(id) && s_frameIds.Lookup(id) != FRAME_DEAD; }

bool FrameIdValidate(uint32_t id) { return Validate(id); }

Frame* FrameFromId(uint32_t id) {
    ASSERT(Validate(id));
    return s_frameIds.Lookup(id);
}

uint32_t FrameGetCount() { return s_frameCount; }

// The manager gives out the most recently freed id first, so freeing the id
// and adding the dead mark puts the mark in the same slot.
static void IdKill(uint32_t id) {
    s_frameIds.Remove(id);
    uint32_t dead = s_frameIds.Add(FRAME_DEAD);
    ASSERT(dead == id);
    s_releasedIds.Add(id);
}

void FrameReleaseIds() {
    for (uint32_t i = 0; i < s_releasedIds.Count(); ++i)
        s_frameIds.Remove(s_releasedIds[i]);
    s_releasedIds.SetCount(0);
}

// Builds every part in record order; the message part takes the id.
static Frame* FrameConstruct(Frame* parent, uint32_t styles, uint32_t childCode, const wchar_t* controlName) {
    Frame* frame = new (MEMALLOC(sizeof(Frame), MEM_FLAG_ZERO)) Frame();
    FrCacheFrameInit(frame);
    FrameContentInit(frame);
    FrameKeyInit(frame);
    FrameMouseInit(frame);
    FrameMsgInit(frame);
    frame->msg.childCode = childCode;
    frame->msg.id        = s_frameIds.Add(frame);
    ++s_frameCount;
    FrameRectInit(frame);
    FrameRelInit(frame, parent, childCode, controlName);
    frame->state.bits = FRAME_STATE_HIDE_WITH_UI;
    frame->styles     = styles;
    FrameTimerInit(frame);
    frame->userValue = 0;
    frame->textStyle = parent ? parent->textStyle : 0;
    FrameCursorInit(frame);
    return frame;
}

// Message part teardown: the id goes dead, the registrations go, and the last
// frame of all ends every class.
static void FrameMsgPartDestroy(Frame* frame) {
    IdKill(frame->msg.id);
    FrameMsgDestroy(frame);
    ASSERT(s_frameCount);
    if (!--s_frameCount)
        FrameMsgClassTerm();
}

static void FrameFree(Frame* frame) {
    // Focus, held keys and pressed buttons go first: their messages reach
    // other frames while this one is still whole.
    FrameKeyRelease(frame);
    FrameMouseRelease(frame);
    FrameTooltipDestroy(frame);
    FrameTextDecodeCancelAll(frame->msg.id);
    FrameTimerDestroy(frame);
    // The rectangle part still needs the parent.
    FrameRectDestroy(frame);
    FrameRelDestroy(frame);
    FrameNcDestroy(frame);
    FrameMsgPartDestroy(frame);
    FrameMouseDestroy(frame);
    FrameLayoutDestroy(frame);
    FrameKeyDestroy(frame);
    FrameContentDestroy(frame);
    FrameCursorDestroy(frame);
    FrCacheFrameDestroy(frame);
    frame->~Frame();
    MemFree(frame);
}

Frame* FrameRootCreate() {
    ASSERT(!s_frameCount);
    Frame* root = FrameConstruct(nullptr, 0, 0, nullptr);
    root->state.bits |= FRAME_STATE_CREATED;
    return root;
}

void FrameRootDestroy() {
    // The root is the first frame made and the last one to go.
    if (s_frameCount)
        FrameDestroyByRecord(FrameGetRoot());
    FrameModelEmptyGeosetCache();
}

// The creation steps; returns the id the frame was given, which is dead when
// a handler destroyed the frame on the way.
static uint32_t CreateFrame(Frame* parent, uint32_t styles, uint32_t childCode, FrameProc frameProc,
                            const void* createParam, const wchar_t* controlName) {
    Frame*   frame = FrameConstruct(parent, styles, childCode, controlName);
    uint32_t id    = frame->msg.id;
    FrameMsgBuildChain(frame, parent->msg.id, frameProc, createParam);
    if (!Validate(id))
        return id;
    FrameStateChange(frame, FRAME_STATE_CREATED, 0, 0);
    FrameMsgNotify(frame, FRAME_NOTIFY_CREATED, 0, 0);
    if (!Validate(id))
        return id;
    FrameMsgDispatch(frame, FRAME_MSG_CREATED, nullptr, nullptr);
    return id;
}

Frame* FrameCreateByRecord(Frame* parent, uint32_t styles, uint32_t childCode, FrameProc frameProc,
                           const void* createParam, const wchar_t* controlName) {
    ASSERT(parent);
    uint32_t id = CreateFrame(parent, styles, childCode, frameProc, createParam, controlName);
    return Validate(id) ? s_frameIds.Lookup(id) : nullptr;
}

uint32_t FrameCreate(uint32_t parentId, uint32_t styles, uint32_t childCode, FrameProc frameProc,
                     const void* createParam, const wchar_t* controlName) {
    Frame* parent = parentId ? FrameFromId(parentId) : FrameGetRoot();
    return CreateFrame(parent, styles, childCode, frameProc, createParam, controlName);
}

void FrameDestroyByRecord(Frame* frame) {
    ASSERT(frame);
    ASSERT(frame->state.Test(FRAME_STATE_CREATED));
    // A second destroy from a handler of the class chain's teardown would free
    // the record under the first one.
    if (frame->msg.m_tornDown)
        return;
    uint32_t id         = frame->msg.id;
    bool     destroying = frame->state.Test(FRAME_STATE_DESTROYING);
    FrameStateChange(frame, FRAME_STATE_DESTROYING, 0, 0);
    if (!destroying)
        FrameMsgNotify(frame, FRAME_NOTIFY_DESTROYED, 0, 0);
    if (!Validate(id))
        return;
    while (Frame* child = FrameRelGetLastChild(frame)) {
        FrameDestroyByRecord(child);
        if (!Validate(id))
            return;
    }
    frame->msg.m_tornDown = true;
    FrameRelPreDestroy(frame);
    FrameMsgDestroyChain(frame);
    FrameFree(frame);
}

void FrameDestroy(uint32_t frameId) {
    ASSERT(frameId);
    if (Validate(frameId))
        FrameDestroyByRecord(s_frameIds.Lookup(frameId));
}

void FrameDestroyChildren(uint32_t frameId) {
    ASSERT(frameId);
    if (!Validate(frameId))
        return;
    Frame* frame = s_frameIds.Lookup(frameId);
    while (Frame* child = FrameRelGetLastChild(frame)) {
        FrameDestroyByRecord(child);
        if (!Validate(frameId))
            return;
    }
}

bool FrameCloseByRecord(Frame* frame) {
    ASSERT(frame);
    uint32_t id   = frame->msg.id;
    uint32_t veto = 0;
    FrameMsgDispatch(frame, FRAME_MSG_CLOSE, nullptr, &veto);
    if (!Validate(id))
        return true;
    if (veto)
        return false;
    FrameMsgNotify(frame, FRAME_NOTIFY_CLOSE, 0, (uintptr_t)&veto);
    if (!Validate(id))
        return true;
    if (veto)
        return false;
    FrameDestroyByRecord(frame);
    return true;
}

void FrameClose(uint32_t frameId) {
    ASSERT(frameId);
    FrameCloseByRecord(FrameFromId(frameId));
}

uint32_t FrameIsValid(uint32_t frameId) { return Validate(frameId) ? 1 : 0; }

void FrameValidate(uint32_t frameId) {
    ASSERT(frameId);
    uint32_t id = frameId;
    ASSERT(Validate(id));
}

Frame* FrameLookup(uint32_t frameId) {
    ASSERT(frameId);
    return FrameFromId(frameId);
}

uint32_t FrameGetChildCode(uint32_t frameId) {
    ASSERT(frameId);
    return FrameFromId(frameId)->msg.childCode;
}

uint32_t FrameGetParent(uint32_t frameId) {
    ASSERT(frameId);
    Frame* parent = FrameRelGetParent(FrameFromId(frameId));
    return parent ? parent->msg.id : 0;
}

uint32_t FrameIsAncestor(uint32_t ancestorId, uint32_t frameId) {
    ASSERT(ancestorId);
    if (!frameId)
        return 0;
    Frame* ancestor = FrameFromId(ancestorId);
    for (Frame* frame = FrameFromId(frameId); frame; frame = FrameRelGetParent(frame)) {
        if (frame == ancestor)
            return 1;
    }
    return 0;
}

void FrameSetUserValue(uint32_t frameId, uintptr_t value) {
    ASSERT(frameId);
    FrameFromId(frameId)->userValue = value;
}

uintptr_t FrameGetUserValue(uint32_t frameId) {
    ASSERT(frameId);
    return FrameFromId(frameId)->userValue;
}

uint32_t FrameTestStyles(uint32_t frameId, uint32_t bits) {
    ASSERT(frameId);
    return FrameFromId(frameId)->styles & bits;
}
