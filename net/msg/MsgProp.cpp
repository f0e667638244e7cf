// The message property module (property-context slot 9: the connections of a
// context by player id) and the byte-rate counters.
//
// Byte rates: two tables (received, sent) of eight buckets, each the running
// byte total up to the end of one 512 ms period. Counting is one interlocked
// add in the common case; moving to a new period happens under the lock and is
// checked again inside it. The rate compares the current total with the oldest
// bucket not older than 4096 ms.
#include "net/msg/MsgPrivate.h"
#include "base/os/CritSect.h"
#include "base/os/Err.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"

// Property context, slot 9.
struct MsgPropContext {
    TArray<MsgConn*> msgConns;  // by player id; entries may be null
};

static void* MsgPropCreate() {
    return new MsgPropContext;  // the array grows by 64 entries
}

static void MsgPropDestroy(void* value) {
    delete (MsgPropContext*)value;
}

[[maybe_unused]] static uint32_t s_propCreateSlot = PropRegisterCreateProc(PROP_SLOT_MSG, MsgPropCreate);
[[maybe_unused]] static uint32_t s_propDestroySlot = PropRegisterDestroyProc(PROP_SLOT_MSG, MsgPropDestroy);

void MsgPropRemoveConn(MsgConn* msgConn, uint32_t playerId) {
    MsgPropContext* prop = (MsgPropContext*)PropGetValue(PROP_SLOT_MSG);
    ASSERT(prop);
    uint32_t index = playerId;
    uint32_t m_count = prop->msgConns.Count();
    ASSERT(index < m_count);
    ASSERT(prop->msgConns[playerId] == msgConn);
    prop->msgConns[playerId] = nullptr;
}

// Byte-rate counters.
static constexpr uint32_t PERF_BUCKETS = 8;
static constexpr uint32_t PERF_PERIOD_MASK = ~511u;
static constexpr uint32_t PERF_WINDOW_MS = 4096;

struct PerfBucket {
    uint32_t time;   // start of the 512 ms period
    uint32_t total;  // running byte total up to the end of the period
};
struct PerfTable {
    uint32_t   current;
    PerfBucket buckets[PERF_BUCKETS];
};

// Process state: zero before any initialiser runs; the lock is made by one.
static PerfTable s_tables[2];
static CCritSect s_perfLock;
static struct PerfLockLifetime {
    PerfLockLifetime() { CritSectInit(&s_perfLock); }
    ~PerfLockLifetime() { CritSectDestroy(&s_perfLock); }
} s_perfLockLifetime;

void MsgPerfAddBytes(uint32_t counter, uint32_t bytes) {
    ASSERT(counter < sizeof(s_tables) / sizeof(s_tables[0]));
    PerfTable* table = &s_tables[counter];
    uint32_t   t = TimeGetMs() & PERF_PERIOD_MASK;
    uint32_t   index = __atomic_load_n(&table->current, __ATOMIC_ACQUIRE);
    if (__atomic_load_n(&table->buckets[index].time, __ATOMIC_ACQUIRE) != t) {
        CCritSectHold hold(&s_perfLock);
        index = table->current;
        if (table->buckets[index].time != t) {
            uint32_t next = (index + 1) % PERF_BUCKETS;
            table->buckets[next].total = table->buckets[index].total;
            __atomic_store_n(&table->buckets[next].time, t, __ATOMIC_RELEASE);
            __atomic_store_n(&table->current, next, __ATOMIC_RELEASE);
            index = next;
        }
    }
    __atomic_fetch_add(&table->buckets[index].total, bytes, __ATOMIC_ACQ_REL);
}

uint32_t MsgPerfGetBytesPerSec(uint32_t counter) {
    ASSERT(counter < sizeof(s_tables) / sizeof(s_tables[0]));
    CCritSectHold    hold(&s_perfLock);
    const PerfTable* table = &s_tables[counter];
    uint32_t         t = TimeGetMs() & PERF_PERIOD_MASK;
    uint32_t         current = table->current;
    uint32_t         currentTotal = __atomic_load_n(&table->buckets[current].total, __ATOMIC_ACQUIRE);
    for (uint32_t k = (current + 1) % PERF_BUCKETS; k != current; k = (k + 1) % PERF_BUCKETS) {
        const PerfBucket* bucket = &table->buckets[k];
        uint32_t          age = t - bucket->time;
        if (age > PERF_WINDOW_MS)
            continue;
        if (!age)
            return 0;
        return (uint32_t)((uint64_t)(currentTotal - bucket->total) * 1000 / age);
    }
    return 0;
}
