// A test codec whose file holds three sub-sounds, registered by the sound
// creation and stream tests (as any type they choose).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_format.h"

namespace AuralTest {

using namespace Aural;

// A codec of three mono 16-bit sub-sounds at 8000 Hz, stored one after the
// other behind "SUBS"; sample j of sub-sound i is (i + 1) * 1000 + j % 100.
struct SentenceCodec {
    static constexpr int          kCount           = 3;
    static constexpr unsigned     kLengths[kCount] = {300, 500, 200};
    // Static because open hands out a pointer to this array, which must outlive the call.
    static inline CodecWaveFormat sFormats[kCount];
    // The read position and the end of the current sub-sound. They are shared by all sounds using
    // this codec, so only one can be read at a time.
    static inline unsigned int    sAt = 0, sEnd = 0;  // file bytes
    static inline bool            sBroken = false;    // reads fail

    static std::vector<uint8_t> File() {
        std::vector<uint8_t> bytes = {'S', 'U', 'B', 'S'};
        for (int i = 0; i < kCount; ++i)
            for (unsigned j = 0; j < kLengths[i]; ++j) {
                int16_t v = Sample(i, j);
                // Low byte first, the order in which a 16-bit PCM sample is read back. The whole
                // file is 4 + 1000 * 2 = 2004 bytes.
                bytes.push_back((uint8_t)(v & 0xFF));
                bytes.push_back((uint8_t)((uint16_t)v >> 8));
            }
        return bytes;
    }
    // Sample 350 of sub-sound 1 is 2000 + 50 = 2050. The sub-sounds use separate ranges,
    // 1000..1099, 2000..2099 and 3000..3099, so a value tells which one it came from.
    static int16_t Sample(int i, unsigned j) { return (int16_t)((i + 1) * 1000 + j % 100); }
    // The byte offsets are 4, 604 and 1604.
    static unsigned int Start(int i) {
        unsigned int at = 4;
        for (int k = 0; k < i; ++k)
            at += kLengths[k] * 2;
        return at;
    }
    static AURAL_RESULT open(CodecState* state, unsigned int, AURAL_CREATESOUNDEXINFO*) {
        char         magic[4] = {};
        unsigned int got      = 0;
        state->fileSeek(state->file, 0);
        if (state->fileRead(state->file, magic, 4, &got) != AURAL_RESULT_OK || got != 4 || memcmp(magic, "SUBS", 4))
            return AURAL_RESULT_FORMAT;
        for (int i = 0; i < kCount; ++i) {
            CodecWaveFormat& f = sFormats[i];
            // The array survives from one open to the next, so each entry is reset first.
            f                  = CodecWaveFormat();
            snprintf(f.name, sizeof(f.name), "part %d", i);
            f.format      = AURAL_FORMAT_PCM16;
            f.channels    = 1;
            f.frequency   = 8000;
            f.lengthPcm   = kLengths[i];
            f.lengthBytes = kLengths[i] * 2;
            f.blockAlign  = 2;
            // The loop end is the last sample itself, not one past it.
            f.loopEnd     = kLengths[i] - 1;
        }
        state->numSubSounds = kCount;
        state->waveFormat   = sFormats;
        return setPosition(state, 0, 0, AURAL_TIMEUNIT_PCM);
    }
    // Reads stop at the end of the current sub-sound, and the next call reports end of file;
    // moving on to another one takes a setPosition. With 100 bytes left, a request for 512 gets
    // 100.
    static AURAL_RESULT read(CodecState* state, void* buffer, unsigned int bytes, unsigned int* got) {
        unsigned int n = sEnd - sAt < bytes ? sEnd - sAt : bytes;
        *got           = 0;
        if (sBroken)
            return AURAL_RESULT_FILE_BAD;
        if (n == 0)
            return AURAL_RESULT_FILE_EOF;
        AURAL_RESULT result = state->fileRead(state->file, buffer, n, got);
        sAt += *got;
        return result;
    }
    // The unit is ignored, as Description offers only PCM. For sub-sound 1 and position 350, sAt
    // becomes 604 + 700 = 1304 and sEnd 1604. A position equal to the length is accepted, and the
    // next read then reports end of file.
    static AURAL_RESULT setPosition(CodecState* state, int sub, unsigned int position, AURAL_TIMEUNIT) {
        if (sub < 0 || sub >= kCount || position > kLengths[sub])
            return AURAL_RESULT_INVALID_PARAM;
        sAt  = Start(sub) + position * 2;
        sEnd = Start(sub) + kLengths[sub] * 2;
        return state->fileSeek(state->file, sAt);
    }
    static CodecDescription Description(int type = 77) {
        CodecDescription d = CodecDescription();
        d.name             = "sentence test";
        d.version          = 0x10100;
        d.timeUnits        = AURAL_TIMEUNIT_PCM;
        d.open             = open;
        d.read             = read;
        d.setPosition      = setPosition;
        d.type             = type;
        return d;
    }
};

}  // namespace AuralTest
