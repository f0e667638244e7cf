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
