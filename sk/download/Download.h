// The downloader: start-up download, archive opening, installer menu,
// splash window and shutdown.
#pragma once
#include <cstdint>

// Enables or disables download requests.
void DownloadEnable(uint32_t enabled);
// Main thread: pending patch step, single-instance lock, archive opening.
// 1 to go on, 0 to end the program.
int  DownloadStartup();
// Game thread: starts the file client and waits until the base content is
// there. 1 to go on, 0 to end the program.
int  DownloadStartClient(uint32_t notInstalled, uint32_t image, uint32_t updateOrRepair, uint32_t reserved,
                         uint32_t fqdn);
// The installation menu: 0 run, 1 reinstall, 2 uninstall, 3 window closed.
uint32_t DownloadShowInstallMenu(const wchar_t* path, uint32_t noRun, uint32_t cafe);
// Closes the start-up splash window when it is open.
void DownloadCloseSplash();
// Main thread, after the run: stops the file client and closes the archive.
void DownloadShutdown();

// Download modes of the screens: 1 login or character select, 2 character
// creation or store, 3 loading screen, 4 a map is loaded.
void DownloadSetMode(uint32_t mode);
// Starts the downloads queued while the mode held them back.
void DownloadFetchQueued();
void DownloadCancelAll();
// Asks the file client for archive files (flags 0x10: in the background,
// 0x01: before other requests).
void DownloadRequestFiles(uint32_t count, const uint32_t* fileIds, uint32_t flags);
