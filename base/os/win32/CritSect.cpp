// The critical-section lock's calls on the operating system's critical section,
// kept in the opaque storage that base/os/CritSect.h declares.
#include "base/os/CritSect.h"

#include <windows.h>

static_assert(sizeof(CCritSect) == sizeof(CRITICAL_SECTION), "critical section storage");
static_assert(alignof(CCritSect) >= alignof(CRITICAL_SECTION), "critical section alignment");

void CritSectInit(CCritSect* cs)    { InitializeCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(cs->m_storage)); }
void CritSectDestroy(CCritSect* cs) { DeleteCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(cs->m_storage)); }
void CritSectEnter(CCritSect* cs)   { EnterCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(cs->m_storage)); }
bool CritSectTryEnter(CCritSect* cs) {
    return TryEnterCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(cs->m_storage)) != 0;
}
void CritSectLeave(CCritSect* cs)   { LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(cs->m_storage)); }
