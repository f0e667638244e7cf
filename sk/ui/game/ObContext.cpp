// The observer windows' context (ObContext.h).
#include "sk/ui/game/ObContext.h"
#include "base/os/Err.h"

#include <cstdint>

namespace {

// Keeps one placeholder record for the observer windows; destroying it also nulls the pointer, so
// a later create passes its assert and ObContextExists answers false.
struct ObContext {
    uint8_t unused;
};
ObContext* s_context;

}  // namespace

void ObContextCreate() {
    ASSERT(!s_context && "!s_context");
    s_context = new ObContext();
}

void ObContextDestroy() {
    delete s_context;
    s_context = nullptr;
}

void ObContextReset() { ASSERT(s_context && "s_context"); }

bool ObContextExists() { return s_context != nullptr; }
