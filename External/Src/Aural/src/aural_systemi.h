// The object behind a public system handle: what the public layer reads of it
// (list link, system index, channel array) and the operations it forwards to.
// Operations of a system's own work answer AURAL_RESULT_UNSUPPORTED until the
// system object is built out.
#pragma once
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"

namespace Aural {

class ChannelI;
class SoundI;

class SystemI {
public:
    static constexpr int kMaxSystems = 15;

    constexpr SystemI() : mNode(this), mIndex(0), mChannel(nullptr), mNumChannels(0), mInitialised(false) {}

    // Null handle: AURAL_RESULT_INVALID_HANDLE; null target: AURAL_RESULT_INVALID_PARAM;
    // a handle that is not a living system (compared by address only): INVALID_HANDLE.
    static AURAL_RESULT validate(System* system, SystemI** systemI);
    // The living system with that index; none gives AURAL_RESULT_INVALID_PARAM.
    static AURAL_RESULT getInstance(int index, SystemI** systemI);

    // Unlinks the system (closing it when initialised) and frees it.
    AURAL_RESULT release();
    AURAL_RESULT setOutput(AURAL_OUTPUTTYPE output);
    AURAL_RESULT getNumDrivers(int* numDrivers);
    AURAL_RESULT getDriverInfo(int id, char* name, int nameLen, AURAL_GUID* guid);
    AURAL_RESULT getDriverCaps(int id, AURAL_CAPS* caps, int* minFrequency, int* maxFrequency,
                               AURAL_SPEAKERMODE* speakerMode);
    AURAL_RESULT getDriver(int* driver);
    AURAL_RESULT setSoftwareChannels(int numSoftwareChannels);
    AURAL_RESULT setDSPBufferSize(unsigned int bufferLength, int numBuffers);
    AURAL_RESULT setSpeakerMode(AURAL_SPEAKERMODE speakerMode);
    AURAL_RESULT init(int maxChannels, AURAL_INITFLAGS flags, void* extraDriverData);
    AURAL_RESULT update();
    AURAL_RESULT set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    AURAL_RESULT set3DListenerAttributes(int listener, const AURAL_VECTOR* pos, const AURAL_VECTOR* vel,
                                         const AURAL_VECTOR* forward, const AURAL_VECTOR* up);
    AURAL_RESULT getHardwareChannels(int* num2D, int* num3D, int* total);
    AURAL_RESULT createSound(const char* nameOrData, AURAL_MODE mode, AURAL_CREATESOUNDEXINFO* exInfo,
                             SoundI** sound);
    // Channel handles in and out are handle values (see ChannelI).
    AURAL_RESULT playSound(AURAL_CHANNELINDEX channelId, SoundI* sound, bool paused, Channel** channel);
    AURAL_RESULT getChannel(int channelId, Channel** channel);

    LinkedListNode mNode;         // in the system list; owner is the system
    int            mIndex;        // 1..15; 0 for the static head
    ChannelI*      mChannel;      // channel array, null until initialised
    int            mNumChannels;  // entries of mChannel
    bool           mInitialised;
};

}  // namespace Aural
