// Recording stand-ins for the modules the client start-up calls: each call
// is appended to a list as text, and the answers come from g_recording.
#pragma once
#include "sk/main/Main.h"

#include <cstdint>
#include <string>
#include <vector>

struct RecordingConfig {
    int         downloadStartup     = 1;
    int         downloadStartClient = 1;
    int         portalInitialize    = 1;
    bool        uiStartup           = true;
    uint32_t    isAdministrator     = 1;
    uint32_t    installMenu         = 1;
    uint32_t    grMode              = 0;
    uint32_t    territoryPref       = 3;
    bool        shutdownAtSplash    = true;   // DownloadCloseSplash ends the program
    const wchar_t* email            = L"pref@example.com";
    const wchar_t* securityName     = L"PrefName";
};
extern RecordingConfig g_recording;
// The copy of the start record UiStartup received.
extern MainStartInfo   g_recordedStartInfo;

std::vector<std::string> RecordingTake();
void                     RecordingAdd(const char* format, ...);
