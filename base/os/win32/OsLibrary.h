// Dynamic libraries, COM on the calling thread, events, thread priority and the
// machine's memory figures: the few system services the sound layer needs
// beyond files and threads.
#pragma once
#include <cstdint>

// Whether path is an absolute path on a local drive ("C:\..."): not relative,
// not drive-relative, not a UNC or device path.
bool  OsPathIsAbsoluteLocal(const wchar_t* path);
// Loads the library at an absolute local path (its own folder is searched for
// its dependencies); null when the path is not absolute and local, or the
// load fails.
void* OsLibraryLoad(const wchar_t* absolutePath);
// Loads a system library by file name from the system folder only.
void* OsLibraryLoadSystem(const wchar_t* fileName);
// Loads a library by file name from the program's folder, else from the
// system folder; never from the current folder or the search path.
void* OsLibraryLoadBesideOrSystem(const wchar_t* fileName);
// The export's address, or null.
void* OsLibraryGetProc(void* module, const char* name);
// Null allowed.
void  OsLibraryFree(void* module);

// Runs fn(arg) so that a processor fault inside it (access violation,
// illegal instruction, division by zero, in-page error) returns false instead
// of ending the program; what fn left half done stays so. Guards nest; C++
// exceptions pass through. For calls into drivers that are known to fault.
bool  OsCallGuarded(void (*fn)(void* arg), void* arg);

// COM for the calling thread (apartment threaded); pair each Initialize that
// returned true with an Uninitialize.
bool  OsComInitialize();
void  OsComUninitialize();

// Events: automatic reset when autoReset, created clear. A wait of
// 0xFFFFFFFF has no limit; true when the event was set.
void* OsEventCreate(bool autoReset);
void  OsEventSet(void* event);
bool  OsEventWait(void* event, uint32_t ms);
void  OsEventClose(void* event);

// Raises the calling thread to above-normal priority.
void  OsThreadSetAboveNormal();

// Memory figures in MiB and the memory load in percent.
struct OsMemoryStatusRecord {
    uint32_t totalPhysMb;
    uint32_t availPhysMb;
    uint32_t totalPageFileMb;
    uint32_t availPageFileMb;
    uint32_t totalVirtualMb;
    uint32_t availVirtualMb;
    uint32_t memoryLoad;
};
void  OsMemoryStatus(OsMemoryStatusRecord* status);
