// The sound library's operating-system interface: files, clocks, threads,
// critical sections, counting semaphores, dynamic libraries and the check for
// a changed list of audio devices. It names no Windows type; the Windows side
// (win32/src/aural_os_misc.cpp, and the metered section below it) is the only
// code of the library that calls Windows.
//
// Every function returns an AURAL_RESULT. Handles are opaque; the invalid
// file handle and the invalid semaphore are both the all-ones pointer.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"

namespace Aural {

struct OsCriticalSection;
struct OsSemaphore;

typedef unsigned long(__stdcall* OsThreadFunction)(void* param);

// Files: read-only handles with read sharing. `unused` is ignored. *handle is
// always written (the invalid handle on failure) and *fileSize receives the
// low 32 bits of the size. Not found, path not found or a bad name:
// AURAL_RESULT_FILE_NOT_FOUND; any other failure AURAL_RESULT_FILE_BAD.
AURAL_RESULT OsFileOpen(const char* name, char* unused, int unicode, unsigned int* fileSize, void** handle);
AURAL_RESULT OsFileClose(void* handle);
// Whether the name converts to an absolute path of at most `maxLength`
// characters (AURAL_RESULT_INVALID_PARAM when not).
AURAL_RESULT OsFileCheckPath(const char* name, int unicode, int maxLength);
// AURAL_RESULT_FILE_EOF (with *bytesRead set) when fewer bytes than asked were read.
AURAL_RESULT OsFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead);
AURAL_RESULT OsFileSeek(void* handle, unsigned int offset);

// A wrapping 32-bit microsecond clock.
AURAL_RESULT OsTimeGetUs(unsigned int* us);
// Microseconds of a performance-counter reading, low 32 bits; exact for any
// counter value a 64-bit counter can hold.
uint32_t     OsTimeCounterToUs(uint64_t counter, uint64_t frequency);
AURAL_RESULT OsTimeGetMs(unsigned int* ms);
AURAL_RESULT OsTimeSleep(unsigned int ms);
AURAL_RESULT OsThreadGetCurrentId(unsigned int* id);

// Threads start at once with the default stack (`stackSize` is accepted and
// not used). Priorities -2..3 map to lowest .. time critical; other values
// keep the default priority. `reserved` must be 0.
AURAL_RESULT OsThreadCreate(const char* name, OsThreadFunction function, void* param, int priority,
                            void* reserved, int stackSize, void** handle);
AURAL_RESULT OsThreadClose(void* handle);
// Waits until the thread has ended (its exit code run, its stack gone), then
// closes the handle. Never from the thread itself.
AURAL_RESULT OsThreadJoin(void* handle);

// Recursive locks. With `memory` the one static lock reserved for the memory
// pool is used, so that creating it allocates nothing.
AURAL_RESULT OsCriticalSectionCreate(OsCriticalSection** section, bool memory);
AURAL_RESULT OsCriticalSectionFree(OsCriticalSection* section);
AURAL_RESULT OsCriticalSectionEnter(OsCriticalSection* section);
AURAL_RESULT OsCriticalSectionLeave(OsCriticalSection* section);

// Counting semaphores: count 0 at creation, at most 65535; a wait has no time
// limit. Null or the invalid semaphore gives AURAL_RESULT_INVALID_PARAM.
AURAL_RESULT OsSemaphoreCreate(OsSemaphore** semaphore);
AURAL_RESULT OsSemaphoreFree(OsSemaphore* semaphore);
AURAL_RESULT OsSemaphoreWait(OsSemaphore* semaphore);
AURAL_RESULT OsSemaphoreSignal(OsSemaphore* semaphore);

// Dynamic libraries. A bare file name that exists in the system folder is
// loaded from there by its full path; any other bare name is searched in the
// program's folder and the system folder, never in the current directory.
// A name with a path is loaded as given. Not loaded: AURAL_RESULT_FILE_NOT_FOUND.
AURAL_RESULT OsLibraryLoad(const char* fileName, void** handle);
// A missing export stores null and gives AURAL_RESULT_FORMAT.
AURAL_RESULT OsLibraryGetProcAddress(void* handle, const char* procName, void** address);
AURAL_RESULT OsLibraryFree(void* handle);

// Sums the wave output and input devices; *changed is true when an earlier
// call saw another sum (so the first call reports no change).
AURAL_RESULT OsCheckDriverListChanged(bool* changed, bool reserved);
// Where the device sum comes from; null restores the multimedia device counts.
// The next check after a change reports no change again.
typedef int (*OsDeviceCountFunction)();
void OsSetDeviceCountFunction(OsDeviceCountFunction function);

// The operating system's major version.
AURAL_RESULT OsGetVersionMajor(int* major);

// The audio compression manager: a conversion of a compressed wave format
// record (the file's "fmt " chunk) to 16-bit PCM. `pcmFormat` receives the
// 18-byte record of the PCM format the manager suggests. Any failure of the
// manager: AURAL_RESULT_FORMAT.
struct OsAcmStream;
AURAL_RESULT OsAcmOpen(const void* sourceFormat, unsigned int sourceFormatSize, void* pcmFormat,
                       OsAcmStream** stream);
// PCM bytes `sourceBytes` of compressed data give.
AURAL_RESULT OsAcmSize(OsAcmStream* stream, unsigned int sourceBytes, unsigned int* pcmBytes);
AURAL_RESULT OsAcmConvert(OsAcmStream* stream, const void* source, unsigned int sourceBytes, void* destination,
                          unsigned int destinationSize, unsigned int* produced);
AURAL_RESULT OsAcmClose(OsAcmStream* stream);

}  // namespace Aural
