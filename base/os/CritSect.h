// The critical-section lock used by every module: the operating system's
// critical section behind four calls that do nothing else. The storage is
// opaque here so that callers need no system header.
#pragma once
#include <cstdint>

struct CCritSect {
    alignas(8) uint8_t m_storage[sizeof(void*) == 8 ? 40 : 24];
};

void CritSectInit(CCritSect* cs);
void CritSectDestroy(CCritSect* cs);
void CritSectEnter(CCritSect* cs);
// Enters when no other thread holds the lock; false (not entered) otherwise.
bool CritSectTryEnter(CCritSect* cs);
void CritSectLeave(CCritSect* cs);

// Scoped hold of a critical section.
class CCritSectHold {
public:
    explicit CCritSectHold(CCritSect* cs) : m_cs(cs) { CritSectEnter(m_cs); }
    ~CCritSectHold() { CritSectLeave(m_cs); }
    CCritSectHold(const CCritSectHold&) = delete;
    CCritSectHold& operator=(const CCritSectHold&) = delete;
private:
    CCritSect* m_cs;
};
