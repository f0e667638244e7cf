// The interface of an ASIO driver as the ASIO output uses it: an in-process
// COM server whose object answers, after the three IUnknown slots, the slots
// below in this order. Slot 3 answers true on success, every other slot 0.
// The records passed to the driver keep their sizes on the 32-bit product
// (the asserts below); their pointer fields widen on 64-bit builds.
#pragma once
#include <cstddef>
#include <cstdint>

#include <unknwn.h>

namespace Aural {

// Result of every host operation while no driver is loaded.
constexpr long kAsioNotPresent = -1000;

// Sample types of a driver channel.
enum {
    ASIO_TYPE_INT16 = 0,
    ASIO_TYPE_INT24 = 1,
    ASIO_TYPE_INT32 = 2,
    ASIO_TYPE_FLOAT32 = 3,
    ASIO_TYPE_FLOAT64 = 4,
    ASIO_TYPE_INT32_16 = 8,  // 8-11: 32-bit containers of narrower data, sent as zeros
    ASIO_TYPE_INT32_24 = 11,
    ASIO_TYPE_INT16_LSB = 16,
    ASIO_TYPE_INT24_LSB = 17,
    ASIO_TYPE_INT32_LSB = 18,
    ASIO_TYPE_FLOAT32_LSB = 19,
    ASIO_TYPE_FLOAT64_LSB = 20,
    ASIO_TYPE_INT32_LSB16 = 24,  // 24-27 likewise
    ASIO_TYPE_INT32_LSB24 = 27,
};

struct AsioDriverInfo {
    int32_t version;
    int32_t driverVersion;
    char    name[32];
    char    errorMessage[124];
    void*   systemHandle;
};
static_assert(offsetof(AsioDriverInfo, errorMessage) == 40, "driver information layout");
static_assert(sizeof(void*) != 4 || sizeof(AsioDriverInfo) == 168, "driver information is 168 bytes");

struct AsioBufferRecord {
    int32_t isInput;
    int32_t channel;
    void*   halves[2];  // filled by the driver
};
static_assert(sizeof(void*) != 4 || sizeof(AsioBufferRecord) == 16, "buffer record is 16 bytes");

struct AsioChannelRecord {
    int32_t channel;
    int32_t isInput;
    int32_t isActive;
    int32_t group;
    int32_t type;
    char    name[32];
};
static_assert(sizeof(AsioChannelRecord) == 52, "channel record is 52 bytes");

// Time information of one buffer switch: the sample position and the system
// time in nanoseconds, valid by the flags (1 position, 2 system time); the
// rest is zero.
#pragma pack(push, 4)
struct AsioTimeRecord {
    int64_t  samplePosition;
    int64_t  systemTime;
    uint32_t flags;
    uint8_t  reserved[128];
};
#pragma pack(pop)
static_assert(sizeof(AsioTimeRecord) == 148, "time record is 148 bytes");

struct AsioCallbacks {
    void (*bufferSwitch)(long half, long directProcess);
    void (*sampleRateChanged)(double rate);
    long (*message)(long selector, long value, void* message, double* opt);
    AsioTimeRecord* (*bufferSwitchTimeInfo)(AsioTimeRecord* time, long half, long directProcess);
};

class AsioDriver : public IUnknown {
public:
    virtual long init(void* systemHandle) = 0;                                    // 3
    virtual void getDriverName(char* name) = 0;                                   // 4: 32 bytes
    virtual long getDriverVersion() = 0;                                          // 5
    virtual void getErrorMessage(char* text) = 0;                                 // 6: 124 bytes
    virtual long start() = 0;                                                     // 7
    virtual long stop() = 0;                                                      // 8
    virtual long getChannels(long* inputs, long* outputs) = 0;                    // 9
    virtual long reserved10(long* a, long* b) = 0;                                // 10
    virtual long getBufferSize(long* minimum, long* maximum, long* preferred,     // 11
                               long* granularity) = 0;
    virtual long reserved12(double rate) = 0;                                     // 12
    virtual long getSampleRate(double* rate) = 0;                                 // 13
    virtual long reserved14(double rate) = 0;                                     // 14
    virtual long reserved15(void* a, long* b) = 0;                                // 15
    virtual long reserved16(long a) = 0;                                          // 16
    virtual long getSamplePosition(int64_t* position, int64_t* timeStamp) = 0;    // 17
    virtual long getChannelInfo(AsioChannelRecord* info) = 0;                     // 18
    virtual long createBuffers(AsioBufferRecord* records, long count, long size,  // 19
                               AsioCallbacks* callbacks) = 0;
    virtual long disposeBuffers() = 0;                                            // 20
    virtual long reserved21() = 0;                                                // 21
    virtual long reserved22(long selector, void* opt) = 0;                        // 22
    virtual long outputReady() = 0;                                               // 23
};

}  // namespace Aural
