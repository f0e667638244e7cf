// Recording on the DirectSound output: the capture drivers that the capture
// enumeration lists (at most 32, each with a name and an identifier), and one
// capture buffer as large as the record sound, which fills itself while the
// output base's record reader copies from it by position. The output loads
// "dsound.dll" and hands over its capture entry points; every call here runs
// on the API thread or inside the mix under the DSP lock.
#pragma once
#include "External/Src/Aural/src/aural.h"

struct IDirectSoundCapture;
struct IDirectSoundCaptureBuffer;

namespace Aural {

class SoundI;

struct DSoundCaptureDriver {
    char*      name;  // library allocation
    AURAL_GUID guid;
};

class DSoundRecord {
public:
    static constexpr int kMaxDrivers = 32;

    // Lists the capture drivers once; `enumerateProc` is the library's
    // capture enumeration (null lists none).
    void         enumerate(void* enumerateProc);
    void         freeDrivers();
    // The enumeration's callback: keeps a driver that has an identifier.
    void         keep(const AURAL_GUID* guid, const char* description);
    int          driverCount() const { return mDriverCount; }
    // Index outside the list: AURAL_RESULT_INVALID_PARAM. The name is cut to
    // length - 1 characters; name and guid may be null.
    AURAL_RESULT driverInfo(int id, char* name, int length, AURAL_GUID* guid) const;

    // Opens the driver's capture device (`createProc` is the library's capture
    // create) and a capture buffer of the sound's format and length, and starts
    // it, looping when asked. Null sound: AURAL_RESULT_INVALID_PARAM; no create
    // entry or a refused device or start: AURAL_RESULT_OUTPUT_DRIVER_CALL; a
    // refused buffer: AURAL_RESULT_FORMAT. The rate goes to *rate.
    AURAL_RESULT start(void* createProc, int driver, SoundI* sound, bool loop, int* rate);
    // The capture's read position in samples; at or past the sound's end (a
    // capture without loop that ran out) 0 and AURAL_RESULT_OUTPUT_DRIVER_CALL.
    AURAL_RESULT position(int* samples) const;
    AURAL_RESULT lock(unsigned int offset, unsigned int length, void** p1, void** p2, unsigned int* l1,
                      unsigned int* l2);
    AURAL_RESULT unlock(void* p1, void* p2, unsigned int l1, unsigned int l2);
    // Stops and releases the buffer and the device.
    void         stop();

    // The capture buffer's size in bytes and whether it holds floats; false
    // without a buffer.
    bool         bufferFormat(unsigned int* bytes, bool* isFloat) const;

private:
    int                        mDriverCount = 0;
    DSoundCaptureDriver        mDrivers[kMaxDrivers] = {};
    bool                       mEnumerated = false;
    IDirectSoundCapture*       mDevice = nullptr;
    IDirectSoundCaptureBuffer* mBuffer = nullptr;
    SoundI*                    mSound = nullptr;
    int                        mFormat = 0;
    unsigned int               mLength = 0;  // samples

};

}  // namespace Aural
