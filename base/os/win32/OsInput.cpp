// The raw input queue, the translation of window messages into OsInputMsg,
// mouse capture and the message pump of the game thread.
//
// Queue layout: records of one fixed size back to back in a byte array. The
// read offset walks forward; two marks, used in turn by the compaction, hold
// the queue's size at the previous two compactions, so a record is dropped by
// the second compaction after it was queued even when nobody reads it.
#include "base/os/win32/OsInputPrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Array.h"

#include <windows.h>
#include <dbt.h>
#include <float.h>
#include <cstring>

namespace {

// Raw input queue (process lifetime; game thread only).
struct RawQueue {
    TArray<uint8_t> m_bytes;
    uint32_t m_size = 0;           // record size, fixed by the first append
    // Bytes before this offset have been taken already and wait only to be removed.
    uint32_t m_read = 0;           // read offset
    int32_t  m_close = -1;         // offset of a pending WM_CLOSE record, -1 when none
    // Byte offsets into m_bytes, so whatever removes bytes from the front must lower them by the
    // same amount, as it must m_read and m_close.
    uint32_t m_mark[2] = {0, 0};
    // Index of the mark in use, flipped between 0 and 1 by each compaction.
    uint32_t m_phase = 0;
};

// Translation state (process lifetime; game thread only).
struct InputState {
    // The bit numbers come from ButtonOf: left and right held together give binary 101, which is
    // 5.
    uint32_t buttons = 0;          // held mouse buttons, bit per button
    bool     tracking = false;     // a TrackMouseEvent leave request is active
    bool     relative = false;     // relative capture on
    POINT    basis{};              // capture centre in screen pixels
    POINT    saved{};              // cursor position before the capture
};

RawQueue        s_queue;
InputState      s_state;
OsInputImeHooks s_ime{};

void QueueAppend(const void* record, uint32_t size) {
    // QueueTake steps through the bytes by the size of OsInputRawMsg, so one record of another
    // size would misalign all that follow.
    ASSERT(!s_queue.m_size || (size == s_queue.m_size));
    s_queue.m_size = size;
    s_queue.m_bytes.Append((const uint8_t*)record, size);
}

// Takes the record at the read offset; false when the queue is exhausted.
bool QueueTake(OsInputRawMsg* raw) {
    RawQueue& q = s_queue;
    if (q.m_read + sizeof(*raw) > q.m_bytes.Count())
        return false;
    memcpy(raw, q.m_bytes.Ptr() + q.m_read, sizeof(*raw));
    // Once the close record is taken, its translation destroys the window; clearing the offset
    // keeps the compaction from doing it as well.
    if ((int32_t)q.m_read == q.m_close)
        q.m_close = -1;
    q.m_read += sizeof(*raw);
    // With the last record taken the array starts over at offset 0. The marks go back to 0 too, or
    // they would count new records as old.
    if (q.m_read >= q.m_bytes.Count()) {
        q.m_bytes.Trim(0);
        q.m_read = 0;
        q.m_mark[0] = q.m_mark[1] = 0;
    }
    return true;
}

// An offset that lay within the n removed bytes becomes 0 instead of wrapping around: 40 less 60
// gives 0, 100 less 60 gives 40.
uint32_t SubClamped(uint32_t value, uint32_t n) {
    return value > n ? value - n : 0;
}

// Coordinates are signed 16-bit halves, negative left of or above the origin: a low word of 0xFFFB
// is -5, not 65531.
int32_t LowSigned(intptr_t lParam)  { return (int16_t)(lParam & 0xFFFF); }
int32_t HighSigned(intptr_t lParam) { return (int16_t)((lParam >> 16) & 0xFFFF); }

uint32_t ButtonOf(uint32_t message, uintptr_t wParam) {
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP: return 0;
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_MBUTTONUP: return 1;
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_RBUTTONUP: return 2;
        // What remains are the X button messages, which share one message number and name the
        // button in the high word of wParam.
        default: return HIWORD(wParam) == XBUTTON2 ? 4 : 3;
    }
}

void ButtonDown(const OsInputRawMsg& raw, bool doubleClick, OsInputMsg* osMsg) {
    uint32_t button = ButtonOf(raw.message, raw.wParam);
    // The first button held takes the capture, so moves and the release still arrive when the
    // cursor leaves the window during a drag.
    if (!s_state.buttons)
        SetCapture((HWND)raw.window);
    s_state.buttons |= 1u << button;
    osMsg->type = OS_INPUT_BUTTON_DOWN;
    osMsg->value1 = LowSigned(raw.lParam);
    osMsg->value2 = HighSigned(raw.lParam);
    osMsg->value3 = button;
    osMsg->value4 = doubleClick ? 1 : 0;
}

void ButtonUp(const OsInputRawMsg& raw, OsInputMsg* osMsg) {
    uint32_t button = ButtonOf(raw.message, raw.wParam);
    uint32_t held = s_state.buttons;
    s_state.buttons &= ~(1u << button);
    // The capture is given up only with the last held button. The bit is cleared beforehand, so a
    // WM_CAPTURECHANGED caused by this release finds no button held and is not reported as a loss.
    if (held && !s_state.buttons)
        ReleaseCapture();
    osMsg->type = OS_INPUT_BUTTON_UP;
    osMsg->value1 = LowSigned(raw.lParam);
    osMsg->value2 = HighSigned(raw.lParam);
    osMsg->value3 = button;
}

void MouseMove(const OsInputRawMsg& raw, OsInputMsg* osMsg) {
    // Windows drops a leave request once it has sent WM_MOUSELEAVE. That message clears the flag,
    // and the next move asks again.
    if (!s_state.tracking) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, (HWND)raw.window, 0};
        s_state.tracking = TrackMouseEvent(&track) != 0;
    }
    osMsg->type = OS_INPUT_MOUSE_MOVE;
    POINT pt{LowSigned(raw.lParam), HighSigned(raw.lParam)};
    // Reports the distance from the centre, then puts the cursor back there so that it cannot run
    // into an edge. With the centre at 960,540, a cursor at 965,538 gives 5,-2.
    if (s_state.relative) {
        ClientToScreen((HWND)raw.window, &pt);
        pt.x -= s_state.basis.x;
        pt.y -= s_state.basis.y;
        SetCursorPos(s_state.basis.x, s_state.basis.y);
    }
    osMsg->value1 = pt.x;
    osMsg->value2 = pt.y;
}

bool MouseWheel(const OsInputRawMsg& raw, OsInputMsg* osMsg) {
    // Unlike the other mouse messages, the wheel message carries screen coordinates, hence the
    // conversion to client ones.
    POINT pt{LowSigned(raw.lParam), HighSigned(raw.lParam)};
    if (!ScreenToClient((HWND)raw.window, &pt))
        return false;
    osMsg->type = OS_INPUT_MOUSE_WHEEL;
    osMsg->value1 = pt.x;
    osMsg->value2 = pt.y;
    // The wheel distance is signed and is widened with its sign: one notch towards the user, -120,
    // is stored as 0xFFFFFF88, and the reader casts it back.
    osMsg->value3 = (uint32_t)(int32_t)(int16_t)HIWORD(raw.wParam);
    return true;
}

bool IsPrintable(uintptr_t wParam) {
    uint32_t ch = (uint32_t)(wParam & 0xFFFF);
    // Leaves out control characters such as backspace (8) and Enter (13), which WM_CHAR also
    // delivers, and DEL (127).
    return ch >= 32 && ch != 127;
}

bool TranslateIme(const OsInputRawMsg& raw, OsInputMsg* osMsg) {
    return s_ime.translateMessage && s_ime.translateMessage(&raw, osMsg);
}

// One record into *osMsg (cleared first); false when it gives nothing.
bool Translate(const OsInputRawMsg& raw, OsInputMsg* osMsg) {
    *osMsg = OsInputMsg{};
    switch (raw.message) {
        case WM_CHAR:
        case OS_MSG_IME_CHAR:
            if (!IsPrintable(raw.wParam))
                return false;
            osMsg->type = raw.message == WM_CHAR ? OS_INPUT_CHAR : OS_INPUT_IME_CHAR;
            osMsg->value3 = (uint32_t)(raw.wParam & 0xFFFF);
            // Bit 30 of lParam is the key's previous state: 1 marks a character from auto-repeat.
            osMsg->value4 = (uint32_t)(raw.lParam >> 30) & 1;
            return true;
        case WM_DEVICECHANGE:
            if (raw.wParam != DBT_DEVICEARRIVAL && raw.wParam != DBT_DEVICEREMOVECOMPLETE)
                return false;
            osMsg->type = OS_INPUT_DEVICE_CHANGE;
            osMsg->value3 = raw.wParam == DBT_DEVICEARRIVAL ? 1 : 0;
            return true;
        case OS_MSG_APP0: osMsg->type = OS_INPUT_APP0; return true;
        case OS_MSG_APP1: osMsg->type = OS_INPUT_APP1; return true;
        case WM_INPUTLANGCHANGE:
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_SETCONTEXT:
        case WM_IME_NOTIFY:
        case OS_MSG_IME_READING:
            return TranslateIme(raw, osMsg);
        case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
            return OsInputTranslateKey(raw.message, raw.wParam, raw.lParam, osMsg) != 0;
        case WM_KILLFOCUS:
            // The hook runs when the record is translated, not when the window message arrived.
            if (s_ime.onKillFocus)
                s_ime.onKillFocus(raw.window);
            osMsg->type = OS_INPUT_FOCUS_LOST;
            return true;
        case WM_LBUTTONDOWN: case WM_MBUTTONDOWN: case WM_RBUTTONDOWN: case WM_XBUTTONDOWN:
            ButtonDown(raw, false, osMsg);
            return true;
        case WM_LBUTTONDBLCLK: case WM_MBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_XBUTTONDBLCLK:
            ButtonDown(raw, true, osMsg);
            return true;
        case WM_MOUSELEAVE:
            s_state.tracking = false;
            osMsg->type = OS_INPUT_MOUSE_LEAVE;
            return true;
        case WM_MOUSEMOVE: MouseMove(raw, osMsg); return true;
        case WM_LBUTTONUP: case WM_MBUTTONUP: case WM_RBUTTONUP: case WM_XBUTTONUP:
            ButtonUp(raw, osMsg);
            return true;
        case WM_CAPTURECHANGED:
            // With no button held there is no drag to end, so the change is of no interest to the
            // reader.
            if (!s_state.buttons)
                return false;
            // The buttons are reported released; the next press takes the capture again.
            s_state.buttons = 0;
            osMsg->type = OS_INPUT_CAPTURE_LOST;
            return true;
        case WM_MOUSEWHEEL: return MouseWheel(raw, osMsg);
        case WM_MOVE:
            osMsg->type = OS_INPUT_WINDOW_MOVE;
            osMsg->value1 = LowSigned(raw.lParam);
            osMsg->value2 = HighSigned(raw.lParam);
            return true;
        case WM_ACTIVATEAPP:
            osMsg->type = OS_INPUT_ACTIVATE_APP;
            osMsg->value3 = (uint32_t)raw.wParam;
            return true;
        case WM_ACTIVATE:
            osMsg->type = OS_INPUT_ACTIVATE;
            // The low word is the activation state and the high word tells whether the window is
            // minimized, so only the low word is tested.
            osMsg->value3 = LOWORD(raw.wParam) != 0 ? 1 : 0;
            return true;
        case WM_SETFOCUS:
            if (s_ime.onSetFocus)
                s_ime.onSetFocus(raw.window);
            osMsg->type = OS_INPUT_FOCUS_GAINED;
            return true;
        case WM_SIZE:
            osMsg->type = OS_INPUT_SIZE;
            osMsg->value1 = LOWORD(raw.lParam);
            osMsg->value2 = HIWORD(raw.lParam);
            return true;
        case WM_TIMER: osMsg->type = OS_INPUT_TIMER; return true;
        case WM_CLOSE:
            // The window is destroyed only when the record is translated, after the records queued
            // ahead of it; the reader gets no message for it.
            DestroyWindow((HWND)raw.window);
            return false;
        default:
            if (raw.message >= OS_MSG_IME_FIRST_PRIVATE && raw.message <= OS_MSG_IME_LAST_PRIVATE)
                return s_ime.translatePrivateMessage && s_ime.translatePrivateMessage(&raw, osMsg);
            return false;
    }
}

}  // namespace

uint32_t OsInputPostMsg(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    OsInputRawMsg raw{window, message, wParam, lParam, nullptr};
    // The hook runs before the record is stored because it may attach a payload to raw. The close
    // offset is taken after it, so it stays right even if the hook queues records of its own.
    uint32_t eaten = s_ime.filterMessage ? s_ime.filterMessage(&raw) : 0;
    if (message == WM_CLOSE)
        s_queue.m_close = (int32_t)s_queue.m_bytes.Count();
    QueueAppend(&raw, (uint32_t)sizeof(raw));
    return eaten;
}

void OsInputAppend(const OsInputRawMsg* raw) {
    QueueAppend(raw, (uint32_t)sizeof(*raw));
}

uint32_t OsInputTranslate(const OsInputRawMsg* raw, OsInputMsg* osMsg) {
    ASSERT(raw);
    ASSERT(osMsg);
    return Translate(*raw, osMsg) ? 1 : 0;
}

uint32_t OsInputRead(OsInputMsg* osMsg) {
    ASSERT(osMsg);
    OsInputRawMsg raw;
    // One call may consume several records: those that translate to nothing are passed over until
    // one gives a message or the queue runs out.
    while (QueueTake(&raw))
        if (Translate(raw, osMsg))
            return 1;
    return 0;
}

void OsInputCompact(void* window) {
    RawQueue& q = s_queue;
    q.m_phase ^= 1;
    uint32_t count = q.m_bytes.Count();
    // The mark of this phase was stored two calls ago. Say 60 unread bytes are queued before the
    // first call: it stores 60 in mark 1, the second call works with mark 0, and the third finds
    // the 60 again and drops those bytes. Records already taken go at once, whatever their age.
    uint32_t n = q.m_read > q.m_mark[q.m_phase] ? q.m_read : q.m_mark[q.m_phase];
    q.m_mark[q.m_phase] = count;
    if (n > count)
        n = count;
    // Payloads of records that nobody read go with them.
    for (uint32_t at = q.m_read; at + sizeof(OsInputRawMsg) <= n; at += sizeof(OsInputRawMsg)) {
        OsInputRawMsg raw;
        memcpy(&raw, q.m_bytes.Ptr() + at, sizeof(raw));
        MemFree(raw.data);
    }
    q.m_bytes.Move(0, n, count - n);
    q.m_bytes.Trim(count - n);
    q.m_read = SubClamped(q.m_read, n);
    q.m_mark[0] = SubClamped(q.m_mark[0], n);
    q.m_mark[1] = SubClamped(q.m_mark[1], n);
    if (q.m_close >= 0) {
        // The close record is being dropped unread, so its effect is carried out here; a close
        // request is not lost when nobody reads the queue.
        if ((uint32_t)q.m_close < n) {
            q.m_close = -1;
            DestroyWindow((HWND)window);
        } else {
            q.m_close -= (int32_t)n;
        }
    }
}

uint32_t OsInputPumpOne(uint32_t* quit) {
    MSG msg;
    // Looks without removing, since GetMessage would block the thread on an empty queue.
    bool waiting = s_ime.peekMessage ? s_ime.peekMessage() != 0 : PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != 0;
    if (!waiting)
        return 0;
    uint32_t eaten = 0;
    int32_t got = s_ime.getMessage ? s_ime.getMessage(&msg, &eaten) : GetMessageA(&msg, nullptr, 0, 0);
    // GetMessage returns 0 only for WM_QUIT, which is not dispatched.
    if (got == 0) {
        *quit = 1;
        return 1;
    }
    // An error or a message the hook has used up still counts as handled, so a caller that loops
    // until 0 goes on to the next one.
    if (got < 0 || eaten)
        return 1;
#if defined(_M_IX86) || defined(__i386__)
    // Window procedures of other modules may change the precision control.
    unsigned int precision = _control87(0, 0) & _MCW_PC;
#endif
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
#if defined(_M_IX86) || defined(__i386__)
    if ((_control87(0, 0) & _MCW_PC) != precision)
        _control87(precision, _MCW_PC);
#endif
    return 1;
}

uint32_t OsInputMouseCaptureBegin() {
    // A second Begin must not run on: it would save the centre as the position to return to and
    // lower the cursor's display count twice.
    if (s_state.relative)
        return 1;
    RECT clip;
    if (!GetCursorPos(&s_state.saved) || !GetClipCursor(&clip))
        return 0;
    // Without a clip set by the program this rectangle is the whole screen: 1920 by 1080 gives
    // 960,540.
    s_state.basis.x = (clip.left + clip.right) / 2;
    s_state.basis.y = (clip.top + clip.bottom) / 2;
    if (!SetCursorPos(s_state.basis.x, s_state.basis.y))
        return 0;
    ShowCursor(FALSE);
    // Set last, so a failure above leaves the capture off and the cursor visible.
    s_state.relative = true;
    return 1;
}

void OsInputMouseCaptureEnd() {
    // ShowCursor keeps a count, so each show here must match one hide in Begin; an End without a
    // capture does nothing.
    if (!s_state.relative)
        return;
    SetCursorPos(s_state.saved.x, s_state.saved.y);
    ShowCursor(TRUE);
    s_state.relative = false;
}

void OsInputSetImeHooks(const OsInputImeHooks* hooks) {
    // The table is copied, so the caller's structure need not outlive the call.
    s_ime = hooks ? *hooks : OsInputImeHooks{};
}
