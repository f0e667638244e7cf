// Stand-ins for the socket slots and for the shutdown steps of the
// timer, lookup and socket modules, until those modules are built. Each one
// that is called fails "Not implemented"; the shutdown steps do nothing.
#include "base/os/win32/exe/w9x/W9xPrivate.h"
#include "base/os/win32/exe/Err.h"
#include "base/os/win32/exe/Mem.h"

#define NOT_IMPLEMENTED() ErrAssert("Not implemented", __FILE__, __LINE__)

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
