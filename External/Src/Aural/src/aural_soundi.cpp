// Sound handle validation and the base answers of a sound.
#include "External/Src/Aural/src/aural_soundi.h"

namespace Aural {

AURAL_RESULT SoundI::validate(Sound* sound, SoundI** soundI) {
    if (!soundI)
        return AURAL_RESULT_INVALID_PARAM;
    if (!sound)
        return AURAL_RESULT_INVALID_HANDLE;
    *soundI = (SoundI*)sound;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SoundI::release(bool) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SoundI::lock(unsigned int, unsigned int, void**, void**, unsigned int*, unsigned int*) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SoundI::unlock(void*, void*, unsigned int, unsigned int) {
    return AURAL_RESULT_UNSUPPORTED;
}

}  // namespace Aural
