// The tournament window's context: for each tournament id the instance the
// player last viewed (0: none), kept while the game interface runs so that a
// reopened tournament shows the same instance. Made, emptied and freed with
// the game interface's context (GmContext.h). Game thread.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

// Tournament ids come from the game server's lists: an id at or past this
// limit is refused (logged) rather than growing the table.
constexpr uint32_t ATN_TOURNAMENT_ID_LIMIT = 0x10000;

struct AtnContext {
    TArray<uint32_t> lastInstance;   // indexed by tournament id
};

// Creating twice, and resetting or reading without a context, are faults.
void        AtnContextCreate();
// Destroying when none exists does nothing.
void        AtnContextDestroy();
// Forgets every tournament's instance.
void        AtnContextReset();
AtnContext* AtnContextGet();
// The instance last viewed of the tournament; 0 for none, for an id never
// stored and without a context.
uint32_t    AtnContextGetInstance(uint32_t tournId);
// Keeps the instance for the tournament, growing the table with zeros up to
// its id; false (logged) for tournament 0, an id past the limit, or without
// a context.
bool        AtnContextSetInstance(uint32_t tournId, uint32_t instanceId);

// The value choices of the tournament party sort (value preference 0):
// pairs {value, stored value}, {1, 0} then {0, 1}. Any other preference
// leaves both outputs as they are.
void        AutoTournPartySortGetMapping(uint32_t pref, const uint32_t (**table)[2], uint32_t* count);
