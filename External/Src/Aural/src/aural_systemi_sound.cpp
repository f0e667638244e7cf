// Sound creation: modes, the creation record, the file and codec choice,
// and the samples the codec's data is poured into.
#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_async.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_netfile.h"
#include "External/Src/Aural/src/aural_output_software.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_sample_software.h"
#include "External/Src/Aural/src/aural_soundgroupi.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_stream.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

// Turns a name, a memory block or a record of callbacks into a finished sound. createSound checks
// the request and either runs createSoundInternal at once or queues an empty sound through
// createNonBlocking. createSoundInternal opens a file object, tries the codecs on it until one
// accepts the data, and then builds a container, a stream or a sample. Plain samples and a
// stream's ring both come from createSample, which may split a sound into one part per channel.
// Until the sound is linked into the system's list, the file, the codec and the half-built sound
// must each be released exactly once, and the failure paths are arranged around that.
static const char kSrc[] = "External/Src/Aural/src/aural_systemi_sound";

// The loop bits are cleared as a group before one of them is set, so that a finished mode never
// carries two loop kinds.
static const unsigned int kLoopBits = AURAL_MODE_LOOP_OFF | AURAL_MODE_LOOP_NORMAL | AURAL_MODE_LOOP_BIDI;

// A stream's file whose blocks fit reads into a block of this size, lent for
// the creation only: double buffering gives the file memory of its own.
static const unsigned int kCreationBlockBytes = 16384;
// Must stay a power of two, because lendTo rounds the address with a mask.
static const unsigned int kCreationBlockAlign = 32;

// The temporary block, freed when the creation ends.
class CreationBlock {
public:
    CreationBlock()                                = default;
    // A copy would hold the same mMemory and free it a second time.
    CreationBlock(const CreationBlock&)            = delete;
    CreationBlock& operator=(const CreationBlock&) = delete;
    ~CreationBlock() { release(); }
    // Lends the file the block when its blocks fit; false without memory.
    bool lendTo(File* file) {
        // A file with no block size, or one above 16384, gets nothing and still counts as success.
        // block() then stays null, and callers test it to learn whether anything was lent.
        if (file->mBlockSize < 1 || file->mBlockSize > kCreationBlockBytes)
            return true;
        // The 31 extra bytes leave room to move the start up to a multiple of 32. An address
        // ending in 0x1005 becomes 0x1020, which costs 27 bytes and still leaves the full 16384.
        mMemory = gGlobal->memPool->alloc(kCreationBlockBytes + kCreationBlockAlign - 1, kSrc, __LINE__);
        if (!mMemory)
            return false;
        mBlock = (void*)(((uintptr_t)mMemory + kCreationBlockAlign - 1) & ~(uintptr_t)(kCreationBlockAlign - 1));
        file->setBuffer(mBlock, file->mBlockSize);
        return true;
    }
    void* block() const { return mBlock; }
    void  release() {
        // The pool gets back the address it handed out, not the aligned one. Both pointers are
        // then cleared, so the destructor does nothing after an explicit release.
        if (mMemory)
            gGlobal->memPool->free(mMemory, kSrc, __LINE__);
        mMemory = mBlock = nullptr;
    }

private:
    void* mMemory = nullptr;
    void* mBlock  = nullptr;
};

// The array of a sound's sub-sounds: null without memory or for a count whose
// array would not fit the pool's blocks.
static SoundI** NewSubSoundArray(int count) {
    // The product is taken in 64 bits because it could wrap in 32: with 8-byte pointers a count of
    // 0x20000000 needs 2^32 bytes, which would look like 0 and pass the limit.
    uint64_t bytes = (uint64_t)sizeof(SoundI*) * (uint64_t)(count > 0 ? count : 0);
    if (count <= 0 || bytes >= 0x7FFFFFF0u)
        return nullptr;
    return (SoundI**)gGlobal->memPool->calloc((unsigned int)bytes, kSrc, __LINE__);
}

// Replaces the codec's channel mask when the record's speakerMap is 1 or 2. With any other value,
// or without a record, the codec's mask stays.
static void ApplySpeakerMap(const AURAL_CREATESOUNDEXINFO* exInfo, CodecWaveFormat* w) {
    if (exInfo && exInfo->speakerMap == 1)
        w->channelMask = 0x10000000u;
    else if (exInfo && exInfo->speakerMap == 2)
        w->channelMask = 0x20000000u;
}

// Whether the record's inclusion list (none: every index) names the index.
static bool Included(const AURAL_CREATESOUNDEXINFO* exInfo, int index) {
    if (!exInfo || !exInfo->inclusionList)
        return true;
    // A list that is present but has a count of zero names no index, unlike a missing list, which
    // names them all. Order and duplicates do not matter.
    for (int i = 0; i < exInfo->inclusionListNum; ++i)
        if (exInfo->inclusionList[i] == index)
            return true;
    return false;
}

// Whether a name is a URL the net file would open.
bool SystemNameIsNet(const char* name, bool unicode) {
    static const char* const kSchemes[] = {"http://", "http:\\\\", "https://", "https:\\\\", "mms://", "mms:\\\\"};
    for (const char* scheme : kSchemes) {
        int n = StrLen(scheme);
        // A wide name holds 16-bit units, so the scheme is widened before the comparison. The
        // longest scheme has 8 characters and fits the 16 units with zeros behind it.
        if (unicode) {
            uint16_t wide[16] = {};
            for (int i = 0; i < n; ++i)
                wide[i] = (uint16_t)(unsigned char)scheme[i];
            if (StrNCaseCmpW((const uint16_t*)name, wide, n) == 0)
                return true;
        } else if (StrNICmp(name, scheme, n) == 0) {
            return true;
        }
    }
    return false;
}

// A stream's block and ring in samples: a block below 256 becomes its
// smallest multiple not below 256; the ring is the decode length cut down to
// whole blocks, two blocks at least.
void SystemStreamRing(unsigned int codecBlock, unsigned int decodeLength, unsigned int* block, unsigned int* ring) {
    // A codec that gives no block size gets the decode length as its block. The ring then equals
    // the block and is doubled below.
    unsigned int b = codecBlock ? codecBlock : decodeLength;
    // Rounds the factor up, so the result stays a multiple of the codec's block: 100 becomes 100 *
    // 3 = 300, and 255 becomes 510.
    if (b > 0 && b < 256)
        b *= (256 + b - 1) / b;
    // With a block of 300, a decode length of 1000 gives a ring of 900, while 500 gives 300, which
    // is no more than one block and becomes 600. If both inputs are zero, both results are zero
    // and buildStream refuses them.
    unsigned int r = b ? decodeLength - decodeLength % b : decodeLength;
    if (r <= b)
        r = 2 * b;
    *block = b;
    *ring  = r;
}

template <typename T>
static T* New() {
    // The object is constructed inside pool memory, so it must go back through the pool and never
    // through delete. Null means no memory, and callers have to test for it.
    void* memory = gGlobal->memPool->calloc(sizeof(T), kSrc, __LINE__);
    return memory ? new (memory) T() : nullptr;
}

AURAL_RESULT SystemI::createSound(const char* nameOrData, AURAL_MODE mode, AURAL_CREATESOUNDEXINFO* exInfo,
                                  SoundI** sound) {
    if (!mInitialised)
        return AURAL_RESULT_UNINITIALIZED;
    // Only user-created sounds may come without a name or data, because no file is opened by name
    // for them.
    if (!sound || (!nameOrData && !(mode & AURAL_MODE_OPEN_USER)))
        return AURAL_RESULT_INVALID_PARAM;
    // A non-blocking request that names no placement is taken as hardware, which also makes it
    // subject to the two checks that follow.
    if ((mode & AURAL_NONBLOCKING) && !(mode & (AURAL_MODE_HARDWARE | AURAL_MODE_SOFTWARE)))
        mode |= AURAL_MODE_HARDWARE;
    if (!(mode & AURAL_MODE_SOFTWARE) && !mOutput)
        return AURAL_RESULT_OUTPUT_NO_HARDWARE;
    // Hardware samples cannot play from the caller's memory in place. Streams are exempt because
    // their data is decoded into a ring, and buildStream removes the in-place bit from the ring's
    // mode.
    if ((mode & AURAL_MODE_HARDWARE) && (mode & AURAL_MODE_OPEN_MEMORY_POINT) && !(mode & AURAL_MODE_CREATE_STREAM))
        return AURAL_RESULT_NEEDS_SOFTWARE;
    *sound = nullptr;
    // The checks above run first, so a bad request is answered at once and not later through the
    // sound's open state.
    if (mode & AURAL_NONBLOCKING)
        return createNonBlocking(nameOrData, mode, exInfo, sound);
    AURAL_RESULT result = createSoundInternal(nameOrData, mode, exInfo, sound);
    // The builders put a sound without a group into the master group, so the requested group is
    // set afterwards. The non-blocking path does this itself in createNonBlocking.
    if (result == AURAL_RESULT_OK && *sound && exInfo && exInfo->initialSoundGroup)
        (*sound)->setSoundGroup((SoundGroupI*)exInfo->initialSoundGroup);
    return result;
}

// *sample works both ways: null asks for a new object, while a pre-made one is filled in and
// handed back. The mode is first settled to one placement, one of 2D or 3D and one loop kind,
// because the output's createSample receives it as is.
AURAL_RESULT SystemI::createSample(unsigned int mode, const CodecWaveFormat* waveFormat, Sample** sample) {
    if (!sample)
        return AURAL_RESULT_INVALID_PARAM;
    // A length of all ones stands for an unknown length, for which no buffer can be sized.
    if (!waveFormat || waveFormat->lengthPcm == 0xFFFFFFFFu)
        return AURAL_RESULT_MEMORY;
    // A caller that names no placement takes the wave format's. Hardware then holds only if the
    // output has channels of the wanted kind, 2D or 3D; otherwise software is used, as it is when
    // the format names none either.
    if (!(mode & (AURAL_MODE_HARDWARE | AURAL_MODE_SOFTWARE))) {
        mode |= waveFormat->mode & (AURAL_MODE_HARDWARE | AURAL_MODE_SOFTWARE | AURAL_MODE_2D | AURAL_MODE_3D);
        if (mode & AURAL_MODE_HARDWARE) {
            int voices = 0;
            if (mOutput)
                voices = (mode & AURAL_MODE_3D) ? mOutput->mNum3DChannels : mOutput->mNum2DChannels;
            if (voices == 0)
                mode = (mode & ~AURAL_MODE_HARDWARE) | AURAL_MODE_SOFTWARE;
        }
        if (!(mode & (AURAL_MODE_HARDWARE | AURAL_MODE_SOFTWARE)))
            mode |= AURAL_MODE_SOFTWARE;
    }
    Output* output = nullptr;
    // Software wins when both bits are set. Each branch leaves exactly one placement bit, and
    // buildStream later reads the ring's bits to learn where it ended up.
    if (mode & AURAL_MODE_SOFTWARE) {
        if (!mSoftware)
            return AURAL_RESULT_NEEDS_SOFTWARE;
        mode &= ~AURAL_MODE_HARDWARE;
        output = mSoftware;
    } else {
        output = mOutput;
        mode |= AURAL_MODE_HARDWARE;
    }
    if (!(mode & (AURAL_MODE_2D | AURAL_MODE_3D)))
        mode |= waveFormat->mode & (AURAL_MODE_2D | AURAL_MODE_3D);
    // 3D wins over 2D, and a mode with neither becomes 2D.
    if (mode & AURAL_MODE_3D)
        mode &= ~AURAL_MODE_2D;
    else
        mode |= AURAL_MODE_2D;
    if (!(mode & kLoopBits))
        mode |= waveFormat->mode & kLoopBits;
    // When several loop bits are set, normal beats bidirectional, and with neither the sample does
    // not loop.
    unsigned int loop = (mode & AURAL_MODE_LOOP_NORMAL) ? AURAL_MODE_LOOP_NORMAL
                        : (mode & AURAL_MODE_LOOP_BIDI) ? AURAL_MODE_LOOP_BIDI
                                                        : AURAL_MODE_LOOP_OFF;
    mode = (mode & ~kLoopBits) | loop;
    // loadSample passes the wish to keep data compressed through the wave format's mode, and it
    // replaces the plain sample bit here.
    if (waveFormat->mode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE)
        mode = (mode & ~AURAL_MODE_CREATE_SAMPLE) | AURAL_MODE_CREATE_COMPRESSED_SAMPLE;

    int channels = waveFormat->channels;
    // An output that cannot tell its limit is taken to handle one channel, so anything wider is
    // split.
    int maximum  = output->mDescription.getSampleMaxChannels
                       ? output->mDescription.getSampleMaxChannels(&output->mState, mode, waveFormat->format)
                       : 1;
    // More than 16 channels are accepted only if the output can hold them in one sample, so a
    // split never makes more than 16 parts.
    if (channels > 16 && channels > maximum)
        return AURAL_RESULT_TOO_MANY_CHANNELS;
    // A split always makes mono parts: 6 channels on an output that takes 2 become six parts, not
    // three stereo pairs.
    bool    split     = channels >= 2 && channels > maximum;
    Sample* container = nullptr;
    if (split) {
        container = *sample ? *sample : New<Sample>();
        if (!container)
            return AURAL_RESULT_MEMORY;
        // A failed name allocation is not an error here; the sample just goes without a name.
        if (!(mode & AURAL_MODE_LOW_MEMORY))
            container->mName = (char*)gGlobal->memPool->calloc(256, kSrc, __LINE__);
        if (container->mName)
            StrCopyN(container->mName, waveFormat->name, 255);
        container->mDefaultFrequency = (float)waveFormat->frequency;
        container->mChannelMask      = waveFormat->channelMask;
        container->mLength           = waveFormat->lengthPcm;
        container->mLoopLength       = waveFormat->lengthPcm;
        container->mMode             = mode;
        container->mFormat           = waveFormat->format;
        container->mChannels         = channels;
        container->mType             = CODEC_TYPE_USER;
        container->mSystem           = this;
        container->mMinDistance      = mDistanceFactor;
        container->mMaxDistance      = mDistanceFactor * 10000.0f;
        AURAL_RESULT result          = container->acquireSharedBuffer();
        if (result != AURAL_RESULT_OK)
            return result;
    }
    int parts = split ? channels : 1;
    for (int i = 0; i < parts; ++i) {
        // Every part gets a fresh copy of the format, since its channel count is changed and the
        // output receives a pointer to the copy, not to the caller's format.
        CodecWaveFormat copy = *waveFormat;
        copy.channels        = split ? 1 : channels;
        // Parts of a split are always new objects. An unsplit sample passes on the caller's
        // pre-made object, if there is one, to be filled.
        Sample*         part = split ? nullptr : *sample;
        AURAL_RESULT    result;
        // An output without its own sample creation falls back to the software mixer.
        if (output->mDescription.createSample)
            result = output->mDescription.createSample(&output->mState, mode, &copy, (void**)&part);
        else
            result = mSoftware ? mSoftware->createSample(mode, &copy, &part) : AURAL_RESULT_NEEDS_SOFTWARE;
        if (result != AURAL_RESULT_OK) {
            // The container is released only if it was made here; a caller's object is left for
            // the caller.
            if (container && !*sample)
                container->release(true);
            return result;
        }
        // In a split the name belongs to the container, so the parts get no buffer of their own.
        if (!split && !(mode & AURAL_MODE_LOW_MEMORY) && !part->mName)
            part->mName = (char*)gGlobal->memPool->calloc(256, kSrc, __LINE__);
        if (part->mName)
            StrCopyN(part->mName, waveFormat->name, 255);
        part->mDefaultFrequency = (float)waveFormat->frequency;
        part->mChannelMask      = waveFormat->channelMask;
        part->mMode             = mode;
        part->mLoopStart        = 0;
        part->mLength           = waveFormat->lengthPcm;
        part->mLoopLength       = waveFormat->lengthPcm;
        part->mFormat           = waveFormat->format;
        part->mChannels         = copy.channels;
        // No codec is attached at this level. loadSample sets it afterwards, while a stream's ring
        // is meant to stay without one.
        part->mCodec            = nullptr;
        part->mType             = CODEC_TYPE_USER;
        part->mSystem           = this;
        part->mMinDistance      = mDistanceFactor;
        part->mMaxDistance      = mDistanceFactor * 10000.0f;
        // Leads from a part back to the sample that stands for the whole sound; an unsplit sample
        // is its own owner.
        part->mSampleOwner      = split ? container : part;
        // In the unsplit case the single part takes the container's place, so the code after the
        // loop serves both cases.
        if (split)
            container->mParts[container->mNumParts++] = part;
        else
            container = part;
    }
    // The loop end is inclusive: 1000 samples with no loop end given loop up to 999, and an empty
    // sample gets 0 instead of wrapping below zero.
    unsigned int end = waveFormat->loopEnd ? waveFormat->loopEnd
                       : waveFormat->lengthPcm ? waveFormat->lengthPcm - 1
                                               : 0;
    container->setLoopPoints(waveFormat->loopStart, AURAL_TIMEUNIT_PCM, end, AURAL_TIMEUNIT_PCM);
    *sample = container;
    return AURAL_RESULT_OK;
}

// The caller gets an empty sound, loading; the loader's thread creates it.
AURAL_RESULT SystemI::createNonBlocking(const char* nameOrData, AURAL_MODE mode, AURAL_CREATESOUNDEXINFO* exInfo,
                                        SoundI** sound) {
    // Checked before the record is copied by value further down, and while the caller can still be
    // told directly.
    if (exInfo && exInfo->size != (int)sizeof(AURAL_CREATESOUNDEXINFO))
        return AURAL_RESULT_INVALID_PARAM;
    MemTracker tracker;
    tracker.init();
    SoundI*      made   = nullptr;
    AURAL_RESULT result = AURAL_RESULT_OK;
    // A stream needs no output to make its empty object. A sample has to come from the output that
    // will play it, so the hardware question is settled here already.
    if (mode & AURAL_MODE_CREATE_STREAM) {
        made = New<Stream>();
        if (!made)
            return AURAL_RESULT_MEMORY;
    } else {
        int num2D = 0, num3D = 0;
        getHardwareChannels(&num2D, &num3D, nullptr);
        bool    hardware = !(mode & AURAL_MODE_SOFTWARE) && mOutput && mOutput->mDescription.createSample &&
                        ((mode & AURAL_MODE_3D) ? num3D : num2D) > 0;
        Sample* sample   = nullptr;
        // A null format asks for an object without audio, because the real format is known only
        // once a codec has opened the file. createSample later gets this object as its pre-made
        // sample.
        if (hardware)
            result = mOutput->mDescription.createSample(&mOutput->mState, mode, nullptr, (void**)&sample);
        else
            result = mSoftware ? mSoftware->createSample(mode, nullptr, &sample) : AURAL_RESULT_NEEDS_SOFTWARE;
        if (result != AURAL_RESULT_OK)
            return result;
        made = sample;
    }
    void* block = gGlobal->memPool->calloc(sizeof(AsyncRecord), kSrc, __LINE__);
    if (!block) {
        made->mSystem = this;
        made->release(true);
        return AURAL_RESULT_MEMORY;
    }
    AsyncRecord* record = new (block) AsyncRecord();
    record->sound       = made;
    // Only the pointer is kept for memory data, so the caller's block must stay valid until the
    // load has read it.
    if (mode & (AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_MEMORY_POINT)) {
        record->data = nameOrData;
    } else if (nameOrData && (mode & AURAL_MODE_UNICODE)) {
        // The name is copied, so the caller's string may go once this returns. At most 255 units
        // are taken and no terminator is written, so the name relies on the record's buffer
        // starting out zeroed.
        const uint16_t* wide = (const uint16_t*)nameOrData;
        uint16_t*       copy = (uint16_t*)record->name;
        for (int i = 0; i < 255 && wide[i]; ++i)
            copy[i] = wide[i];
    } else if (nameOrData) {
        StrCopyN(record->name, nameOrData, 255);
    }
    // Everything the loading thread needs must be in place before the sound is queued below, since
    // the thread may start on it at once.
    made->mAsync     = record;
    made->mMode      = mode;
    made->mSystem    = this;
    made->mOpenState = AURAL_OPENSTATE_LOADING;
    // Added and not assigned, because createSoundInternal adds its own share when the load
    // completes.
    made->mMemoryUsed += tracker.getUsed();
    if (exInfo) {
        // The record itself is copied, but the pointers in it, such as the inclusion list, still
        // refer to the caller's memory.
        record->exInfo        = *exInfo;
        record->exInfoPresent = true;
        if (exInfo->initialSoundGroup)
            made->setSoundGroup((SoundGroupI*)exInfo->initialSoundGroup);
    }
    result = AsyncLoader::get(made);
    if (result == AURAL_RESULT_OK)
        result = AsyncLoader::queue(made);
    // Without a loader the sound would stay in the loading state for good, so it is released and
    // the caller is left with the null that createSound stored.
    if (result != AURAL_RESULT_OK) {
        made->mOpenState = AURAL_OPENSTATE_ERROR;
        made->release(true);
        return result;
    }
    *sound = made;
    return AURAL_RESULT_OK;
}

// What a failed creation built into a caller's pre-made stream goes; the
// object stays for its owner to release.
static void ClearPremadeStream(Stream* stream) {
    // The ring belongs to the stream, while the sub-stream only borrows it, so it is released
    // once, here. The codec pointer is merely cleared, because Abandon releases the codec
    // afterwards.
    if (stream->mRing)
        stream->mRing->release(true);
    stream->mRing = nullptr;
    stream->releaseSubSounds();
    if (stream->mSentence)
        gGlobal->memPool->free(stream->mSentence, kSrc, __LINE__);
    stream->mSentence      = nullptr;
    stream->mSentenceCount = 0;
    stream->mCodec         = nullptr;
}

// Releases a partly built creation.
static void Abandon(File* file, Codec* codec, SoundI* sound, Metadata* savedTags) {
    // Codec, sound and tags may each be null, so the same routine serves every stage of a failed
    // creation. The sound goes before the file, which is released near the end.
    if (sound) {
        if (codec && sound->mCodec == codec)
            codec = nullptr;  // the sound releases it
        sound->release(true);
    }
    if (codec) {
        // Parts the codec from the file, which FileRelease below releases by itself.
        codec->mFile = nullptr;
        codec->release();
    }
    FileRelease(file);
    if (savedTags) {
        savedTags->clear();
        gGlobal->memPool->free(savedTags, kSrc, __LINE__);
    }
}

AURAL_RESULT SystemI::createSoundInternal(const char* nameOrData, AURAL_MODE mode, AURAL_CREATESOUNDEXINFO* exInfo,
                                          SoundI** sound) {
    MemTracker tracker;
    tracker.init();
    // For a load in the background, *sound comes in holding the empty object that the caller
    // already has, so it must be filled and not replaced. Otherwise *sound is cleared so that a
    // failure leaves null.
    SoundI* premade = (mode & AURAL_NONBLOCKING) ? *sound : nullptr;
    if (!premade)
        *sound = nullptr;
    if (exInfo && exInfo->size != (int)sizeof(AURAL_CREATESOUNDEXINFO))
        return AURAL_RESULT_INVALID_PARAM;
    // Kept because mode changes from here on, first by the rules below and then by the codec. What
    // the caller really asked for still decides streaming by default and a stream's looping.
    unsigned int requested = mode;
    // Leaves one kind of creation when several are asked for: a stream beats a compressed sample,
    // which beats a plain sample.
    if (mode & AURAL_MODE_CREATE_STREAM)
        mode &= ~(AURAL_MODE_CREATE_SAMPLE | AURAL_MODE_CREATE_COMPRESSED_SAMPLE);
    else if (mode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE)
        mode &= ~AURAL_MODE_CREATE_SAMPLE;
    // An explicit 2D request drops the 3D sub-options. If any of them remain, they imply 3D
    // itself, which the channel count below depends on.
    if (mode & AURAL_MODE_2D)
        mode &= ~AURAL_MODE_3D_SUBBITS;
    if (mode & AURAL_MODE_3D_SUBBITS)
        mode |= AURAL_MODE_3D;
    if (!(mode & AURAL_MODE_SOFTWARE)) {
        int num2D = 0, num3D = 0;
        getHardwareChannels(&num2D, &num3D, nullptr);
        // Without hardware channels of the wanted kind the sound moves to software, even if
        // hardware was asked for.
        if (((mode & AURAL_MODE_3D) ? num3D : num2D) == 0)
            mode = (mode & ~AURAL_MODE_HARDWARE) | AURAL_MODE_SOFTWARE;
    }
    // Raw and user data have no header to describe them, so the record must. This check is also
    // what lets the later code for these two modes use exInfo without testing it for null.
    if ((mode & (AURAL_MODE_OPEN_USER | AURAL_MODE_OPEN_RAW)) &&
        (!exInfo || exInfo->numChannels < 1 || exInfo->format == 0 || exInfo->defaultFrequency == 0))
        return AURAL_RESULT_INVALID_PARAM;

    bool  unicode = (mode & AURAL_MODE_UNICODE) != 0;
    bool  memory  = (mode & (AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_MEMORY_POINT)) != 0;
    bool  net     = false;
    File* file    = nullptr;
    // The order settles conflicts: memory comes first, then user-created sound, then the caller's
    // file callbacks, then a URL, and a disk file is what remains.
    if (memory) {
        file = New<MemoryFile>();
    } else if (mode & AURAL_MODE_OPEN_USER) {
        file = New<NullFile>();
        // With both bits set user creation wins; otherwise the codec loop would look for the raw
        // codec.
        mode &= ~AURAL_MODE_OPEN_RAW;
    } else if (exInfo && exInfo->userOpen && exInfo->userClose && exInfo->userRead && exInfo->userSeek) {
        void* block = gGlobal->memPool->calloc(sizeof(UserFile), kSrc, __LINE__);
        file        = block ? new (block) UserFile(exInfo->userOpen, exInfo->userClose, exInfo->userRead, exInfo->userSeek)
                            : nullptr;
    } else if (SystemNameIsNet(nameOrData, unicode)) {
        file = New<NetFile>();
        net  = true;
        // Lets a caller that polls the sound follow a slow connection: connecting now, buffering
        // once the file is open, ready at the end.
        if (premade)
            premade->mOpenState = AURAL_OPENSTATE_CONNECTING;
    } else {
        file = New<DiskFile>();
    }
    if (!file)
        return AURAL_RESULT_MEMORY;
    file->mSystem       = this;
    // Lives as long as this function, so every early return frees the block through the
    // destructor.
    CreationBlock lent;
    // The block is lent before the file is opened, and only when a stream was asked for outright.
    // A codec that turns a sample request into a stream later finds no block lent.
    AURAL_RESULT  result = (mode & AURAL_MODE_CREATE_STREAM) && !lent.lendTo(file) ? AURAL_RESULT_MEMORY
                                                                                  : AURAL_RESULT_OK;
    if (result == AURAL_RESULT_OK)
        result = file->open(nameOrData, exInfo ? exInfo->length : 0, unicode, exInfo ? exInfo->decipherKey : nullptr);
    if (result != AURAL_RESULT_OK) {
        // A file that never opened is destroyed directly and does not go through FileRelease.
        file->~File();
        gGlobal->memPool->free(file, kSrc, __LINE__);
        return result;
    }
    if (net && premade)
        premade->mOpenState = AURAL_OPENSTATE_BUFFERING;
    if (exInfo && exInfo->fileOffset)
        file->setStartOffset(exInfo->fileOffset);

    // The codecs in registration order.
    Codec*    codec     = nullptr;
    Metadata* savedTags = nullptr;
    result              = AURAL_RESULT_FORMAT;
    // The first codec whose open succeeds wins, so registration order decides between codecs that
    // would both accept the data. The loop ends when the factory has no codec for the next index.
    for (int i = 0;; ++i) {
        CodecDescription* description = nullptr;
        if (!mPluginFactory || mPluginFactory->getCodec(i, &description) != AURAL_RESULT_OK)
            break;
        int type = description->type;
        // A suggested type rules out all other codecs, except that the tag codec is still tried
        // for type 13. User-created sounds ignore the suggestion.
        if (exInfo && exInfo->suggestedSoundType && !(mode & AURAL_MODE_OPEN_USER) &&
            exInfo->suggestedSoundType != type && !(exInfo->suggestedSoundType == 13 && type == CODEC_TYPE_TAG))
            continue;
        // The raw and user codecs are tried only when their mode asks for them, and then no other
        // codec is.
        if (mode & AURAL_MODE_OPEN_RAW) {
            if (type != CODEC_TYPE_RAW)
                continue;
        } else if (mode & AURAL_MODE_OPEN_USER) {
            if (type != CODEC_TYPE_USER)
                continue;
        } else if (type == CODEC_TYPE_RAW || type == CODEC_TYPE_USER) {
            continue;
        }
        Codec* candidate = nullptr;
        result           = mPluginFactory->createCodec(description, &candidate);
        if (result != AURAL_RESULT_OK) {
            Abandon(file, nullptr, nullptr, savedTags);
            return result;
        }
        // The candidate's state must be complete before open, which gets only that state, the mode
        // and the record.
        candidate->mState.file     = file;
        candidate->mState.fileSize = file->mLength;
        candidate->mMode           = mode;
        candidate->mModeRequested  = requested;
        candidate->mType           = type;
        result = description->open ? description->open(&candidate->mState, mode, exInfo) : AURAL_RESULT_FORMAT;
        if (result == AURAL_RESULT_OK) {
            codec        = candidate;
            codec->mFile = file;
            // A codec may change its mode while opening, and the changed mode counts from here on.
            mode         = codec->mMode;
            break;
        }
        // The tag codec can read tags and still not accept the file, because the audio belongs to
        // another codec. Its tags are taken over for the codec that is found later, and its
        // pointer is cleared so that they do not go with the candidate.
        if (type == CODEC_TYPE_TAG && !savedTags && candidate->mTags) {
            savedTags         = candidate->mTags;
            candidate->mTags  = nullptr;
        }
        candidate->mState.file = nullptr;
        candidate->release();
        // A wrong format, or data that ends too early, only means that this codec does not fit, so
        // the next one is tried. Any other error ends the creation.
        if (result != AURAL_RESULT_FORMAT && result != AURAL_RESULT_FILE_EOF) {
            Abandon(file, nullptr, nullptr, savedTags);
            return result;
        }
        result = AURAL_RESULT_FORMAT;
    }
    if (!codec) {
        Abandon(file, nullptr, nullptr, savedTags);
        return AURAL_RESULT_FORMAT;
    }
    CodecWaveFormat* formats = codec->mState.waveFormat;
    if (formats && (mode & AURAL_MODE_OPEN_USER)) {
        // A user sound has no file to measure, so its length in samples comes from the byte length
        // in the record.
        BytesToSamples(exInfo->length, &formats[0].lengthPcm, exInfo->numChannels, exInfo->format);
        formats[0].channels   = exInfo->numChannels;
        formats[0].frequency  = exInfo->defaultFrequency;
        formats[0].format     = exInfo->format;
        formats[0].blockAlign = 1;
    } else if (formats && (mode & AURAL_MODE_OPEN_RAW)) {
        formats[0].format    = exInfo->format;
        formats[0].channels  = exInfo->numChannels;
        formats[0].frequency = exInfo->defaultFrequency;
        BytesToSamples(file->mLength, &formats[0].lengthPcm, exInfo->numChannels, exInfo->format);
        // An open-ended file has no real byte count, so the marker is put back over the result of
        // the conversion.
        if (file->mLength == File::kOpenEnded)
            formats[0].lengthPcm = File::kOpenEnded;
    }
    // A count in the record overrides the codec's. It may be negative, which is refused below.
    int numSubSounds = exInfo && exInfo->numSubSounds ? exInfo->numSubSounds : codec->mState.numSubSounds;
    if (savedTags) {
        codec->takeTags(savedTags);
        // takeTags has moved the contents to the codec, so only the object is freed, without the
        // clear that Abandon does.
        gGlobal->memPool->free(savedTags, kSrc, __LINE__);
        savedTags = nullptr;
    }
    codec->updateFileTags();

    // The first sub-sound stands for the whole file in the channel check, and its format is the
    // starting point for a stream.
    CodecWaveFormat first;
    result = codec->getWaveFormat(0, &first);
    if (result == AURAL_RESULT_OK && first.channels > mMaxInputChannels)
        result = AURAL_RESULT_TOO_MANY_CHANNELS;
    // This tests the original request, so a codec that prefers streaming gets its way unless the
    // caller explicitly asked for a sample.
    if (result == AURAL_RESULT_OK && codec->mDescription.defaultAsStream && !(requested & AURAL_MODE_CREATE_SAMPLE))
        mode |= AURAL_MODE_CREATE_STREAM;
    if (result == AURAL_RESULT_OK && numSubSounds < 0)
        result = AURAL_RESULT_INVALID_PARAM;
    if (result != AURAL_RESULT_OK) {
        Abandon(file, codec, nullptr, nullptr);
        return result;
    }

    CodecWaveFormat w = first;
    ApplySpeakerMap(exInfo, &w);
    SoundI* made = nullptr;
    if (codec->mType == CODEC_TYPE_CONTAINER) {
        // The container keeps the file: it reads into memory of its own.
        made   = premade;
        // Has to happen while the lent block still exists, as the file goes on reading after the
        // creation ends.
        result = lent.block() ? file->keepOwnBuffer() : AURAL_RESULT_OK;
        if (result == AURAL_RESULT_OK)
            result = buildContainer(codec, mode, exInfo, numSubSounds, &made);
        if (result != AURAL_RESULT_OK) {
            // No sound is passed, because buildContainer fails only where makeHolder does, and
            // then no holder was made.
            Abandon(file, codec, nullptr, nullptr);
            return result;
        }
    } else if (mode & AURAL_MODE_CREATE_STREAM) {
        Stream* stream = premade && premade->isStream() ? (Stream*)premade : nullptr;
        // The stream comes back even on failure, so that the half-built object can be cleaned up
        // below.
        result         = buildStream(file, codec, mode, requested, exInfo, w, numSubSounds, lent.block(), &stream);
        if (result == AURAL_RESULT_OK && lent.block())
            result = file->keepOwnBuffer();  // a file that was not double-buffered
        if (result != AURAL_RESULT_OK) {
            // Cleared so that the codec, which may be released with the sound, leaves the file to
            // Abandon.
            codec->mFile = nullptr;
            // The caller already holds a pre-made stream, so it is emptied and kept. A stream made
            // here is released as a whole.
            if (stream && stream == premade) {
                ClearPremadeStream(stream);
                stream = nullptr;
            }
            Abandon(file, codec, stream, nullptr);
            return result;
        }
        made = stream;
    } else {
        made   = premade;
        result = buildSample(nameOrData, file, codec, mode, exInfo, numSubSounds, &made);
        // Unlike buildStream, buildSample cleans up after itself on failure, so a call to Abandon
        // here would release things twice.
        if (result != AURAL_RESULT_OK)
            return result;
    }
    // By now the file has a buffer of its own, so the lent block is no longer in use.
    lent.release();
    OsCriticalSection* lock = gGlobal->soundListLock;
    if (lock)
        OsCriticalSectionEnter(lock);
    // Inserting after the list head's prev puts the sound at the end, so the list keeps creation
    // order.
    made->mNode.addAfter(mSounds.prev);
    if (lock)
        OsCriticalSectionLeave(lock);
    // Comes before the ready state is set, so a caller that polls for ready finds the name in
    // place.
    nameFromTagsOrFile(made, codec, nameOrData, memory, unicode);
    made->mOpenState = AURAL_OPENSTATE_READY;
    made->mMemoryUsed += tracker.getUsed();
    *sound = made;
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::loadSample(const char* nameOrData, File* file, Codec* codec, unsigned int mode,
                                 AURAL_CREATESOUNDEXINFO* exInfo, int index, Sample* parent, Sample** made) {
    CodecWaveFormat w;
    AURAL_RESULT    result = codec->getWaveFormat(index, &w);
    if (result != AURAL_RESULT_OK)
        return result;
    ApplySpeakerMap(exInfo, &w);
    // Only these three formats can stay compressed in memory. Anything else is decoded to PCM and
    // loses the compressed bit.
    bool keepCompressed = w.format == AURAL_FORMAT_ADPCM_64_36 || w.format == AURAL_FORMAT_COMPRESSED_9 ||
                          w.format == AURAL_FORMAT_COMPRESSED_10;
    if (!keepCompressed)
        mode &= ~AURAL_MODE_CREATE_COMPRESSED_SAMPLE;
    bool compressed = (mode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE) != 0;
    // Using PCM in place depends on the codec's consent, and a codec without the callback counts
    // as a refusal. Compressed data skips the question.
    if ((mode & AURAL_MODE_OPEN_MEMORY_POINT) && !compressed) {
        result = codec->mDescription.canPoint ? codec->mDescription.canPoint(&codec->mState)
                                              : AURAL_RESULT_MEMORY_CANT_POINT;
        if (result != AURAL_RESULT_OK)
            return result;
    }
    w.mode |= mode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE;
    // These bits say how the data arrives, not what the finished sample is, so the sample does not
    // keep them.
    unsigned int sampleMode = mode & ~(AURAL_MODE_CREATE_STREAM | AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW |
                                       AURAL_MODE_OPEN_USER | AURAL_MODE_OPEN_ONLY);
    // The pre-made object is remembered so that a failure can tell it from one made here. *made is
    // null until the whole load has succeeded.
    Sample* premade = *made;
    Sample* sample  = premade;
    *made           = nullptr;
    result          = createSample(sampleMode, &w, &sample);
    if (result != AURAL_RESULT_OK)
        return result;
    sample->mType          = codec->mType;
    sample->mCodec         = codec;
    sample->mSubSoundIndex = index;
    sample->mParent        = parent;
    sample->mMinDistance   = mDistanceFactor;
    sample->mMaxDistance   = mDistanceFactor * 10000.0f;
    sample->mUserData      = exInfo ? exInfo->userData : nullptr;
    sample->mSystem        = this;
    // The parts of a split sample read through the same codec, so they need the link as well.
    for (int i = 0; i < sample->mNumParts; ++i) {
        sample->mParts[i]->mCodec         = codec;
        sample->mParts[i]->mSubSoundIndex = index;
    }
    // A background load may already have put the sound into the requested group, which must not be
    // overwritten.
    if (!sample->mSoundGroup)
        sample->setSoundGroup(mMasterSoundGroup);
    // Only a sound of its own takes the record's callbacks. For a sub-sound they sit on the
    // parent, where makeHolder put them.
    if (!parent) {
        if (exInfo) {
            sample->mPcmReadCallback   = exInfo->pcmReadCallback;
            sample->mPcmSetPosCallback = exInfo->pcmSetPosCallback;
        }
        sample->mCallbackSound = sample;
    }
    if (codec->mDescription.soundCreate)
        codec->mDescription.soundCreate(&codec->mState, index, sample);
    codec->reset();
    // Compressed data is read as raw bytes, so its position is counted in bytes, and decoded data
    // in samples.
    AURAL_RESULT seek = codec->setPosition(index, 0, compressed ? AURAL_TIMEUNIT_RAWBYTES : AURAL_TIMEUNIT_PCM);
    // The user's callback learns of the move to the start as well. A sub-sound reports through its
    // parent and passes its index.
    if (!parent && sample->mPcmSetPosCallback)
        sample->mPcmSetPosCallback((Sound*)sample, 0, 0, AURAL_TIMEUNIT_PCM);
    else if (parent && parent->mPcmSetPosCallback)
        parent->mPcmSetPosCallback((Sound*)parent, index, 0, AURAL_TIMEUNIT_PCM);
    // PCM samples, or bytes of compressed data.
    unsigned int length = sample->mLength;
    // The data offset is taken off only when something remains: 1000 bytes with an offset of 100
    // leave 900, while an offset of 1000 or more leaves the full 1000.
    if (compressed)
        length = w.lengthBytes > codec->mDataOffset ? w.lengthBytes - codec->mDataOffset : w.lengthBytes;
    // A sub-sound's data are where the seek put the codec; a sound of its
    // own starts at its data whatever the seek answered.
    if (parent && seek != AURAL_RESULT_OK) {
        result = seek;
    } else if (mode & AURAL_MODE_OPEN_MEMORY_POINT) {
        // In place: the data must lie within the caller's block.
        unsigned int at    = 0;
        uint64_t     bytes = length;
        result             = file->tell(&at);
        if (result == AURAL_RESULT_OK && !compressed)
            result = SamplesToBytes64(length, &bytes, sample->mChannels, sample->mFormat);
        // The sum is made in 64 bits so that it cannot wrap. In a block of 1000 bytes, data at 44
        // may take 956 bytes, and 957 is refused.
        if (result == AURAL_RESULT_OK && (uint64_t)at + bytes > file->mLength)
            result = AURAL_RESULT_FORMAT;
        if (result == AURAL_RESULT_OK)
            result = sample->setBufferData((void*)(nameOrData + file->mRegionStart + at));
    } else if (!(mode & AURAL_MODE_OPEN_ONLY)) {
        unsigned int read = 0;
        result            = sample->readIntoSample(0, length, &read);
        // Data shorter than announced is accepted. If 1000 samples were expected and 800 came, a
        // loop over the full length shrinks to 800, while a shorter loop set on purpose stays.
        if (result == AURAL_RESULT_FILE_EOF) {
            if (sample->mLoopLength == sample->mLength)
                sample->mLoopLength = read;
            result = AURAL_RESULT_OK;
        }
    }
    if (result != AURAL_RESULT_OK) {
        // The codec goes with the creation; a caller's object stays.
        sample->mCodec  = nullptr;
        // The links are cut before the release, so that the failed sub-sound takes neither the
        // shared codec nor its parent with it.
        sample->mParent = nullptr;
        for (int i = 0; i < sample->mNumParts; ++i)
            sample->mParts[i]->mCodec = nullptr;
        if (sample != premade)
            sample->release(true);
        return result;
    }
    *made = sample;
    return AURAL_RESULT_OK;
}

// A parent of sub-sounds, or a container: an empty sample object (the
// caller's pre-made one when given) with name buffer, the record's callbacks
// and user data, the codec, the default distances and the sub-sound array.
AURAL_RESULT SystemI::makeHolder(Codec* codec, unsigned int mode, AURAL_CREATESOUNDEXINFO* exInfo, int count,
                                 SoundI** made) {
    // All memory is obtained before the holder is touched, so a failure leaves a pre-made object
    // unchanged and only the two buffers have to be freed.
    SoundI*  premade  = *made;
    SoundI** subs     = nullptr;
    char*    name     = nullptr;
    // A pre-made object that already has a name buffer keeps it.
    bool     wantName = !(mode & AURAL_MODE_LOW_MEMORY) && !(premade && premade->mName);
    if (count > 0 && !(subs = NewSubSoundArray(count)))
        return AURAL_RESULT_MEMORY;
    if (wantName && !(name = (char*)gGlobal->memPool->calloc(256, kSrc, __LINE__))) {
        if (subs)
            gGlobal->memPool->free(subs, kSrc, __LINE__);
        return AURAL_RESULT_MEMORY;
    }
    SoundI* holder = premade ? premade : New<Sample>();
    if (!holder) {
        if (subs)
            gGlobal->memPool->free(subs, kSrc, __LINE__);
        if (name)
            gGlobal->memPool->free(name, kSrc, __LINE__);
        return AURAL_RESULT_MEMORY;
    }
    if (name)
        holder->mName = name;
    holder->mSystem       = this;
    holder->mMode         = mode & ~(AURAL_MODE_CREATE_STREAM | AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW |
                                     AURAL_MODE_OPEN_USER | AURAL_MODE_OPEN_ONLY);
    holder->mType         = codec->mType;
    holder->mCodec        = codec;
    holder->mMinDistance  = mDistanceFactor;
    holder->mMaxDistance  = mDistanceFactor * 10000.0f;
    // The slots are filled later by buildSample, and a container's are left as they are here.
    holder->mSubSound     = subs;
    holder->mNumSubSounds = count > 0 ? count : 0;
    if (exInfo) {
        holder->mPcmReadCallback   = exInfo->pcmReadCallback;
        holder->mPcmSetPosCallback = exInfo->pcmSetPosCallback;
        holder->mUserData          = exInfo->userData;
    }
    holder->mCallbackSound = holder;
    if (!holder->mSoundGroup)
        holder->setSoundGroup(mMasterSoundGroup);
    *made = holder;
    return AURAL_RESULT_OK;
}

// What a failed creation built into a caller's pre-made holder goes; the
// object stays for its owner to release.
static void ClearPremadeHolder(SoundI* holder) {
    // The codec is only unlinked, because Abandon releases it after this.
    holder->releaseSubSounds();
    holder->mCodec = nullptr;
}

AURAL_RESULT SystemI::buildContainer(Codec* codec, unsigned int mode, AURAL_CREATESOUNDEXINFO* exInfo, int count,
                                     SoundI** made) {
    AURAL_RESULT result = makeHolder(codec, mode, exInfo, count, made);
    // Lies outside the sub-sounds' own indexes, which run from 0 to count - 1.
    if (result == AURAL_RESULT_OK)
        (*made)->mSubSoundIndex = -1;
    return result;
}

AURAL_RESULT SystemI::buildSample(const char* nameOrData, File* file, Codec* codec, unsigned int mode,
                                  AURAL_CREATESOUNDEXINFO* exInfo, int numSubSounds, SoundI** made) {
    SoundI*      premade = *made;
    AURAL_RESULT result  = AURAL_RESULT_OK;
    SoundI*      sound   = premade;
    // Without sub-sounds the sound itself takes the data of index 0. Otherwise an empty parent is
    // made and each sub-sound becomes a full sample, all sharing one codec.
    if (numSubSounds == 0) {
        Sample* sample = (Sample*)premade;
        result         = loadSample(nameOrData, file, codec, mode, exInfo, 0, nullptr, &sample);
        sound          = sample;
    } else {
        result = makeHolder(codec, mode, exInfo, numSubSounds, &sound);
        for (int i = 0; result == AURAL_RESULT_OK && i < numSubSounds; ++i) {
            // A skipped index keeps its slot, so a slot number still equals the codec's index.
            // With three sub-sounds and a list of 0 and 2, slot 1 has no sample and the filled
            // count is 2.
            if (!Included(exInfo, i))
                continue;
            Sample* sub = nullptr;
            result      = loadSample(nameOrData, file, codec, mode, exInfo, i, (Sample*)sound, &sub);
            if (result != AURAL_RESULT_OK)
                break;
            // One decoded sub-sound is enough to take the compressed bit from the parent.
            if (!(sub->mMode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE))
                sound->mMode &= ~AURAL_MODE_CREATE_COMPRESSED_SAMPLE;
            sound->mSubSound[i] = sub;
            ++sound->mNumFilledSubSounds;
        }
        if (result != AURAL_RESULT_OK && sound && sound == premade) {
            ClearPremadeHolder(sound);
            sound = nullptr;
        }
    }
    if (result != AURAL_RESULT_OK) {
        // Abandon releases the file itself, so the codec must not hold it when it is released,
        // alone or with the sound.
        codec->mFile = nullptr;
        Abandon(file, codec, sound != premade ? sound : nullptr, nullptr);
        *made = nullptr;
        return result;
    }
    // The data is in memory by now, so the file can go, and both of the codec's pointers to it are
    // cleared. An open-only sound keeps its file because its data has yet to be read.
    if (!(mode & AURAL_MODE_OPEN_ONLY)) {
        FileRelease(file);
        codec->mFile       = nullptr;
        codec->mState.file = nullptr;
    }
    *made = sound;
    return AURAL_RESULT_OK;
}

void SystemI::nameFromTagsOrFile(SoundI* sample, Codec* codec, const char* nameOrData, bool memory, bool unicode) {
    // Needs a name buffer that is still empty, so a name the codec supplied through the wave
    // format is kept.
    if (sample->mName && !sample->mName[0]) {
        TagInfo tag;
        if (codec->mTags && (codec->mTags->getTag("TITLE", 0, &tag) == AURAL_RESULT_OK ||
                             codec->mTags->getTag("TT2", 0, &tag) == AURAL_RESULT_OK)) {
            // The buffer has 256 bytes, so a longer title is cut to 255 to leave room for the
            // terminator. The tag's data is not assumed to end in one.
            unsigned int n = tag.dataLength < 255 ? tag.dataLength : 255;
            memcpy(sample->mName, tag.data, n);
            sample->mName[n] = 0;
            codec->mTags->addTag(tag.tagType, tag.name, tag.data, tag.dataLength, tag.dataType, true);
        } else if (!memory && nameOrData) {
            if (unicode) {
                const uint16_t* wide = (const uint16_t*)nameOrData;
                int             from = 0;
                // Finds the character after the last separator of either kind, so "music\a/b.ogg"
                // gives "b.ogg". A name that ends in a separator gives an empty one.
                for (int i = 0; wide[i]; ++i)
                    if (wide[i] == '\\' || wide[i] == '/')
                        from = i + 1;
                // The narrow name takes at most 127 characters, and any above 0xFF become a
                // question mark.
                int i = 0;
                for (; i < 127 && wide[from + i]; ++i)
                    sample->mName[i] = wide[from + i] < 0x100 ? (char)wide[from + i] : '?';
                sample->mName[i] = 0;
            } else {
                const char* base = nameOrData;
                for (const char* p = nameOrData; *p; ++p)
                    if (*p == '\\' || *p == '/')
                        base = p + 1;
                StrCopyN(sample->mName, base, 255);
                sample->mName[255] = 0;
            }
        }
    }
}

AURAL_RESULT SystemI::buildStream(File* file, Codec* codec, unsigned int mode, unsigned int requested,
                                  AURAL_CREATESOUNDEXINFO* exInfo, CodecWaveFormat w, int numSubSounds,
                                  void* initialBuffer, Stream** made) {
    // *made brings in the pre-made stream, if any. Once a stream exists it is handed back straight
    // away, so every later failure can just return and leave the cleanup to createSoundInternal.
    Stream* stream = *made ? *made : New<Stream>();
    *made          = nullptr;
    if (!stream)
        return AURAL_RESULT_MEMORY;
    *made             = stream;
    // Copied data (not used in place) must outlive the caller's block.
    if ((mode & AURAL_MODE_OPEN_MEMORY) && !(mode & AURAL_MODE_OPEN_MEMORY_POINT)) {
        // The cast holds because createSoundInternal always picks a MemoryFile when a memory bit
        // is set.
        AURAL_RESULT copied = ((MemoryFile*)file)->keepOwnCopy();
        if (copied != AURAL_RESULT_OK)
            return copied;
    }
    stream->mSystem   = this;
    stream->mCodec    = codec;
    stream->mType     = codec->mType;
    stream->mUserData = exInfo ? exInfo->userData : nullptr;
    if (!(mode & AURAL_MODE_LOW_MEMORY)) {
        stream->mName = (char*)gGlobal->memPool->calloc(256, kSrc, __LINE__);
        if (!stream->mName)
            return AURAL_RESULT_MEMORY;
        StrCopyN(stream->mName, w.name, 255);
    }
    int initial = exInfo ? exInfo->initialSubSound : 0;
    if (numSubSounds > 0 && (initial < 0 || initial >= numSubSounds))
        return AURAL_RESULT_INVALID_PARAM;
    // The stream starts on the chosen sub-sound, so that one's format replaces the first. A
    // speaker map from the record was already applied to the old format and has to be carried
    // over.
    if (numSubSounds > 0 && initial > 0) {
        unsigned int mask = w.channelMask;
        AURAL_RESULT got  = codec->getWaveFormat(initial, &w);
        if (got != AURAL_RESULT_OK)
            return got;
        if (exInfo && exInfo->speakerMap)
            w.channelMask = mask;
    }
    // The ring holds the widest sub-sound.
    CodecWaveFormat widest = w;
    for (int i = 0; i < numSubSounds; ++i) {
        CodecWaveFormat f;
        if (codec->getWaveFormat(i, &f) == AURAL_RESULT_OK && f.channels > widest.channels) {
            widest.channels   = f.channels;
            widest.blockAlign = f.blockAlign;
        }
    }
    // The ring is sized by the rate: none above what a channel plays.
    if (w.channels < 1 || w.frequency <= 0 || w.frequency > kMaxFrequency)
        return AURAL_RESULT_FORMAT;

    unsigned int codecBlock = 0;
    BytesToSamples(widest.blockAlign, &codecBlock, widest.channels, w.format);
    // A size in the record is used as a number of samples; otherwise it comes from a time. 400 ms
    // at 44100 Hz give 17640 samples, with the product taken in 64 bits to avoid overflow.
    unsigned int decode = exInfo && exInfo->decodeBufferSize
                              ? exInfo->decodeBufferSize
                              : (unsigned int)((uint64_t)mStreamDecodeMs * (unsigned int)w.frequency / 1000u);
    unsigned int block = 0, ring = 0;
    // A codec block of 1152 samples and a decode length of 17640 give a ring of 15 blocks, 17280
    // samples.
    SystemStreamRing(codecBlock, decode, &block, &ring);
    if (block == 0 || ring == 0)
        return AURAL_RESULT_FORMAT;
    stream->mBlockSize  = block;
    stream->mRingLength = ring;

    // The ring is an ordinary sample that loops over its whole length for ever, whether or not the
    // sound itself loops.
    CodecWaveFormat ringFormat = w;
    ringFormat.channels        = widest.channels;
    ringFormat.lengthPcm       = ring;
    ringFormat.loopStart       = 0;
    ringFormat.loopEnd         = ring - 1;
    ringFormat.mode            = AURAL_MODE_LOOP_NORMAL;
    // Strips the bits that describe the source, since the ring holds decoded data in memory of its
    // own.
    unsigned int ringMode = (mode & ~(kLoopBits | AURAL_MODE_OPEN_MEMORY_POINT | AURAL_MODE_CREATE_COMPRESSED_SAMPLE |
                                      AURAL_MODE_CREATE_STREAM | AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW |
                                      AURAL_MODE_OPEN_USER | AURAL_MODE_OPEN_ONLY | AURAL_MODE_UNIQUE)) |
                            AURAL_MODE_LOOP_NORMAL;
    Sample*      ringSample = nullptr;
    AURAL_RESULT result     = createSample(ringMode, &ringFormat, &ringSample);
    if (result != AURAL_RESULT_OK)
        return result;
    // Stored at once, so that a later failure releases the ring along with the stream.
    stream->mRing          = ringSample;
    ringSample->mSystem    = this;
    ringSample->mCodec     = nullptr;

    // From here on the stream gets the length and format of the sound; only mRingLength and
    // mBlockSize describe the ring.
    stream->mLength           = w.lengthPcm;
    stream->mLengthBytes      = w.lengthBytes;
    stream->mDefaultFrequency = (float)w.frequency;
    stream->mFormat           = w.format;
    stream->mChannels         = w.channels;
    stream->mChannelMask      = w.channelMask;
    const unsigned int placement = AURAL_MODE_2D | AURAL_MODE_3D | AURAL_MODE_HARDWARE | AURAL_MODE_SOFTWARE;
    // The file or the caller can turn looping on, but a loop-off bit from either one wins. A
    // stream ends up with a normal loop or none.
    bool loops = ((w.mode | requested) & AURAL_MODE_LOOP_NORMAL) && !((w.mode | requested) & AURAL_MODE_LOOP_OFF);
    // The placement comes from the ring and not from the request, since createSample may have
    // moved it to software.
    stream->mMode = ((mode | AURAL_MODE_UNIQUE | AURAL_MODE_CREATE_STREAM) &
                     ~(kLoopBits | AURAL_MODE_CREATE_COMPRESSED_SAMPLE | placement)) |
                    (ringSample->mMode & placement) | (loops ? AURAL_MODE_LOOP_NORMAL : AURAL_MODE_LOOP_OFF);
    stream->mLoopStart   = w.loopStart < w.lengthPcm ? w.loopStart : 0;
    // An empty sound makes this wrap, which does no harm because the loop length is then set to 0.
    // For 1000 samples with a start of 200 and no end, the end is 999 and the length 800.
    unsigned int loopEnd = w.loopEnd && w.loopEnd < w.lengthPcm ? w.loopEnd : w.lengthPcm - 1;
    stream->mLoopLength  = w.lengthPcm ? loopEnd - stream->mLoopStart + 1 : 0;
    stream->mMinDistance = mDistanceFactor;
    stream->mMaxDistance = mDistanceFactor * 10000.0f;
    if (!stream->mSoundGroup)
        stream->setSoundGroup(mMasterSoundGroup);
    if (exInfo) {
        stream->mPcmReadCallback   = exInfo->pcmReadCallback;
        stream->mPcmSetPosCallback = exInfo->pcmSetPosCallback;
    }
    stream->mCallbackSound = stream;

    ChannelStream& channel = stream->mChannel;
    // The channel must use the same output the ring was created on.
    channel.init(-1, this, ringSample->mMode & AURAL_MODE_SOFTWARE ? (Output*)mSoftware : mOutput, nullptr);
    channel.mRealChannelCount = 0;
    // buildSubStream calls soundCreate once for each index, so the single call is made only for a
    // stream without sub-sounds.
    if (numSubSounds > 0) {
        result = buildSubStream(codec, mode, stream, numSubSounds, initial);
        if (result != AURAL_RESULT_OK)
            return result;
    } else if (codec->mDescription.soundCreate) {
        codec->mDescription.soundCreate(&codec->mState, 0, stream);
    }

    unsigned int position = 0;
    if (exInfo && exInfo->initialSeekUnit) {
        unsigned int unit = exInfo->initialSeekUnit;
        if (unit != AURAL_TIMEUNIT_MS && unit != AURAL_TIMEUNIT_PCM && unit != AURAL_TIMEUNIT_PCMBYTES)
            return AURAL_RESULT_INVALID_PARAM;
        position = exInfo->initialSeekPosition;
        // 500 ms at 48000 Hz become sample 24000.
        if (unit == AURAL_TIMEUNIT_MS)
            position = (unsigned int)((uint64_t)position * (unsigned int)w.frequency / 1000u);
        else if (unit == AURAL_TIMEUNIT_PCMBYTES)
            BytesToSamples(exInfo->initialSeekPosition, &position, w.channels, w.format);
        // Writes the converted position back into the record, which from then on holds samples and
        // no longer the unit it was given in.
        exInfo->initialSeekPosition = position;
        exInfo->initialSeekUnit     = AURAL_TIMEUNIT_PCM;
    }
    stream->mInitialPosition = position;
    result                   = stream->setPosition(position, AURAL_TIMEUNIT_PCM);
    // The flush follows the seek, so it starts from the initial position. An open-only stream
    // leaves it out.
    if (result == AURAL_RESULT_OK && !(mode & AURAL_MODE_OPEN_ONLY))
        result = stream->flush();
    if (result != AURAL_RESULT_OK)
        return result;

    unsigned int bytes = mStreamFileBufferSize;
    // With a unit of 8 the size is already in bytes. The other units are first turned into
    // samples.
    if (mStreamFileBufferUnit != 8) {
        unsigned int samples = bytes;
        if (mStreamFileBufferUnit == AURAL_TIMEUNIT_MS)
            samples = (unsigned int)((uint64_t)bytes * (unsigned int)w.frequency / 1000u);
        else if (mStreamFileBufferUnit == AURAL_TIMEUNIT_PCMBYTES)
            BytesToSamples(bytes, &samples, w.channels, w.format);
        // Scales by the file's average rate, which suits compressed data: 22050 of 1102500 samples
        // in a file of 1000000 bytes give 20000 bytes. Without known lengths the size of the
        // decoded data is used.
        if (file->mLength && w.lengthPcm && w.lengthPcm != 0xFFFFFFFFu)
            bytes = (unsigned int)((uint64_t)samples * file->mLength / w.lengthPcm);
        else
            SamplesToBytes(samples, &bytes, w.channels, w.format);
    }
    // Done last, after the seek and the first decoding have read through the initial buffer. A
    // user-created sound has no real file to buffer.
    if (!(mode & AURAL_MODE_OPEN_USER))
        result = file->startDoubleBuffering(bytes, initialBuffer);
    return result;
}

}  // namespace Aural

namespace Aural {

// The one sub-stream that stands for each of the codec's sub-sounds in turn,
// sharing the stream's ring; the stream plays them as a sentence unless an
// initial sub-sound was asked for (or memory is to be saved).
AURAL_RESULT SystemI::buildSubStream(Codec* codec, unsigned int mode, Stream* stream, int count, int initial) {
    // Stored on the stream at once. On failure the function just returns, and the caller's cleanup
    // of the stream takes the array with it.
    stream->mSubSound = NewSubSoundArray(count);
    if (!stream->mSubSound)
        return AURAL_RESULT_MEMORY;
    stream->mNumSubSounds  = count;
    stream->mSubSoundIndex = initial;
    Stream* sub            = New<Stream>();
    if (!sub)
        return AURAL_RESULT_MEMORY;
    sub->mSystem     = this;
    sub->mCodec      = codec;
    sub->mType       = codec->mType;
    sub->mParent     = stream;
    sub->mRing       = stream->mRing;
    // The ring is released with the stream, so the sub-stream must not release it as well.
    sub->mOwnsRing   = false;
    sub->mRingLength = stream->mRingLength;
    sub->mBlockSize  = stream->mBlockSize;
    // Copied from the stream's finished mode, so placement matches the ring. Looping is left to
    // the stream.
    sub->mMode       = (stream->mMode & ~kLoopBits) | AURAL_MODE_LOOP_OFF;
    sub->mOpenState  = AURAL_OPENSTATE_READY;
    if (!(mode & AURAL_MODE_LOW_MEMORY)) {
        sub->mName = (char*)gGlobal->memPool->calloc(256, kSrc, __LINE__);
        if (!sub->mName) {
            // The sub-stream is not in the array yet, so nothing else would release it.
            sub->release(true);
            return AURAL_RESULT_MEMORY;
        }
    }
    for (int i = 0; i < count; ++i) {
        // Every slot holds the same object. Its index is switched before soundCreate, so that the
        // codec sees the sub-stream set to the sub-sound being announced.
        stream->mSubSound[i] = sub;
        AURAL_RESULT result  = sub->setSubSoundIndex(i);
        if (result != AURAL_RESULT_OK)
            return result;
        if (codec->mDescription.soundCreate)
            codec->mDescription.soundCreate(&codec->mState, i, sub);
    }
    stream->mNumFilledSubSounds = count;
    // The loop left the sub-stream on the last index, so it is moved back to where playback
    // starts.
    AURAL_RESULT result         = sub->setSubSoundIndex(initial);
    // An initial index above 0 keeps the stream on that one sub-sound, so no sentence is set.
    if (result == AURAL_RESULT_OK && !(mode & AURAL_MODE_LOW_MEMORY) && initial == 0)
        result = stream->setSubSoundSentence(nullptr, 0);
    return result;
}

}  // namespace Aural
