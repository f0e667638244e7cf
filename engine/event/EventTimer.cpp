// Event timers: one priority queue per context, ordered by due time (context
// milliseconds, signed differences) and then by the order of adding.
#include "engine/event/EventPrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/PriQueue.h"

#include <new>

// The priority record (due time, order of adding) is the base, at offset 0.
struct EventTimerRec : CPriorityTimeSeq {
    EventHandler handler = nullptr;
    uint32_t     param = 0;
    uint32_t     start = 0;   // context time when added
};

struct EventTimers {
    TPriQueue<EventTimerRec> queue{0};
    uint32_t                 sequence = 0;
};

static void TimerFree(EventTimerRec* timer) {
    timer->~EventTimerRec();
    MemFree(timer);
}

EventTimers* EventTimersCreate() {
    return new (MEMALLOC(sizeof(EventTimers), 0)) EventTimers;
}

void EventTimersDestroy(EventTimers* timers) {
    while (timers->queue.Count())
        TimerFree(timers->queue.Pop());
    timers->~EventTimers();
    MemFree(timers);
}

void EventTimerAddTo(EventTimers* timers, uint32_t due, uint32_t start, EventHandler handler, uint32_t param) {
    EventTimerRec* timer = new (MEMALLOC(sizeof(EventTimerRec), 0)) EventTimerRec;
    timer->handler = handler;
    timer->param = param;
    timer->start = start;
    timer->m_time = due;
    timer->m_sequence = timers->sequence++;
    timers->queue.Add(timer);
}

void EventTimerRemoveFrom(EventTimers* timers, EventHandler handler, uint32_t param) {
    // The first in due order.
    EventTimerRec* found = nullptr;
    for (uint32_t i = 0; i < timers->queue.Count(); ++i) {
        EventTimerRec* timer = timers->queue[i];
        if (timer->handler == handler && timer->param == param &&
            (!found || CPriorityTimeSeq::Before(*timer, *found)))
            found = timer;
    }
    if (found)
        TimerFree(found);   // leaves the queue on destruction
}

void EventTimersRun(EventTimers* timers, uint32_t t) {
    while (EventTimerRec* timer = timers->queue.Top()) {
        if ((int32_t)(timer->m_time - t) > 0)
            break;
        EventTimerPayload payload{timer->param, (float)(uint32_t)(t - timer->start) / 1000.0f};
        EventHandler handler = timer->handler;
        TimerFree(timers->queue.Pop());
        ASSERT(handler);
        const EventMsg msg{0, EVENT_TIMER, sizeof(payload), nullptr, nullptr};
        handler(&msg, &payload);
    }
}

uint32_t EventTimerFirst(EventTimers* timers, uint32_t* due) {
    EventTimerRec* timer = timers->queue.Top();
    if (!timer)
        return 0;
    *due = timer->m_time;
    return 1;
}
