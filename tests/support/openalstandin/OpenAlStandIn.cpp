// A stand-in OpenAL library: the 67 entry points the OpenAL output binds,
// each logging its call into the shared state and answering from its
// configuration; EAX set and get through alGetProcAddress. It plays nothing.
// Unconfigured (no device listed, as in a program that is not a test) it
// offers one device, "Stand-in OpenAL", of version 1.1, and also appends every
// call to the file the environment variable SK_OPENAL_STANDIN_LOG names.
#include "OpenAlStandIn.h"

#include <windows.h>

#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace {

// Tests configure and read this one object in place through AlStandInGetState.
AlStandInState s_state;
// Holds a single pending error: a later one replaces it, and alGetError clears it.
int            s_error = 0;
// Allows 64 bytes per device name with its terminator, plus the null that ends the list.
char           s_list[kAlStandInDevices * 64 + 1];
// Sources alive now, checked against maxSources; the ids come from nextSource, which deleting does
// not lower.
int            s_sources = 0;
// Unconfigured, the played blocks follow the clock: a block of the last
// stereo data length counts as processed once its time has passed since the
// last buffer was taken back.
bool     s_default = false;
ULONGLONG s_lastUnqueue = 0;
// Milliseconds; while it is 0 the clock is not used and alGetSourcei answers the configured count.
double   s_blockMs = 0;
// Opaque handles: the device's index + 1, contexts above 100.
struct AlcDevice;
// Neither handle type is ever defined: the values are small numbers cast to pointers and must not
// be dereferenced.
struct AlcContext;

// The variable is read at the first logged call only. An unset variable or a failed open is
// remembered as well, so setting it later has no effect.
FILE* LogFile() {
    static bool  opened = false;
    static FILE* file = nullptr;
    if (!opened) {
        opened = true;
        const char* path = getenv("SK_OPENAL_STANDIN_LOG");
        file = path && *path ? fopen(path, "a") : nullptr;
    }
    return file;
}

// Lines are cut to the size of a calls entry. Once the array is full, further calls reach only the
// file. A callCount above 0 also keeps DefaultDevice from stepping in.
void Log(const char* format, ...) {
    char    line[sizeof(s_state.calls[0])];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (s_state.callCount < kAlStandInCalls)
        memcpy(s_state.calls[s_state.callCount++], line, sizeof(line));
    if (FILE* f = LogFile()) {
        fprintf(f, "%s\n", line);
        fflush(f);
    }
}

// Every name in the extensions text needs a blank after it, the last one too: "ONE TWO " offers
// both, "ONE TWO" only ONE.
bool Present(const char* name) {
    char word[64];
    snprintf(word, sizeof(word), "%s ", name);
    return strstr(s_state.extensions, word) != nullptr;
}

// A configured failure shows only in the next alGetError; the return value stays 0 and the set is
// still recorded. The record keeps the full size even where the data was cut to fit. A
// failEaxProperty of 0 fails nothing.
int EaxSet(const void* guid, unsigned property, unsigned source, void* data, unsigned size) {
    Log("EAXSet %u %u %u", property, source, size);
    if (s_state.eaxSetCount < kAlStandInEaxSets) {
        AlStandInEaxSet& s = s_state.eaxSets[s_state.eaxSetCount++];
        memcpy(s.guid, guid, 16);
        s.property = property;
        s.source = source;
        s.size = size;
        memcpy(s.data, data, size < sizeof(s.data) ? size : sizeof(s.data));
    }
    if (s_state.failEaxProperty && property == s_state.failEaxProperty)
        s_error = 0xA004;
    return 0;
}

// Three properties are answered from the state, each only if the caller's buffer is large enough.
// Otherwise data stays untouched and the result is still 0.
int EaxGet(const void*, unsigned property, unsigned source, void* data, unsigned size) {
    Log("EAXGet %u %u %u", property, source, size);
    if (property == 0x10004 && size >= 4)
        memcpy(data, &s_state.slotLocked, 4);
    else if (property == 0x10002 && size >= 16)
        memcpy(data, s_state.loadedEffect, 16);
    else if (property == 7 && size >= 4)
        memcpy(data, &s_state.speakerConfig, 4);
    return 0;
}

// The first buffer is logged, so count must be at least 1. The same holds for the other calls here
// that log ids[0].
char EaxSetBufferMode(int count, const unsigned* buffers, int mode) {
    Log("EAXSetBufferMode %d %u %d", count, buffers[0], mode);
    return 1;
}

int EaxGetBufferMode(unsigned, int*) {
    return 0;
}

}  // namespace

#define EXPORT extern "C" __declspec(dllexport)

// The pointer is valid while the library stays loaded. List the devices before the first
// alcGetString, or the default device is set up.
EXPORT AlStandInState* AlStandInGetState() {
    return &s_state;
}

EXPORT void alEnable(int) {}
EXPORT void alDisable(int) {}
EXPORT char alIsEnabled(int) { return 0; }
EXPORT char alGetBoolean(int) { return 0; }
EXPORT int alGetInteger(int) { return 0; }
EXPORT float alGetFloat(int) { return 0; }
EXPORT double alGetDouble(int) { return 0; }
EXPORT void alGetBooleanv(int, char*) {}
EXPORT void alGetIntegerv(int, int*) {}
EXPORT void alGetFloatv(int, float*) {}
EXPORT void alGetDoublev(int, double*) {}
EXPORT const char* alGetString(int) { return ""; }
EXPORT int alGetError() {
    int e = s_error;
    s_error = 0;
    return e;
}
EXPORT char alIsExtensionPresent(const char* name) { return Present(name) ? 1 : 0; }
// The word "EAX-procs-missing" in the extensions hides EAXSet and EAXGet, so a test can offer an
// extension without its functions. The two buffer mode functions are found either way.
EXPORT void* alGetProcAddress(const char* name) {
    if (!Present("EAX-procs-missing")) {
        if (!strcmp(name, "EAXSet"))
            return (void*)EaxSet;
        if (!strcmp(name, "EAXGet"))
            return (void*)EaxGet;
    }
    if (!strcmp(name, "EAXSetBufferMode"))
        return (void*)EaxSetBufferMode;
    if (!strcmp(name, "EAXGetBufferMode"))
        return (void*)EaxGetBufferMode;
    return nullptr;
}
// Unknown names give 0.
EXPORT int alGetEnumValue(const char* name) {
    static const struct {
        const char* name;
        int         value;
    } kValues[] = {{"AL_FORMAT_MONO16", 0x1101},  {"AL_FORMAT_STEREO16", 0x1103}, {"AL_FORMAT_QUAD16", 0x1204},
                   {"AL_FORMAT_51CHN16", 0x120B}, {"AL_FORMAT_61CHN16", 0x120E},  {"AL_FORMAT_71CHN16", 0x1211},
                   {"AL_STORAGE_ACCESSIBLE", 0x20003}};
    for (const auto& v : kValues)
        if (!strcmp(v.name, name))
            return v.value;
    return 0;
}
EXPORT void alListeneri(int p, int v) { Log("alListeneri 0x%x %d", p, v); }
EXPORT void alListenerf(int p, float v) { Log("alListenerf 0x%x %g", p, v); }
EXPORT void alListener3f(int p, float x, float y, float z) { Log("alListener3f 0x%x %g %g %g", p, x, y, z); }
// Six floats are read whatever the property, so v must point at six.
EXPORT void alListenerfv(int p, const float* v) {
    Log("alListenerfv 0x%x %g %g %g %g %g %g", p, v[0], v[1], v[2], v[3], v[4], v[5]);
}
EXPORT void alGetListeneri(int, int* v) { *v = 0; }
EXPORT void alGetListenerf(int, float* v) { *v = 0; }
EXPORT void alGetListener3f(int, float* x, float* y, float* z) { *x = *y = *z = 0; }
EXPORT void alGetListenerfv(int, float*) {}
EXPORT void alGenSources(int n, unsigned* ids) {
    for (int i = 0; i < n; ++i) {
        // A maxSources of 0 means no limit. The refusal comes in mid-loop and keeps what was
        // already given: with a limit of 2 and n of 3, two ids are written, the third is not, and
        // the error is set.
        if (s_state.maxSources && s_sources >= s_state.maxSources) {
            s_error = 0xA003;
            Log("alGenSources refused");
            return;
        }
        ++s_sources;
        ids[i] = ++s_state.nextSource;
        Log("alGenSources %u", ids[i]);
    }
}
// Frees room under maxSources by the count alone; the ids are not checked.
EXPORT void alDeleteSources(int n, const unsigned* ids) {
    s_sources -= n;
    Log("alDeleteSources %d %u", n, ids[0]);
}
EXPORT char alIsSource(unsigned) { return 1; }
EXPORT void alSourcei(unsigned s, int p, int v) { Log("alSourcei %u 0x%x %d", s, p, v); }
EXPORT void alSourcef(unsigned s, int p, float v) { Log("alSourcef %u 0x%x %g", s, p, v); }
EXPORT void alSource3f(unsigned s, int p, float x, float y, float z) {
    Log("alSource3f %u 0x%x %g %g %g", s, p, x, y, z);
}
EXPORT void alSourcefv(unsigned s, int p, const float*) { Log("alSourcefv %u 0x%x", s, p); }
EXPORT void alGetSourcei(unsigned s, int p, int* v) {
    *v = p == 0x1016 ? s_state.processed : p == 0x1010 ? s_state.sourceState : 0;
    // Only the default device follows the clock; a test that lists its own devices gets exactly
    // the processed count it set.
    if (p == 0x1016 && s_default && s_blockMs > 0) {
        // With blocks of 100 ms, 250 ms after the last unqueue gives 2. The count stops at 4,
        // however long the program waits.
        double played = (double)(GetTickCount64() - s_lastUnqueue) / s_blockMs;
        *v = played >= 4 ? 4 : (int)played;
    }
    Log("alGetSourcei %u 0x%x", s, p);
}
EXPORT void alGetSourcef(unsigned, int, float* v) { *v = 0; }
EXPORT void alGetSourcefv(unsigned, int, float*) {}
EXPORT void alSourcePlayv(int n, const unsigned* ids) { Log("alSourcePlayv %d %u", n, ids[0]); }
EXPORT void alSourcePausev(int n, const unsigned* ids) { Log("alSourcePausev %d %u", n, ids[0]); }
EXPORT void alSourceStopv(int n, const unsigned* ids) { Log("alSourceStopv %d %u", n, ids[0]); }
EXPORT void alSourcePlay(unsigned s) { Log("alSourcePlay %u", s); }
EXPORT void alSourcePause(unsigned s) { Log("alSourcePause %u", s); }
EXPORT void alSourceStop(unsigned s) { Log("alSourceStop %u", s); }
// The offset of 1000 keeps buffer ids apart from low source ids in the log.
EXPORT void alGenBuffers(int n, unsigned* ids) {
    for (int i = 0; i < n; ++i)
        ids[i] = 1000 + ++s_state.nextBuffer;
    Log("alGenBuffers %d %u", n, ids[0]);
}
EXPORT void alDeleteBuffers(int n, const unsigned* ids) { Log("alDeleteBuffers %d %u", n, ids[0]); }
EXPORT char alIsBuffer(unsigned) { return 1; }
EXPORT void alBufferData(unsigned b, int format, const void*, int bytes, int rate) {
    // A 16-bit stereo frame takes 4 bytes: 17640 bytes at 44100 Hz are 4410 frames, or 100 ms.
    // Other formats leave the last length standing.
    if (format == 0x1103 && rate > 0)
        s_blockMs = bytes / 4 * 1000.0 / rate;
    Log("alBufferData %u 0x%x %d %d", b, format, bytes, rate);
}
EXPORT void alGetBufferi(unsigned, int, int* v) { *v = 0; }
EXPORT void alGetBufferf(unsigned, int, float* v) { *v = 0; }
EXPORT void alSourceQueueBuffers(unsigned s, int n, const unsigned* ids) {
    Log("alSourceQueueBuffers %u %d %u", s, n, ids[0]);
}
// The ids are made up, not those queued before, so a caller cannot match them to its own buffers.
// Each call restarts the clock, whatever n is, and drops the part of a block already played.
EXPORT void alSourceUnqueueBuffers(unsigned s, int n, unsigned* ids) {
    for (int i = 0; i < n; ++i)
        ids[i] = 9000 + i;
    s_lastUnqueue = GetTickCount64();
    Log("alSourceUnqueueBuffers %u %d", s, n);
}
EXPORT void alDistanceModel(int m) { Log("alDistanceModel 0x%x", m); }
EXPORT void alDopplerFactor(float f) { Log("alDopplerFactor %g", f); }
EXPORT void alDopplerVelocity(float f) { Log("alDopplerVelocity %g", f); }
// The device a program that configures nothing gets.
void DefaultDevice() {
    // Any listed device or logged call rules the default out. alcGetString does not log, so a
    // program gets the default device by asking for strings first; opening a device first would
    // find none. Once set, deviceCount is 1 and this does not run again.
    if (s_state.deviceCount == 0 && s_state.callCount == 0) {
        strcpy(s_state.devices[0].name, "Stand-in OpenAL");
        s_state.devices[0].major = s_state.devices[0].minor = 1;
        s_state.deviceCount = 1;
        s_state.sourceState = 0x1012;
        s_default = true;
        s_lastUnqueue = GetTickCount64();
    }
}

EXPORT const char* alcGetString(AlcDevice* device, int p) {
    DefaultDevice();
    if (p != 0x1005)
        return "";
    // Without a device, the names follow one another, each with its null, and an extra null ends
    // the list: "A" and "B" give A, null, B, null, null. With no devices only the ending null is
    // there.
    if (!device) {
        char* at = s_list;
        for (int i = 0; i < s_state.deviceCount; ++i) {
            size_t n = strlen(s_state.devices[i].name) + 1;
            memcpy(at, s_state.devices[i].name, n);
            at += n;
        }
        *at = 0;
        return s_list;
    }
    return s_state.devices[(intptr_t)device - 1].name;
}
// The device must be a handle from alcOpenDevice, since it is turned back into an index unchecked.
EXPORT void alcGetIntegerv(AlcDevice* device, int p, int, int* v) {
    const AlStandInDevice& d = s_state.devices[(intptr_t)device - 1];
    *v = p == 0x1000 ? d.major : p == 0x1001 ? d.minor : 0;
}
// Only an exact name opens a device; a null name is logged as the default but returns null, as
// does a device with failOpen set. The handle is index + 1, so that device 0 does not look like a
// failure.
EXPORT AlcDevice* alcOpenDevice(const char* name) {
    Log("alcOpenDevice %s", name ? name : "(default)");
    for (int i = 0; i < s_state.deviceCount; ++i)
        if (name && !strcmp(name, s_state.devices[i].name) && !s_state.devices[i].failOpen) {
            ++s_state.openDevices;
            return (AlcDevice*)(intptr_t)(i + 1);
        }
    return nullptr;
}
EXPORT char alcCloseDevice(AlcDevice*) {
    // Counts down without looking at the handle, so openDevices returns to 0 only if opens and
    // closes pair up.
    --s_state.openDevices;
    Log("alcCloseDevice");
    return 1;
}
// Device handle 1 gives context 101. Creation shows in openContexts but not in the log.
EXPORT AlcContext* alcCreateContext(AlcDevice* device, const int*) {
    ++s_state.openContexts;
    return (AlcContext*)(intptr_t)(100 + (intptr_t)device);
}
// Nothing is remembered: alcGetCurrentContext answers null even after this succeeds.
EXPORT char alcMakeContextCurrent(AlcContext* c) {
    Log("alcMakeContextCurrent %s", c ? "context" : "none");
    return 1;
}
EXPORT void alcProcessContext(AlcContext*) {}
EXPORT AlcContext* alcGetCurrentContext() { return nullptr; }
EXPORT AlcDevice* alcGetContextsDevice(AlcContext*) { return nullptr; }
EXPORT void alcSuspendContext(AlcContext*) {}
EXPORT void alcDestroyContext(AlcContext*) {
    --s_state.openContexts;
    Log("alcDestroyContext");
}
EXPORT int alcGetError(AlcDevice*) { return 0; }
EXPORT char alcIsExtensionPresent(AlcDevice*, const char*) { return 0; }
EXPORT void* alcGetProcAddress(AlcDevice*, const char*) { return nullptr; }
EXPORT int alcGetEnumValue(AlcDevice*, const char*) { return 0; }
EXPORT void alSpeedOfSound(float v) { Log("alSpeedOfSound %g", v); }
