// The start-up download's entries below DownloadStartClient (see DnStart.h).
#pragma once
#include <cstdint>

// Runs the start-up download: 1 to go on, 0 to end the program.
uint32_t DownloadSplashRun(uint32_t notInstalled, uint32_t image, uint32_t updateOrRepair, uint32_t reserved);
// Installs the downloaded program file: through the installer for a copy that
// is not installed, else beside the program through the patch runner, which
// starts it. 1 when the new program was started; 0 when the file is missing
// or its image was refused (unsigned or tampered: nothing written, nothing
// runs).
uint32_t DownloadInstallProgram(uint32_t programFileId, uint32_t reserved);
