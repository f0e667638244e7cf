// The user interface: start-up and shutdown, the frame-rate cap, the UI
// context and the root frame's web links.
//
// Everything here runs on the game thread. UiStartup runs once per process,
// after the network client and before the sound device; UiCreateRoot after
// the sound device; UiShutdown from the game context's quit handler.
#pragma once
#include "engine/gr/Gr.h"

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

// Recomputes the frame-rate cap; 0 asks for the highest allowed rate.
void UiUpdateFrameRateLimit(uint32_t rate);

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

// Creates the top frame "Root" with its Game frame and title buttons.
void UiCreateRoot();
// Asks the root to open a web address (it may warn first). Ids 1..51;
// addresses must be non-empty.
void UiLaunchUrlById(uint32_t urlId);
void UiLaunchUrl(const char* url);
void UiLaunchUrlWide(const wchar_t* url);
// Whether the address is on the wiki site (its own warning preference).
bool UiUrlIsWiki(const char* url);
// Opens an absolute http or https address without control characters in
// the browser (minimising a full-screen window first); anything else is
// refused with a log line. True when it was handed to the browser.
bool UiUrlOpen(const char* url);
