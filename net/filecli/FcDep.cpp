// The file dependency table and request expansion.
#include "net/filecli/FcDep.h"
#include "net/filecli/FcLock.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

// The client's own files (the settings and the program files) are never
// named by a table.
static constexpr uint32_t OWN_FILE_LAST = 3;

// The dependencies are the slice of s_fileDeps.deps from firstDep on, depCount entries long. They
// are stored as base ids and looked up during expansion, not while loading, so a record may name a
// base id whose own record comes later in the table.
struct FcDepRecord {
    uint32_t baseId;
    uint32_t fileId;
    uint32_t depCount;
    uint32_t firstDep;
};

// Both sets are emptied at the start of each expansion, so a reused scratch carries no results
// over, only its allocated storage.
struct FcDepScratch {
    std::unordered_set<uint32_t> emitted;
    std::unordered_set<uint32_t> open;  // pushed for emission, not yet emitted
};

// byBase and firstDep hold positions in the two vectors, so records and dependencies are only
// appended and the three containers are emptied together, all under the lock.
static struct {
    CFcLock                              lock;
    std::vector<FcDepRecord>               records;  // table order
    std::unordered_map<uint32_t, uint32_t> byBase;   // base id -> index in records
    std::vector<uint32_t>                  deps;
} s_fileDeps;

static CCritSect* Lock() { return s_fileDeps.lock.Get(); }

// Zero is not caught here: WalkTable rejects a zero file or base id first and reads a zero
// dependency as the end of the list.
static bool HostileId(uint32_t id) {
    return (id & FILE_ID_RESERVED_BIT) || (id >= 1 && id <= OWN_FILE_LAST);
}

// Walks a table file; `record` gets each accepted record. The parse code.
template <typename RecordProc>
static uint32_t WalkTable(uint32_t size, const void* data, RecordProc record) {
    const uint8_t* bytes = (const uint8_t*)data;
    // Copies the word out because the table bytes carry no alignment guarantee. The caller has to
    // check that four bytes remain.
    auto word = [bytes](uint32_t offset) {
        uint32_t v;
        memcpy(&v, bytes + offset, 4);
        return v;
    };
    if (!bytes || size < 4)
        return FC_DEP_SHORT;
    if (word(0))
        return FC_DEP_BAD_HEADER;
    std::vector<uint32_t> list;
    for (uint32_t at = 4; at < size;) {
        // `at` never passes `size`, so the subtraction cannot wrap. A 20-byte table 0, 7000, 5000,
        // 6000, 0 reads its ids at 4 and 8, one dependency at 12 and the terminator at 16, then
        // ends the walk with `at` equal to 20.
        if (size - at < 8)
            return FC_DEP_SHORT;
        uint32_t fileId = word(at), baseId = word(at + 4);
        if (!fileId)
            return FC_DEP_NO_FILE_ID;
        if (!baseId)
            return FC_DEP_NO_BASE_ID;
        at += 8;
        list.clear();
        // A reserved id does not stop the record from being read: its list must be followed to the
        // terminator, or the start of the next record would be lost.
        bool hostile = HostileId(fileId) || HostileId(baseId);
        for (;;) {
            if (size - at < 4)
                return FC_DEP_UNTERMINATED;
            uint32_t dep = word(at);
            at += 4;
            if (!dep)
                break;
            hostile = hostile || HostileId(dep);
            list.push_back(dep);
        }
        if (hostile) {
            LogMsg(1, "file table: record %#x:%#x names a reserved file id, dropped", fileId, baseId);
            continue;
        }
        record(fileId, baseId, list);
    }
    return FC_DEP_LOADED;
}

static void FreeLocked() {
    s_fileDeps.records.clear();
    s_fileDeps.byBase.clear();
    s_fileDeps.deps.clear();
}

uint32_t FcDepLoad(uint32_t size, const void* data) {
    CCritSectHold hold(Lock());
    FreeLocked();
    // A table holds at most size / 4 words, so the inserts below never have to reallocate. The
    // surplus is given back after the walk.
    s_fileDeps.deps.reserve(size / 4);
    uint32_t code = WalkTable(size, data, [](uint32_t fileId, uint32_t baseId, const std::vector<uint32_t>& list) {
        if (s_fileDeps.byBase.count(baseId)) {
            LogMsg(1, "file table: base id %#x named again by file %#x, the first record stays", baseId, fileId);
            return;
        }
        // The index and firstDep are the container sizes before the appends, so both must be taken
        // ahead of them.
        s_fileDeps.byBase[baseId] = (uint32_t)s_fileDeps.records.size();
        s_fileDeps.records.push_back({ baseId, fileId, (uint32_t)list.size(), (uint32_t)s_fileDeps.deps.size() });
        s_fileDeps.deps.insert(s_fileDeps.deps.end(), list.begin(), list.end());
    });
    s_fileDeps.deps.shrink_to_fit();
    return code;
}

// Walks depth first with its own stack instead of recursion, so a long dependency chain from the
// table cannot exhaust the thread's stack. The lock is held throughout, which keeps the record
// references valid.
bool FcDepExpand(std::vector<FcDepPair>* list, FcDepScratch** scratch, bool noDeps) {
    if (!*scratch)
        *scratch = new FcDepScratch;
    FcDepScratch* s = *scratch;
    s->emitted.clear();
    s->open.clear();
    CCritSectHold hold(Lock());
    struct Entry {
        uint32_t index;
        bool     marked;
    };
    std::vector<Entry> stack;
    // Pushed in reverse so that the first request is popped first. With noDeps the entries start
    // out marked, and are emitted without a look at their dependencies.
    for (size_t i = list->size(); i-- > 0;) {
        auto it = s_fileDeps.byBase.find((*list)[i].baseId);
        if (it != s_fileDeps.byBase.end())
            stack.push_back({ it->second, noDeps });
    }
    std::vector<FcDepPair> out;
    while (!stack.empty()) {
        Entry              entry = stack.back();
        const FcDepRecord& record = s_fileDeps.records[entry.index];
        stack.pop_back();
        if (s->emitted.count(record.baseId))
            continue;  // emitted with an earlier subtree
        if (!entry.marked && record.depCount) {
            // A base id is open while its dependencies are being worked, so meeting it unmarked
            // means it is its own ancestor. For A needing B and B needing A, the second A is
            // skipped, then B and A are emitted in that order.
            if (s->open.count(record.baseId)) {
                LogMsg(1, "file table: base id %#x depends on itself, the cycle is cut", record.baseId);
                continue;
            }
            s->open.insert(record.baseId);
            // The marked entry goes beneath the dependencies and comes up again once they are
            // done. If A needs B and C, C is popped first, and the result is C, B, A.
            stack.push_back({ entry.index, true });
            for (uint32_t d = 0; d < record.depCount; ++d) {
                uint32_t dep = s_fileDeps.deps[record.firstDep + d];
                auto     it = s_fileDeps.byBase.find(dep);
                if (it == s_fileDeps.byBase.end()) {
                    LogMsg(1, "FcDep (%#x, %#x:%#x)", dep, record.fileId, record.baseId);
                    list->clear();
                    return false;
                }
                stack.push_back({ it->second, false });
            }
            continue;
        }
        s->emitted.insert(record.baseId);
        s->open.erase(record.baseId);
        out.push_back({ record.fileId, record.baseId });
    }
    list->swap(out);
    return true;
}

void FcDepFreeScratch(FcDepScratch* scratch) { delete scratch; }

void FcDepListAll(std::vector<FcDepPair>* list) {
    CCritSectHold hold(Lock());
    for (const FcDepRecord& record : s_fileDeps.records)
        list->push_back({ record.fileId, record.baseId });
}

// Works without the lock because it leaves the loaded table alone. Unlike FcDepLoad it does not
// filter repeated base ids, so the list can hold the same one twice.
bool FcDepParsePairs(uint32_t size, const void* data, std::vector<FcDepPair>* list) {
    uint32_t code = WalkTable(size, data, [list](uint32_t fileId, uint32_t baseId, const std::vector<uint32_t>&) {
        list->push_back({ fileId, baseId });
    });
    if (code != FC_DEP_LOADED) {
        LogMsg(1, "FcDep2: file table malformed (%u)", code);
        return false;
    }
    return true;
}

uint32_t FcDepGetFileId(uint32_t baseId) {
    CCritSectHold hold(Lock());
    auto it = s_fileDeps.byBase.find(baseId);
    return it == s_fileDeps.byBase.end() ? 0 : s_fileDeps.records[it->second].fileId;
}

void FcDepFree() {
    CCritSectHold hold(Lock());
    FreeLocked();
}
