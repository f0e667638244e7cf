// The user interface: start-up and shutdown, the frame-rate cap, the UI
// context and the root frame's web links.
//
// Everything here runs on the game thread. UiStartup runs once per process,
// after the network client and before the sound device; UiCreateRoot after
// the sound device; UiShutdown from the game context's quit handler.
#pragma once
#include "engine/gr/Gr.h"
#include "sk/ui/shared/UiFrameRate.h"
#include "sk/ui/shared/UiUrl.h"

#include <cstdint>

struct LogQueue;
struct MainStartInfo;

// --- Start-up and shutdown -----------------------------------------------------

// Creates the graphics device and its window, asks about unsupported video
// cards, starts the frame system and hands the saved settings to their
// subsystems. False after the failure has been shown and the quit posted.
bool UiStartup(LogQueue** logQueue, const MainStartInfo* startInfo);
void UiShutdown();
// The step of UiStartup that creates and validates the device; *device may
// be set even when it fails (the caller closes it).
bool UiCreateDevice(HGrDevice* device, bool safeMode);

// The interface's copy of the start record (valid for the whole run).
// UiSetStartRecord copies it (UiStartup does so once).
void                 UiSetStartRecord(const MainStartInfo* record);
const MainStartInfo* UiGetStartRecord();
// Overwrites the copy's password (auto-login uses it once).
void UiWipeStartPassword();

// The frame-rate cap: UiUpdateFrameRateLimit (UiFrameRate.h).

// --- UI context ----------------------------------------------------------------

struct UiContext {
    uint32_t accountKey[4];    // all zero until the first login
    uint32_t playStartMinutes; // TimeGetMinutes at start-up or at a new account's login
    uint32_t lastNoticeMinutes;
};
// Once per run (a second creation is an assertion); destroy does nothing
// without a context.
void       UiContextCreate();
void       UiContextDestroy();
UiContext* UiContextGet();
// A different account key resets the district counts and the game view's
// context and restarts both minute stamps; the same key changes nothing.
void       UiContextSetAccount(const uint32_t key[4]);

// --- Root frame and web links -------------------------------------------------------

// Creates the top frame "Root" with its Game frame and title buttons. The
// web links it opens: UiUrl.h.
void UiCreateRoot();
