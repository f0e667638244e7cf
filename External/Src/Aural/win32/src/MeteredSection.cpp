// Counting semaphore over a kernel semaphore. Named sections live in the
// session's namespace under "AuralMeteredSection." and the section's name.
#include "External/Src/Aural/win32/src/MeteredSection.h"

#include <windows.h>

#include <new>

#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_string.h"

static const char kSrc[] = "External/Src/Aural/win32/src/MeteredSection";
static const char kNamePrefix[] = "Local\\AuralMeteredSection.";

MeteredSection* MeteredSection::create(long initialCount, long maximumCount, const char* name) {
    if (maximumCount <= 0 || initialCount > maximumCount || initialCount < 0 ||
        (name && Aural::StrLen(name) > kMaxNameLength)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* memory = Aural::gGlobal->memPool->alloc(sizeof(MeteredSection), kSrc, __LINE__, 0);
    if (!memory)
        return nullptr;
    MeteredSection* section = new (memory) MeteredSection();
    char fullName[sizeof(kNamePrefix) + kMaxNameLength];
    if (name) {
        Aural::StrCopy(fullName, kNamePrefix);
        Aural::StrCat(fullName, name);
    }
    section->mSemaphore = CreateSemaphoreA(nullptr, initialCount, maximumCount, name ? fullName : nullptr);
    if (!section->mSemaphore) {
        DWORD error = GetLastError();
        Aural::gGlobal->memPool->free(section, kSrc, __LINE__, 0);
        SetLastError(error);
        return nullptr;
    }
    return section;
}

unsigned long MeteredSection::enter(MeteredSection* section, unsigned long timeoutMs) {
    // A failed wait (a closed handle) counts as a timeout: no count was taken.
    return WaitForSingleObject(section->mSemaphore, timeoutMs) == WAIT_OBJECT_0 ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

bool MeteredSection::leave(MeteredSection* section, long count, long* previous) {
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (count == 0) {
        // The kernel releases at least one count. To read the count, take one
        // when there is one and give it back: for that moment another thread
        // may find one count fewer.
        if (!previous)
            return true;
        long before = 0;
        if (WaitForSingleObject(section->mSemaphore, 0) == WAIT_OBJECT_0) {
            ReleaseSemaphore(section->mSemaphore, 1, &before);
            ++before;
        }
        *previous = before;
        return true;
    }
    long before = 0;
    if (!ReleaseSemaphore(section->mSemaphore, count, &before)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (previous)
        *previous = before;
    return true;
}

void MeteredSection::close(MeteredSection* section) {
    if (!section)
        return;
    CloseHandle(section->mSemaphore);
    section->~MeteredSection();
    Aural::gGlobal->memPool->free(section, kSrc, __LINE__, 0);
}
