// Import of the Bloated "Sight" chunk. The tree, the placements and the
// models are copied as they are stored and then checked once: every tree
// node and child, placement index, model and solid must lie inside its
// array, a child must lie behind its parent (so every walk ends), no node
// may be reached twice and no two nodes may share bytes (so the tree is a
// tree and a walk reads each byte of it at most once: shared children or
// lists would make the walks exponential or quadratic).
// Each distinct model and solid is checked once, however many placements
// use it, and model tables may not share bytes either. A chunk that fails a
// check is rejected with one log line.
#include "engine/map/sight/StData.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
    return ByteReader(bytes.Ptr(), bytes.Count()).ReadAt(offset, out);
}

// Marks the bytes [begin, end) as one record's; false when another record
// holds some of them.
bool Claim(std::vector<bool>* used, uint32_t begin, uint32_t end) {
    if (std::find(used->begin() + begin, used->begin() + end, true) != used->begin() + end)
        return false;
    std::fill(used->begin() + begin, used->begin() + end, true);
    return true;
}

bool CheckSolid(const TArray<uint8_t>& models, uint32_t offset) {
    uint32_t head[2];
    return At(models, offset, &head) && (uint64_t)offset + 8 + (uint64_t)head[1] * sizeof(StPlane) <= models.Count();
}

// Every model that a placement names, each checked once: its table of
// solids inside the bytes and apart from every other model's table, each
// solid inside the bytes (a solid shared by several models is checked once).
bool CheckModels(const StData& data) {
    const TArray<uint8_t>& models = data.models;
    std::vector<uint32_t>  offsets;
    offsets.reserve(data.placements.Count());
    for (const StPlacement& p : data.placements)
        offsets.push_back(p.model);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::vector<bool> table(models.Count()), solidDone(models.Count());
    for (uint32_t offset : offsets) {
        uint32_t count;
        if (!At(models, offset, &count) || (uint64_t)offset + 4 + (uint64_t)count * 4 > models.Count())
            return Reject("model", offset);
        if (!Claim(&table, offset, offset + 4 + count * 4))
            return Reject("overlapping model", offset);
        for (uint32_t s = 0; s < count; ++s) {
            uint32_t solid = 0;
            At(models, (uint64_t)offset + 4 + (uint64_t)s * 4, &solid);
            if (solid < models.Count() && solidDone[solid])
                continue;
            if (!CheckSolid(models, solid))
                return Reject("solid of model", offset);
            solidDone[solid] = true;
        }
    }
    return true;
}

// The tree from its root: every node and its list inside the bytes, apart
// from every other node's, its placement indices inside the placements,
// each child behind its parent and reached from one parent only. The walk
// then reads each byte of the tree at most once.
bool CheckTree(const StData& data) {
    const TArray<uint8_t>& tree = data.tree;
    if (!tree.Count())
        return true;
    std::vector<bool> reached(tree.Count()), used(tree.Count());
    TArray<uint32_t>  pending;
    pending.Add(0);
    reached[0] = true;
    while (pending.Count()) {
        uint32_t offset = *pending.Top();
        pending.Pop();
        StNode node;
        if (!At(tree, offset, &node) || (uint64_t)offset + sizeof(StNode) + (uint64_t)node.count * 4 > tree.Count())
            return Reject("tree node", offset);
        if (!Claim(&used, offset, offset + (uint32_t)sizeof(StNode) + node.count * 4))
            return Reject("overlapping tree node", offset);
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
            if (reached[child])
                return Reject("shared child of tree node", offset);
            reached[child] = true;
            pending.Add(child);
        }
    }
    return true;
}

bool ReadHeader(ImportState*, ByteReader* in) {
    uint32_t header[2];
    return in->Read(&header) && header[0] == SIGHT_MAGIC && header[1] == SIGHT_VERSION;
}

bool ReadBytes(ImportState* s, ByteReader* in, uint32_t tag, TArray<uint8_t>* out) {
    ByteReader body;
    if (!MsChunkReadBody(s->stage, in, tag, &body))
        return false;
    out->Assign(body.data, (uint32_t)body.size);
    return true;
}

bool ReadBody(ImportState* s, ByteReader* in) {
    StData*         data = s->data;
    TArray<uint8_t> placements;
    if (!ReadBytes(s, in, 0, &data->tree) || !ReadBytes(s, in, 1, &placements) || !ReadBytes(s, in, 2, &data->models))
        return false;
    if (placements.Count() % sizeof(StPlacement))
        return Reject("placement length", placements.Count());
    data->placements.SetCount(placements.Count() / sizeof(StPlacement));
    if (placements.Count())
        memcpy(data->placements.Ptr(), placements.Ptr(), placements.Count());
    if (!CheckModels(*data) || !CheckTree(*data))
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

bool ReadEnd(ImportState* s, ByteReader* in) { return MsChunkReadEnd(s, in); }

bool (*const s_steps[])(ImportState*, ByteReader*) = {ReadHeader, ReadBody, ReadEnd};

}  // namespace

StSight* SightImport(const uint32_t check[4], const float rect[4], uint32_t bytes, const void* data) {
    ASSERT(data || !bytes);
    StData* sightData = new StData();
    memcpy(sightData->check, check, sizeof(sightData->check));
    memcpy(sightData->rect, rect, sizeof(sightData->rect));
    ImportState state = {MAP_STAGE_BLOATED, sightData};
    ByteReader  in(data, bytes);
    for (auto step : s_steps) {
        if (!data || !step(&state, &in)) {
            delete sightData;
            return nullptr;
        }
    }
    return StNewSight(sightData);
}
