// Raw codec: headerless PCM whose format, channels and rate the creation
// record gives.
#include "External/Src/Aural/src/aural_codec_builtin.h"

#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"

namespace Aural {

// Serves sounds whose format comes from the creation record, through two descriptions that share
// RawClose and the same use of the state. Both open callbacks allocate one CodecWaveFormat and
// store it as waveFormat and as pluginData. The raw codec takes its length from the file, reads
// PCM directly from it and seeks by the ratio of bytes to samples. The user codec also needs a
// file to open, but its read and seek report success without touching it.
static const char kSrc[] = "External/Src/Aural/src/aural_codec_raw";

static AURAL_RESULT RawOpen(CodecState* state, unsigned int mode, AURAL_CREATESOUNDEXINFO* exInfo) {
    if (!exInfo || !state->file)
        return AURAL_RESULT_FORMAT;
    state->fileSeek(state->file, 0);
    // In software mode a request for a compressed sample, or a format outside PCM8 to PCMFLOAT, is
    // declined. In other modes the format number is not range-checked here and goes on to
    // BytesToSamples.
    if ((mode & AURAL_MODE_SOFTWARE) &&
        ((mode & AURAL_MODE_CREATE_COMPRESSED_SAMPLE) || exInfo->format < AURAL_FORMAT_PCM8 ||
         exInfo->format > AURAL_FORMAT_PCMFLOAT))
        return AURAL_RESULT_FORMAT;
    if (exInfo->numChannels < 1)
        return AURAL_RESULT_FORMAT;
    CodecWaveFormat* format = (CodecWaveFormat*)gGlobal->memPool->calloc(sizeof(CodecWaveFormat), kSrc, __LINE__);
    if (!format)
        return AURAL_RESULT_MEMORY;
    format->lengthBytes = state->file->mLength;
    format->format      = exInfo->format;
    format->channels    = exInfo->numChannels;
    format->frequency   = exInfo->defaultFrequency;
    AURAL_RESULT result = BytesToSamples(format->lengthBytes, &format->lengthPcm, format->channels, format->format);
    // The block is freed here because it is not in the state yet, so RawClose could not find it.
    // AURAL_RESULT_INVALID_PARAM becomes AURAL_RESULT_FORMAT, which lets sound creation try the
    // next codec instead of ending.
    if (result != AURAL_RESULT_OK) {
        gGlobal->memPool->free(format, kSrc, __LINE__);
        return result == AURAL_RESULT_INVALID_PARAM ? AURAL_RESULT_FORMAT : result;
    }
    // The conversion above would have made an ordinary-looking count of the marker, such as
    // 1073741823 samples for 16-bit stereo, so the marker is carried over by hand.
    if (format->lengthBytes == 0xFFFFFFFFu)  // a net file whose end is not known yet
        format->lengthPcm = 0xFFFFFFFFu;
    format->blockAlign  = (unsigned int)format->channels * 2;
    state->waveFormat   = format;
    state->numSubSounds = 0;
    state->pluginData   = format;
    state->codec->mDataOffset = 0;
    return AURAL_RESULT_OK;
}

static AURAL_RESULT RawClose(CodecState* state) {
    // pluginData and waveFormat point at the same block, so it is freed once and both are cleared.
    // A second close then finds nothing to free.
    if (state->pluginData)
        gGlobal->memPool->free(state->pluginData, kSrc, __LINE__);
    state->pluginData = nullptr;
    state->waveFormat = nullptr;
    return AURAL_RESULT_OK;
}

static AURAL_RESULT RawRead(CodecState* state, void* buffer, unsigned int bytes, unsigned int* bytesRead) {
    const CodecWaveFormat* format = state->waveFormat;
    if (!format || !state->file)
        return AURAL_RESULT_INTERNAL;
    // 16-bit data is read in elements of 2 bytes, so an odd request is rounded down: 1001 bytes
    // ask for 500 elements and report at most 1000 bytes. bytesRead must not be null, which
    // Codec::read ensures by passing its own counter.
    if (format->format == AURAL_FORMAT_PCM16) {
        unsigned int elements = 0;
        AURAL_RESULT result   = state->file->read(buffer, 2, bytes / 2, &elements);
        *bytesRead            = elements * 2;
        return result;
    }
    return state->fileRead(state->file, buffer, bytes, bytesRead);
}

static AURAL_RESULT RawSetPosition(CodecState* state, int, unsigned int position, AURAL_TIMEUNIT unit) {
    const CodecWaveFormat* format = state->waveFormat;
    if (!format)
        return AURAL_RESULT_INTERNAL;
    // Codec::setPosition has already turned milliseconds and PCM bytes into samples, so only raw
    // bytes and samples arrive here. Raw bytes need no offset because the audio starts at file
    // position 0.
    if (unit == AURAL_TIMEUNIT_RAWBYTES)
        return state->fileSeek(state->file, position);
    // Scales samples to bytes by the two lengths: with 400000 bytes for 100000 samples, sample
    // 2500 lies at byte 10000. The product is formed in 64 bits because sample 50000 would already
    // give 20000000000, too much for 32. An empty sound seeks to 0 instead of dividing by zero.
    uint64_t bytes = format->lengthPcm ? (uint64_t)position * format->lengthBytes / format->lengthPcm : 0;
    if (format->blockAlign)
        bytes -= bytes % format->blockAlign;
    return state->fileSeek(state->file, (unsigned int)bytes);
}

// The file already holds plain PCM, so a sound may use its bytes in place; without this callback
// the answer would be AURAL_RESULT_MEMORY_CANT_POINT.
static AURAL_RESULT RawCanPoint(CodecState*) {
    return AURAL_RESULT_OK;
}

CodecDescription* CodecRaw_GetDescription() {
    static CodecDescription description;
    // There is one static record, and each call rebuilds it, list node included. A call made after
    // registration would wipe the links and anything else stored in it since.
    description              = CodecDescription();
    description.name         = "Aural Raw Codec";
    description.version      = 0x00010100;
    description.timeUnits    = AURAL_TIMEUNIT_PCM | AURAL_TIMEUNIT_RAWBYTES;
    description.open         = RawOpen;
    description.close        = RawClose;
    description.read         = RawRead;
    description.setPosition  = RawSetPosition;
    description.canPoint     = RawCanPoint;
    description.type         = CODEC_TYPE_RAW;
    description.instanceSize = sizeof(Codec);
    description.node.initNode();
    return &description;
}

}  // namespace Aural

namespace Aural {

// User reader codec: sounds of the open-user mode, whose data the caller
// writes afterwards. It describes the record's format and reads nothing.
static AURAL_RESULT UserOpen(CodecState* state, unsigned int, AURAL_CREATESOUNDEXINFO* exInfo) {
    // Cleared before the checks, so a declined open leaves no stale wave format behind.
    state->numSubSounds = 0;
    state->waveFormat   = nullptr;
    if (!state->file || !exInfo)
        return AURAL_RESULT_FORMAT;
    AURAL_RESULT result = state->fileSeek(state->file, 0);
    if (result != AURAL_RESULT_OK)
        return result;
    // Checked in every mode, whereas RawOpen checks the format range only for software sounds.
    if (exInfo->format < AURAL_FORMAT_PCM8 || exInfo->format > AURAL_FORMAT_PCMFLOAT || exInfo->numChannels < 1)
        return AURAL_RESULT_FORMAT;
    CodecWaveFormat* format = (CodecWaveFormat*)gGlobal->memPool->calloc(sizeof(CodecWaveFormat), kSrc, __LINE__);
    if (!format)
        return AURAL_RESULT_MEMORY;
    // The two lengths have different sources: the byte length is the file's size, the sample
    // length comes from the length in the creation record.
    result = state->file->getSize(&format->lengthBytes);
    if (result == AURAL_RESULT_OK)
        result = BytesToSamples(exInfo->length, &format->lengthPcm, exInfo->numChannels, exInfo->format);
    if (result != AURAL_RESULT_OK) {
        gGlobal->memPool->free(format, kSrc, __LINE__);
        return result;
    }
    format->format            = exInfo->format;
    format->channels          = exInfo->numChannels;
    format->frequency         = exInfo->defaultFrequency;
    format->blockAlign        = (unsigned int)exInfo->numChannels * 16 / 8;
    state->waveFormat         = format;
    state->pluginData         = format;
    state->codec->mDataOffset = 0;
    return AURAL_RESULT_OK;
}

// Claims the whole request while leaving the buffer as it was, so a caller must not take the
// contents for decoded data.
static AURAL_RESULT UserRead(CodecState*, void*, unsigned int bytes, unsigned int* bytesRead) {
    *bytesRead = bytes;
    return AURAL_RESULT_OK;
}

static AURAL_RESULT UserSetPosition(CodecState*, int, unsigned int, AURAL_TIMEUNIT) {
    return AURAL_RESULT_OK;
}

CodecDescription* CodecUser_GetDescription() {
    static CodecDescription description;
    description              = CodecDescription();
    description.name         = "Aural User Reader Codec";
    description.version      = 0x00010100;
    description.timeUnits    = AURAL_TIMEUNIT_PCM;
    description.open         = UserOpen;
    // RawClose fits because UserOpen stores its single block in the same two fields.
    description.close        = RawClose;
    description.read         = UserRead;
    description.setPosition  = UserSetPosition;
    description.type         = CODEC_TYPE_USER;
    description.instanceSize = sizeof(Codec);
    description.node.initNode();
    return &description;
}

}  // namespace Aural
