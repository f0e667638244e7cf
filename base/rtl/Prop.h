// Property contexts: the per-simulation bag of module state.
//
// A context is 24 pointer-sized slots, each owned by one module, and an
// interactive flag. Every thread has a current context (PropContextGet and
// PropContextSet, Mem.h); a thread without one uses the process's default
// context, whose slot 0 is a static random generator. PROP_CONTEXT_NONE marks a
// thread that may not use contexts at all: reads give null there and writes
// fail an assertion.
//
// Modules register a create and a destroy procedure for their slot from static
// initialisers, before main. Creating a context makes it current for the
// duration and runs the create procedures in slot order (a procedure may read
// lower slots); destroying one runs the destroy procedures in reverse order
// for the slots that are set. Both restore the caller's current context.
#pragma once
#include "base/os/Mem.h"

#include <cstdint>

constexpr uint32_t PROP_SLOTS = 24;

enum : uint32_t {
    PROP_SLOT_RANDOM    = 0,
    PROP_SLOT_TIME      = 1,
    PROP_SLOT_AGENT     = 2,
    PROP_SLOT_EVENT     = 3,
    PROP_SLOT_MAP       = 5,
    PROP_SLOT_TEXT      = 6,
    PROP_SLOT_FILECLI   = 8,
    PROP_SLOT_MSG       = 9,
    PROP_SLOT_ACCOUNT   = 10,
    PROP_SLOT_CHAR      = 11,
    PROP_SLOT_CINEMATIC = 12,
    PROP_SLOT_GADGET    = 14,
    PROP_SLOT_GUILD     = 15,
    PROP_SLOT_ITEM      = 16,
    PROP_SLOT_MISSION   = 17,
    PROP_SLOT_PARTY     = 19,
    PROP_SLOT_TRADE     = 22,
};

enum : uint32_t {
    PROP_FLAG_INTERACTIVE = 1,  // the context belongs to the interactive simulation
    PROP_FLAG_NO_CREATE   = 2,  // run no create procedures: every slot starts 0
};

#define PROP_CONTEXT_NONE ((PropContext*)~(uintptr_t)0)

typedef void* (*PropCreateProc)();
typedef void (*PropDestroyProc)(void* value);

// Calling thread only; the new context is not made current.
PropContext* PropContextCreate(uint32_t flags);
// Must not be the default context; a thread whose current context it was is
// left with none.
void         PropContextDestroy(PropContext* context);

// Slots of the current context (the default one for a thread without one).
void* PropGetValue(uint32_t slot);
void  PropSetValue(uint32_t slot, void* value);
bool  PropIsInteractive();

// Before main only. Each returns the slot, so it can initialise a static.
uint32_t PropRegisterCreateProc(uint32_t slot, PropCreateProc proc);
uint32_t PropRegisterDestroyProc(uint32_t slot, PropDestroyProc proc);
