// Event contexts: creation and destruction, the run queue, the event worker,
// one run of a context, dispatch to handlers, posts, signals and shutdown.
//
// Run-queue order: the smallest wake time first (signed 32-bit differences),
// then the smaller sequence number. Every (re-)positioning takes a fresh
// sequence number except EventPostQuit and EventShutdown, so an entry added
// after a run goes behind entries with the same wake time.
#include "engine/event/EventPrivate.h"

#include "base/os/CritSect.h"
#include "base/os/Err.h"
#include "base/os/Exe.h"
#include "base/os/Mem.h"
#include "base/os/ExeClock.h"
#include "base/rtl/Array.h"
#include "base/rtl/List.h"
#include "base/rtl/Log.h"
#include "base/rtl/PriQueue.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>

// Each use of the list picks one column: here the payload size, below the number and the name. The
// tables are indexed by id, which works because the two static asserts prove that row i carries id
// i.
#define EVENT_ID_SIZE(name, id, bytes) bytes,
const int32_t s_sizeof[EVENT_IDS] = {EVENT_ID_LIST(EVENT_ID_SIZE)};
#undef EVENT_ID_SIZE

namespace {

#define EVENT_ID_NUMBER(name, id, bytes) id,
constexpr uint32_t s_eventNumbers[] = {EVENT_ID_LIST(EVENT_ID_NUMBER)};
#undef EVENT_ID_NUMBER
#define EVENT_ID_NAME(name, id, bytes) #name,
const char* const s_eventNames[] = {EVENT_ID_LIST(EVENT_ID_NAME)};
#undef EVENT_ID_NAME

// The list is indexed by id: every id once, in order, none missing.
constexpr bool ListedInIdOrder() {
    for (uint32_t i = 0; i < sizeof(s_eventNumbers) / sizeof(s_eventNumbers[0]); ++i)
        if (s_eventNumbers[i] != i)
            return false;
    return true;
}
// A missing row fails the count and a swapped or repeated one fails the order check, so a bad edit
// of the list stops the build instead of shifting names and sizes against their ids.
static_assert(sizeof(s_eventNumbers) / sizeof(s_eventNumbers[0]) == EVENT_IDS, "one row an event id");
static_assert(ListedInIdOrder(), "event ids listed in order without gaps");

}  // namespace

const char* EventGetName(uint32_t id) {
    return id < EVENT_IDS ? s_eventNames[id] : "?";
}

// EVENT_TICK takes exactly 4 bytes, EVENT_POSTED takes any number, and id 42 is refused before the
// table is read. The sign test must come before the cast, since -1 as unsigned would be compared
// as 0xFFFFFFFF.
bool EventPayloadFits(uint32_t id, uint32_t bytes) {
    return id < EVENT_IDS && (s_sizeof[id] < 0 || (uint32_t)s_sizeof[id] == bytes);
}

namespace {

constexpr uint32_t MAX_ELAPSED_MS = 600000;
constexpr uint32_t MAX_WAIT_MS = 600000;
// The wait the worker starts from; it survives when the run queue is empty and nothing else sets a
// deadline.
constexpr uint32_t NO_LIMIT = 0xFFFFFFFFu;
constexpr uint32_t RECORD_NAME_CHARS = 260;

// INTERACTIVE, PLAYBACK and END_WITH_STREAM are chosen at creation. HandleEvent sets CREATED and
// QUITTING and does not clear them again, while it rewrites FROM_STREAM and SOURCE_EVENT for every
// event it passes to Dispatch.
enum : uint32_t {
    CONTEXT_INTERACTIVE     = 0x1,
    CONTEXT_PLAYBACK        = 0x4,
    CONTEXT_END_WITH_STREAM = 0x10,
    CONTEXT_CREATED         = 0x40,
    CONTEXT_QUITTING        = 0x80,
    CONTEXT_FROM_STREAM     = 0x100,
    CONTEXT_SOURCE_EVENT    = 0x200,
    CONTEXT_PLAYBACK_FAST   = 0x1000,
};

enum : uint32_t { HANDLER_NODE = 0, CURSOR_NODE = 1 };

// A context's place in the run queue; the priority record is its base at offset 0.
struct EventRunEntry : CPriorityTimeSeq {
    EventContext* owner = nullptr;
};

// Handlers and dispatch positions share one list. A handler node is allocated by EventSetHandler
// and freed on removal or with the context; a cursor node lives on the stack of a running Dispatch
// and must never be freed. Code walking the list has to test the marker before it uses proc or
// priority.
struct EventHandlerNode {
    uint32_t                marker;   // HANDLER_NODE, or CURSOR_NODE for a dispatch in progress
    EventHandler            proc;
    int32_t                 priority;
    TLink<EventHandlerNode> link;
};

}  // namespace

// Holds what one context needs between runs. Live events arrive in queue and replayed ones in
// stream. The handlers, timers and times belong to the worker that is running the context, whereas
// the run entry is guarded by the events lock and the signal bits by the context's own lock.
struct EventContext {
    uint32_t                flags = 0;
    PropContext*            property = nullptr;
    TList<EventHandlerNode> handlers[EVENTS];
    EventQueue              queue;
    EventQueue              stream;
    EventTimers*            timers = EventTimersCreate();
    EventRunEntry           run;            // run-queue entry: wake time, sequence (events lock)
    EventWakeRecord         wakeRecord{0, 0, MAX_WAIT_MS};
    // The clock at the last run, from which the next elapsed time is taken. Wake times are
    // computed on this scale.
    uint32_t                now = 0;
    uint32_t                begin = 0;
    // The time the timers run by. It moves with the ticks handled, not with the clock directly, so
    // a replayed tick moves it by the recorded amount. Its value must not be mixed with now; only
    // differences carry over.
    uint32_t                contextTime = 0;
    uint32_t                timeBase = 0;
    uint64_t                lastFrameUs = 0;
    uint32_t                mapId = 0;
    CCritSect               lock;           // guards the signal bits
    CBitArray               signals;
    // The signal number a replay is held up at; 0 means it is not waiting.
    uint32_t                waitBit = 0;
    // 0 until the first worker takes the interactive context, which is why EventWorker insists on
    // a nonzero thread id.
    uint32_t                boundWorker = 0;
    bool                    clockSet = false;   // the context clock has its real time
    EventPlayback*          reader = nullptr;
    EventRecWriter          writer;
    wchar_t                 recordFile[RECORD_NAME_CHARS] = {};   // empty: not recording

    EventContext() {
        // The lists are intrusive, so each must know where the link sits in a node before anything
        // is linked.
        for (TList<EventHandlerNode>& list : handlers)
            list.SetLinkOffset(LIST_OFFSET(EventHandlerNode, link));
        CritSectInit(&lock);
    }
    ~EventContext() {
        EventPlaybackDestroy(reader);
        EventTimersDestroy(timers);
        CritSectDestroy(&lock);
    }
};

namespace {

// Process state under the events lock.
struct EventsState {
    CCritSect           lock;
    // Counts contexts from SlotCreate to the end of SlotDestroy. It can exceed the length of the
    // run queue, because a context is out of the queue while it runs.
    uint32_t            contextCount = 0;
    TPriQueue<EventRunEntry> runQueue{0};
    bool                     quitting = false;

    EventsState() { CritSectInit(&lock); }
    EventContext* Top() const {
        EventRunEntry* entry = runQueue.Top();
        return entry ? entry->owner : nullptr;
    }
};

EventsState&                  s_events = *new EventsState;   // lives past every static destructor
std::atomic<uint32_t>         s_sequence{1};
std::atomic<uint32_t>         s_maxFps{0};
std::atomic<uint64_t>         s_framePeriodUs{0};
std::atomic<EventShutdownCallback> s_shutdownCallback{nullptr};
thread_local EventContext*    s_running = nullptr;   // the context this thread runs, for crash reports

uint32_t NextSequence() {
    return s_sequence.fetch_add(1);
}

// The millisecond clock contexts run by: the platform's, or a test's.
std::atomic<uint32_t (*)()> s_clockForTest{nullptr};

// The pointer is loaded once, so the test and the call use the same value even if the clock is
// changed meanwhile.
uint32_t ClockMs() {
    uint32_t (*clock)() = s_clockForTest.load();
    return clock ? clock() : TimeGetRealMs();
}

// A steady clock is unaffected by changes of the system time, so setting the clock cannot stall or
// rush the frame pacing.
uint64_t NowUs() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Events lock held.
void RunQueueRemove(EventContext* c) {
    s_events.runQueue.Remove(&c->run);
}

// Removing first lets the same call serve a new entry and one already queued whose key has
// changed.
void RunQueueAdd(EventContext* c) {
    s_events.runQueue.Remove(&c->run);
    s_events.runQueue.Add(&c->run);
}

// Makes a queued context due at `when` unless it is due earlier already.
void MakeDueLocked(EventContext* c, uint32_t when) {
    if (!c->run.IsLinked() || (int32_t)(when - c->run.m_time) > 0)
        return;
    c->run.m_time = when;
    c->run.m_sequence = NextSequence();
    RunQueueAdd(c);
}

void MakeDue(EventContext* c) {
    CCritSectHold hold(&s_events.lock);
    MakeDueLocked(c, ClockMs());
}

// Every context due now, without new sequence numbers. Events lock held.
void AllDueLocked() {
    uint32_t now = ClockMs();
    TArray<EventContext*> all;
    // The queue is emptied before anything is put back; adding inside this loop would make Top
    // return the same entries without end. With equal wake times the old sequence numbers then
    // decide the order.
    while (EventContext* c = s_events.Top()) {
        RunQueueRemove(c);
        all.Add(c);
    }
    for (EventContext* c : all) {
        c->run.m_time = now;
        s_events.runQueue.Add(&c->run);
    }
}

// The thread runs no property context of its own.
bool PropIsDefault() {
    return !PropContextGet();
}

// Null when the thread has no property context, so callers that may run outside a context can test
// the result.
EventContext* ActiveContext() {
    return PropContextGet() ? (EventContext*)PropGetValue(PROP_SLOT_EVENT) : nullptr;
}

// --- Dispatch ---------------------------------------------------------------

void Dispatch(EventContext* c, uint32_t msgFlags, uint32_t id, uint32_t bytes, const void* payload,
              EventWakeRecord* result) {
    ASSERT(id < sizeof(c->handlers) / sizeof(c->handlers[0]));
    TList<EventHandlerNode>& list = c->handlers[id];
    if (list.IsEmpty())
        return;
    // The cursor marks the place in the list, so handlers may add or remove handlers, themselves
    // included, while the event is being dispatched. It starts ahead of the first handler.
    EventHandlerNode cursor{CURSOR_NODE, nullptr, 0, {}};
    list.Link(&cursor, LIST_LINK_AFTER, nullptr);
    uint32_t stop = 0;
    while (EventHandlerNode* next = list.Next(&cursor)) {
        if (next->marker == CURSOR_NODE)
            break;   // an outer dispatch of this id goes on from there
        // The cursor moves past the handler before the call. The handler may then remove and free
        // its own node, and next must not be touched after the call.
        list.Link(&cursor, LIST_LINK_AFTER, next);
        EventMsg msg{msgFlags, id, bytes, &stop, result};
        next->proc(&msg, payload);
        if (stop)
            break;
    }
    // The cursor is a local variable, so every way out of the loop has to pass here; a node left
    // linked would point into a dead stack frame.
    list.Unlink(&cursor);
}

// Open begins of secret input (game thread).
uint32_t s_secretInput;

// The range test relies on the input-method ids being consecutive, 15 to 23 in the list.
bool IsTextInput(uint32_t id) {
    return id == EVENT_CHAR || id == EVENT_KEY_DOWN || id == EVENT_KEY_UP || (id >= EVENT_IME_0 && id <= EVENT_IME_8);
}

// A failed write (the limit) ends the recording: nothing will be saved.
void Record(EventContext* c, bool source, uint32_t id, uint32_t bytes, const void* payload) {
    // An empty file name means no recording. Secret input is tested when the event is handled, not
    // when it was queued, and HandleEvent calls this before the handlers, so a begin made by a
    // handler takes effect from the next event.
    if (!c->recordFile[0] || (s_secretInput && IsTextInput(id)))
        return;
    if (!EventRecWrite(&c->writer, id, bytes, payload, source)) {
        LogMsg(2, "Event: the record passed %u bytes; recording stopped", c->writer.limit);
        EventRecFree(&c->writer);
        // Clearing the name turns later calls into no-ops and makes ContextRun skip the save at
        // quit.
        c->recordFile[0] = 0;
    }
}

// The wake values the render handlers set are compared with a recorded pair.
void CompareWake(EventContext* c, bool fromStream, uint32_t bytes, const void* payload) {
    EventDivergedPayload diverged;
    if (bytes < sizeof(diverged.recorded))
        return;
    memcpy(diverged.recorded, payload, sizeof(diverged.recorded));
    diverged.live[0] = c->wakeRecord.value0;
    diverged.live[1] = c->wakeRecord.value1;
    if (diverged.recorded[0] == diverged.live[0] && diverged.recorded[1] == diverged.live[1])
        return;
    // Goes straight to the handlers, past HandleEvent, so the report itself is neither tracked as
    // input nor recorded.
    Dispatch(c, fromStream ? (uint32_t)EVENT_MSG_FLAG_PLAYBACK : 0u, EVENT_PLAYBACK_DIVERGED,
             sizeof(diverged), &diverged, nullptr);
}

// Writes the pair directly instead of through HandleEvent, which would compare the values with
// themselves.
void RecordWake(EventContext* c, bool source) {
    uint32_t values[2] = {c->wakeRecord.value0, c->wakeRecord.value1};
    Record(c, source, EVENT_WAKE, sizeof(values), values);
}

// One event through the tracker, the special ids, the record and the handlers.
void HandleEvent(EventContext* c, bool fromStream, bool source, uint32_t id, uint32_t bytes, const void* payload) {
    // The tracker comes first, so a handler that asks for keys, buttons or the pointer sees the
    // state after this event.
    EventInputTrack(id, bytes, payload);
    EventWakeRecord* result = nullptr;
    switch (id) {
        case EVENT_TICK: {
            uint32_t elapsed = 0;
            if (bytes >= 4)
                memcpy(&elapsed, payload, 4);
            // A record file may tick before its creation: the clock has no
            // real time to advance yet.
            if (c->clockSet)
                c->contextTime = TimeAdvance(elapsed);
            break;
        }
        case EVENT_RENDER:
            // Timers run here, before the render handlers, and are not recorded: a replayed render
            // runs them again against the replayed context time. The wake values are reset
            // afterwards, so what the record holds at the end comes from this render.
            EventTimersRun(c->timers, c->contextTime);
            c->wakeRecord = EventWakeRecord{0, 0, MAX_WAIT_MS};
            result = &c->wakeRecord;
            break;
        case EVENT_CREATE: {
            EventCreatePayload head;
            // A short payload or a second creation leaves the clock and the flags as they are, but
            // the event is still recorded and dispatched below.
            if (bytes < sizeof(head) || (c->flags & CONTEXT_CREATED))
                break;
            memcpy(&head, payload, sizeof(head));
            if (head.systemTime) {
                TimeSetRealTime(head.systemTime, head.timeMs);
                c->clockSet = true;
            }
            c->flags |= CONTEXT_CREATED;
            c->contextTime = c->timeBase = head.timeMs;
            break;
        }
        case EVENT_QUIT:
            c->flags |= CONTEXT_QUITTING;
            break;
        case EVENT_WAKE:
            CompareWake(c, fromStream, bytes, payload);
            break;
        default:
            break;
    }
    Record(c, source, id, bytes, payload);
    // EVENT_SIGNAL and EVENT_WAKE end here: they have no handler list, and Dispatch would fail its
    // assertion on them.
    if (id >= EVENTS)
        return;
    uint32_t msgFlags = 0;
    c->flags &= ~(CONTEXT_FROM_STREAM | CONTEXT_SOURCE_EVENT);
    if (fromStream) {
        msgFlags |= EVENT_MSG_FLAG_PLAYBACK;
        c->flags |= CONTEXT_FROM_STREAM;
    }
    if (source) {
        msgFlags |= EVENT_MSG_FLAG_SOURCE;
        c->flags |= CONTEXT_SOURCE_EVENT;
    }
    Dispatch(c, msgFlags, id, bytes, payload, result);
}

void DispatchQueue(EventContext* c) {
    EventQueueReader reader;
    EventQueueTake(&c->queue, &reader);
    uint32_t id, bytes;
    bool source;
    while (const void* payload = EventQueueRead(&reader, &id, &bytes, &source))
        HandleEvent(c, false, source, id, bytes, payload);
    EventQueueRelease(&reader);
}

void QuitStep(EventContext* c, bool source) {
    HandleEvent(c, false, source, EVENT_QUIT, 0, nullptr);
}

// Events replayed from the stream queue; stops after one frame or at a signal
// not yet given.
void StreamStep(EventContext* c) {
    // Replays up to one recorded render per run, so a replay advances frame by frame like a live
    // context. An event that cannot be handled yet goes back to the front of the work and is read
    // again in a later run.
    EventQueueReader reader;
    EventQueueTake(&c->stream, &reader);
    uint32_t id, bytes;
    bool source;
    while (const void* payload = EventQueueRead(&reader, &id, &bytes, &source)) {
        if (id == EVENT_QUIT || id == EVENT_RESERVED_24 || id == EVENT_STARTED)
            continue;
        // A record file's event whose payload does not fit its id is skipped.
        if (!EventPayloadFits(id, bytes)) {
            LOG_MSG_ONCE(2, "Playback: event %u (%s) with %u payload bytes skipped", id, EventGetName(id), bytes);
            continue;
        }
        if (id == EVENT_RENDER) {
            // Live posts are handled just before the recorded render, the place they have in a
            // live run between tick and render. If one of them quits the context, the render is
            // not carried out.
            DispatchQueue(c);
            if (c->flags & CONTEXT_QUITTING) {
                EventQueuePutBack(&reader, id, bytes, source);
                break;
            }
            HandleEvent(c, true, source, id, bytes, payload);
            break;
        }
        if (id == EVENT_SIGNAL) {
            uint32_t number = 0;
            if (bytes >= 4)
                memcpy(&number, payload, 4);
            // Testing the bit and noting the wait happen under one lock. Otherwise a signal given
            // between the two steps would find no waiter and wake nobody.
            CritSectEnter(&c->lock);
            bool given = c->signals.BitTest(number);
            c->waitBit = given ? 0 : number;
            CritSectLeave(&c->lock);
            if (!given) {
                EventQueuePutBack(&reader, id, bytes, source);
                break;
            }
            continue;
        }
        HandleEvent(c, true, source, id, bytes, payload);
    }
    EventQueueRelease(&reader);
    // More of the file is read after the queue has been released. When the reader has nothing more
    // it is dropped, and once the stream is empty too, ContextRun takes the end-of-stream branch
    // and quits.
    if (c->reader && !EventPlaybackRefill(c->reader)) {
        EventPlaybackDestroy(c->reader);
        c->reader = nullptr;
    }
}

// One run: 1 when the context lives on, 0 when it ended.
uint32_t ContextRun(EventContext* c, uint32_t now) {
    int32_t delta = (int32_t)(now - c->now);
    // A clock that went back counts as no time and a long gap is cut: a difference of -5 gives 0,
    // 16 gives 16 and 700000 gives 600000. The new time is stored in full, so the part cut off is
    // not made up later.
    uint32_t elapsed = delta <= 0 ? 0 : ((uint32_t)delta >= MAX_ELAPSED_MS ? MAX_ELAPSED_MS : (uint32_t)delta);
    c->now = now;
    PropContextSet(c->property);
    if (c->flags & CONTEXT_INTERACTIVE)
        EventPumpOsInput(&c->queue);
    bool source = !(c->flags & CONTEXT_PLAYBACK);
    bool quitting;
    {
        CCritSectHold hold(&s_events.lock);
        quitting = s_events.quitting;
    }
    // The order of the cases matters. Shutdown wins over everything, a stream with content
    // replaces the live frame, and a replay quits only when its stream is used up. A context not
    // yet created handles just its queue, so EVENT_CREATE comes before the first live tick.
    if (quitting) {
        QuitStep(c, source);
    } else if (c->reader || !EventQueueIsEmpty(&c->stream)) {
        StreamStep(c);
    } else if ((c->flags & CONTEXT_PLAYBACK) && (c->flags & CONTEXT_END_WITH_STREAM)) {
        QuitStep(c, source);
    } else if (!(c->flags & CONTEXT_CREATED)) {
        DispatchQueue(c);
    } else {
        HandleEvent(c, false, source, EVENT_TICK, sizeof(elapsed), &elapsed);
        DispatchQueue(c);
        if (!(c->flags & CONTEXT_QUITTING)) {
            HandleEvent(c, false, source, EVENT_RENDER, sizeof(elapsed), &elapsed);
            // Recorded after the render because the handlers have set the values by then; on
            // replay the pair is compared with what the replayed render set.
            RecordWake(c, source);
        }
    }
    if (c->flags & CONTEXT_QUITTING) {
        if ((c->flags & CONTEXT_INTERACTIVE) && c->recordFile[0])
            EventRecSave(&c->writer, c->recordFile);
        // Destroys the context itself through SlotDestroy, so c must not be used after this. The
        // recording has to be saved before it, and the result 0 tells the worker to keep its hands
        // off c.
        PropContextDestroy(c->property);
        return 0;
    }
    return 1;
}

uint32_t GuardedRun(EventContext* c, uint32_t now) {
    EventContext* outer = s_running;
    s_running = c;
    uint32_t lives = ContextRun(c, now);
    s_running = outer;
    return lives;
}

// Remaining microseconds of the interactive context's frame period.
int64_t FrameRemainingUs(EventContext* c) {
    uint64_t period = s_framePeriodUs.load();
    return (int64_t)period - (int64_t)(NowUs() - c->lastFrameUs);
}

// Wake time after a run that kept the context. Events lock held.
uint32_t NextWake(EventContext* c, int64_t remainingUs) {
    // The interactive context is due again after the whole milliseconds left of its frame, 9 for
    // 9400 microseconds; the rest is waited for in EventWorker. Without a cap it is due at once.
    if (c->flags & CONTEXT_INTERACTIVE)
        return c->now + ((s_framePeriodUs.load() && remainingUs > 0) ? (uint32_t)(remainingUs / 1000) : 0);
    if (s_events.quitting)
        return c->now;
    // A replay held up by a signal sleeps although its stream is not empty, so this test must come
    // before the queue test. The bit is read again because the signal may have come after
    // StreamStep stopped.
    CritSectEnter(&c->lock);
    bool waiting = c->waitBit && !c->signals.BitTest(c->waitBit);
    CritSectLeave(&c->lock);
    if (waiting)
        return c->now + MAX_WAIT_MS;
    if (!EventQueueIsEmpty(&c->stream) || !EventQueueIsEmpty(&c->queue))
        return c->now;
    uint32_t due;
    // Whichever is nearer counts, the first timer or maxWait. With the context time at 5000, a
    // timer due at 5040 gives now + 40, and one due at 4990 gives now.
    if (EventTimerFirst(c->timers, &due) && (int32_t)(due - c->contextTime) <= (int32_t)c->wakeRecord.maxWait)
        return c->now + (((int32_t)(due - c->contextTime) > 0) ? due - c->contextTime : 0);
    return c->now + c->wakeRecord.maxWait;
}

// --- Creation and destruction --------------------------------------------

void* SlotCreate() {
    {
        CCritSectHold hold(&s_events.lock);
        // The count changes under the same lock as the registration, so two threads creating
        // contexts at once cannot both register the worker, or miss doing so.
        if (s_events.contextCount++ == 0) {
            TimeEnableContextClock();
            ExeIdleProcAdd(EventWorker);
        }
    }
    void* mem = MEMALLOC(sizeof(EventContext), MEM_FLAG_ZERO);
    return new (mem) EventContext;
}

void SlotDestroy(void* value) {
    EventContext* c = (EventContext*)value;
    // The end of the interactive context ends the others too. The exchange hands the callback out
    // once, and it is called without the events lock, so it may use functions that take it.
    if (c->flags & CONTEXT_INTERACTIVE) {
        if (EventShutdownCallback callback = s_shutdownCallback.exchange(nullptr))
            callback();
        CCritSectHold hold(&s_events.lock);
        if (!s_events.quitting) {
            s_events.quitting = true;
            AllDueLocked();
        }
    }
    {
        CCritSectHold hold(&s_events.lock);
        RunQueueRemove(c);
    }
    for (TList<EventHandlerNode>& list : c->handlers) {
        while (EventHandlerNode* node = list.Head()) {
            list.Unlink(node);
            // Frees allocated handlers only; a cursor would be stack memory.
            if (node->marker == HANDLER_NODE)
                MemFree(node);
        }
    }
    c->~EventContext();
    MemFree(c);

    bool last;
    {
        CCritSectHold hold(&s_events.lock);
        ASSERT(s_events.contextCount);
        last = --s_events.contextCount == 0;
        if (last) {
            ExeIdleProcRemove(EventWorker);
            TimeDisableContextClock();
            // A new start may follow (a fresh session in the same process).
            s_events.quitting = false;
        }
    }
    // Signalled after the lock is released and after all state of the last context is gone.
    if (last) {
        EventInputReset();
        ExeSignalShutdown();
    }
}

const uint32_t s_slotCreate = PropRegisterCreateProc(PROP_SLOT_EVENT, SlotCreate);
const uint32_t s_slotDestroy = PropRegisterDestroyProc(PROP_SLOT_EVENT, SlotDestroy);

// Builds the context completely before it enters the run queue, because from then on another
// worker may run it. The creation handler is not called here: it runs with the first run that
// finds EVENT_CREATE. The new property context is made current meanwhile, since EventSetHandler
// works on the active context.
EventContext* ContextCreate(uint32_t flags, EventHandler createHandler, uint32_t dataBytes, const void* data,
                            const wchar_t* recordFileName, const wchar_t* playbackFileName = nullptr) {
    ASSERT(dataBytes <= EVENT_MAX_PAYLOAD - sizeof(EventCreatePayload));
    ASSERT(!dataBytes || data);
    PropContext* property = PropContextCreate((flags & CONTEXT_INTERACTIVE) ? (uint32_t)PROP_FLAG_INTERACTIVE : 0u);
    ASSERT(property);
    PropContext* previous = PropContextGet();
    PropContextSet(property);
    EventContext* c = (EventContext*)PropGetValue(PROP_SLOT_EVENT);
    ASSERT(c);
    c->property = property;
    c->run.owner = c;
    c->wakeRecord.maxWait = MAX_WAIT_MS;
    c->flags = flags;
    c->now = c->begin = ClockMs();
    EventQueueSetSource(&c->queue, !(flags & CONTEXT_PLAYBACK));
    c->run.m_sequence = NextSequence();
    c->run.m_time = c->now;
    if (recordFileName && *recordFileName) {
        StrCopyLen(c->recordFile, recordFileName, RECORD_NAME_CHARS);
        c->writer.limit = EVENT_RECORD_LIMIT;
    }
    if (playbackFileName) {
        c->reader = EventPlaybackCreate(playbackFileName);
        EventPlaybackAttach(c->reader, c);
    }
    EventSetHandler(EVENT_CREATE, createHandler, 0);
    // A replay gets its creation event from the file, so none is queued for it.
    if (!(flags & CONTEXT_PLAYBACK)) {
        EventCreatePayload head{ExeTimeGetSystemTime(), c->now, dataBytes};
        EventQueueAppend(&c->queue, EVENT_CREATE, sizeof(head), &head, dataBytes, data, true);
    }
    bool refused;
    {
        CCritSectHold hold(&s_events.lock);
        // The flag is tested and the entry added under one lock. A shutdown therefore either
        // refuses the context or finds it in the queue and makes it due.
        refused = s_events.quitting;
        if (!refused)
            RunQueueAdd(c);
    }
    if (refused) {
        // The program is shutting down: the context ends before it ever runs.
        PropContextDestroy(property);
        c = nullptr;
    }
    // The caller's property context is restored. If the new one was already current when previous
    // was read, the thread is left with none.
    PropContextSet(previous == property ? nullptr : previous);
    return c;
}

}  // namespace

// --- Public interface -------------------------------------------------------

EventContext* EventContextCreate(EventHandler createHandler, uint32_t dataBytes, const void* data,
                                 const wchar_t* recordFileName) {
    ASSERT(!PropContextGet());
    ASSERT(createHandler);
    return ContextCreate(CONTEXT_INTERACTIVE, createHandler, dataBytes, data, recordFileName);
}

EventContext* EventContextCreatePlayback(EventHandler createHandler, const wchar_t* recordFilename) {
    ASSERT(PropIsDefault());
    ASSERT(createHandler);
    ASSERT(recordFilename);
    return ContextCreate(CONTEXT_INTERACTIVE | CONTEXT_PLAYBACK | CONTEXT_END_WITH_STREAM, createHandler, 0, nullptr,
                         nullptr, recordFilename);
}

EventContext* EventContextCreateBackground(EventHandler createHandler, uint32_t dataBytes, const void* data) {
    ASSERT(createHandler);
    return ContextCreate(0, createHandler, dataBytes, data, nullptr);
}

EventContext* EventContextGetActive() {
    ASSERT(PropContextGet());
    return ActiveContext();
}

bool EventIsPlayback() {
    EventContext* c = ActiveContext();
    return c && (c->flags & CONTEXT_PLAYBACK);
}

void EventSetMapId(uint32_t mapId) {
    EventContext* context = ActiveContext();
    ASSERT(context);
    context->mapId = mapId;
}

uint32_t EventPost(EventContext* contextPtr, uint32_t key, uint32_t msgId, const void* data, uint32_t bytes) {
    ASSERT(contextPtr);
    // In a replay a post with key 0 is dropped, yet reported as queued, so the caller goes on as
    // in a live run.
    if ((contextPtr->flags & CONTEXT_PLAYBACK) && !key)
        return 1;
    EventPiece piece{data, bytes};
    uint32_t queued = EventQueuePost(&contextPtr->queue, key, msgId, &piece, 1);
    // A background context may be asleep for minutes and has to be woken. The interactive one
    // comes round every frame and finds the post by itself.
    if (queued && !(contextPtr->flags & CONTEXT_INTERACTIVE))
        MakeDue(contextPtr);
    return queued;
}

void EventPostQuit() {
    EventContext* context = ActiveContext();
    ASSERT(context);
    EventQueueAppend(&context->queue, EVENT_QUIT, 0, nullptr);
    CCritSectHold hold(&s_events.lock);
    // When called from a handler the context is out of the run queue and this is skipped;
    // NextWake, or the interactive context's next frame, brings the quit about.
    if (context->run.IsLinked()) {
        context->run.m_time = context->now;
        RunQueueAdd(context);
    }
}

void EventSignal(EventContext* contextPtr, uint32_t number) {
    ASSERT(contextPtr);
    if (!(contextPtr->flags & CONTEXT_PLAYBACK)) {
        // A live context only passes the signal through its queue, where HandleEvent records it.
        // On replay that record marks the point at which StreamStep waits for the same signal.
        EventQueueAppend(&contextPtr->queue, EVENT_SIGNAL, sizeof(number), &number);
        return;
    }
    CritSectEnter(&contextPtr->lock);
    contextPtr->signals.SetBit(number, true);
    bool waited = contextPtr->waitBit == number;
    CritSectLeave(&contextPtr->lock);
    // Done after the context's lock is left. NextWake takes that lock while holding the events
    // lock, so taking the events lock inside it here would reverse the order and could deadlock.
    if (waited)
        MakeDue(contextPtr);
}

void EventSetHandler(uint32_t id, EventHandler handler, int32_t priority) {
    EventContext* context = ActiveContext();
    ASSERT(context);
    ASSERT(id < EVENTS);
    ASSERT(id != EVENT_TIMER);
    ASSERT(handler);
    EventHandlerNode* node = (EventHandlerNode*)MEMALLOC(sizeof(EventHandlerNode), 0);
    new (node) EventHandlerNode{HANDLER_NODE, handler, priority, {}};
    TList<EventHandlerNode>& list = context->handlers[id];
    EventHandlerNode* at = list.Head();
    // Cursors are stepped over, so a handler set during a dispatch may still get the current
    // event. With a handler of priority 5 running, a new one of priority 5 or 3 lands behind the
    // cursor and is called, while one of priority 10 lands ahead and waits for the next event.
    while (at && (at->marker == CURSOR_NODE || at->priority >= priority))
        at = list.Next(at);
    list.Link(node, LIST_LINK_BEFORE, at);
}

void EventRemoveHandler(uint32_t id, EventHandler handler) {
    EventContext* context = ActiveContext();
    ASSERT(context);
    ASSERT(id < EVENTS);
    ASSERT(id != EVENT_TIMER);
    ASSERT(handler);
    TList<EventHandlerNode>& list = context->handlers[id];
    for (EventHandlerNode* node = list.Head(); node; node = list.Next(node)) {
        if (node->marker == HANDLER_NODE && node->proc == handler) {
            list.Unlink(node);
            MemFree(node);
            return;
        }
    }
}

void EventSetMaxFps(uint32_t fps) {
    s_maxFps = fps;
    // 60 frames per second give 16666 microseconds. The division cuts fractions, so a rate above
    // 1000000 gives 0 and runs uncapped like 0 itself.
    s_framePeriodUs = fps ? 1000000ull / fps : 0;
}

void EventShutdown() {
    if (EventIsPlayback())
        return;
    bool none;
    {
        CCritSectHold hold(&s_events.lock);
        s_events.quitting = true;
        // Without a context no run will ever reach SlotDestroy, which otherwise signals the end,
        // so it is done here.
        none = s_events.contextCount == 0;
        if (!none)
            AllDueLocked();
    }
    if (none)
        ExeSignalShutdown();
}

void EventSetShutdownCallback(EventShutdownCallback callback) {
    s_shutdownCallback = callback;
}

void EventTimerAdd(float seconds, EventHandler handler, uint32_t param) {
    EventContext* context = ActiveContext();
    ASSERT(context);
    // Fractions of a millisecond are cut: 1.5 seconds add 1500 and 0.0004 seconds add 0, which is
    // due at the next timer run.
    uint32_t due = context->contextTime + (uint32_t)(int64_t)((double)seconds * 1000.0);
    EventTimerAddTo(context->timers, due, context->contextTime, handler, param);
    if (context->flags & (CONTEXT_INTERACTIVE | CONTEXT_PLAYBACK))
        return;
    uint32_t first;
    bool timerValid = EventTimerFirst(context->timers, &first);
    ASSERT(timerValid);
    int32_t ahead = (int32_t)(first - context->contextTime);
    CCritSectHold hold(&s_events.lock);
    // The context's timers count in context time and the run queue in clock time, so the distance
    // to the first timer is carried over to now. During a run this does nothing, and NextWake
    // takes the timer into account instead.
    MakeDueLocked(context, context->now + (ahead > 0 ? (uint32_t)ahead : 0));
}

void EventTimerRemove(EventHandler handler, uint32_t param) {
    EventContext* context = ActiveContext();
    ASSERT(context);
    EventTimerRemoveFrom(context->timers, handler, param);
}

void EventMouseCaptureBegin(uint32_t button) {
    EventContext* context = ActiveContext();
    if (!context || (context->flags & CONTEXT_PLAYBACK))
        return;
    EventInputCaptureBegin(&context->queue, button);
}

uint32_t EventWorker(uint32_t now, uint32_t threadId) {
    ASSERT(threadId);
    if (s_clockForTest.load())
        now = ClockMs();
    // Limits the call to one round. A context that has run is queued again with a newer number, so
    // with ticket 100 an entry numbered 101 stops the loop even if it is due; without this a
    // context that is always due would keep the worker here.
    uint32_t ticket = NextSequence();
    uint32_t wait = NO_LIMIT;
    bool isInteractive = false;
    bool hasNext = false;
    uint32_t next = 0;
    CritSectEnter(&s_events.lock);
    while (EventContext* c = s_events.Top()) {
        bool interactive = (c->flags & CONTEXT_INTERACTIVE) != 0;
        uint32_t time;
        if (interactive) {
            if (c->boundWorker && c->boundWorker != threadId) {
                wait = 1;
                break;
            }
            c->boundWorker = threadId;
            isInteractive = true;
            wait = 0;
            time = now;
        } else {
            // Read afresh, because contexts run earlier in this call have taken time.
            time = ClockMs();
        }
        if ((int32_t)(ticket - c->run.m_sequence) <= 0 || (int32_t)(time - c->run.m_time) < 0) {
            wait = (int32_t)(c->run.m_time - time) > 0 ? c->run.m_time - time : 0;
            if (isInteractive && !s_framePeriodUs.load())
                wait = 0;
            break;
        }
        if (interactive && s_framePeriodUs.load()) {
            int64_t remaining = FrameRemainingUs(c);
            // With more than 250 microseconds left the worker gives up its turn and comes back;
            // the last stretch is spun through for an accurate start. The frame start is stored
            // before the run, so the period includes the time the run takes.
            if (remaining > 250) {
                wait = 1;
                break;
            }
            while (remaining > 0)
                remaining = FrameRemainingUs(c);
            c->lastFrameUs = NowUs();
        }
        RunQueueRemove(c);
        // The context runs without the events lock, since its handlers may post, create contexts
        // or shut down. It is out of the queue meanwhile, so no other worker can pick it up.
        CritSectLeave(&s_events.lock);
        uint32_t lives = GuardedRun(c, time);
        CritSectEnter(&s_events.lock);
        int64_t remaining = 0;
        if (lives) {
            if (interactive)
                remaining = FrameRemainingUs(c);
            c->run.m_sequence = NextSequence();
            c->run.m_time = NextWake(c, remaining);
            RunQueueAdd(c);
        }
        if (!isInteractive) {
            EventContext* first = s_events.Top();
            hasNext = first != nullptr;
            next = first ? first->run.m_time : 0;
        }
        if (lives && interactive && s_framePeriodUs.load() && remaining > 0)
            wait = (uint32_t)(remaining / 1000);
    }
    // Without the interactive context nobody polls for posts: never sleep long
    // while any context is queued.
    if (!isInteractive && s_events.runQueue.Count() && wait > 16)
        wait = 16;
    CritSectLeave(&s_events.lock);
    // ContextRun leaves the context's property context current, and it may have been destroyed;
    // the thread goes back to the platform layer without one.
    PropContextSet(nullptr);

    // The short pause is made here, and 0 is returned so that the platform layer calls again at
    // once.
    if (isInteractive && wait) {
        ExeSleep(wait == 1 ? 0 : 1);
        wait = 0;
    }
    // Covers a background context that ran in this call: a next wake 5 ms after now gives 5, one
    // 40 ms after gives at most 16, and a past one 0.
    if (hasNext) {
        int32_t until = (int32_t)(next - now);
        if (until > 0) {
            if ((uint32_t)until < wait)
                wait = (uint32_t)until;
            if (wait > 16)
                wait = 16;
        } else {
            wait = 0;
        }
    }
    uint32_t sleep = wait;
    ASSERT(!isInteractive || !sleep);
    return sleep;
}

void EventSetClockForTest(uint32_t (*clock)()) {
    s_clockForTest = clock;
}

uint32_t EventStreamAppend(EventContext* contextPtr, const void* streamData, uint32_t* streamBytes) {
    ASSERT(contextPtr);
    ASSERT(streamData);
    ASSERT(streamBytes);
    const uint8_t* start = (const uint8_t*)streamData;
    const uint8_t* at = start;
    const uint8_t* term = start + *streamBytes;
    uint32_t id, bytes;
    bool source;
    bool any = false;
    // The position moves past whole records only. If 90 of 100 bytes are used, the caller has to
    // pass the last 10 again, followed by new data.
    while (const void* payload = EventRecParse(&at, term, &id, &bytes, &source)) {
        any = true;
        // Never handled from a file; a quit would also close the stream queue.
        if (id == EVENT_QUIT || id == EVENT_RESERVED_24 || id == EVENT_STARTED)
            continue;
        EventQueueAppend(&contextPtr->stream, id, bytes, payload, 0, nullptr, source);
    }
    *streamBytes = (uint32_t)(at - start);
    // Skipped ids count as well, so bytes holding nothing else still return 1 and wake the
    // context.
    if (any)
        MakeDue(contextPtr);
    return any ? 1 : 0;
}

void EventContextSetFlags(EventContext* context, uint32_t flags) {
    context->flags |= flags;
}

EventQueue* EventContextQueue(EventContext* context) {
    return &context->queue;
}

// An exception on a thread running the interactive context adds "Game Context"
// to the crash report.
static void AddGameContextSection() {
    char text[256];
    if (EventRunningContextDescribe(text, sizeof(text)))
        ErrReportSection("Game Context", text);
}
static const bool s_gameContextHook = (ErrSetExceptionHook(AddGameContextSection), true);

uint32_t EventRunningContextDescribe(char* text, uint32_t chars) {
    // The pointer is per thread, so the section appears only if the failing thread itself is
    // inside a run of the interactive context.
    EventContext* c = s_running;
    if (!c || !(c->flags & CONTEXT_INTERACTIVE))
        return 0;
    // The unsigned difference stays right across one wrap of the clock. 3725 seconds are printed
    // as 01:02:05.
    uint32_t seconds = (ClockMs() - c->begin) / 1000;
    StrPrintf(text, chars, "MapId: %u\r\nFlags: 0x%x\r\nElapsedTime: %02u:%02u:%02u\r\n", c->mapId, c->flags,
              seconds / 3600, seconds / 60 % 60, seconds % 60);
    return 1;
}

void EventRecordSecretBegin() {
    ++s_secretInput;
}

void EventRecordSecretEnd() {
    // A surplus end is ignored; letting the count wrap below 0 would keep text input out of
    // recordings from then on.
    if (s_secretInput)
        --s_secretInput;
}
