// Model rendering into a device interface that accepts every buffer:
//   1. GrDeviceRenderModels of 20,000 stand-in items, mixed over the sort
//      groups, descriptions and texture sets, and all of one material (one
//      group, one description, one texture set, equal depths: long runs of
//      equal keys);
//   2. the sort of each case against std::sort on the same pointers with the
//      same comparator (target: ratio >= 1 / 1.5, i.e. at most 1.5x slower).
// Ratios are reference time / our time: above 1 is faster.
#include "BenchGoal.h"
#include "engine/gr/GrInt.h"
#include "base/rtl/Prop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

// The model side of the graphics core, as the bench needs it: one stand-in
// model whose items are queued as they are.
namespace {
class CBenchModel : public IGrIdObject {
public:
    CBenchModel() : IGrIdObject(DDI_ID_MODEL) {}
    std::vector<GrRenderItem> items;
};

uint32_t NullProcess(uint32_t, uint32_t bytes, const void* buffer) {
    const uint8_t* p = (const uint8_t*)buffer;
    for (uint32_t offset = 0; offset + sizeof(DdiCmd) <= bytes;) {
        const DdiCmd* cmd = (const DdiCmd*)(p + offset);
        if (cmd->bytes < sizeof(DdiCmd))
            break;
        if (cmd->type == DDI_CMD_GET_WINDOW)
            *((const DdiCmdGetWindow*)cmd)->window = (void*)(uintptr_t)0x5150;
        offset += cmd->bytes;
    }
    return DDI_RESULT_OK;
}

double Seconds(const std::function<void()>& fn, uint32_t reps) {
    fn();
    auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < reps; ++i)
        fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}
}  // namespace

// Queues the bench model's items as they are.
void IGrModelQueueRender(uint32_t, IGrIdObject* model, float*, uint32_t, uint32_t, GrSortGroup* groups) {
    for (GrRenderItem& item : static_cast<CBenchModel*>(model)->items)
        groups[item.sortGroup].Add(&item);
}

// The model data the device reads back: none.
void            IGrModelReleaseRenderRefs(uint32_t) {}
const GrMatrix* IGrModelGetSubmodelMatrix(IGrIdObject*, uint32_t, uint32_t* count) { return *count = 0, nullptr; }
const GrMatrix* IGrModelGetPerturbMatrices(IGrIdObject*, uint32_t* count) { return *count = 0, nullptr; }
const GrMatrix* IGrModelGetTextureMatrices(IGrIdObject*, uint32_t* count) { return *count = 0, nullptr; }

int main() {
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));
    IGrDeviceSetDx9Process(NullProcess);
    HGrDevice device = GrDeviceCreate(0, 0, nullptr);
    std::mt19937 rng(1234);
    const uint32_t count = 20000;
    struct Case {
        const char* name;
        bool        mixed;
    };
    for (const Case& c : {Case{"mixed", true}, Case{"one material", false}}) {
        CBenchModel* model = new CBenchModel;
        for (uint32_t i = 0; i < count; ++i) {
            GrRenderItem item{};
            item.modelId = i;
            item.geometryId = DDI_INVALID_ID;
            item.sortGroup = c.mixed ? 1 + rng() % 15 : 2;
            item.depth = c.mixed ? (float)(rng() % 1000) / 10.0f : 1.0f;
            item.shaderId = c.mixed ? 1 + rng() % 200 : 1;
            item.textureSetId = c.mixed ? 1 + rng() % 500 : 1;
            item.stateId = c.mixed ? 1 + rng() % 50 : 1;
            item.color = 0xffffffff;
            model->items.push_back(item);
        }
        HGrModel handle = (HGrModel)HandleCreate(model, "HGrModel", HandleKey("grmd"), nullptr, nullptr);
        const double render = Seconds([&] {
            GrDeviceRenderModels(device, 1, &handle, 0);
            GrDeviceFlush(device);
        }, 20);
        // The sorts: every group of the items, ours and the reference, from the same shuffled start.
        std::vector<std::vector<GrRenderItem*>> groups(GR_SORTS);
        for (GrRenderItem& item : model->items)
            groups[item.sortGroup].push_back(&item);
        std::vector<std::vector<GrRenderItem*>> work;
        auto shuffle = [&] {
            work = groups;
            for (auto& g : work)
                std::shuffle(g.begin(), g.end(), std::mt19937(7));
        };
        double ours = 0, reference = 0;
        for (uint32_t rep = 0; rep < 20; ++rep) {
            shuffle();
            auto t0 = std::chrono::steady_clock::now();
            for (uint32_t g = 1; g < GR_SORTS; ++g)
                IGrRenderSortGroup(g, work[g].data(), (uint32_t)work[g].size());
            auto t1 = std::chrono::steady_clock::now();
            shuffle();
            auto t2 = std::chrono::steady_clock::now();
            for (uint32_t g = 1; g < GR_SORTS; ++g)
                std::sort(work[g].begin(), work[g].end(), IGrRenderGetLess(g));
            auto t3 = std::chrono::steady_clock::now();
            ours += std::chrono::duration<double>(t1 - t0).count();
            reference += std::chrono::duration<double>(t3 - t2).count();
        }
        const double ratio = reference / ours;
        printf("%-13s render %.3f ms for %u items; sort ", c.name, render * 1e3, count);
        BenchRatio(ratio, 1 / 1.5);
        printf("\n");
        HandleClose(handle);
    }
    HandleClose(device);
    return BenchGoalSummary();
}
