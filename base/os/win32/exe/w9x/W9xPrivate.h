// What the platform layer's own files share: the implementations behind the
// slots of s_api, filled into the table before main.
#pragma once
#include "base/os/Exe.h"

// The layer's lock: held while the workers and their events are created.
struct CCritSect;
CCritSect* W9xLayerLock();

// Thread-local "blocking waits forbidden" flag of the workers.
void W9xSetWaitForbidden(uint32_t value);

// File slots (6-13, 16, 17).
void*    W9xIoAlloc(size_t bytes);
void     W9xMemFreePlain(void* block);
IoFile*  W9xFileOpen(const wchar_t* fullPath, IoFileNotifyProc notify, uint32_t* errorOut, uint32_t flags,
                     uintptr_t userValue, uint64_t* sizeOut, uint64_t* timeOut);
IoFile*  W9xFileOpenEx(const wchar_t* path, IoFileNotifyProc notify, uint32_t* errorOut, uint32_t access,
                       uint32_t creationDisposition, uint32_t shareMode, uint32_t attributes, uintptr_t userValue,
                       uint64_t* sizeOut, uint64_t* timeOut);
void     W9xFileSetSize(IoFile* file, uint64_t size);
uint32_t W9xFileRead(IoFile* file, uint64_t offset, void* buffer, uint32_t bytes, uint32_t flags, uintptr_t param);
uint32_t W9xFileWrite(IoFile* file, uint64_t offset, const void* buffer, uint32_t bytes, uint32_t flags,
                      uintptr_t param);
uint32_t W9xFileFlush(IoFile* file, uint64_t size, uint32_t notifyFlag, uintptr_t param);
uint32_t W9xFileBarrier(IoFile* file, uint32_t notifyFlag, uintptr_t param);
uint32_t W9xFileSetTime(IoFile* file, uint64_t fileTime);

// Test hooks. W9xSetLastOpId sets the operation id counter. W9xHoldOps(true)
// keeps the workers from starting queued operations until W9xHoldOps(false);
// a thread that waits for an operation (IoOpWait with a time) ends the hold,
// so a hold never stalls a blocking read, and so does destroying the workers.
void W9xSetLastOpId(uint32_t id);
void W9xHoldOps(bool hold);
// The number of workers waiting for a signal with no time limit.
uint32_t W9xWorkersAsleepForTest();
