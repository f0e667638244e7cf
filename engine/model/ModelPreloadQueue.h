// The preload queue's entries and lists, shared by the asking side
// (ModelPreload.cpp) and the queue's lifetime (ModelPreloadQueue.cpp).
#pragma once
#include "engine/model/ModelObject.h"
#include "base/rtl/File.h"
#include "base/rtl/Hash.h"

struct ModelPreloadEntry {
    uint32_t                     fileId = 0;
    HFile                        file   = nullptr;  // the run-time stream while it is read
    TLink<ModelPreloadEntry>     lruLink;
    THashLink<ModelPreloadEntry> hashLink;
    HModel                       model = nullptr;  // made once the stream was read
    TLink<ModelPreloadEntry>     pendingLink;

    bool operator==(uint32_t id) const { return fileId == id; }
};

struct ModelPreloadQueue {
    THashTable<ModelPreloadEntry, uint32_t> table{HASH_OFFSET(ModelPreloadEntry, hashLink)};
    TList<ModelPreloadEntry>                lru{LIST_OFFSET(ModelPreloadEntry, lruLink)};          // least recent first
    TList<ModelPreloadEntry>                pending{LIST_OFFSET(ModelPreloadEntry, pendingLink)};  // still reading
    uint32_t                                count = 0;
};

ModelPreloadQueue& ModelPreloadGetQueue();
// Closes an entry's file and model, takes it off every list and frees it.
void ModelPreloadDestroy(ModelPreloadEntry* entry);
