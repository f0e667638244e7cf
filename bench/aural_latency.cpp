// Wake-to-mix latency of the sound library's mixer thread on a clock-driven
// fake device: the device position follows the performance counter at 48 kHz
// over a ring of 4 blocks. A block becomes due when the position leaves it;
// its latency is the time from then until its mix is handed back to the
// device. Sleep mode polls with the thread's sleep period; semaphore mode is
// woken by a device thread at every block boundary. Median, p90, p99 and max
// over 2,000 blocks of 256, 512 and 1024 frames.
#include "BenchGoal.h"
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "aural_mix_common.h"

using namespace AuralBench;

static const int kBlocks = 2000;
static const int kLeaves = 16;

static int64_t Now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

static int64_t Frequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

class ClockDevice : public OutputPolled {
public:
    static AURAL_RESULT getPosition(OutputState* state, unsigned int* position) {
        ClockDevice* self = (ClockDevice*)state->output;
        int64_t      elapsed = Now() - self->mStart;
        *position            = (unsigned int)((uint64_t)elapsed * (uint64_t)kRate / (uint64_t)self->mFrequency);
        return AURAL_RESULT_OK;
    }
    static AURAL_RESULT lock(OutputState* state, unsigned int offset, unsigned int length, void** p1, void** p2,
                             unsigned int* l1, unsigned int* l2) {
        ClockDevice* self = (ClockDevice*)state->output;
        *p1               = (char*)self->mRing.data() + offset;
        *l1               = length;
        *p2               = nullptr;
        *l2               = 0;
        return AURAL_RESULT_OK;
    }
    static AURAL_RESULT unlock(OutputState* state, void*, void*, unsigned int, unsigned int) {
        ClockDevice* self = (ClockDevice*)state->output;
        int          k    = self->mFilled;
        if (k < kBlocks) {
            // Block k is due once the position has passed k + 1 blocks.
            double due = (double)(k + 1) * self->mBlockLength / kRate;
            double at  = (double)(Now() - self->mStart) / self->mFrequency;
            self->mLatencyMs[k] = (at - due) * 1000.0;
        }
        self->mFilled = k + 1;
        return AURAL_RESULT_OK;
    }

    ClockDevice(SystemI* system, unsigned int blockLength)
        : mBlockLength(blockLength), mFrequency(Frequency()), mStart(Now()), mFilled(0), mLatencyMs(kBlocks) {
        attach(system);
        mDescription.polling     = 1;
        mDescription.getPosition = getPosition;
        mDescription.lock        = lock;
        mDescription.unlock      = unlock;
        mRing.assign((size_t)blockLength * 4 * 2, 0.0f);
    }

    unsigned int        mBlockLength;
    int64_t             mFrequency;
    int64_t             mStart;
    std::atomic<int>    mFilled;
    std::vector<double> mLatencyMs;
    std::vector<float>  mRing;
};

struct Waker {
    ClockDevice*      device;
    std::atomic<bool> stop{false};
    static unsigned long __stdcall run(void* param) {
        Waker*  waker = (Waker*)param;
        int64_t frequency = waker->device->mFrequency;
        for (int64_t k = 1; !waker->stop; ++k) {
            // The first counter value at which the position has reached block k.
            int64_t frames = k * (int64_t)waker->device->mBlockLength;
            int64_t due    = waker->device->mStart + (frames * frequency + kRate - 1) / kRate;
            while (Now() < due && !waker->stop)
                Sleep(Now() + frequency / 500 < due ? 1 : 0);
            waker->device->wake();
        }
        return 0;
    }
};

static void Measure(unsigned int blockLength, bool semaphore) {
    SystemI* system = MakeSystem(Settings(blockLength, kLeaves + 1, semaphore ? OutputPolled::kSemaphoreModeFlag : 0));
    std::vector<float> source = MakeSource(blockLength, 2);
    if (!system || !BuildGraph(system, 1, kLeaves, source, 0.5f)) {
        BenchFail("graph could not be built");
        return;
    }
    ClockDevice* device = new ClockDevice(system, blockLength);
    Waker        waker;
    waker.device        = device;
    HANDLE wakerThread  = nullptr;
    device->mStart      = Now();
    if (device->start() != AURAL_RESULT_OK) {
        BenchFail("mixer thread did not start");
        return;
    }
    if (semaphore)
        wakerThread = CreateThread(nullptr, 0, Waker::run, &waker, 0, nullptr);
    while (device->mFilled < kBlocks)
        Sleep(5);
    waker.stop = true;
    if (wakerThread) {
        WaitForSingleObject(wakerThread, INFINITE);
        CloseHandle(wakerThread);
    }
    device->stop();
    std::vector<double> latency = device->mLatencyMs;
    std::sort(latency.begin(), latency.end());
    auto at = [&](double q) { return latency[(size_t)(q * (latency.size() - 1))]; };
    double headroom = 3.0 - latency.back() / (blockLength * 1000.0 / kRate);
    printf("%5u frames (%5.2f ms) %-9s median %6.2f  p90 %6.2f  p99 %6.2f  max %6.2f ms  blocks of headroom at max "
           "%.2f (%s)\n",
           blockLength, blockLength * 1000.0 / kRate, semaphore ? "semaphore" : "sleep", at(0.5), at(0.9), at(0.99),
           latency.back(), headroom, BenchGoalMark(headroom, 0.0));
    delete device;
    FreeSystem(system);
}

// Optional arguments: one block length, then "sleep" or "semaphore".
int main(int argc, char** argv) {
    printf("mixer thread wake-to-mix latency, %d blocks each, %d leaves, ring of 4 blocks\n", kBlocks, kLeaves);
    unsigned int only = argc > 1 ? (unsigned int)atoi(argv[1]) : 0;
    for (bool semaphore : {false, true}) {
        if (argc > 2 && (strcmp(argv[2], "semaphore") == 0) != semaphore)
            continue;
        for (unsigned int block : {256u, 512u, 1024u}) {
            if (!only || only == block)
                Measure(block, semaphore);
            fflush(stdout);
        }
    }
    return BenchGoalSummary();
}
