// The non-blocking loader: its thread, its queue and the process's list.
#include "External/Src/Aural/src/aural_async.h"

#include <new>

#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_stream.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"

namespace Aural {

namespace {

const char kSrc[] = "External/Src/Aural/src/aural_async";

LinkedListNode     sLoaders;
OsCriticalSection* sListLock = nullptr;

AsyncLoader* First() {
    return sLoaders.isEmpty() ? nullptr : (AsyncLoader*)sLoaders.next->owner;
}

}  // namespace

AsyncLoader::AsyncLoader()
    : mNode(this), mQueue(), mQueueLock(nullptr), mAutoRelease(false), mStarted(false), mBusy(false),
      mFinished(false) {}

AURAL_RESULT AsyncLoader::get(SoundI* sound) {
    if (!sound || !sound->mAsync)
        return AURAL_RESULT_INVALID_PARAM;
    if (!sListLock) {
        AURAL_RESULT result = OsCriticalSectionCreate(&sListLock, false);
        if (result != AURAL_RESULT_OK)
            return result;
    }
    OsCriticalSectionEnter(sListLock);
    AsyncLoader* loader = First();
    if (loader) {
        OsCriticalSectionEnter(loader->mQueueLock);
        OsCriticalSectionLeave(loader->mQueueLock);
    }
    OsCriticalSectionLeave(sListLock);
    if (!loader) {
        void* memory = gGlobal->memPool->calloc(sizeof(AsyncLoader), kSrc, __LINE__);
        if (!memory)
            return AURAL_RESULT_MEMORY;
        loader              = new (memory) AsyncLoader();
        AURAL_RESULT result = loader->start(false);
        if (result != AURAL_RESULT_OK) {
            loader->release();
            return result;
        }
    }
    sound->mAsync->loader = loader;
    return AURAL_RESULT_OK;
}

AURAL_RESULT AsyncLoader::queue(SoundI* sound) {
    AsyncRecord* record = sound ? sound->mAsync : nullptr;
    if (!record || !record->loader)
        return AURAL_RESULT_INVALID_PARAM;
    AsyncLoader* loader = record->loader;
    OsCriticalSectionEnter(loader->mQueueLock);
    record->node.addAfter(loader->mQueue.prev);
    OsCriticalSectionLeave(loader->mQueueLock);
    return loader->wakeThread();
}

void AsyncLoader::cancel(SoundI* sound) {
    AsyncRecord* record = sound ? sound->mAsync : nullptr;
    if (!record)
        return;
    if (sListLock)
        OsCriticalSectionEnter(sListLock);
    AsyncLoader* loader = record->loader;
    if (loader) {
        OsCriticalSectionEnter(loader->mQueueLock);
        if (!record->node.isEmpty()) {
            record->node.removeNode();
            record->loader = nullptr;
            record->result = AURAL_RESULT_INVALID_HANDLE;
            if (sound->mOpenState == AURAL_OPENSTATE_LOADING || sound->mOpenState == AURAL_OPENSTATE_SEEKING)
                sound->mOpenState = AURAL_OPENSTATE_ERROR;
        }
        OsCriticalSectionLeave(loader->mQueueLock);
    } else if (sound->mOpenState == AURAL_OPENSTATE_LOADING || sound->mOpenState == AURAL_OPENSTATE_SEEKING) {
        // Queued on a loader that has been shut down: no pass will come.
        if (!record->node.isEmpty())
            record->node.removeNode();
        sound->mOpenState = AURAL_OPENSTATE_ERROR;
    }
    if (sListLock)
        OsCriticalSectionLeave(sListLock);
}

AURAL_RESULT AsyncLoader::start(bool autoRelease) {
    mAutoRelease        = autoRelease;
    AURAL_RESULT result = OsCriticalSectionCreate(&mQueueLock, false);
    if (result != AURAL_RESULT_OK)
        return result;
    result = initThread("Aural thread for AURAL_NONBLOCKING", nullptr, this, 1, nullptr, 32768, true, 0);
    if (result != AURAL_RESULT_OK)
        return result;
    mStarted = true;
    OsCriticalSectionEnter(sListLock);
    mNode.addAfter(sLoaders.prev);
    OsCriticalSectionLeave(sListLock);
    return AURAL_RESULT_OK;
}

// Called with the list lock held, or before the loader joined the list.
AURAL_RESULT AsyncLoader::release() {
    if (!mNode.isEmpty())
        mNode.removeNode();
    mStarted = false;
    closeThread();
    if (mQueueLock) {
        OsCriticalSectionEnter(mQueueLock);
        // The queued sounds stay loading; they belong to their callers, who
        // find no loader when they release them.
        while (!mQueue.isEmpty()) {
            AsyncRecord* record = (AsyncRecord*)((char*)mQueue.next - offsetof(AsyncRecord, node));
            record->loader      = nullptr;
            record->node.removeNode();
        }
        OsCriticalSectionLeave(mQueueLock);
        OsCriticalSectionFree(mQueueLock);
        mQueueLock = nullptr;
    }
    this->~AsyncLoader();
    gGlobal->memPool->free(this, kSrc, __LINE__);
    return AURAL_RESULT_OK;
}

void AsyncLoader::releaseFinished() {
    if (!sListLock)
        return;
    OsCriticalSectionEnter(sListLock);
    for (LinkedListNode* node = sLoaders.next; node != &sLoaders;) {
        AsyncLoader* loader = (AsyncLoader*)node->owner;
        node                = node->next;
        if (loader->mFinished)
            loader->release();
    }
    OsCriticalSectionLeave(sListLock);
}

void AsyncLoader::shutdown() {
    if (!sListLock)
        return;
    OsCriticalSectionEnter(sListLock);
    while (!sLoaders.isEmpty())
        ((AsyncLoader*)sLoaders.next->owner)->release();
    OsCriticalSectionLeave(sListLock);
    OsCriticalSectionFree(sListLock);
    sListLock = nullptr;
}

AURAL_RESULT AsyncLoader::threadFunc() {
    if (!mStarted)
        return AURAL_RESULT_OK;
    AsyncRecord* record = nullptr;
    OsCriticalSectionEnter(mQueueLock);
    if (!mQueue.isEmpty()) {
        record = (AsyncRecord*)((char*)mQueue.next - offsetof(AsyncRecord, node));
        record->node.removeNode();
        mBusy = true;
    }
    OsCriticalSectionLeave(mQueueLock);
    if (!record)
        return AURAL_RESULT_OK;
    SoundI*      sound  = record->sound;
    AURAL_RESULT result = AURAL_RESULT_OK;
    if (sound->mOpenState == AURAL_OPENSTATE_LOADING) {
        const char* source = (sound->mMode & (AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_MEMORY_POINT)) ? record->data
                                                                                                   : record->name;
        SoundI* into = sound;
        result       = sound->mSystem->createSoundInternal(source, sound->mMode,
                                                           record->exInfoPresent ? &record->exInfo : nullptr, &into);
    } else if (sound->mOpenState == AURAL_OPENSTATE_SEEKING && sound->isStream()) {
        Stream* stream = (Stream*)sound;
        result         = stream->setSubSoundIndex(stream->mSubSoundIndex);
        if (result == AURAL_RESULT_OK)
            result = stream->setPosition(0, AURAL_TIMEUNIT_PCM);
        if (result == AURAL_RESULT_OK)
            result = stream->flush();
    }
    record->loader = nullptr;
    record->result     = result;
    sound->mOpenResult = result;
    sound->mFlags |= SOUND_FLAG_READING;
    int state         = result == AURAL_RESULT_OK ? AURAL_OPENSTATE_READY : AURAL_OPENSTATE_ERROR;
    sound->mOpenState = state;
    if (sound->mParent && sound->mParent != sound)
        sound->mParent->mOpenState = state;
    mBusy = false;
    if (record->exInfoPresent && record->exInfo.nonBlockCallback) {
        sound->mUserData = record->exInfo.userData;
        record->exInfo.nonBlockCallback((Sound*)sound, result);
    }
    sound->mFlags &= ~SOUND_FLAG_READING;
    if (mAutoRelease)
        mFinished = true;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
