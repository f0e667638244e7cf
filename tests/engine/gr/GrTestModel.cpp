// The stand-in model of the graphics core's tests: its render items are
// queued as they are, and its matrices are what the test put there.
#include "GrTestDdi.h"

// Implements the model functions the graphics core calls on top of GrTestModel: matrix queries
// return the arrays a test filled, and a render request hands the stored items to their sort
// groups. GrTestScene::Render wraps items in a new model and submits it at once, while its handle
// stays in models until Close.
std::vector<uint32_t> g_grTestRenderRefReleases;

void IGrModelReleaseRenderRefs(uint32_t deviceId) {
    g_grTestRenderRefReleases.push_back(deviceId);
}

static const GrMatrix* GrTestModelArray(std::vector<GrMatrix>& array, uint32_t* count) {
    *count = (uint32_t)array.size();
    // Points into the vector itself, so it holds only until the array is resized.
    return array.data();
}

const GrMatrix* IGrModelGetSubmodelMatrix(IGrIdObject* model, uint32_t, uint32_t* count) {
    return GrTestModelArray(static_cast<GrTestModel*>(model)->submodel, count);
}

const GrMatrix* IGrModelGetPerturbMatrices(IGrIdObject* model, uint32_t* count) {
    return GrTestModelArray(static_cast<GrTestModel*>(model)->perturb, count);
}

const GrMatrix* IGrModelGetTextureMatrices(IGrIdObject* model, uint32_t* count) {
    return GrTestModelArray(static_cast<GrTestModel*>(model)->texture, count);
}

void IGrModelQueueRender(uint32_t, IGrIdObject* model, float*, uint32_t, uint32_t flags, GrSortGroup* groups) {
    const bool post = (flags & GR_RENDER_POST_PROCESSING) != 0;
    for (GrRenderItem& item : static_cast<GrTestModel*>(model)->items) {
        // Group 16 is queued only with the post-processing flag, the other groups only without it.
        if ((item.sortGroup == 16) == post)
            groups[item.sortGroup].Add(&item);
    }
}

HGrModel GrTestModelHandle(GrTestModel* model) {
    return (HGrModel)HandleCreate(model, "HGrModel", HandleKey("grmd"), nullptr, nullptr);
}

void GrTestScene::Render(const std::vector<GrRenderItem>& items, uint32_t flags) {
    GrTestModel* model = new GrTestModel;
    // Copied, since pointers to the model's items are queued and the caller's list may be a
    // temporary.
    model->items = items;
    models.push_back(GrTestModelHandle(model));
    GrDeviceRenderModels(device, 1, &models.back(), flags);
}

