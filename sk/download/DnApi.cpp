// Requests for archive files: batching by screen mode, the cancelable
// requests that a pause or a cancel reaches, the callbacks run once
// everything asked for has arrived, and the file client's mode.
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "sk/const/Const.h"
#include "sk/download/DnInt.h"

#include <algorithm>
#include <vector>

namespace {

// Sends file requests to the file client through a replaceable platform table and keeps records of
// the cancelable ones, so that a pause can stop them and a resume can send them again. In mode 0
// DownloadRequestFiles sends at once; in the other modes it gathers ids in s_dn until
// DownloadFetchQueued sends them as one request. DnCheckProgress polls the client and, once the
// download index reaches the total, runs the callbacks left with DownloadCallWhenDone. The shared
// state has no lock here.
struct DownloadRecord {
    std::vector<uint32_t> baseIds;
    uint32_t              flags;
    uint32_t              taskId;  // DOWNLOAD_TASK_HELD while paused before it was sent
};

enum : uint32_t {
    LIST_CANCELABLE = 0,
    LIST_EXTRA      = 1,
    // Besides sizing the array, this value tells SendAndKeep that a request belongs to no list.
    LISTS           = 2,
};
constexpr uint32_t MODE_MAX = 4;

struct {
    std::vector<DownloadRecord>   lists[LISTS];
    bool                          disabled;
    bool                          paused;
    // Set when a request goes to the platform and cleared once the downloads have arrived; while
    // it is false, a new callback runs at once.
    bool                          requested;
    uint32_t                      mode;
    std::vector<uint32_t>         batch;
    // One value covers the whole batch, so ids with other flags cannot join it.
    uint32_t                      batchFlags;
    std::vector<DownloadCallback> downloaded;  // in the order they were added
    std::vector<DownloadCallback> completion;
} s_dn;

void SetAutoCommit(bool on) { DownloadArchiveSetAutoCommit(on); }
void Commit() { DownloadArchiveCommit(); }

const DownloadPlatform s_real = {FileCliRequestFiles, FileCliCancelTask, FileCliGetTaskState, FileCliGetProgress,
                                 FileCliSetMode,      FileCliPoll,       SetAutoCommit,       Commit,
                                 TimeGetMs};
const DownloadPlatform* s_platform = &s_real;

// Priority becomes 2, 1 or 0, high winning if both flags are set; the remaining options are ORed
// on top.
uint32_t FileCliFlags(uint32_t flags) {
    uint32_t out = (flags & DOWNLOAD_FLAG_HIGH_PRIORITY) ? 2 : (flags & DOWNLOAD_FLAG_LOW_PRIORITY) ? 0 : 1;
    if (flags & DOWNLOAD_FLAG_NO_DEPENDENCIES)
        out |= FILECLI_REQUEST_NO_DEPS;
    if (flags & DOWNLOAD_FLAG_ALL)
        out |= FILECLI_REQUEST_ALL;
    return out;
}

bool IsUnfinished(const DownloadRecord& record) {
    // A held record has no task in the file client, so this test must come before the state query.
    return record.taskId != DOWNLOAD_TASK_HELD &&
           s_platform->taskState(record.taskId) != FILECLI_STATE_COMPLETE;
}

void CancelList(std::vector<DownloadRecord>* list) {
    for (const DownloadRecord& record : *list) {
        if (IsUnfinished(record))
            s_platform->cancel(record.taskId);
    }
    list->clear();
}

// Sends and keeps a cancelable request in its list.
uint32_t SendAndKeep(uint32_t count, const uint32_t* baseIds, uint32_t flags) {
    uint32_t taskId = DownloadSend(count, baseIds, flags);
    // A refused request leaves no record, but a held one passes on and is kept for the resume.
    if (taskId == DOWNLOAD_TASK_NONE)
        return taskId;
    // The extra flag wins when both cancelable flags are set, so a request is in one list at most.
    uint32_t list = (flags & DOWNLOAD_FLAG_CANCELABLE_EXTRA) ? LIST_EXTRA
                  : (flags & DOWNLOAD_FLAG_CANCELABLE)       ? LIST_CANCELABLE
                                                             : LISTS;
    if (list < LISTS)
        s_dn.lists[list].push_back({std::vector<uint32_t>(baseIds, baseIds + count), flags, taskId});
    return taskId;
}

// Takes the newest callback first and removes it before the call, so the callback may change the
// list itself. One added to the same list meanwhile runs in this loop too.
void RunCallbacks(std::vector<DownloadCallback>* callbacks) {
    while (!callbacks->empty()) {
        DownloadCallback callback = callbacks->back();
        callbacks->pop_back();
        callback();
    }
}

}  // namespace

const DownloadPlatform& DnPlatform() { return *s_platform; }

void DownloadSetPlatformForTest(const DownloadPlatform* platform) { s_platform = platform ? platform : &s_real; }

// Leaves the chosen platform in place.
void DownloadResetForTest() {
    for (auto& list : s_dn.lists)
        list.clear();
    s_dn.disabled = s_dn.paused = s_dn.requested = false;
    s_dn.mode = 0;
    s_dn.batch.clear();
    s_dn.batchFlags = 0;
    s_dn.downloaded.clear();
    s_dn.completion.clear();
    DnTrackReset();
}

uint32_t DownloadSend(uint32_t count, const uint32_t* baseIds, uint32_t flags) {
    if (!count || s_dn.disabled)
        return DOWNLOAD_TASK_NONE;
    if (flags & DOWNLOAD_FLAG_LOW_PRIORITY) {
        // Low priority is accepted only for cancelable requests and outside a loading screen. This
        // comes before the pause test, so a refused request is not held either.
        if (!(flags & (DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_CANCELABLE_EXTRA)) || ITrackIsLoadingScreenActive()) {
            LogMsg(2, "download: low-priority request refused (flags %#x)", flags);
            return DOWNLOAD_TASK_NONE;
        }
    }
    // A pause holds back only cancelable requests; others still go out.
    if (s_dn.paused && (flags & (DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_CANCELABLE_EXTRA)))
        return DOWNLOAD_TASK_HELD;
    uint32_t taskId = s_platform->request(baseIds, count, FileCliFlags(flags));
    s_dn.requested  = true;
    return taskId;
}

void DownloadFetchQueued() {
    if (s_dn.batch.empty())
        return;
    std::vector<uint32_t> batch;
    // Emptying the shared batch before sending means a nested call finds nothing to send twice.
    batch.swap(s_dn.batch);
    SendAndKeep((uint32_t)batch.size(), batch.data(), s_dn.batchFlags);
}

// Returns DOWNLOAD_TASK_NONE for a batched request as well as for a refused one. In mode 1, ids 5
// and 6 and then 7 with equal flags make one batch of three; a request with different flags sends
// that batch first.
uint32_t DownloadRequestFiles(uint32_t count, const uint32_t* baseIds, uint32_t flags) {
    uint32_t taskId = DOWNLOAD_TASK_NONE;
    if (count && !s_dn.disabled) {
        if (!s_dn.batch.empty() && (s_dn.mode == 0 || flags != s_dn.batchFlags))
            DownloadFetchQueued();
        if (s_dn.mode != 0) {
            s_dn.batch.insert(s_dn.batch.end(), baseIds, baseIds + count);
            s_dn.batchFlags = flags;
        } else {
            taskId = SendAndKeep(count, baseIds, flags);
        }
    }
    // Applies even when the count is zero or downloads are disabled.
    if (flags & DOWNLOAD_FLAG_TRACK)
        DnTrackClearWaiting();
    return taskId;
}

void DownloadCancelAll() {
    // Queued cancelable ids get a record only when sent, so without this step the cancel would
    // miss them.
    DownloadFetchQueued();
    for (auto& list : s_dn.lists)
        CancelList(&list);
}

void DownloadPause(bool paused) {
    // Resuming twice would otherwise send each record again.
    if (paused == s_dn.paused)
        return;
    // Must be set before the loop, because DownloadSend reads it and would hold the resumed
    // requests again.
    s_dn.paused = paused;
    for (auto& list : s_dn.lists) {
        if (paused) {
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](DownloadRecord& record) {
                                          if (record.taskId == DOWNLOAD_TASK_HELD)
                                              return false;
                                          // Finished records are dropped here; unfinished ones
                                          // lose their task but keep their ids and flags for the
                                          // resume.
                                          if (!IsUnfinished(record))
                                              return true;
                                          s_platform->cancel(record.taskId);
                                          record.taskId = DOWNLOAD_TASK_HELD;
                                          return false;
                                      }),
                       list.end());
        } else {
            // Calls DownloadSend directly, since SendAndKeep would append to the list being
            // walked.
            for (DownloadRecord& record : list)
                record.taskId = DownloadSend((uint32_t)record.baseIds.size(), record.baseIds.data(), record.flags);
        }
    }
}

void DownloadSetMode(uint32_t mode) {
    // Sends what was gathered under the old mode before the change, even if the new mode is then
    // rejected.
    DownloadFetchQueued();
    if (mode > MODE_MAX) {
        LogMsg(2, "download: invalid mode %u", mode);
        return;
    }
    s_dn.mode = mode;
    // Modes 0 and 3 keep this value.
    uint32_t fileMode = 1;
    if (mode == 1 || mode == 2)
        fileMode = 2 | FILECLI_MODE_DEFER;
    else if (mode == 4)
        fileMode = 2 | FILECLI_MODE_DEFER | FILECLI_MODE_WINDOW;
    s_platform->setMode(fileMode);
}

void DownloadRequestManifests(bool extra) {
    CancelList(&s_dn.lists[LIST_EXTRA]);
    uint32_t        count = 0;
    const uint32_t* ids   = ConstManifestGet(1, &count);
    if (!extra) {
        DownloadRequestFiles(count, ids, 0);
        return;
    }
    DownloadRequestFiles(count, ids, DOWNLOAD_FLAG_CANCELABLE_EXTRA);
    ids = ConstManifestGet(2, &count);
    // The flags differ from the previous request's, so in a batching mode this call sends that one
    // first.
    DownloadRequestFiles(count, ids, DOWNLOAD_FLAG_CANCELABLE_EXTRA | DOWNLOAD_FLAG_LOW_PRIORITY);
}

void DownloadCallWhenDone(DownloadCallback callback, bool whenComplete) {
    // Sending the batch first sets the requested flag, so the callback waits for queued files too.
    DownloadFetchQueued();
    if (!s_dn.requested) {
        callback();
        return;
    }
    std::vector<DownloadCallback>& callbacks = whenComplete ? s_dn.completion : s_dn.downloaded;
    // The same function is kept once per list, though it may be in both.
    if (std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
        callbacks.push_back(callback);
}

void DownloadRemoveCallback(DownloadCallback callback) {
    for (auto* callbacks : {&s_dn.downloaded, &s_dn.completion})
        callbacks->erase(std::remove(callbacks->begin(), callbacks->end(), callback), callbacks->end());
}

void DownloadPoll() {
    // Outside interactive runs nothing is sent or polled here; DownloadPollStorage polls
    // regardless.
    if (!PropIsInteractive())
        return;
    DownloadFetchQueued();
    s_platform->poll();
}

void DownloadPollStorage() { s_platform->poll(); }

bool DownloadHasRequests() { return s_dn.requested; }

bool DownloadIsEnabled() { return !s_dn.disabled; }

void DownloadEnable(uint32_t enabled) {
    s_dn.disabled = !enabled;
    if (s_dn.disabled) {
        // Drops the records without canceling their tasks, so a later pause or cancel no longer
        // reaches them.
        for (auto& list : s_dn.lists)
            list.clear();
    }
}

uint32_t DnCheckProgress(FileCliProgress* progress) {
    DownloadFetchQueued();
    s_platform->poll();
    uint32_t state = s_platform->progress(progress);
    if (progress->downloadIndex != progress->indexTotal)
        return state;
    // Cleared before the callbacks run, so a request made by one of them sets it again and is not
    // lost.
    s_dn.requested = false;
    RunCallbacks(&s_dn.downloaded);
    if (state == FILECLI_STATE_COMPLETE) {
        // During a pause the lists hold the requests to send on resume, so they must survive.
        if (!s_dn.paused) {
            for (auto& list : s_dn.lists)
                list.clear();
        }
        RunCallbacks(&s_dn.completion);
    }
    return state;
}
