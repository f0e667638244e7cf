// The file client's request layer: tasks, request records, sending in
// batches and the completion scan.
#include "net/filecli/FileCli.h"
#include "net/filecli/FcArchive.h"
#include "net/filecli/FcDep.h"
#include "net/filecli/FcSrv.h"
#include "net/filecli/FcLock.h"
#include "base/os/ExeTimer.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/exe/ArcFile.h"
#include "engine/event/Event.h"

#include <algorithm>
#include <list>
#include <unordered_map>
#include <vector>

// Keeps a priority-ordered list of tasks, which hold references to shared per-file request
// records, and turns them into batches for the server. Public calls, server callbacks and the
// table timer change the state under one lock; most then run Issue, which sends what storing
// lacks, and FinishTasks, which drops stored files and signals tasks left empty. Base ids become
// file ids in Expand, which waits for the dependency table; that load starts once a server has
// named the table and files were asked for. FileCliStartup comes first, and FileCliShutdown stops
// the callbacks before it frees the state.
enum : uint32_t {
    REQ_DOWNLOADED = 0x80000000,  // counted as downloaded
    REQ_FULL       = 0x40000000,  // the next request goes without a held version
};

enum : uint32_t {
    FLAG_CURRENT    = 0x01,  // a server is current
    FLAG_SEEN       = 0x02,  // a server has been current: the hello values are known
    // Files have been asked for; the table load starts when this and FLAG_SEEN are both set.
    FLAG_REQUESTED  = 0x04,
    FLAG_SCHEDULED  = 0x08,  // the dependency-table load is scheduled
    FLAG_LOADED     = 0x10,  // base ids can be expanded
    FLAG_PARSED     = 0x40,
};

enum : uint32_t {
    TASK_NO_DEPS = 1,
    TASK_POST    = 2,
    TASK_ALL     = 4,
};

// One record per file id, shared by the tasks that want the file. A place in a task's pairs holds
// one reference and the outstanding list holds another, so a request in flight outlives a
// cancelled task.
struct FileCliRequest {
    int32_t  refs = 0;
    uint32_t fileId = 0;  // 0: the cancel marker
    uint32_t baseId = 0;
    // The version named in the last request sent, handed to storing with the reply; 0 when none
    // was named.
    uint32_t heldId = 0;
    uint32_t flags = 0;
    bool     outstanding = false;
};

// A task starts with base ids and ends with request records: Expand empties baseIds and fills
// pairs. It is finished when it is expanded and pairs is empty.
struct FileCliTask {
    uint32_t                     priority = 0;
    uint32_t                     id = 0;
    // Pairs below this index were sent, were already in flight, or were found in storing; Issue
    // resumes here.
    uint32_t                     issueIndex = 0;
    EventContext*                context = nullptr;
    // The owner. Task ids are counted per prop context, so a cancel has to match both.
    PropContext*                 prop = nullptr;
    uint32_t                     flags = 0;
    bool                         expanded = false;
    std::vector<uint32_t>        baseIds;
    std::vector<FileCliRequest*> pairs;
};

static EventContext* RealActiveContext() {
    return PropContextGet() ? (EventContext*)PropGetValue(PROP_SLOT_EVENT) : nullptr;
}

static ExeTimer*  s_timers[FILECLI_TIMERS];
static CFcLock    s_timerLock;
// New timers are created with this context, so FileCliStartup sets it before FcArchiveStartup
// starts the store timer.
static PropContext* s_timerProp = nullptr;

static CCritSect* TimerLock() { return s_timerLock.Get(); }

static int32_t TimerProc(uintptr_t timer) { return FileCliRunTimer((uint32_t)timer); }

static void QuitHandler(const EventMsg*, const void*);
static void (*s_quitProc)() = nullptr;
// Reads s_quitProc at the moment of quitting, so the procedure set last is the one that runs.
static void QuitHandler(const EventMsg*, const void*) {
    if (s_quitProc)
        s_quitProc();
}

static const FileCliPlatform s_realPlatform = {
    RealActiveContext,
    [](EventContext* context, uint32_t taskId) {
        if (context)
            EventSignal(context, taskId);
    },
    [](EventContext* context, uint32_t taskId) {
        if (context)
            EventPost(context, 0, FILECLI_MSG_TASK_COMPLETE, &taskId, sizeof(taskId));
    },
    [](void (*proc)()) {
        s_quitProc = proc;
        if (RealActiveContext())
            EventSetHandler(EVENT_QUIT, QuitHandler, 0);
    },
    [](uint32_t timer, int32_t delay) {
        // A timer is made on first use and set again afterwards; the lock keeps two threads from
        // both creating it.
        CCritSectHold hold(TimerLock());
        if (!s_timers[timer])
            ExeTimerCreate(&s_timers[timer], TimerProc, delay, timer, s_timerProp);
        else
            ExeTimerSet(s_timers[timer], delay, 0);
    },
    [](uint32_t timer) {
        ExeTimer* t;
        {
            // The pointer is taken out under the lock, but the waiting delete runs outside it: a
            // timer callback can itself call setTimer and would block on this lock while the
            // delete waits for it.
            CCritSectHold hold(TimerLock());
            t = s_timers[timer];
            s_timers[timer] = nullptr;
        }
        if (t)
            ExeTimerDelete(t, EXE_TIMER_DELETE_WAIT);
    },
};

// Module state, from FileCliStartup to FileCliShutdown.
static struct {
    // Taken before the archive's lock and the timer lock. The same thread may enter it again, as
    // when DepLoad calls FileCliReportCorrupt.
    CFcLock                                     lock;
    FileCliPlatform                               io = s_realPlatform;
    HArchive                                      archive = nullptr;
    PropContext*                                  prop = nullptr;
    std::unordered_map<uint32_t, FileCliRequest*> requests;
    // In the order sent, cancel markers included; CancelAcknowledged depends on that order.
    std::list<FileCliRequest*>                    outstanding;
    // Counts files, not cancel markers.
    uint32_t                                      outstandingCount = 0;
    std::list<FileCliTask*>                       tasks;
    uint32_t                                      programFileId = 0;
    uint32_t                                      depFileId = 0;
    uint32_t                                      helloWord = 0;
    uint32_t                                      downloadIndex = 0;
    uint32_t                                      skipIndex = 0;
    uint32_t                                      bloatIndex = 0;
    // Records created since startup. A record adds to downloadIndex once: on arrival, when found
    // pending, or at its release.
    uint32_t                                      indexTotal = 0;
    uint32_t                                      ownTaskId = 0;
    uint32_t                                      flags = 0;
    bool                                          started = false;
} s_cli;

static CCritSect* Lock() { return s_cli.lock.Get(); }

// Null puts the real platform back. FileCliGetPlatform hands out a reference to this same object,
// so its holders see the change.
void FileCliSetPlatform(const FileCliPlatform* platform) {
    CCritSectHold hold(Lock());
    s_cli.io = platform ? *platform : s_realPlatform;
}

const FileCliPlatform& FileCliGetPlatform() { return s_cli.io; }

// --- Requests ---------------------------------------------------------------------

static FileCliRequest* FindRequest(uint32_t fileId) {
    auto it = s_cli.requests.find(fileId);
    return it == s_cli.requests.end() ? nullptr : it->second;
}

// The record starts without a reference, so the caller has to add one. File id 0 makes a cancel
// marker, which stays out of the map and the totals.
static FileCliRequest* CreateRequest(uint32_t fileId, uint32_t baseId) {
    FileCliRequest* req = new FileCliRequest;
    req->fileId = fileId;
    req->baseId = baseId;
    if (fileId) {
        s_cli.requests[fileId] = req;
        ++s_cli.indexTotal;
    }
    return req;
}

// Deletes the record with its last reference. A file released before it arrived counts as
// downloaded and skipped, so progress still reaches its total: with 10 created and 7 downloaded,
// releasing the other 3 brings downloadIndex to 10.
static void Release(FileCliRequest* req) {
    if (--req->refs > 0)
        return;
    if (req->fileId) {
        s_cli.requests.erase(req->fileId);
        ++s_cli.bloatIndex;
        if (!(req->flags & REQ_DOWNLOADED)) {
            ++s_cli.downloadIndex;
            ++s_cli.skipIndex;
        }
    }
    delete req;
}

// The flag makes a file count once, even when it is fetched again after a failed check.
static void CountDownloaded(FileCliRequest* req, bool skipped) {
    if (req->flags & REQ_DOWNLOADED)
        return;
    req->flags |= REQ_DOWNLOADED;
    ++s_cli.downloadIndex;
    if (skipped)
        ++s_cli.skipIndex;
}

// Busy is switched on at the step from 0 to 1 files; a marker leaves the count alone.
static void LinkOutstanding(FileCliRequest* req) {
    ++req->refs;
    req->outstanding = true;
    s_cli.outstanding.push_back(req);
    if (req->fileId && s_cli.outstandingCount++ == 0)
        FcSrvSetBusy(true);
}

static void UnlinkOutstanding(std::list<FileCliRequest*>::iterator it) {
    FileCliRequest* req = *it;
    s_cli.outstanding.erase(it);
    req->outstanding = false;
    if (req->fileId && --s_cli.outstandingCount == 0)
        FcSrvSetBusy(false);
    // Comes last, since it may delete the record that the lines above still read.
    Release(req);
}

static void ReleaseOutstanding() {
    while (!s_cli.outstanding.empty())
        UnlinkOutstanding(s_cli.outstanding.begin());
}

// --- Tasks ------------------------------------------------------------------------

static void InsertTask(FileCliTask* task, bool front) {
    auto it = s_cli.tasks.begin();
    if (!front)
        while (it != s_cli.tasks.end() && (*it)->priority >= task->priority)
            ++it;
    s_cli.tasks.insert(it, task);
}

// Requests in flight survive this through the outstanding list's reference.
static void DeleteTask(FileCliTask* task) {
    s_cli.tasks.remove(task);
    for (FileCliRequest* req : task->pairs)
        Release(req);
    delete task;
}

// The counter lives in the caller's prop slot. It wraps from 0xFFFFFFFF to 1, because 0 means any
// task to FileCliGetTaskState.
static uint32_t NextTaskId() {
    uintptr_t id = (uintptr_t)PropGetValue(PROP_SLOT_FILECLI);
    id = (uint32_t)(id + 1);
    if (!id)
        id = 1;
    PropSetValue(PROP_SLOT_FILECLI, (void*)id);
    return (uint32_t)id;
}

// A task of the client's own, already expanded, at the front of the list.
static FileCliTask* OwnTask(uint32_t fileId, uint32_t baseId);

// Gives the task a reference to each file not stored yet. The query has a second effect: it makes
// storing expect the file, without which the download would be dropped on arrival.
static void AddFiles(FileCliTask* task, const std::vector<FcDepPair>& pairs) {
    for (const FcDepPair& pair : pairs) {
        if (!pair.fileId)
            continue;
        uint32_t held = 0, pending = 0;
        if (FcArchiveQuery(task->priority, pair.fileId, pair.baseId, &held, &pending))
            continue;
        FileCliRequest* req = FindRequest(pair.fileId);
        if (!req)
            req = CreateRequest(pair.fileId, pair.baseId);
        // The bytes are already with storing, so the file counts as done without a download.
        if (pending)
            CountDownloaded(req, true);
        ++req->refs;
        task->pairs.push_back(req);
    }
}

static FileCliTask* OwnTask(uint32_t fileId, uint32_t baseId) {
    FileCliTask* task = new FileCliTask;
    task->priority = FILECLI_NUM_PRIORITY - 1;
    task->id = ++s_cli.ownTaskId ? s_cli.ownTaskId : ++s_cli.ownTaskId;
    // With the client's own prop context, a cancel from another context cannot hit this task when
    // the ids happen to be equal.
    task->prop = s_cli.prop;
    task->expanded = true;
    InsertTask(task, true);
    AddFiles(task, { { fileId, baseId } });
    return task;
}

// Returns false while the table is not loaded. A task whose files are all stored comes out with no
// pairs, and the next FinishTasks completes it.
static bool Expand(FileCliTask* task) {
    if (task->expanded)
        return true;
    if (!(s_cli.flags & FLAG_LOADED))
        return false;
    std::vector<FcDepPair> list;
    if (task->flags & TASK_ALL)
        FcDepListAll(&list);
    for (uint32_t baseId : task->baseIds)
        list.push_back({ 0, baseId });
    FcDepScratch* scratch = nullptr;
    FcDepExpand(&list, &scratch, (task->flags & TASK_NO_DEPS) != 0);
    FcDepFreeScratch(scratch);
    std::vector<uint32_t>().swap(task->baseIds);
    task->expanded = true;
    AddFiles(task, list);
    return true;
}

static void SendBatch(std::vector<FcRequestEntry>* batch) {
    if (batch->empty())
        return;
    FcSrvSendRequests((uint32_t)batch->size(), batch->data());
    batch->clear();
}

// Walks the tasks in priority order and sends files that are neither in flight, stored nor
// pending. A stop leaves issueIndex on the unsent pair, so the next call goes on from there.
static void Issue() {
    if (!(s_cli.flags & FLAG_CURRENT))
        return;
    std::vector<FcRequestEntry> batch;
    bool                        stop = false;
    for (auto it = s_cli.tasks.begin(); it != s_cli.tasks.end() && !stop; ++it) {
        FileCliTask* task = *it;
        // Later tasks wait too, or they would overtake this one.
        if (!Expand(task))
            break;
        for (; task->issueIndex < task->pairs.size(); ++task->issueIndex) {
            FileCliRequest* req = task->pairs[task->issueIndex];
            uint32_t        held = 0, pending = 0;
            if (req->outstanding || FcArchiveQuery(task->priority, req->fileId, req->baseId, &held, &pending) ||
                pending)
                continue;
            // A new batch is begun only when a full one fits. If the maximum were 100 and a batch
            // 16, nothing would start at 85 in flight, while at 84 a batch starts and may fill up
            // to 100.
            if (s_cli.outstandingCount >= FILECLI_MAX_OUTSTANDING ||
                (batch.empty() && FILECLI_MAX_OUTSTANDING - s_cli.outstandingCount < FC_REQUEST_MAX)) {
                stop = true;
                break;
            }
            req->heldId = (req->flags & REQ_FULL) ? 0 : held;
            LinkOutstanding(req);
            batch.push_back({ req->fileId, req->heldId });
            if (batch.size() == FC_REQUEST_MAX)
                SendBatch(&batch);
        }
    }
    SendBatch(&batch);
}

// Drops stored pairs, compacts the rest in place and completes tasks left empty. Pairs that Issue
// has not reached are not queried unless minScan covers them: 0 adds none, UINT32_MAX takes them
// all.
static void FinishTasks(uint32_t minScan) {
    for (auto it = s_cli.tasks.begin(); it != s_cli.tasks.end();) {
        // Steps on first, because DeleteTask removes the node.
        FileCliTask* task = *it++;
        if (!task->expanded)
            continue;
        size_t limit = std::min<size_t>(std::max(task->issueIndex, minScan), task->pairs.size());
        size_t kept = 0, removedBeforeIssue = 0;
        for (size_t i = 0; i < task->pairs.size(); ++i) {
            FileCliRequest* req = task->pairs[i];
            uint32_t        held = 0, pending = 0;
            if (i < limit && FcArchiveQuery(task->priority, req->fileId, req->baseId, &held, &pending) &&
                !pending) {
                if (i < task->issueIndex)
                    ++removedBeforeIssue;
                Release(req);
                continue;
            }
            task->pairs[kept++] = req;
        }
        task->pairs.resize(kept);
        // Keeps the index on the same pair. With A, B, C, D, index 3, and A and C stored, B and D
        // remain and the index becomes 1, still at D.
        task->issueIndex -= (uint32_t)removedBeforeIssue;
        if (!task->pairs.empty())
            continue;
        // The client's own tasks have no event context to tell.
        if (task->context) {
            s_cli.io.signal(task->context, task->id);
            if (task->flags & TASK_POST)
                s_cli.io.post(task->context, task->id);
        }
        DeleteTask(task);
    }
}

// Makes the next Issue look at each pair again; those in flight or stored are skipped there.
static void ResetIssue() {
    for (FileCliTask* task : s_cli.tasks)
        task->issueIndex = 0;
}

// Takes effect once per startup, on whichever comes last, the server's hello or the first request.
// The zero delay hands the load to the timer instead of doing it inside the caller.
static void ScheduleDepLoad() {
    if ((s_cli.flags & (FLAG_SEEN | FLAG_REQUESTED)) != (FLAG_SEEN | FLAG_REQUESTED) ||
        (s_cli.flags & FLAG_SCHEDULED))
        return;
    s_cli.flags |= FLAG_SCHEDULED;
    s_cli.io.setTimer(FILECLI_TIMER_DEP_LOAD, 0);
}

// Parses a table and, when it is good, makes base ids expandable.
static uint32_t LoadTable(uint32_t size, const void* data) {
    uint32_t code = FcDepLoad(size, data);
    if (code != FC_DEP_LOADED)
        return code;
    s_cli.flags |= FLAG_PARSED;
    FcArchiveCleanUp();
    s_cli.flags |= FLAG_LOADED | FLAG_PARSED;
    return code;
}

// Uses the table when the archive has it and otherwise queues its download, after which
// FileCliDependencyTableStored loads it.
static void DepLoad() {
    CCritSectHold hold(Lock());
    if (!s_cli.archive)
        return;
    uint32_t fileId = s_cli.depFileId, error = 0;
    HFile    file = fileId ? FileOpenStream(s_cli.archive, fileId, 0, FILE_OPEN_READ, &error) : nullptr;
    if (file) {
        uint32_t    size = 0;
        const void* data = FileLock(file, &size);
        uint32_t    code = LoadTable(data ? size : 0, data);
        if (data)
            FileUnlock(file, data);
        // Closed before the report, which deletes the file from the archive. A code of 0 makes the
        // report return at once.
        HandleClose(file);
        FileCliReportCorrupt(fileId, FC_DEP_TABLE_BASE_ID, code);
    } else if (fileId) {
        OwnTask(fileId, FC_DEP_TABLE_BASE_ID);
    }
    Issue();
    FinishTasks(0);
}

// --- Server side's calls --------------------------------------------------------

static void ServerCurrent(uint32_t programFileId, uint32_t depFileId, uint32_t word) {
    CCritSectHold hold(Lock());
    if (!(s_cli.flags & FLAG_SEEN)) {
        s_cli.programFileId = programFileId;
        s_cli.depFileId = depFileId;
        s_cli.helloWord = word;
    }
    s_cli.flags |= FLAG_CURRENT | FLAG_SEEN;
    ScheduleDepLoad();
    Issue();
    FinishTasks(0);
}

// Requests in flight go back to unsent: with the index reset and the list released, the next Issue
// sends them again. Their records stay alive through the tasks that want them.
static void ServerLost() {
    CCritSectHold hold(Lock());
    s_cli.flags &= ~FLAG_CURRENT;
    ResetIssue();
    ReleaseOutstanding();
}

// Returns false for a file that is no longer expected, such as one dropped by a cancel.
static bool FileComplete(uint32_t fileId, uint32_t crc, uint32_t outputBytes, uint32_t transferBytes,
                         std::vector<uint8_t>* data) {
    CCritSectHold   hold(Lock());
    FileCliRequest* req = FindRequest(fileId);
    if (!req || !req->outstanding)
        return false;
    // Storing may call back into FileCliRequestAgain, which changes the tasks and may drop the
    // server; this reference keeps the record valid whatever is released meanwhile.
    ++req->refs;
    FcArchiveFileReceived(fileId, req->heldId, crc, outputBytes, transferBytes, data);
    // Counted before the releases below, since Release would count the file as skipped.
    CountDownloaded(req, false);
    if (req->outstanding)
        UnlinkOutstanding(std::find(s_cli.outstanding.begin(), s_cli.outstanding.end(), req));
    Release(req);
    Issue();
    FinishTasks(0);
    return true;
}

// Drops the requests between the acknowledged file and the marker, and the marker itself. With 11,
// 12, 13, marker, 14 in flight and 12 acknowledged, 13 and the marker go. If the id is not found
// before the marker, 11 and 12 go as well.
static void CancelAcknowledged(uint32_t fileId) {
    CCritSectHold hold(Lock());
    auto          marker = std::find_if(s_cli.outstanding.begin(), s_cli.outstanding.end(),
                                        [](FileCliRequest* r) { return !r->fileId; });
    auto          found = std::find_if(s_cli.outstanding.begin(), marker,
                                       [fileId](FileCliRequest* r) { return r->fileId == fileId; });
    auto          first = found == marker ? s_cli.outstanding.begin() : std::next(found);
    auto          end = marker == s_cli.outstanding.end() ? marker : std::next(marker);
    // The iterator moves on before its node is erased.
    while (first != end)
        UnlinkOutstanding(first++);
    // Remaining tasks may still want the dropped files, so the next Issue has to look at them
    // again.
    ResetIssue();
}

static const FcSrvHandler s_handler = { ServerCurrent, ServerLost, FileComplete, CancelAcknowledged };

// --- Public -------------------------------------------------------------------------

int32_t FileCliRunTimer(uint32_t timer) {
    if (timer == FILECLI_TIMER_STORE)
        return FcArchiveTimerRun();
    DepLoad();
    return EXE_TIMER_NEVER;
}

// Drops the tasks of the current prop context so that they no longer signal its event context. The
// slot holds the id counter, not a pointer, so the argument is ignored.
static void OnPropDestroy(void*) {
    PropContext*  prop = PropContextGet();
    CCritSectHold hold(Lock());
    for (auto it = s_cli.tasks.begin(); it != s_cli.tasks.end();) {
        FileCliTask* task = *it++;
        if (task->prop == prop)
            DeleteTask(task);
    }
}
static const uint32_t s_propSlot = PropRegisterDestroyProc(PROP_SLOT_FILECLI, OnPropDestroy);

void FileCliStartup(HArchive archive, uint32_t domain) {
    {
        CCritSectHold hold(Lock());
        s_cli.archive = archive;
        s_cli.prop = PropContextCreate(PROP_FLAG_NO_CREATE);
        s_timerProp = s_cli.prop;
        s_cli.flags = 0;
        s_cli.programFileId = s_cli.depFileId = s_cli.helloWord = 0;
        s_cli.downloadIndex = s_cli.skipIndex = s_cli.bloatIndex = s_cli.indexTotal = 0;
        s_cli.started = true;
    }
    // Storing is ready before the server side starts, because a server becoming current leads
    // straight to Issue and its archive queries. The handler is set before the startup for the
    // same reason.
    FcArchiveStartup(archive);
    FcArchiveSetClientContext();
    FcSrvSetHandler(&s_handler);
    FcSrvStartup(domain);
}

void FileCliShutdown() {
    {
        CCritSectHold hold(Lock());
        if (!s_cli.started)
            return;
        s_cli.started = false;
    }
    // The server side stops first, then the table timer. Storing can still queue requests while it
    // empties its lists, so the tasks are freed after it.
    FcSrvShutdown();
    FcSrvSetHandler(nullptr);
    // Called without the lock: the delete waits for a running DepLoad, which needs that lock.
    s_cli.io.deleteTimer(FILECLI_TIMER_DEP_LOAD);
    FcArchiveShutdown();
    {
        CCritSectHold hold(Lock());
        ReleaseOutstanding();
        while (!s_cli.tasks.empty())
            DeleteTask(s_cli.tasks.front());
        for (auto& [id, req] : s_cli.requests)
            delete req;
        s_cli.requests.clear();
        if (s_cli.prop)
            PropContextDestroy(s_cli.prop);
        s_cli.prop = nullptr;
        s_timerProp = nullptr;
        s_cli.archive = nullptr;
        s_cli.programFileId = s_cli.depFileId = s_cli.helloWord = 0;
        s_cli.flags = 0;
    }
    FcDepFree();
}

// Null baseIds is accepted, which suits a request for all files. A priority above the highest
// valid one is lowered to it.
uint32_t FileCliRequestFiles(const uint32_t* baseIds, uint32_t count, uint32_t flags) {
    CCritSectHold hold(Lock());
    s_cli.flags |= FLAG_REQUESTED;
    ScheduleDepLoad();
    FileCliTask* task = new FileCliTask;
    task->priority = std::min(flags & FILECLI_REQUEST_PRIORITY_MASK, FILECLI_NUM_PRIORITY - 1);
    task->id = NextTaskId();
    task->context = s_cli.io.activeContext();
    task->prop = PropContextGet();
    InsertTask(task, false);
    if (baseIds)
        task->baseIds.assign(baseIds, baseIds + count);
    if (flags & FILECLI_REQUEST_NO_DEPS)
        task->flags |= TASK_NO_DEPS;
    if (flags & FILECLI_REQUEST_POST)
        task->flags |= TASK_POST;
    if (flags & FILECLI_REQUEST_ALL)
        task->flags |= TASK_ALL;
    // Copied first, because FinishTasks deletes the task at once when its files are all stored;
    // its signal then comes before this call returns.
    uint32_t id = task->id;
    Issue();
    FinishTasks(0);
    return id;
}

void FileCliCancelTask(uint32_t taskId) {
    CCritSectHold hold(Lock());
    PropContext*  prop = PropContextGet();
    auto          it = std::find_if(s_cli.tasks.begin(), s_cli.tasks.end(),
                                    [&](FileCliTask* t) { return t->id == taskId && t->prop == prop; });
    if (it == s_cli.tasks.end())
        return;
    DeleteTask(*it);
    // While other tasks remain, requests in flight go on. With none left, the marker enters the
    // list before the cancel is sent, so that its place divides earlier requests from later ones.
    if (s_cli.tasks.empty()) {
        LinkOutstanding(CreateRequest(0, 0));
        FcSrvSendCancel();
    }
    FcArchiveResetPriorities();
    // The reset put the storing priorities at 0. Scanning all pairs queries each one again with
    // its task's priority, which raises the files still wanted.
    FinishTasks(UINT32_MAX);
}

// Id 0 asks about any task. Tasks leave the list when they finish or are cancelled, so an id not
// found reads as complete.
uint32_t FileCliGetTaskState(uint32_t taskId) {
    CCritSectHold hold(Lock());
    bool found = std::any_of(s_cli.tasks.begin(), s_cli.tasks.end(),
                             [taskId](FileCliTask* t) { return !taskId || t->id == taskId; });
    return found ? FcSrvGetState() : FILECLI_STATE_COMPLETE;
}

uint32_t FileCliGetProgress(FileCliProgress* progress) {
    FcSrvProgress srv = {};
    FcSrvGetProgress(&srv);
    CCritSectHold hold(Lock());
    progress->fileReceived = srv.fileReceived;
    progress->fileTransfer = srv.fileTransfer;
    progress->downloadIndex = s_cli.downloadIndex;
    progress->skipIndex = s_cli.skipIndex;
    progress->bloatIndex = s_cli.bloatIndex;
    progress->indexTotal = s_cli.indexTotal;
    progress->totalReceived = srv.totalReceived;
    bool unexpanded =
        std::any_of(s_cli.tasks.begin(), s_cli.tasks.end(), [](FileCliTask* t) { return !t->expanded; });
    // The total can still rise while a task holds unexpanded base ids or no server has been
    // current.
    progress->growing = unexpanded || !(s_cli.flags & FLAG_SEEN);
    // Needs a known program file, so an idle client that has not reached a server does not report
    // itself complete.
    if (s_cli.programFileId && s_cli.tasks.empty() && s_cli.requests.empty())
        return FILECLI_STATE_COMPLETE;
    return FcSrvGetState();
}

// The server's hello gives the file id directly, so the task starts expanded and needs no table.
// Before that hello the result is 0, which is not a task id.
uint32_t FileCliRequestProgramFile() {
    CCritSectHold hold(Lock());
    if (!s_cli.programFileId) {
        LogMsg(1, "file client: the program file was asked for before a server named it");
        return 0;
    }
    s_cli.flags |= FLAG_REQUESTED;
    ScheduleDepLoad();
    FileCliTask* task = new FileCliTask;
    task->priority = FILECLI_NUM_PRIORITY - 1;
    task->id = NextTaskId();
    task->context = s_cli.io.activeContext();
    task->prop = PropContextGet();
    task->expanded = true;
    InsertTask(task, false);
    AddFiles(task, { { s_cli.programFileId, FILECLI_PROGRAM_FILE_BASE_ID } });
    uint32_t id = task->id;
    Issue();
    FinishTasks(0);
    return id;
}

// While no server has named the file, the id is 0 and the result is the server side's state.
uint32_t FileCliGetProgramFileId(uint32_t* id) {
    {
        CCritSectHold hold(Lock());
        *id = s_cli.programFileId;
        if (*id)
            return FILECLI_STATE_COMPLETE;
    }
    return FcSrvGetState();
}

void FileCliSetMode(uint32_t mode) {
    CCritSectHold hold(Lock());
    FcArchiveSetMode(mode & FILECLI_MODE_THRESHOLD_MASK, (mode & FILECLI_MODE_DEFER) != 0);
    FcSrvSetWindowMode(mode & FILECLI_MODE_WINDOW ? 1 : 0);
}

// Storing does its part on the client context alone; called from elsewhere, this just sends what
// can be sent.
uint32_t FileCliPoll() {
    uint32_t finished = FcArchivePollClient();
    FileCliIssue(finished);
    return finished;
}

// With finished at 0 no record was completed, so the scan of the tasks is left out.
void FileCliIssue(uint32_t finished) {
    CCritSectHold hold(Lock());
    Issue();
    if (finished)
        FinishTasks(0);
}

// The first failure sets REQ_FULL, so the file is asked for without a held version. A second
// failure finds the flag already set and drops the current server.
void FileCliRequestAgain(uint32_t fileId, uint32_t baseId) {
    CCritSectHold   hold(Lock());
    FileCliRequest* req = FindRequest(fileId);
    bool            drop = req && (req->flags & REQ_FULL);
    // Runs before the flag is set, because it creates the record when there is none; its reference
    // also keeps the flag from being lost with the record.
    FileCliTask*    task = OwnTask(fileId, baseId);
    if (!req)
        req = FindRequest(fileId);
    if (req)
        req->flags |= REQ_FULL;
    if (drop) {
        LogMsg(1, "file %#x failed its checks twice, asking another server", fileId);
        FcSrvDropCurrent();
    }
    (void)task;
    Issue();
    FinishTasks(0);
}

// Another base id gives 0, which FileCliReportCorrupt takes as no error.
uint32_t FileCliDependencyTableStored(uint32_t baseId, uint32_t size, const void* data) {
    if (baseId != FC_DEP_TABLE_BASE_ID)
        return 0;
    CCritSectHold hold(Lock());
    uint32_t      code = LoadTable(size, data);
    if (code == FC_DEP_LOADED) {
        Issue();
        FinishTasks(0);
    }
    return code;
}

void FileCliReportCorrupt(uint32_t fileId, uint32_t baseId, uint32_t code) {
    if (!code)
        return;
    {
        CCritSectHold hold(Lock());
        // While the file is in the archive, FcArchiveQuery can report it stored and no request
        // would be made, so the entries go first.
        if (s_cli.archive) {
            ExeArchive* arc = (ExeArchive*)FileGetArchive(s_cli.archive);
            ArcFileDelete(arc, fileId);
            ArcFileDelete(arc, baseId);
        }
    }
    LogMsg(1, "File %#x:%#x corrupt (%u)", fileId, baseId, code);
    FileCliRequestAgain(fileId, baseId);
}
