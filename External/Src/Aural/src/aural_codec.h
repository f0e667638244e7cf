// Codecs: turn the bytes of a File into PCM.
//
// A codec recognises its format at open, describes each sub-sound in a wave
// format record, reads PCM bytes, seeks and reports lengths and positions.
// Every codec is a Codec driven through the callbacks of its description;
// every callback receives the codec's CodecState, whose `codec` field leads
// back to the object. Sound creation tries the registered codecs in
// registration order: an open answering 25 (not this format) or 22 moves on
// to the next, any other failure ends the creation.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_metadata.h"
#include "External/Src/Aural/src/aural_plugin.h"

namespace Aural {

class Codec;
class File;
class SoundI;
class SystemI;
struct CodecState;

// One sub-sound as the codec describes it.
struct CodecWaveFormat {
    char         name[256];
    int          format;  // AURAL_FORMAT
    int          channels;
    int          frequency;
    unsigned int lengthBytes;  // of the encoded data
    unsigned int lengthPcm;    // PCM samples; 0xFFFFFFFF: not known
    unsigned int blockAlign;   // bytes of one decoded frame
    unsigned int loopStart;
    unsigned int loopEnd;
    unsigned int mode;         // AURAL_MODE_LOOP_NORMAL when the file stores a loop
    unsigned int channelMask;
};

typedef AURAL_RESULT (*CODEC_OPENCALLBACK)(CodecState* state, unsigned int mode, AURAL_CREATESOUNDEXINFO* exInfo);
typedef AURAL_RESULT (*CODEC_CLOSECALLBACK)(CodecState* state);
typedef AURAL_RESULT (*CODEC_READCALLBACK)(CodecState* state, void* buffer, unsigned int bytes,
                                           unsigned int* bytesRead);
typedef AURAL_RESULT (*CODEC_GETLENGTHCALLBACK)(CodecState* state, unsigned int* length, AURAL_TIMEUNIT unit);
typedef AURAL_RESULT (*CODEC_SETPOSITIONCALLBACK)(CodecState* state, int subSound, unsigned int position,
                                                  AURAL_TIMEUNIT unit);
typedef AURAL_RESULT (*CODEC_GETPOSITIONCALLBACK)(CodecState* state, unsigned int* position, AURAL_TIMEUNIT unit);
typedef AURAL_RESULT (*CODEC_SOUNDCREATECALLBACK)(CodecState* state, int subSound, SoundI* sound);
typedef AURAL_RESULT (*CODEC_GETWAVEFORMATCALLBACK)(CodecState* state, int index, CodecWaveFormat* waveFormat);
typedef AURAL_RESULT (*CODEC_RESETCALLBACK)(CodecState* state);
typedef AURAL_RESULT (*CODEC_CANPOINTCALLBACK)(CodecState* state);

enum {
    CODEC_TYPE_CONTAINER = 15,
    CODEC_TYPE_RAW       = 16,
    CODEC_TYPE_USER      = 19,
    CODEC_TYPE_WAV       = 20,
    CODEC_TYPE_TAG       = 1000,
};

struct CodecDescription {
    const char*                 name;
    unsigned int                version;  // 0x00010100
    int                         defaultAsStream;
    unsigned int                timeUnits;  // 1 ms, 2 PCM samples, 4 PCM bytes, 8 raw bytes
    CODEC_OPENCALLBACK          open;
    CODEC_CLOSECALLBACK         close;
    CODEC_READCALLBACK          read;
    CODEC_GETLENGTHCALLBACK     getLength;
    CODEC_SETPOSITIONCALLBACK   setPosition;
    CODEC_GETPOSITIONCALLBACK   getPosition;
    CODEC_SOUNDCREATECALLBACK   soundCreate;
    CODEC_GETWAVEFORMATCALLBACK getWaveFormat;
    LinkedListNode              node;  // the factory's registration list
    int                         type;
    unsigned int                instanceSize;
    void*                       module;
    CODEC_RESETCALLBACK         reset;
    CODEC_CANPOINTCALLBACK      canPoint;  // absent: AURAL_RESULT_MEMORY_CANT_POINT
};

typedef AURAL_RESULT (*CODEC_FILEREAD)(File* file, void* buffer, unsigned int bytes, unsigned int* bytesRead);
// Positions are relative to the region start.
typedef AURAL_RESULT (*CODEC_FILESEEK)(File* file, unsigned int position);
typedef AURAL_RESULT (*CODEC_TAGCALLBACK)(CodecState* state, int tagType, const char* name, const void* data,
                                          unsigned int dataLength, int dataType, int unique);

struct CodecState {
    int               numSubSounds;  // 0: the file is one sound
    CodecWaveFormat*  waveFormat;
    void*             pluginData;  // the codec's own
    File*             file;
    unsigned int      fileSize;
    CODEC_FILEREAD    fileRead;
    CODEC_FILESEEK    fileSeek;
    CODEC_TAGCALLBACK tagCallback;
    Codec*            codec;  // the object this state lives in
};

class Codec : public Plugin {
public:
    Codec();
    virtual ~Codec();

    AURAL_RESULT read(void* buffer, unsigned int bytes, unsigned int* bytesRead);
    // Unit 8 (raw bytes): the current sub-sound's encoded length.
    AURAL_RESULT getLength(unsigned int* length, AURAL_TIMEUNIT unit);
    // A negative sub-sound is the current one. The position is converted
    // into a unit the codec accepts (AURAL_RESULT_FORMAT when none).
    AURAL_RESULT setPosition(int subSound, unsigned int position, AURAL_TIMEUNIT unit);
    AURAL_RESULT getPosition(unsigned int* position, AURAL_TIMEUNIT unit);
    AURAL_RESULT getWaveFormat(int index, CodecWaveFormat* waveFormat);
    AURAL_RESULT addTag(int tagType, const char* name, const void* data, unsigned int dataLength, int dataType,
                        bool unique);
    AURAL_RESULT updateFileTags();
    AURAL_RESULT reset();
    // Close callback, the owned file closed and freed, the tags freed, the
    // object's memory returned.
    AURAL_RESULT release() override;
    // Takes a tag list over (merging into its own when it has one).
    AURAL_RESULT takeTags(Metadata* tags);
    // Sets up a block read buffer of `size` bytes (the codec decodes in
    // blocks of that size).
    AURAL_RESULT setBlockBuffer(unsigned int size);

    static AURAL_RESULT fileRead(File* file, void* buffer, unsigned int bytes, unsigned int* bytesRead);
    static AURAL_RESULT fileSeek(File* file, unsigned int position);
    static AURAL_RESULT tagCallback(CodecState* state, int tagType, const char* name, const void* data,
                                    unsigned int dataLength, int dataType, int unique);
    static AURAL_RESULT defaultGetWaveFormat(CodecState* state, int index, CodecWaveFormat* waveFormat);

    CodecState       mState;
    int              mType;
    CodecDescription mDescription;
    unsigned int     mDataOffset;  // file position of the first audio byte
    int              mSubSound;
    uint8_t*         mBlockBuffer;
    unsigned int     mBlockSize;
    unsigned int     mBlockPosition;
    unsigned int     mBlockValid;
    unsigned int     mMode;
    unsigned int     mModeRequested;
    Metadata*        mTags;
    File*            mFile;  // owned once the codec was chosen
    SystemI*         mSystem;
};

// Closes a file and returns its memory (null is allowed).
void FileRelease(File* file);

}  // namespace Aural
