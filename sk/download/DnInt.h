// What the downloader's request side and its tracker share.
#pragma once
#include "net/filecli/FileCli.h"
#include "sk/download/Download.h"

const DownloadPlatform& DnPlatform();
// Sends the collected batch, polls storing and reads the file client's
// progress; runs the callbacks when everything asked for has arrived.
uint32_t DnCheckProgress(FileCliProgress* progress);
// Tracker bits.
enum : uint32_t {
    DN_TRACK_WAITING = 0x1,
    DN_TRACK_LOADING_SCREEN = 0x2,
};
void DnTrackClearWaiting();
void DnTrackReset();
