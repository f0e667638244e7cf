// The file layer: every sound reads its bytes through one File.
//
// A file hides where the bytes come from (a disk file, a block of memory, the
// caller's callbacks, nothing), restricts reading to a region of the source,
// optionally deciphers the bytes with a key and buffers the reads. A file
// starts with one block buffer (2048 bytes) that the reader fills itself; a
// stream may turn it into a double buffer whose second half the shared
// "Aural file thread" fills while the decoder reads the first.
//
// Positions are absolute bytes of the device (the region start included);
// seek, tell and the codecs see them relative to the region start.
//
// Results: 19 a device failure or a read from beyond the end, 20 a seek a
// file that cannot seek refuses, 22 a short read, 23 not found, 37 a bad
// argument, 42 no memory, 74 no tags. A failed fill is kept and returned by
// every later read until the file is closed.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_thread.h"

namespace Aural {

class Metadata;
class SystemI;
class FileThread;
struct OsSemaphore;
struct OsCriticalSection;

enum {
    FILE_FLAG_SEEKABLE    = 0x1,
    FILE_FLAG_KEEP_NAME   = 0x2,
    FILE_FLAG_UNICODE     = 0x4,
    FILE_FLAG_FILLING     = 0x10,   // a fill is under way; the fill semaphore is released when it ends
    FILE_FLAG_WAITING     = 0x20,
    FILE_FLAG_CANCEL      = 0x40,
    FILE_FLAG_FILL_ASKED  = 0x80,   // the file thread is to fill the next half
    FILE_FLAG_FIRST_HALF  = 0x100,  // filled at least once since the last realign
    FILE_FLAG_SECOND_HALF = 0x200,
};

class File {
public:
    static constexpr unsigned int kDefaultBlockSize = 2048;
    static constexpr unsigned int kOpenEnded        = 0xFFFFFFFFu;

    File();
    virtual ~File();

    // The device's own tag list; only net files have one (else 74).
    virtual AURAL_RESULT getTags(Metadata** tags);
    virtual AURAL_RESULT getSize(unsigned int* length);
    virtual AURAL_RESULT deviceOpen(const char* name, unsigned int* deviceSize) = 0;
    virtual AURAL_RESULT deviceClose()                                           = 0;
    virtual AURAL_RESULT deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) = 0;
    virtual AURAL_RESULT deviceSeek(unsigned int position)                       = 0;
    virtual AURAL_RESULT deviceCancel();

    // `name` is the data pointer of a memory file; `length` 0 takes the
    // device's size; a key of up to 32 bytes deciphers every byte read.
    AURAL_RESULT open(const char* name, unsigned int length, bool unicode, const char* key);
    AURAL_RESULT close();
    AURAL_RESULT read(void* buffer, unsigned int elementSize, unsigned int count, unsigned int* elementsRead);
    // Origin 0 region start, 1 current position, 2 region end.
    AURAL_RESULT seek(int offset, int origin);
    AURAL_RESULT tell(unsigned int* position);
    AURAL_RESULT setStartOffset(unsigned int offset);
    AURAL_RESULT getStartOffset(unsigned int* offset);
    // Streams only: blocks of max(bytes, 2048, old block) cut to the old
    // block size, in a buffer of two; `initialBuffer` is the temporary block
    // sound creation lent the file (its bytes are kept).
    AURAL_RESULT startDoubleBuffering(unsigned int bytes, void* initialBuffer);
    AURAL_RESULT cancel();
    // Lends the file a buffer of `size` bytes (the block size) that it does
    // not own; before open only.
    void         setBuffer(void* buffer, unsigned int size);
    // A lent buffer is replaced by one of the file's own with the same bytes
    // (nothing to do when the file reads into its own memory already).
    AURAL_RESULT keepOwnBuffer();

    // The process-wide lock of disk reads from other threads than a system's
    // own, made by the first system initialisation.
    static AURAL_RESULT createLock();
    // Ends every file thread and deletes the lock.
    static AURAL_RESULT shutDown();

    AURAL_RESULT refill();
    AURAL_RESULT fillBlock(bool wait);

    LinkedListNode mNode;  // in its file thread's list
    unsigned int   mLength;
    unsigned int   mRegionLength;
    unsigned int   mDeviceSize;
    char           mName[256];
    uint8_t        mKey[32];
    int            mKeyLength;
    int            mKeyIndex;
    unsigned int   mBufferCursor;
    unsigned int   mBufferSize;
    unsigned int   mKeptBytes;
    unsigned int   mBlockSize;  // 0: unbuffered
    unsigned int   mFillOffset;
    unsigned int   mPosition;
    unsigned int   mWindowEnd;
    unsigned int   mFillPosition;
    unsigned int   mRegionStart;
    int            mPercentBuffered;
    AURAL_RESULT   mLastFillResult;
    FileThread*    mThread;
    OsSemaphore*   mFillSemaphore;
    unsigned int   mFlags;
    SystemI*       mSystem;  // may be null
    uint8_t*       mBuffer;
    void*          mBufferMemory;  // the file's own allocation, freed at close

protected:
    AURAL_RESULT realign();
    AURAL_RESULT startThread();
    void         waitForFill();
    void         updatePercent();
    bool         singleBuffered() const { return mBlockSize == mBufferSize; }
    bool         openEnded() const { return mLength == kOpenEnded; }
    void         decipher(uint8_t* data, unsigned int bytes);
};

class DiskFile : public File {
public:
    AURAL_RESULT deviceOpen(const char* name, unsigned int* deviceSize) override;
    AURAL_RESULT deviceClose() override;
    AURAL_RESULT deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) override;
    AURAL_RESULT deviceSeek(unsigned int position) override;

private:
    void* mHandle = nullptr;
};

class MemoryFile : public File {
public:
    ~MemoryFile() override;
    AURAL_RESULT deviceOpen(const char* name, unsigned int* deviceSize) override;
    AURAL_RESULT deviceClose() override;
    AURAL_RESULT deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) override;
    AURAL_RESULT deviceSeek(unsigned int position) override;
    // From now on the file reads its own copy of the data: a stream reads
    // while it plays, long after the caller's block may be gone.
    AURAL_RESULT keepOwnCopy();

protected:
    const uint8_t* mData        = nullptr;
    unsigned int   mDataLength  = 0;
    unsigned int   mDataPosition = 0;
    uint8_t*       mOwnCopy     = nullptr;
};

// Reads nothing: the position moves over what is left.
class NullFile : public MemoryFile {
public:
    AURAL_RESULT deviceOpen(const char* name, unsigned int* deviceSize) override;
    AURAL_RESULT deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) override;
};

// Reads through a caller's four callbacks.
class UserFile : public File {
public:
    UserFile(AURAL_FILE_OPENCALLBACK open, AURAL_FILE_CLOSECALLBACK close, AURAL_FILE_READCALLBACK read,
             AURAL_FILE_SEEKCALLBACK seek);
    AURAL_RESULT deviceOpen(const char* name, unsigned int* deviceSize) override;
    AURAL_RESULT deviceClose() override;
    AURAL_RESULT deviceRead(void* buffer, unsigned int bytes, unsigned int* bytesRead) override;
    AURAL_RESULT deviceSeek(unsigned int position) override;

private:
    AURAL_FILE_OPENCALLBACK  mOpen;
    AURAL_FILE_CLOSECALLBACK mClose;
    AURAL_FILE_READCALLBACK  mRead;
    AURAL_FILE_SEEKCALLBACK  mSeek;
    void*                    mHandle   = nullptr;
    void*                    mUserData = nullptr;
};

// A thread that fills the second halves of double-buffered files: the shared
// one of local files (kind 5), or the private one of one http file (kind 3).
class FileThread : public Thread {
public:
    enum { KIND_HTTP = 3, KIND_LOCAL = 5 };

    static AURAL_RESULT create(int kind, bool ownedByFile, FileThread** thread);
    AURAL_RESULT        destroy();
    AURAL_RESULT        threadFunc() override;

    LinkedListNode     mNode;  // in the process-wide list
    LinkedListNode     mFiles;
    LinkedListNode*    mCursor;  // the next file a pass visits
    OsCriticalSection* mLock;
    int                mKind;
    bool               mOwnedByFile;
};

// 16-bit name helpers.
int            StrLenW(const uint16_t* s);
uint16_t*      StrCopyW(uint16_t* dest, const uint16_t* src, int n);
int            ToLowerW(int c);
int            StrNCaseCmpW(const uint16_t* a, const uint16_t* b, int n);

}  // namespace Aural
