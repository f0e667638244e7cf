// Window input to events, and the input state kept from the events.
//
// Two states: the translation state, used while converting the window input
// of the game thread (keys down, buttons held, last pointer position, client
// size), and the asynchronous state, taken only from events as they are
// dispatched, so that a replayed record file reproduces it. Pointer positions
// are normalised: x = pixel x / width, y = 1 - (pixel y + 1) / height, 0 for a
// dimension of 0. Everything runs on the game thread without locks.
#include "engine/event/EventPrivate.h"

#include "base/os/win32/OsInput.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Array.h"

#include <cstring>
#include <limits>

namespace {

// One past the last valid button index, so the button field of a move event cannot match a real
// button.
constexpr uint32_t NO_BUTTON = BUTTONS;

// Translation state (game thread; process lifetime).
struct TranslateState {
    CBitArray keys;
    uint32_t  modifiers = 0;
    uint32_t  buttons = 0;
    // A subset of the held buttons. While it is nonzero, moves are reported as relative and the
    // wheel is ignored.
    uint32_t  captureButtons = 0;   // buttons that hold the relative capture
    // Last absolute position, normalised. MouseMove compares against it to drop repeats, and
    // relative moves leave it alone.
    float     x = 0, y = 0;
    uint32_t  width = 0, height = 0;
    // The last two status values, kept for EventGetImeStatus. EventInputReset does not clear them.
    uint32_t  ime4[2] = {0, 0};
};

// Asynchronous state: from dispatched events only.
struct AsyncState {
    CBitArray keys;
    float     x = 0, y = 0;
    // One bit per button, replaced whole by the mask that each tracked mouse event carries.
    uint32_t  buttonState = 0;
    uint32_t  modifiers = 0;
    uint32_t  width = 0, height = 0;
};

TranslateState s_state;
AsyncState     s_asyncState;

// Only keys numbered up to KEY_SHIFT are modifiers, and the key number is the bit index: key 0
// gives 1, key 1 gives 2, a key above KEY_SHIFT gives 0.
uint32_t ModifierOf(uint32_t key) {
    return key <= KEY_SHIFT ? 1u << key : 0;
}

float NormX(int32_t px) {
    return s_state.width ? (float)px / (float)s_state.width : 0.0f;
}

// Flips the axis so that y grows upwards. With a height of 600, the bottom row 599 gives 1 -
// 600/600 = 0, and the top row 0 gives 1 - 1/600, just under 1.
float NormY(int32_t py) {
    return s_state.height ? 1.0f - (float)(py + 1) / (float)s_state.height : 0.0f;
}

// Every input event is appended here: its size is the one its id carries.
void Append(EventQueue* queue, uint32_t id, uint32_t bytes = 0, const void* data = nullptr) {
    ASSERT(EventPayloadFits(id, bytes));
    EventQueueAppend(queue, id, bytes, data);
}

void AppendKey(EventQueue* queue, uint32_t id, uint32_t key, uint32_t repeat, uint32_t modifiers) {
    EventKeyPayload payload{key, repeat, modifiers};
    Append(queue, id, sizeof(payload), &payload);
}

// The modifiers come from the translation state at this moment, so key messages converted earlier
// in the same pump already show in the mouse event.
void AppendMouse(EventQueue* queue, uint32_t id, uint32_t button, uint32_t flag, float x, float y,
                 uint32_t buttons) {
    EventMousePayload payload{button, flag, x, y, buttons, s_state.modifiers};
    Append(queue, id, sizeof(payload), &payload);
}

// The value is 0 when a capture begins and 1 when a capturing button is released or the capture is
// lost.
void AppendCapture(EventQueue* queue, uint32_t value) {
    Append(queue, EVENT_MOUSE_CAPTURE, sizeof(value), &value);
}

void KeyDown(EventQueue* queue, uint32_t key, uint32_t repeat) {
    s_state.keys.SetBit(key, true);
    // Updated before the event is built, so the down event of a modifier key carries its own bit.
    // KeyUp clears the bit first, so the up event does not.
    s_state.modifiers |= ModifierOf(key);
    AppendKey(queue, EVENT_KEY_DOWN, key, repeat, s_state.modifiers);
}

void KeyUp(EventQueue* queue, uint32_t key, uint32_t repeat) {
    // A release without a recorded press is dropped, for example when a key held during Deactivate
    // is let go later: its up event has already been sent.
    if (!s_state.keys.BitTest(key)) {
        // Print Screen is reported on release only.
        if (key != KEY_PRINT_SCREEN)
            return;
        // Supplies the missing press, so that handlers see a down and up pair for this key as for
        // others.
        KeyDown(queue, key, 0);
    }
    s_state.keys.SetBit(key, false);
    s_state.modifiers &= ~ModifierOf(key);
    AppendKey(queue, EVENT_KEY_UP, key, repeat, s_state.modifiers);
}

// Releases every held key with an up event, since the real releases may never reach this window.
// Each event carries modifiers 0, whatever order the keys come in. Mouse buttons are not touched
// here; CaptureLost releases those.
void Deactivate(EventQueue* queue) {
    for (uint32_t key = 0; key < KEYS; ++key)
        if (s_state.keys.BitTest(key))
            AppendKey(queue, EVENT_KEY_UP, key, 0, 0);
    s_state.keys.SetCount(0);
    s_state.modifiers = 0;
}

void EndCapture(EventQueue* queue) {
    // Cleared before anything else, so later messages are converted as absolute positions again.
    s_state.captureButtons = 0;
    OsInputMouseCaptureEnd();
    AppendCapture(queue, 1);
}

void ButtonDown(EventQueue* queue, const OsInputMsg& msg) {
    uint32_t bit = 1u << msg.value3;
    // A second press of a held button is ignored, so each down event is matched by one up event.
    if (msg.value3 >= BUTTONS || (s_state.buttons & bit))
        return;
    if (s_state.captureButtons) {
        // Infinity equals no normalised position, so the next absolute move compared with it
        // passes the repeat test in MouseMove and is reported.
        s_state.x = std::numeric_limits<float>::infinity();
    } else {
        s_state.x = NormX(msg.value1);
        s_state.y = NormY(msg.value2);
    }
    // Set before the event is built, so the mask includes the new button: with button 0 held,
    // pressing button 2 sends 1 | 4 = 5. ButtonUp clears its bit first, so releasing button 2
    // sends 1.
    s_state.buttons |= bit;
    AppendMouse(queue, EVENT_MOUSE_DOWN, msg.value3, msg.value4, s_state.x, s_state.y, s_state.buttons);
}

void ButtonUp(EventQueue* queue, const OsInputMsg& msg) {
    uint32_t bit = 1u << msg.value3;
    if (msg.value3 >= BUTTONS || !(s_state.buttons & bit))
        return;
    // For a capturing button the position in the message is not used. The up event repeats the
    // stored position, which relative moves did not change.
    if (s_state.captureButtons & bit) {
        s_state.captureButtons &= ~bit;
        // Several buttons may hold the capture. The platform capture ends with the last of them,
        // while the event is sent for each.
        if (!s_state.captureButtons)
            OsInputMouseCaptureEnd();
        AppendCapture(queue, 1);
    } else {
        s_state.x = NormX(msg.value1);
        s_state.y = NormY(msg.value2);
    }
    s_state.buttons &= ~bit;
    AppendMouse(queue, EVENT_MOUSE_UP, msg.value3, 0, s_state.x, s_state.y, s_state.buttons);
}

void CaptureLost(EventQueue* queue) {
    // The end of the capture is queued ahead of the button releases below.
    if (s_state.captureButtons)
        EndCapture(queue);
    // The message supplies no position here, so the stored one is used. Every up event carries
    // mask 0, even while other buttons are still waiting for theirs, and the held mask is cleared
    // only after the loop that reads it.
    for (uint32_t button = 0; button < BUTTONS; ++button)
        if (s_state.buttons & (1u << button))
            AppendMouse(queue, EVENT_MOUSE_UP, button, 0, s_state.x, s_state.y, 0);
    s_state.buttons = 0;
}

void MouseMove(EventQueue* queue, const OsInputMsg& msg) {
    if (s_state.captureButtons) {
        // During capture the two values are pixel offsets, not positions, so y is negated without
        // the row adjustment of NormY. In an 800 by 600 client, 8 right and 6 down give 0.01 and
        // -0.01.
        float dx = s_state.width ? (float)msg.value1 / (float)s_state.width : 0.0f;
        float dy = s_state.height ? -(float)msg.value2 / (float)s_state.height : 0.0f;
        AppendMouse(queue, EVENT_MOUSE_MOVE_RELATIVE, NO_BUTTON, 0, dx, dy, s_state.buttons);
        return;
    }
    float x = NormX(msg.value1), y = NormY(msg.value2);
    // The comparison uses normalised values, so the same pixel counts as a move after a resize:
    // pixel 400 is 0.5 at width 800 but 0.25 at width 1600.
    if (x == s_state.x && y == s_state.y)
        return;
    s_state.x = x;
    s_state.y = y;
    AppendMouse(queue, EVENT_MOUSE_MOVE, NO_BUTTON, 0, x, y, s_state.buttons);
}

void MouseWheel(EventQueue* queue, const OsInputMsg& msg) {
    if (s_state.captureButtons)
        return;
    s_state.x = NormX(msg.value1);
    s_state.y = NormY(msg.value2);
    // The wheel value travels in the payload's button field; it is not a button index.
    AppendMouse(queue, EVENT_MOUSE_WHEEL, msg.value3, 0, s_state.x, s_state.y, s_state.buttons);
}

// Copies the word out byte by byte, so the record needs no particular alignment.
uint32_t Word(const void* record, uint32_t index) {
    uint32_t w;
    memcpy(&w, (const uint8_t*)record + 4 * index, 4);
    return w;
}

// Input-method records: copied into the event, then freed.
void ImeRecord(EventQueue* queue, uint32_t id, const OsInputMsg& msg) {
    // This function takes over the record: every path with a non-null one reaches the MemFree at
    // the end. A null record produces no event.
    const void* record = msg.data;
    if (!record)
        return;
    switch (id) {
        case EVENT_IME_0:
        case EVENT_IME_2:   // candidate list: 32-byte head, then the string area
            // Word 7, the last of the head, gives the byte count of the string area. The event is
            // appended as two pieces, head and tail, which is why this does not go through Append.
            EventQueueAppend(queue, id, 32, record, Word(record, 7), (const uint8_t*)record + 32,
                             (queue->m_flags & EVENT_QUEUE_SOURCE) != 0);
            break;
        case EVENT_IME_5:   // reading string: 16-byte head, then the characters
            EventQueueAppend(queue, id, 16, record, Word(record, 3), (const uint8_t*)record + 16,
                             (queue->m_flags & EVENT_QUEUE_SOURCE) != 0);
            break;
        case EVENT_IME_8: { // composition: eight words and the sum of the two lengths, then text and runs
            uint32_t head[9];
            memcpy(head, record, 32);
            // The ninth word exists only in the event. Lengths of 10 and 6 give 16, the size of
            // the tail. The tail starts at byte 32 in the record but at byte 36 in the event.
            head[8] = head[6] + head[7];
            EventQueueAppend(queue, id, sizeof(head), head, head[8], (const uint8_t*)record + 32,
                             (queue->m_flags & EVENT_QUEUE_SOURCE) != 0);
            break;
        }
        default: ASSERT_NO_CASE(id);
    }
    MemFree(msg.data);
}

void Convert(EventQueue* queue, const OsInputMsg& msg) {
    switch (msg.type) {
        case OS_INPUT_CHAR:
        case OS_INPUT_IME_CHAR: {
            EventKeyPayload payload{msg.value3, msg.value4, s_state.modifiers};
            Append(queue, msg.type == OS_INPUT_CHAR ? EVENT_CHAR : EVENT_IME_3, sizeof(payload), &payload);
            break;
        }
        case OS_INPUT_APP0: Append(queue, EVENT_APP0); break;
        case OS_INPUT_APP1: Append(queue, EVENT_APP1); break;
        case OS_INPUT_FOCUS_LOST: Append(queue, EVENT_FOCUS_LOST); break;
        case OS_INPUT_MOUSE_LEAVE: Append(queue, EVENT_MOUSE_LEAVE); break;
        case OS_INPUT_FOCUS_GAINED: Append(queue, EVENT_FOCUS_GAINED); break;
        case OS_INPUT_WINDOW_MOVE: {
            uint32_t payload[2] = {(uint32_t)msg.value1, (uint32_t)msg.value2};
            Append(queue, EVENT_WINDOW_MOVE, sizeof(payload), payload);
            break;
        }
        case OS_INPUT_ACTIVATE_APP: Append(queue, EVENT_ACTIVATE, sizeof(msg.value3), &msg.value3); break;
        case OS_INPUT_SIZE: {
            // Stored during conversion, so pointer messages later in the same pump are already
            // normalised by the new size. The asynchronous copy changes only when the event is
            // dispatched.
            s_state.width = (uint32_t)msg.value1;
            s_state.height = (uint32_t)msg.value2;
            uint32_t payload[2] = {s_state.width, s_state.height};
            Append(queue, EVENT_SIZE, sizeof(payload), payload);
            break;
        }
        case OS_INPUT_IME_CANDIDATE_CLOSE: Append(queue, EVENT_IME_1); break;
        case OS_INPUT_IME_READING_CLOSE: Append(queue, EVENT_IME_6); break;
        case OS_INPUT_IME_STATUS:
        case OS_INPUT_IME_RESERVED_11: {
            // Only the status message updates the cached pair; the other type is just forwarded
            // with the same payload layout.
            if (msg.type == OS_INPUT_IME_STATUS) {
                s_state.ime4[0] = msg.value3;
                s_state.ime4[1] = msg.value4;
            }
            uint32_t payload[3] = {(uint32_t)msg.value1, msg.value3, msg.value4};
            Append(queue, msg.type == OS_INPUT_IME_STATUS ? EVENT_IME_4 : EVENT_IME_7, sizeof(payload), payload);
            break;
        }
        case OS_INPUT_IME_CANDIDATE_OPEN: ImeRecord(queue, EVENT_IME_0, msg); break;
        case OS_INPUT_IME_CANDIDATE_CHANGE: ImeRecord(queue, EVENT_IME_2, msg); break;
        case OS_INPUT_IME_READING: ImeRecord(queue, EVENT_IME_5, msg); break;
        case OS_INPUT_IME_COMPOSITION: ImeRecord(queue, EVENT_IME_8, msg); break;
        case OS_INPUT_KEY_DOWN:
            // The key number indexes the bit array, so numbers outside the key range are dropped
            // before they reach it.
            if (msg.value3 < KEYS)
                KeyDown(queue, msg.value3, msg.value4);
            break;
        case OS_INPUT_KEY_UP:
            if (msg.value3 < KEYS)
                KeyUp(queue, msg.value3, msg.value4);
            break;
        case OS_INPUT_ACTIVATE:
            // Only deactivation matters here; gaining activation changes no key state and sends
            // nothing.
            if (!msg.value3)
                Deactivate(queue);
            break;
        case OS_INPUT_BUTTON_DOWN: ButtonDown(queue, msg); break;
        case OS_INPUT_MOUSE_MOVE: MouseMove(queue, msg); break;
        case OS_INPUT_BUTTON_UP: ButtonUp(queue, msg); break;
        case OS_INPUT_CAPTURE_LOST: CaptureLost(queue); break;
        case OS_INPUT_MOUSE_WHEEL: MouseWheel(queue, msg); break;
        // Consumed without an event, and listed so that they do not reach the assertion below.
        case OS_INPUT_DEVICE_CHANGE:
        case OS_INPUT_TIMER:
            break;
        default: ASSERT_NO_CASE(msg.type);
    }
}

// Fails on a null or short payload and leaves the output untouched. A longer payload is accepted
// and its leading bytes are used.
template <class T>
bool PayloadAs(uint32_t bytes, const void* payload, T* out) {
    if (bytes < sizeof(T) || !payload)
        return false;
    memcpy(out, payload, sizeof(T));
    return true;
}

}  // namespace

void EventPumpOsInput(EventQueue* queue) {
    uint32_t quit = 0;
    // Pumping stops at the quit message, but input already collected is still converted, so
    // EVENT_QUIT comes after it in the queue.
    while (!quit && OsInputPumpOne(&quit)) {
    }
    OsInputMsg msg;
    while (OsInputRead(&msg))
        Convert(queue, msg);
    if (quit)
        Append(queue, EVENT_QUIT);
}

// Rebuilds the state from payloads alone and never reads the translation state. Relative moves
// fall to the default case, because their x and y are offsets and would overwrite the pointer
// position. A payload that is too short changes nothing.
void EventInputTrack(uint32_t id, uint32_t bytes, const void* payload) {
    switch (id) {
        case EVENT_KEY_DOWN:
        case EVENT_KEY_UP: {
            EventKeyPayload key;
            if (!PayloadAs(bytes, payload, &key))
                return;
            // The payload may come from a record file instead of KeyDown or KeyUp, so the range is
            // checked again. The modifiers are taken even when the key is out of range.
            if (key.key < KEYS)
                s_asyncState.keys.SetBit(key.key, id == EVENT_KEY_DOWN);
            s_asyncState.modifiers = key.modifiers;
            break;
        }
        case EVENT_MOUSE_DOWN:
        case EVENT_MOUSE_MOVE:
        case EVENT_MOUSE_UP:
        case EVENT_MOUSE_WHEEL: {
            EventMousePayload mouse;
            if (!PayloadAs(bytes, payload, &mouse))
                return;
            s_asyncState.x = mouse.x;
            s_asyncState.y = mouse.y;
            s_asyncState.buttonState = mouse.buttons;
            break;
        }
        case EVENT_SIZE: {
            uint32_t size[2];
            if (!PayloadAs(bytes, payload, &size))
                return;
            s_asyncState.width = size[0];
            s_asyncState.height = size[1];
            break;
        }
        default:
            break;
    }
}

// Clears both states together, so neither keeps a key or button that the other has forgotten. No
// queue is passed in, so held keys and buttons get no up events. Pointer positions stay as they
// were.
void EventInputReset() {
    s_state.keys.SetCount(0);
    s_state.modifiers = s_state.buttons = 0;
    if (s_state.captureButtons) {
        s_state.captureButtons = 0;
        OsInputMouseCaptureEnd();
    }
    s_asyncState.keys.SetCount(0);
    s_asyncState.buttonState = s_asyncState.modifiers = 0;
    // The window that reported the client size is gone with the last context:
    // a fresh session learns its own size from its own window.
    s_state.width = s_state.height = 0;
    s_asyncState.width = s_asyncState.height = 0;
}

// Answers for the last dispatched event, not for the physical button: a press still waiting in the
// queue reads as 0.
uint32_t EventIsButtonDown(uint32_t button) {
    ASSERT(button < BUTTONS);
    return (s_asyncState.buttonState >> button) & 1;
}

uint32_t EventIsKeyDown(uint32_t key) {
    ASSERT(key < KEYS);
    return s_asyncState.keys.BitTest(key) ? 1 : 0;
}

uint32_t EventIsKeyToggled(uint32_t key) {
    ASSERT(key < KEYS);
    // Asked of the platform at the time of the call, not taken from the asynchronous state.
    return OsInputIsCapsLockOn(key);
}

// Both are 0 until the first EVENT_SIZE is dispatched, and again after EventInputReset.
void EventGetClientSize(uint32_t* width, uint32_t* height) {
    *width = s_asyncState.width;
    *height = s_asyncState.height;
}

void EventGetPointer(float* x, float* y) {
    *x = s_asyncState.x;
    *y = s_asyncState.y;
}

void EventInputCaptureBegin(EventQueue* queue, uint32_t button) {
    ASSERT(s_asyncState.buttonState);
    // Tests the translation state, which may be ahead of the event being handled: if the release
    // has already been converted, no capture starts, as no later ButtonUp would end it.
    if (button >= BUTTONS || !(s_state.buttons & (1u << button)))
        return;
    if (!OsInputMouseCaptureBegin())
        return;
    // Recorded only once the platform has granted the capture. A further button adds its bit, and
    // the capture then lasts until all of them are released.
    s_state.captureButtons |= 1u << button;
    AppendCapture(queue, 0);
}

void EventGetImeStatus(uint32_t* value0, uint32_t* value1) {
    *value0 = s_state.ime4[0];
    *value1 = s_state.ime4[1];
}

// Replaces only the cached pair: no event is sent and the platform is not told. The next status
// message overwrites it.
void EventSetImeStatus(uint32_t value0, uint32_t value1) {
    s_state.ime4[0] = value0;
    s_state.ime4[1] = value1;
}
