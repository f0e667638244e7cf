// Event contexts: the unit of execution of the program.
//
// An event context is a property context plus an event queue, a table of
// handlers, timers and a wake-up time. Every context waits in one run queue
// ordered by wake time; the event worker (the platform layer's only idle
// procedure, registered while any context exists) runs the due ones. The
// interactive context (the game's) binds itself to the first worker that runs
// it, pumps the window messages there and is paced to the frame rate. A
// context ends only from its own run, after its handlers saw EVENT_QUIT; the
// end of the last one signals the platform layer's shutdown.
//
// Any thread may post, signal or request shutdown; handlers, timers and runs
// happen only on the worker running the context. Misuse fails assertions.
#pragma once
#include <cstdint>

// Every event id once, in id order: its enumerator, its number and its
// payload bytes (-1 for a variable size). The enum, the name table and the
// size table all come from this list. EVENT_SIGNAL is for queues and record
// files only, EVENT_WAKE for record files only.
#define EVENT_ID_LIST(X) \
    X(EVENT_ACTIVATE, 0, 4)              \
    X(EVENT_TICK, 1, 4)                  \
    X(EVENT_RENDER, 2, 4)                \
    X(EVENT_CHAR, 3, 12)                 \
    X(EVENT_CREATE, 4, -1)               \
    X(EVENT_MOUSE_CAPTURE, 5, 4)         \
    X(EVENT_QUIT, 6, 0)                  \
    X(EVENT_PLAYBACK_DIVERGED, 7, 16)    \
    X(EVENT_APP0, 8, 0)                  \
    X(EVENT_APP1, 9, 0)                  \
    X(EVENT_RESERVED_10, 10, 4)          \
    X(EVENT_RESERVED_11, 11, 4)          \
    X(EVENT_RESERVED_12, 12, 28)         \
    X(EVENT_RESERVED_13, 13, 8)          \
    X(EVENT_RESERVED_14, 14, 8)          \
    X(EVENT_IME_0, 15, -1)               \
    X(EVENT_IME_1, 16, 0)                \
    X(EVENT_IME_2, 17, -1)               \
    X(EVENT_IME_3, 18, 12)               \
    X(EVENT_IME_4, 19, 12)               \
    X(EVENT_IME_5, 20, -1)               \
    X(EVENT_IME_6, 21, 0)                \
    X(EVENT_IME_7, 22, 12)               \
    X(EVENT_IME_8, 23, -1)               \
    X(EVENT_RESERVED_24, 24, 4)          \
    X(EVENT_KEY_DOWN, 25, 12)            \
    X(EVENT_KEY_UP, 26, 12)              \
    X(EVENT_FOCUS_LOST, 27, 0)           \
    X(EVENT_MOUSE_MOVE_RELATIVE, 28, 24) \
    X(EVENT_MOUSE_DOWN, 29, 24)          \
    X(EVENT_MOUSE_LEAVE, 30, 0)          \
    X(EVENT_MOUSE_MOVE, 31, 24)          \
    X(EVENT_MOUSE_UP, 32, 24)            \
    X(EVENT_MOUSE_WHEEL, 33, 24)         \
    X(EVENT_WINDOW_MOVE, 34, 8)          \
    X(EVENT_POSTED, 35, -1)              \
    X(EVENT_FOCUS_GAINED, 36, 0)         \
    X(EVENT_SIZE, 37, 8)                 \
    X(EVENT_STARTED, 38, 0)              \
    X(EVENT_TIMER, 39, 8)                \
    X(EVENT_SIGNAL, 40, 4)               \
    X(EVENT_WAKE, 41, 8)

enum EventId : uint32_t {
#define EVENT_ID_ENUM(name, id, bytes) name = id,
    EVENT_ID_LIST(EVENT_ID_ENUM)
#undef EVENT_ID_ENUM
    EVENTS    = 40,   // ids below can have handlers (except EVENT_TIMER)
    EVENT_IDS = 42,
};

// Payload bytes by id; -1 for a variable size.
extern const int32_t s_sizeof[EVENT_IDS];
// The id's enumerator as text ("EVENT_TICK"); "?" beyond the list.
const char* EventGetName(uint32_t id);
// Whether bytes is a payload the id may carry: its fixed size, any size for a
// variable one; false for an id beyond the list. Input events are checked
// with it when appended, and record files' events when played back.
bool EventPayloadFits(uint32_t id, uint32_t bytes);

enum : uint32_t {
    EVENT_MSG_FLAG_PLAYBACK = 1,   // the event comes from the playback stream
    EVENT_MSG_FLAG_SOURCE   = 2,   // the event originates in the running program
};

// What the render handlers return through EventMsg::result; reset before each
// EVENT_RENDER. maxWait is the longest the context may sleep (ms).
struct EventWakeRecord {
    uint32_t value0;
    uint32_t value1;
    uint32_t maxWait;
};

struct EventMsg {
    uint32_t         flags;    // EVENT_MSG_FLAG_*
    uint32_t         id;
    uint32_t         bytes;    // payload bytes
    uint32_t*        stop;     // set *stop = 1 to end the dispatch; null for timers
    EventWakeRecord* result;   // EVENT_RENDER only, else null
};

typedef void (*EventHandler)(const EventMsg* msg, const void* payload);

struct EventContext;

// Payloads built by the event system.
struct EventCreatePayload {     // followed by dataBytes of creation data
    uint64_t systemTime;        // 100-ns units since 1601
    uint32_t timeMs;            // millisecond clock at creation
    uint32_t dataBytes;
};
static_assert(sizeof(EventCreatePayload) == 16, "create payload head");

struct EventPostedPayload {     // followed by bytes of posted data
    uint32_t msgId;
    uint32_t key;
    uint32_t bytes;
};
static_assert(sizeof(EventPostedPayload) == 12, "posted payload head");

struct EventDivergedPayload {   // recorded wake values, then the live ones
    uint32_t recorded[2];
    uint32_t live[2];
};
static_assert(sizeof(EventDivergedPayload) == 16, "diverged payload");

struct EventTimerPayload {
    uint32_t param;
    float    elapsedSeconds;    // since the timer was added
};
static_assert(sizeof(EventTimerPayload) == 8, "timer payload");

// --- Contexts -------------------------------------------------------------

// Creates the interactive context on a thread without a property context.
// createHandler receives EVENT_CREATE with the creation data (less than 64 KiB).
// The record file name (may be null) is kept for the recorder. Returns the
// context, or null when the program is already shutting down (the context
// then ends before it ever runs).
EventContext* EventContextCreate(EventHandler createHandler, uint32_t dataBytes, const void* data,
                                 const wchar_t* recordFileName);
// Creates an interactive context that replays a record file written by a
// context given a record file name: the file's events are handled as if they
// happened, without waiting for their recorded time, and the context ends when
// they run out. A file that cannot be opened, lacks the header or comes from
// another build is fatal. When a render handler sets other wake values than
// the recorded ones, EVENT_PLAYBACK_DIVERGED {recorded value0, value1, live
// value0, value1} is dispatched. Returns null when shutting down already.
EventContext* EventContextCreatePlayback(EventHandler createHandler, const wchar_t* recordFilename);
// Creates a non-interactive context (a background simulation) the same way;
// any thread.
EventContext* EventContextCreateBackground(EventHandler createHandler, uint32_t dataBytes, const void* data);

// Secret input (a password being typed): while more begins than ends have
// been made, keyboard, character and input-method events are handled but
// never written to a record file. Game thread.
void          EventRecordSecretBegin();
void          EventRecordSecretEnd();

// The calling thread's context; null (and a failed assertion) without one.
EventContext* EventContextGetActive();
bool          EventIsPlayback();
void          EventSetMapId(uint32_t mapId);

// EVENT_POSTED {msgId, key, bytes, data} to the context: 1 queued, 0 refused
// (the context is quitting, or the payload does not fit in 64 KiB). Any thread.
uint32_t EventPost(EventContext* context, uint32_t key, uint32_t msgId, const void* data, uint32_t bytes);
// Queues EVENT_QUIT in the active context and makes it due.
void     EventPostQuit();
// Signal `number`: on a live context EVENT_SIGNAL is queued. Any thread.
void     EventSignal(EventContext* context, uint32_t number);
// Decodes the whole records of record-file bytes into the context's playback
// stream; *bytes becomes the bytes used (an invalid id ends decoding there).
// 1 when any record was decoded. Any thread.
uint32_t EventStreamAppend(EventContext* context, const void* streamData, uint32_t* streamBytes);

// Handlers of the active context; higher priorities run first, equal ones in
// the order they were set. Removal takes the first handler with the procedure.
void EventSetHandler(uint32_t id, EventHandler handler, int32_t priority);
void EventRemoveHandler(uint32_t id, EventHandler handler);

// Frame cap of the interactive context; 0 runs it back to back.
void EventSetMaxFps(uint32_t fps);

// Ends the program: every context runs its quit handling once and ends; with
// no context alive the platform layer's shutdown is signalled at once. Any
// thread; ignored from a playback context.
void EventShutdown();

// A procedure called once when the interactive context is destroyed.
typedef void (*EventShutdownCallback)();
void EventSetShutdownCallback(EventShutdownCallback callback);

// Timers of the active context: the handler gets EVENT_TIMER with
// EventTimerPayload once the context time reaches now + seconds.
void EventTimerAdd(float seconds, EventHandler handler, uint32_t param);
void EventTimerRemove(EventHandler handler, uint32_t param);

// The idle procedure of the platform layer (registered by the first context).
uint32_t EventWorker(uint32_t now, uint32_t workerNumber);

// --- Input state (game thread) --------------------------------------------

enum : uint32_t {
    EVENT_MODIFIER_ALT   = 1,
    EVENT_MODIFIER_CTRL  = 2,
    EVENT_MODIFIER_SHIFT = 4,
};
enum : uint32_t { BUTTONS = 5 };   // also "no button" in mouse move payloads

// Key, character, mouse and size payloads (all fields 32-bit).
struct EventKeyPayload {
    uint32_t key;        // key id, or the character for EVENT_CHAR
    uint32_t repeat;
    uint32_t modifiers;
};
struct EventMousePayload {
    uint32_t button;     // or the wheel delta for EVENT_MOUSE_WHEEL
    uint32_t doubleClick;
    float    x;          // 0..1 from the left
    float    y;          // 0..1 from the bottom
    uint32_t buttons;    // held buttons after the change
    uint32_t modifiers;
};
static_assert(sizeof(EventKeyPayload) == 12, "key payload");
static_assert(sizeof(EventMousePayload) == 24, "mouse payload");

// State derived from the events as they are dispatched (so playback sees the
// same): keys, buttons, pointer position and client size.
uint32_t EventIsButtonDown(uint32_t button);
uint32_t EventIsKeyDown(uint32_t key);
uint32_t EventIsKeyToggled(uint32_t key);
void     EventGetClientSize(uint32_t* width, uint32_t* height);
void     EventGetPointer(float* x, float* y);
// Starts relative mouse capture while `button` is held.
void     EventMouseCaptureBegin(uint32_t button);
// The two values of the last EVENT_IME_4, and their setter for the input-method interface.
void     EventGetImeStatus(uint32_t* value0, uint32_t* value1);
void     EventSetImeStatus(uint32_t value0, uint32_t value1);
