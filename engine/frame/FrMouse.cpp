// Mouse dispatch: the hit test, the mouse focus, buttons captured by the
// frame they were pressed on, drag and drop, and the ephemeral frame that a
// click outside it closes.
//
// The hit test walks the draw order from the topmost frame down; a modal
// frame ends it, and a disabled frame that is hit takes the event without
// receiving it. Every step that follows a message re-tests the frames it
// still needs by their ids.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

// Turns engine mouse events into frame messages. FrameMouseOnEvent checks the button number and
// hands the event to a press, release, move or wheel step; each step hit-tests, moves the focus
// and then sends its messages. A press links a node to the focused frame, and that frame keeps
// receiving moves and the release until the node is freed. While s_drag has a source, moves go to
// the drag's source and target instead. Handlers may destroy frames or re-enter this code, so the
// shared statics are updated before the messages that could disturb them. FrameMouseRelease has to
// run on a frame before FrameMouseDestroy, which asserts that no static still points at it.
constexpr uint32_t MOUSE_FLAGS_INITIAL = FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER;
// Ends the drag on a button event that shows its button held; without this flag, it ends on one
// that shows the button not held.
constexpr uint32_t DRAG_DROP_ON_PRESS  = 0x1;
// Buttons 3 and 4 reach frames as these key codes less 3.
constexpr uint32_t EXTRA_BUTTON_KEY    = 107;

// BUTTONS is one past the last valid button, and the infinite coordinates make HitTest return no
// frame, so this event can be replayed before the first move.
static EventMousePayload NoPosition() {
    EventMousePayload evt = {BUTTONS, 0, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::infinity(), 0, 0};
    return evt;
}

// Frame-tree lifetime (reset when the root goes).
static TList<MouseDownNode> s_mouseDownList(LIST_OFFSET(MouseDownNode, m_allLink));
static Frame*               s_focus;
// Frame under the cursor, whichever of its elements is hit. s_focus follows it when the client
// element is hit and is cleared for any other.
static Frame*               s_nonclientFocus;
// The innermost open ephemeral frame; enclosing ones are found again through its parents when it
// goes.
static Frame*               s_ephemeral;
static EventMousePayload    s_lastMouseEvt = NoPosition();
// Set when the frame under the cursor may have changed without a mouse move;
// FrameMouseHitTestIfDue then replays the last position.
static bool                 s_hitTestDue;
// A drag is running exactly while source is set; the other fields may hold leftovers from the last
// one.
static struct {
    Frame*      source;
    Frame*      target;
    uint32_t    button;
    uint32_t    flags;
    uint32_t    type;
    const void* data;
    uint32_t    dataSize; // non-zero: data is our copy
    int32_t     accept;
} s_drag;

// 0 stands for no frame. An id taken before a message can be checked with Live afterwards, which a
// bare pointer cannot.
static uint32_t IdOf(const Frame* frame) { return frame ? frame->msg.id : 0; }

// The frame of id, or none when it died.
static Frame* Live(uint32_t id) { return id && FrameIdValidate(id) ? FrameFromId(id) : nullptr; }

static bool EnabledInTree(const Frame* frame) { return frame && FrameIsEnabledInTree(frame->msg.id); }

// Event positions are fractions of the root: x = 0.25 on a root 800 units wide gives 200.
static FramePoint ToUnits(const EventMousePayload& evt) {
    return {evt.x * s_rootSize.width, evt.y * s_rootSize.height};
}

// The position local to the frame's content; -1 to 1 for a 3D view.
static FramePoint ToLocal(const Frame* frame, const EventMousePayload& evt) {
    FramePoint       p = ToUnits(evt);
    const FrameRect& c = frame->rect.content;
    FramePoint       local = {p.x - c.left, p.y - c.bottom};
    // With a content width of 200, a point 150 from the left gives 2 * 150 / 200 - 1 = 0.5. An
    // empty axis gives 0 instead of dividing by zero.
    if (frame->styles & FRAME_STYLE_CLIP_CHILDREN) {
        FrameSize size = FrameRectSize(c);
        local.x = size.width > 0 ? 2 * local.x / size.width - 1 : 0;
        local.y = size.height > 0 ? 2 * local.y / size.height - 1 : 0;
    }
    return local;
}

// Copies the frame's m_buttonState as it is now, so call it after NodeNew or NodeFree if the
// message should reflect that change.
static FrameMouseMsg MouseMsg(const Frame* frame, const EventMousePayload& evt, bool over) {
    FramePoint local = ToLocal(frame, evt);
    return {evt.button, evt.doubleClick & 1, local.x, local.y, over ? 1u : 0u, frame->mouse.m_buttonState,
            evt.modifiers};
}

// --- Hit test ------------------------------------------------------------------------------

// The topmost frame with all of mask whose element test answers, or none.
static Frame* HitTest(const EventMousePayload& evt, uint32_t mask, uint32_t* element) {
    *element = 0;
    // Catches the NoPosition event, whose infinities would otherwise reach the element tests.
    if (!std::isfinite(evt.x) || !std::isfinite(evt.y))
        return nullptr;
    FramePoint p = ToUnits(evt);
    // The element tests send messages: walk a copy of the order, by id.
    uint32_t         count;
    Frame**          order = FrCacheGetOrder(&count);
    TArray<uint32_t> ids;
    for (uint32_t i = 0; i < count; ++i)
        ids.Add(order[i]->msg.id);
    // The test comes before the decrement, so the unsigned index stops correctly: 3 ids visit 2,
    // 1, 0 and an empty list visits none.
    for (uint32_t i = ids.Count(); i-- > 0;) {
        Frame* frame = Live(ids[i]);
        if (!frame)
            continue;
        // Every bit of mask must be set. A frame that fails still reaches the modal check below,
        // so a modal frame blocks even input it does not take itself.
        if ((frame->mouse.flags & mask) == mask) {
            uint32_t e = FrameRectElementTest(frame, p);
            // The element test can destroy the frame, so it is looked up again. If it died, the
            // walk goes on below it, even if it was modal.
            if (e && (frame = Live(ids[i])) != nullptr) {
                *element = e;
                return frame;
            }
            if (!frame)
                continue;
        }
        // Nothing beneath a modal frame can be hit.
        if (frame->styles & FRAME_STYLE_MODAL)
            return nullptr;
    }
    return nullptr;
}

// Buttons 0, 1 and 2 give 1, 2 and 4. Higher buttons give 0, a mask that every frame passes in
// HitTest.
static uint32_t ButtonFlag(uint32_t button) { return button < 3 ? 1u << button : 0; }

// --- Focus changes ---------------------------------------------------------------------------

static void MouseFocusChange(Frame* next) {
    // Callers that may pass the current focus go through MouseFocusSet, which filters out that
    // case.
    ASSERT(s_focus != next);
    Frame*   old    = s_focus;
    uint32_t oldId  = IdOf(old);
    uint32_t nextId = IdOf(next);
    if (old) {
        // Cleared before the old frame hears of it, so that a non-null s_focus after the dispatch
        // can only come from a nested change, which then wins over this one.
        s_focus = nullptr;
        FrameStateChange(old, 0, FRAME_STATE_MOUSE_FOCUS, 0);
        FrameMsgDispatch(old, FRAME_MSG_MOUSE_FOCUS, (void*)(uintptr_t)0, nullptr);
        // The old focus's handler moved the focus itself, or the new one died.
        if (s_focus || (next && !FrameIdValidate(nextId)))
            return;
    }
    s_focus = next;
    if (next) {
        FrameStateChange(next, FRAME_STATE_MOUSE_FOCUS, 0, 0);
        FrameMsgDispatch(next, FRAME_MSG_MOUSE_FOCUS, (void*)(uintptr_t)1, nullptr);
    }
    // Built from s_focus rather than next, because the handler above may have moved the focus
    // again. An old focus that has died is reported as 0.
    FrameMouseFocusMsg msg = {IdOf(s_focus), Live(oldId) ? oldId : 0};
    FrameMsgBroadcast(FRAME_MSG_MOUSE_FOCUS_CHANGED, &msg, nullptr);
    FrameCursorFollowFocus(s_focus);
}

static void MouseFocusSet(Frame* next) {
    if (next != s_focus)
        MouseFocusChange(next);
}

// Same order as MouseFocusChange: clear, tell the old target, stop if its handler chose another
// target or next died, then store and tell the new one. Nothing is broadcast.
static void DragTargetChange(Frame* next) {
    if (next == s_drag.target)
        return;
    Frame*   old    = s_drag.target;
    uint32_t nextId = IdOf(next);
    if (old) {
        s_drag.target = nullptr;
        FrameStateChange(old, 0, FRAME_STATE_DRAG_TARGET, 0);
        FrameMsgDispatch(old, FRAME_MSG_DRAG_TARGET, (void*)(uintptr_t)0, nullptr);
        if (s_drag.target || (next && !FrameIdValidate(nextId)))
            return;
    }
    s_drag.target = next;
    if (next) {
        FrameStateChange(next, FRAME_STATE_DRAG_TARGET, 0, 0);
        FrameMsgDispatch(next, FRAME_MSG_DRAG_TARGET, (void*)(uintptr_t)1, nullptr);
    }
}

static void NonclientFocusSet(Frame* next) {
    if (next == s_nonclientFocus)
        return;
    // The old frame gives up its non-client tracking while it is still the recorded one.
    if (Frame* old = s_nonclientFocus)
        FrameNcReleaseTracking(old);
    s_nonclientFocus = next;
}

// --- Pressed buttons ----------------------------------------------------------------------------

static MouseDownNode* NodeNew(uint32_t button, Frame* frame) {
    // Placement new on MEMALLOC memory, so NodeFree has to run the destructor by hand and pair it
    // with MemFree.
    MouseDownNode* node = new (MEMALLOC(sizeof(MouseDownNode), 0)) MouseDownNode();
    node->button        = button;
    node->frame         = frame;
    // Each node sits in two lists: the frame's own, which ReleaseState empties, and the global
    // one, which MouseWalk follows in press order.
    frame->mouse.m_dispatchList.Link(node, LIST_LINK_BEFORE, nullptr);
    s_mouseDownList.Link(node, LIST_LINK_BEFORE, nullptr);
    frame->mouse.m_buttonState |= 1u << button;
    return node;
}

// Unlinks and frees the node; its button is no longer held on its frame.
static void NodeFree(MouseDownNode* node) {
    Frame* frame = node->frame;
    // A frame holds at most one node per button; OnButtonDown keeps this true by dropping a press
    // of a button that is already held.
    ASSERT(frame->mouse.m_buttonState & (1u << node->button));
    frame->mouse.m_buttonState &= ~(1u << node->button);
    node->m_frameLink.Unlink();
    node->m_allLink.Unlink();
    node->~MouseDownNode();
    MemFree(node);
}

// Walks s_mouseDownList oldest first with a marker node.
class MouseWalk {
public:
    MouseWalk() {
        // A null frame marks a node as a walk's marker. Other walks and ButtonIsHeld skip such
        // nodes, so walks may nest when a handler triggers another event.
        m_marker.frame = nullptr;
        s_mouseDownList.Link(&m_marker, LIST_LINK_AFTER, nullptr);
    }
    // The marker lives on the stack inside the walk and must leave the global list before it goes
    // out of scope.
    ~MouseWalk() { m_marker.m_allLink.Unlink(); }
    MouseDownNode* Next() {
        for (MouseDownNode* node = s_mouseDownList.Next(&m_marker); node; node = s_mouseDownList.Next(node)) {
            if (!node->frame)
                continue;
            // The marker moves past the node before the caller gets it, so the caller or a handler
            // may free that node and the next call still continues from a linked position.
            s_mouseDownList.Link(&m_marker, LIST_LINK_AFTER, node);
            return node;
        }
        return nullptr;
    }
    // Moves every later node of frame behind the marker: that frame is done.
    void Visited(Frame* frame) {
        for (MouseDownNode* node = s_mouseDownList.Next(&m_marker); node;) {
            // Taken before the relink, which changes what follows node.
            MouseDownNode* next = s_mouseDownList.Next(node);
            if (node->frame == frame)
                s_mouseDownList.Link(node, LIST_LINK_BEFORE, &m_marker);
            node = next;
        }
    }

private:
    MouseDownNode m_marker{};
};

// Message msgId once to every frame holding a button held in the event.
static void ToEveryHolder(uint32_t msgId, const EventMousePayload& evt, uint32_t underId, bool local) {
    MouseWalk walk;
    while (MouseDownNode* node = walk.Next()) {
        if (!(evt.buttons & (1u << node->button)))
            continue;
        Frame* frame = node->frame;
        // Example: F holds buttons 0 and 2, G holds button 1. After F's first node the list is F0,
        // F2, marker, G1, so F gets one message and G is next. Done before the dispatch, while
        // frame is known to be alive.
        walk.Visited(frame);
        FrameMouseMsg msg = MouseMsg(frame, evt, frame->msg.id == underId);
        // Relative motion is a distance, so it is scaled to units without subtracting the frame's
        // origin.
        if (!local) {
            msg.x = evt.x * s_rootSize.width;
            msg.y = evt.y * s_rootSize.height;
        }
        FrameMsgDispatch(frame, msgId, &msg, nullptr);
    }
}

// --- Drag and drop ---------------------------------------------------------------------------------

static FrameDragTargetMsg TargetMsg(const Frame* target, const EventMousePayload& evt) {
    ASSERT(s_drag.source);
    ASSERT(target);
    FramePoint local = ToLocal(target, evt);
    // The message carries a pointer to s_drag.accept: the target's handler writes its answer
    // there, and DropTest and SourceMsg read it afterwards. Callers reset it to 0 before asking.
    return {local.x, local.y, s_drag.type, s_drag.data, &s_drag.accept, evt.modifiers, evt.doubleClick & 1};
}

static FrameDragSourceMsg SourceMsg(const Frame* source, const EventMousePayload& evt, int32_t accept,
                                    const void* data) {
    FramePoint local = ToLocal(source, evt);
    return {local.x, local.y, s_drag.type, data, accept, evt.modifiers, evt.doubleClick & 1};
}

static void DragEnd() {
    Frame* source = s_drag.source;
    if (!source)
        return;
    // The drag is over before the source hears of it, so the source may start
    // another one from its handler.
    const void*        data   = s_drag.data;
    uint32_t           copied = s_drag.dataSize;
    FrameDragSourceMsg msg    = SourceMsg(source, s_lastMouseEvt, s_drag.accept, data);
    s_drag.source   = nullptr;
    s_drag.data     = nullptr;
    s_drag.dataSize = 0;
    FrameMsgDispatch(source, FRAME_MSG_DRAG_END, &msg, nullptr);
    // Our copy is freed after the dispatch because msg still points at it while the source's
    // handler runs. The locals are needed since that handler may have filled s_drag anew.
    if (copied)
        MemFree((void*)data);
    FrameCursorOnDragEnd();
    // If the handler started another drag, the current target belongs to that one and is left
    // alone.
    if (!s_drag.source)
        DragTargetChange(nullptr);
    s_hitTestDue = true;
}

// A button event during a drag: true when it dropped.
static bool DropTest(const EventMousePayload& evt) {
    // Tests the drag's own button, not the one in the event. In a drag with button 0, an event
    // with buttons = 1 counts as held, so releasing button 1 at that moment does not end a normal
    // drag.
    bool held = evt.button < BUTTONS && s_drag.button < BUTTONS && (evt.buttons & (1u << s_drag.button));
    bool ends = (s_drag.flags & DRAG_DROP_ON_PRESS) ? held : !held;
    if (!ends)
        return false;
    s_drag.accept = 0;
    // The target is asked once more at the drop position, and gets the drop only if it accepted,
    // the drag still runs and it is still the target.
    if (Frame* target = s_drag.target) {
        FrameDragTargetMsg msg = TargetMsg(target, evt);
        FrameMsgDispatch(target, FRAME_MSG_DRAG_OVER, &msg, nullptr);
        if (s_drag.source && s_drag.accept && s_drag.target == target) {
            msg = TargetMsg(target, evt);
            FrameMsgDispatch(target, FRAME_MSG_DROP, &msg, nullptr);
        }
    }
    // Reached with or without a taker, so a true result means that the drag ended, not that the
    // data was accepted. The source learns the outcome from accept.
    DragEnd();
    return true;
}

// --- Events ---------------------------------------------------------------------------------------

static void MoveStep(const EventMousePayload& evt) {
    // Cleared first, so a request made by a handler during this step survives until the next
    // FrameMouseHitTestIfDue.
    s_hitTestDue = false;
    uint32_t element = 0;
    if (s_drag.source) {
        Frame* q = HitTest(evt, FRAME_MOUSE_DRAG_TARGET, &element);
        // The tooltip gets the frame before the enabled check, so a disabled frame can still be
        // the active one for tooltips.
        FrameTooltipSetActive(q);
        if (!EnabledInTree(q))
            q = nullptr;
        DragTargetChange(q);
        s_drag.accept = 0;
        if (Frame* target = s_drag.target) {
            FrameDragTargetMsg msg = TargetMsg(target, evt);
            FrameMsgDispatch(target, FRAME_MSG_DRAG_OVER, &msg, nullptr);
        }
        // Read again from s_drag, since the target's handler may have ended the drag.
        if (Frame* source = s_drag.source) {
            FrameDragSourceMsg msg = SourceMsg(source, evt, s_drag.accept, s_drag.data);
            FrameMsgDispatch(source, FRAME_MSG_DRAG_MOVE, &msg, nullptr);
        }
        return;
    }
    Frame* q = HitTest(evt, FRAME_MOUSE_HOVER, &element);
    FrameTooltipSetActive(q);
    if (!EnabledInTree(q))
        q = nullptr;
    uint32_t qId = IdOf(q);
    // With a button held, the focus stays where it is and the holders get the move, even when the
    // cursor is over another frame.
    if (evt.buttons) {
        ToEveryHolder(FRAME_MSG_MOUSE_MOVE, evt, qId, true);
    } else {
        NonclientFocusSet(q);
        // A hit on a border or other non-client element leaves the frame with the non-client focus
        // but takes the mouse focus away.
        MouseFocusSet(element == FRAME_NC_CLIENT ? s_nonclientFocus : nullptr);
        if (Frame* focus = s_focus) {
            FrameMouseMsg msg = MouseMsg(focus, evt, true);
            FrameMsgDispatch(focus, FRAME_MSG_MOUSE_MOVE, &msg, nullptr);
        }
    }
    if (Frame* nc = s_nonclientFocus)
        FrameNcOnMove(nc, evt, nc->msg.id == qId ? element : 0);
}

// Whether some frame holds the button from an earlier press.
static bool ButtonIsHeld(uint32_t button) {
    for (MouseDownNode* node = s_mouseDownList.Head(); node; node = s_mouseDownList.Next(node)) {
        if (node->frame && node->button == button)
            return true;
    }
    return false;
}

static void OnButtonDown(const EventMousePayload& evt) {
    // A second press without a release (only a record file has one) would
    // hold the button twice.
    if (ButtonIsHeld(evt.button)) {
        LogMsg(1, "Frame: dropped a press of button %u, which is held", evt.button);
        return;
    }
    // These buttons become key events, 3 + 107 = 110 and 4 + 107 = 111, and never get a node or a
    // hit test.
    if (evt.button == 3 || evt.button == 4) {
        EventKeyPayload key = {evt.button + EXTRA_BUTTON_KEY, 0, evt.modifiers};
        FrameKeyOnKeyDown(key);
        return;
    }
    // A press that ends the drag is used up here and reaches no other frame.
    if (s_drag.source && DropTest(evt))
        return;
    uint32_t element = 0;
    Frame*   p       = HitTest(evt, ButtonFlag(evt.button), &element);
    uint32_t pId     = IdOf(p);
    if (element && p) {
        FrameActivate(pId);
        // Activation may run handlers that destroy the frame, so it is looked up again by id.
        p = Live(pId);
    }
    if (Frame* eph = s_ephemeral) {
        bool inside = false;
        for (Frame* f = p; f; f = FrameRelGetParent(f))
            inside |= f == eph;
        // The ephemeral frame stays open when the press hits it, a descendant or its direct
        // parent. A hit elsewhere, or on no frame, closes it, and p is looked up again because it
        // may have gone too.
        if (!inside && p != FrameRelGetParent(eph)) {
            FrameDestroyByRecord(eph);
            p = Live(pId);
        }
    }
    // True when this is the sole button down: button 0 with buttons = 1. Pressing button 1 as well
    // gives buttons = 3, not 2, so the second press goes to the frame that already has the focus.
    if (evt.buttons == (1u << evt.button)) {
        if (!EnabledInTree(p))
            p = nullptr;
        NonclientFocusSet(p);
        MouseFocusSet(element == FRAME_NC_CLIENT ? s_nonclientFocus : nullptr);
    }
    if (Frame* focus = s_focus) {
        uint32_t id = focus->msg.id;
        // Linked before the message, so that if the handler disables or destroys the frame,
        // ReleaseState finds the node and sends the matching release.
        NodeNew(evt.button, focus);
        FrameMouseMsg msg = MouseMsg(focus, evt, true);
        FrameMsgDispatch(focus, FRAME_MSG_MOUSE_DOWN, &msg, nullptr);
        if (Frame* still = Live(id))
            FrameMsgNotify(still, FRAME_NOTIFY_MOUSE_DOWN, 0, (uintptr_t)&msg);
    }
    if (Frame* nc = s_nonclientFocus)
        FrameNcOnPress(nc, evt, element);
}

static void OnButtonUp(const EventMousePayload& evt) {
    s_drag.accept = 0;
    if (evt.button == 3 || evt.button == 4) {
        EventKeyPayload key = {evt.button + EXTRA_BUTTON_KEY, 0, evt.modifiers};
        FrameKeyOnKeyUp(key);
        return;
    }
    // Unlike a press, a release goes on after a drop: the frame that took the press still holds a
    // node that has to be freed.
    if (s_drag.source)
        DropTest(evt);
    uint32_t element = 0;
    Frame*   p       = HitTest(evt, ButtonFlag(evt.button), &element);
    uint32_t pId     = IdOf(p);
    if (Frame* nc = s_nonclientFocus)
        FrameNcOnRelease(nc, evt, nc == p ? element : 0);
    MouseWalk walk;
    while (MouseDownNode* node = walk.Next()) {
        if (node->button != evt.button)
            continue;
        Frame* frame = node->frame;
        // Freed before the dispatch, so the message shows the button as up and a handler that
        // destroys the frame does not cause a second release from ReleaseState.
        NodeFree(node);
        // The over field tells the frame whether the release landed on it or elsewhere.
        FrameMouseMsg msg = MouseMsg(frame, evt, frame->msg.id == pId);
        FrameMsgDispatch(frame, FRAME_MSG_MOUSE_UP, &msg, nullptr);
    }
}

static void OnWheel(const EventMousePayload& evt) {
    uint32_t element;
    Frame*   frame = HitTest(evt, FRAME_MOUSE_WHEEL, &element);
    // A disabled frame on top swallows the wheel; nothing beneath it is tried.
    if (!EnabledInTree(frame))
        return;
    FrameMouseMsg msg = MouseMsg(frame, evt, true);
    FrameMsgDispatch(frame, FRAME_MSG_MOUSE_WHEEL, &msg, nullptr);
}

void FrameMouseOnEvent(uint32_t eventId, const EventMousePayload& evt) {
    // Button numbers index bit masks: one from a record file past the last
    // button is dropped.
    bool buttonEvent = eventId == EVENT_MOUSE_DOWN || eventId == EVENT_MOUSE_UP;
    if (buttonEvent && evt.button >= BUTTONS) {
        LogMsg(1, "Frame: dropped mouse event %u of button %u", eventId, evt.button);
        return;
    }
    switch (eventId) {
    case EVENT_MOUSE_DOWN: OnButtonDown(evt); break;
    case EVENT_MOUSE_UP: OnButtonUp(evt); break;
    case EVENT_MOUSE_MOVE:
        FrameCursorSetPosition(evt);
        MoveStep(evt);
        // Moves are the sole source of the remembered position; presses, releases and wheel events
        // leave it as it was.
        s_lastMouseEvt = evt;
        break;
    case EVENT_MOUSE_MOVE_RELATIVE:
        if (!evt.buttons) {
            LogMsg(1, "Frame: dropped a relative move without a button held");
            break;
        }
        ToEveryHolder(FRAME_MSG_MOUSE_MOTION, evt, 0, false);
        break;
    // Drops the mouse focus but leaves the pressed-button nodes linked, so holders still get their
    // release.
    case EVENT_MOUSE_LEAVE: MouseFocusSet(nullptr); break;
    case EVENT_MOUSE_WHEEL: OnWheel(evt); break;
    default: break;
    }
}

// Undoes one thing per call and returns 1 if it did: with a drag and an ephemeral frame both
// present, the first call ends the drag and the second closes the frame.
uint32_t FrameMouseOfferEscape() {
    if (s_drag.source) {
        s_drag.accept = 0;
        DragEnd();
        return 1;
    }
    if (Frame* eph = s_ephemeral) {
        FrameDestroyByRecord(eph);
        return 1;
    }
    return 0;
}

void FrameMouseSetHitTestDue() { s_hitTestDue = true; }

void FrameMouseHitTestIfDue() {
    if (s_hitTestDue)
        MoveStep(s_lastMouseEvt);
}

// --- Frame hooks ------------------------------------------------------------------------------------

void FrameMouseInit(Frame* frame) {
    frame->mouse.m_buttonState = 0;
    frame->mouse.flags         = MOUSE_FLAGS_INITIAL;
    // Needed before the first press: the node has two links, and this list must use m_frameLink
    // while the global list uses m_allLink.
    frame->mouse.m_dispatchList.SetLinkOffset(LIST_OFFSET(MouseDownNode, m_frameLink));
}

void FrameMouseOnCreate(Frame* frame) {
    if (!(frame->styles & FRAME_STYLE_EPHEMERAL))
        return;
    if (Frame* eph = s_ephemeral) {
        // A new ephemeral frame inside the current one nests, and both stay open; one created
        // elsewhere replaces it.
        bool ancestor = false;
        for (Frame* f = FrameRelGetParent(frame); f; f = FrameRelGetParent(f))
            ancestor |= f == eph;
        if (!ancestor)
            FrameDestroyByRecord(eph);
    }
    s_ephemeral = frame;
}

// Buttons, drag, focus and tracking of a frame that is disabled or goes.
static void ReleaseState(Frame* frame) {
    uint32_t id = frame->msg.id;
    // Takes the head afresh each time, because the release handler may change the list.
    while (MouseDownNode* node = frame->mouse.m_dispatchList.Head()) {
        ASSERT(node->frame == frame);
        uint32_t button = node->button;
        NodeFree(node);
        EventMousePayload evt = s_lastMouseEvt;
        evt.button            = button;
        FrameMouseMsg msg     = MouseMsg(frame, evt, false);
        FrameMsgDispatch(frame, FRAME_MSG_MOUSE_UP, &msg, nullptr);
        // The handler may have destroyed the frame, after which its members must not be read.
        if (!FrameIdValidate(id))
            return;
    }
    if (frame == s_drag.source) {
        s_drag.accept = 0;
        DragEnd();
    }
    if (frame == s_drag.target)
        DragTargetChange(nullptr);
    if (frame == s_focus)
        MouseFocusChange(nullptr);
    if (frame == s_nonclientFocus)
        NonclientFocusSet(nullptr);
}

void FrameMouseOnStateChange(Frame* frame, uint32_t newState, uint32_t changed) {
    // Both hiding and showing can change what lies under the cursor. The test is deferred rather
    // than run in the middle of a state change.
    if (changed & FRAME_STATE_INVISIBLE)
        s_hitTestDue = true;
    // Acts on the change to disabled, not on being enabled again.
    if ((changed & FRAME_STATE_DISABLED) && (newState & FRAME_STATE_DISABLED))
        ReleaseState(frame);
}

void FrameMouseRelease(Frame* frame) {
    ReleaseState(frame);
    if (frame == s_ephemeral) {
        // Example: E2 nested in E1 is released, the walk up the parents finds E1, and the next
        // outside click closes that one. With no ephemeral ancestor the result is null.
        Frame* outer = FrameRelGetParent(frame);
        while (outer && !(outer->styles & FRAME_STYLE_EPHEMERAL))
            outer = FrameRelGetParent(outer);
        s_ephemeral = outer;
    }
}

void FrameMouseDestroy(Frame* frame) {
    ASSERT(!frame->mouse.m_dispatchList.Head());
    ASSERT(!frame->mouse.m_buttonState);
    ASSERT(frame != s_drag.source);
    ASSERT(frame != s_drag.target);
    ASSERT(frame != s_ephemeral);
    ASSERT(frame != s_focus);
    ASSERT(frame != s_nonclientFocus);
    // The last position belongs to the tree that goes with the root.
    if (!FrameRelGetParent(frame)) {
        s_lastMouseEvt = NoPosition();
        s_hitTestDue   = false;
    }
}

// --- Calls ------------------------------------------------------------------------------------------

void FrameDragStart(uint32_t sourceFrameId, uint32_t button, uint32_t flags, uint32_t type, const void* data,
                    uint32_t size) {
    ASSERT(sourceFrameId);
    Frame* source = FrameFromId(sourceFrameId);
    ASSERT(source);
    if (s_drag.source) {
        s_drag.accept = 0;
        DragEnd();
        // The end message of the previous drag may have destroyed the new source.
        source = Live(sourceFrameId);
        if (!source)
            return;
    }
    s_drag.source   = source;
    s_drag.button   = button;
    s_drag.flags    = flags;
    s_drag.type     = type;
    s_drag.accept   = -1;
    // A non-zero size also tells DragEnd to free the copy. With size 0 the caller's pointer is
    // passed on as it is and must stay valid until the drag ends.
    s_drag.dataSize = size;
    s_drag.data     = data;
    if (size) {
        void* copy = MEMALLOC(size, 0);
        memcpy(copy, data, size);
        s_drag.data = copy;
    }
    // s_drag is complete before this point because focus handlers may already look at the drag.
    if (source != s_focus)
        MouseFocusChange(source);
    // Finds the target under the last known position at once instead of waiting for the next move.
    MoveStep(s_lastMouseEvt);
}

void FrameDragCancel() {
    s_drag.accept = 0;
    DragEnd();
}

void FrameSetMouseFlags(uint32_t frameId, uint32_t set, uint32_t clear) {
    ASSERT(frameId);
    Frame* frame       = FrameFromId(frameId);
    // Clear is applied before set, so a bit in both ends up set: flags 5, set 2, clear 3 gives 4 |
    // 2 = 6.
    frame->mouse.flags = (frame->mouse.flags & ~clear) | set;
}

uint32_t FrameGetMouseFocus() { return IdOf(s_focus); }

void FrameBeginMouseCapture(uint32_t button) { EventMouseCaptureBegin(button); }
