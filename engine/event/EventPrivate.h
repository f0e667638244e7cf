// What the files of the event system share.
#pragma once
#include "engine/event/Event.h"
#include "engine/event/EventQueue.h"
#include "base/rtl/List.h"

// Window input (game thread): pumps the thread's window messages and appends
// the events of every translated input message to `queue`; after WM_QUIT,
// EVENT_QUIT.
void EventPumpOsInput(EventQueue* queue);
// The input-state tracker: sees every event before its handlers.
void EventInputTrack(uint32_t id, uint32_t bytes, const void* payload);
// Forgets all input state (the last context ended).
void EventInputReset();
// Relative capture while `button` is held; EVENT_MOUSE_CAPTURE 0 goes to `queue`.
void EventInputCaptureBegin(EventQueue* queue, uint32_t button);

// --- Timers of one context (its worker only) ---------------------------------

struct EventTimerRec;
struct EventTimers;
// The timer queue of a context; created with the context, cleared at its end.
EventTimers* EventTimersCreate();
void EventTimersDestroy(EventTimers* timers);
// A timer due at context time `due`, started at context time `start`.
void EventTimerAddTo(EventTimers* timers, uint32_t due, uint32_t start, EventHandler handler, uint32_t param);
// Removes the first timer with this handler and parameter; nothing when none.
void EventTimerRemoveFrom(EventTimers* timers, EventHandler handler, uint32_t param);
// Runs every timer due at context time t (also those added meanwhile).
void EventTimersRun(EventTimers* timers, uint32_t t);
// 0 without timers, else 1 and the first due time.
uint32_t EventTimerFirst(EventTimers* timers, uint32_t* due);

// Test seam: the millisecond clock that contexts run by (their ticks, timers
// and wake times) in place of the platform's; nullptr gives it back. Set it
// only while no context exists.
void EventSetClockForTest(uint32_t (*clock)());

// The interactive context this thread is running: its crash-report text
// ("Game Context"); 0 when the thread runs none.
uint32_t EventRunningContextDescribe(char* text, uint32_t chars);

// --- Record files (EventRecord.cpp) ---------------------------------------------

constexpr uint32_t EVENT_RECORD_MAGIC = 0x65767472;   // "rtve"
constexpr uint32_t EVENT_RECORD_LIMIT = 0x500000;     // bytes a recording may hold

struct EventRecBlock;
// The records of one context, in memory until the context ends.
struct EventRecWriter {
    EventRecWriter();
    ~EventRecWriter();
    EventRecWriter(const EventRecWriter&) = delete;
    EventRecWriter& operator=(const EventRecWriter&) = delete;

    uint32_t             flags;
    uint32_t             written;   // bytes of records held
    uint32_t             limit;     // 0: not recording
    TList<EventRecBlock> blocks;
};
// 1 written, 0 when the record would pass the limit (nothing written).
uint32_t EventRecWrite(EventRecWriter* writer, uint32_t id, uint32_t bytes, const void* payload, bool source);
// Writes the header and every record to the file (ANSI name); a failed open
// is logged and writes nothing.
void     EventRecSave(EventRecWriter* writer, const wchar_t* filename);
// Drops every record.
void     EventRecFree(EventRecWriter* writer);
// The payload of the record at *ptr, *ptr moved past it; null (and *ptr
// unchanged) when the bytes left hold no whole record or its id is invalid
// (logged).
const void* EventRecParse(const uint8_t** ptr, const uint8_t* term, uint32_t* id, uint32_t* bytes, bool* source);
// 1 when the 8-byte header at *ptr has the magic (its build id returned);
// moves *ptr past it. 0 for fewer than 8 bytes.
uint32_t EventRecCheckHeader(const uint8_t** ptr, const uint8_t* term, uint32_t* buildId);

// The playback reader of a playback context: it owns the file's content.
struct EventPlayback;
EventPlayback* EventPlaybackCreate(const wchar_t* fileName);
// Opens and checks the file (failures are fatal) and lets the context run
// without waiting for recorded time.
void     EventPlaybackAttach(EventPlayback* reader, EventContext* context);
// Hands the unread bytes to the context's stream queue; 1 when any were used.
uint32_t EventPlaybackRefill(EventPlayback* reader);
void     EventPlaybackDestroy(EventPlayback* reader);

enum : uint32_t { EVENT_CONTEXT_PLAYBACK_FAST = 0x1000 };
void     EventContextSetFlags(EventContext* context, uint32_t flags);
// The context's event queue (input and posts wait there).
EventQueue* EventContextQueue(EventContext* context);
