// The start record: built from the switches and the local preferences on the
// main thread (MainBuildStartInfo, Main.h), handed by copy to the game
// context's create handler, and copied whole by the interface at its start-up.
// It lives apart from the start-up handlers so that the interface can read
// it without reaching the start-up module above it.
#pragma once
#include <cstdint>

constexpr uint32_t MAIN_EMAIL_CHARS     = 256;
constexpr uint32_t MAIN_PASSWORD_CHARS  = 256;
constexpr uint32_t MAIN_SECURITY_CHARS  = 20;

// The start record (1140 bytes).
struct MainStartInfo {
    uint32_t flags;   // always 0
    uint32_t soundEax;
    uint32_t soundOptimizeStereo;
    wchar_t  email[MAIN_EMAIL_CHARS];
    uint32_t resetDisplay;   // Alt, Ctrl and Shift were held when it was built
    uint32_t postProcess;
    uint32_t soundGlobalFocus;
    uint32_t soundHardware3d;
    wchar_t  password[MAIN_PASSWORD_CHARS];
    wchar_t  securityCharacterName[MAIN_SECURITY_CHARS];
    uint32_t reflections;
    uint32_t shadowQuality;
    uint32_t terrainQuality;
    uint32_t textureLod;
    uint32_t noLod;
    uint32_t volMaster;
    uint32_t volMusic;
    uint32_t volBackground;
    uint32_t volDialog;
    uint32_t volEffect;
    uint32_t volUi;
    uint32_t soundQuality;
};
static_assert(sizeof(wchar_t) == 2, "UTF-16 units");
static_assert(sizeof(MainStartInfo) == 1140, "MainStartInfo");
