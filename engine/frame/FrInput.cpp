// Input events of the frame system: keys, characters and the input method go
// to the key part, mouse events to the mouse part.
//
// Payloads may come from a replayed record file: one of the wrong size is
// logged and dropped, never trusted.
#include "engine/frame/FrPrivate.h"

void FrameInputOnEvent(const EventMsg* msg, const void* payload) {
    // Before the root is made and after it went, input has nowhere to go.
    if (!FrameGetCount())
        return;
    switch (msg->id) {
    case EVENT_KEY_DOWN:
    case EVENT_KEY_UP:
    case EVENT_CHAR: {
        EventKeyPayload key;
        if (!FramePayloadIs(msg, payload, &key, sizeof(key)))
            return;
        if (msg->id == EVENT_KEY_DOWN)
            FrameKeyOnKeyDown(key);
        else if (msg->id == EVENT_KEY_UP)
            FrameKeyOnKeyUp(key);
        else
            FrameKeyOnChar(key);
        return;
    }
    case EVENT_MOUSE_MOVE_RELATIVE:
    case EVENT_MOUSE_DOWN:
    case EVENT_MOUSE_LEAVE:
    case EVENT_MOUSE_MOVE:
    case EVENT_MOUSE_UP:
    case EVENT_MOUSE_WHEEL: {
        EventMousePayload mouse = {};
        if (msg->id != EVENT_MOUSE_LEAVE && !FramePayloadIs(msg, payload, &mouse, sizeof(mouse)))
            return;
        FrameMouseOnEvent(msg->id, mouse);
        return;
    }
    default:
        if (msg->id >= EVENT_IME_0 && msg->id <= EVENT_IME_8 && msg->id != EVENT_IME_4)
            FrameKeyOnIme(msg->id, msg->bytes ? payload : nullptr, msg->bytes);
        return;
    }
}
