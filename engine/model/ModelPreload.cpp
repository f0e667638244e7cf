// The model preload queue's asking side (ModelPreload.h): an entry for each
// file asked ahead, completed by the update once its read is done.
#include "engine/model/ModelPreload.h"
#include "engine/model/ModelPreloadQueue.h"

namespace {

void Complete(ModelPreloadQueue& q, ModelPreloadEntry* entry) {
    if (entry->model || !entry->file || !FileIsReady(entry->file))
        return;
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(entry->fileId, 0, path);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    entry->model          = ModelCreateBasic(path, origin);
    q.pending.Unlink(entry);
    HandleClose(entry->file);
    entry->file = nullptr;
}

}  // namespace

bool ModelPreload(const wchar_t* path) {
    const uint32_t id = ExtractArchiveFileId(path, nullptr);
    if (!id)
        return true;
    ModelPreloadQueue& q = ModelPreloadGetQueue();
    if (ModelPreloadEntry* entry = q.table.Find(id)) {
        Complete(q, entry);
        q.lru.Link(entry, LIST_LINK_BEFORE, nullptr);
        return entry->model != nullptr;
    }
    if (ModelDataCacheFind(ModelFileData::KIND_GEOMETRY, path))
        return true;
    if (!FileExists(nullptr, id, MODEL_STREAM_RUNTIME))
        return true;

    uint32_t error = 0;
    HFile    file  = FileOpenStream(nullptr, id, MODEL_STREAM_RUNTIME, FILE_OPEN_READ, &error);
    // A stream that went away since it was found is as good as none: making
    // the model reports it.
    if (!file)
        return true;
    ModelPreloadEntry* entry = new ModelPreloadEntry;
    entry->fileId            = id;
    entry->file              = file;
    ++q.count;
    q.table.Add(entry, HashKeyU32(id));
    q.lru.Link(entry, LIST_LINK_BEFORE, nullptr);
    q.pending.Link(entry, LIST_LINK_BEFORE, nullptr);
    Complete(q, entry);
    return entry->model != nullptr;
}

void ModelPreloadUpdate() {
    ModelPreloadQueue& q = ModelPreloadGetQueue();
    for (ModelPreloadEntry* entry = q.pending.Head(); entry;) {
        ModelPreloadEntry* next = q.pending.Next(entry);
        Complete(q, entry);
        entry = next;
    }
    for (ModelPreloadEntry* entry = q.lru.Head(); entry && q.count > MODEL_PRELOAD_KEEP;) {
        ModelPreloadEntry* next = q.lru.Next(entry);
        if (!q.pending.IsLinked(entry))
            ModelPreloadDestroy(entry);
        entry = next;
    }
}
