// DSP units: parameters, defaults, queued and immediate graph edits, and the
// pull-and-mix read of the filter class.
#include "External/Src/Aural/src/aural_dspi.h"

#include <cstring>

#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

// Keeps units in a graph and pulls audio through it. A connection sits both in its reader's input
// list and in its source's output list. Several public edits queue a request with the system,
// while the Internal methods change the lists at once, under the mixer lock and then the
// connection lock. DSPFilter::read recurses into the inputs, mixes them and runs the description's
// callback; the EXECUTED flag lets a second parent reuse the block until clearExecuted resets it.
// Tree levels and private buffers decide where a unit keeps that block.
static const char kSrc[] = "External/Src/Aural/src/aural_dspi";

// Deeper than any tree the level buffers allow; bounds the walks of graphs
// that were linked without a cycle check.
static const int kMaxWalkDepth = SystemI::kNumLevelBuffers * 8;

// A null lock is skipped, so a unit without a system can go through the same code paths.
static void EnterLock(OsCriticalSection* lock) {
    if (lock)
        OsCriticalSectionEnter(lock);
}

static void LeaveLock(OsCriticalSection* lock) {
    if (lock)
        OsCriticalSectionLeave(lock);
}

// Works for linked nodes only. The list head stands for no connection, so the walks compare
// against it before coming here.
static DSPConnectionI* InputConnection(LinkedListNode* node) {
    return (DSPConnectionI*)node->owner;
}

// A tree level of -1 marks a unit that is not part of a levelled tree. mFinishedDeferred starts
// out pointing at the unit's own byte, so setFinished and clearExecuted can dereference it without
// a test.
DSPI::DSPI()
    : mNode(this), mSystem(nullptr), mGlobal(gGlobal), mState(), mInputHead(), mOutputHead(), mNumInputs(0),
      mNumOutputs(0), mPrivateMemory(nullptr), mPrivateBuffer(nullptr), mUserData(0), mTreeLevel(-1),
      mLastChannels(0), mDescription(), mDefaultFrequency(44100.0f), mDefaultVolume(1.0f), mDefaultPan(0.0f),
      mDefaultPriority(128), mOutputBuffer(nullptr), mFlags(0), mFinishedDeferred(&mFinishedByte),
      mFinishedByte(0) {
    mState.instance = this;
}

DSPI::~DSPI() {}

// The base class has no audio of its own; a class that can be pulled overrides this.
AURAL_RESULT DSPI::read(float*, float**, unsigned int*, int, int*, int) {
    return AURAL_RESULT_INTERNAL;
}

// Plain units deliver what read gives them. DSPSoundCard overrides this to add its format
// conversion.
AURAL_RESULT DSPI::execute(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                           int* outChannels, int speakerMode) {
    return read(scratch, outBuffer, length, wantedChannels, outChannels, speakerMode);
}

// Checks the channel count against the category before anything is stored, so a refused
// description leaves the unit unchanged. A filter may give 0, which lets it follow its input's
// channel count; a resampler must give 0.
AURAL_RESULT DSPI::alloc(const DSPDescription* description) {
    if (!description || description->channels < 0)
        return AURAL_RESULT_INVALID_PARAM;
    int category = description->category;
    if (category == DSP_CATEGORY_FILTER) {
        if (mSystem && description->channels > mSystem->mMixer.outputChannels)
            return AURAL_RESULT_TOO_MANY_CHANNELS;
    } else if (category >= 1 && category <= DSP_CATEGORY_CODEC) {
        if (description->channels == 0)
            return AURAL_RESULT_INVALID_PARAM;
    } else if (category == DSP_CATEGORY_RESAMPLER) {
        if (description->channels != 0)
            return AURAL_RESULT_INVALID_PARAM;
    } else if (category != DSP_CATEGORY_SOUNDCARD && category != DSP_CATEGORY_WAVETABLE) {
        return AURAL_RESULT_INVALID_PARAM;
    }
    mDescription = *description;
    // The struct copy also copied the link pointers of the caller's node. Resetting them keeps
    // this copy from appearing to be a member of that list.
    mDescription.factoryNode.initNode();
    mFlags &= ~DSP_FLAG_ACTIVE;
    mState.speakerMask = 0xFFFF;
    return AURAL_RESULT_OK;
}

// Inputs are positioned before the unit itself, depth first. Their results are ignored; the return
// value is that of this unit's own callback, or OK when it has none.
AURAL_RESULT DSPI::setPosition(unsigned int position, bool recurse) {
    if (recurse && mSystem) {
        // The lock covers just the count, not the recursion. If the list shrinks meanwhile,
        // getInput reports an error for the lost index and that index is skipped.
        EnterLock(mSystem->mDSPConnectionLock);
        int count = mNumInputs;
        LeaveLock(mSystem->mDSPConnectionLock);
        for (int i = 0; i < count; ++i) {
            DSPI* input = nullptr;
            if (getInput(i, &input, nullptr, false) == AURAL_RESULT_OK && input)
                input->setPosition(position, true);
        }
    }
    if (mDescription.setPosition) {
        mState.instance = this;
        return mDescription.setPosition(&mState, position);
    }
    return AURAL_RESULT_OK;
}

// The order matters: queued requests are flushed while the unit still exists, then it leaves the
// graph, drops its buffer and leaves the system's list, and only then does the release callback
// run.
AURAL_RESULT DSPI::release(bool freeMemory) {
    SystemI* system = mSystem;
    if (system) {
        system->stopDSP(this);
        system->flushDSPConnectionRequests();
        // A failed reconnection leaves the unit disconnected already; nothing
        // may stay queued against a unit that is about to be freed.
        if (removeInternal(true) != AURAL_RESULT_OK)
            disconnectAllInternal(true, true);
    }
    dropPrivateBuffer();
    mNode.removeNode();
    if (mDescription.release) {
        mState.instance = this;
        mDescription.release(&mState);
    }
    // DSPUnitCreate constructs units in pool memory with placement new, so the destructor is
    // called by hand before the pool takes the block back. Nothing may touch the unit afterwards.
    // With freeMemory false, the memory remains the caller's concern.
    if (freeMemory) {
        this->~DSPI();
        gGlobal->memPool->free(this, kSrc, __LINE__);
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPI::getSystemObject(SystemI** system) {
    if (!system)
        return AURAL_RESULT_INVALID_PARAM;
    *system = mSystem;
    return AURAL_RESULT_OK;
}

// The link is queued, with the cycle check left to the time the request is carried out. An OK
// result therefore means the request was accepted, not that the units are already joined.
AURAL_RESULT DSPI::addInput(DSPI* input, DSPConnectionI** connection) {
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    return addInputQueued(input, true, nullptr, connection);
}

AURAL_RESULT DSPI::remove() {
    return removeInternal(true);
}

AURAL_RESULT DSPI::reset() {
    if (!mDescription.reset)
        return AURAL_RESULT_UNSUPPORTED;
    mState.instance = this;
    return mDescription.reset(&mState);
}

AURAL_RESULT DSPI::setParameter(int index, float value) {
    if (!mDescription.setParameter)
        return AURAL_RESULT_UNSUPPORTED;
    // The description table is required because the range check below reads its limits.
    if (index < 0 || index >= mDescription.numParameters || !mDescription.paramDesc)
        return AURAL_RESULT_INVALID_PARAM;
    const DspParameterDesc& desc = mDescription.paramDesc[index];
    // Values outside the range are pulled to the nearest limit, not refused: with limits 0 and 1,
    // a value of 1.5 reaches the callback as 1.
    if (value < desc.min)
        value = desc.min;
    if (value > desc.max)
        value = desc.max;
    mState.instance = this;
    return mDescription.setParameter(&mState, index, value);
}

// Copies at most `limit` characters of `src` and terminates within `size`.
static void CopyTerminated(char* dest, int size, const char* src, int limit) {
    if (size <= 0)
        return;
    int n = 0;
    // Stops at the limit, at the end of src or one byte before the end of dest. A size of 8 with a
    // limit of 16 copies at most 7 characters and the terminator.
    while (n < limit && n < size - 1 && src[n])
        dest[n] = src[n], ++n;
    dest[n] = 0;
}

AURAL_RESULT DSPI::getParameter(int index, float* value, char* text, int textLength) {
    if (!mDescription.getParameter)
        return AURAL_RESULT_UNSUPPORTED;
    if (index < 0 || index >= mDescription.numParameters)
        return AURAL_RESULT_INVALID_PARAM;
    // The callback writes into locals, so the caller may pass null for either result. The last
    // byte of the buffer is forced to zero afterwards, which ends the text even if the callback
    // filled all 33 bytes. The caller gets at most 16 characters.
    float v         = 0.0f;
    char  buffer[33] = {};
    mState.instance = this;
    AURAL_RESULT result = mDescription.getParameter(&mState, index, &v, buffer);
    buffer[32]          = 0;
    if (value)
        *value = v;
    if (text)
        CopyTerminated(text, textLength, buffer, 16);
    return result;
}

AURAL_RESULT DSPI::getNumParameters(int* count) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    *count = mDescription.numParameters;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPI::getParameterInfo(int index, char* name, char* label, char* descriptionText,
                                    int descriptionLength, float* minimum, float* maximum) {
    if (index < 0 || index >= mDescription.numParameters || !mDescription.paramDesc)
        return AURAL_RESULT_INVALID_PARAM;
    const DspParameterDesc& desc = mDescription.paramDesc[index];
    // Copies the whole fixed-size field, not just up to the terminator, so the caller's array must
    // be at least that large. The same holds for label; only the description text has a length
    // parameter.
    if (name)
        memcpy(name, desc.name, sizeof(desc.name));
    if (label)
        memcpy(label, desc.label, sizeof(desc.label));
    if (descriptionText)
        CopyTerminated(descriptionText, descriptionLength, desc.description ? desc.description : "",
                       descriptionLength);
    if (minimum)
        *minimum = desc.min;
    if (maximum)
        *maximum = desc.max;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPI::showConfigDialog(void* window, bool show) {
    if (!mDescription.config)
        return AURAL_RESULT_UNSUPPORTED;
    mState.instance = this;
    return mDescription.config(&mState, window, show ? 1 : 0);
}

AURAL_RESULT DSPI::getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight) {
    // The whole name field is copied, so the caller needs room for all of it, however short the
    // name is.
    if (name)
        memcpy(name, mDescription.name, sizeof(mDescription.name));
    if (version)
        *version = mDescription.version;
    if (channels)
        *channels = mDescription.channels;
    if (configWidth)
        *configWidth = mDescription.configWidth;
    if (configHeight)
        *configHeight = mDescription.configHeight;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPI::getType(int* type) {
    if (!type)
        return AURAL_RESULT_INVALID_PARAM;
    *type = mDescription.type;
    return AURAL_RESULT_OK;
}

static float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// Volume is held to 0..1, pan to -1..1 and priority to 0..256; a priority of 300 is stored as 256.
// The frequency is stored as given, including a negative one.
AURAL_RESULT DSPI::setDefaults(float frequency, float volume, float pan, int priority) {
    mDefaultFrequency = frequency;
    mDefaultVolume    = Clamp(volume, 0.0f, 1.0f);
    mDefaultPan       = Clamp(pan, -1.0f, 1.0f);
    mDefaultPriority  = priority < 0 ? 0 : priority > 256 ? 256 : priority;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPI::getDefaults(float* frequency, float* volume, float* pan, int* priority) {
    if (frequency)
        *frequency = mDefaultFrequency;
    if (volume)
        *volume = mDefaultVolume;
    if (pan)
        *pan = mDefaultPan;
    if (priority)
        *priority = mDefaultPriority;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPI::setUserData(uint32_t value) {
    mUserData = value;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPI::getUserData(uint32_t* value) {
    if (!value)
        return AURAL_RESULT_INVALID_PARAM;
    *value = mUserData;
    return AURAL_RESULT_OK;
}

// The count comes in as a pointer so that it is read inside the lock and after the flush. Despite
// its name, the lock parameter decides just whether pending requests are carried out first; the
// connection lock is taken either way.
static AURAL_RESULT CountLinks(SystemI* system, const int* field, int* count, bool lock) {
    if (!count)
        return AURAL_RESULT_INVALID_PARAM;
    if (lock && system)
        system->flushDSPConnectionRequests();
    EnterLock(system ? system->mDSPConnectionLock : nullptr);
    *count = *field;
    LeaveLock(system ? system->mDSPConnectionLock : nullptr);
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPI::getNumInputs(int* count, bool lock) {
    return CountLinks(mSystem, &mNumInputs, count, lock);
}

AURAL_RESULT DSPI::getNumOutputs(int* count, bool lock) {
    return CountLinks(mSystem, &mNumOutputs, count, lock);
}

// The n-th connection of a list; `inputs` selects which end is handed out.
static AURAL_RESULT FindLink(SystemI* system, LinkedListNode* head, int count, bool inputs, int index, DSPI** unit,
                             DSPConnectionI** connection, bool lock) {
    if (lock && system)
        system->flushDSPConnectionRequests();
    OsCriticalSection* section = system ? system->mDSPConnectionLock : nullptr;
    EnterLock(section);
    AURAL_RESULT result = AURAL_RESULT_OK;
    // An empty list and a bad index give different errors, so a caller can tell a unit without
    // links from a wrong index.
    if (head->isEmpty() || count == 0) {
        result = AURAL_RESULT_INTERNAL;
    } else if (index < 0 || index >= count) {
        result = AURAL_RESULT_INVALID_PARAM;
    } else {
        LinkedListNode* node = head->next;
        for (int i = 0; i < index && node != head; ++i)
            node = node->next;
        DSPConnectionI* found = (DSPConnectionI*)node->owner;
        // In an input list the interesting end is the unit being read; in an output list it is the
        // unit that reads.
        if (unit)
            *unit = inputs ? found->mInputUnit : found->mOutputUnit;
        if (connection)
            *connection = found;
    }
    LeaveLock(section);
    return result;
}

AURAL_RESULT DSPI::getInput(int index, DSPI** unit, DSPConnectionI** connection, bool lock) {
    // The flush must happen here, before mNumInputs is passed by value below; a flush inside
    // FindLink would come after the count was taken. That is why FindLink gets false.
    if (lock && mSystem)
        mSystem->flushDSPConnectionRequests();
    return FindLink(mSystem, &mInputHead, mNumInputs, true, index, unit, connection, false);
}

AURAL_RESULT DSPI::getOutput(int index, DSPI** unit, DSPConnectionI** connection, bool lock) {
    // Flushed here for the same reason as in getInput: mNumOutputs is taken as an argument.
    if (lock && mSystem)
        mSystem->flushDSPConnectionRequests();
    return FindLink(mSystem, &mOutputHead, mNumOutputs, false, index, unit, connection, false);
}

// What both the queued and the immediate connect refuse up front: a resampler
// takes only an input nobody else reads, and a sound card unit feeds nothing.
static AURAL_RESULT CheckLink(const DSPI* output, const DSPI* input) {
    if (!input)
        return AURAL_RESULT_INVALID_PARAM;
    if (!output->mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    if ((output->mDescription.category == DSP_CATEGORY_RESAMPLER && input->mNumOutputs > 0) ||
        input->mDescription.category == DSP_CATEGORY_SOUNDCARD)
        return AURAL_RESULT_DSP_CONNECTION;
    return AURAL_RESULT_OK;
}

// Takes the connection object from the pool right away, so the caller can be given it while the
// link itself waits in the queue. The pool is shared, hence the connection lock around each alloc
// and free.
AURAL_RESULT DSPI::addInputQueued(DSPI* input, bool check, DSPConnectionI* preset, DSPConnectionI** connection) {
    AURAL_RESULT result = CheckLink(this, input);
    if (result != AURAL_RESULT_OK)
        return result;
    DSPConnectionI* taken = nullptr;
    EnterLock(mSystem->mDSPConnectionLock);
    result = mSystem->mConnectionPool.alloc(&taken);
    LeaveLock(mSystem->mDSPConnectionLock);
    if (result != AURAL_RESULT_OK)
        return result;
    // Pooled objects are reused after a disconnect, so a connection without a preset is reset to
    // shed its earlier settings.
    if (preset)
        taken->copyFrom(preset);
    else
        taken->reset();
    result = mSystem->queueDSPConnectionRequest(
        check ? DSPConnectionRequest::ADD_INPUT_CHECKED : DSPConnectionRequest::ADD_INPUT, this, input, taken);
    // The request was not accepted, so nothing else will return the connection to the pool.
    if (result != AURAL_RESULT_OK) {
        EnterLock(mSystem->mDSPConnectionLock);
        mSystem->mConnectionPool.free(taken);
        LeaveLock(mSystem->mDSPConnectionLock);
        return result;
    }
    if (connection)
        *connection = taken;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPI::disconnectFrom(DSPI* input) {
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    AURAL_RESULT result =
        mSystem->queueDSPConnectionRequest(DSPConnectionRequest::DISCONNECT_FROM, this, input, nullptr);
    // The flag makes DSPFilter::read treat the unit as silent at once, before the queued request
    // is carried out. With a null input the request concerns this unit's own links, so this unit
    // is marked.
    if (result == AURAL_RESULT_OK)
        (input ? input : this)->mFlags |= DSP_FLAG_DISCONNECTING;
    return result;
}

AURAL_RESULT DSPI::disconnectAll(bool inputs, bool outputs) {
    if (!inputs && !outputs)
        return AURAL_RESULT_OK;
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    int type = inputs && outputs ? DSPConnectionRequest::DISCONNECT_ALL
               : inputs          ? DSPConnectionRequest::DISCONNECT_INPUTS
                                 : DSPConnectionRequest::DISCONNECT_OUTPUTS;
    AURAL_RESULT result = mSystem->queueDSPConnectionRequest(type, this, nullptr, nullptr);
    // Marked only when the outputs go. A unit losing just its inputs must stay audible to its
    // parents, and the flag would silence it.
    if (result == AURAL_RESULT_OK && outputs)
        mFlags |= DSP_FLAG_DISCONNECTING;
    return result;
}

// Searches the inputs depth first. Running past the depth limit also answers true, so
// addInputInternal refuses a link into an overly deep graph just as it refuses a cycle. A unit
// reaches itself, which rules out feeding a unit into itself.
bool DSPI::reaches(const DSPI* target, int depth) const {
    if (this == target || depth > kMaxWalkDepth)
        return true;
    for (LinkedListNode* node = mInputHead.next; node != &mInputHead; node = node->next) {
        const DSPI* input = InputConnection(node)->mInputUnit;
        if (input && input->reaches(target, depth + 1))
            return true;
    }
    return false;
}

// Returns the deepest level below this unit, counted from depth: starting at 0, a leaf gives 0 and
// a unit with one leaf input gives 1. The walk stops as soon as the limit is passed, so a result
// above the limit means too deep and is not the true depth.
int DSPI::subtreeDepth(int limit, int depth) const {
    if (depth > limit)
        return depth;
    int deepest = depth;
    for (LinkedListNode* node = mInputHead.next; node != &mInputHead; node = node->next) {
        const DSPI* input = InputConnection(node)->mInputUnit;
        if (!input)
            continue;
        int d = input->subtreeDepth(limit, depth + 1);
        if (d > deepest)
            deepest = d;
        if (deepest > limit)
            break;
    }
    return deepest;
}

AURAL_RESULT DSPI::makePrivateBuffer() {
    // Repeated calls keep the existing buffer, so each further output can ask for one without a
    // leak.
    if (mPrivateMemory)
        return AURAL_RESULT_OK;
    return SystemI::allocAligned(mSystem->mixBufferFloats(), &mPrivateMemory, &mPrivateBuffer, kSrc, __LINE__);
}

// Used when the unit is down to one output or is being released. setLevelBuffer comes last, once
// the pointers are null, so that mOutputBuffer no longer points at the freed block.
void DSPI::dropPrivateBuffer() {
    if (mPrivateMemory)
        gGlobal->memPool->free(mPrivateMemory, kSrc, __LINE__);
    mPrivateMemory = nullptr;
    mPrivateBuffer = nullptr;
    setLevelBuffer();
}

// A private buffer wins over the level buffer, which units on the same level share. A unit at
// level 2 uses level buffer 3. Without a system or a level the result is null, and DSPFilter::read
// then works in the scratch buffer it is handed.
void DSPI::setLevelBuffer() {
    if (mPrivateBuffer)
        mOutputBuffer = mPrivateBuffer;
    else
        mOutputBuffer = mSystem && mTreeLevel >= 0 ? mSystem->levelBuffer(mTreeLevel + 1) : nullptr;
}

// Level buffers this call needs were allocated by the caller, so it does not fail.
AURAL_RESULT DSPI::updateTreeLevel(int level) {
    // A unit with several outputs keeps its deepest level: one at level 4 that is also reached
    // through a parent at level 1 stays at 4, and its inputs are left as they are.
    if (mNumOutputs > 1 && level < mTreeLevel)
        return AURAL_RESULT_OK;
    if (level >= SystemI::kNumLevelBuffers)
        return AURAL_RESULT_DSP_CONNECTION;
    mTreeLevel = level;
    if (!mPrivateBuffer && level > 0) {
        float*       buffer = nullptr;
        AURAL_RESULT result = mSystem->getLevelBuffer(level, &buffer);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    for (LinkedListNode* node = mInputHead.next; node != &mInputHead; node = node->next) {
        DSPI* input = InputConnection(node)->mInputUnit;
        if (input) {
            AURAL_RESULT result = input->updateTreeLevel(level + 1);
            if (result != AURAL_RESULT_OK)
                return result;
        }
    }
    // Comes after the inputs, since the buffer one level down is obtained by the update of an
    // input without a private buffer.
    setLevelBuffer();
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPI::addInputInternal(DSPI* input, bool check, DSPConnectionI* connection, bool lock,
                                    DSPConnectionI** connectionOut) {
    AURAL_RESULT result = CheckLink(this, input);
    if (result != AURAL_RESULT_OK)
        return result;
    // Linking input to this unit closes a loop exactly when input already draws from this unit,
    // directly or through others. An unchecked link would make read recurse without end if it did
    // close one.
    if (check && input->reaches(this)) {
        if (mGlobal->systemCallback)
            mGlobal->systemCallback((System*)mSystem, AURAL_SYSTEM_CALLBACKTYPE_BADDSPCONNECTION, this, input);
        return AURAL_RESULT_DSP_CONNECTION;
    }
    // The mixer lock comes first and the connection lock second, as in disconnectFromInternal.
    // Taking them in the opposite order somewhere could deadlock two threads.
    if (lock) {
        EnterLock(mSystem->mMixerLock);
        EnterLock(mSystem->mDSPConnectionLock);
    }
    // Everything that can fail happens before the lists change: the depth
    // check, the level buffers the input's tree will use and its private buffer.
    if (mTreeLevel >= 0) {
        // The input will sit one level below this unit, and limit is how many levels may follow
        // it. If there were 32 level buffers and this unit were at level 3, the input would be at
        // level 4 and 31 - 4 = 27 further levels would fit.
        int limit = SystemI::kNumLevelBuffers - 1 - (mTreeLevel + 1);
        int depth = input->subtreeDepth(limit);
        if (depth > limit)
            result = AURAL_RESULT_DSP_CONNECTION;
        for (int level = mTreeLevel + 1; result == AURAL_RESULT_OK && level <= mTreeLevel + 1 + depth; ++level) {
            float* buffer = nullptr;
            result        = mSystem->getLevelBuffer(level, &buffer);
        }
    }
    // The input already has a reader, so this link gives it a second one. Its block must outlive
    // the first read, which a shared level buffer cannot promise.
    if (result == AURAL_RESULT_OK && input->mNumOutputs >= 1)
        result = input->makePrivateBuffer();
    // removeInternal passes no connection when it joins two neighbours, so one is taken from the
    // pool here.
    if (result == AURAL_RESULT_OK && !connection) {
        result = mSystem->mConnectionPool.alloc(&connection);
        if (result == AURAL_RESULT_OK)
            connection->reset();
    }
    if (result == AURAL_RESULT_OK) {
        // Both nodes go to the tail, so inputs are mixed, and numbered by getInput, in the order
        // they were added.
        connection->mInputNode.addAfter(mInputHead.prev);
        connection->mOutputNode.addAfter(input->mOutputHead.prev);
        ++mNumInputs;
        ++input->mNumOutputs;
        connection->mInputUnit  = input;
        connection->mOutputUnit = this;
        // Outside a levelled tree the input keeps its level for now. Levels reach the whole branch
        // once its top is linked below a unit that has one.
        if (mTreeLevel >= 0)
            input->updateTreeLevel(mTreeLevel + 1);
        setLevelBuffer();
        // updateTreeLevel may have returned early for an input with several outputs, so the input
        // is pointed at its new private buffer here.
        input->setLevelBuffer();
        if (connectionOut)
            *connectionOut = connection;
    } else if (input->mNumOutputs <= 1) {
        // The link failed, so a private buffer made for a second output is given back unless the
        // input already has more than one.
        input->dropPrivateBuffer();
    }
    if (lock) {
        LeaveLock(mSystem->mDSPConnectionLock);
        LeaveLock(mSystem->mMixerLock);
    }
    return result;
}

AURAL_RESULT DSPI::disconnectFromInternal(DSPI* input, DSPConnectionI* connection, bool lock) {
    // A null input means every link of this unit, in both directions. Each pass removes the first
    // link, and a failure breaks the loop, since the count would otherwise never reach zero.
    if (!input) {
        while (mNumInputs > 0) {
            DSPI* first = InputConnection(mInputHead.next)->mInputUnit;
            if (disconnectFromInternal(first, InputConnection(mInputHead.next), lock) != AURAL_RESULT_OK)
                break;
        }
        while (mNumOutputs > 0) {
            DSPConnectionI* first = (DSPConnectionI*)mOutputHead.next->owner;
            // A link is removed by the unit that reads it, so the call goes to the reader with
            // this unit as its input.
            if (first->mOutputUnit->disconnectFromInternal(this, first, lock) != AURAL_RESULT_OK)
                break;
        }
        return AURAL_RESULT_OK;
    }
    if (!mSystem)
        return AURAL_RESULT_UNINITIALIZED;
    if (lock) {
        EnterLock(mSystem->mMixerLock);
        EnterLock(mSystem->mDSPConnectionLock);
    }
    // Without a given connection the first link to that input is taken. If the same two units are
    // joined twice, the second link survives.
    if (!connection) {
        for (LinkedListNode* node = mInputHead.next; node != &mInputHead; node = node->next) {
            if (InputConnection(node)->mInputUnit == input) {
                connection = InputConnection(node);
                break;
            }
        }
    }
    AURAL_RESULT result = AURAL_RESULT_DSP_NOT_FOUND;
    // A connection handed in may have been reused since; it is accepted only if it still joins
    // exactly these two units.
    if (connection && connection->mOutputUnit == this && connection->mInputUnit == input) {
        connection->mInputNode.removeNode();
        connection->mOutputNode.removeNode();
        --mNumInputs;
        --input->mNumOutputs;
        // With one reader left, the block no longer has to be kept for a later one and the level
        // buffer is enough.
        if (input->mNumOutputs <= 1)
            input->dropPrivateBuffer();
        // An executed unit hands out mOutputBuffer without reading again. That buffer may just
        // have been replaced, and the inputs have changed, so both branches must be read afresh.
        clearExecuted();
        input->clearExecuted();
        mSystem->mConnectionPool.free(connection);
        result = AURAL_RESULT_OK;
    }
    if (lock) {
        LeaveLock(mSystem->mDSPConnectionLock);
        LeaveLock(mSystem->mMixerLock);
    }
    return result;
}

AURAL_RESULT DSPI::disconnectAllInternal(bool inputs, bool outputs) {
    if (inputs) {
        // The loop is bounded by the count at the start, so a removal that fails cannot keep it
        // running.
        for (int n = mNumInputs; n > 0 && mNumInputs > 0; --n) {
            DSPConnectionI* first = InputConnection(mInputHead.next);
            disconnectFromInternal(first->mInputUnit, first, true);
        }
    }
    if (outputs) {
        for (int n = mNumOutputs; n > 0 && mNumOutputs > 0; --n) {
            DSPConnectionI* first = (DSPConnectionI*)mOutputHead.next->owner;
            first->mOutputUnit->disconnectFromInternal(this, first, true);
        }
    }
    return AURAL_RESULT_OK;
}

// Takes a unit out of the graph. When it has exactly one input and one output the neighbours are
// joined, so removing B from A, B, C leaves A feeding C. In other cases there is no single pair to
// join and the links are just cut.
AURAL_RESULT DSPI::removeInternal(bool lock) {
    if (mNumInputs == 0 && mNumOutputs == 0)
        return AURAL_RESULT_OK;
    if (mNumInputs == 1 && mNumOutputs == 1) {
        mFlags &= ~DSP_FLAG_ACTIVE;
        // The neighbours must be noted before the disconnect empties both lists.
        DSPI* input  = InputConnection(mInputHead.next)->mInputUnit;
        DSPI* output = ((DSPConnectionI*)mOutputHead.next->owner)->mOutputUnit;
        disconnectAllInternal(true, true);
        // The cycle check is skipped: the input already fed the output through this unit, so the
        // direct link cannot close a new loop.
        return output->addInputInternal(input, false, nullptr, lock, nullptr);
    }
    disconnectAllInternal(true, true);
    return AURAL_RESULT_OK;
}

// With now, the flag takes effect under the mixer lock and thus between blocks. Otherwise just the
// byte is set, and clearExecuted turns it into the flag later. Passing finished as false clears
// both, which also cancels an end still waiting.
AURAL_RESULT DSPI::setFinished(bool finished, bool now) {
    if (!finished) {
        *mFinishedDeferred = 0;
        mFlags &= ~DSP_FLAG_FINISHED;
        return AURAL_RESULT_OK;
    }
    if (now) {
        EnterLock(mSystem ? mSystem->mMixerLock : nullptr);
        *mFinishedDeferred = 0;
        mFlags |= DSP_FLAG_FINISHED;
        LeaveLock(mSystem ? mSystem->mMixerLock : nullptr);
    } else {
        *mFinishedDeferred = 1;
    }
    return AURAL_RESULT_OK;
}

// Resets the branch from the leaves upwards so the next read produces new blocks. It is also the
// point where a deferred end becomes final, after the block in progress has been delivered.
void DSPI::clearExecuted() {
    for (LinkedListNode* node = mInputHead.next; node != &mInputHead; node = node->next) {
        DSPI* input = InputConnection(node)->mInputUnit;
        if (!input)
            break;
        input->clearExecuted();
    }
    mFlags &= ~DSP_FLAG_EXECUTED;
    if (*mFinishedDeferred) {
        mFlags |= DSP_FLAG_FINISHED;
        *mFinishedDeferred = 0;
    }
}

// Pull-and-mix read. Scratch buffers alternate by level: a unit reads its
// inputs into the system scratch buffer its parent did not hand it, so a leaf
// can write straight into the buffer its parent mixes from.
AURAL_RESULT DSPFilter::read(float* scratch, float** outBuffer, unsigned int* length, int wantedChannels,
                             int* outChannels, int speakerMode) {
    SystemI* system = mSystem;
    // The shortened length is written back so the caller knows how many frames it got.
    if (*length > system->mMixer.blockLength)
        *length = system->mMixer.blockLength;
    unsigned int length0 = *length;
    *outBuffer           = scratch;
    *outChannels         = wantedChannels;
    // Assumes silence until an input or the callback produces something; the parent reads this
    // flag after the call to decide whether to mix the block.
    mFlags |= DSP_FLAG_NOOUTPUT;
    // Another parent has already pulled this unit in this pass. It returns the kept block with the
    // channel count stored beside it.
    if (mFlags & DSP_FLAG_EXECUTED) {
        *outBuffer   = mOutputBuffer;
        *outChannels = mCachedChannels;
        mFlags &= ~DSP_FLAG_NOOUTPUT;
        return AURAL_RESULT_OK;
    }
    float* target = scratch;
    if (mOutputBuffer) {
        target          = mOutputBuffer;
        mCachedChannels = wantedChannels;
    }
    int    i        = system->mScratchIndex;
    float* s        = system->mScratch[i];
    unsigned int maxFloats = system->mixBufferFloats();
    // The cap keeps a wide channel count from clearing past the end of a mix buffer.
    auto   zero     = [&](float* buffer, int channels) {
        uint64_t floats = (uint64_t)length0 * (unsigned int)channels;
        MixZero(buffer, (size_t)(floats < maxFloats ? floats : maxFloats));
    };
    bool callbackRuns = mDescription.read && !(mFlags & DSP_FLAG_BYPASS);
    // A leaf whose callback runs never hands the target on: nothing to clear.
    if (mNumInputs == 0 && (!callbackRuns || mNumOutputs > 1))
        zero(target, wantedChannels);

    AURAL_RESULT failed = AURAL_RESULT_OK;
    int          k      = 0;
    for (LinkedListNode* node = mInputHead.next; node != &mInputHead; node = node->next, ++k) {
        DSPConnectionI* connection = InputConnection(node);
        DSPI*           input      = connection->mInputUnit;
        bool            silent     = true;
        float*          inBuffer   = nullptr;
        int             inChannels = wantedChannels;
        if ((input->mFlags & DSP_FLAG_ACTIVE) && !(input->mFlags & (DSP_FLAG_FINISHED | DSP_FLAG_DISCONNECTING))) {
            // Set again before each input, because the input's own read flips the index for its
            // children. With i = 0, inputs get scratch 0 and their inputs get scratch 1.
            system->mScratchIndex = 1 - i;
            unsigned int inLength = length0;
            AURAL_RESULT result   = input->read(s, &inBuffer, &inLength, wantedChannels, &inChannels, speakerMode);
            // Mixing stops at the failed input, but the callback and the history below still run
            // on what was gathered; the error is returned at the end.
            if (result != AURAL_RESULT_OK) {
                failed = result;
                break;
            }
            silent = (input->mFlags & DSP_FLAG_NOOUTPUT) != 0;
            if (!silent)
                mFlags &= ~DSP_FLAG_NOOUTPUT;
        }
        if (silent) {
            *outChannels = mLastChannels > 0 ? mLastChannels : wantedChannels;
            // Only a silent first input clears the target. Clearing it for a later one would erase
            // what has been mixed already. The wider of the two channel counts is used so no old
            // samples remain.
            if (k == 0)
                zero(target, *outChannels > wantedChannels ? *outChannels : wantedChannels);
            *outBuffer = target;
            input->mFlags |= DSP_FLAG_EXECUTED;
            continue;
        }
        // A single input at volume 1 with unity levels needs no mixing, and its buffer is handed
        // on as it is. A sound card unit has its levels checked even when they were never set.
        bool passThrough =
            mNumInputs <= 1 && connection->mVolume == 1.0f &&
            ((!connection->mLevelsSet && mDescription.category != DSP_CATEGORY_SOUNDCARD) ||
             connection->checkUnity(wantedChannels, inChannels) == AURAL_RESULT_OK);
        // A callback with a fixed channel count cannot take an input of another width directly, so
        // the mix has to run.
        if (mDescription.read && mDescription.channels > 0 && mDescription.channels != inChannels)
            passThrough = false;
        if (passThrough) {
            *outChannels = inChannels;
            *outBuffer   = inBuffer;
            // The input's buffer will be reused, while later parents are given mOutputBuffer, so
            // the block is copied there. memmove allows the two to overlap.
            if (mNumOutputs > 1 && mDescription.category != DSP_CATEGORY_RESAMPLER && mOutputBuffer) {
                if (inBuffer)
                    memmove(mOutputBuffer, inBuffer, (size_t)length0 * inChannels * sizeof(float));
                else
                    zero(mOutputBuffer, inChannels);
                *outBuffer = mOutputBuffer;
                mFlags &= ~DSP_FLAG_NOOUTPUT;
                mCachedChannels = inChannels;
            }
            // No mix runs on this path to advance the ramp, so it is ended outright.
            if (connection->mRampCount)
                connection->finishRamp();
            input->mFlags |= DSP_FLAG_EXECUTED;
            break;
        }
        // Levels are filled in on first use only; those set by someone else are kept. Equal
        // channel counts at volume 1 map one to one, and other cases start from a centred pan.
        if (!connection->mLevelsSet) {
            if (inChannels == wantedChannels && connection->mVolume == 1.0f)
                connection->setUnity();
            else
                connection->setPan(0.0f, wantedChannels, inChannels, speakerMode);
            connection->mLevelsSet = 1;
        }
        // The input wrote into the very buffer to be mixed into. The target moves to the other
        // scratch buffer, and s becomes the one that is not the target, so the next input cannot
        // overwrite the mix.
        if (inBuffer == target) {
            target = target == system->mScratch[i] ? system->mScratch[1 - i] : system->mScratch[i];
            s      = target == system->mScratch[i] ? system->mScratch[1 - i] : system->mScratch[i];
        }
        // The first input overwrites the target, which clears it.
        connection->mix(target, inBuffer, wantedChannels, inChannels, length0, k == 0);
        *outBuffer   = target;
        *outChannels = wantedChannels;
        input->mFlags |= DSP_FLAG_EXECUTED;
    }

    if (callbackRuns) {
        int inChannels = *outChannels;
        // A fixed channel count decides the output width: with 6 channels mixed and a count of 2,
        // the callback gets 6 in and 2 out.
        if (mDescription.channels > 0) {
            *outChannels = mDescription.channels;
            zero(scratch, *outChannels);
        } else if (mNumInputs == 0) {
            // With no inputs nothing has been mixed, so the callback is shown silence instead of
            // old samples.
            zero(*outBuffer, inChannels);
        }
        mState.instance = this;
        mDescription.read(&mState, *outBuffer, scratch, length0, inChannels, *outChannels);
        *outBuffer = scratch;
        mFlags &= ~DSP_FLAG_NOOUTPUT;
        // Later parents of a unit with several outputs read the kept block:
        // it must be what the callback produced, not its input.
        if (mNumOutputs > 1 && mPrivateBuffer && scratch != mPrivateBuffer) {
            memmove(mPrivateBuffer, scratch, (size_t)length0 * *outChannels * sizeof(float));
            mCachedChannels = *outChannels;
        }
    }
    // Remembered so that a later silent block can keep the same width.
    mLastChannels = *outChannels;
    appendHistory(*outBuffer, length0, *outChannels);
    return failed;
}

// Runs under the mixer lock that the mix holds. A block wider than the ring's
// frames is left out rather than written past the ring's end.
void DSPFilter::appendHistory(const float* block, unsigned int length, int channels) {
    if (!mHistoryBuffer || length == 0 || channels <= 0 || channels > mHistoryChannels || mHistoryLength == 0)
        return;
    unsigned int remaining = length;
    while (remaining > 0) {
        // Frames left before the ring wraps. With a length of 1000 and position 900, a block of
        // 256 writes 100 frames, returns to 0 and writes the other 156.
        unsigned int n = mHistoryLength - mHistoryPosition;
        if (remaining < n)
            n = remaining;
        float* to = mHistoryBuffer + (size_t)mHistoryPosition * (size_t)channels;
        // A null block still moves the position, leaving silence in the ring so that it stays in
        // step with time.
        if (block) {
            memcpy(to, block, (size_t)n * (size_t)channels * sizeof(float));
            block += (size_t)n * (size_t)channels;
        } else {
            memset(to, 0, (size_t)n * (size_t)channels * sizeof(float));
        }
        mHistoryPosition += n;
        remaining -= n;
        if (mHistoryPosition >= mHistoryLength)
            mHistoryPosition = 0;
    }
}

AURAL_RESULT DSPFilter::startBuffering(unsigned int length) {
    // An unchanged length keeps the running ring and its contents.
    if (mHistoryBuffer && mHistoryLength == length)
        return AURAL_RESULT_OK;
    SystemI* system = mSystem;
    if (!system)
        return AURAL_RESULT_UNINITIALIZED;
    // The mix appends under this lock, so it cannot write into the ring while it is being
    // replaced.
    EnterLock(system->mMixerLock);
    int          outputChannels = 0, maxInputChannels = 0;
    AURAL_RESULT result = system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr,
                                                    nullptr);
    if (result != AURAL_RESULT_OK) {
        LeaveLock(system->mMixerLock);
        return result;
    }
    if (mHistoryBuffer)
        gGlobal->memPool->free(mHistoryBuffer, kSrc, __LINE__);
    mHistoryBuffer   = nullptr;
    mHistoryLength   = length;
    mHistoryPosition = 0;
    // Wide enough for either the output or the widest input; appendHistory leaves out anything
    // wider.
    int channels     = outputChannels > maxInputChannels ? outputChannels : maxInputChannels;
    mHistoryChannels = channels > 0 ? channels : 0;
    // Multiplied in 64 bits so a huge length cannot wrap. 48000 frames of 8 channels take 1536000
    // bytes. A size of zero or above the limit leaves the buffer null, and the call reports a
    // memory error.
    uint64_t bytes   = (uint64_t)length * (uint64_t)mHistoryChannels * sizeof(float);
    if (bytes > 0 && bytes <= 0x7FFFFFFFu)
        mHistoryBuffer = (float*)gGlobal->memPool->calloc((unsigned int)bytes, kSrc, __LINE__);
    LeaveLock(system->mMixerLock);
    return mHistoryBuffer ? AURAL_RESULT_OK : AURAL_RESULT_MEMORY;
}

// Hands out the live ring, not a copy. The position is the frame to be written next, which is also
// the oldest one once the ring has been filled.
AURAL_RESULT DSPFilter::getHistoryBuffer(float** buffer, unsigned int* position, unsigned int* length) {
    if (buffer)
        *buffer = mHistoryBuffer;
    if (position)
        *position = mHistoryPosition;
    if (length)
        *length = mHistoryLength;
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPFilter::stopBuffering() {
    OsCriticalSection* lock = mSystem ? mSystem->mMixerLock : nullptr;
    EnterLock(lock);
    if (mHistoryBuffer)
        gGlobal->memPool->free(mHistoryBuffer, kSrc, __LINE__);
    // The length stays behind, but startBuffering also tests the buffer, so a new start with the
    // same length allocates again.
    mHistoryBuffer = nullptr;
    LeaveLock(lock);
    return AURAL_RESULT_OK;
}

AURAL_RESULT DSPFilter::release(bool freeMemory) {
    // Must come before DSPI::release, which may free the object along with the pointer to the
    // ring.
    stopBuffering();
    return DSPI::release(freeMemory);
}

}  // namespace Aural
