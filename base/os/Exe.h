// Platform operations: the process skeleton and the table of 30 operations.
//
// `s_api` is filled before main. The layer keeps two "W9xWorker" threads,
// started lazily by ExeInitialize: at any moment at most one of them holds the
// pumping role and runs the registered idle procedures; the other executes
// queued file operations. The main thread blocks in ExeRun until
// ExeSignalShutdown. Platform callbacks run on the layer's own threads.
#pragma once
#include <cstddef>
#include <cstdint>

struct CCritSect;
struct IoFile;     // a platform file (opaque to callers)
struct IoSocket;   // a platform socket (opaque to callers)

// An idle procedure gets the precise worker clock (ms) and the worker number
// (1 or 2), and returns the milliseconds until it wants to run again: 0 at
// once, 0xFFFFFFFF no limit.
typedef uint32_t (*ExeIdleProc)(uint32_t now, uint32_t workerNumber);

// Notify procedure of a platform file: called on a worker after an operation
// with the notify flag has run. `info` points to the operation's notify info,
// `userValue` to the file's user value.
typedef void (*IoFileNotifyProc)(IoFile* file, uint32_t code, void* info, uintptr_t* userValue);
// Notify procedure of a socket, called on the socket thread; codes, record
// layouts and the meaning of the result belong to the socket module
// (IoSocket.h). `userWord` is the socket's own word (0 at creation).
typedef uint32_t (*IoSocketNotifyProc)(IoSocket* socket, uint32_t code, void* info, uintptr_t* userWord);

constexpr uint64_t IO_FILE_DONT_TRUNCATE = 0xFFFFFFFFFFFFFFFFull;

struct ExeApi {
    void (*signalShutdown)();                                                      // 0
    void (*run)();                                                                 // 1
    void (*initialize)();                                                          // 2
    void (*destroy)(uint32_t waitMs);                                              // 3
    void (*sleep)(uint32_t ms);                                                    // 4
    void (*notImplemented)();                                                      // 5
    void* (*ioAlloc)(size_t bytes);                                                // 6
    void (*memFreePlain)(void* block);                                             // 7
    IoFile* (*fileOpen)(const wchar_t* fullPath, IoFileNotifyProc notify, uint32_t* errorOut, uint32_t flags,
                        uintptr_t userValue, uint64_t* sizeOut, uint64_t* timeOut); // 8
    IoFile* (*fileOpenEx)(const wchar_t* path, IoFileNotifyProc notify, uint32_t* errorOut, uint32_t access,
                          uint32_t creationDisposition, uint32_t shareMode, uint32_t attributes,
                          uintptr_t userValue, uint64_t* sizeOut, uint64_t* timeOut); // 9
    void (*fileSetSize)(IoFile* file, uint64_t size);                              // 10
    uint32_t (*fileRead)(IoFile* file, uint64_t offset, void* buffer, uint32_t bytes, uint32_t flags,
                         uintptr_t param);                                         // 11
    uint32_t (*fileWrite)(IoFile* file, uint64_t offset, const void* buffer, uint32_t bytes, uint32_t flags,
                          uintptr_t param);                                        // 12
    uint32_t (*fileFlush)(IoFile* file, uint64_t size, uint32_t notifyFlag, uintptr_t param); // 13
    uint32_t (*reserved14)();                                                      // 14
    uint32_t (*opWait)(IoFile* file, uint32_t opId, uint32_t ms);                  // 15
    uint32_t (*fileBarrier)(IoFile* file, uint32_t notifyFlag, uintptr_t param);   // 16
    uint32_t (*fileSetTime)(IoFile* file, uint64_t fileTime);                      // 17
    uint32_t (*socketConnect)(uint32_t* connectKey, const void* address, IoSocketNotifyProc notify,
                              uintptr_t reserved0, uintptr_t connectParam, const void* initialData,
                              uint32_t initialLength, uintptr_t reserved1, uintptr_t reserved2,
                              uint32_t sendBufferSize, uint32_t receiveBufferSize); // 18
    void (*socketCancelConnect)(IoSocketNotifyProc notify, uint32_t connectKey);   // 19
    uint32_t (*socketSend)(IoSocket* socket, const void* data, uint32_t length);   // 20
    uint32_t (*socketSendNotify)(IoSocket* socket, const void* data, uint32_t length, uintptr_t value); // 21
    void (*socketDisconnect)(IoSocket* socket, uint32_t postClose);                // 22
    void (*socketDelete)(IoSocket* socket);                                        // 23
    void (*socketSetNotifyProc)();                                                 // 24
    void (*reserved25)();                                                          // 25
    uint32_t (*socketSetOption)(IoSocket* socket, uint32_t delay);                 // 26
    uint32_t (*reserved27)();                                                      // 27
    void (*reserved28)();                                                          // 28
    void (*reserved29)();                                                          // 29
};
static_assert(sizeof(ExeApi) == 30 * sizeof(void*), "ExeApi has 30 slots");

extern ExeApi s_api;

// Process skeleton (main thread unless said otherwise).
void ExeInitialize();                  // idempotent; starts the workers on first need
void ExeRun();                         // wakes a worker, blocks until ExeSignalShutdown
void ExeSignalShutdown();              // any thread
void ExeSleep(uint32_t ms);            // plain sleep of the calling thread
void ExeDestroy(uint32_t waitMs);      // waits for every queued file operation, ends the workers

// Idle procedures (any thread). Procedures may add or remove procedures while they run.
void     ExeIdleProcAdd(ExeIdleProc proc);
void     ExeIdleProcRemove(ExeIdleProc proc);
uint32_t ExeIdleProcsRun(uint32_t now, uint32_t workerNumber);
// Number of registered idle procedures (the exit check wants none left).
uint32_t ExeIdleProcsCount();

// The object queued file operations run against (the platform file object).
// The reference count covers the opener and every queued operation.
class CIoOpTarget {
public:
    // Called by a worker with `opLock` held: must release it (CritSectLeave)
    // once it holds the target's own lock, so operations on one target run one
    // at a time in queue order.
    virtual void OpRun(uintptr_t param, CCritSect* opLock, uint32_t opId) = 0;
    // Called after OpRun without any lock; frees what belongs to the operation.
    virtual void OpComplete(uintptr_t param) = 0;
    virtual void OpAddRef() = 0;
    virtual void OpRelease() = 0;   // destroys the target after the last reference
protected:
    virtual ~CIoOpTarget() = default;
};

// Queues an operation on the file-operation workers; returns its id (never 0).
uint32_t IoOpQueue(CIoOpTarget* target, uintptr_t param);
// 1 when the operation is done (or the id is unknown), 0 when it is still
// pending after `ms` milliseconds (0: no wait).
uint32_t IoOpWait(IoFile* file, uint32_t opId, uint32_t ms);

// Formats into 256 characters and raises the text as a failed assertion.
[[noreturn]] void ExeFatal(const char* format, ...);

// The command line as captured before main (UTF-16, never null).
const wchar_t* ExeGetCommandLine();

// 1 on a worker outside the idle procedures: blocking waits are forbidden there.
bool ExeIsWaitForbidden();

// Shutdown steps of the other platform modules, called by ExeDestroy and ExeAtExit.
void IoSocketShutdown();                    // ends the socket thread
void ExeTimersShutdown();                   // platform timers
void ExeLookupsShutdown();                  // host-name lookups
