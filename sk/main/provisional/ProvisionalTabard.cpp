// Stand-ins for the composite's tabard pictures, which are not built yet:
// a tabard is a plain grey texture and has no overlay. Each logs once.
#include "sk/main/provisional/NotYet.h"
#include "sk/composite/CompositeCape.h"

HGrTexture CompositeCreateTabardTexture(const void*, uint32_t, bool) {
    NOT_YET("CompositeCreateTabardTexture");
    static const uint32_t grey = 0xff808080;
    return GrTextureCreateColor(&grey);
}

HGrTexture CompositeLoadTabardOverlay(uint32_t) {
    NOT_YET("CompositeLoadTabardOverlay");
    return nullptr;
}
