// The graphics calls of the map windows that the game view tests' graphics
// stand-ins do not make: vertex set indices, image files (none decodes), footprints (none can be read), geometry swaps,
// the scale transforms and the two-stage material (refused). Nothing is
// drawn.
#include "../../../../engine/frame/FrameTestSupport.h"
#include "base/os/Mem.h"
#include "engine/gr/GrImage.h"
#include "engine/gr/grdyn/GrDyn.h"
#include "engine/gr/grmodel/GrModel.h"
#include "sk/agentview/AgentView.h"

#include <vector>

uint32_t GrImageLoadFile(const wchar_t*, ImgBits* bits, uint32_t**, EGrFormat*, Coord2u*, uint32_t*) {
    if (bits)
        *bits = nullptr;
    return 0;
}
// Image blocks are the image library's own.
void    GrImageFree(ImgBits bits) { MemFree(bits); }
ImgBits GrImageAlloc(EGrFormat format, const Coord2u& dims, uint32_t levels, uint32_t** palette) {
    return ImgMemAlloc(format, dims, levels, palette);
}
uint32_t GrImageDecode(uint32_t, const void*, ImgBits* bits, uint32_t**, EGrFormat*, Coord2u*, uint32_t*) {
    if (bits)
        *bits = nullptr;
    return 0;
}
void GrDynasetSetIndices(HGrDynaset, uint32_t, const uint16_t*) {}
// No footprints were walked.
const uint16_t* AvGetFootprintGrid(uint32_t* width, uint32_t* height) {
    *width = *height = 0;
    return nullptr;
}

uint16_t* GrDynasetLockIndices(HGrDynaset, uint32_t count) {
    static std::vector<uint16_t> s_indices;
    s_indices.assign(count, 0);
    return s_indices.data();
}
void GrDynasetUnlockIndices(HGrDynaset) {}

void GrModelSetGeosets(HGrModel, uint32_t, const HGrGeoset*) {}
void GrModelSetSubmodelGeometry(HGrModel, uint32_t, const void*) {}
void GrTransformScale(uint32_t, float) {}

// The world map view's frontier materials: a device that refuses the
// two-stage material.
HGrMaterial GrMaterialCreatePasses(uint32_t, const uint32_t*, const uint32_t*, uint32_t, const uint32_t*,
                                   const HGrTexture*, const uint32_t*, const uint32_t*, const uint32_t*,
                                   const int32_t*, const int32_t*, uint32_t, uint32_t) {
    return nullptr;
}
uint32_t GrDeviceValidateMaterial(HGrDevice, HGrMaterial) { return 0; }

void GrTransformOrtho(uint32_t, const GrRect*, float) {}
void GrTransformScaleXyz(uint32_t, const GrVec3&) {}
