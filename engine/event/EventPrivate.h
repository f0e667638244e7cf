// What the files of the event system share.
#pragma once
#include "engine/event/Event.h"
#include "engine/event/EventQueue.h"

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

// The interactive context this thread is running: its crash-report text
// ("Game Context"); 0 when the thread runs none.
uint32_t EventRunningContextDescribe(char* text, uint32_t chars);
