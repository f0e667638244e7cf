// Public operations: each checks its handle and forwards to the library's
// own object. This layer takes no lock, never asserts and never logs.
#include "External/Src/Aural/src/aural.h"

#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

template <typename Call>
static AURAL_RESULT OnSystem(System* system, Call call) {
    SystemI*     systemI = nullptr;
    AURAL_RESULT result  = SystemI::validate(system, &systemI);
    return result != AURAL_RESULT_OK ? result : call(systemI);
}

template <typename Call>
static AURAL_RESULT OnSound(Sound* sound, Call call) {
    SoundI*      soundI = nullptr;
    AURAL_RESULT result = SoundI::validate(sound, &soundI);
    return result != AURAL_RESULT_OK ? result : call(soundI);
}

template <typename Call>
static AURAL_RESULT OnChannel(Channel* channel, Call call) {
    ChannelI*    channelI = nullptr;
    AURAL_RESULT result   = ChannelI::validate(channel, &channelI);
    return result != AURAL_RESULT_OK ? result : call(channelI);
}

AURAL_RESULT System::release() {
    return OnSystem(this, [](SystemI* s) { return s->release(); });
}

AURAL_RESULT System::setOutput(AURAL_OUTPUTTYPE output) {
    return OnSystem(this, [&](SystemI* s) { return s->setOutput(output); });
}

AURAL_RESULT System::getNumDrivers(int* numDrivers) {
    return OnSystem(this, [&](SystemI* s) { return s->getNumDrivers(numDrivers); });
}

AURAL_RESULT System::getDriverInfo(int id, char* name, int nameLen, AURAL_GUID* guid) {
    return OnSystem(this, [&](SystemI* s) { return s->getDriverInfo(id, name, nameLen, guid); });
}

AURAL_RESULT System::getDriverCaps(int id, AURAL_CAPS* caps, int* minFrequency, int* maxFrequency,
                                   AURAL_SPEAKERMODE* speakerMode) {
    return OnSystem(this,
                    [&](SystemI* s) { return s->getDriverCaps(id, caps, minFrequency, maxFrequency, speakerMode); });
}

AURAL_RESULT System::getDriver(int* driver) {
    return OnSystem(this, [&](SystemI* s) { return s->getDriver(driver); });
}

AURAL_RESULT System::setSoftwareChannels(int numSoftwareChannels) {
    return OnSystem(this, [&](SystemI* s) { return s->setSoftwareChannels(numSoftwareChannels); });
}

AURAL_RESULT System::setDSPBufferSize(unsigned int bufferLength, int numBuffers) {
    return OnSystem(this, [&](SystemI* s) { return s->setDSPBufferSize(bufferLength, numBuffers); });
}

AURAL_RESULT System::setSpeakerMode(AURAL_SPEAKERMODE speakerMode) {
    return OnSystem(this, [&](SystemI* s) { return s->setSpeakerMode(speakerMode); });
}

AURAL_RESULT System::init(int maxChannels, AURAL_INITFLAGS flags, void* extraDriverData) {
    return OnSystem(this, [&](SystemI* s) { return s->init(maxChannels, flags, extraDriverData); });
}

AURAL_RESULT System::update() {
    return OnSystem(this, [](SystemI* s) { return s->update(); });
}

AURAL_RESULT System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) {
    return OnSystem(this, [&](SystemI* s) { return s->set3DSettings(dopplerScale, distanceFactor, rolloffScale); });
}

AURAL_RESULT System::set3DListenerAttributes(int listener, const AURAL_VECTOR* pos, const AURAL_VECTOR* vel,
                                             const AURAL_VECTOR* forward, const AURAL_VECTOR* up) {
    return OnSystem(this, [&](SystemI* s) { return s->set3DListenerAttributes(listener, pos, vel, forward, up); });
}

AURAL_RESULT System::getHardwareChannels(int* num2D, int* num3D, int* total) {
    return OnSystem(this, [&](SystemI* s) { return s->getHardwareChannels(num2D, num3D, total); });
}

AURAL_RESULT System::createSound(const char* nameOrData, AURAL_MODE mode, AURAL_CREATESOUNDEXINFO* exInfo,
                                 Sound** sound) {
    return OnSystem(this, [&](SystemI* s) {
        SoundI*      created = nullptr;
        AURAL_RESULT result  = s->createSound(nameOrData, mode, exInfo, sound ? &created : nullptr);
        if (sound)
            *sound = (Sound*)created;
        return result;
    });
}

AURAL_RESULT System::playSound(AURAL_CHANNELINDEX channelId, Sound* sound, bool paused, Channel** channel) {
    return OnSystem(this, [&](SystemI* s) { return s->playSound(channelId, (SoundI*)sound, paused, channel); });
}

AURAL_RESULT System::getChannel(int channelId, Channel** channel) {
    return OnSystem(this, [&](SystemI* s) { return s->getChannel(channelId, channel); });
}

AURAL_RESULT System::recordStart(int driver, Sound* sound, bool loop) {
    return OnSystem(this, [&](SystemI* s) { return s->recordStart(driver, (SoundI*)sound, loop); });
}

AURAL_RESULT System::recordStop() {
    return OnSystem(this, [](SystemI* s) { return s->recordStop(); });
}

AURAL_RESULT System::getRecordPosition(unsigned int* position) {
    return OnSystem(this, [&](SystemI* s) { return s->getRecordPosition(position); });
}

AURAL_RESULT System::isRecording(bool* recording) {
    return OnSystem(this, [&](SystemI* s) { return s->isRecording(recording); });
}

AURAL_RESULT Sound::release() {
    return OnSound(this, [](SoundI* s) { return s->release(true); });
}

AURAL_RESULT Sound::lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                         unsigned int* len2) {
    return OnSound(this, [&](SoundI* s) {
        if (s->mOpenState != AURAL_OPENSTATE_READY)
            return (AURAL_RESULT)AURAL_RESULT_NOT_READY;
        return s->lock(offset, length, ptr1, ptr2, len1, len2);
    });
}

AURAL_RESULT Sound::unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2) {
    return OnSound(this, [&](SoundI* s) {
        if (s->mOpenState != AURAL_OPENSTATE_READY)
            return (AURAL_RESULT)AURAL_RESULT_NOT_READY;
        return s->unlock(ptr1, ptr2, len1, len2);
    });
}

AURAL_RESULT Channel::stop() {
    return OnChannel(this, [](ChannelI* c) { return c->stop(); });
}

AURAL_RESULT Channel::setPaused(bool paused) {
    return OnChannel(this, [&](ChannelI* c) { return c->setPaused(paused); });
}

AURAL_RESULT Channel::setVolume(float volume) {
    return OnChannel(this, [&](ChannelI* c) { return c->setVolume(volume); });
}

AURAL_RESULT Channel::setFrequency(float frequency) {
    return OnChannel(this, [&](ChannelI* c) { return c->setFrequency(frequency); });
}

AURAL_RESULT Channel::setPan(float pan) {
    return OnChannel(this, [&](ChannelI* c) { return c->setPan(pan); });
}

AURAL_RESULT Channel::getPosition(unsigned int* position, AURAL_TIMEUNIT unit) {
    ChannelI*    channelI = nullptr;
    AURAL_RESULT result   = ChannelI::validate(this, &channelI);
    if (result != AURAL_RESULT_OK) {
        if (position)
            *position = 0;
        return result;
    }
    return channelI->getPosition(position, unit);
}

AURAL_RESULT Channel::set3DAttributes(const AURAL_VECTOR* pos, const AURAL_VECTOR* vel) {
    return OnChannel(this, [&](ChannelI* c) { return c->set3DAttributes(pos, vel); });
}

AURAL_RESULT Channel::set3DMinMaxDistance(float minDistance, float maxDistance) {
    return OnChannel(this, [&](ChannelI* c) { return c->set3DMinMaxDistance(minDistance, maxDistance); });
}

AURAL_RESULT Channel::isPlaying(bool* isPlaying) {
    ChannelI*    channelI = nullptr;
    AURAL_RESULT result   = ChannelI::validate(this, &channelI);
    if (result != AURAL_RESULT_OK) {
        if (isPlaying)
            *isPlaying = false;
        return result;
    }
    return channelI->isPlaying(isPlaying);
}

AURAL_RESULT Channel::setLoopCount(int loopCount) {
    return OnChannel(this, [&](ChannelI* c) { return c->setLoopCount(loopCount); });
}

}  // namespace Aural
