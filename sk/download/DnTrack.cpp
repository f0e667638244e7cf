// The progress the loading screen shows: bytes and speed since tracking
// began, a value from 0 to 4096 that never falls and reaches 4096 only once
// every requested file is expanded, and the status texts.
#include "base/rtl/Str.h"
#include "sk/const/ConstText.h"
#include "sk/download/DnInt.h"

#include <cstdint>

namespace {

constexpr uint32_t SPEED_SAMPLES        = 8;
constexpr uint32_t COMMIT_MS            = 5000;
constexpr int64_t  FILE_ESTIMATE        = 15360;   // bytes a file is taken to need before any came
constexpr int64_t  ESTIMATE_FILES       = 32;      // files after which their measured mean alone counts
constexpr int64_t  REMAINDER_ALLOWANCE  = 131072;  // added while files remain
constexpr uint32_t EXPAND_MS_PER_FILE   = 10;      // faster expansion is discounted
constexpr uint32_t VALUE_TOP            = DOWNLOAD_PROGRESS_MAX - 1;
constexpr uint32_t MB_FROM              = 1024000;

struct Sample {
    uint32_t bytes;
    uint32_t time;
};

struct {
    uint32_t        flags;
    FileCliProgress start;
    uint32_t        lastCommit;
    Sample          ring[SPEED_SAMPLES];
    uint32_t        newest;
    uint32_t        filled;
    uint32_t        expandedSeen;
    uint32_t        timeSeen;
    int64_t         discount;
    int64_t         credited;
    uint32_t        value;
    DownloadStatus  last;
} s_track;

uint32_t SinceStart(const FileCliProgress& progress) {
    return progress.totalReceived - s_track.start.totalReceived;
}

void AddSample(uint32_t bytes, uint32_t now) {
    if (bytes <= s_track.ring[s_track.newest].bytes)
        return;
    s_track.newest = (s_track.newest + 1) % SPEED_SAMPLES;
    s_track.ring[s_track.newest] = {bytes, now};
    if (s_track.filled < SPEED_SAMPLES)
        ++s_track.filled;
}

uint32_t Speed(uint32_t now) {
    if (s_track.filled < 2)
        return 0;
    const Sample& newest = s_track.ring[s_track.newest];
    const Sample& oldest = s_track.ring[(s_track.newest + SPEED_SAMPLES + 1 - s_track.filled) % SPEED_SAMPLES];
    uint64_t bytes = newest.bytes - oldest.bytes;
    uint64_t time  = newest.time - oldest.time;
    uint64_t mean  = time / (s_track.filled - 1);
    uint64_t since = now - newest.time;
    if (since > 2 * mean)
        time += since - 2 * mean;
    return time ? (uint32_t)(1000 * bytes / time) : 0;
}

void UpdateValue(const FileCliProgress& p, uint32_t now) {
    if ((s_track.flags & DN_TRACK_WAITING) || p.growing || s_track.value == DOWNLOAD_PROGRESS_MAX)
        return;
    if (p.bloatIndex == p.indexTotal) {
        s_track.value = DOWNLOAD_PROGRESS_MAX;
        return;
    }
    const FileCliProgress& start = s_track.start;
    bool    inProgress = p.downloadIndex < p.indexTotal && p.fileTransfer;
    int64_t fileBytes  = inProgress ? p.fileReceived : 0;
    int64_t received   = SinceStart(p);
    int64_t files = ((int64_t)p.downloadIndex - p.skipIndex) - ((int64_t)start.downloadIndex - start.skipIndex);
    int64_t perFile = FILE_ESTIMATE;
    if (files > 0) {
        int64_t mean = (received - fileBytes) / files;
        perFile = files < ESTIMATE_FILES ? ((mean - FILE_ESTIMATE) * files + FILE_ESTIMATE * ESTIMATE_FILES) / ESTIMATE_FILES
                                         : mean;
    }
    int64_t remaining = (int64_t)p.indexTotal - p.downloadIndex - (inProgress ? 1 : 0);
    int64_t expected  = remaining * perFile + (remaining > 0 ? REMAINDER_ALLOWANCE : 0);
    if (inProgress)
        expected += (int64_t)p.fileTransfer - p.fileReceived;

    uint32_t elapsed  = now - s_track.timeSeen;
    int64_t  expanded = (int64_t)p.bloatIndex - s_track.expandedSeen;
    int64_t  allowed  = elapsed / EXPAND_MS_PER_FILE;
    if (expanded > allowed)
        s_track.discount += expanded - allowed;
    s_track.expandedSeen = p.bloatIndex;
    s_track.timeSeen     = now;

    int64_t total = (int64_t)p.indexTotal - s_track.discount - start.bloatIndex;
    int64_t end   = DOWNLOAD_PROGRESS_MAX;
    if (total > 0)
        end = (((int64_t)p.bloatIndex - s_track.discount - start.bloatIndex + 1) * DOWNLOAD_PROGRESS_MAX + total / 2) /
              total;
    while (s_track.value < VALUE_TOP && s_track.value < end) {
        int64_t step = (received - s_track.credited + expected - s_track.value + VALUE_TOP - 1) /
                       (int64_t)(VALUE_TOP - s_track.value);
        if (received - s_track.credited < step)
            break;
        ++s_track.value;
        s_track.credited += step;
    }
}

}  // namespace

void DnTrackClearWaiting() { s_track.flags &= ~DN_TRACK_WAITING; }

void DnTrackReset() { s_track = {}; }

bool ITrackIsLoadingScreenActive() { return (s_track.flags & DN_TRACK_LOADING_SCREEN) != 0; }

void DownloadTrackBegin(uint32_t waiting, uint32_t loadingScreen) {
    const DownloadPlatform& platform = DnPlatform();
    DownloadFetchQueued();
    platform.setAutoCommit(false);
    s_track.flags = 0;
    if (waiting)
        s_track.flags |= DN_TRACK_WAITING;
    if (loadingScreen)
        s_track.flags |= DN_TRACK_LOADING_SCREEN;
    platform.poll();
    platform.progress(&s_track.start);
    uint32_t now          = platform.now();
    s_track.expandedSeen  = s_track.start.bloatIndex;
    s_track.timeSeen      = now;
    s_track.discount      = 0;
    s_track.credited      = 0;
    s_track.value         = 0;
    s_track.newest        = SPEED_SAMPLES - 1;
    s_track.ring[s_track.newest] = {0, now};
    s_track.filled        = 1;
    s_track.lastCommit    = now;
}

void DownloadTrackEnd() {
    DnPlatform().setAutoCommit(true);
    s_track.flags = 0;
}

void DownloadGetProgress(uint32_t* bytes) {
    FileCliProgress progress = {};
    DnCheckProgress(&progress);
    *bytes = SinceStart(progress);
}

void DownloadGetStatus(DownloadStatus* out) {
    DownloadStatus status = {};
    status.change         = s_track.last.change;
    if (!DownloadIsEnabled()) {
        status.status = DOWNLOAD_STATUS_LOADING;
        status.value  = (s_track.flags & DN_TRACK_WAITING) ? 0 : DOWNLOAD_PROGRESS_MAX;
        status.files  = DOWNLOAD_FILES_UNKNOWN;
    } else {
        const DownloadPlatform& platform = DnPlatform();
        uint32_t                now      = platform.now();
        if (now - s_track.lastCommit >= COMMIT_MS) {
            platform.commit();
            s_track.lastCommit = now;
        }
        FileCliProgress p     = {};
        uint32_t        state = DnCheckProgress(&p);
        status.bytes          = SinceStart(p);
        AddSample(status.bytes, now);
        status.speed = Speed(now);
        UpdateValue(p, now);
        status.value = s_track.value;
        if (state == FILECLI_STATE_CURRENT || state == FILECLI_STATE_COMPLETE) {
            if (p.downloadIndex < p.indexTotal)
                status.status = DOWNLOAD_STATUS_DOWNLOADING;
            else if (p.bloatIndex < p.indexTotal)
                status.status = DOWNLOAD_STATUS_DECOMPRESSING;
            else
                status.status = s_track.value == DOWNLOAD_PROGRESS_MAX ? DOWNLOAD_STATUS_LOADING
                                                                       : DOWNLOAD_STATUS_CONNECTING;
        } else if (state == FILECLI_STATE_CONNECT_FAILURE) {
            status.status = DOWNLOAD_STATUS_FAILED;
        }
        status.files = p.growing ? DOWNLOAD_FILES_UNKNOWN : p.indexTotal - p.bloatIndex;
    }
    const DownloadStatus& last = s_track.last;
    if (status.value != last.value || status.status != last.status || status.bytes != last.bytes ||
        status.speed != last.speed || status.files != last.files)
        ++status.change;
    s_track.last = status;
    *out         = status;
}

void DownloadFormatStatus(uint32_t status, uint32_t bytes, uint32_t speed, char* text, uint32_t chars) {
    uint32_t kb = (speed + 512) / 1024;
    switch (status) {
        case DOWNLOAD_STATUS_CONNECTING: StrCopy(text, ConstTextEmbGet(14), chars); break;
        case DOWNLOAD_STATUS_DOWNLOADING:
            if (bytes < MB_FROM)
                StrPrintf(text, chars, ConstTextEmbGet(18), bytes / 1024, kb);
            else
                StrPrintf(text, chars, ConstTextEmbGet(17), bytes / MB_FROM, (bytes / 102400) % 10, kb);
            break;
        case DOWNLOAD_STATUS_DECOMPRESSING: StrCopy(text, ConstTextEmbGet(19), chars); break;
        case DOWNLOAD_STATUS_LOADING: StrCopy(text, ConstTextEmbGet(20), chars); break;
        case DOWNLOAD_STATUS_FAILED: StrCopy(text, ConstTextEmbGet(21), chars); break;
        default: text[0] = 0; break;
    }
}

void DownloadFormatFiles(uint32_t files, char* text, uint32_t chars) {
    if (files == DOWNLOAD_FILES_UNKNOWN)
        text[0] = 0;
    else
        StrPrintf(text, chars, ConstTextEmbGet(files == 1 ? 22 : 23), files);
}
