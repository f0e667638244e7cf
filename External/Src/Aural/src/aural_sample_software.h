// The software mixer's sample: PCM data in the software output's memory, read
// directly by the wave table unit.
//
// The kernels read up to three frames past a position and two before it, so
// the data keeps a margin of four frames on both sides, and around the loop
// end the frames playback reaches next: for a forward loop a copy of the
// loop's first frames, for a bidirectional loop a mirror of the frames before
// the loop end. What that overwrites is saved, and restored when the loop is
// switched off or a lock reaches into it.
//
// A sample over the caller's memory (AURAL_MODE_OPEN_MEMORY_POINT) has no
// margins: the bytes around its data are not its own. The wave table reads
// its frames near either end through the bounded kernels, which give what
// zero margins would. When its loop area would pass the end of the caller's
// data, the sample takes a copy of the data in memory of its own first, and
// the caller's memory is never written past.
#pragma once
#include "External/Src/Aural/src/aural_output_software.h"
#include "External/Src/Aural/src/aural_soundi.h"

namespace Aural {

class SampleSoftware : public Sample {
public:
    AURAL_RESULT release(bool freeThis) override;
    // The base mode rules, then the loop area follows the new loop mode.
    AURAL_RESULT setMode(unsigned int mode) override;
    // The loop area goes back to the sample's bytes before the loop moves,
    // and follows the loop to its new end.
    AURAL_RESULT setLoopPoints(unsigned int start, AURAL_TIMEUNIT startUnit, unsigned int end,
                               AURAL_TIMEUNIT endUnit) override;
    // Offset and length in bytes; a range past the end wraps to the start.
    // An offset or length beyond the data: AURAL_RESULT_INVALID_PARAM. A
    // range that reaches into the loop area finds the sample's own bytes
    // there (they are written back first); the unlock writes the area anew.
    AURAL_RESULT lockInternal(unsigned int offset, unsigned int length, void** ptr1, void** ptr2,
                              unsigned int* len1, unsigned int* len2) override;
    AURAL_RESULT unlockInternal(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2) override;
    AURAL_RESULT setBufferData(void* data) override;

    AURAL_RESULT updateLoopArea();
    AURAL_RESULT restoreLoopArea();

    void* data() const { return mStorage.data; }
    // Whether the data lies in the caller's memory, not the sample's own.
    bool  callersData() const { return !mStorage.block && mStorage.data; }
    void* sampleData() override { return mStorage.data; }
    bool  sampleDataHasMargins() const override { return !callersData(); }

    SampleStorage mStorage   = {};
    bool          mLoopSaved = false;  // the loop area holds frames written here, its bytes in loopSave

private:
    // Byte offset of the loop end, or false when the loop area does not fit.
    bool loopEnd(unsigned int* offset) const;
    // Whether the loop area at `offset` lies in memory the sample may write.
    bool loopAreaWritable(unsigned int offset) const;
    // Moves the data from the caller's memory into a block of the sample's
    // own with its margins (the saved loop bytes come along).
    AURAL_RESULT takeOwnCopy();
};

}  // namespace Aural
