// Wrappers of the file slots of s_api.
#include "base/os/IoFile.h"
#include "base/os/Err.h"

// Forwards each call to its slot in the s_api table and hands back the slot's result unchanged.
// The file wrappers first assert the pointers they require, so a bad argument shows up here and
// not inside the implementation behind the slot. No state is kept between calls.
void* IoAlloc(size_t bytes) { return s_api.ioAlloc(bytes); }

IoFile* IoFileOpen(const wchar_t* fullPath, IoFileNotifyProc notify, uint32_t* errorOut, uint32_t flags,
                   uintptr_t userValue, uint64_t* sizeOut, uint64_t* timeOut) {
    ASSERT(fullPath);
    // The error pointer is mandatory, while notify, sizeOut and timeOut go through unchecked.
    ASSERT(errorOut);
    return s_api.fileOpen(fullPath, notify, errorOut, flags, userValue, sizeOut, timeOut);
}

IoFile* IoFileOpenEx(const wchar_t* path, IoFileNotifyProc notify, uint32_t* errorOut, uint32_t access,
                     uint32_t creationDisposition, uint32_t shareMode, uint32_t attributes, uintptr_t userValue,
                     uint64_t* sizeOut, uint64_t* timeOut) {
    ASSERT(path);
    ASSERT(errorOut);
    return s_api.fileOpenEx(path, notify, errorOut, access, creationDisposition, shareMode, attributes, userValue,
                            sizeOut, timeOut);
}

void IoFileSetSize(IoFile* file, uint64_t size) {
    ASSERT(file);
    s_api.fileSetSize(file, size);
}

uint32_t IoFileRead(IoFile* file, uint64_t offset, void* buffer, uint32_t bytes, uint32_t flags, uintptr_t param) {
    ASSERT(file);
    // A null buffer is accepted with a length of 0: bytes 0 passes, bytes 1 with null asserts.
    ASSERT(buffer || !bytes);
    return s_api.fileRead(file, offset, buffer, bytes, flags, param);
}

uint32_t IoFileWrite(IoFile* file, uint64_t offset, const void* buffer, uint32_t bytes, uint32_t flags,
                     uintptr_t param) {
    ASSERT(file);
    ASSERT(buffer || !bytes);
    return s_api.fileWrite(file, offset, buffer, bytes, flags, param);
}

uint32_t IoFileFlush(IoFile* file, uint64_t size, uint32_t notifyFlag, uintptr_t param) {
    ASSERT(file);
    // The size and the notify values are passed on as given; the file pointer is the one argument
    // tested.
    return s_api.fileFlush(file, size, notifyFlag, param);
}

uint32_t IoFileBarrier(IoFile* file, uint32_t notifyFlag, uintptr_t param) {
    ASSERT(file);
    return s_api.fileBarrier(file, notifyFlag, param);
}

uint32_t IoFileSetTime(IoFile* file, uint64_t fileTime) {
    ASSERT(file);
    return s_api.fileSetTime(file, fileTime);
}
