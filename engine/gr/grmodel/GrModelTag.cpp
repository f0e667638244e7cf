// Device callback 19: the tag of a model by id. Kept apart from the rest of
// the models so that the callback table does not bring them into programs
// that draw stand-in models.
#include "engine/gr/grmodel/GrModelInt.h"

uint32_t DdiModelGetTag(uint32_t modelId) {
    return static_cast<CIGrModel*>(IGrIdLookup(DDI_ID_MODEL, modelId))->m_tag;
}
