// The DirectSound output: a polled output whose software mix goes into one
// looping secondary buffer that the mixer thread refills behind its cursor.
// "dsound.dll" is loaded at run time. Samples created on this output live in
// DirectSound buffers (SampleDSound).
#pragma once
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_soundi.h"

struct IDirectSoundBuffer;
struct IDirectSound3DBuffer;

namespace Aural {

OutputDescription* OutputDSound_GetDescription();

// A sample whose PCM lives in a DirectSound buffer. 8-bit data are signed in
// the library and unsigned in DirectSound: unlock converts.
class SampleDSound : public Sample {
public:
    AURAL_RESULT release(bool freeThis) override;
    AURAL_RESULT lockInternal(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                              unsigned int* len2) override;
    AURAL_RESULT unlockInternal(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2) override;

    IDirectSoundBuffer*   mBuffer   = nullptr;
    IDirectSound3DBuffer* mBuffer3D = nullptr;
    bool                  mSoftwareVoice = false;
    unsigned int          mBytes    = 0;
    Output*               mOwner    = nullptr;
};

// The ring of mixer blocks: the requested count, raised until the ring holds
// at least 500 ms. Returns the blocks added.
int DSoundExtraBlocks(unsigned int blockLength, int blocks, int rate);

}  // namespace Aural
