// The tournament window's context (AtnContext.h).
#include "sk/ui/game/AtnContext.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

namespace {

// Between create and destroy: the game interface's life.
AtnContext* s_context;

constexpr uint32_t PREF_PARTY_SORT = 0;
const uint32_t     PARTY_SORT_CHOICES[2][2] = {{1, 0}, {0, 1}};

}  // namespace

void AtnContextCreate() {
    ASSERT(!s_context && "!s_context");
    s_context = new AtnContext();
}

void AtnContextDestroy() {
    // Deleting null does nothing. Clearing the pointer lets a later create pass its assertion and
    // makes AtnContextGetInstance answer 0.
    delete s_context;
    s_context = nullptr;
}

void AtnContextReset() {
    ASSERT(s_context && "s_context");
    // With the count at 0 every id lies past the end, so each lookup answers 0 until it is stored
    // again.
    s_context->lastInstance.SetCount(0);
}

AtnContext* AtnContextGet() {
    ASSERT(s_context && "s_context");
    return s_context;
}

uint32_t AtnContextGetInstance(uint32_t tournId) {
    if (!s_context || tournId >= s_context->lastInstance.Count())
        return 0;
    return s_context->lastInstance[tournId];
}

bool AtnContextSetInstance(uint32_t tournId, uint32_t instanceId) {
    if (!s_context)
        return false;
    if (!tournId || tournId >= ATN_TOURNAMENT_ID_LIMIT) {
        LogMsg(2, "Tournaments: tournament id %u is out of range: not kept", tournId);
        return false;
    }
    TArray<uint32_t>& table = s_context->lastInstance;
    // Runs until the id itself is a valid index: with 3 entries and id 5, zeros are added at 3, 4
    // and 5, then entry 5 is overwritten. The limit above caps the table at 0x10000 entries.
    while (table.Count() <= tournId)
        table.Add(0);
    table[tournId] = instanceId;
    return true;
}

void AutoTournPartySortGetMapping(uint32_t pref, const uint32_t (**table)[2], uint32_t* count) {
    if (pref != PREF_PARTY_SORT || !table || !count)
        return;
    *table = PARTY_SORT_CHOICES;
    *count = 2;
}
