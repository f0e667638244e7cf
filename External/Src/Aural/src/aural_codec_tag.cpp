// Tag reader codec: ID3v1 tags (128 bytes, "TAG" + title 30, artist 30,
// album 30, year 4, comment 30, genre 1) at the end or the start, ID3v2 tags
// ("ID3", version 2, flags 1, synchsafe size 4, then frames) at the start or,
// with a "3DI" footer, at the end. The leading tags are hidden from the
// codecs after it by moving the file's region past them; the reader itself
// always declines the file.
#include <cstring>

#include "External/Src/Aural/src/aural_codec_builtin.h"
#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_metadata.h"
#include "External/Src/Aural/src/aural_string.h"

namespace Aural {

// Collects ID3 tags from both ends of a file and hands them to the codec through tagCallback.
// TagOpen starts Scan, which first walks backwards from the end, then forwards from the start,
// calling ReadID3v1 or ReadID3v2 for what it recognises. The file position is the shared state:
// both readers expect it just behind the 3-byte identifier, and where Scan leaves it tells TagOpen
// how much to hide. Tags at the end are reported but stay inside the region.
static const char kSrc[] = "External/Src/Aural/src/aural_codec_tag";

// Succeeds only with the full count. An end-of-file result that comes with all the bytes is
// accepted, since a tag may end exactly where the file does.
static AURAL_RESULT Read(CodecState* state, void* buffer, unsigned int bytes) {
    unsigned int got    = 0;
    AURAL_RESULT result = state->fileRead(state->file, buffer, bytes, &got);
    if (got != bytes)
        return AURAL_RESULT_FILE_BAD;
    return result == AURAL_RESULT_FILE_EOF ? AURAL_RESULT_OK : result;
}

static unsigned int Tell(CodecState* state) {
    unsigned int position = 0;
    state->file->tell(&position);
    return position;
}

// Digits come out lowest first and are then reversed: 137 is stored as 7, 3, 1 and written as
// "137". The do loop makes 0 give "0", and the 10 digits of the largest 32-bit value fit with
// their terminator in 12 chars.
static void Decimal(char* out, unsigned int value) {
    char digits[12];
    int  n = 0;
    do
        digits[n++] = (char)('0' + value % 10);
    while ((value /= 10) > 0);
    int k = 0;
    while (n > 0)
        out[k++] = digits[--n];
    out[k] = 0;
}

// The fields have a fixed width and need no terminator, so the length stops at the first zero byte
// or at the width. An empty field adds no tag.
static void AddText(CodecState* state, const char* name, const uint8_t* field, unsigned int size) {
    unsigned int length = 0;
    while (length < size && field[length])
        ++length;
    if (length)
        state->tagCallback(state, TAG_TYPE_ID3V1, name, field, length, TAG_DATA_STRING, 0);
}

// Positioned just after "TAG".
static AURAL_RESULT ReadID3v1(CodecState* state) {
    uint8_t tag[125];
    AURAL_RESULT result = Read(state, tag, sizeof(tag));
    if (result != AURAL_RESULT_OK)
        return result;
    AddText(state, "TITLE", tag, 30);
    AddText(state, "ARTIST", tag + 30, 30);
    AddText(state, "ALBUM", tag + 60, 30);
    AddText(state, "YEAR", tag + 90, 4);
    AddText(state, "COMMENT", tag + 94, 30);
    char number[12];
    // A zero in byte 28 of the comment followed by a nonzero byte 29 marks a track number: 0 and 7
    // give TRACK "7". The comment text itself has then ended at or before the zero.
    if (tag[94 + 28] == 0 && tag[94 + 29] != 0) {
        Decimal(number, tag[94 + 29]);
        state->tagCallback(state, TAG_TYPE_ID3V1, "TRACK", number, (unsigned int)StrLen(number), TAG_DATA_STRING, 0);
    }
    // The genre is passed on as its number in text, not as a name, and is reported even when it is
    // 0.
    Decimal(number, tag[124]);
    state->tagCallback(state, TAG_TYPE_ID3V1, "GENRE", number, (unsigned int)StrLen(number), TAG_DATA_STRING, 0);
    return AURAL_RESULT_OK;
}

// Positioned just after "ID3". The tag's first byte is 3 bytes before. Frames
// are read before `limit` (a tag found by its footer ends there) and only
// when the file holds their data.
static AURAL_RESULT ReadID3v2(CodecState* state, uint64_t limit) {
    unsigned int start = Tell(state) - 3;
    uint8_t      header[7];
    AURAL_RESULT result = Read(state, header, sizeof(header));
    if (result != AURAL_RESULT_OK)
        return result;
    int      version = header[0];
    // Only the low 7 bits of each size byte count: 0, 0, 2, 1 give 2 * 128 + 1 = 257. The size
    // leaves out the 10-byte header, and the flag 0x10 announces a footer of 10 more bytes.
    uint64_t size    = (uint64_t)(header[3] & 0x7F) << 21 | (uint64_t)(header[4] & 0x7F) << 14 |
                    (uint64_t)(header[5] & 0x7F) << 7 | (uint64_t)(header[6] & 0x7F);
    if (header[2] & 0x10)
        size += 10;
    uint64_t tagEnd      = start + size + 10;
    // From version 3 on, a frame header has a 4-byte name, a 4-byte size and 2 flag bytes; before
    // that, a 3-byte name and a 3-byte size.
    int      frameHeader = version >= 3 ? 10 : 6;
    uint64_t fileEnd     = state->file->mLength;
    // counter is an offset from the tag's first byte, so 10 skips the tag header. It grows by at
    // least one frame header per round, which ends the loop even on zero padding. limit came from
    // a 32-bit value, so the cast for the seek loses nothing.
    for (uint64_t counter = 10; counter < size && start + counter < limit;) {
        if (state->fileSeek(state->file, (unsigned int)(start + counter)) != AURAL_RESULT_OK)
            break;
        uint8_t frame[10] = {};
        if (Read(state, frame, (unsigned int)frameHeader) != AURAL_RESULT_OK)
            return AURAL_RESULT_OK;
        int      idLength = version >= 3 ? 4 : 3;
        uint64_t frameSize =
            version >= 3 ? (uint64_t)frame[4] << 24 | (uint64_t)frame[5] << 16 | (uint64_t)frame[6] << 8 | frame[7]
                         : (uint64_t)frame[3] << 16 | (uint64_t)frame[4] << 8 | frame[5];
        bool printable = true;
        for (int i = 0; i < idLength; ++i)
            if (frame[i] != 0 && (frame[i] < 32 || frame[i] > 127))
                printable = false;
        // Frames with an unreadable name, no data or 1 MiB and more are stepped over, not treated
        // as an error. The lower bound also guarantees that data[0] exists below.
        if (printable && frameSize > 0 && frameSize < 0x100000) {
            // Tested before the allocation, so a size beyond the file's end costs no memory.
            if (start + counter + (uint64_t)frameHeader + frameSize > fileEnd)
                return AURAL_RESULT_OK;  // a short read
            uint8_t* data = (uint8_t*)gGlobal->memPool->alloc((unsigned int)frameSize, kSrc, __LINE__);
            if (!data) {
                state->fileSeek(state->file, (unsigned int)tagEnd);
                return AURAL_RESULT_MEMORY;
            }
            if (Read(state, data, (unsigned int)frameSize) != AURAL_RESULT_OK) {
                gGlobal->memPool->free(data, kSrc, __LINE__);
                return AURAL_RESULT_OK;
            }
            char name[5] = {};
            memcpy(name, frame, (size_t)idLength);
            // The first byte of a text frame selects the encoding and is not passed on. A TIT2
            // frame of 6 bytes, 0 followed by "Hello", is reported as a string of 5 bytes; a first
            // byte above 3 makes the rest binary.
            if (name[0] == 'T') {
                static const int kTypes[4] = {TAG_DATA_STRING, TAG_DATA_UTF16, TAG_DATA_UTF16BE, TAG_DATA_UTF8};
                int type = data[0] < 4 ? kTypes[data[0]] : TAG_DATA_BINARY;
                state->tagCallback(state, TAG_TYPE_ID3V2, name, data + 1, (unsigned int)frameSize - 1, type, 0);
            } else {
                state->tagCallback(state, TAG_TYPE_ID3V2, name, data, (unsigned int)frameSize, TAG_DATA_BINARY, 0);
            }
            gGlobal->memPool->free(data, kSrc, __LINE__);
        }
        counter += frameSize + (uint64_t)frameHeader;
    }
    // Leaves the position behind the tag, padding and footer included, where the scan from the
    // start looks for the next one. The clamp keeps an end beyond 32 bits from wrapping to a small
    // offset.
    state->fileSeek(state->file, (unsigned int)(tagEnd < 0xFFFFFFFFu ? tagEnd : 0xFFFFFFFFu));
    return AURAL_RESULT_OK;
}

static AURAL_RESULT Scan(CodecState* state) {
    File*        file = state->file;
    unsigned int end  = file->mLength;
    // Tags at the end: ID3v1 blocks, or ID3v2 tags ending in a footer.
    for (unsigned int point = end; point >= 10;) {
        uint8_t id[3];
        // point is the end of what has not been examined yet. In a file of 5000 bytes the first
        // look is at 4872; if "TAG" is there, the next round looks before 4872, so tags stacked at
        // the end are found one after another.
        if (point >= 128 && state->fileSeek(file, point - 128) == AURAL_RESULT_OK &&
            Read(state, id, 3) == AURAL_RESULT_OK && memcmp(id, "TAG", 3) == 0) {
            AURAL_RESULT result = ReadID3v1(state);
            if (result != AURAL_RESULT_OK)
                return result;
            point -= 128;
            if (point < 128)
                break;
            continue;
        }
        uint8_t footer[10];
        if (state->fileSeek(file, point - 10) != AURAL_RESULT_OK || Read(state, footer, 10) != AURAL_RESULT_OK ||
            memcmp(footer, "3DI", 3) != 0)
            break;
        uint64_t size  = (uint64_t)(footer[6] & 0x7F) << 21 | (uint64_t)(footer[7] & 0x7F) << 14 |
                        (uint64_t)(footer[8] & 0x7F) << 7 | (uint64_t)(footer[9] & 0x7F);
        // Header and footer add 10 bytes each. A footer ending at 1000 with size 257 gives 277, so
        // the tag starts at 723. A total larger than point would put the start before the file.
        uint64_t total = size + 20;
        if (total > point)
            break;
        unsigned int header = point - (unsigned int)total;
        // Skips the 3 identifier bytes, as ReadID3v2 expects.
        if (state->fileSeek(file, header + 3) != AURAL_RESULT_OK)
            break;
        AURAL_RESULT result = ReadID3v2(state, point);
        if (result != AURAL_RESULT_OK)
            return result;
        point = header;
    }
    // Tags at the start.
    if (state->fileSeek(file, 0) != AURAL_RESULT_OK)
        return AURAL_RESULT_FILE_BAD;
    for (;;) {
        unsigned int look = Tell(state);
        uint8_t      head[16];
        // With fewer than 16 bytes left this read fails and so does the scan; TagOpen then leaves
        // the region where it was.
        AURAL_RESULT result = Read(state, head, sizeof(head));
        if (result != AURAL_RESULT_OK)
            return result;
        if (memcmp(head, "TAG", 3) == 0) {
            state->fileSeek(file, look + 3);
            result = ReadID3v1(state);
        } else if (memcmp(head, "ID3", 3) == 0) {
            state->fileSeek(file, look + 3);
            result = ReadID3v2(state, end);
        } else {
            // Neither identifier matched, so this is the first byte after the leading tags; the 16
            // bytes just read are given back.
            return state->fileSeek(file, look);
        }
        if (result != AURAL_RESULT_OK)
            return result;
        // A reader that did not get past the start of its tag would make this loop repeat forever,
        // so the scan stops there.
        if (Tell(state) <= look)
            return state->fileSeek(file, look);
    }
}

static AURAL_RESULT TagOpen(CodecState* state, unsigned int mode, AURAL_CREATESOUNDEXINFO*) {
    state->numSubSounds = 0;
    if ((mode & AURAL_MODE_IGNORE_TAGS) || !state->file)
        return AURAL_RESULT_FORMAT;
    state->fileSeek(state->file, 0);
    // The position is relative to the region, hence the sum: after one leading tag of 267 bytes, a
    // region starting at 0 starts at 267 and later codecs find their own header at position 0.
    // After a failed scan the region stays, though tags already reported are kept.
    if (Scan(state) == AURAL_RESULT_OK) {
        unsigned int position = Tell(state);
        state->file->setStartOffset(state->file->mRegionStart + position);
    }
    state->fileSeek(state->file, 0);
    return AURAL_RESULT_FORMAT;
}

// TagOpen allocates nothing, so closing has nothing to free.
static AURAL_RESULT TagNothing(CodecState*) {
    return AURAL_RESULT_OK;
}

// Reports no data, in contrast to UserRead, which claims the full count.
static AURAL_RESULT TagRead(CodecState*, void*, unsigned int, unsigned int* bytesRead) {
    *bytesRead = 0;
    return AURAL_RESULT_OK;
}

static AURAL_RESULT TagSetPosition(CodecState*, int, unsigned int, AURAL_TIMEUNIT) {
    return AURAL_RESULT_OK;
}

CodecDescription* CodecTag_GetDescription() {
    static CodecDescription description;
    description              = CodecDescription();
    description.name         = "Aural Tag Reader Codec";
    description.version      = 0x00010100;
    description.timeUnits    = AURAL_TIMEUNIT_PCM;
    description.open         = TagOpen;
    description.close        = TagNothing;
    description.read         = TagRead;
    description.setPosition  = TagSetPosition;
    description.type         = CODEC_TYPE_TAG;
    description.instanceSize = sizeof(Codec);
    description.node.initNode();
    return &description;
}

}  // namespace Aural
