// WAV codec: RIFF WAVE files.
//
// Layout: "RIFF", size, "WAVE", then chunks of a 4-byte identifier and a
// 4-byte little-endian size, padded to even sizes: "fmt " (the format
// record), "data", "smpl" (loops), "cue " with "labl" names inside "LIST",
// "fact". Every count and size read from the file is checked against the
// chunk and the file before it is used; a compressed record's fields are
// checked against its block before the compression manager sees them.
#include <cstdlib>
#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_codec_builtin.h"
#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

static const char kSrc[] = "External/Src/Aural/src/aural_codec_wav";

// A longer "fmt " record is cut to this many bytes, and formatSize then holds the cut size, so the
// later field checks see only what was read.
static const unsigned int kMaxFormatBytes = 4096;
// Caps the cue array at one chunk's worth of 65536 points, which also keeps the byte count passed
// to calloc well inside 32 bits.
static const unsigned int kMaxCues        = 65536;
// ParseChunks calls itself for each "LIST", so this bounds the stack a file of nested lists can
// use. A list at the limit is stepped over like an unknown chunk.
static const int          kMaxListDepth   = 8;
static const unsigned int kMaxChannels    = 16;  // the most the mixer takes from one sound

static const unsigned int kTagMsAdpcm  = 2;
static const unsigned int kTagImaAdpcm = 0x11;
static const unsigned int kMsAdpcmCoefficients = 7;  // the predictors every block may name

static const uint8_t kPcmGuid[16]   = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
static const uint8_t kFloatGuid[16] = {3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

struct WavCue {
    unsigned int offset;
    unsigned int id;
    unsigned int order;  // in the chunk: points of one offset or identifier keep it
    char*        name;   // from a "labl" chunk, or null
};

// State of one open file. WavOpen allocates it zeroed, so pointers not yet set are null and
// FreeData can release it at whatever point opening fails. Once opening succeeds the codec's
// pluginData owns it until WavClose.
struct WavData {
    uint8_t*        format;  // the "fmt " record, zero-padded to 40 bytes at least
    unsigned int    formatSize;
    CodecWaveFormat waveFormat;
    // Format of the samples handed out: a copy of the record's start for plain PCM and float, or
    // the format OsAcmOpen fills in for a compressed record.
    uint8_t         decoded[40];
    // Null for data that is read as it stands. WavRead, WavSetPosition and WavCanPoint test it to
    // choose between the direct and the decoding path.
    OsAcmStream*    acm;
    // Compressed bytes taken from the file per read; sourceBlock has exactly this size, and seeks
    // are rounded down to a multiple of it.
    unsigned int    sourceBlockSize;
    uint8_t*        sourceBlock;
    unsigned int    decodedBlockSize;
    unsigned int    loopStart;
    unsigned int    loopEnd;
    WavCue*         cues;
    unsigned int    numCues;
    // File position of the first data byte. Together with dataLength it bounds reads, so that
    // chunks stored after the data are not played as sound.
    unsigned int    dataOffset;
    // Already limited to what the file holds, so it can be smaller than the size the chunk claims.
    unsigned int    dataLength;
    bool            haveData;
    int             tag;
    int             bits;
};

static unsigned int Le16(const uint8_t* p) {
    return (unsigned int)p[0] | (unsigned int)p[1] << 8;
}

// The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as a signed
// int, would not fit.
static unsigned int Le32(const uint8_t* p) {
    return (unsigned int)p[0] | (unsigned int)p[1] << 8 | (unsigned int)p[2] << 16 | (unsigned int)p[3] << 24;
}

// The byte count decides, not the result code: a read that delivers everything succeeds even if it
// also reports the end of the file, and a short read that reports OK becomes
// AURAL_RESULT_FILE_EOF.
static AURAL_RESULT ReadExact(CodecState* state, void* buffer, unsigned int bytes) {
    unsigned int got    = 0;
    AURAL_RESULT result = state->fileRead(state->file, buffer, bytes, &got);
    if (result == AURAL_RESULT_OK && got != bytes)
        result = AURAL_RESULT_FILE_EOF;
    return got == bytes ? AURAL_RESULT_OK : (result == AURAL_RESULT_OK ? AURAL_RESULT_FILE_EOF : result);
}

// Whether the fields of a compressed record fit each other and its block:
// the compression manager's codecs divide by the block and the samples per
// block and decode as many samples as the record says a block holds.
static bool CompressedRecordFits(const uint8_t* f, unsigned int size) {
    unsigned int tag      = Le16(f);
    unsigned int channels = Le16(f + 2);
    unsigned int rate     = Le32(f + 4);
    unsigned int align    = Le16(f + 12);
    unsigned int bits     = Le16(f + 14);
    // Records under 18 bytes have no extra-size field and count as having none. The sum check
    // below then compares 18 with 18, so a 16-byte record passes it.
    unsigned int extra    = size >= 18 ? Le16(f + 16) : 0;
    if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > (unsigned int)kMaxFrequency || align < 1 ||
        18u + extra > (size < 18 ? 18 : size))
        return false;
    if (tag == kTagImaAdpcm) {
        // A 4-byte header per channel (its first sample), then `bits` per sample.
        if (extra < 2 || (bits != 3 && bits != 4) || align < 4 * channels)
            return false;
        unsigned int perBlock = Le16(f + 18);
        // For a mono block of 256 bytes at 4 bits: (256 - 4) * 8 / 4 + 1 = 505 samples at most,
        // the 1 being the sample in the header. The align test above keeps the subtraction from
        // wrapping below zero.
        return perBlock >= 1 && perBlock <= (align - 4 * channels) * 8 / (bits * channels) + 1;
    }
    if (tag == kTagMsAdpcm) {
        // A 7-byte header per channel (its first two samples), then 4 bits per
        // sample; the record lists the predictor coefficients.
        if (extra < 4 || bits != 4 || align < 7 * channels)
            return false;
        unsigned int perBlock     = Le16(f + 18);
        unsigned int coefficients = Le16(f + 20);
        // Seven coefficient pairs need 4 + 4 * 7 = 32 extra bytes. A mono block of 256 bytes holds
        // at most (256 - 7) * 2 + 2 = 500 samples, the last 2 coming from the header.
        return coefficients >= kMsAdpcmCoefficients && 4 + 4 * coefficients <= extra && perBlock >= 1 &&
               perBlock <= (align - 7 * channels) * 2 / channels + 2;
    }
    // Other tags get only the general checks above; whether they can be decoded is left to
    // OsAcmOpen.
    return true;
}

// Releases the names before the array that points to them. Clearing the pointer and the count
// makes a second call harmless, which matters because WavSoundCreate frees the cues and FreeData
// calls this again on closing.
static void FreeCues(WavData* wav) {
    for (unsigned int i = 0; i < wav->numCues; ++i)
        if (wav->cues[i].name)
            gGlobal->memPool->free(wav->cues[i].name, kSrc, __LINE__);
    if (wav->cues)
        gGlobal->memPool->free(wav->cues, kSrc, __LINE__);
    wav->cues    = nullptr;
    wav->numCues = 0;
}

// Cues by a key, then in the chunk's order.
static int Compare(unsigned int x, unsigned int y, const WavCue* a, const WavCue* b) {
    if (x != y)
        return x < y ? -1 : 1;
    return a->order < b->order ? -1 : a->order > b->order ? 1 : 0;
}

static int ByIdentifier(const void* a, const void* b) {
    return Compare(((const WavCue*)a)->id, ((const WavCue*)b)->id, (const WavCue*)a, (const WavCue*)b);
}

static int ByOffset(const void* a, const void* b) {
    return Compare(((const WavCue*)a)->offset, ((const WavCue*)b)->offset, (const WavCue*)a, (const WavCue*)b);
}

// Names every cue point of the identifier (the cues sorted by identifier).
static void NameCues(WavData* wav, unsigned int id, const char* name, unsigned int length) {
    unsigned int low = 0, high = wav->numCues;
    while (low < high) {
        unsigned int middle = low + (high - low) / 2;
        if (wav->cues[middle].id < id)
            low = middle + 1;
        else
            high = middle;
    }
    for (unsigned int i = low; i < wav->numCues && wav->cues[i].id == id; ++i) {
        WavCue& cue = wav->cues[i];
        // A buffer from an earlier label is reused, so the last label for an identifier wins and
        // nothing leaks.
        if (!cue.name)
            cue.name = (char*)gGlobal->memPool->alloc(256, kSrc, __LINE__);
        if (!cue.name)
            return;
        memcpy(cue.name, name, length);
        cue.name[length] = 0;
    }
}

// Accepts a partly filled record: each member is tested before it is released, and the record
// itself goes last because the others are reached through it.
static void FreeData(WavData* wav) {
    if (!wav)
        return;
    if (wav->format)
        gGlobal->memPool->free(wav->format, kSrc, __LINE__);
    if (wav->sourceBlock)
        gGlobal->memPool->free(wav->sourceBlock, kSrc, __LINE__);
    FreeCues(wav);
    if (wav->acm)
        OsAcmClose(wav->acm);
    gGlobal->memPool->free(wav, kSrc, __LINE__);
}

// Compares exactly four bytes, so shorter names must be written with their trailing space, as in
// "fmt " and "cue ".
static bool Is(const uint8_t* id, const char* name) {
    return memcmp(id, name, 4) == 0;
}

// Walks the chunks from `start` (just after a RIFF or LIST type) over `end`
// bytes of the parent, the type counted.
static void ParseChunks(CodecState* state, WavData* wav, uint64_t start, uint64_t end, int depth) {
    File*    file     = state->file;
    uint64_t fileSize = file->mLength;
    uint64_t position = start;
    // The parent's size includes its 4-byte type, which the caller has already read. After a
    // 16-byte "fmt " chunk at position 12, the step is 24, giving position 36 and consumed 28.
    uint64_t consumed = 4;
    while (consumed < end && position + 8 <= fileSize) {
        // Seeking at each chunk makes the walk independent of how much of the previous body was
        // read, or where a nested list left the file.
        if (state->fileSeek(file, (unsigned int)position) != AURAL_RESULT_OK)
            return;
        uint8_t header[8];
        if (ReadExact(state, header, 8) != AURAL_RESULT_OK)
            return;
        uint64_t size      = Le32(header + 4);
        uint64_t body      = position + 8;
        uint64_t available = fileSize > body ? fileSize - body : 0;
        // The part of the body that is really present. Reads and allocations go by this, while the
        // step to the next chunk uses the stated size.
        uint64_t inFile    = size < available ? size : available;
        if (Is(header, "fmt ")) {
            unsigned int n    = inFile < kMaxFormatBytes ? (unsigned int)inFile : kMaxFormatBytes;
            // At least 40 zeroed bytes let WavOpen read or copy the fields up to offset 40 without
            // testing the record's length; absent fields read as 0.
            unsigned int room = n > 40 ? n : 40;
            uint8_t*     record = (uint8_t*)gGlobal->memPool->calloc(room, kSrc, __LINE__);
            if (!record)
                return;
            if (ReadExact(state, record, n) != AURAL_RESULT_OK) {
                gGlobal->memPool->free(record, kSrc, __LINE__);
                return;
            }
            // A later "fmt " chunk replaces an earlier one, but only after it has been read whole,
            // so a failed read leaves the old record in place.
            if (wav->format)
                gGlobal->memPool->free(wav->format, kSrc, __LINE__);
            wav->format     = record;
            wav->formatSize = n;
        } else if (Is(header, "cue ") && inFile >= 4) {
            uint8_t count[4];
            if (ReadExact(state, count, 4) != AURAL_RESULT_OK)
                return;
            uint64_t n     = Le32(count);
            // After the 4-byte count each point takes 24 bytes. A body of 52 bytes has room for
            // (52 - 4) / 24 = 2 points, whatever count it claims.
            uint64_t fits  = (inFile - 4) / 24;
            if (n > fits)
                n = fits;
            if (n > kMaxCues)
                n = kMaxCues;
            if (n > 0) {
                // The array must start zeroed: NameCues and FreeCues take a non-null name for an
                // allocated buffer.
                WavCue* cues = (WavCue*)gGlobal->memPool->calloc((unsigned int)(n * sizeof(WavCue)), kSrc, __LINE__);
                if (!cues)
                    return;
                unsigned int kept = 0;
                for (; kept < n; ++kept) {
                    uint8_t point[24];
                    // A failed read ends the loop but keeps the points read so far, and kept
                    // becomes the count.
                    if (ReadExact(state, point, 24) != AURAL_RESULT_OK)
                        break;
                    cues[kept].id     = Le32(point);
                    cues[kept].offset = Le32(point + 20);
                    cues[kept].order  = kept;
                }
                // The new array replaces the cues of an earlier chunk, names included. It has to
                // be sorted by identifier before any label is handled, since NameCues searches it
                // by halves.
                FreeCues(wav);
                qsort(cues, kept, sizeof(WavCue), ByIdentifier);
                wav->cues    = cues;
                wav->numCues = kept;
            }
        } else if (Is(header, "LIST") && inFile >= 4 && depth < kMaxListDepth) {
            uint8_t type[4];
            if (ReadExact(state, type, 4) != AURAL_RESULT_OK)
                return;
            // The nested walk starts after the list type and gets the list's stated size; the file
            // length still stops it if that size is too large.
            ParseChunks(state, wav, body + 4, size, depth + 1);
        } else if (Is(header, "labl") && wav->numCues > 0 && inFile >= 4) {
            uint8_t id[4];
            if (ReadExact(state, id, 4) != AURAL_RESULT_OK)
                return;
            char         name[256] = {};
            // Leaves room for the terminator in the 256-byte buffers here and in NameCues; a
            // longer label is cut to 255 bytes.
            unsigned int length    = inFile - 4 < 255 ? (unsigned int)(inFile - 4) : 255;
            if (ReadExact(state, name, length) != AURAL_RESULT_OK)
                return;
            NameCues(wav, Le32(id), name, length);
        } else if (Is(header, "smpl") && inFile >= 60) {
            uint8_t sampler[60];
            // The number of loops is at offset 28 and the first loop record begins at 36, with its
            // start and end 8 and 12 bytes in. That is why 60 bytes, 36 plus one 24-byte record,
            // are required. Only the first loop is used.
            if (ReadExact(state, sampler, 60) == AURAL_RESULT_OK && Le32(sampler + 28) != 0) {
                wav->loopStart = Le32(sampler + 44);
                wav->loopEnd   = Le32(sampler + 48);
            }
        } else if (Is(header, "data") && !wav->haveData) {
            wav->haveData   = true;
            wav->dataOffset = (unsigned int)body;
            wav->dataLength = (unsigned int)inFile;
            // Without seeking there is no way back from later chunks, so the walk stops with the
            // file standing on the first data byte, where WavOpen's last seek wants it. Cues and
            // loops stored after the data are then not read.
            if (!(file->mFlags & FILE_FLAG_SEEKABLE))
                return;
        }
        // An odd-sized body is followed by one pad byte: size 5 gives a step of 5 + 8 + 1 = 14.
        // The step is at least 8, so the walk moves forward even on empty chunks.
        uint64_t step = size + 8 + (size & 1);
        position += step;
        consumed += step;
    }
}

// Parses the file, turns the record into a wave format, opens the compression manager if the tag
// needs it, and publishes the state only when all of that worked. Each failure after the
// allocation frees the state first, leaving pluginData unset.
static AURAL_RESULT WavOpen(CodecState* state, unsigned int, AURAL_CREATESOUNDEXINFO*) {
    if (!state->file)
        return AURAL_RESULT_FORMAT;
    state->fileSeek(state->file, 0);
    uint8_t riff[12];
    // The type is read separately, so a file of another kind is refused after its first 8 bytes.
    if (ReadExact(state, riff, 8) != AURAL_RESULT_OK || !Is(riff, "RIFF"))
        return AURAL_RESULT_FORMAT;
    if (ReadExact(state, riff + 8, 4) != AURAL_RESULT_OK || !Is(riff + 8, "WAVE"))
        return AURAL_RESULT_FORMAT;
    WavData* wav = (WavData*)gGlobal->memPool->calloc(sizeof(WavData), kSrc, __LINE__);
    if (!wav)
        return AURAL_RESULT_MEMORY;
    ParseChunks(state, wav, 12, Le32(riff + 4), 0);
    if (!wav->format || !wav->haveData) {
        FreeData(wav);
        state->codec->mDataOffset = 0;
        return AURAL_RESULT_FORMAT;
    }
    const uint8_t* f        = wav->format;
    int            tag      = (int)Le16(f);
    int            channels = (int)Le16(f + 2);
    int            bits     = (int)Le16(f + 14);
    CodecWaveFormat& w      = wav->waveFormat;
    w.channels              = channels;
    w.frequency             = (int)Le32(f + 4);
    w.blockAlign            = Le16(f + 12);
    w.lengthBytes           = wav->dataLength;
    wav->tag                = tag;
    wav->bits               = bits;
    AURAL_RESULT result     = AURAL_RESULT_OK;
    // A record without channels or with a sample size of 0 describes no data;
    // one faster than any channel plays would only ask for a huge stream ring.
    if (channels == 0 || (bits == 0 && (tag == 1 || tag == 3 || tag == 0xFFFE)) ||
        Le32(f + 4) > (unsigned int)kMaxFrequency)
        result = AURAL_RESULT_FORMAT;
    // Other sample sizes give AURAL_FORMAT_NONE, which the check after the tag branches turns into
    // AURAL_RESULT_FORMAT.
    auto pcmFormat = [&](int b) {
        return b == 8 ? AURAL_FORMAT_PCM8 : b == 16 ? AURAL_FORMAT_PCM16 : b == 24 ? AURAL_FORMAT_PCM24
             : b == 32 ? AURAL_FORMAT_PCM32 : AURAL_FORMAT_NONE;
    };
    if (result == AURAL_RESULT_OK) {
        if (tag == 1) {
            memcpy(wav->decoded, f, 18);
            w.format = pcmFormat(bits);
        } else if (tag == 3) {
            memcpy(wav->decoded, f, 18);
            w.format = bits == 32 ? AURAL_FORMAT_PCMFLOAT : AURAL_FORMAT_NONE;
        } else if (tag == 0xFFFE) {
            // The extensible record keeps its channel mask at offset 20 and the real format
            // identifier at 24 to 39; the zero padding makes the full 40 bytes readable even if
            // the record was shorter.
            memcpy(wav->decoded, f, 40);
            w.channelMask = Le32(f + 20);
            if (memcmp(f + 24, kPcmGuid, 16) == 0)
                w.format = pcmFormat(bits);
            else if (memcmp(f + 24, kFloatGuid, 16) == 0)
                w.format = bits == 32 ? AURAL_FORMAT_PCMFLOAT : AURAL_FORMAT_NONE;
        } else if (tag == 80 || tag == 85) {
            // These tags are refused by the format check below without ever reaching the
            // compression manager.
            w.format = AURAL_FORMAT_NONE;
        } else {
            // A record shorter than 18 bytes is passed as 18; the padding supplies an extra size
            // of 0.
            result = CompressedRecordFits(f, wav->formatSize)
                         ? OsAcmOpen(f, wav->formatSize < 18 ? 18 : wav->formatSize, wav->decoded, &wav->acm)
                         : AURAL_RESULT_FORMAT;
            if (result == AURAL_RESULT_OK) {
                w.format               = AURAL_FORMAT_PCM16;
                unsigned int pcmBytes  = 0;
                int          pcmChannels = (int)Le16(wav->decoded + 2);
                if (pcmChannels == 0 || OsAcmSize(wav->acm, wav->dataLength, &pcmBytes) != AURAL_RESULT_OK)
                    result = AURAL_RESULT_FORMAT;
                else
                    w.lengthPcm = pcmBytes / 2 / (unsigned int)pcmChannels;
                w.channels   = pcmChannels > 0 ? pcmChannels : channels;
                w.frequency  = (int)Le32(wav->decoded + 4);
                w.blockAlign = Le16(wav->decoded + 12);
                if (result == AURAL_RESULT_OK) {
                    // A block of 1 byte is too small to be a useful read, so 1024 bytes are fed at
                    // a time instead.
                    wav->sourceBlockSize = Le16(f + 12) < 2 ? 1024 : Le16(f + 12);
                    if (OsAcmSize(wav->acm, wav->sourceBlockSize, &wav->decodedBlockSize) != AURAL_RESULT_OK ||
                        wav->decodedBlockSize == 0)
                        result = AURAL_RESULT_MEMORY;
                }
                if (result == AURAL_RESULT_OK) {
                    wav->sourceBlock = (uint8_t*)gGlobal->memPool->calloc(wav->sourceBlockSize, kSrc, __LINE__);
                    // The codec's block buffer must hold one whole decoded source block, since
                    // WavRead converts exactly one block per call.
                    result           = wav->sourceBlock ? state->codec->setBlockBuffer(wav->decodedBlockSize)
                                                        : AURAL_RESULT_MEMORY;
                }
            } else {
                result = AURAL_RESULT_FORMAT;
            }
        }
        if (result == AURAL_RESULT_OK && w.format == AURAL_FORMAT_NONE)
            result = AURAL_RESULT_FORMAT;
    }
    if (result != AURAL_RESULT_OK) {
        state->codec->setBlockBuffer(0);
        FreeData(wav);
        return result;
    }
    // Neither divisor can be 0 here, as the record check above rejected such records. The product
    // is formed in 64 bits because data of 512 MB or more times 8 does not fit in 32.
    if (!wav->acm)
        w.lengthPcm = (unsigned int)((uint64_t)wav->dataLength * 8 / (unsigned int)bits / (unsigned int)channels);
    w.loopStart = wav->loopStart;
    w.loopEnd   = wav->loopEnd;
    // With no "smpl" loop both ends are 0 and the mode is left alone.
    if (w.loopStart < w.loopEnd)
        w.mode = AURAL_MODE_LOOP_NORMAL;
    state->pluginData         = wav;
    // Points into the WavData record, so WavClose must clear it along with pluginData.
    state->waveFormat         = &wav->waveFormat;
    state->numSubSounds       = 0;
    state->codec->mDataOffset = wav->dataOffset;
    state->fileSeek(state->file, wav->dataOffset);
    return AURAL_RESULT_OK;
}

static AURAL_RESULT WavClose(CodecState* state) {
    FreeData((WavData*)state->pluginData);
    state->pluginData = nullptr;
    state->waveFormat = nullptr;
    return AURAL_RESULT_OK;
}

// Compressed data goes through sourceBlock, one block per call; other data is read straight into
// the caller's buffer. The position comes from the file itself, so a seek needs no other state
// updated.
static AURAL_RESULT WavRead(CodecState* state, void* buffer, unsigned int bytes, unsigned int* bytesRead) {
    WavData* wav = (WavData*)state->pluginData;
    *bytesRead   = 0;
    if (!wav)
        return AURAL_RESULT_INTERNAL;
    unsigned int position = 0;
    state->file->tell(&position);
    uint64_t end = (uint64_t)wav->dataOffset + wav->dataLength;
    if (position >= end)
        return AURAL_RESULT_FILE_EOF;
    if (wav->acm) {
        unsigned int want = wav->sourceBlockSize;
        // The last block may be shorter than the rest, and must not take in bytes of the chunk
        // that follows.
        if (position + (uint64_t)want > end)
            want = (unsigned int)(end - position);
        unsigned int got    = 0;
        AURAL_RESULT result = state->fileRead(state->file, wav->sourceBlock, want, &got);
        // The end of the file is not a failure while some bytes arrived; they are still decoded,
        // and the next call reports the end.
        if (result != AURAL_RESULT_OK && result != AURAL_RESULT_FILE_EOF)
            return result;
        if (got == 0)
            return AURAL_RESULT_FILE_EOF;
        return OsAcmConvert(wav->acm, wav->sourceBlock, got, buffer, bytes, bytesRead);
    }
    bool cut = false;
    if (position + (uint64_t)bytes > end) {
        // A request that crosses the end is shortened, and the end is reported together with the
        // bytes that were read. If 100 bytes are left and 400 are asked for, the caller gets 100
        // and AURAL_RESULT_FILE_EOF.
        bytes = (unsigned int)(end - position);
        cut   = true;
    }
    AURAL_RESULT result = AURAL_RESULT_OK;
    // Read as 2-byte elements, so the count returned is a whole number of samples.
    if (wav->waveFormat.format == AURAL_FORMAT_PCM16) {
        unsigned int elements = 0;
        result                = state->file->read(buffer, 2, bytes / 2, &elements);
        *bytesRead            = elements * 2;
    } else {
        result = state->fileRead(state->file, buffer, bytes, bytesRead);
        // WAVE stores 8-bit samples unsigned, while the converter takes them as signed: 128
        // becomes 0, 0 becomes -128 and 255 becomes 127.
        if (wav->waveFormat.format == AURAL_FORMAT_PCM8) {
            uint8_t* p = (uint8_t*)buffer;
            for (unsigned int i = 0; i < *bytesRead; ++i)
                p[i] = (uint8_t)(p[i] - 128);
        }
    }
    if (result == AURAL_RESULT_OK && cut)
        result = AURAL_RESULT_FILE_EOF;
    return result;
}

// Seeks to the block boundary at or before the wanted sample, then decodes and drops what lies
// between. For 25600 data bytes in blocks of 256 and a length of 50500, position 1000 gives byte
// 506, rounded down to 256; that is sample 505, so 495 samples remain to be dropped.
static AURAL_RESULT WavSetPosition(CodecState* state, int, unsigned int position, AURAL_TIMEUNIT unit) {
    WavData* wav = (WavData*)state->pluginData;
    if (!wav)
        return AURAL_RESULT_INTERNAL;
    if (unit == AURAL_TIMEUNIT_RAWBYTES)
        return state->fileSeek(state->file, wav->dataOffset + position);
    const CodecWaveFormat& w = wav->waveFormat;
    // Also guards the divisions below by lengthPcm and dataLength.
    if (position == 0 || w.lengthPcm == 0 || wav->dataLength == 0)
        return state->fileSeek(state->file, wav->dataOffset);
    uint64_t byte = (uint64_t)position * wav->dataLength / w.lengthPcm;
    // Compressed data can only be entered at the start of a source block; PCM must start on a
    // whole sample frame, or channels and bytes would be mixed up.
    unsigned int align = wav->acm ? wav->sourceBlockSize : w.blockAlign;
    if (align)
        byte -= byte % align;
    uint64_t     reached = byte * w.lengthPcm / wav->dataLength;
    AURAL_RESULT result  = state->fileSeek(state->file, (unsigned int)(wav->dataOffset + byte));
    if (result != AURAL_RESULT_OK || reached >= position)
        return result;
    // Two bytes for each channel's sample, as the compression manager delivers 16-bit output: the
    // 495 mono samples of the example are 990 bytes.
    uint64_t discard = (position - reached) * 2 * (uint64_t)(w.channels > 0 ? w.channels : 1);
    uint8_t  scratch[1000];
    while (discard > 0) {
        unsigned int n   = discard < sizeof(scratch) ? (unsigned int)discard : sizeof(scratch);
        unsigned int got = 0;
        // Reads through the codec rather than calling WavRead, so the codec's own position in its
        // block buffer advances with the dropped samples.
        result           = state->codec->read(scratch, n, &got);
        if (result != AURAL_RESULT_OK || got == 0)
            break;
        discard -= got;
    }
    // Running into the end while dropping samples still counts as a successful seek; the next read
    // reports the end.
    return result == AURAL_RESULT_FILE_EOF ? AURAL_RESULT_OK : result;
}

// The cues in the order of their offsets, so that each sync point joins the
// end of the sound's list; then one pass numbers them.
static AURAL_RESULT WavSoundCreate(CodecState* state, int subSound, SoundI* sound) {
    WavData* wav = (WavData*)state->pluginData;
    if (!wav || !sound)
        return AURAL_RESULT_OK;
    // Parsing is over by now, so the identifier order that NameCues needed can be given up.
    qsort(wav->cues, wav->numCues, sizeof(WavCue), ByOffset);
    for (unsigned int i = 0; i < wav->numCues; ++i)
        sound->addSyncPoint(wav->cues[i].offset, AURAL_TIMEUNIT_PCM, wav->cues[i].name, nullptr, subSound, false);
    if (wav->numCues)
        sound->numberSyncPoints();
    FreeCues(wav);
    return AURAL_RESULT_OK;
}

// A sound may play straight from the file's bytes only if they are already the output samples.
// That rules out compressed data, and 8-bit data because WavRead changes its sign convention.
static AURAL_RESULT WavCanPoint(CodecState* state) {
    WavData* wav = (WavData*)state->pluginData;
    if (!wav || wav->acm)
        return AURAL_RESULT_MEMORY_CANT_POINT;
    int f = wav->waveFormat.format;
    return f == AURAL_FORMAT_PCM16 || f == AURAL_FORMAT_PCM24 || f == AURAL_FORMAT_PCM32 || f == AURAL_FORMAT_PCMFLOAT
               ? AURAL_RESULT_OK
               : AURAL_RESULT_MEMORY_CANT_POINT;
}

// Callers share one static object that every call resets and fills again, node included, so a call
// also undoes any link the node had.
CodecDescription* CodecWav_GetDescription() {
    static CodecDescription description;
    description              = CodecDescription();
    description.name         = "Aural Wav Codec";
    description.version      = 0x00010100;
    description.timeUnits    = AURAL_TIMEUNIT_PCM | AURAL_TIMEUNIT_RAWBYTES;
    description.open         = WavOpen;
    description.close        = WavClose;
    description.read         = WavRead;
    description.setPosition  = WavSetPosition;
    description.soundCreate  = WavSoundCreate;
    description.canPoint     = WavCanPoint;
    description.type         = CODEC_TYPE_WAV;
    description.instanceSize = sizeof(Codec);
    description.node.initNode();
    return &description;
}

}  // namespace Aural
