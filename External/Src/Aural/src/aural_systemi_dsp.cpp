// The mixer side of the system object: locks, connection pool, queued graph
// edits, scratch and level buffers, unit creation.
#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_channeli.h"
#include "External/Src/Aural/src/aural_dsp_units.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

// Builds and tears down the state that mixing depends on, and lets callers change the unit graph
// by queueing edits that are applied later in order. initMixer has to succeed first: most other
// calls here test a lock pointer and report AURAL_RESULT_UNINITIALIZED without it. Edits travel
// from a fixed array of requests through a pending list to RunRequest, and each request then
// returns to the free list. Unit creation ends in DSPUnitCreate whether the description comes from
// the caller, the plugin factory or this code. closeMixer undoes initMixer and also serves as its
// failure path.
static const char kSrc[] = "External/Src/Aural/src/aural_systemi_dsp";

static const char         kMixerUnitName[] = "Aural Mixer unit";
static const char         kSoundCardUnitName[] = "Aural SoundCard Unit";
static const unsigned int kUnitVersion     = 0x00010100;
// Largest block any mixer buffer may take.
static const uint64_t     kMaxBufferBytes  = 0x7FFFFFF0u;
// Mixer buffers start on a cache line: the vector mix loops then never split
// a load or a store across two lines.
static const uintptr_t    kBufferAlign     = 64;

// Gives back two pointers: *memory is the one to free later, *aligned the one to use. The 64 spare
// bytes cover the rounding, which moves the start by at most 63: a block at 0x1010 gives 0x1040.
// Neither output is written on failure.
AURAL_RESULT SystemI::allocAligned(unsigned int floats, void** memory, float** aligned, const char* file,
                                   int line) {
    // Widened before the multiply, so a large float count cannot wrap and slip under the limit.
    uint64_t bytes = (uint64_t)floats * sizeof(float) + kBufferAlign;
    if (bytes > kMaxBufferBytes)
        return AURAL_RESULT_MEMORY;
    void* block = gGlobal->memPool->calloc((unsigned int)bytes, file, line);
    if (!block)
        return AURAL_RESULT_MEMORY;
    *memory  = block;
    *aligned = (float*)(((uintptr_t)block + kBufferAlign - 1) & ~(kBufferAlign - 1));
    return AURAL_RESULT_OK;
}

// One size serves both sides of a mix: with 8 input channels, 6 output channels and a block of
// 1024 this gives 8192 floats.
unsigned int SystemI::mixBufferFloats() const {
    int channels = mMixer.maxInputChannels > mMixer.outputChannels ? mMixer.maxInputChannels : mMixer.outputChannels;
    return (unsigned int)channels * mMixer.blockLength;
}

// Buffers are made on first use and kept until closeMixer. Level 0 is refused; it is the level
// initMixer gives the root unit. A failed allocation leaves the slot null, so a later call tries
// again.
AURAL_RESULT SystemI::getLevelBuffer(int level, float** buffer) {
    if (level <= 0 || level >= kNumLevelBuffers)
        return AURAL_RESULT_DSP_CONNECTION;
    if (!mLevelBuffers[level]) {
        AURAL_RESULT result = allocAligned(mixBufferFloats(), &mLevelMemory[level], &mLevelBuffers[level], kSrc,
                                           __LINE__);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    // A null buffer is allowed and just makes sure that the level has its memory.
    if (buffer)
        *buffer = mLevelBuffers[level];
    return AURAL_RESULT_OK;
}

// Once the locks start to be created, each step runs only if the previous ones succeeded, and any
// failure falls through to closeMixer. The returns before that point have allocated nothing and
// need no cleanup.
AURAL_RESULT SystemI::initMixer(const MixerSettings& settings) {
    if (settings.blockLength == 0 || settings.numBlocks <= 0 || settings.outputRate <= 0 ||
        settings.outputChannels < 1 || settings.outputChannels > DSPConnectionI::kMaxRows ||
        settings.maxInputChannels < 1 || settings.maxInputChannels > DSPConnectionI::kMaxRows ||
        settings.maxSoftwareChannels < 0 || settings.softwareFormat < AURAL_FORMAT_PCM8 ||
        settings.softwareFormat > AURAL_FORMAT_PCMFLOAT)
        return AURAL_RESULT_INVALID_PARAM;
    // Stored before any allocation because mixBufferFloats reads its sizes from mMixer.
    mMixer            = settings;
    mSoftwareRate     = settings.outputRate;
    mSoftwareFormat   = settings.softwareFormat;
    mOutputChannels   = settings.outputChannels;
    mMaxInputChannels = settings.maxInputChannels;
    mSpeakerMode      = settings.speakerMode;
    mDSPBufferLength  = settings.blockLength;
    // Length of the whole ring of blocks: 4 blocks of 1024 give 4096.
    mDSPBufferTotal   = settings.blockLength * (unsigned int)settings.numBlocks;
    // The list heads must be valid before the first failure that can reach closeMixer, which walks
    // mDSPHead and flushes the pending list.
    mDSPHead.owner = nullptr;
    mDSPHead.initNode();
    mRequestFree.initNode();
    mRequestPending.initNode();
    if ((uint64_t)mixBufferFloats() * sizeof(float) + kBufferAlign > kMaxBufferBytes)
        return AURAL_RESULT_MEMORY;

    AURAL_RESULT result = OsCriticalSectionCreate(&mDSPLock, false);
    if (result == AURAL_RESULT_OK)
        result = OsCriticalSectionCreate(&mDSPConnectionLock, false);
    if (result == AURAL_RESULT_OK)
        result = OsCriticalSectionCreate(&mMixerLock, false);
    if (result == AURAL_RESULT_OK) {
        mRequests = (DSPConnectionRequest*)gGlobal->memPool->calloc(sizeof(DSPConnectionRequest) * kNumRequests,
                                                                    kSrc, __LINE__);
        result    = mRequests ? AURAL_RESULT_OK : AURAL_RESULT_MEMORY;
    }
    if (result == AURAL_RESULT_OK) {
        for (int i = 0; i < kNumRequests; ++i) {
            // calloc gives only zeroed bytes, so each node is constructed in place with its
            // request as owner. The queue code gets from a node back to its request through that
            // pointer.
            new (&mRequests[i].node) LinkedListNode(&mRequests[i]);
            mRequests[i].node.addAfter(mRequestFree.prev);
        }
        // At least two outputs are asked for even when the mixer itself is mono.
        int outputs = settings.outputChannels > 2 ? settings.outputChannels : 2;
        result = mConnectionPool.init(this, 2 * settings.maxSoftwareChannels + 1, outputs, settings.maxInputChannels);
    }
    for (int i = 0; i < 2 && result == AURAL_RESULT_OK; ++i)
        result = allocAligned(mixBufferFloats(), &mScratchMemory[i], &mScratch[i], kSrc, __LINE__);
    DSPI* root = nullptr;
    if (result == AURAL_RESULT_OK) {
        DSPDescription description = DSPDescription();
        StrCopy(description.name, kSoundCardUnitName);
        description.version  = kUnitVersion;
        description.channels = settings.outputChannels;
        description.format   = settings.softwareFormat;
        description.category = DSP_CATEGORY_SOUNDCARD;
        description.type     = DSP_CATEGORY_SOUNDCARD;
        result               = DSPUnitCreate(this, &description, &root);
    }
    if (result == AURAL_RESULT_OK) {
        root->setActive(true);
        root->mTreeLevel = 0;
        mSoundCardUnit   = root;
        mScratchIndex    = 0;
        mDSPClock        = 0;
        mSpeakerLevelsPool.init(this);
        mMixerMeter.init();
        mUpdateMeter.init();
        mStreamMeter.init();
        return AURAL_RESULT_OK;
    }
    // The result of the cleanup is dropped so that the caller sees the error that stopped the
    // setup.
    closeMixer();
    return result;
}

// Works on a half-built mixer too, since each lock and memory block is tested before it is freed.
// Pointers are cleared afterwards, which makes later calls report an uninitialized mixer.
AURAL_RESULT SystemI::closeMixer() {
    if (mDSPConnectionLock) {
        // Pending edits hold plain unit pointers, so they are applied before the units go away.
        flushDSPConnectionRequests();
        // Takes the first unit each time instead of stepping along the list, so it relies on
        // release unlinking that unit.
        while (!mDSPHead.isEmpty() && mDSPHead.next)
            ((DSPI*)mDSPHead.next->owner)->release(true);
    }
    mSoundCardUnit = nullptr;
    mSpeakerLevelsPool.release();
    for (int i = 0; i < kNumLevelBuffers; ++i) {
        if (mLevelMemory[i])
            gGlobal->memPool->free(mLevelMemory[i], kSrc, __LINE__);
        mLevelMemory[i]  = nullptr;
        mLevelBuffers[i] = nullptr;
    }
    for (int i = 0; i < 2; ++i) {
        if (mScratchMemory[i])
            gGlobal->memPool->free(mScratchMemory[i], kSrc, __LINE__);
        mScratchMemory[i] = nullptr;
        mScratch[i]       = nullptr;
    }
    mConnectionPool.close();
    if (mRequests)
        gGlobal->memPool->free(mRequests, kSrc, __LINE__);
    mRequests = nullptr;
    // The heads may still link to nodes inside the request array just freed, so they are reset to
    // empty.
    mRequestFree.initNode();
    mRequestPending.initNode();
    // The locks go last because the flush above enters two of them. The order is the reverse of
    // their creation.
    OsCriticalSection** locks[] = {&mMixerLock, &mDSPConnectionLock, &mDSPLock};
    for (OsCriticalSection** lock : locks) {
        if (*lock)
            OsCriticalSectionFree(*lock);
        *lock = nullptr;
    }
    return AURAL_RESULT_OK;
}

// Each successful call needs a matching unlockDSP. The request queue does not use this lock; it
// has the mixer and connection locks.
AURAL_RESULT SystemI::lockDSP() {
    if (!mDSPLock)
        return AURAL_RESULT_UNINITIALIZED;
    return OsCriticalSectionEnter(mDSPLock);
}

AURAL_RESULT SystemI::unlockDSP() {
    if (!mDSPLock)
        return AURAL_RESULT_UNINITIALIZED;
    return OsCriticalSectionLeave(mDSPLock);
}

// Applies one queued edit with both the mixer and connection locks held by the flush. Errors are
// not passed back, as the caller that queued the edit has long since returned.
static void RunRequest(SystemI* system, DSPConnectionRequest* request) {
    DSPI* target = request->target;
    DSPI* input  = request->input;
    switch (request->type) {
    case DSPConnectionRequest::ADD_INPUT:
    case DSPConnectionRequest::ADD_INPUT_CHECKED:
        // The connection was handed over when the edit was queued, so if the add fails it goes
        // back to the pool here or it would be lost.
        if (target->addInputInternal(input, request->type == DSPConnectionRequest::ADD_INPUT_CHECKED,
                                     request->connection, true, nullptr) != AURAL_RESULT_OK)
            system->mConnectionPool.free(request->connection);
        break;
    case DSPConnectionRequest::DISCONNECT_FROM:
        // The disconnecting flag is cleared only once the edit is done. It sits on the input when
        // one is named, otherwise on the target.
        target->disconnectFromInternal(input, nullptr, true);
        (input ? input : target)->mFlags &= ~DSP_FLAG_DISCONNECTING;
        break;
    case DSPConnectionRequest::DISCONNECT_INPUTS: target->disconnectAllInternal(true, false); break;
    case DSPConnectionRequest::DISCONNECT_OUTPUTS:
    case DSPConnectionRequest::DISCONNECT_ALL:
        // Both types drop the outputs; only DISCONNECT_ALL drops the inputs as well.
        target->disconnectAllInternal(request->type == DSPConnectionRequest::DISCONNECT_ALL, true);
        target->mFlags &= ~DSP_FLAG_DISCONNECTING;
        break;
    default: break;
    }
}

// The mixer lock is taken before the connection lock, as every immediate edit
// does, so a flush on one thread and an edit inside a mix on another cannot
// wait on each other. The parameter is kept for callers that hold the mixer
// lock already.
AURAL_RESULT SystemI::flushDSPConnectionRequests(bool) {
    if (!mDSPConnectionLock || !mMixerLock)
        return AURAL_RESULT_UNINITIALIZED;
    unsigned int thread = 0;
    OsThreadGetCurrentId(&thread);
    OsCriticalSectionEnter(mMixerLock);
    OsCriticalSectionEnter(mDSPConnectionLock);
    // Both locks are held for the whole loop, so a nonzero mFlushThread means this same thread
    // came back in from RunRequest. The inner call then does nothing and leaves the queue to the
    // outer loop.
    if (mFlushThread == 0) {
        mFlushThread = thread;
        // The head is read afresh each time, so edits queued while one is being applied are
        // handled in the same pass.
        while (!mRequestPending.isEmpty()) {
            LinkedListNode* node = mRequestPending.next;
            node->removeNode();
            DSPConnectionRequest* request = (DSPConnectionRequest*)node->owner;
            RunRequest(this, request);
            // Returned only after RunRequest is finished, otherwise a nested queue call could
            // overwrite the request while it is being read.
            node->addAfter(mRequestFree.prev);
        }
        mFlushThread = 0;
    }
    OsCriticalSectionLeave(mDSPConnectionLock);
    OsCriticalSectionLeave(mMixerLock);
    return AURAL_RESULT_OK;
}

// Needs only the connection lock while a free request is left. The request stores plain pointers,
// so target and input must stay alive until the flush.
AURAL_RESULT SystemI::queueDSPConnectionRequest(int type, DSPI* target, DSPI* input, DSPConnectionI* connection) {
    if (!mDSPConnectionLock || !mRequests)
        return AURAL_RESULT_UNINITIALIZED;
    OsCriticalSectionEnter(mDSPConnectionLock);
    // Tested again after each flush because another thread can take the freed requests while the
    // lock is open.
    while (mRequestFree.isEmpty()) {
        // Applying the queue takes the mixer lock, which must not be waited
        // for while holding the connection lock.
        OsCriticalSectionLeave(mDSPConnectionLock);
        flushDSPConnectionRequests();
        OsCriticalSectionEnter(mDSPConnectionLock);
    }
    LinkedListNode* node = mRequestFree.next;
    node->removeNode();
    DSPConnectionRequest* request = (DSPConnectionRequest*)node->owner;
    request->target               = target;
    request->input                = input;
    request->connection           = connection;
    request->type                 = type;
    // Added at the tail, so edits are applied in the order they were queued.
    node->addAfter(mRequestPending.prev);
    OsCriticalSectionLeave(mDSPConnectionLock);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::createDSP(const DSPDescription* description, DSPI** dsp) {
    if (!description || !dsp)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mDSPConnectionLock)
        return AURAL_RESULT_UNINITIALIZED;
    // The caller's category and type are not copied and keep their defaults, so a unit made here
    // does not carry the type its caller wrote.
    DSPDescription copy = DSPDescription();
    memcpy(copy.name, description->name, sizeof(copy.name));
    // The copy takes the full array, terminated or not, so the last byte is forced to zero.
    copy.name[sizeof(copy.name) - 1] = 0;
    copy.version       = description->version;
    copy.channels      = description->channels;
    copy.create        = description->create;
    copy.release       = description->release;
    copy.reset         = description->reset;
    copy.read          = description->read;
    copy.setPosition   = description->setPosition;
    copy.numParameters = description->numParameters;
    copy.paramDesc     = description->paramDesc;
    copy.setParameter  = description->setParameter;
    copy.getParameter  = description->getParameter;
    copy.config        = description->config;
    copy.configWidth   = description->configWidth;
    copy.configHeight  = description->configHeight;
    copy.userData      = description->userData;
    // The caller's format is ignored; the built-in mixer unit gets this same value.
    copy.format                      = 5;
    *dsp                             = nullptr;
    return DSPUnitCreate(this, &copy, dsp);
}

AURAL_RESULT SystemI::createDSPByType(int type, DSPI** dsp) {
    if (!dsp)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mDSPConnectionLock)
        return AURAL_RESULT_UNINITIALIZED;
    *dsp = nullptr;
    if (type != DSP_TYPE_MIXER) {
        if (!mPluginFactory)
            return AURAL_RESULT_UNINITIALIZED;
        // Walks the factory by index until it reports an error, which is taken as the end of the
        // list. The first description with a matching type wins and is used as it stands, its own
        // format included.
        for (int i = 0;; ++i) {
            DSPDescription* found = nullptr;
            if (mPluginFactory->getDSP(i, &found) != AURAL_RESULT_OK)
                return AURAL_RESULT_PLUGIN_MISSING;
            if (found->type == type)
                return DSPUnitCreate(this, found, dsp);
        }
    }
    // The mixer type needs no plugin, so it can be created even without a factory. Its description
    // carries no callbacks.
    DSPDescription description = DSPDescription();
    StrCopy(description.name, kMixerUnitName);
    description.version = kUnitVersion;
    description.format  = 5;
    description.type    = DSP_TYPE_MIXER;
    return DSPUnitCreate(this, &description, dsp);
}

// Goes through the whole list, since several channels may be playing the same unit. Finding none
// still counts as success.
AURAL_RESULT SystemI::stopDSP(DSPI* dsp) {
    if (!dsp)
        return AURAL_RESULT_INVALID_PARAM;
    LinkedListNode* node = mChannelUsed.next;
    while (node && node != &mChannelUsed) {
        // Read before stop, which may take the channel off this list.
        LinkedListNode* next    = node->next;
        ChannelI*       channel = (ChannelI*)node->owner;
        // Starts as null so that a failed query cannot match, dsp being non-null here.
        DSPI*           current = nullptr;
        channel->getCurrentDSP(&current);
        if (current == dsp)
            channel->stop();
        node = next;
    }
    return AURAL_RESULT_OK;
}

}  // namespace Aural
