// The loader of sounds created with AURAL_NONBLOCKING: createSound hands the
// caller an empty sound in open state 1 (loading) and queues it here; one
// thread, "Aural thread for AURAL_NONBLOCKING", shared by every system of
// the process, runs the creation into that sound, oldest request first, and
// leaves it in open state 0 (ready) or 2 (error). It also repositions a
// non-blocking stream whose sub-sound was selected (open state 5).
//
// A sound released while it is still queued leaves the queue (open state 2)
// instead of waiting for a pass that may never come; one being served is
// waited for by the release (its open state and busy bit say so).
#pragma once
#include <atomic>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_thread.h"

namespace Aural {

class AsyncLoader;
class SoundI;
struct OsCriticalSection;

// What a queued sound needs to be created on the loader's thread.
struct AsyncRecord {
    char                    name[512];  // 256 characters (16-bit ones with AURAL_MODE_UNICODE)
    const char*             data;       // the caller's block for the open-memory modes
    AURAL_CREATESOUNDEXINFO exInfo;
    bool                    exInfoPresent;
    AsyncLoader*            loader;     // while queued
    LinkedListNode          node;       // in the loader's queue
    AURAL_RESULT            result;     // of the job
    SoundI*                 sound;
};

class AsyncLoader : public Thread {
public:
    AsyncLoader();

    // The loader that will serve `sound` (the first one, made when there is
    // none); stored in the sound's record.
    static AURAL_RESULT get(SoundI* sound);
    // Appends the sound's record to its loader's queue and wakes the thread.
    static AURAL_RESULT queue(SoundI* sound);
    // A still queued sound leaves the queue; a sound whose loader has gone
    // ends in open state 2. Nothing for other sounds.
    static void         cancel(SoundI* sound);
    // Loaders whose auto release finished them (from the system update).
    static void         releaseFinished();
    // Every loader, then the list's lock (the last system closing).
    static void         shutdown();

    AURAL_RESULT start(bool autoRelease);
    AURAL_RESULT release();
    // One pass: at most one queued sound served.
    AURAL_RESULT threadFunc() override;

    LinkedListNode     mNode;   // in the process's loader list
    LinkedListNode     mQueue;  // records, oldest first
    OsCriticalSection* mQueueLock;
    bool               mAutoRelease;
    std::atomic<bool>  mStarted;
    std::atomic<bool>  mBusy;
    std::atomic<bool>  mFinished;
};

}  // namespace Aural
