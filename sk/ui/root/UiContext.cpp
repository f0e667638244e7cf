// The UI context: the logged-in account and the play clock of the interface.
#include "sk/ui/root/Ui.h"

#include "base/os/Err.h"
#include "base/rtl/Time.h"
#include "sk/ui/shared/UiDistrictCounts.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/GmContext.h"

#include <cstring>

// From UiContextCreate at start-up to UiContextDestroy at shutdown.
static UiContext* s_context;

// Both times take the same minute, so after a restart neither runs ahead of the other.
static void RestartClock(UiContext* context) {
    uint32_t now                = TimeGetMinutes();
    context->playStartMinutes  = now;
    context->lastNoticeMinutes = now;
}

void UiContextCreate() {
    ASSERT(!s_context);
    s_context = new UiContext{};
    RestartClock(s_context);
    DistrictCountsCreate();
    GmContextCreate();
}

void UiContextDestroy() {
    if (!s_context)
        return;
    // Teardown runs in the reverse order of UiContextCreate, with the context itself deleted last.
    GmContextDestroy();
    DistrictCountsDestroy();
    delete s_context;
    s_context = nullptr;
}

UiContext* UiContextGet() {
    ASSERT(s_context);
    return s_context;
}

void UiContextSetAccount(const uint32_t key[4]) {
    UiContext* context = UiContextGet();
    // Logging in again with the same key changes nothing, so the district counts, the game context
    // and the clock carry on. Only a different key clears them, because they belong to the account
    // before.
    if (!memcmp(context->accountKey, key, sizeof(context->accountKey)))
        return;
    DistrictCountsClear();
    GmContextReset();
    memcpy(context->accountKey, key, sizeof(context->accountKey));
    RestartClock(context);
}
