// The OpenAL 1.1 interface as the OpenAL output uses it: the enumeration
// values it passes and the 67 entry points it binds by name from the
// library, in binding order. Values are those of the published 1.1 interface.
#pragma once
#include <cstdint>

namespace Aural {

// Declares the types, enumeration values and function table through which the OpenAL output calls
// a library that is bound at run time instead of linked. One macro list of entry points expands
// into the fields of OpenALEntries, so the table's layout follows the list. OpenALLoad fills such
// a table, callers then make their OpenAL calls through its pointers, and OpenALUnload is its
// counterpart at the end. The EAX function types stay outside the table because those entry points
// are extensions that a library may lack.
typedef int          ALint;
// Names of sources and buffers are of this type: alGenSources and alGenBuffers write them, and the
// other calls take them back by value or as arrays.
typedef unsigned int ALuint;
typedef int          ALenum;
// Signed, for counts as well as byte sizes. The last two parameters of alBufferData both have this
// type, first the size in bytes, then the sample rate, so the compiler does not notice a swap.
typedef int          ALsizei;
typedef float        ALfloat;
// One byte wide, so alGetBooleanv writes bytes, not ints.
typedef char         ALboolean;
// Declared but never defined here: code can hold a pointer to a device or context but not look
// inside it.
typedef struct AlcDevice  ALCdevice;
typedef struct AlcContext ALCcontext;

// The fixed underlying type lets the values pass to int parameters without a cast. AL and ALC
// names share the enum, and AL_NO_ERROR and ALC_NO_ERROR may both be 0.
enum : ALenum {
    AL_NO_ERROR = 0,
    // A multiplier above zero: 1.0 leaves the sound as it is, while 2.0 raises it an octave and
    // uses up queued buffers twice as fast.
    AL_PITCH = 0x1003,
    // Three floats, valid for a source and for the listener alike.
    AL_POSITION = 0x1004,
    AL_VELOCITY = 0x1006,
    // Must be off on a source that streams from a queue: a looping source repeats the whole queue
    // and does not report its buffers as processed.
    AL_LOOPING = 0x1007,
    // Setting it to 0 on a stopped source detaches the whole queue at once.
    AL_BUFFER = 0x1009,
    // Linear amplitude, not decibels: 0.5 is about -6 dB.
    AL_GAIN = 0x100A,
    // Six floats, the "at" vector and then the "up" vector, so it needs alListenerfv; alListener3f
    // carries only three.
    AL_ORIENTATION = 0x100F,
    // A source that plays its queue to the end goes to the stopped state, and queuing more buffers
    // does not start it again; it needs another play call.
    AL_SOURCE_STATE = 0x1010,
    AL_PLAYING = 0x1012,
    // Counts the processed buffers too: 4 queued with 3 processed leaves 1 still to be played.
    AL_BUFFERS_QUEUED = 0x1015,
    // The upper limit for alSourceUnqueueBuffers; asking for more than this is an error and
    // removes nothing.
    AL_BUFFERS_PROCESSED = 0x1016,
    // With the default inverse distance model the gain is reference / (reference + rolloff *
    // (distance - reference)). Reference 1, rolloff 1 and distance 4 give 1 / (1 + 3) = 0.25.
    AL_REFERENCE_DISTANCE = 0x1020,
    // A value of 0 turns distance attenuation off for the source.
    AL_ROLLOFF_FACTOR = 0x1021,
    AL_MAX_DISTANCE = 0x1023,
    // Two bytes per frame. OpenAL positions mono buffers in space.
    AL_FORMAT_MONO16 = 0x1101,
    // Interleaved, four bytes per frame, so 1024 frames are 4096 bytes for alBufferData. Such
    // buffers are normally played without positioning.
    AL_FORMAT_STEREO16 = 0x1103,
    // Result of alcGetError, whose error state is kept apart from that of alGetError.
    ALC_NO_ERROR = 0,
    // Read through alcGetIntegerv, whose size argument counts ALint elements, not bytes.
    ALC_MAJOR_VERSION = 0x1000,
    ALC_MINOR_VERSION = 0x1001,
    ALC_DEVICE_SPECIFIER = 0x1005,
};

// EAX entry points from alGetProcAddress: property set GUID (16 bytes),
// property, source (0 for a context or slot property), data, size.
typedef ALenum (*EAXSetProc)(const void* guid, ALuint property, ALuint source, void* data, ALuint size);
// Same signature as the set call, so mixing the two up still compiles; here data is written, and
// size must cover the whole record.
typedef ALenum (*EAXGetProc)(const void* guid, ALuint property, ALuint source, void* data, ALuint size);
// Success is a nonzero result here, while the EAX set and get calls report success as AL_NO_ERROR,
// which is 0.
typedef ALboolean (*EAXSetBufferModeProc)(ALsizei count, const ALuint* buffers, ALint mode);
typedef ALenum (*EAXGetBufferModeProc)(ALuint buffer, ALint* reserved);

// X(name, return type, parameters), in binding order.
#define AURAL_OPENAL_ENTRIES(X)                                                                       \
    X(alEnable, void, (ALenum))                                                                       \
    X(alDisable, void, (ALenum))                                                                      \
    X(alIsEnabled, ALboolean, (ALenum))                                                               \
    X(alGetBoolean, ALboolean, (ALenum))                                                              \
    X(alGetInteger, ALint, (ALenum))                                                                  \
    X(alGetFloat, ALfloat, (ALenum))                                                                  \
    X(alGetDouble, double, (ALenum))                                                                  \
    X(alGetBooleanv, void, (ALenum, ALboolean*))                                                      \
    X(alGetIntegerv, void, (ALenum, ALint*))                                                          \
    X(alGetFloatv, void, (ALenum, ALfloat*))                                                          \
    X(alGetDoublev, void, (ALenum, double*))                                                          \
    X(alGetString, const char*, (ALenum))                                                             \
    X(alGetError, ALenum, (void))                                                                     \
    X(alIsExtensionPresent, ALboolean, (const char*))                                                 \
    X(alGetProcAddress, void*, (const char*))                                                         \
    X(alGetEnumValue, ALenum, (const char*))                                                          \
    X(alListeneri, void, (ALenum, ALint))                                                             \
    X(alListenerf, void, (ALenum, ALfloat))                                                           \
    X(alListener3f, void, (ALenum, ALfloat, ALfloat, ALfloat))                                        \
    X(alListenerfv, void, (ALenum, const ALfloat*))                                                   \
    X(alGetListeneri, void, (ALenum, ALint*))                                                         \
    X(alGetListenerf, void, (ALenum, ALfloat*))                                                       \
    X(alGetListener3f, void, (ALenum, ALfloat*, ALfloat*, ALfloat*))                                  \
    X(alGetListenerfv, void, (ALenum, ALfloat*))                                                      \
    X(alGenSources, void, (ALsizei, ALuint*))                                                         \
    X(alDeleteSources, void, (ALsizei, const ALuint*))                                                \
    X(alIsSource, ALboolean, (ALuint))                                                                \
    X(alSourcei, void, (ALuint, ALenum, ALint))                                                       \
    X(alSourcef, void, (ALuint, ALenum, ALfloat))                                                     \
    X(alSource3f, void, (ALuint, ALenum, ALfloat, ALfloat, ALfloat))                                  \
    X(alSourcefv, void, (ALuint, ALenum, const ALfloat*))                                             \
    X(alGetSourcei, void, (ALuint, ALenum, ALint*))                                                   \
    X(alGetSourcef, void, (ALuint, ALenum, ALfloat*))                                                 \
    X(alGetSourcefv, void, (ALuint, ALenum, ALfloat*))                                                \
    X(alSourcePlayv, void, (ALsizei, const ALuint*))                                                  \
    X(alSourcePausev, void, (ALsizei, const ALuint*))                                                 \
    X(alSourceStopv, void, (ALsizei, const ALuint*))                                                  \
    X(alSourcePlay, void, (ALuint))                                                                   \
    X(alSourcePause, void, (ALuint))                                                                  \
    X(alSourceStop, void, (ALuint))                                                                   \
    X(alGenBuffers, void, (ALsizei, ALuint*))                                                         \
    X(alDeleteBuffers, void, (ALsizei, const ALuint*))                                                \
    X(alIsBuffer, ALboolean, (ALuint))                                                                \
    X(alBufferData, void, (ALuint, ALenum, const void*, ALsizei, ALsizei))                            \
    X(alGetBufferi, void, (ALuint, ALenum, ALint*))                                                   \
    X(alGetBufferf, void, (ALuint, ALenum, ALfloat*))                                                 \
    X(alSourceQueueBuffers, void, (ALuint, ALsizei, const ALuint*))                                   \
    X(alSourceUnqueueBuffers, void, (ALuint, ALsizei, ALuint*))                                       \
    X(alDistanceModel, void, (ALenum))                                                                \
    X(alDopplerFactor, void, (ALfloat))                                                               \
    X(alDopplerVelocity, void, (ALfloat))                                                             \
    X(alcGetString, const char*, (ALCdevice*, ALenum))                                                \
    X(alcGetIntegerv, void, (ALCdevice*, ALenum, ALsizei, ALint*))                                    \
    X(alcOpenDevice, ALCdevice*, (const char*))                                                       \
    X(alcCloseDevice, ALboolean, (ALCdevice*))                                                        \
    X(alcCreateContext, ALCcontext*, (ALCdevice*, const ALint*))                                      \
    X(alcMakeContextCurrent, ALboolean, (ALCcontext*))                                                \
    X(alcProcessContext, void, (ALCcontext*))                                                         \
    X(alcGetCurrentContext, ALCcontext*, (void))                                                      \
    X(alcGetContextsDevice, ALCdevice*, (ALCcontext*))                                                \
    X(alcSuspendContext, void, (ALCcontext*))                                                         \
    X(alcDestroyContext, void, (ALCcontext*))                                                         \
    X(alcGetError, ALenum, (ALCdevice*))                                                              \
    X(alcIsExtensionPresent, ALboolean, (ALCdevice*, const char*))                                    \
    X(alcGetProcAddress, void*, (ALCdevice*, const char*))                                            \
    X(alcGetEnumValue, ALenum, (ALCdevice*, const char*))                                             \
    X(alSpeedOfSound, void, (ALfloat))

// Holds nothing but function pointers, one for each X line and in the same order.
struct OpenALEntries {
// X(alSourcei, void, (ALuint, ALenum, ALint)) becomes void(*alSourcei)(ALuint, ALenum, ALint);.
// The parameter list keeps its own parentheses, so its commas do not split the macro argument.
#define AURAL_OPENAL_FIELD(name, result, params) result(*name) params;
    AURAL_OPENAL_ENTRIES(AURAL_OPENAL_FIELD)
#undef AURAL_OPENAL_FIELD
};
// Adding or removing an X line means changing this number too. The table takes 536 bytes with
// 8-byte pointers and 268 with 4-byte ones.
static_assert(sizeof(OpenALEntries) == 67 * sizeof(void*), "67 entry points");

// Binds the table from the library at `path` (null: "openal32.dll", looked
// for in the program's folder, the system folder and the folders added to
// the search, never the current folder). False for a null table, a library
// that does not load, or the first name it lacks.
bool OpenALLoad(const char* path, OpenALEntries* table);
// Takes no table, so tables filled earlier are not cleared by it: do not call through one
// afterwards.
void OpenALUnload();

}  // namespace Aural
