// The store's content files: one entry per archive file id asked for, from
// its download request to the broadcast that it is ready.
#include "sk/ui/store/StoreFile.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Hash.h"
#include "engine/frame/Frame.h"
#include "sk/download/Download.h"
#include "sk/ui/store/Store.h"

namespace {

struct StoreFileEntry {
    uint32_t                  fileId = 0;
    HFile                     file   = nullptr;  // open archive file, null when not open
    uint32_t                  ready  = 0;        // 1 once the data was found ready
    THashLink<StoreFileEntry> link;

    bool operator==(uint32_t id) const { return fileId == id; }
};

// From the first request to StoreFileDestroyAll (the store frame's life).
struct {
    THashTable<StoreFileEntry, uint32_t> table;
    bool                                 ready;
} s_files;

THashTable<StoreFileEntry, uint32_t>& Table() {
    if (!s_files.ready) {
        s_files.table.Initialize(HASH_OFFSET(StoreFileEntry, link));
        s_files.ready = true;
    }
    return s_files.table;
}

StoreFileEntry* FindOrRequest(uint32_t fileId) {
    if (StoreFileEntry* entry = Table().Find(fileId))
        return entry;
    DownloadRequestFiles(1, &fileId, 0x10);
    StoreFileEntry* entry = new StoreFileEntry;
    entry->fileId         = fileId;
    Table().Add(entry, HashKeyGetHash(fileId));
    return entry;
}

// Opens and polls the entry's file; broadcasts once when it turns ready.
uint32_t Poll(StoreFileEntry* entry, uint32_t closeWhenReady) {
    if (!entry->file) {
        uint32_t error = 0;
        entry->file    = FileOpenId(entry->fileId, FILE_OPEN_READ, &error);
        if (!entry->file)
            return 0;
    }
    if (!FileIsReady(entry->file))
        return 0;
    entry->ready = 1;
    FrameBroadcastMsg(STORE_MSG_FILE_READY, StoreWord(entry->fileId), nullptr);
    if (closeWhenReady && entry->file) {
        HandleClose(entry->file);
        entry->file = nullptr;
    }
    return 1;
}

}  // namespace

uint32_t StoreFileRequest(uint32_t fileId, uint32_t closeWhenReady) {
    if (!fileId)
        return 0;
    StoreFileEntry* entry = FindOrRequest(fileId);
    if (entry->ready)
        return 1;
    return Poll(entry, closeWhenReady);
}

uint32_t StoreFileRequestClose(uint32_t fileId) { return StoreFileRequest(fileId, 1); }

void StoreFilePrefetch(const ConstStoreCategory& range) {
    const uint32_t variant = StoreAccountVariant();
    for (uint32_t k = range.first; k <= range.last && k < STORE_ROWS; ++k) {
        const uint32_t* row = ConstStoreGetItem(k);
        if (row[STORE_ROW_VARIANT] != variant && row[STORE_ROW_VARIANT] != 0)
            continue;
        for (uint32_t f = 0; f < STORE_ROW_FILE_COUNT; ++f) {
            uint32_t fileId = row[STORE_ROW_FILES + f];
            if (!fileId)
                continue;
            StoreFileEntry* entry = FindOrRequest(fileId);
            if (!entry->ready)
                Poll(entry, 0);
        }
    }
}

void StoreFileDestroyAll() {
    if (!s_files.ready)
        return;
    while (StoreFileEntry* entry = s_files.table.Head()) {
        if (entry->file)
            HandleCloseSafe(entry->file);
        s_files.table.Unlink(entry);
        delete entry;
    }
}
