// Plug-in object release.
#include "External/Src/Aural/src/aural_plugin.h"

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"

namespace Aural {

static const char kSrc[] = "External/Src/Aural/src/aural_plugin";

// Frees the memory without running a destructor, so whatever a derived object owns must be
// released before this call.
AURAL_RESULT Plugin::release() {
    gGlobal->memPool->free(this, kSrc, __LINE__, 0);
    return AURAL_RESULT_OK;
}

}  // namespace Aural
