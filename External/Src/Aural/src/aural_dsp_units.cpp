// Unit classes by category.
#include "External/Src/Aural/src/aural_dsp_units.h"

#include <new>

namespace Aural {

unsigned int DSPUnitSize(int category) {
    switch (category) {
    case DSP_CATEGORY_FILTER: return sizeof(DSPFilter);
    default: return 0;
    }
}

DSPI* DSPUnitConstruct(int category, void* memory) {
    switch (category) {
    case DSP_CATEGORY_FILTER: return new (memory) DSPFilter();
    default: return nullptr;
    }
}

}  // namespace Aural
