// Win32 side of the sound library: files, clocks, threads, locks, semaphores,
// dynamic libraries, the audio device count and the default heap callbacks.
#include "External/Src/Aural/src/aural_os_misc.h"

#include <windows.h>
#include <mmreg.h>
#include <mmsystem.h>
#include <msacm.h>

#include <cstdlib>
#include <cstring>

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/win32/src/MeteredSection.h"

namespace Aural {

// Wraps Win32, the multimedia timer and device calls and the Audio Compression Manager in
// functions that turn a failed system call into an AURAL_RESULT. Handles leave as opaque pointers,
// and each kind goes back to its own close or free function. Lock and ACM records come from
// gGlobal->memPool, so the global state and its pool must exist first; the pool's own lock sits in
// static storage instead, and the three heap callbacks use the C runtime. The device count
// function and its last sum are kept between calls to notice a change of audio devices.
static const char kSrc[] = "External/Src/Aural/win32/src/aural_os_misc";

// Windows does not allow an initialised CRITICAL_SECTION to be moved or copied, so this record is
// handed around by pointer.
struct OsCriticalSection {
    CRITICAL_SECTION section;
};

// The memory pool's own lock lives here, so that making it allocates nothing.
alignas(OsCriticalSection) static unsigned char sMemoryLockStorage[sizeof(OsCriticalSection)];

// Goes to the C runtime, not to the pool, and ignores the second argument. Blocks from here must
// go back through MemDefaultRealloc or MemDefaultFree.
void* MemDefaultAlloc(unsigned int size, unsigned int) {
    return malloc(size);
}

// A null result for a nonzero size leaves the old block valid, so keep the old pointer until the
// result is checked. A null ptr acts as a plain allocation.
void* MemDefaultRealloc(void* ptr, unsigned int size, unsigned int) {
    return realloc(ptr, size);
}

void MemDefaultFree(void* ptr, unsigned int) {
    free(ptr);
}

// With unicode nonzero, name really points to wide characters. While the file is open others may
// read it but not write it. On a failed open *handle is still written, as INVALID_HANDLE_VALUE,
// and *fileSize is left alone.
AURAL_RESULT OsFileOpen(const char* name, char*, int unicode, unsigned int* fileSize, void** handle) {
    if (!name || !fileSize || !handle)
        return AURAL_RESULT_INVALID_PARAM;
    HANDLE file;
    if (unicode)
        file = CreateFileW((const wchar_t*)name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    else
        file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    *handle = file;
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // Tells a name that leads nowhere from a file that exists but cannot be opened, such as
        // one locked by another program.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME)
            return AURAL_RESULT_FILE_NOT_FOUND;
        return AURAL_RESULT_FILE_BAD;
    }
    *fileSize = GetFileSize(file, nullptr);
    return AURAL_RESULT_OK;
}

// Measures the full path without touching the file: a zero-size buffer makes Windows return the
// room needed. A relative name is thus measured with the current folder in front. For C:\a.wav (8
// characters) the call returns 9, which passes with maxLength 8 and fails with 7.
AURAL_RESULT OsFileCheckPath(const char* name, int unicode, int maxLength) {
    if (!name || maxLength <= 0)
        return AURAL_RESULT_INVALID_PARAM;
    DWORD length = unicode ? GetFullPathNameW((const wchar_t*)name, 0, nullptr, nullptr)
                           : GetFullPathNameA(name, 0, nullptr, nullptr);
    // The length asked for counts the terminator.
    if (length == 0 || length > (DWORD)maxLength + 1)
        return AURAL_RESULT_INVALID_PARAM;
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsFileClose(void* handle) {
    // CreateFile reports failure with this value, not with null.
    if (handle == INVALID_HANDLE_VALUE)
        return AURAL_RESULT_FILE_BAD;
    CloseHandle(handle);
    return AURAL_RESULT_OK;
}

// A short read returns FILE_EOF although its bytes are good: with 1000 bytes left, a request for
// 4096 gives *bytesRead = 1000 and FILE_EOF. Reading exactly up to the end gives OK, and only the
// next read reports the end. After a failed ReadFile *bytesRead is not written.
AURAL_RESULT OsFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead) {
    DWORD read = 0;
    if (!ReadFile(handle, buffer, size, &read, nullptr))
        return AURAL_RESULT_FILE_BAD;
    if (bytesRead)
        *bytesRead = read;
    return read == size ? AURAL_RESULT_OK : AURAL_RESULT_FILE_EOF;
}

AURAL_RESULT OsFileSeek(void* handle, unsigned int offset) {
    LARGE_INTEGER position;
    // Widening the unsigned offset to 64 bits keeps values from 2^31 upwards positive. Seeking
    // past the end succeeds; the read that follows then reports FILE_EOF.
    position.QuadPart = offset;
    if (!SetFilePointerEx(handle, position, nullptr, FILE_BEGIN))
        return AURAL_RESULT_FILE_BAD;
    return AURAL_RESULT_OK;
}

// Whole seconds and the remainder apart: counter times 10^6 would overflow
// 64 bits after about ten days at a 10 MHz counter.
uint32_t OsTimeCounterToUs(uint64_t counter, uint64_t frequency) {
    if (!frequency)
        return 0;
    uint64_t seconds = counter / frequency;
    uint64_t rest    = counter % frequency;
    // Counter 25,000,005 at 10 MHz gives 2 seconds and a rest of 5,000,005, so 2,000,000 + 500,000
    // = 2,500,000 us. The cast wraps about every 71.6 minutes, so take differences in unsigned
    // 32-bit arithmetic.
    return (uint32_t)(seconds * 1000000u + rest * 1000000u / frequency);
}

AURAL_RESULT OsTimeGetUs(unsigned int* us) {
    if (!us)
        return AURAL_RESULT_INVALID_PARAM;
    LARGE_INTEGER frequency, counter;
    // Without a usable performance counter the time comes from the millisecond timer, so it moves
    // in steps of at least 1000 us.
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 && QueryPerformanceCounter(&counter))
        *us = OsTimeCounterToUs((uint64_t)counter.QuadPart, (uint64_t)frequency.QuadPart);
    else
        *us = timeGetTime() * 1000u;
    return AURAL_RESULT_OK;
}

// Milliseconds since Windows started; the value wraps to 0 after about 49.7 days.
AURAL_RESULT OsTimeGetMs(unsigned int* ms) {
    if (!ms)
        return AURAL_RESULT_INVALID_PARAM;
    *ms = timeGetTime();
    return AURAL_RESULT_OK;
}

// The wait may last longer than asked. 0 only gives up the rest of the thread's time slice.
AURAL_RESULT OsTimeSleep(unsigned int ms) {
    Sleep(ms);
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsThreadGetCurrentId(unsigned int* id) {
    if (!id)
        return AURAL_RESULT_INVALID_PARAM;
    *id = GetCurrentThreadId();
    return AURAL_RESULT_OK;
}

// Maps -2..3 to table index 0..5, so 0 is normal and 3 is time critical. Outside that range the
// output stays unwritten, and OsThreadCreate leaves the thread at its default priority.
static bool MapPriority(int priority, int* windowsPriority) {
    static const int kPriorities[] = {THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL,
                                      THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL,
                                      THREAD_PRIORITY_HIGHEST,      THREAD_PRIORITY_TIME_CRITICAL};
    if (priority < -2 || priority > 3)
        return false;
    *windowsPriority = kPriorities[priority + 2];
    return true;
}

// The thread starts running at once, perhaps before *handle is stored, its priority is set or the
// callback is told, so function must not count on these. The two unnamed parameters are ignored,
// and stack size 0 means the program's default. On failure *handle is null.
AURAL_RESULT OsThreadCreate(const char* name, OsThreadFunction function, void* param, int priority, void*, int,
                            void** handle) {
    if (!handle)
        return AURAL_RESULT_INVALID_PARAM;
    DWORD  id     = 0;
    HANDLE thread = CreateThread(nullptr, 0, function, param, 0, &id);
    *handle       = thread;
    if (!thread)
        return AURAL_RESULT_MEMORY;
    int windowsPriority;
    if (MapPriority(priority, &windowsPriority))
        SetThreadPriority(thread, windowsPriority);
    // The callback receives the thread id, not the handle, as its first pointer and the name as
    // its second.
    if (AURAL_SYSTEM_CALLBACK callback = gGlobal->systemCallback)
        callback(nullptr, AURAL_SYSTEM_CALLBACKTYPE_THREADCREATED, (void*)(uintptr_t)id, (void*)name);
    return AURAL_RESULT_OK;
}

// Gives up the handle only; a running thread carries on.
AURAL_RESULT OsThreadClose(void* handle) {
    if (!handle)
        return AURAL_RESULT_INVALID_PARAM;
    CloseHandle(handle);
    return AURAL_RESULT_OK;
}

// Waits without a time limit, so a thread must never join itself. It also closes the handle, so do
// not call OsThreadClose after it.
AURAL_RESULT OsThreadJoin(void* handle) {
    if (!handle)
        return AURAL_RESULT_INVALID_PARAM;
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
    return AURAL_RESULT_OK;
}

// With memory true the lock is placed in the static storage, since the pool cannot supply its own
// lock. Every such call returns the same address, so only one lock of this kind can exist at a
// time.
AURAL_RESULT OsCriticalSectionCreate(OsCriticalSection** section, bool memory) {
    if (!section)
        return AURAL_RESULT_INVALID_PARAM;
    OsCriticalSection* created;
    if (memory) {
        created = (OsCriticalSection*)sMemoryLockStorage;
    } else {
        created = (OsCriticalSection*)gGlobal->memPool->alloc(sizeof(OsCriticalSection), kSrc, __LINE__, 0);
        if (!created)
            return AURAL_RESULT_MEMORY;
    }
    InitializeCriticalSection(&created->section);
    *section = created;
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsCriticalSectionFree(OsCriticalSection* section) {
    if (!section)
        return AURAL_RESULT_INVALID_PARAM;
    DeleteCriticalSection(&section->section);
    // The address tells where the lock came from; the static storage must never be given to the
    // pool. No thread may hold or wait for the lock at this point.
    if ((unsigned char*)section != sMemoryLockStorage)
        gGlobal->memPool->free(section, kSrc, __LINE__, 0);
    return AURAL_RESULT_OK;
}

// The owning thread may enter again without blocking, but must then leave as many times as it
// entered.
AURAL_RESULT OsCriticalSectionEnter(OsCriticalSection* section) {
    if (!section)
        return AURAL_RESULT_INVALID_PARAM;
    EnterCriticalSection(&section->section);
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsCriticalSectionLeave(OsCriticalSection* section) {
    if (!section)
        return AURAL_RESULT_INVALID_PARAM;
    LeaveCriticalSection(&section->section);
    return AURAL_RESULT_OK;
}

// Turns the opaque handle back into its section, with null for a null or all-ones handle; the
// callers report that as INVALID_PARAM.
static MeteredSection* SemaphoreSection(OsSemaphore* semaphore) {
    if (!semaphore || (uintptr_t)semaphore == ~(uintptr_t)0)
        return nullptr;
    return (MeteredSection*)semaphore;
}

// A failed create also writes null to *semaphore, which the other semaphore functions then refuse.
AURAL_RESULT OsSemaphoreCreate(OsSemaphore** semaphore) {
    if (!semaphore)
        return AURAL_RESULT_INVALID_PARAM;
    MeteredSection* section = MeteredSection::create(0, 0xFFFF, nullptr);
    *semaphore              = (OsSemaphore*)section;
    return section ? AURAL_RESULT_OK : AURAL_RESULT_MEMORY;
}

AURAL_RESULT OsSemaphoreFree(OsSemaphore* semaphore) {
    MeteredSection* section = SemaphoreSection(semaphore);
    if (!section)
        return AURAL_RESULT_INVALID_PARAM;
    MeteredSection::close(section);
    return AURAL_RESULT_OK;
}

// Has no time limit: a waiting thread depends on another one calling OsSemaphoreSignal.
AURAL_RESULT OsSemaphoreWait(OsSemaphore* semaphore) {
    MeteredSection* section = SemaphoreSection(semaphore);
    if (!section)
        return AURAL_RESULT_INVALID_PARAM;
    MeteredSection::enter(section, INFINITE);
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsSemaphoreSignal(OsSemaphore* semaphore) {
    MeteredSection* section = SemaphoreSection(semaphore);
    if (!section)
        return AURAL_RESULT_INVALID_PARAM;
    MeteredSection::leave(section, 1, nullptr);
    return AURAL_RESULT_OK;
}

// A colon counts as well, since a name such as C:x.dll already says where to look.
static bool HasPath(const char* fileName) {
    for (const char* c = fileName; *c; ++c)
        if (*c == '\\' || *c == '/' || *c == ':')
            return true;
    return false;
}

// A bare name found in the system folder, loaded by its full path; its own
// dependencies come from its folder and the system folder.
static HMODULE LoadFromSystemFolder(const char* fileName) {
    char         path[MAX_PATH];
    unsigned int length = GetSystemDirectoryA(path, MAX_PATH);
    // The length excludes the terminator, and >= keeps a place for it. A 19-character folder, the
    // backslash and a 12-character name make 32, well below MAX_PATH (260); a total of 259 is the
    // longest accepted.
    if (!length || length + 1 + StrLen(fileName) >= MAX_PATH)
        return nullptr;
    path[length]     = '\\';
    // StrCat needs a terminated string, and the backslash has just overwritten the old terminator.
    path[length + 1] = 0;
    StrCat(path, fileName);
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    return LoadLibraryExA(path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// A bare name is tried in the system folder first, so a copy there wins over one in the program's
// folder. The flags of the second attempt leave the current folder out of the search. A name with
// a path is loaded from exactly there. On failure *handle is null.
AURAL_RESULT OsLibraryLoad(const char* fileName, void** handle) {
    if (!fileName || !handle)
        return AURAL_RESULT_INVALID_PARAM;
    HMODULE module;
    if (HasPath(fileName)) {
        module = LoadLibraryExA(fileName, nullptr, 0);
    } else {
        module = LoadFromSystemFolder(fileName);
        if (!module)
            module = LoadLibraryExA(fileName, nullptr,
                                    LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    *handle = module;
    return module ? AURAL_RESULT_OK : AURAL_RESULT_FILE_NOT_FOUND;
}

// A name the library does not export gives FORMAT and a null *address, which sets it apart from
// bad arguments.
AURAL_RESULT OsLibraryGetProcAddress(void* handle, const char* procName, void** address) {
    if (!handle || !address)
        return AURAL_RESULT_INVALID_PARAM;
    *address = procName ? (void*)GetProcAddress((HMODULE)handle, procName) : nullptr;
    return *address ? AURAL_RESULT_OK : AURAL_RESULT_FORMAT;
}

// Windows counts loads, so each successful load needs its own free. Addresses taken from the
// library are invalid once the last one is gone.
AURAL_RESULT OsLibraryFree(void* handle) {
    if (!handle)
        return AURAL_RESULT_INVALID_PARAM;
    return FreeLibrary((HMODULE)handle) ? AURAL_RESULT_OK : AURAL_RESULT_INVALID_PARAM;
}

static int CountWaveDevices() {
    return (int)(waveOutGetNumDevs() + waveInGetNumDevs());
}

static OsDeviceCountFunction volatile sDeviceCount = CountWaveDevices;
// -1 stands for "no count taken yet".
static volatile long sLastDeviceSum = -1;

// Null brings back the default counter. Resetting the sum keeps the next check from comparing
// counts of two different functions.
void OsSetDeviceCountFunction(OsDeviceCountFunction function) {
    sDeviceCount = function ? function : CountWaveDevices;
    InterlockedExchange(&sLastDeviceSum, -1);
}

AURAL_RESULT OsCheckDriverListChanged(bool* changed, bool) {
    if (!changed)
        return AURAL_RESULT_INVALID_PARAM;
    long sum      = sDeviceCount();
    // Storing the new sum and fetching the old one is a single atomic step, so when two threads
    // check at once, one change is not reported twice. Sums of 3, 3 and 4 in turn give false,
    // false and true.
    long previous = InterlockedExchange(&sLastDeviceSum, sum);
    *changed      = previous != -1 && previous != sum;
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsGetVersionMajor(int* major) {
    if (!major)
        return AURAL_RESULT_INVALID_PARAM;
    OSVERSIONINFOA info = {};
    // GetVersionExA fails unless the size is filled in first. From Windows 8.1 on the answer
    // depends on the program's manifest: without an entry for the newer system it stays at 6.
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    *major = GetVersionExA(&info) ? (int)info.dwMajorVersion : 6;
#pragma GCC diagnostic pop
    return AURAL_RESULT_OK;
}

struct OsAcmStream {
    HACMSTREAM handle;
};

// pcmFormat must have room for 18 bytes. It and *stream are written only on success.
AURAL_RESULT OsAcmOpen(const void* sourceFormat, unsigned int sourceFormatSize, void* pcmFormat,
                       OsAcmStream** stream) {
    if (!sourceFormat || sourceFormatSize < sizeof(WAVEFORMATEX) || !pcmFormat || !stream)
        return AURAL_RESULT_INVALID_PARAM;
    const WAVEFORMATEX* source = (const WAVEFORMATEX*)sourceFormat;
    // A codec reads cbSize extra bytes behind the header, so these must lie within the caller's
    // block: with cbSize 12, at least 18 + 12 = 30 bytes are needed.
    if (sizeof(WAVEFORMATEX) + (size_t)source->cbSize > sourceFormatSize)
        return AURAL_RESULT_FORMAT;
    WAVEFORMATEX pcm = {};
    pcm.wFormatTag   = WAVE_FORMAT_PCM;
    // The flag fixes only the PCM tag; the rate, channels and bit depth are chosen by the ACM and
    // reach the caller through pcmFormat.
    if (acmFormatSuggest(nullptr, (WAVEFORMATEX*)source, &pcm, sizeof(pcm), ACM_FORMATSUGGESTF_WFORMATTAG) != 0)
        return AURAL_RESULT_FORMAT;
    HACMSTREAM handle = nullptr;
    // NONREALTIME also admits converters that cannot keep up with playback speed.
    if (acmStreamOpen(&handle, nullptr, (WAVEFORMATEX*)source, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0)
        return AURAL_RESULT_FORMAT;
    OsAcmStream* created = (OsAcmStream*)gGlobal->memPool->calloc(sizeof(OsAcmStream), kSrc, __LINE__);
    if (!created) {
        // Nothing else holds the stream yet, so without this it would leak.
        acmStreamClose(handle, 0);
        return AURAL_RESULT_MEMORY;
    }
    created->handle = handle;
    memcpy(pcmFormat, &pcm, 18);
    *stream = created;
    return AURAL_RESULT_OK;
}

// Gives the destination size to reserve for OsAcmConvert; nothing is converted here.
AURAL_RESULT OsAcmSize(OsAcmStream* stream, unsigned int sourceBytes, unsigned int* pcmBytes) {
    if (!stream || !pcmBytes)
        return AURAL_RESULT_INVALID_PARAM;
    DWORD out = 0;
    if (acmStreamSize(stream->handle, sourceBytes, &out, ACM_STREAMSIZEF_SOURCE) != 0)
        return AURAL_RESULT_FORMAT;
    *pcmBytes = out;
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsAcmConvert(OsAcmStream* stream, const void* source, unsigned int sourceBytes, void* destination,
                          unsigned int destinationSize, unsigned int* produced) {
    if (!stream || !source || !destination || !produced)
        return AURAL_RESULT_INVALID_PARAM;
    *produced             = 0;
    ACMSTREAMHEADER header = {};
    header.cbStruct        = sizeof(header);
    header.pbSrc           = (BYTE*)source;
    header.cbSrcLength     = sourceBytes;
    header.pbDst           = (BYTE*)destination;
    header.cbDstLength     = destinationSize;
    if (acmStreamPrepareHeader(stream->handle, &header, 0) != 0)
        return AURAL_RESULT_FORMAT;
    // BLOCKALIGN converts whole source blocks only. The number of bytes consumed is not handed
    // back, so pass complete blocks.
    MMRESULT converted = acmStreamConvert(stream->handle, &header, ACM_STREAMCONVERTF_BLOCKALIGN);
    // Runs before the result is tested, so that a failed conversion does not leave the header
    // prepared.
    acmStreamUnprepareHeader(stream->handle, &header, 0);
    if (converted != 0)
        return AURAL_RESULT_FORMAT;
    *produced = header.cbDstLengthUsed;
    return AURAL_RESULT_OK;
}

AURAL_RESULT OsAcmClose(OsAcmStream* stream) {
    if (!stream)
        return AURAL_RESULT_INVALID_PARAM;
    // The stream goes first because its handle is stored in the record freed next.
    acmStreamClose(stream->handle, 0);
    gGlobal->memPool->free(stream, kSrc, __LINE__);
    return AURAL_RESULT_OK;
}

}  // namespace Aural
