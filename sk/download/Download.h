// The downloader: start-up download, archive opening, installer menu,
// splash window and shutdown; and the game's requests for archive files,
// their batching, pausing and callbacks, and the progress the loading
// screen shows.
#pragma once
#include <cstdint>

struct FileCliProgress;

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
// The archive's commits: off while the loading screen tracks the download,
// and a commit now.
void DownloadArchiveSetAutoCommit(bool on);
void DownloadArchiveCommit();

// --- Requests --------------------------------------------------------------

enum : uint32_t {
    DOWNLOAD_FLAG_CANCELABLE       = 0x1,      // paused, cancelled and sent again with the others
    DOWNLOAD_FLAG_TRACK            = 0x2,      // the tracker stops waiting for a request
    DOWNLOAD_FLAG_NO_DEPENDENCIES  = 0x4,      // the files listed, not what they depend on
    DOWNLOAD_FLAG_LOW_PRIORITY     = 0x8,      // cancelable only, never under the loading screen
    DOWNLOAD_FLAG_HIGH_PRIORITY    = 0x10,
    DOWNLOAD_FLAG_ALL              = 0x20,     // every file of the dependency table
    DOWNLOAD_FLAG_CANCELABLE_EXTRA = 0x10000,  // the second cancelable list (the manifests)
};
// What DownloadRequestFiles and DownloadSend answer besides a task id.
constexpr uint32_t DOWNLOAD_TASK_NONE = 0;           // batched, ignored or refused
constexpr uint32_t DOWNLOAD_TASK_HELD = 0xFFFFFFFF;  // kept back by a pause

// Asks for archive files by base id. Outside mode 0 requests with the same
// flags are collected into one batch that goes out with the next different
// request, mode change, poll, progress query or cancel.
uint32_t DownloadRequestFiles(uint32_t count, const uint32_t* baseIds, uint32_t flags);
// Sends at once (count > 0, downloads enabled).
uint32_t DownloadSend(uint32_t count, const uint32_t* baseIds, uint32_t flags);
// Sends the collected batch now.
void     DownloadFetchQueued();
// Cancels every kept request that is not complete and forgets them all.
void     DownloadCancelAll();
// Pausing cancels the kept requests that are not complete; resuming sends
// them again.
void     DownloadPause(bool paused);
// Modes of the screens: 0 and 3 (loading screen) ask at once; 1 (login or
// character select) and 2 (character creation or store) collect, defer
// expansions and keep storing to the urgent files; 4 (a map is loaded) as 2
// with the file servers' short window.
void     DownloadSetMode(uint32_t mode);
// The compiled-in manifests: 1, and with extra also 2 at low priority.
void     DownloadRequestManifests(bool extra);

using DownloadCallback = void (*)();
// Runs callback once everything asked for is downloaded (whenComplete: and
// expanded), at once when nothing is outstanding.
void DownloadCallWhenDone(DownloadCallback callback, bool whenComplete);
void DownloadRemoveCallback(DownloadCallback callback);

// Per-frame work on the game thread.
void DownloadPoll();
void DownloadPollStorage();
// Whether something was asked for since everything was last downloaded.
bool DownloadHasRequests();
bool DownloadIsEnabled();
// Disabling forgets the kept requests; requests are ignored meanwhile.
void DownloadEnable(uint32_t enabled);

// --- Progress ----------------------------------------------------------------

enum : uint32_t {
    DOWNLOAD_STATUS_CONNECTING    = 0,
    DOWNLOAD_STATUS_DOWNLOADING   = 2,
    DOWNLOAD_STATUS_DECOMPRESSING = 3,
    DOWNLOAD_STATUS_LOADING       = 4,
    DOWNLOAD_STATUS_FAILED        = 5,
};
constexpr uint32_t DOWNLOAD_PROGRESS_MAX = 4096;
constexpr uint32_t DOWNLOAD_FILES_UNKNOWN = 0xFFFFFFFF;

struct DownloadStatus {
    uint32_t change;  // counts the queries whose answer differed from the one before
    uint32_t value;   // 0..DOWNLOAD_PROGRESS_MAX, never falls while tracking
    uint32_t status;  // DOWNLOAD_STATUS_*
    uint32_t bytes;   // received since tracking began
    uint32_t speed;   // bytes per second
    uint32_t files;   // still to expand, DOWNLOAD_FILES_UNKNOWN while the totals may grow
};

// Tracking, from the loading screen's start (loadingScreen) to its end; with
// waiting the value holds at 0 until a request with DOWNLOAD_FLAG_TRACK.
void DownloadTrackBegin(uint32_t waiting, uint32_t loadingScreen);
void DownloadTrackEnd();
bool ITrackIsLoadingScreenActive();
// The bytes received since tracking began; runs the callbacks when due.
void DownloadGetProgress(uint32_t* bytes);
void DownloadGetStatus(DownloadStatus* status);
// The status line and the files line of the download windows.
void DownloadFormatStatus(uint32_t status, uint32_t bytes, uint32_t speed, char* text, uint32_t chars);
void DownloadFormatFiles(uint32_t files, char* text, uint32_t chars);

// What the downloader asks of the file client, the archive and the clock;
// tests put fakes in its place. Null restores the real ones.
struct DownloadPlatform {
    uint32_t (*request)(const uint32_t* baseIds, uint32_t count, uint32_t flags);
    void     (*cancel)(uint32_t taskId);
    uint32_t (*taskState)(uint32_t taskId);
    uint32_t (*progress)(FileCliProgress* progress);
    void     (*setMode)(uint32_t mode);
    uint32_t (*poll)();
    void     (*setAutoCommit)(bool on);
    void     (*commit)();
    uint32_t (*now)();
};
void DownloadSetPlatformForTest(const DownloadPlatform* platform);
// Forgets every request, callback, batch and the tracker (tests).
void DownloadResetForTest();
