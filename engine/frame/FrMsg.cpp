// Frame messages: the class chain, dispatch, the base-class call,
// notifications and broadcasts.
//
// A class becomes dispatchable just before its message 9 and stops after its
// message 11, so a message sent while base classes are being created reaches
// the most derived class created so far. Broadcasts reach the frames
// registered for an id, in registration order.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/HashKey.h"

#include <new>

// One broadcast id and the frames registered for it. Entries are created on
// first registration and live for the process.
struct FrameMsgEntry {
    // This is the lookup key, so it must be set before the entry goes into s_msgTable and must not
    // change afterwards.
    uint32_t                  id;
    THashLink<FrameMsgEntry>  m_hashLink;
    // Holds registrations through their m_entryLink. The same nodes also hang in their frame's own
    // list through m_frameLink, so a node must leave both before it is freed.
    TList<FrameMsgReg>        m_list;

    uint32_t GetValue() const { return id; }
    bool     operator==(uint32_t key) const { return id == key; }
};

// Process lifetime.
static TArray<FrameProc> s_classProcs; // every initialised procedure, ascending by address
static THashTable<FrameMsgEntry, uint32_t> s_msgTable(HASH_OFFSET(FrameMsgEntry, m_hashLink));

// The class's slot index travels in hdr.reserved. FrameDefProc reads it back to find the class
// below the caller, so a procedure that wants base handling has to pass on the header it was
// given.
static FrameMsgHdr MakeHdr(Frame* frame, uint32_t msgId, uint32_t index, uint32_t flags) {
    FrameMsgHdr hdr;
    hdr.frameId    = frame->msg.id;
    hdr.msgId      = msgId;
    // Points straight into the class array, so the procedure can read and write its own per-frame
    // word through the header. Each slot has a separate word.
    hdr.param      = &frame->msg.m_classes[index].param;
    hdr.styles     = frame->styles;
    hdr.classFlags = flags;
    hdr.reserved   = index;
    return hdr;
}

// Messages 4, 5 and 6 go to a procedure, not to a frame.
static uint32_t CallClassWide(FrameProc proc, uint32_t msgId, void* param) {
    // A frame id of 0 marks the call as class-wide, and FrameMsgCallBase answers 0 for it.
    FrameMsgHdr hdr = {0, msgId, nullptr, 0, 0, 0};
    return proc(&hdr, param, nullptr);
}

// Index of proc in s_classProcs, or where it would go.
static uint32_t ClassProcFind(FrameProc proc, bool* found) {
    // Binary search for the first entry not below proc. When proc is absent, lo is the insertion
    // point that keeps the array sorted, which may equal Count().
    uint32_t lo = 0, hi = s_classProcs.Count();
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if ((uintptr_t)s_classProcs[mid] < (uintptr_t)proc)
            lo = mid + 1;
        else
            hi = mid;
    }
    *found = lo < s_classProcs.Count() && s_classProcs[lo] == proc;
    return lo;
}

// Class init (message 5) on a procedure's first use.
static void ClassProcInit(FrameProc proc) {
    bool     found;
    uint32_t index = ClassProcFind(proc, &found);
    if (found)
        return;
    // Add only makes room at the end; the tail is then shifted up by one. With three entries and
    // index 1, the count becomes 4 and Move(2, 1, 2) carries entries 1 and 2 to 2 and 3.
    s_classProcs.Add(proc);
    s_classProcs.Move(index + 1, index, s_classProcs.Count() - 1 - index);
    s_classProcs[index] = proc;
    // Sent after the procedure is in the table, so a handler that leads back here for the same
    // procedure finds it and does not initialise it twice.
    CallClassWide(proc, FRAME_MSG_CLASS_INIT, nullptr);
}

void FrameMsgClassTerm() {
    // Works on a copy with the live table already empty, so a termination handler that causes a
    // class to be initialised cannot disturb this loop. The order is by descending address, not by
    // time of first use.
    TArray<FrameProc> procs;
    procs.Assign(s_classProcs.Ptr(), s_classProcs.Count());
    s_classProcs.SetCount(0);
    for (uint32_t i = procs.Count(); i-- > 0;) {
        FrameProc proc = procs[i];
        ASSERT(proc);
        CallClassWide(proc, FRAME_MSG_CLASS_TERM, nullptr);
    }
}

void FrameMsgInit(Frame* frame) {
    frame->msg.m_regList.SetLinkOffset(LIST_OFFSET(FrameMsgReg, m_frameLink));
}

// Walks from the most derived class down to its bases, asking each one for the next with message
// 4, then reverses the result so that slot 0 is the deepest base. Creation can then run upwards
// through the slots while dispatch runs downwards.
void FrameMsgBuildChain(Frame* frame, uint32_t parentId, FrameProc proc, const void* createParam) {
    TArray<FrameClass>& classes = frame->msg.m_classes;
    TArray<const void*> createParams;
    const void*         cp    = createParam;
    uint32_t            flags = 0;
    while (proc) {
        ClassProcInit(proc);
        // The flags stored with a class are those its derived class supplied when naming it as
        // base. The first class has no derived class and starts with 0.
        FrameClass entry = {proc, 0, flags};
        classes.Add(entry);
        createParams.Add(cp);

        FrameProc       baseProc        = nullptr;
        uint32_t        baseFlags       = 0;
        // Preset to the current parameter, so a class that leaves it alone hands its own create
        // parameter on to its base. A baseProc left null ends the walk.
        const void*     baseCreateParam = cp;
        // The styles are passed by address, so a class can alter the frame's styles before any
        // message 9 is sent.
        FrameGetBaseMsg get = {parentId, &frame->styles, cp, &baseProc, &baseFlags, &baseCreateParam};
        CallClassWide(proc, FRAME_MSG_GET_BASE, &get);
        // The dispatchable bit belongs to this file alone: a base that arrived with it set would
        // receive messages before its creation.
        ASSERT(!(baseFlags & CLASS_FLAG_DISPATCHABLE));
        // A class naming itself as its base would keep this loop running forever.
        ASSERT(baseProc != proc);
        proc  = baseProc;
        flags = baseFlags;
        cp    = baseCreateParam;
    }
    uint32_t count = classes.Count();
    // Both arrays are reversed in step, so createParams[i] still belongs to classes[i]. With three
    // classes only slots 0 and 2 swap and the middle one stays.
    for (uint32_t i = 0; i < count / 2; ++i) {
        std::swap(classes[i], classes[count - 1 - i]);
        std::swap(createParams[i], createParams[count - 1 - i]);
    }

    FrameRelOnCreate(frame);
    FrameContentOnCreate(frame);
    FrameStateInitFromStyles(frame);
    FrameKeyOnCreate(frame);
    if (!FrameIdValidate(frame->msg.id))
        return;
    FrameMouseOnCreate(frame);

    // Copied because a create handler can destroy the frame, after which the id must not be read
    // through the pointer.
    uint32_t id = frame->msg.id;
    for (uint32_t i = 0; i < count; ++i) {
        // Repeated before each class, since the previous handler may have ended the frame or
        // shortened its class array.
        if (!FrameIdValidate(id) || i >= frame->msg.m_classes.Count())
            return;
        FrameClass& entry    = frame->msg.m_classes[i];
        uint32_t    oldFlags = entry.flags;
        // Set before the call, so messages sent from inside this class's own creation already
        // reach it. The header still carries the flags as they were before.
        entry.flags |= CLASS_FLAG_DISPATCHABLE;
        if (!entry.proc)
            continue;
        FrameMsgHdr hdr = MakeHdr(frame, FRAME_MSG_CREATE, i, oldFlags);
        hdr.reserved    = 0;
        // The handler receives the address of the create parameter, not the parameter itself, so
        // it must dereference once.
        const void* classParam = createParams[i];
        entry.proc(&hdr, &classParam, nullptr);
    }
}

void FrameMsgDestroyChain(Frame* frame) {
    // Runs from the most derived class to the base, the reverse of creation, so each class is torn
    // down while the classes beneath it still work.
    for (uint32_t i = frame->msg.m_classes.Count(); i-- > 0;) {
        // A handler may have shortened the array. The loop then keeps counting down until the
        // index is inside it again.
        if (i >= frame->msg.m_classes.Count())
            continue;
        FrameClass& entry = frame->msg.m_classes[i];
        if (!entry.proc)
            continue;
        FrameMsgHdr hdr = MakeHdr(frame, FRAME_MSG_DESTROY, i, entry.flags);
        hdr.reserved    = 0;
        entry.proc(&hdr, nullptr, nullptr);
        // The slot is looked up again instead of using entry, because the handler may have changed
        // the array and left that reference stale.
        if (i < frame->msg.m_classes.Count())
            frame->msg.m_classes[i].flags &= ~CLASS_FLAG_DISPATCHABLE;
    }
    frame->msg.m_classes.SetCount(0);
}

void FrameMsgDestroy(Frame* frame) {
    // Takes the head afresh each time because the previous node has been freed. Unlinking from the
    // entry's list as well keeps later broadcasts from reaching a dead frame; the entry itself
    // stays, even when empty.
    while (FrameMsgReg* node = frame->msg.m_regList.Head()) {
        node->m_entryLink.Unlink();
        node->m_frameLink.Unlink();
        node->~FrameMsgReg();
        MemFree(node);
    }
}

uint32_t FrameMsgDispatch(Frame* frame, uint32_t msgId, void* param, void* result) {
    // Creation and destruction address one particular slot and are sent directly by the chain
    // code, so they may not come through here.
    ASSERT(msgId != FRAME_MSG_CREATE);
    ASSERT(msgId != FRAME_MSG_DESTROY);
    TArray<FrameClass>& classes = frame->msg.m_classes;
    // Searches from the top slot down and calls just the first class that has a procedure and is
    // dispatchable. Lower classes see the message only if that one passes it on through
    // FrameDefProc. With no such class the answer is 0 and result is left untouched.
    for (uint32_t i = classes.Count(); i-- > 0;) {
        FrameClass* curr = &classes[i];
        if (!curr->proc || !(curr->flags & CLASS_FLAG_DISPATCHABLE))
            continue;
        ASSERT(curr);
        ASSERT(curr->proc);
        FrameMsgHdr hdr = MakeHdr(frame, msgId, i, curr->flags);
        return curr->proc(&hdr, param, result);
    }
    return 0;
}

// The body of FrameDefProc: the next class below the caller's, dispatchable or not.
static uint32_t FrameMsgCallBase(const FrameMsgHdr& hdr, void* param, void* result) {
    // Covers class-wide calls, whose frame id is 0, and a frame destroyed by the procedure before
    // it asked for base handling.
    if (!hdr.frameId || !FrameIdValidate(hdr.frameId))
        return 0;
    // Each class gets its own creation and destruction message from the chain code, so forwarding
    // one would run a base's handler twice.
    if (hdr.msgId == FRAME_MSG_CREATE || hdr.msgId == FRAME_MSG_DESTROY)
        return 0;
    Frame* frame = FrameFromId(hdr.frameId);
    ASSERT(frame);
    ASSERT(hdr.reserved < frame->msg.m_classes.Count());
    // Starts just below the caller: from slot 2 it tries 1, then 0, and from slot 0 the loop does
    // not run and the answer is 0.
    for (uint32_t i = hdr.reserved; i-- > 0;) {
        FrameClass& entry = frame->msg.m_classes[i];
        if (!entry.proc)
            continue;
        FrameMsgHdr base = MakeHdr(frame, hdr.msgId, i, entry.flags);
        // Hands on the styles from the caller's header instead of the frame's present ones, so
        // base classes see the same styles even if they changed while the message was being
        // handled.
        base.styles      = hdr.styles;
        return entry.proc(&base, param, result);
    }
    return 0;
}

uint32_t FrameDefProc(const FrameMsgHdr* hdr, void* param, void* result) {
    ASSERT(hdr);
    return FrameMsgCallBase(*hdr, param, result);
}

// The frame's own classes get the notification first, and the parent hears of it only if they
// leave handled at 0. The return value is the frame's own answer; the parent's is not collected.
// Without a parent nothing is sent, not even to the frame itself.
uint32_t FrameMsgNotify(Frame* frame, uint32_t notifyId, uintptr_t param, uintptr_t data) {
    Frame* parent = FrameRelGetParent(frame);
    if (!parent)
        return 0;
    uint32_t       childId = frame->msg.id;
    FrameNotifyMsg notify  = {childId, frame->msg.childCode, notifyId, param, data};
    uint32_t       handled = 0;
    FrameMsgDispatch(frame, FRAME_MSG_NOTIFY_SELF, &notify, &handled);
    // The handler may have destroyed the frame, so it is validated and fetched again by the saved
    // id instead of through the old pointer.
    if (FrameIdValidate(childId) && !handled)
        FrameMsgDispatch(FrameRelGetParent(FrameFromId(childId)), FRAME_MSG_NOTIFY, &notify, nullptr);
    return handled;
}

static FrameMsgEntry* MsgEntryFind(uint32_t msgId) { return s_msgTable.Find(msgId); }

void FrameMsgBroadcast(uint32_t msgId, void* param, void* result) {
    FrameMsgEntry* entry = MsgEntryFind(msgId);
    if (!entry)
        return;
    // The registrations are moved to a local list and put back one by one. A frame that registers
    // during the broadcast joins the entry's list, not this one, so it is not reached by this pass
    // and cannot prolong it.
    TList<FrameMsgReg> pending(LIST_OFFSET(FrameMsgReg, m_entryLink));
    pending.Splice(&entry->m_list, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
    while (FrameMsgReg* node = pending.Head()) {
        ASSERT(node->id == entry->GetValue());
        // Relinked before the dispatch, because the handler may unregister and free this node; it
        // must not be touched afterwards. Taking the head anew each round also copes with handlers
        // that remove nodes still pending.
        entry->m_list.Link(node, LIST_LINK_BEFORE, nullptr);
        ASSERT(msgId != FRAME_MSG_CREATE);
        ASSERT(msgId != FRAME_MSG_DESTROY);
        FrameMsgDispatch(node->frame, msgId, param, result);
    }
}

uint32_t FrameSendMsg(uint32_t frameId, uint32_t msgId, void* param, void* result) {
    ASSERT(frameId);
    // Ids below FRAME_MSG_EX are reserved for the engine's own messages and are refused from
    // callers of this function.
    ASSERT(msgId >= FRAME_MSG_EX);
    return FrameMsgDispatch(FrameFromId(frameId), msgId, param, result);
}

uint32_t FrameSendTextMsg(uint32_t frameId, uint32_t msgId, const wchar_t* text, int32_t count,
                          const float rect[4], uint32_t layoutFlags, int32_t style, uint32_t fontFlags,
                          uint32_t color, const void* textParams) {
    ASSERT(frameId);
    ASSERT(msgId >= FRAME_MSG_EX);
    ASSERT(text);
    // The message lives on the stack and the text is passed by pointer, so a handler that needs
    // either after it returns must make its own copy. The rectangle is copied in.
    FrameTextMsg msg = {text, count, {rect[0], rect[1], rect[2], rect[3]}, layoutFlags, style, fontFlags, color,
                        textParams};
    return FrameMsgDispatch(FrameFromId(frameId), msgId, &msg, nullptr);
}

void FrameBroadcastMsg(uint32_t msgId, void* param, void* result) {
    ASSERT(msgId >= FRAME_MSG_EX);
    FrameMsgBroadcast(msgId, param, result);
}

void FrameRegisterMsg(uint32_t frameId, uint32_t msgId) {
    ASSERT(frameId);
    Frame* frame = FrameFromId(frameId);
    // A second registration for the same id is ignored, so a broadcast reaches a frame once per
    // id.
    for (FrameMsgReg* node = frame->msg.m_regList.Head(); node; node = frame->msg.m_regList.Next(node)) {
        if (node->id == msgId)
            return;
    }
    FrameMsgEntry* entry = MsgEntryFind(msgId);
    if (!entry) {
        entry     = new (MEMALLOC(sizeof(FrameMsgEntry), 0)) FrameMsgEntry();
        entry->id = msgId;
        // The link offset has to be set before the first node is linked, since the list finds the
        // link inside a node by it.
        entry->m_list.SetLinkOffset(LIST_OFFSET(FrameMsgReg, m_entryLink));
        s_msgTable.Add(entry, HashKeyU32(msgId));
    }
    FrameMsgReg* node = new (MEMALLOC(sizeof(FrameMsgReg), 0)) FrameMsgReg();
    node->frame       = frame;
    node->id          = msgId;
    // Linked twice: the entry's list drives broadcasts, and the frame's list lets FrameMsgDestroy
    // find what to release.
    entry->m_list.Link(node, LIST_LINK_BEFORE, nullptr);
    frame->msg.m_regList.Link(node, LIST_LINK_BEFORE, nullptr);
}

void FrameUnregisterMsg(uint32_t frameId, uint32_t msgId) {
    ASSERT(frameId);
    Frame* frame = FrameFromId(frameId);
    for (FrameMsgReg* node = frame->msg.m_regList.Head(); node; node = frame->msg.m_regList.Next(node)) {
        if (node->id != msgId)
            continue;
        node->m_entryLink.Unlink();
        node->m_frameLink.Unlink();
        node->~FrameMsgReg();
        MemFree(node);
        // Must leave at once, as stepping the loop would read the freed node. Nothing is missed,
        // because registration keeps ids unique within a frame.
        return;
    }
}

void FrameNotifyParent(uint32_t childId, uint32_t notifyId, uintptr_t param, uintptr_t data) {
    ASSERT(childId);
    ASSERT(notifyId >= FRAME_NOTIFY_EX);
    FrameMsgNotify(FrameFromId(childId), notifyId, param, data);
}

// Installs proc in a slot: message 11 to the old procedure, message 9 with a
// create parameter of 0 to the new one. The old class must have cleared the
// slot's word by then (a controller deletes its object), so the new one never
// finds a word that is not its own.
static void ClassInstall(Frame* frame, uint32_t index, FrameProc proc, uint32_t flags) {
    // Saved up front because both the old and the new procedure can destroy the frame; it is
    // validated after each call that might have done so.
    uint32_t id = frame->msg.id;
    FrameClass& old = frame->msg.m_classes[index];
    if (old.proc) {
        FrameMsgHdr hdr = MakeHdr(frame, FRAME_MSG_DESTROY, index, old.flags);
        old.proc(&hdr, nullptr, nullptr);
        if (!FrameIdValidate(id) || index >= frame->msg.m_classes.Count())
            return;
    }
    ASSERT(!frame->msg.m_classes[index].param);
    FrameClass& entry = frame->msg.m_classes[index];
    entry.proc  = proc;
    entry.flags = flags | CLASS_FLAG_DISPATCHABLE;
    if (!proc)
        return;
    // The class may be new to the process, and its class-wide initialisation must come before its
    // first message 9. That call runs outside code too, hence the second check.
    ClassProcInit(proc);
    if (!FrameIdValidate(id) || index >= frame->msg.m_classes.Count())
        return;
    FrameMsgHdr hdr = MakeHdr(frame, FRAME_MSG_CREATE, index, frame->msg.m_classes[index].flags);
    const void* classParam = nullptr;
    proc(&hdr, &classParam, nullptr);
}

// The new slot is the highest, so proc sees messages before the classes already there. It is added
// empty, which means no message 11 is sent. The index is returned even if the frame died during
// installation.
uint32_t FrameSubclass(uint32_t frameId, FrameProc proc, uint32_t flags) {
    ASSERT(frameId);
    Frame*     frame = FrameFromId(frameId);
    FrameClass empty = {nullptr, 0, 0};
    uint32_t   index = frame->msg.m_classes.Add(empty);
    ClassInstall(frame, index, proc, flags);
    return index;
}

// Replaces the class in place, so the other slots keep their indices. A null proc leaves an empty
// slot, which dispatch and base calls step over.
void FrameSetClass(uint32_t frameId, uint32_t index, FrameProc proc, uint32_t flags) {
    ASSERT(frameId);
    Frame*              frame     = FrameFromId(frameId);
    TArray<FrameClass>& m_classes = frame->msg.m_classes;
    ASSERT(index < m_classes.Count());
    ClassInstall(frame, index, proc, flags);
}

void FrameUnsubclass(uint32_t frameId, uint32_t index) {
    ASSERT(frameId);
    TArray<FrameClass>& m_classes = FrameFromId(frameId)->msg.m_classes;
    // Only the last slot may go: removing a lower one would shift the indices held by callers of
    // FrameSubclass and by headers in use.
    ASSERT(index == m_classes.Count() - 1);
    m_classes.Pop();
}

void FrameSetClassFlags(uint32_t frameId, FrameProc subclassFrameProc, uint32_t set, uint32_t clear) {
    ASSERT(frameId);
    ASSERT(subclassFrameProc);
    ASSERT(!(set & CLASS_FLAG_DISPATCHABLE));
    ASSERT(!(clear & CLASS_FLAG_DISPATCHABLE));
    TArray<FrameClass>& classes = FrameFromId(frameId)->msg.m_classes;
    for (uint32_t i = 0; i < classes.Count(); ++i) {
        // Applies to each slot that uses the procedure. Clearing comes before setting, so a bit in
        // both masks ends up set: flags 0x60 with set 0x10 and clear 0x20 become 0x50.
        if (classes[i].proc == subclassFrameProc)
            classes[i].flags = set | (classes[i].flags & ~clear);
    }
}

// Ignores the dispatchable bit, so a class counts from the moment it is in the chain, even before
// its message 9.
uint32_t FrameHasClass(uint32_t frameId, FrameProc proc) {
    ASSERT(frameId);
    TArray<FrameClass>& classes = FrameFromId(frameId)->msg.m_classes;
    for (uint32_t i = 0; i < classes.Count(); ++i) {
        if (classes[i].proc == proc)
            return 1;
    }
    return 0;
}
