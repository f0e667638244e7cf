// Property contexts: slot registries, the default context and the
// create/destroy walks.
#include "base/rtl/Prop.h"
#include "base/rtl/Rand.h"
#include "base/os/Err.h"

// Module state is looked up by slot in the thread's current context, or in the static default
// context when the thread has none. Registered procedures fill the slots on creation and release
// them on destruction; the context is current during both walks, so the procedures reach its slots
// through PropGetValue and PropSetValue.
struct PropContext {
    void*    slots[PROP_SLOTS];
    uint32_t nonInteractive;
};

// Filled by static initialisers before main, read-only afterwards.
static PropCreateProc  s_createProcs[PROP_SLOTS];
// Static storage is zero before any initialiser runs, so registrations work in whatever order
// source files initialise, and an unregistered slot stays null.
static PropDestroyProc s_destroyProcs[PROP_SLOTS];

// Threads without a context of their own use this one (interactive). It is
// constant-initialised, so static initialisers may already use it.
static PropContext s_defaultContext = {{&s_randDefaultGenerator}, 0};

static PropContext* GetContextSafe() {
    PropContext* context = PropContextGet();
    return context ? context : &s_defaultContext;
}

PropContext* PropContextCreate(uint32_t flags) {
    PropContext* context = (PropContext*)MemAlloc(sizeof(PropContext), MEM_FLAG_ZERO, __FILE__, __LINE__);
    // Stored inverted, so zero means interactive, as in the default context. The subtraction
    // relies on the flag being bit 0: flags 3 give 1 - 1 = 0.
    context->nonInteractive = 1 - (flags & PROP_FLAG_INTERACTIVE);
    PropContext* previous = PropContextGet();
    PropContextSet(context);
    if (!(flags & PROP_FLAG_NO_CREATE)) {
        for (uint32_t slot = 0; slot < PROP_SLOTS; ++slot) {
            if (s_createProcs[slot])
                context->slots[slot] = s_createProcs[slot]();
        }
    }
    PropContextSet(previous);
    return context;
}

void PropContextDestroy(PropContext* context) {
    PropContext* previous = PropContextGet();
    PropContextSet(context);
    for (uint32_t slot = PROP_SLOTS; slot-- > 0;) {
        void* value = context->slots[slot];
        if (s_destroyProcs[slot] && value) {
            s_destroyProcs[slot](value);
            // Lower slots' procedures must not find the freed value.
            context->slots[slot] = nullptr;
        }
    }
    PropContextSet(previous == context ? nullptr : previous);
    // Checked after the switch, when this context can no longer be the thread's own, so only the
    // default context fails it.
    ASSERT(context != GetContextSafe());
    MemFree(context);
}

void* PropGetValue(uint32_t slot) {
    ASSERT(slot < PROP_SLOTS);
    PropContext* context = GetContextSafe();
    // The marker is not null, so GetContextSafe returns it unchanged; it must be caught before it
    // is dereferenced.
    if (context == PROP_CONTEXT_NONE)
        return nullptr;
    return context->slots[slot];
}

void PropSetValue(uint32_t slot, void* value) {
    ASSERT(slot < PROP_SLOTS);
    PropContext* context = GetContextSafe();
    if (context == PROP_CONTEXT_NONE)
        ErrAssert("", __FILE__, __LINE__);
    context->slots[slot] = value;
}

bool PropIsInteractive() {
    PropContext* context = GetContextSafe();
    if (context == PROP_CONTEXT_NONE)
        return false;
    return context->nonInteractive == 0;
}

uint32_t PropRegisterCreateProc(uint32_t slot, PropCreateProc proc) {
    ASSERT(slot < PROP_SLOTS);
    // A second registration for a slot replaces the first.
    s_createProcs[slot] = proc;
    return slot;
}

uint32_t PropRegisterDestroyProc(uint32_t slot, PropDestroyProc proc) {
    ASSERT(slot < PROP_SLOTS);
    s_destroyProcs[slot] = proc;
    return slot;
}
