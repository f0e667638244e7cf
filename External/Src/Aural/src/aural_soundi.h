// The object behind a public sound handle: its open state and the operations
// the public layer forwards to. The base answers AURAL_RESULT_UNSUPPORTED;
// the kinds of sound override what they support.
#pragma once
#include "External/Src/Aural/src/aural.h"

namespace Aural {

class SoundI {
public:
    // Null target: AURAL_RESULT_INVALID_PARAM (tested first); null handle:
    // AURAL_RESULT_INVALID_HANDLE. Any other value is taken as a living sound.
    static AURAL_RESULT validate(Sound* sound, SoundI** soundI);

    virtual AURAL_RESULT release(bool freeThis);
    virtual AURAL_RESULT lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2,
                              unsigned int* len1, unsigned int* len2);
    virtual AURAL_RESULT unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);

    int mOpenState = AURAL_OPENSTATE_READY;

protected:
    ~SoundI() = default;
};

}  // namespace Aural
