// The placement container and the frame queue, both controllers (UiCtl.h). Game thread.
//
// The placement container (UiPlacementContainerProc) lays each child out at
// its measured size against the container's nearer edges: left, right or
// centred across, top, bottom or centred up and down, the edges chosen again
// from where each child stands whenever the container's rectangle changes.
//
// A frame queue (UiFrameQueueProc, on the placement container; its create
// parameter is its priority, the value itself) shows the frames queued in it
// one at a time, and one at a time across every queue: while a queued frame
// of any queue is shown, the others wait. The next one shown is the oldest
// queued frame of the queues of the highest priority that have one. A queued
// frame's user value (FrameGetUserValue) is its place in the order, or -1
// while it is not queued.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    UI_PLACEMENT_MSG_CREATE  = 70,  // UiPlacementCreate; result u32: the child
    UI_PLACEMENT_MSG_DESTROY = 71,  // child code
    UI_PLACEMENT_MSG_GET     = 72,  // child code; result u32: the child
};
struct UiPlacementCreate {
    uint32_t    styles;  // 0x300 is added
    uint32_t    childCode;
    FrameProc   proc;
    const void* createParam;
};

enum : uint32_t {
    UI_FRAME_QUEUE_MSG_CLEAR   = 73,  // destroys every queued frame
    UI_FRAME_QUEUE_MSG_DEQUEUE = 74,  // child code
    UI_FRAME_QUEUE_MSG_ENQUEUE = 75,  // UiFrameQueueEnqueue; result u32: the child
    UI_FRAME_QUEUE_MSG_GET     = 77,  // child code; result u32: the child
};
struct UiFrameQueueEnqueue {
    uint32_t    styles;
    FrameProc   proc;
    uint32_t    childCode;
    const void* createParam;
};

// What a queued frame receives: it is shown now (70); whether it would hide
// before it is taken out of the queue (71, result u32 preset 1); another frame
// was queued behind it in its queue (72).
enum : uint32_t {
    UI_QUEUED_MSG_ACTIVATED    = 70,
    UI_QUEUED_MSG_ASK_HIDE     = 71,
    UI_QUEUED_MSG_QUEUED_AFTER = 72,
};
// What a queued frame tells its queue (FrameNotifyParent): close (6, hidden and
// out of the queue), leave (7, out of the queue, still shown), hide (8), queue
// again at the end (9), whether it is the one shown (10, param: uint32_t* out)
// and whether a later sibling is queued (11, param: uint32_t* out). A destroyed
// frame (the frame system's 3) leaves hidden.
enum : uint32_t {
    UI_QUEUED_NOTIFY_DESTROYED = 3,
    UI_QUEUED_NOTIFY_CLOSE     = 6,
    UI_QUEUED_NOTIFY_LEAVE     = 7,
    UI_QUEUED_NOTIFY_HIDE      = 8,
    UI_QUEUED_NOTIFY_REQUEUE   = 9,
    UI_QUEUED_NOTIFY_IS_ACTIVE = 10,
    UI_QUEUED_NOTIFY_IS_SIBLING_QUEUED = 11,
};
// A queue of this style destroys itself when its last child goes.
constexpr uint32_t UI_FRAME_QUEUE_STYLE_TRANSIENT = 4096;

uint32_t UiPlacementContainerProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiPlacementSend70(uint32_t container, uint32_t styles, uint32_t childCode, FrameProc proc,
                           const void* createParam);
uint32_t UiFrameQueueProc(const FrameMsgHdr* hdr, void* param, void* result);
