// The unit classes the plug-in factory builds by description category.
#pragma once
#include "External/Src/Aural/src/aural_dspi.h"

namespace Aural {

// Bytes of the class of a category; 0 for a category without a class.
unsigned int DSPUnitSize(int category);
// Constructs the category's class in `memory` (DSPUnitSize bytes, zeroed).
DSPI*        DSPUnitConstruct(int category, void* memory);

}  // namespace Aural
