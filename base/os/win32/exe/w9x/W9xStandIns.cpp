// Stand-ins for the file and socket slots and for the shutdown steps of the
// timer, lookup and socket modules, until those modules are built. Each one
// that is called fails "Not implemented"; the shutdown steps do nothing.
#include "base/os/win32/exe/w9x/W9xPrivate.h"
#include "base/os/win32/exe/Err.h"
#include "base/os/win32/exe/Mem.h"

#define NOT_IMPLEMENTED() ErrAssert("Not implemented", __FILE__, __LINE__)

void* W9xIoAlloc(size_t bytes) { return MemAlloc(bytes, 0, "base/os/win32/exe/w9x/w9xfile", __LINE__); }
void  W9xMemFreePlain(void* block) { MemFree(block); }
IoFile* W9xFileOpen(const wchar_t*, IoFileNotifyProc, uint32_t*, uint32_t, uintptr_t, uint64_t*, uint64_t*) {
    NOT_IMPLEMENTED();
}
IoFile* W9xFileOpenEx(const wchar_t*, IoFileNotifyProc, uint32_t*, uint32_t, uint32_t, uint32_t, uint32_t, uintptr_t,
                      uint64_t*, uint64_t*) {
    NOT_IMPLEMENTED();
}
void W9xFileSetSize(IoFile*, uint64_t) { NOT_IMPLEMENTED(); }
uint32_t W9xFileRead(IoFile*, uint64_t, void*, uint32_t, uint32_t, uintptr_t) { NOT_IMPLEMENTED(); }
uint32_t W9xFileWrite(IoFile*, uint64_t, const void*, uint32_t, uint32_t, uintptr_t) { NOT_IMPLEMENTED(); }
uint32_t W9xFileFlush(IoFile*, uint64_t, uint32_t, uintptr_t) { NOT_IMPLEMENTED(); }
uint32_t W9xFileBarrier(IoFile*, uint32_t, uintptr_t) { NOT_IMPLEMENTED(); }
uint32_t W9xFileSetTime(IoFile*, uint64_t) { NOT_IMPLEMENTED(); }

uint32_t W9xSocketConnect(uint32_t*, const void*, IoSocketNotifyProc, uintptr_t, uintptr_t, const void*, uint32_t,
                          uintptr_t, uintptr_t, uint32_t, uint32_t) {
    NOT_IMPLEMENTED();
}
void     W9xSocketCancelConnect(IoSocketNotifyProc, uint32_t) { NOT_IMPLEMENTED(); }
uint32_t W9xSocketSend(IoSocket*, const void*, uint32_t) { NOT_IMPLEMENTED(); }
uint32_t W9xSocketSendNotify(IoSocket*, const void*, uint32_t, uintptr_t) { NOT_IMPLEMENTED(); }
void     W9xSocketDisconnect(IoSocket*, uint32_t) { NOT_IMPLEMENTED(); }
void     W9xSocketDelete(IoSocket*) { NOT_IMPLEMENTED(); }
uint32_t W9xSocketSetOption(IoSocket*, uint32_t) { NOT_IMPLEMENTED(); }

void IoSocketShutdown() {}
void ExeTimersShutdown() {}
void ExeLookupsShutdown() {}
