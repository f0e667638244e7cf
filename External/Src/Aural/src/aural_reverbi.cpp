// Reverb objects, their property clamps, presence and blending, and the
// system's reverb entry points (see aural_reverbi.h).
#include "External/Src/Aural/src/aural_reverbi.h"

#include <cmath>
#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_channelreal.h"
#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

// Manages reverbs at two levels. A ReverbI holds, per instance, a clamped property record, a table
// of channel records and a DSP unit that is made when first needed; setProperties forwards changed
// values to that unit. SystemI owns a global and an ambient reverb, plus a list of 3D reverbs
// created by callers. update3DReverbs walks that list from the first listener, stores levels for
// reverbs with their own unit, and mixes the blended ones with the default into one record for the
// ambient reverb. mReverbFlag tells whether that blending runs, and objects must be initialised
// with a system before units can be created.
static const char* const kSrc = "aural_reverbi.cpp";

// Type that createInstance looks for among the plugin factory's descriptions.
static const int kReverbDspType = 18;

// SFX reverb parameters.
enum {
    // The values are the parameter indices handed to the unit's setParameter, so the order must
    // not change.
    SFXREVERB_DRYLEVEL = 0,
    SFXREVERB_ROOM, SFXREVERB_ROOMHF, SFXREVERB_ROOMROLLOFFFACTOR, SFXREVERB_DECAYTIME, SFXREVERB_DECAYHFRATIO,
    SFXREVERB_REFLECTIONSLEVEL, SFXREVERB_REFLECTIONSDELAY, SFXREVERB_REVERBLEVEL, SFXREVERB_REVERBDELAY,
    SFXREVERB_DIFFUSION, SFXREVERB_DENSITY, SFXREVERB_HFREFERENCE, SFXREVERB_ROOMLF, SFXREVERB_LFREFERENCE,
};

template <typename T>
static T Clamp(T v, T lo, T hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// A float that is not a number clamps to the bottom of its range.
static float ClampF(float v, float lo, float hi) { return v >= lo ? (v > hi ? hi : v) : lo; }

// Works in place on a stored copy, so a caller's out-of-range values are corrected silently
// instead of being refused.
void ReverbClampProperties(ReverbProperties* p) {
    p->instance             = Clamp(p->instance, 0, 3);
    // The range starts at -1 because that value means switched off throughout this file and has to
    // survive the clamp.
    p->environment          = Clamp(p->environment, -1, 25);
    p->environmentSize      = ClampF(p->environmentSize, 1.0f, 100.0f);
    p->environmentDiffusion = ClampF(p->environmentDiffusion, 0.0f, 1.0f);
    p->room                 = Clamp(p->room, -10000, 0);
    p->roomHF               = Clamp(p->roomHF, -10000, 0);
    p->roomLF               = Clamp(p->roomLF, -10000, 0);
    p->decayTime            = ClampF(p->decayTime, 0.1f, 20.0f);
    p->decayHFRatio         = ClampF(p->decayHFRatio, 0.1f, 2.0f);
    p->decayLFRatio         = ClampF(p->decayLFRatio, 0.1f, 2.0f);
    p->reflections          = Clamp(p->reflections, -10000, 1000);
    p->reflectionsDelay     = ClampF(p->reflectionsDelay, 0.0f, 0.3f);
    p->reverb               = Clamp(p->reverb, -10000, 2000);
    p->reverbDelay          = ClampF(p->reverbDelay, 0.0f, 0.1f);
    p->echoTime             = ClampF(p->echoTime, 0.075f, 0.25f);
    p->echoDepth            = ClampF(p->echoDepth, 0.0f, 1.0f);
    p->modulationTime       = ClampF(p->modulationTime, 0.04f, 4.0f);
    p->modulationDepth      = ClampF(p->modulationDepth, 0.0f, 1.0f);
    p->airAbsorptionHF      = ClampF(p->airAbsorptionHF, -100.0f, 0.0f);
    p->hfReference          = ClampF(p->hfReference, 1000.0f, 20000.0f);
    p->lfReference          = ClampF(p->lfReference, 20.0f, 1000.0f);
    p->roomRolloffFactor    = ClampF(p->roomRolloffFactor, 0.0f, 10.0f);
    p->diffusion            = ClampF(p->diffusion, 0.0f, 100.0f);
    p->density              = ClampF(p->density, 0.0f, 100.0f);
}

// Blending.

static float Mb(int millibels) { return expf(0.002f * (float)millibels); }

// Levels are summed as exp(0.002 * level) and not as raw numbers, so a loud reverb outweighs a
// quiet one. Rooms of 0 and -1000 at weight 0.5 each sum to about 0.568, which ToMb turns into
// -282 at a scale of 1, where a plain average would give -500.
void ReverbBlendAccumulate(ReverbBlendSum* sum, const ReverbProperties* p, float w) {
    sum->room += w * Mb(p->room);
    sum->roomHF += w * Mb(p->roomHF);
    sum->roomLF += w * Mb(p->roomLF);
    sum->reflections += w * Mb(p->reflections);
    sum->reverb += w * Mb(p->reverb);
    // Times, ratios and percentages are plain weighted sums.
    sum->decayTime += w * p->decayTime;
    sum->decayHFRatio += w * p->decayHFRatio;
    sum->reflectionsDelay += w * p->reflectionsDelay;
    sum->reverbDelay += w * p->reverbDelay;
    sum->roomRolloffFactor += w * p->roomRolloffFactor;
    sum->diffusion += w * p->diffusion;
    sum->density += w * p->density;
    // Reference frequencies are summed as logarithms, which gives a geometric mean: 1000 and 4000
    // at half weight each blend to 2000. The test keeps the logarithm of zero or less out of the
    // sum.
    if (p->hfReference > 0.0f)
        sum->hfReference += w * logf(p->hfReference);
    if (p->lfReference > 0.0f)
        sum->lfReference += w * logf(p->lfReference);
}

// Used for a default reverb that is switched off: its decay, delays and the rest must not colour
// the blend, so the other sums keep just what the reverbs put there.
void ReverbBlendAccumulateAmbient(ReverbBlendSum* sum, const ReverbProperties* p, float w) {
    sum->room += w * Mb(p->room);
}

// Undoes Mb, as 500 is 1 / 0.002. An empty sum has no logarithm and becomes -10000, the bottom of
// the level range.
static int ToMb(float sum, float s) { return sum > 0.0f ? (int)truncf(logf(sum) * s * 500.0f + 0.5f) : -10000; }

void ReverbBlendToProperties(ReverbProperties* out, const ReverbBlendSum* sum, float s) {
    // Clearing first also sets instance to 0 and environment to 0. Since that is not -1, the
    // blended record counts as switched on when it reaches setProperties, where zeros below a
    // field's range are raised to its minimum.
    memset(out, 0, sizeof(*out));
    out->room              = ToMb(sum->room, s);
    out->roomHF            = ToMb(sum->roomHF, s);
    out->roomLF            = ToMb(sum->roomLF, s);
    out->reflections       = ToMb(sum->reflections, s);
    out->reverb            = ToMb(sum->reverb, s);
    out->decayTime         = s * sum->decayTime;
    out->decayHFRatio      = s * sum->decayHFRatio;
    out->reflectionsDelay  = s * sum->reflectionsDelay;
    out->reverbDelay       = s * sum->reverbDelay;
    out->roomRolloffFactor = s * sum->roomRolloffFactor;
    out->diffusion         = s * sum->diffusion;
    out->density           = s * sum->density;
    // Turns the summed logarithms back into a frequency. If nothing was added this yields 1, which
    // the later clamp raises to 1000, and to 20 for the low reference.
    out->hfReference       = expf(s * sum->hfReference);
    out->lfReference       = expf(s * sum->lfReference);
}

// The object.

ReverbI::ReverbI()
    : mNode(this), mInstance(), mSystem(nullptr), mLevel(0.0f), mSystemFlag(false), mActive(true), mEnabled(true),
      mMode(0), mPosition{0, 0, 0}, mMinDistance(0), mMaxDistance(0), mRange(0) {}

// Zero before init, which makes the channel loops run empty and checkChannel refuse any channel.
int ReverbI::numChannels() const { return mSystem ? mSystem->mNumChannels : 0; }

// Can be called again freely: an existing table is kept with its contents. With no channels it
// succeeds without a table, and checkChannel then reports the instance as missing.
AURAL_RESULT ReverbI::allocChannels(int instance) {
    Instance& in = mInstance[instance];
    if (in.channels || numChannels() <= 0)
        return AURAL_RESULT_OK;
    // The memory comes zeroed, so connections start null and presences at 0; the loop below fills
    // in the defaults that are not zero. The table has one record per system channel, the same
    // count that bounds later accesses.
    in.channels = (ReverbChannelRecord*)gGlobal->memPool->calloc(
        (unsigned int)numChannels() * sizeof(ReverbChannelRecord), kSrc, __LINE__);
    if (!in.channels)
        return AURAL_RESULT_MEMORY;
    for (int i = 0; i < numChannels(); ++i) {
        ReverbChannelRecord& r = in.channels[i];
        r.occlusionLFRatio     = 0.25f;
        r.occlusionRoomRatio   = 1.5f;
        r.occlusionDirectRatio = 1.0f;
        r.exclusionLFRatio     = 1.0f;
        r.airAbsorptionFactor  = 1.0f;
        r.flags                = 15;
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ReverbI::init(SystemI* system, bool active, int mode) {
    // Drops the tables and units of an earlier init while mSystem still names the system they
    // belong to.
    release(false);
    mSystem = system;
    mMode   = mode;
    mActive = active;
    for (int i = 0; i < kInstances; ++i) {
        ReverbProperties p = kReverbPropertiesOff;
        p.instance         = i;
        // No unit exists at this point, so this just fills the records, and for the global reverb
        // passes them to an output that takes reverb properties.
        setProperties(&p);
    }
    // Instance 0 gets its channel table right away; the others wait for createInstance.
    AURAL_RESULT result = allocChannels(0);
    if (result != AURAL_RESULT_OK)
        return result;
    mPosition   = {0, 0, 0};
    mMinDistance = mMaxDistance = mRange = 0.0f;
    // Relies on initReverbs storing both pointers in the system before it calls init. Reverbs made
    // by createReverb3D compare unequal and keep the flag off.
    mSystemFlag = system && (this == system->mReverbGlobal || this == system->mReverb3D);
    return AURAL_RESULT_OK;
}

AURAL_RESULT ReverbI::release(bool freeMemory) {
    for (int i = 0; i < kInstances; ++i) {
        if (mInstance[i].channels)
            gGlobal->memPool->free(mInstance[i].channels, kSrc, __LINE__);
        // Cleared before releaseInstance, which would otherwise write to the freed records while
        // dropping their connections.
        mInstance[i].channels = nullptr;
        releaseInstance(i);
    }
    // Has to be read before the node is unlinked. It is true for a reverb still in the system's
    // list, so neither the global and ambient reverbs nor those unlinked by closeReverbs go
    // through the update below.
    bool listed = !mNode.isEmpty();
    mNode.removeNode();
    SystemI* system = mSystem;
    if (system && listed && system->mInitialised) {
        // Blends again without this reverb. It comes before the flag is lowered, because with the
        // flag down the ambient reverb would keep the last mix that included it.
        system->update3DReverbs();
        // With the last own-unit reverb gone, the ambient reverb is put under the system flag, so
        // its activity depends on its environment and mReverbFlag.
        if (!system->countOwnUnitReverbs() && system->mReverb3D)
            system->mReverb3D->refresh(true);
        if (!system->countBlendedReverbs())
            system->mReverbFlag = false;
    }
    if (freeMemory) {
        // The object was built by placement new in pool memory, so it is destroyed by hand and
        // then handed back to the pool. The caller's pointer is dead after this.
        this->~ReverbI();
        gGlobal->memPool->free(this, kSrc, __LINE__);
    }
    return AURAL_RESULT_OK;
}

// Makes the unit for an instance on first use; a second call finds it and returns success. After a
// failure the channel table stays, and a later call tries again for the unit.
AURAL_RESULT ReverbI::createInstance(int instance) {
    if (instance < 0 || instance >= kInstances)
        return AURAL_RESULT_REVERB_INSTANCE;
    if (!mSystem)
        return AURAL_RESULT_INITIALIZATION;
    AURAL_RESULT result = allocChannels(instance);
    if (result != AURAL_RESULT_OK || mInstance[instance].dsp)
        return result;
    PluginFactory* factory = mSystem->mPluginFactory;
    if (!factory)
        return AURAL_RESULT_PLUGIN_MISSING;
    DSPDescription* found = nullptr;
    // The factory has no count here: the index rises until getDSP fails, and the first description
    // of the right type wins.
    for (int i = 0;; ++i) {
        DSPDescription* d = nullptr;
        if (factory->getDSP(i, &d) != AURAL_RESULT_OK)
            break;
        if (d->type == kReverbDspType) {
            found = d;
            break;
        }
    }
    if (!found)
        return AURAL_RESULT_PLUGIN_MISSING;
    // Copied so that setting the channel count to the mixer's does not alter the factory's own
    // description.
    DSPDescription copy = *found;
    copy.channels       = mSystem->mMixer.outputChannels;
    DSPI* dsp           = nullptr;
    result              = DSPUnitCreate(mSystem, &copy, &dsp);
    if (result != AURAL_RESULT_OK)
        return result;
    mInstance[instance].dsp = dsp;
    // setProperties does not include the dry level in what it sends, so the value set here stands
    // as far as this file goes.
    dsp->setParameter(SFXREVERB_DRYLEVEL, -10000.0f);
    return AURAL_RESULT_OK;
}

// An instance without a unit is a success, which lets release call this for all instances. The
// channel table itself is kept.
AURAL_RESULT ReverbI::releaseInstance(int instance) {
    if (instance < 0 || instance >= kInstances)
        return AURAL_RESULT_REVERB_INSTANCE;
    DSPI* dsp = mInstance[instance].dsp;
    if (!dsp)
        return AURAL_RESULT_OK;
    mInstance[instance].dsp = nullptr;
    // The unit's connections go with it: no channel may keep a send to it.
    if (ReverbChannelRecord* records = mInstance[instance].channels)
        for (int i = 0; i < numChannels(); ++i)
            records[i].connection = nullptr;
    // The unit is detached from the graph before it is released; the result returned is that of
    // the release.
    dsp->disconnectFrom(nullptr);
    return dsp->release(true);
}

// Stores the clamped record even if no unit exists, then updates the unit's activity and
// parameters. The instance index is checked before the clamp because it selects the slot.
AURAL_RESULT ReverbI::setProperties(const ReverbProperties* properties) {
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    if (properties->instance < 0 || properties->instance >= kInstances)
        return AURAL_RESULT_REVERB_INSTANCE;
    Instance&        in  = mInstance[properties->instance];
    // Compared with the clamped values below. A room of 500 clamps to 0, so nothing is sent if it
    // was 0 already.
    ReverbProperties old = in.properties;
    in.properties        = *properties;
    ReverbClampProperties(&in.properties);
    const ReverbProperties& p = in.properties;
    if (DSPI* dsp = in.dsp) {
        // A caller's own reverb keeps its unit running whatever its environment says.
        if (!mSystemFlag) {
            dsp->setActive(true);
        } else if (p.environment == -1) {
            // A system reverb that is switched off still runs while blending is in use. Otherwise
            // it is stopped and reset, so that an old tail is not heard when it starts again.
            bool inUse = mSystem && mSystem->mReverbFlag;
            dsp->setActive(inUse);
            if (!inUse)
                dsp->reset();
        } else {
            dsp->setActive(true);
        }
        // Pairs each unit parameter with its change and new value. Properties missing from the
        // table, such as echo, modulation and environment size, are kept in the record without
        // being sent to the unit.
        struct Sent {
            int   index;
            bool  changed;
            float value;
        } sent[] = {
            {SFXREVERB_ROOM, p.room != old.room, (float)p.room},
            {SFXREVERB_ROOMHF, p.roomHF != old.roomHF, (float)p.roomHF},
            {SFXREVERB_ROOMROLLOFFFACTOR, p.roomRolloffFactor != old.roomRolloffFactor, p.roomRolloffFactor},
            {SFXREVERB_DECAYTIME, p.decayTime != old.decayTime, p.decayTime},
            {SFXREVERB_DECAYHFRATIO, p.decayHFRatio != old.decayHFRatio, p.decayHFRatio},
            {SFXREVERB_REFLECTIONSLEVEL, p.reflections != old.reflections, (float)p.reflections},
            {SFXREVERB_REFLECTIONSDELAY, p.reflectionsDelay != old.reflectionsDelay, p.reflectionsDelay},
            {SFXREVERB_REVERBLEVEL, p.reverb != old.reverb, (float)p.reverb},
            {SFXREVERB_REVERBDELAY, p.reverbDelay != old.reverbDelay, p.reverbDelay},
            {SFXREVERB_DIFFUSION, p.diffusion != old.diffusion, p.diffusion},
            {SFXREVERB_DENSITY, p.density != old.density, p.density},
            {SFXREVERB_HFREFERENCE, p.hfReference != old.hfReference, p.hfReference},
            {SFXREVERB_ROOMLF, p.roomLF != old.roomLF, (float)p.roomLF},
            {SFXREVERB_LFREFERENCE, p.lfReference != old.lfReference, p.lfReference},
        };
        for (const Sent& s : sent) {
            if (!s.changed)
                continue;
            AURAL_RESULT result = dsp->setParameter(s.index, s.value);
            if (result != AURAL_RESULT_OK)
                return result;
        }
    }
    // An output with its own reverb callback receives the clamped record, whether or not a unit
    // exists here. The global reverb alone does this, and the callback's result becomes the
    // caller's.
    if (mSystem && this == mSystem->mReverbGlobal && mSystem->mOutput &&
        mSystem->mOutput->mDescription.setReverbProperties)
        return mSystem->mOutput->mDescription.setReverbProperties(&mSystem->mOutput->mState, &in.properties);
    return AURAL_RESULT_OK;
}

// The instance field is an input: the caller sets it to choose the slot, and the whole structure
// is then overwritten.
AURAL_RESULT ReverbI::getProperties(ReverbProperties* properties) {
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    if (properties->instance < 0 || properties->instance >= kInstances)
        return AURAL_RESULT_REVERB_INSTANCE;
    *properties = mInstance[properties->instance].properties;
    return AURAL_RESULT_OK;
}

// Writes the stored properties back onto themselves. No parameter differs, so the effect on a unit
// is that its activity is decided again under the new flag.
AURAL_RESULT ReverbI::refresh(bool systemFlag) {
    mSystemFlag         = systemFlag;
    AURAL_RESULT result = AURAL_RESULT_OK;
    for (int i = 0; i < kInstances; ++i) {
        ReverbProperties p = {};
        p.instance         = i;
        getProperties(&p);
        result = setProperties(&p);
    }
    return result;
}

// Guards the accessors below. A missing channel table counts as a bad instance, while a channel
// number out of range is a bad parameter.
AURAL_RESULT ReverbI::checkChannel(int instance, int channel) const {
    if (instance < 0 || instance >= kInstances || !mInstance[instance].channels)
        return AURAL_RESULT_REVERB_INSTANCE;
    if (channel < 0 || channel >= numChannels())
        return AURAL_RESULT_INVALID_PARAM;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ReverbI::getChannelProperties(int instance, int channel, ReverbChannelRecord* record,
                                           DSPConnectionI** connection) {
    AURAL_RESULT result = checkChannel(instance, channel);
    if (result != AURAL_RESULT_OK)
        return result;
    const ReverbChannelRecord& r = mInstance[instance].channels[channel];
    if (record)
        *record = r;
    if (connection)
        *connection = r.connection;
    return AURAL_RESULT_OK;
}

// The connection and presence inside the given record are ignored and the stored ones kept, so a
// caller can write back an old copy without undoing a newer send. A new connection comes through
// the separate argument, where null means no change.
AURAL_RESULT ReverbI::setChannelProperties(int instance, int channel, const ReverbChannelRecord* record,
                                           DSPConnectionI* connection) {
    AURAL_RESULT result = checkChannel(instance, channel);
    if (result != AURAL_RESULT_OK)
        return result;
    ReverbChannelRecord& r = mInstance[instance].channels[channel];
    if (record) {
        DSPConnectionI* keep     = r.connection;
        float           presence = r.presence;
        r                        = *record;
        r.connection             = keep;
        r.presence               = presence;
    }
    if (connection)
        r.connection = connection;
    return AURAL_RESULT_OK;
}

// Clears the channel's send in all instances that have a table; setChannelProperties cannot do
// this, as it takes a null connection for no change.
void ReverbI::forgetChannelSends(int channel) {
    if (channel < 0 || channel >= numChannels())
        return;
    for (Instance& in : mInstance)
        if (in.channels)
            in.channels[channel].connection = nullptr;
}

AURAL_RESULT ReverbI::setChannelPresence(int instance, int channel, float presence) {
    AURAL_RESULT result = checkChannel(instance, channel);
    if (result != AURAL_RESULT_OK)
        return result;
    mInstance[instance].channels[channel].presence = presence;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ReverbI::getChannelPresence(int instance, int channel, float* presence) {
    AURAL_RESULT result = checkChannel(instance, channel);
    if (result != AURAL_RESULT_OK || !presence)
        return result != AURAL_RESULT_OK ? result : AURAL_RESULT_INVALID_PARAM;
    *presence = mInstance[instance].channels[channel].presence;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ReverbI::set3DAttributes(const AURAL_VECTOR* position, float minimum, float maximum) {
    // Written as negated comparisons so that a distance that is not a number is refused too. Equal
    // distances are allowed and give a range of 0.
    if (!(minimum >= 0.0f) || !(maximum >= minimum))
        return AURAL_RESULT_INVALID_PARAM;
    if (position)
        mPosition = *position;
    mMinDistance = minimum;
    mMaxDistance = maximum;
    // Kept so that getPresence can divide by it directly.
    mRange       = maximum - minimum;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ReverbI::get3DAttributes(AURAL_VECTOR* position, float* minimum, float* maximum) {
    if (position)
        *position = mPosition;
    if (minimum)
        *minimum = mMinDistance;
    if (maximum)
        *maximum = mMaxDistance;
    return AURAL_RESULT_OK;
}

// Sets mEnabled, which decides whether update3DReverbs considers the reverb. mActive is a separate
// switch given at init, and decides whether distance matters in getPresence.
AURAL_RESULT ReverbI::setActive(bool active) {
    mEnabled = active;
    return AURAL_RESULT_OK;
}

AURAL_RESULT ReverbI::getActive(bool* active) {
    if (!active)
        return AURAL_RESULT_INVALID_PARAM;
    *active = mEnabled;
    return AURAL_RESULT_OK;
}

// Gives two falloffs: a gain for reverbs with their own unit and a linear weight for blending.
// With mActive off both are 1 at any distance. The gain pointer is required, the weight is
// optional.
AURAL_RESULT ReverbI::getPresence(const AURAL_VECTOR* point, float* gain, float* weight) {
    if (!point || !gain)
        return AURAL_RESULT_INVALID_PARAM;
    float g = 1.0f, w = 1.0f;
    if (mActive) {
        float dx = point->x - mPosition.x, dy = point->y - mPosition.y, dz = point->z - mPosition.z;
        float d  = sqrtf(dx * dx + dy * dy + dz * dz);
        if (d <= mMinDistance) {
            g = w = 1.0f;
        } else if (d >= mMaxDistance) {
            g = w = 0.0f;
        } else if (mRange > 0.0f) {
            // With distances 10 and 30, a point 20 away has l = 0.5, a gain of 10^-1.5, about
            // 0.032, and a weight of 0.5. The gain nears 0.001 at the far edge and is 0 from there
            // on.
            float l = (d - mMinDistance) / mRange;
            g       = powf(10.0f, -3.0f * l);
            w       = 1.0f - l;
        }
    }
    *gain = g;
    if (weight)
        *weight = w;
    return AURAL_RESULT_OK;
}

// The system's side.

static AURAL_RESULT MakeReverb(ReverbI** out) {
    void* memory = gGlobal->memPool->calloc(sizeof(ReverbI), kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    *out = new (memory) ReverbI();
    return AURAL_RESULT_OK;
}

// Both pointers are stored in the system before init runs, because init and setProperties
// recognise the system's reverbs by comparing with them. After a failure the later steps are
// skipped and closeReverbs can release what was made.
AURAL_RESULT SystemI::initReverbs() {
    AURAL_RESULT result = MakeReverb(&mReverbGlobal);
    if (result == AURAL_RESULT_OK)
        result = MakeReverb(&mReverb3D);
    if (result == AURAL_RESULT_OK)
        result = mReverbGlobal->init(this, true, REVERB_MODE_OWN);
    if (result == AURAL_RESULT_OK)
        result = mReverb3D->init(this, true, REVERB_MODE_OWN);
    // Both start switched off; the global reverb's record also reaches an
    // output that reverberates itself.
    if (result == AURAL_RESULT_OK)
        result = setReverbProperties(&kReverbPropertiesOff);
    if (result == AURAL_RESULT_OK)
        result = setReverbAmbientProperties(&kReverbPropertiesOff);
    return result;
}

void SystemI::closeReverbs() {
    while (!mReverbs.isEmpty()) {
        ReverbI* reverb = (ReverbI*)mReverbs.next->owner;
        // Unlinked before release, so that release does not blend the remaining reverbs again for
        // each one being closed. It also shortens the list, which ends the loop.
        reverb->mNode.removeNode();
        reverb->release(true);
    }
    if (mReverbGlobal)
        mReverbGlobal->release(true);
    if (mReverb3D)
        mReverb3D->release(true);
    mReverbGlobal = mReverb3D = nullptr;
    mReverbFlag   = false;
}

// The caller's pointer is written on success and left alone on failure.
AURAL_RESULT SystemI::createReverb3D(int mode, ReverbI** reverb) {
    if (!reverb || (mode != REVERB_MODE_OWN && mode != REVERB_MODE_BLENDED))
        return AURAL_RESULT_INVALID_PARAM;
    if (!mInitialised)
        return AURAL_RESULT_UNINITIALIZED;
    ReverbI*     r      = nullptr;
    AURAL_RESULT result = MakeReverb(&r);
    if (result == AURAL_RESULT_OK)
        result = r->init(this, true, mode);
    if (result != AURAL_RESULT_OK) {
        // r is null if the allocation itself failed; otherwise init failed and the half-built
        // object is released.
        if (r)
            r->release(true);
        return result;
    }
    // Appends at the end of the circular list. This must follow init, which begins with a release
    // that unlinks the node.
    r->mNode.addAfter(mReverbs.prev);
    // Starts the blending in update3DReverbs, which fills the ambient reverb.
    if (mode == REVERB_MODE_BLENDED)
        mReverbFlag = true;
    *reverb = r;
    return AURAL_RESULT_OK;
}

// Switches the instance on for the channels: its unit, fed by the channel
// group target, and every playing channel told to send to it again.
AURAL_RESULT SystemI::switchReverbOn(ReverbI* reverb, int instance, unsigned int instanceBit) {
    AURAL_RESULT result = reverb->createInstance(instance);
    if (result != AURAL_RESULT_OK)
        return result;
    if (!mChannelGroupTarget)
        return AURAL_RESULT_UNINITIALIZED;
    DSPI*           dsp        = reverb->mInstance[instance].dsp;
    DSPConnectionI* connection = nullptr;
    // The unit becomes an input of the channel group target, at a mix of 1.0.
    result                     = mChannelGroupTarget->addInput(dsp, &connection);
    if (result != AURAL_RESULT_OK)
        return result;
    if (connection)
        connection->setMix(1.0f);
    for (int i = 0; i < mNumChannels; ++i) {
        bool playing = false;
        if (mChannel[i].isPlaying(&playing) != AURAL_RESULT_OK || !playing)
            continue;
        // The channel's own record for the instance, read and written back,
        // so that its levels hold for the new unit too.
        ReverbChannelProperties r = {};
        // The flags select which instance the channel reads, so they are set before the call and
        // again after it, as the read or the fallback may have replaced them.
        r.flags                   = instanceBit;
        if (mChannel[i].getReverbProperties(&r) != AURAL_RESULT_OK)
            r = ReverbChannelProperties{};
        r.flags = instanceBit;
        mChannel[i].setReverbProperties(&r);
    }
    // Activated last, once the unit is connected and the playing channels have been told about it.
    dsp->setActive(true);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::setReverbProperties(const ReverbProperties* properties, bool force) {
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    if (properties->instance < 0 || properties->instance >= ReverbI::kInstances)
        return AURAL_RESULT_REVERB_INSTANCE;
    if (!mReverbGlobal)
        return AURAL_RESULT_UNINITIALIZED;
    int instance = properties->instance;
    // The unit is built on the first properties that are switched on, or when forced. Properties
    // with environment -1 are stored without one, so an unused reverb costs no DSP work.
    if (!mReverbGlobal->mInstance[instance].dsp && (force || properties->environment != -1)) {
        // Channel flags start at bit 3: instance 0 is 8 and instance 2 is 32.
        AURAL_RESULT result = switchReverbOn(mReverbGlobal, instance, 8u << instance);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return mReverbGlobal->setProperties(properties);
}

AURAL_RESULT SystemI::getReverbProperties(ReverbProperties* properties) {
    if (!mReverbGlobal)
        return AURAL_RESULT_UNINITIALIZED;
    return mReverbGlobal->getProperties(properties);
}

AURAL_RESULT SystemI::setReverbAmbientProperties(const ReverbProperties* properties, bool force) {
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mReverb3D)
        return AURAL_RESULT_UNINITIALIZED;
    // The ambient reverb uses instance 0 alone, so the caller's instance number is replaced in a
    // copy and the caller's structure stays as it was.
    ReverbProperties p = *properties;
    p.instance         = 0;
    if (!mReverb3D->mInstance[0].dsp && (force || p.environment != -1)) {
        // The instance bits are 0 here, unlike the global reverb's, which begin at 8.
        AURAL_RESULT result = switchReverbOn(mReverb3D, 0, 0);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    return mReverb3D->setProperties(&p);
}

AURAL_RESULT SystemI::getReverbAmbientProperties(ReverbProperties* properties) {
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mReverb3D)
        return AURAL_RESULT_UNINITIALIZED;
    properties->instance = 0;
    return mReverb3D->getProperties(properties);
}

AURAL_RESULT SystemI::setDefaultReverb(const ReverbProperties* properties) {
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    // Switching the default on starts the blending; setting it to -1 does not stop it, since
    // blended reverbs may still need it.
    if (properties->environment != -1)
        mReverbFlag = true;
    // Stored as given. It takes effect at the next update3DReverbs, and the blended result is
    // clamped in setProperties.
    mReverbDefault = *properties;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::getDefaultReverb(ReverbProperties* properties) {
    if (!properties)
        return AURAL_RESULT_INVALID_PARAM;
    *properties = mReverbDefault;
    return AURAL_RESULT_OK;
}

// Walks the circular list until it is back at the head. The global and ambient reverbs are not in
// that list and so are not counted.
static int CountReverbs(const LinkedListNode& list, int mode) {
    int count = 0;
    for (const LinkedListNode* n = list.next; n != &list; n = n->next)
        if (((const ReverbI*)n->owner)->mMode == mode)
            ++count;
    return count;
}

int SystemI::countOwnUnitReverbs() const { return CountReverbs(mReverbs, REVERB_MODE_OWN); }
int SystemI::countBlendedReverbs() const { return CountReverbs(mReverbs, REVERB_MODE_BLENDED); }

AURAL_RESULT SystemI::update3DReverbs() {
    ReverbBlendSum sum    = {};
    float          weight = 0.0f;
    // Presence is measured from the first listener, even if there are others.
    const AURAL_VECTOR& listener = mListeners[0].position;
    for (LinkedListNode* n = mReverbs.next; n != &mReverbs; n = n->next) {
        ReverbI* reverb = (ReverbI*)n->owner;
        if (!reverb->mEnabled)
            continue;
        float gain = 0.0f, w = 0.0f;
        reverb->getPresence(&listener, &gain, &w);
        // Beyond the maximum distance gain and weight are both 0, so the geometry test is skipped.
        // Otherwise occlusion reduces both by the same factor.
        if (gain > 0.0f) {
            float direct = 0.0f, occlusion = 0.0f;
            mGeometry.lineTestAll(&listener, &reverb->mPosition, &direct, &occlusion);
            gain *= 1.0f - occlusion;
            w *= 1.0f - occlusion;
        }
        if (reverb->mMode == REVERB_MODE_OWN) {
            // The level is just recorded here; no unit is touched.
            if (reverb->mLevel != gain)
                reverb->mLevel = gain;
        } else if (reverb->mMode == REVERB_MODE_BLENDED && w >= 0.001f) {
            // Weights under 0.001 are left out. Blended reverbs contribute the record of their
            // instance 0.
            ReverbBlendAccumulate(&sum, &reverb->mInstance[0].properties, w);
            weight += w;
        }
    }
    // Checked after the walk and not before it, because the levels of own-unit reverbs need
    // updating even when nothing is blended.
    if (!mReverbFlag)
        return AURAL_RESULT_OK;
    // The default reverb fills what the blended ones leave: a single reverb at weight 0.3 gets 0.7
    // of the default. Once the weights reach 1 the default drops out.
    if (weight < 1.0f) {
        ReverbProperties ambient = mReverbDefault;
        if (ambient.environment == -1) {
            // A switched-off default counts as silence. At -10000 its share of the room sum is
            // about 2e-9, so the room level falls as the listener moves away from the reverbs.
            ambient.room = -10000;
            ReverbBlendAccumulateAmbient(&sum, &ambient, 1.0f - weight);
        } else {
            ReverbBlendAccumulate(&sum, &ambient, 1.0f - weight);
        }
        weight = 1.0f;
    }
    ReverbProperties blended;
    // The weight is at least 1 by now, so the division is sound and the scale does not exceed 1.
    ReverbBlendToProperties(&blended, &sum, 1.0f / weight);
    // Forced, so the ambient unit is created on the first blend if it does not exist yet.
    return setReverbAmbientProperties(&blended, true);
}

}  // namespace Aural
