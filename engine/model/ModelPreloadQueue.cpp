// The model preload queue's lifetime: the one queue, an entry's destruction,
// the shutdown and the count of entries.
#include "engine/model/ModelPreloadQueue.h"
#include "engine/model/ModelPreload.h"

ModelPreloadQueue& ModelPreloadGetQueue() {
    static ModelPreloadQueue queue;
    return queue;
}

void ModelPreloadDestroy(ModelPreloadEntry* entry) {
    ModelPreloadQueue& q = ModelPreloadGetQueue();
    HandleCloseSafe(entry->file);
    HandleCloseSafe(entry->model);
    q.table.Unlink(entry);
    q.lru.Unlink(entry);
    if (q.pending.IsLinked(entry))
        q.pending.Unlink(entry);
    delete entry;
    --q.count;
}

void ModelPreloadShutdown() {
    ModelPreloadQueue& q = ModelPreloadGetQueue();
    while (ModelPreloadEntry* entry = q.lru.Head())
        ModelPreloadDestroy(entry);
}

uint32_t ModelPreloadGetCount() { return ModelPreloadGetQueue().count; }
