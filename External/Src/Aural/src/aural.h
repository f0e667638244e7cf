// Public interface of the sound library: result codes, time units, the system
// callback and the three public handles.
//
// Rules of this interface:
// - Every operation returns an AURAL_RESULT, AURAL_RESULT_OK (0) on success.
// - A null out pointer or record gives AURAL_RESULT_INVALID_PARAM; optional
//   out pointers are skipped when null. Out values are left untouched on
//   failure unless an operation says it clears them.
// - Aural::System and Aural::Sound are the addresses of the library's own
//   objects; Aural::Channel is a 32-bit value (system index in bits 28..31,
//   channel index in bits 16..27, generation in bits 0..15), never an address.
//   Every operation checks its handle first: a released system or an old
//   channel handle gives an error and never reaches freed memory. A sound
//   handle is only checked for null; callers keep it valid.
// - The interface takes no lock: callers serialise every call themselves, and
//   systems are never created or released while other threads call in.
#pragma once
#include <cstdint>

typedef int AURAL_RESULT;

enum {
    AURAL_RESULT_OK                       = 0,
    AURAL_RESULT_BAD_COMMAND              = 2,
    AURAL_RESULT_CHANNEL_ALLOC            = 10,
    AURAL_RESULT_CHANNEL_STOLEN           = 11,
    AURAL_RESULT_COM                      = 12,
    AURAL_RESULT_DSP_CONNECTION           = 14,
    AURAL_RESULT_DSP_FORMAT               = 15,
    AURAL_RESULT_DSP_NOT_FOUND            = 16,
    AURAL_RESULT_DSP_TOO_MANY_CONNECTIONS = 18,
    AURAL_RESULT_FILE_BAD                 = 19,
    AURAL_RESULT_FILE_COULD_NOT_SEEK      = 20,
    AURAL_RESULT_FILE_EOF                 = 22,
    AURAL_RESULT_FILE_NOT_FOUND           = 23,
    AURAL_RESULT_FORMAT                   = 25,
    AURAL_RESULT_HTTP                     = 26,
    AURAL_RESULT_HTTP_ACCESS              = 27,
    AURAL_RESULT_HTTP_PROXY_AUTH          = 28,
    AURAL_RESULT_HTTP_SERVER_ERROR        = 29,
    AURAL_RESULT_HTTP_TIMEOUT             = 30,
    AURAL_RESULT_INITIALIZATION           = 31,
    AURAL_RESULT_INITIALIZED              = 32,
    AURAL_RESULT_INTERNAL                 = 33,
    AURAL_RESULT_INVALID_HANDLE           = 36,
    AURAL_RESULT_INVALID_PARAM            = 37,
    AURAL_RESULT_INVALID_SPEAKER          = 38,
    AURAL_RESULT_INVALID_VECTOR           = 39,
    AURAL_RESULT_MAX_AUDIBLE              = 41,
    AURAL_RESULT_MEMORY                   = 42,
    AURAL_RESULT_MEMORY_CANT_POINT        = 43,
    AURAL_RESULT_NEEDS_3D                 = 47,
    AURAL_RESULT_NEEDS_SOFTWARE           = 49,
    AURAL_RESULT_NET_CONNECT              = 50,
    AURAL_RESULT_NET_SOCKET               = 51,
    AURAL_RESULT_NET_LOOKUP               = 52,
    AURAL_RESULT_NET_WOULD_BLOCK          = 53,
    AURAL_RESULT_NOT_READY                = 54,
    AURAL_RESULT_OUTPUT_ALLOCATED         = 55,
    AURAL_RESULT_OUTPUT_CREATE_BUFFER     = 56,
    AURAL_RESULT_OUTPUT_DRIVER_CALL       = 57,
    AURAL_RESULT_OUTPUT_FORMAT            = 59,
    AURAL_RESULT_OUTPUT_INIT              = 60,
    AURAL_RESULT_OUTPUT_NO_HARDWARE       = 61,
    AURAL_RESULT_PAN                      = 63,
    AURAL_RESULT_PLUGIN_MISSING           = 66,
    AURAL_RESULT_OUTPUT_NO_DRIVERS        = 67,
    AURAL_RESULT_RECORD                   = 68,
    AURAL_RESULT_REVERB_INSTANCE          = 69,
    AURAL_RESULT_SUBSOUND_ALLOCATED       = 70,
    AURAL_RESULT_SUBSOUND_CANT_MOVE       = 71,
    AURAL_RESULT_SUBSOUND_MODE            = 72,
    AURAL_RESULT_SUBSOUNDS                = 73,
    AURAL_RESULT_TAG_NOT_FOUND            = 74,
    AURAL_RESULT_TOO_MANY_CHANNELS        = 75,
    AURAL_RESULT_UNINITIALIZED            = 77,
    AURAL_RESULT_UNSUPPORTED              = 78,
};

// Units of lengths, positions and loop points.
typedef unsigned int AURAL_TIMEUNIT;
enum {
    AURAL_TIMEUNIT_MS       = 0x1,
    AURAL_TIMEUNIT_PCM      = 0x2,
    AURAL_TIMEUNIT_PCMBYTES = 0x4,
    AURAL_TIMEUNIT_RAWBYTES = 0x8,
    AURAL_TIMEUNIT_SENTENCE_MS       = 0x10000,     // from the start of the sentence entry playing
    AURAL_TIMEUNIT_SENTENCE_PCM      = 0x20000,
    AURAL_TIMEUNIT_SENTENCE_PCMBYTES = 0x40000,
    AURAL_TIMEUNIT_SENTENCE = 0x80000,                // the sentence entry's index
    AURAL_TIMEUNIT_SENTENCE_SUBSOUND = 0x100000,    // the entry's sub-sound index
    AURAL_TIMEUNIT_BUFFERED_SENTENCE = 0x10100000,  // the sentence entry being decoded
};

// Channel index of Aural::System::playSound; 0 and above name a channel directly.
enum {
    AURAL_CHANNEL_FREE  = -1,
    AURAL_CHANNEL_REUSE = -2,
};
typedef int AURAL_CHANNELINDEX;

// Open states of a sound; only a ready sound may be locked, unlocked or played.
enum {
    AURAL_OPENSTATE_READY      = 0,
    AURAL_OPENSTATE_LOADING    = 1,
    AURAL_OPENSTATE_ERROR      = 2,
    AURAL_OPENSTATE_CONNECTING = 3,
    AURAL_OPENSTATE_BUFFERING  = 4,
    AURAL_OPENSTATE_SEEKING    = 5,
    AURAL_OPENSTATE_STREAMING  = 6,
};

typedef int          AURAL_OUTPUTTYPE;
typedef int          AURAL_SPEAKERMODE;
typedef unsigned int AURAL_INITFLAGS;
typedef unsigned int AURAL_MODE;
typedef unsigned int AURAL_CAPS;

struct AURAL_VECTOR {
    float x, y, z;
};

struct AURAL_GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t  Data4[8];
};

namespace Aural {
class System;
class Sound;
class Channel;
class SoundGroup;
}

// Mode bits: the same word is a sound's mode and a channel's mode.
enum : unsigned int {
    AURAL_MODE_LOOP_OFF                 = 0x1,
    AURAL_MODE_LOOP_NORMAL              = 0x2,
    AURAL_MODE_LOOP_BIDI                = 0x4,  // samples only
    AURAL_MODE_2D                       = 0x8,
    AURAL_MODE_3D                       = 0x10,
    AURAL_MODE_HARDWARE                 = 0x20,
    AURAL_MODE_SOFTWARE                 = 0x40,
    AURAL_MODE_CREATE_STREAM            = 0x80,
    AURAL_MODE_CREATE_SAMPLE            = 0x100,
    AURAL_MODE_CREATE_COMPRESSED_SAMPLE = 0x200,  // formats 7, 9 and 10 only
    AURAL_MODE_OPEN_USER                = 0x400,  // no data: the record describes an empty sound
    AURAL_MODE_OPEN_MEMORY              = 0x800,  // the name points at the record's length bytes (copied)
    AURAL_MODE_OPEN_RAW                 = 0x1000, // headerless PCM described by the record
    AURAL_MODE_OPEN_ONLY                = 0x2000, // describe only: no data read, the file stays open
    AURAL_NONBLOCKING                   = 0x10000,
    AURAL_MODE_UNIQUE                   = 0x20000,
    AURAL_MODE_3D_HEAD_RELATIVE         = 0x40000,
    AURAL_MODE_3D_WORLD_RELATIVE        = 0x80000,
    AURAL_MODE_3D_LOG_ROLLOFF           = 0x100000,
    AURAL_MODE_3D_LINEAR_ROLLOFF        = 0x200000,
    AURAL_MODE_UNICODE                  = 0x1000000,
    AURAL_MODE_IGNORE_TAGS              = 0x2000000,
    AURAL_MODE_3D_CUSTOM_ROLLOFF        = 0x4000000,
    AURAL_MODE_LOW_MEMORY               = 0x8000000,  // no name buffer
    AURAL_MODE_OPEN_MEMORY_POINT        = 0x10000000, // the data is used in place, not copied
    AURAL_MODE_SAMPLE_MEMORY_HW         = 0x20000000, // sample data from the heap's memory type 0x400000
    AURAL_MODE_3D_IGNORE_GEOMETRY       = 0x40000000,
};
// The sub-bits that imply 3D.
enum : unsigned int {
    AURAL_MODE_3D_SUBBITS = AURAL_MODE_3D_HEAD_RELATIVE | AURAL_MODE_3D_WORLD_RELATIVE | AURAL_MODE_3D_LOG_ROLLOFF |
                            AURAL_MODE_3D_LINEAR_ROLLOFF | AURAL_MODE_3D_CUSTOM_ROLLOFF,
};

// Callbacks a creation record may carry. The PCM callbacks receive the sound
// they were given for; the file callbacks read a caller's own file.
typedef AURAL_RESULT (*AURAL_SOUND_PCMREADCALLBACK)(Aural::Sound* sound, void* data, unsigned int dataLength);
typedef AURAL_RESULT (*AURAL_SOUND_PCMSETPOSCALLBACK)(Aural::Sound* sound, int subSound, unsigned int position,
                                                      AURAL_TIMEUNIT unit);
typedef AURAL_RESULT (*AURAL_SOUND_NONBLOCKCALLBACK)(Aural::Sound* sound, AURAL_RESULT result);
typedef AURAL_RESULT (*AURAL_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                                void** userData);
typedef AURAL_RESULT (*AURAL_FILE_CLOSECALLBACK)(void* handle, void* userData);
typedef AURAL_RESULT (*AURAL_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int bytes,
                                                unsigned int* bytesRead, void* userData);
typedef AURAL_RESULT (*AURAL_FILE_SEEKCALLBACK)(void* handle, unsigned int position, void* userData);

// Extended information of Aural::System::createSound. `size` must be
// sizeof(AURAL_CREATESOUNDEXINFO) (108 bytes on the 32-bit product).
struct AURAL_CREATESOUNDEXINFO {
    int                           size;
    unsigned int                  length;            // bytes of memory data, or of an open-user sound
    unsigned int                  fileOffset;        // start of the sound inside the file
    int                           numChannels;       // open-user and open-raw
    int                           defaultFrequency;  // open-user and open-raw
    int                           format;            // open-user and open-raw (AURAL_FORMAT)
    unsigned int                  decodeBufferSize;  // stream decode buffer in PCM samples
    int                           initialSubSound;
    int                           numSubSounds;       // overrides the codec's count when not 0
    int*                          inclusionList;      // sub-sounds to load; null = all
    int                           inclusionListNum;
    AURAL_SOUND_PCMREADCALLBACK   pcmReadCallback;
    AURAL_SOUND_PCMSETPOSCALLBACK pcmSetPosCallback;
    AURAL_SOUND_NONBLOCKCALLBACK  nonBlockCallback;
    const char*                   reservedName;      // not read
    const char*                   decipherKey;       // passed to the file open
    int                           reserved;          // not read
    void*                         userData;          // copied into every created sound
    int                           suggestedSoundType;
    AURAL_FILE_OPENCALLBACK       userOpen;           // all four set: the sound is read through them
    AURAL_FILE_CLOSECALLBACK      userClose;
    AURAL_FILE_READCALLBACK       userRead;
    AURAL_FILE_SEEKCALLBACK       userSeek;
    int                           speakerMap;         // 1 every channel mono, 2 stereo pairs
    Aural::SoundGroup*            initialSoundGroup;
    unsigned int                  initialSeekPosition;
    unsigned int                  initialSeekUnit;    // 0 none, 1 ms, 2 PCM samples, 4 PCM bytes
};
static_assert(sizeof(void*) != 4 || sizeof(AURAL_CREATESOUNDEXINFO) == 108, "the 32-bit record is 108 bytes");

// What the system callback is told.
typedef int AURAL_SYSTEM_CALLBACKTYPE;
enum {
    AURAL_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED  = 0,  // both values 0
    AURAL_SYSTEM_CALLBACKTYPE_MEMORYALLOCATIONFAILED = 1,  // "file (line)" text, requested size
    AURAL_SYSTEM_CALLBACKTYPE_THREADCREATED      = 2,  // thread identifier, thread name
    AURAL_SYSTEM_CALLBACKTYPE_BADDSPCONNECTION   = 3,
};

// Called with (system or null, type, value 1, value 2). May run on any
// library thread, under the memory pool's lock for type 1: it must not
// allocate from the library.
typedef AURAL_RESULT (*AURAL_SYSTEM_CALLBACK)(Aural::System* system, AURAL_SYSTEM_CALLBACKTYPE type,
                                              void* value1, void* value2);

namespace Aural {

// Creates a system with the smallest free system index 1..15. No memory or
// fifteen living systems: AURAL_RESULT_MEMORY with *system null.
AURAL_RESULT System_Create(System** system);

class System {
public:
    AURAL_RESULT release();
    AURAL_RESULT setOutput(AURAL_OUTPUTTYPE output);
    AURAL_RESULT getNumDrivers(int* numDrivers);
    AURAL_RESULT getDriverInfo(int id, char* name, int nameLen, AURAL_GUID* guid);
    AURAL_RESULT getDriverCaps(int id, AURAL_CAPS* caps, int* minFrequency, int* maxFrequency,
                               AURAL_SPEAKERMODE* speakerMode);
    AURAL_RESULT getDriver(int* driver);
    AURAL_RESULT setSoftwareChannels(int numSoftwareChannels);
    AURAL_RESULT setDSPBufferSize(unsigned int bufferLength, int numBuffers);
    AURAL_RESULT setSpeakerMode(AURAL_SPEAKERMODE speakerMode);
    AURAL_RESULT init(int maxChannels, AURAL_INITFLAGS flags, void* extraDriverData);
    AURAL_RESULT update();
    AURAL_RESULT set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    AURAL_RESULT set3DListenerAttributes(int listener, const AURAL_VECTOR* pos, const AURAL_VECTOR* vel,
                                         const AURAL_VECTOR* forward, const AURAL_VECTOR* up);
    AURAL_RESULT getHardwareChannels(int* num2D, int* num3D, int* total);
    AURAL_RESULT createSound(const char* nameOrData, AURAL_MODE mode, AURAL_CREATESOUNDEXINFO* exInfo,
                             Sound** sound);
    AURAL_RESULT playSound(AURAL_CHANNELINDEX channelId, Sound* sound, bool paused, Channel** channel);
    AURAL_RESULT getChannel(int channelId, Channel** channel);
    // Records from the output's record driver into a sample: the sound's
    // rate, format and channels ask the device for its format; without
    // loop the recording stops once the sound is full.
    AURAL_RESULT recordStart(int driver, Sound* sound, bool loop);
    AURAL_RESULT recordStop();
    // The next PCM sample written into the sound.
    AURAL_RESULT getRecordPosition(unsigned int* position);
    AURAL_RESULT isRecording(bool* recording);

private:
    System() = delete;
    ~System() = delete;
};

class Sound {
public:
    AURAL_RESULT release();
    // AURAL_RESULT_NOT_READY while the sound is still opening.
    AURAL_RESULT lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                      unsigned int* len2);
    AURAL_RESULT unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);

private:
    Sound() = delete;
    ~Sound() = delete;
};

class Channel {
public:
    AURAL_RESULT stop();
    AURAL_RESULT setPaused(bool paused);
    AURAL_RESULT setVolume(float volume);
    AURAL_RESULT setFrequency(float frequency);
    AURAL_RESULT setPan(float pan);
    // An invalid handle stores 0 in *position.
    AURAL_RESULT getPosition(unsigned int* position, AURAL_TIMEUNIT unit);
    AURAL_RESULT set3DAttributes(const AURAL_VECTOR* pos, const AURAL_VECTOR* vel);
    AURAL_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    // An invalid handle stores false in *isPlaying.
    AURAL_RESULT isPlaying(bool* isPlaying);
    AURAL_RESULT setLoopCount(int loopCount);

private:
    Channel() = delete;
    ~Channel() = delete;
};

}  // namespace Aural
