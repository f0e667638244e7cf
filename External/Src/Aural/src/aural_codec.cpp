// Codec base: block reads, lengths, positions with unit conversion, tags.
#include "External/Src/Aural/src/aural_codec.h"

#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"

namespace Aural {

// Drives a codec through the callback table in mDescription and adds block buffering, unit
// conversion and tag collection around it. read, getLength, setPosition and getPosition hand
// &mState to the matching callback; the callback reaches its file through mState and reports tags
// through tagCallback, which leads back to addTag. mBlockPosition links read, setPosition, reset
// and setBlockBuffer: 0 there means that the next buffered read has to decode a fresh block.
// release ends the object's life together with the owned file, the tags and the block buffer.
static const char kSrc[] = "External/Src/Aural/src/aural_codec";

// The destructor is called by hand because the memory goes back to the pool, not through delete.
// The free has to come last, after close and the destructor have finished with the object.
void FileRelease(File* file) {
    if (!file)
        return;
    file->close();
    file->~File();
    gGlobal->memPool->free(file, kSrc, __LINE__);
}

// mState and mDescription start zeroed, so a callback that a description does not supply stays
// null, which is what the methods below test for. mState.codec holds this object's address, so a
// plain copy of a Codec would still send its tags to the original.
Codec::Codec()
    : mState(), mType(0), mDescription(), mDataOffset(0), mSubSound(0), mBlockBuffer(nullptr), mBlockSize(0),
      mBlockPosition(0), mBlockValid(0), mMode(0), mModeRequested(0), mTags(nullptr), mFile(nullptr),
      mSystem(nullptr) {
    mState.fileRead    = fileRead;
    mState.fileSeek    = fileSeek;
    mState.tagCallback = tagCallback;
    mState.codec       = this;
    mDescription.node.initNode();
}

Codec::~Codec() {}

AURAL_RESULT Codec::fileRead(File* file, void* buffer, unsigned int bytes, unsigned int* bytesRead) {
    if (!file)
        return AURAL_RESULT_INVALID_PARAM;
    return file->read(buffer, 1, bytes, bytesRead);
}

AURAL_RESULT Codec::fileSeek(File* file, unsigned int position) {
    if (!file)
        return AURAL_RESULT_INVALID_PARAM;
    // Above 0x7FFFFFFF the cast to int would give a negative offset, so the seek is made with 0
    // and origin 2 instead. ReadID3v2 can pass such a position when it clamps the end of a tag.
    if (position > 0x7FFFFFFFu)
        return file->seek(0, 2);
    return file->seek((int)position, 0);
}

AURAL_RESULT Codec::tagCallback(CodecState* state, int tagType, const char* name, const void* data,
                                unsigned int dataLength, int dataType, int unique) {
    if (!state || !state->codec)
        return AURAL_RESULT_INVALID_PARAM;
    return state->codec->addTag(tagType, name, data, dataLength, dataType, unique != 0);
}

AURAL_RESULT Codec::defaultGetWaveFormat(CodecState* state, int index, CodecWaveFormat* waveFormat) {
    if (!state || !state->waveFormat)
        return AURAL_RESULT_INTERNAL;
    // With no sub-sounds only index 0 is valid and stands for the file itself; with 3 of them, 0
    // to 2 are. A null waveFormat turns the call into a mere check of the index.
    if (index < 0 || (index > 0 && state->numSubSounds == 0) ||
        (state->numSubSounds > 0 && index >= state->numSubSounds))
        return AURAL_RESULT_INVALID_PARAM;
    if (waveFormat)
        *waveFormat = state->waveFormat[index];
    return AURAL_RESULT_OK;
}

AURAL_RESULT Codec::getWaveFormat(int index, CodecWaveFormat* waveFormat) {
    if (!mDescription.getWaveFormat)
        return defaultGetWaveFormat(&mState, index, waveFormat);
    return mDescription.getWaveFormat(&mState, index, waveFormat);
}

AURAL_RESULT Codec::setBlockBuffer(unsigned int size) {
    if (mBlockBuffer)
        gGlobal->memPool->free(mBlockBuffer, kSrc, __LINE__);
    // Size 0 leaves no buffer, which switches read to its direct path. A failed allocation does
    // the same, and mBlockSize is kept at 0 to match. Both positions return to 0 so that nothing
    // of the old block is handed out.
    mBlockBuffer   = size ? (uint8_t*)gGlobal->memPool->calloc(size, kSrc, __LINE__) : nullptr;
    mBlockSize     = mBlockBuffer ? size : 0;
    mBlockPosition = mBlockValid = 0;
    return size && !mBlockBuffer ? AURAL_RESULT_MEMORY : AURAL_RESULT_OK;
}

AURAL_RESULT Codec::read(void* buffer, unsigned int bytes, unsigned int* bytesRead) {
    if (bytesRead)
        *bytesRead = 0;
    if (!mDescription.read)
        return AURAL_RESULT_UNSUPPORTED;
    // Without a block buffer the callback writes straight into the caller's memory. The clamp
    // keeps the reported count within the request even if the callback claims more.
    if (!mBlockBuffer) {
        unsigned int got    = 0;
        AURAL_RESULT result = mDescription.read(&mState, buffer, bytes, &got);
        if (got > bytes)
            got = bytes;
        if (result == AURAL_RESULT_OK)
            updateFileTags();
        if (bytesRead)
            *bytesRead = got;
        return result;
    }
    uint8_t*     out       = (uint8_t*)buffer;
    unsigned int done      = 0;
    bool         refilled  = false;
    AURAL_RESULT result    = AURAL_RESULT_OK;
    // Copies from the current block and decodes another each time mBlockPosition is 0. With
    // 4096-byte blocks and a request for 6000, the first block gives 4096 bytes and the position
    // wraps to 0; the second gives 1904 and the position stays there, so the next call starts with
    // the remaining 2192 bytes.
    while (done < bytes) {
        if (mBlockPosition == 0) {
            unsigned int got = 0;
            result           = mDescription.read(&mState, mBlockBuffer, mBlockSize, &got);
            if (result != AURAL_RESULT_OK)
                break;
            mBlockValid = got < mBlockSize ? got : mBlockSize;
            refilled    = true;
        }
        unsigned int available = mBlockValid > mBlockPosition ? mBlockValid - mBlockPosition : 0;
        unsigned int n         = bytes - done < available ? bytes - done : available;
        // A callback that succeeds with no data ends the loop here, and the caller gets a short
        // count with AURAL_RESULT_OK. Without this exit the loop would go on asking for blocks.
        if (n == 0)
            break;
        memcpy(out + done, mBlockBuffer + mBlockPosition, n);
        done += n;
        mBlockPosition += n;
        if (mBlockPosition >= mBlockValid)
            mBlockPosition = 0;
    }
    // Runs at most once per call, however many blocks were decoded, and not when leftover bytes
    // met the whole request.
    if (refilled)
        updateFileTags();
    if (bytesRead)
        *bytesRead = done;
    return result;
}

AURAL_RESULT Codec::getLength(unsigned int* length, AURAL_TIMEUNIT unit) {
    if (!length)
        return AURAL_RESULT_INVALID_PARAM;
    // The encoded length comes from the wave format, so this unit works even for a codec without a
    // getLength callback.
    if (unit == AURAL_TIMEUNIT_RAWBYTES) {
        CodecWaveFormat waveFormat;
        AURAL_RESULT    result = getWaveFormat(mSubSound, &waveFormat);
        if (result != AURAL_RESULT_OK)
            return result;
        *length = waveFormat.lengthBytes;
        return AURAL_RESULT_OK;
    }
    if (!mDescription.getLength) {
        *length = 0;
        return AURAL_RESULT_UNSUPPORTED;
    }
    return mDescription.getLength(&mState, length, unit);
}

AURAL_RESULT Codec::setPosition(int subSound, unsigned int position, AURAL_TIMEUNIT unit) {
    if (mState.numSubSounds > 0 && subSound >= mState.numSubSounds)
        return AURAL_RESULT_INVALID_PARAM;
    if (!mDescription.setPosition)
        return AURAL_RESULT_UNSUPPORTED;
    // The range check above lets negative numbers through, so they are resolved here. A file
    // without sub-sounds then uses 0 whatever was passed.
    if (subSound < 0)
        subSound = mSubSound;
    if (mState.numSubSounds == 0)
        subSound = 0;
    CodecWaveFormat waveFormat;
    AURAL_RESULT    result = getWaveFormat(subSound, &waveFormat);
    if (result != AURAL_RESULT_OK)
        return result;
    unsigned int units = mDescription.timeUnits;
    // Samples are the middle step of the conversions below: 500 ms at 44100 Hz give 22050. A value
    // already in samples passes through unchanged.
    auto toSamples = [&](unsigned int value, AURAL_TIMEUNIT from) -> unsigned int {
        unsigned int samples = value;
        if (from == AURAL_TIMEUNIT_PCMBYTES)
            BytesToSamples(value, &samples, waveFormat.channels, waveFormat.format);
        else if (from == AURAL_TIMEUNIT_MS)
            samples = (unsigned int)((double)value * waveFormat.frequency * 0.001);
        return samples;
    };
    // The target is the first unit the codec accepts, in the order PCM samples, PCM bytes,
    // milliseconds. For 16-bit stereo at 48000 Hz and a codec that takes only PCM bytes, 250 ms
    // become 12000 samples and then 48000 bytes. Raw bytes are not converted and pass only if
    // timeUnits has their bit.
    if (units & AURAL_TIMEUNIT_PCM) {
        if (unit == AURAL_TIMEUNIT_PCMBYTES || unit == AURAL_TIMEUNIT_MS) {
            position = toSamples(position, unit);
            unit     = AURAL_TIMEUNIT_PCM;
        }
    } else if (units & AURAL_TIMEUNIT_PCMBYTES) {
        if (unit == AURAL_TIMEUNIT_PCM || unit == AURAL_TIMEUNIT_MS) {
            unsigned int samples = toSamples(position, unit);
            SamplesToBytes(samples, &position, waveFormat.channels, waveFormat.format);
            unit = AURAL_TIMEUNIT_PCMBYTES;
        }
    } else if (units & AURAL_TIMEUNIT_MS) {
        if (unit == AURAL_TIMEUNIT_PCM || unit == AURAL_TIMEUNIT_PCMBYTES) {
            unsigned int samples = toSamples(position, unit);
            position = waveFormat.frequency > 0 ? (unsigned int)((double)samples / waveFormat.frequency * 1000.0)
                                                : 0;
            unit     = AURAL_TIMEUNIT_MS;
        }
    }
    if (!(units & unit))
        return AURAL_RESULT_FORMAT;
    // Drops the decoded block before the seek, so the next read decodes from the new place instead
    // of handing out what was left of the old one.
    mBlockPosition = 0;
    result         = mDescription.setPosition(&mState, subSound, position, unit);
    // Hitting the end of the file counts as a successful seek. mSubSound changes only on success,
    // so after a failure getLength still describes the previous sub-sound.
    if (result != AURAL_RESULT_OK && result != AURAL_RESULT_FILE_EOF)
        return result;
    mSubSound = subSound;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Codec::getPosition(unsigned int* position, AURAL_TIMEUNIT unit) {
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    if (unit == AURAL_TIMEUNIT_RAWBYTES) {
        unsigned int at     = 0;
        AURAL_RESULT result = mState.file ? mState.file->tell(&at) : AURAL_RESULT_INVALID_PARAM;
        if (result != AURAL_RESULT_OK) {
            *position = 0;
            return result;
        }
        *position = at - mDataOffset;
    }
    if (!mDescription.getPosition)
        return AURAL_RESULT_UNSUPPORTED;
    // Unlike setPosition, nothing is converted here: the caller has to ask in a unit the codec
    // lists.
    if (!(mDescription.timeUnits & unit))
        return AURAL_RESULT_FORMAT;
    return mDescription.getPosition(&mState, position, unit);
}

AURAL_RESULT Codec::addTag(int tagType, const char* name, const void* data, unsigned int dataLength, int dataType,
                           bool unique) {
    // The list is created by the first tag, so a codec without tags carries none.
    if (!mTags) {
        void* memory = gGlobal->memPool->calloc(sizeof(Metadata), kSrc, __LINE__);
        if (!memory)
            return AURAL_RESULT_MEMORY;
        mTags = new (memory) Metadata();
    }
    return mTags->addTag(tagType, name, data, dataLength, dataType, unique);
}

AURAL_RESULT Codec::takeTags(Metadata* tags) {
    if (!tags)
        return AURAL_RESULT_OK;
    // merge needs a target, so an empty list is created first when this codec has none yet.
    if (!mTags) {
        void* memory = gGlobal->memPool->calloc(sizeof(Metadata), kSrc, __LINE__);
        if (!memory)
            return AURAL_RESULT_MEMORY;
        mTags = new (memory) Metadata();
    }
    return mTags->merge(tags);
}

// A missing file, or one without tags, is a normal case and gives AURAL_RESULT_OK.
AURAL_RESULT Codec::updateFileTags() {
    Metadata* fileTags = nullptr;
    if (!mState.file || mState.file->getTags(&fileTags) != AURAL_RESULT_OK || !fileTags)
        return AURAL_RESULT_OK;
    return takeTags(fileTags);
}

AURAL_RESULT Codec::reset() {
    mBlockPosition = 0;
    if (mBlockBuffer)
        memset(mBlockBuffer, 0, mBlockSize);
    if (mDescription.reset)
        return mDescription.reset(&mState);
    return AURAL_RESULT_OK;
}

AURAL_RESULT Codec::release() {
    // The close callback runs first, while the file and the codec's own data that it may use still
    // exist.
    if (mDescription.close)
        mDescription.close(&mState);
    if (mFile) {
        FileRelease(mFile);
        mFile        = nullptr;
        mState.file  = nullptr;
    }
    if (mTags) {
        mTags->clear();
        gGlobal->memPool->free(mTags, kSrc, __LINE__);
        mTags = nullptr;
    }
    if (mBlockBuffer) {
        gGlobal->memPool->free(mBlockBuffer, kSrc, __LINE__);
        mBlockBuffer = nullptr;
    }
    this->~Codec();
    return Plugin::release();
}

}  // namespace Aural
