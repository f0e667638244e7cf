// Frame timers: one-shot delays that end in message 55.
//
// Each frame keeps its timers oldest first; the frames that have at least one
// are on s_timerFrames, in the order their latest timer was set. The tick walks
// both lists with markers on the stack, so a handler may set and kill timers
// and destroy frames, its own included, while it runs.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"

#include <cmath>
#include <new>

// Process lifetime: the frames with timers and the pool of timer nodes.
static TList<FrameTimerPart> s_timerFrames(LIST_OFFSET(FrameTimerPart, m_link));
static CBlockPool            s_timerPool;
// During a tick: the timers set by its handlers. They start counting at the
// next tick, so a handler that sets a timer of 0 seconds again each time it
// fires does not hold the tick in a loop.
static bool                    s_ticking;
static TArray<FrameTimerNode*> s_newNodes;

#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(FrameTimerNode) == 20, "timer nodes are 20-byte blocks");
#endif

static bool IsMarker(const FrameTimerNode* node) { return node->seconds < 0; }

static int32_t NewNodeFind(const FrameTimerNode* node) {
    for (uint32_t i = 0; i < s_newNodes.Count(); ++i) {
        if (s_newNodes[i] == node)
            return (int32_t)i;
    }
    return -1;
}

static void NodeFree(FrameTimerNode* node) {
    int32_t index = NewNodeFind(node);
    if (index >= 0)
        s_newNodes.RemoveAt((uint32_t)index);
    node->~FrameTimerNode();
    s_timerPool.Free(node);
}

static bool HasTimers(const TList<FrameTimerNode>& list) {
    for (FrameTimerNode* node = list.Head(); node; node = list.Next(node)) {
        if (!IsMarker(node))
            return true;
    }
    return false;
}

void FrameTimerInit(Frame* frame) {
    frame->timer.m_frame = frame;
    frame->timer.m_list.SetLinkOffset(LIST_OFFSET(FrameTimerNode, m_link));
}

void FrameTimerDestroy(Frame* frame) {
    TList<FrameTimerNode>& list = frame->timer.m_list;
    while (FrameTimerNode* node = list.Head()) {
        list.Unlink(node);
        if (!IsMarker(node))
            NodeFree(node);
    }
    frame->timer.m_link.Unlink();
}

void FrameTimerAdd(Frame* frame, uint32_t id, float seconds) {
    ASSERT(seconds >= 0);
    ASSERT(seconds < (float)HUGE_VAL);
    FrameTimerNode* node = new (s_timerPool.Alloc(sizeof(FrameTimerNode), __FILE__)) FrameTimerNode();
    node->id      = id;
    node->seconds = seconds;
    node->elapsed = 0;
    frame->timer.m_list.Link(node, LIST_LINK_BEFORE, nullptr);
    // A frame already listed keeps its place: moved behind the tick's marker,
    // its other timers would count the same tick twice.
    if (!frame->timer.m_link.IsLinked())
        s_timerFrames.Link(&frame->timer, LIST_LINK_BEFORE, nullptr);
    if (s_ticking)
        s_newNodes.Add(node);
}

void FrameTimerKill(Frame* frame, uint32_t id) {
    TList<FrameTimerNode>& list = frame->timer.m_list;
    for (FrameTimerNode* node = list.Head(); node;) {
        FrameTimerNode* next = list.Next(node);
        if (!IsMarker(node) && node->id == id) {
            list.Unlink(node);
            NodeFree(node);
        }
        node = next;
    }
    if (!HasTimers(list))
        frame->timer.m_link.Unlink();
}

// Runs one frame's timers; stops when the frame's list was torn down.
static void TickFrame(FrameTimerPart* part, float dt) {
    TList<FrameTimerNode>& list = part->m_list;
    FrameTimerNode marker;
    marker.id      = 0;
    marker.seconds = -1;
    marker.elapsed = 0;
    list.Link(&marker, LIST_LINK_AFTER, nullptr);
    for (;;) {
        FrameTimerNode* node = list.Next(&marker);
        while (node && (IsMarker(node) || NewNodeFind(node) >= 0))
            node = list.Next(node);
        if (!node)
            break;
        list.Link(&marker, LIST_LINK_AFTER, node);
        node->elapsed += dt;
        if (node->seconds > node->elapsed)
            continue;
        FrameMsgTimer msg = {node->id, node->elapsed};
        list.Unlink(node);
        NodeFree(node);
        Frame* frame = part->m_frame;
        if (!HasTimers(list))
            part->m_link.Unlink();
        FrameMsgDispatch(frame, FRAME_MSG_TIMER, &msg, nullptr);
        if (!marker.m_link.IsLinked())
            return;
    }
    list.Unlink(&marker);
}

void FrameTimerTick(float seconds) {
    ASSERT(!s_ticking);
    s_ticking = true;
    FrameTimerPart marker;
    marker.m_frame = nullptr;
    s_timerFrames.Link(&marker, LIST_LINK_AFTER, nullptr);
    for (;;) {
        FrameTimerPart* part = s_timerFrames.Next(&marker);
        while (part && !part->m_frame)
            part = s_timerFrames.Next(part);
        if (!part)
            break;
        s_timerFrames.Link(&marker, LIST_LINK_AFTER, part);
        TickFrame(part, seconds);
    }
    s_timerFrames.Unlink(&marker);
    s_newNodes.SetCount(0);
    s_ticking = false;
}

void FrameSetTimer(uint32_t frameId, uint32_t id, float seconds) {
    ASSERT(frameId);
    ASSERT(seconds >= 0);
    ASSERT(seconds < (float)((double)((float)(1e+300 * 1e+300))));
    FrameTimerAdd(FrameFromId(frameId), id, seconds);
}

void FrameKillTimer(uint32_t frameId, uint32_t id) {
    ASSERT(frameId);
    FrameTimerKill(FrameFromId(frameId), id);
}
