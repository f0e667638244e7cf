// The file client: fetches missing archive files from the file servers.
//
// Game code asks for files by base id. A request becomes a task; once the
// dependency table is loaded its base ids are expanded into {file id, base
// id} pairs (dependencies first), files already stored and current are
// dropped, and the rest are requested from the current server in batches of
// at most 16 with at most 32 outstanding. Received files go to storing; a
// task whose pairs are all stored is complete: its event context is
// signalled with the task id and, when asked, sent FILECLI_MSG_TASK_COMPLETE
// carrying the 4-byte task id.
//
// Locks: the request lock, then the server's or storing's lock, then the
// dependency table's.
#pragma once
#include "base/rtl/File.h"
#include "net/filecli/FcSrv.h"

#include <cstdint>

struct EventContext;

constexpr uint32_t FILECLI_NUM_PRIORITY        = 3;
constexpr uint32_t FILECLI_STATE_COMPLETE      = 3;
constexpr uint32_t FILECLI_MAX_OUTSTANDING     = 32;
constexpr uint32_t FILECLI_PROGRAM_FILE_BASE_ID = 4102;
// msgId of the completion message posted to a task's event context.
constexpr uint32_t FILECLI_MSG_TASK_COMPLETE   = 0x46430001;

enum : uint32_t {
    FILECLI_REQUEST_PRIORITY_MASK = 0x03,
    FILECLI_REQUEST_POST          = 0x10,  // post FILECLI_MSG_TASK_COMPLETE when done
    FILECLI_REQUEST_NO_DEPS       = 0x20,  // only the base ids given, not what they depend on
    FILECLI_REQUEST_ALL           = 0x40,  // every base id of the dependency table
};

enum : uint32_t {
    FILECLI_MODE_THRESHOLD_MASK = 0x3,          // storing's priority threshold
    FILECLI_MODE_DEFER          = 0x40000000,   // expansions that may wait do
    FILECLI_MODE_WINDOW         = 0x80000000,   // the server side's window mode
};

struct FileCliProgress {
    uint32_t fileReceived;   // bytes of the file in progress
    uint32_t fileTransfer;   // its transfer size
    uint32_t downloadIndex;  // files received or found here to finish
    uint32_t skipIndex;
    uint32_t bloatIndex;     // files finished
    uint32_t indexTotal;     // files asked for
    uint32_t totalReceived;  // bytes received in this run
    uint32_t growing;        // 1 while the totals may still grow
};
static_assert(sizeof(FileCliProgress) == 32, "progress is eight words");

enum : uint32_t {
    FILECLI_TIMER_DEP_LOAD = 0,
    FILECLI_TIMER_STORE    = 1,
    FILECLI_TIMERS         = 2,
};

// What the client asks of the event system and the timers; tests put a
// fake in its place and run the timers through FileCliRunTimer.
struct FileCliPlatform {
    EventContext* (*activeContext)();  // null when the thread has none
    void          (*signal)(EventContext* context, uint32_t taskId);
    void          (*post)(EventContext* context, uint32_t taskId);
    void          (*setQuitHandler)(void (*proc)());  // on the active context
    void          (*setTimer)(uint32_t timer, int32_t delayMs);  // -1 disarms
    void          (*deleteTimer)(uint32_t timer);
};
// Null restores the event system and the platform timers.
void     FileCliSetPlatform(const FileCliPlatform* platform);
const FileCliPlatform& FileCliGetPlatform();
// A timer's run; the delay until the next one (-1: until set again).
int32_t  FileCliRunTimer(uint32_t timer);

void     FileCliStartup(HArchive archive, uint32_t domain);
void     FileCliShutdown();
// baseIds must not be null. Flags: FILECLI_REQUEST_*. The task id (never 0;
// counted per property context).
uint32_t FileCliRequestFiles(const uint32_t* baseIds, uint32_t count, uint32_t flags);
void     FileCliCancelTask(uint32_t taskId);
// 0 asks about every task. FILECLI_STATE_COMPLETE when no such task is left
// or the program file id is known; else the server side's state.
uint32_t FileCliGetTaskState(uint32_t taskId);
uint32_t FileCliGetProgress(FileCliProgress* progress);
// Asks for {program file id, 4102}; the program file id must be known.
uint32_t FileCliRequestProgramFile();
uint32_t FileCliGetProgramFileId(uint32_t* id);
// The port that host lookups use.
uint32_t FileCliGetClientPort();
void     FileCliSetMode(uint32_t mode);
// Storing's step on the client context, then sending; 1 when a file was finished.
uint32_t FileCliPoll();

// Storing's calls (without storing's lock).
void     FileCliRequestAgain(uint32_t fileId, uint32_t baseId);
uint32_t FileCliDependencyTableStored(uint32_t baseId, uint32_t size, const void* data);
void     FileCliReportCorrupt(uint32_t fileId, uint32_t baseId, uint32_t code);
void     FileCliIssue(uint32_t finished);
