// The installation: its registry folder, texts, territory and user data
// folder, and the installer's actions.
//
// The registry folder is "Software\Corvane\" followed by the product name,
// under the current user or the local machine; it is set once by
// InstallInitialize, which every registry operation of this module needs.
// Values under it: "Path" (the installed program file), "Src", "CD" and
// "Territory" (a DWORD).
#pragma once
#include <cstdint>

constexpr uint32_t INSTALL_STRINGS = 15;

// Client start-up, once: the 15 installer texts (kept by pointer; they must
// live for the run) and the product's 16-byte application identifier.
void        InstallInitialize(const char* const texts[INSTALL_STRINGS], const uint8_t appId[16]);
// Text index (below 15, asserted).
const char* InstallGetString(uint32_t index);
// The game name (text 0) as a wide string.
const wchar_t* IInStrGetLocalizedGameName();
const uint8_t* InstallGetAppId();

// "Path" of the user's scope, else the machine's, as a full path; 1, or 0
// with an empty out.
uint32_t InstallGetPath(uint32_t chars, wchar_t* out);
// "CD" the same way.
uint32_t InstallGetCdPath(uint32_t chars, wchar_t* out);
// "Territory" of the user's scope, else the machine's; -1 when neither has it.
int32_t  InstallGetTerritory();
// Writes "Territory" in each scope where "Path" is found (machine first);
// nothing when not installed.
void     InstallSetTerritory(uint32_t territory);

// The per-user data folder: the program's folder before Windows Vista, else
// the documents folder joined with the game name (empty when the documents
// folder cannot be had).
void InstallGetUserDataPath(wchar_t* out, uint32_t chars);

// The installer's actions.
// 1 when the user may install; else 0 (with its own message, or an elevated
// relaunch asked for).
uint32_t InstallIsAdministrator();
// Starts the program again elevated ("runas") when that was asked for.
void     InstallRelaunchElevated();
// Removes the installation's registry folders and reports it to the user.
void     InstallUninstall();
