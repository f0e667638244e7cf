// Reverb objects and the reverb property record.
//
// ReverbProperties holds the values of one reverb instance (I3DL2 and
// environmental-extension fields); setting it clamps every field to its
// range. A ReverbI has four instances; an instance switched on owns one
// "SFX Reverb" unit (the plug-in factory's first DSP description of type 18)
// that the channels send to. The system owns two of them (the global reverb,
// whose properties also go to an output that reverberates in hardware, and
// the system 3D reverb standing for the listener's surroundings) and keeps a
// list of user 3D reverbs placed in space, which its reverb update blends
// into the system 3D reverb (ReverbBlend*).
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"

namespace Aural {

struct ReverbProperties {
    int32_t  instance;     // 0..3
    int32_t  environment;  // -1..25, -1 off
    float    environmentSize;
    float    environmentDiffusion;
    int32_t  room;
    int32_t  roomHF;
    int32_t  roomLF;
    float    decayTime;
    float    decayHFRatio;
    float    decayLFRatio;
    int32_t  reflections;
    float    reflectionsDelay;
    float    reflectionsPan[3];
    int32_t  reverb;
    float    reverbDelay;
    float    reverbPan[3];
    float    echoTime;
    float    echoDepth;
    float    modulationTime;
    float    modulationDepth;
    float    airAbsorptionHF;
    float    hfReference;
    float    lfReference;
    float    roomRolloffFactor;
    float    diffusion;
    float    density;
    uint32_t flags;
};
static_assert(sizeof(ReverbProperties) == 124, "the reverb property record");

// The switched-off set: what a new object and the system's init apply.
inline constexpr ReverbProperties kReverbPropertiesOff = {
    0, -1, 7.5f, 1.0f, -10000, -10000, 0, 1.0f, 1.0f, 1.0f, -2602, 0.007f, {0, 0, 0}, 200, 0.011f, {0, 0, 0},
    0.25f, 0.0f, 0.25f, 0.0f, -5.0f, 5000.0f, 250.0f, 0.0f, 0.0f, 0.0f, 0x33F};
// Every field clamped to its range.
void ReverbClampProperties(ReverbProperties* p);

// Blending, with millibel fields handled as e = exp(0.002 x mB): sums of
// weighted properties and their conversion back to a record (divided by
// the weight sum `s` given as 1 / total).
struct ReverbBlendSum {
    float room, roomHF, roomLF, reflections, reverb;
    float decayTime, decayHFRatio, reflectionsDelay, reverbDelay, roomRolloffFactor, diffusion, density;
    float hfReference, lfReference;  // sums of ln(value)
};
void ReverbBlendAccumulate(ReverbBlendSum* sum, const ReverbProperties* p, float weight);
void ReverbBlendAccumulateAmbient(ReverbBlendSum* sum, const ReverbProperties* p, float weight);
void ReverbBlendToProperties(ReverbProperties* out, const ReverbBlendSum* sum, float s);

class SystemI;
class DSPI;
class DSPConnectionI;
struct ReverbChannelProperties;

// One channel's send to one instance.
struct ReverbChannelRecord {
    int             direct, directHF, room, roomHF;
    int             obstruction;
    float           obstructionLFRatio;
    int             occlusion;
    float           occlusionLFRatio, occlusionRoomRatio, occlusionDirectRatio;
    int             exclusion;
    float           exclusionLFRatio;
    int             outsideVolumeHF;
    float           dopplerFactor, rolloffFactor, roomRolloffFactor, airAbsorptionFactor;
    uint32_t        flags;
    DSPConnectionI* connection;
    float           presence;
};

enum {
    REVERB_MODE_OWN     = 1,  // a reverb with its own unit
    REVERB_MODE_BLENDED = 2,  // blended into the system 3D reverb
};

class ReverbI {
public:
    static constexpr int kInstances = 4;

    ReverbI();

    AURAL_RESULT init(SystemI* system, bool active, int mode);
    AURAL_RESULT release(bool freeMemory);
    AURAL_RESULT createInstance(int instance);
    AURAL_RESULT releaseInstance(int instance);
    // Result 69 for an instance outside 0..3; the record is stored clamped,
    // changed fields go to the instance's unit.
    AURAL_RESULT setProperties(const ReverbProperties* properties);
    AURAL_RESULT getProperties(ReverbProperties* properties);
    AURAL_RESULT refresh(bool systemFlag);
    AURAL_RESULT getChannelProperties(int instance, int channel, ReverbChannelRecord* record,
                                      DSPConnectionI** connection);
    AURAL_RESULT setChannelProperties(int instance, int channel, const ReverbChannelRecord* record,
                                      DSPConnectionI* connection);
    // Drops every instance's send connection of the channel (the channel's
    // units let go of them); out of range does nothing.
    void         forgetChannelSends(int channel);
    AURAL_RESULT setChannelPresence(int instance, int channel, float presence);
    AURAL_RESULT getChannelPresence(int instance, int channel, float* presence);
    AURAL_RESULT set3DAttributes(const AURAL_VECTOR* position, float minimum, float maximum);
    AURAL_RESULT get3DAttributes(AURAL_VECTOR* position, float* minimum, float* maximum);
    AURAL_RESULT setActive(bool active);
    AURAL_RESULT getActive(bool* active);
    // Gain 10^(-3 l) and weight 1 - l over the distance range; 1 and 1 when
    // inactive or inside the minimum, 0 and 0 from the maximum on.
    AURAL_RESULT getPresence(const AURAL_VECTOR* point, float* gain, float* weight);

    struct Instance {
        DSPI*                dsp;
        ReverbChannelRecord* channels;
        ReverbProperties     properties;
    };

    LinkedListNode mNode;  // in the system's list of user 3D reverbs
    Instance       mInstance[kInstances];
    SystemI*       mSystem;
    float          mLevel;  // stored presence gain (mode 1)
    bool           mSystemFlag;
    bool           mActive;
    bool           mEnabled;  // enabled for blending
    int            mMode;
    AURAL_VECTOR   mPosition;
    float          mMinDistance, mMaxDistance, mRange;

private:
    AURAL_RESULT allocChannels(int instance);
    // 69 for an instance outside 0..3 or without a table, 37 for a channel
    // outside the system's.
    AURAL_RESULT checkChannel(int instance, int channel) const;
    int          numChannels() const;
};

}  // namespace Aural
