// Stand-ins for the model data the device reads back, while graphics models do
// not exist: none. The graphics benchmarks link this file too.
#include "engine/gr/GrInt.h"

void            IGrModelReleaseRenderRefs(uint32_t) {}
const GrMatrix* IGrModelGetSubmodelMatrix(IGrIdObject*, uint32_t, uint32_t* count) {
    *count = 0;
    return nullptr;
}
const GrMatrix* IGrModelGetPerturbMatrices(IGrIdObject*, uint32_t* count) {
    *count = 0;
    return nullptr;
}
const GrMatrix* IGrModelGetTextureMatrices(IGrIdObject*, uint32_t* count) {
    *count = 0;
    return nullptr;
}
