// Materials.
#include "engine/gr/GrInt.h"

// One load step of the pending material files (none yet).
void GrMaterialPollFiles() {}
