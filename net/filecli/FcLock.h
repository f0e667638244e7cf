// The file client's module locks: each is made on its first use, which comes
// from the client's start-up before any other thread uses the module.
#pragma once
#include "base/os/CritSect.h"

class CFcLock {
public:
    CCritSect* Get() {
        if (!m_ready) {
            CritSectInit(&m_cs);
            m_ready = true;
        }
        return &m_cs;
    }

private:
    CCritSect m_cs;
    bool      m_ready = false;
};
