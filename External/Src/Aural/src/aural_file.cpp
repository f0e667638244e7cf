// The file layer: region, deciphering, single and double buffering, the file
// threads and the devices (disk, memory, null, user callbacks).
#include "External/Src/Aural/src/aural_file.h"

#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_string.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/src/aural_os_misc.h"
#include "External/Src/Aural/win32/src/aural_os_net.h"

namespace Aural {

static const char kSrc[] = "External/Src/Aural/src/aural_file";

static const char kFileThreadName[] = "Aural file thread";
static const int  kFileThreadPriority = 1;  // above normal
static const int  kFileThreadStack    = 16384;
static const int  kMaxPathLength      = 2047;

static OsCriticalSection* sFileLock = nullptr;
static LinkedListNode     sThreads;

static uint8_t BitReverse(uint8_t b) {
    b = (uint8_t)((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = (uint8_t)((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = (uint8_t)((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

File::File()
    : mNode(this), mLength(0), mRegionLength(0), mDeviceSize(0), mName(), mKey(), mKeyLength(0), mKeyIndex(0),
      mBufferCursor(0), mBufferSize(0), mKeptBytes(0), mBlockSize(kDefaultBlockSize), mFillOffset(0), mPosition(0),
      mWindowEnd(0), mFillPosition(0), mRegionStart(0), mPercentBuffered(0), mLastFillResult(AURAL_RESULT_OK),
      mThread(nullptr), mFillSemaphore(nullptr), mFlags(FILE_FLAG_SEEKABLE | FILE_FLAG_KEEP_NAME), mSystem(nullptr),
      mBuffer(nullptr), mBufferMemory(nullptr) {}

File::~File() {}

AURAL_RESULT File::getTags(Metadata** tags) {
    if (tags)
        *tags = nullptr;
    return AURAL_RESULT_TAG_NOT_FOUND;
}

AURAL_RESULT File::getSize(unsigned int* length) {
    if (!length)
        return AURAL_RESULT_INVALID_PARAM;
    *length = mLength;
    return AURAL_RESULT_OK;
}

AURAL_RESULT File::deviceCancel() {
    return AURAL_RESULT_OK;
}

void File::setBuffer(void* buffer, unsigned int size) {
    mBuffer     = (uint8_t*)buffer;
    mBlockSize  = size;
    mBufferSize = size;
}

AURAL_RESULT File::keepOwnBuffer() {
    if (!mBuffer || mBuffer == mBufferMemory || mBufferSize == 0)
        return AURAL_RESULT_OK;
    void* own = gGlobal->memPool->alloc(mBufferSize, kSrc, __LINE__);
    if (!own)
        return AURAL_RESULT_MEMORY;
    memcpy(own, mBuffer, mBufferSize);
    if (mBufferMemory)
        gGlobal->memPool->free(mBufferMemory, kSrc, __LINE__);
    mBufferMemory = own;
    mBuffer       = (uint8_t*)own;
    return AURAL_RESULT_OK;
}

AURAL_RESULT File::open(const char* name, unsigned int length, bool unicode, const char* key) {
    mFlags &= ~(FILE_FLAG_CANCEL | FILE_FLAG_WAITING);
    mRegionStart = mPosition = mWindowEnd = mFillPosition = mFillOffset = mBufferCursor = mKeptBytes = 0;
    mLastFillResult = AURAL_RESULT_OK;
    mKeyLength = mKeyIndex = 0;
    mLength = mDeviceSize = length;
    if (unicode)
        mFlags |= FILE_FLAG_UNICODE;
    else
        mFlags &= ~FILE_FLAG_UNICODE;
    memset(mKey, 0, sizeof(mKey));
    if (key) {
        int n = StrLen(key);
        mKeyLength = n > 32 ? 32 : n;
        memcpy(mKey, key, (size_t)mKeyLength);
    }
    mBufferSize = mBlockSize;
    if (mBlockSize && !mBuffer) {
        mBufferMemory = gGlobal->memPool->alloc(mBlockSize, kSrc, __LINE__);
        if (!mBufferMemory)
            return AURAL_RESULT_MEMORY;
        mBuffer = (uint8_t*)mBufferMemory;
    }
    AURAL_RESULT result = deviceOpen(name, &mDeviceSize);
    if (result != AURAL_RESULT_OK) {
        if (mBufferMemory) {
            gGlobal->memPool->free(mBufferMemory, kSrc, __LINE__);
            if (mBuffer == mBufferMemory)
                mBuffer = nullptr;
            mBufferMemory = nullptr;
        }
        return result;
    }
    if (name && (mFlags & FILE_FLAG_KEEP_NAME)) {
        if (unicode) {
            // Kept narrow: every 16-bit unit above 0xFF becomes '?'.
            const uint16_t* wide = (const uint16_t*)name;
            int             i    = 0;
            for (; i < 255 && wide[i]; ++i)
                mName[i] = wide[i] < 0x100 ? (char)wide[i] : '?';
            mName[i] = 0;
        } else {
            StrCopyN(mName, name, 255);
            mName[255] = 0;
        }
    }
    if (mLength == 0)
        mLength = mDeviceSize;
    mRegionLength = mLength;
    return AURAL_RESULT_OK;
}

void File::waitForFill() {
    if ((mFlags & FILE_FLAG_FILLING) && mFillSemaphore) {
        mFlags |= FILE_FLAG_WAITING;
        OsSemaphoreWait(mFillSemaphore);
        OsSemaphoreSignal(mFillSemaphore);
        mFlags &= ~FILE_FLAG_WAITING;
    }
}

AURAL_RESULT File::close() {
    cancel();
    waitForFill();
    if (mThread) {
        FileThread* thread = mThread;
        OsCriticalSectionEnter(thread->mLock);
        if (thread->mCursor == &mNode)
            thread->mCursor = mNode.next;
        mNode.removeNode();
        OsCriticalSectionLeave(thread->mLock);
        mThread = nullptr;
        if (thread->mOwnedByFile)
            thread->destroy();
    }
    AURAL_RESULT result = deviceClose();
    if (mFillSemaphore) {
        OsSemaphoreFree(mFillSemaphore);
        mFillSemaphore = nullptr;
    }
    if (mBufferMemory) {
        if (mBuffer == mBufferMemory)
            mBuffer = nullptr;
        gGlobal->memPool->free(mBufferMemory, kSrc, __LINE__);
        mBufferMemory = nullptr;
    }
    return result;
}

void File::decipher(uint8_t* data, unsigned int bytes) {
    if (mKeyLength <= 0)
        return;
    for (unsigned int i = 0; i < bytes; ++i) {
        data[i]   = BitReverse((uint8_t)(data[i] ^ mKey[mKeyIndex]));
        mKeyIndex = mKeyIndex + 1 == mKeyLength ? 0 : mKeyIndex + 1;
    }
}

void File::updatePercent() {
    if (mBufferSize == 0) {
        mPercentBuffered = 0;
        return;
    }
    int64_t ahead    = (int64_t)mFillPosition - (int64_t)mPosition;
    int64_t percent  = ahead * 100 / (int64_t)mBufferSize;
    mPercentBuffered = percent < 0 ? 0 : (int)percent;
}

AURAL_RESULT File::read(void* buffer, unsigned int elementSize, unsigned int count, unsigned int* elementsRead) {
    if (elementsRead)
        *elementsRead = 0;
    if (!buffer || elementSize == 0)
        return AURAL_RESULT_INVALID_PARAM;
    uint64_t total64 = (uint64_t)elementSize * count;
    if (total64 > 0x7FFFFFFFu)
        return AURAL_RESULT_INVALID_PARAM;
    unsigned int total = (unsigned int)total64;
    uint64_t     end   = (uint64_t)mRegionStart + mLength;
    bool         cut   = false;
    if ((uint64_t)mPosition + total > end) {
        if (mPosition > end)
            return AURAL_RESULT_FILE_BAD;
        total = (unsigned int)(end - mPosition);
        cut   = true;
    }
    uint8_t*     out       = (uint8_t*)buffer;
    unsigned int done      = 0;
    unsigned int remaining = total;
    AURAL_RESULT result    = AURAL_RESULT_OK;
    while (remaining > 0) {
        unsigned int got = 0;
        bool direct = mBlockSize == 0 || (singleBuffered() && remaining > mBlockSize && mBufferCursor == 0 &&
                                          (mFlags & FILE_FLAG_SEEKABLE));
        if (direct) {
            if (mBlockSize && mPosition != mWindowEnd) {
                result = realign();
                if (result != AURAL_RESULT_OK)
                    break;
            }
            unsigned int n = mBlockSize ? remaining - remaining % mBlockSize : remaining;
            result         = deviceRead(out + done, n, &got);
            mFlags &= ~FILE_FLAG_FILLING;
            if (result != AURAL_RESULT_OK && result != AURAL_RESULT_FILE_EOF)
                return result;
            if (got > n)
                got = n;
            mFillPosition = mWindowEnd;
            mWindowEnd += got;
            if (got == 0)
                result = AURAL_RESULT_FILE_EOF;
        } else {
            result = refill();
            if (result == AURAL_RESULT_FILE_EOF && !(singleBuffered() && openEnded()))
                result = AURAL_RESULT_OK;
            if (result != AURAL_RESULT_OK)
                break;
            unsigned int inBlock = mBlockSize - mBufferCursor % mBlockSize;
            got                  = remaining < inBlock ? remaining : inBlock;
            // An open-ended file learns its length when its data end: what
            // lies past it in the block was never read.
            uint64_t     endNow  = (uint64_t)mRegionStart + mLength;
            unsigned int left    = endNow > mPosition ? (unsigned int)(endNow - mPosition) : 0;
            if (got >= left) {
                got    = left;
                result = left < remaining ? AURAL_RESULT_FILE_EOF : result;
            }
            memcpy(out + done, mBuffer + mBufferCursor, got);
            mBufferCursor += got;
            if (mBufferCursor >= mBufferSize)
                mBufferCursor = 0;
        }
        decipher(out + done, got);
        mPosition += got;
        done += got;
        remaining -= got;
        if (result == AURAL_RESULT_FILE_EOF)
            break;
    }
    if (elementsRead)
        *elementsRead = done / elementSize;
    if (result == AURAL_RESULT_OK && cut)
        return AURAL_RESULT_FILE_EOF;
    return result;
}

AURAL_RESULT File::seek(int offset, int origin) {
    int64_t target;
    switch (origin) {
    case 0: target = (int64_t)mRegionStart + offset; break;
    case 1: target = (int64_t)mPosition + offset; break;
    case 2: target = (int64_t)mRegionStart + mLength + offset; break;
    default: return AURAL_RESULT_INVALID_PARAM;
    }
    uint64_t end = (uint64_t)mRegionStart + mLength;
    if (target < 0 || (uint64_t)target > end)
        target = offset >= 0 ? (int64_t)end : 0;
    uint64_t t = (uint64_t)target;
    if (!(mFlags & FILE_FLAG_SEEKABLE)) {
        if (mWindowEnd == 0 && t >= mBlockSize)
            return AURAL_RESULT_FILE_COULD_NOT_SEEK;
        if (singleBuffered() && mWindowEnd >= mBlockSize &&
            (t < (uint64_t)mWindowEnd - mBlockSize || t >= (uint64_t)mWindowEnd + mBlockSize))
            return AURAL_RESULT_FILE_COULD_NOT_SEEK;
    }
    mPosition = (unsigned int)t;
    if (mKeyLength > 0)
        mKeyIndex = (int)(t % (unsigned int)mKeyLength);
    if (mBufferSize) {
        mBufferCursor = (unsigned int)(t % mBufferSize);
        return AURAL_RESULT_OK;
    }
    return deviceSeek(mPosition);
}

AURAL_RESULT File::tell(unsigned int* position) {
    if (!position)
        return AURAL_RESULT_INVALID_PARAM;
    *position = mPosition - mRegionStart;
    return AURAL_RESULT_OK;
}

AURAL_RESULT File::setStartOffset(unsigned int offset) {
    mLength      = mRegionLength;
    mRegionStart = offset;
    if ((uint64_t)offset + mRegionLength > mDeviceSize)
        mLength = offset < mDeviceSize ? mDeviceSize - offset : 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT File::getStartOffset(unsigned int* offset) {
    if (!offset)
        return AURAL_RESULT_INVALID_PARAM;
    *offset = mRegionStart;
    return AURAL_RESULT_OK;
}

AURAL_RESULT File::cancel() {
    mFlags |= FILE_FLAG_CANCEL;
    return deviceCancel();
}

AURAL_RESULT File::realign() {
    waitForFill();
    unsigned int aligned = mBufferSize ? mPosition - mPosition % mBufferSize : mPosition;
    mFillOffset          = 0;
    mKeptBytes           = 0;
    mFlags &= ~(FILE_FLAG_FIRST_HALF | FILE_FLAG_SECOND_HALF);
    mBufferCursor = mBufferSize ? mPosition % mBufferSize : 0;
    mWindowEnd = mFillPosition = aligned;
    return deviceSeek(aligned);
}

AURAL_RESULT File::refill() {
    if (mLastFillResult != AURAL_RESULT_OK && mLastFillResult != AURAL_RESULT_FILE_EOF)
        return mLastFillResult;
    if (mBlockSize == 0)
        return AURAL_RESULT_OK;
    int64_t ahead;
    if (mWindowEnd < mPosition ||
        (!singleBuffered() && !(mFlags & (FILE_FLAG_SECOND_HALF | FILE_FLAG_FILL_ASKED)) &&
         (int64_t)mPosition < (int64_t)mWindowEnd - mBlockSize)) {
        ahead = -1;
    } else {
        updatePercent();
        if (mKeptBytes)
            mPercentBuffered = 0;
        ahead = ((int64_t)mWindowEnd - mPosition + mBlockSize - 1) / mBlockSize;
    }
    if (mKeptBytes) {
        if (ahead > 2) {
            mKeptBytes = 0;
        } else {
            ahead      = -1;
            mWindowEnd = mPosition - mBufferCursor;
        }
    }
    if (ahead != 2)
        waitForFill();
    if (!singleBuffered() && ahead == 1 && mThread) {
        mFlags |= FILE_FLAG_FILLING | FILE_FLAG_FILL_ASKED;
        if (mFillSemaphore)
            OsSemaphoreWait(mFillSemaphore);
        mThread->wakeThread();
        mFillPosition = mWindowEnd;
        mWindowEnd += mBlockSize;
        return AURAL_RESULT_OK;
    }
    if ((!singleBuffered() && ahead == 2) || (singleBuffered() && ahead == 1))
        return AURAL_RESULT_OK;
    if (ahead != 0 && (mFlags & FILE_FLAG_SEEKABLE)) {
        AURAL_RESULT result = realign();
        if (result != AURAL_RESULT_OK)
            return result;
    }
    AURAL_RESULT result = AURAL_RESULT_OK;
    for (int pass = 0; pass < 2; ++pass) {
        result = fillBlock(true);
        if (result == AURAL_RESULT_FILE_EOF && singleBuffered() && openEnded())
            return result;
        if (result != AURAL_RESULT_OK && result != AURAL_RESULT_FILE_EOF)
            return result;
        mFillPosition = mWindowEnd;
        mWindowEnd += mBlockSize;
        if (pass == 0 && !(mBufferCursor >= mBlockSize && !singleBuffered()))
            break;
    }
    return result;
}

AURAL_RESULT File::fillBlock(bool wait) {
    if (wait && mFillSemaphore)
        OsSemaphoreWait(mFillSemaphore);
    uint8_t*     destination = mBuffer + mFillOffset + mKeptBytes;
    unsigned int wanted      = mBlockSize > mKeptBytes ? mBlockSize - mKeptBytes : 0;
    mFlags |= FILE_FLAG_FILLING;
    AURAL_RESULT result = AURAL_RESULT_OK;
    while (wanted > 0) {
        unsigned int got  = 0;
        bool         last = false;
        result            = deviceRead(destination, wanted, &got);
        if (got > wanted)
            got = wanted;
        if (result != AURAL_RESULT_OK) {
            if (openEnded() && result == AURAL_RESULT_FILE_EOF && mFillPosition != 0)
                mLength = mRegionLength = mDeviceSize = mFillPosition + got;
            last = true;
        }
        if (got == 0)
            break;
        mFillPosition += got;
        destination += got;
        wanted -= got;
        updatePercent();
        if (last || (mFlags & FILE_FLAG_CANCEL))
            break;
    }
    mFlags |= mFillOffset == 0 ? FILE_FLAG_FIRST_HALF : FILE_FLAG_SECOND_HALF;
    mFillOffset += mBlockSize;
    if (mFillOffset >= mBufferSize)
        mFillOffset = 0;
    mFlags &= ~(FILE_FLAG_FILL_ASKED | FILE_FLAG_FILLING);
    mKeptBytes      = 0;
    mLastFillResult = result;
    if (mFillSemaphore)
        OsSemaphoreSignal(mFillSemaphore);
    return result;
}

AURAL_RESULT File::startDoubleBuffering(unsigned int bytes, void* initialBuffer) {
    if (mBlockSize == 0)
        return AURAL_RESULT_OK;
    AURAL_RESULT result = OsSemaphoreCreate(&mFillSemaphore);
    if (result != AURAL_RESULT_OK) {
        mFillSemaphore = nullptr;
        return result;
    }
    OsSemaphoreSignal(mFillSemaphore);
    unsigned int oldBlock = mBlockSize;
    unsigned int block    = bytes > kDefaultBlockSize ? bytes : kDefaultBlockSize;
    if (block < oldBlock)
        block = oldBlock;
    block -= block % oldBlock;
    if ((uint64_t)block * 2 > 0x7FFFFFFFu)
        return AURAL_RESULT_MEMORY;
    uint8_t* memory = (uint8_t*)gGlobal->memPool->alloc(block * 2, kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    const uint8_t* old = initialBuffer ? (const uint8_t*)initialBuffer : mBuffer;
    if (old)
        memcpy(memory, old, mBufferSize);
    if (mBufferMemory)
        gGlobal->memPool->free(mBufferMemory, kSrc, __LINE__);
    mBufferMemory = memory;
    mBuffer       = memory;
    // The reader goes on where it was in the kept block (a file that cannot
    // seek is not realigned later to find it).
    unsigned int readUpTo    = mWindowEnd;  // where the device is: the next fill goes on from there
    unsigned int windowStart = mWindowEnd >= oldBlock ? mWindowEnd - oldBlock : 0;
    mBufferCursor = mPosition >= windowStart && mPosition - windowStart < oldBlock ? mPosition - windowStart : 0;
    if (mBufferCursor == 0 && mPosition > windowStart)
        mBufferCursor = oldBlock;
    mKeptBytes    = oldBlock;
    mFillOffset   = 0;
    mBlockSize    = block;
    mWindowEnd    = block;
    mFillPosition = readUpTo;
    mBufferSize   = block * 2;
    result                     = startThread();
    if (result != AURAL_RESULT_OK)
        return result;
    result = refill();
    return result == AURAL_RESULT_FILE_EOF ? AURAL_RESULT_OK : result;
}

AURAL_RESULT File::startThread() {
    FileThread* thread = nullptr;
    bool        http   = StrNICmp(mName, "http://", 7) == 0;
    if (!http && sFileLock)
        OsCriticalSectionEnter(sFileLock);
    if (!http && sThreads.next) {
        for (LinkedListNode* node = sThreads.next; node && node != &sThreads; node = node->next) {
            FileThread* candidate = (FileThread*)node->owner;
            if (candidate->mKind == FileThread::KIND_LOCAL) {
                thread = candidate;
                break;
            }
        }
    }
    AURAL_RESULT result = AURAL_RESULT_OK;
    if (!thread)
        result = FileThread::create(http ? FileThread::KIND_HTTP : FileThread::KIND_LOCAL, http, &thread);
    if (!http && sFileLock)
        OsCriticalSectionLeave(sFileLock);
    if (result != AURAL_RESULT_OK)
        return result;
    OsCriticalSectionEnter(thread->mLock);
    mNode.owner = this;
    mNode.addAfter(thread->mFiles.prev);
    mThread = thread;
    OsCriticalSectionLeave(thread->mLock);
    return AURAL_RESULT_OK;
}

AURAL_RESULT File::createLock() {
    if (sFileLock)
        return AURAL_RESULT_OK;
    return OsCriticalSectionCreate(&sFileLock, false);
}

AURAL_RESULT File::shutDown() {
    while (sThreads.next && sThreads.next != &sThreads)
        ((FileThread*)sThreads.next->owner)->destroy();
    if (sFileLock) {
        OsCriticalSectionFree(sFileLock);
        sFileLock = nullptr;
    }
    OsNetShutDown();
    return AURAL_RESULT_OK;
}

AURAL_RESULT FileThread::create(int kind, bool ownedByFile, FileThread** thread) {
    void* memory = gGlobal->memPool->calloc(sizeof(FileThread), kSrc, __LINE__);
    if (!memory)
        return AURAL_RESULT_MEMORY;
    FileThread* created = new (memory) FileThread();
    created->mNode.owner = created;
    created->mNode.initNode();
    created->mFiles.initNode();
    created->mCursor      = nullptr;
    created->mKind        = kind;
    created->mOwnedByFile = ownedByFile;
    AURAL_RESULT result   = OsCriticalSectionCreate(&created->mLock, false);
    if (result == AURAL_RESULT_OK)
        result = created->initThread(kFileThreadName, nullptr, nullptr, kFileThreadPriority, nullptr,
                                     kFileThreadStack, true, 0);
    if (result != AURAL_RESULT_OK) {
        if (created->mLock)
            OsCriticalSectionFree(created->mLock);
        created->~FileThread();
        gGlobal->memPool->free(memory, kSrc, __LINE__);
        return result;
    }
    if (!sThreads.next)
        sThreads.initNode();
    created->mNode.addAfter(sThreads.prev);
    *thread = created;
    return AURAL_RESULT_OK;
}

AURAL_RESULT FileThread::destroy() {
    mNode.removeNode();
    closeThread();
    if (mLock)
        OsCriticalSectionFree(mLock);
    mLock = nullptr;
    this->~FileThread();
    gGlobal->memPool->free(this, kSrc, __LINE__);
    return AURAL_RESULT_OK;
}

AURAL_RESULT FileThread::threadFunc() {
    OsCriticalSectionEnter(mLock);
    for (LinkedListNode* node = mFiles.next; node != &mFiles; node = mCursor) {
        mCursor    = node->next;
        File* file = (File*)node->owner;
        if (file->mFlags & FILE_FLAG_FILL_ASKED) {
            OsCriticalSectionLeave(mLock);
            file->fillBlock(false);
            OsCriticalSectionEnter(mLock);
        }
    }
    mCursor = nullptr;
    OsCriticalSectionLeave(mLock);
    return AURAL_RESULT_OK;
}

// Disk reads from another thread than the owning system's own hold the
// process-wide file lock and mark the disk busy.
template <typename Call>
static AURAL_RESULT DiskCall(SystemI* system, Call call) {
    bool locked = false;
    if (system && sFileLock) {
        unsigned int thread = 0;
        OsThreadGetCurrentId(&thread);
        locked = thread != system->mInitThread;
    }
    if (!locked)
        return call();
    OsCriticalSectionEnter(sFileLock);
    gGlobal->diskBusy = 1;
    AURAL_RESULT result = call();
    gGlobal->diskBusy = 0;
    OsCriticalSectionLeave(sFileLock);
    return result;
}

AURAL_RESULT DiskFile::deviceOpen(const char* name, unsigned int* deviceSize) {
    bool unicode = (mFlags & FILE_FLAG_UNICODE) != 0;
    if (!name || (unicode ? ((const uint16_t*)name)[0] == 0 : name[0] == 0))
        return AURAL_RESULT_FILE_NOT_FOUND;
    int length = unicode ? StrLenW((const uint16_t*)name) : StrLen(name);
    if (length > kMaxPathLength || OsFileCheckPath(name, unicode ? 1 : 0, kMaxPathLength) != AURAL_RESULT_OK)
        return AURAL_RESULT_INVALID_PARAM;
    return OsFileOpen(name, nullptr, unicode ? 1 : 0, deviceSize, &mHandle);
}

AURAL_RESULT DiskFile::deviceClose() {
    AURAL_RESULT result = mHandle ? OsFileClose(mHandle) : AURAL_RESULT_OK;
    mHandle             = nullptr;
    return result;
}

AURAL_RESULT DiskFile::deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) {
    return DiskCall(mSystem, [&] { return OsFileRead(mHandle, buffer, bytes, bytesRead); });
}

AURAL_RESULT DiskFile::deviceSeek(unsigned int position) {
    return DiskCall(mSystem, [&] { return OsFileSeek(mHandle, position); });
}

AURAL_RESULT MemoryFile::deviceOpen(const char* name, unsigned int* deviceSize) {
    mData         = (const uint8_t*)name;
    mDataLength   = mLength;
    mDataPosition = 0;
    mFlags &= ~FILE_FLAG_KEEP_NAME;
    *deviceSize = mLength;
    return AURAL_RESULT_OK;
}

MemoryFile::~MemoryFile() {
    deviceClose();
}

AURAL_RESULT MemoryFile::deviceClose() {
    if (mOwnCopy)
        gGlobal->memPool->free(mOwnCopy, kSrc, __LINE__);
    mOwnCopy = nullptr;
    return AURAL_RESULT_OK;
}

AURAL_RESULT MemoryFile::keepOwnCopy() {
    if (mOwnCopy || !mData || mDataLength == 0)
        return AURAL_RESULT_OK;
    mOwnCopy = (uint8_t*)gGlobal->memPool->alloc(mDataLength, kSrc, __LINE__);
    if (!mOwnCopy)
        return AURAL_RESULT_MEMORY;
    memcpy(mOwnCopy, mData, mDataLength);
    mData = mOwnCopy;
    return AURAL_RESULT_OK;
}

AURAL_RESULT MemoryFile::deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) {
    unsigned int left = mDataLength - mDataPosition;
    unsigned int n    = bytes < left ? bytes : left;
    if (mData)
        memcpy(buffer, mData + mDataPosition, n);
    mDataPosition += n;
    *bytesRead = n;
    return n < bytes ? AURAL_RESULT_FILE_EOF : AURAL_RESULT_OK;
}

AURAL_RESULT MemoryFile::deviceSeek(unsigned int position) {
    mDataPosition = position < mDataLength ? position : mDataLength;
    return AURAL_RESULT_OK;
}

AURAL_RESULT NullFile::deviceOpen(const char*, unsigned int* deviceSize) {
    mData         = nullptr;
    mDataLength   = mLength;
    mDataPosition = 0;
    *deviceSize   = 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT NullFile::deviceRead(void*, unsigned int bytes, unsigned int* bytesRead) {
    unsigned int left = mDataLength - mDataPosition;
    mDataPosition     = mDataLength;
    *bytesRead        = 0;
    return left < bytes ? AURAL_RESULT_FILE_EOF : AURAL_RESULT_OK;
}

UserFile::UserFile(AURAL_FILE_OPENCALLBACK open, AURAL_FILE_CLOSECALLBACK close, AURAL_FILE_READCALLBACK read,
                   AURAL_FILE_SEEKCALLBACK seek)
    : mOpen(open), mClose(close), mRead(read), mSeek(seek) {}

AURAL_RESULT UserFile::deviceOpen(const char* name, unsigned int* deviceSize) {
    return mOpen(name, (mFlags & FILE_FLAG_UNICODE) ? 1 : 0, deviceSize, &mHandle, &mUserData);
}

AURAL_RESULT UserFile::deviceClose() {
    mClose(mHandle, mUserData);
    return AURAL_RESULT_OK;
}

AURAL_RESULT UserFile::deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) {
    return mRead(mHandle, buffer, bytes, bytesRead, mUserData);
}

AURAL_RESULT UserFile::deviceSeek(unsigned int position) {
    return mSeek(mHandle, position, mUserData);
}

int StrLenW(const uint16_t* s) {
    int n = 0;
    while (s[n])
        ++n;
    return n;
}

uint16_t* StrCopyW(uint16_t* dest, const uint16_t* src, int n) {
    for (int i = 0; i < n; ++i) {
        dest[i] = src[i];
        if (!src[i])
            break;
    }
    return dest;
}

int ToLowerW(int c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

int StrNCaseCmpW(const uint16_t* a, const uint16_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        int ca = ToLowerW(a[i]), cb = ToLowerW(b[i]);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
    return 0;
}

}  // namespace Aural
