// Id managers: small integer ids for objects.
//
// Id 0 is never given out (entry 0 stays null), so 0 can mean "none". A freed
// id is given out again, the most recently freed first. Lookup and Remove
// assert that the id is live; an id that comes from outside (a file or a
// message) is checked with Validate first.
//
// TIdMgr takes no lock; TIdMgrLocked takes its critical section around every
// operation.
#pragma once
#include "base/rtl/Array.h"
#include "base/os/CritSect.h"
#include "base/os/Err.h"

#include <cstdint>

template <class T>
class TIdMgr {
public:
    TIdMgr() { m_refArray.Add(nullptr); }
    TIdMgr(const TIdMgr&) = delete;
    TIdMgr& operator=(const TIdMgr&) = delete;

    uint32_t Add(T* object) {
        ASSERT(object);
        if (m_freeIds.Count()) {
            uint32_t id = *m_freeIds.Top();
            m_freeIds.Pop();
            m_refArray[id] = object;
            return id;
        }
        return m_refArray.Add(object);
    }
    // Null for id 0; any other id must be live.
    T* Lookup(uint32_t id) const {
        uint32_t index = id;
        ASSERT(index < m_refArray.Count());
        ASSERT(!index || m_refArray[index]);
        return m_refArray[index];
    }
    void Remove(uint32_t id) {
        uint32_t index = id;
        ASSERT(index < m_refArray.Count());
        ASSERT(m_refArray[index]);
        m_refArray[index] = nullptr;
        m_freeIds.Add(index);
    }
    // True when the id is in range and live (never for 0).
    bool Validate(uint32_t id) const { return id && id < m_refArray.Count() && m_refArray[id]; }
    // One past the highest id ever given out: live ids are below it.
    uint32_t Count() const { return m_refArray.Count(); }

private:
    TArray<T*>       m_refArray;
    TArray<uint32_t> m_freeIds;
};

template <class T>
class TIdMgrLocked {
public:
    TIdMgrLocked() { CritSectInit(&m_lock); }
    ~TIdMgrLocked() { CritSectDestroy(&m_lock); }
    TIdMgrLocked(const TIdMgrLocked&) = delete;
    TIdMgrLocked& operator=(const TIdMgrLocked&) = delete;

    uint32_t Add(T* object) {
        CCritSectHold hold(&m_lock);
        return m_ids.Add(object);
    }
    T* Lookup(uint32_t id) {
        CCritSectHold hold(&m_lock);
        return m_ids.Lookup(id);
    }
    void Remove(uint32_t id) {
        CCritSectHold hold(&m_lock);
        m_ids.Remove(id);
    }
    bool Validate(uint32_t id) {
        CCritSectHold hold(&m_lock);
        return m_ids.Validate(id);
    }
    // The object of a live id, or null (for 0 and for dead or unknown ids).
    T* LookupSafe(uint32_t id) {
        CCritSectHold hold(&m_lock);
        return m_ids.Validate(id) ? m_ids.Lookup(id) : nullptr;
    }
    uint32_t Count() {
        CCritSectHold hold(&m_lock);
        return m_ids.Count();
    }

private:
    TIdMgr<T> m_ids;
    CCritSect m_lock;
};
