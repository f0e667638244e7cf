// The process-wide record, the memory pool and the static head of the system
// list. All three are constant-initialised, never constructed at run time.
#include "External/Src/Aural/src/aural_globals.h"

#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

static __constinit SystemI sSystemHead;
static __constinit MemPool sMemPool;
static __constinit Global  sGlobal = {&sSystemHead, &sMemPool, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr};

__constinit Global* gGlobal = &sGlobal;

}  // namespace Aural
