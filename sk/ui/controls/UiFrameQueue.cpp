// The frame queue: queued frames shown one at a time across every queue, by
// priority and then by the order they were queued in.
#include "sk/ui/controls/UiFrameQueue.h"

#include "base/rtl/Log.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps the queued children of all queue frames in one process-wide order and shows one of them at
// a time. Enqueue creates a child hidden and stamps its user value with a sequence number.
// Activate shows a child, and Leave clears the stamp and, if that child was the active one, lets
// PickNext choose the successor from s_queues. Requests to a queue arrive through ClassMsg, and
// what its children report arrives through Notify. The statics have no lock, so all of this has to
// stay on one thread.
constexpr uintptr_t NOT_QUEUED = (uintptr_t)-1;

struct Queue {
    uint32_t frame;
    int32_t  priority;
};

std::vector<Queue> s_queues;  // highest priority first, the newest first among equals
uint32_t           s_active;  // the one queued frame shown, of all queues
uint32_t           s_sequence;

// Goes from 0xFFFFFFFE back to 0, so 0xFFFFFFFF, which marks a frame as not queued, is never
// handed out as a place.
uint32_t NextSequence() {
    uint32_t value = s_sequence;
    s_sequence     = value == 0xFFFFFFFEu ? 0 : value + 1;
    return value;
}

bool IsQueued(uint32_t child) { return (uint32_t)FrameGetUserValue(child) != (uint32_t)NOT_QUEUED; }

void BroadcastShown(uint32_t shown) {
    FrameBroadcastMsg(UI_MSG_FRAME_QUEUE_SHOWN, (void*)(uintptr_t)shown, nullptr);
}

// s_active is set before the child is shown and told, so a child that asks IS_ACTIVE from its
// handler gets 1, and one that leaves from there makes Leave pick a successor.
void Activate(uint32_t child) {
    s_active = child;
    FrameShow(child, 1);
    FrameSendMsg(child, UI_QUEUED_MSG_ACTIVATED, nullptr, nullptr);
    BroadcastShown(1);
    // The message handlers may have destroyed the child, so its parent is looked up only while it
    // still exists.
    if (FrameIsValid(child))
        FrameInvalidateSize(FrameGetParent(child));
}

// The first queued child in sibling order, 0 for none.
uint32_t Head(uint32_t queue) {
    for (uint32_t child = FrameGetRelative(queue, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelative(queue, FRAME_REL_NEXT_SIBLING, child))
        if (IsQueued(child) && !FrameIsDestroying(child))
            return child;
    return 0;
}

// Takes the queues in groups of equal priority and stops at the first group with a waiting frame.
// With heads 12 and 7 in two queues of priority 5 and head 3 in a queue of priority 1, the frame
// with 7 is shown.
void PickNext() {
    for (size_t i = 0; i < s_queues.size();) {
        int32_t  priority = s_queues[i].priority;
        uint32_t best = 0, bestSequence = 0;
        // Advances the outer loop's index, so the next round starts at the first queue of a lower
        // priority.
        for (; i < s_queues.size() && s_queues[i].priority == priority; ++i) {
            uint32_t head = Head(s_queues[i].frame);
            if (!head)
                continue;
            uint32_t sequence = (uint32_t)FrameGetUserValue(head);
            // Tests the frame and not the number for "none yet", because 0 is a valid sequence
            // number.
            if (!best || sequence < bestSequence) {
                best         = head;
                bestSequence = sequence;
            }
        }
        if (best) {
            Activate(best);
            return;
        }
    }
}

void Leave(uint32_t child, bool hide) {
    // Cleared before PickNext runs, or the leaving frame could be picked again at once.
    FrameSetUserValue(child, NOT_QUEUED);
    FrameSetSiblingOrder(child, 1, 0);
    if (hide) {
        FrameShow(child, 0);
        BroadcastShown(0);
    }
    // A frame that leaves while another one is active does not disturb the active one.
    if (child == s_active) {
        s_active = 0;
        PickNext();
    }
}

// Returns the new child, or 0 when creation failed or the child was already gone afterwards.
uint32_t Enqueue(uint32_t queue, const UiFrameQueueEnqueue& e) {
    uint32_t child = UiPlacementSend70(queue, e.styles, e.childCode, e.proc, e.createParam);
    if (!child || !FrameIsValid(child))
        return 0;
    FrameShow(child, 0);
    // A child whose user value is already -1 after its creation keeps it and gets no place in the
    // order.
    if (IsQueued(child))
        FrameSetUserValue(child, NextSequence());
    // The active frame hears of the newcomer only if both are in the same queue.
    if (!s_active)
        Activate(child);
    else if (FrameGetParent(s_active) == queue)
        FrameSendMsg(s_active, UI_QUEUED_MSG_QUEUED_AFTER, nullptr, nullptr);
    return child;
}

// A hidden frame is destroyed outright; a shown one is only taken out of the queue and stays
// alive. One that is shown but has already left the queue is not touched.
void Dequeue(uint32_t queue, uint32_t childCode) {
    uint32_t child = FrameGetChild(queue, childCode);
    if (!child) {
        LogMsg(2, "Frame queue %u has no child %u to take out", queue, childCode);
        return;
    }
    if (!FrameIsShown(child)) {
        FrameDestroy(child);
        return;
    }
    if (!IsQueued(child))
        return;
    // Preset to 1, so a frame that does not answer the question is hidden.
    uint32_t hide = 1;
    FrameSendMsg(child, UI_QUEUED_MSG_ASK_HIDE, nullptr, &hide);
    Leave(child, hide != 0);
}

uint32_t CountOtherChildren(uint32_t queue, uint32_t except) {
    uint32_t count = 0;
    for (uint32_t child = FrameGetRelative(queue, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelative(queue, FRAME_REL_NEXT_SIBLING, child))
        if (child != except && !FrameIsDestroying(child))
            ++count;
    return count;
}

bool LaterSiblingQueued(uint32_t queue, uint32_t child) {
    for (uint32_t next = FrameGetRelative(queue, FRAME_REL_NEXT_SIBLING, child); next;
         next = FrameGetRelative(queue, FRAME_REL_NEXT_SIBLING, next))
        if (IsQueued(next))
            return true;
    return false;
}

void Notify(uint32_t queue, const FrameNotifyMsg& n) {
    const uint32_t child = n.childId;
    switch (n.notifyId) {
    case UI_QUEUED_NOTIFY_DESTROYED:
        Leave(child, true);
        // The dying child is left out of the count because it may still be listed among the
        // children.
        if (FrameTestStyles(queue, UI_FRAME_QUEUE_STYLE_TRANSIENT) && !CountOtherChildren(queue, child))
            FrameDestroy(queue);
        break;
    case UI_QUEUED_NOTIFY_CLOSE: Leave(child, true); break;
    case UI_QUEUED_NOTIFY_LEAVE: Leave(child, false); break;
    // Keeps both the place in the queue and s_active, so the other frames go on waiting until this
    // one leaves.
    case UI_QUEUED_NOTIFY_HIDE:
        FrameShow(child, 0);
        BroadcastShown(0);
        break;
    case UI_QUEUED_NOTIFY_REQUEUE:
        // The active frame and those already waiting are ignored, so a repeated request does not
        // cost a waiting frame its place.
        if (child != s_active && !IsQueued(child)) {
            FrameSetUserValue(child, NextSequence());
            FrameSetSiblingOrder(child, 1, 0);
            if (!s_active)
                PickNext();
        }
        break;
    case UI_QUEUED_NOTIFY_IS_ACTIVE:
        if (n.param)
            *(uint32_t*)n.param = child == s_active ? 1u : 0u;
        break;
    case UI_QUEUED_NOTIFY_IS_SIBLING_QUEUED:
        if (n.param)
            *(uint32_t*)n.param = LaterSiblingQueued(queue, child) ? 1u : 0u;
        break;
    default: break;
    }
}

void Create(uint32_t queue, int32_t priority) {
    // Restarting is possible only here: with no queue listed, no older stamps are left to compare
    // with.
    if (s_queues.empty())
        s_sequence = 0;
    // Inserts before the first queue of the same or a lower priority: a new 3 added to 5, 3, 1
    // gives 5, new 3, 3, 1. PickNext needs equal priorities side by side.
    auto at = std::find_if(s_queues.begin(), s_queues.end(), [&](const Queue& q) { return q.priority <= priority; });
    s_queues.insert(at, Queue{queue, priority});
}

void Destroy(uint32_t queue) {
    auto at = std::find_if(s_queues.begin(), s_queues.end(), [&](const Queue& q) { return q.frame == queue; });
    if (at == s_queues.end()) {
        LogMsg(2, "Frame queue %u was not listed", queue);
        return;
    }
    s_queues.erase(at);
    // A stale id left in s_active would make Enqueue treat the screen as taken and hold back new
    // frames.
    if (s_active && FrameGetParent(s_active) == queue)
        s_active = 0;
}

// One queue; what is queued and shown is the process-wide state above.
class UiFrameQueue : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiPlacementContainerProc; }

    void OnCreate(void* record) override { Create(m_frameId, (int32_t)(intptr_t)CreateParam(record)); }
    void OnDestroy() override { Destroy(m_frameId); }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note)
            Notify(m_frameId, *note);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        const uint32_t frame = ctl->m_frameId;
        uint32_t       child = 0;
        switch (hdr->msgId) {
        case UI_FRAME_QUEUE_MSG_CLEAR: FrameDestroyChildren(frame); break;
        case UI_FRAME_QUEUE_MSG_DEQUEUE: Dequeue(frame, (uint32_t)(uintptr_t)param); break;
        case UI_FRAME_QUEUE_MSG_ENQUEUE:
            // A null parameter creates nothing and yields 0.
            child = param ? Enqueue(frame, *(const UiFrameQueueEnqueue*)param) : 0;
            if (result)
                *(uint32_t*)result = child;
            break;
        case UI_FRAME_QUEUE_MSG_GET:
            child = FrameGetChild(frame, (uint32_t)(uintptr_t)param);
            if (!child)
                LogMsg(2, "Frame queue %u has no child %u", frame, (uint32_t)(uintptr_t)param);
            if (result)
                *(uint32_t*)result = child;
            break;
        default: return false;
        }
        *answer = child;
        return true;
    }
};

}  // namespace

uint32_t UiFrameQueueProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiFrameQueue>(hdr, param, result);
}
