// Model rendering: the visible submodels of a list of models are spread over
// the sort groups, each group is ordered by the rule of its sort type, lights
// are assigned, and the items go to the device as draw batches (command 21
// with its sub-commands 22 to 25).
//
// Sort types: 1 groups front to back by description and texture set (each
// ordered by the nearest depth of its items), 2 draws back to front, 3 groups
// by state. Ids are compared as signed 32-bit differences. Items that compare
// equal have no fixed order, so any in-place sort serves; the library's
// introspective sort stays n log n on long runs of equal keys.
//
// The reorder key of a draw tells the device which draws it may regroup: it
// grows by one at every change of sort group and at every item of a
// back-to-front group.
#include "engine/gr/GrInt.h"

#include "base/os/Err.h"

#include <algorithm>
#include <limits>

namespace {

const uint32_t s_sortType[GR_SORTS] = {0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 2, 2};
constexpr uint32_t BATCH_QUEUE = 2;
constexpr float    FAR_DEPTH = std::numeric_limits<float>::infinity();

// Module state for the whole run, shared by all devices: the sort-group
// arrays and the nearest-depth tables keep their storage between calls.
struct {
    GrSortGroup   groups[GR_SORTS];
    TArray<float> shaderDepth;  // by description id
    TArray<float> setDepth;     // by texture-set id
} s_render;

int32_t IdDiff(uint32_t a, uint32_t b) { return (int32_t)(a - b); }

float DepthOf(const TArray<float>& table, uint32_t id) { return id < table.Count() ? table[id] : 0.0f; }

void GrowTable(TArray<float>& table, uint32_t id, float fill) {
    if (id == DDI_INVALID_ID || id < table.Count())
        return;
    const uint32_t old = table.Count();
    table.SetCount(id + 1);
    for (uint32_t i = old; i <= id; ++i)
        table[i] = fill;
}

void Lower(TArray<float>& table, uint32_t id, float depth) {
    GrowTable(table, id, FAR_DEPTH);
    if (id < table.Count() && depth < table[id])
        table[id] = depth;
}

// Ascending by id, the difference taken as signed.
int CompareIds(uint32_t a, uint32_t b) {
    const int32_t d = IdDiff(a, b);
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// Ascending nearest depth, ties by id.
int CompareByDepth(const TArray<float>& table, uint32_t a, uint32_t b) {
    if (a == b)
        return 0;
    const float da = DepthOf(table, a), db = DepthOf(table, b);
    if (da != db)
        return da < db ? -1 : 1;
    return CompareIds(a, b);
}

bool GroupedFrontToBack(const GrRenderItem* a, const GrRenderItem* b) {
    int c = CompareByDepth(s_render.shaderDepth, a->shaderId, b->shaderId);
    if (!c)
        c = CompareByDepth(s_render.setDepth, a->textureSetId, b->textureSetId);
    if (!c)
        c = CompareIds(a->stateId, b->stateId);
    return c < 0;
}

int CompareState(const GrRenderItem* a, const GrRenderItem* b) {
    int c = CompareIds(a->shaderId, b->shaderId);
    if (!c)
        c = CompareIds(a->textureSetId, b->textureSetId);
    if (!c)
        c = CompareIds(a->stateId, b->stateId);
    return c;
}

bool BackToFront(const GrRenderItem* a, const GrRenderItem* b) {
    if (a->depth != b->depth)
        return a->depth > b->depth;
    return CompareState(a, b) < 0;
}

bool ByState(const GrRenderItem* a, const GrRenderItem* b) { return CompareState(a, b) < 0; }

void ComputeNearestDepths(uint32_t flags) {
    if (flags & GR_RENDER_KEEP_DEPTHS) {
        for (uint32_t g = 1; g < GR_SORTS; ++g) {
            for (GrRenderItem* item : s_render.groups[g]) {
                GrowTable(s_render.shaderDepth, item->shaderId, 0.0f);
                GrowTable(s_render.setDepth, item->textureSetId, 0.0f);
            }
        }
        return;
    }
    for (float& d : s_render.shaderDepth)
        d = FAR_DEPTH;
    for (float& d : s_render.setDepth)
        d = FAR_DEPTH;
    for (uint32_t g = GR_SORTS - 1; g >= 1; --g) {
        for (GrRenderItem* item : s_render.groups[g]) {
            Lower(s_render.shaderDepth, item->shaderId, item->depth);
            Lower(s_render.setDepth, item->textureSetId, item->depth);
        }
    }
}

// The items of all groups in group order 1 to 16.
struct Cursor {
    uint32_t group = 1, index = 0;

    void Skip() {
        while (group < GR_SORTS && index >= s_render.groups[group].Count()) {
            ++group;
            index = 0;
        }
    }
    bool          Valid() const { return group < GR_SORTS; }
    GrRenderItem* Item() const { return s_render.groups[group][index]; }
    void          Next() {
        ++index;
        Skip();
    }
    bool operator==(const Cursor& o) const { return group == o.group && index == o.index; }
    bool operator!=(const Cursor& o) const { return !(*this == o); }
};

bool CanBeLit(const GrRenderItem* item) {
    if (item->geometryId == DDI_INVALID_ID)
        return true;
    return g_grDdiCallbacks.geometryGetFvf && (g_grDdiCallbacks.geometryGetFvf(item->geometryId) & GR_FVF_NORMAL);
}

// Assigns lights from the cursor on; the cursor of the item that ends the batch.
Cursor AssignLights(CIGrDevice* device, Cursor cur) {
    uint32_t slots = 0;
    for (bool first = true; cur.Valid(); cur.Next(), first = false) {
        GrRenderItem* item = cur.Item();
        item->lightMask = 0;
        if (CanBeLit(item) && (device->m_debugDraw || (item->ddiFlags & DDI_MATERIAL_VERTEX_ARG))) {
            if (!IGrLightSelect(device->m_id, item->lightZone, item->extraLightZone, item->sphere, true,
                                &item->lightMask, &slots) &&
                !first)
                break;
        }
    }
    return cur;
}

// The queue that holds a command and the command's offset in it.
uint32_t QueueOf(CIGrDevice* device, const void* cmd, uint32_t* offset) {
    for (uint32_t q = 0; q < GR_QUEUES; ++q) {
        TArray<uint8_t>& queue = device->m_queues[q];
        if (queue.Count() && cmd >= (const void*)queue.Ptr() && cmd < (const void*)(queue.Ptr() + queue.Count())) {
            *offset = (uint32_t)((const uint8_t*)cmd - queue.Ptr());
            return q;
        }
    }
    ASSERT(!"batch header in no queue");
    return 0;
}

void WriteBatch(CIGrDevice* device, uint32_t ambient, Cursor cur, Cursor end) {
    DdiCmdBatch* header = IGrDeviceAllocCmd<DdiCmdBatch>(device, BATCH_QUEUE, DDI_CMD_BATCH);
    header->ambientColor = ambient;
    uint32_t       headerOffset = 0;
    const uint32_t queue = QueueOf(device, header, &headerOffset);
    const uint32_t batchBytesOffset = headerOffset + (uint32_t)offsetof(DdiCmdBatch, totalBytes);
    ASSERT(batchBytesOffset);
    uint32_t total = sizeof(DdiCmdBatch);
    uint32_t shader = DDI_INVALID_ID, set = DDI_INVALID_ID, group = 0, key = 0;
    for (; cur != end; cur.Next()) {
        const GrRenderItem* item = cur.Item();
        if (item->shaderId != shader) {
            shader = item->shaderId;
            auto* cmd = IGrDeviceAllocCmd<DdiCmdBatchShader>(device, BATCH_QUEUE, DDI_CMD_BATCH_SHADER);
            cmd->shaderId = shader;
            cmd->ddiFlags = item->ddiFlags;
            total += cmd->hdr.bytes;
        }
        if (item->textureSetId != set) {
            set = item->textureSetId;
            auto* cmd = IGrDeviceAllocCmd<DdiCmdBatchTextureSet>(device, BATCH_QUEUE, DDI_CMD_BATCH_TEXTURE_SET);
            cmd->textureSetId = set;
            cmd->depth = DepthOf(s_render.setDepth, set);
            total += cmd->hdr.bytes;
        }
        if (cur.group != group || s_sortType[cur.group] == 2)
            ++key;
        group = cur.group;
        const bool geometry = item->geometryId != DDI_INVALID_ID;
        auto* draw = IGrDeviceAllocCmd<DdiCmdBatchDraw>(
            device, BATCH_QUEUE, geometry ? DDI_CMD_BATCH_DRAW_GEOMETRY : DDI_CMD_BATCH_DRAW_GEOSET);
        draw->modelId = item->modelId;
        draw->submodel = item->submodel;
        draw->geometryId = geometry ? item->geometryId : item->geosetDataId;
        draw->stateId = item->stateId;
        draw->materialFlags = item->materialFlags;
        draw->color = (item->materialFlags & GR_MATERIAL_HALF_COLOR) ? (item->color >> 1) & 0x7f7f7f7fu : item->color;
        draw->reorderKey = key;
        draw->lightMask = item->lightMask;
        draw->matConsts = item->matConsts;
        draw->matConstCount = item->matConstCount;
        total += draw->hdr.bytes;
    }
    // The queue may have moved while the batch grew.
    *(uint32_t*)(device->m_queues[queue].Ptr() + batchBytesOffset) = total;
}

}  // namespace

GrRenderLess IGrRenderGetLess(uint32_t sortGroup) {
    ASSERT(sortGroup < GR_SORTS);
    switch (s_sortType[sortGroup]) {
    case 1: return GroupedFrontToBack;
    case 2: return BackToFront;
    case 3: return ByState;
    default: ASSERT_NO_CASE(s_sortType[sortGroup]);
    }
}

void IGrRenderSortGroup(uint32_t sortGroup, GrRenderItem** items, uint32_t count) {
    std::sort(items, items + count, IGrRenderGetLess(sortGroup));
}

void GrDeviceRenderModels(HGrDevice device, uint32_t count, const HGrModel* models, uint32_t flags) {
    CIGrDevice* ptr = device ? IGrDeviceFromHandle(device) : IGrDeviceFromId(IGrDeviceGetDefaultId());
    ASSERT(ptr);
    IGrDeviceOpenSubFrame(ptr);
    IGrPerfAdd(GR_COUNTER_RENDER_CALLS, 1);
    IGrPerfAdd(GR_COUNTER_MODELS, count);
    for (GrSortGroup& group : s_render.groups)
        group.Trim(0);
    for (uint32_t i = 0; i < count; ++i) {
        IGrIdObject* model = IGrIdObjectFromHandle(models[i], HandleKey("grmd"), DDI_ID_MODEL);
        if (model)
            IGrModelQueueRender(ptr->m_id, model, ptr->m_categoryTriangles, 0xffffffffu, flags, s_render.groups);
    }
    ComputeNearestDepths(flags);
    ASSERT(!s_render.groups[GR_SORT_DEFAULT].Count());
    for (uint32_t g = 1; g < GR_SORTS; ++g) {
        if (s_render.groups[g].Count() >= 2)
            IGrRenderSortGroup(g, s_render.groups[g].Ptr(), s_render.groups[g].Count());
    }
    Cursor cur;
    cur.Skip();
    if (!cur.Valid())
        return;
    const uint32_t ambient = IGrLightGetAmbient(ptr->m_id);
    while (cur.Valid()) {
        const Cursor end = AssignLights(ptr, cur);
        WriteBatch(ptr, ambient, cur, end);
        cur = end;
    }
}
