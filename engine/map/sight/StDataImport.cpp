// Import of the Bloated "Sight" chunk. The tree, the placements and the
// models are copied as they are stored and then checked once: every tree
// node and child, placement index, model and solid must lie inside its
// array, and a child must lie behind its parent (so every walk ends). A
// chunk that fails a check is rejected with one log line.
#include "engine/map/sight/StData.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"

#include <cstring>

namespace {

struct ImportState {
    uint32_t stage;
    StData*  data;
};

bool Reject(const char* what, uint32_t offset) {
    LogMsg(2, "Sight: bad %s at %u", what, offset);
    return false;
}

// The record of type T at offset inside bytes, when it fits.
template <class T>
bool At(const TArray<uint8_t>& bytes, uint64_t offset, T* out) {
    if (offset + sizeof(T) > bytes.Count())
        return false;
    memcpy(out, bytes.Ptr() + offset, sizeof(T));
    return true;
}

bool CheckSolid(const TArray<uint8_t>& models, uint32_t offset) {
    uint32_t head[2];
    return At(models, offset, &head) && (uint64_t)offset + 8 + (uint64_t)head[1] * sizeof(StPlane) <= models.Count();
}

bool CheckModel(const TArray<uint8_t>& models, uint32_t offset) {
    uint32_t count;
    if (!At(models, offset, &count) || (uint64_t)offset + 4 + (uint64_t)count * 4 > models.Count())
        return false;
    for (uint32_t s = 0; s < count; ++s) {
        uint32_t solid = 0;
        At(models, (uint64_t)offset + 4 + (uint64_t)s * 4, &solid);
        if (!CheckSolid(models, solid))
            return false;
    }
    return true;
}

bool CheckTree(const StData& data) {
    const TArray<uint8_t>& tree = data.tree;
    if (!tree.Count())
        return true;
    TArray<uint32_t> pending;
    pending.Add(0);
    while (pending.Count()) {
        uint32_t offset = *pending.Top();
        pending.Pop();
        StNode node;
        if (!At(tree, offset, &node) || (uint64_t)offset + sizeof(StNode) + (uint64_t)node.count * 4 > tree.Count())
            return Reject("tree node", offset);
        for (uint32_t i = 0; i < node.count; ++i) {
            uint32_t index = 0;
            At(tree, (uint64_t)offset + sizeof(StNode) + (uint64_t)i * 4, &index);
            if (index >= data.placements.Count())
                return Reject("placement index in tree node", offset);
        }
        for (uint32_t child : node.child) {
            if (!child)
                continue;
            if (child <= offset || child >= tree.Count())
                return Reject("child of tree node", offset);
            pending.Add(child);
        }
    }
    return true;
}

bool ReadHeader(ImportState*, const uint8_t** cursor, const uint8_t* end) {
    uint32_t header[2];
    if ((size_t)(end - *cursor) < sizeof(header))
        return false;
    memcpy(header, *cursor, sizeof(header));
    *cursor += sizeof(header);
    return header[0] == SIGHT_MAGIC && header[1] == SIGHT_VERSION;
}

bool ReadBytes(ImportState* s, const uint8_t** cursor, const uint8_t* end, uint32_t tag, TArray<uint8_t>* out) {
    uint32_t bytes = 0;
    if (!MsChunkRead(s->stage, cursor, end, tag, &bytes))
        return false;
    out->Assign(*cursor, bytes);
    *cursor += bytes;
    return true;
}

bool ReadBody(ImportState* s, const uint8_t** cursor, const uint8_t* end) {
    StData*         data = s->data;
    TArray<uint8_t> placements;
    if (!ReadBytes(s, cursor, end, 0, &data->tree) || !ReadBytes(s, cursor, end, 1, &placements) ||
        !ReadBytes(s, cursor, end, 2, &data->models))
        return false;
    if (placements.Count() % sizeof(StPlacement))
        return Reject("placement length", placements.Count());
    data->placements.SetCount(placements.Count() / sizeof(StPlacement));
    if (placements.Count())
        memcpy(data->placements.Ptr(), placements.Ptr(), placements.Count());
    for (uint32_t i = 0; i < data->placements.Count(); ++i) {
        if (!CheckModel(data->models, data->placements[i].model))
            return Reject("model of placement", i);
    }
    if (!CheckTree(*data))
        return false;
    // The array is sized once: the table's links stay where they are.
    uint32_t keyed = 0;
    for (const StPlacement& p : data->placements)
        keyed += p.key != -1;
    data->keys.SetAlloc(keyed, 0);
    for (uint32_t i = 0; i < data->placements.Count(); ++i) {
        if (data->placements[i].key == -1)
            continue;
        StKey key = {};
        key.key = data->placements[i].key;
        key.placement = i;
        data->keys.Add(key);
    }
    for (StKey& key : data->keys)
        data->keyTable.Add(&key, HashKeyU32((uint32_t)key.key));
    return true;
}

bool ReadEnd(ImportState* s, const uint8_t** cursor, const uint8_t* end) { return MsChunkReadEnd(s, cursor, end); }

bool (*const s_steps[])(ImportState*, const uint8_t**, const uint8_t*) = {ReadHeader, ReadBody, ReadEnd};

}  // namespace

StSight* SightImport(const uint32_t check[4], const float rect[4], uint32_t bytes, const void* data) {
    ASSERT(data || !bytes);
    StData* sightData = new StData();
    memcpy(sightData->check, check, sizeof(sightData->check));
    memcpy(sightData->rect, rect, sizeof(sightData->rect));
    ImportState    state = {MAP_STAGE_BLOATED, sightData};
    const uint8_t* cursor = (const uint8_t*)data;
    const uint8_t* end = cursor + bytes;
    for (auto step : s_steps) {
        if (!data || !step(&state, &cursor, end)) {
            delete sightData;
            return nullptr;
        }
    }
    return StNewSight(sightData);
}
