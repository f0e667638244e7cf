// Storing's records, work lists, background timer and client context.
#include "net/filecli/FcArchive.h"
#include "net/filecli/FcStore.h"
#include "net/filecli/FcStoreData.h"
#include "net/filecli/FcDep.h"
#include "net/filecli/FileCli.h"
#include "net/filecli/FcLock.h"
#include "base/rtl/Array.h"
#include "base/rtl/Log.h"
#include "base/rtl/exe/ArcFile.h"

#include <atomic>
#include <list>
#include <thread>
#include <unordered_map>
#include <vector>

// Takes received files from memory or disk into the archive, with one record per file that is
// awaited or in work. FcArchiveQuery creates a record and FcArchiveFileReceived gives it data;
// Step then picks the first record with work, runs Process without the lock and acts on the
// result. The timer works the background list and the client's poll the records bound to its
// context, while the busy flag admits one of them at a time. News for the request layer goes
// through RunAfter once the lock is left, because that layer's lock is taken before this one.
enum : uint32_t { LIST_CLIENT = 0, LIST_BG = 1, LISTS = 2 };

// Results of processing one record.
enum : uint32_t {
    PROC_IDLE = 0,      // nothing to do now (the walk stops)
    PROC_FINISHED = 1,  // stored or parked: the record goes
    PROC_AGAIN = 2,     // more to do in a later step
    PROC_MOVE = 3,      // must run on the client context
};

// A record without data, saved copy or expansion state is waiting for its download. Records are
// deleted by Step alone, through Drop, so the one it works on stays valid while the lock is off.
struct FcArchiveRec {
    uint32_t             fileId = 0;
    uint32_t             priority = 0;
    uint32_t             baseId = 0;
    uint32_t             heldId = 0;
    uint32_t             list = LIST_BG;
    // May stay true while the data is in memory as well; Save then has nothing to write.
    bool                 savedOnDisk = false;
    // Set while Process runs without the lock: queries then report the file pending, and new data
    // for it is refused.
    bool                 inProcess = false;
    uint32_t             crc = 0;
    uint32_t             outputBytes = 0;
    // Nonzero while data is still in its transfer form; Process sets it to 0 after expanding.
    uint32_t             transferBytes = 0;
    // State of an expansion done in steps; null when none is under way.
    void*                incremental = nullptr;
    // Kept apart from the size of data, so that an empty file still counts as received.
    bool                 hasData = false;
    std::vector<uint8_t> data;
    std::vector<uint8_t> packed;  // the received compressed form, stored as it is when it can be
    TArray<uint8_t>      expanded;
    // -1 until the hook is asked. Bit 0: must run on the client context; bit 1: put off while
    // defer is set.
    int32_t              expandFlags = -1;
};

// What a processed record leaves for the request layer, done without the lock.
struct FcAfter {
    bool                 refetch = false;
    bool                 depTable = false;
    std::vector<uint8_t> table;
};

// Module state, from FcArchiveStartup to FcArchiveShutdown.
static struct {
    CFcLock                                    lock;
    HArchive                                     archive = nullptr;
    std::unordered_map<uint32_t, FcArchiveRec*>  records;
    std::list<FcArchiveRec*>                     lists[LISTS];
    EventContext*                                clientContext = nullptr;
    // Records of lower priority are parked when they arrive and are not worked on outside a flush.
    uint32_t                                     threshold = 0;
    bool                                         defer = false;
    std::atomic<bool>                            busy{ false };
    // Bytes in data and packed over the records; atomic because Process changes it without the
    // lock.
    std::atomic<uint64_t>                        memoryBytes{ 0 };
} s_st;

static CCritSect* Lock() { return s_st.lock.Get(); }

static void WakeBackground(int32_t delay) { FileCliGetPlatform().setTimer(FILECLI_TIMER_STORE, delay); }

static void SetData(FcArchiveRec* rec, std::vector<uint8_t>* data) {
    s_st.memoryBytes += data->size();
    if (rec->hasData)
        s_st.memoryBytes -= rec->data.size();
    rec->data.swap(*data);
    rec->hasData = true;
}

// Moves the data out of the record (and out of the count in memory).
static void TakeData(FcArchiveRec* rec, std::vector<uint8_t>* data) {
    if (rec->hasData)
        s_st.memoryBytes -= rec->data.size();
    data->swap(rec->data);
    std::vector<uint8_t>().swap(rec->data);
    rec->hasData = false;
}

static void FreeData(FcArchiveRec* rec) {
    if (rec->hasData)
        s_st.memoryBytes -= rec->data.size();
    std::vector<uint8_t>().swap(rec->data);
    s_st.memoryBytes -= rec->packed.size();
    std::vector<uint8_t>().swap(rec->packed);
    rec->hasData = false;
}

// Keeps the list sorted from high to low, which lets Step stop at the first record under the
// threshold.
static void Insert(FcArchiveRec* rec, uint32_t list) {
    std::list<FcArchiveRec*>& l = s_st.lists[list];
    auto it = l.begin();
    while (it != l.end() && (*it)->priority >= rec->priority)
        ++it;
    l.insert(it, rec);
    rec->list = list;
}

static void Unlink(FcArchiveRec* rec) { s_st.lists[rec->list].remove(rec); }

static void Move(FcArchiveRec* rec, uint32_t list) {
    Unlink(rec);
    Insert(rec, list);
}

static void Drop(FcArchiveRec* rec) {
    Unlink(rec);
    s_st.records.erase(rec->fileId);
    FreeData(rec);
    delete rec;
}

// Copies the description without the bytes; callers swap those in and so avoid a copy.
static FcReceivedFile FileOf(FcArchiveRec* rec) {
    FcReceivedFile file;
    file.fileId = rec->fileId;
    file.baseId = rec->baseId;
    file.heldId = rec->heldId;
    file.crc = rec->crc;
    file.outputBytes = rec->outputBytes;
    file.transferBytes = rec->transferBytes;
    return file;
}

// Parks data not yet on disk in stream 0xFF; the data leaves memory either way.
static void Save(FcArchiveRec* rec) {
    // The bytes are lent to the file by swapping and then taken back. If the write fails, the
    // record ends with neither copy, so a caller that still wants the file has to check
    // savedOnDisk.
    if (rec->hasData && !rec->savedOnDisk) {
        FcReceivedFile file = FileOf(rec);
        file.data.swap(rec->data);
        rec->savedOnDisk = FcStoreSave(s_st.archive, &file);
        file.data.swap(rec->data);
    }
    FreeData(rec);
}

// Gives up both copies, so the record waits for a new download; RunAfter makes the request.
static void NeedAgain(FcArchiveRec* rec, FcAfter* after) {
    FreeData(rec);
    rec->savedOnDisk = false;
    after->refetch = true;
}

// Reads a parked download back. PROC_AGAIN when it is now in memory.
static uint32_t LoadSaved(FcArchiveRec* rec, FcAfter* after) {
    ExeArchive* arc = (ExeArchive*)FileGetArchive(s_st.archive);
    if (!ArcFileExists(arc, rec->fileId, FC_SAVED_STREAM)) {
        rec->savedOnDisk = false;
        return PROC_IDLE;
    }
    FcReceivedFile file;
    if (!FcStoreLoadSaved(s_st.archive, rec->fileId, &file)) {
        LogMsg(1, "file %#x: its saved download is damaged, requesting it again", rec->fileId);
        NeedAgain(rec, after);
        return PROC_IDLE;
    }
    rec->crc = file.crc;
    rec->outputBytes = file.outputBytes;
    rec->transferBytes = file.transferBytes;
    SetData(rec, &file.data);
    return PROC_AGAIN;
}

// Expands the content by kind and writes it. PROC_AGAIN while the expansion
// runs in steps or after it failed.
static uint32_t Store(FcArchiveRec* rec, bool deferOk, bool flush, FcAfter* after) {
    const FcStoreKindHook& hook = FcStoreGetKindHook();
    if (hook.expand) {
        // An expansion begun in steps goes on in steps. Otherwise the hook gets null for the state
        // and has no way to pause.
        bool   stepwise = rec->incremental || deferOk;
        bool   failed = false;
        do {
            hook.expand(rec->fileId, (uint32_t)rec->data.size(), rec->data.data(), &failed, &rec->expanded,
                        stepwise ? &rec->incremental : nullptr);
            // One step is done and the rest waits for the next run, except in a flush, which loops
            // to the end.
            if (rec->incremental && !flush)
                return PROC_AGAIN;
        } while (rec->incremental && !failed);
        if (failed) {
            rec->incremental = nullptr;
            rec->expanded.SetCount(0);
            NeedAgain(rec, after);
            return PROC_AGAIN;
        }
    }
    // With no expanded bytes, the received content is stored as it is, along with its packed form.
    bool        useExpanded = rec->expanded.Count() != 0;
    const void* content = useExpanded ? (const void*)rec->expanded.Ptr() : rec->data.data();
    uint32_t    bytes = useExpanded ? rec->expanded.Count() : (uint32_t)rec->data.size();
    bool        written =
        FcStoreWrite(s_st.archive, rec->fileId, rec->baseId, content, bytes, useExpanded ? nullptr : &rec->packed);
    rec->heldId = 0;
    rec->savedOnDisk = false;
    if (!written) {
        rec->expanded.SetCount(0);
        NeedAgain(rec, after);
        return PROC_AGAIN;
    }
    if (FcStoreIsDepTable(rec->baseId)) {
        if (useExpanded)
            LogMsg(1, "file %#x: a dependency table expanded into other content", rec->fileId);
        after->depTable = true;
        // Copied out, because the record is freed before RunAfter hands the table on.
        after->table.assign((const uint8_t*)content, (const uint8_t*)content + bytes);
    }
    rec->expanded.SetCount(0);
    return PROC_FINISHED;
}

// Takes a record as far as it can go: load a parked copy, undo the transfer form, learn the flags,
// check the context, store. It relies on the busy flag instead of the lock.
static uint32_t Process(FcArchiveRec* rec, bool deferOk, bool flush, EventContext* active, FcAfter* after) {
    // A flush parks work that has not begun; an expansion already under way goes on below.
    if (flush && !rec->incremental) {
        Save(rec);
        return PROC_FINISHED;
    }
    if (rec->savedOnDisk && !rec->hasData && LoadSaved(rec, after) == PROC_IDLE)
        return PROC_IDLE;
    if (rec->hasData && rec->transferBytes && !rec->incremental) {
        FcReceivedFile file = FileOf(rec);
        TakeData(rec, &file.data);
        uint32_t result = FcStoreExpandTransfer(s_st.archive, &file, &rec->packed);
        // The packed form enters the memory count here and leaves it in FreeData.
        s_st.memoryBytes += rec->packed.size();
        rec->heldId = file.heldId;
        if (result != FC_STORE_DONE) {
            NeedAgain(rec, after);
            return PROC_IDLE;
        }
        rec->transferBytes = 0;
        rec->outputBytes = (uint32_t)file.data.size();
        SetData(rec, &file.data);
    }
    if (!rec->hasData)
        return PROC_IDLE;
    if (rec->expandFlags < 0) {
        const FcStoreKindHook& hook = FcStoreGetKindHook();
        rec->expandFlags = hook.getFlags ? (int32_t)(hook.getFlags((uint32_t)rec->data.size(), rec->data.data()) & 3)
                                         : 0;
    }
    if (rec->expandFlags & 1) {
        // With no client to run on, the download is parked and the record goes; a later query
        // finds the saved stream and makes a new record from it.
        if (!s_st.clientContext) {
            Save(rec);
            return PROC_FINISHED;
        }
        if (active != s_st.clientContext)
            return PROC_MOVE;
    }
    // The flags are known from now on, so Step's scan stops at this record until defer is cleared.
    if (deferOk && (rec->expandFlags & 2))
        return PROC_IDLE;
    return Store(rec, deferOk, flush, after);
}

// Whether a record has anything to work on.
static bool HasWork(const FcArchiveRec* rec) { return rec->hasData || rec->savedOnDisk || rec->incremental; }

static void RunAfter(uint32_t fileId, uint32_t baseId, FcAfter* after) {
    if (after->refetch)
        FileCliRequestAgain(fileId, baseId);
    if (after->depTable) {
        uint32_t code = FileCliDependencyTableStored(baseId, (uint32_t)after->table.size(), after->table.data());
        FileCliReportCorrupt(fileId, baseId, code);
    }
}

// Works the list until a record is finished or the walk must stop. Bit 0 of
// the result: a record was finished; bit 1: there is more to do.
static uint32_t Step(uint32_t list, bool flush) {
    EventContext* active = FileCliGetPlatform().activeContext();
    for (;;) {
        CritSectEnter(Lock());
        FcArchiveRec* rec = nullptr;
        for (FcArchiveRec* r : s_st.lists[list]) {
            // The list is sorted, so the records behind are under the threshold too: with
            // threshold 2 and priorities 3, 2, 1, 0 the scan ends at the 1.
            if (!flush && r->priority < s_st.threshold)
                break;
            if (!flush && s_st.defer && r->expandFlags >= 0 && (r->expandFlags & 2))
                break;
            // Records still waiting for their data do not hold up the rest.
            if (flush || HasWork(r)) {
                rec = r;
                break;
            }
        }
        if (!rec) {
            CritSectLeave(s_st.lock.Get());
            return 0;
        }
        bool deferOk = s_st.defer && !flush;
        rec->inProcess = true;
        CritSectLeave(s_st.lock.Get());

        FcAfter  after;
        uint32_t result = Process(rec, deferOk, flush, active, &after);
        // Copied now, because Drop deletes the record before RunAfter needs them.
        uint32_t fileId = rec->fileId, baseId = rec->baseId, bits = 0;
        CritSectEnter(s_st.lock.Get());
        rec->inProcess = false;
        bool go = false;
        switch (result) {
            case PROC_IDLE:
                if (flush) {
                    Drop(rec);
                    bits = 3;
                } else {
                    go = after.refetch;  // a record sent back to waiting lets the walk go on
                }
                break;
            // Bit 1 comes along with bit 0 so that the caller looks for another record; a flush
            // repeats until the list is empty.
            case PROC_FINISHED: Drop(rec), bits = 3; break;
            case PROC_AGAIN: bits = 2; break;
            case PROC_MOVE:
                // Off the background list, the record no longer stops this walk, which goes on
                // with the next one.
                if (list == LIST_BG)
                    Move(rec, LIST_CLIENT);
                go = true;
                break;
        }
        CritSectLeave(s_st.lock.Get());
        RunAfter(fileId, baseId, &after);
        if (!go)
            return bits;
    }
}

// --- Public -------------------------------------------------------------------

void FcArchiveStartup(HArchive archive) {
    {
        CCritSectHold hold(Lock());
        s_st.archive = archive;
        s_st.clientContext = nullptr;
        s_st.threshold = 0;
        s_st.defer = false;
    }
    WakeBackground(0);
}

static void OnQuit() { FcArchiveQuit(); }

// The calling thread's event context becomes the client, where records with bit 0 must run. If it
// is null, such records are parked.
void FcArchiveSetClientContext() {
    const FileCliPlatform& platform = FileCliGetPlatform();
    {
        CCritSectHold hold(Lock());
        s_st.clientContext = platform.activeContext();
    }
    platform.setQuitHandler(OnQuit);
}

void FcArchiveShutdown() {
    // Done without the lock, since the delete waits for a callback that needs it.
    FileCliGetPlatform().deleteTimer(FILECLI_TIMER_STORE);
    {
        CCritSectHold hold(Lock());
        if (s_st.clientContext) {
            LogMsg(2, "storing stops before the client's quit");
            // Without a client context Process parks bound records instead of returning PROC_MOVE,
            // so the flush below can run on this thread.
            s_st.clientContext = nullptr;
        }
    }
    // The exchange returns the old value, so the loop ends once a step under way has cleared the
    // flag and this call has set it.
    while (s_st.busy.exchange(true))
        std::this_thread::yield();
    for (uint32_t list : { (uint32_t)LIST_BG, (uint32_t)LIST_CLIENT })
        while (Step(list, true))
            ;
    CCritSectHold hold(Lock());
    s_st.busy = false;
    s_st.archive = nullptr;
}

// Raises a file together with what it depends on and lowers none of them. Records on the client
// list go to the background list too and come back through PROC_MOVE. The caller holds the lock.
static void RaisePriority(FcArchiveRec* rec, uint32_t priority) {
    std::vector<FcDepPair> deps = { { 0, rec->baseId } };
    FcDepScratch*          scratch = nullptr;
    // When the dependencies cannot be expanded, the file is raised alone.
    if (!FcDepExpand(&deps, &scratch, false))
        deps.clear();
    FcDepFreeScratch(scratch);
    deps.push_back({ rec->fileId, rec->baseId });
    for (const FcDepPair& pair : deps) {
        auto it = s_st.records.find(pair.fileId);
        if (it == s_st.records.end() || it->second->priority >= priority)
            continue;
        it->second->priority = priority;
        Move(it->second, LIST_BG);
    }
}

// Returns 1 when the archive has the file and no record is open for it. Otherwise the result is 0
// and, given valid arguments and an archive, a record exists afterwards, which
// FcArchiveFileReceived needs to accept the download. A pending value other than 0 means the bytes
// are already here.
uint32_t FcArchiveQuery(uint32_t priority, uint32_t fileId, uint32_t baseId, uint32_t* held, uint32_t* pending) {
    *held = 0;
    *pending = 0;
    if (priority >= FILECLI_NUM_PRIORITY || !fileId || !baseId)
        return 0;
    bool wake = false;
    {
        CCritSectHold hold(Lock());
        auto          it = s_st.records.find(fileId);
        if (it != s_st.records.end()) {
            FcArchiveRec* rec = it->second;
            if (priority > rec->priority) {
                RaisePriority(rec, priority);
                wake = true;
            }
            *held = rec->heldId;
            *pending = rec->inProcess || rec->hasData || rec->savedOnDisk || rec->incremental;
        } else {
            if (!s_st.archive)
                return 0;
            if (FcStoreQuery(s_st.archive, fileId, baseId, held))
                return 1;
            FcArchiveRec* rec = new FcArchiveRec;
            rec->fileId = fileId;
            rec->baseId = baseId;
            rec->heldId = *held;
            rec->priority = priority;
            // A download parked earlier is picked up again instead of being fetched.
            rec->savedOnDisk =
                ArcFileExists((ExeArchive*)FileGetArchive(s_st.archive), fileId, FC_SAVED_STREAM) != 0;
            *pending = rec->savedOnDisk;
            s_st.records[fileId] = rec;
            Insert(rec, LIST_BG);
            wake = rec->savedOnDisk && priority >= s_st.threshold;
        }
    }
    if (wake)
        WakeBackground(0);
    return 0;
}

// Empties the caller's vector even when the bytes are dropped. They are accepted only for a record
// that is waiting, so a duplicate cannot disturb work under way.
void FcArchiveFileReceived(uint32_t fileId, uint32_t heldId, uint32_t crc, uint32_t outputBytes,
                           uint32_t transferBytes, std::vector<uint8_t>* data) {
    std::vector<uint8_t> bytes;
    bytes.swap(*data);
    bool wake = false;
    {
        CCritSectHold hold(Lock());
        auto          it = s_st.records.find(fileId);
        FcArchiveRec* rec = it == s_st.records.end() ? nullptr : it->second;
        if (!rec || rec->inProcess || HasWork(rec)) {
            LogMsg(1, "file %#x: received while storing does not wait for it, dropped", fileId);
            return;
        }
        rec->heldId = heldId;
        rec->crc = crc;
        rec->outputBytes = outputBytes;
        rec->transferBytes = transferBytes;
        rec->expandFlags = -1;
        // If the cap were 100 with 90 bytes in memory, 20 more would be parked and 10 would be
        // kept.
        bool park = rec->priority < s_st.threshold ||
                    s_st.memoryBytes + bytes.size() > FC_ARCHIVE_MEMORY_CAP;
        SetData(rec, &bytes);
        if (park) {
            Save(rec);
            if (!rec->savedOnDisk)
                LogMsg(1, "file %#x: could not be parked, requesting it again", fileId);
        }
        wake = HasWork(rec);
        if (!wake) {
            // The request layer's lock has to be taken before this one, so this one is left for
            // the call and entered again for the hold's destructor to leave.
            CritSectLeave(s_st.lock.Get());
            FileCliRequestAgain(fileId, rec->baseId);
            CritSectEnter(s_st.lock.Get());
        }
    }
    if (wake)
        WakeBackground(0);
}

void FcArchiveSetMode(uint32_t threshold, bool defer) {
    {
        CCritSectHold hold(Lock());
        // Queries accept priorities below FILECLI_NUM_PRIORITY, so a threshold of that value stops
        // storing except in a flush.
        s_st.threshold = threshold > FILECLI_NUM_PRIORITY ? FILECLI_NUM_PRIORITY : threshold;
        s_st.defer = defer;
    }
    WakeBackground(0);
}

// Equal priorities leave the lists sorted, so nothing has to be relinked.
void FcArchiveResetPriorities() {
    CCritSectHold hold(Lock());
    for (auto& [id, rec] : s_st.records)
        rec->priority = 0;
}

void FcArchiveCleanUp() {
    CCritSectHold hold(Lock());
    if (s_st.archive)
        FcStoreCleanUp(s_st.archive);
}

// Runs one step and returns the delay to the next: 0 to go straight on, 1 when defer is set or
// another step holds the busy flag, -1 when there is nothing to do until the next wake.
int32_t FcArchiveTimerRun() {
    if (s_st.busy.exchange(true))
        return 1;
    uint32_t bits = Step(LIST_BG, false);
    bool     defer;
    {
        CCritSectHold hold(Lock());
        defer = s_st.defer;
    }
    s_st.busy = false;
    FileCliIssue(bits & 1);
    if (bits)
        return defer ? 1 : 0;
    return -1;
}

// Does not wait for the busy flag: while a step runs elsewhere it returns 0, and the next poll
// tries again.
uint32_t FcArchivePollClient() {
    {
        CCritSectHold hold(Lock());
        if (!s_st.clientContext || FileCliGetPlatform().activeContext() != s_st.clientContext)
            return 0;
    }
    if (s_st.busy.exchange(true))
        return 0;
    uint32_t bits = Step(LIST_CLIENT, false);
    s_st.busy = false;
    return bits & 1;
}

// Flushes while the client context is still set, so that expansions begun on it can finish.
// Afterwards records bound to the client are parked.
void FcArchiveQuit() {
    while (s_st.busy.exchange(true))
        std::this_thread::yield();
    while (Step(LIST_CLIENT, true))
        ;
    CCritSectHold hold(Lock());
    s_st.clientContext = nullptr;
    s_st.busy = false;
}

uint64_t FcArchiveMemoryBytes() { return s_st.memoryBytes; }
