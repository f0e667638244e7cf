// Window input of the game thread: raw window messages in, translated input out.
//
// The render window's procedure hands every message to OsInputPostMsg, which
// keeps it as a raw record in one process-wide queue. While the game's event
// context runs, the game thread pumps its message queue (OsInputPumpOne) and
// reads the records back as OsInputMsg values (OsInputRead). Keys are named by
// their physical position: the scan code is read through the US layout, so a
// binding does not depend on the user's keyboard layout. Records that nobody
// reads live at most two compactions (OsInputCompact, once per presented
// frame).
//
// Everything here runs on the game thread, which owns the render window; no
// call takes a lock.
#pragma once
#include <cstdint>

// Key ids (0..KEYS-1). Ids 44-47, 58-64 and 107-111 are never produced.
enum : uint32_t {
    KEY_ALT           = 0,
    KEY_CTRL          = 1,
    KEY_SHIFT         = 2,
    KEY_CAPS_LOCK     = 5,
    KEY_ESCAPE        = 9,
    KEY_NUM_LOCK      = 11,
    KEY_PRINT_SCREEN  = 16,
    KEY_BACKSPACE     = 18,
    KEY_DELETE        = 19,
    KEY_ENTER         = 20,
    KEY_SPACE         = 21,
    KEY_TAB           = 22,
    KEY_END           = 23,
    KEY_HOME          = 24,
    KEY_INSERT        = 25,
    KEY_PAGE_DOWN     = 26,
    KEY_PAGE_UP       = 27,
    KEY_DOWN          = 28,
    KEY_LEFT          = 29,
    KEY_RIGHT         = 30,
    KEY_UP            = 31,
    KEY_F1            = 32,   // F1..F12 are 32..43
    KEY_F4            = 35,
    KEY_0             = 48,   // digits 48..57
    KEY_A             = 65,   // letters 65..90
    KEY_C             = 67,
    KEY_V             = 86,
    KEY_X             = 88,
    KEY_PAD_ADD       = 91,
    KEY_PAD_DECIMAL   = 92,
    KEY_PAD_DIVIDE    = 93,
    KEY_PAD_MULTIPLY  = 94,
    KEY_PAD_0         = 95,   // keypad digits 95..104
    KEY_PAD_ENTER     = 105,
    KEY_PAD_SUBTRACT  = 106,
    KEY_RIGHT_ALT     = 114,
    KEY_RIGHT_CTRL    = 115,
    KEY_UNKNOWN       = 116,  // any key without a row
    KEYS              = 117,
};

// Types of OsInputMsg.
enum : uint32_t {
    OS_INPUT_CHAR             = 0,
    OS_INPUT_DEVICE_CHANGE    = 1,
    OS_INPUT_APP0             = 2,
    OS_INPUT_APP1             = 3,
    OS_INPUT_IME_CANDIDATE_OPEN   = 4,
    OS_INPUT_IME_CANDIDATE_CHANGE = 5,
    OS_INPUT_IME_CANDIDATE_CLOSE  = 6,
    OS_INPUT_IME_CHAR         = 7,
    OS_INPUT_IME_STATUS       = 8,
    OS_INPUT_IME_READING      = 9,
    OS_INPUT_IME_READING_CLOSE = 10,
    OS_INPUT_IME_RESERVED_11  = 11,
    OS_INPUT_IME_COMPOSITION  = 12,
    OS_INPUT_KEY_DOWN         = 13,
    OS_INPUT_KEY_UP           = 14,
    OS_INPUT_FOCUS_LOST       = 15,
    OS_INPUT_BUTTON_DOWN      = 16,
    OS_INPUT_MOUSE_LEAVE      = 17,
    OS_INPUT_MOUSE_MOVE       = 18,
    OS_INPUT_BUTTON_UP        = 19,
    OS_INPUT_CAPTURE_LOST     = 20,
    OS_INPUT_MOUSE_WHEEL      = 21,
    OS_INPUT_WINDOW_MOVE      = 22,
    OS_INPUT_ACTIVATE_APP     = 23,
    OS_INPUT_ACTIVATE         = 24,
    OS_INPUT_FOCUS_GAINED     = 25,
    OS_INPUT_SIZE             = 26,
    OS_INPUT_TIMER            = 27,
    OS_INPUT_TYPES            = 28,
};

// Private window messages of the device and input-method layers.
enum : uint32_t {
    OS_MSG_APP0            = 0x8000,
    OS_MSG_APP1            = 0x8001,
    OS_MSG_IME_READING     = 0x8002,
    OS_MSG_IME_CHAR        = 0x8003,
    OS_MSG_IME_FIRST_PRIVATE = 0x8004,
    OS_MSG_IME_LAST_PRIVATE  = 0x800A,
};

// Mouse buttons: 0 left, 1 middle, 2 right, 3 X1, 4 X2.
enum : uint32_t { OS_BUTTONS = 5 };

struct OsInputMsg {
    uint32_t type;
    int32_t  value1;
    int32_t  value2;
    uint32_t value3;
    uint32_t value4;
    void*    data;     // payload of the input-method types 4, 5, 9 and 12; else null
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(OsInputMsg) == 24, "OsInputMsg is 24 bytes");
#endif

// One window message as queued. `data` belongs to the input-method layer.
struct OsInputRawMsg {
    void*     window;
    uint32_t  message;
    uintptr_t wParam;
    intptr_t  lParam;
    void*     data;
};

// Queues the message (always) and returns the input-method layer's verdict:
// non-zero when the message must not reach the default window procedure.
uint32_t OsInputPostMsg(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues a record built by the input-method layer.
void     OsInputAppend(const OsInputRawMsg* raw);
// Handles one waiting window message of the calling thread: 0 when none was
// waiting, else 1; *quit is set to 1 when the message was WM_QUIT.
uint32_t OsInputPumpOne(uint32_t* quit);
// Translates one window message without queueing it (the dialog windows):
// 1 and *osMsg filled, or 0 when it translates to nothing. WM_CLOSE destroys
// the window.
uint32_t OsInputTranslate(const OsInputRawMsg* raw, OsInputMsg* osMsg);
// Next translated message: 1 and *osMsg filled, or 0 when the queue is
// exhausted. Records that translate to nothing are skipped.
uint32_t OsInputRead(OsInputMsg* osMsg);
// Once per presented frame: drops records older than two compactions. A close
// request among them destroys `window`.
void     OsInputCompact(void* window);

// The character key `key` produces in the user's current layout; 0 for a key
// without a row.
uint32_t OsInputKeyGetChar(uint32_t key);

// Relative mouse capture: the cursor is hidden and kept at the centre of its
// clip rectangle; moves report offsets from there. Begin returns 1/0.
uint32_t OsInputMouseCaptureBegin();
void     OsInputMouseCaptureEnd();

// Live key state. Only Alt, Ctrl, Shift, Space and Right are accepted here,
// only Shift by OsInputIsShiftDown and only Caps Lock by OsInputIsCapsLockOn;
// any other key fails an assertion.
uint32_t OsInputIsKeyDownAsync(uint32_t key);
uint32_t OsInputIsShiftDown(uint32_t key);
uint32_t OsInputIsCapsLockOn(uint32_t key);

// The input-method layer's part in the road above. Unset entries mean "no
// input method": nothing is filtered, the IME messages translate to nothing
// and the pump uses the plain message functions.
struct OsInputImeHooks {
    // Sees every window message before it is queued; non-zero keeps it from
    // the default window procedure. May attach a payload (raw->data).
    uint32_t (*filterMessage)(OsInputRawMsg* raw);
    // WM_INPUTLANGCHANGE, the composition messages, WM_IME_SETCONTEXT,
    // WM_IME_NOTIFY and OS_MSG_IME_READING: 1 when *osMsg was produced.
    uint32_t (*translateMessage)(const OsInputRawMsg* raw, OsInputMsg* osMsg);
    // OS_MSG_IME_FIRST_PRIVATE..OS_MSG_IME_LAST_PRIVATE: 1 when produced.
    uint32_t (*translatePrivateMessage)(const OsInputRawMsg* raw, OsInputMsg* osMsg);
    // Message functions of the pump (the text-services pump when active).
    // peekMessage: non-zero when a message waits (it stays queued).
    uint32_t (*peekMessage)();
    // getMessage fills the MSG at `msg`; returns the GetMessage result and
    // sets *eaten when the message must not be dispatched.
    int32_t  (*getMessage)(void* msg, uint32_t* eaten);
    // WM_SETFOCUS and WM_KILLFOCUS of the window, when they are translated.
    void     (*onSetFocus)(void* window);
    void     (*onKillFocus)(void* window);
};
// Installs the input-method hooks (null: none). Game thread.
void OsInputSetImeHooks(const OsInputImeHooks* hooks);

// 1 while the key is held: 0 Alt, 1 Ctrl, 2 Shift (any other key fails an
// assertion).
uint32_t OsIsKeyDown(uint32_t key);
// Test hook: while keysDown is not -1, OsIsKeyDown answers from its bits
// (bit n for key n) instead of the keyboard.
void     OsSetKeyDownOverride(int32_t keysDown);
